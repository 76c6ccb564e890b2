// The computer opponent's attack force pick in the July 1939 game (the
// game's own scenario, read from the build's dat folder as the main menu
// starts it, with the program's own hooks), beside its anchor in the same
// run:
// - AiPickAttackForce from the German land area with the most land units
//   beside an area of a side at war with Germany, onto that area, with the
//   estimates and distance searches one pick ran and the units it picked;
// - the anchor: one combat estimate of that area with the whole force the
//   pick chose (the last estimate the pick itself asks).

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "bench/ai_1939_bench.h"
#include "ai/shared/attack/attack_force.h"
#include "ai/shared/estimate/combat_estimate.h"
#include "ai/shared/frame/ai_services.h"
#include "ai/shared/repair/repairs.h"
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
#include "game/state/state_queries.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/movement/area_distance.h"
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
// German movement phase.
bool Start1939() {
  if (!ai_bench::StartComputer1939(PLAYER_GER)) return false;
  std::memset(gPrefs.words, 0, sizeof gPrefs.words);
  gRunning = 1;
  gAiWorkState = AiWorkState{};
  return true;
}

// The German source with the most land units beside an area of a side at
// war with Germany, and that area.
bool FindFront(uint32_t* source, uint32_t* target) {
  int32_t most = 0;
  for (uint32_t s = 1; s < AREA_SLOTS; ++s) {
    const AreaRecord& a = gAreas[s];
    if (a.name[0] == 0 || a.owner != PLAYER_GER || a.kind == AREA_KIND_SEA) continue;
    for (const int16_t n : a.neighbours) {
      if (n <= 0 || gAreas[n].kind == AREA_KIND_SEA) continue;
      if (!AiAtWarOver(static_cast<uint32_t>(n), PLAYER_GER, gAreas[n].owner)) continue;
      if (AiCountLand(s, PLAYER_GER) > most) {
        most = AiCountLand(s, PLAYER_GER);
        *source = s;
        *target = static_cast<uint32_t>(n);
      }
    }
  }
  return most > 0;
}

bool StartFront(benchmark::State& state, uint32_t* source, uint32_t* target) {
  InstallHooks();
  if (!Start1939()) {
    state.SkipWithError("the 1939 scenario was not found in the build's dat folder");
    return false;
  }
  RecomputeAreaStatus(0);
  if (!FindFront(source, target)) {
    state.SkipWithError("no German front");
    return false;
  }
  return true;
}

void PickAttackForce(benchmark::State& state) {
  uint32_t s = 0;
  uint32_t t = 0;
  if (!StartFront(state, &s, &t)) return;
  int32_t score = 0;
  uint64_t estimates = 0;
  uint64_t searches = 0;
  for (auto _ : state) {
    const uint64_t e = AiAttackForceEstimates();
    const uint64_t d = DistanceSearchCount();
    score = AiPickAttackForce(s, t, true, true, true);
    estimates = AiAttackForceEstimates() - e;
    searches = DistanceSearchCount() - d;
  }
  int32_t picked = 0;
  for (uint32_t type = 1; type < UNIT_TYPE_SLOTS; ++type) picked += gAiGarrisonTable[s].words[type];
  state.counters["source"] = s;
  state.counters["target"] = t;
  state.counters["score"] = score;
  state.counters["picked"] = picked;
  state.counters["estimates"] = static_cast<double>(estimates);
  state.counters["searches"] = static_cast<double>(searches);
  state.counters["moves"] = 0;  // a pick moves nothing
}
BENCHMARK(PickAttackForce)->Name("BM_PickAttackForce")->Unit(benchmark::kMillisecond);

// The anchor: one estimate with the force the pick chose.
void OneEstimateWithTheForce(benchmark::State& state) {
  uint32_t s = 0;
  uint32_t t = 0;
  if (!StartFront(state, &s, &t)) return;
  AiPickAttackForce(s, t, true, true, true);
  // Of each type the first units in id order, as many as were picked.
  std::vector<uint32_t> force;
  int32_t left[UNIT_TYPE_SLOTS];
  for (uint32_t type = 0; type < UNIT_TYPE_SLOTS; ++type) left[type] = gAiGarrisonTable[s].words[type];
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    const UnitRecord& u = gUnits[id];
    if (u.area == s && u.owner == PLAYER_GER && IsUnitType(u.type) && left[u.type] > 0) {
      --left[u.type];
      force.push_back(id);
    }
  }
  for (auto _ : state) {
    int32_t dealt = 0;
    int32_t taken = 0;
    benchmark::DoNotOptimize(
        EstimateCombat(PLAYER_GER, t, &dealt, &taken, t, static_cast<int32_t>(force.size()), force.data(), 0));
  }
  state.counters["units"] = static_cast<double>(force.size());
}
BENCHMARK(OneEstimateWithTheForce)->Name("BM_AnchorOneEstimateWithTheForce")->Unit(benchmark::kMillisecond);

}  // namespace
