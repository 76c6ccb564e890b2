// Map geometry, the display helpers and the unit and area sync checksums.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/game_queries.h"
#include "engine/screens.h"
#include "game/startup/map_geometry.h"
#include "game/records/sync_records.h"
#include "tests/game/game_fixture.h"

namespace {

TEST(SyncChecksums, RecordsStartWithTheirIdAndSumAsTheirWords) {
  ClearGameTables();
  gUnitCount = 10;
  gUnits[5].type = 3;
  // Words of the record: the id 5, 0, no carrier (0, 0), multiplicity 0
  // (0, 0), the type 3 and 49 zeros; both sums by hand.
  EXPECT_EQ(UnitSyncChecksum(5), 0x01ae0008u);
  gAreaCount = 8;
  gAreas[7].owner = 2;
  gAreas[7].nation = 5;
  // Words 7, 2, 5 and 46 zeros.
  EXPECT_EQ(AreaSyncChecksum(7), 0x02a2000eu);
}

TEST(SyncChecksums, SharedFieldsChangeTheSumAndInvalidIdsGiveZero) {
  ClearGameTables();
  gUnitCount = 10;
  gAreaCount = 8;
  gUnits[4].type = 5;
  const uint32_t before = UnitSyncChecksum(4);
  gUnits[4].damage = 1;
  EXPECT_NE(UnitSyncChecksum(4), before);
  gUnits[4].reserved3e8[0] = 9;  // not a shared field
  const uint32_t damaged = UnitSyncChecksum(4);
  gUnits[4].reserved3e8[0] = 0;
  EXPECT_EQ(UnitSyncChecksum(4), damaged);

  const uint32_t area = AreaSyncChecksum(3);
  gAreas[3].frozenConditions[4].values[3] = 1;  // the last bytes of the record
  EXPECT_NE(AreaSyncChecksum(3), area);

  gUnits[6].type = 22;  // a free slot
  EXPECT_EQ(UnitSyncChecksum(6), 0u);
  EXPECT_EQ(UnitSyncChecksum(0), 0u);
  EXPECT_EQ(UnitSyncChecksum(10), 0u);
  EXPECT_EQ(AreaSyncChecksum(0), 0u);
  EXPECT_EQ(AreaSyncChecksum(8), 0u);
}

TEST(DisplayHelpers, SmallConversionsByTable) {
  struct { int32_t player; int32_t position; } order[] = {{1, 0}, {2, 1}, {3, 2}, {5, 3}, {4, 4}, {6, 0}, {0, 0}};
  for (const auto& c : order) EXPECT_EQ(DisplayPosOfPlayer(static_cast<uint32_t>(c.player)), c.position) << c.player;
  EXPECT_EQ(PlayerAtDisplayPos(3), 5u);
  EXPECT_EQ(PlayerAtDisplayPos(5), 0u);
  EXPECT_EQ(PlayerAtDisplayPos(7), 0u);

  struct { int32_t setting; int32_t volume; } volumes[] = {{10, 0}, {0, -4000}, {11, 0}, {5, -2000}};
  for (const auto& c : volumes) EXPECT_EQ(SettingToVolume(c.setting), c.volume) << c.setting;

  EXPECT_EQ(TextureInSet(100, 3), 103);
  EXPECT_EQ(TextureInSet(0, 3), 0);

  struct { const char16_t* text; uint32_t value; const char16_t* after; } hex[] = {
      {u"0xFF00AA11", 0xFF00AA11u, u"0xff00aa11"},
      {u"colour 1aB  ", 0x1ABu, u"colour 1ab  "},
      {u"none", 0xEu, u"none"},   // "e" is a digit; "n" ends it
      {u"", 0u, u""},
      {u"123456789", 0x23456789u, u"123456789"},  // only the last eight digits fit
  };
  for (const auto& c : hex) {
    std::u16string text = c.text;
    EXPECT_EQ(ParseTrailingHex(text.data()), c.value);
    EXPECT_EQ(text, std::u16string(c.after));
  }
}

TEST(DisplayHelpers, WesternAlliedPicturesFollowThePreferences) {
  static int32_t british = 1;
  static int32_t oneIcon = 1;
  gGameQueries.PreferenceWord = [](int32_t w) {
    return w == PREF_BRITISH_GRAPHICS ? british : w == PREF_ONE_ALLY_ICON ? oneIcon : 0;
  };
  EXPECT_EQ(PictureNation(1, 7), 7);
  EXPECT_EQ(PictureNation(4, 37), 10);
  british = 0;
  EXPECT_EQ(PictureNation(4, 10), 37);
  oneIcon = 0;
  EXPECT_EQ(PictureNation(4, 10), 10);
  EXPECT_EQ(PictureNation(4, 12), 37);

  ClearGameTables();
  gPairChipTable[1][3] = 13;
  gPairChipTable[4][2] = 42;
  gPairChipTable[11][2] = 112;
  EXPECT_EQ(PairChipTexture(1, 3, 0, 0), 13u);
  EXPECT_EQ(PairChipTexture(2, 4, 0, 0), 112u);  // British graphics off: the second set
  EXPECT_EQ(PairChipTexture(2, 4, 0, 10), 42u);  // a British unit: the first set
  british = 1;
  EXPECT_EQ(PairChipTexture(4, 2, 0, 38), 112u);
  EXPECT_EQ(PairChipTexture(4, 2, 0, 0), 42u);
  ResetGameQueries();
}

class MapScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateScreenManager(10, &manager_));
    for (int32_t id = MAP_SCREEN_FIRST; id < MAP_SCREEN_FIRST + MAP_VIEW_COUNT; ++id) {
      ASSERT_GT(RegisterScreen(id, nullptr, nullptr, nullptr, nullptr, 1), 0);
      SetScreenPosition(id, 10, 20);
      SetScreenSize(id, 400, 300);
    }
    std::memset(gMapViews, 0, sizeof gMapViews);
    gMapWidth = MAP_WIDTH_PIXELS;
    gMapZoom = 4000;
    gInsetZoom = 0;
  }
  void TearDown() override {
    DestroyScreenManager();
    gMapZoom = 4000;
    gInsetZoom = 0;
  }
  ScreenManager manager_;
};

TEST_F(MapScreens, ScreenAndMapCoordinatesWrapAtTheMapWidth) {
  gMapViews[0] = {MAP_WIDTH_PIXELS - 100, 50};
  int32_t x = 0;
  int32_t y = 0;
  // Just right of the map's east end lands at its start.
  ASSERT_TRUE(ScreenToMap(2, 10 + 150, 20 + 5, &x, &y));
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 55);
  ASSERT_TRUE(ScreenToMap(2, 10 + 100, 20, &x, &y));
  EXPECT_EQ(x, 0);
  // And back: a map x past the view's origin across the seam.
  int32_t sx = 0;
  int32_t sy = 0;
  ASSERT_TRUE(MapToScreen(2, 50, 55, &sx, &sy));
  EXPECT_EQ(sx, 160);
  EXPECT_EQ(sy, 25);
  // Outside the screen: -999 for both.
  ASSERT_TRUE(ScreenToMap(2, 5, 25, &x, &y));
  EXPECT_EQ(x, -999);
  EXPECT_EQ(y, -999);
  EXPECT_FALSE(ScreenToMap(9, 50, 50, &x, &y));
}

TEST_F(MapScreens, TheInsetUsesItsOwnZoomAndPicksTheGrid) {
  gMapZoom = 2000;   // half size
  gInsetZoom = 8000; // double size
  int32_t x = 0;
  int32_t y = 0;
  ASSERT_TRUE(ScreenToMap(2, 10 + 100, 20 + 100, &x, &y));
  EXPECT_EQ(x, 200);
  ASSERT_TRUE(ScreenToMap(4, 10 + 100, 20 + 100, &x, &y));
  EXPECT_EQ(x, 50);
  std::memset(gRegionPickGrid, 0, sizeof gRegionPickGrid);
  gRegionPickGrid[(200 / 4) * PICK_GRID_ROWS + 200 / 4] = 17;
  EXPECT_EQ(RegionAtScreen(2, 10 + 100, 20 + 100), 17u);
  EXPECT_EQ(RegionAtScreen(2, 0, 0), 0u);
}

}  // namespace
