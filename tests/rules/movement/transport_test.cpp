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

// A carried air unit set down over other waters than its carrier's: only a
// carrier fleet's air group stays aboard (flown on a strike); a transport
// fleet's air cargo leaves it, whether or not it has moved this turn.
TEST_F(TransportTest, AnAirUnitOverOtherWatersStaysAboardOnlyItsCarrierFleet) {
  Area(11, PLAYER_NONE, AREA_KIND_SEA);
  Link(10, 11);
  struct Case {
    uint32_t carrierType, unitType;
    bool flown;  // one air step recorded from the carrier's waters
    bool staysAboard;
  };
  const Case cases[] = {
      {UNIT_CARRIER_FLEET, UNIT_CARRIER_AIRGROUP, true, true},
      {UNIT_TRANSPORT_FLEET, UNIT_FIGHTER, false, false},
      {UNIT_TRANSPORT_FLEET, UNIT_FIGHTER, true, false},
      {UNIT_TRANSPORT_FLEET, UNIT_CARRIER_AIRGROUP, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.carrierType << " carrying " << c.unitType << (c.flown ? " flown" : ""));
    const uint32_t carrier = Unit(c.carrierType, PLAYER_GER, 10);
    const uint32_t air = Unit(c.unitType, PLAYER_GER, 10);
    LoadOnto(carrier, air);
    ASSERT_EQ(CarrierOf(air), carrier);
    if (c.flown) {
      UnitRecord& u = gUnits[air];
      u.moveSteps = 1;
      u.stepFrom[0] = 10;
      u.stepTo[0] = 11;
      u.stepKind[0] = MOVE_MODE_AIR;
    }
    PlaceUnit(air, 11, true, true);
    EXPECT_EQ(UnitArea(air), 11u);
    EXPECT_EQ(CarrierOf(air), c.staysAboard ? carrier : 0u);
    DeleteUnit(air, false, false);
    DeleteUnit(carrier, false, false);
  }
}

}  // namespace
