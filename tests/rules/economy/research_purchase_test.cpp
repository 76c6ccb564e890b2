/*
 * Checks how much lend-lease Germany may give Japan across a shared border, and how units under
 * construction are tallied. The lend-lease tests vary the rail link, the amount already given or
 * the neighbour order, then read Japan's slot of the limits array. The queue test mixes areas,
 * owners and remaining costs and counts them through several filters.
 */
#include "rules/economy/research_purchase.h"

#include <gtest/gtest.h>

#include "tests/rules/economy_fixture.h"

namespace {

// Germany lends to Japan, which holds Poland (next to Ruhr) and plays with
// Advanced Supply.
class LendLease : public EconomyMap {
 protected:
  void SetUp() override {
    EconomyMap::SetUp();
    std::memset(gLendLeaseGiven, 0, sizeof gLendLeaseGiven);
    MakeArea(3, PLAYER_JAP, 2, 1);
    SetNeighbours(3, {2, 10});
    gPlayers[PLAYER_JAP].words[OPTION_ADVANCED_SUPPLY] = 1;
    RecomputeAreaStatus(0);
    gAreas[2].transportCapacity[PLAYER_GER] = 4;  // Ruhr's rail line
    // Paris touches Poland too, so it gets no capacity: only the Ruhr border can then earn the
    // rail limit.
    gAreas[10].transportCapacity[PLAYER_GER] = 0;
    gAreas[1].transportCapacity[PLAYER_GER] = 0;
  }
  uint32_t JapanLimit() {
    uint32_t limits[PLAYER_COUNT] = {};
    EXPECT_EQ(LendLeaseLimits(limits), 0);
    return limits[PLAYER_JAP];
  }
};

TEST_F(LendLease, LimitsByBorder) {
  struct Case {
    const char* name;
    bool japaneseRail;
    uint32_t given;
    bool advancedSupply;
    uint32_t limit;
  };
  const Case cases[] = {
      {"rail border with strategic capacity", true, 0, true, 50},
      {"rail border, 10 already given", true, 10, true, 50},
      {"rail border, 50 already given", true, 50, true, 0},
      {"plain border", false, 0, true, 10},
      {"plain border, 10 already given", false, 10, true, 0},
      {"ally without Advanced Supply", true, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh map for each row: the plain border rows expect 10 and 0, which a Japanese rail line
    // left from an earlier row would turn into 50.
    SetUp();
    if (c.japaneseRail) Make(UNIT_RAIL_LINE, PLAYER_JAP, 3);
    gLendLeaseGiven[PLAYER_JAP] = c.given;
    gPlayers[PLAYER_JAP].words[OPTION_ADVANCED_SUPPLY] = c.advancedSupply ? 1 : 0;
    EXPECT_EQ(JapanLimit(), c.limit);
    TearDown();
  }
}

TEST_F(LendLease, FrozenSovietAreaEndsTheNeighbourScan) {
  MakeArea(9, PLAYER_SOV, 2, 8);
  gAreas[9].frozen = 1;
  // Area 9 must precede Poland in both lists, because a border found from either Ruhr or Paris
  // would already give 10.
  SetNeighbours(2, {1, 9, 3});
  SetNeighbours(10, {9, 3});
  EXPECT_EQ(JapanLimit(), 0u);
  SetNeighbours(2, {1, 3, 9});
  EXPECT_EQ(JapanLimit(), 10u);
}

TEST_F(LendLease, LimitsAreRaisedNeverLowered) {
  uint32_t limits[PLAYER_COUNT] = {};
  // The plain border is worth 10, less than the 30 already there, so the array keeps the larger
  // value.
  limits[PLAYER_JAP] = 30;
  LendLeaseLimits(limits);
  EXPECT_EQ(limits[PLAYER_JAP], 30u);
}

class ProductionQueue : public EconomyMap {};

TEST_F(ProductionQueue, TallyByAreaRemainingCostAndHold) {
  Build(UNIT_INFANTRY, 1, 1);
  Build(UNIT_INFANTRY, 1, 1);
  const uint32_t held = Build(UNIT_ARMOR, 1, 1);
  gUnits[held].frozen = 1;
  Build(UNIT_ARMOR, 1, 2);
  Build(UNIT_INFANTRY, 2, 1);
  Build(UNIT_INFANTRY, 5, 1, PLAYER_UN);
  gResearchPointPool[PLAYER_GER][1] = 3;
  ProductionTally tally{};
  // Two infantry, the held armor and one entry for the whole pool of 3 make 4; the armor with 2 to
  // pay is filtered out.
  EXPECT_EQ(TallyProductionQueue(1, PLAYER_GER, 1, &tally, 0), 4u) << "three units and the research points";
  EXPECT_EQ(tally.counts[UNIT_INFANTRY], 2u);
  EXPECT_EQ(tally.frozen[UNIT_ARMOR], 1u);
  EXPECT_EQ(tally.counts[UNIT_ARMOR], 0u);
  EXPECT_EQ(tally.counts[UNIT_RESEARCH_POINT], 3u);
  EXPECT_EQ(tally.player, PLAYER_GER);
  EXPECT_EQ(tally.area, 1u);
  // Area 0 takes in Ruhr and remaining cost 0 accepts any cost: five German units, without the
  // research pool.
  EXPECT_EQ(TallyProductionQueue(0, PLAYER_GER, 0, &tally, 0), 5u);
  EXPECT_EQ(TallyProductionQueue(0, PLAYER_GER, 2, &tally, 0), 1u);
  EXPECT_TRUE(AreaHasOwnFactory(PLAYER_GER, 1));
  EXPECT_FALSE(AreaHasOwnFactory(PLAYER_GER, 2));
  EXPECT_FALSE(AreaHasOwnFactory(PLAYER_UN, 1));
}

}  // namespace
