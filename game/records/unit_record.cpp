#include "game/records/unit_record.h"

#include <algorithm>

#include "game/state/hooks.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"

namespace {

constexpr int32_t kRepairSoundCategory = 25;
constexpr int32_t kRepairSoundKind = 12;
constexpr uint32_t kRailRepairWork = 5;

// What a rail line offers at its damage: all of its capacity undamaged,
// half at damage 1, nothing beyond (as the area status counts it).
uint32_t RailCapacityNow(uint32_t unit) {
  const int32_t full = std::max(GetUnitAttribute(unit, ATTR_TRANSPORT_CAPACITY, false), 0);
  const int32_t damage = gUnits[unit].damage;
  if (damage >= 2) return 0;
  const int32_t lines = std::max<int32_t>(static_cast<int32_t>(UnitMultiplicity(unit)), 1);
  return static_cast<uint32_t>((damage == 1 ? full / 2 : full) * lines);
}

}  // namespace

void RepairUnit(uint32_t unit) {
  if (!IsLiveUnit(unit)) return;
  UnitRecord& u = gUnits[unit];
  if (u.damage < 1) return;
  gGameHooks.PlaySoundEntry(kRepairSoundCategory, kRepairSoundKind, 0, 1, 0);
  u.worstDamage = static_cast<int16_t>(std::clamp<int32_t>(std::max<int32_t>(u.worstDamage, u.damage), INT16_MIN, INT16_MAX));
  if (u.repairDelay > 0) {
    --u.repairDelay;
  } else {
    --u.damage;
  }
  // The moves made so far can no longer be undone.
  u.undoFloor = static_cast<int32_t>(std::min(u.moveSteps, UNIT_MAX_MOVE_STEPS)) - 1;
  u.damage2 = 0;
  u.reservedCount = 0;
  if (u.type == UNIT_RAIL_LINE) {
    // The repair work takes the line's capacity for this turn, never more
    // than the line has (a line repaired twice in a turn is not overdrawn).
    u.transportUsed = std::min(u.transportUsed + kRailRepairWork, std::max(u.transportUsed, RailCapacityNow(unit)));
    for (uint32_t id = 1; id < gUnitCount && id < UNIT_SLOTS; ++id) {
      if (gUnits[id].owner == u.owner && IsLiveUnit(id)) gUnits[id].supplyRequests = 0;
    }
  }
  gGameHooks.TutorialCountRepair(u.type);
  gGameHooks.MarkAreaForRedraw(u.area);
  gGameHooks.NetSyncUnit(unit);
  gGameHooks.RecomputeAreaStatus(0);
}
