// A simulated battle whose combatants carry profiles and that skips the
// stages nobody can pair in (what the estimate fights) against the same
// battle read from the records and fought stage by stage: on random battles
// of every stage, attack kind and unit state, the same end state of every
// combatant and the same draws.

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <tuple>
#include <vector>

#include "engine/random.h"
#include "game/records/unit_slots.h"
#include "game/state/state_queries.h"
#include "rules/combat/attack_resolution.h"
#include "rules/combat/battle_core.h"
#include "rules/combat/battle_object.h"
#include "tests/rules/combat/combat_fixture.h"

namespace {

using SimulatedBattleTest = CombatMap;

// emptyStages and idleAttackerStages are bit masks with one bit a stage, and stay 0 unless the run
// looked for empty stages first.
struct Fought {
  std::vector<Combatant> combatants;
  MersenneTwister random;
  int32_t attacksResolved = 0;
  uint32_t emptyStages = 0;
  uint32_t idleAttackerStages = 0;
};

// What a battle leaves of each combatant.
auto Result(const Combatant& c) {
  // Leaves out the flags of the last round, because a run that skips stages may end with flags
  // from a different round than one that fights them all.
  return std::make_tuple(c.unit, c.side, c.mark, c.hitValue, c.battleDamage, c.hits, c.suppression, c.pending,
                         c.unitDamage, c.unitSuppression);
}
// And the flags of its last round.
auto State(const Combatant& c) {
  // Stricter than Result, and so fit only for two runs that go through the same stages.
  return std::tuple_cat(Result(c), std::make_tuple(c.target, c.secondTarget, c.timesTargeted, c.canFire, c.canBeHit,
                                                   c.flakReady, c.sitsOut));
}

// One simulated battle of the units (the estimate's way: attribute rows
// read once, every combatant on its owner's side), with or without profiles.
Fought Fight(const std::vector<uint32_t>& units, uint32_t area, uint32_t defender, uint32_t kind, uint32_t seed,
             bool profiled, bool skipEmpty = false) {
  // Unit i's attribute a lies at i * ATTRIBUTE_COUNT + a, and rowOf turns a unit slot into i.
  // Slots outside the battle keep -1, as happens to a bomber whose cargo fights without it.
  std::vector<int32_t> rows(units.size() * ATTRIBUTE_COUNT);
  std::vector<int16_t> rowOf(UNIT_SLOTS, -1);
  for (size_t i = 0; i < units.size(); ++i) {
    rowOf[units[i]] = static_cast<int16_t>(i);
    for (uint32_t a = 0; a < ATTRIBUTE_COUNT; ++a) rows[i * ATTRIBUTE_COUNT + a] = GetUnitAttribute(units[i], a);
  }
  Fought out;
  SeedTwister(out.random, seed);
  BattleObject battle;
  battle.simulated = 1;
  // A pointer into the result, so out.random ends in the state the battle's draws leave it in.
  battle.random = &out.random;
  battle.kind = kind;
  battle.area = battle.battleArea = area;
  battle.attacker = PLAYER_GER;
  battle.defender = defender;
  battle.attributeRows = rows.data();
  battle.rowOfUnit = rowOf.data();
  SetupBattle(battle, static_cast<uint32_t>(units.size()), units.data(), PLAYER_GER, defender, true);
  std::vector<CombatProfile> profiles;
  if (profiled) {
    // Nothing may be added to profiles after the pointers into it are handed out, since growth
    // could move the elements. That is why filling and linking are two loops.
    profiles.reserve(battle.combatants.size());
    for (const Combatant& c : battle.combatants) profiles.push_back(ReadCombatProfile(battle, c.unit));
    for (size_t i = 0; i < profiles.size(); ++i) battle.combatants[i].profile = &profiles[i];
  }
  if (skipEmpty) {
    // FindEmptyStages works on the battle's own combatants, so their starting state is kept and
    // restored before the real fight. The stage masks it found stay in the battle and are what
    // lets FightBattleStages skip.
    const std::vector<Combatant> start = battle.combatants;
    FindEmptyStages(battle, kind, true);
    battle.combatants = start;
    out.emptyStages = battle.emptyStages;
    out.idleAttackerStages = battle.idleAttackerStages;
  }
  FightBattleStages(battle, kind, true, nullptr);
  out.combatants = battle.combatants;
  out.attacksResolved = battle.attacksResolved;
  return out;
}

// Each of 300 random battles is fought three times from the same records: plain, with profiles,
// and with profiles and skipping. The plain run is the reference for both others.
TEST_F(SimulatedBattleTest, ProfilesAndSkippedStagesFightAsTheRecordsDo) {
  static constexpr uint32_t kLand[] = {UNIT_INFANTRY, UNIT_MILITIA,         UNIT_ARMOR,        UNIT_ARTILLERY,
                                       UNIT_FLAK,     UNIT_FIGHTER,         UNIT_TACTICAL_BOMBER, UNIT_HEAVY_BOMBER,
                                       UNIT_AIRBORNE, UNIT_SUPPLY,          UNIT_FACTORY,      UNIT_RAIL_LINE,
                                       UNIT_RESOURCE};
  static constexpr uint32_t kSea[] = {UNIT_HEAVY_FLEET,     UNIT_LIGHT_FLEET, UNIT_TRANSPORT_FLEET,
                                      UNIT_SUBMARINE_FLEET, UNIT_CARRIER_FLEET, UNIT_FIGHTER};
  MersenneTwister dice;
  // A fixed seed of its own makes the battles repeatable. The order of the below() calls is part
  // of that: adding or moving one changes all later battles, and with them the totals checked at
  // the end.
  SeedTwister(dice, 2024);
  auto below = [&](int32_t n) { return RandomBelow(dice, n); };
  int32_t attacks = 0;
  int32_t skipped = 0;
  int32_t idle = 0;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(testing::Message() << "battle " << seed);
    // Every fourth battle is at sea. Seeds 4, 12, 20 are port attacks and 8, 16, 24 general ones,
    // while a land battle draws one of six kinds.
    const bool sea = seed % 4 == 0;
    const uint32_t area = sea ? 3 : 2;
    const uint32_t defender = sea ? PLAYER_UN : PLAYER_SOV;
    const uint32_t kind = sea ? (seed % 8 == 0 ? ATTACK_GENERAL : ATTACK_PORT) : static_cast<uint32_t>(below(6));
    // The battle's conditions: terrain, fort, winter, the rules' numbers.
    gAreas[2].kind = static_cast<uint32_t>(2 + below(4));
    gAreas[2].fort = static_cast<int16_t>(below(2));
    // Gives month 1 or 6. Together with gWinter, which is either the current year or 0, this
    // covers winter and no winter in both months.
    gMonth = static_cast<uint16_t>(1 + below(2) * 5);
    gYear = 1941;
    gWinter = static_cast<uint16_t>(below(2) != 0 ? 1941 : 0);
    gCriticalHitRate = below(3) * 5;
    gCombinedArmsBonus = static_cast<uint8_t>(below(2));
    gCombinedArmsLand = static_cast<uint8_t>(below(2));
    gCombinedArmsNation[1] = static_cast<uint8_t>(below(2));
    gCombinedArmsInfantry[8] = static_cast<uint32_t>(below(2));
    // Each combat rule gets 0, 1 or 2 on its own, so rules are tested in combination and not one
    // at a time.
    for (int32_t& r : gCombatRules) r = below(3);
    gBombardSuppressionRule[5] = below(2);
    gBombardSuppressionRule[6] = below(3);
    gBombardSuppressionRule[7] = below(2);
    gBombardSuppressionRule[8] = below(2);
    for (uint32_t p : {PLAYER_GER, PLAYER_SOV, PLAYER_UN}) {
      gPlayers[p].words[OPTION_ATTACK_HELP] = below(3);
      gSecurity[p] = static_cast<uint32_t>(below(4));
      gSigint[p] = static_cast<uint32_t>(below(4));
    }

    std::vector<uint32_t> units;
    // Between 2 and 11 units a side, so at most 22 in all. Even if each one were a carrier with
    // its air group that makes 44, which keeps these battles within 64 combatants.
    const int32_t n = 2 + below(10);
    for (int32_t i = 0; i < 2 * n; ++i) {
      const uint32_t owner = i % 2 == 0 ? PLAYER_GER : defender;
      // Now and then the attacker brings transports alone: no stage has a
      // unit of its that fights.
      // On land, now and then every unit the attacker brings is still aboard
      // an aircraft that does not take part.
      const bool transportsOnly = sea && seed % 12 == 0 && owner == PLAYER_GER;
      // Seeds ending in 7 are odd and so never sea battles, which gives 30 battles of this sort.
      const bool aboard = !sea && seed % 10 == 7 && owner == PLAYER_GER;
      // The special cases come first and draw no type; the defender's units in the same battle
      // still draw theirs.
      const uint32_t type = transportsOnly ? UNIT_TRANSPORT_FLEET
                            : aboard       ? UNIT_INFANTRY
                            : sea          ? kSea[below(6)]
                                           : kLand[below(13)];
      const uint32_t id = Fighting(type, owner, area);
      UnitRecord& u = gUnits[id];
      u.experience = static_cast<uint8_t>(below(3));
      u.supplied = below(3);
      u.surprised = below(4) == 0 ? 1 : 0;
      u.seaLifted = static_cast<uint8_t>(below(4) == 0 ? 1 : 0);
      u.moveSteps = static_cast<uint32_t>(below(5));
      u.exposureTotal = static_cast<uint32_t>(below(3));
      // One unit in three starts with its own id in hitValue, the others with 0, so both a set and
      // an empty field reach SetupBattle.
      u.hitValue = below(3) == 0 ? id : 0;
      u.damage = below(4) == 0 ? 1 : 0;
      u.suppression = static_cast<uint32_t>(below(8));
      u.torpedoes = static_cast<uint32_t>(below(2));
      u.kamikaze = static_cast<uint8_t>(below(6) == 0 ? 1 : 0);
      u.movementUsed = static_cast<uint32_t>(below(2) * 9);
      u.baseArea = below(2) != 0 ? area : 4;
      units.push_back(id);
      if (aboard) {
        // Undoes the random sea lift above, so that being loaded on the bomber is the unit's only
        // transport. The bomber stands in area 1 and is left out of units, which keeps it out of
        // the battle.
        u.seaLifted = 0;
        LoadOnto(Fighting(UNIT_HEAVY_BOMBER, owner, 1), id);
      }
      if (sea && type == UNIT_CARRIER_FLEET) {
        const uint32_t group = Fighting(UNIT_CARRIER_AIRGROUP, owner, area);
        LoadOnto(id, group);
        // The air group is listed as well as its carrier, so here carrier and cargo both take
        // part, unlike the bomber above. The side then has more than n units.
        units.push_back(group);
      }
    }
    const uint32_t runSeed = 7 + 4 * seed;
    const Fought plain = Fight(units, area, defender, kind, runSeed, false);
    const Fought profiled = Fight(units, area, defender, kind, runSeed, true);
    // An ASSERT, because the loop indexes both vectors with the same i.
    ASSERT_EQ(plain.combatants.size(), profiled.combatants.size());
    for (size_t i = 0; i < plain.combatants.size(); ++i) {
      // Both runs went through the same stages, so even the flags of the last round must match.
      EXPECT_EQ(State(plain.combatants[i]), State(profiled.combatants[i])) << "combatant " << i;
    }
    EXPECT_EQ(plain.attacksResolved, profiled.attacksResolved);
    EXPECT_EQ(0, std::memcmp(&plain.random, &profiled.random, sizeof plain.random)) << "the draws differ";
    // Skipping the stages nobody can pair in changes no result, only what
    // the last round leaves in the flags.
    const Fought skipping = Fight(units, area, defender, kind, runSeed, true, true);
    ASSERT_EQ(plain.combatants.size(), skipping.combatants.size());
    for (size_t i = 0; i < plain.combatants.size(); ++i) {
      EXPECT_EQ(Result(plain.combatants[i]), Result(skipping.combatants[i])) << "combatant " << i << " skipping";
    }
    EXPECT_EQ(plain.attacksResolved, skipping.attacksResolved);
    // Equal generators mean that a stage in which nobody can pair draws nothing; otherwise
    // skipping it would shift each later round.
    EXPECT_EQ(0, std::memcmp(&plain.random, &skipping.random, sizeof plain.random)) << "the draws differ skipping";
    // Counts skipped stages, not battles: a battle that skips three adds 3.
    skipped += std::popcount(skipping.emptyStages);
    idle += std::popcount(skipping.idleAttackerStages);
    attacks += plain.attacksResolved;
    for (const uint32_t id : units) DeleteUnit(id, false, false);
  }
  // These floors keep the equalities above from passing on battles in which nothing happens. A
  // change to the dice or the unit mix that makes one fail calls for other battles, not a lower
  // floor.
  EXPECT_GT(attacks, 500) << "the battles fight";
  EXPECT_GT(skipped, 100) << "stages are skipped";
  EXPECT_GT(idle, 5) << "some skipped stages lose the attacker's idle units";
}

}  // namespace
