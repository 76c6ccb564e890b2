// The Western Allied Pacific walkers in the July 1939 game (the game's own
// scenario, read from the build's dat folder, with the program's own hooks,
// the side plans and the Western Allied plan installed), moved on to the
// island war (Japan and the United States at war with each other), beside
// their anchor in the same run:
// - the advance before 1944 (October 1943: its three routes);
// - the campaign from 1944 run twice, as a turn from 1944 runs it (once
//   directly and once through the advance);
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
#include "ai/westernallies/pacific/pacific_advance.h"
#include "ai/westernallies/pacific/pacific_campaign.h"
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

void IslandWar(uint32_t year) {
  gYear = year;
  gMonth = 10;
  gTurn = 8;
  gNations[2].atWar[PLAYER_UN] = 1;
  gNations[10].atWar[PLAYER_JAP] = 1;
}

void Advance1943(benchmark::State& state) {
  Measure(
      state, [] { IslandWar(1943); },
      [] {
        uint32_t turn[10] = {};
        WaPacificReinforcement(turn);
      });
}
BENCHMARK(Advance1943)->Name("BM_WaPacificAdvance1943")->Iterations(10)->Unit(benchmark::kMillisecond);

void Campaign1944(benchmark::State& state) {
  Measure(
      state, [] { IslandWar(1944); },
      [] {
        uint32_t turn[10] = {};
        WaPacificCampaign(turn);
        WaPacificReinforcement(turn);
      });
}
BENCHMARK(Campaign1944)->Name("BM_WaPacificCampaignTwoRuns1944")->Iterations(10)->Unit(benchmark::kMillisecond);

// The anchor: one attack potential of the Western Allies on 66.
void OneAttackPotential(benchmark::State& state) { wa_bench::OneAttackPotential(state); }
BENCHMARK(OneAttackPotential)->Name("BM_AnchorOneAttackPotential66")->Unit(benchmark::kMillisecond);

}  // namespace
