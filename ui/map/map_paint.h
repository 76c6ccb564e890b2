#pragma once
// The painting of the map screens (2 main map, 3 second map, 4 inset map):
// map edges and area pictures tinted by owner, the rough-ground overlay and
// the area names come from tiles painted once per zoom level into textures
// and repainted only where an area's tint changed; highlights, map art,
// strategic points, ports, warning icons, unit chips, move arrows and move
// animations are drawn over them every frame.

#include <cstdint>

#include "engine/rect.h"

inline constexpr int32_t MAP_TILE_SIZE = 256;
inline constexpr uint32_t SEA_COLOUR = 0xFFE0E0E0u;
inline constexpr uint32_t FROZEN_SEA_COLOUR = 0xFFFFFFFFu;

// Preference words the painting reads.
inline constexpr int32_t PREF_DEBUG_IDS = 14;
inline constexpr int32_t PREF_SHOW_COLD_REGIONS = 31;
inline constexpr int32_t PREF_SHOW_ROUGH = 32;
inline constexpr int32_t PREF_SHOW_PARTISAN_WARNINGS = 35;
inline constexpr int32_t PREF_SHOW_STRATEGIC_POINTS = 36;
inline constexpr int32_t PREF_SHOW_MOVE = 47;

// The interface flags the painting reads.
extern uint8_t gReplayScreenOpen;
// The strategic map's history playback is shown instead of the present: the
// areas take the history recorder's owners.
extern uint8_t gHistoryMode;
extern uint32_t gReachableAreas[500];
extern uint32_t gStrategicReachableAreas[500];

// The OnDraw callback of the map screens.
void PaintMapView(int32_t screen, int32_t level);
// The tint of an area's region picture.
uint32_t GetAreaFillColor(uint32_t area, bool useHistoryOwner);
// The texture number of the area's region picture, 0 when it has none.
int32_t RegionTexture(uint32_t area);
// Red, green and blue times percent / 100 (truncated); alpha kept.
uint32_t DimColour(uint32_t argb, int32_t percent);
// The area's region picture masked by the rough pattern (made once); 0
// without a pattern or picture.
int32_t RoughOverlayTexture(uint32_t area);
// Draws highlight slot 1 or 2 over the area's picture at screen (x, y).
void DrawAreaHighlights(uint32_t area, int32_t x, int32_t y, int32_t slot, uint32_t rgb, int32_t zoom);
// Fills the reach tables for the held unit (on taking it in hand): the
// areas its moves left take it to, and for air and land units those its
// strategic movement reaches; its own area is always marked.
void MarkReachableAreas();
// The planes-in-range counts of the strategic areas are worked out again
// when next painted (a unit changed area, or was taken in hand).
void ForgetPlanesInRange();
// The icon of a strategic value or unit count n (1..): n - 1, the last icon
// (9) from 10 up.
int32_t StrategicIconIndex(int32_t n);

// The tile cache and the highlight silhouettes: forgotten (made anew on
// their next use), and the tile counters for tests and benchmarks.
void ForgetMapTiles();
struct MapTileStats {
  int32_t tilesPainted;   // whole tiles painted
  int32_t boxesRepainted; // parts of tiles repainted after a tint change
};
MapTileStats MapTileCounters();
// The last map paint by the frame pump left tiles of a new zoom level to
// later frames (showing the level before scaled meanwhile).
bool MapTilesPending();
// The tiles' pixels are what PaintMapView draws from; false paints every
// picture directly each frame (the slow path, kept to compare against).
void SetMapTilesEnabled(bool enabled);

// Where the main map view draws the area's name (under its chips at the
// label point), in window pixels; false when it has none.
bool AreaNameRect(uint32_t area, Rect* out);

void InstallMapPainting();
