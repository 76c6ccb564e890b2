#pragma once
// The engine's window under the offscreen video driver with the interface's
// screens registered, test fonts under the ids the interface asks for, the
// preferences at their defaults, and helpers to inject input from inside a
// modal wait (through the frame pump hook) and to save screenshots.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/engine_dx9.h"
#include "engine/entry_dialog.h"
#include "engine/fatal.h"
#include "game/scenario/scenario_hooks.h"
#include "rules/politics/political_event_hooks.h"
#include "engine/fonts.h"
#include "engine/list_widget.h"
#include "engine/screens.h"
#include "engine/textures.h"
#include "game/startup/preferences.h"
#include "game/startup/startup_data.h"
#include "platform/input.h"
#include "platform/input_inject.h"
#include "platform/render.h"
#include "tests/engine/test_font.h"
#include "tests/engine/widget_fixture.h"
#include "tests/platform/test_images.h"
#include "ui/frame/interface_frame.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/startup.h"
#include "ui/frame/ui_hooks.h"
#include "ui/front_end/main_menu.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/music_video.h"
#include "ui/frame/popup_art.h"
#include "ui/frame/screen_ids.h"

// A small scenario's regions: Germany (Berlin, the Ruhr) and the Western
// Allies (London) across the North Sea, September 1939.
inline constexpr char kSmallScenarioRegions[] =
    "DATE,9,1939\n"
    "PLAYER_LIST,1,1\nPLAYER_LIST,4,9\n"
    "ALLY_LIST,1,1,2\nALLY_LIST,3,4,5\n"
    "NATION_PLAYER,1,1\nNATION_PLAYER,9,4\n"
    "REGION,1,Berlin,1,1,2\nCONNECT,2,3\nUNIT,18,1\nUNIT,17,1\nUNIT,5,2,1,0\n"
    "REGION,2,Ruhr,1,1,2\nCONNECT,1\nUNIT,17,1\n"
    "REGION,3,North Sea,0,0,1\nCONNECT,1,4\n"
    "REGION,4,London,4,9,2\nCONNECT,3\nUNIT,18,1\nUNIT,8,0,0,1\n";

class UiTest : public WidgetTest {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The offscreen driver loads the system's EGL, whose own allocations
    // outlive the window.
    IgnoreLeaksOfTheSystemLibraries(true);
    WidgetTest::SetUp();
    // The interface's boxes are laid out for a window of 1024 x 768 and up;
    // a smaller one than the widgets' default keeps the tests quick.
    DestroyEngine(&gEngine);
    const bool created = CreateEngineWindow(&gEngine, nullptr, nullptr, width_, height_, false, 130);
    if (created) PresentBackBuffer();  // the first present sets up the library's own state
    IgnoreLeaksOfTheSystemLibraries(false);
    ASSERT_TRUE(created);
    PlatformResetInputForTesting();
    ResetInputStateForTesting();
    gScreensLive = 0;
    ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_FOCUS_GAINED));
    RunInputFrame(0, 1);
    ASSERT_EQ(gScreensLive, 1u);
    for (uint32_t id : {2u, 4u, 5u, 6u}) {
      const int32_t font = AddFixedWidthTestFont(root_);
      ASSERT_GE(font, 0);
      SetFontId(font, id);
    }
    LoadPreferences(false);
    InstallStartupQueries();
    ResetInterfaceHooks();
    ResetUiHooks();
    ResetFrameTimers();
    standInPump_ = gUiHooks.PumpFrame;
    gPumpStep = nullptr;
    gUiHooks.PumpFrame = [](int32_t code) {
      ++gPumpCalls;
      gLastPumpCode = code;
      if (gPumpStep) gPumpStep(gPumpCalls);
      // A wait that nothing ends would hold the test for its whole deadline.
      if (gPumpCalls == kPumpLimit) {
        ADD_FAILURE() << "the modal wait did not end";
        SetScreenLayerById(SCREEN_MESSAGE_POPUP, 0);
        SetScreenLayerById(SCREEN_YES_NO, 0);
      }
      gStandInPump(code);
    };
    gStandInPump = standInPump_;
    gPumpCalls = 0;
    InstallInterfaceServices();
    RegisterGameScreens();
  }

  void TearDown() override {
    for (int32_t id : {SCREEN_MESSAGE_POPUP, SCREEN_YES_NO, SCREEN_TEXT_INPUT}) {
      if (GetScreenLayerById(id) > 0) SetScreenLayerById(id, 0);
    }
    gPumpStep = nullptr;
    DestroyListWidget(&gMessagePopupList);
    DestroyListWidget(&gYesNoList);
    DestroyListWidget(&gMainMenuList);
    DestroyListWidget(&gScenarioListWidget);
    FreeHelpTexts();
    ResetPopupArt();
    ResetMusicAndVideoState();
    gYesNoPicture = 0;
    gYesNoMode = 0;
    gPopupText[0] = 0;
    ClearHoverTexts();
    ResetInterfaceHooks();
    ResetUiHooks();
    ResetScenarioHooks();
    ResetPoliticalEventHooks();
    ResetStartupHooks();
    SetButtonClickHook(nullptr);
    gMapDirty = 0;
    gCurrentDialog = nullptr;
    ResetInputStateForTesting();
    PlatformResetInputForTesting();
    IgnoreLeaksOfTheSystemLibraries(true);
    WidgetTest::TearDown();
    IgnoreLeaksOfTheSystemLibraries(false);
  }

  // The art generator's pictures of the build's data folder (the tests run
  // in the build folder's tests folder or one below it) copied under the
  // fixture's dat/art/gui: the named files, or the whole folder.
  void CopyGeneratedArt(std::initializer_list<const char*> names = {}) {
    std::filesystem::path from = std::filesystem::current_path() / "dat" / "art" / "gui";
    if (!std::filesystem::exists(from)) from = std::filesystem::current_path().parent_path() / "dat" / "art" / "gui";
    const std::filesystem::path to = root_ / "dat" / "art" / "gui";
    std::filesystem::create_directories(to);
    std::error_code ignored;
    if (names.size() == 0) {
      std::filesystem::copy(from, to,
                            std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive,
                            ignored);
      return;
    }
    for (const char* name : names) {
      std::filesystem::copy_file(from / name, to / name, std::filesystem::copy_options::overwrite_existing, ignored);
    }
  }

  // The exit buttons' two frame sets (67010, 67015), cut as the start-up
  // cuts them; false when the generated art is missing.
  static bool LoadExitButtons() {
    const int32_t sheet = LoadTextureFile(u"gui/exitbuttons.bmp", 67000, 0xFFFF00FFu, 0, true);
    if (sheet <= 0) return false;
    const int32_t width = TextureRecordOf(sheet)->width;
    MakeSubTextureFrames(sheet, 50, 50, 5, 0, 0, width, 67010, 0, 0, 0);
    MakeSubTextureFrames(sheet, 50, 50, 5, 0, 51, width, 67015, 0, 0, 0);
    return true;
  }

  // Pictures of one colour: w x h, under dat/art, with the id.
  int32_t Solid(const std::string& name, uint32_t colour, int32_t w, int32_t h, uint32_t id = 0) {
    std::vector<uint32_t> px(static_cast<size_t>(w * h), colour);
    return LoadArt(name, px, w, h, id);
  }
  void WriteSolid(const std::string& name, uint32_t colour, int32_t w, int32_t h) {
    std::vector<uint32_t> px(static_cast<size_t>(w * h), colour);
    WriteArt(name, test_images::Tga32(px, w, h));
  }
  // The close and keep buttons of the message pop-up: five state pictures
  // each, 12 x 12.
  void ButtonPictures(uint32_t closeColour = kRed, uint32_t keepColour = kGreen) {
    for (uint32_t k = 0; k < 5; ++k) {
      Solid("close" + std::to_string(k) + ".tga", closeColour, 12, 12, POPUP_CLOSE_PICTURE + k);
      Solid("keep" + std::to_string(k) + ".tga", keepColour, 12, 12, POPUP_KEEP_PICTURE + k);
    }
  }

  // A point of the back buffer where the list widgets (of the screen index
  // given, or of any screen) show the row value, looking at every step-th
  // pixel.
  static bool FindRowPoint(int32_t value, int32_t* x, int32_t* y, int32_t screen = 0, int32_t step = 1) {
    for (int32_t py = 0; py < gScreenHeight; py += step) {
      for (int32_t px = 0; px < gScreenWidth; px += step) {
        if (ListWidgetHitTest(px, py, false, false, screen, false).value == value) {
          *x = px + 1;
          *y = py + 1;
          return true;
        }
      }
    }
    return false;
  }

  // The menu screens' set-up: a fixed-width test font as font 3 and the
  // screens laid out.
  void UseTestFont3AndLayOutScreens() {
    const int32_t font = AddFixedWidthTestFont(root_);
    ASSERT_GE(font, 0);
    SetFontId(font, 3);
    ASSERT_TRUE(LayoutScreens());
  }
  // Writes a file of the data folder.
  void WriteData(const std::string& name, const std::string& text) {
    std::ofstream(root_ / "dat" / name, std::ios::binary) << text;
  }
  // Runs n frames of the stand-in pump.
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) standInPump_(0);
  }
  // Clicks (left, or right) a point of the row with the value, then runs
  // three frames.
  void ClickValue(int32_t value, bool right = false) {
    int32_t x = 0, y = 0;
    ASSERT_TRUE(FindRowPoint(value, &x, &y, 0, 2)) << value;
    if (right) {
      ASSERT_TRUE(PlatformInjectMouseMove(x, y));
      ASSERT_TRUE(PlatformInjectMouseButton(VK_RBUTTON, true, x, y));
      ASSERT_TRUE(PlatformInjectMouseButton(VK_RBUTTON, false, x, y));
    } else {
      Click(x, y);
    }
    Frames(3);
  }
  // The first row of the widget with the value, null when none.
  static ListRow* RowOf(ListWidget* w, int32_t value) {
    for (int32_t i = 0; i < GetListRowCount(w); ++i) {
      ListRow* r = GetListRow(w, i);
      if (r != nullptr && r->value == value) return r;
    }
    return nullptr;
  }

  static void Click(int32_t x, int32_t y) {
    ASSERT_TRUE(PlatformInjectMouseMove(x, y));
    ASSERT_TRUE(PlatformInjectMouseButton(VK_LBUTTON, true, x, y));
    ASSERT_TRUE(PlatformInjectMouseButton(VK_LBUTTON, false, x, y));
  }
  static void TypeKey(uint32_t virtualKey, const char16_t* text) {
    ASSERT_TRUE(PlatformInjectKey(virtualKey, true));
    if (text != nullptr) {
      ASSERT_TRUE(PlatformInjectText(text));
    }
    ASSERT_TRUE(PlatformInjectKey(virtualKey, false));
  }

  // Saves the whole back buffer as a TGA under the build folder's ui
  // artifacts; returns the path.
  std::string SaveScreenshot(const std::string& name) {
    std::vector<uint32_t> px(static_cast<size_t>(width_ * height_));
    EXPECT_TRUE(PlatformReadBackBuffer(nullptr, px.data(), width_ * 4));
    std::filesystem::path dir = std::filesystem::current_path() / "ui_artifacts";
    std::filesystem::create_directories(dir);
    std::filesystem::path path = dir / (name + ".tga");
    EXPECT_TRUE(test_images::WriteFile(path.string(), test_images::Tga32(px, width_, height_)));
    // A PNG beside it, for a person to look at.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(px.data(), width_, height_, 32, width_ * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface != nullptr) {
      EXPECT_EQ(IMG_SavePNG(surface, (dir / (name + ".png")).string().c_str()), 0);
      SDL_FreeSurface(surface);
    }
    return path.string();
  }

  static constexpr int32_t kUiWidth = 800;
  static constexpr int32_t kUiHeight = 600;
  static constexpr int32_t kPumpLimit = 400;
  // The window's size; a screen laid out for the full 1024 x 768 sets it
  // in its fixture's constructor.
  int32_t width_ = kUiWidth;
  int32_t height_ = kUiHeight;
  static inline std::function<void(int32_t)> gPumpStep;
  static inline int32_t gPumpCalls = 0;
  static inline int32_t gLastPumpCode = 0;
  static inline void (*gStandInPump)(int32_t) = nullptr;
  void (*standInPump_)(int32_t) = nullptr;
};
