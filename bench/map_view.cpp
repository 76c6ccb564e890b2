// The map view on the generated world map (build/<dir>/dat) in a 1024 x 768
// window: a whole map frame over Europe with 200 unit chips at zoom 100%,
// 50% and 25%, a scroll across the whole map, an owner change, and the
// first paint of a zoom level (every tile in view painted anew). Each runs
// on SDL's software renderer (renderer 0, the dummy video driver) and on
// the renderer SDL picks under the offscreen driver (renderer 1). A frame is
// the engine's whole redraw of the map screen with its present.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/world_map_bench.h"
#include "engine/engine_dx9.h"
#include "engine/files.h"
#include "engine/fonts.h"
#include "engine/picture_sets.h"
#include "engine/screens.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/records/records.h"
#include "game/startup/art_file.h"
#include "game/startup/game_data.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "game/startup/region_map.h"
#include "game/startup/startup_data.h"
#include "game/scenario/scenario_hooks.h"
#include "platform/render.h"
#include "ui/frame/screen_ids.h"
#include "ui/map/game_bar.h"
#include "ui/map/map_paint.h"
#include "ui/map/map_view.h"
#include "ui/map/unit_chips.h"

namespace fs = std::filesystem;

namespace {

const fs::path kDat = OSTRAVO_MAP_DAT;
constexpr uint32_t kEurope = 67;  // Eastern Germany
ScreenManager gManager;
bool gLoaded = false;
int32_t gRenderer = -1;

void NoStop(const char16_t*) {}

// The art, the map, the areas and 200 units around Europe, once.
bool LoadWorld() {
  if (gLoaded) return true;
  if (!fs::exists(kDat / "ostravoart.txt")) return false;
  WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, kDat.parent_path().u16string().c_str());
  gScenarioHooks.FatalStop = NoStop;
  LoadPreferences(false);
  InstallStartupQueries();
  if (!world_map_bench::LoadGeneratedMap()) return false;
  ParseArtFile(u"ostravoart.txt", nullptr);
  gMapWidth = MAP_WIDTH_PIXELS;
  LoadRegionLocations(nullptr);
  LoadChipArt();
  InitRegionLabelDefaults();
  gMapZoom = 4000;
  gMapDisplayMode = 2;
  gViewingPlayer = 1;
  gCurrentPlayer = 1;
  // 200 units on the land areas nearest Europe's middle, of every side.
  const RegionLocation centre = gRegionLocations[kEurope];
  uint32_t made = 0;
  for (int32_t radius = 200; made < 200 && radius < 3000; radius += 200) {
    for (uint32_t a = 1; a < gAreaCount && made < 200; ++a) {
      const AreaRecord& r = gAreas[a];
      const int32_t dx = gRegionLocations[a].labelX - centre.labelX, dy = gRegionLocations[a].labelY - centre.labelY;
      if (r.kind == AREA_KIND_SEA || r.owner < 1 || r.owner > 6 || dx * dx + dy * dy > radius * radius) continue;
      if (gAreas[a].unitCount[0][0] >= 4) continue;
      for (uint32_t k = 0; k < 2 && made < 200; ++k, ++made) {
        world_map_bench::Place(UNIT_INFANTRY + (made % 4), k == 0 ? r.owner : 1 + made % 5, a, true);
      }
    }
  }
  gLoaded = true;
  return true;
}

// A window of the renderer asked for, with the map screen over all of it.
bool OpenWindow(int32_t renderer) {
  if (gRenderer == renderer) return true;
  if (gRenderer >= 0) {
    ForgetMapTiles();
    DestroyScreenManager();
    DestroyEngine(&gEngine);
    PlatformShutdownVideo();
  }
  if (renderer == 0) {  // SDL's software renderer on a window without a display
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
  } else {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    unsetenv("SDL_RENDER_DRIVER");
  }
  gEngine.fixedSize = 1;
  if (!CreateEngineWindow(&gEngine, nullptr, nullptr, 1024, 768, false, 130)) return false;
  gScreensLive = 1;
  if (!CreateScreenManager(8, &gManager)) return false;
  RegisterScreen(SCREEN_MAP, PaintMapView, nullptr, nullptr, nullptr, 1);
  SetScreenPosition(SCREEN_MAP, 0, 0);
  SetScreenSize(SCREEN_MAP, 1024, 768);
  ShowScreen(SCREEN_MAP);
  gRenderer = renderer;
  return LoadWorld();
}

void Frame() { RedrawScreens(0, 1); }

void Prepare(benchmark::State& state, int32_t zoom) {
  if (!OpenWindow(static_cast<int32_t>(state.range(0)))) {
    state.SkipWithError("no window or no generated map");
    return;
  }
  gMapZoom = zoom;
  MarkAllChipLayouts();
  CenterViewOnRegion(kEurope, 0, 0);
  Frame();  // the tiles of this view are painted once
  Frame();
  state.SetLabel(state.range(0) == 0 ? "software" : "accelerated");
}

// A whole map frame over Europe.
void BM_MapFrame(benchmark::State& state) {
  Prepare(state, static_cast<int32_t>(state.range(1)));
  for (auto _ : state) Frame();
}
BENCHMARK(BM_MapFrame)
    ->ArgsProduct({{0, 1}, {4000, 2000, 1000}})
    ->ArgNames({"renderer", "zoom"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The view scrolled across the whole map, 40 map pixels a frame (the first
// pass paints the tiles; the figure is the time per frame afterwards).
void BM_ScrollAcrossTheMap(benchmark::State& state) {
  Prepare(state, static_cast<int32_t>(state.range(1)));
  for (int32_t i = 0; i < MAP_WIDTH_PIXELS / 40; ++i) {
    ScrollMapView(0, 40, 0);
    Frame();
  }
  for (auto _ : state) {
    ScrollMapView(0, 40, 0);
    Frame();
  }
}
BENCHMARK(BM_ScrollAcrossTheMap)
    ->ArgsProduct({{0, 1}, {4000, 2000}})
    ->ArgNames({"renderer", "zoom"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Strategic points shown at 100% with 30 areas watched for land units in
// range (cap 5), and a unit arriving somewhere each frame: the counts of
// units in range are worked out again before the frame (figure) against a
// frame that reuses them (the "cached" argument 1 marks nothing).
void BM_StrategicPointsAfterAMove(benchmark::State& state) {
  Prepare(state, 4000);
  const bool cached = state.range(1) != 0;
  uint32_t watched = 0;
  for (uint32_t a = 1; a < gAreaCount && watched < 30; ++a) {
    if (gAreas[a].kind == AREA_KIND_SEA || gAreas[a].owner < 1) continue;
    gVictoryAreaTable[a][0] = 3;
    gVictoryAreaTable[a][1] = 3;  // land units
    gVictoryAreaTable[a][3] = 5;
    ++watched;
  }
  gPrefs.words[PREF_SHOW_STRATEGIC_POINTS] = 1;
  Frame();
  for (auto _ : state) {
    if (!cached) MarkChipLayout(kEurope);
    Frame();
  }
  gPrefs.words[PREF_SHOW_STRATEGIC_POINTS] = 0;
  std::memset(gVictoryAreaTable, 0, sizeof gVictoryAreaTable);
}
BENCHMARK(BM_StrategicPointsAfterAMove)
    ->ArgsProduct({{0}, {0, 1}})
    ->ArgNames({"renderer", "cached"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One area changes hands each frame: its box is painted anew.
void BM_OwnerChange(benchmark::State& state) {
  Prepare(state, 4000);
  uint32_t owner = gAreas[kEurope].owner;
  for (auto _ : state) {
    owner = owner % 5 + 1;
    gAreas[kEurope].owner = owner;
    Frame();
  }
}
BENCHMARK(BM_OwnerChange)->ArgsProduct({{0, 1}})->ArgNames({"renderer"})->Unit(benchmark::kMillisecond)->UseRealTime();

// The first frame at a zoom level: every tile in view painted.
void BM_FirstPaintOfAZoomLevel(benchmark::State& state) {
  Prepare(state, static_cast<int32_t>(state.range(1)));
  for (auto _ : state) {
    ForgetMapTiles();
    Frame();
  }
}
BENCHMARK(BM_FirstPaintOfAZoomLevel)
    ->ArgsProduct({{0, 1}, {4000, 2000, 1000}})
    ->ArgNames({"renderer", "zoom"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
