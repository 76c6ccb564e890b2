#include "ai/sides/japanese/japanese_plan.h"

#include <iterator>

#include "ai/shared/plans/plan_tables.h"
#include "ai/shared/plans/side_frame.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/japanese/japanese_naval.h"
#include "ai/sides/japanese/japanese_offensive.h"
#include "ai/sides/japanese/japanese_opening.h"
#include "ai/sides/japanese/japanese_operations.h"
#include "ai/sides/japanese/japanese_sea_lanes.h"
#include "ai/sides/japanese/japanese_southern_front.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/startup/preferences.h"

namespace {

constexpr uint32_t kChineseKeyArea = 197;
constexpr uint32_t kChinaFrontBase = 198;
constexpr uint32_t kManchuria = 200;
constexpr uint32_t kHome = 209;
constexpr uint32_t kSecondHome = 212;
constexpr uint32_t kOuterIsland = 241;
constexpr uint32_t kInnerIsland = 373;
constexpr uint32_t kFocusSea = 211;
constexpr uint32_t kWarReadinessForTheBlow = 32;  // the first blow is prepared above it
constexpr uint32_t kHighPosture = 74;              // above it: the high posture
constexpr uint32_t kAggressivePosture = 50;
constexpr uint32_t kJapaneseTheatre = 6;
constexpr uint32_t kChinaTheatre = 5;

constexpr JapaneseScriptSteps kSteps = {
    JapaneseOpening1939,     JapaneseChinaFront,      JapaneseOffensiveVsChina, JapaneseDeployTransports,
    JapaneseRouteOrders,     JapaneseFleetAirCover,   JapaneseFleetTo213,       JapaneseSeaLaneDefence,
    JapaneseAmphibiousPairs, JapaneseAttackWaAreas,   JapaneseConvoyRoutes,     JapaneseCancelBuilds,
    JapaneseGarrison198,     JapaneseGarrisons,       JapaneseAttackArea197,    JapaneseReinforce193,
    JapaneseMovesTo1943,     JapaneseSouthernFrontPass, JapaneseOffensiveVsWa,  JapanesePerimeterPass,
    JapaneseReinforceVsWa,   JapaneseAttackFromNeighbours,
};

JapaneseOperations& Ops() { return gJapaneseOperations; }
JapaneseScriptSteps& Steps() { return gJapaneseScriptSteps; }

bool AtWar() { return JapanAtWarWithWa(); }
bool Chinese(uint32_t area) { return JapaneseAreaOwner(area) == PLAYER_CHI; }
bool WaHolds(uint32_t area) { return JapaneseAreaOwner(area) == PLAYER_UN; }
uint32_t Posture() { return JapanesePosture(); }
uint32_t WarReadiness() { return gWarReadinessUS[0]; }
// The second United States war-readiness threshold of the scenario.
uint32_t SecondUsThreshold() { return gWarReadinessRules.usa[1]; }
bool FirstBlowNear() { return !AtWar() && WarReadiness() > kWarReadinessForTheBlow; }
// 197 Japanese, or Japan still at peace with the Western Allies.
bool ChinaFrontOpen() { return JapanHolds(kChineseKeyArea) || !AtWar(); }

// --- The island strikes -------------------------------------------------------

constexpr uint16_t kIslandsTaken[] = {186, 176, 220, 352, 189, 173, 219, 187, 188};
constexpr uint16_t kIslandStrikeIds[] = {186, 176, 220, 352, 189, 173, 219, 187, 188,
                                         174, 218, 353, 346, 190, 217, 175, 355, 238, 239};
const AiPlanIdList kIslandStrikeList = {"Japanese island strikes", kIslandStrikeIds, std::size(kIslandStrikeIds),
                                        AiIdKind::Any};

// One infantry from the neighbour, then the attack: only while the Western
// Allies hold the area.
void AttackFrom(uint32_t area, uint32_t from) {
  if (!WaHolds(area)) return;
  Ops().AiSendUnits(area, from, PLAYER_JAP, UNIT_INFANTRY, 1);
  JapaneseAttack(area, PLAYER_UN, 0);
}

// The attack while the area is not Japanese; once it is, the staging area
// wants one more infantry.
void AttackFromOrReinforce(uint32_t area, uint32_t from, uint32_t staging) {
  if (JapanHolds(area)) {
    JapaneseAddWant(staging, UNIT_INFANTRY, 1);
    return;
  }
  AttackFrom(area, from);
}

void StrikeAt186() {
  if (JapanHolds(186) || JapaneseUnitCount(174, UNIT_INFANTRY, PLAYER_JAP) < 2 || !WaHolds(186)) {
    JapaneseSetWant(174, UNIT_INFANTRY, 2);
    return;
  }
  Ops().AiSendUnits(186, 174, PLAYER_JAP, UNIT_INFANTRY, 2);
  JapaneseAttack(186, PLAYER_UN, 0);
}

void StrikeAt187() {
  if (JapanHolds(187)) {
    JapaneseAddWant(219, UNIT_INFANTRY, 1);
    return;
  }
  if (WaHolds(187)) {
    Ops().AiSendUnits(187, 188, PLAYER_JAP, UNIT_INFANTRY, 1);
    Ops().AiSendUnits(187, 188, PLAYER_JAP, UNIT_AIRBORNE, 1);
    JapaneseAttack(187, PLAYER_UN, 0);
  }
  AttackFromOrReinforce(187, 219, 219);
}

void StrikeAt173() {
  if (JapanHolds(173)) {
    JapaneseAddWant(174, UNIT_INFANTRY, 1);
    return;
  }
  AttackFrom(173, 186);
  AttackFromOrReinforce(173, 174, 174);
}

// --- Convoy routes --------------------------------------------------------------

struct Route {
  uint16_t from;
  uint16_t to;
};
constexpr Route kConvoyRoutes[] = {{211, 355}, {206, 217}, {372, 238}, {238, 254}};
constexpr uint16_t kConvoyRouteIds[] = {211, 355, 206, 217, 372, 238, 254};
const AiPlanIdList kConvoyRouteList = {"Japanese peacetime convoy routes", kConvoyRouteIds,
                                       std::size(kConvoyRouteIds), AiIdKind::Sea};

// --- Garrisons ------------------------------------------------------------------------

struct OuterGarrison {
  uint16_t area;
  int8_t militia, infantry, artillery, flak, bombers, fighters, supply;
  int8_t fillDistance;  // 0: any distance
};
constexpr OuterGarrison kOuterGarrisons[] = {
    {189, 1, 1, 1, 1, 1, 1, 10, 9},
    {237, 0, 1, 1, 0, 2, 1, 10, 0},
    {176, 1, 0, 1, 0, 1, 0, 10, 9},
};
constexpr uint16_t kGarrisonIds[] = {189, 237, 176, 198, 197, 196, 193, 199, 200, 347, 209, 212, 192, 241, 373};
const AiPlanIdList kGarrisonList = {"Japanese script areas", kGarrisonIds, std::size(kGarrisonIds), AiIdKind::Land};

void SetOuterGarrison(const OuterGarrison& g) {
  const uint32_t a = g.area;
  JapaneseSetWant(a, UNIT_MILITIA, g.militia);
  JapaneseSetWant(a, UNIT_INFANTRY, g.infantry);
  JapaneseSetWant(a, UNIT_ARTILLERY, g.artillery);
  JapaneseSetWant(a, UNIT_FLAK, g.flak);
  JapaneseSetWant(a, UNIT_HEAVY_BOMBER, g.bombers);
  JapaneseSetWant(a, UNIT_FIGHTER, g.fighters);
  JapaneseSetWant(a, UNIT_SUPPLY, g.supply);
  if (g.fillDistance > 0) {
    Ops().AiFillGarrison(a, PLAYER_JAP, PLAYER_UN, g.fillDistance);
  } else {
    Ops().AiFillGarrisonAnyDistance(a, PLAYER_JAP, PLAYER_UN);
  }
}

int32_t WaReach(uint32_t area, uint32_t type) { return gAreas[area].aiReach[type][PLAYER_UN]; }

// --- The script's steps -----------------------------------------------------------

// Steps 3 to 6: the first draw (a repair pass while the United States
// fight Japan), the posture rewrite, the unit theatres, focus and joint
// targets.
AiStepEnd SetUpStep(uint32_t, uint32_t*) {
  const int32_t draw = Ops().RandomBelow(100);  // drawn whatever the war, so the draws never shift
  if (draw < 50 && UsAtWarWithJapan()) Ops().AiRepairPass(PLAYER_JAP);
  const PlayerRecord& setup = gPlayerSetup[PLAYER_JAP];
  gAiPosture[PLAYER_JAP] = JapaneseRewrittenPosture(
      gAiPosture[PLAYER_JAP], gYear, SovietAtWarWithJapan(), static_cast<uint32_t>(setup.words[OPTION_SUPPLY_HELP]),
      static_cast<uint32_t>(setup.words[OPTION_ATTACK_HELP]));
  Ops().AiInitUnitTheatresJapan();
  gAiFocusArea = kFocusSea;
  gAiJointTargets[0] = 211;
  gAiJointTargets[1] = 212;
  return AiStepEnd::Next;
}

// Step 7: the year's own steps; on the first two turns of 1939 only the
// opening and the end pass.
AiStepEnd ByYearStep(uint32_t, uint32_t* state) {
  if (gYear >= 1941 && gYear <= 1944) {
    if (FirstBlowNear()) Steps().JapaneseDeployTransports();
    Steps().JapaneseAttackWaAreas();
    Steps().JapaneseOffensiveVsWa();
    if (JapanHolds(kChineseKeyArea) && !AtWar()) {
      Steps().JapaneseConvoyRoutes();
      Steps().JapaneseOffensiveVsChina(state);
    }
    return AiStepEnd::Next;
  }
  if (gYear != 1939) return AiStepEnd::Next;
  Steps().JapaneseOpening1939();
  if (gTurn != 1 && gTurn != 2) return AiStepEnd::Next;
  Ops().AiEndOfTurnCleanup(PLAYER_JAP);
  return AiStepEnd::Return;
}

// Steps 8 to 11: Manchuria's infantry, the garrisons facing China and the
// Soviet Union, the late-war form, the moves of the first turn of 1940.
AiStepEnd GarrisonStep(uint32_t, uint32_t* state) {
  JapaneseSetWant(kManchuria, UNIT_INFANTRY, 3);
  if (ChinaFrontOpen()) {
    Ops().AiGarrisonPartisanAreas(PLAYER_JAP, state);
    Ops().AiComputeGarrisonNeeds(199, PLAYER_JAP, PLAYER_CHI);
    Ops().AiComputeGarrisonNeeds(193, PLAYER_JAP, PLAYER_CHI);
    Ops().AiFillGarrison(kManchuria, PLAYER_JAP, PLAYER_SOV, 9);
  }
  if (gYear > 1944 || WaHolds(kOuterIsland) || WaHolds(kInnerIsland)) Steps().JapaneseAmphibiousPairs();
  if (gYear == 1940 && gTurn == 1) {
    Ops().AiSendUnits(347, kHome, PLAYER_JAP, UNIT_ARTILLERY, 1);
    Ops().AiSendUnits(193, kSecondHome, PLAYER_JAP, UNIT_INFANTRY, 1);
    Ops().AiSendUnits(193, 192, PLAYER_JAP, UNIT_AIRBORNE, 1);
    JapaneseSetWant(193, UNIT_AIRBORNE, 1);
    JapaneseSetWant(193, UNIT_INFANTRY, 1);
    JapaneseSetWant(347, UNIT_ARTILLERY, 1);
  }
  return AiStepEnd::Next;
}

void HoldTheChinaFront() {
  if (Chinese(kChineseKeyArea)) {
    Steps().JapaneseAttackArea197();
    if (Chinese(kChineseKeyArea)) {
      Ops().AiSendUnits(196, 347, PLAYER_JAP, UNIT_INFANTRY, 1);
      Ops().AiSendUnits(kChinaFrontBase, 199, PLAYER_JAP, UNIT_INFANTRY, 1);
      Ops().AiStratTransferForces(PLAYER_JAP, kHome, kChinaFrontBase);
      Ops().AiStratTransferForces(PLAYER_JAP, kSecondHome, kChinaFrontBase);
      Ops().AiDoubleGarrisonWant(kChinaFrontBase);
      Ops().AiDoubleGarrisonWant(196);
      Ops().AiFillGarrison(kChinaFrontBase, PLAYER_JAP, PLAYER_CHI, 30);
      Ops().AiFillGarrison(196, PLAYER_JAP, PLAYER_CHI, 30);
    }
    Steps().JapaneseFleetTo213();
    return;
  }
  Steps().JapaneseChinaFront(1);
  if (!AtWar()) Steps().JapaneseGarrison198();
  Steps().JapaneseFleetTo213();
  Steps().JapaneseChinaFront(2);
}

// Step 12: the middle branch, the first case that applies. The autumn of
// 1942 at war ends the turn after the sea lanes (with the closing actions).
AiStepEnd MiddleStep(uint32_t, uint32_t*) {
  if (AtWar() && gYear < 1944 && Posture() == kAggressivePosture) {
    Ops().AiReleaseAllTransports(PLAYER_JAP);
    Steps().JapanesePerimeterPass(1);
    Steps().JapaneseSouthernFrontPass(1);
    return AiStepEnd::Next;
  }
  if (Posture() <= kHighPosture && ChinaFrontOpen()) {
    if (gYear < 1941) {
      Steps().JapaneseGarrison198();
      Steps().JapaneseFleetTo213();
      Steps().JapaneseChinaFront(1);
    }
    return AiStepEnd::Next;
  }
  if (Posture() > kHighPosture && FirstBlowNear()) Steps().JapaneseDeployTransports();
  HoldTheChinaFront();
  if (AtWar() && gMonth > 7 && gYear == 1942) {
    Steps().JapaneseSeaLaneDefence();
    return AiStepEnd::EndPass;
  }
  return AiStepEnd::Next;
}

// Step 13: partisans, and the second draw.
AiStepEnd PartisanStep(uint32_t, uint32_t* state) {
  Ops().AiGarrisonPartisanAreas(PLAYER_JAP, state);
  const int32_t draw = Ops().RandomBelow(100);
  if (draw < 95 && UsAtWarWithJapan()) Ops().AiRepairPass(PLAYER_JAP);
  return AiStepEnd::Next;
}

bool PreparationTurn() {
  const uint32_t p = Posture();
  return (gMonth > 7 && gYear > 1940 && p > 10 && p < 75) ||
         (gYear > 1941 && !SovietAtWarWithJapan() && p < 75) || WarReadiness() > kWarReadinessForTheBlow ||
         (gMonth > 7 && gYear > 1941 && (p > kHighPosture || p < 11)) || WarReadiness() >= SecondUsThreshold();
}

// Step 14: at peace, the preparation for the war (which ends the turn with
// the closing actions) or the convoys and the offensive against China; at
// war, the war on the Western Allies.
AiStepEnd WarStep(uint32_t, uint32_t* state) {
  if (!AtWar()) {
    if (PreparationTurn()) {
      Steps().JapaneseDeployTransports();
      Steps().JapaneseSeaLaneDefence();
      return AiStepEnd::EndPass;
    }
    Steps().JapaneseConvoyRoutes();
    Steps().JapaneseOffensiveVsChina(state);
    return AiStepEnd::Next;
  }
  gAiReturnArea = kHome;
  Steps().JapaneseSeaLaneDefence();
  Steps().JapaneseRouteOrders();
  Ops().AiAirNavalStrike(PLAYER_JAP, PLAYER_UN);
  Ops().AiStrikeEnemyPlayer(PLAYER_JAP, PLAYER_UN);
  Steps().JapaneseReinforce193();
  Steps().JapaneseSeaLaneDefence();
  Steps().JapanesePerimeterPass(1);
  Steps().JapanesePerimeterPass(2);
  Steps().JapaneseGarrisons();
  gAiTheatreFilter = kJapaneseTheatre;
  Ops().AiStrikeEnemyPlayer(PLAYER_JAP, PLAYER_UN);
  gAiTheatreFilter = 0;
  Steps().JapaneseSouthernFrontPass(1);
  Steps().JapaneseSouthernFrontPass(2);
  return AiStepEnd::Next;
}

// Steps 15 to 18: the China front at a low posture, the moves toward the
// south, garrison needs against every enemy and the theatre garrisons.
AiStepEnd FrontsStep(uint32_t, uint32_t*) {
  if (Posture() < 59) {
    Steps().JapaneseChinaFront(1);
    Steps().JapaneseChinaFront(2);
  }
  Steps().JapaneseMovesTo1943();
  Ops().AiComputeAllGarrisonNeeds(PLAYER_JAP, PLAYER_UN);
  Ops().AiComputeAllGarrisonNeeds(PLAYER_JAP, PLAYER_CHI);
  if (SovietAtWarWithJapan()) Ops().AiComputeAllGarrisonNeeds(PLAYER_JAP, PLAYER_SOV);
  Ops().AiFillTheatreGarrisons(PLAYER_JAP, kJapaneseTheatre);
  Ops().AiFillTheatreGarrisons(PLAYER_JAP, kChinaTheatre);
  return AiStepEnd::Next;
}

// --- The closing sequence ----------------------------------------------------------

AiStepEnd AirCoverStep(uint32_t, uint32_t*) {
  Steps().JapaneseFleetAirCover();
  return AiStepEnd::Next;
}

AiStepEnd ReloadStep(uint32_t, uint32_t*) {
  Ops().AiReloadCarriers(PLAYER_JAP);
  return AiStepEnd::Next;
}

AiStepEnd WarReturnStep(uint32_t, uint32_t*) {
  if (!AtWar()) return AiStepEnd::Next;
  Steps().JapaneseReinforceVsWa();
  Ops().AiReturnUnits(PLAYER_JAP);
  Ops().AiReinforceJointTarget();
  return AiStepEnd::Next;
}

AiStepEnd CancelStep(uint32_t, uint32_t*) {
  Steps().JapaneseCancelBuilds();
  return AiStepEnd::Next;
}

AiStepEnd RepairStep(uint32_t, uint32_t*) {
  Ops().AiRepairPass(PLAYER_JAP);
  return AiStepEnd::Next;
}

AiStepEnd EndStep(uint32_t, uint32_t*) {
  Ops().AiEndOfTurnCleanup(PLAYER_JAP);
  return AiStepEnd::Next;
}

// The early ends of steps 12 and 14 still close the turn: carriers
// reloaded, builds cancelled, repairs and the end-of-turn clean-up, so that
// no unit is left at sea or in land it cannot hold.
void ClosingActions(uint32_t) {
  Ops().AiReloadCarriers(PLAYER_JAP);
  Steps().JapaneseCancelBuilds();
  Ops().AiRepairPass(PLAYER_JAP);
  Ops().AiEndOfTurnCleanup(PLAYER_JAP);
}

constexpr AiSideStepFn kScriptSteps[] = {SetUpStep, ByYearStep, GarrisonStep, MiddleStep,
                                         PartisanStep, WarStep, FrontsStep};
constexpr AiSideStepFn kTail[] = {AirCoverStep, ReloadStep, WarReturnStep, CancelStep, RepairStep, EndStep};
constexpr AiSideScript kScript = {PLAYER_JAP,   AI_HOME_JAPAN, AiJapanBeforeHead, AiJapanHeadGlobals,
                                  kScriptSteps, std::size(kScriptSteps), kTail,     std::size(kTail),
                                  ClosingActions};

}  // namespace

JapaneseScriptSteps gJapaneseScriptSteps = kSteps;

void ResetJapaneseScriptSteps() { gJapaneseScriptSteps = kSteps; }

void RegisterJapanesePlanTables() {
  AiRegisterPlanIdList(&kIslandStrikeList);
  AiRegisterPlanIdList(&kConvoyRouteList);
  AiRegisterPlanIdList(&kGarrisonList);
}

uint8_t JapaneseRewrittenPosture(uint8_t posture, uint32_t year, bool sovietAtWar, uint32_t supplyHelp,
                                 uint32_t attackHelp) {
  if (year >= 1942 && !sovietAtWar && posture < 11) posture = 11;
  if (posture < 11 || posture > 98) return posture;
  const bool helped = supplyHelp > 49 || attackHelp > 0;
  return posture >= 45 && posture <= 54 && helped ? 50 : 12;
}

void JapaneseTurnScript(uint32_t state[10]) { AiRunSideScript(kScript, state); }

void JapaneseAttackWaAreas() {
  bool allTaken = true;
  for (const uint32_t a : kIslandsTaken) allTaken = allTaken && JapanHolds(a);
  if (allTaken || !AtWar()) return;
  gAiJointTargets[0] = 238;
  gAiJointTargets[1] = 239;
  Ops().AiSendUnits(175, 355, PLAYER_JAP, UNIT_TRANSPORT_FLEET, 3);
  Steps().JapaneseAttackFromNeighbours();
  StrikeAt186();
  AttackFromOrReinforce(176, 219, 219);
  AttackFrom(220, 352);
  Ops().AiSendUnits(346, 353, PLAYER_JAP, UNIT_TRANSPORT_FLEET, 2);
  AttackFromOrReinforce(188, 219, 219);
  Ops().AiSendUnits(190, 217, PLAYER_JAP, UNIT_TRANSPORT_FLEET, 1);
  StrikeAt187();
  AttackFrom(189, 218);
  AttackFromOrReinforce(352, 219, 219);
  AttackFrom(189, 176);
  AttackFrom(220, 187);
  AttackFrom(352, 186);
  StrikeAt173();
  if (!JapanHolds(186)) {
    JapaneseSetWant(175, UNIT_HEAVY_FLEET, 2);
    JapaneseSetWant(175, UNIT_LIGHT_FLEET, 1);
  }
  Ops().AiFillGarrisonAnyDistance(174, PLAYER_JAP, PLAYER_UN);
  Ops().AiFillGarrisonAnyDistance(219, PLAYER_JAP, PLAYER_UN);
}

int32_t JapaneseConvoyRoutes() {
  Ops().ClearJapaneseConvoyKeys();
  JapaneseNavalCampaign();
  int32_t result = 0;
  for (uint32_t i = 0; i < std::size(kConvoyRoutes); ++i) {
    const Route& r = kConvoyRoutes[i];
    result = JapaneseIsSea(r.from) && JapaneseIsSea(r.to)
                 ? Ops().MoveTransportsBySea(PLAYER_JAP, r.from, r.to, 20, false, 999, false)
                 : 0;
    if (i > 0 && result < 1) break;
  }
  return result;
}

void JapaneseCancelBuilds() {
  const int32_t seasons = Ops().AiSeasonsToVictoryDate();
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    const UnitRecord& u = gUnits[id];
    if (u.owner != PLAYER_JAP || u.buildRemaining == 0 || !IsLiveUnit(id)) continue;
    const int64_t counter = u.buildRemaining;
    const bool bigShip = u.type == UNIT_HEAVY_FLEET || u.type == UNIT_CARRIER_FLEET || u.type == UNIT_LIGHT_FLEET;
    if ((bigShip && counter >= 4 && seasons < 13) || counter > seasons) Ops().CancelBuild(id);
  }
}

void JapaneseGarrison198() {
  for (const uint32_t type : {UNIT_FIGHTER, UNIT_TACTICAL_BOMBER, UNIT_HEAVY_BOMBER}) {
    JapaneseSetWant(kChinaFrontBase, type, 3);
  }
  Ops().AiFillGarrison(kChinaFrontBase, PLAYER_JAP, PLAYER_CHI, 30);
}

void JapaneseGarrisons() {
  const uint32_t target = gAiJointTargets[1];
  if (IsMapArea(target)) {
    Ops().AiFillReachAll(target, PLAYER_UN);
    JapaneseSetWant(target, UNIT_FIGHTER, WaReach(target, UNIT_FIGHTER) + 1);
    JapaneseSetWant(target, UNIT_HEAVY_BOMBER,
                    WaReach(target, UNIT_CARRIER_AIRGROUP) + WaReach(target, UNIT_HEAVY_BOMBER) +
                        WaReach(target, UNIT_TACTICAL_BOMBER) + 2);
    for (const uint32_t type : {UNIT_CARRIER_AIRGROUP, UNIT_INFANTRY, UNIT_MILITIA, UNIT_ARTILLERY, UNIT_FLAK}) {
      JapaneseSetWant(target, type, 1);
    }
    JapaneseSetWant(target, UNIT_SUPPLY, 10);
    Ops().AiFillGarrison(target, PLAYER_JAP, PLAYER_UN, 18);
  }
  if (gYear >= 1944) return;
  for (const OuterGarrison& g : kOuterGarrisons) {
    if (JapanHolds(g.area) && g.area != target) SetOuterGarrison(g);
  }
}

void JapaneseAttackArea197() {
  Ops().AiAdvanceForces(PLAYER_JAP, kChinaFrontBase, kChineseKeyArea);
  Ops().AiAdvanceForces(PLAYER_JAP, 196, kChineseKeyArea);
  Ops().AiSendUnits(kChineseKeyArea, 213, PLAYER_JAP, UNIT_CARRIER_AIRGROUP, 5);
  int32_t defenderLosses = 0;
  int32_t attackerLosses = 0;
  const int32_t chance =
      Ops().EstimateCombat(PLAYER_JAP, kChineseKeyArea, &defenderLosses, &attackerLosses, 0, 0, nullptr, 0);
  if (chance > 80 || defenderLosses > 2 * attackerLosses) {
    JapaneseAttack(kChineseKeyArea, PLAYER_CHI, 0);
  } else {
    Ops().AiTakeBackMoves(kChineseKeyArea, PLAYER_JAP, 1);
  }
}
