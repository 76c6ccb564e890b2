// Move execution: the steps recorded, movement and supply charged, the unit
// placed, the fog of war, refusals that change nothing; and spotting.

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

#include "../movement_fixture.h"
#include "game/state/state_queries.h"
#include "game/startup/preferences.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/movement/move_check.h"
#include "rules/movement/move_execution.h"
#include "rules/movement/move_undo.h"
#include "rules/movement/spotting.h"
#include "rules/turn/phase_machine.h"

namespace {

// German land 1 - 2 - ... - 9 in a row, Soviet 20 beside 9, sea 30 on the
// coast of 1.
class MoveExecutionTest : public MovementMap {
 protected:
  // Infantry gets speed 60, far above the eight steps of the land row, so a refused move in these
  // tests has some other cause than distance. The phase is set to movement before a test body runs
  // its moves.
  void SetUp() override {
    MovementMap::SetUp();
    for (uint32_t a = 1; a <= 9; ++a) Area(a, PLAYER_GER, 2);
    Area(20, PLAYER_SOV, 2);
    Area(30, PLAYER_NONE, AREA_KIND_SEA);
    for (uint32_t a = 1; a < 9; ++a) Link(a, a + 1);
    Link(9, 20);
    Link(1, 30, 3);
    gPhase = PHASE_MOVEMENT;
    SetTypeValue(UNIT_INFANTRY, ATTR_SPEED, 60);
  }
};

// Three areas on means three recorded steps: slot k holds the step from k + 1 to k + 2, so slot 0
// is 1 to 2 and slot 2 is 3 to 4.
TEST_F(MoveExecutionTest, AMoveOverSeveralAreasRecordsEveryStep) {
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  ASSERT_TRUE(MoveUnit(unit, 1, 4, 0, 0, 0)) << gMoveFailReason;
  const UnitRecord& u = gUnits[unit];
  EXPECT_EQ(u.area, 4u);
  EXPECT_EQ(CountUnits(PLAYER_GER, 4, UNIT_INFANTRY), 1);
  EXPECT_EQ(CountUnits(PLAYER_GER, 1, UNIT_INFANTRY), 0);
  ASSERT_EQ(u.moveSteps, 3u);
  for (uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(u.stepFrom[k], k + 1);
    EXPECT_EQ(u.stepTo[k], k + 2);
    EXPECT_EQ(u.stepKind[k], MOVE_MODE_LAND);
    // For a land step this field carries the price paid, here 1, so the three slots add up to the
    // movementUsed of 3 checked below.
    EXPECT_EQ(u.stepStratTo[k], 1) << "a step's cost";
  }
  EXPECT_EQ(u.movementUsed, 3u);
  // The path searched for the move starts in area 1, where the unit no longer stands, so it must
  // not stay kept once the move is done.
  EXPECT_FALSE(HasKeptUnitPath(unit));
  // A second move appends to the same step list and adds to the same charge: 3 steps and then 2
  // more give 5 for both.
  ASSERT_TRUE(MoveUnit(unit, 4, 6, 0, 0, 0));
  EXPECT_EQ(u.moveSteps, 5u);
  EXPECT_EQ(u.movementUsed, 5u);
}

TEST_F(MoveExecutionTest, ARefusedMoveChangesNothing) {
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  // Damage is what refuses this move. The frozen area and its allowance of two movers are set up
  // so that a slot could be used up, which gives the last check of the test something to catch.
  gUnits[unit].damage = 1;
  gFrozenMovers.count[PLAYER_GER] = 2;
  gAreas[1].frozen = 1;
  // The snapshot is compared byte for byte, so a change to any field of the first sixteen unit
  // records shows, not just to area or movement.
  static UnitRecord before[16];
  std::memcpy(before, gUnits, sizeof before);
  EXPECT_FALSE(MoveUnit(unit, 1, 3, 0, 0, 0));
  EXPECT_EQ(gMoveFailReason, MOVE_FAIL_DAMAGED);
  EXPECT_EQ(std::memcmp(before, gUnits, sizeof before), 0);
  EXPECT_EQ(gFrozenMovers.units[PLAYER_GER][1], 0u) << "a refused move uses no frozen-area slot";
}

// The unit shuttles between 1 and 100 in 41 separate moves of one step, ending in 100 because the
// odd moves go there. The step list holds 40, and the undo floor is then 39, the index of the last
// slot, so an unforced undo finds no step it may take back.
TEST_F(MoveExecutionTest, FortyOneStepsKeepFortyAndFixTheFloor) {
  Area(100, PLAYER_GER, 2);
  Link(1, 100, 5);  // free links: no movement spent
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  for (int i = 0; i < 41; ++i) {
    // The start is read back from the record each time, because a move has to begin where the unit
    // stands.
    const uint32_t at = gUnits[unit].area;
    ASSERT_TRUE(MoveUnit(unit, at, at == 1 ? 100 : 1, 0, 0, 0)) << i << " " << gMoveFailReason;
  }
  EXPECT_EQ(gUnits[unit].moveSteps, 40u);
  EXPECT_EQ(gUnits[unit].undoFloor, 39);
  EXPECT_EQ(gUnits[unit].area, 100u);
}

TEST_F(MoveExecutionTest, AFactoryThatMovedIsDamaged) {
  SetTypeValue(UNIT_FACTORY, ATTR_SPEED, 4);
  Unit(UNIT_RAIL_LINE, PLAYER_GER, 5);
  // Capacity is given along the whole row, so both ends of the factory's move have it.
  for (uint32_t a = 1; a <= 9; ++a) gAreas[a].transportCapacity[PLAYER_GER] = 10;
  const uint32_t factory = Unit(UNIT_FACTORY, PLAYER_GER, 5);
  ASSERT_TRUE(MoveUnit(factory, 5, 6, 0, 0, 0)) << gMoveFailReason;
  // This is the same damage value that makes the infantry of the refusal test stay where it is.
  EXPECT_EQ(gUnits[factory].damage, 1);
  EXPECT_EQ(gUnits[factory].area, 6u);
}

TEST_F(MoveExecutionTest, SupplyIsSpentOnTheMove) {
  // One supply per move and a multiplicity of 1 make the need exactly one supply unit, which waits
  // in the same area as the infantry.
  SetTypeValue(UNIT_INFANTRY, ATTR_SUPPLY_USE, 1);
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 2);
  gUnits[unit].multiplicity = 1;
  gAreas[3].transportCapacity[PLAYER_JAP] = 10;
  gAreas[3].transportCapacity[0] = 10;
  const uint32_t supply = Unit(UNIT_SUPPLY, PLAYER_GER, 2);
  ASSERT_TRUE(MoveUnit(unit, 2, 3, 0, 0, 0)) << gMoveFailReason;
  // The reservation is recorded on both sides: the supply unit names the unit it serves, and that
  // unit counts what is reserved for it. The field is a signed 16-bit number, hence the cast, and
  // 0 means not reserved.
  EXPECT_EQ(gUnits[supply].supplyReservedFor, static_cast<int16_t>(unit));
  EXPECT_EQ(gUnits[unit].supplied, 1);
  EXPECT_EQ(gUnits[unit].reservedCount, 1);
}

TEST_F(MoveExecutionTest, APersonsMoveStopsWhereFogRevealsEnemies) {
  // Sea 30 - 31 - 32 - 33 off the coast of 1; a Soviet fleet in 35 beside 32.
  for (uint32_t a : {31u, 32u, 33u, 35u}) Area(a, PLAYER_NONE, AREA_KIND_SEA);
  Link(30, 31);
  Link(31, 32);
  Link(32, 33);
  Link(32, 35);
  gPlayers[PLAYER_GER].words[OPTION_FOG_OF_WAR] = 1;
  Unit(UNIT_HEAVY_FLEET, PLAYER_SOV, 35);
  const uint32_t fleet = Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 30);
  // The area status is recounted after both fleets are placed and before spotting runs, so that
  // what is seen starts from the units as they now stand.
  RecomputeAreaStatus(0);
  UpdateSpotting(0, 0, true, 0);
  EXPECT_EQ(gAreas[31].visibleTo[PLAYER_GER], 1) << "beside the fleet";
  EXPECT_EQ(gAreas[32].visibleTo[PLAYER_GER], 0);
  EXPECT_EQ(gAreas[35].visibleTo[PLAYER_GER], 0);
  SetTypeValue(UNIT_HEAVY_FLEET, ATTR_SPEED, 10);
  // The order is for 33, three steps away. At 31 the fleet does not yet border 35; at 32 it does,
  // the Soviet fleet appears, and the third step is not made.
  ASSERT_TRUE(MoveUnit(fleet, 30, 33, 0, 0, 0)) << gMoveFailReason;
  EXPECT_EQ(gUnits[fleet].area, 32u) << "stops where the Soviet fleet comes into view";
  EXPECT_EQ(gAreas[35].visibleTo[PLAYER_GER], 1);
  EXPECT_EQ(gAreas[35].visibleTo[PLAYER_JAP], 1) << "shared by the side";
  EXPECT_EQ(gUnits[fleet].moveSteps, 2u);
  // The floor is a step index: of the two steps made, index 1 is the one into 32, and undo may not
  // pass it.
  EXPECT_EQ(gUnits[fleet].undoFloor, 1) << "the stop cannot be taken back";

  gPlayers[PLAYER_GER].words[OPTION_COMPUTER_CONTROLLED] = 1;
  const uint32_t second = Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 30);
  Unit(UNIT_HEAVY_FLEET, PLAYER_SOV, 33);
  // The first fleet now stands in 32, beside 33, so the area is marked unseen by hand before the
  // second fleet sets out.
  gAreas[33].visibleTo[PLAYER_GER] = 0;
  ASSERT_TRUE(MoveUnit(second, 30, 32, 0, 0, 0)) << gMoveFailReason;
  EXPECT_EQ(gUnits[second].area, 32u) << "the computer's moves are not stopped";
}

// The Soviet areas form a chain 20 - 40 - 41 - 42 leading away from German 9. Without spies or
// aircraft Germany sees no further than 20, which makes 42 and 40 good probes for the two other
// ways of seeing.
TEST_F(MoveExecutionTest, SpottingKeepsWhatSpiesRevealedAndReachesByAir) {
  Area(40, PLAYER_SOV, 2);
  Area(41, PLAYER_SOV, 2);
  Area(42, PLAYER_SOV, 2);
  Link(20, 40);
  Link(40, 41);
  Link(41, 42);
  gAreas[42].spyRevealed[PLAYER_GER] = 1;
  gPlayers[PLAYER_GER].words[OPTION_FOG_OF_WAR] = 1;
  EXPECT_FALSE(UpdateSpotting(PLAYER_GER, 0, true, PLAYER_JAP)) << "Japan plays without fog: nothing done";
  UpdateSpotting(0, 0, true, 0);
  EXPECT_EQ(gAreas[42].visibleTo[PLAYER_GER], 1) << "revealed by spies";
  EXPECT_EQ(gAreas[40].visibleTo[PLAYER_GER], 0);
  // Nobody set this value: spotting itself wrote 2 for an area beside German land, while the 1 set
  // above for 42 stands for the spies.
  EXPECT_EQ(gAreas[20].spyRevealed[PLAYER_GER], 2);
  // Counted from 9, area 20 is one air step, 40 is two and 41 is three, so a reach of 2 must
  // reveal 40 and leave 41 hidden.
  gAreas[9].airReach[PLAYER_GER] = 2;
  UpdateSpotting(0, 0, true, 0);
  EXPECT_EQ(gAreas[40].visibleTo[PLAYER_GER], 1) << "two air steps from 9";
  EXPECT_EQ(gAreas[41].visibleTo[PLAYER_GER], 0);
  // Without a map (a load screen's viewing before any game) nothing is spotted
  // and no area record is touched.
  const uint32_t areas = gAreaCount;
  // The count is put back straight after the call, and the check that follows shows that what was
  // seen earlier survived it.
  gAreaCount = 0;
  EXPECT_FALSE(UpdateSpotting(0, 0, true, 0));
  gAreaCount = areas;
  EXPECT_EQ(gAreas[40].visibleTo[PLAYER_GER], 1);
}

// What a move shows and tells: each executed step's glide (step index and
// the stack's stagger argument), the same for the peers, the move sound, and
// on a network client the unit queued for its full record.
struct MoveShow {
  std::vector<std::tuple<uint32_t, uint32_t, uint32_t, int32_t, int32_t>> glides;  // unit, from, to, step, arg
  std::vector<std::tuple<uint32_t, uint32_t, uint32_t, int32_t, int32_t>> sent;
  std::vector<std::pair<int32_t, int32_t>> sounds;      // category, kind played here
  std::vector<std::pair<int32_t, int32_t>> sentSounds;  // sent to the peers
};
// The recording lambdas below capture nothing, so they need a global to write to. Tests replace it
// with an empty one to start a new stretch of recording.
MoveShow gShow;

class MoveShowTest : public MoveExecutionTest {
 protected:
  void SetUp() override {
    MoveExecutionTest::SetUp();
    gShow = MoveShow{};
    gInterfaceHooks.StartMoveAnimation = [](int32_t, uint32_t unit, uint32_t from, uint32_t to, int32_t step,
                                            int32_t arg, const int16_t*) {
      gShow.glides.emplace_back(unit, from, to, step, arg);
      return 1;
    };
    gNetHooks.NetSendMoveAnimation = [](uint32_t unit, uint32_t from, uint32_t to, int32_t step, int32_t arg) {
      gShow.sent.emplace_back(unit, from, to, step, arg);
    };
    gGameHooks.PlaySoundEntry = [](int32_t category, int32_t kind, int32_t, int32_t, int32_t) {
      gShow.sounds.emplace_back(category, kind);
    };
    gNetHooks.NetSendSoundEffect = [](int32_t category, int32_t kind, int32_t) {
      gShow.sentSounds.emplace_back(category, kind);
    };
    // The clock stands still at 5000, which makes the due times of queued units exact numbers.
    gGameHooks.Milliseconds = [] { return 5000u; };
    gPrefs.words[26] = 1;  // Show Move Animation
    gPrefs.words[30] = 0;  // Non-Player Animation Speed
    gPendingNetUnits = PendingNetUnits{};
  }
  // Hooks, network flags, the queue and the preferences are globals that outlive a test, so they
  // are put back before the base fixture is taken down.
  void TearDown() override {
    ResetInterfaceHooks();
    ResetNetHooks();
    gNetGameActive = 0;
    gNetHost = 0;
    gPendingNetUnits = PendingNetUnits{};
    std::memset(gPrefs.words, 0, sizeof gPrefs.words);
    MoveExecutionTest::TearDown();
  }
};

TEST_F(MoveShowTest, EveryStepGlidesHereAndOnThePeersAndTheMoveSounds) {
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  // The last argument, 3, is the stagger value and must arrive unchanged in each glide.
  ASSERT_TRUE(MoveUnit(unit, 1, 4, 0, 0, 3)) << gMoveFailReason;
  using Glide = std::tuple<uint32_t, uint32_t, uint32_t, int32_t, int32_t>;
  const std::vector<Glide> steps = {{unit, 1, 2, 0, 3}, {unit, 2, 3, 1, 3}, {unit, 3, 4, 2, 3}};
  EXPECT_EQ(gShow.glides, steps);
  EXPECT_EQ(gShow.sent, steps);
  // The sound's category is the unit type. One entry is expected for three steps: the sound
  // belongs to the move, not to its steps.
  const std::vector<std::pair<int32_t, int32_t>> sound = {{static_cast<int32_t>(UNIT_INFANTRY), 1}};
  EXPECT_EQ(gShow.sounds, sound);
  EXPECT_EQ(gShow.sentSounds, sound);

  // Taken back, it glides back over each step, the last first.
  gShow = MoveShow{};
  UndoUnitMove(unit, false, 2, false);
  EXPECT_EQ(gUnits[unit].area, 1u);
  // The step index counts the glides in the order shown, so the step from 4 to 3 is number 0
  // although it was the last one made. The final 2 is the argument given to the undo.
  const std::vector<Glide> back = {{unit, 4, 3, 0, 2}, {unit, 3, 2, 1, 2}, {unit, 2, 1, 2, 2}};
  EXPECT_EQ(gShow.glides, back);
  EXPECT_EQ(gShow.sent, back);
  // The unit is sent to 4 again because the checks below start from there.
  ASSERT_TRUE(MoveUnit(unit, 1, 4, 0, 0, 3));

  // A refused move neither glides nor sounds.
  gShow = MoveShow{};
  gUnits[unit].damage = 1;
  EXPECT_FALSE(MoveUnit(unit, 4, 5, 0, 0, 0));
  gUnits[unit].damage = 0;
  EXPECT_TRUE(gShow.glides.empty());
  EXPECT_TRUE(gShow.sounds.empty());

  // The computer's move sounds only with Non-Player Animation Speed set,
  // and not at all with Show Move Animation off.
  gPlayers[PLAYER_GER].words[OPTION_COMPUTER_CONTROLLED] = 1;
  ASSERT_TRUE(MoveUnit(unit, 4, 5, 0, 0, 0));
  EXPECT_TRUE(gShow.sounds.empty());
  EXPECT_EQ(gShow.glides.size(), 1u) << "the glide itself follows the animation preferences of the map";
  gPrefs.words[30] = 1;
  ASSERT_TRUE(MoveUnit(unit, 5, 6, 0, 0, 0));
  EXPECT_EQ(gShow.sounds.size(), 1u);
  gPrefs.words[26] = 0;
  ASSERT_TRUE(MoveUnit(unit, 6, 7, 0, 0, 0));
  // The recording is not emptied between these moves, so a size that stays at 1 means the last
  // move added no sound.
  EXPECT_EQ(gShow.sounds.size(), 1u);
  EXPECT_EQ(gShow.sentSounds.size(), 1u);
}

TEST_F(MoveShowTest, ANetworkClientQueuesItsMovedUnitsOnceEach) {
  const uint32_t a = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  const uint32_t b = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  ASSERT_TRUE(MoveUnit(a, 1, 2, 0, 0, 0));
  EXPECT_EQ(gPendingNetUnits.count, 0u) << "outside a network game";
  gNetGameActive = 1;
  gNetHost = 1;
  ASSERT_TRUE(MoveUnit(a, 2, 3, 0, 0, 0));
  EXPECT_EQ(gPendingNetUnits.count, 0u) << "the host sends its own units as they change";
  gNetHost = 0;
  // Three moves of two units follow as a client. The first is queued at 5000 and due at 7000; when
  // the same unit moves again at 6000 its entry is kept, not renewed to 8000 and not doubled.
  ASSERT_TRUE(MoveUnit(a, 3, 4, 0, 0, 0));
  ASSERT_TRUE(MoveUnit(b, 1, 2, 0, 0, 0));
  gGameHooks.Milliseconds = [] { return 6000u; };
  ASSERT_TRUE(MoveUnit(a, 4, 5, 0, 0, 0));
  ASSERT_EQ(gPendingNetUnits.count, 2u);
  EXPECT_EQ(gPendingNetUnits.entries[0].unit, a);
  EXPECT_EQ(gPendingNetUnits.entries[0].due, 7000u) << "the first due time stands";
  EXPECT_EQ(gPendingNetUnits.entries[1].unit, b);
  gUnits[b].damage = 1;
  EXPECT_FALSE(MoveUnit(b, 2, 3, 0, 0, 0));
  gUnits[b].damage = 0;
  EXPECT_EQ(gPendingNetUnits.count, 2u) << "a refused move queues nothing";

  // A full queue is flushed before the next unit is queued; when the flush
  // sends nothing due, there is no room.
  static int flushes;
  flushes = 0;
  gNetHooks.NetFlushPendingUnits = [](int32_t) {
    ++flushes;
    gPendingNetUnits.count = 0;
  };
  // The filler entries carry unit numbers from 1000 up, so neither test unit is already in the
  // queue and adding one really needs a free place.
  for (uint32_t i = 0; i < PENDING_NET_UNITS; ++i) gPendingNetUnits.entries[i] = PendingNetUnit{1000 + i, 0};
  gPendingNetUnits.count = PENDING_NET_UNITS;
  // The flush hook empties the queue, so the new unit is its sole entry afterwards.
  EXPECT_TRUE(QueuePendingNetUnit(b, 100));
  EXPECT_EQ(flushes, 1);
  EXPECT_EQ(gPendingNetUnits.count, 1u);
  // This flush counts its call but frees nothing, which leaves the queue full: the unit is turned
  // away and the count stays at its limit.
  gNetHooks.NetFlushPendingUnits = [](int32_t) { ++flushes; };
  for (uint32_t i = 0; i < PENDING_NET_UNITS; ++i) gPendingNetUnits.entries[i] = PendingNetUnit{1000 + i, 0};
  gPendingNetUnits.count = PENDING_NET_UNITS;
  EXPECT_FALSE(QueuePendingNetUnit(a, 100));
  EXPECT_EQ(gPendingNetUnits.count, PENDING_NET_UNITS);
}

}  // namespace
