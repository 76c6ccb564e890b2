// The shipment to the joint target on a small map: the staging area picked
// by land and air power among the Pacific areas the plan may use, and no
// convoy route cleared when the route lacks an end.

#include <gtest/gtest.h>

#include "ai/shared/tables/ai_tables.h"
#include "ai/westernallies/pacific/joint_target_shipment.h"
#include "game/records/ai_tables.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

// Western Allied Pacific lands 300 and 301 and the kept base 285; no sea
// beside any of them.
class JointTargetShipment : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    gCurrentPlayer = PLAYER_UN;
    gYear = 1944;
    for (uint32_t a : {285u, 300u, 301u}) {
      Area(a, PLAYER_UN, 2);
      gAreas[a].theatre = 6;
    }
    SetTypeValue(UNIT_INFANTRY, ATTR_LAND_ATTACK, 2);
    Units(UNIT_INFANTRY, PLAYER_UN, 285, 9);
    Units(UNIT_INFANTRY, PLAYER_UN, 300, 2);
    Units(UNIT_INFANTRY, PLAYER_UN, 301, 5);
    Recount();
  }
};

TEST_F(JointTargetShipment, TheStrongestPacificAreaOutsideTheKeptBasesStages) {
  EXPECT_EQ(WaPickStagingArea(), 301u);
  gAreas[301].theatre = 5;
  EXPECT_EQ(WaPickStagingArea(), 300u) << "only theatre 6";
  gAiJointTargets[1] = 300;
  EXPECT_EQ(WaPickStagingArea(), 0u) << "nor the second joint target";
}

TEST_F(JointTargetShipment, ARouteWithoutASeaEndClearsNoRoute) {
  Area(20, PLAYER_NONE, AREA_KIND_SEA);
  const uint32_t convoy = Unit(UNIT_TRANSPORT_FLEET, PLAYER_UN, 20);
  gUnits[convoy].convoyRoute = 20 * 1000 + 21;
  W(20, UNIT_TRANSPORT_FLEET) = 3;
  Recount();
  WaShipToJointTarget();
  EXPECT_EQ(gUnits[convoy].convoyRoute, 20u * 1000 + 21);
  EXPECT_EQ(W(20, UNIT_TRANSPORT_FLEET), 3);
  Recount();
  EXPECT_EQ(Here(301, PLAYER_UN, UNIT_INFANTRY), 5) << "nothing sails";
}

}  // namespace
