/*
 * Follows the program from its command line to the main menu and out again, then checks which
 * hooks it installs. The first tests call single steps: reading switches, choosing a window size,
 * and registering and laying out the screens. StartupTest runs the complete RunGame in a temporary
 * folder with SDL's dummy and software drivers, and a hook called from the running game plays the
 * part of a player who closes the window. What a run did is then read from the save folder, the
 * message log and the globals.
 */
#include "rules/turn/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/engine_dx9.h"
#include "engine/game_queries.h"
#include "engine/files.h"
#include "engine/heap.h"
#include "engine/menu_buttons.h"
#include "engine/screens.h"
#include "engine/media.h"
#include "platform/clock.h"
#include "platform/input_inject.h"
#include "platform/render.h"
#include "rules/hooks/interface_hooks.h"
#include "game/startup/preferences.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_types.h"
#include "game/save/save_game.h"
#include "game/startup/startup_data.h"
#include "game/state/hooks.h"
#include "platform/input.h"
#include "rules/turn/lobby_settings.h"
#include "rules/turn/main_loop.h"
#include "rules/hooks/turn_hooks.h"
#include "tests/platform/media_test_files.h"
#include "tests/game/startup_data_set.h"

namespace {

// Puts the globals written by the switches back to off or empty. The command line tests call it
// between cases, so a switch set by one cannot show up in the next, and at their end for the tests
// that follow.
void ClearSwitches() {
  gNoReplay = 0;
  gNoOpportunityFire = 0;
  gNoAirOpportunityFire = 0;
  gDebugCommands = 0;
  gAiAutoSave = 0;
  gLoadOnStart[0] = 0;
  gSaveFolder[0] = 0;
}

// An argument counts only when it matches a switch in full: "-contest" is not "-con", "-w32" is
// not "-w", and "my-autosaves" does not contain "-a". The rows with two display switches show that
// the order does not decide: "-full" holds against a later "-w", and "-32" against a later "-16".
TEST(CommandLine, SwitchesAreWholeArguments) {
  struct Case {
    std::vector<std::string> arguments;
    bool autoSave;
    bool debug;
    bool noOpp;
    bool noAirOpp;
    bool fullScreen;
    uint32_t format;
  };
  const Case cases[] = {
      {{"my-autosaves"}, false, false, false, false, false, TEXTURE_FORMAT_32},
      {{"-a"}, true, false, false, false, false, TEXTURE_FORMAT_32},
      {{"-con", "-noairopp"}, false, true, false, true, false, TEXTURE_FORMAT_32},
      {{"-noopp"}, false, false, true, false, false, TEXTURE_FORMAT_32},
      {{"-contest", "-w32", "-16x"}, false, false, false, false, false, TEXTURE_FORMAT_32},
      {{"-full", "-w"}, false, false, false, false, true, TEXTURE_FORMAT_32},
      {{"-w"}, false, false, false, false, false, TEXTURE_FORMAT_32},
      {{"-16"}, false, false, false, false, false, TEXTURE_FORMAT_16},
      {{"-32", "-16"}, false, false, false, false, false, TEXTURE_FORMAT_32},
  };
  for (const Case& c : cases) {
    ClearSwitches();
    // A new object for every case, so each starts from the defaults, which are windowed and 32
    // bits, as the rows without a display switch show.
    DisplayChoice display;
    // The list of problems is optional, and these cases pass none.
    ApplyCommandLine(c.arguments, &display, nullptr);
    const std::string what = c.arguments[0];
    EXPECT_EQ(gAiAutoSave != 0, c.autoSave) << what;
    EXPECT_EQ(gDebugCommands != 0, c.debug) << what;
    EXPECT_EQ(gNoOpportunityFire != 0, c.noOpp) << what;
    EXPECT_EQ(gNoAirOpportunityFire != 0, c.noAirOpp) << what;
    EXPECT_EQ(display.fullScreen, c.fullScreen) << what;
    EXPECT_EQ(display.textureFormat, c.format) << what;
  }
  ClearSwitches();
}

TEST(CommandLine, LoadAndSavePathTakeTheRestOfTheirArgument) {
  ClearSwitches();
  DisplayChoice display;
  std::vector<std::u16string> problems;
  ApplyCommandLine({"-loadmy game.sav", "-savepath/home/p/saves"}, &display, &problems);
  EXPECT_STREQ(gLoadOnStart, "my game.sav");
  // A folder without a separator at its end is given a backslash, even when the path itself uses
  // forward slashes.
  EXPECT_EQ(std::u16string(gSaveFolder), u"/home/p/saves\\");
  EXPECT_TRUE(problems.empty());

  ClearSwitches();
  ApplyCommandLine({"-load", "game.sav", "-savepathsaves/"}, &display, &problems);
  EXPECT_STREQ(gLoadOnStart, "");  // the name must follow the switch directly
  // A forward slash at the end already counts as a separator, so nothing is added.
  EXPECT_EQ(std::u16string(gSaveFolder), u"saves/");

  ClearSwitches();
  // A name too long for its buffer is refused, not cut: both targets stay empty and each switch
  // leaves one problem.
  const std::string longName(600, 'x');
  ApplyCommandLine({"-load" + longName, "-savepath" + longName}, &display, &problems);
  EXPECT_STREQ(gLoadOnStart, "");
  EXPECT_EQ(gSaveFolder[0], 0);
  EXPECT_EQ(problems.size(), 2u);
  ClearSwitches();
}

TEST(WindowSize, HeldBetweenTheSmallestAndLargest) {
  struct Case {
    uint32_t word;
    int32_t width;
    int32_t height;
  };
  // The low 16 bits hold the width and the high 16 bits the height. A size too small in either
  // direction falls back as a pair, so 1280 by 700 gives 1024 by 768 and not 1280 by 768. Too
  // large a size is cut to 6400 by 4800. The word with all bits set gives the smallest size, not
  // the largest.
  const Case cases[] = {{0xFFFFFFFFu, 1024, 768},
                        {800u | (600u << 16), 1024, 768},
                        {1280u | (700u << 16), 1024, 768},
                        {8000u | (6000u << 16), 6400, 4800},
                        {1600u | (1200u << 16), 1600, 1200},
                        {0, 1024, 768}};
  for (const Case& c : cases) {
    gPrefs.words[PREF_WINDOW_SIZE] = c.word;
    int32_t w = 0;
    int32_t h = 0;
    ChooseWindowSize(&w, &h);
    EXPECT_EQ(w, c.width) << std::hex << c.word;
    EXPECT_EQ(h, c.height) << std::hex << c.word;
    // The size chosen goes back into the preference, so a word out of range is replaced by one
    // that can be used.
    EXPECT_EQ(gPrefs.words[PREF_WINDOW_SIZE], static_cast<uint32_t>(w) | (static_cast<uint32_t>(h) << 16));
  }
}

// Paints nothing; its address is what the registration test looks for in the screen's record.
void PaintMainMenuForTest(int32_t, int32_t) {}

TEST(GameScreens, RegisteredInTheirFixedOrder) {
  ASSERT_TRUE(CreateScreenManager(SCREEN_CAPACITY, &gScreenManagerObject));
  ResetInterfaceHooks();
  // Set before RegisterGameScreens, because the record made for screen 1 is expected to carry this
  // painter.
  gScreenCallbacks[1].OnDraw = PaintMainMenuForTest;
  RegisterGameScreens();
  // The order is not that of the ids: 25 comes after 11, and 36 after 18.
  const std::vector<int32_t> expected = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 25, 12, 13, 14, 15,
                                         16, 17, 18, 36, 19, 20, 21, 22, 23, 24, 26, 27, 28, 29, 30, 31,
                                         33, 34, 35, 37, 38, 39, 40, 41, 42, 43, 44, 47, 48};
  EXPECT_EQ(GameScreenOrder(), expected);
  // Slots count from 1, so the id at index 11 of the list, which is 25, is found in slot 12.
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(FindScreen(expected[i]), static_cast<int32_t>(i) + 1);
  // The list above fills slots 1 to 45. Screens 32 and 46 are not part of it but are registered
  // behind it, in slots 46 and 47, while id 45 is not registered and gives -1.
  EXPECT_EQ(FindScreen(32), 46);
  EXPECT_EQ(FindScreen(46), 47);
  EXPECT_EQ(FindScreen(45), -1);

  EXPECT_EQ(ScreenAt(FindScreen(1))->OnDraw, PaintMainMenuForTest);
  struct Look {
    int32_t id;
    int32_t layer;
    uint32_t flags;
  };
  for (const Look& l : {Look{1, 100, 1}, Look{22, 1000, 129}, Look{35, 2100, 2}, Look{44, 850, 385}}) {
    const ScreenRecord* r = ScreenAt(FindScreen(l.id));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->defaultLayer, l.layer) << l.id;
    EXPECT_EQ(r->flags, l.flags) << l.id;
  }
  EXPECT_NE(ScreenAt(FindScreen(2))->OnMouseAway, nullptr);  // "does nothing" stands in
  EXPECT_NE(ScreenAt(FindScreen(44))->OnMouseButton, nullptr);
  EXPECT_EQ(ScreenAt(FindScreen(44))->OnMouseButton(FindScreen(44), 0, 0, 0), 0);
  EXPECT_EQ(ScreenAt(FindScreen(7))->x, 100);

  // The layout is worked out from these two values, so they have to be set before LayoutScreens
  // runs.
  gScreenWidth = 1024;
  gScreenHeight = 768;
  gScreenGeometry.chatWindow = Rect{};
  LayoutScreens();
  int32_t x, y, w, h;
  GetScreenGeometry(FindScreen(2), &x, &y, &w, &h);
  // Screen 2 fills what is left under the 50 pixels that screen 8 takes at the top: 768 - 50 =
  // 718.
  EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{0, 50, 1024, 718}));
  GetScreenGeometry(FindScreen(7), &x, &y, &w, &h);
  // A margin of 100 on every side: 1024 - 200 = 824 and 768 - 200 = 568.
  EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{100, 100, 824, 568}));
  GetScreenGeometry(FindScreen(44), &x, &y, &w, &h);
  // A box of 500 by 350 in the middle of the window: (1024 - 500) / 2 = 262 and (768 - 350) / 2 =
  // 209.
  EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{262, 209, 500, 350}));
  GetScreenGeometry(FindScreen(8), &x, &y, &w, &h);
  EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{0, 0, 1024, 50}));
  DestroyScreenManager();
  ResetInterfaceHooks();
}

// --- the whole start-up ------------------------------------------------------

struct StartupLog {
  bool mainMenuShown = false;
  int passes = 0;
  // Keeps the close to a single event, since the hook that sends it runs again on later passes.
  bool closeRequested = false;
  int questions = 0;
};
StartupLog gStartupLog;

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument decides who wins: 0 keeps a video driver already chosen in the
    // environment, while 1 on the next line forces the software renderer.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    // A random number in the name keeps runs at the same time out of each other's folders.
    std::random_device seed;
    root_ = std::filesystem::temp_directory_path() / ("ostravo_startup_" + std::to_string(seed()));
    std::filesystem::create_directories(root_ / "dat" / "save");
    std::ofstream(root_ / "dat" / "ostravofind.txt") << "ostravo";
    ASSERT_TRUE(startup_data_set::Write(root_ / "dat"));
    previous_ = std::filesystem::current_path();
    // RunGame is given no path, so the folder it is started from has to be the one holding dat.
    std::filesystem::current_path(root_);
    ResetInterfaceHooks();
    ResetTurnHooks();
    ClearSwitches();
    gStartupLog = StartupLog{};
  }
  void TearDown() override {
    // The test leaves the temporary folder before it is deleted further down.
    std::filesystem::current_path(previous_);
    PlatformShutdownVideo();
    ResetInterfaceHooks();
    ResetTurnHooks();
    gInstallFolder[0] = 0;
    // These globals outlive a run. gRunning, for one, ends at 0 and would otherwise still be 0 for
    // a later test.
    gRunning = 1;
    gConfirmExitArmed = 0;
    gNetPort = 0;
    // With an error code the removal does not throw, so a folder that cannot be deleted does not
    // fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  void WriteSave(const std::string& name, size_t bytes, char fill) {
    std::ofstream(root_ / "dat" / "save" / name, std::ios::binary) << std::string(bytes, fill);
  }
  std::vector<std::string> SaveFolder() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(root_ / "dat" / "save")) {
      names.push_back(e.path().filename().string() + ":" + std::to_string(e.file_size()));
    }
    // A directory is listed in no particular order, so the names are sorted before a test compares
    // them.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path root_;
  std::filesystem::path previous_;
};

// Once the main menu is up, the player closes the window and answers the
// exit question.
bool CloseAtTheMainMenu() {
  ++gStartupLog.passes;
  // A layer above 0 means that screen 1, the main menu, is being shown. Until then the hook only
  // counts passes.
  if (!gStartupLog.closeRequested && GetScreenLayerById(1) > 0) {
    gStartupLog.mainMenuShown = true;
    gStartupLog.closeRequested = true;
    // The close enters as a window event, so it takes the same way through the program as a click
    // on the window's close button.
    PlatformInjectWindowEvent(WINDOW_EVENT_CLOSE);
  }
  return false;
}

TEST_F(StartupTest, RunsToTheMainMenuAndWritesThePreferencesBack) {
  WriteSave("vunpref.dat", 799, '\0');  // wrong size: ignored, the game starts windowed
  WriteSave("playername.dat", 64, 'N');  // read, and the name always ends in a terminator
  gInterfaceHooks.UpdateHistoryPlayback = CloseAtTheMainMenu;
  // Answers yes, which lets the close go through and ends the run.
  gInterfaceHooks.AskYesNo = [](const char16_t*) {
    ++gStartupLog.questions;
    return 1;
  };

  EXPECT_EQ(RunGame({"-w"}), 0);
  EXPECT_TRUE(gStartupLog.mainMenuShown);
  EXPECT_EQ(gStartupLog.questions, 1);  // the close asked "Exit the game?"
  EXPECT_EQ(gRunning, 0);
  // 64 bytes of 'N' are 32 characters of 0x4E4E with no terminator. Character 30 comes through as
  // read, and the last one, 31, is replaced by the terminator.
  EXPECT_EQ(gNetPlayerName[30], 0x4E4E);
  EXPECT_EQ(gNetPlayerName[31], 0);

  // The files written back, and nothing else.
  EXPECT_EQ(SaveFolder(), (std::vector<std::string>{"ipaddress.dat:64", "ostravofps.dat:4", "playername.dat:64",
                                                    "vungame.dat:1400", "vunpref.dat:800"}));
  std::ifstream prefs(root_ / "dat" / "save" / "vunpref.dat", std::ios::binary);
  uint32_t words[200] = {};
  prefs.read(reinterpret_cast<char*>(words), sizeof words);
  EXPECT_EQ(words[PREF_SCREEN_MODE], 1u);
  EXPECT_EQ(words[PREF_WINDOW_SIZE], 1024u | (768u << 16));

  // Everything released.
  EXPECT_EQ(gScreenManager, nullptr);
  EXPECT_EQ(gButtonTable, nullptr);
  EXPECT_FALSE(gEngine.window);
  EXPECT_FALSE(gOwnHeap.initialised);
  for (ListWidget* widget : gProdDay) EXPECT_EQ(widget, nullptr);
}

TEST_F(StartupTest, AFailedWriteBackLeavesALogLine) {
  std::filesystem::remove_all(root_ / "dat" / "save");
  // A plain file now stands where the folder should be, so no file can be opened below it for
  // writing.
  std::ofstream(root_ / "dat" / "save") << "not a folder";
  gInterfaceHooks.UpdateHistoryPlayback = CloseAtTheMainMenu;
  // Empties the log so that the comparison sees only the lines of this run.
  gGameState.messageLog.count = 0;
  // The failed writes do not change the exit code.
  EXPECT_EQ(RunGame({}), 0);
  std::vector<std::string> log;
  for (int i = 0; i < gMessageLog.count; ++i) {
    const std::u16string line(gMessageLog.lines[i]);
    log.emplace_back(line.begin(), line.end());
  }
  // One line for each file, in the order they are written: a failure does not stop the attempts
  // that follow.
  EXPECT_EQ(log, (std::vector<std::string>{"Could not write vunpref.dat", "Could not write ostravofps.dat",
                                           "Could not write vungame.dat", "Could not write playername.dat",
                                           "Could not write ipaddress.dat"}));
}

// The player closes the window while the first intro video plays.
uint32_t ClockThatClosesTheWindow() {
  static int calls = 0;
  // The counter is static and compared with exactly 3, so the event is sent once and later calls
  // only tell the time.
  if (++calls == 3) PlatformInjectWindowEvent(WINDOW_EVENT_CLOSE);
  return PlatformMilliseconds();
}

TEST_F(StartupTest, ClosingDuringAnIntroVideoWritesNothing) {
  std::filesystem::create_directories(root_ / "dat" / "video");
  media_test::VideoSpec spec{"matroska", AV_CODEC_ID_FFV1};
  // Long enough that the close arrives while the video is still playing.
  spec.frames = 250;  // ten seconds
  ASSERT_TRUE(media_test::WriteTestVideo((root_ / "dat" / "video" / "brannockintro.wmv").string(), spec));
  gMediaClock = ClockThatClosesTheWindow;
  // If the close during the video were missed, this hook would still end the run at the main menu,
  // and mainMenuShown would show it.
  gInterfaceHooks.UpdateHistoryPlayback = CloseAtTheMainMenu;
  EXPECT_EQ(RunGame({}), 0);
  // Put back here because TearDown does not touch the media clock.
  gMediaClock = PlatformMilliseconds;
  EXPECT_FALSE(gStartupLog.mainMenuShown);
  EXPECT_EQ(gRunning, 0);
  // Unlike a close at the main menu, this one leaves no preference files behind.
  EXPECT_TRUE(SaveFolder().empty());
  EXPECT_EQ(gScreenManager, nullptr);
}

TEST_F(StartupTest, ThePortIsWrittenOnlyWhenSet) {
  // Four bytes with the lowest first, 01 01 00 00, which read as 0x0101.
  std::ofstream(root_ / "dat" / "save" / "ipport.dat", std::ios::binary) << std::string("\x01\x01\0\0", 4);
  gInterfaceHooks.UpdateHistoryPlayback = CloseAtTheMainMenu;
  EXPECT_EQ(RunGame({}), 0);
  EXPECT_EQ(gNetPort, 0x0101u);
  std::filesystem::remove(root_ / "dat" / "save" / "ipport.dat");
  // The first run left its port in the global. With the file gone and the port at 0, the second
  // run has none to write.
  gNetPort = 0;
  // Without a new log closeRequested would still be true, the hook would send no close, and the
  // second run would not end.
  gStartupLog = StartupLog{};
  EXPECT_EQ(RunGame({}), 0);
  EXPECT_FALSE(std::filesystem::exists(root_ / "dat" / "save" / "ipport.dat"));
}

TEST_F(StartupTest, TheWindowCountsAsInFrontWithoutADisplay) {
  gEngine.fixedSize = 1;
  ASSERT_TRUE(CreateEngineWindow(&gEngine, nullptr, nullptr, 1024, 768, false, 130));
  PumpMessages();
  EXPECT_TRUE(MainWindowInFront());  // the dummy driver gives no window the keyboard
  // This window was made without RunGame, so the test has to release it itself.
  DestroyEngine(&gEngine);
}

}  // namespace

namespace {

// What the program's own installation puts in the tables: the real
// services wherever they exist, not the stand-ins tests start from.
TEST(HookInstallation, TheProgramInstallsTheRealServices) {
  ResetGameHooks();
  ResetSaveHooks();
  ResetGameQueries();
  const GameHooks standInGame = gGameHooks;
  const GameQueries standInQueries = gGameQueries;
  InstallRulesHooks();
  InstallStartupQueries();

  EXPECT_NE(gGameHooks.PlaySoundEntry, standInGame.PlaySoundEntry) << "the sound table plays";
  // Checked by its effect: switching the wait cursor on and off has to change the cursor the
  // engine shows.
  gSaveHooks.SetWaitCursor(true);
  EXPECT_EQ(gCursorShown, IDC_WAIT);
  gSaveHooks.SetWaitCursor(false);
  EXPECT_EQ(gCursorShown, IDC_ARROW);

  // The picture variants of the rules script answer through the engine's table.
  const UnitImageVariantTable keptVariants = gUnitImageVariantTable;
  // The hook resets do not cover the unit and variant tables, so the test keeps what it overwrites
  // and puts it back at the end.
  const UnitTypeTable keptType = gUnitTypes[UNIT_FIGHTER];
  UnitImageVariantRules& r = gUnitImageVariantTable.rules[PLAYER_GER][UNIT_FIGHTER];
  r = UnitImageVariantRules{};
  // The fighter's air attack is 4 and the rule asks for level 4, so the rule applies and gives
  // picture state 11.
  gUnitTypes[UNIT_FIGHTER].sets[PLAYER_GER][ATTR_AIR_ATTACK] = 4;
  r.attribute1[0] = ATTR_AIR_ATTACK;
  r.level1[0] = 4;
  r.pictureState[0] = 11;
  EXPECT_NE(gGameQueries.UnitImageVariant, standInQueries.UnitImageVariant);
  EXPECT_EQ(gGameQueries.UnitImageVariant(PLAYER_GER, UNIT_FIGHTER, 1), 11);
  // The rule is filed under PLAYER_GER, so it does not reach the same unit type of another player.
  EXPECT_EQ(gGameQueries.UnitImageVariant(PLAYER_JAP, UNIT_FIGHTER, 1), 1);
  const uint32_t unitCount = gUnitCount;
  const UnitRecord keptUnit = gUnits[5];
  // The count takes in record 0, so 6 makes unit 5 the last one. That is why describing unit 5
  // works below and unit 6 is refused.
  gUnitCount = 6;
  gUnits[5] = UnitRecord{};
  gUnits[5].type = UNIT_FIGHTER;
  gUnits[5].owner = PLAYER_GER;
  gUnits[5].nation = 3;
  gUnits[5].node = ListNode{5, LIST_KIND_UNIT};
  // The same rule is found from the unit's number alone, through the type and owner set in its
  // record.
  EXPECT_EQ(gGameQueries.UnitImageVariantOfUnit(5, 2), 11);
  EXPECT_EQ(gGameQueries.UnitCount(), 6);
  UnitPictureSubject subject{};
  ASSERT_TRUE(gGameQueries.DescribeUnit(5, &subject));
  EXPECT_EQ(subject.owner, static_cast<int32_t>(PLAYER_GER));
  EXPECT_EQ(subject.type, static_cast<int32_t>(UNIT_FIGHTER));
  EXPECT_EQ(subject.nation, 3);
  EXPECT_FALSE(subject.carriesUnits);
  EXPECT_FALSE(gGameQueries.DescribeUnit(6, &subject));

  gUnits[5] = keptUnit;
  gUnitCount = unitCount;
  gUnitTypes[UNIT_FIGHTER] = keptType;
  gUnitImageVariantTable = keptVariants;
  ResetGameHooks();
  ResetSaveHooks();
  ResetGameQueries();
}

}  // namespace
