/*
 * Takes a player from the end of one turn to the start of the next by rewriting unit and area
 * records in place. The held unit is put down and the air units are rebased before the unit loop,
 * because that loop copies each unit's current area into its home and base fields. One pass over
 * live units and one over areas follow. The area figures and the supply network come last, once
 * the per-turn fields are fresh.
 */
#include "rules/turn/turn_reset.h"

#include <cstddef>
#include <cstring>

#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "rules/economy/research_purchase.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/movement/path_search.h"

namespace {

constexpr int32_t kAirTypeOfUnit = 1;

// The 50 bytes of reservations from the reserved-supply count up to the
// unit's torpedo word: count, supply and areas, fuel flag, the unit served
// and the two words after it.
constexpr size_t kReservationsStart = offsetof(UnitRecord, reservedCount);
// A member added or resized inside this span trips the assertion below, so the byte-wise clear
// can't silently miss a field or run past the end.
constexpr size_t kReservationsBytes = 50;
static_assert(kReservationsStart + kReservationsBytes == offsetof(UnitRecord, padding2fe));

void ResetOwnUnit(uint32_t id) {
  UnitRecord& u = gUnits[id];
  u.attackedFrom = 0;
  u.clearedWord34c = 0;
  u.interceptShots = 0;
  u.homeArea = u.area;
  u.supplyExempt = 0;
  u.counterstrikeReturnArea = 0;
  // The worst damage restarts from the damage the unit already has, not from zero.
  u.worstDamage = static_cast<int16_t>(u.damage);
  u.supplyRequests = 0;
  u.turnScratch58 = 0;
  u.turnScratch334 = 0;
  u.turnScratch2c = 0;
  u.moveSteps = 0;
  std::memset(u.stepFrom, 0, sizeof u.stepFrom);
  std::memset(u.stepTo, 0, sizeof u.stepTo);
  std::memset(u.stepStratTo, 0, sizeof u.stepStratTo);
  std::memset(reinterpret_cast<uint8_t*>(&u) + kReservationsStart, 0, kReservationsBytes);
  u.movementUsed = 0;
  u.undoFloor = -1;
  u.transportUsed = 0;
  u.amphibiousUsed = 0;
  u.fueled = 0;
  if (u.type != UNIT_SUBMARINE_FLEET) u.supplied = 0;
  // Only an air unit standing on its owner's land takes that area as its base; elsewhere the
  // earlier base stays.
  if (GetUnitAttribute(id, ATTR_TYPE_OF_UNIT) == kAirTypeOfUnit && IsLandArea(u.area) &&
      gAreas[u.area].owner == u.owner) {
    u.baseArea = u.area;
    u.stackSplitWord = u.area;
  }
}

}  // namespace

void ResetUnitsForTurn(uint32_t player) {
  if (player >= PLAYER_COUNT) return;
  if (gSelection.heldUnit != 0) {
    InvalidateUnitPath(gSelection.heldUnit);
    DropHeldUnit(gSelection.heldArea, false);
  }
  gTurnHooks.RebasePlayerAirUnits(player);
  std::memset(gLendLeaseGiven, 0, sizeof gLendLeaseGiven);

  const uint32_t units = UnitLimit();
  for (uint32_t id = 2; id < units; ++id) {
    if (!IsLiveUnit(id)) continue;
    UnitRecord& u = gUnits[id];
    // Taken for every live unit, whoever owns it, so it stands outside the owner test.
    u.repairDelayInitial = u.repairDelay;
    if (u.owner == player) {
      ResetOwnUnit(id);
    } else {
      u.transportUsed = 0;
      u.amphibiousUsed = 0;
    }
  }

  const uint32_t areas = AreaLimit();
  for (uint32_t a = 1; a < areas; ++a) {
    AreaRecord& r = gAreas[a];
    // Reach and reveals are kept per player, so only this player's column is cleared; the landing
    // points and the population figure below are shared and restart at every player's turn.
    r.airReach[player] = 0;
    r.spyRevealed[player] = 0;
    r.landingPoints = 0;
    r.popPoolAtTurnStart = r.popPool;
    gGameHooks.MarkAreaForRedraw(a);
  }
  gGameHooks.RecomputeAreaStatus(0);
  gTurnHooks.UpdateSupplyNetwork(player);
}
