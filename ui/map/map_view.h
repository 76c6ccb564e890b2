#pragma once
// The map views' arithmetic: zoom levels and scaling, centring a view on a
// point or an area, scrolling, the scroll-step calibration, the areas'
// painting order and chip anchors. The conversions between map and screen
// pixels and the view clamp live with the map geometry of the game state
// (game/startup/map_geometry.h, game/startup/region_map.h).

#include <cstdint>

#include "game/records/area_record.h"

// Painting order of the areas: 1 .. gAreaCount - 1 after
// InitRegionLabelDefaults.
extern uint32_t gAreaDrawOrder[AREA_SLOTS];
extern int32_t gAreaDrawCount;
// Extra views of a split layout: always 0 (view 1 is never drawn).
extern int32_t gSplitViewCount;
// Frames per second the scroll calibration found.
extern int32_t gMeasuredFps;

inline constexpr int32_t PREF_SCROLL_SPEED = 12;  // ms for one map width to scroll past
inline constexpr int32_t PREF_SCROLL_STEP_WORD = 17;
// Areas far apart between which the calibration centres the view.
inline constexpr uint32_t CALIBRATION_AREA_A = 285;
inline constexpr uint32_t CALIBRATION_AREA_B = 294;

// The zoom factor of a view (0-2; -1 the current view).
int32_t ViewZoom(int32_t view);
// Both coordinates scaled by factor when it is 1 .. 3999, else unchanged.
void ScaleToZoom(int32_t x, int32_t y, int32_t* outX, int32_t* outY, int32_t factor);
// Index 0..3 of the zoom level nearest gMapZoom (the first of equals).
int32_t FindNearestZoomLevel();
int32_t FindNearestZoomLevelOf(int32_t zoom);
// Centres the view of map screen 2, 3 or 4 on the map point. Nothing while a
// sprite animation runs.
void CenterViewOnPoint(int32_t mapScreen, int32_t x, int32_t y, int32_t redraw);
// Centres a view (-1 = current) on the area's label position (moved down by
// dy map pixels).
void CenterViewOnRegion(uint32_t area, int32_t redraw, int32_t view);
void CenterViewOnRegionOffset(uint32_t area, int32_t dy, int32_t redraw, int32_t view);
// Moves a view (-1 = current) and clamps it; true when it moved.
bool ScrollMapView(int32_t view, int32_t dx, int32_t dy);
// Measures the frame rate and stores the scroll step (preference 17).
void CalibrateScrollSpeed();
// The scroll step for a measured frame rate and scroll-speed preference.
int32_t ScrollStepFor(int32_t fps, int32_t scrollSpeedMs);
// Resets the painting order and every area's chip anchor; returns gAreaCount
// (1 with fewer than 2 areas).
int32_t InitRegionLabelDefaults();
int32_t GetSplitViewCount();
// Steps gMapZoom to the next zoom level, keeping the main view's centre.
void StepMapZoom(int32_t value);

// Installs the geometry into the lower layers' hook tables.
void InstallMapViewGeometry();
