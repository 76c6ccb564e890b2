/*
 * Turns the area pictures into a coarse grid of area numbers, reads and writes a text file of
 * label and port positions, and keeps a map view's scroll origin in range. BuildRegionPickGrid has
 * the texture layer report runs of opaque pixels to MarkSpan, which writes the grid and widens
 * gMapTopRow and gMapBottomRow. It reads the area textures, their positions and gMapWidth, so
 * these must be set before it runs. LoadRegionLocations finds the file and ParseRegionLocations
 * fills gRegionLocations, the table WriteRegionLocations prints back in the same line format.
 */
#include "game/startup/region_map.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/math_util.h"
#include "engine/screens.h"
#include "engine/text_lines.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/startup/art_file.h"
#include "game/startup/map_geometry.h"
#include "game/records/records.h"
#include "platform/render_types.h"
#include "platform/texture.h"

RegionLocation gRegionLocations[REGION_LOCATION_SLOTS];
int32_t gMapTopRow = 999999;
int32_t gMapBottomRow = 0;

namespace {

constexpr int kLocationFields = 20;
constexpr int kLocationLineChars = 512;
// 16 << 20 is 16777216 bytes, well inside the int32_t size that ParseRegionLocations takes.
constexpr int64_t kLocationFileLimit = 16 << 20;

// Marks the grid cells under a picture's opaque pixels with its area, one
// run of opaque pixels of a row at a time.
struct AreaMarks {
  uint32_t area;
  int32_t x0, y0;
  int32_t mapWidth;
};

// Marks the cells of map pixels x .. last of row y that lie on the map.
bool MarkCells(uint16_t* column, int32_t x, int32_t last, uint16_t id) {
  // Clipping keeps a picture that sticks out past an edge inside the grid. A run wholly outside
  // ends with x above last.
  x = std::max(x, 0);
  last = std::min(last, MAP_WIDTH_PIXELS - 1);
  if (x > last) return false;
  // The grid is stored column by column, so neighbours in a row lie PICK_GRID_ROWS entries apart.
  // One opaque pixel claims its whole cell: with cells 4 pixels wide, pixels 5 .. 9 would mark
  // cells 1 and 2.
  for (int32_t cell = x / PICK_GRID_CELL; cell <= last / PICK_GRID_CELL; ++cell) column[cell * PICK_GRID_ROWS] = id;
  return true;
}

void MarkSpan(void* context, int32_t row, int32_t first, int32_t count) {
  const AreaMarks& m = *static_cast<const AreaMarks*>(context);
  const int32_t y = m.y0 + row;
  if (y < 0 || y >= MAP_HEIGHT_PIXELS) return;
  uint16_t* column = &gRegionPickGrid[y / PICK_GRID_CELL];
  const auto id = static_cast<uint16_t>(m.area);
  int32_t x = m.x0 + first;
  const int32_t last = x + count - 1;
  bool any = false;
  // The map wraps east-west: pixels at its width or beyond are at its start.
  if (m.mapWidth > 0 && last >= m.mapWidth) {
    // With a map width of 1000, the run 990 .. 1009 has from = 1000: cells of 0 .. 9 are marked
    // here, those of 990 .. 999 by the next call.
    const int32_t from = std::max(x, m.mapWidth);
    any = MarkCells(column, from - m.mapWidth, last - m.mapWidth, id);
    // MarkCells stands before "|| any" because a true any would otherwise skip the call and leave
    // the unwrapped part unmarked.
    if (x < m.mapWidth) any = MarkCells(column, x, m.mapWidth - 1, id) || any;
  } else {
    any = MarkCells(column, x, last, id);
  }
  // A run clipped away entirely must not widen the row bounds.
  if (!any) return;
  if (y < gMapTopRow) gMapTopRow = y;
  if (y > gMapBottomRow) gMapBottomRow = y;
}

void MarkAreaPixels(uint32_t area, const TextureRecord& record) {
  if (record.texture == nullptr || record.parent != 0) return;
  AreaMarks marks{area, gAreaImagePositions[area].x, gAreaImagePositions[area].y, static_cast<int32_t>(gMapWidth)};
  PlatformTextureOpaqueSpans(record.texture, MarkSpan, &marks);
}

bool FieldHas(const char16_t* start, int length, const char16_t* word) {
  // The copy confines the search to the field, whatever follows it in the line. A longer field
  // that contains the word matches too.
  const std::u16string field(start, static_cast<size_t>(length));
  return field.find(word) != std::u16string::npos;
}

}  // namespace

void BuildRegionPickGrid() {
  gMapTopRow = 999999;
  gMapBottomRow = 0;
  const uint32_t count = gAreaCount < static_cast<uint32_t>(ART_ID_SLOTS) ? gAreaCount : ART_ID_SLOTS;
  for (uint32_t area = 1; area < count; ++area) {
    if (gAreaImageTextures[area] < 1) continue;
    const TextureRecord* record = TextureRecordOf(gAreaImageTextures[area]);
    if (record != nullptr) MarkAreaPixels(area, *record);
  }
}

void ParseRegionLocations(const uint8_t* bytes, int32_t size) {
  if (bytes == nullptr || size <= 0) return;
  char16_t line[kLocationLineChars];
  const char16_t* starts[kLocationFields];
  int lengths[kLocationFields];
  int position = 0;
  while (position < size) {
    const int length = ReadTextLine(line, kLocationLineChars, bytes, size, &position, 0);
    if (length <= 0) continue;
    const int count = SplitText(line, starts, lengths, kLocationFields, length, 0, nullptr);
    if (count < 4) continue;
    const int32_t area = GetFieldNumber(1, starts, lengths, count);
    // The number comes straight from the text, so it must pass both limits before it indexes
    // gRegionLocations.
    if (area < 0 || static_cast<uint32_t>(area) >= gAreaCount || area >= static_cast<int32_t>(REGION_LOCATION_SLOTS)) continue;
    RegionLocation& location = gRegionLocations[area];
    if (FieldHas(starts[0], lengths[0], u"region_id")) {
      // A label needs a fifth field and a 0 in the third: "region_id 12 0 340 210" puts the label
      // of area 12 at (340, 210).
      if (count < 5 || GetFieldNumber(2, starts, lengths, count) != 0) continue;
      location.labelX = GetFieldNumber(3, starts, lengths, count);
      location.labelY = GetFieldNumber(4, starts, lengths, count);
    } else if (FieldHas(starts[0], lengths[0], u"portloc")) {
      location.portX = GetFieldNumber(2, starts, lengths, count);
      location.portY = GetFieldNumber(3, starts, lengths, count);
    }
  }
}

int32_t LoadRegionLocations(const char16_t* name) {
  const char16_t* file = name;
  if (file == nullptr || file[0] == 0) file = gRegionLocFileName[0] != 0 ? gRegionLocFileName : REGION_LOCATION_FILE;
  if (!IsDataRelativeName(file)) return 0;
  char16_t path[PATH_CHARACTERS] = {};
  if (!BuildPath(path, PATH_CHARACTERS, FOLDER_DATA, u"%s", file)) return 0;
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, kLocationFileLimit, &bytes)) return 0;
  ParseRegionLocations(bytes.data(), static_cast<int32_t>(bytes.size()));
  return 1;
}

bool WriteRegionLocations() {
  std::string text;
  const uint32_t count = gAreaCount < REGION_LOCATION_SLOTS ? gAreaCount : REGION_LOCATION_SLOTS;
  char line[96];
  for (uint32_t area = 1; area < count; ++area) {
    const RegionLocation& l = gRegionLocations[area];
    // The 0 after the area number is what ParseRegionLocations demands before it takes a label, so
    // the written file reads back.
    std::snprintf(line, sizeof line, "region_id %u %d %d %d\r\n", area, 0, l.labelX, l.labelY);
    text += line;
    std::snprintf(line, sizeof line, "portloc %u %d %d\r\n", area, l.portX, l.portY);
    text += line;
  }
  char16_t path[PATH_CHARACTERS] = {};
  if (!BuildPath(path, PATH_CHARACTERS, FOLDER_DATA, u"%s", REGION_LOCATION_FILE)) return false;
  return WriteWholeFile(path, text.data(), static_cast<int64_t>(text.size()), FILE_ATTR_DEFAULT) ==
         static_cast<int64_t>(text.size());
}

void ClampMapView(int32_t view) {
  if (view < 0 || view >= MAP_VIEW_COUNT) return;
  int32_t h = 0;
  Rect rect{};
  const int32_t screen = FindScreen(MAP_SCREEN_FIRST);
  if (screen >= 0 && GetScreenRect(screen, &rect)) h = UnscaleBy4000(rect.bottom - rect.top, gMapZoom);
  MapView& v = gMapViews[view];
  const int32_t width = static_cast<int32_t>(gMapWidth);
  // One width is added or taken once, so x must be less than a width off the map: with width 1000,
  // -30 becomes 970 and 1000 becomes 0.
  if (v.x < 0) {
    v.x += width;
  } else if (v.x >= width) {
    v.x -= width;
  }
  // h is the screen's height in map units, or 0 without a map screen. With a map 800 high and h
  // 300, a y of 600 is pulled back to 500.
  if (v.y < 0) {
    v.y = 0;
  } else if (v.y + h >= static_cast<int32_t>(gMapHeight)) {
    v.y = static_cast<int32_t>(gMapHeight) - h;
  }
  if (v.y < 0) v.y = 0;  // a view taller than the map shows it from its top
}
