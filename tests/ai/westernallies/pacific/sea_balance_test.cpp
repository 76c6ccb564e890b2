// The Pacific joint targets on a small map: the early-war fall-back to 295
// under Japanese carrier air, and the default pair when the chain's first
// base is not Western.

#include <gtest/gtest.h>

#include "ai/shared/tables/ai_tables.h"
#include "ai/westernallies/pacific/sea_balance.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

// Japanese carriers with airgroups in sea 283, next to sea 284 off
// Western Allied 285.
class SeaBalance : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    gCurrentPlayer = PLAYER_UN;
    Area(284, PLAYER_NONE, AREA_KIND_SEA);
    Area(283, PLAYER_NONE, AREA_KIND_SEA);
    Area(285, PLAYER_UN, 2);
    Area(295, PLAYER_UN, 2);
    Link(283, 284);
    Link(285, 284, 5);
    for (uint32_t t = UNIT_CARRIER_FLEET; t <= UNIT_SUBMARINE_FLEET; ++t) SetTypeValue(t, ATTR_SPEED, 6);
    SetTypeValue(UNIT_CARRIER_AIRGROUP, ATTR_SPEED, 4);
    for (int i = 0; i < 2; ++i) {
      const uint32_t carrier = Unit(UNIT_CARRIER_FLEET, PLAYER_JAP, 283);
      LoadOnto(carrier, Unit(UNIT_CARRIER_AIRGROUP, PLAYER_JAP, 283));
    }
    Recount();
  }
};

TEST_F(SeaBalance, JapaneseCarrierAirKeepsTheTargetsHomeOnlyBefore1942) {
  const struct {
    int32_t year;
    uint32_t first, second;
  } cases[] = {{1941, 295, 295}, {1942, 284, 285}};
  for (const auto& c : cases) {
    gYear = c.year;
    gAreas[285].owner = PLAYER_JAP;  // the chain ends at once
    WaPacificSeaBalance();
    EXPECT_EQ(gAiJointTargets[0], c.first) << c.year;
    EXPECT_EQ(gAiJointTargets[1], c.second) << c.year;
    EXPECT_EQ(gAiFocusArea, c.first) << c.year;
  }
}

}  // namespace
