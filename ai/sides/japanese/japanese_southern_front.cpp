/*
 * Moves Japanese units forward along chains of areas, and attacks or garrisons the areas of the
 * southern front. The two chain steps pass on what a source can spare when Japan holds the next
 * area, and raise the source's wants when it does not. The front pass works a fixed list, tries to
 * take each area Japan lacks, and then bombs or guards according to the owner it finds. The steps
 * share the garrison wants, and the pass also sets the staging and return areas for the attack
 * routines it calls.
 */
#include "ai/sides/japanese/japanese_southern_front.h"

#include <algorithm>
#include <iterator>

#include "ai/shared/assault/assault.h"
#include "ai/shared/attack/air_strikes.h"
#include "ai/shared/attack/land_attack.h"
#include "ai/shared/garrison/garrison_fills.h"
#include "ai/shared/garrison/garrison_needs.h"
#include "ai/shared/landing/landing_preparation.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/plans/side_frame.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/sides/japanese/japanese_opening.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "rules/combat/battle_driver.h"
#include "rules/war_end/surrender.h"

namespace {

constexpr uint32_t J = PLAYER_JAP;
constexpr uint32_t kWesternAllies = PLAYER_UN;
constexpr uint32_t kLandingReference = 206;
constexpr uint32_t kReturnArea = 209;
constexpr int32_t kAssaultDistance = 20;
constexpr int32_t kGarrisonDistance = 18;
constexpr uint32_t kPeacePosture = 74;

struct ChainPair {
  uint16_t target;
  uint16_t source;
};
// Targets of earlier pairs become sources of later ones, so the order leads outward from 193. 173
// is fed twice, from 193 and from 174.
constexpr ChainPair kChain193[] = {{173, 193}, {173, 174}, {171, 173}, {170, 171}, {145, 170}, {158, 145}};
constexpr ChainPair kChain1943[] = {{212, 209}, {214, 212}, {196, 214}, {193, 196},
                                    {171, 193}, {170, 171}, {145, 170}, {158, 145}};
constexpr uint32_t kPeaceLimitPair = 2;  // before 1942 with a peaceful posture the long chain stops here

// These lists are written by hand beside the chains, so a new area in a pair must be entered here
// too for the map check to cover it.
constexpr uint16_t kChain193Ids[] = {193, 173, 174, 171, 170, 145, 158};
constexpr uint16_t kChain1943Ids[] = {209, 212, 214, 196, 193, 171, 170, 145, 158};
const AiPlanIdList kChain193List = {"Japanese chain from 193", kChain193Ids,
                                    static_cast<uint32_t>(std::size(kChain193Ids)), AiIdKind::Land};
const AiPlanIdList kChain1943List = {"Japanese chain from 209", kChain1943Ids,
                                     static_cast<uint32_t>(std::size(kChain1943Ids)), AiIdKind::Land};

constexpr uint16_t kSouthernFrontIds[] = {192, 193, 173, 174, 171, 170, 159, 145, 158, 160};
static_assert(std::size(kSouthernFrontIds) == 10);

// The entries are matched to the struct's members by position, so their order must follow its
// declaration.
constexpr JapaneseSouthernOperations kOperations = {
    AiSendUnits, AiMoveUnits,        AiAirborneAssault,   AiAttackFromStaging,    AiPlanAttack,   AiAssault,
    AttackArea,  UpdateFrozenStatus, AiRepairRail,        AiAirStrikeSequence,    AiComputeGarrisonNeeds,
    AiFillGarrison,
};

JapaneseSouthernOperations& Ops() { return gJapaneseSouthernOperations; }

bool Frozen(uint32_t area) { return gAreas[area].frozen != 0; }

// A want of 0 or below asks for nothing.
int32_t Want(uint32_t area, uint32_t type) { return std::max(gAiGarrisonTable[area].words[type], 0); }

// Japan's units of the type in the area beyond the area's want of it.
int32_t Spare(uint32_t area, uint32_t type) { return JapaneseUnits(area, type) - Want(area, type); }

// The source gathers a force to take back its lost target.
void RaiseSourceWants(uint32_t source) {
  // The wants are added to, not set, so each call raises them again. A source wanting 3 infantry
  // and holding 6 could spare 3; after one call it wants 5 and can spare 1.
  int32_t* w = gAiGarrisonTable[source].words;
  w[UNIT_ARMOR] += 1;
  w[UNIT_MILITIA] += 1;
  w[UNIT_ARTILLERY] += 1;
  w[UNIT_INFANTRY] += 2;
  w[UNIT_TACTICAL_BOMBER] += 2;
  w[UNIT_SUPPLY] += 10;
}

template <size_t N>
void WalkChain(const ChainPair (&pairs)[N], void (*forward)(uint32_t, uint32_t), uint32_t stopFrom, bool stop) {
  for (uint32_t i = 0; i < N; ++i) {
    const uint32_t target = pairs[i].target;
    const uint32_t source = pairs[i].source;
    // A target of 0 ends the whole chain, while a source of 0 or an id that is no land area skips
    // just its own pair.
    if (target == 0) return;
    if (stop && i >= stopFrom) return;
    if (source == 0 || !AiIdFits(target, AiIdKind::Land) || !AiIdFits(source, AiIdKind::Land)) continue;
    // A frozen area on either side blocks the pair's moves and wants.
    if (!JapanHolds(source) || Frozen(source) || Frozen(target)) continue;
    if (JapanHolds(target)) {
      forward(target, source);
    } else {
      // Raised wants also hold units back from a later pair or chain with the same source, since
      // the spare is measured against them.
      RaiseSourceWants(source);
    }
  }
}

void ForwardTo193Chain(uint32_t target, uint32_t source) {
  const auto send = [&](uint32_t type) {
    // This chain passes on the whole surplus at once, unlike the longer chain, which sends one
    // unit of a type.
    const int32_t spare = Spare(source, type);
    if (spare > 0) Ops().AiSendUnits(target, source, J, type, spare);
  };
  for (const uint32_t type : {UNIT_INFANTRY, UNIT_ARMOR, UNIT_ARTILLERY, UNIT_TACTICAL_BOMBER}) send(type);
  // Heavy bombers leave only a source that borders no foreign land; on a border they stay.
  if (AiBordersForeignLand(source, J) == 0) send(UNIT_HEAVY_BOMBER);
}

void ForwardTo1943Chain(uint32_t target, uint32_t source) {
  const int32_t supply = JapaneseUnits(source, UNIT_SUPPLY);
  // Supply goes forward only from a stock of 20 or more and until the target has twice as much:
  // with 20 at the source, a target with 39 gets 5 more and one with 40 gets none.
  if (supply > 19 && JapaneseUnits(target, UNIT_SUPPLY) < 2 * supply) Ops().AiSendUnits(target, source, J, UNIT_SUPPLY, 5);
  for (const uint32_t type : {UNIT_INFANTRY, UNIT_ARMOR, UNIT_TACTICAL_BOMBER}) {
    if (Spare(source, type) > 0) Ops().AiSendUnits(target, source, J, type, 1);
  }
}

// In even months: the northern front gets its share from 209, through 212
// into 198, or while 198 is lost through 308 and 200 toward 199.
void NorthernFrontMoves() {
  if (JapanHolds(198)) {
    constexpr std::pair<uint32_t, int32_t> kGroups[] = {
        {UNIT_ARMOR, 1}, {UNIT_INFANTRY, 1}, {UNIT_MILITIA, 2}, {UNIT_ARTILLERY, 1}};
    for (const auto& [type, n] : kGroups) {
      // Each group enters 212 before the same number is asked to leave it for 198, so the step
      // does not aim to draw 212 down.
      Ops().AiMoveUnits(212, 209, J, type, n);
      Ops().AiSendUnits(198, 212, J, type, n);
    }
    return;
  }
  for (const uint32_t type : {UNIT_ARMOR, UNIT_INFANTRY, UNIT_MILITIA}) Ops().AiSendUnits(308, 209, J, type, 1);
  for (const uint32_t type : {UNIT_ARMOR, UNIT_INFANTRY, UNIT_MILITIA}) Ops().AiMoveUnits(200, 308, J, type, 1);
  if (!JapanHolds(199)) return;
  Ops().AiMoveUnits(199, 200, J, UNIT_ARMOR, 1);
  Ops().AiMoveUnits(199, 200, J, UNIT_ARTILLERY, 1);
  const int32_t spare = Spare(200, UNIT_INFANTRY);
  if (spare > 0) Ops().AiSendUnits(199, 200, J, UNIT_INFANTRY, spare);
}

// Supply is not among the types tested, so an area where the Western Allies have nothing but
// supply counts as empty and may get the airborne drop.
bool WaHoldsForcesIn(uint32_t area) {
  for (const uint32_t type : {UNIT_ARTILLERY, UNIT_FLAK, UNIT_ARMOR, UNIT_INFANTRY, UNIT_MILITIA, UNIT_AIRBORNE,
                              UNIT_CARRIER_AIRGROUP, UNIT_HEAVY_BOMBER, UNIT_TACTICAL_BOMBER, UNIT_FIGHTER}) {
    if (gAreas[area].unitCount[type][kWesternAllies] > 0) return true;
  }
  return false;
}

// An area Japan does not hold: a drop when the Western Allies left it
// empty, a landing, then one assault. Only on a side at war with Japan.
void TakeSouthernArea(uint32_t area, int32_t mode) {
  if (!JapanMayAttack(area)) return;
  if (!WaHoldsForcesIn(area)) Ops().AiAirborneAssault(area, J);
  // Each stage may already have taken the area, so ownership is read again before the next one.
  if (JapanHolds(area)) return;
  Ops().AiPlanAttack(area, J, Ops().AiAttackFromStaging(area, J, kWesternAllies, kLandingReference));
  if (JapanHolds(area) || !JapanMayAttack(area)) return;
  // This value is shared with other planning code and is cleared so that the assault does not
  // start from an earlier area's result.
  gAiNeighbourMajority = 0;
  if (!Ops().AiAssault(area, J, mode, kAssaultDistance)) return;
  // The owner is saved before the battle because a victory changes it, and the frozen status of
  // both the old owner and Japan must be refreshed afterwards.
  const uint32_t owner = gAreas[area].owner;
  if (JapanMayAttack(area)) Ops().AttackArea(area, J, owner, AI_ATTACK_GENERAL);
  Ops().UpdateFrozenStatus(J);
  Ops().UpdateFrozenStatus(owner);
  if (JapanHolds(area)) Ops().AiRepairRail(area, J, 4);
}

void SouthernFrontArea(uint32_t area, int32_t mode) {
  if (!JapanHolds(area)) TakeSouthernArea(area, mode);
  // The owner is read afresh, so an area captured a moment ago can be garrisoned in the same pass.
  // One still held by the Western Allies is bombed only in mode 1, and one held by anyone else
  // gets neither.
  if (gAreas[area].owner == kWesternAllies) {
    if (mode == 1 && JapanMayAttack(area)) Ops().AiAirStrikeSequence(area, J);
  } else if (JapanHolds(area) && AiHasAdjacentLandForces(area, kWesternAllies)) {
    Ops().AiComputeGarrisonNeeds(area, J, kWesternAllies);
    Ops().AiFillGarrison(area, J, kWesternAllies, kGarrisonDistance);
  }
}

}  // namespace

const AiPlanIdList kJapaneseSouthernFront = {"Japanese southern front", kSouthernFrontIds,
                                             static_cast<uint32_t>(std::size(kSouthernFrontIds)), AiIdKind::Land};

// The calls above go through this writable copy, so a replaced entry takes effect in all three
// steps until the reset.
JapaneseSouthernOperations gJapaneseSouthernOperations = kOperations;

void ResetJapaneseSouthernOperations() { gJapaneseSouthernOperations = kOperations; }

void RegisterJapaneseSouthernTables() {
  AiRegisterPlanIdList(&kChain193List);
  AiRegisterPlanIdList(&kChain1943List);
  AiRegisterPlanIdList(&kJapaneseSouthernFront);
}

void JapaneseReinforce193() {
  if (!JapanHolds(209)) return;
  // The count covers every player's supply in 193: at 9 another 10 are requested, at 10 none.
  if (AllUnits(193, UNIT_SUPPLY) < 10 && JapanHolds(193)) Ops().AiSendUnits(193, 209, J, UNIT_SUPPLY, 10);
  WalkChain(kChain193, ForwardTo193Chain, 0, false);
}

void JapaneseMovesTo1943() {
  if (AiSideIsOut(J) || gYear > 1943) return;
  if (JapanHolds(199) && JapaneseUnits(199, UNIT_MILITIA) < 2) Ops().AiSendUnits(199, 212, J, UNIT_MILITIA, 1);
  if (gMonth % 2 == 0) NorthernFrontMoves();
  // In 1941 with posture 75 only 209 to 212 and 212 to 214 are worked; with posture 74, or from
  // 1942, all eight pairs are.
  WalkChain(kChain1943, ForwardTo1943Chain, kPeaceLimitPair, gYear < 1942 && gAiPosture[J] > kPeacePosture);
}

void JapaneseSouthernFrontPass(int32_t mode) {
  // Both areas are set once for the whole pass, before any landing or assault can use them.
  gAiStagingArea = 0;
  gAiReturnArea = kReturnArea;
  if (mode == 1) {
    Ops().AiSendUnits(193, 209, J, UNIT_INFANTRY, 1);
    if (JapanHolds(193)) Ops().AiSendUnits(193, 209, J, UNIT_SUPPLY, 5);
  }
  for (uint32_t i = 0; i < kJapaneseSouthernFront.count; ++i) {
    if (AiPlanIdUsable(kJapaneseSouthernFront, i)) SouthernFrontArea(kJapaneseSouthernFront.ids[i], mode);
  }
}
