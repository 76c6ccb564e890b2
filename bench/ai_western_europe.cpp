// The Western Allied sea bridge and the naval campaign against Germany in
// the July 1939 game (the game's own scenario, read from the build's dat
// folder, with the program's own hooks, the side plans and the Western
// Allied plan installed), beside their anchor in the same run:
// - one call of the landing plan in 1941 (both walks of its 51 routes; at
//   most two estimates per route whose source borders German land);
// - one call of the naval campaign from Gibraltar;
// - the anchor: one AiAttackPotential of the Western Allies on area 66.
// Each reports the combat estimates, the distance searches and the units it
// moved. A whole Western Allied side-turn should stay well within 10 s.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "ai/shared/plans/side_plan_services.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/threat_measures.h"
#include "ai/westernallies/landing/landing_plan.h"
#include "ai/westernallies/naval/naval_campaign.h"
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

namespace {

using wa_bench::MeasureInYear;

void LandingPlan1941(benchmark::State& state) { MeasureInYear(state, 1941, [] { WaLandingPlan(); }); }
BENCHMARK(LandingPlan1941)->Name("BM_WaLandingPlan1941")->Iterations(10)->Unit(benchmark::kMillisecond);

void NavalCampaign1941(benchmark::State& state) { MeasureInYear(state, 1941, [] { WaNavalCampaignVsGermany(); }); }
BENCHMARK(NavalCampaign1941)->Name("BM_WaNavalCampaignVsGermany1941")->Iterations(10)->Unit(benchmark::kMillisecond);

// The anchor: one attack potential of the Western Allies on 66.
void OneAttackPotential(benchmark::State& state) { wa_bench::OneAttackPotential(state); }
BENCHMARK(OneAttackPotential)->Name("BM_AnchorOneAttackPotential66")->Unit(benchmark::kMillisecond);

}  // namespace
