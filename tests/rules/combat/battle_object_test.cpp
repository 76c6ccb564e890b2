// The battle object, its firing order and the battle record; the combat
// rounds (who sits out, which ships engage, flak, pairing) and the fire
// exchange.

#include <gtest/gtest.h>

#include <set>

#include "rules/combat/attack_resolution.h"
#include "rules/combat/battle_object.h"
#include "rules/combat/combat_round.h"
#include "tests/rules/combat/combat_fixture.h"

namespace {

using BattleObjectTest = CombatMap;

std::vector<uint32_t> Order(const BattleObject& b) {
  std::vector<uint32_t> out;
  for (const Combatant& c : b.combatants) out.push_back(c.unit);
  return out;
}

TEST_F(BattleObjectTest, BattlesNestAndTheCurrentOneIsRestored) {
  EXPECT_EQ(gCurrentBattle, nullptr);
  {
    BattleObject outer;
    EXPECT_EQ(gCurrentBattle, &outer);
    EXPECT_EQ(outer.range, 1);
    {
      BattleObject inner;
      EXPECT_EQ(gCurrentBattle, &inner);
    }
    EXPECT_EQ(gCurrentBattle, &outer);
  }
  EXPECT_EQ(gCurrentBattle, nullptr);
}

// Supply units fire last and are not shuffled; a list of one fighting unit
// and supply is not shuffled at all (no draw is made).
TEST_F(BattleObjectTest, SupplyUnitsEndAtTheBackAndALoneFighterIsNotShuffled) {
  const uint32_t supply1 = Fighting(UNIT_SUPPLY, PLAYER_GER, 2);
  const uint32_t infantry = Fighting(UNIT_INFANTRY, PLAYER_GER, 2);
  const uint32_t supply2 = Fighting(UNIT_SUPPLY, PLAYER_SOV, 2);
  const MersenneTwister before = gRandom;
  BattleObject battle;
  const uint32_t list[] = {supply2, 0, supply1, infantry};
  SetupBattle(battle, 4, list, PLAYER_GER, PLAYER_SOV, false);
  EXPECT_EQ(Order(battle), (std::vector<uint32_t>{infantry, supply1, supply2}));
  EXPECT_EQ(0, std::memcmp(&before, &gRandom, sizeof before));
  EXPECT_EQ(battle.combatants[0].side, 0u);
  EXPECT_EQ(battle.combatants[2].side, 1u);
  // Only the attacker's units are counted as taking part without countAll.
  EXPECT_EQ(gBattle.tookPart[PLAYER_GER][UNIT_SUPPLY], 1);
  EXPECT_EQ(gBattle.tookPart[PLAYER_GER][UNIT_INFANTRY], 1);
  EXPECT_EQ(gBattle.tookPart[PLAYER_SOV][UNIT_SUPPLY], 0);
}

TEST_F(BattleObjectTest, TheFightingUnitsAreShuffledTheSameWayForTheSameSeed) {
  std::vector<uint32_t> list;
  for (int i = 0; i < 12; ++i) list.push_back(Fighting(i % 2 ? UNIT_INFANTRY : UNIT_ARMOR, PLAYER_GER, 2));
  auto order = [&](uint32_t seed) {
    SeedTwister(gRandom, seed);
    BattleObject battle;
    SetupBattle(battle, static_cast<uint32_t>(list.size()), list.data(), PLAYER_GER, PLAYER_SOV, true);
    return Order(battle);
  };
  const std::vector<uint32_t> a = order(5);
  EXPECT_EQ(a, order(5));
  EXPECT_NE(a, order(6));
  EXPECT_EQ(std::set<uint32_t>(a.begin(), a.end()), std::set<uint32_t>(list.begin(), list.end()));
}

// A battle fought many times over copies its sorted combatants into place
// and shuffles them as SetupBattle does: the same order, the same draws,
// into storage left longer or shorter by the run before.
TEST_F(BattleObjectTest, ShufflingACopyGivesTheOrderAndDrawsOfShufflingInPlace) {
  struct Case {
    int fighters;
    int supply;
    uint32_t seed;
  };
  const Case cases[] = {{0, 0, 3}, {1, 2, 5}, {2, 0, 9}, {12, 3, 21}, {5, 0, 33}};
  BattleObject copied;  // kept from case to case, as a run's storage is
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fighters << " fighters, " << c.supply << " supply");
    std::vector<uint32_t> list;
    for (int i = 0; i < c.fighters; ++i) list.push_back(Fighting(i % 3 ? UNIT_INFANTRY : UNIT_ARMOR, PLAYER_GER, 2));
    for (int i = 0; i < c.supply; ++i) list.push_back(Fighting(UNIT_SUPPLY, PLAYER_SOV, 2));
    MersenneTwister inPlace;
    SeedTwister(inPlace, c.seed);
    MersenneTwister fromCopy = inPlace;
    BattleObject sorted;
    sorted.simulated = 1;
    ListCombatants(sorted, static_cast<uint32_t>(list.size()), list.data(), PLAYER_GER, true);
    BattleObject shuffled;
    shuffled.simulated = 1;
    shuffled.random = &inPlace;
    shuffled.combatants = sorted.combatants;
    shuffled.count = sorted.count;
    ShuffleCombatants(shuffled);
    copied.simulated = 1;
    copied.random = &fromCopy;
    ShuffleCombatantsFrom(copied, sorted.combatants);
    EXPECT_EQ(Order(copied), Order(shuffled));
    EXPECT_EQ(copied.count, shuffled.count);
    EXPECT_EQ(0, std::memcmp(&inPlace, &fromCopy, sizeof inPlace)) << "the draws differ";
    for (const uint32_t id : list) DeleteUnit(id, false, false);
  }
}

TEST_F(BattleObjectTest, DamageCapacity) {
  EXPECT_EQ(DamageCapacity(Fighting(UNIT_FACTORY, PLAYER_GER, 1)), 999);
  EXPECT_EQ(DamageCapacity(Fighting(UNIT_MILITIA, PLAYER_GER, 1)), 1);  // Cost 1
  EXPECT_EQ(DamageCapacity(Fighting(UNIT_INFANTRY, PLAYER_GER, 1)), 2);
}

TEST_F(BattleObjectTest, TheRecordHoldsAtMost255EventsAndShortTitles) {
  const uint32_t a = Fighting(UNIT_INFANTRY, PLAYER_GER, 2);
  const uint32_t b = Fighting(UNIT_INFANTRY, PLAYER_SOV, 2);
  const char16_t* longTitle = u"0123456789012345678901234567890123";
  AddCombatEvent(a, b, ATTR_LAND_ATTACK, 3, 3, 7, 3, 1, u"012345678901234567890123456789X", 3, 7);
  AddCombatEvent(a, b, ATTR_LAND_ATTACK, 3, 3, 7, 3, 1, longTitle, 3, 7);
  EXPECT_EQ(std::u16string(gBattle.events[0].title).size(), 31u);
  EXPECT_EQ(gBattle.events[1].title[0], 0);
  EXPECT_EQ(gBattle.events[0].targetEvasion, 3);
  EXPECT_EQ(gBattle.events[0].targetDurability, 2);
  for (int i = 0; i < 300; ++i) AddCombatEvent(a, b, ATTR_LAND_ATTACK, 1, 1, 1, 1, 0, u"", 1, 1);
  EXPECT_EQ(gBattle.eventCount, 255);
  // A count read from a save is held to the table.
  gBattle.eventCount = 3000;
  AddCombatEvent(a, b, ATTR_LAND_ATTACK, 1, 1, 1, 1, 0, u"", 1, 1);
  EXPECT_EQ(gBattle.eventCount, 255);
  gBattle.eventCount = -5;
  EXPECT_EQ(&AssemblingEvent(), &gBattle.events[0]);
}

// --- rounds -------------------------------------------------------------

class CombatRoundTest : public CombatMap {
 protected:
  void Setup(BattleObject& b, const std::vector<uint32_t>& units, uint32_t area, int32_t stage) {
    SetupBattle(b, static_cast<uint32_t>(units.size()), units.data(), PLAYER_GER, PLAYER_SOV, true);
    b.attacker = PLAYER_GER;
    b.defender = PLAYER_SOV;
    b.area = b.battleArea = area;
    b.stage = stage;
  }
  static const Combatant& Of(const BattleObject& b, uint32_t unit) {
    for (const Combatant& c : b.combatants) {
      if (c.unit == unit) return c;
    }
    static Combatant none{};
    return none;
  }
};

// Four attacking warships against one defending warship and three
// transports: the defender's count becomes 1 + min((4 - 1) / 2, 3) = 2, so
// never more than two of its ships engage; with no warship at all its
// transports engage.
TEST_F(CombatRoundTest, SurfaceEngagementCounts) {
  std::vector<uint32_t> units;
  for (int i = 0; i < 4; ++i) units.push_back(Fighting(UNIT_HEAVY_FLEET, PLAYER_GER, 3));
  const uint32_t light = Fighting(UNIT_LIGHT_FLEET, PLAYER_SOV, 3);
  units.push_back(light);
  std::vector<uint32_t> transports;
  for (int i = 0; i < 3; ++i) transports.push_back(Fighting(UNIT_TRANSPORT_FLEET, PLAYER_SOV, 3));
  units.insert(units.end(), transports.begin(), transports.end());
  int32_t most = 0;
  int32_t mostAttackers = 0;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    SeedTwister(gRandom, seed);
    BattleObject b;
    Setup(b, units, 3, COMBAT_STAGE_SURFACE);
    CombatRound(b, 4, 4, 4, 4, 1, false);
    int32_t engaged[2] = {0, 0};
    for (const Combatant& c : b.combatants) engaged[c.side] += c.sitsOut == 0 ? 1 : 0;
    most = std::max(most, engaged[1]);
    mostAttackers = std::max(mostAttackers, engaged[0]);
    EXPECT_GE(engaged[0], 1);
    EXPECT_GE(engaged[1], 1);
    // The warship is picked first (score 5 or 10 against 1 for a transport).
    EXPECT_EQ(Of(b, light).sitsOut, 0u);
  }
  EXPECT_EQ(most, 2);
  EXPECT_EQ(mostAttackers, 4);

  // No warship: the transports alone, up to their number.
  gUnits[light].area = 5;  // out of the battle list below
  std::vector<uint32_t> noWarship(units.begin(), units.begin() + 4);
  noWarship.insert(noWarship.end(), transports.begin(), transports.end());
  most = 0;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    SeedTwister(gRandom, seed);
    BattleObject b;
    Setup(b, noWarship, 3, COMBAT_STAGE_SURFACE);
    CombatRound(b, 4, 4, 4, 4, 1, false);
    int32_t engaged = 0;
    for (const Combatant& c : b.combatants) engaged += c.side == 1 && c.sitsOut == 0 ? 1 : 0;
    most = std::max(most, engaged);
  }
  EXPECT_EQ(most, 3);
}

TEST_F(CombatRoundTest, FlakTakesTwoDifferentTargets) {
  const uint32_t flak = Fighting(UNIT_FLAK, PLAYER_SOV, 2);
  const uint32_t infantry = Fighting(UNIT_INFANTRY, PLAYER_SOV, 2);
  std::vector<uint32_t> units = {flak, infantry};
  for (int i = 0; i < 3; ++i) units.push_back(Fighting(UNIT_TACTICAL_BOMBER, PLAYER_GER, 2));
  BattleObject b;
  Setup(b, units, 2, COMBAT_STAGE_BOMBARDMENT);
  const int32_t pairings = CombatRound(b, 1, 1, 2, 2, 1, true);
  const Combatant& f = Of(b, flak);
  ASSERT_GE(f.target, 0);
  ASSERT_GE(f.secondTarget, 0);
  EXPECT_NE(f.target, f.secondTarget);
  EXPECT_EQ(b.combatants[static_cast<size_t>(f.target)].type, UNIT_TACTICAL_BOMBER);
  EXPECT_EQ(b.combatants[static_cast<size_t>(f.secondTarget)].type, UNIT_TACTICAL_BOMBER);
  // Each bomber picks a land target: 3 pairings, plus the flak's two.
  EXPECT_EQ(pairings, 5);
  // The bombers (air) fire Land attack at ground targets; the flak fires at air first.
  FireRound(b, u"@146@Air bombardment ");
  EXPECT_GE(gBattle.eventCount, 2);
  EXPECT_EQ(gBattle.events[0].firer, flak);
  EXPECT_EQ(gBattle.events[0].attribute, ATTR_AIR_ATTACK);
  EXPECT_EQ(gBattle.events[1].firer, flak);
}

// Land combat pairs alike first: armor with armor, then by class.
TEST_F(CombatRoundTest, LandCombatPairsAlikeUnitsAndReturnsFire) {
  const uint32_t armor = Fighting(UNIT_ARMOR, PLAYER_GER, 2);
  const uint32_t enemyArmor = Fighting(UNIT_ARMOR, PLAYER_SOV, 2);
  const uint32_t infantry = Fighting(UNIT_INFANTRY, PLAYER_GER, 2);
  const uint32_t enemyInfantry = Fighting(UNIT_INFANTRY, PLAYER_SOV, 2);
  BattleObject b;
  Setup(b, {armor, enemyArmor, infantry, enemyInfantry}, 2, COMBAT_STAGE_LAND);
  // Range 2: only armor (Range 2) fires; at range 1 everyone.
  EXPECT_EQ(CombatRound(b, 2, 2, 2, 2, 2, false), 2);
  EXPECT_EQ(b.combatants[static_cast<size_t>(Of(b, armor).target)].unit, enemyArmor);
  EXPECT_EQ(b.combatants[static_cast<size_t>(Of(b, enemyArmor).target)].unit, armor);
  EXPECT_EQ(Of(b, infantry).target, -1);
  EXPECT_EQ(CombatRound(b, 2, 2, 2, 2, 1, false), 4);
  EXPECT_EQ(b.combatants[static_cast<size_t>(Of(b, infantry).target)].unit, enemyInfantry);
}

TEST_F(CombatRoundTest, AnAttackerLeftWithTransportsOnlyLosesThem) {
  const uint32_t transport = Fighting(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
  const uint32_t heavy = Fighting(UNIT_HEAVY_FLEET, PLAYER_SOV, 3);
  BattleObject b;
  Setup(b, {transport, heavy}, 3, COMBAT_STAGE_SUBMARINE);
  CombatRound(b, 8, 4, 4, 8, 1, true);
  FireRound(b, u"@149@Sub attack ");
  EXPECT_EQ(Of(b, transport).battleDamage, 200);
  EXPECT_GE(gUnits[transport].damage, DamageCapacity(transport));
  EXPECT_EQ(gUnits[heavy].damage, 0);
}

TEST_F(CombatRoundTest, DamageIsHeldTo200PointsAndStaticUnitsToTwoLevels) {
  const uint32_t infantry = Fighting(UNIT_INFANTRY, PLAYER_SOV, 2);
  const uint32_t factory = Fighting(UNIT_FACTORY, PLAYER_SOV, 2);
  BattleObject b;
  Setup(b, {infantry, factory}, 2, COMBAT_STAGE_BOMBARDMENT);
  for (Combatant& c : b.combatants) {
    c.pending = 500;
    c.hits = 4;
  }
  ApplyFireResults(b);
  EXPECT_EQ(Of(b, infantry).battleDamage, 200);
  EXPECT_EQ(gUnits[infantry].damage, 5);
  EXPECT_EQ(gUnits[factory].damage, 2);
  EXPECT_EQ(gUnits[infantry].suppression, 4u);
  EXPECT_EQ(Of(b, infantry).suppression, 4);
  EXPECT_EQ(Of(b, infantry).pending, 0);
}

// With one defending submarine, each exchange of pick and fight stops right
// after the first shot at it, and rounds repeat until nobody is paired.
TEST_F(CombatRoundTest, PickAndFightRepeatsWhileSubmarinesDefend) {
  const uint32_t sub = Fighting(UNIT_SUBMARINE_FLEET, PLAYER_SOV, 3);
  std::vector<uint32_t> units = {sub};
  for (int i = 0; i < 3; ++i) units.push_back(Fighting(UNIT_LIGHT_FLEET, PLAYER_GER, 3));  // Submarine attack 2
  SetTypeValue(UNIT_SUBMARINE_FLEET, ATTR_EVASION, 50);  // survives every shot
  BattleObject b;
  Setup(b, units, 3, COMBAT_STAGE_PICK_AND_FIGHT);
  const int32_t exchanges = PickAndFight(b, 4, 8, 8, 4, 1, false);
  EXPECT_EQ(b.defendingSubmarines, 1);
  // Three light fleets each fire once, one per exchange, before the round pairs nobody.
  EXPECT_EQ(exchanges, 3);
  int32_t atSub = 0;
  for (int32_t i = 0; i < gBattle.eventCount; ++i) atSub += gBattle.events[i].target == sub ? 1 : 0;
  EXPECT_EQ(atSub, 3);
}

TEST_F(CombatRoundTest, DefendingBombersOverOwnLandSitOutAirCombat) {
  const uint32_t bomber = Fighting(UNIT_HEAVY_BOMBER, PLAYER_SOV, 2);
  const uint32_t fighter = Fighting(UNIT_FIGHTER, PLAYER_GER, 2);
  BattleObject b;
  Setup(b, {bomber, fighter}, 2, COMBAT_STAGE_AIR);
  EXPECT_EQ(CombatRound(b, 1, 1, 1, 1, 1, false), 0);
  EXPECT_EQ(Of(b, bomber).sitsOut, 1u);
  b.stage = COMBAT_STAGE_BOMBARDMENT;  // flags are recomputed every round
  CombatRound(b, 1, 1, 1, 1, 1, true);
  EXPECT_EQ(Of(b, bomber).sitsOut, 0u);
  EXPECT_EQ(Of(b, bomber).canBeHit, 1u);
}

}  // namespace
