// The Soviet defence chain on a small map: where the walk ends, the threat
// of Germany (only while it is in the game) and of the second enemy (only
// while at war), and the areas without a link.

#include <gtest/gtest.h>

#include "ai/sides/soviet/soviet_defence_chain.h"
#include "rules/war_end/surrender.h"
#include "tests/ai/sides/side_map_fixture.h"

namespace {

constexpr uint32_t kSovietNation = 8;

// The chain 66 -> 343 -> 92 -> 94: Soviet 343 and 92, German 94; German 70
// beside 343 and Japanese 200 beside 92 hold no units until a case puts some
// there.
class SovietChain : public SideMap {
 protected:
  void SetUp() override {
    SideMap::SetUp();
    Area(66, PLAYER_GER, 2);
    Area(343, PLAYER_SOV, 2);
    Area(92, PLAYER_SOV, 2);
    Area(94, PLAYER_GER, 2);
    Area(70, PLAYER_GER, 2);
    Area(200, PLAYER_JAP, 2);
    Link(66, 343);
    Link(343, 92);
    Link(92, 94);
    Link(343, 70);
    Link(92, 200);
    gCurrentPlayer = PLAYER_SOV;
    gPlayerOut[PLAYER_GER] = 0;
  }
  void TearDown() override {
    gPlayerOut[PLAYER_GER] = 0;
    gNations[kSovietNation].atWar[PLAYER_JAP] = 0;
    SideMap::TearDown();
  }
};

TEST_F(SovietChain, EndsAtTheFirstLinkNotSovietHeld) {
  Ready();
  EXPECT_EQ(SovietDefenceChain(66), 94u);
  EXPECT_EQ(SovietDefenceChain(343), 94u);
}

TEST_F(SovietChain, ThreatenedLinksByEnemyAndWar) {
  struct Case {
    const char* name;
    bool germanArmy;  // German infantry in 70, beside 343
    bool germanyOut;
    bool japaneseArmy;  // Japanese infantry in 200, beside 92
    bool atWarWithJapan;
    int32_t threat;  // the enemy's attack potential at 343 and 92
    uint32_t result;
  };
  const Case cases[] = {
      {"German threat above 4 holds the walk at 343", true, false, false, false, 5, 343},
      {"a German threat of 4 lets it go on", true, false, false, false, 4, 94},
      {"Germany out of the game: its forces are not met", true, true, false, false, 50, 94},
      {"Japan beside 92 at war: held at 92", false, false, true, true, 50, 92},
      {"Japan beside 92 at peace: passed", false, false, true, false, 50, 94},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.germanArmy) Units(UNIT_INFANTRY, PLAYER_GER, 70, 3);
    if (c.japaneseArmy) Units(UNIT_INFANTRY, PLAYER_JAP, 200, 3);
    gPlayerOut[PLAYER_GER] = c.germanyOut ? 1 : 0;
    gNations[kSovietNation].atWar[PLAYER_JAP] = c.atWarWithJapan ? 1 : 0;
    gSideThreats.winAt[343] = c.threat;
    gSideThreats.winAt[92] = c.threat;
    Ready();
    EXPECT_EQ(SovietDefenceChain(66), c.result) << c.name;
    if (c.result != 94) {
      EXPECT_GE(gAiGarrisonTable[c.result].words[0], 2) << c.name << ": the link's wants were doubled";
    }
    TearDown();
  }
}

TEST_F(SovietChain, AreasWithoutALinkOrAtTheChainsEndGiveZero) {
  Area(1, PLAYER_SOV, 2);
  Area(120, PLAYER_SOV, 2);
  Area(124, PLAYER_SOV, 2);
  Area(125, PLAYER_SOV, 2);
  Link(124, 125);
  Ready();
  EXPECT_EQ(SovietDefenceChain(1), 0u) << "no link";
  EXPECT_EQ(SovietDefenceChain(120), 0u) << "120: 0";
  EXPECT_EQ(SovietDefenceChain(125), 0u) << "125 -> 124 -> 0, 124 Soviet and quiet";
}

}  // namespace
