#include "rules/movement/interception.h"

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
  bool fought = false;
};

bool IsAir(uint32_t unit) { return GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT) == 1; }
bool Installation(uint32_t type) {
  return type == UNIT_SUPPLY || type == UNIT_RAIL_LINE || type == UNIT_FACTORY || type == UNIT_RESOURCE;
}
bool CarriedOffCarrier(uint32_t unit) { return CarrierOf(unit) != 0 && CarrierFleetOf(unit) == 0; }
bool CanFight(uint32_t unit) { return unit == 0 || UnitCanAct(unit); }
bool Visible(uint32_t area, uint32_t owner) { return owner < PLAYER_COUNT && gAreas[area].visibleTo[owner] != 0; }

void Found(Run& r, uint32_t interceptor, uint32_t target, uint32_t mode, uint32_t area, uint32_t kind) {
  if (gInterceptorCount < 10) gInterceptors[gInterceptorCount] = interceptor;
  ++gInterceptorCount;
  if (!r.execute || r.unit == 0) return;
  gMovementHooks.OpportunityCombat(interceptor, target, mode, area, kind, r.from, r.quiet);
  r.fought = true;
}

uint32_t List(uint32_t area, uint32_t* ids) { return UnitsInArea(area, ids, kMaxListed, 0, 0); }

void DepartureArea(Run& r) {
  static uint32_t ids[kMaxListed];
  const uint32_t n = List(r.from, ids);
  const UnitRecord* u = r.unit != 0 ? &gUnits[r.unit] : nullptr;
  for (uint32_t i = 0; i < n && CanFight(r.unit); ++i) {
    const uint32_t e = ids[i];
    const UnitRecord& eu = gUnits[e];
    if (Installation(eu.type) || (eu.type == UNIT_SUBMARINE_FLEET && eu.hitValue != 0)) continue;
    if (CarriedOffCarrier(e) || UnitArea(e) != r.from || SameSide(eu.owner, r.owner)) continue;
    if (u == nullptr) {
      Found(r, e, 0, r.mode, r.from, 0);
      continue;
    }
    if (u->attackedFrom == r.from) break;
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

bool AirQualifies(const Run& r, uint32_t n, bool strait) {
  const uint32_t narrows = gAreas[n].notNarrows;
  const bool submarine = gUnits[r.unit].type == UNIT_SUBMARINE_FLEET;
  if ((IsSeaArea(r.from) || IsSeaArea(r.to)) && (r.mode == MOVE_MODE_NAVAL || r.mode == MOVE_MODE_STRATEGIC) &&
      !submarine) {
    return true;
  }
  if (!strait || narrows == r.from || narrows == r.to) return false;
  return !(submarine && narrows != 0);
}

void AdjacentAreas(Run& r, uint32_t destination, bool fog) {
  const UnitRecord& u = gUnits[r.unit];
  const int32_t slot = NeighbourIndex(r.to, r.from, false);
  const bool strait = slot >= 0 && gAreas[r.from].sideKinds[slot] == kStraitKind;
  if (!strait && (!(IsSeaArea(r.from) && IsSeaArea(r.to)) || gNoAirOpportunityFire != 0)) return;
  static uint32_t ids[kMaxListed];
  const AreaRecord& f = gAreas[r.from];
  for (uint32_t k = 0; k < AREA_NEIGHBOURS && f.neighbours[k] != 0 && CanFight(r.unit); ++k) {
    const uint32_t n = static_cast<uint32_t>(static_cast<uint16_t>(f.neighbours[k]));
    if (n == r.to || !IsMapArea(n) || (fog && !r.execute && !Visible(n, r.owner))) continue;
    const AreaRecord& na = gAreas[n];
    const bool listsTo = NeighbourIndex(r.to, n, false) >= 0;
    const bool openLand = IsLandArea(n) && (na.neighbours[1] == 0 || na.sideKinds[1] == 5) && u.homeArea != r.from;
    if (!listsTo && !openLand) continue;
    const uint32_t count = List(n, ids);
    for (uint32_t i = 0; i < count && CanFight(r.unit); ++i) {
      const uint32_t e = ids[i];
      const UnitRecord& eu = gUnits[e];
      if (CarriedOffCarrier(e) || SameSide(eu.owner, r.owner) || UnitArea(e) == destination) continue;
      if (eu.owner == r.owner || eu.owner == PLAYER_NEU) continue;
      if (eu.nation >= NATION_SLOTS || r.owner >= PLAYER_COUNT || gNations[eu.nation].atWar[r.owner] == 0) continue;
      if (!gMovementHooks.CanIntercept(e, static_cast<int32_t>(r.unit), n, r.mode, 0)) continue;
      bool fires = false;
      if (eu.type == UNIT_ARTILLERY && strait) {
        fires = na.notNarrows != r.from && na.notNarrows != r.to;
      } else if (IsAir(e) && AirQualifies(r, n, strait)) {
        fires = (eu.baseArea == UnitArea(e) && IsLandArea(UnitArea(e))) || CarrierFleetOf(e) != 0;
      }
      if (fires) Found(r, e, r.unit, r.mode, n, 0);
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
    if (gUnits[t].damage < 2) {
      guard = t;
      break;
    }
  }
  static uint32_t ids[kMaxListed];
  const uint32_t defender = gAreas[r.to].owner;
  const uint32_t count = UnitsInArea(r.to, ids, kMaxListed, defender, 0);
  UnitRecord& u = gUnits[r.unit];
  for (uint32_t i = 0; i < count && CanFight(r.unit); ++i) {
    const uint32_t e = ids[i];
    const UnitRecord& eu = gUnits[e];
    if (!(eu.type == UNIT_ARTILLERY || IsAir(e)) || SameSide(eu.owner, r.owner) || CarriedOffCarrier(e)) continue;
    if (!gMovementHooks.CanIntercept(e, static_cast<int32_t>(guard), r.to, r.mode, kLandingKind)) continue;
    if (gInterceptorCount < 10) gInterceptors[gInterceptorCount] = e;
    ++gInterceptorCount;
    if (!r.execute) continue;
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
    u.undoFloor = static_cast<int32_t>(u.moveSteps) - 1;
    gGameHooks.NetSyncUnit(r.unit);
  }
}

void CarrierAir(Run& r) {
  const UnitRecord& u = gUnits[r.unit];
  if (u.type == UNIT_SUBMARINE_FLEET || r.mode == MOVE_MODE_AIR || !IsSeaArea(r.to)) return;
  static uint32_t ids[kMaxListed];
  const uint32_t count = List(r.to, ids);
  for (uint32_t i = 0; i < count && CanFight(r.unit); ++i) {
    const uint32_t c = ids[i];
    if (gUnits[c].type != UNIT_CARRIER_FLEET || SameSide(gUnits[c].owner, r.owner)) continue;
    int32_t freeCapacity = 0;
    uint32_t elsewhere = 0;
    uint32_t listed = 0;
    const uint32_t group = ListCarriedUnits(c, &freeCapacity, &elsewhere, true, nullptr, 0, &listed);
    if (group == 0 || UnitArea(group) != r.to) continue;
    if (!gMovementHooks.CanIntercept(group, static_cast<int32_t>(r.unit), r.to, r.mode, 0)) continue;
    Found(r, group, r.unit, r.mode, r.to, 0);
  }
}

}  // namespace

uint32_t MoveStep(uint32_t unit, uint32_t destination, uint32_t from, uint32_t to, uint32_t mode, bool execute,
                  bool fog, bool aheadOnly, bool quiet) {
  gInterceptorCount = 0;
  if (!IsMapArea(from) || !IsMapArea(to) || (unit != 0 && !IsLiveUnit(unit))) return 0;
  Run r{unit, unit != 0 ? gUnits[unit].owner : gCurrentPlayer, from, to, mode, execute, quiet};
  if (unit == 0) fog = false;
  if (fog && !execute && !Visible(from, r.owner) && !Visible(to, r.owner)) return 0;
  if (!aheadOnly && !(fog && !Visible(from, r.owner)) && gNoOpportunityFire == 0) DepartureArea(r);
  const bool placed = unit != 0 && gUnits[unit].area != 0 && gUnits[unit].buildArea == 0 && CanFight(unit);
  if (placed && gNoOpportunityFire == 0) {
    const int32_t slot = NeighbourIndex(to, from, false);
    const bool strait = slot >= 0 && gAreas[from].sideKinds[slot] == kStraitKind;
    if (strait || !aheadOnly) AdjacentAreas(r, destination, fog);
  }
  if (placed && !aheadOnly) Landing(r);
  if (unit != 0 && !aheadOnly && CanFight(unit)) CarrierAir(r);
  if (r.fought && !quiet) gMovementHooks.ShowInterception(unit, from, to);
  return gInterceptorCount;
}
