#include "rules/war_end/victory.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/rules/end_of_war_fixture.h"
#include "game/state/state_queries.h"
#include "rules/war_end/surrender.h"
#include "rules/hooks/turn_hooks.h"

namespace {

// Economy figures the fake economy gives per area, and the calls it saw.
int32_t gFactoryOf[AREA_SLOTS];
int32_t gResourceOf[AREA_SLOTS];
std::vector<uint32_t> gEconomyCalls;  // player x 1000 + area
int32_t gDistance = 1;                // every distance between two areas

class VictoryTest : public EndOfWarMap {
 protected:
  void SetUp() override {
    EndOfWarMap::SetUp();
    std::fill_n(gFactoryOf, AREA_SLOTS, 0);
    std::fill_n(gResourceOf, AREA_SLOTS, 0);
    gEconomyCalls.clear();
    gDistance = 1;
    gPointsVictoryReached = false;
    gVictoryHooks.CountFactoryPoints = [](uint32_t p, uint32_t a, int32_t*, uint32_t, int32_t) {
      gEconomyCalls.push_back(p * 1000 + a);
      return gFactoryOf[a];
    };
    gVictoryHooks.CountResourcePoints = [](uint32_t, int32_t a, int32_t*, uint32_t, int32_t, int32_t) {
      return a < 0 ? gResourceOf[-a] : 0;
    };
    gVictoryHooks.AreaDistance = [](uint32_t, uint32_t, uint32_t, int32_t) { return gDistance; };
    for (uint32_t n = 1; n < NATION_SLOTS; ++n) gNeutralStatus.leaning[n] = 3;
  }

  static void VictoryArea(uint32_t area, int16_t value, int16_t mode = 0, int16_t cap = 0, int16_t target = 0) {
    gVictoryAreaTable[area][0] = static_cast<uint16_t>(value);
    gVictoryAreaTable[area][1] = static_cast<uint16_t>(mode);
    gVictoryAreaTable[area][3] = static_cast<uint16_t>(cap);
    gVictoryAreaTable[area][4] = static_cast<uint16_t>(target);
  }

  static void Entry(uint16_t side, std::vector<int32_t> values) {
    const uint32_t e = gVictoryRules.count++;
    gVictoryRules.sides[e] = side;
    for (uint32_t k = 0; k < 8; ++k) gVictoryRules.values[e][k] = k < values.size() ? values[k] : 0;
  }

  // Side 1 gets a points and side 2 gets b points: strategic points of one
  // German and one Western Allied victory area.
  static void SidePoints(int16_t a, int16_t b) {
    gVictoryByStrat = 1;
    VictoryArea(1, a);
    VictoryArea(5, b);
  }
};

TEST_F(VictoryTest, PointsAreTheWeakerOfFactoriesAndResourcesPlusHeldAreas) {
  gFactoryOf[1] = 6;
  gResourceOf[1] = 4;
  gResourceOf[2] = 3;
  gFactoryOf[5] = 8;
  gResourceOf[5] = 10;
  VictoryArea(1, 5);
  VictoryArea(5, 3);
  ComputeVictoryPoints();
  EXPECT_EQ(gPlayerVictoryPoints[PLAYER_GER], 6u + 5u);
  EXPECT_EQ(gPlayerVictoryPoints[PLAYER_UN], 8u + 3u);
  EXPECT_EQ(gSideVictoryPoints[1], 11u);
  EXPECT_EQ(gSideVictoryPoints[2], 11u);
  // Sides without anything still have 1 point.
  for (uint32_t s = 3; s <= 6; ++s) EXPECT_EQ(gSideVictoryPoints[s], 1u) << s;
  EXPECT_EQ(gVictoryPointTotals[0 * 7 + 1], 11);  // highest reached
  EXPECT_EQ(gVictoryPointTotals[2 * 7 + PLAYER_GER], 5);  // strategic of Germany
  EXPECT_EQ(gVictoryPointTotals[3 * 7 + 2], 3);           // strategic of side 2
  // The highest is kept when the points fall.
  gFactoryOf[1] = 0;
  ComputeVictoryPoints();
  EXPECT_EQ(gSideVictoryPoints[1], 5u);
  EXPECT_EQ(gVictoryPointTotals[0 * 7 + 1], 11);
}

// A player of no side (0) adds to the sums of side 0, which each
// computation makes afresh like the others: computing twice changes nothing.
TEST_F(VictoryTest, ThePointsOfPlayersOfNoSideAreSummedAfreshEachTime) {
  gAllyList[PLAYER_UN] = 0;
  gFactoryOf[5] = 8;
  gResourceOf[5] = 10;
  VictoryArea(5, 3);
  ComputeVictoryPoints();
  EXPECT_EQ(gSideVictoryPoints[0], 8u + 3u);
  EXPECT_EQ(gVictoryPointTotals[3 * 7 + 0], 3);
  ComputeVictoryPoints();
  EXPECT_EQ(gSideVictoryPoints[0], 8u + 3u);
  EXPECT_EQ(gVictoryPointTotals[3 * 7 + 0], 3);
  EXPECT_EQ(gSideVictoryPoints[2], 1u);  // the Western Allies' side has lost them
}

TEST_F(VictoryTest, NeutralAreasLeaningToASideCountForItsPlayers) {
  // Poland (3) lies in Germany's supply network, Scotland (6) in the Western
  // Allies'.
  for (uint32_t a : {3u, 6u}) {
    gAreas[a].owner = PLAYER_NEU;
    gAreas[a].nation = 5;
    gFactoryOf[a] = 4;
    gResourceOf[a] = 4;
  }
  struct Case {
    uint32_t leaning;
    uint32_t germany;
    uint32_t allies;
  };
  for (const Case& c : {Case{1, 4, 0}, Case{2, 4, 0}, Case{3, 0, 0}, Case{4, 0, 4}, Case{6, 0, 4}}) {
    gNeutralStatus.leaning[5] = c.leaning;
    ComputeVictoryPoints();
    EXPECT_EQ(gPlayerVictoryPoints[PLAYER_GER], c.germany) << c.leaning;
    EXPECT_EQ(gPlayerVictoryPoints[PLAYER_UN], c.allies) << c.leaning;
  }
  // Neutral figures are asked for Neutral, not for the player.
  EXPECT_NE(std::find(gEconomyCalls.begin(), gEconomyCalls.end(), PLAYER_NEU * 1000 + 6), gEconomyCalls.end());
}

TEST_F(VictoryTest, AreasCutOffFromSupplyKeepOnlyTheirStrategicPoints) {
  gFactoryOf[1] = 6;
  gResourceOf[1] = 6;
  VictoryArea(1, 5);
  DeleteUnit(berlinFactory, true, false);  // no factory: every German area is cut off
  ComputeVictoryPoints();
  EXPECT_EQ(gPlayerVictoryPoints[PLAYER_GER], 5u);
  for (uint32_t call : gEconomyCalls) EXPECT_NE(call / 1000, PLAYER_GER);
}

TEST_F(VictoryTest, UnitsInReachThreatenAVictoryAreaUpToItsCap) {
  // Belgium (9), held by the Western Allies, is threatened by German land
  // units (combat class 3) up to 5 points.
  VictoryArea(9, 0, COMBAT_CLASS_LAND, 5, 9);
  MakeStack(UNIT_INFANTRY, PLAYER_GER, 2, 3);
  const uint32_t zero = MakeStack(UNIT_ARMOR, PLAYER_GER, 3, 0);
  ComputeVictoryPoints();
  EXPECT_EQ(gPlayerVictoryPoints[PLAYER_GER], 4u);
  EXPECT_EQ(gUnits[zero].multiplicity, 1);
  MakeStack(UNIT_INFANTRY, PLAYER_GER, 10, 4);
  ComputeVictoryPoints();
  EXPECT_EQ(gPlayerVictoryPoints[PLAYER_GER], 5u);
  // Out of reach: the distance is beyond the units' speed of 4.
  gDistance = 5;
  ComputeVictoryPoints();
  EXPECT_EQ(gPlayerVictoryPoints[PLAYER_GER], 0u);
  // The holder of the target area is not threatened by its own units.
  gDistance = 1;
  MakeStack(UNIT_INFANTRY, PLAYER_UN, 6, 3);
  ComputeVictoryPoints();
  EXPECT_EQ(gPlayerVictoryPoints[PLAYER_UN], 0u);
}

TEST_F(VictoryTest, AirUnitsThreatenFromLandOrAboardACarrier) {
  VictoryArea(9, 0, COMBAT_CLASS_AIR, 9, 9);
  Make(UNIT_FIGHTER, PLAYER_GER, 4);                    // at sea: not counted
  const uint32_t carrier = Make(UNIT_CARRIER_FLEET, PLAYER_GER, 4);
  const uint32_t airgroup = Make(UNIT_CARRIER_AIRGROUP, PLAYER_GER, 4);
  LoadOnto(carrier, airgroup);                          // aboard: counted
  Make(UNIT_TACTICAL_BOMBER, PLAYER_GER, 2);            // on land: counted
  ComputeVictoryPoints();
  EXPECT_EQ(gPlayerVictoryPoints[PLAYER_GER], 2u);
}

TEST_F(VictoryTest, StrategicVictoryCountsOnlyStrategicPoints) {
  gFactoryOf[1] = 6;
  gResourceOf[1] = 6;
  VictoryArea(1, 5);
  gVictoryByStrat = 1;
  ComputeVictoryPoints();
  EXPECT_EQ(gPlayerVictoryPoints[PLAYER_GER], 5u);
}

TEST_F(VictoryTest, LevelAdjustmentsFollowTheHighestPoints) {
  SidePoints(8, 3);
  Entry(1, {0, 5, 1, 5, 1, 2});    // side 1 above 5: +2
  Entry(1, {0, 5, 1, 5, 1, 1});    // again: +1
  Entry(2, {0, 5, -1, 5, 2, -1});  // side 2 below 5: set to -1
  Entry(2, {0, 5, 1, 5, 9, 4});    // a side outside the table: ignored
  ComputeVictoryPoints();
  EXPECT_EQ(gVictoryPointTotals[1 * 7 + 1], 3);
  EXPECT_EQ(gVictoryPointTotals[1 * 7 + 2], -1);
  ComputeVictoryPoints();  // recomputed from 0, not added up
  EXPECT_EQ(gVictoryPointTotals[1 * 7 + 1], 3);
}

struct EntryCase {
  const char* name;
  std::vector<int32_t> values;  // P0 .. P7 of a side-1 entry
  uint32_t year;
  uint32_t month;
  int32_t atTurnEnd;
  bool met;
  void (*world)();
};

TEST_F(VictoryTest, EachVictoryTypeIsMetOnlyAsStated) {
  const auto none = [] {};
  // Side 1 has 12 points, side 2 has 4.
  const std::vector<EntryCase> cases = {
      {"0 points reached, no areas", {1, 0, 12, 0}, 1942, 1, 0, true, none},
      {"0 points short", {1, 0, 13, 0}, 1942, 1, 0, false, none},
      {"0 group held", {1, 0, 10, 1001, 1002, 2005}, 1942, 1, 0, true, none},
      {"0 group partly held", {1, 0, 10, 1001, 1005}, 1942, 1, 0, false, none},
      {"0 area beyond the map ignored", {1, 0, 10, 1001, 1050}, 1942, 1, 0, true, none},
      {"0 with No Auto Victory", {1, 0, 12, 0}, 1942, 1, 0, false,
       [] { gPlayers[0].words[OPTION_NO_AUTO_VICTORY] = 1; }},
      {"0 post-war skips the areas", {1, 0, 10, 1005}, 1950, 1, 0, true, [] { gAllyList[PLAYER_SOV] = 1; }},
      {"1 out by April 1945", {1, 1, 1, -194505}, 1945, 4, 0, true, [] { gPlayerOut[PLAYER_GER] = 3; }},
      {"1 out in May 1945", {1, 1, 1, -194505}, 1945, 5, 0, true, [] { gPlayerOut[PLAYER_GER] = 3; }},
      {"1 out too late", {1, 1, 1, -194505}, 1945, 6, 0, false, [] { gPlayerOut[PLAYER_GER] = 3; }},
      {"1 not out", {1, 1, 1, -194505}, 1945, 4, 0, false, none},
      {"2 in 1944", {1, 2, 150, UNIT_HEAVY_BOMBER, ATTR_LAND_ATTACK, 9, 1945, 6}, 1944, 11, 0, true, none},
      {"2 in May 1945", {1, 2, 150, UNIT_HEAVY_BOMBER, ATTR_LAND_ATTACK, 9, 1945, 6}, 1945, 5, 0, true, none},
      {"2 in June 1945", {1, 2, 150, UNIT_HEAVY_BOMBER, ATTR_LAND_ATTACK, 9, 1945, 6}, 1945, 6, 0, false, none},
      {"2 ratio not above", {1, 2, 300, UNIT_HEAVY_BOMBER, ATTR_LAND_ATTACK, 9}, 1944, 1, 0, false, none},
      {"2 the other side has it too", {1, 2, 150, UNIT_HEAVY_BOMBER, ATTR_LAND_ATTACK, 9}, 1944, 1, 0, false,
       [] {
         gUnitTypes[UNIT_HEAVY_BOMBER].sets[PLAYER_UN][ATTR_LAND_ATTACK] = 9;
         PlaceUnit(AllocUnit(PLAYER_UN, UNIT_HEAVY_BOMBER), 5, true, false);
       }},
      {"2 the other side has the level but no unit", {1, 2, 150, UNIT_HEAVY_BOMBER, ATTR_LAND_ATTACK, 9}, 1944, 1,
       0, true, [] { gUnitTypes[UNIT_HEAVY_BOMBER].sets[PLAYER_UN][ATTR_LAND_ATTACK] = 9; }},
      {"3 at the end of a game turn", {1, 3, 1946, 1, 300}, 1946, 1, 1, true, none},
      {"3 at the end of a player turn", {1, 3, 1946, 1, 300}, 1946, 1, 0, false, none},
      {"3 before the date", {1, 3, 1946, 1, 300}, 1945, 12, 1, false, none},
      {"3 ratio equal counts", {1, 3, 1946, 1, 300}, 1947, 1, 1, true, none},
      {"3 ratio short", {1, 3, 1946, 1, 301}, 1947, 1, 1, false, none},
      {"3 with No End Date", {1, 3, 1946, 1, 300}, 1946, 1, 1, false,
       [] { gPlayers[0].words[OPTION_NO_END_DATE] = 1; }},
      {"4 before the date", {1, 4, 1946, 1, 299}, 1945, 12, 1, true, none},
      {"4 at the date", {1, 4, 1946, 1, 299}, 1946, 1, 1, false, none},
      {"4 ratio equal is not enough", {1, 4, 1946, 1, 300}, 1945, 12, 1, false, none},
      {"5 never", {1, 5, 1, 1, 1, 1}, 1942, 1, 1, false, none},
      {"6 from a month on", {1, 6, 194503, 12}, 1945, 3, 1, true, none},
      {"6 before that month", {1, 6, 194503, 12}, 1945, 2, 1, false, none},
      {"6 up to a month", {1, 6, -194503, 12}, 1945, 3, 1, true, none},
      {"6 after that month", {1, 6, -194503, 12}, 1945, 4, 1, false, none},
      {"6 no date bound", {1, 6, 0, 12}, 1939, 1, 1, true, none},
      {"6 points short", {1, 6, 0, 13}, 1939, 1, 1, false, none},
      {"6 at the end of a player turn", {1, 6, 0, 12}, 1939, 1, 0, false, none},
      {"unknown type", {1, 9, 0, 0}, 1939, 1, 1, false, none},
  };
  for (const EntryCase& c : cases) {
    SetUp();
    SidePoints(12, 4);
    gUnitTypes[UNIT_HEAVY_BOMBER].sets[PLAYER_GER][ATTR_LAND_ATTACK] = 9;
    Make(UNIT_HEAVY_BOMBER, PLAYER_GER, 1);
    gYear = c.year;
    gMonth = c.month;
    c.world();
    Entry(1, c.values);
    EXPECT_EQ(CheckVictory(c.atTurnEnd), c.met) << c.name;
    if (c.met) {
      EXPECT_EQ(gWinningSide, 1u) << c.name;
    }
    TearDown();
  }
}

TEST_F(VictoryTest, TheFirstEntryMetWinsWithItsClampedLevel) {
  SidePoints(12, 4);
  Entry(2, {3, 0, 100, 0});       // not met
  Entry(1, {2, 0, 10, 0});        // met first
  Entry(2, {1, 0, 1, 0});         // met, but later
  Entry(1, {0, 5, 1, 5, 1, 2});   // side 1 adjustment +2
  EXPECT_TRUE(CheckVictory(0));
  EXPECT_EQ(gWinningSide, 1u);
  EXPECT_EQ(gVictoryLevel, 3u);  // 2 + 2, clamped
  EXPECT_TRUE(gPointsVictoryReached);
  EXPECT_EQ(gEndLog.videos.back(), (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(static_cast<int32_t>(gFinalScore[0]), SideScore(1));
  EXPECT_EQ(static_cast<int32_t>(gFinalScore[1]), SideScore(2));
}

TEST_F(VictoryTest, AdjustmentsOfTheOtherSidesLowerTheLevelToZero) {
  SidePoints(12, 4);
  Entry(1, {1, 0, 10, 0});
  Entry(2, {0, 5, -1, 5, 2, 3});  // side 2 below 5: adjustment 3
  EXPECT_TRUE(CheckVictory(0));
  EXPECT_EQ(gVictoryLevel, 0u);
  EXPECT_EQ(gEndLog.videos.back(), (std::vector<int32_t>{2, 0, 0}));  // a level-0 victory plays video 0
}

TEST_F(VictoryTest, NoEntryMetIsNoVictory) {
  SidePoints(12, 4);
  Entry(1, {1, 0, 100, 0});
  gWinningSide = 0;
  EXPECT_FALSE(CheckVictory(1));
  EXPECT_EQ(gWinningSide, 0u);
  EXPECT_TRUE(gEndLog.videos.empty());
  EXPECT_FALSE(gTurnHooks.CheckVictory(1));
}

TEST_F(VictoryTest, ThePostWarGameHoldsVictoriesBefore1949) {
  struct Case {
    uint32_t year;
    int32_t atTurnEnd;
    uint32_t currentPlayer;
    bool met;
  };
  const std::vector<Case> cases = {
      {1948, 1, PLAYER_UN, false},   // end of a game turn in 1948
      {1948, 0, PLAYER_SOV, false},  // the Soviet Union is on side 1 now
      {1948, 0, PLAYER_UN, true},
      {1949, 1, PLAYER_SOV, true},
  };
  for (const Case& c : cases) {
    SetUp();
    gAllyList[PLAYER_SOV] = 1;
    gAreas[5].owner = PLAYER_SOV;  // side 1's points
    gVictoryByStrat = 1;
    VictoryArea(5, 12);
    Entry(1, {1, 0, 10, 0});
    gYear = c.year;
    gCurrentPlayer = c.currentPlayer;
    gPointsVictoryReached = true;
    EXPECT_EQ(CheckVictory(c.atTurnEnd), c.met) << c.year << " " << c.atTurnEnd << " " << c.currentPlayer;
    EXPECT_EQ(gPointsVictoryReached, c.met);
    TearDown();
  }
}

TEST_F(VictoryTest, SideScoresCountLossesRepairsInstallationsAndLand) {
  gWinningSide = 1;
  gVictoryLevel = 2;
  gTurn = 10;
  gLossCount[PLAYER_GER][UNIT_INFANTRY] = 2;
  gPlayers[PLAYER_GER].words[OPTION_DIFFICULTY] = 2;
  gPlayers[PLAYER_GER].words[OPTION_SUPPLY_HELP] = 1;
  gLossCount[PLAYER_UN][UNIT_HEAVY_FLEET] = 1;
  gRepairCount[PLAYER_UN][UNIT_ARMOR] = 2;
  gLossCount[PLAYER_UN][UNIT_FACTORY] = 5;  // types above 16 do not count
  // Side 1: 50 x (60 - 10); Germany (10 - 2) x -3 / 10 - 2, one factory, five
  // land areas; the Western Allies' losses and repairs 10 x 6 / 10.
  EXPECT_EQ(SideScore(1), 2500 + (-2 - 2) + 5 + 50 + 6);
  // Side 2: the Western Allies 10 x -2 / 10, one factory, three areas;
  // Germany's losses (2 + 10) x 6 / 10 + 2.
  EXPECT_EQ(SideScore(2), -2 + 5 + 30 + 7 + 2);
}

TEST_F(VictoryTest, TheTurnHooksHoldTheVictoryRules) {
  EXPECT_EQ(gTurnHooks.ComputeVictoryPoints, &ComputeVictoryPoints);
  EXPECT_EQ(gTurnHooks.CheckVictory, &CheckVictory);
}

}  // namespace
