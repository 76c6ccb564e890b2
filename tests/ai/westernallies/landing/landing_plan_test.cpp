// The landing plan and the invasion helpers on a small Europe, with the
// shared operations recorded: which routes run and by which way, the
// departure sea, the guards, and the wants and gatherings of an invasion
// force.

#include <gtest/gtest.h>

#include <string>

#include "ai/westernallies/landing/landing_plan.h"
#include "rules/war_end/surrender.h"
#include "tests/ai/westernallies/europe/europe_map.h"

namespace {

using namespace europe_recorder;

class LandingPlan : public EuropeMap {};

TEST_F(LandingPlan, NothingBefore1941OrOnceGermanyIsOut) {
  gClearSeas = {21, 23, 26, 27, 59, 74, 357, 371};
  for (uint32_t a : {63u, 65u, 66u, 73u, 50u}) Own(a, PLAYER_UN);
  gYear = 1940;
  WaLandingPlan();
  EXPECT_TRUE(gLog.empty()) << Dump();
  // 1944 with Germany holding 63 and 65 would pull back first: not once
  // Germany is out.
  gYear = 1944;
  Own(63, PLAYER_GER);
  Own(65, PLAYER_GER);
  gPlayerOut[PLAYER_GER] = 1;
  ASSERT_NE(IsPlayerOut(PLAYER_GER), 0);
  WaLandingPlan();
  EXPECT_TRUE(gLog.empty()) << Dump();
}

TEST_F(LandingPlan, OnlyRoutesBetweenOwnAreasRunAndEachRunsInBothWalks) {
  // England (25) and Germany's 66 coast taken; every other target German.
  Own(66, PLAYER_UN);
  gClearSeas = {357};
  WaLandingPlan();
  // Route 1 (25 -> 66 over 357) and route 19 (318 -> 66 over 357); the
  // routes landing on 25 from 318, 317 (over 21) too; nothing else fights.
  for (const std::string& c : Named("clear")) {
    EXPECT_TRUE(c == "clear 357 4 1" || c == "clear 21 4 1") << c;
  }
  // The departure sea of 25 is the Channel, off Gibraltar before 1944.
  EXPECT_EQ(Times("amphibious 66 25 357 27 4 1"), 2u) << Dump();
  EXPECT_EQ(Times("amphibious 66 318 357 320 4 1"), 2u) << Dump();
  EXPECT_EQ(Named("convoy").size(), 0u);
  // The second walk starts after the first has ended.
  const size_t second = At("amphibious 66 25 357 27 4 1");
  EXPECT_LT(At("clear 21 4 1"), At("amphibious 66 318 357 320 4 1"));
  EXPECT_LT(second, At("amphibious 66 318 357 320 4 1"));
}

TEST_F(LandingPlan, FromTheChannelIn1944AfterThePullBack) {
  gYear = 1944;
  Own(66, PLAYER_UN);
  gClearSeas = {357};
  WaLandingPlan();
  ASSERT_GE(gLog.size(), 5u);
  // Germany holds 63 and 65: forces first pulled back to England.
  EXPECT_EQ(gLog[0], "send 25 50 4 2 10");
  EXPECT_EQ(gLog[1], "send 25 50 4 4 10");
  EXPECT_EQ(gLog[2], "amphibious 25 56 26 371 4 1");
  EXPECT_EQ(gLog[3], "amphibious 25 53 26 27 4 1");
  EXPECT_EQ(gLog[4], "amphibious 25 50 26 27 4 1") << "73 is not ours";
  EXPECT_EQ(Times("amphibious 66 25 357 26 4 1"), 2u) << Dump();
}

TEST_F(LandingPlan, ConvoyBridgeWithItsRetryThenTheTransfer) {
  // Tunisia (50) and southern France (62) ours: routes 29 and 31 run by
  // convoy from 59 into the landing sea 59; 25 -> 62 (route 33) by the
  // amphibious way.
  Own(50, PLAYER_UN);
  Own(62, PLAYER_UN);
  gClearSeas = {59};
  gConvoyAnswers = {-3, 1, 0, 0};
  WaLandingPlan();
  const std::vector<std::string> first = {"clear 59 4 1",        "convoy 4 59 59 25 0 12 0 1", "clearRoute 59 59",
                                          "convoy 4 59 59 5 0 15 0 1", "clearRoute 59 59",        "transfer 4 50 62"};
  const size_t at = At(first[0]);
  ASSERT_LT(at + first.size(), gLog.size()) << Dump();
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(gLog[at + i], first[i]) << Dump();
  // Both tries refused in route 31: no transfer.
  EXPECT_EQ(Times("transfer 4 50 62"), 1u + 2u) << "route 29 once, then both routes in the second walk";
  EXPECT_EQ(Times("amphibious 62 25 59 27 4 1"), 2u);
}

TEST_F(LandingPlan, ASourceBesideGermanForcesSendsOnlyAgainstAStrongEstimate) {
  Own(66, PLAYER_UN);
  gClearSeas = {357};
  gThreatened = {25};
  struct Case {
    int32_t potential;
    size_t sent;
  };
  for (const Case c : {Case{60, 0}, Case{61, 2}}) {
    Install();
    gClearSeas = {357};
    gThreatened = {25};
    gPotential = c.potential;
    WaLandingPlan();
    EXPECT_EQ(Times("amphibious 66 25 357 27 4 1"), c.sent) << "estimate " << c.potential;
    EXPECT_EQ(Times("amphibious 66 318 357 320 4 1"), 2u);
  }
}

TEST_F(LandingPlan, GibraltarIsReinforcedOnlyOnceSpainIsNoLongerNeutral) {
  gClearSeas = {371};
  WaLandingPlan();
  EXPECT_EQ(Named("amphibious").size(), 0u) << Dump();
  Install();
  gClearSeas = {371};
  Own(58, PLAYER_GER);
  WaLandingPlan();
  // Routes 17, 43 and 44 into 56, each by the amphibious way in both walks.
  EXPECT_EQ(Times("amphibious 56 318 371 320 4 1"), 2u) << Dump();
  EXPECT_EQ(Times("amphibious 56 55 371 27 4 1"), 2u);
  EXPECT_EQ(Times("amphibious 56 53 371 27 4 1"), 2u);
}

TEST_F(LandingPlan, NoConvoyFromASourceWithoutASea) {
  // 356 is inland here: no departure sea, so no route is laid or cleared.
  gAreas[356].neighbours[0] = 0;
  gAreas[74].neighbours[0] = 0;
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    if (gAreas[74].neighbours[k] == 356) gAreas[74].neighbours[k] = 77;
  }
  gAreas[356].portCount = 0;
  Own(356, PLAYER_UN);
  Own(73, PLAYER_UN);
  gClearSeas = {74};
  WaLandingPlan();
  for (const std::string& c : Named("convoy")) EXPECT_EQ(c.find("convoy 4 0 "), std::string::npos) << c;
  for (const std::string& c : Named("clearRoute")) EXPECT_EQ(c.find("clearRoute 0 "), std::string::npos) << c;
  EXPECT_FALSE(Logged("transfer 4 356 73"));
}

// --- Invasion forces --------------------------------------------------------------

class InvasionForce : public EuropeMap {
 protected:
  static constexpr uint32_t kObjective = 63;
  static constexpr uint32_t kStaging = 25;
};

TEST_F(InvasionForce, TheInfantryIsCountedOnceAndCappedWhileTheWarInEuropeGoesOn) {
  gYear = 1943;
  Own(kObjective, PLAYER_JAP);
  Count(kObjective, PLAYER_JAP, UNIT_INFANTRY, 10);
  Count(kObjective, PLAYER_JAP, UNIT_FIGHTER, 3);
  Count(kStaging, PLAYER_UN, UNIT_INFANTRY, 1);
  Count(kStaging, PLAYER_UN, UNIT_FIGHTER, 1);
  WaPrepareInvasionForce(kObjective, kStaging);
  // Japan is the enemy; air level 3 while Germany fights on.
  const std::vector<std::string> gathers = {
      "gather 25 11 4 2 27 30",  // 2 units - 0 supply + 25
      "gather 25 4 4 2 4 30",    // 3 + 2 - 1
      "gather 25 1 4 2 3 30",    "gather 25 2 4 2 3 30",
      "gather 25 5 4 2 3 30",  // capped at 4 in all, one is there
      "gather 25 9 4 2 1 30",    "gather 25 8 4 2 1 30", "gather 25 7 4 2 1 30",
      "gather 25 3 4 2 1 30",
  };
  EXPECT_EQ(Named("gather"), gathers) << Dump();
  EXPECT_EQ(AiGarrisonWant(kStaging, UNIT_INFANTRY), 4);
  EXPECT_EQ(AiGarrisonWant(kStaging, UNIT_ARTILLERY), 2);
  EXPECT_EQ(AiGarrisonWant(kStaging, UNIT_ARMOR), 1);
  EXPECT_EQ(AiGarrisonWant(kStaging, UNIT_FIGHTER), 5);
  for (uint32_t t : {UNIT_TACTICAL_BOMBER, UNIT_HEAVY_BOMBER, UNIT_CARRIER_AIRGROUP}) {
    EXPECT_EQ(AiGarrisonWant(kStaging, t), 3) << t;
  }
  EXPECT_EQ(AiGarrisonWant(kStaging, UNIT_AIRBORNE), 1);
}

TEST_F(InvasionForce, EnemyAndAirLevelByTheWar) {
  struct Case {
    bool sovietWar;
    bool germanyOut;
    uint32_t year;
    uint32_t enemy;
    int32_t air;
    int32_t infantry;  // want for 2 enemy land units
  };
  const Case cases[] = {
      {false, false, 1943, PLAYER_JAP, 3, 4},  // the cap while Germany fights
      {false, true, 1945, PLAYER_JAP, 8, 8},
      {false, false, 1946, PLAYER_JAP, 8, 8},
      {true, true, 1946, PLAYER_SOV, 3, 4},  // always capped against the Soviets
  };
  for (const Case& c : cases) {
    SetUp();
    gYear = c.year;
    gNations[8].atWar[PLAYER_UN] = c.sovietWar ? 1 : 0;
    gPlayerOut[PLAYER_GER] = c.germanyOut ? 1 : 0;
    Own(kObjective, c.enemy);
    Count(kObjective, c.enemy, UNIT_INFANTRY, 2);
    WaPrepareInvasionForce(kObjective, kStaging);
    const std::string tag = "year " + std::to_string(c.year) + " enemy " + std::to_string(c.enemy);
    EXPECT_TRUE(Logged("gather 25 1 4 " + std::to_string(c.enemy) + " " + std::to_string(c.air) + " 30")) << tag;
    EXPECT_EQ(AiGarrisonWant(kStaging, UNIT_HEAVY_BOMBER), c.air) << tag;
    EXPECT_EQ(AiGarrisonWant(kStaging, UNIT_INFANTRY), c.infantry) << tag;
    TearDown();
  }
  SetUp();
}

TEST_F(InvasionForce, EnoughInfantryAtTheStagingAreaGathersNone) {
  Own(kObjective, PLAYER_JAP);
  Count(kObjective, PLAYER_JAP, UNIT_INFANTRY, 1);
  Count(kStaging, PLAYER_UN, UNIT_INFANTRY, 12);
  SetAiGarrisonWant(kStaging, UNIT_INFANTRY, 20);
  WaPrepareInvasionForce(kObjective, kStaging);
  for (const std::string& g : Named("gather")) EXPECT_NE(g.rfind("gather 25 5 ", 0), 0u) << g;
  // The want is what the objective calls for, never below 0; artillery half.
  EXPECT_EQ(AiGarrisonWant(kStaging, UNIT_INFANTRY), 4);
  EXPECT_EQ(AiGarrisonWant(kStaging, UNIT_ARTILLERY), 2);
}

TEST_F(InvasionForce, The1945ForceAgainstJapan) {
  Own(kObjective, PLAYER_JAP);
  Count(kObjective, PLAYER_JAP, UNIT_INFANTRY, 5);
  Count(kObjective, PLAYER_JAP, UNIT_CARRIER_AIRGROUP, 2);
  Count(kStaging, PLAYER_UN, UNIT_INFANTRY, 7);
  Count(kStaging, PLAYER_UN, UNIT_SUPPLY, 3);
  WaPrepareInvasionForce1945(kObjective, kStaging);
  const std::vector<std::string> gathers = {"gather 25 4 4 2 3 18", "gather 25 2 4 2 4 18", "gather 25 5 4 2 10 18",
                                            "gather 25 11 4 2 29 18"};
  EXPECT_EQ(Named("gather"), gathers) << Dump();
  EXPECT_EQ(AiGarrisonWant(kStaging, UNIT_INFANTRY), 17);
  EXPECT_EQ(AiGarrisonWant(kStaging, UNIT_TACTICAL_BOMBER), 4);
  EXPECT_EQ(AiGarrisonWant(kStaging, UNIT_FIGHTER), 3);
}

// --- The small assault from the sea -------------------------------------------------

class AssaultFromSea : public EuropeMap {
 protected:
  void SetUp() override {
    EuropeMap::SetUp();
    Own(73, PLAYER_JAP);
    gNations[1].atWar[PLAYER_UN] = 1;
    Own(50, PLAYER_UN);
    Count(50, PLAYER_UN, UNIT_INFANTRY, 2);
    gClearSeas = {59, 74};
  }
};

TEST_F(AssaultFromSea, NothingAgainstOurOwnOrANeutralArea) {
  Own(73, PLAYER_UN);
  WaAssaultFromSea(73, 74, 50, 59);
  Own(73, PLAYER_NEU);
  WaAssaultFromSea(73, 74, 50, 59);
  EXPECT_TRUE(gLog.empty()) << Dump();
}

TEST_F(AssaultFromSea, ASourceWithoutFootSoldiersOnlyAsksForThem) {
  Count(50, PLAYER_UN, UNIT_INFANTRY, 0);
  SetAiGarrisonWant(50, UNIT_INFANTRY, 2);
  WaAssaultFromSea(73, 74, 50, 59);
  EXPECT_TRUE(gLog.empty()) << Dump();
  EXPECT_EQ(AiGarrisonWant(50, UNIT_INFANTRY), 3);
  EXPECT_EQ(AiGarrisonWant(50, UNIT_MILITIA), 1);
}

TEST_F(AssaultFromSea, TheOwnerDefendsAndIsStruckFirst) {
  // Held by Japan (the area's owner): its forces are struck; while any
  // remain nothing sails.
  Count(73, PLAYER_JAP, UNIT_INFANTRY, 1);
  WaAssaultFromSea(73, 74, 50, 59);
  EXPECT_EQ(gLog, (std::vector<std::string>{"strike 73 4"}));
  // Emptied: the seas are cleared against Japan, two transports gathered
  // at each sea, and the landing and its attack order follow.
  Install();
  gClearSeas = {59, 74};
  Count(73, PLAYER_JAP, UNIT_INFANTRY, 0);
  WaAssaultFromSea(73, 74, 50, 59);
  const std::vector<std::string> want = {"clear 59 4 2",   "clear 74 4 2",   "rings 59 4 15 2", "rings 74 4 15 2",
                                         "send 73 50 4 6 1", "send 73 50 4 5 1", "attack 73 4 2"};
  EXPECT_EQ(gLog, want) << Dump();
  // Fewer than two transports at the source's sea: straight to the landing.
  Install();
  gClearSeas = {59, 74};
  gRingAnswer = 1;
  WaAssaultFromSea(73, 74, 50, 59);
  EXPECT_FALSE(Logged("rings 74 4 15 2")) << Dump();
  EXPECT_TRUE(Logged("attack 73 4 2"));
  // A sea that does not clear stops the assault.
  Install();
  gClearSeas = {59};
  WaAssaultFromSea(73, 74, 50, 59);
  EXPECT_EQ(gLog, (std::vector<std::string>{"clear 59 4 2", "clear 74 4 2"}));
}

}  // namespace
