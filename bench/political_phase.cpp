// One political phase of the July 1939 game (the game's own scenario, read
// from the build's dat folder as the main menu starts it): every political
// event of the scenario is tested and rolled for, and the effects of those
// that fire are applied. The event list is put back before each phase, so
// that every phase tests the scenario's events from their starting state.

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>

#include "engine/files.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/save/political_event.h"
#include "game/scenario/scenario_hooks.h"
#include "game/scenario/scenario_list.h"
#include "game/startup/preferences.h"
#include "game/state/hooks.h"
#include "game/state/new_game.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/politics/political_phase.h"
#include "rules/turn/message_log.h"
#include "rules/turn/startup.h"

namespace {

namespace fs = std::filesystem;

bool Start1939() {
  std::memset(&gGameState, 0, sizeof gGameState);
  std::memset(gUnits, 0, sizeof gUnits);
  std::memset(gAreas, 0, sizeof gAreas);
  std::memset(gNations, 0, sizeof gNations);
  std::memset(gPlayerStates, 0, sizeof gPlayerStates);
  std::memset(gUnitTypes, 0, sizeof gUnitTypes);
  ClearPoliticalEvents();
  gUnitCount = 0;
  gUnitFreeHead = 0;
  gPopMultiplier = 1;
  const fs::path dat = OSTRAVO_MAP_DAT;
  WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, fs::absolute(dat).parent_path().u16string().c_str());
  ResetScenarioHooks();
  gScenarioHooks.AddMessage = AddMessage;
  std::memset(gScenarioFiles, 0, sizeof gScenarioFiles);
  gScenarioCount = 0;
  LoadScenarioList();
  if (gScenarioCount == 0) return false;
  gAreaCount = AREA_SLOTS;
  SetDefaultPlayerSetup();
  std::memcpy(gPlayers, gPlayerSetup, sizeof gPlayerSetup);
  for (uint32_t p = PLAYER_GER; p <= PLAYER_NEU; ++p) gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] = 1;
  const uint32_t order[] = {1, 2, 3, 4, 5, 6, 0};
  std::memcpy(gPlayerOrder, order, sizeof gPlayerOrder);
  gSelectedScenario = 0;
  if (!NewGame()) return false;
  uint32_t highest = 0;
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    if (gAreas[a].name[0] != 0) highest = a;
  }
  gAreaCount = highest + 1;
  return !gPoliticalEvents.empty();
}

void BM_PoliticalPhase1939(benchmark::State& state) {
  ResetGameHooks();
  ResetTurnHooks();
  ResetInterfaceHooks();
  ResetPoliticalEventHooks();
  InstallRulesHooks();
  if (!Start1939()) {
    state.SkipWithError("the 1939 scenario was not found in the build's dat folder");
    return;
  }
  // October 1939: the Winter War is in its window, the rest are tested and fail.
  gTurn = 2;
  gMonth = 10;
  const PoliticalEventList start = gPoliticalEvents;
  const NeutralStatusTable leanings = gNeutralStatus;
  for (auto _ : state) {
    gPoliticalEvents = start;
    gNeutralStatus = leanings;
    PoliticalPhase();
    ClearMessages();
    benchmark::DoNotOptimize(gPoliticalEvents.data());
  }
  state.counters["events"] = static_cast<double>(start.size());
  ClearPoliticalEvents();
  ClearMessages();
}
BENCHMARK(BM_PoliticalPhase1939)->Unit(benchmark::kMicrosecond);

}  // namespace
