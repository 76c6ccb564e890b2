/*
 * Steps the turn state machine through UpdateGamePhase and checks what it leaves in the globals.
 * The fixture puts small lambdas in the save, victory, computer player and screen hooks; they
 * capture nothing, so they report through gLog. It also sets up a game of two computer players in
 * September 1939, standing at Germany's turn start. Tests change that state, step the machine by
 * hand or with RunUntilTurn, and compare the phases, the dates, the log lines and the recorded
 * hook calls.
 */
#include "rules/turn/phase_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/game/game_fixture.h"
#include "game/records/area_record.h"
#include "game/state/hooks.h"
#include "game/startup/preferences.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/message_log.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/replay_recorder.h"
#include "rules/turn/startup.h"
#include "rules/hooks/turn_hooks.h"

namespace {

// Holds what the hooks recorded during one test. One field works the other way: victoryAtTurnEnd
// is set by a test and is the answer CheckVictory gives at the turn end.
struct PhaseLog {
  std::vector<std::u16string> saves;
  std::vector<uint32_t> aiTurns;      // players whose movement slice ran
  std::vector<uint32_t> tallies;      // players whose production tally ran
  int victoryChecksAtTurnEnd = 0;
  bool victoryAtTurnEnd = false;
  int32_t switchedTo = 0;
};
PhaseLog gLog;

std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

class PhaseMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearGameTables();
    ResetTurnHooks();
    ResetInterfaceHooks();
    ResetAiHooks();
    ResetNetHooks();
    ResetGameHooks();
    InitReplayRecorder();
    ClearMessages();
    gLog = PhaseLog{};
    gRunning = 1;
    // Clears all preferences, so the autosave switched on below is the only one set.
    std::memset(gPrefs.words, 0, 800);
    gPrefs.words[PREF_AUTO_SAVE] = 1;
    gTurnHooks.SaveGame = [](const char16_t* name) {
      gLog.saves.emplace_back(name);
      return true;
    };
    // Checks made at other moments than the turn end are neither counted nor answered with a
    // victory, so this hook can end the game only at a turn end.
    gTurnHooks.CheckVictory = [](int32_t atTurnEnd) {
      if (atTurnEnd) ++gLog.victoryChecksAtTurnEnd;
      return atTurnEnd != 0 && gLog.victoryAtTurnEnd;
    };
    gAiHooks.AiTakeTurn = [](uint32_t player, uint32_t state[10]) -> uint32_t {
      gLog.aiTurns.push_back(player);
      state[0] = 0;
      return 0;
    };
    gAiHooks.AiTallyForces = [](uint32_t player, AiTurnWords state) {
      gLog.tallies.push_back(player);
      // From 1 the word goes to 2, then 3, then back to 0, which takes three calls. The two-turn
      // test relies on this when it expects twelve tallies from four production phases.
      state.words[0] = state.words[0] < 3 ? state.words[0] + 1 : 0;  // three slices
      return state;
    };
    gInterfaceHooks.SwitchToScreen = [](int32_t id, int32_t) { gLog.switchedTo = id; };

    // Two sides, both left to the computer, on a small map.
    gPlayerOrder[0] = PLAYER_GER;
    gPlayerOrder[1] = PLAYER_UN;
    gPlayerOrder[2] = PLAYER_NEU;
    for (uint32_t p : {PLAYER_GER, PLAYER_UN}) {
      gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] = 1;
      gPlayers[p].words[OPTION_COMPUTER_PRODUCTION] = 1;
    }
    // The count takes in record 0, which holds no area, so 4 covers areas 1 to 3.
    gAreaCount = 4;
    gAreas[1].owner = PLAYER_GER;
    gAreas[2].owner = PLAYER_UN;
    gAreas[3].owner = PLAYER_UN;
    gUnitCount = 2;
    gUnits[1].type = UNIT_INFANTRY;
    gScenarioNumber = 3;
    gYear = 1939;
    gMonth = 9;
    gTurn = 1;
    gCurrentPlayer = PLAYER_GER;
    gPhase = PHASE_TURN_START;
  }
  void TearDown() override {
    ResetTurnHooks();
    ResetInterfaceHooks();
    ResetAiHooks();
    ClearMessages();
    FreeReplayRecorder();
  }

  // Steps until the game reaches the turn, recording every change of phase
  // or player.
  std::vector<std::pair<uint32_t, uint32_t>> RunUntilTurn(uint32_t turn, int maxSteps = 500) {
    // The trace opens with the state before the first step, so the starting player and phase are
    // part of what a test compares.
    std::vector<std::pair<uint32_t, uint32_t>> trace{{gCurrentPlayer, gPhase}};
    // The step limit makes a machine that is stuck in one phase fail the test's expectations
    // instead of looping for ever.
    for (int i = 0; i < maxSteps && gTurn < turn && gPhase != PHASE_GAME_OVER; ++i) {
      UpdateGamePhase();
      // Only a change is noted. A phase that takes several steps, such as production with its
      // three tally slices, still gives one entry.
      if (trace.back() != std::make_pair(gCurrentPlayer, gPhase)) trace.emplace_back(gCurrentPlayer, gPhase);
    }
    return trace;
  }
};

TEST_F(PhaseMachineTest, TwoGameTurnsOfTwoComputerPlayers) {
  const auto trace = RunUntilTurn(3);
  using P = std::pair<uint32_t, uint32_t>;
  std::vector<P> oneTurn;
  for (uint32_t p : {PLAYER_GER, PLAYER_UN}) {
    // Written as plain numbers, so the comparison also fixes the values behind the phase names.
    for (uint32_t phase : {1u, 2u, 3u, 4u, 5u, 6u}) oneTurn.emplace_back(p, phase);
  }
  std::vector<P> expected = oneTurn;
  expected.insert(expected.end(), oneTurn.begin(), oneTurn.end());
  // The step that raises the turn to 3 has already put Germany back at phase 1, and the loop ends
  // before that phase runs.
  expected.emplace_back(PLAYER_GER, 1u);
  EXPECT_EQ(trace, expected);

  EXPECT_EQ(gTurn, 3u);
  // Each game turn adds three months: 9 becomes 12, and 12 + 3 = 15 wraps to 3 in the following
  // year.
  EXPECT_EQ(gMonth, 3u);  // September, December, March
  EXPECT_EQ(gYear, 1940u);
  EXPECT_EQ(gLog.aiTurns, (std::vector<uint32_t>{1, 4, 1, 4}));
  EXPECT_EQ(gLog.tallies.size(), 12u);  // three tally slices per production phase
  // The check belongs to the game turn, not the player turn: four player turns give two checks.
  EXPECT_EQ(gLog.victoryChecksAtTurnEnd, 2);

  std::vector<std::string> saves;
  for (const std::u16string& s : gLog.saves) saves.push_back(Narrow(s));
  // The name is built from the scenario number, the game turn, the player's place in the order,
  // short player and season names, and the year. The allied player is 2 here although its player
  // number is 4.
  EXPECT_EQ(saves, (std::vector<std::string>{"AutoSave 03 01 1 Ge Fa 1939", "AutoSave 03 01 2 We Fa 1939",
                                             "AutoSave 03 02 1 Ge Wi 1939", "AutoSave 03 02 2 We Wi 1939"}));

  // Banners in the log, one empty line before each.
  std::vector<std::string> log;
  for (int i = 0; i < gMessageLog.count; ++i) log.push_back(Narrow(gMessageLog.lines[i]));
  ASSERT_GE(log.size(), 8u);
  // With the empty line in front, a banner takes two lines, so banners stand at odd indexes: 1 and
  // 3 for Germany, 5 and 7 for the Allies, and 9 opens the next turn.
  EXPECT_EQ(log[0], "");
  EXPECT_EQ(log[1], "Fall 1939 German movement phase");
  EXPECT_EQ(log[3], "Fall 1939 German production phase");
  EXPECT_EQ(log[5], "Fall 1939 Allied movement phase");
  EXPECT_EQ(log[9], "Winter 1939 German movement phase");

  // One history time per player turn.
  EXPECT_EQ(gReplayRecorder.recordingTime, 4);
}

TEST_F(PhaseMachineTest, DiceAreRefilledWhenTheGameTurnChanges) {
  RunUntilTurn(1);
  // Run Germany's turn to its end: the round is still open.
  while (!(gCurrentPlayer == PLAYER_UN && gPhase == PHASE_TURN_START)) UpdateGamePhase();
  EXPECT_EQ(gUnits[1].dice.count, 0);
  while (gTurn == 1) UpdateGamePhase();
  EXPECT_EQ(gUnits[1].dice.count, 16);
  EXPECT_EQ(gUnits[2].dice.count, 0);  // a free record keeps its pool
}

// A round opened by Germany still checks the war entry of the United States
// and of the Soviet Union at the turn change, once each.
TEST_F(PhaseMachineTest, TheTurnChangeChecksTheWarEntryOfBothPowers) {
  // Static because a lambda without captures cannot reach a local vector. It therefore outlives
  // the test body and is cleared before use.
  static std::vector<uint32_t> checked;
  checked.clear();
  gTurnHooks.CheckWarEntry = [](uint32_t player) { checked.push_back(player); };
  RunUntilTurn(2);
  // The Soviet Union is checked although it has no place in the fixture's player order.
  EXPECT_EQ(checked, (std::vector<uint32_t>{PLAYER_UN, PLAYER_SOV}));
}

TEST_F(PhaseMachineTest, AnOrderWithoutNeutralStillClosesItsRound) {
  // The neutral entry is replaced by an empty slot, which has to close the round just as well.
  gPlayerOrder[2] = 0;
  gMonth = 11;
  const auto trace = RunUntilTurn(2);
  EXPECT_EQ(gTurn, 2u);
  EXPECT_EQ(gCurrentPlayer, PLAYER_GER);
  // 11 + 3 = 14, which wraps to month 2 and takes the year on to 1940.
  EXPECT_EQ(gMonth, 2u);  // November + 3
  EXPECT_EQ(gYear, 1940u);
}

TEST_F(PhaseMachineTest, AutosaveStopsAtTurn100) {
  gTurn = 99;
  while (gTurn == 99) UpdateGamePhase();
  // One save for each of the two player turns of turn 99. The loop above stops as turn 100 begins,
  // before Germany's turn start has run.
  EXPECT_EQ(gLog.saves.size(), 2u);
  while (gTurn == 100 && gCurrentPlayer == PLAYER_GER) UpdateGamePhase();
  // Germany has now played its part of turn 100, and the number of saves has not moved.
  EXPECT_EQ(gLog.saves.size(), 2u);
}

TEST_F(PhaseMachineTest, FailedAutosaveLeavesALogLine) {
  gTurnHooks.SaveGame = [](const char16_t*) { return false; };
  UpdateGamePhase();
  // A single step from the turn start both tries the save and reports the failure, with the full
  // name of the save in the line.
  EXPECT_EQ(Narrow(gMessageLog.lines[gMessageLog.count - 1]), "Autosave failed: AutoSave 03 01 1 Ge Fa 1939");
}

TEST_F(PhaseMachineTest, VictoryAtTheTurnEndEndsTheGame) {
  gLog.victoryAtTurnEnd = true;
  // The bound of 5 is not reached, because RunUntilTurn also stops at PHASE_GAME_OVER.
  RunUntilTurn(5);
  EXPECT_EQ(gPhase, PHASE_GAME_OVER);
  // Turn 1 was played to its end and the turn counter had moved on by the time the game stopped.
  EXPECT_EQ(gTurn, 2u);
  EXPECT_EQ(gVictoryPhase, PHASE_TURN_START);
  EXPECT_EQ(gLog.switchedTo, 23);
}

TEST_F(PhaseMachineTest, APersonsMovementWaitsForTheInterface) {
  gPlayers[PLAYER_GER].words[OPTION_COMPUTER_CONTROLLED] = 0;
  UpdateGamePhase();
  EXPECT_EQ(gComputerTurn, 0);
  // The extra steps show that the movement phase holds however often the machine is called while a
  // person has the turn.
  for (int i = 0; i < 5; ++i) UpdateGamePhase();
  EXPECT_EQ(gPhase, PHASE_MOVEMENT);
  EXPECT_EQ(gViewingPlayer, PLAYER_GER);
  EXPECT_TRUE(gLog.aiTurns.empty());
}

TEST_F(PhaseMachineTest, ParkingAndQuitting) {
  gPhase = PHASE_PRODUCTION;
  gPhaseRequest = 1;
  UpdateGamePhase();
  EXPECT_EQ(gPhase, PHASE_PARKED);
  EXPECT_EQ(gParkedPhase, PHASE_PRODUCTION);
  // The request is used up by the step that parks the game, so the next step does not find it
  // again.
  EXPECT_EQ(gPhaseRequest, 0u);
  gPhase = PHASE_QUIT;
  UpdateGamePhase();
  EXPECT_EQ(gRunning, 0);
  gRunning = 1;
}

TEST_F(PhaseMachineTest, APlayerOutOfTheGameIsPassedOver) {
  // The entry holds the turn on which the player left, not a plain flag.
  gPlayerOut[PLAYER_GER] = 1;  // left on turn 1
  gTurn = 2;
  UpdateGamePhase();
  // The turn start leads straight to the change of player, skipping movement and production, so no
  // computer slice is recorded.
  EXPECT_EQ(gPhase, PHASE_NEXT_PLAYER);
  UpdateGamePhase();
  EXPECT_EQ(gCurrentPlayer, PLAYER_UN);
  EXPECT_TRUE(gLog.aiTurns.empty());
}

TEST_F(PhaseMachineTest, PlayByEmailHandsOverOnlyBetweenPasswordGroups) {
  struct Case {
    uint32_t germanGroup;
    uint32_t alliedGroup;
    uint32_t phase;
    uint32_t current;
  };
  // With both players in group 1 the turn passes directly to the Allies. With groups 1 and 2 the
  // machine stops at the hand-over, and Germany remains the current player until that is done.
  const Case cases[] = {{1, 1, PHASE_TURN_START, PLAYER_UN}, {1, 2, PHASE_PBEM_HANDOVER, PLAYER_GER}};
  for (const Case& c : cases) {
    for (uint32_t p : {PLAYER_GER, PLAYER_UN}) {
      gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] = 0;
      gPbemPasswordSet[p] = 1;
    }
    gGameKind = 1;
    gHumanPlayerNumber[PLAYER_GER] = c.germanGroup;
    gHumanPlayerNumber[PLAYER_UN] = c.alliedGroup;
    // Both cases run on the same globals, so the player, the phase and the hand-over target are
    // put back before each step.
    gHandoverPlayer = 0;
    gCurrentPlayer = PLAYER_GER;
    gPhase = PHASE_NEXT_PLAYER;
    UpdateGamePhase();
    EXPECT_EQ(gPhase, c.phase) << c.alliedGroup;
    EXPECT_EQ(gCurrentPlayer, c.current) << c.alliedGroup;
    if (c.phase == PHASE_PBEM_HANDOVER) {
      // The next player waits here while the current player is unchanged.
      EXPECT_EQ(gHandoverPlayer, PLAYER_UN);
      EXPECT_EQ(gViewingPlayer, PLAYER_GER);
      UpdateGamePhase();  // the hand-over screen shows the last person's view
      EXPECT_EQ(gViewingPlayer, gCurrentPlayer);
    }
  }
}

}  // namespace

namespace {

// The war-readiness garrison rule counts infantry, militia, airborne and
// armor that the player raised itself: artillery, flak and the militia the
// rules made stand in no garrison.
TEST_F(PhaseMachineTest, AGarrisonDeficitCountsOnlyTheLandUnitsOfTheGarrisonRule) {
  static std::vector<std::pair<int32_t, int32_t>> changes;  // code, amount
  changes.clear();
  gTurnHooks.ChangeUsWarReadiness = [](int32_t code, int32_t fixed, int32_t, int32_t, const char16_t*) {
    changes.emplace_back(code, fixed);
    return true;
  };
  AreaRecord& a = gAreas[3];
  a.node = ListNode{3, LIST_KIND_AREA};
  a.garrisonReq = 5;
  a.garrisonRule[0] = 1;
  a.garrisonRule[1] = PLAYER_UN;
  a.garrisonRule[20] = 50;  // percent of the deficit
  for (uint32_t type : {UNIT_INFANTRY, UNIT_INFANTRY, UNIT_ARTILLERY, UNIT_ARTILLERY, UNIT_FLAK}) {
    // Stops the test if a unit cannot be created, since a missing one would change the garrison
    // the deficit is worked out from.
    ASSERT_NE(CreateUnits(type, PLAYER_UN, 1, 3, false, true, 0), 0u);
  }
  const uint32_t made = CreateUnits(UNIT_MILITIA, PLAYER_UN, 1, 3, false, true, 0);
  ASSERT_NE(made, 0u);
  // Marks the militia as made by the rules, which keeps it out of the garrison count.
  gUnits[made].creationFlag = 1;

  gCurrentPlayer = PLAYER_UN;
  gPhase = PHASE_TURN_START;
  UpdateGamePhase();
  // The yearly change (30), then the deficit: 5 - 2 infantry = 3, half of it.
  EXPECT_EQ(changes, (std::vector<std::pair<int32_t, int32_t>>{{30, 0}, {31, 1}}));
}

}  // namespace
