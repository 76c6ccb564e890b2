// Parsing a full-size scenario held in memory: 499 areas with names, pop-up
// texts, connections and economy values, 40 nations, 3,000 start-unit lines,
// the unit-type table and 200 political events with their condition lines.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/scenario/scenario.h"
#include "game/scenario/scenario_hooks.h"
#include "game/records/unit_types.h"

namespace {

// Generates one large scenario text and measures how fast ParseScenarioData turns it into the
// global game tables. The text is built once, before the timed loop, from counters and remainders,
// so each run parses the same bytes. Before each parse the tables are cleared with the timer
// paused, which keeps that cost out of the result.
std::string BuildScenario() {
  std::string s;
  s.reserve(1 << 20);
  s += "// generated scenario\n";
  for (int n = 1; n <= 40; ++n) s += "DATA,NATION_" + std::to_string(n) + "," + std::to_string(n) + "\n";
  s += "NATION_MAX,41\n";
  for (int n = 1; n <= 40; ++n) {
    s += "NATION_NAME,NATION_" + std::to_string(n) + ",Nation " + std::to_string(n) + "\n";
    s += "NATION_PLAYER,NATION_" + std::to_string(n) + "," + std::to_string(n % 6 + 1) + "\n";
  }
  for (int t = 1; t <= 21; ++t) {
    for (int set = 1; set <= 6; ++set) {
      s += "UNIT," + std::to_string(t) + "," + std::to_string(set) + "\nUNITDATA";
      // For t = 1 and set = 1 the line reads UNITDATA,0,2,1,3 and so on to 16,18: seventeen pairs
      // of an index and its value.
      for (int a = 0; a < 17; ++a) s += "," + std::to_string(a) + "," + std::to_string(t + a + set);
      s += "\n";
    }
  }
  int units = 0;
  for (int a = 1; a <= 499; ++a) {
    const std::string id = std::to_string(a);
    s += "REGION," + id + ",Area number " + id + "," + std::to_string(a % 6 + 1) + ",NATION_" +
         std::to_string(a % 40 + 1) + "," + std::to_string(a % 7 == 0 ? 1 : 2) + "\n";
    s += "REGIONPOPUP,The area " + id + " is described here, with commas/slashes and 100%% of its text.\n";
    // The remainders wrap the three neighbours into 1..499: area 1 connects to 2, 3 and 19, and
    // area 499 to 1, 2 and 18.
    s += "CONNECT," + std::to_string(a % 499 + 1) + "," + std::to_string((a + 1) % 499 + 1) + "," +
         std::to_string((a + 17) % 499 + 1) + "\n";
    s += "SIDE,1,2,1\nMOVECOST,1\nFORT," + std::to_string(a % 3) + "\nPOP," + std::to_string(a % 9) + "\n";
    // Seven lines per area until the total is reached: areas 1 to 428 give 2,996, area 429 gives
    // the last four and the later ones none.
    for (int k = 0; k < 7 && units < 3000; ++k, ++units) {
      s += "UNIT," + std::to_string((a + k) % 21 + 1) + "," + std::to_string(k + 1) + ",1,0\n";
    }
  }
  for (int e = 1; e <= 200; ++e) {
    const std::string id = std::to_string(e);
    s += "EVENT_POLI," + id + ",NATION_" + std::to_string(e % 40 + 1) + ",0,1,Event " + id + "\n";
    s += "EVENT_POLI_DESCR,Something happens in the world, and the nations answer.\n";
    s += "EVENT_BASE_PROB,25\nEVENT_POLI_MINMAX_DATE,1939,9,1945,5\nEVENT_NATION_STATUS,NATION_3,0,5,1\n";
  }
  for (int a = 1; a <= 499; a += 5) s += "FROZEN," + std::to_string(a) + ",1,3\nAT_WAR," + std::to_string(a) + "\n";
  return s;
}

void ResetTables() {
  // sizeof covers a whole table only while these names are arrays; for a pointer it would clear
  // just a few bytes.
  std::memset(&gGameState, 0, sizeof gGameState);
  std::memset(gAreas, 0, sizeof gAreas);
  std::memset(gUnitTypes, 0, sizeof gUnitTypes);
  std::memset(gNations, 0, sizeof gNations);
  std::memset(gNationNames, 0, sizeof gNationNames);
  gAreaCount = AREA_SLOTS;
  gPopMultiplier = 1;
}

void BM_ParseScenario(benchmark::State& state) {
  const std::string text = BuildScenario();
  ResetScenarioHooks();
  for (auto _ : state) {
    state.PauseTiming();
    ResetTables();
    state.ResumeTiming();
    ParseScenarioData(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()), nullptr);
    // The last area's population comes from its line POP,4 (499 % 9), close to the end of the
    // region block.
    benchmark::DoNotOptimize(gAreas[499].population);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseScenario)->Unit(benchmark::kMillisecond);

}  // namespace
