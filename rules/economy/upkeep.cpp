/*
 * Makes one pass over the unit table, then tidies what is left. Per-turn fields are cleared for
 * live units of every owner, but upgrading, cancelling and unloading touch only the given player's
 * units. Weighing a unit for its area's supply nation comes last, because the earlier steps may
 * have deleted it. Supply stacks, pools and research follow after the pass, and only when research
 * is not kept.
 */
#include "rules/hooks/interface_hooks.h"
#include "rules/economy/upkeep.h"

#include <cstring>
#include <vector>

#include "engine/printf.h"
#include "game/records/area_record.h"
#include "game/state/hooks.h"
#include "game/records/records.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "rules/economy/economy_util.h"
#include "rules/hooks/turn_hooks.h"

using economy::AddToCount;
using economy::BuildRemaining;
using economy::UnitEnd;

namespace {

enum TypeOfUnit : int32_t { KIND_AIR = 1, KIND_LAND = 2, KIND_NAVAL = 3, KIND_SUBMARINE = 4, KIND_STATIC = 5 };

bool HasOwnFactory(uint32_t player, uint32_t area) {
  UnitWalk walk;
  InitUnitWalk(walk);
  return NextAreaUnit(walk, area, 0, static_cast<int32_t>(player), UNIT_FACTORY) != 0;
}

void ClearTurnFields(UnitRecord& u) {
  u.suppression = 0;
  u.hitValue = 0;
  u.seaLifted = 0;
  u.takenAreaFlag = 0;
  u.attackCount = 0;
  u.amphibiousUsed = 0;
  u.transportUsed = 0;
  if (u.type == UNIT_SUBMARINE_FLEET) u.supplied = 2;
}

// A veteran militia becomes an infantry unit; it stays a militia when the
// infantry cannot be made. True when it was replaced.
bool UpgradeMilitia(uint32_t id) {
  const UnitRecord& u = gUnits[id];
  if (!IsMapArea(u.area)) return false;
  const uint32_t area = u.area;
  // The infantry is made before the militia is deleted, so a failed creation costs the player
  // nothing.
  if (CreateUnits(UNIT_INFANTRY, u.owner, u.nation, area, false, false, 0) == 0) return false;
  char16_t line[FORMAT_BUFFER_SIZE];
  FormatN(FORMAT_BUFFER_SIZE, line, u"@4091@A veteran militia unit in %s is upgraded to an infantry unit.",
          gAreas[area].name);
  gInterfaceHooks.ShowMessagePopupLogged(line);
  DeleteUnit(id, true, true);
  return true;
}

// A construction whose build area lost its factory: half of what was paid
// goes back to the area's pool.
void CancelConstruction(uint32_t id) {
  // Area and refund are read while the record still exists; DeleteUnit comes last.
  const uint32_t area = gUnits[id].buildArea;
  const int32_t refund = BuildRefund(id);
  if (refund > 0 && IsMapArea(area)) AddToCount(gAreas[area].resPool, refund);
  gGameHooks.NetSendUnitDestroyed(id, 0);
  DeleteUnit(id, false, true);
}

// Takes the unit off its carrier only when that carrier is of the air class and the unit may enter
// the area by itself; otherwise it stays aboard.
void UnloadFromAircraft(uint32_t id) {
  const uint32_t carrier = CarrierOf(id);
  if (carrier == 0 || UnitCombatClass(carrier, 0) != COMBAT_CLASS_AIR) return;
  const UnitRecord& u = gUnits[id];
  if (gTurnHooks.CanUnitEnterArea(u.area, id, UnitCombatClass(id, 0), 0, 0)) LoadOnto(0, id);
}

}  // namespace

// Tests run from special to general, and the first match decides. Only supply units weigh by stack
// size: a stack of 5 weighs 5, less than one submarine's 25 at sea. At sea any owner's units
// count, on land only those of the area's owner.
uint32_t SupplyPresenceWeight(uint32_t unit) {
  if (!IsLiveUnit(unit)) return 0;
  const UnitRecord& u = gUnits[unit];
  if (!IsMapArea(u.area)) return 0;
  const AreaRecord& a = gAreas[u.area];
  const int32_t v = GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT, false);
  const auto stack = static_cast<uint32_t>(UnitMultiplicity(unit));
  if (a.kind == AREA_KIND_SEA) {
    if (u.type == UNIT_SUPPLY) return stack;
    if (v == KIND_SUBMARINE) return 25;
    if (u.type == UNIT_TRANSPORT_FLEET) return 100;
    if (v == KIND_NAVAL) return 200;
    return 0;
  }
  if (a.owner != u.owner) return 0;
  if (u.type == UNIT_SUPPLY) return stack;
  if (v == KIND_STATIC) return 25;
  if (v == KIND_SUBMARINE) return 50;
  if (v == KIND_NAVAL) return 100;
  if (v == KIND_AIR) return 200;
  // Tested before the land kind, so militia gets 400 even if its kind is land.
  if (u.type == UNIT_MILITIA) return 400;
  if (v == KIND_LAND) return 800;
  return 0;
}

void UnitUpkeep(uint32_t player, bool keepResearch) {
  gTurnHooks.ConsumeReservedSupply();
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) gAreas[a].supplyNation = 0;
  std::vector<uint32_t> presence(static_cast<size_t>(AREA_SLOTS) * NATION_SLOTS, 0);
  std::vector<uint32_t> best(AREA_SLOTS, 0);

  // Taken once, so an infantry unit created at or beyond this id is not visited in this pass.
  const uint32_t end = UnitEnd();
  for (uint32_t id = 1; id < end; ++id) {
    if (!IsLiveUnit(id)) continue;
    UnitRecord& u = gUnits[id];
    ClearTurnFields(u);
    if (u.owner == player) {
      u.exposureTotal = 0;
      if (u.type == UNIT_MILITIA && u.experience >= 1 && UpgradeMilitia(id)) continue;
      // A construction already paid in full fails this test and is not cancelled when its factory
      // is lost.
      if (u.buildArea > 0 && u.area == 0 && BuildRemaining(u) > 0) {
        if (!HasOwnFactory(player, u.buildArea)) {
          CancelConstruction(id);
          continue;
        }
      } else {
        UnloadFromAircraft(id);
      }
    }
    if (!IsLiveUnit(id) || !IsMapArea(u.area) || u.nation >= NATION_SLOTS) continue;
    const uint32_t a = u.area;
    uint32_t& here = presence[static_cast<size_t>(a) * NATION_SLOTS + u.nation];
    AddToCount(here, SupplyPresenceWeight(id));
    // Strictly greater, so a tie keeps the nation that got there first: at 400 each the earlier
    // one stays, and 25 more for the other makes 425 and switches it. An area without any weight
    // keeps nation 0.
    if (here > best[a]) {
      best[a] = here;
      gAreas[a].supplyNation = u.nation;
    }
  }

  if (keepResearch) return;
  RedistributeSupplyStacks(player, true);
  RebalanceAreaPools(player);
  // Covers all players from 1 up, not just the one whose upkeep runs.
  for (uint32_t p = 1; p < PLAYER_COUNT; ++p) {
    std::memset(gResearchPointPool[p], 0, sizeof gResearchPointPool[p]);
    for (uint32_t a = 1; a < AREA_SLOTS; ++a) gResearchPointsSpent[p][a] = 0;
  }
}

void RunUnitUpkeep(uint32_t player, int32_t atProductionStart) { UnitUpkeep(player, atProductionStart != 0); }
