#pragma once
// The engine's window with a screen manager, the own heap and a menu-button
// table: what the widgets need to draw and take input.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/heap.h"
#include "engine/menu_buttons.h"
#include "engine/screens.h"
#include "tests/engine/gfx_fixture.h"

class WidgetTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    FreeHeap();
    ASSERT_TRUE(InitHeap(4u << 20));
    ASSERT_TRUE(CreateScreenManager(SCREEN_CAPACITY, &manager_));
    ASSERT_TRUE(InitMenuSystem(&buttons_, 64));
  }
  void TearDown() override {
    FreeMenuSystem();
    DestroyScreenManager();
    gCurrentScreen = 0;
    gClipRect = Rect{};
    FreeHeap();
    GfxTest::TearDown();
  }

  // A screen covering (x, y, w, h), shown at the layer; returns its index.
  int32_t AddScreen(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, int32_t layer = 10,
                    ScreenDrawFn draw = nullptr, ScreenMouseFn click = nullptr) {
    const int32_t index = RegisterScreenLite(id, draw, nullptr, click, layer);
    EXPECT_GT(index, 0);
    SetScreenPosition(id, x, y);
    SetScreenSize(id, w, h);
    if (layer > 0) ShowScreen(id);
    return index;
  }

  // Saves the back buffer as screenshots/<name>.png under the folder the
  // tests run in, for a person to look at.
  void SaveScreenshot(const std::string& name) {
    std::vector<uint32_t> px(static_cast<size_t>(kWidth) * kHeight);
    ASSERT_TRUE(PlatformReadBackBuffer(nullptr, px.data(), kWidth * 4));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), kWidth, kHeight, 32, kWidth * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    std::filesystem::create_directories("screenshots");
    EXPECT_EQ(IMG_SavePNG(surface, ("screenshots/" + name + ".png").c_str()), 0);
    SDL_FreeSurface(surface);
  }

  ScreenManager manager_;
  ButtonTable buttons_{};
};
