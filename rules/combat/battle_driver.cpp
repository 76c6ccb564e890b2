/*
 * Takes one attack order from its checks to its aftermath. AttackArea filters the order,
 * ResolveAttack refuses it or fights it through FightBattleStages, and a positive result names a
 * sea area where the roles are swapped for a second battle. Damage waits in damage2 until
 * SettleUnitDamage moves it to damage, so settling has to come before the outcome is decided and
 * before SendMarkedUnits reads attackCount. gBattle holds one battle at a time and is wiped when
 * the next one starts.
 */
#include "rules/combat/battle_driver.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/printf.h"
#include "engine/random.h"
#include "engine/screens.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/sync_records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/save/battle_state.h"
#include "game/startup/preferences.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "rules/combat/battle_core.h"
#include "rules/combat/battle_map_cues.h"
#include "rules/combat/battle_object.h"
#include "rules/combat/battle_outcome.h"
#include "rules/combat/combat_hooks.h"
#include "rules/combat/combat_round.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/combat_support.h"
#include "rules/movement/move_check.h"
#include "rules/movement/supply_spending.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/message_log.h"
#include "rules/war_end/surrender.h"

namespace {

constexpr uint32_t kMaxAreaUnits = 2000;
constexpr uint32_t kMaxCounterstrikeUnits = 500;
constexpr uint32_t kSpecialArea = 65;  // a neutral area the Western Allies defend once they hold it
// ResolveAttack leaves the leaning of this nation as it is.
constexpr uint32_t kNoLeaningNation = 22;
constexpr int32_t kCombatControlScreen = 26;

// The combat control window shows the attack's state.
void RefreshCombatControl() { RefreshScreen(kCombatControlScreen, true); }


// AttackArea sets the words to 9999 while an order is being fought and back to 0 at its end. Its
// early refusals return before the first write, so they have nothing to reset.
void SetDisplayWords(uint32_t value) {
  for (uint32_t& w : gScreenTimers.combatDisplayWords) w = value;
}


// The side's machine recomputes after a refused order (host only).
void SendRecompute() {
  if (gNetGameActive == 0 || gNetHost == 0) return;
  // A side no machine plays (the host's computer) has nobody to tell; id 0
  // would address every machine.
  const uint32_t id = NetSideControllerId(gCurrentPlayer);
  if (id != 0) gNetHooks.SendToPlayerId(id, NET_MSG_RECOMPUTE, 0, nullptr, 0);
}

// The nation of the defender's first unit in the area, else (land) the
// area's nation; 0 for a sea area without the defender's units.
uint32_t AttackedNation(uint32_t area, uint32_t defender) {
  // Unit id 0 means the walk found nobody. An undefended land area still yields its nation, so it
  // can be attacked, while 0 for a sea area makes both callers refuse the order.
  UnitWalk walk;
  InitUnitWalk(walk);
  const uint32_t first = NextAreaUnit(walk, area, 0, static_cast<int32_t>(defender), 0);
  if (first != 0) return gUnits[first].nation;
  return IsSeaArea(area) ? 0 : gAreas[area].nation;
}

// The buffer is allocated at full size and then cut to the number found. The result is a copy of
// the ids, so callers may move or delete units while looping over it. Player 0 lists the units of
// both sides.
std::vector<uint32_t> ListUnits(uint32_t area, uint32_t player, uint32_t limit) {
  std::vector<uint32_t> ids(limit);
  ids.resize(UnitsInArea(area, ids.data(), limit, player, 0));
  return ids;
}

bool Ask(const char16_t* format, const char16_t* name) {
  char16_t text[1536];
  FormatN(1536, text, format, name);
  return gPoliticalEventHooks.AskYesNoNetworked(text) != 0;
}

// The attacker's units in the area that moved this turn go back the way they
// came.
void TakeBackMoves(uint32_t area, uint32_t attacker) {
  for (const uint32_t unit : ListUnits(area, attacker, kMaxAreaUnits)) {
    // Units with no steps were already in the area and stay there.
    if (IsLiveUnit(unit) && gUnits[unit].moveSteps > 0) gGameHooks.UndoUnitMove(unit);
  }
}

// A declaration of war on the nation cancels its surrender rule.
void CancelSurrenderRule(uint32_t nation) {
  CountrySurrenderTable& table = gCountrySurrenderTable;
  // The clamps here and below bound the scan whatever the stored counts say. Entries are blanked
  // in place and the counts stay unchanged.
  const uint32_t n = std::min<uint32_t>(table.count, 20);
  for (uint32_t i = 0; i < n; ++i) {
    if (table.entries[i][1] != static_cast<int32_t>(nation)) continue;
    table.entries[i][0] = 0;
    table.entries[i][1] = 0;
    SurrenderTargetTable& targets = gSurrenderTargetTable;
    const uint32_t m = std::min<uint32_t>(targets.count, 16);
    for (uint32_t k = 0; k < m; ++k) {
      if (targets.entries[k].nation == static_cast<int32_t>(nation)) targets.entries[k] = SurrenderTarget{};
    }
    // Only the first rule for the nation is cancelled, and the targets are touched only when such
    // a rule was found.
    return;
  }
}

// Decides whether a unit gives the attacker a reason to fight at all. takenAreaFlag is set by
// SendMarkedUnits on units that have already attacked, which keeps them from justifying another
// attack.
bool Eligible(uint32_t unit, bool sea) {
  const UnitRecord& u = gUnits[unit];
  if (u.type == UNIT_SUPPLY || (u.type >= UNIT_RAIL_LINE && u.type <= UNIT_RESOURCE) || u.takenAreaFlag != 0) {
    return false;
  }
  if (sea) {
    // At sea a carried unit counts only from a carrier fleet; cargo on another carrier does not.
    // On land anything but a naval unit counts.
    const uint32_t carrier = CarrierOf(unit);
    return carrier == 0 || gUnits[carrier].type == UNIT_CARRIER_FLEET;
  }
  return UnitCombatClass(unit, 0) != COMBAT_CLASS_NAVAL;
}

// The supply an attack on the neutral area costs cannot be paid (a test:
// nothing is spent).
bool NeutralAttackUnpaid(uint32_t area, uint32_t attacker) {
  // The exemptions match those of RequireNeutralAttackSupply and must stay in step with it: no
  // cost, the no-supplies option, or a nation already at war with the attacker.
  if (!IsMapArea(area) || gAreas[area].owner != PLAYER_NEU || attacker >= PLAYER_COUNT) return false;
  const int32_t cost = gAttackNeutralCost[attacker];
  if (cost < 1 || PlayerOptionWord(PLAYER_NONE, OPTION_NO_SUPPLIES_REQUIRED) != 0) return false;
  const uint32_t nation = gAreas[area].nation;
  if (nation < NATION_SLOTS && gNations[nation].atWar[attacker] != 0) return false;
  // The last argument 0 makes this a trial. A positive result means the cost cannot be met.
  return SpendSupplies(attacker, cost, area, 0) > 0;
}

// What a real battle adds to the stages: its sounds, the damage at the start
// of the battle, air-carried units landing, the carrier counterstrike and
// the surface range drawn from the game's dice.
struct RealStages {
  uint32_t area = 0;
  // Above 0 in a counterstrike battle, which must not set off another counterstrike.
  int32_t followUp = 0;
  uint32_t carrierArea = 0;
  // Points at a local variable of ResolveAttack, so this object must not outlive that call.
  int32_t* result = nullptr;
  int32_t wanted = 1;
  // While this stays false, ResolveAttack plays a general battle sound after the stages.
  bool soundPlayed = false;

  // The callbacks are static, so the context pointer brings them back to their RealStages object.
  static void RoundPaired(void* context, BattleObject& battle, int32_t pairings, int32_t variant) {
    auto& self = *static_cast<RealStages*>(context);
    if (pairings >= 1 && variant != 0 && PreferenceWord(PREF_COMBAT_ANIMATION) == 0) {
      gGameHooks.PlaySoundEntry(21, 3, variant, 1, 0);
      gCombatHooks.NetSendCombatSound(21, 3, variant, 1);
      self.soundPlayed = true;
    }
    // Records the damage carried into the bombardment, before SettleUnitDamage adds this battle's
    // share.
    if (battle.stage == COMBAT_STAGE_BOMBARDMENT) {
      for (const Combatant& c : battle.combatants) {
        gUnits[c.unit].damageAtBattleStart = static_cast<uint32_t>(gUnits[c.unit].damage);
      }
    }
    // A round without pairings leaves the stored range alone, so the 0 written in AfterBombardment
    // remains if no surface round is paired.
    if (battle.stage == COMBAT_STAGE_SURFACE && pairings > 0) gBattle.surfaceRange = static_cast<uint16_t>(battle.range);
  }

  static void AfterBombardment(void* context, BattleObject& battle) {
    auto& self = *static_cast<RealStages*>(context);
    const uint32_t area = self.area;
    // Units carried by air units come down where they may stand.
    for (const Combatant& c : battle.combatants) {
      const uint32_t carrier = CarrierOf(c.unit);
      if (!IsLiveUnit(c.unit) || carrier == 0 || gUnits[c.unit].area != area) continue;
      if (UnitCombatClass(carrier, 0) != COMBAT_CLASS_AIR) continue;
      // A unit that may not stand in the area stays on its air carrier. One that may is unloaded
      // and exempted from supply; ResolveAttack lifts the exemption once the stages are over.
      if (CanUnitEnterArea(area, c.unit, UnitCombatClass(c.unit, 0), false, false)) {
        LoadOnto(0, c.unit);
        gUnits[c.unit].supplied = 0;
        gUnits[c.unit].supplyExempt = 1;
      }
    }
    // Writing the sea area through result is what makes AttackArea fight the second battle.
    // Without marked air units the result stays 0.
    if (self.followUp == 0 && self.carrierArea != 0 &&
        CagCounterstrike(area, battle.attacker, battle.defender, self.carrierArea) > 0) {
      *self.result = static_cast<int32_t>(self.carrierArea);
    }
    self.wanted = 1;
    // Half of the draws keep the wish at 1. The others add 1 to a second draw, so a draw of 3 asks
    // for range 4, which SurfaceCombatRange may still shorten.
    if (RandomBelow(gRandom, 100) < 50) self.wanted = RandomFromOne(gRandom, 3) + 1;
    gBattle.surfaceRange = 0;
  }

  static int32_t SurfaceRange(void* context, BattleObject&) {
    auto& self = *static_cast<RealStages*>(context);
    return SurfaceCombatRange(self.area, self.wanted);
  }
};

// Ships of the attacker in neighbouring seas join the bombardment of a land
// area: up to one more than the amphibious attackers.
void AddBombardingShips(uint32_t area, uint32_t attacker, int32_t amphibious, std::vector<uint32_t>& list) {
  // With no amphibious units one ship may join; with three, up to four.
  const int32_t wanted = amphibious + 1;
  std::vector<uint32_t> candidates;
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const int32_t sea = gAreas[area].neighbours[k];
    // The neighbour list ends at its first entry that is not positive.
    if (sea <= 0) break;
    // A sea where the attacker still owes a battle lends no ships.
    if (!IsSeaArea(static_cast<uint32_t>(sea)) || IsCombatPending(attacker, static_cast<uint32_t>(sea))) continue;
    for (const uint32_t unit : ListUnits(static_cast<uint32_t>(sea), attacker, kMaxAreaUnits)) {
      if (gUnits[unit].takenAreaFlag != 0 || GetUnitAttribute(unit, ATTR_CLASS) != 3) continue;
      if (GetUnitAttribute(unit, ATTR_LAND_ATTACK) < 1) continue;
      candidates.push_back(unit);
    }
  }
  bool asked = false;
  for (int32_t taken = 0; taken < wanted; ++taken) {
    const uint32_t ship = TakeStrongestBombardingShip(candidates);
    if (ship == 0) return;
    // A person is asked once, and only after a ship was found. Refusing returns before anything is
    // added, so the unit list stays as it was.
    if (!asked && PlayerIsPerson(attacker)) {
      asked = true;
      if (gPoliticalEventHooks.AskYesNoNetworked(u"@144@Have ships bombard?") == 0) return;
    }
    list.push_back(ship);
    if (UnitSupplyState(ship) == 0) SupplyUnit(ship, area, gUnits[ship].homeArea, 3, true, false, 0, true);
  }
}

}  // namespace

bool CombatReportWanted() {
  return PreferenceWord(PREF_COMBAT_REPORT_DELAY) > 0 &&
         (PlayerIsPerson(gCurrentPlayer) || PreferenceWord(PREF_SHOW_AI_COMBAT_REPORTS) != 0);
}

// The order of steps matters: refusals that change no battle state come first, then the supply is
// paid, the consequences applied, the unit list built and the stages fought. From the raising of
// gComputerTurn onward there is no early return, so its lowering is always reached.
int32_t ResolveAttack(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind, int32_t followUp) {
  BattleObject battle;
  // These bounds protect the indexing by area and player further down.
  if (attacker == defender || !IsMapArea(area) || attacker >= PLAYER_COUNT || defender >= PLAYER_COUNT) return -1;
  AreaRecord& a = gAreas[area];
  const bool sea = IsSeaArea(area);
  const uint32_t nation = AttackedNation(area, defender);
  if (nation == 0 && sea) return -1;
  // An order none of the attacker's units can fight is refused before the
  // questions, the battle record or the turn's marks change.
  bool any = false;
  for (const uint32_t unit : ListUnits(area, attacker, kMaxAreaUnits)) any = any || Eligible(unit, sea);
  if (!any) return -1;
  if (NeutralAttackUnpaid(area, attacker)) {
    // Refused before anything else, spending nothing: the units go back the
    // way they came.
    char16_t text[1536];
    FormatN(1536, text, u"@142@To attack %s %d supply is required.", a.name, gAttackNeutralCost[attacker]);
    gInterfaceHooks.ShowMessagePopup(text);
    TakeBackMoves(area, attacker);
    return -1;
  }
  // Neutral areas skip this question, as the declaration of war below asks its own. Computer
  // players are not asked either.
  if (a.frozen != 0 && PlayerIsPerson(attacker) && a.owner != PLAYER_NEU &&
      !Ask(u"@143@Do you want to attack the frozen %s?", a.name)) {
    return -1;
  }
  if (defender == PLAYER_NEU && PlayerIsPerson(attacker) && nation < NATION_SLOTS && gNations[nation].atWar[attacker] == 0) {
    if (!Ask(u"@143@Do you want to declare war on %s?", gNationNames[nation])) {
      // No war: the units that moved in go back, so that no battle is left
      // owed in the neutral's area.
      TakeBackMoves(area, attacker);
      return -1;
    }
    CancelSurrenderRule(nation);
  }
  if (attacker == PLAYER_GER && defender == PLAYER_SOV && gWinter == 1) gWinter = static_cast<uint16_t>(gYear + 1);

  gFoughtThisTurn[attacker] = 1;
  gFoughtThisTurn[defender] = 1;
  gAttackKind = kind;
  // Clears the record of the battle before. A counterstrike battle therefore wipes the first
  // battle's record too.
  std::memset(&gBattle, 0, sizeof gBattle);
  gBattle.area = static_cast<uint16_t>(area);
  gBattle.attacker = attacker;
  gBattle.defender = defender;
  SplitSupplyStacks(attacker, area);
  SplitSupplyStacks(defender, area);

  // This call spends what NeutralAttackUnpaid only tested. It has to run while the area is still
  // neutral, since the cost applies to no other owner.
  if (!RequireNeutralAttackSupply(area, attacker)) {
    DestroySurroundedUnits(area, attacker, false);
    return -1;
  }
  gCombatHooks.NeutralInvasionResponse(nation, attacker, area, 0);
  gInterfaceHooks.CenterViewOnRegion(area, 1, -1);
  WaitForAnimations(30000);
  // Kept before UnfreezeOnAttack runs, because the defenders' surprised value is taken from it
  // afterwards.
  const int16_t frozen = a.frozen;
  gCombatHooks.ApplyAttackConsequences(area, attacker, 0);
  // The consequences can hand this area to PLAYER_UN, and then its new owner has to be the one who
  // defends, in gBattle as well.
  if (defender == PLAYER_NEU && a.owner == PLAYER_UN && area == kSpecialArea) {
    defender = PLAYER_UN;
    gBattle.defender = defender;
  }
  UnfreezeOnAttack(area, attacker);
  // Only an area still neutral after the consequences gets here. The nation's leaning becomes 6
  // when the attacker's gAllyList entry is 1, otherwise 0.
  if (a.owner == PLAYER_NEU && a.nation < NATION_SLOTS && a.nation != kNoLeaningNation) {
    gNeutralStatus.leaning[a.nation] = gAllyList[attacker] == 1 ? 6 : 0;
  }

  battle.area = area;
  battle.battleArea = area;
  battle.attacker = attacker;
  battle.defender = defender;
  // Player 0 takes in both sides. Bombarding ships are added at the end later, though they stand
  // in other areas.
  std::vector<uint32_t> list = ListUnits(area, 0, kMaxAreaUnits);
  ++gComputerTurn;
  gCombatHooks.ShowBattleUnitBox(area);

  uint32_t carrierArea = 0;
  int32_t bestRoll = 0;
  // Picks the sea the counterstrike may hit. Each carrier-based attacking unit rolls, and the
  // highest roll whose fleet lies in another sea area wins; rolls of 40, 75 and 75 choose the
  // second unit's fleet. A fleet with two such units gets two chances.
  for (const uint32_t unit : list) {
    UnitRecord& u = gUnits[unit];
    if (u.owner != attacker) {
      u.surprised = static_cast<uint32_t>(frozen);
      continue;
    }
    u.surprised = 0;
    if (UnitSupplyState(unit) == 0) SupplyUnit(unit, u.area, u.homeArea, 3, true, false, 0, true);
    const uint32_t fleet = CarrierFleetOf(unit);
    if (fleet != 0) {
      UnitRecord& f = gUnits[fleet];
      // The cast to signed matters: a fleet with 0 steps gets -1 and not a huge unsigned number.
      // With 3 steps the floor is 2.
      f.undoFloor = static_cast<int32_t>(f.moveSteps) - 1;
      f.reservedCount = 0;
      // Rolled before the fleet's position is looked at, so a carrier-based unit uses up one draw
      // even when its fleet cannot be chosen.
      const int32_t roll = RandomFromOne(gRandom, 100);
      if (f.area != area && IsSeaArea(f.area) && sea && roll > bestRoll) {
        bestRoll = roll;
        carrierArea = f.area;
      }
    }
  }
  // Counts the sea-lifted attackers, which sets the number of bombarding ships, and adds up
  // landing points. Two infantry and one armor give a count of 3, 4 landing points and room for up
  // to 4 ships.
  int32_t amphibious = 0;
  for (const uint32_t unit : list) {
    UnitRecord& u = gUnits[unit];
    if (u.owner != attacker) continue;
    if (UnitSupplyState(unit) == 0) SupplyUnit(unit, area, u.homeArea, 3, true, false, 0, true);
    if (u.seaLifted != 0) {
      ++amphibious;
      a.landingPoints = static_cast<int16_t>(a.landingPoints + (u.type == UNIT_ARMOR ? 2 : 1));
    }
  }
  if (!sea && kind == ATTACK_GENERAL) AddBombardingShips(area, attacker, amphibious, list);

  // Comes after the ships were added, so that the request and the battle setup work from the same
  // complete list.
  gCombatHooks.NetRequestUnitsFromController(static_cast<uint32_t>(list.size()), list.data());
  SetupBattle(battle, static_cast<uint32_t>(list.size()), list.data(), attacker, defender, true);
  gPlayerStates[attacker].firedAtCount = 0;
  gPlayerStates[defender].firedAtCount = 0;
  // On a computer player's turn the map animation also needs a speed preference of at least 250.
  if (PreferenceWord(PREF_SHOW_MOVE_ANIMATION) > 0 && PreferenceWord(PREF_COMBAT_ANIMATION) == 0 &&
      (PlayerIsPerson(gCurrentPlayer) || PreferenceWord(PREF_NON_PLAYER_ANIMATION_SPEED) >= 250) && NoPanelScreenShown()) {
    gCombatHooks.StartBattleAnimation(area);
  }

  gOpportunityFire = 0;
  int32_t result = 0;
  RealStages real;
  real.area = area;
  real.followUp = followUp;
  real.carrierArea = carrierArea;
  real.result = &result;
  // The hooks refer to real and result, both locals that live until the stages have finished.
  BattleStageHooks hooks;
  hooks.context = &real;
  hooks.RoundPaired = RealStages::RoundPaired;
  hooks.AfterBombardment = RealStages::AfterBombardment;
  hooks.SurfaceRange = RealStages::SurfaceRange;
  FightBattleStages(battle, kind, false, &hooks);

  TallyBattleLosses(battle);
  // Covers the survivors of both sides and the bombarding ships. attackedFrom takes the battle's
  // area, which for those ships is not the one they stand in.
  for (const uint32_t unit : list) {
    if (!IsLiveUnit(unit)) continue;
    UnitRecord& u = gUnits[unit];
    u.undoFloor = static_cast<int32_t>(u.moveSteps) - 1;
    u.reservedCount = 0;
    u.attackedFrom = area;
    u.supplyExempt = 0;
    if (u.battleMark != 0) u.exposureTotal = 0;
    gNetHooks.NetBroadcastUnit(unit);
  }
  // The animated display is left out of network games. With animation off, the sound here fills in
  // only when no round played one.
  if (PreferenceWord(PREF_COMBAT_ANIMATION) > 0 && gBattle.eventCount > 0 && gNetGameActive == 0) {
    gCombatHooks.ShowCombatAnimation();
  } else if (PreferenceWord(PREF_COMBAT_ANIMATION) == 0 && !real.soundPlayed) {
    gGameHooks.PlaySoundEntry(21, 3, 24, 1, 0);
    gCombatHooks.NetSendCombatSound(21, 3, 24, 1);
  }
  --gComputerTurn;
  gCombatHooks.ShowBattleUnitBox(0);
  WaitForAnimations(30000);
  if (followUp > 0) gCombatHooks.NetSendBattleBlock();
  // A counterstrike comes next and will clear gBattle, so this battle's report and replay entry
  // have to be made now.
  if (result > 0) {
    if (CombatReportWanted()) gCombatHooks.ShowCombatReport(true);
    gPoliticalEventHooks.SendDamagedUnitsToRepair();
    gGameHooks.RecordReplayLogBattle(area);
    gGameHooks.RecordReplayLogBattle(0);
  }
  a.frozenCount = 0;
  a.frozen = 0;
  return result;
}

void AttackArea(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind) {
  // Stays in force until the function returns, so it spans the counterstrike battle too.
  const RealAttackScope noEstimates;
  gSimulatingCombat = 0;
  SetCombinedArmsState(attacker, area);
  if (attacker != gCurrentPlayer || !IsMapArea(area)) {
    SendRecompute();
    return;
  }
  // An order naming no defender (an empty land area) is against its owner.
  if (defender == PLAYER_NONE && IsLandArea(area)) defender = gAreas[area].owner;
  if (defender == PLAYER_NONE || defender >= PLAYER_COUNT) {
    SendRecompute();
    return;
  }
  // Found before the fighting, because the unit it may be read from can be gone by the time
  // NeutralLeaningAfterBattle needs the nation.
  const uint32_t nation = AttackedNation(area, defender);
  if (nation == 0 && IsSeaArea(area)) {
    SendRecompute();
    return;
  }
  SetDisplayWords(9999);
  RefreshCombatControl();
  gCombatHooks.NetSendCombatCue(area, attacker, defender);
  const int32_t r = ResolveAttack(area, attacker, defender, kind, 0);
  // A refused order skips settling and outcome, but still reaches the display reset at the end.
  if (r < 0) {
    SendRecompute();
  } else {
    if (r > 0) {
      const uint32_t strike = static_cast<uint32_t>(r);
      const uint32_t limit = UnitLimit();
      // Moves the air units marked by CagCounterstrike into the carriers' sea, where they have to
      // stand to be listed as attackers. Unit ids start at 2.
      for (uint32_t unit = 2; unit < limit; ++unit) {
        if (IsLiveUnit(unit) && gUnits[unit].counterstrikeReturnArea > 0) PlaceUnit(unit, strike, false, true);
      }
      // The first defender now attacks. The last argument 1 stops this battle from starting a
      // further counterstrike.
      ResolveAttack(strike, defender, attacker, ATTACK_GENERAL, 1);
      for (uint32_t unit = 2; unit < limit; ++unit) {
        UnitRecord& u = gUnits[unit];
        if (!IsLiveUnit(unit) || u.counterstrikeReturnArea == 0) continue;
        // Survivors return to the area they left. The mark is cleared even when the stored area is
        // out of range, so that it cannot send the unit off again after a later attack.
        if (u.counterstrikeReturnArea < AREA_SLOTS) PlaceUnit(unit, u.counterstrikeReturnArea, false, true);
        u.counterstrikeReturnArea = 0;
      }
    }
    // Settles both battles together, so units destroyed in either are deleted before the outcome
    // is decided.
    SettleUnitDamage(0);
    // ResolveAttack changes only its own copy of defender, so the switch for this area is repeated
    // here.
    if (defender == PLAYER_NEU && gAreas[kSpecialArea].owner == PLAYER_UN) defender = PLAYER_UN;
    DecideBattleOutcome(area, attacker, defender, r > 0 ? static_cast<uint32_t>(r) : area);
    gCombatHooks.NeutralLeaningAfterBattle(attacker, defender, nation);
    gTurnHooks.UpdateSupplyNetwork(attacker);
    gTurnHooks.UpdateSupplyNetwork(defender);
    gPoliticalEventHooks.SendDamagedUnitsToRepair();
    gGameHooks.EvaluateFrozenAreas();
    // A surrender is looked into only when the defender no longer owns the land area.
    if (IsLandArea(area) && gAreas[area].owner != defender) gCombatHooks.CheckCountrySurrender(area, defender);
    gInterfaceHooks.CenterViewOnRegion(area, 1, -1);
    // Needs the attack counts that SettleUnitDamage has just raised.
    SendMarkedUnits();
    gGameHooks.RecomputeAreaStatus(area);
    RefreshCombatControl();
    gCombatHooks.NetSendBattleBlock();
    const bool person = PlayerIsPerson(gCurrentPlayer);
    if (CombatReportWanted()) gCombatHooks.ShowCombatReport(!person);
    if (!person && gMessageList.count > 0) gCombatHooks.ShowEventMessages();
    gAttackKind = 0;
    MarkAllAreasDirty();
  }
  gGameHooks.MarkAreaForRedraw(area);
  if (r > 0) gGameHooks.MarkAreaForRedraw(static_cast<uint32_t>(r));
  SetDisplayWords(0);
  gCombatHooks.ClearTutorialBattleOutcome();
}

// True means the values were in range and the order was passed on; AttackArea applies its own
// checks and may still refuse it.
bool AttackAreaFromPeer(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind) {
  const bool valid = IsMapArea(area) && attacker >= PLAYER_GER && attacker <= PLAYER_NEU && defender >= PLAYER_GER &&
                     defender <= PLAYER_NEU && defender != attacker && kind <= ATTACK_RESOURCES;
  if (!valid) {
    SendRecompute();
    return false;
  }
  AttackArea(area, attacker, defender, kind);
  return true;
}

// True also covers attacks that cost nothing, so callers can go ahead on it without knowing
// whether supply was spent.
bool RequireNeutralAttackSupply(uint32_t area, uint32_t attacker) {
  if (!IsMapArea(area) || gAreas[area].owner != PLAYER_NEU || attacker >= PLAYER_COUNT) return true;
  const int32_t cost = gAttackNeutralCost[attacker];
  if (cost < 1 || PlayerOptionWord(PLAYER_NONE, OPTION_NO_SUPPLIES_REQUIRED) != 0) return true;
  const uint32_t nation = gAreas[area].nation;
  if (nation < NATION_SLOTS && gNations[nation].atWar[attacker] != 0) return true;
  // The last argument 1 makes this a real payment; 0 or less means that it was met in full.
  if (SpendSupplies(attacker, cost, area, 1) <= 0) return true;
  char16_t text[1536];
  FormatN(1536, text, u"@142@To attack %s %d supply is required.", gAreas[area].name, cost);
  gInterfaceHooks.ShowMessagePopup(text);
  return false;
}

int32_t SurfaceCombatRange(uint32_t area, int32_t wanted) {
  // Starting at 1 keeps the range at 1 when the area has no ships. A wish of 4 against ships of
  // ranges 2 and 3 gives 3. Ships of both sides count.
  int32_t longest = 1;
  UnitWalk walk;
  InitUnitWalk(walk);
  while (const uint32_t unit = NextAreaUnit(walk, area, 0, 0, 0)) {
    if (GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT) == 3) longest = std::max(longest, GetUnitAttribute(unit, ATTR_RANGE));
  }
  return std::min(wanted, longest);
}

// Keeps two groups apart: reaching holds the undamaged air units within range, which would all
// fly, while based and bombers count only those at home in the area. Marks are written to
// counterstrikeReturnArea, which AttackArea uses to send the units out and bring them back.
int32_t CagCounterstrike(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t carrierArea) {
  if (!IsMapArea(carrierArea)) return 0;
  std::vector<uint32_t> reaching;
  int32_t based = 0;
  int32_t bombers = 0;
  for (const uint32_t unit : ListUnits(area, defender, kMaxCounterstrikeUnits)) {
    const UnitRecord& u = gUnits[unit];
    if (u.damage != 0 || UnitCombatClass(unit, 0) != COMBAT_CLASS_AIR) continue;
    if (AreaDistance(u.area, carrierArea, 1, 1, 0) > GetUnitAttribute(unit, ATTR_SPEED)) continue;
    reaching.push_back(unit);
    const uint32_t fleet = CarrierFleetOf(unit);
    // At home means based here and not carried, or aboard a carrier fleet in the unit's own area.
    const bool home = (u.baseArea == area && CarrierOf(unit) == 0) || (fleet != 0 && gUnits[fleet].area == u.area);
    if (!home) continue;
    ++based;
    if (u.type != UNIT_FIGHTER) ++bombers;
  }
  // Fighters alone do not strike. No unit is marked yet, so nothing has to be undone.
  if (bombers == 0) return 0;
  for (const uint32_t unit : reaching) gUnits[unit].counterstrikeReturnArea = gUnits[unit].area;
  const int32_t marked = static_cast<int32_t>(reaching.size());
  if (gCombatRules[3] > 0 && marked > 0) {
    std::vector<uint32_t> defenders;
    for (const uint32_t unit : ListUnits(carrierArea, attacker, kMaxAreaUnits)) {
      const UnitRecord& u = gUnits[unit];
      if (u.damage == 0 && (u.type == UNIT_CARRIER_AIRGROUP || u.type == UNIT_FIGHTER)) defenders.push_back(unit);
    }
    int32_t d = static_cast<int32_t>(defenders.size());
    // Rule 1 compares the plain number of defending aircraft. Higher values draw it: four
    // defenders with draws of 1, 2, 3 and 2 make a sum of 9, halved and rounded down to 4.
    if (gCombatRules[3] > 1) {
      int32_t sum = 1;
      for (int32_t i = 0; i < d; ++i) sum += RandomFromOne(gRandom, 3);
      d = sum / 2;
    }
    // The comparison is with the home-based units, not with everything in reach. Equal numbers let
    // the strike go ahead.
    if (d > based) {
      for (const uint32_t unit : defenders) gUnits[unit].undoFloor = static_cast<int32_t>(gUnits[unit].moveSteps) - 1;
      // Called off: nobody goes.
      for (const uint32_t unit : reaching) gUnits[unit].counterstrikeReturnArea = 0;
      gInterfaceHooks.ShowMessagePopup(u"CAG counterstrike aborted due to defending air.");
      return 0;
    }
  }
  return marked;
}

// Tests run from opposing units to ownership. The first three need both sides present with the
// same kind of unit; a land area under another owner is enough by itself if the player has a
// combat unit there that is not air.
bool IsCombatPending(uint32_t player, uint32_t area) {
  if (!IsMapArea(area) || player < 1 || player >= PLAYER_COUNT) return false;
  const int32_t p = static_cast<int32_t>(player);
  const int32_t all = CountCombatUnits(0, area);
  const int32_t own = CountOwnCombatUnits(player, area);
  const int32_t transports = CountUnits(0, area, UNIT_TRANSPORT_FLEET);
  const int32_t ships = CountUnitsWithAttribute(0, area, ATTR_CLASS, 3);
  const int32_t air = CountUnitsWithAttribute(p, area, ATTR_CLASS, 1);
  auto both = [&](uint32_t kind) {
    return FindUnitOfType(kind, player, area) != 0 && FindEnemyUnit(kind, player, area) != 0;
  };
  if (both(1)) return true;
  if (both(2) && own < all) return true;
  if (both(3) && transports < ships) return true;
  const AreaRecord& a = gAreas[area];
  if (a.frozen != 0 && own > 0 && all - own > 0) return true;
  if (!IsLandArea(area)) return false;
  // Three units that are all air give 3 - 3 = 0 and owe no battle here, yet in a neutral area the
  // last test still counts them.
  if (a.owner != player && own - air > 0) return true;
  return a.owner == PLAYER_NEU && own > 0;
}

// Clears damage2 after adding it, so a second call does not add the same damage again. With a
// player given, damage still settles for all units, but only that player's battle marks are
// cleared.
void SettleUnitDamage(uint32_t player) {
  const uint32_t limit = UnitLimit();
  for (uint32_t unit = 2; unit < limit; ++unit) {
    if (!IsLiveUnit(unit)) continue;
    UnitRecord& u = gUnits[unit];
    if (u.battleMark != 0) ++u.attackCount;
    // Must run before the addition, as it compares the new damage with what the unit had already.
    // Widening to 64 bits keeps the comparison correct between the two integer types.
    if (static_cast<int64_t>(u.damage2) > u.damage && u.owner < PLAYER_COUNT) ++gPlayerStates[u.owner].firedAtCount;
    u.damage += static_cast<int32_t>(u.damage2);
    u.damage2 = 0;
    if (player == 0 || u.owner == player) u.battleMark = 0;
    // Units of this type are not destroyed here; their damage stops at 2.
    if (GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT) == 5) {
      if (u.damage > 1) {
        u.damage = 2;
        u.damage2 = 2;
      }
    } else if (u.damage >= DamageCapacity(unit)) {
      // Sent while the unit's record still exists.
      gGameHooks.NetSendUnitDestroyed(unit, 1);
      DeleteUnit(unit, false, true);
    }
  }
}

void SendMarkedUnits() {
  // The message is the current player, a 0, then an id and checksum for each unit: two units make
  // 6 words, or 24 bytes.
  std::vector<uint32_t> message = {gCurrentPlayer, 0};
  const uint32_t limit = UnitLimit();
  for (uint32_t unit = 2; unit < limit; ++unit) {
    if (!IsLiveUnit(unit)) continue;
    UnitRecord& u = gUnits[unit];
    if (u.attackCount == 0) continue;
    u.attackCount = 0;
    // Eligible reads this flag. It is set before the network test because games without a network
    // need it too, and before the checksum so that the sum covers the unit's final state.
    if (u.owner == gCurrentPlayer) u.takenAreaFlag = 1;
    message.push_back(unit);
    message.push_back(UnitSyncChecksum(unit));
  }
  if (gNetGameActive == 0 || gNetHost == 0) return;
  const uint32_t id = NetSideControllerId(gCurrentPlayer);
  if (id == 0) return;
  gNetHooks.SendToPlayerId(id, NET_MSG_UNIT_CHECKSUMS_49, 0, message.data(),
                           static_cast<uint32_t>(message.size() * sizeof(uint32_t)));
}

bool NoPanelScreenShown() {
  static constexpr int32_t kPanels[] = {1, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 29, 30, 31, 36, 37, 41};
  for (const int32_t id : kPanels) {
    // A layer above 0 counts as shown, and one such panel is enough to hold back the map
    // animation.
    if (GetScreenLayerById(id) > 0) return false;
  }
  return true;
}

// Has to run before other code calls attacks through the hooks. It also installs the map cues that
// ResolveAttack calls through gCombatHooks.
void InstallCombatHooks() {
  gGameHooks.AttackArea = AttackArea;
  gGameHooks.IsCombatPending = IsCombatPending;
  gGameHooks.CountBattleCargoLoss = CountBattleCargoLoss;
  InstallBattleMapCues();
}
