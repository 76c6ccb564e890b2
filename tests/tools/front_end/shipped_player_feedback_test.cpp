// What a new player is told, through the real window, in a hot-seat game of
// the July 1939 scenario on the generated data set (Germany and the Soviet
// Union played by people): the unit box keeps its slots while units are
// moved, the stack switch shows when it is on and is off again next turn,
// Ctrl+P says that the turn is paused and how to go on, a long event list
// stays up long enough to read, East Prussia's name is drawn on East
// Prussia, and the economy screens say what their numbers and controls are
// and why a button stops. Screenshots go to
// front_end_artifacts/player_feedback_*.png to be looked at.

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/fonts.h"
#include "engine/list_widget.h"
#include "engine/screens.h"
#include "engine/text_draw.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/research_tables.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "game/startup/region_map.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/input_inject.h"
#include "rules/hooks/net_hooks.h"
#include "rules/movement/map_picking.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/message_log.h"
#include "rules/turn/phase_machine.h"
#include "tests/tools/front_end/window_driver.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/key_commands.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/screen_ids.h"
#include "ui/front_end/main_menu.h"
#include "ui/map/game_bar.h"
#include "ui/map/map_paint.h"
#include "ui/map/map_view.h"
#include "ui/map/move_mode_panel.h"
#include "ui/map/move_paths.h"
#include "ui/screens/event_popup.h"
#include "ui/screens/production_screen.h"
#include "ui/screens/research_screen.h"
#include "game/records/unit_types.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDat = OSTRAVO_MAP_DAT;
// Limit for the whole script, counted from the first call of ScriptStep. A single step has its
// own, shorter limit of 120000 ms there.
constexpr uint32_t kGiveUpMs = 500000;  // generous: the sanitizer build is slow
constexpr uint32_t kWesternGermany = 66;
constexpr uint32_t kEasternGermany = 67;
constexpr uint32_t kEastPrussia = 69;
// How long the mouse rests on a build button before the step that follows reads gHoverShownText.
constexpr uint32_t kHoverWaitMs = 1500;

using window_driver::ChipPoint;
using window_driver::Click;
using window_driver::ClickValue;
using window_driver::FindValue;
using window_driver::PointInArea;
using window_driver::Shown;

// Set by the test before the game starts, because Shoot and ShootPart build their output paths
// from it.
fs::path gArtifacts;

void Shoot(const std::string& name) {
  window_driver::SavePng(window_driver::Frame(), gArtifacts / "front_end_artifacts", "player_feedback_" + name);
}

// A part of the frame, enlarged three times, to look at closely.
void ShootPart(const std::string& name, const Rect& r) {
  const std::vector<uint32_t> px = window_driver::Frame();
  // The rectangle is clipped to the screen, and a rectangle wholly outside it gives 0 rather than
  // a negative size, which the next check turns into no picture. The panel shots ask for 60 by 260
  // pixels and so come out as 180 by 780.
  const int32_t w = std::max(0, std::min(r.right, gScreenWidth) - std::max(r.left, 0));
  const int32_t h = std::max(0, std::min(r.bottom, gScreenHeight) - std::max(r.top, 0));
  if (px.empty() || w == 0 || h == 0) return;
  constexpr int32_t kScale = 3;
  std::vector<uint32_t> part(static_cast<size_t>(w * kScale) * static_cast<size_t>(h * kScale));
  for (int32_t y = 0; y < h * kScale; ++y) {
    for (int32_t x = 0; x < w * kScale; ++x) {
      // Integer division repeats each source pixel over a 3 by 3 block: output columns 0, 1 and 2
      // read source column 0, columns 3 to 5 read column 1.
      part[static_cast<size_t>(y) * static_cast<size_t>(w * kScale) + static_cast<size_t>(x)] =
          px[static_cast<size_t>(std::max(r.top, 0) + y / kScale) * static_cast<size_t>(gScreenWidth) +
             static_cast<size_t>(std::max(r.left, 0) + x / kScale)];
    }
  }
  // The surface borrows the memory of part instead of copying it, so part must outlive the
  // surface. The pitch is in bytes, four to a pixel.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(part.data(), w * kScale, h * kScale, 32, w * kScale * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  fs::create_directories(gArtifacts / "front_end_artifacts");
  IMG_SavePNG(surface, (gArtifacts / "front_end_artifacts" / ("player_feedback_" + name + ".png")).string().c_str());
  SDL_FreeSurface(surface);
}

// For printed messages: a UTF-16 unit of 128 or more becomes '?', so a character made of a
// surrogate pair prints as two of them.
std::string ToU8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

// The unit types of the second unit box, slot by slot.
std::vector<uint32_t> BoxTypes() {
  std::vector<uint32_t> types;
  for (int32_t i = 0; i < gUnitBoxes[1].chipCount; ++i) types.push_back(gUnitBoxes[1].type[i]);
  return types;
}

// The second unit box's chips: the unit type at each chip's place.
std::map<std::pair<int32_t, int32_t>, uint32_t> BoxSlots() {
  // Keyed by pixel position rather than by chip index, so the test can tell a chip that kept its
  // place from one that slid into another's.
  std::map<std::pair<int32_t, int32_t>, uint32_t> slots;
  const UnitBoxRecord& box = gUnitBoxes[1];
  for (int32_t i = 0; i < box.chipCount; ++i) slots[{box.position[i].x, box.position[i].y}] = box.type[i];
  return slots;
}

std::string Describe(const std::vector<uint32_t>& types) {
  std::string s;
  for (uint32_t t : types) s += std::to_string(t) + " ";
  return s;
}

// What the script saw, gathered while the game runs and checked by the test after the window has
// closed. The starting values are chosen so that a step never reached fails its check: the switch
// states start at -1 where 0 and 2 are expected, and the two chip counts start equal where a
// difference of one is expected.
struct Seen {
  // The unit box while units are moved one after another.
  std::vector<std::string> boxes;
  std::vector<std::map<std::pair<int32_t, int32_t>, uint32_t>> boxSlots;
  // A chip of one unit moved out: its slot is left empty, the others stay.
  uint32_t loneUnit = 0;
  int32_t chipsBeforeLone = 0, chipsAfterLone = 0;
  // The stack switch.
  int32_t groupStateOff = -1, groupStateOn = -1;
  size_t groupPixelsChanged = 0;
  // Starts at 99 because 0 is the value the test expects, and an unvisited step must not pass for
  // a switch that is off.
  uint32_t groupModeNextTurn = 99;
  // Ctrl+P.
  bool parkedNoticeShown = false;
  std::u16string parkedNotice;
  std::u16string parkedPhaseHelp;
  uint32_t phaseWhileParked = 0;
  uint32_t phaseAfterResume = 0;
  // A long event list.
  uint32_t longListLeftMs = 0;
  // East Prussia's name on the map.
  uint32_t areaUnderEastPrussiasName = 0;
  // The economy screens.
  std::u16string buildTip;
  std::u16string disabledBuildTip;
  uint32_t productionArea = 0;
  std::vector<std::u16string> productionTexts;
  std::u16string researchNotice;
  int32_t researchBought = 0;
  std::vector<std::u16string> questions;
  bool reachedNextTurn = false;
};

// The script's place between calls. ScriptStep is called again and again from the running game, so
// whatever a step leaves for a later one has to be kept here and not in local variables.
struct Script {
  int step = 0;
  uint32_t started = 0;
  uint32_t waitUntil = 0;
  std::string failure;
  int32_t x = 0, y = 0;
  uint32_t startTurn = 0;
  int32_t moves = 0;
  int32_t pluses = 0;
  int32_t tries = 0;
  // With stepStarted, this times how long the script has stayed on one step; ScriptStep restarts
  // the clock when the step number changes.
  int lastStep = -1;
  uint32_t stepStarted = 0;
  std::vector<uint32_t> before;
  Seen seen;
};
Script gScript;

// Ends the run at the first failure. The message is put together before step becomes 999, so it
// names the step that failed, and a later call cannot overwrite it. It returns to its caller, so a
// step must leave right after it, hence the "return Fail(...)" form.
void Fail(const std::string& why) {
  if (gScript.failure.empty()) {
    gScript.failure = why + " (step " + std::to_string(gScript.step) + ")";
    Shoot("failure");
  }
  gScript.step = 999;
  gRunning = 0;
}

// Sets a deadline and returns at once. ScriptStep does nothing until it has passed, so the game
// goes on running in the meantime.
void Wait(uint32_t ms) { gScript.waitUntil = PlatformMilliseconds() + ms; }
void Next(int step, uint32_t ms = 100) {
  gScript.step = step;
  Wait(ms);
}

void MoveMouse(int32_t x, int32_t y) {
  gScript.x = x;
  gScript.y = y;
  PlatformInjectMouseMove(x, y);
}

// Sends key down, the typed text, then key up. Keys that type no character, such as the function
// keys, pass a null text.
void TypeKey(uint32_t virtualKey, const char16_t* text) {
  PlatformInjectKey(virtualKey, true);
  if (text != nullptr) PlatformInjectText(text);
  PlatformInjectKey(virtualKey, false);
}

// The text is the control character that the letter gives with Ctrl held, which is its place in
// the alphabet: 'P' is 80, less 64 is 16, and 'R' is 82, less 64 is 18. Control goes down first
// and comes up last, so the letter is pressed and released under it.
void CtrlKey(uint32_t letter, char16_t code) {
  const char16_t text[2] = {code, 0};
  PlatformInjectKey(VK_CONTROL, true);
  PlatformInjectKey(letter, true);
  PlatformInjectText(text);
  PlatformInjectKey(letter, false);
  PlatformInjectKey(VK_CONTROL, false);
}

// True when nothing is animating and the game bar is up without a popup or combat screen. Steps
// that click on the bar or start something new wait for this.
bool Calm() {
  return gAnimationCount == 0 && !Shown(SCREEN_MESSAGE_POPUP) && !Shown(SCREEN_EVENT_POPUP) && Shown(SCREEN_GAME_BAR) &&
         !Shown(SCREEN_COMBAT_REPORT) && !Shown(SCREEN_COMBAT_ANIMATION);
}

std::vector<uint32_t> Presented() {
  std::vector<uint32_t> px(static_cast<size_t>(gScreenWidth) * static_cast<size_t>(gScreenHeight));
  // A failed read gives an empty vector, which DifferingIn counts as no difference, so the check
  // on the stack switch then fails instead of comparing blank pixels.
  if (!PlatformReadBackBuffer(nullptr, px.data(), gScreenWidth * 4)) px.clear();
  return px;
}

// Gives -1 when the list has no row of this value, which matches neither of the states the test
// expects, 0 and 2.
int32_t RowStateOf(const ListWidget* w, int32_t value) {
  for (int32_t r = 0; r < w->rowsUsed; ++r) {
    if (w->rows[r].value == value) return w->rows[r].state;
  }
  return -1;
}

// Pixels of the rectangle that differ between two frames.
size_t DifferingIn(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const Rect& r) {
  if (a.size() != b.size() || a.empty()) return 0;
  size_t n = 0;
  for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, gScreenHeight); ++y) {
    for (int32_t x = std::max(r.left, 0); x < std::min(r.right, gScreenWidth); ++x) {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(gScreenWidth) + static_cast<size_t>(x);
      // The top byte is masked off, so two pixels that differ in alpha alone count as equal.
      n += (a[i] & 0xFFFFFFu) != (b[i] & 0xFFFFFFu) ? 1 : 0;
    }
  }
  return n;
}

// Opens a screen from the game bar, or with its function key where a
// screen lies over the bar.
bool OpenFromBar(int32_t barValue, int32_t functionKey) {
  // True means that a click or a key was sent, not that the screen has opened; that shows in a
  // later step at the earliest. With a functionKey of 0 there is no key to fall back on, and a bar
  // without the button gives false.
  if (ClickValue(&gGameBarList, barValue)) return true;
  if (functionKey <= 0) return false;
  // Function keys count from 1, so 5 becomes VK_F1 + 4, which is F5.
  TypeKey(VK_F1 + static_cast<uint32_t>(functionKey) - 1, nullptr);
  return true;
}

// The middle of a build button of the production screen, disabled or not.
bool BuildButtonPoint(uint32_t type, int32_t* x, int32_t* y) {
  // The point is worked out from the screen, list and row positions because the callers want to
  // hover over the button without pressing it. x and y are written only when the result is true.
  ListWidget* w = &gProductionList;
  const ListRow* row = GetListRow(w, FindRowByValue(w, PROD_BUILD_FIRST + static_cast<int32_t>(type)));
  Rect screen{};
  if (row == nullptr || !GetScreenRect(FindScreen(SCREEN_PRODUCTION), &screen)) return false;
  *x = screen.left + w->outer.left + row->posX + 29;
  *y = screen.top + w->outer.top + row->posY + 20;
  return true;
}

// Makes at most one click on the end-phase button per call and gives back whether the goal was met
// on entry. The caller calls it again on later steps until it is true. It holds back while
// something is in progress, in other phases, while a computer plays, and while a unit is held.
bool EndPhasesUntil(bool done) {
  if (done) return true;
  if (!Calm() || (gPhase != PHASE_MOVEMENT && gPhase != PHASE_PRODUCTION)) return false;
  // The range check has to come first, since gCurrentPlayer is then used as an index into
  // gPlayers.
  if (gCurrentPlayer >= PLAYER_COUNT || gPlayers[gCurrentPlayer].words[OPTION_COMPUTER_CONTROLLED] != 0) return false;
  if (gSelection.heldUnit != 0) return false;
  ClickValue(&gGameBarList, BAR_END_PHASE);
  return false;
}

// The group switch's row rectangle on the move-mode panel.
Rect GroupRowRect() {
  Rect panel{};
  GetScreenRect(FindScreen(SCREEN_MOVE_MODE), &panel);
  return Rect{panel.left, panel.top + 125, panel.right, panel.top + 125 + 37};
}

// Does the work of the current step and returns. A case that returns without calling Next is
// entered again about 100 ms later, which is how the script waits for something to appear. The
// numbers are labels and not an order: the production part runs 60, 58, 59, 61, 62, 73, 74, 63,
// 64.
void RunStep() {
  Script& s = gScript;
  Seen& seen = s.seen;
  switch (s.step) {
    case 0:
      if (Shown(SCREEN_LANGUAGE)) {
        TypeKey(VK_ESCAPE, u"\x1b");
      } else if (Shown(SCREEN_MAIN_MENU) && !Shown(SCREEN_MESSAGE_POPUP)) {
        for (uint32_t p : {PLAYER_GER, PLAYER_SOV}) {
          // One player is switched per call, and the setup is read afresh on the next call before
          // the second is looked at. The game is started once neither is set to the computer.
          if (gPlayerSetup[p].words[OPTION_COMPUTER_CONTROLLED] != 0) {
            ClickValue(&gMainMenuList, static_cast<int32_t>(p));
            return;
          }
        }
        if (ClickValue(&gMainMenuList, MENU_START)) Next(10);
      }
      return;

    // --- the unit box while infantry leaves Western Germany one by one ---
    case 10:
      if (!Calm() || gPhase != PHASE_MOVEMENT || gCurrentPlayer != PLAYER_GER) return;
      // Step 90 compares the turn with this to know that a new one has begun.
      s.startTurn = gTurn;
      // Germany's production is the person's own, as the game options allow.
      gPlayers[PLAYER_GER].words[OPTION_COMPUTER_PRODUCTION] = 0;
      gMapDisplayMode = 2;
      CenterViewOnRegion(kWesternGermany, 0, 0);
      MarkAllAreasDirty();
      // The view has just been moved, so a frame is drawn before ChipPoint looks for the chip in
      // it.
      window_driver::Frame();
      if (!ChipPoint(kWesternGermany, &s.x, &s.y, UNIT_INFANTRY)) return Fail("Western Germany shows no infantry");
      Click(s.x, s.y);
      Next(11);
      return;
    case 11: {
      if (gSelection.heldUnit == 0) return Fail("nothing held in Western Germany");
      seen.boxes.push_back(Describe(BoxTypes()));
      // The state before the first move becomes entry 0, which the test compares with the box
      // after that move.
      seen.boxSlots.push_back(BoxSlots());
      Shoot("box_before_moves");
      int32_t x = 0, y = 0;
      if (!PointInArea(kEasternGermany, &x, &y)) return Fail("Eastern Germany is not on screen");
      Click(x, y);
      Next(12, 400);
      return;
    }
    case 12:
      seen.boxes.push_back(Describe(BoxTypes()));
      seen.boxSlots.push_back(BoxSlots());
      // The increment also feeds the condition below. The counter becomes 1 and then 2, each
      // followed by another click, and at 3 the script goes on, so at most three units leave this
      // way. It stops sooner if the game no longer holds a unit from Western Germany.
      Shoot("box_after_move_" + std::to_string(++s.moves));
      if (s.moves < 3 && gSelection.heldUnit != 0 && gSelection.heldArea == kWesternGermany) {
        int32_t x = 0, y = 0;
        if (!PointInArea(kEasternGermany, &x, &y)) return Fail("Eastern Germany is not on screen");
        Click(x, y);
        Next(12, 400);
        return;
      }
      Next(13);
      return;
    case 13: {
      // Take the only unit of a chip from the box and move it out as well.
      const UnitBoxRecord& box = gUnitBoxes[1];
      for (int32_t k = 0; k < box.chipCount; ++k) {
        // The unit already in hand is passed over, because step 14 tells by the held unit whether
        // the click on the chip took effect.
        if (box.count[k] != 1 || box.owner[k] != PLAYER_GER || box.unit[k] == gSelection.heldUnit) continue;
        seen.loneUnit = box.unit[k];
        // Counted before the unit leaves; step 15 must find one chip fewer.
        seen.chipsBeforeLone = box.chipCount;
        Click(box.position[k].x + 10, box.position[k].y + 10);
        Next(14, 300);
        return;
      }
      return Fail("no chip of a single unit in Western Germany's box");
    }
    case 14: {
      if (gSelection.heldUnit != seen.loneUnit) return Fail("the lone unit's chip did not pick it up");
      int32_t x = 0, y = 0;
      if (!PointInArea(kEasternGermany, &x, &y)) return Fail("Eastern Germany is not on screen");
      Click(x, y);
      Next(15, 400);
      return;
    }
    case 15:
      seen.chipsAfterLone = gUnitBoxes[1].chipCount;
      seen.boxes.push_back(Describe(BoxTypes()));
      seen.boxSlots.push_back(BoxSlots());
      Shoot("box_after_lone_move");
      Next(20);
      return;

    // --- the stack switch ---
    case 20: {
      // With nothing in hand the step picks up a unit and is entered again, since the move-mode
      // panel is expected only while a unit is held.
      if (gSelection.heldUnit == 0) {
        if (!ChipPoint(kWesternGermany, &s.x, &s.y)) return Fail("nothing left to hold in Western Germany");
        Click(s.x, s.y);
        return;
      }
      if (!Shown(SCREEN_MOVE_MODE)) return Fail("no move-mode panel with a unit held");
      // The mouse is put at the same spot, away from the panel, before both pictures, so that a
      // difference between them comes from the switch and not from the pointer.
      MoveMouse(gScreenWidth / 2, gScreenHeight - 5);
      window_driver::Frame();
      // Must be taken before the click below; step 21 compares the panel row with this picture.
      s.before = Presented();
      ShootPart("stack_switch_off_panel", Rect{gScreenWidth - 60, 80, gScreenWidth, 340});
      seen.groupStateOff = RowStateOf(&gMoveModeList, MOVE_MODE_GROUP);
      if (!ClickValue(&gMoveModeList, MOVE_MODE_GROUP)) return Fail("no stack switch on the panel");
      MoveMouse(gScreenWidth / 2, gScreenHeight - 5);
      Next(21, 300);
      return;
    }
    case 21: {
      window_driver::Frame();
      const std::vector<uint32_t> after = Presented();
      seen.groupStateOn = RowStateOf(&gMoveModeList, MOVE_MODE_GROUP);
      // Only the row of the switch is compared, so changes elsewhere on the screen do not count.
      seen.groupPixelsChanged = DifferingIn(s.before, after, GroupRowRect());
      Shoot("stack_switch_on");
      ShootPart("stack_switch_on_panel", Rect{gScreenWidth - 60, 80, gScreenWidth, 340});
      Next(30);
      return;
    }

    // --- Ctrl+P ---
    case 30:
      if (gSelection.heldUnit != 0) {  // a right click puts the held unit down
        Click(gScreenWidth / 2, gScreenHeight / 2, VK_RBUTTON);
        return;
      }
      MoveMouse(gScreenWidth / 2, gScreenHeight - 5);
      CtrlKey('P', 16);
      Next(31, 400);
      return;
    case 31:
      if (Shown(SCREEN_MESSAGE_POPUP)) {
        seen.parkedNoticeShown = true;
        // The text is read while the notice is still up, before the click below dismisses it.
        seen.parkedNotice = gPopupText;
        Shoot("parked_notice");
        PlatformInjectMouseButton(VK_LBUTTON, true, gScreenWidth / 2, gScreenHeight / 2);
        PlatformInjectMouseButton(VK_LBUTTON, false, gScreenWidth / 2, gScreenHeight / 2);
        Next(32, 400);
        return;
      }
      // If the game parks without a notice the script still goes on. parkedNoticeShown then stays
      // false and the test reports that, rather than the step running into its time limit.
      if (gPhase == PHASE_PARKED) Next(32, 100);
      return;
    case 32: {
      // The bar's help text is read and Ctrl+R sent only after the notice has gone.
      if (Shown(SCREEN_MESSAGE_POPUP)) return;
      seen.phaseWhileParked = gPhase;
      char16_t text[HOVER_TEXT_CHARACTERS] = {};
      FindHelpText(FindScreen(SCREEN_GAME_BAR), 1000, text, nullptr);
      seen.parkedPhaseHelp = text;
      Shoot("parked_bar");
      CtrlKey('R', 18);
      Next(33, 400);
      return;
    }
    case 33:
      seen.phaseAfterResume = gPhase;
      Next(40);
      return;

    // --- a long event list ---
    case 40:
      if (!Calm()) return;
      // Runs once, since the step changes right after it. The test speaks of these as the list of
      // twenty lines.
      for (int32_t i = 0; i < 20; ++i) AddMessage(u"Reports from the front: the Polish border is quiet this morning.");
      Next(41, 300);
      return;
    case 41:
      if (!Shown(SCREEN_EVENT_POPUP)) return;
      // Lets the list stand for 2.5 seconds before the remaining time is read. As the test wants
      // more than 10000 ms left then, the list has to be given more than 12.5 seconds in all.
      Wait(2500);
      s.step = 42;
      return;
    case 42:
      // A list that has closed already counts as 0 ms left, which fails the test.
      seen.longListLeftMs = Shown(SCREEN_EVENT_POPUP) ? gScreenTimers.eventPopupCloseTime - PlatformMilliseconds() : 0;
      Shoot("long_event_list");
      if (Shown(SCREEN_EVENT_POPUP)) TypeKey(VK_ESCAPE, u"\x1b");
      Next(50, 300);
      return;

    // --- East Prussia's name ---
    case 50: {
      if (Shown(SCREEN_EVENT_POPUP)) return;
      if (gSelection.heldUnit != 0) {  // a right click puts the held unit down
        Click(gScreenWidth / 2, gScreenHeight / 2, VK_RBUTTON);
        return;
      }
      CenterViewOnRegion(kEastPrussia, 0, 0);
      MarkAllAreasDirty();
      MoveMouse(5, gScreenHeight / 2);
      Next(51, 300);
      return;
    }
    case 51: {
      Rect name{};
      if (!AreaNameRect(kEastPrussia, &name)) return Fail("East Prussia has no name on the map");
      Shoot("east_prussia");
      // Asks which region lies under the middle of the name's rectangle; the test wants East
      // Prussia's own number back.
      seen.areaUnderEastPrussiasName =
          RegionAtScreen(SCREEN_MAP, (name.left + name.right) / 2, (name.top + name.bottom) / 2);
      Next(60);
      return;
    }

    // --- the production phase: the production and research screens ---
    case 60:
      // Goes to 58 and not straight to 59, because ScriptStep answers questions with yes below
      // step 59 and with no from there on. The question about leaving the phase has to be met
      // while the step is 58.
      if (gPhase == PHASE_MOVEMENT && Calm() && ClickValue(&gGameBarList, BAR_END_PHASE)) Next(58, 500);
      return;
    case 58:  // "Exit this phase?" is answered yes below
      if (gPhase != PHASE_MOVEMENT) Next(59);
      return;
    case 59:
      // The first production phase that a person plays (the German one is
      // the computer's by default).
      if (gPhase == PHASE_PRODUCTION && gCurrentPlayer < PLAYER_COUNT && Calm() &&
          gPlayers[gCurrentPlayer].words[OPTION_COMPUTER_CONTROLLED] == 0 &&
          gPlayers[gCurrentPlayer].words[OPTION_COMPUTER_PRODUCTION] == 0) {
        Next(61);
      } else if (gPhase == PHASE_MOVEMENT && Calm() && gCurrentPlayer < PLAYER_COUNT &&
                 gPlayers[gCurrentPlayer].words[OPTION_COMPUTER_CONTROLLED] == 0) {
        // Another person's movement phase comes before the production phase that is wanted, so it
        // is ended too, again by way of step 58 to have the question answered yes.
        ClickValue(&gGameBarList, BAR_END_PHASE);
        Next(58, 500);
      }
      return;
    case 61:
      if (!Shown(SCREEN_PRODUCTION) && !OpenFromBar(BAR_PRODUCTION, 5)) return Fail("no production button on the bar");
      Next(62, 500);
      return;
    case 62: {
      if (!Shown(SCREEN_PRODUCTION)) {
        // Each failed look goes back to step 61 for another try a second later. The count is
        // needed because going between two steps restarts the clock that would otherwise catch a
        // stuck step.
        if (++s.tries > 10) return Fail("the production screen did not open");
        return Next(61, 1000);
      }
      Shoot("production_all");
      // The overview's build buttons are disabled: the infantry one says why.
      int32_t x = 0, y = 0;
      if (!BuildButtonPoint(UNIT_INFANTRY, &x, &y)) return Fail("no infantry button");
      // Two moves, the last ending in the middle of the button, and then a rest of kHoverWaitMs so
      // that the tip has time to show. Nothing is pressed.
      MoveMouse(x - 2, y);
      MoveMouse(x, y);
      Next(73, kHoverWaitMs);
      return;
    }
    case 73:
      // A frame is drawn before the tip is read.
      window_driver::Frame();
      seen.disabledBuildTip = gHoverShownText;
      Shoot("production_disabled_build_tip");
      // The next area: Germany's first, whose buttons take orders.
      MoveMouse(5, gScreenHeight - 5);
      if (!ClickValue(&gProductionList, PROD_NEXT_AREA)) return Fail("no next-area arrow");
      Next(74, 500);
      return;
    case 74: {
      int32_t x = 0, y = 0;
      if (!BuildButtonPoint(UNIT_INFANTRY, &x, &y)) return Fail("no infantry button");
      MoveMouse(x - 2, y);
      MoveMouse(x, y);
      Next(63, kHoverWaitMs);
      return;
    }
    case 63:
      window_driver::Frame();
      seen.buildTip = gHoverShownText;
      // Must not be 0 after the next-area arrow; the test checks this, so the tip is known to come
      // from an area and not from the overview.
      seen.productionArea = gProductionArea[gCurrentPlayer];
      Shoot("production_build_tip");
      for (int32_t r = 0; r < gProductionList.rowsUsed; ++r) {
        const ListRow& row = gProductionList.rows[r];
        for (int32_t c = 0; c < row.cellCount; ++c) {
          // The texts are copied, as the list may be filled differently by the time the test looks
          // at them. The test searches them for "/-", which a counter such as 3/-2 would contain.
          if (row.cells[c].text != nullptr) seen.productionTexts.emplace_back(row.cells[c].text);
        }
      }
      if (!OpenFromBar(BAR_RESEARCH, 6)) return Fail("no research button on the bar");
      Next(64, 500);
      return;
    case 64: {
      if (!Shown(SCREEN_RESEARCH)) return Fail("the research screen did not open");
      Shoot("research");
      const int32_t cell = ResearchCellValue(0, UNIT_INFANTRY, ATTR_LAND_ATTACK);
      if (!ClickValue(&gResearchGridList, cell)) return Fail("no infantry land attack cell");
      Next(65, 500);
      return;
    }
    case 65:
      if (!Shown(SCREEN_RESEARCH_ALLOCATION)) return Fail("the research allocation did not open");
      // Looked at before pressing + again: once the notice is up its text is saved and the
      // pressing stops.
      if (Shown(SCREEN_MESSAGE_POPUP)) {
        seen.researchNotice = gPopupText;
        Shoot("research_limit_notice");
        TypeKey(VK_ESCAPE, u"\x1b");
        Next(66, 300);
        return;
      }
      // Allows four presses of +. If the fifth visit still finds no notice, the step fails.
      if (++s.pluses > 4) return Fail("research + never stopped");
      // Read before the press below, so when a press brings up the notice this holds what had been
      // bought before that press.
      seen.researchBought = gResearchAdjust[UNIT_INFANTRY][ATTR_LAND_ATTACK] + 0;
      if (!ClickValue(&gResearchAllocationList, RESEARCH_INCREASE)) return Fail("no + on the research allocation");
      Wait(400);
      return;
    case 66:
      if (Shown(SCREEN_MESSAGE_POPUP)) return;
      Shoot("research_allocation");
      SetScreenLayerById(SCREEN_RESEARCH_ALLOCATION, 0);
      if (!OpenFromBar(BAR_FORCES, 3)) return Fail("no forces button on the bar");
      Next(67, 500);
      return;
    case 67:
      Shoot("forces");
      if (!OpenFromBar(BAR_PRODUCTION_SUMMARY, 7)) return Fail("no production summary button on the bar");
      Next(68, 500);
      return;
    case 68:
      Shoot("production_summary");
      // No function key is given for this screen, so if the bar cannot be clicked its letter is
      // typed instead.
      if (!OpenFromBar(BAR_LEND_LEASE, 0)) {
        TypeKey('L', u"l");
      }
      Next(69, 500);
      return;
    case 69:
      Shoot("lend_lease");
      if (Shown(SCREEN_LEND_LEASE)) TypeKey(VK_ESCAPE, u"\x1b");
      Next(70, 300);
      return;
    case 70:
      if (!OpenFromBar(BAR_GAME_OPTIONS, 0)) TypeKey('O', u"o");
      Next(71, 500);
      return;
    case 71:
      Shoot("game_options");
      if (Shown(SCREEN_GAME_OPTIONS)) TypeKey(VK_ESCAPE, u"\x1b");
      Next(72, 300);
      return;
    case 72:
      OpenFromBar(BAR_MAP, 1);
      Next(90, 500);
      return;

    // --- into the next turn ---
    case 90:
      if (EndPhasesUntil(gTurn > s.startTurn && gCurrentPlayer == PLAYER_GER && gPhase == PHASE_MOVEMENT)) {
        seen.reachedNextTurn = true;
        // The script switched the stack mode on in step 20 and did not click it again, so a 0 here
        // means that the game itself turned it off.
        seen.groupModeNextTurn = gMoveGroupMode;
        Next(91, 1000);
      }
      return;
    case 91:
      Shoot("next_turn");
      // The normal end: as in Fail, step 999 keeps the script idle and gRunning ends the game
      // loop, but failure stays empty.
      s.step = 999;
      gRunning = 0;
      return;
    default:
      return;
  }
}

// Called over and over by the scripted game. Time limits come first, then the pending wait, then
// questions, animations and stray event lists, and only when none of these applies does the
// current step run, so the steps need not deal with them.
int32_t ScriptStep() {
  const uint32_t now = PlatformMilliseconds();
  if (gScript.started == 0) {
    gScript.started = now;
    PlatformInjectWindowEvent(WINDOW_EVENT_FOCUS_GAINED);
  }
  if (gScript.step == 999) return 0;
  if (now - gScript.started > kGiveUpMs) {
    Fail("the script did not finish");
    return 0;
  }
  // The difference is read as signed, so the wait also works when the millisecond counter wraps:
  // with now at 0xFFFFFFF0 and waitUntil at 5 it is -21, and the script goes on waiting.
  if (static_cast<int32_t>(now - gScript.waitUntil) < 0) return 0;
  // The default pause before the next call. It is set before RunStep so that a Wait or Next in the
  // step replaces it.
  Wait(100);
  if (Shown(SCREEN_YES_NO)) {  // "Exit this phase?" and the like: yes, but no on the economy screens
    const bool economy = gScript.step >= 59 && gScript.step < 90;
    if (economy) gScript.seen.questions.push_back(gYesNoQuestion);
    // Outside the economy steps a yes lets the script move on through the phases. On the economy
    // screens a no leaves things as they are, and the question is kept for the test to print.
    ClickValue(&gYesNoList, economy ? YES_NO_NO : YES_NO_YES);
    return 0;
  }
  if (gAnimationCount > 0) return 0;
  // Past the list of its own, the script reads no event list to its end.
  if ((gScript.step >= 59 && gScript.step < 90) && Shown(SCREEN_EVENT_POPUP) && !Shown(SCREEN_MESSAGE_POPUP)) {
    ClickValue(&gEventPopupList, EXIT_BUTTON_VALUE);
    return 0;
  }
  // A step that calls Next with its own number, as step 12 does, does not restart the clock. Time
  // spent behind a dialog or an animation is not checked here, but kGiveUpMs above still covers
  // it.
  if (gScript.step != gScript.lastStep) {
    gScript.lastStep = gScript.step;
    gScript.stepStarted = now;
  } else if (now - gScript.stepStarted > 120000) {
    std::string shown;
    // The ids of the open screens go into the message, to show what the script was stuck behind.
    for (int32_t id = 1; id < 49; ++id) {
      if (Shown(id)) shown += std::to_string(id) + " ";
    }
    Fail("stuck in phase " + std::to_string(gPhase) + " of player " + std::to_string(gCurrentPlayer) +
         " with screens " + shown);
    return 0;
  }
  RunStep();
  return 0;
}

TEST(ShippedPlayerFeedback, TheWindowSaysWhatHappensAndWhy) {
  ASSERT_TRUE(fs::exists(kDat / "ostravoscenario.txt")) << "the build makes the data set first";
  gArtifacts = fs::current_path();
  // Returns when the game loop has ended; by then ScriptStep has filled in gScript.
  const int code = window_driver::RunScriptedGame(kDat, "ostravo_player_feedback", ScriptStep);

  const Seen& s = gScript.seen;
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(gScript.failure.empty()) << gScript.failure;
  for (const std::string& b : s.boxes) std::printf("box: %s\n", b.c_str());
  EXPECT_EQ(s.chipsAfterLone, s.chipsBeforeLone - 1) << "the lone unit's chip went with it";
  // With fewer than two records the loop below would compare nothing and pass.
  ASSERT_GE(s.boxSlots.size(), 2u);
  // Units only leave the box here: every chip still shown stands where it
  // stood, showing the same unit type.
  for (size_t k = 1; k < s.boxSlots.size(); ++k) {
    // Goes through the chips that are still shown, so one that has gone is accepted, while one
    // that moved to an empty place is caught.
    for (const auto& [place, type] : s.boxSlots[k]) {
      const auto earlier = s.boxSlots[k - 1].find(place);
      // An assertion and not an expectation, because earlier is dereferenced right after it.
      ASSERT_NE(earlier, s.boxSlots[k - 1].end())
          << "after move " << k << " a chip stands at " << place.first << "," << place.second << ", where none stood";
      EXPECT_EQ(earlier->second, type) << "after move " << k << " the chip at " << place.first << ","
                                       << place.second << " shows another unit type";
    }
  }
  for (const std::u16string& q : s.questions) std::printf("asked: %s\n", ToU8(q).c_str());
  EXPECT_EQ(s.groupStateOff, 0);
  EXPECT_EQ(s.groupStateOn, 2);
  EXPECT_GT(s.groupPixelsChanged, 40u) << "the stack switch looks the same on and off";
  EXPECT_EQ(s.groupModeNextTurn, 0u) << "the stack switch stays on into the next turn";
  EXPECT_TRUE(s.parkedNoticeShown);
  EXPECT_NE(s.parkedNotice.find(u"Ctrl+R"), std::u16string::npos) << ToU8(s.parkedNotice);
  EXPECT_EQ(s.phaseWhileParked, static_cast<uint32_t>(PHASE_PARKED));
  EXPECT_NE(s.parkedPhaseHelp.find(u"paused"), std::u16string::npos) << ToU8(s.parkedPhaseHelp);
  EXPECT_EQ(s.phaseAfterResume, static_cast<uint32_t>(PHASE_MOVEMENT));
  EXPECT_GT(s.longListLeftMs, 10000u) << "a list of twenty lines closes before it can be read";
  EXPECT_EQ(s.areaUnderEastPrussiasName, kEastPrussia);
  // The economy screens say what their controls do and why a button stops.
  EXPECT_NE(s.disabledBuildTip.find(u"Infantry"), std::u16string::npos) << ToU8(s.disabledBuildTip);
  EXPECT_NE(s.disabledBuildTip.find(u"choose an area"), std::u16string::npos) << ToU8(s.disabledBuildTip);
  EXPECT_NE(s.productionArea, 0u);
  EXPECT_NE(s.buildTip.find(u"Infantry"), std::u16string::npos) << "build button tip: " << ToU8(s.buildTip);
  for (const std::u16string& t : s.productionTexts) {
    EXPECT_EQ(t.find(u"/-"), std::u16string::npos) << "a counter shows a negative free amount: " << ToU8(t);
  }
  EXPECT_FALSE(s.researchNotice.empty()) << "research + stopped without a word after " << s.researchBought;
  EXPECT_TRUE(s.reachedNextTurn);
  ResetNetHooks();
}

}  // namespace
