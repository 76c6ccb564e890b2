// The turn-start reset of units and areas.

#include <gtest/gtest.h>

#include <vector>

#include "../movement_fixture.h"
#include "rules/economy/research_purchase.h"
#include "rules/turn/turn_reset.h"

namespace {

// 1 Berlin (G) - 2 North Sea - 3 London (WA).
class TurnResetTest : public MovementMap {
 protected:
  // Berlin and London are each linked to the sea area and not to each other here.
  void SetUp() override {
    MovementMap::SetUp();
    Area(1, PLAYER_GER, 2);
    Area(2, PLAYER_NONE, AREA_KIND_SEA);
    Area(3, PLAYER_UN, 2);
    Link(1, 2, 3);
    Link(2, 3, 3);
  }

  // A unit that has done everything a turn allows.
  static uint32_t UsedUnit(uint32_t type, uint32_t owner, uint32_t area) {
    // Most fields get a value other than the one expected after a reset, so a field that the reset
    // skips fails its check instead of passing by luck.
    const uint32_t id = Unit(type, owner, area);
    UnitRecord& u = gUnits[id];
    // 99 matches no area on this map: a reset unit shows its own area instead, and a unit left
    // alone still shows 99.
    u.homeArea = 99;
    u.attackedFrom = 3;
    u.clearedWord34c = 5;
    u.interceptShots = 2;
    u.supplyExempt = 1;
    u.counterstrikeReturnArea = 3;
    u.damage = 1;
    // With damage at 1 and the worst damage at 0, the reset has to bring worstDamage up to 1.
    u.worstDamage = 0;
    u.supplyRequests = 4;
    u.turnScratch58 = u.turnScratch334 = u.turnScratch2c = 7;
    u.moveSteps = 2;
    u.stepFrom[0] = 3;
    u.stepTo[0] = 2;
    u.stepStratTo[1] = 1;
    u.reservedCount = 1;
    u.reservedSupply[0] = 9;
    u.fuelReserved = 1;
    u.keptTorpedoes = 3;
    u.movementUsed = 3;
    u.undoFloor = 1;
    u.transportUsed = 2;
    u.amphibiousUsed = 2;
    u.fueled = 1;
    u.supplied = 1;
    u.repairDelay = 4;
    // This starts at 0 while repairDelay is 4, so the 4 expected later can only come from the
    // reset.
    u.repairDelayInitial = 0;
    // Area 3 is foreign to a German unit, so the base changes only for a unit that adopts the area
    // it stands in.
    u.baseArea = 3;
    return id;
  }
};

TEST_F(TurnResetTest, ThePlayersUnitsStartTheirTurnAfresh) {
  // The hook below is a lambda without captures, which can still reach a static local. Statics
  // keep their contents if the test is run again in the same process, hence the clear.
  static std::vector<uint32_t> rebased;
  rebased.clear();
  gTurnHooks.RebasePlayerAirUnits = [](uint32_t p) { rebased.push_back(p); };
  // The units differ in what decides the outcome: a land unit, a submarine, air units on own land,
  // at sea and abroad, and a unit of a player whose turn is not starting.
  const uint32_t infantry = UsedUnit(UNIT_INFANTRY, PLAYER_GER, 1);
  const uint32_t submarine = UsedUnit(UNIT_SUBMARINE_FLEET, PLAYER_GER, 2);
  const uint32_t fighter = UsedUnit(UNIT_FIGHTER, PLAYER_GER, 1);
  const uint32_t carrierAir = UsedUnit(UNIT_CARRIER_AIRGROUP, PLAYER_GER, 2);
  const uint32_t abroad = UsedUnit(UNIT_FIGHTER, PLAYER_GER, 3);
  const uint32_t british = UsedUnit(UNIT_INFANTRY, PLAYER_UN, 3);
  // This entry belongs to a player other than the one being reset, and it still has to come out as
  // 0.
  gLendLeaseGiven[PLAYER_UN] = 20;

  ResetUnitsForTurn(PLAYER_GER);

  EXPECT_EQ(rebased, std::vector<uint32_t>{PLAYER_GER});
  EXPECT_EQ(gLendLeaseGiven[PLAYER_UN], 0u);
  for (uint32_t id : {infantry, submarine, fighter, carrierAir, abroad}) {
    SCOPED_TRACE(id);
    const UnitRecord& u = gUnits[id];
    EXPECT_EQ(u.homeArea, u.area);
    EXPECT_EQ(u.attackedFrom, 0u);
    EXPECT_EQ(u.clearedWord34c, 0u);
    EXPECT_EQ(u.interceptShots, 0);
    EXPECT_EQ(u.supplyExempt, 0u);
    EXPECT_EQ(u.counterstrikeReturnArea, 0u);
    EXPECT_EQ(u.worstDamage, 1);
    EXPECT_EQ(u.supplyRequests, 0);
    // Left untouched, the three fields would add up to 21.
    EXPECT_EQ(u.turnScratch58 + u.turnScratch334 + u.turnScratch2c, 0u);
    EXPECT_EQ(u.moveSteps, 0u);
    EXPECT_EQ(u.stepFrom[0] + u.stepTo[0] + u.stepStratTo[1], 0);
    EXPECT_EQ(u.reservedCount, 0);
    EXPECT_EQ(u.reservedSupply[0], 0);
    EXPECT_EQ(u.fuelReserved, 0);
    EXPECT_EQ(u.keptTorpedoes, 0);
    EXPECT_EQ(u.movementUsed, 0u);
    // The reset value is -1, so zeroing the whole record would fail here.
    EXPECT_EQ(u.undoFloor, -1);
    EXPECT_EQ(u.transportUsed + u.amphibiousUsed, 0u);
    EXPECT_EQ(u.fueled, 0);
    EXPECT_EQ(u.repairDelayInitial, 4);
  }
  EXPECT_EQ(gUnits[infantry].supplied, 0) << "unsupplied until supplied again";
  EXPECT_EQ(gUnits[submarine].supplied, 1) << "a submarine keeps its supply state";
  EXPECT_EQ(gUnits[fighter].baseArea, 1u) << "an air unit in its owner's land adopts it as its base";
  EXPECT_EQ(gUnits[fighter].stackSplitWord, 1u);
  EXPECT_EQ(gUnits[carrierAir].baseArea, 3u) << "at sea it keeps its base";
  EXPECT_EQ(gUnits[abroad].baseArea, 3u) << "in a foreign area it keeps its base";

  // This unit was filled by UsedUnit too, so 3, 2 and 99 are its old values, while the transport
  // use and the initial repair delay show which parts of the reset reach other owners.
  const UnitRecord& b = gUnits[british];
  EXPECT_EQ(b.transportUsed + b.amphibiousUsed, 0u) << "other players lose their transport use";
  EXPECT_EQ(b.movementUsed, 3u) << "and keep their movement";
  EXPECT_EQ(b.moveSteps, 2u);
  EXPECT_EQ(b.homeArea, 99u);
  EXPECT_EQ(b.supplied, 1);
  EXPECT_EQ(b.repairDelayInitial, 4) << "every unit's repair delay";
}

TEST_F(TurnResetTest, TheAreasStartTheirTurnAfresh) {
  for (uint32_t a = 1; a <= 3; ++a) {
    // Both players start with 5, so clearing the whole array instead of one player's entry would
    // be caught.
    gAreas[a].airReach[PLAYER_GER] = 5;
    gAreas[a].airReach[PLAYER_UN] = 5;
    gAreas[a].spyRevealed[PLAYER_GER] = 1;
    gAreas[a].landingPoints = 3;
    // The pools are 11, 12 and 13, so a turn-start copy taken from the wrong area cannot match.
    gAreas[a].popPool = 10 + a;
    gAreas[a].popPoolAtTurnStart = 0;
  }
  static std::vector<uint32_t> redrawn;
  static std::vector<uint32_t> networks;
  redrawn.clear();
  networks.clear();
  gGameHooks.MarkAreaForRedraw = [](uint32_t a) { redrawn.push_back(a); };
  gTurnHooks.UpdateSupplyNetwork = [](uint32_t p) { networks.push_back(p); };
  // The test does not clear this log itself, so it relies on the fixture to hand it over empty.
  gGameHooks.RecomputeAreaStatus = [](uint32_t a) { gHookLog.recomputed.push_back(a); };

  ResetUnitsForTurn(PLAYER_GER);

  for (uint32_t a = 1; a <= 3; ++a) {
    SCOPED_TRACE(a);
    EXPECT_EQ(gAreas[a].airReach[PLAYER_GER], 0u);
    EXPECT_EQ(gAreas[a].airReach[PLAYER_UN], 5u);
    EXPECT_EQ(gAreas[a].spyRevealed[PLAYER_GER], 0);
    EXPECT_EQ(gAreas[a].landingPoints, 0);
    EXPECT_EQ(gAreas[a].popPoolAtTurnStart, 10 + a);
  }
  EXPECT_EQ(redrawn, (std::vector<uint32_t>{1, 2, 3}));
  // A single call with area 0 is expected, not one call per area.
  EXPECT_EQ(gHookLog.recomputed, std::vector<uint32_t>{0});
  EXPECT_EQ(networks, std::vector<uint32_t>{PLAYER_GER});
}

TEST_F(TurnResetTest, AUnitHeldByHandIsPutDownAndForgetsItsPath) {
  InstallMovementHooks();
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  UnitPath path;
  gAreas[2].transportCapacity[PLAYER_GER] = 5;
  FindPath(unit, 7, 1, 2, &path, 0);
  PickUpUnit(unit, false);
  FindPath(unit, 5, 1, 2, &path, 0);
  // These two checks prove the setup: with no kept path or no held unit, the expectations after
  // the reset would pass without testing anything.
  ASSERT_TRUE(HasKeptUnitPath(unit));
  ASSERT_EQ(gSelection.heldUnit, unit);
  ResetUnitsForTurn(PLAYER_GER);
  EXPECT_EQ(gSelection.heldUnit, 0u);
  // Both searches led to area 2, yet the unit must end in area 1, where it was picked up.
  EXPECT_EQ(gUnits[unit].area, 1u);
  EXPECT_FALSE(HasKeptUnitPath(unit));
}

TEST_F(TurnResetTest, ThePhaseMachineReachesTheResetThroughItsHooks) {
  // The test body installs nothing, so these hooks must already be in place once SetUp has run.
  EXPECT_EQ(gTurnHooks.ResetUnitsForTurn, &ResetUnitsForTurn);
  EXPECT_EQ(gTurnHooks.CanEnterArea, &CanEnterArea);
  EXPECT_EQ(gTurnHooks.FindPathWithin, &FindPathWithin);
  const uint32_t unit = UsedUnit(UNIT_INFANTRY, PLAYER_GER, 1);
  gTurnHooks.ResetUnitsForTurn(PLAYER_NEU + 1);  // no such player: nothing happens
  EXPECT_EQ(gUnits[unit].movementUsed, 3u);
}

}  // namespace
