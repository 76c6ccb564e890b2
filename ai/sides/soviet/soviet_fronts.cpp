#include "ai/sides/soviet/soviet_fronts.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "ai/shared/assault/assault.h"
#include "ai/shared/garrison/garrison_fills.h"
#include "ai/shared/garrison/garrison_needs.h"
#include "ai/shared/gather/gather.h"
#include "ai/shared/plans/side_helpers.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/shared/threat/threat_measures.h"
#include "ai/sides/soviet/soviet_defence_chain.h"
#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "rules/movement/move_check.h"
#include "rules/war_end/surrender.h"

namespace {

constexpr uint32_t kSovietNation = 8;
constexpr uint32_t kFinland = 100;      // passed over while neutral; always wants 5 infantry
constexpr int32_t kFinlandInfantry = 5;
constexpr uint32_t kPocketTarget = 66;  // where cut-off pockets break out toward
constexpr uint32_t kPass1Skipped[] = {359, 324, 93};
constexpr uint32_t kNoNeighbourAttacks[] = {114, 362, 116, 103};
constexpr int32_t kStrongGermanArea = 4;  // German land units that make the base arm against an area
constexpr int32_t kGraveThreat = 60;

// The western lists, first to last (walked last to first). Area 324
// (Albania) stands between 89 and 88 in the first-pass lists: pass 1 leaves
// 324 out of its defence step by name, and the map joins 89, 324 and 88.
constexpr uint16_t kW1[] = {67,  68,  69,  94,  95,  104, 103, 104, 111, 113, 363, 115, 121, 105, 110, 114,
                            362, 106, 108, 109, 116, 361, 120, 119, 110, 109, 116, 361, 70,  343, 92,  91,
                            117, 360, 307, 100, 102, 354, 112, 122, 324, 88,  89,  90,  91,  93,  108};
constexpr uint16_t kW2[] = {67,  70,  343, 92,  91,  106, 108, 110, 109, 116, 361, 117, 360, 307, 67, 68,
                            94,  105, 116, 361, 120, 119, 104, 110, 114, 362, 115, 121, 69,  95,  103, 111,
                            113, 363, 100, 102, 354, 112, 122, 324, 88,  89,  90,  91,  93,  108};
constexpr uint16_t kW3[] = {67,  68,  94,  105, 110, 114, 362, 115, 121, 104, 111, 113, 363, 106, 108,
                            109, 110, 116, 361, 120, 119, 70,  343, 92,  91,  117, 360, 307, 69,  95,
                            104, 103, 100, 102, 354, 112, 122, 324, 88,  89,  90,  91,  93,  108};
constexpr uint16_t kW4[] = {67,  343, 70,  72,  68,  92,  89,  324, 88,  94,  91,  90,  69,  95,
                            104, 105, 106, 103, 93,  100, 111, 110, 109, 108, 354, 102, 359, 113,
                            114, 362, 116, 117, 360, 307, 112, 363, 115, 361, 122, 121, 120, 119};
static_assert(std::size(kW1) == 47 && std::size(kW2) == 46 && std::size(kW3) == 44 && std::size(kW4) == 42);

constexpr uint16_t kV1[] = {65,  63,  97,  64,  66,  73,  72,  89,  67,  68,  69,  94,  95,  104, 103, 104,
                            111, 113, 363, 115, 121, 105, 110, 114, 362, 106, 108, 109, 116, 361, 120, 119,
                            110, 109, 116, 361, 70,  343, 92,  91,  117, 360, 307, 99,  100, 102, 354, 112,
                            122, 88,  89,  90,  91,  93,  108, 88,  87,  86,  80,  83,  84,  85,  364, 307,
                            127, 364, 307, 201, 165, 365, 162, 368, 124, 121, 162, 125, 119};
constexpr uint16_t kV2[] = {66,  64,  97,  65,  63,  62,  67,  343, 70,  72,  68,  92,  89,  324, 88,  94,  91,
                            90,  69,  95,  104, 105, 106, 103, 93,  100, 99,  111, 110, 109, 108, 354, 102, 359,
                            113, 114, 362, 116, 117, 360, 307, 112, 363, 115, 361, 122, 121, 120, 119, 364, 127,
                            85,  83,  84,  87,  86,  80,  368, 123, 125, 162, 163, 366, 365, 367, 166, 165, 201,
                            164};
static_assert(std::size(kV1) == 77 && std::size(kV2) == 69);

constexpr uint16_t kHomeDefence[] = {114, 362, 116, 103};
constexpr uint16_t kCoreGarrisons[] = {113, 307, 120, 121, 112};
constexpr uint16_t kHeldLine[] = {115, 114, 113};
constexpr AiPlanLink kRefuges[] = {{116, 119}, {103, 121}, {106, 120}, {108, 121}, {117, 120}};
constexpr uint16_t kCoreSingles[] = {102, 100, 94};  // the guard of 102, Finland, the freeze that stops the hold

#define SOVIET_LIST(name, ids) AiPlanIdList{name, ids, static_cast<uint32_t>(std::size(ids)), AiIdKind::Land}
const AiPlanIdList kHomeDefenceList = SOVIET_LIST("Soviet home defence", kHomeDefence);
const AiPlanIdList kCoreGarrisonList = SOVIET_LIST("Soviet core garrisons", kCoreGarrisons);
const AiPlanIdList kHeldLineList = SOVIET_LIST("Soviet held line", kHeldLine);
const AiPlanIdList kCoreSingleList = SOVIET_LIST("Soviet core areas", kCoreSingles);

constexpr SovietFrontOperations kOperations = {
    AiComputeGarrisonNeeds, AiFillGarrison,       AiFillOwnerGarrison,       AiGatherUnits,
    AiGatherDefenders,      AiSetFrontWants,      AiSetSupplyWant,           AiRepairRail,
    AiAssaultArea,          AiAssaultAreaByMajority, AiAssaultAreaAndNeighbour, AiAssaultAreaWithReach,
    AiAirStrikeSequence,    AiOccupyEmptyArea,    AiOccupyEmptyNeighbours,   AiAdvanceAlongRoute,
    AiAttackEnemyNeighbours, SovietDefenceChain,   SovietEvacuateFactory,
};

SovietFrontOperations& Ops() { return gSovietFrontOperations; }

bool Land(uint32_t area) { return AiIdFits(area, AiIdKind::Land); }
uint32_t Owner(uint32_t area) { return IsMapArea(area) ? gAreas[area].owner : 0; }
bool Soviet(uint32_t area) { return Land(area) && Owner(area) == PLAYER_SOV; }
bool HeldBy(uint32_t area, uint32_t player) { return Land(area) && Owner(area) == player; }
bool AtWarWith(uint32_t player) {
  return player >= 1 && player < PLAYER_COUNT && gNations[kSovietNation].atWar[player] != 0;
}
// An area the passes may attack: land of a player at war with the Soviet
// Union (never its own, never a neutral's).
bool Attackable(uint32_t area) { return Land(area) && Owner(area) != PLAYER_SOV && AtWarWith(Owner(area)); }

int32_t Count(uint32_t area, uint32_t type, uint32_t player) { return gAreas[area].unitCount[type][player]; }
int32_t& Want(uint32_t area, uint32_t type) { return gAiGarrisonTable[area].words[type]; }
// All of the player's units in the area (the counts' total row).
int32_t AllUnits(uint32_t area, uint32_t player) { return Count(area, 0, player); }

template <size_t N>
bool OneOf(uint32_t area, const uint32_t (&ids)[N]) {
  return std::find(std::begin(ids), std::end(ids), area) != std::end(ids);
}

// Supply for a newly held or forward area: its supply want less the supply
// there, gathered from within 18 (nothing when none is lacking).
void GatherSupply(uint32_t area, uint32_t enemy) {
  const int64_t lacking = int64_t{Want(area, UNIT_SUPPLY)} - Count(area, UNIT_SUPPLY, PLAYER_SOV);
  if (lacking >= 1) {
    Ops().AiGatherUnits(area, UNIT_SUPPLY, PLAYER_SOV, enemy, static_cast<int32_t>(std::min<int64_t>(lacking, INT32_MAX)),
                        18);
  }
}

void SetFinlandInfantry() {
  if (Land(kFinland)) Want(kFinland, UNIT_INFANTRY) = kFinlandInfantry;
}

// --- The western pass -----------------------------------------------------

// The walk's position: the area of this step (A), the element that follows
// it in the list (N, 0 after the last) and the walk's base (Prev).
struct WestWalk {
  const AiPlanIdList& list;
  int32_t pass;
  uint32_t prev = 0;
};

// One side of the arming of the base against a strong German area: the
// wants of the German force there plus one, rail, then the fills.
void ArmAgainst(uint32_t base, uint32_t german, bool withReserve) {
  const auto g = [&](uint32_t type) { return Count(german, type, PLAYER_GER); };
  Want(base, UNIT_ARMOR) = g(UNIT_ARMOR) + 1;
  Want(base, UNIT_INFANTRY) = g(UNIT_INFANTRY) + 1;
  Want(base, UNIT_ARTILLERY) = g(UNIT_ARTILLERY) + 1;
  Want(base, UNIT_TACTICAL_BOMBER) = g(UNIT_TACTICAL_BOMBER) + 1;
  if (withReserve) {
    Want(base, UNIT_AIRBORNE) = 1;
    Want(base, UNIT_HEAVY_BOMBER) = 1;
  }
  Want(base, UNIT_FIGHTER) = g(UNIT_FIGHTER) + g(UNIT_TACTICAL_BOMBER) + 1;
  Ops().AiRepairRail(base, PLAYER_SOV, 2);
  Ops().AiFillOwnerGarrison(base, 12);
  Want(base, UNIT_SUPPLY) = AllUnits(base, PLAYER_SOV);
  Ops().AiFillOwnerGarrison(base, 18);
}

// Passes 3 and 4: the base facing a German area of 4 or more land units is
// armed against it, then a second line behind it becomes the base.
void ArmBase(WestWalk& w, uint32_t a) {
  if (w.prev == 0 || !HeldBy(a, PLAYER_GER) || !AreasAdjacent(a, w.prev)) return;
  if (AiCountLand(a, PLAYER_GER) < kStrongGermanArea) return;
  ArmAgainst(w.prev, a, true);
  uint32_t second = AiGridNeighbour(a, PLAYER_SOV, PLAYER_GER);
  if (second == 0) second = AiOwnNeighbourIfThreatened(w.prev, PLAYER_SOV, PLAYER_GER);
  w.prev = second;
  if (second != 0) ArmAgainst(second, a, false);
}

void WestPass1(uint32_t a) {
  if (Soviet(a)) {
    if (AiCountCombatUnits(a, PLAYER_SOV) > 0 && AiAreaCutOff(a)) {
      Ops().AiAdvanceAlongRoute(a, PLAYER_SOV, PLAYER_GER, kPocketTarget);
      Ops().SovietDefenceChain(a);
      return;
    }
    if (OneOf(a, kPass1Skipped)) return;
    const bool threatened = AiHasAdjacentLandForces(a, PLAYER_GER) ||
                            (AiArmorThreatNear(a, PLAYER_SOV, PLAYER_GER) && gAreas[a].population > 0);
    if (threatened && Ops().SovietDefenceChain(a) == 0) Ops().AiComputeGarrisonNeeds(a, PLAYER_SOV, PLAYER_GER);
    return;
  }
  if (!HeldBy(a, PLAYER_GER) || !Attackable(a)) return;
  if (AiCountCombatUnits(a, PLAYER_GER) < 1 || !AiHasAdjacentLandForces(a, PLAYER_SOV)) return;
  Ops().AiAssaultAreaAndNeighbour(a, PLAYER_SOV);
  if (!Soviet(a)) Ops().AiAssaultAreaWithReach(a, PLAYER_SOV);
}

// Occupation or assault of an enemy area; true when the Soviet Union took
// it. Each visit tries at most assault, strike, assault.
bool TakeArea(uint32_t a, int32_t pass, bool strikeInPass4) {
  if (!Attackable(a)) return false;
  if (pass == 4) Ops().AiOccupyEmptyArea(a, PLAYER_SOV);
  if (Soviet(a) || !AiHasAdjacentLandForces(a, PLAYER_SOV)) return Soviet(a);
  if (pass == 2) {
    Ops().AiAssaultAreaByMajority(a, PLAYER_SOV);
  } else if (pass == 3 || strikeInPass4) {
    Ops().AiAssaultArea(a, PLAYER_SOV);
    if (!Soviet(a) && Attackable(a)) {
      Ops().AiAirStrikeSequence(a, PLAYER_SOV);
      Ops().AiAssaultArea(a, PLAYER_SOV);
    }
  }
  return Soviet(a);
}

// Pass 4, last of every step: a front area under German pressure is
// garrisoned, and made a base against a German neighbour N while Germany's
// potential on it is 60 or less.
void WestFrontEnd(uint32_t a, uint32_t n) {
  if (!Soviet(a) || !AiHasAdjacentLandForces(a, PLAYER_GER)) return;
  Ops().AiComputeGarrisonNeeds(a, PLAYER_SOV, PLAYER_GER);
  Ops().AiFillGarrison(a, PLAYER_SOV, PLAYER_GER, 2);
  if (AiAttackPotential(a, PLAYER_GER, 1) > kGraveThreat || !HeldBy(n, PLAYER_GER)) return;
  Ops().AiRepairRail(a, PLAYER_SOV, 2);
  AiTripleGarrisonWant(a);
  Ops().AiSetSupplyWant(a, PLAYER_SOV, PLAYER_GER);
  GatherSupply(a, PLAYER_GER);
  Ops().AiFillGarrison(a, PLAYER_SOV, PLAYER_GER, 6);
}

// Passes 2-4 for the area at position i; the position of the last element
// the step used (one before i when a taken area made the walk move on).
uint32_t WestPassLater(WestWalk& w, uint32_t i) {
  uint32_t a = w.list.ids[i];
  const uint32_t n = i + 1 < w.list.count ? w.list.ids[i + 1] : 0;
  if (w.pass == 4 && Soviet(a) && AiHasAdjacentLandForces(a, PLAYER_GER)) {
    AiTripleAirWant(a);
    Ops().AiFillGarrison(a, PLAYER_SOV, PLAYER_GER, 9);
  }
  if (w.pass >= 3 && Soviet(a) && !OneOf(a, kNoNeighbourAttacks)) {
    Ops().AiAttackEnemyNeighbours(a, PLAYER_SOV, PLAYER_GER);
  }
  if (!Soviet(a) && TakeArea(a, w.pass, true)) {
    Ops().AiSetFrontWants(a, PLAYER_SOV, PLAYER_GER);
    Ops().AiComputeGarrisonNeeds(a, PLAYER_SOV, PLAYER_GER);
    Ops().AiSetSupplyWant(a, PLAYER_SOV, PLAYER_GER);
    GatherSupply(a, PLAYER_GER);
    Ops().AiFillGarrison(a, PLAYER_SOV, PLAYER_GER, 6);
    w.prev = a;
    // The walk moves on at once: the next element is this step's area for
    // the rest of the step; at the list's first element the step ends.
    if (i == 0) return i;
    --i;
    a = w.list.ids[i];
    if (!AiPlanIdUsable(w.list, i)) return i;
  }
  if (w.pass >= 3) ArmBase(w, a);
  if (w.pass == 4) WestFrontEnd(a, n);
  return i;
}

// The walk of one list: every step handles one element (two when it took
// its area), from the last to the first.
template <typename Step>
void WalkList(const AiPlanIdList& list, uint32_t& handled, Step step) {
  for (uint32_t i = list.count; i-- > 0;) {
    if (!AiPlanIdUsable(list, i)) continue;
    i = step(i);
    handled = list.ids[i];
  }
}

// --- The pass against the Western Allies ------------------------------------

void VsWaPass1(uint32_t a) {
  if (Soviet(a)) {
    if (AiCountCombatUnits(a, PLAYER_SOV) > 0 && AiAreaCutOff(a) && AiHasAdjacentLandForces(a, PLAYER_UN)) {
      Ops().AiAdvanceAlongRoute(a, PLAYER_SOV, PLAYER_UN, kPocketTarget);
      return;
    }
    if (OneOf(a, kPass1Skipped)) return;
    const bool threatened = AiBordersPlayerLand(a, PLAYER_UN) != 0 || AiArmorThreatNear(a, PLAYER_SOV, PLAYER_UN);
    if (threatened && Ops().SovietDefenceChain(a) == 0) Ops().AiComputeGarrisonNeeds(a, PLAYER_SOV, PLAYER_UN);
    return;
  }
  if (!HeldBy(a, PLAYER_UN) || !Attackable(a)) return;
  if (AiCountCombatUnits(a, PLAYER_UN) < 1 || !AiHasAdjacentLandForces(a, PLAYER_SOV)) return;
  Ops().AiAssaultAreaAndNeighbour(a, PLAYER_SOV);
}

void VsWaPassLater(uint32_t a, int32_t pass) {
  if (!HeldBy(a, PLAYER_UN)) return;
  if (!TakeArea(a, pass, false)) return;
  Ops().AiRepairRail(a, PLAYER_SOV, 2);
  Ops().AiSetFrontWants(a, PLAYER_SOV, PLAYER_UN);
  Ops().AiComputeGarrisonNeeds(a, PLAYER_SOV, PLAYER_UN);
  Ops().AiSetSupplyWant(a, PLAYER_SOV, PLAYER_UN);
  GatherSupply(a, PLAYER_UN);
}

bool ValidPass(int32_t pass) { return pass >= 1 && pass <= 4; }

// Whether the area has a Soviet factory.
bool HasFactory(uint32_t area) { return Count(area, UNIT_FACTORY, PLAYER_SOV) > 0; }

int32_t OwnPower(uint32_t area) { return AiLandPower(area, PLAYER_SOV) + AiAirLandPower(area, PLAYER_SOV); }

// The area's Soviet factories go to the refuge, in unit id order, each when
// a strategic move there would be allowed.
void EvacuateFactories(uint32_t area, uint32_t refuge) {
  for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
    const UnitRecord& u = gUnits[unit];
    if (u.type != UNIT_FACTORY || u.owner != PLAYER_SOV || u.area != area) continue;
    Ops().SovietEvacuateFactory(unit, area, refuge);
  }
}

void HoldFactoryArea(uint32_t area, uint32_t refuge) {
  if (!Soviet(area) || !Soviet(refuge)) return;
  AiFillReachLandAir(area, PLAYER_SOV, PLAYER_GER);
  const int32_t threat = AiLandPowerReach(area, PLAYER_GER) + AiAirLandPowerReach(area, PLAYER_GER);
  int32_t own = OwnPower(area);
  if (threat <= own || !HasFactory(area)) return;
  Ops().AiFillGarrison(area, PLAYER_SOV, PLAYER_GER, 9);
  own = OwnPower(area);
  if (int64_t{threat} > int64_t{own} * 3 / 2) EvacuateFactories(area, refuge);  // 1.5 x own, truncated
}

}  // namespace

const AiPlanIdList kSovietWestList1 = SOVIET_LIST("Soviet western front list 1", kW1);
const AiPlanIdList kSovietWestList2 = SOVIET_LIST("Soviet western front list 2", kW2);
const AiPlanIdList kSovietWestList3 = SOVIET_LIST("Soviet western front list 3", kW3);
const AiPlanIdList kSovietWestList4 = SOVIET_LIST("Soviet western front list 4", kW4);
const AiPlanIdList kSovietVsWaList1 = SOVIET_LIST("Soviet front list against the Western Allies 1", kV1);
const AiPlanIdList kSovietVsWaList2 = SOVIET_LIST("Soviet front list against the Western Allies 2", kV2);
#undef SOVIET_LIST
const AiPlanChain kSovietFactoryRefuges = {"Soviet factory refuges", kRefuges, std::size(kRefuges), false};

SovietFrontOperations gSovietFrontOperations = kOperations;

void ResetSovietFrontOperations() { gSovietFrontOperations = kOperations; }

void RegisterSovietFrontTables() {
  for (const AiPlanIdList* l : {&kSovietWestList1, &kSovietWestList2, &kSovietWestList3, &kSovietWestList4,
                                &kSovietVsWaList1, &kSovietVsWaList2, &kHomeDefenceList, &kCoreGarrisonList,
                                &kHeldLineList, &kCoreSingleList}) {
    AiRegisterPlanIdList(l);
  }
  AiRegisterPlanChain(&kSovietFactoryRefuges);
}

const AiPlanIdList& SovietWesternFrontList(int32_t pass, uint32_t posture) {
  if (pass == 1) return kSovietWestList4;
  switch (posture % 3) {
    case 1:
      return kSovietWestList1;
    case 0:
      return kSovietWestList2;
    default:
      return kSovietWestList3;
  }
}

void SovietWesternFrontPass(int32_t pass) {
  if (!ValidPass(pass)) return;
  SetFinlandInfantry();
  WestWalk w{SovietWesternFrontList(pass, gAiPosture[PLAYER_SOV]), pass};
  uint32_t handled = 0;
  WalkList(w.list, handled, [&](uint32_t i) {
    if (Soviet(handled)) {
      w.prev = handled;
      if (pass == 4) Ops().AiOccupyEmptyNeighbours(w.prev, PLAYER_SOV, PLAYER_GER);
    }
    const uint32_t a = w.list.ids[i];
    if (a == kFinland && Owner(a) == PLAYER_NEU) return i;
    if (pass == 1) {
      WestPass1(a);
      return i;
    }
    return WestPassLater(w, i);
  });
}

void SovietFrontPassVsWa(int32_t pass) {
  if (!ValidPass(pass)) return;
  SetFinlandInfantry();
  const AiPlanIdList& list = pass == 1 ? kSovietVsWaList2 : kSovietVsWaList1;
  uint32_t handled = 0;
  WalkList(list, handled, [&](uint32_t i) {
    if (pass == 4 && Soviet(handled)) Ops().AiOccupyEmptyNeighbours(handled, PLAYER_SOV, PLAYER_UN);
    const uint32_t a = list.ids[i];
    if (pass == 1) {
      VsWaPass1(a);
    } else {
      VsWaPassLater(a, pass);
    }
    return i;
  });
}

bool SovietEvacuateFactory(uint32_t unit, uint32_t from, uint32_t refuge) {
  int32_t mode = 5;  // strategic
  if (!CanMoveUnit(unit, from, refuge, &mode, nullptr, nullptr, 2048, nullptr)) return false;
  PlaceUnit(unit, refuge, false, true);
  gGameHooks.NetSendUnitMove(unit, refuge);  // a placement the peers must see
  return true;
}

void SovietHomeDefence() {
  for (uint32_t i = 0; i < kHomeDefenceList.count; ++i) {
    const uint32_t a = kHomeDefence[i];
    if (!Soviet(a)) continue;
    Ops().AiComputeGarrisonNeeds(a, PLAYER_SOV, PLAYER_GER);
    if (AiHasAdjacentLandForces(a, PLAYER_GER)) AiDoubleGarrisonWant(a);
    Ops().AiGatherDefenders(a, PLAYER_SOV, PLAYER_GER);
  }
}

void SovietCoreGarrisons() {
  constexpr uint32_t kGuarded = 102;
  if (Soviet(kGuarded) && Land(kFinland) && gAreas[kFinland].frozen != 0) {
    Want(kGuarded, UNIT_MILITIA) = 1;
    Want(kGuarded, UNIT_INFANTRY) = 1;
    Ops().AiFillOwnerGarrison(kGuarded, 9);
  }
  for (const uint32_t a : kCoreGarrisons) {
    if (!Soviet(a)) continue;
    Ops().AiComputeGarrisonNeeds(a, PLAYER_SOV, PLAYER_GER);
    Ops().AiComputeGarrisonNeeds(a, PLAYER_SOV, PLAYER_JAP);
    Ops().AiFillOwnerGarrison(a, 9);
  }
}

void SovietHold113To115() {
  constexpr uint32_t kFrontKey = 94;
  if (Land(kFrontKey) && gAreas[kFrontKey].frozen != 0) return;
  for (const uint32_t a : kHeldLine) {
    if (Land(a)) Ops().AiFillGarrison(a, PLAYER_SOV, PLAYER_GER, 9);
  }
  for (const AiPlanLink& r : kRefuges) HoldFactoryArea(r.from, r.to);
}

void SovietGuardAgainstWa() {
  if (IsPlayerOut(PLAYER_GER) == 0) return;
  std::vector<uint32_t> border;
  for (uint32_t a = 1; a < AreaLimit(); ++a) {
    if (Soviet(a) && AiHasAdjacentLandForces(a, PLAYER_UN)) border.push_back(a);
  }
  const bool manchuriaHeld = Soviet(200);
  for (const uint32_t a : border) {
    Ops().AiComputeGarrisonNeeds(a, PLAYER_SOV, PLAYER_UN);
    if (AiFindRailLine(a) >= 1) {
      Want(a, UNIT_INFANTRY) += 4;
      Want(a, UNIT_ARTILLERY) += 2;
    }
    if (manchuriaHeld) {
      Want(a, UNIT_ARMOR) += 1;
      Want(a, UNIT_TACTICAL_BOMBER) += 1;
      Want(a, UNIT_FIGHTER) = 1;
    } else {
      Want(a, UNIT_TACTICAL_BOMBER) = 0;
      Want(a, UNIT_FIGHTER) = 0;
    }
  }
  for (const uint32_t a : border) {
    for (const int32_t d : {3, 6, 12, 24}) Ops().AiFillGarrison(a, PLAYER_SOV, PLAYER_UN, d);
  }
}
