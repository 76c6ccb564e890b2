// One Western Allied movement phase of the July 1939 game, turn 1 (the
// game's own scenario, read from the build's dat folder, with the program's
// own hooks, the side plans and the Western Allied plan installed), beside
// its anchor in the same run:
// - the phase as the phase machine calls it (AiTakeTurn for the Western
//   Allies: the war script, its head, every step and its closing sequence);
// - the anchor: one AiAttackPotential of the Western Allies on area 66.
// The phase reports the combat estimates, the distance searches and the
// units it moved. A whole Western Allied side-turn should stay well within
// 10 s.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "ai/shared/frame/turn_entry.h"
#include "ai/shared/plans/side_plan_services.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/threat_measures.h"
#include "ai/westernallies/wa_services.h"
#include "bench/ai_1939_bench.h"
#include "bench/ai_western_bench.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/startup/preferences.h"
#include "game/state/area_status.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/startup.h"

namespace {

using wa_bench::MeasureInYear;

void WesternAlliedPhase1939(benchmark::State& state) {
  MeasureInYear(state, 1939, [] {
    gAiAutoSave = 0;
    std::memset(gAiTurnState, 0, sizeof gAiTurnState);
    AiTakeTurn(PLAYER_UN, gAiTurnState);
  });
}
BENCHMARK(WesternAlliedPhase1939)->Name("BM_WaMovementPhase1939Turn1")->Iterations(5)->Unit(benchmark::kMillisecond);

// The anchor: one attack potential of the Western Allies on 66.
void OneAttackPotential(benchmark::State& state) { wa_bench::OneAttackPotential(state); }
BENCHMARK(OneAttackPotential)->Name("BM_AnchorOneAttackPotential66")->Unit(benchmark::kMillisecond);

}  // namespace
