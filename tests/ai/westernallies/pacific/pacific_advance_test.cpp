// The advance before 1944 on the Pacific map with a recording of the
// operations it calls: when it runs or hands over, which routes are walked
// and how far, occupation only on the 1943 routes, the land assault on an
// area without a sea neighbour, the Japanese areas passed while a seaborne
// step is wanted, the seaborne step itself and the base garrisons.

#include <gtest/gtest.h>

#include <algorithm>

#include "ai/westernallies/pacific/pacific_advance.h"
#include "game/records/ai_tables.h"
#include "tests/ai/westernallies/pacific/pacific_recorder.h"

namespace {

// Puts the calendar before 1944 and the posture at 10, so the advance itself runs unless a test
// changes one of the two. Tests with a case table call SetUp and TearDown inside the loop, which
// gives each case an empty recording; a setting made before the inner SetUp would be lost.
class PacificAdvance : public PacificMap {
 protected:
  void SetUp() override {
    PacificMap::SetUp();
    gYear = 1942;
    gMonth = 5;
    gPlayerOut[PLAYER_JAP] = 0;
    gPlayerOut[PLAYER_GER] = 0;
    gAiPosture[PLAYER_UN] = 10;
  }
  void TearDown() override {
    gAiPosture[PLAYER_UN] = 0;
    PacificMap::TearDown();
  }
  // The state array is local and zeroed, so nothing in it carries over from one run to the next.
  // The result must be 0 on every path a test takes.
  static void Run() {
    uint32_t state[10] = {};
    EXPECT_EQ(WaPacificReinforcement(state), 0u);
  }
  // The one infantry is what sets these areas apart from ones given only to Own, which count as
  // empty and can be occupied without a fight.
  static void Defended(std::initializer_list<uint32_t> areas) {
    for (uint32_t a : areas) {
      Own({a}, PLAYER_JAP);
      Count(a, PLAYER_JAP, UNIT_INFANTRY, 1);
    }
  }
  // The closing steps count as run only when all three calls are logged. A negated check therefore
  // passes as soon as one of them is absent.
  static bool Closed() { return Called("gatherat295") && Called("forwardmoves") && Called("sendtransports 285 5 18 4"); }
  static int32_t Times(const std::string& line) {
    return static_cast<int32_t>(std::count(gPacific.log.begin(), gPacific.log.end(), line));
  }
};

// The empty log shows that the war test comes before every recorded operation. PacificMap::SetUp
// declares the war, so the flag has to be cleared after it.
TEST_F(PacificAdvance, NotAtWarWithJapanNothingHappens) {
  gNations[2].atWar[PLAYER_UN] = 0;
  Run();
  EXPECT_TRUE(gPacific.log.empty());
}

// Each case meets just one of the two conditions, so either is enough alone. The missing fill of
// 285, a call WaPacificBaseGarrisons makes, shows that the base garrisons are left out too, and
// gAiReturnArea at 285 marks the hand-over.
TEST_F(PacificAdvance, From1944OrAtPosture99TheCampaignRunsInstead) {
  const struct {
    uint32_t year;
    uint8_t posture;
  } cases[] = {{1944, 10}, {1942, 99}};
  for (const auto& c : cases) {
    SetUp();
    gYear = c.year;
    gAiPosture[PLAYER_UN] = c.posture;
    Run();
    EXPECT_EQ(gAiReturnArea, 285u) << c.year;
    EXPECT_FALSE(Called("fill 285 4 2 9")) << c.year;
    EXPECT_FALSE(Closed()) << c.year;
    TearDown();
  }
}

// The second half differs only in the year, so the airborne call on 239 comes from the wider walk
// of 1943. A walk that runs to its limit skips the closing steps; one that stops at a Japanese
// area does not.
TEST_F(PacificAdvance, BeforeTheEndOf1942OnlyTheFirst26AreasOfRoute3AreWalked) {
  // 239 lies on route 1 and past index 26 of route 3.
  Own({239}, PLAYER_JAP);
  Run();
  EXPECT_FALSE(Called("airborne 239 4"));
  EXPECT_FALSE(Closed()) << "the walk reached index 26: no closing steps";
  SetUp();
  gYear = 1943;
  Own({239}, PLAYER_JAP);
  Run();
  EXPECT_TRUE(Called("airborne 239 4"));
}

// No fall is scripted for 247, so it is still Japanese after the attempt on it and the walk ends
// there, short of index 26.
TEST_F(PacificAdvance, AWalkEndingAtAJapaneseBaseClosesWithTheGatheringAndForwardMoves) {
  Defended({247});
  Run();
  EXPECT_TRUE(Closed());
  EXPECT_EQ(gAiStagingArea, 0u);
  EXPECT_EQ(gAiReturnArea, 295u);
  EXPECT_EQ(gAiNationFilter, 10u);
}

// The test links 247 to no sea, so there is nothing to clear and the only way in is by land. The
// third argument of the assault may be 1 or 2 and both are accepted; the rest of the line is
// fixed.
TEST_F(PacificAdvance, AJapaneseAreaWithoutASeaNeighbourIsAssaultedOverLand) {
  Defended({247});
  Run();
  EXPECT_TRUE(Calls({"clear"}).empty());
  const auto assaults = Calls({"assault"});
  ASSERT_EQ(assaults.size(), 1u);
  EXPECT_TRUE(assaults[0] == "assault 247 4 1 15" || assaults[0] == "assault 247 4 2 15") << assaults[0];
}

// The airborne call is expected in all three cases, which proves the walk reached 280 each time.
// What then decides on occupation is the year together with the link: 1943 without the link fails,
// and so does 1942 with it.
TEST_F(PacificAdvance, OnlyThe1943RoutesOccupyEmptyJapaneseAreasNearTheFirstJointTarget) {
  const struct {
    uint32_t year;
    bool linked;  // 280 one step by sea from the first joint target
    bool occupied;
  } cases[] = {{1943, true, true}, {1943, false, false}, {1942, true, false}};
  for (const auto& c : cases) {
    SetUp();
    gYear = c.year;
    if (c.linked) Link(284, 280);
    gAiJointTargets[0] = 284;
    Own({280}, PLAYER_JAP);
    // This lets the occupation succeed but not the drop before it, because the recorded airborne
    // assault looks in drops instead. 280 is thus still Japanese when the occupation is
    // considered.
    gPacific.falls = {280};
    Run();
    EXPECT_TRUE(Called("airborne 280 4")) << c.year;
    EXPECT_EQ(Called("occupy 280 4"), c.occupied) << c.year << " " << c.linked;
    TearDown();
  }
}

TEST_F(PacificAdvance, AfterATakenAreaTheWalkPassesJapaneseAreasWithTheBestBaseAsTheStepsBase) {
  // 295 held is the best base; 293 falls to the assault, so a seaborne step
  // is wanted; 290 and 280 stay Japanese and are passed.
  Own({295}, PLAYER_UN);
  Defended({293, 290, 280});
  // The assault now answers true for every area, yet changes no owner. Only 293 is listed in
  // falls, so 290 and 280 stay Japanese in spite of three assaults that report success.
  gPacific.assaultWins = true;
  gPacific.falls = {293};
  Run();
  EXPECT_TRUE(Called("repair 293 4 4"));
  EXPECT_EQ(Calls({"assault"}).size(), 3u);
  EXPECT_GE(Times("reach 295 4"), 2) << "290 and 280 use 295 as the step's base";
  EXPECT_FALSE(Closed()) << "the walk reached index 26";
}

// A base that just meets the step's needs: 285 held with 30 supply and one infantry, and sea 288
// as first joint target. The tests take one of these away at a time to see the step refused.
class SeaborneStep : public PacificAdvance {
 protected:
  void SetUp() override {
    PacificAdvance::SetUp();
    Own({285}, PLAYER_UN);
    Count(285, PLAYER_UN, UNIT_SUPPLY, 30);
    Count(285, PLAYER_UN, UNIT_INFANTRY, 1);
    gAiJointTargets[0] = 288;
  }
  // Calls the step directly, without the walk, always from base 285 over sea 284. A target of 0
  // means that no area has to be taken first.
  static uint8_t Step(uint32_t target) {
    uint32_t state[10] = {};
    return WaStepFrom295(285, 284, target, state);
  }
};

// The convoy and the cleared route start at 288, the old first joint target, although that target
// is 284 afterwards. The step must therefore use the old value before it overwrites it.
TEST_F(SeaborneStep, WithoutATargetTheStepIsMountedFromTheBaseOverTheSeaGiven) {
  EXPECT_EQ(Step(0), 1);
  EXPECT_TRUE(Calls({"fromstaging", "planattack"}).empty());
  EXPECT_TRUE(Called("convoy 4 288 284 25 1 12 5"));
  EXPECT_TRUE(Called("clearroute 288 284"));
  EXPECT_TRUE(Called("fillconvoy 285 4 2 12"));
  EXPECT_TRUE(Called("sendtransports 284 5 18 4"));
  EXPECT_EQ(gAiJointTargets[0], 284u);
  EXPECT_EQ(gAiJointTargets[1], 285u);
  EXPECT_EQ(gAiStagingArea, 285u);
  EXPECT_EQ(AiGarrisonWant(285, UNIT_SUPPLY), 50);
  EXPECT_EQ(AiGarrisonWant(285, UNIT_INFANTRY), 4);
  EXPECT_EQ(AiGarrisonWant(285, UNIT_FIGHTER), 0);
  EXPECT_EQ(AiGarrisonWant(285, UNIT_HEAVY_BOMBER), 2);
  EXPECT_EQ(AiGarrisonWant(284, UNIT_TRANSPORT_FLEET), 5);
  EXPECT_EQ(AiGarrisonWant(284, UNIT_CARRIER_FLEET), 8);
}

// With land area 295 as first joint target the start of the convoy is looked up as its sea toward
// 209. Scripted as 288, it gives the same convoy line as a sea target of 288 would.
TEST_F(SeaborneStep, ALandFirstJointTargetSendsTheConvoyFromItsSea) {
  gAiJointTargets[0] = 295;
  gPacific.toward[{295, 209}] = 288;
  EXPECT_EQ(Step(0), 1);
  EXPECT_TRUE(Called("convoy 4 288 284 25 1 12 5"));
  // No sea for it: no convoy and no route cleared with area 0.
  SetUp();
  gAiJointTargets[0] = 295;
  EXPECT_EQ(Step(0), 1);
  EXPECT_TRUE(Calls({"convoy", "clearroute"}).empty());
}

TEST_F(SeaborneStep, ABaseShortOfSupplyOrLandForcesSetsNothingUp) {
  Count(285, PLAYER_UN, UNIT_SUPPLY, 10);
  EXPECT_EQ(Step(0), 0);
  EXPECT_TRUE(Called("send 285 295 4 11 25"));
  EXPECT_FALSE(Called("fillconvoy 285 4 2 12"));
  // Infantry reported on its way but never arriving: a few rounds, then 0.
  SetUp();
  Count(285, PLAYER_UN, UNIT_INFANTRY, 0);
  // The recording reports one infantry arriving each time but never raises the unit count, so the
  // base stays empty. Only the step's own limit ends the loop, after four gathers.
  gPacific.moved[{285, UNIT_INFANTRY}] = 1;
  EXPECT_EQ(Step(0), 0);
  EXPECT_EQ(Times("gather 285 5 4 2 1 8"), 4);
  // Neither infantry nor militia to be had: one round.
  SetUp();
  Count(285, PLAYER_UN, UNIT_INFANTRY, 0);
  EXPECT_EQ(Step(0), 0);
  EXPECT_EQ(Calls({"gather"}), (std::vector<std::string>{"gather 285 5 4 2 1 8", "gather 285 6 4 2 1 8"}));
}

// The planned attack makes 241 change hands, but a scripted fall brings in no units, so the supply
// and infantry the new base needs are counted there beforehand. The new first joint target, 240,
// is the sea from 241 toward the old one, 288.
TEST_F(SeaborneStep, AJapaneseTargetTakenBecomesTheBase) {
  Defended({241});
  Count(241, PLAYER_UN, UNIT_SUPPLY, 30);
  Count(241, PLAYER_UN, UNIT_INFANTRY, 2);
  gPacific.fromStaging[241] = 240;
  gPacific.falls = {241};
  gPacific.toward[{241, 288}] = 240;
  EXPECT_EQ(Step(241), 1);
  EXPECT_TRUE(Called("planattack 241 4 240"));
  EXPECT_TRUE(Called("fillconvoy 241 4 2 12"));
  EXPECT_EQ(gAiJointTargets[1], 241u);
  EXPECT_EQ(gAiJointTargets[0], 240u);
}

// The two Japanese infantry are counted in 224 in both cases, yet the strength is 2 only while
// Japan owns the area and 0 when it does not. The strength thus goes by owner, and the fill of 230
// follows it.
TEST_F(PacificAdvance, TheBaseGarrisonsWatchTheGroupOf223AndTheSecondJointTarget) {
  const struct {
    uint32_t owner224;
    bool fill230;
  } cases[] = {{PLAYER_JAP, true}, {PLAYER_UN, false}};
  for (const auto& c : cases) {
    SetUp();
    Own({224}, c.owner224);
    Count(224, PLAYER_JAP, UNIT_INFANTRY, 2);
    gAiJointTargets[1] = 283;
    WaPacificBaseGarrisons();
    EXPECT_EQ(AiGroup223Strength(PLAYER_JAP), c.fill230 ? 2 : 0);
    EXPECT_EQ(Called("fill 230 4 2 18"), c.fill230);
    EXPECT_TRUE(Called("fill 285 4 2 9"));
    EXPECT_TRUE(Called("fill 283 4 2 18"));
    EXPECT_EQ(AiGarrisonWant(283, UNIT_INFANTRY), 3);
    EXPECT_EQ(AiGarrisonWant(283, UNIT_FIGHTER), 1);
    EXPECT_EQ(AiGarrisonWant(283, UNIT_TACTICAL_BOMBER), 3);
    TearDown();
  }
}

}  // namespace
