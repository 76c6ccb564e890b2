#include "rules/hooks/ai_hooks.h"

namespace {

uint32_t MovesNothing(uint32_t, uint32_t state[10]) {
  state[0] = 0;
  return 0;
}

AiTurnWords StageDone(uint32_t, AiTurnWords state) {
  state.words[0] = 0;
  return state;
}

int32_t NoEstimate(uint32_t, uint32_t, int32_t* defenderLosses, int32_t* attackerLosses, uint32_t, int32_t,
                   const uint32_t*, int32_t) {
  if (defenderLosses != nullptr) *defenderLosses = 0;
  if (attackerLosses != nullptr) *attackerLosses = 0;
  return NO_COMBAT_ESTIMATE;
}

int32_t NoDebugEstimate(uint32_t, uint32_t, int32_t, const uint32_t*, int32_t*, int32_t*) {
  return NO_COMBAT_ESTIMATE;
}

constexpr AiHooks kStandIns = {MovesNothing, StageDone, StageDone, NoEstimate, NoDebugEstimate};

}  // namespace

AiHooks gAiHooks = kStandIns;
uint32_t gEstimateStrikeMode = 0;

void ResetAiHooks() { gAiHooks = kStandIns; }
