// The key commands of screen 5 as the program installs them: every row of
// the table answers its key, the console and debug keys work only in console
// mode in a local game, parking and resuming, the tutorial key, and console
// command lines with bad arguments refused.

#include <fstream>
#include <sstream>
#include <string>

#include "engine/language.h"
#include "engine/script_file.h"
#include "game/save/save_game.h"
#include "game/state/hooks.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/phase_machine.h"
#include "tests/ui/ui_fixture.h"
#include "ui/frame/key_commands.h"
#include "ui/tutorial/tutorial_interpreter.h"
#include "ui/tutorial/tutorial_script.h"

namespace {

constexpr int32_t Ctrl(char c) { return c - 'A' + 1; }

class KeyCommandsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ShowScreen(SCREEN_DEBUG_OVERLAY);
    gDebugCommands = 0;
    gGameKind = 0;
    gNetGameActive = 0;
    gEditorMode = 0;
  }
  void TearDown() override {
    gDebugCommands = 0;
    gEditorMode = 0;
    gGameKind = 0;
    ClearTutorial();
    UiTest::TearDown();
  }
  // Presses the key: the row of screen 5 that answers it runs. The value of
  // the row, 0 when no row answers.
  static int32_t Press(int32_t key) {
    const ListHit hit = ListWidgetKey(FindScreen(SCREEN_DEBUG_OVERLAY), key);
    if (hit.value == 0 || hit.widget == nullptr) return 0;
    hit.widget->rows[hit.row].onClick(hit.value);
    return hit.value;
  }
};

TEST_F(KeyCommandsTest, EveryCommandHasARowForItsKey) {
  struct Row {
    int32_t key;
    int32_t value;
  };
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
  const Case cases[] = {{0, 0, 0, false}, {1, 0, 0, true}, {1, 1, 0, false}, {1, 2, 0, false}, {1, 0, 1, false}};
  for (const Case& c : cases) {
    gDebugCommands = c.console;
    gGameKind = c.kind;
    gNetGameActive = c.network;
    gEditorMode = 0;
    gPrefs.words[14] = 0;
    Press(Ctrl('E'));
    Press(Ctrl('A'));
    EXPECT_EQ(gEditorMode != 0, c.works) << int(c.console) << int(c.kind) << c.network;
    EXPECT_EQ(gPrefs.words[14] != 0, c.works);
    EXPECT_EQ(gGameHooks.EditModeActive(), c.works);
    const uint32_t before = gConsoleCount;
    Press('b');  // the console line: nothing asked or counted when refused
    if (!c.works) {
      EXPECT_EQ(gConsoleCount, before);
    }
  }
  gNetGameActive = 0;
  gPrefs.words[14] = 0;
}

TEST_F(KeyCommandsTest, ParkingAndResumingTheTurn) {
  gPhase = PHASE_MOVEMENT;
  gPhaseRequest = 0;
  Press(Ctrl('P'));
  EXPECT_EQ(gPhaseRequest, 1u);
  // The phase machine parks the turn.
  gParkedPhase = PHASE_MOVEMENT;
  gPhase = PHASE_PARKED;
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
  gAreaCount = 5;
  gUnitCount = 10;
  gSelection.heldArea = 2;
  const uint32_t units = gUnitCount;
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
  };
  for (const char16_t* line : refused) {
    const uint32_t before = gConsoleCount;
    EXPECT_FALSE(RunConsoleCommand(line)) << std::string(line, line + std::char_traits<char16_t>::length(line));
    EXPECT_EQ(gConsoleCount, before + 1);  // every opening counts
  }
  EXPECT_EQ(gUnitCount, units);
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
  EXPECT_NE(text.str().find("Context(7,\"Say \\\"yes\\\"\")\r\n"), std::string::npos) << text.str();
  EXPECT_EQ(text.str().rfind("// context file\r\n\r\n", 0), 0u);
}

TEST_F(KeyCommandsTest, TheLoadSwitchReachesTheSaver) {
  EXPECT_FALSE(gSaveHooks.AllHumanSwitch());
  EXPECT_TRUE(RunConsoleCommand(u"91 1"));
  EXPECT_TRUE(gSaveHooks.AllHumanSwitch());
  EXPECT_TRUE(RunConsoleCommand(u"91 0"));
  EXPECT_FALSE(gSaveHooks.AllHumanSwitch());
}

}  // namespace
