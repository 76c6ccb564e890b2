#include "game/scenario_hooks.h"

#include "engine/fatal.h"

namespace {

void NoDataFileRecord(const char16_t*) {}
int32_t NoRegionLocations(const char16_t*) { return 0; }
void NoPopup(const char16_t*) {}

int32_t NoMessageList(const char16_t*) { return -1; }

void NoDistanceCache(uint32_t, uint32_t) {}
int32_t NoAiBuildList(uint16_t, uint32_t, uint32_t) { return -1; }
void NoAiBuildValues(int32_t, const uint16_t*) {}
int32_t NoAiResearchList(uint16_t, uint16_t, uint32_t, uint32_t, uint16_t, uint16_t) { return -1; }
void NoAiResearchCondition(int32_t, uint16_t, uint32_t, uint32_t, uint16_t) {}
void IgnoreRulesStatement(ScriptFile*) {}
void EngineFatalStop(const char16_t* text) { FatalError(text, nullptr); }

constexpr ScenarioHooks kStandIns = {
    NoDataFileRecord,       // RecordDataFile
    NoRegionLocations,      // LoadRegionLocations
    NoPopup,                // ShowMessagePopup
    NoMessageList,          // AddMessage
    NoDistanceCache,        // ClearAreaDistances
    NoAiBuildList,          // AddAiBuildEntry
    NoAiBuildValues,        // SetAiBuildValues
    NoAiResearchList,       // AddAiResearchEntry
    NoAiResearchCondition,  // AddAiResearchCondition
    IgnoreRulesStatement,   // RulesScriptLine
    EngineFatalStop,        // FatalStop
};

}  // namespace

ScenarioHooks gScenarioHooks = kStandIns;

void ResetScenarioHooks() { gScenarioHooks = kStandIns; }
