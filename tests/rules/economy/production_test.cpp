/*
 * Checks how constructions are paid for, finished and placed on the map. A unit under construction
 * has area 0 and its site in buildArea; each ProductionPhase can pay one point of buildRemaining
 * with a factory point and a resource, and at 0 the unit is placed if the site has the population
 * for it. Tests set Berlin's pools and factory points in the global area record, run the phase and
 * read the same record, the units and the messages. CancelBuildsWithoutFactory is a separate step
 * that removes unpaid builds in areas that have no factory.
 */
#include "rules/economy/production.h"

#include <gtest/gtest.h>

#include "tests/rules/economy_fixture.h"
#include "rules/economy/resources.h"

namespace {

class Production : public EconomyMap {
 protected:
  void SetUp() override {
    EconomyMap::SetUp();
    berlin().resPool = 10;
    berlin().popPool = 10;
  }
  AreaRecord& berlin() { return gAreas[1]; }
  // The production start's fresh factory points: Berlin's factory gives 2.
  void FreshFactoryPoints() {
    // gPhase is 3 just for the reset and is left at 5 for the ProductionPhase that follows.
    gPhase = 3;
    ResetAreaFactoryPoints(PLAYER_GER);
    gPhase = 5;
  }
};

// The tank needs 3 points and gets one a phase, although the factory gives 2. It is on the map
// after the third, at a cost of 3 resources (10 to 7) and 2 population (10 to 8), the latter drawn
// only on completion.
TEST_F(Production, ConstructionAdvancesOnePointPerPhaseAndFinishesWithItsOrigin) {
  gYear = 1941;
  gMonth = 6;
  const uint32_t tank = Build(UNIT_ARMOR, 1, 3);
  for (int32_t phase = 1; phase <= 2; ++phase) {
    FreshFactoryPoints();
    ProductionPhase(PLAYER_GER);
    EXPECT_EQ(static_cast<int32_t>(gUnits[tank].buildRemaining), 3 - phase);
    EXPECT_EQ(gUnits[tank].area, 0u);
    EXPECT_EQ(berlin().factoryPointsUsed, 1u) << "one point per unit and phase";
  }
  FreshFactoryPoints();
  ProductionPhase(PLAYER_GER);
  const UnitRecord& u = gUnits[tank];
  EXPECT_EQ(u.area, 1u);
  // Placing moves the unit from its site to the map: area is set and buildArea cleared, so it no
  // longer counts as a construction.
  EXPECT_EQ(u.buildArea, 0u);
  EXPECT_EQ(u.supplied, 2);
  EXPECT_EQ(u.homeArea, 1u);
  EXPECT_EQ(u.builtFlag, 1u);
  EXPECT_EQ(u.originYear, 1941u);
  EXPECT_EQ(u.originMonth, 6u);
  EXPECT_EQ(berlin().resPool, 7u);
  EXPECT_EQ(berlin().popPool, 8u);
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"built in Berlin."}));
  ASSERT_EQ(gEconomyLog.netLines.size(), 1u);
}

TEST_F(Production, RepairedUnitCountsARepairNotANewOrigin) {
  gYear = 1942;
  gMonth = 3;
  const uint32_t tank = Build(UNIT_ARMOR, 1, 1);
  // An origin year already set is what tells a repaired unit from a new one. The year stays and
  // the repair fields are filled instead.
  gUnits[tank].originYear = 1939;
  FreshFactoryPoints();
  ProductionPhase(PLAYER_GER);
  EXPECT_EQ(gUnits[tank].originYear, 1939u);
  EXPECT_EQ(gUnits[tank].repairCount, 1u);
  EXPECT_EQ(gUnits[tank].repairArea, 1u);
  EXPECT_EQ(gUnits[tank].repairYear, 1942u);
}

// remaining is the number of points still to pay, 0 for paid and waiting, -1 for instant militia.
// The fields ending in After are Berlin's or the unit's values once the phase has run.
struct SingleUnitCase {
  const char* name;
  int32_t remaining;
  uint32_t factoryPoints;
  uint32_t popPool;
  bool placed;
  int32_t remainingAfter;
  uint32_t resPoolAfter;
  uint32_t usedAfter;
  uint32_t popAfter;
  uint32_t plannedAfter;
};

// In the first case the last point costs 1 resource (10 to 9), and planned production falls from 5
// to 4. When the population is short, the resource, the factory point and the unit's remaining
// point all go back, but planned production stays at 4.
TEST_F(Production, OneUnitInOnePhase) {
  const SingleUnitCase cases[] = {
      {"last point, population enough", 1, 2, 2, true, 0, 9, 1, 0, 4},
      {"last point, population short: this phase's payment goes back", 1, 2, 1, false, 1, 10, 0, 1, 4},
      {"already paid, population short: nothing to give back", 0, 2, 1, false, 0, 10, 0, 1, 5},
      {"already paid, population arrives", 0, 0, 2, true, 0, 10, 0, 0, 5},
      {"no factory points: not paid", 2, 0, 2, false, 2, 10, 0, 2, 5},
      {"20 or more is never paid", 25, 2, 2, false, 25, 10, 0, 2, 5},
      {"instant militia needs neither factory nor population", -1, 0, 0, true, -1, 10, 0, 0, 5},
  };
  for (const SingleUnitCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearMessages();
    berlin().factoryPoints = c.factoryPoints;
    berlin().factoryPointsUsed = 0;
    berlin().resPool = 10;
    berlin().popPool = c.popPool;
    berlin().plannedProduction = 5;
    const uint32_t unit = Build(c.remaining == -1 ? UNIT_MILITIA : UNIT_INFANTRY, 1, c.remaining);
    ProductionPhase(PLAYER_GER);
    const UnitRecord& u = gUnits[unit];
    EXPECT_EQ(u.area != 0, c.placed);
    // A placed unit's buildRemaining is not checked, so remainingAfter has no effect in those
    // rows.
    if (!c.placed) {
      EXPECT_EQ(static_cast<int32_t>(u.buildRemaining), c.remainingAfter);
    }
    EXPECT_EQ(berlin().resPool, c.resPoolAfter);
    EXPECT_EQ(berlin().factoryPointsUsed, c.usedAfter);
    EXPECT_EQ(berlin().popPool, c.popAfter);
    EXPECT_EQ(berlin().plannedProduction, c.plannedAfter);
    EXPECT_EQ(gMessageList.count, c.placed ? 1 : 0);
    // Removed whether placed or not, so that the next case again has a single unit to serve.
    DeleteUnit(unit, false, false);
  }
}

// Two factory points for three builds, made in the order 3, 1, 2. Serving them in that order would
// pay the first two; the right order pays the ones with 1 and 2 left and leaves the first at 3.
TEST_F(Production, NearestCompletionIsServedFirst) {
  berlin().factoryPoints = 2;
  const uint32_t three = Build(UNIT_INFANTRY, 1, 3);
  const uint32_t one = Build(UNIT_INFANTRY, 1, 1);
  const uint32_t two = Build(UNIT_INFANTRY, 1, 2);
  ProductionPhase(PLAYER_GER);
  EXPECT_EQ(gUnits[three].buildRemaining, 3u);
  EXPECT_EQ(gUnits[one].area, 1u);
  EXPECT_EQ(gUnits[two].buildRemaining, 1u);
}

TEST_F(Production, SupplyConstructionBecomesFiveSupplyUnitsAndFactoriesAreNotReported) {
  berlin().factoryPoints = 2;
  const uint32_t supply = Build(UNIT_SUPPLY, 1, 1);
  Build(UNIT_FACTORY, 1, 1);
  const uint32_t popBefore = berlin().popPool;
  ProductionPhase(PLAYER_GER);
  // The supply's slot may have been given to another unit, so asking whether it is live is not
  // enough; what must be gone is a supply construction in that slot.
  EXPECT_FALSE(IsLiveUnit(supply) && gUnits[supply].type == UNIT_SUPPLY && gUnits[supply].buildArea == 1);
  EXPECT_EQ(CountUnits(PLAYER_GER, 1, UNIT_SUPPLY), 5);
  // Berlin's own factory and the new one. Its completion gives no message, so only the supplies
  // are reported.
  EXPECT_EQ(CountUnits(PLAYER_GER, 1, UNIT_FACTORY), 2);
  EXPECT_EQ(berlin().popPool, popBefore - 2) << "only the factory draws population";
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"x 5 built in Berlin."}));
}

TEST_F(Production, FullUnitTableKeepsTheSupplyConstructionAndReportsWhatWasMade) {
  berlin().factoryPoints = 2;
  const uint32_t supply = Build(UNIT_SUPPLY, 1, 1);
  // Filled after the construction is made, so there is no slot left for the units it should turn
  // into.
  std::vector<uint32_t> filler = FillUnitTable();
  ASSERT_GE(filler.size(), 3u);
  ProductionPhase(PLAYER_GER);
  EXPECT_EQ(gUnits[supply].type, UNIT_SUPPLY);
  EXPECT_EQ(gUnits[supply].buildArea, 1u);
  // The last point has been paid, but the construction stays at 0 and waits for room, with nothing
  // reported.
  EXPECT_EQ(gUnits[supply].buildRemaining, 0u);
  EXPECT_EQ(gMessageList.count, 0);

  // Room for three: the record makes way for them, and three are reported.
  for (int i = 0; i < 3; ++i) {
    DeleteUnit(filler.back(), false, false);
    filler.pop_back();
  }
  ProductionPhase(PLAYER_GER);
  // Of the usual five only three could be made, and the message gives the number made.
  EXPECT_EQ(CountUnits(PLAYER_GER, 1, UNIT_SUPPLY), 3);
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"x 3 built in Berlin."}));
}

TEST_F(Production, ConstructionInALostAreaIsDeletedNotPlaced) {
  berlin().factoryPoints = 2;
  const uint32_t tank = Build(UNIT_ARMOR, 1, 1);
  // The site changes hands after the build has begun. The tank would have been finished in this
  // phase; instead it is deleted, which the hook log records, and no message is sent.
  berlin().owner = PLAYER_UN;
  ProductionPhase(PLAYER_GER);
  EXPECT_FALSE(IsLiveUnit(tank));
  EXPECT_EQ(gHookLog.destroyed, (std::vector<uint32_t>{tank}));
  EXPECT_EQ(gMessageList.count, 0);
}

// Only inRuhr goes: it has points left to pay and no factory to pay them. In the same area, the
// paid build (0) and the instant one (-1) need no factory any more and stay.
TEST_F(Production, BuildsWithoutAFactoryAreCancelledAfterProduction) {
  const uint32_t inBerlin = Build(UNIT_INFANTRY, 1, 2);
  const uint32_t inRuhr = Build(UNIT_INFANTRY, 2, 2);
  const uint32_t waiting = Build(UNIT_INFANTRY, 2, 0);
  const uint32_t instant = Build(UNIT_MILITIA, 2, -1);
  const uint32_t placedStack = Make(UNIT_INFANTRY, PLAYER_GER, 2);
  gUnits[placedStack].buildRemaining = 3;  // a placed unit is no construction
  CancelBuildsWithoutFactory();
  EXPECT_TRUE(IsLiveUnit(inBerlin));
  EXPECT_FALSE(IsLiveUnit(inRuhr));
  EXPECT_TRUE(IsLiveUnit(waiting));
  EXPECT_TRUE(IsLiveUnit(instant));
  EXPECT_TRUE(IsLiveUnit(placedStack));
}

}  // namespace
