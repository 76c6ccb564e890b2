// A new game from a fixture scenario, the die slots and the attack
// selection.

#include <string>
#include <vector>

#include "engine/random.h"
#include "game/state/area_status.h"
#include "game/startup/art_file.h"
#include "game/startup/load_progress.h"
#include "game/startup/map_geometry.h"
#include "game/state/new_game.h"
#include "game/state/state_queries.h"
#include "tests/game/scenario_fixture.h"

namespace {

// Drives NewGame from a four-area scenario and checks the state it leaves as well as the order of
// its steps, then covers the stored die rolls and the choice of units for an attack. The hooks
// installed in SetUp append a line to gSteps when they run, and several of those lines quote
// global state at that moment, so comparing the log checks order and contents together. Random
// results are checked by copying the seeded generator and making the same draws from the copy.
std::vector<std::string> gSteps;

class NewGameTest : public ScenarioTest {
 protected:
  void SetUp() override {
    ScenarioTest::SetUp();
    InstallUnitTypes();
    std::memset(gScenarioFiles, 0, sizeof gScenarioFiles);
    WideCopyN(gScenarioFiles[1], SCENARIO_FILE_CHARS, u"ostravoregions39.txt");
    gSelectedScenario = 1;
    gSteps.clear();
    // The zoom starts at 0 and the first zoom level is 3000, so "zoom 3000" in the log shows that
    // the zoom was set before the first progress step.
    gZoomLevels[0] = 3000;
    gMapZoom = 0;
    gLoadProgressSuppressed = 0;
    // Each step of the progress bar pumps one frame first.
    gLoadProgressHooks.PumpFrame = [] { gSteps.push_back("progress, zoom " + std::to_string(gMapZoom)); };
    // The real recount is wired in because the next hook logs Berlin's unit count, which has to be
    // made before the frozen areas are evaluated.
    gGameHooks.RecomputeAreaStatus = RecomputeAreaStatus;
    // The frozen areas are evaluated on turn 1 with every area counted.
    gGameHooks.EvaluateFrozenAreas = [] {
      gSteps.push_back("frozen areas, turn " + std::to_string(gTurn) + ", Berlin's units " +
                       std::to_string(gAreas[1].unitCount[0][PLAYER_GER]));
    };
    gGameHooks.ApplyFactoryMultipliers = [] { gSteps.push_back("factory multipliers"); };
    gGameHooks.ResetReplayTimeIndex = [] {
      gSteps.push_back("replay index");
      // The die slots are rolled last.
      for (uint8_t slot : gDieSlots) EXPECT_EQ(slot, 0);
    };
  }

  void TearDown() override {
    // The progress hooks are global and would go on writing to gSteps in later tests.
    ResetLoadProgressHooks();
    ScenarioTest::TearDown();
  }

  void WriteScenario() {
    // The numbers after the type in a UNIT row are counts by experience level. "UNIT,5,2,1,0"
    // gives 2 + 1 + 0 = 3 infantry, and "UNIT,8,0,0,1" gives one armor of experience 2.
    Write("ostravoregions39.txt",
          "DATE,9,1939\n"
          "PLAYER_LIST,1,1\nPLAYER_LIST,4,9\n"
          "ALLY_LIST,1,1,2\nALLY_LIST,3,4,5\n"
          "NATION_PLAYER,1,1\nNATION_PLAYER,9,4\n"
          "FACMULT,1,2,0\n"
          "REGION,1,Berlin,1,1,2\nCONNECT,2,3\nUNIT,18,1\nUNIT,17,1\nUNIT,5,2,1,0\n"
          "REGION,2,Ruhr,1,1,2\nCONNECT,1\nUNIT,17,1\n"
          "REGION,3,North Sea,0,0,1\nCONNECT,1,4\n"
          "REGION,4,London,4,9,2\nCONNECT,3\nUNIT,18,1\nUNIT,8,0,0,1\n");
    // Ports come from this second file; the row for area 1 gives Berlin the single port that makes
    // its factory output count as coastal.
    Write("ostravoareadata.txt", "PORT,1,3\nPORT,4,3\n");
  }
};

TEST_F(NewGameTest, TheScenarioBecomesARunningGameInTheStatedOrder) {
  WriteScenario();
  gPlayerAutoFlag[PLAYER_GER] = 1;  // the first player not run by the computer views
  WideCopyN(gAreaDataFileName, 512, u"left over.txt");
  WideCopyN(gRegionLocFileName, 512, u"left over.txt");
  gPopMultiplier = 7;
  gBuildRestrict[0][UNIT_INFANTRY] = 9;
  // The copy must be taken after seeding and before NewGame. Its first draws then have to match
  // the postures in player order, so any earlier draw inside NewGame would break the comparison.
  SeedTwister(gRandom, 1234);
  MersenneTwister replay = gRandom;

  ASSERT_TRUE(NewGame());

  // The frozen areas come after the recount, as Berlin's 5 units (a factory, a rail line and 3
  // infantry) show, and before the factory multipliers.
  EXPECT_EQ(gSteps, (std::vector<std::string>{"progress, zoom 3000", "progress, zoom 3000",
                                              "frozen areas, turn 1, Berlin's units 5", "factory multipliers",
                                              "progress, zoom 3000", "replay index"}));
  EXPECT_EQ(gViewingPlayer, PLAYER_JAP);
  for (uint32_t p = PLAYER_GER; p <= PLAYER_NEU; ++p) {
    EXPECT_EQ(gAiPosture[p], RandomBelow(replay, 100)) << "posture of player " << p;
  }
  EXPECT_EQ(gAiPosture[PLAYER_NONE], 0);
  for (uint32_t nation : {1u, 25u, 49u}) {
    EXPECT_EQ(gBuildRestrict[nation][UNIT_INFANTRY], 2);
    EXPECT_EQ(gBuildRestrict[nation][UNIT_SUPPLY], 2);
    EXPECT_EQ(gBuildRestrict[nation][UNIT_FREE_SLOT], 2);
    EXPECT_EQ(gBuildRestrict[nation][UNIT_RAIL_LINE], 0);
    EXPECT_EQ(gBuildRestrict[nation][UNIT_RESOURCE], 0);
    EXPECT_EQ(gBuildRestrict[nation][UNIT_POPULATION], 0);
  }
  EXPECT_EQ(gBuildRestrict[0][UNIT_INFANTRY], 9);  // nation 0 is no nation
  EXPECT_EQ(gAreaDataFileName[0], 0);
  EXPECT_EQ(gRegionLocFileName[0], 0);
  EXPECT_EQ(gPopMultiplier, 1u);
  EXPECT_EQ(gTurn, 1u);
  // The DATE row names the month first: 9, then 1939.
  EXPECT_EQ(gYear, 1939u);
  EXPECT_EQ(gMonth, 9u);

  // The scenario's units, placed and counted.
  EXPECT_EQ(CountUnits(PLAYER_GER, 1, UNIT_FACTORY), 1);
  EXPECT_EQ(CountUnits(PLAYER_GER, 1, UNIT_INFANTRY), 3);
  EXPECT_EQ(CountUnits(PLAYER_GER, 2, UNIT_RAIL_LINE), 1);
  EXPECT_EQ(CountUnits(PLAYER_UN, 4, UNIT_ARMOR), 1);
  EXPECT_EQ(gUnits[FindPlayerUnit(UNIT_ARMOR, PLAYER_UN, 4)].experience, 2);
  EXPECT_EQ(gAreas[1].unitCount[UNIT_INFANTRY][PLAYER_GER], 3);
  EXPECT_EQ(gAreas[1].unitCount[0][PLAYER_GER], 5);
  // One rail line in Berlin and one in the Ruhr.
  EXPECT_EQ(gPlayerStates[PLAYER_GER].unitTotals[UNIT_RAIL_LINE], 2u);
  EXPECT_EQ(gAreas[1].portCount, 1u);
  // The multipliers are set after the first recount; the stand-in sets none.
  EXPECT_EQ(gAreas[1].factoryOutput, 0u);

  // A stored roll runs from 1 to 100, which leaves 0 free to mark a slot that was never filled.
  for (uint32_t slot = 0; slot < DIE_SLOT_COUNT; ++slot) {
    EXPECT_GE(gDieSlots[slot], 1) << slot;
    EXPECT_LE(gDieSlots[slot], 100) << slot;
  }
}

TEST_F(NewGameTest, FactoriesOfANationWithoutAMultiplierProduceNothing) {
  WriteScenario();
  gGameHooks.ApplyFactoryMultipliers = [] {
    gNations[1].factoryMultiplier = 2;
    gNations[9].factoryMultiplier = -1;  // no FACMULT rule holds
  };
  ASSERT_TRUE(NewGame());
  // NewGame counted the areas before the multipliers were set, so the outputs stay old until this
  // recount. Berlin's one factory then yields 1 * 2 = 2.
  RecomputeAreaStatus(0);
  EXPECT_EQ(gAreas[1].factoryOutput, 2u);
  EXPECT_EQ(gAreas[1].coastalFactoryOutput, 2u);
  EXPECT_EQ(gAreas[4].factoryOutput, 0u);
  EXPECT_EQ(AreaSupplyValue(4, 0, PLAYER_UN, true), 0 + 0 + 0 + 1);  // factories count 0, not -1
  UpdateSupplyNetwork(PLAYER_UN);
  EXPECT_TRUE(AreaIsolatedFor(4, PLAYER_UN));  // no output: no supply source
  UpdateSupplyNetwork(PLAYER_GER);
  EXPECT_FALSE(AreaIsolatedFor(1, PLAYER_GER));
  // The Ruhr has no factory, so its supply has to come from Berlin, Germany's only source here.
  EXPECT_FALSE(AreaIsolatedFor(2, PLAYER_GER));
}

TEST_F(NewGameTest, EveryPlayerRunByTheComputerLeavesGermanyViewing) {
  WriteScenario();
  for (uint32_t p = 0; p < PLAYER_COUNT; ++p) gPlayerAutoFlag[p] = 1;
  // Starting from another player shows that Germany is actually written as the fallback and not
  // just left in place.
  gViewingPlayer = PLAYER_UN;
  ASSERT_TRUE(NewGame());
  EXPECT_EQ(gViewingPlayer, PLAYER_GER);
}

// No scenario file is written, so loading fails after the first progress step. The turn stays 0
// and no die slot is filled.
TEST_F(NewGameTest, AScenarioThatDoesNotLoadStopsBeforeAnyUnitIsMade) {
  EXPECT_FALSE(NewGame());
  EXPECT_EQ(gSteps, (std::vector<std::string>{"progress, zoom 3000"}));
  EXPECT_EQ(gUnitCount, 0u);
  EXPECT_EQ(gTurn, 0u);
  for (uint8_t slot : gDieSlots) EXPECT_EQ(slot, 0);
}

class DieSlotsAndSelection : public GameWorld {};

// An empty slot costs two draws, one for the answer and one for the refill, while a filled slot
// costs only the refill. The copied generator would fall out of step if that changed.
TEST_F(DieSlotsAndSelection, SlotsHoldRollsPlusOneAndRefillWhenDrawn) {
  SeedTwister(gRandom, 99);
  MersenneTwister replay = gRandom;
  // Never filled: a fresh roll, then the slot is filled.
  const int32_t fresh = RollDieSlot(5);
  EXPECT_EQ(fresh, RandomBelow(replay, 100));
  EXPECT_EQ(gDieSlots[5], RandomFromOne(replay, 100));
  // Filled: the stored roll, and a new one is stored.
  const uint8_t stored = gDieSlots[5];
  EXPECT_EQ(RollDieSlot(5), stored - 1);
  EXPECT_EQ(gDieSlots[5], RandomFromOne(replay, 100));
  // Beyond the table: a draw that stores nothing.
  uint8_t before[DIE_SLOT_COUNT];
  std::memcpy(before, gDieSlots, sizeof before);
  EXPECT_EQ(RollDieSlot(512), RandomBelow(replay, 100));
  EXPECT_EQ(std::memcmp(before, gDieSlots, sizeof before), 0);
  // The upper end: a stored 100 is handed out as 99, the highest value of a fresh roll.
  gDieSlots[7] = 100;
  EXPECT_EQ(RollDieSlot(7), 99);
}

TEST_F(DieSlotsAndSelection, UnitsAreChosenOnceAndAtMost512) {
  const uint32_t a = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  const uint32_t b = Make(UNIT_ARMOR, PLAYER_GER, 1);
  Make(UNIT_INFANTRY, PLAYER_JAP, 1, 2);
  EXPECT_EQ(AddAreaUnitsToSelection(1, PLAYER_GER, 0, 0, 0, true), 2u);
  EXPECT_EQ(gAttackTarget.attacker, PLAYER_GER);
  // Without the restart flag the earlier choice stays, and units already in it are neither added
  // nor counted again.
  EXPECT_EQ(AddAreaUnitsToSelection(1, PLAYER_GER, 0, 0, 0, false), 0u);
  EXPECT_EQ(gAttackSelection.count, 2u);
  // The newest unit of the area comes first, so the armor precedes the infantry made before it.
  EXPECT_EQ(gAttackSelection.ids[0], b);
  EXPECT_EQ(gAttackSelection.ids[1], a);
  EXPECT_EQ(AddAreaUnitsToSelection(1, PLAYER_GER, 0, UNIT_ARMOR, 0, true), 1u);

  for (int i = 0; i < 520; ++i) Make(UNIT_INFANTRY, PLAYER_GER, 2);
  // The armor chosen above still holds one place, so only 511 of the 520 infantry fit below the
  // limit of 512.
  EXPECT_EQ(AddAreaUnitsToSelection(2, PLAYER_GER, 0, 0, 0, false), 511u);
  EXPECT_EQ(gAttackSelection.count, ATTACK_SELECTION_MAX);
  EXPECT_EQ(AddAreaUnitsToSelection(2, PLAYER_GER, 0, 0, 0, false), 0u);
  EXPECT_EQ(AddAreaUnitsToSelection(600, PLAYER_GER, 0, 0, 0, true), 0u);
}

TEST_F(DieSlotsAndSelection, TheDefenderIsFoundWhenNotGiven) {
  SetAttackTarget(5, PLAYER_GER, 0);
  EXPECT_EQ(gAttackTarget.area, 5u);
  EXPECT_EQ(gAttackTarget.attacker, PLAYER_GER);
  EXPECT_EQ(gAttackTarget.defender, PLAYER_UN);  // the land area's owner
  Make(UNIT_HEAVY_FLEET, PLAYER_UN, 3, 4);
  // Made last, the German fleet heads the area's list, so the search has to step over the
  // attacker's own unit to reach the other one.
  Make(UNIT_HEAVY_FLEET, PLAYER_GER, 3);
  SetAttackTarget(3, 0, -1);  // the attacker stays
  EXPECT_EQ(gAttackTarget.attacker, PLAYER_GER);
  EXPECT_EQ(gAttackTarget.defender, PLAYER_UN);  // the first unit at sea not the attacker's
  // With neither an owner nor a unit to take as defender the result is 0, whereas a defender that
  // is passed in is kept without a search.
  SetAttackTarget(6, PLAYER_GER, 0);
  EXPECT_EQ(gAttackTarget.defender, 0u);
  SetAttackTarget(6, PLAYER_GER, PLAYER_SOV);
  EXPECT_EQ(gAttackTarget.defender, PLAYER_SOV);
}

}  // namespace
