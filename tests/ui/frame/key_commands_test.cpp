// The key commands of screen 5 as the program installs them: every row of
// the table answers its key, the console and debug keys work only in console
// mode in a local game, parking and resuming, the tutorial key, console
// command lines with bad arguments refused, labels in command lines, the
// sprite animation tests, the combat hot-spot file read back by the game
// data reader, the debug attack forecasts and the network log file.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animations.h"
#include "engine/engine_dx9.h"
#include "engine/entry_dialog.h"
#include "engine/language.h"
#include "engine/screens.h"
#include "engine/script_file.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/records/unit_types.h"
#include "game/startup/game_data.h"
#include "game/state/new_game.h"
#include "ai/shared/estimate/combat_estimate.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "game/save/pbem.h"
#include "game/save/save_game.h"
#include "game/state/hooks.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/startup.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/main_loop.h"
#include "tests/game/game_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/frame/key_commands.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/screen_parts.h"
#include "ui/tutorial/tutorial_interpreter.h"
#include "ui/tutorial/tutorial_script.h"

namespace {

// The character a key sends with Ctrl held: A gives 1 and R gives 18. It needs a capital letter,
// as a small one would land outside 1 to 26.
constexpr int32_t Ctrl(char c) { return c - 'A' + 1; }

// Runs the key commands without a player. Press looks a key up in the rows of the debug overlay
// and calls the row's handler, while a console command that asks for a line is answered by
// AnswerDialog from inside the dialog's own drawing. SetUp starts from a local game with console
// mode off, so a test that needs a debug key has to set gDebugCommands itself.
class KeyCommandsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ShowScreen(SCREEN_DEBUG_OVERLAY);
    gDebugCommands = 0;
    gGameKind = 0;
    gNetGameActive = 0;
    gEditorMode = 0;
    // The entry box answers itself once it is drawn (from inside its modal
    // wait): the prepared line (none: an empty one) and Return.
    self_ = this;
    answer_.clear();
    shot_.clear();
    dialogStage_ = 0;
    ScreenRecord* dialog = ScreenAt(FindScreen(SCREEN_TEXT_INPUT));
    ASSERT_NE(dialog, nullptr);
    dialog->OnDraw = AnswerDialog;
  }
  // Steps through dialogStage_, one draw at a time. At stage 0 it types the prepared answer, or
  // presses Return at once if there is none. At stage 1 it waits until the dialog really holds
  // text, as the injected characters arrive later, then takes the screenshot and presses Return.
  // At stage 2 nothing more is sent, so a test can read 2 as asked and answered.
  static void AnswerDialog(int32_t index, int32_t level) {
    PaintEntryDialog(index, level);
    if (dialogStage_ == 0) {
      dialogStage_ = 1;
      if (answer_.empty()) {
        dialogStage_ = 2;
        TypeKey(VK_RETURN, nullptr);
        return;
      }
      ASSERT_TRUE(PlatformInjectText(answer_.c_str()));
    } else if (dialogStage_ == 1 && gTextEntryDialog.length > 0) {
      // The stage moves on before the key is sent, so a further draw cannot press Return a second
      // time.
      dialogStage_ = 2;
      if (!shot_.empty()) self_->SaveScreenshot(shot_);
      TypeKey(VK_RETURN, nullptr);
    }
  }
  // These are static because the screen record's draw callback has no object to go with it; SetUp
  // sets them afresh for each test.
  static inline KeyCommandsTest* self_ = nullptr;
  static inline std::u16string answer_;
  static inline std::string shot_;
  static inline int32_t dialogStage_ = 0;

  void TearDown() override {
    gDebugCommands = 0;
    gEditorMode = 0;
    gGameKind = 0;
    ClearTutorial();
    DestroyAnimations();
    // Made afresh by the next test's screen 5, which connects the widgets'
    // input again.
    DestroyListWidget(&gKeyCommandList);
    ResetAiHooks();
    ResetNetHooks();
    // Swapping with an empty vector also gives the storage back, which clear() would not do.
    std::vector<ScriptLabel>().swap(gGameDataLabels);
    UiTest::TearDown();
  }
  // Presses the key: the row of screen 5 that answers it runs. The value of
  // the row, 0 when no row answers.
  static int32_t Press(int32_t key) {
    // The value returned tells only that a row answers the key. A command that refuses to run,
    // such as a debug key without console mode, still has its row and returns its value, so tests
    // check the effect separately.
    const ListHit hit = ListWidgetKey(FindScreen(SCREEN_DEBUG_OVERLAY), key);
    if (hit.value == 0 || hit.widget == nullptr) return 0;
    hit.widget->rows[hit.row].onClick(hit.value);
    return hit.value;
  }
  // Binary mode keeps CR LF as it stands in the file. A file that cannot be opened gives an empty
  // string.
  std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Every line break of the text is CR LF.
  static bool OnlyCrLf(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
      // Both halves are needed: this one catches an LF without its CR, also at the very start, and
      // the next one a CR without its LF, also at the very end.
      if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
      if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
    }
    return true;
  }
  // Animation definitions 1..count, definition d with d frames of solid
  // pictures 30 + 10 d wide and 20 + 5 d high.
  void AnimationDefinitions(int32_t count) {
    // Runs on over all definitions, so definition d starts at frame d * (d - 1) / 2: the third has
    // frames 3 to 5 and the thirteenth starts at 78.
    int32_t frame = 0;
    for (int32_t d = 1; d <= count; ++d) {
      for (int32_t k = 0; k < d; ++k) {
        const int32_t texture =
            Solid("anim" + std::to_string(d) + "_" + std::to_string(k) + ".tga", 0xFF000000u | (0x3050A0u * d + 0x20 * k),
                  30 + 10 * d, 20 + 5 * d);
        ASSERT_GT(texture, 0);
        // The index has to match exactly, which holds only if the frame table was empty before the
        // call.
        ASSERT_EQ(AddAnimationFrame(static_cast<uint32_t>(texture)), frame + k);
      }
      ASSERT_GE(AddAnimationDefinition(static_cast<uint32_t>(d), 10, {frame, frame + d - 1}), 0);
      frame += d;
    }
  }
  // Skips the entries whose due time is 0. The pointers lead into the manager's own array, so read
  // them before the animations are cleared or others started.
  static std::vector<const ActiveAnimation*> Running() {
    std::vector<const ActiveAnimation*> out;
    for (int32_t i = 0; i < gAnimationManager.activeCount; ++i) {
      if (gAnimationManager.active[i].dueTime != 0) out.push_back(&gAnimationManager.active[i]);
    }
    return out;
  }
};

TEST_F(KeyCommandsTest, EveryCommandHasARowForItsKey) {
  struct Row {
    int32_t key;
    int32_t value;
  };
  // Ctrl+D and Ctrl+F share the value 46; the other values occur once. The row count is compared
  // with this table too, so a key added to the program has to be added here.
  const Row rows[] = {
      {Ctrl('R'), 19}, {Ctrl('P'), 20}, {'t', 40}, {'b', 41},       {Ctrl('G'), 18}, {Ctrl('A'), 31},
      {Ctrl('E'), 11}, {Ctrl('B'), 12}, {Ctrl('S'), 13}, {Ctrl('X'), 14}, {Ctrl('J'), 42}, {Ctrl('K'), 43},
      {Ctrl('L'), 44}, {Ctrl('D'), 46}, {Ctrl('F'), 46}, {'\t', 99},      {'*', 21},       {Ctrl('O'), 22},
      {'A', 23},       {'B', 24},       {'C', 25},
  };
  EXPECT_EQ(GetListRowCount(&gKeyCommandList), static_cast<int32_t>(std::size(rows)));
  for (const Row& r : rows) {
    const ListHit hit = ListWidgetKey(FindScreen(SCREEN_DEBUG_OVERLAY), r.key);
    EXPECT_EQ(hit.value, r.value) << "key " << r.key;
    EXPECT_EQ(hit.widget, &gKeyCommandList);
  }
  EXPECT_EQ(ListWidgetKey(FindScreen(SCREEN_DEBUG_OVERLAY), 'q').value, 0);
}

TEST_F(KeyCommandsTest, ConsoleKeysNeedConsoleModeInALocalGame) {
  struct Case {
    uint8_t console;
    uint8_t kind;
    uint32_t network;
    bool works;
  };
  // Only the second case works: console mode on, kind 0 and no network game. The three after it
  // each spoil one of those conditions.
  const Case cases[] = {{0, 0, 0, false}, {1, 0, 0, true}, {1, 1, 0, false}, {1, 2, 0, false}, {1, 0, 1, false}};
  for (const Case& c : cases) {
    gDebugCommands = c.console;
    gGameKind = c.kind;
    gNetGameActive = c.network;
    // Both words start at 0 in each case, so a value other than 0 afterwards can only come from
    // the two key presses.
    gEditorMode = 0;
    gPrefs.words[14] = 0;
    Press(Ctrl('E'));
    Press(Ctrl('A'));
    EXPECT_EQ(gEditorMode != 0, c.works) << int(c.console) << int(c.kind) << c.network;
    EXPECT_EQ(gPrefs.words[14] != 0, c.works);
    EXPECT_EQ(gGameHooks.EditModeActive(), c.works);
    const uint32_t before = gConsoleCount;
    // Set back so that AnswerDialog answers again. No answer is prepared, so an accepted key ends
    // at stage 2 with an empty line, which still counts as one console use; a refused key leaves
    // the stage at 0.
    dialogStage_ = 0;
    Press('b');  // the console line: nothing asked or counted when refused
    EXPECT_EQ(gConsoleCount, before + (c.works ? 1 : 0));
    EXPECT_EQ(dialogStage_, c.works ? 2 : 0);
  }
  gNetGameActive = 0;
  gPrefs.words[14] = 0;
}

// The console count is a word of the game state: an e-mail game's save
// carries it in its summary, where the load screen shows it.
TEST_F(KeyCommandsTest, TheConsoleCountTravelsInTheSavedSummary) {
  gSaveSummary = SaveSummary{};
  const uint32_t before = gDebugCommandCount;
  RunConsoleCommand(u"83 0");
  RunConsoleCommand(u"");  // an empty line counts too
  EXPECT_EQ(gDebugCommandCount, before + 2);
  // Kind 1 makes it an e-mail game, the kind whose summary carries the count.
  gGameKind = 1;
  gCurrentPlayer = 1;
  std::filesystem::create_directories(root_ / "dat" / "save");
  ASSERT_TRUE(SaveGame(u"console_count"));
  SaveSummary s{};
  ASSERT_TRUE(ReadSaveSummary((root_ / "dat" / "save" / "console_count.psv").u16string().c_str(), &s));
  EXPECT_EQ(s.words[SUMMARY_DEBUG_COUNT], before + 2);
  gGameKind = 0;
}

TEST_F(KeyCommandsTest, ParkingAndResumingTheTurn) {
  gPhase = PHASE_MOVEMENT;
  gPhaseRequest = 0;
  Press(Ctrl('P'));
  // The key only files a request and leaves gPhase as it is. The test then plays the part of the
  // phase machine by setting the parked phase and PHASE_PARKED itself.
  EXPECT_EQ(gPhaseRequest, 1u);
  // The player is told what happened and how to go on.
  EXPECT_NE(std::u16string(gPopupText).find(u"Ctrl+R"), std::u16string::npos);
  gPumpCaller = 0;  // the main loop's next frame, after the notice's own pump
  // The phase machine parks the turn.
  gParkedPhase = PHASE_MOVEMENT;
  gPhase = PHASE_PARKED;
  // Resuming copies the remembered phase back, so gParkedPhase has to be set before the key is
  // pressed.
  Press(Ctrl('R'));
  EXPECT_EQ(gPhase, static_cast<uint32_t>(PHASE_MOVEMENT));
  // Not parked: Ctrl+R leaves the phase alone.
  gPhase = PHASE_PRODUCTION;
  Press(Ctrl('R'));
  EXPECT_EQ(gPhase, static_cast<uint32_t>(PHASE_PRODUCTION));
  gPhaseRequest = 0;
}

TEST_F(KeyCommandsTest, TheTutorialKeyStopsARunningTutorial) {
  const std::u16string text = u"TutorialNew(2)\nTutId(1)\nTutMap(2)\nTutTimes(60000,0)\n";
  ScriptFile reader;
  // The handler must be in place before the text is run, and the script finished before the
  // tutorial is started. Stopping it by key also lets go of the steps, which is why the pointer is
  // checked for null.
  SetScriptLineHandler(&reader, ParseTutorialScript);
  RunScriptText(&reader, text.c_str(), static_cast<int>(text.size()));
  FinishTutorialScript();
  StartTutorial();
  ASSERT_TRUE(TutorialRunning());
  Press('t');
  EXPECT_FALSE(TutorialRunning());
  EXPECT_EQ(gTutorialScript.steps, nullptr);
}

TEST_F(KeyCommandsTest, ConsoleCommandsRefuseBadArguments) {
  // The limits that the lines below run into: with an area count of 5 the valid areas are 1 to 4,
  // so 93 with area 5 is refused just as 93 with area 9 is.
  gAreaCount = 5;
  gUnitCount = 10;
  gSelection.heldArea = 2;
  const uint32_t units = gUnitCount;
  // Counts calls to the estimate. Command 93 has to check its arguments first, so this must still
  // be 0 at the end.
  static int32_t estimates;
  estimates = 0;
  gAiHooks.EstimateCombat = [](uint32_t, uint32_t, int32_t*, int32_t*, uint32_t, int32_t, const uint32_t*, int32_t) {
    ++estimates;
    return 0;
  };
  // By the cases here, 77 takes a side, a unit type and a number of units, and 93 a side, the area
  // of its units and the area attacked. Command 92 takes a bare file name: one with a folder, a
  // parent folder or a drive is refused.
  const char16_t* refused[] = {
      u"77 1 5 0",    // no units
      u"77 0 5 3",    // no player
      u"77 9 5 3",    // player out of range
      u"77 1 40 3",   // no such type
      u"77 1 5",      // a field missing
      u"85 0",        // no unit
      u"85 999999",   // beyond the units
      u"87 3",        // no tutorial running
      u"92 ../up.txt", u"92 sub/file.txt", u"92 c:file.txt", u"92 a\\b.txt",
      u"12345",       // not a command
      u"",
      u"78 1 10 10",  // no animation definitions
      u"79 0", u"79 101", u"80 1", u"81 0",
      u"90 1",        // a field too many
      u"93 0 2 3", u"93 7 2 3", u"93 1 0 3", u"93 1 5 3", u"93 1 2 9", u"93 1 2",
      u"91 $NoSuchLabel",
  };
  for (const char16_t* line : refused) {
    const uint32_t before = gConsoleCount;
    EXPECT_FALSE(RunConsoleCommand(line)) << std::string(line, line + std::char_traits<char16_t>::length(line));
    EXPECT_EQ(gConsoleCount, before + 1);  // every opening counts
  }
  // Returning false is not enough: a refused line must also have made no units, started no
  // animation, left the load switch at 0 and asked for no estimate.
  EXPECT_EQ(gUnitCount, units);
  EXPECT_EQ(gAnimationManager.activeCount, 0);
  EXPECT_EQ(gLoadAllHuman, 0);
  EXPECT_EQ(estimates, 0);
  gSelection.heldArea = 0;
  gAreaCount = 0;
  gUnitCount = 0;
}

TEST_F(KeyCommandsTest, TheContextFileIsWrittenInTheDataFolderWithQuotesEscaped) {
  ASSERT_GE(AddLanguageText(gLanguageTable, u"Say \"yes\"", 0, 7, false), 0);
  EXPECT_TRUE(RunConsoleCommand(u"92 context.txt"));
  std::ifstream in(root_ / "dat" / "context.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The number 7 given with the text comes back as the first argument, and each quote inside the
  // text gets a backslash before it.
  EXPECT_NE(text.str().find("Context(7,\"Say \\\"yes\\\"\")\r\n"), std::string::npos) << text.str();
  // Searching backwards from position 0 can match only at the start, so this asks whether the file
  // begins with the heading.
  EXPECT_EQ(text.str().rfind("// context file\r\n\r\n", 0), 0u);
}

TEST_F(KeyCommandsTest, TheLoadSwitchReachesTheSaver) {
  // Read through the saver's hook and not from the variable the command sets, so the link between
  // the two is tested as well.
  EXPECT_FALSE(gSaveHooks.AllHumanSwitch());
  EXPECT_TRUE(RunConsoleCommand(u"91 1"));
  EXPECT_TRUE(gSaveHooks.AllHumanSwitch());
  EXPECT_TRUE(RunConsoleCommand(u"91 0"));
  EXPECT_FALSE(gSaveHooks.AllHumanSwitch());
}

TEST_F(KeyCommandsTest, AnimationCommandsRefuseWhatIsNotThere) {
  AnimationDefinitions(3);
  // Positions count from 0, so in a window 800 wide x = 800 is already outside, and so is y = 600.
  // For 81, one degree past a full turn is refused in either direction.
  const char16_t* refused[] = {
      u"78 4 10 10",   // no definition 4
      u"78 0 10 10",
      u"78 1 -1 10",   // outside the window
      u"78 1 10 600", u"78 1 800 10",
      u"78 1 10",      // a field missing
      u"80 9", u"80 -1",
      u"81 361", u"81 -361",
  };
  for (const char16_t* line : refused) {
    EXPECT_FALSE(RunConsoleCommand(line)) << std::string(line, line + std::char_traits<char16_t>::length(line));
  }
  EXPECT_TRUE(Running().empty());
  // A refused command must not open the animation layer either, as it would then be up with
  // nothing on it.
  EXPECT_FALSE(IsScreenShown(SCREEN_ANIMATION_LAYER));
}

TEST_F(KeyCommandsTest, AnimationCommandsStartTheirDefinitionsOnTheAnimationLayer) {
  AnimationDefinitions(13);
  ASSERT_FALSE(IsScreenShown(SCREEN_ANIMATION_LAYER));

  // 78: the definition at the place given.
  ASSERT_TRUE(RunConsoleCommand(u"78 3 100 120"));
  EXPECT_TRUE(IsScreenShown(SCREEN_ANIMATION_LAYER));
  auto running = Running();
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running[0]->definitionId, 3u);
  EXPECT_EQ(running[0]->screenId, SCREEN_ANIMATION_LAYER);
  EXPECT_EQ(running[0]->x, 100.0f);
  EXPECT_EQ(running[0]->y, 120.0f);
  ClearAnimations();

  // 79: n definitions of 1..13 inside the window, each starting within 5 s.
  const uint32_t now = gAnimationClock();
  ASSERT_TRUE(RunConsoleCommand(u"79 40"));
  running = Running();
  ASSERT_EQ(running.size(), 40u);
  for (const ActiveAnimation* a : running) {
    EXPECT_GE(a->definitionId, 1u);
    EXPECT_LE(a->definitionId, 13u);
    EXPECT_EQ(a->screenId, SCREEN_ANIMATION_LAYER);
    EXPECT_GE(a->x, 0.0f);
    EXPECT_LT(a->x, static_cast<float>(gScreenWidth));
    EXPECT_GE(a->y, 0.0f);
    EXPECT_LT(a->y, static_cast<float>(gScreenHeight));
    // The subtraction is unsigned, so a start before now would wrap to a huge number and fail too.
    // The extra 1000 allows for the time the command itself takes.
    EXPECT_LT(a->startTime - now, 5000u + 1000u);
  }
  ClearAnimations();

  // 81: the first frame of the first definition in the middle, turned by
  // the sine of the angle.
  ASSERT_TRUE(RunConsoleCommand(u"81 30"));
  running = Running();
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running[0]->texture, static_cast<int32_t>(gAnimationManager.frames[0]));
  // The angle field holds the sine and not the degrees: 30 gives 0.5.
  EXPECT_NEAR(running[0]->angle, 0.5f, 1e-4);
  // The first definition's frame is 40 by 25, so in a window 800 wide it starts at (800 - 40) / 2
  // = 380. The division is done on integers, so an odd remainder in the height loses its half.
  EXPECT_EQ(running[0]->x, static_cast<float>((gScreenWidth - 40) / 2));
  EXPECT_EQ(running[0]->y, static_cast<float>((gScreenHeight - 25) / 2));
  ClearAnimations();
}

TEST_F(KeyCommandsTest, TheFrameSheetLaysEveryFrameOutInLines) {
  AnimationDefinitions(13);
  // Definition 13: 13 frames of 160 x 85 in a window 800 wide: four to a
  // line (20 + 4 x 160 = 660; a fifth would end at 820 > 790).
  ASSERT_TRUE(RunConsoleCommand(u"80 13"));
  const auto running = Running();
  ASSERT_EQ(running.size(), 13u);
  const AnimationDefinition def = gAnimationManager.definitions[FindAnimationDef(13)];
  // Frame 5 is second in the second line, at 20 + 160 = 180 and 20 + 85 = 105. Frame 12 opens the
  // fourth line, at 20 and 20 + 3 * 85 = 275.
  for (int32_t k = 0; k < 13; ++k) {
    const ActiveAnimation* a = running[static_cast<size_t>(k)];
    EXPECT_EQ(a->texture, static_cast<int32_t>(gAnimationManager.frames[def.firstFrame + k]));
    EXPECT_EQ(a->x, static_cast<float>(20 + 160 * (k % 4))) << k;
    EXPECT_EQ(a->y, static_cast<float>(20 + 85 * (k / 4))) << k;
    EXPECT_EQ(a->screenId, SCREEN_ANIMATION_LAYER);
  }
  // On the screen, as a player sees it.
  ASSERT_TRUE(LayoutScreens());
  RedrawScreens(0, 1);
  Frames(2);
  SaveScreenshot("console_frame_sheet");
  std::vector<uint32_t> px(static_cast<size_t>(width_ * height_));
  ASSERT_TRUE(PlatformReadBackBuffer(nullptr, px.data(), width_ * 4));
  const uint32_t colour = 0xFF000000u | (0x3050A0u * 13);
  // The point 60,60 lies in the first frame, which covers 20 to 180 across and 20 to 105 down. The
  // colour product is 0x2741820, more than 24 bits hold, so the mask on both sides leaves 0x741820
  // to compare and ignores alpha.
  EXPECT_EQ(px[static_cast<size_t>(60 * width_ + 60)] & 0xFFFFFFu, colour & 0xFFFFFFu);
}

TEST_F(KeyCommandsTest, TheConsoleLineTypedInTheWindowRunsItsCommand) {
  AnimationDefinitions(13);
  gDebugCommands = 1;
  ASSERT_TRUE(LayoutScreens());
  Frames(2);
  // The label turns the typed line into 80 13, whose sheet has 13 frames, so the count of running
  // animations shows that the label was resolved.
  gGameDataLabels = {ScriptLabel{u"Frames", u"13", 13}};
  answer_ = u"80 $Frames";
  shot_ = "console_line_typed";
  const uint32_t before = gConsoleCount;
  // This key opens the console dialog, which answers itself while it is drawn: the line is typed,
  // then Return runs it. Console mode has to be on already, or the key would ask for nothing.
  TypeKey('B', u"b");
  Frames(3);
  EXPECT_EQ(dialogStage_, 2);
  EXPECT_EQ(gConsoleCount, before + 1);
  EXPECT_EQ(Running().size(), 13u);
  EXPECT_EQ(GetScreenLayerById(SCREEN_TEXT_INPUT), 0);
  SaveScreenshot("console_line_frame_sheet");
}

TEST_F(KeyCommandsTest, LabelsOfTheGameDataFileNameNumbersInCommandLines) {
  // A label's value may be a sum, worked out when the file is read: 3+4-1 gives 6.
  WriteData("ostravogamedata.txt", "Label(AllHuman,7)\r\nLabel(Twice,3+4-1)\r\n");
  LoadGameData();
  ASSERT_TRUE(RunConsoleCommand(u"91 $AllHuman"));
  EXPECT_EQ(gLoadAllHuman, 7);
  // A comma separates the command from its argument as well as a space does.
  ASSERT_TRUE(RunConsoleCommand(u"91,$Twice"));
  EXPECT_EQ(gLoadAllHuman, 6);
  EXPECT_FALSE(RunConsoleCommand(u"91 $allhuman"));  // names are exact
  EXPECT_EQ(gLoadAllHuman, 6);
  ClearGameDataTables();
  EXPECT_FALSE(RunConsoleCommand(u"91 $AllHuman"));
  // A plain number needs no label table. It also puts the switch back to 0, so it does not reach
  // later tests.
  EXPECT_TRUE(RunConsoleCommand(u"91 0"));
}

// Fills the battle pictures so that the rules for writing or leaving out an entry each have an
// example, then compares the file with them. Written repeats the expected choice, so an Entry call
// added to SetUp needs its answer there too.
class CombatHotFileTest : public KeyCommandsTest {
 protected:
  void SetUp() override {
    KeyCommandsTest::SetUp();
    std::memset(gBattlePictures, 0, sizeof gBattlePictures);
    std::memset(gNationNames, 0, sizeof gNationNames);
    std::memset(gNationPlayer, 0, sizeof gNationPlayer);
    for (uint32_t t = 1; t <= 21; ++t) WideCopyN(gUnitTypeNames[t], 32, (u"Type " + Number(t)).c_str());
    WideCopyN(gUnitTypeNames[5], 32, u"Infantry");
    WideCopyN(gNationNames[1], 32, u"Reich");
    WideCopyN(gNationNames[2], 32, u"Italy");
    WideCopyN(gNationNames[3], 32, u"Japan");  // also a side's name, with another number
    WideCopyN(gNationNames[4], 32, u"\u00c5land");
    WideCopyN(gNationNames[7], 32, u"Odd, name");  // no label can carry it
    // Gives the side each nation belongs to. A nation's own entry is written only under that side,
    // which is why the same nation appears below under a right and a wrong side.
    gNationPlayer[1] = 1;
    gNationPlayer[2] = 1;
    gNationPlayer[3] = 1;
    gNationPlayer[4] = 2;
    gNationPlayer[7] = 2;
    // Nation 0 is filled for all six sides and all 21 types with texture 100 + t. That is why
    // texture 106 for type 6 below counts as the same picture.
    for (uint32_t p = 1; p <= 6; ++p) {
      for (uint32_t t = 1; t <= 21; ++t) Entry(p, 0, t, static_cast<int32_t>(100 + t));
    }
    Entry(1, 1, 5, 200);  // written: its side's own picture
    Entry(1, 3, 5, 300);  // written: the nation's name is taken by a side
    Entry(1, 2, 6, 106);  // the same picture as nation 0's: not written
    Entry(2, 1, 5, 201);  // nation 1 is side 1's: not written
    Entry(1, 4, 7, 400);  // nation 4 is side 2's: not written
    Entry(2, 4, 7, 401);  // written
    Entry(2, 7, 8, 402);  // written with the nation's number
    Entry(2, 4, 9, -5);   // an icon id, not a picture: not written
  }
  void TearDown() override {
    std::memset(gBattlePictures, 0, sizeof gBattlePictures);
    std::memset(gNationNames, 0, sizeof gNationNames);
    std::memset(gNationPlayer, 0, sizeof gNationPlayer);
    std::memset(gUnitTypeNames, 0, sizeof gUnitTypeNames);
    KeyCommandsTest::TearDown();
  }
  // Digits are plain ASCII, so widening them character by character is enough.
  static std::u16string Number(uint32_t n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
  }
  // A picture with hot-spot values that tell the entry apart.
  static void Entry(uint32_t p, uint32_t n, uint32_t t, int32_t texture) {
    BattlePicture& e = gBattlePictures[p][n][t];
    e.texture = texture;
    e.facesRight = static_cast<int32_t>(t % 2);
    // For side 1, nation 1 and type 5 this gives 7 % 5 = 2 points, at 115,-5 and 116,-6, with half
    // sizes 1035 and 12. Those are the figures expected in the file for that entry. When the sum
    // divides by 5 there are no points at all.
    e.weaponPointCount = static_cast<int32_t>((p + n + t) % 5);
    for (int32_t j = 0; j < e.weaponPointCount; ++j) {
      e.weaponPoints[j].x = static_cast<int32_t>(p * 100 + n * 10 + t) + j;
      e.weaponPoints[j].y = -static_cast<int32_t>(t) - j;
    }
    e.halfWidth = static_cast<int32_t>(p * 1000 + n * 30 + t);
    e.halfHeight = static_cast<int32_t>(n * 7 + t);
  }
  static bool Written(uint32_t p, uint32_t n, uint32_t t) {
    if (n == 0) return true;
    return (p == 1 && n == 1 && t == 5) || (p == 1 && n == 3 && t == 5) || (p == 2 && n == 4 && t == 7) ||
           (p == 2 && n == 7 && t == 8);
  }
};

TEST_F(CombatHotFileTest, TheGameDataReaderReadsTheFileBackIntoTheSameEntries) {
  ASSERT_TRUE(RunConsoleCommand(u"90"));
  const std::string text = ReadFile(root_ / "dat" / "ostravoCombatHot.txt");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.rfind("// Auto Created combat Icon hot spot file\r\n\r\nLabel(ComHotGermany,1)\r\n", 0), 0u);
  EXPECT_TRUE(OnlyCrLf(text));
  // Names become labels for sides, nations and unit types alike. Japan is side 2 and also nation
  // 3, so in the second CombatHot line the nation appears as a plain 3. The name with the comma
  // cannot be a label, so the last line uses 7. The one byte 0xC5 shows that the file is not
  // written as UTF-8.
  for (const char* line : {"Label(ComHotChina,5)\r\n", "Label(ComHotNone,0)\r\n", "Label(ComHotReich,1)\r\n",
                           "Label(ComHotJapan,3)\r\n", "Label(ComHot\xc5land,4)\r\n", "Label(ComHotInfantry,5)\r\n",
                           "CombatHot($ComHotGermany,$ComHotInfantry,$ComHotReich,2,1035,12,115,-5,116,-6)\r\n",
                           "CombatHot($ComHotGermany,$ComHotInfantry,3,4,1095,26,135,-5,136,-6,137,-7,138,-8)\r\n",
                           "CombatHot($ComHotJapan,$ComHotType 8,7,2,2218,57,278,-8,279,-9)\r\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(text.find("Odd"), std::string::npos);

  // Read back through the game data reader into a table whose hot spots
  // were wiped.
  static BattlePicture written[7][50][23];
  std::memcpy(written, gBattlePictures, sizeof written);
  for (auto& side : gBattlePictures) {
    for (auto& nation : side) {
      for (BattlePicture& e : nation) {
        // Texture and facing are kept because the file does not carry them. All else is wiped, so
        // whatever matches afterwards has come from the file.
        const BattlePicture kept = e;
        e = BattlePicture{};
        e.texture = kept.texture;
        e.facesRight = kept.facesRight;
      }
    }
  }
  // With the old labels gone, the names in the CombatHot lines can be resolved only by the Label
  // lines of the file itself, which therefore have to come first.
  std::vector<ScriptLabel>().swap(gGameDataLabels);
  ScriptFile reader;
  SetScriptLineHandler(&reader, ParseGameDataLine);
  static int32_t errors;
  errors = 0;
  SetScriptErrorHandler(&reader, [](ScriptFile*) { ++errors; });
  ASSERT_GT(LoadScriptFile(&reader, COMBAT_HOT_FILE, false), 0);
  FreeScriptFile(&reader);
  EXPECT_EQ(errors, 0);
  for (uint32_t p = 1; p <= 6; ++p) {
    for (uint32_t n = 0; n < 50; ++n) {
      for (uint32_t t = 1; t <= 21; ++t) {
        const BattlePicture& e = gBattlePictures[p][n][t];
        const BattlePicture& w = written[p][n][t];
        if (Written(p, n, t)) {
          // Written entries must match byte for byte, including the texture and facing kept above.
          // The others must still show the zeros of the wipe, which proves that the file had no
          // line for them.
          EXPECT_EQ(std::memcmp(&e, &w, sizeof e), 0) << p << " " << n << " " << t;
        } else {
          EXPECT_EQ(e.weaponPointCount, 0) << p << " " << n << " " << t;
          EXPECT_EQ(e.halfWidth, 0) << p << " " << n << " " << t;
        }
      }
    }
  }
}

TEST_F(KeyCommandsTest, TheDebugForecastsReachTheComputerOpponentAndTheDisplayWords) {
  gDebugCommands = 1;
  struct Call {
    int32_t calls = 0;
    uint32_t attacker = 0;
    uint32_t area = 0;
    int32_t extra = 0;
    std::vector<uint32_t> units;
  };
  // Static so that the hook, which captures nothing, can reach it; the line after empties it for a
  // repeated run.
  static Call call;
  call = Call{};
  gAiHooks.DebugEstimateCombat = [](uint32_t attacker, uint32_t area, int32_t extra, const uint32_t* units,
                                    int32_t* defender, int32_t* attackerLosses) {
    ++call.calls;
    call.attacker = attacker;
    call.area = area;
    call.extra = extra;
    // Here extra is the number of units in the list. They are copied, as the pointer is only
    // certain to be good during the call.
    call.units.assign(units, units + extra);
    *defender = 250;
    *attackerLosses = 125;
    return 60;
  };
  gAreaCount = 5;
  // Key C with the attack keys A and B chose.
  gAttackSelection.count = 3;
  gAttackSelection.ids[0] = 4;
  gAttackSelection.ids[1] = 8;
  gAttackSelection.ids[2] = 9;
  gAttackTarget = AttackTarget{3, 2, 1};
  // Filled with a figure that no forecast here gives, so that words merely left alone are not
  // mistaken for words set to 0.
  for (uint32_t& w : gScreenTimers.combatDisplayWords) w = 9999;
  ASSERT_EQ(Press('C'), 25);
  EXPECT_EQ(call.calls, 1);
  EXPECT_EQ(call.attacker, 2u);
  EXPECT_EQ(call.area, 3u);
  EXPECT_EQ(call.units, (std::vector<uint32_t>{4, 8, 9}));
  // The words take the defender's figure, the attacker's losses and the result, in that order, and
  // the remaining three are cleared.
  const uint32_t shown[6] = {250, 125, 60, 0, 0, 0};
  EXPECT_EQ(std::memcmp(gScreenTimers.combatDisplayWords, shown, sizeof shown), 0);
  EXPECT_EQ(gDebugCombatEstimate.result, 60);

  // No attack chosen (or a bad one): the words are cleared, nothing asked.
  for (const AttackTarget bad : {AttackTarget{3, 0, 1}, AttackTarget{3, 7, 1}, AttackTarget{0, 2, 1},
                                 AttackTarget{5, 2, 1}}) {
    gAttackTarget = bad;
    for (uint32_t& w : gScreenTimers.combatDisplayWords) w = 9999;
    Press('C');
    for (uint32_t w : gScreenTimers.combatDisplayWords) EXPECT_EQ(w, 0u);
  }
  EXPECT_EQ(call.calls, 1);
  // The computer opponent's own stand-in forecasts nothing: the words stay
  // clear.
  ResetAiHooks();
  // The same good target as at first, so the words stay at 0 because of the estimate and not
  // because of a refused attack.
  gAttackTarget = AttackTarget{3, 2, 1};
  for (uint32_t& w : gScreenTimers.combatDisplayWords) w = 9999;
  Press('C');
  for (uint32_t w : gScreenTimers.combatDisplayWords) EXPECT_EQ(w, 0u);
  gAttackSelection.count = 0;
  gAttackTarget = AttackTarget{};

  // Console command 93: the player's Carrier Airgroups of area 2 against
  // area 3.
  gUnitCount = 1;
  const uint32_t a = CreateUnits(UNIT_CARRIER_AIRGROUP, 1, 1, 2, false, true, 0);
  const uint32_t b = CreateUnits(UNIT_CARRIER_AIRGROUP, 1, 1, 2, false, true, 0);
  CreateUnits(UNIT_CARRIER_AIRGROUP, 2, 1, 2, false, true, 0);  // another side's
  CreateUnits(2, 1, 1, 2, false, true, 0);                      // another type
  CreateUnits(UNIT_CARRIER_AIRGROUP, 1, 1, 4, false, true, 0);  // another area
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  static Call estimate;
  estimate = Call{};
  gAiHooks.EstimateCombat = [](uint32_t attacker, uint32_t area, int32_t* defender, int32_t* attackerLosses,
                               uint32_t defenderArea, int32_t extra, const uint32_t* units, int32_t stop) {
    ++estimate.calls;
    estimate.attacker = attacker;
    estimate.area = area;
    estimate.extra = extra;
    estimate.units.assign(units, units + extra);
    EXPECT_EQ(defenderArea, 0u);
    EXPECT_EQ(stop, 0);
    *defender = 40;
    *attackerLosses = 90;
    return 15;
  };
  ASSERT_TRUE(RunConsoleCommand(u"93 1 2 3"));
  EXPECT_EQ(estimate.calls, 1);
  EXPECT_EQ(estimate.attacker, 1u);
  EXPECT_EQ(estimate.area, 3u);
  // Sorted because the order in which the command collects the units is not what is tested, only
  // that it takes these two and leaves the other three.
  std::sort(estimate.units.begin(), estimate.units.end());
  EXPECT_EQ(estimate.units, (std::vector<uint32_t>{a, b}));
  const uint32_t forecast[6] = {40, 90, 15, 0, 0, 0};
  EXPECT_EQ(std::memcmp(gScreenTimers.combatDisplayWords, forecast, sizeof forecast), 0);
  // Removes the units made here before the counts go back to 0, so none stays behind for a later
  // test.
  for (uint32_t u = 1; u < UnitLimit(); ++u) {
    if (IsLiveUnit(u)) DeleteUnit(u, false, false);
  }
  std::memset(gScreenTimers.combatDisplayWords, 0, sizeof gScreenTimers.combatDisplayWords);
  gUnitCount = 0;
  gAreaCount = 0;
}

// Replaces the network layer with one kept in memory: log_ is what the commands read, and started_
// and sentTo_ record what they ask for. The lock hooks only keep a depth, which lets a test see
// whether the log's length was read under the lock and whether the lock was released.
class NetLogTest : public KeyCommandsTest {
 protected:
  static inline std::vector<NetLogEntry> log_;
  static inline int32_t lockDepth_ = 0;
  static inline int32_t countsReadLocked_ = 0;
  static inline int32_t countsRead_ = 0;
  static inline uint32_t started_ = 0;
  static inline std::vector<uint32_t> sentTo_;
  static inline uint32_t remote_ = 0;

  void SetUp() override {
    KeyCommandsTest::SetUp();
    log_.clear();
    lockDepth_ = countsReadLocked_ = countsRead_ = 0;
    started_ = 0;
    sentTo_.clear();
    remote_ = 0;
    gNetHooks.LockNetSession = [] { ++lockDepth_; };
    gNetHooks.UnlockNetSession = [] { --lockDepth_; };
    gNetHooks.StartNetLog = [](uint32_t capacity) { started_ = capacity; };
    gNetHooks.NetLogCount = [] {
      ++countsRead_;
      // A read made outside the lock raises only the first counter, so comparing the two shows it.
      if (lockDepth_ > 0) ++countsReadLocked_;
      return static_cast<int32_t>(log_.size());
    };
    gNetHooks.GetNetLogEntry = [](int32_t i, NetLogEntry* out) {
      if (i < 0 || i >= static_cast<int32_t>(log_.size())) return false;
      *out = log_[static_cast<size_t>(i)];
      return true;
    };
    gNetHooks.RemotePlayerId = [] { return remote_; };
    // The message must be of type 1 and subtype 2 with no data; the test then only has to look at
    // who received it.
    gNetHooks.SendToPlayerId = [](uint32_t id, uint32_t type, uint32_t subtype, const void* data, uint32_t size) {
      EXPECT_EQ(type, 1u);
      EXPECT_EQ(subtype, 2u);
      EXPECT_EQ(data, nullptr);
      EXPECT_EQ(size, 0u);
      sentTo_.push_back(id);
      return true;
    };
  }
  std::filesystem::path LogPath() { return root_ / "dat" / "save" / "netlog.txt"; }
};

TEST_F(NetLogTest, CtrlLWritesTheLoggedMessagesAndSkipsTheOthers) {
  // The fields are direction, time, message type, who, size and data. Times are in milliseconds
  // and are cut down to whole seconds, so 2999 is written as 2 and 61000 as 61. The last two
  // entries must leave no trace in the file.
  log_ = {
      {0, 1500, 17, 2, 640, 3},   // sent
      {1, 2999, 59, 1, 0, 0},     // received
      {2, 61000, 2, 4, 12, 1},    // read
      {3, 62000, 17, 2, 640, 3},  // no such direction
      {1, 63000, 0, 2, 8, 5},     // no message type
  };
  std::filesystem::create_directories(root_ / "dat" / "save");
  ASSERT_EQ(Press(Ctrl('L')), 44);
  // The length is asked for once, while the lock is held, and the lock depth is back at 0 when the
  // command ends.
  EXPECT_EQ(countsRead_, 1);
  EXPECT_EQ(countsReadLocked_, 1);
  EXPECT_EQ(lockDepth_, 0);
  EXPECT_EQ(ReadFile(LogPath()),
            "// net log  file\r\n\r\n"
            "Send at 1 Id=17, who=2, size=640, data=3\r\n"
            "Receive at 2 Id=59, who=1, size=0, data=0\r\n"
            "Read at 61 Id=2, who=4, size=12, data=1\r\n");
}

TEST_F(NetLogTest, AnEmptyLogWritesNoFile) {
  std::filesystem::create_directories(root_ / "dat" / "save");
  Press(Ctrl('L'));
  // The log was looked at under the lock and found empty, and the command then makes no file at
  // all, not even one with the heading alone.
  EXPECT_EQ(countsReadLocked_, 1);
  EXPECT_FALSE(std::filesystem::exists(LogPath()));
  // The network layer's own stand-ins (no network play): no file either.
  ResetNetHooks();
  Press(Ctrl('L'));
  EXPECT_FALSE(std::filesystem::exists(LogPath()));
}

TEST_F(NetLogTest, CtrlKStartsAFreshLogAndCtrlFSendsOnlyToARemotePlayerInConsoleMode) {
  // Console mode is still off at this point, so starting a log does not depend on it, unlike
  // Ctrl+F.
  ASSERT_EQ(Press(Ctrl('K')), 43);
  EXPECT_EQ(started_, 50000u);
  gDebugCommands = 1;
  Press(Ctrl('F'));
  EXPECT_TRUE(sentTo_.empty()) << "no remote player";
  remote_ = 12;
  Press(Ctrl('F'));
  EXPECT_EQ(sentTo_, (std::vector<uint32_t>{12}));
  // A debug key: never without console mode, nor in an e-mail or network game.
  sentTo_.clear();
  // Each round spoils one condition: first console mode is off, then the game is an e-mail game,
  // then a network game. The remote player 12 is still there, so it cannot be the reason why
  // nothing is sent.
  for (int k = 0; k < 3; ++k) {
    gDebugCommands = k == 0 ? 0 : 1;
    gGameKind = k == 1 ? 1 : 0;
    gNetGameActive = k == 2 ? 1 : 0;
    Press(Ctrl('F'));
  }
  EXPECT_TRUE(sentTo_.empty());
  gDebugCommands = 0;
  gGameKind = 0;
  gNetGameActive = 0;
}

TEST_F(NetLogTest, TheKeysTypedInTheWindowReachTheirCommands) {
  log_ = {{0, 4000, 17, 2, 8, 1}};
  std::filesystem::create_directories(root_ / "dat" / "save");
  ASSERT_TRUE(LayoutScreens());
  Frames(2);
  // Ctrl is held down around the letter and released before the frames run, so the window itself
  // has to make the control character that Press is given directly elsewhere.
  ASSERT_TRUE(PlatformInjectKey(VK_CONTROL, true));
  TypeKey('K', nullptr);
  ASSERT_TRUE(PlatformInjectKey(VK_CONTROL, false));
  Frames(3);
  EXPECT_EQ(started_, 50000u);
  ASSERT_TRUE(PlatformInjectKey(VK_CONTROL, true));
  TypeKey('L', nullptr);
  ASSERT_TRUE(PlatformInjectKey(VK_CONTROL, false));
  Frames(3);
  EXPECT_EQ(ReadFile(LogPath()), "// net log  file\r\n\r\nSend at 4 Id=17, who=2, size=8, data=1\r\n");
}

}  // namespace

namespace {

// Key C and command 93 with the computer opponent's estimate: a German
// armor that always destroys the Soviet militia it attacks. The figures
// shown are the estimate's.
TEST_F(KeyCommandsTest, TheDebugForecastsShowTheEstimatesFigures) {
  ClearGameTables();
  InstallUnitTypes();
  SetStandardSides();
  // All attack values of all 21 types are cleared first, so that only the two land attacks of 40
  // set below can do damage; the militia cannot hit back.
  for (uint32_t t = 1; t <= 21; ++t) {
    for (uint32_t a = ATTR_AIR_ATTACK; a <= ATTR_TORPEDO_ATTACK; ++a) SetTypeValue(t, a, 0);
  }
  SetTypeValue(UNIT_ARMOR, ATTR_LAND_ATTACK, 40);
  SetTypeValue(UNIT_CARRIER_AIRGROUP, ATTR_LAND_ATTACK, 40);
  SetTypeValue(UNIT_MILITIA, ATTR_EVASION, 1);
  SetTypeValue(UNIT_MILITIA, ATTR_COST, 1);
  SetTypeValue(UNIT_ARMOR, ATTR_RANGE, 2);
  SetTypeValue(UNIT_CARRIER_AIRGROUP, ATTR_RANGE, 1);
  MakeArea(2, PLAYER_GER, 2);
  MakeArea(3, PLAYER_SOV, 2, 8);
  gAreaCount = 4;
  // The areas are linked in both directions, which puts the militia within the armor's range of 2
  // and the air group's range of 1.
  gAreas[2].neighbours[0] = 3;
  gAreas[3].neighbours[0] = 2;
  gCurrentPlayer = PLAYER_GER;
  gPlayers[PLAYER_NONE].words[OPTION_NO_SUPPLIES_REQUIRED] = 1;
  for (uint32_t p = 1; p < PLAYER_COUNT; ++p) gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] = 1;
  gUnitCount = 1;
  const uint32_t armor = CreateUnits(UNIT_ARMOR, PLAYER_GER, 1, 2, false, true, 0);
  const uint32_t group = CreateUnits(UNIT_CARRIER_AIRGROUP, PLAYER_GER, 1, 2, false, true, 0);
  CreateUnits(UNIT_MILITIA, PLAYER_SOV, 8, 3, false, true, 0);
  ASSERT_NE(armor, 0u);
  ASSERT_NE(group, 0u);
  // Installed after the tables are filled and before the first key, since without it the forecast
  // hook would leave the words at 0.
  InstallCombatEstimate();
  gDebugCommands = 1;

  gAttackSelection.count = 1;
  gAttackSelection.ids[0] = armor;
  gAttackTarget = AttackTarget{3, PLAYER_GER, 1};
  ASSERT_EQ(Press('C'), 25);
  // The armor always wins and loses nothing: 100 for the defender, 0 for the attacker and 100 as
  // the result.
  const uint32_t shown[3] = {100, 0, 100};  // defender, attacker, result
  EXPECT_EQ(std::memcmp(gScreenTimers.combatDisplayWords, shown, sizeof shown), 0)
      << gScreenTimers.combatDisplayWords[0] << " " << gScreenTimers.combatDisplayWords[1] << " "
      << gScreenTimers.combatDisplayWords[2];
  EXPECT_EQ(gDebugCombatEstimate.result, 100);
  gAttackSelection.count = 0;
  gAttackTarget = AttackTarget{};

  ASSERT_TRUE(RunConsoleCommand(u"93 1 2 3"));
  int32_t defender = 0;
  int32_t attacker = 0;
  const uint32_t groups[1] = {group};
  // The expected figures come from calling the estimate directly with the arguments the command
  // should pass: the air group alone, without the armor that stands in the same area. The
  // comparison needs the estimate to give the same figures on both calls.
  const int32_t result = EstimateCombat(PLAYER_GER, 3, &defender, &attacker, 0, 1, groups, 0);
  const uint32_t forecast[3] = {static_cast<uint32_t>(defender), static_cast<uint32_t>(attacker),
                                static_cast<uint32_t>(result)};
  EXPECT_EQ(std::memcmp(gScreenTimers.combatDisplayWords, forecast, sizeof forecast), 0);
  // Without this the comparison above could pass on nothing but zeros.
  EXPECT_GT(defender, 0) << "the air group bombs the militia";
  std::memset(gScreenTimers.combatDisplayWords, 0, sizeof gScreenTimers.combatDisplayWords);
  ResetAiHooks();
  ClearGameTables();
}

}  // namespace
