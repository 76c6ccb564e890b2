#pragma once
// The set-up the Western Allied plan's benchmarks share: a new 1939 game in
// the Western Allies' movement phase with the program's hooks, the shared
// side-plan services and the Western Allied ones, the estimates counted;
// the measuring loop of one step (estimates, distance searches and units
// moved as counters); and the anchor, one attack potential on area 66.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "ai/shared/plans/side_plan_services.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/threat_measures.h"
#include "ai/westernallies/wa_services.h"
#include "bench/ai_1939_bench.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/startup/preferences.h"
#include "game/state/area_status.h"
#include "rules/movement/area_distance.h"

namespace wa_bench {

// A fresh game for one measured run; false (the run skipped) without the
// scenario.
inline bool Start(benchmark::State& state) {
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

inline int32_t UnitsMoved(const std::vector<uint32_t>& before) {
  int32_t n = 0;
  for (uint32_t id = 1; id < UnitLimit(); ++id) n += gUnits[id].area != before[id] ? 1 : 0;
  return n;
}

// Times `call` on a fresh game that `setup` has prepared, untimed.
template <typename Setup, typename Call>
void Measure(benchmark::State& state, Setup setup, Call call) {
  if (!Start(state)) return;
  int32_t moved = 0;
  uint64_t searches = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Start(state);
    setup();
    const std::vector<uint32_t> before = ai_bench::UnitAreas();
    ai_bench::gEstimates = 0;
    const uint64_t searchesBefore = DistanceSearchCount();
    state.ResumeTiming();
    call();
    state.PauseTiming();
    searches = DistanceSearchCount() - searchesBefore;
    moved = UnitsMoved(before);
    state.ResumeTiming();
  }
  state.counters["estimates"] = static_cast<double>(ai_bench::gEstimates);
  state.counters["distance_searches"] = static_cast<double>(searches);
  state.counters["units_moved"] = moved;
}

// The same with the calendar's year set first.
template <typename Call>
void MeasureInYear(benchmark::State& state, uint32_t year, Call call) {
  Measure(state, [year] { gYear = year; }, call);
}

// The anchor: one attack potential of the Western Allies on 66.
inline void OneAttackPotential(benchmark::State& state) {
  if (!Start(state)) return;
  int32_t potential = 0;
  for (auto _ : state) benchmark::DoNotOptimize(potential = AiAttackPotential(66, PLAYER_UN, 1));
  state.counters["potential"] = potential;
}

}  // namespace wa_bench
