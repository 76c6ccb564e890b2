// Reading a tutorial file of 100,000 numbered steps with a one-letter
// message each (2.5 MB, the most steps a file may declare) into the
// tutorial's steps, beside its anchor: the same text through the statement
// reader with a handler that only reads the keyword. The goal: well within
// the 200 ms a single action may hold the window (the reader also lets a
// frame through every 2,000 statements).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/script_file.h"
#include "ui/tutorial/tutorial_script.h"

namespace {

const std::u16string& HostileTutorial() {
  static const std::u16string text = [] {
    std::string t = "TutorialNew(100000)\n";
    for (int i = 1; i <= 100000; ++i) t += "TutId(" + std::to_string(i) + ")\nTutMsg(\"a\")\n";
    return std::u16string(t.begin(), t.end());
  }();
  return text;
}

int gKeywords = 0;
void ReadKeyword(ScriptFile* sf) {
  char16_t keyword[32];
  gKeywords += GetTokenText(sf, 0, keyword, 32, true);
}

void BM_ReadTutorialTextWithoutSteps(benchmark::State& state) {
  const std::u16string& text = HostileTutorial();
  for (auto _ : state) {
    ScriptFile reader;
    SetScriptLineHandler(&reader, ReadKeyword);
    RunScriptText(&reader, text.c_str(), static_cast<int>(text.size()));
    benchmark::DoNotOptimize(gKeywords);
  }
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ReadTutorialTextWithoutSteps)->Unit(benchmark::kMillisecond);

void BM_ReadHostileTutorialIntoSteps(benchmark::State& state) {
  const std::u16string& text = HostileTutorial();
  for (auto _ : state) {
    ClearTutorial();
    ScriptFile reader;
    SetScriptLineHandler(&reader, ParseTutorialScript);
    RunScriptText(&reader, text.c_str(), static_cast<int>(text.size()));
    FinishTutorialScript();
    benchmark::DoNotOptimize(gTutorialScript.count);
  }
  state.counters["steps"] = gTutorialScript.count;
  ClearTutorial();
}
BENCHMARK(BM_ReadHostileTutorialIntoSteps)->Unit(benchmark::kMillisecond);

}  // namespace
