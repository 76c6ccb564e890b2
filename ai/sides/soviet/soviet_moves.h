#pragma once
// The Soviet reinforcement moves and build-ups: the pipeline that moves
// forces along fixed pairs of Soviet areas toward the fronts, the supply
// shuttles toward the Persian corridor, and the build-ups of fixed areas
// against Germany, Japan and the Western Allies. The Soviet turn scripts
// call them at fixed places; none keeps state between calls.
//
// A supply shuttle (from, to, budget) is the group move that sends up to
// `budget` of the Soviet Union's spare supply units in mode 7, passing over
// those reserved for a transport task and ending at once when the source
// has no spare supply left.

#include <cstdint>

#include "ai/shared/plans/plan_tables.h"

// The 41 (to, from) pairs of the main moves, in order, as the list of their
// destinations and the list of their sources (row i of each is pair i + 1),
// and the areas of the fixed lists, for the check against the map.
extern const AiPlanIdList kSovietMainMoveTo;
extern const AiPlanIdList kSovietMainMoveFrom;
extern const AiPlanIdList kSovietBuildUpVsWaList;
extern const AiPlanIdList kSovietPostwarCoastList;

// Two passes over the pairs (before 1944 each ends at the first pair from
// 307): before 1942 group moves of infantry, militia, tactical bombers and
// armor, from 1942 the types no German or Japanese armor can reach in the
// source, and supply; then supply east from 127 to 364 and on to 119 and
// 307. Nothing while Germany is out or Japan holds 165 at war. The state is
// not used; the result is 0.
int32_t SovietMainMoves(const uint32_t state[10]);
// One spare supply unit each from 307, 119 and 120 into 364, then attacks on
// 127 and 364; nothing while Germany holds any of 82-85.
void SovietShiftTo364();
// Once Germany is out: the build-up of 201 and 165 against Japan and the
// attack on 200. The state is not used; the result is 0.
int32_t SovietFarEastBuildUp(const uint32_t state[10]);
// Against a German-held 67: the attack on it and the build-up of 68 and 343.
void SovietWestBuildUp();
// Supply into 364, assaults on 85 and 127, the garrisons of 364, 85, 127 and
// 307 against the Western Allies.
void SovietShiftTo364VsWa();
// Four passes over the fixed areas against the Western Allies: landing
// guards, the defence chain, the border, and the supply fills.
void SovietBuildUpVsWa();
// Coastal wants and fills for the fixed coastal areas.
void SovietPostwarCoastDefence();
// The opening of the war against the Western Allies: on turn 1 of a game
// from 1946 on, the attack on 66 and the garrisons of the western front.
void SovietPostwarWestFront();

// Registers the fixed tables for the check against the map.
void RegisterSovietMoveTables();

// The operations the steps call, in one table so that a test can record the
// order of the calls; ResetSovietMoveOperations() puts back the shared
// operations.
struct SovietMoveOperations {
  int32_t (*AiMoveUnits)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiSendUnits)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiGatherUnits)(uint32_t area, uint32_t type, uint32_t player, uint32_t enemy, int32_t count,
                           int32_t maxDistance);
  uint32_t (*AiAttackArea)(uint32_t area, uint32_t player);
  uint32_t (*AiAssaultArea)(uint32_t area, uint32_t player);
  void (*AiFillGarrison)(uint32_t area, uint32_t player, uint32_t enemy, int32_t maxDistance);
  void (*AiFillGarrisonAnyDistance)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiFillOwnerGarrison)(uint32_t area, int32_t maxDistance);
  void (*AiComputeGarrisonNeeds)(uint32_t area, uint32_t player, uint32_t enemy);
  int32_t (*AiGatherDefenders)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiTransferForces)(uint32_t player, uint32_t from, uint32_t to);
  int32_t (*AiStratTransferForces)(uint32_t player, uint32_t from, uint32_t to);
  void (*AiTransferForcesToAlly)(uint32_t player, uint32_t from, uint32_t to);
  void (*AttackArea)(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind);
  uint32_t (*SovietDefenceChain)(uint32_t area);
};
extern SovietMoveOperations gSovietMoveOperations;
void ResetSovietMoveOperations();
