// Formatting cost per call for the kinds of text the game builds every
// frame: numbers, names, percentages and translated numbered texts.
//
// BM_StringsVsSwprintf and BM_TranslatedVsSwprintf time the engine beside
// its anchor, glibc's swprintf on the same format (for a translated text:
// on the translation), in turns of 1000 calls each, and report the ratio of
// the least times (goal: at most 1.0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cwchar>

#include "engine/language.h"
#include "engine/printf.h"

namespace {

char16_t gOut[FORMAT_BUFFER_SIZE];

void BM_Integers(benchmark::State& state) {
  for (auto _ : state) {
    FormatToBuffer(gOut, u"%d/%d  %5d  %+d", 1234, -56, 78, 9);
    benchmark::DoNotOptimize(gOut);
  }
}
BENCHMARK(BM_Integers);

void BM_Strings(benchmark::State& state) {
  for (auto _ : state) {
    FormatToBuffer(gOut, u"%s occupation garrison: %-12s(%s)", u"German", u"Warsaw", u"Poland");
    benchmark::DoNotOptimize(gOut);
  }
}
BENCHMARK(BM_Strings);

void BM_Doubles(benchmark::State& state) {
  for (auto _ : state) {
    FormatToBuffer(gOut, u"%.2f%% supplied, %f factories, %.1f", 37.5, 12.0, 0.05);
    benchmark::DoNotOptimize(gOut);
  }
}
BENCHMARK(BM_Doubles);

void BM_Translated(benchmark::State& state) {
  ClearLanguageTable(gLanguageTable);
  AddLanguageText(gLanguageTable, u"Kampf erforderlich in %s", 0, 854, false);
  AddLanguageText(gLanguageTable, u"Deutschland", 0, 4142, false);
  for (auto _ : state) {
    FormatToBuffer(gOut, u"@854@Combat required in %s", u"@4142@Germany");
    benchmark::DoNotOptimize(gOut);
  }
  ClearLanguageTable(gLanguageTable);
}
BENCHMARK(BM_Translated);

wchar_t gWideOut[FORMAT_BUFFER_SIZE];

template <typename Ours, typename Anchor>
void TimeBesideAnchor(benchmark::State& state, Ours ours, Anchor anchor) {
  constexpr int kCalls = 1000;
  double least = 1e9;
  double leastAnchor = 1e9;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) {
      ours();
      benchmark::DoNotOptimize(gOut);
    }
    auto mid = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) {
      anchor();
      benchmark::DoNotOptimize(gWideOut);
    }
    auto end = std::chrono::steady_clock::now();
    least = std::min(least, std::chrono::duration<double>(mid - start).count() / kCalls);
    leastAnchor = std::min(leastAnchor, std::chrono::duration<double>(end - mid).count() / kCalls);
  }
  state.counters["ns"] = least * 1e9;
  state.counters["swprintf_ns"] = leastAnchor * 1e9;
  state.counters["ratio"] = least / leastAnchor;
}

void BM_StringsVsSwprintf(benchmark::State& state) {
  TimeBesideAnchor(
      state,
      [] { FormatToBuffer(gOut, u"%s occupation garrison: %-12s(%s)", u"German", u"Warsaw", u"Poland"); },
      [] { swprintf(gWideOut, FORMAT_BUFFER_SIZE, L"%ls occupation garrison: %-12ls(%ls)", L"German", L"Warsaw", L"Poland"); });
}
BENCHMARK(BM_StringsVsSwprintf);

void BM_TranslatedVsSwprintf(benchmark::State& state) {
  ClearLanguageTable(gLanguageTable);
  AddLanguageText(gLanguageTable, u"Kampf erforderlich in %s", 0, 854, false);
  AddLanguageText(gLanguageTable, u"Deutschland", 0, 4142, false);
  TimeBesideAnchor(
      state, [] { FormatToBuffer(gOut, u"@854@Combat required in %s", u"@4142@Germany"); },
      [] { swprintf(gWideOut, FORMAT_BUFFER_SIZE, L"Kampf erforderlich in %ls", L"Deutschland"); });
  ClearLanguageTable(gLanguageTable);
}
BENCHMARK(BM_TranslatedVsSwprintf);

void BM_UntranslatedDefault(benchmark::State& state) {
  ClearLanguageTable(gLanguageTable);
  for (auto _ : state) {
    FormatToBuffer(gOut, u"@1118@Winter %d ", 1941);
    benchmark::DoNotOptimize(gOut);
  }
}
BENCHMARK(BM_UntranslatedDefault);

// A realistic mix: one line of a battle report, a phase banner, a game-bar
// date and a percentage, with part of the texts translated.
void BM_Mix(benchmark::State& state) {
  ClearLanguageTable(gLanguageTable);
  AddLanguageText(gLanguageTable, u"%s greift %s mit %d Einheiten an (%.1f%%)", 0, 3001, false);
  AddLanguageText(gLanguageTable, u"Sommer %d ", 0, 1120, false);
  for (auto _ : state) {
    FormatToBuffer(gOut, u"@3001@%s attacks %s with %d units (%.1f%%)", u"@4142@German",
                   u"Smolensk", 42, 63.25);
    benchmark::DoNotOptimize(gOut);
    FormatToBuffer(gOut, u"@1120@Summer %d ", 1942);
    benchmark::DoNotOptimize(gOut);
    FormatToBuffer(gOut, u"%s movement phase", u"@4143@Japanese");
    benchmark::DoNotOptimize(gOut);
    FormatToBuffer(gOut, u"%2.2d/%d  %x", 7, 1942, 0xBEEF);
    benchmark::DoNotOptimize(gOut);
  }
  state.SetItemsProcessed(state.iterations() * 4);
  ClearLanguageTable(gLanguageTable);
}
BENCHMARK(BM_Mix);

}  // namespace
