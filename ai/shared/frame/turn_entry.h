#pragma once
// The entry of a computer player's movement phase and the frame of its
// side's script.
//
// The phase machine calls AiTakeTurn on every main-loop pass of a computer
// player's movement phase (not while the event pop-up is up) until it
// returns 0. A script that spreads its work over passes stops inside one
// step and leaves word 0 at AI_STEP_PENDING: the next pass resumes that very
// step and runs the steps after it, once; the head runs only on the first
// pass of the phase. The work of a pass is measured in units examined, never
// in elapsed time, so a saved game gives the same war on any machine.

#include <cstdint>

// One slice of the player's movement phase; returns word 0 of the state, 0
// when the phase is done. Players other than 1 to 5 return at once.
uint32_t AiTakeTurn(uint32_t player, uint32_t state[10]);

// One step of a side script. True when it finished; false when it stopped to
// continue on a later pass (its resume point in words 1, 8 and 9).
using AiScriptStepFn = bool (*)(uint32_t player, uint32_t state[10]);

// Runs a side script: the head (AiScriptHead with the home area) when word 0
// is 0, then the steps from the one that stopped on. When a step stops, word
// 0 becomes AI_STEP_PENDING and word 2 names it; when the last step is done
// words 0 and 2 are 0.
void AiRunScript(uint32_t player, uint32_t homeArea, uint32_t state[10], const AiScriptStepFn* steps,
                 uint32_t count);

// The head of every side script: every steering global back to 0, the map
// view centres on the home area (0: it stays), every area's status is recomputed, the turn scratch and the
// wanted-garrison table are cleared.
void AiScriptHead(uint32_t homeArea);

// The common tail steps (reload carriers, the repair pass in
// ai/shared/repair, end-of-turn clean-up) as script
// steps.
bool AiReloadCarriersStep(uint32_t player, uint32_t state[10]);
bool AiEndOfTurnCleanupStep(uint32_t player, uint32_t state[10]);

// Carrier fleets of the player that carry nothing take one free carrier
// airgroup of their nation (any nation while the United States is at war
// with Japan); airgroups aboard follow their carrier into its area.
void AiReloadCarriers(uint32_t player);

// --- The work of one pass ---------------------------------------------------
// The units a pass may examine before a step that spreads its work stops.
inline constexpr uint32_t AI_SLICE_UNITS = 3000;
// Counts units examined in this pass; true once the pass's budget is spent
// (the step then stops and resumes on the next pass).
bool AiSliceSpent(uint32_t examined);
// The units examined so far in this pass.
uint32_t AiSliceWork();
