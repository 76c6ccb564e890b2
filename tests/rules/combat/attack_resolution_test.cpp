// One attack worked by hand with fixed dice: the attack value, the defence,
// the modifiers and what the total yields in direct and indirect fire, with
// the record it leaves.

#include <gtest/gtest.h>

#include "rules/combat/attack_resolution.h"
#include "rules/combat/battle_object.h"
#include "rules/combat/combat_round.h"
#include "tests/rules/combat/combat_fixture.h"

namespace {

class AttackResolution : public CombatMap {
 protected:
  // A battle of two units: the firer aims at the target.
  struct Duel {
    BattleObject battle;
    int32_t f = -1;
    int32_t t = -1;
    Duel(uint32_t firer, uint32_t target, int32_t stage) {
      const uint32_t list[2] = {firer, target};
      const uint32_t attacker = gUnits[firer].owner;
      SetupBattle(battle, 2, list, attacker, gUnits[target].owner, true);
      battle.stage = stage;
      battle.attacker = attacker;
      battle.defender = gUnits[target].owner;
      battle.area = battle.battleArea = gUnits[target].area;
      for (int32_t i = 0; i < battle.count; ++i) {
        (battle.combatants[static_cast<size_t>(i)].unit == firer ? f : t) = i;
      }
      battle.combatants[static_cast<size_t>(f)].target = t;
    }
    Combatant& F() { return battle.combatants[static_cast<size_t>(f)]; }
    Combatant& T() { return battle.combatants[static_cast<size_t>(t)]; }
    void Fire(uint32_t attribute) { ResolveAttackOnTarget(battle, u"Test ", f, attribute, 0); }
  };

  const CombatEvent& Last() { return gBattle.events[gBattle.eventCount - 1]; }
};

// Armor (5 dice) at infantry (Evasion 3, Durability 2) in open land: the
// defence is 3 and the total is the dice; hits = total / 3, damage levels
// hits / 2, and half the hits as suppression when hits are above 1. A target
// whose suppression reaches 500% of its Durability loses a further level.
TEST_F(AttackResolution, DirectFireOnALandUnit) {
  struct Case {
    std::initializer_list<int32_t> dice;
    int32_t suppression;  // the target's, before the attack
    int32_t total;
    int32_t levels;
    int32_t suppressionAdded;
  } cases[] = {
      {{1, 1, 1, 1, 1}, 0, 5, 0, 0},       // hits 1: nothing
      {{2, 2, 2, 2, 1}, 0, 9, 1, 1},       // hits 3
      {{3, 3, 3, 3, 3}, 0, 15, 2, 2},      // hits 5: two levels, two points
      {{6, 6, 6, 6, 6}, 0, 30, 5, 5},      // hits 10
      {{2, 2, 2, 2, 1}, 9, 12, 3, 2},      // +3 for the target's suppression, then past the threshold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    std::memset(&gBattle, 0, sizeof gBattle);
    const uint32_t armor = Fighting(UNIT_ARMOR, PLAYER_GER, 2);
    const uint32_t infantry = Fighting(UNIT_INFANTRY, PLAYER_SOV, 2);
    gUnits[infantry].suppression = static_cast<uint32_t>(c.suppression);
    FixDice(armor, c.dice);
    Duel duel(armor, infantry, COMBAT_STAGE_LAND);
    duel.Fire(ATTR_LAND_ATTACK);
    ASSERT_EQ(gBattle.eventCount, 1);
    const CombatEvent& e = Last();
    EXPECT_EQ(e.firer, armor);
    EXPECT_EQ(e.target, infantry);
    EXPECT_EQ(e.diceThrown, 5);
    EXPECT_EQ(e.defence, 3);
    EXPECT_EQ(e.attackTotal, c.total);
    EXPECT_EQ(e.damageLevels, c.levels);
    EXPECT_EQ(e.modifiers[CM_SUPPRESSION_ADDED], c.suppressionAdded);
    EXPECT_EQ(e.modifiers[CM_INDIRECT], 0);
    EXPECT_EQ(duel.T().pending, 100 * c.levels);
    EXPECT_EQ(duel.T().hits, c.suppressionAdded);
    EXPECT_EQ(std::u16string(e.title), u"Test ");
    EXPECT_EQ(gUnits[armor].attackCount, 1u);
    EXPECT_EQ(gPlayerStates[PLAYER_SOV].firedAtCount, 1u);
    gPlayerStates[PLAYER_SOV].firedAtCount = 0;
  }
}

TEST_F(AttackResolution, AHugeTotalIsRecordedButDamagesAs999) {
  const uint32_t armor = Fighting(UNIT_ARMOR, PLAYER_GER, 2);
  const uint32_t infantry = Fighting(UNIT_INFANTRY, PLAYER_SOV, 2);
  gUnits[infantry].suppression = 3600;  // +1200
  FixDice(armor, {1, 1, 1, 1, 1});
  Duel duel(armor, infantry, COMBAT_STAGE_LAND);
  duel.Fire(ATTR_LAND_ATTACK);
  EXPECT_EQ(Last().attackTotal, 1205);
  EXPECT_EQ(Last().damageLevels, 999 / 3 / 2 + 1);  // and a level for the suppression
}

TEST_F(AttackResolution, ModifiersBeforeTheRuleValuesAreHeldToTheAttackValue) {
  const uint32_t infantry = Fighting(UNIT_INFANTRY, PLAYER_GER, 2);  // Land attack 3
  const uint32_t target = Fighting(UNIT_INFANTRY, PLAYER_SOV, 2);
  gUnits[infantry].experience = 2;  // +4
  gUnits[target].exposureTotal = 1;  // +1
  FixDice(infantry, {1, 1, 1});
  Duel duel(infantry, target, COMBAT_STAGE_LAND);
  duel.Fire(ATTR_LAND_ATTACK);
  const CombatEvent& e = Last();
  EXPECT_EQ(e.modifiers[CM_FIRER_EXPERIENCE_BONUS], 4);
  EXPECT_EQ(e.modifiers[CM_TARGET_HOSTILE_AREAS], 1);
  EXPECT_EQ(e.modifiers[CM_LIMIT_ADJUSTMENT], -2);
  EXPECT_EQ(e.modifiers[CM_FIRER_EXPERIENCE], 2);
  EXPECT_EQ(e.attackTotal, 3 + 3);
}

// A surprised target gets none of the firer's modifiers, but the surprise
// costs it one point of defence; the firer's suppression still counts.
TEST_F(AttackResolution, ASurprisedTargetGetsNoneOfTheFirstModifiers) {
  const uint32_t infantry = Fighting(UNIT_INFANTRY, PLAYER_GER, 2);
  const uint32_t target = Fighting(UNIT_INFANTRY, PLAYER_SOV, 2);
  gUnits[infantry].experience = 2;
  gUnits[target].surprised = 1;
  FixDice(infantry, {2, 2, 2});
  Duel duel(infantry, target, COMBAT_STAGE_LAND);
  duel.F().suppression = 1;  // always draws 1
  duel.Fire(ATTR_LAND_ATTACK);
  const CombatEvent& e = Last();
  EXPECT_EQ(e.modifiers[CM_FIRER_EXPERIENCE_BONUS], 0);
  EXPECT_EQ(e.modifiers[CM_SURPRISE], -1);
  EXPECT_EQ(e.modifiers[CM_FIRER_SUPPRESSION], -1);
  EXPECT_EQ(e.defence, 2);
  EXPECT_EQ(e.attackTotal, 6 - 1);
}

// Defence: every modifier of the target's Evasion, and a defence below 1
// counts as 1.
TEST_F(AttackResolution, DefenceModifiers) {
  const uint32_t firer = Fighting(UNIT_INFANTRY, PLAYER_GER, 2);
  const uint32_t target = Fighting(UNIT_INFANTRY, PLAYER_SOV, 2);
  EXPECT_EQ(DefenceValue(target, firer, 0, 0, 0, 0), 3);
  gAreas[2].fort = 1;
  EXPECT_EQ(DefenceValue(target, firer, 0, 0, 0, 0), 4);  // fortified, general attack
  gAttackKind = ATTACK_FACTORIES;
  EXPECT_EQ(DefenceValue(target, firer, 0, 0, 0, 0), 3);  // forts do not count in airstrikes
  gAttackKind = ATTACK_GENERAL;
  gNoFortTable.count = 1;
  gNoFortTable.entries[0][0] = 2;
  gNoFortTable.entries[0][1] = 1;  // held by Germany, not by this area's owner
  EXPECT_EQ(DefenceValue(target, firer, 0, 0, 0, 0), 3);
  gNoFortTable.count = 0;
  gAreas[2].fort = 0;
  gUnits[target].supplied = 0;
  EXPECT_EQ(DefenceValue(target, firer, 0, 0, 0, 0), 2);  // target unsupplied
  gUnits[firer].supplied = 0;
  EXPECT_EQ(DefenceValue(target, firer, 0, 0, 0, 0), 3);  // and the firer too
  gUnits[target].supplied = 1;
  gUnits[firer].supplied = 1;
  gUnits[firer].damage = 1;
  EXPECT_EQ(DefenceValue(target, firer, 0, 0, 0, 0), 4);  // firer damaged
  EXPECT_EQ(DefenceValue(target, firer, 0, 200, 0, 0), 5);  // firer destroyed in this battle
  gUnits[firer].damage = 0;
  gUnits[target].seaLifted = 1;
  gUnits[target].surprised = 1;
  SetTypeValue(UNIT_INFANTRY, ATTR_EVASION, 1);
  EXPECT_EQ(DefenceValue(target, firer, 0, 0, 0, 0), 1);  // 1 - 2 counts as 1
  // Winter in the home land of the target's owner (area kind 3).
  SetTypeValue(UNIT_INFANTRY, ATTR_EVASION, 3);
  gUnits[target].seaLifted = 0;
  gUnits[target].surprised = 0;
  gAreas[2].kind = 3;
  gMonth = 1;
  EXPECT_EQ(DefenceValue(target, firer, 0, 0, 0, 0), 4);
  gWinter = static_cast<uint16_t>(gYear);  // the first winter in the east: Germans attacking get +2
  EXPECT_EQ(DefenceValue(target, firer, 0, 0, 0, 0), 5);
  EXPECT_EQ(DefenceValue(firer, target, 0, 0, 0, 2), 2);  // a German target loses 1
}

TEST_F(AttackResolution, AirOnAirInBombardmentUsesFifteenOverDurability) {
  const uint32_t fighter = Fighting(UNIT_FIGHTER, PLAYER_GER, 2);
  const uint32_t bomber = Fighting(UNIT_HEAVY_BOMBER, PLAYER_SOV, 2);  // Durability 4
  Duel duel(fighter, bomber, COMBAT_STAGE_BOMBARDMENT);
  EXPECT_EQ(DefenceValue(bomber, fighter, 0, 0, 0, 0), 15 / 4);
  SetTypeValue(UNIT_HEAVY_BOMBER, ATTR_DURABILITY, 20);
  EXPECT_EQ(DefenceValue(bomber, fighter, 0, 0, 0, 0), 1);  // 15 / 20 counts as 1
  SetTypeValue(UNIT_HEAVY_BOMBER, ATTR_DURABILITY, 0);
  EXPECT_EQ(DefenceValue(bomber, fighter, 0, 0, 0, 0), 15);  // Durability 0 counts as 1
  EXPECT_EQ(AttackValue(fighter, bomber, ATTR_AIR_ATTACK, 2), 3 + 1);  // fighters +1, no armor
}

TEST_F(AttackResolution, AttackValueAgainstStrategicTargets) {
  const uint32_t bomber = Fighting(UNIT_TACTICAL_BOMBER, PLAYER_GER, 2);  // Land attack 4
  BattleObject battle;
  battle.stage = COMBAT_STAGE_BOMBARDMENT;
  struct Case {
    uint32_t type;
    int32_t value;
  } cases[] = {{UNIT_RAIL_LINE, 3}, {UNIT_FACTORY, 0}, {UNIT_RESOURCE, 1}, {UNIT_INFANTRY, 4}};
  for (const Case& c : cases) {
    const uint32_t target = Fighting(c.type, PLAYER_SOV, 2);
    EXPECT_EQ(AttackValue(bomber, target, ATTR_LAND_ATTACK, 2), c.value) << c.type;  // factory: 4 - 1 armor - 3
  }
}

TEST_F(AttackResolution, AFirerWithoutTheAttributeMakesNoAttack) {
  const uint32_t infantry = Fighting(UNIT_INFANTRY, PLAYER_GER, 2);
  const uint32_t fighter = Fighting(UNIT_FIGHTER, PLAYER_SOV, 2);
  Duel duel(infantry, fighter, COMBAT_STAGE_AIR);
  duel.Fire(ATTR_AIR_ATTACK);
  EXPECT_EQ(gBattle.eventCount, 0);
  EXPECT_EQ(gUnits[infantry].attackCount, 0u);
}

TEST_F(AttackResolution, ASubmarineWithoutTorpedoesThrowsNoTorpedoDice) {
  const uint32_t sub = Fighting(UNIT_SUBMARINE_FLEET, PLAYER_GER, 3);
  const uint32_t ship = Fighting(UNIT_TRANSPORT_FLEET, PLAYER_UN, 3);
  gUnits[sub].torpedoes = 2;
  Duel duel(sub, ship, COMBAT_STAGE_SURFACE);
  duel.Fire(ATTR_TORPEDO_ATTACK);
  EXPECT_EQ(Last().diceThrown, 3);
  EXPECT_EQ(gUnits[sub].torpedoes, 3u);  // one used
  duel.Fire(ATTR_TORPEDO_ATTACK);
  EXPECT_EQ(Last().diceThrown, 0);
  EXPECT_EQ(gUnits[sub].torpedoes, 3u);
}

// A kamikaze attack throws the rule's dice, ignores armor, is direct fire,
// and the firer is lost.
TEST_F(AttackResolution, Kamikaze) {
  const uint32_t fighter = Fighting(UNIT_FIGHTER, PLAYER_JAP, 3);
  const uint32_t fleet = Fighting(UNIT_LIGHT_FLEET, PLAYER_UN, 3);  // Armor 1
  gUnits[fighter].kamikaze = 1;
  gKamikazeByType[UNIT_FIGHTER] = 6;
  FixDice(fighter, {6, 6, 6, 6, 6, 6});
  Duel duel(fighter, fleet, COMBAT_STAGE_BOMBARDMENT);
  FireCombatant(duel.battle, u"K", duel.f);
  ASSERT_EQ(gBattle.eventCount, 1);  // no torpedo attack follows
  const CombatEvent& e = Last();
  EXPECT_EQ(e.attribute, ATTR_SHIP_ATTACK);
  EXPECT_EQ(e.diceThrown, 6);
  EXPECT_EQ(e.modifiers[CM_KAMIKAZE_DICE], 6);
  EXPECT_EQ(e.modifiers[CM_TARGET_ARMOR], 0);
  EXPECT_EQ(e.modifiers[CM_INDIRECT], 0);
  EXPECT_EQ(e.damageLevels, 36 / 3 / 2);
  ApplyFireResults(duel.battle);
  EXPECT_GE(gUnits[fighter].damage, DamageCapacity(fighter));
}

// Indirect fire (artillery at infantry): the divisor is drawn from the
// bombardment rule; with every rule value 0 it is a draw from 1 to the
// defence, and the threshold is 500% of the target's Durability.
TEST_F(AttackResolution, IndirectFireWithTheDefaultRule) {
  std::memset(gBombardSuppressionRule, 0, sizeof gBombardSuppressionRule);
  const uint32_t artillery = Fighting(UNIT_ARTILLERY, PLAYER_GER, 2);
  const uint32_t infantry = Fighting(UNIT_INFANTRY, PLAYER_SOV, 2);
  FixDice(artillery, {6, 6, 6, 6});
  Duel duel(artillery, infantry, COMBAT_STAGE_LAND);
  duel.Fire(ATTR_LAND_ATTACK);
  const CombatEvent& e = Last();
  EXPECT_EQ(gBombardSuppressionRule[0], 100);
  EXPECT_EQ(gBombardSuppressionRule[2], 1);
  EXPECT_EQ(gBombardSuppressionRule[4], 500);
  EXPECT_EQ(e.modifiers[CM_INDIRECT], 1);
  const int32_t divisor = e.modifiers[CM_BOMBARD_EVASION_ROLL];
  EXPECT_GE(divisor, 1);
  EXPECT_LE(divisor, 3);
  EXPECT_EQ(e.modifiers[CM_SUPPRESSION_ADDED], 24 / divisor);
  EXPECT_EQ(duel.T().hits, 24 / divisor);
}

TEST_F(AttackResolution, IndirectFireDamagesOnlyPastTheSuppressionThreshold) {
  gBombardSuppressionRule[0] = 1;  // divisor 1 against a defence of 3
  gBombardSuppressionRule[2] = 1;
  struct Case {
    std::initializer_list<int32_t> dice;
    uint32_t suppression;
    int32_t damage;  // the target's unit damage before
    int32_t pending;
    int32_t recorded;
  } cases[] = {
      {{1, 1, 1, 1}, 0, 0, 0, 0},    // 4 points: below 10
      {{3, 3, 1, 1}, 2, 0, 100, 1},  // 8 + 2 = 10: a level
      {{6, 6, 6, 6}, 0, 1, 0, 0},    // already damaged: suppression only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suppression);
    std::memset(&gBattle, 0, sizeof gBattle);
    const uint32_t artillery = Fighting(UNIT_ARTILLERY, PLAYER_GER, 2);
    const uint32_t infantry = Fighting(UNIT_INFANTRY, PLAYER_SOV, 2);
    gUnits[infantry].suppression = c.suppression;
    gUnits[infantry].damage = c.damage;
    FixDice(artillery, c.dice);
    Duel duel(artillery, infantry, COMBAT_STAGE_LAND);
    duel.Fire(ATTR_LAND_ATTACK);
    EXPECT_EQ(duel.T().pending, c.pending);
    EXPECT_EQ(Last().damageLevels, c.recorded);
    EXPECT_EQ(Last().modifiers[CM_BOMBARD_EVASION_ROLL], 1);
  }
}

// Shore bombardment without own ground troops, Attack Help and the
// submarine defence.
TEST_F(AttackResolution, RuleModifiers) {
  gBombardSuppressionRule[6] = 2;
  const uint32_t ship = Fighting(UNIT_HEAVY_FLEET, PLAYER_GER, 2);
  const uint32_t infantry = Fighting(UNIT_INFANTRY, PLAYER_SOV, 2);
  FixDice(ship, {4, 4, 4});
  {
    Duel duel(ship, infantry, COMBAT_STAGE_SHIPS);
    duel.Fire(ATTR_LAND_ATTACK);
    EXPECT_EQ(Last().modifiers[CM_SHORE_BOMBARDMENT], -2);
    EXPECT_EQ(Last().modifiers[CM_INDIRECT], 1);
  }
  // Attack Help: the full difference when Durability x defence is above 12,
  // else only its sign.
  gPlayers[PLAYER_GER].words[OPTION_ATTACK_HELP] = 3;
  const uint32_t armor = Fighting(UNIT_ARMOR, PLAYER_GER, 2);
  int32_t asf = 0;
  int32_t dsf = 0;
  EXPECT_EQ(CombatModifiers(5, armor, infantry, 3, &asf, &dsf, 2, 0, 0, false, false, 0), 1);
  EXPECT_EQ(CombatModifiers(5, armor, infantry, 7, &asf, &dsf, 2, 0, 0, false, false, 0), 3);
  EXPECT_EQ(AssemblingEvent().modifiers[CM_COMBAT_HELP], 3);
  gPlayers[PLAYER_GER].words[OPTION_ATTACK_HELP] = 0;
  // A lone defending submarine: 1 - 4.
  const uint32_t sub = Fighting(UNIT_SUBMARINE_FLEET, PLAYER_UN, 3);
  const uint32_t light = Fighting(UNIT_LIGHT_FLEET, PLAYER_GER, 3);
  BattleObject battle;
  battle.attacker = PLAYER_GER;
  battle.battleArea = 3;
  EXPECT_EQ(CombatModifiers(2, light, sub, 2, &asf, &dsf, 3, 0, 0, false, false, 0), -3);
}

}  // namespace
