// The whole start-up load on the data set the build generates: the art
// description with its fonts and unit pictures, the world map, the region
// locations, the game data file with its sounds and music, and the scenario
// list. Nothing it needs may be missing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/fonts.h"
#include "engine/sound_table.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/startup/art_file.h"
#include "game/startup/load_progress.h"
#include "game/scenario/scenario_hooks.h"
#include "game/scenario/scenario_list.h"
#include "game/startup/startup_data.h"

namespace {

std::vector<std::u16string> gStartupStops;
std::vector<std::u16string> gStartupReports;

TEST(GeneratedDataSet, TheStartupLoadFindsEverythingItNeeds) {
  const std::filesystem::path install = std::filesystem::path(OSTRAVO_MAP_DAT).parent_path();
  WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, install.u16string().c_str());
  gScenarioHooks.FatalStop = [](const char16_t* t) { gStartupStops.emplace_back(t); };
  gScenarioHooks.AddMessage = [](const char16_t* t) -> int32_t {
    gStartupReports.emplace_back(t);
    return static_cast<int32_t>(gStartupReports.size()) - 1;
  };
  gAreaCount = 0;

  LoadStartupData();

  for (const std::u16string& stop : gStartupStops) ADD_FAILURE() << std::string(stop.begin(), stop.end());
  for (const std::u16string& line : gStartupReports) {
    EXPECT_NE(line.rfind(u"EngText Error", 0), 0u) << std::string(line.begin(), line.end());
  }
  EXPECT_GT(gAreaCount, 300u);
  EXPECT_GE(gScenarioCount, 4u);
  EXPECT_GT(gSoundTable.count, 0);
  // Bitmap fonts 1 to 6, found by their ids.
  std::vector<uint32_t> ids;
  for (int32_t n = 0; FontRecordOf(n) != nullptr; ++n) {
    if (FontRecordOf(n)->bitmap != nullptr) ids.push_back(FontRecordOf(n)->id);
  }
  for (uint32_t id = 1; id <= 6; ++id) {
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << "font " << id;
  }
  EXPECT_NE(gSplashTexture, 0);

  DestroyFontTable();
  DestroyTextureTable();
  ClearSoundTable();
  ResetScenarioHooks();
  gInstallFolder[0] = 0;
}

}  // namespace
