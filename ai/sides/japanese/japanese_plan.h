#pragma once
// Japan's movement script: a fixed sequence of steps chosen by the
// calendar, Japan's posture, who is at war with Japan, the United States'
// war readiness and the owners of a few areas (197, 241, 373). The script
// rewrites Japan's posture every turn and keeps nothing else between turns;
// its whole turn runs in one call.

#include <cstdint>

// Japan's turn script (the state goes on to the steps that take it; word 0
// stays 0, so the movement phase ends after one call).
void JapaneseTurnScript(uint32_t state[10]);

// The posture byte after the turn's rewrite: from 1942, while the Soviet
// Union is not at war with Japan, a posture below 11 becomes 11; then a
// posture of 11 to 98 becomes 50 when it lies from 45 to 54 and Japan was set
// up with Supply Help above 49 or any Attack Help, else 12. Postures 0 to 10
// and 99 to 255 stay.
uint8_t JapaneseRewrittenPosture(uint8_t posture, uint32_t year, bool sovietAtWar, uint32_t supplyHelp,
                                 uint32_t attackHelp);

// The first strikes on the Western Allies' island areas (at war, while any
// of nine areas is not yet Japanese), with the joint targets (238, 239).
void JapaneseAttackWaAreas();
// Every Japanese convoy key cleared, the naval campaign, then four convoy
// routes until one falls short (the first never stops the list); the result
// of the last route laid.
int32_t JapaneseConvoyRoutes();
// Builds that cannot be finished before the victory date are cancelled and
// refunded.
void JapaneseCancelBuilds();
// Air wants of 198, filled against China.
void JapaneseGarrison198();
// At war: the garrison of the joint target's land area by the Western
// Allies' reach, and before 1944 three outer islands.
void JapaneseGarrisons();
// The attack on 197 when the estimate favours it, else the moves taken back.
void JapaneseAttackArea197();

// The steps the script calls, in one table so that a test can record their
// order. Installed with the steps themselves; ResetJapaneseScriptSteps()
// puts them back.
struct JapaneseScriptSteps {
  void (*JapaneseOpening1939)();
  void (*JapaneseChinaFront)(int32_t mode);
  int32_t (*JapaneseOffensiveVsChina)(uint32_t state[10]);
  void (*JapaneseDeployTransports)();
  void (*JapaneseRouteOrders)();
  void (*JapaneseFleetAirCover)();
  void (*JapaneseFleetTo213)();
  void (*JapaneseSeaLaneDefence)();
  void (*JapaneseAmphibiousPairs)();
  void (*JapaneseAttackWaAreas)();
  int32_t (*JapaneseConvoyRoutes)();
  void (*JapaneseCancelBuilds)();
  void (*JapaneseGarrison198)();
  void (*JapaneseGarrisons)();
  void (*JapaneseAttackArea197)();
  // The southern front.
  void (*JapaneseReinforce193)();
  void (*JapaneseMovesTo1943)();
  void (*JapaneseSouthernFrontPass)(int32_t mode);
  // The offensive against the Western Allies.
  uint32_t (*JapaneseOffensiveVsWa)();
  void (*JapanesePerimeterPass)(int32_t mode);
  void (*JapaneseReinforceVsWa)();
  void (*JapaneseAttackFromNeighbours)();
};
extern JapaneseScriptSteps gJapaneseScriptSteps;
void ResetJapaneseScriptSteps();

// Registers the script's fixed tables for the check against the map.
void RegisterJapanesePlanTables();
