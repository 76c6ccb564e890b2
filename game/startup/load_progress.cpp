/*
 * Sizes a loading bar by the clock values recorded on an earlier load. LoadProgressTimes brings
 * the stored ticks into gLoadProgress, LoadProgressTick records a clock value per step and places
 * the bar by the stored tick of the same index, and SaveProgressTimes turns the new ticks into
 * stored ones and writes the record. The mode picks the timing file, so a scenario load must set
 * it after ResetLoadProgress, which puts it back to 0, and before LoadProgressTimes.
 */
#include "game/startup/load_progress.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/engine_dx9.h"
#include "engine/files.h"
#include "engine/primitives.h"
#include "engine/rect.h"
#include "engine/screens.h"
#include "engine/textures.h"
#include "game/state/hooks.h"
#include "platform/durable_file.h"

LoadProgress gLoadProgress;
int32_t gLoadProgressSuppressed;
int32_t gPopupFlag;
int32_t gSplashTexture;

namespace {

bool StandInRunning() { return true; }
void StandInPumpFrame() {}
void StandInDrawSplash() {
  if (gSplashTexture > 0) DrawTextureScaled(gSplashTexture, 0, 0, nullptr, 0.0f, 4000);
}
void StandInPresentFrame() {
  if (gMainWindow != 0) PresentBackBuffer();
}

constexpr LoadProgressHooks kStandIns = {StandInRunning, StandInPumpFrame, StandInDrawSplash, StandInPresentFrame};

bool TimingPath(char16_t* path) {
  const char16_t* name = gLoadProgress.mode == LOAD_MODE_SCENARIO ? SCENARIO_TIMING_FILE : STARTUP_TIMING_FILE;
  return BuildPath(path, PATH_CHARACTERS, FOLDER_DATA, u"%s", name);
}

// The bar is drawn again only when it has grown by a visible step or a
// moment has passed since it was last shown: presenting a frame costs more
// than most loading steps.
constexpr uint32_t kRedrawIntervalMs = 100;
constexpr int64_t kRedrawSteps = 10;  // a tenth of the bar is a visible step

struct BarRedraw {
  bool shown = false;
  uint32_t time = 0;
  int64_t width = 0;
};
BarRedraw sRedraw;

bool RedrawDue(const LoadProgress& p, uint32_t now, int64_t width) {
  if (!sRedraw.shown) return true;
  // The unsigned difference stays right when the millisecond counter wraps past its 32 bits.
  if (now - sRedraw.time >= kRedrawIntervalMs) return true;
  // The bar is 400 pixels long (712 - 312), so a step is 40 pixels. The minimum of 1 keeps a bar
  // shorter than ten pixels from being due on every tick.
  const int64_t step = std::max<int64_t>(1, (int64_t{p.right} - p.left) / kRedrawSteps);
  return width - sRedraw.width >= step;
}

}  // namespace

LoadProgressHooks gLoadProgressHooks = kStandIns;

void ResetLoadProgressHooks() { gLoadProgressHooks = kStandIns; }

bool LoadRunning() { return gLoadProgressHooks.Running(); }

void ResetLoadProgress() {
  gLoadProgress.storedCount = 0;
  gLoadProgress.count = 0;
  gLoadProgress.index = 0;
  gLoadProgress.changed = 0;
  gLoadProgress.barWidth = 0;
  gLoadProgress.mode = 0;
  sRedraw = BarRedraw{};
}

void LoadProgressTimes() {
  gScreensLive = 0;
  char16_t path[PATH_CHARACTERS] = {};
  if (TimingPath(path) && GetFileSizeByName(path) == static_cast<int64_t>(sizeof(LoadProgress))) {
    // Read into a separate record so that a failed read leaves gLoadProgress as it was.
    auto stored = std::make_unique<LoadProgress>();
    if (ReadWholeFile(path, stored.get(), false, sizeof(LoadProgress)) != nullptr) {
      // The file gives the timings; the bar's place is the program's own.
      const uint32_t mode = gLoadProgress.mode;
      gLoadProgress = *stored;
      gLoadProgress.mode = mode;
      gLoadProgress.left = LOAD_BAR_LEFT;
      gLoadProgress.top = LOAD_BAR_TOP;
      gLoadProgress.right = LOAD_BAR_RIGHT;
      gLoadProgress.bottom = LOAD_BAR_BOTTOM;
      // The stored count indexes the tick tables: a damaged file cannot send
      // it past their end.
      if (gLoadProgress.storedCount > LOAD_PROGRESS_TICKS) gLoadProgress.storedCount = LOAD_PROGRESS_TICKS;
      // The file holds the width the earlier load ended with. Since the tick treats barWidth as a
      // lower limit, keeping it would start the bar at that length.
      gLoadProgress.barWidth = 0;
      gLoadProgress.changed = 0;
    }
  }
  gLoadProgress.count = 0;
  gLoadProgress.index = 0;
  sRedraw = BarRedraw{};
}

void LoadProgressTick() {
  if (gLoadProgressSuppressed != 0) return;
  LoadProgress& p = gLoadProgress;
  gLoadProgressHooks.PumpFrame();
  // A stored duration of 0, as a run of a single tick leaves, would divide by zero below, so such
  // a record counts as not calibrated.
  const bool calibrated = p.index < p.storedCount && p.index < LOAD_PROGRESS_TICKS && p.storedDuration != 0;
  int64_t width = 0;
  if (calibrated) {
    // With a first tick of 1000, a duration of 4000 and a stored tick of 3000 the fraction is 0.5,
    // which gives 200 of the 400 pixels.
    const double fraction =
        static_cast<double>(p.storedTicks[p.index] - p.firstStoredTick) / static_cast<double>(p.storedDuration);
    const int64_t full = static_cast<int64_t>(p.right) - p.left;
    width = static_cast<int64_t>(fraction * static_cast<double>(full));
    if (width < static_cast<int64_t>(p.barWidth)) width = p.barWidth;
    if (width > full) width = full;
    if (width < 0) width = 0;
    p.barWidth = static_cast<uint32_t>(width);
  }
  const uint32_t now = gGameHooks.Milliseconds();
  // Steps past the table's 2048 entries are not recorded, but the index still advances.
  if (p.count < LOAD_PROGRESS_TICKS) {
    p.ticks[p.count++] = now;
    p.changed = 1;
  }
  ++p.index;
  if (!RedrawDue(p, now, width)) return;
  gLoadProgressHooks.DrawSplash();
  Rect bar{p.left, p.top, p.left + static_cast<int32_t>(width), p.bottom};
  if (calibrated && width > 0) FillRectangle(&bar, LOAD_BAR_COLOUR, nullptr);
  gLoadProgressHooks.PresentFrame();
  // Keeps the width last presented, not the last computed, so that several small growths add up to
  // a visible step.
  sRedraw = BarRedraw{true, now, width};
}

void SaveProgressTimes() {
  gPopupFlag = 1;
  LoadProgress& p = gLoadProgress;
  // The number of steps decides: a run with as many ticks as the stored one keeps the older
  // timings, while 121 ticks against 120 stored replace them. A count of at least 1 also keeps
  // p.count - 1 inside the table.
  if (p.count >= 1 && p.count != p.storedCount && p.changed != 0) {
    std::memcpy(p.storedTicks, p.ticks, sizeof p.storedTicks);
    p.storedCount = p.count;
    p.firstStoredTick = p.ticks[0];
    p.storedDuration = p.ticks[p.count - 1] - p.ticks[0];
  }
  char16_t path[PATH_CHARACTERS] = {};
  const PlatformBytes piece{&p, sizeof p};
  if (TimingPath(path)) PlatformReplaceFile(path, &piece, 1);
}
