// One empty game turn of the phase machine on the generated world map: every
// side (Germany, Japan, the Soviet Union, the Western Allies, China) plays
// its turn through all phases with the computer at the controls, Neutral
// closes the round; no unit moves. The rules that are not in the tree yet run
// as their stand-ins. Each unit record on the map gets its fresh dice at the
// turn change.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "game/records/area_record.h"
#include "game/state/hooks.h"
#include "game/startup/preferences.h"
#include "game/records/records.h"
#include "game/scenario/scenario.h"
#include "game/scenario/scenario_hooks.h"
#include "game/records/unit_record.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/message_log.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/replay_recorder.h"
#include "rules/turn/startup.h"
#include "rules/hooks/turn_hooks.h"
#include "bench/world_map_bench.h"

namespace {

bool LoadWorld() {
  const std::string text = world_map_bench::ReadFile(std::string(OSTRAVO_MAP_DAT) + "/ostravomap.txt");
  if (text.empty()) return false;
  std::memset(&gGameState, 0, sizeof gGameState);
  std::memset(gAreas, 0, sizeof gAreas);
  std::memset(gUnits, 0, sizeof gUnits);
  gAreaCount = AREA_SLOTS;
  gPopMultiplier = 1;
  ResetScenarioHooks();
  ParseScenarioData(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()), nullptr);
  uint32_t highest = 0;
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    if (gAreas[a].name[0] != 0) highest = a;
  }
  gAreaCount = highest + 1;
  // Six units standing in every area, none of which moves.
  gUnitCount = 1;
  for (uint32_t a = 1; a < gAreaCount && gUnitCount < UNIT_SLOTS; ++a) {
    for (int k = 0; k < 6 && gUnitCount < UNIT_SLOTS; ++k) {
      UnitRecord& u = gUnits[gUnitCount++];
      u.type = gAreas[a].kind == AREA_KIND_SEA ? UNIT_LIGHT_FLEET : UNIT_INFANTRY;
      u.owner = gAreas[a].owner;
      u.area = a;
    }
  }
  const uint32_t order[] = {1, 2, 3, 4, 5, 6, 0};
  std::memcpy(gPlayerOrder, order, sizeof gPlayerOrder);
  for (uint32_t p = 1; p <= 5; ++p) {
    gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] = 1;
    gPlayers[p].words[OPTION_COMPUTER_PRODUCTION] = 1;
  }
  gYear = 1939;
  gMonth = 9;
  return true;
}

void BM_EmptyGameTurn(benchmark::State& state) {
  ResetTurnHooks();
  ResetInterfaceHooks();
  ResetAiHooks();
  ResetGameHooks();
  InstallRulesHooks();
  if (!LoadWorld()) {
    state.SkipWithError("dat/ostravomap.txt not found (build the world map first)");
    return;
  }
  gRunning = 1;
  std::memset(gPrefs.words, 0, 800);
  uint64_t steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    InitReplayRecorder();
    gMessageLog.count = 0;
    gTurn = 1;
    gCurrentPlayer = 1;
    gPhase = PHASE_TURN_START;
    state.ResumeTiming();
    while (gTurn == 1) {
      UpdateGamePhase();
      ++steps;
    }
    benchmark::DoNotOptimize(gUnits[1].dice.values[0]);
  }
  state.counters["areas"] = static_cast<double>(gAreaCount - 1);
  state.counters["units"] = static_cast<double>(gUnitCount - 1);
  state.counters["steps_per_turn"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
  FreeReplayRecorder();
  ClearMessages();
}
BENCHMARK(BM_EmptyGameTurn)->Unit(benchmark::kMicrosecond);

}  // namespace
