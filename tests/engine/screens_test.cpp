#include "engine/screens.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/primitives.h"
#include "platform/input_inject.h"
#include "platform/render_internal.h"
#include "platform/window_messages.h"
#include "tests/engine/gfx_fixture.h"

namespace {

// What the callbacks saw, in order: "draw 3/1" = OnDraw of index 3 at level 1.
std::vector<std::string> gLog;

void Log(const char* what, int32_t index, int32_t value) {
  gLog.push_back(std::string(what) + " " + std::to_string(index) + "/" + std::to_string(value));
}

void DrawLogged(int32_t index, int32_t level) { Log("draw", index, level); }
void EventLogged(int32_t index, int32_t code, int32_t value) {
  Log(code == SCREEN_EVENT_SHOWN ? "shown" : "hidden", index, value);
}
void OpenLogged(int32_t index) { Log("open", index, 0); }
void CloseLogged(int32_t index) { Log("close", index, 0); }

// Fills the screen's rectangle with a colour picked by its id.
uint32_t ColourOfId(int32_t id) { return id == 1 ? kRed : id == 2 ? kGreen : kBlue; }
void DrawFilled(int32_t index, int32_t level) {
  Log("draw", index, level);
  Rect r;
  ASSERT_TRUE(GetScreenRect(index, &r));
  FillRectangle(&r, ColourOfId(ScreenAt(index)->id), nullptr);
}

// A manager of its own for every test.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gLog.clear();
    ASSERT_TRUE(CreateScreenManager(SCREEN_CAPACITY, &manager_));
  }
  void TearDown() override {
    DestroyScreenManager();
    gScreensLive = 0;
    gWindowResized = 0;
    gLayoutHook = nullptr;
  }

  // Registers a shown-able screen with a rectangle.
  int32_t Add(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, int32_t layer = 1) {
    int32_t index = RegisterScreen(id, DrawLogged, nullptr, nullptr, EventLogged, layer);
    EXPECT_GT(index, 0);
    SetScreenPosition(id, x, y);
    SetScreenSize(id, w, h);
    return index;
  }

  ScreenManager manager_;
};

TEST(ScreenManagerCreation, OneManagerAndRegistrationNeedsRoom) {
  EXPECT_EQ(FindScreen(1), -1);
  EXPECT_EQ(RegisterScreenSlot(1, nullptr, nullptr, nullptr, nullptr), -1);  // no manager
  EXPECT_EQ(FindScreenAtPoint(0, 0, 3, 0), 0);
  EXPECT_EQ(GetScreenLayer(1), -1);
  EXPECT_FALSE(CreateScreenManager(4, nullptr));

  ScreenManager tiny;
  ASSERT_TRUE(CreateScreenManager(1, &tiny));  // slot 0 only: nothing fits
  ScreenManager other;
  EXPECT_FALSE(CreateScreenManager(10, &other));  // one manager at a time
  EXPECT_EQ(RegisterScreenSlot(1, nullptr, nullptr, nullptr, nullptr), -1);
  DestroyScreenManager();

  ScreenManager three;
  ASSERT_TRUE(CreateScreenManager(3, &three));
  EXPECT_EQ(RegisterScreenSlot(7, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(RegisterScreenSlot(8, nullptr, nullptr, nullptr, nullptr), 2);
  EXPECT_EQ(RegisterScreenSlot(9, nullptr, nullptr, nullptr, nullptr), -1);  // full
  EXPECT_EQ(three.used, 3);
  EXPECT_EQ(three.records[1].pendingLevel, -1);
  EXPECT_EQ(three.records[1].layer, 0);
  DestroyScreenManager();
}

TEST_F(ScreenTest, IndicesFollowRegistrationOrder) {
  for (int32_t id = 1; id <= 11; ++id) EXPECT_EQ(RegisterScreen(id, nullptr, nullptr, nullptr, nullptr, 1), id);
  EXPECT_EQ(RegisterScreen(25, nullptr, nullptr, nullptr, nullptr, 1), 12);
  EXPECT_EQ(RegisterScreenLite(12, nullptr, nullptr, nullptr, 3), 13);
  EXPECT_EQ(FindScreen(25), 12);
  EXPECT_EQ(FindScreen(12), 13);
  EXPECT_EQ(FindScreen(13), -1);
  EXPECT_EQ(manager_.used, 14);
  // An id registers once.
  EXPECT_EQ(RegisterScreen(25, nullptr, nullptr, nullptr, nullptr, 1), -1);
  EXPECT_EQ(FindScreen(25), 12);
  EXPECT_EQ(ShowScreen(12), 13);
  EXPECT_EQ(GetScreenLayerById(12), 3);
}

TEST_F(ScreenTest, OperationsOnUnknownIdsAndIndicesTouchNothing) {
  int32_t a = Add(1, 0, 0, 10, 10);
  EXPECT_EQ(SetScreenFlags(99, 1), -1);
  EXPECT_FALSE(SetScreenPosition(99, 1, 1));
  EXPECT_FALSE(SetScreenSize(99, 1, 1));
  EXPECT_EQ(GetScreenLayerById(99), -1);
  EXPECT_EQ(ShowScreen(99), -1);
  EXPECT_EQ(ShowScreenAndRedraw(99), -1);
  SetScreenCallbacks(99, OpenLogged, CloseLogged, nullptr, nullptr, nullptr);
  RefreshScreen(99, true);
  EXPECT_TRUE(gLog.empty());
  // Indices out of range, far past the table or negative, read and write
  // nothing.
  for (int32_t index : {-5, -1, 0, 2, 48, 49, 1000, 1 << 30}) {
    EXPECT_EQ(ScreenHasFlag(index, ~0u), 0u) << index;
    EXPECT_EQ(ScreenBorderHit(index, 0, 0), 0) << index;
    EXPECT_EQ(SetScreenLayer(index, 1, true, false), -1) << index;
    SetScreenLayerAndRedraw(index, 1, false);
    EXPECT_EQ(manager_.zCount, 0) << index;
    EXPECT_EQ(GetScreenLayer(a), 0) << index;
    int32_t x = 77;
    GetScreenGeometry(index, &x, nullptr, nullptr, nullptr);
    EXPECT_EQ(x, 77) << index;
    Rect r{1, 2, 3, 4};
    EXPECT_FALSE(GetScreenRect(index, &r));
    EXPECT_EQ(r.left, 1);
  }
  EXPECT_EQ(GetScreenLayer(-1), -1);
  EXPECT_EQ(GetScreenLayer(1000), -1);
  EXPECT_EQ(GetScreenLayer(a), 0);
  EXPECT_EQ(manager_.zCount, 0);
}

TEST_F(ScreenTest, ZOrderByLayerWithTheLowerIndexOnTopOfEqualLayers) {
  int32_t a = Add(1, 0, 0, 100, 100, 5);
  int32_t b = Add(2, 0, 0, 100, 100, 5);
  int32_t c = Add(3, 0, 0, 100, 100, 2);
  int32_t d = Add(4, 0, 0, 100, 100, 9);
  for (int32_t id = 1; id <= 4; ++id) ShowScreen(id);
  ASSERT_EQ(manager_.zCount, 4);
  EXPECT_EQ(std::vector<int32_t>(manager_.zOrder, manager_.zOrder + 4), (std::vector<int32_t>{c, b, a, d}));
  EXPECT_EQ(FindScreenAtPoint(50, 50, 3, 0), d);
  EXPECT_EQ(FindScreenAtPoint(50, 50, 3, d), a);  // equal layers: the lower index is hit first
  EXPECT_EQ(FindScreenAtPoint(50, 50, 3, a), b);
  EXPECT_EQ(FindScreenAtPoint(50, 50, 3, b), c);
  EXPECT_EQ(FindScreenAtPoint(50, 50, 3, c), 0);
  SetScreenLayerById(4, 0);
  EXPECT_EQ(manager_.zCount, 3);
  EXPECT_EQ(FindScreenAtPoint(50, 50, 3, 0), a);
}

TEST_F(ScreenTest, ShowAndHideNotifyOnceThroughOpenCloseOrEvents) {
  int32_t plain = Add(1, 0, 0, 10, 10, 4);  // events only
  int32_t opened = Add(2, 0, 0, 10, 10, 4);
  SetScreenCallbacks(2, OpenLogged, CloseLogged, nullptr, nullptr, nullptr);
  struct Step {
    int32_t index;
    int32_t layer;
    std::vector<std::string> expected;
  };
  const std::string p = std::to_string(plain);
  const std::string o = std::to_string(opened);
  const Step steps[] = {
      {plain, 4, {}},                      // not yet in the z-order: "shown" does not reach it
      {plain, 6, {"shown " + p + "/6"}},   // a change between shown layers does
      {plain, 0, {"hidden " + p + "/0"}},  // hidden reaches a screen that was shown
      {plain, 0, {}},                      // hiding a hidden screen reaches nothing
      {opened, 3, {"open " + o + "/0"}},
      {opened, 7, {}},  // neither open nor close between positive layers
      {opened, 0, {"close " + o + "/0"}},
      {opened, -2, {}},
  };
  for (const Step& s : steps) {
    gLog.clear();
    EXPECT_EQ(SetScreenLayer(s.index, s.layer, false, false), s.index);
    EXPECT_EQ(gLog, s.expected) << "index " << s.index << " to layer " << s.layer;
    EXPECT_EQ(ScreenAt(s.index)->pendingLevel, 1);
  }
}

TEST_F(ScreenTest, LinkedScreensFollowAndHoveredButtonClearsOnHide) {
  int32_t sideA = Add(2, 0, 0, 10, 10, 3);
  int32_t sideB = Add(3, 0, 0, 10, 10, 8);
  const int32_t linked[] = {2, 3, 77};  // 77 is no screen
  int32_t main = RegisterScreen(1, DrawLogged, nullptr, nullptr, EventLogged, 5, 3, linked);
  ASSERT_GT(main, 0);
  ShowScreen(1);  // no linked screens
  EXPECT_EQ(GetScreenLayer(sideA), 0);
  ScreenAt(main)->hoveredButton = 12;
  gLog.clear();
  ShowScreenAndRedraw(1);  // already shown: a "shown" event to the main screen, per linked screen
  EXPECT_EQ(GetScreenLayer(sideA), 3);
  EXPECT_EQ(GetScreenLayer(sideB), 8);
  const std::string m = std::to_string(main);
  EXPECT_EQ(gLog, (std::vector<std::string>{"shown " + m + "/5", "shown " + m + "/3", "shown " + m + "/8"}));
  EXPECT_EQ(manager_.zCount, 3);
  SetScreenLayer(main, 0, true, false);
  EXPECT_EQ(GetScreenLayer(sideA), 0);
  EXPECT_EQ(GetScreenLayer(sideB), 0);
  EXPECT_EQ(ScreenAt(main)->hoveredButton, 0);
  EXPECT_EQ(manager_.zCount, 0);
}

TEST_F(ScreenTest, RefreshRebuildsAndLeavesAHiddenScreenClosed) {
  int32_t s = Add(1, 0, 0, 10, 10, 2);
  SetScreenCallbacks(1, OpenLogged, CloseLogged, nullptr, nullptr, nullptr);
  const std::string i = std::to_string(s);
  RefreshScreen(1, true);  // hidden
  EXPECT_EQ(gLog, (std::vector<std::string>{"close " + i + "/0", "open " + i + "/0", "close " + i + "/0"}));
  ShowScreen(1);
  gLog.clear();
  RefreshScreen(1, false);
  EXPECT_EQ(gLog, (std::vector<std::string>{"open " + i + "/0"}));
  // Without OnOpen only the asked-for close runs.
  SetScreenCallbacks(1, nullptr, CloseLogged, nullptr, nullptr, nullptr);
  gLog.clear();
  RefreshScreen(1, true);
  EXPECT_EQ(gLog, (std::vector<std::string>{"close " + i + "/0"}));
}

TEST_F(ScreenTest, PointWalksStopUnderModalScreensAndSkipTransparentOnes) {
  int32_t low = Add(1, 0, 0, 200, 200, 1);
  int32_t modal = Add(2, 50, 50, 50, 50, 2);
  int32_t glass = Add(3, 0, 0, 200, 200, 3);
  SetScreenFlags(2, SCREEN_MODAL);
  SetScreenFlags(3, SCREEN_HIT_TRANSPARENT);
  for (int32_t id = 1; id <= 3; ++id) ShowScreen(id);

  EXPECT_EQ(FindScreenAtPoint(60, 60, 3, 0), modal);   // the transparent one is skipped
  EXPECT_EQ(FindScreenAtPoint(60, 60, 3, modal), 0);   // nothing under the modal screen
  EXPECT_EQ(FindScreenAtPoint(60, 60, 1, modal), 0);
  EXPECT_EQ(FindScreenAtPoint(60, 60, 2, modal), low);  // without the modal bit in the mask
  EXPECT_EQ(FindScreenAtPoint(10, 10, 3, 0), low);     // outside the modal screen
  EXPECT_EQ(FindScreenAtPoint(60, 60, 0, 0), glass);   // mask 0: nothing is transparent
  EXPECT_EQ(FindScreenAtPoint(500, 500, 3, 0), 0);     // outside every screen
  // No point: every screen that is not transparent, through modal ones.
  EXPECT_EQ(FindScreenAtPoint(-1, -1, 3, 0), modal);
  EXPECT_EQ(FindScreenAtPoint(-1, -1, 3, modal), low);
  EXPECT_EQ(FindScreenAtPoint(-1, -1, 3, low), 0);
  // Edges: left and top inclusive, right and bottom exclusive.
  EXPECT_EQ(FindScreenAtPoint(50, 50, 3, 0), modal);
  EXPECT_EQ(FindScreenAtPoint(100, 60, 3, 0), low);
  // A screen being moved captures every new walk, wherever the point is.
  ScreenAt(low)->dragging = 1;
  EXPECT_EQ(FindScreenAtPoint(60, 60, 3, 0), low);
  EXPECT_EQ(FindScreenAtPoint(999, 999, 3, 0), low);
}

TEST_F(ScreenTest, DepthAtPointCountsCoveringScreens) {
  int32_t map = Add(10, 0, 0, 400, 300, 1);
  Add(11, 100, 100, 50, 50, 2);   // a pop-up over part of the map
  Add(12, 0, 0, 400, 300, 3);     // a transparent overlay
  Add(13, 300, 200, 50, 50, 4);   // a modal box
  SetScreenFlags(12, SCREEN_HIT_TRANSPARENT);
  SetScreenFlags(13, SCREEN_MODAL);
  for (int32_t id = 10; id <= 12; ++id) ShowScreen(id);
  EXPECT_EQ(ScreenDepthAtPoint(10, 10, 10, 3), 0);    // uncovered (the overlay does not count)
  EXPECT_EQ(ScreenDepthAtPoint(10, 10, 10, 0), 1);    // with mask 0 it counts
  EXPECT_EQ(ScreenDepthAtPoint(10, 120, 120, 3), 1);  // under the pop-up
  EXPECT_EQ(ScreenDepthAtPoint(11, 120, 120, 3), 0);
  EXPECT_EQ(ScreenDepthAtPoint(11, 10, 10, 3), 999);   // outside the pop-up
  EXPECT_EQ(ScreenDepthAtPoint(10, 900, 900, 3), 999);  // outside the map
  ShowScreen(13);
  EXPECT_EQ(ScreenDepthAtPoint(10, 10, 10, 3), 999);   // a modal screen lies above, elsewhere
  EXPECT_EQ(ScreenDepthAtPoint(10, 10, 10, 2), 0);
  EXPECT_EQ(ScreenDepthAtPoint(10, -1, -1, 2), 2);     // no point: every opaque screen above counts
  SetScreenLayer(map, 0, false, false);
  EXPECT_EQ(ScreenDepthAtPoint(10, 10, 10, 0), 1);     // hidden: never met, the screens over the point
}

TEST_F(ScreenTest, BorderHitWithinFourPixels) {
  int32_t s = Add(1, 100, 100, 200, 100);
  struct Case {
    int32_t x, y, expected;
  };
  const Case cases[] = {
      {96, 150, SCREEN_EDGE_VERTICAL},     // 4 left of the left edge
      {104, 150, SCREEN_EDGE_VERTICAL},    // 4 inside it
      {95, 150, 0},                        // 5 from every line
      {200, 150, 0},                       // the middle
      {304, 150, SCREEN_EDGE_VERTICAL},    // right edge
      {200, 96, SCREEN_EDGE_HORIZONTAL},   // top edge
      {200, 204, SCREEN_EDGE_HORIZONTAL},  // bottom edge
      {200, 205, 0},
      {102, 102, SCREEN_EDGE_VERTICAL},    // a corner, tie: vertical
      {103, 101, SCREEN_EDGE_HORIZONTAL},  // nearer the top
  };
  for (const Case& c : cases) EXPECT_EQ(ScreenBorderHit(s, c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(ScreenTest, IntersectsAndClipToScreen) {
  gScreenWidth = 320;
  gScreenHeight = 240;
  int32_t s = Add(1, -10, 200, 100, 100);
  EXPECT_TRUE(ScreenIntersectsRect(s, Rect{0, 0, 1, 201}));
  EXPECT_FALSE(ScreenIntersectsRect(s, Rect{90, 0, 200, 240}));  // right edge exclusive
  EXPECT_FALSE(ScreenIntersectsRect(s, Rect{0, 0, 100, 200}));
  Rect clip;
  SetClipToScreen(s, &clip);
  EXPECT_EQ(clip.left, 0);
  EXPECT_EQ(clip.top, 200);
  EXPECT_EQ(clip.right, 90);
  EXPECT_EQ(clip.bottom, 240);
  SetClipToScreen(0, &clip);
  EXPECT_EQ(clip.right, 320);
  EXPECT_EQ(clip.bottom, 240);
  SetClipToScreen(SCREEN_CAPACITY, &clip);
  EXPECT_EQ(clip.left, 0);
  EXPECT_EQ(clip.right, 320);
  SetCurrentScreen(s);
  EXPECT_EQ(gCurrentScreen, s);
  EXPECT_EQ(gClipRect.right, 90);
  SetCurrentScreen(0);
  gScreenWidth = 0;
  gScreenHeight = 0;
}

// --- drawing, on the headless device ---

class ScreenDrawTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    gLog.clear();
    ASSERT_TRUE(CreateScreenManager(SCREEN_CAPACITY, &manager_));
  }
  void TearDown() override {
    DestroyScreenManager();
    gLayoutHook = nullptr;
    gWindowResized = 0;
    GfxTest::TearDown();
  }
  int32_t AddFilled(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, int32_t layer) {
    int32_t index = RegisterScreen(id, DrawFilled, nullptr, nullptr, nullptr, layer);
    SetScreenPosition(id, x, y);
    SetScreenSize(id, w, h);
    ShowScreen(id);
    return index;
  }
  ScreenManager manager_;
};

TEST_F(ScreenDrawTest, LayersDecideWhatShowsAndPendingLevelsAreUsedOnce) {
  Clear(kBlack);
  int32_t back = AddFilled(1, 0, 0, 200, 200, 1);    // red
  int32_t front = AddFilled(2, 50, 50, 100, 100, 5); // green over it
  int32_t off = AddFilled(3, 400, 0, 50, 50, 9);     // entirely outside the back buffer
  RedrawScreens(0, 1);
  const std::string b = std::to_string(back), f = std::to_string(front);
  EXPECT_EQ(gLog, (std::vector<std::string>{"draw " + b + "/1", "draw " + f + "/1"}));  // shown: level 1
  EXPECT_EQ(Pixel(10, 10), kRed);
  EXPECT_EQ(Pixel(60, 60), kGreen);
  EXPECT_EQ(Pixel(250, 10), kBlack);
  EXPECT_EQ(ScreenAt(off)->drawn, 0);
  gLog.clear();
  RedrawScreens(0, 1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"draw " + b + "/0", "draw " + f + "/0"}));
  // Raising the back screen puts it on top.
  SetScreenLayer(back, 7, false, false);
  gLog.clear();
  RedrawScreens(0, 1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"draw " + f + "/0", "draw " + b + "/1"}));
  EXPECT_EQ(Pixel(60, 60), kRed);
}

TEST_F(ScreenDrawTest, FullCoverStopsDrawingBelowOnlyWhenItCoversEverything) {
  int32_t below = AddFilled(1, 10, 10, 20, 20, 1);
  int32_t cover = AddFilled(3, 0, 0, kWidth, kHeight, 2);
  SetScreenFlags(3, SCREEN_FULL_COVER);
  RedrawScreens(0, 0);
  gLog.clear();
  RedrawScreens(0, 1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"draw " + std::to_string(cover) + "/0"}));
  EXPECT_EQ(ScreenAt(below)->drawn, 0);
  EXPECT_EQ(Pixel(15, 15), kBlue);
  // One pixel off: the screen below shows again.
  SetScreenPosition(3, 1, 0);
  gLog.clear();
  RedrawScreens(0, 1);
  EXPECT_EQ(gLog.size(), 2u);
  EXPECT_EQ(ScreenAt(below)->drawn, 1);
  // Without the flag nothing is held back either.
  SetScreenPosition(3, 0, 0);
  SetScreenFlags(3, 0);
  gLog.clear();
  RedrawScreens(0, 1);
  EXPECT_EQ(gLog.size(), 2u);
}

TEST_F(ScreenDrawTest, NothingIsDrawnOrPresentedWhileScreensAreNotLive) {
  AddFilled(1, 0, 0, 50, 50, 1);
  Clear(kBlack);
  gScreensLive = 0;
  int32_t presents = gEngine.calls.presents;
  RedrawScreens(1, 1);
  EXPECT_TRUE(gLog.empty());
  EXPECT_EQ(gEngine.calls.presents, presents);
  EXPECT_EQ(Pixel(5, 5), kBlack);
  gScreensLive = 1;
  RedrawScreens(1, 1);
  EXPECT_EQ(gLog.size(), 1u);
  EXPECT_EQ(gEngine.calls.presents, presents + 1);
}

TEST_F(ScreenDrawTest, AreaRedrawTakesOnlyScreensMeetingTheArea) {
  int32_t a = AddFilled(1, 0, 0, 100, 100, 1);
  int32_t b = AddFilled(2, 50, 50, 100, 100, 2);
  int32_t c = AddFilled(3, 200, 0, 50, 50, 3);
  RedrawScreens(0, 0);
  gLog.clear();
  RedrawScreenArea(1, 0, 2);  // b's rectangle meets a, not c; only b gets the level
  EXPECT_EQ(gLog, (std::vector<std::string>{"draw " + std::to_string(a) + "/0", "draw " + std::to_string(b) + "/1"}));
  (void)c;
  gLog.clear();
  RedrawScreensInRect(1, 0, 99);  // unknown id: nothing
  EXPECT_TRUE(gLog.empty());
}

// A partial redraw changes nothing outside its area: a lower screen that
// meets the area is drawn only inside it, and does not cover the screens
// above it that stay as they were.
TEST_F(ScreenDrawTest, AreaRedrawIsClippedToTheArea) {
  AddFilled(1, 0, 0, 200, 200, 1);     // red, meets the area
  AddFilled(2, 50, 50, 100, 100, 2);   // green, above it, does not meet the area
  AddFilled(3, 160, 160, 30, 30, 3);   // blue: the area
  RedrawScreens(0, 0);
  ASSERT_EQ(Pixel(60, 60), kGreen);
  RedrawScreenArea(0, 0, 3);
  EXPECT_EQ(Pixel(60, 60), kGreen) << "the screen above stays";
  EXPECT_EQ(Pixel(165, 165), kBlue);
  EXPECT_EQ(Pixel(155, 155), kRed) << "outside the area: as it was";
  // A full redraw afterwards is not limited.
  SetScreenPosition(2, 170, 0);
  RedrawScreens(0, 0);
  EXPECT_EQ(Pixel(60, 60), kRed);
  EXPECT_EQ(Pixel(175, 10), kGreen);
}

int gLayouts = 0;
void CountLayout() { ++gLayouts; }

TEST_F(ScreenDrawTest, ResizedWindowLaysScreensOutAgainAndRedrawsInFull) {
  int32_t s = AddFilled(1, 0, 0, 50, 50, 1);
  SetLayoutHook(CountLayout);
  RedrawScreens(0, 0);
  gLayouts = 0;
  ProcessScreenSwitches();  // nothing resized
  EXPECT_EQ(gLayouts, 0);

  // The window's frame is dragged bigger: the events come through the
  // message pump to the engine's window handler.
  gEngine.fixedSize = 0;
  ASSERT_NE(RenderSdlWindow(), nullptr);
  SDL_SetWindowSize(RenderSdlWindow(), 400, 300);
  ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_SIZE, 400, 300));
  WindowMessage m;
  while (PlatformPeekWindowMessage(&m)) DispatchWindowMessage(m.message, m.wParam, m.lParam);
  EXPECT_EQ(gWindowResized, 1);
  EXPECT_EQ(gScreenWidth, 400);
  gLog.clear();
  ProcessScreenSwitches();
  EXPECT_EQ(gLayouts, 1);
  EXPECT_EQ(gWindowResized, 0);
  EXPECT_EQ(gLog, (std::vector<std::string>{"draw " + std::to_string(s) + "/1"}));
}

}  // namespace
