// Computer production: where a computer player's units are started, what it
// refuses, and what every start pays for.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/production/production_log.h"
#include "game/scenario/scenario_hooks.h"
#include "game/startup/rule_conditions.h"
#include "rules/combat/combat_services.h"
#include "rules/politics/political_event_hooks.h"
#include "game/state/new_game.h"
#include "rules/economy/research.h"

#include "tests/ai/shared/production/production_fixture.h"

namespace {

using ComputerBuild = ProductionMap;

TEST_F(ComputerBuild, AUnitGoesToTheAreaWithTheMostSpareProductionAndIsPaidFor) {
  FactoryArea(1, PLAYER_GER, 2);
  FactoryArea(2, PLAYER_GER, 3);
  FactoryArea(3, PLAYER_GER, 3);
  AiTurnWords w = Words(4);
  // Area 0 leaves the place to the routine, which looks for the largest spare production anew for
  // each unit, because a start uses up one point of it. Equal areas go by the lower number.
  EXPECT_EQ(AiBuildUnit(PLAYER_GER, UNIT_INFANTRY, 3, w, 0), 3);
  // Area 2 (first of the two with 3), then 3; then all three stand at 2
  // and the first of them, area 1, takes the third.
  EXPECT_EQ(Building(PLAYER_GER, 2, UNIT_INFANTRY), 1);
  EXPECT_EQ(Building(PLAYER_GER, 3, UNIT_INFANTRY), 1);
  EXPECT_EQ(Building(PLAYER_GER, 1, UNIT_INFANTRY), 1);
  EXPECT_EQ(AiWordPoints(w, AI_PROD_WORD_LEFT), 1);
  EXPECT_EQ(gAiAreaTally[1].spare + gAiAreaTally[2].spare + gAiAreaTally[3].spare, 5);
  EXPECT_EQ(gBuiltCount[PLAYER_GER][UNIT_INFANTRY], 3u);
  // Entry 0 holds the player's total over the types, so it must rise with the type's own entry.
  EXPECT_EQ(gBuiltCount[PLAYER_GER][0], 3u);
  // The last point buys one more; then nothing is started.
  EXPECT_EQ(AiBuildUnit(PLAYER_GER, UNIT_INFANTRY, 5, w, 0), 1);
  // Five were asked for, but a start costs one build point, so the single point left limits the
  // order to 1.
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
         // A victory rule keeps its type in slot 1, where 3 means an end date, its year in slot 2
         // and its month in slot 3.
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
         // The one listed area is area 1, the area the order names; the zeros after it end the
         // list.
         const uint16_t v[8] = {1};
         SetAiBuildValues(AddAiBuildEntry(PLAYER_GER, UNIT_ARMOR, AI_RESTRICT_IN_AREAS), v);
       },
       UNIT_ARMOR, 1},
      {"no area qualifies", [] { gAiAreaTally[1].factories = 0; }, UNIT_INFANTRY, 0},
      {"a fleet without a port", [] {}, UNIT_HEAVY_FLEET, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    // Area 1 could build and area 5 belongs to another player. With four spare production and ten
    // points there is room for the two units ordered, so a result of 0 comes from the case's own
    // reason.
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
  // The named area has two spare production, so two of the five are started. The rest do not move
  // on to area 2, although it has nine, and 10 - 2 = 8 points stay.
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
  // Free population in 63 outweighs the greater spare production of 62, which has 3 against 2 but
  // no pool.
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
  // Rows for the same area and type differ in one input to show which rule decides: the port for
  // the heavy fleet in 30, the player for militia in 30, the year for submarines of PLAYER_UN in
  // 293.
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
      // A port needs a sea area to open on. It is numbered 100 above the tested area, 172 for 72,
      // with area 1 as the fallback past the end of the table.
      Area(c.area + 100 < AREA_SLOTS ? c.area + 100 : 1, PLAYER_NONE, AREA_KIND_SEA);
      SetPorts(c.area, {static_cast<uint16_t>(c.area + 100 < AREA_SLOTS ? c.area + 100 : 1)});
    }
    gYear = c.year;
    const std::string what = "player " + std::to_string(c.player) + " area " + std::to_string(c.area) + " type " +
                             std::to_string(c.type);
    EXPECT_EQ(AiCanBuildInArea(c.area, c.player, c.type) > 0, c.allowed) << what;
    if (c.allowed) {
      // Where the type is allowed the result is BuildRestriction's own number, so the computer's
      // rules can refuse a type but do not alter the limit.
      EXPECT_EQ(AiCanBuildInArea(c.area, c.player, c.type), BuildRestriction(c.area, c.player, c.type)) << what;
    }
    TearDown();
  }
}

TEST_F(ComputerBuild, TheSeasonsToTheEndDateCountQuarterYears) {
  struct Case {
    const char* what;
    std::vector<std::vector<int32_t>> rules;  // type, year, month
    bool noEndDate;
    int32_t seasons;
  };
  // The result is four times the difference in years plus the difference in months divided by 3,
  // rounded toward zero. From 1941/3, 1945/9 gives 16 + 6 / 3 = 18, 1945/1 gives 16 + -2 / 3 = 16
  // and 1944/11 gives 12 + 8 / 3 = 14. Rules of other types are passed over, and 999 stands for no
  // end.
  const std::vector<Case> cases = {
      {"no end date rule", {{0, 1945, 9}}, false, 999},
      {"the end date 1945/9 from 1941/3", {{3, 1945, 9}}, false, 16 + 2},
      {"months behind round toward zero", {{3, 1945, 1}}, false, 16},
      {"months ahead in whole seasons", {{3, 1944, 11}}, false, 12 + 2},
      {"the first end date rule", {{0, 1950, 1}, {3, 1942, 3}, {3, 1948, 3}}, false, 4},
      {"past the end date", {{3, 1940, 3}}, false, -4},
      {"the No End Date option", {{3, 1945, 9}}, true, 999},
  };
  for (const Case& c : cases) {
    gYear = 1941;
    gMonth = 3;
    gVictoryRules = VictoryRules{};
    for (const std::vector<int32_t>& r : c.rules) {
      gVictoryRules.values[gVictoryRules.count][1] = r[0];
      gVictoryRules.values[gVictoryRules.count][2] = r[1];
      gVictoryRules.values[gVictoryRules.count][3] = r[2];
      ++gVictoryRules.count;
    }
    gPlayers[PLAYER_NONE].words[OPTION_NO_END_DATE] = c.noEndDate ? 1 : 0;
    EXPECT_EQ(AiSeasonsToVictoryDate(), c.seasons) << c.what;
  }
  // The Western Allies count half the seasons: a type costing 3 is started
  // with 6 seasons left by Germany, not by them.
  gPlayers[PLAYER_NONE].words[OPTION_NO_END_DATE] = 0;
  gVictoryRules = VictoryRules{};
  // The end date 1942/9 lies 4 + 6 / 3 = 6 seasons after 1941/3. The cost of 3 is below 6, but not
  // below the halved 3.
  gVictoryRules.count = 1;
  gVictoryRules.values[0][1] = 3;
  gVictoryRules.values[0][2] = 1942;
  gVictoryRules.values[0][3] = 9;
  FactoryArea(1, PLAYER_GER, 2);
  FactoryArea(5, PLAYER_UN, 2);
  AiTurnWords w = Words(5);
  EXPECT_EQ(AiBuildUnit(PLAYER_GER, UNIT_ARMOR, 1, w, 0), 1);
  EXPECT_EQ(AiBuildUnit(PLAYER_UN, UNIT_ARMOR, 1, w, 0), 0);
}

// Units under construction of Germany in area 1 with the remaining costs.
class ConstructionBalance : public ProductionMap {
 protected:
  // The ids come back in the order of the costs, so q[i] is the unit with the i-th remaining cost,
  // counted from 0.
  std::vector<uint32_t> Queue(std::initializer_list<uint32_t> remaining, uint32_t type = UNIT_INFANTRY) {
    std::vector<uint32_t> ids;
    for (uint32_t r : remaining) {
      const uint32_t id = AllocUnit(PLAYER_GER, type);
      gUnits[id].nation = 1;
      gUnits[id].buildArea = 1;
      gUnits[id].buildRemaining = r;
      ids.push_back(id);
    }
    return ids;
  }
  static std::vector<uint32_t> Held(const std::vector<uint32_t>& ids) {
    std::vector<uint32_t> held;
    for (uint32_t id : ids) {
      if (gUnits[id].frozen != 0) held.push_back(id);
    }
    return held;
  }
};

TEST_F(ConstructionBalance, ShortPointsHoldTheDearestUnitsAndSparePointsResumeTheCheapest) {
  FactoryArea(1, PLAYER_GER, 0);
  const std::vector<uint32_t> q = Queue({2, 7, 5, 7, 9, 1});
  // Capacity 20 keeps a reserve of 4: one point left holds three units.
  AiTurnWords w = Words(1);
  // Three units must stop, 4 - 1. The highest remaining costs go first: 9 is q[4], and the two 7s
  // are q[1] and q[3].
  AiBalanceConstruction(PLAYER_GER, 20, w);
  EXPECT_EQ(Held(q), (std::vector<uint32_t>{q[1], q[3], q[4]})) << "9, then the first 7, then the other";
  // Six points resume two: the cheapest held first, never one at 999.
  gUnits[q[3]].buildRemaining = 999;
  // Two points above the reserve resume two units. Of the held costs 7, 9 and 999 the first two
  // start again, and q[3] stays held.
  w = Words(6);
  AiBalanceConstruction(PLAYER_GER, 20, w);
  EXPECT_EQ(Held(q), (std::vector<uint32_t>{q[3]}));
  // At the reserve nothing changes.
  w = Words(4);
  AiBalanceConstruction(PLAYER_GER, 20, w);
  EXPECT_EQ(Held(q), (std::vector<uint32_t>{q[3]}));
}

TEST_F(ConstructionBalance, TypesCappedAtZeroAreCancelledWithRefundOncePerGame) {
  FactoryArea(1, PLAYER_GER, 0);
  const uint16_t cap[8] = {0};
  SetAiBuildValues(AddAiBuildEntry(PLAYER_GER, UNIT_ARMOR, AI_RESTRICT_TOTAL), cap);
  const std::vector<uint32_t> armor = Queue({3}, UNIT_ARMOR);
  const std::vector<uint32_t> infantry = Queue({3});
  gUnits[armor[0]].buildRemaining = 1;  // two of three paid
  // The counts are set to match the queue, one armor and two units in all, so that the
  // cancellation can lower both.
  gBuiltCount[PLAYER_GER][UNIT_ARMOR] = 1;
  gBuiltCount[PLAYER_GER][0] = 2;
  const uint32_t pool = gAreas[1].resPool;
  // The refund is worked out before the balance runs, because the cancelled unit no longer exists
  // afterwards. Requiring it to be above 0 gives the pool check something to measure.
  const int32_t refund = BuildRefund(armor[0]);
  ASSERT_GT(refund, 0);
  AiTurnWords w = Words(4);
  AiBalanceConstruction(PLAYER_GER, 20, w);
  // A freed slot can be taken by another unit, so the armor also counts as gone when its slot
  // holds another type.
  EXPECT_FALSE(IsLiveUnit(armor[0]) && gUnits[armor[0]].type == UNIT_ARMOR);
  EXPECT_TRUE(IsLiveUnit(infantry[0]));
  EXPECT_EQ(gAreas[1].resPool, pool + static_cast<uint32_t>(refund));
  EXPECT_EQ(gBuiltCount[PLAYER_GER][UNIT_ARMOR], 0u);
  EXPECT_EQ(gBuiltCount[PLAYER_GER][0], 1u);
  // Not again in the same game; again after a new game forgets the marks.
  const std::vector<uint32_t> later = Queue({3}, UNIT_ARMOR);
  AiBalanceConstruction(PLAYER_GER, 20, w);
  EXPECT_TRUE(IsLiveUnit(later[0]));
  ForgetAiProductionSession();
  AiBalanceConstruction(PLAYER_GER, 20, w);
  EXPECT_FALSE(IsLiveUnit(later[0]) && gUnits[later[0]].type == UNIT_ARMOR);
}

TEST_F(ComputerBuild, SupplyNeedFollowsTheUnitsTheAreasAndTheWars) {
  // Each fighting unit costs 1 supply and no fuel here.
  for (uint32_t t = 1; t <= 16; ++t) SetTypeValue(t, ATTR_SUPPLY_USE, 1);
  struct Case {
    const char* what;
    uint32_t player;
    void (*arrange)();
    int32_t need;
  };
  // The base is one supply for each of the four finished infantry plus one for each of the two
  // areas. In the third case 40 is added to the units' share; in the fourth (4 + 40) * 67 / 100 is
  // 2948 / 100, cut to 29, and the areas bring it to 31. The Soviet case halves the units' share,
  // 4 / 2 + 2 = 4.
  const std::vector<Case> cases = {
      {"four infantry and two own land areas", PLAYER_GER, [] {}, 4 + 2},
      {"an occupied area with population", PLAYER_GER, [] { gNations[1].atWar[PLAYER_GER] = 1; }, 4 + 2 + 1},
      {"Western Allies with the Soviet Union at war", PLAYER_UN, [] { gNations[8].atWar[PLAYER_SOV] = 1; },
       (4 + 40) + 2},
      {"and the United States at war with Japan", PLAYER_UN,
       [] {
         gNations[8].atWar[PLAYER_SOV] = 1;
         gNations[10].atWar[PLAYER_JAP] = 1;
       },
       (4 + 40) * 67 / 100 + 2},
      {"Soviet Union at peace before 1941", PLAYER_SOV, [] {}, 4 / 2 + 2},
  };
  for (const Case& c : cases) {
    SetUp();
    for (uint32_t t = 1; t <= 16; ++t) SetTypeValue(t, ATTR_SUPPLY_USE, 1);
    Area(1, c.player, 2);
    Area(2, c.player, 2);
    gAreas[1].population = 3;
    for (int i = 0; i < 4; ++i) Unit(UNIT_INFANTRY, c.player, 1);
    // A fifth infantry is still under construction; the expected need counts four, so it must draw
    // no supply.
    const uint32_t building = AllocUnit(c.player, UNIT_INFANTRY);
    gUnits[building].buildRemaining = 2;
    RecomputeAreaStatus(0);
    c.arrange();
    EXPECT_EQ(AiSupplyNeed(c.player), c.need) << c.what;
    TearDown();
  }
}

// A German front of four factory areas with factory points and resources,
// tallied as the phase machine tallies.
class ProductionStep : public ProductionMap {
 protected:
  void SetUp() override {
    ProductionMap::SetUp();
    gPlayers[PLAYER_NONE].words[OPTION_NO_SUPPLIES_REQUIRED] = 1;
  }
  // Areas 1 to 4 form a chain that ends at area 5, which holds three Soviet infantry. The same
  // seed gives the same front, so a failing one can be repeated by its number.
  static void Front(uint32_t seed) {
    std::mt19937 random(seed);
    for (uint32_t a = 1; a <= 4; ++a) {
      FactoryArea(a, PLAYER_GER, 0);
      if (a > 1) Link(a - 1, a);
    }
    Area(5, PLAYER_SOV, 2);
    Link(4, 5);
    for (int i = 0; i < 3; ++i) Unit(UNIT_INFANTRY, PLAYER_SOV, 5);
    for (uint32_t a = 1; a <= 4; ++a) {
      gAreas[a].population = 1 + random() % 4;
      gAreas[a].popPool = random() % 4;
    }
    // Factory points and resources are written after this call, so whatever it computes cannot
    // replace the drawn values.
    RecomputeAreaStatus(0);
    for (uint32_t a = 1; a <= 4; ++a) {
      gAreas[a].factoryPoints = random() % 9;
      gAreas[a].resPool = random() % 9;
    }
    gResearchPointPool[PLAYER_GER][0] = static_cast<int16_t>(random() % 4);
  }
  static AiTurnWords Produce(uint32_t player) {
    AiTurnWords w{};
    // The tally works in stages and hands back the next one in word 0; 0 ends the loop. The word
    // is then set to the build stage, since AiRunProduction returns the words of another stage
    // unchanged.
    w.words[0] = 1;
    while (w.words[0] != 0) w = AiTallyForces(player, w);
    w.words[0] = AI_PROD_STAGE_BUILD;
    return AiRunProduction(player, w);
  }
  static int32_t UnderConstruction(uint32_t player) {
    int32_t n = 0;
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      if (IsLiveUnit(id) && gUnits[id].owner == player && gUnits[id].buildRemaining != 0) ++n;
    }
    return n;
  }
  static int64_t ResearchPoints(uint32_t player) {
    int64_t sum = 0;
    // Taken before and after a run, the sum gives the research steps bought, as one step adds one
    // point.
    for (uint32_t t = 1; t < UNIT_FREE_SLOT; ++t) {
      for (uint32_t a = 1; a < ATTRIBUTE_COUNT; ++a) sum += GetResearchPoints(player, t, a);
    }
    return sum;
  }
};

TEST_F(ProductionStep, TheStepBuildsWithItsPointsAndEndsTheStage) {
  Front(1);
  // Fixed stocks replace the random ones, which may be 0 and could leave the step nothing to
  // spend.
  for (uint32_t a = 1; a <= 4; ++a) {
    gAreas[a].factoryPoints = 4;
    gAreas[a].resPool = 4;
    gAreas[a].popPool = 3;
  }
  const AiTurnWords w = Produce(PLAYER_GER);
  EXPECT_EQ(w.words[AI_PROD_WORD_STAGE], 0u);
  EXPECT_EQ(w.words[AI_PROD_WORD_LAND_AREAS], 4u);
  EXPECT_GE(w.words[AI_PROD_WORD_MAIN_AREA], 1u);
  EXPECT_LE(w.words[AI_PROD_WORD_MAIN_AREA], 4u);
  EXPECT_GT(UnderConstruction(PLAYER_GER), 0);
  // One point buys one unit, so the points spent equal the units started.
  EXPECT_EQ(static_cast<int32_t>(w.words[AI_PROD_WORD_START_LEFT]) - AiWordPoints(w, AI_PROD_WORD_LEFT),
            UnderConstruction(PLAYER_GER));
  // Another stage only passes the words through.
  AiTurnWords other{};
  other.words[0] = 2;
  other.words[5] = 7;
  const AiTurnWords back = AiRunProduction(PLAYER_GER, other);
  EXPECT_EQ(std::vector<uint32_t>(back.words, back.words + 10), std::vector<uint32_t>(other.words, other.words + 10));
}

TEST_F(ProductionStep, APlayerWithoutAreasBuildsNothing) {
  Front(2);
  const AiTurnWords w = Produce(PLAYER_UN);
  EXPECT_EQ(w.words[AI_PROD_WORD_STAGE], 0u);
  EXPECT_EQ(w.words[AI_PROD_WORD_MAIN_AREA], 0u);
  EXPECT_EQ(AiWordPoints(w, AI_PROD_WORD_LEFT), 0);
  EXPECT_EQ(UnderConstruction(PLAYER_UN), 0);
}

// Over random fronts: no count goes below 0, and every unit started and
// every research step bought was paid with a build point.
TEST_F(ProductionStep, EveryStartIsPaidForAndNoCountGoesBelowZero) {
  int built = 0;
  int researched = 0;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    SetUp();
    Front(seed);
    std::mt19937 random(seed * 7);
    gPlayers[PLAYER_NONE].words[OPTION_NO_SUPPLIES_REQUIRED] = static_cast<int32_t>(random() % 2);
    gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = static_cast<int32_t>(random() % 2);
    gBankedSupply[PLAYER_GER] = random() % 6;
    for (uint32_t a = 1; a <= 4; ++a) {
      // Here a is an attribute, not an area. Armor stands at level 1 with target 2, so there is
      // research to buy; the starting 0 or 1 point is why the test compares differences.
      SetResearchPoints(PLAYER_GER, UNIT_ARMOR, a, static_cast<int32_t>(random() % 2));
      SetAiResearchTarget(PLAYER_GER, UNIT_ARMOR, a, 2);
      gResearchBase[UNIT_ARMOR][a] = 1;
      SetUnitLevel(PLAYER_GER, UNIT_ARMOR, a, 1);
    }
    gTechWsLimit[0] = 50;
    ClearResearchAdjust();
    AddAiResearchEntry(PLAYER_GER, 20, UNIT_INFANTRY, ATTR_LAND_ATTACK, 0, 9);
    gResearchBase[UNIT_INFANTRY][ATTR_LAND_ATTACK] = 1;
    SetUnitLevel(PLAYER_GER, UNIT_INFANTRY, ATTR_LAND_ATTACK, 1);
    const int32_t before = UnderConstruction(PLAYER_GER);
    const int64_t researchBefore = ResearchPoints(PLAYER_GER);
    const AiTurnWords w = Produce(PLAYER_GER);
    const int32_t started = UnderConstruction(PLAYER_GER) - before;
    const int64_t researchedSteps = ResearchPoints(PLAYER_GER) - researchBefore;
    // The words are unsigned; read as signed, a count that slipped below 0 appears as a negative
    // number and not as a huge one.
    const int32_t left = static_cast<int32_t>(w.words[AI_PROD_WORD_LEFT]);
    const int32_t start = static_cast<int32_t>(w.words[AI_PROD_WORD_START_LEFT]);
    EXPECT_GE(left, 0) << "seed " << seed;
    EXPECT_GE(start, 0) << "seed " << seed;
    // Units and research steps cost one point each and draw on the same points, so the two
    // together must account for the whole difference.
    EXPECT_EQ(started + researchedSteps, start - left) << "seed " << seed;
    for (uint32_t a = 1; a < gAreaCount; ++a) {
      EXPECT_GE(gAiAreaTally[a].spare, 0) << "seed " << seed << " area " << a;
      EXPECT_GE(gResearchPointPool[PLAYER_GER][a], 0) << "seed " << seed << " area " << a;
    }
    EXPECT_GE(gResearchPointPool[PLAYER_GER][0], 0) << "seed " << seed;
    // The bank starts with 0 to 5, so a run may use it up but not push it past 5.
    EXPECT_LE(gBankedSupply[PLAYER_GER], 5u) << "seed " << seed;
    // These count fronts, not units; the limits after the loop make sure the 60 seeds exercise
    // both ways of spending.
    built += started > 0 ? 1 : 0;
    researched += researchedSteps > 0 ? 1 : 0;
    TearDown();
  }
  EXPECT_GT(built, 10) << "the fronts build";
  EXPECT_GT(researched, 5) << "and research";
}

class ProductionLog : public ProductionStep {};

TEST_F(ProductionLog, TheLogIsEmptiedOnOpenAndWrittenOnlyWhereItsFolderIs) {
  // The folder has dat but no debug inside it, and the log does not create one.
  TempInstallFolder folder("production_log_", {"dat"});
  gTurn = 3;
  const std::filesystem::path file = folder.Root() / "dat" / "debug" / "p01turn3.txt";
  EXPECT_EQ(std::filesystem::path(ProductionLogPath(PLAYER_GER, 3)), file);
  Front(3);
  Produce(PLAYER_GER);
  EXPECT_FALSE(std::filesystem::exists(file)) << "no debug folder: nothing is logged";

  std::filesystem::create_directories(folder.Root() / "dat" / "debug");
  {
    // The old file holds nothing but x, a letter the new log is not to contain, so a leftover tail
    // is found by searching for it.
    std::ofstream old(file, std::ios::binary);
    old << std::string(5000, 'x');
  }
  SetUp();
  Front(3);
  for (uint32_t a = 1; a <= 4; ++a) {
    gAreas[a].factoryPoints = 4;
    gAreas[a].resPool = 4;
    gAreas[a].popPool = 3;
  }
  // The name carries a marker between @ signs, which the log must leave out: it writes Infantry
  // alone.
  WideCopyN(gUnitTypeNames[UNIT_INFANTRY], 32, u"@394@Infantry");
  Produce(PLAYER_GER);
  // The log must be closed by now, or part of the text could still be in a buffer when the file is
  // read.
  EXPECT_FALSE(ProductionLogOpen());
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string log = text.str();
  EXPECT_EQ(log.find('x'), std::string::npos) << "an older, longer log leaves no tail";
  // Searching backwards from position 0 can match just at the start, so 0 means that the log
  // begins with this text.
  EXPECT_EQ(log.rfind("AI Start build left : ", 0), 0u) << log;
  EXPECT_NE(log.find("AI Built : Infantry\r\n"), std::string::npos) << log;
  const std::string end = "********** End of Ai production ************\r\n\r\n\r\n";
  ASSERT_GE(log.size(), end.size());
  EXPECT_EQ(log.substr(log.size() - end.size()), end);
}

}  // namespace

namespace {

// The rules scripts' build action, as the program installs it: the player's
// own build points pay when the script hands over none.
TEST_F(ComputerBuild, TheRulesScriptsBuildActionOrdersThroughTheInstalledHook) {
  InstallAiServices();
  FactoryArea(1, PLAYER_GER, 3);
  gAreas[1].factoryPoints = 5;
  gAreas[1].resPool = 5;
  // No words are handed over, so the area's five factory points and five resources have to pay.
  // Two of the three spare production go here, and the next call finds one left.
  gRuleActionHooks.AiBuildUnit(PLAYER_GER, UNIT_ARMOR, 2, nullptr, 0);
  EXPECT_EQ(Building(PLAYER_GER, 1, UNIT_ARMOR), 2);
  gRuleActionHooks.AiBuildUnit(PLAYER_GER, UNIT_ARMOR, 5, nullptr, 1);
  EXPECT_EQ(Building(PLAYER_GER, 1, UNIT_ARMOR), 3) << "the area's last spare point";
  // Out-of-range values order nothing.
  gAiAreaTally[1].spare = 3;
  // Spare production was just restored, so the count stays at 3 because of the type, area and
  // player numbers and not for want of room.
  gRuleActionHooks.AiBuildUnit(PLAYER_GER, 99, 1, nullptr, 0);
  gRuleActionHooks.AiBuildUnit(PLAYER_GER, UNIT_ARMOR, 1, nullptr, 600);
  gRuleActionHooks.AiBuildUnit(9, UNIT_ARMOR, 1, nullptr, 0);
  EXPECT_EQ(Building(PLAYER_GER, 1, UNIT_ARMOR), 3);
  // The installed hooks are global and would otherwise reach into later tests.
  ResetRuleActionHooks();
  ResetAiHooks();
  ResetSaveHooks();
  ResetPoliticalEventHooks();
  ResetCombatServiceHooks();
  ResetScenarioHooks();
}

}  // namespace
