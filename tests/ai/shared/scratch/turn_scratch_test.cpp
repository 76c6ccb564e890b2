// The turn scratch cleared at the head of a computer turn, and the clean-up
// at its end: stranded supply, land units at sea, foreign areas not taken,
// and warships that meet another player's at sea.

#include <gtest/gtest.h>

#include "ai/shared/scratch/turn_scratch.h"
#include "rules/movement/move_check.h"
#include "rules/movement/move_execution.h"
#include "rules/turn/phase_machine.h"
#include "tests/ai/shared/ai_map_fixture.h"

namespace {

class TurnScratch : public AiMap {
 protected:
  void SetUp() override {
    AiMap::SetUp();
    gPhase = PHASE_MOVEMENT;
  }
};

TEST_F(TurnScratch, TheHeadClearsEveryUnitsAndAreasWorkingState) {
  Area(1, PLAYER_GER, 2);
  Area(2, PLAYER_UN, 2);
  const uint32_t u = Unit(UNIT_INFANTRY, PLAYER_UN, 2);
  UnitRecord& r = gUnits[u];
  r.movementUsed = 4;
  r.transportUsed = 2;
  r.attackCount = 3;
  r.takenAreaFlag = 1;
  r.convoyRoute = 11012;
  gAiUnitTask[u] = 5;
  gAreas[1].aiReach[UNIT_ARMOR][PLAYER_SOV] = 7;
  gAreas[499].aiReach[UNIT_FIGHTER][PLAYER_GER] = 2;
  gAiTransportTasks[1] = AiTransportTask{3, 12};
  gAiGarrisonTable[1].words[UNIT_INFANTRY] = 2;  // the script head clears this one
  AiClearTurnScratch();
  EXPECT_EQ(r.movementUsed, 0u);
  EXPECT_EQ(r.transportUsed, 0u);
  EXPECT_EQ(r.attackCount, 0u);
  EXPECT_EQ(r.takenAreaFlag, 0);
  EXPECT_EQ(r.convoyRoute, 0u);
  EXPECT_EQ(gAiUnitTask[u], 0u);
  EXPECT_EQ(gAreas[1].aiReach[UNIT_ARMOR][PLAYER_SOV], 0);
  EXPECT_EQ(gAreas[499].aiReach[UNIT_FIGHTER][PLAYER_GER], 0);
  EXPECT_EQ(gAiTransportTasks[1].task, 0u);
  EXPECT_EQ(gAiTransportTasks[1].priority, 0u);
}

TEST_F(TurnScratch, TheCurrentPlayersSubmarinesAreSuppliedWhileShortOfTorpedoes) {
  Area(1, PLAYER_NONE, AREA_KIND_SEA);
  SetTypeValue(UNIT_SUBMARINE_FLEET, ATTR_TORPEDO_ATTACK, 3);
  struct Case {
    uint32_t owner, torpedoes;
    int32_t supplied;
  };
  const Case cases[] = {{PLAYER_GER, 2, 1}, {PLAYER_GER, 3, 0}, {PLAYER_GER, 0, 1}, {PLAYER_UN, 2, 7}};
  for (const Case& c : cases) {
    const uint32_t sub = Unit(UNIT_SUBMARINE_FLEET, c.owner, 1);
    gUnits[sub].torpedoes = c.torpedoes;
    gUnits[sub].supplied = 7;
    AiClearTurnScratch();
    EXPECT_EQ(gUnits[sub].supplied, c.supplied) << c.owner << " with " << c.torpedoes;
  }
}

// German coast 1 - sea 10 - German coast 2, sea 10 - sea 11; Soviet land 20
// beside 1; German land 3 beside 2 holds more German land units than 1.
class EndOfTurn : public TurnScratch {
 protected:
  void SetUp() override {
    TurnScratch::SetUp();
    Area(1, PLAYER_GER, 2);
    Area(2, PLAYER_GER, 2);
    Area(3, PLAYER_GER, 2);
    Area(10, PLAYER_NONE, AREA_KIND_SEA);
    Area(11, PLAYER_NONE, AREA_KIND_SEA);
    Area(20, PLAYER_SOV, 2);
    Link(1, 10, 3);
    Link(2, 10, 3);
    Link(10, 11);
    Link(1, 20);
    Link(2, 3);
    SetTypeValue(UNIT_HEAVY_FLEET, ATTR_SPEED, 4);
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_SPEED, 4);
  }
};

TEST_F(EndOfTurn, SupplyStrandedAtSeaIsTakenBackOrDestroyedAndOthersAreLeftAlone) {
  const uint32_t stranded = Unit(UNIT_SUPPLY, PLAYER_GER, 11);
  const uint32_t other = Unit(UNIT_SUPPLY, PLAYER_UN, 11);
  const uint32_t withShip = Unit(UNIT_SUPPLY, PLAYER_GER, 10);
  Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 10);
  AiEndOfTurnCleanup(PLAYER_GER);
  EXPECT_FALSE(IsLiveUnit(stranded)) << "no ship of its own: destroyed";
  EXPECT_TRUE(IsLiveUnit(other));
  EXPECT_EQ(gUnits[other].area, 11u);
  EXPECT_TRUE(IsLiveUnit(withShip));
  EXPECT_EQ(gUnits[withShip].area, 10u);
}

TEST_F(EndOfTurn, LandUnitsAtSeaGoAshoreToTheStrongestOwnNeighbour) {
  Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  Unit(UNIT_INFANTRY, PLAYER_GER, 2);
  Unit(UNIT_ARTILLERY, PLAYER_GER, 2);
  const uint32_t atSea = Unit(UNIT_INFANTRY, PLAYER_GER, 10);
  Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 10);
  RecomputeAreaStatus(0);
  AiEndOfTurnCleanup(PLAYER_GER);
  EXPECT_EQ(gUnits[atSea].area, 2u);
}

TEST_F(EndOfTurn, AnAttackThatDidNotTakeTheAreaIsTakenBack) {
  const uint32_t attacker = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  ASSERT_TRUE(MoveUnit(attacker, 1, 20, 0, 2048, 0)) << gMoveFailReason;
  ASSERT_EQ(gUnits[attacker].area, 20u);
  AiEndOfTurnCleanup(PLAYER_GER);
  EXPECT_EQ(gUnits[attacker].area, 1u);
  // One that took it stays.
  ASSERT_TRUE(MoveUnit(attacker, 1, 20, 0, 2048, 0)) << gMoveFailReason;
  gUnits[attacker].takenAreaFlag = 1;
  AiEndOfTurnCleanup(PLAYER_GER);
  EXPECT_EQ(gUnits[attacker].area, 20u);
}

TEST_F(EndOfTurn, WarshipsThatMeetAnAllysAreTakenBackAndAnEnemysStayAndFight) {
  const uint32_t fleet = Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 10);
  ASSERT_TRUE(MoveUnit(fleet, 10, 11, 0, 2048, 0)) << gMoveFailReason;
  const uint32_t ally = Unit(UNIT_HEAVY_FLEET, PLAYER_JAP, 11);
  RecomputeAreaStatus(0);
  AiEndOfTurnCleanup(PLAYER_GER);
  EXPECT_EQ(gUnits[fleet].area, 10u);
  EXPECT_EQ(gFoughtThisTurn[PLAYER_GER], 0) << "no battle with an ally";
  DeleteUnit(ally, true, false);

  // An enemy's: the moved fleet goes back, the one that began the turn
  // there fights.
  ASSERT_TRUE(MoveUnit(fleet, 10, 11, 0, 2048, 0)) << gMoveFailReason;
  const uint32_t stayer = Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 11);
  Unit(UNIT_HEAVY_FLEET, PLAYER_UN, 11);
  gNations[1].atWar[PLAYER_UN] = 1;
  gNations[9].atWar[PLAYER_GER] = 1;
  RecomputeAreaStatus(0);
  AiEndOfTurnCleanup(PLAYER_GER);
  EXPECT_EQ(gUnits[fleet].area, 10u);
  EXPECT_EQ(gFoughtThisTurn[PLAYER_GER], 1) << "the fleet that could not go back attacked";
  (void)stayer;
}

}  // namespace
