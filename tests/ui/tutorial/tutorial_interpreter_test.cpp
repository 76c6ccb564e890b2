// The tutorial's step machine on a small world, without a window: what
// completes each kind of step, the timed-out state, conditions, skipped and
// held button steps, the counts and the flags the combat rules read.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/screens.h"
#include "engine/script_file.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/startup/preferences.h"
#include "game/state/hooks.h"
#include "platform/clock.h"
#include "rules/combat/combat_hooks.h"
#include "rules/turn/message_log.h"
#include "ui/tutorial/tutorial_interpreter.h"
#include "ui/tutorial/tutorial_script.h"

namespace {

// Each test feeds script text through the real parser, then plays the part of the frame loop: it
// writes the selection, key and phase globals or reports an action, calls UpdateTutorial, and
// reads the state back. Across these tests 0 means stopped, 1 waiting for the next step, 2 shown,
// 3 timed out and 4 held for a screen. The script, counters and game records are globals, so SetUp
// resets what the tests rely on and Load clears the former script first. Timed waits are ended by
// moving the deadline into the past, not by sleeping.
class TutorialInterpreterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gAreaCount = 5;
    gUnitCount = 20;
    for (uint32_t u = 0; u < 20; ++u) gUnits[u] = UnitRecord{};
    gSelection = SelectionBlock{};
    gPhase = 2;
    gCurrentPlayer = 1;
    gPlayers[1].words[OPTION_COMPUTER_CONTROLLED] = 0;
    gKeyCode = 0;
    gClickRecord = ClickRecord{};
    ClearMessages();
    InstallTutorial();
  }
  void TearDown() override {
    ClearTutorial();
    gAreaCount = 0;
    gUnitCount = 0;
    gKeyCode = 0;
  }

  // StartTutorial leaves the first step in state 1, so a test must still let the deadline pass,
  // through ShowStep or by hand, before that step acts.
  static void Load(const std::u16string& text) {
    ClearTutorial();
    ScriptFile reader;
    SetScriptLineHandler(&reader, ParseTutorialScript);
    RunScriptText(&reader, text.c_str(), static_cast<int>(text.size()));
    FinishTutorialScript();
    StartTutorial();
  }
  // Frames until the step with the id is shown (state 2).
  static void ShowStep(int32_t id) {
    // Three frames at most, so a step that is never reached fails the asserts below instead of
    // looping for ever. Those asserts leave this helper, not the calling test.
    for (int i = 0; i < 3 && !(gTutorialScript.state == 2 && gTutorialScript.currentId == id); ++i) {
      gTutorialScript.deadline = PlatformMilliseconds() - 1;
      UpdateTutorial();
    }
    ASSERT_EQ(gTutorialScript.state, 2);
    ASSERT_EQ(gTutorialScript.currentId, id);
  }
  static void PlaceUnit(uint32_t u, uint32_t type, uint32_t area) {
    gUnits[u].type = type;
    gUnits[u].owner = 1;
    gUnits[u].area = area;
  }
};

TEST_F(TutorialInterpreterTest, AMoveStepCountsEachArrivingUnitOfItsType) {
  // The numbers are type 5, three arrivals, area 2. The 60000 ms keeps the step from timing out
  // while the test runs.
  Load(u"TutorialNew(3)\nTutId(1)\nTutMoveTypeTo(5, 3, 2)\nTutTimes(60000, 0)\nTutId(2)\nTutMap(3)\nTutTimes(60000,0)\n");
  TutorialCountMove(5, 2);  // before the step is shown: not counted
  ShowStep(1);
  EXPECT_EQ(gTutorialScript.highlightArea, 2);
  TutorialCountMove(5, 2);
  TutorialCountMove(8, 2);  // another type
  TutorialCountMove(5, 3);  // another area
  TutorialCountPickUp(5);   // not a pick-up step
  TutorialCountRepair(5);   // nor a repair step
  UpdateTutorial();
  EXPECT_EQ(gTutorialActionCount, 1);
  TutorialCountMove(5, 2);
  UpdateTutorial();
  EXPECT_EQ(gTutorialScript.state, 2);
  TutorialCountMove(5, 2);  // the third one
  UpdateTutorial();
  EXPECT_EQ(gTutorialScript.state, 1);
  EXPECT_EQ(gTutorialScript.nextId, 2);
  // The count is back at 0 once the step completes, so the three arrivals can't count towards step
  // 2.
  EXPECT_EQ(gTutorialActionCount, 0);
}

TEST_F(TutorialInterpreterTest, SelectionStepsCompleteOnWhatIsHeld) {
  Load(u"TutorialNew(4)\nTutId(1)\nTutMap(3)\nTutTimes(60000,0)\nTutId(2)\nTutPickUp(8)\nTutTimes(60000,0)\n"
       u"TutId(3)\nTutClearHand()\nTutTimes(60000,0)\nTutId(4)\nTutMap(4)\nTutTimes(60000,0)\n");
  PlaceUnit(6, 5, 3);
  PlaceUnit(7, 8, 3);
  ShowStep(1);
  gSelection.heldUnit = 6;
  gSelection.heldArea = 2;  // picked up elsewhere
  UpdateTutorial();
  EXPECT_EQ(gTutorialScript.state, 2);
  // Unit 6 stood in area 3 all along, so it is heldArea, not the unit's own area, that completes
  // the step.
  gSelection.heldArea = 3;
  UpdateTutorial();
  EXPECT_EQ(gTutorialScript.state, 1);
  ShowStep(2);
  gSelection.heldUnit = 7;  // holding one is no pick-up: loading one is
  TutorialCountPickUp(5);
  UpdateTutorial();
  EXPECT_EQ(gTutorialScript.state, 2);
  TutorialCountPickUp(8);
  UpdateTutorial();
  EXPECT_EQ(gTutorialScript.state, 1);
  ShowStep(3);
  // Unit 7 is still held from the step before, which keeps the clear-hand step waiting; heldUnit 0
  // means an empty hand.
  UpdateTutorial();
  EXPECT_EQ(gTutorialScript.state, 2);
  gSelection.heldUnit = 0;
  UpdateTutorial();
  EXPECT_EQ(gTutorialScript.state, 1);
  EXPECT_EQ(gTutorialScript.nextId, 4);
}

TEST_F(TutorialInterpreterTest, TheKeyCompletesAWaitingStepButNotATimedOutOne) {
  Load(u"TutorialNew(3)\nTutId(1)\nTutMap(3)\nTutNextKey(\" \")\nTutTimes(0, 0)\n"
       u"TutId(2)\nTutMap(3)\nTutNextKey(\" \")\nTutTimes(60000, 0)\nTutId(3)\nTutMap(4)\nTutTimes(60000,0)\n");
  ShowStep(1);
  UpdateTutorial();  // its time is over at once
  EXPECT_EQ(gTutorialScript.state, 3);
  gKeyCode = ' ';
  for (int i = 0; i < 5; ++i) UpdateTutorial();
  EXPECT_EQ(gTutorialScript.state, 3);  // a select step waits in state 3
  EXPECT_EQ(gTutorialScript.currentId, 1);
  // The jump leaves the timed-out step without its being completed. The key is released before the
  // next update, so that step 2 is first seen waiting and its completion comes from the new press.
  JumpToTutorialStep(2);
  gKeyCode = 0;
  UpdateTutorial();
  ASSERT_EQ(gTutorialScript.currentId, 2);
  ASSERT_EQ(gTutorialScript.state, 2);
  gKeyCode = ' ';
  UpdateTutorial();
  EXPECT_EQ(gTutorialScript.state, 1);
  EXPECT_EQ(gTutorialScript.nextId, 3);
}

TEST_F(TutorialInterpreterTest, ButtonStepsTakeTheirRowOrARightClick) {
  // Screen 5 is not registered here: a button step on an unshown screen is
  // held, except for the combat report with no report delay, which is skipped.
  Load(u"TutorialNew(3)\nTutId(1)\nTutButton(1, 34)\nTutTimes(60000,0)\nTutNext(3)\nTutId(2)\nTutMap(2)\n"
       u"TutId(3)\nTutMap(4)\nTutTimes(60000,0)\n");
  // With no delay the step is passed over in one update, and its own TutNext(3) is followed rather
  // than step 2, the next in the file.
  gPrefs.words[18] = 0;
  gTutorialScript.deadline = PlatformMilliseconds() - 1;
  UpdateTutorial();
  EXPECT_EQ(gTutorialScript.state, 1);
  EXPECT_EQ(gTutorialScript.nextId, 3);
  Load(u"TutorialNew(3)\nTutId(1)\nTutButton(1, 34)\nTutTimes(60000,0)\nTutId(2)\nTutMap(2)\n");
  gPrefs.words[18] = 2000;
  gTutorialScript.deadline = PlatformMilliseconds() - 1;
  UpdateTutorial();
  EXPECT_EQ(gTutorialScript.state, 4);
  UpdateTutorial();
  EXPECT_EQ(gTutorialScript.state, 4);  // held until the report opens
}

TEST_F(TutorialInterpreterTest, ConditionsBranchOnTheOwnerOfAnArea) {
  struct Case {
    int comparison;
    int value;
    int expected;
  };
  gAreas[2].owner = 3;
  // Area 2 has owner 3, and a condition that holds leads to step 10, otherwise to 20. Code 0 tests
  // for equal, -2 for owner above the value (3 > 2 holds, 3 > 3 does not), 2 for owner below it (3
  // < 4 holds), 1 for at most; -1 and 7 are tried with equal values and hold.
  const Case cases[] = {{0, 3, 10}, {0, 2, 20}, {7, 3, 10}, {-2, 2, 10}, {-2, 3, 20}, {-1, 3, 10},
                        {1, 3, 10}, {1, 2, 20}, {2, 4, 10}, {2, 3, 20}};
  for (const Case& c : cases) {
    char buffer[200];
    std::snprintf(buffer, sizeof buffer,
                  "TutorialNew(3)\nTutId(1)\nTutIfData(0, %d, 2, %d, 10, 20)\nTutId(10)\nTutMap(1)\nTutTimes(60000,0)\n"
                  "TutId(20)\nTutMap(1)\nTutTimes(60000,0)\n",
                  c.comparison, c.value);
    Load(std::u16string(buffer, buffer + std::strlen(buffer)));
    // A condition is never shown: the first update picks the branch as nextId and the second makes
    // it the current step.
    gTutorialScript.deadline = PlatformMilliseconds() - 1;
    UpdateTutorial();
    EXPECT_EQ(gTutorialScript.nextId, c.expected) << c.comparison << " " << c.value;
    UpdateTutorial();
    EXPECT_EQ(gTutorialScript.currentId, c.expected);
  }
  // SetUp does not reset gAreas, so the owner would otherwise carry over into later tests.
  gAreas[2].owner = 0;
}

TEST_F(TutorialInterpreterTest, ABadConditionStopsTheTutorialWithItsMessages) {
  // Area 99 is beyond the five areas of SetUp, so the condition can't be evaluated.
  Load(u"TutorialNew(3)\nTutId(1)\nTutIfData(0, 0, 99, 1, 2, 3)\nTutId(2)\nTutMap(1)\nTutId(3)\nTutMap(1)\n");
  gTutorialScript.deadline = PlatformMilliseconds() - 1;
  UpdateTutorial();
  EXPECT_EQ(gTutorialScript.state, 0);
  EXPECT_EQ(gTutorialScript.steps, nullptr);
  ASSERT_EQ(gMessageList.count, 3);
  EXPECT_EQ(std::u16string(GetMessageText(0)), u"Tutorial Error: If then data failure");
  EXPECT_EQ(std::u16string(GetMessageText(2)), u"Data for var is :0, 0, 99, 1, 2, 3, ");
}

TEST_F(TutorialInterpreterTest, MessageOnlyStepsAndDeadEndsEndTheTutorial) {
  Load(u"TutorialNew(3)\nTutId(1)\nTutMsg(\"The end\")\n");
  ShowStep(1);
  UpdateTutorial();
  EXPECT_EQ(gTutorialScript.state, 0);
  // No step has id 55, so completing step 1 leads nowhere.
  Load(u"TutorialNew(3)\nTutId(1)\nTutMap(2)\nTutNext(55)\n");
  ShowStep(1);
  gKeyCode = 'x';
  // The key is put straight into the record, since the script has no TutNextKey line.
  gTutorialScript.steps[0].key = 'x';
  UpdateTutorial();
  gKeyCode = 0;
  gTutorialScript.deadline = PlatformMilliseconds() - 1;
  UpdateTutorial();
  EXPECT_EQ(gTutorialScript.state, 0);
}

TEST_F(TutorialInterpreterTest, AComputerPlayersTurnEndsTheTutorial) {
  Load(u"TutorialNew(3)\nTutId(1)\nTutMap(2)\nTutTimes(60000,0)\n");
  ShowStep(1);
  gPhase = 3;  // outside movement and production nothing happens
  gPlayers[1].words[OPTION_COMPUTER_CONTROLLED] = 1;
  UpdateTutorial();
  EXPECT_EQ(gTutorialScript.state, 2);
  // The same computer player in phase 3 left the step alone; phase 4 is what makes the update stop
  // the tutorial.
  gPhase = 4;
  UpdateTutorial();
  EXPECT_EQ(gTutorialScript.state, 0);
  gPlayers[1].words[OPTION_COMPUTER_CONTROLLED] = 0;
}

TEST_F(TutorialInterpreterTest, RepairsAndBattleFlagsReachTheRulesThroughTheirHooks) {
  // The 8 is the type that counts: a repair of type 5 leaves the step shown, and one of type 8
  // completes it. TutFlag(1) is what the combat hook returns as the outcome while the step is
  // shown.
  Load(u"TutorialNew(3)\nTutId(1)\nTutRepair(2, 8)\nTutFlag(1)\nTutTimes(60000,0)\nTutId(2)\nTutMap(1)\n");
  ShowStep(1);
  EXPECT_EQ(gCombatHooks.TutorialBattleOutcome(), 1u);
  gGameHooks.TutorialCountRepair(5);
  UpdateTutorial();
  EXPECT_EQ(gTutorialScript.state, 2);
  gGameHooks.TutorialCountRepair(8);
  UpdateTutorial();
  EXPECT_EQ(gTutorialScript.state, 1);
  gCombatHooks.ClearTutorialBattleOutcome();
  EXPECT_EQ(gCombatHooks.TutorialBattleOutcome(), 0u);
  ClearTutorial();
  gGameHooks.TutorialCountRepair(8);  // no tutorial: nothing counted
  EXPECT_EQ(gTutorialActionCount, 0);
}

}  // namespace
