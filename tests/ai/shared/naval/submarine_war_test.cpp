// The submarine war on a small map with the rules' own movement and
// battles and a fixed combat estimate: which convoys a stage takes on and
// with how many boats, the boats that would need too much movement, the
// withdrawal on poor odds, and the spreading of boats into empty seas.

#include <gtest/gtest.h>

#include <vector>

#include "ai/shared/naval/submarine_war.h"
#include "rules/combat/combat_hooks.h"
#include "rules/economy/research.h"
#include "rules/hooks/ai_hooks.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

// The two numbers the EstimateCombat hook hands back for each fight. With the defaults, 500 dealt
// and 0 taken, the odds are good enough to attack, so a test that leaves gEstimate alone sees no
// withdrawal on poor odds.
struct FixedEstimate {
  int32_t dealt = 500;
  int32_t taken = 0;
};
FixedEstimate gEstimate;

// Each battle as it began: the area and the German boats there.
struct Battle {
  uint32_t area;
  int32_t boats;
};
std::vector<Battle> gBattles;

// German port 56 on sea 27; seas 27 - 26 - 29 - 13 - 11 - 12 in a row; sea
// 371 beside 27; the Western Allies hold land 5.
class SubmarineWar : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    Area(56, PLAYER_GER, 2);
    Area(5, PLAYER_UN, 2);
    const uint32_t seas[] = {27, 26, 29, 13, 11, 12};
    for (uint32_t i = 0; i < 6; ++i) {
      Area(seas[i], PLAYER_NONE, AREA_KIND_SEA);
      if (i > 0) Link(seas[i - 1], seas[i]);
    }
    Area(371, PLAYER_NONE, AREA_KIND_SEA);
    Link(27, 371);
    Link(56, 27, 5);
    gAreas[56].portCount = 1;
    gAreas[56].ports[0] = 27;
    SetTypeValue(UNIT_SUBMARINE_FLEET, ATTR_SPEED, 6);
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_SPEED, 6);
    SetTypeValue(UNIT_LIGHT_FLEET, ATTR_SPEED, 6);
    gEstimate = FixedEstimate{};
    gBattles.clear();
    ResetAiHooks();
    ResetCombatHooks();
    // gEstimate is read at each call, so a test can change the odds between two runs without
    // installing the hook again.
    gAiHooks.EstimateCombat = [](uint32_t, uint32_t, int32_t* d, int32_t* a, uint32_t, int32_t, const uint32_t*,
                                 int32_t) {
      *d = gEstimate.dealt;
      *a = gEstimate.taken;
      return 50;
    };
    gCombatHooks.NetSendCombatCue = [](uint32_t area, uint32_t, uint32_t) {
      gBattles.push_back({area, gAreas[area].unitCount[UNIT_SUBMARINE_FLEET][PLAYER_GER]});
    };
  }
  void TearDown() override {
    ResetAiHooks();
    ResetCombatHooks();
    GarrisonMap::TearDown();
  }
  // Gives a fresh map in the middle of a test. The tables are cleared before SetUp builds the map
  // again, and SetUp also empties gBattles and restores the default estimate, so a round sees
  // nothing of the one before.
  void Reset() {
    ClearGameTables();
    SetUp();
  }
};

TEST_F(SubmarineWar, AnEscortedConvoyIsTakenOnOnlyAtTheStageItsCoverAllowsWithItsFullBudget) {
  for (const uint32_t stage : {1u, 2u, 3u}) {
    Reset();
    Units(UNIT_SUBMARINE_FLEET, PLAYER_GER, 56, 10);
    Units(UNIT_TRANSPORT_FLEET, PLAYER_UN, 27, 3);
    Units(UNIT_LIGHT_FLEET, PLAYER_UN, 27, 2);  // cover 2
    Recount();
    GermanNavalWar(stage);
    if (stage < 3) {
      EXPECT_TRUE(gBattles.empty()) << stage;
      EXPECT_EQ(Here(56, PLAYER_GER, UNIT_SUBMARINE_FLEET), 10) << stage;
      continue;
    }
    ASSERT_FALSE(gBattles.empty());
    EXPECT_EQ(gBattles[0].area, 27u);
    // Three transports and two light fleets are five ships, and the escort adds one: six of the
    // ten boats go, not all of them.
    EXPECT_EQ(gBattles[0].boats, 3 + 2 + 1) << "the ships there and one for the escort";
    Recount();
    EXPECT_EQ(Here(27, PLAYER_GER, UNIT_SUBMARINE_FLEET), 0) << "the boats went on toward 371";
  }
}

TEST_F(SubmarineWar, PoorOddsTakeTheBoatsBackHome) {
  Units(UNIT_SUBMARINE_FLEET, PLAYER_GER, 56, 4);
  Units(UNIT_TRANSPORT_FLEET, PLAYER_UN, 27, 2);
  Recount();
  // Equality counts as poor odds: 400 is not above 400. The 401 further down is the smallest value
  // that tips it, and the two transports without an escort then draw two boats, with none extra.
  gEstimate = {400, 100};  // 400 x 1 is not above 4 x 100
  GermanNavalWar(1);
  EXPECT_TRUE(gBattles.empty());
  Recount();
  EXPECT_EQ(Here(56, PLAYER_GER, UNIT_SUBMARINE_FLEET), 4);
  gEstimate = {401, 100};
  GermanNavalWar(1);
  ASSERT_FALSE(gBattles.empty());
  EXPECT_EQ(gBattles[0].boats, 2);
}

TEST_F(SubmarineWar, ADispatchCountsOnlyBoatsThatArriveWithinFourMovement) {
  const std::vector<uint32_t> boats = Units(UNIT_SUBMARINE_FLEET, PLAYER_GER, 56, 3);
  Recount();
  // The way is 56, 27, 26, 29, 13, 11, 12. Boats that cannot arrive within the limit must end up
  // in port with their movement unspent, as the checks below show.
  EXPECT_EQ(NavalWarDispatch(56, 12, 3), 0) << "six steps away: moved and turned back";
  Recount();
  EXPECT_EQ(Here(56, PLAYER_GER, UNIT_SUBMARINE_FLEET), 3);
  for (const uint32_t b : boats) EXPECT_EQ(gUnits[b].movementUsed, 0u);

  gUnits[boats[0]].movementUsed = 1;  // already sailed this turn
  // Area 29 is three steps off, within the limit of four. Five boats are asked for and three are
  // in port, but the one with movement used stays behind, so two arrive.
  EXPECT_EQ(NavalWarDispatch(56, 29, 5), 2);
  EXPECT_EQ(gUnits[boats[0]].area, 56u);
  EXPECT_EQ(gUnits[boats[1]].area, 29u);
  EXPECT_EQ(gUnits[boats[1]].theatre, gAreas[29].theatre);
  EXPECT_EQ(NavalWarDispatch(56, 29, 0), 0);
  gAreas[56].frozen = 1;
  // The last boat gets its movement back, so that the frozen base is what makes the result 0.
  gUnits[boats[0]].movementUsed = 0;
  EXPECT_EQ(NavalWarDispatch(56, 29, 1), 0) << "a frozen base sends nothing";
}

TEST_F(SubmarineWar, SpreadingFillsEmptySeasAndKeepsOneBoat) {
  // Sea 26 borders 27, 29 and 371, which already holds a boat.
  Link(26, 371);
  Unit(UNIT_SUBMARINE_FLEET, PLAYER_GER, 371);
  Units(UNIT_SUBMARINE_FLEET, PLAYER_GER, 26, 2);
  Recount();
  AiSpreadSubmarinesFromArea(26, PLAYER_GER);
  Recount();
  EXPECT_EQ(Here(26, PLAYER_GER, UNIT_SUBMARINE_FLEET), 1);
  EXPECT_EQ(Here(27, PLAYER_GER, UNIT_SUBMARINE_FLEET), 1) << "the first empty neighbour";
  EXPECT_EQ(Here(29, PLAYER_GER, UNIT_SUBMARINE_FLEET), 0);
  EXPECT_EQ(Here(371, PLAYER_GER, UNIT_SUBMARINE_FLEET), 1);

  Units(UNIT_SUBMARINE_FLEET, PLAYER_UN, 11, 4);
  Recount();
  // Sea 11 has two empty neighbours, 13 and 12. Each takes one boat and two of the four stay,
  // although one more could be spared; the single boats in 13 and 12 go no further, since one is
  // kept in each sea.
  AiSpreadSubmarines(PLAYER_UN);
  Recount();
  EXPECT_EQ(Here(11, PLAYER_UN, UNIT_SUBMARINE_FLEET), 2);
  EXPECT_EQ(Here(13, PLAYER_UN, UNIT_SUBMARINE_FLEET), 1);
  EXPECT_EQ(Here(12, PLAYER_UN, UNIT_SUBMARINE_FLEET), 1);
}

TEST_F(SubmarineWar, TheOpenSeaSectionNeedsBetterEvasionAndTransportsBeforeTheLastStage) {
  // Target 19 of the open sea, base 17 beside it.
  Area(19, PLAYER_NONE, AREA_KIND_SEA);
  Area(17, PLAYER_NONE, AREA_KIND_SEA);
  Link(17, 19);
  Units(UNIT_HEAVY_FLEET, PLAYER_UN, 19, 2);
  Units(UNIT_SUBMARINE_FLEET, PLAYER_GER, 17, 9);
  SetUnitLevel(PLAYER_GER, UNIT_SUBMARINE_FLEET, ATTR_EVASION, 2);
  // The evasion is held against the level of the light fleet type, even though no light fleet is
  // on the map.
  SetUnitLevel(PLAYER_UN, UNIT_LIGHT_FLEET, ATTR_SUBMARINE_ATTACK, 2);
  Recount();
  GermanNavalWar(3);
  EXPECT_TRUE(gBattles.empty()) << "evasion 2 does not beat submarine attack 2";
  SetUnitLevel(PLAYER_GER, UNIT_SUBMARINE_FLEET, ATTR_EVASION, 3);
  GermanNavalWar(1);
  EXPECT_TRUE(gBattles.empty()) << "no transports: nothing before the last stage";
  GermanNavalWar(3);
  ASSERT_FALSE(gBattles.empty());
  EXPECT_EQ(gBattles[0].area, 19u);
  EXPECT_EQ(gBattles[0].boats, 2 * 2);
}

}  // namespace
