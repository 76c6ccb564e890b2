// Long actions in the whole program on the data set the build generates,
// with the program's own hooks: a new game of the 1939 scenario is started
// from the main menu; in Germany's movement phase a unit is taken in hand
// and the console creates 999 infantry in its area, then a tutorial file of
// 100,000 steps is read. Neither holds the window: the work done between
// two calls of the frame pump (units made, tutorial steps read) is counted
// and stays small, and both actions still do all of their work.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/screens.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "platform/clock.h"
#include "platform/input_inject.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"
#include "tests/engine/gfx_fixture.h"
#include "tests/tools/front_end/window_driver.h"
#include "ui/frame/key_commands.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/ui_hooks.h"
#include "ui/front_end/main_menu.h"
#include "ui/map/map_view.h"
#include "ui/tutorial/tutorial_script.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDat = OSTRAVO_MAP_DAT;
constexpr uint32_t kGiveUpMs = 400000;
constexpr uint32_t kEasternGermany = 67;
constexpr int32_t kTutorialSteps = 100000;

using window_driver::ClickValue;
using window_driver::Shown;

// The work between two pump calls while an action runs.
struct Work {
  bool counting = false;
  int64_t last = 0;
  int64_t most = 0;  // the most done between two calls
  int32_t pumps = 0;
  int64_t (*measure)() = nullptr;

  void Start(int64_t (*what)()) {
    measure = what;
    last = what();
    most = 0;
    pumps = 0;
    counting = true;
  }
  void Note() {
    if (!counting) return;
    const int64_t now = measure();
    most = std::max(most, now - last);
    last = now;
    ++pumps;
  }
  void Stop() {
    Note();
    counting = false;
  }
};

struct Script {
  int step = 0;
  uint32_t started = 0;
  std::string failure;
  bool inStep = false;
  Work work;
  int64_t unitsBefore = 0;
  int64_t unitsAfter = 0;
  bool consoleOk = false;
  int64_t mostUnits = 0;
  int32_t consolePumps = 0;
  int64_t mostSteps = 0;
  int32_t tutorialPumps = 0;
  int32_t stepsRead = 0;
  int32_t lastStepId = 0;
};
Script gScript;
void (*gProgramPump)(int32_t) = nullptr;

int64_t GermanInfantry() { return CountUnits(PLAYER_GER, 0, UNIT_INFANTRY); }
int64_t TutorialStepsRead() { return gTutorialScript.count; }

// The program's own pump, with the work since its last call noted.
void CountingPump(int32_t code) {
  gScript.work.Note();
  gProgramPump(code);
}

void Fail(const std::string& why) {
  if (gScript.failure.empty()) gScript.failure = why;
  gScript.step = 99;
  gRunning = 0;
}

void WriteHostileTutorial() {
  std::ofstream out(fs::current_path() / "dat" / "hostiletutorial.txt", std::ios::binary);
  out << "TutorialNew(" << kTutorialSteps << ")\n";
  for (int32_t i = 1; i <= kTutorialSteps; ++i) out << "TutId(" << i << ")\nTutMsg(\"a\")\nTutMap(67)\n";
}

void RunSteps() {
  switch (gScript.step) {
    case 0:
      if (Shown(SCREEN_LANGUAGE)) {
        PlatformInjectKey(VK_ESCAPE, true);
        PlatformInjectKey(VK_ESCAPE, false);
      } else if (Shown(SCREEN_MAIN_MENU) && !Shown(SCREEN_MESSAGE_POPUP) && ClickValue(&gMainMenuList, MENU_START)) {
        gScript.step = 1;
      }
      break;
    case 1: {
      if (!Shown(SCREEN_GAME_BAR) || gPhase != PHASE_MOVEMENT || gCurrentPlayer != PLAYER_GER ||
          Shown(SCREEN_MESSAGE_POPUP)) {
        break;
      }
      const uint32_t unit = FindPlayerUnit(UNIT_INFANTRY, PLAYER_GER, kEasternGermany);
      if (unit == 0) return Fail("no German infantry in Eastern Germany");
      CenterViewOnRegion(kEasternGermany, 1, -1);
      PickUpUnit(unit, true);
      gProgramPump = gUiHooks.PumpFrame;
      gUiHooks.PumpFrame = CountingPump;
      // The console line as typed: 999 German infantry where the hand is.
      gScript.unitsBefore = GermanInfantry();
      gScript.work.Start(GermanInfantry);
      gScript.consoleOk = RunConsoleCommand(u"77 1 5 999");
      gScript.work.Stop();
      gScript.unitsAfter = GermanInfantry();
      gScript.mostUnits = gScript.work.most;
      gScript.consolePumps = gScript.work.pumps;
      DropHeldUnit(gSelection.heldArea, true);
      // A tutorial file as a scenario names it: read on the next frame.
      WriteHostileTutorial();
      gScript.work.Start(TutorialStepsRead);
      std::u16string name = u"hostiletutorial.txt";
      std::copy(name.begin(), name.end(), gTutorialFileName);
      gScript.step = 2;
      break;
    }
    case 2:
      if (gTutorialFileName[0] != 0) break;  // still being read
      gScript.work.Stop();
      gScript.mostSteps = gScript.work.most;
      gScript.tutorialPumps = gScript.work.pumps;
      gScript.stepsRead = gTutorialScript.count;
      gScript.lastStepId = gTutorialScript.count > 0 ? gTutorialScript.steps[gTutorialScript.count - 1].id : 0;
      ClearTutorial();
      gScript.step = 99;
      gRunning = 0;
      break;
    default:
      break;
  }
}

// Called from the frame pump; the actions pump frames themselves, so a call
// made from inside one of them does nothing.
int32_t ScriptStep() {
  if (gScript.inStep) return 0;
  const uint32_t now = PlatformMilliseconds();
  if (gScript.started == 0) {
    gScript.started = now;
    PlatformInjectWindowEvent(WINDOW_EVENT_FOCUS_GAINED);
  }
  if (gScript.step >= 99) return 0;
  if (now - gScript.started > kGiveUpMs) {
    Fail("the script stopped at step " + std::to_string(gScript.step));
    return 0;
  }
  if (Shown(SCREEN_YES_NO)) {
    ClickValue(&gYesNoList, YES_NO_YES);
    return 0;
  }
  gScript.inStep = true;
  RunSteps();
  gScript.inStep = false;
  return 0;
}

TEST(ShippedFrameGaps, TheConsoleAndALongTutorialFileLetFramesThroughInTheWholeProgram) {
  ASSERT_TRUE(fs::exists(kDat / "ostravoscenario.txt")) << "the build makes the data set first";
  const int code = window_driver::RunScriptedGame(kDat, "ostravo_frame_gaps", ScriptStep);
  gUiHooks.PumpFrame = gProgramPump != nullptr ? gProgramPump : gUiHooks.PumpFrame;

  EXPECT_EQ(code, 0);
  EXPECT_TRUE(gScript.failure.empty()) << gScript.failure;
  EXPECT_TRUE(gScript.consoleOk);
  EXPECT_EQ(gScript.unitsAfter - gScript.unitsBefore, 999);
  // A unit costs about a millisecond under the sanitizers, the slowest
  // build: fifty of them leave a frame well inside 200 ms.
  EXPECT_LE(gScript.mostUnits, 50) << "units made without a frame";
  EXPECT_GE(gScript.consolePumps, 999 / 50);
  EXPECT_EQ(gScript.stepsRead, kTutorialSteps);
  EXPECT_EQ(gScript.lastStepId, kTutorialSteps);
  EXPECT_LE(gScript.mostSteps, 1000) << "tutorial steps read without a frame";
  EXPECT_GE(gScript.tutorialPumps, kTutorialSteps / 1000);
  ResetGameHooks();
}

}  // namespace
