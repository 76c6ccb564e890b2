// The replay screen through the real window on a small 1939 game: a log of
// Germany's turn (a move, a battle, a message, London taken) and then the
// Western Allies' turn (a battle). The game bar opens it rewound; the map
// then takes the replay's owners; the player buttons, the rewind to the
// last combat, the slider and the combat-only switch.

#include "ui/replay/replay_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/list_widget.h"
#include "engine/screens.h"
#include "game/records/unit_slots.h"
#include "game/save/battle_state.h"
#include "game/startup/art_file.h"
#include "tests/ui/screens/economy_screen_fixture.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/screen_parts.h"
#include "ui/map/game_bar.h"
#include "ui/map/map_paint.h"
#include "ui/replay/replay_log.h"

namespace {

// Drives the replay screen with injected clicks over a short recorded log. SetUp records two turn
// sections, Germany's and then the Western Allies', sets the frame to -1 and shows the map with
// the game bar. Each test calls Open, which clicks the bar's replay button, and then reads the
// result from the shared log head, the play mode, the fill colours or the screen's rows. The log,
// the live areas and the preferences are globals, so SetUp sets the values the tests rely on.
class ReplayScreenTest : public EconomyScreenTest {
 protected:
  void SetUp() override {
    EconomyScreenTest::SetUp();
    gPrefs.words[PREF_COMBAT_REPORT_DELAY] = 0;
    // The switch test clicks once and expects 1, so the preference has to start at 0.
    gPrefs.words[PREF_REPLAY_COMBAT_ONLY] = 0;
    gPhase = 2;
    // The start-up data's turn order and the art file's player colours.
    for (uint32_t i = 0; i < 5; ++i) gPlayerOrder[i] = i + 1;
    // Gives each entry its own green value, from 0xFF001000 for entry 0 to 0xFF00E000 for entry
    // 13. The map test tells owners apart by fill colour alone, so two equal colours would leave
    // it nothing to compare.
    for (uint32_t e = 0; e < 14; ++e) gPlayerColours[e].colours[0] = 0xFF000000u | (0x10 * (e + 1)) << 8;
    ClearReplayLog();
    // Germany: snapshot, a move from Berlin to the Ruhr, a battle for
    // London, a message, London taken.
    gCurrentPlayer = PLAYER_GER;
    DropReplayLogEventsOfPlayer(PLAYER_GER);
    TakeReplayLogSnapshot(PLAYER_GER);
    const uint32_t unit = FirstUnitIn(1);
    ASSERT_NE(unit, 0u);
    // The unit really ends up in area 2, and the first test later finds it there with
    // FirstUnitIn(2) to learn its type.
    PlaceUnit(unit, 2, true, false);
    // A battle is two events: one with the area number when it starts, then one with area 0 for
    // its result. The rewind test looks for exactly this pair.
    RecordReplayLogBattle(4);
    gBattle.area = 4;
    RecordReplayLogBattle(0);
    AddReplayLogText(u"London falls");
    // The returned event number is kept so that a test can jump straight to the capture.
    londonTaken_ = RecordReplayLogEvent8(4, PLAYER_GER, PLAYER_UN);
    StopReplayLogRecording();
    // The Western Allies: a battle for the Ruhr.
    gCurrentPlayer = PLAYER_UN;
    TakeReplayLogSnapshot(PLAYER_UN);
    RecordReplayLogBattle(2);
    RecordReplayLogBattle(0);
    StopReplayLogRecording();
    gCurrentPlayer = PLAYER_GER;
    gReplayLog.head.frame = -1;
    // The slider test expects this text to be still empty after its drag, so it must be empty
    // beforehand.
    gPopupText[0] = 0;
    ShowScreen(SCREEN_MAP);
    ShowScreen(SCREEN_GAME_BAR);
    RefreshScreen(SCREEN_GAME_BAR, false);
    RedrawScreens(0, 1);
  }
  void TearDown() override {
    // Only the first test closes the screen itself; after the others it is still up and is taken
    // down before its state and the log are cleared.
    if (IsScreenShown(SCREEN_REPLAY)) SetScreenLayerById(SCREEN_REPLAY, 0);
    ResetReplayScreen();
    ClearReplayLog();
    DestroyListWidget(&gGameBarList);
    gReplayScreenOpen = 0;
    gReplayPlayMode = REPLAY_STOPPED;
    EconomyScreenTest::TearDown();
  }
  // Returns the lowest slot of a German unit in the area. Slots start at 1, which leaves 0 free to
  // mean that there is none.
  static uint32_t FirstUnitIn(uint32_t area) {
    for (uint32_t u = 1; u < UnitLimit(); ++u) {
      if (gUnits[u].area == area && gUnits[u].owner == PLAYER_GER) return u;
    }
    return 0;
  }
  void Open() {
    ClickOn(SCREEN_GAME_BAR, BAR_REPLAY);
    ASSERT_TRUE(IsScreenShown(SCREEN_REPLAY));
  }
  static int32_t Frame() { return gReplayLog.head.frame; }
  int32_t londonTaken_ = -1;
};

TEST_F(ReplayScreenTest, TheGameBarOpensItRewoundAndTheMapShowsTheReplaysOwnersUntilItCloses) {
  const uint32_t wa = GetAreaFillColor(4, false);
  // Only the live area changes, not the log. A map that read the live owner during the replay
  // would show the German colour at frame 0.
  gAreas[4].owner = PLAYER_GER;  // the live game: London is German now
  const uint32_t german = GetAreaFillColor(4, false);
  ASSERT_NE(wa, german);
  Open();
  EXPECT_EQ(Frame(), 0) << "opening at frame -1 rewinds to the first section start";
  EXPECT_EQ(gReplayScreenOpen, 1);
  EXPECT_EQ(GetAreaFillColor(4, false), wa) << "the replay's London before the capture";
  ClickOn(SCREEN_REPLAY, REPLAY_STEP_FORWARD);
  EXPECT_EQ(Frame(), 1);
  // The type comes from the live unit, the count from the replay's own state after its first
  // event, the move.
  EXPECT_EQ(GetReplayLogUnitCount(2, PLAYER_GER, gUnits[FirstUnitIn(2)].type), 1u);
  GoToReplayLogFrame(londonTaken_);
  EXPECT_EQ(GetAreaFillColor(4, false), german);
  RedrawScreens(0, 1);
  SaveScreenshot("replay_screen_open");
  ClickOn(SCREEN_REPLAY, EXIT_BUTTON_VALUE);
  EXPECT_FALSE(IsScreenShown(SCREEN_REPLAY));
  EXPECT_EQ(gReplayScreenOpen, 0);
  EXPECT_EQ(GetAreaFillColor(4, false), german) << "the live owner again";
}

TEST_F(ReplayScreenTest, PlayerButtonsAndTheRewindToTheLastCombatLandWhereTheyShould) {
  Open();
  // Frame 0 belongs to Germany's section, so the Allies' start must lie above it.
  const int32_t alliedStart = FindReplayLogEvent(PLAYER_UN, 0, 1, REPLAY_TURN_START);
  ASSERT_GT(alliedStart, 0);
  ClickOn(SCREEN_REPLAY, REPLAY_PLAYER_ROW_BASE + static_cast<int32_t>(PLAYER_UN));
  EXPECT_EQ(Frame(), alliedStart);
  ClickOn(SCREEN_REPLAY, REPLAY_PLAYER_ROW_BASE + static_cast<int32_t>(PLAYER_CHI));
  EXPECT_EQ(Frame(), 0) << "a player without a section leaves the replay at its start";
  // Germany's section is the first in the log, so its start is frame 0 too.
  ClickOn(SCREEN_REPLAY, REPLAY_PLAYER_ROW_BASE + static_cast<int32_t>(PLAYER_GER));
  EXPECT_EQ(Frame(), 0);

  // With the Allies' battle result current, the rewind goes to Germany's
  // battle and steps to its result.
  GoToReplayLogFrame(gReplayLog.head.count - 1);
  ASSERT_EQ(ReplayLogEventAt(Frame())->kind, REPLAY_BATTLE);
  // ClickOn runs three frames of its own after the click, too few to reach the 10 asked for below.
  const int32_t pumpsBefore = gPumpCalls;
  ClickOn(SCREEN_REPLAY, REPLAY_LAST_COMBAT);
  // The pause on the battle's start (half a second) lets frames through.
  EXPECT_GE(gPumpCalls - pumpsBefore, 10);
  const ReplayLogEvent* e = ReplayLogEventAt(Frame());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->kind, REPLAY_BATTLE);
  EXPECT_EQ(e->area, 0) << "stands on the result";
  // The Allies' own battle started in area 2, so a 4 here shows that the rewind went past the
  // battle whose result was current.
  EXPECT_EQ(ReplayLogEventAt(Frame() - 1)->area, 4) << "of the battle for London";
  RedrawScreens(0, 1);
  SaveScreenshot("replay_screen_last_combat");
}

TEST_F(ReplayScreenTest, TheSliderStopsPlaybackAndMovesWithoutShowingTexts) {
  Open();
  ClickOn(SCREEN_REPLAY, REPLAY_BUTTON_PLAY);
  EXPECT_EQ(gReplayPlayMode, REPLAY_PLAY);
  gReplayPlayMode = REPLAY_PLAY;
  Rect knob{};
  ListWidget* w = &gReplayList;
  const int32_t row = FindRowByValue(w, REPLAY_SLIDER_ROW);
  ASSERT_GE(row, 0);
  ASSERT_TRUE(GetRowRect(w, row, &knob));
  int32_t sx = 0, sy = 0;
  GetScreenGeometry(FindScreen(SCREEN_REPLAY), &sx, &sy, nullptr, nullptr);
  // The row's rectangle is relative to the screen, so the screen's origin is added to its middle:
  // a row from 100 to 140 on a screen at 30 gives 30 + 120 = 150.
  const int32_t x = sx + (knob.left + knob.right) / 2, y = sy + (knob.top + knob.bottom) / 2;
  ASSERT_TRUE(PlatformInjectMouseMove(x, y));
  ASSERT_TRUE(PlatformInjectMouseButton(VK_LBUTTON, true, x, y));
  Frames(2);
  // Twelve steps of 20 with a frame after each, so the screen sees a drag through the positions
  // between and not one jump.
  for (int32_t dx = 20; dx <= 240; dx += 20) {
    ASSERT_TRUE(PlatformInjectMouseMove(x + dx, y));
    Frames(1);
  }
  ASSERT_TRUE(PlatformInjectMouseButton(VK_LBUTTON, false, x + 240, y));
  Frames(2);
  EXPECT_EQ(gReplayPlayMode, REPLAY_STOPPED);
  // The events count up as turn start 0, move 1, battle 2 and 3, text 4.
  EXPECT_GT(Frame(), 4) << "past the text event";
  EXPECT_EQ(gPopupText[0], 0) << "a drag shows no text";
  EXPECT_EQ(GetListRow(w, 3)->state, 2) << "the pause button pressed";
}

TEST_F(ReplayScreenTest, TheCombatOnlySwitchRebuildsTheScreenAndStopsPlayback) {
  Open();
  ClickOn(SCREEN_REPLAY, REPLAY_BUTTON_PLAY);
  const ListRow* before = RowOf(&gReplayList, REPLAY_COMBAT_SWITCH);
  ASSERT_NE(before, nullptr);
  // Copied out because the click rebuilds the rows; the row is looked up again afterwards.
  const int32_t picture = before->cells[0].picture;
  std::u16string help(FORMAT_BUFFER_SIZE, u'\0'), second(FORMAT_BUFFER_SIZE, u'\0');
  const char16_t* found = FindHelpText(FindScreen(SCREEN_REPLAY), REPLAY_COMBAT_SWITCH, help.data(), second.data());
  ASSERT_NE(found, nullptr);
  // A copy, since the result may point into the buffers that the second call fills again.
  const std::u16string helpBefore = found;
  ClickOn(SCREEN_REPLAY, REPLAY_COMBAT_SWITCH);
  EXPECT_EQ(PreferenceWord(PREF_REPLAY_COMBAT_ONLY), 1);
  EXPECT_EQ(gReplayPlayMode, REPLAY_STOPPED);
  const ListRow* after = RowOf(&gReplayList, REPLAY_COMBAT_SWITCH);
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after->cells[0].picture, picture);
  found = FindHelpText(FindScreen(SCREEN_REPLAY), REPLAY_COMBAT_SWITCH, help.data(), second.data());
  ASSERT_NE(found, nullptr);
  EXPECT_NE(std::u16string(found), helpBefore);
  RedrawScreens(0, 1);
  SaveScreenshot("replay_screen_combat_only");
}

}  // namespace
