#include "game/state/area_status.h"

#include <algorithm>
#include <cstring>

#include "engine/math_util.h"
#include "game/records/area_record.h"
#include "game/state/hooks.h"
#include "game/records/records.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"

namespace {

void AddTo(int16_t& field, int64_t n) {
  field = static_cast<int16_t>(std::clamp<int64_t>(field + n, INT16_MIN, INT16_MAX));
}

void AddTo(uint16_t& field, int64_t n) {
  field = static_cast<uint16_t>(std::clamp<int64_t>(field + n, 0, UINT16_MAX));
}

void AddTo(uint32_t& field, int64_t n) {
  field = static_cast<uint32_t>(std::clamp<int64_t>(field + n, 0, UINT32_MAX));
}

void ClearArea(AreaRecord& a, bool all) {
  a.resourceUnits = 0;
  a.factoryOutput = 0;
  a.coastalFactoryOutput = 0;
  a.supplyDemand = 0;
  if (all) {
    a.unitsBuilding = 0;
    a.unitsFinishing = 0;
    // The building counts go with unitsBuilding: only a full recount sees
    // the units under construction again.
    std::memset(a.buildingCount, 0, sizeof a.buildingCount);
  }
  for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
    a.combatPresence[p] = 0;
    a.transportCapacity[p] = 0;
    a.transportUsed[p] = 0;
    a.amphibiousCapacity[p] = 0;
    a.amphibiousUsed[p] = 0;
    for (uint32_t t = 0; t < UNIT_TYPE_SLOTS; ++t) a.unitCount[t][p] = 0;
  }
}

// The classes of the current player's units in an area where it has a
// battle to fight, one bit per combat class.
uint32_t PendingBattleClasses(uint32_t area) {
  const uint32_t player = gCurrentPlayer;
  if (player >= PLAYER_COUNT || !gGameHooks.IsCombatPending(player, area)) return 0;
  uint32_t classes = 0;
  UnitWalk walk;
  InitUnitWalk(walk);
  while (const uint32_t unit = NextAreaUnit(walk, area, 0, static_cast<int32_t>(player), 0)) {
    classes |= 1u << (UnitCombatClass(unit, 0) & 31);
  }
  return classes;
}

// The figures the interface reads for the player on the move; they need
// the area's counts.
void UpdateMoverFigures(uint32_t area) {
  AreaRecord& r = gAreas[area];
  r.pendingBattleClasses = PendingBattleClasses(area);
  // Without supply units of the player there is nothing to spare (the
  // counts hold the same units as the walk would).
  int32_t spare = 0;
  if (gCurrentPlayer < PLAYER_COUNT && r.unitCount[UNIT_SUPPLY][gCurrentPlayer] > 0) {
    SpareSupplyInArea(area, gCurrentPlayer, 0, &spare);
  }
  r.spareSupply = static_cast<uint32_t>(std::max(spare, 0));
}

void ClearPlayerTotals() {
  for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
    std::memset(gPlayerStates[p].unitTotals, 0, sizeof gPlayerStates[p].unitTotals);
  }
}

// The units of player p and type t that an area's counts hold. Column 0
// counts every player's units, and a unit of player 0 once more.
int64_t CountedUnits(const AreaRecord& a, uint32_t t, uint32_t p) {
  if (p != 0) return a.unitCount[t][p];
  int64_t others = 0;
  for (uint32_t q = 1; q < PLAYER_COUNT; ++q) others += a.unitCount[t][q];
  return (a.unitCount[t][0] - others) / 2;
}

// Takes the units an area's counts hold out of the players' map totals
// (before the area is counted again).
void RemoveAreaFromTotals(const AreaRecord& a) {
  for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
    uint32_t* totals = gPlayerStates[p].unitTotals;
    for (uint32_t t = 1; t < UNIT_TYPE_SLOTS; ++t) {
      const int64_t n = std::max<int64_t>(CountedUnits(a, t, p), 0);
      totals[t] = static_cast<uint32_t>(std::max<int64_t>(int64_t{totals[t]} - n, 0));
    }
  }
}

// What a unit standing in a land area adds to its supply demand.
int64_t LandDemand(uint32_t id) {
  const UnitRecord& u = gUnits[id];
  int64_t demand = int64_t{GetUnitAttribute(id, ATTR_SUPPLY_USE, false)} + GetUnitAttribute(id, ATTR_FUEL_USE, false);
  if (u.damage > 0 && GetUnitAttribute(id, ATTR_TYPE_OF_UNIT, false) == 5) demand += 5 * static_cast<int64_t>(u.damage);
  return demand * UnitMultiplicity(id);
}

// What a unit at sea adds to the supply demand of its owner's best land
// area beside the sea.
int64_t SeaSupplyUse(uint32_t id) {
  return int64_t{GetUnitAttribute(id, ATTR_SUPPLY_USE, false)} * UnitMultiplicity(id);
}

// Units a recount counts: of a unit type, of a player, not supply reserved
// for another unit's move.
bool Countable(uint32_t id) {
  const UnitRecord& u = gUnits[id];
  return IsUnitType(u.type) && u.supplyReservedFor == 0 && u.owner < PLAYER_COUNT;
}

// Walks an area's list, calling f for each unit a recount counts; false
// when the list meets more units than the table holds (it runs in a circle).
template <typename F>
bool ForEachListedUnit(uint32_t area, F f) {
  const uint32_t limit = UnitLimit();
  uint32_t steps = 0;
  for (uint32_t id = NextUnitInArea(0, area, 0, 0); id != 0; id = NextUnitInArea(id, area, 0, 0)) {
    if (++steps > limit) return false;
    if (Countable(id)) f(id);
  }
  return true;
}

// The supply the units in the sea areas beside a land area draw from it.
int64_t SupplyDrawnFromSea(uint32_t land) {
  const AreaRecord& r = gAreas[land];
  int64_t drawn = 0;
  for (uint32_t k = 0; k < AREA_NEIGHBOURS && r.neighbours[k] != 0; ++k) {
    const uint32_t sea = static_cast<uint32_t>(r.neighbours[k]);
    if (!IsSeaArea(sea)) continue;
    ForEachListedUnit(sea, [&](uint32_t id) {
      if (BestOwnNeighbour(sea, gUnits[id].owner) == land) drawn += SeaSupplyUse(id);
    });
  }
  return drawn;
}

// The supply demand of a land area afresh: its own units and those at sea
// that draw from it.
void RecountLandSupplyDemand(uint32_t land) {
  AreaRecord& r = gAreas[land];
  r.supplyDemand = 0;
  ForEachListedUnit(land, [&](uint32_t id) {
    if (gUnits[id].area == land) AddTo(r.supplyDemand, LandDemand(id));
  });
  AddTo(r.supplyDemand, SupplyDrawnFromSea(land));
}

void CountUnit(uint32_t id, bool all) {
  UnitRecord& u = gUnits[id];
  const uint32_t p = u.owner;
  const uint32_t t = u.type;
  if (p >= PLAYER_COUNT) return;

  if (IsMapArea(u.area)) {
    AreaRecord& seen = gAreas[u.area];
    seen.visibleTo[p] = 1;
    if (seen.spyRevealed[p] == 0) seen.spyRevealed[p] = 2;
  }
  if (all) gGameHooks.InvalidateUnitPath(id);

  const uint32_t at = u.area != 0 ? u.area : u.buildArea;
  if (!IsMapArea(at)) return;
  AreaRecord& a = gAreas[at];
  // An instant unit (still to pay -1) has nothing left to pay: it is not building.
  const int64_t toPay = static_cast<int32_t>(u.buildRemaining);
  if (all && a.owner == p && u.buildArea == at && toPay > 0 && u.frozen == 0) {
    if (u.buildRemaining == 1 && t != UNIT_SUPPLY) a.unitsFinishing += 2;
    a.unitsBuilding += 1;
    AddTo(a.buildingCount[t], 1);
    return;
  }
  if (u.area != at) return;

  const int64_t m = UnitMultiplicity(id);
  gPlayerStates[p].unitTotals[t] += static_cast<uint32_t>(m);
  AddTo(a.unitCount[t][p], m);
  AddTo(a.unitCount[0][p], m);
  AddTo(a.unitCount[t][0], m);
  if (t != UNIT_SUPPLY && t < UNIT_RAIL_LINE) a.combatPresence[p] = 1;

  if (UnitCombatClass(id, 0) == COMBAT_CLASS_AIR && u.baseArea == at) {
    const uint32_t reach = static_cast<uint32_t>(std::clamp(GetUnitAttribute(id, ATTR_SPEED, false), 0, 2));
    if (reach > a.airReach[p]) a.airReach[p] = reach;
  }

  if (a.kind != AREA_KIND_SEA) {
    AddTo(a.supplyDemand, LandDemand(id));
  } else {
    // The supply of a unit at sea is drawn from its owner's best land area
    // beside it, which is added once every area's figures stand.
    AddTo(a.supplyDemand, GetUnitAttribute(id, ATTR_FUEL_USE, false) * m);
  }

  if (t == UNIT_TRANSPORT_FLEET || t == UNIT_RAIL_LINE) {
    int64_t c = GetUnitAttribute(id, ATTR_TRANSPORT_CAPACITY, false);
    int64_t amph = GetUnitAttribute(id, ATTR_AMPHIBIOUS_CAPACITY, false);
    if (u.damage >= 2) {
      c = 0;
      amph = 0;
    } else if (u.damage == 1) {
      c /= 2;
      amph /= 2;
    }
    const bool fleetAtSea = t == UNIT_TRANSPORT_FLEET && a.kind == AREA_KIND_SEA;
    if (fleetAtSea || t == UNIT_RAIL_LINE) {
      for (uint32_t e : {p, 0u}) {
        AddTo(a.transportCapacity[e], c * m);
        AddTo(a.transportUsed[e], u.transportUsed);
        if (fleetAtSea) {
          AddTo(a.amphibiousCapacity[e], amph * m);
          AddTo(a.amphibiousUsed[e], u.amphibiousUsed);
        }
      }
    }
  } else if (t == UNIT_FACTORY) {
    ClearNationWarWithController(u.nation);
    AddTo(a.factoryOutput, static_cast<int64_t>(UnitOutputValue(id, true)) * m);
  } else if (t == UNIT_RESOURCE) {
    AddTo(a.resourceUnits, m);
  }
}

}  // namespace

namespace {

// Counts the units of one area's list; false when the list runs in a
// circle (its units are then not all counted).
bool CountAreaList(uint32_t area) {
  return ForEachListedUnit(area, [](uint32_t id) { CountUnit(id, false); });
}

// The land areas beside a sea area.
template <typename F>
void ForEachLandBeside(uint32_t sea, F f) {
  const AreaRecord& r = gAreas[sea];
  for (uint32_t k = 0; k < AREA_NEIGHBOURS && r.neighbours[k] != 0; ++k) {
    const uint32_t land = static_cast<uint32_t>(r.neighbours[k]);
    if (IsMapArea(land) && !IsSeaArea(land)) f(land);
  }
}

// After one area's recount: the supply drawn across the coast. A sea area's
// units draw from the land beside it; a land area's factories decide which
// land beside its seas they draw from. The demand of each land area that can
// have changed is made afresh.
void SettleCoastalSupply(uint32_t area) {
  if (IsSeaArea(area)) {
    ForEachLandBeside(area, RecountLandSupplyDemand);
    return;
  }
  // The area's own units are counted: what is drawn from it at sea is added.
  AddTo(gAreas[area].supplyDemand, SupplyDrawnFromSea(area));
  const AreaRecord& r = gAreas[area];
  for (uint32_t k = 0; k < AREA_NEIGHBOURS && r.neighbours[k] != 0; ++k) {
    const uint32_t sea = static_cast<uint32_t>(r.neighbours[k]);
    if (!IsSeaArea(sea)) continue;
    ForEachLandBeside(sea, [area](uint32_t land) {
      if (land != area) RecountLandSupplyDemand(land);
    });
  }
}

// After a recount of every area: the supply the units at sea draw from the
// land beside them, once the land's figures that choose it are whole.
void AddSupplyDrawnFromSea() {
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    const UnitRecord& u = gUnits[id];
    if (!IsSeaArea(u.area) || !Countable(id)) continue;
    if (const uint32_t land = BestOwnNeighbour(u.area, u.owner)) AddTo(gAreas[land].supplyDemand, SeaSupplyUse(id));
  }
}

}  // namespace

void RecomputeAreaStatus(uint32_t area) {
  const bool all = area == 0;
  if (!all && !IsMapArea(area)) return;
  const uint32_t first = all ? 1 : area;
  const uint32_t last = all ? AreaLimit() : area + 1;

  if (all) {
    ClearPlayerTotals();
  } else {
    // The totals stay those of the whole map: the area's part of them goes
    // and comes back as it is counted afresh.
    RemoveAreaFromTotals(gAreas[area]);
  }
  for (uint32_t a = first; a < last; ++a) ClearArea(gAreas[a], all);

  if (all) {
    const uint32_t limit = UnitLimit();
    for (uint32_t id = 1; id < limit; ++id) {
      const UnitRecord& u = gUnits[id];
      if (!IsUnitType(u.type) || u.supplyReservedFor != 0) continue;
      CountUnit(id, true);
    }
    AddSupplyDrawnFromSea();
  } else if (!CountAreaList(area)) {
    // The list ran in a circle: it is rebuilt and counted again from nothing.
    ++gUnitListDamageCount;
    RepairAreaUnitList(area);
    RemoveAreaFromTotals(gAreas[area]);
    ClearArea(gAreas[area], all);
    CountAreaList(area);
  }
  if (!all) SettleCoastalSupply(area);

  for (uint32_t a = first; a < last; ++a) {
    AreaRecord& r = gAreas[a];
    if (r.factoryOutput > 0) {
      for (uint32_t k = 0; k < AREA_NEIGHBOURS && r.neighbours[k] != 0; ++k) {
        if (IsSeaArea(static_cast<uint32_t>(r.neighbours[k]))) {
          r.coastalFactoryOutput = r.factoryOutput;
          break;
        }
      }
    }
    UpdateMoverFigures(a);
  }
}

namespace {

// What a recount of every area does for a unit beyond the counts of the
// area it stands in: where it is seen, its cached path, and for a unit under
// construction the building figures of its build area. True when the unit
// is under construction and counted there.
bool NoteUnitEverywhere(uint32_t id) {
  UnitRecord& u = gUnits[id];
  const uint32_t p = u.owner;
  const uint32_t t = u.type;
  if (p >= PLAYER_COUNT) return true;
  if (IsMapArea(u.area)) {
    AreaRecord& seen = gAreas[u.area];
    seen.visibleTo[p] = 1;
    if (seen.spyRevealed[p] == 0) seen.spyRevealed[p] = 2;
  }
  gGameHooks.InvalidateUnitPath(id);
  const uint32_t at = u.area != 0 ? u.area : u.buildArea;
  if (!IsMapArea(at)) return true;
  AreaRecord& a = gAreas[at];
  if (a.owner == p && u.buildArea == at && u.buildRemaining > 0 && u.frozen == 0) {
    if (u.buildRemaining == 1 && t != UNIT_SUPPLY) a.unitsFinishing += 2;
    a.unitsBuilding += 1;
    AddTo(a.buildingCount[t], 1);
    return true;
  }
  return u.area != at;
}

// The parts of counting a unit into its own area that reach beyond the
// area's own counts: a factory's nation, and the reach of an air unit at its
// base (which only ever grows).
void NoteStandingUnit(uint32_t id) {
  const UnitRecord& u = gUnits[id];
  const uint32_t p = u.owner;
  AreaRecord& a = gAreas[u.area];
  if (u.type == UNIT_FACTORY) ClearNationWarWithController(u.nation);
  if (u.baseArea == u.area && a.airReach[p] < 2 && UnitCombatClass(id, 0) == COMBAT_CLASS_AIR) {
    const uint32_t reach = static_cast<uint32_t>(std::clamp(GetUnitAttribute(id, ATTR_SPEED, false), 0, 2));
    if (reach > a.airReach[p]) a.airReach[p] = reach;
  }
}

}  // namespace

void RecountPlacedUnit(uint32_t unit) {
  const uint32_t area = IsLiveUnit(unit) ? gUnits[unit].area : 0;
  // Supply drawn at sea goes to a land area beside it, which only a recount
  // of every area puts right.
  if (!IsMapArea(area) || IsSeaArea(area)) {
    RecomputeAreaStatus(0);
    return;
  }
  const uint32_t end = AreaLimit();
  for (uint32_t a = 1; a < end; ++a) {
    AreaRecord& r = gAreas[a];
    r.unitsBuilding = 0;
    r.unitsFinishing = 0;
    std::memset(r.buildingCount, 0, sizeof r.buildingCount);
  }
  // One light pass over the table for what is not kept per area: the units
  // under construction (payments are not recounted), where units are seen
  // and their cached paths. The other areas' mover figures stand: they read
  // only their own areas' units and the player's options.
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    const UnitRecord& u = gUnits[id];
    if (!IsUnitType(u.type) || u.supplyReservedFor != 0) continue;
    if (NoteUnitEverywhere(id)) continue;
    NoteStandingUnit(id);
  }
  // The area's own counts and what the player on the move reads of it.
  RecomputeAreaStatus(area);
}

void RefreshMoverFigures() {
  const uint32_t end = AreaLimit();
  for (uint32_t a = 1; a < end; ++a) UpdateMoverFigures(a);
}

// --- Supply network -------------------------------------------------------

namespace {

// Every source is pushed once and every area, expanded at most once, pushes
// at most its 13 neighbours.
static_assert(SUPPLY_NETWORK_STACK >= (AREA_SLOTS - 1) * (1 + AREA_NEIGHBOURS));

struct SupplyNetworkWork {
  int16_t grid[AREA_SLOTS][2];
  uint8_t visited[AREA_SLOTS];
  uint8_t connected[AREA_SLOTS];
  uint16_t stack[SUPPLY_NETWORK_STACK];
  uint32_t top;

  void Push(uint32_t area) { stack[top++] = static_cast<uint16_t>(area); }
};

bool OwnedByOrNeutral(const AreaRecord& a, uint32_t player) {
  return a.owner == player || a.owner == PLAYER_NEU;
}

// a reaches n when a stands in n's neighbour list on a side that is not of
// kind 8.
bool Reaches(uint32_t a, const AreaRecord& n) {
  for (uint32_t k = 0; k < AREA_NEIGHBOURS && n.neighbours[k] != 0; ++k) {
    if (n.neighbours[k] == static_cast<int32_t>(a)) return n.sideKinds[k] != 8;
  }
  return false;
}

}  // namespace

void UpdateSupplyNetwork(uint32_t player) {
  if (player < 1 || player >= PLAYER_COUNT) return;
  static SupplyNetworkWork work;
  std::memset(&work, 0, offsetof(SupplyNetworkWork, stack));
  work.top = 0;
  const uint32_t limit = AreaLimit();

  for (uint32_t a = 1; a < limit; ++a) {
    const AreaRecord& r = gAreas[a];
    if (r.owner == player && r.factoryOutput >= 1) {
      work.Push(a);
      work.grid[a][0] = static_cast<int16_t>(a);
    }
    if (r.kind == AREA_KIND_SEA) {
      work.connected[a] = r.unitCount[UNIT_TRANSPORT_FLEET][player] > 0;
    } else if (OwnedByOrNeutral(r, player)) {
      work.connected[a] = r.unitCount[UNIT_RAIL_LINE][player] > 0 || r.unitCount[UNIT_RAIL_LINE][PLAYER_NEU] > 0;
    }
  }

  while (work.top > 0) {
    const uint32_t a = work.stack[--work.top];
    if (work.visited[a] || !work.connected[a]) continue;
    work.visited[a] = 1;
    const AreaRecord& r = gAreas[a];
    for (uint32_t k = 0; k < AREA_NEIGHBOURS && r.neighbours[k] != 0; ++k) {
      const int32_t id = r.neighbours[k];
      if (id < 1 || static_cast<uint32_t>(id) >= limit) continue;
      const uint32_t n = static_cast<uint32_t>(id);
      if (work.grid[n][0] == work.grid[a][0]) continue;
      const AreaRecord& nr = gAreas[n];
      const bool passable = nr.kind == AREA_KIND_SEA ? work.connected[n] != 0 : OwnedByOrNeutral(nr, player);
      if (!passable || !Reaches(a, nr)) continue;
      if (!work.connected[n] && work.grid[n][0] != 0) work.grid[n][1] = work.grid[n][0];
      work.grid[n][0] = work.grid[a][0];
      // Each area is expanded once and pushes at most 13 neighbours, so the
      // stack cannot run full.
      work.Push(n);
    }
  }

  for (uint32_t a = 1; a < limit; ++a) {
    AreaRecord& r = gAreas[a];
    if (work.grid[a][0] > 0) {
      SetAreaIsolated(a, player, false);
      r.resourceGrid[player][0] = work.grid[a][0];
      r.resourceGrid[player][1] = work.grid[a][1];
    } else {
      r.resourceGrid[player][0] = 0;
      r.resourceGrid[player][1] = 0;
      SetAreaIsolated(a, player, true);
    }
  }
}

void SetAreaIsolated(uint32_t area, uint32_t player, bool on) {
  if (!IsMapArea(area) || player < 1 || player >= PLAYER_COUNT) return;
  const uint8_t bit = static_cast<uint8_t>(1u << (player - 1));
  if (on) {
    gAreas[area].isolatedMask |= bit;
  } else {
    gAreas[area].isolatedMask &= static_cast<uint8_t>(~bit);
  }
}

bool AreaIsolatedFor(uint32_t area, uint32_t player) {
  if (!IsMapArea(area) || player < 1 || player >= PLAYER_COUNT) return false;
  return (gAreas[area].isolatedMask & (1u << (player - 1))) != 0;
}

int32_t AreaResourceGrid(uint32_t area, uint32_t player) {
  if (!IsMapArea(area) || player >= PLAYER_COUNT) return 0;
  const int16_t* g = gAreas[area].resourceGrid[player];
  if (g[1] > 0) return g[1];
  if (g[0] > 0) return g[0];
  return 0;
}

int32_t SharedResourceGrid(uint32_t player, uint32_t a, uint32_t b) {
  if (!IsMapArea(a) || !IsMapArea(b) || player >= PLAYER_COUNT) return 0;
  const int16_t* ga = gAreas[a].resourceGrid[player];
  const int16_t* gb = gAreas[b].resourceGrid[player];
  for (uint32_t i = 0; i < 2; ++i) {
    if (ga[i] <= 0) continue;
    if (ga[i] == gb[0] || ga[i] == gb[1]) return ga[i];
  }
  return 0;
}

int32_t SumGridPools(uint32_t player, uint32_t area, int32_t* secondSum, uint32_t nation) {
  if (secondSum != nullptr) *secondSum = 0;
  if (player >= PLAYER_COUNT || (area != 0 && !IsMapArea(area))) return 0;
  const uint32_t wanted = area != 0 ? gAreas[area].nation : nation;
  int64_t pools = 0;
  int64_t finishing = 0;
  const uint32_t limit = AreaLimit();
  for (uint32_t a = 1; a < limit; ++a) {
    const AreaRecord& r = gAreas[a];
    if (r.owner != player || r.kind == AREA_KIND_SEA || r.nation != wanted) continue;
    if (area != 0 && a != area && SharedResourceGrid(player, a, area) == 0) continue;
    pools += r.popPool;
    finishing += r.unitsFinishing;
  }
  if (secondSum != nullptr) *secondSum = static_cast<int32_t>(std::min<int64_t>(finishing, INT32_MAX));
  return static_cast<int32_t>(std::min<int64_t>(pools, INT32_MAX));
}

int32_t ConnectedResourcePool(uint32_t player) {
  if (player < 1 || player >= PLAYER_COUNT) return 0;
  UpdateSupplyNetwork(player);
  int64_t sum = 0;
  const uint32_t limit = AreaLimit();
  for (uint32_t a = 1; a < limit; ++a) {
    if (gAreas[a].owner == player && !AreaIsolatedFor(a, player)) sum += gAreas[a].resPool;
  }
  return static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

// --- Garrison requirement -------------------------------------------------

namespace {

// Words of an area's WR_GARRISON rule.
enum GarrisonRuleWord : uint32_t {
  GARRISON_AREA = 0,
  GARRISON_EVALUATED = 2,
  GARRISON_CONSTANT = 3,
  GARRISON_GROWTH_START = 4,
  GARRISON_GROWTH = 5,
  GARRISON_LIST_COUNT = 6,
  GARRISON_LIST = 7,
  GARRISON_PERCENT = 20,
  GARRISON_MODE = 22,
};
constexpr uint32_t kGarrisonListMax = 13;

int64_t ListedStrength(uint32_t listed, uint32_t mode) {
  const AreaRecord& l = gAreas[listed];
  const uint32_t q = l.owner < PLAYER_COUNT ? l.owner : 0;
  auto n = [&](uint32_t type) { return static_cast<int64_t>(l.unitCount[type][q]); };
  const bool known = mode <= 2 || (mode >= 1000 && mode <= 1002);
  if (!known) return 0;
  const uint32_t level = mode % 1000;
  int64_t s = n(UNIT_INFANTRY) + n(UNIT_AIRBORNE) + n(UNIT_ARMOR);
  if (level >= 1) s += n(UNIT_ARTILLERY) + n(UNIT_FLAK);
  if (level == 2) s += n(UNIT_FIGHTER) + n(UNIT_HEAVY_BOMBER) + n(UNIT_TACTICAL_BOMBER) + n(UNIT_CARRIER_AIRGROUP);
  if (mode < 1000) s += n(UNIT_MILITIA);
  return s;
}

void ComputeAreaGarrison(uint32_t area) {
  AreaRecord& a = gAreas[area];
  uint32_t* rule = a.garrisonRule;
  if (rule[GARRISON_EVALUATED] == 0) return;

  int64_t r = 10000;
  const uint32_t count = std::min(rule[GARRISON_LIST_COUNT], kGarrisonListMax);
  for (uint32_t i = 0; i < count && rule[GARRISON_LIST + i] != 0; ++i) {
    const uint32_t listed = rule[GARRISON_LIST + i];
    if (!IsMapArea(listed)) continue;
    if (gAreas[listed].frozen == 0) {
      // The listed area is no longer frozen: the rule is over for good.
      std::memset(a.garrisonRule, 0, sizeof a.garrisonRule);
      r = 0;
      break;
    }
    const int64_t strength = ListedStrength(listed, rule[GARRISON_MODE]);
    r = std::min(r, strength * static_cast<int32_t>(rule[GARRISON_PERCENT]) / 100);
  }
  if (r >= 10000) r = 0;

  const int64_t turns = 4 * (static_cast<int64_t>(gYear) - 1939) + (static_cast<int64_t>(gMonth) - 4) / 3 -
                        static_cast<int32_t>(rule[GARRISON_GROWTH_START]);
  const int64_t requirement =
      r + turns * static_cast<int32_t>(rule[GARRISON_GROWTH]) / 100 + static_cast<int32_t>(rule[GARRISON_CONSTANT]);
  const int64_t floor = a.garrisonFloor;
  a.garrisonReq = Clamp32(std::max(requirement, floor));
}

}  // namespace

void ComputeGarrisonRequirement(uint32_t area) {
  if (area != 0) {
    if (IsMapArea(area)) ComputeAreaGarrison(area);
    return;
  }
  const uint32_t limit = AreaLimit();
  for (uint32_t a = 1; a < limit; ++a) ComputeAreaGarrison(a);
}

// --- End of movement ----------------------------------------------------

namespace {

// The first unit in the area of an owner other than the player.
uint32_t FirstOtherOwnersUnit(uint32_t area, uint32_t player) {
  UnitWalk walk;
  InitUnitWalk(walk);
  return NextAreaUnit(walk, area, 0, -static_cast<int32_t>(player), 0);
}

}  // namespace

void CleanUpAreasAfterMoves(uint32_t player) {
  if (player < 1 || player >= PLAYER_COUNT) return;
  const uint32_t limit = AreaLimit();
  for (uint32_t a = 1; a < limit; ++a) {
    if (gGameHooks.IsCombatPending(player, a)) {
      const uint32_t first = FirstOtherOwnersUnit(a, player);
      const uint32_t defender = first != 0 ? gUnits[first].owner : 0;
      gGameHooks.AttackArea(a, player, defender, 0);
      continue;
    }
    if (gAreas[a].kind == AREA_KIND_SEA) continue;
    const uint32_t first = FirstOtherOwnersUnit(a, player);
    if (first == 0 || !SameSide(gUnits[first].owner, player)) continue;
    constexpr uint32_t kMaxRemoved = 2000;
    uint32_t ids[kMaxRemoved];
    uint32_t n = 0;
    const int32_t notAreaOwner = -static_cast<int32_t>(gAreas[a].owner);
    UnitWalk walk;
    InitUnitWalk(walk);
    while (const uint32_t unit = NextAreaUnit(walk, a, 0, notAreaOwner, 0)) {
      ids[n++] = unit;
      if (n == kMaxRemoved) break;
    }
    for (uint32_t i = 0; i < n; ++i) {
      if (!IsLiveUnit(ids[i])) continue;
      gGameHooks.NetSendUnitDestroyed(ids[i], 0);
      DeleteUnit(ids[i], true, true);
    }
  }
}
