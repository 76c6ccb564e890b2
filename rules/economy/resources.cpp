/*
 * Keeps the factory points, resource pool and population pool of the areas in gAreas, and answers
 * how much a player can still produce. ResetAreaFactoryPoints sets factory points from the
 * factories present, and UpdateAreaPools recomputes area status before it adds population and
 * resources. Building then draws on these figures through UnusedFactoryPoints and
 * ReturnFactoryPoints, while TakeResourcesForArea and DrawPopulationPool move stock in from other
 * areas when one runs short. The unit counts made here also feed the research cost.
 */
#include "rules/economy/resources.h"

#include <algorithm>

#include "game/records/area_record.h"
#include "game/state/area_status.h"
#include "game/state/hooks.h"
#include "game/records/records.h"
#include "game/state/state_queries.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "rules/economy/economy_hooks.h"
#include "rules/economy/economy_util.h"
#include "rules/economy/gifts.h"
#include "rules/turn/phase_machine.h"
#include "rules/hooks/turn_hooks.h"

using economy::AddToCount;
using economy::AreaEnd;
using economy::Clamp32;
using economy::IsPlayerId;
using economy::UnitEnd;

namespace {

constexpr uint32_t kChinaKeyAreas[] = {195, 197, 169, 167, 344, 350, 161};
constexpr uint32_t kSideKindClosed = 8;
constexpr uint32_t kStrategicMode = 5;
constexpr uint32_t kReachFlags = 0x300;  // any capacity, free Neutral rail lines
constexpr uint32_t kEnterSeaFlags = 512;

// The player's factory output standing in (or carried in) one area.
int64_t FactoryOutputIn(uint32_t player, uint32_t area, bool useWorstDamage) {
  int64_t sum = 0;
  UnitWalk walk;
  InitUnitWalk(walk);
  while (uint32_t u = NextAreaUnit(walk, area, 0, static_cast<int32_t>(player), UNIT_FACTORY)) {
    sum += UnitOutputValue(u, useWorstDamage);
  }
  return sum;
}

// Resource units in the area that may produce for the owner filter: 2 each
// undamaged, 1 damaged once; half the sum.
int64_t FreeResourceUnitsIn(int32_t ownerFilter, uint32_t area) {
  // Units that are carried or reserved for supply do not count. Summing before halving lets two
  // damaged units make one point together, and an odd half is dropped: one whole and one damaged
  // give 3 / 2 = 1.
  int64_t sum = 0;
  UnitWalk walk;
  InitUnitWalk(walk);
  while (uint32_t id = NextAreaUnit(walk, area, 0, ownerFilter, UNIT_RESOURCE)) {
    const UnitRecord& u = gUnits[id];
    if (CarrierOf(id) != 0 || u.supplyReservedFor != 0) continue;
    if (u.damage <= 0) {
      sum += 2;
    } else if (u.damage == 1) {
      sum += 1;
    }
  }
  return sum / 2;
}

// Resource units of an area as the grid draw counts them: one counts as two.
int64_t GridWeight(const AreaRecord& a) { return a.resourceUnits == 1 ? 2 : a.resourceUnits; }

}  // namespace

int32_t UnusedFactoryPoints(uint32_t area) {
  if (!IsMapArea(area)) return 0;
  const AreaRecord& a = gAreas[area];
  return Clamp32(std::max<int64_t>(0, static_cast<int64_t>(a.factoryPoints) - a.factoryPointsUsed));
}

// A negative n uses points up. The result stays between 0 and the area's factory points, so with 2
// of 3 used, -1 gives 3 and a further -1 changes nothing.
void ReturnFactoryPoints(uint32_t area, int32_t n) {
  if (!IsMapArea(area)) return;
  AreaRecord& a = gAreas[area];
  const int64_t used = static_cast<int64_t>(a.factoryPointsUsed) - n;
  a.factoryPointsUsed = static_cast<uint32_t>(std::clamp<int64_t>(used, 0, a.factoryPoints));
}

// Area 0 means all areas. Only land the player owns is looked at, so factories standing in another
// owner's area add nothing here.
int32_t CountFactoryPoints(uint32_t player, uint32_t area, int32_t* buildingOut, uint32_t nation,
                           bool useWorstDamage) {
  const uint32_t first = area == 0 ? 1 : area;
  const uint32_t last = area == 0 ? AreaEnd() : std::min(area + 1, AreaEnd());
  int64_t sum = 0;
  int64_t building = 0;
  for (uint32_t a = first; a < last; ++a) {
    const AreaRecord& r = gAreas[a];
    if (r.owner != player || r.kind == AREA_KIND_SEA) continue;
    if (nation != 0 && r.nation != nation) continue;
    sum += FactoryOutputIn(player, a, useWorstDamage);
    building += r.unitsBuilding;
  }
  if (buildingOut != nullptr) *buildingOut = Clamp32(building);
  return Clamp32(sum);
}

// The sign of area picks the scope. Negative takes that one area without asking who owns it, 0
// takes the player's connected areas, and a positive id takes that area, if owned and connected,
// plus the player's land areas on its grid. The nation filter applies only to those other areas.
int32_t CountResourcePoints(int32_t player, int32_t area, int32_t* buildingOut, uint32_t nation, bool poolMode,
                            bool addUsed) {
  const uint32_t end = AreaEnd();
  auto owned = [&](uint32_t a) { return player > 0 && gAreas[a].owner == static_cast<uint32_t>(player); };
  auto connected = [&](uint32_t a) { return !AreaIsolatedFor(a, static_cast<uint32_t>(player)); };
  auto counted = [&](uint32_t a) {
    if (area < 0) return a == static_cast<uint32_t>(-static_cast<int64_t>(area));
    if (area == 0) return owned(a) && connected(a);
    const auto centre = static_cast<uint32_t>(area);
    if (a == centre) return owned(a) && connected(a);
    if (!owned(a) || gAreas[a].kind == AREA_KIND_SEA) return false;
    if (nation != 0 && gAreas[a].nation != nation) return false;
    return SharedResourceGrid(static_cast<uint32_t>(player), centre, a) != 0;
  };
  int64_t sum = 0;
  int64_t building = 0;
  for (uint32_t a = 1; a < end; ++a) {
    if (!counted(a)) continue;
    const AreaRecord& r = gAreas[a];
    building += r.unitsBuilding;
    if (addUsed) building += r.resourcePointsUsed;
    int64_t value = 0;
    if (poolMode) {
      // The pool has already lost what was spent, so addUsed puts it back: 2 left and 1 used count
      // as 3.
      value = static_cast<int64_t>(r.resPool) + (addUsed ? r.resourcePointsUsed : 0);
    } else {
      value = FreeResourceUnitsIn(player, a);
    }
    if (value > 0) sum += value;
  }
  if (buildingOut != nullptr) *buildingOut = Clamp32(building);
  return Clamp32(sum);
}

namespace {

// A unit record that counts for its owner and type: on the map or still
// being paid for.
bool CountsForItsType(uint32_t id) {
  const UnitRecord& u = gUnits[id];
  // A unit that is fully paid but not yet placed falls in neither group and is not counted.
  return IsLiveUnit(id) && (u.area > 0 || (u.buildArea > 0 && economy::BuildRemaining(u) > 0));
}

}  // namespace

int32_t CountPlayerUnitsOfType(uint32_t player, uint32_t type) {
  int32_t n = 0;
  const uint32_t end = UnitEnd();
  for (uint32_t id = 1; id < end; ++id) {
    const UnitRecord& u = gUnits[id];
    if (u.owner != player || u.type != type || !CountsForItsType(id)) continue;
    ++n;
  }
  return n;
}

// Must count by the same rule as CountPlayerUnitsOfType, or the research phase would charge a
// different cost from the one ResearchCost quotes.
void CountPlayerUnitsByType(uint32_t player, std::array<int32_t, UNIT_TYPE_SLOTS>* counts) {
  counts->fill(0);
  const uint32_t end = UnitEnd();
  for (uint32_t id = 1; id < end; ++id) {
    const UnitRecord& u = gUnits[id];
    if (u.owner != player || u.type >= UNIT_TYPE_SLOTS || !CountsForItsType(id)) continue;
    ++(*counts)[u.type];
  }
}

bool ChinaKeyAreaLost() {
  for (uint32_t a : kChinaKeyAreas) {
    if (a >= AREA_SLOTS || gAreas[a].owner != PLAYER_CHI) return true;
  }
  return false;
}

// With an interval set, a refill waits until the countdown is at 0, and only calls at production
// start move the countdown. Interval 2 from countdown 0: the first start refills and sets 2, the
// next two count down to 1 and 0, the fourth refills again.
void ResetAreaFactoryPoints(uint32_t player) {
  if (!IsPlayerId(player)) return;
  int32_t& interval = gSlowProd.value[player];
  int32_t& countdown = gSlowProd.counter[player];
  if (interval != 0 && countdown > 0) {
    if (gPhase == PHASE_PRODUCTION_START) --countdown;
  } else {
    const uint32_t end = AreaEnd();
    for (uint32_t a = 1; a < end; ++a) {
      AreaRecord& r = gAreas[a];
      // Other players' areas are zeroed too, so after a refill only this player's areas have
      // factory points.
      r.factoryPoints = 0;
      r.factoryPointsUsed = 0;
      if (r.owner != player) continue;
      const int32_t points = CountFactoryPoints(player, a, nullptr, 0, true);
      r.factoryPoints = static_cast<uint32_t>(std::max(points, 0));
      r.ownerChangeWord = r.factoryPoints;
    }
    if (gPhase == PHASE_PRODUCTION_START && interval > 0) countdown = Clamp32(int64_t{countdown} + interval);
  }
  SendGameStateBytes(gSlowProd.counter, sizeof gSlowProd.counter);
}

void ResourcePhase(uint32_t player) {
  if (!IsPlayerId(player)) return;
  // China goes on only in months 4 and 10 or once a key area is lost; returning here leaves the
  // old resourcePhaseValue figures in place.
  if (player == PLAYER_CHI && gMonth != 4 && gMonth != 10 && !ChinaKeyAreaLost()) return;
  const uint32_t end = AreaEnd();
  uint32_t best = 0;
  int32_t bestPoints = 0;
  for (uint32_t a = 1; a < end; ++a) {
    gAreas[a].resourcePhaseValue = 0;
    if (gAreas[a].owner != player) continue;
    const int32_t points = CountFactoryPoints(player, a, nullptr, 0, true);
    if (points > bestPoints) {
      bestPoints = points;
      best = a;
    }
  }
  SendGifts(best);
  const uint32_t units = UnitEnd();
  for (uint32_t id = 1; id < units; ++id) {
    const UnitRecord& u = gUnits[id];
    // Factories are counted where they stand, whoever owns the area, unlike in CountFactoryPoints.
    if (u.type != UNIT_FACTORY || u.owner != player || !IsMapArea(u.area) || !IsLiveUnit(id)) continue;
    AddToCount(gAreas[u.area].resourcePhaseValue, UnitOutputValue(id, true));
  }
}

void UpdateAreaPools() {
  gGameHooks.RecomputeAreaStatus(0);
  GrowPopulationPools();
  ProduceResources();
}

void GrowPopulationPools() {
  const uint32_t end = AreaEnd();
  for (uint32_t a = 1; a < end; ++a) {
    AreaRecord& r = gAreas[a];
    if (r.population == 0) continue;
    // Friendly population adds to whatever the pool still holds. Hostile population becomes
    // partisans if the owner has gPartisanAttack set, and otherwise has no effect here.
    if (!AreaNationHostileToOwner(a)) {
      AddToCount(r.popPool, r.population);
    } else if (IsPlayerId(r.owner) && gPartisanAttack[r.owner] != 0) {
      r.partisans = Clamp32(int64_t{r.partisans} + r.population);
    }
  }
}

void ProduceResources() {
  if (gCurrentPlayer == PLAYER_GER) gTurnHooks.ConnectedResourcePool(PLAYER_GER);
  const uint32_t end = AreaEnd();
  for (uint32_t a = 1; a < end; ++a) {
    // These two start from zero in each run, while resPool is not cleared here and output is added
    // to what it holds.
    gAreas[a].giftWord = 0;
    gAreas[a].resourcePointsUsed = 0;
  }
  const bool neutralMonth = gMonth == 1 || gMonth == 7;
  const uint32_t units = UnitEnd();
  for (uint32_t id = 1; id < units; ++id) {
    const UnitRecord& u = gUnits[id];
    if (u.type != UNIT_RESOURCE || !IsMapArea(u.area) || !IsLiveUnit(id)) continue;
    AreaRecord& r = gAreas[u.area];
    // Neutral units in a nation leaning 3 produce only in months 1 and 7.
    if (u.owner == PLAYER_NEU && r.nation < NATION_SLOTS && gNeutralStatus.leaning[r.nation] == 3 &&
        !neutralMonth) {
      continue;
    }
    const uint32_t output = UnitUndamaged(id) ? 1 : 0;
    AddToCount(r.resPool, output);
    AddToCount(r.giftWord, output);
  }
  if (gCurrentPlayer == PLAYER_GER) gTurnHooks.ConnectedResourcePool(PLAYER_GER);
  GiftTransfer();
}

void RefillPopulationPools(uint32_t player) {
  const uint32_t end = AreaEnd();
  for (uint32_t a = 1; a < end; ++a) {
    const AreaRecord& r = gAreas[a];
    if (r.owner != player || r.population == 0 || AreaNationHostileToOwner(a)) continue;
    if (r.unitsFinishing > r.popPool) DrawPopulationPool(a, Clamp32(int64_t{r.unitsFinishing} - r.popPool));
  }
}

void DrawPopulationPool(uint32_t area, int32_t amount) {
  if (!IsMapArea(area)) return;
  AreaRecord& target = gAreas[area];
  const int32_t grid = AreaResourceGrid(area, target.owner);
  const uint32_t end = AreaEnd();
  // Donors share owner, nation and grid, and keep enough for their own finishing units. For an
  // amount of 3, a donor with 4 in the pool and 2 finishing gives 2, and the next gives 1. Any
  // part not found stays unfilled without a report.
  for (uint32_t d = 1; d < end && amount >= 1; ++d) {
    if (d == area) continue;
    AreaRecord& donor = gAreas[d];
    if (donor.owner != target.owner || donor.nation != target.nation) continue;
    if (AreaResourceGrid(d, target.owner) != grid || donor.popPool <= donor.unitsFinishing) continue;
    const int64_t give = std::min<int64_t>(int64_t{donor.popPool} - donor.unitsFinishing, amount);
    donor.popPool -= static_cast<uint32_t>(give);
    AddToCount(target.popPool, give);
    amount -= static_cast<int32_t>(give);
  }
}

void TakeResourcesForArea(uint32_t area, int32_t n) {
  if (!IsMapArea(area)) return;
  AreaRecord& target = gAreas[area];
  const int64_t weight = GridWeight(target);
  int64_t need = n;
  if (weight + need <= 0) return;
  const uint32_t owner = target.owner;
  const uint32_t end = AreaEnd();
  // Each pass asks more of the donors, which still keep what their planned production needs. Pass
  // 0 also leaves them their weight and lets the target stock up by its own; passes 1 and 2 reduce
  // both through div, and pass 3 seeks only the bare request. With n 1, weight 3 and a donor
  // holding 9, planning 1 and weighing 2, the first take is min(8 - 2, 3 + 1, 9) = 4.
  for (int pass = 0; pass < 4; ++pass) {
    for (uint32_t d = 1; d < end; ++d) {
      if (d == area) continue;
      AreaRecord& donor = gAreas[d];
      if (donor.resPool == 0 || donor.resPool <= donor.plannedProduction || donor.owner != owner) continue;
      if (SharedResourceGrid(owner, area, d) == 0) continue;
      const int64_t donorWeight = GridWeight(donor);
      int64_t keep = 0;
      int64_t allowance = 0;
      if (pass == 0) {
        keep = donorWeight;
        allowance = weight;
      } else if (pass < 3) {
        const int64_t div = pass == 1 ? 2 : 4;
        keep = std::min<int64_t>(donorWeight, std::max<int64_t>(donor.resourceUnits / div,
                                                                 donor.plannedProduction / div));
        allowance = std::min<int64_t>(weight, target.plannedProduction / div);
      }
      if (allowance + need < 1) return;
      const int64_t spare = int64_t{donor.resPool} - donor.plannedProduction;
      const int64_t take = std::min({spare - keep, allowance + need, int64_t{donor.resPool}});
      if (take > 0) {
        donor.resPool -= static_cast<uint32_t>(take);
        AddToCount(target.resPool, take);
        // need may fall below zero: the allowance then covers stock beyond the request, and the
        // search ends once both are used up.
        need -= take;
      }
      if (allowance + need < 1) return;
    }
  }
}

uint32_t FindAreaWithOwner(uint32_t owner, uint32_t start, int32_t step, int32_t mode, uint32_t nation) {
  const int64_t end = AreaEnd();
  if (step != 1 && step != -1) return 0;
  // The start area itself is skipped, so the last result can be passed back to continue. Start 0
  // begins at the first or the last area, depending on the direction.
  int64_t at = start != 0 ? start : (step > 0 ? 0 : end);
  for (int i = 0; i < static_cast<int>(AREA_SLOTS); ++i) {
    at += step;
    if (at < 1 || at >= end) return 0;
    const auto a = static_cast<uint32_t>(at);
    const AreaRecord& r = gAreas[a];
    if (owner != 0 && r.owner != owner) continue;
    if (mode == 1 && FindPlayerUnit(UNIT_FACTORY, owner, a) == 0) continue;
    if (mode != 0 && mode != 1) continue;
    if (nation != 0) {
      // Sea never matches a nation. A hostile occupied area matches NATION_OCCUPIED, and still
      // matches its own nation when that is asked for.
      uint32_t value = r.nation;
      if (r.kind == AREA_KIND_SEA) {
        value = 0;
      } else if (nation == NATION_OCCUPIED && AreaNationHostileToOwner(a)) {
        value = NATION_OCCUPIED;
      }
      if (value != nation) continue;
    }
    return a;
  }
  return 0;
}

// Tests whether the player can get next to the area, which itself need not be reachable. The path
// search runs only for neighbours the player owns or sea it may enter, across sides that are not
// closed.
bool CanReachNeighbourOf(uint32_t player, uint32_t from, uint32_t area) {
  if (!IsMapArea(area)) return false;
  const AreaRecord& r = gAreas[area];
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const int32_t id = r.neighbours[k];
    if (id <= 0) break;
    const auto n = static_cast<uint32_t>(id);
    if (!IsMapArea(n) || r.sideKinds[k] == kSideKindClosed) continue;
    const bool usable = gAreas[n].owner == player ||
                        (IsSeaArea(n) && gTurnHooks.CanEnterArea(n, player, -1, kEnterSeaFlags));
    if (usable && gTurnHooks.FindPathWithin(player, from, n, kStrategicMode, kReachFlags)) return true;
  }
  return false;
}

// Supply units on land owned by someone else pass to that owner; those at sea stay as they are.
// The new owner is written before the sync call.
void TransferForeignSupplyUnits(uint32_t player) {
  const uint32_t units = UnitEnd();
  for (uint32_t id = 1; id < units; ++id) {
    UnitRecord& u = gUnits[id];
    if (u.type != UNIT_SUPPLY || u.owner != player || !IsLiveUnit(id) || !IsLandArea(u.area)) continue;
    const uint32_t owner = gAreas[u.area].owner;
    if (owner == player) continue;
    u.owner = owner;
    gGameHooks.NetSyncUnit(id);
  }
}
