#include "game/scenario_hooks.h"

#include "engine/fatal.h"
#include "game/pbem.h"

namespace {

int32_t NoRegionLocations(const char16_t*) { return 0; }
void NoPopup(const char16_t*) {}

int32_t KeepMessage(const char16_t* text) {
  std::vector<std::u16string>& list = StandInMessageList();
  // A full list refuses the text with -1; otherwise the result is the index of the new line, 0 for
  // the first.
  if (list.size() >= STAND_IN_MESSAGE_LINES) return -1;
  list.emplace_back(text != nullptr ? text : u"");
  return static_cast<int32_t>(list.size() - 1);
}

void NoDistanceCache(uint32_t, uint32_t) {}
int32_t NoAiBuildList(uint16_t, uint32_t, uint32_t) { return -1; }
void NoAiBuildValues(int32_t, const uint16_t*) {}
int32_t NoAiResearchList(uint16_t, uint16_t, uint32_t, uint32_t, uint16_t, uint16_t) { return -1; }
void NoAiResearchCondition(int32_t, uint16_t, uint32_t, uint32_t, uint16_t) {}
void IgnoreRulesStatement(ScriptFile*) {}
void EngineFatalStop(const char16_t* text) { FatalError(text, nullptr); }

// Entries are matched by position, so their order must follow the members of ScenarioHooks.
constexpr ScenarioHooks kStandIns = {
    RecordDataFile,         // RecordDataFile
    NoRegionLocations,      // LoadRegionLocations
    NoPopup,                // ShowMessagePopup
    KeepMessage,            // AddMessage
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

std::vector<std::u16string>& StandInMessageList() {
  static std::vector<std::u16string> list;
  return list;
}
