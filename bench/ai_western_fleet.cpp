// The Western Allied fleet steps in the July 1939 game (the game's own
// scenario, read from the build's dat folder, with the program's own hooks,
// the side plans and the Western Allied plan installed), beside their
// anchor in the same run:
// - fleet control's three runs of a turn after the convoy plan has
//   reserved its lanes (the plan runs outside the timing);
// - the base step in 1944 with Germany out, so that every surplus Western
//   Allied ship probes the bases by naval path (its heaviest case);
// - the anchor: one AiAttackPotential of the Western Allies on area 66.
// Each reports the distance searches, the combat estimates and the units it
// moved. A whole Western Allied side-turn should stay well within 10 s.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "ai/shared/plans/side_plan_services.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/threat_measures.h"
#include "ai/westernallies/bases/fleet_bases.h"
#include "ai/westernallies/convoys/convoy_plan.h"
#include "ai/westernallies/fleet/fleet_control.h"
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
#include "rules/war_end/surrender.h"

namespace {

using wa_bench::Measure;

void FleetControlTurn(benchmark::State& state) {
  Measure(
      state,
      [] {
        gWaFleetSeaArea = 27;
        WaConvoyPlan();
      },
      [] {
        for (int run = 0; run < 3; ++run) WaFleetControl();
      });
}
BENCHMARK(FleetControlTurn)->Name("BM_WaFleetControlThreeRuns1939")->Iterations(10)->Unit(benchmark::kMillisecond);

void FleetsToBases1944(benchmark::State& state) {
  Measure(
      state,
      [] {
        gYear = 1944;
        gPlayerOut[PLAYER_GER] = 1;
      },
      [] { WaFleetsToBases(); });
}
BENCHMARK(FleetsToBases1944)->Name("BM_WaFleetsToBases1944")->Iterations(10)->Unit(benchmark::kMillisecond);

// The anchor: one attack potential of the Western Allies on 66.
void OneAttackPotential(benchmark::State& state) { wa_bench::OneAttackPotential(state); }
BENCHMARK(OneAttackPotential)->Name("BM_AnchorOneAttackPotential66")->Unit(benchmark::kMillisecond);

}  // namespace
