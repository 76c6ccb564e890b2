// The shipped tutorial played through the real window on the data set the
// build generates: the tutorial scenario is chosen on the main menu and
// started as a person would, and every step of its script is then done with
// injected mouse and keys, as its message asks (pick up a unit in Eastern
// Germany, move infantry and armor into Western Poland, put the hand down,
// bring infantry from East Prussia, load infantry onto a transport in
// Western Germany, sail it into the Baltic Sea and land the infantry in East
// Prussia, press the end-phase button, fight the battle from the combat
// window, end the phase), until the tutorial ends.
// Each message is saved to front_end_artifacts/tutorial_step_*.png to be
// looked at.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "engine/screens.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/startup/map_geometry.h"
#include "game/state/state_queries.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/input_inject.h"
#include "rules/hooks/net_hooks.h"
#include "rules/movement/map_picking.h"
#include "rules/movement/transport.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "tests/engine/gfx_fixture.h"
#include "tests/tools/front_end/window_driver.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/ui_hooks.h"
#include "ui/front_end/main_menu.h"
#include "ui/map/combat_window.h"
#include "ui/map/game_bar.h"
#include "ui/map/map_input.h"
#include "ui/map/map_view.h"
#include "ui/tutorial/tutorial_interpreter.h"
#include "ui/tutorial/tutorial_script.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDat = OSTRAVO_MAP_DAT;
constexpr uint32_t kGiveUpMs = 400000;
// After the tutorial has ended, the phase's end may take this long.
constexpr uint32_t kPhaseEndMs = 60000;
constexpr int32_t kLandingStep = 18;
constexpr uint32_t kBalticSea = 96;
constexpr uint32_t kEastPrussia = 69;
constexpr uint32_t kPopupPatienceMs = 15000;
constexpr int32_t kTutorialScenarioRow = 3;

fs::path gArtifacts;
using window_driver::ChipPoint;
using window_driver::Click;
using window_driver::ClickValue;
using window_driver::PointInArea;
using window_driver::Shown;

struct Script {
  int stage = 0;
  uint32_t started = 0;
  uint32_t waitUntil = 0;
  std::string failure;
  std::set<int32_t> stepsShown;   // waited on by the script
  std::set<int32_t> stepsPassed;  // current at some frame
  int32_t lastShot = 0;
  int32_t tries = 0;
  int32_t infantryBefore = -1;
  int32_t armorBefore = -1;
  int32_t infantryMoved = 0;
  int32_t armorMoved = 0;
  uint32_t pendingCombat = 0;
  uint32_t phaseAtEnd = 0;
  uint32_t ownerOfTarget = 0;
  uint32_t endedAt = 0;
  uint32_t popupSince = 0;
  uint32_t questionSince = 0;
  uint32_t leftMovementAt = 0;
  uint32_t loadedCargo = 0;
  uint32_t cargoArea = 0;
  int32_t transportsSailed = 0;
  uint32_t cargoCarrier = 0;
  std::set<int32_t> pointedAt;  // steps whose pointer was seen on its unit box chip
};
Script gScript;

void Fail(const std::string& why) {
  if (gScript.failure.empty()) {
    const TutorialScript& t = gTutorialScript;
    gScript.failure = why + " (stage " + std::to_string(gScript.stage) + ", phase " + std::to_string(gPhase) +
                      ", tutorial step " + std::to_string(t.currentId) + " in state " + std::to_string(t.state) + ")";
    window_driver::SavePng(window_driver::Frame(), gArtifacts / "front_end_artifacts", "tutorial_failed");
  }
  gScript.stage = 99;
  gRunning = 0;
}

void Wait(uint32_t ms) { gScript.waitUntil = PlatformMilliseconds() + ms; }

// Picks a unit of the type up in the area, centring the map on it first.
bool PickUp(uint32_t area, uint32_t type) {
  CenterViewOnRegion(area, 0, 0);
  MarkAllAreasDirty();
  window_driver::Frame();
  int32_t x = 0, y = 0;
  if (!ChipPoint(area, &x, &y, type)) return false;
  Click(x, y);
  return true;
}

// Moves the held unit's whole chip (Shift) into the area.
bool MoveHeldChipTo(uint32_t area) {
  CenterViewOnRegion(area, 0, 0);
  MarkAllAreasDirty();
  window_driver::Frame();
  int32_t x = 0, y = 0;
  if (!PointInArea(area, &x, &y)) return false;
  PlatformInjectKey(VK_SHIFT, true);
  Click(x, y);
  PlatformInjectKey(VK_SHIFT, false);
  return true;
}

void DropHand() {
  int32_t x = 0, y = 0;
  if (gSelection.heldUnit != 0 && PointInArea(gSelection.heldArea, &x, &y)) Click(x, y, VK_RBUTTON);
}

int32_t CountOf(uint32_t type, uint32_t area) {
  int32_t n = 0;
  for (uint32_t u = 1; u < UnitLimit(); ++u) {
    if (IsLiveUnit(u) && gUnits[u].type == type && gUnits[u].area == area && gUnits[u].owner == gCurrentPlayer) ++n;
  }
  return n;
}

// The second unit box's chip of a unit of the type, not aboard anything;
// with a carrier given, one that it can take aboard.
int32_t BoxChip(uint32_t type, uint32_t carrier = 0) {
  for (int32_t i = 0; i < gUnitBoxes[1].chipCount; ++i) {
    const uint32_t u = gUnitBoxes[1].unit[i];
    if (!IsLiveUnit(u) || gUnits[u].type != type || gUnits[u].owner != gCurrentPlayer || CarrierOf(u) != 0) continue;
    if (carrier != 0 && CanBoard(carrier, u, true) == 0) continue;
    return i;
  }
  return -1;
}

void ClickBoxChip(int32_t i, uint32_t button = VK_LBUTTON) {
  Click(gUnitBoxes[1].position[i].x + 10, gUnitBoxes[1].position[i].y + 10, button);
}

// Whether the message's red pointer starts at the point (either of its two
// lines).
bool PointerAt(const std::vector<uint32_t>& px, int32_t x, int32_t y) {
  if (px.empty() || x < 0 || y < 0 || x + 1 >= gScreenWidth || y >= gScreenHeight) return false;
  const size_t at = static_cast<size_t>(y) * static_cast<size_t>(gScreenWidth) + static_cast<size_t>(x);
  return (px[at] & 0xFFFFFFu) == 0xF00000u || (px[at + 1] & 0xFFFFFFu) == 0xF00000u;
}

// The German area next to the target that holds units of the type and is not
// the one picked from before.
uint32_t SourceFor(uint32_t type, uint32_t target, uint32_t preferred) {
  if (CountOf(type, preferred) > 0) return preferred;
  for (uint32_t a = 1; a < gAreaCount; ++a) {
    if (a != target && gAreas[a].owner == gCurrentPlayer && CountOf(type, a) > 0) return a;
  }
  return 0;
}

// One action for the step being shown.
void ActOnStep(const TutorialStep& step) {
  const uint32_t area = static_cast<uint32_t>(step.area);
  const uint32_t type = static_cast<uint32_t>(step.unitType);
  if (std::getenv("TUTORIAL_TRACE") != nullptr) {
    std::fprintf(stderr, "step %d kind %d held %u (type %u area %u) popup %d yesno %d\n", step.id, step.kind,
                 gSelection.heldUnit, gUnits[gSelection.heldUnit].type, gSelection.heldArea,
                 Shown(SCREEN_MESSAGE_POPUP), Shown(SCREEN_YES_NO));
  }
  switch (step.kind) {
    case TUT_SELECT_AREA:
      if (!PickUp(area, UNIT_INFANTRY)) Fail("no infantry chip in the step's area");
      return;
    case TUT_SELECT_TYPE: {
      const uint32_t held = gSelection.heldUnit;
      if (held != 0 && gUnits[held].type == type) return;
      if (held != 0 && Shown(SCREEN_UNIT_BOX_2)) {
        const int32_t i = BoxChip(type);
        if (i < 0) return Fail("no chip of the step's type in the unit box");
        ClickBoxChip(i);
      } else if (held != 0) {
        DropHand();
      } else if (!PickUp(67, type)) {
        Fail("no chip of the step's type");
      }
      return;
    }
    case TUT_PICK_UP: {
      const uint32_t held = gSelection.heldUnit;
      if (held == 0 || !Shown(SCREEN_UNIT_BOX_2)) return Fail("nothing held to load onto");
      const int32_t i = BoxChip(type, held);
      if (i < 0) return Fail("no unit in the box that the held one can carry");
      gScript.loadedCargo = gUnitBoxes[1].unit[i];
      ClickBoxChip(i, VK_RBUTTON);
      return;
    }
    case TUT_MOVE_TYPE: {
      const uint32_t held = gSelection.heldUnit;
      if (held != 0 && gUnits[held].type == type && gUnits[held].area != area) {
        if (!MoveHeldChipTo(area)) Fail("the step's area is not on screen");
        return;
      }
      if (held != 0) {
        DropHand();
        return;
      }
      // East Prussia's infantry for the pincer; the infantry aboard the
      // transport in the Baltic Sea for the landing.
      const uint32_t preferred = step.id == 6 ? 69 : (step.id == kLandingStep ? kBalticSea : 67);
      const uint32_t from = SourceFor(type, area, preferred);
      if (from == 0 || !PickUp(from, type)) {
        Fail("no units of the step's type to move: " + std::to_string(CountOf(type, 67)) + " in 67, " +
             std::to_string(CountOf(type, 68)) + " in 68, " + std::to_string(gTutorialActionCount) + " counted, from " +
             std::to_string(from));
      }
      return;
    }
    case TUT_CLEAR_HAND:
      DropHand();
      return;
    case TUT_BUTTON:
      if (step.buttonScreen == SCREEN_MESSAGE_POPUP) {
        // The notice's close button, which the message points at (tried
        // again on the next pass while the notice is being laid out).
        ClickValue(&gMessagePopupList, step.buttonValue);
        return;
      }
      // As a player waits for the battle's pictures and notices to go.
      if (IsInterfaceBusy()) return;
      if (step.buttonScreen == SCREEN_COMBAT_CONTROL) {
        if (!ClickValue(&gCombatControlList, step.buttonValue)) Fail("the step's button is not in the combat window");
      } else if (!ClickValue(&gGameBarList, step.buttonValue)) {
        Fail("the step's button is not on the game bar");
      }
      return;
    default:
      Fail("a step of a kind the tutorial does not use");
      return;
  }
}

// The step to act on: the one shown, or a button step whose message a slow
// machine has let time out (its button still completes it).
const TutorialStep* StepToAct() {
  const TutorialScript& t = gTutorialScript;
  const TutorialStep* step = t.state == 2 || t.state == 3 ? CurrentTutorialStep() : nullptr;
  if (step != nullptr && t.state == 3 && step->kind != TUT_BUTTON) return nullptr;
  return step;
}

void RunStage() {
  TutorialScript& t = gTutorialScript;
  switch (gScript.stage) {
    case 0:
      if (Shown(SCREEN_LANGUAGE)) {
        PlatformInjectKey(VK_ESCAPE, true);
        PlatformInjectKey(VK_ESCAPE, false);
      } else if (Shown(SCREEN_MAIN_MENU) && !Shown(SCREEN_MESSAGE_POPUP) &&
                 ClickValue(&gScenarioListWidget, MENU_SCENARIO_ROW + kTutorialScenarioRow)) {
        gScript.stage = 1;
      }
      return;
    case 1:
      if (Shown(SCREEN_MAIN_MENU) && gMenuSelection == static_cast<uint32_t>(kTutorialScenarioRow) &&
          ClickValue(&gMainMenuList, MENU_START)) {
        gScript.stage = 2;
      }
      return;
    case 2: {
      if (Shown(SCREEN_YES_NO)) {
        // The question that the step's button asks is answered once the
        // tutorial has taken the button's click, as a player reading the
        // question gives it the frames to (a loaded machine's first frame
        // could otherwise record the answer over the click).
        const TutorialStep* asking = StepToAct();
        const bool clickPending = asking != nullptr && asking->kind == TUT_BUTTON &&
                                  gClickRecord.value == asking->buttonValue && gClickRecord.id == asking->buttonScreen;
        if (gScript.questionSince == 0) gScript.questionSince = PlatformMilliseconds();
        if (clickPending && PlatformMilliseconds() - gScript.questionSince < kPopupPatienceMs) return;
        gScript.questionSince = 0;
        ClickValue(&gYesNoList, YES_NO_YES);
        return;
      }
      gScript.questionSince = 0;
      // Notices close by themselves after their delay, as a player who
      // reads them sees. (An Escape pressed just as one closes would reach
      // the combat window beneath it instead.) One still up long after its
      // delay is closed with Escape.
      const TutorialStep* waiting = StepToAct();
      const bool stepOnNotice = waiting != nullptr && waiting->kind == TUT_BUTTON &&
                                waiting->buttonScreen == SCREEN_MESSAGE_POPUP && Shown(SCREEN_MESSAGE_POPUP);
      if (!stepOnNotice && (Shown(SCREEN_MESSAGE_POPUP) || Shown(SCREEN_EVENT_POPUP))) {
        if (gScript.popupSince == 0) gScript.popupSince = PlatformMilliseconds();
        if (PlatformMilliseconds() - gScript.popupSince > kPopupPatienceMs) {
          gScript.popupSince = 0;
          PlatformInjectKey(VK_ESCAPE, true);
          PlatformInjectKey(VK_ESCAPE, false);
        }
        return;
      }
      gScript.popupSince = 0;
      if (t.state == 0) {
        if (!gScript.stepsShown.empty()) gScript.stage = 3;
        return;
      }
      if (t.currentId > 0) gScript.stepsPassed.insert(t.currentId);
      if (gPhase != PHASE_MOVEMENT) {
        // The tutorial's steps are all of the movement phase.
        if (gScript.leftMovementAt == 0) gScript.leftMovementAt = PlatformMilliseconds();
        if (PlatformMilliseconds() - gScript.leftMovementAt > kPhaseEndMs) Fail("the movement phase ended mid-step");
        return;
      }
      gScript.leftMovementAt = 0;
      const TutorialStep* step = StepToAct();
      if (step == nullptr) return;
      if (gScript.lastShot != step->id) {
        gScript.lastShot = step->id;
        gScript.tries = 0;
        gScript.stepsShown.insert(step->id);
        if (gScript.infantryBefore < 0) {
          gScript.infantryBefore = CountOf(UNIT_INFANTRY, 68);
          gScript.armorBefore = CountOf(UNIT_ARMOR, 68);
        }
        if (step->kind == TUT_BUTTON && step->buttonScreen == SCREEN_GAME_BAR && gScript.infantryMoved == 0) {
          gScript.infantryMoved = CountOf(UNIT_INFANTRY, 68) - gScript.infantryBefore;
          gScript.transportsSailed = CountOf(UNIT_TRANSPORT_FLEET, kBalticSea);
          gScript.armorMoved = CountOf(UNIT_ARMOR, 68) - gScript.armorBefore;
        }
        const std::vector<uint32_t> frame = window_driver::Frame();
        window_driver::SavePng(frame, gArtifacts / "front_end_artifacts", "tutorial_step_" + std::to_string(step->id));
        // A unit box step points at the box's chip of its type.
        if ((step->kind == TUT_SELECT_TYPE || step->kind == TUT_PICK_UP) && Shown(SCREEN_UNIT_BOX_2)) {
          const int32_t i = BoxChip(static_cast<uint32_t>(step->unitType));
          if (i >= 0 && PointerAt(frame, gUnitBoxes[1].position[i].x + 10, gUnitBoxes[1].position[i].y + 10)) {
            gScript.pointedAt.insert(step->id);
          }
        }
      }
      if (++gScript.tries > 150) return Fail("step " + std::to_string(step->id) + " did not complete");
      ActOnStep(*step);
      Wait(300);
      return;
    }
    case 3:
      // The tutorial is over: the battle it asked for was fought, and the
      // end-phase button it asked for last ends the movement phase once the
      // question is answered.
      if (Shown(SCREEN_YES_NO)) {
        ClickValue(&gYesNoList, YES_NO_YES);
        return;
      }
      if (gScript.endedAt == 0) gScript.endedAt = PlatformMilliseconds();
      if (std::getenv("TUTORIAL_TRACE") != nullptr) {
        std::fprintf(stderr, "end: phase %u busy %d yesno %d popup %d pending %u\n", gPhase, IsInterfaceBusy() ? 1 : 0,
                     Shown(SCREEN_YES_NO), Shown(SCREEN_MESSAGE_POPUP), FindPendingCombatArea(1));
      }
      if (gPhase == PHASE_MOVEMENT) {
        if (PlatformMilliseconds() - gScript.endedAt > kPhaseEndMs) Fail("the movement phase did not end");
        return;
      }
      gScript.pendingCombat = FindPendingCombatArea(1);
      gScript.phaseAtEnd = gPhase;
      gScript.ownerOfTarget = gAreas[68].owner;
      gScript.cargoCarrier = CarrierOf(gScript.loadedCargo);
      gScript.cargoArea = gUnits[gScript.loadedCargo].area;
      gScript.stage = 99;
      gRunning = 0;
      return;
    default:
      return;
  }
}

int32_t ScriptStep() {
  const uint32_t now = PlatformMilliseconds();
  if (gScript.started == 0) {
    gScript.started = now;
    PlatformInjectWindowEvent(WINDOW_EVENT_FOCUS_GAINED);
  }
  if (gScript.stage == 99) return 0;
  if (std::getenv("TUTORIAL_TRACE") != nullptr) {
    static int32_t lastId = -1, lastState = -1;
    static uint32_t lastPhase = 99;
    const TutorialScript& t = gTutorialScript;
    if (t.currentId != lastId || t.state != lastState || gPhase != lastPhase) {
      std::fprintf(stderr, "%u ms: step %d state %d phase %u click %d/%d\n", now - gScript.started, t.currentId,
                   t.state, gPhase, gClickRecord.value, gClickRecord.id);
      lastId = t.currentId;
      lastState = t.state;
      lastPhase = gPhase;
    }
  }
  if (now - gScript.started > kGiveUpMs) {
    Fail("the script did not finish");
    return 0;
  }
  if (static_cast<int32_t>(now - gScript.waitUntil) < 0) return 0;
  Wait(100);
  RunStage();
  return 0;
}

TEST(ShippedTutorial, APersonFollowsTheTutorialToItsEnd) {
  ASSERT_TRUE(fs::exists(kDat / "ostravotutorial.txt")) << "the build makes the data set first";
  gArtifacts = fs::current_path();
  const int code = window_driver::RunScriptedGame(kDat, "ostravo_tutorial", ScriptStep);

  EXPECT_EQ(code, 0);
  EXPECT_TRUE(gScript.failure.empty()) << gScript.failure;
  // Every step was gone through; the unit box step is done at once, as the
  // infantry picked up in Eastern Germany is already in hand. The battle was
  // won (the tutorial's flag), so the losing branch (17) was not taken.
  // Steps 18 and 19 (the landing) come between 11 and 12.
  for (int32_t id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 18, 19, 12, 13, 14, 16}) {
    EXPECT_TRUE(gScript.stepsPassed.count(id) == 1) << "step " << id;
  }
  EXPECT_EQ(gScript.stepsPassed.count(17), 0u);
  // Step 2 is a timed step that a slow machine may show for a frame.
  for (int32_t id : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 18, 19, 12, 13, 14, 16}) {
    EXPECT_TRUE(gScript.stepsShown.count(id) == 1) << "step " << id;
  }
  // The unit box steps pointed at the chip to use (step 2 too, when a slow
  // machine shows it).
  EXPECT_EQ(gScript.pointedAt.count(9), 1u);
  EXPECT_EQ(gScript.pointedAt.count(10), 1u);
  EXPECT_EQ(gTutorialScript.state, 0);
  EXPECT_EQ(gTutorialScript.steps, nullptr);
  // Six infantry and the armor of Eastern Germany, then East Prussia's two
  // infantry, went into Western Poland, which the battle took.
  EXPECT_GE(gScript.infantryMoved, 8);
  EXPECT_GE(gScript.armorMoved, 1);
  EXPECT_EQ(gScript.ownerOfTarget, 1u);
  EXPECT_EQ(gScript.pendingCombat, 0u);
  EXPECT_NE(gScript.phaseAtEnd, static_cast<uint32_t>(PHASE_MOVEMENT));
  // The infantry loaded in Western Germany sailed aboard its transport into
  // the Baltic Sea and landed in East Prussia.
  ASSERT_NE(gScript.loadedCargo, 0u);
  EXPECT_EQ(gScript.cargoArea, kEastPrussia);
  EXPECT_EQ(gScript.cargoCarrier, 0u) << "the landed infantry is ashore";
  EXPECT_GE(gScript.transportsSailed, 1) << "the transport went to sea";
}

}  // namespace
