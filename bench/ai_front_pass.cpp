// The computer opponent's front pass and regroup pass in the July 1939 game
// (the game's own scenario, read from the build's dat folder as the main
// menu starts it, with the program's own hooks), beside their anchor in the
// same run:
// - AiFrontPass of Germany against the Western Allies in each mode (a fresh
//   game for every iteration, set up outside the timing);
// - AiReturnUnits of Japan toward 206, the pass that moves the most ships on
//   the first turn;
// - AiSeaOperation (66, 25, 357, 23, 318), the plans' example invasion of
//   German area 66 by the Western Allies;
// - the anchor: one AiAttackPotential of the Western Allies on the German
//   front area that holds the most German units (the measure the front pass
//   asks twice per front area).
// Each reports the combat estimates, distance searches and rules moves one
// call made, and the units it moved. The operations run a fixed 30
// iterations: the fresh game each needs costs far more than the operation.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/ai_1939_bench.h"
#include "ai/shared/front/front_pass.h"
#include "ai/shared/front/regroup.h"
#include "ai/shared/landing/sea_invasion.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/shared/threat/threat_measures.h"
#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/startup/preferences.h"
#include "game/state/area_status.h"
#include "game/state/hooks.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/turn/main_loop.h"

namespace {

// What one call did: estimates through the hook, moves the rules sent.
struct Tally {
  uint64_t estimates = 0;
  uint64_t moves = 0;
};
Tally gTally;
decltype(gAiHooks.EstimateCombat) gEstimate = nullptr;
decltype(gGameHooks.NetSendUnitMove) gSendMove = nullptr;

int32_t CountedEstimate(uint32_t attacker, uint32_t area, int32_t* dealt, int32_t* taken, uint32_t from,
                        int32_t extra, const uint32_t* list, int32_t stop) {
  ++gTally.estimates;
  return gEstimate(attacker, area, dealt, taken, from, extra, list, stop);
}
void CountedMove(uint32_t unit, uint32_t area) {
  ++gTally.moves;
  gSendMove(unit, area);
}

// A fresh game in the player's movement phase with the program's hooks and
// the counters wrapped round them.
bool Start(benchmark::State& state, uint32_t player) {
  ai_bench::InstallProgramHooks(true);
  if (!ai_bench::StartComputer1939(player)) {
    state.SkipWithError("the 1939 scenario was not found in the build's dat folder");
    return false;
  }
  std::memset(gPrefs.words, 0, sizeof gPrefs.words);
  gRunning = 1;
  gAiWorkState = AiWorkState{};
  RecomputeAreaStatus(0);
  gEstimate = gAiHooks.EstimateCombat;
  gAiHooks.EstimateCombat = CountedEstimate;
  gSendMove = gGameHooks.NetSendUnitMove;
  gGameHooks.NetSendUnitMove = CountedMove;
  return true;
}

int32_t UnitsMoved(const std::vector<uint32_t>& areasBefore) {
  int32_t n = 0;
  for (uint32_t id = 1; id < UnitLimit(); ++id) n += gUnits[id].area != areasBefore[id] ? 1 : 0;
  return n;
}

std::vector<uint32_t> UnitAreas() {
  std::vector<uint32_t> areas(UNIT_SLOTS);
  for (uint32_t id = 1; id < UNIT_SLOTS; ++id) areas[id] = gUnits[id].area;
  return areas;
}

template <typename Pass>
void MeasurePass(benchmark::State& state, uint32_t player, Pass pass) {
  if (!Start(state, player)) return;
  uint64_t searches = 0;
  int32_t moved = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Start(state, player);
    const std::vector<uint32_t> before = UnitAreas();
    gTally = Tally{};
    const uint64_t d = DistanceSearchCount();
    state.ResumeTiming();
    pass();
    state.PauseTiming();
    searches = DistanceSearchCount() - d;
    moved = UnitsMoved(before);
    state.ResumeTiming();
  }
  state.counters["estimates"] = static_cast<double>(gTally.estimates);
  state.counters["searches"] = static_cast<double>(searches);
  state.counters["moves"] = static_cast<double>(gTally.moves);
  state.counters["units_moved"] = moved;
}

void FrontPass(benchmark::State& state) {
  const uint32_t mode = static_cast<uint32_t>(state.range(0));
  MeasurePass(state, PLAYER_GER, [mode] {
    gAiReturnArea = 67;
    AiFrontPass(PLAYER_GER, PLAYER_UN, mode);
  });
}
BENCHMARK(FrontPass)->Name("BM_FrontPassGermanyVsWesternAllies")->Arg(1)->Arg(2)->Arg(3)->Iterations(30)->Unit(benchmark::kMillisecond);

void ReturnUnits(benchmark::State& state) {
  MeasurePass(state, PLAYER_JAP, [] {
    gAiFocusArea = 206;
    gAiReturnArea = 206;
    gAiNationFilter = 0;
    gAiTheatreFilter = 0;
    AiReturnUnits(PLAYER_JAP);
  });
}
BENCHMARK(ReturnUnits)->Name("BM_ReturnUnitsJapan")->Iterations(30)->Unit(benchmark::kMillisecond);

void SeaOperation(benchmark::State& state) {
  MeasurePass(state, PLAYER_UN, [] { AiSeaOperation(66, 25, 357, 23, 318); });
}
BENCHMARK(SeaOperation)->Name("BM_SeaOperationExample")->Iterations(30)->Unit(benchmark::kMillisecond);

// The anchor: one attack potential on the German front area with the most
// German units.
void OneAttackPotential(benchmark::State& state) {
  if (!Start(state, PLAYER_GER)) return;
  uint32_t front = 0;
  int32_t most = -1;
  for (uint32_t a = 1; a < AreaLimit(); ++a) {
    const AreaRecord& r = gAreas[a];
    if (r.owner != PLAYER_GER || r.kind == AREA_KIND_SEA || !AiHasAdjacentLandForces(a, PLAYER_UN)) continue;
    if (r.unitCount[0][PLAYER_GER] > most) {
      most = r.unitCount[0][PLAYER_GER];
      front = a;
    }
  }
  if (front == 0) {
    state.SkipWithError("no German front against the Western Allies");
    return;
  }
  int32_t potential = 0;
  for (auto _ : state) {
    gTally = Tally{};
    benchmark::DoNotOptimize(potential = AiAttackPotential(front, PLAYER_UN, 2));
  }
  state.counters["area"] = front;
  state.counters["potential"] = potential;
  state.counters["estimates"] = static_cast<double>(gTally.estimates);
}
BENCHMARK(OneAttackPotential)->Name("BM_AnchorOneAttackPotential")->Unit(benchmark::kMillisecond);

}  // namespace
