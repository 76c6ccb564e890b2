// The side scripts' frame: the head before the side's globals and steps,
// the closing sequence, the early ends, the out test, the resumed pass that
// runs only the stopped step and those after it, the steering globals reset
// at every head, and a flag a step sets for itself put back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/shared/frame/side_plans.h"
#include "ai/shared/frame/turn_entry.h"
#include "ai/shared/plans/side_frame.h"
#include "ai/shared/tables/ai_tables.h"
#include "game/records/records.h"
#include "tests/ai/shared/ai_map_fixture.h"

namespace {

std::vector<std::string> gLog;
// The steps are plain functions without an object to read from, so a test steers them through this
// array, indexed by the step's number from 1 to 3.
AiStepEnd gStepEnd[8];  // what each own step reports, by its number
uint32_t gStops = 0;    // step 2 stops this many times before it finishes

// Each N makes a separate function, which is what the step tables need. The log line carries the
// player too; p5 in the expected logs is PLAYER_CHI.
template <int N>
AiStepEnd Step(uint32_t player, uint32_t state[10]) {
  gLog.push_back("step" + std::to_string(N) + " p" + std::to_string(player));
  if (N == 2 && gStops > 0) {
    --gStops;
    // Each stop moves this word on by one, so after two stops it must read 2 if the frame leaves
    // it alone between passes.
    state[AI_WORD_STEP_POSITION] += 1;  // its own resume point
    return AiStepEnd::Pending;
  }
  return gStepEnd[N];
}

AiStepEnd TailA(uint32_t, uint32_t[10]) {
  gLog.push_back("tailA");
  return AiStepEnd::Next;
}
AiStepEnd TailB(uint32_t, uint32_t[10]) {
  gLog.push_back("tailB");
  return AiStepEnd::Next;
}

constexpr AiSideStepFn kSteps[] = {Step<1>, Step<2>, Step<3>};
constexpr AiSideStepFn kTail[] = {TailA, TailB};

class SideFrame : public AiMap {
 protected:
  void SetUp() override {
    AiMap::SetUp();
    gLog.clear();
    gStops = 0;
    for (AiStepEnd& e : gStepEnd) e = AiStepEnd::Next;
    Area(1, PLAYER_CHI, 2);
    // The counts 3 and 2 are the lengths of kSteps and kTail. They are passed apart from the
    // tables, so a test that swaps a table for one of another length must set the count with it.
    script_ = AiSideScript{PLAYER_CHI, 1, nullptr, nullptr, kSteps, 3, kTail, 2,
                           [](uint32_t p) { gLog.push_back("end pass p" + std::to_string(p)); }};
  }
  void Run() { AiRunSideScript(script_, state_); }
  AiSideScript script_{};
  uint32_t state_[10] = {};
};

TEST_F(SideFrame, OwnStepsThenTheClosingSequenceAndEachEarlyEnd) {
  struct Case {
    const char* name;
    int step;  // the step that ends early (0: none)
    AiStepEnd end;
    std::vector<std::string> log;
  };
  // The end pass belongs to EndPass: neither a normal finish nor Return logs it. Tail skips the
  // remaining own steps but still runs the closing sequence, while Return skips both.
  const Case cases[] = {
      {"no early end", 0, AiStepEnd::Next, {"step1 p5", "step2 p5", "step3 p5", "tailA", "tailB"}},
      {"to the end pass", 2, AiStepEnd::EndPass, {"step1 p5", "step2 p5", "end pass p5"}},
      {"to the closing sequence", 1, AiStepEnd::Tail, {"step1 p5", "tailA", "tailB"}},
      {"return at once", 3, AiStepEnd::Return, {"step1 p5", "step2 p5", "step3 p5"}},
  };
  for (const Case& c : cases) {
    gLog.clear();
    for (AiStepEnd& e : gStepEnd) e = AiStepEnd::Next;
    if (c.step != 0) gStepEnd[c.step] = c.end;
    state_[0] = 0;
    Run();
    EXPECT_EQ(gLog, c.log) << c.name;
    // A pass that was not stopped leaves 0 in the first word, whichever way it ended.
    EXPECT_EQ(state_[0], 0u) << c.name;
  }
}

TEST_F(SideFrame, TheHeadResetsEverySteeringGlobalAndClearsTheWantsBeforeTheSideSetsItsOwn) {
  // These values are all different from 0, as an earlier side might leave them, so that a missed
  // reset shows.
  gAiNationFilter = 8;
  gAiTheatreFilter = 3;
  gAiIgnoreTheatre = 1;
  gAiReturnArea = 103;
  gAiFocusArea = 103;
  gAiStagingArea = 73;
  gAiLandingSea = 74;
  gAiJointTargets[0] = 211;
  gAiJointTargets[1] = 212;
  gAiStrikeMode = 4;
  gAiNeighbourMajority = 1;
  gAiGarrisonTable[1].words[UNIT_INFANTRY] = 3;
  // Runs after the reset, so the step below must see 13, neither the old 8 nor 0.
  script_.headGlobals = [] { gAiNationFilter = 13; };
  static AiWorkingContext seen;
  static int32_t wantSeen;
  static constexpr AiSideStepFn kLook[] = {[](uint32_t, uint32_t[10]) {
    // The step copies the context while the pass is under way, because that is the state the
    // side's own steps work with. Return then ends the pass before the closing sequence.
    seen = gAiContext;
    wantSeen = gAiGarrisonTable[1].words[UNIT_INFANTRY];
    return AiStepEnd::Return;
  }};
  script_.steps = kLook;
  script_.stepCount = 1;
  Run();
  EXPECT_EQ(seen.nationFilter, 13u);
  EXPECT_EQ(seen.theatreFilter, 0u);
  EXPECT_EQ(seen.ignoreTheatre, 0u);
  EXPECT_EQ(seen.returnArea, 0u);
  EXPECT_EQ(seen.focusArea, 0u);
  EXPECT_EQ(seen.stagingArea, 0u);
  EXPECT_EQ(seen.landingSea, 0u);
  EXPECT_EQ(seen.jointTargets[0] + seen.jointTargets[1], 0u);
  EXPECT_EQ(seen.strikeMode, 0u);
  EXPECT_EQ(seen.neighbourMajority, 0u);
  EXPECT_EQ(wantSeen, 0);
}

TEST_F(SideFrame, ASideThatIsOutReturnsBeforeItsHead) {
  gAiFocusArea = 66;
  // False from this call-back ends the pass before anything is reset, so the focus area 66 must
  // survive.
  script_.beforeHead = [](uint32_t[10]) { return false; };
  state_[0] = 0;
  Run();
  EXPECT_TRUE(gLog.empty());
  EXPECT_EQ(state_[0], 0u);
  EXPECT_EQ(gAiFocusArea, 66u) << "nothing of the head ran";
}

TEST_F(SideFrame, AResumedPassRunsOnlyTheStoppedStepAndThoseAfterItWithoutTheHead) {
  gStops = 2;
  // Through the turn entry, as the phase machine calls it.
  gAiSidePlans.ChineseTurnScript = [](uint32_t s[10]) {
    static constexpr AiSideStepFn kRun[] = {
        [](uint32_t, uint32_t[10]) {
          gAiGarrisonTable[1].words[UNIT_INFANTRY] = 7;
          gLog.push_back("want");
          return AiStepEnd::Next;
        },
        Step<2>, Step<3>};
    // The script is built anew at every call, so the place to resume cannot be kept in it and has
    // to come from the state words.
    const AiSideScript script{PLAYER_CHI, 1, nullptr, nullptr, kRun, 3, kTail, 2};
    AiRunSideScript(script, s);
  };
  EXPECT_EQ(AiTakeTurn(PLAYER_CHI, state_), AI_STEP_PENDING);
  EXPECT_EQ(gLog, (std::vector<std::string>{"want", "step2 p5"}));
  gLog.clear();
  EXPECT_EQ(AiTakeTurn(PLAYER_CHI, state_), AI_STEP_PENDING);
  EXPECT_EQ(gLog, (std::vector<std::string>{"step2 p5"}));
  EXPECT_EQ(state_[AI_WORD_STEP_POSITION], 2u) << "the step's own resume point is kept";
  gLog.clear();
  // The third pass finds gStops at 0, so step 2 finishes and the rest follows. The missing "want"
  // in the log shows that the first step did not run again.
  EXPECT_EQ(AiTakeTurn(PLAYER_CHI, state_), 0u);
  EXPECT_EQ(gLog, (std::vector<std::string>{"step2 p5", "step3 p5", "tailA", "tailB"}));
  EXPECT_EQ(gAiGarrisonTable[1].words[UNIT_INFANTRY], 7) << "the resumed passes kept the first pass's wants";
  EXPECT_EQ(state_[AI_WORD_RESUME_STEP], 0u);
}

TEST_F(SideFrame, AStopInTheClosingSequenceResumesThere) {
  gStops = 1;
  const AiSideStepFn tail[] = {TailA, Step<2>, TailB};
  script_.stepCount = 1;
  script_.tail = tail;
  script_.tailCount = 3;
  Run();
  EXPECT_EQ(state_[0], AI_STEP_PENDING);
  gLog.clear();
  Run();
  EXPECT_EQ(gLog, (std::vector<std::string>{"step2 p5", "tailB"}));
  EXPECT_EQ(state_[0], 0u);
}

TEST_F(SideFrame, AFlagAStepSetsForItselfIsPutBackOnEveryWayOut) {
  gAiIgnoreTheatre = 0;
  auto step = [](bool leaveEarly) {
    // Must come before the flag is set, since it keeps the value found at this point and puts it
    // back when the scope ends, the early return included.
    AiRestoreOnExit<uint8_t> keep(gAiIgnoreTheatre);
    gAiIgnoreTheatre = 1;
    if (leaveEarly) return;
    gAiTheatreFilter = 2;  // not restored: only what the step asked for
  };
  step(true);
  EXPECT_EQ(gAiIgnoreTheatre, 0u);
  step(false);
  EXPECT_EQ(gAiIgnoreTheatre, 0u);
  EXPECT_EQ(gAiTheatreFilter, 2u);
}

// The program's own stand-ins through the turn entry: a flag one side's
// turn leaves set does not reach the next side's steps.
TEST_F(SideFrame, NothingOfOneSidesSteeringReachesTheNextSide) {
  // This takes out any side script another test installed. The values set below then play the part
  // of what the side before left behind.
  ResetAiSidePlans();
  gAiIgnoreTheatre = 1;
  gAiStagingArea = 73;
  gAiTheatreFilter = 4;
  gAiGarrisonTable[1].words[UNIT_INFANTRY] = 2;
  EXPECT_EQ(AiTakeTurn(PLAYER_CHI, state_), 0u);
  EXPECT_EQ(gAiIgnoreTheatre, 0u);
  EXPECT_EQ(gAiStagingArea, 0u);
  EXPECT_EQ(gAiTheatreFilter, 0u);
  EXPECT_EQ(gAiGarrisonTable[1].words[UNIT_INFANTRY], 0);
}

}  // namespace
