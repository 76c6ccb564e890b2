// Computer production: where a computer player's units are started, what it
// refuses, and what every start pays for.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ai/shared/production/production_fixture.h"

namespace {

using ComputerBuild = ProductionMap;

TEST_F(ComputerBuild, AUnitGoesToTheAreaWithTheMostSpareProductionAndIsPaidFor) {
  FactoryArea(1, PLAYER_GER, 2);
  FactoryArea(2, PLAYER_GER, 3);
  FactoryArea(3, PLAYER_GER, 3);
  AiTurnWords w = Words(4);
  EXPECT_EQ(AiBuildUnit(PLAYER_GER, UNIT_INFANTRY, 3, w, 0), 3);
  // Area 2 (first of the two with 3), then 3; then all three stand at 2
  // and the first of them, area 1, takes the third.
  EXPECT_EQ(Building(PLAYER_GER, 2, UNIT_INFANTRY), 1);
  EXPECT_EQ(Building(PLAYER_GER, 3, UNIT_INFANTRY), 1);
  EXPECT_EQ(Building(PLAYER_GER, 1, UNIT_INFANTRY), 1);
  EXPECT_EQ(AiWordPoints(w, AI_PROD_WORD_LEFT), 1);
  EXPECT_EQ(gAiAreaTally[1].spare + gAiAreaTally[2].spare + gAiAreaTally[3].spare, 5);
  EXPECT_EQ(gBuiltCount[PLAYER_GER][UNIT_INFANTRY], 3u);
  EXPECT_EQ(gBuiltCount[PLAYER_GER][0], 3u);
  // The last point buys one more; then nothing is started.
  EXPECT_EQ(AiBuildUnit(PLAYER_GER, UNIT_INFANTRY, 5, w, 0), 1);
  EXPECT_EQ(AiWordPoints(w, AI_PROD_WORD_LEFT), 0);
  EXPECT_EQ(AiBuildUnit(PLAYER_GER, UNIT_INFANTRY, 5, w, 0), 0);
}

TEST_F(ComputerBuild, RefusalsStartNothingAndReturnZero) {
  struct Case {
    const char* what;
    void (*arrange)();
    uint32_t type;
    uint32_t area;
  };
  const std::vector<Case> cases = {
      {"supply when supplies are not required",
       [] { gPlayers[PLAYER_NONE].words[OPTION_NO_SUPPLIES_REQUIRED] = 1; }, UNIT_SUPPLY, 0},
      {"Cost not below the seasons left",
       [] {
         gVictoryRules.count = 1;
         gVictoryRules.values[0][1] = 3;
         gVictoryRules.values[0][2] = 1940;  // from 1940 month 4: 0 seasons
         gVictoryRules.values[0][3] = 4;
       },
       UNIT_INFANTRY, 0},
      {"a given area without spare production", [] { gAiAreaTally[1].spare = 0; }, UNIT_INFANTRY, 1},
      {"a given area that may not build it", [] { gBuildRestrict[1][UNIT_ARMOR] = 0; }, UNIT_ARMOR, 1},
      {"a given area of another player", [] {}, UNIT_INFANTRY, 5},
      {"a restriction forbids the type",
       [] {
         const uint16_t v[8] = {1};
         SetAiBuildValues(AddAiBuildEntry(PLAYER_GER, UNIT_ARMOR, AI_RESTRICT_IN_AREAS), v);
       },
       UNIT_ARMOR, 1},
      {"no area qualifies", [] { gAiAreaTally[1].factories = 0; }, UNIT_INFANTRY, 0},
      {"a fleet without a port", [] {}, UNIT_HEAVY_FLEET, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    FactoryArea(1, PLAYER_GER, 4);
    FactoryArea(5, PLAYER_UN, 4);
    c.arrange();
    AiTurnWords w = Words(10);
    EXPECT_EQ(AiBuildUnit(PLAYER_GER, c.type, 2, w, c.area), 0) << c.what;
    EXPECT_EQ(Building(PLAYER_GER, 1, c.type), 0) << c.what;
    EXPECT_EQ(AiWordPoints(w, AI_PROD_WORD_LEFT), 10) << c.what;
    TearDown();
  }
}

TEST_F(ComputerBuild, AGivenAreaBuildsUntilItsSpareProductionIsSpent) {
  FactoryArea(1, PLAYER_GER, 2);
  FactoryArea(2, PLAYER_GER, 9);
  AiTurnWords w = Words(10);
  EXPECT_EQ(AiBuildUnit(PLAYER_GER, UNIT_ARTILLERY, 5, w, 1), 2);
  EXPECT_EQ(Building(PLAYER_GER, 1, UNIT_ARTILLERY), 2);
  EXPECT_EQ(Building(PLAYER_GER, 2, UNIT_ARTILLERY), 0);
  EXPECT_EQ(AiWordPoints(w, AI_PROD_WORD_LEFT), 8);
}

TEST_F(ComputerBuild, MilitiaAndSupplyPreferAreasWithoutInfantryAndNeedFreePopulation) {
  FactoryArea(62, PLAYER_GER, 3);
  FactoryArea(63, PLAYER_GER, 2);
  SetTypeValue(UNIT_MILITIA, ATTR_COST, 1);
  gBuildRestrict[1][UNIT_INFANTRY] = 1;  // no area may take two infantry
  // German militia may be built in 62 and 63. Militia costs 1: it needs free
  // population in the grid of its area.
  AiTurnWords w = Words(10);
  EXPECT_EQ(AiBuildUnit(PLAYER_GER, UNIT_MILITIA, 1, w, 0), 0) << "no population pool anywhere";
  gAreas[63].popPool = 3;
  EXPECT_EQ(AiBuildUnit(PLAYER_GER, UNIT_MILITIA, 1, w, 0), 1);
  EXPECT_EQ(Building(PLAYER_GER, 63, UNIT_MILITIA), 1);
  // With two infantry allowed everywhere militia is not built at all, and
  // supply scores plain spare production.
  gBuildRestrict[1][UNIT_INFANTRY] = 5;
  EXPECT_EQ(AiBuildUnit(PLAYER_GER, UNIT_MILITIA, 1, w, 0), 0);
  EXPECT_EQ(AiBuildUnit(PLAYER_GER, UNIT_SUPPLY, 1, w, 0), 1);
  EXPECT_EQ(Building(PLAYER_GER, 62, UNIT_SUPPLY), 1);
}

TEST_F(ComputerBuild, TheComputerKeepsEachTypeToItsAreas) {
  struct Case {
    uint32_t player;
    uint32_t area;
    uint32_t type;
    uint32_t year;
    bool port;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {PLAYER_GER, 91, UNIT_MILITIA, 1940, false, true},
      {PLAYER_GER, 91, UNIT_INFANTRY, 1940, false, false},
      {PLAYER_GER, 72, UNIT_ARMOR, 1940, true, false},
      {PLAYER_GER, 24, UNIT_ARMOR, 1940, false, true},
      {PLAYER_GER, 24, UNIT_TACTICAL_BOMBER, 1940, false, false},
      {PLAYER_GER, 293, UNIT_SUBMARINE_FLEET, 1940, true, true},
      {PLAYER_GER, 293, UNIT_ARMOR, 1940, true, false},
      {PLAYER_GER, 30, UNIT_HEAVY_FLEET, 1940, false, false},
      {PLAYER_GER, 30, UNIT_HEAVY_FLEET, 1940, true, true},
      {PLAYER_GER, 30, UNIT_MILITIA, 1940, false, false},
      {PLAYER_GER, 66, UNIT_MILITIA, 1940, false, true},
      {PLAYER_UN, 30, UNIT_MILITIA, 1940, false, true},
      {PLAYER_UN, 293, UNIT_SUBMARINE_FLEET, 1941, true, false},
      {PLAYER_UN, 293, UNIT_SUBMARINE_FLEET, 1942, true, true},
      {PLAYER_UN, 30, UNIT_SUBMARINE_FLEET, 1942, true, false},
      {PLAYER_UN, 30, UNIT_FLAK, 1942, false, false},
      {PLAYER_UN, 25, UNIT_FLAK, 1942, false, true},
  };
  for (const Case& c : cases) {
    SetUp();
    FactoryArea(c.area, c.player, 1);
    if (c.port) {
      Area(c.area + 100 < AREA_SLOTS ? c.area + 100 : 1, PLAYER_NONE, AREA_KIND_SEA);
      SetPorts(c.area, {static_cast<uint16_t>(c.area + 100 < AREA_SLOTS ? c.area + 100 : 1)});
    }
    gYear = c.year;
    const std::string what = "player " + std::to_string(c.player) + " area " + std::to_string(c.area) + " type " +
                             std::to_string(c.type);
    EXPECT_EQ(AiCanBuildInArea(c.area, c.player, c.type) > 0, c.allowed) << what;
    if (c.allowed) {
      EXPECT_EQ(AiCanBuildInArea(c.area, c.player, c.type), BuildRestriction(c.area, c.player, c.type)) << what;
    }
    TearDown();
  }
}

}  // namespace
