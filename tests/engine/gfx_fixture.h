#pragma once
// The engine's window and device, headless: the dummy video driver and SDL's
// software renderer, with an install folder of its own for the pictures the
// tests write.

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/engine_dx9.h"
#include "engine/files.h"
#include "engine/screens.h"
#include "engine/primitives.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "platform/display.h"
#include "platform/render.h"
#include "tests/platform/test_images.h"

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kMagenta = 0xFFFF00FFu;

// Under the leak checker: allocations made between true and false are not
// reported (for system libraries a video driver loads and unloads, which the
// checker can no longer name).
inline void IgnoreLeaksOfTheSystemLibraries(bool ignore) {
#if defined(__SANITIZE_ADDRESS__)
  if (ignore) {
    __lsan_disable();
  } else {
    __lsan_enable();
  }
#else
  (void)ignore;
#endif
}

inline void UseHeadlessVideo() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_RENDER_DRIVER", "software", 1);
}

class GfxTest : public ::testing::Test {
 protected:
  static constexpr int32_t kWidth = 320;
  static constexpr int32_t kHeight = 240;

  void SetUp() override {
    UseHeadlessVideo();
    std::random_device seed;
    root_ = std::filesystem::temp_directory_path() / ("ostravo_gfx_" + std::to_string(seed()));
    std::filesystem::create_directories(root_ / "dat" / "art");
    WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, root_.u16string().c_str());
    gEngine.fixedSize = 1;
    ASSERT_TRUE(CreateEngineWindow(&gEngine, nullptr, nullptr, kWidth, kHeight, false, 130));
    gScreensLive = 1;
  }

  void TearDown() override {
    DestroyEngine(&gEngine);
    PlatformShutdownVideo();
    PlatformSetDisplayModesForTesting(nullptr, nullptr, 0);
    gScreensLive = 0;
    gInstallFolder[0] = 0;
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  uint32_t Pixel(int32_t x, int32_t y) {
    uint32_t p = 0;
    PlatformRect r{x, y, x + 1, y + 1};
    EXPECT_TRUE(PlatformReadBackBuffer(&r, &p, 4)) << "at " << x << "," << y;
    return p;
  }

  void Clear(uint32_t colour) {
    Rect all{0, 0, kWidth, kHeight};
    FillRectangle(&all, colour, nullptr);
  }

  // Writes a picture under dat/art (relative path with "/").
  void WriteArt(const std::string& relative, const std::vector<uint8_t>& bytes) {
    std::filesystem::path path = root_ / "dat" / "art" / relative;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(test_images::WriteFile(path.string(), bytes));
  }

  // A 32-bit TGA of the pixels under dat/art, loaded as a texture.
  int32_t LoadArt(const std::string& name, const std::vector<uint32_t>& argb, int32_t w, int32_t h,
                  uint32_t id = 0, uint32_t colourKey = 0, uint32_t format = 0) {
    WriteArt(name, test_images::Tga32(argb, w, h));
    std::u16string wide(name.begin(), name.end());
    int32_t number = LoadTextureFile(wide.c_str(), id, colourKey, format, false);
    EXPECT_GT(number, 0) << name;
    return number;
  }

  // 20 x 10: the left half red, the right half green.
  int32_t RedGreen(uint32_t id = 0) {
    std::vector<uint32_t> px(200);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 20; ++x) px[static_cast<size_t>(y * 20 + x)] = x < 10 ? kRed : kGreen;
    }
    return LoadArt("redgreen.tga", px, 20, 10, id);
  }

  std::filesystem::path root_;
};
