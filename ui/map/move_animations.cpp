/*
 * Runs a fixed table of glides, one slot for each animated step of a unit's move.
 * StartMoveAnimation times the step, rasterises its line and claims the slot with a nonzero
 * picture; UpdateMoveAnimations turns elapsed time into a point on that line, frees finished slots
 * and, when asked, draws the sprites. Slot 0 is never handed out, so 0 can mean that nothing
 * started, and gAnimationCount bounds the scans. The unit record's animationEnd follows the slots:
 * a start can only push it later, and it returns to 0 when the unit's last running slot arrives.
 */
#include "ui/map/move_animations.h"

#include <cstring>

#include "engine/engine_dx9.h"
#include "engine/math_util.h"
#include "engine/picture_sets.h"
#include "engine/screens.h"
#include "engine/textures.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/save/save_game.h"
#include "game/startup/art_file.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "game/startup/region_map.h"
#include "platform/clock.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/main_loop.h"
#include "ui/frame/ui_hooks.h"
#include "ui/map/map_paint.h"
#include "ui/map/map_view.h"
#include "ui/map/unit_chips.h"

MoveAnimation gMoveAnimations[MOVE_ANIMATION_SLOTS];
uint32_t gFollowedArea = 0;

namespace {

constexpr uint32_t kTypeSupply = 11;

bool ComputerMoves() { return !gUiHooks.IsPersonPlayer(gCurrentPlayer); }

uint32_t Now() { return PlatformMilliseconds(); }

// The signed difference keeps the order right when the 32-bit millisecond clock wraps: 5 counts as
// later than 0xFFFFFFF0, since the difference is 21. It holds while the two times lie less than
// 2^31 ms apart.
bool Later(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

// The label position of an area in view coordinates.
void LabelPoint(int32_t view, uint32_t area, int32_t* x, int32_t* y) {
  const RegionLocation& at = area < REGION_LOCATION_SLOTS ? gRegionLocations[area] : gRegionLocations[0];
  *x = ScaleBy4000(WrapMapDeltaX(view, at.labelX), gMapZoom);
  *y = ScaleBy4000(at.labelY - gMapViews[view].y, gMapZoom);
}

void ScreenOrigin(int32_t screen, int32_t* left, int32_t* top) {
  Rect rect{};
  *left = 0;
  *top = 0;
  const int32_t slot = FindScreen(screen);
  if (slot >= 0 && GetScreenRect(slot, &rect)) {
    *left = rect.left;
    *top = rect.top;
  }
}

// Start and end are kept relative to the view, but the line's points include the screen's corner,
// so the drawing and the off-screen test can use them directly as window positions.
void Rasterise(MoveAnimation& a) {
  int32_t left = 0, top = 0;
  ScreenOrigin(a.screen, &left, &top);
  std::memset(&a.line, 0, sizeof a.line);
  a.pointCount = BuildLinePoints(&a.line, a.startX + left, a.startY + top, a.endX + left, a.endY + top);
}

bool AreaHoldsOtherOwner(uint32_t area, uint32_t owner) {
  if (area == 0 || area >= AREA_SLOTS) return false;
  UnitWalk walk{};
  for (uint32_t u = NextAreaUnit(walk, area, 0, 0, 0); u != 0; u = NextAreaUnit(walk, area, 0, 0, 0)) {
    if (gUnits[u].owner != owner) return true;
  }
  return false;
}

bool Started(const MoveAnimation& a, uint32_t now) { return a.picture != 0 && !Later(a.startTime, now); }

// gAnimationCount is one above the highest slot in use, 0 when none is.
void TrimCount() {
  // Slot 0 never counts, so a scan that comes down to 1 means that no slot is in use and gives 0.
  // With slots 1 and 4 in use the count is 5.
  int32_t n = gAnimationCount < MOVE_ANIMATION_SLOTS ? gAnimationCount : MOVE_ANIMATION_SLOTS;
  while (n > 1 && !MoveAnimationInUse(n - 1)) --n;
  gAnimationCount = n <= 1 ? 0 : n;
}

bool OtherSlotOfUnit(int32_t slot, int32_t unit) {
  for (int32_t i = 1; i < gAnimationCount && i < MOVE_ANIMATION_SLOTS; ++i) {
    if (i != slot && gMoveAnimations[i].picture != 0 && gMoveAnimations[i].unit == unit) return true;
  }
  return false;
}

// Keeps the latest arrival among the unit's steps; 0 stands for no running animation. A unit
// number outside the table, as a peer's may be, is ignored.
void SetArrival(int32_t unit, uint32_t end) {
  if (unit < 1 || static_cast<uint32_t>(unit) >= UnitLimit()) return;
  uint32_t& arrival = gUnits[unit].animationEnd;
  if (arrival == 0 || Later(end, arrival)) arrival = end;
}

}  // namespace

bool MoveAnimationInUse(int32_t slot) {
  return slot >= 1 && slot < MOVE_ANIMATION_SLOTS && gMoveAnimations[slot].picture != 0;
}

int32_t StartMoveAnimation(int32_t screen, uint32_t unit, uint32_t fromArea, uint32_t toArea, int32_t delaySteps,
                           int32_t staggerSteps, const int16_t* syncRecord) {
  if (PreferenceWord(PREF_SHOW_MOVE_ANIMATION) == 0) return 0;
  const int32_t duration = PreferenceWord(ComputerMoves() || gReplayScreenOpen ? PREF_OTHER_ANIMATION_SPEED
                                                                                : PREF_PLAYER_ANIMATION_SPEED);
  if (duration <= 0) return 0;
  int32_t owner = 0, type = 0, nation = 0;
  if (unit >= 1 && unit < UnitLimit()) {
    owner = static_cast<int32_t>(gUnits[unit].owner);
    type = static_cast<int32_t>(gUnits[unit].type);
    nation = static_cast<int32_t>(gUnits[unit].nation);
  } else if (syncRecord != nullptr) {
    nation = syncRecord[0];
    type = syncRecord[1];
    owner = syncRecord[2];
  } else {
    return 0;
  }
  if (type == static_cast<int32_t>(kTypeSupply)) return 0;
  if (fromArea == 0 || toArea == 0 || fromArea >= AREA_SLOTS || toArea >= AREA_SLOTS) return 0;
  // A stagger step is a sixth of the duration: 600 ms and 2 steps give 200 ms.
  const int32_t stagger = staggerSteps != 0 ? duration * staggerSteps / 6 : 0;
  // A positive delay counts whole step durations, so a later step of one move can wait for those
  // before it; a negative one is plain milliseconds, -250 giving 250.
  const int32_t delay = delaySteps > 0 ? duration * delaySteps : delaySteps < 0 ? -delaySteps : 0;
  const int32_t slot = NextAnimationSlot();
  if (slot < 1 || slot >= MOVE_ANIMATION_SLOTS) return 0;
  MoveAnimation& a = gMoveAnimations[slot];
  a = MoveAnimation{};
  a.unit = static_cast<int32_t>(unit);
  a.fromArea = static_cast<int32_t>(fromArea);
  a.toArea = static_cast<int32_t>(toArea);
  a.owner = owner;
  a.unitType = type;
  a.nation = nation;
  // A screen that is not one of the map screens falls back to the first, which keeps the view
  // index derived from it inside gMapViews.
  a.screen = screen >= MAP_SCREEN_FIRST && screen < MAP_SCREEN_FIRST + MAP_VIEW_COUNT ? screen : MAP_SCREEN_FIRST;
  a.view = a.screen - MAP_SCREEN_FIRST;
  a.startTime = Now() + static_cast<uint32_t>(delay + stagger);
  a.endTime = a.startTime + static_cast<uint32_t>(duration);
  a.picture = UnitPictureIndex(owner, type, nation, 0);
  LabelPoint(a.view, fromArea, &a.startX, &a.startY);
  LabelPoint(a.view, toArea, &a.endX, &a.endY);
  Rasterise(a);
  if (a.pointCount <= 0 || a.picture == 0) {  // nothing to draw: the unit is not held back
    a.picture = 0;
    return 0;
  }
  if (gAnimationCount < slot + 1) gAnimationCount = slot + 1;
  // Along one edge the units leave one after another, a sixth of a step apart.
  bool any = false;
  // The new step may start no earlier than a sixth of a duration after the latest one on the same
  // directed edge. With a duration of 600, a latest start at 1000 and an own start at 1000, it
  // moves to 1100 and ends at 1700.
  uint32_t latest = 0;
  for (int32_t i = 1; i < gAnimationCount; ++i) {
    const MoveAnimation& o = gMoveAnimations[i];
    if (i == slot || o.picture == 0 || o.fromArea != a.fromArea || o.toArea != a.toArea) continue;
    if (!any || Later(o.startTime, latest)) latest = o.startTime;
    any = true;
  }
  const uint32_t queued = latest + static_cast<uint32_t>(duration / 6);
  if (any && Later(queued, a.startTime)) {
    a.startTime = queued;
    a.endTime = a.startTime + static_cast<uint32_t>(duration);
  }
  // Must follow the queueing above, which can still move endTime; an earlier call would record an
  // arrival before the glide is over.
  SetArrival(a.unit, a.endTime);
  if (ComputerMoves() && AreaHoldsOtherOwner(toArea, static_cast<uint32_t>(owner))) {
    CenterViewOnRegion(toArea, 0, -1);
  }
  return slot;
}

// Works in passes over one reading of the clock: follow the computer's moves, advance each started
// slot, trim the count, then draw. Result 1 is set only over 0, so a 2 from an ended animation
// survives later slots that merely moved.
int32_t UpdateMoveAnimations(int32_t draw) {
  const uint32_t now = Now();
  int32_t result = 0;
  const int32_t count = gAnimationCount < MOVE_ANIMATION_SLOTS ? gAnimationCount : MOVE_ANIMATION_SLOTS;
  // The first started slot with a valid unit names the area to follow. If any started unit's area
  // holds another owner's unit, the view stays put, since StartMoveAnimation already centres on
  // such a destination. gFollowedArea prevents centring on the same area again in each frame.
  if (ComputerMoves() && !gReplayScreenOpen) {
    uint32_t follow = 0;
    bool contested = false;
    for (int32_t i = 1; i < count; ++i) {
      const MoveAnimation& a = gMoveAnimations[i];
      if (!Started(a, now) || a.unit < 1 || static_cast<uint32_t>(a.unit) >= UnitLimit()) continue;
      const uint32_t area = gUnits[a.unit].area;
      if (AreaHoldsOtherOwner(area, gUnits[a.unit].owner)) contested = true;
      if (follow == 0) follow = area;
    }
    if (!contested && follow != 0 && follow != gFollowedArea) {
      gFollowedArea = follow;
      CenterViewOnRegion(follow, 0, -1);
    }
  }
  for (int32_t i = 1; i < count; ++i) {
    MoveAnimation& a = gMoveAnimations[i];
    if (!Started(a, now)) continue;
    int32_t sx = 0, sy = 0, ex = 0, ey = 0;
    // Scrolling or zooming moves the labels under a running glide, so the line is built again.
    // Progress is not lost, because the index below comes from time and the new point count.
    LabelPoint(a.view, static_cast<uint32_t>(a.fromArea), &sx, &sy);
    LabelPoint(a.view, static_cast<uint32_t>(a.toArea), &ex, &ey);
    if (sx != a.startX || sy != a.startY || ex != a.endX || ey != a.endY) {
      a.startX = sx, a.startY = sy, a.endX = ex, a.endY = ey;
      Rasterise(a);
      if (result < 1) result = 1;
    }
    const int32_t points = a.pointCount < LINE_POINTS_MAX ? a.pointCount : LINE_POINTS_MAX;
    if (points <= 0) {
      a.picture = 0;
      continue;
    }
    const uint32_t span = a.endTime - a.startTime;
    // The elapsed share of the span picks the point: 100 ms into 600 with 300 points gives 50. The
    // 64-bit product cannot overflow, and a zero span goes straight to the last point.
    int64_t index = span == 0 ? points - 1 : static_cast<int64_t>(now - a.startTime) * points / span;
    if (index > points - 1) index = points - 1;
    if (index != a.index) {
      a.index = static_cast<int32_t>(index);
      if (result < 1) result = 1;
    }
    if (PreferenceWord(PREF_SHOW_OFFSCREEN_ANIMATION) == 0) {
      auto inside = [](uint32_t x, uint32_t y) {
        return static_cast<int32_t>(x) >= 0 && static_cast<int32_t>(x) <= gScreenWidth && static_cast<int32_t>(y) >= 0 &&
               static_cast<int32_t>(y) <= gScreenHeight;
      };
      // A glide with both ends outside the window is finished at once, even if its middle would
      // cross the window. The casts matter because the points are unsigned and a position left of
      // or above the window would otherwise look huge.
      if (!inside(a.line.x[0], a.line.y[0]) && !inside(a.line.x[points - 1], a.line.y[points - 1])) {
        a.index = points - 1;
        if (Later(a.endTime, now)) {
          // The time saved is taken before the loop, which also shifts this slot's own endTime.
          // Each slot of the unit moves forward by it: at 1200, a step ending at 1600 saves 400,
          // so the next step's 1600 to 2200 becomes 1200 to 1800.
          const uint32_t r = a.endTime - now;
          uint32_t latest = 0;
          for (int32_t j = 1; j < count; ++j) {
            MoveAnimation& o = gMoveAnimations[j];
            if (o.picture == 0 || o.unit != a.unit) continue;
            o.startTime -= r;
            o.endTime -= r;
            if (latest == 0 || Later(o.endTime, latest)) latest = o.endTime;
          }
          if (a.unit >= 1 && static_cast<uint32_t>(a.unit) < UnitLimit()) gUnits[a.unit].animationEnd = latest;
        }
      }
    }
    if (a.index >= points - 1) {
      a.picture = 0;
      result = 2;
      // A move of several steps has a slot for each, so the unit counts as arrived only when no
      // other slot carries it. Then its area's chips are laid out again and the map is marked for
      // repainting.
      const bool more = OtherSlotOfUnit(i, a.unit);
      if (a.unit >= 1 && static_cast<uint32_t>(a.unit) < UnitLimit()) {
        if (!more) {
          gUnits[a.unit].animationEnd = 0;
          MarkChipLayout(gUnits[a.unit].area);
          gMapDirty = 1;
        }
      }
    }
  }
  // Comes after the loop because OtherSlotOfUnit scans up to gAnimationCount.
  TrimCount();
  if (draw != 0) {
    for (int32_t i = 1; i < gAnimationCount && i < MOVE_ANIMATION_SLOTS; ++i) {
      const MoveAnimation& a = gMoveAnimations[i];
      if (!Started(a, now) || a.index < 0 || a.index >= LINE_POINTS_MAX) continue;
      const int32_t picture = UnitPictureIndex(a.owner, a.unitType, a.nation, 0);
      if (picture <= 0 || picture >= gUnitPictures.count) continue;
      const UnitPictureRecord& r = gUnitPictures.records[picture];
      const TextureRecord* t = TextureRecordOf(r.texture);
      if (t == nullptr || t->texture == nullptr) continue;
      const int32_t level = FindNearestZoomLevel();
      // A scale of 4000 is full size, also used when the record has no value for this zoom level.
      // Dividing by 8000 gives half the scaled size, which centres the sprite: width 60 at scale
      // 2000 is drawn 30 wide and shifted left by 15.
      const int32_t scale = r.values[level] > 0 ? r.values[level] : 4000;
      const float x = static_cast<float>(a.line.x[a.index]) - static_cast<float>(t->width * scale) / 8000.0f;
      const float y = static_cast<float>(a.line.y[a.index]) - static_cast<float>(t->height * scale) / 8000.0f;
      DrawSprite(t, x, y, &gClipRect, 0xFFFFFFFFu, 0.0f, scale, 0, nullptr, 0, 0);
    }
  }
  return result;
}

// Clearing the picture is enough to free a slot. The count is left alone here and shrinks in the
// next UpdateMoveAnimations.
void ClearMoveAnimations() {
  for (MoveAnimation& a : gMoveAnimations) a.picture = 0;
}

void InstallMoveAnimations() {
  gInterfaceHooks.UpdateMoveAnimations = UpdateMoveAnimations;
  gInterfaceHooks.ClearMoveAnimations = ClearMoveAnimations;
  gInterfaceHooks.StartMoveAnimation = StartMoveAnimation;
  gSaveHooks.ClearMoveAnimations = ClearMoveAnimations;
}
