/*
 * Computes how many units could come to an area and stores the numbers in the shared aiReach
 * table. A fill zeroes the entries it counts into, walks one player's placed units through
 * ForEachMover, drops those that fail its distance or move test and adds the rest with AiAddReach.
 * The fills write over one another's entries, so a reader must run the fill whose rule it wants
 * just before reading, as the two sea judgements at the end do. For the player whose turn it is,
 * some fills add the rules' move check or leave out units that took an area.
 */
#include "ai/shared/reach/reach_table.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "ai/shared/moves/group_moves.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/state_queries.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/move_check.h"

namespace {

constexpr int32_t kReachMax = 32767;
// A carrier with units counts toward a sea area within this many naval
// steps (movement used included), whatever its Speed.
constexpr int32_t kCarrierSeaSteps = 15;
constexpr int32_t kNearLandSteps = 3;
constexpr int32_t kOfTypeAirSteps = 8;
constexpr uint16_t kNoBorderLink = 7;

// Type of unit (attribute 0).
constexpr int32_t kAirUnit = 1;
constexpr int32_t kLandUnit = 2;
bool IsNavalKind(int32_t kind) { return kind == 3 || kind == 4; }

bool IsPlayer(uint32_t player) { return player >= 1 && player < PLAYER_COUNT; }
bool IsSea(uint32_t area) { return gAreas[area].kind == AREA_KIND_SEA; }
bool Frozen(uint32_t area) { return gAreas[area].frozen != 0; }

// One unit of the filled player, as the fills read it.
struct Mover {
  uint32_t id;
  uint32_t from;      // its area
  uint32_t type;
  int32_t kind;       // Type of unit
  int32_t speed;
  int32_t units;      // the units the record stands for
  bool carrierWithUnits;
  bool taken;         // took an area this turn
  uint32_t movementUsed;
  uint32_t moveSteps;
};

bool CarriesUnits(uint32_t id) {
  return ListCarriedUnits(id, nullptr, nullptr, true, nullptr, 0, nullptr) != 0;
}

// Every placed unit of the player in id order, but the airgroups aboard a
// carrier fleet (they count with it).
template <typename Visit>
void ForEachMover(uint32_t player, uint32_t type, Visit visit) {
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    const UnitRecord& u = gUnits[id];
    if (u.owner != player || !IsUnitType(u.type) || u.type == UNIT_FREE_SLOT) continue;
    if (type != 0 && u.type != type) continue;
    if (!IsMapArea(u.area) || static_cast<int32_t>(u.buildRemaining) > 0) continue;
    if (CarrierFleetOf(id) != 0) continue;
    // An empty carrier fleet stays an ordinary unit of its type; only one with units aboard
    // follows the carrier rule.
    const bool carrier = u.type == UNIT_CARRIER_FLEET && CarriesUnits(id);
    const Mover m{id,
                  u.area,
                  u.type,
                  GetUnitAttribute(id, ATTR_TYPE_OF_UNIT),
                  GetUnitAttribute(id, ATTR_SPEED),
                  UnitMultiplicity(id),
                  carrier,
                  u.takenAreaFlag != 0,
                  u.movementUsed,
                  u.moveSteps};
    visit(m);
  }
}

int32_t Distance(uint32_t a, uint32_t b, uint32_t mode) { return AreaDistance(a, b, mode, 1, 0); }

void ClearTypes(uint32_t area, uint32_t player, std::initializer_list<uint32_t> types) {
  for (uint32_t t : types) gAreas[area].aiReach[t][player] = 0;
}
void ClearTypeRange(uint32_t area, uint32_t player, uint32_t first, uint32_t last) {
  for (uint32_t t = first; t <= last; ++t) gAreas[area].aiReach[t][player] = 0;
}
void ClearColumn(uint32_t area, uint32_t player) { ClearTypeRange(area, player, 0, UNIT_TYPE_SLOTS - 1); }

// The carrier rule: one count under Carrier Airgroup and one under Carrier
// Fleet.
void AddCarrier(uint32_t area, uint32_t player, int32_t n) {
  AiAddReach(area, player, UNIT_CARRIER_AIRGROUP, n);
  AiAddReach(area, player, UNIT_CARRIER_FLEET, n);
}

bool CheckMode(uint32_t unit, uint32_t from, uint32_t to, int32_t* mode) {
  *mode = static_cast<int32_t>(AI_MODE_AUTOMATIC);
  // The mode goes in as automatic and is read back by AiAutoMoveMode; on failure
  // AiFillReachLandAir looks at gMoveFailReason right afterwards.
  return CanMoveUnit(unit, from, to, mode, nullptr, nullptr, AI_MOVE_FLAGS, nullptr);
}

bool LandOrStrategic(uint32_t mode) { return mode == AI_MODE_LAND || mode == AI_MODE_STRATEGIC; }

int32_t CarrierCheck(uint32_t unit, uint32_t area) {
  uint32_t best = 0;
  return CarrierMoveCheck(unit, area, &best);
}

// The move check of the sea fills (AiFillReachAll for the current player,
// AiFillReachAtFleets): >= 0 when the unit can get to the area.
int32_t SeaFillCheck(const Mover& m, uint32_t area, bool adjacentPasses) {
  // With adjacentPasses a neighbouring area needs no path; AiFillReachAtFleets passes false, so
  // there even a neighbour must pass its check.
  const bool adjacent = adjacentPasses && AreasAdjacent(m.from, area);
  if (m.carrierWithUnits) return adjacent ? 1 : CarrierCheck(m.id, area);
  switch (m.type) {
    case UNIT_HEAVY_FLEET:
    case UNIT_LIGHT_FLEET:
      if (adjacent) return 1;
      return adjacentPasses ? AiNavalPathSteps(m.id, area) : NavalMoveCheck(m.id, area);
    case UNIT_SUBMARINE_FLEET:
      return adjacent ? 1 : AiNavalPathSteps(m.id, area);
    case UNIT_TRANSPORT_FLEET:
      return adjacentPasses ? 1 : AiNavalPathSteps(m.id, area);
    default:
      return adjacent ? 1 : AiAirPathSteps(m.id, area);
  }
}

// The counting step of AiFillReachAll and AiFillReachAtFleets.
void CountSeaFill(const Mover& m, uint32_t area, uint32_t player, int32_t ok) {
  // A carrier with units needs only a passed check or to stand in the area; a frozen area or
  // having taken an area does not stop it. Other units need the passed check and are stopped by
  // all three.
  const bool inArea = m.from == area;
  if (m.carrierWithUnits) {
    if (ok >= 0 || inArea) AddCarrier(area, player, m.units);
    return;
  }
  if (ok >= 0 && !inArea && !Frozen(m.from) && !m.taken) AiAddReach(area, player, m.type, m.units);
}

bool HasFleets(uint32_t area, uint32_t player) {
  // Depends on the fleet types from Carrier Fleet to Submarine Fleet being numbered without a
  // foreign type between them.
  for (uint32_t t = UNIT_CARRIER_FLEET; t <= UNIT_SUBMARINE_FLEET; ++t) {
    if (gAreas[area].unitCount[t][player] > 0) return true;
  }
  return false;
}

}  // namespace

int32_t AiReach(uint32_t area, uint32_t player, uint32_t type) {
  if (area >= AREA_SLOTS || player >= PLAYER_COUNT || type >= UNIT_TYPE_SLOTS) return 0;
  return gAreas[area].aiReach[type][player];
}

void AiAddReach(uint32_t area, uint32_t player, uint32_t type, int32_t n) {
  if (area >= AREA_SLOTS || player >= PLAYER_COUNT || type >= UNIT_TYPE_SLOTS) return;
  int16_t& entry = gAreas[area].aiReach[type][player];
  // Summed in 32 bits before clamping, so 32760 plus 10 gives 32767 instead of wrapping to a
  // negative count.
  entry = static_cast<int16_t>(std::clamp<int32_t>(int32_t{entry} + n, 0, kReachMax));
}

void AiFillReachLandAir(uint32_t area, uint32_t, uint32_t player) {
  if (!IsMapArea(area) || !IsPlayer(player)) return;
  if (IsSea(area)) {
    ClearTypeRange(area, player, UNIT_CARRIER_AIRGROUP, UNIT_SUPPLY);
  } else {
    ClearColumn(area, player);
  }
  const bool current = player == gCurrentPlayer;
  ForEachMover(player, 0, [&](const Mover& m) {
    if (m.from == area || Frozen(m.from)) return;
    const bool inRange = (m.kind == kLandUnit && Distance(m.from, area, AI_MODE_LAND) <= m.speed) ||
                         (m.kind == kAirUnit && Distance(m.from, area, AI_MODE_AIR) <= m.speed);
    if (!inRange) return;
    if (current) {
      int32_t mode = 0;
      // A failure for want of a route or supplies still counts as reach; only other reasons drop
      // the unit. The reason is read right after the failed check, before another check can
      // replace it.
      if (!CheckMode(m.id, m.from, area, &mode) && gMoveFailReason != MOVE_FAIL_NO_ROUTE &&
          gMoveFailReason != MOVE_FAIL_NO_SUPPLY) {
        return;
      }
    }
    AiAddReach(area, player, m.type, m.units);
  });
}

void AiFillReachAll(uint32_t area, uint32_t player) {
  if (!IsMapArea(area) || !IsPlayer(player)) return;
  const bool sea = IsSea(area);
  if (sea) {
    ClearColumn(area, player);
  } else {
    ClearTypeRange(area, player, UNIT_CARRIER_AIRGROUP, UNIT_FIGHTER);  // only air units reach land
  }
  const bool quickNaval = player != gCurrentPlayer && player != PLAYER_GER && player != PLAYER_SOV;
  ForEachMover(player, 0, [&](const Mover& m) {
    const bool naval = IsNavalKind(m.kind);
    const bool inRange = (naval && sea && Distance(area, m.from, AI_MODE_NAVAL) <= m.speed) ||
                         (m.kind == kAirUnit && Distance(area, m.from, AI_MODE_AIR) <= m.speed);
    if (!inRange) return;
    // Stays -1 for a unit already in the area, which CountSeaFill then counts only if it is a
    // carrier with units.
    int32_t ok = -1;
    if (m.from != area) {
      // For these players a carrier fleet is measured by its naval path, not by the carrier check;
      // heavy, light and submarine fleets get the same answer from either branch.
      if (quickNaval && naval && m.type != UNIT_TRANSPORT_FLEET) {
        ok = AreasAdjacent(m.from, area) ? 1 : AiNavalPathSteps(m.id, area);
      } else {
        ok = SeaFillCheck(m, area, true);
      }
    }
    CountSeaFill(m, area, player, ok);
  });
}

void AiFillSeaReach(uint32_t area, uint32_t player) {
  if (!IsMapArea(area) || !IsPlayer(player)) return;
  const bool sea = IsSea(area);
  if (sea) {
    ClearColumn(area, player);
  } else {
    ClearTypeRange(area, player, UNIT_CARRIER_AIRGROUP, UNIT_FIGHTER);
    // Carriers with units may count toward land too, so their fleet entry must be zeroed as well
    // or a second fill would double it.
    ClearTypes(area, player, {UNIT_CARRIER_FLEET});
  }
  ForEachMover(player, 0, [&](const Mover& m) {
    if (Frozen(m.from)) return;
    // The field is unsigned; capping it first keeps a huge value from turning negative in the cast
    // and passing the range tests.
    const int32_t used = static_cast<int32_t>(std::min<uint32_t>(m.movementUsed, kReachMax));
    bool qualifies = false;
    if (IsNavalKind(m.kind)) {
      const int32_t steps = Distance(area, m.from, AI_MODE_NAVAL) + used;
      // With distance 4 and 3 already used, a ship of Speed 6 fails at 7, while a carrier with
      // units passes because 7 is below 15.
      qualifies = (sea && steps <= m.speed) || (m.carrierWithUnits && steps < kCarrierSeaSteps);
    } else if (m.kind == kAirUnit) {
      qualifies = Distance(area, m.from, AI_MODE_AIR) + used <= m.speed;
    }
    if (!qualifies) return;
    if (m.carrierWithUnits) {
      AddCarrier(area, player, m.units);
    } else {
      AiAddReach(area, player, m.type, m.units);
    }
  });
}

void AiRefillReachColumn(uint32_t area, uint32_t player) {
  if (!IsMapArea(area) || !IsPlayer(player)) return;
  ClearTypeRange(area, player, 1, UNIT_TYPE_SLOTS - 1);
  const bool current = player == gCurrentPlayer;
  ForEachMover(player, 0, [&](const Mover& m) {
    if (m.from == area || Frozen(m.from) || (current && m.taken)) return;
    // Naval kinds stay false here, so this refill leaves their zeroed entries at 0.
    bool inRange = false;
    if (m.kind == kAirUnit) {
      inRange = Distance(area, m.from, AI_MODE_AIR) <= m.speed;
    } else if (m.kind == kLandUnit) {
      inRange = Distance(area, m.from, AI_MODE_LAND) <= m.speed;
    }
    if (!inRange) return;
    // Only the player on turn is held to the move check; the others are judged by distance alone.
    if (current) {
      const bool besideUnmoved = m.moveSteps == 0 && !IsSea(m.from) && AreasAdjacent(area, m.from);
      if (!besideUnmoved && !LandOrStrategic(AiAutoMoveMode(m.id, area, m.from))) return;
    }
    AiAddReach(area, player, m.type, m.units);
  });
}

void AiFillNearReachOfType(uint32_t area, uint32_t player, uint32_t type) {
  if (!IsMapArea(area) || !IsPlayer(player) || type >= UNIT_TYPE_SLOTS) return;
  // Zeroed before the type test, so a call with a number that is no unit type leaves 0 rather than
  // a stale count.
  gAreas[area].aiReach[type][player] = 0;
  if (!IsUnitType(type)) return;
  const bool current = player == gCurrentPlayer;
  ForEachMover(player, type, [&](const Mover& m) {
    if (m.from == area || Frozen(m.from) || (current && m.taken)) return;
    if (Distance(area, m.from, AI_MODE_LAND) >= kNearLandSteps) return;
    const bool besideUnmoved = m.moveSteps == 0 && !IsSea(m.from) && AreasAdjacent(area, m.from);
    if (!besideUnmoved && !LandOrStrategic(AiAutoMoveMode(m.id, area, m.from))) return;
    AiAddReach(area, player, type, m.units);
  });
}

// Filling Carrier Airgroup and filling Carrier Fleet both write the Carrier Airgroup entry, so the
// later call replaces the earlier one's count there.
void AiFillReachOfType(uint32_t area, uint32_t player, uint32_t type) {
  if (!IsMapArea(area) || !IsPlayer(player) || type >= UNIT_TYPE_SLOTS) return;
  gAreas[area].aiReach[type][player] = 0;
  // Carriers with units count under Carrier Airgroup: that entry is theirs too.
  if (type == UNIT_CARRIER_FLEET) gAreas[area].aiReach[UNIT_CARRIER_AIRGROUP][player] = 0;
  if (!IsUnitType(type)) return;
  ForEachMover(player, type, [&](const Mover& m) {
    if (Distance(area, m.from, AI_MODE_AIR) >= kOfTypeAirSteps) return;
    const bool inArea = m.from == area;
    bool passes = false;
    if (m.carrierWithUnits) {
      passes = CarrierCheck(m.id, area) >= 0;
    } else if (m.type == UNIT_HEAVY_FLEET || m.type == UNIT_LIGHT_FLEET) {
      passes = NavalMoveCheck(m.id, area) >= 0;
    } else if (m.type == UNIT_TRANSPORT_FLEET || m.type == UNIT_SUBMARINE_FLEET) {
      passes = AiNavalPathSteps(m.id, area) >= 0;
    } else if (!inArea) {
      const uint32_t mode = AiAutoMoveMode(m.id, area, m.from);
      passes = mode == AI_MODE_AIR || mode == AI_MODE_NAVAL;
    }
    // A unit in the area goes on even when its check failed, which matters only for a carrier with
    // units: it is counted there, while others need a passed check from elsewhere.
    if (!passes && !inArea) return;
    if (m.carrierWithUnits) {
      // The Carrier Fleet entry is not raised here, so after a fill of that type it holds only
      // fleets without units aboard.
      AiAddReach(area, player, UNIT_CARRIER_AIRGROUP, m.units);
    } else if (passes && !inArea && !Frozen(m.from) && !m.taken) {
      AiAddReach(area, player, type, m.units);
    }
  });
}

void AiFillReachAtFleets(uint32_t player, uint32_t enemy) {
  // Done before the player test, so even a call with invalid players wipes the sea entries, and
  // for all players, not just the enemy.
  AiClearAllSeaReach();
  if (!IsPlayer(player) || !IsPlayer(enemy)) return;
  // The enemy's ships (transports excepted) and air units, gathered once.
  std::vector<Mover> movers;
  ForEachMover(enemy, 0, [&](const Mover& m) {
    if ((IsNavalKind(m.kind) && m.type != UNIT_TRANSPORT_FLEET) || m.kind == kAirUnit) movers.push_back(m);
  });
  const uint32_t limit = AreaLimit();
  for (uint32_t area = 1; area < limit; ++area) {
    if (!HasFleets(area, player)) continue;
    // The clearing above touched only sea areas; a land area holding fleets still has old entries
    // of the enemy to zero.
    if (!IsSea(area)) {
      ClearTypeRange(area, enemy, UNIT_CARRIER_AIRGROUP, UNIT_FIGHTER);
      ClearTypeRange(area, enemy, UNIT_CARRIER_FLEET, UNIT_SUBMARINE_FLEET);
    }
    for (const Mover& m : movers) {
      const int32_t ok = SeaFillCheck(m, area, false);
      // A unit standing in the area is let through for the sake of carriers with units;
      // CountSeaFill discards the others.
      if (ok < 0 && m.from != area) continue;
      CountSeaFill(m, area, enemy, ok);
    }
  }
}

void AiRefillReachAround(uint32_t area, uint32_t player, uint32_t enemy) {
  if (!IsMapArea(area)) return;
  AiRefillReachColumn(area, enemy);
  AiRefillReachColumn(area, player);
  const AreaRecord& a = gAreas[area];
  // Empty neighbour slots are skipped rather than ending the loop, and k pairs the neighbour with
  // its sideKinds entry. An area with four qualifying neighbours costs ten column refills.
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const int16_t n = a.neighbours[k];
    if (n <= 0 || !IsMapArea(static_cast<uint32_t>(n)) || IsSea(static_cast<uint32_t>(n))) continue;
    if (a.sideKinds[k] == kNoBorderLink) continue;
    AiRefillReachColumn(static_cast<uint32_t>(n), player);
    AiRefillReachColumn(static_cast<uint32_t>(n), enemy);
  }
}

void AiRefillReachNearby(uint32_t area, uint32_t player) {
  if (!IsMapArea(area)) return;
  AiRefillReachColumn(area, player);
  const AreaRecord& a = gAreas[area];
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const int16_t n = a.neighbours[k];
    if (n <= 0 || !IsMapArea(static_cast<uint32_t>(n)) || IsSea(static_cast<uint32_t>(n))) continue;
    if (a.sideKinds[k] == kNoBorderLink || gAreas[n].owner == player) continue;
    AiRefillReachColumn(static_cast<uint32_t>(n), player);
  }
}

void AiClearSeaReach(uint32_t area, uint32_t player) {
  if (IsMapArea(area) && player < PLAYER_COUNT && IsSea(area)) ClearColumn(area, player);
}

void AiClearLandReach(uint32_t area, uint32_t player) {
  if (IsMapArea(area) && player < PLAYER_COUNT && !IsSea(area)) ClearColumn(area, player);
}

void AiClearAllSeaReach() {
  const uint32_t limit = AreaLimit();
  for (uint32_t area = 1; area < limit; ++area) {
    if (IsSea(area)) std::memset(gAreas[area].aiReach, 0, sizeof gAreas[area].aiReach);
  }
}

uint32_t AiAutoMoveMode(uint32_t unit, uint32_t area, uint32_t other) {
  if (!IsLiveUnit(unit)) return 0;
  int32_t mode = 0;
  if (!CheckMode(unit, area, other, &mode)) return 0;
  // Callers treat 0 as no usable move, so a mode of 0 or below is folded into the failure value.
  return mode > 0 ? static_cast<uint32_t>(mode) : 0;
}

bool AiSeaAirSuperior(uint32_t seaArea, uint32_t, uint32_t player, uint32_t enemy) {
  if (!IsMapArea(seaArea) || !IsPlayer(player)) return false;
  const bool hasEnemy = IsPlayer(enemy);
  // Fills for two different players write separate columns, so both results stand side by side
  // when read below; they replace what other fills left there.
  if (hasEnemy) AiFillSeaReach(seaArea, enemy);
  AiFillSeaReach(seaArea, player);
  auto air = [&](uint32_t p) { return AiReach(seaArea, p, UNIT_CARRIER_AIRGROUP) + AiReach(seaArea, p, UNIT_FIGHTER); };
  int32_t mine = air(player);
  // Before 1943, 4 becomes 532 / 100 = 5 and beats an enemy 3 outright; from 1943 on, 4 against 3
  // goes to the heavy fleets. Small counts gain nothing: 3 stays 3.
  if (gYear < 1943) mine = mine * 133 / 100;  // the integer part of mine x 1.33
  // Without a valid enemy his counts are 0 and the result is true, since even 0 against 0 passes
  // the last test.
  const int32_t his = hasEnemy ? air(enemy) : 0;
  if (mine > his + 1) return true;
  if (mine < his) return false;
  const int32_t heavyMine = AiReach(seaArea, player, UNIT_HEAVY_FLEET);
  const int32_t heavyHis = hasEnemy ? AiReach(seaArea, enemy, UNIT_HEAVY_FLEET) : 0;
  // Whole numbers avoid fractions: 3 against 4 passes as 12 >= 12, 2 against 3 fails as 8 < 9.
  return 4 * heavyMine >= 3 * heavyHis;  // mine >= 0.75 x his
}

bool AiSeaAreaHeld(uint32_t area, uint32_t player, uint32_t enemy) {
  if (!IsMapArea(area) || !IsPlayer(player)) return false;
  const bool hasEnemy = IsPlayer(enemy);
  if (hasEnemy) AiFillSeaReach(area, enemy);
  if (!IsSea(area)) return gAreas[area].owner == player;
  const AreaRecord& a = gAreas[area];
  auto count = [&](uint32_t type, uint32_t p) { return int32_t{a.unitCount[type][p]}; };
  auto enemyReach = [&](uint32_t type) { return hasEnemy ? AiReach(area, enemy, type) : 0; };
  const int32_t c1 = count(UNIT_CARRIER_AIRGROUP, player);
  const int32_t enemyAir = enemyReach(UNIT_CARRIER_AIRGROUP) + (hasEnemy ? count(UNIT_FIGHTER, enemy) : 0) +
                           enemyReach(UNIT_HEAVY_BOMBER) + enemyReach(UNIT_TACTICAL_BOMBER) +
                           enemyReach(UNIT_FIGHTER);
  // At least one airgroup must be there, and fighters weigh double: 1 airgroup with 2 fighters
  // makes 5, enough against 4 but not against 5.
  if (c1 > 0 && c1 + 2 * count(UNIT_FIGHTER, player) > enemyAir) return true;
  if (c1 < enemyReach(UNIT_CARRIER_AIRGROUP)) return false;
  // Equality is enough, so with no heavy fleets on either side the area is held.
  return count(UNIT_HEAVY_FLEET, player) >= enemyReach(UNIT_HEAVY_FLEET);
}
