// The side plans' call-backs as the shared front pass meets them once the
// program's installation has put them in the side-plan table: the Soviet
// front walks its defence chain and reinforces a threatened link, and the
// German front gathers forces into a threatened home area.

#include <gtest/gtest.h>

#include "ai/shared/front/front_pass.h"
#include "ai/shared/plans/side_plan_services.h"
#include "ai/sides/side_services.h"
#include "tests/ai/sides/side_map_fixture.h"

namespace {

class InstalledCallBacks : public SideMap {
 protected:
  void SetUp() override {
    SideMap::SetUp();
    InstallSidePlanServices();
    InstallSideScriptServices();
  }
};

// Soviet front area 105 (chain 105 -> 110) beside German 68; Soviet 110
// behind it, with German forces in 69 beside it too.
TEST_F(InstalledCallBacks, TheSovietFrontFollowsItsChainToAThreatenedLink) {
  Area(105, PLAYER_SOV, 2);
  Area(110, PLAYER_SOV, 2);
  Area(68, PLAYER_GER, 2);
  Area(69, PLAYER_GER, 2);
  Link(105, 110);
  Link(105, 68);
  Link(110, 69);
  Units(UNIT_INFANTRY, PLAYER_SOV, 105, 2);
  Units(UNIT_INFANTRY, PLAYER_GER, 68, 3);
  Units(UNIT_INFANTRY, PLAYER_GER, 69, 3);
  gNations[8].atWar[PLAYER_GER] = 1;
  gSideThreats.winAt[110] = 50;
  gCurrentPlayer = PLAYER_SOV;
  Ready();
  AiFrontPass(PLAYER_SOV, PLAYER_GER, 1);
  EXPECT_GE(gAiGarrisonTable[110].words[0], 2) << "the link behind the front was reinforced, its wants doubled";
  gNations[8].atWar[PLAYER_GER] = 0;
}

// German 66 barely threatened by the Western Allies in 63 (too little for
// the front pass to gather defenders of its own): the front pass hands it to
// the gathering, which brings the surplus of the other home area, 67.
TEST_F(InstalledCallBacks, TheGermanFrontGathersIntoAThreatenedHomeArea) {
  Area(66, PLAYER_GER, 2);
  Area(67, PLAYER_GER, 2);
  Area(70, PLAYER_GER, 2);
  Area(63, PLAYER_UN, 2);
  Link(66, 67);
  Link(66, 70);
  Link(63, 66);
  Units(UNIT_INFANTRY, PLAYER_UN, 63, 4);
  Units(UNIT_INFANTRY, PLAYER_GER, 66, 1);
  Units(UNIT_INFANTRY, PLAYER_GER, 67, 6);
  gSideThreats.winAt[66] = 1;
  gCurrentPlayer = PLAYER_GER;
  Ready();
  AiFrontPass(PLAYER_GER, PLAYER_UN, 1);
  Recount();
  EXPECT_LT(Here(67, PLAYER_GER, UNIT_INFANTRY), 6) << "67 sent its surplus";
  EXPECT_GT(Here(66, PLAYER_GER, UNIT_INFANTRY), 1);
}

}  // namespace
