/*
 * Checks how one line of scenario text is cut into fields and how fields turn into numbers. Split
 * runs the splitter, and the line it returns answers by field index, giving empty text or 0 past
 * the end. Names go through a symbol table, whose lookup falls back to leading digits.
 */
#include "game/scenario/scenario_keywords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The result is read after temporary texts passed in here are gone, so a line must not point back
// into its source text.
ScenarioLine Split(const std::u16string& text, SymbolTable* table = nullptr) {
  ScenarioLine line;
  line.symbols = table;
  SplitScenarioLine(text.c_str(), static_cast<int>(text.size()), &line);
  return line;
}

TEST(ScenarioLine, FieldsSplitAtCommasAndSlashes) {
  ScenarioLine line = Split(u"REGION, 12 ,Poland/  West  ,,x");
  ASSERT_EQ(line.count, 6);
  EXPECT_TRUE(line.Is(u"REGION"));
  EXPECT_FALSE(line.Is(u"REGIO"));
  EXPECT_TRUE(Split(u"REGION  ,5").Is(u"REGION"));   // the keyword loses its trailing blanks
  EXPECT_FALSE(Split(u" REGION,5").Is(u"REGION"));   // but keeps its leading ones
  EXPECT_EQ(line.Text(1), u" 12");       // leading blanks stay, trailing go
  EXPECT_EQ(line.Value(1), 12);
  EXPECT_EQ(line.Text(2), u"Poland");
  EXPECT_EQ(line.Text(3), u"  West");
  EXPECT_EQ(line.Text(4), u"");          // two separators in a row
  EXPECT_EQ(line.Text(9), u"");          // past the end
  EXPECT_EQ(line.Value(9), 0);
  EXPECT_EQ(line.RestOfLine(), u" 12 ,Poland/  West  ,,x");
}

TEST(ScenarioLine, SeparatorAtStartIsSkippedAndFieldsAreCapped) {
  ScenarioLine line = Split(u",DATA,a");
  ASSERT_EQ(line.count, 2);
  EXPECT_TRUE(line.Is(u"DATA"));
  std::u16string many = u"K";
  for (int i = 0; i < 100; ++i) many += u",1";
  // The text has 101 fields; those past the limit are dropped.
  EXPECT_EQ(Split(many).count, SCENARIO_FIELD_MAX);
  EXPECT_EQ(Split(u"").count, 1);
}

TEST(ScenarioLine, SymbolsKeepFirstValueAndFallBackToDigits) {
  SymbolTable table;
  AddSymbol(&table, u"GER", 1);
  AddSymbol(&table, u"GER", 2);
  AddSymbol(&table, u"", 3);
  AddSymbol(&table, std::u16string(40, u'a').c_str(), 4);
  // The empty name and the one of 40 letters are refused.
  EXPECT_EQ(table.count, 2u);  // the second GER is stored but never found
  EXPECT_EQ(LookupSymbol(&table, u"GER"), 1);
  EXPECT_EQ(LookupSymbol(&table, u"ger"), 0);      // case-sensitive, not a number
  EXPECT_EQ(LookupSymbol(&table, u"  42abc"), 42);
  EXPECT_EQ(LookupSymbol(&table, u"-7"), -7);
  EXPECT_EQ(LookupSymbol(nullptr, u"GER"), 0);
  ScenarioLine line = Split(u"X,GER, 5", &table);
  EXPECT_EQ(line.Value(1), 1);
  EXPECT_EQ(line.Number(1), 0);                    // plain numbers ignore names
  EXPECT_EQ(line.Number(2), 5);
  // A letter plus a growing run of x makes every name new, so only the table's limit can stop the
  // count.
  for (int i = 0; i < SCENARIO_SYMBOL_MAX + 5; ++i) AddSymbol(&table, (u"N" + std::u16string(1, u'a' + i % 26) + std::u16string(i / 26 + 1, u'x')).c_str(), i);
  EXPECT_EQ(table.count, static_cast<uint32_t>(SCENARIO_SYMBOL_MAX));
}

}  // namespace
