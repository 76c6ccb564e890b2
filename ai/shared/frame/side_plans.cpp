#include "ai/shared/frame/side_plans.h"

#include <iterator>

#include "ai/shared/frame/turn_entry.h"
#include "ai/shared/plans/side_helpers.h"
#include "ai/shared/repair/repairs.h"
#include "game/records/ai_tables.h"
#include "game/records/ids.h"

namespace {

// A side without its plan yet: the frame's head and common tail, nothing of
// its own, so that its movement phase ends on the first pass.
constexpr AiScriptStepFn kStandInSteps[] = {AiReloadCarriersStep, AiRepairPassStep, AiEndOfTurnCleanupStep};

template <uint32_t Player>
void StandInScript(uint32_t state[10]) {
  AiRunScript(Player, 0, state, kStandInSteps, std::size(kStandInSteps));
}

uint32_t NoChain(uint32_t) { return 0; }
int32_t NoGathering(uint32_t) { return 0; }

constexpr AiSidePlans kStandIns = {
    nullptr,                    // GermanTurnScript: ai/sides installs it
    nullptr,                    // JapaneseTurnScript: ai/sides installs it
    nullptr,                    // SovietTurnScript: ai/sides installs it
    nullptr,                    // SovietTurnScriptVsWa: ai/sides installs it
    nullptr,                    // WaTurnScript: ai/westernallies installs it
    nullptr,                    // WaTurnScriptVsSoviet: ai/westernallies installs it
    StandInScript<PLAYER_CHI>,  // ChineseTurnScript
    GermanClearCoreAreas,
    NoChain,                    // GermanDefenceChain
    NoChain,                    // SovietDefenceChain
    NoGathering,                // GermanGatherToArea
    AiClearWantsKeepMilitia,
    AiCoastalThreatWants,
    nullptr,                    // WaCarrierAirRaid: ai/westernallies installs it
};

}  // namespace

AiSidePlans gAiSidePlans = kStandIns;

void ResetAiSidePlans() { gAiSidePlans = kStandIns; }
