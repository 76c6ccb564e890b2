// The transports outside the lanes on a small map with the rules' own
// moves: the three passes of sending transports to an area, the Queensland
// upkeep, the peacetime shuffle and the release of the Pacific transports.

#include <gtest/gtest.h>

#include <algorithm>

#include "ai/westernallies/bases/axis_fleets.h"
#include "ai/westernallies/convoys/transport_upkeep.h"
#include "game/records/ai_tables.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

// Seas 1 - 2 - ... - 12 in a row; Western Allied port 30 on sea 12.
class TransportUpkeep : public GarrisonMap {
 protected:
  // The base set-up runs first, and the areas and links are then laid on top of it. The chain has
  // 11 links, so distances in the tests can be read off the sea numbers: sea 3 is 2 steps from sea
  // 1.
  void SetUp() override {
    GarrisonMap::SetUp();
    gCurrentPlayer = PLAYER_UN;
    gYear = 1942;
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_SPEED, 20);
    for (uint32_t s = 1; s <= 12; ++s) {
      Area(s, PLAYER_NONE, AREA_KIND_SEA);
      // A sea is linked back to the one before it, so both ends exist when Link is called; sea 1
      // has none before it.
      if (s > 1) Link(s - 1, s);
    }
    Area(30, PLAYER_UN, 2);
    Link(30, 12, 5);
    gAreas[30].portCount = 1;
    gAreas[30].ports[0] = 12;
  }
  // Reads the current area from the unit records, so ids taken before a step tell where those
  // units are after it.
  static int32_t In(const std::vector<uint32_t>& ids, uint32_t area) {
    return static_cast<int32_t>(std::count_if(ids.begin(), ids.end(), [&](uint32_t id) { return gUnits[id].area == area; }));
  }
};

// Five are asked for with a limit of 7, but only the two near fleets, 2 steps off, qualify. The
// reserved fleet stays although it is as near, and the far one moves only in the second call.
TEST_F(TransportUpkeep, SendingTakesFreeTransportsWithinTheDistanceAndTheFarOnesOnlyAt99) {
  const std::vector<uint32_t> near = Units(UNIT_TRANSPORT_FLEET, PLAYER_UN, 3, 2);
  // Any value but 0 would do as the start, since the check is that sending sets it to 0.
  gUnits[near[0]].convoyRoute = 3 * 1000 + 9;  // a laid route
  const uint32_t reserved = Unit(UNIT_TRANSPORT_FLEET, PLAYER_UN, 3);
  gAiUnitTask[reserved] = 4;
  const uint32_t far = Unit(UNIT_TRANSPORT_FLEET, PLAYER_UN, 11);
  Recount();
  AiSendTransportsTo(1, 5, 7, PLAYER_UN);
  EXPECT_EQ(In(near, 1), 2);
  EXPECT_EQ(gUnits[near[0]].convoyRoute, 0u) << "it leaves its route";
  EXPECT_EQ(gUnits[reserved].area, 3u);
  EXPECT_EQ(gUnits[far].area, 11u) << "10 steps away";
  AiSendTransportsTo(1, 5, 99, PLAYER_UN);
  EXPECT_EQ(gUnits[far].area, 1u);
}

TEST_F(TransportUpkeep, SendingStopsOnceTheCountArrived) {
  const std::vector<uint32_t> fleets = Units(UNIT_TRANSPORT_FLEET, PLAYER_UN, 3, 4);
  Recount();
  AiSendTransportsTo(1, 2, 7, PLAYER_UN);
  EXPECT_EQ(In(fleets, 1), 2);
}

// The fleets start on sea 8, two steps from the port's sea 10, and are expected in the land area
// 231 itself, not in the sea beside it.
TEST_F(TransportUpkeep, QueenslandGetsTransportsWhileItIsWestern) {
  gNations[2].atWar[PLAYER_UN] = 1;
  Area(231, PLAYER_UN, 2);
  Link(231, 10, 5);
  gAreas[231].portCount = 1;
  gAreas[231].ports[0] = 10;
  Area(232, PLAYER_NONE, AREA_KIND_SEA);  // the Coral Sea, owned by no one
  const std::vector<uint32_t> fleets = Units(UNIT_TRANSPORT_FLEET, PLAYER_UN, 8, 3);
  Recount();
  WaTransportUpkeep();
  EXPECT_EQ(In(fleets, 231), 3);
}

TEST_F(TransportUpkeep, TheShuffleRunsOnlyInPeaceWithJapan) {
  Area(177, PLAYER_NONE, AREA_KIND_SEA);
  Area(182, PLAYER_NONE, AREA_KIND_SEA);
  Link(177, 182);
  for (bool war : {true, false}) {
    gNations[2].atWar[PLAYER_UN] = war ? 1 : 0;
    // The second round places two new fleets and counts only their ids, so the pair left in 182 by
    // the war round does not enter the sum.
    const std::vector<uint32_t> fleets = Units(UNIT_TRANSPORT_FLEET, PLAYER_UN, 182, 2);
    Recount();
    WaTransportShuffle();
    EXPECT_EQ(In(fleets, 177), war ? 0 : 2) << war;
  }
}

TEST_F(TransportUpkeep, AxisFleetsCountOnlyWhileArea80IsNotWestern) {
  Area(80, PLAYER_UN, 2);
  Area(81, PLAYER_NONE, AREA_KIND_SEA);
  Link(80, 81, 5);
  Link(81, 1);
  SetTypeValue(UNIT_HEAVY_FLEET, ATTR_SPEED, 6);
  Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 1);
  Recount();
  EXPECT_FALSE(WaAxisFleetsReach81());
  // Only the owner changes between the two checks; the heavy fleet stays on sea 1, one step from
  // 81.
  gAreas[80].owner = PLAYER_GER;
  EXPECT_TRUE(WaAxisFleetsReach81());
}

TEST_F(TransportUpkeep, PacificTransportsAreReleasedOnceGermanyIsOutOrTheTargetIsSupplied) {
  gAreas[5].theatre = 6;
  const uint32_t pacific = Unit(UNIT_TRANSPORT_FLEET, PLAYER_UN, 5);
  const uint32_t atlantic = Unit(UNIT_TRANSPORT_FLEET, PLAYER_UN, 2);
  Area(285, PLAYER_UN, 2);  // the second joint target the sea balance leaves
  gYear = 1945;
  for (int32_t supply : {29, 30}) {
    gUnits[pacific].convoyRoute = 1;
    gUnits[atlantic].convoyRoute = 1;
    // Units stay on the map between rounds: 29 in the first and 1 more in the second make 30, the
    // first amount that releases the Pacific fleet.
    for (int32_t i = 0; i < (supply == 29 ? 29 : 1); ++i) Unit(UNIT_SUPPLY, PLAYER_UN, 285);
    Recount();
    WaReleasePacificTransports();
    EXPECT_EQ(gAiJointTargets[1], 285u);
    EXPECT_EQ(gUnits[pacific].convoyRoute, supply >= 30 ? 0u : 1u) << supply;
    EXPECT_EQ(gUnits[atlantic].convoyRoute, 1u) << supply;
  }
}

}  // namespace
