// The computer opponent's reach fills and attack potential, each on two
// games: the July 1939 game as the main menu starts it (argument 0) and the
// same game grown to a full unit table of 12,000 records (argument 1: land
// forces, fighters and fleets of every side added in their own areas and
// seas). Germany is the player on the move, so its fills run the rules'
// move checks. The fills are asked at the German land area holding the
// most German land units and at a sea area beside it. Anchor, in the same
// run: one counting pass over the same unit table (the player's units per
// type).

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>

#include "bench/ai_1939_bench.h"
#include "ai/shared/frame/ai_services.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/threat/threat_measures.h"
#include "bench/world_map_bench.h"
#include "engine/files.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/save/political_event.h"
#include "game/scenario/scenario_hooks.h"
#include "game/scenario/scenario_list.h"
#include "game/startup/preferences.h"
#include "game/state/area_status.h"
#include "game/state/hooks.h"
#include "game/state/new_game.h"
#include "game/state/state_queries.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/turn/message_log.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/replay_recorder.h"
#include "rules/turn/startup.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kFullTable = UNIT_SLOTS;

bool Start1939() {
  ai_bench::InstallProgramHooks(false);
  if (!ai_bench::StartComputer1939(PLAYER_GER)) return false;
  return true;
}

// Fills the unit table: in turn over the map, land forces and fighters in
// each side's land areas, fleets in the seas beside them.
bool GrowToFullTable() {
  uint32_t k = 0;
  for (uint32_t a = 1;; a = a % (gAreaCount - 1) + 1) {
    const AreaRecord& r = gAreas[a];
    if (r.name[0] == 0 || r.kind == AREA_KIND_SEA || r.owner < PLAYER_GER || r.owner > PLAYER_CHI) continue;
    const uint32_t n = ++k;
    uint32_t type = UNIT_INFANTRY + n % 4;
    uint32_t area = a;
    if (n % 7 == 0) type = UNIT_FIGHTER;
    if (n % 11 == 0) {
      for (uint32_t s = 0; s < AREA_NEIGHBOURS && r.neighbours[s] != 0; ++s) {
        const int16_t b = r.neighbours[s];
        if (b > 0 && gAreas[b].kind == AREA_KIND_SEA) area = static_cast<uint32_t>(b);
      }
      if (area != a) type = UNIT_HEAVY_FLEET + n % 2;
    }
    if (world_map_bench::Place(type, r.owner, area, true) == 0) break;  // the table is full
    if (k > 4 * kFullTable) return false;
  }
  RecomputeAreaStatus(0);
  return true;
}

struct Game {
  bool ok = false;
  uint32_t units = 0;
  uint32_t home = 0;  // the busiest German land area
  uint32_t sea = 0;   // a sea area beside it
};

Game gGame;
int64_t gBuilt = -1;

const Game& Build(int64_t which) {
  if (gBuilt == which) return gGame;
  gBuilt = which;
  gGame = Game{};
  if (!Start1939() || (which == 1 && !GrowToFullTable())) return gGame;
  int32_t most = 0;
  for (uint32_t a = 1; a < AreaLimit(); ++a) {
    if (gAreas[a].owner != PLAYER_GER || gAreas[a].kind == AREA_KIND_SEA) continue;
    const AreaRecord& r = gAreas[a];
    uint32_t sea = 0;
    for (uint32_t s = 0; s < AREA_NEIGHBOURS && r.neighbours[s] != 0; ++s) {
      const int16_t b = r.neighbours[s];
      if (b > 0 && gAreas[b].kind == AREA_KIND_SEA) sea = static_cast<uint32_t>(b);
    }
    const int32_t n = AiCountLand(a, PLAYER_GER);
    if (sea != 0 && n > most) {
      most = n;
      gGame.home = a;
      gGame.sea = sea;
    }
  }
  for (uint32_t id = 1; id < UnitLimit(); ++id) gGame.units += IsLiveUnit(id) ? 1 : 0;
  gGame.ok = gGame.home != 0;
  return gGame;
}

template <typename Run>
void RunOn(benchmark::State& state, Run run) {
  const Game& g = Build(state.range(0));
  if (!g.ok) {
    state.SkipWithError("the 1939 scenario was not found in the build's dat folder");
    return;
  }
  gCurrentPlayer = PLAYER_GER;
  for (auto _ : state) {
    run(g);
    benchmark::DoNotOptimize(gAreas[g.home].aiReach[UNIT_INFANTRY][PLAYER_GER]);
  }
  state.counters["units"] = g.units;
  state.counters["area"] = g.home;
}

void BM_FillReachLandAir(benchmark::State& state) {
  RunOn(state, [](const Game& g) { AiFillReachLandAir(g.home, 0, PLAYER_GER); });
}
void BM_FillReachAll(benchmark::State& state) {
  RunOn(state, [](const Game& g) { AiFillReachAll(g.sea, PLAYER_GER); });
}
void BM_FillSeaReach(benchmark::State& state) {
  RunOn(state, [](const Game& g) { AiFillSeaReach(g.sea, PLAYER_GER); });
}
void BM_RefillReachColumn(benchmark::State& state) {
  RunOn(state, [](const Game& g) { AiRefillReachColumn(g.home, PLAYER_GER); });
}
void BM_FillNearReachOfType(benchmark::State& state) {
  RunOn(state, [](const Game& g) { AiFillNearReachOfType(g.home, PLAYER_GER, UNIT_INFANTRY); });
}
void BM_FillReachOfType(benchmark::State& state) {
  RunOn(state, [](const Game& g) { AiFillReachOfType(g.sea, PLAYER_GER, UNIT_FIGHTER); });
}
void BM_FillReachAtFleets(benchmark::State& state) {
  RunOn(state, [](const Game&) { AiFillReachAtFleets(PLAYER_UN, PLAYER_GER); });
}
void BM_RefillReachAround(benchmark::State& state) {
  RunOn(state, [](const Game& g) { AiRefillReachAround(g.home, PLAYER_GER, PLAYER_SOV); });
}
// The Soviet threat to the German area (a player not on the move: no move
// checks), estimated anew each time, and answered from the cache.
void BM_AttackPotential(benchmark::State& state) {
  RunOn(state, [](const Game& g) { benchmark::DoNotOptimize(AiAttackPotential(g.home, PLAYER_SOV, 1)); });
}
// The same with the Soviets on the move: each listed unit's move check runs.
void BM_AttackPotentialOnTheMove(benchmark::State& state) {
  RunOn(state, [](const Game& g) {
    gCurrentPlayer = PLAYER_SOV;
    benchmark::DoNotOptimize(AiAttackPotential(g.home, PLAYER_SOV, 1));
    gCurrentPlayer = PLAYER_GER;
  });
}
void BM_AttackPotentialCached(benchmark::State& state) {
  AiAttackPotentialScope scope;
  RunOn(state, [](const Game& g) { benchmark::DoNotOptimize(AiAttackPotential(g.home, PLAYER_SOV, 1)); });
}

// Anchor: one pass over the same unit table counting the player's units per
// type.
void BM_AnchorCountingPass(benchmark::State& state) {
  RunOn(state, [](const Game& g) {
    int32_t counts[UNIT_TYPE_SLOTS] = {};
    const uint32_t limit = UnitLimit();
    for (uint32_t id = 1; id < limit; ++id) {
      const UnitRecord& u = gUnits[id];
      if (u.owner == PLAYER_GER && u.type < UNIT_TYPE_SLOTS && u.area != 0) ++counts[u.type];
    }
    gAreas[g.home].aiReach[UNIT_INFANTRY][PLAYER_GER] = static_cast<int16_t>(counts[UNIT_INFANTRY]);
  });
}

#define REACH_BENCH(name) BENCHMARK(name)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)
REACH_BENCH(BM_AnchorCountingPass);
REACH_BENCH(BM_FillReachLandAir);
REACH_BENCH(BM_FillReachAll);
REACH_BENCH(BM_FillSeaReach);
REACH_BENCH(BM_RefillReachColumn);
REACH_BENCH(BM_FillNearReachOfType);
REACH_BENCH(BM_FillReachOfType);
REACH_BENCH(BM_FillReachAtFleets);
REACH_BENCH(BM_RefillReachAround);
REACH_BENCH(BM_AttackPotential);
REACH_BENCH(BM_AttackPotentialOnTheMove);
REACH_BENCH(BM_AttackPotentialCached);

}  // namespace
