// The war with every side at the computer, through the program's own hook
// installation and the unattended preferences (no delays, no animations):
// one game turn in July 1939, in January 1942 (from a save the run makes)
// and at a large late-war state (January 1944 with every side's land filled
// up to about 12,000 units), and the whole war to its end. Each gives the
// game turn's time, the longest single pass of the phase machine (one pass
// of the main loop; a frame must come at least every 200 ms) and, per
// side-turn, the estimates, path searches and unit moves the hooks saw.
// Beside it, in the same run, the anchor: Debian's freeciv-server playing
// its all-computer autogame (bench/freeciv_anchor.sh); the goal is a turn
// in at most half the anchor's.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "ai/shared/estimate/combat_estimate.h"
#include "bench/ai_1939_bench.h"
#include "game/save/save_game.h"
#include "main/program_services.h"
#include "rules/politics/war_readiness.h"
#include "rules/turn/startup.h"
#include "game/records/unit_slots.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What the hooks saw, per player.
struct Seen {
  uint64_t estimates[PLAYER_COUNT] = {};
  uint64_t paths[PLAYER_COUNT] = {};
  uint64_t moves[PLAYER_COUNT] = {};
};
Seen gSeen;
decltype(gAiHooks.EstimateCombat) gInstalledEstimate = nullptr;
decltype(gTurnHooks.FindPathWithin) gInstalledPath = nullptr;
decltype(gGameHooks.RecordReplayLogMove) gInstalledMove = nullptr;

uint32_t Mover() { return gCurrentPlayer < PLAYER_COUNT ? gCurrentPlayer : 0; }

int32_t CountedEstimate(uint32_t attacker, uint32_t area, int32_t* dl, int32_t* al, uint32_t da, int32_t n,
                        const uint32_t* extra, int32_t stop) {
  ++gSeen.estimates[Mover()];
  return gInstalledEstimate(attacker, area, dl, al, da, n, extra, stop);
}
bool CountedPath(uint32_t player, uint32_t from, uint32_t to, uint32_t mode, uint32_t flags) {
  ++gSeen.paths[Mover()];
  return gInstalledPath(player, from, to, mode, flags);
}
void CountedMove(uint32_t unit, uint32_t from, uint32_t to) {
  ++gSeen.moves[Mover()];
  gInstalledMove(unit, from, to);
}

fs::path SaveFolder() { return fs::temp_directory_path() / ("ostravo_war_bench_" + std::to_string(getpid())); }

// The program's installation, the counters over it, and a new July 1939
// game at the turn start of the first side.
bool StartWar() {
  ai_bench::InstallProgramHooks(true);
  InstallProgramServices();
  InstallRulesHooks();
  if (gAiHooks.EstimateCombat != nullptr && gAiHooks.EstimateCombat != CountedEstimate) {
    gInstalledEstimate = gAiHooks.EstimateCombat;
    gAiHooks.EstimateCombat = CountedEstimate;
  }
  if (gTurnHooks.FindPathWithin != nullptr && gTurnHooks.FindPathWithin != CountedPath) {
    gInstalledPath = gTurnHooks.FindPathWithin;
    gTurnHooks.FindPathWithin = CountedPath;
  }
  if (gGameHooks.RecordReplayLogMove != nullptr && gGameHooks.RecordReplayLogMove != CountedMove) {
    gInstalledMove = gGameHooks.RecordReplayLogMove;
    gGameHooks.RecordReplayLogMove = CountedMove;
  }
  std::memset(gPrefs.words, 0, sizeof gPrefs.words);
  fs::create_directories(SaveFolder());
  WideCopyN(gSaveFolder, SAVE_FOLDER_CHARS, (SaveFolder().u16string() + u"/").c_str());
  if (!ai_bench::StartComputer1939(PLAYER_GER)) return false;
  for (uint32_t p = PLAYER_GER; p <= PLAYER_NEU; ++p) {
    gPlayers[p].words[OPTION_COMPUTER_PRODUCTION] = 1;
    gPlayers[p].words[OPTION_ADVANCED_SUPPLY] = 1;
    gPlayerAutoFlag[p] = 1;
  }
  gCurrentPlayer = PlayerInOrder(0);
  gPhase = PHASE_TURN_START;
  return true;
}

bool Load(const char16_t* name) {
  if (!LoadGame(name, false, nullptr, false)) return false;
  FixWarReadinessTables();
  return true;
}

uint32_t LiveUnits() {
  uint32_t n = 0;
  for (uint32_t u = 2; u < UNIT_SLOTS && u < gUnitCount; ++u) n += IsLiveUnit(u) ? 1 : 0;
  return n;
}

struct Played {
  int turns = 0;
  int sideTurns = 0;
  double longestPassMs = 0;
  uint32_t longestPlayer = 0;  // whose phase, and which, the longest pass was in
  uint32_t longestPhase = 0;
};

// Plays until `turns` game turns have passed or the war is over.
Played Play(int turns) {
  Played out;
  const uint32_t first = gTurn;
  uint32_t player = gCurrentPlayer;
  while (static_cast<int>(gTurn - first) < turns && gPhase != PHASE_GAME_OVER) {
    const uint32_t who = gCurrentPlayer;
    const uint32_t phase = gPhase;
    const auto start = Clock::now();
    UpdateGamePhase();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (ms > out.longestPassMs) {
      out.longestPassMs = ms;
      out.longestPlayer = who;
      out.longestPhase = phase;
    }
    if (gCurrentPlayer != player) {
      ++out.sideTurns;
      player = gCurrentPlayer;
    }
  }
  out.turns = static_cast<int>(gTurn - first);
  return out;
}

// Every side's land filled with infantry, round by round, until about
// `target` units stand on the map.
void FillUnits(uint32_t target) {
  uint32_t live = LiveUnits();
  for (int round = 0; round < 100 && live < target; ++round) {
    for (uint32_t a = 1; a < AREA_SLOTS && a < gAreaCount && live < target; ++a) {
      const AreaRecord& area = gAreas[a];
      if (!IsMapArea(a) || area.kind == AREA_KIND_SEA || area.owner < PLAYER_GER || area.owner > PLAYER_CHI) continue;
      const uint32_t nation = area.nation;
      if (nation == 0 || nation >= NATION_SLOTS || gNations[nation].controller != area.owner) continue;
      if (CreateUnits(UNIT_INFANTRY, area.owner, nation, a, false, true, 0) != 0) ++live;
    }
  }
  gGameHooks.RecomputeAreaStatus(0);
}

// The saves the benchmarks start from, made once: the 1939 start, January
// 1942 and the filled January 1944, all from one war.
bool gSavesMade = false;
bool gSavesOk = false;
uint32_t gLateUnits = 0;
bool MakeSaves() {
  if (gSavesMade) return gSavesOk;
  gSavesMade = true;
  if (!StartWar() || !SaveGame(u"war1939")) return false;
  while (gYear < 1942 && gPhase != PHASE_GAME_OVER) Play(1);
  if (gPhase == PHASE_GAME_OVER || !SaveGame(u"war1942")) return false;
  while (gYear < 1944 && gPhase != PHASE_GAME_OVER) Play(1);
  if (gPhase == PHASE_GAME_OVER) return false;
  FillUnits(12000 - 400);
  gLateUnits = LiveUnits();
  gSavesOk = SaveGame(u"warlate");
  return gSavesOk;
}

void Report(benchmark::State& state, const Played& p, double seconds) {
  state.counters["turns"] = p.turns;
  state.counters["ms_per_turn"] = p.turns > 0 ? seconds * 1000.0 / p.turns : 0;
  state.counters["longest_pass_ms"] = p.longestPassMs;
  state.counters["longest_pass_player"] = p.longestPlayer;
  state.counters["longest_pass_phase"] = p.longestPhase;
  state.counters["units"] = LiveUnits();
  uint64_t e = 0, f = 0, m = 0;
  for (uint32_t q = 0; q < PLAYER_COUNT; ++q) {
    e += gSeen.estimates[q];
    f += gSeen.paths[q];
    m += gSeen.moves[q];
  }
  const double sideTurns = p.sideTurns > 0 ? p.sideTurns : 1;
  state.counters["estimates_per_side_turn"] = e / sideTurns;
  // Each computer estimate fights up to this many simulated battles (fewer
  // when it stops at the first lost one).
  state.counters["simulated_battles_per_side_turn_at_most"] = e * ESTIMATE_RUNS_COMPUTER / sideTurns;
  state.counters["paths_per_side_turn"] = f / sideTurns;
  state.counters["moves_per_side_turn"] = m / sideTurns;
}

void GameTurnFrom(benchmark::State& state, const char16_t* save) {
  if (!MakeSaves()) {
    state.SkipWithError("the war's saves could not be made");
    return;
  }
  Played worst;
  double seconds = 0;
  int turns = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!Load(save)) {
      state.SkipWithError("the save does not load");
      return;
    }
    gSeen = Seen{};
    state.ResumeTiming();
    const auto start = Clock::now();
    const Played p = Play(1);
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    turns += p.turns;
    worst.sideTurns += p.sideTurns;
    if (p.longestPassMs > worst.longestPassMs) {
      worst.longestPassMs = p.longestPassMs;
      worst.longestPlayer = p.longestPlayer;
      worst.longestPhase = p.longestPhase;
    }
  }
  worst.turns = turns;
  Report(state, worst, seconds);
}

void BM_GameTurn1939(benchmark::State& state) { GameTurnFrom(state, u"war1939"); }
void BM_GameTurn1942(benchmark::State& state) { GameTurnFrom(state, u"war1942"); }
void BM_GameTurnLateWar(benchmark::State& state) {
  GameTurnFrom(state, u"warlate");
  state.counters["units_at_start"] = gLateUnits;
}

void BM_WholeWar(benchmark::State& state) {
  if (!MakeSaves()) {
    state.SkipWithError("the war's saves could not be made");
    return;
  }
  Played p;
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!Load(u"war1939")) {
      state.SkipWithError("the save does not load");
      return;
    }
    gSeen = Seen{};
    state.ResumeTiming();
    const auto start = Clock::now();
    p = Play(1000);
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
  }
  Report(state, p, seconds);
  state.counters["game_over"] = gPhase == PHASE_GAME_OVER ? 1 : 0;
  state.counters["victory_level"] = gVictoryLevel;
  state.counters["year"] = gYear;
}

// The anchor, in the same run: ms per turn of freeciv's autogame.
void BM_FreecivAnchor(benchmark::State& state) {
  double msPerTurn = 0;
  for (auto _ : state) {
    std::FILE* p = popen(OSTRAVO_FREECIV_ANCHOR " 60 300 2>&1", "r");
    if (p == nullptr) break;
    char line[256];
    while (std::fgets(line, sizeof line, p) != nullptr) {
      double v = 0;
      if (std::sscanf(line, "freeciv_ms_per_turn %lf", &v) == 1) msPerTurn = v;
    }
    pclose(p);
  }
  if (msPerTurn <= 0) {
    state.SkipWithError("freeciv-server gave no figure");
    return;
  }
  state.counters["freeciv_ms_per_turn"] = msPerTurn;
  state.counters["goal_ms_per_turn"] = msPerTurn / 2;
}

BENCHMARK(BM_GameTurn1939)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GameTurn1942)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GameTurnLateWar)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WholeWar)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FreecivAnchor)->Unit(benchmark::kMillisecond)->Iterations(1);

// The saves are removed when the run ends.
struct RemoveSaves {
  ~RemoveSaves() { fs::remove_all(SaveFolder()); }
} gRemoveSaves;

}  // namespace
