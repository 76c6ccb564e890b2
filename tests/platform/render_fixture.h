/*
 * Opens a 320 by 240 window before each test and shuts the video layer down after it, so no
 * picture or device state passes from one test to the next. Tests draw with the Platform calls and
 * check the result through Pixel. Textures from MakeTexture or Keep are freed before the shutdown.
 */
#pragma once
// A headless window with SDL's software renderer for the drawing tests.

#include "platform/render.h"
#include "platform/texture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The final 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    PlatformWindowSettings settings;
    settings.title = "render test";
    settings.width = 320;
    settings.height = 240;
    settings.softwareRenderer = true;
    ASSERT_TRUE(PlatformCreateWindow(settings));
  }

  void TearDown() override {
    for (PlatformTexture* t : textures_) PlatformFreeTexture(t);
    PlatformShutdownVideo();
  }

  uint32_t Pixel(int32_t x, int32_t y) {
    uint32_t p = 0;
    // Right and bottom are exclusive, so this is one pixel, with a pitch of 4 bytes.
    PlatformRect r{x, y, x + 1, y + 1};
    EXPECT_TRUE(PlatformReadBackBuffer(&r, &p, 4)) << "at " << x << "," << y;
    return p;
  }

  // A texture of 32-bit texels, freed with the fixture.
  PlatformTexture* MakeTexture(int32_t w, int32_t h, const std::vector<uint32_t>& argb,
                               uint32_t format = TEXTURE_FORMAT_A8R8G8B8) {
    PlatformTexture* t = PlatformCreateTexture(w, h, format);
    EXPECT_NE(t, nullptr);
    if (!t) return nullptr;
    PlatformLockedRect lock;
    EXPECT_TRUE(PlatformLockTexture(t, &lock, false));
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        uint32_t c = argb[static_cast<size_t>(y * w + x)];
        // Rows are found through the pitch, which may be larger than the texels need.
        uint8_t* row = static_cast<uint8_t*>(lock.bits) + y * lock.pitch;
        if (PlatformBytesPerTexel(format) == 4) {
          reinterpret_cast<uint32_t*>(row)[x] = c;
        } else {
          reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(PlatformPackColour(format, c));
        }
      }
    }
    PlatformUnlockTexture(t);
    textures_.push_back(t);
    return t;
  }

  // 20 x 10: the left half red, the right half green.
  PlatformTexture* RedGreen() {
    std::vector<uint32_t> px(200);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 20; ++x) px[static_cast<size_t>(y * 20 + x)] = x < 10 ? kRed : kGreen;
    }
    PlatformTexture* t = MakeTexture(20, 10, px);
    // Without filtering the red and green halves keep a hard edge when scaled.
    PlatformSetTextureFilter(t, false);
    return t;
  }

  // Hands the texture over; the test must not free it as well.
  void Keep(PlatformTexture* t) { textures_.push_back(t); }

 private:
  std::vector<PlatformTexture*> textures_;
};
