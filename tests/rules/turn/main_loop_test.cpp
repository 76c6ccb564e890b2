/*
 * Drives the frame pump, the wait for animations and the chat handling with a fake clock and
 * recording hooks. Time moves only when the code asks for it: each reading of FakeClock adds
 * gClockStep, so a step of 0 freezes time and a step of 1000 brings a wait to its limit within a
 * few readings. The network tests extend the same fixture with a screen manager and three players,
 * and pass each chat line through PumpFrame.
 */
#include "rules/turn/main_loop.h"
#include "game/startup/map_geometry.h"

#include <gtest/gtest.h>

#include "tests/game/game_fixture.h"
#include "game/state/hooks.h"
#include "game/records/unit_record.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/message_log.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/lobby_settings.h"
#include "rules/turn/startup.h"
#include "engine/entry_dialog.h"
#include "engine/screens.h"
#include "engine/wide.h"
#include "game/records/records.h"

namespace {

uint32_t gFakeNow = 0;
// A test that waits for a time limit must set this above 0, or the clock would never get there.
uint32_t gClockStep = 0;
uint32_t FakeClock() {
  // The reading is taken before the step, so the first call returns exactly the time a test has
  // set.
  const uint32_t now = gFakeNow;
  gFakeNow += gClockStep;
  return now;
}

class MainLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearGameTables();
    ResetGameHooks();
    ResetInterfaceHooks();
    ResetFrameTimers();
    ClearMessages();
    // Has to follow ResetGameHooks, which would otherwise take the fake clock out again.
    gGameHooks.Milliseconds = FakeClock;
    gFakeNow = 0;
    gClockStep = 0;
    gAnimationCount = 0;
    gMapDirty = 0;
  }
  void TearDown() override {
    ResetGameHooks();
    ResetInterfaceHooks();
    ClearMessages();
    gAnimationCount = 0;
    gMapWidth = 5595;
  }
};

// A time counts as reached when now is less than half the 32-bit range past it. So 5 is 21 ms
// after 0xFFFFFFF0 and reached, while 0xFFFFFFF0 is 21 ms before 5 and not. A plain comparison
// would get both wrong.
TEST(TimeReached, SurvivesTheClockWrap) {
  struct Case {
    uint32_t now;
    uint32_t t;
    bool reached;
  };
  const Case cases[] = {{100, 100, true},       {99, 100, false},        {0xFFFFFFF0u, 5, false},
                        {5, 0xFFFFFFF0u, true}, {0x7FFFFFFFu, 0, true}, {0, 0x7FFFFFFFu, false}};
  for (const Case& c : cases) EXPECT_EQ(TimeReached(c.now, c.t), c.reached) << c.now << " vs " << c.t;
}

TEST_F(MainLoopTest, APumpWithinTenMillisecondsOnlySleeps) {
  gFakeNow = 0xFFFFFFF8u;  // the next frame is due after the wrap
  // 12 ms ahead of the clock across the wrap.
  gNextFrameTime = 4;
  gMapDirty = 1;
  PumpFrame(7);
  // The caller is noted even when the frame isn't due and no step runs.
  EXPECT_EQ(gPumpCaller, 7);
  EXPECT_EQ(gNextFrameTime, 4u);
  EXPECT_EQ(gMapDirty, 1);

  gFakeNow = 4;  // due: the step runs and sets the next frame 10 ms on
  PumpFrame(0);
  EXPECT_EQ(gNextFrameTime, 14u);
}

// A message holds the wait only while the event pop-up shows it or will:
// with nobody to read it (no pop-up drawn, or a message delay of 0) the wait
// ends at once; one the pop-up shows holds it to its limit. Nothing is
// cleared either way.
TEST_F(MainLoopTest, OnlyMessagesSomeoneWillSeeHoldTheWait) {
  struct Case {
    const char* name;
    bool popupDrawn;
    uint32_t delay;
    bool waitsToTheLimit;
  };
  const Case cases[] = {
      {"no event pop-up is drawn", false, 2000, false},
      {"the message delay is 0", true, 0, false},
      {"the pop-up shows it", true, 2000, true},
  };
  // The fixture doesn't restore preferences, so the test keeps the old delay and puts it back at
  // the end.
  const uint32_t keptDelay = gPrefs.words[PREF_MESSAGE_DELAY];
  for (const Case& c : cases) {
    ASSERT_TRUE(CreateScreenManager(SCREEN_CAPACITY, &gScreenManagerObject));
    // Set before the screens are registered, and cleared after each row so that the next one
    // starts without a drawn pop-up.
    if (c.popupDrawn) gScreenCallbacks[27].OnDraw = [](int32_t, int32_t) {};
    RegisterGameScreens();
    gPrefs.words[PREF_MESSAGE_DELAY] = c.delay;
    gScreenTimers.eventPopupCloseTime = 100000;  // beyond the wait's limit
    AddMessage(u"still there");
    gFakeNow = 0;
    // Each clock reading costs a second, so a wait that runs to its 3000 ms limit leaves the clock
    // at 3000 or more, and one that ends at once leaves it below.
    gClockStep = 1000;
    WaitForAnimations(3000);
    EXPECT_EQ(gMessageList.count, 1) << c.name;
    EXPECT_EQ(gFakeNow >= 3000u, c.waitsToTheLimit) << c.name << ": " << gFakeNow;
    ClearMessages();
    gScreenCallbacks[27] = ScreenCallbackSet{};
    DestroyScreenManager();
  }
  gPrefs.words[PREF_MESSAGE_DELAY] = keptDelay;
  gScreenTimers.eventPopupCloseTime = 0;
}

TEST_F(MainLoopTest, AnimationsStillRunningAtTheLimitAreStopped) {
  int cleared = 0;
  // The hook can't capture the local count, so it reaches it through a static pointer, set anew on
  // each run.
  static int* counter = nullptr;
  counter = &cleared;
  gInterfaceHooks.ClearMoveAnimations = [] { ++*counter; };
  // Unit 2 must lie within the unit count for its animation end to be cleared along with the rest.
  gUnitCount = 3;
  gUnits[2].animationEnd = 1234;
  gAnimationCount = 4;
  gClockStep = 1000;
  WaitForAnimations(2000);
  EXPECT_EQ(gAnimationCount, 0);
  EXPECT_EQ(gUnits[2].animationEnd, 0u);
  EXPECT_EQ(cleared, 1);
}

TEST_F(MainLoopTest, AnimationSlots) {
  // The next slot is the number running, but never slot 0: with none running it is 1. From 512 on
  // there is no room and the result is 0.
  const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {1, 1}, {511, 511}, {512, 0}, {600, 0}};
  for (const auto& [running, slot] : cases) {
    gAnimationCount = running;
    EXPECT_EQ(NextAnimationSlot(), slot) << running;
  }
}

// On a map 5595 wide the shorter way round is at most 2797. A distance of 2798 becomes 2798 - 5595
// = -2797, and -2798 becomes 2797.
TEST_F(MainLoopTest, DeltasWrapAroundTheMap) {
  gMapWidth = 5595;
  gMapViews[0].x = 0;
  gMapViews[1].x = 100;
  const std::pair<int32_t, int32_t> cases[] = {{2797, 2797}, {2798, -2797}, {-2797, -2797}, {-2798, 2797}, {0, 0}};
  for (const auto& [x, d] : cases) EXPECT_EQ(WrapDeltaX(0, x), d) << x;
  // Measured from the second view at 100: 2898 - 100 = 2798, which wraps to -2797.
  EXPECT_EQ(WrapDeltaX(1, 2898), -2797);
  gMapViews[1].x = 0;
}

TEST_F(MainLoopTest, EveryAreaIsMarkedForRedraw) {
  // Static so that the hook can reach it without a capture, and cleared because it would keep its
  // contents if the test were repeated.
  static std::vector<uint32_t> marked;
  marked.clear();
  gGameHooks.MarkAreaForRedraw = [](uint32_t area) { marked.push_back(area); };
  gAreaCount = 4;
  MarkAllAreasDirty();
  EXPECT_EQ(marked, (std::vector<uint32_t>{0, 1, 2, 3}));
  EXPECT_EQ(gMapDirty, 1);
}

}  // namespace

namespace {

struct ChatLog {
  std::vector<std::pair<int64_t, std::u16string>> sent;  // player id (-1 all), text
  std::vector<std::u16string> shown;
};
ChatLog gChat;

// Sets up a network game of three players in which id 1 is this machine, 5 is on its side and 7 is
// an opponent. Outgoing chat and shown lines go into gChat.
class NetworkPumpTest : public MainLoopTest {
 protected:
  void SetUp() override {
    MainLoopTest::SetUp();
    ResetNetHooks();
    gChat = ChatLog{};
    ASSERT_TRUE(CreateScreenManager(SCREEN_CAPACITY, &gScreenManagerObject));
    RegisterGameScreens();
    ShowScreen(44);
    gNetGameActive = 1;
    gNetGameState = NetGameState{};
    // Sides 1 (this machine) and 2 are the Axis; side 4 is played by peer 7.
    for (uint32_t p = 0; p < 7; ++p) gAllyList[p] = p <= 2 ? 1 : 2;
    // The entries are positions in playerId: side 2 has 1, which leads to id 5. The value 100 is
    // beyond the three players, so sides not set below belong to nobody.
    for (uint32_t& code : gNetGameState.moveController) code = 100;
    gNetGameState.playerId[0] = 1;
    gNetGameState.playerId[1] = 5;
    gNetGameState.playerId[2] = 7;
    gNetGameState.moveController[1] = 0;
    gNetGameState.moveController[2] = 1;
    gNetGameState.moveController[4] = 2;
    gNetHooks.IsLocallyControlled = [](uint32_t side, int32_t) { return side == 1 ? 1 : 0; };
    gNetHooks.GetNetPlayerCount = [] { return 3; };
    gNetHooks.GetNetPlayer = [](int32_t i, NetPlayerInfo* out) {
      const uint32_t ids[] = {1, 5, 7};
      *out = NetPlayerInfo{};
      out->id = ids[i];
      out->connected = 1;
      out->isLocal = i == 0;
      // Heard from just now, so no peer looks silent to the pump.
      out->lastHeard = gFakeNow;
      return true;
    };
    gNetHooks.SendToAll = [](uint32_t type, uint32_t, const void* data, uint32_t) {
      // Only chat is recorded, so other traffic from the pump can't upset the expected lists.
      if (type == NET_MSG_CHAT) gChat.sent.emplace_back(-1, static_cast<const char16_t*>(data));
      return true;
    };
    gNetHooks.SendToPlayerId = [](uint32_t id, uint32_t type, uint32_t, const void* data, uint32_t) {
      if (type == NET_MSG_CHAT) gChat.sent.emplace_back(id, static_cast<const char16_t*>(data));
      return true;
    };
    gInterfaceHooks.AddChatLine = [](const char16_t*, const char16_t* text) { gChat.shown.emplace_back(text); };
  }
  void TearDown() override {
    DestroyScreenManager();
    gNetGameActive = 0;
    ResetNetHooks();
    MainLoopTest::TearDown();
  }
  // Acts as a player entering a line. The next frame time is set to 0 because the fake clock
  // stands at 0; otherwise the frame would not be due and the line would not be handled.
  void Type(const char16_t* text) {
    WideCopyN(gNetGameState.chatInput, 256, text);
    gNetGameState.chatEntered = 1;
    gNextFrameTime = 0;
    PumpFrame(0);
  }
};

// The prefix is cut off and replaced by the [Team] mark, and the mode lasts: the second line has
// no prefix but still goes only to peer 5. With /all, the line goes to everyone in one send. Each
// line is also shown on this machine.
TEST_F(NetworkPumpTest, TeamPrefixSendsToTheSameSideUntilAllEndsIt) {
  Type(u"/teamhold the line");
  Type(u"still team");
  Type(u"/allhello everyone");
  using Sent = std::pair<int64_t, std::u16string>;
  EXPECT_EQ(gChat.sent, (std::vector<Sent>{{5, u"[Team]hold the line"}, {5, u"[Team]still team"},
                                           {-1, u"hello everyone"}}));
  EXPECT_EQ(gChat.shown, (std::vector<std::u16string>{u"[Team]hold the line", u"[Team]still team",
                                                      u"hello everyone"}));
  EXPECT_EQ(gNetGameState.chatInput[0], 0);
}

TEST_F(NetworkPumpTest, ABareCommandOnlySwitchesTheModeAndTheDialogsEnterSendsOnce) {
  static std::vector<std::u16string> senders;
  senders.clear();
  // Replaces the fixture's hook to record the sender's name as well.
  gInterfaceHooks.AddChatLine = [](const char16_t* sender, const char16_t* text) {
    senders.emplace_back(sender);
    gChat.shown.emplace_back(text);
  };
  SetLobbyText(gNetPlayerName, u"Erika");
  Type(u"/team");
  EXPECT_TRUE(gChat.sent.empty());
  EXPECT_TRUE(gChat.shown.empty());
  EXPECT_EQ(std::u16string(gNetGameState.chatInput), u"/team");  // the input stays
  EXPECT_EQ(gNetGameState.chatTeamMode, 1);
  EXPECT_EQ(gNetGameState.chatEntered, 0);
  // A command in the middle of a line is text; Enter in the chat's entry
  // dialog sends the line on the next pass, once.
  WideCopyN(gNetGameState.chatInput, 256, u"ask /all of them");
  // Stands for Enter in the dialog; chatEntered is left alone here.
  gChatEntryDialog.confirmed = 1;
  gNextFrameTime = 0;
  PumpFrame(0);
  // The first pass moved the next frame 10 ms on while the clock stood still, so it must be made
  // due again. This second pass shows that the line isn't sent twice.
  gNextFrameTime = 0;
  PumpFrame(0);
  using Sent = std::pair<int64_t, std::u16string>;
  EXPECT_EQ(gChat.sent, (std::vector<Sent>{{5, u"[Team]ask /all of them"}}));
  EXPECT_EQ(senders, (std::vector<std::u16string>{u"Erika"}));
  EXPECT_EQ(gChatEntryDialog.confirmed, 0);
  SetLobbyText(gNetPlayerName, u"");
}

}  // namespace
