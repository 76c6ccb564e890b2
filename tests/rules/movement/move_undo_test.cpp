// Move undo: back to each step, the undo floor, port rebases, air groups on
// their carrier, supply given back; and a randomized run of moves and undos
// that checks the lists, counts and supply after every step.

#include <gtest/gtest.h>

#include <random>

#include "../movement_fixture.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "rules/movement/move_check.h"
#include "rules/movement/move_execution.h"
#include "rules/movement/move_undo.h"
#include "rules/movement/supply_spending.h"
#include "rules/turn/phase_machine.h"
#include "tests/tools/game/records_check.h"

namespace {

// German land 1 - 2 - 3 - 4 - 5 - 6; sea 10 off 1 and 6, a port in 1.
class MoveUndoTest : public MovementMap {
 protected:
  void SetUp() override {
    MovementMap::SetUp();
    for (uint32_t a = 1; a <= 6; ++a) Area(a, PLAYER_GER, 2);
    Area(10, PLAYER_NONE, AREA_KIND_SEA);
    Area(11, PLAYER_NONE, AREA_KIND_SEA);
    for (uint32_t a = 1; a < 6; ++a) Link(a, a + 1);
    Link(1, 10, 3);
    Link(10, 11);
    Link(6, 11, 3);
    SetPorts(1, {10});
    SetPorts(6, {11});
    gPhase = PHASE_MOVEMENT;
    SetTypeValue(UNIT_INFANTRY, ATTR_SPEED, 10);
    gGameHooks.Milliseconds = [] { return 0u; };
  }
};

TEST_F(MoveUndoTest, BackToEachStep) {
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  const UnitRecord& u = gUnits[unit];
  ASSERT_TRUE(MoveUnit(unit, 1, 4, 0, 0, 0));
  EXPECT_EQ(CanUndoMove(unit, 2, false), 2);
  EXPECT_EQ(CanUndoMove(unit, 1, false), 1);
  EXPECT_EQ(CanUndoMove(unit, 5, false), UNDO_NOTHING);
  ASSERT_TRUE(UndoMoveToArea(unit, 2, 0, false));
  EXPECT_EQ(u.area, 2u);
  EXPECT_EQ(u.moveSteps, 1u);
  EXPECT_EQ(u.movementUsed, 1u);
  ASSERT_TRUE(MoveUnit(unit, 2, 4, 0, 0, 0));
  UndoUnitMove(unit, false, 0, false);
  EXPECT_EQ(u.area, 1u);
  EXPECT_EQ(u.moveSteps, 0u);
  EXPECT_EQ(u.movementUsed, 0u) << "every movement point back";
  EXPECT_EQ(CountUnits(PLAYER_GER, 1, UNIT_INFANTRY), 1);
  EXPECT_EQ(gAreas[4].unitCount[UNIT_INFANTRY][PLAYER_GER], 0) << "the counts follow";
}

TEST_F(MoveUndoTest, TheFloorHoldsUnlessForced) {
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  ASSERT_TRUE(MoveUnit(unit, 1, 4, 0, 0, 0));
  gUnits[unit].undoFloor = 1;  // intercepted entering 3
  EXPECT_EQ(CanUndoMove(unit, 3, false), 3);
  EXPECT_EQ(CanUndoMove(unit, 2, false), UNDO_NOTHING);
  EXPECT_EQ(CanUndoMove(unit, 1, false), UNDO_NOTHING);
  EXPECT_EQ(CanUndoMove(unit, 1, true), 1);
  UndoUnitMove(unit, false, 0, false);
  EXPECT_EQ(gUnits[unit].area, 3u);
  ASSERT_TRUE(UndoMoveToArea(unit, 1, 0, true));
  EXPECT_EQ(gUnits[unit].area, 1u);
}

TEST_F(MoveUndoTest, APortRebaseGoesBackOnlyToItsHomeArea) {
  const uint32_t fleet = Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 1);
  SetTypeValue(UNIT_HEAVY_FLEET, ATTR_SPEED, 2);
  ASSERT_TRUE(MoveUnit(fleet, 1, 6, 0, 0, 0)) << gMoveFailReason;
  ASSERT_EQ(gUnits[fleet].stepKind[0], MOVE_MODE_PORT_REBASE);
  EXPECT_EQ(CanUndoMove(fleet, 10, false), UNDO_REFUSED);
  EXPECT_EQ(CanUndoMove(fleet, 1, false), 1);
}

TEST_F(MoveUndoTest, SupplyIsGivenBack) {
  SetTypeValue(UNIT_INFANTRY, ATTR_SUPPLY_USE, 1);
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 2);
  gUnits[unit].multiplicity = 1;
  const uint32_t supply = Unit(UNIT_SUPPLY, PLAYER_GER, 2);
  ASSERT_TRUE(MoveUnit(unit, 2, 3, 0, 0, 0));
  ASSERT_EQ(gUnits[supply].supplyReservedFor, static_cast<int16_t>(unit));
  UndoUnitMove(unit, false, 0, false);
  EXPECT_EQ(gUnits[supply].supplyReservedFor, 0);
  EXPECT_EQ(gUnits[unit].supplied, 0);
  EXPECT_EQ(gUnits[unit].reservedCount, 0);
}

// A fighter shipped by sea from 10 to 11 boarded the transport waiting
// there; taking the voyage back sets it down in 10 aboard the transport
// there, never still aboard the one it left in 11 (the computer opponent
// takes such cargo back when it empties a transport).
TEST_F(MoveUndoTest, AnAirUnitShippedBackLeavesTheTransportItArrivedOn) {
  InstallMovementHooks();
  const uint32_t first = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 10);
  const uint32_t second = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 11);
  const uint32_t fighter = Unit(UNIT_FIGHTER, PLAYER_GER, 11);
  UnitRecord& u = gUnits[fighter];
  u.homeArea = 10;
  u.moveSteps = 1;
  u.stepFrom[0] = 10;
  u.stepTo[0] = 11;
  u.stepKind[0] = MOVE_MODE_STRATEGIC;
  LoadOnto(second, fighter);
  ASSERT_EQ(CarrierOf(fighter), second);

  ASSERT_TRUE(UndoMoveToArea(fighter, 10, 0, false));
  EXPECT_EQ(UnitArea(fighter), 10u);
  EXPECT_EQ(u.moveSteps, 0u);
  EXPECT_EQ(CarrierOf(fighter), first);
  EXPECT_TRUE(records_check::RecordsConsistent("after the undo"));
}

// Undo gives back what the move took and nothing else, with the program's
// own hooks: a supply unit brought from afar to serve the move goes back by
// taking its own steps back (movement and steps given back, not a bare
// placement), and a supply unit the turn-start cover moved in to close a
// deficit stays where the cover put it.
TEST_F(MoveUndoTest, UndoTakesBackOnlyTheSupplyMovesMadeForTheMove) {
  InstallMovementHooks();
  SetTypeValue(UNIT_INFANTRY, ATTR_SUPPLY_USE, 1);
  gPlayers[PLAYER_GER].words[OPTION_AUTO_SUPPLY] = 1;
  gPlayers[PLAYER_GER].words[OPTION_SUPPLY_REQUEST_LIMIT] = 5;
  for (uint32_t a = 1; a <= 6; ++a) Unit(UNIT_RAIL_LINE, PLAYER_GER, a);
  RecomputeAreaStatus(0);
  {
    SCOPED_TRACE("brought to serve");
    const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
    gUnits[unit].multiplicity = 1;
    const uint32_t supply = Unit(UNIT_SUPPLY, PLAYER_GER, 5);
    RecomputeAreaStatus(0);
    std::vector<AreaRecord> before(gAreas + 1, gAreas + 12);
    ASSERT_TRUE(MoveUnit(unit, 1, 2, 0, 0, 0)) << gMoveFailReason;
    ASSERT_EQ(gUnits[supply].supplyReservedFor, static_cast<int16_t>(unit));
    ASSERT_NE(gUnits[supply].area, 5u);
    UndoUnitMove(unit, false, 0, false);
    for (uint32_t a = 1; a < 12; ++a) {
      EXPECT_EQ(std::memcmp(&before[a - 1], &gAreas[a], sizeof(AreaRecord)), 0) << "area " << a << " differs";
    }
    EXPECT_EQ(gUnits[unit].area, 1u);
    EXPECT_EQ(gUnits[supply].supplyReservedFor, 0);
    EXPECT_EQ(gUnits[supply].area, 5u);
    EXPECT_EQ(gUnits[supply].moveSteps, 0u) << "its steps are taken back";
    EXPECT_EQ(gUnits[supply].movementUsed, 0u);
    EXPECT_EQ(gAreas[5].unitCount[UNIT_SUPPLY][PLAYER_GER], 1);
    DeleteUnit(unit, true, false);
    DeleteUnit(supply, true, false);
  }
  {
    SCOPED_TRACE("moved by the turn-start cover");
    gPlayers[PLAYER_GER].words[OPTION_AREA_SUPPLY] = 1;  // an area with combat units keeps one
    const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 3);
    gUnits[unit].multiplicity = 1;
    const uint32_t supply = Unit(UNIT_SUPPLY, PLAYER_GER, 6);
    RecomputeAreaStatus(0);
    CoverSupplyDeficits(PLAYER_GER);
    ASSERT_EQ(gUnits[supply].area, 3u);
    const uint32_t coverSteps = gUnits[supply].moveSteps;
    ASSERT_GT(coverSteps, 0u);
    ASSERT_TRUE(MoveUnit(unit, 3, 2, 0, 0, 0)) << gMoveFailReason;
    ASSERT_EQ(gUnits[supply].supplyReservedFor, static_cast<int16_t>(unit));
    UndoUnitMove(unit, false, 0, false);
    EXPECT_EQ(gUnits[unit].area, 3u);
    EXPECT_EQ(gUnits[supply].supplyReservedFor, 0);
    EXPECT_EQ(gUnits[supply].area, 3u) << "the deficit stays covered";
    EXPECT_EQ(gUnits[supply].moveSteps, coverSteps);
    int32_t spare = 0;
    SpareSupplyInArea(3, PLAYER_GER, 0, &spare);
    EXPECT_EQ(spare, 0);
  }
}

// Many moves, undos and loads of a few units on a ring of land areas with a
// transport fleet off its coast: after every step each unit stands in the
// list of its area exactly once, a unit at sea is aboard its owner's
// transport, the area counts match the lists, and reserved supply serves
// only units that are supplied.
TEST_F(MoveUndoTest, RandomMovesUndosAndLoadsKeepListsCountsAndSupplyConsistent) {
  InstallMovementHooks();  // boarding and leaving carriers on placement
  Link(6, 1);
  SetTypeValue(UNIT_INFANTRY, ATTR_SUPPLY_USE, 1);
  for (uint32_t a = 1; a <= 6; ++a) {
    Unit(UNIT_RAIL_LINE, PLAYER_GER, a);
    gAreas[a].transportCapacity[PLAYER_GER] = 50;
  }
  const uint32_t transport = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 10);
  gAreas[10].transportCapacity[PLAYER_GER] = 50;
  std::vector<uint32_t> units;
  for (uint32_t i = 0; i < 6; ++i) {
    units.push_back(Unit(UNIT_INFANTRY, PLAYER_GER, 1 + i % 6));
    gUnits[units.back()].multiplicity = 1;
  }
  for (uint32_t i = 0; i < 8; ++i) Unit(UNIT_SUPPLY, PLAYER_GER, 1 + i % 6);
  RecomputeAreaStatus(0);
  std::mt19937 rng(27);
  int32_t moved = 0;
  int32_t undone = 0;
  int32_t loaded = 0;
  for (int step = 0; step < 400; ++step) {
    const uint32_t unit = units[rng() % units.size()];
    const uint32_t op = rng() % 4;
    if (op < 2) {
      const uint32_t to = 1 + rng() % 6;
      moved += MoveUnit(unit, gUnits[unit].area, to, 0, 0, 0) ? 1 : 0;
    } else if (op == 2) {
      const bool ok = gUnits[unit].area == 1 && MoveUnit(unit, 1, 10, MOVE_MODE_STRATEGIC, 0, 0);
      loaded += ok ? 1 : 0;
    } else {
      const uint32_t steps = gUnits[unit].moveSteps;
      UndoUnitMove(unit, false, 0, false);
      undone += gUnits[unit].moveSteps < steps ? 1 : 0;
    }
    if (step % 50 == 49) {
      for (uint32_t u : units) {
        gUnits[u].movementUsed = 0;
        gUnits[u].moveSteps = 0;
        gUnits[u].undoFloor = -1;
      }
    }
    for (uint32_t u : units) {
      const uint32_t expected = gUnits[u].area == 10 ? transport : 0u;
      ASSERT_EQ(CarrierOf(u), expected) << "step " << step << ": aboard only at sea, on its own transport";
    }
    for (uint32_t a : {1u, 2u, 3u, 4u, 5u, 6u, 10u}) {
      int32_t listed = 0;
      UnitWalk walk;
      InitUnitWalk(walk);
      for (uint32_t o = NextAreaUnit(walk, a, 0, PLAYER_GER, UNIT_INFANTRY); o != 0;
           o = NextAreaUnit(walk, a, 0, PLAYER_GER, UNIT_INFANTRY)) {
        ASSERT_EQ(gUnits[o].area, a) << "step " << step;
        ++listed;
      }
      int32_t standing = 0;
      for (uint32_t u : units) standing += gUnits[u].area == a;
      ASSERT_EQ(listed, standing) << "step " << step << " area " << a;
      ASSERT_EQ(gAreas[a].unitCount[UNIT_INFANTRY][PLAYER_GER], standing) << "step " << step << " area " << a;
    }
    for (uint32_t id = 2; id < gUnitCount; ++id) {
      if (!IsLiveUnit(id) || gUnits[id].type != UNIT_SUPPLY || gUnits[id].supplyReservedFor == 0) continue;
      const uint32_t served = static_cast<uint32_t>(gUnits[id].supplyReservedFor);
      ASSERT_GT(gUnits[served].supplied, 0) << "step " << step << ": supply reserved for an unsupplied unit";
    }
  }
  EXPECT_GT(moved, 100);
  EXPECT_GT(undone, 30);
  EXPECT_GT(loaded, 3);
}

}  // namespace
