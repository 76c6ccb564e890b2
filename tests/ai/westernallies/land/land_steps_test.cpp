// The Western Allied land and area steps against a recording of the
// operations: the 1945 push and its base, the 1943 front's years and its
// war guard, the defence against Japan by year, and the operations from 46
// and on 127.

#include <gtest/gtest.h>

#include "ai/shared/tables/ai_tables.h"
#include "ai/westernallies/land/land_steps.h"
#include "game/records/records.h"
#include "tests/ai/westernallies/land/land_recorder.h"

namespace {

// Drives the land and area steps on a map whose shared operations are replaced by recorders. A
// test sets the year, owners, units and canned answers, calls one step, then compares the log
// text, the global areas the step picked or the garrison wants. Owners, log and answers are
// globals, so a test that tries several situations calls SetUp again before each one. Units added
// with Put need a Recount before the step runs.
class LandSteps : public WaLandMap {
 protected:
  static void Put(uint32_t area, uint32_t type, int n) {
    for (int i = 0; i < n; ++i) Unit(type, PLAYER_UN, area);
  }
};

TEST_F(LandSteps, PushWaitsFor1945AndStopsOnceBothAreasAreHeld) {
  gYear = 1944;
  WaPacificPush();
  EXPECT_TRUE(Log().empty());
  gYear = 1945;
  // With both 241 and 243 in hand nothing is left to take, so the step must return without an
  // operation although the year now fits. The first half logged nothing, so the log needs no reset
  // in between.
  Hold({241, 243}, PLAYER_UN);
  WaPacificPush();
  EXPECT_TRUE(Log().empty());
}

TEST_F(LandSteps, PushFromABaseShortOfSupplyOnlyStrikesAndPrepares) {
  gYear = 1945;
  Hold({241}, PLAYER_UN);
  Hold({243}, PLAYER_JAP);
  // One infantry and no supply: 241 is held but not stocked, which selects the short branch. The
  // next test puts 25 supply in its base and gets the full one.
  Put(241, UNIT_INFANTRY, 1);
  Recount();
  WaPacificPush();
  EXPECT_EQ(gAiStagingArea, 241u);
  // The arguments are target, its sea, source and source's sea. The assault on 241 is ordered
  // although 241 is already ours, because the step leaves that check to WaAssaultFromSea, which
  // does nothing against an own area.
  EXPECT_TRUE(Logged("fromsea 241 240 253 252"));
  EXPECT_TRUE(Logged("fromsea 243 372 241 240"));
  // Comparing the last entry, not just any entry, proves that the step ends with the preparation
  // and orders nothing after it.
  EXPECT_EQ(Log().back(), "prepare1945 243 241");
  EXPECT_TRUE(Calls("releasepacific").empty());
  EXPECT_TRUE(Calls("deploy").empty());
}

TEST_F(LandSteps, PushFromAStockedBaseGathersAttacksAndDeploys) {
  gYear = 1945;
  Hold({253}, PLAYER_UN);
  Hold({241, 243}, PLAYER_JAP);
  Put(253, UNIT_INFANTRY, 1);
  Put(253, UNIT_SUPPLY, 25);
  Recount();
  WaPacificPush();
  EXPECT_EQ(gAiStagingArea, 253u);
  EXPECT_TRUE(Logged("rings 252 4 15 8"));
  // The air strike has to come before the ground forces are gathered for the same target, so the
  // positions in the log are compared and not just the presence of both lines.
  EXPECT_LT(Pos("airstrike 241 4 0"), Pos("consolidate 241 4"));
  EXPECT_EQ(gAiNationFilter, 10u);
  // Comparing the whole list also pins the order of the three unit types and rules out a fourth
  // deployment.
  EXPECT_EQ(Calls("deploy"), (std::vector<std::string>{"deploy 252 4 12 20", "deploy 252 4 13 20",
                                                       "deploy 252 4 14 20"}));
}

TEST_F(LandSteps, PushWithNoBaseInTheGridEndsAfterTheAssaults) {
  gYear = 1945;
  Hold({241}, PLAYER_UN);
  // A grid answer of 0 makes 241 useless as a base although it is ours. Both sea assaults come
  // before the base is looked for, so they are still logged, while preparation and release are
  // not.
  gWaScript.grid[{241, 295}] = 0;
  WaPacificPush();
  EXPECT_EQ(Calls("fromsea").size(), 2u);
  EXPECT_TRUE(Calls("prepare1945").empty());
  EXPECT_TRUE(Calls("releasepacific").empty());
}

TEST_F(LandSteps, Step1943StagingFollowsTheBasesHeld) {
  // The rows show the order of choice: 143 wins over everything, 80 counts only together with 25,
  // then comes 25 alone, and 80 without 25 falls back to 318. The return area stays 25 in each
  // row, even in the last, where 25 is not held.
  const struct {
    std::initializer_list<uint32_t> held;
    uint32_t staging;
  } cases[] = {{{143, 25, 80}, 143}, {{25, 80}, 80}, {{25}, 25}, {{80}, 318}};
  for (const auto& c : cases) {
    SetUp();
    Hold(c.held, PLAYER_UN);
    EXPECT_EQ(WaStep1943(2, nullptr), 0);
    EXPECT_EQ(gAiStagingArea, c.staging);
    EXPECT_EQ(gAiReturnArea, 25u);
    EXPECT_EQ(gAiNationFilter, 37u);
  }
}

TEST_F(LandSteps, Step1943ConvoyTo143OnlyWithoutAxisFleetsAt81) {
  Hold({159}, PLAYER_UN);
  Hold({66}, PLAYER_GER);
  WaStep1943(2, nullptr);
  EXPECT_EQ(gAiReturnArea, 159u);
  EXPECT_EQ(gAiFocusArea, 143u);
  // Players are logged by number: 4 is PLAYER_UN and 2 is PLAYER_JAP.
  EXPECT_TRUE(Logged("strikeplayer 4 2"));
  EXPECT_LT(Pos("convoy 4 81 143 5 0 12"), Pos("clearroutes 4 81 143"));
  SetUp();
  Hold({159}, PLAYER_UN);
  Hold({66}, PLAYER_GER);
  // The flag is the one difference from the first run, so the missing convoy can be put down to
  // it. The third run does the same with the German fleet count and the strike.
  gWaLand.axisAt81 = true;
  WaStep1943(2, nullptr);
  EXPECT_TRUE(Calls("convoy").empty());
  SetUp();
  Hold({159}, PLAYER_UN);
  Hold({66}, PLAYER_GER);
  gWaLand.germanFleetReach77 = 1;
  WaStep1943(2, nullptr);
  EXPECT_TRUE(Calls("strikeplayer").empty());
}

TEST_F(LandSteps, Step1943Before1944OnlyAssaultsWhereItOutnumbersJapan) {
  gYear = 1943;
  // 141 is Japanese as well but gets no strength beside it. The one-element list expected below
  // therefore also proves that an area without superior numbers is left alone.
  Hold({156, 141}, PLAYER_JAP);
  gWaLand.around[156] = 1;  // more than Japan's none
  // Lets the recorded assault on 156 report that units moved in; the attack order for 156 then has
  // to be logged before the frozen call.
  gWaLand.assaultsMoveIn = {156};
  WaStep1943(2, nullptr);
  EXPECT_TRUE(Calls("airborne").empty());
  EXPECT_TRUE(Calls("occupy").empty());
  EXPECT_TRUE(Calls("fromstaging").empty());
  EXPECT_EQ(Calls("aiassault"), std::vector<std::string>{"aiassault 156 4 2 20"});
  EXPECT_LT(Pos("attack 156 4 2 0"), Pos("frozen 2"));
}

TEST_F(LandSteps, Step1943From1944DropsOccupiesAndPlansAndRaidsFromPorts) {
  gYear = 1944;
  Hold({160}, PLAYER_JAP);
  Hold({145}, PLAYER_UN);
  gAreas[145].portCount = 1;
  // This canned staging area returns as the last argument of both the fromstaging and the plan
  // line.
  gWaLand.staging = 143;
  WaStep1943(2, nullptr);
  EXPECT_TRUE(Logged("airborne 160 4"));
  EXPECT_LT(Pos("fromstaging 160 4 2 143"), Pos("plan 160 4 143"));
  EXPECT_TRUE(Logged("carrier 145 4"));
}

TEST_F(LandSteps, NoJapaneseAreaIsFoughtBeforeTheWarWithJapan) {
  gYear = 1944;
  AtWar(PLAYER_JAP, PLAYER_UN, false);
  Hold({160, 145, 158}, PLAYER_JAP);
  // Five against none satisfies the strength condition, and 1944 lies within the years of the
  // defence, so the missing war is what must hold the three steps back.
  gWaLand.around[160] = 5;
  WaStep1943(2, nullptr);
  WaAttackJapanHelper();
  WaDefendAgainstJapan();
  for (const char* op : {"airborne", "fromstaging", "aiassault", "aiattack", "far", "attack"}) {
    EXPECT_TRUE(Calls(op).empty()) << op;
  }
}

TEST_F(LandSteps, DefenceByYear) {
  // One year on either side of the active span. A Japanese 145 is present in both, so the silence
  // comes from the year and not from a lack of targets.
  for (int32_t year : {1940, 1945}) {
    SetUp();
    gYear = year;
    Hold({145}, PLAYER_JAP);
    WaDefendAgainstJapan();
    EXPECT_TRUE(Log().empty()) << year;
  }
  SetUp();
  gYear = 1942;
  Hold({145}, PLAYER_JAP);
  Hold({158}, PLAYER_UN);
  WaDefendAgainstJapan();
  EXPECT_EQ(Log(), (std::vector<std::string>{"aiattack 145 4", "coastal 158 4 2", "fill 158 4 2 30"}));
}

TEST_F(LandSteps, Defence1944AddsTheRowsWantsAndRetakesTheRest) {
  gYear = 1944;
  Hold({145, 159}, PLAYER_UN);
  Hold({170}, PLAYER_JAP);
  SetAiGarrisonWant(145, UNIT_INFANTRY, 2);
  gWaLand.adjacentLand = true;
  WaDefendAgainstJapan();
  // The row adds to what is already wanted: 2 set above plus 1 gives 3. Overwriting the want would
  // leave 1.
  EXPECT_EQ(Want(145, UNIT_INFANTRY), 3);
  EXPECT_EQ(Want(145, UNIT_ARTILLERY), 1);
  EXPECT_EQ(Want(159, UNIT_MILITIA), 1);
  EXPECT_EQ(Want(159, UNIT_INFANTRY), 0);
  EXPECT_LT(Pos("needs 145 4 2"), Pos("fill 145 4 2 30"));
  EXPECT_TRUE(Logged("far 170 4"));
  EXPECT_FALSE(Logged("far 193 4"));  // nobody's area is not attacked
}

TEST_F(LandSteps, Defence1944SeaWarBeside81) {
  gYear = 1944;
  Hold({72}, PLAYER_UN);
  WaDefendAgainstJapan();
  EXPECT_TRUE(Calls("reachall").empty());  // every sea clear: nothing more
  SetUp();
  gYear = 1944;
  Hold({72}, PLAYER_UN);
  // One sea that is not clear is enough to start the fight beside 81; in the run above all seas
  // answered clear and the step stopped there.
  gWaScript.clear[143] = 0;
  WaDefendAgainstJapan();
  EXPECT_TRUE(Logged("reachall 81 2"));
  EXPECT_EQ(Want(81, UNIT_HEAVY_FLEET), 1);
  EXPECT_EQ(Want(81, UNIT_CARRIER_FLEET), 0);
  EXPECT_LT(Pos("filltheatre 81 4 4"), Pos("filltheatre 81 4 2"));
}

TEST_F(LandSteps, Operations46) {
  Hold({80}, PLAYER_UN);
  WaOperations46();
  EXPECT_TRUE(Log().empty());
  SetUp();
  // 80 alone gave an empty log, so 46 is the area that enables the operations. The send lines read
  // target, source, player, type and count: one militia (6), then one infantry (5), both from 158.
  Hold({80, 46}, PLAYER_UN);
  Hold({82}, PLAYER_GER);
  WaOperations46();
  EXPECT_EQ(Log(), (std::vector<std::string>{"send 46 158 4 6 1", "send 46 158 4 5 1", "pair 80 81 46",
                                             "pair 83 81 46", "pair 82 130 46", "pair 127 130 46"}));
}

TEST_F(LandSteps, Area127ByOwner) {
  // In the last two rows the outcome of the first attack decides. If 127 falls, a militia goes on
  // to 85; if it holds, a militia comes from 80, the attack is repeated and the staging attack
  // from 158 follows.
  const struct {
    const char* name;
    uint32_t owner127, owner364;
    bool falls;
    std::vector<std::string> log;
  } cases[] = {
      {"ours: a militia to 85", PLAYER_UN, PLAYER_NONE, false, {"send 85 127 4 6 1"}},
      {"Soviet: nothing", PLAYER_SOV, PLAYER_NONE, false, {}},
      {"364 neutral: nothing", PLAYER_GER, PLAYER_NEU, false, {}},
      {"a neutral 127 is not attacked", PLAYER_NEU, PLAYER_NONE, false, {}},
      {"taken at once", PLAYER_GER, PLAYER_NONE, true, {"aiattack 127 4", "send 85 127 4 6 1"}},
      {"held: a militia in and a second attack, then the staging attack",
       PLAYER_GER,
       PLAYER_SOV,
       false,
       {"aiattack 127 4", "send 127 80 4 6 1", "aiattack 127 4", "fromstaging 127 4 1 158"}},
  };
  for (const auto& c : cases) {
    SetUp();
    Hold({127}, c.owner127);
    Hold({364}, c.owner364);
    if (c.falls) gWaScript.falls = {127};
    if (c.falls) {
      // The replacement logs the call like the recorder but also hands the area over, so the step
      // finds 127 in its own hands afterwards. SetUp must put the recorder back, or the following
      // row would see 127 fall at the first attack.
      gWaSupportOps.AiAttackArea = [](uint32_t a, uint32_t p) {
        wa_recorder::Rec("aiattack", {a, p});
        gAreas[a].owner = p;
        return p;
      };
    }
    WaAttackArea127();
    EXPECT_EQ(Log(), c.log) << c.name;
  }
}

}  // namespace
