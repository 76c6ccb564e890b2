/*
 * Gives each start-up loader test a clean set of the program's global tables and a temporary
 * folder to load from. SetUp creates the folder first, then clears the tables and installs the
 * recording hooks; a derived fixture calls it before setting hooks of its own, since ResetAll
 * resets them. Tests write their input under the dat folder, run a loader, and then read the
 * globals, gFatals and StartupMessages. TearDown clears the same state again, so little is carried
 * from one test to the next in the process.
 */
#pragma once
// Start-up loader tests: a temporary install folder with "dat", "dat/art" and
// "dat/save" that the tests write small data files and pictures into, cleared
// game and art tables, and recording hooks for fatal stops and messages.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/animations.h"
#include "engine/files.h"
#include "engine/fonts.h"
#include "engine/game_queries.h"
#include "engine/picture_sets.h"
#include "engine/sound_table.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/startup/art_file.h"
#include "game/startup/game_data.h"
#include "game/startup/load_progress.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "game/startup/region_map.h"
#include "game/startup/rule_conditions.h"
#include "game/startup/rules_script.h"
#include "game/scenario/scenario_hooks.h"
#include "game/scenario/scenario_list.h"
#include "game/startup/startup_data.h"
#include "game_fixture.h"
#include "tests/platform/test_images.h"

inline std::vector<std::u16string> gFatals;

// The lines the loaders added to the event message list.
inline std::vector<std::u16string>& StartupMessages() {
  static std::vector<std::u16string> lines;
  return lines;
}

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_.emplace("ostravo_startup_", std::initializer_list<std::filesystem::path>{"dat/art/map", "dat/save"});
    root_ = install_->Root();
    ClearGameTables();
    ResetAll();
    gFatals.clear();
    // Set after ResetAll, which resets the scenario hooks. The hook records the text and returns,
    // so code after a fatal stop goes on running unless the loader itself returns.
    gScenarioHooks.FatalStop = [](const char16_t* t) { gFatals.emplace_back(t); };
  }

  void TearDown() override {
    ResetAll();
    DestroyPictureTables();
    DestroyAnimations();
    DestroyFontTable();
    DestroyTextureTable();
    // An explicit reset ends the folder object here, after the tables are destroyed, and not later
    // with the fixture object.
    install_.reset();
    gInstallFolder[0] = 0;
  }

  static void ResetAll() {
    ResetScenarioHooks();
    ResetGameHooks();
    ResetGameQueries();
    ResetLoadProgressHooks();
    ResetStartupHooks();
    ResetRuleActionHooks();
    StartupMessages().clear();
    gScenarioHooks.AddMessage = [](const char16_t* t) -> int32_t {
      StartupMessages().emplace_back(t);
      // The result is the index of the line just added: 0 for the first message, 1 for the second.
      return static_cast<int32_t>(StartupMessages().size()) - 1;
    };
    ClearArtTables();
    ClearGameDataTables();
    ClearRuleRecords();
    std::memset(&gRuleBlockStack, 0, sizeof gRuleBlockStack);
    std::memset(gCombatGroups, 0, sizeof gCombatGroups);
    std::memset(gRegionPickGrid, 0, sizeof gRegionPickGrid);
    std::memset(gRegionLocations, 0, sizeof gRegionLocations);
    std::memset(gPairChipTable, 0, sizeof gPairChipTable);
    std::memset(gMapViews, 0, sizeof gMapViews);
    std::memset(&gPrefs, 0, sizeof gPrefs);
    std::memset(gPlayerSetup, 0, sizeof gPlayerSetup);
    std::memset(gScenarioFiles, 0, sizeof gScenarioFiles);
    std::memset(gScenarioTitles, 0, sizeof gScenarioTitles);
    std::memset(&gLoadProgress, 0, sizeof gLoadProgress);
    gScenarioCount = 0;
    // Not zero like most of the state here: tests start with the full map width and, below, a zoom
    // of 4000.
    gMapWidth = MAP_WIDTH_PIXELS;
    gMapHeight = 0;
    gMapZoom = 4000;
    gArtReloadMode = 0;
    gLoadProgressSuppressed = 0;
    gPopupFlag = 0;
    gSplashTexture = 0;
  }

  std::filesystem::path Dat(const std::string& relative) const { return root_ / "dat" / relative; }

  void WriteDat(const std::string& relative, const std::string& text) const {
    const std::filesystem::path path = Dat(relative);
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps line ends as the test wrote them, on Windows too.
    std::ofstream out(path, std::ios::binary);
    out << text;
  }

  void WriteBytes(const std::string& relative, const std::vector<uint8_t>& bytes) const {
    const std::filesystem::path path = Dat(relative);
    std::filesystem::create_directories(path.parent_path());
    // A failed ASSERT leaves only this helper; the calling test runs on, though it is marked as
    // failed.
    ASSERT_TRUE(test_images::WriteFile(path.string(), bytes));
  }

  // A picture of the art folder: w x h of one colour, with the pixels that
  // the mask function rejects left transparent.
  template <typename Opaque>
  void WritePicture(const std::string& relative, int w, int h, uint32_t colour, Opaque opaque) const {
    std::vector<uint32_t> pixels(static_cast<size_t>(w * h), 0);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Rows are stored one after another: with w = 4, the pixel x = 1, y = 2 is element 2 * 4 +
        // 1 = 9.
        if (opaque(x, y)) pixels[static_cast<size_t>(y * w + x)] = colour;
      }
    }
    WriteBytes("art/" + relative, test_images::Tga32(pixels, w, h));
  }
  void WriteSolidPicture(const std::string& relative, int w, int h, uint32_t colour = 0xFF336699u) const {
    WritePicture(relative, w, h, colour, [](int, int) { return true; });
  }

  // Each 16-bit unit is cut to one char, so only ASCII text comes through unchanged; enough for
  // failure output.
  static std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

  std::optional<TempInstallFolder> install_;
  std::filesystem::path root_;
};
