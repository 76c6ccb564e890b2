// The seaborne invasions of Europe on a small Europe with the shared
// operations recorded: each invasion's guards by year and month, its
// sequence (strikes, transports collected and escorted, the landing, the
// reinforcements and the garrison), and the steps that follow a failure.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/shared/strength/strength.h"
#include "ai/westernallies/europe/invasions.h"
#include "tests/ai/westernallies/europe/europe_map.h"

namespace {

using namespace europe_recorder;

class Invasions : public EuropeMap {
 protected:
  // The calls from the first one named `first` on, `n` of them.
  static std::vector<std::string> From(const std::string& first, size_t n) {
    // At finds the first occurrence, and the slice is cut at the end of the log, so a log that is
    // too short gives a failed comparison and no read past its end.
    const size_t at = At(first);
    if (at >= gLog.size()) return {};
    return std::vector<std::string>(gLog.begin() + at, gLog.begin() + std::min(gLog.size(), at + n));
  }
};

// The factor is 12 divided by the capacity, rounded down, but at least 1 for a positive capacity:
// 5 gives 2, while 13 would give 0 and is raised to 1. Zero and negative capacities give 0, which
// means no landing.
TEST_F(Invasions, TheTransportFactorByAmphibiousCapacity) {
  struct Case {
    int32_t capacity;
    int32_t factor;
  };
  for (const Case c : {Case{0, 0}, Case{-2, 0}, Case{1, 12}, Case{5, 2}, Case{12, 1}, Case{13, 1}, Case{40, 1}}) {
    SetAmphibiousCapacity(c.capacity);
    EXPECT_EQ(WaTransportFactor(), c.factor) << "capacity " << c.capacity;
  }
}

// --- Spain and Portugal ----------------------------------------------------------------

class SpainAndPortugal : public Invasions {
 protected:
  // The state in which both landings can be tried: Spain and Portugal German, a transport task on
  // sea 27 and that sea clear. Nothing is in gFalls, so an attack fails unless the test says
  // otherwise.
  void SetUp() override {
    Invasions::SetUp();
    gYear = 1943;
    Own(58, PLAYER_GER);
    Own(57, PLAYER_GER);
    // Infantry and artillery make 5 land units; the fighter does not count when the transports are
    // worked out.
    Count(58, PLAYER_GER, UNIT_INFANTRY, 3);
    Count(58, PLAYER_GER, UNIT_FIGHTER, 1);
    Count(58, PLAYER_GER, UNIT_ARTILLERY, 2);
    Task(27);
    gClearSeas = {27};
  }
};

// With 57 in hand no sea operation is logged at all. In the first case 58 is not in gFalls, so the
// assault fails and the garrison goes to 57.
TEST_F(SpainAndPortugal, WithPortugalOursSpainIsAssaultedOverLandAndPortugalHeld) {
  Own(57, PLAYER_UN);
  WaInvadeAreas58And57();
  EXPECT_EQ(gLog, (std::vector<std::string>{"assault 58 4", "fill 57 4 1 15"})) << Dump();
  EXPECT_EQ(AiGarrisonWant(57, UNIT_FIGHTER), 3);
  EXPECT_EQ(AiGarrisonWant(57, UNIT_TACTICAL_BOMBER), 4);
  EXPECT_EQ(AiGarrisonWant(57, UNIT_INFANTRY), 11);
  EXPECT_EQ(AiGarrisonWant(57, UNIT_ARTILLERY), 5);
  EXPECT_EQ(AiGarrisonWant(57, UNIT_SUPPLY), 25);
  // Spain taken by the assault: the row is 58's, against France (63).
  Install();
  gFalls = {58};
  Own(58, PLAYER_GER);
  // The infantry want follows the Germans across the border: 3 in area 58 gave 11 for 57, and 1 in
  // area 63 gives 9 for 58.
  Count(63, PLAYER_GER, UNIT_INFANTRY, 1);
  WaInvadeAreas58And57();
  EXPECT_EQ(gLog, (std::vector<std::string>{"assault 58 4", "fill 58 4 1 15"}));
  EXPECT_EQ(AiGarrisonWant(58, UNIT_INFANTRY), 9);
}

// Spain holds out, so the step goes on to Portugal, and when that fails too it ends by filling 53.
// Portugal has no German units here, yet one transport is still collected.
TEST_F(SpainAndPortugal, AFailedLandingInSpainStillLetsPortugalBeTriedThenMoroccoIsFilled) {
  WaInvadeAreas58And57();
  const std::vector<std::string> spain = {
      "clear 27 4 1",   "reachLandAir 58 4 1", "strikes 58 4",    "clear 27 4 1",     "releaseNear 4 27 15",
      "collect 27 10",  // two fleets (12 / 6) for each of 5 German land units
      "deploy 27 4 13 3", "deploy 27 4 14 3",  "plan 58 4 27"};
  EXPECT_EQ(From("clear 27 4 1", spain.size()), spain) << Dump();
  const std::vector<std::string> portugal = {"clear 27 4 1", "releaseAll 4", "collect 27 1", "deploy 27 4 13 3",
                                             "deploy 27 4 14 3", "plan 57 4 27", "fill 53 4 1 15"};
  // Guards the iterator arithmetic below. The Portuguese part is taken from the end of the log
  // because it starts with "clear 27 4 1", a call that already occurs in the Spanish part, where
  // From would find it first.
  ASSERT_GE(gLog.size(), spain.size() + portugal.size());
  EXPECT_EQ(std::vector<std::string>(gLog.end() - portugal.size(), gLog.end()), portugal) << Dump();
  EXPECT_EQ(gAiStagingArea, 53u);
  EXPECT_EQ(gAiFocusArea, 27u);
  EXPECT_EQ(AiGarrisonWant(53, UNIT_INFANTRY), 5);
  EXPECT_EQ(AiGarrisonWant(53, UNIT_TACTICAL_BOMBER), 4);
}

// The reinforcements come from each base in turn over 57's sea 27; the fourth number is the sea of
// the base's own port, such as 26 for 25 and 320 for 318.
TEST_F(SpainAndPortugal, PortugalTakenIsReinforcedAndEndsTheStep) {
  gFalls = {57};
  WaInvadeAreas58And57();
  const std::vector<std::string> after = {"plan 57 4 27",           "amphibious 57 53 27 27 4 1",   "amphibious 57 56 27 27 4 1",
                                          "amphibious 57 25 27 26 4 1", "amphibious 57 318 27 320 4 1", "amphibious 57 317 27 320 4 1",
                                          "amphibious 57 319 27 2 4 1", "needs 57 4 1",                 "triple 57"};
  // One line more than expected is asked for, so any call after "triple 57" would make the
  // comparison fail. This is what shows that the step ends there and 53 is not filled.
  EXPECT_EQ(From("plan 57 4 27", after.size() + 1), after) << Dump();
}

// Three cases: in 1942 Spain is tried but not Portugal; with a transport factor of 0 the landings
// drop out; with a capacity of 20 the factor is 1, so 5 German land units ask for 5 fleets.
TEST_F(SpainAndPortugal, PortugalWaitsFor1943AndLandingsWaitForTransportsThatCanLand) {
  gYear = 1942;
  WaInvadeAreas58And57();
  EXPECT_TRUE(Logged("plan 58 4 27"));
  EXPECT_FALSE(Logged("plan 57 4 27"));
  EXPECT_TRUE(Logged("fill 53 4 1 15"));
  // No amphibious capacity: the strikes still fly, nothing lands, 53 is
  // still filled.
  Install();
  gClearSeas = {27};
  gYear = 1943;
  SetAmphibiousCapacity(0);
  WaInvadeAreas58And57();
  EXPECT_TRUE(Logged("strikes 58 4"));
  EXPECT_TRUE(Named("collect").empty()) << Dump();
  EXPECT_TRUE(Named("plan").empty());
  EXPECT_TRUE(Logged("fill 53 4 1 15"));
  // A capacity above 12 still asks for a fleet for each German unit.
  Install();
  gClearSeas = {27};
  SetAmphibiousCapacity(20);
  WaInvadeAreas58And57();
  EXPECT_TRUE(Logged("collect 27 5")) << Dump();
}

// Covers both ways into Spain: over land, with Portugal in hand, and from the sea, with Portugal
// neutral as well.
TEST_F(SpainAndPortugal, ANeutralSpainIsNeverInvaded) {
  Own(58, PLAYER_NEU);
  Own(57, PLAYER_UN);
  WaInvadeAreas58And57();
  EXPECT_TRUE(Named("assault").empty()) << Dump();
  Own(57, PLAYER_NEU);
  WaInvadeAreas58And57();
  EXPECT_TRUE(Named("plan").empty()) << Dump();
}

// --- Southern France ------------------------------------------------------------------

class SouthernFrance : public Invasions {
 protected:
  // The conditions under which the landing succeeds: 50 in hand, a transport task on 371, both
  // seas clear and 62 ready to fall. Each test then changes what it is about.
  void SetUp() override {
    Invasions::SetUp();
    Own(50, PLAYER_UN);
    Task(371);
    gClearSeas = {371, 59};
    gFalls = {62};
  }
};

TEST_F(SouthernFrance, RunsIn1942And1943AndInTheFirstQuarterLater) {
  struct Case {
    uint32_t year;
    uint32_t month;
    bool runs;
  };
  for (const Case c : {Case{1941, 6, false}, Case{1942, 6, true}, Case{1943, 12, true}, Case{1944, 3, true},
                       Case{1944, 4, false}, Case{1945, 1, true}, Case{1945, 12, false}}) {
    // Install empties gFalls, so 62 holds out in every round and only the date decides whether the
    // landing is logged.
    Install();
    gClearSeas = {371, 59};
    Own(62, PLAYER_GER);
    gYear = c.year;
    gMonth = c.month;
    WaInvadeArea62();
    EXPECT_EQ(Logged("plan 62 4 59"), c.runs) << c.year << "/" << c.month;
  }
}

// Both seas are cleared before anything else is done. With no German units in 62 the collection is
// the minimum of 1 fleet. In the moves that follow, 59 is the landing sea and the next number the
// source's port sea, so 50 shows 59 twice.
TEST_F(SouthernFrance, TheLandingAndItsReinforcementsAllOver59) {
  WaInvadeArea62();
  const std::vector<std::string> want = {
      "clear 371 4 1",     "clear 59 4 1",         "reachLandAir 62 4 1",        "preStrikes 50 62 4 1",
      "releaseAll 4",      "collect 59 1",         "deploy 59 4 13 3",           "deploy 59 4 14 3",
      "plan 62 4 59",      "keepMilitia 50",       "deploy 59 4 15 1",           "amphibious 62 50 59 59 4 1",
      "amphibious 62 51 59 371 4 1", "amphibious 62 53 59 371 4 1", "amphibious 62 56 59 27 4 1",
      "amphibious 62 25 59 26 4 1",  "amphibious 62 318 59 320 4 1", "amphibious 62 317 59 320 4 1",
      "amphibious 62 319 59 2 4 1",  "needs 62 4 1",          "triple 62"};
  EXPECT_EQ(gLog, want) << Dump();
  EXPECT_EQ(gAiStagingArea, 50u);
  EXPECT_EQ(gAiReturnArea, 318u);
}

// A single German infantry in 51 is enough; the rest of the set-up is the one in which the landing
// runs.
TEST_F(SouthernFrance, GermanForcesInTheCentralGroupHoldItOff) {
  Count(51, PLAYER_GER, UNIT_INFANTRY, 1);  // Algeria, German
  WaInvadeArea62();
  EXPECT_FALSE(Logged("plan 62 4 59")) << Dump();
}

// --- Southern Italy ----------------------------------------------------------------------

class SouthernItaly : public Invasions {
 protected:
  // Sea 74, off 73, is left out of the clear seas on purpose; a test that wants the landing adds
  // it.
  void SetUp() override {
    Invasions::SetUp();
    Own(50, PLAYER_UN);
    gClearSeas = {371, 59};
  }
};

// The failed clearing of 74 stops the landing before any strike or collection, and the step falls
// back on filling 50.
TEST_F(SouthernItaly, OnlyTheSeaOffSicilyHoldingOutFillsTunisiaAndNothingElse) {
  WaInvadeArea73();
  const std::vector<std::string> want = {"clear 371 4 1", "clear 59 4 1", "clear 74 4 1", "lane10 2",
                                         "fill 50 4 1 18", "fill 50 4 1 18"};
  EXPECT_EQ(gLog, want) << Dump();
  EXPECT_EQ(AiGarrisonWant(50, UNIT_SUPPLY), 30);
  EXPECT_EQ(AiGarrisonWant(50, UNIT_CARRIER_AIRGROUP), 2);
  // Also in the first quarter of 1944, without the convoy lane.
  Install();
  gClearSeas = {371, 59};
  gYear = 1944;
  gMonth = 2;
  WaInvadeArea73();
  EXPECT_EQ(gLog, (std::vector<std::string>{"clear 371 4 1", "clear 59 4 1", "clear 74 4 1", "fill 50 4 1 18",
                                            "fill 50 4 1 18"}));
}

TEST_F(SouthernItaly, NothingWhileItalyIsAtPeaceWithUsOrLateIn1944) {
  gNations[3].atWar[PLAYER_UN] = 0;
  WaInvadeArea73();
  // War is restored before the second call, so that one is stopped by the date alone. The log is
  // not emptied in between, and a single check covers both.
  gNations[3].atWar[PLAYER_UN] = 1;
  gYear = 1944;
  gMonth = 4;
  WaInvadeArea73();
  EXPECT_TRUE(gLog.empty()) << Dump();
}

// Two German infantry in 73 at two fleets each (12 / 6) make the 4 transports collected. Only 73
// is in gFalls, so 72, 62 and 75 hold out, and the log shows that one failed follow-up does not
// stop the next.
TEST_F(SouthernItaly, TheLandingThenTheFollowUpAttacks) {
  gClearSeas = {371, 59, 74};
  Task(59);
  Count(73, PLAYER_GER, UNIT_INFANTRY, 2);
  gFalls = {73};
  WaInvadeArea73();
  const std::vector<std::string> landing = {"reachLandAir 73 4 1", "preStrikes 50 73 4 1", "clear 74 4 1",
                                            "releaseAll 4",        "collect 74 4",         "deploy 74 4 13 3",
                                            "deploy 74 4 14 3",    "plan 73 4 74",         "amphibious 73 50 74 74 4 1"};
  EXPECT_EQ(From("reachLandAir 73 4 1", landing.size()), landing) << Dump();
  const std::vector<std::string> followUp = {"triple 73",     "assault 72 4", "clear 59 4 1",  "occupy 72 4", "strike 62 4",
                                             "occupy 62 4",   "clear 74 4 1", "occupy 75 4",   "lane10 2"};
  EXPECT_EQ(From("triple 73", followUp.size()), followUp) << Dump();
  EXPECT_EQ(gAiFocusArea, 56u);
}

// --- The Channel coast ----------------------------------------------------------------------

class ChannelCoast : public Invasions {
 protected:
  // April 1944 is a date on which the landing itself may run; an earlier month only prepares it
  // and an earlier year does neither.
  void SetUp() override {
    Invasions::SetUp();
    gYear = 1944;
    gMonth = 4;
    Task(21);
    gClearSeas = {26};
    Count(25, PLAYER_UN, UNIT_SUPPLY, 60);
  }
};

TEST_F(ChannelCoast, Before1944OnlySupplyIsSentToEngland) {
  gYear = 1943;
  Count(25, PLAYER_UN, UNIT_SUPPLY, 10);
  WaInvadeAreas63And65();
  EXPECT_EQ(gLog, (std::vector<std::string>{"send 25 318 4 11 50"}));
}

// Success at 63 ends the call: neither the attempt on 65 nor the filling of 25 follows.
TEST_F(ChannelCoast, Normandy63TakenLeaves65ForLater) {
  gFalls = {63};
  WaInvadeAreas63And65();
  EXPECT_EQ(gLog.front(), "lane6 2");
  EXPECT_TRUE(Logged("preStrikes 25 63 4 1"));
  EXPECT_TRUE(Logged("deploy 26 4 13 4")) << Dump();
  EXPECT_TRUE(Logged("plan 63 4 26"));
  EXPECT_TRUE(Logged("amphibious 63 50 26 59 4 1"));
  EXPECT_TRUE(Named("fromStaging").empty()) << "65 is not tried in the call that took 63";
  EXPECT_TRUE(Named("fill").empty()) << "nor is England filled";
  EXPECT_EQ(gAiFocusArea, 21u);
}

// 63 is not in gFalls, so its landing fails and 65 is tried. The staging call answers 25, which
// then appears as the last number of the plan for 65, and the reinforcements go over 23, the sea
// of 65's port.
TEST_F(ChannelCoast, Normandy63FailedThen65FromTheStagingArea) {
  gStagings = {25};
  gFalls = {65};
  // The recorded needs call sets no wants, so the 3 given here is what the step works on, and the
  // 6 at the end shows that it doubles the want itself.
  SetAiGarrisonWant(65, UNIT_ARMOR, 3);
  WaInvadeAreas63And65();
  const std::vector<std::string> want = {"plan 63 4 26", "strikes 65 4", "clearRoute 21 23", "fromStaging 65 4 1 318",
                                         "plan 65 4 25", "amphibious 65 50 23 59 4 1"};
  EXPECT_EQ(From("plan 63 4 26", want.size()), want) << Dump();
  EXPECT_TRUE(Logged("needs 65 4 1"));
  EXPECT_EQ(AiGarrisonWant(65, UNIT_ARMOR), 6);
  EXPECT_TRUE(Named("fill").empty()) << "65 is ours: no fill of England";
}

TEST_F(ChannelCoast, NoConvoyFor59InTheSecondGatheringEndsTheStep) {
  gMonth = 2;
  Own(50, PLAYER_UN);
  SetUnitLevel(PLAYER_UN, UNIT_INFANTRY, ATTR_LAND_ATTACK, 2);
  Count(50, PLAYER_UN, UNIT_ARMOR, 20);
  Count(50, PLAYER_UN, UNIT_INFANTRY, 20);
  // These two checks pin down the strengths that the unit counts are meant to give. If unit values
  // change, the test stops here and does not go on to run another branch unnoticed.
  ASSERT_LE(AiLandAirPower(56, PLAYER_UN), 9);
  ASSERT_GT(AiLandAirPower(50, PLAYER_UN), 9);
  gClearSeas = {26, 371, 59};
  WaInvadeAreas63And65();
  EXPECT_EQ(gLog, (std::vector<std::string>{"lane6 2", "clear 371 4 1", "clear 59 4 1"})) << Dump();
  // With its convoy the tactical bombers go to England and the invasion is
  // prepared (before month 4 it does not land); 25 is then filled.
  Install();
  gClearSeas = {26, 371, 59};
  // The transport task on 59 is the only difference from the first run, which stopped right after
  // clearing that sea.
  Task(59);
  WaInvadeAreas63And65();
  EXPECT_TRUE(Logged("transferType 4 50 25 2")) << Dump();
  EXPECT_TRUE(Logged("preStrikes 25 63 4 1"));
  EXPECT_FALSE(Logged("plan 63 4 26"));
  EXPECT_EQ(gLog.back(), "fill 25 4 1 18");
}

// --- Gibraltar ---------------------------------------------------------------------------------

TEST_F(Invasions, GibraltarIsStagedAtMostTwice) {
  Own(56, PLAYER_GER);
  SetUnitLevel(PLAYER_UN, UNIT_INFANTRY, ATTR_LAND_ATTACK, 2);
  SetUnitLevel(PLAYER_GER, UNIT_INFANTRY, ATTR_LAND_ATTACK, 2);
  Count(55, PLAYER_UN, UNIT_INFANTRY, 20);
  Count(56, PLAYER_GER, UNIT_INFANTRY, 1);
  // Confirms the odds of more than 4 to 1, air power included, before the attack is run.
  ASSERT_GT(AiLandPower(55, PLAYER_UN) + AiAirLandPower(55, PLAYER_UN),
            4 * (AiLandPower(56, PLAYER_GER) + AiAirLandPower(56, PLAYER_GER)));
  // No staging area is scripted, so both tries are answered with 0; the transports are released
  // between them to give the second a better chance.
  WaAttackArea56();
  EXPECT_EQ(gLog, (std::vector<std::string>{"strike 56 4", "fromStaging 56 4 1 25", "releaseAll 4",
                                            "fromStaging 56 4 1 25"}));
  // German artillery there: no second try. A staging area: the attack and
  // the moves in.
  Install();
  Count(56, PLAYER_GER, UNIT_ARTILLERY, 1);
  WaAttackArea56();
  EXPECT_EQ(Times("fromStaging 56 4 1 25"), 1u);
  Install();
  // The artillery of the case before is still in 56, as Install leaves the map alone. It does not
  // matter here, because the first try already gets a staging area.
  gStagings = {55};
  gFalls = {56};
  Own(56, PLAYER_GER);
  WaAttackArea56();
  EXPECT_EQ(gLog, (std::vector<std::string>{"strike 56 4", "fromStaging 56 4 1 25", "plan 56 4 55",
                                            "transfer 4 53 56", "transfer 4 55 56"}));
}

// --- Northern and southern Italy -------------------------------------------------------

TEST_F(Invasions, EarlyFootholdIn73IsFedByConvoyFromEachSafeSource) {
  gAiPosture[PLAYER_UN] = 50;
  Own(73, PLAYER_UN);
  Own(50, PLAYER_UN);
  gThreatened = {56};
  // These are the port seas of 73 (74), of 50 (59) and of 317 and 318 (320), which matches the
  // three transfers expected. 56 is in hand too but is threatened, so it sends nothing.
  gClearSeas = {74, 59, 320};
  WaAttack72And73();
  EXPECT_EQ(gLog.front(), "attackArea 72 4");
  const std::vector<std::string> transfers = {"transfer 4 50 73", "transfer 4 318 73", "transfer 4 317 73"};
  EXPECT_EQ(Named("transfer"), transfers) << Dump();
  // Sea 59 to sea 74 with a need of 25 and a distance of 12; the last 1 shows that the step passed
  // a list.
  EXPECT_TRUE(Logged("convoy 4 59 74 25 0 12 0 1"));
  EXPECT_TRUE(Logged("clearRoute 320 74"));
  EXPECT_FALSE(Logged("clear 27 4 1") && Logged("transfer 4 25 73"));
}

TEST_F(Invasions, WithTheSovietsIn72TheFootholdIn73IsHeldFrom25) {
  Own(73, PLAYER_UN);
  Own(72, PLAYER_SOV);
  // Own gives nation 1 to any owner other than the Western Allies and the neutrals, so the Soviet
  // area needs its nation set by hand.
  gAreas[72].nation = 8;
  WaAttack72And73();
  // The whole log is these two calls, so 72 is not attacked while the Soviets hold it.
  EXPECT_EQ(gLog, (std::vector<std::string>{"needs 73 4 1", "send 25 73 4 2 1"})) << Dump();
}

}  // namespace
