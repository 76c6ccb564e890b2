/*
 * Spends supply to mend a player's damaged units, flies airborne units out on heavy bombers and
 * sends single units to reinforce an area. Every repair goes through RepairStep, which pays before
 * it mends; the entry points with a budget n differ in which units they pick and in what n counts.
 * AiRepairPass covers the whole map and asks AiSafeToRepair or AiSafeRepairSite before it spends.
 * The assault and reinforcing paths move first and may then end in AiOrderAttack, which fights
 * only when AiAtWarOver agrees. Units and areas are read from shared tables, and a unit id of 0
 * means none was found.
 */
#include "ai/shared/repair/repairs.h"

#include <array>

#include "ai/shared/garrison/garrison_fills.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/shared/threat/threat_measures.h"
#include "engine/printf.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "rules/combat/battle_driver.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/move_execution.h"
#include "rules/movement/supply_spending.h"
#include "rules/turn/phase_machine.h"
#include "rules/war_end/surrender.h"

namespace {

constexpr char16_t kRepairing[] = u",%s %s repairing at %s";
constexpr char16_t kAirborneMove[] = u",%s %s AIRBORNE move to %s";
constexpr char16_t kMovingTo[] = u",%s %s moving to %s";

constexpr int32_t kSafePotential = 60;
constexpr int32_t kWrecked = 2;
constexpr int32_t kInstallationClass = 5;
constexpr int32_t kLandClass = 2;
constexpr uint32_t kSovietNation = 8;
constexpr uint32_t kChineseNation = 13;
constexpr uint32_t kGermanCoreArea = 66;
constexpr int32_t kFewSupply = 6;

bool IsPlayer(uint32_t p) { return p >= 1 && p < PLAYER_COUNT; }
bool Valid(uint32_t area, uint32_t player) { return IsMapArea(area) && IsPlayer(player); }
bool Damaged(uint32_t unit) { return gUnits[unit].damage > 0; }

// One paid repair step; false when the supply could not be paid.
bool RepairStep(uint32_t unit, uint32_t area) {
  // SupplyUnit reports success as 0. Any other result leaves before RepairUnit, so an unpaid unit
  // keeps its damage.
  if (SupplyUnit(unit, area, 0, SUPPLY_MODE_REPAIR, true, false, 0, true) != 0) return false;
  RepairUnit(unit);
  AiShowUnitLine(kRepairing, gUnits[unit].owner, gUnits[unit].type, area);
  return true;
}

// A step lowers the damage or the repair delay; the loop also ends should
// one ever change neither.
void RepairFully(uint32_t unit, uint32_t area) {
  while (Damaged(unit)) {
    // Both values are taken before the step so that progress can be judged after it. A step that
    // only shortens the delay costs a payment too and counts as progress.
    const int32_t damage = gUnits[unit].damage;
    const int32_t delay = gUnits[unit].repairDelay;
    if (!RepairStep(unit, area)) return;
    if (gUnits[unit].damage == damage && gUnits[unit].repairDelay == delay) return;
  }
}

bool IsPlayersOf(uint32_t unit, uint32_t type, uint32_t player, uint32_t area) {
  const UnitRecord& u = gUnits[unit];
  return u.type == type && u.owner == player && u.area == area;
}

// Repairs fully each damaged unit of the type of the player in the area,
// lowering n for each; false when n ran out.
bool RepairUnitsFully(uint32_t area, uint32_t player, uint32_t type, int32_t& n) {
  for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
    if (!IsPlayersOf(unit, type, player, area) || !Damaged(unit)) continue;
    // The unit counts against n whether or not its payments succeed. The test comes after the
    // repair: with n at 2 the first damaged unit leaves 1 and the walk goes on, the second leaves
    // 0 and ends it. n has to be at least 1 on entry for the count to hold.
    --n;
    RepairFully(unit, area);
    if (n < 1) return false;
  }
  return true;
}

// The 1941 rule of the German repairs in Soviet areas.
bool SovietAreaShortOfSupply(uint32_t area, uint32_t player) {
  // All three conditions must hold together: in 1941, 5 of the player's supply units in a Soviet
  // area still block the repair and 6 allow it.
  return gAreas[area].nation == kSovietNation && gYear == 1941 &&
         gAreas[area].unitCount[UNIT_SUPPLY][player] < kFewSupply;
}

// The limit itself passes: a potential of 60 is accepted and 61 is not.
bool Safe(uint32_t area, uint32_t enemy) { return AiAttackPotential(area, enemy, 1) <= kSafePotential; }

bool ReadyBomberOf(uint32_t unit, uint32_t area, uint32_t owner) {
  const UnitRecord& u = gUnits[unit];
  // A bomber that has used any movement is passed over, so further flights from the same area have
  // to find a fresh one.
  return u.type == UNIT_HEAVY_BOMBER && u.area == area && u.owner == owner && u.movementUsed < 1;
}

// The owner's first heavy bomber in the area that has not moved this turn.
uint32_t OwnReadyHeavyBomber(uint32_t area, uint32_t owner) {
  for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
    if (ReadyBomberOf(unit, area, owner)) return unit;
  }
  return 0;
}

bool DropSource(uint32_t area, uint32_t target, uint32_t player, bool exactlyTwo) {
  const AreaRecord& a = gAreas[area];
  // The counts only show that both units are present. Whether a bomber can still move is settled
  // later by OwnReadyHeavyBomber, so an area can pass here and yield no flight.
  if (a.owner != player || a.unitCount[UNIT_HEAVY_BOMBER][player] < 1 || a.unitCount[UNIT_AIRBORNE][player] < 1) {
    return false;
  }
  const int32_t d = AreaDistance(area, target, AI_MODE_AIR, 1, 0);
  // The looser form also accepts a source at distance 1, which the exact form refuses.
  return exactlyTwo ? d == 2 : d < 3;
}

void AirborneAssault(uint32_t target, uint32_t player, bool exactlyTwo) {
  if (!Valid(target, player)) return;
  const uint32_t defender = gAreas[target].owner;
  if (!AiAtWarOver(target, player, defender)) return;
  for (uint32_t area = 1; area < AreaLimit(); ++area) {
    if (!DropSource(area, target, player, exactlyTwo)) continue;
    AiAirborneDrop(target, area, 1);
    // The number of flights is not looked at: the attack is ordered even after a drop that
    // returned 0, and no second source is tried.
    AiOrderAttack(target, player, defender);
    return;
  }
}

// Sets the interface's move-mode choice for one reinforcing move and puts it
// back to 0 on every way out.
struct MoveModeChoice {
  explicit MoveModeChoice(bool strategic) { gInterfaceHooks.SetMoveModeChoice(strategic ? 1 : 0); }
  ~MoveModeChoice() { gInterfaceHooks.SetMoveModeChoice(0); }
  // A copy would put the choice back to 0 when it was destroyed, while the original's move was
  // still under way.
  MoveModeChoice(const MoveModeChoice&) = delete;
  MoveModeChoice& operator=(const MoveModeChoice&) = delete;
};

bool SpareSupplyLeft(uint32_t area, uint32_t player) {
  int32_t spare = 0;
  SpareSupplyInArea(area, player, 0, &spare);
  return spare >= 1;
}

// The land unit's last leg when the automatic move left it short; a fight
// when it stands in an enemy area that holds none of the enemy's land units.
void LandUnitInto(uint32_t unit, uint32_t area, uint32_t mode) {
  // This is a reference into gUnits and not a copy, so u.area shows after MoveUnit whether the leg
  // was made.
  const UnitRecord& u = gUnits[unit];
  const bool supply = u.type == UNIT_SUPPLY;
  // The spare supply is looked for where the unit stands now, which after the automatic move need
  // not be its starting area.
  if (supply && !SpareSupplyLeft(u.area, u.owner)) return;
  if (u.area != area) MoveUnit(unit, u.area, area, mode, AI_MOVE_FLAGS, 0);
  if (u.area != area) return;
  const uint32_t owner = gAreas[area].owner;
  // Supply units do not fight. For the others AiOrderAttack still checks for war, so arriving in
  // the area of a player not at war with the owner starts no battle.
  if (!supply && u.owner != owner && AiCountLand(area, owner) < 1) AiOrderAttack(area, u.owner, owner);
}

}  // namespace

bool AiAtWarOver(uint32_t area, uint32_t attacker, uint32_t defender) {
  if (!IsMapArea(area) || !IsPlayer(attacker) || !IsPlayer(defender) || attacker == defender) return false;
  // A nation decides here, not the player: the defender's first unit in the area speaks for it,
  // and the area's own nation counts only when there is no such unit. One defender can therefore
  // be at war over one area and not over another.
  const uint32_t first = FindPlayerUnit(0, defender, area);
  const uint32_t nation = first != 0 ? gUnits[first].nation : gAreas[area].nation;
  // The range test must come before the lookup, since it keeps the nation inside gNations and
  // turns away nation 0.
  return nation >= 1 && nation < NATION_SLOTS && gNations[nation].atWar[attacker] != 0;
}

void AiOrderAttack(uint32_t area, uint32_t attacker, uint32_t defender) {
  if (!AiAtWarOver(area, attacker, defender)) return;
  AttackArea(area, attacker, defender, 0);
  // The frozen status is updated after the battle so that it follows from the outcome, for both
  // sides.
  UpdateFrozenStatus(attacker);
  UpdateFrozenStatus(defender);
}

void AiRepairRailAround(uint32_t area, uint32_t player, int32_t n) {
  if (!Valid(area, player)) return;
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const int16_t id = gAreas[area].neighbours[k];
    // The id is signed, so it is tested before the cast; a negative one would turn into a huge
    // unsigned number. An empty slot is skipped and does not end the walk.
    if (id <= 0 || !IsMapArea(static_cast<uint32_t>(id))) continue;
    // One n is passed by reference through all the neighbours, so what the first uses up is
    // missing for the next. Who owns the neighbour is not asked, only who owns the rail line.
    if (!RepairUnitsFully(static_cast<uint32_t>(id), player, UNIT_RAIL_LINE, n)) return;
  }
}

void AiRepairWreckedRail(uint32_t area, uint32_t player, int32_t n) {
  if (!Valid(area, player) || gAreas[area].owner != player) return;
  // The mark is cleared before any payment is tried and stays cleared if none succeeds.
  SetAreaIsolated(area, player, false);
  for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
    if (!IsPlayersOf(unit, UNIT_RAIL_LINE, player, area) || gUnits[unit].damage < kWrecked) continue;
    --n;
    // The result is ignored, so a failed payment uses up n as well. With n at 5 and lines of
    // damage 3, 1 and 2, the first and third get one step each and the neighbours are left with 3.
    RepairStep(unit, area);
    if (n < 1) return;
  }
  AiRepairRailAround(area, player, n);
}

void AiRepairRail(uint32_t area, uint32_t player, int32_t n) {
  if (!Valid(area, player) || gAreas[area].owner != player) return;
  SetAreaIsolated(area, player, false);
  for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
    if (!IsPlayersOf(unit, UNIT_RAIL_LINE, player, area)) continue;
    // n bounds this loop, so it needs no test for progress as RepairFully does. If a step takes
    // off one damage, n at 4 mends a line of damage 2 completely and lowers a second one from 3 to
    // 1.
    while (Damaged(unit) && n > 0) {
      --n;
      // A failed payment ends the work on this line only; the walk goes on to the next line with
      // whatever is left of n.
      if (!RepairStep(unit, area)) break;
    }
    if (n < 1) return;
  }
  AiRepairRailAround(area, player, n);
}

void AiRepairResources(uint32_t area, uint32_t player, int32_t n) {
  if (!Valid(area, player)) return;
  // Whether n ran out does not matter here, as there is no further area to go on to.
  RepairUnitsFully(area, player, UNIT_RESOURCE, n);
}

bool AiSafeToRepair(uint32_t area, uint32_t player) {
  if (!Valid(area, player)) return false;
  switch (player) {
    case PLAYER_GER:
      if (SovietAreaShortOfSupply(area, player)) return false;
      if (area == 82 || area == 85 || area == 127) return false;
      return Safe(area, PLAYER_SOV);
    case PLAYER_SOV:
    case PLAYER_UN:
      return Safe(area, PLAYER_GER);
    case PLAYER_JAP:
      // Both neighbours must be weak enough, and the second potential is not estimated once the
      // first has failed.
      return Safe(area, PLAYER_SOV) && Safe(area, PLAYER_CHI);
    default:
      // A player without a case of its own is not tested for threats at all.
      return true;
  }
}

bool AiSafeRepairSite(uint32_t area, uint32_t player, uint32_t unit) {
  if (!Valid(area, player)) return false;
  switch (player) {
    case PLAYER_GER:
      if (SovietAreaShortOfSupply(area, player)) return false;
      // A German site must also share a resource grid with the core area; this takes the place of
      // the area list in AiSafeToRepair.
      if (SharedResourceGrid(PLAYER_GER, kGermanCoreArea, area) < 1) return false;
      return Safe(area, PLAYER_SOV);
    case PLAYER_SOV:
    case PLAYER_UN:
      return Safe(area, PLAYER_GER);
    case PLAYER_JAP:
      if (!Safe(area, PLAYER_SOV) || !Safe(area, PLAYER_CHI)) return false;
      // Only the Japanese case reads the unit, so the caller must pass a valid id. Factories of
      // this nation are refused even where the area is safe, while other installations there may
      // be repaired.
      return !(gUnits[unit].type == UNIT_FACTORY && gUnits[unit].nation == kChineseNation);
    default:
      return true;
  }
}

void AiRepairPass(uint32_t player) {
  if (!IsPlayer(player) || (gYear == 1939 && gTurn == 1)) return;
  // Repairs move nothing: every potential is estimated once per area here.
  AiAttackPotentialScope once;
  std::array<int8_t, AREA_SLOTS> safe{};  // 0 not asked, 1 safe, -1 not safe
  for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
    const UnitRecord& u = gUnits[unit];
    if (u.type != UNIT_RAIL_LINE || u.owner != player || !Damaged(unit) || !IsMapArea(u.area)) continue;
    const uint32_t area = u.area;
    // The verdict depends only on area and player, so ten damaged lines in one area ask once. The
    // IsMapArea test above keeps the index inside the array.
    if (safe[area] == 0) safe[area] = AiSafeToRepair(area, player) ? 1 : -1;
    if (safe[area] > 0) RepairFully(unit, area);
  }
  // Installations come second and are paid from the supply the rail lines have left.
  for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
    const UnitRecord& u = gUnits[unit];
    if (u.owner != player || !IsUnitType(u.type) || !Damaged(unit) || !IsMapArea(u.area)) continue;
    if (GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT) != kInstallationClass) continue;
    // This answer depends on the unit as well as the area, so it is not kept in the array; the
    // scope above still saves repeated estimates.
    if (AiSafeRepairSite(u.area, player, unit)) RepairFully(unit, u.area);
  }
}

bool AiRepairPassStep(uint32_t player, uint32_t[10]) {
  AiRepairPass(player);
  return true;
}

int32_t AiAirborneDrop(uint32_t target, uint32_t source, int32_t n) {
  if (!IsMapArea(target) || !IsMapArea(source) || target == source) return 0;
  const uint32_t owner = gAreas[source].owner;
  int32_t flights = 0;
  while (n > 0) {
    --n;
    // The bomber is looked up afresh in each round. With n at 3 and only two ready bombers that
    // both fly, the third round finds none and 2 is returned.
    const uint32_t bomber = OwnReadyHeavyBomber(source, owner);
    if (bomber == 0) break;
    const uint32_t airborne = FindPlayerUnit(UNIT_AIRBORNE, owner, source);
    if (airborne == 0) break;
    LoadOnto(bomber, airborne);
    if (MoveUnit(bomber, source, target, AI_MODE_AIR, AI_MOVE_FLAGS, 0)) {
      AiShowUnitLine(kAirborneMove, owner, UNIT_AIRBORNE, target);
      ++flights;
    } else {
      LoadOnto(0, airborne);
      // The bomber that could not fly is not tried again.
      break;
    }
  }
  return flights;
}

void AiAirborneAssault(uint32_t target, uint32_t player) { AirborneAssault(target, player, true); }

void AiAirborneAssaultNear(uint32_t target, uint32_t player) { AirborneAssault(target, player, false); }

bool AiSendUnitToArea(uint32_t unit, uint32_t area, uint32_t mode) {
  if (unit == 0 || unit >= UnitLimit() || !IsUnitType(gUnits[unit].type) || !IsMapArea(area)) return false;
  const UnitRecord& u = gUnits[unit];
  if (u.area == area) return false;
  // The start is remembered because u follows the live record, and the result is judged by whether
  // the unit left this area, not by whether it arrived.
  const uint32_t start = u.area;
  const bool strategic = mode == AI_MODE_STRATEGIC;
  // The choice lives until the function returns, so it covers the automatic move and the last leg
  // alike.
  MoveModeChoice choice(strategic);
  const uint32_t moveMode = strategic ? AI_MODE_STRATEGIC : AiUnitMoveMode(unit);
  // When the automatic move fails there is no last leg and no message, but a unit that got part of
  // the way still reports true.
  if (!AiMoveUnitMode7(unit, area)) return u.area != start;
  if (GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT) == kLandClass) {
    LandUnitInto(unit, area, moveMode);
  } else if (u.area != area) {
    // Units outside the land class make the last leg in air mode, whatever mode was asked for.
    MoveUnit(unit, u.area, area, AI_MODE_AIR, AI_MOVE_FLAGS, 0);
  }
  AiShowUnitLine(kMovingTo, u.owner, u.type, area);
  return u.area != start;
}

void InstallAiRepairs() { gAiGarrisonHooks.AiSendUnitToArea = AiSendUnitToArea; }
