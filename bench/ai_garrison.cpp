// The computer opponent's garrison needs and the gathering of defenders in
// the July 1939 game (the game's own scenario, read from the build's dat
// folder as the main menu starts it, with the program's own hooks), each
// beside its anchor in the same run:
// - one AiComputeAllGarrisonNeeds for the Soviet Union against Germany, on
//   the scenario as it starts and on the same game filled to 12,000 units,
//   each beside one recount of every area of that game (the first thing the
//   pass does, and the least it can cost);
// - AiGatherDefenders on the front area that Germany threatens most (its
//   wants computed first, as the front pass does), with the number of
//   combat estimates one call ran, beside one attack potential on that area
//   (one estimate).

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "bench/ai_1939_bench.h"
#include "ai/shared/frame/ai_services.h"
#include "ai/shared/garrison/garrison_needs.h"
#include "ai/shared/gather/gather.h"
#include "ai/shared/threat/threat_measures.h"
#include "bench/world_map_bench.h"
#include "engine/files.h"
#include "engine/wide.h"
#include "game/records/ai_tables.h"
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
#include "ui/frame/ui_hooks.h"

namespace {

namespace fs = std::filesystem;

void InstallHooks() { ai_bench::InstallProgramHooks(true); }

// A new July 1939 game with every side at the computer's controls, in the
// Soviet movement phase.
bool Start1939() {
  if (!ai_bench::StartComputer1939(PLAYER_SOV)) return false;
  std::memset(gPrefs.words, 0, sizeof gPrefs.words);
  gRunning = 1;
  gAiWorkState = AiWorkState{};
  return true;
}

// The 1939 game, filled with land forces to 12,000 units when asked.
bool StartGame(bool full) {
  InstallHooks();
  if (!Start1939()) return false;
  if (full && !world_map_bench::FillWithLandForces(gUnitCount - 1, UNIT_SLOTS - 1)) return false;
  RecomputeAreaStatus(0);
  return true;
}

void ComputeAllNeeds(benchmark::State& state) {
  if (!StartGame(state.range(0) != 0)) {
    state.SkipWithError("the 1939 scenario was not found in the build's dat folder");
    return;
  }
  uint32_t rows = 0;
  for (auto _ : state) {
    ClearAiGarrisonTable();
    AiComputeAllGarrisonNeeds(PLAYER_SOV, PLAYER_GER);
    benchmark::DoNotOptimize(gAiGarrisonTable[1].words[0]);
  }
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) rows += gAiGarrisonTable[a].words[0] > 0 ? 1 : 0;
  state.counters["units"] = static_cast<double>(gUnitCount - 1);
  state.counters["rows"] = rows;
}
BENCHMARK(ComputeAllNeeds)->Name("BM_ComputeAllGarrisonNeeds")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The anchor: one recount of every area of the same game.
void RecountEveryArea(benchmark::State& state) {
  if (!StartGame(state.range(0) != 0)) {
    state.SkipWithError("the 1939 scenario was not found in the build's dat folder");
    return;
  }
  for (auto _ : state) {
    RecomputeAreaStatus(0);
    benchmark::DoNotOptimize(gAreas[1].unitCount[0][0]);
  }
  state.counters["units"] = static_cast<double>(gUnitCount - 1);
}
BENCHMARK(RecountEveryArea)->Name("BM_AnchorRecountEveryArea")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The land area of another side beside Germany's land that Germany's attack
// potential threatens most; 0 when none.
uint32_t FrontArea(int32_t* potential) {
  uint32_t best = 0;
  *potential = -1;
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    const AreaRecord& r = gAreas[a];
    if (r.name[0] == 0 || r.kind == AREA_KIND_SEA || r.owner < PLAYER_JAP || r.owner > PLAYER_CHI) continue;
    bool front = false;
    for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
      const int32_t n = r.neighbours[k];
      front = front || (n > 0 && n < static_cast<int32_t>(AREA_SLOTS) && gAreas[n].owner == PLAYER_GER);
    }
    if (!front) continue;
    const int32_t p = AiAttackPotential(a, PLAYER_GER, 1);
    if (p > *potential) {
      *potential = p;
      best = a;
    }
  }
  return best;
}

struct Snapshot {
  std::unique_ptr<UnitRecord[]> units = std::make_unique<UnitRecord[]>(UNIT_SLOTS);
  std::unique_ptr<AreaRecord[]> areas = std::make_unique<AreaRecord[]>(AREA_SLOTS);
  uint32_t unitCount = 0;
  uint32_t freeHead = 0;
  void Take() {
    std::memcpy(units.get(), gUnits, sizeof gUnits);
    std::memcpy(areas.get(), gAreas, sizeof gAreas);
    unitCount = gUnitCount;
    freeHead = gUnitFreeHead;
  }
  void Restore() const {
    std::memcpy(gUnits, units.get(), sizeof gUnits);
    std::memcpy(gAreas, areas.get(), sizeof gAreas);
    gUnitCount = unitCount;
    gUnitFreeHead = freeHead;
    gAiWorkState = AiWorkState{};
  }
};

void GatherDefenders(benchmark::State& state) {
  if (!StartGame(false)) {
    state.SkipWithError("the 1939 scenario was not found in the build's dat folder");
    return;
  }
  int32_t potential = 0;
  const uint32_t area = FrontArea(&potential);
  if (area == 0) {
    state.SkipWithError("no front area");
    return;
  }
  const uint32_t defender = gAreas[area].owner;
  Snapshot start;
  start.Take();
  int32_t result = 0;
  uint64_t estimates = 0;
  for (auto _ : state) {
    state.PauseTiming();
    start.Restore();
    AiComputeGarrisonNeeds(area, defender, PLAYER_GER);  // the wants the front pass leaves
    const uint64_t before = AiAttackPotentialEstimates();
    state.ResumeTiming();
    result = AiGatherDefenders(area, defender, PLAYER_GER);
    estimates = AiAttackPotentialEstimates() - before;
  }
  start.Restore();
  state.counters["area"] = area;
  state.counters["potential"] = potential;
  state.counters["result"] = result;
  state.counters["defender"] = defender;
  state.counters["estimates"] = static_cast<double>(estimates);
}
// Each run starts from the same game: a fixed number of runs, since the
// restore between them is not timed.
BENCHMARK(GatherDefenders)->Name("BM_GatherDefendersOnTheFront")->Iterations(5)->Unit(benchmark::kMillisecond);

// The anchor: one attack potential on the same area, one estimate.
void OneAttackPotential(benchmark::State& state) {
  if (!StartGame(false)) {
    state.SkipWithError("the 1939 scenario was not found in the build's dat folder");
    return;
  }
  int32_t potential = 0;
  const uint32_t area = FrontArea(&potential);
  if (area == 0) {
    state.SkipWithError("no front area");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(AiAttackPotential(area, PLAYER_GER, 1));
  state.counters["area"] = area;
}
BENCHMARK(OneAttackPotential)->Name("BM_AnchorOneAttackPotential")->Unit(benchmark::kMillisecond);

}  // namespace
