// The neighbour tests and the unit and installation tests on small maps: the
// kind-7 links that are no border, the owners that count, the fixed areas
// whose units stay, the air drop's exact distance.

#include "ai/shared/threat/neighbour_tests.h"

#include <gtest/gtest.h>

#include "game/state/area_status.h"
#include "tests/ai/shared/ai_map_fixture.h"

namespace {

// Land area 1 (German) and its neighbours:
//   2 German across a kind-7 link   3 German           4 Soviet
//   5 sea                           6 Neutral          7 Japanese
// Area 10 borders only the German area 11, across a kind-7 link.
class Neighbours : public AiMap {
 protected:
  void SetUp() override {
    AiMap::SetUp();
    Area(1, PLAYER_GER, 2);
    Area(2, PLAYER_GER, 2);
    Area(3, PLAYER_GER, 2);
    Area(4, PLAYER_SOV, 2);
    Area(5, PLAYER_NONE, AREA_KIND_SEA);
    Area(6, PLAYER_NEU, 2);
    Area(7, PLAYER_JAP, 2);
    Link(1, 2, AI_LINK_NO_BORDER);
    Link(1, 3);
    Link(1, 4);
    Link(1, 5, AI_LINK_COAST);
    Link(1, 6);
    Link(1, 7);
    Area(10, PLAYER_SOV, 2);
    Area(11, PLAYER_GER, 2);
    Link(10, 11, AI_LINK_NO_BORDER);
  }
  static void Recount() { RecomputeAreaStatus(0); }
};

TEST_F(Neighbours, BordersSkipKindSevenLinksWhereTheySaySo) {
  EXPECT_EQ(AiFirstPlayerLandNeighbour(1, PLAYER_GER), 3u);  // 2 lies across a kind-7 link
  EXPECT_EQ(AiCountPlayerLandNeighbours(1, PLAYER_GER), 1);
  EXPECT_EQ(AiBordersPlayerLand(10, PLAYER_GER), 0);
  EXPECT_EQ(AiFirstPlayerLandNeighbour(10, PLAYER_GER), 0u);
  // The foreign-land test does not look at link kinds.
  EXPECT_EQ(AiBordersForeignLand(10, PLAYER_SOV), 1);
  // Neutral, unowned and own land are not foreign; a special area borders nothing.
  Area(20, PLAYER_GER, 2);
  Area(21, PLAYER_NEU, 2);
  Area(22, PLAYER_NONE, 2);
  Link(20, 21);
  Link(20, 22);
  Link(20, 1);
  EXPECT_EQ(AiBordersForeignLand(20, PLAYER_GER), 0);
  EXPECT_EQ(AiBordersForeignLand(20, PLAYER_SOV), 1);
  gAreas[20].kind = AREA_KIND_SPECIAL;
  EXPECT_EQ(AiBordersForeignLand(20, PLAYER_SOV), 0);
  // Nobody (player 0) borders nothing, even unowned land.
  EXPECT_EQ(AiBordersPlayerLand(20, PLAYER_NONE), 0);
}

TEST_F(Neighbours, AdjacentLandForcesNeedCombatUnitsAcrossABorder) {
  Unit(UNIT_INFANTRY, PLAYER_GER, 2);  // across the kind-7 link: not adjacent
  Unit(UNIT_SUPPLY, PLAYER_GER, 3);    // not a combat unit
  Unit(UNIT_ARMOR, PLAYER_SOV, 3);     // not the player's
  Recount();
  EXPECT_FALSE(AiHasAdjacentLandForces(1, PLAYER_GER));
  Unit(UNIT_MILITIA, PLAYER_GER, 3);
  Recount();
  EXPECT_TRUE(AiHasAdjacentLandForces(1, PLAYER_GER));
  EXPECT_FALSE(AiHasAdjacentLandForces(1, PLAYER_NONE));
}

TEST_F(Neighbours, HostileNeighboursAreForeignAreasHoldingTheirOwnersCombatUnits) {
  Unit(UNIT_INFANTRY, PLAYER_SOV, 4);  // counts
  Unit(UNIT_INFANTRY, PLAYER_NEU, 6);  // neutral: never hostile
  Unit(UNIT_SUPPLY, PLAYER_JAP, 7);    // no combat unit
  Unit(UNIT_INFANTRY, PLAYER_SOV, 3);  // own area
  Recount();
  EXPECT_EQ(AiCountHostileNeighbours(1, PLAYER_GER), 1);
  Unit(UNIT_FIGHTER, PLAYER_JAP, 7);
  Recount();
  EXPECT_EQ(AiCountHostileNeighbours(1, PLAYER_GER), 2);
  // Seen by the Soviets: German area 3 holds only Soviet units, so only Japan's 7 counts.
  EXPECT_EQ(AiCountHostileNeighbours(1, PLAYER_SOV), 1);
}

TEST_F(Neighbours, MajorityOfLandNeighbours) {
  // Area 30 with P own and E enemy land neighbours.
  struct Case {
    int own, enemy;
    bool held;
  };
  const Case cases[] = {{1, 2, false}, {2, 3, true}, {1, 1, true}, {0, 0, true}, {0, 1, false}};
  for (const Case& c : cases) {
    Area(30, PLAYER_GER, 2);
    std::memset(gAreas[30].neighbours, 0, sizeof gAreas[30].neighbours);
    uint32_t next = 31;
    for (int i = 0; i < c.own; ++i, ++next) {
      Area(next, PLAYER_GER, 2);
      AddNeighbour(30, next, 0);
    }
    for (int i = 0; i < c.enemy; ++i, ++next) {
      Area(next, PLAYER_SOV, 2);
      AddNeighbour(30, next, 0);
    }
    Area(next, PLAYER_SOV, AREA_KIND_SEA);  // a sea neighbour counts for nobody
    AddNeighbour(30, next, 0);
    EXPECT_EQ(AiHoldsNeighbourMajority(30, PLAYER_GER, PLAYER_SOV), c.held) << c.own << " vs " << c.enemy;
  }
  // An enemy of 0 is nobody: the majority holds.
  EXPECT_TRUE(AiHoldsNeighbourMajority(1, PLAYER_SOV, PLAYER_NONE));
}

TEST_F(Neighbours, AirFleetAndPortNeighbours) {
  Unit(UNIT_FIGHTER, PLAYER_SOV, 3);  // not the owner's air
  Recount();
  EXPECT_EQ(AiHasAdjacentAir(1, PLAYER_GER), 0);
  Unit(UNIT_TACTICAL_BOMBER, PLAYER_GER, 3);
  Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 3);
  Unit(UNIT_SUBMARINE_FLEET, PLAYER_GER, 4);
  Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 5);  // at sea: not in a port
  Recount();
  EXPECT_EQ(AiHasAdjacentAir(1, PLAYER_GER), 1);
  EXPECT_EQ(AiFleetsInPortsAround(1, PLAYER_GER), 2);
  // Ports: the first own land neighbour with a port, else the area itself.
  EXPECT_EQ(AiOwnPortNeighbour(1, PLAYER_GER), 1u);
  SetPorts(3, {5});
  EXPECT_EQ(AiOwnPortNeighbour(1, PLAYER_GER), 3u);
  // The coastal air base: only across a kind-5 link. From sea area 5, area 1 is
  // such a base once it holds German air units.
  Link(5, 3, 0);
  EXPECT_EQ(AiCoastalAirBase(5, PLAYER_GER), 0u);  // 3 holds air but is no coast link of 5
  Unit(UNIT_FIGHTER, PLAYER_GER, 1);
  Recount();
  EXPECT_EQ(AiCoastalAirBase(5, PLAYER_GER), 1u);
  EXPECT_EQ(AiCoastalAirBase(5, PLAYER_SOV), 0u);
}

TEST_F(Neighbours, CutOffWhenNoOwnConnectedLandNeighbour) {
  // Area 40 (German) between 41 (Soviet) and 42 (German).
  Area(40, PLAYER_GER, 2);
  Area(41, PLAYER_SOV, 2);
  Area(42, PLAYER_GER, 2);
  Link(40, 41);
  Link(40, 42);
  EXPECT_FALSE(AiAreaCutOff(40));
  SetAreaIsolated(42, PLAYER_GER, true);
  EXPECT_TRUE(AiAreaCutOff(40));
  gAreas[41].owner = PLAYER_GER;  // no foreign neighbour left
  SetAreaIsolated(41, PLAYER_GER, true);
  EXPECT_FALSE(AiAreaCutOff(40));
}

TEST_F(Neighbours, SupplyNeighbour) {
  const uint32_t inf = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  Recount();
  EXPECT_FALSE(AiHasSupplyNeighbour(inf));
  Unit(UNIT_SUPPLY, PLAYER_SOV, 4);  // not an own neighbour
  Unit(UNIT_SUPPLY, PLAYER_SOV, 2);  // an own neighbour holding anyone's supply
  Recount();
  EXPECT_TRUE(AiHasSupplyNeighbour(inf));
  gAreas[2].unitCount[UNIT_SUPPLY][0] = 0;
  EXPECT_FALSE(AiHasSupplyNeighbour(inf));
  gPlayers[0].words[OPTION_NO_SUPPLIES_REQUIRED] = 1;
  EXPECT_TRUE(AiHasSupplyNeighbour(inf));
  gPlayers[0].words[OPTION_NO_SUPPLIES_REQUIRED] = 0;
  // A shared resource grid with the return area.
  gAiReturnArea = 11;
  gAreas[3].resourceGrid[PLAYER_GER][0] = 4;
  gAreas[11].resourceGrid[PLAYER_GER][0] = 4;
  EXPECT_TRUE(AiHasSupplyNeighbour(inf));
}

TEST_F(Neighbours, IntactInstallationsInIdOrder) {
  const uint32_t wrecked = Unit(UNIT_FACTORY, PLAYER_GER, 1);
  const uint32_t rail = Unit(UNIT_RAIL_LINE, PLAYER_GER, 1);
  const uint32_t factory = Unit(UNIT_FACTORY, PLAYER_GER, 1);
  gUnits[wrecked].damage = 2;
  gUnits[factory].damage = 1;
  EXPECT_EQ(AiFindFactory(1), factory);
  EXPECT_EQ(AiFindRailLine(1), rail);
  EXPECT_EQ(AiFindRailLine(3), 0u);
  gUnits[rail].damage = 3;
  EXPECT_EQ(AiFindRailLine(1), 0u);
}

TEST_F(Neighbours, AirDropNeedsAReadyBomberAndAirDistanceTwo) {
  // A chain of land areas 50 - 51 - 52 - 53 - 54 (one step of air distance each).
  for (uint32_t a = 50; a <= 54; ++a) Area(a, a <= 51 ? PLAYER_GER : PLAYER_SOV, 2);
  for (uint32_t a = 50; a < 54; ++a) Link(a, a + 1);
  const uint32_t para = Unit(UNIT_AIRBORNE, PLAYER_GER, 50);
  const uint32_t bomber = Unit(UNIT_HEAVY_BOMBER, PLAYER_GER, 50);
  Recount();
  const uint32_t d52 = static_cast<uint32_t>(AreaDistance(50, 52, 1, 1, 0));
  ASSERT_EQ(AreaDistance(50, 51, 1, 1, 0), 1);
  ASSERT_EQ(d52, 2u);
  ASSERT_EQ(AreaDistance(50, 53, 1, 1, 0), 3);
  struct Case {
    uint32_t target;
    bool drop;
  };
  for (const Case& c : {Case{51, false}, Case{52, true}, Case{53, false}}) {
    EXPECT_EQ(AiCanAirDrop(para, c.target), c.drop) << c.target;
  }
  EXPECT_FALSE(AiCanAirDrop(bomber, 52));  // only airborne units drop
  Unit(UNIT_FIGHTER, PLAYER_SOV, 52);      // the owner's air guards the area
  Recount();
  EXPECT_FALSE(AiCanAirDrop(para, 52));
  gAreas[52].unitCount[UNIT_FIGHTER][PLAYER_SOV] = 0;
  gUnits[bomber].movementUsed = 1;  // the bomber has flown this turn
  EXPECT_EQ(AiFindReadyHeavyBomber(50), 0u);
  EXPECT_FALSE(AiCanAirDrop(para, 52));
}

TEST_F(Neighbours, UnitsThatMayNotLeave) {
  for (uint32_t a : {66u, 67u, 68u, 69u, 70u, 103u, 200u}) Area(a, PLAYER_GER, 2);
  Link(66, 68);
  Link(66, 69);
  Link(66, 70);
  gAreas[103].owner = PLAYER_SOV;
  gAreas[200].owner = PLAYER_JAP;
  const uint32_t ger = Unit(UNIT_INFANTRY, PLAYER_GER, 66);
  const uint32_t gerSupply = Unit(UNIT_SUPPLY, PLAYER_GER, 69);
  const uint32_t sov = Unit(UNIT_INFANTRY, PLAYER_SOV, 103);
  const uint32_t jap = Unit(UNIT_INFANTRY, PLAYER_JAP, 200);
  gAreas[68].owner = PLAYER_SOV;
  gAreas[69].owner = PLAYER_UN;
  gAreas[70].owner = PLAYER_UN;
  Unit(UNIT_INFANTRY, PLAYER_SOV, 68);
  Recount();
  gYear = 1943;
  gNations[8].atWar[PLAYER_GER] = 1;
  gAiPosture[PLAYER_JAP] = 100;
  EXPECT_TRUE(AiUnitMayLeave(ger));  // one hostile neighbour
  EXPECT_FALSE(AiUnitMayLeave(gerSupply));
  Unit(UNIT_INFANTRY, PLAYER_UN, 70);
  Recount();
  EXPECT_FALSE(AiUnitMayLeave(ger));  // two
  EXPECT_FALSE(AiUnitMayLeave(sov));
  gYear = 1944;
  EXPECT_TRUE(AiUnitMayLeave(sov));
  EXPECT_TRUE(AiUnitMayLeave(jap));
  gAiPosture[PLAYER_JAP] = 101;
  EXPECT_FALSE(AiUnitMayLeave(jap));
  gAiPosture[PLAYER_JAP] = 100;
  gNations[8].atWar[PLAYER_GER] = 0;
  EXPECT_FALSE(AiUnitMayLeave(jap));
}

TEST_F(Neighbours, HomelandValues) {
  Area(60, PLAYER_CHI, 2);
  gAreas[60].population = 4;
  struct Case {
    uint32_t nation, player;
    int32_t value;
  };
  const Case cases[] = {{13, PLAYER_CHI, 8}, {13, PLAYER_JAP, 0}, {1, PLAYER_GER, 4}, {2, PLAYER_JAP, 4},
                        {37, PLAYER_UN, 4},  {38, PLAYER_UN, 4},  {10, PLAYER_UN, 4}, {9, PLAYER_UN, 0},
                        {8, PLAYER_SOV, 0},  {1, PLAYER_JAP, 0}};
  for (const Case& c : cases) {
    gAreas[60].nation = c.nation;
    EXPECT_EQ(AiHomelandValue(60, c.player), c.value) << c.nation << " for " << c.player;
  }
}

}  // namespace
