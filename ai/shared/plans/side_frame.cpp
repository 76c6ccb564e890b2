/*
 * Runs a side's script as one index over two tables laid end to end, the steps and then the
 * closing sequence. Word 0 tells a fresh pass from a resumed one: a pending step stores its index
 * plus one, and the next pass starts there without the head. The remaining functions set steering
 * values or wrap a player-wide action in the step signature, so that a script can list it.
 */
#include "ai/shared/plans/side_frame.h"

#include "ai/shared/front/regroup.h"
#include "ai/shared/frame/turn_entry.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/scratch/turn_scratch.h"
#include "rules/war_end/surrender.h"

namespace {

// The step list position of word 2: the step to run first on this pass.
uint32_t FirstStep(const uint32_t state[10], uint32_t total) {
  // The stored number is one-based, which leaves 0 free for "no resume point". With a total of 12,
  // a stored 5 gives index 4, while 13 is out of range and gives 0.
  const uint32_t resume = state[AI_WORD_RESUME_STEP];
  return resume >= 1 && resume <= total ? resume - 1 : 0;
}

AiSideStepFn StepAt(const AiSideScript& s, uint32_t i) { return i < s.stepCount ? s.steps[i] : s.tail[i - s.stepCount]; }

void Finish(uint32_t state[10]) {
  state[0] = 0;
  state[AI_WORD_RESUME_STEP] = 0;
}

}  // namespace

void AiResetSteeringGlobals() {
  gAiNationFilter = 0;
  gAiTheatreFilter = 0;
  gAiIgnoreTheatre = 0;
  gAiReturnArea = 0;
  gAiFocusArea = 0;
  gAiStagingArea = 0;
  gAiLandingSea = 0;
  gAiJointTargets[0] = 0;
  gAiJointTargets[1] = 0;
  gAiStrikeMode = 0;
  gAiNeighbourMajority = 0;
  gAiStratBombing = 0;
  gAiAuxSeaArea = 0;
}

void AiSideHead(uint32_t homeArea) { AiScriptHead(homeArea); }

bool AiSideIsOut(uint32_t player) { return IsPlayerOut(player) != 0; }

void AiRunSideScript(const AiSideScript& script, uint32_t state[10]) {
  if (script.beforeHead != nullptr && !script.beforeHead(state)) {
    Finish(state);
    return;
  }
  const uint32_t total = script.stepCount + script.tailCount;
  uint32_t first = 0;
  if (state[0] == 0) {
    AiSideHead(script.homeArea);
    if (script.headGlobals != nullptr) script.headGlobals();
  } else {
    first = FirstStep(state, total);
  }
  for (uint32_t i = first; i < total; ++i) {
    const AiStepEnd end = StepAt(script, i)(script.player, state);
    if (end == AiStepEnd::Next) continue;
    if (end == AiStepEnd::Pending) {
      state[0] = AI_STEP_PENDING;
      state[AI_WORD_RESUME_STEP] = i + 1;
      return;
    }
    if (end == AiStepEnd::Tail) {
      // With 10 steps, a Tail from step 3 sets i to 9 and the loop goes on at 10, the first
      // closing entry. A Tail from inside the closing sequence leaves i alone, so the sequence is
      // not started over.
      if (i < script.stepCount) i = script.stepCount - 1;  // the loop's ++ enters the closing sequence
      continue;
    }
    if (end == AiStepEnd::EndPass) (script.endPass != nullptr ? script.endPass : AiEndOfTurnCleanup)(script.player);
    break;  // EndPass, Return
  }
  // Reached by the normal end, EndPass and Return alike. A pending step has returned above, so its
  // resume point survives.
  Finish(state);
}

void AiSetReturnSteering(uint32_t focus, uint32_t returnArea, uint32_t nation, uint32_t theatre) {
  gAiFocusArea = focus;
  gAiReturnArea = returnArea;
  gAiNationFilter = nation;
  gAiTheatreFilter = theatre;
}

AiStepEnd AiReturnPassStep(uint32_t player, uint32_t[10]) {
  AiReturnUnits(player);
  return AiStepEnd::Next;
}

AiStepEnd AiReloadCarriersSideStep(uint32_t player, uint32_t[10]) {
  AiReloadCarriers(player);
  return AiStepEnd::Next;
}

AiStepEnd AiRepairPassSideStep(uint32_t player, uint32_t[10]) {
  AiRepairPass(player);
  return AiStepEnd::Next;
}

AiStepEnd AiEndPassSideStep(uint32_t player, uint32_t[10]) {
  AiEndOfTurnCleanup(player);
  return AiStepEnd::Next;
}
