/*
 * Plays Japan's moves against China: a scripted opening for the first two turns of 1939, a pass
 * along a fixed list of front areas, and a follow-up that strengthens 200 and 196 and then works a
 * garrison plan. Moves, attacks and fills go out through one replaceable table of operations,
 * while ownership and unit counts are read afresh from the area records, because an order can
 * change them within the same step. The steps share the garrison table, where wants are written
 * before the fills and gathers are called. The front pass also sets the staging area and, around
 * each assault, the neighbour-majority flag. The garrison plan comes last and clears the wants
 * left by the earlier steps.
 */
#include "ai/sides/japanese/japanese_opening.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "ai/shared/assault/assault.h"
#include "ai/shared/attack/air_strikes.h"
#include "ai/shared/attack/land_attack.h"
#include "ai/shared/garrison/garrison_fills.h"
#include "ai/shared/garrison/garrison_needs.h"
#include "ai/shared/gather/gather.h"
#include "ai/shared/landing/landing_preparation.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/plans/side_frame.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "rules/combat/battle_driver.h"
#include "rules/war_end/surrender.h"

namespace {

constexpr uint32_t J = PLAYER_JAP;
constexpr uint32_t kChina = PLAYER_CHI;
constexpr uint32_t kStaging = 209;         // the staging area of the China front
constexpr uint32_t kLandingReference = 206;  // where the landings' naval paths start
constexpr uint32_t kCutOffDestination = 198;
constexpr int32_t kFrontAssaultDistance = 15;
constexpr int32_t kOwnerFillDistance = 18;
constexpr uint32_t kPeacePosture = 74;  // above it Japan keeps the peace in the Pacific
constexpr uint32_t kWestEuropeKey = 63;  // while the Western Allies hold it, 193 is left alone
constexpr uint32_t kNoStrikeArea = 195;  // struck from the air, never assaulted

// --- The scripted opening -----------------------------------------------------

enum class OpeningOp : uint8_t { Send, Strat, Attack, Repair };
struct OpeningRow {
  OpeningOp op;
  uint16_t to;  // the target (the attacked or repaired area)
  uint16_t from;
  uint8_t type;  // the unit type; the defender of an attack
  int8_t n;      // the units; the attack kind; the repairs
};
constexpr OpeningRow Send(uint16_t to, uint16_t from, uint8_t type, int8_t n) { return {OpeningOp::Send, to, from, type, n}; }
constexpr OpeningRow Strat(uint16_t to, uint16_t from, uint8_t type, int8_t n) { return {OpeningOp::Strat, to, from, type, n}; }
constexpr OpeningRow kAttack196 = {OpeningOp::Attack, 196, 0, PLAYER_CHI, AI_ATTACK_GENERAL};

// Rows run from top to bottom and the order carries the plan: the aircraft reach 196 before the
// first attack, the land units before the second, and the supply for 196 comes after both, since
// supply rows are dropped while Japan does not hold their target. The row 209 to 196 with 10
// supply stands here twice, so up to 20 are asked for.
constexpr OpeningRow kTurn1[] = {
    Send(198, 200, UNIT_TACTICAL_BOMBER, 1),   Send(198, 209, UNIT_HEAVY_BOMBER, 1),
    Send(213, 209, UNIT_HEAVY_FLEET, 3),       Send(213, 209, UNIT_CARRIER_FLEET, 3),
    Send(196, 198, UNIT_FIGHTER, 1),           Send(196, 198, UNIT_HEAVY_BOMBER, 1),
    Send(196, 213, UNIT_CARRIER_AIRGROUP, 3),  kAttack196,
    Send(213, 211, UNIT_LIGHT_FLEET, 1),       Send(372, 238, UNIT_TRANSPORT_FLEET, 1),
    Send(213, 206, UNIT_TRANSPORT_FLEET, 1),   Send(211, 217, UNIT_TRANSPORT_FLEET, 1),
    Send(213, 240, UNIT_TRANSPORT_FLEET, 1),   Send(196, 198, UNIT_ARTILLERY, 1),
    Send(196, 198, UNIT_INFANTRY, 2),          Send(196, 347, UNIT_MILITIA, 1),
    Send(196, 347, UNIT_INFANTRY, 1),          Send(196, 212, UNIT_INFANTRY, 1),
    Send(196, 214, UNIT_AIRBORNE, 1),          Send(196, 192, UNIT_MILITIA, 1),
    Send(196, 200, UNIT_INFANTRY, 1),          kAttack196,
    Send(238, 209, UNIT_SUBMARINE_FLEET, 1),   Send(199, 209, UNIT_FIGHTER, 1),
    Send(198, 209, UNIT_TACTICAL_BOMBER, 1),   Send(347, 209, UNIT_INFANTRY, 1),
    Send(347, 209, UNIT_MILITIA, 1),           Send(198, 308, UNIT_MILITIA, 1),
    Send(198, 208, UNIT_MILITIA, 1),           {OpeningOp::Repair, 196, 0, 0, 2},
    Strat(200, 212, UNIT_MILITIA, 1),          Send(347, 216, UNIT_MILITIA, 1),
    Send(347, 208, UNIT_SUPPLY, 1),            Send(196, 209, UNIT_SUPPLY, 10),
    Send(199, 308, UNIT_SUPPLY, 3),            Send(198, 308, UNIT_SUPPLY, 2),
    Send(196, 208, UNIT_SUPPLY, 4),            Send(196, 216, UNIT_SUPPLY, 5),
    Send(196, 214, UNIT_SUPPLY, 4),            Send(196, 209, UNIT_SUPPLY, 10),
    Send(198, 200, UNIT_INFANTRY, 1),          Strat(200, 199, UNIT_MILITIA, 1),
};
static_assert(std::size(kTurn1) == 42);

constexpr OpeningRow kTurn2Moves[] = {
    Send(372, 209, UNIT_TRANSPORT_FLEET, 1), Send(198, 209, UNIT_INFANTRY, 1), Send(196, 212, UNIT_INFANTRY, 1),
    Send(240, 213, UNIT_TRANSPORT_FLEET, 1), Send(196, 241, UNIT_ARTILLERY, 1),
};
// Kept apart from the moves because the choice of units from 347 runs between the two tables.
constexpr OpeningRow kTurn2Supply[] = {
    Send(198, 373, UNIT_SUPPLY, 5), Send(199, 241, UNIT_SUPPLY, 4), Send(347, 212, UNIT_SUPPLY, 2),
};

// The areas the opening names, both in its tables and directly in OpeningTurn2 (167, 197 and 344
// appear only there). Land and sea areas are mixed, hence the kind Any. A new row with another
// area needs its id here too, or the check against the map does not cover it.
constexpr uint16_t kOpeningAreas[] = {192, 196, 197, 198, 199, 200, 206, 208, 209, 211, 212, 213, 214,
                                      216, 217, 238, 240, 241, 308, 344, 347, 355, 372, 373, 167};
const AiPlanIdList kOpeningList = {"Japanese opening moves", kOpeningAreas,
                                   static_cast<uint32_t>(std::size(kOpeningAreas)), AiIdKind::Any};

// --- The China front --------------------------------------------------------------

constexpr uint16_t kChinaFrontIds[] = {193, 200, 199, 198, 196, 347, 194, 197, 344, 169, 195, 167};
static_assert(std::size(kChinaFrontIds) == 12);
// Counted from 0: 193, 200, 199, 198, 196, 347 and 194 are positions 0 to 6, and 197 is position
// 7. Reordering the list moves this border.
constexpr uint32_t kFrontLimitAt = 7;  // positions from here on are struck only, once a front area is lost

struct OneUnit {
  uint16_t to;
  uint16_t from;
  uint8_t type;
};
// With posture above 74, one unit each into Manchuria.
constexpr OneUnit kManchuria[] = {
    {198, 209, UNIT_INFANTRY},         {212, 209, UNIT_INFANTRY},         {198, 212, UNIT_INFANTRY},
    {198, 209, UNIT_TACTICAL_BOMBER},  {212, 209, UNIT_TACTICAL_BOMBER},  {198, 212, UNIT_TACTICAL_BOMBER},
    {198, 209, UNIT_FIGHTER},          {198, 212, UNIT_FIGHTER},          {198, 209, UNIT_HEAVY_BOMBER},
    {198, 212, UNIT_MILITIA},          {198, 218, UNIT_MILITIA},
};
// Sent by Hold197And196, so only with posture above 74, before 1942 and while Japan holds 196.
constexpr OneUnit kInto196[] = {
    {196, 239, UNIT_ARTILLERY}, {196, 214, UNIT_INFANTRY}, {196, 218, UNIT_ARTILLERY}, {196, 241, UNIT_ARTILLERY},
    {196, 255, UNIT_ARTILLERY}, {196, 241, UNIT_MILITIA},  {196, 216, UNIT_MILITIA},
};
// With posture 74 or below, the air force of 198 before 1941.
struct Flight {
  uint16_t to;
  uint16_t from;
  uint8_t type;
  int8_t n;
};
// The rows run in order: 209 sends bombers to 212 before 212 is asked to send its own on to 198.
constexpr Flight kAirTo198[] = {
    {198, 239, UNIT_HEAVY_BOMBER, 1},    {198, 209, UNIT_TACTICAL_BOMBER, 3}, {212, 209, UNIT_TACTICAL_BOMBER, 3},
    {198, 212, UNIT_TACTICAL_BOMBER, 3}, {198, 209, UNIT_FIGHTER, 3},         {198, 212, UNIT_FIGHTER, 3},
    {198, 209, UNIT_HEAVY_BOMBER, 3},
};

// --- The garrison plan --------------------------------------------------------------

struct Want {
  uint8_t type;
  int8_t n;
};
// Unused wants are zero-initialised, which gives the end mark. The row of 193 uses all six slots
// and has no end mark; there the end of the array stops the loop.
struct PlanRow {
  uint16_t area;
  Want wants[6];  // ends at the first type 0
};
// The sea rows must stay together at the front, because PlanRowUsable tells sea from land by the
// row number alone.
constexpr PlanRow kGarrisonPlan[] = {
    {211, {{UNIT_TRANSPORT_FLEET, 1}}},
    {207, {{UNIT_TRANSPORT_FLEET, 1}}},
    {206, {{UNIT_HEAVY_FLEET, 2}, {UNIT_LIGHT_FLEET, 2}, {UNIT_TRANSPORT_FLEET, 1}}},
    {244, {{UNIT_CARRIER_FLEET, 4}}},
    {353, {{UNIT_TRANSPORT_FLEET, 2}}},
    {215, {{UNIT_TRANSPORT_FLEET, 2}}},
    {355, {{UNIT_LIGHT_FLEET, 2}, {UNIT_TRANSPORT_FLEET, 2}}},
    {191, {{UNIT_LIGHT_FLEET, 1}, {UNIT_TRANSPORT_FLEET, 3}}},
    {213, {{UNIT_LIGHT_FLEET, 1}, {UNIT_TRANSPORT_FLEET, 2}}},
    {238, {{UNIT_LIGHT_FLEET, 1}, {UNIT_SUBMARINE_FLEET, 2}, {UNIT_TRANSPORT_FLEET, 1}}},
    {217, {{UNIT_TRANSPORT_FLEET, 3}}},
    {240, {{UNIT_LIGHT_FLEET, 1}, {UNIT_TRANSPORT_FLEET, 1}}},
    {200, {{UNIT_INFANTRY, 5}, {UNIT_MILITIA, 1}}},
    {194, {{UNIT_INFANTRY, 1}, {UNIT_MILITIA, 2}, {UNIT_SUPPLY, 5}}},
    {198, {{UNIT_MILITIA, 2}, {UNIT_HEAVY_BOMBER, 1}, {UNIT_FIGHTER, 1}, {UNIT_SUPPLY, 5}}},
    {193,
     {{UNIT_INFANTRY, 3}, {UNIT_ARTILLERY, 1}, {UNIT_TACTICAL_BOMBER, 2}, {UNIT_HEAVY_BOMBER, 3}, {UNIT_AIRBORNE, 1},
      {UNIT_SUPPLY, 15}}},
    {347, {{UNIT_MILITIA, 2}, {UNIT_SUPPLY, 5}}},
    {214, {{UNIT_INFANTRY, 1}, {UNIT_HEAVY_BOMBER, 1}, {UNIT_SUPPLY, 10}}},
    {209, {{UNIT_INFANTRY, 1}, {UNIT_FIGHTER, 1}, {UNIT_SUPPLY, 50}}},
    {216, {{UNIT_SUPPLY, 5}}},
    {241, {{UNIT_MILITIA, 1}, {UNIT_SUPPLY, 5}}},
    {218, {{UNIT_INFANTRY, 2}, {UNIT_SUPPLY, 5}}},
    {239, {{UNIT_INFANTRY, 1}, {UNIT_HEAVY_BOMBER, 2}, {UNIT_SUPPLY, 5}}},
    {255, {{UNIT_INFANTRY, 1}, {UNIT_SUPPLY, 5}}},
};
static_assert(std::size(kGarrisonPlan) == 24);
constexpr uint32_t kPlanSeaRows = 12;  // the plan's first rows are sea areas

// These two lists repeat the plan's areas in the plan's order, since a row number is turned into a
// position here. The assertion below compares only the lengths, so a row moved in the plan has to
// be moved here as well.
constexpr uint16_t kPlanSeaIds[] = {211, 207, 206, 244, 353, 215, 355, 191, 213, 238, 217, 240};
constexpr uint16_t kPlanLandIds[] = {200, 194, 198, 193, 347, 214, 209, 216, 241, 218, 239, 255};
static_assert(std::size(kPlanSeaIds) == kPlanSeaRows && std::size(kPlanLandIds) == std::size(kGarrisonPlan) - kPlanSeaRows);

// Filled by position, so the order must match the fields of the struct. Two entries of the same
// signature can be swapped without the compiler noticing.
constexpr JapaneseChinaOperations kOperations = {
    AiSendUnits,         AiStratMoveUnits,   AttackArea,
    UpdateFrozenStatus,  AiRepairResources,  AiRepairRail,
    AiFillOwnerGarrison, AiFillGarrisonAnyDistance, AiComputeGarrisonNeeds,
    AiGatherDefenders,   AiAirStrikeChinaFront,     AiAirStrikeSequence,
    AiAdvanceAlongRoute, AiAttackFromStaging,       AiPlanAttack,
    AiAssault,
};

// Returns the live table by reference, so an operation replaced by a test takes effect from the
// next call.
JapaneseChinaOperations& Ops() { return gJapaneseChinaOperations; }

int32_t SendOne(uint32_t to, uint32_t from, uint32_t type) { return Ops().AiSendUnits(to, from, J, type, 1); }

uint32_t Posture() { return gAiPosture[J]; }

// The cap keeps a large unsigned population from turning negative in the signed wants; an area off
// the map counts as 0.
int32_t Population(uint32_t area) {
  return IsMapArea(area) ? static_cast<int32_t>(std::min<uint32_t>(gAreas[area].population, INT32_MAX)) : 0;
}

void SetWant(uint32_t area, uint32_t type, int32_t n) {
  if (IsMapArea(area)) gAiGarrisonTable[area].words[type] = n;
}

// Adds to the entry as it stands, where SetWant replaces it, so it belongs after the step that
// sets the base value.
void RaiseWant(uint32_t area, uint32_t type, int32_t n) {
  if (IsMapArea(area)) gAiGarrisonTable[area].words[type] += n;
}

// Only the area is checked; the type must be a valid unit slot.
int32_t ChineseUnits(uint32_t area, uint32_t type) { return IsMapArea(area) ? gAreas[area].unitCount[type][kChina] : 0; }

int32_t Factories(uint32_t area) { return AllUnits(area, UNIT_FACTORY); }

// The attack order after a successful assault or a scripted strike: only on
// an area the defender still holds and is at war with Japan over.
void OrderAttack(uint32_t area, uint32_t defender, uint32_t kind) {
  // JapanMayAttack comes first because it also checks that the area is on the map before the
  // record is read. In turn 1, if the first attack takes 196, Japan is now the owner and the
  // second attack row is dropped here.
  if (!JapanMayAttack(area) || gAreas[area].owner != defender) return;
  Ops().AttackArea(area, J, defender, kind);
}

void RunOpeningRow(const OpeningRow& r) {
  switch (r.op) {
    case OpeningOp::Send:
    case OpeningOp::Strat:
      if (r.type == UNIT_SUPPLY && !JapanHolds(r.to)) return;  // supply goes only into Japan's own areas
      if (r.op == OpeningOp::Send) {
        Ops().AiSendUnits(r.to, r.from, J, r.type, r.n);
      } else {
        Ops().AiStratMoveUnits(r.to, r.from, J, r.type, r.n);
      }
      return;
    case OpeningOp::Attack:
      OrderAttack(r.to, r.type, static_cast<uint32_t>(r.n));
      return;
    case OpeningOp::Repair:
      Ops().AiRepairResources(r.to, J, r.n);
      return;
  }
}

template <size_t N>
void RunOpeningRows(const OpeningRow (&rows)[N]) {
  for (const OpeningRow& r : rows) RunOpeningRow(r);
}

bool ChinaDefendsAgainstAir(uint32_t area) {
  return ChineseUnits(area, UNIT_FIGHTER) > 0 || ChineseUnits(area, UNIT_FLAK) > 0;
}

void BombInstallations(uint32_t area) {
  Ops().AiSendUnits(area, 198, J, UNIT_HEAVY_BOMBER, 1);
  OrderAttack(area, kChina, AI_ATTACK_FACTORIES);
}

void OpeningTurn2() {
  Ops().AiSendUnits(355, 209, J, UNIT_TRANSPORT_FLEET, 10);
  // At most one of the two is bombed: 167 if China has neither fighters nor flak there, else 344
  // under the same condition. With both defended, no bomber is sent.
  if (!ChinaDefendsAgainstAir(167)) {
    BombInstallations(167);
  } else if (!ChinaDefendsAgainstAir(344)) {
    BombInstallations(344);
  }
  // The strike on 197 is fitted to its defence: fighters go only against fighters, and a heavy
  // bomber joins the rail attack only against flak.
  if (ChineseUnits(197, UNIT_FIGHTER) > 0) {
    Ops().AiSendUnits(197, 198, J, UNIT_FIGHTER, 1);
    Ops().AiSendUnits(197, 199, J, UNIT_FIGHTER, 1);
  }
  if (ChineseUnits(197, UNIT_FLAK) > 0) Ops().AiSendUnits(197, 198, J, UNIT_HEAVY_BOMBER, 1);
  Ops().AiSendUnits(197, 198, J, UNIT_TACTICAL_BOMBER, 2);
  Ops().AiSendUnits(197, 213, J, UNIT_CARRIER_AIRGROUP, 3);
  OrderAttack(197, kChina, AI_ATTACK_RAIL);
  // Flak is counted again after the rail attack. If 197 had one flak and lost it there, a further
  // heavy bomber now goes in and the factories are attacked; if the flak survived, this second
  // attack is left out.
  if (ChineseUnits(197, UNIT_FLAK) == 0) {
    Ops().AiSendUnits(197, 198, J, UNIT_HEAVY_BOMBER, 1);
    OrderAttack(197, kChina, AI_ATTACK_FACTORIES);
  }
  RunOpeningRows(kTurn2Moves);
  // The fewer Chinese land units hold 194, the more of 347 goes to 196.
  switch (AiCountLand(194, kChina)) {
    case 0:
      Ops().AiSendUnits(196, 347, J, UNIT_MILITIA, 2);
      Ops().AiSendUnits(196, 347, J, UNIT_INFANTRY, 1);
      break;
    case 1:
      Ops().AiSendUnits(196, 347, J, UNIT_MILITIA, 1);
      Ops().AiSendUnits(196, 347, J, UNIT_INFANTRY, 1);
      break;
    case 2:
      Ops().AiSendUnits(196, 347, J, UNIT_MILITIA, 1);
      break;
    default:
      break;
  }
  Ops().AiSendUnits(198, 373, J, UNIT_MILITIA, 1);
  RunOpeningRows(kTurn2Supply);
}

// --- China front: reinforcement ---------------------------------------------------

void AirForceTo198() {
  // ReinforceChinaFront also comes here from 1944 on, and this test then ends the step at once.
  if (gYear >= 1941 || !JapanHolds(198)) return;
  for (const Flight& f : kAirTo198) Ops().AiSendUnits(f.to, f.from, J, f.type, f.n);
  // The fill takes no counts of its own, so the three wants of 10 are written before it is called.
  for (const uint32_t type : {UNIT_TACTICAL_BOMBER, UNIT_FIGHTER, UNIT_HEAVY_BOMBER}) SetWant(198, type, 10);
  Ops().AiFillOwnerGarrison(198, kOwnerFillDistance);
}

void Hold197And196() {
  if (JapanHolds(197)) {
    for (const uint32_t from : {198u, 196u}) {
      for (const uint32_t type : {UNIT_TACTICAL_BOMBER, UNIT_INFANTRY, UNIT_ARTILLERY}) SendOne(197, from, type);
    }
    // The population is added after the needs are computed and before the defenders are gathered.
    // A militia entry of 2 with a population of 3 becomes 5.
    Ops().AiComputeGarrisonNeeds(197, J, kChina);
    RaiseWant(197, UNIT_MILITIA, Population(197));
    Ops().AiGatherDefenders(197, J, kChina);
  }
  if (JapanHolds(196)) {
    for (const OneUnit& m : kInto196) SendOne(m.to, m.from, m.type);
  }
}

// China's forces facing 197 and 194 as their wants; 196 sends one infantry
// on to 347.
void ChinaForcesAsWants() {
  if (!JapanHolds(197)) return;
  // The infantry of three areas is summed: 2 in 167, 1 in 195 and none in 344 give a want of 3.
  // The militia want below is built the same way.
  SetWant(197, UNIT_INFANTRY, ChineseUnits(167, UNIT_INFANTRY) + ChineseUnits(195, UNIT_INFANTRY) +
                               ChineseUnits(344, UNIT_INFANTRY));
  SetWant(197, UNIT_MILITIA, ChineseUnits(195, UNIT_MILITIA) + ChineseUnits(167, UNIT_MILITIA) +
                              ChineseUnits(344, UNIT_MILITIA));
  SetWant(194, UNIT_INFANTRY, ChineseUnits(169, UNIT_INFANTRY));
  // The destination is the first argument, so this moves one infantry from 347 into 196.
  if (JapanHolds(196)) SendOne(196, 347, UNIT_INFANTRY);
}

// With 169, 194 and 344 all Japanese, 169 passes units forward to 344, provided 197 is held too.
// With 194 lost, 196 held and the United States out of the war, 198 strengthens 196 and the wants
// are left as they are. Otherwise only the wants are set.
void WantsByOwners() {
  if (JapanHolds(169) && JapanHolds(194) && JapanHolds(344)) {
    if (!JapanHolds(197)) return;
    SendOne(344, 169, UNIT_INFANTRY);
    SendOne(344, 169, UNIT_TACTICAL_BOMBER);
  } else if (!JapanHolds(194) && JapanHolds(196) && !UsAtWarWithJapan()) {
    SendOne(196, 198, UNIT_INFANTRY);
    SendOne(196, 198, UNIT_TACTICAL_BOMBER);
    return;
  }
  ChinaForcesAsWants();
}

// With posture at or below 74, or from 1944, only the air force of 198 is seen to. Otherwise the
// single-unit moves come first and the wants by owner last, so these read the ownership as the
// moves left it.
void ReinforceChinaFront() {
  if (Posture() <= kPeacePosture || gYear >= 1944) {
    AirForceTo198();
    return;
  }
  if (JapanHolds(198)) {
    for (const OneUnit& m : kManchuria) SendOne(m.to, m.from, m.type);
  }
  if (gYear < 1942) Hold197And196();
  WantsByOwners();
}

// --- China front: the pass --------------------------------------------------------

// The front is limited once a front area is lost while the United States
// keep out of the war (or after 1942).
bool LimitsFront(uint32_t area) { return !JapanHolds(area) && (!UsAtWarWithJapan() || gYear > 1942); }

// The assault on a front area Japan does not hold, and the battle when the
// units stay.
void AssaultFrontArea(uint32_t area, int32_t mode) {
  // The flag is set for this one assault and cleared straight after, so that no later assault
  // reads it. Two factories or two hostile neighbours set it; one of each does not.
  gAiNeighbourMajority = (Factories(area) > 1 || AiCountHostileNeighbours(area, kChina) > 1) ? 1 : 0;
  const bool stayed = Ops().AiAssault(area, J, mode, kFrontAssaultDistance);
  gAiNeighbourMajority = 0;
  if (!stayed) return;
  if (area == 197) Ops().AiSendUnits(197, 213, J, UNIT_CARRIER_AIRGROUP, 4);
  // The owner is read before the attack, because a won battle changes it and the former owner's
  // frozen status must be updated as well as Japan's.
  const uint32_t owner = gAreas[area].owner;
  OrderAttack(area, owner, AI_ATTACK_GENERAL);
  Ops().UpdateFrozenStatus(J);
  Ops().UpdateFrozenStatus(owner);
  // Asks for the owner again: the rail is repaired only if the attack took the area.
  if (JapanHolds(area)) Ops().AiRepairRail(area, J, 4);
}

// Air strikes go only to areas of a side at war with Japan.
void StrikeFrontArea(uint32_t area) {
  if (JapanMayAttack(area)) Ops().AiAirStrikeChinaFront(area, J);
}

// The tests run from the most restrictive to the least: strike only, leave alone, then the full
// work. An area that gets past them is first advanced from, defended or attacked, and is then
// assaulted if Japan does not hold it.
void FrontArea(uint32_t i, uint32_t area, uint32_t limit, int32_t mode) {
  if ((limit > 0 && i >= limit) || area == kNoStrikeArea) {
    StrikeFrontArea(area);
    return;
  }
  if (area == 193 && IsMapArea(kWestEuropeKey) && gAreas[kWestEuropeKey].owner == PLAYER_UN) return;
  // Here the areas from 197 on are only struck even when no front area is lost, because limit
  // plays no part in this test.
  if (gYear < 1943 && i >= kFrontLimitAt && !UsAtWarWithJapan() && Posture() < 75) {
    StrikeFrontArea(area);
    return;
  }
  // Taken once to choose a single branch below. The last test of the method asks JapanHolds again,
  // because the planned attack may have taken the area, and then no assault follows.
  const bool held = JapanHolds(area);
  // A garrison that is cut off inland marches along the route towards 198. An area with a sea
  // neighbour does not count as such a case.
  if (gTurn >= 2 && held && AiCountCombatUnits(area, J) > 0 && AiHasSeaNeighbour(area) == 0 && AiAreaCutOff(area)) {
    Ops().AiAdvanceAlongRoute(area, J, kChina, kCutOffDestination);
  } else if (mode == AI_ASSAULT_ALL_ARMS && gTurn >= 2 && held && AiHasAdjacentLandForces(area, kChina)) {
    Ops().AiComputeGarrisonNeeds(area, J, kChina);
    Ops().AiGatherDefenders(area, J, kChina);
  } else if (!held) {
    // The inner call runs first: the attack from the staging area yields the landing sea that the
    // planned attack is given.
    Ops().AiPlanAttack(area, J, Ops().AiAttackFromStaging(area, J, kChina, kLandingReference));
  }
  // Japan's own areas are not struck; one it still does not hold is
  // assaulted once.
  if (!JapanHolds(area)) AssaultFrontArea(area, mode);
}

void FrontPass(int32_t mode) {
  // Zero means no limit. The value lasts from area to area, so a loss early in the list restrains
  // the later ones.
  uint32_t limit = 0;
  for (uint32_t i = 0; i < kJapaneseChinaFront.count; ++i) {
    const uint32_t area = kJapaneseChinaFront.ids[i];
    if (area == 0) return;
    if (!AiPlanIdUsable(kJapaneseChinaFront, i)) continue;  // not on this map: neither worked nor counted as lost
    if (i < kFrontLimitAt && LimitsFront(area)) limit = kFrontLimitAt;
    // Replaces a limit of 7 set earlier. If 199 is lost, the limit becomes 7; if 197 is lost too,
    // it rises to 8, so the limit does not stop work on 197 itself, and only 344, 169, 195 and 167
    // are restricted to strikes.
    if (i == kFrontLimitAt && LimitsFront(area)) limit = kFrontLimitAt + 1;
    FrontArea(i, area, limit, mode);
  }
}

// --- Offensive against China ------------------------------------------------------------

// One unit of the type from each source that holds one, while 200 is
// Japan's and short of `wanted`; a round that brings none ends it. False
// when 200 was lost on the way.
bool Reinforce200(uint32_t type, int32_t wanted, std::initializer_list<uint32_t> sources) {
  // Each round asks every source for at most one unit. With 2 infantry in 200, 5 wanted and all
  // three sources able to send, one round reaches 5. The comparison with `before` is what ends the
  // loop when the sources hold units but none arrives.
  while (JapanHolds(200) && JapaneseUnits(200, type) < wanted) {
    const int32_t before = JapaneseUnits(200, type);
    for (const uint32_t from : sources) {
      if (JapaneseUnits(200, type) >= wanted || JapaneseUnits(from, type) <= 0) continue;
      SendOne(200, from, type);
      if (!JapanHolds(200)) return false;
    }
    if (JapaneseUnits(200, type) <= before) break;
  }
  // True does not mean that the want was met: it is also returned when the sources run dry, so the
  // caller still goes on to the infantry.
  return true;
}

// The halving drops the remainder. Facing 3 militia, 2 infantry and 1 artillery with an extra of
// 4, the wants are 3 infantry (1 + 2), 7 militia and 1 artillery.
void FrontWant(uint32_t area, uint32_t facing, int32_t militiaExtra) {
  SetWant(area, UNIT_INFANTRY, AllUnits(facing, UNIT_MILITIA) / 2 + AllUnits(facing, UNIT_INFANTRY));
  SetWant(area, UNIT_MILITIA, AllUnits(facing, UNIT_MILITIA) + militiaExtra);
  SetWant(area, UNIT_ARTILLERY, AllUnits(facing, UNIT_ARTILLERY));
}

bool ChinaHoldsLandForces(uint32_t area) {
  for (const uint32_t type : {UNIT_FLAK, UNIT_ARTILLERY, UNIT_ARMOR, UNIT_INFANTRY, UNIT_MILITIA, UNIT_AIRBORNE}) {
    if (ChineseUnits(area, type) > 0) return true;
  }
  return false;
}

// Each Japanese area is matched to the lost area it faces: 200 to 199, 199 to 195 and 198 to 197.
// The wants of 200 follow the same sums as FrontWant but without the extra militia for the
// population.
void WantsFacingChina() {
  if (!JapanHolds(199) && JapanHolds(200)) {
    SetWant(200, UNIT_MILITIA, AllUnits(199, UNIT_MILITIA));
    SetWant(200, UNIT_INFANTRY, AllUnits(199, UNIT_MILITIA) / 2 + AllUnits(199, UNIT_INFANTRY));
    SetWant(200, UNIT_ARTILLERY, AllUnits(199, UNIT_ARTILLERY));
    if (ChinaHoldsLandForces(199) && JapanMayAttack(199)) Ops().AiAirStrikeSequence(199, J);
  }
  if (!JapanHolds(195) && JapanHolds(199)) FrontWant(199, 195, Population(199));
  if (!JapanHolds(197) && JapanHolds(198)) FrontWant(198, 197, Population(198));
}

void Reinforce196() {
  if (!JapanHolds(196)) return;
  if (JapaneseUnits(196, UNIT_HEAVY_BOMBER) == 0) {
    SendOne(196, 214, UNIT_HEAVY_BOMBER);
    // The airborne unit from 192 is asked for only if no heavy bomber arrived from 214, hence the
    // second count.
    if (JapanHolds(196) && JapaneseUnits(196, UNIT_HEAVY_BOMBER) == 0) SendOne(196, 192, UNIT_AIRBORNE);
  }
  if (JapanHolds(196) && JapaneseUnits(196, UNIT_INFANTRY) < 2) SendOne(196, 209, UNIT_INFANTRY);
}

// Never before 1941 and always from 1942. In 1941, posture 80 with a readiness of 27 holds the
// plan back, while a readiness of 28 or a posture of 74 lets it run.
bool GarrisonPlanDue() {
  if (gYear < 1941) return false;
  return !(gYear < 1942 && Posture() > kPeacePosture && gWarReadinessUS[0] < 28);
}

// A skipped row gets neither wants nor an attack from the plan. GarrisonPlan still calls the fill
// for it, with whatever the garrison table holds for that area.
bool SkipPlanRow(uint32_t area) {
  if (gNations[AI_NATION_SOVIET].atWar[PLAYER_GER] != 0 && Posture() < 11 && (area == 199 || area == 198)) return true;
  return gYear < 1942 && Posture() > kPeacePosture && (area == 193 || area == 198);
}

// Row 15 of the plan, for example, is position 3 of the land list, which is 193.
bool PlanRowUsable(uint32_t row) {
  return row < kPlanSeaRows ? AiPlanIdUsable(kJapaneseGarrisonPlanSeas, row)
                            : AiPlanIdUsable(kJapaneseGarrisonPlanLand, row - kPlanSeaRows);
}

void WorkPlanRow(const PlanRow& row) {
  const uint32_t area = row.area;
  if (SkipPlanRow(area)) return;
  // Sea areas go straight to the wants, without a test of the owner.
  if (gAreas[area].kind != AREA_KIND_SEA && !JapanHolds(area)) {
    if (!JapanMayAttack(area)) return;  // a lost area is won back only from a side at war with Japan
    const uint32_t owner = gAreas[area].owner;
    Ops().AiPlanAttack(area, J, Ops().AiAttackFromStaging(area, J, owner, kLandingReference));
    return;
  }
  // Only the listed types are overwritten. For 198 that leaves an infantry entry from the step
  // before the plan untouched.
  for (const Want& w : row.wants) {
    if (w.type == 0) break;
    SetWant(area, w.type, w.n);
  }
}

void GarrisonPlan() {
  // Clears the whole table, including the wants set by the front pass and WantsFacingChina. Those
  // therefore last only in turns when the plan is not due.
  std::fill(std::begin(gAiGarrisonTable), std::end(gAiGarrisonTable), AiGarrisonRow{});
  if (JapanHolds(193) && JapaneseUnits(193, UNIT_INFANTRY) < 2) SendOne(193, 209, UNIT_INFANTRY);
  // Comes before the plan rows, so that the fixed numbers of the plan win over the computed needs
  // where both name a type.
  for (const uint32_t area : {198u, 199u, 347u}) {
    if (!JapanHolds(area)) continue;
    Ops().AiComputeGarrisonNeeds(area, J, kChina);
    Ops().AiGatherDefenders(area, J, kChina);
  }
  for (uint32_t i = 0; i < std::size(kGarrisonPlan); ++i) {
    if (PlanRowUsable(i)) WorkPlanRow(kGarrisonPlan[i]);
  }
  // A separate loop, so that the wants of all usable rows are in the table before the first fill.
  // Joined into one loop, the early fills would run against a table that is still half empty.
  for (uint32_t i = 0; i < std::size(kGarrisonPlan); ++i) {
    if (PlanRowUsable(i)) Ops().AiFillGarrisonAnyDistance(kGarrisonPlan[i].area, J, PLAYER_UN);
  }
}

}  // namespace

const AiPlanIdList kJapaneseChinaFront = {"Japanese China front", kChinaFrontIds,
                                          static_cast<uint32_t>(std::size(kChinaFrontIds)), AiIdKind::Land};
// A list carries one kind for all its ids, so the plan is registered as a sea list and a land
// list.
const AiPlanIdList kJapaneseGarrisonPlanSeas = {"Japanese garrison plan (seas)", kPlanSeaIds,
                                                static_cast<uint32_t>(std::size(kPlanSeaIds)), AiIdKind::Sea};
const AiPlanIdList kJapaneseGarrisonPlanLand = {"Japanese garrison plan (land)", kPlanLandIds,
                                                static_cast<uint32_t>(std::size(kPlanLandIds)), AiIdKind::Land};

JapaneseChinaOperations gJapaneseChinaOperations = kOperations;

void ResetJapaneseChinaOperations() { gJapaneseChinaOperations = kOperations; }

// The registry receives pointers, which stay valid because the lists have static storage.
void RegisterJapaneseChinaTables() {
  AiRegisterPlanIdList(&kOpeningList);
  AiRegisterPlanIdList(&kJapaneseChinaFront);
  AiRegisterPlanIdList(&kJapaneseGarrisonPlanSeas);
  AiRegisterPlanIdList(&kJapaneseGarrisonPlanLand);
}

// False for an area off the map as well, so a negated call does not prove that the record may be
// read; callers check the map separately before they index it.
bool JapanHolds(uint32_t area) { return IsMapArea(area) && gAreas[area].owner == PLAYER_JAP; }

int32_t JapaneseUnits(uint32_t area, uint32_t type) {
  return IsMapArea(area) && type < UNIT_TYPE_SLOTS ? gAreas[area].unitCount[type][PLAYER_JAP] : 0;
}

// Reads player slot 0, which the sums here use as the total over all sides, Japan's own units
// included.
int32_t AllUnits(uint32_t area, uint32_t type) {
  return IsMapArea(area) && type < UNIT_TYPE_SLOTS ? gAreas[area].unitCount[type][0] : 0;
}

// Unowned and neutral areas are ruled out before the war test, so only an area of a side at war
// with Japan passes.
bool JapanMayAttack(uint32_t area) {
  if (!IsMapArea(area)) return false;
  const uint32_t owner = gAreas[area].owner;
  return owner != PLAYER_JAP && owner != 0 && owner != PLAYER_NEU && AiAtWarOver(area, PLAYER_JAP, owner);
}

bool UsAtWarWithJapan() { return gNations[AI_NATION_US].atWar[PLAYER_JAP] != 0; }

int32_t AiHasSeaNeighbour(uint32_t area) {
  if (!IsMapArea(area)) return 0;
  // Neighbour entries are signed; those of zero or below are passed over before the value is used
  // as an index.
  for (const int16_t n : gAreas[area].neighbours) {
    if (n > 0 && IsMapArea(static_cast<uint32_t>(n)) && gAreas[n].kind == AREA_KIND_SEA) return 1;
  }
  return 0;
}

void JapaneseOpening1939() {
  if (gYear != 1939) return;
  if (gTurn == 1) RunOpeningRows(kTurn1);
  if (gTurn == 2) OpeningTurn2();
}

void JapaneseChinaFront(int32_t mode) {
  // A base value only: WantsFacingChina later replaces it if 195 is not Japanese while 199 is.
  SetWant(199, UNIT_MILITIA, Population(199));
  // Must be set before the front pass, since the attack from the staging area is not given that
  // area as an argument.
  gAiStagingArea = kStaging;
  ReinforceChinaFront();
  FrontPass(mode);
}

int32_t JapaneseOffensiveVsChina(uint32_t*) {
  // Militia comes first, and the infantry is left out if 200 was lost while the militia moved in.
  if (Reinforce200(UNIT_MILITIA, 1, {212, 209})) Reinforce200(UNIT_INFANTRY, 5, {308, 212, 209});
  WantsFacingChina();
  Reinforce196();
  // Counts the supply of all sides in 193: 19 brings a request for 10 more, 20 brings none.
  if (AllUnits(193, UNIT_SUPPLY) < 20 && JapanHolds(193)) Ops().AiSendUnits(193, 209, J, UNIT_SUPPLY, 10);
  if (!GarrisonPlanDue()) return 0;
  GarrisonPlan();
  return 0;
}
