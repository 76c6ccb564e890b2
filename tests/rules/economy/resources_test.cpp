/*
 * Checks how factory, resource and population points are handed out, moved between areas and
 * counted, along with the area searches and reach tests that support this. Each test sets area
 * fields directly, runs one rule and reads the fields back. Points move only between areas that
 * share an owner and a grid number, so several tests put one area on another grid to show that it
 * is left alone. Reach is tested twice, through a replaced path hook and through the real movement
 * rules.
 */
#include "rules/economy/resources.h"

#include <gtest/gtest.h>

#include "tests/rules/economy_fixture.h"
#include "game/state/area_status.h"

namespace {

class Resources : public EconomyMap {};

TEST_F(Resources, SlowProductionGivesFactoryPointsOnceEveryIntervalPlusOne) {
  gPhase = 3;
  gSlowProd.value[PLAYER_GER] = 2;
  // An interval of 2 gives points in phases 0, 3 and 6 of the loop and none in the two phases
  // between.
  const uint32_t expected[] = {2, 0, 0, 2, 0, 0, 2};
  for (uint32_t phase = 0; phase < 7; ++phase) {
    SCOPED_TRACE(phase);
    ResetAreaFactoryPoints(PLAYER_GER);
    EXPECT_EQ(UnusedFactoryPoints(1), static_cast<int32_t>(expected[phase]));
    // Without spending them, the old points would still count as unused in the next phase and hide
    // whether new ones were given.
    gAreas[1].factoryPointsUsed = gAreas[1].factoryPoints;  // spent in production
  }
  gSlowProd.value[PLAYER_UN] = 0;
  ResetAreaFactoryPoints(PLAYER_UN);
  EXPECT_EQ(gAreas[5].factoryPoints, 2u);
  EXPECT_EQ(gAreas[5].ownerChangeWord, 2u);
  EXPECT_EQ(gAreas[1].factoryPoints, 0u) << "every other area starts afresh";
}

TEST_F(Resources, ChinaTradesOnlyInAprilAndOctoberWhileItHoldsItsKeyAreas) {
  gAreaCount = 400;
  for (uint32_t a : {195u, 197u, 169u, 167u, 344u, 350u, 161u}) MakeArea(a, PLAYER_CHI, 2, 15);
  // The 9 is a marker: it survives if the phase is skipped for China and becomes 0 if the phase
  // runs.
  gAreas[195].resourcePhaseValue = 9;
  gMonth = 1;
  ResourcePhase(PLAYER_CHI);
  EXPECT_EQ(gAreas[195].resourcePhaseValue, 9u);
  EXPECT_FALSE(ChinaKeyAreaLost());
  gMonth = 4;
  ResourcePhase(PLAYER_CHI);
  EXPECT_EQ(gAreas[195].resourcePhaseValue, 0u);
  gAreas[195].resourcePhaseValue = 9;
  gMonth = 1;
  // Losing one key area is enough to let the phase run in January, the month that was skipped
  // above.
  gAreas[350].owner = PLAYER_JAP;
  EXPECT_TRUE(ChinaKeyAreaLost());
  ResourcePhase(PLAYER_CHI);
  EXPECT_EQ(gAreas[195].resourcePhaseValue, 0u);
}

TEST_F(Resources, GridDrawLeavesLessBehindPassByPass) {
  // Berlin draws from Ruhr and Paris (same owner, same grid); Poland is on
  // another grid.
  for (uint32_t a : {1u, 2u, 3u, 10u}) gAreas[a].resourceGrid[PLAYER_GER][0] = 5;
  gAreas[3].resourceGrid[PLAYER_GER][0] = 6;
  struct Case {
    const char* name;
    uint32_t berlinUnits;
    uint32_t ruhrPool, ruhrUnits, ruhrPlanned;
    int32_t n;
    uint32_t berlinAfter, ruhrAfter;
  };
  // Berlin wants n plus two for each of its resource units, and gets at most what Ruhr holds
  // beyond its planned production. In the second row it wants 1 + 2 = 3 of 6 and gets 3; in the
  // third it wants 2, but 5 - 4 leaves only 1. Ruhr's own resource units merely delay the draw to
  // a later pass, as the last row shows.
  const Case cases[] = {
      {"pass 0 keeps the donor's resource units and allows Berlin's", 0, 6, 2, 0, 1, 1, 5},
      {"one resource unit counts as two", 1, 6, 3, 0, 1, 3, 3},
      {"planned production is never given away", 0, 5, 0, 4, 2, 1, 4},
      {"nothing wanted and no resource units: nothing moves", 0, 6, 0, 0, 0, 0, 6},
      {"last pass takes everything spare", 0, 3, 3, 0, 3, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gAreas[1].resPool = 0;
    gAreas[1].resourceUnits = c.berlinUnits;
    gAreas[1].plannedProduction = 0;
    gAreas[2].resPool = c.ruhrPool;
    gAreas[2].resourceUnits = c.ruhrUnits;
    gAreas[2].plannedProduction = c.ruhrPlanned;
    // Poland's 9 points would cover any row, so they would be drawn on if the grid number were
    // ignored.
    gAreas[3].resPool = 9;
    gAreas[10].resPool = 0;
    TakeResourcesForArea(1, c.n);
    EXPECT_EQ(gAreas[1].resPool, c.berlinAfter);
    EXPECT_EQ(gAreas[2].resPool, c.ruhrAfter);
    EXPECT_EQ(gAreas[3].resPool, 9u);
    EXPECT_EQ(gAreas[1].resPool + gAreas[2].resPool, c.ruhrPool) << "points are moved, not made";
  }
}

TEST_F(Resources, ResourcePointCounts) {
  for (uint32_t a : {1u, 2u, 8u, 10u}) gAreas[a].resPool = 3;
  gAreas[2].resourcePointsUsed = 1;
  gAreas[2].unitsBuilding = 2;
  SetAreaIsolated(8, PLAYER_GER, true);
  int32_t building = 0;
  EXPECT_EQ(CountResourcePoints(PLAYER_GER, 0, &building, 0, true, false), 9) << "Norway is cut off";
  EXPECT_EQ(building, 2);
  // The last flag adds Ruhr's one used point to both totals, 9 to 10 and 2 to 3; Norway stays out.
  EXPECT_EQ(CountResourcePoints(PLAYER_GER, 0, &building, 0, true, true), 10);
  EXPECT_EQ(building, 3);
  // A negative number picks a single area, and being cut off does not matter then.
  EXPECT_EQ(CountResourcePoints(PLAYER_GER, -8, nullptr, 0, true, false), 3) << "one area, whoever holds it";

  // Resource units: undamaged 2, damaged once 1, reserved or carried never.
  Make(UNIT_RESOURCE, PLAYER_GER, 1);
  const uint32_t damaged = Make(UNIT_RESOURCE, PLAYER_GER, 1);
  gUnits[damaged].damage = 1;
  const uint32_t wrecked = Make(UNIT_RESOURCE, PLAYER_GER, 1);
  gUnits[wrecked].damage = 2;
  // The half is dropped, and Berlin's pool of 3 is left out because the fifth argument is false.
  EXPECT_EQ(CountResourcePoints(PLAYER_GER, -1, nullptr, 0, false, false), 1) << "(2 + 1 + 0) / 2";
  EXPECT_EQ(CountResourcePoints(-PLAYER_GER, -1, nullptr, 0, false, false), 0);
}

TEST_F(Resources, FindAreaWithOwnerSteps) {
  EXPECT_EQ(FindAreaWithOwner(PLAYER_GER, 0, 1, 0, 0), 1u);
  // The search starts beyond the given area and passes over those of other owners; 0 means that
  // nothing was found.
  EXPECT_EQ(FindAreaWithOwner(PLAYER_GER, 3, 1, 0, 0), 8u);
  EXPECT_EQ(FindAreaWithOwner(PLAYER_GER, 0, -1, 0, 0), 10u);
  EXPECT_EQ(FindAreaWithOwner(PLAYER_GER, 10, 1, 0, 0), 0u) << "no wrap";
  EXPECT_EQ(FindAreaWithOwner(PLAYER_GER, 1, 1, 1, 0), 0u) << "only Berlin has a factory";
  EXPECT_EQ(FindAreaWithOwner(PLAYER_UN, 0, 1, 1, 9), 5u);
  gNations[9].atWar[PLAYER_GER] = 1;
  gAreas[6].owner = PLAYER_GER;  // occupied Scotland
  EXPECT_EQ(FindAreaWithOwner(PLAYER_GER, 0, 1, 0, NATION_OCCUPIED), 6u);
  EXPECT_EQ(FindAreaWithOwner(0, 3, 1, 0, 1), 8u) << "sea areas have no nation under a filter";
}

TEST_F(Resources, PopulationGrowsAndRefillsFromTheGrid) {
  gAreas[2].population = 3;
  gAreas[8].population = 2;
  gNations[1].atWar[PLAYER_UN] = 1;
  gAreas[9].nation = 1;  // British-held German Belgium: occupied
  gAreas[9].population = 4;
  gPartisanAttack[PLAYER_UN] = 1;
  GrowPopulationPools();
  EXPECT_EQ(gAreas[1].popPool, 5u);
  EXPECT_EQ(gAreas[2].popPool, 3u);
  EXPECT_EQ(gAreas[9].popPool, 0u);
  // Occupied population feeds the partisans instead of the pool.
  EXPECT_EQ(gAreas[9].partisans, 4);

  for (uint32_t a : {1u, 2u, 8u}) gAreas[a].resourceGrid[PLAYER_GER][0] = 5;
  // Berlin holds 5 and needs 9, so it is 4 short. Ruhr holds 3 and needs 1, so it can spare 2:
  // Berlin ends at 7 and Ruhr at 1.
  gAreas[1].unitsFinishing = 9;
  gAreas[2].unitsFinishing = 1;
  gAreas[8].resourceGrid[PLAYER_GER][0] = 6;  // not Berlin's grid
  RefillPopulationPools(PLAYER_GER);
  EXPECT_EQ(gAreas[1].popPool, 7u) << "Ruhr spares what it does not need";
  EXPECT_EQ(gAreas[2].popPool, 1u);
  EXPECT_EQ(gAreas[8].popPool, 2u);
}

TEST_F(Resources, ReachingANeighbourGoesThroughTheMoveRules) {
  // Static, so that the lambda can use it with an empty capture list; it therefore has to be
  // cleared at the start of each run.
  static std::vector<uint32_t> asked;
  asked.clear();
  gTurnHooks.FindPathWithin = [](uint32_t, uint32_t, uint32_t to, uint32_t mode, uint32_t flags) {
    asked.push_back(to);
    return mode == 5 && flags == 768 && to == 3;
  };
  EXPECT_TRUE(CanReachNeighbourOf(PLAYER_GER, 1, 2));  // Ruhr's neighbour Poland
  // Neighbours are asked in list order, the starting area included, and the search stops at the
  // first one within reach.
  EXPECT_EQ(asked, (std::vector<uint32_t>{1, 3}));
  EXPECT_FALSE(CanReachNeighbourOf(PLAYER_GER, 1, 6)) << "Scotland's only neighbour is British";
}

TEST_F(Resources, ReachingANeighbourByTheMovementRules) {
  // The movement rules' own search: by rail from Berlin to Poland's
  // neighbours (Ruhr and Paris hold German rail lines); Scotland's only
  // neighbour is British.
  gCurrentPlayer = PLAYER_UN;  // priced for Germany whoever is moving
  EXPECT_TRUE(CanReachNeighbourOf(PLAYER_GER, 1, 3));
  EXPECT_FALSE(CanReachNeighbourOf(PLAYER_GER, 1, 6));
  // Taking away the rail capacity turns the same question from true to false, so the first answer
  // depended on rail.
  for (uint32_t a = 1; a < gAreaCount; ++a) gAreas[a].transportCapacity[PLAYER_GER] = 0;
  EXPECT_FALSE(CanReachNeighbourOf(PLAYER_GER, 1, 3)) << "no rail capacity anywhere";
}

TEST_F(Resources, ForeignSupplyUnitsPassToTheAreaOwner) {
  const uint32_t inLondon = Make(UNIT_SUPPLY, PLAYER_GER, 5);
  const uint32_t atHome = Make(UNIT_SUPPLY, PLAYER_GER, 1);
  TransferForeignSupplyUnits(PLAYER_GER);
  EXPECT_EQ(gUnits[inLondon].owner, PLAYER_UN);
  EXPECT_EQ(gUnits[atHome].owner, PLAYER_GER);
}

}  // namespace
