/*
 * Supplies the side plans with measures over the central group, garrison wants for threatened
 * areas, the holding and cancelling of builds, choices among neighbours, and attacks that fall
 * back on guarding. The wants are shared state in gAiGarrisonTable, a row per area with a word per
 * unit type: several functions write them, and AiAttackOrGuardNeighbours compares them with the
 * units present. Reach figures must be filled for an area and enemy by AiFillReachAll before they
 * are read.
 */
#include "ai/shared/plans/side_helpers.h"

#include <algorithm>

#include "ai/shared/assault/assault.h"
#include "ai/shared/attack/attack_force.h"
#include "ai/shared/garrison/garrison_fills.h"
#include "ai/shared/garrison/garrison_needs.h"
#include "ai/shared/garrison/garrison_rows.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/sea/sea_control.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "rules/economy/research.h"
#include "rules/hooks/net_hooks.h"

namespace {

constexpr uint16_t kCentralGroup[] = {53, 54, 55, 51, 50, 49, 356, 48, 80, 82, 83, 84, 85, 364};
constexpr uint16_t kGermanCore[] = {66, 67, 70, 68, 97, 343, 65, 64, 69, 63, 62, 72, 73, 89, 58, 324};
// The order matters: GermanClearCoreAreas works through the table from the front and stops at the
// first area it can neither take nor contain.
constexpr uint16_t kGermanClearing[] = {66, 67, 70, 68, 97, 343, 65, 64, 69, 63, 62, 72, 73, 89, 58, 324, 57};

constexpr uint32_t kSeaKind = 1;
constexpr uint32_t kNeutral = 6;
constexpr uint32_t kFillDistances[] = {1, 2, 4, 6, 8};

bool IsSea(uint32_t area) { return gAreas[area].kind == kSeaKind; }
bool IsLand(uint32_t area) { return IsMapArea(area) && !IsSea(area); }
// An id past the table gives 0 instead of a read outside gAreas.
uint32_t OwnerOf(uint32_t area) { return area < AREA_SLOTS ? gAreas[area].owner : 0; }
bool Frozen(uint32_t area) { return gAreas[area].frozen != 0; }
int32_t Count(uint32_t area, uint32_t player, uint32_t type) { return AiUnitCountOf(area, player, type); }
int32_t Reach(uint32_t area, uint32_t player, uint32_t type) { return gAreas[area].aiReach[type][player]; }
bool RoughLand(uint32_t area) { return gAreas[area].kind == 3 || gAreas[area].kind == 4; }

int32_t& Want(uint32_t area, uint32_t type) { return gAiGarrisonTable[area].words[type]; }
// Only ever lifts a want; a higher value set earlier stays.
void RaiseWant(uint32_t area, uint32_t type, int32_t least) { Want(area, type) = std::max(Want(area, type), least); }

// Calls f for each neighbour of the area in slot order, to the first empty
// slot.
template <typename F>
void ForEachNeighbour(uint32_t area, F f) {
  // The callback cannot end the walk: a return inside it merely skips that neighbour. Callers that
  // store a match therefore end up with the last one in slot order.
  if (area >= AREA_SLOTS) return;
  for (const int16_t n : gAreas[area].neighbours) {
    if (n <= 0) break;
    if (IsMapArea(static_cast<uint32_t>(n))) f(static_cast<uint32_t>(n));
  }
}

bool HeldBy(uint32_t area, uint32_t player) { return IsMapArea(area) && gAreas[area].owner == player; }

// The player's owned areas of the central group.
template <typename F>
void ForEachOwnedGroupArea(uint32_t player, F f) {
  for (uint32_t i = 0; i < kAiCentralGroup.count; ++i) {
    const uint32_t a = kAiCentralGroup.ids[i];
    if (AiPlanIdUsable(kAiCentralGroup, i) && HeldBy(a, player)) f(a);
  }
}

// The enemy's landing threat against the coastal area from the seas around
// it: the threat T and the transport reach R of the enemy there.
struct CoastThreat {
  int32_t threat = 0;
  int32_t transportReach = 0;
};

// Counts enemy land across a second sea at a lower weight than WalkCoast gives land across one. A
// land combat count of 8 with 4 infantry adds 8/4 + 4/2 + 1 = 5 here, but 8/2 + 4 = 8 there. A
// count below 2 adds nothing.
void AddDistantLand(uint32_t coast, uint32_t sea, uint32_t player, uint32_t enemy, bool visited[], CoastThreat& t) {
  ForEachNeighbour(sea, [&](uint32_t m) {
    if (visited[m] || IsSea(m) || OwnerOf(m) != enemy) return;
    const int32_t k = AiCountLandCombat(m, enemy);
    if (k < 2) return;
    if (RoughLand(coast) && gMonth < 4) return;  // no crossing two seas into rough country in winter
    t.threat += k / 4 + Count(m, enemy, UNIT_INFANTRY) / 2 + 1;
    visited[m] = true;
    AiAirAttackOnFleet(m, player, enemy);
  });
}

// Works outward from the coast: the seas beside it, the land and seas beyond those, then land
// beyond the second seas. One visited array serves all rings, so an enemy area touching several
// seas adds its threat once, at the weight of the route that meets it first. As a side effect it
// raises the area's tactical bomber want.
CoastThreat WalkCoast(uint32_t area, uint32_t player, uint32_t enemy) {
  bool visited[AREA_SLOTS] = {};
  CoastThreat t;
  ForEachNeighbour(area, [&](uint32_t s) {
    if (!IsSea(s) || visited[s]) return;
    visited[s] = true;
    // Has to precede the Reach call below, which reads the figures it fills.
    AiFillReachAll(s, enemy);
    t.transportReach = std::max<int32_t>(t.transportReach, Reach(s, enemy, UNIT_TRANSPORT_FLEET));
    const bool warships = AiCountSurfaceWarships(s, enemy) > 0;
    // Sea 333 counts with enemy transports alone; elsewhere a surface warship is needed.
    if (warships || (s == 333 && Count(s, enemy, UNIT_TRANSPORT_FLEET) > 0)) Want(area, UNIT_TACTICAL_BOMBER) += 1;
    AiAirAttackOnFleet(s, player, enemy);
    ForEachNeighbour(s, [&](uint32_t n) {
      if (visited[n]) return;
      if (!IsSea(n) && OwnerOf(n) == enemy) {
        const int32_t k = AiCountLandCombat(n, enemy);
        if (k <= 0) return;
        visited[n] = true;
        t.threat += k / 2 + Count(n, enemy, UNIT_INFANTRY);
        AiAirAttackOnFleet(n, player, enemy);
      } else if (IsSea(n)) {
        visited[n] = true;
        AiAirAttackOnFleet(n, player, enemy);
        AddDistantLand(area, n, player, enemy, visited, t);
      }
    });
  });
  return t;
}

// True when every count of the player in the area meets its want (the
// level slot against the player's total there).
bool WantsMet(uint32_t area, uint32_t player) {
  // A want of 0 or less is met by any count, so a cleared row passes.
  for (uint32_t slot = 0; slot < AI_GARRISON_WORDS; ++slot)
    if (Count(area, player, slot) < gAiGarrisonTable[area].words[slot]) return false;
  return true;
}

int32_t WesternLandUnitsIn(uint32_t area) {
  int32_t n = 0;
  for (uint32_t type = UNIT_INFANTRY; type <= UNIT_FLAK; ++type) n += Count(area, PLAYER_UN, type);
  return n;
}

}  // namespace

const AiPlanIdList kAiCentralGroup = {"central group", kCentralGroup, std::size(kCentralGroup), AiIdKind::Land};
const AiPlanIdList kAiGermanCoreAreas = {"German core areas", kGermanCore, std::size(kGermanCore), AiIdKind::Land};
const AiPlanIdList kAiGermanClearingWalk = {"German core clearing", kGermanClearing, std::size(kGermanClearing),
                                            AiIdKind::Land};

// Type 0 counts all the player's units, so the supply units are taken out of it again. With 10
// units, 3 of them supply, an area adds 3 - 7 = -4 to the balance.
int32_t AiGroupSupplyBalance(uint32_t player) {
  int32_t supply = 0;
  int32_t others = 0;
  ForEachOwnedGroupArea(player, [&](uint32_t a) {
    const int32_t s = Count(a, player, UNIT_SUPPLY);
    supply += s;
    others += Count(a, player, 0) - s;
  });
  return supply - others;
}

int32_t AiGroupLandPower(uint32_t player) {
  static constexpr uint32_t kTypes[] = {UNIT_ARMOR,   UNIT_INFANTRY,        UNIT_MILITIA, UNIT_FLAK,
                                        UNIT_ARTILLERY, UNIT_TACTICAL_BOMBER, UNIT_FIGHTER};
  int32_t power = 0;
  ForEachOwnedGroupArea(player, [&](uint32_t a) {
    if (Frozen(a)) return;
    for (const uint32_t type : kTypes) power += Count(a, player, type) * GetUnitLevel(player, type, ATTR_LAND_ATTACK);
  });
  return power;
}

// Counts heads, where AiGroupLandPower weighs each unit by its land attack level. The loop depends
// on the order of the unit type constants.
int32_t AiGroupLandStrength(uint32_t player) {
  int32_t n = 0;
  ForEachOwnedGroupArea(player, [&](uint32_t a) {
    if (Frozen(a)) return;
    for (uint32_t type = UNIT_TACTICAL_BOMBER; type <= UNIT_ARTILLERY; ++type) n += Count(a, player, type);
  });
  return n;
}

// Turns the possible landing into wants for the area. In 1942 the cap is 3 and the divisor 4. With
// a threat of 20, a lift of 10 and a transport reach of 4, the threat is cut to 10 * 4 / 5 = 8:
// militia is raised to at least 3, artillery to at least 1, and infantry gains 8 / 4 = 2 outside a
// rough-country winter.
void AiCoastalThreatWants(uint32_t area, uint32_t player, uint32_t enemy) {
  if (!IsMapArea(area) || player >= PLAYER_COUNT || enemy >= PLAYER_COUNT) return;
  int32_t cap = static_cast<int32_t>(gYear) - 1939;
  if (player == PLAYER_UN || (player == PLAYER_SOV && enemy == PLAYER_UN)) cap = 2;
  // Taken before the threat lowers the cap further down. The floor of 1 prevents a division by
  // zero in 1946, when 7 - cap reaches 0.
  const int32_t divisor = std::max(1, 7 - cap);

  AiFillReachAll(area, enemy);
  int32_t air = 0;
  for (uint32_t type = UNIT_CARRIER_AIRGROUP; type <= UNIT_FIGHTER; ++type) air += Reach(area, enemy, type);

  CoastThreat t = WalkCoast(area, player, enemy);
  const int32_t lift = GetUnitLevel(enemy, UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY);
  // A small lift also limits the reach: lift 4 with reach 9 makes the reach 4, and the bound below
  // becomes 4 * 4 / 5 = 3.
  if (lift < 6) t.transportReach = std::min(t.transportReach, lift);
  const int32_t threat = std::min(t.threat, lift * t.transportReach / 5);
  cap = std::min(cap, threat);

  // Assigns rather than raises, so an earlier infantry want is lost; the extra infantry must be
  // added after this. It also applies without a threat when the area has no militia, as 0 >= 0.
  if (threat >= Count(area, player, UNIT_MILITIA)) Want(area, UNIT_INFANTRY) = 1;
  if (threat > 1) RaiseWant(area, UNIT_ARTILLERY, 1);
  RaiseWant(area, UNIT_MILITIA, cap);
  if (air > 0) {
    RaiseWant(area, UNIT_FIGHTER, 1);
    RaiseWant(area, UNIT_FLAK, 1);
    if (air > 4 && Want(area, UNIT_FIGHTER) < Reach(area, enemy, UNIT_FIGHTER)) Want(area, UNIT_FIGHTER) += 1;
  }
  const int32_t extra = threat / divisor;
  // Area 97 is exempt and gets its extra infantry in winter too.
  const bool winterRough = RoughLand(area) && gMonth <= 3 && area != 97;
  if (extra >= 1 && !winterRough) Want(area, UNIT_INFANTRY) += extra;
  Want(area, UNIT_SUPPLY) = 2;
}

// Freezes builds with at least leastCounter left, so those nearer completion go on: with 3, a unit
// with 2 remaining is untouched. The current player must own the build area.
void AiHoldBuilds(uint32_t buildArea, uint32_t type, int32_t leastCounter) {
  if (!IsMapArea(buildArea) || gAreas[buildArea].owner != gCurrentPlayer) return;
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    UnitRecord& u = gUnits[id];
    if (u.type != type || u.buildArea != buildArea || !AiUnitUnderConstruction(id)) continue;
    if (static_cast<int32_t>(u.buildRemaining) >= leastCounter) u.frozen = 1;
  }
}

// Unlike AiHoldBuilds, this tests the owner of each unit and not that of the area.
void AiCancelBuildsOfType(uint32_t buildArea, uint32_t type, int32_t leastCounter) {
  if (!IsMapArea(buildArea)) return;
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    const UnitRecord& u = gUnits[id];
    if (u.owner != gCurrentPlayer || u.type != type || u.buildArea != buildArea) continue;
    if (static_cast<int32_t>(u.buildRemaining) < leastCounter || !AiUnitUnderConstruction(id)) continue;
    // The refund is worked out from the unit id, so it comes before DeleteUnit. A negative refund
    // counts as 0 and takes nothing from the pool, and the area record is sent once the pool holds
    // the new sum.
    gAreas[buildArea].resPool += static_cast<uint32_t>(std::max(0, BuildRefund(id)));
    gNetHooks.NetSendAreaRecord(-1, buildArea, 0);
    DeleteUnit(id, false, true);
  }
}

// The last matching neighbour in slot order wins, and 0 means none. The third argument is not
// used.
uint32_t AiGridNeighbour(uint32_t area, uint32_t player, uint32_t) {
  uint32_t found = 0;
  ForEachNeighbour(area, [&](uint32_t n) {
    if (IsLand(n) && OwnerOf(n) == player && SharedResourceGrid(player, area, n) > 0) found = n;
  });
  return found;
}

uint32_t AiOwnNeighbourIfThreatened(uint32_t area, uint32_t player, uint32_t enemy) {
  if (!IsMapArea(area) || !AiHasAdjacentLandForces(area, enemy)) return 0;
  uint32_t found = 0;
  ForEachNeighbour(area, [&](uint32_t n) {
    if (IsLand(n) && OwnerOf(n) == player) found = n;
  });
  return found;
}

void AiAttackEnemyNeighbours(uint32_t area, uint32_t, uint32_t enemy) {
  if (!IsMapArea(area) || !AiHasAdjacentLandForces(area, enemy)) return;
  ForEachNeighbour(area, [&](uint32_t n) {
    // Seas and kinds 4 and 5 are not assaulted. The owner is read at each slot, so a neighbour
    // that changed hands during an earlier assault is judged by its new owner.
    const uint32_t kind = gAreas[n].kind;
    if (OwnerOf(n) == enemy && kind != kSeaKind && kind != 4 && kind != 5) AiCombinedAssaultFromArea(area, n);
  });
}

void AiSetSupplyWant(uint32_t area, uint32_t player, uint32_t enemy) {
  if (!IsMapArea(area) || !AiHasAdjacentLandForces(area, enemy)) return;
  // Replaces the old want. Each factory takes off 5, the other listed types 1 each: 30 units with
  // 2 factories, 4 supply, 3 population, 1 rail line and 2 resources give 30 - 10 - 4 - 3 - 1 - 2
  // = 10. The result can be negative, which WantsMet takes as met.
  Want(area, UNIT_SUPPLY) = Count(area, player, 0) - 5 * Count(area, player, UNIT_FACTORY) -
                            Count(area, player, UNIT_SUPPLY) - Count(area, player, UNIT_POPULATION) -
                            Count(area, player, UNIT_RAIL_LINE) - Count(area, player, UNIT_RESOURCE);
}

uint32_t AiBestNeighbourOfOwner(uint32_t area, uint32_t player) {
  uint32_t best = 0;
  int32_t bestPower = 0;
  ForEachNeighbour(area, [&](uint32_t n) {
    if (IsSea(n) || OwnerOf(n) != player) return;
    const int32_t p = AiLandPower(n, player) + AiAirLandPower(n, player);
    // Starting from 0 with a strict comparison, a neighbour without power is not chosen, and a tie
    // stays with the earlier slot.
    if (p > bestPower) {
      best = n;
      bestPower = p;
    }
  });
  return best;
}

// The other row is left as it is, so a second call adds its wants again.
void AiMergeWantRows(uint32_t area, uint32_t other) {
  if (area >= AREA_SLOTS || other >= AREA_SLOTS || area == 0 || other == 0) return;
  if (gAreas[area].owner != gAreas[other].owner) return;
  for (uint32_t slot = 0; slot < AI_GARRISON_WORDS; ++slot)
    gAiGarrisonTable[area].words[slot] += gAiGarrisonTable[other].words[slot];
}

void AiClearWantsKeepMilitia(uint32_t area) {
  if (area == 0 || area >= AREA_SLOTS) return;
  AiGarrisonRow& row = gAiGarrisonTable[area];
  // Saved first because the next line wipes the whole row.
  const int32_t militia = row.words[UNIT_MILITIA];
  row = AiGarrisonRow{};
  row.words[UNIT_MILITIA] = militia;
  if (militia >= 1) row.words[UNIT_SUPPLY] = 1;
}

bool WaHoldsNoGermanCoreArea() {
  for (uint32_t i = 0; i < kAiGermanCoreAreas.count; ++i) {
    const uint32_t a = kAiGermanCoreAreas.ids[i];
    // From 1944 on, holding 72 or 73 no longer counts against the result.
    if ((a == 72 || a == 73) && gYear > 1943) continue;
    if (AiPlanIdUsable(kAiGermanCoreAreas, i) && OwnerOf(a) == PLAYER_UN) return false;
  }
  return true;
}

// True when the area ends up with the player, or when every land neighbour the player owns meets
// its wants after filling. An id off the map also gives true, so it does not stop a caller's walk.
bool AiAttackOrGuardNeighbours(uint32_t area, uint32_t player) {
  if (!IsMapArea(area)) return true;
  AiAttackArea(area, player);
  if (OwnerOf(area) == player) return true;
  // Read after the attack, so the guards are measured against whoever holds the area now.
  const uint32_t enemy = OwnerOf(area);
  bool failed = false;
  ForEachNeighbour(area, [&](uint32_t n) {
    if (!IsLand(n) || OwnerOf(n) != player) return;
    AiSetGarrisonFromThreat(n, player, enemy);
    // The distance limit widens from 1 to 8, giving the nearest units the first chance to fill the
    // wants.
    for (const uint32_t d : kFillDistances) AiFillGarrison(n, player, enemy, static_cast<int32_t>(d));
    // A failure is remembered but does not end the walk: the remaining neighbours still get their
    // garrisons.
    if (!failed && !WantsMet(n, player)) failed = true;
  });
  return !failed;
}

// Gives up at once, in any year, when the Western land units in 63 and 65 together exceed 19 or
// when 66 is not German.
bool GermanClearCoreAreas() {
  if (WesternLandUnitsIn(63) + WesternLandUnitsIn(65) > 19 || OwnerOf(66) != PLAYER_GER) return false;
  bool held = true;
  for (uint32_t i = 0; i < kAiGermanClearingWalk.count; ++i) {
    const uint32_t a = kAiGermanClearingWalk.ids[i];
    if (!AiPlanIdUsable(kAiGermanClearingWalk, i)) continue;
    // Area 57 is left alone as long as 58 is neutral.
    if (a == 57 && OwnerOf(58) == kNeutral) continue;
    const uint32_t owner = OwnerOf(a);
    if (owner == PLAYER_GER || owner == kNeutral) continue;
    AiAssaultAreaFar(a, PLAYER_GER);
    held = AiAttackOrGuardNeighbours(a, PLAYER_GER);
    if (!held) break;
  }
  // Before 1942 a walk that broke off still reports success; from 1942 on the result is that of
  // the last area tried, or true if none needed clearing.
  return gYear < 1942 ? true : held;
}
