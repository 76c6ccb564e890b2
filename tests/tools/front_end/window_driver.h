#pragma once
// What the whole-program tests share to drive the game's window: finding
// and clicking a list row by its value, clicking on the main map (a point of
// an area, a unit chip), telling whether a screen is shown, reading the
// frame back into a PNG file, and an install folder of its own.

#include <SDL_image.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ai/shared/frame/ai_services.h"
#include "engine/list_widget.h"
#include "engine/screens.h"
#include "game/records/unit_record.h"
#include "game/records/records.h"
#include "game/startup/map_geometry.h"
#include "platform/input.h"
#include "platform/input_inject.h"
#include "platform/render.h"
#include "rules/hooks/net_hooks.h"
#include "rules/movement/map_picking.h"
#include "rules/turn/startup.h"
#include "tests/engine/gfx_fixture.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/ui_hooks.h"

namespace window_driver {

inline bool Shown(int32_t id) { return GetScreenLayerById(id) > 0; }

// A point where the list has a row of the value that takes clicks.
inline bool FindValue(const ListWidget* list, int32_t value, int32_t* x, int32_t* y) {
  for (int32_t py = 0; py < gScreenHeight; py += 2) {
    for (int32_t px = 0; px < gScreenWidth; px += 2) {
      const ListHit hit = ListWidgetHitTest(px, py, false, false, 0, false);
      if (hit.value == value && hit.widget == list) {
        *x = px + 1;
        *y = py + 1;
        return true;
      }
    }
  }
  return false;
}

// A click (press and release) of the button at the window point.
inline void Click(int32_t x, int32_t y, uint32_t button = VK_LBUTTON) {
  PlatformInjectMouseMove(x, y);
  PlatformInjectMouseButton(button, true, x, y);
  PlatformInjectMouseButton(button, false, x, y);
}

inline bool ClickValue(const ListWidget* list, int32_t value) {
  int32_t x = 0, y = 0;
  if (!FindValue(list, value, &x, &y)) return false;
  Click(x, y);
  return true;
}

// Whether the main map is the topmost screen at the point that takes the
// click (the debug overlay and the movement overlay over everything pass
// clicks on).
inline bool MapOnTop(int32_t x, int32_t y) {
  int32_t s = FindScreenAtPoint(x, y, SCREEN_HIT_TRANSPARENT, 0);
  while (s > 0 && ScreenAt(s) != nullptr &&
         (ScreenAt(s)->id == SCREEN_DEBUG_OVERLAY || ScreenAt(s)->id == SCREEN_LIVE_OVERLAY)) {
    s = FindScreenAtPoint(x, y, SCREEN_HIT_TRANSPARENT, s);
  }
  return s == FindScreen(SCREEN_MAP);
}

// A point of the area on the main map where no other screen lies and, with
// noChip, where no unit chip is hit: rings outward from the area's chip
// origin.
inline bool PointInArea(uint32_t area, int32_t* px, int32_t* py, bool noChip = true) {
  int32_t ox = 0, oy = 0;
  if (!gMapPickingHooks.ChipOrigin(SCREEN_MAP, area, &ox, &oy)) return false;
  for (int32_t r = 0; r < 200; r += 6) {
    for (int32_t dy = -r; dy <= r; dy += 6) {
      for (int32_t dx = -r; dx <= r; dx += 6) {
        if (std::abs(dx) != r && std::abs(dy) != r) continue;
        const int32_t x = ox + dx, y = oy + dy;
        if (x < 2 || y < 2 || x >= gScreenWidth - 2 || y >= gScreenHeight - 2) continue;
        if (RegionAtScreen(SCREEN_MAP, x, y) != area || !MapOnTop(x, y)) continue;
        if (noChip && HitTestMap(SCREEN_MAP, x, y, 0, false) != 0) continue;
        *px = x;
        *py = y;
        return true;
      }
    }
  }
  return false;
}

// A point over the area's chips that takes one of the current player's
// units (of the type, when not 0) in hand.
inline bool ChipPoint(uint32_t area, int32_t* px, int32_t* py, uint32_t type = 0) {
  int32_t ox = 0, oy = 0;
  if (!gMapPickingHooks.ChipOrigin(SCREEN_MAP, area, &ox, &oy)) return false;
  for (int32_t dy = -60; dy <= 30; dy += 3) {
    for (int32_t dx = -60; dx <= 30; dx += 3) {
      const uint32_t u = HitTestMap(SCREEN_MAP, ox + dx, oy + dy, static_cast<int32_t>(gCurrentPlayer), true);
      if (u != 0 && gUnits[u].area == area && (type == 0 || gUnits[u].type == type) && MapOnTop(ox + dx, oy + dy)) {
        *px = ox + dx;
        *py = oy + dy;
        return true;
      }
    }
  }
  return false;
}

// The frame as it stands now (not the last one presented), empty when it
// cannot be read.
inline std::vector<uint32_t> Frame() {
  RedrawScreens(0, 0);
  std::vector<uint32_t> px(static_cast<size_t>(gScreenWidth) * static_cast<size_t>(gScreenHeight));
  if (!PlatformReadBackBuffer(nullptr, px.data(), gScreenWidth * 4)) px.clear();
  return px;
}

// Writes a frame as dir/name.png.
inline void SavePng(const std::vector<uint32_t>& px, const std::filesystem::path& dir, const std::string& name) {
  if (px.empty()) return;
  std::filesystem::create_directories(dir);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(px.data()), gScreenWidth,
                                                            gScreenHeight, 32, gScreenWidth * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  IMG_SavePNG(surface, (dir / (name + ".png")).string().c_str());
  SDL_FreeSurface(surface);
}

// An install folder of its own under the temporary folder (named by the
// test and the process): the generated data set in dat linked in, a fresh
// save folder, the marker the program looks for.
inline std::filesystem::path MakeInstallFolder(const std::filesystem::path& dat, const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "dat" / "save");
  for (const fs::directory_entry& entry : fs::directory_iterator(dat)) {
    const std::string file = entry.path().filename().string();
    if (file == "save" || file == "ostravofind.txt") continue;
    if (entry.is_directory()) {
      fs::create_directory_symlink(entry.path(), root / "dat" / file);
    } else {
      fs::create_symlink(entry.path(), root / "dat" / file);
    }
  }
  std::ofstream(root / "dat" / "ostravofind.txt") << "ostravo\n";
  return root;
}

// Runs the whole program under the offscreen driver from an install folder
// of its own, with the interface's own hooks and `step` called from the
// frame pump (as the network's receive poll); returns the program's exit
// code. The working folder, the network hooks and the install folder are
// put back or removed.
inline int RunScriptedGame(const std::filesystem::path& dat, const std::string& installName, int32_t (*step)()) {
  namespace fs = std::filesystem;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const fs::path back = fs::current_path();
  const fs::path install = MakeInstallFolder(dat, installName);
  fs::current_path(install);
  InstallInterfaceServices();
  InstallAiServices();
  gNetHooks.GetReceivedCount = step;
  IgnoreLeaksOfTheSystemLibraries(true);
  const int code = RunGame({});
  IgnoreLeaksOfTheSystemLibraries(false);
  fs::current_path(back);
  std::error_code ignored;
  fs::remove_all(install, ignored);
  ResetNetHooks();
  return code;
}

}  // namespace window_driver
