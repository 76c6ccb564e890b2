/*
 * Resets the per-turn marks the computer opponent keeps on units and areas, and at the end of its
 * moves withdraws units from places where they cannot stay. The clean-up walks the map areas once,
 * giving sea areas to CleanUpSea and land the player does not own to CleanUpForeignLand. Both take
 * moves back first and act only on what is still there: supply is deleted, land units go ashore
 * and warships attack. Units, area counts and the animation count are shared global state, so the
 * area status is recomputed before the walk starts.
 */
#include "ai/shared/scratch/turn_scratch.h"

#include <cstring>

#include "ai/shared/moves/group_moves.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "rules/combat/battle_driver.h"
#include "rules/turn/main_loop.h"
#include "rules/war_end/surrender.h"

namespace {

constexpr uint32_t kWaitMs = 30000;
constexpr int32_t kLandTypeOfUnit = 2;

int32_t Count(uint32_t area, uint32_t player, uint32_t first, uint32_t last) {
  int32_t n = 0;
  for (uint32_t t = first; t <= last; ++t) n += gAreas[area].unitCount[t][player];
  return n;
}

// The player's units of the type or kind still in the area, each handed to
// act (the list is taken first: act may move or delete the unit).
template <typename Test, typename Act>
void ForEachUnitLeft(uint32_t area, uint32_t player, Test test, Act act) {
  uint32_t list[AI_TAKE_BACK_UNITS];
  const uint32_t listed = UnitsInArea(area, list, AI_TAKE_BACK_UNITS, player, 0);
  for (uint32_t i = 0; i < listed; ++i) {
    // The area is read again for each unit, because acting on an earlier one may already have
    // carried this one off.
    if (gUnits[list[i]].area == area && test(list[i])) act(list[i]);
  }
}

void TakeBack(uint32_t area, uint32_t player) {
  AiTakeBackMoves(area, player, 1);
  gAnimationCount = 0;
}

void CleanUpForeignLand(uint32_t area, uint32_t player) {
  // Only combat units set this off; supply standing alone in a foreign land area is left there.
  if (AiCountCombatUnits(area, player) > 0) TakeBack(area, player);
}

// Warships of the player that meet another player's at sea: an ally's send
// them back; an enemy's too, and those that started the turn there attack.
void SettleEncounter(uint32_t area, uint32_t player) {
  for (uint32_t q = 1; q < PLAYER_COUNT; ++q) {
    // The first other player with surface combat units here settles the matter, and later ones are
    // not looked at. Submarines on either side start no encounter.
    if (q == player || AiCountCombatUnitsNoSubs(area, q) <= 0) continue;
    if (SameSide(player, q)) {
      TakeBack(area, player);
      return;
    }
    AiTakeBackMoves(area, player, 1);
    // The count is taken again after the moves were undone, so only ships that could not go back
    // are sent to attack.
    if (AiCountCombatUnitsNoSubs(area, player) > 0) {
      AttackArea(area, player, q, 0);
      UpdateFrozenStatus(player);
      UpdateFrozenStatus(q);
    }
    return;
  }
}

void CleanUpSea(uint32_t area, uint32_t player) {
  // At most one of the three cases below runs for an area, in this order. A submarine is enough to
  // count as a ship and keep supply afloat.
  const bool ships = Count(area, player, UNIT_CARRIER_FLEET, UNIT_SUBMARINE_FLEET) > 0;
  if (!ships && gAreas[area].unitCount[UNIT_SUPPLY][player] > 0) {
    TakeBack(area, player);
    ForEachUnitLeft(
        area, player, [](uint32_t u) { return gUnits[u].type == UNIT_SUPPLY; },
        [](uint32_t u) { DeleteUnit(u, true, true); });
    return;
  }
  if (Count(area, player, UNIT_INFANTRY, UNIT_FLAK) > 0) {
    TakeBack(area, player);
    // A unit without a land neighbour of its owner stays at sea, since the call then finds no
    // destination.
    ForEachUnitLeft(
        area, player, [](uint32_t u) { return GetUnitAttribute(u, ATTR_TYPE_OF_UNIT) == kLandTypeOfUnit; },
        [](uint32_t u) { AiLandUnitToStrongestNeighbour(u); });
    return;
  }
  if (AiCountCombatUnitsNoSubs(area, player) > 0) SettleEncounter(area, player);
}

}  // namespace

void AiClearTurnScratch() {
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    // The task is cleared before the type test, so an empty slot holds none for a unit that takes
    // it later.
    gAiUnitTask[id] = 0;
    UnitRecord& u = gUnits[id];
    if (!IsUnitType(u.type)) continue;
    u.movementUsed = 0;
    u.transportUsed = 0;
    u.attackCount = 0;
    u.takenAreaFlag = 0;
    u.convoyRoute = 0;
    if (u.type == UNIT_SUBMARINE_FLEET && u.owner == gCurrentPlayer) {
      const int64_t torpedoAttack = GetUnitAttribute(id, ATTR_TORPEDO_ATTACK);
      // With a torpedo attack of 3, a load of 2 sets the mark to 1 and a load of 3 sets it to 0.
      // Other players' submarines keep theirs.
      u.supplied = static_cast<int64_t>(u.torpedoes) < torpedoAttack ? 1 : 0;
    }
  }
  // This runs over the whole table and not just up to AreaLimit, so no slot but 0 keeps old
  // values.
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    std::memset(gAreas[a].aiReach, 0, sizeof gAreas[a].aiReach);
    gAiTransportTasks[a] = AiTransportTask{};
  }
}

void AiEndOfTurnCleanup(uint32_t player) {
  if (player == PLAYER_NONE || player >= PLAYER_COUNT) return;
  RecomputeAreaStatus(0);
  const uint32_t end = AreaLimit();
  for (uint32_t a = 1; a < end; ++a) {
    const AreaRecord& r = gAreas[a];
    if (r.kind == AREA_KIND_SEA) {
      CleanUpSea(a, player);
    } else if (r.owner != player) {
      CleanUpForeignLand(a, player);
    }
  }
  WaitForAnimations(kWaitMs);
}

void AiLandUnitToStrongestNeighbour(uint32_t unit) {
  if (unit == 0 || unit >= UNIT_SLOTS || !IsMapArea(gUnits[unit].area)) return;
  const uint32_t owner = gUnits[unit].owner;
  if (owner >= PLAYER_COUNT) return;
  const AreaRecord& here = gAreas[gUnits[unit].area];
  uint32_t best = 0;
  // Starting below zero lets a neighbour with no land units win over having no destination. The
  // strict comparison keeps the first of equals: counts of 0, 4 and 4 choose the second.
  int32_t bestCount = -1;
  for (uint32_t k = 0; k < AREA_NEIGHBOURS && here.neighbours[k] != 0; ++k) {
    const int16_t n = here.neighbours[k];
    if (n <= 0 || !IsMapArea(static_cast<uint32_t>(n))) continue;
    const AreaRecord& b = gAreas[n];
    if (b.kind == AREA_KIND_SEA || b.owner != owner) continue;
    const int32_t count = Count(static_cast<uint32_t>(n), owner, UNIT_INFANTRY, UNIT_FLAK);
    if (count > bestCount) {
      bestCount = count;
      best = static_cast<uint32_t>(n);
    }
  }
  if (best != 0) AiMoveUnitMode7(unit, best);
}
