// The move checks: refusals with their reasons, the mode a move is made in,
// the strategic retry, the port rebase, who may enter an area, the battles
// still pending; and that a check changes nothing in the game.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "../movement_fixture.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "rules/movement/move_check.h"
#include "rules/movement/move_execution.h"
#include "rules/movement/supply_spending.h"
#include "game/state/area_status.h"
#include "rules/turn/phase_machine.h"

namespace {

// German land 1 - 2 - 3 - 4 - 5 - 6 - 7; Soviet 8 beyond 7; sea 10 on the
// coast of 1 and 3, sea 11 beyond 10 on the coast of 7 (a port).
class MoveCheckTest : public MovementMap {
 protected:
  // Builds the map described above, with areas 1 and 7 as ports. All areas are made visible to
  // every player, so no check in these tests turns on what a player can see.
  void SetUp() override {
    MovementMap::SetUp();
    for (uint32_t a = 1; a <= 7; ++a) Area(a, PLAYER_GER, 2);
    Area(8, PLAYER_SOV, 2);
    Area(10, PLAYER_NONE, AREA_KIND_SEA);
    Area(11, PLAYER_NONE, AREA_KIND_SEA);
    // The last pass links 7 to the Soviet area 8. Area 9 gets no link here, which the no-route
    // case relies on.
    for (uint32_t a = 1; a < 8; ++a) Link(a, a + 1);
    Link(1, 10, 3);
    Link(3, 10, 3);
    Link(10, 11);
    Link(7, 11, 3);
    SetPorts(1, {10});
    SetPorts(7, {11});
    for (uint32_t a = 1; a <= 11; ++a) {
      for (uint32_t p = 0; p < PLAYER_COUNT; ++p) gAreas[a].visibleTo[p] = 1;
    }
    gPhase = PHASE_MOVEMENT;
    // A value no test expects, so that an accepted move has to write MOVE_FAIL_NONE itself to
    // pass.
    gMoveFailReason = 99;
  }

  // Checks a move from where the unit stands. The mode goes both in and out: 0 asks for an
  // automatic choice, and an accepted move writes the mode found. Callers therefore set it back to
  // 0 before asking again.
  static bool Check(uint32_t unit, uint32_t to, int32_t* mode, uint32_t flags = 0, int32_t* left = nullptr) {
    return CanMoveUnit(unit, UnitArea(unit), to, mode, left, nullptr, flags, nullptr);
  }
};

// Each row changes one thing about the same infantry in area 1 and names the reason expected. Rows
// that differ only in a flag, as with damage and supply, show that the flag lifts just that
// refusal.
TEST_F(MoveCheckTest, RefusalsLeaveTheirReason) {
  struct Case {
    const char* what;
    void (*prepare)(uint32_t unit);
    uint32_t to;
    uint32_t flags;
    bool ok;
    uint32_t reason;
  };
  const Case cases[] = {
      {"a plain move", [](uint32_t) {}, 3, 0, true, MOVE_FAIL_NONE},
      {"no destination", [](uint32_t) {}, 0, 0, false, MOVE_FAIL_DESTINATION},
      {"damaged", [](uint32_t u) { gUnits[u].damage = 1; }, 3, 0, false, MOVE_FAIL_DAMAGED},
      {"damaged, planning", [](uint32_t u) { gUnits[u].damage = 1; }, 3, MOVE_FLAG_PLAN, true, MOVE_FAIL_NONE},
      {"an allied area", [](uint32_t) { gAreas[3].owner = PLAYER_JAP; }, 3, 0, false, MOVE_FAIL_DESTINATION},
      {"landed from the sea",
       [](uint32_t u) {
         // Sea lift and a land step together mean the unit has come ashore, which has a reason of
         // its own instead of the general end of movement.
         gUnits[u].seaLifted = 1;
         gUnits[u].moveSteps = 1;
         gUnits[u].stepKind[0] = MOVE_MODE_LAND;
       },
       3, 0, false, MOVE_FAIL_LANDED},
      {"first step made aboard an air unit",
       [](uint32_t u) {
         // The land step alone would not end the movement; the flag on step 0 marks it as made
         // aboard an air unit.
         gUnits[u].moveSteps = 1;
         gUnits[u].stepKind[0] = MOVE_MODE_LAND;
         gUnits[u].stepFlag[0] = 1;
       },
       3, 0, false, MOVE_FAIL_MOVEMENT_OVER},
      {"engaged after a strategic first step",
       [](uint32_t u) {
         // Here it is the taken-area flag together with a strategic first step that ends the
         // movement.
         gUnits[u].moveSteps = 1;
         gUnits[u].stepKind[0] = MOVE_MODE_STRATEGIC;
         gUnits[u].takenAreaFlag = 1;
       },
       3, 0, false, MOVE_FAIL_MOVEMENT_OVER},
      {"no supplies", [](uint32_t u) { SetTypeValue(gUnits[u].type, ATTR_SUPPLY_USE, 1); }, 3, 0, false,
       MOVE_FAIL_NO_SUPPLY},
      {"no supplies, but not asked", [](uint32_t u) { SetTypeValue(gUnits[u].type, ATTR_SUPPLY_USE, 1); }, 3,
       MOVE_FLAG_NO_SUPPLY, true, MOVE_FAIL_NONE},
      {"no route at all", [](uint32_t) { std::memset(gAreas[9].neighbours, 0, sizeof gAreas[9].neighbours); }, 9, 0,
       false, MOVE_FAIL_NO_ROUTE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rebuilds the map for each row, so that changes to owners, unit types or links do not reach
    // the next one. The fail reason goes back to 99 as well.
    SetUp();
    const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
    c.prepare(unit);
    int32_t mode = 0;
    int32_t left = 0;
    EXPECT_EQ(Check(unit, c.to, &mode, c.flags, &left), c.ok);
    EXPECT_EQ(gMoveFailReason, c.reason);
    // Mode and moves left are compared only for accepted moves.
    if (c.ok) {
      EXPECT_EQ(mode, static_cast<int32_t>(MOVE_MODE_LAND)) << "mode 0 is checked as automatic";
      // From 1 to 3 the unit crosses two links and has 2 moves left.
      EXPECT_EQ(left, 2);
    }
  }
}

// Four refusals that depend on what the unit is or carries, each set against a state where that
// reason does not apply.
TEST_F(MoveCheckTest, ACarrierWithCargoElsewhereAndAFrenchFactoryMayNotMove) {
  // A transport fleet sails with its cargo beside it, in its own mode.
  const uint32_t fleet = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 10);
  const uint32_t cargo = Unit(UNIT_INFANTRY, PLAYER_GER, 10);
  LoadOnto(fleet, cargo);
  ASSERT_EQ(CarrierOf(cargo), fleet);
  int32_t mode = 0;
  EXPECT_TRUE(Check(fleet, 11, &mode)) << gMoveFailReason;
  EXPECT_EQ(mode, static_cast<int32_t>(MOVE_MODE_NAVAL));
  // Not while a unit aboard stands somewhere else.
  PlaceUnit(cargo, 2, true, false);
  ASSERT_EQ(CarrierOf(cargo), fleet);
  mode = 0;
  EXPECT_FALSE(Check(fleet, 11, &mode));
  EXPECT_EQ(gMoveFailReason, MOVE_FAIL_CARGO);

  const uint32_t factory = Unit(UNIT_FACTORY, PLAYER_GER, 2);
  gUnits[factory].nation = FRENCH_NATION;
  mode = 0;
  EXPECT_FALSE(Check(factory, 3, &mode));
  EXPECT_EQ(gMoveFailReason, MOVE_FAIL_FRENCH_FACTORY);
  // Changing the nation removes the French refusal, so the damage alone must now stop the same
  // move.
  gUnits[factory].nation = 1;
  gUnits[factory].damage = 1;
  EXPECT_FALSE(Check(factory, 3, &mode));
  EXPECT_EQ(gMoveFailReason, MOVE_FAIL_DAMAGED) << "a damaged factory that has not moved";
}

// Area 7 is six land links away, too far for an ordinary move. The check then tries the strategic
// mode, which the rail line and the capacity along the route make possible.
TEST_F(MoveCheckTest, AFarAutomaticMoveIsRetriedStrategicallyUnlessTheUnitHasMoved) {
  Unit(UNIT_RAIL_LINE, PLAYER_GER, 1);
  for (uint32_t a = 1; a <= 7; ++a) gAreas[a].transportCapacity[PLAYER_GER] = 10;
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  int32_t mode = 0;
  ASSERT_TRUE(Check(unit, 7, &mode)) << gMoveFailReason;
  EXPECT_EQ(mode, static_cast<int32_t>(MOVE_MODE_STRATEGIC));

  // One recorded land step is enough to rule out the strategic retry, so the refusal of the
  // ordinary move stands with its own reason.
  gUnits[unit].moveSteps = 1;
  gUnits[unit].stepKind[0] = MOVE_MODE_LAND;
  gUnits[unit].movementUsed = 1;
  mode = 0;
  EXPECT_FALSE(Check(unit, 7, &mode));
  EXPECT_EQ(gMoveFailReason, MOVE_FAIL_NO_ROUTE);
}

// The same move is put to both functions: CanMoveUnit refuses it, ValidateMoveWithPort accepts it
// as a rebase.
TEST_F(MoveCheckTest, AFleetShortOfAPortIsAcceptedAsAPortRebase) {
  const uint32_t fleet = Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 1);
  SetTypeValue(UNIT_HEAVY_FLEET, ATTR_SPEED, 2);  // 1 -> 10 -> 11 -> 7 is three moves
  int32_t mode = 0;
  int32_t left = 0;
  auto path = std::make_unique<UnitPath>();
  EXPECT_FALSE(CanMoveUnit(fleet, 1, 7, &mode, &left, nullptr, 0, nullptr));
  mode = 0;
  // Three moves against a Speed of 2 overshoot by 1, which is within the Speed, so the rebase is
  // allowed. It uses up everything: 0 moves are left.
  ASSERT_TRUE(ValidateMoveWithPort(fleet, 1, 7, &mode, &left, nullptr, 0, path.get())) << gMoveFailReason;
  EXPECT_EQ(mode, static_cast<int32_t>(MOVE_MODE_PORT_REBASE));
  EXPECT_EQ(left, 0);
  // The path must carry the rebase mode too, not the mode in which the route was first searched.
  EXPECT_EQ(path->steps.mode[0], MOVE_MODE_PORT_REBASE);
  EXPECT_EQ(path->steps.destination, 7);

  SetTypeValue(UNIT_HEAVY_FLEET, ATTR_SPEED, 1);  // the overshoot of 2 is beyond the Speed
  mode = 0;
  // The path argument may be null when the caller wants only the verdict.
  EXPECT_FALSE(ValidateMoveWithPort(fleet, 1, 7, &mode, &left, nullptr, 0, nullptr));
}

// The rules are taken one unit type at a time: supply, fleet, factory, then infantry at sea. The
// areas change in between, so the order of the lines matters.
TEST_F(MoveCheckTest, WhoMayEnterAnArea) {
  const uint32_t supply = Unit(UNIT_SUPPLY, PLAYER_UN, 7);
  gAreas[7].owner = PLAYER_UN;
  Area(114, PLAYER_GER, 2);
  Area(201, PLAYER_GER, 2);
  EXPECT_TRUE(CanUnitEnterArea(8, supply, MOVE_MODE_STRATEGIC, false, true) == false)
      << "a supply unit keeps to its own side's land";
  gAreas[8].owner = PLAYER_UN;
  EXPECT_TRUE(CanUnitEnterArea(8, supply, MOVE_MODE_LAND, false, true));
  gAreas[8].owner = PLAYER_SOV;
  // The owner of area 8 is Soviet again, as in the first refusal; only the alliance turns the
  // answer round.
  gAllyList[PLAYER_SOV] = 3;  // the Soviet Union joins the Western Allies
  EXPECT_TRUE(CanUnitEnterArea(8, supply, MOVE_MODE_LAND, false, true));
  // Both areas are frozen before the question is asked, and the alliance that allowed the entry is
  // still in force.
  gAreas[114].frozen = 1;
  gAreas[201].frozen = 1;
  EXPECT_FALSE(CanUnitEnterArea(8, supply, MOVE_MODE_LAND, false, true))
      << "no Western supply into Soviet areas while both straits are frozen";

  const uint32_t fleet = Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 10);
  EXPECT_TRUE(CanUnitEnterArea(11, fleet, MOVE_MODE_NAVAL, false, false));
  EXPECT_TRUE(CanUnitEnterArea(1, fleet, MOVE_MODE_NAVAL, false, false)) << "its own port";
  EXPECT_FALSE(CanUnitEnterArea(2, fleet, MOVE_MODE_NAVAL, false, false)) << "no port";
  const uint32_t factory = Unit(UNIT_FACTORY, PLAYER_GER, 2);
  EXPECT_TRUE(CanUnitEnterArea(3, factory, MOVE_MODE_STRATEGIC, false, false));
  // Area 3 is still German; only its nation differs, and that is enough to keep the factory out.
  gAreas[3].nation = 4;
  EXPECT_FALSE(CanUnitEnterArea(3, factory, MOVE_MODE_STRATEGIC, false, false)) << "another nation's area";
  const uint32_t infantry = Unit(UNIT_INFANTRY, PLAYER_GER, 2);
  EXPECT_FALSE(CanUnitEnterArea(10, infantry, MOVE_MODE_STRATEGIC, true, false)) << "no transport at sea";
  Unit(UNIT_TRANSPORT_FLEET, PLAYER_JAP, 10);
  EXPECT_FALSE(CanUnitEnterArea(10, infantry, MOVE_MODE_STRATEGIC, true, false)) << "never another's transport";
  // Area 11 gets the German transport, so area 10 still shows the refusal with only a Japanese one
  // present.
  Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 11);
  EXPECT_TRUE(CanUnitEnterArea(11, infantry, MOVE_MODE_STRATEGIC, true, false));
  // The fourth argument is the only difference from the line above: without it a transport in the
  // area does not help.
  EXPECT_FALSE(CanUnitEnterArea(11, infantry, MOVE_MODE_STRATEGIC, false, false));
}

// The result adds up the classes of battle still open: area 10 gives 6, that is 2 + 4, once a
// Soviet fleet faces the German fleet and fighter, and the landing in area 8 gives 1.
TEST_F(MoveCheckTest, PendingBattleClasses) {
  Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 10);
  Unit(UNIT_FIGHTER, PLAYER_GER, 10);
  EXPECT_EQ(PendingBattleClasses(10), 0u) << "only the current player's units";
  Unit(UNIT_SUBMARINE_FLEET, PLAYER_SOV, 10);
  EXPECT_EQ(PendingBattleClasses(10), 6u);
  Unit(UNIT_INFANTRY, PLAYER_GER, 8);
  // A supply unit is the only enemy there, so a pending battle does not need an enemy fighting
  // unit.
  Unit(UNIT_SUPPLY, PLAYER_SOV, 8);
  EXPECT_EQ(PendingBattleClasses(8), 1u) << "an area it does not own";
  gPhase = PHASE_PRODUCTION;
  // The units stand as before; only the phase has changed, and outside the movement phase nothing
  // is pending.
  EXPECT_EQ(PendingBattleClasses(8), 0u);
}

// Unit records are compared byte for byte around each check, so even a change in a field that no
// other test reads is noticed.
TEST_F(MoveCheckTest, ACheckChangesNothing) {
  SetTypeValue(UNIT_INFANTRY, ATTR_SUPPLY_USE, 2);
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 2);
  const uint32_t stack = Unit(UNIT_SUPPLY, PLAYER_GER, 1);
  gUnits[unit].multiplicity = 1;
  // The unit needs 2 supplies and the stack next door holds 3, so paying for real would have to
  // split it.
  gUnits[stack].multiplicity = 3;
  gPlayers[PLAYER_GER].words[OPTION_AUTO_SUPPLY] = 1;
  gPlayers[PLAYER_GER].words[OPTION_SUPPLY_REQUEST_LIMIT] = 5;
  // Covers ids below 64; units whose records are to be watched must stay under that.
  static UnitRecord before[64];
  std::memcpy(before, gUnits, sizeof before);
  int32_t mode = 0;
  EXPECT_TRUE(Check(unit, 4, &mode)) << gMoveFailReason;
  EXPECT_EQ(std::memcmp(before, gUnits, sizeof before), 0) << "no stack split, nothing reserved";

  PlaceUnit(stack, 5, true, false);  // out of reach
  // The snapshot is taken again because PlaceUnit has itself changed the stack's record.
  std::memcpy(before, gUnits, sizeof before);
  mode = 0;
  EXPECT_TRUE(Check(unit, 4, &mode)) << "Auto Supply could bring it";
  EXPECT_EQ(std::memcmp(before, gUnits, sizeof before), 0) << "no automatic supply move made by a check";
  // With the option off and nothing else changed the same move is refused, so it was the option
  // that carried the check before.
  gPlayers[PLAYER_GER].words[OPTION_AUTO_SUPPLY] = 0;
  mode = 0;
  EXPECT_FALSE(Check(unit, 4, &mode));
  EXPECT_EQ(gMoveFailReason, MOVE_FAIL_NO_SUPPLY);
}

class SupplySpendingTest : public MoveCheckTest {};

// SupplyUnit returns how much is missing, 0 when all is paid. A need of 5 against 3 banked returns
// 2 and leaves the bank alone; against 7 it returns 0 and leaves 2.
TEST_F(SupplySpendingTest, BankedSupplyShortfallPaysNothing) {
  SetTypeValue(UNIT_INFANTRY, ATTR_SUPPLY_USE, 5);
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 2);
  gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 1;
  gBankedSupply[PLAYER_GER] = 3;
  EXPECT_EQ(SupplyUnit(unit, 2, 0, SUPPLY_MODE_SUPPLY, true, false, 0, false), 2);
  EXPECT_EQ(gBankedSupply[PLAYER_GER], 3u);
  EXPECT_EQ(gUnits[unit].reservedCount, 0);
  gBankedSupply[PLAYER_GER] = 7;
  EXPECT_EQ(SupplyUnit(unit, 2, 0, SUPPLY_MODE_SUPPLY, true, false, 0, false), 0);
  EXPECT_EQ(gBankedSupply[PLAYER_GER], 2u);
  ASSERT_EQ(gUnits[unit].reservedCount, 1);
  // Paid from the bank, the whole amount takes one slot: the slot holds the number 5 and not the
  // id of a supply unit, as it does when units on the map pay.
  EXPECT_EQ(gUnits[unit].reservedSupply[0], 5);
  EXPECT_EQ(gUnits[unit].reservedArea[0], 2);
  EXPECT_EQ(gUnits[unit].supplied, 1);
}

// The need of 4 is met by the 2 in area 2 and then by 2 of the 5 in area 3. Area 1 has only 1 and
// is not touched, though it is just as near.
TEST_F(SupplySpendingTest, TheOwnAreaPaysFirstThenTheNeighbourWithTheMost) {
  SetTypeValue(UNIT_INFANTRY, ATTR_SUPPLY_USE, 4);
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 2);
  const uint32_t own = Unit(UNIT_SUPPLY, PLAYER_GER, 2);
  gUnits[own].multiplicity = 2;
  const uint32_t few = Unit(UNIT_SUPPLY, PLAYER_GER, 1);
  const uint32_t many = Unit(UNIT_SUPPLY, PLAYER_GER, 3);
  gUnits[many].multiplicity = 5;
  // The fifth argument tells a test from a payment: false only works out the shortfall, true
  // splits stacks and reserves.
  EXPECT_EQ(SupplyUnit(unit, 2, 0, SUPPLY_MODE_SUPPLY, false, false, 0, false), 0);
  EXPECT_EQ(gUnits[many].multiplicity, 5) << "a test splits nothing";
  ASSERT_EQ(SupplyUnit(unit, 2, 0, SUPPLY_MODE_SUPPLY, true, false, 0, false), 0);
  // One slot for each supply unit taken, so each must have been split off its stack to carry its
  // own reservation.
  ASSERT_EQ(gUnits[unit].reservedCount, 4);
  int32_t fromOwn = 0;
  int32_t fromMany = 0;
  for (int32_t i = 0; i < 4; ++i) {
    const uint32_t s = static_cast<uint32_t>(gUnits[unit].reservedSupply[i]);
    // The link runs both ways: the unit lists the supply ids, and each supply names the unit it is
    // kept for.
    EXPECT_EQ(gUnits[s].supplyReservedFor, static_cast<int16_t>(unit));
    if (gUnits[s].area == 2) ++fromOwn;
    if (gUnits[s].area == 3) ++fromMany;
  }
  EXPECT_EQ(fromOwn, 2);
  EXPECT_EQ(fromMany, 2);
  EXPECT_EQ(gUnits[few].supplyReservedFor, 0);
  EXPECT_EQ(gUnits[unit].supplied, 1);
  ReleaseReservedSupply(unit, 2);
  EXPECT_EQ(gUnits[unit].supplied, 0) << "an undo gives the supply back";
  // Reserving and releasing move nothing out of area 3: split or not, its units add up to the 5
  // placed there.
  EXPECT_EQ(CountUnits(PLAYER_GER, 3, UNIT_SUPPLY), 5);
}

// There is no supply on this map, so the returned shortfall equals the full cost: 0 without
// damage, the repair cost with it.
TEST_F(SupplySpendingTest, RepairCostsNothingForAnUndamagedUnit) {
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 2);
  EXPECT_EQ(SupplyUnit(unit, 2, 0, SUPPLY_MODE_REPAIR, false, false, 0, false), 0);
  gUnits[unit].damage = 1;
  EXPECT_EQ(SupplyUnit(unit, 2, 0, SUPPLY_MODE_REPAIR, false, false, 0, false), SUPPLY_REPAIR_COST);
}

}  // namespace

namespace {

// Adds what supply needs to travel over land: rail lines and transport capacity in all seven
// German areas, with Germany to move.
class SupplyMoveTest : public MoveCheckTest {
 protected:
  void SetUp() override {
    MoveCheckTest::SetUp();
    gCurrentPlayer = PLAYER_GER;
    for (uint32_t a = 1; a <= 7; ++a) gAreas[a].transportCapacity[PLAYER_GER] = 20;
    for (uint32_t a = 1; a <= 7; ++a) Unit(UNIT_RAIL_LINE, PLAYER_GER, a);
    // A clock that stands still keeps the results from depending on how long a test runs.
    gGameHooks.Milliseconds = [] { return 0u; };
  }
};

// The second argument is the number wanted and the result the number missing. Areas 5 and 7 hold 2
// + 1 = 3, so asking for 4 returns 1, and whatever was gathered has to be put back.
TEST_F(SupplyMoveTest, SupplyIsBroughtFromTheNearestSourcesOrNotAtAll) {
  const uint32_t near = Unit(UNIT_SUPPLY, PLAYER_GER, 5);
  gUnits[near].multiplicity = 2;
  const uint32_t far = Unit(UNIT_SUPPLY, PLAYER_GER, 7);
  RecomputeAreaStatus(0);
  std::vector<uint32_t> moved;
  EXPECT_EQ(MoveSupplyToArea(0, 4, &moved, 2, 2, PLAYER_GER, 0, false), 1) << "only three can come";
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(CountUnits(PLAYER_GER, 2, UNIT_SUPPLY), 0) << "a supply move that falls short leaves nothing moved";
  EXPECT_EQ(CountUnits(PLAYER_GER, 5, UNIT_SUPPLY), 2);
  EXPECT_EQ(gUnits[far].area, 7u);

  // Two are enough this time, and area 5 has exactly two, so the unit in area 7 stays where it is.
  EXPECT_EQ(MoveSupplyToArea(0, 2, &moved, 2, 2, PLAYER_GER, 0, false), 0);
  ASSERT_EQ(moved.size(), 2u);
  for (uint32_t s : moved) {
    EXPECT_EQ(gUnits[s].area, 2u);
    EXPECT_EQ(gUnits[s].supplyMoved, 0) << "moved for no unit's move: no undo sends it back";
  }
  EXPECT_EQ(gUnits[far].area, 7u) << "the nearer source first";

  gCurrentPlayer = PLAYER_JAP;
  // The unit in area 7 could still come; it is the other player's turn alone that leaves the one
  // supply missing.
  EXPECT_EQ(MoveSupplyToArea(0, 1, &moved, 3, 3, PLAYER_GER, 0, false), 1) << "only in the owner's turn";
}

// The check and the move are run one after the other: the check accepts the move while supply is
// still in area 6, and only MoveUnit fetches and reserves it.
TEST_F(SupplyMoveTest, AMoveTakesSupplyFromFurtherAwayUnderAutoSupply) {
  SetTypeValue(UNIT_INFANTRY, ATTR_SUPPLY_USE, 1);
  gPlayers[PLAYER_GER].words[OPTION_AUTO_SUPPLY] = 1;
  gPlayers[PLAYER_GER].words[OPTION_SUPPLY_REQUEST_LIMIT] = 3;
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  gUnits[unit].multiplicity = 1;
  const uint32_t supply = Unit(UNIT_SUPPLY, PLAYER_GER, 6);
  RecomputeAreaStatus(0);
  int32_t mode = 0;
  ASSERT_TRUE(CanMoveUnit(unit, 1, 2, &mode, nullptr, nullptr, 0, nullptr)) << "a partial shortfall passes the check";
  ASSERT_TRUE(MoveUnit(unit, 1, 2, MOVE_MODE_LAND, 0, 0)) << gMoveFailReason;
  EXPECT_EQ(gUnits[supply].supplyReservedFor, static_cast<int16_t>(unit));
  // Unlike the supply brought in the test above, this one is marked as moved for a unit's move.
  EXPECT_EQ(gUnits[supply].supplyMoved, 1);
  EXPECT_EQ(gUnits[unit].supplied, 1);
}

// Area 3 has a garrison and no supply, and the option asks for 2. Two of the three in area 6 are
// brought over, so 1 stays behind.
TEST_F(SupplyMoveTest, TurnStartDeficitsAreCovered) {
  gPlayers[PLAYER_GER].words[OPTION_AREA_SUPPLY] = 2;
  Unit(UNIT_INFANTRY, PLAYER_GER, 3);
  const uint32_t stack = Unit(UNIT_SUPPLY, PLAYER_GER, 6);
  gUnits[stack].multiplicity = 3;
  RecomputeAreaStatus(0);
  CoverSupplyDeficits(PLAYER_GER);
  EXPECT_EQ(CountUnits(PLAYER_GER, 3, UNIT_SUPPLY), 2);
  EXPECT_EQ(CountUnits(PLAYER_GER, 6, UNIT_SUPPLY), 1);
}

}  // namespace

namespace {

// The result is again the shortfall: 7 wanted with one unit in each of areas 2 to 6 gives 2. The
// last argument chooses between checking, paying and naming a source, and can shift where paying
// starts.
TEST_F(SupplyMoveTest, LumpSumsArePaidNearestFirst) {
  for (uint32_t a = 2; a <= 6; ++a) Unit(UNIT_SUPPLY, PLAYER_GER, a);
  RecomputeAreaStatus(0);
  EXPECT_EQ(SpendSupplies(PLAYER_GER, 7, 1, 1), 2) << "five spare in all";
  EXPECT_EQ(SpendSupplies(PLAYER_GER, 3, 1, 0), 0);
  // Area 0 counts over the whole map. All five are left, so the payment that fell short above took
  // nothing either.
  EXPECT_EQ(CountUnits(PLAYER_GER, 0, UNIT_SUPPLY), 5) << "mode 0 only checks";
  // Names the source at index 2, counted from the nearest: areas 2, 3, 4. Nothing is spent, or
  // area 5 would no longer be the fourth nearest below.
  EXPECT_EQ(SpendSupplies(PLAYER_GER, 1, 1, -1002), 0);
  EXPECT_EQ(gSupplySource, 4u) << "the third nearest";
  EXPECT_EQ(gSupplySourceIndex, 2u);
  // Starts at index 3, area 5, and then goes back to the nearest, area 2, for the second unit.
  EXPECT_EQ(SpendSupplies(PLAYER_GER, 2, 1, 1003), 0);
  EXPECT_EQ(CountUnits(PLAYER_GER, 5, UNIT_SUPPLY), 0) << "the fourth nearest first";
  EXPECT_EQ(CountUnits(PLAYER_GER, 2, UNIT_SUPPLY), 0) << "then the nearest";
  EXPECT_EQ(CountUnits(PLAYER_GER, 3, UNIT_SUPPLY), 1);

  gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 1;
  gBankedSupply[PLAYER_GER] = 4;
  // The bank alone counts here: 6 wanted against 4 gives 2, although supply units still stand on
  // the map. Nothing is taken, so the next payment of 3 leaves 1.
  EXPECT_EQ(SpendSupplies(PLAYER_GER, 6, 0, 1), 2);
  EXPECT_EQ(SpendSupplies(PLAYER_GER, 3, 0, 1), 0);
  EXPECT_EQ(gBankedSupply[PLAYER_GER], 1u);
}

}  // namespace

namespace {

// Both fleets make the same move, so only their convoy routes decide which of them is sent back.
TEST_F(SupplyMoveTest, ACancelledConvoyTakesBackItsFleetsMoves) {
  const uint32_t fleet = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 10);
  const uint32_t other = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 10);
  ASSERT_TRUE(MoveUnit(fleet, 10, 11, 0, 0, 0)) << gMoveFailReason;
  ASSERT_TRUE(MoveUnit(other, 10, 11, 0, 0, 0));
  // A route is the start times 1000 plus the destination, 10011 here; the extra 1000000 must not
  // keep it from matching 10 to 11. The other fleet's 10012 has the same start but another end.
  gUnits[fleet].convoyRoute = 10 * 1000 + 11 + 1000000;
  gUnits[other].convoyRoute = 10 * 1000 + 12;
  // Starts at 5 so that the 0 checked below must have been written by the call.
  int32_t out = 5;
  CancelPlannedMoves(PLAYER_GER, 10, 11, &out);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(gUnits[fleet].area, 10u);
  EXPECT_EQ(gUnits[fleet].convoyRoute, 0u);
  EXPECT_EQ(gUnits[other].area, 11u) << "another route";
}

}  // namespace

namespace {

// Changes one condition at a time: no garrison, a garrison without supply, supply next door, and
// last no war with the area's nation.
TEST_F(SupplyMoveTest, AnOccupiedAreaIsCutOffWhenItsGarrisonCanDrawNoSupply) {
  // Area 3 is Soviet land held by Germany.
  gAreas[3].nation = 9;
  gAreas[3].population = 2;
  gNations[9].atWar[PLAYER_GER] = 1;
  // The need is set on militia, while the unit that holds the area is infantry.
  SetTypeValue(UNIT_MILITIA, ATTR_SUPPLY_USE, 1);
  EXPECT_TRUE(OccupierSupplied(3)) << "no garrison";
  Unit(UNIT_INFANTRY, PLAYER_GER, 3);
  EXPECT_FALSE(OccupierSupplied(3));
  const uint32_t stack = Unit(UNIT_SUPPLY, PLAYER_GER, 4);
  gUnits[stack].multiplicity = 3;
  EXPECT_TRUE(OccupierSupplied(3)) << "supply next door";
  // Asking the question must neither split the stack nor reserve from it, as with the move checks.
  EXPECT_EQ(gUnits[stack].multiplicity, 3) << "nothing split";
  EXPECT_EQ(gUnits[stack].supplyReservedFor, 0);
  gNations[9].atWar[PLAYER_GER] = 0;
  // With the supply moved off to area 7, the answer cannot come from supply next door; it must
  // come from the end of the war.
  PlaceUnit(stack, 7, true, false);
  EXPECT_TRUE(OccupierSupplied(3)) << "not occupied enemy land";
}

}  // namespace
