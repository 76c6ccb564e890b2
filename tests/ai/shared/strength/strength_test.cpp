// The strength evaluations: worked sums of counts, reach and levels, the
// militia's half weight and the German winter in the Soviet Union.

#include <gtest/gtest.h>

#include "ai/shared/strength/strength.h"
#include "rules/economy/research.h"
#include "tests/ai/shared/ai_map_fixture.h"

namespace {

// Checks the AI strength evaluations on small maps whose sums can be worked out by hand. The first
// two tests write counts, reach and levels straight into the tables, so no unit records stand
// behind them and no recount is run. The garrison test asks about single units, so it creates unit
// records and calls RecomputeAreaStatus before the checks.
class Strength : public AiMap {
 protected:
  void SetUp() override {
    AiMap::SetUp();
    Area(1, PLAYER_GER, 2);
    // The winter cases hang on this year: January 1941 halves German strength, January 1942 does
    // not.
    gWinter = 1941;
  }
  static void Count(uint32_t area, uint32_t player, uint32_t type, int16_t n) { gAreas[area].unitCount[type][player] = n; }
  static void Reach(uint32_t area, uint32_t player, uint32_t type, int16_t n) { gAreas[area].aiReach[type][player] = n; }
  static void Level(uint32_t player, uint32_t type, uint32_t attribute, int32_t v) {
    SetUnitLevel(player, type, attribute, v);
  }
};

TEST_F(Strength, WorkedSums) {
  Level(PLAYER_GER, UNIT_INFANTRY, ATTR_LAND_ATTACK, 2);
  // The odd level shows where the halving rounds: 2 x (3 / 2) gives 2, whereas (2 x 3) / 2 would
  // give 3.
  Level(PLAYER_GER, UNIT_MILITIA, ATTR_LAND_ATTACK, 3);
  Level(PLAYER_GER, UNIT_ARMOR, ATTR_LAND_ATTACK, 5);
  Level(PLAYER_GER, UNIT_AIRBORNE, ATTR_LAND_ATTACK, 4);  // airborne never enters a land power
  Level(PLAYER_GER, UNIT_FIGHTER, ATTR_LAND_ATTACK, 1);
  Level(PLAYER_GER, UNIT_FIGHTER, ATTR_AIR_ATTACK, 4);
  Level(PLAYER_GER, UNIT_FLAK, ATTR_AIR_ATTACK, 2);
  Level(PLAYER_GER, UNIT_HEAVY_FLEET, ATTR_SHIP_ATTACK, 6);
  Level(PLAYER_GER, UNIT_HEAVY_FLEET, ATTR_TORPEDO_ATTACK, 1);
  Level(PLAYER_GER, UNIT_LIGHT_FLEET, ATTR_SHIP_ATTACK, 3);
  Count(1, PLAYER_GER, UNIT_INFANTRY, 3);
  Count(1, PLAYER_GER, UNIT_MILITIA, 2);
  Count(1, PLAYER_GER, UNIT_AIRBORNE, 1);
  Count(1, PLAYER_GER, UNIT_FIGHTER, 2);
  Count(1, PLAYER_GER, UNIT_FLAK, 1);
  Count(1, PLAYER_GER, UNIT_HEAVY_FLEET, 2);
  Count(1, PLAYER_GER, UNIT_LIGHT_FLEET, 1);
  Count(1, PLAYER_GER, UNIT_TRANSPORT_FLEET, 4);
  Count(1, PLAYER_GER, UNIT_SUBMARINE_FLEET, 1);
  Count(1, PLAYER_GER, UNIT_SUPPLY, 7);
  // Reach is kept apart from the units standing in the area: air reach is 2 + 2 + 1 = 5, and the 2
  // fighters counted above add nothing to it.
  Reach(1, PLAYER_GER, UNIT_CARRIER_AIRGROUP, 2);
  Reach(1, PLAYER_GER, UNIT_TACTICAL_BOMBER, 2);
  Reach(1, PLAYER_GER, UNIT_HEAVY_BOMBER, 1);
  Reach(1, PLAYER_GER, UNIT_ARMOR, 2);
  Reach(1, PLAYER_GER, UNIT_INFANTRY, 1);
  Count(1, PLAYER_JAP, UNIT_INFANTRY, 50);  // another player's units count for nobody else
  struct Case {
    const char* name;
    int32_t (*eval)(uint32_t, uint32_t);
    int32_t value;
  };
  // The counts build on each other: land is 3 + 2 + 1 + 1 flak = 7, and land combat leaves out the
  // flak. Combat units without submarines are 7 land + 2 air + 3 surface warships = 12; the
  // submarine and 4 transports make 17.
  const Case cases[] = {
      {"land power: 3 x 2 + 2 x (3 / 2) + flak 0", AiLandPower, 8},
      {"land count", AiCountLand, 7},
      {"land combat", AiCountLandCombat, 6},
      {"air count", AiCountAir, 2},
      {"air reach", AiCountAirReach, 5},
      {"bomber weight: 4 / 3 + 1", AiBomberWeightReach, 2},
      {"air land power", AiAirLandPower, 2},
      {"land and air power", AiLandAirPower, 10},
      {"anti-air: fighters 2 x 4 + flak 1 x 2", AiAntiAirPower, 10},
      {"fleet sea power: 2 x 7 + 1 x 3", AiFleetSeaPower, 17},
      {"warships (no transports)", AiCountWarships, 4},
      {"fleets", AiCountFleets, 8},
      {"surface warships", AiCountSurfaceWarships, 3},
      {"combat units without subs", AiCountCombatUnitsNoSubs, 12},
      {"combat units", AiCountCombatUnits, 17},
      {"land weight with reach: (3 x 2 + 2 x (1 + 3 + 1) + 2) / 2", AiLandWeightPlusReach, 9},
      {"land power by reach: 1 x 2 + militia counted 2 x 1 + 2 x 5", AiLandPowerReach, 14},
  };
  for (const Case& c : cases) EXPECT_EQ(c.eval(1, PLAYER_GER), c.value) << c.name;
  for (const Case& c : cases) {
    EXPECT_EQ(c.eval(0, PLAYER_GER), 0) << c.name << ": no area";
    EXPECT_EQ(c.eval(1, 9), 0) << c.name << ": no player";
  }
}

// Area 1 (German, Soviet nation, terrain 4) with German land neighbours 2
// (Soviet nation, terrain 3) and 3 (German nation), Japanese neighbour 4 and
// sea 5.
TEST_F(Strength, TheGermanWinterInTheSovietUnionHalves) {
  Area(2, PLAYER_GER, 3);
  Area(3, PLAYER_GER, 2);
  Area(4, PLAYER_JAP, 2);
  Area(5, PLAYER_NONE, AREA_KIND_SEA);
  // Areas 1 and 2 show different halvings: the land combat count of area 1 is halved, yet in the
  // power around it area 1 keeps its full 10 and only area 2 drops to 5.
  gAreas[1].kind = 4;
  for (uint32_t a : {1u, 2u}) gAreas[a].nation = 8;
  for (uint32_t a : {2u, 3u, 4u, 5u}) Link(1, a);
  Level(PLAYER_GER, UNIT_INFANTRY, ATTR_LAND_ATTACK, 2);
  Level(PLAYER_SOV, UNIT_INFANTRY, ATTR_LAND_ATTACK, 2);
  // Areas 4 and 5 get German units too, so counting Japanese land or the sea would push the sum
  // above 15.
  for (uint32_t a : {1u, 2u, 3u, 4u, 5u}) Count(a, PLAYER_GER, UNIT_INFANTRY, 5);
  Count(1, PLAYER_SOV, UNIT_INFANTRY, 5);
  Count(2, PLAYER_GER, UNIT_AIRBORNE, 3);  // airborne never counts around
  struct Case {
    uint32_t month, year, player;
    int32_t landCombat, around, powerAround;
  };
  // The area asked about counts whoever owns it, so the Soviet row still gives 5 units and 5 x 2 =
  // 10 power in German land.
  const Case cases[] = {
      // 5 halved to 2; around: 1, 2, 3 own land (not 4, not the sea) =
      // 15; power around: 10 + 10 / 2 (area 2 halved) + 10.
      {1, 1941, PLAYER_GER, 2, 15, 25},
      {1, 1941, PLAYER_SOV, 5, 5, 10},  // the Soviet Union owns no neighbour here
      {2, 1941, PLAYER_GER, 5, 15, 30},
      {1, 1942, PLAYER_GER, 5, 15, 30},
  };
  for (const Case& c : cases) {
    gMonth = c.month;
    gYear = c.year;
    const std::string name = std::to_string(c.month) + "/" + std::to_string(c.year) + " player " + std::to_string(c.player);
    EXPECT_EQ(AiCountLandCombat(1, c.player), c.landCombat) << name;
    EXPECT_EQ(AiCountLandAround(1, c.player), c.around) << name;
    EXPECT_EQ(AiLandAirPowerAround(1, c.player), c.powerAround) << name;
  }
}

TEST_F(Strength, UnitsHeldByTheGarrison) {
  Area(2, PLAYER_GER, 2);
  gAreas[2].nation = 8;
  gAreas[2].population = 2;
  gNations[8].atWar[PLAYER_GER] = 1;
  const uint32_t militia = Unit(UNIT_MILITIA, PLAYER_GER, 2);
  const uint32_t infantry = Unit(UNIT_INFANTRY, PLAYER_GER, 2);
  const uint32_t artillery = Unit(UNIT_ARTILLERY, PLAYER_GER, 2);
  const uint32_t fighter = Unit(UNIT_FIGHTER, PLAYER_GER, 2);
  RecomputeAreaStatus(0);
  // Written after the recompute, so this is the value the calls below read.
  gAreas[2].garrisonReq = 0;
  // At war with its nation, 1 militia against a population of 2: held.
  EXPECT_TRUE(AiUnitHeldByGarrison(militia, 2));
  // The 2 land combat units exceed the requirement 0: the infantry may go.
  EXPECT_FALSE(AiUnitHeldByGarrison(infantry, 2));
  // The 2 land combat units now only equal the requirement, which is not enough to release the
  // infantry. Artillery and fighter may go even so.
  gAreas[2].garrisonReq = 2;
  EXPECT_TRUE(AiUnitHeldByGarrison(infantry, 2));
  for (uint32_t u : {artillery, fighter}) EXPECT_FALSE(AiUnitHeldByGarrison(u, 2)) << u;
  gAreas[2].garrisonReq = 0;
  // Militia is judged by population: 1 exceeds 0 and may go, while 1 against 2 was held.
  gAreas[2].population = 0;
  EXPECT_FALSE(AiUnitHeldByGarrison(militia, 2)) << "more militia than population";
  // With the population back at 2, only the end of the war can account for the militia's release.
  gAreas[2].population = 2;
  gNations[8].atWar[PLAYER_GER] = 0;
  EXPECT_FALSE(AiUnitHeldByGarrison(militia, 2)) << "not at war with the area's nation";
}

}  // namespace
