// The load progress bar drawn through the headless window: the calibrated
// bar fills its rectangle in red from the left, and the splash picture under
// it shows first.
#include "tests/engine/gfx_fixture.h"

#include <cstring>

#include "game/state/hooks.h"
#include "game/startup/load_progress.h"

namespace {

uint32_t gNow;

class LoadBarWindow : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    std::memset(&gLoadProgress, 0, sizeof gLoadProgress);
    ResetLoadProgressHooks();
    gNow = 0;
    gGameHooks.Milliseconds = [] { return gNow; };
  }
  void TearDown() override {
    ResetLoadProgressHooks();
    ResetGameHooks();
    gSplashTexture = 0;
    GfxTest::TearDown();
  }
};

TEST_F(LoadBarWindow, TheBarGrowsInProportionToThePreviousRun) {
  WriteArt("splashscreen.bmp", test_images::Bmp24(std::vector<uint32_t>(kWidth * kHeight, kBlue), kWidth, kHeight));
  gSplashTexture = LoadTextureFile(u"splashscreen.bmp", 41000, kMagenta, 0, false);
  ASSERT_GT(gSplashTexture, 0);
  // The previous run: ticks at 0, 100, 400 ms.
  gLoadProgress.storedCount = 3;
  gLoadProgress.storedTicks[0] = 0;
  gLoadProgress.storedTicks[1] = 100;
  gLoadProgress.storedTicks[2] = 400;
  gLoadProgress.firstStoredTick = 0;
  gLoadProgress.storedDuration = 400;
  gLoadProgress.left = 40;
  gLoadProgress.top = 100;
  gLoadProgress.right = 240;
  gLoadProgress.bottom = 120;
  LoadProgressTick();
  LoadProgressTick();  // a quarter of the time: 50 of 200 pixels
  EXPECT_EQ(gLoadProgress.barWidth, 50u);
  EXPECT_EQ(Pixel(40, 110), kRed);
  EXPECT_EQ(Pixel(89, 110), kRed);
  EXPECT_EQ(Pixel(90, 110), kBlue);
  EXPECT_EQ(Pixel(40, 99), kBlue);
  LoadProgressTick();
  EXPECT_EQ(Pixel(239, 119), kRed);
  EXPECT_EQ(Pixel(240, 110), kBlue);
}

}  // namespace
