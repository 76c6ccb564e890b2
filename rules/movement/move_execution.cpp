/*
 * Turns a checked route into a finished move. MoveUnit validates it, then ExecuteMovePath works
 * out the charge from the whole route before the first step and walks the steps, writing each into
 * the slot at u.moveSteps. The slot is filled before moveSteps is raised, so during a step the
 * counter is still that step's own index. What a step takes is stored in its slot, because
 * move_undo.cpp gives back the stored figures. This code places the unit only after the walk, and
 * a unit that can no longer act is not placed at all.
 */
#include "rules/movement/move_execution.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/hooks.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "game/state/state_queries.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/interception.h"
#include "rules/movement/move_check.h"
#include "rules/movement/movement_hooks.h"
#include "rules/movement/path_search.h"
#include "rules/movement/spotting.h"
#include "rules/movement/step_cost.h"
#include "rules/movement/supply_spending.h"

namespace {

constexpr uint32_t kLandFuelWord = OPTION_MOVEMENT_WORD;
// Preference word: Non-Player Animation Speed.
constexpr int32_t kPrefOtherAnimationSpeed = 30;

bool FogOfWar(uint32_t player) { return PlayerOptionWord(player, OPTION_FOG_OF_WAR) != 0; }
bool LandFuelRule() { return PlayerOptionWord(0, kLandFuelWord) != 0; }
// Both fields must be zero. Units that fail this pay no supply for a strategic landing, do not
// spot during the walk and make no move sound.
bool IsRealUnit(const UnitRecord& u) { return u.buildArea == 0 && u.creationFlag == 0; }

// Nothing of the move so far can be taken back.
void FixUndoFloor(UnitRecord& u, int32_t floor) {
  // The floor is a step index. Without force, PopStep refuses any step at or below it, so with
  // floor 2 only step 3 and later can be taken back. The supply reservations are emptied with it,
  // so they no longer list anything to return.
  u.undoFloor = floor;
  u.reservedCount = 0;
  std::memset(u.reservedSupply, 0, sizeof u.reservedSupply);
  std::memset(u.reservedArea, 0, sizeof u.reservedArea);
}

// What the route charges: supply first, fuel on the way.
struct RouteCharge {
  // ExecuteMovePath only tests supply and fuel for being above 0. The amounts are not passed on;
  // SupplyUnit gets just the unit, the areas and the supply mode.
  int32_t supply = 0;
  int32_t fuel = 0;
  uint32_t fuelMode = SUPPLY_MODE_FUEL;
  enum { NONE, LAND_FUEL_FIRST, NAVAL, LAND, PORT_REBASE } when = NONE;
};

// The mode of the first step decides the charge for the whole route, and an empty route costs
// nothing. This must run before the walk, since it reads movementUsed as it stood before the move.
RouteCharge ChargeOf(uint32_t unit, const UnitPath& path) {
  RouteCharge c;
  const UnitRecord& u = gUnits[unit];
  const PathSteps& s = path.steps;
  if (s.count < 1) return c;
  const uint32_t mode = s.mode[0];
  if (mode >= MOVE_MODE_STRATEGIC) {
    // A strategic move is free unless its last step goes from sea into land the unit's owner does
    // not hold. Ownership is compared directly here, so land of another nation on the same side
    // counts as well.
    const bool landing = IsRealUnit(u) && IsLandArea(s.destination) && gAreas[s.destination].owner != u.owner &&
                         IsSeaArea(s.from[s.count - 1]);
    if (landing) c.supply = UnitSupplyCost(unit, true);
    return c;
  }
  c.supply = UnitSupplyCost(unit, true);
  // Movement used once the route is done: with 3 used before, a budget of 6 and 3 left over, after
  // is 3 + 6 - 3 = 6. That is above 5, so a naval move would pay fuel. The 64-bit casts keep the
  // unsigned counter from wrapping in the subtraction.
  const int64_t after = static_cast<int64_t>(u.movementUsed) + static_cast<int64_t>(path.budget) - s.budgetLeft;
  const bool supplyUnit = u.type == UNIT_SUPPLY;
  // Two adjacent areas can still be 2 or more apart by land distance. Such a move pays fuel on its
  // first step however little movement it uses, which is why this case is tested before the
  // ordinary land one.
  if (mode == MOVE_MODE_LAND && !supplyUnit && LandFuelRule() &&
      AreaDistance(s.start, s.destination, MOVE_MODE_LAND, 1, 0) >= 2 && AreasAdjacent(s.start, s.destination)) {
    c.fuel = UnitFuelCost(unit, true, 1);
    c.fuelMode = SUPPLY_MODE_FUEL_AT_LEAST_1;
    c.when = RouteCharge::LAND_FUEL_FIRST;
  } else if (mode == MOVE_MODE_NAVAL && u.type != UNIT_SUBMARINE_FLEET && after > 5) {
    c.fuel = UnitFuelCost(unit, true, 1);
    c.when = RouteCharge::NAVAL;
  } else if (mode == MOVE_MODE_LAND && !supplyUnit && after > 1) {
    c.fuel = UnitFuelCost(unit, true, 1);
    c.when = RouteCharge::LAND;
  } else if (mode == MOVE_MODE_PORT_REBASE && PlayerOptionWord(0, OPTION_NO_SUPPLIES_REQUIRED) == 0) {
    // A unit already fueled pays nothing. Otherwise a fuel use of 0 is raised to 1, so a unit of
    // multiplicity 3 is charged 3 x 1 = 3 and the charge stays above zero.
    c.fuel = u.fueled >= 1 ? 0 : UnitMultiplicity(unit) * std::max(1, GetUnitAttribute(unit, ATTR_FUEL_USE));
    c.when = RouteCharge::PORT_REBASE;
  }
  return c;
}

// Tells whether the fuel falls due on step k, where movement includes that step's cost. The limits
// mirror ChargeOf: after > 5 there is movement >= 6 here, and after > 1 is movement >= 2. Change
// them together, or a route could be charged and never pay.
bool ChargeNow(const RouteCharge& c, uint32_t k, int64_t movement) {
  switch (c.when) {
    case RouteCharge::LAND_FUEL_FIRST:
    case RouteCharge::PORT_REBASE:
      return k == 0;
    case RouteCharge::NAVAL:
      return movement >= 6;
    case RouteCharge::LAND:
      return movement >= 2;
    default:
      return false;
  }
}

// Reservations of a strategic step.
void ReserveStrategicStep(uint32_t unit, UnitRecord& u, uint32_t slot, uint32_t from, uint32_t to, uint32_t destination) {
  const bool hostileDestination = IsLandArea(destination) && !SameSide(gAreas[destination].owner, u.owner);
  // A landing on another side's coast takes sea lift in the sea area it leaves and no strategic
  // capacity. The slot's two capacity fields keep the zeros RecordStep wrote.
  if (IsSeaArea(from) && IsLandArea(to) && !SameSide(gAreas[to].owner, u.owner)) {
    if (slot < UNIT_MAX_MOVE_STEPS) u.stepSeaLift[slot] = static_cast<uint16_t>(ReserveSeaLift(from, unit));
    return;
  }
  const int32_t arrival = ReserveStratCapacity(to, unit);
  int32_t departure = 0;
  if (SeaStepAllowed(from, to, from, unit)) departure = ReserveStratCapacity(from, unit);
  int32_t lift = 0;
  // Sea to sea takes lift only when the route ends on another side's land or the Alt key is held.
  // The destination is the route's end, not this step's.
  if (IsSeaArea(from) && IsSeaArea(to) && (hostileDestination || gAltKeyHeld != 0)) lift = ReserveSeaLift(from, unit);
  if (slot < UNIT_MAX_MOVE_STEPS) {
    u.stepStratTo[slot] = static_cast<uint16_t>(arrival);
    u.stepStratFrom[slot] = static_cast<uint16_t>(departure);
    u.stepSeaLift[slot] = static_cast<uint16_t>(lift);
  }
}

// The step's slot in the arrays, or UNIT_MAX_MOVE_STEPS when beyond them.
uint32_t RecordStep(UnitRecord& u, uint32_t from, uint32_t to, uint32_t mode, uint32_t exposure) {
  // With the arrays full the step is not recorded and the floor goes to the last index, so no
  // earlier step can be undone without force either. Callers must test the returned slot before
  // writing to it.
  if (u.moveSteps >= UNIT_MAX_MOVE_STEPS) {
    FixUndoFloor(u, static_cast<int32_t>(UNIT_MAX_MOVE_STEPS) - 1);
    return UNIT_MAX_MOVE_STEPS;
  }
  const uint32_t k = u.moveSteps;
  u.stepTo[k] = static_cast<uint16_t>(to);
  u.stepFrom[k] = static_cast<uint16_t>(from);
  u.stepKind[k] = static_cast<uint8_t>(mode);
  u.stepStratTo[k] = 0;
  u.stepStratFrom[k] = 0;
  u.stepSeaLift[k] = 0;
  u.stepExposure[k] = static_cast<uint16_t>(exposure);
  u.stepFlag[k] = 0;
  return k;
}

// Unlike RecordStep, this raises the counter itself, as nothing is added to a carried unit's slot
// later. Once the carried unit's arrays are full, further steps are dropped.
void RecordCarriedStep(uint32_t carried, uint32_t carrier, uint32_t from, uint32_t to) {
  UnitRecord& c = gUnits[carried];
  if (c.moveSteps >= UNIT_MAX_MOVE_STEPS) return;
  const uint32_t k = c.moveSteps;
  // An air group on its carrier fleet is logged as moving by air, other cargo as strategic.
  // LandedRiders in move_undo.cpp recognises a fleet's passengers by this strategic kind together
  // with a stepFlag and stepSeaLift of 0.
  const bool onCarrier = c.type == UNIT_CARRIER_AIRGROUP && gUnits[carrier].type == UNIT_CARRIER_FLEET;
  c.stepTo[k] = static_cast<uint16_t>(to);
  c.stepFrom[k] = static_cast<uint16_t>(from);
  c.stepKind[k] = static_cast<uint8_t>(onCarrier ? MOVE_MODE_AIR : MOVE_MODE_STRATEGIC);
  c.stepFlag[k] = UnitOwnMode(carrier) == MOVE_MODE_AIR ? 1 : 0;
  c.stepStratTo[k] = 0;
  c.stepStratFrom[k] = 0;
  c.stepSeaLift[k] = 0;
  c.stepExposure[k] = 0;
  ++c.moveSteps;
}

// The unit is entered in its owner's list of frozen-area movers.
void EnterFrozenMover(uint32_t unit, uint32_t from, uint32_t to) {
  const UnitRecord& u = gUnits[unit];
  if (u.type == UNIT_SUPPLY || u.owner >= PLAYER_COUNT) return;
  // Leaving any frozen area counts, but entering one counts only if the mover's owner holds it.
  const bool frozenStart = IsMapArea(from) && gAreas[from].frozen != 0;
  const bool frozenOwnEnd = IsMapArea(to) && gAreas[to].frozen != 0 && gAreas[to].owner == u.owner;
  if (!frozenStart && !frozenOwnEnd) return;
  uint32_t* list = gFrozenMovers.units[u.owner];
  // The player's count limits how many slots may be used, with 8 as the ceiling. A unit already
  // listed takes no second slot.
  const uint32_t allowance = std::min<uint32_t>(gFrozenMovers.count[u.owner], 8);
  for (uint32_t i = 0; i < allowance; ++i) {
    if (list[i] == unit) return;
  }
  // Slots fill from the top down: with an allowance of 3 the order is 2, 1, 0. When none is free
  // the unit is simply not entered.
  for (uint32_t i = allowance; i > 0; --i) {
    if (list[i - 1] == 0) {
      list[i - 1] = unit;
      return;
    }
  }
}

// The move's sound, here and on the peers (the sound player plays no more
// than two copies of one sound at once).
void PlayMoveSound(uint32_t unit, const UnitPath& path, uint32_t finalArea) {
  const UnitRecord& u = gUnits[unit];
  if (!IsRealUnit(u) || PreferenceWord(PREF_SHOW_MOVE_ANIMATION) == 0) return;
  if (!PlayerIsPerson(gCurrentPlayer) && PreferenceWord(kPrefOtherAnimationSpeed) < 1) return;
  int32_t category = static_cast<int32_t>(u.type);
  int32_t kind = 1;
  // Strategic moves are voiced by where they end, at sea or on land, and other moves by the unit's
  // type.
  if (path.steps.count > 0 && path.steps.mode[0] >= MOVE_MODE_STRATEGIC) {
    category = IsSeaArea(finalArea) ? 15 : 17;
    kind = IsSeaArea(finalArea) ? 9 : 1;
  }
  gNetHooks.NetSendSoundEffect(category, kind, 0);
  gGameHooks.PlaySoundEntry(category, kind, 0, 0, 0);
}

}  // namespace

// Changes no unit record. Undo uses it too, with from and to swapped so that the unit glides back.
void AnimateMoveStep(uint32_t unit, uint32_t from, uint32_t to, int32_t step, int32_t animation) {
  gInterfaceHooks.StartMoveAnimation(MAP_SCREEN_FIRST + gCurrentMapView, unit, from, to, step, animation, nullptr);
  gNetHooks.NetSendMoveAnimation(unit, from, to, step, animation);
}

bool ExecuteMovePath(uint32_t unit, UnitPath* path, uint32_t flags, int32_t animation) {
  if (path == nullptr || !IsLiveUnit(unit)) return false;
  UnitRecord& u = gUnits[unit];
  PathSteps& s = path->steps;
  const RouteCharge charge = ChargeOf(unit, *path);
  // The home area is drawn on first, and the route's start only if that call returns more than 0.
  if (charge.supply > 0 && (flags & MOVE_FLAG_PLAN) == 0) {
    if (SupplyUnit(unit, u.homeArea, 0, SUPPLY_MODE_SUPPLY, true, false, 0, true) > 0) {
      SupplyUnit(unit, s.start, 0, SUPPLY_MODE_SUPPLY, true, false, 0, true);
    }
  }
  const bool counted = IsRealUnit(u) && u.type != UNIT_SUPPLY;
  // Everything aboard goes along (a transport fleet's cargo sails with it).
  int32_t freeCapacity = 0;
  uint32_t elsewhere = 0;
  uint32_t listed = 0;
  uint32_t cargo[kCargoListSize];
  ListCarriedUnits(unit, &freeCapacity, &elsewhere, true, cargo, kCargoListSize, &listed);
  int32_t fuel = charge.fuel;
  // Starts from what was used earlier in the turn, because the fuel limits apply to the running
  // total. spent holds this move's share alone.
  int64_t movement = u.movementUsed;
  int64_t spent = 0;
  bool stopped = false;
  for (int32_t k = 0; k < s.count; ++k) {
    const uint32_t from = s.from[k];
    const uint32_t to = s.to[k];
    const uint32_t mode = s.mode[k];
    gGameHooks.MarkAreaForRedraw(from);
    gGameHooks.MarkAreaForRedraw(to);
    const uint32_t exposure = HostileStraitGuards(unit, from, to);
    const uint32_t slot = RecordStep(u, from, to, mode, exposure);
    u.exposureTotal += exposure;
    for (uint32_t c = 0; c < listed; ++c) RecordCarriedStep(cargo[c], unit, from, to);
    // The unit is not yet placed in the area, so it is counted there just for the spotting test
    // and taken out again straight after.
    if (counted && u.owner < PLAYER_COUNT && FogOfWar(u.owner) && PlayerIsPerson(u.owner)) {
      int16_t& count = gAreas[to].unitCount[0][u.owner];
      ++count;
      const bool seen = UpdateSpotting(u.owner, to, false, u.owner);
      --count;
      if (seen) {
        // moveSteps has not been raised yet, so the floor lands on this very step. The route is
        // cut to it: a stop at k = 1 of a four-step route leaves a count of 2. The rest of this
        // pass still runs, so the step is charged and can be intercepted.
        FixUndoFloor(u, static_cast<int32_t>(u.moveSteps));
        s.count = static_cast<int16_t>(k + 1);
        s.destination = static_cast<uint16_t>(to);
        stopped = true;
      }
    }
    if (mode >= MOVE_MODE_STRATEGIC) {
      ReserveStrategicStep(unit, u, slot, from, to, s.destination);
    } else {
      // On non-strategic steps stepStratTo holds the movement cost instead of strategic capacity.
      // PopStep reads it back by the step's kind.
      if (slot < UNIT_MAX_MOVE_STEPS) u.stepStratTo[slot] = s.cost[k];
      movement += s.cost[k];
      spent += s.cost[k];
    }
    // Zeroing fuel makes sure it is charged once, although movement stays over the limit on later
    // steps.
    if (fuel > 0 && ChargeNow(charge, static_cast<uint32_t>(k), movement)) {
      SupplyUnit(unit, from, u.homeArea, charge.fuelMode, true, false, 0, true);
      fuel = 0;
    }
    if (u.moveSteps < UNIT_MAX_MOVE_STEPS) ++u.moveSteps;
    // Both calls for a step share one gInterceptPass value and differ only in their last argument.
    if ((flags & MOVE_FLAG_NO_INTERCEPT) == 0) {
      ++gInterceptPass;
      const bool fog = FogOfWar(gCurrentPlayer);
      gMovementHooks.MoveStep(unit, s.destination, from, to, mode, true, fog, false, true);
      gMovementHooks.MoveStep(unit, s.destination, from, to, mode, true, fog, false, false);
    }
    // Interception can leave the unit unable to act. The walk then ends without adding movement or
    // placing the unit, and MoveUnit repeats the test to report the loss.
    if (!UnitCanAct(unit)) return stopped;
    AnimateMoveStep(unit, from, to, k, animation);
    if (stopped) break;
  }
  u.movementUsed = static_cast<uint32_t>(std::max<int64_t>(u.movementUsed + spent, 0));
  if (UnitCanAct(unit) && UnitUndamaged(unit) && IsMapArea(s.destination) && s.count > 0) {
    PlaceUnit(unit, s.destination, true, true);
    gGameHooks.NetSendUnitMove(unit, s.destination);
  }
  return stopped;
}

bool MoveUnit(uint32_t unit, uint32_t from, uint32_t to, uint32_t mode, uint32_t flags, int32_t animation) {
  auto path = std::make_unique<UnitPath>();
  int32_t m = static_cast<int32_t>(mode);
  int32_t interceptors = 0;
  if (!ValidateMoveWithPort(unit, from, to, &m, nullptr, &interceptors, flags, path.get())) return false;
  UnitRecord& u = gUnits[unit];
  u.supplyMoved = 0;
  // Interception is skipped only when the check counted no interceptors and the owner plays
  // without fog of war.
  if (interceptors == 0 && !FogOfWar(u.owner)) flags |= MOVE_FLAG_NO_INTERCEPT;
  ExecuteMovePath(unit, path.get(), flags, animation);
  const uint32_t finalArea = path->steps.count > 0 ? path->steps.destination : from;
  if (!UnitCanAct(unit)) {
    gMoveFailReason = MOVE_FAIL_DAMAGED;
    return false;
  }
  gGameHooks.NetSendUnitMove(unit, finalArea);
  // ExecuteMovePath places only undamaged units, so this also covers one that was damaged but can
  // still act.
  PlaceUnit(unit, finalArea, true, true);
  // Spotting is updated with or without fog of war; only the floor depends on fog. moveSteps is
  // already raised here, hence the - 1 to reach the last step.
  if (u.type != UNIT_SUPPLY && UpdateSpotting(u.owner, finalArea, false, u.owner) && FogOfWar(u.owner)) {
    FixUndoFloor(u, static_cast<int32_t>(u.moveSteps) - 1);
  }
  InvalidateUnitPath(unit);
  // PopStep sets the damage back to 0 when the factory's first step is undone.
  if (u.type == UNIT_FACTORY && path->steps.count > 0) {
    // The damage changes what the factory adds to its new area's figures.
    u.damage = 1;
    gGameHooks.RecomputeAreaStatus(finalArea);
  }
  EnterFrozenMover(unit, from, finalArea);
  // Only the first such unit is kept; LeaveFrozenMovers clears the mark when that unit is taken
  // off the list.
  if (u.owner == PLAYER_SOV && u.type != UNIT_SUPPLY && gCurrentPlayer == PLAYER_SOV && gSovietFirstMover == 0) {
    gSovietFirstMover = unit;
  }
  PlayMoveSound(unit, *path, finalArea);
  if (u.type == UNIT_SUPPLY && IsLandArea(finalArea) && gAreas[finalArea].owner != u.owner) HandOverSupplyUnit(unit);
  // A client sends the moved unit's whole record to the host a while later.
  if (gNetGameActive != 0 && gNetHost == 0) QueuePendingNetUnit(unit, gGameHooks.Milliseconds());
  return true;
}
