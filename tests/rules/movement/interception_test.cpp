// Interception on a move step, with a combat that lets every unit intercept
// and records who fired at whom.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../movement_fixture.h"
#include "game/state/state_queries.h"
#include "rules/movement/interception.h"
#include "rules/movement/move_execution.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"

namespace {

std::vector<std::pair<uint32_t, uint32_t>> gFired;

// Sea 10 - 11 - 12 in a row; Soviet land 20 on the coast of 10 and 11;
// German land 1 on the coast of 10; 30 - 31 German land across a strait
// guarded by Soviet land 32 beside both.
class InterceptionTest : public MovementMap {
 protected:
  void SetUp() override {
    MovementMap::SetUp();
    for (uint32_t a : {10u, 11u, 12u}) Area(a, PLAYER_NONE, AREA_KIND_SEA);
    Area(1, PLAYER_GER, 2);
    Area(20, PLAYER_SOV, 2);
    Link(10, 11);
    Link(11, 12);
    Link(1, 10, 3);
    Link(20, 10, 3);
    Link(20, 11, 3);
    Area(30, PLAYER_GER, 2);
    Area(31, PLAYER_GER, 2);
    Area(32, PLAYER_SOV, 2);
    Link(30, 31, 2);
    Link(30, 32);
    Link(31, 32);
    for (uint32_t a = 1; a <= 32; ++a) gAreas[a].visibleTo[PLAYER_GER] = 1;
    gNations[9].atWar[PLAYER_GER] = 1;
    gPhase = PHASE_MOVEMENT;
    gFired.clear();
    gMovementHooks.CanIntercept = [](uint32_t, int32_t, uint32_t, uint32_t, uint32_t) { return true; };
    gMovementHooks.OpportunityCombat = [](uint32_t e, uint32_t t, uint32_t, uint32_t, uint32_t, uint32_t, bool) {
      gFired.emplace_back(e, t);
    };
    gNoAirOpportunityFire = 0;
    gNoOpportunityFire = 0;
  }
  void TearDown() override {
    gNoAirOpportunityFire = 0;
    MovementMap::TearDown();
  }
  static uint32_t Soviet(uint32_t type, uint32_t area) {
    const uint32_t id = Unit(type, PLAYER_UN, area);  // nation 9
    gUnits[id].owner = PLAYER_SOV;
    gUnits[id].baseArea = area;
    return id;
  }
};

TEST_F(InterceptionTest, AFleetPassingAnAirBaseIsInterceptedUnlessAirOpportunityFireIsOff) {
  const uint32_t fighter = Soviet(UNIT_FIGHTER, 20);
  const uint32_t fleet = Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 10);
  EXPECT_EQ(MoveStep(fleet, 12, 10, 11, MOVE_MODE_NAVAL, false, false, false, true), 1u);
  EXPECT_EQ(gInterceptors[0], fighter);
  EXPECT_TRUE(gFired.empty()) << "a test fires nothing";
  EXPECT_EQ(MoveStep(fleet, 12, 10, 11, MOVE_MODE_NAVAL, true, false, false, true), 1u);
  EXPECT_EQ(gFired, (std::vector<std::pair<uint32_t, uint32_t>>{{fighter, fleet}}));
  gNoAirOpportunityFire = 1;
  EXPECT_EQ(MoveStep(fleet, 12, 10, 11, MOVE_MODE_NAVAL, false, false, false, true), 0u);
  gNoAirOpportunityFire = 0;
  gUnits[fighter].baseArea = 1;
  EXPECT_EQ(MoveStep(fleet, 12, 10, 11, MOVE_MODE_NAVAL, false, false, false, true), 0u) << "away from its base";
}

TEST_F(InterceptionTest, FogHidesUnseenStepsAndAnAttackerLeavesItsBattleFreely) {
  Soviet(UNIT_FIGHTER, 20);
  const uint32_t fleet = Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 10);
  gAreas[10].visibleTo[PLAYER_GER] = 0;
  gAreas[11].visibleTo[PLAYER_GER] = 0;
  EXPECT_EQ(MoveStep(fleet, 12, 10, 11, MOVE_MODE_NAVAL, false, true, false, true), 0u);
  EXPECT_EQ(MoveStep(fleet, 12, 10, 11, MOVE_MODE_NAVAL, false, false, false, true), 1u);

  const uint32_t enemyFleet = Soviet(UNIT_LIGHT_FLEET, 11);
  gUnits[fleet].homeArea = 1;
  PlaceUnit(fleet, 11, true, false);
  EXPECT_EQ(MoveStep(fleet, 12, 11, 12, MOVE_MODE_NAVAL, false, false, true, true), 0u) << "ahead only";
  EXPECT_GE(MoveStep(fleet, 12, 11, 12, MOVE_MODE_NAVAL, false, false, false, true), 1u);
  EXPECT_EQ(gInterceptors[0], enemyFleet);
  gUnits[fleet].attackedFrom = 11;
  EXPECT_EQ(MoveStep(fleet, 12, 11, 12, MOVE_MODE_NAVAL, false, false, false, true), 0u);
}

TEST_F(InterceptionTest, ASubmarineIsInterceptedOnlyFromTheAir) {
  const uint32_t sub = Unit(UNIT_SUBMARINE_FLEET, PLAYER_GER, 11);
  gUnits[sub].homeArea = 1;
  Soviet(UNIT_LIGHT_FLEET, 11);
  EXPECT_EQ(MoveStep(sub, 12, 11, 12, MOVE_MODE_NAVAL, false, false, false, true), 0u);
  const uint32_t group = Soviet(UNIT_CARRIER_AIRGROUP, 11);
  EXPECT_EQ(MoveStep(sub, 12, 11, 12, MOVE_MODE_NAVAL, false, false, false, true), 1u);
  EXPECT_EQ(gInterceptors[0], group);
}

TEST_F(InterceptionTest, ArtilleryGuardsAStraitUnlessItsNarrowsEntryNamesAnEnd) {
  const uint32_t gun = Soviet(UNIT_ARTILLERY, 32);
  const uint32_t infantry = Unit(UNIT_INFANTRY, PLAYER_GER, 30);
  gUnits[infantry].homeArea = 1;
  EXPECT_EQ(MoveStep(infantry, 31, 30, 31, MOVE_MODE_LAND, false, false, false, true), 1u);
  EXPECT_EQ(gInterceptors[0], gun);
  gAreas[32].notNarrows = 31;
  EXPECT_EQ(MoveStep(infantry, 31, 30, 31, MOVE_MODE_LAND, false, false, false, true), 0u);
}

TEST_F(InterceptionTest, AMoveRunsTheStepTwiceAndWithoutCombatNothingIntercepts) {
  Soviet(UNIT_FIGHTER, 20);
  const uint32_t fleet = Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 10);
  gUnits[fleet].homeArea = 1;
  ASSERT_TRUE(MoveUnit(fleet, 10, 11, MOVE_MODE_NAVAL, 0, 0));
  EXPECT_EQ(gFired.size(), 2u) << "a quiet run, then the one with display";
  ResetMovementHooks();
  gFired.clear();
  EXPECT_EQ(MoveStep(fleet, 12, 11, 12, MOVE_MODE_NAVAL, false, false, false, true), 0u);
}

}  // namespace
