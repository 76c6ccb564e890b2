#include "ui/map/map_paint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/engine_dx9.h"
#include "engine/fonts.h"
#include "engine/math_util.h"
#include "engine/picture_sets.h"
#include "engine/primitives.h"
#include "engine/screens.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "game/startup/art_file.h"
#include "game/startup/game_data.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "game/startup/region_map.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "platform/clock.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/movement/path_search.h"
#include "rules/movement/step_cost.h"
#include "rules/movement/supply_spending.h"
#include "rules/war_end/victory_hooks.h"
#include "game/records/unit_types.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/replay_recorder.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/map/game_bar.h"
#include "ui/map/map_view.h"
#include "ui/map/move_animations.h"
#include "ui/map/move_paths.h"
#include "ui/map/unit_chips.h"
#include "ui/replay/replay_log.h"
#include "ui/tutorial/tutorial_script.h"

uint8_t gReplayScreenOpen = 0;
uint8_t gHistoryMode = 0;
uint32_t gReachableAreas[500];
uint32_t gStrategicReachableAreas[500];

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRoughPatternId = 73000;
constexpr uint32_t kOccupationIcons = 100010;    // two rows of 10
constexpr uint32_t kInRangeIcons = 100030;       // two rows of 10
constexpr int32_t kNameFont = 4;
constexpr uint32_t kNameColour = 0xFF1E1B16u;    // ink on the light map
constexpr uint32_t kSeaNameColour = 0xFFE8E0C8u;  // paper on the dark sea
constexpr int32_t kHighlightStepMs = 50;

bool gTilesEnabled = true;
MapTileStats gTileStats{};
int32_t gRoughTextures[AREA_SLOTS];

// --- tints ---------------------------------------------------------------

uint32_t ColourEntry(uint32_t area, uint32_t owner) {
  if (owner != 4) return owner;
  const bool oneIcon = PreferenceWord(PREF_ONE_ALLY_ICON) != 0;
  const bool britishForm = PreferenceWord(PREF_BRITISH_GRAPHICS) == 0;
  if (oneIcon) return britishForm ? 11 : 4;
  const uint32_t nation = gAreas[area].nation;
  if (nation == 9 || nation == 37 || nation == 38 || nation == 42) return owner + 7;
  if (nation == 10) return 4;
  return britishForm ? 11 : 4;
}

// The tint of the area as this paint shows it: dimmed outside the held
// unit's reach while "Show Move" is on.
uint32_t PaintTint(uint32_t area) {
  uint32_t tint = GetAreaFillColor(area, gHistoryMode != 0);
  // The reach tables always mark the held unit's own area once they are
  // filled for it; until then nothing is dimmed.
  const uint32_t held = gSelection.heldArea;
  if (gSelection.heldUnit != 0 && PreferenceWord(PREF_SHOW_MOVE) != 0 && area < 500 && held < 500 &&
      gReachableAreas[held] != 0) {
    if (gReachableAreas[area] == 0) tint = DimColour(tint, gStrategicReachableAreas[area] != 0 ? 75 : 50);
  }
  return tint;
}

const TextureRecord* RegionRecord(uint32_t area) {
  if (area == 0 || area >= static_cast<uint32_t>(ART_ID_SLOTS)) return nullptr;
  const int32_t texture = gAreaImageTextures[area];
  if (texture <= 0) return nullptr;
  const TextureRecord* r = TextureRecordOf(texture);
  return r != nullptr && r->texture != nullptr ? r : nullptr;
}

bool IsRough(uint32_t area) { return gAreas[area].kind == 4 || gAreas[area].kind == 5; }

int32_t Scaled(int32_t v, int32_t zoom) { return ScaleBy4000(v, zoom); }
int32_t ScaledSize(int32_t v, int32_t zoom) { return static_cast<int32_t>(static_cast<int64_t>(v) * zoom / 4000) + 1; }

// --- the base layer: map edges, areas, rough overlay, names --------------

// Where a map point lands in a target: the direct view (wrapped by the
// view's origin) or a tile (absolute, with copies one map width either way).
struct Placement {
  bool tile = false;
  int32_t view = 0;
  int32_t zoom = 4000;
  int32_t left = 0;  // the target position of the view's or tile's origin
  int32_t top = 0;
  int32_t originX = 0;  // tile: its scaled map position
  int32_t originY = 0;
  int32_t mapWidthScaled = 0;
};

template <typename Emit>
void ForEachPosition(const Placement& p, int32_t mapX, int32_t mapY, Emit emit) {
  if (!p.tile) {
    emit(Scaled(WrapMapDeltaX(p.view, mapX), p.zoom) + p.left,
         Scaled(mapY - gMapViews[p.view].y, p.zoom) + p.top);
    return;
  }
  const int32_t x = Scaled(mapX, p.zoom) - p.originX + p.left;
  const int32_t y = Scaled(mapY, p.zoom) - p.originY + p.top;
  emit(x, y);
  emit(x - p.mapWidthScaled, y);
  emit(x + p.mapWidthScaled, y);
}

bool BoxMeets(int32_t x, int32_t y, int32_t w, int32_t h, const Rect& clip) {
  return x < clip.right && x + w > clip.left && y < clip.bottom && y + h > clip.top;
}

// The pixels of the box inside the clip.
int64_t ClippedArea(int32_t x, int32_t y, int32_t w, int32_t h, const Rect& clip) {
  const int64_t cw = std::min(x + w, clip.right) - std::max(x, clip.left);
  const int64_t ch = std::min(y + h, clip.bottom) - std::max(y, clip.top);
  return cw > 0 && ch > 0 ? cw * ch : 0;
}

// Draws the picture at each of its places; returns the work, in pixels: those
// drawn, and for a scaled picture that the clip cuts, the whole picture (a
// renderer may scale all of it before it clips).
int64_t DrawPicture(const TextureRecord* r, const Placement& p, int32_t mapX, int32_t mapY, uint32_t colour,
                    const Rect& clip) {
  const int32_t w = ScaledSize(r->width, p.zoom), h = ScaledSize(r->height, p.zoom);
  int64_t work = 0;
  ForEachPosition(p, mapX, mapY, [&](int32_t x, int32_t y) {
    if (BoxMeets(x, y, w, h, clip)) {
      DrawSprite(r, static_cast<float>(x), static_cast<float>(y), &clip, colour, 0.0f, p.zoom, 0, nullptr, 0, 0);
      const int64_t drawn = ClippedArea(x, y, w, h, clip);
      const bool cut = drawn < static_cast<int64_t>(w) * h;
      work += cut && p.zoom != 4000 ? static_cast<int64_t>(r->width) * r->height + static_cast<int64_t>(w) * h : drawn;
    }
  });
  return work;
}

// How far below the label point the area's name is drawn at the zoom:
// under the chips and their count texts.
int32_t NameDrop(int32_t zoom) {
  static constexpr int32_t kBelowChips[ART_ZOOM_LEVELS] = {30, 22, 16, 13};
  return kBelowChips[FindNearestZoomLevelOf(zoom)];
}

// The area's name under its chips, when it fits the area's picture;
// returns the pixels of the text boxes drawn.
int64_t DrawAreaName(uint32_t area, const Placement& p, const Rect& clip) {
  const TextureRecord* r = RegionRecord(area);
  if (r == nullptr || gAreas[area].name[0] == 0) return 0;
  const int32_t width = TextWidth(gAreas[area].name, kNameFont);
  if (width > ScaledSize(r->width, p.zoom) + 12) return 0;
  const int32_t below = NameDrop(p.zoom);
  const int32_t height = TextExtent(nullptr, kNameFont);
  SetFontColour(gAreas[area].kind == 1 ? kSeaNameColour : kNameColour);
  const RegionLocation& at = gRegionLocations[area];
  int64_t drawn = 0;
  ForEachPosition(p, at.labelX, at.labelY, [&](int32_t x, int32_t y) {
    const int32_t tx = x - width / 2;
    const int32_t ty = y + below;
    if (BoxMeets(tx, ty, width, height, clip)) {
      DrawTextAt(tx, ty, gAreas[area].name, &clip);
      drawn += ClippedArea(tx, ty, width, height, clip);
    }
  });
  return drawn;
}

// The base layer is painted as a sequence of steps: the black fill, each
// map edge, each area (its picture and rough overlay), each area's name. A
// tile of a new zoom level may be painted a part of the sequence a frame
// (PaintBaseSteps); the pixels come out as one whole paint's.
int32_t EdgeSteps() { return std::max(std::min(static_cast<int32_t>(gMapEdgeCount), ART_ID_SLOTS) - 1, 0); }
int32_t BaseStepCount() { return 1 + EdgeSteps() + 2 * gAreaDrawCount; }

// What one step costs beside its pixels, in pixels: the draw call and the
// culling of pictures that do not meet the clip.
constexpr int64_t kStepOverhead = 256;

// Paints the steps from *next on until the work (pixels drawn plus the
// overhead of each step) reaches budget (0: no limit); *next becomes the
// first step not painted. Returns true when the sequence is done.
bool PaintBaseSteps(const Placement& p, const Rect& clip, const uint32_t* tints, int32_t* next, int64_t budget) {
  const int32_t edges = EdgeSteps();
  const int32_t areasFrom = 1 + edges, namesFrom = areasFrom + gAreaDrawCount, end = BaseStepCount();
  const bool rough = PreferenceWord(PREF_SHOW_ROUGH) != 0;
  int64_t work = 0;
  bool fontPushed = false;
  uint32_t colour = 0;
  int32_t s = std::max(*next, 0);
  for (; s < end && (budget <= 0 || work < budget); ++s) {
    work += kStepOverhead;
    if (s == 0) {
      Rect fill = clip;
      FillRectangle(&fill, kBlack, nullptr);
      work += ClippedArea(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, clip);
    } else if (s < areasFrom) {
      const int32_t edge = s;
      const TextureRecord* r = TextureRecordOf(gMapEdgeTextures[edge]);
      if (gMapEdgeTextures[edge] <= 0 || r == nullptr || r->texture == nullptr) continue;
      work += DrawPicture(r, p, gMapEdgePositions[edge].x, gMapEdgePositions[edge].y, kWhite, clip);
    } else if (s < namesFrom) {
      const uint32_t area = gAreaDrawOrder[s - areasFrom];
      const TextureRecord* r = RegionRecord(area);
      if (r == nullptr) continue;
      const MapPoint at = gAreaImagePositions[area];
      work += DrawPicture(r, p, at.x, at.y, tints[area], clip);
      if (rough && IsRough(area)) {
        const TextureRecord* overlay = TextureRecordOf(RoughOverlayTexture(area));
        if (overlay != nullptr && overlay->texture != nullptr) {
          work += DrawPicture(overlay, p, at.x, at.y, gRoughColor, clip);
        }
      }
    } else {
      if (!fontPushed) {
        PushFont(SelectFont(kNameFont, false));
        SelectFont(kNameFont, true);
        colour = GetFontColour();
        fontPushed = true;
      }
      work += DrawAreaName(gAreaDrawOrder[s - namesFrom], p, clip);
    }
  }
  if (fontPushed) {
    SetFontColour(colour);
    PopFont();
  }
  *next = s;
  return s >= end;
}

void PaintBase(const Placement& p, const Rect& clip, const uint32_t* tints) {
  int32_t next = 0;
  PaintBaseSteps(p, clip, tints, &next, 0);
}

// --- tiles -----------------------------------------------------------------

struct Tile {
  int32_t texture = 0;
  bool painted = false;
  Rect dirty{};      // tile pixels to paint anew; empty when none
  int32_t next = 0;   // a new tile painted over frames: its first base step not yet painted
  int32_t steps = 0;  // the base steps there were when it started
};

struct TileSet {
  int32_t zoom = 0;
  int32_t columns = 0;
  int32_t rows = 0;
  int32_t widthScaled = 0;
  int32_t heightScaled = 0;
  bool rough = false;
  uint32_t lastUse = 0;
  std::vector<Tile> tiles;
  uint32_t tints[AREA_SLOTS] = {};
};

TileSet gTileSets[2];
uint32_t gTileUse = 0;

void FreeTileSet(TileSet& set) {
  for (Tile& t : set.tiles) {
    if (t.texture > 0) FreeTexture(t.texture);
  }
  set.tiles.clear();
  set.zoom = 0;
}

bool EmptyRect(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

Rect UnionRect(const Rect& a, const Rect& b) {
  if (EmptyRect(a)) return b;
  if (EmptyRect(b)) return a;
  return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Marks the scaled map box (x may leave the map on either side) dirty in
// every tile it meets.
void MarkBoxDirty(TileSet& set, Rect box) {
  for (int32_t shift = -1; shift <= 1; ++shift) {
    const Rect b{box.left + shift * set.widthScaled, box.top, box.right + shift * set.widthScaled, box.bottom};
    if (b.right <= 0 || b.left >= set.widthScaled) continue;
    const int32_t c0 = std::max(b.left / MAP_TILE_SIZE, 0), c1 = std::min((b.right - 1) / MAP_TILE_SIZE, set.columns - 1);
    const int32_t r0 = std::max(b.top / MAP_TILE_SIZE, 0), r1 = std::min((b.bottom - 1) / MAP_TILE_SIZE, set.rows - 1);
    for (int32_t r = r0; r <= r1; ++r) {
      for (int32_t c = c0; c <= c1; ++c) {
        Tile& t = set.tiles[static_cast<size_t>(r * set.columns + c)];
        if (!t.painted) {
          t.next = 0;  // a tile part painted starts again with the new tints
          continue;
        }
        const Rect local{b.left - c * MAP_TILE_SIZE, b.top - r * MAP_TILE_SIZE, b.right - c * MAP_TILE_SIZE,
                         b.bottom - r * MAP_TILE_SIZE};
        t.dirty = UnionRect(t.dirty, IntersectRects(local, Rect{0, 0, MAP_TILE_SIZE, MAP_TILE_SIZE}));
      }
    }
  }
}

// The scaled box an area's tint shows in: its picture and its name.
Rect AreaBox(uint32_t area, int32_t zoom) {
  const TextureRecord* r = RegionRecord(area);
  if (r == nullptr) return Rect{};
  const MapPoint at = gAreaImagePositions[area];
  const int32_t x = Scaled(at.x, zoom), y = Scaled(at.y, zoom);
  return Rect{x - 1, y - 1, x + ScaledSize(r->width, zoom) + 1, y + ScaledSize(r->height, zoom) + 1};
}

uint32_t gTileDevice = 0;  // the device generation the tiles were painted on

TileSet& TilesFor(int32_t zoom) {
  if (gTileDevice != gDeviceGeneration) {  // a new device lost what the tiles held
    for (TileSet& set : gTileSets) FreeTileSet(set);
    gTileDevice = gDeviceGeneration;
  }
  const bool rough = PreferenceWord(PREF_SHOW_ROUGH) != 0;
  ++gTileUse;
  for (TileSet& set : gTileSets) {
    if (set.zoom == zoom && set.rough == rough && !set.tiles.empty()) {
      set.lastUse = gTileUse;
      return set;
    }
  }
  TileSet& set = gTileSets[0].lastUse <= gTileSets[1].lastUse ? gTileSets[0] : gTileSets[1];
  FreeTileSet(set);
  set.zoom = zoom;
  set.rough = rough;
  set.lastUse = gTileUse;
  set.widthScaled = std::max(Scaled(static_cast<int32_t>(gMapWidth), zoom), 1);
  set.heightScaled = std::max(Scaled(static_cast<int32_t>(gMapHeight), zoom), 1);
  set.columns = (set.widthScaled + MAP_TILE_SIZE - 1) / MAP_TILE_SIZE;
  set.rows = (set.heightScaled + MAP_TILE_SIZE - 1) / MAP_TILE_SIZE;
  set.tiles.assign(static_cast<size_t>(set.columns * set.rows), Tile{});
  for (uint32_t area = 0; area < AREA_SLOTS; ++area) set.tints[area] = area < gAreaCount ? PaintTint(area) : 0;
  return set;
}

// Brings the tile's pixels up to date; false when it cannot be drawn. A new
// tile is painted whole, or with a work budget (pixels, see PaintBaseSteps)
// as far as the budget goes: it stays unpainted until its last step.
bool ReadyTile(TileSet& set, int32_t column, int32_t row, int64_t budget) {
  Tile& t = set.tiles[static_cast<size_t>(row * set.columns + column)];
  if (!t.painted) {
    if (t.texture == 0) {
      t.texture = CreateBlankTexture(MAP_TILE_SIZE, MAP_TILE_SIZE, TEXTURE_FORMAT_A8R8G8B8, TEXTURE_USAGE_RENDER_TARGET,
                                     TEXTURE_POOL_DEFAULT);
      if (t.texture == 0) return false;
      SetTextureBlending(t.texture, false);
    }
    if (t.steps != BaseStepCount()) t.next = 0;  // the areas drawn changed since it started
    if (t.next == 0) {
      t.dirty = Rect{0, 0, MAP_TILE_SIZE, MAP_TILE_SIZE};
      t.steps = BaseStepCount();
    }
  } else if (!EmptyRect(t.dirty)) {
    ++gTileStats.boxesRepainted;
  }
  if (EmptyRect(t.dirty)) return true;
  if (!DrawIntoTexture(t.texture)) return false;
  Placement p;
  p.tile = true;
  p.zoom = set.zoom;
  p.originX = column * MAP_TILE_SIZE;
  p.originY = row * MAP_TILE_SIZE;
  p.mapWidthScaled = set.widthScaled;
  bool done = true;
  if (t.painted) {
    PaintBase(p, t.dirty, set.tints);
  } else {
    done = PaintBaseSteps(p, t.dirty, set.tints, &t.next, budget);
  }
  DrawIntoTexture(0);
  if (!done) return true;
  if (!t.painted) ++gTileStats.tilesPainted;
  t.painted = true;
  t.dirty = Rect{};
  t.next = 0;
  return true;
}

// While the frame pump redraws, at most this many new tiles of a zoom level
// are painted a frame, each within a work budget of kTileWorkPerFrame (a
// tile of a far zoom holds many pictures and costs several frames' time,
// and a renderer may run the drawing only when the frame is presented, so
// the cost cannot be timed as it is queued); the tiles still to paint show
// the other level's tiles scaled, and the next frames go on painting.
constexpr int32_t kNewTilesPerFrame = 1;
constexpr int64_t kTileWorkPerFrame = 16 * MAP_TILE_SIZE * MAP_TILE_SIZE;
bool gTilesPending = false;

// The other tile set, painted at another zoom or roughness, to show scaled
// while this one is painted; null when there is none.
const TileSet* StandInSet(const TileSet& set) {
  for (const TileSet& other : gTileSets) {
    if (&other != &set && !other.tiles.empty() && other.zoom > 0) return &other;
  }
  return nullptr;
}

// The part of the new set's tile (column, row) on screen, drawn from the
// painted tiles of the stand-in set scaled to the new zoom; black where the
// stand-in has nothing painted.
void DrawScaledStandIn(const TileSet& old, const TileSet& set, int32_t column, int32_t row, const Rect& screen,
                       int32_t from, int32_t oy) {
  const int32_t tw = std::min(MAP_TILE_SIZE, set.widthScaled - column * MAP_TILE_SIZE);
  const int32_t th = std::min(MAP_TILE_SIZE, set.heightScaled - row * MAP_TILE_SIZE);
  const int32_t x = screen.left + column * MAP_TILE_SIZE - from;
  const int32_t y = screen.top + row * MAP_TILE_SIZE - oy;
  const Rect place = IntersectRects(Rect{x, y, x + tw, y + th}, screen);
  if (EmptyRect(place)) return;
  Rect fill = place;
  FillRectangle(&fill, kBlack, nullptr);
  const double k = static_cast<double>(set.zoom) / static_cast<double>(old.zoom);
  const double left = column * MAP_TILE_SIZE / k, top = row * MAP_TILE_SIZE / k;
  const double right = (column * MAP_TILE_SIZE + tw) / k, bottom = (row * MAP_TILE_SIZE + th) / k;
  const int32_t c0 = std::max(static_cast<int32_t>(left) / MAP_TILE_SIZE, 0);
  const int32_t c1 = std::min(static_cast<int32_t>(right) / MAP_TILE_SIZE, old.columns - 1);
  const int32_t r0 = std::max(static_cast<int32_t>(top) / MAP_TILE_SIZE, 0);
  const int32_t r1 = std::min(static_cast<int32_t>(bottom) / MAP_TILE_SIZE, old.rows - 1);
  for (int32_t r = r0; r <= r1; ++r) {
    for (int32_t c = c0; c <= c1; ++c) {
      const Tile& t = old.tiles[static_cast<size_t>(r * old.columns + c)];
      if (!t.painted || t.texture <= 0) continue;
      const int32_t sw = std::min(MAP_TILE_SIZE, old.widthScaled - c * MAP_TILE_SIZE);
      const int32_t sh = std::min(MAP_TILE_SIZE, old.heightScaled - r * MAP_TILE_SIZE);
      const double sx = x + (c * MAP_TILE_SIZE - left) * k;
      const double sy = y + (r * MAP_TILE_SIZE - top) * k;
      // Only the part of the old tile that lands in the place is scaled
      // (a whole tile scaled up would be stretched before it is clipped).
      const Rect source{std::clamp(static_cast<int32_t>(std::floor((place.left - sx) / k)), 0, sw),
                        std::clamp(static_cast<int32_t>(std::floor((place.top - sy) / k)), 0, sh),
                        std::clamp(static_cast<int32_t>(std::ceil((place.right - sx) / k)), 0, sw),
                        std::clamp(static_cast<int32_t>(std::ceil((place.bottom - sy) / k)), 0, sh)};
      if (EmptyRect(source)) continue;
      DrawSprite(TextureRecordOf(t.texture), static_cast<float>(sx + source.left * k),
                 static_cast<float>(sy + source.top * k), &place, kWhite, 0.0f, 4000, 0, &source,
                 static_cast<float>(k), static_cast<float>(k));
    }
  }
}

// Copies the tiles in view; false when the tiles cannot be used.
bool DrawTiles(int32_t view, int32_t zoom, const Rect& screen) {
  TileSet& set = TilesFor(zoom);
  if (set.tiles.empty()) return false;
  // Only the frame pump's redraw spreads the painting of a new level over
  // frames; any other redraw (a screenshot, a test) paints it whole.
  const TileSet* standIn = gPumpRedraw != 0 ? StandInSet(set) : nullptr;
  int32_t painted = 0;
  gTilesPending = false;
  for (int32_t i = 0; i < gAreaDrawCount; ++i) {
    const uint32_t area = gAreaDrawOrder[i];
    const uint32_t tint = PaintTint(area);
    if (tint == set.tints[area]) continue;
    set.tints[area] = tint;
    MarkBoxDirty(set, AreaBox(area, zoom));
  }
  const int32_t ox = Scaled(gMapViews[view].x, zoom);
  const int32_t oy = Scaled(gMapViews[view].y, zoom);
  const int32_t w = screen.right - screen.left, h = screen.bottom - screen.top;
  const int32_t r0 = std::max(oy / MAP_TILE_SIZE, 0);
  const int32_t r1 = std::min((oy + h - 1) / MAP_TILE_SIZE, set.rows - 1);
  for (int32_t shift = 0; shift <= (w / std::max(set.widthScaled, 1)) + 1; ++shift) {
    const int32_t from = ox - shift * set.widthScaled;  // tile-space x at the screen's left edge
    const int32_t c0 = std::max(from / MAP_TILE_SIZE, 0);
    const int32_t c1 = std::min((from + w - 1) / MAP_TILE_SIZE, set.columns - 1);
    if (from + w <= 0) break;
    for (int32_t r = r0; r <= r1; ++r) {
      for (int32_t c = c0; c <= c1; ++c) {
        Tile& t = set.tiles[static_cast<size_t>(r * set.columns + c)];
        if (!t.painted && standIn != nullptr) {
          if (painted < kNewTilesPerFrame) {
            ++painted;
            if (!ReadyTile(set, c, r, kTileWorkPerFrame)) return false;
          }
          if (!t.painted) {
            DrawScaledStandIn(*standIn, set, c, r, screen, from, oy);
            gTilesPending = true;
            gPumpRedrawAgain = 1;  // the next frame paints on
            continue;
          }
        } else if (!ReadyTile(set, c, r, 0)) {
          return false;
        }
        const int32_t tw = std::min(MAP_TILE_SIZE, set.widthScaled - c * MAP_TILE_SIZE);
        const int32_t th = std::min(MAP_TILE_SIZE, set.heightScaled - r * MAP_TILE_SIZE);
        const Rect source{0, 0, tw, th};
        const int32_t x = screen.left + c * MAP_TILE_SIZE - from;
        const int32_t y = screen.top + r * MAP_TILE_SIZE - oy;
        DrawSprite(TextureRecordOf(t.texture), static_cast<float>(x), static_cast<float>(y), &screen, kWhite, 0.0f,
                   4000, 0, &source, 0, 0);
      }
    }
  }
  return true;
}

// --- highlights --------------------------------------------------------------

struct HighlightSlot {
  uint32_t area = 0;
  int32_t texture = 0;
  uint32_t nextStep = 0;
  bool rising = true;
  uint32_t colour = 0;
};
HighlightSlot gHighlights[3];
int32_t gHighlightWidth = 0, gHighlightHeight = 0;

// The region picture as a white silhouette in the slot's scratch texture.
bool MakeSilhouette(HighlightSlot& s, const TextureRecord* region) {
  const TextureRecord* scratch = TextureRecordOf(s.texture);
  if (s.texture > 0 && (scratch == nullptr || scratch->width < region->width || scratch->height < region->height)) {
    FreeTexture(s.texture);
    s.texture = 0;
  }
  if (s.texture == 0) {
    gHighlightWidth = std::max(gHighlightWidth, region->width);
    gHighlightHeight = std::max(gHighlightHeight, region->height);
    s.texture = CreateBlankTexture(gHighlightWidth, gHighlightHeight, TEXTURE_FORMAT_A8R8G8B8, 0, TEXTURE_POOL_MANAGED);
    if (s.texture == 0) return false;
  }
  if (!CopyTexturePixels(gAreaImageTextures[s.area], s.texture, true, true, false, 0)) {
    FreeTexture(s.texture);
    s.texture = 0;
    return false;
  }
  return true;
}

// --- map art, strategic points, ports, icons ----------------------------------

constexpr int32_t kPortIconId = 33000;     // eight port icons
constexpr int32_t kWarningIconId = 63000;  // five warning icons

int32_t Season() {
  if (gMonth == 1) return 2;
  return PreferenceWord(PREF_SHOW_COLD_REGIONS) != 0 ? 1 : 0;
}

void CloseSeams(Rect& box, const std::vector<Rect>& seen) {
  for (const Rect& r : seen) {
    if (box.top < r.bottom && box.bottom > r.top) {
      const int32_t gapLeft = box.left - r.right;
      if (gapLeft >= 1 && gapLeft <= 4) box.left = r.right;
      const int32_t gapRight = r.left - box.right;
      if (gapRight >= 1 && gapRight <= 3) box.right = r.left;
    }
    if (box.left < r.right && box.right > r.left) {
      const int32_t gapTop = box.top - r.bottom;
      if (gapTop >= 1 && gapTop <= 4) box.top = r.bottom;
      const int32_t gapBottom = r.top - box.bottom;
      if (gapBottom >= 1 && gapBottom <= 3) box.bottom = r.top;
    }
  }
}

void DrawMapArt(int32_t view, int32_t zoom, const Rect& screen) {
  const int32_t season = Season();
  std::vector<Rect> seasonal;
  for (int32_t i = 1; i < gPictureSets.count; ++i) {
    const PictureSet& s = gPictureSets.sets[i];
    if (s.showCondition != 0 && s.showCondition != season) continue;
    const uint32_t area = s.ownerArea > 0 && s.ownerArea < static_cast<int32_t>(AREA_SLOTS) ? static_cast<uint32_t>(s.ownerArea) : 0;
    const uint32_t owner = area != 0 ? gAreas[area].owner : 0;
    int32_t texture = owner < 7 ? s.textures[owner] : 0;
    if (texture <= 0) texture = s.textures[0];
    if (texture <= 0) continue;
    if (s.viewMode >= 1000 && ((s.viewMode / 1000) & 1) != 0) {
      const int32_t fortArea = s.viewMode % 1000;
      if (fortArea <= 0 || fortArea >= static_cast<int32_t>(AREA_SLOTS) || gAreas[fortArea].fort == 0) continue;
    }
    const TextureRecord* r = TextureRecordOf(texture);
    if (r == nullptr || r->texture == nullptr || r->width <= 0 || r->height <= 0) continue;
    const int32_t sx = Scaled(WrapMapDeltaX(view, s.x), zoom) + screen.left;
    const int32_t sy = Scaled(s.y - gMapViews[view].y, zoom) + screen.top;
    Rect box{sx, sy, static_cast<int32_t>(sx + r->width * zoom / 4000.0 + 0.5),
             static_cast<int32_t>(sy + r->height * zoom / 4000.0 + 0.5)};
    if (!BoxMeets(box.left, box.top, box.right - box.left, box.bottom - box.top, screen)) continue;
    if ((season == 1 || season == 2) && (s.showCondition == 1 || s.showCondition == 2)) {
      CloseSeams(box, seasonal);
      if (seasonal.size() < 500) seasonal.push_back(box);
    }
    const float scaleX = static_cast<float>(box.right - box.left) / static_cast<float>(r->width);
    const float scaleY = static_cast<float>(box.bottom - box.top) / static_cast<float>(r->height);
    DrawSprite(r, static_cast<float>(box.left), static_cast<float>(box.top), &screen, s.tint, 0.0f, 4000, 0, nullptr,
               scaleX, scaleY);
  }
}

// The viewer: the local player's side in a network game, else the viewing
// player.
uint32_t Viewer() {
  if (gGameKind == 2) {
    for (uint32_t p = 1; p <= 6; ++p) {
      if (gNetHooks.IsLocallyControlled(p, 0) != 0) return p;
    }
    return 0;
  }
  return gViewingPlayer;
}

bool SeesWithoutFog(uint32_t player) { return PlayerOptionWord(player, OPTION_FOG_OF_WAR) == 0; }

bool ViewerSees(uint32_t viewer, uint32_t area) {
  if (viewer == 6) {
    for (uint32_t p = 1; p <= 5; ++p) {
      if (gAreas[area].visibleTo[p] == 0 && !SeesWithoutFog(p)) return false;
    }
    return true;
  }
  if (viewer >= 7) return false;
  return gAreas[area].visibleTo[viewer] != 0 || SeesWithoutFog(viewer);
}

bool PictureVisible(uint32_t area, int32_t view, int32_t zoom, const Rect& screen, int32_t* x, int32_t* y) {
  const TextureRecord* r = RegionRecord(area);
  if (r == nullptr) return false;
  const MapPoint at = gAreaImagePositions[area];
  *x = Scaled(WrapMapDeltaX(view, at.x), zoom) + screen.left;
  *y = Scaled(at.y - gMapViews[view].y, zoom) + screen.top;
  return BoxMeets(*x, *y, ScaledSize(r->width, zoom), ScaledSize(r->height, zoom), screen);
}

void LabelOnScreen(uint32_t area, int32_t view, int32_t zoom, const Rect& screen, int32_t* x, int32_t* y) {
  const RegionLocation& at = gRegionLocations[area];
  *x = Scaled(WrapMapDeltaX(view, at.labelX), zoom) + screen.left;
  *y = Scaled(at.labelY - gMapViews[view].y, zoom) + screen.top;
}

void DrawStrategicValue(uint32_t area, int32_t view, int32_t zoom, const Rect& screen) {
  const int32_t value = gVictoryAreaTable[area][0];
  if (value <= 0) return;
  const uint32_t owner = gAreas[area].owner;
  const bool axis = owner < 7 && gAllyList[owner] == 1;  // the second row for alliance 1
  const int32_t id = static_cast<int32_t>(kOccupationIcons + (axis ? 10 : 0)) + StrategicIconIndex(value);
  int32_t x = 0, y = 0;
  LabelOnScreen(area, view, zoom, screen, &x, &y);
  DrawSpriteById(-id, static_cast<float>(x), static_cast<float>(y), &screen, kWhite, 0.0f, 4000, 0, nullptr);
}

// --- planes in range of the strategic areas ----------------------------------
//
// For every area with a unit cap in its victory record: the units of each
// alliance (by alliance value 0-4) whose own movement reaches it within their
// Speed, each sum capped at the cap. Worked out when first needed after a unit
// changed area (every chip relayout, a pick-up) or the turn, phase or player
// changed; every frame reads the sums.
struct InRangeCache {
  bool valid = false;
  uint32_t turn = 0, phase = 0, player = 0;
  int32_t sums[AREA_SLOTS][5];
};
InRangeCache gInRange;

struct ReachGroup {
  uint32_t area;
  uint32_t combatClass;
  int32_t speed;
  uint32_t alliance;
  int64_t units;
};

void ComputePlanesInRange() {
  std::memset(gInRange.sums, 0, sizeof gInRange.sums);
  std::vector<ReachGroup> groups;
  const uint32_t limit = UnitLimit();
  for (uint32_t u = 1; u < limit; ++u) {
    const UnitRecord& r = gUnits[u];
    if (r.owner >= PLAYER_COUNT || !IsLiveUnit(u) || !IsMapArea(r.area)) continue;
    const uint32_t alliance = gAllyList[r.owner] < 5 ? gAllyList[r.owner] : 0;
    const uint32_t cls = UnitCombatClass(u, 0);
    const int32_t speed = GetUnitAttribute(u, ATTR_SPEED);
    auto same = [&](const ReachGroup& g) {
      return g.area == r.area && g.combatClass == cls && g.speed == speed && g.alliance == alliance;
    };
    auto it = std::find_if(groups.begin(), groups.end(), same);
    if (it == groups.end()) {
      groups.push_back(ReachGroup{r.area, cls, speed, alliance, 0});
      it = groups.end() - 1;
    }
    it->units += UnitMultiplicity(u);
  }
  const uint32_t areas = std::min<uint32_t>(gAreaCount, AREA_SLOTS);
  for (uint32_t a = 1; a < areas; ++a) {
    const auto* entry = reinterpret_cast<const int16_t*>(gVictoryAreaTable[a]);
    const int32_t cap = entry[3];
    if (cap <= 0) continue;
    const auto mode = static_cast<uint32_t>(static_cast<uint16_t>(entry[1]));
    int64_t sums[5] = {};
    for (const ReachGroup& g : groups) {
      if (g.combatClass != mode || sums[g.alliance] >= cap) continue;
      const int32_t d = g.area == a ? 0 : gVictoryHooks.AreaDistance(g.area, a, mode, 1);
      if (d <= g.speed) sums[g.alliance] += g.units;
    }
    for (int k = 0; k < 5; ++k) gInRange.sums[a][k] = static_cast<int32_t>(std::min<int64_t>(sums[k], cap));
  }
}

const InRangeCache& PlanesInRange() {
  if (!gInRange.valid || gInRange.turn != gTurn || gInRange.phase != gPhase || gInRange.player != gCurrentPlayer) {
    ComputePlanesInRange();
    gInRange.valid = true;
    gInRange.turn = gTurn;
    gInRange.phase = gPhase;
    gInRange.player = gCurrentPlayer;
  }
  return gInRange;
}

// The viewer's alliance's units that reach a strategic area the viewer does
// not hold, as one icon at the area's name (the second row for alliance 1).
void DrawPlanesInRange(uint32_t area, uint32_t viewer, int32_t view, int32_t zoom, const Rect& screen) {
  const auto* entry = reinterpret_cast<const int16_t*>(gVictoryAreaTable[area]);
  if (entry[3] <= 0 || viewer >= PLAYER_COUNT || gAreas[area].owner == viewer) return;
  const int32_t reference = entry[4];
  if (reference > 0 && reference < static_cast<int32_t>(AREA_SLOTS) && gAreas[reference].owner == viewer) return;
  const uint32_t alliance = gAllyList[viewer] < 5 ? gAllyList[viewer] : 0;
  const int32_t n = PlanesInRange().sums[area][alliance];
  if (n <= 0) return;
  const int32_t id = static_cast<int32_t>(kInRangeIcons + (alliance == 1 ? 10 : 0)) + StrategicIconIndex(n);
  int32_t x = 0, y = 0;
  LabelOnScreen(area, view, zoom, screen, &x, &y);
  DrawSpriteById(-id, static_cast<float>(x), static_cast<float>(y), &screen, kWhite, 0.0f, 4000, 0, nullptr);
}

void DrawPorts(uint32_t area, int32_t view, int32_t zoom, const Rect& screen) {
  if (gAreas[area].portCount == 0) return;
  const RegionLocation& at = gRegionLocations[area];
  const int32_t x = Scaled(WrapMapDeltaX(view, at.portX), zoom) + screen.left;
  const int32_t y = Scaled(at.portY - gMapViews[view].y, zoom) + screen.top;
  const int32_t scale = std::min(zoom, 4000);
  auto draw = [&](int32_t icon) {
    DrawSpriteById(-(kPortIconId + icon), static_cast<float>(x), static_cast<float>(y), &screen, kWhite, 0.0f, scale,
                   0, nullptr);
  };
  draw(gAreas[area].fort != 0 ? 1 : 0);
  auto count = [&](int type) { return static_cast<int32_t>(gAreas[area].unitCount[type][0]); };
  if (count(12) > 0) draw(3);
  else if (count(13) > 0) draw(4);
  else if (count(14) > 0) draw(5);
  else if (count(16) > 0) draw(6);
  else if (count(15) <= 0) draw(2);
  if (count(15) > 0) draw(7);
}

void DrawAreaIcons(int32_t screen, uint32_t area, int32_t view, int32_t zoom, const Rect& rect) {
  (void)screen;
  if (PreferenceWord(PREF_SHOW_PARTISAN_WARNINGS) == 0) return;
  const AreaRecord& a = gAreas[area];
  if (a.owner != gCurrentPlayer || a.owner == 0 || a.kind == 1) return;
  const int32_t u = CountLandUnits(static_cast<int32_t>(a.owner), area);
  int32_t partisan = -1;
  if (a.nation < NATION_SLOTS && a.owner < 7 && gNations[a.nation].atWar[a.owner] != 0) {
    const int32_t p = a.partisans;
    if (gPhase == PHASE_PRODUCTION) {
      partisan = p >= 5 ? 2 : p > 0 ? 1 : -1;
    } else {
      partisan = p - u >= 5 ? 2 : p > u ? 1 : -1;
      if (partisan < 0 && p > 0 && OccupierSupplied(area)) partisan = 1;  // partisans, the garrison not cut off
    }
  }
  const int32_t garrison = a.garrisonReq > 0 && u < a.garrisonReq ? 4 : -1;
  if (partisan < 0 && garrison < 0) return;
  int32_t cw = 0, ch = 0;
  UnitChipSize(&cw, &ch);
  const int32_t level = FindNearestZoomLevelOf(zoom);
  const int32_t scale = std::min(zoom, 4000);
  const int32_t bw = static_cast<int32_t>(static_cast<int64_t>(cw) * gChipScales[level] / 4000 * scale / 4000);
  const int32_t bh = static_cast<int32_t>(static_cast<int64_t>(ch) * gChipScales[level] / 4000 * scale / 4000);
  int32_t x = 0, y = 0;
  LabelOnScreen(area, view, zoom, rect, &x, &y);
  x -= bw / 2;
  y -= bh / 2;
  const int32_t first = partisan >= 0 ? partisan : garrison;
  const TextureRecord* r = TextureRecordOf(-(kWarningIconId + first));
  DrawSprite(r, static_cast<float>(x), static_cast<float>(y), &rect, kWhite, 0.0f, zoom, 0, nullptr, 0, 0);
  if (partisan >= 0 && garrison >= 0 && r != nullptr) {
    x -= r->width * scale / 4000;
    DrawSprite(TextureRecordOf(-(kWarningIconId + garrison)), static_cast<float>(x), static_cast<float>(y), &rect, kWhite,
               0.0f, zoom, 0, nullptr, 0, 0);
  }
}

void DrawHighlightsOf(uint32_t area, int32_t view, int32_t zoom, const Rect& screen) {
  int32_t x = 0, y = 0;
  if (!PictureVisible(area, view, zoom, screen, &x, &y)) return;
  if (gPendingCombatArea == area && area != 0) {
    if (gGameHooks.IsCombatPending(gCurrentPlayer, area)) {
      DrawAreaHighlights(area, x, y, 2, 0xFF0000, zoom);
      return;
    }
    gPendingCombatArea = 0;
  }
  const bool heldHere = gSelection.heldUnit != 0 && gSelection.heldArea == area;
  const bool clickedHere = area == gLastClickedArea &&
                           (PreferenceWord(PREF_DEBUG_IDS) > 0 || IsScreenShown(SCREEN_MAP_INSET));
  if (heldHere || clickedHere) {
    DrawAreaHighlights(area, x, y, 2, 0, zoom);
    return;
  }
  if (gTutorialScript.highlightArea > 0 && area == static_cast<uint32_t>(gTutorialScript.highlightArea)) {
    DrawAreaHighlights(area, x, y, 2, 0, zoom);
  }
}

// Every layer above the base, in the order the map shows them.
void PaintOverlays(int32_t screen, int32_t view, int32_t zoom, const Rect& rect) {
  const uint32_t viewer = Viewer();
  std::vector<uint32_t> listed;
  listed.reserve(static_cast<size_t>(gAreaDrawCount));
  for (int32_t i = 0; i < gAreaDrawCount; ++i) {
    const uint32_t area = gAreaDrawOrder[i];
    DrawHighlightsOf(area, view, zoom, rect);
    if (ViewerSees(viewer, area) || gPhase == 9 || (gMapDisplayMode != 2 && gMapDisplayMode != 4)) listed.push_back(area);
  }
  DrawMapArt(view, zoom, rect);
  const bool strategic = PreferenceWord(PREF_SHOW_STRATEGIC_POINTS) != 0 && zoom > 3000;
  for (int32_t i = 0; i < gAreaDrawCount; ++i) {
    const uint32_t area = gAreaDrawOrder[i];
    int32_t x = 0, y = 0;
    if (!PictureVisible(area, view, zoom, rect, &x, &y)) continue;
    if (strategic) {
      DrawPlanesInRange(area, viewer, view, zoom, rect);
      DrawStrategicValue(area, view, zoom, rect);
    }
    DrawPorts(area, view, zoom, rect);
    if (!gReplayScreenOpen && gMapDisplayMode == 2) DrawAreaIcons(screen, area, view, zoom, rect);
  }
  for (uint32_t area : listed) DrawUnitChips(screen, area, rect.left, rect.top, 2);
  if (!IsScreenShown(SCREEN_YES_NO)) {
    DrawMovePaths(view, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  }
  UpdateMoveAnimations(1);
}

}  // namespace

bool AreaNameRect(uint32_t area, Rect* out) {
  if (out == nullptr || !IsMapArea(area) || area >= static_cast<uint32_t>(ART_ID_SLOTS) || gAreas[area].name[0] == 0) {
    return false;
  }
  Rect screen{};
  if (!GetScreenRect(FindScreen(SCREEN_MAP), &screen)) return false;
  int32_t x = 0, y = 0;
  LabelOnScreen(area, 0, gMapZoom, screen, &x, &y);
  PushFont(SelectFont(kNameFont, false));
  SelectFont(kNameFont, true);
  const int32_t width = TextWidth(gAreas[area].name, kNameFont);
  const int32_t height = TextExtent(nullptr, kNameFont);
  PopFont();
  const int32_t top = y + NameDrop(gMapZoom);
  *out = Rect{x - width / 2, top, x - width / 2 + width, top + height};
  return true;
}

uint32_t DimColour(uint32_t c, int32_t p) {
  auto dim = [&](int shift) { return ((((c >> shift) & 0xFFu) * static_cast<uint32_t>(p)) / 100u) << shift; };
  return (c & 0xFF000000u) | dim(16) | dim(8) | dim(0);
}

int32_t RegionTexture(uint32_t area) {
  const TextureRecord* r = RegionRecord(area);
  return r != nullptr ? gAreaImageTextures[area] : 0;
}

uint32_t GetAreaFillColor(uint32_t area, bool useHistoryOwner) {
  if (area == 0 || area >= AREA_SLOTS) return SEA_COLOUR;
  const AreaRecord& a = gAreas[area];
  // The turn replay shows its own owners, in their normal colours.
  if (gReplayScreenOpen != 0 && a.kind != 1) {
    const uint32_t owner = GetReplayLogAreaOwner(area);
    return gPlayerColours[ColourEntry(area, owner < 7 ? owner : 0)].colours[0];
  }
  if (a.kind == 1) return a.frozen != 0 ? FROZEN_SEA_COLOUR : SEA_COLOUR;
  uint32_t owner = a.owner;
  if (useHistoryOwner && area < REPLAY_AREAS) owner = gReplayRecorder.shownOwner[area];
  if (owner >= 7) owner = 0;
  const PlayerColourPair& pair = gPlayerColours[ColourEntry(area, owner)];
  return pair.colours[a.frozen != 0 ? 1 : 0];
}

int32_t RoughOverlayTexture(uint32_t area) {
  if (area == 0 || area >= AREA_SLOTS) return 0;
  if (gRoughTextures[area] != 0) return gRoughTextures[area];
  const TextureRecord* region = RegionRecord(area);
  const int32_t pattern = FindTexture(kRoughPatternId);
  if (region == nullptr || pattern == 0) return 0;
  const int32_t texture = CreateBlankTexture(region->width, region->height, region->format, 0, TEXTURE_POOL_MANAGED);
  if (texture == 0) return 0;
  if (!CopyTexturePixels(pattern, texture, true, false, false, 0) ||
      !CopyTexturePixels(gAreaImageTextures[area], texture, false, false, true, 0)) {
    FreeTexture(texture);
    return 0;
  }
  gRoughTextures[area] = texture;
  return texture;
}

void DrawAreaHighlights(uint32_t area, int32_t x, int32_t y, int32_t slot, uint32_t rgb, int32_t zoom) {
  if (slot < 1 || slot > 2) return;
  const TextureRecord* region = RegionRecord(area);
  if (region == nullptr) return;
  if (zoom < 1) zoom = gMapZoom;
  if (rgb == 0) rgb = 0xFFFFFF;
  HighlightSlot& s = gHighlights[slot];
  const uint32_t now = PlatformMilliseconds();
  if (s.area != area) {
    s.area = area;
    if (!MakeSilhouette(s, region)) return;
    s.nextStep = now + kHighlightStepMs;
    s.rising = true;
    s.colour = rgb & 0xFFFFFFu;
  }
  if (s.texture == 0) return;
  if (static_cast<int32_t>(now - s.nextStep) > 0) {
    uint32_t alpha = s.colour >> 24;
    if (s.rising) {
      if (alpha >= 0x60) {
        s.rising = false;
        alpha = 0x5E;
      } else {
        alpha += 2;
      }
    } else if (alpha == 0) {
      s.rising = true;
      alpha = 2;
    } else {
      alpha -= 2;
    }
    s.colour = (alpha << 24) | (rgb & 0xFFFFFFu);
    s.nextStep = now + kHighlightStepMs;
  }
  DrawSprite(TextureRecordOf(s.texture), static_cast<float>(x), static_cast<float>(y), &gClipRect,
             (s.colour & 0xFF000000u) | (rgb & 0xFFFFFFu), 0.0f, zoom, 0, nullptr, 0, 0);
}

int32_t StrategicIconIndex(int32_t n) {
  if (n < 1) return 0;
  return n >= 10 ? 9 : n - 1;
}

void ForgetPlanesInRange() { gInRange.valid = false; }

void MarkReachableAreas() {
  ForgetPlanesInRange();
  std::memset(gReachableAreas, 0, sizeof gReachableAreas);
  std::memset(gStrategicReachableAreas, 0, sizeof gStrategicReachableAreas);
  const uint32_t unit = gSelection.heldUnit;
  const uint32_t from = gSelection.heldArea;
  if (unit == 0 || !IsLiveUnit(unit) || from == 0 || from >= 500) return;
  // The unit's own search from its area in its class's mode: the table
  // holds the budget left of 1000, so 1000 - value is the cost.
  const uint32_t cls = UnitCombatClass(unit, 0);
  const int32_t moves = MovesLeft(unit);
  const uint32_t count = gAreaCount < 500 ? gAreaCount : 500;
  static PathNode nodes[PATH_AREAS];
  ComputePathCosts(unit, from, 0, nodes, cls, 0);
  for (uint32_t area = 1; area < count; ++area) {
    if (area == from || nodes[area].value < 0) continue;
    const int32_t cost = 1000 - nodes[area].value;
    if (cost <= moves && gTurnHooks.CanUnitEnterArea(area, unit, cls, 0, 0)) gReachableAreas[area] = 1;
  }
  gReachableAreas[from] = 1;
  if (cls != COMBAT_CLASS_AIR && cls != COMBAT_CLASS_LAND) return;
  constexpr uint32_t kStrategicMode = 5;
  ComputePathCosts(unit, from, 0, nodes, kStrategicMode, MOVE_FLAG_COSTS_ONLY);
  for (uint32_t area = 1; area < count; ++area) {
    if (area == from || nodes[area].value <= 0) continue;
    if (gTurnHooks.CanUnitEnterArea(area, unit, kStrategicMode, 0, 0)) gStrategicReachableAreas[area] = 1;
  }
}

void PaintMapView(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  const ScreenRecord* record = ScreenAt(screen);
  Rect rect{};
  if (record == nullptr || !GetScreenRect(screen, &rect)) return;
  const int32_t view = record->id - MAP_SCREEN_FIRST;
  if (view < 0 || view >= MAP_VIEW_COUNT) return;
  if (view > gSplitViewCount && view != MAP_VIEW_INSET) return;
  const int32_t zoom = ViewZoom(view);
  rect = IntersectRects(rect, Rect{0, 0, gScreenWidth, gScreenHeight});
  if (EmptyRect(rect)) return;
  SetFontColour(0xFFE0E0E0u);
  if (!gTilesEnabled || !DrawTiles(view, zoom, rect)) {
    uint32_t tints[AREA_SLOTS] = {};
    for (uint32_t area = 1; area < gAreaCount && area < AREA_SLOTS; ++area) tints[area] = PaintTint(area);
    Placement p;
    p.view = view;
    p.zoom = zoom;
    p.left = rect.left;
    p.top = rect.top;
    PaintBase(p, rect, tints);
  }
  PaintOverlays(screen, view, zoom, rect);
}

void ForgetMapTiles() {
  for (TileSet& set : gTileSets) FreeTileSet(set);
  gTilesPending = false;
  // The highlight silhouettes are made again too (their textures may have
  // gone with the tiles' device).
  for (HighlightSlot& h : gHighlights) h = HighlightSlot{};
  gHighlightWidth = gHighlightHeight = 0;
}

MapTileStats MapTileCounters() { return gTileStats; }

bool MapTilesPending() { return gTilesPending; }

void SetMapTilesEnabled(bool enabled) { gTilesEnabled = enabled; }

void InstallMapPainting() {
  for (int32_t id = MAP_SCREEN_FIRST; id < MAP_SCREEN_FIRST + MAP_VIEW_COUNT; ++id) gScreenCallbacks[id].OnDraw = PaintMapView;
}
