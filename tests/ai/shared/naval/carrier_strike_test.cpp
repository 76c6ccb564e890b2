// The carrier strike on a small map with the rules' own convoys and moves:
// no convoy without a return area (and no route of the player cleared), the
// focus on the sea beside an area without a port, a port area that gets
// through, and the supply sent only where the side may send it.

#include <gtest/gtest.h>

#include "ai/shared/naval/carrier_strike.h"
#include "game/records/records.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

// Western Allied land 3 (the return area) with a port on sea 20; seas
// 20 - 21 - 22 in a row; land 1 beside 3 and sea 22, no port; land 2 with a
// port on sea 21. Three free transports in 20.
class CarrierStrike : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    gCurrentPlayer = PLAYER_UN;
    for (uint32_t s : {20u, 21u, 22u}) Area(s, PLAYER_NONE, AREA_KIND_SEA);
    Link(20, 21);
    Link(21, 22);
    Area(3, PLAYER_UN, 2);
    Area(1, PLAYER_UN, 2);
    Area(2, PLAYER_UN, 2);
    Link(3, 20, 5);
    gAreas[3].portCount = 1;
    gAreas[3].ports[0] = 20;
    Link(3, 1);
    Link(1, 22, 3);
    Link(2, 21, 5);
    gAreas[2].portCount = 1;
    gAreas[2].ports[0] = 21;
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_SPEED, 6);
    SetTypeValue(UNIT_SUPPLY, ATTR_SPEED, 2);
    gPlayers[PLAYER_UN].words[OPTION_ADVANCED_SUPPLY] = 0;  // 9 a transport
    Units(UNIT_TRANSPORT_FLEET, PLAYER_UN, 20, 3);
    Units(UNIT_SUPPLY, PLAYER_UN, 3, 4);
    Recount();
    gAiReturnArea = 3;
  }
};

TEST_F(CarrierStrike, WithoutAReturnAreaNothingHappensAndNoRouteIsCleared) {
  gAiReturnArea = 0;
  gAiFocusArea = 9;
  const uint32_t keyed = Unit(UNIT_TRANSPORT_FLEET, PLAYER_UN, 21);
  gUnits[keyed].convoyRoute = 21 * 1000 + 22;
  W(50, UNIT_TRANSPORT_FLEET) = 1;
  AiCarrierStrike(1, PLAYER_UN);
  EXPECT_EQ(gAiFocusArea, 9u);
  EXPECT_EQ(W(1, UNIT_INFANTRY), 0);
  EXPECT_EQ(gUnits[keyed].convoyRoute, 21u * 1000 + 22) << "another convoy keeps its route";
  EXPECT_EQ(W(50, UNIT_TRANSPORT_FLEET), 1);
}

TEST_F(CarrierStrike, AnAreaWithoutAPortLeavesTheFocusOnTheSeaBesideIt) {
  AiCarrierStrike(1, PLAYER_UN);
  EXPECT_EQ(gAiFocusArea, 22u);
  EXPECT_EQ(W(1, UNIT_INFANTRY), 4);
  EXPECT_EQ(W(1, UNIT_SUPPLY), 50);
  EXPECT_EQ(W(1, UNIT_HEAVY_BOMBER), 2);
  EXPECT_EQ(W(1, UNIT_ARTILLERY), 1);
  EXPECT_EQ(W(1, UNIT_CARRIER_FLEET), 0) << "no fleet wants without a port";
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    if (gUnits[id].type != UNIT_TRANSPORT_FLEET) continue;
    EXPECT_EQ(gUnits[id].convoyRoute, 0u) << "the trial convoy is released";
  }
  Recount();
  EXPECT_GT(Here(1, PLAYER_UN, UNIT_SUPPLY), 0) << "supply sent into its own area";
}

TEST_F(CarrierStrike, APortAreaGetsThroughToItsFleetWants) {
  AiCarrierStrike(2, PLAYER_UN);
  EXPECT_EQ(gAiFocusArea, 2u);
  EXPECT_EQ(W(2, UNIT_CARRIER_FLEET), 4);
  EXPECT_EQ(W(2, UNIT_HEAVY_FLEET), 4);
  EXPECT_EQ(W(2, UNIT_LIGHT_FLEET), 4);
  EXPECT_EQ(W(2, UNIT_TACTICAL_BOMBER), 2);
}

TEST_F(CarrierStrike, SupplyGoesIntoAnAlliesAreaOnlyFromTheWesternAllies) {
  struct Case {
    uint32_t player;
    uint32_t owner;  // of area 1
    uint32_t receiver;  // who holds supply in 1 afterwards; 0 none
  };
  const Case cases[] = {{PLAYER_UN, PLAYER_SOV, PLAYER_SOV}, {PLAYER_UN, PLAYER_CHI, PLAYER_CHI}};
  gAllyList[PLAYER_SOV] = gAllyList[PLAYER_UN];  // the Soviet Union fighting beside the West
  for (const Case& c : cases) {
    gAreas[1].owner = c.owner;
    Units(UNIT_SUPPLY, PLAYER_UN, 3, 4);
    Recount();
    AiCarrierStrike(1, c.player);
    Recount();
    EXPECT_GT(Here(1, c.receiver, UNIT_SUPPLY), 0) << c.owner;
    EXPECT_EQ(Here(1, PLAYER_UN, UNIT_SUPPLY), 0) << c.owner;
  }
}

TEST_F(CarrierStrike, NoSideButTheWesternAlliesSendsSupplyIntoAnotherPlayersArea) {
  for (uint32_t p : {PLAYER_GER, PLAYER_JAP}) {
    gAreas[3].owner = p;
    gAreas[1].owner = PLAYER_SOV;
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      if (IsLiveUnit(id)) gUnits[id].owner = p;
    }
    gCurrentPlayer = p;
    Recount();
    AiCarrierStrike(1, p);
    Recount();
    EXPECT_EQ(Here(1, PLAYER_SOV, UNIT_SUPPLY) + Here(1, p, UNIT_SUPPLY), 0) << p;
    EXPECT_EQ(W(1, UNIT_INFANTRY), 4) << "the wants are written all the same";
  }
}

}  // namespace
