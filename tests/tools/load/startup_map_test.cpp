// The generated world map read back through the start-up readers: the art
// description's map_region lines with the region pictures, the region pick
// grid built from them and the region location file. Every area's label
// must pick the area itself.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/startup/art_file.h"
#include "game/startup/map_geometry.h"
#include "game/startup/region_map.h"
#include "game/scenario/scenario_hooks.h"

namespace {

std::vector<std::u16string> gStops;

class GeneratedMapStartup : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::filesystem::path install = std::filesystem::path(OSTRAVO_MAP_DAT).parent_path();
    WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, install.u16string().c_str());
    gScenarioHooks.FatalStop = [](const char16_t* t) { gStops.emplace_back(t); };
    gAreaCount = 0;
    ParseArtFile(u"ostravoartmap.txt", nullptr);
    gMapWidth = MAP_WIDTH_PIXELS;
    BuildRegionPickGrid();
    loaded_ = LoadRegionLocations(nullptr);
  }
  static void TearDownTestSuite() {
    DestroyTextureTable();
    ResetScenarioHooks();
    gInstallFolder[0] = 0;
  }
  static int32_t loaded_;
};
int32_t GeneratedMapStartup::loaded_ = 0;

TEST_F(GeneratedMapStartup, EveryAreaHasItsPictureAndLocation) {
  EXPECT_TRUE(gStops.empty());
  EXPECT_EQ(loaded_, 1);
  ASSERT_GT(gAreaCount, 300u);
  for (uint32_t area = 1; area < gAreaCount; ++area) {
    EXPECT_GT(gAreaImageTextures[area], 0) << "area " << area;
    const RegionLocation& l = gRegionLocations[area];
    EXPECT_TRUE(l.labelX >= 0 && l.labelX < MAP_WIDTH_PIXELS && l.labelY >= 0 && l.labelY < MAP_HEIGHT_PIXELS)
        << "area " << area;
  }
  EXPECT_LE(gMapHeight, static_cast<uint32_t>(MAP_HEIGHT_PIXELS));
  EXPECT_LT(gMapTopRow, gMapBottomRow);
}

TEST_F(GeneratedMapStartup, EveryLabelPicksItsOwnArea) {
  for (uint32_t area = 1; area < gAreaCount; ++area) {
    const RegionLocation& l = gRegionLocations[area];
    EXPECT_EQ(RegionAtMapPixel(l.labelX, l.labelY), area) << "label of area " << area;
  }
}

}  // namespace
