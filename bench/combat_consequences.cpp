// The consequences of battles on the generated world map: 50 land, 50 air
// and 20 naval damaged units sent for repair (factories in every third
// German land area), spread over the map or stacked in three areas, and a 30-area nation taken area by area from its
// capital outwards, each area with its installations, a garrison and pools.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/world_map_bench.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/area_status.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "rules/combat/capture.h"
#include "rules/combat/repair.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/movement_hooks.h"
#include "rules/movement/path_search.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/replay_recorder.h"

namespace {

constexpr uint32_t kBerlin = 67;

struct World {
  bool ok = false;
  std::vector<uint32_t> land;   // German land areas
  std::vector<uint32_t> sea;    // sea areas
  std::vector<uint32_t> chain;  // the 30 areas of the nation to take, capital first
};
World gWorld;

void SetTypes() {
  world_map_bench::SetUnitClasses(4);
  for (uint32_t t = 1; t <= 21; ++t) {
    const int32_t kind = t <= 4 ? 1 : (t >= 12 && t <= 16 ? 3 : (t >= 17 ? 5 : 2));
    for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
      gUnitTypes[t].sets[p][ATTR_TYPE_OF_UNIT] = t == UNIT_SUBMARINE_FLEET ? 4 : kind;
      gUnitTypes[t].sets[p][ATTR_SPEED] = t <= 4 ? 8 : 4;
      gUnitTypes[t].sets[p][ATTR_TRANSPORT_CAPACITY] = t == UNIT_RAIL_LINE || t == UNIT_TRANSPORT_FLEET ? 200 : 1;
      if (t >= 17) gUnitTypes[t].sets[p][ATTR_CLASS] = 5;
    }
  }
}

// The areas reached from the start over land links, nearest first.
std::vector<uint32_t> LandChain(uint32_t start, size_t count) {
  std::vector<uint32_t> out{start};
  std::vector<bool> seen(AREA_SLOTS, false);
  seen[start] = true;
  for (size_t i = 0; i < out.size() && out.size() < count; ++i) {
    for (int16_t n : gAreas[out[i]].neighbours) {
      if (n <= 0 || n >= static_cast<int16_t>(AREA_SLOTS) || seen[n]) continue;
      if (gAreas[n].name[0] == 0 || gAreas[n].kind == AREA_KIND_SEA) continue;
      seen[n] = true;
      out.push_back(static_cast<uint32_t>(n));
      if (out.size() >= count) break;
    }
  }
  return out;
}

bool BuildWorld() {
  static bool built = false;
  if (built) return gWorld.ok;
  built = true;
  if (!world_map_bench::LoadGeneratedMap()) return false;
  InstallMovementHooks();
  gGameHooks.RecomputeAreaStatus = RecomputeAreaStatus;
  gGameHooks.Milliseconds = [] { return 0u; };
  gTurnHooks.UpdateSupplyNetwork = [](uint32_t) {};
  SetTypes();
  gPlayers[PLAYER_NONE].words[OPTION_NO_SUPPLIES_REQUIRED] = 1;
  gAllyList[PLAYER_GER] = 1;
  gAllyList[PLAYER_SOV] = 2;
  gPlayerList[PLAYER_GER] = 1;
  gPlayerList[PLAYER_SOV] = 5;
  gNations[1].controller = PLAYER_GER;
  gNations[5].controller = PLAYER_SOV;
  for (uint32_t t = 1; t <= 21; ++t) gBuildRestrict[1][t] = 5;
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    AreaRecord& r = gAreas[a];
    if (r.name[0] == 0) continue;
    for (uint32_t p = 0; p < PLAYER_COUNT; ++p) r.visibleTo[p] = 1;
    if (r.kind == AREA_KIND_SEA) {
      gWorld.sea.push_back(a);
      continue;
    }
    r.owner = PLAYER_GER;
    r.nation = 1;
    r.population = 1 + a % 4;
  }
  world_map_bench::PlaceInstallations(false, true);
  RecomputeAreaStatus(0);
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    if (gAreas[a].name[0] == 0 || gAreas[a].kind == AREA_KIND_SEA) continue;
    gWorld.land.push_back(a);
    if (CountUnits(PLAYER_GER, a, UNIT_FACTORY) > 0) {
      gAreas[a].factoryOutput = 3;
      gAreas[a].coastalFactoryOutput = gAreas[a].portCount > 0 ? 3 : 0;
    }
  }
  // The nation to take: 30 Soviet areas of nation 5 from a capital east of
  // Berlin, each with a rail line (already), a resource, a garrison and
  // pools.
  gWorld.chain = LandChain(kBerlin, 30);
  for (uint32_t a : gWorld.chain) {
    gAreas[a].owner = PLAYER_SOV;
    gAreas[a].nation = 5;
    for (uint32_t id = 2; id < UnitLimit(); ++id) {
      if (IsLiveUnit(id) && gUnits[id].area == a) {
        gUnits[id].owner = PLAYER_SOV;
        gUnits[id].nation = 5;
      }
    }
    world_map_bench::Place(UNIT_RESOURCE, PLAYER_SOV, a, true);
  }
  gCurrentPlayer = PLAYER_GER;
  gPhase = PHASE_MOVEMENT;
  RecomputeAreaStatus(0);
  InitReplayRecorder();
  gWorld.ok = gWorld.chain.size() == 30 && gWorld.sea.size() >= 20 && gWorld.land.size() >= 100;
  return gWorld.ok;
}

// The damaged units of one pass: land and air units spread over German
// land, fleets over the seas; or, stacked, each kind in one area.
std::vector<uint32_t> PlaceDamaged(uint32_t land, uint32_t air, uint32_t naval, bool stacked) {
  std::vector<uint32_t> out;
  const std::vector<uint32_t>& l = gWorld.land;
  const uint32_t spread = stacked ? 0 : 1;
  for (uint32_t i = 0; i < land; ++i) {
    out.push_back(world_map_bench::Place(UNIT_INFANTRY, PLAYER_GER, l[(i * 7 * spread) % l.size()], true));
  }
  for (uint32_t i = 0; i < air; ++i) {
    out.push_back(world_map_bench::Place(UNIT_FIGHTER, PLAYER_GER, l[(i * 11 * spread + 3) % l.size()], true));
  }
  for (uint32_t i = 0; i < naval; ++i) {
    out.push_back(world_map_bench::Place(UNIT_HEAVY_FLEET, PLAYER_GER, gWorld.sea[(i * 5 * spread) % gWorld.sea.size()]));
    gUnits[out.back()].nation = 1;
  }
  for (uint32_t u : out) gUnits[u].damage = 1;
  return out;
}

void RemoveAll(const std::vector<uint32_t>& units) {
  for (uint32_t u : units) {
    if (IsLiveUnit(u)) DeleteUnit(u, false, false);
  }
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    gAreas[a].unitsBuilding = 0;
    gAreas[a].popPool = 0;
  }
  std::memset(gRepairCount, 0, sizeof gRepairCount);
}

void BM_SendDamagedUnitsToRepair(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("the generated world map is missing");
    return;
  }
  uint32_t rebuilt = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<uint32_t> units = PlaceDamaged(50, 50, 20, state.range(0) == 0);
    ClearUnitPaths();
    state.ResumeTiming();
    SendDamagedUnitsToRepair();
    state.PauseTiming();
    rebuilt = 0;
    for (uint32_t u : units) rebuilt += IsLiveUnit(u) && gUnits[u].buildArea != 0 ? 1 : 0;
    RemoveAll(units);
    state.ResumeTiming();
  }
  state.counters["rebuilt"] = rebuilt;
}
BENCHMARK(BM_SendDamagedUnitsToRepair)->ArgName("spread")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_CaptureNationChain(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("the generated world map is missing");
    return;
  }
  uint32_t taker = PLAYER_GER;
  for (auto _ : state) {
    state.PauseTiming();
    // A garrison of three infantry in every area, which the capture destroys.
    const uint32_t holder = taker == PLAYER_GER ? PLAYER_SOV : PLAYER_GER;
    for (uint32_t a : gWorld.chain) {
      for (int i = 0; i < 3; ++i) world_map_bench::Place(UNIT_INFANTRY, holder, a, true);
      gAreas[a].popPool = 4;
      gAreas[a].resPool = 2;
    }
    state.ResumeTiming();
    for (uint32_t a : gWorld.chain) {
      ChangeAreaOwner(a, taker, false);
      CheckCountrySurrender(a, holder);
    }
    state.PauseTiming();
    taker = holder;
    state.ResumeTiming();
  }
  state.counters["areas"] = static_cast<double>(gWorld.chain.size());
}
BENCHMARK(BM_CaptureNationChain)->Unit(benchmark::kMillisecond);

}  // namespace
