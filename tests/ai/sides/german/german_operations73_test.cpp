// Germany's operations from area 73 against a recording of the operations
// they call: when the post-Vichy campaign hands over to the operations from
// 73, the 1940 skip of its land steps, the pull-back from 74 when the group
// holds no German combat units, the strike-and-assault pass's targets; and
// the gathering pass with real units on a small sea map (theatres
// rewritten whether or not a unit moves, the nation filter, no port).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/shared/plans/side_frame.h"
#include "ai/shared/plans/side_helpers.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/german/german_operations73.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "tests/ai/sides/german/german_plan_recorder.h"

namespace {

using Lines = std::vector<std::string>;

constexpr uint32_t kGroup[] = {53, 54, 55, 51, 50, 49, 356, 48, 80, 82, 83, 84, 85, 364};

class GermanOps73 : public GermanPlanMap {
 protected:
  void SetUp() override {
    GermanPlanMap::SetUp();
    Areas({66, 72, 73, 70, 75, 63, 64}, PLAYER_GER);
    Areas({74, 77, 333}, PLAYER_NONE, AREA_KIND_SEA);
    // Every area of the group starts under the Western Allies, with nation 9 at war with Germany,
    // so a test only has to hand over the areas it wants German or neutral.
    for (const uint32_t a : kGroup) {
      Area(a, PLAYER_UN, 2);
      AtWar(a, PLAYER_UN, 9);
    }
    Areas({127, 307, 119, 60, 61, 76, 78, 79}, PLAYER_NEU);
    gYear = 1941;
    gMonth = 4;
    gTurn = 3;
    gAiPosture[PLAYER_GER] = 80;
  }
  void TearDown() override {
    // Nation 9's war flag and Germany's posture are globals that SetUp changed, so they are
    // cleared here before the base fixture tears down.
    gNations[9].atWar[PLAYER_GER] = 0;
    gAiPosture[PLAYER_GER] = 0;
    GermanPlanMap::TearDown();
  }
  // Infantry of the player in the group area (land attack 2 each).
  static void Infantry(uint32_t area, uint32_t player, int16_t n) {
    // The area changes hands even when n is 0, so the last call for an area decides its owner.
    gAreas[area].owner = player;
    Count(area, UNIT_INFANTRY, player, n);
  }
  // Flak of the player in the group area: land power (2 each) but no
  // strength in the group.
  static void Flak(uint32_t area, uint32_t player, int16_t n) {
    SetTypeValue(UNIT_FLAK, ATTR_LAND_ATTACK, 2);
    gAreas[area].owner = player;
    Count(area, UNIT_FLAK, player, n);
  }
};

TEST_F(GermanOps73, ThePostVichyCampaignHandsOverWhenItIsNotWorthRunning) {
  // Call Germany's land power in the group G and the Western Allies' W. With n flak in both 356
  // and 48, G = 2 areas * n * 2 = 4n, and W = 2 * allied. The turn rule then compares 2 * 8 = 16
  // with 18. The 1.25 rule compares 10 with 12, which hands over, and 20 with 20, which does not.
  struct Case {
    const char* name;
    uint32_t posture;
    uint32_t year;
    uint32_t turn;
    int16_t german;  // flak in 356 and 48
    int16_t allied;  // Western Allied flak in 49
    bool wa53;       // the Western Allies hold 53 while 80 is not German
    bool handsOver;
  };
  const Case cases[] = {
      {"posture 25", 25, 1941, 3, 5, 1, false, true},
      {"posture 74", 74, 1941, 3, 5, 1, false, true},
      {"posture 75, Germany strong", 75, 1941, 3, 5, 1, false, false},
      {"53 lost and 80 not German", 80, 1941, 3, 5, 1, true, true},
      {"twice as strong after turn 6", 80, 1940, 7, 2, 9, false, true},
      {"twice as strong on turn 6", 80, 1940, 6, 2, 9, false, false},
      {"1.25 G below W after 1940", 80, 1941, 3, 2, 6, false, true},
      {"1.25 G at W after 1940", 80, 1941, 3, 4, 10, false, false},
      {"after 1942", 80, 1943, 1, 5, 1, false, true},
  };
  for (const Case& c : cases) {
    // The framework has already run SetUp once. Each case builds the map again and tears it down,
    // so that owners, counts and log lines of one case do not reach the next.
    SetUp();
    gAiPosture[PLAYER_GER] = static_cast<uint8_t>(c.posture);
    gYear = c.year;
    gTurn = c.turn;
    Flak(356, PLAYER_GER, c.german);
    Flak(48, PLAYER_GER, c.german);
    Flak(49, PLAYER_UN, c.allied);
    // SetUp leaves both 53 and 80 with the Western Allies, which alone would cause a hand-over, so
    // 53 turns neutral in every case but the one that tests that rule.
    if (!c.wa53) gAreas[53].owner = PLAYER_NEU;
    ASSERT_EQ(AiGroupLandPower(PLAYER_GER), 4 * c.german) << c.name;
    ASSERT_EQ(AiGroupLandPower(PLAYER_UN), 2 * c.allied) << c.name;
    ASSERT_EQ(AiGroupLandStrength(PLAYER_GER), 0) << "flak has power but no strength: a hand-over only pulls back";
    GermanPostVichyCampaign();
    // A campaign that runs clears 74, so the absence of that call marks the hand-over, and the log
    // then has to begin with the pull-back from 74 to 73.
    EXPECT_EQ(Calls("clear 74").empty(), c.handsOver) << c.name;
    if (c.handsOver) {
      EXPECT_EQ(Log().front(), "send 73 74 1 9 99") << c.name;
    }
    TearDown();
  }
}

TEST_F(GermanOps73, In1940AStrongerWestSkipsTheLandStepsForSea74) {
  gYear = 1940;
  gMonth = 10;
  gAreas[53].owner = PLAYER_NEU;
  Infantry(356, PLAYER_GER, 4);  // G = 8
  Infantry(48, PLAYER_GER, 0);
  gAreas[48].owner = PLAYER_GER;
  Infantry(49, PLAYER_UN, 4);    // W = 8: 1.25 W > G
  GermanPostVichyCampaign();
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().front(), "clear 74 1 4") << "no forward supply, attacks or evacuations first";
  EXPECT_TRUE(Calls("send 48 356").empty());

  // Only the log is emptied. The map stays, and the new count for 49 replaces the old one, which
  // takes W from 8 to 6.
  gStep.log.clear();
  Infantry(49, PLAYER_UN, 3);  // W = 6: 7.5 < 8
  GermanPostVichyCampaign();
  EXPECT_EQ(Calls("send 48 356 1 11 99").size(), 2u) << "forward supply and forward forces";
  EXPECT_EQ(WantOf(48, UNIT_SUPPLY), 25);
  EXPECT_EQ(WantOf(48, UNIT_INFANTRY), 6);
}

TEST_F(GermanOps73, WithNoGermanCombatUnitsInTheGroupOnlyThePullBackFrom74Runs) {
  Count(74, UNIT_LIGHT_FLEET, PLAYER_GER, 1);
  GermanOperations73();
  // The whole log is compared, so an added, missing or reordered call fails the test.
  EXPECT_EQ(Log(), (Lines{"send 73 66 1 11 9", "send 73 74 1 9 99", "send 73 74 1 5 99", "send 73 74 1 6 99",
                          "send 73 74 1 2 99", "send 73 74 1 4 99", "send 73 74 1 11 99", "send 73 74 1 15 4"}));
}

TEST_F(GermanOps73, TheOperationsGatherInto74AndTurnTheirItalianFrontUnitsToTheatre3) {
  // Two infantry in 356 give Germany strength in the group, without which the operations would
  // make only the pull-back.
  Infantry(356, PLAYER_GER, 2);
  const uint32_t front = Unit(UNIT_INFANTRY, PLAYER_GER, 73);
  gUnits[front].theatre = 4;
  GermanOperations73();
  EXPECT_EQ(gUnits[front].theatre, 3);
  EXPECT_EQ(Calls("gatherpass"), (Lines{"gatherpass 74 13 3", "gatherpass 74 14 3", "gatherpass 74 15 2"}));
  EXPECT_EQ(gAiNationFilter, 0u);
  EXPECT_EQ(Calls("attackarea"), (Lines{"attackarea 82 1 4 0", "attackarea 84 1 4 0", "attackarea 85 1 4 0"}));
  EXPECT_TRUE(Called("send 84 85 1 8 2"));
}

TEST_F(GermanOps73, StrikeAndAssaultPassesOverNeutralsAndNeverStrikesItsOwnAreas) {
  gAreas[82].owner = PLAYER_NEU;
  gAreas[84].owner = PLAYER_GER;
  // Scripts 80 to fall when attacked, so that the checks below can follow an area that changes
  // hands in the middle of the pass.
  gStep.falls.insert(80);
  GermanStrikeAndAssault(1, nullptr);
  EXPECT_EQ(gAiStagingArea, 73u);
  EXPECT_EQ(gAiReturnArea, 72u);
  EXPECT_EQ(gAiFocusArea, 72u);
  EXPECT_EQ(gAiNationFilter, AI_NATION_ITALY);
  const Lines assaults = Calls("aiassault");
  Lines areas;
  // "aiassault " is 10 characters long, so the area number runs from index 10 to the next space:
  // "aiassault 49 ..." gives "49".
  for (const std::string& s : assaults) areas.push_back(s.substr(10, s.find(' ', 10) - 10));
  EXPECT_EQ(areas, (Lines{"49", "356", "48", "80", "83", "85", "82", "364", "50", "51", "53", "55"}))
      << "German 84, the neutral areas but 82, and Germany's own 75 are passed over";
  EXPECT_TRUE(Called("attackarea 80 1 4 0"));
  EXPECT_TRUE(Called("repair 80 1 4"));
  EXPECT_FALSE(Called("strike 80 1")) << "taken: no strike on an own area";
  EXPECT_FALSE(Called("strike 84 1"));
  EXPECT_TRUE(Called("strike 83 1"));
  EXPECT_TRUE(Calls("strikeplayer").empty()) << "mode 1 has no strike on the Western Allies";

  gStep.log.clear();
  Count(53, UNIT_RAIL_LINE, PLAYER_UN, 1);
  GermanStrikeAndAssault(2, nullptr);
  EXPECT_EQ(Log().front(), "strikeplayer 1 4");
  EXPECT_LT(Index("occupy 53 1"), Index("airborne 53 1")) << "an empty area with a rail line: occupied first";
  // The space after "strike" matters: without it the lookup would also match the strikeplayer line
  // expected above.
  EXPECT_TRUE(Calls("strike ").empty()) << "mode 2 makes no air strikes";
}

// The gathering pass with real units on three sea areas around 74.
class GermanGathering73 : public AiMap {
 protected:
  void SetUp() override {
    AiMap::SetUp();
    Area(73, PLAYER_GER, 2);
    for (const uint32_t s : {74u, 77u, 333u}) Area(s, PLAYER_NONE, AREA_KIND_SEA);
    Link(74, 77);
    Link(74, 333);
    SetPorts(73, {74});
    Link(73, 74);
    // Theatre 2 differs from the 5 and 0 that the fleets below start with, so a rewrite shows.
    gAreas[74].theatre = 2;
    RecomputeAreaStatus(0);
  }
  static uint32_t Fleet(uint32_t area, uint32_t nation, uint8_t theatre) {
    // Fleets of both nations belong to PLAYER_GER. Only the nation field tells them apart, and
    // that is what the filter goes by.
    const uint32_t id = Unit(UNIT_HEAVY_FLEET, PLAYER_GER, area);
    gUnits[id].nation = nation;
    gUnits[id].theatre = theatre;
    return id;
  }
};

TEST_F(GermanGathering73, TheNationFilterPicksTheFleetAndEveryTheatreIsRewritten) {
  const uint32_t german = Fleet(77, 1, 5);
  const uint32_t italian = Fleet(333, 3, 0);
  // SetUp computed the area status before the fleets existed, so it is computed again with them in
  // place.
  RecomputeAreaStatus(0);
  gAiNationFilter = AI_NATION_ITALY;
  // Three are asked for and one is reported: the result counts the units that moved, and only one
  // fleet passes the filter.
  EXPECT_EQ(GermanGatherPass(74, UNIT_HEAVY_FLEET, 3), 1);
  EXPECT_EQ(gUnits[italian].area, 74u);
  EXPECT_EQ(gUnits[german].area, 77u) << "not of the filtered nation";
  EXPECT_EQ(gUnits[italian].theatre, 4);
  EXPECT_EQ(gUnits[german].theatre, 2) << "rewritten to 74's theatre though it stayed";
}

TEST_F(GermanGathering73, NothingGathersIntoALandAreaWithoutAPort) {
  Area(80, PLAYER_GER, 2);
  // Area 80 borders 74 but gets no port, which shows that a link to the sea is not enough for a
  // fleet to gather there.
  Link(80, 74);
  const uint32_t italian = Fleet(333, 3, 0);
  RecomputeAreaStatus(0);
  EXPECT_EQ(GermanGatherPass(80, UNIT_HEAVY_FLEET, 1), 0);
  EXPECT_EQ(gUnits[italian].theatre, 0) << "not even the theatres";
  EXPECT_EQ(GermanGatherPass(73, UNIT_HEAVY_FLEET, 1), 1) << "73 has a port";
}

}  // namespace
