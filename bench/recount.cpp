// The recounts of the area figures in the July 1939 game (the game's own
// scenario, read from the build's dat folder as the main menu starts it),
// each beside its anchor in the same run:
// - one empty game turn with every side left to the computer (nobody moves,
//   the phase machine runs every phase with the program's own hooks) beside
//   one pass over the unit table per phase of that turn (the recount of
//   every area, once per phase);
// - the recount after a unit comes onto the map from construction beside
//   the recount of one area from its own unit list.

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>

#include "ai_1939_bench.h"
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

void InstallHooks() {
  ResetGameHooks();
  ResetTurnHooks();
  ResetInterfaceHooks();
  ResetAiHooks();
  ResetNetHooks();
  ResetPoliticalEventHooks();
  InstallRulesHooks();
}

// A new July 1939 game with every side at the computer's controls, as the
// main menu starts it.
bool Start1939() {
  if (!ai_bench::StartComputer1939(PLAYER_GER)) return false;
  for (uint32_t p = PLAYER_GER; p <= PLAYER_NEU; ++p) gPlayers[p].words[OPTION_COMPUTER_PRODUCTION] = 1;
  // Without a window nobody reads the event messages and the phases would
  // wait for them up to their time limits: the clock runs a second a look.
  static uint32_t clock = 0;
  gGameHooks.Milliseconds = [] { return clock += 1000; };
  gCurrentPlayer = PlayerInOrder(0);
  gPhase = PHASE_TURN_START;
  gRunning = 1;
  std::memset(gPrefs.words, 0, sizeof gPrefs.words);
  return true;
}

// What one game turn runs, counted through the hook tables on a game of its
// own: the phases entered, the recounts of every area and of one area, and
// the victory-point computations.
struct TurnCounts {
  double phases = 0;
  double fullRecounts = 0;
  double areaRecounts = 0;
  double victoryPoints = 0;
};

TurnCounts* gCounting = nullptr;
void (*gRealRecompute)(uint32_t) = nullptr;
void (*gRealVictoryPoints)() = nullptr;

TurnCounts CountOneTurn() {
  TurnCounts counts;
  if (!Start1939()) return counts;
  gCounting = &counts;
  gRealRecompute = gGameHooks.RecomputeAreaStatus;
  gRealVictoryPoints = gTurnHooks.ComputeVictoryPoints;
  gGameHooks.RecomputeAreaStatus = [](uint32_t area) {
    (area == 0 ? gCounting->fullRecounts : gCounting->areaRecounts) += 1;
    gRealRecompute(area);
  };
  gTurnHooks.ComputeVictoryPoints = [] {
    gCounting->victoryPoints += 1;
    gRealVictoryPoints();
  };
  uint32_t phase = ~0u;
  uint32_t player = ~0u;
  for (int step = 0; step < 10000 && gTurn == 1 && gPhase != PHASE_GAME_OVER; ++step) {
    if (gPhase != phase || gCurrentPlayer != player) {
      phase = gPhase;
      player = gCurrentPlayer;
      counts.phases += 1;
    }
    UpdateGamePhase();
  }
  InstallHooks();
  gCounting = nullptr;
  return counts;
}

void ReportCounts(benchmark::State& state, const TurnCounts& c) {
  state.counters["phases"] = c.phases;
  state.counters["full_recounts"] = c.fullRecounts;
  state.counters["area_recounts"] = c.areaRecounts;
  state.counters["victory_points"] = c.victoryPoints;
  state.counters["units"] = static_cast<double>(gUnitCount - 1);
}

void BM_Empty1939TurnAllComputer(benchmark::State& state) {
  InstallHooks();
  const TurnCounts counts = CountOneTurn();
  if (counts.phases == 0) {
    state.SkipWithError("the 1939 scenario was not found in the build's dat folder");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    Start1939();
    state.ResumeTiming();
    for (int step = 0; step < 10000 && gTurn == 1 && gPhase != PHASE_GAME_OVER; ++step) UpdateGamePhase();
    benchmark::DoNotOptimize(gUnits[1].dice.values[0]);
  }
  ReportCounts(state, counts);
}
BENCHMARK(BM_Empty1939TurnAllComputer)->Unit(benchmark::kMillisecond)->Iterations(8);

// The anchor: the recount of every area (one pass over the unit table) as
// many times as the turn enters a phase.
void BM_OneUnitTablePassPerPhase(benchmark::State& state) {
  InstallHooks();
  const TurnCounts counts = CountOneTurn();
  if (counts.phases == 0 || !Start1939()) {
    state.SkipWithError("the 1939 scenario was not found in the build's dat folder");
    return;
  }
  const int passes = static_cast<int>(counts.phases);
  for (auto _ : state) {
    for (int i = 0; i < passes; ++i) RecomputeAreaStatus(0);
    benchmark::DoNotOptimize(gAreas[1].unitCount[0][0]);
  }
  ReportCounts(state, counts);
}
BENCHMARK(BM_OneUnitTablePassPerPhase)->Unit(benchmark::kMillisecond);

// The land area of the 1939 game that holds the most units, and a German
// infantry under construction there with nothing left to pay.
uint32_t BusiestLandArea() {
  uint32_t best = 0;
  int32_t most = -1;
  for (uint32_t a = 1; a < gAreaCount; ++a) {
    const AreaRecord& r = gAreas[a];
    if (r.kind == AREA_KIND_SEA || r.owner != PLAYER_GER) continue;
    int32_t n = 0;
    for (uint32_t p = 0; p < PLAYER_COUNT; ++p) n += r.unitCount[0][p];
    if (n > most) {
      most = n;
      best = a;
    }
  }
  return best;
}

uint32_t BuildInfantry(uint32_t area) {
  const uint32_t id = CreateUnits(UNIT_INFANTRY, PLAYER_GER, gAreas[area].nation, area, true, true, 0);
  if (id != 0) gUnits[id].buildRemaining = 0;
  return id;
}

// A unit finished in production comes onto the map: it is placed in its
// build area with the recount a placement makes, then taken off again
// without a recount (as under construction) for the next round.
void BM_PlacementRecount(benchmark::State& state) {
  InstallHooks();
  if (!Start1939()) {
    state.SkipWithError("the 1939 scenario was not found in the build's dat folder");
    return;
  }
  const uint32_t area = BusiestLandArea();
  const uint32_t unit = BuildInfantry(area);
  if (unit == 0) {
    state.SkipWithError("no unit could be made");
    return;
  }
  for (auto _ : state) {
    PlaceUnit(unit, area, false, true);
    PlaceUnit(unit, 0, false, false);
    gUnits[unit].buildArea = area;
  }
  state.counters["units"] = static_cast<double>(gUnitCount - 1);
  state.counters["area_units"] = static_cast<double>(gAreas[area].unitCount[0][PLAYER_GER]);
}
BENCHMARK(BM_PlacementRecount)->Unit(benchmark::kMicrosecond);

// The anchor: the recount of the same area from its own unit list.
void BM_OneAreaListRecount(benchmark::State& state) {
  InstallHooks();
  if (!Start1939()) {
    state.SkipWithError("the 1939 scenario was not found in the build's dat folder");
    return;
  }
  const uint32_t area = BusiestLandArea();
  for (auto _ : state) {
    RecomputeAreaStatus(area);
    benchmark::DoNotOptimize(gAreas[area].unitCount[0][0]);
  }
  state.counters["units"] = static_cast<double>(gUnitCount - 1);
  state.counters["area_units"] = static_cast<double>(gAreas[area].unitCount[0][PLAYER_GER]);
}
BENCHMARK(BM_OneAreaListRecount)->Unit(benchmark::kMicrosecond);

}  // namespace
