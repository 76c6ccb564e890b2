/*
 * Runs the frame pump, the wait for animations and the map-wrap arithmetic against a scripted
 * clock, so no test depends on real time. Each test sets where the clock starts and how far every
 * reading moves it; a wait ends because the waiting code itself reads the time. Hooks, timers,
 * messages and counters are program globals shared by the tests, so the fixture resets them before
 * each test and puts most back afterwards.
 */
#include "rules/main_loop.h"

#include <gtest/gtest.h>

#include "../game/game_fixture.h"
#include "game/hooks.h"
#include "game/unit_record.h"
#include "rules/interface_hooks.h"
#include "rules/message_log.h"

namespace {

uint32_t gFakeNow = 0;
uint32_t gClockStep = 0;
// Returns the time before advancing it: with a step of 1000 the readings are 0, 1000, 2000. With a
// step of 0 time stands still and a timed wait would not reach its limit.
uint32_t FakeClock() {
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

TEST(TimeReached, SurvivesTheClockWrap) {
  struct Case {
    uint32_t now;
    uint32_t t;
    bool reached;
  };
  // The answers are those of a signed 32-bit difference: 5 - 0xFFFFFFF0 is 21, so reached, while
  // 0xFFFFFFF0 - 5 is negative.
  const Case cases[] = {{100, 100, true},       {99, 100, false},        {0xFFFFFFF0u, 5, false},
                        {5, 0xFFFFFFF0u, true}, {0x7FFFFFFFu, 0, true}, {0, 0x7FFFFFFFu, false}};
  for (const Case& c : cases) EXPECT_EQ(TimeReached(c.now, c.t), c.reached) << c.now << " vs " << c.t;
}

TEST_F(MainLoopTest, APumpWithinTenMillisecondsOnlySleeps) {
  // The clock stands 8 ms before the wrap and the frame is due 12 ms later; a plain unsigned
  // comparison would call it overdue.
  gFakeNow = 0xFFFFFFF8u;  // the next frame is due after the wrap
  gNextFrameTime = 4;
  gMapDirty = 1;
  PumpFrame(7);
  EXPECT_EQ(gPumpCaller, 7);
  EXPECT_EQ(gNextFrameTime, 4u);
  EXPECT_EQ(gMapDirty, 1);

  gFakeNow = 4;  // due: the step runs and sets the next frame 10 ms on
  PumpFrame(0);
  EXPECT_EQ(gNextFrameTime, 14u);
}

TEST_F(MainLoopTest, WaitingForAMessageEndsAtItsLimit) {
  AddMessage(u"still there");
  gClockStep = 1000;
  WaitForAnimations(3000);
  EXPECT_EQ(gMessageList.count, 1);  // nothing cleared
  EXPECT_GE(gFakeNow, 3000u);
}

TEST_F(MainLoopTest, AnimationsStillRunningAtTheLimitAreStopped) {
  int cleared = 0;
  // The hook's lambda captures nothing, so it reaches the local count through a static pointer.
  static int* counter = nullptr;
  counter = &cleared;
  gInterfaceHooks.ClearMoveAnimations = [] { ++*counter; };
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
  const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {1, 1}, {511, 511}, {512, 0}, {600, 0}};
  for (const auto& [running, slot] : cases) {
    gAnimationCount = running;
    EXPECT_EQ(NextAnimationSlot(), slot) << running;
  }
}

TEST_F(MainLoopTest, DeltasWrapAroundTheMap) {
  gMapWidth = 5595;
  gInterfaceHooks.MapViewOriginX = [](int32_t view) { return view == 1 ? 100 : 0; };
  // Half of 5595 rounds down to 2797, the largest delta either way: 2798 - 5595 gives -2797.
  const std::pair<int32_t, int32_t> cases[] = {{2797, 2797}, {2798, -2797}, {-2797, -2797}, {-2798, 2797}, {0, 0}};
  for (const auto& [x, d] : cases) EXPECT_EQ(WrapDeltaX(0, x), d) << x;
  EXPECT_EQ(WrapDeltaX(1, 2898), -2797);
}

TEST_F(MainLoopTest, EveryAreaIsMarkedForRedraw) {
  static std::vector<uint32_t> marked;
  marked.clear();
  gGameHooks.MarkAreaForRedraw = [](uint32_t area) { marked.push_back(area); };
  gAreaCount = 4;
  MarkAllAreasDirty();
  EXPECT_EQ(marked, (std::vector<uint32_t>{0, 1, 2, 3}));
  EXPECT_EQ(gMapDirty, 1);
}

}  // namespace
