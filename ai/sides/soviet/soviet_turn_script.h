#pragma once
// The Soviet Union's movement scripts: the war against the Axis (the whole
// of a normal game) and the war against the Western Allies after 1945, with
// the steps that belong to the Soviet turn as a whole: the posture, the
// espionage purchases, the strategic moves of frozen units before the war
// with Germany, the Far East garrisons, and the research bought to keep
// level with Germany.
//
// Both scripts run in the side frame (ai/shared/plans/side_frame.h): head,
// steps, closing sequence. Only the Far East garrison step spreads its work
// over passes of the main loop: it stops once the pass's budget of units
// examined is spent and keeps its resume point in the turn state (word 1 the
// garrison record, word 3 the last area it sent units to, word 8 the unit
// type, word 9 the next unit id). The next pass runs that step and the steps
// after it, once; the head and the steps before it do not run again, so the
// wants it wrote stay in the want table. A sliced phase and the same phase
// run in one pass end in the same state.

#include <cstdint>

// The turn scripts (gAiSidePlans.SovietTurnScript and SovietTurnScriptVsWa).
void SovietTurnScript(uint32_t state[10]);
void SovietTurnScriptVsWa(uint32_t state[10]);

// gAiPosture[3]: 99 once Germany is out; turn / 2 (+ 30 while the United
// States fight Japan) while Germany holds 63, 65, 66 and 73 and either it is
// 1942 or earlier or Germany holds one of 103, 110, 109, 117; else
// turn / 2 + 70. Never above 99.
void SovietSetPosture();
// Security, spies and signals intelligence bought with supplies where the
// enemies' (Germany and Japan; the Western Allies in the post-war game)
// are ahead.
void SovietEspionageSpending();
// Before the war with Germany: spends the turn's allowance of strategic
// moves of frozen Soviet units, one unit per cycle, toward the weakest front
// area, or toward the depot of area 94 when the war readiness is about to
// reach its first level (a damaged rail line there then gets supply and a
// repair).
void SovietWarReadinessDeployment();
// While at war with Germany and not with Japan: sets the garrisons of 201
// and 165 (militia sent from 119 or 125) and sends their surplus west to a
// Soviet land area among 113-120. AI_STEP_PENDING when it stopped on the
// pass's budget, else 0.
uint32_t SovietFarEastGarrisonMoves(uint32_t state[10]);
// While at peace with Japan: the Far East garrison wants of 201, 165, 125
// and 119 again before the late front passes.
void SovietFarEastWants();
// Research bought to keep level with Germany's infantry, fighters, bombers,
// armour and artillery (all but the first row only with a Supply Help of 50
// or more).
void SovietBuyResearch();

// The operations the scripts call, in one table so that a test can record
// their order. ResetSovietScriptOperations() puts the program's own back.
struct SovietScriptOps {
  // The steps of the fronts, the build-ups and the fleet.
  void (*SovietWesternFrontPass)(int32_t pass);
  void (*SovietFrontPassVsWa)(int32_t pass);
  void (*SovietHomeDefence)();
  void (*SovietCoreGarrisons)();
  void (*SovietHold113To115)();
  void (*SovietGuardAgainstWa)();
  int32_t (*SovietMainMoves)(const uint32_t state[10]);
  int32_t (*SovietFarEastBuildUp)(const uint32_t state[10]);
  void (*SovietWestBuildUp)();
  void (*SovietShiftTo364)();
  void (*SovietShiftTo364VsWa)();
  void (*SovietPostwarCoastDefence)();
  void (*SovietBuildUpVsWa)();
  void (*SovietPostwarWestFront)();
  void (*SovietFleetOperations)();
  int32_t (*SovietFarEastAttacks)(int32_t pass);
  // This script's own steps.
  void (*SovietSetPosture)();
  void (*SovietEspionageSpending)();
  void (*SovietWarReadinessDeployment)();
  uint32_t (*SovietFarEastGarrisonMoves)(uint32_t state[10]);
  void (*SovietFarEastWants)();
  void (*SovietBuyResearch)();
  // The shared operations and rules.
  uint8_t (*AiClearSeaArea)(uint32_t sea, uint32_t player, uint32_t enemy);
  void (*AiComputeAllGarrisonNeeds)(uint32_t player, uint32_t enemy);
  void (*AiStrikeEnemyPlayer)(uint32_t player, uint32_t enemy);
  void (*AiReturnUnits)(uint32_t player);
  void (*AiFrontPass)(uint32_t player, uint32_t enemy, uint32_t mode);
  void (*AiRepairPass)(uint32_t player);
  void (*AiEndOfTurnCleanup)(uint32_t player);
  int32_t (*AiSendUnits)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  bool (*AiMoveUnitMode7)(uint32_t unit, uint32_t to);
  bool (*AiMoveUnitAnyRoute)(uint32_t unit, uint32_t to);
  int32_t (*AiBuyResearch)(uint32_t player, uint32_t type, uint32_t attribute, int32_t wanted);
  int32_t (*SpendSupplies)(uint32_t player, int32_t amount, uint32_t area, int32_t mode);
  void (*EvaluateFrozenAreas)();
  // True once the pass's budget of units examined is spent.
  bool (*AiSliceSpent)(uint32_t examined);
};
extern SovietScriptOps gSovietScriptOps;
void ResetSovietScriptOperations();

// Registers the scripts' fixed ids for the check against the map.
void RegisterSovietScriptTables();
