/*
 * Decides which unit may ride on which carrier, keeps the loading right when a unit is placed in
 * an area, and gathers transport fleets for a convoy. BoardRule works on types alone; CanBoard
 * adds area, movement and room. AssignTransport picks a carrier through FindFreeCarrier and
 * changes the loading through LoadOnto, where carrier 0 means unloading; CheckCarriedOnEnter uses
 * the same call to take a unit off. MoveTransportsBySea works apart from these: it counts capacity
 * per fleet, marks fleets through convoyRoute and moves them with MoveUnit.
 */
#include "rules/movement/transport.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/state_queries.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/move_execution.h"
#include "rules/movement/path_search.h"
#include "rules/movement/step_cost.h"

namespace {

int32_t TransportWeight(uint32_t unit) { return GetUnitAttribute(unit, ATTR_TRANSPORT_CAPACITY); }

int32_t FreeCapacity(uint32_t carrier) {
  int32_t free = 0;
  uint32_t elsewhere = 0;
  uint32_t count = 0;
  if (ListCarriedUnits(carrier, &free, &elsewhere, true, nullptr, 0, &count) == 0) {
    free = GetUnitAttribute(carrier, ATTR_TRANSPORT_CAPACITY);
  }
  return free;
}

// The unit's last recorded step was strategic (none recorded: not).
bool LastStepStrategic(const UnitRecord& u) {
  if (u.moveSteps == 0) return false;
  const uint32_t last = (u.moveSteps < UNIT_MAX_MOVE_STEPS ? u.moveSteps : UNIT_MAX_MOVE_STEPS) - 1;
  return u.stepKind[last] >= MOVE_MODE_STRATEGIC;
}

bool IsAirUnit(uint32_t unit) { return UnitOwnMode(unit) == MOVE_MODE_AIR; }

bool Installation(uint32_t type) {
  return type == UNIT_SUPPLY || type == UNIT_RAIL_LINE || type == UNIT_FACTORY || type == UNIT_RESOURCE;
}

// Another player's combat unit stands in the area.
bool OthersCombatUnitsIn(uint32_t area, uint32_t player) {
  UnitWalk walk;
  InitUnitWalk(walk);
  for (uint32_t e = NextAreaUnit(walk, area, 0, 0, 0); e != 0; e = NextAreaUnit(walk, area, 0, 0, 0)) {
    // Owners are compared, not sides, so an ally's combat unit counts too; supply, rail lines,
    // factories and resources do not.
    if (gUnits[e].owner != player && !Installation(gUnits[e].type)) return true;
  }
  return false;
}

bool PlayerTransport(uint32_t id, uint32_t player) {
  const UnitRecord& u = gUnits[id];
  return IsLiveUnit(id) && u.type == UNIT_TRANSPORT_FLEET && u.owner == player && u.buildArea == 0 &&
         IsMapArea(UnitArea(id));
}

// The fleets a convoy may call in: no task, no route key, built, nothing lent.
bool FreeForConvoy(uint32_t id) {
  const UnitRecord& u = gUnits[id];
  return u.convoyRoute == 0 && AiUnitTaskOf(id) == 0 && u.transportUsed == 0 && u.amphibiousUsed == 0;
}

}  // namespace

uint32_t BoardRule(uint32_t carrierType, uint32_t unitType) {
  switch (carrierType) {
    case UNIT_HEAVY_BOMBER:
      if (unitType == UNIT_INFANTRY || unitType == UNIT_MILITIA || unitType == UNIT_SUPPLY) return BOARD_CARRY;
      return unitType == UNIT_AIRBORNE ? BOARD_AIR_DROP : 0;
    case UNIT_CARRIER_FLEET:
      return unitType == UNIT_CARRIER_AIRGROUP ? BOARD_CARRIER_OPS | BOARD_FROM_CARRIER : 0;
    case UNIT_TRANSPORT_FLEET:
      // This is a range test on the type numbers, so the order of the unit type constants decides
      // what a transport fleet can take.
      return unitType >= UNIT_CARRIER_AIRGROUP && unitType <= UNIT_SUPPLY ? BOARD_CARRY : 0;
    default:
      return 0;
  }
}

uint32_t CanBoard(uint32_t carrier, uint32_t unit, bool checkCapacity) {
  if (!IsLiveUnit(carrier) || !IsLiveUnit(unit) || carrier == unit) return 0;
  const UnitRecord& u = gUnits[unit];
  if (UnitArea(carrier) != UnitArea(unit)) return 0;
  if (u.moveSteps > 0 && u.stepKind[0] < MOVE_MODE_STRATEGIC) return 0;
  if (checkCapacity && FreeCapacity(carrier) < TransportWeight(unit)) return 0;
  return BoardRule(gUnits[carrier].type, u.type);
}

uint32_t FindFreeCarrier(uint32_t area, uint32_t unit, bool carrierFleetsOnly) {
  if (!IsMapArea(area) || !IsLiveUnit(unit)) return 0;
  const UnitRecord& u = gUnits[unit];
  const bool airGroup = u.type == UNIT_CARRIER_AIRGROUP;
  if (carrierFleetsOnly && !airGroup) return 0;
  const int32_t weight = TransportWeight(unit);
  uint32_t remembered = 0;
  UnitWalk walk;
  InitUnitWalk(walk);
  for (uint32_t c = NextAreaUnit(walk, area, 0, static_cast<int32_t>(u.owner), 0); c != 0;
       c = NextAreaUnit(walk, area, 0, static_cast<int32_t>(u.owner), 0)) {
    if (c == unit || gUnits[c].supplyReservedFor != 0 || CarrierOf(c) != 0) continue;
    const uint32_t type = gUnits[c].type;
    const bool fits = carrierFleetsOnly ? type == UNIT_CARRIER_FLEET
                                        : type == UNIT_TRANSPORT_FLEET || (type == UNIT_CARRIER_FLEET && airGroup);
    if (!fits || FreeCapacity(c) < weight) continue;
    // The first fit is taken at once, except a transport fleet for an air group: that is only
    // remembered while the walk looks on for a carrier fleet. With transport fleets A and B met
    // before carrier fleet C the air group gets C, and without C it gets A.
    if (!(airGroup && type == UNIT_TRANSPORT_FLEET)) return c;
    if (remembered == 0) remembered = c;
  }
  return remembered;
}

bool AssignTransport(uint32_t unit, uint32_t area, bool keepCarrier) {
  if (!IsMapArea(area) || !IsLiveUnit(unit) || gUnits[unit].buildArea > 0) return false;
  const UnitRecord& u = gUnits[unit];
  const uint32_t carrier = CarrierOf(unit);
  if (!IsSeaArea(area)) {
    // Outside the sea the one change made is to put an air group that is on no carrier fleet onto
    // one in the same area; the result stays false even then.
    if (u.type == UNIT_CARRIER_AIRGROUP && CarrierFleetOf(unit) == 0) {
      const uint32_t fleet = FindFreeCarrier(area, unit, true);
      if (fleet != 0) LoadOnto(fleet, unit);
    }
    return false;
  }
  if (UnitOwnMode(unit) == MOVE_MODE_NAVAL) return false;
  // A unit already aboard a carrier in this area keeps its place unless keepCarrier is set, which
  // sends it through a new search.
  if (carrier != 0 && UnitArea(carrier) == area && !keepCarrier) return false;
  // An air unit that came here by a non-strategic step is not loaded. The exception is an air
  // group off its carrier fleet when a carrier fleet with room is here.
  if (IsAirUnit(unit) && u.moveSteps > 0 && !LastStepStrategic(u)) {
    const bool groupOffCarrier = u.type == UNIT_CARRIER_AIRGROUP && CarrierFleetOf(unit) == 0;
    if (!groupOffCarrier || FindFreeCarrier(area, unit, true) == 0) return false;
  }
  // The search comes before the unloading, so the unit's old loading still stands while room is
  // measured. A unit for which no carrier is found is still unloaded, and the result is true in
  // that case too.
  const uint32_t found = FindFreeCarrier(area, unit, false);
  if (carrier != 0) LoadOnto(0, unit);
  if (found != 0) LoadOnto(found, unit);
  return true;
}

void CheckCarriedOnEnter(uint32_t unit, uint32_t area) {
  if (!IsLiveUnit(unit)) return;
  const uint32_t carrier = CarrierOf(unit);
  if (!IsMapArea(area)) {
    if (carrier != 0) LoadOnto(0, unit);
    return;
  }
  if (carrier == 0 || UnitOwnMode(unit) == MOVE_MODE_NAVAL) return;
  const UnitRecord& u = gUnits[unit];
  const bool carrierElsewhere = UnitArea(carrier) != area;
  const bool fleetCarrier = UnitOwnMode(carrier) == MOVE_MODE_NAVAL;
  if (IsLandArea(area) && fleetCarrier) {
    // Over land a fleet keeps only a unit on a carrier fleet whose last step was not strategic; a
    // unit with no recorded steps counts as such. Anything on a transport fleet goes ashore.
    if (!(gUnits[carrier].type == UNIT_CARRIER_FLEET && !LastStepStrategic(u))) LoadOnto(0, unit);
    return;
  }
  if (IsAirUnit(carrier) && carrierElsewhere) {
    LoadOnto(0, unit);
    return;
  }
  // Only a carrier fleet's air group stays aboard over other waters (it is
  // on a strike from its fleet); an air unit a transport fleet carried
  // leaves it once it stands anywhere but beside it, as when the move that
  // brought it aboard is taken back.
  if (IsAirUnit(unit) && !LastStepStrategic(u) && gUnits[carrier].type == UNIT_CARRIER_FLEET) return;
  if (carrierElsewhere) LoadOnto(0, unit);
}

// Area numbers must stay below 1000 for the keys to be distinct: from 45 to 120 gives 45120, and
// the return leg 1045120.
uint32_t ConvoyRouteKey(uint32_t from, uint32_t to, bool returnLeg) {
  return from * 1000 + to + (returnLeg ? CONVOY_RETURN_LEG : 0);
}

int32_t MoveTransportsBySea(uint32_t player, uint32_t from, uint32_t to, int32_t need, bool returnLeg,
                            int32_t maxDistance, bool ignoreUsed, ConvoyUnitList* out) {
  if (out != nullptr) out->count = 0;
  if (!IsSeaArea(from) || !IsSeaArea(to) || player >= PLAYER_COUNT) return 0;
  if (OthersCombatUnitsIn(from, player) || OthersCombatUnitsIn(to, player)) return 0;
  const int32_t transportCapacity = UnitTypeLevel(player, UNIT_TRANSPORT_FLEET, ATTR_TRANSPORT_CAPACITY);
  const int32_t amphibiousCapacity = UnitTypeLevel(player, UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY);
  const int32_t perFleet = returnLeg ? amphibiousCapacity : transportCapacity;

  std::vector<uint32_t> route{from};
  if (from != to) {
    auto path = std::make_unique<UnitPath>();
    if (FindPlayerPath(player, MOVE_MODE_NAVAL, from, to, path.get(), MOVE_FLAG_AVOID_INTERCEPT) <= 0) return 0;
    for (int32_t k = 0; k < path->steps.count; ++k) route.push_back(path->steps.to[k]);
  }
  ClearConvoyRoutes(player, from, to);
  const uint32_t key = ConvoyRouteKey(from, to, returnLeg);
  const uint32_t limit = UnitLimit();

  // The fleets already on the route.
  std::vector<int32_t> left(route.size(), need);
  for (size_t i = 0; i < route.size(); ++i) {
    const uint32_t area = route[i];
    SetAiGarrisonWant(area, UNIT_TRANSPORT_FLEET, 1);
    UnitWalk walk;
    InitUnitWalk(walk);
    const auto owner = static_cast<int32_t>(player);
    // The walk ends once the area is covered, so surplus fleets there get no key and, if otherwise
    // free, can be called in by the second pass.
    for (uint32_t t = NextAreaUnit(walk, area, 0, owner, UNIT_TRANSPORT_FLEET); t != 0 && left[i] > 0;
         t = NextAreaUnit(walk, area, 0, owner, UNIT_TRANSPORT_FLEET)) {
      if (!PlayerTransport(t, player) || UnitArea(t) != area) continue;
      const UnitRecord& u = gUnits[t];
      const int32_t lent = ignoreUsed ? 0 : static_cast<int32_t>(returnLeg ? u.amphibiousUsed : u.transportUsed);
      // With a capacity of 10 per fleet and 4 already lent, a fleet gives 6; one with nothing left
      // neither counts nor takes the key.
      const int32_t gives = perFleet - lent;
      if (gives <= 0) continue;
      left[i] -= gives;
      if (gUnits[t].convoyRoute == 0) gUnits[t].convoyRoute = key;
    }
  }

  // Free fleets called in where the route is still short.
  for (size_t i = 0; i < route.size(); ++i) {
    const uint32_t area = route[i];
    for (uint32_t t = 1; t < limit && left[i] > 0; ++t) {
      // The key given below also makes FreeForConvoy refuse the fleet, so one fleet is not called
      // to two areas.
      if (!PlayerTransport(t, player) || !FreeForConvoy(t)) continue;
      const uint32_t at = UnitArea(t);
      if (at == area || AreaDistance(at, area, MOVE_MODE_NAVAL, 0, 0) >= maxDistance) continue;
      if (!MoveUnit(t, at, area, MOVE_MODE_NAVAL, MOVE_FLAG_AVOID_INTERCEPT, 0)) continue;
      gUnits[t].convoyRoute = key;
      if (out != nullptr && out->count < CONVOY_LIST_UNITS) out->units[out->count++] = t;
      left[i] -= perFleet;
    }
  }
  int32_t missing = 0;
  // Negative accounts are surplus and count as 0, since room in one area does not help another.
  // With a need of 10 and areas holding 12 and 4, the accounts are -2 and 6 and the result is -6.
  for (int32_t l : left) missing += std::max(l, 0);
  return missing == 0 ? 1 : -missing;
}
