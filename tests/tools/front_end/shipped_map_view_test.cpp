// The map of a new game of the first scenario (July 1939) in the real
// window, on the data set the build generates: the game is started from the
// main menu as a person would; in Germany's movement phase the map is shown
// at every zoom level over Europe, over the Pacific and over the whole
// world, and saved as screenshots (front_end_artifacts/map_*.png) to be
// looked at. The map must show the owners' colours, the units' chips and the
// sea, and scroll and zoom.

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/list_widget.h"
#include "engine/screens.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/startup/art_file.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/input_inject.h"
#include "platform/render.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "tests/engine/gfx_fixture.h"
#include "tests/tools/front_end/window_driver.h"
#include "ui/front_end/main_menu.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/ui_hooks.h"
#include "ui/map/game_bar.h"
#include "ui/map/map_paint.h"
#include "ui/map/map_view.h"
#include "ui/map/move_paths.h"
#include "game/records/unit_slots.h"
#include "game/state/state_queries.h"
#include "rules/movement/move_check.h"
#include "rules/movement/path_search.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDat = OSTRAVO_MAP_DAT;
constexpr uint32_t kGiveUpMs = 400000;

fs::path gArtifacts;

using window_driver::ClickValue;
using window_driver::Frame;
using window_driver::Shown;

void Save(const std::vector<uint32_t>& px, const std::string& name) {
  window_driver::SavePng(px, gArtifacts / "front_end_artifacts", name);
}

// What one screenshot showed of the map (below the game bar).
struct Look {
  std::string name;
  int32_t distinctColours = 0;
  double blackShare = 0;
};

struct Script {
  int step = 0;
  uint32_t started = 0;
  uint32_t waitUntil = 0;
  std::string failure;
  std::vector<Look> looks;
  bool scrolled = false;
  bool wrapped = false;
  int32_t zoomBefore = 0;
  int32_t zoomAfterClick = 0;
  int32_t edgeStartX = 0;
  int32_t edgeScrolledBy = 0;
  int32_t pathPixels = -1;  // green path pixels with a unit in hand; -1 no unit found
};
Script gScript;

Look Inspect(const std::vector<uint32_t>& px, const std::string& name) {
  Look look;
  look.name = name;
  std::vector<uint32_t> seen;
  size_t black = 0, total = 0;
  for (int32_t y = 80; y < gScreenHeight; y += 3) {
    for (int32_t x = 0; x < gScreenWidth; x += 3) {
      const uint32_t c = px[static_cast<size_t>(y) * static_cast<size_t>(gScreenWidth) + static_cast<size_t>(x)];
      ++total;
      if ((c & 0xFFFFFFu) == 0) ++black;
      if (seen.size() < 4096 && std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
  }
  look.distinctColours = static_cast<int32_t>(seen.size());
  look.blackShare = total == 0 ? 1.0 : static_cast<double>(black) / static_cast<double>(total);
  return look;
}

void Shoot(const std::string& name) {
  const std::vector<uint32_t> px = Frame();
  Save(px, name);
  if (!px.empty()) gScript.looks.push_back(Inspect(px, name));
}

// A German land unit of Eastern Germany taken in hand, the mouse over an
// area two steps away: the path to it; then the strategic points with the
// units in range of the one area the scenario watches.
void ShootHeldUnit() {
  uint32_t unit = 0;
  for (uint32_t id = 1; id < UnitLimit() && unit == 0; ++id) {
    const UnitRecord& u = gUnits[id];
    if (IsLiveUnit(id) && u.area == 67 && u.owner == PLAYER_GER && (u.type == UNIT_INFANTRY || u.type == UNIT_ARMOR)) {
      unit = id;
    }
  }
  if (unit == 0 || PickUpUnit(unit, false) != unit) return;
  static UnitPath path;
  uint32_t target = 0;
  const AreaRecord& berlin = gAreas[67];
  for (uint32_t k = 0; k < AREA_NEIGHBOURS && berlin.neighbours[k] != 0 && target == 0; ++k) {
    const auto n = static_cast<uint32_t>(berlin.neighbours[k]);
    for (uint32_t j = 0; j < AREA_NEIGHBOURS && gAreas[n].neighbours[j] != 0 && target == 0; ++j) {
      const auto m = static_cast<uint32_t>(gAreas[n].neighbours[j]);
      int32_t mode = 0;
      if (m != 67 && IsLandArea(m) && CanMoveUnit(unit, 67, m, &mode, nullptr, nullptr, 0, &path) &&
          path.steps.count == 2) {
        target = m;
      }
    }
  }
  gPrefs.words[PREF_SHOW_MOVE_PATHS] = 1;
  gPrefs.words[PREF_SHOW_STRATEGIC_POINTS] = 1;
  gHoverArea = target;
  const std::vector<uint32_t> px = Frame();
  Save(px, "map_europe_unit_in_hand");
  gScript.pathPixels = 0;
  // Green by land, blue when the check chose a strategic (rail) move.
  // (The arrow pictures are shaded, so a pixel counts when one of those
  // channels is strong and the other two weak.)
  for (uint32_t c : px) {
    const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    gScript.pathPixels += (g > 150 && r < 60 && b < 60) || (b > 150 && r < 60 && g < 60);
  }
  gHoverArea = 0;
  DropHeldUnit(67, false);
  // The one area of the scenario watched for units in range (by sea).
  CenterViewOnRegion(263, 0, 0);
  Shoot("map_strategic_area_263");
  gPrefs.words[PREF_SHOW_STRATEGIC_POINTS] = 0;
}

void ShootEverywhere() {
  const char* const kLevels[] = {"100", "75", "50", "35"};
  for (int32_t level = 0; level < ART_ZOOM_LEVELS && gZoomLevels[level] > 0; ++level) {
    gMapZoom = gZoomLevels[level];
    MarkAllAreasDirty();
    const std::string zoom = kLevels[level];
    CenterViewOnRegion(67, 0, 0);  // Eastern Germany
    Shoot("map_europe_" + zoom);
    CenterViewOnRegion(240, 0, 0);  // Mariana Waters
    const int32_t before = gMapViews[0].x;
    Shoot("map_pacific_" + zoom);
    if (level == 0) {
      CenterViewOnRegion(67, 0, 0);
      for (const auto& [mode, name] : {std::pair<uint32_t, const char*>{1, "nations"}, {3, "infrastructure"}}) {
        gMapDisplayMode = mode;
        MarkAllAreasDirty();
        Shoot(std::string("map_europe_") + name);
      }
      gMapDisplayMode = 2;
      MarkAllAreasDirty();
      ShootHeldUnit();
      gScript.scrolled = ScrollMapView(0, -200, 0) && gMapViews[0].x != before;
      CenterViewOnPoint(SCREEN_MAP, 10, 1400, 0);  // across the seam of the map
      gScript.wrapped = gMapViews[0].x > static_cast<int32_t>(gMapWidth) / 2;
      Shoot("map_seam_" + zoom);
    }
  }
  gMapZoom = gZoomLevels[ART_ZOOM_LEVELS - 1] > 0 ? gZoomLevels[ART_ZOOM_LEVELS - 1] : gZoomLevels[0];
  MarkAllAreasDirty();
  CenterViewOnPoint(SCREEN_MAP, static_cast<int32_t>(gMapWidth) / 2, static_cast<int32_t>(gMapHeight) / 2, 0);
  Shoot("map_world");
  gMapZoom = gZoomLevels[0];
}

int32_t ScriptStep() {
  const uint32_t now = PlatformMilliseconds();
  if (gScript.started == 0) {
    gScript.started = now;
    PlatformInjectWindowEvent(WINDOW_EVENT_FOCUS_GAINED);
  }
  if (gScript.step >= 5) return 0;
  if (now - gScript.started > kGiveUpMs) {
    gScript.failure = "the game never reached Germany's movement phase";
    gScript.step = 5;
    gRunning = 0;
    return 0;
  }
  if (static_cast<int32_t>(now - gScript.waitUntil) < 0) return 0;
  gScript.waitUntil = now + 100;
  switch (gScript.step) {
    case 0:
      if (Shown(SCREEN_LANGUAGE)) {
        PlatformInjectKey(VK_ESCAPE, true);
        PlatformInjectKey(VK_ESCAPE, false);
      } else if (Shown(SCREEN_MAIN_MENU) && !Shown(SCREEN_MESSAGE_POPUP) && ClickValue(&gMainMenuList, MENU_START)) {
        gScript.step = 1;
      }
      break;
    case 1:
      if (Shown(SCREEN_GAME_BAR) && gPhase == PHASE_MOVEMENT && gCurrentPlayer == PLAYER_GER &&
          !Shown(SCREEN_MESSAGE_POPUP)) {
        ShootEverywhere();
        // The game bar's zoom button steps to the next zoom level.
        gScript.zoomBefore = gMapZoom;
        if (ClickValue(&gGameBarList, BAR_ZOOM)) gScript.step = 2;
      }
      break;
    case 2:
      if (gMapZoom != gScript.zoomBefore) {
        gScript.zoomAfterClick = gMapZoom;
        Shoot("map_after_zoom_button");
        // The mouse at the window's left edge scrolls the map west.
        gPrefs.words[PREF_SCROLL_STEP] = 20;
        CenterViewOnRegion(67, 0, 0);
        gScript.edgeStartX = gMapViews[0].x;
        PlatformInjectMouseMove(0, gScreenHeight / 2);
        gScript.step = 3;
      }
      break;
    case 3:
      gScript.edgeScrolledBy = gScript.edgeStartX - gMapViews[0].x;
      if (gScript.edgeScrolledBy >= 100) {
        PlatformInjectMouseMove(gScreenWidth / 2, gScreenHeight / 2);
        gScript.step = 5;
        gRunning = 0;
      }
      break;
    default:
      break;
  }
  return 0;
}

fs::path MakeInstallFolder() { return window_driver::MakeInstallFolder(kDat, "ostravo_map_view"); }

TEST(ShippedMapView, TheNineteenThirtyNineMapShowsOwnersAndUnitsAtEveryZoom) {
  ASSERT_TRUE(fs::exists(kDat / "ostravoscenario.txt")) << "the build makes the data set first";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const fs::path artifacts = fs::current_path();
  gArtifacts = artifacts;
  const fs::path install = MakeInstallFolder();
  fs::current_path(install);

  InstallInterfaceServices();
  gNetHooks.GetReceivedCount = ScriptStep;
  IgnoreLeaksOfTheSystemLibraries(true);
  const int code = RunGame({});
  IgnoreLeaksOfTheSystemLibraries(false);
  fs::current_path(artifacts);

  EXPECT_EQ(code, 0);
  EXPECT_TRUE(gScript.failure.empty()) << gScript.failure;
  ASSERT_GE(gScript.looks.size(), 10u);
  for (const Look& look : gScript.looks) {
    // The map fills the window: owners' tints, sea, chips and names make
    // many colours, and hardly any of it is the black behind the map.
    EXPECT_GT(look.distinctColours, 40) << look.name;
    EXPECT_LT(look.blackShare, 0.25) << look.name;
  }
  EXPECT_TRUE(gScript.scrolled);
  EXPECT_TRUE(gScript.wrapped) << "a view over the seam starts near the map's east end";
  EXPECT_EQ(gScript.zoomAfterClick, gZoomLevels[1]) << "from " << gScript.zoomBefore;
  EXPECT_GE(gScript.edgeScrolledBy, 100);
  EXPECT_GT(gScript.pathPixels, 20) << "the path of the unit in hand to the mouse";
  ResetNetHooks();
  std::error_code ignored;
  fs::remove_all(install, ignored);
}

}  // namespace
