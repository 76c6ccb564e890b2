/*
 * Supplies the starting set of calls that the scenario loaders make into other parts of the
 * program. Some entries are working functions, the others do nothing or return -1, so a loader can
 * call any hook without a null test.
 */
#include "game/scenario/scenario_hooks.h"

#include "engine/fatal.h"
#include "game/save/pbem.h"
#include "game/startup/region_map.h"
#include "game/startup/rules_script.h"

namespace {

void NoPopup(const char16_t*) {}

int32_t NoMessageList(const char16_t*) { return -1; }

void NoDistanceCache(uint32_t, uint32_t) {}
int32_t NoAiBuildList(uint16_t, uint32_t, uint32_t) { return -1; }
void NoAiBuildValues(int32_t, const uint16_t*) {}
int32_t NoAiResearchList(uint16_t, uint16_t, uint32_t, uint32_t, uint16_t, uint16_t) { return -1; }
void NoAiResearchCondition(int32_t, uint16_t, uint32_t, uint32_t, uint16_t) {}
void EngineFatalStop(const char16_t* text) { FatalError(text, nullptr); }

// The entries are matched by position, so their order must follow the struct's members.
constexpr ScenarioHooks kStandIns = {
    RecordDataFile,         // RecordDataFile
    LoadRegionLocations,    // LoadRegionLocations
    NoPopup,                // ShowMessagePopup
    NoMessageList,          // AddMessage
    NoDistanceCache,        // ClearAreaDistances
    NoAiBuildList,          // AddAiBuildEntry
    NoAiBuildValues,        // SetAiBuildValues
    NoAiResearchList,       // AddAiResearchEntry
    NoAiResearchCondition,  // AddAiResearchCondition
    ParseScriptLine,        // RulesScriptLine
    EngineFatalStop,        // FatalStop
};

}  // namespace

ScenarioHooks gScenarioHooks = kStandIns;

// Copies the whole table, so hooks installed by other parts are lost and must be installed again.
void ResetScenarioHooks() { gScenarioHooks = kStandIns; }
