// The turn replay log on the generated world map with 6,000 land units: a
// turn start's snapshot of the whole map, and playback of five sections of
// 600 moves each (one per side): a silent walk over the whole log, and one
// step back across a section start, which re-applies the previous section
// from its snapshot. A playback batch is meant to work for at most 50 ms.
// Last, a drag of the slider back over a long log without section starts.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/world_map_bench.h"

#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/state/hooks.h"
#include "rules/turn/startup.h"
#include "ui/replay/replay_log.h"

namespace {

constexpr uint32_t kUnits = 6000;
constexpr int32_t kSections = 5;
constexpr int32_t kMovesPerSection = 600;

std::vector<uint32_t> gLandAreas;

bool BuildWorld() {
  static bool built = false;
  static bool ok = false;
  if (built) return ok;
  built = true;
  if (!world_map_bench::LoadGeneratedMap()) return false;
  world_map_bench::SetUnitClasses(3);
  if (!world_map_bench::FillWithLandForces(0, kUnits)) return false;
  for (uint32_t a = 1; a < gAreaCount; ++a) {
    if (gAreas[a].kind != AREA_KIND_SEA) gLandAreas.push_back(a);
  }
  ok = gLandAreas.size() > 2;
  return ok;
}

// Five sections, each a turn start and moves of the side's own units.
bool RecordLog() {
  ClearReplayLog();
  gNoReplay = 0;
  for (int32_t s = 0; s < kSections; ++s) {
    const uint32_t player = static_cast<uint32_t>(s + 1);
    gCurrentPlayer = player;
    DropReplayLogEventsOfPlayer(player);
    TakeReplayLogSnapshot(player);
    int32_t made = 0;
    for (uint32_t u = 1; u < UnitLimit() && made < kMovesPerSection; ++u) {
      if (gUnits[u].owner != player || gUnits[u].area == 0) continue;
      const uint32_t to = gLandAreas[static_cast<size_t>(made) % gLandAreas.size()];
      if (RecordReplayLogMove(u, gUnits[u].area, to) >= 0) ++made;
    }
    StopReplayLogRecording();
  }
  return gReplayLog.head.count > kSections;
}

void BM_TurnStartSnapshot(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("no generated map");
    return;
  }
  gCurrentPlayer = 1;
  for (auto _ : state) {
    ClearReplayLog();
    TakeReplayLogSnapshot(1);
    benchmark::DoNotOptimize(gReplayLog.head.counts[1][0]);
  }
}
BENCHMARK(BM_TurnStartSnapshot)->Unit(benchmark::kMillisecond);

void BM_SilentWalkOverTheLog(benchmark::State& state) {
  if (!BuildWorld() || !RecordLog()) {
    state.SkipWithError("no generated map");
    return;
  }
  for (auto _ : state) {
    gReplayLog.head.frame = -1;
    StepReplayLog(gReplayLog.head.count, false, false);
    benchmark::DoNotOptimize(gReplayLog.head.frame);
  }
  state.counters["events"] = gReplayLog.head.count;
}
BENCHMARK(BM_SilentWalkOverTheLog)->Unit(benchmark::kMillisecond);

void BM_StepBackAcrossASectionStart(benchmark::State& state) {
  if (!BuildWorld() || !RecordLog()) {
    state.SkipWithError("no generated map");
    return;
  }
  const int32_t last = FindReplayLogEvent(kSections, 0, 1, REPLAY_TURN_START);
  for (auto _ : state) {
    state.PauseTiming();
    gReplayLog.head.frame = -1;
    StepReplayLog(last + 1, false, false);  // one past the last section's start
    StepReplayLog(-1, false, false);        // back onto the start
    state.ResumeTiming();
    StepReplayLog(-1, false, false);  // into the previous section: re-applied
    benchmark::DoNotOptimize(gReplayLog.head.frame);
  }
}
BENCHMARK(BM_StepBackAcrossASectionStart)->Unit(benchmark::kMillisecond);

// The slider dragged from the end of a 100,000-event log to its start in
// one go, the log a turn start and then moves of five sides taking turns
// without section starts of their own (as a saved log may hold them);
// beside it the same log walked forward from its start, its anchor. The
// drag is meant to cost about what the walk costs.
bool RecordInterleavedLog() {
  ClearReplayLog();
  gNoReplay = 0;
  gCurrentPlayer = 1;
  TakeReplayLogSnapshot(1);
  std::vector<uint32_t> movers;
  for (uint32_t u = 1; u < UnitLimit() && movers.size() < 500; ++u) {
    if (gUnits[u].area != 0 && gUnits[u].owner >= 1 && gUnits[u].owner <= kSections) movers.push_back(u);
  }
  if (movers.empty()) return false;
  for (int32_t k = 0; gReplayLog.head.count < 100000; ++k) {
    const uint32_t u = movers[static_cast<size_t>(k) % movers.size()];
    gCurrentPlayer = gUnits[u].owner;
    const uint32_t to = gLandAreas[static_cast<size_t>(k) % gLandAreas.size()];
    if (to != gUnits[u].area && RecordReplayLogMove(u, gUnits[u].area, to) < 0) return false;
  }
  StopReplayLogRecording();
  return true;
}

void BM_WalkForwardOverAnInterleavedLog(benchmark::State& state) {
  if (!BuildWorld() || !RecordInterleavedLog()) {
    state.SkipWithError("no generated map");
    return;
  }
  for (auto _ : state) {
    gReplayLog.head.frame = -1;
    StepReplayLog(gReplayLog.head.count, false, false);
    benchmark::DoNotOptimize(gReplayLog.head.frame);
  }
  state.counters["events"] = gReplayLog.head.count;
}
BENCHMARK(BM_WalkForwardOverAnInterleavedLog)->Unit(benchmark::kMillisecond);

void BM_DragBackOverAnInterleavedLog(benchmark::State& state) {
  if (!BuildWorld() || !RecordInterleavedLog()) {
    state.SkipWithError("no generated map");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    gReplayLog.head.frame = -1;
    StepReplayLog(gReplayLog.head.count, false, false);
    state.ResumeTiming();
    StepReplayLog(-gReplayLog.head.count, false, false);
    benchmark::DoNotOptimize(gReplayLog.head.frame);
  }
  state.counters["events"] = gReplayLog.head.count;
}
BENCHMARK(BM_DragBackOverAnInterleavedLog)->Unit(benchmark::kMillisecond);

}  // namespace
