// The map view on the generated world map (build/<dir>/dat) in a 1024 x 768
// window: a whole map frame over Europe with 200 unit chips at zoom 100%,
// 50% and 25%, a scroll across the whole map, an owner change, and the
// first paint of a zoom level (every tile in view painted anew) beside the
// longest frame of a zoom step as the frame pump paints it. Each runs
// on SDL's software renderer (renderer 0, the dummy video driver) and on
// the renderer SDL offers under the offscreen driver (renderer 1, kept even
// when its OpenGL is a software rasteriser); the whole map frame also on
// the program's own choice under the offscreen driver (renderer 2, its
// label names what was chosen). Every benchmark opens a fresh window and
// loads the art into it, and fails when its frames come out blank. A frame
// is the engine's whole redraw of the map screen with its present.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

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
#include "rules/turn/main_loop.h"
#include "ui/map/map_paint.h"
#include "ui/map/map_view.h"
#include "ui/map/unit_chips.h"

namespace fs = std::filesystem;

namespace {

const fs::path kDat = OSTRAVO_MAP_DAT;
constexpr uint32_t kEurope = 67;  // Eastern Germany
ScreenManager gManager;
bool gLoaded = false;
bool gWindowOpen = false;

void NoStop(const char16_t*) {}

// The map, the areas and 200 units around Europe once; the art (which
// lives in the window's texture table) into every window anew.
bool LoadWorld() {
  if (!gLoaded) {
    if (!fs::exists(kDat / "ostravoart.txt")) return false;
    WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, kDat.parent_path().u16string().c_str());
    gScenarioHooks.FatalStop = NoStop;
    LoadPreferences(false);
    InstallStartupQueries();
    if (!world_map_bench::LoadGeneratedMap()) return false;
  }
  ParseArtFile(u"ostravoart.txt", nullptr);
  if (!gLoaded) {
    gMapWidth = MAP_WIDTH_PIXELS;
    LoadRegionLocations(nullptr);
  }
  LoadChipArt();
  if (gLoaded) return true;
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

void CloseWindow() {
  if (!gWindowOpen) return;
  ForgetMapTiles();
  DestroyScreenManager();
  DestroyEngine(&gEngine);
  PlatformShutdownVideo();
  gWindowOpen = false;
}

// A fresh window of the renderer asked for, with the map screen over all
// of it and the art loaded into it.
bool OpenWindow(int32_t renderer) {
  CloseWindow();
  unsetenv("SDL_RENDER_DRIVER");
  if (renderer == 0) {  // SDL's software renderer on a window without a display
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    PlatformSetRendererPreference(RENDERER_SOFTWARE);
  } else {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    PlatformSetRendererPreference(renderer == 1 ? RENDERER_ACCELERATED : RENDERER_AUTOMATIC);
  }
  gEngine.fixedSize = 1;
  if (!CreateEngineWindow(&gEngine, nullptr, nullptr, 1024, 768, false, 130)) return false;
  gWindowOpen = true;
  gScreensLive = 1;
  if (!CreateScreenManager(8, &gManager)) return false;
  RegisterScreen(SCREEN_MAP, PaintMapView, nullptr, nullptr, nullptr, 1);
  SetScreenPosition(SCREEN_MAP, 0, 0);
  SetScreenSize(SCREEN_MAP, 1024, 768);
  ShowScreen(SCREEN_MAP);
  return LoadWorld();
}

// Whether the back buffer shows a map picture rather than a blank one: most
// of it is not black and it holds many colours (sea, land of several
// owners, borders, chips). Every 7th pixel of every 7th row is looked at.
bool FrameIsNotBlank() {
  std::vector<uint32_t> pixels(1024 * 768);
  if (!PlatformReadBackBuffer(nullptr, pixels.data(), 1024 * 4)) return false;
  std::unordered_set<uint32_t> colours;
  uint32_t looked = 0, black = 0;
  for (int32_t y = 0; y < 768; y += 7) {
    for (int32_t x = 0; x < 1024; x += 7) {
      const uint32_t p = pixels[static_cast<size_t>(y) * 1024 + x] & 0x00FFFFFFu;
      ++looked;
      if (p == 0) ++black;
      colours.insert(p);
    }
  }
  return black * 2 < looked && colours.size() >= 32;
}

void Frame() { RedrawScreens(0, 1); }

// The calling thread's processor time (a load on the machine leaves it be).
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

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
  if (!FrameIsNotBlank()) {
    state.SkipWithError("the map frame is blank");
    return;
  }
  const int64_t renderer = state.range(0);
  state.SetLabel(renderer == 0   ? "software"
                 : renderer == 1 ? std::string("offered: ") + PlatformRendererName()
                                 : std::string("automatic: ") + PlatformRendererName());
}

// After the timed frames: the last of them was a real frame.
void CheckLastFrame(benchmark::State& state) {
  if (!state.error_occurred() && !FrameIsNotBlank()) state.SkipWithError("the last timed frame is blank");
}

// A whole map frame over Europe.
void BM_MapFrame(benchmark::State& state) {
  Prepare(state, static_cast<int32_t>(state.range(1)));
  for (auto _ : state) Frame();
  CheckLastFrame(state);
}
BENCHMARK(BM_MapFrame)
    ->ArgsProduct({{0, 1, 2}, {4000, 2000, 1000}})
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
  CheckLastFrame(state);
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
  CheckLastFrame(state);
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
  CheckLastFrame(state);
}
BENCHMARK(BM_OwnerChange)->ArgsProduct({{0, 1}})->ArgNames({"renderer"})->Unit(benchmark::kMillisecond)->UseRealTime();

// The first frame at a zoom level: every tile in view painted.
void BM_FirstPaintOfAZoomLevel(benchmark::State& state) {
  Prepare(state, static_cast<int32_t>(state.range(1)));
  for (auto _ : state) {
    ForgetMapTiles();
    Frame();
  }
  CheckLastFrame(state);
}
BENCHMARK(BM_FirstPaintOfAZoomLevel)
    ->ArgsProduct({{0, 1}, {4000, 2000, 1000}})
    ->ArgNames({"renderer", "zoom"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A step to another zoom level as the frame pump paints it: each iteration
// steps through 100%, 50% and 25% (so that each step's level is painted
// anew, with the level before at hand) and runs frames until every tile in
// view is painted; its time is the longest of those frames (goal: 16 ms),
// beside the first paint of a level in one frame above; worst_cpu_ms is the
// longest frame in the thread's processor time.
void BM_LongestFrameOfAZoomStep(benchmark::State& state) {
  Prepare(state, 4000);
  const int32_t levels[] = {2000, 1000, 4000};
  size_t next = 0;
  double frames = 0, worst = 0, steps = 0, worstCpu = 0;
  for (auto _ : state) {
    gMapZoom = levels[next];
    next = (next + 1) % 3;
    CenterViewOnRegion(kEurope, 0, 0);
    double longest = 0;
    gPumpRedraw = 1;
    for (int i = 0; i < 400; ++i) {
      const auto start = std::chrono::steady_clock::now();
      const double cpuStart = ThreadSeconds();
      Frame();
      longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      worstCpu = std::max(worstCpu, ThreadSeconds() - cpuStart);
      frames += 1;
      if (!MapTilesPending()) break;
    }
    gPumpRedraw = 0;
    steps += 1;
    worst = std::max(worst, longest);
    state.SetIterationTime(longest);
  }
  state.counters["frames_per_step"] = steps > 0 ? frames / steps : 0;
  state.counters["worst_ms"] = worst * 1000;
  state.counters["worst_cpu_ms"] = worstCpu * 1000;
  CheckLastFrame(state);
}
BENCHMARK(BM_LongestFrameOfAZoomStep)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"renderer"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(30);

}  // namespace
