// The computer opponent's naval sweep and an amphibious move in the July 1939
// game (the game's own scenario, read from the build's dat folder as the
// main menu starts it, with the program's own hooks), beside their anchor in
// the same run:
// - AiStrikeEnemyPlayer of the Western Allies against Germany, two German
//   ships of each port put to sea and the focus on the sea area holding the
//   most German fleets, with the estimates it asked, the units it moved and
//   the battles it fought;
// - AiAmphibiousMove of Japan from island 212 to island 216 over sea 211,
//   with the units it moved;
// - the anchor: one combat estimate of the Western Allies in that sea area
//   with their surface warships within 6 naval steps joining.
// Each sweep and move plays on a fresh copy of the game (made outside the
// timing).

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "ai/shared/estimate/combat_estimate.h"
#include "ai/shared/sea/naval_strike.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/transport/transfers.h"
#include "bench/ai_1939_bench.h"
#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/startup/preferences.h"
#include "game/state/area_status.h"
#include "rules/combat/combat_hooks.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/turn/main_loop.h"

namespace {

constexpr uint32_t kIslandFrom = 212;
constexpr uint32_t kIslandTo = 216;
constexpr uint32_t kIslandSea = 211;

uint64_t gEstimates = 0;
uint64_t gBattles = 0;
decltype(AiHooks::EstimateCombat) gRealEstimate = nullptr;
decltype(CombatHooks::NetSendCombatCue) gRealCue = nullptr;

void InstallCountingHooks() {
  ai_bench::InstallProgramHooks(true);
  gRealEstimate = gAiHooks.EstimateCombat;
  gAiHooks.EstimateCombat = [](uint32_t attacker, uint32_t area, int32_t* d, int32_t* a, uint32_t defenderArea,
                               int32_t extra, const uint32_t* units, int32_t stop) {
    ++gEstimates;
    return gRealEstimate(attacker, area, d, a, defenderArea, extra, units, stop);
  };
  gRealCue = gCombatHooks.NetSendCombatCue;
  gCombatHooks.NetSendCombatCue = [](uint32_t area, uint32_t attacker, uint32_t defender) {
    ++gBattles;
    gRealCue(area, attacker, defender);
  };
}

bool Start1939(uint32_t player) {
  if (!ai_bench::StartComputer1939(player)) return false;
  std::memset(gPrefs.words, 0, sizeof gPrefs.words);
  gRunning = 1;
  gAiWorkState = AiWorkState{};
  RecomputeAreaStatus(0);
  return true;
}

// Two German ships of each port put to sea.
void PutGermanShipsToSea() {
  for (uint32_t port = 1; port < AreaLimit(); ++port) {
    if (gAreas[port].kind == AREA_KIND_SEA || gAreas[port].portCount == 0) continue;
    int32_t out = 0;
    for (uint32_t u = 1; u < UnitLimit() && out < 2; ++u) {
      const UnitRecord& r = gUnits[u];
      if (r.owner != PLAYER_GER || r.area != port || r.type < UNIT_CARRIER_FLEET || r.type > UNIT_SUBMARINE_FLEET) {
        continue;
      }
      PlaceUnit(u, gAreas[port].ports[0], true, false);
      ++out;
    }
  }
  RecomputeAreaStatus(0);
}

uint32_t GermanFleetBase() {
  uint32_t best = 0;
  for (uint32_t a = 1; a < AreaLimit(); ++a) {
    if (gAreas[a].kind != AREA_KIND_SEA) continue;
    if (AiCountFleets(a, PLAYER_GER) > (best == 0 ? 0 : AiCountFleets(best, PLAYER_GER))) best = a;
  }
  return best;
}

// The sweep's game: false (with the benchmark skipped) when it cannot be made.
bool StartSweep(benchmark::State& state, uint32_t* base) {
  if (!Start1939(PLAYER_UN)) {
    state.SkipWithError("the 1939 scenario was not found in the build's dat folder");
    return false;
  }
  PutGermanShipsToSea();
  *base = GermanFleetBase();
  if (*base == 0) {
    state.SkipWithError("no German fleet at sea");
    return false;
  }
  gAiFocusArea = *base;
  return true;
}

// Where every unit stood and what it had used, to count the units a call
// moved: those now elsewhere or with more movement used.
struct Places {
  std::vector<uint32_t> area;
  std::vector<uint32_t> used;
};
Places Snapshot() {
  Places p;
  for (uint32_t u = 0; u < UnitLimit(); ++u) {
    p.area.push_back(gUnits[u].area);
    p.used.push_back(gUnits[u].movementUsed);
  }
  return p;
}
int32_t UnitsMovedSince(const Places& p) {
  int32_t n = 0;
  for (uint32_t u = 1; u < UnitLimit() && u < p.area.size(); ++u) {
    n += gUnits[u].area != p.area[u] || gUnits[u].movementUsed > p.used[u] ? 1 : 0;
  }
  return n;
}

void StrikeEnemyPlayer(benchmark::State& state) {
  InstallCountingHooks();
  uint32_t base = 0;
  uint64_t estimates = 0;
  uint64_t battles = 0;
  int32_t moved = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!StartSweep(state, &base)) return;
    const Places before = Snapshot();
    const uint64_t e = gEstimates;
    const uint64_t b = gBattles;
    state.ResumeTiming();
    AiStrikeEnemyPlayer(PLAYER_UN, PLAYER_GER);
    state.PauseTiming();
    estimates = gEstimates - e;
    battles = gBattles - b;
    moved = UnitsMovedSince(before);
    state.ResumeTiming();
  }
  state.counters["focus"] = base;
  state.counters["estimates"] = static_cast<double>(estimates);
  state.counters["moves"] = moved;
  state.counters["battles"] = static_cast<double>(battles);
}
BENCHMARK(StrikeEnemyPlayer)->Name("BM_StrikeEnemyPlayer")->Unit(benchmark::kMillisecond)->Iterations(5);

void AmphibiousMove(benchmark::State& state) {
  InstallCountingHooks();
  uint64_t estimates = 0;
  int32_t moved = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!Start1939(PLAYER_JAP)) {
      state.SkipWithError("the 1939 scenario was not found in the build's dat folder");
      return;
    }
    const uint64_t e = gEstimates;
    const Places before = Snapshot();
    state.ResumeTiming();
    AiAmphibiousMove(kIslandTo, kIslandFrom, kIslandSea, kIslandSea, PLAYER_JAP, PLAYER_UN);
    state.PauseTiming();
    estimates = gEstimates - e;
    moved = UnitsMovedSince(before);
    state.ResumeTiming();
  }
  state.counters["estimates"] = static_cast<double>(estimates);
  state.counters["moves"] = moved;
}
BENCHMARK(AmphibiousMove)->Name("BM_AmphibiousMove")->Unit(benchmark::kMillisecond)->Iterations(5);

// The anchor: one estimate of the Western Allies' attack in the sweep's
// focus with their surface warships within 6 naval steps of it joining.
void OneEstimateAtTheFocus(benchmark::State& state) {
  InstallCountingHooks();
  uint32_t base = 0;
  if (!StartSweep(state, &base)) return;
  std::vector<uint32_t> force;
  for (uint32_t u = 1; u < UnitLimit(); ++u) {
    const UnitRecord& r = gUnits[u];
    if (r.owner != PLAYER_UN || r.type < UNIT_CARRIER_FLEET || r.type > UNIT_LIGHT_FLEET || !IsMapArea(r.area)) continue;
    if (AreaDistance(r.area, base, 2, 1, 0) <= 6) force.push_back(u);
  }
  for (auto _ : state) {
    int32_t dealt = 0;
    int32_t taken = 0;
    benchmark::DoNotOptimize(EstimateCombat(PLAYER_UN, base, &dealt, &taken, base,
                                            static_cast<int32_t>(force.size()), force.data(), 0));
  }
  state.counters["focus"] = base;
  state.counters["units"] = static_cast<double>(force.size());
}
BENCHMARK(OneEstimateAtTheFocus)->Name("BM_AnchorOneEstimateAtTheFocus")->Unit(benchmark::kMillisecond);

}  // namespace
