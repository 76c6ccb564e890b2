// Computer production on the generated world map with 6,000 and 12,000
// units spread over six players (the table holds 11,998; the larger world
// stands at 11,900 so that the builds find free slots): the whole
// tally of one player (every pass of it), a single tally pass (the work one
// main-loop pass does), and one production step of every side (tally and
// builds). Anchor: one counting pass over the same units (each unit's
// multiplicity added to its owner's and type's count), in the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench/world_map_bench.h"

#include "ai/shared/production/computer_production.h"
#include "ai/shared/production/tallies.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/state/area_status.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/movement_hooks.h"

namespace {

struct World {
  std::vector<UnitRecord> units;
  std::vector<AreaRecord> areas;
  GameStateBlock state;
  uint32_t unitCount = 0;
  uint32_t freeHead = 0;
};

World* gWorlds[2] = {};

bool BuildWorld(uint32_t units) {
  if (!world_map_bench::LoadGeneratedMap()) return false;
  InstallMovementHooks();
  ClearAllAreaDistances();
  gAiHooks.AiTallyForces = AiTallyForces;
  gAiHooks.AiRunProduction = AiRunProduction;
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    AreaRecord& r = gAreas[a];
    if (r.name[0] == 0 || r.kind == AREA_KIND_SEA) continue;
    r.owner = 1 + a % 6;
    r.population = 1 + a % 3;
    r.popPool = 2;
  }
  for (uint32_t n = 1; n < NATION_SLOTS; ++n) {
    gNations[n].factoryMultiplier = 2;
    gNations[n].controller = 1 + n % 6;
    for (uint32_t t = 1; t < UNIT_FREE_SLOT; ++t) gBuildRestrict[n][t] = 4;
  }
  for (uint32_t p = 1; p < PLAYER_COUNT; ++p) gPlayerList[p] = static_cast<uint16_t>(p);
  world_map_bench::SetUnitClasses(3);
  const uint32_t made = world_map_bench::PlaceInstallations(true, true);
  if (!world_map_bench::FillWithLandForces(made, std::min<uint32_t>(units, 11900), true)) return false;
  RecomputeAreaStatus(0);
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    AreaRecord& r = gAreas[a];
    if (r.name[0] == 0 || r.kind == AREA_KIND_SEA) continue;
    r.factoryPoints = 6;
    r.resPool = 6;
  }
  return true;
}

World* Snapshot() {
  World* w = new World;
  w->units.assign(gUnits, gUnits + UNIT_SLOTS);
  w->areas.assign(gAreas, gAreas + AREA_SLOTS);
  std::memcpy(&w->state, &gGameState, sizeof gGameState);
  w->unitCount = gUnitCount;
  w->freeHead = gUnitFreeHead;
  return w;
}

void Restore(const World& w) {
  std::memcpy(gUnits, w.units.data(), sizeof(UnitRecord) * UNIT_SLOTS);
  std::memcpy(gAreas, w.areas.data(), sizeof(AreaRecord) * AREA_SLOTS);
  std::memcpy(&gGameState, &w.state, sizeof gGameState);
  gUnitCount = w.unitCount;
  gUnitFreeHead = w.freeHead;
}

// The world with the given units, built once and put back before each use.
bool UseWorld(benchmark::State& state) {
  const uint32_t units = static_cast<uint32_t>(state.range(0));
  World*& slot = gWorlds[units > 6000 ? 1 : 0];
  if (slot == nullptr) {
    if (!BuildWorld(units)) return false;
    slot = Snapshot();
  }
  Restore(*slot);
  return true;
}

void Report(benchmark::State& state) {
  state.counters["units"] = static_cast<double>(UnitLimit() - 2);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(UnitLimit() - 2));
}

// Anchor: one counting pass over the units.
void BM_CountingPass(benchmark::State& state) {
  if (!UseWorld(state)) {
    state.SkipWithError("no generated map");
    return;
  }
  for (auto _ : state) {
    uint32_t counts[PLAYER_COUNT][UNIT_TYPE_SLOTS] = {};
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      const UnitRecord& u = gUnits[id];
      if (u.type < 1 || u.type >= UNIT_FREE_SLOT || u.owner >= PLAYER_COUNT) continue;
      counts[u.owner][u.type] += static_cast<uint32_t>(u.multiplicity > 0 ? u.multiplicity : 1);
    }
    benchmark::DoNotOptimize(counts);
  }
  Report(state);
}
BENCHMARK(BM_CountingPass)->Arg(6000)->Arg(12000)->Unit(benchmark::kMicrosecond);

// The whole tally of Germany, every pass.
void BM_TallyForces(benchmark::State& state) {
  if (!UseWorld(state)) {
    state.SkipWithError("no generated map");
    return;
  }
  int64_t passes = 0;
  for (auto _ : state) {
    AiTurnWords w{};
    w.words[0] = 1;
    while (w.words[0] != 0) {
      w = AiTallyForces(PLAYER_GER, w);
      ++passes;
    }
    benchmark::DoNotOptimize(w);
  }
  state.counters["passes"] = static_cast<double>(passes) / static_cast<double>(state.iterations());
  Report(state);
}
BENCHMARK(BM_TallyForces)->Arg(6000)->Arg(12000)->Unit(benchmark::kMicrosecond);

// One unit pass of the tally: the most work one main-loop pass does.
void BM_TallyOnePass(benchmark::State& state) {
  if (!UseWorld(state)) {
    state.SkipWithError("no generated map");
    return;
  }
  for (auto _ : state) {
    AiTurnWords w{};
    w.words[0] = 2;
    w.words[1] = 1;
    w = AiTallyForces(PLAYER_GER, w);
    benchmark::DoNotOptimize(w);
  }
  Report(state);
}
BENCHMARK(BM_TallyOnePass)->Arg(6000)->Arg(12000)->Unit(benchmark::kMicrosecond);

// One production step of every side: its tally, then its builds and
// research. The world is put back (untimed) before each round.
void BM_ProductionOfEverySide(benchmark::State& state) {
  if (!UseWorld(state)) {
    state.SkipWithError("no generated map");
    return;
  }
  int64_t started = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Restore(*gWorlds[state.range(0) > 6000 ? 1 : 0]);
    const uint32_t before = gUnitCount;
    state.ResumeTiming();
    for (uint32_t p = PLAYER_GER; p <= PLAYER_NEU; ++p) {
      AiTurnWords w{};
      w.words[0] = 1;
      while (w.words[0] != 0) w = AiTallyForces(p, w);
      w.words[0] = AI_PROD_STAGE_BUILD;
      w = AiRunProduction(p, w);
      benchmark::DoNotOptimize(w);
    }
    started += static_cast<int64_t>(gUnitCount) - before;
  }
  state.counters["new_slots"] = static_cast<double>(started) / static_cast<double>(state.iterations());
  Report(state);
}
BENCHMARK(BM_ProductionOfEverySide)->Arg(6000)->Arg(12000)->Unit(benchmark::kMillisecond);

}  // namespace
