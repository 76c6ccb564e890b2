// Moving units on the generated world map (Europe German-held, a rail line
// in every land area): one unit and a 50-unit stack sent five areas from
// Eastern Germany, the undo of such a move, the automatic supply moves from
// 40 source areas into an area 30 supply units short, and spotting for one
// side after a move and for every side at a turn start.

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
#include "rules/movement/area_distance.h"
#include "rules/movement/move_check.h"
#include "rules/movement/move_execution.h"
#include "rules/movement/move_undo.h"
#include "rules/movement/movement_hooks.h"
#include "rules/movement/path_search.h"
#include "rules/movement/spotting.h"
#include "rules/movement/step_cost.h"
#include "rules/movement/supply_spending.h"
#include "rules/turn/phase_machine.h"

namespace {

constexpr uint32_t kBerlin = 67;  // Eastern Germany

// Shared by the benchmarks here. Those that move units bring them back before the next iteration,
// since each move of the stack starts in Berlin.
struct World {
  bool ok = false;
  uint32_t destination = 0;  // five land steps from Berlin
  std::vector<uint32_t> stack;
};
World gWorld;

// Does its work once: built is set before the loading starts, so a failed load is not tried again
// and later callers get the false still held in ok.
bool BuildWorld() {
  static bool built = false;
  if (built) return gWorld.ok;
  built = true;
  if (!world_map_bench::LoadGeneratedMap()) return false;
  InstallMovementHooks();
  gGameHooks.RecomputeAreaStatus = RecomputeAreaStatus;
  gGameHooks.Milliseconds = [] { return 0u; };
  world_map_bench::SetUnitClasses(3);
  for (uint32_t t = 1; t <= 21; ++t) {
    for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
      gUnitTypes[t].sets[p][ATTR_SPEED] = 60;
      gUnitTypes[t].sets[p][ATTR_TRANSPORT_CAPACITY] = t == UNIT_RAIL_LINE || t == UNIT_TRANSPORT_FLEET ? 200 : 1;
    }
  }
  // A slot whose name is empty is passed over. Sea areas become visible to every player but keep
  // their owner.
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    if (gAreas[a].name[0] == 0) continue;
    for (uint32_t p = 0; p < PLAYER_COUNT; ++p) gAreas[a].visibleTo[p] = 1;
    if (gAreas[a].kind != AREA_KIND_SEA) gAreas[a].owner = PLAYER_GER;
  }
  world_map_bench::PlaceInstallations(false);
  for (uint32_t i = 0; i < 50; ++i) {
    const uint32_t id = world_map_bench::Place(UNIT_INFANTRY, PLAYER_GER, kBerlin);
    gUnits[id].homeArea = kBerlin;
    gWorld.stack.push_back(id);
  }
  gCurrentPlayer = PLAYER_GER;
  gPhase = PHASE_MOVEMENT;
  // Runs after the owners and units are set and before the path search below, since a status
  // worked out earlier could not take them into account.
  RecomputeAreaStatus(0);
  static UnitPath path;
  // Takes the lowest-numbered named land area that FindPath reaches in exactly five steps for the
  // first stack unit; one that is four or six steps away is passed over. If none fits, destination
  // stays 0 and the world counts as failed.
  for (uint32_t a = 1; a < AREA_SLOTS && gWorld.destination == 0; ++a) {
    if (gAreas[a].name[0] == 0 || gAreas[a].kind == AREA_KIND_SEA) continue;
    if (FindPath(gWorld.stack[0], MOVE_MODE_LAND, kBerlin, a, &path, 0) == 5) gWorld.destination = a;
  }
  gWorld.ok = gWorld.destination != 0;
  return gWorld.ok;
}

void UndoAll(const std::vector<uint32_t>& units) {
  for (uint32_t id : units) UndoUnitMove(id, false, 0, true);
}

void BM_MoveUnit(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("the generated world map is missing");
    return;
  }
  // The benchmark argument is how many ids are taken from the front of the stack. It must not
  // exceed the 50 placed, or the range would run past the end.
  const std::vector<uint32_t> units(gWorld.stack.begin(), gWorld.stack.begin() + state.range(0));
  uint32_t steps = 0;
  for (auto _ : state) {
    for (uint32_t id : units) benchmark::DoNotOptimize(MoveUnit(id, kBerlin, gWorld.destination, 0, 0, 0));
    state.PauseTiming();
    steps = gUnits[units[0]].moveSteps;
    UndoAll(units);
    state.ResumeTiming();
  }
  state.counters["steps"] = steps;
}
BENCHMARK(BM_MoveUnit)->ArgName("units")->Arg(1)->Arg(50)->Unit(benchmark::kMicrosecond);

// The map's path to the mouse checks the held unit's move once a frame: the
// same check again and again (the path search keeps its cost table).
void BM_PathToMouseCheck(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("the generated world map is missing");
    return;
  }
  static UnitPath path;
  const uint32_t unit = gWorld.stack[0];
  for (auto _ : state) {
    // Both values are handed over by address, so they are set anew each time and every check
    // starts from the same input.
    int32_t mode = MOVE_MODE_AUTO;
    int32_t left = 0;
    benchmark::DoNotOptimize(CanMoveUnit(unit, kBerlin, gWorld.destination, &mode, &left, nullptr, 0, &path));
  }
}
BENCHMARK(BM_PathToMouseCheck)->Unit(benchmark::kMicrosecond);

// The reverse of BM_MoveUnit: the move is made with the timer paused and only the undo is timed.
// The undo also puts the unit back for the next move.
void BM_UndoUnitMove(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("the generated world map is missing");
    return;
  }
  const uint32_t unit = gWorld.stack[0];
  for (auto _ : state) {
    state.PauseTiming();
    MoveUnit(unit, kBerlin, gWorld.destination, 0, 0, 0);
    state.ResumeTiming();
    UndoUnitMove(unit, false, 0, false);
  }
}
BENCHMARK(BM_UndoUnitMove)->Unit(benchmark::kMicrosecond);

// 40 source areas holding one supply unit each, the nearest land areas to
// Berlin; 30 wanted in Berlin.
void BM_MoveSupplyToArea(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("the generated world map is missing");
    return;
  }
  // The library may call this function several times to settle on an iteration count. Being
  // static, the list survives those calls and the sources are not placed again.
  static std::vector<uint32_t> supplies;
  if (supplies.empty()) {
    // Goes outward one distance at a time, so areas at distance 1 come before those at 2. It gives
    // up after 19 even with fewer than 40 found; the sources counter shows how many there were.
    for (int32_t d = 1; d < 20 && supplies.size() < 40; ++d) {
      for (uint32_t a = 1; a < AREA_SLOTS && supplies.size() < 40; ++a) {
        if (a == kBerlin || gAreas[a].name[0] == 0 || gAreas[a].kind == AREA_KIND_SEA) continue;
        if (AreaDistance(kBerlin, a, MOVE_MODE_STRATEGIC, 1, 0) != d) continue;
        supplies.push_back(world_map_bench::Place(UNIT_SUPPLY, PLAYER_GER, a));
      }
    }
    RecomputeAreaStatus(0);
  }
  std::vector<uint32_t> moved;
  int32_t missing = 0;
  for (auto _ : state) {
    missing = MoveSupplyToArea(0, 30, &moved, kBerlin, kBerlin, PLAYER_GER, 0, false);
    state.PauseTiming();
    for (uint32_t id : moved) {
      // Cleared by hand along with the undo, so that the next iteration meets the same sources in
      // the same state.
      gUnits[id].supplyMoved = 0;
      UndoUnitMove(id, false, 0, true);
    }
    state.ResumeTiming();
  }
  state.counters["sources"] = static_cast<double>(supplies.size());
  state.counters["missing"] = missing;
}
BENCHMARK(BM_MoveSupplyToArea)->Unit(benchmark::kMicrosecond);

void BM_SpottingAfterMove(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("the generated world map is missing");
    return;
  }
  // Stays set after this benchmark, so BM_SpottingAllSides, registered next, also runs with it
  // when both are chosen.
  gPlayers[PLAYER_GER].words[OPTION_FOG_OF_WAR] = 1;
  for (auto _ : state) benchmark::DoNotOptimize(UpdateSpotting(PLAYER_GER, gWorld.destination, false, PLAYER_GER));
}
BENCHMARK(BM_SpottingAfterMove)->Unit(benchmark::kMicrosecond);

void BM_SpottingAllSides(benchmark::State& state) {
  if (!BuildWorld()) {
    state.SkipWithError("the generated world map is missing");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(UpdateSpotting(0, 0, true, 0));
}
BENCHMARK(BM_SpottingAllSides)->Unit(benchmark::kMicrosecond);

}  // namespace
