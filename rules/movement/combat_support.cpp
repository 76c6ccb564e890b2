/*
 * Finds where a unit can retreat to and weighs the arms two sides have in an area. FindRetreatArea
 * lets ChooseTarget pick the best untried destination and SearchBack price a route from there back
 * to the unit; the flags decide whether the answer is the destination, an area along the route or
 * the first step. A destination that yields nothing is marked tried and the next one is taken.
 * CountArms sums up one side's units for the combined-arms test, whose results
 * SetCombinedArmsState leaves in the globals.
 */
#include "rules/movement/combat_support.h"

#include <vector>

#include "engine/random.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/state_queries.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/move_check.h"
#include "rules/movement/search_queue.h"
#include "rules/movement/step_cost.h"

uint8_t gCombinedArmsBonus;
uint8_t gCombinedArmsLand;
uint8_t gCombinedArmsNation[50];
uint32_t gCombinedArmsInfantry[50];

namespace {

constexpr int32_t kRetreatStart = 999;

// Capped at AREA_SLOTS so that loops over the areas stay inside the fixed tables.
uint32_t AreaLimit() { return gAreaCount < AREA_SLOTS ? gAreaCount : AREA_SLOTS; }

// A unit of PLAYER_NEU goes by the nation of the area, whoever owns it; other units go by the
// owner.
bool OwnArea(uint32_t area, const UnitRecord& u) {
  const AreaRecord& a = gAreas[area];
  return u.owner == PLAYER_NEU ? a.nation == u.nation : a.owner == u.owner;
}

int32_t ModeDistance(uint32_t from, uint32_t to, uint32_t mode) {
  int32_t d = AreaDistance(from, to, mode, 1, 0);
  if (d == 2 && (mode == MOVE_MODE_AIR || mode == MOVE_MODE_LAND) && AreasAdjacent(from, to)) d = 1;
  return d;
}

// Ranks areas at equal distance. A value above 1 gets a random addition, so ties do not always
// fall the same way; 1 or less stays as it is and costs no draw.
int32_t Score(uint32_t area, uint32_t owner) {
  const int32_t value = AreaSupplyValue(area, 0, owner, false);
  return value > 1 ? value + RandomFromOne(gRandom, value) : value;
}

bool HoldsOwnSupply(uint32_t area, uint32_t owner) {
  return CountUnits(static_cast<int32_t>(owner), area, UNIT_SUPPLY) > 0;
}

// The area may be where the unit stops: enterable, no other players' combat
// units (unless it holds own units and is land).
bool MayStop(uint32_t area, uint32_t unit, uint32_t mode) {
  const UnitRecord& u = gUnits[unit];
  if (!CanUnitEnterArea(area, unit, mode, false, true)) return false;
  const bool others = CountCombatUnits(-static_cast<int32_t>(u.owner), area) > 0;
  // Own units already on the land area outweigh the others' combat units; at sea they do not.
  const bool ownLand = IsLandArea(area) && CountUnits(static_cast<int32_t>(u.owner), area, 0) > 0;
  return !others || ownLand;
}

// Picks the nearest candidate, then the higher score; if both are equal the lower area number
// stays. Without RETREAT_ANY_OWN_AREA only own areas with a factory count, however far the unit
// can move; with it, the area must lie within reach and be enterable. Returns 0 when nothing is
// left.
uint32_t ChooseTarget(uint32_t unit, uint32_t mode, uint32_t flags, bool allowFrozen, int32_t reach,
                      const std::vector<bool>& tried) {
  const UnitRecord& u = gUnits[unit];
  const uint32_t start = u.area;
  uint32_t best = 0;
  int32_t bestDistance = 0;
  int32_t bestScore = 0;
  for (uint32_t a = 1; a < AreaLimit(); ++a) {
    if (tried[a]) continue;
    const AreaRecord& r = gAreas[a];
    const bool frozen = r.frozen != 0;
    int32_t d = 0;
    if ((flags & RETREAT_ANY_OWN_AREA) == 0) {
      if (!OwnArea(a, u) || FindPlayerUnit(UNIT_FACTORY, r.owner, a) == 0) continue;
      if (frozen && (!allowFrozen || (flags & RETREAT_BY_TRANSPORT) != 0)) continue;
      d = ModeDistance(start, a, mode);
      if (d >= DISTANCE_UNREACHABLE) continue;
      // A ranking penalty only: a frozen area at distance 3 counts as 23 and loses to an unfrozen
      // one at 22.
      if (frozen) d += 20;
    } else {
      const bool openSea = mode == MOVE_MODE_NAVAL && IsSeaArea(a) &&
                           CountCombatUnits(-static_cast<int32_t>(u.owner), a) == 0;
      if (!OwnArea(a, u) && !openSea) continue;
      if ((flags & RETREAT_NEIGHBOUR_ONLY) != 0 && !AreasAdjacent(start, a)) continue;
      if (frozen && !allowFrozen) continue;
      d = ModeDistance(start, a, mode);
      if (d > reach || !CanUnitEnterArea(a, unit, mode, false, true)) continue;
      // Added after the reach test, so a frozen area within reach stays a candidate and merely
      // ranks behind nearer ones.
      if (frozen) d += 10;
    }
    // Scored for each candidate that gets this far, even when distance alone decides. Moving the
    // call into the tie test would change how many random numbers are drawn.
    const int32_t score = Score(a, u.owner);
    if (best == 0 || d < bestDistance || (d == bestDistance && score > bestScore)) {
      best = a;
      bestDistance = d;
      bestScore = score;
    }
  }
  return best;
}

// Own supply in the area lifts every limit below, which is why it is tested first. The start must
// pass too, or the backward search could never arrive.
bool MayPass(uint32_t n, uint32_t start, uint32_t owner, uint32_t mode, uint32_t flags) {
  if (n == start || HoldsOwnSupply(n, owner)) return true;
  if ((flags & RETREAT_THROUGH_SUPPLY) != 0) return false;
  if (IsSeaArea(n) && (flags & (RETREAT_NO_SEA | RETREAT_SEA_WITH_SUPPLY)) != 0) return false;
  if (mode == MOVE_MODE_NAVAL && !IsSeaArea(n) && gAreas[n].portCount == 0) return false;
  if ((flags & RETREAT_BY_TRANSPORT) != 0 && FindPlayerUnit(UNIT_TRANSPORT_FLEET, owner, n) == 0) return false;
  return true;
}

// Best-first from the target back to the start; the value per area and its
// predecessor toward the target. True when the start was reached.
bool SearchBack(uint32_t unit, uint32_t target, uint32_t mode, uint32_t flags, std::vector<int32_t>& value,
                std::vector<uint16_t>& toward) {
  const UnitRecord& u = gUnits[unit];
  const uint32_t start = u.area;
  const uint32_t linkFlags = (flags & RETREAT_AHEAD_ONLY) != 0 ? 0x6101u : 0x2901u;
  value.assign(AREA_SLOTS, 0);
  toward.assign(AREA_SLOTS, 0);
  SearchQueue queue;
  queue.Clear();
  // An area's value is 999 less the price of moving from it to the target. With a last step of 2
  // and a first step of 1, the area between holds 997 and the start 996.
  value[target] = kRetreatStart;
  queue.Push(static_cast<uint16_t>(target), 0, kRetreatStart);
  uint16_t at = 0;
  uint16_t from = 0;
  int32_t v = 0;
  while (queue.Pop(&at, &from, &v)) {
    // An area improved after it was queued still has its older entry waiting; that one is dropped
    // here.
    if (v < value[at]) continue;
    if (at == start) return true;
    const AreaRecord& a = gAreas[at];
    for (uint32_t k = 0; k < AREA_NEIGHBOURS && a.neighbours[k] != 0; ++k) {
      const uint32_t n = static_cast<uint32_t>(static_cast<uint16_t>(a.neighbours[k]));
      if (!IsMapArea(n) || !MayPass(n, start, u.owner, mode, flags)) continue;
      int32_t toll = 0;
      int32_t cost = 0;
      // The search runs backward, but the step is priced as the unit would take it, from n to at.
      EvaluateLink(unit, mode, target, n, at, NeighbourIndex(at, n, false), linkFlags, nullptr, &toll, &cost);
      int32_t nv = v - toll - cost;
      if (n != start) {
        if ((flags & RETREAT_BY_TRANSPORT) != 0 &&
            !(IsSeaArea(n) && FindPlayerUnit(UNIT_TRANSPORT_FLEET, u.owner, n) != 0)) {
          // Zero never beats a stored value, so the area is closed even if own supply let it
          // through MayPass. By transport, each area between start and target must be sea with an
          // own transport fleet.
          nv = 0;
        }
        if ((flags & RETREAT_NO_SEA) != 0 && IsSeaArea(n)) nv = 0;
      }
      if ((nv >= 1 || n == start) && nv > value[n]) {
        value[n] = nv;
        toward[n] = at;
        if (nv >= 1) queue.Push(static_cast<uint16_t>(n), at, nv);
      }
    }
  }
  return value[start] > 0;
}

}  // namespace

uint32_t FindRetreatArea(uint32_t unit, uint32_t mode, uint32_t flags, bool allowFrozen, bool allowSea) {
  if (!IsLiveUnit(unit) || !IsMapArea(gUnits[unit].area)) return 0;
  UnitRecord& u = gUnits[unit];
  const uint32_t start = u.area;
  // From the strategic mode on, 999 puts no limit on the route: a start that was reached holds at
  // least 1, so the route costs at most 998.
  const int32_t reach = mode < MOVE_MODE_STRATEGIC ? GetUnitAttribute(unit, ATTR_SPEED) : 999;
  std::vector<bool> tried(AREA_SLOTS, false);
  tried[start] = true;
  std::vector<int32_t> value;
  std::vector<uint16_t> toward;
  // Each round uses up one target, so AREA_SLOTS rounds are enough to try them all.
  for (uint32_t round = 0; round < AREA_SLOTS; ++round) {
    const uint32_t target = ChooseTarget(unit, mode, flags, allowFrozen, reach, tried);
    if (target == 0) return 0;
    tried[target] = true;
    if (!SearchBack(unit, target, mode, flags, value, toward)) continue;
    const uint32_t first = toward[start];
    if ((flags & RETREAT_TO_TARGET) != 0) {
      if (u.damage == 0) u.damage = 1;
      return target;
    }
    if ((flags & RETREAT_NEAREST_ON_ROUTE) != 0) {
      int32_t used = 0;
      uint32_t at = start;
      for (uint32_t guard = 0; guard < AREA_SLOTS && at != target && toward[at] != 0; ++guard) {
        const uint32_t next = toward[at];
        // Values rise toward the target, so the difference is the price of this step: 997 - 996 =
        // 1. The walk ends once the sum exceeds the unit's reach.
        used += value[next] - value[at];
        if (used > reach) break;
        if (MayStop(next, unit, mode) && IsLandArea(next) && gAreas[next].owner == u.owner) return next;
        at = next;
      }
      continue;
    }
    // Only the first step is returned, so the unit must be able to stop there. A first step that
    // fails rejects the whole target, even if the areas beyond it would do.
    if (first != 0 && MayStop(first, unit, mode) &&
        ((IsLandArea(first) && gAreas[first].owner == u.owner) || (IsSeaArea(first) && allowSea))) {
      return first;
    }
  }
  return 0;
}

namespace {

struct Arms {
  bool infantry = false;
  bool air = false;
  bool artillery = false;
  bool armor = false;
  int32_t armorCount = 0;
  bool All() const { return infantry && air && artillery && armor; }
};

// A negative land attack value in the nation's capability set bars the type. A set number outside
// the table's range, or an unknown type, means no restriction.
bool EnabledForNation(const UnitRecord& u) {
  const uint32_t nation = u.nation < NATION_SLOTS ? u.nation : 0;
  const uint32_t set = static_cast<uint32_t>(gNationCapabilitySet[nation]);
  if (set < 1 || set >= CAPABILITY_SETS || u.type >= UNIT_TYPE_SLOTS) return true;
  return gUnitTypes[u.type].sets[UNIT_SET_CAPABILITY + set][ATTR_LAND_ATTACK] >= 0;
}

Arms CountArms(uint32_t player, uint32_t area, bool* land) {
  Arms arms;
  UnitWalk walk;
  InitUnitWalk(walk);
  for (uint32_t o = NextAreaUnit(walk, area, 0, static_cast<int32_t>(player), 0); o != 0;
       o = NextAreaUnit(walk, area, 0, static_cast<int32_t>(player), 0)) {
    const UnitRecord& u = gUnits[o];
    const uint32_t t = u.type;
    // Counted before the capability test, so barred units are in this tally though they supply no
    // arm.
    if ((t == UNIT_INFANTRY || t == UNIT_AIRBORNE) && u.nation < 50) ++gCombinedArmsInfantry[u.nation];
    if (land != nullptr && (t == UNIT_INFANTRY || t == UNIT_MILITIA || t == UNIT_AIRBORNE || t == UNIT_ARMOR)) {
      *land = true;
    }
    if (!EnabledForNation(u)) continue;
    // Militia sets the land mark above but does not stand in for infantry here. An airborne unit
    // with move steps does not either when its first step is flagged.
    if (t == UNIT_INFANTRY || (t == UNIT_AIRBORNE && !(u.moveSteps > 0 && u.stepFlag[0] != 0))) arms.infantry = true;
    if (t == UNIT_TACTICAL_BOMBER || t == UNIT_CARRIER_AIRGROUP) arms.air = true;
    if (t == UNIT_ARTILLERY) arms.artillery = true;
    if (t == UNIT_ARMOR) {
      arms.armor = true;
      // Weighs armor by multiplicity: two units of multiplicity 2 and 1 count as 3.
      arms.armorCount += UnitMultiplicity(o);
    }
  }
  return arms;
}

}  // namespace

// Everything is cleared before the area is checked, so an invalid area leaves all results at 0.
// For a land area, its own nation and those of its land neighbours are marked.
void SetCombinedArmsState(uint32_t attacker, uint32_t area) {
  for (uint32_t n = 0; n < 50; ++n) {
    gCombinedArmsNation[n] = 0;
    gCombinedArmsInfantry[n] = 0;
  }
  gCombinedArmsBonus = 0;
  gCombinedArmsLand = 0;
  if (!IsMapArea(area)) return;
  const AreaRecord& a = gAreas[area];
  if (IsLandArea(area)) {
    if (a.nation < 50) gCombinedArmsNation[a.nation] = 1;
    for (uint32_t k = 0; k < AREA_NEIGHBOURS && a.neighbours[k] != 0; ++k) {
      const uint32_t n = static_cast<uint32_t>(static_cast<uint16_t>(a.neighbours[k]));
      if (IsMapArea(n) && IsLandArea(n) && gAreas[n].nation < 50) gCombinedArmsNation[gAreas[n].nation] = 1;
    }
  }
  bool land = false;
  const Arms attack = CountArms(attacker, area, &land);
  // Both calls add to the same infantry table, so it covers attacker and owner together; the land
  // mark looks at the attacker alone.
  const Arms defence = CountArms(a.owner, area, nullptr);
  // The attacker needs all four arms, the owner must lack at least one, and equal armor is enough:
  // 3 against 3 gives the bonus, 3 against 4 does not.
  gCombinedArmsBonus = attack.All() && !defence.All() && attack.armorCount - defence.armorCount >= 0 ? 1 : 0;
  gCombinedArmsLand = land ? 1 : 0;
}

// Answers the same condition directly for one attacker and area instead of storing it in
// gCombinedArmsBonus.
bool CombinedArmsBonusFor(uint32_t attacker, uint32_t area) {
  if (!IsMapArea(area)) return false;
  const Arms attack = CountArms(attacker, area, nullptr);
  const Arms defence = CountArms(gAreas[area].owner, area, nullptr);
  return attack.All() && !defence.All() && attack.armorCount - defence.armorCount >= 0;
}

bool AreaHasWorkingRail(uint32_t area) {
  if (!IsMapArea(area)) return false;
  UnitWalk walk;
  InitUnitWalk(walk);
  const int32_t owner = static_cast<int32_t>(gAreas[area].owner);
  for (uint32_t o = NextAreaUnit(walk, area, 0, owner, UNIT_RAIL_LINE); o != 0;
       o = NextAreaUnit(walk, area, 0, owner, UNIT_RAIL_LINE)) {
    // One rail line of the area's owner is enough, if it is not reserved and its damage is 0 or 1.
    if (gUnits[o].supplyReservedFor == 0 && gUnits[o].damage < 2) return true;
  }
  return false;
}
