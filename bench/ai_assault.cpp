// The computer opponent's assault in the July 1939 game (the game's own
// scenario, read from the build's dat folder as the main menu starts it,
// with the program's own hooks), beside its anchor in the same run:
// - AiAssault with the neighbour majority set, as AiAttackArea makes it, on
//   the area of a side at war with Germany with the most German land units
//   beside it, at the distance AiAttackArea gives it, with the estimates,
//   move checks (path searches), distance searches and moves one assault
//   made; the game is started anew (untimed) before each run, so that every
//   run makes the first assault of the turn;
// - the anchor: one full combat estimate of that area with every German
//   land and air unit in the German land areas beside it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "ai/shared/assault/assault.h"
#include "ai/shared/estimate/combat_estimate.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/tables/ai_tables.h"
#include "bench/ai_1939_bench.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "rules/movement/area_distance.h"

namespace {

bool Start1939() {
  ai_bench::InstallProgramHooks(true);
  if (!ai_bench::StartComputer1939(PLAYER_GER)) return false;
  std::memset(gPrefs.words, 0, sizeof gPrefs.words);
  gRunning = 1;
  gAiWorkState = AiWorkState{};
  RecomputeAreaStatus(0);
  return true;
}

bool GermanLand(uint32_t area) { return gAreas[area].owner == PLAYER_GER && gAreas[area].kind != AREA_KIND_SEA; }

// The enemy land area with the most German land units beside it.
uint32_t FindTarget() {
  uint32_t best = 0;
  int32_t most = 0;
  for (uint32_t t = 1; t < AREA_SLOTS; ++t) {
    const AreaRecord& a = gAreas[t];
    if (a.name[0] == 0 || a.kind == AREA_KIND_SEA || a.owner == PLAYER_GER || !AiAtWarOver(t, PLAYER_GER, a.owner)) {
      continue;
    }
    int32_t beside = 0;
    for (const int16_t n : a.neighbours) {
      if (n > 0 && GermanLand(static_cast<uint32_t>(n))) beside += AiCountLand(static_cast<uint32_t>(n), PLAYER_GER);
    }
    if (beside > most) {
      most = beside;
      best = t;
    }
  }
  return best;
}

bool StartTarget(benchmark::State& state, uint32_t* target) {
  if (!Start1939()) {
    state.SkipWithError("the 1939 scenario was not found in the build's dat folder");
    return false;
  }
  *target = FindTarget();
  if (*target == 0) {
    state.SkipWithError("no German front");
    return false;
  }
  return true;
}

void Assault(benchmark::State& state) {
  uint32_t t = 0;
  if (!StartTarget(state, &t)) return;
  const int32_t d = AiAttackAreaDistance(t, PLAYER_GER);
  AiAssaultCounts used{};
  uint64_t searches = 0;
  bool stays = false;
  for (auto _ : state) {
    state.PauseTiming();
    if (!Start1939()) {
      state.SkipWithError("the 1939 game did not start again");
      return;
    }
    state.ResumeTiming();
    const AiAssaultCounts c0 = AiAssaultCounters();
    const uint64_t s0 = DistanceSearchCount();
    gAiNeighbourMajority = 1;
    stays = AiAssault(t, PLAYER_GER, AI_ASSAULT_ALL_ARMS, d);
    gAiNeighbourMajority = 0;
    const AiAssaultCounts c1 = AiAssaultCounters();
    used = AiAssaultCounts{c1.estimates - c0.estimates, c1.moveChecks - c0.moveChecks, c1.moves - c0.moves};
    searches = DistanceSearchCount() - s0;
  }
  state.counters["target"] = t;
  state.counters["distance"] = d;
  state.counters["stays"] = stays ? 1 : 0;
  state.counters["estimates"] = static_cast<double>(used.estimates);
  state.counters["move_checks"] = static_cast<double>(used.moveChecks);
  state.counters["distance_searches"] = static_cast<double>(searches);
  state.counters["moves"] = static_cast<double>(used.moves);
}
BENCHMARK(Assault)->Name("BM_Assault1939")->Iterations(20)->Unit(benchmark::kMillisecond);

// The anchor: one full estimate with the German units beside the target.
void OneEstimateWithTheUnitsBeside(benchmark::State& state) {
  uint32_t t = 0;
  if (!StartTarget(state, &t)) return;
  std::vector<uint32_t> force;
  for (uint32_t id = 1; id < UnitLimit() && force.size() < AI_ASSAULT_MAX_UNITS; ++id) {
    const UnitRecord& u = gUnits[id];
    if (u.owner != PLAYER_GER || !IsUnitType(u.type) || !IsMapArea(u.area) || !GermanLand(u.area)) continue;
    if (!AreasAdjacent(u.area, t) || u.type > UNIT_FLAK) continue;
    force.push_back(id);
  }
  for (auto _ : state) {
    int32_t dealt = 0;
    int32_t taken = 0;
    benchmark::DoNotOptimize(
        EstimateCombat(PLAYER_GER, t, &dealt, &taken, t, static_cast<int32_t>(force.size()), force.data(), 0));
  }
  state.counters["units"] = static_cast<double>(force.size());
}
BENCHMARK(OneEstimateWithTheUnitsBeside)->Name("BM_AnchorOneEstimateWithTheUnitsBeside")->Unit(benchmark::kMillisecond);

}  // namespace
