// Reading tutorial scripts: step records, keyword fields, numbering and
// chaining, and the lines that are refused.

#include <gtest/gtest.h>

#include <malloc.h>

#include <climits>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/script_file.h"
#include "game/records/records.h"
#include "ui/tutorial/tutorial_script.h"

// The bytes held through operator new while a test counts them, and the
// most held at once.
namespace held_bytes {
bool counting = false;
size_t now = 0;
size_t peak = 0;
}  // namespace held_bytes

namespace held_bytes {
void* Take(size_t size) noexcept {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p != nullptr && counting) {
    now += malloc_usable_size(p);
    peak = std::max(peak, now);
  }
  return p;
}
void Give(void* p) noexcept {
  if (p != nullptr && counting) now -= std::min(now, malloc_usable_size(p));
  std::free(p);
}
void* TakeOrThrow(size_t size) {
  void* p = Take(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
}  // namespace held_bytes

// Every plain form, so that what one form allocates another may free.
void* operator new(size_t size) { return held_bytes::TakeOrThrow(size); }
void* operator new[](size_t size) { return held_bytes::TakeOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return held_bytes::Take(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return held_bytes::Take(size); }
void operator delete(void* p) noexcept { held_bytes::Give(p); }
void operator delete[](void* p) noexcept { held_bytes::Give(p); }
void operator delete(void* p, size_t) noexcept { held_bytes::Give(p); }
void operator delete[](void* p, size_t) noexcept { held_bytes::Give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { held_bytes::Give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { held_bytes::Give(p); }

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

// Ids out of the range a file may use are refused, so that the steps
// numbered after the highest id never run past the id that ends the
// tutorial, nor past the largest number.
TEST_F(TutorialScriptTest, StepIdsStayInTheirRangeAndTheNumberingNeverOverflows) {
  const std::u16string last = std::u16string(u"TutId(") + [] {
    const std::string n = std::to_string(TUTORIAL_LAST_ID);
    return std::u16string(n.begin(), n.end());
  }() + u")\n";
  struct Case {
    std::u16string text;
    int errors;
    int32_t count;
  };
  const Case cases[] = {
      {u"TutorialNew(3)\nTutId(2147483647)\nTutMsg(\"x\")\nTutId()\n", 2, 1},  // refused: its TutMsg too
      {u"TutorialNew(3)\nTutId(-5)\nTutId()\n", 1, 1},
      {u"TutorialNew(3)\nTutId(10000000)\nTutId()\n", 1, 1},
      {u"TutorialNew(3)\n" + last + u"TutId()\nTutId()\n", 0, 3},
  };
  for (const Case& c : cases) {
    Read(c.text);
    const std::string shown(c.text.begin(), c.text.end());
    EXPECT_EQ(gErrors, c.errors) << shown;
    ASSERT_EQ(gTutorialScript.count, c.count) << shown;
    for (int32_t i = 0; i < c.count; ++i) {
      EXPECT_GE(Step(i).id, 1) << shown;
      EXPECT_LT(Step(i).id, TUTORIAL_END_ID) << shown;
      if (i > 0) {
        EXPECT_EQ(Step(i - 1).nextId, Step(i).id) << shown;
      }
    }
  }
  EXPECT_EQ(Step(2).id, TUTORIAL_LAST_ID + 2);
}

// A file pays for what it holds: 100,000 one-letter messages keep about
// their own size, not the longest message each; a file that declares many
// steps and holds two asks for little; and ids read in linear time still
// find every step.
TEST_F(TutorialScriptTest, AFilesStepsAndMessagesCostWhatTheFileHolds) {
  std::u16string text = u"TutorialNew(100000)\n";
  for (int32_t i = 1; i <= 100000; ++i) {
    const std::string line = "TutId(" + std::to_string(i) + ")\nTutMsg(\"a\")\n";
    text.append(line.begin(), line.end());
  }
  held_bytes::now = held_bytes::peak = 0;
  held_bytes::counting = true;
  Read(text);
  held_bytes::counting = false;
  ASSERT_EQ(gTutorialScript.count, 100000);
  EXPECT_EQ(std::u16string(Step(99999).message), u"a");
  EXPECT_EQ(FindTutorialStep(73456, false), 73455);
  // The text in memory is 5 MB; a step record is about 100 bytes.
  EXPECT_LT(held_bytes::peak, size_t{48} << 20);

  held_bytes::now = held_bytes::peak = 0;
  held_bytes::counting = true;
  Read(u"TutorialNew(100000)\nTutId(1)\nTutMsg(\"a\")\nTutId()\n");
  held_bytes::counting = false;
  EXPECT_EQ(gTutorialScript.count, 2);
  EXPECT_LT(held_bytes::peak, size_t{64} << 10);
}

}  // namespace
