#include "rules/politics/espionage.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/random.h"
#include "politics_fixture.h"

namespace {

class EspionageTest : public PoliticsWorld {
 protected:
  void SetUp() override {
    PoliticsWorld::SetUp();
    gGameSeed = 1234;
    gTurn = 9;
  }
};

TEST_F(EspionageTest, SecurityHuntsEnemySigintAndEverySpyRing) {
  gSecurity[PLAYER_GER] = 100000;
  gSigint[PLAYER_UN] = 3;
  gSigint[PLAYER_JAP] = 3;        // an ally's SIGINT is never hunted
  gSpies[PLAYER_JAP][PLAYER_GER] = 2;  // an ally's spy ring is
  gSpies[PLAYER_SOV][PLAYER_GER] = 2;
  SignalsSecurity(PLAYER_GER);
  EXPECT_EQ(gSigint[PLAYER_UN], 2u);
  EXPECT_EQ(gSigint[PLAYER_JAP], 3u);
  EXPECT_EQ(gSpies[PLAYER_JAP][PLAYER_GER], 1u);
  EXPECT_EQ(gSpies[PLAYER_SOV][PLAYER_GER], 1u);
  EXPECT_EQ(gSecurity[PLAYER_GER], 99999u);
  EXPECT_TRUE(Said("Germany signals security reduce Western Allies SIGINT effectiveness"));
  EXPECT_TRUE(Said("Germany security rounds up Japan spy ring"));
  EXPECT_EQ(gPolLog.blocksSent, 1u);

  // Security 0 hunts nothing, loses nothing and sends nothing.
  gPolLog = PoliticsLog{};
  gSecurity[PLAYER_SOV] = 0;
  gSigint[PLAYER_GER] = 5;
  SignalsSecurity(PLAYER_SOV);
  EXPECT_EQ(gSigint[PLAYER_GER], 5u);
  EXPECT_EQ(gSecurity[PLAYER_SOV], 0u);
  EXPECT_EQ(gPolLog.blocksSent, 0u);
}

TEST_F(EspionageTest, SpiesStealOnlyTechnologyTheyHaveStartedAndAreBehindIn) {
  gSpies[PLAYER_SOV][PLAYER_GER] = 100000;
  gSecurity[PLAYER_GER] = 1;
  for (uint32_t t = 1; t <= 21; ++t) {
    for (uint32_t k = 1; k < ATTRIBUTE_COUNT; ++k) gUnitTypes[t].sets[PLAYER_GER][k] = 3;
  }
  // Armor land attack: Soviet points invested, Germany ahead: stolen.
  gUnitTypes[UNIT_ARMOR].sets[7 + PLAYER_SOV][ATTR_LAND_ATTACK] = 2;
  // Fighter evasion: no Soviet points: never stolen.
  // Infantry land attack: level equal, German points above: stolen.
  gUnitTypes[UNIT_INFANTRY].sets[PLAYER_SOV][ATTR_LAND_ATTACK] = 3;
  gUnitTypes[UNIT_INFANTRY].sets[7 + PLAYER_SOV][ATTR_LAND_ATTACK] = 1;
  gUnitTypes[UNIT_INFANTRY].sets[7 + PLAYER_GER][ATTR_LAND_ATTACK] = 4;
  // Artillery range (not stealable), Soviet behind with points: never.
  gUnitTypes[UNIT_ARTILLERY].sets[7 + PLAYER_SOV][ATTR_RANGE] = 1;
  // Flak air attack: Soviet already ahead: never.
  gUnitTypes[UNIT_FLAK].sets[PLAYER_SOV][ATTR_AIR_ATTACK] = 4;
  gUnitTypes[UNIT_FLAK].sets[7 + PLAYER_SOV][ATTR_AIR_ATTACK] = 1;
  SpiesStealTechnology(PLAYER_SOV);
  EXPECT_EQ(gUnitTypes[UNIT_ARMOR].sets[7 + PLAYER_SOV][ATTR_LAND_ATTACK], 3);
  EXPECT_EQ(gUnitTypes[UNIT_INFANTRY].sets[7 + PLAYER_SOV][ATTR_LAND_ATTACK], 2);
  EXPECT_EQ(gUnitTypes[UNIT_FIGHTER].sets[7 + PLAYER_SOV][ATTR_EVASION], 0);
  EXPECT_EQ(gUnitTypes[UNIT_ARTILLERY].sets[7 + PLAYER_SOV][ATTR_RANGE], 1);
  EXPECT_EQ(gUnitTypes[UNIT_FLAK].sets[7 + PLAYER_SOV][ATTR_AIR_ATTACK], 1);
  EXPECT_EQ(gPolLog.unitTablesSent, 1u);
  EXPECT_EQ(gPolLog.messages.size(), 2u);
}

TEST_F(EspionageTest, DataTheftFlagsReadinessRangeAndRepeatability) {
  gPlayers[PLAYER_GER].words[OPTION_FOG_OF_WAR] = 1;
  gSpies[PLAYER_GER][PLAYER_UN] = 100000;
  gSpies[PLAYER_GER][PLAYER_JAP] = 100000;  // an ally: flags without a message, no readiness
  gSecurity[PLAYER_UN] = 1;
  gSecurity[PLAYER_JAP] = 1;
  gResearchDataStolen[PLAYER_GER][PLAYER_SOV] = 1;  // no spies there: cleared
  gWarReadinessUS[0] = 20;
  gWarReadinessUS[1] = 19;
  gWarReadinessUS[2] = 30;
  SpiesStealData(PLAYER_GER);
  EXPECT_EQ(gResearchDataStolen[PLAYER_GER][PLAYER_UN], 1);
  EXPECT_EQ(gProductionDataStolen[PLAYER_GER][PLAYER_UN], 1);
  EXPECT_EQ(gIntelligenceDataStolen[PLAYER_GER][PLAYER_UN], 1);
  EXPECT_EQ(gResearchDataStolen[PLAYER_GER][PLAYER_JAP], 1);
  EXPECT_EQ(gResearchDataStolen[PLAYER_GER][PLAYER_SOV], 0);
  EXPECT_EQ(gWarReadinessUS[1], 20u);  // never past the value
  EXPECT_EQ(gWarReadinessUS[2], 29u);
  EXPECT_TRUE(Said("Germany spies steal readiness data from Western Allies"));
  EXPECT_FALSE(Said("Germany spies steal research data from Japan"));
  EXPECT_EQ(gPolLog.messages.size(), 4u);
  EXPECT_EQ(gPolLog.blocksSent, 1u);

  // The same turn, seed and player give the same results whatever the main
  // generator did.
  gSpies[PLAYER_GER][PLAYER_UN] = 3;
  gSecurity[PLAYER_UN] = 3;
  SpiesStealData(PLAYER_GER);
  uint8_t first[3] = {gResearchDataStolen[1][4], gProductionDataStolen[1][4], gIntelligenceDataStolen[1][4]};
  const uint32_t range[2] = {gWarReadinessUS[1], gWarReadinessUS[2]};
  for (int i = 0; i < 17; ++i) NextRandom32(gRandom);
  gWarReadinessUS[1] = 20;
  gWarReadinessUS[2] = 29;
  SpiesStealData(PLAYER_GER);
  EXPECT_EQ(gResearchDataStolen[1][4], first[0]);
  EXPECT_EQ(gProductionDataStolen[1][4], first[1]);
  EXPECT_EQ(gIntelligenceDataStolen[1][4], first[2]);
  EXPECT_EQ(gWarReadinessUS[1], range[0]);
  EXPECT_EQ(gWarReadinessUS[2], range[1]);

  // Without fog of war nothing changes and nothing is sent.
  gPolLog = PoliticsLog{};
  gPlayers[PLAYER_GER].words[OPTION_FOG_OF_WAR] = 0;
  gResearchDataStolen[PLAYER_GER][PLAYER_SOV] = 1;
  SpiesStealData(PLAYER_GER);
  EXPECT_EQ(gResearchDataStolen[PLAYER_GER][PLAYER_SOV], 1);
  EXPECT_EQ(gPolLog.blocksSent, 0u);
}

}  // namespace
