// Area distances on small maps, the cache and when it is cleared, and the
// hooks through which the lower layers clear it.

#include <gtest/gtest.h>

#include <vector>

#include "../movement_fixture.h"
#include "reference_search.h"
#include "game/save/save_game.h"
#include "game/state/state_queries.h"
#include "game/scenario/scenario_hooks.h"
#include "rules/turn/startup.h"
#include "rules/war_end/victory_hooks.h"

namespace {

// 1 - 2 - 3 - 4 land of Germany (MOVECOST 2 for 1 and 2), 5 Britain beside 4,
// 6 a sea beside 1 (coastal) and 5 (free link); 7 listed by 3 but not
// listing it back; 9 - 8 - 10 a chain of MOVECOST 600 beside 4.
class DistanceTest : public MovementMap {
 protected:
  void SetUp() override {
    MovementMap::SetUp();
    Area(1, PLAYER_GER, 2, 2);
    Area(2, PLAYER_GER, 2, 2);
    Area(3, PLAYER_GER, 2);
    Area(4, PLAYER_GER, 2);
    Area(5, PLAYER_UN, 2);
    Area(6, PLAYER_NONE, AREA_KIND_SEA);
    Area(7, PLAYER_GER, 2);
    Area(8, PLAYER_GER, 2, 600);
    Area(9, PLAYER_GER, 2, 600);
    Area(10, PLAYER_GER, 2, 600);
    Link(1, 2);
    Link(2, 3);
    Link(3, 4);
    Link(4, 5);
    Link(1, 6, 3);
    Link(6, 5, 5);
    AddNeighbour(3, 7, 0);
    Link(4, 9);
    Link(9, 8);
    Link(8, 10);
  }
};

TEST_F(DistanceTest, DistancesByMode) {
  struct Case {
    uint32_t a, b, mode;
    int32_t adjacency;
    int32_t expected;
  };
  const Case cases[] = {
      {1, 1, 3, 0, 0},    {1, 0, 3, 0, 9999},  {0, 1, 0, 0, 9999},  {1, 11, 0, 0, 9999},  // gAreaCount is 11
      {1, 3, 0, 0, 2},    {1, 5, 0, 0, 1},     {1, 4, 0, 0, 2},     {1, 2, 3, 0, 2},
      {1, 2, 3, 1, 1},    {1, 2, 1, 0, 1},     {1, 3, 3, 0, 3},     {1, 5, 1, 0, 1},
      {3, 7, 0, 0, 9999}, {7, 3, 0, 0, 9999},  {4, 10, 0, 0, 3},    {4, 8, 3, 0, 601},
      {4, 10, 3, 0, 9999}, {1, 6, 2, 0, 1},    {1, 4, 4, 0, 9999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b << " mode " << c.mode << " adjacency " << c.adjacency);
    EXPECT_EQ(AreaDistance(c.a, c.b, c.mode, c.adjacency, 0), c.expected);
    EXPECT_EQ(AreaDistance(c.a, c.b, c.mode, c.adjacency, 0), c.expected) << "from the cache";
  }
}

TEST_F(DistanceTest, TheCacheKeepsEachModeInItsBlock) {
  EXPECT_EQ(AreaDistance(1, 4, 0, 0, 0), 2);
  EXPECT_EQ(CachedAreaDistance(1, 4, 0), 2);
  EXPECT_EQ(CachedAreaDistance(4, 1, 0), 0);
  EXPECT_EQ(ComputeDistances(4, 1, 0), 2) << "the reverse pair";
  EXPECT_EQ(CachedAreaDistance(4, 1, 0), 2);
  // The port rebase prices no link: it is never cached, and leaves block 0 alone.
  EXPECT_EQ(AreaDistance(2, 4, 4, 0, 0), 9999);
  EXPECT_EQ(CachedAreaDistance(2, 4, 0), 0);
  EXPECT_EQ(AreaDistance(2, 4, 0, 0, 0), 2);
  // Modes 6 and 7 share block 5.
  gAreas[2].transportCapacity[PLAYER_GER] = 9;
  EXPECT_EQ(AreaDistance(1, 2, 7, 0, 0), 2);
  EXPECT_EQ(CachedAreaDistance(1, 2, 5), 2);
  EXPECT_EQ(CachedAreaDistance(1, 2, 6), 2);
  // A recompute searches again.
  EXPECT_EQ(AreaDistance(1, 2, 3, 0, 0), 2);
  gAreas[2].moveCost = 1;
  gAreas[1].moveCost = 1;
  EXPECT_EQ(AreaDistance(1, 2, 3, 0, 0), 2) << "still the cached value";
  EXPECT_EQ(AreaDistance(1, 2, 3, 0, 1), 1);
}

TEST_F(DistanceTest, AChangeOfOwnerClearsWhatDependsOnIt) {
  EXPECT_EQ(AreaDistance(1, 3, 0, 0, 0), 2);
  EXPECT_EQ(AreaDistance(1, 4, 0, 0, 0), 2);
  EXPECT_EQ(AreaDistance(1, 3, 3, 0, 0), 3);
  EXPECT_EQ(AreaDistance(2, 6, 1, 0, 0), 3);
  gAreas[4].owner = PLAYER_UN;
  ClearDistancesAfterOwnerChange(4);
  EXPECT_EQ(CachedAreaDistance(1, 4, 0), 0) << "the area's row and column";
  EXPECT_EQ(CachedAreaDistance(1, 3, 0), 2) << "other pairs of an ownership-free mode stay";
  EXPECT_EQ(CachedAreaDistance(2, 6, 1), 3);
  EXPECT_EQ(CachedAreaDistance(1, 3, 3), 0) << "land prices depend on who owns what";
  EXPECT_EQ(AreaDistance(1, 4, 0, 0, 0), 2);
}

TEST_F(DistanceTest, OwnershipBlocksArePricedForTheCurrentPlayer) {
  EXPECT_EQ(AreaDistance(1, 3, 3, 0, 0), 3);
  EXPECT_EQ(AreaDistance(1, 3, 0, 0, 0), 2);
  gCurrentPlayer = PLAYER_UN;
  EXPECT_EQ(CachedAreaDistance(1, 3, 3), 3);
  EXPECT_EQ(AreaDistance(1, 3, 3, 0, 0), 3);
  EXPECT_EQ(CachedAreaDistance(1, 4, 3), 0);
  gCurrentPlayer = PLAYER_GER;
  EXPECT_EQ(AreaDistance(2, 4, 3, 0, 0), 2);
  EXPECT_EQ(CachedAreaDistance(1, 3, 3), 0) << "filled for the Western Allies, cleared for Germany";
  EXPECT_EQ(CachedAreaDistance(1, 3, 0), 2);
}

TEST_F(DistanceTest, PlayersWithinRange) {
  EXPECT_TRUE(PlayersWithinRange(PLAYER_GER, PLAYER_UN, 1));
  EXPECT_TRUE(PlayersWithinRange(PLAYER_GER, PLAYER_GER, 0));
  gAreas[4].owner = PLAYER_JAP;
  gAreas[9].owner = PLAYER_JAP;
  gAreas[8].owner = PLAYER_JAP;
  gAreas[6].kind = 2;  // the sea becomes Japanese land beside Berlin
  ClearAllAreaDistances();
  EXPECT_FALSE(PlayersWithinRange(PLAYER_SOV, PLAYER_UN, 5)) << "the Soviet Union holds nothing";
  EXPECT_TRUE(PlayersWithinRange(PLAYER_JAP, PLAYER_UN, 1));
  EXPECT_FALSE(PlayersWithinRange(PLAYER_GER, PLAYER_UN, 0));
}

TEST_F(DistanceTest, TheLowerLayersClearTheCacheThroughTheProgramsHooks) {
  InstallRulesHooks();
  EXPECT_EQ(AreaDistance(1, 6, 2, 0, 0), 1);
  EXPECT_EQ(AreaDistance(1, 3, 0, 0, 0), 2);
  gScenarioHooks.ClearAreaDistances(2, 6);  // a PORT line of the area data file
  EXPECT_EQ(CachedAreaDistance(1, 6, 2), 0);
  EXPECT_EQ(CachedAreaDistance(1, 3, 0), 2);
  EXPECT_EQ(gVictoryHooks.AreaDistance(1, 4, 0, 1), 2);

  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  UnitPath path;
  ASSERT_GT(FindPath(unit, 3, 1, 2, &path, 0), 0);
  EXPECT_TRUE(HasKeptUnitPath(unit));
  ResetGameState();  // before a new game and a load
  EXPECT_EQ(CachedAreaDistance(1, 3, 0), 0);
  EXPECT_EQ(KeptUnitPathCount(), 0u);
  ResetScenarioHooks();
  ResetVictoryHooks();
  ResetSaveHooks();
}

// A search keeps the whole row of its start: every new pair from an area
// searched before is a table read, with the distance a search of that very
// pair finds.
TEST_F(DistanceTest, ASearchKeepsTheWholeRowOfItsStart) {
  for (uint32_t mode : {0u, 1u, 2u, 3u, 5u}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    const uint64_t before = DistanceSearchCount();
    for (uint32_t b = 2; b <= 10; ++b) {
      AreaDistance(1, b, mode, 0, 0);
      EXPECT_EQ(CachedAreaDistance(1, b, mode), reference::SearchDistance(1, b, mode)) << "to " << b;
    }
    // Strategic rows: one toward land of another side (Britain), one toward the rest.
    EXPECT_EQ(DistanceSearchCount() - before, mode == 5 ? 2u : 1u);
  }
}

// 11: German land reached from the sea 6 over a strait, which a land move
// takes only into an area of its own side's player.
class OwnerDistanceTest : public DistanceTest {
 protected:
  void SetUp() override {
    DistanceTest::SetUp();
    Area(11, PLAYER_GER, 2);
    Link(6, 11, 2);
  }
};

TEST_F(OwnerDistanceTest, AnOwnerChangeSearchesAnewOnlyWhatReadsTheOwners) {
  EXPECT_EQ(AreaDistance(1, 3, 0, 0, 0), 2);
  EXPECT_EQ(AreaDistance(1, 3, 3, 0, 0), 3);
  EXPECT_EQ(AreaDistance(6, 11, 3, 0, 0), 1);
  EXPECT_EQ(AreaDistance(1, 3, 5, 0, 0), 4);
  const uint64_t before = DistanceSearchCount();
  gAreas[11].owner = PLAYER_UN;
  ClearDistancesAfterOwnerChange(11);
  // Link counts and land moves out of a land area read only the map.
  EXPECT_EQ(AreaDistance(1, 4, 0, 0, 0), 2);
  EXPECT_EQ(AreaDistance(1, 4, 3, 0, 0), 4);
  EXPECT_EQ(DistanceSearchCount(), before) << "their kept rows answer";
  // A land move out of the sea reads who owns the coast.
  EXPECT_EQ(AreaDistance(6, 11, 3, 0, 0), DISTANCE_UNREACHABLE);
  EXPECT_EQ(DistanceSearchCount(), before + 1);
  EXPECT_EQ(AreaDistance(1, 3, 5, 0, 0), 4);
  EXPECT_EQ(DistanceSearchCount(), before + 2) << "strategic rows read the owners";
}

// Embarking over a link that is not coastal needs a rail line: strategic
// distances follow rail lines placed and removed.
TEST_F(OwnerDistanceTest, StrategicDistancesFollowTheRailLines) {
  Area(12, PLAYER_GER, 2);
  Link(12, 6, 0);
  EXPECT_EQ(AreaDistance(12, 6, 5, 0, 0), DISTANCE_UNREACHABLE);
  EXPECT_EQ(AreaDistance(12, 1, 5, 0, 0), DISTANCE_UNREACHABLE);
  EXPECT_EQ(AreaDistance(1, 6, 5, 0, 0), 2) << "a coastal link out of an own area needs none";
  const uint32_t rail = Unit(UNIT_RAIL_LINE, PLAYER_GER, 12);
  EXPECT_EQ(AreaDistance(12, 6, 5, 0, 0), 2);
  EXPECT_EQ(AreaDistance(12, 1, 5, 0, 0), 3);
  EXPECT_EQ(AreaDistance(1, 3, 0, 0, 0), 2);
  const uint64_t before = DistanceSearchCount();
  DeleteUnit(rail, false, false);
  EXPECT_EQ(AreaDistance(12, 6, 5, 0, 0), DISTANCE_UNREACHABLE);
  EXPECT_EQ(AreaDistance(1, 4, 0, 0, 0), 2);
  EXPECT_EQ(DistanceSearchCount(), before + 1) << "the other blocks stay";
}

TEST_F(OwnerDistanceTest, RowsThatReadTheOwnersArePricedForTheAskingPlayer) {
  EXPECT_EQ(AreaDistance(6, 11, 3, 0, 0), 1);
  gCurrentPlayer = PLAYER_UN;
  EXPECT_EQ(AreaDistance(6, 11, 3, 0, 0), DISTANCE_UNREACHABLE);
  gCurrentPlayer = PLAYER_GER;
  EXPECT_EQ(AreaDistance(6, 11, 3, 0, 0), 1);
  EXPECT_EQ(AreaDistance(6, 10, 3, 0, 0), DISTANCE_UNREACHABLE);
}

// A map on which the search holds far more than 500 entries at once: the
// result is still the cheapest (the spine, one per link).
TEST_F(DistanceTest, ASearchOnADenseMapGrowsItsQueue) {
  const uint32_t last = BuildQueueStressMap();
  EXPECT_EQ(AreaDistance(1, last, 3, 0, 0), static_cast<int32_t>((last - 1) / 16 * 5 + 4));
  EXPECT_GT(LastDistanceQueuePeak(), 500u);
  EXPECT_EQ(AreaDistance(1, 7, 3, 0, 0), 4 + 10) << "a side area of the first group, by its cheapest link";
}

}  // namespace
