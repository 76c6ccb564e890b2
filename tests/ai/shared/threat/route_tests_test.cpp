// The direction tests on a small coast: the Western Allies' fixed ways to
// sea, the nearest neighbour by air, by sea and past enemy air bases, the
// grid neighbour, strategic paths and the ship's port.

#include "ai/shared/threat/route_tests.h"

#include <gtest/gtest.h>

#include "ai/shared/threat/neighbour_tests.h"
#include "game/state/area_status.h"
#include "tests/ai/shared/ai_map_fixture.h"

namespace {

// German land 40 faces the seas 41, 42 and 43 (slot order). Sea 45 lies one
// step beyond 43 and two beyond 41 and 42 (through sea 44). Soviet land 46,
// beside sea 43 on a coast link, can hold an air base.
class Routes : public AiMap {
 protected:
  void SetUp() override {
    AiMap::SetUp();
    Area(40, PLAYER_GER, 2);
    for (uint32_t s = 41; s <= 45; ++s) Area(s, PLAYER_NONE, AREA_KIND_SEA);
    Area(46, PLAYER_SOV, 2);
    Link(40, 41);
    Link(40, 42);
    Link(40, 43);
    Link(41, 44);
    Link(42, 44);
    Link(44, 45);
    Link(43, 45);
    Link(43, 46, AI_LINK_COAST);
    for (uint32_t a : {24u, 25u, 63u}) Area(a, PLAYER_UN, 2);
  }
};

TEST_F(Routes, WesternAlliedFixedWaysToSea) {
  struct Case {
    uint32_t from, to;
  };
  for (const Case& c : {Case{25, 26}, Case{63, 26}, Case{24, 21}}) {
    EXPECT_EQ(AiSeaNeighbourToward(c.from, 45, PLAYER_UN), c.to) << c.from;
    EXPECT_EQ(AiSafeSeaNeighbourToward(c.from, 45, PLAYER_UN, PLAYER_GER), c.to) << c.from;
    EXPECT_EQ(AiSeaNeighbourBySea(c.from, 45, PLAYER_UN), c.to) << c.from;  // no sea neighbour: the fixed way
    EXPECT_EQ(AiSeaNeighbourToward(c.from, 45, PLAYER_GER), 0u) << "only the Western Allies' way";
  }
}

TEST_F(Routes, NearestNeighbourTowardADestination) {
  struct Case {
    const char* name;
    uint32_t (*op)(uint32_t, uint32_t, uint32_t);
    uint32_t area, destination, result;
  };
  const Case cases[] = {
      {"sea by air: 43 is one step from 45", AiSeaNeighbourToward, 40, 45, 43},
      {"sea by air: 41 and 42 tie for 44, the first wins", AiSeaNeighbourToward, 40, 44, 41},
      {"a sea area is its own way to sea", AiSeaNeighbourToward, 44, 40, 44},
      {"sea by sea", AiSeaNeighbourBySea, 40, 45, 43},
      {"sea by sea toward the area itself: the first sea neighbour", AiSeaNeighbourBySea, 40, 40, 41},
      {"land toward: a land area is itself", AiLandNeighbourToward, 40, 45, 40},
      {"land toward from sea 43: 40 or 46, 46 is the destination", AiLandNeighbourToward, 43, 46, 46},
      {"land toward from sea 43 to 40", AiLandNeighbourToward, 43, 40, 40},
      {"land toward from sea 44: no land neighbour", AiLandNeighbourToward, 44, 40, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.op(c.area, c.destination, PLAYER_GER), c.result) << c.name;
}

TEST_F(Routes, SafeWayPassesOverSeasBesideEnemyAirBases) {
  EXPECT_EQ(AiSafeSeaNeighbourToward(40, 45, PLAYER_GER, PLAYER_SOV), 43u);  // no air base yet
  Unit(UNIT_FIGHTER, PLAYER_SOV, 46);
  RecomputeAreaStatus(0);
  EXPECT_EQ(AiSafeSeaNeighbourToward(40, 45, PLAYER_GER, PLAYER_SOV), 41u);
  EXPECT_EQ(AiSafeSeaNeighbourToward(40, 40, PLAYER_GER, PLAYER_SOV), 41u);
  EXPECT_EQ(AiSafeSeaNeighbourToward(40, 45, PLAYER_GER, PLAYER_NONE), 43u);  // nobody's bases
  // Bases beside every sea neighbour: no safe way.
  Area(47, PLAYER_SOV, 2);
  Link(41, 47, AI_LINK_COAST);
  Link(42, 47, AI_LINK_COAST);
  Unit(UNIT_TACTICAL_BOMBER, PLAYER_SOV, 47);
  RecomputeAreaStatus(0);
  EXPECT_EQ(AiSafeSeaNeighbourToward(40, 45, PLAYER_GER, PLAYER_SOV), 0u);
}

TEST_F(Routes, GridNeighbourNearestByLand) {
  // 50 borders 51 and 52 (German) and 53 (Soviet); destination 55 is one
  // step from 52 and two from 51 (through 54).
  for (uint32_t a = 50; a <= 55; ++a) Area(a, a == 53 ? PLAYER_SOV : PLAYER_GER, 2);
  Link(50, 51);
  Link(50, 52);
  Link(50, 53);
  Link(51, 54);
  Link(54, 55);
  Link(52, 55);
  Link(53, 55);
  for (uint32_t a : {51u, 52u, 53u, 55u}) gAreas[a].resourceGrid[PLAYER_GER][0] = 3;
  EXPECT_EQ(AiGridNeighbourToward(50, 55, PLAYER_GER), 52u);
  gAreas[52].resourceGrid[PLAYER_GER][0] = 4;  // another grid
  EXPECT_EQ(AiGridNeighbourToward(50, 55, PLAYER_GER), 51u);
  gAreas[51].resourceGrid[PLAYER_GER][0] = 0;
  EXPECT_EQ(AiGridNeighbourToward(50, 55, PLAYER_GER), 0u);  // 53 is not German
}

TEST_F(Routes, StrategicPathsEndInOwnLandOrAtSea) {
  for (uint32_t a = 60; a <= 62; ++a) Area(a, PLAYER_GER, 2);
  Area(63, PLAYER_SOV, 2);
  Area(64, PLAYER_GER, 2);
  Link(60, 61);
  Link(61, 62);
  Link(62, 63);
  for (uint32_t a = 60; a <= 62; ++a) Unit(UNIT_RAIL_LINE, PLAYER_GER, a);
  RecomputeAreaStatus(0);
  EXPECT_TRUE(AiStratPathExists(PLAYER_GER, 60, 62));
  EXPECT_FALSE(AiStratPathExists(PLAYER_GER, 60, 63));  // Soviet land
  EXPECT_FALSE(AiStratPathExists(PLAYER_GER, 60, 64));  // no way there
}

TEST_F(Routes, PortForAShip) {
  const uint32_t ship = Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 41);
  RecomputeAreaStatus(0);
  // No candidate on the destination's grid: the destination itself.
  EXPECT_EQ(AiFindPortForShip(ship, 45), 45u);
  // Sea 44 beside the ship, on the destination's grid: taken without a move
  // check while the ship is fresh; its distance 1 to 45 then stops the search.
  for (uint32_t a : {44u, 45u}) gAreas[a].resourceGrid[PLAYER_GER][0] = 2;
  EXPECT_EQ(AiFindPortForShip(ship, 45), 44u);
}

}  // namespace
