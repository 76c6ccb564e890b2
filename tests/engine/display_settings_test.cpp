/*
 * Feeds made-up display modes to the display enumeration and checks which device settings are
 * chosen from them. A test installs a desktop mode and a mode list, enumerates them into its own
 * engine object, and then asks for windowed or full-screen settings, which are searched in that
 * enumeration. The enumeration must therefore be filled before any choice is made. The last two
 * tests need no display: they check the channel counts of the pixel formats and the growth of the
 * list type.
 */
#include "engine/display_settings.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine_dx9.h"
#include "platform/render.h"
#include "platform/render_types.h"
#include "tests/engine/gfx_fixture.h"

namespace {

constexpr uint32_t kX8 = TEXTURE_FORMAT_X8R8G8B8;
constexpr uint32_t k565 = TEXTURE_FORMAT_R5G6B5;

// An engine object of its own over a made-up display.
class DisplaySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { UseHeadlessVideo(); }
  // The made-up modes belong to the platform layer, not to engine_, so they are taken out with
  // null pointers or the next test would inherit them.
  void TearDown() override {
    FreeDisplayEnumeration(&engine_.enumeration);
    PlatformSetDisplayModesForTesting(nullptr, nullptr, 0);
    PlatformShutdownVideo();
  }

  // A mode is given as width, height, refresh rate and format. The modes must be installed before
  // EnumerateDisplay reads them; width and height are the size the later choice aims for.
  void Enumerate(const PlatformDisplayMode& desktop, const std::vector<PlatformDisplayMode>& modes,
                 int32_t width, int32_t height) {
    PlatformSetDisplayModesForTesting(&desktop, modes.data(), static_cast<int32_t>(modes.size()));
    engine_.requestedWidth = width;
    engine_.requestedHeight = height;
    engine_.enumeration.direct3D = true;
    ASSERT_EQ(EnumerateDisplay(&engine_.enumeration), RESULT_OK);
  }

  EngineDx9 engine_;
};

}  // namespace

// Both modes are below the smallest accepted size, so no adapter is entered and neither kind of
// settings can be found.
TEST_F(DisplaySettingsTest, OnlySmallModesGiveNoAdapterAndNoSettings) {
  Enumerate({600, 400, 60, kX8}, {{600, 400, 60, kX8}, {320, 240, 60, kX8}}, 1024, 768);
  EXPECT_EQ(engine_.enumeration.adapters.count, 0);
  EXPECT_FALSE(ChooseDeviceSettings(&engine_, false));
  EXPECT_FALSE(ChooseDeviceSettings(&engine_, true));
}

TEST_F(DisplaySettingsTest, ModesAreSortedAndFilteredByFormat) {
  Enumerate({1024, 768, 60, kX8},
            {{1280, 1024, 75, kX8}, {1024, 768, 60, kX8}, {1280, 1024, 60, kX8}, {800, 600, 60, k565},
             {639, 480, 60, kX8}},
            1024, 768);
  ASSERT_EQ(engine_.enumeration.adapters.count, 1);
  const AdapterEntry* adapter = engine_.enumeration.adapters.At(0);
  // Five modes go in and four remain, as 639 x 480 is too small. They are ordered by width, and
  // the two of 1280 x 1024 by refresh rate, 60 before 75.
  ASSERT_EQ(adapter->displayModes.count, 4);
  const int32_t widths[] = {800, 1024, 1280, 1280};
  const int32_t rates[] = {60, 60, 60, 75};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(adapter->displayModes.At(i).width, widths[i]);
    EXPECT_EQ(adapter->displayModes.At(i).refreshRate, rates[i]);
  }
  // The software device always exists; its combinations pair equal channels.
  ASSERT_GT(adapter->devices.count, 0);
  bool software = false;
  for (int32_t d = 0; d < adapter->devices.count; ++d) {
    const DeviceEntry* device = adapter->devices.At(d);
    // Gathered over all devices, because the software one may stand anywhere in the list.
    software |= device->deviceType == DISPLAY_DEVICE_SOFTWARE;
    for (int32_t c = 0; c < device->combinations.count; ++c) {
      const DeviceCombination* combination = device->combinations.At(c);
      // An 8-bit adapter format goes with an 8-bit back buffer and a 5-bit one with a 5-bit one;
      // alpha bits play no part in this check.
      EXPECT_EQ(ColourChannelBits(combination->adapterFormat), ColourChannelBits(combination->backBufferFormat));
      EXPECT_EQ(combination->multiSampleTypes.count, 1);
      // Software vertex processing comes last, after whatever kinds the device offers besides.
      EXPECT_EQ(combination->vertexProcessingKinds.At(combination->vertexProcessingKinds.count - 1),
                VERTEX_PROCESSING_SOFTWARE);
      EXPECT_TRUE(combination->presentIntervals.Contains(PRESENT_INTERVAL_DEFAULT_VALUE));
    }
  }
  EXPECT_TRUE(software);
}

TEST_F(DisplaySettingsTest, FullScreenTakesTheRequestedSizeAtTheBestRefreshRate) {
  struct Case {
    const char* name;
    std::vector<PlatformDisplayMode> modes;
    PlatformDisplayMode chosen;
  };
  const PlatformDisplayMode desktop{1024, 768, 60, kX8};
  // With the desktop at 60 Hz, 1280 x 1024 at 60 beats 75 and 85; without a 60 Hz entry, 85 beats
  // 75 and 70. The remaining cases lack 1280 x 1024 and step down through the desktop's mode, its
  // width, and finally what is there.
  const Case cases[] = {
      {"the desktop's refresh rate wins",
       {{1024, 768, 60, kX8}, {1280, 1024, 85, kX8}, {1280, 1024, 60, kX8}, {1280, 1024, 75, kX8}},
       {1280, 1024, 60, kX8}},
      {"otherwise the highest",
       {{1024, 768, 60, kX8}, {1280, 1024, 70, kX8}, {1280, 1024, 85, kX8}, {1280, 1024, 75, kX8}},
       {1280, 1024, 85, kX8}},
      {"an unlisted size falls back to the desktop's mode",
       {{800, 600, 60, kX8}, {1024, 768, 75, kX8}, {1024, 768, 60, kX8}, {1600, 1200, 60, kX8}},
       {1024, 768, 60, kX8}},
      {"or to another mode of the desktop's width",
       {{800, 600, 60, kX8}, {1024, 600, 60, kX8}, {1600, 1200, 60, kX8}},
       {1024, 600, 60, kX8}},
      {"or to any mode", {{800, 600, 60, kX8}, {1600, 1200, 60, kX8}}, {800, 600, 60, kX8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One engine object serves all cases, so the lists of the case before are released first.
    FreeDisplayEnumeration(&engine_.enumeration);
    Enumerate(desktop, c.modes, 1280, 1024);
    ASSERT_TRUE(FindBestFullScreenSettings(&engine_, false, false));
    const PlatformDisplayMode& mode = engine_.fullScreenSettings.displayMode;
    EXPECT_EQ(mode.width, c.chosen.width);
    EXPECT_EQ(mode.height, c.chosen.height);
    EXPECT_EQ(mode.refreshRate, c.chosen.refreshRate);
    // Full screen presents at once instead of waiting for the vertical retrace.
    EXPECT_EQ(engine_.fullScreenSettings.presentInterval, PRESENT_INTERVAL_IMMEDIATE_VALUE);
    EXPECT_EQ(engine_.settingsWindowed, 0);
  }
}

TEST_F(DisplaySettingsTest, WindowedSettingsUnlessFullScreenIsAskedFor) {
  Enumerate({1024, 768, 60, kX8}, {{1024, 768, 60, kX8}, {1280, 1024, 60, kX8}}, 800, 600);
  ASSERT_TRUE(ChooseDeviceSettings(&engine_, false));
  EXPECT_EQ(engine_.settingsWindowed, 1);
  const DeviceSettings& windowed = engine_.windowedSettings;
  ASSERT_NE(windowed.combination, nullptr);
  EXPECT_EQ(windowed.combination->windowed, 1);
  EXPECT_EQ(windowed.combination->adapterFormat, kX8);
  EXPECT_EQ(windowed.combination->backBufferFormat, kX8);  // equal to the adapter's when there is one
  // The back buffer takes the requested 800 x 600 although no such mode is listed; a window need
  // not match a display mode.
  EXPECT_EQ(windowed.backBufferWidth, 800);
  EXPECT_EQ(windowed.backBufferHeight, 600);
  EXPECT_EQ(windowed.displayMode.width, 1024);  // the desktop mode

  // The same enumeration serves both choices. Asking for full screen fills the other settings and
  // turns the flag over.
  ASSERT_TRUE(ChooseDeviceSettings(&engine_, true));
  EXPECT_EQ(engine_.settingsWindowed, 0);
  EXPECT_EQ(engine_.fullScreenSettings.combination->windowed, 0);
}

TEST_F(DisplaySettingsTest, ADesktopInAFormatWithoutModesStillGivesFullScreen) {
  // No windowed combination matches a 16-bit desktop without 16-bit modes
  // of its own: only full screen remains, and it is used.
  Enumerate({1024, 768, 60, k565}, {{1024, 768, 60, kX8}}, 1024, 768);
  ASSERT_TRUE(ChooseDeviceSettings(&engine_, false));
  EXPECT_EQ(engine_.settingsWindowed, 0);
}

TEST(DisplayFormats, ChannelBits) {
  struct Case {
    uint32_t format;
    int32_t colour, alpha;
  };
  // One number stands for all colour channels: R5G6B5 counts as 5 although green has 6 bits. The
  // unused bits of X8R8G8B8 are no alpha, and the palette format P8 has no channels at all.
  const Case cases[] = {{TEXTURE_FORMAT_A8R8G8B8, 8, 8},    {TEXTURE_FORMAT_X8R8G8B8, 8, 0},
                        {TEXTURE_FORMAT_R5G6B5, 5, 0},      {TEXTURE_FORMAT_A1R5G5B5, 5, 1},
                        {TEXTURE_FORMAT_A4R4G4B4, 4, 4},    {TEXTURE_FORMAT_A2R10G10B10, 10, 2},
                        {TEXTURE_FORMAT_P8, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(ColourChannelBits(c.format), c.colour) << c.format;
    EXPECT_EQ(AlphaChannelBits(c.format), c.alpha) << c.format;
  }
}

TEST(DisplayLists, GrowInStepsAndCompareByValue) {
  GrowableList<int32_t> list;
  for (int32_t i = 0; i < 40; ++i) ASSERT_EQ(list.Append(i * 3), RESULT_OK);
  EXPECT_EQ(list.count, 40);
  // The capacity doubles when it is full: item 17 takes it to 32 and item 33 to 64, which is
  // enough for 40.
  EXPECT_EQ(list.capacity, 64);  // 16, 32, 64
  EXPECT_EQ(list.At(39), 117);
  // The list holds multiples of 3, so 30 is in it as 10 * 3 and 31 is not.
  EXPECT_TRUE(list.Contains(30));
  EXPECT_FALSE(list.Contains(31));
  list.Free();
  EXPECT_EQ(list.count, 0);
}
