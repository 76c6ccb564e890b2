/*
 * Answers questions about units, areas, nations and players from the global record tables, and
 * makes a few small changes to them. Most counts and searches walk an area's unit list through one
 * shared visitor, so they see the lists as they are now. Others read figures stored in the area
 * record, such as unitCount and factoryOutput, which are only as fresh as the last area recount.
 * Ids out of range generally give 0 or false instead of an error, and many sums are built in 64
 * bits and narrowed at the end. The frozen-area test works in two stages, first gathering the
 * facts about a unit and then judging single steps with them.
 */
#include "game/state/state_queries.h"

#include <algorithm>
#include <cstring>

#include "engine/math_util.h"
#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/state/hooks.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"

namespace {

// Player 0 passes this test; callers that cannot accept it check for it themselves.
bool IsPlayer(uint32_t player) {
  return player < PLAYER_COUNT;
}

bool IsInstallation(uint32_t type) {
  return type == UNIT_SUPPLY || type == UNIT_RAIL_LINE || type == UNIT_FACTORY || type == UNIT_RESOURCE;
}

// A neighbour slot's area id when it is a map area, else 0.
uint32_t NeighbourAt(const AreaRecord& a, uint32_t k) {
  const int32_t n = a.neighbours[k];
  return (n > 0 && IsMapArea(static_cast<uint32_t>(n))) ? static_cast<uint32_t>(n) : 0;
}

bool NationAtWarWith(uint32_t nation, uint32_t player) {
  if (nation >= NATION_SLOTS || !IsPlayer(player)) return false;
  const NationRecord& n = gNations[nation];
  // A nation is never at war with its own controller.
  if (n.controller == player) return false;
  return n.atWar[player] != 0;
}

// The stored multiplier can be below zero as far as this function cares, so callers raise it to
// the minimum they need.
int32_t NationMultiplier(uint32_t nation) {
  return nation < NATION_SLOTS ? gNations[nation].factoryMultiplier : 0;
}

// Calls visit (unit) for each unit of the area's list passing the filter,
// until visit returns false.
template <typename Visit>
void ForEachAreaUnit(uint32_t area, int32_t ownerFilter, uint32_t type, Visit visit) {
  // An owner filter of 0 accepts any owner, and a type of 0 any type.
  if (!IsMapArea(area)) return;
  UnitWalk walk;
  InitUnitWalk(walk);
  while (const uint32_t unit = NextAreaUnit(walk, area, 0, ownerFilter, type)) {
    if (!visit(unit)) return;
  }
}

// The first unit of the area's list for which match (unit) holds.
template <typename Match>
uint32_t FirstAreaUnit(uint32_t area, Match match) {
  uint32_t found = 0;
  ForEachAreaUnit(area, 0, 0, [&](uint32_t unit) {
    // Returning true moves on to the next unit; returning false ends the walk with found set. A
    // result of 0 means that nothing matched.
    if (!match(gUnits[unit])) return true;
    found = unit;
    return false;
  });
  return found;
}

int32_t SaturatingSum(int64_t sum) {
  return Clamp32(sum);
}

}  // namespace

// --- Units ------------------------------------------------------------------

uint32_t UnitArea(uint32_t unit) {
  if (unit < 1 || unit >= UnitLimit()) return 0;
  // While a unit is held, its location comes from the selection and not from its own record.
  if (gSelection.heldUnit != 0 && gSelection.heldUnit == unit) return gSelection.heldArea;
  return gUnits[unit].area;
}

uint32_t UnitHomeArea(uint32_t unit) {
  if (unit < 1 || unit >= UnitLimit()) return 0;
  return gUnits[unit].homeArea;
}

int32_t UnitDamageCapacity(uint32_t unit) {
  // 999 keeps ordinary damage from ever stopping a nonfighting unit in UnitCanAct. Other units
  // bear one point when their cost is below 2 and two points otherwise, so a unit of cost 3 can
  // still act with damage 1 but not with damage 2.
  if (UnitCombatClass(unit, 0) == COMBAT_CLASS_NONFIGHTING) return 999;
  return GetUnitAttribute(unit, ATTR_COST, false) < 2 ? 1 : 2;
}

bool UnitCanAct(uint32_t unit) {
  if (!IsLiveUnit(unit)) return false;
  const UnitRecord& u = gUnits[unit];
  // The signed cast makes a remainder that went below zero count as finished. UnitArea is used so
  // that a held unit is judged by its held area.
  if (static_cast<int32_t>(u.buildRemaining) >= 1 || UnitArea(unit) < 1) return false;
  const int32_t capacity = UnitDamageCapacity(unit);
  // Both damage values are compared with the capacity separately; they are not added together.
  return u.damage < capacity && static_cast<int64_t>(u.damage2) < capacity;
}

bool UnitUndamaged(uint32_t unit) {
  if (unit < 1 || unit >= UnitLimit()) return false;
  return gUnits[unit].damage < 1;
}

void MarkUnitHit(uint32_t unit, uint32_t value) {
  if (unit < 1 || unit >= UnitLimit()) return;
  // The first nonzero value stays until something sets the field back to 0; later hits do not
  // replace it.
  if (gUnits[unit].hitValue == 0) gUnits[unit].hitValue = value;
}

int32_t BuildRefund(uint32_t unit) {
  if (!IsLiveUnit(unit)) return 0;
  const UnitRecord& u = gUnits[unit];
  // Only a unit that has a building area and is not on the map can give a refund.
  if (u.buildArea < 1 || u.area != 0) return 0;
  // A new construction starts at the full Cost; a unit back in construction
  // for repair (it already has an origin) starts at half its Cost, rounded
  // up at most. Nothing paid gives nothing back.
  const int64_t cost = GetUnitAttribute(unit, ATTR_COST, false);
  // With cost 5, a repaired unit starts at 3; with 1 still to pay, 2 have been paid and 1 is
  // refunded. A new unit with 1 still to pay has paid 4 and gets 2.
  const int64_t start = u.originYear != 0 ? (cost + 1) / 2 : cost;
  const int64_t paid = start - static_cast<int32_t>(u.buildRemaining);
  return paid > 0 ? SaturatingSum(paid / 2) : 0;
}

void ClearNationWarWithController(uint32_t nation) {
  if (nation >= NATION_SLOTS) return;
  NationRecord& n = gNations[nation];
  // NationAtWarWith ignores this flag for the controller, but TallyAreaNations reads it directly,
  // so a flag left set would make the controller's own areas count as occupied there.
  if (IsPlayer(n.controller)) n.atWar[n.controller] = 0;
}

int32_t UnitOutputValue(uint32_t unit, bool useWorstDamage) {
  if (!IsLiveUnit(unit)) return 0;
  const UnitRecord& u = gUnits[unit];
  int32_t d = u.damage;
  if (useWorstDamage) d = std::max<int32_t>(d, u.worstDamage);
  if (u.moveSteps > 0 || d >= 2) return 0;
  // Hostility is judged by the nation of the area, while the multiplier below belongs to the
  // nation of the unit. On hostile ground the multiplier plays no part, and any damage brings the
  // output to 0.
  if (AreaNationHostileToOwner(u.area)) return d == 0 ? 1 : 0;
  const int32_t m = std::max<int32_t>(NationMultiplier(u.nation), 0);
  // Damage 1 halves the output, rounded down: a multiplier of 3 gives 1.
  return d == 0 ? m : m / 2;
}

uint32_t PathModeForUnit(uint32_t unit) {
  const int32_t mode = gGameHooks.PathDisplayMode();
  // Ctrl is tested before mode 2, so it forces 5 there as well. Only mode 2 without Ctrl depends
  // on the unit.
  if (mode == 1 || gGameHooks.CtrlKeyDown()) return 5;
  if (mode != 2) return 7;
  return UnitCombatClass(unit, 0);
}

// --- Counting ---------------------------------------------------------------

int32_t CountUnits(int32_t ownerFilter, uint32_t area, uint32_t type) {
  // Area 0 becomes the range of all map areas. Only area lists are walked, so a unit that stands
  // in none of them is not counted.
  const uint32_t first = area == 0 ? 1 : area;
  const uint32_t last = area == 0 ? AreaLimit() : area + 1;
  int64_t sum = 0;
  for (uint32_t a = first; a < last; ++a) {
    ForEachAreaUnit(a, ownerFilter, type, [&](uint32_t unit) {
      // One record can stand for several units, so multiplicities are added and not records.
      sum += UnitMultiplicity(unit);
      return true;
    });
  }
  return SaturatingSum(sum);
}

int32_t CountCombatUnits(int32_t ownerFilter, uint32_t area) {
  int64_t sum = 0;
  ForEachAreaUnit(area, ownerFilter, 0, [&](uint32_t unit) {
    // Whatever is not one of the four installation types counts here. Unlike CountUnits, this
    // function does not turn area 0 into the whole map.
    if (!IsInstallation(gUnits[unit].type)) sum += UnitMultiplicity(unit);
    return true;
  });
  return SaturatingSum(sum);
}

int32_t CountOwnCombatUnits(uint32_t player, uint32_t area) {
  // Player 0 has to be refused, because as an owner filter 0 would count everybody's units.
  if (player < 1 || !IsPlayer(player)) return 0;
  return CountCombatUnits(static_cast<int32_t>(player), area);
}

int32_t CountLandUnits(int32_t ownerFilter, uint32_t area) {
  int64_t sum = 0;
  ForEachAreaUnit(area, ownerFilter, 0, [&](uint32_t unit) {
    const UnitRecord& u = gUnits[unit];
    // The range test relies on the order of the unit type constants: a type placed between
    // infantry and armor would be counted too.
    if (u.type >= UNIT_INFANTRY && u.type <= UNIT_ARMOR && u.creationFlag == 0) sum += UnitMultiplicity(unit);
    return true;
  });
  return SaturatingSum(sum);
}

int32_t CountUnitsWithAttribute(int32_t ownerFilter, uint32_t area, uint32_t attribute, int32_t value) {
  if (attribute >= ATTRIBUTE_COUNT) return 0;
  // Counts records, not multiplicities: a record standing for three units adds 1.
  int32_t records = 0;
  ForEachAreaUnit(area, ownerFilter, 0, [&](uint32_t unit) {
    if (GetUnitAttribute(unit, attribute, false) == value) ++records;
    return true;
  });
  return records;
}

uint32_t LastUnitOfClass(int32_t ownerFilter, uint32_t area, uint32_t combatClass) {
  uint32_t last = 0;
  ForEachAreaUnit(area, ownerFilter, 0, [&](uint32_t unit) {
    // The walk is never cut short, so the last match in list order remains.
    if (UnitCombatClass(unit, 0) == combatClass) last = unit;
    return true;
  });
  return last;
}

uint32_t NextUnitInArea(uint32_t previous, uint32_t area, uint32_t player, uint32_t type) {
  if (!IsMapArea(area)) return 0;
  const uint32_t limit = UnitLimit();
  uint32_t at = 0;
  if (previous == 0) {
    at = gAreas[area].link[LIST_SLOT_LOCATION].next;
  } else {
    // The previous unit is the cursor. If the caller has moved it to another area since the last
    // call, the walk ends here instead of continuing in the wrong list.
    if (previous >= limit || gUnits[previous].link[LIST_SLOT_LOCATION].container != area) return 0;
    at = gUnits[previous].link[LIST_SLOT_LOCATION].next;
  }
  for (uint32_t steps = 0; at != 0; ++steps) {
    // A link beyond the unit table, or more steps than there are units, means the list is broken
    // or runs in a circle. The damage is counted, the list is repaired and the walk ends, so the
    // caller may have seen only part of the units.
    if (at >= limit || steps >= limit) {
      ++gUnitListDamageCount;
      RepairAreaUnitList(area);
      return 0;
    }
    const UnitRecord& u = gUnits[at];
    if (u.link[LIST_SLOT_LOCATION].container != area) return 0;
    // Units with a supply reservation are passed over but the walk goes on behind them.
    if (u.supplyReservedFor == 0 && (player == 0 || u.owner == player) && (type == 0 || u.type == type) &&
        IsUnitType(u.type)) {
      return at;
    }
    at = u.link[LIST_SLOT_LOCATION].next;
  }
  return 0;
}

uint32_t UnitsInArea(uint32_t area, uint32_t* list, uint32_t listSize, uint32_t player, uint32_t type) {
  if (list == nullptr) return 0;
  uint32_t stored = 0;
  // Copying the ids first lets a caller change the units without disturbing a walk in progress.
  // Units beyond listSize are dropped, and the return value does not show that there were more.
  for (uint32_t unit = NextUnitInArea(0, area, player, type); unit != 0 && stored < listSize;
       unit = NextUnitInArea(unit, area, player, type)) {
    list[stored++] = unit;
  }
  return stored;
}

int32_t AiCountLand(uint32_t area, uint32_t player) {
  if (area >= AREA_SLOTS || !IsPlayer(player)) return 0;
  int32_t sum = 0;
  // Sums the stored counts of the last recount, not the live list. The range reaches to UNIT_FLAK
  // and is thus not the one CountLandUnits uses.
  for (uint32_t type = UNIT_INFANTRY; type <= UNIT_FLAK; ++type) sum += gAreas[area].unitCount[type][player];
  return sum;
}

// --- Finding one unit -----------------------------------------------------

uint32_t FindUnitOfType(uint32_t type, uint32_t player, uint32_t area) {
  return FirstAreaUnit(area, [&](const UnitRecord& u) {
    // The id is recovered from the record's position, which works because FirstAreaUnit passes a
    // reference into gUnits. Type 0 is not a wildcard in this search, as it is in the four that
    // follow.
    const uint32_t id = static_cast<uint32_t>(&u - gUnits);
    return u.owner == player && GetUnitAttribute(id, ATTR_TYPE_OF_UNIT, false) == static_cast<int32_t>(type);
  });
}

uint32_t FindEnemyUnit(uint32_t type, uint32_t player, uint32_t area) {
  return FirstAreaUnit(area, [&](const UnitRecord& u) {
    const uint32_t id = static_cast<uint32_t>(&u - gUnits);
    if (type != 0 && GetUnitAttribute(id, ATTR_TYPE_OF_UNIT, false) != static_cast<int32_t>(type)) return false;
    return u.owner != player && !SameSide(u.owner, player);
  });
}

uint32_t FindPlayerUnit(uint32_t type, uint32_t player, uint32_t area) {
  return FirstAreaUnit(area, [&](const UnitRecord& u) { return u.owner == player && (type == 0 || u.type == type); });
}

uint32_t FindUndamagedUnit(uint32_t type, uint32_t player, uint32_t area) {
  return FirstAreaUnit(area, [&](const UnitRecord& u) {
    return u.owner == player && u.damage < 1 && (type == 0 || u.type == type);
  });
}

uint32_t FindAlliedUnit(uint32_t type, uint32_t player, uint32_t area) {
  return FirstAreaUnit(area, [&](const UnitRecord& u) {
    // The player's own units are excluded explicitly, so the result belongs to another player on
    // the same side.
    return (type == 0 || u.type == type) && u.owner != player && SameSide(u.owner, player);
  });
}

// --- Areas ------------------------------------------------------------------

bool IsSeaArea(uint32_t area) {
  return IsMapArea(area) && gAreas[area].kind == AREA_KIND_SEA;
}

bool IsLandArea(uint32_t area) {
  // An id outside the map is neither land nor sea, so this is not simply the opposite of
  // IsSeaArea.
  return IsMapArea(area) && gAreas[area].kind != AREA_KIND_SEA;
}

bool AreasAdjacent(uint32_t a, uint32_t b) {
  if (!IsMapArea(a) || !IsMapArea(b)) return false;
  // Only the list of a is searched. A caller that needs the link in both directions has to ask
  // twice.
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    if (gAreas[a].neighbours[k] == static_cast<int32_t>(b)) return true;
  }
  return false;
}

int32_t NeighbourIndex(uint32_t b, uint32_t a, bool skipKind8) {
  if (!IsMapArea(a) || !IsMapArea(b)) return -1;
  const AreaRecord& area = gAreas[a];
  // The result is a slot in the list of a, the second argument. The search stops at the first
  // empty slot.
  for (uint32_t k = 0; k < AREA_NEIGHBOURS && area.neighbours[k] != 0; ++k) {
    if (area.neighbours[k] != static_cast<int32_t>(b)) continue;
    // Going on instead of giving up allows b to be found in a later slot with another side kind.
    if (skipKind8 && area.sideKinds[k] == 8) continue;
    return static_cast<int32_t>(k);
  }
  return -1;
}

uint32_t MinMoveCost(uint32_t a, uint32_t b) {
  if (!IsMapArea(a) || !IsMapArea(b)) return 0;
  return std::min(gAreas[a].moveCost, gAreas[b].moveCost);
}

uint32_t CountSeaNeighbours(uint32_t area) {
  if (!IsLandArea(area)) return 0;
  uint32_t count = 0;
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    if (IsSeaArea(NeighbourAt(gAreas[area], k))) ++count;
  }
  return count;
}

uint32_t FriendlyLandNeighbour(uint32_t seaArea, uint32_t player) {
  if (!IsMapArea(seaArea)) return 0;
  const AreaRecord& sea = gAreas[seaArea];
  // For an area that is not sea, 1 is a plain yes and not the id of a neighbour.
  if (sea.kind != AREA_KIND_SEA) return 1;
  for (uint32_t k = 0; k < AREA_NEIGHBOURS && sea.neighbours[k] != 0; ++k) {
    const uint32_t n = NeighbourAt(sea, k);
    if (IsLandArea(n) && SameSide(gAreas[n].owner, player)) return n;
  }
  return 0;
}

bool AreaHasPortTo(uint32_t area, uint32_t seaArea) {
  if (!IsMapArea(area) || !IsMapArea(seaArea)) return false;
  const AreaRecord& a = gAreas[area];
  // The stored count is limited to the size of the ports array before it is used as a bound.
  const uint32_t count = std::min(a.portCount, AREA_PORTS);
  for (uint32_t k = 0; k < count; ++k) {
    if (a.ports[k] == seaArea) return true;
  }
  return false;
}

bool AreaNationHostileToOwner(uint32_t area) {
  if (!IsMapArea(area)) return false;
  return NationAtWarWith(gAreas[area].nation, gAreas[area].owner);
}

bool AreaNationOnOwnersSide(uint32_t area) {
  if (!IsMapArea(area)) return false;
  const uint32_t nation = gAreas[area].nation;
  if (nation >= NATION_SLOTS) return false;
  // This is not the opposite of AreaNationHostileToOwner: a controller on another side need not
  // mean war, so both can be false for one area. BuildRestriction therefore asks both.
  return SameSide(gNations[nation].controller, gAreas[area].owner);
}

uint32_t AreaFlagNation(uint32_t area) {
  if (area == 0) return gAreas[0].nation;
  if (!IsMapArea(area)) return 0;
  // Areas held against their nation are grouped under NATION_OCCUPIED. The nation filters of
  // SumAreaProduction and SpendResearchPoints compare with this value, so such areas do not match
  // their real nation.
  return AreaNationHostileToOwner(area) ? NATION_OCCUPIED : gAreas[area].nation;
}

bool HasAmphibiousCapacity(uint32_t area, uint32_t player, int32_t n) {
  if (!IsMapArea(area) || !IsPlayer(player)) return false;
  const AreaRecord& a = gAreas[area];
  if (a.owner != player && a.kind != AREA_KIND_SEA) return false;
  // Signed arithmetic lets overuse come out negative. At least 1 must be left even when n is 0 or
  // less.
  const int32_t left = static_cast<int32_t>(a.amphibiousCapacity[player]) - a.amphibiousUsed[player];
  return left >= 1 && left >= n;
}

int32_t ResourcePoolCapacity(uint32_t area, uint32_t player) {
  if (!IsMapArea(area) || !IsPlayer(player)) return 0;
  const int32_t owner = static_cast<int32_t>(player);
  const int32_t r = CountUnits(owner, area, UNIT_RESOURCE);
  // A single resource counts as 2 and larger numbers as themselves, so 3 give 3. Without any,
  // factories stand in for them up to 2: one factory gives 1, five give 2.
  if (r == 1) return 2;
  if (r >= 2) return r;
  return std::min(CountUnits(owner, area, UNIT_FACTORY), 2);
}

int32_t BuildRestriction(uint32_t area, uint32_t player, uint32_t type) {
  if (!IsMapArea(area) || !IsPlayer(player) || !IsUnitType(type)) return 0;
  const AreaRecord& a = gAreas[area];
  if (a.owner != player) return 0;
  if (CountUnits(static_cast<int32_t>(player), area, UNIT_FACTORY) < 1) return 0;
  // Unit 0 is passed because there is no unit yet; the class is asked for the type.
  if (UnitCombatClass(0, type) == COMBAT_CLASS_NAVAL && a.portCount < 1) return 0;
  if (type == UNIT_RESEARCH_POINT && gNoPopNoResearch != 0 && a.population == 0) return 0;
  const uint32_t nation = a.nation < NATION_SLOTS ? a.nation : 0;
  int32_t value = gBuildRestrict[nation][type];
  if (type != UNIT_SUPPLY && type != UNIT_RESEARCH_POINT) {
    // Types other than supply and research points need an area whose nation is not at war with the
    // owner, whose controller is on the owner's side, and which has population.
    const bool ownSoil = !AreaNationHostileToOwner(area) && AreaNationOnOwnersSide(area) && a.population >= 1;
    if (!ownSoil) value = 0;
  }
  // Without factory output a limit of 2 drops to 1, while 0 stays 0. The output is a stored
  // figure, so the area must have been recounted.
  if (a.factoryOutput == 0) value = std::min(value, 1);
  return value;
}

int32_t SumAreaProduction(uint32_t player, uint32_t area, int32_t* used, uint32_t flagNation) {
  // Cleared before the checks, so the caller gets a defined value even when the arguments are
  // refused.
  if (used != nullptr) *used = 0;
  if (!IsPlayer(player) || (area != 0 && !IsMapArea(area))) return 0;
  const uint32_t first = area == 0 ? 1 : area;
  const uint32_t last = area == 0 ? AreaLimit() : area + 1;
  int64_t points = 0;
  int64_t spent = 0;
  for (uint32_t a = first; a < last; ++a) {
    const AreaRecord& r = gAreas[a];
    if (r.owner != player || r.kind == AREA_KIND_SEA) continue;
    if (flagNation != 0 && AreaFlagNation(a) != flagNation) continue;
    points += r.factoryPoints;
    // Points already used and units being built are added together; nothing here limits the sum to
    // the points available.
    spent += static_cast<int64_t>(r.factoryPointsUsed) + r.unitsBuilding;
  }
  if (used != nullptr) *used = SaturatingSum(spent);
  return SaturatingSum(points);
}

int32_t SpendResearchPoints(uint32_t player, int32_t n, uint32_t area, uint32_t flagNation) {
  if (!IsPlayer(player) || (area != 0 && !IsMapArea(area))) return 0;
  int16_t* pool = gResearchPointPool[player];
  // The unassigned points in slot 0 go first, whatever area or nation was asked for, and they are
  // not entered in gResearchPointsSpent. With n at 0 or below nothing is spent, and the call
  // merely reports what is held.
  while (pool[0] > 0 && n > 0) {
    --pool[0];
    --n;
  }
  auto inRange = [&](uint32_t a) {
    if (area != 0 && a != area) return false;
    return flagNation == 0 || AreaFlagNation(a) == flagNation;
  };
  const uint32_t limit = AreaLimit();
  auto held = [&]() {
    int64_t sum = 0;
    // Slot 0 belongs to no area, so it is part of the sum only when no filter is given.
    if (area == 0 && flagNation == 0) sum += pool[0];
    for (uint32_t a = 1; a < limit; ++a) {
      if (inRange(a)) sum += pool[a];
    }
    return sum;
  };
  while (n > 0 && held() > 0) {
    uint32_t best = 0;
    for (uint32_t a = 1; a < limit; ++a) {
      // Each point comes from the fullest area, the lowest id winning a tie, which levels the
      // pools. Pools of 5 and 3 with three points to spend go to 4 and 3, then 3 and 3, then 2 and
      // 3 if the first has the lower id.
      if (inRange(a) && pool[a] > 0 && (best == 0 || pool[a] > pool[best])) best = a;
    }
    if (best == 0) break;
    --pool[best];
    ++gResearchPointsSpent[player][best];
    --n;
  }
  return SaturatingSum(held());
}

namespace {

// The part of an area's supply value that its own installations and people
// give: factories x multiplier, 1 for a rail line, the population when the
// player controls the area's nation, and 1.
int64_t AreaOwnSupply(uint32_t area, uint32_t player) {
  const AreaRecord& a = gAreas[area];
  int64_t m = 1;
  int64_t p = 0;
  if (a.nation < NATION_SLOTS && gNations[a.nation].controller == player) {
    m = std::max<int32_t>(NationMultiplier(a.nation), 0);  // no multiplier rule: no factory yield
    p = a.population;
  }
  const int32_t owner = static_cast<int32_t>(player);
  const int64_t factories = CountUnits(owner, area, UNIT_FACTORY);
  const int64_t rail = CountUnits(owner, area, UNIT_RAIL_LINE) > 0 ? 1 : 0;
  // With two factories, a rail line, population 1 and a multiplier of 3, a controlled nation gives
  // 6 + 1 + 1 + 1 = 9. When another player controls the nation, the same area gives 2 + 1 + 0 + 1
  // = 4.
  return factories * m + rail + p + 1;
}

}  // namespace

int32_t AreaSupplyValue(uint32_t area, uint32_t excludedNeighbour, uint32_t player, bool withoutSupply) {
  if (!IsMapArea(area) || !IsPlayer(player) || gAreas[area].owner != player) return 0;
  int64_t value = AreaOwnSupply(area, player);
  if (!withoutSupply) value += CountUnits(static_cast<int32_t>(player), area, UNIT_SUPPLY);
  int64_t terms = 0;
  const AreaRecord& a = gAreas[area];
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const uint32_t n = NeighbourAt(a, k);
    if (n == 0 || gAreas[n].kind == AREA_KIND_SEA) continue;
    // The excluded neighbour is valued as if an enemy held it, whoever owns it. Passing 0 excludes
    // none, since empty slots were skipped above.
    if (n == excludedNeighbour) {
      terms -= 1;
    } else if (gAreas[n].owner == player) {
      // A neighbour's supply units are not part of its share. Neighbours owned by allies add and
      // subtract nothing.
      terms += AreaOwnSupply(n, player);
    } else if (!SameSide(gAreas[n].owner, player)) {
      terms -= 1;
    }
  }
  // The division rounds towards zero: one hostile neighbour alone costs nothing, while three cost
  // 1.
  return SaturatingSum(value + terms / 2);
}

uint32_t TallyAreaNations(uint32_t player, uint32_t table[NATION_SLOTS], uint32_t type) {
  if (table == nullptr) return 0;
  std::memset(table, 0, sizeof(uint32_t) * NATION_SLOTS);
  if (!IsPlayer(player)) return 0;
  uint32_t counted = 0;
  const uint32_t limit = AreaLimit();
  for (uint32_t a = 1; a < limit; ++a) {
    const AreaRecord& r = gAreas[a];
    if (r.owner != player || r.kind == AREA_KIND_SEA) continue;
    if (type != 0 && CountUnits(static_cast<int32_t>(player), a, type) < 1) continue;
    ++counted;
    // Areas at war with the player share one entry that is set to 1, however many there are.
    if (r.nation < NATION_SLOTS && gNations[r.nation].atWar[player] != 0) {
      table[NATION_OCCUPIED] = 1;
    } else if (r.nation < NATION_SLOTS && table[r.nation] == 0) {
      // At least 1 is stored, because a nonzero entry is what shows that the nation is present. An
      // area with an invalid nation is still counted in the result but gets no entry.
      table[r.nation] = static_cast<uint32_t>(std::max<int32_t>(NationMultiplier(r.nation), 1));
    }
  }
  return counted;
}

uint32_t TallyForces(ForceTally table[PLAYER_COUNT][UNIT_TYPE_SLOTS]) {
  if (table == nullptr) return 0;
  std::memset(table, 0, sizeof(ForceTally) * PLAYER_COUNT * UNIT_TYPE_SLOTS);
  uint64_t total = 0;
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    const UnitRecord& u = gUnits[id];
    if (!IsUnitType(u.type) || u.supplyReservedFor != 0 || !IsPlayer(u.owner)) continue;
    ForceTally& entry = table[u.owner][u.type];
    if (u.buildRemaining > 0) {
      const bool paidSome = static_cast<int64_t>(u.buildRemaining) < GetUnitAttribute(id, ATTR_COST, false);
      if (paidSome || u.owner == gCurrentPlayer) {
        // One supply unit under construction stands for 5, any other unit for 1.
        const uint32_t add = u.type == UNIT_SUPPLY ? 5 : 1;
        entry.underConstruction += add;
        total += add;
        continue;
      }
    }
    // These supply units are left out of the service count; the loop after this one adds banked
    // supply for players that keep no supply units.
    if (u.type == UNIT_SUPPLY && PlayerBanksSupply(u.owner)) continue;
    // A multiplicity of 0 or less still counts as one unit.
    const uint32_t m = static_cast<uint32_t>(std::max<int32_t>(u.multiplicity, 1));
    entry.inService += m;
    total += m;
  }
  for (uint32_t p = 1; p < PLAYER_COUNT; ++p) {
    if (PlayerKeepsSupplyUnits(p)) continue;
    table[p][UNIT_SUPPLY].inService += gBankedSupply[p];
    total += gBankedSupply[p];
  }
  // The 64-bit total is capped at the largest 32-bit value instead of wrapping.
  return static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX));
}

uint32_t FindPendingCombatArea(uint32_t player) {
  if (!IsPlayer(player)) return 0;
  const uint32_t limit = AreaLimit();
  for (uint32_t a = 1; a < limit; ++a) {
    if (gGameHooks.IsCombatPending(player, a)) return a;
  }
  return 0;
}

uint32_t UpdatePendingCombatArea(uint32_t player) {
  gPendingCombatArea = FindPendingCombatArea(player);
  return gPendingCombatArea;
}

uint32_t BestOwnNeighbour(uint32_t area, uint32_t player) {
  if (!IsMapArea(area) || !IsPlayer(player)) return 0;
  uint32_t best = 0;
  int64_t bestScore = 0;
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const uint32_t n = NeighbourAt(gAreas[area], k);
    if (!IsLandArea(n) || gAreas[n].owner != player) continue;
    // Both figures come from the last recount. On equal scores the neighbour in the earlier slot
    // is kept.
    const int64_t score = static_cast<int64_t>(gAreas[n].factoryOutput) + gAreas[n].unitCount[UNIT_FACTORY][player] + 1;
    if (best == 0 || score > bestScore) {
      best = n;
      bestScore = score;
    }
  }
  return best;
}

// --- Rules helpers --------------------------------------------------------

bool CompareByOperator(int64_t a, int64_t b, int32_t op) {
  switch (op) {
    case 0: return a == b;
    case 1: return a != b;
    case 2: return a > b;
    case 3: return a >= b;
    case 4: return a < b;
    case 5: return a <= b;
    // An unknown operator makes the condition fail, whatever the two values are.
    default: return false;
  }
}

int32_t EntryValueDiff(const uint8_t* table, uint32_t tableBytes, uint32_t i, uint32_t j) {
  constexpr uint64_t kEntryBytes = 16;
  constexpr uint64_t kValueOffset = 32;
  auto value = [&](uint32_t k, int32_t* out) {
    // Entry 2 has its value at byte 2 * 16 + 32 = 64, so the table must hold at least 68 bytes.
    // The 64-bit offset cannot wrap for a large index.
    const uint64_t at = k * kEntryBytes + kValueOffset;
    if (table == nullptr || at + sizeof(int32_t) > tableBytes) return false;
    // Copying the bytes avoids a misaligned read, as the table is only a byte pointer.
    std::memcpy(out, table + at, sizeof(int32_t));
    return true;
  };
  int32_t vi = 0;
  int32_t vj = 0;
  // An entry that cannot be read gives 0, which the caller cannot tell from two equal values.
  if (!value(i, &vi) || !value(j, &vj)) return 0;
  return SaturatingSum(static_cast<int64_t>(vi) - vj);
}

uint32_t PathToAreaList(uint32_t start, uint32_t end, const uint32_t* pathAreas, uint32_t pathCount,
                        uint32_t* list, uint32_t listSize) {
  if (list == nullptr || listSize == 0) return 0;
  uint32_t n = 0;
  list[n++] = start;
  if (start == end || pathAreas == nullptr) return n;
  // The end area is not appended here; it is in the list only if pathAreas contains it and there
  // is room.
  for (uint32_t k = 0; k < pathCount && n < listSize; ++k) list[n++] = pathAreas[k];
  return n;
}

void ClearConvoyRoutes(uint32_t player, uint32_t from, uint32_t to) {
  if (!IsPlayer(player)) return;
  // From 12 to 345 gives the key 345012. The pair stays unambiguous only while from is below 1000.
  const uint64_t key = static_cast<uint64_t>(to) * 1000 + from;
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    UnitRecord& u = gUnits[id];
    if (u.type != UNIT_TRANSPORT_FLEET || u.owner != player) continue;
    // A route also matches with 1000000 added, so 1345012 is cleared along with 345012. A key of
    // 0, with both ends 0, clears every route of the player's transport fleets.
    if (key != 0 && u.convoyRoute != key && u.convoyRoute != key + 1000000) continue;
    u.convoyRoute = 0;
    if (IsMapArea(u.area)) ClearAiGarrisonWant(u.area, UNIT_TRANSPORT_FLEET);
  }
  if (from == 0) ClearAiGarrisonWant(0, UNIT_TRANSPORT_FLEET);
}

bool SeaStepAllowed(uint32_t from, uint32_t to, uint32_t area, uint32_t unit) {
  if (!IsMapArea(from) || !IsMapArea(to)) return false;
  const uint32_t fromKind = gAreas[from].kind;
  const uint32_t toKind = gAreas[to].kind;
  const bool seaToSea = fromKind == AREA_KIND_SEA && toKind == AREA_KIND_SEA;
  const bool landToLand = fromKind >= 2 && toKind >= 2;
  const bool leavesSeaHere = fromKind == AREA_KIND_SEA && area == from;
  const bool entersSeaHere = toKind == AREA_KIND_SEA && area == to;
  // A step between land and sea is allowed only when its sea end is the given area. Steps from sea
  // to sea, or between two areas of kind 2 and above, do not depend on it.
  if (!(seaToSea || landToLand || leavesSeaHere || entersSeaHere)) return false;
  if (unit == 0) return true;
  if (!IsLiveUnit(unit)) return false;
  const UnitRecord& u = gUnits[unit];
  const uint32_t steps = std::min(u.moveSteps, UNIT_MAX_MOVE_STEPS);
  int32_t sum = 0;
  for (uint32_t s = 0; s < steps; ++s) {
    // Only steps of kind 5 and above count, each entry into the area adding 1 and each exit taking
    // 1 away. One entry without an exit leaves 1 and refuses the step; an exit after it restores
    // 0.
    if (u.stepKind[s] < 5) continue;
    if (u.stepFrom[s] == area && u.stepStratFrom[s] != 0) --sum;
    if (u.stepTo[s] == area && u.stepStratTo[s] != 0) ++sum;
  }
  return sum == 0;
}

uint32_t HostileStraitGuards(uint32_t unit, uint32_t from, uint32_t to) {
  if (!IsLiveUnit(unit) || !IsMapArea(from) || !IsMapArea(to)) return 0;
  const UnitRecord& u = gUnits[unit];
  // Submarines, units whose home is the starting area and units that cannot act meet no guards.
  if (u.type == UNIT_SUBMARINE_FLEET || u.homeArea == from || !UnitCanAct(unit)) return 0;
  const int32_t k = NeighbourIndex(to, from, false);
  const bool strait = k >= 0 && gAreas[from].sideKinds[k] == 2;
  // Without a side of kind 2, the step must run between two sea areas that list each other as
  // neighbours.
  if (!strait) {
    if (!IsSeaArea(from) || !IsSeaArea(to)) return 0;
    if (!AreasAdjacent(from, to) || !AreasAdjacent(to, from)) return 0;
  }
  uint32_t guards = 0;
  const AreaRecord& f = gAreas[from];
  for (uint32_t i = 0; i < AREA_NEIGHBOURS && f.neighbours[i] != 0; ++i) {
    const uint32_t n = NeighbourAt(f, i);
    if (n == 0 || n == to || !IsLandArea(n)) continue;
    const AreaRecord& g = gAreas[n];
    if (SameSide(g.owner, u.owner) || g.owner == PLAYER_NEU || g.kind == AREA_KIND_SPECIAL) continue;
    // A land area with an empty second neighbour slot, or with side kind 5 in that slot, guards
    // without bordering the destination. Any other must list the destination among its neighbours.
    bool guardsStrait = g.neighbours[1] == 0 || g.sideKinds[1] == 5;
    for (uint32_t j = 0; !guardsStrait && j < AREA_NEIGHBOURS && g.neighbours[j] != 0; ++j) {
      if (g.neighbours[j] == static_cast<int32_t>(to)) guardsStrait = true;
    }
    if (guardsStrait) ++guards;
  }
  return guards;
}

void MakeFrozenMover(FrozenMover* m, uint32_t unit) {
  *m = FrozenMover{};
  // The default state is not live, and FrozenMoverBlocked never blocks such a mover.
  if (!IsLiveUnit(unit)) return;
  const UnitRecord& u = gUnits[unit];
  m->live = true;
  m->unit = unit;
  m->owner = u.owner;
  m->supply = u.type == UNIT_SUPPLY;
  m->neverExempt =
      GetUnitAttribute(unit, ATTR_CLASS, false) == 3 || u.type == UNIT_FACTORY || u.type == UNIT_SUBMARINE_FLEET;
  if (IsPlayer(m->owner)) {
    const uint32_t count = std::min<uint32_t>(gFrozenMovers.count[m->owner], 8);
    // An entry of 0 among the counted ones lists every unit of that owner.
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t listed = gFrozenMovers.units[m->owner][i];
      if (listed == 0 || listed == unit) m->listed = true;
    }
  }
  m->alliedCrossing = m->owner == PLAYER_UN && !m->supply;
  m->sovietRule = m->owner == PLAYER_SOV && !m->supply;
  if (m->sovietRule) {
    // Stored with the mover, so a FrozenMover should be built again after the frozen state, the
    // unit or the mover lists change.
    m->sovietBothFrozen = IsMapArea(114) && IsMapArea(201) && gAreas[114].frozen != 0 && gAreas[201].frozen != 0;
    for (uint32_t home : {90u, 91u, 92u, 93u, 94u, 95u, 106u, 165u, 201u}) {
      if (u.homeArea == home) m->sovietHome = true;
    }
  }
}

bool FrozenMoverBlocked(const FrozenMover& m, uint32_t from, uint32_t to, uint32_t mode) {
  if (!m.live) return false;
  if (from != 0 && !IsMapArea(from)) return false;
  if (to != 0 && !IsMapArea(to)) return false;
  const uint32_t owner = m.owner;
  const bool supply = m.supply;

  bool blocked = false;
  // A start area owned by the mover decides alone; the frozen state of the destination is then not
  // looked at. A value of 1 blocks every mode, and 2 blocks all but mode 5.
  if (from != 0 && !supply && gAreas[from].owner == owner) {
    const int16_t f = gAreas[from].frozen;
    blocked = f == 1 || (f == 2 && mode != 5);
  } else if (to != 0) {
    const AreaRecord& t = gAreas[to];
    if (!supply && t.owner == owner) {
      blocked = t.frozen == 1 || (t.frozen == 2 && mode != 5);
    } else {
      // For a destination not owned by the mover, a start area with no second neighbour lifts the
      // block. Supply units ignore the frozen state but are still stopped by neutral land.
      const bool openFrom = from == 0 || gAreas[from].neighbours[1] != 0;
      const bool frozenTo = !supply && t.frozen != 0;
      const bool neutralLand = t.owner == PLAYER_NEU && t.kind != AREA_KIND_SEA;
      blocked = openFrom && (frozenTo || neutralLand);
    }
  }

  // The exemptions below hold only inside the owner's own areas; if either end belongs to someone
  // else, the result stands.
  if ((to != 0 && gAreas[to].owner != owner) || (from != 0 && gAreas[from].owner != owner)) return blocked;
  // This comes before the later rules, so these units also miss the release that sovietRule can
  // give.
  if (m.neverExempt) return blocked;

  bool exempt = m.listed;
  if (m.alliedCrossing && to != 0) {
    // True when exactly one end lies in nation 10; such a step costs a listed unit its exemption.
    const bool crossesUs = (gAreas[to].nation == 10) != (from != 0 && gAreas[from].nation == 10);
    const bool intoFrozen = from != 0 && gAreas[from].frozen == 0 && gAreas[to].frozen != 0;
    if ((from != 0 && crossesUs) || intoFrozen) exempt = false;
  }

  if (m.sovietRule) {
    // Unless both areas are frozen, the block is lifted altogether, whether the unit is listed or
    // not.
    if (!m.sovietBothFrozen) return false;
    if (m.sovietHome) exempt = false;
  }
  return blocked && !exempt;
}

bool FrozenMoveBlocked(uint32_t unit, uint32_t from, uint32_t to, uint32_t mode) {
  FrozenMover m;
  // The mover is built for this one question. For many steps of one unit, build it once and call
  // FrozenMoverBlocked directly.
  MakeFrozenMover(&m, unit);
  return FrozenMoverBlocked(m, from, to, mode);
}

void NumberHumanPlayers() {
  uint32_t number = 0;
  for (uint32_t i = 0; i < 5; ++i) {
    const uint32_t p = gPlayerOrder[i];
    if (p == 0 || !IsPlayer(p)) continue;
    // Numbers start at 1 and follow the playing order. Computer players are skipped without using
    // up a number, and their old entries are left as they were.
    if (PlayerOptionWord(p, OPTION_COMPUTER_CONTROLLED) == 0) gHumanPlayerNumber[p] = ++number;
  }
}

void HandOverSupplyUnit(uint32_t unit) {
  if (!IsLiveUnit(unit)) return;
  UnitRecord& u = gUnits[unit];
  if (u.type != UNIT_SUPPLY || !IsLandArea(u.area)) return;
  const uint32_t areaOwner = gAreas[u.area].owner;
  // Nothing changes unless the area's owner is another player on the same side. Only the owner
  // field is written, so counts kept per player stay as they are until a recount.
  if (areaOwner >= 1 && IsPlayer(areaOwner) && areaOwner != u.owner && SameSide(areaOwner, u.owner)) {
    u.owner = areaOwner;
  }
}

void CollectAreaResources(uint32_t player) {
  if (!IsPlayer(player)) return;
  const uint32_t limit = AreaLimit();
  for (uint32_t a = 1; a < limit; ++a) {
    AreaRecord& r = gAreas[a];
    // Done for all the player's areas in a pass of its own, so that every plan is set before the
    // first draw on a grid.
    if (r.owner == player) r.plannedProduction = std::min(r.factoryPoints, r.unitsBuilding);
  }
  for (uint32_t a = 1; a < limit; ++a) {
    AreaRecord& r = gAreas[a];
    if (r.owner != player || r.factoryPoints == 0) continue;
    // A single resource unit counts as 2, as in ResourcePoolCapacity, but never more than the
    // factory points.
    int64_t c = r.resourceUnits == 1 ? 2 : r.resourceUnits;
    c = std::min<int64_t>(c, r.factoryPoints);
    const int64_t planned = r.plannedProduction;
    if (static_cast<int64_t>(r.resPool) < c + planned) {
      // With 4 factory points, 3 units building and one resource unit, c is 2 and planned is 3, so
      // a pool below 5 leads to a call. A pool of 1 asks for 2, and a pool of 4 passes -1.
      const int64_t lack = planned - static_cast<int64_t>(r.resPool);
      gGameHooks.TakeResourcesForArea(a, SaturatingSum(lack));
    }
  }
}
