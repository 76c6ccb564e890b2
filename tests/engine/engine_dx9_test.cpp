/*
 * Takes the engine's window and device through their life: creation, nested scene and sprite
 * brackets, presenting, minimising, device loss and reset, closing and shutdown. Tests call
 * PresentFrame with a counting callback or hand window messages straight to EngineWndProc, then
 * check the engine's fields, its device call counts and the pixels. They share the global gEngine.
 * Tests on the fixture find a window already open, while the EngineWindowSizes tests open their
 * own and must destroy it again. The callback counters are globals too, so a test zeroes them
 * before it counts.
 */
#include "engine/engine_dx9.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/fatal.h"
#include "tests/engine/gfx_fixture.h"

namespace {

constexpr uint32_t kWmSize = 0x0005;
constexpr uint32_t kWmPaint = 0x000F;
constexpr uint32_t kWmClose = 0x0010;
constexpr uint32_t kWmSetCursor = 0x0020;
constexpr uint32_t kWmSizing = 0x0214;
constexpr uintptr_t kSizeRestored = 0;
constexpr uintptr_t kSizeMinimised = 1;

// Counts the frames that reached their drawing callback; it stays still when a present is skipped.
int gSceneCalls = 0;
void CountScene() { ++gSceneCalls; }

// Draws a red square at (10, 10) as a frame's content.
void RedSquareScene() {
  ++gSceneCalls;
  Rect square{10, 10, 20, 20};
  FillRectangle(&square, kRed, nullptr);
}

// The answer given to a close request: false keeps the window, true lets it be destroyed.
bool gCloseAnswer = false;
int gCloseAsked = 0;
bool AskClose() {
  ++gCloseAsked;
  return gCloseAnswer;
}

int gCursorCalls = 0;
void CountCursor() { ++gCursorCalls; }

using EngineWindowTest = GfxTest;

}  // namespace

TEST_F(EngineWindowTest, WindowAndDeviceFollowTheRequest) {
  EXPECT_TRUE(gEngine.window);
  EXPECT_TRUE(gEngine.deviceReady);
  EXPECT_EQ(gMainWindow, 1);
  EXPECT_EQ(gEngine.windowAlive, 1);
  EXPECT_EQ(gEngine.windowed, 1);
  EXPECT_EQ(gScreenWidth, kWidth);
  EXPECT_EQ(gScreenHeight, kHeight);
  EXPECT_EQ(gEngine.presentParameters.swapEffect, SWAP_EFFECT_COPY);
  EXPECT_EQ(gEngine.presentParameters.backBufferCount, 1u);
  EXPECT_EQ(gEngine.clientRect.right, kWidth);
  EXPECT_EQ(gEngine.clientRect.bottom, kHeight);
  EXPECT_EQ(gEngine.windowStyle, WINDOW_STYLE_FIXED);
  EXPECT_EQ(gTextureFormat, 21u);

  // A second window is refused and the first stays as it was.
  EXPECT_FALSE(CreateEngineWindow(&gEngine, nullptr, nullptr, 640, 480, false, 130));
  EXPECT_TRUE(gEngine.window);
  // The refused request was for 640 x 480, so an unchanged width shows that it left no trace.
  EXPECT_EQ(gScreenWidth, kWidth);
  EXPECT_GT(gEngine.enumeration.adapters.count, 0);
  EXPECT_NE(gEngine.windowedSettings.combination, nullptr);
}

TEST(EngineWindowSizes, WindowedAndFullScreenFromSmallestToLargest) {
  UseHeadlessVideo();
  const PlatformDisplayMode desktop{1024, 768, 60, TEXTURE_FORMAT_X8R8G8B8};
  // The list holds both sizes, since a full-screen case needs its size among the modes.
  const PlatformDisplayMode modes[] = {{1024, 768, 60, TEXTURE_FORMAT_X8R8G8B8},
                                       {6400, 4800, 60, TEXTURE_FORMAT_X8R8G8B8}};
  struct Case {
    int32_t width, height;
    bool fullScreen;
  };
  const Case cases[] = {{1024, 768, false}, {6400, 4800, false}, {1024, 768, true}, {6400, 4800, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.fullScreen ? " full screen" : " windowed"));
    // Installed before the window is created, because creation chooses its settings from these
    // modes.
    PlatformSetDisplayModesForTesting(&desktop, modes, 2);
    gEngine.fixedSize = 1;
    ASSERT_TRUE(CreateEngineWindow(&gEngine, nullptr, nullptr, c.width, c.height, c.fullScreen, 130));
    EXPECT_EQ(gEngine.windowed, c.fullScreen ? 0 : 1);
    EXPECT_EQ(gScreenWidth, c.width);
    EXPECT_EQ(gScreenHeight, c.height);
    EXPECT_EQ(PlatformBackBufferWidth(), c.width);
    EXPECT_EQ(PlatformBackBufferHeight(), c.height);
    if (c.fullScreen) {
      EXPECT_EQ(gEngine.presentParameters.presentationInterval, PRESENT_INTERVAL_IMMEDIATE_VALUE);
      EXPECT_EQ(gEngine.presentParameters.refreshRate, 60);
    }
    // The last row of the back buffer is drawn into and read back.
    Rect row{0, c.height - 1, c.width, c.height};
    FillRectangle(&row, kGreen, nullptr);
    uint32_t p = 0;
    // A rectangle of one pixel, read with a pitch of 4 bytes. At 6400 x 4800 it is pixel (6399,
    // 4799), which exists only if the back buffer has its full size.
    PlatformRect corner{c.width - 1, c.height - 1, c.width, c.height};
    EXPECT_TRUE(PlatformReadBackBuffer(&corner, &p, 4));
    EXPECT_EQ(p, kGreen);
    // The engine goes before the video layer beneath it, and the next size starts from nothing.
    DestroyEngine(&gEngine);
    PlatformShutdownVideo();
  }
  PlatformSetDisplayModesForTesting(nullptr, nullptr, 0);
}

TEST(EngineWindowSizes, NoUsableDisplayModeMeansNoWindow) {
  UseHeadlessVideo();
  const PlatformDisplayMode desktop{600, 400, 60, TEXTURE_FORMAT_X8R8G8B8};
  const PlatformDisplayMode modes[] = {{600, 400, 60, TEXTURE_FORMAT_X8R8G8B8}};
  PlatformSetDisplayModesForTesting(&desktop, modes, 1);
  // The one mode, 600 x 400, is too small to be accepted, so creation fails before a window
  // exists.
  EXPECT_FALSE(CreateEngineWindow(&gEngine, nullptr, nullptr, 1024, 768, true, 130));
  EXPECT_FALSE(gEngine.window);
  EXPECT_FALSE(PlatformHasWindow());
  // The clean-up is the same as after a successful creation.
  DestroyEngine(&gEngine);
  PlatformShutdownVideo();
  PlatformSetDisplayModesForTesting(nullptr, nullptr, 0);
}

// A headless driver lists one mode of 0x0 with no pixel format: the window
// size asked for stands in for the missing mode list, windowed and full screen.
TEST(EngineWindowSizes, AModeListWithoutASizedModeFallsBackToTheRequestedSize) {
  UseHeadlessVideo();
  const PlatformDisplayMode desktop{1024, 768, 60, TEXTURE_FORMAT_X8R8G8B8};
  const PlatformDisplayMode modes[] = {{0, 0, 0, TEXTURE_FORMAT_X8R8G8B8}};
  struct Case {
    int32_t width, height;
    bool fullScreen;
  };
  // 320 x 240 opens here although listed modes below the smallest size are dropped: the requested
  // size is taken as it is.
  const Case cases[] = {{320, 240, false}, {1024, 768, false}, {1280, 1024, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.fullScreen ? " full screen" : " windowed"));
    PlatformSetDisplayModesForTesting(&desktop, modes, 1);
    gEngine.fixedSize = 1;
    ASSERT_TRUE(CreateEngineWindow(&gEngine, nullptr, nullptr, c.width, c.height, c.fullScreen, 130));
    EXPECT_EQ(gScreenWidth, c.width);
    EXPECT_EQ(gScreenHeight, c.height);
    EXPECT_EQ(PlatformBackBufferWidth(), c.width);
    DestroyEngine(&gEngine);
    PlatformShutdownVideo();
  }
  PlatformSetDisplayModesForTesting(nullptr, nullptr, 0);
}

// The offscreen driver itself (the one with accelerated renderers and no
// display) opens the engine's window.
TEST(EngineWindowSizes, TheOffscreenDriverOpensTheWindow) {
  const char* before = getenv("SDL_VIDEODRIVER");
  // Copied into a string, because the pointer from getenv may no longer hold the old value after
  // setenv.
  std::string saved = before ? before : "";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  gEngine.fixedSize = 1;
  // The driver loads the system's EGL, whose own allocations outlive it.
  IgnoreLeaksOfTheSystemLibraries(true);
  // The results are kept in variables and checked at the end, so a failure cannot skip the
  // clean-up or leave the environment changed. The width is read before DestroyEngine.
  bool created = CreateEngineWindow(&gEngine, nullptr, nullptr, 640, 480, false, 130);
  int32_t width = gScreenWidth;
  DestroyEngine(&gEngine);
  PlatformShutdownVideo();
  IgnoreLeaksOfTheSystemLibraries(false);
  // A null pointer means the variable was not set, which differs from set but empty, so it is
  // removed again.
  if (before) {
    setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  } else {
    unsetenv("SDL_VIDEODRIVER");
  }
  EXPECT_TRUE(created);
  EXPECT_EQ(width, 640);
}

TEST_F(EngineWindowTest, NestedBracketsOpenAndCloseTheDeviceOnce) {
  // A copy of the counts. The fixture may have used the device already, so the checks below
  // compare differences.
  DeviceCallCounts before = gEngine.calls;
  EXPECT_EQ(EndSceneNested(), 0);  // at depth 0 nothing changes
  EXPECT_EQ(gEngine.calls.sceneEnds, before.sceneEnds);

  // The begin calls return the new depth and the end calls the depth that remains.
  EXPECT_EQ(BeginSceneNested(), 1);
  EXPECT_EQ(BeginSceneNested(), 2);
  EXPECT_EQ(BeginSpriteBatch(), 1);
  EXPECT_EQ(BeginSpriteBatch(), 2);
  int32_t sprite = RedGreen();
  // The sprite's own brackets are balanced, so the depths are the same after the call as before
  // it.
  DrawSpriteById(sprite, 5, 5, nullptr, kWhite, 0, 4000, 0, nullptr);  // brackets itself inside
  // Two scene levels and two batch levels make 4.
  EXPECT_EQ(gEngine.sceneDepth, 4);  // each sprite batch level is a scene level too
  EXPECT_EQ(EndSpriteBatch(), 1);
  EXPECT_EQ(EndSpriteBatch(), 0);
  EXPECT_EQ(EndSceneNested(), 1);
  EXPECT_EQ(EndSceneNested(), 0);
  // Only the outermost bracket reaches the device: four levels, but one begin and one end.
  EXPECT_EQ(gEngine.calls.sceneBegins - before.sceneBegins, 1);
  EXPECT_EQ(gEngine.calls.sceneEnds - before.sceneEnds, 1);
  EXPECT_EQ(gEngine.calls.spriteBegins - before.spriteBegins, 1);
  EXPECT_EQ(gEngine.calls.spriteEnds - before.spriteEnds, 1);

  // A scene that ends with a batch still open closes the batch too.
  BeginSpriteBatch();
  BeginSpriteBatch();
  // The two batches have opened two scene levels, so two scene ends bring the depth to 0 with no
  // EndSpriteBatch called.
  EndSceneNested();
  EndSceneNested();
  EXPECT_EQ(gEngine.spriteDepth, 0);
  // One end from the balanced pair above and one from the batch closed here by the scene.
  EXPECT_EQ(gEngine.calls.spriteEnds - before.spriteEnds, 2);
  EXPECT_EQ(gEngine.deviceLost, 0);
}

TEST_F(EngineWindowTest, ViewportIsGivenOnlyWhenItChanges) {
  // Puts a known viewport in place, so that the same one given next must cause no device call.
  SetViewportCached(Viewport{1, 2, 30, 40, 0, 1});
  int32_t sets = gEngine.calls.viewportSets;
  SetViewportCached(Viewport{1, 2, 30, 40, 0, 1});
  EXPECT_EQ(gEngine.calls.viewportSets, sets);
  SetViewportCached(Viewport{1, 3, 30, 40, 0, 1});  // only Y differs
  EXPECT_EQ(gEngine.calls.viewportSets, sets + 1);
  EXPECT_EQ(gEngine.deviceViewport.y, 3);
}

TEST_F(EngineWindowTest, PresentDrawsThroughTheCallbackAndTogglesParity) {
  gSceneCalls = 0;
  int32_t parity = gEngine.frameParity;
  EXPECT_EQ(PresentFrame(RedSquareScene), 0);
  EXPECT_EQ(gSceneCalls, 1);
  // Parity is 0 or 1, and each present that goes through turns it over.
  EXPECT_EQ(gEngine.frameParity, 1 - parity);
  EXPECT_EQ(Pixel(15, 15), kRed);
  EXPECT_EQ(PresentFrame(CountScene), 0);
  EXPECT_EQ(gEngine.frameParity, parity);  // two presents: as before
  // CountScene draws nothing, so the red must be left from the frame before; the copy swap effect
  // does not discard the back buffer.
  EXPECT_EQ(Pixel(15, 15), kRed);          // the back buffer keeps its picture

  // No callback: the default scene callback, when one is set.
  gEngine.defaultSceneCallback = CountScene;
  PresentBackBuffer();
  // Two calls came from PresentFrame above and the third from the default callback.
  EXPECT_EQ(gSceneCalls, 3);
  // Windowed: presents that are due only in full screen do nothing.
  PresentBackBufferIfDue(1 - gEngine.frameParity);
  EXPECT_EQ(gSceneCalls, 3);
}

TEST_F(EngineWindowTest, MinimisedWindowPresentsNothing) {
  gSceneCalls = 0;
  int32_t presents = gEngine.calls.presents;
  EngineWndProc(&gEngine, kWmSize, kSizeMinimised, 0);
  EXPECT_EQ(gEngine.minimised, 1);
  // The present stops before the callback, so neither the scene count nor the present count moves.
  PresentFrame(CountScene);
  EXPECT_EQ(gSceneCalls, 0);
  EXPECT_EQ(gEngine.calls.presents, presents);
  EngineWndProc(&gEngine, kWmSize, kSizeRestored, 0);
  EXPECT_EQ(gEngine.minimised, 0);
  PresentFrame(CountScene);
  EXPECT_EQ(gSceneCalls, 1);
}

TEST_F(EngineWindowTest, LostDeviceDrawsNothingUntilReset) {
  int32_t chip = RedGreen();
  // The 2 is the number of further frames that still find the device lost before it can be reset.
  PlatformSimulateDeviceLoss(2);
  gSceneCalls = 0;
  PresentFrame(CountScene);  // the present finds the loss
  EXPECT_EQ(gEngine.deviceLost, 1);
  // The loss is noticed before the scene callback is run.
  EXPECT_EQ(gSceneCalls, 0);
  DrawSpriteById(chip, 0, 0, nullptr, kWhite, 0, 4000, 0, nullptr);  // nothing, no error
  PresentFrame(CountScene);  // still lost (1)
  PresentFrame(CountScene);  // still lost (2)
  EXPECT_EQ(gEngine.deviceLost, 1);
  PresentFrame(CountScene);  // can be reset now: reset, but no frame yet
  EXPECT_EQ(gEngine.deviceLost, 0);
  EXPECT_EQ(gSceneCalls, 0);
  // The sprite object is made anew by the reset; without it no sprite could be drawn.
  EXPECT_TRUE(gEngine.sprite);

  // Textures come back from their own pixels.
  DrawSpriteById(chip, 30, 40, nullptr, kWhite, 0, 4000, 0, nullptr);
  PresentFrame(CountScene);
  EXPECT_EQ(gSceneCalls, 1);
  // The chip stands at (30, 40) with red on its left and green on its right, so one pixel from
  // each part shows the whole texture is back.
  EXPECT_EQ(Pixel(31, 41), kRed);
  EXPECT_EQ(Pixel(45, 41), kGreen);
  EXPECT_EQ(gScreenWidth, kWidth);

  // A loss that a window resize has reset already: frames come back.
  PlatformSimulateDeviceLoss(0);
  PresentFrame(CountScene);
  EXPECT_EQ(gEngine.deviceLost, 1);
  ASSERT_EQ(ResetDevice(&gEngine), RESULT_OK);
  gSceneCalls = 0;
  // The device works again but the engine still counts as lost. This present spends its turn on
  // clearing that state, and the next one draws.
  PresentFrame(CountScene);  // no frame yet
  EXPECT_EQ(gSceneCalls, 0);
  EXPECT_EQ(gEngine.deviceLost, 0);
  PresentFrame(CountScene);
  EXPECT_EQ(gSceneCalls, 1);
}

TEST_F(EngineWindowTest, AFailedResetIsTriedAgainByTheNextFrame) {
  int32_t chip = RedGreen();
  gEngine.presentParameters.backBufferWidth = 0;  // a size no device takes
  EXPECT_NE(ResetDevice(&gEngine), RESULT_OK);
  // The sprite object is given up for the reset and is not made again when the reset fails.
  EXPECT_FALSE(gEngine.sprite);
  // This call matters for the recovery: by marking the device lost it makes the next present try
  // the reset again.
  DrawSpriteById(chip, 0, 0, nullptr, kWhite, 0, 4000, 0, nullptr);  // finds the sprite object gone
  EXPECT_EQ(gEngine.deviceLost, 1);
  gSceneCalls = 0;
  // The valid width must be back before the next present, which resets with these same parameters.
  gEngine.presentParameters.backBufferWidth = kWidth;
  PresentFrame(CountScene);  // the reset, no frame
  EXPECT_EQ(gEngine.deviceLost, 0);
  EXPECT_TRUE(gEngine.sprite);
  EXPECT_EQ(gSceneCalls, 0);
  PresentFrame(CountScene);
  EXPECT_EQ(gSceneCalls, 1);
}

TEST_F(EngineWindowTest, CloseRequestCanKeepTheWindow) {
  gCloseRequestHook = AskClose;
  gCloseAnswer = false;
  gCloseAsked = 0;
  // The hook is asked first, and its false leaves the window and its flags untouched.
  EXPECT_EQ(EngineWndProc(&gEngine, kWmClose, 0, 0), 0);
  EXPECT_EQ(gCloseAsked, 1);
  EXPECT_TRUE(gEngine.window);
  EXPECT_EQ(gEngine.windowAlive, 1);
  gCloseAnswer = true;
  // Now the hook agrees: the window is destroyed, and windowAlive and gMainWindow go to 0 with it.
  EngineWndProc(&gEngine, kWmClose, 0, 0);
  EXPECT_FALSE(gEngine.window);
  EXPECT_FALSE(PlatformHasWindow());
  EXPECT_EQ(gEngine.windowAlive, 0);
  EXPECT_EQ(gMainWindow, 0);
  // The hook is a global and would otherwise still be asked in later tests.
  gCloseRequestHook = nullptr;
  // Drawing and presenting without a window do nothing.
  gSceneCalls = 0;
  PresentFrame(CountScene);
  EXPECT_EQ(gSceneCalls, 0);
}

TEST_F(EngineWindowTest, ShutdownDestroysTheWindow) {
  // Shutdown takes the window away directly, with no close message sent.
  ShutdownEngine();
  EXPECT_FALSE(PlatformHasWindow());
  EXPECT_FALSE(gEngine.window);
}

TEST_F(EngineWindowTest, FixedSizeWindowKeepsItsRectangleWhileSized) {
  Rect before = gEngine.windowRect;
  Rect proposed{0, 0, 100, 100};
  // The message carries a pointer to the proposed rectangle, which is corrected in place; a result
  // of 1 says that it was changed.
  EXPECT_EQ(EngineWndProc(&gEngine, kWmSizing, 0, reinterpret_cast<intptr_t>(&proposed)), 1);
  EXPECT_EQ(proposed.left, before.left);
  EXPECT_EQ(proposed.right, before.right);
  EXPECT_EQ(proposed.bottom, before.bottom);

  gEngine.fixedSize = 0;  // a resizable window keeps at least 512 x 512
  // The width of 90 is too small, so the right edge moves to 10 + 512 = 522. The height is 700 -
  // 20 = 680, so the bottom stays.
  proposed = Rect{10, 20, 100, 700};
  EXPECT_EQ(EngineWndProc(&gEngine, kWmSizing, 0, reinterpret_cast<intptr_t>(&proposed)), 1);
  EXPECT_EQ(proposed.right, 522);
  EXPECT_EQ(proposed.bottom, 700);
  proposed = Rect{0, 0, 600, 600};
  // 600 x 600 is large enough: the rectangle is left alone and the result is 0.
  EXPECT_EQ(EngineWndProc(&gEngine, kWmSizing, 0, reinterpret_cast<intptr_t>(&proposed)), 0);
  EXPECT_EQ(proposed.right, 600);
}

TEST_F(EngineWindowTest, CursorPaintAndOtherMessages) {
  gCursorCalls = 0;
  gEngine.cursorCallback = CountCursor;
  EXPECT_EQ(EngineWndProc(&gEngine, kWmSetCursor, 0, 0), 0);
  EXPECT_EQ(gCursorCalls, 1);
  gSceneCalls = 0;
  gEngine.defaultSceneCallback = CountScene;
  EngineWndProc(&gEngine, kWmPaint, 0, 0);  // redraw and present
  EXPECT_EQ(gSceneCalls, 1);
  // An unchanged client size needs no reset.
  int32_t begins = gEngine.calls.sceneBegins;
  EXPECT_EQ(UpdateWindowRects(&gEngine), RESULT_OK);
  EXPECT_EQ(gWindowResized, 0);
  // A reset or a redraw would show up here as further scene begins.
  EXPECT_EQ(gEngine.calls.sceneBegins, begins);
  UpdateClientScreenRect();
  // The rectangle is in screen coordinates, so its width is checked rather than its edges, which
  // depend on where the window lies.
  EXPECT_EQ(gClientScreenRect.right - gClientScreenRect.left, kWidth);
}

TEST(EngineErrors, ResultsMapToEngineNumbers) {
  struct Case {
    EngineResult result;
    int32_t number;
  };
  // RESULT_NO_AUTOGEN shares number 1 with RESULT_OK, as it is a success too. A result the mapping
  // does not know, such as 12345, gives 0.
  const Case cases[] = {{RESULT_OK, 1},          {RESULT_NO_AUTOGEN, 1},         {RESULT_DEVICE_LOST, 5},
                        {RESULT_DEVICE_NOT_RESET, 6}, {RESULT_INVALID_CALL, 8}, {RESULT_NOT_AVAILABLE, 11},
                        {RESULT_OUT_OF_VIDEO_MEMORY, 13}, {RESULT_WRONG_TEXTURE_FORMAT, 21},
                        {RESULT_FAIL, 22},       {RESULT_INVALID_ARG, 23},       {RESULT_OUT_OF_MEMORY, 24},
                        {12345, 0}};
  for (const Case& c : cases) EXPECT_EQ(EngineErrorFromResult(c.result), c.number) << c.result;
}
