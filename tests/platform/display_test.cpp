/*
 * Checks the queries for displays, modes, device caps and back buffer formats, using SDL's dummy
 * driver in place of a real screen. The first test reads what the driver itself reports. The
 * second replaces that with a table of its own through PlatformSetDisplayModesForTesting, then
 * removes the table and expects the driver's answers again. The fixture clears the table and shuts
 * video down after each test.
 */
#include "platform/display.h"
#include "platform/render.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class DisplayTest : public ::testing::Test {
 protected:
  // These tests know the dummy driver's one display.
  void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
  void TearDown() override {
    // Null with a count of 0 drops a test's table, even when an assertion ended the test early, so
    // the next test starts from the driver's modes.
    PlatformSetDisplayModesForTesting(nullptr, nullptr, 0);
    PlatformShutdownVideo();
  }
};

}  // namespace

TEST_F(DisplayTest, ReportsWhatTheVideoDriverHas) {
  // The dummy driver has one display with one 1024 x 768 mode.
  ASSERT_EQ(PlatformDisplayCount(), 1);
  char name[64];
  EXPECT_TRUE(PlatformDisplayName(0, name, sizeof name));
  EXPECT_FALSE(PlatformDisplayName(1, name, sizeof name));
  PlatformDisplayMode desktop{};
  ASSERT_TRUE(PlatformDesktopDisplayMode(0, &desktop));
  EXPECT_EQ(desktop.width, 1024);
  EXPECT_EQ(desktop.height, 768);
  EXPECT_EQ(desktop.format, TEXTURE_FORMAT_X8R8G8B8);
  ASSERT_EQ(PlatformDisplayModeCount(0, TEXTURE_FORMAT_X8R8G8B8), 1);
  EXPECT_EQ(PlatformDisplayModeCount(0, TEXTURE_FORMAT_R5G6B5), 0);
  PlatformDisplayMode mode{};
  ASSERT_TRUE(PlatformDisplayModeAt(0, TEXTURE_FORMAT_X8R8G8B8, 0, &mode));
  EXPECT_EQ(mode.width, 1024);
  // Index 1 is one past the single mode counted above.
  EXPECT_FALSE(PlatformDisplayModeAt(0, TEXTURE_FORMAT_X8R8G8B8, 1, &mode));
  EXPECT_FALSE(PlatformDesktopDisplayMode(3, &desktop));

  PlatformDeviceCaps caps{};
  ASSERT_TRUE(PlatformGetDeviceCaps(0, DISPLAY_DEVICE_SOFTWARE, &caps));
  EXPECT_FALSE(caps.hardwareTransform);
  EXPECT_TRUE(caps.presentIntervals & PRESENT_INTERVAL_IMMEDIATE);
  EXPECT_FALSE(PlatformGetDeviceCaps(0, DISPLAY_DEVICE_REFERENCE, &caps));
  uint32_t quality = 0;
  EXPECT_TRUE(PlatformCheckMultiSampleType(0, DISPLAY_DEVICE_SOFTWARE, TEXTURE_FORMAT_A8R8G8B8, true, 0, &quality));
  // With no multisampling there is still one quality level, so the count is 1 rather than 0.
  EXPECT_EQ(quality, 1u);
  EXPECT_FALSE(PlatformCheckMultiSampleType(0, DISPLAY_DEVICE_SOFTWARE, TEXTURE_FORMAT_A8R8G8B8, true, 2, &quality));
}

TEST_F(DisplayTest, BackBufferFormatsMatchTheirDisplayFormat) {
  const PlatformDisplayMode desktop{1920, 1080, 60, TEXTURE_FORMAT_X8R8G8B8};
  const PlatformDisplayMode modes[] = {
      {640, 480, 60, TEXTURE_FORMAT_X8R8G8B8},
      {800, 600, 60, TEXTURE_FORMAT_R5G6B5},
      {1024, 768, 60, TEXTURE_FORMAT_X8R8G8B8},
      {1024, 768, 75, TEXTURE_FORMAT_X8R8G8B8},
  };
  PlatformSetDisplayModesForTesting(&desktop, modes, 4);
  EXPECT_EQ(PlatformDisplayCount(), 1);
  EXPECT_EQ(PlatformDisplayModeCount(0, TEXTURE_FORMAT_X8R8G8B8), 3);
  EXPECT_EQ(PlatformDisplayModeCount(0, TEXTURE_FORMAT_R5G6B5), 1);
  PlatformDisplayMode mode{};
  // The index counts within one format. The X8R8G8B8 modes are 640x480, 1024x768 at 60 and
  // 1024x768 at 75, so index 2 passes over the R5G6B5 entry and gives 75 Hz.
  ASSERT_TRUE(PlatformDisplayModeAt(0, TEXTURE_FORMAT_X8R8G8B8, 2, &mode));
  EXPECT_EQ(mode.refreshRate, 75);
  ASSERT_TRUE(PlatformDesktopDisplayMode(0, &mode));
  EXPECT_EQ(mode.width, 1920);

  struct Case {
    uint32_t adapter, backBuffer;
    bool windowed, ok;
  };
  // An alpha channel in the back buffer does not spoil a match: A8R8G8B8 goes with X8R8G8B8. In a
  // window the adapter format must also be the desktop's, which is why the R5G6B5 pair passes only
  // in full screen.
  const Case cases[] = {
      {TEXTURE_FORMAT_X8R8G8B8, TEXTURE_FORMAT_A8R8G8B8, true, true},
      {TEXTURE_FORMAT_X8R8G8B8, TEXTURE_FORMAT_X8R8G8B8, false, true},
      {TEXTURE_FORMAT_X8R8G8B8, TEXTURE_FORMAT_R5G6B5, true, false},
      {TEXTURE_FORMAT_R5G6B5, TEXTURE_FORMAT_R5G6B5, false, true},
      {TEXTURE_FORMAT_R5G6B5, TEXTURE_FORMAT_R5G6B5, true, false},  // the desktop runs 32-bit
      {TEXTURE_FORMAT_X1R5G5B5, TEXTURE_FORMAT_A1R5G5B5, false, false},  // no such modes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlatformCheckDeviceType(0, DISPLAY_DEVICE_SOFTWARE, c.adapter, c.backBuffer, c.windowed), c.ok)
        << c.adapter << " " << c.backBuffer << " " << c.windowed;
  }

  PlatformSetDisplayModesForTesting(nullptr, nullptr, 0);
  ASSERT_TRUE(PlatformDesktopDisplayMode(0, &mode));
  EXPECT_EQ(mode.width, 1024);
}
