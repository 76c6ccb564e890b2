/*
 * Moves a player's units into areas that hold fewer of a type than the wanted-garrison table asks
 * for. A fill first checks that the area may be filled, then walks the unit table; a unit that
 * passes the candidate test, and in some fills a distance test, is taken by TakeDirect or
 * TakeMode7. Counts are compared with the wants between moves, so the wants must stand in the
 * table before a fill starts. The theatre and partisan entry points raise wants themselves and
 * then call the fills. Reinforcing a threatened area goes another way: it compares own power with
 * the enemy's reach and sends units through the hook.
 */
#include "ai/shared/garrison/garrison_fills.h"

#include <initializer_list>

#include "ai/shared/garrison/garrison_needs.h"
#include "ai/shared/garrison/garrison_rows.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/shared/threat/route_tests.h"
#include "ai/shared/threat/threat_measures.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/theatres/theatres.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_types.h"
#include "game/state/state_queries.h"
#include "rules/economy/research.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/move_execution.h"
#include "rules/movement/transport.h"
#include "rules/turn/main_loop.h"

namespace {

constexpr uint32_t kWaitMs = 30000;
constexpr int32_t kClassAir = 1;
constexpr int32_t kClassLand = 2;
constexpr int32_t kClassNaval = 3;
constexpr uint32_t kGermanDistantTheatre = 4;
constexpr int32_t kConvoyNeed = 5;
constexpr int32_t kConvoyReach = 12;
constexpr int32_t kSingleSupplyLimit = 30;

// Type 11 is supply and stands here twice: the opening slot puts down a single supply unit before
// the combat types arrive, and the later slot works on what is still wanted after them.
constexpr uint32_t kFillOrder[] = {11, 7, 8, 5, 6, 9, 10, 2, 4, 3, 1, 11, 12, 13, 14, 16, 15};
constexpr uint32_t kAnyDistanceOrder[] = {11, 7, 8, 5, 6, 9, 10, 2, 4, 3, 1, 12, 13, 14, 16, 15};
constexpr uint32_t kConvoyOrder[] = {2, 4, 3, 1, 11, 7, 8, 5, 6, 9, 10, 12, 13, 14, 16, 15};
constexpr uint32_t kTheatreOrder[] = {11, 8, 5, 6, 9, 10, 2, 4, 3, 1, 12, 13, 14, 16, 15};

// Zero means no enemy. This test has to come before any call that takes the enemy as a player
// number or indexes the reach table with it.
bool Enemy(uint32_t enemy) { return enemy >= 1 && enemy < PLAYER_COUNT; }
int32_t Class(uint32_t unit) { return GetUnitAttribute(unit, ATTR_CLASS); }
int32_t Speed(uint32_t unit) { return GetUnitAttribute(unit, ATTR_SPEED); }
int32_t Distance(uint32_t from, uint32_t to, uint32_t mode) { return AreaDistance(from, to, mode, 1, 0); }
bool Frozen(uint32_t area) { return gAreas[area].frozen != 0; }

void Wait() { WaitForAnimations(kWaitMs); }

// The player's unit of the type that the fills may take, in id order.
bool Candidate(uint32_t unit, uint32_t player, uint32_t type) {
  const UnitRecord& u = gUnits[unit];
  return u.type == type && u.owner == player && !AiSupplyBanked(unit) && AiGarrisonMayTake(unit);
}

// Takes the unit: its theatre first, then the move.
bool TakeDirect(uint32_t unit, uint32_t to, uint32_t mode) {
  // The theatre is written before the move and stays written when MoveUnit refuses, so a refused
  // unit already counts as belonging to the target's theatre.
  UnitRecord& u = gUnits[unit];
  u.theatre = gAreas[to].theatre;
  return MoveUnit(unit, u.area, to, mode, AI_MOVE_FLAGS, 0);
}

// Shares the rule of TakeDirect: the theatre changes even if the move fails. Callers that retry by
// another route after a false result therefore need not set it again.
bool TakeMode7(uint32_t unit, uint32_t to) {
  gUnits[unit].theatre = gAreas[to].theatre;
  return AiMoveUnitMode7(unit, to);
}

// Steps 1-2 of the fills: whether the area may be filled at all.
bool MayFill(uint32_t area, uint32_t player, uint32_t enemy) {
  if (!IsMapArea(area) || player >= PLAYER_COUNT || Frozen(area)) return false;
  if (gAreas[area].owner == player) return true;
  if (gAreas[area].kind != AREA_KIND_SEA) return false;
  // Reached only for a sea area the player does not own. Without a real enemy there are no hostile
  // fleets to look for, and the left side of the test keeps AiCountFleets from being called with
  // enemy 0.
  return !Enemy(enemy) || AiCountFleets(area, enemy) < 1;
}

bool HasLandForces(uint32_t area, uint32_t player) {
  for (uint32_t t = UNIT_INFANTRY; t <= UNIT_FLAK; ++t) {
    if (AiUnitCountOf(area, player, t) > 0) return true;
  }
  return false;
}

// The mode in which AiFillGarrison measures and makes the unit's move.
uint32_t FillMode(uint32_t unit, uint32_t to, int32_t maxDistance) {
  // The limit picks the mode before the unit does. With a limit of 10 a land unit is measured
  // strategically, with a limit of 2 by land. An air unit under a limit of 2 uses air mode if the
  // air distance is within its speed, otherwise strategic mode.
  const int32_t cls = Class(unit);
  if (maxDistance >= 3) return cls == kClassLand || cls == kClassAir ? AI_MODE_STRATEGIC : AI_MODE_NAVAL;
  if (cls == kClassLand) return AI_MODE_LAND;
  if (cls == kClassAir) {
    return Distance(gUnits[unit].area, to, AI_MODE_AIR) <= Speed(unit) ? AI_MODE_AIR : AI_MODE_STRATEGIC;
  }
  return AI_MODE_NAVAL;
}

void FillSlot(uint32_t area, uint32_t player, uint32_t type, int32_t maxDistance, bool firstSlot) {
  for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
    if (!Candidate(unit, player, type)) continue;
    // The same mode serves the distance test and the move, so a unit is never admitted by one kind
    // of distance and then sent by another.
    const uint32_t mode = FillMode(unit, area, maxDistance);
    if (Distance(gUnits[unit].area, area, mode) > maxDistance) continue;
    const bool moved = TakeDirect(unit, area, mode);
    // Only a successful move ends the opening slot; after a refusal the walk goes on to the next
    // unit.
    if (moved && firstSlot) return;
    if (moved && type == UNIT_SUPPLY && maxDistance == kSingleSupplyLimit) return;
    if (AiGarrisonMet(area, player, type)) return;
  }
}

// The mode of the distance test of the convoy fill.
uint32_t ConvoyMode(uint32_t unit, uint32_t to, int32_t maxDistance) {
  const int32_t kind = GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT);
  // Same short-range rule as FillMode, but chosen from the unit's type attribute. Here the mode
  // only measures: the move itself is made in mode 7.
  if (kind == kClassLand && maxDistance < 3) return AI_MODE_LAND;
  if (kind == kClassAir) {
    return Distance(gUnits[unit].area, to, AI_MODE_AIR) <= Speed(unit) ? AI_MODE_AIR : AI_MODE_STRATEGIC;
  }
  return kind == kClassLand ? AI_MODE_STRATEGIC : AI_MODE_NAVAL;
}

// A unit that cannot go by itself is carried: free transport fleets are
// brought into its port's sea area, then the move is tried again.
void ShipByConvoy(uint32_t unit, uint32_t to, uint32_t player) {
  const uint32_t from = gUnits[unit].area;
  const uint32_t port = AiPortSeaArea(from);
  // No convoy is called without a port, nor when a transport fleet already stands in the unit's
  // area.
  if (port < 1 || AiUnitCountOf(from, player, UNIT_TRANSPORT_FLEET) > 0) return;
  const uint32_t sea = AiSeaNeighbourToward(to, from, player);
  // An area with no sea on its side cannot be reached by sea: no convoy (and
  // no clearing of convoy routes from area 0, which would clear them all).
  if (sea < 1) return;
  // The fleets are moved from the sea area on the target's side to the port's sea area, and the
  // result counts as success when it is above 0.
  const int32_t n = MoveTransportsBySea(player, sea, port, kConvoyNeed, false, kConvoyReach, false, &gAiConvoyUnitList);
  ClearConvoyRoutes(player, sea, port);
  // The unit's first mode-7 move failed before this function was called, so it is repeated only if
  // transports were brought up. A second failure leaves the unit where it is.
  if (n > 0) TakeMode7(unit, to);
}

void ConvoySlot(uint32_t area, uint32_t player, uint32_t type, int32_t maxDistance) {
  // The want is tested before each unit, the first included, so a type that is already met moves
  // nothing.
  for (uint32_t unit = 1; unit < UnitLimit() && !AiGarrisonMet(area, player, type); ++unit) {
    if (!Candidate(unit, player, type)) continue;
    if (player == PLAYER_GER && gUnits[unit].theatre == kGermanDistantTheatre) continue;
    if (Distance(gUnits[unit].area, area, ConvoyMode(unit, area, maxDistance)) > maxDistance) continue;
    if (TakeMode7(unit, area)) continue;
    // Ships are not carried by transports: after a failed direct move they try any route, and only
    // the other classes go on to the convoy.
    if (Class(unit) == kClassNaval) {
      AiMoveUnitAnyRoute(unit, area);
      continue;
    }
    ShipByConvoy(unit, area, player);
  }
}

// The mode of the owner fill's distance test, from the player's Type of
// unit level for the type.
uint32_t OwnerMode(uint32_t player, uint32_t type, int32_t maxDistance) {
  // The level comes from the player and type, not from the single unit. Air types change to
  // strategic distance at a limit of 6, land types at 3: a limit of 5 gives air mode for the first
  // and strategic for the second.
  const int32_t kind = GetUnitLevel(player, type, ATTR_TYPE_OF_UNIT);
  if (kind == 3 || kind == 4) return AI_MODE_NAVAL;
  if (kind == 1) return maxDistance >= 6 ? AI_MODE_STRATEGIC : AI_MODE_AIR;
  if (kind == 2 && maxDistance < 3) return AI_MODE_LAND;
  return AI_MODE_STRATEGIC;
}

bool OwnerCandidate(uint32_t unit, uint32_t area, uint32_t player, int32_t factor, int32_t maxDistance) {
  const UnitRecord& u = gUnits[unit];
  if (u.owner != player || u.area == area || u.type == UNIT_TRANSPORT_FLEET || u.type == UNIT_SUPPLY) return false;
  if (!AiGarrisonMayTake(unit)) return false;
  // Matters only while a theatre or nation filter is set and the limit is 3 or more. A unit
  // assigned to another theatre is then refused, while one with theatre 0 may still go.
  if ((gAiTheatreFilter >= 1 || gAiNationFilter >= 1) && maxDistance >= 3 && u.theatre != 0 &&
      u.theatre != gAreas[area].theatre) {
    return false;
  }
  // Areas that border foreign land keep their units, so filling one border area does not strip
  // another.
  if (AiBordersForeignLand(u.area, player) != 0) return false;
  // With a factor of 2 and a want of 3, a unit of the type is a candidate while fewer than 6 stand
  // in the area. The product is taken in 64 bits because a want may be as large as an int32_t
  // holds.
  if (AiUnitCountOf(area, player, u.type) >= static_cast<int64_t>(factor) * AiGarrisonWant(area, u.type)) {
    return false;
  }
  return Distance(u.area, area, OwnerMode(player, u.type, maxDistance)) <= maxDistance;
}

bool InTheatre(uint32_t unit, uint32_t theatre) {
  // Theatre 0 accepts units from everywhere. Otherwise what counts is the theatre of the area
  // where the unit stands; its own theatre field matters only when it is 0.
  return theatre == 0 || gUnits[unit].theatre == 0 || gAreas[gUnits[unit].area].theatre == theatre;
}

void TheatreSlot(uint32_t area, uint32_t player, uint32_t type, uint32_t theatre) {
  for (uint32_t unit = 1; unit < UnitLimit() && !AiGarrisonMet(area, player, type); ++unit) {
    if (!Candidate(unit, player, type) || !InTheatre(unit, theatre)) continue;
    if (TakeMode7(unit, area)) continue;
    const int32_t cls = Class(unit);
    // The any-route fallback is for land units, and for ships of PLAYER_UN alone. Other units stay
    // put when the mode-7 move fails.
    if (cls == kClassLand || (player == PLAYER_UN && cls == kClassNaval)) AiMoveUnitAnyRoute(unit, area);
  }
}

void RaiseSupplyToDemand(uint32_t area) {
  // Raises only: a want above the demand is kept. Repeating the call with an unchanged demand
  // therefore changes nothing.
  const int64_t demand = gAreas[area].supplyDemand;
  if (AiGarrisonWant(area, UNIT_SUPPLY) < demand) {
    SetAiGarrisonWant(area, UNIT_SUPPLY, demand > INT32_MAX ? INT32_MAX : static_cast<int32_t>(demand));
  }
}

bool OwnedOrSea(uint32_t area, uint32_t player) {
  return gAreas[area].owner == player || gAreas[area].kind == AREA_KIND_SEA;
}

void AddWant(uint32_t area, uint32_t type, int64_t n) {
  // The sum is formed in 64 bits and clamped, so a large want cannot wrap around to a negative
  // one.
  const int64_t v = static_cast<int64_t>(AiGarrisonWant(area, type)) + n;
  SetAiGarrisonWant(area, type, static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v)));
}

void PartisanArea(uint32_t area, uint32_t player) {
  // With level 3 and a militia want of 1, the want becomes 4 and the fills widen step by step, so
  // near units are taken before far ones. If only 2 militia stand there afterwards, the infantry
  // want grows by 1 and one more fill runs at distance 10.
  const int32_t level = gAreas[area].partisans;
  if (AiGarrisonWant(area, UNIT_MILITIA) < level) {
    AddWant(area, UNIT_MILITIA, level);
    // Supply is held at 1 during these fills. The want is raised to the partisan level only after
    // them, so the larger supply want is left for a later fill.
    SetAiGarrisonWant(area, UNIT_SUPPLY, 1);
    for (int32_t d : {1, 3, 6, 10}) AiFillGarrison(area, player, 0, d);
    const int32_t militia = AiUnitCountOf(area, player, UNIT_MILITIA);
    if (militia < level) {
      AddWant(area, UNIT_INFANTRY, static_cast<int64_t>(level) - militia);
      AiFillGarrison(area, player, 0, 10);
    }
  }
  if (AiGarrisonWant(area, UNIT_SUPPLY) < level) SetAiGarrisonWant(area, UNIT_SUPPLY, level);
}

bool PartisanTarget(uint32_t area, uint32_t player) {
  const AreaRecord& r = gAreas[area];
  // The nation number is checked against NATION_SLOTS before it indexes gNations.
  return r.owner == player && r.population >= 1 && r.nation < NATION_SLOTS && gNations[r.nation].atWar[player] == 1;
}

// The reinforcing rule of the unit's type; false for types without one.
bool Reinforces(uint32_t unit, uint32_t a, uint32_t p, uint32_t e) {
  // Needs a real enemy number, since it indexes the reach table with it. The general pattern is a
  // shortage at the target, a comparison of own count with the enemy's reach, and a source that
  // can spare the unit; the cases differ in which parts they ask for.
  const UnitRecord& u = gUnits[unit];
  const uint32_t s = u.area;
  auto c = [](uint32_t area, uint32_t player, uint32_t t) { return AiUnitCountOf(area, player, t); };
  auto r = [&](uint32_t t) { return static_cast<int32_t>(gAreas[a].aiReach[t][e]); };
  const bool landShort = AiLandPowerReach(a, e) > AiLandPower(a, p);
  const bool airShort = AiAirLandPowerReach(a, e) > AiAirLandPower(a, p);
  const bool airStrongAtSource = AiAirLandPower(s, p) >= AiAirLandPowerReach(s, e);
  switch (u.type) {
    case UNIT_INFANTRY:
      return landShort && c(a, p, UNIT_INFANTRY) < r(UNIT_INFANTRY) && AiLandPower(s, p) > AiLandPowerReach(s, e);
    case UNIT_ARTILLERY:
      // Equality is enough here, unlike infantry: with a reach of 2, a third artillery unit may
      // still be sent. The source must outmatch the enemy's land reach or hold more than one
      // artillery unit.
      return c(a, p, UNIT_ARTILLERY) <= r(UNIT_ARTILLERY) && AiLandAirPowerReach(a, e) > AiLandAirPower(a, p) &&
             (AiLandPower(s, p) > AiLandPowerReach(s, e) || c(s, p, UNIT_ARTILLERY) > 1);
    case UNIT_ARMOR:
      // Armor has no test of the source area, so it may leave a place that is itself outmatched.
      return landShort && c(a, p, UNIT_ARMOR) < r(UNIT_ARMOR);
    case UNIT_FLAK:
      // Fighters and flak are counted together against both bomber types. Two fighters and one
      // flak unit, for example, answer a bomber reach of 3, and no more flak is sent.
      return airShort &&
             c(a, p, UNIT_FIGHTER) + c(a, p, UNIT_FLAK) < r(UNIT_HEAVY_BOMBER) + r(UNIT_TACTICAL_BOMBER) &&
             (AiCountAir(s, p) >= AiCountAirReach(s, e) || c(s, p, UNIT_FLAK) >= 2);
    case UNIT_FIGHTER:
      // A fighter is also justified by enemy fighters alone: the second comparison can hold when
      // the bombers are already answered.
      return airShort &&
             (c(a, p, UNIT_FLAK) + c(a, p, UNIT_FIGHTER) < r(UNIT_TACTICAL_BOMBER) + r(UNIT_HEAVY_BOMBER) ||
              c(a, p, UNIT_FIGHTER) < r(UNIT_FIGHTER)) &&
             (airStrongAtSource || c(s, p, UNIT_FIGHTER) >= 2);
    case UNIT_TACTICAL_BOMBER:
      // No count is compared with the reach: tactical bombers keep qualifying until the land or
      // the air shortage at the target is gone.
      return landShort && airShort && (airStrongAtSource || c(s, p, UNIT_TACTICAL_BOMBER) >= 2);
    default:
      return false;
  }
}

constexpr AiGarrisonHooks kInstalled = {AiSendUnitToArea};

}  // namespace

// Initialised from a constant, so the hook already points at AiSendUnitToArea before any start-up
// code runs.
AiGarrisonHooks gAiGarrisonHooks = kInstalled;

void ResetAiGarrisonHooks() { gAiGarrisonHooks = kInstalled; }

void AiFillGarrison(uint32_t area, uint32_t player, uint32_t enemy, int32_t maxDistance) {
  if (MayFill(area, player, enemy)) {
    bool first = true;
    for (uint32_t type : kFillOrder) {
      const bool firstSlot = first;
      // Cleared before the supply test below, so a skipped opening slot is still used up and the
      // later supply slot does not become the single-unit one.
      first = false;
      if (type == UNIT_SUPPLY && !HasLandForces(area, player) && Enemy(enemy) &&
          AiHasAdjacentLandForces(area, enemy)) {
        continue;
      }
      if (!AiGarrisonMet(area, player, type)) FillSlot(area, player, type, maxDistance, firstSlot);
    }
  }
  Wait();
}

void AiFillGarrisonAnyDistance(uint32_t area, uint32_t player, uint32_t enemy) {
  if (MayFill(area, player, enemy)) {
    for (uint32_t type : kAnyDistanceOrder) {
      for (uint32_t unit = 1; unit < UnitLimit() && !AiGarrisonMet(area, player, type); ++unit) {
        // Units on a convoy route are passed over so that a journey already under way is not
        // redirected.
        if (!Candidate(unit, player, type) || gUnits[unit].area == area || gUnits[unit].convoyRoute >= 1) continue;
        if (!TakeMode7(unit, area) && Class(unit) == kClassNaval) AiMoveUnitAnyRoute(unit, area);
      }
    }
  }
  Wait();
}

void AiFillGarrisonByConvoy(uint32_t area, uint32_t player, uint32_t enemy, int32_t maxDistance) {
  if (MayFill(area, player, enemy)) {
    for (uint32_t type : kConvoyOrder) ConvoySlot(area, player, type, maxDistance);
  }
  Wait();
}

void AiFillOwnerGarrison(uint32_t area, int32_t maxDistance) {
  const uint32_t player = gCurrentPlayer;
  if (IsMapArea(area) && player < PLAYER_COUNT && gAreas[area].owner == player) {
    // Passed to OwnerCandidate, which multiplies the want by it when deciding whether a type still
    // has room.
    const int32_t factor = AiBordersForeignLand(area, player) != 0 ? 2 : 1;
    for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
      if (!OwnerCandidate(unit, area, player, factor, maxDistance)) continue;
      const uint32_t type = gUnits[unit].type;
      if (!TakeMode7(unit, area)) {
        const int32_t cls = Class(unit);
        if (cls == kClassNaval || cls == kClassLand) AiMoveUnitAnyRoute(unit, area);
      }
      if (AiGarrisonMet(area, player, type)) break;
    }
  }
  Wait();
}

void AiFillGarrisonInTheatre(uint32_t area, uint32_t player, uint32_t theatre) {
  if (IsMapArea(area) && player < PLAYER_COUNT && !Frozen(area) && gAreas[area].theatre == theatre &&
      gAreas[area].owner == player) {
    for (uint32_t type : kTheatreOrder) TheatreSlot(area, player, type, theatre);
  }
  Wait();
}

int32_t AiFillTheatreGarrisons(uint32_t player, uint32_t theatre) {
  if (player < PLAYER_COUNT) {
    // Factory areas get the first choice of units. The second pass visits them again, which moves
    // nothing for a type already met.
    for (uint32_t area = 1; area < AreaLimit(); ++area) {
      RaiseSupplyToDemand(area);
      if (gAreas[area].theatre == theatre && gAreas[area].owner == player &&
          AiUnitCountOf(area, player, UNIT_FACTORY) >= 1) {
        AiFillGarrisonInTheatre(area, player, theatre);
      }
    }
    for (uint32_t area = 1; area < AreaLimit(); ++area) {
      RaiseSupplyToDemand(area);
      if (gAreas[area].theatre == theatre && OwnedOrSea(area, player)) AiFillGarrisonInTheatre(area, player, theatre);
    }
    for (uint32_t area = 1; area < AreaLimit(); ++area) {
      RaiseSupplyToDemand(area);
      const uint32_t own = gAreas[area].theatre;
      // Areas of theatre 0 are filled with theatre 0, which lets InTheatre accept units from
      // everywhere. A unit taken for such an area has its own theatre set to 0 and so becomes
      // available to every theatre.
      if ((own == theatre || own == 0) && OwnedOrSea(area, player)) AiFillGarrisonInTheatre(area, player, own);
    }
  }
  Wait();
  return 0;
}

int32_t AiGarrisonPartisanAreas(uint32_t player, const uint32_t /*state*/[10]) {
  if (player >= PLAYER_COUNT) return 0;
  for (uint32_t area = 1; area < AreaLimit(); ++area) {
    if (PartisanTarget(area, player)) PartisanArea(area, player);
  }
  return 0;
}

void AiReinforceThreatenedArea(uint32_t area, uint32_t player, uint32_t enemy, uint32_t mode) {
  if (!IsMapArea(area) || player >= PLAYER_COUNT) return;
  // Comes before the enemy test, so a call with enemy 0 still computes the wants and sends
  // nothing.
  AiComputeGarrisonNeeds(area, player, enemy);
  if (!Enemy(enemy)) return;
  for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
    const UnitRecord& u = gUnits[unit];
    if (u.owner != player || u.area == area || !AiGarrisonMayTake(unit)) continue;
    // Powers and counts are worked out again for each unit, so every successful move can end the
    // shortage for those that follow.
    if (Reinforces(unit, area, player, enemy)) gAiGarrisonHooks.AiSendUnitToArea(unit, area, mode);
  }
}
