/*
 * Converts between map pixels and screen pixels, finds the area under a point, and chooses the
 * pictures that stand for players and nations. Both conversions resolve the screen id to a view
 * and its rectangle through MapScreen; RegionAtScreen then chains ScreenToMap with the pick grid
 * lookup. The view origins, zoom, pick grid and chip table are shared globals that the functions
 * here read but do not fill. The picture choices also depend on two preference words, asked
 * through gGameQueries at each call.
 */
#include "game/startup/map_geometry.h"

#include "engine/game_queries.h"
#include "engine/math_util.h"
#include "engine/picture_sets.h"
#include "engine/screens.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"

uint32_t gMapWidth = MAP_WIDTH_PIXELS;
uint32_t gMapHeight;
MapView gMapViews[MAP_VIEW_COUNT];
int32_t gCurrentMapView = 0;
int32_t gMapZoom = 4000;
uint16_t gRegionPickGrid[PICK_GRID_COLUMNS * PICK_GRID_ROWS];
uint32_t gPairChipTable[PAIR_CHIP_ROWS][PAIR_CHIP_COLUMNS];

namespace {

constexpr uint32_t kWesternAllies = 4;
constexpr int32_t kNationBritain = 10;
constexpr int32_t kNationUnitedStates = 37;
constexpr uint32_t kDisplayOrder[7] = {1, 2, 3, 5, 4, 0, 0};

// The view index and the screen rectangle of a map screen id.
bool MapScreen(int32_t screenId, int32_t* view, Rect* rect) {
  const int32_t index = screenId - MAP_SCREEN_FIRST;
  if (index < 0 || index >= MAP_VIEW_COUNT) return false;
  const int32_t screen = FindScreen(screenId);
  if (screen < 0 || !GetScreenRect(screen, rect)) return false;
  *view = index;
  return true;
}

// An inset factor of 0 counts as not set, and the inset then uses the main zoom.
int32_t ZoomOfView(int32_t view) {
  if (view == MAP_VIEW_INSET && gInsetZoom != 0) return static_cast<int32_t>(gInsetZoom);
  return gMapZoom;
}

bool IsAllyPictureNation(int32_t nation) {
  return nation == 9 || nation == kNationBritain || nation == kNationUnitedStates || nation == 38 || nation == 42;
}

bool BritishGraphics() { return gGameQueries.PreferenceWord(PREF_BRITISH_GRAPHICS) > 0; }

}  // namespace

// An unknown view falls back to the current one, or to view 0 if that is out of range too.
int32_t WrapMapDeltaX(int32_t view, int32_t x) {
  if (view < 0 || view >= MAP_VIEW_COUNT) view = gCurrentMapView >= 0 && gCurrentMapView < MAP_VIEW_COUNT ? gCurrentMapView : 0;
  int32_t d = x - gMapViews[view].x;
  const int32_t width = static_cast<int32_t>(gMapWidth);
  const int32_t half = width >> 1;
  // With a width of 5595 and an origin of 5500, x = 100 gives -5400, which is below -2797 and
  // becomes 195: the point lies just east across the seam. One width is added or taken at most, so
  // x and the origin should both lie on the map.
  if (d > half || d < -half) d += d < 0 ? width : -width;
  return d;
}

bool MapToScreen(int32_t screenId, int32_t mapX, int32_t mapY, int32_t* screenX, int32_t* screenY) {
  int32_t view = 0;
  Rect rect{};
  if (!MapScreen(screenId, &view, &rect)) return false;
  const int32_t dx = WrapMapDeltaX(view, mapX);
  if (screenX != nullptr) *screenX = ScaleBy4000(dx, gMapZoom) + rect.left;
  if (screenY != nullptr) *screenY = ScaleBy4000(mapY - gMapViews[view].y, gMapZoom) + rect.top;
  return true;
}

bool ScreenToMap(int32_t screenId, int32_t screenX, int32_t screenY, int32_t* mapX, int32_t* mapY) {
  int32_t view = 0;
  Rect rect{};
  int32_t x = -999;
  int32_t y = -999;
  const bool known = MapScreen(screenId, &view, &rect);
  if (known && IsPointInRect(screenX, screenY, rect)) {
    const int32_t zoom = ZoomOfView(view);
    x = UnscaleBy4000(screenX - rect.left, zoom) + gMapViews[view].x;
    // The visible part may run over the east edge: origin 5500 plus 195 is 5695, which becomes map
    // column 100.
    if (x >= static_cast<int32_t>(gMapWidth)) x -= static_cast<int32_t>(gMapWidth);
    y = UnscaleBy4000(screenY - rect.top, zoom) + gMapViews[view].y;
  }
  if (mapX != nullptr) *mapX = x;
  if (mapY != nullptr) *mapY = y;
  // True means that the screen is a map view, not that the point was inside it; a point outside
  // returns true with -999 in both outputs.
  return known;
}

uint32_t RegionAtMapPixel(int32_t mapX, int32_t mapY) {
  // Negative values must be refused before the division, which rounds towards zero and would put
  // -3 into cell 0. This also turns the -999 of ScreenToMap into no area.
  if (mapX < 0 || mapY < 0 || mapX >= MAP_WIDTH_PIXELS || mapY >= MAP_HEIGHT_PIXELS) return 0;
  const int32_t column = mapX / PICK_GRID_CELL;
  const int32_t row = mapY / PICK_GRID_CELL;
  if (column >= PICK_GRID_COLUMNS || row >= PICK_GRID_ROWS) return 0;
  // The grid is stored column by column: pixel (100, 50) is column 25, row 12, so cell 25 x 700 +
  // 12 = 17512.
  return gRegionPickGrid[column * PICK_GRID_ROWS + row];
}

uint32_t RegionAtScreen(int32_t screenId, int32_t screenX, int32_t screenY) {
  int32_t x = 0;
  int32_t y = 0;
  if (!ScreenToMap(screenId, screenX, screenY, &x, &y)) return 0;
  return RegionAtMapPixel(x, y);
}

uint32_t PlayerAtDisplayPos(int32_t position) {
  if (position < 0 || position > 6) return 0;
  return kDisplayOrder[position];
}

int32_t DisplayPosOfPlayer(uint32_t player) {
  for (int32_t i = 0; i < 7; ++i) {
    if (player != 0 && kDisplayOrder[i] == player) return i;
  }
  // 0 is also the position of player 1, so a caller cannot tell an unknown player from that one by
  // the result.
  return 0;
}

int32_t PictureNation(int32_t player, int32_t nation) {
  if (player != static_cast<int32_t>(kWesternAllies)) return nation;
  // With the single icon off, the listed nations keep their own pictures. Other nations of this
  // player, and all of them with it on, take nation 10 or 37 by the graphics preference.
  if (gGameQueries.PreferenceWord(PREF_ONE_ALLY_ICON) == 0 && IsAllyPictureNation(nation)) return nation;
  return BritishGraphics() ? kNationBritain : kNationUnitedStates;
}

// For a pair without the Western Allies p picks the row and q the column, so their order matters.
// With the Western Allies in either place, the other player is the column and the row is 4 or 11,
// chosen by preference or by nation.
uint32_t PairChipTexture(uint32_t p, uint32_t q, uint32_t area, uint32_t nation) {
  if (p != kWesternAllies && q != kWesternAllies) {
    return (p < PAIR_CHIP_COLUMNS && q < PAIR_CHIP_COLUMNS) ? gPairChipTable[p][q] : 0;
  }
  const uint32_t other = p == kWesternAllies ? q : p;
  if (other >= PAIR_CHIP_COLUMNS) return 0;
  const bool british = BritishGraphics();
  bool firstSet = british;
  if (gGameQueries.PreferenceWord(PREF_ONE_ALLY_ICON) == 0 && (area != 0 || nation != 0)) {
    int32_t chosen = static_cast<int32_t>(nation);
    if (nation == 0) {
      const int32_t preferred = british ? kNationBritain : kNationUnitedStates;
      chosen = preferred;
      // The nation of a held unit is a first guess; Western Allied units found in the area replace
      // it.
      const uint32_t held = gSelection.heldUnit;
      if (IsLiveUnit(held) && gUnits[held].owner == kWesternAllies) chosen = static_cast<int32_t>(gUnits[held].nation);
      if (IsMapArea(area)) {
        UnitWalk walk{};
        for (uint32_t unit = NextAreaUnit(walk, area, 0, static_cast<int32_t>(kWesternAllies), 0); unit != 0;
             unit = NextAreaUnit(walk, area, 0, static_cast<int32_t>(kWesternAllies), 0)) {
          chosen = static_cast<int32_t>(gUnits[unit].nation);
          // Stops at the preferred nation, otherwise the last unit walked decides. With British
          // graphics, units of nations 38 and then 10 end on 10 and use row 4; 42 and then 37 end
          // on 37 and use row 11.
          if (chosen == preferred) break;
        }
      }
    }
    // A nation in neither list leaves the set that the graphics preference chose.
    if (chosen == kNationBritain) {
      firstSet = true;
    } else if (chosen == 9 || chosen == kNationUnitedStates || chosen == 38 || chosen == 42) {
      firstSet = false;
    }
  }
  return gPairChipTable[firstSet ? kWesternAllies : kWesternAllies + 7][other];
}

void UnitChipSize(int32_t* width, int32_t* height) {
  int32_t w = 74;
  int32_t h = 50;
  const TextureRecord* record = TextureRecordOf(LookupUnitPicture(1, 5, 1, 2));
  if (record != nullptr && record->texture != nullptr) {
    w = record->width;
    h = record->height;
  }
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
}

int32_t TextureInSet(int32_t firstId, int32_t i) { return firstId < 1 ? 0 : firstId + i; }

// Each step below 10 takes off 400: 7 gives -1200 and 0 gives -4000. The setting must not be
// negative, since -1 would give -4400.
int32_t SettingToVolume(int32_t setting) { return setting > 10 ? 0 : (setting - 10) * 400; }

void CentreTextInRect(const char16_t* text, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      int32_t* offsetX, int32_t* offsetY) {
  // The offset counts from the left edge: a text 80 wide between 100 and 300 gets 60. A text wider
  // than the rectangle gets a negative offset.
  if (offsetX != nullptr) *offsetX = (right - MeasureText(text) - left) / 2;
  if (offsetY != nullptr) *offsetY = (bottom - top - TextExtent(text, -1)) / 2;
}

uint32_t ParseTrailingHex(char16_t* text) {
  if (text == nullptr) return 0;
  int32_t i = 0;
  while (text[i] != 0) ++i;
  // An empty text leaves i at -1, so neither loop below runs and the result is 0.
  --i;
  while (i >= 0 && text[i] == u' ') --i;
  uint32_t value = 0;
  uint32_t shift = 0;
  for (; i >= 0; --i) {
    // Done before the digit test, so the character that ends the scan is lowered as well: "X1F"
    // becomes "x1f" and gives 31 (15 + 1 x 16).
    if (text[i] >= u'A' && text[i] <= u'Z') text[i] = static_cast<char16_t>(text[i] + 32);
    const char16_t c = text[i];
    uint32_t digit = 0;
    if (c >= u'0' && c <= u'9') {
      digit = c - u'0';
    } else if (c >= u'a' && c <= u'f') {
      digit = c - u'a' + 10;
    } else {
      break;
    }
    // Shifting a 32-bit value by 32 or more is undefined in C++, so digits beyond the last eight
    // are scanned but not added.
    if (shift < 32) value |= digit << shift;
    shift += 4;
  }
  return value;
}
