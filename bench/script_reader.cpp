// The statement reader and the field-line reader on realistic data files of
// 5,000 lines each.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/script_file.h"
#include "engine/text_lines.h"

namespace {

// Times two ways of reading line-based data, each on a text generated once before its loop. In the
// first, RunScriptText splits the text into statements and calls ReadTokens back for them; in the
// second, the loop itself pulls a line, splits it and converts its fields. Both add up the numbers
// they read, so that the conversions have a visible result.
std::u16string MakeStatementFile(int lines) {
  std::string text = "Label(BASE, 0x100)\r\n";
  for (int k = 0; k < lines; ++k) {
    text += "UnitPicture(" + std::to_string(k) + ", \"gui\\units\\unit" + std::to_string(k % 97) +
            ".tga\", $BASE, " + std::to_string(k * 7 % 1000) + ", 0x" + std::to_string(k % 9) + "f)  // note\r\n";
  }
  return std::u16string(text.begin(), text.end());
}

// The handler is passed nothing but the reader, so its sum has to live outside it.
int gSum = 0;
void ReadTokens(ScriptFile* sf) {
  char16_t buffer[256];
  gSum += GetTokenNumber(sf, 1);
  GetTokenText(sf, 2, buffer, 256);
  gSum += GetTokenNumber(sf, 3) + GetTokenNumber(sf, 4) + GetTokenHex(sf, 5);
}

void BM_ScriptReader5000Lines(benchmark::State& state) {
  std::u16string text = MakeStatementFile(5000);
  for (auto _ : state) {
    ScriptFile sf;
    SetScriptLineHandler(&sf, ReadTokens);
    benchmark::DoNotOptimize(RunScriptText(&sf, text.data(), static_cast<int>(text.size())));
  }
  state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_ScriptReader5000Lines);

std::string MakeKeywordFile(int lines) {
  std::string text;
  for (int k = 0; k < lines; ++k) {
    text += "AREA_UNIT," + std::to_string(k % 499 + 1) + ",PLAYER_GER/5," + std::to_string(k % 21 + 1) +
            ", Panzer Group " + std::to_string(k) + " ,3,0\r\n";
  }
  return text;
}

void BM_FieldLines5000Lines(benchmark::State& state) {
  std::string file = MakeKeywordFile(5000);
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  int size = static_cast<int>(file.size());
  char16_t line[1535];
  const char16_t* starts[64];
  int lengths[64];
  char16_t field[256];
  for (auto _ : state) {
    int pos = 0;
    int sum = 0;
    // The loop ends only because ReadTextLine moves pos forward past the line it returns.
    while (pos < size) {
      int len = ReadTextLine(line, 1535, bytes, size, &pos, 1);
      int pieces = SplitText(line, starts, lengths, 64, len, 0, u",/");
      GetFieldText(0, starts, lengths, pieces, field, sizeof field);
      // Piece 0 is the keyword, read as text above; the number reader also meets pieces that are
      // words, such as PLAYER_GER.
      for (int k = 1; k < pieces; ++k) sum += GetFieldNumber(k, starts, lengths, pieces);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_FieldLines5000Lines);

}  // namespace
