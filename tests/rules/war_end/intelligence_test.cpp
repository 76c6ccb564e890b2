#include "rules/war_end/intelligence.h"

#include <gtest/gtest.h>

#include "tests/rules/end_of_war_fixture.h"
#include "engine/random.h"
#include "rules/hooks/turn_hooks.h"

namespace {

class IntelligenceTest : public EndOfWarMap {
 protected:
  void SetUp() override {
    EndOfWarMap::SetUp();
    SeedTwister(gRandom, 1234);
  }

  static int Revealed(uint32_t p) {
    int n = 0;
    for (uint32_t a = 1; a < gAreaCount; ++a) n += gAreas[a].spyRevealed[p] == 1;
    return n;
  }

  // The draws made since the generator was seeded with 1234.
  static int DrawsSinceSeed() {
    MersenneTwister reference;
    SeedTwister(reference, 1234);
    for (int n = 0; n < 1000; ++n) {
      if (std::memcmp(&reference, &gRandom, sizeof reference) == 0) return n;
      NextRandom32(reference);
    }
    return -1;
  }
};

TEST_F(IntelligenceTest, RollsAgainstSecurityDecideWhichEnemyAreasAreRevealed) {
  struct Case {
    uint32_t spies;
    uint32_t sigint;
    uint32_t security;
    int revealed;  // of the Western Allies' three land areas (and no sea area)
  };
  const std::vector<Case> cases = {
      {0, 0, 0, 0},
      {1, 1, 0, 0},              // a draw below 1 is 0: never above the security draw
      {1u << 30, 0, 0, 3},        // against no security any draw of 1 or more reveals
      {0, 1u << 30, 0, 3},        // signals intelligence alone
      {1, 1, 1u << 28, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    gSpies[PLAYER_GER][PLAYER_UN] = c.spies;
    gSigint[PLAYER_GER] = c.sigint;
    gSecurity[PLAYER_UN] = c.security;
    gTurnHooks.IntelligenceRolls(PLAYER_GER, 0);
    EXPECT_EQ(Revealed(PLAYER_GER), c.revealed) << c.spies << " " << c.sigint << " " << c.security;
    // Four draws for each Western Allied land area; none for own areas or for
    // empty seas.
    EXPECT_EQ(DrawsSinceSeed(), 3 * 4);
    TearDown();
  }
}

TEST_F(IntelligenceTest, TheSpiesDrawComesBeforeTheSecurityDraw) {
  gSpies[PLAYER_GER][PLAYER_UN] = 100;
  gSecurity[PLAYER_UN] = 25;
  MersenneTwister reference;
  SeedTwister(reference, 1234);
  std::vector<bool> expected;
  for (int area = 0; area < 3; ++area) {
    const int32_t spies = RandomBelow(reference, 100);
    const int32_t security = RandomBelow(reference, 100);
    RandomBelow(reference, 0);
    RandomBelow(reference, 100);
    expected.push_back(spies > security);
  }
  IntelligenceRolls(PLAYER_GER, 0);
  const uint32_t allied[3] = {5, 6, 9};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(gAreas[allied[i]].spyRevealed[PLAYER_GER] != 0, expected[i]) << allied[i];
}

TEST_F(IntelligenceTest, SeaAreasAreRolledForTheirFirstUnitsOwner) {
  gSpies[PLAYER_GER][PLAYER_UN] = 1u << 30;
  // Channel (7): only a supply unit of the Western Allies reserved for another
  // unit: not rolled for. North Sea (4): an allied fleet.
  const uint32_t reserved = Make(UNIT_SUPPLY, PLAYER_UN, 7, 9);
  gUnits[reserved].supplyReservedFor = static_cast<int16_t>(belgiumRail);
  Make(UNIT_HEAVY_FLEET, PLAYER_UN, 4, 9);
  IntelligenceRolls(PLAYER_GER, 0);
  EXPECT_EQ(gAreas[7].spyRevealed[PLAYER_GER], 0);
  EXPECT_EQ(gAreas[4].spyRevealed[PLAYER_GER], 1);
  EXPECT_EQ(DrawsSinceSeed(), 4 * 4);
}

TEST_F(IntelligenceTest, AMarkStaysUntilCleared) {
  gAreas[5].spyRevealed[PLAYER_GER] = 1;
  gAreas[5].spyRevealed[PLAYER_UN] = 1;
  IntelligenceRolls(PLAYER_GER, 0);  // no spies: every roll fails
  EXPECT_EQ(gAreas[5].spyRevealed[PLAYER_GER], 1);
  IntelligenceRolls(PLAYER_GER, 1);
  EXPECT_EQ(gAreas[5].spyRevealed[PLAYER_GER], 0);
  EXPECT_EQ(gAreas[5].spyRevealed[PLAYER_UN], 1);
  EXPECT_EQ(DrawsSinceSeed(), 3 * 4);
}

// --- Supply redistribution --------------------------------------------------

class SupplyRedistributionTest : public EndOfWarMap {
 protected:
  void SetUp() override {
    EndOfWarMap::SetUp();
    gPlayers[PLAYER_GER].words[OPTION_COMPUTER_CONTROLLED] = 1;
    gPlayers[PLAYER_GER].words[OPTION_AREA_SUPPLY] = 3;
    // Poland (3) holds an army and no supply: it lacks 2. The Ruhr (2), of
    // Germany's own nation, can spare 1; Paris (10), of a foreign nation, 5.
    Make(UNIT_INFANTRY, PLAYER_GER, 3);
    Make(UNIT_RAIL_LINE, PLAYER_GER, 3);  // joins Paris to the network
    ruhr = Make(UNIT_SUPPLY, PLAYER_GER, 2);
    gAreas[10].nation = 9;
    for (int i = 0; i < 5; ++i) paris.push_back(Make(UNIT_SUPPLY, PLAYER_GER, 10, 9));
    RecomputeAreaStatus(0);
  }

  uint32_t ruhr = 0;
  std::vector<uint32_t> paris;
};

TEST_F(SupplyRedistributionTest, ALargerForeignSurplusOutweighsASmallOwnOne) {
  gTurnHooks.AiRedistributeSupply(PLAYER_GER);
  EXPECT_EQ(gUnits[ruhr].area, 2u);
  int moved = 0;
  for (uint32_t u : paris) moved += gUnits[u].area == 3;
  EXPECT_EQ(moved, 2);
  EXPECT_EQ(gPlayers[PLAYER_GER].words[OPTION_AREA_SUPPLY], 1);
}

TEST_F(SupplyRedistributionTest, AnOwnNationSurplusWinsOverAnEqualForeignOne) {
  for (size_t i = 1; i < paris.size(); ++i) DeleteUnit(paris[i], true, false);
  paris.resize(1);
  AiRedistributeSupply(PLAYER_GER);
  EXPECT_EQ(gUnits[ruhr].area, 3u);     // weighted 13 against 1
  EXPECT_EQ(gUnits[paris[0]].area, 3u);  // then the foreign one
}

TEST_F(SupplyRedistributionTest, AHumanPlayersSupplyIsNeverMoved) {
  gPlayers[PLAYER_GER].words[OPTION_COMPUTER_CONTROLLED] = 0;
  AiRedistributeSupply(PLAYER_GER);
  for (uint32_t u : paris) EXPECT_EQ(gUnits[u].area, 10u);
  EXPECT_EQ(gPlayers[PLAYER_GER].words[OPTION_AREA_SUPPLY], 3);
}

// The spare supply every area shows the player on the move is that of the
// option the redistribution leaves behind, whether the option changed (3 to
// 1) or not: the areas it moved supply between were recounted with the
// option at 2.
TEST_F(SupplyRedistributionTest, TheSpareSupplyShownIsThatOfTheOptionLeftBehind) {
  for (uint32_t option : {3u, 1u}) {
    SCOPED_TRACE(option);
    SetUp();
    gCurrentPlayer = PLAYER_GER;
    gPlayers[PLAYER_GER].words[OPTION_AREA_SUPPLY] = option;
    RecomputeAreaStatus(0);
    AiRedistributeSupply(PLAYER_GER);
    int moved = 0;
    for (uint32_t u : paris) moved += gUnits[u].area == 3;
    ASSERT_GT(moved, 0) << "supply was moved";
    uint32_t shown[AREA_SLOTS];
    for (uint32_t a = 1; a < gAreaCount; ++a) shown[a] = gAreas[a].spareSupply;
    RecomputeAreaStatus(0);
    for (uint32_t a = 1; a < gAreaCount; ++a) EXPECT_EQ(shown[a], gAreas[a].spareSupply) << "area " << a;
    TearDown();
  }
}

TEST_F(SupplyRedistributionTest, AreasCutOffFromSupplyNeitherGiveNorTake) {
  // Without the factory the whole network is cut off.
  DeleteUnit(berlinFactory, true, false);
  AiRedistributeSupply(PLAYER_GER);
  for (uint32_t u : paris) EXPECT_EQ(gUnits[u].area, 10u);
  EXPECT_EQ(gPlayers[PLAYER_GER].words[OPTION_AREA_SUPPLY], 1);
}

}  // namespace
