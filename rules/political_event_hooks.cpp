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

int32_t CountAreaUnits(int32_t ownerFilter, uint32_t area, uint32_t type) {
  const uint32_t first = area == 0 ? 1 : area;
  const uint32_t last = area == 0 ? (gAreaCount > 0 ? gAreaCount - 1 : 0) : area;
  int32_t sum = 0;
  for (uint32_t a = first; a <= last && a < AREA_SLOTS; ++a) {
    UnitWalk walk;
    InitUnitWalk(walk);
    while (uint32_t unit = NextAreaUnit(walk, a, 0, ownerFilter, type)) sum += UnitMultiplicity(unit);
  }
  return sum;
}

int32_t LandUnitsByCounts(uint32_t area, uint32_t player) {
  if (area >= AREA_SLOTS || player >= PLAYER_COUNT) return 0;
  int32_t sum = 0;
  for (uint32_t type = UNIT_INFANTRY; type <= UNIT_FLAK; ++type) sum += gAreas[area].unitCount[type][player];
  return sum;
}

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

bool NoMoveKnown(uint32_t, uint32_t, uint32_t, int32_t*, int32_t* budgetLeft, int32_t* interceptorTotal,
                 uint32_t, UnitPath*) {
  if (budgetLeft != nullptr) *budgetLeft = -999;
  if (interceptorTotal != nullptr) *interceptorTotal = 0;
  return false;
}

}  // namespace

PoliticalEventHooks gPoliticalEventHooks = {
    AddMessage, NoMessagePopup, PlayerOutMark, CountAreaUnits, LandUnitsByCounts, PlaceInBuildArea, NoMoveKnown,
};

void ResetPoliticalEventHooks() {
  gPoliticalEventHooks = PoliticalEventHooks{
      AddMessage, NoMessagePopup, PlayerOutMark, CountAreaUnits, LandUnitsByCounts, PlaceInBuildArea, NoMoveKnown,
  };
}
