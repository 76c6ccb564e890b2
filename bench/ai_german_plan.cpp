// Germany's plan in the July 1939 game (the game's own scenario, read from
// the build's dat folder as the main menu starts it, with the program's own
// hooks and the side plans installed), beside their anchor in the same run:
// - Germany's whole movement phase at turn 1 (the opening against 68 and
//   97, the build holds, the end pass), a fresh game for every iteration;
// - the same game with the calendar set to July 1941, Vichy standing and
//   Germany and the Soviet Union at war (a stand-in for the eastern
//   campaign: the whole script runs, fronts, strikes and return passes);
// - one gathering pass of three heavy fleets (the pass of the operations
//   from 73) into sea area 74, which neither of the two of 66 can reach on
//   turn 1, so that every ring measures them again, and into 96, where both
//   go; each once on the rules' cached distances and once searching every
//   distance anew; both move the same units (checked before timing);
// - the anchor: one AiAttackPotential of the Western Allies on area 66.
// Counters: combat estimates, simulated battles (at most 25 per estimate),
// distance searches and units moved. The data set has no 1941 or 1944
// scenario, so those years' own positions are not measured here.
// A side-turn should stay well within 10 s.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "ai/shared/estimate/combat_estimate.h"
#include "ai/shared/plans/side_frame.h"
#include "ai/shared/plans/side_plan_services.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/threat_measures.h"
#include "ai/sides/german/german_operations73.h"
#include "ai/sides/german/german_turn_script.h"
#include "ai/sides/side_services.h"
#include "bench/ai_1939_bench.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/startup/preferences.h"
#include "game/state/area_status.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/turn/main_loop.h"

namespace {

using ai_bench::gEstimates;

bool Start(benchmark::State& state) {
  ai_bench::InstallProgramHooks(true);
  InstallSidePlanServices();
  InstallSideScriptServices();
  if (!ai_bench::StartComputer1939(PLAYER_GER)) {
    state.SkipWithError("the 1939 scenario was not found in the build's dat folder");
    return false;
  }
  std::memset(gPrefs.words, 0, sizeof gPrefs.words);
  gRunning = 1;
  gAiWorkState = AiWorkState{};
  RecomputeAreaStatus(0);
  ai_bench::CountEstimates();
  return true;
}

using ai_bench::UnitAreas;

std::vector<uint32_t> Moved(const std::vector<uint32_t>& before) {
  std::vector<uint32_t> ids;
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    if (gUnits[id].area != before[id]) ids.push_back(id);
  }
  return ids;
}

struct Counts {
  uint64_t estimates = 0;
  uint64_t searches = 0;
  size_t moved = 0;
};

template <typename Call, typename Setup>
void Measure(benchmark::State& state, Call call, Setup setup) {
  if (!Start(state)) return;
  Counts last;
  for (auto _ : state) {
    state.PauseTiming();
    Start(state);
    setup();
    const std::vector<uint32_t> before = UnitAreas();
    gEstimates = 0;
    const uint64_t searches = DistanceSearchCount();
    state.ResumeTiming();
    call();
    state.PauseTiming();
    last = Counts{gEstimates, DistanceSearchCount() - searches, Moved(before).size()};
    state.ResumeTiming();
  }
  state.counters["estimates"] = static_cast<double>(last.estimates);
  state.counters["simulated_battles_max"] = static_cast<double>(last.estimates * ESTIMATE_RUNS_COMPUTER);
  state.counters["distance_searches"] = static_cast<double>(last.searches);
  state.counters["units_moved"] = static_cast<double>(last.moved);
}

template <typename Call>
void Measure(benchmark::State& state, Call call) {
  Measure(state, call, [] {});
}

void GermanPhase1939(benchmark::State& state) {
  Measure(state, [] {
    uint32_t words[10] = {};
    GermanTurnScript(words);
  });
}
BENCHMARK(GermanPhase1939)->Name("BM_GermanMovementPhase1939Turn1")->Iterations(5)->Unit(benchmark::kMillisecond);

void GermanPhaseAs1941(benchmark::State& state) {
  Measure(
      state,
      [] {
        uint32_t words[10] = {};
        GermanTurnScript(words);
      },
      [] {
        gYear = 1941;
        gMonth = 7;
        gTurn = 3;
        gVichyCreated = 1;
        gNations[AI_NATION_GERMANY].atWar[PLAYER_SOV] = 1;
        gNations[AI_NATION_SOVIET].atWar[PLAYER_GER] = 1;
      });
}
BENCHMARK(GermanPhaseAs1941)
    ->Name("BM_GermanMovementPhase1939MapAsJuly1941AtWar")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Three heavy fleets into the sea area; the units moved.
std::vector<uint32_t> Gather(uint32_t sea, bool recompute) {
  const std::vector<uint32_t> before = UnitAreas();
  gAiNationFilter = 0;
  GermanGatherPassWith(sea, UNIT_HEAVY_FLEET, 3, recompute);
  return Moved(before);
}

void GatherPass(benchmark::State& state) {
  const auto sea = static_cast<uint32_t>(state.range(0));
  const bool recompute = state.range(1) != 0;
  if (!Start(state)) return;
  const std::vector<uint32_t> cached = Gather(sea, false);
  Start(state);
  if (Gather(sea, true) != cached) {
    state.SkipWithError("the cached and the searched distances moved different units");
    return;
  }
  Measure(state, [sea, recompute] { benchmark::DoNotOptimize(Gather(sea, recompute)); });
}
BENCHMARK(GatherPass)
    ->Name("BM_GermanGatherPass")
    ->ArgNames({"sea", "recompute"})
    ->Args({74, 0})
    ->Args({74, 1})
    ->Args({96, 0})
    ->Args({96, 1})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The anchor: one attack potential of the Western Allies on 66.
void OneAttackPotential(benchmark::State& state) {
  if (!Start(state)) return;
  int32_t potential = 0;
  for (auto _ : state) benchmark::DoNotOptimize(potential = AiAttackPotential(66, PLAYER_UN, 1));
  state.counters["potential"] = potential;
}
BENCHMARK(OneAttackPotential)->Name("BM_AnchorOneAttackPotential66")->Unit(benchmark::kMillisecond);

}  // namespace
