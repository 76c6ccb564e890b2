// The Western Allied front steps against a recording of the operations:
// the order of the three, the recapture's guards and its offer of each
// area to a drop, an occupation and an attack, and the front chain walk
// with the last Western Allied area met.

#include <gtest/gtest.h>

#include "ai/shared/tables/ai_tables.h"
#include "ai/westernallies/land/front_steps.h"
#include "game/records/records.h"
#include "tests/ai/westernallies/land/land_recorder.h"

namespace {

class FrontSteps : public WaLandMap {
 protected:
  void SetUp() override {
    WaLandMap::SetUp();
    // The recapture list held by a neutral, so that only what a test hands
    // to Germany is fought over.
    Hold({296, 317, 318, 319, 315, 323, 322, 326, 18, 332, 334, 348, 24, 25}, PLAYER_NEU);
  }
  static void Link(uint32_t a, uint32_t b) {
    for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
      for (auto& n : gAreas[x].neighbours) {
        if (n == 0) {
          n = static_cast<int16_t>(y);
          break;
        }
      }
    }
  }
};

TEST_F(FrontSteps, TheThreeRunInOrder) {
  Hold({80}, PLAYER_UN);
  EXPECT_EQ(WaFrontSteps(nullptr), 0);
  const int step = Pos("step1943 2");
  ASSERT_GE(step, 0);
  EXPECT_LT(Pos("strikefleet 23 4 1"), step);
  EXPECT_LT(step, Pos("occupyaround 80 4 1"));
}

TEST_F(FrontSteps, RetakeDoesNothingOnceFranceOrGermanyIsEntered) {
  for (uint32_t held : {63u, 65u, 66u}) {
    SetUp();
    Hold({held}, PLAYER_UN);
    Hold({15}, PLAYER_UN);
    Hold({317}, PLAYER_GER);
    gAiStagingArea = 7;
    WaRetakeAreasFromGermany(2, nullptr);
    EXPECT_TRUE(Log().empty()) << held;
    EXPECT_EQ(gAiStagingArea, 7u) << held;
  }
}

TEST_F(FrontSteps, RetakeStagingFocusAndTheSupplyFor15) {
  Hold({53, 25, 15}, PLAYER_UN);
  WaRetakeAreasFromGermany(2, nullptr);
  EXPECT_EQ(gAiStagingArea, 25u);
  EXPECT_EQ(gAiFocusArea, 21u);
  EXPECT_EQ(gAiReturnArea, 317u);
  EXPECT_EQ(gAiNationFilter, 37u);
  EXPECT_EQ(gAiTheatreFilter, 0u);
  EXPECT_LT(Pos("strikefleet 23 4 1"), Pos("strikeplayer 4 1"));
  EXPECT_TRUE(Logged("send 15 318 4 11 5"));
  SetUp();
  Hold({55}, PLAYER_UN);  // 53 not held: 317 stages, with its transports
  WaRetakeAreasFromGermany(2, nullptr);
  EXPECT_EQ(gAiStagingArea, 317u);
  EXPECT_EQ(Want(317, UNIT_TRANSPORT_FLEET), 9);
  EXPECT_EQ(Want(317, UNIT_INFANTRY), 6);
  EXPECT_EQ(gAiFocusArea, 317u);
}

TEST_F(FrontSteps, AnEmptyGermanAreaIsDroppedOnOccupiedThenAttacked) {
  Hold({53}, PLAYER_UN);
  Hold({318}, PLAYER_GER);
  gWaLand.staging = 320;
  gWaLand.assaultsMoveIn = {318};
  WaRetakeAreasFromGermany(2, nullptr);
  const std::vector<std::string> order = {"airborne 318 4", "occupy 318 4", "fromstaging 318 4 1 316",
                                          "plan 318 4 320", "aiassault 318 4 2 15", "fight 318 4 1 0"};
  for (size_t i = 1; i < order.size(); ++i) EXPECT_LT(Pos(order[i - 1]), Pos(order[i])) << order[i];
}

TEST_F(FrontSteps, ADefendedGermanAreaIsNotDroppedOn) {
  Hold({53}, PLAYER_UN);
  Hold({318}, PLAYER_GER);
  Unit(UNIT_INFANTRY, PLAYER_GER, 318);
  Recount();
  WaRetakeAreasFromGermany(2, nullptr);
  EXPECT_TRUE(Calls("airborne").empty());
  EXPECT_TRUE(Calls("occupy").empty());
  EXPECT_TRUE(Logged("aiassault 318 4 2 15"));
}

TEST_F(FrontSteps, WithGermanyOutOnlyTheStagingIsSet) {
  Hold({53}, PLAYER_UN);
  Hold({318}, PLAYER_GER);
  gPlayerOut[PLAYER_GER] = 1;
  WaRetakeAreasFromGermany(2, nullptr);
  gPlayerOut[PLAYER_GER] = 0;
  EXPECT_EQ(gAiStagingArea, 315u);
  EXPECT_EQ(gAiNationFilter, 37u);
  EXPECT_TRUE(Log().empty());
}

TEST_F(FrontSteps, TheWalkGarrisonsTheAreaMetBeforeAnEnemy) {
  // 99 German at the very start: attacked, nothing filled. 98 ours, then
  // 100 German beside it: 98 gets the foot wants and the fills.
  Hold({99, 100}, PLAYER_GER);
  Hold({98}, PLAYER_UN);
  Link(98, 100);
  Link(98, 99);
  Unit(UNIT_INFANTRY, PLAYER_GER, 100);
  Unit(UNIT_MILITIA, PLAYER_GER, 100);
  Recount();
  WaReinforceFrontAreas();
  EXPECT_EQ(Log()[0], "aiattack 99 4");
  EXPECT_EQ(Log()[1], "occupyaround 98 4 1");
  EXPECT_EQ(Want(98, UNIT_INFANTRY), 3);
  EXPECT_EQ(Want(98, UNIT_MILITIA), 3);
  const int attack = Pos("aiattack 100 4");
  EXPECT_LT(attack, Pos("fill 98 4 1 3"));
}

TEST_F(FrontSteps, AJapaneseNeighbourGetsFillsAt6And12And18) {
  Hold({72}, PLAYER_UN);  // the walk starts at 127
  Hold({127}, PLAYER_UN);
  Hold({53}, PLAYER_JAP);
  Link(127, 53);
  WaReinforceFrontAreas();
  EXPECT_EQ(Log()[0], "occupyaround 127 4 1");
  // 53 comes twice on the chain with 127 the last of ours met both times.
  const std::vector<std::string> fills = {"fill 127 4 2 6", "fill 127 4 2 12", "fill 127 4 2 18"};
  std::vector<std::string> twice = fills;
  twice.insert(twice.end(), fills.begin(), fills.end());
  EXPECT_EQ(Calls("fill 127"), twice);
  EXPECT_FALSE(Logged("aiattack 99 4"));
}

TEST_F(FrontSteps, TheWalkLeavesSidesNotAtWarAlone) {
  AtWar(PLAYER_GER, PLAYER_UN, false);
  AtWar(PLAYER_JAP, PLAYER_UN, false);
  Hold({99, 100}, PLAYER_GER);
  Hold({160}, PLAYER_JAP);
  WaReinforceFrontAreas();
  EXPECT_TRUE(Calls("aiattack").empty());
  EXPECT_TRUE(Calls("fill").empty());
}

}  // namespace
