// Germany's defence chain on a small map: where the walk ends, what it does
// at a threatened link, and the links that end it at once.

#include <gtest/gtest.h>

#include "ai/sides/german/german_defence_chain.h"
#include "tests/ai/sides/side_map_fixture.h"

namespace {

// The chain 120 -> 361 -> 116 -> 109 -> 105: German 120 and 361, Soviet 116
// beside 361, German 109 behind it.
class GermanChain : public SideMap {
 protected:
  void SetUp() override {
    SideMap::SetUp();
    Area(120, PLAYER_GER, 2);
    Area(361, PLAYER_GER, 2);
    Area(116, PLAYER_SOV, 2);
    Area(109, PLAYER_GER, 2);
    Area(105, PLAYER_SOV, 2);
    Link(120, 361);
    Link(361, 116);
    Link(116, 109);
    Link(109, 105);
    gCurrentPlayer = PLAYER_GER;
  }
};

TEST_F(GermanChain, EndsAtTheFirstLinkNotGermanHeld) {
  Ready();
  EXPECT_EQ(GermanDefenceChain(120), 116u) << "361 is German and unthreatened: passed";
  EXPECT_EQ(gAiGarrisonTable[361].words[UNIT_ARMOR], 0) << "nothing done at 361";
  EXPECT_EQ(GermanDefenceChain(361), 116u) << "the start itself is not tested";
}

TEST_F(GermanChain, AThreatenedLinkIsReinforcedAndHeldWhileGravelyThreatened) {
  struct Case {
    const char* name;
    int32_t threat;  // the Soviet attack potential at 361
    uint32_t result;
  };
  const Case cases[] = {
      {"above 60: the walk stops at the link", 61, 361},
      {"60: the walk goes on to the Soviet 116", 60, 116},
  };
  for (const Case& c : cases) {
    SetUp();
    Units(UNIT_INFANTRY, PLAYER_SOV, 116, 3);
    Units(UNIT_INFANTRY, PLAYER_GER, 109, 4);
    gSideThreats.winAt[361] = c.threat;
    gSideThreats.winAt[116] = 0;  // no German attack on 116 succeeds
    Ready();
    EXPECT_EQ(GermanDefenceChain(120), c.result) << c.name;
    EXPECT_GE(gAiGarrisonTable[361].words[UNIT_ARMOR], 1) << c.name << ": one more armour wanted";
    EXPECT_EQ(gAreas[116].owner, PLAYER_SOV) << c.name;
    TearDown();
  }
}

TEST_F(GermanChain, StartsWithoutAFallBackEndAtOnce) {
  Area(66, PLAYER_GER, 2);
  Area(80, PLAYER_GER, 2);
  Ready();
  for (const uint32_t start : {66u, 67u, 65u, 64u, 68u, 70u, 343u, 80u, 0u, 499u}) {
    EXPECT_EQ(GermanDefenceChain(start), 0u) << start;
  }
  EXPECT_TRUE(gSideThreats.asked.empty()) << "nothing estimated";
}

// 92's fall-back, 353, is a sea area of the map: the walk ends there.
TEST_F(GermanChain, AFallBackAtSeaEndsTheWalk) {
  Area(91, PLAYER_GER, 2);
  Area(92, PLAYER_GER, 2);
  Area(353, PLAYER_NONE, AREA_KIND_SEA);
  Link(91, 92);
  Ready();
  EXPECT_EQ(GermanDefenceChain(91), 0u);
  EXPECT_EQ(GermanDefenceChain(92), 0u);
  gAreas[92].owner = PLAYER_SOV;
  EXPECT_EQ(GermanDefenceChain(91), 92u);
}

}  // namespace
