/*
 * Resolves partisan strikes against the occupier of an area. For each qualifying area of the
 * player, PartisanPhase calls PartisanAttacks, which first lets a garrison reduce the level, then
 * runs Strike rounds on what remains, and hands over to PartisansVsUnits if the level is still
 * high enough. The steps share the area's partisans field, which they lower as they go, so their
 * order decides the outcome. Results go out as messages and network records along the way.
 */
#include "rules/combat/partisans.h"

#include <vector>

#include "engine/printf.h"
#include "engine/random.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "rules/combat/combat_services.h"
#include "rules/combat/repair.h"
#include "rules/hooks/net_hooks.h"
#include "rules/movement/supply_spending.h"
#include "rules/turn/message_log.h"
#include "rules/turn/phase_machine.h"

namespace {

constexpr int32_t kInstallationKind = 5;
constexpr int32_t kStrongPartisans = 4;
constexpr int32_t kFactoryCounter = 3;

// Every call advances gRandom, so adding, dropping or reordering a throw changes all the later
// results drawn from it.
int32_t Die() { return RandomFromOne(gRandom, 6); }

// A partisan line: the event message list and the peers, and with log the
// message log too.
void Report(bool log, const char16_t* format, const char16_t* first, const char16_t* second = nullptr) {
  char16_t text[FORMAT_BUFFER_SIZE];
  // The format needs one %s without second and two with it.
  if (second != nullptr) {
    FormatN(FORMAT_BUFFER_SIZE, text, format, first, second);
  } else {
    FormatN(FORMAT_BUFFER_SIZE, text, format, first);
  }
  AddMessage(text);
  gNetHooks.NetSendLogLine(text, 0);
  if (log) AddLogLine(text);
}

const char16_t* TypeName(uint32_t unit) { return gUnitTypeNames[gUnits[unit].type < UNIT_TYPE_SLOTS ? gUnits[unit].type : 0]; }

void SendArea(uint32_t area) { gNetHooks.NetSendAreaRecord(-1, area, 0); }

// One area's strike in progress. The counter starts at the partisan level and bounds the rounds;
// it never exceeds the level, so a loss taken while it is at least 1 can't push the level below 0.
struct Strike {
  uint32_t player;
  uint32_t area;
  int32_t counter;

  AreaRecord& Area() const { return gAreas[area]; }
  const char16_t* AreaName() const { return gAreas[area].name; }

  // A second die below 4 costs the partisans a level.
  bool Repelled(const char16_t* lossFormat, bool log) {
    if (Die() >= 4) return false;
    --Area().partisans;
    // A lost level also shortens the strike by a round.
    --counter;
    Report(log, lossFormat, AreaName());
    return true;
  }

  void AtPool() {
    // The die comes first in the test, so it is thrown even when the pool is empty. The pool loses
    // a point in 1/6 x 1/2 = 1/12 of the rounds.
    if (Die() != 1 || Area().resPool < 1) return;
    Report(true, u"@161@%s resource in pool attacked by partisan unit", AreaName());
    if (!Repelled(u"@163@%s partisan unit destroyed", true)) {
      --Area().resPool;
      Report(true, u"@162@%s resource in pool destroyed by partisans", PlayerNameText(player));
    }
    SendArea(area);
  }

  void AtSupply() {
    const uint32_t s = FindPlayerUnit(UNIT_SUPPLY, player, area);
    if (Die() >= 5 || s == 0 || counter < 1) return;
    Report(false, u"@164@%s supply attacked by partisan unit", AreaName());
    if (Repelled(u"@166@%s partisan unit destroyed", false)) return;
    gGameHooks.NetSendUnitDestroyed(s, 0);
    DeleteUnit(s, true, true);
    Report(false, u"@165@%s supply destroyed by partisans", PlayerNameText(player));
  }

  // A rail line, resource or factory of the occupier; the damage it takes.
  void AtInstallation(uint32_t type, int32_t damageBelow, int32_t counterAtLeast, const char16_t* attacked,
                      const char16_t* damaged, const char16_t* lost) {
    const uint32_t u = FindUndamagedUnit(type, player, area);
    // The zero test must precede the damage read. With damageBelow 2 a rail line at damage 1 can
    // be hit again and reach 2; with 1, only an undamaged unit is hit.
    if (Die() != 1 || u == 0 || gUnits[u].damage >= damageBelow || counter < counterAtLeast) return;
    Report(false, attacked, AreaName());
    if (Repelled(lost, false)) return;
    if (type == UNIT_RAIL_LINE) {
      ++gUnits[u].damage;
    } else {
      gUnits[u].damage = 1;
    }
    Report(false, damaged, PlayerNameText(player), TypeName(u));
    gGameHooks.NetSyncUnit(u);
  }

  // With a counter of 3 and no losses, rounds run at 3, 2 and 1, and only the first can reach a
  // factory. A loss at the pool with the counter at 1 leaves 0, which bars the later targets, and
  // the round ends at -1.
  void Round() {
    PlayCombatCue(area);
    AtPool();
    AtSupply();
    AtInstallation(UNIT_RAIL_LINE, 2, 1, u"@167@%s rail attacked by partisan unit", u"@168@%s %s damaged by partisans",
                   u"@169@%s partisan unit destroyed");
    AtInstallation(UNIT_RESOURCE, 1, 1, u"@167@%s resource attacked by partisan unit",
                   u"@168@%s %s damaged by partisans", u"@169@%s partisan unit destroyed");
    AtInstallation(UNIT_FACTORY, 1, kFactoryCounter, u"@170@%s factory attacked by partisan unit",
                   u"@171@%s %s damaged by partisans", u"@172@%s partisan unit destroyed");
    --counter;
  }
};

// The occupier pays one supply for its first land combat unit there.
bool GarrisonPaysSupply(uint32_t player, uint32_t area, uint32_t unit) {
  gUnits[unit].supplied = 0;
  // An answer of 0 counts as paid and ends the tries. The area itself is tried before the call
  // with 0 in its place; the second pair is only for players not under computer control.
  if (SupplyUnit(unit, area, 0, SUPPLY_MODE_SUPPLY, true, false, area, false) == 0) return true;
  if (SupplyUnit(unit, area, 0, SUPPLY_MODE_SUPPLY, true, false, 0, false) == 0) return true;
  if (PlayerOptionWord(player, OPTION_COMPUTER_CONTROLLED) != 0) return SpendSupplies(player, 1, area, 1) == 0;
  if (SupplyUnit(unit, area, 0, SUPPLY_MODE_SUPPLY, true, true, area, false) == 0) return true;
  return SupplyUnit(unit, area, 0, SUPPLY_MODE_SUPPLY, true, true, 0, false) == 0;
}

// The garrison cuts the partisans down; true when none are left.
bool Suppress(uint32_t player, uint32_t area) {
  UnitWalk walk;
  InitUnitWalk(walk);
  const uint32_t u = NextAreaUnit(walk, area, UNIT_WALK_LAND_COMBAT, static_cast<int32_t>(player), 0);
  if (u == 0 || !GarrisonPaysSupply(player, area, u)) return false;
  AreaRecord& a = gAreas[area];
  // Level 5 against 2 land units leaves 3, and the strike goes on with 3; level 2 against 3 gives
  // -1, which is set to 0 below.
  a.partisans -= CountLandUnits(static_cast<int32_t>(player), area);
  if (a.partisans > 0) return false;
  a.partisans = 0;
  SendArea(area);
  return true;
}

}  // namespace

void PartisanPhase(uint32_t player) {
  if (gNetGameActive && !gNetHost) return;
  for (uint32_t area = 1; area < AreaLimit(); ++area) {
    const AreaRecord& a = gAreas[area];
    if (a.partisans < 1 || a.owner != player || !AreaNationHostileToOwner(area)) continue;
    PartisanAttacks(player, area);
  }
}

// The player must be the area's owner: the attack switch is read for the owner, but units and
// supplies are looked up for the player.
void PartisanAttacks(uint32_t player, uint32_t area) {
  if (!IsMapArea(area) || player >= PLAYER_COUNT) return;
  AreaRecord& a = gAreas[area];
  if (a.partisans < 1 || a.owner >= PLAYER_COUNT || gPartisanAttack[a.owner] == 0) return;
  if (Suppress(player, area)) return;
  Strike strike{player, area, a.partisans};
  while (strike.counter > 0) strike.Round();
  // Tested after the strike's losses: level 6 less one still attacks, less two does not.
  if (a.partisans > kStrongPartisans) PartisansVsUnits(area);
}

void PartisansVsUnits(uint32_t area) {
  if (!IsMapArea(area)) return;
  AreaRecord& a = gAreas[area];
  std::vector<uint32_t> units;
  UnitWalk walk;
  InitUnitWalk(walk);
  while (uint32_t u = NextAreaUnit(walk, area, 0, 0, 0)) units.push_back(u);
  // The list is complete before any unit is changed, so the walk can't be disturbed. The level
  // isn't tested against kStrongPartisans again, so the remaining units still face their throws
  // after losses here.
  for (uint32_t u : units) {
    if (!IsLiveUnit(u)) continue;
    UnitRecord& unit = gUnits[u];
    const bool sturdy = unit.type == UNIT_INFANTRY || unit.type == UNIT_MILITIA || unit.type == UNIT_ARMOR;
    // A sturdy unit is damaged only on a 6, others on 4 to 6; any other throw costs the partisans
    // instead.
    const int32_t threshold = sturdy ? 5 : 3;
    if (Die() != 1 || unit.damage >= 1 || GetUnitAttribute(u, ATTR_TYPE_OF_UNIT, false) == kInstallationKind) continue;
    if (Die() > threshold) {
      ++unit.damage;
      Report(true, u"@159@%s %s damaged by partisans", PlayerNameText(unit.owner), TypeName(u));
      gGameHooks.NetSyncUnit(u);
    } else {
      // The level never falls below none.
      if (a.partisans > 0) --a.partisans;
      SendArea(area);
      Report(true, u"@160@%s partisan unit destroyed", a.name);
    }
  }
  // Runs last because it can delete units or take them off the map. It covers damaged units
  // everywhere, not just in this area.
  SendDamagedUnitsToRepair();
}
