/*
 * Draws movement arrows over a map view: steps already made, the route to the area under the mouse
 * and running strategic moves. DrawMovePaths clears the pair counters, then picks the sources by
 * what is held, hovered or in supply mode. Each source asks ArrowPairIndex for a sideways offset
 * and hands the edge to DrawMoveArrows, which converts map positions to the window and puts one
 * arrow picture at the middle of the line. The counters are shared by all three sources, so arrows
 * on the same edge lie side by side. With the arrow editor on, the links between neighbouring
 * areas are drawn too and their positions can be written to a file.
 */
#include "ui/map/move_paths.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/files.h"
#include "engine/math_util.h"
#include "engine/printf.h"
#include "engine/primitives.h"
#include "engine/screens.h"
#include "engine/textures.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/startup/game_data.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "game/startup/region_map.h"
#include "game/state/state_queries.h"
#include "rules/movement/move_check.h"
#include "rules/movement/move_undo.h"
#include "rules/movement/path_search.h"
#include "rules/movement/step_cost.h"
#include "rules/turn/main_loop.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/map/map_view.h"
#include "ui/map/move_animations.h"

uint32_t gHoverArea = 0;
uint32_t gHoverUnit = 0;
uint8_t gSupplyMode = 0;
uint32_t gMoveGroupMode = 0;
uint32_t gUnitBoxArea = 0;

namespace {

constexpr uint32_t kStrategicStep = 5;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int32_t kPrefDebugIds = 14;

// How many arrows each pair of areas has received since the last ClearArrowPairs, kept equal for
// both directions.
uint16_t gArrowPairs[AREA_SLOTS][AREA_SLOTS];
// The texture numbers of the 32 plain and then the 32 crossed arrows, each
// kept (the loader need not hand out consecutive numbers: a freed slot is
// taken again first). gArrowsLoaded: 0 not tried, 1 loaded, -1 missing.
int32_t gArrowTextures[2 * ARROW_DIRECTIONS];
int32_t gArrowsLoaded = 0;

bool ArrowEditor() { return PreferenceWord(kPrefDebugIds) > 0 && PreferenceWord(PREF_ARROW_EDITOR) > 0; }

void LoadArrows() {
  if (gArrowsLoaded != 0) return;
  // Set before loading, so that the early return on a missing file leaves -1. The set is all or
  // nothing: one missing picture turns off every arrow until ForgetArrowPictures allows another
  // try.
  gArrowsLoaded = -1;
  for (int32_t crossed = 0; crossed < 2; ++crossed) {
    for (int32_t k = 1; k <= ARROW_DIRECTIONS; ++k) {
      char16_t name[64];
      FormatN(64, name, crossed != 0 ? u"gui/topdown/movearrowx%4.4d.tga" : u"gui/topdown/movearrow%4.4d.tga", k);
      const uint32_t id = ARROW_TEXTURE_ID + static_cast<uint32_t>(crossed * ARROW_DIRECTIONS + k - 1);
      const int32_t t = LoadTextureFile(name, id, 0xFFFF00FFu, 0, true);
      if (t <= 0) return;
      TextureRecord* r = TextureRecordOf(t);
      if (r != nullptr) {
        // Half the size as drawing offset centres the arrow on the point it is drawn at.
        r->drawOffsetX = r->width / 2;
        r->drawOffsetY = r->height / 2;
      }
      // Files count from 1 and slots from 0: plain arrow 1 goes to slot 0, crossed arrow 1 to slot
      // 32.
      gArrowTextures[crossed * ARROW_DIRECTIONS + k - 1] = t;
    }
  }
  gArrowsLoaded = 1;
}

bool Inside(int32_t x, int32_t y, const Rect& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The held unit's or another unit's steps made this turn; a step the unit
// can no longer be taken back over wears a white cross.
void DrawStepsMade(int32_t view, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t unit) {
  if (!IsLiveUnit(unit)) return;
  const UnitRecord& u = gUnits[unit];
  const uint32_t steps = u.moveSteps < UNIT_MAX_MOVE_STEPS ? u.moveSteps : UNIT_MAX_MOVE_STEPS;
  // The first step's kind colours the whole route.
  const uint32_t colour = u.stepKind[0] == kStrategicStep ? PATH_COLOUR_MADE_STRATEGIC : PATH_COLOUR_MADE;
  for (uint32_t i = 0; i < steps; ++i) {
    const int32_t from = u.stepFrom[i], to = u.stepTo[i];
    if (from <= 0 || to <= 0 || from == to) continue;
    // Taken once per step and used for both pictures. A second call would advance the pair's
    // counter and put the cross beside its arrow.
    const int32_t offset = ArrowPairIndex(static_cast<uint32_t>(from), static_cast<uint32_t>(to));
    DrawMoveArrows(view, x, y, w, h, -from, -to, offset, colour, 0);
    if (CanUndoMove(unit, static_cast<uint32_t>(from), false) < 1) {
      DrawMoveArrows(view, x, y, w, h, -from, -to, offset, kWhite, ARROW_CROSSED);
    }
  }
}

// The route the held unit would take to the area under the mouse, as the
// move check finds it (the check changes nothing; its refusal reason is the
// last real move's, so it is kept).
void DrawPathToMouse(int32_t view, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t unit, uint32_t from) {
  const uint32_t to = gHoverArea;
  if (!IsLiveUnit(unit) || from == 0 || to == 0 || to == from || to >= AREA_SLOTS) return;
  const bool alt = IsAltDown();
  if (!alt && CanUndoMove(unit, to, false) > 0) return;  // a drop there takes the unit back
  const uint32_t mode = PathModeForUnit(unit);
  static UnitPath path;
  int32_t checked = static_cast<int32_t>(mode);
  int32_t left = 0;
  const uint32_t reason = gMoveFailReason;
  // The flag is raised only around the check, so that code running later does not see a held Alt
  // key.
  gAltKeyHeld = alt ? 1 : 0;
  const bool ok = CanMoveUnit(unit, from, to, &checked, &left, nullptr, 0, &path);
  gAltKeyHeld = 0;
  gMoveFailReason = reason;
  uint32_t colour = 0;
  if (mode == MOVE_MODE_STRATEGIC && ok) {
    colour = PATH_COLOUR_STRATEGIC;
  } else if (left >= 0) {
    colour = path.mode == MOVE_MODE_STRATEGIC ? PATH_COLOUR_STRATEGIC : PATH_COLOUR_TO_MOUSE;
  } else {
    return;
  }
  const PathSteps& s = path.steps;
  for (int32_t k = 0; k < s.count; ++k) {
    const int32_t offset = ArrowPairIndex(s.from[k], s.to[k]);
    DrawMoveArrows(view, x, y, w, h, -static_cast<int32_t>(s.from[k]), -static_cast<int32_t>(s.to[k]), offset,
                   colour, 0);
  }
}

}  // namespace

// Successive arrows between two areas fan out to alternating sides: 0, -20, 20, -40, 40 pixels.
// Both directions advance together, so the way back does not cover the way out. Each call counts
// as one arrow, and numbers out of range get 0 and are not counted.
int32_t ArrowPairIndex(uint32_t a, uint32_t b) {
  if (a >= AREA_SLOTS || b >= AREA_SLOTS) return 0;
  const int32_t c = gArrowPairs[a][b];
  const int32_t offset = c % 2 == 0 ? 20 * (c / 2) : -20 * (c / 2) - 20;
  ++gArrowPairs[a][b];
  if (a != b) ++gArrowPairs[b][a];
  return offset;
}

void ClearArrowPairs() { std::memset(gArrowPairs, 0, sizeof gArrowPairs); }

void ForgetArrowPictures() { gArrowsLoaded = 0; }

// Sorts a direction into 32 sectors of 11.25 degrees, starting at right and turning through down,
// as y grows downwards. Adding half a sector centres each on its picture: straight down is 90 +
// 5.625 = 95.625, sector 8, and 355 degrees wraps round to sector 0. A zero length gives 0, which
// also avoids the division.
int32_t ArrowDirection(int32_t dx, int32_t dy) {
  const double length = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
  if (length <= 0.0) return 0;
  double angle = std::acos(dx / length) * 180.0 / 3.14159;
  if (dy < 0) angle = 360.0 - angle;
  angle = std::fmod(angle + 5.625, 360.0);
  if (angle < 0) angle += 360.0;
  const int32_t index = static_cast<int32_t>(angle / 11.25);
  return index > 31 ? 0 : index;
}

// A negative area number asks for the hand-placed arrow ends in gMoveArrows instead of the label
// positions; its sign is dropped for the lookups. Returns false when an area is invalid, both ends
// lie outside the clip or the line has no points.
bool DrawMoveArrows(int32_t view, int32_t screenX, int32_t screenY, int32_t width, int32_t height, int32_t from,
                    int32_t to, int32_t offset, uint32_t colour, int32_t variant) {
  LoadArrows();
  const int32_t zoom = ViewZoom(view);
  const uint32_t a = static_cast<uint32_t>(from < 0 ? -from : from);
  const uint32_t b = static_cast<uint32_t>(to < 0 ? -to : to);
  if (a == 0 || b == 0 || a >= AREA_SLOTS || b >= AREA_SLOTS) return false;
  int32_t x1 = gRegionLocations[a].labelX, y1 = gRegionLocations[a].labelY;
  int32_t x2 = gRegionLocations[b].labelX, y2 = gRegionLocations[b].labelY;
  const MoveArrow& ab = gMoveArrows[a][b];
  const MoveArrow& ba = gMoveArrows[b][a];
  // The placed ends are used only when both directions have one, otherwise one end would sit at
  // map position 0, 0.
  if (from < 0 && (ab.x != 0 || ab.y != 0) && (ba.x != 0 || ba.y != 0)) {
    x1 = ab.x, y1 = ab.y, x2 = ba.x, y2 = ba.y;
  }
  const int32_t v = view >= 0 && view < MAP_VIEW_COUNT ? view : gCurrentMapView;
  x1 = ScaleBy4000(WrapMapDeltaX(v, x1), zoom);
  y1 = ScaleBy4000(y1 - gMapViews[v].y, zoom);
  x2 = ScaleBy4000(WrapMapDeltaX(v, x2), zoom);
  y2 = ScaleBy4000(y2 - gMapViews[v].y, zoom);
  if (std::abs(x1 - x2) <= std::abs(y1 - y2)) {
    x1 += offset;
    x2 += offset;
  } else {
    y1 += offset;
    y2 += offset;
  }
  x1 += screenX, x2 += screenX, y1 += screenY, y2 += screenY;
  const Rect clip{screenX, screenY, screenX + width, screenY + height};
  if (!Inside(x1, y1, clip) && !Inside(x2, y2, clip)) return false;
  static LinePoints points;
  const int32_t count = BuildLinePoints(&points, x1, y1, x2, y2);
  if (count <= 0) return false;
  if (ArrowEditor()) DrawLine(x1, y1, x2, y2, kWhite, &clip);
  const int32_t index = ArrowDirection(x2 - x1, y2 - y1);
  // The middle point carries the arrow: of 101 points, number 50. Missing pictures skip the
  // drawing but still return true.
  const int32_t middle = count / 2;
  const int32_t picture = index + (variant == ARROW_CROSSED ? ARROW_DIRECTIONS : 0);
  if (gArrowsLoaded > 0 && picture >= 0 && picture < 2 * ARROW_DIRECTIONS) {
    DrawSprite(TextureRecordOf(gArrowTextures[picture]), static_cast<float>(points.x[middle]),
               static_cast<float>(points.y[middle]), &clip, colour, 0.0f, 4000, 0, nullptr, 0, 0);
  }
  return true;
}

void DrawMovePaths(int32_t view, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (PreferenceWord(PREF_SHOW_MOVE_PATHS) != 0) {
    ClearArrowPairs();
    // While the second unit box is shown and the mouse is on a unit, the held unit's paths give
    // way to those of the unit under the mouse.
    const bool overSecondBox = IsScreenShown(SCREEN_UNIT_BOX_2) && gHoverUnit != 0;
    if (gSelection.heldUnit != 0 && !overSecondBox && gSupplyMode == 0) {
      DrawStepsMade(view, x, y, w, h, gSelection.heldUnit);
      DrawPathToMouse(view, x, y, w, h, gSelection.heldUnit, gSelection.heldArea);
    }
    if (gHoverUnit != 0 && gSupplyMode == 0) DrawStepsMade(view, x, y, w, h, gHoverUnit);
    // Running strategic moves: one blue arrow per ordered pair of areas.
    static uint8_t drawn[AREA_SLOTS][AREA_SLOTS];
    std::memset(drawn, 0, sizeof drawn);
    for (int32_t i = 1; i < gAnimationCount && i < MOVE_ANIMATION_SLOTS; ++i) {
      const MoveAnimation& a = gMoveAnimations[i];
      if (a.picture == 0 || a.unit < 1 || !IsLiveUnit(static_cast<uint32_t>(a.unit))) continue;
      if (gUnits[a.unit].stepKind[0] != kStrategicStep) continue;
      if (a.fromArea <= 0 || a.toArea <= 0 || a.fromArea >= static_cast<int32_t>(AREA_SLOTS) ||
          a.toArea >= static_cast<int32_t>(AREA_SLOTS) || drawn[a.fromArea][a.toArea] != 0) {
        continue;
      }
      // Many units may run along the same edge, so only the first draws an arrow. The way back is
      // a separate entry and gets its own, which ArrowPairIndex sets aside.
      drawn[a.fromArea][a.toArea] = 1;
      const int32_t offset = ArrowPairIndex(static_cast<uint32_t>(a.fromArea), static_cast<uint32_t>(a.toArea));
      DrawMoveArrows(view, x, y, w, h, -a.fromArea, -a.toArea, offset, PATH_COLOUR_STRATEGIC, 0);
    }
  }
  if (!ArrowEditor()) return;
  int32_t offset = 0;
  for (uint32_t area = 1; area < gAreaCount && area < AREA_SLOTS; ++area) {
    for (int32_t k = 0; k < 13; ++k) {
      const int32_t next = gAreas[area].neighbours[k];
      // The neighbour list ends at its first entry that is not positive.
      if (next <= 0) break;
      DrawMoveArrows(view, x, y, w, h, -static_cast<int32_t>(area), -next, offset, kWhite, 0);
    }
  }
}

// Writes one line per pair of areas with the ends for both directions. Ends of 100,200 for 5 to 9
// and 110,210 for 9 to 5 give MoveArrow(5,9,100,200,110,210), and marking both orders as written
// keeps 9,5 from following.
bool WriteMoveArrowFile() {
  if (!ArrowEditor()) return false;
  std::string text;
  static uint8_t written[AREA_SLOTS][AREA_SLOTS];
  std::memset(written, 0, sizeof written);
  const uint32_t count = gAreaCount < AREA_SLOTS ? gAreaCount : AREA_SLOTS;
  for (uint32_t a = 1; a < count; ++a) {
    for (uint32_t b = 1; b < count; ++b) {
      // A pair is written from whichever side first has a positive x, so a pair placed only from
      // the higher area number is still found.
      if (written[a][b] != 0 || gMoveArrows[a][b].x <= 0) continue;
      char line[128];
      std::snprintf(line, sizeof line, "MoveArrow(%u,%u,%d,%d,%d,%d)\r\n", a, b, gMoveArrows[a][b].x,
                    gMoveArrows[a][b].y, gMoveArrows[b][a].x, gMoveArrows[b][a].y);
      text += line;
      written[a][b] = written[b][a] = 1;
    }
  }
  char16_t path[PATH_CHARACTERS] = {};
  if (!BuildPath(path, PATH_CHARACTERS, FOLDER_DATA, u"%s", MOVE_ARROW_FILE)) return false;
  // A partial write counts as failure, as the returned size must equal the text's.
  return WriteWholeFile(path, text.data(), static_cast<int64_t>(text.size()), FILE_ATTR_DEFAULT) ==
         static_cast<int64_t>(text.size());
}
