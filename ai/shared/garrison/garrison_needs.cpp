/*
 * Works out how many units of each type an area should hold and writes the numbers into
 * gAiGarrisonTable, where the garrison fills read them. The main path refreshes the enemy's reach
 * at an area, turns it into air and land wants and derives supply from the units present. Front,
 * landing and staging rules raise wants on top of that. Word 0 of an area's row is shared state:
 * it records that the wants were computed or multiplied, and a second computation is refused while
 * it is above 0. Two closing helpers add up transport capacity and load and leave the table alone.
 */
#include "ai/shared/garrison/garrison_needs.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "ai/shared/frame/side_plans.h"
#include "ai/shared/reach/reach_table.h"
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
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/area_status.h"
#include "rules/economy/research.h"
#include "rules/movement/area_distance.h"

namespace {

// Index of the word that holds the row's state instead of a unit type: 0 means not computed,
// AiComputeGarrisonNeeds leaves 1 and doubling leaves 2.
constexpr uint32_t kLevel = 0;
constexpr uint32_t kGermanExemptArea = 88;
constexpr uint32_t kNoStagingAreas[] = {63, 65, 66, 295, 318};
constexpr uint32_t kWaFrontAreas[] = {80, 48, 356, 49, 50, 51, 53};
constexpr uint32_t kWaPlusOneArea = 73;
constexpr uint32_t kGermanCoreArea = 66;
constexpr uint8_t kSovietFrontPosture = 76;
constexpr int32_t kLandingLevel = 4;
constexpr int32_t kStagingReturnLimit = 18;

bool ValidPlayer(uint32_t player) { return player < PLAYER_COUNT; }
bool Enemy(uint32_t enemy) { return enemy >= 1 && enemy < PLAYER_COUNT; }

// Returns a reference into the table and checks neither index, so callers must have validated the
// area.
int32_t& W(uint32_t area, uint32_t type) { return gAiGarrisonTable[area].words[type]; }
int32_t Count(uint32_t type, uint32_t player, uint32_t area) { return gAreas[area].unitCount[type][player]; }
// The enemy's reach; no enemy reaches anything.
int32_t Reach(uint32_t type, uint32_t enemy, uint32_t area) {
  return Enemy(enemy) ? gAreas[area].aiReach[type][enemy] : 0;
}

// Raising makes rules combine to the strongest demand: a want of 4 raised to 3 stays 4. AddTo
// stacks instead, so repeating it makes the want grow.
void RaiseTo(uint32_t area, uint32_t type, int32_t value) { W(area, type) = std::max(W(area, type), value); }

int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}
void AddTo(uint32_t area, uint32_t type, int64_t n) { W(area, type) = Saturate(W(area, type) + n); }

bool LandArea(uint32_t area) { return IsMapArea(area) && gAreas[area].kind != AREA_KIND_SEA; }

// The enemy's reach at the area, refreshed; no enemy leaves the table alone.
void RefreshEnemyReach(uint32_t area, uint32_t enemy) {
  if (Enemy(enemy)) AiFillReachLandAir(area, 0, enemy);
}

bool BordersEnemy(uint32_t area, uint32_t enemy) { return Enemy(enemy) && AiBordersPlayerLand(area, enemy) != 0; }
bool EnemyNext(uint32_t area, uint32_t enemy) { return Enemy(enemy) && AiHasAdjacentLandForces(area, enemy); }

// A hostile neighbour of an area of the owner.
bool HostileTo(uint32_t owner, uint32_t neighbourOwner) {
  // PLAYER_UN as owner falls under the second rule, but AiAreaWantsGarrison has already answered
  // for that owner before it asks.
  if (owner == PLAYER_SOV) return neighbourOwner == PLAYER_GER || neighbourOwner == PLAYER_JAP;
  return neighbourOwner == PLAYER_UN || neighbourOwner == PLAYER_SOV;
}

int32_t AmphibiousLevel() { return GetUnitLevel(PLAYER_UN, UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY); }

// Steps 5-7: the air wants.
void AirWants(uint32_t a, uint32_t p, uint32_t e) {
  const int32_t r1 = Reach(UNIT_CARRIER_AIRGROUP, e, a);
  const int32_t r2 = Reach(UNIT_TACTICAL_BOMBER, e, a);
  const int32_t r3 = Reach(UNIT_HEAVY_BOMBER, e, a);
  const int32_t r4 = Reach(UNIT_FIGHTER, e, a);
  int32_t air = r2 + r4 + r3 + r1;
  // A few light bombers are ignored. With a tactical reach of 2, no carrier or heavy bomber reach
  // and a fighter reach of 3, 2/3 + 0 is 0 and air falls from 5 to 3. With a tactical reach of 3
  // the test gives 1 and air stays 6.
  if ((r2 + r1) / 3 + r3 < 1) air = r4;
  const int32_t airborne = Count(UNIT_AIRBORNE, p, a);
  // Each airborne unit present needs a heavy bomber. The count is added, not raised to: a want of
  // 1 with 2 airborne units becomes 3.
  if (airborne > 0 && W(a, UNIT_HEAVY_BOMBER) < airborne) AddTo(a, UNIT_HEAVY_BOMBER, airborne);
  const int32_t installations = Count(UNIT_RESOURCE, p, a) + Count(UNIT_FACTORY, p, a);
  // Areas with two or more resources and factories get flak to match the bomber weight. When that
  // weight is 0 the code falls through to the ordinary rule below.
  if (installations >= 2 && air >= 2) {
    const int32_t bombers = Enemy(e) ? AiBomberWeightReach(a, e) : 0;
    if (bombers > 0) {
      RaiseTo(a, UNIT_FIGHTER, air);
      RaiseTo(a, UNIT_FLAK, bombers);
      return;
    }
  }
  if (air > 0) {
    // A single flak unit is wanted only where the player already has some power to protect.
    if (AiLandPower(a, p) + AiAirLandPower(a, p) > 0) RaiseTo(a, UNIT_FLAK, 1);
    RaiseTo(a, UNIT_FIGHTER, air);
  }
}

// Steps 8-10: the land wants.
void LandWants(uint32_t a, uint32_t p, uint32_t e) {
  const int32_t r8 = Reach(UNIT_ARMOR, e, a);
  // Three militia count as one infantry and one armor as two. A reach of 3 militia, 4 infantry and
  // 1 armor gives 1 + 4 + 2 = 7, halved to 3. Where the front factor doubles, 14 is halved to 7;
  // doubling before the division keeps the odd point.
  const int32_t land = AiFrontFactor(p, a,
                                     Reach(UNIT_MILITIA, e, a) / 3 + Reach(UNIT_AIRBORNE, e, a) +
                                         Reach(UNIT_INFANTRY, e, a) + 2 * r8) /
                       2;
  RaiseTo(a, UNIT_INFANTRY, land);
  RaiseTo(a, UNIT_MILITIA, 1);
  // A land value of 3 is enough when armor is in reach, otherwise it takes 5. In the example above
  // infantry is first raised to 3 and then becomes 4.
  if (land > 4 || (land >= 3 && r8 >= 1)) {
    for (uint32_t t : {UNIT_INFANTRY, UNIT_ARTILLERY, UNIT_ARMOR, UNIT_AIRBORNE}) AddTo(a, t, 1);
    const int32_t air = Reach(UNIT_CARRIER_AIRGROUP, e, a) + Reach(UNIT_FIGHTER, e, a) +
                        Reach(UNIT_TACTICAL_BOMBER, e, a) + Reach(UNIT_HEAVY_BOMBER, e, a);
    if (air > 0) {
      AddTo(a, UNIT_FIGHTER, 1);
      AddTo(a, UNIT_FLAK, 1);
      // Bombers are wanted only where the player already has a fighter in the area.
      if (Count(UNIT_FIGHTER, p, a) > 0) {
        AddTo(a, UNIT_TACTICAL_BOMBER, 2);
        AddTo(a, UNIT_HEAVY_BOMBER, 1);
      }
    }
  }
  RaiseTo(a, UNIT_ARTILLERY, AiFrontFactor(p, a, Reach(UNIT_ARTILLERY, e, a)) / 2);
}

// The player has combat units (types 1-10, 12-16) in the area.
bool HasCombatUnits(uint32_t area, uint32_t player) {
  for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_SUBMARINE_FLEET; ++t) {
    if (t != UNIT_SUPPLY && Count(t, player, area) > 0) return true;
  }
  return false;
}

int32_t AreaValue(uint32_t area, uint32_t player) {
  // A single factory scores 5 and passes the caller's threshold of 2 by itself; the other kinds
  // need three between them.
  return 5 * Count(UNIT_FACTORY, player, area) + Count(UNIT_POPULATION, player, area) +
         Count(UNIT_RESOURCE, player, area) + Count(UNIT_RAIL_LINE, player, area);
}

template <typename Visit>
void ForEachNeighbour(uint32_t area, Visit visit) {
  const AreaRecord& r = gAreas[area];
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const int32_t n = r.neighbours[k];
    // Slots below 1 or outside the map are skipped, so visitors may index gAreas with what they
    // receive.
    if (n >= 1 && IsMapArea(static_cast<uint32_t>(n))) visit(static_cast<uint32_t>(n));
  }
}

bool OwnLand(uint32_t area, uint32_t player) { return LandArea(area) && gAreas[area].owner == player; }

// Some neighbour slot holds a land area. (A port lists its sea first, which
// makes no island of it.)
bool HasLandNeighbour(uint32_t area) {
  bool land = false;
  ForEachNeighbour(area, [&](uint32_t n) { land = land || gAreas[n].kind != AREA_KIND_SEA; });
  return land;
}

// The front rules for one threatened neighbour n of the player.
void FrontWantsFor(uint32_t n, uint32_t p, uint32_t e) {
  const bool adjacent = EnemyNext(n, e);
  const bool landing = AiLandingThreatened(n, p, e);
  bool armorKnown = false;
  bool armor = false;
  // Worked out at most once and only when a condition gets that far; a neighbour that already
  // touches enemy land forces never needs it.
  auto armorNear = [&] {
    if (!armorKnown) armor = Enemy(e) && AiArmorThreatNear(n, p, e);
    armorKnown = true;
    return armor;
  };
  const bool threatened = adjacent || landing || (gAreas[n].population >= 1 && armorNear());
  // The threats are read first and the wants cleared after, whatever the outcome, so a neighbour
  // no longer threatened does not keep its old front wants.
  gAiSidePlans.AiClearWantsKeepMilitia(n);
  if (!threatened) return;
  // The lighter coastal rule applies only when a landing is the sole threat. Adjacent enemies, or
  // armor near, call for the full computation.
  if (adjacent || !landing || armorNear()) {
    AiComputeGarrisonNeeds(n, p, e);
  } else {
    gAiSidePlans.AiCoastalThreatWants(n, p, e);
  }
  if (!landing) return;
  AiGuardAgainstLanding(n, e);
  // Own neighbours open to a landing are guarded as well. If such an area later has its own turn
  // as a front neighbour, its wants are cleared but the same landing test guards it again.
  ForEachNeighbour(n, [&](uint32_t m) {
    if (OwnLand(m, p) && AiLandingThreatened(m, p, e)) AiGuardAgainstLanding(m, e);
  });
}

bool StagingExcluded(uint32_t area) {
  return std::find(std::begin(kNoStagingAreas), std::end(kNoStagingAreas), area) != std::end(kNoStagingAreas);
}

uint32_t SearchStagingArea(uint32_t sea, uint32_t target, uint32_t p, uint32_t e) {
  // The starting distance is the limit: PLAYER_UN accepts areas nearer than 7, others nearer than
  // 5. An area exactly at the limit can enter only through the tie rule below.
  int32_t bestDistance = p == PLAYER_UN ? 7 : 5;
  int32_t bestReturn = 999;
  int32_t bestCount = 0;
  uint32_t best = 0;
  const int32_t base = Enemy(e) ? AiCountLandCombat(target, e) : 0;
  for (uint32_t area = 1; area < AreaLimit(); ++area) {
    if (StagingExcluded(area) || !OwnLand(area, p) || gAreas[area].frozen != 0) continue;
    if (AiBordersForeignLand(area, p) != 0) continue;
    const int32_t d1 = AreaDistance(area, sea, AI_MODE_AIR, 1, 0);
    const int32_t d2 = AreaDistance(area, gAiReturnArea, AI_MODE_AIR, 1, 0);
    const int32_t c = AiCountLandCombat(area, p);
    const bool nearer = d1 < bestDistance && d2 < kStagingReturnLimit;
    // On equal distance a later area must lie closer to the return area, outnumber the enemy at
    // the target and hold at least as much as the best so far. If the best has distance 4, return
    // 10 and count 3, an area with 4, 8 and 5 replaces it; one with 4, 6 and 4 then does not.
    const bool stronger = d1 == bestDistance && d2 < bestReturn && c > base && c >= bestCount;
    if (!nearer && !stronger) continue;
    best = area;
    bestDistance = d1;
    bestReturn = d2;
    bestCount = c;
  }
  return best;
}

// The player's units standing in the area, in id order.
template <typename Visit>
void ForEachUnitIn(uint32_t area, uint32_t player, Visit visit) {
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    const UnitRecord& u = gUnits[id];
    if (IsUnitType(u.type) && u.area == area && u.owner == player) visit(id, u);
  }
}

bool LandUnitNotSupply(uint32_t id, const UnitRecord& u) {
  return u.type != UNIT_SUPPLY && GetUnitAttribute(id, ATTR_TYPE_OF_UNIT) == 2;
}

}  // namespace

bool AiAreaWantsGarrison(uint32_t area) {
  if (!IsMapArea(area)) return false;
  const uint32_t owner = gAreas[area].owner;
  if (owner == PLAYER_GER && area == kGermanExemptArea) return false;
  if (owner == PLAYER_UN) return true;
  // Holds from the ninth month on while gWinter equals the current year, whatever the neighbours
  // are.
  if (owner == PLAYER_SOV && gMonth > 8 && gWinter == gYear) return true;
  if (owner < PLAYER_COUNT && Count(UNIT_FACTORY, owner, area) > 1) return true;
  int32_t hostile = 0;
  int32_t friendly = 0;
  ForEachNeighbour(area, [&](uint32_t n) {
    if (gAreas[n].kind == AREA_KIND_SEA) return;
    if (HostileTo(owner, gAreas[n].owner)) {
      ++hostile;
    } else {
      ++friendly;
    }
  });
  // Refuses only areas that are nearly cut off: 3 hostile against 1 friendly neighbour gives
  // false, but 2 friendly ones are enough against any number. An area without land neighbours
  // compares 0 with 0 and is accepted.
  return hostile <= friendly || friendly >= 2;
}

void AiComputeGarrisonNeeds(uint32_t a, uint32_t p, uint32_t e) {
  if (!ValidPlayer(p) || !AiAreaWantsGarrison(a)) return;
  // Several steps below add to the wants, so a second run would inflate them. A row must have word
  // 0 back at 0 before it can be computed anew.
  if (W(a, kLevel) > 0) return;
  AddTo(a, kLevel, 1);
  if (BordersEnemy(a, e)) {
    AddTo(a, UNIT_INFANTRY, 1);
    AddTo(a, UNIT_SUPPLY, 1);
  }
  // Must come before AirWants and LandWants, which read the enemy's reach from the table.
  RefreshEnemyReach(a, e);
  AirWants(a, p, e);
  LandWants(a, p, e);
  RaiseTo(a, UNIT_HEAVY_BOMBER, Count(UNIT_AIRBORNE, p, a));
  // Assigned, not raised, and based on the units standing there now rather than on the wants just
  // computed, so the supply want can also fall.
  W(a, UNIT_SUPPLY) = AiCountLand(a, p) + Count(UNIT_HEAVY_BOMBER, p, a) + Count(UNIT_CARRIER_AIRGROUP, p, a) +
                      Count(UNIT_TACTICAL_BOMBER, p, a) + Count(UNIT_FIGHTER, p, a);
}

int32_t AiFrontFactor(uint32_t player, uint32_t area, int32_t value) {
  if (player == PLAYER_SOV) {
    // Below this posture the Soviet front gets no increase, even next to German land forces.
    if (gAiPosture[PLAYER_SOV] < kSovietFrontPosture) return value;
    return AiHasAdjacentLandForces(area, PLAYER_GER) ? 2 * value : value;
  }
  if (player == PLAYER_UN) {
    if (std::find(std::begin(kWaFrontAreas), std::end(kWaFrontAreas), area) != std::end(kWaFrontAreas)) {
      return 2 * value;
    }
    if (area == kWaPlusOneArea) return AiHasAdjacentLandForces(area, PLAYER_GER) ? value + 1 : value;
    return value;
  }
  if (player == PLAYER_GER && area == kGermanCoreArea) {
    const bool front = AiHasAdjacentLandForces(area, PLAYER_UN) || AiHasAdjacentLandForces(area, PLAYER_SOV);
    return front ? 2 * value : value;
  }
  return value;
}

void AiComputeAllGarrisonNeeds(uint32_t player, uint32_t enemy) {
  if (!ValidPlayer(player)) return;
  // The tests below read unit counts from gAreas, so the area status is recomputed before the
  // walk.
  RecomputeAreaStatus(0);
  for (uint32_t area = 1; area < AreaLimit(); ++area) {
    // Land areas whose neighbours are all sea are passed over and get no wants here.
    if (!OwnLand(area, player) || !HasLandNeighbour(area)) continue;
    if (HasCombatUnits(area, player) || AreaValue(area, player) > 2 || BordersEnemy(area, enemy)) {
      AiComputeGarrisonNeeds(area, player, enemy);
    }
  }
}

void AiSetGarrisonFromThreat(uint32_t a, uint32_t p, uint32_t e) {
  if (!ValidPlayer(p) || !AiAreaWantsGarrison(a)) return;
  RefreshEnemyReach(a, e);
  // With a reach of 4 militia and 6 infantry the threat is 2 + 6 = 8 and 5 are needed. Wants of 2
  // infantry and 2 militia cover 2 + 1 = 3, so infantry becomes 5 - 1 = 4, and the last line sets
  // militia to 2. Word 0 is not touched, so a full computation may still follow.
  const int32_t threat = Reach(UNIT_MILITIA, e, a) / 2 + Reach(UNIT_INFANTRY, e, a);
  const int32_t needed = threat / 2 + 1;
  if (static_cast<int64_t>(W(a, UNIT_INFANTRY)) + W(a, UNIT_MILITIA) / 2 < needed) {
    W(a, UNIT_INFANTRY) = Saturate(static_cast<int64_t>(needed) - W(a, UNIT_MILITIA) / 2);
  }
  if (gAreas[a].portCount > 0 && W(a, UNIT_INFANTRY) < 1) AddTo(a, UNIT_INFANTRY, 1);
  RaiseTo(a, UNIT_ARTILLERY, Reach(UNIT_ARTILLERY, e, a) / 2);
  W(a, UNIT_MILITIA) = W(a, UNIT_INFANTRY) / 2;
}

bool AiLandingThreatened(uint32_t area, uint32_t /*player*/, uint32_t enemy) {
  // Only PLAYER_UN can threaten a landing, and only once its transport fleets reach amphibious
  // level 4. The player argument plays no part.
  if (enemy != PLAYER_UN || !IsMapArea(area) || AmphibiousLevel() < kLandingLevel) return false;
  bool sea = false;
  ForEachNeighbour(area, [&](uint32_t n) { sea = sea || gAreas[n].kind == AREA_KIND_SEA; });
  return sea;
}

void AiGuardAgainstLanding(uint32_t area, uint32_t enemy) {
  if (enemy != PLAYER_UN || !IsMapArea(area)) return;
  if (!AiLandingThreatened(area, gAreas[area].owner, PLAYER_UN)) return;
  // The landing test guarantees a level of at least 4, so half is never below 2; a level of 5 also
  // gives 2. Every step raises, so guarding the same area twice has no further effect.
  const int32_t half = AmphibiousLevel() / 2;
  RaiseTo(area, UNIT_INFANTRY, half);
  RaiseTo(area, UNIT_MILITIA, half);
  for (uint32_t t : {UNIT_ARTILLERY, UNIT_FLAK, UNIT_FIGHTER}) RaiseTo(area, t, 1);
}

void AiSetFrontWants(uint32_t area, uint32_t player, uint32_t enemy) {
  if (!IsMapArea(area) || !ValidPlayer(player)) return;
  ForEachNeighbour(area, [&](uint32_t n) {
    if (OwnLand(n, player)) FrontWantsFor(n, player, enemy);
  });
}

void AiDoubleGarrisonWant(uint32_t area) {
  if (!IsMapArea(area) || W(area, kLevel) > 1) return;
  // Read before the loop because the loop also doubles word 0: a computed row goes from 1 to 2
  // there, while a 0 stays 0 and is set to 2 by hand. Compute the wants before doubling, since
  // AiComputeGarrisonNeeds refuses a row marked 2.
  const bool uncomputed = W(area, kLevel) == 0;
  for (uint32_t t = 0; t < AI_GARRISON_WORDS; ++t) {
    if (t != UNIT_SUPPLY) W(area, t) = Saturate(2 * static_cast<int64_t>(W(area, t)));
  }
  if (uncomputed) W(area, kLevel) = 2;
}

void AiTripleGarrisonWant(uint32_t area) {
  if (!IsMapArea(area) || W(area, kLevel) > 2) return;
  for (uint32_t t = 0; t < AI_GARRISON_WORDS; ++t) {
    if (t == UNIT_SUPPLY) continue;
    const int64_t v = W(area, t);
    W(area, t) = Saturate(W(area, kLevel) < 2 ? 3 * v : 3 * v / 2);
  }
  W(area, kLevel) = 3;
}

void AiTripleAirWant(uint32_t area) {
  if (!IsMapArea(area)) return;
  // Word 0 is neither read nor changed, so nothing limits repetition: two calls turn a want of 2
  // into 6 and then 18.
  for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_FIGHTER; ++t) {
    W(area, t) = Saturate(3 * static_cast<int64_t>(W(area, t)));
  }
}

uint32_t AiChooseStagingArea(uint32_t seaArea, uint32_t target, uint32_t player, uint32_t enemy) {
  if (!IsMapArea(target) || !ValidPlayer(player)) return 0;
  // A staging area once chosen is kept in gAiStagingArea and used by later calls whatever sea area
  // they pass. The search also measures distance to gAiReturnArea, which must be set before the
  // first call.
  uint32_t staging = gAiStagingArea;
  if (staging < 1) {
    staging = SearchStagingArea(seaArea, target, player, enemy);
    if (staging == 0) return 0;
    gAiStagingArea = staging;
  }
  if (!IsMapArea(staging)) return 0;
  RaiseTo(staging, UNIT_INFANTRY, AiCountLandAround(target, 0));
  // Flak and fighters grow by one with every call, also when the staging area was already chosen;
  // infantry is only raised.
  AddTo(staging, UNIT_FLAK, 1);
  AddTo(staging, UNIT_FIGHTER, 1);
  return staging;
}

int32_t AiAmphibiousBalance(uint32_t seaArea, uint32_t player) {
  if (!IsMapArea(seaArea) || !ValidPlayer(player)) return 0;
  // Fleets add their amphibious capacity and land units other than supply subtract their transport
  // load. Two fleets of 4 with a load of 3 give 5; a negative result means the load exceeds the
  // capacity.
  int64_t balance = 0;
  ForEachUnitIn(seaArea, player, [&](uint32_t id, const UnitRecord& u) {
    if (u.type == UNIT_TRANSPORT_FLEET) {
      balance += GetUnitAttribute(id, ATTR_AMPHIBIOUS_CAPACITY);
    } else if (LandUnitNotSupply(id, u)) {
      balance -= GetUnitAttribute(id, ATTR_TRANSPORT_CAPACITY);
    }
  });
  return Saturate(balance);
}

int32_t AiLandTransportLoad(uint32_t area, uint32_t player) {
  if (!IsMapArea(area) || !ValidPlayer(player)) return 0;
  // Counts the same units as the negative side of AiAmphibiousBalance, so the load of a land area
  // can be set against the balance at sea.
  int64_t load = 0;
  ForEachUnitIn(area, player, [&](uint32_t id, const UnitRecord& u) {
    if (LandUnitNotSupply(id, u)) load += GetUnitAttribute(id, ATTR_TRANSPORT_CAPACITY);
  });
  return Saturate(load);
}
