/*
 * Tests one crossing of a link for enemy units that can fire on the mover, and in an executed run
 * makes them fire. MoveStep packs its arguments into a Run and passes it through the departure
 * area, the neighbouring areas, a coastal landing and enemy carrier groups, in that order. The
 * checks add to gInterceptorCount and gInterceptors, which MoveStep clears first. Each check asks
 * again whether the mover can fight, because earlier fire in the same step may have put it out of
 * action. Test runs inside an InterceptorMemoScope reuse the area scans that do not depend on the
 * link.
 */
#include "rules/movement/interception.h"

#include <cstring>
#include <vector>

#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "rules/movement/movement_hooks.h"
#include "rules/movement/step_cost.h"
#include "rules/turn/startup.h"

uint32_t gInterceptorCount;
uint32_t gInterceptors[10];
uint32_t gInterceptPass = 0;

namespace {

constexpr uint32_t kStraitKind = 2;
// Limits both the plain scans and the memoised one in AdjacentUnits, so the two look at equally
// many units of a crowded area.
constexpr uint32_t kMaxListed = 2000;
constexpr uint32_t kLandingKind = 2;

struct Run {
  uint32_t unit;
  uint32_t owner;
  uint32_t from;
  uint32_t to;
  uint32_t mode;
  bool execute;
  bool quiet;
  // Read only in test runs; an executed run asks CanFight afresh, since fire can change the
  // answer.
  bool fights = false;  // the mover could fight when the run began
  bool fought = false;
};

// What test runs inside an InterceptorMemoScope found of each area, for the
// mover and mode in key.
struct DepartureMemo {
  // The entry holds a result only while this equals InterceptorMemo::generation, so raising the
  // generation drops the entries of all areas at once.
  uint32_t stamp;
  uint32_t count;
  uint32_t first[10];
};
struct AdjacentMemo {
  uint32_t stamp;
  std::vector<uint32_t> units;  // in list order: those that pass the tests that do not depend on the link
};
struct InterceptorMemo {
  bool enabled = true;
  uint32_t depth = 0;
  uint32_t generation = 0;
  uint32_t unit = 0;
  uint32_t mode = 0;
  uint32_t owner = 0;
  bool keyed = false;
  bool fights = false;  // the mover could fight (nothing fires in a test run)
  DepartureMemo departure[AREA_SLOTS];
  AdjacentMemo adjacent[AREA_SLOTS];
};
InterceptorMemo& Memo() {
  // The parentheses after new zero the stamps, which have no initialisers of their own, so no
  // entry looks filled before the first generation. The object is never deleted and stays usable
  // while other static objects are destroyed.
  static InterceptorMemo* memo = new InterceptorMemo();
  return *memo;
}

void NextGeneration(InterceptorMemo& m) {
  // When the counter wraps to 0, old stamps could match again after a new count up. They are
  // therefore cleared, and counting restarts at 1 because 0 marks an empty entry.
  if (++m.generation == 0) {
    for (auto& d : m.departure) d.stamp = 0;
    for (auto& a : m.adjacent) a.stamp = 0;
    m.generation = 1;
  }
}

// The memo for this test run, or null when runs are not memoised.
InterceptorMemo* MemoFor(const Run& r) {
  InterceptorMemo& m = Memo();
  // Executed runs bypass the memo: their fire changes the very units the stored results describe.
  if (!m.enabled || m.depth == 0 || r.execute) return nullptr;
  // Another mover, mode or owner discards everything stored, so test runs that alternate between
  // two units gain nothing from the scope.
  if (!m.keyed || m.unit != r.unit || m.mode != r.mode || m.owner != r.owner) {
    NextGeneration(m);
    m.unit = r.unit;
    m.mode = r.mode;
    m.owner = r.owner;
    m.keyed = true;
    m.fights = r.unit == 0 || UnitCanAct(r.unit);
  }
  return &m;
}

bool IsAir(uint32_t unit) { return GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT) == 1; }
bool Installation(uint32_t type) {
  return type == UNIT_SUPPLY || type == UNIT_RAIL_LINE || type == UNIT_FACTORY || type == UNIT_RESOURCE;
}
// Units carried by something other than a carrier fleet cannot intercept; a group on a carrier
// fleet stays eligible.
bool CarriedOffCarrier(uint32_t unit) { return CarrierOf(unit) != 0 && CarrierFleetOf(unit) == 0; }
bool CanFight(uint32_t unit) { return unit == 0 || UnitCanAct(unit); }
// Whether the mover can still fight: only fire changes that, and a test run
// fires nothing.
bool Fights(const Run& r) { return r.execute ? CanFight(r.unit) : r.fights; }
bool Visible(uint32_t area, uint32_t owner) { return owner < PLAYER_COUNT && gAreas[area].visibleTo[owner] != 0; }

void Found(Run& r, uint32_t interceptor, uint32_t target, uint32_t mode, uint32_t area, uint32_t kind) {
  // The count goes on past ten while the list stops there, so a reader of gInterceptors must limit
  // its index to the smaller of the two.
  if (gInterceptorCount < 10) gInterceptors[gInterceptorCount] = interceptor;
  ++gInterceptorCount;
  if (!r.execute || r.unit == 0) return;
  gMovementHooks.OpportunityCombat(interceptor, target, mode, area, kind, r.from, r.quiet);
  r.fought = true;
}

uint32_t List(uint32_t area, uint32_t* ids) { return UnitsInArea(area, ids, kMaxListed, 0, 0); }

// The outcome depends on the mover, the mode and r.from, not on r.to. DepartureAreaMemo relies on
// this when it reuses the result for other links out of the same area; a test on r.to here would
// break the memo.
void DepartureArea(Run& r) {
  static uint32_t ids[kMaxListed];
  const uint32_t n = List(r.from, ids);
  const UnitRecord* u = r.unit != 0 ? &gUnits[r.unit] : nullptr;
  // The ids are copied out before anyone fires, so combat cannot disturb the walk. The loop ends
  // once the mover can no longer fight.
  for (uint32_t i = 0; i < n && Fights(r); ++i) {
    const uint32_t e = ids[i];
    const UnitRecord& eu = gUnits[e];
    if (Installation(eu.type) || (eu.type == UNIT_SUBMARINE_FLEET && eu.hitValue != 0)) continue;
    if (CarriedOffCarrier(e) || UnitArea(e) != r.from || SameSide(eu.owner, r.owner)) continue;
    // Without a unit there is nothing to put to CanIntercept, so each enemy that passed the tests
    // above counts.
    if (u == nullptr) {
      Found(r, e, 0, r.mode, r.from, 0);
      continue;
    }
    // This does not depend on the interceptor, so it ends the scan instead of skipping one unit.
    if (u->attackedFrom == r.from) break;
    // A unit still leaving its home area with 0 or 1 steps recorded is mostly spared. Only a class
    // 3 unit in a sea area can be fired on, and only by air units based in that area or in a
    // neighbour of it.
    if (u->homeArea == r.from && u->moveSteps < 2) {
      const bool fleetAtSea = GetUnitAttribute(r.unit, ATTR_CLASS) == 3 && IsSeaArea(r.from);
      const bool nearBase = eu.baseArea == UnitArea(e) || NeighbourIndex(eu.baseArea, UnitArea(e), true) >= 0;
      if (!(fleetAtSea && IsAir(e) && nearBase)) continue;
    }
    if (u->type == UNIT_SUBMARINE_FLEET && !IsAir(e)) continue;
    if (!gMovementHooks.CanIntercept(e, static_cast<int32_t>(r.unit), r.from, r.mode, 0)) continue;
    Found(r, e, r.unit, r.mode, r.from, 0);
  }
}

// The departure area's interceptors come first in a run, so a memoised
// result is the run's count and record so far.
void DepartureAreaMemo(Run& r, InterceptorMemo* memo) {
  if (memo == nullptr) {
    DepartureArea(r);
    return;
  }
  DepartureMemo& d = memo->departure[r.from];
  if (d.stamp != memo->generation) {
    DepartureArea(r);
    d.stamp = memo->generation;
    d.count = gInterceptorCount;
    // All ten slots are copied; those past the count are leftovers and carry no meaning.
    std::memcpy(d.first, gInterceptors, sizeof d.first);
    return;
  }
  gInterceptorCount = d.count;
  std::memcpy(gInterceptors, d.first, sizeof d.first);
}

bool AirQualifies(const Run& r, uint32_t n, bool strait) {
  const uint32_t narrows = gAreas[n].notNarrows;
  const bool submarine = gUnits[r.unit].type == UNIT_SUBMARINE_FLEET;
  // Outside submarines, one sea end is enough in the naval and strategic modes, strait or not. The
  // remaining cases need a strait whose notNarrows entry in area n names neither end, and a
  // submarine also needs that entry to be 0.
  if ((IsSeaArea(r.from) || IsSeaArea(r.to)) && (r.mode == MOVE_MODE_NAVAL || r.mode == MOVE_MODE_STRATEGIC) &&
      !submarine) {
    return true;
  }
  if (!strait || narrows == r.from || narrows == r.to) return false;
  return !(submarine && narrows != 0);
}

// The tests on a unit beside a link that do not depend on the link: it may
// fire on the mover from area n at all.
bool AdjacentCandidate(const Run& r, uint32_t e, uint32_t n) {
  const UnitRecord& eu = gUnits[e];
  if (CarriedOffCarrier(e) || SameSide(eu.owner, r.owner)) return false;
  if (eu.owner == r.owner || eu.owner == PLAYER_NEU) return false;
  // The range tests must stay in front of the atWar lookup, which they guard.
  if (eu.nation >= NATION_SLOTS || r.owner >= PLAYER_COUNT || gNations[eu.nation].atWar[r.owner] == 0) return false;
  if (eu.type != UNIT_ARTILLERY && !IsAir(e)) return false;
  if (!gMovementHooks.CanIntercept(e, static_cast<int32_t>(r.unit), n, r.mode, 0)) return false;
  if (eu.type == UNIT_ARTILLERY) return true;
  // Only air units get this far: they must stand at their own base on land or be aboard a carrier
  // fleet.
  return (eu.baseArea == UnitArea(e) && IsLandArea(UnitArea(e))) || CarrierFleetOf(e) != 0;
}

// The tests that depend on the link: artillery only at a strait whose
// narrows entry names neither end, air units by AirQualifies.
bool AdjacentFires(const Run& r, uint32_t e, uint32_t n, bool strait, uint32_t destination) {
  // Units already in the mover's destination do not fire from beside the link.
  if (UnitArea(e) == destination) return false;
  if (gUnits[e].type == UNIT_ARTILLERY) {
    return strait && gAreas[n].notNarrows != r.from && gAreas[n].notNarrows != r.to;
  }
  return AirQualifies(r, n, strait);
}

const std::vector<uint32_t>& AdjacentUnits(const Run& r, uint32_t n, InterceptorMemo& memo) {
  AdjacentMemo& a = memo.adjacent[n];
  // An empty list with a current stamp is a valid answer too, so a quiet area is not scanned
  // again. The returned reference stays good until the generation changes.
  if (a.stamp != memo.generation) {
    a.stamp = memo.generation;
    a.units.clear();
    UnitWalk walk;
    InitUnitWalk(walk);
    uint32_t listed = 0;
    for (uint32_t e = NextAreaUnit(walk, n, 0, 0, 0); e != 0 && listed < kMaxListed;
         e = NextAreaUnit(walk, n, 0, 0, 0), ++listed) {
      if (AdjacentCandidate(r, e, n)) a.units.push_back(e);
    }
  }
  return a.units;
}

void AdjacentAreas(Run& r, uint32_t destination, bool fog, bool strait, InterceptorMemo* memo) {
  const UnitRecord& u = gUnits[r.unit];
  // Off a strait, only links from sea to sea are checked, and only while gNoAirOpportunityFire is
  // 0. A strait is checked regardless of that setting.
  if (!strait && (!(IsSeaArea(r.from) && IsSeaArea(r.to)) || gNoAirOpportunityFire != 0)) return;
  static uint32_t ids[kMaxListed];
  const AreaRecord& f = gAreas[r.from];
  for (uint32_t k = 0; k < AREA_NEIGHBOURS && f.neighbours[k] != 0 && Fights(r); ++k) {
    const uint32_t n = static_cast<uint32_t>(static_cast<uint16_t>(f.neighbours[k]));
    // Fog hides an unseen neighbour from a test run only; when the step is executed, units there
    // can still fire.
    if (n == r.to || !IsMapArea(n) || (fog && !r.execute && !Visible(n, r.owner))) continue;
    if (memo != nullptr && AdjacentUnits(r, n, *memo).empty()) continue;
    const AreaRecord& na = gAreas[n];
    // The neighbour must also border the area entered. The exception is a land area whose second
    // neighbour entry is empty or has side kind 5, and then only once the mover has left its home
    // area.
    const bool listsTo = NeighbourIndex(r.to, n, false) >= 0;
    const bool openLand = IsLandArea(n) && (na.neighbours[1] == 0 || na.sideKinds[1] == 5) && u.homeArea != r.from;
    if (!listsTo && !openLand) continue;
    if (memo != nullptr) {
      // No Fights test is needed between units: a memo exists only for test runs, where nothing
      // fires.
      for (uint32_t e : AdjacentUnits(r, n, *memo)) {
        if (AdjacentFires(r, e, n, strait, destination)) Found(r, e, r.unit, r.mode, n, 0);
      }
      continue;
    }
    const uint32_t count = List(n, ids);
    for (uint32_t i = 0; i < count && Fights(r); ++i) {
      const uint32_t e = ids[i];
      if (AdjacentCandidate(r, e, n) && AdjacentFires(r, e, n, strait, destination)) Found(r, e, r.unit, r.mode, n, 0);
    }
  }
}

void Landing(Run& r) {
  if (r.mode != MOVE_MODE_STRATEGIC && r.mode != MOVE_MODE_AI_STRATEGIC) return;
  if (!IsSeaArea(r.from) || !IsLandArea(r.to) || gAreas[r.to].owner == r.owner) return;
  uint32_t guard = 0;
  UnitWalk walk;
  InitUnitWalk(walk);
  for (uint32_t t = NextAreaUnit(walk, r.from, 0, static_cast<int32_t>(r.owner), UNIT_TRANSPORT_FLEET); t != 0;
       t = NextAreaUnit(walk, r.from, 0, static_cast<int32_t>(r.owner), UNIT_TRANSPORT_FLEET)) {
    // The first own transport in the sea area with damage below 2 escorts the landing; guard stays
    // 0 when there is none.
    if (gUnits[t].damage < 2) {
      guard = t;
      break;
    }
  }
  static uint32_t ids[kMaxListed];
  const uint32_t defender = gAreas[r.to].owner;
  const uint32_t count = UnitsInArea(r.to, ids, kMaxListed, defender, 0);
  UnitRecord& u = gUnits[r.unit];
  for (uint32_t i = 0; i < count && Fights(r); ++i) {
    const uint32_t e = ids[i];
    const UnitRecord& eu = gUnits[e];
    if (!(eu.type == UNIT_ARTILLERY || IsAir(e)) || SameSide(eu.owner, r.owner) || CarriedOffCarrier(e)) continue;
    // The question is put for the escort, or for 0 without one, and not for the landing unit.
    if (!gMovementHooks.CanIntercept(e, static_cast<int32_t>(guard), r.to, r.mode, kLandingKind)) continue;
    if (gInterceptorCount < 10) gInterceptors[gInterceptorCount] = e;
    ++gInterceptorCount;
    if (!r.execute) continue;
    // Air units fire on the escort first, and the result passes to the landing unit. If the
    // escort's suppression goes from 3 to 5, the unit gains 2, while damage is copied over as it
    // stands. The unit is then fired on directly as well if it can still fight.
    if (IsAir(e) && guard != 0) {
      const uint32_t before = gUnits[guard].suppression;
      gMovementHooks.OpportunityCombat(e, guard, MOVE_MODE_NAVAL, r.to, kLandingKind, r.from, r.quiet);
      u.suppression += gUnits[guard].suppression - before;
      if (gUnits[guard].damage > 0) {
        gGameHooks.NetSyncUnit(guard);
        u.damage = gUnits[guard].damage;
      }
    }
    if (CanFight(r.unit)) gMovementHooks.OpportunityCombat(e, r.unit, MOVE_MODE_NAVAL, r.to, kLandingKind, r.from, r.quiet);
    r.fought = true;
    if (!r.quiet) ++gUnits[e].interceptShots;
    if (u.damage > 0) gGameHooks.MarkAreaForRedraw(r.from);
    if (!CanFight(r.unit)) return;
    // Sets the floor to the index of the last recorded step: 3 steps give 2, and no steps give -1.
    u.undoFloor = static_cast<int32_t>(u.moveSteps) - 1;
    gGameHooks.NetSyncUnit(r.unit);
  }
}

void CarrierAir(Run& r) {
  const UnitRecord& u = gUnits[r.unit];
  if (u.type == UNIT_SUBMARINE_FLEET || r.mode == MOVE_MODE_AIR || !IsSeaArea(r.to)) return;
  static uint32_t ids[kMaxListed];
  const uint32_t count = List(r.to, ids);
  for (uint32_t i = 0; i < count && Fights(r); ++i) {
    const uint32_t c = ids[i];
    if (gUnits[c].type != UNIT_CARRIER_FLEET || SameSide(gUnits[c].owner, r.owner)) continue;
    int32_t freeCapacity = 0;
    uint32_t elsewhere = 0;
    uint32_t listed = 0;
    // No list is asked for, because the returned unit alone stands for the carrier's group. It
    // counts only if it is in the area itself, and each carrier adds at most one interceptor.
    const uint32_t group = ListCarriedUnits(c, &freeCapacity, &elsewhere, true, nullptr, 0, &listed);
    if (group == 0 || UnitArea(group) != r.to) continue;
    if (!gMovementHooks.CanIntercept(group, static_cast<int32_t>(r.unit), r.to, r.mode, 0)) continue;
    Found(r, group, r.unit, r.mode, r.to, 0);
  }
}

}  // namespace

uint32_t MoveStep(uint32_t unit, uint32_t destination, uint32_t from, uint32_t to, uint32_t mode, bool execute,
                  bool fog, bool aheadOnly, bool quiet) {
  // Cleared before the arguments are checked, so a rejected call also leaves a count of 0.
  gInterceptorCount = 0;
  if (!IsMapArea(from) || !IsMapArea(to) || (unit != 0 && !IsLiveUnit(unit))) return 0;
  Run r{unit, unit != 0 ? gUnits[unit].owner : gCurrentPlayer, from, to, mode, execute, quiet};
  InterceptorMemo* memo = MemoFor(r);
  r.fights = memo != nullptr ? memo->fights : CanFight(unit);
  if (unit == 0) fog = false;
  if (fog && !execute && !Visible(from, r.owner) && !Visible(to, r.owner)) return 0;
  // Must come first: a memo hit overwrites the count and the list instead of adding to them.
  if (!aheadOnly && !(fog && !Visible(from, r.owner)) && gNoOpportunityFire == 0) DepartureAreaMemo(r, memo);
  // Worked out after the departure fire, so a unit put out of action there skips the neighbour and
  // landing checks.
  const bool placed = unit != 0 && gUnits[unit].area != 0 && gUnits[unit].buildArea == 0 && Fights(r);
  if (placed && gNoOpportunityFire == 0) {
    const int32_t slot = NeighbourIndex(to, from, false);
    const bool strait = slot >= 0 && gAreas[from].sideKinds[slot] == kStraitKind;
    // Straits are checked even with aheadOnly set, as that flag drops only the ordinary sea links
    // here.
    if (strait || !aheadOnly) AdjacentAreas(r, destination, fog, strait, memo);
  }
  if (placed && !aheadOnly) Landing(r);
  if (unit != 0 && !aheadOnly && Fights(r)) CarrierAir(r);
  if (r.fought && !quiet) gMovementHooks.ShowInterception(unit, from, to);
  return gInterceptorCount;
}

InterceptorMemoScope::InterceptorMemoScope() {
  InterceptorMemo& m = Memo();
  // The outermost scope starts without a key, so the first test run opens a new generation and
  // nothing found before the scope is reused.
  if (m.depth++ == 0) m.keyed = false;
}

InterceptorMemoScope::~InterceptorMemoScope() {
  InterceptorMemo& m = Memo();
  if (m.depth > 0) --m.depth;
  if (m.depth == 0) m.keyed = false;
}

void SetInterceptorMemoEnabled(bool enabled) { Memo().enabled = enabled; }
