// The side plans of ai/sides in the July 1939 game (the game's own scenario,
// read from the build's dat folder as the main menu starts it, with the
// program's own hooks and the side plans installed), beside their anchor in
// the same run:
// - China's whole movement script in a 1940 turn (repairs, presets, both
//   attack-list passes, routes, theatre fills, end pass), a fresh game for
//   every iteration with the year set to 1940, set up outside the timing;
// - Japan's whole movement script in a spring 1940 turn at peace, and in a
//   spring 1942 turn at war with the Western Allies (the United States'
//   war entry made by the rules before the timing), each in a fresh game;
// - GermanGatherToArea (66) with 67 gravely threatened, so that every
//   other German area transfers forces to 66 (its longest path);
// - GermanDefenceChain (120), the longest German walk (to 68 through six
//   links), with the Soviet areas 361, 116, 109, 105 and 94 handed to
//   Germany so that the walk tests every link;
// - the Soviet war script's first movement phase of 1939 (one pass);
// - the Soviet Far East garrison step at war with Germany, with 201 and 165
//   holding a surplus: one pass's slice of units examined (a pass should
//   stay within 20 ms), and the whole scan in one pass;
// - the anchor: one AiAttackPotential of the Western Allies on area 66.
// Each reports the combat estimates and the units it moved. A side-turn
// should stay well within 10 s.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/ai_1939_bench.h"
#include "ai/shared/frame/turn_entry.h"
#include "ai/shared/plans/side_plan_services.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/threat_measures.h"
#include "ai/sides/chinese/chinese_plan.h"
#include "ai/sides/german/german_defence_chain.h"
#include "ai/sides/german/german_gathering.h"
#include "ai/sides/japanese/japanese_plan.h"
#include "ai/sides/side_services.h"
#include "ai/sides/soviet/soviet_turn_script.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/startup/preferences.h"
#include "game/state/area_status.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/politics/war_readiness.h"
#include "rules/turn/main_loop.h"

namespace {

using ai_bench::gEstimates;

bool Start(benchmark::State& state, uint32_t player) {
  ai_bench::InstallProgramHooks(true);
  InstallSidePlanServices();
  InstallSideScriptServices();
  if (!ai_bench::StartComputer1939(player)) {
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

int32_t UnitsMoved(const std::vector<uint32_t>& before) {
  int32_t n = 0;
  for (uint32_t id = 1; id < UnitLimit(); ++id) n += gUnits[id].area != before[id] ? 1 : 0;
  return n;
}

template <typename Setup, typename Call>
void Measure(benchmark::State& state, uint32_t player, Setup setup, Call call) {
  if (!Start(state, player)) return;
  int32_t moved = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Start(state, player);
    setup();
    const std::vector<uint32_t> before = UnitAreas();
    gEstimates = 0;
    state.ResumeTiming();
    call();
    state.PauseTiming();
    moved = UnitsMoved(before);
    state.ResumeTiming();
  }
  state.counters["estimates"] = static_cast<double>(gEstimates);
  state.counters["units_moved"] = moved;
}

void ChineseTurn1940(benchmark::State& state) {
  Measure(
      state, PLAYER_CHI, [] { gYear = 1940; },
      [] {
        uint32_t words[10] = {};
        ChineseTurnScript(words);
      });
}
BENCHMARK(ChineseTurn1940)->Name("BM_ChineseTurnScript1940")->Iterations(10)->Unit(benchmark::kMillisecond);

void JapaneseTurn(benchmark::State& state, uint32_t year, bool atWar) {
  Measure(
      state, PLAYER_JAP,
      [year, atWar] {
        gYear = year;
        gMonth = 4;
        gTurn = 2;
        if (atWar) {
          gWarReadinessUS[0] = gWarReadinessRules.usa[1];
          UsEntersWar();
        }
      },
      [] {
        uint32_t words[10] = {};
        JapaneseTurnScript(words);
      });
}
void JapaneseTurn1940(benchmark::State& state) { JapaneseTurn(state, 1940, false); }
void JapaneseTurn1942AtWar(benchmark::State& state) { JapaneseTurn(state, 1942, true); }
BENCHMARK(JapaneseTurn1940)->Name("BM_JapaneseTurnScript1940")->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(JapaneseTurn1942AtWar)->Name("BM_JapaneseTurnScript1942AtWar")->Iterations(10)->Unit(benchmark::kMillisecond);

// The gathering's estimates answer 61 at 67 (gravely threatened) and 30 at
// 66, so that it skips 67's surplus and walks every German area.
int32_t ThreatenedEstimate(uint32_t attacker, uint32_t area, int32_t* dealt, int32_t* taken, uint32_t from,
                           int32_t extra, const uint32_t* list, int32_t stop) {
  if (area == 67 || area == 66) {
    ++gEstimates;
    *dealt = 0;
    *taken = 0;
    return area == 67 ? 61 : 30;
  }
  return ai_bench::CountedEstimate(attacker, area, dealt, taken, from, extra, list, stop);
}

void GatherTo66(benchmark::State& state) {
  Measure(
      state, PLAYER_GER, [] { gAiHooks.EstimateCombat = ThreatenedEstimate; },
      [] { benchmark::DoNotOptimize(GermanGatherToArea(66)); });
}
BENCHMARK(GatherTo66)->Name("BM_GermanGatherTo66WithEveryArea")->Iterations(10)->Unit(benchmark::kMillisecond);

void ChainFrom120(benchmark::State& state) {
  Measure(
      state, PLAYER_GER,
      [] {
        for (const uint32_t a : {361u, 116u, 109u, 105u, 94u}) gAreas[a].owner = PLAYER_GER;
        RecomputeAreaStatus(0);
      },
      [] { benchmark::DoNotOptimize(GermanDefenceChain(120)); });
}
BENCHMARK(ChainFrom120)->Name("BM_GermanDefenceChainFrom120")->Iterations(10)->Unit(benchmark::kMillisecond);

void SovietTurn1939(benchmark::State& state) {
  // The scenario's first-turn allowance of frozen units' strategic moves, as
  // the phase machine sets it at the turn start.
  Measure(
      state, PLAYER_SOV, [] { gFrozenMovers.count[PLAYER_SOV] = 1; },
      [] {
        uint32_t words[10] = {};
        SovietTurnScript(words);
      });
}
BENCHMARK(SovietTurn1939)->Name("BM_SovietTurnScript1939")->Iterations(5)->Unit(benchmark::kMillisecond);

// The Far East step's budget as a pass spends it, counted here so that each
// iteration starts a fresh pass; 0 means no budget (the whole scan).
uint32_t gFarEastBudget = 0;
uint32_t gFarEastExamined = 0;
bool FarEastSlice(uint32_t examined) {
  gFarEastExamined += examined;
  return gFarEastBudget != 0 && gFarEastExamined >= gFarEastBudget;
}

// At war with Germany and at peace with Japan; the Soviet Far East, thawed,
// holds a surplus of infantry, armour, artillery, fighters and militia.
void FarEastAtWar() {
  gNations[8].atWar[PLAYER_GER] = 1;
  gNations[8].atWar[PLAYER_JAP] = 0;
  for (const uint32_t area : {201u, 165u}) {
    gAreas[area].frozen = 0;  // thawed, so that the surplus may leave
    for (const uint32_t type : {UNIT_INFANTRY, UNIT_ARMOR, UNIT_ARTILLERY, UNIT_FIGHTER, UNIT_MILITIA}) {
      for (int i = 0; i < 6; ++i) CreateUnits(type, PLAYER_SOV, 8, area, false, true, 0);
    }
  }
  RecomputeAreaStatus(0);
  gSovietScriptOps.AiSliceSpent = FarEastSlice;
  gFarEastExamined = 0;
}

void FarEastStep(benchmark::State& state, uint32_t budget) {
  uint32_t examined = 0;
  Measure(
      state, PLAYER_SOV,
      [budget] {
        FarEastAtWar();
        gFarEastBudget = budget;
      },
      [&examined] {
        uint32_t words[10] = {};
        SovietFarEastGarrisonMoves(words);
        examined = gFarEastExamined;
      });
  ResetSovietScriptOperations();
  state.counters["units_examined"] = examined;
}
void FarEastOneSlice(benchmark::State& state) { FarEastStep(state, AI_SLICE_UNITS); }
void FarEastWholeScan(benchmark::State& state) { FarEastStep(state, 0); }
BENCHMARK(FarEastOneSlice)->Name("BM_SovietFarEastGarrisonOneSlice")->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(FarEastWholeScan)->Name("BM_SovietFarEastGarrisonWholeScan")->Iterations(10)->Unit(benchmark::kMillisecond);

// The anchor: one attack potential of the Western Allies on 66.
void OneAttackPotential(benchmark::State& state) {
  if (!Start(state, PLAYER_GER)) return;
  int32_t potential = 0;
  for (auto _ : state) benchmark::DoNotOptimize(potential = AiAttackPotential(66, PLAYER_UN, 1));
  state.counters["potential"] = potential;
}
BENCHMARK(OneAttackPotential)->Name("BM_AnchorOneAttackPotential66")->Unit(benchmark::kMillisecond);

}  // namespace
