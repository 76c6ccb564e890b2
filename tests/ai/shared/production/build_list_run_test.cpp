// The scenario's build orders during computer production: their date,
// level, posture and chance conditions and the counts they order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/random.h"
#include "rules/economy/research.h"
#include "tests/ai/shared/production/production_fixture.h"

namespace {

// The tests queue orders through Order, run AiRunBuildList over them and count the armor it starts
// in area 1, the one factory area they set up.
class BuildListRun : public ProductionMap {
 protected:
  // A build order of Germany's for armor.
  static void Order(std::vector<uint16_t> values) {
    // Missing trailing values become 0, so an order that gives just count, cap, condition and year
    // carries posture 0 and chance 0, which the cases show to mean no limit.
    values.resize(8);
    SetAiBuildValues(AddAiBuildEntry(PLAYER_GER, UNIT_ARMOR, AI_BUILD_ORDER), values.data());
  }
};

TEST_F(BuildListRun, ConditionsAndPosturesDecideWhetherAnOrderRuns) {
  struct Case {
    const char* what;
    std::vector<uint16_t> values;  // count, cap, condition, year, month, area, posture, chance
    uint32_t year, month;
    uint8_t posture;
    int32_t ordered;
  };
  // Conditions 0 and 1 are strict, so 1941/6 itself satisfies neither, and the year outranks the
  // month: 1940/12 is before 1941/6. Condition 6 reads the year and month slots as an attribute
  // and a least level. A posture range packs both ends into one number, 2565 being 25 * 100 + 65,
  // and includes both ends.
  const std::vector<Case> cases = {
      {"before 1941/6 in 1941/5", {1, 5, 0, 1941, 6}, 1941, 5, 0, 1},
      {"before 1941/6 in 1941/6", {1, 5, 0, 1941, 6}, 1941, 6, 0, 0},
      {"before 1941/6 in 1940/12", {1, 5, 0, 1941, 6}, 1940, 12, 0, 1},
      {"after 1941/6 in 1941/7", {1, 5, 1, 1941, 6}, 1941, 7, 0, 1},
      {"after 1941/6 in 1941/6", {1, 5, 1, 1941, 6}, 1941, 6, 0, 0},
      {"in 1941", {1, 5, 2, 1941}, 1941, 11, 0, 1},
      {"in 1941, now 1942", {1, 5, 2, 1941}, 1942, 1, 0, 0},
      {"exactly 1941/3", {2, 5, 7, 1941, 3}, 1941, 3, 0, 2},
      {"exactly 1941/3, now 1941/4", {2, 5, 7, 1941, 3}, 1941, 4, 0, 0},
      {"Land attack at least 1", {1, 5, 6, ATTR_LAND_ATTACK, 1}, 1941, 3, 0, 1},
      {"Land attack at least 2", {1, 5, 6, ATTR_LAND_ATTACK, 2}, 1941, 3, 0, 0},
      {"unknown condition", {1, 5, 8, 1941, 3}, 1941, 3, 0, 0},
      {"postures 25 to 65 at 25", {1, 5, 2, 1941, 0, 0, 2565}, 1941, 3, 25, 1},
      {"postures 25 to 65 at 65", {1, 5, 2, 1941, 0, 0, 2565}, 1941, 3, 65, 1},
      {"postures 25 to 65 at 66", {1, 5, 2, 1941, 0, 0, 2565}, 1941, 3, 66, 0},
      {"postures 25 to 65 at 24", {1, 5, 2, 1941, 0, 0, 2565}, 1941, 3, 24, 0},
      {"any posture", {1, 5, 2, 1941}, 1941, 3, 99, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    FactoryArea(1, PLAYER_GER, 9);
    SetUnitLevel(PLAYER_GER, UNIT_ARMOR, ATTR_LAND_ATTACK, 1);
    gYear = c.year;
    gMonth = c.month;
    gAiPosture[PLAYER_GER] = c.posture;
    Order(c.values);
    // Nine points and nine spare production exceed the largest count of 2, so the conditions alone
    // decide the result.
    AiTurnWords w = Words(9);
    AiRunBuildList(PLAYER_GER, w);
    EXPECT_EQ(Building(PLAYER_GER, 1, UNIT_ARMOR), c.ordered) << c.what;
    EXPECT_EQ(AiWordPoints(w, AI_PROD_WORD_LEFT), 9 - c.ordered) << c.what;
    TearDown();
  }
}

// Kind 2 compares construction with the cap and then orders the whole count: 3 is below 4, so 3
// more start. Kind 5 takes the smaller of the count less construction and the cap less units in
// play and construction: min(5 - 1, 6 - 2 - 1) is 3. Kind 7 looks at neither tally.
TEST_F(BuildListRun, TheCountRulesOfEachConditionKind) {
  struct Case {
    const char* what;
    std::vector<uint16_t> values;
    uint32_t inPlay, building;
    int32_t ordered;
  };
  // 1941/3: conditions 2, 5 (in 1941) and 7 (exactly 1941/3) hold.
  const std::vector<Case> cases = {
      {"kind 2: below the cap, the whole count", {3, 4, 2, 1941}, 9, 3, 3},
      {"kind 2: the cap reached by construction", {3, 4, 2, 1941}, 0, 4, 0},
      {"kind 5: the room under the cap", {5, 6, 5, 1941}, 2, 1, 3},
      {"kind 5: the count less construction", {3, 9, 5, 1941}, 0, 1, 2},
      {"kind 5: no room", {3, 4, 5, 1941}, 3, 1, 0},
      {"kind 7: no test", {2, 0, 7, 1941, 3}, 9, 9, 2},
  };
  for (const Case& c : cases) {
    SetUp();
    FactoryArea(1, PLAYER_GER, 9);
    gYear = 1941;
    gMonth = 3;
    gAiUnitTally[PLAYER_GER][UNIT_ARMOR] = c.inPlay;
    // The tallies are set by hand without creating units, so Building counts just what the run
    // starts.
    gBuiltCount[PLAYER_GER][UNIT_ARMOR] = c.building;
    Order(c.values);
    AiTurnWords w = Words(9);
    AiRunBuildList(PLAYER_GER, w);
    EXPECT_EQ(Building(PLAYER_GER, 1, UNIT_ARMOR), c.ordered) << c.what;
    TearDown();
  }
}

TEST_F(BuildListRun, ChancesFollowTheMainDiceAndOrdersStopWithThePoints) {
  FactoryArea(1, PLAYER_GER, 9);
  gYear = 1941;
  for (int i = 0; i < 6; ++i) Order({1, 99, 2, 1941, 0, 0, 0, 50});
  SeedTwister(gRandom, 1234);
  // The copy, taken after seeding and before the run, repeats the rolls: one number below 100 for
  // each order, which passes when it is under 50.
  MersenneTwister replay = gRandom;
  int32_t expected = 0;
  for (int i = 0; i < 6; ++i) expected += RandomBelow(replay, 100) < 50 ? 1 : 0;
  AiTurnWords w = Words(9);
  AiRunBuildList(PLAYER_GER, w);
  EXPECT_EQ(Building(PLAYER_GER, 1, UNIT_ARMOR), expected);

  // Two points: the third order finds none left and is not even drawn for.
  SetUp();
  FactoryArea(1, PLAYER_GER, 9);
  gYear = 1941;
  // A chance of 100 passes whatever is rolled, since a roll is at most 99, but it still uses up a
  // roll.
  for (int i = 0; i < 3; ++i) Order({1, 99, 2, 1941, 0, 0, 0, 100});
  SeedTwister(gRandom, 99);
  replay = gRandom;
  w = Words(2);
  AiRunBuildList(PLAYER_GER, w);
  EXPECT_EQ(Building(PLAYER_GER, 1, UNIT_ARMOR), 2);
  // Two rolls are taken from the copy; equal next numbers then show that the run drew exactly
  // twice.
  RandomBelow(replay, 100);
  RandomBelow(replay, 100);
  EXPECT_EQ(NextRandom32(gRandom), NextRandom32(replay));
}

}  // namespace
