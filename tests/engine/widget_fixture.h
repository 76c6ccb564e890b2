#pragma once
// The engine's window with a screen manager, the own heap and a menu-button
// table: what the widgets need to draw and take input.

#include <gtest/gtest.h>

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

  ScreenManager manager_;
  ButtonTable buttons_{};
};
