/*
 * Checks the credits and language screens by writing small data files and pictures under a test
 * root, opening a screen and reading back its rows, pixels and globals. Credits are read when the
 * screen opens, so the tests write the files and set the language word first. The language tests
 * fill the global name table, click a row and follow the choice into the preference words, the
 * text table and the scenario titles. Input is only injected by a click or key; frames have to be
 * pumped before its effect can be checked. The globals are shared between tests, so TearDown
 * closes the screens and empties the language state.
 */
#include "ui/front_end/credits_language.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/language.h"
#include "engine/list_widget.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "game/startup/game_data.h"
#include "game/startup/preferences.h"
#include "game/scenario/scenario_list.h"
#include "tests/ui/ui_fixture.h"

namespace {

// Differs from the text colours used in the credits files, so a single pixel tells background from
// text.
constexpr uint32_t kCreamBackground = 0xFFF0E0C0u;
constexpr uint32_t kExitColour = 0xFFC02020u;

class CreditsLanguageTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    const int32_t font = AddFixedWidthTestFont(root_);
    ASSERT_GE(font, 0);
    SetFontId(font, 3);
    // The whole window, as the start-up lays the screens out.
    ASSERT_TRUE(LayoutScreens());
    // The five pictures take the consecutive ids 67015 to 67019.
    for (uint32_t k = 0; k < 5; ++k) Solid("exit" + std::to_string(k) + ".tga", kExitColour, 16, 16, 67015 + k);
  }
  void TearDown() override {
    // Screens still open after a failed check are closed before the state behind them is reset.
    for (int32_t id : {SCREEN_CREDITS, SCREEN_LANGUAGE}) {
      if (GetScreenLayerById(id) > 0) SetScreenLayerById(id, 0);
    }
    ResetCreditsAndLanguage();
    ClearLanguageTable(gLanguageTable);
    gLanguageCount = 0;
    UiTest::TearDown();
  }

  // Pumps frames until the injected input has been handled.
  static void Pump(int32_t frames = 4) {
    for (int32_t i = 0; i < frames; ++i) gStandInPump(0);
  }

  static ListRow* Row(ListWidget* w, int32_t n) { return GetListRow(w, n); }
};

// --- credits ---

TEST_F(CreditsLanguageTest, CreditsScreenShowsTheFileAndLeavesOnEscape) {
  std::filesystem::create_directories(root_ / "dat" / "art" / "gui");
  std::vector<uint32_t> bg(static_cast<size_t>(kUiWidth * kUiHeight), kCreamBackground);
  WriteArt("gui/creditscreen.bmp", test_images::Bmp24(bg, kUiWidth, kUiHeight));
  // Eight lines give three rows: the two colour lines and the font line add none, and keywords are
  // matched with their case.
  WriteData("ostravocredits.txt",
            "FontColor(0xff0000ff)\n"
            "Font(6)\n"
            "CreditText(100, 170, \"Generated map and art: the project's own tools\")\n"
            "credittext(100, 200, \"wrong case: ignored\")\n"
            "Heading(100, 210, \"unknown keyword: ignored\")\n"
            "CreditText(100, 220, \"Scenario data: written for this game\")\n"
            "FontColor(0xff003000)\n"
            "CreditText(100, 1400, \"Far below the bottom of the list\")\n");
  ShowScreen(SCREEN_CREDITS);
  RedrawScreens(0, 1);
  ASSERT_GT(GetScreenLayerById(SCREEN_CREDITS), 0);
  EXPECT_GT(FindTexture(CREDITS_BACKGROUND_ID), 0);
  ASSERT_EQ(GetListRowCount(&gCreditsText), 3) << "the wrong-case and unknown lines are ignored";
  EXPECT_EQ(Row(&gCreditsText, 0)->posY, 0) << "a line at y 170 is the list's first line";
  // The list starts at y 170, so the line at 1400 lies at 1400 - 170 = 1230 within it.
  EXPECT_EQ(Row(&gCreditsText, 2)->posY, 1230);
  // The second colour applies to every row, those read before it included.
  RedrawScreens(0, 0);
  bool greenText = false, blueText = false;
  // This strip covers the first row, which was read while 0xff0000ff was the colour. Finding
  // 0xFF003000 there and no blue shows that the last colour in the file wins for the whole list.
  for (int32_t y = 170; y < 182; ++y) {
    for (int32_t x = 100; x < 400; ++x) {
      greenText |= Pixel(x, y) == 0xFF003000u;
      blueText |= Pixel(x, y) == 0xFF0000FFu;
    }
  }
  EXPECT_TRUE(greenText);
  EXPECT_FALSE(blueText);
  EXPECT_EQ(Pixel(5, 300), kCreamBackground);
  bool farLineShown = false;
  // The two near lines stand at y 170 and 220, so text colour below y 400 in this column could
  // only come from the third line.
  for (int32_t y = 0; y < kUiHeight; ++y) farLineShown |= Pixel(110, y) == 0xFF003000u && y > 400;
  EXPECT_FALSE(farLineShown) << "the line below the list waits for the scroll bar";
  SaveScreenshot("credits_screen");

  TypeKey(27, nullptr);
  Pump();
  EXPECT_EQ(GetScreenLayerById(SCREEN_CREDITS), 0);
  EXPECT_EQ(FindTexture(CREDITS_BACKGROUND_ID), 0) << "the background is released on closing";
}

TEST_F(CreditsLanguageTest, CreditsFileFollowsTheLanguageWithFallback) {
  // Language 3 has a file with a line, language 4 an empty file and language 5 no file; the last
  // two must both fall back to the built-in credits.
  WriteData("ostravocredits.txt", "CreditText(1, 170, \"built-in\")\n");
  WriteData("ostravocreditsLang03.txt", "CreditText(1, 170, \"third\")\n");
  WriteData("ostravocreditsLang04.txt", "");
  struct Case {
    uint32_t language;
    const char16_t* expected;
  } cases[] = {{0, u"built-in"}, {3, u"third"}, {4, u"built-in"}, {5, u"built-in"}};
  for (const Case& c : cases) {
    // Set before the screen opens, because opening it is what picks and reads the file.
    gPrefs.words[PREF_LANGUAGE] = c.language;
    ShowScreen(SCREEN_CREDITS);
    ASSERT_EQ(GetListRowCount(&gCreditsText), 1) << c.language;
    ListRow* row = Row(&gCreditsText, 0);
    ASSERT_NE(row, nullptr);
    ASSERT_GT(row->cellCount, 0);
    EXPECT_EQ(WideCompare(row->cells[0].text, c.expected), 0) << c.language;
    // Closed so that the next pass opens the screen afresh and reads the file for its own
    // language.
    SetScreenLayerById(SCREEN_CREDITS, 0);
  }
}

TEST_F(CreditsLanguageTest, ShippedCreditsFileGivesItsLines) {
  const std::filesystem::path shipped =
      std::filesystem::path(OSTRAVO_TEST_DATA).parent_path().parent_path().parent_path() / "data" / "scenarios" /
      "ostravocredits.txt";
  std::filesystem::copy_file(shipped, root_ / "dat" / "ostravocredits.txt");
  std::filesystem::create_directories(root_ / "dat" / "art" / "gui");
  std::vector<uint32_t> bg(static_cast<size_t>(kUiWidth * kUiHeight), kCreamBackground);
  WriteArt("gui/creditscreen.bmp", test_images::Bmp24(bg, kUiWidth, kUiHeight));
  ShowScreen(SCREEN_CREDITS);
  // These numbers follow the shipped file: adding or removing a credit line there means changing
  // the count here, and moving its first line changes the position.
  EXPECT_EQ(GetListRowCount(&gCreditsText), 7);
  EXPECT_EQ(Row(&gCreditsText, 0)->posY, 10);
  RedrawScreens(0, 0);
  SaveScreenshot("credits_shipped");
}

// --- language ---

TEST_F(CreditsLanguageTest, FewerThanTwoLanguagesHideTheScreenAndMarkTheChoice) {
  // No language and a single language are both too few to offer a choice.
  for (uint32_t count : {0u, 1u}) {
    gLanguageCount = count;
    // Starts at 2 with the choice unmarked, so both words have to be written for the checks below
    // to pass.
    gPrefs.words[PREF_LANGUAGE] = 2;
    gPrefs.words[PREF_LANGUAGE_CHOSEN] = 0;
    ShowScreen(SCREEN_LANGUAGE);
    EXPECT_EQ(GetScreenLayerById(SCREEN_LANGUAGE), 0) << count;
    EXPECT_EQ(gPrefs.words[PREF_LANGUAGE], 0u) << count;
    EXPECT_EQ(gPrefs.words[PREF_LANGUAGE_CHOSEN], 1u) << count;
  }
}

TEST_F(CreditsLanguageTest, ChoosingALanguageReloadsItsTextsAndScenarioTitles) {
  // Seven languages; the flag sheet gives buttons to the first six only.
  const char16_t* names[] = {u"English", u"Deutsch", u"Francais", u"Italiano", u"Polski", u"Cesky", u"Dansk"};
  gLanguageCount = 7;
  // The index is the language number, from 0; the row for it carries that number plus one as its
  // value.
  for (uint32_t i = 0; i < 7; ++i) WideCopyN(gLanguageNames[i], LANGUAGE_NAME_CHARS, names[i]);
  std::filesystem::create_directories(root_ / "dat" / "art" / "gui");
  std::vector<uint32_t> sheet(static_cast<size_t>(565 * 419), 0xFF2040A0u);
  WriteArt("gui/langflagbuttons.bmp", test_images::Bmp24(sheet, 565, 419));
  WriteData("ostravoart.txt", "// fonts only\n");
  // The same scenario has a different title in each file, so the title shows which file was read
  // last.
  WriteData("ostravoscenario.txt", "Scenario(0, \"a.txt\", \"Summer\")\n");
  WriteData("ostravoscenarioLang01.txt", "Scenario(0, \"a.txt\", \"Sommer\")\n");
  WriteData("qovlang01.txt", "LanguageText(18, \"Sprache waehlen:\")\n");
  gPrefs.words[PREF_LANGUAGE] = 0;
  gPrefs.words[PREF_LANGUAGE_CHOSEN] = 0;

  ShowScreen(SCREEN_LANGUAGE);
  RedrawScreens(0, 1);
  ASSERT_GT(GetScreenLayerById(SCREEN_LANGUAGE), 0);
  // Seven language rows follow two others, the second of which is the heading. Language value i is
  // therefore row i + 1: value 1 is row 2 and value 7 is row 8.
  ASSERT_EQ(GetListRowCount(&gLanguageList), 9);
  for (int32_t i = 1; i <= 7; ++i) {
    ListRow* row = Row(&gLanguageList, i + 1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->value, i);
    EXPECT_EQ((row->flags & ROW_HAS_PICTURES) != 0, i <= 6) << "flag pictures for languages 1-6, language " << i;
    EXPECT_EQ((row->flags & ROW_HAS_TEXT) != 0, i == 7) << i;
  }
  EXPECT_EQ(Row(&gLanguageList, 2)->state, 2) << "the language in use is highlighted";
  SaveScreenshot("language_screen");

  int32_t x = 0, y = 0;
  // Row value 2 is language 1, Deutsch, so the preference word becomes 2 - 1 = 1.
  ASSERT_TRUE(FindRowPoint(2, &x, &y));
  Click(x, y);
  Pump();
  EXPECT_EQ(gPrefs.words[PREF_LANGUAGE], 1u);
  EXPECT_EQ(gPrefs.words[PREF_LANGUAGE_CHOSEN], 1u);
  const char16_t* title = GetLanguageText(gLanguageTable, 18);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(WideCompare(title, u"Sprache waehlen:"), 0);
  EXPECT_EQ(WideCompare(gScenarioTitles[0], u"Sommer"), 0);
  EXPECT_GT(GetScreenLayerById(SCREEN_LANGUAGE), 0) << "the screen stays open after a choice";
  ListRow* heading = Row(&gLanguageList, 1);
  // The width is that of the new text, so the position only matches if the heading was laid out
  // again after the language changed.
  EXPECT_EQ(heading->posX, kUiWidth / 2 - TextWidth(u"Sprache waehlen:", -1) / 2)
      << "the title is centred in the new language";
  EXPECT_EQ(Row(&gLanguageList, 3)->state, 2) << "the new language is highlighted";
  RedrawScreens(0, 1);
  SaveScreenshot("language_screen_second");

  // The language in use again: nothing is read.
  WriteData("ostravoscenarioLang01.txt", "Scenario(0, \"a.txt\", \"Changed\")\n");
  // The file now holds another title, so a second read would show as "Changed"; keeping "Sommer"
  // proves that the click was ignored.
  ASSERT_TRUE(FindRowPoint(2, &x, &y));
  Click(x, y);
  Pump();
  EXPECT_EQ(WideCompare(gScenarioTitles[0], u"Sommer"), 0);

  // Back to the built-in texts: the table is emptied, no file is read.
  ASSERT_TRUE(FindRowPoint(1, &x, &y));
  Click(x, y);
  Pump();
  EXPECT_EQ(gPrefs.words[PREF_LANGUAGE], 0u);
  // An emptied table gives null for text 18, which had an entry while language 1 was in use.
  EXPECT_EQ(GetLanguageText(gLanguageTable, 18), nullptr);
  EXPECT_EQ(WideCompare(gScenarioTitles[0], u"Summer"), 0);

  TypeKey(27, nullptr);
  Pump();
  EXPECT_EQ(GetScreenLayerById(SCREEN_LANGUAGE), 0);
  EXPECT_EQ(FindTexture(LANGUAGE_BACKGROUND_ID), 0);
  // Closing the screen releases its background but not the button sheet, so the two ids are
  // checked for opposite results.
  EXPECT_GT(FindTexture(LANGUAGE_FLAGS_ID), 0) << "the flag buttons stay loaded";
}

}  // namespace
