// The game options screen through the real window: opened from the main
// menu it edits the set-up records, opened during a game the running
// game's records; the grid of side columns, the check boxes, whole-row
// clicks, the typed help values and their limits, the difficulty and the
// reset, and the locks of a game with people on two alliances or played by
// e-mail.

#include "ui/front_end/game_options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/entry_dialog.h"
#include "engine/list_widget.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/startup/map_geometry.h"
#include "game/records/records.h"
#include "tests/ui/ui_fixture.h"

namespace {

// Indexed by side number; entry 0 is a filler, as the sides start at 1. The colours differ from
// one another, so one sampled pixel identifies a chip.
constexpr uint32_t kChipColours[6] = {0, 0xFF606060u, 0xFFC0A000u, 0xFFB02020u, 0xFF2050C0u, 0xFF20A040u};
// First of five consecutive picture ids used for the cancel button of the number prompt.
constexpr int32_t kCancelPicture = 67020;

// Reads the set-up records only; tests of a running game look at gPlayers directly.
int32_t SetupWord(uint32_t p, uint32_t word) { return gPlayerSetup[p].words[word]; }

class GameOptionsTest : public UiTest {
 protected:
  GameOptionsTest() {
    width_ = 1024;
    height_ = 768;
  }

  void SetUp() override {
    UiTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseTestFont3AndLayOutScreens());
    CopyGeneratedArt({"gameoptionsmenu.bmp", "gameopt-buttons.bmp", "blackbar-lg.tga", "blackbar.tga", "exitbuttons.bmp",
                      "mainmenu.bmp", "mainmenu_but.bmp", "humop.tga", "compop.tga"});
    LoadExitButtons();
    // A chip per side, each of its own colour.
    std::memset(gPairChipTable, 0, sizeof gPairChipTable);
    for (uint32_t p = 1; p <= 5; ++p) {
      const int32_t chip = Solid("chip" + std::to_string(p) + ".tga", kChipColours[p], 74, 50);
      ASSERT_GT(chip, 0);
      gPairChipTable[p][0] = static_cast<uint32_t>(chip);
      // The Western Allies' chip is entered a second time, seven places further on, so both
      // entries show the same colour.
      if (p == PLAYER_UN) gPairChipTable[PLAYER_UN + 7][0] = static_cast<uint32_t>(chip);
    }
    // Zeroed first, so that words the defaults do not write have a known value; the reset test
    // compares whole records byte by byte.
    std::memset(gPlayerSetup, 0, sizeof gPlayerSetup);
    SetDefaultPlayerSetup();
    std::memset(gPlayers, 0, sizeof gPlayers);
    // The first five places give the screen its columns, so Germany, side 1, has the first one
    // unless a test changes the order.
    const uint32_t order[PLAYER_COUNT] = {1, 2, 3, 4, 5, 6, 0};
    std::memcpy(gPlayerOrder, order, sizeof order);
    gGameKind = 0;
    gPhase = 7;
    gPrefs.words[PREF_MESSAGE_DELAY] = 0;
    // The number prompt waits in a loop of its own; the options screen is
    // drawn as the prompt opens, and then the prompt's answer is typed.
    ScreenRecord* record = ScreenAt(FindScreen(SCREEN_GAME_OPTIONS));
    ASSERT_NE(record, nullptr);
    // The screen's own draw function is kept in a static member because the replacement is stored
    // in the same plain function slot, which a lambda with captures could not fill.
    gPaintOptions = record->OnDraw;
    record->OnDraw = [](int32_t screen, int32_t level) {
      // Draws the real screen first, then looks for an open prompt. Without this hook the prompt's
      // loop would wait for input that the test, still inside its click, could not send.
      gPaintOptions(screen, level);
      if (gWhenPrompted && GetScreenLayerById(SCREEN_TEXT_INPUT) > 0) {
        // Copied and cleared before it is called, so a further draw during the answer cannot run
        // it again. The cleared member also tells ClickValue that a prompt did open.
        const std::function<void()> answer = gWhenPrompted;
        gWhenPrompted = nullptr;
        answer();
      }
    };
  }

  void TearDown() override {
    for (int32_t id : {SCREEN_GAME_OPTIONS, SCREEN_MAIN_MENU, SCREEN_MAP, SCREEN_MAP_SECOND}) {
      if (GetScreenLayerById(id) > 0) SetScreenLayerById(id, 0);
    }
    // Takes away the cancel picture that one test gives to the shared prompt, so later prompts are
    // plain again.
    SetDialogArt(&gTextEntryDialog, 0, 0, 0, 0, 0, 0);
    std::memset(gPairChipTable, 0, sizeof gPairChipTable);
    std::memset(gAllyList, 0, sizeof gAllyList);
    ResetGameOptionsScreen();
    gWhenPrompted = nullptr;
    UiTest::TearDown();
  }

  static ListRow* RowOf(int32_t value) { return UiTest::RowOf(&gGameOptionsList, value); }
  static inline ScreenDrawFn gPaintOptions = nullptr;
  static inline std::function<void()> gWhenPrompted;

  // Check boxes use 0 for not ticked, 2 for ticked, 4 for ticked and disabled and 5 for not ticked
  // and disabled. Labels and buttons that cannot be used show 4 as well. A missing row gives -1,
  // which matches none of these.
  static int32_t StateOf(int32_t value) {
    const ListRow* r = RowOf(value);
    return r != nullptr ? r->state : -1;
  }
  static std::u16string TextOf(int32_t value) {
    const ListRow* r = RowOf(value);
    if (r == nullptr) return u"";
    // The first cell that has text wins, as a row may also hold cells without any.
    for (int32_t c = 0; c < r->cellCount; ++c) {
      if (r->cells[c].text != nullptr) return r->cells[c].text;
    }
    return u"";
  }

  // Clicks the middle of the row with the value, checking that the window
  // shows that row there; `answer` is typed into the prompt the click
  // opens.
  void ClickValue(int32_t value, const std::function<void()>& answer = nullptr) {
    const ListRow* r = RowOf(value);
    ASSERT_NE(r, nullptr) << value;
    const int32_t x = (r->content.left + r->content.right) / 2;
    const int32_t y = (r->content.top + r->content.bottom) / 2;
    // Guards against a click on a covered, moved or disabled row, which would otherwise look like
    // an option that failed to change.
    ASSERT_EQ(ListWidgetHitTest(x, y, false, false, 0, false).value, value) << value;
    // Stored before the click, because the prompt runs its own loop and control does not return
    // here until it has been answered.
    gWhenPrompted = answer;
    Click(x, y);
    Frames(3);
    // Without an answer the member is null from the start and this check passes; with one it fails
    // if the prompt never appeared.
    EXPECT_EQ(gWhenPrompted, nullptr) << "no prompt was opened";
    gWhenPrompted = nullptr;
  }
  void ClickCell(int32_t d, int32_t side, const std::function<void()>& answer = nullptr) {
    ClickValue(GameOptionCellValue(d, side), answer);
  }
  void ClickLabel(int32_t d, const std::function<void()>& answer = nullptr) {
    ClickValue(GAME_OPTION_LABEL_VALUE + d, answer);
  }
  // The answer of the number prompt that the click opens.
  static std::function<void()> Answer(const char16_t* typed) {
    // Captures only the pointer, so the text must live until the prompt opens; the callers pass
    // string literals, which do.
    return [typed] {
      ASSERT_TRUE(PlatformInjectText(typed));
      TypeKey(VK_RETURN, nullptr);
    };
  }

  void OpenFromMenu() {
    ShowScreen(SCREEN_MAIN_MENU);
    RedrawScreens(0, 1);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(FindRowPointIn(MENU_GAME_OPTIONS, &x, &y));
    // Goes through the menu's own row, so the test also covers the way from the menu to the
    // options.
    Click(x, y);
    Frames(3);
    ASSERT_GT(GetScreenLayerById(SCREEN_GAME_OPTIONS), 0);
  }
  // A running game with the records given and the options opened from the
  // game bar.
  void OpenDuringGame() {
    // SetUp leaves the phase at 7 for the menu; a running game is set up with phase 2 and the map
    // shown, which the exit can then return to.
    gPhase = 2;
    ShowScreen(SCREEN_MAP);
    SwitchToScreen(SCREEN_GAME_OPTIONS, 1);
    ASSERT_GT(GetScreenLayerById(SCREEN_GAME_OPTIONS), 0);
    ASSERT_EQ(GetScreenLayerById(SCREEN_MAIN_MENU), 0);
  }

  bool FindRowPointIn(int32_t value, int32_t* x, int32_t* y) {
    // Probes every second pixel in both directions, so a control of at least 2 x 2 pixels is not
    // missed. The first hit in reading order is near the control's top-left corner, and the point
    // returned is one pixel further in.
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

};

// Places in gGameOptionTable, which are also the rows on the screen from the top. They are not the
// option words: fog of war is row 3 here, while its word is OPTION_FOG_OF_WAR.
constexpr int32_t kComputer = 0, kProduction = 1, kAdvanced = 2, kFog = 3, kAuto = 4, kArea = 5, kLevel = 6,
                  kSupplyHelp = 7, kAttackHelp = 8, kTransport = 9, kNoSupplies = 10, kNoVictory = 11,
                  kNoEndDate = 12, kReset = 13, kNoSurrenders = 14;

TEST(GameOptionTable, HoldsTheFifteenRowsInScreenOrder) {
  struct Row {
    int32_t index, kind;
    const char16_t* label;
  } rows[GAME_OPTION_ROWS_USED] = {
      {1, 3, u"@363@Computer Controlled"}, {2, 3, u"@365@Computer Production"}, {3, 4, u"@367@Advanced Supply"},
      {10, 3, u"@369@Fog of War"},         {6, 3, u"@371@Auto Supply"},         {8, 3, u"@373@Area Supply"},
      {11, 12, u"@375@General Difficulty Level"}, {0, 1, u"@377@Supply Help"}, {4, 1, u"@379@Attack Help"},
      {5, 1, u"@381@Transport Level"},     {14, 5, u"@383@No Supplies Required"}, {12, 5, u"@385@No Auto Victory"},
      {13, 5, u"@387@No End Date"},        {0, 13, u"@389@Reset to Default"},  {16, 5, u"No special surrenders"},
  };
  for (int32_t d = 0; d < GAME_OPTION_ROWS_USED; ++d) {
    // A changed index or kind would make a row edit another word or behave as another sort of
    // control, so the table is pinned entry by entry.
    EXPECT_EQ(gGameOptionTable[d].index, rows[d].index) << d;
    EXPECT_EQ(gGameOptionTable[d].kind, rows[d].kind) << d;
    EXPECT_EQ(gGameOptionTable[d].position, d);
    EXPECT_EQ(std::u16string(gGameOptionTable[d].label), rows[d].label) << d;
    EXPECT_NE(gGameOptionTable[d].help[0], 0) << d;
  }
  // Places past the rows in use have kind 0.
  for (int32_t d = GAME_OPTION_ROWS_USED; d < GAME_OPTION_TABLE_ROWS; ++d) EXPECT_EQ(gGameOptionTable[d].kind, 0);
}

TEST(GameOptionDefaults, SetUpRecordsHoldTheDefaultsOfTheTable) {
  // Filled with 0x55 bytes so that a word the defaults fail to write shows up as a wrong value
  // instead of passing as 0.
  std::memset(gPlayerSetup, 0x55, sizeof gPlayerSetup);
  SetDefaultPlayerSetup();
  for (uint32_t p = 1; p <= 6; ++p) {
    EXPECT_EQ(SetupWord(p, OPTION_COMPUTER_CONTROLLED), p == PLAYER_GER ? 0 : 1) << p;
    EXPECT_EQ(SetupWord(p, OPTION_COMPUTER_PRODUCTION), 1) << p;
    EXPECT_EQ(SetupWord(p, OPTION_ADVANCED_SUPPLY), 1);
    EXPECT_EQ(SetupWord(p, OPTION_FOG_OF_WAR), 0);
    EXPECT_EQ(SetupWord(p, OPTION_AUTO_SUPPLY), 1);
    EXPECT_EQ(SetupWord(p, OPTION_AREA_SUPPLY), 0);
    EXPECT_EQ(SetupWord(p, OPTION_SUPPLY_HELP), 0);
    EXPECT_EQ(SetupWord(p, OPTION_ATTACK_HELP), 0);
    EXPECT_EQ(SetupWord(p, OPTION_TRANSPORT_LEVEL), 100);
    EXPECT_EQ(SetupWord(p, OPTION_AREA_SUPPLY_COUNT), 1);
    EXPECT_EQ(SetupWord(p, OPTION_SUPPLY_REQUEST_LIMIT), 2);
  }
  // Options for the whole game live in record 0, not in a side's record.
  EXPECT_EQ(SetupWord(0, OPTION_DIFFICULTY), 1);
  for (uint32_t word : {OPTION_NO_SUPPLIES_REQUIRED, OPTION_NO_AUTO_VICTORY, OPTION_NO_END_DATE,
                        OPTION_NO_SPECIAL_SURRENDERS}) {
    EXPECT_EQ(SetupWord(0, word), 0) << word;
  }
  EXPECT_EQ(SetupWord(0, OPTION_MOVEMENT_WORD), 1);
}

TEST_F(GameOptionsTest, FromTheMenuTheGridHasAColumnPerSideOfTheTurnOrder) {
  // Places 2 and 3 give no column but keep their space, so side 3 in the fifth place is still
  // column 4. The sides in the sixth and seventh places are not shown.
  const uint32_t order[PLAYER_COUNT] = {4, 1, 0, 6, 3, 2, 5};  // an empty place and Neutral among the first five
  std::memcpy(gPlayerOrder, order, sizeof order);
  OpenFromMenu();
  EXPECT_EQ(std::u16string(gPopupText), u"") << "nothing was asked";
  // Columns 0, 1 and 4: the Western Allies, Germany, the Soviet Union.
  struct Column {
    uint32_t side;
    int32_t c;
  } columns[] = {{PLAYER_UN, 0}, {PLAYER_GER, 1}, {PLAYER_SOV, 4}};
  std::vector<uint32_t> px(static_cast<size_t>(width_ * height_));
  ASSERT_TRUE(PlatformReadBackBuffer(nullptr, px.data(), width_ * 4));
  for (const Column& col : columns) {
    const ListRow* cell = RowOf(GameOptionCellValue(kFog, static_cast<int32_t>(col.side)));
    ASSERT_NE(cell, nullptr) << col.side;
    // Column centres are 120 pixels apart from x 394: columns 0, 1 and 4 are at 394, 514 and 874.
    // Rows are 40 apart, which puts fog of war, row 3, at 168 + 120 + 15 = 303.
    EXPECT_EQ((cell->content.left + cell->content.right) / 2, 29 + 365 + 120 * col.c) << col.side;
    EXPECT_EQ((cell->content.top + cell->content.bottom) / 2, 168 + 40 * kFog + 15);
    // The chip of the column's side above it (above the side's name on it).
    const uint32_t shown = px[static_cast<size_t>(81 + 7) * width_ + 351 + 120 * col.c + 37] | 0xFF000000u;
    // The sample is taken at (388 + 120 * column, 88), for example (868, 88) in column 4. Its
    // alpha is forced to opaque to match the table.
    EXPECT_EQ(shown, kChipColours[col.side]) << col.side;
  }
  for (uint32_t absent : {PLAYER_JAP, PLAYER_CHI, PLAYER_NEU}) {
    EXPECT_EQ(RowOf(GameOptionCellValue(kComputer, static_cast<int32_t>(absent))), nullptr) << absent;
  }
  // The whole-game rows have one cell, in the first column.
  EXPECT_NE(RowOf(GameOptionCellValue(kNoVictory, PLAYER_UN)), nullptr);
  EXPECT_NE(RowOf(GameOptionCellValue(kLevel, PLAYER_UN)), nullptr);
  // A whole-game cell carries the value of the side in the first column, here the Western Allies.
  // With the order from SetUp that side is Germany, which is why the other tests use PLAYER_GER
  // for these rows.
  EXPECT_EQ(RowOf(GameOptionCellValue(kNoVictory, PLAYER_GER)), nullptr);
  EXPECT_EQ(TextOf(GameOptionCellValue(kTransport, PLAYER_GER)), u"100");
  // Cells and labels explain their row.
  static char16_t live[FORMAT_BUFFER_SIZE], second[FORMAT_BUFFER_SIZE];
  const int32_t screen = FindScreen(SCREEN_GAME_OPTIONS);
  for (int32_t value : {GameOptionCellValue(kFog, PLAYER_SOV), GAME_OPTION_LABEL_VALUE + kFog}) {
    // The cell and the label of a row have different values but must lead to the same text.
    const char16_t* help = FindHelpText(screen, value, live, second);
    ASSERT_NE(help, nullptr) << value;
    EXPECT_EQ(std::u16string(help), u"Is this player using Fog of War rules?");
  }
  SaveScreenshot("game_options_from_menu");

  // Esc leaves the options and keeps the menu.
  TypeKey(VK_ESCAPE, nullptr);
  Frames(3);
  EXPECT_EQ(GetScreenLayerById(SCREEN_GAME_OPTIONS), 0);
  EXPECT_GT(GetScreenLayerById(SCREEN_MAIN_MENU), 0);
  // The key must be used up by the options screen; if it also reached the menu below, that would
  // ask its own question.
  EXPECT_EQ(gRunning, 1) << "the menu's quit question was not asked";
}

TEST_F(GameOptionsTest, CheckBoxesToggleOneSideAndARowLabelEverySide) {
  OpenFromMenu();
  EXPECT_EQ(StateOf(GameOptionCellValue(kFog, PLAYER_SOV)), 0);
  ClickCell(kFog, PLAYER_SOV);
  EXPECT_EQ(SetupWord(PLAYER_SOV, OPTION_FOG_OF_WAR), 1);
  EXPECT_EQ(SetupWord(PLAYER_GER, OPTION_FOG_OF_WAR), 0);
  EXPECT_EQ(StateOf(GameOptionCellValue(kFog, PLAYER_SOV)), 2) << "ticked";
  // The whole row toggles each side by itself.
  ClickLabel(kFog);
  // The label flips each side's word instead of setting them alike: the Soviet Union goes from 1
  // to 0 while the others go from 0 to 1.
  for (uint32_t p = 1; p <= 5; ++p) EXPECT_EQ(SetupWord(p, OPTION_FOG_OF_WAR), p == PLAYER_SOV ? 0 : 1) << p;

  // Advanced Supply is ticked while its word is 0.
  EXPECT_EQ(StateOf(GameOptionCellValue(kAdvanced, PLAYER_JAP)), 0);
  ClickCell(kAdvanced, PLAYER_JAP);
  // This box is inverted: the default word 1 shows as state 0, and a click stores 0 and shows
  // state 2.
  EXPECT_EQ(SetupWord(PLAYER_JAP, OPTION_ADVANCED_SUPPLY), 0);
  EXPECT_EQ(StateOf(GameOptionCellValue(kAdvanced, PLAYER_JAP)), 2);

  // A whole-game box: once per click, and a whole-row click leaves it
  // toggled.
  ClickCell(kNoVictory, PLAYER_GER);
  // The click is on Germany's cell, yet the word changes in record 0.
  EXPECT_EQ(SetupWord(0, OPTION_NO_AUTO_VICTORY), 1);
  ClickLabel(kNoEndDate);
  EXPECT_EQ(SetupWord(0, OPTION_NO_END_DATE), 1);
  ClickLabel(kNoSurrenders);
  EXPECT_EQ(SetupWord(0, OPTION_NO_SPECIAL_SURRENDERS), 1);
  EXPECT_EQ(StateOf(GameOptionCellValue(kNoSurrenders, PLAYER_GER)), 2);
  for (uint32_t p = 1; p <= 6; ++p) EXPECT_EQ(SetupWord(p, OPTION_NO_AUTO_VICTORY), 0) << "only record 0";

  // Computer control from here shows on the menu.
  ClickCell(kComputer, PLAYER_GER);
  EXPECT_EQ(SetupWord(PLAYER_GER, OPTION_COMPUTER_CONTROLLED), 1);
  const ListRow* menuRow = nullptr;
  // The menu is still open underneath, and its row for a side has the side number as its value.
  for (int32_t i = 0; i < GetListRowCount(&gMainMenuList); ++i) {
    const ListRow* r = GetListRow(&gMainMenuList, i);
    if (r->value == PLAYER_GER) menuRow = r;
  }
  ASSERT_NE(menuRow, nullptr);
  EXPECT_EQ(menuRow->cells[0].picture, FindTexture(61101)) << "the menu shows Germany's movement by the computer";
  SaveScreenshot("game_options_toggled");
}

// A set-up file may hold any word: a check box turns any value that is not 0
// off, and 0 on (INT32_MIN included, which "1 - word" would overflow).
TEST_F(GameOptionsTest, ACheckBoxTurnsAnyWordOffOrOn) {
  gPlayerSetup[PLAYER_SOV].words[OPTION_FOG_OF_WAR] = INT32_MIN;
  gPlayerSetup[0].words[OPTION_NO_END_DATE] = INT32_MIN;
  OpenFromMenu();
  ClickCell(kFog, PLAYER_SOV);
  // INT32_MIN counts as on, so the first click gives 0 and the second gives 1; the odd value is
  // gone after one click.
  EXPECT_EQ(SetupWord(PLAYER_SOV, OPTION_FOG_OF_WAR), 0);
  ClickCell(kFog, PLAYER_SOV);
  EXPECT_EQ(SetupWord(PLAYER_SOV, OPTION_FOG_OF_WAR), 1);
  ClickCell(kNoEndDate, PLAYER_GER);
  EXPECT_EQ(SetupWord(0, OPTION_NO_END_DATE), 0);
}

TEST_F(GameOptionsTest, AdvancedSupplyDecidesWhetherAutoAndAreaSupplyCanBeSet) {
  OpenFromMenu();
  for (int32_t d : {kAuto, kArea}) {
    // Auto supply is stored as 1 by default but is shown as not ticked while it cannot be used.
    // The stored word is kept and shows again as soon as advanced supply is ticked.
    EXPECT_EQ(StateOf(GameOptionCellValue(d, PLAYER_GER)), 5) << "banked supply: " << d;
  }
  int32_t x = 0, y = 0;
  const ListRow* cell = RowOf(GameOptionCellValue(kAuto, PLAYER_GER));
  x = (cell->content.left + cell->content.right) / 2;
  y = (cell->content.top + cell->content.bottom) / 2;
  // Uses the hit test directly, since ClickValue requires that the row can be hit.
  EXPECT_NE(ListWidgetHitTest(x, y, false, false, 0, false).value, GameOptionCellValue(kAuto, PLAYER_GER))
      << "a disabled box takes no click";
  ClickCell(kAdvanced, PLAYER_GER);
  EXPECT_EQ(StateOf(GameOptionCellValue(kAuto, PLAYER_GER)), 2) << "auto supply is on by default";
  EXPECT_EQ(StateOf(GameOptionCellValue(kArea, PLAYER_GER)), 0);
  EXPECT_EQ(StateOf(GameOptionCellValue(kArea, PLAYER_JAP)), 5) << "other sides keep banked supply";
  ClickCell(kArea, PLAYER_GER);
  EXPECT_EQ(SetupWord(PLAYER_GER, OPTION_AREA_SUPPLY), 1);
}

TEST_F(GameOptionsTest, TypedHelpValuesAreKeptWithinTheirRanges) {
  OpenFromMenu();
  // Supply help is held to 0 to 999 and attack help to -9 to 9, while both transport values are
  // stored as typed, the negative one included. The eleven-digit entries do not fit in 32 bits and
  // must still end at the nearer limit instead of wrapping round.
  struct Case {
    int32_t d;
    const char16_t* typed;
    uint32_t word;
    int32_t stored;
  } cases[] = {
      {kSupplyHelp, u"5000", OPTION_SUPPLY_HELP, 999},   {kSupplyHelp, u"-3", OPTION_SUPPLY_HELP, 0},
      {kSupplyHelp, u"250", OPTION_SUPPLY_HELP, 250},    {kSupplyHelp, u"99999999999", OPTION_SUPPLY_HELP, 999},
      {kAttackHelp, u"12", OPTION_ATTACK_HELP, 9},       {kAttackHelp, u"-20", OPTION_ATTACK_HELP, -9},
      {kAttackHelp, u"-4", OPTION_ATTACK_HELP, -4},      {kAttackHelp, u"-99999999999", OPTION_ATTACK_HELP, -9},
      {kTransport, u"150", OPTION_TRANSPORT_LEVEL, 150}, {kTransport, u"-40", OPTION_TRANSPORT_LEVEL, -40},
  };
  for (const Case& c : cases) {
    // The cases run on one open screen, and each expects a value other than the one before it left
    // in that word, so an ignored entry cannot pass.
    ClickCell(c.d, PLAYER_JAP, Answer(c.typed));
    // The message narrows the typed text character by character, which is enough for digits and a
    // minus sign.
    EXPECT_EQ(SetupWord(PLAYER_JAP, c.word), c.stored) << std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed));
    EXPECT_EQ(GetScreenLayerById(SCREEN_TEXT_INPUT), 0);
  }
  // The dialog keeps its last prompt, here that of the final transport case; it names both the
  // side and the option.
  EXPECT_EQ(std::u16string(gTextEntryDialog.prompt), u"Input value Japan for Transport Level:");
  EXPECT_EQ(TextOf(GameOptionCellValue(kTransport, PLAYER_JAP)), u"-40");
  EXPECT_EQ(SetupWord(PLAYER_SOV, OPTION_TRANSPORT_LEVEL), 100) << "one side only";

  // A whole-row input gives every side the value.
  ClickLabel(kAttackHelp, Answer(u"3"));
  EXPECT_EQ(std::u16string(gTextEntryDialog.prompt), u"Input value for Attack Help:");
  for (uint32_t p = 1; p <= 5; ++p) EXPECT_EQ(SetupWord(p, OPTION_ATTACK_HELP), 3) << p;
}

TEST_F(GameOptionsTest, ACancelledPromptChangesNothing) {
  for (uint32_t k = 0; k < 5; ++k) Solid("cancel" + std::to_string(k) + ".tga", kRed, 20, 20, kCancelPicture + k);
  // The 20 x 20 picture is placed at (10, 200), so the click at (15, 205) below falls five pixels
  // inside it.
  SetDialogArt(&gTextEntryDialog, kCancelPicture, 0, 10, 200, 0, 0);
  gPlayerSetup[0].words[OPTION_DIFFICULTY] = 2;
  // An argument of 0 keeps the level at 2 and fills in the help values that belong to it.
  ChangeDifficultyLevel(0);
  OpenFromMenu();
  // All seven records are saved, so a change to any side or to the whole-game words would be
  // noticed.
  const PlayerRecord before[PLAYER_COUNT] = {gPlayerSetup[0], gPlayerSetup[1], gPlayerSetup[2], gPlayerSetup[3],
                                             gPlayerSetup[4], gPlayerSetup[5], gPlayerSetup[6]};
  // A number is typed before the cancel, so the test shows that text already entered is dropped as
  // well.
  ClickCell(kSupplyHelp, PLAYER_JAP, [] {
    ASSERT_TRUE(PlatformInjectText(u"77"));
    Click(15, 205);
  });
  EXPECT_EQ(GetScreenLayerById(SCREEN_TEXT_INPUT), 0);
  EXPECT_EQ(gTextEntryDialog.result, 1) << "the cancel button ended the prompt";
  EXPECT_EQ(std::memcmp(before, gPlayerSetup, sizeof before), 0);
  // An accepted help value would have made the level -1, even if the number itself had been the
  // same.
  EXPECT_EQ(SetupWord(0, OPTION_DIFFICULTY), 2) << "still a named level";
}

TEST_F(GameOptionsTest, AHelpChangeMakesTheLevelCustomAndADifficultyClickNamesItAgain) {
  OpenFromMenu();
  EXPECT_EQ(TextOf(GameOptionCellValue(kLevel, PLAYER_GER)), u"NORMAL");
  ClickCell(kSupplyHelp, PLAYER_SOV, Answer(u"40"));
  // Level -1 stands for CUSTOM; the named levels run from 0, EASY, to 4, IMPOSSIBLE.
  EXPECT_EQ(SetupWord(0, OPTION_DIFFICULTY), -1);
  EXPECT_EQ(SetupWord(PLAYER_SOV, OPTION_SUPPLY_HELP), 40) << "a custom level changes nothing else";
  EXPECT_EQ(TextOf(GameOptionCellValue(kLevel, PLAYER_GER)), u"CUSTOM");
  SaveScreenshot("game_options_custom");

  // The custom level steps to EASY, then on; the computer sides get the
  // level's help values, the people none.
  ClickCell(kLevel, PLAYER_GER);
  // One step from -1 gives 0, so leaving CUSTOM needs no case of its own in the sequence of
  // levels.
  EXPECT_EQ(SetupWord(0, OPTION_DIFFICULTY), 0);
  ClickCell(kLevel, PLAYER_GER);
  ClickCell(kLevel, PLAYER_GER);
  EXPECT_EQ(SetupWord(0, OPTION_DIFFICULTY), 2);
  EXPECT_EQ(TextOf(GameOptionCellValue(kLevel, PLAYER_GER)), u"CHALLENGING");
  // The typed 40 is overwritten: choosing a named level replaces the help values of the computer
  // sides, and the amounts differ from side to side.
  EXPECT_EQ(SetupWord(PLAYER_SOV, OPTION_SUPPLY_HELP), 50);
  EXPECT_EQ(SetupWord(PLAYER_UN, OPTION_SUPPLY_HELP), 100);
  EXPECT_EQ(SetupWord(PLAYER_CHI, OPTION_SUPPLY_HELP), 10);
  EXPECT_EQ(SetupWord(PLAYER_SOV, OPTION_TRANSPORT_LEVEL), 200);
  EXPECT_EQ(SetupWord(PLAYER_GER, OPTION_SUPPLY_HELP), 0) << "Germany is played by a person";
  // The label steps the level as well; IMPOSSIBLE wraps to EASY.
  ClickLabel(kLevel);
  ClickLabel(kLevel);
  // Two label clicks take the level from 2 to 4. A label click steps it once, not once for each
  // side.
  EXPECT_EQ(SetupWord(0, OPTION_DIFFICULTY), 4);
  ClickLabel(kLevel);
  EXPECT_EQ(SetupWord(0, OPTION_DIFFICULTY), 0);
  // The easiest level gives the computer negative attack help.
  EXPECT_EQ(SetupWord(PLAYER_SOV, OPTION_ATTACK_HELP), -2);
  EXPECT_EQ(SetupWord(PLAYER_SOV, OPTION_TRANSPORT_LEVEL), 100);
}

TEST_F(GameOptionsTest, ResetRestoresTheDefaults) {
  OpenFromMenu();
  ClickCell(kFog, PLAYER_UN);
  ClickCell(kAdvanced, PLAYER_CHI);
  ClickCell(kNoSupplies, PLAYER_GER);
  ClickCell(kTransport, PLAYER_JAP, Answer(u"321"));
  // Typing the transport level made the game custom, so the reset has a changed level to restore
  // too.
  ASSERT_EQ(SetupWord(0, OPTION_DIFFICULTY), -1);
  EXPECT_EQ(RowOf(GAME_OPTION_LABEL_VALUE + kReset), nullptr) << "the reset's label is no control";
  ClickCell(kReset, PLAYER_GER);
  // Holds what the reset button left behind. The expected records are then built afresh in
  // gPlayerSetup and the two are compared.
  PlayerRecord defaults[PLAYER_COUNT];
  std::memcpy(defaults, gPlayerSetup, sizeof defaults);
  std::memset(gPlayerSetup, 0, sizeof gPlayerSetup);
  SetDefaultPlayerSetup();
  // Needed for the comparison: the plain defaults have transport level 100 for every side, and
  // applying the normal level raises it to 200 for a computer side such as Japan.
  ChangeDifficultyLevel(0);
  EXPECT_EQ(std::memcmp(defaults, gPlayerSetup, sizeof defaults), 0);
  EXPECT_EQ(SetupWord(0, OPTION_DIFFICULTY), 1);
  EXPECT_EQ(SetupWord(PLAYER_UN, OPTION_FOG_OF_WAR), 0);
  EXPECT_EQ(StateOf(GameOptionCellValue(kFog, PLAYER_UN)), 0);
  EXPECT_EQ(TextOf(GameOptionCellValue(kTransport, PLAYER_JAP)), u"200") << "the normal level's computer help";
}

TEST_F(GameOptionsTest, DuringAGameWithOnePersonTheGameRecordsChangeButNotTheLevel) {
  // The running game starts as a copy of the set-up, with Germany as the one side played by a
  // person.
  std::memcpy(gPlayers, gPlayerSetup, sizeof gPlayers);
  // Germany and Japan share alliance 1 and the other three are on alliance 2; the lock depends on
  // which alliances have people.
  gAllyList[PLAYER_GER] = 1;
  gAllyList[PLAYER_JAP] = 1;
  gAllyList[PLAYER_SOV] = 2;
  gAllyList[PLAYER_UN] = 2;
  gAllyList[PLAYER_CHI] = 2;
  OpenDuringGame();
  EXPECT_FALSE(GameOptionsLocked());
  ClickCell(kFog, PLAYER_JAP);
  EXPECT_EQ(gPlayers[PLAYER_JAP].words[OPTION_FOG_OF_WAR], 1);
  EXPECT_EQ(SetupWord(PLAYER_JAP, OPTION_FOG_OF_WAR), 0) << "the set-up records stay";
  ClickCell(kSupplyHelp, PLAYER_GER, Answer(u"30"));
  EXPECT_EQ(gPlayers[PLAYER_GER].words[OPTION_SUPPLY_HELP], 30);
  EXPECT_EQ(gPlayers[0].words[OPTION_DIFFICULTY], -1);
  // The custom mark goes into the running game's record 0, while the set-up keeps its normal
  // level.
  EXPECT_EQ(SetupWord(0, OPTION_DIFFICULTY), 1);
  EXPECT_EQ(TextOf(GameOptionCellValue(kLevel, PLAYER_GER)), u"CUSTOM");
  // Neither the level nor the reset can be used during play.
  EXPECT_EQ(StateOf(GameOptionCellValue(kLevel, PLAYER_GER)), 4);
  EXPECT_EQ(StateOf(GAME_OPTION_LABEL_VALUE + kLevel), 4);
  EXPECT_EQ(StateOf(GameOptionCellValue(kReset, PLAYER_GER)), 4);
  // Only the level and the reset are closed during play; other whole-game options can still be
  // changed.
  EXPECT_EQ(StateOf(GameOptionCellValue(kNoVictory, PLAYER_GER)), 0);
  // A second person on the same alliance keeps the screen open to changes.
  ClickCell(kComputer, PLAYER_JAP);
  EXPECT_EQ(gPlayers[PLAYER_JAP].words[OPTION_COMPUTER_CONTROLLED], 0);
  // State 0 rather than 5 shows that the box is still enabled, although two sides are now played
  // by people.
  EXPECT_EQ(StateOf(GameOptionCellValue(kFog, PLAYER_SOV)), 0);
  SaveScreenshot("game_options_in_game");

  // The exit goes back to the map.
  ClickValue(EXIT_BUTTON_VALUE);
  EXPECT_EQ(GetScreenLayerById(SCREEN_GAME_OPTIONS), 0);
  EXPECT_GT(GetScreenLayerById(SCREEN_MAP), 0);
}

TEST_F(GameOptionsTest, PeopleOnTwoAlliancesOrPlayByEmailLockEverythingButTheExit) {
  std::memcpy(gPlayers, gPlayerSetup, sizeof gPlayers);
  gPlayers[PLAYER_SOV].words[OPTION_COMPUTER_CONTROLLED] = 0;  // hot seat: Germany against the Soviet Union
  // Gives Germany a ticked box and leaves Japan's unticked, so both disabled states can be seen.
  gPlayers[PLAYER_GER].words[OPTION_FOG_OF_WAR] = 1;
  gAllyList[PLAYER_GER] = 1;
  gAllyList[PLAYER_SOV] = 2;
  struct Case {
    uint8_t kind;
    bool sovietHuman;
  } cases[] = {{0, true}, {1, false}};
  // Each case has one reason for the lock: first two people on alliances 1 and 2, then game kind 1
  // with Germany as the only person.
  for (const Case& c : cases) {
    gGameKind = c.kind;
    gPlayers[PLAYER_SOV].words[OPTION_COMPUTER_CONTROLLED] = c.sovietHuman ? 0 : 1;
    OpenDuringGame();
    EXPECT_TRUE(GameOptionsLocked()) << int(c.kind);
    EXPECT_EQ(StateOf(GameOptionCellValue(kFog, PLAYER_GER)), 4) << "ticked and disabled";
    EXPECT_EQ(StateOf(GameOptionCellValue(kFog, PLAYER_JAP)), 5) << "not ticked and disabled";
    EXPECT_EQ(StateOf(GameOptionCellValue(kSupplyHelp, PLAYER_JAP)), 4);
    EXPECT_EQ(StateOf(GAME_OPTION_LABEL_VALUE + kFog), 4);
    EXPECT_EQ(StateOf(EXIT_BUTTON_VALUE), 0);
    const PlayerRecord before = gPlayers[PLAYER_JAP];
    const ListRow* cell = RowOf(GameOptionCellValue(kFog, PLAYER_JAP));
    // Clicks the place directly, because ClickValue would stop at a box that cannot be hit.
    Click((cell->content.left + cell->content.right) / 2, (cell->content.top + cell->content.bottom) / 2);
    Frames(3);
    // Calls the handler itself, past the hit test, so the handler has to refuse the change on its
    // own.
    InputGameOptionValue(GameOptionCellValue(kFog, PLAYER_JAP));  // even a click that arrives
    EXPECT_EQ(std::memcmp(&before, &gPlayers[PLAYER_JAP], sizeof before), 0);
    if (c.kind == 0) SaveScreenshot("game_options_locked");
    ClickValue(EXIT_BUTTON_VALUE);
    // The exit has to work while all else is locked, and closing here lets the next case open the
    // screen again.
    EXPECT_EQ(GetScreenLayerById(SCREEN_GAME_OPTIONS), 0);
  }
}

}  // namespace
