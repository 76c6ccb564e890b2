// The supply network of every player on the generated world map with 6,000
// units: factories, rail lines and land forces in the players' land areas,
// transport fleets at sea. Also the full area recount those figures come from.

#include <benchmark/benchmark.h>

#include "bench/world_map_bench.h"

#include "game/records/area_record.h"
#include "game/state/area_status.h"
#include "game/state/hooks.h"
#include "game/records/records.h"
#include "game/scenario/scenario.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"

namespace {

constexpr uint32_t kUnits = 6000;

// The world map with its units, built once.
bool BuildWorld() {
  static bool built = false;
  static bool ok = false;
  if (built) return ok;
  built = true;
  if (!world_map_bench::LoadGeneratedMap()) return false;
  for (uint32_t n = 1; n < NATION_SLOTS; ++n) gNations[n].factoryMultiplier = 2;
  world_map_bench::SetUnitClasses(3);

  // Installations first: rail lines everywhere on owned land, a factory in
  // every third such area, a transport fleet in every fourth sea area.
  const uint32_t made = world_map_bench::PlaceInstallations(false);
  // Land forces fill the rest, spread over the owned land areas.
  if (!world_map_bench::FillWithLandForces(made, kUnits)) return false;
  RecomputeAreaStatus(0);
  ok = true;
  return ok;
}

void BM_UpdateSupplyNetworkAllPlayers(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("the generated world map is missing");
    return;
  }
  for (auto _ : state) {
    for (uint32_t p = 1; p < PLAYER_COUNT; ++p) UpdateSupplyNetwork(p);
    benchmark::DoNotOptimize(gAreas[66].resourceGrid[1][0]);
  }
  // Items are player networks: the inverse of the rate is the time of one.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * (PLAYER_COUNT - 1));
  state.counters["units"] = static_cast<double>(gUnitCount - 2);
}
BENCHMARK(BM_UpdateSupplyNetworkAllPlayers)->Unit(benchmark::kMicrosecond);

void BM_RecomputeAllAreas(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("the generated world map is missing");
    return;
  }
  for (auto _ : state) {
    RecomputeAreaStatus(0);
    benchmark::DoNotOptimize(gAreas[66].factoryOutput);
  }
  state.counters["units"] = static_cast<double>(gUnitCount - 2);
}
BENCHMARK(BM_RecomputeAllAreas)->Unit(benchmark::kMicrosecond);

void BM_RecomputeOneArea(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("the generated world map is missing");
    return;
  }
  for (auto _ : state) {
    RecomputeAreaStatus(66);
    benchmark::DoNotOptimize(gAreas[66].factoryOutput);
  }
}
BENCHMARK(BM_RecomputeOneArea)->Unit(benchmark::kMicrosecond);

}  // namespace
