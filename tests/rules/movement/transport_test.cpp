// Who may carry whom, and boarding or leaving a carrier when a unit is
// placed (with the program's own placement hooks installed).

#include <gtest/gtest.h>

#include "../movement_fixture.h"
#include "game/state/state_queries.h"
#include "rules/movement/transport.h"

namespace {

class TransportTest : public MovementMap {
 protected:
  void SetUp() override {
    MovementMap::SetUp();
    Area(1, PLAYER_GER, 2);
    Area(10, PLAYER_NONE, AREA_KIND_SEA);
    Link(1, 10, 3);
    SetTypeValue(UNIT_CARRIER_AIRGROUP, ATTR_TRANSPORT_CAPACITY, 1);
    InstallMovementHooks();
  }
};

TEST_F(TransportTest, TheCarryingRules) {
  struct Case {
    uint32_t carrier, unit, rule;
  };
  const Case cases[] = {
      {UNIT_HEAVY_BOMBER, UNIT_INFANTRY, BOARD_CARRY},   {UNIT_HEAVY_BOMBER, UNIT_SUPPLY, BOARD_CARRY},
      {UNIT_HEAVY_BOMBER, UNIT_AIRBORNE, BOARD_AIR_DROP}, {UNIT_HEAVY_BOMBER, UNIT_ARMOR, 0},
      {UNIT_CARRIER_FLEET, UNIT_CARRIER_AIRGROUP, 10},    {UNIT_CARRIER_FLEET, UNIT_FIGHTER, 0},
      {UNIT_TRANSPORT_FLEET, UNIT_ARMOR, BOARD_CARRY},    {UNIT_TRANSPORT_FLEET, UNIT_LIGHT_FLEET, 0},
      {UNIT_INFANTRY, UNIT_INFANTRY, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(BoardRule(c.carrier, c.unit), c.rule) << c.carrier << " " << c.unit;
}

TEST_F(TransportTest, AUnitPlacedAtSeaBoardsItsOwnersCarrierOnly) {
  Unit(UNIT_TRANSPORT_FLEET, PLAYER_JAP, 10);
  const uint32_t own = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 10);
  const uint32_t infantry = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  const uint32_t japanese = Unit(UNIT_INFANTRY, PLAYER_JAP, 1);
  PlaceUnit(infantry, 10, true, false);
  EXPECT_EQ(CarrierOf(infantry), own);
  PlaceUnit(japanese, 10, true, false);
  EXPECT_NE(CarrierOf(japanese), own) << "never another player's transport";

  // An air group prefers a carrier fleet, and takes a transport when no carrier has room.
  const uint32_t group = Unit(UNIT_CARRIER_AIRGROUP, PLAYER_GER, 1);
  PlaceUnit(group, 10, true, false);
  EXPECT_EQ(CarrierOf(group), own);
  const uint32_t carrier = Unit(UNIT_CARRIER_FLEET, PLAYER_GER, 10);
  const uint32_t second = Unit(UNIT_CARRIER_AIRGROUP, PLAYER_GER, 1);
  PlaceUnit(second, 10, true, false);
  EXPECT_EQ(CarrierOf(second), carrier);

  // Carried ashore, the land unit leaves the transport.
  PlaceUnit(own, 1, true, false);
  EXPECT_EQ(UnitArea(infantry), 1u);
  EXPECT_EQ(CarrierOf(infantry), 0u);
}

TEST_F(TransportTest, ACarrierAirGroupInPortBoardsItsCarrierFleet) {
  const uint32_t fleet = Unit(UNIT_CARRIER_FLEET, PLAYER_GER, 1);
  const uint32_t group = Unit(UNIT_CARRIER_AIRGROUP, PLAYER_GER, 10);
  PlaceUnit(group, 1, true, false);
  EXPECT_EQ(CarrierOf(group), fleet);
  EXPECT_EQ(CanBoard(fleet, group, true), 10u);
}

}  // namespace
