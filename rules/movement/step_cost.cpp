/*
 * Prices a single map link for a single unit, and books or gives back the transport capacity that
 * strategic moves and sea lifts use. A unit is first read into a StepMover, then MakeLinkPricer
 * turns mode and flags into a short set of tests, and CheckedLinkCost runs those tests before
 * handing over to the rule of the mode. A strategic step has two halves: the toll looks at the
 * area being left, the cost mainly at the step and the area entered. The reserve and release
 * functions change counters on areas and lending units, which later calls to CanEnterArea,
 * MovesLeft and HasFreeTransport read, so a StepMover must be made anew after them.
 */
#include "rules/movement/step_cost.h"

#include <algorithm>
#include <bit>
#include <vector>
#include <cstring>

#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "rules/movement/movement_hooks.h"

uint32_t gAltKeyHeld;

namespace {

bool ValidPlayer(uint32_t player) { return player < PLAYER_COUNT; }

constexpr StepPrice kImpossible{STEP_IMPOSSIBLE, STEP_IMPOSSIBLE, 0, 0};
constexpr uint32_t kMonthClosedKinds = 1;  // the month in which kinds 3 and 4 are closed to strategic moves

StepPrice Priced(int32_t cost, uint32_t mode) {
  return StepPrice{cost, STEP_IMPOSSIBLE, static_cast<int32_t>(mode), 0};
}

// IsSeaArea and IsLandArea, inline for the searches' inner loops.
inline bool SeaArea(uint32_t area) { return IsMapArea(area) && gAreas[area].kind == AREA_KIND_SEA; }
// Every map area that is not sea counts as land here, kinds 0 and 6 included; a rule that must
// keep those out tests the kind itself, as LandCost does.
inline bool LandArea(uint32_t area) { return IsMapArea(area) && gAreas[area].kind != AREA_KIND_SEA; }

// The smaller MOVECOST of the two areas (MinMoveCost), as a price: never
// below 0, and a value too large for a price is impossible.
inline int32_t MinMoveCostPrice(uint32_t a, uint32_t b) {
  // Two areas with move costs 1 and 3 give 1. The cap below is applied while the value is still
  // unsigned, so a huge move cost ends as 9999 and not as a negative price.
  const uint32_t cost = IsMapArea(a) && IsMapArea(b) ? std::min(gAreas[a].moveCost, gAreas[b].moveCost) : 0;
  return static_cast<int32_t>(std::min<uint32_t>(cost, STEP_IMPOSSIBLE));
}

bool IsRough(uint32_t area) { return gAreas[area].kind == 4 || gAreas[area].kind == 5; }
bool ClosedInMonthOne(uint32_t area) { return gAreas[area].kind == 3 || gAreas[area].kind == 4; }

// The area is the player's, or under 0x200 a Neutral one.
bool OwnOrNeutral(uint32_t area, uint32_t player, uint32_t flags) {
  const uint32_t owner = gAreas[area].owner;
  return owner == player || ((flags & MOVE_FLAG_NEUTRAL_RAIL) != 0 && owner == PLAYER_NEU);
}

bool LandOfAnotherSide(uint32_t area, uint32_t player) {
  return LandArea(area) && !SameSide(gAreas[area].owner, player);
}

// The unit lists are searched at most once per area; afterwards the answer comes from the mover.
// The area must be a map area, since it indexes the table directly.
bool PlayerRailIn(StepMover& m, uint32_t area) {
  int8_t& known = m.rail[area];
  if (known < 0) known = FindPlayerUnit(UNIT_RAIL_LINE, m.player, area) != 0 ? 1 : 0;
  return known != 0;
}

// Leaves out the mover itself, so a lone transport fleet never counts as its own company.
bool OtherFreeTransportIn(StepMover& m, uint32_t area) {
  int8_t& known = m.freeTransport[area];
  if (known < 0) known = HasFreeTransport(static_cast<int32_t>(m.player), area, m.unit) ? 1 : 0;
  return known != 0;
}

// The unit made step s aboard the transport fleet that carries it now: the
// fleet made the same step (a unit that sails with its transport has moved
// by sea lift).
bool RodeAboardTransport(uint32_t unit, uint32_t s) {
  const uint32_t carrier = CarrierOf(unit);
  if (carrier == 0 || gUnits[carrier].type != UNIT_TRANSPORT_FLEET) return false;
  const UnitRecord& u = gUnits[unit];
  const UnitRecord& c = gUnits[carrier];
  const uint32_t steps = std::min(c.moveSteps, UNIT_MAX_MOVE_STEPS);
  // The step numbers need not agree: a fleet may have sailed before it picked the unit up, so the
  // unit's step 0 can be the fleet's step 2.
  for (uint32_t k = 0; k < steps; ++k) {
    if (c.stepFrom[k] == u.stepFrom[s] && c.stepTo[k] == u.stepTo[s]) return true;
  }
  return false;
}

// The unit has moved this turn only by sea lift, apart from its first step
// out of a land area.
bool MovedOnlyBySeaLift(const StepMover& m) {
  const UnitRecord& u = gUnits[m.unit];
  // A unit with no recorded steps passes, as nothing contradicts sea lift.
  for (uint32_t s = 0; s < m.moveSteps; ++s) {
    // Step 0 is forgiven only when it began on land; a first step that began at sea must itself
    // have been a sea lift or a ride.
    const bool counts = s >= 1 || SeaArea(u.stepFrom[s]);
    if (counts && u.stepSeaLift[s] == 0 && !RodeAboardTransport(m.unit, s)) return false;
  }
  return true;
}

// Starts from impossible and lets the first matching rule set a price; the adjustments for
// warships and transport fleets come last and apply to a unit only.
[[gnu::always_inline]] inline StepPrice NavalCost(StepMover& m, uint32_t from, uint32_t to, uint32_t kind) {
  if (kind == 5) return Priced(0, MOVE_MODE_NAVAL);
  int32_t cost = STEP_IMPOSSIBLE;
  const AreaRecord& t = gAreas[to];
  // Without a unit the port and coast rules are passed over and each link gets its plain move
  // cost. A unit gets the same price into an own area with a port on this side.
  if (m.unit == 0 || (t.owner == m.player && AreaHasPortTo(to, from))) {
    cost = MinMoveCostPrice(from, to);
  } else if (SeaArea(to) || (t.kind == 0 && kind == 3)) {
    // A fleet in a land area needs a port facing the target, or a coastal link, to put out.
    if (SeaArea(from) || AreaHasPortTo(from, to) || kind == 3) cost = MinMoveCostPrice(from, to);
  } else if (kind == 3) {
    // An own land area without a suitable port can still be entered over a coastal link, at no
    // cost.
    cost = t.owner == m.player ? 0 : STEP_IMPOSSIBLE;
  }
  if (m.unit != 0) {
    const bool warship = m.type == UNIT_CARRIER_FLEET || m.type == UNIT_HEAVY_FLEET || m.type == UNIT_LIGHT_FLEET;
    // The surcharge may also fall on an impossible price: 9999 becomes 10000, which is still above
    // STEP_LIMIT.
    if (warship && FriendlyLandNeighbour(to, m.player) == 0) cost += 1;
    // The limit test keeps an impossible link from becoming free. A fleet that has lent capacity
    // gets no free step.
    if (m.type == UNIT_TRANSPORT_FLEET && cost < STEP_LIMIT && !m.lent && OtherFreeTransportIn(m, to)) cost = 0;
  }
  return Priced(cost, MOVE_MODE_NAVAL);
}

[[gnu::always_inline]] inline StepPrice LandCost(const StepMover& m, uint32_t from, uint32_t to, uint32_t kind, uint32_t flags) {
  const uint32_t toKind = gAreas[to].kind;
  // Only kinds 2 to 5 can be entered, so a land move never gets a price into the sea.
  if (toKind < 2 || toKind > 5) return Priced(STEP_IMPOSSIBLE, MOVE_MODE_LAND);
  const bool ownTo = gAreas[to].owner == m.player;
  // Ahead of the rough-ground rule, so armor also pays 1 here. When neither condition holds, a
  // kind 7 link is impossible, unless it leads from the sea into an own area.
  if (kind == 7 && ((gAreas[from].owner == m.player && ownTo) || (flags & MOVE_FLAG_DISTANCE) != 0)) {
    return Priced(1, MOVE_MODE_LAND);
  }
  // Ahead of the switch, so coming ashore in an own area works over link kinds that are otherwise
  // closed to land moves, and armor pays no extra for rough ground.
  if (SeaArea(from) && ownTo) return Priced(MinMoveCostPrice(from, to), MOVE_MODE_LAND);
  switch (kind) {
    case 0:
    case 3:
    case 4:
    case 5:
    case 6:
      // The 2 replaces the areas' move cost, it is not added to it.
      if (m.type == UNIT_ARMOR && IsRough(to)) return Priced(2, MOVE_MODE_LAND);
      return Priced(MinMoveCostPrice(from, to), MOVE_MODE_LAND);
    default:
      return Priced(STEP_IMPOSSIBLE, MOVE_MODE_LAND);
  }
}

// The first rule that matches decides, so the order of the tests is part of the result. Refusals
// that depend on home area and destination come first, then the flat prices, and the capacity
// tests last.
[[gnu::noinline]] StepPrice StrategicCost(StepMover& m, uint32_t mode, uint32_t destination, uint32_t from, uint32_t to,
                        uint32_t kind, uint32_t flags, int32_t demand, int32_t defaultCost) {
  const StepPrice impossible = Priced(STEP_IMPOSSIBLE, mode);
  const bool fromLand = LandArea(from);
  const bool fromSea = SeaArea(from);
  const bool toLand = LandArea(to);
  const bool toSea = SeaArea(to);
  const uint32_t home = m.homeArea;
  const uint32_t p = m.player;

  // Embarking away from home needs a rail line, a coastal link out of an own
  // area, or a forced strategic move.
  if (fromLand && toSea && from != home && !PlayerRailIn(m, from)) {
    const bool allowed = (kind == 3 && OwnOrNeutral(from, p, flags)) || (flags & MOVE_FLAG_FORCE_STRATEGIC) != 0;
    if (!allowed) return impossible;
  }
  // Toward land of another side, a unit on land away from home may leave only over a coastal link,
  // and not into land it could use as its own.
  const bool hostileDestination = LandOfAnotherSide(destination, p);
  if (hostileDestination && fromLand && from != home) {
    if (kind != 3) return impossible;
    if (toLand && OwnOrNeutral(to, p, flags)) return impossible;
  }
  // A unit whose home area is at sea makes no strategic landing on land of another side. A
  // unit-less mover has home area 0, which is no sea area, so it is not stopped here.
  if (LandOfAnotherSide(to, p) && SeaArea(home)) return impossible;
  if (kind == 3 && toLand && OwnOrNeutral(to, p, flags)) return Priced(1, mode);
  if (gAreas[to].kind == AREA_KIND_SPECIAL) return impossible;
  // Returned before any capacity is looked at, so a distance does not change with what is already
  // booked.
  if ((flags & MOVE_FLAG_DISTANCE) != 0) return Priced(2, mode);

  // Toward a land destination that is not the mover's own: only by sea lift.
  const AreaRecord& d = gAreas[destination];
  // A supply unit may treat land of its whole side as its own destination; other units only land
  // of their own player.
  const bool ownDestination = d.owner == p || (m.type == UNIT_SUPPLY && SameSide(d.owner, p));
  if (LandArea(destination) && !ownDestination) {
    const bool neutralEntry = (flags & MOVE_FLAG_NEUTRAL_RAIL) != 0 && gAreas[to].owner == PLAYER_NEU;
    // The first step out of the home area, and a step into a Neutral area under 0x200, skip this
    // block and face the capacity tests below.
    if (from != home && !neutralEntry) {
      if (m.unit == 0) return impossible;
      // One earlier step made by other means is enough to close the rest of the route.
      if (!MovedOnlyBySeaLift(m)) return impossible;
      if (fromSea && !HasAmphibiousCapacity(from, p, demand)) return impossible;
      if (gMonth == kMonthClosedKinds && ClosedInMonthOne(to)) return impossible;
      return Priced(defaultCost > 0 ? defaultCost : 1, mode);
    }
  }

  // Landing asks the sea area for any capacity at all (demand -1), while embarking on the next
  // line asks it for the unit's whole demand.
  if (fromSea && toLand) return CanEnterArea(from, p, -1, 0) ? Priced(1, mode) : impossible;
  if (fromLand && toSea) return CanEnterArea(to, p, demand, 0) ? Priced(2, mode) : impossible;
  // Only steps from land to land or from sea to sea get this far. A hostile destination or the Alt
  // key sends them on to the stricter test, which also wants amphibious capacity in the area being
  // left.
  if (!hostileDestination && gAltKeyHeld == 0) return CanEnterArea(to, p, demand, flags) ? Priced(2, mode) : impossible;
  const bool lift = HasAmphibiousCapacity(from, p, demand);
  const bool capacity = CanEnterArea(to, p, demand, flags);
  if (!lift || !capacity || (gMonth == kMonthClosedKinds && ClosedInMonthOne(to))) return impossible;
  return Priced(2, mode);
}

bool NeutralFreeRailIn(uint32_t area) {
  UnitWalk walk;
  InitUnitWalk(walk);
  while (const uint32_t id = NextAreaUnit(walk, area, 0, static_cast<int32_t>(PLAYER_NEU), UNIT_RAIL_LINE)) {
    // One rail line that is not reserved is enough, so the walk stops at the first.
    if (gUnits[id].supplyReservedFor <= 0) return true;
  }
  return false;
}

// Stops at the ends of the 16-bit range where plain arithmetic would wrap: 3 with -5 gives 0, not
// 65534.
uint16_t AddClamped(uint16_t value, int32_t amount) {
  return static_cast<uint16_t>(std::clamp<int32_t>(value + amount, 0, 0xFFFF));
}

// The owner's lenders in the area, in list order: rail lines on land,
// transport fleets at sea (sea lift: transport fleets only).
template <typename Visit>
void ForEachLender(uint32_t area, uint32_t owner, bool seaLift, Visit visit) {
  const uint32_t type = seaLift || SeaArea(area) ? UNIT_TRANSPORT_FLEET : UNIT_RAIL_LINE;
  UnitWalk walk;
  InitUnitWalk(walk);
  while (const uint32_t id = NextAreaUnit(walk, area, 0, static_cast<int32_t>(owner), type)) {
    // The visitor ends the walk by returning false, which the callers do once their amount is used
    // up.
    if (!visit(id)) return;
  }
}

// The same lenders from the last in list order to the first: a release
// drains what the reservations filled in list order, last filled first, so
// that a reservation taken back leaves every lender as it was.
template <typename Visit>
void ForEachLenderBackwards(uint32_t area, uint32_t owner, bool seaLift, Visit visit) {
  // The ids are gathered first because the walk runs in list order only.
  std::vector<uint32_t> lenders;
  ForEachLender(area, owner, seaLift, [&](uint32_t id) {
    lenders.push_back(id);
    return true;
  });
  for (auto it = lenders.rbegin(); it != lenders.rend(); ++it) {
    if (!visit(*it)) return;
  }
}

// A negative attribute counts as 0, so a reservation can never lower the counters.
int32_t Weight(uint32_t unit) { return std::max(GetUnitAttribute(unit, ATTR_TRANSPORT_CAPACITY), 0); }

// The order matters: the unit must be live before its owner is read, and the owner in range before
// it indexes the per-player counters of an area.
bool ValidMove(uint32_t area, uint32_t unit) {
  return IsMapArea(area) && IsLiveUnit(unit) && ValidPlayer(gUnits[unit].owner);
}

}  // namespace

uint32_t UnitOwnMode(uint32_t unit) { return UnitCombatClass(unit, 0); }

void MakeStepMover(StepMover* m, uint32_t unit, uint32_t player) {
  // Filling the bytes with -1 marks each area as not asked yet.
  std::memset(m->rail, -1, sizeof m->rail);
  std::memset(m->freeTransport, -1, sizeof m->freeTransport);
  // A slot number out of range is treated as no unit. Both branches set every field, so a used
  // mover can be filled again.
  if (unit == 0 || unit >= UNIT_SLOTS) {
    m->unit = 0;
    m->player = player;
    m->type = 0;
    m->ownMode = 0;
    m->unitClass = 0;
    m->weight = 10;
    m->speed = 0;
    m->movesLeft = 0;
    m->homeArea = 0;
    m->standsIn = 0;
    m->moveSteps = 0;
    m->lent = false;
    m->frozen = FrozenMover{};
    return;
  }
  const UnitRecord& u = gUnits[unit];
  m->unit = unit;
  // For a real unit the owner counts and the player argument is ignored.
  m->player = u.owner;
  m->type = u.type;
  m->ownMode = UnitOwnMode(unit);
  m->unitClass = GetUnitAttribute(unit, ATTR_CLASS);
  m->weight = GetUnitAttribute(unit, ATTR_TRANSPORT_CAPACITY);
  m->speed = GetUnitAttribute(unit, ATTR_SPEED);
  m->movesLeft = MovesLeft(unit);
  m->homeArea = u.homeArea;
  m->standsIn = UnitArea(unit);
  m->moveSteps = std::min(u.moveSteps, UNIT_MAX_MOVE_STEPS);
  m->lent = u.transportUsed != 0 || u.amphibiousUsed != 0;
  MakeFrozenMover(&m->frozen, unit);
}

namespace {

// The frozen-area rules can only refuse a step into or out of a frozen area,
// or out of a Neutral land area.
inline bool MayBeFrozenOut(uint32_t from, uint32_t to) {
  const AreaRecord& f = gAreas[from];
  // This is a cheap filter ahead of FrozenMoverBlocked. It may let too much through, but if it
  // missed a case that function refuses, the step would be priced as allowed.
  return gAreas[to].frozen != 0 || f.frozen != 0 || (f.owner == PLAYER_NEU && f.kind != AREA_KIND_SEA);
}

// Any mode: the pricer's mode is read at each link.
constexpr uint32_t kPricerMode = ~0u;

// MoverStepCost for a link already checked: from and to map areas, link a
// filled slot of from, destination a map area. kMode is the pricer's mode
// when it is known where the link is priced, else kPricerMode.
template <uint32_t kMode>
[[gnu::always_inline]] inline StepPrice CheckedLinkCost(const LinkPricer& p, uint32_t destination, uint32_t from,
                                                        uint32_t to, uint32_t link, int32_t defaultCost) {
  StepMover& m = *p.mover;
  // With the mode fixed as a template argument the switch below can be settled at compile time;
  // only kPricerMode reads it from the pricer.
  const uint32_t mode = kMode == kPricerMode ? p.mode : kMode;
  const uint32_t flags = p.flags;
  if (p.frozenTest && MayBeFrozenOut(from, to) && FrozenMoverBlocked(m.frozen, to, from, mode)) return kImpossible;
  const uint32_t kind = gAreas[from].sideKinds[link];

  if (p.interceptTest) {
    // While planning, links that touch the area where the unit stands are excused from the
    // interception test.
    const bool atStart = (flags & MOVE_FLAG_PLAN) != 0 && m.unit != 0 && (from == m.standsIn || to == m.standsIn);
    if (!atStart) {
      const bool ahead = (flags & MOVE_FLAG_AVOID_INTERCEPT_AHEAD) != 0;
      if (gMovementHooks.MoveStep(m.unit, destination, from, to, mode, false, p.fog, ahead, true) > 0) {
        // The special value lets a caller tell an intercepted link from a closed one; as 9997 is
        // above STEP_LIMIT, both count as impossible.
        return StepPrice{STEP_INTERCEPTED, STEP_IMPOSSIBLE, 0, 0};
      }
    }
  }
  // Tested after interception, so an air-only link that is also intercepted reports 9997 and not
  // 9999.
  if (kind == 8 && mode != MOVE_MODE_AIR) return kImpossible;
  if (p.immobileAtSea && SeaArea(to)) return StepPrice{STEP_IMMOBILE_INTO_SEA, STEP_IMPOSSIBLE, 0, 0};

  StepPrice price;
  switch (mode) {
    case MOVE_MODE_ANY:
      price = Priced(kind == 5 ? 0 : 1, mode);
      break;
    case MOVE_MODE_AIR:
      price = Priced(kind == 5 ? 0 : (kind == 7 ? 1 : MinMoveCostPrice(from, to)), mode);
      break;
    case MOVE_MODE_NAVAL:
      price = NavalCost(m, from, to, kind);
      break;
    case MOVE_MODE_LAND:
      price = LandCost(m, from, to, kind, flags);
      break;
    case MOVE_MODE_STRATEGIC:
    case MOVE_MODE_AI_STRATEGIC:
    case MOVE_MODE_AUTO:
      return StrategicCost(m, mode, destination, from, to, kind, flags, p.demand, defaultCost);
    default:
      return Priced(STEP_IMPOSSIBLE, mode);
  }
  // A unit that has not moved can always take one step out of its home area.
  if ((mode == MOVE_MODE_AIR || mode == MOVE_MODE_LAND) && price.cost == 2 && from == p.oneStepHome) {
    // Only a price of exactly 2 is lowered. A unit with one point left can cross a link of 2 for
    // 1, but a link of 3 stays at 3.
    price.cost = 1;
  }
  return price;
}

}  // namespace

void MakeLinkPricer(LinkPricer* p, StepMover& m, uint32_t mode, uint32_t flags) {
  p->mover = &m;
  // Kept before the mode may be replaced, because the toll depends on the mode that was asked for.
  // A fleet searched in mode 5 is priced in mode 2 and still pays the toll.
  p->searchMode = mode;
  if (m.unit != 0 && mode >= MOVE_MODE_STRATEGIC && m.ownMode == MOVE_MODE_NAVAL) mode = MOVE_MODE_NAVAL;
  p->mode = mode;
  p->flags = flags;
  p->demand = (flags & MOVE_FLAG_ANY_CAPACITY) != 0 ? -1 : m.weight;
  p->toll = p->searchMode == MOVE_MODE_STRATEGIC && m.unit != 0;
  p->frozenTest = m.unit != 0 && (flags & MOVE_FLAG_PLAN) == 0 && m.frozen.live;
  p->interceptTest = (flags & (MOVE_FLAG_AVOID_INTERCEPT | MOVE_FLAG_AVOID_INTERCEPT_AHEAD)) != 0;
  p->fog = p->interceptTest && PlayerOptionWord(gCurrentPlayer, OPTION_FOG_OF_WAR) != 0;
  p->immobileAtSea = m.unit != 0 && m.unitClass == 5;
  // Map areas are never 0, so 0 matches no step.
  p->oneStepHome = m.unit != 0 && m.movesLeft < 2 && m.moveSteps == 0 ? m.homeArea : 0;
}

namespace {

template <uint32_t kMode>
void PriceLinksIn(const LinkPricer& p, uint32_t destination, uint32_t from, const uint16_t* to, uint32_t slots,
                  int16_t* prices) {
  const bool towardEach = !IsMapArea(destination);
  // Each round clears the lowest set bit: slots 0b1010 handles slot 1, then slot 3. Entries of
  // prices for slots not set are left untouched.
  for (uint32_t bits = slots; bits != 0; bits &= bits - 1) {
    const auto k = static_cast<uint32_t>(std::countr_zero(bits));
    const uint32_t n = to[k];
    const int32_t toll =
        p.toll ? MoverEvaluateStep(*p.mover, p.searchMode, from, n, static_cast<int32_t>(k), p.flags).second : 0;
    const StepPrice price = CheckedLinkCost<kMode>(p, towardEach ? n : destination, from, n, k, 0);
    // Both parts are tested before they are added, so a stored price is at most 998 and fits 16
    // bits.
    prices[k] = static_cast<int16_t>(toll >= STEP_LIMIT || price.cost >= STEP_LIMIT ? -1 : toll + price.cost);
  }
}

}  // namespace

void PriceLinks(const LinkPricer& p, uint32_t destination, uint32_t from, const uint16_t* to, uint32_t slots,
                int16_t* prices) {
  // Every mode but the strategic ones in a loop of its own, its price
  // inlined.
  switch (p.mode) {
    case MOVE_MODE_ANY:
      return PriceLinksIn<MOVE_MODE_ANY>(p, destination, from, to, slots, prices);
    case MOVE_MODE_AIR:
      return PriceLinksIn<MOVE_MODE_AIR>(p, destination, from, to, slots, prices);
    case MOVE_MODE_LAND:
      return PriceLinksIn<MOVE_MODE_LAND>(p, destination, from, to, slots, prices);
    case MOVE_MODE_NAVAL:
      return PriceLinksIn<MOVE_MODE_NAVAL>(p, destination, from, to, slots, prices);
    // The strategic modes 5 to 7 share this loop. Mode 4 also ends here and gives -1 for each
    // slot.
    default:
      return PriceLinksIn<kPricerMode>(p, destination, from, to, slots, prices);
  }
}

StepPrice MoverStepCost(StepMover& m, uint32_t mode, uint32_t destination, uint32_t from, uint32_t to, int32_t link,
                        uint32_t flags, int32_t defaultCost) {
  // These checks set up what CheckedLinkCost takes for granted, since it indexes the area and link
  // tables without looking.
  if (!IsMapArea(from) || !IsMapArea(to)) return kImpossible;
  // The slot is tested for being filled, not for leading to the area given; the caller must pass a
  // pair that belongs together.
  if (link < 0 || link >= static_cast<int32_t>(AREA_NEIGHBOURS) || gAreas[from].neighbours[link] == 0) {
    return kImpossible;
  }
  // Without a usable destination the step is priced as if it ended the move.
  if (!IsMapArea(destination)) destination = to;
  LinkPricer pricer;
  MakeLinkPricer(&pricer, m, mode, flags);
  return CheckedLinkCost<kPricerMode>(pricer, destination, from, to, static_cast<uint32_t>(link), defaultCost);
}

StepPrice MoverEvaluateStep(StepMover& m, uint32_t mode, uint32_t from, uint32_t to, int32_t link, uint32_t flags) {
  (void)link;
  StepPrice toll{0, 0, static_cast<int32_t>(mode), 0};
  // Only a unit's strategic step out of a land area can carry a toll; everything else returns 0
  // here.
  if (mode != MOVE_MODE_STRATEGIC || m.unit == 0 || !LandArea(from) || !IsMapArea(to)) return toll;
  const int32_t demand = (flags & MOVE_FLAG_ANY_CAPACITY) != 0 ? -1 : m.weight;
  // The step's own balance test is asked only when the step into land does
  // not already call for the capacity test.
  const bool intoLand =
      LandArea(to) && (flags & MOVE_FLAG_ANY_CAPACITY) == 0 && !(m.moveSteps > 0 && m.standsIn == from);
  // A unit that has already moved and is leaving the area it stands in, or one under 0x100, is
  // tested only when SeaStepAllowed says so.
  const bool test = intoLand || SeaStepAllowed(from, to, from, m.unit);
  // The capacity asked for is that of the area being left, not of the one entered.
  if (test && !CanEnterArea(from, m.player, demand, flags)) toll.second = STEP_IMPOSSIBLE;
  // Putting to sea from land the player does not own is refused even if a Neutral rail line passed
  // the test above.
  if (SeaArea(to) && gAreas[from].owner != m.player) toll.second = STEP_IMPOSSIBLE;
  return toll;
}

// Makes a new mover on each call, so its answers are current but the area queries are repeated.
// Code that prices many links should make one mover and use MoverStepCost or PriceLinks.
StepPrice StepCost(uint32_t unit, uint32_t mode, uint32_t destination, uint32_t from, uint32_t to, int32_t link,
                   uint32_t flags, int32_t defaultCost) {
  StepMover m;
  MakeStepMover(&m, unit, gCurrentPlayer);
  return MoverStepCost(m, mode, destination, from, to, link, flags, defaultCost);
}

StepPrice EvaluateStep(uint32_t unit, uint32_t mode, uint32_t from, uint32_t to, int32_t link, uint32_t flags) {
  StepMover m;
  MakeStepMover(&m, unit, gCurrentPlayer);
  return MoverEvaluateStep(m, mode, from, to, link, flags);
}

// Toll and cost share one mover and are handed out separately, so a caller must hold both against
// STEP_LIMIT. The mode is the one priced in: 2 for a fleet asked about in mode 5.
void EvaluateLink(uint32_t unit, uint32_t mode, uint32_t destination, uint32_t from, uint32_t to, int32_t link,
                  uint32_t flags, int32_t* outMode, int32_t* outToll, int32_t* outCost) {
  StepMover m;
  MakeStepMover(&m, unit, gCurrentPlayer);
  const StepPrice toll = MoverEvaluateStep(m, mode, from, to, link, flags);
  const StepPrice price = MoverStepCost(m, mode, destination, from, to, link, flags, 0);
  if (outMode != nullptr) *outMode = price.mode;
  if (outToll != nullptr) *outToll = toll.second;
  if (outCost != nullptr) *outCost = price.cost;
}

bool CanEnterArea(uint32_t area, uint32_t player, int32_t demand, uint32_t flags) {
  if (!IsMapArea(area) || !ValidPlayer(player)) return false;
  const AreaRecord& a = gAreas[area];
  const bool land = LandArea(area);
  // Must come before the ownership test, which would refuse Neutral land.
  if ((flags & MOVE_FLAG_NEUTRAL_RAIL) != 0 && land && a.owner == PLAYER_NEU && NeutralFreeRailIn(area)) return true;
  if (land && a.owner != player) return false;
  const int32_t capacity = a.transportCapacity[player];
  // A negative demand looks at the total only; what is already used does not count.
  if (demand < 0) return capacity > 0;
  // A forced move ignores the booked amount, but only on land the player owns, as other land was
  // refused above.
  if (land && (flags & MOVE_FLAG_FORCE_STRATEGIC) != 0) return true;
  const int32_t left = capacity - a.transportUsed[player];
  // With capacity 20 and 15 used, 5 are left: a demand of 5 passes and one of 10 fails. A demand
  // of 0 still needs one free point.
  return left >= 1 && left >= demand;
}

int32_t ReserveStratCapacity(uint32_t area, uint32_t unit) {
  if (!ValidMove(area, unit)) return 0;
  const uint32_t owner = gUnits[unit].owner;
  AreaRecord& a = gAreas[area];
  // Without an own lender in the area nothing is booked and the result is 0.
  if (LandArea(area)) {
    if (a.owner != owner || FindPlayerUnit(UNIT_RAIL_LINE, owner, area) == 0) return 0;
  } else if (FindPlayerUnit(UNIT_TRANSPORT_FLEET, owner, area) == 0) {
    return 0;
  }
  const int32_t weight = Weight(unit);
  a.transportUsed[owner] = AddClamped(a.transportUsed[owner], weight);
  // Entry 0 moves together with the owner's entry here and in the release; changing one alone
  // would put them out of step.
  a.transportUsed[0] = AddClamped(a.transportUsed[0], weight);
  int32_t left = weight;
  int32_t taken = 0;
  ForEachLender(area, owner, false, [&](uint32_t lender) {
    UnitRecord& l = gUnits[lender];
    // Never below 0, so a lender that has lent more than its present capacity takes nothing and
    // gives nothing back.
    const int32_t room = std::max(GetUnitAttribute(lender, ATTR_TRANSPORT_CAPACITY) - static_cast<int32_t>(l.transportUsed), 0);
    // A weight of 10 over two rail lines with 6 and 8 free takes 6 from the first and 4 from the
    // second, and 10 is returned.
    const int32_t take = std::min(room, left);
    // Any amount above 0 also ends the lender's own movement, as MovesLeft then gives 0.
    l.transportUsed += static_cast<uint32_t>(take);
    left -= take;
    taken += take;
    return left > 0;
  });
  return taken;
}

// Asks neither for ownership nor for a lender, unlike the reservation, so the area's counters go
// down even if the area has since changed hands.
void ReleaseStratCapacity(int32_t amount, uint32_t area, uint32_t unit) {
  if (!ValidMove(area, unit) || amount <= 0) return;
  const uint32_t owner = gUnits[unit].owner;
  AreaRecord& a = gAreas[area];
  a.transportUsed[owner] = AddClamped(a.transportUsed[owner], -amount);
  a.transportUsed[0] = AddClamped(a.transportUsed[0], -amount);
  int32_t left = amount;
  ForEachLenderBackwards(area, owner, false, [&](uint32_t lender) {
    UnitRecord& l = gUnits[lender];
    // The cap comes before the signed cast, so the amount cannot turn negative. If two lenders
    // hold 6 and 4, giving back 10 takes 4 from the second, then 6 from the first.
    const int32_t back = std::min(static_cast<int32_t>(std::min<uint32_t>(l.transportUsed, 0x7FFFFFFF)), left);
    l.transportUsed -= static_cast<uint32_t>(back);
    left -= back;
    return left > 0;
  });
}

int32_t ReserveSeaLift(uint32_t area, uint32_t unit) {
  if (!ValidMove(area, unit) || !SeaArea(area)) return 0;
  const uint32_t owner = gUnits[unit].owner;
  if (FindPlayerUnit(UNIT_TRANSPORT_FLEET, owner, area) == 0) return 0;
  AreaRecord& a = gAreas[area];
  // The load is the same weight as for strategic moves, while the lenders' room below comes from
  // their amphibious capacity.
  const int32_t weight = Weight(unit);
  a.amphibiousUsed[owner] = AddClamped(a.amphibiousUsed[owner], weight);
  a.amphibiousUsed[0] = AddClamped(a.amphibiousUsed[0], weight);
  gUnits[unit].seaLifted = 1;
  int32_t left = weight;
  int32_t taken = 0;
  ForEachLender(area, owner, true, [&](uint32_t lender) {
    UnitRecord& l = gUnits[lender];
    const int32_t room =
        std::max(GetUnitAttribute(lender, ATTR_AMPHIBIOUS_CAPACITY) - static_cast<int32_t>(l.amphibiousUsed), 0);
    const int32_t take = std::min(room, left);
    l.amphibiousUsed += static_cast<uint32_t>(take);
    left -= take;
    taken += take;
    return left > 0;
  });
  return taken;
}

void ReleaseSeaLift(int32_t amount, uint32_t area, uint32_t unit) {
  if (!ValidMove(area, unit)) return;
  // Cleared before the amount is tested, so a lift for which the lenders took nothing is also
  // undone.
  gUnits[unit].seaLifted = 0;
  if (amount <= 0) return;
  const uint32_t owner = gUnits[unit].owner;
  AreaRecord& a = gAreas[area];
  a.amphibiousUsed[owner] = AddClamped(a.amphibiousUsed[owner], -amount);
  a.amphibiousUsed[0] = AddClamped(a.amphibiousUsed[0], -amount);
  int32_t left = amount;
  ForEachLenderBackwards(area, owner, true, [&](uint32_t lender) {
    UnitRecord& l = gUnits[lender];
    const int32_t back = std::min(static_cast<int32_t>(std::min<uint32_t>(l.amphibiousUsed, 0x7FFFFFFF)), left);
    l.amphibiousUsed -= static_cast<uint32_t>(back);
    left -= back;
    return left > 0;
  });
}

bool HasOwnTransportAt(uint32_t unit, uint32_t area) {
  if (LandArea(area)) return true;
  const int32_t typeOfUnit = GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT);
  if (typeOfUnit != 1 && typeOfUnit != 2) return true;
  // An air or land unit asked about an area that is neither land nor sea on the map gets false.
  if (!SeaArea(area) || unit == 0 || unit >= UNIT_SLOTS) return false;
  return FindPlayerUnit(UNIT_TRANSPORT_FLEET, gUnits[unit].owner, area) != 0;
}

bool HasFreeTransport(int32_t ownerFilter, uint32_t area, uint32_t excludedUnit) {
  if (!IsMapArea(area)) return false;
  UnitWalk walk;
  InitUnitWalk(walk);
  while (const uint32_t id = NextAreaUnit(walk, area, 0, ownerFilter, UNIT_TRANSPORT_FLEET)) {
    const UnitRecord& t = gUnits[id];
    // A single step or any lent capacity rules a fleet out. An excluded unit of 0 excludes none,
    // since the walk ends at id 0.
    if (id == excludedUnit || t.moveSteps != 0 || t.transportUsed != 0 || t.amphibiousUsed != 0) continue;
    return true;
  }
  return false;
}

int32_t MovesLeft(uint32_t unit) {
  if (!IsLiveUnit(unit)) return 0;
  const UnitRecord& u = gUnits[unit];
  // The mode of the first step is enough: a strategic move uses up the whole turn.
  if (u.moveSteps > 0 && u.stepKind[0] >= MOVE_MODE_STRATEGIC) return 0;
  if (u.transportUsed != 0 || u.amphibiousUsed != 0) return 0;
  const uint32_t carrier = CarrierOf(unit);
  // A passenger loses its moves once the air unit carrying it has moved; other carriers do not
  // take them away.
  if (carrier != 0 && UnitOwnMode(carrier) == MOVE_MODE_AIR && gUnits[carrier].moveSteps > 0) return 0;
  // Worked out in 64 bits and clamped, so speed 3 with 4 used gives 0 and not a negative number.
  const int64_t left = static_cast<int64_t>(GetUnitAttribute(unit, ATTR_SPEED)) - u.movementUsed;
  return static_cast<int32_t>(std::clamp<int64_t>(left, 0, INT32_MAX));
}

int32_t UnitSupplyCost(uint32_t unit, bool checkState) {
  if (!IsLiveUnit(unit)) return 0;
  const UnitRecord& u = gUnits[unit];
  if (PlayerOptionWord(PLAYER_NONE, OPTION_NO_SUPPLIES_REQUIRED) != 0 || u.supplyExempt != 0) return 0;
  if (u.type == UNIT_SUPPLY || u.type == UNIT_RAIL_LINE || u.type == UNIT_FACTORY || u.type == UNIT_RESOURCE) return 0;
  int64_t cost = 0;
  if (u.type == UNIT_SUBMARINE_FLEET) {
    // Doubling avoids rounding a half: with an attribute of 5, 3 torpedoes count as loaded (6
    // against 5) and 2 do not (4 against 5).
    const bool loaded = 2 * static_cast<int64_t>(u.torpedoes) >= GetUnitAttribute(unit, ATTR_TORPEDO_ATTACK);
    cost = loaded || !checkState ? 1 : 0;
  } else if (UnitSupplyState(unit) == 0 || !checkState) {
    cost = GetUnitAttribute(unit, ATTR_SUPPLY_USE);
  }
  // The product is formed in 64 bits and clamped, so a large multiplicity cannot overflow the
  // result.
  return static_cast<int32_t>(std::clamp<int64_t>(cost * UnitMultiplicity(unit), INT32_MIN, INT32_MAX));
}

int32_t UnitFuelCost(uint32_t unit, bool checkState, int32_t minimum) {
  if (!IsLiveUnit(unit)) return 0;
  if (PlayerOptionWord(PLAYER_NONE, OPTION_NO_SUPPLIES_REQUIRED) != 0) return 0;
  if (checkState && gUnits[unit].fueled >= 1) return 0;
  // The minimum applies before multiplying: a fuel use of 0 with minimum 1 and multiplicity 3
  // costs 3.
  const int64_t per = std::max(minimum, GetUnitAttribute(unit, ATTR_FUEL_USE));
  return static_cast<int32_t>(std::clamp<int64_t>(per * UnitMultiplicity(unit), INT32_MIN, INT32_MAX));
}

bool UnitFreeToMove(uint32_t unit) {
  if (!IsLiveUnit(unit)) return false;
  if (gUnits[unit].supplyReservedFor > 0) return false;
  const uint32_t carrier = CarrierOf(unit);
  if (carrier == 0) return true;
  // A unit aboard a fleet stays free, so it can leave its carrier by its own move.
  return UnitOwnMode(carrier) != MOVE_MODE_AIR;
}
