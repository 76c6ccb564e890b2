/*
 * Checks the yearly conditions, dice and rewards of TechnologyBreakthroughs. Die slots 16 to 23
 * each belong to one event flag, 81 to 88, and a replaced die hook answers from gSlotRolls while
 * gRolled keeps the order of asking. The points gained are still random, so they are checked as
 * ranges.
 */
#include "rules/politics/breakthroughs.h"

#include <gtest/gtest.h>

#include "engine/random.h"
#include "politics_fixture.h"

namespace {

int32_t gSlotRolls[32];
std::vector<uint32_t> gRolled;

// Every slot starts at 99, a roll at which nothing happens, so a test lowers just the slots it
// wants to succeed. Slots past the table also answer 99.
class BreakthroughsTest : public PoliticsWorld {
 protected:
  void SetUp() override {
    PoliticsWorld::SetUp();
    SeedTwister(gRandom, 21);
    std::fill(std::begin(gSlotRolls), std::end(gSlotRolls), 99);
    gRolled.clear();
    gTurnHooks.RollDieSlot = [](uint32_t slot) {
      gRolled.push_back(slot);
      return slot < 32 ? gSlotRolls[slot] : 99;
    };
  }
  // Reads the invested points, kept seven sets after the player's own level.
  static int32_t Points(uint32_t type, uint32_t player, uint32_t attribute) {
    return gUnitTypes[type].sets[7 + player][attribute];
  }
};

TEST_F(BreakthroughsTest, EachHappensOnceByItsDieAndYear) {
  // Rows come in near pairs: slot 16 succeeds at 24 and fails at 25, and even a roll of 0 fails a
  // year early.
  struct Case {
    uint32_t slot;
    int32_t roll;
    uint32_t year;
    bool happens;
    uint32_t type, player, attribute;
    int32_t low, high;
  } cases[] = {
      {16, 24, 1943, true, UNIT_FIGHTER, PLAYER_GER, ATTR_EVASION, 7, 10},
      {16, 25, 1943, false, UNIT_FIGHTER, PLAYER_GER, ATTR_EVASION, 0, 0},
      {16, 0, 1942, false, UNIT_FIGHTER, PLAYER_GER, ATTR_EVASION, 0, 0},
      {18, 14, 1941, true, UNIT_ARTILLERY, PLAYER_SOV, ATTR_LAND_ATTACK, 3, 6},
      {18, 14, 1940, false, UNIT_ARTILLERY, PLAYER_SOV, ATTR_LAND_ATTACK, 0, 0},
      {22, 74, 1942, true, UNIT_TRANSPORT_FLEET, PLAYER_UN, ATTR_AMPHIBIOUS_CAPACITY, 7, 10},
      {21, 24, 1943, true, UNIT_HEAVY_BOMBER, PLAYER_UN, ATTR_SUBMARINE_ATTACK, 3, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    // A flag left from the previous row would keep its slot from being rolled, and old points
    // would spoil the ranges.
    std::memset(gEventFlags, 0, sizeof gEventFlags);
    std::memset(gUnitTypes, 0, sizeof gUnitTypes);
    std::fill(std::begin(gSlotRolls), std::end(gSlotRolls), 99);
    gSlotRolls[c.slot] = c.roll;
    gYear = c.year;
    gPolLog = PoliticsLog{};
    EXPECT_EQ(TechnologyBreakthroughs(), c.happens);
    const int32_t p = Points(c.type, c.player, c.attribute);
    EXPECT_GE(p, c.low);
    EXPECT_LE(p, c.high);
    // Slot 22, for example, sets flag 81 + 22 - 16 = 87.
    EXPECT_EQ(gEventFlags[81 + c.slot - 16], c.happens ? 1 : 0);
    EXPECT_EQ(gPolLog.messages.size(), c.happens ? 1u : 0u);
    EXPECT_EQ(gPolLog.unitTablesSent, c.happens ? 1u : 0u);
  }
}

TEST_F(BreakthroughsTest, APresetFlagRollsNoDieAndOnlyOneHappensATurn) {
  gEventFlags[81] = 1;
  gYear = 1943;
  std::fill(std::begin(gSlotRolls), std::end(gSlotRolls), 0);
  EXPECT_TRUE(TechnologyBreakthroughs());
  EXPECT_EQ(gRolled, std::vector<uint32_t>{17});  // slot 16 untouched, later ones untried
  EXPECT_EQ(gPolLog.messages, std::vector<std::string>{"Allied technology breakthrough in proximity fused flak"});
  // Proximity fuses: the same points to all four types.
  const int32_t p = Points(UNIT_FLAK, PLAYER_UN, ATTR_AIR_ATTACK);
  EXPECT_GE(p, 3);
  EXPECT_LE(p, 6);
  for (uint32_t t : {UNIT_HEAVY_FLEET, UNIT_LIGHT_FLEET, UNIT_CARRIER_FLEET}) EXPECT_EQ(Points(t, PLAYER_UN, ATTR_AIR_ATTACK), p);
  // The German ones wait while Germany is out.
  std::memset(gEventFlags, 0, sizeof gEventFlags);
  // Leaves flags 81, 84 and 85 open, which are slots 16, 19 and 20. All dice still give 0 in 1943,
  // so only Germany being out stops them.
  gEventFlags[82] = gEventFlags[83] = gEventFlags[86] = gEventFlags[87] = gEventFlags[88] = 1;
  gPlayerOut[PLAYER_GER] = 3;
  gPlayerOutTurn[PLAYER_GER] = 3;
  EXPECT_FALSE(TechnologyBreakthroughs());
  // In 1940 rocket artillery's slot is still rolled every turn.
  std::memset(gEventFlags, 0, sizeof gEventFlags);
  gYear = 1940;
  gRolled.clear();
  EXPECT_FALSE(TechnologyBreakthroughs());
  // All eight are rolled at 0 and none happens: an unsuitable year does not save the roll.
  EXPECT_EQ(gRolled, (std::vector<uint32_t>{16, 17, 18, 19, 20, 21, 22, 23}));
}

}  // namespace
