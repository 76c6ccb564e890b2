// The start-up load on the generated world map (build/<dir>/dat): the art
// description's map_region lines with their region pictures, the region pick
// grid and the region locations; and the whole start-up load with the map,
// a game data file, a scenario list and small stand-in chip and interface
// pictures.

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/animations.h"
#include "engine/files.h"
#include "engine/fonts.h"
#include "engine/picture_sets.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/startup/art_file.h"
#include "game/startup/game_data.h"
#include "game/startup/load_progress.h"
#include "game/startup/map_geometry.h"
#include "game/startup/region_map.h"
#include "game/scenario/scenario_hooks.h"
#include "game/startup/startup_data.h"
#include "tests/game/startup_data_set.h"

namespace fs = std::filesystem;

namespace {

// Times the start-up load at three depths: the map stages together, the pick grid alone, and
// LoadStartupData on a temporary install folder. The cases share the program's global tables, so
// each one points the install folder at its data, loads, and calls ReleaseLoad before anything is
// loaded again. ResetScenarioHooks at the end takes back the stop hook that UseInstall replaced. A
// case is skipped when the generated map description is absent.
const fs::path kDat = OSTRAVO_MAP_DAT;

// Stands in for the fatal stop and simply returns, so a failed load runs on; the cases notice it
// by checking what was loaded, such as the area count.
void NoStop(const char16_t*) {}

void UseInstall(const fs::path& install) {
  // The folder wanted here is the one that contains dat, not dat itself, hence the callers pass
  // kDat.parent_path() or root.
  WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, install.u16string().c_str());
  gScenarioHooks.FatalStop = NoStop;
}

void ReleaseLoad() {
  DestroyPictureTables();
  DestroyAnimations();
  DestroyFontTable();
  DestroyTextureTable();
  ClearArtTables();
  ClearGameDataTables();
  // With the count back at zero, the next pass's check for 300 areas cannot succeed on areas left
  // from this one.
  gAreaCount = 0;
  gMapHeight = 0;
}

void BM_MapStages(benchmark::State& state) {
  if (!fs::exists(kDat / "ostravoartmap.txt")) {
    state.SkipWithError("the world map is not generated");
    return;
  }
  UseInstall(kDat.parent_path());
  for (auto _ : state) {
    ParseArtFile(u"ostravoartmap.txt", nullptr);
    // This case runs the stages by hand, so it supplies the map width itself, before the grid is
    // built.
    gMapWidth = MAP_WIDTH_PIXELS;
    BuildRegionPickGrid();
    benchmark::DoNotOptimize(LoadRegionLocations(nullptr));
    state.PauseTiming();
    // The check has to come before ReleaseLoad, which sets the area count to zero.
    if (gAreaCount < 300) state.SkipWithError("too few areas");
    ReleaseLoad();
    state.ResumeTiming();
  }
  ResetScenarioHooks();
}
BENCHMARK(BM_MapStages)->Unit(benchmark::kMillisecond);

// The pick grid alone, from the region pictures loaded once.
void BM_PickGrid(benchmark::State& state) {
  if (!fs::exists(kDat / "ostravoartmap.txt")) {
    state.SkipWithError("the world map is not generated");
    return;
  }
  UseInstall(kDat.parent_path());
  ParseArtFile(u"ostravoartmap.txt", nullptr);
  gMapWidth = MAP_WIDTH_PIXELS;
  // Each pass builds over the grid of the last one with no release between, so it relies on the
  // build leaving the region pictures loaded.
  for (auto _ : state) BuildRegionPickGrid();
  ReleaseLoad();
  ResetScenarioHooks();
}
BENCHMARK(BM_PickGrid)->Unit(benchmark::kMillisecond);

void BM_WholeStartupLoad(benchmark::State& state) {
  if (!fs::exists(kDat / "ostravoartmap.txt")) {
    state.SkipWithError("the world map is not generated");
    return;
  }
  std::random_device seed;
  const fs::path root = fs::temp_directory_path() / ("ostravo_bench_startup_" + std::to_string(seed()));
  const fs::path dat = root / "dat";
  fs::create_directories(dat / "art");
  // The map pictures are linked rather than copied. remove_all at the end deletes the link and
  // does not follow it, so the generated map stays.
  fs::create_directory_symlink(kDat / "art" / "map", dat / "art" / "map");
  fs::copy_file(kDat / "ostravoartmap.txt", dat / "ostravoartmap.txt");
  fs::copy_file(kDat / "ostravomapregionloc.txt", dat / "ostravomapregionloc.txt");
  std::ofstream(dat / "ostravoart.txt") << "MAP_ZOOM,4000,2000,1000,500\nINCLUDE,ostravoartmap.txt\n";
  std::ofstream(dat / "ostravogamedata.txt") << "PlayerOrder(1, 2, 3, 5, 4)\n";
  std::ofstream(dat / "ostravoscenario.txt") << "Scenario(0, regions1939.txt, \"1939\")\n";
  // The spelling matters, mixed case and spaces included, wherever the file system tells case
  // apart.
  const char* chips[] = {"German Chip.tga",    "Japan Chip.tga",     "Russia Chip.tga",    "Allied Chip.tga",
                         "Chinese Chip.tga",   "Neutral Chip.tga",   "German-Russia.tga",  "German-Allied.tga",
                         "German-china.tga",   "German-Neutral.tga", "Japan-Russia.tga",   "Japan-Allied.tga",
                         "Japan-China.tga",    "Japan-Neutral.tga",  "Russia-Neutral.tga", "Allied-Neutral.tga",
                         "China-Neutral.tga",  "engl chip.tga",      "german-engl.tga",    "japan-engl.tga",
                         "engl-neutral.tga",   "allied-russia.tga",  "frpricon.tga"};
  constexpr uint32_t kGrey = 0xFF808080u;
  for (const char* chip : chips) startup_data_set::WritePicture(dat, chip, 74, 50, kGrey);
  startup_data_set::WritePicture(dat, "gui/topgui-but.bmp", 1024, 50, kGrey);
  startup_data_set::WritePicture(dat, "gui/AttackSelecGUI.bmp", 300, 200, kGrey);
  startup_data_set::WritePicture(dat, "gui/attackselec-but.bmp", 220, 227, kGrey);
  UseInstall(root);
  for (auto _ : state) {
    LoadStartupData();
    state.PauseTiming();
    // A round trip through the loaded data: the label point of region 1, looked up in the pick
    // grid, must give region 1 again. The count is tested first, so the lookup is made only when
    // enough areas are present.
    if (gAreaCount < 300 || RegionAtMapPixel(gRegionLocations[1].labelX, gRegionLocations[1].labelY) != 1) {
      state.SkipWithError("the map did not load");
    }
    ReleaseLoad();
    state.ResumeTiming();
  }
  ResetScenarioHooks();
  // The folder is about to be deleted, so the global path must not go on naming it.
  gInstallFolder[0] = 0;
  std::error_code ignored;
  // The error_code form reports a failed removal without throwing, so leftovers in the temporary
  // folder do not end the run.
  fs::remove_all(root, ignored);
}
BENCHMARK(BM_WholeStartupLoad)->Unit(benchmark::kMillisecond);

}  // namespace
