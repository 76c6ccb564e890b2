// Reading tutorial scripts: step records, keyword fields, numbering and
// chaining, and the lines that are refused.

#include <gtest/gtest.h>

#include <string>

#include "engine/script_file.h"
#include "game/records/records.h"
#include "ui/tutorial/tutorial_script.h"

namespace {

int gErrors = 0;

void Read(const std::u16string& text) {
  ClearTutorial();
  gErrors = 0;
  ScriptFile reader;
  SetScriptLineHandler(&reader, ParseTutorialScript);
  SetScriptErrorHandler(&reader, [](ScriptFile*) { ++gErrors; });
  RunScriptText(&reader, text.c_str(), static_cast<int>(text.size()));
  FinishTutorialScript();
}

const TutorialStep& Step(int32_t i) { return gTutorialScript.steps[i]; }

class TutorialScriptTest : public ::testing::Test {
 protected:
  void TearDown() override { ClearTutorial(); }
};

TEST_F(TutorialScriptTest, KeywordsFillTheirStepFields) {
  Read(u"TutorialNew(10)\n"
       u"TutId(5)\nTutMsg(\"Pick up\")\nTutMap(67)\nTutTimes(9000, 250)\nTutNextKey(\"xyz\")\nTutFlag(4)\nTutFlag(1)\n"
       u"TutId(6)\nTutMoveTypeTo(5, 3, 68)\n"
       u"TutId(7)\nTutButton(1, 8)\nTutNext(5)\n"
       u"TutId(8)\nTutRepair(12, 8)\n"
       u"TutId(9)\nTutIfData(0, -1, 68, 1, 5, 6)\n"
       u"TutId(10)\nTutPickUp(8)\n"
       u"TutId(11)\nTutUnitBox(5)\n"
       u"TutId(12)\nTutClearHand(1, 2)\n");
  EXPECT_EQ(gErrors, 0);
  ASSERT_EQ(gTutorialScript.count, 8);
  EXPECT_EQ(std::u16string(Step(0).message), u"Pick up");
  EXPECT_EQ(Step(0).kind, TUT_SELECT_AREA);
  EXPECT_EQ(Step(0).area, 67);
  EXPECT_EQ(Step(0).shownMs, 9000);
  EXPECT_EQ(Step(0).pauseMs, 250);
  EXPECT_EQ(Step(0).key, u'x');  // the first character only
  EXPECT_EQ(Step(0).flags, 5);
  EXPECT_EQ(Step(1).kind, TUT_MOVE_TYPE);
  EXPECT_EQ(Step(1).unitType, 5);
  EXPECT_EQ(Step(1).actionsNeeded, 3);
  EXPECT_EQ(Step(1).area, 68);
  EXPECT_EQ(Step(2).kind, TUT_BUTTON);
  EXPECT_EQ(Step(2).buttonValue, 1);
  EXPECT_EQ(Step(2).buttonScreen, 8);
  EXPECT_EQ(Step(2).nextId, 5);
  EXPECT_EQ(Step(3).kind, TUT_REPAIR);
  EXPECT_EQ(Step(3).actionsNeeded, 1);
  EXPECT_EQ(Step(4).kind, TUT_CONDITION);
  EXPECT_EQ(Step(4).condition[1], -1);
  EXPECT_EQ(Step(4).condition[5], 6);
  EXPECT_EQ(Step(5).kind, TUT_PICK_UP);
  EXPECT_EQ(Step(6).kind, TUT_SELECT_TYPE);
  EXPECT_EQ(Step(7).kind, TUT_CLEAR_HAND);
}

TEST_F(TutorialScriptTest, UnnumberedStepsFollowTheHighestIdAndChainInFileOrder) {
  Read(u"TutorialNew(5)\nTutId()\nTutMsg(\"a\")\nTutId(20)\nTutId()\nTutId(7)\nTutNext(20)\nTutId()\n");
  ASSERT_EQ(gTutorialScript.count, 5);
  EXPECT_EQ(Step(0).id, 21);
  EXPECT_EQ(Step(2).id, 22);
  EXPECT_EQ(Step(4).id, 23);
  EXPECT_EQ(Step(0).nextId, 20);
  EXPECT_EQ(Step(1).nextId, 22);
  EXPECT_EQ(Step(3).nextId, 20);              // its own TutNext is kept
  EXPECT_EQ(Step(4).nextId, TUTORIAL_NO_ID);  // the last step leads nowhere
}

TEST_F(TutorialScriptTest, ARepeatedIdRefillsThatStepAndCutsTheCount) {
  Read(u"TutorialNew(5)\nTutId(1)\nTutMsg(\"first\")\nTutMap(3)\nTutNext(9)\nTutId(2)\nTutId(3)\n"
       u"TutId(1)\nTutMsg(\"second\")\n");
  EXPECT_EQ(gTutorialScript.count, 1);
  EXPECT_EQ(std::u16string(Step(0).message), u"second");
  EXPECT_EQ(Step(0).kind, TUT_MESSAGE);
  EXPECT_EQ(Step(0).nextId, TUTORIAL_NO_ID);
}

TEST_F(TutorialScriptTest, RefusedLinesAreReportedAndChangeNothing) {
  struct Case {
    const char16_t* text;
    int errors;
  };
  const Case cases[] = {
      {u"TutMsg(\"before any step\")\n", 1},
      {u"TutorialNew(2)\nTutMap(4)\n", 1},                          // no TutId yet
      {u"TutorialNew(2)\nTutId(1)\nTutMap(4, 5)\n", 1},             // wrong token count
      {u"TutorialNew(2)\nTutId(1)\nTutIfData(0, 1, 2)\n", 1},
      {u"TutorialNew(2)\nTutId(1)\nTutWhatever(1)\n", 1},           // unknown keyword
      {u"TutorialNew(2)\nTutId(1)\nMsg(\"x\")\n", 1},               // not a T keyword
      {u"TutorialNew(1)\nTutId(1)\nTutId(2)\nTutMap(4)\n", 1},      // no room for step 2
      {u"TutId(1)\nTutMap(4)\n", 1},                                // no TutorialNew
  };
  for (const Case& c : cases) {
    Read(c.text);
    EXPECT_EQ(gErrors, c.errors) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    if (gTutorialScript.count > 0) {
      EXPECT_EQ(Step(0).area, 0);
    }
  }
}

TEST_F(TutorialScriptTest, PlayerControlChecksThePlayer) {
  gPlayers[1].words[OPTION_COMPUTER_CONTROLLED] = 1;
  gPlayers[1].words[OPTION_COMPUTER_PRODUCTION] = 1;
  Read(u"TutPlayerControl(1, 0)\nTutPlayerControl(7, 0)\nTutPlayerControl(-1, 0)\n");
  EXPECT_EQ(gPlayers[1].words[OPTION_COMPUTER_CONTROLLED], 0);
  EXPECT_EQ(gPlayers[1].words[OPTION_COMPUTER_PRODUCTION], 0);
}

TEST_F(TutorialScriptTest, FindAndStartAndStop) {
  Read(u"TutorialNew(3)\nTutId(4)\nTutMap(2)\nTutId(8)\nTutMap(3)\n");
  EXPECT_EQ(FindTutorialStep(8, false), 1);
  EXPECT_EQ(FindTutorialStep(9, false), -1);
  EXPECT_EQ(FindTutorialStep(0, true), -1);
  EXPECT_EQ(FindTutorialStep(TUTORIAL_NO_ID, false), -1);
  EXPECT_EQ(FindTutorialStep(30, true), 2);
  EXPECT_EQ(FindTutorialStep(31, true), -1);  // full
  StartTutorial();
  EXPECT_EQ(gTutorialScript.state, 1);
  EXPECT_EQ(gTutorialScript.currentId, 4);
  EXPECT_EQ(gTutorialScript.nextId, 4);
  Read(u"TutorialNew(3)\nTutId(4)\nTutStop()\nTutId(5)\nTutMap(1)\n");
  EXPECT_EQ(gTutorialScript.count, 0);
  EXPECT_EQ(gTutorialScript.state, 0);
  EXPECT_EQ(gTutorialScript.steps, nullptr);
}

}  // namespace
