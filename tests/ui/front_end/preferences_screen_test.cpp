// The preferences screen through the real window: opened from the main menu,
// its check boxes, two-box rows, arrows and typed values, the reset buttons,
// the way out, and the preference file that the changes end up in.

#include "ui/front_end/preferences_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/fonts.h"
#include "engine/language.h"
#include "engine/list_widget.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/startup/game_data.h"
#include "game/startup/preferences.h"
#include "game/startup/art_file.h"
#include "game/scenario/scenario_list.h"
#include "tests/ui/ui_fixture.h"
#include "ui/front_end/credits_language.h"

namespace {

// Table rows of the preferences the tests touch (row = position).
constexpr int32_t kScreenModeRow = 0;
// Each of these numbers serves twice: as an index into gPreferenceTable and, added to a
// PREF_VALUE_ base, as the value of a control on the screen. The first test checks that position
// and index agree.
constexpr int32_t kQualityRow = 1;
constexpr int32_t kWindowSizeRow = 2;
constexpr int32_t kScrollSpeedRow = 3;
constexpr int32_t kMessageDelayRow = 4;
constexpr int32_t kRegionPopupRow = 5;
constexpr int32_t kMusicVolumeRow = 17;
constexpr int32_t kLanguageRow = 21;
constexpr int32_t kOpacityRow = 22;
// This row and kResetMapRow are buttons: a click on their main control restores defaults instead
// of changing a value of their own.
constexpr int32_t kResetUserRow = 23;
constexpr int32_t kColdRegionsRow = 24;
constexpr int32_t kBritishGraphicsRow = 31;
constexpr int32_t kPopupPlaceRow = 34;
constexpr int32_t kResetMapRow = 36;

// Fixture that starts at the main menu, from which OpenFromMenu reaches the preferences. Tests
// compare the stored words with what the rows show, so a word written directly needs Rebuild
// before the rows are read or clicked.
class PreferencesScreenTest : public UiTest {
 protected:
  PreferencesScreenTest() {
    width_ = 1024;
    height_ = 768;
  }

  void SetUp() override {
    UiTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseTestFont3AndLayOutScreens());
    CopyGeneratedArt({"mainmenu.bmp", "mainmenu_but.bmp", "preferencesmenu.bmp", "prefmenubutton.bmp", "blackbar.tga",
                      "exitbuttons.bmp", "StrategicMapButton.bmp"});
    ASSERT_TRUE(LoadExitButtons()) << "the generated art is missing";
    // SavePreferences writes its file into this folder of the test's own root.
    std::filesystem::create_directories(root_ / "dat" / "save");
    // The language list is global. It is stored here and put back in TearDown, so a test may fill
    // in its own names; each test starts with a count of 0.
    savedLanguageCount_ = gLanguageCount;
    std::memcpy(savedLanguageNames_, gLanguageNames, sizeof savedLanguageNames_);
    gLanguageCount = 0;
    gGameKind = 0;
    gRunning = 1;
    gPhase = 7;
    ShowScreen(SCREEN_MAIN_MENU);
    RedrawScreens(0, 1);
  }

  void TearDown() override {
    // A failed assertion can leave a test with one of these screens open, so they are closed here
    // if they still have a layer. Other screens a test opens are its own to close.
    for (int32_t id : {SCREEN_PREFERENCES, SCREEN_LANGUAGE, SCREEN_MAIN_MENU}) {
      if (GetScreenLayerById(id) > 0) SetScreenLayerById(id, 0);
    }
    ResetPreferencesScreen();
    ResetCreditsAndLanguage();
    gLanguageCount = savedLanguageCount_;
    std::memcpy(gLanguageNames, savedLanguageNames_, sizeof savedLanguageNames_);
    gRunning = 1;
    UiTest::TearDown();
  }

  // A point of the window where the list widgets show the row value.
  bool FindValue(int32_t value, int32_t* x, int32_t* y) {
    // Tries the centre of the row's rectangle first and falls back to scanning the window. The
    // output point is meaningful when the result is true; the first attempt may write it and still
    // fail.
    ListWidget* w = nullptr;
    const int32_t row = FindRowOfScreen(SCREEN_PREFERENCES, value, &w);
    Rect r{};
    if (row >= 0 && GetRowRect(w, row, &r)) {
      *x = w->outer.left + (r.left + r.right) / 2;
      *y = w->outer.top + (r.top + r.bottom) / 2;
      // Row rectangles are relative to their widget, hence the added outer corner. The hit test
      // then confirms that the centre really answers with this value and is not covered by
      // something else.
      if (ListWidgetHitTest(*x, *y, false, false, 0, false).value == value) return true;
    }
    // The scan looks at every second pixel in both directions and returns a point one pixel
    // further in, away from the control's edge.
    for (int32_t py = 0; py < height_; py += 2) {
      for (int32_t px = 0; px < width_; px += 2) {
        if (ListWidgetHitTest(px, py, false, false, 0, false).value == value) {
          *x = px + 1;
          *y = py + 1;
          return true;
        }
      }
    }
    return false;
  }

  // The assertion leaves this function but not the calling test, so after a missing control the
  // test goes on without the click.
  void ClickValue(int32_t value) {
    int32_t x = 0, y = 0;
    ASSERT_TRUE(FindValue(value, &x, &y)) << value;
    Click(x, y);
    Frames(3);
  }

  // Clicks the control and answers its prompts in turn: each answer is
  // typed when the next prompt shows (seen from the input frames of the
  // prompt's wait); a null answer cancels the prompt.
  void Answer(int32_t value, std::initializer_list<const char16_t*> answers) {
    int32_t x = 0, y = 0;
    ASSERT_TRUE(FindValue(value, &x, &y)) << value;
    const ListRow* row = Row(value);
    // A control without a click handler could never open a prompt, so that case is reported here
    // instead of as missing prompts at the end.
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->onClick, nullptr);
    // The answers are copied into static members because the hook below is a plain function
    // pointer and cannot capture anything.
    gAnswers.assign(answers.begin(), answers.end());
    gNextAnswer = 0;
    gAnsweredPrompt.clear();
    // The step in use is kept, both to be called from the hook and to be put back after the click.
    gMouseStep = gWidgetInput.ListMouseStep;
    ASSERT_NE(gMouseStep, nullptr);
    gWidgetInput.ListMouseStep = [](int32_t screen, int32_t x, int32_t y) {
      // The real step runs first and its result is returned unchanged, so the widgets behave as
      // they do without the hook.
      const int32_t step = gMouseStep(screen, x, y);
      if (GetScreenLayerById(SCREEN_TEXT_INPUT) == 0 || gNextAnswer >= gAnswers.size()) return step;
      const std::u16string prompt = gTextEntryDialog.prompt;
      // The hook runs on many frames while one prompt is open. Comparing the prompt text lets each
      // prompt take one answer, which requires that two prompts in a row have different texts, as
      // the width and height questions do.
      if (prompt != gAnsweredPrompt) {
        gAnsweredPrompt = prompt;
        const char16_t* answer = gAnswers[gNextAnswer++];
        if (answer == nullptr) {
          SetScreenLayerById(SCREEN_TEXT_INPUT, 0);  // cancelled
        } else {
          TypeAnswer(answer);
        }
      }
      return step;
    };
    Click(x, y);
    Frames(3);
    gWidgetInput.ListMouseStep = gMouseStep;
    // Fewer prompts than answers shows up here, and an extra prompt is left open and caught by the
    // next check. That is how a case with one answer proves that the second question was not
    // asked.
    EXPECT_EQ(gNextAnswer, gAnswers.size()) << "prompts asked";
    EXPECT_EQ(GetScreenLayerById(SCREEN_TEXT_INPUT), 0) << "a prompt is still open";
  }
  // Return is sent as a press and a release after the text, so the key does not stay down for the
  // next prompt.
  static void TypeAnswer(const char16_t* text) {
    PlatformInjectText(text);
    PlatformInjectKey(VK_RETURN, true);
    PlatformInjectKey(VK_RETURN, false);
  }
  static inline std::vector<const char16_t*> gAnswers;
  static inline size_t gNextAnswer = 0;
  static inline std::u16string gAnsweredPrompt;
  static inline int32_t (*gMouseStep)(int32_t, int32_t, int32_t) = nullptr;

  // Looks for the button by hit test in the part of the menu from x 600 to 800 and y 600 down,
  // then clicks it. The found flag ends both loops at the first hit.
  void OpenFromMenu() {
    int32_t x = 0, y = 0;
    bool found = false;
    for (int32_t py = 600; py < height_ && !found; py += 2) {
      for (int32_t px = 600; px < 800 && !found; px += 2) {
        if (ListWidgetHitTest(px, py, false, false, 0, false).value == MENU_PREFERENCES) {
          x = px + 1;
          y = py + 1;
          found = true;
        }
      }
    }
    ASSERT_TRUE(found) << "the menu's preferences button";
    Click(x, y);
    Frames(3);
    ASSERT_GT(GetScreenLayerById(SCREEN_PREFERENCES), 0);
  }

  // A row's position on the screen is not its place in gPrefs.words; the table's index translates
  // between them.
  static uint32_t Word(int32_t row) { return gPrefs.words[gPreferenceTable[row].index]; }
  // Writes past the screen and its limits, which lets a test set values that no click would
  // produce.
  static void SetWord(int32_t row, uint32_t value) { gPrefs.words[gPreferenceTable[row].index] = value; }
  static void Rebuild() {
    RefreshScreen(SCREEN_PREFERENCES, false);
    RedrawScreens(0, 1);
  }

  // Null when no widget of the screen has a row with the value, which is the case for the arrows
  // of rows without arrows.
  static const ListRow* Row(int32_t value) {
    ListWidget* w = nullptr;
    const int32_t row = FindRowOfScreen(SCREEN_PREFERENCES, value, &w);
    return row >= 0 ? GetListRow(w, row) : nullptr;
  }
  // State 2 is a ticked box and -1 a missing row. Checks made after a click mostly mask with 2,
  // which leaves the other state bits open.
  static int32_t State(int32_t value) {
    const ListRow* r = Row(value);
    return r != nullptr ? r->state : -1;
  }
  // The text shown in a value box.
  static std::u16string BoxText(int32_t value) {
    const ListRow* r = Row(value);
    // A missing row gives a text of its own, so that it cannot be mistaken for a box that is there
    // but empty.
    if (r == nullptr) return u"(none)";
    for (int32_t i = 0; i < r->cellCount; ++i) {
      if (r->cells[i].text != nullptr) return r->cells[i].text;
    }
    return u"";
  }

  uint32_t savedLanguageCount_ = 0;
  char16_t savedLanguageNames_[LANGUAGE_NAMES][LANGUAGE_NAME_CHARS] = {};
};

TEST_F(PreferencesScreenTest, OpensFromTheMenuWithEveryRowAndEscapeGoesBack) {
  OpenFromMenu();
  for (int32_t d = 0; d < PREFERENCE_SCREEN_ROWS; ++d) {
    EXPECT_NE(Row(PREF_VALUE_MAIN + d), nullptr) << "row " << d;
    // Ties the row constants above to the table: row d must sit at position d, or the tests would
    // read the wrong words.
    EXPECT_EQ(gPreferenceTable[d].position, d);
  }
  for (int32_t d = PREFERENCE_SCREEN_ROWS; d < PREFERENCE_TABLE_ROWS; ++d) {
    EXPECT_EQ(gPreferenceTable[d].kind, PREF_KIND_NONE) << d;
  }
  // The label is compared in its raw form with the number between the @ signs; the font test
  // passes labels through ResolveTextId before it measures them.
  EXPECT_EQ(std::u16string(gPreferenceTable[kOpacityRow].label), u"@2010@Chat Box Opacity");
  EXPECT_EQ(std::u16string(gPreferenceTable[kPopupPlaceRow].help),
            u"Pixel position for map pop-up information, explicit or default to cursor.");
  // The arrows sit beside the time and volume boxes only.
  EXPECT_NE(Row(PREF_VALUE_REDUCE + kMessageDelayRow), nullptr);
  EXPECT_NE(Row(PREF_VALUE_INCREASE + kMusicVolumeRow), nullptr);
  EXPECT_EQ(Row(PREF_VALUE_INCREASE + kRegionPopupRow), nullptr);
  // Every control lies inside its column and below the titles; none covers
  // another.
  std::vector<Rect> boxes;
  for (int32_t d = 0; d < PREFERENCE_SCREEN_ROWS; ++d) {
    for (int32_t base : {PREF_VALUE_MAIN, PREF_VALUE_REDUCE, PREF_VALUE_INCREASE}) {
      ListWidget* w = nullptr;
      const int32_t row = FindRowOfScreen(SCREEN_PREFERENCES, base + d, &w);
      Rect r{};
      // Rows without arrows have no reduce or increase control, so a missing row is skipped here;
      // the main controls were checked above.
      if (row < 0 || !GetRowRect(w, row, &r)) continue;
      EXPECT_GE(r.top, 40) << base + d;
      EXPECT_LE(r.bottom, 768) << base + d;
      // Rows 0 to 11 and 24 to 29 stand in the left column at x 27, the rest in the right one at
      // 544. Row 25 is thus expected between 312 and 472, row 31 between 829 and 989.
      const int32_t column = d < 12 || (d >= 24 && d < 30) ? 27 : 544;
      EXPECT_GE(r.left, column + 285) << base + d;
      EXPECT_LE(r.right, column + 445) << base + d;
      for (const Rect& other : boxes) {
        // The comparisons are strict, so two controls that share an edge do not count as
        // overlapping.
        const bool overlap = r.left < other.right && other.left < r.right && r.top < other.bottom && other.top < r.bottom;
        EXPECT_FALSE(overlap) << base + d;
      }
      boxes.push_back(r);
    }
  }
  SaveScreenshot("preferences");

  // The mouse over a control shows its help.
  int32_t x = 0, y = 0;
  ASSERT_TRUE(FindValue(PREF_VALUE_REDUCE + kMessageDelayRow, &x, &y));
  ASSERT_TRUE(PlatformInjectMouseMove(x, y));
  Frames(3);
  // The help of an arrow is the row's own text with the arrow's action added in brackets.
  EXPECT_EQ(std::u16string(gHoverMainText), u"Messages stay up for this much time. (Reduce time)");

  TypeKey(VK_ESCAPE, nullptr);
  Frames(3);
  EXPECT_EQ(GetScreenLayerById(SCREEN_PREFERENCES), 0);
  EXPECT_GT(GetScreenLayerById(SCREEN_MAIN_MENU), 0);
  EXPECT_EQ(GetScreenLayerById(SCREEN_GAME_BAR), 0) << "over the menu no game bar comes back";
  EXPECT_EQ(gRunning, 1);

  // Opened from a running game, leaving goes back to the map and its bar.
  SetScreenLayerById(SCREEN_MAIN_MENU, 0);
  SwitchToScreen(SCREEN_PREFERENCES, 1);
  ASSERT_GT(GetScreenLayerById(SCREEN_PREFERENCES), 0);
  TypeKey(VK_ESCAPE, nullptr);
  Frames(3);
  EXPECT_EQ(GetScreenLayerById(SCREEN_PREFERENCES), 0);
  EXPECT_GT(GetScreenLayerById(SCREEN_GAME_BAR), 0);
  EXPECT_GT(GetScreenLayerById(SCREEN_MAP), 0);
  // TearDown does not close these three, so the test does it itself.
  for (int32_t id : {SCREEN_MAP, SCREEN_MAP_SECOND, SCREEN_GAME_BAR}) SetScreenLayerById(id, 0);
}

TEST_F(PreferencesScreenTest, CheckBoxesToggleAndBritishGraphicsIsTickedWhileOff) {
  OpenFromMenu();
  // 1 is the value this preference starts with, and for this row it means a ticked box.
  ASSERT_EQ(Word(kRegionPopupRow), 1u);
  EXPECT_EQ(State(PREF_VALUE_MAIN + kRegionPopupRow), 2);
  ClickValue(PREF_VALUE_MAIN + kRegionPopupRow);
  EXPECT_EQ(Word(kRegionPopupRow), 0u);
  EXPECT_NE(State(PREF_VALUE_MAIN + kRegionPopupRow) & 2, 2);
  ClickValue(PREF_VALUE_MAIN + kRegionPopupRow);
  EXPECT_EQ(Word(kRegionPopupRow), 1u);

  ASSERT_EQ(Word(kBritishGraphicsRow), 1u);
  EXPECT_EQ(State(PREF_VALUE_MAIN + kBritishGraphicsRow), 0) << "1 shows the box empty";
  ClickValue(PREF_VALUE_MAIN + kBritishGraphicsRow);
  EXPECT_EQ(Word(kBritishGraphicsRow), 0u);
  EXPECT_EQ(State(PREF_VALUE_MAIN + kBritishGraphicsRow) & 2, 2);

  // A word that holds something else becomes 0 or 1 again.
  SetWord(kColdRegionsRow, 0xFFFFFFF0u);
  Rebuild();
  ClickValue(PREF_VALUE_MAIN + kColdRegionsRow);
  EXPECT_EQ(Word(kColdRegionsRow), 1u);
}

TEST_F(PreferencesScreenTest, EitherBoxOfTheTwoBoxRowsToggles) {
  // The screen mode row raises a message when it changes. With no delay the message does not hold
  // up the test, and its text can still be read.
  gPrefs.words[PREF_MESSAGE_DELAY] = 0;
  OpenFromMenu();
  ASSERT_EQ(Word(kScreenModeRow), 1u);
  EXPECT_EQ(State(PREF_VALUE_MAIN + kScreenModeRow), 2);
  EXPECT_EQ(State(PREF_VALUE_REDUCE + kScreenModeRow), 0);
  // The click lands on the box that is already ticked and still switches to the other one: the two
  // boxes act as one toggle.
  ClickValue(PREF_VALUE_MAIN + kScreenModeRow);
  EXPECT_EQ(Word(kScreenModeRow), 0u);
  EXPECT_EQ(std::u16string(gPopupText), kTakesEffectAtNextStart) << "the window is made at start-up";
  EXPECT_EQ(State(PREF_VALUE_REDUCE + kScreenModeRow) & 2, 2);
  ClickValue(PREF_VALUE_REDUCE + kScreenModeRow);
  EXPECT_EQ(Word(kScreenModeRow), 1u);

  // This row uses 1 and 2 where the screen mode uses 1 and 0. A stored 0 is shown like 2, and a
  // click on it gives 1, after which the row alternates between 1 and 2.
  SetWord(kQualityRow, 0);
  Rebuild();
  EXPECT_EQ(State(PREF_VALUE_REDUCE + kQualityRow), 2) << "0 counts as the right box";
  ClickValue(PREF_VALUE_REDUCE + kQualityRow);
  EXPECT_EQ(Word(kQualityRow), 1u);
  ClickValue(PREF_VALUE_REDUCE + kQualityRow);
  EXPECT_EQ(Word(kQualityRow), 2u);
  ClickValue(PREF_VALUE_MAIN + kQualityRow);
  EXPECT_EQ(Word(kQualityRow), 1u);
}

TEST_F(PreferencesScreenTest, TimeArrowsStepByHalfASecondWithinTheirLimits) {
  OpenFromMenu();
  ASSERT_EQ(Word(kMessageDelayRow), 2000u);
  ClickValue(PREF_VALUE_INCREASE + kMessageDelayRow);
  EXPECT_EQ(Word(kMessageDelayRow), 2500u);
  EXPECT_EQ(BoxText(PREF_VALUE_MAIN + kMessageDelayRow), u"2.50");
  ClickValue(PREF_VALUE_REDUCE + kMessageDelayRow);
  ClickValue(PREF_VALUE_REDUCE + kMessageDelayRow);
  EXPECT_EQ(Word(kMessageDelayRow), 1500u);
  // 29800 + 500 would be 30300, so the step is cut at the limit of 30000. Below, 200 - 500 must
  // end at 0 and not wrap round in the unsigned word.
  SetWord(kMessageDelayRow, 29800);
  Rebuild();
  ClickValue(PREF_VALUE_INCREASE + kMessageDelayRow);
  EXPECT_EQ(Word(kMessageDelayRow), 30000u);
  SetWord(kMessageDelayRow, 200);
  Rebuild();
  ClickValue(PREF_VALUE_REDUCE + kMessageDelayRow);
  EXPECT_EQ(Word(kMessageDelayRow), 0u);

  // The scroll speed stays at 10 or more and is measured again on every
  // change.
  SetWord(kScrollSpeedRow, 400);
  // 55 stands for an old measurement. A change of the scroll speed must set it to 0, which marks
  // it as to be measured again.
  gPrefs.words[PREF_SCROLL_STEP] = 55;
  Rebuild();
  ClickValue(PREF_VALUE_REDUCE + kScrollSpeedRow);
  // 400 - 500 falls below this row's lower limit, which is 10 and not 0. The box shows 10 ms as
  // 0.01 seconds, and one step up gives 510.
  EXPECT_EQ(Word(kScrollSpeedRow), 10u);
  EXPECT_EQ(gPrefs.words[PREF_SCROLL_STEP], 0u);
  EXPECT_EQ(BoxText(PREF_VALUE_MAIN + kScrollSpeedRow), u"0.01");
  gPrefs.words[PREF_SCROLL_STEP] = 55;
  ClickValue(PREF_VALUE_INCREASE + kScrollSpeedRow);
  EXPECT_EQ(Word(kScrollSpeedRow), 510u);
  EXPECT_EQ(gPrefs.words[PREF_SCROLL_STEP], 0u);
}

TEST_F(PreferencesScreenTest, TypedTimesAreClampedBeforeTheyBecomeMilliseconds) {
  OpenFromMenu();
  // The order matters: the last three inputs are no numbers and must leave the 2500 set by "2.5"
  // just before them, as must "nan". The huge values would not fit a 32-bit word if they were
  // converted before being clamped, and 0.29, which binary cannot hold exactly, must not lose a
  // millisecond.
  struct Case {
    const char16_t* typed;
    uint32_t ms;
  } cases[] = {
      {u"0.005", 5},      {u"45", 30000},  {u"1e300", 30000}, {u"99999999999999999999", 30000},
      {u"inf", 30000},    {u"-inf", 0},    {u"-3", 0},        {u"0.29", 290},
      {u"2.5", 2500},     {u"nan", 2500},  {u"abc", 2500},  {u"", 2500},  // not a number: nothing changes
  };
  for (const Case& c : cases) {
    Answer(PREF_VALUE_MAIN + kMessageDelayRow, {c.typed});
    // The typed text is plain ASCII, so copying it character by character into a narrow string is
    // enough for the failure message.
    EXPECT_EQ(Word(kMessageDelayRow), c.ms) << std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed));
  }
  EXPECT_EQ(std::u16string(gTextEntryDialog.prompt), u"Enter Delay in seconds for Message Delay:");
  EXPECT_EQ(BoxText(PREF_VALUE_MAIN + kMessageDelayRow), u"2.50");
}

TEST_F(PreferencesScreenTest, VolumesStayBetweenNothingAndTen) {
  OpenFromMenu();
  ASSERT_EQ(Word(kMusicVolumeRow), 10u);
  ClickValue(PREF_VALUE_INCREASE + kMusicVolumeRow);
  EXPECT_EQ(Word(kMusicVolumeRow), 10u);
  ClickValue(PREF_VALUE_REDUCE + kMusicVolumeRow);
  EXPECT_EQ(Word(kMusicVolumeRow), 9u);
  EXPECT_EQ(BoxText(PREF_VALUE_MAIN + kMusicVolumeRow), u"9");
  // Each case starts from the volume the one before it left. "abc" and "4x" keep the 10 from "99",
  // and the last input, too long for an int, must end at the 0 left by "-4" rather than at the
  // maximum.
  struct Case {
    const char16_t* typed;
    uint32_t volume;
  } cases[] = {{u"3", 3},    {u"99", 10}, {u"abc", 10}, {u"", 10}, {u"4x", 10},  // no number: the volume stays
               {u"-4", 0},   {u"99999999999", 0}};
  for (const Case& c : cases) {
    Answer(PREF_VALUE_MAIN + kMusicVolumeRow, {c.typed});
    EXPECT_EQ(Word(kMusicVolumeRow), c.volume);
  }
  EXPECT_EQ(std::u16string(gTextEntryDialog.prompt), u"Enter volume (0-10):");
  // The volume is already 0 here, so the arrow must not take the unsigned word below it.
  ClickValue(PREF_VALUE_REDUCE + kMusicVolumeRow);
  EXPECT_EQ(Word(kMusicVolumeRow), 0u);
}

TEST_F(PreferencesScreenTest, OpacityIsTypedAsAPercentageAndShownBackAsOne) {
  OpenFromMenu();
  // 0xc0 is 192, and 192 / 255 is 75.3 percent, shown as 75.
  EXPECT_EQ(BoxText(PREF_VALUE_MAIN + kOpacityRow), u"75") << "the default 0xc0 of 255";
  // The stored alpha is chosen so that it reads back as the typed percentage when the fraction is
  // dropped: 130 / 255 is 50.98 and shows 50, and 2 / 255 is 0.78 and shows 0. Input outside 0 to
  // 100 is brought to the nearer end.
  struct Case {
    const char16_t* typed;
    uint32_t alpha;
    const char16_t* shown;
  } cases[] = {
      {u"100", 255, u"100"}, {u"0", 2, u"0"},    {u"50", 130, u"50"},
      {u"2147483647", 255, u"100"}, {u"-20", 2, u"0"},
  };
  for (const Case& c : cases) {
    Answer(PREF_VALUE_MAIN + kOpacityRow, {c.typed});
    // The alpha is the top byte of the word. The three colour bytes below it must stay at full
    // white whatever is typed.
    EXPECT_EQ(Word(kOpacityRow) >> 24, c.alpha);
    EXPECT_EQ(Word(kOpacityRow) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(BoxText(PREF_VALUE_MAIN + kOpacityRow), std::u16string(c.shown));
  }
}

TEST_F(PreferencesScreenTest, TypedPositionsStayInSixteenBitsAndTheWindowSizeInItsRange) {
  gPrefs.words[PREF_MESSAGE_DELAY] = 0;
  OpenFromMenu();
  EXPECT_EQ(BoxText(PREF_VALUE_MAIN + kWindowSizeRow), u"1024,768");
  // The window size asks for a width and a height, and says when it counts.
  Answer(PREF_VALUE_MAIN + kWindowSizeRow, {u"1200", u"850"});
  // The width sits in the low 16 bits and the height in the high 16.
  EXPECT_EQ(Word(kWindowSizeRow), 1200u | (850u << 16));
  EXPECT_EQ(std::u16string(gTextEntryDialog.prompt), u"Enter window height (768 to 4800):");
  EXPECT_EQ(std::u16string(gPopupText), kTakesEffectAtNextStart);
  // Cleared so that the second, identical answer can show that it raises no message.
  gPopupText[0] = 0;
  Answer(PREF_VALUE_MAIN + kWindowSizeRow, {u"1200", u"850"});
  EXPECT_EQ(std::u16string(gPopupText), u"") << "an unchanged size says nothing";
  // The window size is judged as a pair. One side too small gives 1024 x 768 even when the other
  // is too large, as with 8000 and 600; otherwise one side too large gives 6400 x 4800, as with
  // 8000 and 900. A negative width ends the questions after the first.
  struct Case {
    std::initializer_list<const char16_t*> typed;
    uint32_t word;
    const char16_t* shown;
  } windows[] = {
      {{u"1280", u"1024"}, 1280u | (1024u << 16), u"1280,1024"},
      {{u"800", u"600"}, 1024u | (768u << 16), u"1024,768"},
      {{u"8000", u"600"}, 1024u | (768u << 16), u"1024,768"},
      {{u"8000", u"900"}, 6400u | (4800u << 16), u"6400,4800"},
      // 70000 does not wrap into 4464 (a window of 4464 x 900 would be kept).
      {{u"70000", u"900"}, 6400u | (4800u << 16), u"6400,4800"},
      {{u"1280", u"-900"}, 1024u | (768u << 16), u"1024,768"},
      {{u"-1"}, 1024u | (768u << 16), u"1024,768"},
  };
  for (const Case& c : windows) {
    Answer(PREF_VALUE_MAIN + kWindowSizeRow, c.typed);
    // The first four characters of the expected text serve as a label; each text in both tables is
    // at least that long.
    EXPECT_EQ(Word(kWindowSizeRow), c.word) << std::string(c.shown, c.shown + 4);
    EXPECT_EQ(BoxText(PREF_VALUE_MAIN + kWindowSizeRow), std::u16string(c.shown));
  }

  EXPECT_EQ(BoxText(PREF_VALUE_MAIN + kPopupPlaceRow), u"Default");
  // Unlike the window size, each coordinate is clamped alone, to 6399 and 4799. 40000 and -7
  // become 6399 and 0, so the word is just 6399. A negative X sets all bits, which means the
  // default place.
  Case popups[] = {
      {{u"100", u"200"}, 100u | (200u << 16), u"100,200"},
      {{u"40000", u"-7"}, 6399u, u"6399,0"},
      {{u"70000", u"70000"}, 6399u | (4799u << 16), u"6399,4799"},
      {{u"-5"}, 0xFFFFFFFFu, u"Default"},
  };
  for (const Case& c : popups) {
    Answer(PREF_VALUE_MAIN + kPopupPlaceRow, c.typed);
    EXPECT_EQ(Word(kPopupPlaceRow), c.word) << std::string(c.shown, c.shown + 4);
    EXPECT_EQ(BoxText(PREF_VALUE_MAIN + kPopupPlaceRow), std::u16string(c.shown));
  }
  // The last case gave a negative X, so the question for X was the last one asked.
  EXPECT_EQ(std::u16string(gTextEntryDialog.prompt), u"Enter X position (-1 use default):");
}

// Both halves are changed first, then each button is pressed alone, and the words of the other
// half must keep their changed values.
TEST_F(PreferencesScreenTest, ResetButtonsRestoreOnlyTheirOwnHalf) {
  OpenFromMenu();
  SetWord(kMessageDelayRow, 7000);
  SetWord(kMusicVolumeRow, 2);
  SetWord(kColdRegionsRow, 1);
  SetWord(kPopupPlaceRow, 100);
  gPrefs.words[PREF_LANGUAGE] = 2;
  gPrefs.words[PREF_LANGUAGE_CHOSEN] = 1;
  gPrefs.words[PREF_JUMP_MAP] = 1;
  // Without several languages the screen sets the language word back to 0 by itself, which would
  // hide whether the reset left it alone.
  gLanguageCount = 3;
  Rebuild();

  ClickValue(PREF_VALUE_MAIN + kResetUserRow);
  EXPECT_EQ(Word(kMessageDelayRow), 2000u);
  EXPECT_EQ(Word(kMusicVolumeRow), 10u);
  EXPECT_EQ(Word(kColdRegionsRow), 1u) << "a map word";
  EXPECT_EQ(Word(kPopupPlaceRow), 100u) << "a map word";
  EXPECT_EQ(gPrefs.words[PREF_LANGUAGE], 2u) << "the language is the player's own";
  EXPECT_EQ(gPrefs.words[PREF_LANGUAGE_CHOSEN], 1u);
  EXPECT_EQ(gPrefs.words[PREF_JUMP_MAP], 1u);

  // Changed once more, because the user reset has just restored it and the map reset must be seen
  // to leave it as it is.
  SetWord(kMessageDelayRow, 7000);
  ClickValue(PREF_VALUE_MAIN + kResetMapRow);
  EXPECT_EQ(Word(kColdRegionsRow), 0u);
  EXPECT_EQ(Word(kPopupPlaceRow), 0xFFFFFFFFu);
  EXPECT_EQ(Word(kMessageDelayRow), 7000u) << "a user word";
}

TEST_F(PreferencesScreenTest, TheLanguageRowNamesTheLanguageAndOpensTheChoice) {
  // The fixture's language count is 0, so a stored choice of 1 points at no language and opening
  // the screen has to set it to 0.
  gPrefs.words[PREF_LANGUAGE] = 1;
  OpenFromMenu();
  EXPECT_EQ(gPrefs.words[PREF_LANGUAGE], 0u) << "a data set of one language";
  gLanguageCount = 3;
  WideCopyN(gLanguageNames[0], LANGUAGE_NAME_CHARS, u"English");
  WideCopyN(gLanguageNames[1], LANGUAGE_NAME_CHARS, u"Deutsch");
  WideCopyN(gLanguageNames[2], LANGUAGE_NAME_CHARS, u"Polski");
  // The word is an index into the names, so 2 selects the third one, Polski.
  gPrefs.words[PREF_LANGUAGE] = 2;
  Rebuild();
  EXPECT_EQ(BoxText(PREF_VALUE_MAIN + kLanguageRow), u"Polski");
  ClickValue(PREF_VALUE_MAIN + kLanguageRow);
  EXPECT_GT(GetScreenLayerById(SCREEN_LANGUAGE), 0);
}

TEST_F(PreferencesScreenTest, AChangeReachesThePreferenceFileButTheControlOverrideDoesNot) {
  OpenFromMenu();
  ClickValue(PREF_VALUE_MAIN + kRegionPopupRow);
  ClickValue(PREF_VALUE_INCREASE + kMessageDelayRow);
  // A value that lives in memory during the run. The save must write 0 in its place without
  // changing the word itself, and both sides of that are checked.
  gPrefs.words[PREF_CONTROL_OVERRIDE] = 3;
  ASSERT_TRUE(SavePreferences());
  EXPECT_EQ(gPrefs.words[PREF_CONTROL_OVERRIDE], 3u) << "kept while the program runs";

  std::ifstream in(root_ / "dat" / "save" / "vunpref.dat", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The size is checked before the bytes are copied into the array, so a short file ends the test
  // here.
  ASSERT_EQ(bytes.size(), 800u);
  PreferenceArray stored;
  std::memcpy(&stored, bytes.data(), sizeof stored);
  EXPECT_EQ(stored.words[gPreferenceTable[kRegionPopupRow].index], 0u);
  EXPECT_EQ(stored.words[gPreferenceTable[kMessageDelayRow].index], 2500u);
  EXPECT_EQ(stored.words[PREF_CONTROL_OVERRIDE], 0u);

  // A file written by an older build that kept the override: it is dropped
  // on reading, the rest is taken.
  stored.words[PREF_CONTROL_OVERRIDE] = 7;
  {
    // The stream has a block of its own so that it is closed, and its bytes written out, before
    // LoadPreferences opens the file.
    std::ofstream out(root_ / "dat" / "save" / "vunpref.dat", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&stored), sizeof stored);
  }
  // Memory is wiped so that the 2500 checked below can come from the file alone.
  std::memset(&gPrefs, 0, sizeof gPrefs);
  LoadPreferences(true);
  EXPECT_EQ(gPrefs.words[PREF_CONTROL_OVERRIDE], 0u);
  EXPECT_EQ(gPrefs.words[gPreferenceTable[kMessageDelayRow].index], 2500u);
  EXPECT_EQ(gPrefs.words[gPreferenceTable[kRegionPopupRow].index], 0u);
}

TEST_F(PreferencesScreenTest, ACancelledPromptChangesNothingAndTheArrowsStillWork) {
  OpenFromMenu();
  // A null answer closes the prompt without any text, which must differ from an empty text only in
  // how the prompt ends, not in the stored value.
  Answer(PREF_VALUE_MAIN + kMessageDelayRow, {nullptr});
  EXPECT_EQ(Word(kMessageDelayRow), 2000u);
  ClickValue(PREF_VALUE_REDUCE + kMessageDelayRow);
  EXPECT_EQ(Word(kMessageDelayRow), 1500u);
  Answer(PREF_VALUE_MAIN + kMusicVolumeRow, {nullptr});
  EXPECT_EQ(Word(kMusicVolumeRow), 10u);
  Answer(PREF_VALUE_MAIN + kOpacityRow, {nullptr});
  EXPECT_EQ(Word(kOpacityRow), 0xC0FFFFFFu);
  // Cancelling the second question of a position keeps the old one too.
  Answer(PREF_VALUE_MAIN + kPopupPlaceRow, {u"300", nullptr});
  EXPECT_EQ(Word(kPopupPlaceRow), 0xFFFFFFFFu);
}

// With the game's own bitmap fonts in place of the test font: every label
// fits its bar and every value its box.
TEST_F(PreferencesScreenTest, TheGamesOwnFontsFitTheBarsAndBoxes) {
  // The tests may be run from the folder that holds dat or from one directly below it; both are
  // covered.
  const std::filesystem::path build = std::filesystem::exists(std::filesystem::current_path() / "dat")
                                          ? std::filesystem::current_path()
                                          : std::filesystem::current_path().parent_path();
  std::filesystem::create_directories(root_ / "dat" / "art" / "font");
  for (const char* name : {"font3.tga", "font4.tga"}) {
    std::filesystem::copy_file(build / "dat" / "art" / "font" / name, root_ / "dat" / "art" / "font" / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::ifstream art(build / "dat" / "ostravoart.txt");
  std::string line, fonts;
  while (std::getline(art, line)) {
    // rfind with a start of 0 matches at the beginning of the line only. The two font entries are
    // taken and the rest of the art list is left out, since its files are not copied.
    if (line.rfind("FONT,0,font/font3.tga", 0) == 0 || line.rfind("FONT,0,font/font4.tga", 0) == 0) fonts += line + "\n";
  }
  ASSERT_FALSE(fonts.empty());
  // The stream is a temporary, so it is closed at the end of the statement and the file is
  // complete when ParseArtFile reads it.
  std::ofstream(root_ / "dat" / "ostravoart.txt") << fonts;
  // The test fonts move to ids 93 and 94, which frees 3 and 4 for the bitmap fonts that are parsed
  // next.
  for (uint32_t id : {3u, 4u}) SetFontId(SelectFont(id, false), 90 + id);  // the test fonts step aside
  ParseArtFile(ART_FILE, nullptr);
  ASSERT_GE(SelectFont(4, false), 0);
  // The largest place the row accepts gives the long text "6399,4799" to fit into its box.
  gPrefs.words[gPreferenceTable[kPopupPlaceRow].index] = 6399u | (4799u << 16);
  OpenFromMenu();

  const int32_t font = SelectFont(4, true);
  for (int32_t d = 0; d < PREFERENCE_SCREEN_ROWS; ++d) {
    // The label starts 10 pixels into its bar and must end within 285, the offset at which the
    // first test expects the controls to begin. It is resolved first, as the number in front of
    // the raw label is not part of the text.
    EXPECT_LE(10 + TextWidth(ResolveTextId(gLanguageTable, gPreferenceTable[d].label, true), font), 285)
        << "row " << d;
    const ListRow* box = Row(PREF_VALUE_MAIN + d);
    ASSERT_NE(box, nullptr);
    for (int32_t i = 0; i < box->cellCount; ++i) {
      if (box->cells[i].text == nullptr) continue;
      EXPECT_GE(box->cells[i].x, 0) << "row " << d;
      // A text may start anywhere in the box, so its offset is added to its width and the sum held
      // against the 96 pixels available.
      EXPECT_LE(box->cells[i].x + TextWidth(box->cells[i].text, font), 96) << "row " << d;
    }
  }
  SaveScreenshot("preferences_game_fonts");
}

}  // namespace
