// Victory points of every player on the generated world map with 6,000 units
// (factories, rail lines and land forces in the players' land areas,
// transport fleets at sea) and a victory area with a threat rule in every
// tenth land area. This is the work of every history snapshot. The economy's
// point counts and the area distances are the victory hook table's defaults.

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
#include "rules/war_end/victory.h"
#include "rules/war_end/victory_hooks.h"

namespace {

using world_map_bench::Place;

constexpr uint32_t kUnits = 6000;

bool BuildWorld() {
  static bool built = false;
  static bool ok = false;
  if (built) return ok;
  built = true;
  if (!world_map_bench::LoadGeneratedMap()) return false;
  ResetVictoryHooks();
  for (uint32_t n = 1; n < NATION_SLOTS; ++n) gNations[n].factoryMultiplier = 2;
  world_map_bench::SetUnitClasses(3);
  for (uint32_t t = 1; t <= 21; ++t) {
    for (uint32_t p = 0; p < PLAYER_COUNT; ++p) gUnitTypes[t].sets[p][ATTR_SPEED] = 4;
  }
  const uint16_t sides[PLAYER_COUNT] = {0, 1, 1, 2, 2, 2, 6};
  for (uint32_t p = 0; p < PLAYER_COUNT; ++p) gAllyList[p] = sides[p];

  uint32_t made = 0;
  uint32_t land = 0;
  uint32_t sea = 0;
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    const AreaRecord& r = gAreas[a];
    if (r.name[0] == 0) continue;
    if (r.kind == AREA_KIND_SEA) {
      if (sea++ % 4 == 0 && Place(UNIT_TRANSPORT_FLEET, 1 + a % 5, a) != 0) ++made;
      continue;
    }
    if (land % 10 == 0) {
      gVictoryAreaTable[a][0] = 2;  // value
      gVictoryAreaTable[a][1] = 3;  // land units threaten it
      gVictoryAreaTable[a][3] = 5;  // up to 5 points
      gVictoryAreaTable[a][4] = static_cast<uint16_t>(a);
    }
    if (r.owner >= 1 && r.owner < PLAYER_COUNT) {
      if (Place(UNIT_RAIL_LINE, r.owner, a) != 0) ++made;
      if (land % 3 == 0 && Place(UNIT_FACTORY, r.owner, a) != 0) ++made;
    }
    ++land;
  }
  if (!world_map_bench::FillWithLandForces(made, kUnits)) return false;
  RecomputeAreaStatus(0);
  ok = true;
  return ok;
}

void BM_ComputeVictoryPointsAllPlayers(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("the generated world map is missing");
    return;
  }
  for (auto _ : state) {
    ComputeVictoryPoints();
    benchmark::DoNotOptimize(gSideVictoryPoints[1]);
  }
  state.counters["units"] = static_cast<double>(gUnitCount - 2);
}
BENCHMARK(BM_ComputeVictoryPointsAllPlayers)->Unit(benchmark::kMicrosecond);

}  // namespace
