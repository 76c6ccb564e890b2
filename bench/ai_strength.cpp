// The computer opponent's strength evaluations over every area of the
// generated world map, as the side scripts' loops over areas call them: the
// land and air power of an area with its own neighbours (the costliest
// member: levels, neighbours, the winter test) and the plain land count.
// Anchor: the bare sum of the same count-table entries (the area's and its
// own land neighbours', no levels), read in the same loop.

#include <benchmark/benchmark.h>

#include "bench/world_map_bench.h"

#include "ai/shared/strength/strength.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "rules/economy/research.h"

namespace {

bool BuildWorld() {
  static bool built = false;
  static bool ok = false;
  if (built) return ok;
  built = true;
  if (!world_map_bench::LoadGeneratedMap()) return false;
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    AreaRecord& r = gAreas[a];
    if (r.name[0] == 0 || r.kind == AREA_KIND_SEA) continue;
    r.owner = 1 + a % 3;
    for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_FLAK; ++t) r.unitCount[t][r.owner] = static_cast<int16_t>(a % 7 + t);
  }
  for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_FLAK; ++t) SetUnitLevel(PLAYER_GER, t, ATTR_LAND_ATTACK, 2);
  ok = true;
  return ok;
}

void BM_LandAirPowerAroundEveryArea(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("no generated map");
    return;
  }
  for (auto _ : state) {
    int64_t sum = 0;
    for (uint32_t a = 1; a < AREA_SLOTS; ++a) sum += AiLandAirPowerAround(a, PLAYER_GER);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * (AREA_SLOTS - 1));
}
BENCHMARK(BM_LandAirPowerAroundEveryArea);

void BM_CountLandAroundEveryArea(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("no generated map");
    return;
  }
  for (auto _ : state) {
    int64_t sum = 0;
    for (uint32_t a = 1; a < AREA_SLOTS; ++a) sum += AiCountLandAround(a, PLAYER_GER);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * (AREA_SLOTS - 1));
}
BENCHMARK(BM_CountLandAroundEveryArea);

// Anchor: the same entries summed by hand.
void BM_AnchorBareCountSumsEveryArea(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("no generated map");
    return;
  }
  for (auto _ : state) {
    int64_t sum = 0;
    for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
      const AreaRecord& r = gAreas[a];
      for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_FLAK; ++t) sum += r.unitCount[t][PLAYER_GER];
      for (uint32_t k = 0; k < AREA_NEIGHBOURS && r.neighbours[k] != 0; ++k) {
        const int16_t n = r.neighbours[k];
        if (n <= 0 || n >= static_cast<int16_t>(AREA_SLOTS)) continue;
        const AreaRecord& b = gAreas[n];
        if (b.owner != PLAYER_GER || b.kind == AREA_KIND_SEA) continue;
        for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_FLAK; ++t) sum += b.unitCount[t][PLAYER_GER];
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * (AREA_SLOTS - 1));
}
BENCHMARK(BM_AnchorBareCountSumsEveryArea);

}  // namespace
