/*
 * Checks research from price to advance: what the next level costs, how many steps may be bought,
 * how buying turns factory and resource points into research points, and how the phase spends
 * those points on a level. The fixture opens just a few attributes to research and fixes their
 * levels, so expected numbers can be worked out by hand. Chance enters through the global random
 * generator, which the draw tests seed for a chosen first draw. Costs, levels, held points and
 * steps bought are global tables that one call leaves changed for the next.
 */
#include "rules/economy/research.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/rules/economy_fixture.h"
#include "engine/random.h"
#include "rules/economy/research_purchase.h"
#include "rules/economy/resources.h"

namespace {

constexpr uint32_t P = PLAYER_GER;

class Research : public EconomyMap {
 protected:
  void SetUp() override {
    EconomyMap::SetUp();
    // Only Infantry's Land attack (and Airborne's) can be researched; every
    // other attribute has no starting level and draws nothing.
    gResearchBase[UNIT_INFANTRY][ATTR_LAND_ATTACK] = 2;
    // Airborne is opened as well because an Infantry advance in this attribute also raises it.
    gResearchBase[UNIT_AIRBORNE][ATTR_LAND_ATTACK] = 2;
    SetLevel(UNIT_INFANTRY, 2);
    SetLevel(UNIT_AIRBORNE, 2);
    gTechWsLimit[0] = 2;  // as the scenarios set it: threshold 2, base 2, step 1
    gTechWsLimit[1] = 2;
    gTechWsLimit[2] = 1;
    std::u16string inf = u"Infantry", land = u"Land attack";
    // Clearing the whole name first leaves zeros behind the copied letters, which end the string;
    // the log line test reads both names.
    std::memset(gUnitTypeNames[UNIT_INFANTRY], 0, sizeof gUnitTypeNames[UNIT_INFANTRY]);
    std::memset(gAttributeNames[ATTR_LAND_ATTACK], 0, sizeof gAttributeNames[ATTR_LAND_ATTACK]);
    std::copy(inf.begin(), inf.end(), gUnitTypeNames[UNIT_INFANTRY]);
    std::copy(land.begin(), land.end(), gAttributeNames[ATTR_LAND_ATTACK]);
  }
  void SetLevel(uint32_t type, int32_t level) { SetUnitLevel(P, type, ATTR_LAND_ATTACK, level); }
  int32_t Level(uint32_t type) { return GetUnitLevel(P, type, ATTR_LAND_ATTACK); }
  void Infantry(int32_t n) {
    for (int32_t i = 0; i < n; ++i) Make(UNIT_INFANTRY, P, 2);
  }
  // A seed whose first draw of 1..100 is `draw`.
  static uint32_t SeedDrawing(int32_t draw) {
    // Searching for a seed keeps the tests on the real generator instead of replacing it, so the
    // draw range of 1 to 100 is exercised too.
    for (uint32_t seed = 1; seed < 100000; ++seed) {
      MersenneTwister g;
      SeedTwister(g, seed);
      if (RandomFromOne(g, 100) == draw) return seed;
    }
    // FAIL() would return without a value and cannot be used in a function that returns one, so
    // the failure is recorded and a dummy seed follows.
    ADD_FAILURE() << "no seed draws " << draw;
    return 1;
  }
};

TEST_F(Research, CostFollowsLevelsAboveBaseAndUnitsOfTheType) {
  struct Case {
    const char* name;
    int16_t percent;
    int32_t level;
    int32_t units;
    int32_t cost;
    int32_t remainder;
    int32_t above;
  };
  // The rows fit c = percent + 100 x levels above base and z = 5c + units x c / 5 + 99. Cost is z
  // / 100 and the remainder is z % 100. With 150 percent, one level above and 10 units, c is 250
  // and z is 1849, giving cost 18 and remainder 49. Below base, c is priced as at base, yet
  // `above` still reports -1.
  const Case cases[] = {
      {"at base, no units: z = 599", 100, 2, 0, 5, 99, 0},
      {"at base, 3 units: z = 500 + 60 + 99", 100, 2, 3, 6, 59, 0},
      {"two above base: c = 300", 100, 4, 0, 15, 99, 2},
      {"150 percent, one above, 10 units: c = 250, z = 1250 + 500 + 99", 150, 3, 10, 18, 49, 1},
      {"below base counts as at base", 100, 1, 0, 5, 99, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gResearchCost[UNIT_INFANTRY][ATTR_LAND_ATTACK] = c.percent;
    SetLevel(UNIT_INFANTRY, c.level);
    Infantry(c.units);
    int32_t above = 0;
    int32_t remainder = 0;
    EXPECT_EQ(ResearchCost(P, UNIT_INFANTRY, ATTR_LAND_ATTACK, &above, &remainder), c.cost);
    EXPECT_EQ(remainder, c.remainder);
    EXPECT_EQ(above, c.above);
    // Units raise the cost, so each row has to remove its infantry before the next row adds its
    // own.
    for (uint32_t id = 1; id < gUnitCount; ++id) {
      if (IsLiveUnit(id) && gUnits[id].type == UNIT_INFANTRY) DeleteUnit(id, false, false);
    }
  }
}

// The phase counts every type in one pass: the same records as the count of
// one type (on the map, or still being paid for in a build area).
TEST_F(Research, TheCountsOfEveryTypeAreThoseOfEachType) {
  Infantry(3);
  Make(UNIT_ARMOR, P, 1);
  Make(UNIT_ARMOR, PLAYER_UN, 5, 9);
  CreateUnits(UNIT_ARMOR, P, 1, 1, true, true, 0);          // being paid for
  const uint32_t paid = CreateUnits(UNIT_FIGHTER, P, 1, 1, true, true, 0);
  gUnits[paid].buildRemaining = 0;                          // paid, not placed: not counted
  const uint32_t gone = Make(UNIT_INFANTRY, P, 2);
  DeleteUnit(gone, false, false);
  std::array<int32_t, UNIT_TYPE_SLOTS> counts{};
  // The -1 fill exposes any slot the count fails to write, slot 0 included.
  counts.fill(-1);
  CountPlayerUnitsByType(P, &counts);
  for (uint32_t t = 1; t < UNIT_TYPE_SLOTS; ++t) EXPECT_EQ(counts[t], CountPlayerUnitsOfType(P, t)) << "type " << t;
  EXPECT_EQ(counts[UNIT_INFANTRY], 3);
  // One armor on the map and one still being paid for; the other player's armor is left out.
  EXPECT_EQ(counts[UNIT_ARMOR], 2);
  EXPECT_EQ(counts[UNIT_FIGHTER], 0);
  EXPECT_EQ(counts[0], 0);
}

TEST_F(Research, UnresearchableAttributeAndEmptyCostEntry) {
  EXPECT_EQ(ResearchCost(P, UNIT_ARMOR, ATTR_LAND_ATTACK, nullptr, nullptr), RESEARCH_IMPOSSIBLE);
  EXPECT_EQ(ResearchStepLimit(P, UNIT_ARMOR, ATTR_LAND_ATTACK), 0);
  // Pricing has a side effect: an empty percentage is filled in with 100 in the global table. The
  // fixture zeroes that table, so the entry is still 0 here.
  EXPECT_EQ(gResearchCost[UNIT_INFANTRY][ATTR_LAND_ATTACK], 0);
  ResearchCost(P, UNIT_INFANTRY, ATTR_LAND_ATTACK, nullptr, nullptr);
  EXPECT_EQ(gResearchCost[UNIT_INFANTRY][ATTR_LAND_ATTACK], 100);
}

TEST_F(Research, PhaseAdvancesOnTheSeededDraw) {
  struct Case {
    const char* name;
    int32_t units;
    int32_t held;
    int32_t draw;
    bool advances;
    int32_t left;
  };
  // The cost remainder X sets the chance of one extra point, which comes when the draw is above X.
  // With X 59, a draw of 60 lifts 5 held points to the 6 needed, while 59 leaves them at 5. An
  // advance takes just the cost, so 7 held at cost 5 keeps 2.
  const Case cases[] = {
      {"cost 5, 4 held, draw 100 gives the fifth point", 0, 4, 100, true, 0},
      {"cost 5, 4 held, draw 99 does not", 0, 4, 99, false, 4},
      {"cost 5, 5 held always advances", 0, 5, 1, true, 0},
      {"cost 5, 7 held keeps 2", 0, 7, 50, true, 2},
      {"cost 6 (3 units), X 59, 5 held, draw 60", 3, 5, 60, true, 0},
      {"cost 6 (3 units), X 59, 5 held, draw 59", 3, 5, 59, false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLevel(UNIT_INFANTRY, 2);
    SetLevel(UNIT_AIRBORNE, 9);  // Airborne never advances here nor draws first
    for (uint32_t id = 1; id < gUnitCount; ++id) {
      if (IsLiveUnit(id) && gUnits[id].type == UNIT_INFANTRY) DeleteUnit(id, false, false);
    }
    Infantry(c.units);
    SetResearchPoints(P, UNIT_INFANTRY, ATTR_LAND_ATTACK, c.held);
    SetResearchPoints(P, UNIT_AIRBORNE, ATTR_LAND_ATTACK, 0);
    gResearchAdvances[P][UNIT_INFANTRY][ATTR_LAND_ATTACK] = 0;
    gAiResearchGoal[P][UNIT_INFANTRY][ATTR_LAND_ATTACK] = 3;
    // Seeded last, right before the phase, so that the chosen number is the next one drawn.
    SeedTwister(gRandom, SeedDrawing(c.draw));
    ResearchPhase(P);
    EXPECT_EQ(Level(UNIT_INFANTRY), c.advances ? 3 : 2);
    EXPECT_EQ(GetResearchPoints(P, UNIT_INFANTRY, ATTR_LAND_ATTACK), c.left);
    EXPECT_EQ(gResearchAdvances[P][UNIT_INFANTRY][ATTR_LAND_ATTACK], c.advances ? 1 : 0);
    // The goal was level 3, so reaching it clears the entry; without an advance it stays.
    EXPECT_EQ(gAiResearchGoal[P][UNIT_INFANTRY][ATTR_LAND_ATTACK], c.advances ? 0u : 3u);
  }
}

TEST_F(Research, InfantryAdvanceLiftsAirborneButNeverLowersIt) {
  SetLevel(UNIT_INFANTRY, 3);  // cost 10 (c = 200)
  SetResearchPoints(P, UNIT_INFANTRY, ATTR_LAND_ATTACK, 10);
  // Airborne needs 5 points at base, so 2 held and one lucky point cannot advance it. Its rise
  // from 2 to 4 comes from Infantry alone, and its own points are lost with it.
  SetResearchPoints(P, UNIT_AIRBORNE, ATTR_LAND_ATTACK, 2);
  SeedTwister(gRandom, 7);
  ResearchPhase(P);
  EXPECT_EQ(Level(UNIT_INFANTRY), 4);
  EXPECT_EQ(Level(UNIT_AIRBORNE), 4);
  EXPECT_EQ(GetResearchPoints(P, UNIT_AIRBORNE, ATTR_LAND_ATTACK), 0);
  ASSERT_GE(gMessageList.count, 1);
  EXPECT_EQ(Narrow8(GetMessageText(0)), "4");
  const MessageLog& log = gMessageLog;
  ASSERT_GE(log.count, 1);
  EXPECT_EQ(Narrow8(log.lines[log.count - 1]), "Tech: Infantry Land attack is now 4");

  SetLevel(UNIT_AIRBORNE, 7);
  // At level 4 the cost is 15 (c = 300), so 30 points are plenty whatever is drawn.
  SetResearchPoints(P, UNIT_INFANTRY, ATTR_LAND_ATTACK, 30);
  SetResearchPoints(P, UNIT_AIRBORNE, ATTR_LAND_ATTACK, 2);
  ResearchPhase(P);
  EXPECT_EQ(Level(UNIT_INFANTRY), 5) << "one level per phase at most";
  EXPECT_EQ(Level(UNIT_AIRBORNE), 7);
}

TEST_F(Research, PurchaseBound) {
  struct Case {
    const char* name;
    uint32_t type;
    int32_t level;
    int32_t held;
    int16_t adjust;
    int32_t bound;
  };
  gResearchBase[UNIT_HEAVY_BOMBER][ATTR_LAND_ATTACK] = 2;
  // The bound is the smallest of 3 x above + 3, (held + 1) x (above + 1) and cost - held + 1, with
  // above taken as 0 below base. From the threshold on, the first term becomes step x above +
  // base, except for the heavy bomber's land attack. Steps already bought come off before the cost
  // cap: 3 - 2 = 1 is under the cap of 2, whereas taking them from the cap would leave 0.
  const Case cases[] = {
      {"at base, none held: (0 + 1) x 1", UNIT_INFANTRY, 2, 0, 0, 1},
      {"at base, 2 held: 3 x above + 3", UNIT_INFANTRY, 2, 2, 0, 3},
      {"one above, 2 held: min(6, 3 x 2, 10 - 2 + 1)", UNIT_INFANTRY, 3, 2, 0, 6},
      {"two above reaches the threshold: 1 x 2 + 2", UNIT_INFANTRY, 4, 5, 0, 4},
      {"heavy bomber land attack keeps 3 x above + 3", UNIT_HEAVY_BOMBER, 4, 5, 0, 9},
      {"close to the cost: cost - held + 1", UNIT_INFANTRY, 2, 4, 0, 2},
      {"steps bought count against the bound", UNIT_INFANTRY, 2, 4, 2, 1},
      {"below base: 3", UNIT_INFANTRY, 1, 4, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUnitLevel(P, c.type, ATTR_LAND_ATTACK, c.level);
    SetResearchPoints(P, c.type, ATTR_LAND_ATTACK, c.held);
    gResearchAdjust[c.type][ATTR_LAND_ATTACK] = c.adjust;
    EXPECT_EQ(ResearchStepLimit(P, c.type, ATTR_LAND_ATTACK), c.bound);
  }
}

TEST_F(Research, TechLimitCapsTheBoundInsideItsWindowOnlyAtPeace) {
  SetLevel(UNIT_INFANTRY, 4);
  SetResearchPoints(P, UNIT_INFANTRY, ATTR_LAND_ATTACK, 5);  // bound 4 uncapped
  gResearchAdjust[UNIT_INFANTRY][ATTR_LAND_ATTACK] = 1;
  // A limit of 2 from January 1939 to June 1941. It replaces the bound of 4, and the one step
  // already bought is then subtracted: 1 inside the window, 3 outside.
  ASSERT_TRUE(AddTechLimitEntry({2, 1939, 1, 1941, 6, static_cast<uint16_t>(P), 20, 21}));
  gYear = 1940;
  EXPECT_EQ(ResearchStepLimit(P, UNIT_INFANTRY, ATTR_LAND_ATTACK), 2 - 1);
  gYear = 1941;
  gMonth = 7;
  EXPECT_EQ(ResearchStepLimit(P, UNIT_INFANTRY, ATTR_LAND_ATTACK), 3);
  gYear = 1940;
  // The date is back inside the window, so it is the war with nation 21 that lifts the cap.
  gNations[21].atWar[P] = 1;
  EXPECT_EQ(ResearchStepLimit(P, UNIT_INFANTRY, ATTR_LAND_ATTACK), 3);
}

TEST_F(Research, BuyingBuildsResearchPointsFromFactoryAndResourcePoints) {
  gBuildRestrict[1][UNIT_RESEARCH_POINT] = 5;
  gAreas[1].factoryPoints = 2;
  gAreas[1].resPool = 3;
  SetResearchPoints(P, UNIT_INFANTRY, ATTR_LAND_ATTACK, 2);  // bound 3
  // The request for 5 is cut to the bound of 3, then the factory points run out after two steps.
  // The result is one more than the steps made: 3 for two points here, 2 for one point in the next
  // test.
  EXPECT_EQ(BuyResearch(P, UNIT_INFANTRY, ATTR_LAND_ATTACK, 5), 3) << "two factory points: two steps";
  EXPECT_EQ(GetResearchPoints(P, UNIT_INFANTRY, ATTR_LAND_ATTACK), 4);
  EXPECT_EQ(gResearchAdjust[UNIT_INFANTRY][ATTR_LAND_ATTACK], 2);
  EXPECT_EQ(gAreas[1].resPool, 1u);
  EXPECT_EQ(gAreas[1].factoryPointsUsed, 2u);
  EXPECT_EQ(gAreas[1].resourcePointsUsed, 2u);
  EXPECT_EQ(SpendResearchPoints(P, 0, 0, 0), 0);
}

TEST_F(Research, BuyingWithOneHeldPointAndNoSpareFactoryBuysOne) {
  SetResearchPoints(P, UNIT_INFANTRY, ATTR_LAND_ATTACK, 2);  // bound 3
  // The point waiting in Berlin's pool pays for the single step.
  gResearchPointPool[P][1] = 1;
  EXPECT_EQ(BuyResearch(P, UNIT_INFANTRY, ATTR_LAND_ATTACK, 3), 2);
  EXPECT_EQ(GetResearchPoints(P, UNIT_INFANTRY, ATTR_LAND_ATTACK), 3);
}

TEST_F(Research, ResearchPointNeedsTheAreaAndAFreeFactoryPoint) {
  gAreas[1].factoryPoints = 1;
  gAreas[1].resPool = 0;
  BuildResearchPoint(P, 5);  // not German
  BuildResearchPoint(P, 1);  // no resource point anywhere on its grid
  EXPECT_EQ(gResearchPointPool[P][1], 0);
  // One resource point and one factory point are enough for a single research point; the first
  // call uses up both.
  gAreas[1].resPool = 1;
  BuildResearchPoint(P, 1);
  BuildResearchPoint(P, 1);  // factory point used up
  EXPECT_EQ(gResearchPointPool[P][1], 1);
  EXPECT_EQ(gAreas[1].resPool, 0u);
}

}  // namespace
