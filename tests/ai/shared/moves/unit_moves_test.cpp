// Single-unit moves of the computer opponent and the path-steps queries, on
// a row of German land areas with a sea beside it.

#include <gtest/gtest.h>

#include <string>

#include "ai/shared/moves/group_moves.h"
#include "rules/movement/move_check.h"
#include "rules/movement/step_cost.h"
#include "rules/turn/phase_machine.h"
#include "tests/ai/shared/ai_map_fixture.h"

namespace {

// German land 1 - 2 - ... - 8 in a row; sea 30 - 31 - 32 off area 1.
class UnitMoves : public AiMap {
 protected:
  void SetUp() override {
    AiMap::SetUp();
    for (uint32_t a = 1; a <= 8; ++a) Area(a, PLAYER_GER, 2);
    for (uint32_t a = 1; a < 8; ++a) Link(a, a + 1);
    for (uint32_t a : {30u, 31u, 32u}) Area(a, PLAYER_NONE, AREA_KIND_SEA);
    Link(1, 30, 3);
    Link(30, 31);
    Link(31, 32);
    gPhase = PHASE_MOVEMENT;
    SetTypeValue(UNIT_INFANTRY, ATTR_SPEED, 3);
    SetTypeValue(UNIT_HEAVY_FLEET, ATTR_SPEED, 3);
    SetTypeValue(UNIT_FIGHTER, ATTR_SPEED, 6);
    SetTypeValue(UNIT_FIGHTER, ATTR_RANGE, 6);
  }
};

TEST_F(UnitMoves, ModeSevenMovesNeitherIntoItsOwnAreaNorSupplyWithoutASpare) {
  const uint32_t infantry = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  EXPECT_FALSE(AiMoveUnitMode7(infantry, 1));
  EXPECT_TRUE(AiMoveUnitMode7(infantry, 2));
  EXPECT_EQ(gUnits[infantry].area, 2u);
  EXPECT_FALSE(AiMoveUnitMode7(infantry, 0));
  EXPECT_FALSE(AiMoveUnitMode7(0, 3));
  SetTypeValue(UNIT_SUPPLY, ATTR_CLASS, 2);
  const uint32_t supply = Unit(UNIT_SUPPLY, PLAYER_GER, 3);
  gPlayers[PLAYER_GER].words[OPTION_AREA_SUPPLY] = 1;  // one supply unit stays with the combat units
  Unit(UNIT_INFANTRY, PLAYER_GER, 3);
  EXPECT_FALSE(AiMoveUnitMode7(supply, 4)) << "its owner has no spare supply there";
  Unit(UNIT_SUPPLY, PLAYER_GER, 3);
  EXPECT_TRUE(AiMoveUnitMode7(supply, 4)) << gMoveFailReason;
}

TEST_F(UnitMoves, AnyRouteGoesAsFarAsItCanTowardATargetOutOfReach) {
  const uint32_t infantry = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  EXPECT_TRUE(AiMoveUnitAnyRoute(infantry, 8));
  EXPECT_GT(gUnits[infantry].area, 1u);
  EXPECT_LT(gUnits[infantry].area, 8u);
  const uint32_t direct = Unit(UNIT_INFANTRY, PLAYER_GER, 5);
  EXPECT_TRUE(AiMoveUnitAnyRoute(direct, 7));
  EXPECT_EQ(gUnits[direct].area, 7u);
  EXPECT_FALSE(AiMoveUnitAnyRoute(direct, 0));
}

TEST_F(UnitMoves, PathStepsOfNavalAndAirUnits) {
  const uint32_t fleet = Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 30);
  const uint32_t infantry = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  const uint32_t fighter = Unit(UNIT_FIGHTER, PLAYER_GER, 1);
  struct Case {
    const char* name;
    int32_t (*steps)(uint32_t, uint32_t);
    uint32_t unit, to;
    int32_t expected;  // -2: its moves left
  };
  const Case cases[] = {
      {"a fleet where it stands", AiNavalPathSteps, fleet, 30, -2},
      {"a fleet beyond its moves", AiNavalPathSteps, fleet, 32, -1},
      {"a fleet to land", AiNavalPathSteps, fleet, 2, -1},
      {"a land unit is no fleet", AiNavalPathSteps, infantry, 2, -1},
      {"a fighter three areas on", AiAirPathSteps, fighter, 4, 3},
      {"a fleet is no air unit", AiAirPathSteps, fleet, 31, -1},
      {"no target", AiAirPathSteps, fighter, 0, -1},
  };
  for (const Case& c : cases) {
    const int32_t expected = c.expected == -2 ? MovesLeft(c.unit) : c.expected;
    EXPECT_EQ(c.steps(c.unit, c.to), expected) << c.name;
  }
  // Within its moves: what it would have left, less than it has now.
  SetTypeValue(UNIT_HEAVY_FLEET, ATTR_SPEED, 12);
  const int32_t left = AiNavalPathSteps(fleet, 32);
  EXPECT_GE(left, 0);
  EXPECT_LT(left, MovesLeft(fleet));
}

TEST_F(UnitMoves, AirUnitsFlownOffCarriersLoseTheirStepsAndTheirCarrier) {
  const uint32_t carrier = Unit(UNIT_CARRIER_FLEET, PLAYER_GER, 30);
  const uint32_t airgroup = Unit(UNIT_FIGHTER, PLAYER_GER, 30);
  LoadOnto(carrier, airgroup);
  ASSERT_EQ(CarrierOf(airgroup), carrier);
  EXPECT_EQ(AiFlyUnitsOffCarriers(1, 30, PLAYER_GER, UNIT_FIGHTER, 1), 1) << gMoveFailReason;
  EXPECT_EQ(gUnits[airgroup].area, 1u);
  EXPECT_EQ(CarrierOf(airgroup), 0u);
  EXPECT_EQ(gUnits[airgroup].moveSteps, 0u);
  // It has moved now: a second flight takes it no more.
  EXPECT_EQ(AiFlyUnitsOffCarriers(2, 1, PLAYER_GER, UNIT_FIGHTER, 1), 0);
}

// Two infantry units by rail from 1 to 8 (beyond their land moves), three
// asked for: the count is capped at the two there, the first is reported as
// moving and the second as a strategic move.
TEST_F(UnitMoves, StrategicGroupMovesReportEveryRailMoveAfterTheFirst) {
  for (uint32_t a = 1; a <= 8; ++a) {
    Unit(UNIT_RAIL_LINE, PLAYER_GER, a);
    gAreas[a].transportCapacity[PLAYER_GER] = 10;
    gAreas[a].visibleTo[PLAYER_GER] = 1;
  }
  WideCopyN(gAreas[8].name, AREA_NAME_CHARS, u"Silesia");
  WideCopyN(gUnitTypeNames[UNIT_INFANTRY], 32, u"Infantry");
  Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  RecomputeAreaStatus(0);
  EXPECT_EQ(AiStratMoveUnits(8, 1, PLAYER_GER, UNIT_INFANTRY, 3), 2) << gMoveFailReason;
  EXPECT_EQ(UnitsIn(8, PLAYER_GER, UNIT_INFANTRY).size(), 2u);
  ASSERT_EQ(gAiMessages.size(), 2u);
  EXPECT_EQ(std::string(gAiMessages[0].begin(), gAiMessages[0].end()), ",Germany Infantry moving to Silesia (3)");
  EXPECT_EQ(std::string(gAiMessages[1].begin(), gAiMessages[1].end()), ",Germany Infantry strat-move to Silesia (2)");
}

}  // namespace
