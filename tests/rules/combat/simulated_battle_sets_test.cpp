// The rounds of a simulated battle whose flags come from its combatants'
// profiles (after FindEmptyStages) keep their flags as sets of indices up to
// 64 combatants and pair like with like from them; past 64 they pair from
// the lists. Both against the same battle read from the records: with and
// without combat groups, below and above 64 combatants, the same end state
// of every combatant and the same draws.

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

#include "engine/random.h"
#include "game/records/unit_slots.h"
#include "game/startup/rule_conditions.h"
#include "game/state/state_queries.h"
#include "rules/combat/attack_resolution.h"
#include "rules/combat/battle_core.h"
#include "rules/combat/battle_object.h"
#include "tests/rules/combat/combat_fixture.h"

namespace {

// Both tables the battles depend on are globals, and the test below rewrites gCombatGroups for
// each case, so this fixture keeps a copy and puts it back; otherwise the last case's groups would
// leak into tests that run later in the same process.
class SimulatedBattleSetsTest : public CombatMap {
 protected:
  void SetUp() override {
    CombatMap::SetUp();
    // Taken after the base SetUp, so the copy holds whatever that leaves in the table.
    std::memcpy(savedGroups_, gCombatGroups, sizeof savedGroups_);
  }
  void TearDown() override {
    std::memcpy(gCombatGroups, savedGroups_, sizeof savedGroups_);
    CombatMap::TearDown();
  }

 private:
  uint32_t savedGroups_[COMBAT_GROUP_TYPES] = {};
};

// What one run leaves behind for the comparison. random is the battle's own generator in its final
// state; standingStages stays 0 for a run from the records alone.
struct Fought {
  std::vector<Combatant> combatants;
  MersenneTwister random;
  int32_t attacksResolved = 0;
  uint32_t standingStages = 0;
};

// The combatants can't be compared whole, since their profile pointers differ between the two
// runs. The tuple takes the outcome fields and leaves out flags such as target or canFire.
auto Result(const Combatant& c) {
  return std::make_tuple(c.unit, c.side, c.mark, c.hitValue, c.battleDamage, c.hits, c.suppression, c.pending,
                         c.unitDamage, c.unitSuppression);
}

// The units fought once as the estimate fights them (profiles, the stages
// looked at first) or from the records alone.
Fought Fight(const std::vector<uint32_t>& units, uint32_t area, uint32_t defender, uint32_t seed, bool estimated) {
  // One flat table, with attribute a of unit i at i * ATTRIBUTE_COUNT + a. rowOf leads from a
  // unit's slot to its row, and -1 marks the slots that are not in this battle.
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
  // The battle draws straight from out.random, so the generator returned in out has moved on by
  // exactly the draws made through this pointer.
  battle.random = &out.random;
  battle.kind = ATTACK_GENERAL;
  battle.area = battle.battleArea = area;
  battle.attacker = PLAYER_GER;
  battle.defender = defender;
  battle.attributeRows = rows.data();
  battle.rowOfUnit = rowOf.data();
  SetupBattle(battle, static_cast<uint32_t>(units.size()), units.data(), PLAYER_GER, defender, true);
  std::vector<CombatProfile> profiles;
  if (estimated) {
    profiles.reserve(battle.combatants.size());
    for (const Combatant& c : battle.combatants) profiles.push_back(ReadCombatProfile(battle, c.unit));
    // The pointers are taken in a second loop, once the vector has stopped growing; a push_back
    // that reallocated would leave earlier ones dangling. profiles must also outlive the fight
    // below.
    for (size_t i = 0; i < profiles.size(); ++i) battle.combatants[i].profile = &profiles[i];
    // The copy is made after the profile pointers are set, so putting it back keeps them while
    // undoing what the look-ahead did to the combatants. The generator is not put back: a draw
    // made in FindEmptyStages would shift the whole fight and show up in the test's comparison.
    const std::vector<Combatant> start = battle.combatants;
    FindEmptyStages(battle, ATTACK_GENERAL, true);
    battle.combatants = start;
    out.standingStages = battle.standingStages;
  }
  FightBattleStages(battle, ATTACK_GENERAL, true, nullptr);
  out.combatants = battle.combatants;
  out.attacksResolved = battle.attacksResolved;
  return out;
}

TEST_F(SimulatedBattleSetsTest, KnownRoundsPairAsTheRecordsDo) {
  static constexpr uint32_t kLand[] = {UNIT_INFANTRY, UNIT_MILITIA, UNIT_ARMOR,           UNIT_ARTILLERY,
                                       UNIT_FLAK,     UNIT_FIGHTER, UNIT_TACTICAL_BOMBER, UNIT_AIRBORNE};
  static constexpr uint32_t kSea[] = {UNIT_HEAVY_FLEET, UNIT_LIGHT_FLEET, UNIT_TRANSPORT_FLEET, UNIT_SUBMARINE_FLEET,
                                      UNIT_FIGHTER};
  struct Case {
    const char* name;
    // The battle has twice this many combatants, so 12 and 10 give 24 and 20, below the limit of
    // 64, while 40 and 36 give 80 and 72, above it.
    int32_t perSide;  // units a side
    bool groups;      // infantry, militia and airborne share a combat group, armor another
    bool sea;
  };
  static constexpr Case kCases[] = {
      {"small land", 12, false, false}, {"small land, groups", 12, true, false},
      {"large land", 40, false, false}, {"large land, groups", 40, true, false},
      {"small sea", 10, false, true},   {"large sea, groups", 36, true, true},
  };
  MersenneTwister dice;
  // The armies come from their own generator with a fixed seed, apart from the battles'
  // generators, so each run of the test fights the same battles.
  SeedTwister(dice, 77);
  auto below = [&](int32_t n) { return RandomBelow(dice, n); };
  for (const Case& k : kCases) {
    // Cleared for each case, so that a case without groups doesn't inherit those of the case
    // before it.
    std::memset(gCombatGroups, 0, sizeof gCombatGroups);
    if (k.groups) {
      gCombatGroups[UNIT_INFANTRY] = gCombatGroups[UNIT_MILITIA] = gCombatGroups[UNIT_AIRBORNE] = 3;
      gCombatGroups[UNIT_ARMOR] = 5;
      gCombatGroups[UNIT_HEAVY_FLEET] = gCombatGroups[UNIT_LIGHT_FLEET] = 7;
    }
    const uint32_t area = k.sea ? 3 : 2;
    const uint32_t defender = k.sea ? PLAYER_UN : PLAYER_SOV;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
      SCOPED_TRACE(testing::Message() << k.name << ", battle " << seed);
      std::vector<uint32_t> units;
      for (int32_t i = 0; i < 2 * k.perSide; ++i) {
        // Owners alternate, which gives each side exactly perSide units.
        const uint32_t owner = i % 2 == 0 ? PLAYER_GER : defender;
        const uint32_t type = k.sea ? kSea[below(5)] : kLand[below(8)];
        const uint32_t id = Fighting(type, owner, area);
        gUnits[id].experience = static_cast<uint8_t>(below(3));
        gUnits[id].damage = below(4) == 0 ? 1 : 0;
        gUnits[id].suppression = static_cast<uint32_t>(below(6));
        units.push_back(id);
      }
      // Both runs get the same seed, 15 for the first battle and 43 for the eighth. They also read
      // the same unit records, which are not rebuilt in between, so a simulated fight must not
      // write to them.
      const Fought plain = Fight(units, area, defender, 11 + 4 * seed, false);
      const Fought estimated = Fight(units, area, defender, 11 + 4 * seed, true);
      // With no standing stage the comparison would pass without testing the rounds that use the
      // profiles.
      EXPECT_NE(0u, estimated.standingStages) << "the rounds read the profiles";
      ASSERT_EQ(plain.combatants.size(), estimated.combatants.size());
      for (size_t i = 0; i < plain.combatants.size(); ++i) {
        EXPECT_EQ(Result(plain.combatants[i]), Result(estimated.combatants[i])) << "combatant " << i;
      }
      EXPECT_EQ(plain.attacksResolved, estimated.attacksResolved);
      EXPECT_GT(plain.attacksResolved, 0);
      // Compares the whole generator state, so a single extra or missing draw fails even where the
      // results happen to agree.
      EXPECT_EQ(0, std::memcmp(&plain.random, &estimated.random, sizeof plain.random)) << "the draws differ";
      for (const uint32_t id : units) DeleteUnit(id, false, false);
    }
  }
}

}  // namespace
