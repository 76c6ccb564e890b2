/*
 * Places the map views and steps the map zoom. A view's position in gMapViews is its top left
 * corner in map pixels while screen sizes are in window pixels, so centring converts half the
 * screen size with the view's zoom before subtracting it. Centring on an area looks up its label
 * position and ends in CenterViewOnPoint; that and ScrollMapView write the position, clamp it,
 * then let the combat control window follow. InitRegionLabelDefaults reads gAreaCount and
 * gRegionLocations, so both must be filled before it runs.
 */
#include "ui/map/map_view.h"

#include "engine/animations.h"
#include "engine/engine_dx9.h"
#include "engine/language.h"
#include "engine/math_util.h"
#include "engine/screens.h"
#include "engine/wide.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "game/startup/art_file.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "game/startup/region_map.h"
#include "game/startup/startup_data.h"
#include "platform/clock.h"
#include "rules/hooks/interface_hooks.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/map/game_bar.h"
#include "ui/map/map_paint.h"
#include "ui/map/unit_chips.h"

uint32_t gAreaDrawOrder[AREA_SLOTS];
int32_t gAreaDrawCount = 0;
int32_t gSplitViewCount = 0;
int32_t gMeasuredFps = 0;

namespace {

// A view out of range, -1 included, means the current view; if that is out of range too, view 0 is
// taken, so the result is always below MAP_VIEW_COUNT and not negative.
int32_t ViewIndex(int32_t view) {
  if (view < 0 || view >= MAP_VIEW_COUNT) return gCurrentMapView >= 0 && gCurrentMapView < MAP_VIEW_COUNT ? gCurrentMapView : 0;
  return view;
}

// The combat control window follows the map while it is up and no unit is
// held.
void FollowCombatControl() {
  if (gSelection.heldUnit == 0 && gCombatControlArea != 0 && IsScreenShown(SCREEN_COMBAT_CONTROL)) {
    RefreshScreen(SCREEN_COMBAT_CONTROL, false);
  }
}

void CentreOnRegion(uint32_t area, int32_t dy, int32_t redraw, int32_t view) {
  // Area 0 and numbers past the location table are ignored, which keeps the lookup below in
  // bounds.
  if (area == 0 || area >= REGION_LOCATION_SLOTS) return;
  const RegionLocation& at = gRegionLocations[area];
  CenterViewOnPoint(ViewIndex(view) + MAP_SCREEN_FIRST, at.labelX, at.labelY + dy, redraw);
}

void CentreOnRegionHook(uint32_t area, int32_t redraw, int32_t view) { CenterViewOnRegion(area, redraw, view); }

}  // namespace

// The inset has its own zoom only while gInsetZoom is not 0; otherwise it shares gMapZoom with the
// other views.
int32_t ViewZoom(int32_t view) {
  if (ViewIndex(view) == MAP_VIEW_INSET && gInsetZoom != 0) return static_cast<int32_t>(gInsetZoom);
  return gMapZoom;
}

void ScaleToZoom(int32_t x, int32_t y, int32_t* outX, int32_t* outY, int32_t factor) {
  // Factors of 0 or less and of 4000 or more leave the coordinates as they are. Either output
  // pointer may be null.
  const bool scaled = factor >= 1 && factor <= 3999;
  if (outX != nullptr) *outX = scaled ? ScaleBy4000(x, factor) : x;
  if (outY != nullptr) *outY = scaled ? ScaleBy4000(y, factor) : y;
}

int32_t FindNearestZoomLevelOf(int32_t zoom) {
  int32_t best = 0;
  int64_t bestDifference = 999999;
  for (int32_t i = 0; i < ART_ZOOM_LEVELS; ++i) {
    // The subtraction is done in 64 bits so that no zoom value can overflow it.
    int64_t d = static_cast<int64_t>(gZoomLevels[i]) - zoom;
    if (d < 0) d = -d;
    // Strictly less keeps the first of equals: for zoom 1500 between levels 1000 and 2000 both
    // differences are 500 and the earlier level stays.
    if (d < bestDifference) {
      bestDifference = d;
      best = i;
    }
    if (d == 0) break;
  }
  return best;
}

int32_t FindNearestZoomLevel() { return FindNearestZoomLevelOf(gMapZoom); }

void CenterViewOnPoint(int32_t mapScreen, int32_t x, int32_t y, int32_t redraw) {
  if (gAnimationManager.activeCount > 0) return;
  const int32_t view = mapScreen - MAP_SCREEN_FIRST;
  if (view < 0 || view >= MAP_VIEW_COUNT) return;
  Rect rect{};
  int32_t w = gScreenWidth, h = gScreenHeight;
  const int32_t screen = FindScreen(mapScreen);
  if (screen >= 0 && GetScreenRect(screen, &rect)) {
    // Only the part of the screen inside the window counts, so the point lands in the middle of
    // what is visible. When the screen is not found, the whole window size is used.
    rect = IntersectRects(rect, Rect{0, 0, gScreenWidth, gScreenHeight});
    w = rect.right - rect.left;
    h = rect.bottom - rect.top;
  }
  const int32_t zoom = ViewZoom(view);
  gMapViews[view].x = x - UnscaleBy4000(w / 2, zoom);
  gMapViews[view].y = y - UnscaleBy4000(h / 2, zoom);
  // Clamping can shift the view again, so a point near the map's edge may end up off the middle.
  // The combat control window is refreshed after this, once the position is final.
  ClampMapView(view);
  FollowCombatControl();
  if (redraw != 0) RedrawScreens(0, 1);
}

void CenterViewOnRegion(uint32_t area, int32_t redraw, int32_t view) { CentreOnRegion(area, 0, redraw, view); }

void CenterViewOnRegionOffset(uint32_t area, int32_t dy, int32_t redraw, int32_t view) {
  CentreOnRegion(area, dy, redraw, view);
}

bool ScrollMapView(int32_t view, int32_t dx, int32_t dy) {
  const int32_t v = ViewIndex(view);
  const MapView before = gMapViews[v];
  gMapViews[v].x += dx;
  gMapViews[v].y += dy;
  ClampMapView(v);
  // Compared after the clamp, so a push against the map's edge counts as no move. The map itself
  // is not redrawn here.
  if (gMapViews[v].x == before.x && gMapViews[v].y == before.y) return false;
  FollowCombatControl();
  return true;
}

// Map pixels to move per frame. A map 6000 wide with 3000 ms and 50 fps gives 6000 * 1000 / 3000 /
// 50 = 40. Both inputs are raised to at least 1 to avoid dividing by zero, and the result is at
// least 1 so that a scroll is never a zero step.
int32_t ScrollStepFor(int32_t fps, int32_t scrollSpeedMs) {
  if (fps < 1) fps = 1;
  if (scrollSpeedMs < 1) scrollSpeedMs = 1;
  const int64_t step = static_cast<int64_t>(gMapWidth) * 1000 / scrollSpeedMs / fps;
  return step < 1 ? 1 : static_cast<int32_t>(step);
}

// Blocks for about two seconds while it redraws the screens as fast as it can, and leaves the view
// at the second calibration area.
void CalibrateScrollSpeed() {
  WideCopyN(gHoverMainText, HOVER_TEXT_CHARACTERS, ResolveTextId(gLanguageTable, u"@600@Setting Map Scroll speed", true));
  gHoverX = gScreenWidth / 2;
  gHoverY = gScreenHeight / 2;
  CenterViewOnRegion(CALIBRATION_AREA_A, 1, -1);
  RedrawScreens(0, 1);
  // The first area is painted before the clock starts. The move to the second area falls inside
  // the two seconds but is not counted as a frame.
  const uint32_t end = PlatformMilliseconds() + 2000;
  CenterViewOnRegion(CALIBRATION_AREA_B, 1, -1);
  int32_t count = 0;
  // The signed difference keeps the loop right when the millisecond counter wraps past its 32-bit
  // limit.
  while (static_cast<int32_t>(end - PlatformMilliseconds()) > 0) {
    RedrawScreens(0, 1);
    ++count;
  }
  // Two seconds were counted, so 120 redraws mean 60 fps; the floor of 10 keeps the measured rate
  // at 5 or more.
  if (count < 10) count = 10;
  gMeasuredFps = count / 2;
  gPrefs.words[PREF_SCROLL_STEP_WORD] =
      static_cast<uint32_t>(ScrollStepFor(gMeasuredFps, PreferenceWord(PREF_SCROLL_SPEED)));
  gHoverMainText[0] = 0;
}

int32_t InitRegionLabelDefaults() {
  // Slot 0 is no area. With gAreaCount 5 the order becomes 1, 2, 3, 4, the draw count 4 and the
  // result 5; counts above AREA_SLOTS are cut to fit the arrays.
  const uint32_t count = gAreaCount < AREA_SLOTS ? gAreaCount : AREA_SLOTS;
  gAreaDrawCount = count >= 2 ? static_cast<int32_t>(count) - 1 : 0;
  for (int32_t i = 0; i < gAreaDrawCount; ++i) gAreaDrawOrder[i] = static_cast<uint32_t>(i + 1);
  for (uint32_t area = 1; area < count; ++area) {
    gAreaChipLayouts[area].anchorX = gRegionLocations[area].labelX - 4;
    gAreaChipLayouts[area].anchorY = gRegionLocations[area].labelY - 4;
  }
  return count < 2 ? 1 : static_cast<int32_t>(count);
}

int32_t GetSplitViewCount() { return gSplitViewCount; }

// The argument is ignored. The last level wraps to the first, and a zoom that matches no level
// also goes to the first.
void StepMapZoom(int32_t) {
  int32_t next = 0;
  for (int32_t i = 0; i < ART_ZOOM_LEVELS; ++i) {
    if (gZoomLevels[i] == gMapZoom) {
      next = (i + 1) % ART_ZOOM_LEVELS;
      break;
    }
  }
  // A level of 0 or less cannot be used as a zoom: the step falls back to the first level, and
  // nothing changes if that is no better.
  if (gZoomLevels[next] <= 0) next = 0;
  if (gZoomLevels[next] <= 0) return;
  // The point at the middle of the main view stays in the middle.
  int32_t w = gScreenWidth, h = gScreenHeight;
  const int32_t screen = FindScreen(SCREEN_MAP);
  Rect rect{};
  if (screen >= 0 && GetScreenRect(screen, &rect)) {
    w = rect.right - rect.left;
    h = rect.bottom - rect.top;
  }
  // The centre must be worked out with the old zoom, before gMapZoom changes; CenterViewOnPoint
  // then converts with the new one.
  const int32_t cx = gMapViews[0].x + UnscaleBy4000(w / 2, gMapZoom);
  const int32_t cy = gMapViews[0].y + UnscaleBy4000(h / 2, gMapZoom);
  gMapZoom = gZoomLevels[next];
  // Passes 0 for redraw because the chip layouts must be marked first; the single redraw follows
  // them.
  CenterViewOnPoint(SCREEN_MAP, cx, cy, 0);
  MarkAllChipLayouts();
  RedrawScreens(0, 1);
}

void InstallMapViewGeometry() {
  gInterfaceHooks.CalibrateScrollSpeed = CalibrateScrollSpeed;
  gInterfaceHooks.ScrollMapView = ScrollMapView;
  gInterfaceHooks.CenterViewOnRegion = CentreOnRegionHook;
  // The lambda drops the returned count.
  gStartupHooks.InitRegionLabelDefaults = [] { InitRegionLabelDefaults(); };
}
