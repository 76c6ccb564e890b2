// What movement tells combat: retreat targets and routes, the combined-arms
// state of an attack, working rail lines.

#include <gtest/gtest.h>

#include "../movement_fixture.h"
#include "game/state/state_queries.h"
#include "rules/movement/combat_support.h"
#include "rules/turn/phase_machine.h"

namespace {

// German land 1 - 2 - 3 - 4 - 5, 6 beside 1, Soviet 9 beside 5.
class CombatSupportTest : public MovementMap {
 protected:
  void SetUp() override {
    MovementMap::SetUp();
    for (uint32_t a = 1; a <= 6; ++a) Area(a, PLAYER_GER, 2);
    Area(9, PLAYER_SOV, 2);
    for (uint32_t a = 1; a < 5; ++a) Link(a, a + 1);
    Link(1, 6);
    Link(5, 9);
    gPhase = PHASE_MOVEMENT;
  }
};

TEST_F(CombatSupportTest, ADamagedUnitRetreatsTowardTheNearestFactory) {
  Unit(UNIT_FACTORY, PLAYER_GER, 1);
  Unit(UNIT_FACTORY, PLAYER_GER, 5);
  const uint32_t armor = Unit(UNIT_ARMOR, PLAYER_GER, 4);
  // Factory 5 is one link from area 4 and factory 1 is three, so 5 is both the target and the
  // first step.
  EXPECT_EQ(FindRetreatArea(armor, MOVE_MODE_LAND, 0, false, false), 5u);
  PlaceUnit(armor, 3, true, false);
  // From area 3 both factories are two links away. With this flag the answer is the factory's
  // area, 1; without it, below, the answer is the neighbour to enter first, 2.
  EXPECT_EQ(FindRetreatArea(armor, MOVE_MODE_LAND, RETREAT_TO_TARGET, false, false), 1u) << "the first of equals";
  EXPECT_EQ(gUnits[armor].damage, 1) << "the target itself: the unit becomes damaged";
  EXPECT_EQ(FindRetreatArea(armor, MOVE_MODE_LAND, 0, false, false), 2u) << "the first area of the route";
  EXPECT_EQ(FindRetreatArea(armor, MOVE_MODE_LAND, RETREAT_THROUGH_SUPPLY, false, false), 0u)
      << "no own supply units on the way";
  Unit(UNIT_SUPPLY, PLAYER_GER, 4);
  // The only supply unit stands in 4, so the route to factory 5 now qualifies while the one to
  // factory 1 through 2 does not; the answer turns from 2 to 4.
  EXPECT_EQ(FindRetreatArea(armor, MOVE_MODE_LAND, RETREAT_THROUGH_SUPPLY, false, false), 4u);
}

TEST_F(CombatSupportTest, AnyOwnNeighbourWithin) {
  const uint32_t infantry = Unit(UNIT_INFANTRY, PLAYER_GER, 5);
  // No factory exists here, so these flags must find an area without one. Area 5 borders only 4
  // and the Soviet 9.
  const uint32_t area = FindRetreatArea(infantry, MOVE_MODE_LAND, RETREAT_ANY_OWN_AREA | RETREAT_NEIGHBOUR_ONLY,
                                        false, false);
  EXPECT_EQ(area, 4u) << "never into the Soviet area";
}

TEST_F(CombatSupportTest, CombinedArms) {
  for (uint32_t t : {UNIT_INFANTRY, UNIT_TACTICAL_BOMBER, UNIT_ARTILLERY, UNIT_ARMOR}) Unit(t, PLAYER_SOV, 3);
  Unit(UNIT_INFANTRY, PLAYER_GER, 3);
  Unit(UNIT_ARMOR, PLAYER_GER, 3);
  // The attacker has one unit of each of the four types and one armor against one, which still
  // earns the bonus. The second German armor below makes it one against two and the bonus goes.
  SetCombinedArmsState(PLAYER_SOV, 3);
  EXPECT_EQ(gCombinedArmsBonus, 1);
  EXPECT_EQ(gCombinedArmsLand, 1);
  EXPECT_EQ(gCombinedArmsNation[1], 1);
  EXPECT_EQ(gCombinedArmsInfantry[1], 2u) << "both sides' infantry of nation 1";
  Unit(UNIT_ARMOR, PLAYER_GER, 3);
  SetCombinedArmsState(PLAYER_SOV, 3);
  EXPECT_EQ(gCombinedArmsBonus, 0) << "more defending armor";
}

TEST_F(CombatSupportTest, ARailLineWithTwoDamageLevelsDoesNotWork) {
  const uint32_t rail = Unit(UNIT_RAIL_LINE, PLAYER_GER, 2);
  EXPECT_TRUE(AreaHasWorkingRail(2));
  // Damage alone switches the line off, although the unit still stands in the area; area 3 has no
  // line at all.
  gUnits[rail].damage = 2;
  EXPECT_FALSE(AreaHasWorkingRail(2));
  EXPECT_FALSE(AreaHasWorkingRail(3));
}

}  // namespace
