// The path search and area distances on the generated world map: rail lines
// in every owned land area, transport fleets at sea, German units in
// Eastern Germany (Berlin), and 0, 200 or 2000 Soviet units in the areas
// beside the routes to Moscow and to Spain (Madrid).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "bench/world_map_bench.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/interception.h"
#include "rules/movement/movement_hooks.h"
#include "rules/movement/path_search.h"
#include "rules/movement/step_cost.h"

namespace {

constexpr uint32_t kBerlin = 67;   // Eastern Germany
constexpr uint32_t kMoscow = 114;
constexpr uint32_t kMadrid = 58;   // Spain

struct World {
  bool ok = false;
  uint32_t infantry = 0;
  uint32_t fighter = 0;
  uint32_t enemies = 0;
};

World gWorld;
std::vector<uint32_t> gEnemyUnits;

// The areas next to the cheapest land routes from Berlin.
std::vector<uint32_t> AreasBesideRoutes() {
  std::vector<uint32_t> out;
  UnitPath path;
  for (uint32_t to : {kMoscow, kMadrid}) {
    if (FindPath(0, MOVE_MODE_ANY, kBerlin, to, &path, 0) <= 0) continue;
    for (int32_t s = 0; s < path.steps.count; ++s) {
      const AreaRecord& a = gAreas[path.steps.to[s]];
      for (uint32_t k = 0; k < AREA_NEIGHBOURS && a.neighbours[k] != 0; ++k) {
        const auto n = static_cast<uint32_t>(a.neighbours[k]);
        if (IsLandArea(n)) out.push_back(n);
      }
    }
  }
  return out;
}

bool BuildWorld() {
  static bool built = false;
  if (built) return gWorld.ok;
  built = true;
  if (!world_map_bench::LoadGeneratedMap()) return false;
  world_map_bench::SetUnitClasses(3);
  for (uint32_t t = 1; t <= 21; ++t) {
    for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
      gUnitTypes[t].sets[p][ATTR_SPEED] = 60;  // every destination within reach
      gUnitTypes[t].sets[p][ATTR_TRANSPORT_CAPACITY] = t == UNIT_RAIL_LINE || t == UNIT_TRANSPORT_FLEET ? 20 : 1;
    }
  }
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) gAreas[a].visibleTo[PLAYER_GER] = 1;
  world_map_bench::PlaceInstallations(false);
  gWorld.infantry = world_map_bench::Place(UNIT_INFANTRY, PLAYER_GER, kBerlin);
  gWorld.fighter = world_map_bench::Place(UNIT_FIGHTER, PLAYER_GER, kBerlin);
  for (uint32_t id : {gWorld.infantry, gWorld.fighter}) gUnits[id].homeArea = kBerlin;
  RecomputeAreaStatus(0);
  gCurrentPlayer = PLAYER_GER;
  gWorld.ok = gWorld.infantry != 0 && gWorld.fighter != 0 && gAreas[kMoscow].name[0] != 0;
  return gWorld.ok;
}

// Soviet infantry beside the routes until `count` stand there.
void SetEnemies(uint32_t count) {
  while (gEnemyUnits.size() > count) {
    DeleteUnit(gEnemyUnits.back(), false, false);
    gEnemyUnits.pop_back();
  }
  const std::vector<uint32_t> beside = AreasBesideRoutes();
  for (size_t i = 0; gEnemyUnits.size() < count && !beside.empty(); ++i) {
    const uint32_t id = world_map_bench::Place(UNIT_INFANTRY, PLAYER_SOV, beside[i % beside.size()]);
    if (id == 0) break;
    gEnemyUnits.push_back(id);
  }
  RecomputeAreaStatus(0);
}

void BM_FindPath(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("the generated world map is missing");
    return;
  }
  const auto mode = static_cast<uint32_t>(state.range(0));
  const auto flags = static_cast<uint32_t>(state.range(1));
  const uint32_t to = state.range(2) == 0 ? kMoscow : kMadrid;
  SetEnemies(static_cast<uint32_t>(state.range(3)));
  // Air moves with the fighter, land and strategic ones with the infantry;
  // naval searches are unit-less (no fleet stands in Berlin).
  const uint32_t unit = mode == MOVE_MODE_AIR ? gWorld.fighter : (mode == MOVE_MODE_NAVAL ? 0 : gWorld.infantry);
  static UnitPath path;
  int32_t steps = 0;
  for (auto _ : state) {
    InvalidateUnitPath(unit);  // every search from scratch
    steps = FindPath(unit, mode, kBerlin, to, &path, flags);
    benchmark::DoNotOptimize(steps);
  }
  state.counters["steps"] = steps;
  state.counters["queue_peak"] = static_cast<double>(LastPathQueuePeak());
}
BENCHMARK(BM_FindPath)
    ->ArgNames({"mode", "flags", "madrid", "enemies"})
    ->ArgsProduct({{1, 2, 3, 5}, {0, 0x800}, {0, 1}, {0, 200, 2000}})
    ->Unit(benchmark::kMicrosecond);

// The interception-aware search with 2000 enemy units beside the routes,
// every link's interceptors scanned afresh (memo 0) or each area's taken
// once per search (memo 1). With intercept 1 the combat rules' test answers
// yes for every Soviet unit, so the routes bend round them; with 0 it is the
// stand-in's no.
void BM_FindPathInterceptMemo(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("the generated world map is missing");
    return;
  }
  const auto mode = static_cast<uint32_t>(state.range(0));
  const bool memo = state.range(1) != 0;
  const bool canIntercept = state.range(2) != 0;
  SetEnemies(2000);
  SetInterceptorMemoEnabled(memo);
  if (canIntercept) {
    gMovementHooks.CanIntercept = [](uint32_t e, int32_t, uint32_t, uint32_t, uint32_t) {
      return gUnits[e].owner == PLAYER_SOV;
    };
  }
  const uint32_t unit = mode == MOVE_MODE_AIR ? gWorld.fighter : (mode == MOVE_MODE_NAVAL ? 0 : gWorld.infantry);
  static UnitPath path;
  int32_t steps = 0;
  for (auto _ : state) {
    InvalidateUnitPath(unit);
    steps = FindPath(unit, mode, kBerlin, kMoscow, &path, MOVE_FLAG_AVOID_INTERCEPT);
    benchmark::DoNotOptimize(steps);
  }
  ResetMovementHooks();
  SetInterceptorMemoEnabled(true);
  state.counters["steps"] = steps;
}
BENCHMARK(BM_FindPathInterceptMemo)
    ->ArgNames({"mode", "memo", "intercept"})
    ->ArgsProduct({{1, 2, 3, 5}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The same search again for the same unit: the kept cost table is reused and
// only the route is rebuilt.
void BM_FindPathReused(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("the generated world map is missing");
    return;
  }
  SetEnemies(0);
  static UnitPath path;
  for (auto _ : state) benchmark::DoNotOptimize(FindPath(gWorld.infantry, MOVE_MODE_LAND, kBerlin, kMoscow, &path, 0));
}
BENCHMARK(BM_FindPathReused)->Unit(benchmark::kMicrosecond);

// A distance searched on first ask (its row and column cleared each time).
void BM_AreaDistanceCold(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("the generated world map is missing");
    return;
  }
  const auto mode = static_cast<uint32_t>(state.range(0));
  int32_t d = 0;
  for (auto _ : state) {
    ClearAreaDistances(mode, kBerlin);
    d = AreaDistance(kBerlin, kMoscow, mode, 0, 0);
    benchmark::DoNotOptimize(d);
  }
  state.counters["distance"] = d;
}
BENCHMARK(BM_AreaDistanceCold)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(5)->Unit(benchmark::kMicrosecond);

// A distance from the cache.
void BM_AreaDistanceWarm(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("the generated world map is missing");
    return;
  }
  const auto mode = static_cast<uint32_t>(state.range(0));
  AreaDistance(kBerlin, kMoscow, mode, 0, 0);
  for (auto _ : state) benchmark::DoNotOptimize(AreaDistance(kBerlin, kMoscow, mode, 0, 0));
}
BENCHMARK(BM_AreaDistanceWarm)->ArgName("mode")->Arg(0)->Arg(3)->Arg(5)->Unit(benchmark::kNanosecond);

// --- Anchors: a plain Dijkstra over the same prices ------------------------
//
// The links the searches may take, priced once through the public step
// prices for one unit (0: unit-less), mode and destination: what a plain
// shortest-path search reads.
struct PricedMap {
  std::vector<uint32_t> first;  // per area, its first link; one more entry at the end
  std::vector<uint16_t> to;
  std::vector<int32_t> price;
};

PricedMap PriceMap(uint32_t unit, uint32_t mode, uint32_t destination, uint32_t flags) {
  PricedMap map;
  const uint32_t limit = AreaLimit();
  for (uint32_t a = 0; a < limit; ++a) {
    map.first.push_back(static_cast<uint32_t>(map.to.size()));
    if (!IsMapArea(a)) continue;
    const AreaRecord& r = gAreas[a];
    for (uint32_t k = 0; k < AREA_NEIGHBOURS && r.neighbours[k] != 0; ++k) {
      const int32_t id = r.neighbours[k];
      if (id <= 0 || !IsMapArea(static_cast<uint32_t>(id)) || !AreasAdjacent(static_cast<uint32_t>(id), a)) continue;
      const auto n = static_cast<uint32_t>(id);
      const auto link = static_cast<int32_t>(k);
      const int32_t toll = EvaluateStep(unit, mode, a, n, link, flags).second;
      const int32_t cost = StepCost(unit, mode, destination != 0 ? destination : n, a, n, link, flags, 0).cost;
      if (toll >= STEP_LIMIT || cost >= STEP_LIMIT) continue;
      map.to.push_back(static_cast<uint16_t>(n));
      map.price.push_back(toll + cost);
    }
  }
  map.first.push_back(static_cast<uint32_t>(map.to.size()));
  return map;
}

// Cheapest prices from `from` within a budget of 1000, with a binary heap;
// with a destination it stops once the destination is settled.
int32_t PlainDijkstra(const PricedMap& map, uint32_t from, uint32_t destination, std::vector<int32_t>& dist) {
  using Entry = std::pair<int32_t, uint32_t>;
  static std::vector<Entry> storage;
  storage.clear();
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap(std::greater<Entry>(), std::move(storage));
  std::fill(dist.begin(), dist.end(), INT32_MAX);
  dist[from] = 0;
  heap.emplace(0, from);
  while (!heap.empty()) {
    const auto [d, a] = heap.top();
    heap.pop();
    if (d > dist[a]) continue;
    if (a == destination) break;
    for (uint32_t l = map.first[a]; l < map.first[a + 1]; ++l) {
      const int32_t w = d + map.price[l];
      if (w > 1000 || w >= dist[map.to[l]]) continue;
      dist[map.to[l]] = w;
      heap.emplace(w, map.to[l]);
    }
  }
  return destination != 0 ? dist[destination] : 0;
}

// The path search beside its anchors, for the same unit, mode and
// destination (no enemies): variant 0 a plain Dijkstra over the priced map
// (the whole table), 1 the same stopping at the destination, 2 FindPath (the
// whole cost table and the route), 3 FindRoute (stops at the destination).
void BM_PathSearchBesideDijkstra(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("the generated world map is missing");
    return;
  }
  const auto mode = static_cast<uint32_t>(state.range(0));
  const uint32_t to = state.range(1) == 0 ? kMoscow : kMadrid;
  const auto variant = state.range(2);
  SetEnemies(0);
  const uint32_t unit = mode == MOVE_MODE_AIR ? gWorld.fighter : (mode == MOVE_MODE_NAVAL ? 0 : gWorld.infantry);
  static UnitPath path;
  if (variant <= 1) {
    const PricedMap map = PriceMap(unit, mode, to, 0);
    std::vector<int32_t> dist(AREA_SLOTS);
    const uint32_t stop = variant == 1 ? to : 0;
    for (auto _ : state) benchmark::DoNotOptimize(PlainDijkstra(map, kBerlin, stop, dist));
    state.counters["links"] = static_cast<double>(map.to.size());
    return;
  }
  int32_t steps = 0;
  for (auto _ : state) {
    InvalidateUnitPath(unit);
    steps = variant == 2 ? FindPath(unit, mode, kBerlin, to, &path, 0) : FindRoute(unit, mode, kBerlin, to, &path, 0);
    benchmark::DoNotOptimize(steps);
  }
  state.counters["steps"] = steps;
}
BENCHMARK(BM_PathSearchBesideDijkstra)
    ->ArgNames({"mode", "madrid", "variant"})
    ->ArgsProduct({{1, 2, 3, 5}, {0, 1}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMicrosecond);

// The same pairs with each search timed right beside its anchor in every
// iteration, so that a load on the machine weighs on both alike: route 0
// times FindPath against the plain Dijkstra over the whole table, route 1
// FindRoute against the plain Dijkstra stopping at the destination. The
// counters give the mean of each in microseconds and their ratio.
void BM_PathSearchRatioToDijkstra(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("the generated world map is missing");
    return;
  }
  const auto mode = static_cast<uint32_t>(state.range(0));
  const uint32_t to = state.range(1) == 0 ? kMoscow : kMadrid;
  const bool route = state.range(2) != 0;
  SetEnemies(0);
  const uint32_t unit = mode == MOVE_MODE_AIR ? gWorld.fighter : (mode == MOVE_MODE_NAVAL ? 0 : gWorld.infantry);
  const PricedMap map = PriceMap(unit, mode, to, 0);
  std::vector<int32_t> dist(AREA_SLOTS);
  static UnitPath path;
  using Clock = std::chrono::steady_clock;
  Clock::duration anchor{};
  Clock::duration search{};
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    benchmark::DoNotOptimize(PlainDijkstra(map, kBerlin, route ? to : 0, dist));
    const Clock::time_point t1 = Clock::now();
    InvalidateUnitPath(unit);
    benchmark::DoNotOptimize(route ? FindRoute(unit, mode, kBerlin, to, &path, 0) : FindPath(unit, mode, kBerlin, to, &path, 0));
    const Clock::time_point t2 = Clock::now();
    anchor += t1 - t0;
    search += t2 - t1;
  }
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  const double anchorUs = std::chrono::duration<double, std::micro>(anchor).count() / n;
  const double searchUs = std::chrono::duration<double, std::micro>(search).count() / n;
  state.counters["dijkstra_us"] = anchorUs;
  state.counters["search_us"] = searchUs;
  state.counters["ratio"] = anchorUs > 0 ? searchUs / anchorUs : 0;
}
BENCHMARK(BM_PathSearchRatioToDijkstra)
    ->ArgNames({"mode", "madrid", "route"})
    ->ArgsProduct({{1, 2, 3, 5}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// Distances of a turn's worth of asks: from each of the first 40 land areas
// to every land area, in modes 0, 3 and 5, on an empty cache. Variant 0 is
// the anchor, one plain Dijkstra stopping at each pair's destination over
// the priced maps (what a cache of only the asked pairs costs at best); 1 is
// AreaDistance. The counter gives the distance searches AreaDistance ran.
void BM_AreaDistanceTurnOfAsks(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("the generated world map is missing");
    return;
  }
  SetEnemies(0);
  std::vector<uint32_t> land;
  for (uint32_t a = 1; a < AreaLimit(); ++a) {
    if (IsLandArea(a) && gAreas[a].name[0] != 0) land.push_back(a);
  }
  const std::vector<uint32_t> starts(land.begin(), land.begin() + std::min<size_t>(40, land.size()));
  const uint32_t modes[] = {MOVE_MODE_ANY, MOVE_MODE_LAND, MOVE_MODE_STRATEGIC};
  uint64_t searches = 0;
  size_t asks = 0;
  if (state.range(0) == 0) {
    std::vector<PricedMap> maps;
    for (uint32_t mode : modes) maps.push_back(PriceMap(0, mode, kBerlin, MOVE_FLAG_DISTANCE));
    std::vector<int32_t> dist(AREA_SLOTS);
    for (auto _ : state) {
      for (const PricedMap& map : maps) {
        for (uint32_t a : starts) {
          for (uint32_t b : land) {
            if (a != b) benchmark::DoNotOptimize(PlainDijkstra(map, a, b, dist));
          }
        }
      }
    }
  } else {
    for (auto _ : state) {
      ClearAllAreaDistances();
      const uint64_t before = DistanceSearchCount();
      asks = 0;
      for (uint32_t mode : modes) {
        for (uint32_t a : starts) {
          for (uint32_t b : land) {
            benchmark::DoNotOptimize(AreaDistance(a, b, mode, 0, 0));
            ++asks;
          }
        }
      }
      searches = DistanceSearchCount() - before;
    }
    state.counters["searches"] = static_cast<double>(searches);
    state.counters["asks"] = static_cast<double>(asks);
  }
}
BENCHMARK(BM_AreaDistanceTurnOfAsks)->ArgName("variant")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One cold distance search beside a plain Dijkstra stopping at the same
// destination over the priced map (variant 0) and running to the end of
// the budget (1), for Berlin -> Moscow.
void BM_AreaDistanceColdBesideDijkstra(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("the generated world map is missing");
    return;
  }
  SetEnemies(0);
  const auto mode = static_cast<uint32_t>(state.range(0));
  const auto variant = state.range(1);
  if (variant <= 1) {
    const PricedMap map = PriceMap(0, mode, kMoscow, MOVE_FLAG_DISTANCE);
    std::vector<int32_t> dist(AREA_SLOTS);
    const uint32_t stop = variant == 0 ? kMoscow : 0;
    for (auto _ : state) benchmark::DoNotOptimize(PlainDijkstra(map, kBerlin, stop, dist));
    return;
  }
  for (auto _ : state) {
    ClearAreaDistances(mode, kBerlin);
    benchmark::DoNotOptimize(AreaDistance(kBerlin, kMoscow, mode, 0, 0));
  }
}
BENCHMARK(BM_AreaDistanceColdBesideDijkstra)
    ->ArgNames({"mode", "variant"})
    ->ArgsProduct({{0, 1, 2, 3, 5}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Strategic moves go by rail through the mover's own land only: the same
// searches on a Europe that is German all the way to Moscow and Spain, a
// German rail line in every land area. (Registered last: it changes the
// world the other benchmarks use.)
void BM_FindPathStrategicOwnLand(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("the generated world map is missing");
    return;
  }
  static bool converted = false;
  if (!converted) {
    converted = true;
    SetEnemies(0);
    for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
      if (gAreas[a].name[0] == 0 || gAreas[a].kind == AREA_KIND_SEA) continue;
      gAreas[a].owner = PLAYER_GER;
      if (FindPlayerUnit(UNIT_RAIL_LINE, PLAYER_GER, a) == 0) world_map_bench::Place(UNIT_RAIL_LINE, PLAYER_GER, a);
    }
    RecomputeAreaStatus(0);
    ClearAllAreaDistances();
  }
  const auto flags = static_cast<uint32_t>(state.range(0));
  const uint32_t to = state.range(1) == 0 ? kMoscow : kMadrid;
  static UnitPath path;
  int32_t steps = 0;
  for (auto _ : state) {
    InvalidateUnitPath(gWorld.infantry);
    steps = FindPath(gWorld.infantry, MOVE_MODE_STRATEGIC, kBerlin, to, &path, flags);
    benchmark::DoNotOptimize(steps);
  }
  state.counters["steps"] = steps;
  state.counters["queue_peak"] = static_cast<double>(LastPathQueuePeak());
}
BENCHMARK(BM_FindPathStrategicOwnLand)
    ->ArgNames({"flags", "madrid"})
    ->ArgsProduct({{0, 0x800}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
