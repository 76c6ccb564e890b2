/*
 * Answers the questions about neighbours by handing a small visitor to ScanNeighbours, which does
 * the range checks and stops as soon as the visitor returns true; counting visitors return false
 * to see every filled slot. PlayerBorder and HoldsOwnAir hold the shared conditions, and both
 * refuse player 0. The searches for units and installations walk the unit table in id order
 * instead. Some answers depend on shared state: gAiReturnArea must hold the wanted area before
 * AiHasSupplyNeighbour is called, and AiUnitMayLeave reads the year, a war flag and the Japanese
 * posture.
 */
#include "ai/shared/threat/neighbour_tests.h"

#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/state/area_status.h"
#include "rules/movement/area_distance.h"

namespace {

constexpr uint32_t kGermanCoreA = 66;
constexpr uint32_t kGermanCoreB = 67;
constexpr uint32_t kSovietHold = 103;
constexpr uint32_t kJapaneseHold = 200;
constexpr uint32_t kSovietNation = 8;
constexpr uint32_t kChineseNation = 13;
constexpr uint32_t kReadyDamageLimit = 2;

// Player 0 is left out so that asking for nobody does not match areas whose owner is 0.
bool IsPlayer(uint32_t player) { return player >= 1 && player < PLAYER_COUNT; }

bool IsLand(uint32_t area) { return IsMapArea(area) && gAreas[area].kind != AREA_KIND_SEA; }

// Each filled neighbour slot of the area in order: visit (neighbour, link
// kind) returns true to stop the scan.
template <typename Visit>
void ScanNeighbours(uint32_t area, Visit visit) {
  if (!IsMapArea(area)) return;
  const AreaRecord& a = gAreas[area];
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const int16_t n = a.neighbours[k];
    // An empty slot is skipped, not taken as the end, so neighbours filled in after a gap are
    // still visited.
    if (n <= 0 || !IsMapArea(static_cast<uint32_t>(n))) continue;
    if (visit(static_cast<uint32_t>(n), a.sideKinds[k])) return;
  }
}

// A land neighbour of the player across a land border (not kind 7).
bool PlayerBorder(uint32_t n, uint16_t link, uint32_t player) {
  return IsPlayer(player) && link != AI_LINK_NO_BORDER && IsLand(n) && gAreas[n].owner == player;
}

int32_t Count(uint32_t area, uint32_t player, uint32_t type) { return gAreas[area].unitCount[type][player]; }

// AiCountAir accepts player 0, so the player test has to be made here.
bool HoldsOwnAir(uint32_t area, uint32_t player) { return IsPlayer(player) && AiCountAir(area, player) > 0; }

// The first installation of the type in the area, in id order, that is
// damaged less than the limit.
uint32_t FindIntactInstallation(uint32_t area, uint32_t type) {
  if (!IsMapArea(area)) return 0;
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    const UnitRecord& u = gUnits[id];
    // The owner plays no part, and damage 0 and 1 both pass.
    if (u.type == type && u.area == area && u.damage < static_cast<int32_t>(kReadyDamageLimit)) return id;
  }
  return 0;
}

}  // namespace

// 0 can stand for none because the scan hands out only ids above 0.
int32_t AiBordersPlayerLand(uint32_t area, uint32_t player) { return AiFirstPlayerLandNeighbour(area, player) != 0; }

uint32_t AiFirstPlayerLandNeighbour(uint32_t area, uint32_t player) {
  uint32_t found = 0;
  ScanNeighbours(area, [&](uint32_t n, uint16_t link) {
    if (!PlayerBorder(n, link, player)) return false;
    found = n;
    return true;
  });
  return found;
}

int32_t AiCountPlayerLandNeighbours(uint32_t area, uint32_t player) {
  int32_t count = 0;
  ScanNeighbours(area, [&](uint32_t n, uint16_t link) {
    if (PlayerBorder(n, link, player)) ++count;
    return false;
  });
  return count;
}

bool AiHasAdjacentLandForces(uint32_t area, uint32_t player) {
  bool found = false;
  ScanNeighbours(area, [&](uint32_t n, uint16_t link) {
    // found is overwritten at each slot; returning it stops the scan at the first true, so a later
    // neighbour cannot set it back to false.
    found = PlayerBorder(n, link, player) && AiCountLandCombat(n, player) > 0;
    return found;
  });
  return found;
}

int32_t AiBordersForeignLand(uint32_t area, uint32_t player) {
  if (!IsMapArea(area) || gAreas[area].kind == AREA_KIND_SPECIAL) return 0;
  bool found = false;
  ScanNeighbours(area, [&](uint32_t n, uint16_t) {
    const uint32_t owner = gAreas[n].owner;
    found = IsLand(n) && IsPlayer(owner) && owner != player && owner != PLAYER_NEU;
    return found;
  });
  return found ? 1 : 0;
}

int32_t AiCountHostileNeighbours(uint32_t area, uint32_t player) {
  int32_t count = 0;
  ScanNeighbours(area, [&](uint32_t n, uint16_t) {
    const uint32_t owner = gAreas[n].owner;
    // The units counted are those of the neighbour's own owner, so the owner is range-checked
    // first; units of third players standing there do not make it hostile.
    if (IsLand(n) && IsPlayer(owner) && owner != player && owner != PLAYER_NEU && AiCountCombatUnits(n, owner) > 0) {
      ++count;
    }
    return false;
  });
  return count;
}

int32_t AiHasAdjacentAir(uint32_t area, uint32_t player) {
  bool found = false;
  ScanNeighbours(area, [&](uint32_t n, uint16_t) {
    found = IsLand(n) && gAreas[n].owner == player && HoldsOwnAir(n, player);
    return found;
  });
  return found ? 1 : 0;
}

bool AiHoldsNeighbourMajority(uint32_t area, uint32_t player, uint32_t enemy) {
  int32_t own = 0;
  int32_t theirs = 0;
  ScanNeighbours(area, [&](uint32_t n, uint16_t) {
    if (!IsLand(n)) return false;
    const uint32_t owner = gAreas[n].owner;
    if (IsPlayer(player) && owner == player) ++own;
    if (IsPlayer(enemy) && owner == enemy) ++theirs;
    return false;
  });
  // Two own neighbours suffice against any number: 2 against 5 is true, 1 against 2 is false.
  // Where neither side has one, 0 >= 0 gives true.
  return own >= theirs || own > 1;
}

int32_t AiFleetsInPortsAround(uint32_t area, uint32_t player) {
  // AiCountFleets takes player 0 as well, so nobody is turned away before the sum.
  if (!IsPlayer(player)) return 0;
  int32_t fleets = 0;
  ScanNeighbours(area, [&](uint32_t n, uint16_t) {
    if (IsLand(n)) fleets += AiCountFleets(n, player);
    return false;
  });
  return fleets;
}

bool AiAreaCutOff(uint32_t area) {
  if (!IsMapArea(area)) return false;
  const uint32_t owner = gAreas[area].owner;
  bool connected = false;
  bool foreign = false;
  ScanNeighbours(area, [&](uint32_t n, uint16_t) {
    if (!IsLand(n)) return false;
    if (gAreas[n].owner == owner) {
      if (!AreaIsolatedFor(n, owner)) connected = true;
    } else {
      foreign = true;
    }
    // Stopping here may leave foreign unset, which does not matter: one connected neighbour
    // already makes the result false.
    return connected;
  });
  return !connected && foreign;
}

uint32_t AiCoastalAirBase(uint32_t area, uint32_t player) {
  uint32_t found = 0;
  ScanNeighbours(area, [&](uint32_t n, uint16_t link) {
    if (link == AI_LINK_COAST && IsLand(n) && gAreas[n].owner == player && HoldsOwnAir(n, player)) found = n;
    return found != 0;
  });
  return found;
}

uint32_t AiOwnPortNeighbour(uint32_t area, uint32_t player) {
  uint32_t found = 0;
  ScanNeighbours(area, [&](uint32_t n, uint16_t) {
    if (IsPlayer(player) && IsLand(n) && gAreas[n].owner == player && gAreas[n].portCount > 0) found = n;
    return found != 0;
  });
  // Because of the fallback, a caller learns that there was no port by comparing the result with
  // area, not with 0.
  return found != 0 ? found : area;
}

bool AiHasSupplyNeighbour(uint32_t unit) {
  if (!IsLiveUnit(unit)) return false;
  const UnitRecord& u = gUnits[unit];
  const uint32_t owner = u.owner;
  if (!IsPlayer(owner)) return false;
  const bool noSupplies = PlayerOptionWord(PLAYER_NONE, OPTION_NO_SUPPLIES_REQUIRED) != 0;
  bool found = false;
  ScanNeighbours(u.area, [&](uint32_t n, uint16_t) {
    if (!IsLand(n) || gAreas[n].owner != owner) return false;
    // The option and the supply unit are tried first, so the resource grid is asked only when both
    // fail.
    found = noSupplies || Count(n, PLAYER_NONE, UNIT_SUPPLY) > 0 || SharedResourceGrid(owner, n, gAiReturnArea) > 0;
    return found;
  });
  return found;
}

uint32_t AiFindFactory(uint32_t area) { return FindIntactInstallation(area, UNIT_FACTORY); }

uint32_t AiFindRailLine(uint32_t area) { return FindIntactInstallation(area, UNIT_RAIL_LINE); }

uint32_t AiFindReadyHeavyBomber(uint32_t area) {
  if (!IsMapArea(area)) return 0;
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    const UnitRecord& u = gUnits[id];
    if (u.type == UNIT_HEAVY_BOMBER && u.area == area && u.movementUsed < 1) return id;
  }
  return 0;
}

bool AiCanAirDrop(uint32_t unit, uint32_t area) {
  if (!IsLiveUnit(unit) || !IsMapArea(area)) return false;
  const UnitRecord& u = gUnits[unit];
  if (u.type != UNIT_AIRBORNE || !IsMapArea(u.area)) return false;
  // Only air units of the area's owner bar the drop; an area with owner 0 passes this test, since
  // HoldsOwnAir refuses player 0.
  if (HoldsOwnAir(area, gAreas[area].owner)) return false;
  if (AiFindReadyHeavyBomber(u.area) < 1) return false;
  return AreaDistance(u.area, area, 1, 1, 0) == 2;
}

bool AiUnitMayLeave(uint32_t unit) {
  if (!IsLiveUnit(unit)) return false;
  const UnitRecord& u = gUnits[unit];
  // Takes at least two neighbours that hold combat units of their owner; with one, the unit falls
  // through to the later tests.
  if (u.owner == PLAYER_GER && (u.area == kGermanCoreA || u.area == kGermanCoreB) &&
      AiCountHostileNeighbours(u.area, PLAYER_GER) > 1) {
    return false;
  }
  if (u.owner == PLAYER_SOV && u.area == kSovietHold && gYear < 1944) return false;
  // Either condition alone holds the unit: a posture of 101 keeps it even while the Soviet Union
  // and Germany are at war.
  if (u.owner == PLAYER_JAP && u.area == kJapaneseHold &&
      (gNations[kSovietNation].atWar[PLAYER_GER] == 0 || gAiPosture[PLAYER_JAP] > 100)) {
    return false;
  }
  return u.type != UNIT_SUPPLY;
}

int32_t AiHomelandValue(uint32_t area, uint32_t player) {
  if (!IsMapArea(area)) return 0;
  const AreaRecord& a = gAreas[area];
  const int32_t pop = static_cast<int32_t>(a.population);
  const uint32_t nation = a.nation;
  // Players without a case, the Soviet one among them, get 0 for every area.
  switch (player) {
    case PLAYER_GER:
      return nation == 1 ? pop : 0;
    case PLAYER_JAP:
      return nation == 2 ? pop : 0;
    case PLAYER_UN:
      return (nation == 10 || nation == 37 || nation == 38) ? pop : 0;
    case PLAYER_CHI:
      return nation == kChineseNation ? 2 * pop : 0;
    default:
      return 0;
  }
}

