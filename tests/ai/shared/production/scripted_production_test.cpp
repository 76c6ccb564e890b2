// The sides' hand-written production plans: their dated openings, standing
// orders and research races as the orders they give, the population test of
// their builds, the research bought in the areas of the United States and
// the land-neighbour test.

#include "ai/shared/production/scripted_production.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/random.h"
#include "game/records/research_tables.h"
#include "rules/economy/research.h"
#include "tests/ai/shared/ai_map_fixture.h"

namespace {

// The orders a plan gives, as lines: "build 2x4@66", "research 5/8+3",
// "us 5/8+3" (research paid in the areas of the United States).
class RecordedOrders final : public AiPlanOrders {
 public:
  // The area is written as the plan gives it, so "@0" means that the plan left the choice to the
  // best area and did not name one.
  void Build(uint32_t player, uint32_t type, int32_t count, uint32_t area) override {
    Add(player, "build " + std::to_string(count) + "x" + std::to_string(type) + "@" + std::to_string(area));
  }
  void Research(uint32_t player, uint32_t type, uint32_t attribute, int32_t steps) override {
    Add(player, "research " + Step(type, attribute, steps));
  }
  void ResearchFromUsAreas(uint32_t player, uint32_t type, uint32_t attribute, int32_t steps) override {
    Add(player, "us " + Step(type, attribute, steps));
  }
  // Kept in the order of the calls. The tests compare whole vectors, so a changed order of the
  // same orders fails as well.
  std::vector<std::string> lines;
  // The player whose plan is run; it must be set before the plan starts, since Add compares each
  // order with it.
  uint32_t player = 0;

 private:
  static std::string Step(uint32_t type, uint32_t attribute, int32_t steps) {
    return std::to_string(type) + "/" + std::to_string(attribute) + "+" + std::to_string(steps);
  }
  // An order for another player fails the test here, because the recorded line does not carry the
  // player.
  void Add(uint32_t p, std::string line) {
    EXPECT_EQ(p, player) << line;
    lines.push_back(std::move(line));
  }
};

using Lines = std::vector<std::string>;

struct PlanCase {
  const char* name;
  uint32_t year, month, turn;
  // Runs after the common reset and after the date is set, so it may override both; nullptr means
  // the reset state is used as it is.
  std::function<void()> setup;
  Lines want;
};

// Gives the plans a map on which the areas they name exist as unowned land, and runs them against
// recorded orders. Nothing is really built, so one case's orders cannot feed the next.
class ScriptedPlans : public AiMap {
 protected:
  void SetUp() override {
    AiMap::SetUp();
    gAreaCount = 400;
    for (uint32_t a = 1; a < gAreaCount; ++a) MakeArea(a, PLAYER_NONE, 2);
    SetTypeValue(UNIT_FIGHTER, ATTR_COST, 4);
  }

  // Starts with an empty recorder and runs the plan once. The plan still works on the global
  // state: it refills population pools and may draw from the main generator.
  static Lines Orders(uint32_t player) {
    RecordedOrders orders;
    orders.player = player;
    AiRunProductionPlan(player, orders);
    return orders.lines;
  }

  // Each case from a fresh state of tallies, levels and wars.
  void RunCases(uint32_t player, const std::vector<PlanCase>& cases) {
    // Area owners, placed units and player options are not reset in this loop, so a case that
    // changes them has to set them again in the cases that follow.
    for (const PlanCase& c : cases) {
      std::memset(gAiUnitTally, 0, sizeof gAiUnitTally);
      std::memset(gBuiltCount, 0, sizeof gBuiltCount);
      for (uint32_t n = 0; n < NATION_SLOTS; ++n) std::memset(gNations[n].atWar, 0, sizeof gNations[n].atWar);
      std::memset(gPlayerOut, 0, sizeof gPlayerOut);
      std::memset(gAiPosture, 0, sizeof gAiPosture);
      gVichyCreated = 0;
      // Levels go back to 1 and not to 0, which leaves the sides level in every comparison until a
      // setup raises one of them.
      for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
        for (uint32_t t = 1; t < UNIT_TYPE_SLOTS; ++t) {
          for (uint32_t a = 1; a <= ATTR_AMPHIBIOUS_CAPACITY; ++a) {
            SetUnitLevel(p, t, a, 1);
            SetResearchPoints(p, t, a, 0);
          }
        }
      }
      gYear = c.year;
      gMonth = c.month;
      gTurn = c.turn;
      // An empty std::function would throw when called, so the cases given nullptr are skipped
      // here.
      if (c.setup) c.setup();
      EXPECT_EQ(Orders(player), c.want) << c.name;
    }
  }

  static void Level(uint32_t player, uint32_t type, uint32_t attribute, int32_t value) {
    SetUnitLevel(player, type, attribute, value);
  }
};

TEST_F(ScriptedPlans, GermanyOpensByDateThenKeepsUpSubmarinesAndFighters) {
  RunCases(PLAYER_GER, {
      {"1939 turn 1", 1939, 9, 1, nullptr,
       {"research 5/8+3", "research 8/4+2", "research 8/8+3", "research 16/8+1"}},
      {"1939 turn 2", 1939, 12, 2, nullptr,
       {"build 2x4@66", "research 5/8+1", "research 8/4+3", "research 8/8+3", "research 4/6+1", "research 4/8+2",
        "research 16/8+2", "research 16/5+1"}},
      {"1940 turn 3, posture 80: a transport", 1940, 3, 3, [] { gAiPosture[PLAYER_GER] = 80; },
       {"research 5/8+3", "research 8/8+2", "research 16/8+3", "research 16/5+2", "build 1x15@66"}},
      {"1940 turn 3, posture 25: a submarine", 1940, 3, 3, [] { gAiPosture[PLAYER_GER] = 25; },
       {"research 5/8+3", "research 8/8+2", "research 16/8+3", "research 16/5+2", "build 1x16@66"}},
      {"1940 turn 3, posture 75: a transport", 1940, 3, 3, [] { gAiPosture[PLAYER_GER] = 75; },
       {"research 5/8+3", "research 8/8+2", "research 16/8+3", "research 16/5+2", "build 1x15@66"}},
      {"1941, submarine evasion behind, few submarines and fighters", 1941, 6, 7,
       [] {
         // Evasion 3 is below 4 and just one above the light fleets' 2, so the research is
         // ordered. The level compared is that of Germany's own light fleets: the Western Allies'
         // stays at 1 and would already be two behind.
         Level(PLAYER_GER, UNIT_SUBMARINE_FLEET, ATTR_EVASION, 3);
         Level(PLAYER_GER, UNIT_LIGHT_FLEET, ATTR_SUBMARINE_ATTACK, 2);
         gAiUnitTally[PLAYER_GER][UNIT_SUBMARINE_FLEET] = 6;
         // Submarines under construction count: 6 + 3 = 9 is short of ten and brings two more,
         // while 6 + 4 = 10 in the next case brings none.
         gBuiltCount[PLAYER_GER][UNIT_SUBMARINE_FLEET] = 3;
         gAiUnitTally[PLAYER_GER][UNIT_FIGHTER] = 5;
         // The Western fighters are still being built and count all the same: 6 against Germany's
         // 5 brings the two fighters.
         gBuiltCount[PLAYER_UN][UNIT_FIGHTER] = 6;
       },
       {"research 16/8+9", "build 2x16@66", "build 1x5@66", "build 2x4@0"}},
      {"1941, evasion at 4, ten submarines, fighters level", 1941, 6, 7,
       [] {
         Level(PLAYER_GER, UNIT_SUBMARINE_FLEET, ATTR_EVASION, 4);
         // A submarine attack far above the evasion would call for the research, but at evasion 4
         // the plan no longer orders it.
         Level(PLAYER_GER, UNIT_LIGHT_FLEET, ATTR_SUBMARINE_ATTACK, 9);
         gAiUnitTally[PLAYER_GER][UNIT_SUBMARINE_FLEET] = 6;
         gBuiltCount[PLAYER_GER][UNIT_SUBMARINE_FLEET] = 4;
         gAiUnitTally[PLAYER_GER][UNIT_FIGHTER] = 6;
         // Equal numbers, 6 against 6, order no fighters; Germany has to be behind.
         gAiUnitTally[PLAYER_UN][UNIT_FIGHTER] = 6;
       },
       {"build 1x5@66"}},
      {"1943, evasion 3 two above the light fleets' submarine attack", 1943, 3, 15,
       [] {
         // Evasion is below 4, yet its lead of 3 - 1 = 2 over the light fleets is enough to hold
         // the research back.
         Level(PLAYER_GER, UNIT_SUBMARINE_FLEET, ATTR_EVASION, 3);
         Level(PLAYER_GER, UNIT_LIGHT_FLEET, ATTR_SUBMARINE_ATTACK, 1);
         gAiUnitTally[PLAYER_GER][UNIT_SUBMARINE_FLEET] = 12;
       },
       {"build 1x5@66"}},
  });
}

TEST_F(ScriptedPlans, JapanOpensByDateThenRacesTheAlliedAirForces) {
  RunCases(PLAYER_JAP, {
      {"1939 turn 1", 1939, 9, 1, nullptr, {"build 1x5@209", "research 5/4+2"}},
      {"1939 turn 2", 1939, 12, 2, nullptr,
       {"build 1x5@209", "build 1x3@209", "build 2x11@209", "build 1x11@212", "research 4/6+2", "build 1x6@209"}},
      {"1940: bombers' submarine attack below 3, militia", 1940, 6, 4,
       [] {
         // One level short of 3 is what brings "research 3/3+3". The light fleets are put at 3 so
         // that their own research, "14/3", stays out of this case.
         Level(PLAYER_JAP, UNIT_HEAVY_BOMBER, ATTR_SUBMARINE_ATTACK, 2);
         Level(PLAYER_JAP, UNIT_LIGHT_FLEET, ATTR_SUBMARINE_ATTACK, 3);
       },
       {"research 3/3+3", "build 1x5@209", "build 1x6@209"}},
      {"1942: neither militia nor fighters", 1942, 6, 12,
       [] {
         // The reverse of the case before: the bombers have reached 3 and the light fleets lag, so
         // the order moves from 3/3 to 14/3.
         Level(PLAYER_JAP, UNIT_HEAVY_BOMBER, ATTR_SUBMARINE_ATTACK, 3);
         Level(PLAYER_JAP, UNIT_LIGHT_FLEET, ATTR_SUBMARINE_ATTACK, 2);
       },
       {"research 14/3+3", "build 1x5@209"}},
      {"1943: fighters, and the air races while not ahead", 1943, 6, 16,
       [] {
         Level(PLAYER_JAP, UNIT_HEAVY_BOMBER, ATTR_SUBMARINE_ATTACK, 3);
         Level(PLAYER_JAP, UNIT_LIGHT_FLEET, ATTR_SUBMARINE_ATTACK, 3);
         // Air attack 4 against an evasion of 4 is level, which is not yet ahead, so "research
         // 4/1+9" is ordered.
         Level(PLAYER_JAP, UNIT_FIGHTER, ATTR_AIR_ATTACK, 4);
         Level(PLAYER_UN, UNIT_FIGHTER, ATTR_EVASION, 4);
         // Evasion 3 against an air attack of 2 is ahead, so the carrier airgroups add no order.
         Level(PLAYER_JAP, UNIT_CARRIER_AIRGROUP, ATTR_EVASION, 3);
         Level(PLAYER_UN, UNIT_CARRIER_AIRGROUP, ATTR_AIR_ATTACK, 2);
       },
       {"build 1x5@209", "build 2x4@209", "research 4/1+9"}},
  });
}


// Areas 113 and 361 hold German infantry next to 114 and 362 when asked;
// area 116 is a Soviet land neighbour of 114 when asked.
class SovietPlan : public ScriptedPlans {
 protected:
  // The links set here are what make German troops count as standing next to 114 and 362. The sea
  // area 115 is linked to 114 as well, so that 114 also has a neighbour that is not land.
  void SetUp() override {
    ScriptedPlans::SetUp();
    Area(113, PLAYER_GER, 2);
    Area(114, PLAYER_SOV, 2);
    Area(115, PLAYER_NONE, AREA_KIND_SEA);
    Area(116, PLAYER_GER, 2);
    Area(361, PLAYER_GER, 2);
    Area(362, PLAYER_SOV, 2);
    Link(113, 114);
    Link(114, 115);
    Link(114, 116);
    Link(361, 362);
    germans114_ = Unit(UNIT_INFANTRY, PLAYER_GER, 113);
    germans362_ = Unit(UNIT_INFANTRY, PLAYER_GER, 361);
  }
  // Where the German infantry stand and who holds area 116.
  void Place(bool next114, bool next362, bool sovietNeighbour) {
    // Areas 200 and 201 have no link to the front areas in this fixture, so moving a unit there
    // takes the threat away without removing the unit.
    MoveUnitTo(germans114_, next114 ? 113 : 200);
    MoveUnitTo(germans362_, next362 ? 361 : 201);
    gAreas[116].owner = sovietNeighbour ? PLAYER_SOV : PLAYER_GER;
    // Needed after the moves and the change of owner, so that the area status agrees with where
    // the units now stand.
    RecomputeAreaStatus(0);
  }
  static void MoveUnitTo(uint32_t id, uint32_t area) { PlaceUnit(id, area, true, false); }

  // Named after the Soviet area it threatens: the unit itself stands in 113, and likewise the
  // other one stands in 361 for 362.
  uint32_t germans114_ = 0;
  uint32_t germans362_ = 0;
};

// A seed whose first draw below 100 is below 50 (or not).
uint32_t SeedWithFirstDraw(bool below50) {
  // Tries seeds on a local generator, so that the search leaves the main one untouched.
  for (uint32_t seed = 1; seed < 1000; ++seed) {
    MersenneTwister g;
    SeedTwister(g, seed);
    if ((RandomBelow(g, 100) < 50) == below50) return seed;
  }
  // Marks the test as failed but still returns a usable seed, so the caller can go on.
  ADD_FAILURE() << "no seed";
  return 1;
}

TEST_F(SovietPlan, OpeningFactoryIsOneDrawOfTheMainGenerator) {
  for (const bool below50 : {true, false}) {
    SeedTwister(gRandom, SeedWithFirstDraw(below50));
    // A copy taken before the plan runs and then advanced by one draw shows the state in which the
    // plan must leave the main generator.
    MersenneTwister after = gRandom;
    RandomBelow(after, 100);
    gYear = 1939;
    gTurn = 1;
    Lines want = {"build 1x5@108", "research 5/4+9"};
    // The factory order comes before the standing orders, hence the insertion at the front. It is
    // expected just for a first draw below 50.
    if (below50) want.insert(want.begin(), "build 1x18@121");
    EXPECT_EQ(Orders(PLAYER_SOV), want) << below50;
    // If the plan drew twice, or from another generator, the two states would differ and so would
    // their next numbers.
    EXPECT_EQ(NextRandom32(gRandom), NextRandom32(after)) << "one draw, of the main generator";
  }
  // Taken without advancing it, so the comparison below fails if the plan draws even once on turn
  // 2.
  MersenneTwister before = gRandom;
  gTurn = 2;
  EXPECT_EQ(Orders(PLAYER_SOV), (Lines{"build 1x5@108", "research 5/4+9"}));
  EXPECT_EQ(NextRandom32(gRandom), NextRandom32(before)) << "no draw after turn 1";
}

TEST_F(SovietPlan, WarYearsFollowTheGermanFightersInfantryAndFronts) {
  RunCases(PLAYER_SOV, {
      {"1940", 1940, 6, 4, [this] { Place(false, false, false); }, {"build 1x5@108", "research 5/4+9"}},
      {"1941, three quarters of Germany's fighters outnumber ours", 1941, 9, 8,
       [this] {
         Place(false, false, false);
         // Three quarters of 4 is 3, which exceeds the 2 standing Soviet fighters and orders one.
         // With 3 Soviet fighters in the next case the numbers are equal and none is ordered.
         gAiUnitTally[PLAYER_GER][UNIT_FIGHTER] = 4;
         gAiUnitTally[PLAYER_SOV][UNIT_FIGHTER] = 2;
         gBuiltCount[PLAYER_SOV][UNIT_FIGHTER] = 5;  // building: not counted
       },
       {"build 1x4@121", "research 5/4+9", "build 1x5@114", "build 1x5@362"}},
      {"1941, three quarters of 4 against 3: no fighter", 1941, 9, 8,
       [this] {
         Place(false, false, false);
         gAiUnitTally[PLAYER_GER][UNIT_FIGHTER] = 4;
         gAiUnitTally[PLAYER_SOV][UNIT_FIGHTER] = 3;
       },
       {"research 5/4+9", "build 1x5@114", "build 1x5@362"}},
      {"1942, Germans at 114 with no Soviet neighbour, and at 362", 1942, 6, 12,
       [this] {
         // With Germans beside both areas the plan orders no infantry at 114 or 362 but at 120 and
         // 121. Since 114 also has no Soviet neighbour, "build 1x11@114" is added.
         Place(true, true, false);
         // At level 3 the standing "research 5/4+9" gives way to "research 4/6+9".
         Level(PLAYER_SOV, UNIT_INFANTRY, ATTR_LAND_ATTACK, 3);
       },
       {"research 4/6+9", "build 1x5@120", "build 1x11@114", "build 1x5@121", "build 1x5@120"}},
      {"1944, Germans at 114 beside a Soviet neighbour", 1944, 3, 19,
       [this] {
         // Here 114 has a Soviet neighbour, so the order of type 11 at 114 is absent. Area 362 is
         // not threatened and gets its infantry again.
         Place(true, false, true);
         // This keeps the 4/6 research out, and the infantry's level is back at 1 through the
         // reset, so "5/4+9" returns.
         Level(PLAYER_SOV, UNIT_FIGHTER, ATTR_SPEED, 2);
       },
       {"research 5/4+9", "build 1x5@121", "build 1x5@362"}},
  });
}

TEST_F(SovietPlan, LateYearsBuildBombersSupplyAndFightersAgainstTheWesternAllies) {
  RunCases(PLAYER_SOV, {
      {"1945, no Germans at 114, the Western Allies at war with more fighters", 1945, 3, 23,
       [this] {
         Place(false, false, false);
         // Standing and building bombers are added: 10 + 1 = 11 is one short of twelve and still
         // brings one.
         gAiUnitTally[PLAYER_SOV][UNIT_TACTICAL_BOMBER] = 10;
         gBuiltCount[PLAYER_SOV][UNIT_TACTICAL_BOMBER] = 1;
         // One below the hundred at which the next case expects no further order of type 11 at
         // 201.
         gAiUnitTally[PLAYER_SOV][UNIT_SUPPLY] = 99;
         // The war and the larger number of fighters, 5 against 4, are both needed for "build
         // 3x4@0". The next cases take away first the war and then the lead.
         gNations[8].atWar[PLAYER_UN] = 1;
         gAiUnitTally[PLAYER_UN][UNIT_FIGHTER] = 5;
         gAiUnitTally[PLAYER_SOV][UNIT_FIGHTER] = 4;
       },
       {"build 1x5@114", "build 1x2@0", "build 1x11@201", "build 3x4@0"}},
      {"1946, Germans at 114 alone, twelve bombers, a hundred supplies, no war", 1946, 6, 28,
       [this] {
         Place(true, false, false);
         gAiUnitTally[PLAYER_SOV][UNIT_TACTICAL_BOMBER] = 12;
         gAiUnitTally[PLAYER_SOV][UNIT_SUPPLY] = 100;
         // Nine Western fighters against none would order three more in wartime; at peace the list
         // keeps just its "build 2x4@0".
         gAiUnitTally[PLAYER_UN][UNIT_FIGHTER] = 9;
       },
       {"build 1x11@114", "build 2x4@0"}},
      {"1946, Germans at 114 beside a Soviet neighbour, at war, fighters level", 1946, 6, 28,
       [this] {
         Place(true, false, true);
         gAiUnitTally[PLAYER_SOV][UNIT_TACTICAL_BOMBER] = 12;
         gAiUnitTally[PLAYER_SOV][UNIT_SUPPLY] = 100;
         gNations[8].atWar[PLAYER_UN] = 1;
         gAiUnitTally[PLAYER_UN][UNIT_FIGHTER] = 4;
         gAiUnitTally[PLAYER_SOV][UNIT_FIGHTER] = 4;
       },
       {"build 2x4@0"}},
  });
}

// The Western Allies' cases start with the transports' landing capacity at
// 6, so that only the cases about it order its research.
class WesternPlan : public ScriptedPlans {
 protected:
  void Cases(const std::vector<PlanCase>& cases) {
    // The caller's cases are const, and their setups have to be replaced, so the wrapping is done
    // on a copy.
    std::vector<PlanCase> all = cases;
    for (PlanCase& c : all) {
      // The old setup is copied into the lambda before the assignment replaces it, so the wrapper
      // calls the case's own setup and not itself.
      c.setup = [inner = c.setup] {
        // Set before the inner setup runs, so that a case can still lower it, as the ones with
        // capacity 5, 4 and 1 do.
        Level(PLAYER_UN, UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, 6);
        // RunCases leaves owners alone; without this, an area 63 given to the Western Allies in
        // one case would still be theirs in the next.
        gAreas[63].owner = PLAYER_NONE;
        gAreas[65].owner = PLAYER_NONE;
        if (inner) inner();
      };
    }
    RunCases(PLAYER_UN, all);
  }
};

TEST_F(WesternPlan, SubmarineRaceKeepsLevelWithGermanEvasion) {
  Cases({
      {"behind, level while Germany researches, ahead; landing capacity 5", 1939, 9, 1,
       [] {
         Level(PLAYER_GER, UNIT_SUBMARINE_FLEET, ATTR_EVASION, 3);
         // Points in progress make a level race count as behind. Bombers at 3 against evasion 3
         // are therefore researched, light fleets at 2 are behind anyway, and airgroups at 4 are
         // ahead.
         SetResearchPoints(PLAYER_GER, UNIT_SUBMARINE_FLEET, ATTR_EVASION, 2);
         Level(PLAYER_UN, UNIT_LIGHT_FLEET, ATTR_SUBMARINE_ATTACK, 2);
         Level(PLAYER_UN, UNIT_HEAVY_BOMBER, ATTR_SUBMARINE_ATTACK, 3);
         Level(PLAYER_UN, UNIT_CARRIER_AIRGROUP, ATTR_SUBMARINE_ATTACK, 4);
         // The landing capacity below 6 is looked at once for each of the three racing types, also
         // for the airgroups that need no research, so "us 15/12+9" appears three times.
         Level(PLAYER_UN, UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, 5);
       },
       {"us 14/3+9", "us 15/12+9", "us 3/3+9", "us 15/12+9", "us 15/12+9", "build 1x5@25", "build 1x5@158",
        "build 1x5@230", "us 5/8+1", "us 5/4+1"}},
      {"level without German research: no race", 1939, 12, 2,
       [] { Level(PLAYER_GER, UNIT_SUBMARINE_FLEET, ATTR_EVASION, 1); },
       {"us 5/8+1", "us 5/4+1"}},
      {"Germany out: no race", 1939, 12, 2,
       [] {
         Level(PLAYER_GER, UNIT_SUBMARINE_FLEET, ATTR_EVASION, 5);
         // A capacity of 1 would order its research while Germany is in the game. That it does not
         // appear shows that this research ends together with the submarine race.
         Level(PLAYER_UN, UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, 1);
         gPlayerOut[PLAYER_GER] = 1;
       },
       {"us 5/8+1", "us 5/4+1"}},
  });
}

TEST_F(WesternPlan, OpeningYearsByMonthAndTurn) {
  Cases({
      {"1940 turn 3, April, before Vichy, German submarines and fighters", 1940, 4, 3,
       [] {
         gAiUnitTally[PLAYER_GER][UNIT_SUBMARINE_FLEET] = 3;
         // Five heavy bombers against three German submarines still bring another at 25; with six
         // in the next case the order is gone.
         gAiUnitTally[PLAYER_UN][UNIT_HEAVY_BOMBER] = 5;
         gAiUnitTally[PLAYER_UN][UNIT_FIGHTER] = 3;
         // The two German fighters are under construction and count. They bring a fighter at 24
         // although the Western Allies already have 3.
         gBuiltCount[PLAYER_GER][UNIT_FIGHTER] = 2;
       },
       {"us 5/8+3", "us 4/6+1", "us 4/8+1", "us 13/8+1", "us 14/8+1", "build 1x12@296", "build 1x15@158",
        "build 1x3@25", "build 1x4@24"}},
      {"1940 turn 4, August, Vichy exists, six bombers", 1940, 8, 4,
       [] {
         // RunCases clears this flag before each setup, so the case has to set it itself.
         gVichyCreated = 1;
         gAiUnitTally[PLAYER_GER][UNIT_SUBMARINE_FLEET] = 3;
         gAiUnitTally[PLAYER_UN][UNIT_HEAVY_BOMBER] = 6;
       },
       {"us 4/6+1", "us 4/8+1", "us 13/8+1", "us 14/8+1", "build 1x15@319"}},
      {"1941 turn 5, March", 1941, 3, 5, nullptr, {"build 1x4@295", "build 1x15@319"}},
      // Area 25 takes no fleets; the order stands as the plan gives it.
      {"1941 turn 6, June", 1941, 6, 6, nullptr, {"build 1x4@295", "build 1x15@25"}},
      {"1939 turn 3, Japan at peace", 1939, 12, 3,
       [] { gAiUnitTally[PLAYER_GER][UNIT_FIGHTER] = 1; },
       {"build 1x5@158", "build 1x5@145", "build 1x4@24"}},
      {"1941 turn 8, July, Japan at peace", 1941, 7, 8, nullptr,
       {"build 1x5@158", "build 1x5@145", "build 1x15@319"}},
  });
}

TEST_F(WesternPlan, PacificWarOrdersFollowTransportsSubmarinesAndAreas) {
  Cases({
      // Area 63 is the Western Allies': no heavy bomber at 294 though
      // Germany has three submarines.
      {"1943, area 63 held", 1943, 6, 16,
       [] {
         // Nation 2 at war with the Western Allies opens the Pacific orders. The cases titled
         // "Japan at peace" leave this at 0.
         gNations[2].atWar[PLAYER_UN] = 1;
         gAreas[63].owner = PLAYER_UN;
         gAiUnitTally[PLAYER_GER][UNIT_SUBMARINE_FLEET] = 3;
         gAiUnitTally[PLAYER_UN][UNIT_TRANSPORT_FLEET] = 64;
         gAiUnitTally[PLAYER_JAP][UNIT_TRANSPORT_FLEET] = 4;
         // Two submarines are enough against 4 Japanese transports, so 295 gets a transport.
         // Against 5 in the next case, 295 gets a submarine instead.
         gAiUnitTally[PLAYER_UN][UNIT_SUBMARINE_FLEET] = 2;
         // Ten fighters against 2 Japanese and 3 German ones bring no fighter order, whereas the
         // next case, with none against one, orders fighters at 25 and 295.
         gAiUnitTally[PLAYER_UN][UNIT_FIGHTER] = 10;
         gAiUnitTally[PLAYER_JAP][UNIT_FIGHTER] = 2;
         gAiUnitTally[PLAYER_GER][UNIT_FIGHTER] = 3;
       },
       {"build 1x15@293", "build 1x15@318", "build 1x15@295", "build 1x5@158", "build 1x5@63", "build 1x8@296",
        "us 5/4+9", "us 3/4+25"}},
      {"1944, neither 63 nor 65 held, Japanese transports ahead", 1944, 6, 20,
       [] {
         gNations[2].atWar[PLAYER_UN] = 1;
         // Two below 6, so the landing research is ordered three times. The submarine race itself
         // orders nothing, as both sides are at level 1 and Germany holds no points.
         Level(PLAYER_UN, UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, 4);
         Level(PLAYER_UN, UNIT_INFANTRY, ATTR_LAND_ATTACK, 2);
         // High enough that no "us 3/4" research is ordered here. In the other cases of this test
         // the bombers stay at 1 and the step grows with the date: 10 in 1942, 25 in 1943 and 35
         // in 1946.
         Level(PLAYER_UN, UNIT_HEAVY_BOMBER, ATTR_LAND_ATTACK, 9);
         gAiUnitTally[PLAYER_GER][UNIT_SUBMARINE_FLEET] = 3;
         gAiUnitTally[PLAYER_UN][UNIT_HEAVY_BOMBER] = 7;
         gAiUnitTally[PLAYER_UN][UNIT_TRANSPORT_FLEET] = 60;
         gAiUnitTally[PLAYER_JAP][UNIT_TRANSPORT_FLEET] = 5;
         gAiUnitTally[PLAYER_UN][UNIT_SUBMARINE_FLEET] = 2;
         gAiUnitTally[PLAYER_GER][UNIT_FIGHTER] = 1;
       },
       {"us 15/12+9", "us 15/12+9", "us 15/12+9", "build 1x15@293", "build 1x16@295", "build 1x5@158",
        "build 1x15@318", "build 1x8@296", "build 1x4@25", "build 1x4@295", "build 1x3@294"}},
      {"1942, Germany out", 1942, 6, 12,
       [] {
         gNations[2].atWar[PLAYER_UN] = 1;
         gPlayerOut[PLAYER_GER] = 1;
         // At 65 the transports at 293 and 318 are no longer ordered and the one at 295 remains;
         // the first case had 64.
         gAiUnitTally[PLAYER_UN][UNIT_TRANSPORT_FLEET] = 65;
       },
       {"build 1x15@295", "build 1x5@158", "us 3/4+10"}},
      {"1946: the bombers' largest step", 1946, 6, 28,
       [] {
         gNations[2].atWar[PLAYER_UN] = 1;
         gPlayerOut[PLAYER_GER] = 1;
         gAiUnitTally[PLAYER_UN][UNIT_TRANSPORT_FLEET] = 65;
       },
       {"build 1x15@295", "build 1x5@158", "us 3/4+35"}},
  });
}

TEST_F(WesternPlan, PostWarOrdersAgainstTheSovietUnion) {
  // The common state of a war with nation 8. It is a plain lambda, so cases can use it directly as
  // their setup or call it first and then change single values.
  const auto atWar = [] {
    gNations[8].atWar[PLAYER_UN] = 1;
    Level(PLAYER_UN, UNIT_FIGHTER, ATTR_EVASION, 2);
    // Soviet infantry standing and building is 6 + 2 = 8, and a quarter more makes 10. That
    // exceeds 9, so the plan counts the Soviets as ahead.
    gAiUnitTally[PLAYER_UN][UNIT_INFANTRY] = 9;
    gAiUnitTally[PLAYER_SOV][UNIT_INFANTRY] = 6;
    gBuiltCount[PLAYER_SOV][UNIT_INFANTRY] = 2;
    // Equal fighter numbers are enough for "build 4x4@25"; the order disappears when the Soviets
    // have 4 against 5.
    gAiUnitTally[PLAYER_UN][UNIT_FIGHTER] = 5;
    gAiUnitTally[PLAYER_SOV][UNIT_FIGHTER] = 5;
  };
  Cases({
      {"1946, a later turn, the Soviet infantry a quarter ahead", 1946, 4, 26,
       atWar,
       {"build 2x5@63", "build 2x5@318", "build 2x5@294", "build 1x15@296", "build 4x4@25", "us 4/1+9"}},
      {"July 1947, not a quarter ahead, fewer Soviet fighters", 1947, 7, 32,
       [atWar] {
         atWar();
         // Ten equals the Soviet 8 plus a quarter, which is not exceeded, so the infantry at 318
         // and 294 is not ordered.
         gAiUnitTally[PLAYER_UN][UNIT_INFANTRY] = 10;
         gAiUnitTally[PLAYER_SOV][UNIT_FIGHTER] = 4;
         Level(PLAYER_UN, UNIT_FIGHTER, ATTR_AIR_ATTACK, 2);
       },
       {"build 1x3@25", "build 2x5@63", "build 2x5@24", "build 4x15@317", "build 4x15@295"}},
      {"July 1947, a quarter ahead", 1947, 7, 32, atWar,
       {"build 4x5@318", "build 4x5@294", "build 1x3@25", "build 2x5@63", "build 2x5@24", "build 4x15@317",
        "build 4x15@295", "build 4x4@25", "us 4/1+9"}},
      {"turn 1 of 1939 runs the opening first", 1939, 9, 1, atWar,
       {"build 1x5@25", "build 1x5@158", "build 1x5@230", "us 5/8+1", "us 5/4+1", "build 2x5@63", "build 4x4@25",
        "build 4x4@25", "us 4/1+9"}},
      {"turn 2: only the every-turn orders", 1939, 12, 2, atWar,
       {"us 5/8+1", "us 5/4+1", "build 4x4@25", "us 4/1+9"}},
      {"fighter evasion behind", 1946, 4, 26,
       [atWar] {
         // Called first, since it sets the same tallies and levels that the next lines overwrite.
         atWar();
         gAiUnitTally[PLAYER_SOV][UNIT_INFANTRY] = 0;
         gBuiltCount[PLAYER_SOV][UNIT_INFANTRY] = 0;
         // Both sides now have evasion 2, and being level brings "us 4/8+9". In the earlier cases
         // the Soviet evasion was 1 and the research was not ordered.
         Level(PLAYER_SOV, UNIT_FIGHTER, ATTR_EVASION, 2);
         Level(PLAYER_UN, UNIT_FIGHTER, ATTR_AIR_ATTACK, 2);
         gAiUnitTally[PLAYER_SOV][UNIT_FIGHTER] = 0;
       },
       {"build 2x5@63", "us 4/8+9"}},
      {"no war with nation 8: the plan ends before the block", 1946, 4, 26, nullptr, {"build 1x5@158",
       "build 1x5@145", "build 1x15@319"}},
  });
}

TEST_F(ScriptedPlans, ChinaOpensOnTheFirstTurnOnly) {
  RunCases(PLAYER_CHI, {
      {"1939 turn 1, Supply Help off", 1939, 9, 1, nullptr, {"build 1x11@197", "build 1x10@344"}},
      {"1939 turn 1, Supply Help on", 1939, 9, 1, [] { gPlayers[PLAYER_CHI].words[OPTION_SUPPLY_HELP] = 5; },
       {"build 1x10@344"}},
      {"1939 turn 2", 1939, 12, 2, nullptr, {}},
      {"1940", 1940, 3, 3, nullptr, {}},
  });
  // RunCases does not restore option words, so the setting made inside the table is undone here by
  // hand.
  gPlayers[PLAYER_CHI].words[OPTION_SUPPLY_HELP] = 0;
}

// Germany's standing infantry at 66 (infantry cost 3) is ordered while its
// cost covers what the units finishing there need beyond the pool; area 0
// (the best area) always passes, and an order given without the test does
// not look at the area.
TEST_F(ScriptedPlans, PopulationTestOfTheNamedArea) {
  // The need beyond the pool may be at most the cost of 3. With 5 finishing and a pool of 2 it is
  // exactly 3 and passes; with 6 it is 4 and fails. In the last case the pool exceeds the need,
  // and the unsigned difference must not wrap into a refusal.
  struct Case {
    uint32_t finishing, pool;
    bool ordered;
  } cases[] = {{0, 0, true}, {5, 2, true}, {6, 2, false}, {6, 0, false}, {2, 9, true}};
  gYear = 1941;
  gTurn = 8;
  // Evasion 4 and ten submarines silence Germany's other standing orders, and the one Western
  // fighter brings "build 2x4@0". That leaves the infantry at 66 as the line that varies.
  Level(PLAYER_GER, UNIT_SUBMARINE_FLEET, ATTR_EVASION, 4);
  gAiUnitTally[PLAYER_GER][UNIT_SUBMARINE_FLEET] = 10;
  gAiUnitTally[PLAYER_UN][UNIT_FIGHTER] = 1;
  // If the test were applied to area 0, this number would refuse the fighters, which are expected
  // in every case.
  gAreas[0].unitsFinishing = 100;  // slot 0 holds no area
  for (const Case& c : cases) {
    gAreas[66].unitsFinishing = c.finishing;
    gAreas[66].popPool = c.pool;
    Lines want;
    if (c.ordered) want.push_back("build 1x5@66");
    want.push_back("build 2x4@0");
    EXPECT_EQ(Orders(PLAYER_GER), want) << c.finishing << " finishing, pool " << c.pool;
  }
  gYear = 1939;
  gTurn = 2;
  gAreas[209].unitsFinishing = 100;
  gAreas[212].unitsFinishing = 100;
  // Of the opening's builds, infantry, bomber and militia at 209 fail the test and vanish. The
  // orders of type 11 are given without it and stay, even in areas with 100 units finishing.
  EXPECT_EQ(Orders(PLAYER_JAP), (Lines{"build 2x11@209", "build 1x11@212", "research 4/6+2"}));
}

// The pools are refilled before the plan tests them; a player without a
// plan only has its pools refilled.
TEST_F(ScriptedPlans, PopulationPoolsAreRefilledFirst) {
  // Germany has a plan and the other player has none, yet the pools of both must end at the same
  // value.
  for (const uint32_t player : {PLAYER_GER, PLAYER_NEU}) {
    for (const uint32_t a : {66u, 67u}) {
      gAreas[a].owner = player;
      gAreas[a].population = 1;
      gAreas[a].resourceGrid[player][0] = 1;
    }
    // With the old pool of 2 the need would be 6 - 2 = 4, above the infantry's cost of 3, and the
    // order would be refused. With the refilled pool of 6 nothing is lacking, so the order shows
    // that the refill came first.
    gAreas[66].unitsFinishing = 6;
    gAreas[66].popPool = 2;
    // Above the refilled value, so the check for 6 shows that a refill also lowers a pool and does
    // not add to what is left.
    gAreas[67].popPool = 10;
    gYear = 1941;
    gTurn = 8;
    Level(PLAYER_GER, UNIT_SUBMARINE_FLEET, ATTR_EVASION, 4);
    gAiUnitTally[PLAYER_GER][UNIT_SUBMARINE_FLEET] = 10;
    // No fighters are expected, because the Western Allies have none in this test.
    const Lines want = player == PLAYER_GER ? Lines{"build 1x5@66"} : Lines{};
    EXPECT_EQ(Orders(player), want) << player;
    EXPECT_EQ(gAreas[66].popPool, 6u) << player;
    EXPECT_EQ(gAreas[67].popPool, 6u) << player;
  }
}

TEST_F(ScriptedPlans, NoOwnLandNeighbourLooksAtLandNeighboursUpToTheFirstEmptySlot) {
  Area(10, PLAYER_SOV, 2);
  Area(11, PLAYER_SOV, AREA_KIND_SEA);
  Area(12, PLAYER_GER, 2);
  Area(13, PLAYER_SOV, 2);
  Area(14, PLAYER_SOV, 2);
  struct Case {
    std::vector<int16_t> neighbours;
    // How many own land neighbours are asked for; the function answers true when it finds fewer.
    int32_t n;
    bool none;
  } cases[] = {
      {{11, 12}, 1, true},          // the Soviet sea area is no land neighbour
      {{11, 12, 13}, 1, false},
      {{11, 12, 0, 13}, 1, true},   // the list ends at the empty slot
      {{13, 12}, 2, true},          // fewer than two own neighbours
      {{13, 14}, 2, false},
      {{}, 1, true},
  };
  for (const Case& c : cases) {
    std::memset(gAreas[10].neighbours, 0, sizeof gAreas[10].neighbours);
    // Written straight into the slots and not through Link, so that a case can put an empty slot
    // in the middle of the list.
    for (size_t k = 0; k < c.neighbours.size(); ++k) gAreas[10].neighbours[k] = c.neighbours[k];
    EXPECT_EQ(AiAreaNoOwnLandNeighbour(10, PLAYER_SOV, c.n), c.none) << c.neighbours.size() << " n " << c.n;
  }
  // Area 0 and a number past the area table have no neighbours to look at, so the answer is true
  // and not an access outside the table.
  EXPECT_TRUE(AiAreaNoOwnLandNeighbour(0, PLAYER_SOV, 1));
  EXPECT_TRUE(AiAreaNoOwnLandNeighbour(AREA_SLOTS + 3, PLAYER_SOV, 1));
}

// Infantry Land attack researchable from level 2 with 2 points held (a
// bound of 3 steps). Areas 20 and 21 are the Western Allies' in the United
// States; 22 (theirs elsewhere) and 23 (Germany's in the United States) have
// the most to spare but never build.
class UsResearch : public ScriptedPlans {
 protected:
  void SetUp() override {
    ScriptedPlans::SetUp();
    std::memset(gResearchAdjust, 0, sizeof gResearchAdjust);
    std::memset(gResearchPointPool, 0, sizeof gResearchPointPool);
    // The same as the infantry's level set below, so the research is just open to the Western
    // Allies. Other types get no base level here.
    gResearchBase[UNIT_INFANTRY][ATTR_LAND_ATTACK] = 2;
    SetUnitLevel(PLAYER_UN, UNIT_INFANTRY, ATTR_LAND_ATTACK, 2);
    SetResearchPoints(PLAYER_UN, UNIT_INFANTRY, ATTR_LAND_ATTACK, 2);
    gTechWsLimit[0] = 2;
    gTechWsLimit[1] = 2;
    gTechWsLimit[2] = 1;
    // Nation 10 is the United States in these tests. The last two numbers are the factory points
    // and the resources, and each point built draws on both.
    UsArea(20, PLAYER_UN, 10, 2, 3);
    UsArea(21, PLAYER_UN, 10, 5, 1);
    UsArea(22, PLAYER_UN, 4, 9, 9);
    UsArea(23, PLAYER_GER, 10, 9, 9);
  }
  // The nation is a parameter because the fixture also needs areas that must be rejected: one
  // outside the United States and one with another owner.
  static void UsArea(uint32_t id, uint32_t owner, uint32_t nation, uint32_t factories, uint32_t resources) {
    Area(id, owner, 2);
    gAreas[id].nation = nation;
    gAreas[id].factoryPoints = factories;
    gAreas[id].resPool = resources;
  }
  static int32_t Points() { return GetResearchPoints(PLAYER_UN, UNIT_INFANTRY, ATTR_LAND_ATTACK); }
};

TEST_F(UsResearch, PointsAreBuiltInTheBestAreaOfTheUnitedStatesUpToTheBound) {
  // Area 20 leads (2 factory points, 3 resources); 21's five factory points
  // do not replace it while its resources are fewer. Once 20 has nothing to
  // spare, 21 builds the third.
  for (const int32_t banked : {0, 1}) {
    // A fresh start for each setting of the supply option, so that the second pass does not begin
    // with the points and factories the first has used.
    SetUp();
    gPlayers[PLAYER_UN].words[OPTION_ADVANCED_SUPPLY] = banked;
    gBankedSupply[PLAYER_UN] = 7;
    // Unlike AiBuyResearch, this returns the steps still open and not those bought: 5 asked, 3
    // bought, 2 left.
    EXPECT_EQ(AiBuyResearchFromUsAreas(PLAYER_UN, UNIT_INFANTRY, ATTR_LAND_ATTACK, 5), 2) << banked;
    EXPECT_EQ(Points(), 5);
    EXPECT_EQ(gResearchAdjust[UNIT_INFANTRY][ATTR_LAND_ATTACK], 3);
    // Two points use up this area's factories although one resource remains, so the third has to
    // come from area 21.
    EXPECT_EQ(gAreas[20].factoryPointsUsed, 2u);
    EXPECT_EQ(gAreas[21].factoryPointsUsed, 1u);
    EXPECT_EQ(gAreas[22].factoryPointsUsed + gAreas[23].factoryPointsUsed, 0u);
    EXPECT_EQ(SpendResearchPoints(PLAYER_UN, 0, 0, 0), 0) << "every point built was spent";
    EXPECT_EQ(gBankedSupply[PLAYER_UN], 7u) << "research is paid in research points, not supply";
    // The bound is reached: a second call buys nothing.
    EXPECT_EQ(AiBuyResearchFromUsAreas(PLAYER_UN, UNIT_INFANTRY, ATTR_LAND_ATTACK, 9), 9);
    EXPECT_EQ(Points(), 5);
  }
}

TEST_F(UsResearch, HeldPointsGoFirstAndNothingToSpareStopsTheBuying) {
  // The pool has one slot per area. A point already held may be spent wherever it lies, even
  // though area 22 may not build new ones.
  gResearchPointPool[PLAYER_UN][22] = 1;  // held outside the United States
  // Uses up the factories of both eligible areas, so the single held point is all that can be
  // spent.
  for (const uint32_t a : {20u, 21u}) gAreas[a].factoryPointsUsed = gAreas[a].factoryPoints;
  // Three steps are asked for and the held point pays for one, so 2 come back and the points rise
  // from 2 to 3.
  EXPECT_EQ(AiBuyResearchFromUsAreas(PLAYER_UN, UNIT_INFANTRY, ATTR_LAND_ATTACK, 3), 2);
  EXPECT_EQ(Points(), 3);
  EXPECT_EQ(gResearchPointPool[PLAYER_UN][22], 0);
  // Area 22 has 9 factory points to spare and steps are still open, yet it builds nothing.
  EXPECT_EQ(gAreas[22].factoryPointsUsed, 0u);
  // Outside the bound, for an attribute without a level, or a bad player:
  // nothing.
  EXPECT_EQ(AiBuyResearchFromUsAreas(PLAYER_UN, UNIT_ARMOR, ATTR_LAND_ATTACK, 4), 4);
  EXPECT_EQ(AiBuyResearchFromUsAreas(PLAYER_UN, UNIT_INFANTRY, ATTR_LAND_ATTACK, 0), 0);
  // Zero and negative requests come back unchanged, so a caller that carries the remainder on does
  // not see it altered.
  EXPECT_EQ(AiBuyResearchFromUsAreas(PLAYER_UN, UNIT_INFANTRY, ATTR_LAND_ATTACK, -2), -2);
  EXPECT_EQ(AiBuyResearchFromUsAreas(9, UNIT_INFANTRY, ATTR_LAND_ATTACK, 3), 3);
  EXPECT_EQ(AiBuyResearchFromUsAreas(PLAYER_UN, 40, ATTR_LAND_ATTACK, 3), 3);
  // None of the rejected calls above may have touched the infantry's points.
  EXPECT_EQ(Points(), 3);
}

}  // namespace
