/*
 * Holds the default entries of gPoliticalEventHooks and the reset that puts them back; both
 * initialisers go by position, so they must keep one order.
 */
#include "rules/political_event_hooks.h"

#include "rules/message_log.h"

#include "game/area_record.h"
#include "game/hooks.h"
#include "game/ids.h"
#include "game/records.h"
#include "game/unit_slots.h"

namespace {

void NoMessagePopup(const char16_t*) {}

uint8_t PlayerOutMark(uint32_t player) {
  if (player == 0 || player >= PLAYER_COUNT) return 0;
  return gPlayerOut[player];
}

// buildArea is read once at the start and cleared only after the placing and the move message; a
// unit without a nation takes the area's. The unit is synced last, with its new fields set.
void PlaceInBuildArea(uint32_t unit) {
  if (!IsLiveUnit(unit)) return;
  UnitRecord& u = gUnits[unit];
  const uint32_t area = u.buildArea;
  if (area >= AREA_SLOTS) return;
  if (u.nation < 1) u.nation = gAreas[area].nation;
  PlaceUnit(unit, area, false, true);
  gGameHooks.NetSendUnitMove(unit, area);
  u.placedArea = area;
  u.baseArea = area;
  u.homeArea = area;
  u.buildArea = 0;
  u.supplied = 2;
  gGameHooks.NetSyncUnit(unit);
}

// Answers that no move exists; both outputs may be null, and the path stays untouched.
bool NoMoveKnown(uint32_t, uint32_t, uint32_t, int32_t*, int32_t* budgetLeft, int32_t* interceptorTotal,
                 uint32_t, UnitPath*) {
  if (budgetLeft != nullptr) *budgetLeft = -999;
  if (interceptorTotal != nullptr) *interceptorTotal = 0;
  return false;
}

}  // namespace

PoliticalEventHooks gPoliticalEventHooks = {
    AddMessage, NoMessagePopup, PlayerOutMark, PlaceInBuildArea, NoMoveKnown,
};

void ResetPoliticalEventHooks() {
  gPoliticalEventHooks = PoliticalEventHooks{
      AddMessage, NoMessagePopup, PlayerOutMark, PlaceInBuildArea, NoMoveKnown,
  };
}
