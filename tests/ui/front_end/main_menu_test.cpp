// The main menu through the real window: choosing a scenario and the side
// controls, the difficulty and game kind buttons, the quit question, and a
// new game started from a small fixture scenario.

#include "ui/front_end/main_menu.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/list_widget.h"
#include "engine/wide.h"
#include "platform/clock.h"
#include "platform/stop_signals.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/startup.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/save/save_game.h"
#include "game/scenario/scenario_list.h"
#include "game/records/unit_record.h"
#include "tests/game/game_fixture.h"
#include "tests/ui/ui_fixture.h"

namespace {

// Fixture that opens the menu over a list of two scenarios. The tests read and write program
// globals directly, so SetUp puts the ones they depend on into a known state and TearDown undoes
// those a test may leave changed.
class MainMenuTest : public UiTest {
 protected:
  // The size is set in the constructor because gtest constructs the fixture before it calls SetUp,
  // so UiTest::SetUp already finds the values in place.
  MainMenuTest() {
    width_ = 1024;
    height_ = 768;
  }

  // The order counts: the data files must exist before LoadScenarioList reads them, and the
  // globals are reset before ShowScreen opens the menu on them.
  void SetUp() override {
    UiTest::SetUp();
    // A fatal failure inside a helper returns from that helper alone. The macro makes it end SetUp
    // too, so the menu is not built on a half-finished layout.
    ASSERT_NO_FATAL_FAILURE(UseTestFont3AndLayOutScreens());
    CopyGeneratedArt({"mainmenu.bmp", "mainmenu_but.bmp", "humop.tga", "compop.tga", "humop-ge.tga", "humop-jp.tga",
                      "humop-su.tga", "humop-us.tga", "humop-ch.tga"});
    // Scenario 0 lists five sides in number order. Scenario 1 lists three as 4, 1, 3, so a menu
    // that sorted the sides or showed them all would fail the checks on it.
    WriteData("ostravoscenario.txt",
              "Scenario(0, \"ostravoregions39.txt\", \"Poland 1939\")\n"
              "Scenario(1, \"ostravoregions39.txt\", \"Three fronts\")\n"
              "ScenarioText(0, \"Germany strikes first.\")\n"
              "ScenarioText(1, \"Only three sides take part in this war.\")\n"
              "ScenarioPlayerOrder(0, 1, 2, 3, 4, 5)\n"
              "ScenarioPlayerOrder(1, 4, 1, 3)\n");
    WriteData("ostravoregions39.txt", kSmallScenarioRegions);
    WriteData("ostravoareadata.txt", "PORT,1,3\nPORT,4,3\n");
    std::filesystem::create_directories(root_ / "saves");
    // The folder is stored with its closing slash, and TearDown empties the string again because
    // the temporary root belongs to one test.
    WideCopyN(gSaveFolder, SAVE_FOLDER_CHARS, ((root_ / "saves").u16string() + u"/").c_str());
    LoadScenarioList();
    ASSERT_EQ(gScenarioCount, 2u);
    InstallUnitTypes();
    // All words at zero means that no side is under computer control and that the difficulty, kept
    // in entry 0, starts at 0.
    std::memset(gPlayerSetup, 0, sizeof gPlayerSetup);
    gMenuSelection = 0;
    gGameKind = 0;
    gRunning = 1;
    // Phase 7 is the menu's phase, the same value that ConfirmExitToMainMenu leaves behind when a
    // running game is parked.
    gPhase = 7;
    ShowScreen(SCREEN_MAIN_MENU);
    RedrawScreens(0, 1);
  }

  // These globals outlive the fixture. The Escape test ends with gRunning at 0 and the load tests
  // leave gLoadSavedGame at 1, which would otherwise carry over into the next test.
  void TearDown() override {
    gRunning = 1;
    gSaveFolder[0] = 0;
    gLoadSavedGame = 0;
    UiTest::TearDown();
  }

  // A point of the window where a row has the value.
  static bool FindValue(int32_t value, int32_t* x, int32_t* y) { return FindRowPoint(value, x, y, 0, 2); }

  // Returns the first cell's text of the first row that has both the value and a text. A matching
  // row without text is passed over, and an empty string means that nothing was found.
  std::u16string RowText(ListWidget* w, int32_t value) {
    for (int32_t i = 0; i < GetListRowCount(w); ++i) {
      const ListRow* r = GetListRow(w, i);
      if (r != nullptr && r->value == value && r->cellCount > 0 && r->cells[0].text != nullptr) return r->cells[0].text;
    }
    return u"";
  }
  // Gives -1 when no row has the value, so a missing row differs from one in state 0. The tests
  // expect 2 for a highlighted row and 0 for a plain one.
  int32_t RowState(ListWidget* w, int32_t value) {
    for (int32_t i = 0; i < GetListRowCount(w); ++i) {
      const ListRow* r = GetListRow(w, i);
      if (r != nullptr && r->value == value) return r->state;
    }
    return -1;
  }
};

TEST_F(MainMenuTest, ChoosingAScenarioShowsItsDescriptionAndItsSidesInTurnOrder) {
  EXPECT_EQ(std::u16string(gScenarioDescription), u"Germany strikes first.");
  // Value p + 20 is side p's control for movement and production together. A negative row number
  // would mean that the side has no such control.
  for (int32_t p = 1; p <= 5; ++p) EXPECT_TRUE(FindRowOfScreen(SCREEN_MAIN_MENU, p + 20, nullptr) >= 0) << p;
  EXPECT_EQ(RowState(&gScenarioListWidget, MENU_SCENARIO_ROW), 2);
  SaveScreenshot("main_menu");

  ClickValue(MENU_SCENARIO_ROW + 1);
  EXPECT_EQ(gMenuSelection, 1u);
  EXPECT_EQ(std::u16string(gScenarioDescription), u"Only three sides take part in this war.");
  // The order is copied as written in the scenario, 4, 1, 3, and the slot after the last side
  // holds 0.
  EXPECT_EQ(gPlayerOrder[0], 4u);
  EXPECT_EQ(gPlayerOrder[1], 1u);
  EXPECT_EQ(gPlayerOrder[2], 3u);
  EXPECT_EQ(gPlayerOrder[3], 0u);
  EXPECT_EQ(RowState(&gScenarioListWidget, MENU_SCENARIO_ROW + 1), 2);
  int32_t x = 0, y = 0;
  EXPECT_TRUE(FindValue(PLAYER_UN + 20, &x, &y));
  EXPECT_FALSE(FindValue(PLAYER_JAP + 20, &x, &y)) << "Japan takes no part";
  EXPECT_FALSE(FindValue(PLAYER_CHI, &x, &y)) << "China takes no part";
  SaveScreenshot("main_menu_three_sides");
}

// A side's own value toggles its movement, value + 10 its production and value + 20 both. The help
// words follow the movement control: China with computer production alone gets no supply help.
TEST_F(MainMenuTest, SideControlsToggleAndTheLevelFollowsThem) {
  // Entry 0 of gPlayerSetup belongs to no side; its difficulty word holds the level that the
  // toggles below apply to the sides.
  gPlayerSetup[0].words[OPTION_DIFFICULTY] = 3;  // hard
  ClickValue(PLAYER_JAP);                         // Japan's movement to the computer
  EXPECT_EQ(gPlayerSetup[PLAYER_JAP].words[OPTION_COMPUTER_CONTROLLED], 1);
  EXPECT_EQ(gPlayerSetup[PLAYER_JAP].words[OPTION_COMPUTER_PRODUCTION], 0);
  EXPECT_EQ(gPlayerSetup[PLAYER_JAP].words[OPTION_ATTACK_HELP], 2);
  EXPECT_EQ(gPlayerSetup[PLAYER_JAP].words[OPTION_SUPPLY_HELP], 75);
  EXPECT_EQ(gPlayerSetup[PLAYER_JAP].words[OPTION_TRANSPORT_LEVEL], 200);
  ClickValue(PLAYER_CHI + 10);                    // China's production only
  EXPECT_EQ(gPlayerSetup[PLAYER_CHI].words[OPTION_COMPUTER_CONTROLLED], 0);
  EXPECT_EQ(gPlayerSetup[PLAYER_CHI].words[OPTION_COMPUTER_PRODUCTION], 1);
  EXPECT_EQ(gPlayerSetup[PLAYER_CHI].words[OPTION_SUPPLY_HELP], 0) << "a person moves China: no help";
  ClickValue(PLAYER_UN + 20);                     // both of the Western Allies
  EXPECT_EQ(gPlayerSetup[PLAYER_UN].words[OPTION_COMPUTER_CONTROLLED], 1);
  EXPECT_EQ(gPlayerSetup[PLAYER_UN].words[OPTION_COMPUTER_PRODUCTION], 1);
  // At the same level the Western Allies get 150 where Japan got 75, so the supply help is not one
  // figure per level.
  EXPECT_EQ(gPlayerSetup[PLAYER_UN].words[OPTION_SUPPLY_HELP], 150);
  ClickValue(PLAYER_JAP);                         // back to a person
  EXPECT_EQ(gPlayerSetup[PLAYER_JAP].words[OPTION_COMPUTER_CONTROLLED], 0);
  EXPECT_EQ(gPlayerSetup[PLAYER_JAP].words[OPTION_ATTACK_HELP], 0);
  // A side given back to a person gets a transport level of 100, not 0, while its attack help does
  // go back to 0.
  EXPECT_EQ(gPlayerSetup[PLAYER_JAP].words[OPTION_TRANSPORT_LEVEL], 100);
}

// Level 0 stays 0 on the easier button and 4 stays 4 on the harder one. From the custom level, -1,
// both buttons lead to 0, so the easier button must not simply subtract one.
TEST_F(MainMenuTest, DifficultyButtonsStopAtTheEndsAndACustomLevelBecomesEasy) {
  struct Case {
    int32_t from;
    int32_t button;
    int32_t to;
  } cases[] = {
      {0, MENU_EASIER, 0}, {4, MENU_HARDER, 4}, {1, MENU_HARDER, 2}, {3, MENU_EASIER, 2},
      {-1, MENU_HARDER, 0}, {-1, MENU_EASIER, 0},
  };
  for (const Case& c : cases) {
    gPlayerSetup[0].words[OPTION_DIFFICULTY] = c.from;
    // The level was written behind the menu's back, so the screen is refreshed before the click to
    // bring its rows in line with it.
    RefreshScreen(SCREEN_MAIN_MENU, false);
    ClickValue(c.button);
    EXPECT_EQ(gPlayerSetup[0].words[OPTION_DIFFICULTY], c.to) << c.from << " " << c.button;
  }
  // With the custom level a toggle changes only the toggled word.
  gPlayerSetup[0].words[OPTION_DIFFICULTY] = -1;
  // The 7 is planted by hand. If the toggle below applied a level's figures to Germany, this word
  // would be overwritten.
  gPlayerSetup[PLAYER_GER].words[OPTION_ATTACK_HELP] = 7;
  ClickValue(PLAYER_GER);
  EXPECT_EQ(gPlayerSetup[PLAYER_GER].words[OPTION_COMPUTER_CONTROLLED], 1);
  EXPECT_EQ(gPlayerSetup[PLAYER_GER].words[OPTION_ATTACK_HELP], 7);
}

// Choosing PBEM numbers the sides a person moves in turn order and gives computer sides 0. With
// Japan on the computer, Germany, the Soviets, the Western Allies and China get 1, 2, 3 and 4.
TEST_F(MainMenuTest, PbemNumbersThePeopleInTurnOrderAndGroupsWrap) {
  gPlayerSetup[PLAYER_JAP].words[OPTION_COMPUTER_CONTROLLED] = 1;
  // Starting from kind 2, the network game, shows that the PBEM button replaces another kind and
  // not just kind 0.
  gGameKind = 2;
  RefreshScreen(SCREEN_MAIN_MENU, false);
  EXPECT_EQ(RowState(&gMainMenuList, MENU_NETWORK), 2);
  ClickValue(MENU_PBEM);
  EXPECT_EQ(gGameKind, 1);
  EXPECT_EQ(gHumanPlayerNumber[PLAYER_GER], 1u);
  EXPECT_EQ(gHumanPlayerNumber[PLAYER_JAP], 0u);
  EXPECT_EQ(gHumanPlayerNumber[PLAYER_SOV], 2u);
  EXPECT_EQ(gHumanPlayerNumber[PLAYER_UN], 3u);
  EXPECT_EQ(gHumanPlayerNumber[PLAYER_CHI], 4u);
  EXPECT_EQ(RowText(&gMainMenuList, PLAYER_SOV + 50), u"2");
  SaveScreenshot("main_menu_pbem");
  // Clicks step China's number 4, 5, 1 and the right button takes it back to 5 and 4. The numbers
  // need not stay unique: at 1 China shares Germany's, which puts both sides in one group.
  ClickValue(PLAYER_CHI + 50);
  EXPECT_EQ(gHumanPlayerNumber[PLAYER_CHI], 5u);
  ClickValue(PLAYER_CHI + 50);
  EXPECT_EQ(gHumanPlayerNumber[PLAYER_CHI], 1u) << "5 wraps to 1";
  ClickValue(PLAYER_CHI + 50, true);
  EXPECT_EQ(gHumanPlayerNumber[PLAYER_CHI], 5u) << "the right button steps down, 1 wraps to 5";
  ClickValue(PLAYER_CHI + 50, true);
  EXPECT_EQ(gHumanPlayerNumber[PLAYER_CHI], 4u);
  // With network play's set-up screen in place the network button switches
  // the kind.
  ScreenRecord* setup = ScreenAt(FindScreen(SCREEN_ONLINE_SETUP));
  ASSERT_NE(setup, nullptr);
  // Handlers that do nothing are enough for the set-up screen to count as present, and keep its
  // real opening and drawing out of this test. The lambdas capture nothing, so they convert to
  // plain function pointers.
  setup->OnOpen = [](int32_t) {};
  setup->OnDraw = [](int32_t, int32_t) {};
  ClickValue(MENU_NETWORK);
  EXPECT_EQ(gGameKind, 2);
  // A second click on the network button goes to kind 0, not back to the PBEM kind that was set
  // before the first.
  ClickValue(MENU_NETWORK);
  EXPECT_EQ(gGameKind, 0);
}

// Without network play's set-up screen its choices say so, the kind stays,
// and the menu keeps taking clicks (no empty set-up screen catches them).
TEST_F(MainMenuTest, NetworkChoicesSaySoWhileNetworkPlayIsMissingAndTheMenuStaysLive) {
  // With a delay of 0 the message does not have to stay up for its usual time, while its text can
  // still be read from gPopupText.
  gPrefs.words[PREF_MESSAGE_DELAY] = 0;
  ASSERT_TRUE(NetworkPlayAvailable()) << "the interface installs the set-up screen";
  ScreenRecord* setup = ScreenAt(FindScreen(SCREEN_ONLINE_SETUP));
  ASSERT_NE(setup, nullptr);
  // With both handlers null the screen no longer counts as installed, which the check on
  // NetworkPlayAvailable confirms before any click.
  setup->OnOpen = nullptr;
  setup->OnDraw = nullptr;
  ASSERT_FALSE(NetworkPlayAvailable());
  ClickValue(MENU_NETWORK);
  EXPECT_EQ(gGameKind, 0);
  EXPECT_EQ(std::u16string(gPopupText), kNoNetworkPlay);
  EXPECT_EQ(RowState(&gMainMenuList, MENU_NETWORK), 0) << "not highlighted";
  // A network kind left over from elsewhere: start refuses in the same words.
  gGameKind = 2;
  // Emptied so that the next comparison cannot pass on the text left by the first refusal.
  gPopupText[0] = 0;
  ClickValue(MENU_START);
  EXPECT_EQ(std::u16string(gPopupText), kNoNetworkPlay);
  EXPECT_EQ(GetScreenLayerById(SCREEN_ONLINE_SETUP), 0);
  EXPECT_GT(GetScreenLayerById(SCREEN_MAIN_MENU), 0);
  gGameKind = 0;
  ClickValue(MENU_PBEM);
  EXPECT_EQ(gGameKind, 1) << "the menu still answers";
  SaveScreenshot("main_menu_after_network_choice");
}

// Resting the mouse on a button shows its help text after the pop-up delay,
// drawn by the movement overlay over everything.
TEST_F(MainMenuTest, HoveringAButtonShowsItsHelpText) {
  // The overlay draws the help, so it has to be open besides the menu for gHoverShownText to be
  // filled.
  ShowScreen(SCREEN_LIVE_OVERLAY);
  gPrefs.words[16] = 300;  // Pop-up Delay, ms
  struct Case {
    int32_t value;
    const char16_t* help;
  } cases[] = {
      {MENU_START, u"Start the selected scenario."},
      {MENU_NETWORK, u"Start a game in network mode."},
      {MENU_PBEM, u"Start a game in PBEM -play by email- mode."},
  };
  for (const Case& c : cases) {
    int32_t x = 0, y = 0;
    ASSERT_TRUE(FindValue(c.value, &x, &y)) << c.value;
    ASSERT_TRUE(PlatformInjectMouseMove(x, y));
    Frames(2);
    // The text for the control under the mouse is known within two frames; gHoverShownText below
    // follows once the delay is over.
    EXPECT_EQ(std::u16string(gHoverMainText), c.help);
    // 450 ms is the 300 ms delay plus a margin of 150. The loop compares the signed difference of
    // the two times, which still works when the millisecond counter wraps past zero.
    const uint32_t until = PlatformMilliseconds() + 450;
    while (static_cast<int32_t>(PlatformMilliseconds() - until) < 0) Frames(1);
    RedrawScreens(0, 1);
    EXPECT_EQ(std::u16string(gHoverShownText), c.help) << "drawn once the delay has passed";
    if (c.value == MENU_START) SaveScreenshot("main_menu_hover_help");
  }
}

TEST_F(MainMenuTest, EscapeAsksBeforeTheGameEnds) {
  int32_t answer = YES_NO_NO;
  // The step runs while the program pumps its input and clicks the answer as soon as the question
  // is open. It holds answer by reference, so changing the variable below changes the reply
  // without a new step.
  gPumpStep = [&](int32_t) {
    if (GetScreenLayerById(SCREEN_YES_NO) == 0) return;
    int32_t x = 0, y = 0;
    if (FindValue(answer, &x, &y)) Click(x, y);
  };
  TypeKey(VK_ESCAPE, nullptr);
  Frames(2);
  EXPECT_EQ(gRunning, 1) << "no keeps the game running";
  answer = YES_NO_YES;
  TypeKey(VK_ESCAPE, nullptr);
  Frames(2);
  EXPECT_EQ(gRunning, 0);
}

// Scenario 1 plays in the order 4, 1, 3. Germany goes to the computer, so the PBEM numbers are 1
// for the Western Allies and 2 for the Soviets.
TEST_F(MainMenuTest, StartBeginsTheChosenScenarioWithTheMenusChoices) {
  ClickValue(MENU_SCENARIO_ROW + 1);
  ClickValue(PLAYER_GER + 20);
  ClickValue(MENU_PBEM);
  gYear = 1999;  // left over from an earlier game
  ClickValue(MENU_START);
  EXPECT_EQ(gSelectedScenario, 1u);
  EXPECT_EQ(gScenarioNumber, 1u);
  EXPECT_EQ(gGameKind, 1) << "the menu's kind survives the reset";
  EXPECT_EQ(gHumanPlayerNumber[PLAYER_UN], 1u);
  EXPECT_EQ(gHumanPlayerNumber[PLAYER_SOV], 2u);
  EXPECT_EQ(gYear, 1939u) << "the scenario's date, nothing of the old game";
  EXPECT_EQ(gTurn, 1u);
  EXPECT_EQ(gPlayers[PLAYER_GER].words[OPTION_COMPUTER_CONTROLLED], 1);
  EXPECT_EQ(gPlayers[PLAYER_GER].words[OPTION_COMPUTER_PRODUCTION], 1);
  EXPECT_EQ(gSaveSummaryMarked, 1u);
  // The game id is spread over two words, and it is enough that either of them is not zero.
  EXPECT_NE(gGameIdSource[0] | gGameIdSource[1], 0u);
  EXPECT_EQ(gPhase, 1u);
  EXPECT_EQ(gCurrentPlayer, PLAYER_UN) << "the first side of the order";
  EXPECT_EQ(std::u16string(gAreas[1].name), u"Berlin") << "the scenario's areas are loaded";
  EXPECT_EQ(gAreas[4].owner, PLAYER_UN);
  EXPECT_EQ(GetScreenLayerById(SCREEN_MAIN_MENU), 0);
  EXPECT_GT(GetScreenLayerById(SCREEN_GAME_BAR), 0);
}

TEST_F(MainMenuTest, AScenarioThatDoesNotLoadLeavesTheMenuUp) {
  // The file goes away after the list was read, so the scenario can still be chosen and the
  // failure comes when the start tries to load its regions.
  std::filesystem::remove(root_ / "dat" / "ostravoregions39.txt");
  ClickValue(MENU_START);
  EXPECT_GT(GetScreenLayerById(SCREEN_MAIN_MENU), 0);
  EXPECT_EQ(GetScreenLayerById(SCREEN_GAME_BAR), 0);
}

TEST_F(MainMenuTest, LeavingARunningGameParksItAndShowsTheMenu) {
  ClickValue(MENU_START);
  ASSERT_EQ(gPhase, 1u);
  ConfirmExitToMainMenu(-1);
  EXPECT_EQ(gPhase, 7u);
  // The phase the game was in is kept in gParkedPhase while gPhase shows the menu's 7.
  EXPECT_EQ(gParkedPhase, 1u);
  EXPECT_GT(GetScreenLayerById(SCREEN_MAIN_MENU), 0);
  EXPECT_EQ(GetScreenLayerById(SCREEN_GAME_BAR), 0);
}

}  // namespace

namespace {

TEST_F(MainMenuTest, ASavedGameThatEndedInVictoryLoadsIntoTheVictoryScreen) {
  ClickValue(MENU_START);
  ASSERT_EQ(gPhase, 1u);
  // The game is saved in phase 9, and loading it must end in phase 8 with the victory screen open,
  // so the phase is not just copied back.
  gPhase = 9;
  ASSERT_TRUE(SaveGame(u"won")) << static_cast<int>(gLastSaveLoadError);
  ConfirmExitToMainMenu(-1);
  // This flag makes StartOrLoadGame load the file in gSaveName instead of starting the chosen
  // scenario.
  gLoadSavedGame = 1;
  WideCopyN(gSaveName, MENU_TEXT_CHARACTERS, u"won");
  StartOrLoadGame(0);
  EXPECT_EQ(gPhase, 8u);
  EXPECT_GT(GetScreenLayerById(SCREEN_VICTORY), 0);
  EXPECT_EQ(GetScreenLayerById(SCREEN_MAIN_MENU), 0);
}

TEST_F(MainMenuTest, APbemSaveIsRefusedWhileTheMenuIsSetToANetworkGame) {
  gPrefs.words[PREF_MESSAGE_DELAY] = 0;
  ClickValue(MENU_PBEM);
  ClickValue(MENU_START);
  ASSERT_EQ(gGameKind, 1);
  ASSERT_TRUE(SaveGame(u"mail")) << static_cast<int>(gLastSaveLoadError);
  const std::u16string path = SaveGamePath(u"mail");
  ConfirmExitToMainMenu(-1);
  // Set after the save, so the file holds kind 1 while the menu stands at 2; that mismatch is what
  // the load has to refuse.
  gGameKind = 2;
  gLoadSavedGame = 1;
  WideCopyN(gSaveName, MENU_TEXT_CHARACTERS, path.c_str());  // the whole path
  // The argument 1 goes with a whole path in gSaveName; the tests that give a bare save name pass
  // 0.
  StartOrLoadGame(1);
  EXPECT_EQ(std::u16string(gPopupText), u"Error: PBEM saved game can not be loaded in net play.");
  EXPECT_GT(GetScreenLayerById(SCREEN_MAIN_MENU), 0);
  EXPECT_EQ(GetScreenLayerById(SCREEN_GAME_BAR), 0);
}

TEST_F(MainMenuTest, AFailedLoadLeavesTheMenuUpWithTheReason) {
  gPrefs.words[PREF_MESSAGE_DELAY] = 0;
  // A game is started and parked first, so the last check can tell that a failed load does not
  // bring the parked game back to life.
  ClickValue(MENU_START);
  ConfirmExitToMainMenu(-1);
  gLoadSavedGame = 1;
  WideCopyN(gSaveName, MENU_TEXT_CHARACTERS, u"never saved");
  StartOrLoadGame(0);
  EXPECT_EQ(std::u16string(gPopupText), u"ERROR loading save file never saved failed!");
  EXPECT_GT(GetScreenLayerById(SCREEN_MAIN_MENU), 0);
  EXPECT_EQ(GetScreenLayerById(SCREEN_GAME_BAR), 0);
  EXPECT_EQ(gPhase, 7u) << "the parked game stays parked";
}

}  // namespace

namespace {

// The start-up's "-load" switch and a stop signal, through the main loop
// itself: the file named on the command line is loaded, whatever the menu
// had chosen, and a SIGTERM ends the loop at once, without a question.
TEST_F(MainMenuTest, TheStartUpLoadsTheFileNamedByItsSwitchAndAStopSignalEndsTheLoop) {
  ClickValue(MENU_START);
  ASSERT_EQ(gPhase, 1u);
  // A new game begins at turn 1, so a turn of 5 after the loop can come from the saved file alone.
  // The counter is put back to 1 below for the same reason.
  gTurn = 5;
  ASSERT_TRUE(SaveGame(u"fifth")) << static_cast<int>(gLastSaveLoadError);
  const std::string path = std::filesystem::path(SaveGamePath(u"fifth")).string();
  ConfirmExitToMainMenu(-1);
  gTurn = 1;
  gLoadSavedGame = 0;  // the menu had chosen a new game
  // Strictly less leaves room for the closing zero, which the copy below takes along with size + 1
  // bytes.
  ASSERT_LT(path.size(), static_cast<size_t>(LOAD_ON_START_CHARACTERS));
  std::memcpy(gLoadOnStart, path.c_str(), path.size() + 1);

  struct sigaction term {}, interrupt {};
  // Signal handling belongs to the whole process, so the handlers in force are stored here and put
  // back after the loop, before any expectation is checked.
  sigaction(SIGTERM, nullptr, &term);
  sigaction(SIGINT, nullptr, &interrupt);
  PlatformWatchStopSignals();
  // The watcher must be in place first, since SIGTERM's default action would end the test program.
  // The signal is already pending when the loop starts, yet the start-up load must still be
  // carried out.
  raise(SIGTERM);
  RunMainLoop();
  sigaction(SIGTERM, &term, nullptr);
  sigaction(SIGINT, &interrupt, nullptr);
  // Read before the flag is cleared; the clearing keeps the signal from stopping a main loop that
  // runs later in the same process.
  const bool signalled = PlatformStopSignalled();
  PlatformClearStopSignalForTesting();

  EXPECT_TRUE(signalled);
  EXPECT_EQ(gRunning, 0) << "the stop signal ends the main loop";
  EXPECT_EQ(gTurn, 5u) << "the saved game was loaded, not a new one started";
  // The name is used up by the load, so a later pass through the start-up would not load the file
  // again.
  EXPECT_EQ(gLoadOnStart[0], 0);
  EXPECT_GT(GetScreenLayerById(SCREEN_GAME_BAR), 0);
  EXPECT_EQ(GetScreenLayerById(SCREEN_MAIN_MENU), 0);
}

}  // namespace
