#include "engine/language.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/printf.h"

namespace {

class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearLanguageTable(gLanguageTable); }
  void TearDown() override { ClearLanguageTable(gLanguageTable); }

  static std::u16string Format(const char16_t* format, const FormatArg& arg) {
    char16_t out[FORMAT_BUFFER_SIZE];
    FormatToBuffer(out, format, arg);
    return out;
  }
  static std::u16string Format(const char16_t* format) {
    char16_t out[FORMAT_BUFFER_SIZE];
    FormatToBuffer(out, format);
    return out;
  }
  static std::u16string Resolve(const char16_t* text) {
    const char16_t* resolved = ResolveTextId(gLanguageTable, text, true);
    return resolved == nullptr ? u"(null)" : resolved;
  }
};

TEST_F(LanguageTest, TextIdForm) {
  AddLanguageText(gLanguageTable, u"x", 0, 20, false);  // capacity 120
  EXPECT_EQ(ParseTextId(gLanguageTable, u"@12@text", false), 12);
  EXPECT_EQ(ParseTextId(gLanguageTable, u"@0@", false), 0);
  EXPECT_EQ(ParseTextId(gLanguageTable, u"@12abc", false), 12);  // no second "@" needed
  EXPECT_EQ(ParseTextId(gLanguageTable, u"@a1@text", false), -1);
  EXPECT_EQ(ParseTextId(gLanguageTable, u"12@text", false), -1);
  EXPECT_EQ(ParseTextId(gLanguageTable, u"@", false), -1);
  EXPECT_EQ(ParseTextId(gLanguageTable, nullptr, false), -1);
  // Beyond the table's capacity only with allowBeyond.
  EXPECT_EQ(ParseTextId(gLanguageTable, u"@500@text", false), -1);
  EXPECT_EQ(ParseTextId(gLanguageTable, u"@500@text", true), 500);
  EXPECT_EQ(ParseTextId(gLanguageTable, u"@99999999999@text", true), INT32_MAX);
}

TEST_F(LanguageTest, DefaultParts) {
  const struct {
    const char16_t* text;
    const char16_t* expected;
  } cases[] = {
      {u"@853@Exit this phase?", u"Exit this phase?"},
      {u"@12@", u""},
      {u"@12 words but no second at sign", u"@12 words but no second at sign"},
      {u"@Exit@ not numbered", u"@Exit@ not numbered"},
      {u"plain", u"plain"},
      {u"@7@two@ats", u"two@ats"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Resolve(c.text), c.expected);
    EXPECT_EQ(Format(c.text), c.expected);
  }
  EXPECT_EQ(ResolveTextId(gLanguageTable, nullptr, true), nullptr);
}

TEST_F(LanguageTest, TranslationNeedsTheSameConversions) {
  const char16_t* combat = u"@854@Combat required in %s";
  EXPECT_EQ(Format(combat, u"Berlin"), u"Combat required in Berlin");

  AddLanguageText(gLanguageTable, u"Kampf erforderlich in %s", 0, 854, false);
  EXPECT_EQ(Format(combat, u"Berlin"), u"Kampf erforderlich in Berlin");

  AddLanguageText(gLanguageTable, u"Kampf erforderlich in %d", 0, 854, false);
  EXPECT_EQ(Format(combat, u"Berlin"), u"Combat required in Berlin");

  AddLanguageText(gLanguageTable, u"Kampf in %s und %s", 0, 854, false);
  EXPECT_EQ(Format(combat, u"Berlin"), u"Combat required in Berlin");

  AddLanguageText(gLanguageTable, u"Kampf erforderlich", 0, 854, false);
  EXPECT_EQ(Format(combat, u"Berlin"), u"Combat required in Berlin");

  // Other words and word order around the same conversions are fine; flags,
  // widths and precisions may differ, kinds may not.
  char16_t out[FORMAT_BUFFER_SIZE];
  AddLanguageText(gLanguageTable, u"In %-8s stehen %5d Einheiten (%.1f%%)", 0, 900, false);
  FormatToBuffer(out, u"@900@%s: %d units, %f%% supplied", u"Rom", 12, 37.25);
  EXPECT_EQ(std::u16string(out), u"In Rom      stehen    12 Einheiten (37.2%)");
  AddLanguageText(gLanguageTable, u"%s hat %d", 0, 901, false);
  FormatToBuffer(out, u"@901@%d of %s", 3, u"x");
  EXPECT_EQ(std::u16string(out), u"3 of x");
}

TEST_F(LanguageTest, SpecCheckIsCachedAndRedoneForNewTexts) {
  AddLanguageText(gLanguageTable, u"falsch %d", 0, 30, false);
  EXPECT_EQ(Resolve(u"@30@right %s"), u"right %s");
  EXPECT_EQ(gLanguageTable.texts[30].specsChecked, 0);  // a mismatch is not remembered

  AddLanguageText(gLanguageTable, u"richtig %s", 0, 30, false);
  EXPECT_EQ(Resolve(u"@30@right %s"), u"richtig %s");
  EXPECT_EQ(gLanguageTable.texts[30].specsChecked, 1);

  // A replaced translation is checked again.
  AddLanguageText(gLanguageTable, u"wieder falsch %d", 0, 30, false);
  EXPECT_EQ(gLanguageTable.texts[30].specsChecked, 0);
  EXPECT_EQ(Resolve(u"@30@right %s"), u"right %s");

  // Without checkSpecs only the default part is handed out.
  AddLanguageText(gLanguageTable, u"richtig %s", 0, 30, false);
  EXPECT_EQ(std::u16string(ResolveTextId(gLanguageTable, u"@30@right %s", false)), u"right %s");

  // Texts without conversions agree, also with one too long to be parsed.
  const std::u16string huge(FORMAT_BUFFER_SIZE + 10, u'h');
  AddLanguageText(gLanguageTable, huge.c_str(), 0, 31, false);
  EXPECT_EQ(Resolve(u"@31@short"), huge);
  EXPECT_EQ(Format(u"@31@short"), u"");  // too long for the buffer: empty
}

TEST_F(LanguageTest, StringArgumentsAreTranslated) {
  EXPECT_EQ(Format(u"%s movement phase", u"@4142@German"), u"German movement phase");
  AddLanguageText(gLanguageTable, u"Deutsche", 0, 4142, false);
  EXPECT_EQ(Format(u"%s movement phase", u"@4142@German"), u"Deutsche movement phase");
  // An argument translation is checked against its default as well.
  AddLanguageText(gLanguageTable, u"Deutsche %d", 0, 4142, false);
  EXPECT_EQ(Format(u"%s movement phase", u"@4142@German"), u"German movement phase");
}

TEST_F(LanguageTest, ClearingShowsTheDefaults) {
  AddLanguageText(gLanguageTable, u"Spiel beenden?", 0, 2130, false);
  EXPECT_EQ(Format(u"@2130@Exit the game?"), u"Spiel beenden?");
  ClearLanguageTable(gLanguageTable);
  EXPECT_EQ(gLanguageTable.used, 0);
  EXPECT_EQ(gLanguageTable.capacity, 0);
  EXPECT_EQ(gLanguageTable.scratchCapacity, 0);
  EXPECT_EQ(Format(u"@2130@Exit the game?"), u"Exit the game?");
}

TEST_F(LanguageTest, AddAndGet) {
  LanguageTable& table = gLanguageTable;
  EXPECT_EQ(AddLanguageText(table, u"five", 0, 5, false), 5);
  EXPECT_EQ(table.used, 6);
  EXPECT_EQ(table.capacity, 105);
  EXPECT_EQ(std::u16string(GetLanguageText(table, 5)), u"five");
  EXPECT_EQ(GetLanguageText(table, 4), nullptr);
  EXPECT_EQ(GetLanguageText(table, 6), nullptr);
  EXPECT_EQ(GetLanguageText(table, -1), nullptr);

  // The buffer is reused when the new text fits, replaced when it does not.
  const char16_t* first = GetLanguageText(table, 5);
  AddLanguageText(table, u"vier", 0, 5, false);
  EXPECT_EQ(GetLanguageText(table, 5), first);
  AddLanguageText(table, u"a much longer text", 0, 5, false);
  EXPECT_EQ(std::u16string(GetLanguageText(table, 5)), u"a much longer text");

  // A negative id takes the first free id from `from` on.
  EXPECT_EQ(AddLanguageText(table, u"a", 0, -1, false), 0);
  EXPECT_EQ(AddLanguageText(table, u"b", 0, -1, false), 1);
  EXPECT_EQ(AddLanguageText(table, u"c", 3, -1, false), 3);
  EXPECT_EQ(AddLanguageText(table, u"d", 5, -1, false), 6);
  EXPECT_EQ(AddLanguageText(table, u"e", 200, -1, false), 200);
  EXPECT_EQ(table.used, 201);
  EXPECT_GE(table.capacity, 201);

  EXPECT_EQ(AddLanguageText(table, u"", 0, 7, false), 7);  // an empty translation
  EXPECT_EQ(std::u16string(GetLanguageText(table, 7)), u"");
  EXPECT_EQ(AddLanguageText(table, nullptr, 0, 8, false), -1);
  EXPECT_EQ(GetLanguageText(table, 8), nullptr);
}

TEST_F(LanguageTest, HugeIdsAreRefused) {
  LanguageTable& table = gLanguageTable;
  EXPECT_EQ(AddLanguageText(table, u"x", 0, 2000000000, false), -1);
  EXPECT_EQ(AddLanguageText(table, u"x", 0, MAX_LANGUAGE_TEXT_ID + 1, false), -1);
  EXPECT_EQ(AddLanguageText(table, u"x", MAX_LANGUAGE_TEXT_ID + 1, -1, false), -1);
  EXPECT_EQ(table.capacity, 0);
  EXPECT_EQ(table.used, 0);
  EXPECT_EQ(AddLanguageText(table, u"top", 0, MAX_LANGUAGE_TEXT_ID, false), MAX_LANGUAGE_TEXT_ID);
  EXPECT_EQ(Resolve(u"@100000@default"), u"top");
  EXPECT_EQ(Resolve(u"@2000000000@default"), u"default");
}

TEST_F(LanguageTest, ScratchTexts) {
  LanguageTable& table = gLanguageTable;
  const char16_t* text = u"@1@first";
  const char16_t* copy = ResolveTextId(table, text, true);
  EXPECT_NE(copy, text + 3);  // the default part is handed out as a copy
  EXPECT_EQ(std::u16string(copy), u"first");
  EXPECT_EQ(table.scratchCount, 1);
  ResolveTextId(table, u"@2@second", true);
  EXPECT_EQ(table.scratchCount, 2);
  ResolveTextId(table, u"not numbered", true);
  ResolveTextId(table, u"@3 no second at", true);
  EXPECT_EQ(table.scratchCount, 2);

  ResetScratchTexts(table);
  EXPECT_EQ(table.scratchCount, 0);
  EXPECT_EQ(ResolveTextId(table, u"@4@reuse", true), copy);  // the buffer is kept

  // Scratch texts grow in steps of 10 entries.
  ResetScratchTexts(table);
  for (int i = 0; i < 11; ++i) {
    ResolveTextId(table, u"@5@x", true);
  }
  EXPECT_EQ(table.scratchCount, 11);
  EXPECT_EQ(table.scratchCapacity, 20);

  // Every formatting call releases the scratch texts of the previous one.
  char16_t out[FORMAT_BUFFER_SIZE];
  FormatToBuffer(out, u"@6@%s and %s", u"@7@a", u"plain");
  EXPECT_EQ(std::u16string(out), u"a and plain");
  EXPECT_EQ(table.scratchCount, 2);
}

TEST_F(LanguageTest, ScratchTextsMayBePassedToTheNextFormat) {
  // A default part resolved before the call is still read correctly, even
  // though the call resolves numbered texts of its own.
  const char16_t* name = ResolveTextId(gLanguageTable, u"@4142@German", true);
  char16_t out[FORMAT_BUFFER_SIZE];
  FormatToBuffer(out, u"@1234@%s units of %s have moved forward", name, u"@4143@Japan");
  EXPECT_EQ(std::u16string(out), u"German units of Japan have moved forward");

  // Even one resolved before the previous call is neither overwritten nor
  // freed when a longer text needs its slot.
  FormatToBuffer(out, u"plain");
  const char16_t* stale = ResolveTextId(gLanguageTable, u"@3@stale", true);
  FormatToBuffer(out, u"%s", u"plain");
  FormatToBuffer(out, u"@6@a much longer format than before %s %s", stale, u"@7@z");
  EXPECT_EQ(std::u16string(out), u"a much longer format than before stale z");
}

TEST_F(LanguageTest, LongTranslationCannotOverrun) {
  // A translation whose conversions no longer fit loses them whole.
  const std::u16string words(1500, u'w');
  const std::u16string translation = words + u" %s %s";
  AddLanguageText(gLanguageTable, translation.c_str(), 0, 40, false);
  const std::u16string forty(40, u'a');
  char16_t out[FORMAT_BUFFER_SIZE + 8];
  for (char16_t& c : out) {
    c = u'#';
  }
  FormatToBuffer(out, u"@40@%s then %s", u"short", forty.c_str());
  EXPECT_EQ(std::u16string(out), words + u" short ");
  for (int i = FORMAT_BUFFER_SIZE; i < FORMAT_BUFFER_SIZE + 8; ++i) {
    EXPECT_EQ(out[i], u'#');
  }
}

}  // namespace
