/*
 * Tests whether a unit can fire on a moving enemy, fights that one-sided exchange and reports the
 * outcome. CanIntercept estimates whether a shot could do damage, and OpportunityCombat fights it,
 * with a transport taking the target's place at sea where one is found. The stamp gInterceptPass
 * ties the steps together: OpportunityCombat puts it on the units involved, and ShowInterception
 * tallies the units that carry it and then removes it. ShowInterception therefore has to run
 * before gInterceptPass changes.
 */
#include "rules/combat/opportunity_combat.h"

#include <algorithm>
#include <cstring>

#include "engine/screens.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/save/battle_state.h"
#include "game/startup/preferences.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "rules/combat/attack_resolution.h"
#include "rules/combat/battle_driver.h"
#include "rules/combat/battle_object.h"
#include "rules/combat/capture.h"
#include "rules/combat/combat_hooks.h"
#include "rules/combat/combat_round.h"
#include "rules/combat/combat_services.h"
#include "rules/combat/repair.h"
#include "rules/economy/economy_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/movement/interception.h"
#include "rules/movement/step_cost.h"
#include "rules/turn/main_loop.h"

// The pass for which gBattle was last zeroed. Further combats of the same pass find it equal and
// leave the block as it is.
uint32_t gBattleClearedPass = 0;

namespace {

constexpr int32_t kKindAir = 1;
constexpr int32_t kKindLand = 2;
constexpr int32_t kKindNaval = 3;
constexpr int32_t kKindSubmarine = 4;
constexpr int32_t kShipClass = 3;
constexpr uint32_t kAllClasses = 15;
constexpr uint32_t kCombatRuleSupply = 3;  // gCombatRules word: 2 = interceptors need supply

int32_t TypeOfUnit(uint32_t unit) { return GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT, false); }

// The owner's first transport fleet in the area.
uint32_t OwnTransportIn(uint32_t owner, uint32_t area) {
  if (!IsMapArea(area)) return 0;
  return FindPlayerUnit(UNIT_TRANSPORT_FLEET, owner, area);
}

// In supply, or a supply unit of its owner in its area or next to it.
bool InterceptorSupplied(uint32_t unit) {
  if (UnitSupplyState(unit) > 0) return true;
  const uint32_t owner = gUnits[unit].owner;
  const uint32_t area = UnitArea(unit);
  if (!IsMapArea(area)) return false;
  if (FindPlayerUnit(UNIT_SUPPLY, owner, area) != 0) return true;
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const int32_t n = gAreas[area].neighbours[k];
    // A zero ends the neighbour list, whereas a negative entry is only passed over.
    if (n == 0) break;
    if (n > 0 && FindPlayerUnit(UNIT_SUPPLY, owner, static_cast<uint32_t>(n)) != 0) return true;
  }
  return false;
}

uint32_t AttackAttributeAgainst(uint32_t target) {
  switch (TypeOfUnit(target)) {
    case kKindNaval: return ATTR_SHIP_ATTACK;
    case kKindSubmarine: return ATTR_SUBMARINE_ATTACK;
    case kKindLand: return ATTR_LAND_ATTACK;
    case kKindAir: return ATTR_AIR_ATTACK;
    // No attack attribute fits; CanIntercept checks for this value and counts the attack as 0.
    default: return ATTRIBUTE_COUNT;
  }
}

bool HasTorpedoes(uint32_t unit) {
  // The unit's counter runs against its attribute: with an attribute of 3, a counter of 2 passes
  // and a counter of 3 fails.
  return GetUnitAttribute(unit, ATTR_TORPEDO_ATTACK, false) > static_cast<int32_t>(gUnits[unit].torpedoes);
}

void AddTally(uint16_t& slot) {
  // Stops at 65535, where another increment would wrap the tally to 0.
  if (slot < UINT16_MAX) ++slot;
}

}  // namespace

// Picks who is shot at in a sea area. For a strategic move or a land unit, the order is the
// transport carrying the target, then its owner's transport in the interceptor's sea area, then
// one in the battle area. If none is found, the target itself is fought.
uint32_t OpportunityStandIn(uint32_t interceptor, uint32_t target, uint32_t mode, uint32_t battleArea) {
  if (!IsSeaArea(battleArea)) return target;
  if (mode != MOVE_MODE_STRATEGIC && UnitCombatClass(target, 0) != COMBAT_CLASS_LAND) return target;
  const uint32_t carrier = CarrierOf(target);
  if (carrier != 0 && gUnits[carrier].type == UNIT_TRANSPORT_FLEET) return carrier;
  const uint32_t owner = gUnits[target].owner;
  const uint32_t interceptorArea = UnitArea(interceptor);
  uint32_t transport = IsSeaArea(interceptorArea) ? OwnTransportIn(owner, interceptorArea) : 0;
  if (transport == 0) transport = OwnTransportIn(owner, battleArea);
  return transport != 0 ? transport : target;
}

void OpportunityCombat(uint32_t interceptor, uint32_t target, uint32_t mode, uint32_t to, uint32_t kind,
                       uint32_t from, bool quiet) {
  if (!IsLiveUnit(interceptor) || !IsLiveUnit(target)) return;
  // Stamped before the quiet exit, so even a combat that is not fought here leaves both units
  // marked for ShowInterception.
  gUnits[interceptor].interceptPass = gInterceptPass;
  gUnits[target].interceptPass = gInterceptPass;
  if (quiet || !IsMapArea(to)) return;

  gGameHooks.MarkAreaForRedraw(to);
  if (GetUnitAttribute(target, ATTR_CLASS, false) == kShipClass && IsMapArea(from) && gUnits[target].area != from &&
      gSelection.heldUnit != target) {
    // A ship is fought where the step starts.
    PlaceUnit(target, from, true, false);
  }
  // Raised for the length of the combat and lowered at the end; a return added in between would
  // leave it too high.
  ++gComputerTurn;
  gCombatServiceHooks.ShowOpportunityBattle(interceptor, target);

  UnitRecord& t = gUnits[target];
  t.undoFloor = static_cast<int32_t>(t.moveSteps) - 1;
  t.reservedCount = 0;
  SettleUnitDamage(0);
  // Checked again because settling earlier damage comes between the first check and the battle.
  const bool alive = IsLiveUnit(target) && IsLiveUnit(interceptor);
  if (alive) {
    const uint32_t mover = gUnits[target].owner;
    ApplyAttackConsequences(to, mover, true);
    uint32_t battleArea = to;
    // A strategic move from sea to land is fought in the sea area it leaves, which lets
    // OpportunityStandIn look for a transport.
    if (mode == MOVE_MODE_STRATEGIC && !IsSeaArea(to) && IsSeaArea(from)) battleArea = from;
    const uint32_t fought = OpportunityStandIn(interceptor, target, mode, battleArea);
    gUnits[fought].interceptPass = gInterceptPass;
    if (gInterceptPass != gBattleClearedPass) {
      std::memset(&gBattle, 0, sizeof gBattle);
      gBattleClearedPass = gInterceptPass;
    }
    const uint32_t firer = gUnits[interceptor].owner;
    const uint32_t defender = gUnits[fought].owner;
    gBattle.attacker = firer;
    gBattle.defender = defender;
    // Kept so that only the suppression gained in this exchange is passed on: from 2 to 5, the
    // target gets 3.
    const uint32_t suppressionBefore = gUnits[fought].suppression;
    {
      BattleObject battle;
      battle.area = battleArea;
      battle.battleArea = battleArea;
      battle.attacker = firer;
      battle.defender = defender;
      const uint32_t list[2] = {interceptor, fought};
      SetupBattle(battle, 2, list, firer, defender, false);
      gAttackKind = 0;
      battle.stage = COMBAT_STAGE_OPPORTUNITY;
      gOpportunityFire = 1;
      battle.opportunityFactor = static_cast<int32_t>(kind);
      battle.opportunityLandUnits = CountLandUnits(static_cast<int32_t>(mover), UnitArea(interceptor));
      // The defender's fire mask is 0, so the target does not shoot back. The other masks are 15,
      // the sum of classes 1, 2, 4 and 8, which leaves out static units.
      CombatRound(battle, kAllClasses, 0, kAllClasses, kAllClasses, 1, false);
      FireRound(battle, u"@152@Opportunity Combat");
    }
    // When a transport took the fire, the target shares its result: suppression is added, but
    // damage is overwritten with the transport's total.
    if (fought != target && IsLiveUnit(fought) && IsLiveUnit(target)) {
      t.suppression += gUnits[fought].suppression - suppressionBefore;
      if (gUnits[fought].damage > 0) {
        t.damage = gUnits[fought].damage;
        gNetHooks.NetBroadcastUnit(target);
      }
    }
    NeutralLeaningAfterBattle(mover, firer, gUnits[interceptor].nation);
  }
  --gComputerTurn;
  gCombatServiceHooks.ShowOpportunityBattle(0, 0);
  gGameHooks.RecomputeAreaStatus(0);
  MarkAllAreasDirty();
}

bool CanIntercept(uint32_t e, int32_t target, uint32_t area, uint32_t mode, uint32_t kind) {
  if (!IsLiveUnit(e)) return false;
  if (gCombatRules[kCombatRuleSupply] == 2 && !InterceptorSupplied(e)) return false;
  const bool hasTarget = target >= 1 && IsLiveUnit(static_cast<uint32_t>(target));
  const auto t = static_cast<uint32_t>(hasTarget ? target : 0);
  if (hasTarget && TypeOfUnit(t) == kKindAir && mode == MOVE_MODE_AIR && gUnits[e].type != UNIT_FIGHTER &&
      gUnits[e].type != UNIT_CARRIER_AIRGROUP) {
    return false;
  }
  // Without a live target, or in a strategic move with kind 0, no damage is estimated: transports
  // are refused and submarine fleets need torpedoes left.
  if (!hasTarget || (mode == MOVE_MODE_STRATEGIC && kind == 0)) {
    if (gUnits[e].type == UNIT_SUBMARINE_FLEET && !HasTorpedoes(e)) return false;
    return gUnits[e].type != UNIT_TRANSPORT_FLEET;
  }
  const uint32_t attribute = AttackAttributeAgainst(t);
  const int32_t value = attribute < ATTRIBUTE_COUNT ? GetUnitAttribute(e, attribute, false) : 0;
  const int32_t margin = value - GetUnitAttribute(t, ATTR_ARMOR, false);
  // The Durability and the defence are at least 1 here: a unit type whose
  // data give 0 is not one any interceptor divides by.
  const int32_t durability = CombatDurability(t);
  if (margin > 0) {
    int64_t d = DefenceValue(t, e, 1, 0, 0, area);
    // Artillery finds the target harder to hit with each earlier shot and each land unit of the
    // target's owner in its area. With kind 2, 3 shots and 4 units, the defence rises by 6 + 8 =
    // 14.
    if (gUnits[e].type == UNIT_ARTILLERY && kind >= 1) {
      d += static_cast<int64_t>(kind) * gUnits[e].interceptShots;
      d += static_cast<int64_t>(kind) * CountLandUnits(static_cast<int32_t>(gUnits[t].owner), UnitArea(e));
    }
    if (d < 1) d = 1;
    // Both divisions round down. Margin 4, defence 6 and durability 2 give 24 / 6 / 2 = 2, a
    // possible hit; margin 1 against defence 8 gives 0 and goes on to the torpedo test.
    const int64_t r = 6 * static_cast<int64_t>(margin) / d / durability;
    if (r != 0) return r > 0;
  }
  if (TypeOfUnit(t) != kKindNaval) return false;
  // Only ships get this second chance. Air units skip the torpedo count, but their torpedo attack
  // must still yield at least 1 below.
  if (TypeOfUnit(e) != kKindAir && !HasTorpedoes(e)) return false;
  const int64_t defence = std::max<int64_t>(1, DefenceValue(t, e, 1, 0, 0, 0));
  return 6 * static_cast<int64_t>(GetUnitAttribute(e, ATTR_TORPEDO_ATTACK, false)) / defence / durability > 0;
}

void ShowInterception(uint32_t unit, uint32_t from, uint32_t to) {
  PlayCombatCue(to);
  // Only the tallies are cleared; the attacker and defender set by OpportunityCombat stay for the
  // report.
  std::memset(gBattle.damaged, 0, sizeof gBattle.damaged);
  std::memset(gBattle.destroyed, 0, sizeof gBattle.destroyed);
  std::memset(gBattle.tookPart, 0, sizeof gBattle.tookPart);
  const uint32_t end = UnitLimit();
  for (uint32_t u = 2; u < end; ++u) {
    if (!IsLiveUnit(u) || gUnits[u].interceptPass != gInterceptPass || gInterceptPass == 0) continue;
    UnitRecord& r = gUnits[u];
    if (r.owner < PLAYER_COUNT && r.type < UNIT_TYPE_SLOTS) {
      AddTally(gBattle.tookPart[r.owner][r.type]);
      // A unit counts as destroyed or damaged, not both, and tookPart includes it either way. With
      // a capacity of 10, damage 10 is destroyed and damage 4 is damaged.
      if (r.damage >= UnitDamageCapacity(u)) {
        AddTally(gBattle.destroyed[r.owner][r.type]);
      } else if (r.damage > 0) {
        AddTally(gBattle.damaged[r.owner][r.type]);
      }
    }
    // Removing the stamp keeps a second call in the same pass from counting the unit again.
    r.interceptPass = 0;
  }
  // Comes after the loop, so the tallies rest on the damage as the combat left it.
  SendDamagedUnitsToRepair();
  if (IsLiveUnit(unit)) gGameHooks.NetSyncUnit(unit);
  MarkAllAreasDirty();
  gBattle.area = static_cast<uint16_t>(from);
  gGameHooks.RecordReplayLogBattle(from);
  gGameHooks.RecordReplayLogBattle(0);
  gCombatHooks.NetSendBattleBlock();
  if (CombatReportWanted()) gCombatHooks.ShowCombatReport(true);
  constexpr uint32_t kTallyBytes = sizeof gGameState.lossCount + sizeof gGameState.repairCount;
  // One send starting at gLossCount covers both arrays, so they must stay adjacent and in this
  // order. The assert catches a changed size, not a changed order.
  static_assert(kTallyBytes == 1288);
  SendGameStateBytes(&gLossCount, kTallyBytes);
}
