/*
 * Exercises the ways a nation changes sides: admission of neutrals at the ends of the leaning
 * scale, the drift of Pro-Allied ones, and what an attack on a side's area sets off. Each test
 * fills the global tables by hand, calls the rule, then reads the tables back together with
 * gPolLog, where questions, videos, messages and sends collect. OfferAllianceAdmission works for
 * gCurrentPlayer, so the tests of it set that first. The attack tests replace the readiness hooks
 * to see which codes are reported.
 */
#include "rules/politics/alliances.h"

#include <gtest/gtest.h>

#include "engine/random.h"
#include "game/state/state_queries.h"
#include "politics_fixture.h"

namespace {

// Starts with every uncontrolled nation neutral at leaning 3, midway between 0 and 6, so that only
// the nations a test moves to an end of the scale are up for admission.
class AlliancesTest : public PoliticsWorld {
 protected:
  void SetUp() override {
    PoliticsWorld::SetUp();
    SeedTwister(gRandom, 11);
    for (uint32_t n = 1; n < NATION_SLOTS; ++n) {
      if (gNations[n].controller == 0) gNations[n].controller = PLAYER_NEU;
      gNeutralStatus.leaning[n] = 3;
      // Runs after the controller is filled in, because it mirrors that value; admission has to
      // change both.
      gNationPlayer[n] = static_cast<uint16_t>(gNations[n].controller);
    }
    // Eight units are the seven letters and the closing zero.
    std::copy_n(u"Rumania", 8, gNationNames[4]);
  }
};

TEST_F(AlliancesTest, AdmissionHandsOverAreasAndUnitsAndCopiesTheWarState) {
  // Nation 14 joins Germany: its neutral area 30 becomes German; a unit in
  // a third player's area is destroyed, one at sea joins, an installation
  // takes the owner of its area.
  Land(30, PLAYER_NEU, 14);
  Land(31, PLAYER_UN, 37);
  Sea(32);
  const uint32_t home = Make(UNIT_INFANTRY, PLAYER_NEU, 30, 14);
  const uint32_t abroad = Make(UNIT_INFANTRY, PLAYER_NEU, 31, 14);
  const uint32_t fleet = Make(UNIT_LIGHT_FLEET, PLAYER_NEU, 32, 14);
  // Stands in the same foreign area as the infantry above, but class 5 makes it an installation,
  // so it passes to PLAYER_UN instead of being destroyed.
  const uint32_t factory = Make(UNIT_FACTORY, PLAYER_NEU, 31, 14);
  SetTypeValue(UNIT_FACTORY, ATTR_CLASS, 5);
  gNations[1].hostile = 1;
  gNations[1].atWar[PLAYER_UN] = 1;
  gNations[14].atWar[PLAYER_SOV] = 1;  // a war it already had stays
  gNeutralStatus.leaning[14] = 0;
  gCurrentPlayer = PLAYER_GER;
  // The counts must exist before the admission; otherwise the zeros expected for PLAYER_NEU
  // afterwards would prove nothing.
  RecomputeAreaStatus(0);
  ASSERT_EQ(gAreas[30].unitCount[UNIT_INFANTRY][PLAYER_NEU], 1);
  OfferAllianceAdmission();
  // The areas count the units for their new owners.
  EXPECT_EQ(gAreas[30].unitCount[UNIT_INFANTRY][PLAYER_NEU], 0);
  EXPECT_EQ(gAreas[30].unitCount[UNIT_INFANTRY][PLAYER_GER], 1);
  EXPECT_EQ(gAreas[32].unitCount[UNIT_LIGHT_FLEET][PLAYER_NEU], 0);
  EXPECT_EQ(gAreas[32].unitCount[UNIT_LIGHT_FLEET][PLAYER_GER], 1);
  EXPECT_EQ(gAreas[31].unitCount[UNIT_FACTORY][PLAYER_UN], 1);
  EXPECT_EQ(gNations[14].controller, PLAYER_GER);
  EXPECT_EQ(gNationPlayer[14], PLAYER_GER);
  EXPECT_EQ(gNations[14].hostile, 1);
  EXPECT_EQ(gNations[14].atWar[PLAYER_UN], 1);
  EXPECT_EQ(gNations[14].atWar[PLAYER_SOV], 1);
  EXPECT_EQ(gAreas[30].owner, PLAYER_GER);
  EXPECT_EQ(gUnits[home].owner, PLAYER_GER);
  EXPECT_FALSE(IsLiveUnit(abroad));
  EXPECT_EQ(gUnits[fleet].owner, PLAYER_GER);
  EXPECT_EQ(gUnits[factory].owner, PLAYER_UN);
  EXPECT_TRUE(gPolLog.questions.empty());  // a computer receiver is not asked
  EXPECT_TRUE(gPolLog.videos.empty());
}

// Leaning 6 leads to the Allied side and 0 to the Axis, but the nation decides which player's turn
// counts. Nation 14 at 5 stays neutral: one step short of the end is not enough.
TEST_F(AlliancesTest, WhoReceivesANationAndOnWhoseTurn) {
  struct Case {
    uint32_t nation, leaning, current;
    uint32_t controller;
  } cases[] = {
      {4, 6, PLAYER_UN, PLAYER_NEU},   // Rumania at leaning 6: only the Soviet turn
      {4, 6, PLAYER_SOV, PLAYER_SOV},
      {24, 0, PLAYER_GER, PLAYER_NEU}, // Siam at leaning 0: only Japan's turn
      {24, 0, PLAYER_JAP, PLAYER_JAP},
      {14, 6, PLAYER_UN, PLAYER_UN},
      {14, 0, PLAYER_GER, PLAYER_GER},
      {14, 5, PLAYER_UN, PLAYER_NEU},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nation) + " on the turn of " + std::to_string(c.current));
    // Only the row's own nation is reset. Nations of earlier rows keep their result, which is
    // harmless because a row checks no other nation.
    gNations[c.nation].controller = PLAYER_NEU;
    gNeutralStatus.leaning[c.nation] = c.leaning;
    gCurrentPlayer = c.current;
    OfferAllianceAdmission();
    // The Western turn makes both calls, so its rows state the result of the two together.
    if (c.current == PLAYER_UN) JoinWesternAlliance();
    EXPECT_EQ(gNations[c.nation].controller, c.controller);
  }
}

TEST_F(AlliancesTest, APersonIsAskedAndARefusalStepsTheNationBack) {
  // With the computer flag cleared the receiver counts as a person and gets the question.
  gPlayers[PLAYER_SOV].words[OPTION_COMPUTER_CONTROLLED] = 0;
  gNeutralStatus.leaning[4] = 6;
  gCurrentPlayer = PLAYER_SOV;
  // Answer 0 is the refusal: the nation stays neutral and its leaning drops from 6 to 5.
  gPolLog.answer = 0;
  OfferAllianceAdmission();
  ASSERT_EQ(gPolLog.questions.size(), 1u);
  EXPECT_EQ(gPolLog.questions[0], "Do you want to admit Rumania to your alliance?");
  EXPECT_EQ(gNations[4].controller, PLAYER_NEU);
  EXPECT_EQ(gNeutralStatus.leaning[4], 5u);
  EXPECT_EQ(gPolLog.blocksSent, 1u);
  // Vichy is never asked about.
  gNeutralStatus.leaning[21] = 6;
  gPlayers[PLAYER_UN].words[OPTION_COMPUTER_CONTROLLED] = 0;
  AdmitNationToAlliance(21, PLAYER_UN, false);  // not the current player: nothing
  EXPECT_EQ(gNations[21].controller, PLAYER_NEU);
  gCurrentPlayer = PLAYER_UN;
  AdmitNationToAlliance(21, PLAYER_UN, false);
  EXPECT_EQ(gNations[21].controller, PLAYER_UN);
  // Still the one question about Rumania. The stored answer is also still 0, so a question here
  // would have been refused.
  EXPECT_EQ(gPolLog.questions.size(), 1u);
}

TEST_F(AlliancesTest, VideosAndTheDutchAreasInAsia) {
  Land(176, PLAYER_NEU, 12);
  Land(60, PLAYER_NEU, 12);
  Land(61, PLAYER_UN, 21);
  AdmitNationToAlliance(3, PLAYER_GER, true);
  AdmitNationToAlliance(17, PLAYER_GER, true);
  AdmitNationToAlliance(19, PLAYER_UN, true);
  // Three admissions give two videos; the comparison fixes their number, contents and order.
  EXPECT_EQ(gPolLog.videos, (std::vector<std::vector<int32_t>>{{7, 1, 0}, {7, 9, 0}}));
  AdmitNationToAlliance(12, PLAYER_GER, true);
  // Areas 176 and 60 differ only in their number, yet the first goes to Japan although Germany
  // receives the nation.
  EXPECT_EQ(gAreas[176].owner, PLAYER_JAP);
  EXPECT_EQ(gAreas[60].owner, PLAYER_GER);
  EXPECT_EQ(gAreas[61].nation, 11u);  // a Vichy area of the Western Allies turns French
}

TEST_F(AlliancesTest, ProAlliedNationsDriftOnlyOnceThePacificWarRuns) {
  gNeutralStatus.status[14] = 10;
  gNeutralStatus.leaning[14] = 5;
  gNeutralStatus.status[15] = 10;
  gNeutralStatus.leaning[15] = 5;
  gNeutralStatus.status[16] = 10;  // status 10 never drifts this way
  gNeutralStatus.leaning[16] = 5;
  gNeutralStatus.status[16] = 10;
  gCurrentPlayer = PLAYER_UN;
  JoinWesternAlliance();
  EXPECT_EQ(gNeutralStatus.leaning[14], 5u);
  gNeutralStatus.status[14] = 9;
  gNeutralStatus.status[15] = 9;
  // The same flag that a Japanese attack sets in the next test; together with status 9 it lets the
  // drift begin.
  gNations[10].atWar[PLAYER_JAP] = 1;
  int turned = 0;
  for (int turn = 0; turn < 5; ++turn) {
    // Emptied every round, so that size() counts this call's messages alone. The total of 2
    // matches the two nations at status 9.
    gPolLog = PoliticsLog{};
    JoinWesternAlliance();
    turned += static_cast<int>(gPolLog.messages.size());
    EXPECT_LE(gPolLog.messages.size(), 1u);
  }
  EXPECT_EQ(turned, 2);
  EXPECT_EQ(gNeutralStatus.leaning[16], 5u);
}

TEST_F(AlliancesTest, JapanAttackingTheWesternAlliesStartsThePacificWarOnce) {
  Land(317, PLAYER_UN, 10);
  gAreas[317].frozen = 1;
  Land(173, PLAYER_NEU, 24);
  Land(40, PLAYER_UN, 10);
  // Static, so that the lambda can use it without a capture, and therefore cleared by hand. Codes
  // index it directly and must stay below 40.
  static int usChanges[40];
  std::fill(std::begin(usChanges), std::end(usChanges), 0);
  gTurnHooks.ChangeUsWarReadiness = [](int32_t code, int32_t, int32_t, int32_t, const char16_t*) {
    ++usChanges[code];
    return true;
  };
  // One attack on a Western area must report codes 7 and 8, put both sides at war with each other
  // and move Siam from 3 to 0, the end at which Japan may admit it.
  NeutralJoinsSide(40, PLAYER_JAP, PLAYER_UN, 10);
  EXPECT_EQ(usChanges[7], 1);
  EXPECT_EQ(usChanges[8], 1);
  EXPECT_EQ(gNations[10].atWar[PLAYER_JAP], 1);
  EXPECT_EQ(gNations[10].atWar[PLAYER_GER], 1);
  EXPECT_EQ(gNations[1].atWar[PLAYER_UN], 1);
  EXPECT_EQ(gNations[2].atWar[PLAYER_UN], 1);
  EXPECT_EQ(gNeutralStatus.leaning[24], 0u);
  EXPECT_EQ(gPolLog.logLines.back(), "Siam is now Axis");
  // The same attack with the war flags already set must not report code 8 again.
  NeutralJoinsSide(40, PLAYER_JAP, PLAYER_UN, 10);
  EXPECT_EQ(usChanges[8], 1);
}

TEST_F(AlliancesTest, PartitionBreaksOnceAndAttacksOnTheSovietUnion) {
  static std::vector<int32_t> soviet;
  soviet.clear();
  gTurnHooks.ChangeSovietWarReadiness = [](int32_t code, int32_t, int32_t, int32_t, const char16_t*) {
    soviet.push_back(code);
    return true;
  };
  Land(94, PLAYER_UN, 18);
  NeutralJoinsSide(94, PLAYER_GER, PLAYER_UN, 18);
  // The repeat adds no second code 10; gPartitionViolated stays set after the first attack.
  NeutralJoinsSide(94, PLAYER_GER, PLAYER_UN, 18);
  EXPECT_EQ(soviet, std::vector<int32_t>{10});
  EXPECT_EQ(gPartitionViolated, 1);
  Land(50, PLAYER_SOV, 8);
  NeutralJoinsSide(50, PLAYER_GER, PLAYER_SOV, 8);
  EXPECT_EQ(soviet, (std::vector<int32_t>{10, 6}));
  // Once nation 8 is at war with Germany, a further attack reports nothing, so the list keeps its
  // two codes.
  gNations[8].atWar[PLAYER_GER] = 1;
  NeutralJoinsSide(50, PLAYER_GER, PLAYER_SOV, 8);
  EXPECT_EQ(soviet.size(), 2u);
}

}  // namespace
