// The economy of every player on the generated world map with a
// scenario-sized force of 6,000 units: the resource phase (pools at the turn
// start, factory points, neutral trade), the research phase and the
// production phase, from the same starting state in every iteration.
//
// BM_PlacementRecount: the recount after a unit comes onto the map, beside
// a recount of every area and the anchor, one pass over the same units
// adding each into a table of counts per area and type (ratios of the least
// times of each, measured in turn).

#include <benchmark/benchmark.h>

#include "bench/world_map_bench.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/random.h"
#include "game/records/area_record.h"
#include "game/state/area_status.h"
#include "game/state/hooks.h"
#include "game/records/records.h"
#include "game/records/research_tables.h"
#include "game/scenario/scenario.h"
#include "game/state/state_queries.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "rules/turn/message_log.h"
#include "rules/economy/production.h"
#include "rules/economy/research.h"
#include "rules/economy/resources.h"

namespace {

constexpr uint32_t kUnits = 6000;
constexpr uint32_t kConstructions = 600;

struct Snapshot {
  GameStateBlock state;
  AreaRecord areas[AREA_SLOTS];
  UnitRecord units[UNIT_SLOTS];
  UnitTypeTable types[UNIT_TYPE_SLOTS];
  NationRecord nations[NATION_SLOTS];
  uint32_t unitCount;
  uint32_t freeHead;
};
std::unique_ptr<Snapshot> gSnapshot;

void Restore() {
  const Snapshot& s = *gSnapshot;
  std::memcpy(&gGameState, &s.state, sizeof gGameState);
  std::memcpy(gAreas, s.areas, sizeof gAreas);
  std::memcpy(gUnits, s.units, sizeof gUnits);
  std::memcpy(gUnitTypes, s.types, sizeof gUnitTypes);
  std::memcpy(gNations, s.nations, sizeof gNations);
  gUnitCount = s.unitCount;
  gUnitFreeHead = s.freeHead;
  ClearMessages();
}

// The world map with its units, built once and kept as the starting state.
bool BuildWorld() {
  static bool built = false;
  static bool ok = false;
  if (built) return ok;
  built = true;
  if (!world_map_bench::LoadGeneratedMap()) return false;
  gNationCount = NATION_SLOTS;
  gYear = 1941;
  gMonth = 4;
  for (uint32_t n = 1; n < NATION_SLOTS; ++n) {
    gNations[n].factoryMultiplier = 2;
    gNeutralStatus.leaning[n] = n % 7;
  }
  world_map_bench::SetUnitClasses(3);
  for (uint32_t t = 1; t <= 21; ++t) {
    for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
      gUnitTypes[t].sets[p][ATTR_TYPE_OF_UNIT] = t <= 4 ? 1 : (t >= 12 && t <= 16 ? 3 : (t >= 17 ? 5 : 2));
      gUnitTypes[t].sets[p][ATTR_COST] = 3 + t % 5;
      // Every attribute researchable, with points held toward the next level.
      for (uint32_t a = 1; a < ATTRIBUTE_COUNT; ++a) {
        if (a == ATTR_COST) continue;
        gUnitTypes[t].sets[p][a] = 2;
        gUnitTypes[t].sets[UNIT_SET_RESEARCH + p][a] = static_cast<int32_t>((t + a + p) % 7);
      }
    }
    for (uint32_t a = 1; a < ATTRIBUTE_COUNT; ++a) gResearchBase[t][a] = a == ATTR_COST ? 0 : 2;
  }

  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    AreaRecord& r = gAreas[a];
    if (r.name[0] == 0) continue;
    r.resPool = 2 + a % 4;
    r.popPool = 3 + a % 3;
    r.population = 1 + a % 3;
  }
  uint32_t made = world_map_bench::PlaceInstallations(true, true);
  // Constructions in the factory areas, then land forces for the rest.
  uint32_t constructions = 0;
  for (uint32_t a = 1; constructions < kConstructions; a = a % (AREA_SLOTS - 1) + 1) {
    const AreaRecord& r = gAreas[a];
    if (r.owner < 1 || r.owner >= PLAYER_COUNT || FindPlayerUnit(UNIT_FACTORY, r.owner, a) == 0) continue;
    const uint32_t id = CreateUnits(UNIT_INFANTRY + constructions % 12, r.owner, r.nation, a, true, false, 0);
    if (id == 0) return false;
    gUnits[id].buildRemaining = 1 + constructions % 4;
    ++constructions;
    ++made;
  }
  if (!world_map_bench::FillWithLandForces(made, kUnits, true)) return false;
  RecomputeAreaStatus(0);
  for (uint32_t p = 1; p < PLAYER_COUNT; ++p) UpdateSupplyNetwork(p);
  SeedTwister(gRandom, 1941);
  gPhase = 3;
  gCurrentPlayer = 1;
  gSnapshot = std::make_unique<Snapshot>();
  std::memcpy(&gSnapshot->state, &gGameState, sizeof gGameState);
  std::memcpy(gSnapshot->areas, gAreas, sizeof gAreas);
  std::memcpy(gSnapshot->units, gUnits, sizeof gUnits);
  std::memcpy(gSnapshot->types, gUnitTypes, sizeof gUnitTypes);
  std::memcpy(gSnapshot->nations, gNations, sizeof gNations);
  gSnapshot->unitCount = gUnitCount;
  gSnapshot->freeHead = gUnitFreeHead;
  ok = true;
  return ok;
}

void ResourcePhases() {
  UpdateAreaPools();
  for (uint32_t p = 1; p < PLAYER_COUNT; ++p) {
    gCurrentPlayer = p;
    gPhase = 3;
    ResetAreaFactoryPoints(p);
    ResourcePhase(p);
    RefillPopulationPools(p);
  }
}

void ResearchPhases() {
  gPhase = 5;
  for (uint32_t p = 1; p < PLAYER_COUNT; ++p) ResearchPhase(p);
}

void ProductionPhases() {
  gPhase = 5;
  for (uint32_t p = 1; p < PLAYER_COUNT; ++p) {
    ProductionPhase(p);
    CancelBuildsWithoutFactory();
  }
}

template <void (*Run)(), bool kResourcesFirst>
void BM_Phase(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("the generated world map is missing");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    Restore();
    if (kResourcesFirst) ResourcePhases();  // factory points for research and production
    state.ResumeTiming();
    Run();
    benchmark::DoNotOptimize(gAreas[66].resPool);
  }
  state.counters["units"] = static_cast<double>(gUnitCount - 2);
  state.counters["players"] = PLAYER_COUNT - 1;
}

void AllThree() {
  ResourcePhases();
  ResearchPhases();
  ProductionPhases();
}

double Seconds(const std::chrono::steady_clock::time_point& from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_PlacementRecount(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("the generated world map is missing");
    return;
  }
  Restore();
  RecomputeAreaStatus(0);
  // A unit standing in a land area, as one just finished there.
  uint32_t placed = 0;
  for (uint32_t id = 2; id < gUnitCount && placed == 0; ++id) {
    if (IsLiveUnit(id) && IsLandArea(gUnits[id].area) && gUnits[id].type == UNIT_INFANTRY) placed = id;
  }
  std::vector<uint32_t> counts(static_cast<size_t>(AREA_SLOTS) * UNIT_TYPE_SLOTS);
  double least = 1e9;
  double full = 1e9;
  double anchor = 1e9;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    RecountPlacedUnit(placed);
    least = std::min(least, Seconds(start));
    start = std::chrono::steady_clock::now();
    RecomputeAreaStatus(0);
    RecomputeAreaStatus(gUnits[placed].area);
    full = std::min(full, Seconds(start));
    start = std::chrono::steady_clock::now();
    std::fill(counts.begin(), counts.end(), 0u);
    for (uint32_t id = 1; id < gUnitCount; ++id) {
      const UnitRecord& u = gUnits[id];
      if (IsUnitType(u.type) && u.area < AREA_SLOTS) {
        counts[size_t{u.area} * UNIT_TYPE_SLOTS + u.type] += static_cast<uint32_t>(UnitMultiplicity(id));
      }
    }
    benchmark::DoNotOptimize(counts.data());
    anchor = std::min(anchor, Seconds(start));
  }
  state.counters["placement_us"] = least * 1e6;
  state.counters["full_us"] = full * 1e6;
  state.counters["pass_us"] = anchor * 1e6;
  state.counters["ratio_to_pass"] = least / anchor;
  state.counters["ratio_to_full"] = least / full;
  state.counters["units"] = static_cast<double>(gUnitCount - 2);
}
BENCHMARK(BM_PlacementRecount)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_Phase<ResourcePhases, false>)->Name("BM_ResourcePhaseAllPlayers")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Phase<ResearchPhases, true>)->Name("BM_ResearchPhaseAllPlayers")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Phase<ProductionPhases, true>)->Name("BM_ProductionPhaseAllPlayers")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Phase<AllThree, false>)->Name("BM_EconomyTurnAllPlayers")->Unit(benchmark::kMillisecond);

}  // namespace
