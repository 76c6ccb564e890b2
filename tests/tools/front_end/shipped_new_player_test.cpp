// A new player's first hour through the real window, on the data set the
// build generates: the main menu's tooltips, then a hot-seat game of the
// July 1939 scenario (Germany and the Soviet Union played by people). In
// Germany's first movement phase a transport fleet in Western Germany takes
// an infantry aboard, sails with it and the infantry lands; the radar map
// and the strategic map are hovered and clicked; the game bar's supply
// button is tried; a captured-style rail line is repaired twice on the
// repair screen with the mouse held still; the political status and
// lend-lease screens are opened; an attack on Western Poland is ordered from
// the combat window. Then the phases are ended into the next turn, watching
// every event pop-up. Screenshots go to front_end_artifacts/new_player_*.png
// to be looked at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/list_widget.h"
#include "engine/screens.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "game/startup/region_map.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/input_inject.h"
#include "platform/render.h"
#include "rules/hooks/net_hooks.h"
#include "rules/movement/map_picking.h"
#include "rules/movement/supply_spending.h"
#include "rules/movement/transport.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/message_log.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "tests/engine/gfx_fixture.h"
#include "tests/tools/front_end/window_driver.h"
#include "ui/battle/combat_report.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/frame/ui_hooks.h"
#include "ui/front_end/credits_language.h"
#include "ui/front_end/main_menu.h"
#include "ui/front_end/preferences_screen.h"
#include "ui/map/combat_window.h"
#include "ui/map/game_bar.h"
#include "ui/map/map_input.h"
#include "ui/map/map_view.h"
#include "ui/map/move_paths.h"
#include "ui/map/strategic_map.h"
#include "ui/map/unit_boxes.h"
#include "ui/screens/event_popup.h"
#include "ui/screens/lend_lease.h"
#include "ui/screens/repair_screen.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDat = OSTRAVO_MAP_DAT;
// ScriptStep measures this limit from its own first call, so it covers the whole script and not
// one step.
constexpr uint32_t kGiveUpMs = 500000;  // generous: the sanitizer build is slow
constexpr uint32_t kWesternGermany = 66;
constexpr uint32_t kEasternGermany = 67;
constexpr uint32_t kWesternPoland = 68;
constexpr uint32_t kEastPrussia = 69;
constexpr uint32_t kBalticSea = 96;
constexpr uint32_t kNorthernNorthSea = 369;
constexpr uint32_t kNorthernTerritory = 223;  // in Australia
// How long the pointer rests on something before the next step reads the hover text.
constexpr uint32_t kHoverWaitMs = 1500;

using window_driver::ChipPoint;
using window_driver::Click;
using window_driver::ClickValue;
using window_driver::FindValue;
using window_driver::PointInArea;
using window_driver::Shown;

fs::path gArtifacts;

// Every shot redraws the screen through Frame, so a step that needs the pixels as last presented
// must call Presented before it.
void Shoot(const std::string& name) {
  window_driver::SavePng(window_driver::Frame(), gArtifacts / "front_end_artifacts", "new_player_" + name);
}

// Used for the failure messages only. Each UTF-16 unit of 128 or above becomes one '?', so a
// character made of two units gives two of them.
std::string ToU8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

// What the script saw; checked after the game has ended.
struct Seen {
  // The main menu's tooltips.
  std::u16string menuTip;
  bool tipGoneOverPreferences = false;
  bool tipGoneOverCredits = false;
  // Sea transport.
  uint32_t transport = 0;
  uint32_t cargo = 0;
  uint32_t carrierAfterLoad = 0;
  bool northSeaLegal = false;
  int32_t northSeaCost = -1;
  uint32_t transportAfterSailing = 0;
  uint32_t cargoAfterSailing = 0;
  uint32_t cargoCarrierAtSea = 0;
  bool landingLegal = false;
  uint32_t cargoAfterLanding = 0;
  // A landed unit has carrier 0, so the field starts at a value that fails the check if the script
  // stops before the landing.
  uint32_t cargoCarrierAfterLanding = 99;
  // The radar map.
  bool radarShown = false;
  uint32_t radarHoverArea = 0;
  std::u16string radarHoverText;
  uint32_t mapCentreAfterRadarClick = 0;
  // The strategic map.
  std::u16string strategicHoverText;
  uint32_t strategicHoverArea = 0;
  uint32_t mapCentreAfterStrategicClick = 0;
  bool strategicClosedByClick = false;
  // The supply button.
  std::u16string supplyTip;
  std::u16string supplyNotice;
  // The repair screen.
  uint32_t rail = 0;
  int32_t railDamageAfterFirst = -1;
  int32_t railDamageAfterSecond = -1;
  // The test wants 0 stale pixels; starting at 1 keeps a script that never reached the repairs
  // from passing.
  size_t staleAfterRepair = 1;
  // Any negative value fails the test's check, so an unread capacity cannot pass for a good one.
  int32_t railLeft = -99;
  int32_t railCapacity = -99;
  // The attack's tooltip.
  std::u16string attackTip;
  bool reportShown = false;
  // The test only asks that the attack's text is absent, which this start value also satisfies;
  // reportShown is what proves that the text was read.
  std::u16string tipOverReport = u"?";
  // The event pop-ups.
  int32_t eventPopups = 0;
  int32_t emptyEventPopups = 0;
  int32_t blankNotices = 0;
  bool reachedNextTurn = false;
};

// The script's state between calls. The game loop runs between two steps, so whatever a later step
// needs must be kept here and not in a local variable. Step 999 means finished, whether the script
// succeeded or failed.
struct Script {
  int step = 0;
  uint32_t started = 0;
  uint32_t waitUntil = 0;
  std::string failure;
  // The last point a step aimed at. Later steps click it again without looking it up, so a step
  // that moves the view must find a new point first.
  int32_t x = 0, y = 0;
  // Stays 0 until step 10 sees Germany's first movement phase; WatchEventPopup takes 0 as "the
  // game has not started yet".
  uint32_t startTurn = 0;
  bool popupCounted = false;
  bool blankNoticeCounted = false;
  // The message delay preference, kept from step 62, which sets it to 0, until step 63 puts it
  // back.
  int32_t savedDelay = 0;
  // The units DamageARailLine changed from 0 to 1 damage. Step 64 sets exactly these back to 0.
  std::vector<uint32_t> alsoDamaged;
  Seen seen;
};
Script gScript;

// Ends the script and the game loop. It returns nothing, so a step can leave with "return
// Fail(...)" in one line.
void Fail(const std::string& why) {
  // The first reason is kept, since later ones may only follow from it. The step number is read
  // before the next line overwrites it: a failure in step 13 ends with "(step 13)".
  if (gScript.failure.empty()) gScript.failure = why + " (step " + std::to_string(gScript.step) + ")";
  gScript.step = 999;
  gRunning = 0;
}

// The sum may wrap past the top of 32 bits; ScriptStep compares by signed difference, which copes
// with that.
void Wait(uint32_t ms) { gScript.waitUntil = PlatformMilliseconds() + ms; }
// Chooses the step to run next and the pause before it, in which the game loop can work through
// the input just injected.
void Next(int step, uint32_t ms = 100) {
  gScript.step = step;
  Wait(ms);
}

// Remembers the point as well as moving there, so that the next step can click it through
// gScript.x and gScript.y. Use PlatformInjectMouseMove directly when the remembered point must
// stay.
void MoveMouse(int32_t x, int32_t y) {
  gScript.x = x;
  gScript.y = y;
  PlatformInjectMouseMove(x, y);
}

// Sends key down, then the typed text, then key up. A null text sends the key alone.
void TypeKey(uint32_t virtualKey, const char16_t* text) {
  PlatformInjectKey(virtualKey, true);
  if (text != nullptr) PlatformInjectText(text);
  PlatformInjectKey(virtualKey, false);
}

// The frame as the window last presented it: no redraw first.
std::vector<uint32_t> Presented() {
  std::vector<uint32_t> px(static_cast<size_t>(gScreenWidth) * static_cast<size_t>(gScreenHeight));
  // A failed read gives an empty picture. Differing then counts every pixel of the other picture
  // as changed, so the failure shows up in the repair check.
  if (!PlatformReadBackBuffer(nullptr, px.data(), gScreenWidth * 4)) px.clear();
  return px;
}

// Pictures of unequal size count as wholly different: an empty one against 800 by 600 gives
// 480000.
size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return a.size() + b.size();
  size_t n = 0;
  // The mask leaves out the top byte, so only the three colour channels are compared.
  for (size_t i = 0; i < a.size(); ++i) n += (a[i] & 0xFFFFFFu) != (b[i] & 0xFFFFFFu) ? 1 : 0;
  return n;
}

// True when the game bar is up and no animation, pop-up or combat screen is in the way. Steps that
// find it false just return and are tried again on a later call.
bool Calm() {
  return gAnimationCount == 0 && !Shown(SCREEN_MESSAGE_POPUP) && !Shown(SCREEN_EVENT_POPUP) && Shown(SCREEN_GAME_BAR) &&
         !Shown(SCREEN_COMBAT_REPORT) && !Shown(SCREEN_COMBAT_ANIMATION);
}

// The area at the middle of the main map.
uint32_t MapCentreArea() {
  Rect r{};
  // Area 0 stands for "no map on screen"; it equals none of the areas the test expects.
  if (!GetScreenRect(FindScreen(SCREEN_MAP), &r)) return 0;
  return RegionAtScreen(SCREEN_MAP, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Where an area's label point is drawn on a strategic map's picture.
bool StrategicPoint(int32_t screenId, uint32_t area, int32_t* x, int32_t* y) {
  // View 1 belongs to the strategic map and view 0 to the radar map, the only other screen passed
  // in.
  const int32_t v = screenId == SCREEN_STRATEGIC_MAP ? 1 : 0;
  const StrategicMapView& view = gStrategicViews[v];
  Rect whole{};
  // On failure x and y are left as they were, so the caller must not use them.
  if (!view.loaded || !GetScreenRect(FindScreen(screenId), &whole)) return false;
  const int32_t top = v == 1 ? PictureHeight(-53000, 50) : 0;  // screen 14's top bar
  // A top row of 999999 or more counts as no offset. The label's row is taken from this row before
  // scaling: with labelY 500, a top row of 100 and scaleY 2000 the point lies 400 * 2000 / 4000 =
  // 200 pixels below the border. The products are made in 64 bits so that they cannot overflow.
  const int32_t mapTop = gMapTopRow < 999999 ? gMapTopRow : 0;
  *x = whole.left + view.borderX + view.scroll +
       static_cast<int32_t>(int64_t{gRegionLocations[area].labelX} * view.scaleX / 4000);
  *y = whole.top + top + view.borderY +
       static_cast<int32_t>(int64_t{gRegionLocations[area].labelY - mapTop} * view.scaleY / 4000);
  return true;
}

// The second unit box's chip of a unit of the type (not aboard anything);
// with a carrier given, one it can take aboard.
int32_t BoxChip(uint32_t type, uint32_t carrier = 0) {
  // Returns the index of the first fitting chip, or -1. The index is good only while the box keeps
  // its contents, so callers use it in the same step.
  for (int32_t i = 0; i < gUnitBoxes[1].chipCount; ++i) {
    const uint32_t u = gUnitBoxes[1].unit[i];
    if (!IsLiveUnit(u) || gUnits[u].type != type || gUnits[u].owner != gCurrentPlayer) continue;
    // Whether a unit is already aboard something is looked at only when a carrier is given. Step
    // 11 gives none, so there the type and the owner decide.
    if (carrier != 0 && (CarrierOf(u) != 0 || CanBoard(carrier, u, true) == 0)) continue;
    return i;
  }
  return -1;
}

// Aims ten pixels right and down of the chip's stored position. The remembered point in gScript is
// not changed.
void ClickBoxChip(int32_t i, uint32_t button = VK_LBUTTON) {
  Click(gUnitBoxes[1].position[i].x + 10, gUnitBoxes[1].position[i].y + 10, button);
}

// A German rail line on the map, damaged as a captured line is, and the
// other German installations damaged once (so that the list has rows that
// move up when one goes).
uint32_t DamageARailLine() {
  uint32_t rail = 0;
  for (uint32_t u = 1; u < UnitLimit(); ++u) {
    const UnitRecord& r = gUnits[u];
    // Units that are not in an area of the map are passed over, since the steps that follow need a
    // line whose area has a transport capacity to read.
    if (!IsLiveUnit(u) || r.owner != PLAYER_GER || !IsMapArea(r.area)) continue;
    // Only the first rail line by unit number gets damage 2, whatever it had before. The two
    // repairs must then take it from 2 to 1 and from 1 to 0, which the test checks.
    if (r.type == UNIT_RAIL_LINE && rail == 0) {
      gUnits[u].damage = 2;
      gUnits[u].transportUsed = 0;
      rail = u;
    } else if ((r.type == UNIT_RAIL_LINE || r.type == UNIT_FACTORY || r.type == UNIT_RESOURCE) && r.damage == 0) {
      // Only undamaged units come here, so setting them back to 0 later restores them exactly.
      // Those already damaged keep their damage and are not listed.
      gUnits[u].damage = 1;
      gScript.alsoDamaged.push_back(u);
    }
  }
  return rail;
}

// Every event pop-up is counted once when it shows, and an empty one (no
// message with a text) is counted as such.
bool Blank(const char16_t* text) {
  // A null or empty text is blank, and so is one made only of spaces and '~'.
  for (; text != nullptr && *text != 0; ++text) {
    if (*text != u' ' && *text != u'~') return false;
  }
  return true;
}

// Called on each pass of ScriptStep while the script runs, even during a step's pause, so pop-ups
// that appear between two steps are counted too. One flag per kind of pop-up keeps a window that
// stays open for many passes from being counted again.
void WatchEventPopup() {
  if (Shown(SCREEN_MESSAGE_POPUP) && Blank(gPopupText) && !gScript.blankNoticeCounted) {
    gScript.blankNoticeCounted = true;
    ++gScript.seen.blankNotices;
    Shoot("blank_notice_" + std::to_string(gScript.seen.blankNotices));
  }
  // Cleared once the notice has gone, so that the next blank one is counted as new.
  if (!Shown(SCREEN_MESSAGE_POPUP)) gScript.blankNoticeCounted = false;
  if (!Shown(SCREEN_EVENT_POPUP)) {
    gScript.popupCounted = false;
    return;
  }
  if (gScript.popupCounted) return;
  gScript.popupCounted = true;
  ++gScript.seen.eventPopups;
  // Counts the cells that hold a text. A cell that is null, empty or starts with a space does not
  // count.
  int32_t texts = 0;
  for (int32_t r = 0; r < GetListRowCount(&gEventPopupList); ++r) {
    const ListRow* row = GetListRow(&gEventPopupList, r);
    for (int32_t c = 0; row != nullptr && c < row->cellCount; ++c) {
      if (row->cells[c].text != nullptr && row->cells[c].text[0] != 0 && row->cells[c].text[0] != u' ') ++texts;
    }
  }
  if (texts == 0) {
    ++gScript.seen.emptyEventPopups;
    Shoot("empty_event_popup_" + std::to_string(gScript.seen.emptyEventPopups));
  }
  // The start turn is tested against 0 as well, because before step 10 any turn number above 0
  // would look like a later turn.
  if (gTurn > gScript.startTurn && gScript.startTurn != 0 && gCurrentPlayer == PLAYER_GER) Shoot("next_turn_events");
}

// One call does at most one thing: it reports that the goal is reached, waits, or presses the
// end-phase button once. Step 90 calls it again and again, working out the condition afresh each
// time; a question the button raises is answered in ScriptStep.
bool EndPhasesUntil(bool done) {
  if (done) return true;
  if (!Calm() || (gPhase != PHASE_MOVEMENT && gPhase != PHASE_PRODUCTION)) return false;
  // The range is checked before the player is used as an index. Phases of computer players are
  // left to run by themselves.
  if (gCurrentPlayer >= PLAYER_COUNT || gPlayers[gCurrentPlayer].words[OPTION_COMPUTER_CONTROLLED] != 0) return false;
  if (gSelection.heldUnit != 0) return false;
  // The result is not needed: if the click missed, the phase is unchanged and the next call
  // presses again.
  ClickValue(&gGameBarList, BAR_END_PHASE);
  return false;
}

// Runs the case for the current step. A case injects input and calls Next, and the case after it
// looks at the result, because the game handles the input only once this function has returned. A
// case that returns without Next is tried again about 100 ms later. The numbers are not run in
// order at the start: 0, 1, 2, 3, 7, 4, 5, 6, 8, 10.
void RunStep() {
  Script& s = gScript;
  Seen& seen = s.seen;
  switch (s.step) {
    // --- the main menu's tooltips ---
    case 0:
      if (Shown(SCREEN_LANGUAGE)) {
        TypeKey(VK_ESCAPE, u"\x1b");
      } else if (Shown(SCREEN_MAIN_MENU) && !Shown(SCREEN_MESSAGE_POPUP)) {
        // Clicks one player's entry per pass and looks again on the next, so the script goes on
        // only when both Germany and the Soviet Union read as not computer controlled.
        for (uint32_t p : {PLAYER_GER, PLAYER_SOV}) {
          if (gPlayerSetup[p].words[OPTION_COMPUTER_CONTROLLED] != 0) {
            ClickValue(&gMainMenuList, static_cast<int32_t>(p));
            return;
          }
        }
        Next(1);
      }
      return;
    case 1:
    // Steps 1 to 3 and 4 to 6 are the same walk for two buttons: hover, read and click, then leave
    // the opened screen. Adding 1 to the step keeps each walk in its own cases.
    case 4: {
      const int32_t value = s.step == 1 ? MENU_PREFERENCES : MENU_CREDITS;
      int32_t x = 0, y = 0;
      if (!FindValue(&gMainMenuList, value, &x, &y)) return Fail("no menu button to hover");
      // The pointer is first put three pixels to the left, so that the second move is a real
      // change of place even if the mouse already lay on the button.
      MoveMouse(x - 3, y);
      MoveMouse(x, y);
      Next(s.step + 1, kHoverWaitMs);
      return;
    }
    case 2:
    case 5:
      window_driver::Frame();
      if (s.step == 2) seen.menuTip = gHoverShownText;
      Shoot(s.step == 2 ? "menu_tooltip" : "menu_tooltip_credits");
      Click(s.x, s.y);
      Next(s.step + 1, 800);
      return;
    case 3:
    case 6: {
      const int32_t screen = s.step == 3 ? SCREEN_PREFERENCES : SCREEN_CREDITS;
      if (!Shown(screen)) return Fail("the menu button opened nothing");
      // The tip counts as gone when the main hover text is empty or the text shown is no longer
      // the one kept in step 2.
      window_driver::Frame();
      (s.step == 3 ? seen.tipGoneOverPreferences : seen.tipGoneOverCredits) =
          gHoverMainText[0] == 0 || WideCompare(gHoverShownText, seen.menuTip.c_str()) != 0;
      Shoot(s.step == 3 ? "preferences_without_menu_tooltip" : "credits_without_menu_tooltip");
      if (!ClickValue(s.step == 3 ? &gPreferencesList : &gCreditsButtons, EXIT_BUTTON_VALUE)) {
        return Fail("no way back to the menu");
      }
      Next(s.step == 3 ? 7 : 8, 500);
      return;
    }
    case 7:
      if (Shown(SCREEN_MAIN_MENU) && !Shown(SCREEN_PREFERENCES)) Next(4);
      return;
    case 8:
      // The click comes last in the condition, so the game is started only when the menu is back
      // and the credits are closed.
      if (Shown(SCREEN_MAIN_MENU) && !Shown(SCREEN_CREDITS) && ClickValue(&gMainMenuList, MENU_START)) Next(10);
      return;

    // --- sea transport: load, sail, land ---
    case 10:
      if (!Calm() || gPhase != PHASE_MOVEMENT || gCurrentPlayer != PLAYER_GER) return;
      s.startTurn = gTurn;
      gMapDisplayMode = 2;
      CenterViewOnRegion(kWesternGermany, 0, 0);
      MarkAllAreasDirty();
      // The screen is drawn after the view has moved and before a chip is looked for, so that the
      // point found matches what the click will hit.
      window_driver::Frame();
      if (!ChipPoint(kWesternGermany, &s.x, &s.y)) return Fail("Western Germany shows no chip");
      Click(s.x, s.y);
      Next(11);
      return;
    case 11: {
      if (gSelection.heldUnit == 0) return Fail("nothing held in Western Germany");
      // The click on the map may have taken any unit of the area; the transport fleet is then
      // picked by its chip in the unit box.
      const int32_t k = BoxChip(UNIT_TRANSPORT_FLEET);
      if (k < 0) return Fail("no transport chip in the unit box");
      ClickBoxChip(k);
      Next(12);
      return;
    }
    case 12: {
      const uint32_t held = gSelection.heldUnit;
      if (held == 0 || gUnits[held].type != UNIT_TRANSPORT_FLEET) return Fail("the transport was not taken in hand");
      seen.transport = held;
      // Passing the held transport limits the search to infantry that is not yet aboard anything
      // and that this transport can take.
      const int32_t k = BoxChip(UNIT_INFANTRY, held);
      if (k < 0) return Fail("no infantry the transport can carry");
      seen.cargo = gUnitBoxes[1].unit[k];
      // The right button on the chip is to put the infantry aboard the transport in hand; step 13
      // reads its carrier to see whether it did.
      ClickBoxChip(k, VK_RBUTTON);
      Next(13);
      return;
    }
    case 13:
      seen.carrierAfterLoad = CarrierOf(seen.cargo);
      Shoot("transport_loaded");
      if (!PointInArea(kNorthernNorthSea, &s.x, &s.y)) return Fail("the Northern North Sea is not on screen");
      MoveMouse(s.x, s.y);
      Next(14, 300);
      return;
    case 14: {
      const MoveVerdict v = HeldMoveVerdict(gHoverArea);
      // A verdict without a text means the move is allowed. The hovered area is compared too, so
      // that a verdict on some other area cannot pass. This sea is only asked about; the fleet
      // then sails to the Baltic.
      seen.northSeaLegal = gHoverArea == kNorthernNorthSea && v.text == nullptr;
      seen.northSeaCost = v.cost;
      Shoot("north_sea_verdict");
      if (!PointInArea(kBalticSea, &s.x, &s.y)) return Fail("the Baltic Sea is not on screen");
      MoveMouse(s.x, s.y);
      Click(s.x, s.y);
      Next(15, 300);
      return;
    }
    case 15:
      seen.transportAfterSailing = UnitArea(seen.transport);
      seen.cargoAfterSailing = UnitArea(seen.cargo);
      seen.cargoCarrierAtSea = CarrierOf(seen.cargo);
      Shoot("sailed");
      // If a unit is still in hand, the right button puts it down, so that the next step starts
      // with an empty hand.
      if (gSelection.heldUnit != 0) Click(s.x, s.y, VK_RBUTTON);
      Next(16);
      return;
    case 16:
      CenterViewOnRegion(kBalticSea, 0, 0);
      MarkAllAreasDirty();
      window_driver::Frame();
      if (!ChipPoint(kBalticSea, &s.x, &s.y, UNIT_INFANTRY)) return Fail("no infantry chip at sea");
      Click(s.x, s.y);
      Next(17);
      return;
    case 17: {
      // The click may have taken the transport or another unit. The cargo is then looked for by
      // its unit number, since a search by type could find a different infantry.
      if (gSelection.heldUnit != seen.cargo) {
        int32_t k = -1;
        for (int32_t i = 0; i < gUnitBoxes[1].chipCount && k < 0; ++i) {
          if (gUnitBoxes[1].unit[i] == seen.cargo) k = i;
        }
        if (k < 0) return Fail("the infantry aboard is not in the unit box");
        ClickBoxChip(k);
      }
      Next(18);
      return;
    }
    case 18:
      if (gSelection.heldUnit != seen.cargo) return Fail("the infantry aboard was not taken in hand");
      if (!PointInArea(kEastPrussia, &s.x, &s.y)) return Fail("East Prussia is not on screen");
      MoveMouse(s.x, s.y);
      Next(19, 300);
      return;
    case 19: {
      const MoveVerdict v = HeldMoveVerdict(gHoverArea);
      // Unlike in step 14, a verdict with a text still counts as legal if the text has this one
      // colour and the cost is not negative.
      seen.landingLegal = gHoverArea == kEastPrussia && v.cost >= 0 && (v.text == nullptr || v.colour == 0xFF00F000u);
      Shoot("landing_verdict");
      Click(s.x, s.y);
      Next(20, 300);
      return;
    }
    case 20:
      seen.cargoAfterLanding = UnitArea(seen.cargo);
      seen.cargoCarrierAfterLanding = CarrierOf(seen.cargo);
      if (gSelection.heldUnit != 0) Click(s.x, s.y, VK_RBUTTON);
      Shoot("landed");
      Next(30);
      return;

    // --- the radar map ---
    case 30:
      TypeKey('J', u"j");
      Next(31, 600);
      return;
    case 31:
      seen.radarShown = Shown(SCREEN_JUMP_MAP);
      if (!seen.radarShown || !StrategicPoint(SCREEN_JUMP_MAP, kNorthernTerritory, &s.x, &s.y)) {
        return Fail("the radar map did not open");
      }
      MoveMouse(s.x - 2, s.y);
      MoveMouse(s.x, s.y);
      Next(32, kHoverWaitMs);
      return;
    case 32:
      window_driver::Frame();
      seen.radarHoverArea = gHoverArea;
      seen.radarHoverText = gHoverShownText;
      Shoot("radar_hover");
      Click(s.x, s.y);
      Next(33, 600);
      return;
    case 33:
      seen.mapCentreAfterRadarClick = MapCentreArea();
      Shoot("radar_click");
      TypeKey('J', u"j");
      Next(40, 300);
      return;

    // --- the strategic map ---
    case 40:
      if (ClickValue(&gGameBarList, BAR_STRATEGIC_MAP)) Next(41, 900);
      return;
    case 41:
      if (!Shown(SCREEN_STRATEGIC_MAP)) return;
      if (!StrategicPoint(SCREEN_STRATEGIC_MAP, kWesternGermany, &s.x, &s.y)) return Fail("the strategic map has no picture");
      MoveMouse(s.x - 2, s.y);
      MoveMouse(s.x, s.y);
      Next(42, kHoverWaitMs);
      return;
    case 42:
      window_driver::Frame();
      seen.strategicHoverText = gHoverShownText;
      seen.strategicHoverArea = gHoverArea;
      Shoot("strategic_hover");
      Click(s.x, s.y);
      Next(43, 600);
      return;
    case 43:
      seen.strategicClosedByClick = !Shown(SCREEN_STRATEGIC_MAP);
      seen.mapCentreAfterStrategicClick = MapCentreArea();
      Shoot("strategic_click");
      Next(50);
      return;

    // --- the supply button ---
    case 50: {
      int32_t x = 0, y = 0;
      if (!FindValue(&gGameBarList, BAR_SUPPLY_UNITS, &x, &y)) return Fail("the game bar has no supply button");
      MoveMouse(x - 2, y);
      MoveMouse(x, y);
      Next(51, kHoverWaitMs);
      return;
    }
    case 51:
      window_driver::Frame();
      seen.supplyTip = gHoverShownText;
      Shoot("supply_button_tip");
      Click(s.x, s.y);
      Next(52, 300);
      return;
    case 52:
      // The button may bring up a notice or switch the map's mode, and both are accepted. While a
      // notice is open the step repeats, and only the first text is kept.
      if (Shown(SCREEN_MESSAGE_POPUP)) {
        if (seen.supplyNotice.empty()) {
          seen.supplyNotice = gPopupText;
          Shoot("supply_notice");
        }
        return;
      }
      if (gMapDisplayMode == 4) {
        Shoot("supply_mode");
        TypeKey('C', u"c");
      }
      Next(60, 300);
      return;

    // --- the repair screen, the mouse held still over a row ---
    case 60:
      // If the repair button cannot be clicked, this step runs again: the line is set back to
      // damage 2 and the supply is added once more, but the other units are no longer undamaged
      // and so are not listed twice.
      seen.rail = DamageARailLine();
      if (seen.rail == 0) return Fail("no German rail line");
      if (PlayerBanksSupply(PLAYER_GER)) gBankedSupply[PLAYER_GER] += 4 * SUPPLY_REPAIR_COST;
      if (ClickValue(&gGameBarList, BAR_REPAIR)) Next(61, 600);
      return;
    case 61: {
      if (!Shown(SCREEN_REPAIR)) return;
      int32_t x = 0, y = 0;
      // Each button's value is a fixed base plus the unit's number, so the right row is found
      // wherever it stands in the list.
      if (!FindValue(&gRepairList, REPAIR_BUTTON_FIRST + static_cast<int32_t>(seen.rail), &x, &y)) {
        return Fail("the rail line's repair button is not on screen");
      }
      MoveMouse(x, y);
      Shoot("repair_before");
      Click(x, y);
      Next(62, 300);
      return;
    }
    case 62:
    case 63: {
      if (Shown(SCREEN_MESSAGE_POPUP)) return;
      // What the window shows once the notice has gone, without the mouse
      // moving, against the screen drawn afresh.
      const std::vector<uint32_t> shown = Presented();
      // The order matters: Frame redraws the screen, so the presented picture must be read before
      // it. Any pixel that differs is one the window had not brought up to date.
      const std::vector<uint32_t> fresh = window_driver::Frame();
      const size_t stale = Differing(shown, fresh);
      window_driver::SavePng(shown, gArtifacts / "front_end_artifacts",
                             s.step == 62 ? "new_player_repair_first_as_shown" : "new_player_repair_second_as_shown");
      if (s.step == 62) {
        seen.railDamageAfterFirst = gUnits[seen.rail].damage;
        seen.staleAfterRepair = stale;
        int32_t x = 0, y = 0;
        // After one repair the line still has damage 1, so its row must still be there. It is
        // looked up again because rows may have moved.
        if (!FindValue(&gRepairList, REPAIR_BUTTON_FIRST + static_cast<int32_t>(seen.rail), &x, &y)) {
          return Fail("the rail line's repair button went away after one repair");
        }
        // The second repair without the notice's delay: the screen must
        // redraw by itself all the same.
        gScript.savedDelay = gPrefs.words[PREF_MESSAGE_DELAY];
        gPrefs.words[PREF_MESSAGE_DELAY] = 0;
        MoveMouse(x, y);
        Click(x, y);
        Next(63, 300);
        return;
      }
      gPrefs.words[PREF_MESSAGE_DELAY] = gScript.savedDelay;
      seen.railDamageAfterSecond = gUnits[seen.rail].damage;
      // Keeps the worse of the two repairs, so one check in the test covers both.
      seen.staleAfterRepair = std::max(seen.staleAfterRepair, stale);
      const AreaRecord& a = gAreas[gUnits[seen.rail].area];
      seen.railCapacity = a.transportCapacity[PLAYER_GER];
      // Used capacity must not exceed what the repaired line gives: 10 in all with 4 used leaves
      // 6, while a result below 0 fails the test.
      seen.railLeft = static_cast<int32_t>(a.transportCapacity[PLAYER_GER]) - a.transportUsed[PLAYER_GER];
      if (ClickValue(&gGameBarList, BAR_REGION_INFO)) Next(64, 900);
      return;
    }
    case 64:
      Shoot("region_info_after_rail_repair");
      for (uint32_t u : s.alsoDamaged) {
        // A unit may have gone since it was damaged, so its slot is written only if it is still
        // live.
        if (IsLiveUnit(u)) gUnits[u].damage = 0;
      }
      MarkAllAreasDirty();
      if (ClickValue(&gGameBarList, BAR_MAP)) Next(70, 500);
      return;

    // --- the sides' colours ---
    case 70:
      if (ClickValue(&gGameBarList, BAR_POLITICAL)) Next(71, 900);
      return;
    case 71:
      Shoot("political_status");
      if (ClickValue(&gGameBarList, BAR_MAP)) Next(72, 500);
      return;
    case 72:
      if (ClickValue(&gGameBarList, BAR_LEND_LEASE)) Next(73, 900);
      return;
    case 73:
      if (Shown(SCREEN_LEND_LEASE)) {
        Shoot("lend_lease");
        ClickValue(&gLendLeaseList, EXIT_BUTTON_VALUE);
      }
      Next(80, 500);
      return;

    // --- an attack ordered from the combat window ---
    case 80:
      if (!Calm()) return;
      CenterViewOnRegion(kEasternGermany, 0, 0);
      MarkAllAreasDirty();
      window_driver::Frame();
      if (!ChipPoint(kEasternGermany, &s.x, &s.y, UNIT_INFANTRY)) return Fail("no German infantry in Eastern Germany");
      Click(s.x, s.y);
      Next(81);
      return;
    case 81:
      if (gSelection.heldUnit == 0) return Fail("the infantry was not taken in hand");
      if (!PointInArea(kWesternPoland, &s.x, &s.y)) return Fail("Western Poland is not on screen");
      // Shift stays down until step 82, because the click is handled only after this step returns
      // and must still find the key pressed.
      PlatformInjectKey(VK_SHIFT, true);
      Click(s.x, s.y);
      Next(82);
      return;
    case 82:
      PlatformInjectKey(VK_SHIFT, false);
      if (gSelection.heldUnit != 0) Click(s.x, s.y, VK_RBUTTON);
      Next(83);
      return;
    case 83:
      if (!Calm()) return;
      // Steps 83 to 88 form a loop, one attack a round, until Germany owns the area or no combat
      // is pending there. If the attack was never ordered the loop ends at once, and the test
      // fails for want of a report.
      if (gAreas[kWesternPoland].owner == PLAYER_GER || !gGameHooks.IsCombatPending(PLAYER_GER, kWesternPoland)) {
        return Next(90);
      }
      if (!PointInArea(kWesternPoland, &s.x, &s.y)) return Fail("Western Poland is off the screen");
      // The pointer goes off the target here and onto it in step 84, so the game sees it arrive.
      // MoveMouse is avoided because it would overwrite the target that step 84 needs.
      PlatformInjectMouseMove(s.x + 40, s.y + 40);
      Next(84);
      return;
    case 84:
      MoveMouse(s.x, s.y);
      Next(85, 500);
      return;
    case 85: {
      if (!Shown(SCREEN_COMBAT_CONTROL)) return Fail("the combat window did not open over Western Poland");
      int32_t x = 0, y = 0;
      if (!FindValue(&gCombatControlList, ATTACK_GENERAL, &x, &y)) return Fail("no general attack button");
      MoveMouse(x - 2, y);
      MoveMouse(x, y);
      Next(86, kHoverWaitMs);
      return;
    }
    case 86:
      window_driver::Frame();
      // Only the first round's tooltip is kept; later rounds go straight to the click.
      if (seen.attackTip.empty()) {
        seen.attackTip = gHoverShownText;
        Shoot("attack_tooltip");
      }
      Click(s.x, s.y);
      Next(87, 100);
      return;
    case 87:
      if (!Shown(SCREEN_COMBAT_REPORT)) {
        if (Calm() && !Shown(SCREEN_COMBAT_CONTROL)) Next(83);  // fought with no report: try again
        return;
      }
      if (!seen.reportShown) {
        seen.reportShown = true;
        window_driver::Frame();
        // Read while the report is on screen, to show whether the attack button's tip has outlived
        // its window.
        seen.tipOverReport = gHoverMainText;
        Shoot("combat_report");
      }
      Next(88, 300);
      return;
    case 88:
      if (Shown(SCREEN_COMBAT_REPORT)) ClickValue(&gCombatReportList, COMBAT_REPORT_CLOSE);
      Next(83, 300);
      return;

    // --- into the next turn ---
    case 90:
      if (EndPhasesUntil(gTurn > s.startTurn && gCurrentPlayer == PLAYER_GER && gPhase == PHASE_MOVEMENT)) {
        seen.reachedNextTurn = true;
        // The long pause leaves time for the new turn's event pop-ups, which WatchEventPopup goes
        // on counting meanwhile.
        Next(91, 3000);
      }
      return;
    case 91:
      Shoot("next_turn");
      s.step = 999;
      gRunning = 0;
      return;
    default:
      return;
  }
}

// Called by the running game again and again; each call runs at most one step and returns 0. The
// checks go from the most general to the step itself: finished, pop-ups, time limit, pause, open
// question, running animation.
int32_t ScriptStep() {
  const uint32_t now = PlatformMilliseconds();
  if (gScript.started == 0) {
    gScript.started = now;
    PlatformInjectWindowEvent(WINDOW_EVENT_FOCUS_GAINED);
  }
  if (gScript.step == 999) return 0;
  WatchEventPopup();
  if (now - gScript.started > kGiveUpMs) {
    Fail("the script did not finish");
    return 0;
  }
  // The signed difference stays right when the clock wraps: with now 0xFFFFFFF0 and waitUntil 0x10
  // it is -32, so the script still waits.
  if (static_cast<int32_t>(now - gScript.waitUntil) < 0) return 0;
  // Sets the pause for a step that has to be tried again. It must come before RunStep, where Next
  // may replace it with a longer one.
  Wait(100);
  if (Shown(SCREEN_YES_NO)) {  // "Exit this phase?" and the like: yes
    ClickValue(&gYesNoList, YES_NO_YES);
    return 0;
  }
  // A moved unit glides to its new area: each step looks once it has landed.
  if (gAnimationCount > 0) return 0;
  RunStep();
  return 0;
}

TEST(ShippedNewPlayer, TheFirstHourOfAHotSeatWar) {
  ASSERT_TRUE(fs::exists(kDat / "ostravoscenario.txt")) << "the build makes the data set first";
  gArtifacts = fs::current_path();
  // Returns when the game has ended, which the script brings about by clearing gRunning.
  // Everything below judges only what was noted in gScript.
  const int code = window_driver::RunScriptedGame(kDat, "ostravo_new_player", ScriptStep);

  const Seen& s = gScript.seen;
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(gScript.failure.empty()) << gScript.failure;
  // The main menu's tooltip goes with the menu.
  EXPECT_FALSE(s.menuTip.empty()) << "the menu button showed its tooltip";
  EXPECT_TRUE(s.tipGoneOverPreferences);
  EXPECT_TRUE(s.tipGoneOverCredits);
  // Sea transport: loaded in port, sailed with its cargo, landed.
  EXPECT_EQ(s.carrierAfterLoad, s.transport);
  EXPECT_TRUE(s.northSeaLegal) << "the loaded transport may sail to the Northern North Sea";
  // Read from the verdict in step 14 while the fleet was still in port with its cargo aboard.
  EXPECT_EQ(s.northSeaCost, 5);
  EXPECT_EQ(s.transportAfterSailing, kBalticSea);
  EXPECT_EQ(s.cargoAfterSailing, kBalticSea);
  EXPECT_EQ(s.cargoCarrierAtSea, s.transport);
  EXPECT_TRUE(s.landingLegal);
  EXPECT_EQ(s.cargoAfterLanding, kEastPrussia);
  EXPECT_EQ(s.cargoCarrierAfterLanding, 0u);
  // The radar map: its own hover text and preview, and a click that moves the map.
  EXPECT_TRUE(s.radarShown);
  EXPECT_EQ(s.radarHoverArea, kNorthernTerritory);
  EXPECT_NE(s.radarHoverText.find(u"Northern Territory"), std::u16string::npos) << ToU8(s.radarHoverText);
  EXPECT_EQ(s.mapCentreAfterRadarClick, kNorthernTerritory);
  // The strategic map names the area under the mouse.
  EXPECT_EQ(s.strategicHoverArea, kWesternGermany);
  EXPECT_NE(s.strategicHoverText.find(u"Western Germany"), std::u16string::npos) << ToU8(s.strategicHoverText);
  EXPECT_TRUE(s.strategicClosedByClick);
  EXPECT_EQ(s.mapCentreAfterStrategicClick, kWesternGermany);
  // The supply button says what it does, or why it cannot.
  EXPECT_FALSE(s.supplyTip.empty());
  // The repair screen shows each repair at once.
  EXPECT_EQ(s.railDamageAfterFirst, 1);
  EXPECT_EQ(s.railDamageAfterSecond, 0);
  // Covers both repairs, the one with the notice's delay and the one without.
  EXPECT_EQ(s.staleAfterRepair, 0u) << "pixels the window had not redrawn after a repair";
  EXPECT_GE(s.railLeft, 0) << "rail capacity left " << s.railLeft << "/" << s.railCapacity;
  // The attack's tooltip does not outlive the combat window.
  EXPECT_NE(s.attackTip.find(u"Conduct general attack."), std::u16string::npos) << ToU8(s.attackTip);
  EXPECT_TRUE(s.reportShown);
  EXPECT_EQ(s.tipOverReport.find(u"Conduct general attack."), std::u16string::npos) << ToU8(s.tipOverReport);
  // No event pop-up without a message.
  EXPECT_TRUE(s.reachedNextTurn);
  // Without at least one pop-up the next check would pass without having tested anything.
  EXPECT_GT(s.eventPopups, 0);
  EXPECT_EQ(s.emptyEventPopups, 0);
  EXPECT_EQ(s.blankNotices, 0) << "a notice without a text";
  ResetNetHooks();
}

}  // namespace
