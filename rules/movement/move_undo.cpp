/*
 * Answers whether a unit can go back to an area and takes it there by popping recorded steps from
 * the newest down. CanUndoMove turns the area into a step number, UndoMoveToArea pops down to that
 * step, and PopStep reverses one step using the figures ExecuteMovePath stored in its slot. A unit
 * riding a moved carrier is undone through the carrier, whose cargo gives up its matching steps.
 * UndoUnitMove and UndoStackMove apply this to a whole move and to a stack.
 */
#include "rules/movement/move_undo.h"

#include <algorithm>
#include <vector>

#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "rules/movement/move_execution.h"
#include "rules/movement/path_search.h"
#include "rules/movement/step_cost.h"
#include "rules/movement/transport.h"

namespace {

uint32_t Steps(const UnitRecord& u) { return std::min(u.moveSteps, UNIT_MAX_MOVE_STEPS); }
bool Strategic(uint32_t kind) { return kind >= MOVE_MODE_STRATEGIC; }

// A carrier that is not a transport fleet and has moved this turn.
uint32_t MovedCarrier(uint32_t unit) {
  // Transport fleets are left out, so undoing cargo aboard one is not redirected to the fleet.
  const uint32_t c = CarrierOf(unit);
  if (c == 0 || gUnits[c].type == UNIT_TRANSPORT_FLEET || gUnits[c].moveSteps == 0) return 0;
  return c;
}

// Step 1: the unit whose steps are searched (0 when the search ends), and the code so far.
uint32_t ChainUnit(uint32_t unit, uint32_t area, bool force, int32_t* code) {
  // Climbs from the unit to its carrier while both stand in the same area, at most four rounds.
  // The code starts afresh for each unit on the way, so only the last one looked at counts.
  for (int guard = 0; guard < 4; ++guard) {
    if (!IsLiveUnit(unit)) return 0;
    const UnitRecord& u = gUnits[unit];
    *code = UNDO_NOTHING;
    // A port rebase can be taken back only to the home area.
    if (u.moveSteps > 0 && u.stepKind[0] == MOVE_MODE_PORT_REBASE && area != u.homeArea) *code = UNDO_REFUSED;
    if (u.supplyReservedFor > 0) return 0;
    // Without force, used transport or amphibious capacity blocks the undo, and so does a move
    // animation that is still running.
    if (!force && (u.transportUsed != 0 || u.amphibiousUsed != 0 || u.animationEnd > gGameHooks.Milliseconds())) {
      return 0;
    }
    const uint32_t carrier = MovedCarrier(unit);
    if (carrier == 0) return *code == UNDO_NOTHING ? unit : 0;
    if (UnitArea(carrier) == UnitArea(unit)) {
      unit = carrier;
      continue;
    }
    // Once the carrier has gone elsewhere, the unit may only go back to the area where the carrier
    // now stands.
    if (area != UnitArea(carrier)) {
      *code = UNDO_CARRIER_GONE;
      return 0;
    }
    return unit;
  }
  return 0;
}

// Compares the steps of the carrier and of one carried unit from the newest backwards, until a
// step that starts in the area. A cargo unit that joined halfway runs out of steps first (j < 0)
// and the undo is refused, as it has no steps to give up for the earlier part. Any cargo standing
// elsewhere refuses it too.
bool CarriedStepsMatch(uint32_t carrier, uint32_t area) {
  int32_t freeCapacity = 0;
  uint32_t elsewhere = 0;
  uint32_t listed = 0;
  const uint32_t cargo = ListCarriedUnits(carrier, &freeCapacity, &elsewhere, true, nullptr, 0, &listed);
  if (elsewhere > 0) return false;
  if (cargo == 0) return true;
  const UnitRecord& c = gUnits[carrier];
  const UnitRecord& o = gUnits[cargo];
  int32_t i = static_cast<int32_t>(Steps(c)) - 1;
  int32_t j = static_cast<int32_t>(Steps(o)) - 1;
  for (; i >= 0; --i, --j) {
    if (j < 0 || o.stepFrom[j] != c.stepFrom[i]) return false;
    if (c.stepFrom[i] == area) return true;
  }
  return true;
}

}  // namespace

int32_t CanUndoMove(uint32_t unit, uint32_t area, bool force) {
  int32_t code = UNDO_NOTHING;
  const uint32_t searched = ChainUnit(unit, area, force, &code);
  if (searched == 0) return code;
  const UnitRecord& u = gUnits[searched];
  const int32_t last = static_cast<int32_t>(Steps(u)) - 1;
  // The search goes on after a match, so the earliest start wins. With steps A to B, B to A and A
  // to C, asking for A first gives 3 and then 1, and 1 is returned. Without force it ends at the
  // floor.
  for (int32_t k = last; k >= 0; --k) {
    if (!force && k == u.undoFloor) break;
    if (u.stepFrom[k] != area) continue;
    code = k + 1;
    // Every step from the newest back to k must be reversible. A strategic step that began at sea
    // needs transport of the unit's own in that sea area.
    for (int32_t s = last; s >= k; --s) {
      if (Strategic(u.stepKind[s]) && !IsLandArea(u.stepFrom[s]) && !HasOwnTransportAt(searched, u.stepFrom[s])) {
        code = UNDO_REFUSED;
        break;
      }
    }
  }
  if (code >= 1 && !CarriedStepsMatch(searched, area)) code = UNDO_REFUSED;
  // A unit that has not moved can still have supply or fuel to hand back.
  if (code == UNDO_NOTHING && u.moveSteps == 0 && u.takenAreaFlag == 0) {
    const bool supplied = UnitSupplyState(searched) > 0 && UnitSupplyCost(searched, false) > 0;
    const bool fueled = u.fueled >= 1 && UnitFuelCost(searched, false, 0) > 0;
    if (supplied || fueled) code = UNDO_SUPPLY_ONLY;
  }
  return code;
}

bool CanUndoLastStep(uint32_t unit) {
  if (!IsLiveUnit(unit) || gUnits[unit].moveSteps == 0) return false;
  const UnitRecord& u = gUnits[unit];
  return CanUndoMove(unit, u.stepFrom[Steps(u) - 1], false) >= 0;
}

int32_t CountUndoableStackUnits(uint32_t unit, uint32_t area) {
  if (!CanUndoLastStep(unit)) return 0;
  int32_t count = 1;
  UnitWalk walk;
  InitUnitWalk(walk);
  const UnitRecord& u = gUnits[unit];
  // The walk is limited to the unit's own type and owner. The unit itself is already counted by
  // the starting 1.
  for (uint32_t o = NextAreaUnit(walk, area, 0, static_cast<int32_t>(u.owner), u.type); o != 0;
       o = NextAreaUnit(walk, area, 0, static_cast<int32_t>(u.owner), u.type)) {
    if (o != unit && CanUndoLastStep(o)) ++count;
  }
  return count;
}

namespace {

void LeaveFrozenMovers(uint32_t unit) {
  const UnitRecord& u = gUnits[unit];
  if (u.owner >= PLAYER_COUNT) return;
  // Zero marks a free slot, which EnterFrozenMover can fill again.
  for (uint32_t& listed : gFrozenMovers.units[u.owner]) {
    if (listed == unit) listed = 0;
  }
  if (u.owner == PLAYER_SOV && gSovietFirstMover == unit) gSovietFirstMover = 0;
}

// The units that rode the transport fleet's step from the sea into a land
// area and went ashore there on arrival (a fleet entering its own port
// unloads its cargo): they stand in the area, aboard nothing, with that
// voyage as their last step. Taking the step back brings them back aboard.
uint32_t LandedRiders(uint32_t fleet, uint32_t from, uint32_t to, uint32_t* riders, uint32_t size) {
  const UnitRecord& f = gUnits[fleet];
  if (f.type != UNIT_TRANSPORT_FLEET || !IsSeaArea(from) || !IsLandArea(to)) return 0;
  uint32_t count = 0;
  for (uint32_t c = NextUnitInArea(0, to, f.owner, 0); c != 0 && count < size; c = NextUnitInArea(c, to, f.owner, 0)) {
    // Units that are still aboard something or move by sea themselves are passed over. The last
    // step must run between the same two areas and look as RecordCarriedStep writes it for a
    // ship's cargo.
    const UnitRecord& r = gUnits[c];
    if (c == fleet || CarrierOf(c) != 0 || r.moveSteps == 0 || UnitOwnMode(c) == MOVE_MODE_NAVAL) continue;
    const uint32_t k = Steps(r) - 1;
    if (r.stepFrom[k] != from || r.stepTo[k] != to) continue;
    if (r.stepKind[k] != MOVE_MODE_STRATEGIC || r.stepFlag[k] != 0 || r.stepSeaLift[k] != 0) continue;
    riders[count++] = c;
  }
  return count;
}

// A rider's voyage step is taken back with its fleet's: it goes back to the
// sea area aboard the fleet.
void ReembarkRider(uint32_t rider, uint32_t fleet, uint32_t from) {
  UnitRecord& r = gUnits[rider];
  // The rider's supply is released while it still stands ashore. It is then placed at sea before
  // being loaded, so that it is in the fleet's area; PopStep has already moved the fleet there.
  --r.moveSteps;
  ReleaseReservedSupply(rider, UnitArea(rider));
  PlaceUnit(rider, from, true, true);
  LoadOnto(fleet, rider);
  gGameHooks.NetSendUnitMove(rider, from);
}

// Pops the unit's last step, gliding back over it (the popped-th step of
// this undo); false when it may not be popped.
bool PopStep(uint32_t unit, bool force, int32_t popped, int32_t animation) {
  UnitRecord& u = gUnits[unit];
  const uint32_t k = Steps(u) - 1;
  // Same floor rule as in CanUndoMove: with floor 1, step 2 can be popped and step 1 cannot.
  if (!force && static_cast<int32_t>(k) <= u.undoFloor) return false;
  const uint32_t from = u.stepFrom[k];
  const uint32_t to = u.stepTo[k];
  const uint32_t kind = u.stepKind[k];
  if (Strategic(kind) && !HasOwnTransportAt(unit, from) && !IsLandArea(from)) return false;
  // Only the counter drops here. The slot's figures are still needed below and are cleared once
  // they have been given back.
  u.moveSteps = k;
  int32_t freeCapacity = 0;
  uint32_t elsewhere = 0;
  uint32_t listed = 0;
  uint32_t cargo[kCargoListSize];
  ListCarriedUnits(unit, &freeCapacity, &elsewhere, true, cargo, kCargoListSize, &listed);
  // Cargo loses one step for each step of its carrier, which mirrors RecordCarriedStep.
  for (uint32_t c = 0; c < listed; ++c) {
    if (gUnits[cargo[c]].moveSteps > 0) --gUnits[cargo[c]].moveSteps;
  }
  uint32_t riders[kCargoListSize];
  // Riders are looked up before the fleet leaves, and put back aboard only after it has been
  // placed at sea again.
  const uint32_t landed = LandedRiders(unit, from, to, riders, kCargoListSize);
  AnimateMoveStep(unit, to, from, popped, animation);
  // Capped at the current total, so the unsigned figure cannot wrap below zero.
  u.exposureTotal -= std::min<uint32_t>(u.exposureTotal, u.stepExposure[k]);
  if (!Strategic(kind)) {
    // For these kinds stepStratTo holds the movement cost and stepStratFrom is 0. A step of cost 2
    // brings movementUsed from 5 back to 3.
    const uint32_t back = static_cast<uint32_t>(u.stepStratTo[k]) + u.stepStratFrom[k];
    u.movementUsed -= std::min(u.movementUsed, back);
  } else {
    // Each amount goes back to the area it was taken in: lift and departure capacity to from,
    // arrival capacity to to.
    ReleaseSeaLift(u.stepSeaLift[k], from, unit);
    ReleaseStratCapacity(u.stepStratFrom[k], from, unit);
    ReleaseStratCapacity(u.stepStratTo[k], to, unit);
    if (from == u.homeArea) LeaveFrozenMovers(unit);
  }
  u.stepStratTo[k] = 0;
  u.stepStratFrom[k] = 0;
  u.stepSeaLift[k] = 0;
  u.stepExposure[k] = 0;
  ReleaseReservedSupply(unit, to);
  ReleaseReservedSupply(unit, from);
  PlaceUnit(unit, from, true, true);
  gGameHooks.NetSendUnitMove(unit, from);
  for (uint32_t c = 0; c < landed; ++c) ReembarkRider(riders[c], unit, from);
  // The unit is back where its recorded move began. A factory loses the damage MoveUnit gave it,
  // and an air group whose carrier fleet is now elsewhere is taken off it and, at sea, assigned
  // other transport.
  if (k == 0) {
    if (u.type == UNIT_FACTORY) u.damage = 0;
    const uint32_t fleet = CarrierFleetOf(unit);
    if (u.type == UNIT_CARRIER_AIRGROUP && fleet != 0 && UnitArea(fleet) != u.area) {
      LoadOnto(0, unit);
      if (IsSeaArea(u.area)) AssignTransport(unit, u.area, false);
    }
  }
  return true;
}

}  // namespace

bool UndoMoveToArea(uint32_t unit, uint32_t area, int32_t animation, bool force) {
  int32_t code = CanUndoMove(unit, area, force);
  if (code < 0) return false;
  // Moves on to the carrier that has to be undone instead. The code is worked out again each time,
  // because step numbers belong to one unit's own record.
  for (int guard = 0; guard < 4; ++guard) {
    const uint32_t carrier = MovedCarrier(unit);
    if (carrier == 0 || UnitArea(carrier) != UnitArea(unit)) break;
    unit = carrier;
    code = CanUndoMove(unit, area, force);
    if (code < 0) return false;
  }
  InvalidateUnitPath(unit);
  const int32_t target = code - 1;
  int32_t popped = 0;
  // Pops down to and including the target step. With five steps and code 3 the target is 2, so
  // steps 4, 3 and 2 go and two remain. Code 0 gives target -1 and pops nothing.
  while (target >= 0 && gUnits[unit].moveSteps > 0 && static_cast<int32_t>(Steps(gUnits[unit])) - 1 >= target) {
    if (!PopStep(unit, force, popped, animation)) break;
    ++popped;
  }
  AttachToTransport(unit);
  return true;
}

void UndoUnitMove(uint32_t unit, bool redraw, int32_t animation, bool force) {
  (void)redraw;
  if (!IsLiveUnit(unit)) return;
  if (gSelection.heldUnit == unit) {
    InvalidateUnitPath(unit);
    UndoPendingSupplyMoves();
    // Read before DropHeldUnit runs, so the area is still known for the status update after the
    // unit is put down.
    const uint32_t area = gSelection.heldArea;
    if (gUnits[unit].buildArea == 0) DropHeldUnit(0, false);
    gSelection.heldUnit = 0;
    if (IsMapArea(area)) gGameHooks.RecomputeAreaStatus(area);
    gUnits[unit].convoyRoute = 0;
  }
  UnitRecord& u = gUnits[unit];
  // Tries the recorded starts from the oldest on and takes the first that can be reached. With
  // four steps on a route without repeated areas and floor 1, the starts of steps 0 and 1 fail and
  // the unit goes back to the start of step 2.
  for (uint32_t k = 0; k < Steps(u); ++k) {
    if (CanUndoMove(unit, u.stepFrom[k], force) > 0) {
      UndoMoveToArea(unit, u.stepFrom[k], animation, force);
      break;
    }
  }
  if (u.moveSteps > 0) return;
  const bool supplied = UnitSupplyState(unit) > 0 && UnitSupplyCost(unit, false) > 0;
  const bool fueled = u.fueled >= 1 && UnitFuelCost(unit, false, 0) > 0;
  // Reached only with no steps left, so supply and fuel are given back in the area where the unit
  // now stands.
  if ((supplied || fueled) && PlayerOptionWord(0, OPTION_NO_SUPPLIES_REQUIRED) == 0) ReleaseReservedSupply(unit, u.area);
}

void UndoStackMove(uint32_t unit, uint32_t area, uint32_t player, bool force) {
  uint32_t owner = player;
  // A given unit sets the owner and the player argument is ignored. If its last step cannot be
  // undone, the rest of the stack stays put as well.
  if (unit != 0) {
    if (!IsLiveUnit(unit)) return;
    owner = gUnits[unit].owner;
    if (!force && !CanUndoLastStep(unit)) return;
    UndoUnitMove(unit, false, 0, force);
  } else if (owner < 1) {
    return;
  }
  uint32_t ids[2000];
  // The ids are copied first, since each undo can take units out of the area being listed.
  const uint32_t n = UnitsInArea(area, ids, 2000, owner, 0);
  // The named unit glides with animation 0, so the others are staggered from 1 up.
  int32_t animation = 1;
  for (uint32_t i = 0; i < n; ++i) {
    if (ids[i] == unit || !(force || CanUndoLastStep(ids[i]))) continue;
    UndoUnitMove(ids[i], false, animation++, force);
  }
}
