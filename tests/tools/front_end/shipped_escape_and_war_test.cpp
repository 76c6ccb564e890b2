// The window's title, Escape and the answers a new player gives, in the real window, on the data
// set the build generates: a new game of the first scenario is started from
// the main menu; in Germany's movement phase the go-to-area prompt (Ctrl+G)
// takes an area's name, says so when no area has the typed name, and
// Escape cancels it; Escape closes the political status and lend-lease
// screens and cancels the save-name prompt; a German infantry moved into
// Denmark is ordered to attack, and Escape at the war question answers No,
// which takes the move back so that no battle is left owed. Screenshots go
// to front_end_artifacts/escape_*.png to be looked at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/entry_dialog.h"
#include "engine/screens.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/state/state_queries.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/input_inject.h"
#include "platform/render.h"
#include "rules/combat/battle_driver.h"
#include "rules/movement/map_picking.h"
#include "rules/movement/move_check.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "tests/tools/front_end/window_driver.h"
#include "ui/front_end/main_menu.h"
#include "ui/front_end/save_load.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/map/combat_window.h"
#include "ui/map/game_bar.h"
#include "ui/map/map_input.h"
#include "ui/map/map_view.h"
#include "ui/screens/lend_lease.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDat = OSTRAVO_MAP_DAT;
// Milliseconds counted from the first ScriptStep call. The limit is checked in ScriptStep and
// again while the text prompt draws, so a prompt that stays open cannot outlast it.
constexpr uint32_t kGiveUpMs = 400000;
// Area numbers used as indexes into gAreas and compared with a unit's area field, so they have to
// agree with the generated data set.
constexpr uint32_t kWesternGermany = 66;
constexpr uint32_t kDenmark = 71;

fs::path gArtifacts;

using window_driver::ChipPoint;
using window_driver::Click;
using window_driver::ClickValue;
using window_driver::PointInArea;
using window_driver::Shown;

// Makes game text printable in a failure message: code units below 128 are kept, anything else
// becomes '?', so a character stored as a surrogate pair gives two of them.
std::string ToU8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

void Shoot(const std::string& name) {
  window_driver::SavePng(window_driver::Frame(), gArtifacts / "front_end_artifacts", "escape_" + name);
}

void Tap(uint32_t key) {
  PlatformInjectKey(key, true);
  PlatformInjectKey(key, false);
}

// Control has to go down before G and come up after it, or the tap would arrive as a plain G.
void CtrlG() {
  PlatformInjectKey(VK_CONTROL, true);
  Tap('G');
  PlatformInjectKey(VK_CONTROL, false);
}

// What the prompt is answered with the next time it is drawn: typed text and
// Enter, or Escape.
struct PromptAnswer {
  // Set by Answer and cleared when the prompt is drawn, so a step that finds it false again knows
  // that the prompt did appear.
  bool pending = false;
  bool escape = false;
  std::u16string text;
  std::string shot;
};

// What the steps observed, judged by the test only after the game has ended. Several defaults are
// values the test rejects (99 saves, 99 steps, a battle pending, hover text over the window), so a
// step that never ran cannot pass unnoticed.
struct Seen {
  std::string windowTitle;
  int32_t gotoByNameArea = -1;
  bool gotoPromptClosedByEscape = false;
  bool gotoEscapeSaidNothing = false;
  std::u16string unknownNameText;
  bool unknownPopupClosedByEscape = false;
  bool statusClosedByEscape = false;
  bool mapAfterStatus = false;
  bool lendLeaseShown = false;
  bool lendLeaseClosedByEscape = false;
  bool savePromptShown = false;
  bool savePromptClosedByEscape = false;
  size_t savesAfterEscape = 99;
  bool saveScreenClosedByEscape = false;
  uint32_t moved = 0;
  uint32_t areaAfterMove = 0;
  bool windowOnScreen = false;
  bool hoverKeptClear = false;
  bool hoverOverWindow = true;
  std::u16string disabledHelp;
  std::u16string question;
  bool questionClosedByEscape = false;
  uint32_t areaAfterNo = 0;
  uint32_t stepsAfterNo = 99;
  bool pendingAfterNo = true;
  uint32_t denmarkOwnerAfterNo = 0;
};

// State kept between calls, since a step does a little and returns. Step 99 means finished,
// whether by success or failure; x and y carry a screen point from the step that finds it to later
// ones that click there.
struct Script {
  int step = 0;
  uint32_t started = 0;
  uint32_t waitUntil = 0;
  std::string failure;
  PromptAnswer prompt;
  int32_t x = 0, y = 0;
  Seen seen;
};
Script gScript;
// The text prompt's own draw function, saved when ScriptStep puts PaintTextInputAndAnswer in its
// place.
ScreenDrawFn gPaintTextInput = nullptr;

void Fail(const std::string& why) {
  // Only the first reason is kept, and the step number is added here because the next line
  // overwrites it with 99.
  if (gScript.failure.empty()) gScript.failure = why + " (step " + std::to_string(gScript.step) + ")";
  gScript.step = 99;
  gRunning = 0;
}

// Called from within a step, this replaces the 100 ms pause ScriptStep has already set; Wait(400)
// therefore means the next step runs no sooner than 400 ms from now.
void Wait(uint32_t ms) { gScript.waitUntil = PlatformMilliseconds() + ms; }

// The prompt waits modally; its drawing answers it.
void PaintTextInputAndAnswer(int32_t index, int32_t level) {
  if (gPaintTextInput != nullptr) gPaintTextInput(index, level);
  // ScriptStep's own limit may not be reached while the prompt waits, so it is repeated here, and
  // the prompt's layer is set to 0 as well as the script being failed.
  if (PlatformMilliseconds() - gScript.started > kGiveUpMs) {
    Fail("a prompt was never answered");
    SetScreenLayerById(SCREEN_TEXT_INPUT, 0);
    return;
  }
  PromptAnswer& a = gScript.prompt;
  if (!a.pending) return;
  // Cleared before the screenshot and the keys: if either leads to another draw of the prompt,
  // that call returns above instead of answering twice.
  a.pending = false;
  if (!a.shot.empty()) Shoot(a.shot);
  if (a.escape) {
    Tap(VK_ESCAPE);
    return;
  }
  PlatformInjectText(a.text.c_str());
  Tap(VK_RETURN);
}

// Has to be called before the action that opens the prompt, because the answer is given during
// drawing. With escape set the text is ignored; an empty shot takes no screenshot.
void Answer(const std::u16string& text, bool escape, const std::string& shot) {
  gScript.prompt = PromptAnswer{true, escape, text, shot};
}

// True when it is Germany's movement phase with the game bar up and no popup, prompt or question
// in the way, so the next key or click goes where the step intends.
bool Quiet() {
  return Shown(SCREEN_GAME_BAR) && gPhase == PHASE_MOVEMENT && gCurrentPlayer == PLAYER_GER &&
         !Shown(SCREEN_MESSAGE_POPUP) && !Shown(SCREEN_EVENT_POPUP) && !Shown(SCREEN_TEXT_INPUT) &&
         !Shown(SCREEN_YES_NO);
}

// The area under the middle of the main map's part of the window.
bool AreaNearMiddle(uint32_t area) {
  int32_t ox = 0, oy = 0;
  if (!gMapPickingHooks.ChipOrigin(SCREEN_MAP, area, &ox, &oy)) return false;
  // The chip must lie less than a quarter of the screen from the centre in both directions. On a
  // 1024 by 768 screen that is x from 257 to 767 and y from 193 to 575.
  return std::abs(ox - gScreenWidth / 2) < gScreenWidth / 4 && std::abs(oy - gScreenHeight / 2) < gScreenHeight / 4;
}

// Whether the hover text's frame, as DrawHoverText places it, covers the
// rectangle: read back from the frame's pixels is fragile, so the frame is
// placed the same way here.
bool HoverFrameCovers(const Rect& r) {
  if (gHoverMainText[0] == 0) return false;
  // The offsets come to +8 and +13: a hover point of (100, 100) puts the frame's corner at (108,
  // 113), before PlaceClearOf is given the chance to shift it.
  int32_t x = gHoverX + 20 - 12, y = gHoverY + 25 - 12;
  PlaceClearOf(gHoverKeepClear, 200, 60, &x, &y);
  // The comparisons are strict, so a 200 by 60 frame that merely touches the rectangle's edge does
  // not count as covering it.
  return x < r.right && x + 200 > r.left && y < r.bottom && y + 60 > r.top;
}

// Counts regular files only, in a path relative to the working directory. A missing directory
// gives 0 rather than an exception, because the error code overload is used.
size_t SavedGameCount() {
  size_t n = 0;
  std::error_code ignored;
  for (const auto& e : fs::directory_iterator("dat/save", ignored)) n += e.is_regular_file() ? 1 : 0;
  return n;
}

// Runs the current step once. A case that returns without changing the step is tried again on a
// later call, which is how the script waits for a screen. The order is 0 to 16, then 40 and 41,
// then 17 and 18.
void RunStep() {
  Seen& s = gScript.seen;
  switch (gScript.step) {
    case 0:
      if (Shown(SCREEN_LANGUAGE)) {
        Tap(VK_ESCAPE);
      } else if (Shown(SCREEN_MAIN_MENU) && !Shown(SCREEN_MESSAGE_POPUP) && ClickValue(&gMainMenuList, MENU_START)) {
        gScript.step = 1;
      }
      return;
    case 1:
      // The go-to-area prompt takes a name as well as a number.
      if (!Quiet()) return;
      s.windowTitle = PlatformGetWindowTitle();
      // Moves the view to another region first; if it already stood over Denmark, the check in
      // step 2 would pass without the prompt doing anything.
      CenterViewOnRegion(40, 1, -1);
      Answer(u"denmark", false, "goto_prompt");
      CtrlG();
      gScript.step = 2;
      Wait(400);
      return;
    case 2:
      if (Shown(SCREEN_TEXT_INPUT) || gScript.prompt.pending) return;
      // Stores 71 when the view arrived and 0 when it did not; the default of -1 remains if this
      // step is never reached.
      s.gotoByNameArea = AreaNearMiddle(kDenmark) ? static_cast<int32_t>(kDenmark) : 0;
      Shoot("goto_denmark");
      Answer(u"", true, "");
      CtrlG();
      gScript.step = 3;
      Wait(400);
      return;
    case 3:
      if (gScript.prompt.pending) return;
      s.gotoPromptClosedByEscape = !Shown(SCREEN_TEXT_INPUT);
      s.gotoEscapeSaidNothing = !Shown(SCREEN_MESSAGE_POPUP);
      Answer(u"Atlantis", false, "");
      CtrlG();
      gScript.step = 4;
      Wait(300);
      return;
    case 4:
      if (gScript.prompt.pending || !Shown(SCREEN_MESSAGE_POPUP)) return;
      s.unknownNameText = gPopupText;
      Shoot("goto_unknown");
      Tap(VK_ESCAPE);
      gScript.step = 5;
      Wait(300);
      return;
    case 5:
      // Written again on each retry until Quiet holds. A popup that stays open leaves this false
      // and ends in the time limit.
      s.unknownPopupClosedByEscape = !Shown(SCREEN_MESSAGE_POPUP);
      if (!Quiet()) return;
      if (!ClickValue(&gGameBarList, BAR_POLITICAL)) return Fail("no political button on the bar");
      gScript.step = 6;
      Wait(300);
      return;
    case 6:
      if (!Shown(SCREEN_POLITICAL_STATUS)) return;
      Tap(VK_ESCAPE);
      gScript.step = 7;
      Wait(300);
      return;
    case 7:
      s.statusClosedByEscape = !Shown(SCREEN_POLITICAL_STATUS);
      s.mapAfterStatus = Shown(SCREEN_MAP);
      if (!ClickValue(&gGameBarList, BAR_LEND_LEASE)) return Fail("no lend-lease button on the bar");
      gScript.step = 8;
      Wait(300);
      return;
    case 8:
      // A screen that did not open is recorded rather than failed, so the script goes on; step 9
      // counts it as closed only if it was seen open here.
      s.lendLeaseShown = Shown(SCREEN_LEND_LEASE);
      if (s.lendLeaseShown) {
        Shoot("lend_lease");
        Tap(VK_ESCAPE);
      }
      gScript.step = 9;
      Wait(300);
      return;
    case 9:
      s.lendLeaseClosedByEscape = s.lendLeaseShown && !Shown(SCREEN_LEND_LEASE);
      if (!ClickValue(&gGameBarList, BAR_SAVE)) return Fail("no save button on the bar");
      gScript.step = 10;
      Wait(300);
      return;
    case 10:
      if (!Shown(SCREEN_SAVE)) return;
      Answer(u"", true, "save_prompt");
      if (!ClickValue(&gSaveLoadButtons, SAVE_NEW_GAME)) return Fail("no new-save button");
      gScript.step = 11;
      Wait(400);
      return;
    case 11:
      if (gScript.prompt.pending) return;
      // Only the prompt's drawing clears the pending answer, so getting past the line above shows
      // that the prompt appeared.
      s.savePromptShown = true;
      s.savePromptClosedByEscape = !Shown(SCREEN_TEXT_INPUT);
      s.savesAfterEscape = SavedGameCount();
      // The first Escape went to the name prompt; this one is for the save screen beneath it.
      Tap(VK_ESCAPE);
      gScript.step = 12;
      Wait(300);
      return;
    case 12:
      s.saveScreenClosedByEscape = !Shown(SCREEN_SAVE);
      if (!Quiet()) return;
      CenterViewOnRegion(kWesternGermany, 1, -1);
      window_driver::Frame();
      if (!ChipPoint(kWesternGermany, &gScript.x, &gScript.y, UNIT_INFANTRY)) {
        return Fail("no German infantry chip in Western Germany");
      }
      Click(gScript.x, gScript.y);
      gScript.step = 13;
      Wait(300);
      return;
    case 13:
      // Remembered because the hand is empty later, while steps 15 and 18 still need to look the
      // unit up.
      s.moved = gSelection.heldUnit;
      if (s.moved == 0) return Fail("the click picked nothing up");
      if (!PointInArea(kDenmark, &gScript.x, &gScript.y)) return Fail("Denmark is not on screen");
      PlatformInjectMouseMove(gScript.x, gScript.y);
      gScript.step = 14;
      Wait(200);
      return;
    case 14:
      Click(gScript.x, gScript.y);
      gScript.step = 15;
      Wait(400);
      return;
    case 15:
      s.areaAfterMove = gUnits[s.moved].area;
      if (s.areaAfterMove != kDenmark) return Fail("the infantry did not move into Denmark");
      // The right click empties the hand if the unit is still held after the move; step 16 needs
      // nothing in hand for the combat window to open.
      if (gSelection.heldUnit != 0) Click(gScript.x, gScript.y, VK_RBUTTON);
      gScript.step = 16;
      Wait(300);
      return;
    case 16:
      // The mouse comes onto Denmark again with nothing in hand: the combat
      // control window opens beside it, the area's hover text beside that.
      PlatformInjectMouseMove(gScript.x + 3, gScript.y + 2);
      gScript.step = 40;
      Wait(1200);
      return;
    case 40: {
      if (!Shown(SCREEN_COMBAT_CONTROL)) return Fail("no combat control window over Denmark");
      Shoot("combat_window");
      const Rect window = ScreenRectOf(FindScreen(SCREEN_COMBAT_CONTROL));
      s.windowOnScreen = window.left >= 0 && window.right <= gScreenWidth && window.top >= 0;
      // Compares the top left corner only, which is enough to tell that the area kept clear was
      // taken from this window.
      s.hoverKeptClear = gHoverKeepClear.left == window.left && gHoverKeepClear.top == window.top;
      s.hoverOverWindow = HoverFrameCovers(window);
      // The airfield strike is disabled (no German planes in Denmark): its
      // button says why.
      gScript.x = window.left + 20;
      // A point 20 right of and 72 below the window's corner, meant to fall on the airfield strike
      // button, so it depends on the window's layout.
      gScript.y = window.top + 72;
      PlatformInjectMouseMove(gScript.x, gScript.y);
      gScript.step = 41;
      Wait(300);
      return;
    }
    case 41:
      s.disabledHelp = gHoverMainText;
      Shoot("combat_window_disabled_help");
      if (!ClickValue(&gCombatControlList, ATTACK_GENERAL)) return Fail("no general attack button");
      gScript.step = 17;
      return;
    case 17:
      if (!Shown(SCREEN_YES_NO)) return;
      s.question = gYesNoQuestion;
      Shoot("war_question");
      Tap(VK_ESCAPE);
      gScript.step = 18;
      Wait(600);
      return;
    case 18:
      s.questionClosedByEscape = !Shown(SCREEN_YES_NO);
      if (Shown(SCREEN_YES_NO) || Shown(SCREEN_MESSAGE_POPUP)) return;
      // Read only once the question and any message are gone, so the answer No has had its effect
      // on the unit, the pending battle and Denmark's owner.
      s.areaAfterNo = gUnits[s.moved].area;
      s.stepsAfterNo = gUnits[s.moved].moveSteps;
      s.pendingAfterNo = IsCombatPending(PLAYER_GER, kDenmark);
      s.denmarkOwnerAfterNo = gAreas[kDenmark].owner;
      Shoot("after_no");
      gScript.step = 99;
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
    ScreenRecord* input = ScreenAt(FindScreen(SCREEN_TEXT_INPUT));
    // The comparison keeps the replacement from being saved as the original, which would make it
    // call itself without end.
    if (input != nullptr && input->OnDraw != PaintTextInputAndAnswer) {
      gPaintTextInput = input->OnDraw;
      input->OnDraw = PaintTextInputAndAnswer;
    }
    PlatformInjectWindowEvent(WINDOW_EVENT_FOCUS_GAINED);
  }
  if (gScript.step >= 99) return 0;
  if (now - gScript.started > kGiveUpMs) {
    Fail("the script stopped");
    return 0;
  }
  // The signed difference keeps working when the millisecond counter wraps: with waitUntil at
  // 0xFFFFFFF0 and now at 5 it is 21, so the step runs.
  if (static_cast<int32_t>(now - gScript.waitUntil) < 0) return 0;
  // Set before RunStep so that a Wait inside the step overrides it; a step that sets none is tried
  // again after 100 ms.
  gScript.waitUntil = now + 100;
  RunStep();
  return 0;
}

TEST(ShippedEscapeAndWar, EscapeCancelsEveryPromptAndNoToWarTakesTheMoveBack) {
  ASSERT_TRUE(fs::exists(kDat / "ostravoscenario.txt")) << "the build makes the data set first";
  gArtifacts = fs::current_path();
  const int code = window_driver::RunScriptedGame(kDat, "ostravo_escape_war", ScriptStep);
  const Seen& s = gScript.seen;

  EXPECT_EQ(code, 0);
  // Checked early because a script that stopped midway leaves later fields at their defaults, and
  // this message names the step that explains them.
  EXPECT_TRUE(gScript.failure.empty()) << gScript.failure;
  EXPECT_EQ(s.windowTitle, "Ostravo") << "the game's name, as the title screen shows it";
  // The go-to-area prompt.
  EXPECT_EQ(s.gotoByNameArea, static_cast<int32_t>(kDenmark)) << "the view goes to the named area";
  EXPECT_TRUE(s.gotoPromptClosedByEscape);
  EXPECT_TRUE(s.gotoEscapeSaidNothing) << "a cancelled prompt is no wrong answer";
  EXPECT_NE(s.unknownNameText.find(u"Atlantis"), std::u16string::npos);
  EXPECT_TRUE(s.unknownPopupClosedByEscape);
  // The screens and the save prompt.
  EXPECT_TRUE(s.statusClosedByEscape);
  EXPECT_TRUE(s.mapAfterStatus);
  EXPECT_TRUE(s.lendLeaseShown);
  EXPECT_TRUE(s.lendLeaseClosedByEscape);
  EXPECT_TRUE(s.savePromptShown);
  EXPECT_TRUE(s.savePromptClosedByEscape);
  // The total must be 0, not merely unchanged, so the run has to begin without saved games.
  EXPECT_EQ(s.savesAfterEscape, 0u) << "a cancelled save writes nothing";
  EXPECT_TRUE(s.saveScreenClosedByEscape);
  // The war question.
  EXPECT_EQ(s.areaAfterMove, kDenmark);
  // The combat control window.
  EXPECT_TRUE(s.windowOnScreen);
  EXPECT_TRUE(s.hoverKeptClear) << "the window is the part the hover text goes round";
  EXPECT_FALSE(s.hoverOverWindow);
  EXPECT_NE(s.disabledHelp.find(u"need your own air units"), std::u16string::npos) << ToU8(s.disabledHelp);
  EXPECT_NE(s.question.find(u"declare war"), std::u16string::npos);
  EXPECT_TRUE(s.questionClosedByEscape);
  EXPECT_EQ(s.areaAfterNo, kWesternGermany) << "No takes the move back";
  EXPECT_EQ(s.stepsAfterNo, 0u);
  EXPECT_FALSE(s.pendingAfterNo) << "no battle is left owed in Denmark";
  EXPECT_EQ(s.denmarkOwnerAfterNo, static_cast<uint32_t>(PLAYER_NEU));
}

}  // namespace
