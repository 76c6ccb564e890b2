/*
 * Runs Japan's offensives against the Western Allies in the Pacific: a walk along island routes, a
 * pass over the perimeter, an amphibious assault from a joint pair of areas, and attacks on
 * islands from their neighbours. The walk wins or confirms bases one step at a time and leaves the
 * latest in the global staging area, focus area and joint pair, which the gathering and the
 * reinforcement read afterwards. The perimeter pass runs the walk first and then sets its own
 * staging area. Ownership and unit counts are read again after operations, because each of them
 * can change the map.
 */
#include "ai/sides/japanese/japanese_offensive.h"

#include <algorithm>
#include <iterator>

#include "ai/shared/assault/assault.h"
#include "ai/shared/attack/air_strikes.h"
#include "ai/shared/attack/land_attack.h"
#include "ai/shared/front/front_pass.h"
#include "ai/shared/garrison/garrison_fills.h"
#include "ai/shared/gather/gather.h"
#include "ai/shared/landing/amphibious_assault.h"
#include "ai/shared/landing/landing_preparation.h"
#include "ai/shared/landing/sea_invasion.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/plans/side_frame.h"
#include "ai/shared/plans/side_helpers.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/sea/sea_control.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/route_tests.h"
#include "ai/sides/japanese/japanese_opening.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/state/state_queries.h"
#include "rules/combat/battle_driver.h"
#include "rules/war_end/surrender.h"

namespace {

constexpr uint32_t J = PLAYER_JAP;
constexpr uint32_t WA = PLAYER_UN;
constexpr uint32_t kHome = 209;            // the return area
constexpr uint32_t kSeaOperationReturn = 212;
constexpr uint32_t kLandingReference = 206;
constexpr uint32_t kPerimeterGate = 186;  // before 1943 the perimeter pass needs it
constexpr int32_t kPerimeterAssaultDistance = 20;
constexpr int32_t kGatherDistance = 30;
constexpr int32_t kSupplyBaseDistance = 15;
constexpr int32_t kJointSupplyDistance = 27;
constexpr int32_t kJointSupplyWanted = 20;
constexpr uint32_t kSupplyBase = 241;  // Japan's supply base of the Pacific routes
constexpr int32_t kBaseSupply = 25;
constexpr int32_t kBaseFighters = 2;

// --- The route table ----------------------------------------------------------------
struct RouteStep {
  uint16_t target;  // T
  uint16_t second;  // S, a second sea area
  uint16_t sea;     // E, the sea area next to T
};
// The three routes share their first four steps and then part. A step's second sea is the sea of
// an earlier step, so the attack on 253 has 240 behind it, won with 241 or 242. The zero row ends
// the walk and also keeps the look at the next row within the table for the last step of route C.
constexpr RouteStep kRoute[] = {
    {216, 211, 215}, {373, 215, 372}, {241, 372, 240}, {242, 372, 240}, {253, 240, 252}, {283, 252, 282},
    {285, 282, 284},  // route A: 0-6
    {216, 211, 215}, {373, 215, 372}, {241, 372, 240}, {242, 372, 240}, {239, 240, 238}, {255, 238, 254},
    {257, 254, 256}, {267, 256, 266},  // route B: 7-14
    {216, 211, 215}, {373, 215, 372}, {241, 372, 240}, {242, 372, 240}, {239, 240, 238}, {237, 238, 236},
    {259, 236, 258}, {261, 258, 260},  // route C: 15-22
    {0, 0, 0},
};
static_assert(std::size(kRoute) == 24);
constexpr uint32_t kRouteA = 0;
constexpr uint32_t kRouteB = 7;
constexpr uint32_t kRouteC = 15;

constexpr uint16_t kRouteTargetIds[] = {216, 373, 241, 242, 253, 283, 285, 239, 255, 257, 267, 237, 259, 261};
constexpr uint16_t kRouteSeaIds[] = {211, 215, 372, 240, 252, 282, 284, 238, 254, 256, 266, 236, 258, 260};

// --- The perimeter list ---------------------------------------------------------------
constexpr uint16_t kPerimeterIds[] = {209, 208, 212, 373, 216, 214, 241, 242, 218, 239, 255, 174, 219, 352,
                                      220, 237, 237, 188, 187, 176, 186, 185, 189, 221, 309, 259, 235, 261,
                                      267, 223, 234, 231, 230, 342, 224, 229, 263, 173, 253, 283, 285};
static_assert(std::size(kPerimeterIds) == 41);
constexpr uint16_t kConsolidated[] = {285, 283, 253};

// --- The island targets ---------------------------------------------------------------
struct IslandTarget {
  uint16_t target;
  uint16_t sea;
  uint16_t sources[4];  // 0: none
};
// 219 and 189 each have two rows with different seas and sources, so each gets a second try within
// a pass; a target already taken is skipped. Only the row of 186 has a fourth source, 189, and
// just the neighbour attack uses it.
constexpr IslandTarget kIslands[] = {
    {187, 190, {188, 220, 189, 0}}, {186, 175, {174, 176, 187, 189}}, {173, 355, {193, 174, 188, 0}},
    {174, 355, {173, 193, 188, 0}}, {219, 191, {347, 193, 194, 0}},   {352, 346, {219, 220, 188, 0}},
    {220, 346, {219, 352, 188, 0}}, {188, 355, {193, 173, 174, 0}},   {189, 190, {220, 187, 188, 0}},
    {176, 175, {174, 186, 187, 0}}, {219, 346, {352, 220, 188, 0}},   {189, 175, {186, 176, 174, 0}},
};
static_assert(std::size(kIslands) == 12);
constexpr uint32_t kSeaPassSources = 3;  // the crossing uses the first three sources
constexpr uint16_t kIslandLandIds[] = {187, 186, 173, 174, 219, 352, 220, 188, 189, 176, 193, 347, 194};
constexpr uint16_t kIslandSeaIds[] = {190, 175, 355, 191, 346};
constexpr uint16_t kIslandFills[] = {193, 347, 174, 220, 188};

#define JAPANESE_LIST(name, ids, kind) AiPlanIdList{name, ids, static_cast<uint32_t>(std::size(ids)), kind}
const AiPlanIdList kIslandLand = JAPANESE_LIST("Japanese island targets (land)", kIslandLandIds, AiIdKind::Land);
const AiPlanIdList kIslandSeas = JAPANESE_LIST("Japanese island targets (seas)", kIslandSeaIds, AiIdKind::Sea);
#undef JAPANESE_LIST

// Filled by position, so the order must match the members of JapaneseOffensiveOperations. Two
// functions with the same signature could be swapped here without a compile error.
constexpr JapaneseOffensiveOperations kOperations = {
    AiSendUnits,      AiDeployToSeaArea,   AiGatherUnits,       AiGatherInRings,          AiClearSeaArea,
    AiSeaAirSuperior, AiSeaApproachSafe,   AiSeaOperation,      AiOccupyEmptyArea,        AiAirborneAssault,
    AiAttackFromStaging, AiPlanAttack,     AiAssault,           AiAttackAndConsolidate,   AiAirStrikeOnArea,
    AiRepairRail,     AiAmphibiousAssaultJapan, AiFillSeaReach, AiFillGarrisonAnyDistance, AiTakeBackMoves,
    AttackArea,       UpdateFrozenStatus,  AiClearWantsKeepMilitia,
};

JapaneseOffensiveOperations& Ops() { return gJapaneseOffensiveOperations; }

bool AtWarWithWa() { return gNations[AI_NATION_JAPAN].atWar[WA] != 0; }

bool SeaOrPort(uint32_t area) { return AiIdFits(area, AiIdKind::SeaOrPort); }

int32_t Want(uint32_t area, uint32_t type) { return IsMapArea(area) ? gAiGarrisonTable[area].words[type] : 0; }

void SetWant(uint32_t area, uint32_t type, int32_t n) {
  if (IsMapArea(area)) gAiGarrisonTable[area].words[type] = n;
}

int32_t WaUnits(uint32_t area, uint32_t type) { return IsMapArea(area) ? gAreas[area].unitCount[type][WA] : 0; }

// The Western Allies' land units (infantry to flak) or air units (carrier
// airgroups, tactical and heavy bombers, fighters) in the area.
bool WaLandUnitsIn(uint32_t area) {
  // Relies on the land types being consecutive from infantry to flak; a type added between them
  // would be counted too.
  for (uint32_t type = UNIT_INFANTRY; type <= UNIT_FLAK; ++type) {
    if (WaUnits(area, type) > 0) return true;
  }
  return false;
}
bool WaAirUnitsIn(uint32_t area) {
  for (uint32_t type = UNIT_CARRIER_AIRGROUP; type <= UNIT_FIGHTER; ++type) {
    if (WaUnits(area, type) > 0) return true;
  }
  return false;
}

// Gathers only a positive count: a want below 1 asks for nothing (the
// gathering adds its count to the want).
void Gather(uint32_t area, uint32_t type, int32_t count, int32_t distance) {
  if (count >= 1) Ops().AiGatherUnits(area, type, J, WA, count, distance);
}

void Send(uint32_t to, uint32_t from, uint32_t type, int32_t n) {
  if (n >= 1) Ops().AiSendUnits(to, from, J, type, n);
}

// Fighters for an area whose fighter want is 1 or more.
void FightersAsWanted(uint32_t area) {
  const int32_t wanted = Want(area, UNIT_FIGHTER);
  if (SeaOrPort(area) && wanted >= 1) Ops().AiDeployToSeaArea(area, J, UNIT_FIGHTER, wanted);
}

// Makes a land area and its sea area the current base. The joint pair holds the sea first and the
// land second, an order that RouteStepWorked, JapaneseReinforceVsWa and the joint convoy of the
// naval plan depend on.
void HoldBase(uint32_t target, uint32_t sea) {
  gAiStagingArea = target;
  gAiFocusArea = sea;
  gAiJointTargets[0] = sea;
  gAiJointTargets[1] = target;
}

// Posture 50 takes route A. Otherwise odd values take route C and even ones route B: 51 gives C,
// 52 gives B.
uint32_t FirstRouteStep() {
  const uint8_t posture = gAiPosture[J];
  if (posture == 50) return kRouteA;
  return posture % 2 == 1 ? kRouteC : kRouteB;
}

bool RouteStepUsable(const RouteStep& s) {
  return AiIdFits(s.target, AiIdKind::Land) && AiIdFits(s.second, AiIdKind::Sea) && AiIdFits(s.sea, AiIdKind::Sea);
}

// The walk's result: the recorded area and the area to gather against.
struct Walk {
  // The walk returns recorded, and clears the wants of that area before it works the next usable
  // step.
  uint32_t recorded = 0;
  uint32_t gatherFor = 0;
};

// One step; false ends the walk.
bool RouteStepWorked(const RouteStep& s, uint32_t nextTarget, Walk& w) {
  // Has three outcomes. A target already held with transports and superiority becomes the base;
  // one without them can still become it on the strength of the previous base; one not held is
  // attacked from the previous base. A sea area that can't be cleared, or the lack of a usable
  // previous base, only passes the step over. The walk ends when a held base has an unsafe
  // approach or a target resists.
  const uint32_t t = s.target;
  const uint32_t e = s.sea;
  if (!Ops().AiClearSeaArea(e, J, WA)) return true;
  int32_t transports = JapaneseUnits(e, UNIT_TRANSPORT_FLEET);
  if (transports == 0 && JapanHolds(t)) {
    transports = SeaOrPort(e) ? Ops().AiDeployToSeaArea(e, J, UNIT_TRANSPORT_FLEET, 1) : 0;
    SetWant(e, UNIT_TRANSPORT_FLEET, 1);
  }
  if (JapanHolds(t) && transports > 0 && Ops().AiSeaAirSuperior(e, t, J, WA)) {
    HoldBase(t, e);
    if (Ops().AiSeaApproachSafe(e, J, WA)) return true;
    w.recorded = nextTarget;
    FightersAsWanted(t);
    return false;
  }
  // The staging area is tested first because JapaneseOffensiveVsWa resets it to 0, while the joint
  // pair may still hold values from before this walk.
  if (!(gAiStagingArea > 0 && Ops().AiSeaAirSuperior(gAiJointTargets[0], gAiJointTargets[1], J, WA))) return true;
  if (!JapanHolds(t)) {
    if (!WaLandUnitsIn(t) && !WaAirUnitsIn(t)) Ops().AiOccupyEmptyArea(t, J);
    // Ownership is tested after each attempt, so the sea operation runs only if the occupation did
    // not take the area, and the preparations below only if both failed.
    if (!JapanHolds(t)) Ops().AiSeaOperation(t, gAiStagingArea, e, s.second, kSeaOperationReturn);
    if (!JapanHolds(t)) {
      if (!Ops().AiSeaApproachSafe(e, J, WA)) FightersAsWanted(gAiStagingArea);
      const int32_t defenders = AiCountLand(t, WA);
      // Asks for one transport fleet per defending land unit in the sea area behind the target: 3
      // defenders, 3 fleets. The target then becomes the one to gather against.
      if (defenders > 0 && SeaOrPort(s.second)) Ops().AiDeployToSeaArea(s.second, J, UNIT_TRANSPORT_FLEET, defenders);
      w.gatherFor = t;
      return false;
    }
  }
  HoldBase(t, e);
  if (JapaneseUnits(e, UNIT_TRANSPORT_FLEET) == 0 && SeaOrPort(e)) Ops().AiDeployToSeaArea(e, J, UNIT_TRANSPORT_FLEET, 1);
  if (!Ops().AiSeaApproachSafe(e, J, WA)) FightersAsWanted(t);
  // The next target is recorded instead of this one, so the wants of the base just won are not
  // cleared when the walk goes on.
  w.recorded = nextTarget;
  if (nextTarget != 0 && !JapanHolds(nextTarget)) w.gatherFor = nextTarget;
  return true;
}

// Supply up to 25 and fighters up to 2 in Japan's supply base; its counts
// are read afresh before each use.
void StockSupplyBase() {
  if (!JapanHolds(kSupplyBase)) return;
  const auto supplyShort = [] { return kBaseSupply - JapaneseUnits(kSupplyBase, UNIT_SUPPLY); };
  const auto fightersShort = [] { return kBaseFighters - JapaneseUnits(kSupplyBase, UNIT_FIGHTER); };
  // Each request covers only what is still short. With 10 supply in the base, 15 are asked of 293;
  // if 9 arrive, 6 are asked of 294, and the gathering takes the rest. At 25 or more the
  // difference is 0 or negative, and Send and Gather do nothing.
  Send(kSupplyBase, 293, UNIT_SUPPLY, supplyShort());
  Send(kSupplyBase, 294, UNIT_SUPPLY, supplyShort());
  Gather(kSupplyBase, UNIT_SUPPLY, supplyShort(), kSupplyBaseDistance);
  // Set after the gathering, which adds its count to the want; this brings the want back to
  // exactly 25.
  SetWant(kSupplyBase, UNIT_SUPPLY, kBaseSupply);
  Send(kSupplyBase, 295, UNIT_FIGHTER, fightersShort());
  Send(kSupplyBase, 294, UNIT_FIGHTER, fightersShort());
  Gather(kSupplyBase, UNIT_FIGHTER, fightersShort(), kSupplyBaseDistance);
  SetWant(kSupplyBase, UNIT_FIGHTER, kBaseFighters);
}

// The Western Allies' area that Japan may attack.
bool WaTarget(uint32_t area) { return IsMapArea(area) && gAreas[area].owner == WA && JapanMayAttack(area); }

// Tries the cheapest means first: an airborne landing and a plain occupation if the area is empty,
// then an attack from the staging area, then an assault. WaTarget is tested before each later
// step, so nothing more is launched at an area that has already fallen.
void PerimeterArea(uint32_t area, int32_t mode) {
  if (WaTarget(area)) {
    const auto empty = [area] { return !WaLandUnitsIn(area) && !WaAirUnitsIn(area); };
    if (empty()) Ops().AiAirborneAssault(area, J);
    if (WaTarget(area) && empty()) Ops().AiOccupyEmptyArea(area, J);
    if (WaTarget(area)) Ops().AiPlanAttack(area, J, Ops().AiAttackFromStaging(area, J, WA, kLandingReference));
    if (WaTarget(area) && Ops().AiAssault(area, J, mode, kPerimeterAssaultDistance)) {
      // Kept from before the battle, since the area may belong to Japan afterwards and the frozen
      // status of the side that lost it must be updated as well.
      const uint32_t owner = gAreas[area].owner;
      if (JapanMayAttack(area)) Ops().AttackArea(area, J, owner, AI_ATTACK_GENERAL);
      Ops().UpdateFrozenStatus(J);
      Ops().UpdateFrozenStatus(owner);
      if (JapanHolds(area)) Ops().AiRepairRail(area, J, 4);
    }
  }
  // Strikes only on an area of a side at war with Japan, never on its own.
  if (mode == 1 && JapanMayAttack(area)) Ops().AiAirStrikeOnArea(area, J);
}

// --- Attacks from neighbours ------------------------------------------------------------

bool IslandUsable(const IslandTarget& r) {
  return AiIdFits(r.target, AiIdKind::Land) && AiIdFits(r.sea, AiIdKind::Sea);
}

bool SourceUsable(uint32_t source) { return source != 0 && AiIdFits(source, AiIdKind::Land) && JapanHolds(source); }

void AttackIsland(uint32_t target) {
  if (WaTarget(target)) Ops().AttackArea(target, J, WA, AI_ATTACK_GENERAL);
}

// Acts only while the target is not Japanese, so that units sent forward without a victory are
// taken back. After a capture they stay.
void TakeBackIfHeld(uint32_t target) {
  if (!JapanHolds(target)) Ops().AiTakeBackMoves(target, J, 0);
}

// Sources add up until the force outnumbers the defenders. Against 2 defenders each source with
// infantry is asked for 3, and the battle starts once at least 3 units have arrived. Militia is
// sent only to an undefended target that no infantry has reached, where a single unit is enough.
void NeighbourAttack(const IslandTarget& r) {
  const uint32_t t = r.target;
  if (!WaTarget(t)) return;
  const int32_t c = AiCountLandCombat(t, WA);
  for (const uint32_t n : r.sources) {
    if (JapanHolds(t)) break;
    if (!SourceUsable(n)) continue;
    if (JapaneseUnits(n, UNIT_INFANTRY) > 0) Send(t, n, UNIT_INFANTRY, c + 1);
    if (JapaneseUnits(t, UNIT_INFANTRY) == 0 && c == 0) Send(t, n, UNIT_MILITIA, 1);
    if (JapaneseUnits(t, UNIT_INFANTRY) < c + 1) Send(t, n, UNIT_AIRBORNE, 1);
    const int32_t landed = JapaneseUnits(t, UNIT_MILITIA) + JapaneseUnits(t, UNIT_AIRBORNE) + JapaneseUnits(t, UNIT_INFANTRY);
    if (landed > c) {
      AttackIsland(t);  // one battle a target and pass
      break;
    }
  }
  TakeBackIfHeld(t);
}

// Across the island's sea area: transports for the sources that are not
// beside it, then the force brought up to more than the defenders.
void CrossingAttack(const IslandTarget& r) {
  const uint32_t t = r.target;
  const int32_t c = AiCountLandCombat(t, WA);
  if (c > 0 && JapanMayAttack(t)) Ops().AiAirStrikeOnArea(t, J);
  if (!WaTarget(t)) return;
  Ops().AiClearSeaArea(r.sea, J, WA);
  for (uint32_t k = 0; k < kSeaPassSources; ++k) {
    const uint32_t n = r.sources[k];
    if (JapanHolds(t)) break;
    if (!SourceUsable(n)) continue;
    const int32_t lift = JapaneseUnits(r.sea, UNIT_TRANSPORT_FLEET);
    // Sources that don't border the target need lift of twice the defenders plus one. Against 2
    // defenders that is 5 transport fleets, so with 2 present 3 more are gathered.
    if (!AreasAdjacent(n, t) && lift < 2 * c + 1 && SeaOrPort(r.sea)) {
      Ops().AiGatherInRings(r.sea, J, UNIT_TRANSPORT_FLEET, 2 * c + 1 - lift);
    }
    Send(t, n, UNIT_INFANTRY, c + 1 - JapaneseUnits(t, UNIT_INFANTRY));
    if (JapaneseUnits(t, UNIT_INFANTRY) < c + 1) Send(t, n, UNIT_AIRBORNE, 1);
    if (JapaneseUnits(t, UNIT_INFANTRY) < c + 1) Send(t, n, UNIT_MILITIA, c + 2);
    // Infantry and airborne count double, militia single. Against 2 defenders the weight must
    // exceed 4: two infantry give 4 and wait for the next source, two infantry and one militia
    // give 5 and attack.
    const int32_t weight = JapaneseUnits(t, UNIT_MILITIA) + 2 * (JapaneseUnits(t, UNIT_AIRBORNE) + JapaneseUnits(t, UNIT_INFANTRY));
    if (weight > 2 * c) {
      AttackIsland(t);
      break;
    }
  }
  TakeBackIfHeld(t);
}

}  // namespace

const AiPlanIdList kJapaneseRouteTargets = {"Japanese route targets", kRouteTargetIds,
                                            static_cast<uint32_t>(std::size(kRouteTargetIds)), AiIdKind::Land};
const AiPlanIdList kJapaneseRouteSeas = {"Japanese route seas", kRouteSeaIds,
                                         static_cast<uint32_t>(std::size(kRouteSeaIds)), AiIdKind::Sea};
const AiPlanIdList kJapanesePerimeter = {"Japanese perimeter", kPerimeterIds,
                                         static_cast<uint32_t>(std::size(kPerimeterIds)), AiIdKind::Land};

JapaneseOffensiveOperations gJapaneseOffensiveOperations = kOperations;

// Puts the standard functions back after entries of the global table have been replaced.
void ResetJapaneseOffensiveOperations() { gJapaneseOffensiveOperations = kOperations; }

void RegisterJapaneseOffensiveTables() {
  AiRegisterPlanIdList(&kJapaneseRouteTargets);
  AiRegisterPlanIdList(&kJapaneseRouteSeas);
  AiRegisterPlanIdList(&kJapanesePerimeter);
  AiRegisterPlanIdList(&kIslandLand);
  AiRegisterPlanIdList(&kIslandSeas);
}

// Walks one route and returns the last recorded area, or 0 when there is no war with the Western
// Allies or the year is past 1943. The supply base is stocked even if the walk ends early.
uint32_t JapaneseOffensiveVsWa() {
  if (!AtWarWithWa() || gYear > 1943) return 0;
  gAiStagingArea = 0;  // the walk holds no base until it has won one
  bool visited[AREA_SLOTS] = {};
  Walk w;
  for (uint32_t i = FirstRouteStep(); kRoute[i].target != 0; ++i) {
    const RouteStep& s = kRoute[i];
    if (!RouteStepUsable(s)) continue;
    if (w.recorded > 0) Ops().AiClearWantsKeepMilitia(w.recorded);
    w.recorded = s.target;
    // Routes A and B have no end row of their own and run on into the next route, which begins
    // with 216 again. Meeting an area for the second time is what stops them.
    if (visited[s.target]) break;
    visited[s.target] = true;
    if (!RouteStepWorked(s, kRoute[i + 1].target, w)) break;
  }
  if (w.gatherFor > 0) JapaneseGatherForOffensive(w.gatherFor, gAiStagingArea);
  StockSupplyBase();
  return w.recorded;
}

// Does nothing without both a staging base and a target on the map, as after a walk that won no
// base. Requests are what the base lacks, so a repeated call asks only for the remainder.
void JapaneseGatherForOffensive(uint32_t target, uint32_t staging) {
  if (!IsMapArea(staging) || !IsMapArea(target)) return;
  const auto own = [staging](uint32_t type) { return JapaneseUnits(staging, type); };
  // Comes before aiReach is read below, so the fighter request is based on a fresh count of enemy
  // aircraft in reach.
  Ops().AiFillSeaReach(staging, WA);
  int32_t force = 0;
  for (const uint32_t type : {UNIT_INFANTRY, UNIT_MILITIA, UNIT_AIRBORNE, UNIT_ARMOR, UNIT_ARTILLERY, UNIT_FLAK,
                              UNIT_TACTICAL_BOMBER, UNIT_HEAVY_BOMBER, UNIT_FIGHTER, UNIT_CARRIER_AIRGROUP}) {
    force += own(type);
  }
  // One supply per unit plus 25 in reserve: 12 units and 20 supply give a request for 17. The
  // force is counted before the gatherings below, so units they bring in are not yet provided for.
  Gather(staging, UNIT_SUPPLY, force - own(UNIT_SUPPLY) + 25, kGatherDistance);
  const int32_t enemyAir = gAreas[staging].aiReach[UNIT_CARRIER_AIRGROUP][WA] + gAreas[staging].aiReach[UNIT_FIGHTER][WA];
  Gather(staging, UNIT_FIGHTER, enemyAir - own(UNIT_FIGHTER) + 2, kGatherDistance);
  Gather(staging, UNIT_HEAVY_BOMBER, 3 - own(UNIT_HEAVY_BOMBER), kGatherDistance);
  Gather(staging, UNIT_CARRIER_AIRGROUP, 3 - own(UNIT_CARRIER_AIRGROUP), kGatherDistance);
  const int32_t infantry = std::min(2, 3 * AiCountLandCombat(target, WA) - own(UNIT_INFANTRY) + 2);
  SetWant(staging, UNIT_INFANTRY, infantry);
  Gather(staging, UNIT_INFANTRY, infantry - own(UNIT_INFANTRY), kGatherDistance);
  Gather(staging, UNIT_ARTILLERY, 1 - own(UNIT_ARTILLERY), kGatherDistance);
  Gather(staging, UNIT_AIRBORNE, 1 - own(UNIT_AIRBORNE), kGatherDistance);
  // Replaces the fighter want left by the gathering above with one that depends on the target: its
  // aircraft plus 2, so 3 aircraft there give a want of 5.
  SetWant(staging, UNIT_FIGHTER,
          WaUnits(target, UNIT_CARRIER_AIRGROUP) + WaUnits(target, UNIT_HEAVY_BOMBER) +
              WaUnits(target, UNIT_TACTICAL_BOMBER) + WaUnits(target, UNIT_FIGHTER) + 2);
}

void JapanesePerimeterPass(int32_t mode) {
  // Before 1943 the pass needs 186 in Japanese hands, in 1943 it runs without that condition, and
  // after 1943 it does not run.
  if (gYear > 1943 || (gYear < 1943 && !JapanHolds(kPerimeterGate))) return;
  JapaneseOffensiveVsWa();
  gAiReturnArea = kHome;
  // Must follow the walk, which writes the same variable. The assaults below therefore start from
  // 209 in mode 2 and without a staging area otherwise, whichever base the walk has won.
  gAiStagingArea = mode == 2 ? kHome : 0;
  if (gAiPosture[J] == 50 && JapanHolds(174) && JapanHolds(186)) {
    for (const uint32_t area : kConsolidated) {
      if (AiIdFits(area, AiIdKind::Land)) Ops().AiAttackAndConsolidate(area, J);
    }
  }
  for (uint32_t i = 0; i < kJapanesePerimeter.count; ++i) {
    if (AiPlanIdUsable(kJapanesePerimeter, i)) PerimeterArea(kJapanesePerimeter.ids[i], mode);
  }
}

void JapaneseReinforceVsWa() {
  gAiNationFilter = AI_NATION_JAPAN;
  uint32_t (&joint)[2] = gAiJointTargets;
  // A base without its sea area gets the neighbouring sea in the direction of 212, so that the
  // pair can be used below.
  if (joint[0] < 1 && joint[1] >= 1) joint[0] = AiSeaNeighbourToward(joint[1], kSeaOperationReturn, J);
  if (joint[0] >= 1 && IsMapArea(joint[0]) && IsMapArea(joint[1])) {
    const uint32_t sea = joint[0];
    const uint32_t base = joint[1];
    if (JapaneseUnits(base, UNIT_SUPPLY) < kJointSupplyWanted) {
      SetWant(base, UNIT_SUPPLY, kJointSupplyWanted);
      Gather(base, UNIT_SUPPLY, kJointSupplyWanted - JapaneseUnits(base, UNIT_SUPPLY), kJointSupplyDistance);
    }
    // Supply is counted again because the gathering may have filled the gap in this same call. If
    // the assault goes ahead, the pair is kept for later calls; otherwise the wants of its sea
    // area are cleared and another pair is sought.
    if (JapaneseUnits(base, UNIT_SUPPLY) >= kJointSupplyWanted && Ops().AiAmphibiousAssaultJapan(sea, base, J, WA)) {
      gAiReturnArea = kHome;
      gAiFocusArea = sea;
      return;
    }
    Ops().AiClearWantsKeepMilitia(sea);
  }
  // No pair to keep (or none that can be used): the alternative pairs.
  joint[0] = 0;
  joint[1] = 0;
  // Needs 20 supply in 241, which StockSupplyBase tries to keep at 25. If this assault does not go
  // ahead, 211 and 212 become the pair without an assault; if 212 is not held, the pair stays at
  // 0.
  if (JapanHolds(kSupplyBase) && JapaneseUnits(kSupplyBase, UNIT_SUPPLY) >= kJointSupplyWanted &&
      Ops().AiAmphibiousAssaultJapan(240, kSupplyBase, J, WA)) {
    joint[0] = 240;
    joint[1] = kSupplyBase;
  } else if (JapanHolds(212)) {
    joint[0] = 211;
    joint[1] = 212;
  }
  gAiFocusArea = joint[0];
  gAiReturnArea = kHome;
}

// All rows are first tried from neighbouring sources, and only then across the sea, so transports
// are not gathered for islands that have already fallen. The garrisons are filled last, after the
// attacks have drawn on the sources.
void JapaneseAttackFromNeighbours() {
  for (const IslandTarget& r : kIslands) {
    if (IslandUsable(r)) NeighbourAttack(r);
  }
  for (const IslandTarget& r : kIslands) {
    if (IslandUsable(r)) CrossingAttack(r);
  }
  // 194 is one of the sources for 219, so it is strengthened from 198 for as long as 219 has not
  // been taken.
  if (!JapanHolds(219) && JapanHolds(194)) Send(194, 198, UNIT_INFANTRY, 2);
  for (const uint32_t area : kIslandFills) {
    if (AiIdFits(area, AiIdKind::Land)) Ops().AiFillGarrisonAnyDistance(area, J, WA);
  }
}
