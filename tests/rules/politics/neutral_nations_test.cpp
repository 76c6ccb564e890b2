#include "rules/politics/neutral_nations.h"

#include <gtest/gtest.h>

#include "engine/random.h"
#include "politics_fixture.h"

namespace {

std::vector<int32_t> gUsCodes;
std::vector<int32_t> gSovietCodes;
int32_t gEmptyCode = 0;  // a readiness code whose table entry is empty

class NeutralNationsTest : public PoliticsWorld {
 protected:
  void SetUp() override {
    PoliticsWorld::SetUp();
    SeedTwister(gRandom, 5);
    gUsCodes.clear();
    gSovietCodes.clear();
    gEmptyCode = 0;
    gTurnHooks.ChangeUsWarReadiness = [](int32_t code, int32_t, int32_t, int32_t, const char16_t*) {
      gUsCodes.push_back(code);
      return code != gEmptyCode;
    };
    gTurnHooks.ChangeSovietWarReadiness = [](int32_t code, int32_t, int32_t, int32_t, const char16_t*) {
      gSovietCodes.push_back(code);
      return true;
    };
    for (uint32_t n = 1; n < NATION_SLOTS; ++n) {
      if (gNations[n].controller == 0) gNations[n].controller = PLAYER_NEU;
      gNeutralStatus.leaning[n] = 3;
    }
    std::copy_n(u"Sweden", 7, gNationNames[14]);
  }
};

TEST_F(NeutralNationsTest, TradeAgreements) {
  gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 1;
  gBankedSupply[PLAYER_GER] = 12;
  gNeutralStatus.status[14] = 10;
  OfferTradeAgreement(PLAYER_GER, 14);
  EXPECT_EQ(gNeutralStatus.leaning[14], 2u);
  EXPECT_EQ(gBankedSupply[PLAYER_GER], 7u);
  EXPECT_EQ(gTradeOffers[PLAYER_GER], 1u);
  ASSERT_EQ(gPolLog.popups.size(), 1u);
  EXPECT_EQ(gPolLog.popups[0], "Trade Agreement signed by Sweden.");
  // A second offer this turn does nothing and costs nothing.
  gNeutralStatus.leaning[14] = 3;
  OfferTradeAgreement(PLAYER_GER, 14);
  EXPECT_EQ(gBankedSupply[PLAYER_GER], 7u);
  EXPECT_EQ(gNeutralStatus.leaning[14], 3u);
  // A nation of status 0 always refuses; one not Balanced is not asked.
  gTradeOffers[PLAYER_GER] = 0;
  gNeutralStatus.status[14] = 0;
  OfferTradeAgreement(PLAYER_GER, 14);
  EXPECT_EQ(gNeutralStatus.leaning[14], 3u);
  EXPECT_EQ(gPolLog.popups.back(), "Trade Agreement refused by Sweden.");
  gTradeOffers[PLAYER_GER] = 0;
  gNeutralStatus.leaning[14] = 4;
  OfferTradeAgreement(PLAYER_GER, 14);
  EXPECT_EQ(gBankedSupply[PLAYER_GER], 2u);  // the refused offer above was paid for
  // The same turn, game and nation give the same answer whatever the main generator did.
  gNeutralStatus.leaning[14] = 3;
  gNeutralStatus.status[14] = 5;
  gBankedSupply[PLAYER_GER] = 10;
  gTradeOffers[PLAYER_GER] = 0;
  OfferTradeAgreement(PLAYER_GER, 14);
  const uint32_t first = gNeutralStatus.leaning[14];
  NextRandom32(gRandom);
  gNeutralStatus.leaning[14] = 3;
  gTradeOffers[PLAYER_GER] = 0;
  OfferTradeAgreement(PLAYER_GER, 14);
  EXPECT_EQ(gNeutralStatus.leaning[14], first);
}

// A side that keeps its supplies as units on the map pays for the offer with
// five of them, through the program's own spending; with four it cannot pay
// and nothing is offered.
TEST_F(NeutralNationsTest, TradeAgreementsArePaidWithSupplyUnitsOnTheMap) {
  gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 0;
  gNeutralStatus.status[14] = 10;
  Land(30, PLAYER_GER, 1);
  gCurrentPlayer = PLAYER_SOV;
  for (int32_t i = 0; i < 4; ++i) Make(UNIT_SUPPLY, PLAYER_GER, 30, 1);
  RecomputeAreaStatus(30);
  OfferTradeAgreement(PLAYER_GER, 14);
  EXPECT_EQ(gTradeOffers[PLAYER_GER], 0u);
  EXPECT_EQ(gNeutralStatus.leaning[14], 3u);
  EXPECT_EQ(WalkArea(30, 0, PLAYER_GER, UNIT_SUPPLY).size(), 4u);

  for (int32_t i = 0; i < 3; ++i) Make(UNIT_SUPPLY, PLAYER_GER, 30, 1);
  RecomputeAreaStatus(30);
  OfferTradeAgreement(PLAYER_GER, 14);
  EXPECT_EQ(gTradeOffers[PLAYER_GER], 1u);
  EXPECT_EQ(gNeutralStatus.leaning[14], 2u);
  EXPECT_EQ(WalkArea(30, 0, PLAYER_GER, UNIT_SUPPLY).size(), 2u);
  EXPECT_EQ(gAreas[30].unitCount[UNIT_SUPPLY][PLAYER_GER], 2);
}

// German area 40 captured by the Western Allies borders two areas of
// neutral nation 14 and one of nation 15.
TEST_F(NeutralNationsTest, DiplomaticEffectsOfACapture) {
  Land(40, PLAYER_GER, 1, {41, 42, 43, 44});
  Land(41, PLAYER_NEU, 14);
  Land(42, PLAYER_NEU, 14);
  Land(43, PLAYER_NEU, 15);
  Land(44, PLAYER_NEU, 1);  // of the captured area's own nation: never moved
  for (uint32_t n : {1u, 14u, 15u}) gNeutralStatus.status[n] = 10;
  gNeutralStatus.leaning[14] = 4;  // leans toward the Allies
  gNeutralStatus.leaning[15] = 2;  // leans the other way
  gNeutralStatus.leaning[1] = 4;
  DiplomaticEffects(PLAYER_UN, 40);
  EXPECT_EQ(gNeutralStatus.leaning[14], 5u);  // once, though it borders twice
  EXPECT_EQ(gNeutralStatus.leaning[15], 2u);
  EXPECT_EQ(gNeutralStatus.leaning[1], 4u);
  ASSERT_EQ(gPolLog.messages.size(), 3u);
  EXPECT_EQ(gPolLog.messages[1], "Diplomatic Effects ~ ~ ");
  EXPECT_EQ(gPolLog.messages[2], "Sweden is now Pro-Allied");
  // A neutral-owned area or a sea area gives no effects.
  gAreas[40].owner = PLAYER_NEU;
  DiplomaticEffects(PLAYER_UN, 40);
  EXPECT_EQ(gNeutralStatus.leaning[14], 5u);
}

TEST_F(NeutralNationsTest, AnAttackedNeutralTurnsToTheOtherSide) {
  Land(50, PLAYER_NEU, 12);
  Land(51, PLAYER_NEU, 14, {50});
  gAreas[50].neighbours[0] = 51;
  struct Case {
    uint32_t attacker;
    uint32_t leaning;
    std::vector<int32_t> us;
  } cases[] = {{PLAYER_UN, 0, {19}}, {PLAYER_GER, 6, {1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attacker);
    gUsCodes.clear();
    gNations[12].controller = PLAYER_NEU;
    gNeutralStatus.leaning[12] = 3;
    NeutralAttackedEffects(c.attacker, 50, 12);
    EXPECT_EQ(gNeutralStatus.leaning[12], c.leaning);
    EXPECT_EQ(gUsCodes, c.us);
  }
  // The German attack brought the Netherlands into the Western alliance at once.
  EXPECT_EQ(gNations[12].controller, PLAYER_UN);
  // A nation already at war with the attacker: nothing changes.
  gNations[14].atWar[PLAYER_GER] = 1;
  gUsCodes.clear();
  NeutralAttackedEffects(PLAYER_GER, 51, 14);
  EXPECT_EQ(gNeutralStatus.leaning[14], 3u);
  EXPECT_TRUE(gUsCodes.empty());
}

TEST_F(NeutralNationsTest, AlliedAttackReadinessCodesFallBackInOrder) {
  Land(50, PLAYER_NEU, 3);
  Land(52, PLAYER_NEU, 14);
  Land(53, PLAYER_NEU, 27);
  gEmptyCode = 19;
  NeutralAttackedEffects(PLAYER_UN, 50, 3);  // list A: 19 is empty, 18 answers
  EXPECT_EQ(gUsCodes, (std::vector<int32_t>{19, 18}));
  gUsCodes.clear();
  gEmptyCode = 18;
  NeutralAttackedEffects(PLAYER_SOV, 52, 14);  // list B: 18 is empty, then 2
  EXPECT_EQ(gUsCodes, (std::vector<int32_t>{18, 2}));
  gUsCodes.clear();
  NeutralAttackedEffects(PLAYER_CHI, 53, 27);
  EXPECT_EQ(gUsCodes, (std::vector<int32_t>{2}));
  EXPECT_TRUE(gSovietCodes.empty());
}

TEST_F(NeutralNationsTest, ShiftRulesMoveByStatus) {
  // Germany attacks nation 14 (Allied Leaning): its bordering neutral 15
  // (Axis Leaning) leans further toward the Axis; Others move toward the
  // Allies; status 0 never moves.
  Land(60, PLAYER_NEU, 14, {61});
  Land(61, PLAYER_NEU, 15, {60});
  gNeutralStatus.leaning[14] = 4;
  gNeutralStatus.leaning[15] = 2;
  gNeutralStatus.status[15] = 10;
  gNeutralStatus.status[16] = 10;
  gNeutralStatus.leaning[16] = 4;
  gNeutralStatus.status[17] = 0;
  gNeutralStatus.leaning[17] = 4;
  gNeutralStatus.status[18] = 10;
  gNeutralStatus.leaning[18] = 5;  // at 5 stays
  LeaningShiftNeighbours(PLAYER_GER, 60, 14);
  EXPECT_EQ(gNeutralStatus.leaning[15], 1u);
  LeaningShiftOthers(PLAYER_GER, 60, 14);
  EXPECT_EQ(gNeutralStatus.leaning[16], 5u);
  EXPECT_EQ(gNeutralStatus.leaning[17], 4u);
  EXPECT_EQ(gNeutralStatus.leaning[18], 5u);
  EXPECT_EQ(gNeutralStatus.leaning[14], 4u);  // the attacked nation itself is not shifted
  // The gate: an attacked area not owned by Neutral shifts nothing.
  gAreas[60].owner = PLAYER_UN;
  LeaningShiftOthers(PLAYER_GER, 60, 14);
  EXPECT_EQ(gNeutralStatus.leaning[16], 5u);
  // Friends of a Pro-Allied nation attacked by the Allies move away from them.
  gAreas[60].owner = PLAYER_NEU;
  gNeutralStatus.leaning[14] = 5;
  gNeutralStatus.leaning[16] = 3;
  LeaningShiftFriends(PLAYER_UN, 60, 14);
  EXPECT_EQ(gNeutralStatus.leaning[16], 2u);
}

TEST_F(NeutralNationsTest, NeighbourQueries) {
  Land(70, PLAYER_SOV, 8);
  Land(71, PLAYER_NEU, 7, {70, 72});
  Land(72, PLAYER_NEU, 7, {71});
  Land(73, PLAYER_NEU, 6, {72});
  Sea(74, {70});
  gAreas[72].neighbours[1] = 74;
  EXPECT_TRUE(HasSovietNeighbour(71));
  EXPECT_FALSE(HasSovietNeighbour(72));
  EXPECT_TRUE(BordersSoviet(72));   // through area 71 of the same nation
  EXPECT_FALSE(BordersSoviet(73));
  EXPECT_EQ(CountOwnedNeighbours(72, PLAYER_NEU), 1u);
  EXPECT_EQ(CountOwnedNeighbours(0, PLAYER_NEU), 0u);
}

}  // namespace
