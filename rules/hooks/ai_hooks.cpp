/*
 * Starts the computer-opponent hooks with a movement slice that reports done; the four null
 * entries need a check before a call.
 */
#include "rules/hooks/ai_hooks.h"

namespace {

uint32_t MovesNothing(uint32_t, uint32_t state[10]) {
  state[0] = 0;
  return 0;
}

constexpr AiHooks kStandIns = {MovesNothing, nullptr, nullptr, nullptr, nullptr};

}  // namespace

AiHooks gAiHooks = kStandIns;
uint32_t gEstimateStrikeMode = 0;
uint32_t gRealAttacksRunning = 0;
uint32_t gEstimateCacheGeneration = 0;

void ResetAiHooks() { gAiHooks = kStandIns; }
