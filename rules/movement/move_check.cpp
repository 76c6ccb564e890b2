/*
 * Decides whether a unit may go from one area to another, in which movement mode, and what
 * allowance it has left on arrival. CanMoveUnit is the core: it checks the unit's own state,
 * settles a mode, has a route searched, prices the route in supply and fuel, and then looks for a
 * rule that still forbids it. ValidateMoveWithPort wraps it to give fleets a longer port-to-port
 * move, and the naval and carrier checks use it to judge trips out and back. A refusal leaves its
 * reason in the global gMoveFailReason, which the next check overwrites, so read it straight after
 * the call. The remaining functions cancel planned convoy moves and report which of the current
 * player's unit classes face a battle in an area.
 */
#include "rules/movement/move_check.h"

#include <cstring>
#include <memory>

#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/move_undo.h"
#include "rules/movement/path_search.h"
#include "rules/movement/step_cost.h"
#include "rules/movement/supply_spending.h"
#include "rules/movement/transport.h"
#include "rules/turn/phase_machine.h"

uint32_t gMoveFailReason;

namespace {

constexpr uint32_t kLandFuelWord = OPTION_MOVEMENT_WORD;  // whole-game word: land moves pay fuel
constexpr uint32_t kStraitArea1 = 114;
constexpr uint32_t kStraitArea2 = 201;

// A moveSteps of 0 means there are no step entries to read, so test this before looking at
// stepKind or stepFlag.
bool HasMoved(const UnitRecord& u) { return u.moveSteps > 0; }
uint32_t LastStep(const UnitRecord& u) {
  // Call this only when HasMoved is true, since with 0 steps the subtraction gives no valid index.
  // The cap keeps the index inside the step arrays when moveSteps is larger than they are.
  return (u.moveSteps < UNIT_MAX_MOVE_STEPS ? u.moveSteps : UNIT_MAX_MOVE_STEPS) - 1;
}
// The comparison is by order, so modes numbered above strategic count here too.
bool FirstStepStrategic(const UnitRecord& u) { return HasMoved(u) && u.stepKind[0] >= MOVE_MODE_STRATEGIC; }
bool LandFuelRule() { return PlayerOptionWord(0, kLandFuelWord) != 0; }
// Land of an ally counts as foreign here, because owners are compared and not sides.
bool ForeignLand(uint32_t area, uint32_t player) { return IsLandArea(area) && gAreas[area].owner != player; }

// A refusal by a rule: the reason, and -999 as the budget left.
bool Refuse(uint32_t reason, int32_t* budgetLeft) {
  gMoveFailReason = reason;
  if (budgetLeft != nullptr) *budgetLeft = PATH_BEYOND_MOVES;
  return false;
}

// Steps 2-5 of the check: the unit's own state. 0 when it may try to move.
uint32_t StateRefusal(uint32_t unit, uint32_t flags, uint32_t elsewhere) {
  const UnitRecord& u = gUnits[unit];
  const bool plan = (flags & MOVE_FLAG_PLAN) != 0;
  if (u.type != UNIT_FACTORY) {
    // Planning lifts the damage refusals, here and for factories, but none of the later ones.
    if (u.damage > 0 && !plan) return MOVE_FAIL_DAMAGED;
  } else {
    // A factory with damage 1 may continue a move it has begun, but may not start one; damage 2
    // stops it either way.
    const bool mayMove = u.damage == 0 || (u.damage == 1 && HasMoved(u));
    if (!mayMove && !plan) return MOVE_FAIL_DAMAGED;
    if (u.nation == FRENCH_NATION) return MOVE_FAIL_FRENCH_FACTORY;
  }
  // A sea-lifted unit that has moved may go on only while it is still at sea and its takenAreaFlag
  // is clear.
  if (u.seaLifted != 0 && HasMoved(u) && (u.takenAreaFlag != 0 || !IsSeaArea(u.area))) return MOVE_FAIL_LANDED;
  if (u.owner == gCurrentPlayer && HasMoved(u) && u.stepFlag[0] != 0) return MOVE_FAIL_MOVEMENT_OVER;
  // A carrier moves only with all of its cargo beside it; a transport fleet
  // takes what it has aboard along (the cargo lands where it stops, or from
  // the sea later).
  if (elsewhere > 0) return MOVE_FAIL_CARGO;
  return MOVE_FAIL_NONE;
}

// Each later assignment overrides the earlier ones, so the order of the lines is the order of
// precedence: the force flag wins over a frozen start area, that over planning, then the steps
// already taken, the cargo, being carried, and last the caller's wish. Moving a line changes which
// rule wins.
uint32_t SettleMode(uint32_t unit, uint32_t from, uint32_t mode, uint32_t flags, uint32_t cargo) {
  const UnitRecord& u = gUnits[unit];
  const uint32_t carrier = CarrierOf(unit);
  if (carrier != 0 && gUnits[carrier].type != UNIT_CARRIER_FLEET) mode = MOVE_MODE_STRATEGIC;
  if (cargo != 0) mode = UnitOwnMode(unit);
  // A unit that has begun to move carries on in the mode of its last recorded step.
  if (HasMoved(u)) mode = u.stepKind[LastStep(u)];
  if ((flags & MOVE_FLAG_PLAN) != 0) mode = MOVE_MODE_AUTO;
  if (u.owner == gCurrentPlayer && u.type != UNIT_SUPPLY && IsMapArea(from) && gAreas[from].frozen != 0) {
    mode = MOVE_MODE_STRATEGIC;
  }
  if ((flags & MOVE_FLAG_FORCE_STRATEGIC) != 0) mode = MOVE_MODE_STRATEGIC;
  return mode == 0 ? static_cast<uint32_t>(MOVE_MODE_AUTO) : mode;
}

// The heavy bomber's cargo has moved strategically on its own this turn.
bool CargoMovedAlone(uint32_t cargo) {
  if (cargo == 0) return false;
  const UnitRecord& c = gUnits[cargo];
  return HasMoved(c) && c.stepKind[0] == MOVE_MODE_STRATEGIC && c.stepFlag[0] == 0;
}

// What the route costs in supply and fuel, and the shortfall.
struct SupplyNeed {
  int32_t supply = 0;
  int32_t fuel = 0;
  uint32_t mode = SUPPLY_MODE_SUPPLY;
  int32_t shortfall = 0;
};

SupplyNeed RouteSupply(uint32_t unit, uint32_t from, const UnitPath& path, uint32_t mode, uint32_t flags) {
  SupplyNeed need;
  const UnitRecord& u = gUnits[unit];
  const PathSteps& s = path.steps;
  // Strategic moves cost nothing here unless the last step is a landing, from a sea area onto land
  // the unit's owner does not hold.
  if (mode >= MOVE_MODE_STRATEGIC) {
    const bool landing = s.count >= 1 && IsSeaArea(s.from[s.count - 1]) && ForeignLand(s.to[s.count - 1], u.owner);
    if (!landing) return need;
  }
  need.supply = UnitSupplyCost(unit, true);
  if (s.count >= 1) {
    const bool landRoute = mode == MOVE_MODE_LAND;
    bool sixPointRule = true;
    // Steps already taken count together with the distance still to go. A first move to an
    // adjacent area gives 0 + 1 = 1 and falls through to the six-point rule; a second such step
    // gives 1 + 1 = 2 and pays this fuel.
    if (landRoute && u.type != UNIT_SUPPLY && LandFuelRule() &&
        static_cast<int64_t>(u.moveSteps) + AreaDistance(s.start, s.destination, MOVE_MODE_LAND, 1, 0) > 1) {
      need.fuel = UnitFuelCost(unit, true, 1);
      need.mode = SUPPLY_MODE_BOTH_FUEL_1;
      sixPointRule = false;
    }
    // The difference is the allowance the route uses up: speed 8 with 2 left is 6 and pays fuel,
    // with 3 left it is 5 and does not. Land routes come under this rule only when the game word
    // for land fuel is set.
    if (sixPointRule && (!landRoute || LandFuelRule()) &&
        GetUnitAttribute(unit, ATTR_SPEED) - s.budgetLeft >= 6) {
      need.fuel = UnitFuelCost(unit, true, 0);
      need.mode = SUPPLY_MODE_BOTH;
    }
  }
  // With either flag the shortfall stays 0, so RouteRefusal cannot refuse for supply or fuel.
  if ((flags & (MOVE_FLAG_PLAN | MOVE_FLAG_NO_SUPPLY)) == 0) {
    need.shortfall = SupplyUnit(unit, from, u.homeArea, need.mode, false, false, 0, true);
  }
  return need;
}

// Steps 5-7 of one pass: a found route the unit may still not take.
uint32_t RouteRefusal(uint32_t unit, uint32_t to, const UnitPath& path, uint32_t mode, uint32_t flags,
                      uint32_t cargo, const SupplyNeed& need) {
  const UnitRecord& u = gUnits[unit];
  const PathSteps& s = path.steps;
  // Without steps there is either no route or no movement, so the entry test is skipped and
  // CanMoveUnit decides.
  if (s.count >= 1 && !CanUnitEnterArea(to, unit, mode, true, (flags & MOVE_FLAG_PLAN) != 0)) {
    return MOVE_FAIL_DESTINATION;
  }
  if (need.shortfall >= 1 && u.type != UNIT_SUBMARINE_FLEET) {
    // With supply 2 and fuel 1, a shortfall of 3 is refused for supply, and one of 1 or 2 falls to
    // the fuel test below. If no fuel is due, a partial shortfall such as 1 of 2 does not stop the
    // move.
    if (need.supply > 0 && need.shortfall >= need.fuel + need.supply) return MOVE_FAIL_NO_SUPPLY;
    // A unit that has not moved yet is excused a fuel shortage on a route of at most one step,
    // unless the fuel is due under the land fuel rule.
    const bool shortFirstStep = s.count <= 1 && !HasMoved(u) && need.mode != SUPPLY_MODE_BOTH_FUEL_1;
    if (need.fuel >= 1 && !shortFirstStep) return MOVE_FAIL_NO_FUEL;
  }
  if (cargo != 0 && ForeignLand(to, u.owner)) {
    const uint32_t rule = BoardRule(u.type, gUnits[cargo].type);
    const int32_t used = GetUnitAttribute(unit, ATTR_SPEED) - s.budgetLeft;
    // Cargo may enter foreign land if the pair's rule has the from-carrier bit, or the air-drop
    // bit with fewer than 3 points used: speed 6 with 4 left uses 2 and passes, with 3 left it
    // uses 3 and is refused.
    if ((rule & BOARD_FROM_CARRIER) == 0 && !((rule & BOARD_AIR_DROP) != 0 && used < 3)) {
      return MOVE_FAIL_CARGO_LANDING;
    }
  }
  return MOVE_FAIL_NONE;
}

}  // namespace

bool CanMoveUnit(uint32_t unit, uint32_t from, uint32_t to, int32_t* mode, int32_t* budgetLeft,
                 int32_t* interceptorTotal, uint32_t flags, UnitPath* path) {
  // The reason is cleared first because the end of the function takes a reason still at none to
  // mean that no route was found.
  gMoveFailReason = MOVE_FAIL_NONE;
  if (budgetLeft != nullptr) *budgetLeft = -1;
  if (interceptorTotal != nullptr) *interceptorTotal = 0;
  if (path != nullptr) {
    path->steps.count = 0;
    path->furthest = 0;
  }
  int32_t requested = mode != nullptr ? *mode : 0;
  if (requested == 0) requested = MOVE_MODE_AUTO;
  // The caller's mode is normalised before any refusal, so a request of 0 comes back as automatic
  // even when the check stops early.
  if (mode != nullptr) *mode = requested;
  if (to < 1) return Refuse(MOVE_FAIL_DESTINATION, budgetLeft);
  if (!IsLiveUnit(unit)) return Refuse(MOVE_FAIL_NO_ROUTE, budgetLeft);

  const UnitRecord& u = gUnits[unit];
  int32_t freeCapacity = 0;
  uint32_t elsewhere = 0;
  uint32_t listed = 0;
  const uint32_t cargo = ListCarriedUnits(unit, &freeCapacity, &elsewhere, true, nullptr, 0, &listed);
  if (const uint32_t reason = StateRefusal(unit, flags, elsewhere); reason != MOVE_FAIL_NONE) {
    return Refuse(reason, budgetLeft);
  }
  uint32_t current = SettleMode(unit, from, static_cast<uint32_t>(requested), flags, cargo);

  auto search = std::make_unique<UnitPath>();
  // The first pass tries the settled mode; the second, reached only through the retry test at the
  // bottom, tries strategic movement. The refusals inside the loop that return at once allow no
  // retry.
  for (int pass = 0; pass < 2; ++pass) {
    if (current == MOVE_MODE_STRATEGIC && (flags & MOVE_FLAG_FORCE_STRATEGIC) == 0 &&
        FrozenMoveBlocked(unit, from, to, current)) {
      return Refuse(MOVE_FAIL_FROZEN, budgetLeft);
    }
    if ((flags & MOVE_FLAG_PLAN) == 0) {
      if (u.type == UNIT_HEAVY_BOMBER && CargoMovedAlone(cargo)) return Refuse(MOVE_FAIL_MOVEMENT_OVER, budgetLeft);
      if (FirstStepStrategic(u) && u.takenAreaFlag != 0) return Refuse(MOVE_FAIL_MOVEMENT_OVER, budgetLeft);
    }
    FindRoute(unit, current, from, to, search.get(), flags);
    const PathSteps& s = search->steps;
    // The route is copied out before it is judged, so the caller sees it even when the move is
    // refused. ValidateMoveWithPort relies on this to accept a route that overshoots the
    // allowance.
    if (path != nullptr) std::memcpy(path, search.get(), sizeof *path);
    // The search may settle on another mode than the one it was given. The supply price, the entry
    // test and the retry below must all use the mode it found.
    if (s.count > 0) {
      current = s.mode[0];
    } else if (search->mode != 0) {
      current = search->mode;
    }
    if (mode != nullptr) *mode = static_cast<int32_t>(current);
    const int32_t left = s.budgetLeft;
    if (budgetLeft != nullptr) *budgetLeft = left;
    if (interceptorTotal != nullptr) *interceptorTotal = s.interceptors;

    const SupplyNeed need = RouteSupply(unit, from, *search, current, flags);
    const uint32_t reason = RouteRefusal(unit, to, *search, current, flags, cargo, need);
    if (reason != MOVE_FAIL_NONE) {
      gMoveFailReason = reason;
      // A rule refusal replaces the remaining budget with the beyond-moves value, while a route
      // that is merely too long keeps its real negative figure. ValidateMoveWithPort tells the two
      // cases apart by this.
      if (budgetLeft != nullptr) *budgetLeft = PATH_BEYOND_MOVES;
    } else if (left >= 0 && (s.count > 0 || from == to)) {
      gMoveFailReason = MOVE_FAIL_NONE;
      return true;
    }
    // Strategic movement is a fallback for an automatic request only. It is not tried for a unit
    // with cargo, after a naval attempt, or once the unit has moved, except when planning.
    const bool retry = pass == 0 && requested == static_cast<int32_t>(MOVE_MODE_AUTO) &&
                       current != MOVE_MODE_STRATEGIC && current != MOVE_MODE_NAVAL && cargo == 0 &&
                       elsewhere == 0 && from != to && (!HasMoved(u) || (flags & MOVE_FLAG_PLAN) != 0);
    if (!retry) break;
    current = MOVE_MODE_STRATEGIC;
  }
  // A rule refusal from the first pass survives a second pass that merely finds no route, so the
  // player hears the more specific reason.
  if (gMoveFailReason == MOVE_FAIL_NONE) gMoveFailReason = MOVE_FAIL_NO_ROUTE;
  return false;
}

// Tries the plain check first, then the port rebase for fleets, and if that fails too runs the
// plain check again. The last run is needed because the rebase attempt has overwritten the path,
// the interceptor total and gMoveFailReason.
bool ValidateMoveWithPort(uint32_t unit, uint32_t from, uint32_t to, int32_t* mode, int32_t* budgetLeft,
                          int32_t* interceptorTotal, uint32_t flags, UnitPath* path) {
  auto local = std::make_unique<UnitPath>();
  UnitPath* out = path != nullptr ? path : local.get();
  const int32_t requested = mode != nullptr ? *mode : 0;
  int32_t m = requested;
  int32_t left = 0;
  if (CanMoveUnit(unit, from, to, &m, &left, interceptorTotal, flags, out)) {
    if (mode != nullptr) *mode = m;
    if (budgetLeft != nullptr) *budgetLeft = left;
    return true;
  }
  // Record 0 only gives the reference something to bind to when the unit is not live; the test for
  // a fleet is then false, so the record is not consulted.
  const UnitRecord& u = gUnits[IsLiveUnit(unit) ? unit : 0];
  const bool fleet = IsLiveUnit(unit) && (GetUnitAttribute(unit, ATTR_CLASS) == 3 || u.type == UNIT_SUBMARINE_FLEET);
  if (fleet && IsMapArea(to) && gAreas[to].portCount > 0) {
    // A rebase must start in a port area with an unmoved fleet, or continue a move whose first
    // step was already a rebase.
    const bool startPort = IsMapArea(from) && gAreas[from].portCount > 0 && !HasMoved(u);
    const bool rebasing = HasMoved(u) && u.stepKind[0] == MOVE_MODE_PORT_REBASE;
    if (startPort || rebasing) {
      int32_t m2 = requested;
      int32_t left2 = 0;
      const uint32_t rebaseFlags = flags | MOVE_FLAG_AVOID_INTERCEPT | MOVE_FLAG_PARTIAL;
      // A partial route that only runs out of moves counts as found here:
      // the overshoot decides.
      const bool found = CanMoveUnit(unit, from, to, &m2, &left2, interceptorTotal, rebaseFlags, out) ||
                         (gMoveFailReason == MOVE_FAIL_NO_ROUTE && out->steps.count > 0 && left2 < 0 &&
                          left2 != PATH_BEYOND_MOVES);
      // The overshoot may be as large as the fleet's whole speed: with speed 6, a budget of -6
      // passes and -7 does not. The budget reported is then 0, so nothing remains for a further
      // move.
      if (found && -left2 <= GetUnitAttribute(unit, ATTR_SPEED)) {
        gMoveFailReason = MOVE_FAIL_NONE;
        out->mode = MOVE_MODE_PORT_REBASE;
        if (out->steps.count > 0) out->steps.mode[0] = MOVE_MODE_PORT_REBASE;
        if (mode != nullptr) *mode = MOVE_MODE_PORT_REBASE;
        if (budgetLeft != nullptr) *budgetLeft = 0;
        return true;
      }
    }
  }
  m = requested;
  const bool ok = CanMoveUnit(unit, from, to, &m, &left, interceptorTotal, flags, out);
  if (mode != nullptr) *mode = m;
  if (budgetLeft != nullptr) *budgetLeft = left;
  return ok;
}

namespace {

// Limits where a unit with its takenAreaFlag set may still go: on land, only areas its own player
// owns, not those of allies.
bool EngagedAllows(uint32_t area, const UnitRecord& u, uint32_t unit) {
  const int32_t others = -static_cast<int32_t>(u.owner);
  if (IsLandArea(area)) return gAreas[area].owner == u.owner;
  if (!IsSeaArea(area)) return true;
  if (UnitOwnMode(unit) != MOVE_MODE_AIR) {
    // True when the others' combat units are no more than their submarine fleets: 2 combat units
    // with 2 submarine fleets let the unit in, 3 with 2 keep it out.
    return CountCombatUnits(others, area) <= CountUnits(others, area, UNIT_SUBMARINE_FLEET);
  }
  for (uint32_t t : {UNIT_CARRIER_AIRGROUP, UNIT_TACTICAL_BOMBER, UNIT_HEAVY_BOMBER, UNIT_FIGHTER}) {
    if (CountUnits(others, area, t) > 0) return false;
  }
  return true;
}

// The sea-lifted landings the owner's transport fleets can still make in
// the area for the unit.
bool LandingAllowed(uint32_t area, const UnitRecord& u) {
  // The capacity is read for the unit's owner, and a level of 6 or more means no limit. Below
  // that, landing points already used, this unit and the owner's sea-lifted units in the area add
  // up, armor as 2 and others as 1. With 1 point used, an armor landing and one other sea-lifted
  // unit, 1 + 2 + 1 = 4 needs level 4.
  const int32_t level = gUnitTypes[UNIT_TRANSPORT_FLEET].sets[u.owner][ATTR_AMPHIBIOUS_CAPACITY];
  if (level >= 6) return true;
  int32_t needed = gAreas[area].landingPoints + (u.type == UNIT_ARMOR ? 2 : 1);
  UnitWalk walk;
  InitUnitWalk(walk);
  for (uint32_t o = NextAreaUnit(walk, area, 0, static_cast<int32_t>(u.owner), 0); o != 0;
       o = NextAreaUnit(walk, area, 0, static_cast<int32_t>(u.owner), 0)) {
    if (gUnits[o].seaLifted != 0) needed += gUnits[o].type == UNIT_ARMOR ? 2 : 1;
  }
  return level >= needed;
}

// Holds the tests that depend on the movement mode. CanUnitEnterArea calls it last, after its own
// checks have established a valid area and a live unit, so the records are indexed here without
// further tests.
bool ModeAllows(uint32_t area, uint32_t unit, uint32_t mode, bool allowCarrier, bool ignoreEngaged) {
  const UnitRecord& u = gUnits[unit];
  const AreaRecord& a = gAreas[area];
  const bool ownLand = IsLandArea(area) && a.owner == u.owner;
  switch (mode) {
    case MOVE_MODE_AIR:
      // Air units of a player who is not on turn get in only when engagement is ignored, and then
      // only to their own land.
      if (u.owner != gCurrentPlayer) return ignoreEngaged && ownLand;
      if (gPhase != PHASE_MOVEMENT) {
        // Outside the movement phase an air unit may go to its own land or to the area where its
        // carrier fleet is.
        const uint32_t fleet = CarrierFleetOf(unit);
        return ownLand || (fleet != 0 && UnitArea(fleet) == area);
      }
      return true;
    case MOVE_MODE_NAVAL:
      return IsSeaArea(area) || (IsLandArea(area) && a.portCount > 0 && a.owner == u.owner);
    case MOVE_MODE_STRATEGIC:
      // Strategic movement into a sea area needs a carrier there with room for the unit, and the
      // caller's permission to use one.
      if (IsSeaArea(area)) return allowCarrier && FindFreeCarrier(area, unit, false) != 0;
      if (!IsLandArea(area)) return false;
      if (SameSide(a.owner, u.owner)) return true;
      // Land of the other side can be reached strategically only as an amphibious landing, within
      // the owner's capacity.
      return LandingAllowed(area, u);
    default:
      return a.kind >= 2;
  }
}

}  // namespace

// Tests the area alone and not the way there. The checks run from general to special and the first
// that fails decides; ignoreEngaged skips the engagement and frozen-move tests.
bool CanUnitEnterArea(uint32_t area, uint32_t unit, uint32_t mode, bool allowCarrier, bool ignoreEngaged) {
  if (area < 1 || !IsMapArea(area) || unit >= gUnitCount || !IsLiveUnit(unit)) return false;
  const UnitRecord& u = gUnits[unit];
  const AreaRecord& a = gAreas[area];
  if (a.kind == AREA_KIND_SPECIAL) return false;
  if (u.type == UNIT_TRANSPORT_FLEET && IsSeaArea(area) && a.frozen != 0) return false;
  const bool air = UnitOwnMode(unit) == MOVE_MODE_AIR;
  // An air unit moving strategically is held to stricter rules than in flight: its own player's
  // land, or a sea area without units of others.
  if (air && mode == MOVE_MODE_STRATEGIC) {
    if (IsLandArea(area) && a.owner != u.owner) return false;
    if (IsSeaArea(area) && CountUnits(-static_cast<int32_t>(u.owner), area, 0) > 0) return false;
  }
  if (u.takenAreaFlag != 0 && !ignoreEngaged && u.type != UNIT_SUBMARINE_FLEET && !EngagedAllows(area, u, unit)) {
    return false;
  }
  if (!ignoreEngaged && FrozenMoveBlocked(unit, area, 0, mode)) return false;
  // Supply units may enter land of any owner on their side, while other units are kept out of
  // allied land and out of areas where an allied unit stands.
  if (u.type == UNIT_SUPPLY) {
    if (IsLandArea(area) && !SameSide(a.owner, u.owner)) return false;
    // The strait rule applies only while both strait areas are frozen, and it concerns supply
    // units alone.
    const bool straitsFrozen = IsMapArea(kStraitArea2) && gAreas[kStraitArea1].frozen != 0 &&
                               gAreas[kStraitArea2].frozen != 0;
    if (straitsFrozen && (u.owner == PLAYER_UN || u.owner == PLAYER_CHI) && a.owner == PLAYER_SOV) return false;
  } else {
    if (FindAlliedUnit(0, u.owner, area) != 0) return false;
    if (IsLandArea(area) && a.owner != u.owner && SameSide(a.owner, u.owner)) return false;
  }
  // Of the units of class 5 only factories can move, and only within areas of their own nation.
  if (GetUnitAttribute(unit, ATTR_CLASS) == 5 && (u.type != UNIT_FACTORY || a.nation != u.nation)) return false;
  return ModeAllows(area, unit, mode, allowCarrier, ignoreEngaged);
}

// Returns what would remain after going to the area and back, or -1 when the trip is impossible.
// With 6 moves left and 4 remaining on arrival the result is 2 * 4 - 6 = 2; staying in place
// returns all moves.
int32_t NavalMoveCheck(uint32_t unit, uint32_t area) {
  if (!IsLiveUnit(unit) || gUnits[unit].hitValue != 0 || UnitOwnMode(unit) != MOVE_MODE_NAVAL) return -1;
  const uint32_t from = UnitArea(unit);
  const int32_t moves = MovesLeft(unit);
  if (from == area) return moves;
  // The plain distance there and back is compared first, which spares the route search for areas
  // clearly out of reach.
  if (!IsMapArea(area) || moves < 2 * AreaDistance(from, area, MOVE_MODE_NAVAL, 1, 0)) return -1;
  int32_t mode = MOVE_MODE_NAVAL;
  int32_t left = 0;
  if (!CanMoveUnit(unit, from, area, &mode, &left, nullptr, MOVE_FLAG_AVOID_INTERCEPT, nullptr)) return -1;
  // A detour can make this negative: 6 moves with 2 remaining on arrival give -2. Callers should
  // treat every negative result as a no.
  return 2 * left - moves;
}

// Finds the neighbour of the target area from which the fleet would keep the most moves after
// returning. It needs an air group aboard with hitValue 0, and gives -1 with best at 0 when no
// neighbour will do.
int32_t CarrierMoveCheck(uint32_t unit, uint32_t area, uint32_t* best) {
  if (best != nullptr) *best = 0;
  if (!IsLiveUnit(unit) || gUnits[unit].type != UNIT_CARRIER_FLEET || !IsMapArea(area)) return -1;
  int32_t freeCapacity = 0;
  uint32_t elsewhere = 0;
  uint32_t listed = 0;
  const uint32_t group = ListCarriedUnits(unit, &freeCapacity, &elsewhere, true, nullptr, 0, &listed);
  if (group == 0 || gUnits[group].type != UNIT_CARRIER_AIRGROUP || gUnits[group].hitValue != 0) return -1;
  int32_t top = -1;
  const AreaRecord& a = gAreas[area];
  // A neighbour of 0 ends the list early.
  for (uint32_t k = 0; k < AREA_NEIGHBOURS && a.neighbours[k] != 0; ++k) {
    const uint32_t n = static_cast<uint32_t>(static_cast<uint16_t>(a.neighbours[k]));
    if (!IsMapArea(n) || FindEnemyUnit(0, gUnits[unit].owner, n) != 0) continue;
    const int32_t left = NavalMoveCheck(unit, n);
    // The strict comparison keeps the first of equal neighbours, and starting at -1 shuts out
    // failed checks.
    if (left > top) {
      top = left;
      if (best != nullptr) *best = n;
    }
  }
  return top;
}

void CancelPlannedMoves(uint32_t player, uint32_t from, uint32_t to, int32_t* out) {
  if (out != nullptr) *out = 0;
  // A route is stored as one number, so from 12 to 345 is 12345. The test below also matches the
  // same key with 1000000 added.
  const uint32_t key = from * 1000 + to;
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    if (!IsLiveUnit(id) || gUnits[id].owner != player) continue;
    const uint32_t route = gUnits[id].convoyRoute;
    if (route == 0 || (route != key && route != key + 1000000)) continue;
    UndoUnitMove(id, false, 0, false);
    gUnits[id].convoyRoute = 0;
  }
  if (from == 0 || to == 0 || !IsMapArea(from) || !IsMapArea(to)) return;
  // The computer opponent no longer wants transport fleets along the route.
  auto path = std::make_unique<UnitPath>();
  // When both ends are the same area the search is skipped and the path stays empty, so the
  // function must return before the loop over its steps. If no route exists, the garrison wants
  // are left as they are.
  if (from != to && FindPlayerRoute(player, MOVE_MODE_NAVAL, from, to, path.get(), MOVE_FLAG_AVOID_INTERCEPT) <= 0) {
    return;
  }
  ClearAiGarrisonWant(from, UNIT_TRANSPORT_FLEET);
  if (from == to) return;
  for (int32_t k = 0; k < path->steps.count; ++k) ClearAiGarrisonWant(path->steps.to[k], UNIT_TRANSPORT_FLEET);
}

// Returns a bit mask of the current player's classes in the area: 1 land, 2 air, 4 naval. Land and
// air units beside another player's units give 3. It is 0 outside the movement phase or when
// nothing there opposes them.
uint32_t PendingBattleClasses(uint32_t area) {
  if (gPhase != PHASE_MOVEMENT || !IsMapArea(area) || gCurrentPlayer >= PLAYER_COUNT) return 0;
  uint32_t mask[PLAYER_COUNT] = {};
  bool present[PLAYER_COUNT] = {};
  UnitWalk walk;
  InitUnitWalk(walk);
  for (uint32_t o = NextAreaUnit(walk, area, 0, 0, 0); o != 0; o = NextAreaUnit(walk, area, 0, 0, 0)) {
    const UnitRecord& u = gUnits[o];
    // Owners outside the player range are skipped, since the owner indexes both arrays.
    if (u.owner >= PLAYER_COUNT) continue;
    // Supply units and installations do not count as present, so they neither bring about a battle
    // nor take part in one.
    if (u.type == UNIT_SUPPLY || u.type == UNIT_RAIL_LINE || u.type == UNIT_FACTORY || u.type == UNIT_RESOURCE) continue;
    present[u.owner] = true;
    switch (UnitOwnMode(o)) {
      case MOVE_MODE_LAND: mask[u.owner] |= 1; break;
      case MOVE_MODE_AIR: mask[u.owner] |= 2; break;
      case MOVE_MODE_NAVAL: mask[u.owner] |= 4; break;
      default: break;
    }
  }
  const uint32_t me = gCurrentPlayer;
  // On land the player does not own, being there is enough; no opposing unit is needed.
  if (IsLandArea(area) && present[me] && gAreas[area].owner != me) return mask[me];
  for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
    if (p != me && present[p]) return mask[me];
  }
  return 0;
}
