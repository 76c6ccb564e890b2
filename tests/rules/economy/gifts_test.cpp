/*
 * Checks how resource points move between areas in two ways: as gifts from one player's areas to
 * another's, and as trade from a neutral's pool over a shared resource grid. The tests set up the
 * global area, nation and player records, run ProduceResources, SendGifts or the whole
 * ResourcePhase, and then read pools, balances and messages. Points are moved and not made, so
 * what the receiver gains the giver must lose. Only resource units add points, and a neutral's
 * supplies come on top of its trade.
 */
#include "rules/economy/gifts.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/rules/economy_fixture.h"
#include "rules/economy/resources.h"

namespace {

// Sums the pools from area 1 on, in 64 bits so that adding the unsigned pools can't wrap.
int64_t TotalResources() {
  int64_t sum = 0;
  for (uint32_t a = 1; a < gAreaCount; ++a) sum += gAreas[a].resPool;
  return sum;
}

// The Western Allies give Germany up to 5 points a turn into Berlin until
// June 1942. London, Scotland and Belgium have spare resources.
class Gifts : public EconomyMap {
 protected:
  void SetUp() override {
    EconomyMap::SetUp();
    gCurrentPlayer = PLAYER_UN;  // no supply-network recount of Germany's grid
    GiftRule& g = gPlayerStates[PLAYER_GER].gift;
    g.giver = PLAYER_UN;
    g.amount = 5;
    g.destArea = 1;
    g.endYear = 1942;
    g.endMonth = 6;
    gYear = 1941;
    gMonth = 9;
    // Berlin is area 1 and London area 5. Each of the three givers starts with 3 points, enough
    // for up to three turns.
    for (uint32_t a : {5u, 6u, 9u}) gAreas[a].resPool = 3;
  }
  void NextTurn() {
    gMonth += 3;
    if (gMonth > 12) {
      gMonth -= 12;
      ++gYear;
    }
  }
};

// All three give in the first turn. London is then down to 2, its factory output, and stops, so
// the other two give 2 a turn until the end month, which itself gives nothing: 3 + 2 + 2 + 0 = 7
// reach Berlin.
TEST_F(Gifts, EachGivingAreaGivesOnePointATurnUntilTheEndDate) {
  const int64_t total = TotalResources();
  const uint32_t startBerlin = gAreas[1].resPool;
  struct Turn {
    uint32_t year, month;
    int32_t given;
  };
  // London gives only while its pool is above its factory output (2); the
  // gift ends in June 1942.
  const uint32_t londonOutput = gAreas[5].factoryOutput;
  // The expected numbers rest on this output, so a change in the fixture's map stops the test here
  // and not with a puzzling count later.
  ASSERT_EQ(londonOutput, 2u);
  const Turn turns[] = {{1941, 9, 3}, {1941, 12, 2}, {1942, 3, 2}, {1942, 6, 0}};
  int32_t received = 0;
  for (const Turn& t : turns) {
    SCOPED_TRACE(testing::Message() << t.year << "/" << t.month);
    gYear = t.year;
    gMonth = t.month;
    ProduceResources();
    // The balance is that of the current turn alone: the second turn expects 2, not 3 + 2.
    EXPECT_EQ(gGiftBalance[PLAYER_GER], t.given);
    EXPECT_EQ(gGiftBalance[PLAYER_UN], -t.given);
    received += t.given;
    EXPECT_EQ(gAreas[1].resPool, startBerlin + static_cast<uint32_t>(received));
    EXPECT_EQ(TotalResources(), total) << "a gift moves points, never makes them";
  }
  EXPECT_EQ(gAreas[5].resPool, londonOutput);
}

TEST_F(Gifts, StopsWhileTheRulesSaySo) {
  struct Case {
    const char* name;
    void (*setup)();
    int32_t given;
  };
  // Without a stop all three areas give, so 3 is the undisturbed result. Area 6 with 1 point and
  // an output of 5 has nothing to spare and drops out, leaving 2, unless it is frozen.
  const Case cases[] = {
      {"destination lost", [] { gAreas[1].owner = PLAYER_UN; }, 0},
      {"a stop nation at war and belligerent",
       [] {
         gPlayerStates[PLAYER_GER].gift.stopNations[2] = 30;
         gNations[30].atWar[PLAYER_GER] = 1;
         gNations[30].hostile = 1;
       },
       0},
      {"a stop nation at war but not belligerent",
       [] {
         gPlayerStates[PLAYER_GER].gift.stopNations[0] = 30;
         gNations[30].atWar[PLAYER_GER] = 1;
       },
       3},
      {"the receiver holds a stop area", [] { gPlayerStates[PLAYER_GER].gift.stopAreas[1] = 3; }, 0},
      {"frozen giving area gives without spare", [] {
         gAreas[6].resPool = 1;
         gAreas[6].factoryOutput = 5;
         gAreas[6].frozen = 1;
       },
       3},
      {"a giving area without spare keeps its points", [] {
         gAreas[6].resPool = 1;
         gAreas[6].factoryOutput = 5;
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilds the map so that no case sees the changes of the one before. The framework also
    // calls SetUp and TearDown once around the whole test, so both must bear being run twice in a
    // row.
    SetUp();
    c.setup();
    ProduceResources();
    EXPECT_EQ(gGiftBalance[PLAYER_GER], c.given);
    TearDown();
  }
}

TEST_F(Gifts, ResourceUnitsProduceBeforeTheGifts) {
  const uint32_t ore = Make(UNIT_RESOURCE, PLAYER_UN, 6, 9);
  const uint32_t damaged = Make(UNIT_RESOURCE, PLAYER_UN, 9, 9);
  gUnits[damaged].damage = 1;
  // Turns the gifts off, so the pools show production alone: area 6 goes from 3 to 4, while the
  // damaged unit in area 9 adds nothing.
  gPlayerStates[PLAYER_GER].gift.amount = 0;
  ProduceResources();
  EXPECT_EQ(gAreas[6].resPool, 4u);
  EXPECT_EQ(gAreas[6].giftWord, 1u);
  EXPECT_EQ(gAreas[9].resPool, 3u);
  (void)ore;
}

// Poland is neutral with a pool of 7 and shares Germany's grid with Berlin.
class NeutralTrade : public EconomyMap {
 protected:
  void SetUp() override {
    EconomyMap::SetUp();
    gPhase = 3;
    MakeArea(3, PLAYER_NEU, 2, 20);
    SetNeighbours(3, {2, 10});
    gNations[20].factoryMultiplier = 2;
    gAreas[3].resPool = 7;
    gAreas[1].resPool = 0;
    // This 7 is a grid number, not an amount, and has nothing to do with the pool of 7 above.
    // Trade needs the same number in both areas.
    gAreas[1].resourceGrid[PLAYER_GER][0] = 7;
    gAreas[3].resourceGrid[PLAYER_GER][0] = 7;
  }
};

// Half of 7 is rounded down, so a balanced neutral sends 3 and keeps 4. The 10 supplies come from
// 5 x 1 factory x multiplier 2.
TEST_F(NeutralTrade, LeaningDecidesTheShare) {
  struct Case {
    const char* name;
    uint32_t leaning;
    uint32_t received;
    int32_t supplies;
  };
  const Case cases[] = {
      {"balanced sends half", 3, 3, 0},
      {"Axis-leaning sends all", 2, 7, 0},
      {"pro-Axis sends all and supplies: 5 x factory x multiplier", 1, 7, 10},
      {"Allied-leaning sends nothing to Germany", 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Made after SetUp, which rebuilds the map; the leaning is set after it for the same reason.
    const uint32_t factory = Make(UNIT_FACTORY, PLAYER_NEU, 3, 20);
    (void)factory;
    gNeutralStatus.leaning[20] = c.leaning;
    SendGifts(1);
    EXPECT_EQ(gAreas[1].resPool, c.received);
    EXPECT_EQ(gAreas[3].resPool, 7 - c.received);
    EXPECT_EQ(gNeutralTradeReceived[PLAYER_GER], c.received);
    EXPECT_EQ(CountUnits(PLAYER_GER, 1, UNIT_SUPPLY), c.supplies);
    TearDown();
  }
}

// The supplies a pro-Axis neutral sends are in Berlin's counts at once, as
// a recount of every area would have them, not only after the next one.
TEST_F(NeutralTrade, SuppliesAreCountedInTheAreaThatReceivesThem) {
  Make(UNIT_FACTORY, PLAYER_NEU, 3, 20);
  gNeutralStatus.leaning[20] = 1;
  // Brings the counts up to date with the new factory, so that any difference found later comes
  // from the trade.
  RecomputeAreaStatus(0);
  SendGifts(1);
  ASSERT_EQ(CountUnits(PLAYER_GER, 1, UNIT_SUPPLY), 10);
  // A copy taken before the recounts, which would otherwise repair a wrong count and hide it.
  const AreaRecord traded = gAreas[1];
  EXPECT_EQ(traded.unitCount[UNIT_SUPPLY][PLAYER_GER], 10);
  EXPECT_EQ(traded.unitCount[UNIT_SUPPLY][0], 10);
  RecomputeAreaStatus(0);
  RecomputeAreaStatus(1);
  EXPECT_EQ(std::memcmp(&traded, &gAreas[1], sizeof traded), 0);
}

// The leaning of 2 would send everything, so the differing grid number alone stops the trade.
TEST_F(NeutralTrade, NoSharedGridNoTrade) {
  gNeutralStatus.leaning[20] = 2;
  gAreas[3].resourceGrid[PLAYER_GER][0] = 8;
  SendGifts(1);
  EXPECT_EQ(gAreas[3].resPool, 7u);
  EXPECT_EQ(gNeutralTradeReceived[PLAYER_GER], 0u);
  EXPECT_TRUE(gEconomyLog.areaRecords.empty());
}

// No target is passed in: the phase itself has to pick Berlin. The factory points are reset first,
// which gives Berlin the 2 checked below.
TEST_F(NeutralTrade, ResourcePhaseTradesIntoTheBestFactoryArea) {
  gNeutralStatus.leaning[20] = 2;
  ResetAreaFactoryPoints(PLAYER_GER);
  ResourcePhase(PLAYER_GER);
  EXPECT_EQ(gAreas[1].resPool, 7u);
  EXPECT_EQ(gAreas[1].resourcePhaseValue, 2u) << "Berlin's factory sum";
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Poland sends 7 resource to Berlin"}));
}

}  // namespace
