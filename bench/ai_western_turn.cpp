// One Western Allied movement phase of the July 1939 game, turn 1 (the
// game's own scenario, read from the build's dat folder, with the program's
// own hooks, the side plans and the Western Allied plan installed), beside
// its anchor in the same run:
// - the phase as the phase machine calls it (AiTakeTurn for the Western
//   Allies: the war script, its head, every step and its closing sequence);
// - the anchor: one AiAttackPotential of the Western Allies on area 66.
// The phase reports the combat estimates, the distance searches and the
// units it moved. A whole Western Allied side-turn should stay well within
// 10 s.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "ai/shared/frame/turn_entry.h"
#include "ai/shared/plans/side_plan_services.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/threat_measures.h"
#include "ai/westernallies/wa_services.h"
#include "bench/ai_1939_bench.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/startup/preferences.h"
#include "game/state/area_status.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/startup.h"

namespace {

using ai_bench::gEstimates;

bool Start(benchmark::State& state) {
  ai_bench::InstallProgramHooks(true);
  InstallSidePlanServices();
  InstallWesternAlliedServices();
  if (!ai_bench::StartComputer1939(PLAYER_UN)) {
    state.SkipWithError("the 1939 scenario was not found in the build's dat folder");
    return false;
  }
  std::memset(gPrefs.words, 0, sizeof gPrefs.words);
  gRunning = 1;
  gAiWorkState = AiWorkState{};
  RecomputeAreaStatus(0);
  ai_bench::CountEstimates();
  return true;
}

template <typename Call>
void Measure(benchmark::State& state, uint32_t year, Call call) {
  if (!Start(state)) return;
  int32_t moved = 0;
  uint64_t searches = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Start(state);
    gYear = year;
    std::vector<uint32_t> before(UNIT_SLOTS);
    for (uint32_t id = 1; id < UNIT_SLOTS; ++id) before[id] = gUnits[id].area;
    gEstimates = 0;
    const uint64_t searchesBefore = DistanceSearchCount();
    state.ResumeTiming();
    call();
    state.PauseTiming();
    searches = DistanceSearchCount() - searchesBefore;
    moved = 0;
    for (uint32_t id = 1; id < UnitLimit(); ++id) moved += gUnits[id].area != before[id] ? 1 : 0;
    state.ResumeTiming();
  }
  state.counters["estimates"] = static_cast<double>(gEstimates);
  state.counters["distance_searches"] = static_cast<double>(searches);
  state.counters["units_moved"] = moved;
}

void WesternAlliedPhase1939(benchmark::State& state) {
  Measure(state, 1939, [] {
    gAiAutoSave = 0;
    std::memset(gAiTurnState, 0, sizeof gAiTurnState);
    AiTakeTurn(PLAYER_UN, gAiTurnState);
  });
}
BENCHMARK(WesternAlliedPhase1939)->Name("BM_WaMovementPhase1939Turn1")->Iterations(5)->Unit(benchmark::kMillisecond);

// The anchor: one attack potential of the Western Allies on 66.
void OneAttackPotential(benchmark::State& state) {
  if (!Start(state)) return;
  int32_t potential = 0;
  for (auto _ : state) benchmark::DoNotOptimize(potential = AiAttackPotential(66, PLAYER_UN, 1));
  state.counters["potential"] = potential;
}
BENCHMARK(OneAttackPotential)->Name("BM_AnchorOneAttackPotential66")->Unit(benchmark::kMillisecond);

}  // namespace
