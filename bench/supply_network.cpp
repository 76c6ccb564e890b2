// The supply network of every player on the generated world map with 6,000
// units: factories, rail lines and land forces in the players' land areas,
// transport fleets at sea. Also the full area recount those figures come from.

#include <benchmark/benchmark.h>

#include "bench/world_map_bench.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "game/area_record.h"
#include "game/area_status.h"
#include "game/hooks.h"
#include "game/records.h"
#include "game/scenario.h"
#include "game/unit_record.h"
#include "game/unit_slots.h"
#include "game/unit_types.h"

namespace {

using world_map_bench::Place;

constexpr uint32_t kUnits = 6000;

// The world map with its units, built once.
bool BuildWorld() {
  static bool built = false;
  static bool ok = false;
  if (built) return ok;
  built = true;
  if (!world_map_bench::LoadGeneratedMap()) return false;
  for (uint32_t n = 1; n < NATION_SLOTS; ++n) gNations[n].factoryMultiplier = 2;
  for (uint32_t t = 1; t <= 21; ++t) {
    for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
      gUnitTypes[t].sets[p][ATTR_CLASS] = t <= 4 ? 1 : (t >= 12 && t <= 16 ? 3 : (t == 11 || t >= 17 ? 0 : 2));
      gUnitTypes[t].sets[p][ATTR_COST] = 3;
    }
  }

  // Installations first: rail lines everywhere on owned land, a factory in
  // every third such area, a transport fleet in every fourth sea area.
  uint32_t made = 0;
  uint32_t land = 0;
  uint32_t sea = 0;
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    const AreaRecord& r = gAreas[a];
    if (r.name[0] == 0) continue;
    if (r.kind == AREA_KIND_SEA) {
      if (sea++ % 4 == 0 && Place(UNIT_TRANSPORT_FLEET, 1 + a % 5, a) != 0) ++made;
    } else if (r.owner >= 1 && r.owner < PLAYER_COUNT) {
      if (Place(UNIT_RAIL_LINE, r.owner, a) != 0) ++made;
      if (land++ % 3 == 0 && Place(UNIT_FACTORY, r.owner, a) != 0) ++made;
    }
  }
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
