#pragma once
// Map geometry and small display helpers shared by the game records and what
// the map view draws: map and screen coordinates of the three map views, the
// area under a map pixel, the display order of the playable sides, the nation
// whose pictures stand for a Western Allied unit, the chip texture of a pair
// of players, and a few picture, volume and text helpers.

#include <cstdint>

// The world map wraps east-west at gMapWidth pixels (5595 after start-up).
inline constexpr int32_t MAP_WIDTH_PIXELS = 5595;
inline constexpr int32_t MAP_HEIGHT_PIXELS = 2800;
extern uint32_t gMapWidth;
extern uint32_t gMapHeight;  // the lowest image bottom of the map pictures

// The map views: 0 the main map, 1 the second map view, 2 the inset map.
// A view is addressed by its screen id: index = id - MAP_SCREEN_FIRST.
inline constexpr int32_t MAP_VIEW_COUNT = 3;
inline constexpr int32_t MAP_SCREEN_FIRST = 2;
inline constexpr int32_t MAP_VIEW_INSET = 2;
struct MapView {
  int32_t x;  // scroll origin in map pixels
  int32_t y;
};
extern MapView gMapViews[MAP_VIEW_COUNT];
// The view the last map click chose (0..2); -1 given for a view means it.
extern int32_t gCurrentMapView;
// The main zoom factor, 4000 = 1:1 (the inset's own factor is gInsetZoom).
extern int32_t gMapZoom;

// The area under each 4 x 4 block of map pixels: cell (x / 4) x 700 + y / 4,
// 0 for none. It covers every map pixel: 0 .. 5594 across, 0 .. 2799 down.
inline constexpr int32_t PICK_GRID_COLUMNS = (MAP_WIDTH_PIXELS + 3) / 4;  // 1399: every column of the map
inline constexpr int32_t PICK_GRID_ROWS = 700;
inline constexpr int32_t PICK_GRID_CELL = 4;
extern uint16_t gRegionPickGrid[PICK_GRID_COLUMNS * PICK_GRID_ROWS];

// Chip textures of a pair of players: rows 0-6 by the first player, rows
// 7-13 a second set for pairs with the Western Allies.
inline constexpr int32_t PAIR_CHIP_ROWS = 14;
inline constexpr int32_t PAIR_CHIP_COLUMNS = 7;
extern uint32_t gPairChipTable[PAIR_CHIP_ROWS][PAIR_CHIP_COLUMNS];

// Preference words these helpers read.
inline constexpr int32_t PREF_BRITISH_GRAPHICS = 40;   // "@357@British Graphics"
inline constexpr int32_t PREF_ONE_ALLY_ICON = 41;      // "@359@One Western Ally Icon"

// x - the view's origin, taken round the map the shorter way: a difference
// of more than half the map width (gMapWidth / 2) gains or loses one width.
int32_t WrapMapDeltaX(int32_t view, int32_t x);

// Map pixel to screen pixel of the map screen (wrapping at gMapWidth), and
// back. ScreenToMap gives -999 for both outside the screen's rectangle; both
// return false (outputs unchanged for MapToScreen) for a screen that is not a
// registered map view.
bool MapToScreen(int32_t screenId, int32_t mapX, int32_t mapY, int32_t* screenX, int32_t* screenY);
bool ScreenToMap(int32_t screenId, int32_t screenX, int32_t screenY, int32_t* mapX, int32_t* mapY);
// The area id of the map pixel; 0 off the map or the grid.
uint32_t RegionAtMapPixel(int32_t mapX, int32_t mapY);
uint32_t RegionAtScreen(int32_t screenId, int32_t screenX, int32_t screenY);

// Display order of the sides: Germany, Japan, Soviet Union, China, Western
// Allies, then two empty slots.
uint32_t PlayerAtDisplayPos(int32_t position);
int32_t DisplayPosOfPlayer(uint32_t player);

// The nation whose pictures a unit of the player and nation shows.
int32_t PictureNation(int32_t player, int32_t nation);
// The chip texture that shows players p and q together; area and nation 0
// when not given.
uint32_t PairChipTexture(uint32_t p, uint32_t q, uint32_t area, uint32_t nation);
// Size of the standard unit picture (Germany's infantry); 74 x 50 without one.
void UnitChipSize(int32_t* width, int32_t* height);
// firstId + i; 0 when firstId is below 1.
int32_t TextureInSet(int32_t firstId, int32_t i);
// A volume setting 0-10 in hundredths of a decibel (0 full, -4000 silent).
int32_t SettingToVolume(int32_t setting);
// Offsets that centre the text in the rectangle in the current font.
void CentreTextInRect(const char16_t* text, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      int32_t* offsetX, int32_t* offsetY);
// The hexadecimal number at the end of the text (trailing blanks skipped);
// the scanned characters are lowered in place.
uint32_t ParseTrailingHex(char16_t* text);
