// Moving units with the mouse in the real window, on the data set the build
// generates: a new game of the first scenario is started from the main menu
// as a person would; in Germany's movement phase a stack in Eastern Germany
// is hovered (the first unit box opens), a unit is picked up (the second
// box and its reach), moved to a legal area, refused on an illegal one,
// taken back, a stack is split piece by piece, and a land unit is loaded
// onto a transport in port through the second box. Screenshots go to
// front_end_artifacts/map_input_*.png to be looked at.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "engine/screens.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "game/state/state_queries.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/input_inject.h"
#include "rules/hooks/net_hooks.h"
#include "rules/movement/map_picking.h"
#include "rules/movement/move_check.h"
#include "rules/movement/transport.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "tests/engine/gfx_fixture.h"
#include "tests/tools/front_end/window_driver.h"
#include "ui/front_end/main_menu.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/ui_hooks.h"
#include "ui/map/game_bar.h"
#include "ui/map/map_input.h"
#include "ui/map/map_paint.h"
#include "ui/map/map_view.h"
#include "ui/map/move_paths.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/message_popup.h"
#include "ui/map/unit_boxes.h"

namespace {

namespace fs = std::filesystem;

std::u16string ToU16(const std::string& s) { return std::u16string(s.begin(), s.end()); }
std::string ToU8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

const fs::path kDat = OSTRAVO_MAP_DAT;
constexpr uint32_t kGiveUpMs = 400000;
constexpr uint32_t kEasternGermany = 67;

fs::path gArtifacts;

using window_driver::ChipPoint;
using window_driver::Click;
using window_driver::ClickValue;
using window_driver::PointInArea;
using window_driver::Shown;

void Shoot(const std::string& name) {
  window_driver::SavePng(window_driver::Frame(), gArtifacts / "front_end_artifacts", "map_input_" + name);
}

// What the script saw; checked after the game has ended.
struct Seen {
  std::u16string hoverText;
  bool firstBoxOnHover = false;
  uint32_t firstBoxArea = 0;
  int32_t firstBoxChips = 0;
  uint32_t picked = 0;
  uint32_t pickedFrom = 0;
  bool secondBoxWithUnit = false;
  int32_t reachable = 0;
  uint32_t target = 0;
  bool verdictLegal = false;
  int32_t cost = -1;
  uint32_t areaAfterMove = 0;
  uint32_t heldAfterMove = 0;
  uint32_t illegalArea = 0;
  std::u16string illegalVerdict;
  bool stillHeldAfterIllegal = false;
  uint32_t areaAfterIllegal = 0;
  bool secondBoxClosedOnDrop = false;
  uint32_t repicked = 0;
  uint32_t areaAfterUndo = 0;
  uint32_t stepsAfterUndo = 99;
  uint32_t heldForIllegal = 0;
  int32_t stackBefore = 0;
  int32_t stackAfter = 0;
  uint32_t transport = 0;
  uint32_t cargo = 0;
  uint32_t carrierAfterLoad = 0;
  uint32_t factory = 0;
  uint32_t factoryCarrier = 99;
  uint32_t heldAfterFactoryClick = 0;
  bool factoryHeld = false;
  bool factoryDisbandAsked = true;
  uint32_t detailed = 0;
  std::u16string detailText;
  std::u16string disbandQuestion;
  bool disbandedGone = false;
  uint32_t heldAfterDisband = 99;
  bool secondBoxAfterDisband = true;
  std::u16string textWithPopupOff = u"?";
  bool boxWithPopupOff = false;
  uint32_t damaged = 0;
  bool damagedStillHeld = false;
  uint32_t groupHeld = 0;
  int32_t groupSize = 0;
  uint32_t groupTarget = 0;
  int32_t groupTargetBefore = 0;
  int32_t groupArrived = 0;
};

struct Script {
  int step = 0;
  uint32_t started = 0;
  uint32_t waitUntil = 0;
  std::string failure;
  Seen seen;
};
Script gScript;

void Fail(const std::string& why) {
  if (gScript.failure.empty()) gScript.failure = why + " (step " + std::to_string(gScript.step) + ")";
  gScript.step = 99;
  gRunning = 0;
}

void MoveMouse(int32_t x, int32_t y) { PlatformInjectMouseMove(x, y); }

void TypeKey(uint32_t virtualKey, const char16_t* text) {
  PlatformInjectKey(virtualKey, true);
  if (text != nullptr) PlatformInjectText(text);
  PlatformInjectKey(virtualKey, false);
}

int32_t ChipCountOfType(int32_t box, uint32_t type) {
  int32_t n = 0;
  for (int32_t k = 0; k < gUnitBoxes[box].chipCount; ++k) {
    if (gUnitBoxes[box].type[k] == type && gUnitBoxes[box].owner[k] == gCurrentPlayer) n += gUnitBoxes[box].count[k];
  }
  return n;
}

// A legal move target on screen for the held unit: another German land
// area, reached without a battle.
uint32_t FindLegalTarget() {
  for (uint32_t a = 1; a < gAreaCount; ++a) {
    if (a == gSelection.heldArea || gAreas[a].owner != PLAYER_GER || gAreas[a].kind == AREA_KIND_SEA) continue;
    const MoveVerdict v = HeldMoveVerdict(a);
    int32_t x = 0, y = 0;
    if (v.text == nullptr && v.cost >= 0 && PointInArea(a, &x, &y)) return a;
  }
  return 0;
}

uint32_t FindIllegalTarget() {
  for (uint32_t a = 1; a < gAreaCount; ++a) {
    if (a == gSelection.heldArea || gAreas[a].kind != AREA_KIND_SEA) continue;
    const MoveVerdict v = HeldMoveVerdict(a);
    int32_t x = 0, y = 0;
    if (v.text != nullptr && v.cost < 0 && PointInArea(a, &x, &y)) return a;
  }
  return 0;
}

// A German transport fleet and a German land unit standing in the same area.
bool FindTransportAndCargo(uint32_t* transport, uint32_t* cargo) {
  for (uint32_t t = 1; t < UnitLimit(); ++t) {
    if (!IsLiveUnit(t) || gUnits[t].type != UNIT_TRANSPORT_FLEET || gUnits[t].owner != PLAYER_GER) continue;
    const uint32_t area = gUnits[t].area;
    for (uint32_t u = 1; u < UnitLimit(); ++u) {
      if (!IsLiveUnit(u) || gUnits[u].area != area || gUnits[u].owner != PLAYER_GER || CarrierOf(u) != 0) continue;
      if (gUnits[u].type != UNIT_INFANTRY && gUnits[u].type != UNIT_ARMOR) continue;
      if (CanBoard(t, u, true) == 0) continue;
      *transport = t;
      *cargo = u;
      return true;
    }
  }
  return false;
}

int32_t BoxChipOfType(int32_t box, uint32_t type) {
  for (int32_t k = 0; k < gUnitBoxes[box].chipCount; ++k) {
    if (gUnitBoxes[box].type[k] == type && gUnitBoxes[box].owner[k] == gCurrentPlayer) return k;
  }
  return -1;
}

int32_t BoxChipOf(int32_t box, uint32_t unit) {
  for (int32_t k = 0; k < gUnitBoxes[box].chipCount; ++k) {
    if (gUnitBoxes[box].unit[k] == unit) return k;
  }
  return -1;
}

void Wait(uint32_t ms) { gScript.waitUntil = PlatformMilliseconds() + ms; }

int32_t gX = 0, gY = 0;

void RunStep() {
  Seen& s = gScript.seen;
  switch (gScript.step) {
    case 0:
      if (Shown(SCREEN_LANGUAGE)) {
        PlatformInjectKey(VK_ESCAPE, true);
        PlatformInjectKey(VK_ESCAPE, false);
      } else if (Shown(SCREEN_MAIN_MENU) && !Shown(SCREEN_MESSAGE_POPUP) && ClickValue(&gMainMenuList, MENU_START)) {
        gScript.step = 1;
      }
      return;
    case 1:
      if (!Shown(SCREEN_GAME_BAR) || gPhase != PHASE_MOVEMENT || gCurrentPlayer != PLAYER_GER ||
          Shown(SCREEN_MESSAGE_POPUP)) {
        return;
      }
      gMapDisplayMode = 2;
      CenterViewOnRegion(kEasternGermany, 0, 0);
      MarkAllAreasDirty();
      window_driver::Frame();  // the chips are laid out as they are drawn
      if (!ChipPoint(kEasternGermany, &gX, &gY, UNIT_INFANTRY)) return Fail("no German infantry chip in Eastern Germany");
      MoveMouse(gX, gY);
      gScript.step = 2;
      Wait(700);  // past the pop-up delay: the hover text shows
      return;
    case 2:
      s.hoverText = gHoverShownText;
      s.firstBoxOnHover = Shown(SCREEN_UNIT_BOX_1);
      s.firstBoxArea = gUnitBoxArea;
      s.firstBoxChips = gUnitBoxes[0].chipCount;
      Shoot("hover_first_box");
      Click(gX, gY);
      gScript.step = 3;
      return;
    case 3: {
      s.picked = gSelection.heldUnit;
      s.pickedFrom = gSelection.heldArea;
      if (s.picked == 0) return Fail("the click picked nothing up");
      s.secondBoxWithUnit = Shown(SCREEN_UNIT_BOX_2) && BoxChipOf(1, s.picked) >= 0;
      for (uint32_t a = 1; a < gAreaCount; ++a) s.reachable += gReachableAreas[a] != 0 ? 1 : 0;
      s.target = FindLegalTarget();
      if (s.target == 0) return Fail("no legal target on screen");
      PointInArea(s.target, &gX, &gY);
      MoveMouse(gX, gY);
      gScript.step = 4;
      return;
    }
    case 4: {
      const MoveVerdict v = HeldMoveVerdict(gHoverArea);
      s.verdictLegal = gHoverArea == s.target && v.text == nullptr;
      s.cost = v.cost;
      Shoot("reach_and_cost");
      Click(gX, gY);
      gScript.step = 5;
      return;
    }
    case 5:
      s.areaAfterMove = gUnits[s.picked].area;
      s.heldAfterMove = gSelection.heldUnit;
      Shoot("after_move");
      if (gSelection.heldUnit == 0) {
        // Nothing left of that type: take another unit of the stack in hand.
        if (!ChipPoint(kEasternGermany, &gX, &gY, UNIT_INFANTRY)) return Fail("nothing left to hold");
        Click(gX, gY);
      }
      gScript.step = 6;
      return;
    case 6: {
      if (gSelection.heldUnit == 0) return Fail("no unit held for the illegal move");
      s.illegalArea = FindIllegalTarget();
      if (s.illegalArea == 0) return Fail("no illegal target on screen");
      PointInArea(s.illegalArea, &gX, &gY);
      MoveMouse(gX, gY);
      gScript.step = 7;
      return;
    }
    case 7: {
      const MoveVerdict v = HeldMoveVerdict(gHoverArea);
      s.illegalVerdict = v.text != nullptr ? v.text : u"";
      Shoot("illegal_verdict");
      s.heldForIllegal = gSelection.heldUnit;
      Click(gX, gY);
      gScript.step = 8;
      return;
    }
    case 8:
      s.stillHeldAfterIllegal = gSelection.heldUnit == s.heldForIllegal;
      s.areaAfterIllegal = gSelection.heldArea;
      // Put it down with a right click.
      Click(gX, gY, VK_RBUTTON);
      gScript.step = 9;
      return;
    case 9:
      s.secondBoxClosedOnDrop = gSelection.heldUnit == 0 && !Shown(SCREEN_UNIT_BOX_2);
      // Take the moved unit in hand again in the target area.
      window_driver::Frame();
      if (!ChipPoint(s.target, &gX, &gY)) return Fail("the moved unit's area shows no chip");
      Click(gX, gY);
      gScript.step = 10;
      return;
    case 10: {
      // The moved unit through its chip in the second box.
      const int32_t k = BoxChipOf(1, s.picked);
      if (gSelection.heldUnit != s.picked && k >= 0) {
        Click(gUnitBoxes[1].position[k].x + 10, gUnitBoxes[1].position[k].y + 10);
        gScript.step = 101;
        return;
      }
      gScript.step = 101;
      return;
    }
    case 101:
      Shoot("second_box_pick");
      s.repicked = gSelection.heldUnit;
      if (s.repicked == 0) return Fail("the moved unit could not be picked up again");
      // Back where it came from: the move is taken back.
      PointInArea(s.pickedFrom, &gX, &gY);
      MoveMouse(gX, gY);
      gScript.step = 11;
      return;
    case 11:
      Shoot("take_back_verdict");
      Click(gX, gY);
      gScript.step = 12;
      return;
    case 12:
      s.areaAfterUndo = gSelection.heldUnit == s.repicked ? gSelection.heldArea : gUnits[s.repicked].area;
      s.stepsAfterUndo = gUnits[s.repicked].moveSteps;
      if (gSelection.heldUnit != 0) Click(gX, gY, VK_RBUTTON);
      gScript.step = 13;
      return;
    case 13: {
      // A stack split piece by piece: each move takes one unit of the chip.
      window_driver::Frame();
      if (!ChipPoint(kEasternGermany, &gX, &gY, UNIT_INFANTRY)) return Fail("no chip to split");
      Click(gX, gY);
      gScript.step = 14;
      return;
    }
    case 14: {
      const uint32_t held = gSelection.heldUnit;
      if (held == 0) return Fail("the stack's chip picked nothing up");
      s.stackBefore = ChipCountOfType(1, gUnits[held].type);
      const uint32_t target = FindLegalTarget();
      if (target == 0) return Fail("no target for the split");
      PointInArea(target, &gX, &gY);
      Click(gX, gY);
      gScript.step = 15;
      return;
    }
    case 15: {
      const uint32_t held = gSelection.heldUnit;
      if (held != 0) {
        RefreshScreen(SCREEN_UNIT_BOX_2, false);
        s.stackAfter = ChipCountOfType(1, gUnits[held].type);
      }
      Shoot("split_stack");
      if (held != 0) Click(gX, gY, VK_RBUTTON);
      gScript.step = 16;
      return;
    }
    case 16: {
      if (!FindTransportAndCargo(&s.transport, &s.cargo)) return Fail("no transport with a land unit beside it");
      CenterViewOnRegion(gUnits[s.transport].area, 0, 0);
      MarkAllAreasDirty();
      window_driver::Frame();
      // Take the transport in hand through its chip in the second box: pick
      // any unit of the area first.
      if (!ChipPoint(gUnits[s.transport].area, &gX, &gY)) return Fail("the transport's area shows no chip");
      Click(gX, gY);
      gScript.step = 17;
      return;
    }
    case 17: {
      if (gSelection.heldUnit == 0) return Fail("nothing held in the transport's area");
      // The transports' chip in the second box.
      int32_t k = -1;
      for (int32_t i = 0; i < gUnitBoxes[1].chipCount && k < 0; ++i) {
        if (gUnitBoxes[1].type[i] == UNIT_TRANSPORT_FLEET && gUnitBoxes[1].owner[i] == PLAYER_GER) k = i;
      }
      if (k < 0) return Fail("the transports have no chip in the second box");
      Click(gUnitBoxes[1].position[k].x + 10, gUnitBoxes[1].position[k].y + 10);
      gScript.step = 18;
      return;
    }
    case 18: {
      const uint32_t held = gSelection.heldUnit;
      if (held == 0 || gUnits[held].type != UNIT_TRANSPORT_FLEET) return Fail("the transports' chip took none in hand");
      s.transport = held;
      int32_t k = -1;
      for (int32_t i = 0; i < gUnitBoxes[1].chipCount && k < 0; ++i) {
        const uint32_t u = gUnitBoxes[1].unit[i];
        if (IsLiveUnit(u) && gUnits[u].type == UNIT_INFANTRY && CarrierOf(u) == 0 && CanBoard(held, u, true) != 0) k = i;
      }
      if (k < 0) return Fail("no infantry chip that the transport could carry");
      s.cargo = gUnitBoxes[1].unit[k];
      gPrefs.words[PREF_UNIT_NATION_FLAGS] = 1;  // the chips with their nations' flags
      Shoot("transport_held");
      gPrefs.words[PREF_UNIT_NATION_FLAGS] = 0;
      Click(gUnitBoxes[1].position[k].x + 10, gUnitBoxes[1].position[k].y + 10, VK_RBUTTON);
      gScript.step = 19;
      return;
    }
    case 19: {
      s.carrierAfterLoad = CarrierOf(s.cargo);
      Shoot("loaded");
      // A factory cannot be carried: a right click on its chip changes nothing.
      const int32_t k = BoxChipOfType(1, UNIT_FACTORY);
      if (k < 0) return Fail("no factory chip beside the transport");
      s.factory = gUnitBoxes[1].unit[k];
      Click(gUnitBoxes[1].position[k].x + 10, gUnitBoxes[1].position[k].y + 10, VK_RBUTTON);
      gScript.step = 190;
      return;
    }
    case 190: {
      s.factoryCarrier = CarrierOf(s.factory);
      s.heldAfterFactoryClick = gSelection.heldUnit;
      // A left click on it takes it in hand; it cannot be disbanded.
      const int32_t k = BoxChipOf(1, s.factory);
      if (k < 0) return Fail("the factory's chip went away");
      Click(gUnitBoxes[1].position[k].x + 10, gUnitBoxes[1].position[k].y + 10);
      gScript.step = 191;
      return;
    }
    case 191:
      s.factoryHeld = gSelection.heldUnit == s.factory;
      TypeKey('D', u"d");
      gScript.step = 192;
      return;
    case 192:
      s.factoryDisbandAsked = Shown(SCREEN_YES_NO);
      if (s.factoryDisbandAsked) TypeKey('N', u"n");
      Click(gX, gY, VK_RBUTTON);
      gScript.step = 20;
      return;
    case 20:
      // The game bar's unit keys act on the held unit: details, then disband.
      CenterViewOnRegion(kEasternGermany, 0, 0);
      MarkAllAreasDirty();
      window_driver::Frame();
      if (!ChipPoint(kEasternGermany, &gX, &gY, UNIT_INFANTRY)) return Fail("no infantry to show");
      Click(gX, gY);
      gScript.step = 21;
      return;
    case 21:
      s.detailed = gSelection.heldUnit;
      if (s.detailed == 0) return Fail("nothing held for the details");
      TypeKey('V', u"v");
      gScript.step = 22;
      return;
    case 22:
      if (!Shown(SCREEN_MESSAGE_POPUP)) return;
      s.detailText = gPopupText;
      Shoot("unit_details");
      TypeKey(VK_ESCAPE, u"\x1b");
      gScript.step = 23;
      return;
    case 23:
      if (Shown(SCREEN_MESSAGE_POPUP)) return;
      TypeKey('D', u"d");
      gScript.step = 24;
      return;
    case 24:
      if (!Shown(SCREEN_YES_NO)) return;
      s.disbandQuestion = gYesNoQuestion;
      Shoot("disband_question");
      TypeKey('Y', u"y");
      gScript.step = 25;
      return;
    case 25:
      if (Shown(SCREEN_YES_NO)) return;
      s.disbandedGone = !IsLiveUnit(s.detailed) || gUnits[s.detailed].area == 0;
      s.heldAfterDisband = gSelection.heldUnit;
      s.secondBoxAfterDisband = Shown(SCREEN_UNIT_BOX_2);
      // With the region pop-up off the first box still opens over a stack.
      gPrefs.words[13] = 0;
      MoveMouse(10, 300);
      gScript.step = 26;
      return;
    case 26:
      if (!ChipPoint(kEasternGermany, &gX, &gY, UNIT_INFANTRY)) return Fail("no infantry chip to hover");
      MoveMouse(gX, gY);
      Wait(700);
      gScript.step = 27;
      return;
    case 27:
      s.textWithPopupOff = gHoverMainText;
      s.boxWithPopupOff = Shown(SCREEN_UNIT_BOX_1);
      gPrefs.words[13] = 1;
      // A damaged unit stays where it is.
      Click(gX, gY);
      gScript.step = 28;
      return;
    case 28: {
      const uint32_t held = gSelection.heldUnit;
      if (held == 0) return Fail("nothing held for the damaged move");
      const uint32_t target = FindLegalTarget();
      if (target == 0 || !PointInArea(target, &gX, &gY)) return Fail("no target for the damaged unit");
      gUnits[held].damage = 1;
      s.damaged = held;
      Click(gX, gY);
      gScript.step = 29;
      return;
    }
    case 29:
      s.damagedStillHeld = gSelection.heldUnit == s.damaged;
      gUnits[s.damaged].damage = 0;
      Click(gX, gY, VK_RBUTTON);
      gScript.step = 30;
      return;
    case 30: {
      // With Shift held the whole chip moves.
      window_driver::Frame();
      if (!ChipPoint(kEasternGermany, &gX, &gY, UNIT_INFANTRY)) return Fail("no infantry for the group move");
      Click(gX, gY);
      gScript.step = 31;
      return;
    }
    case 31: {
      const uint32_t held = gSelection.heldUnit;
      if (held == 0) return Fail("nothing held for the group move");
      s.groupHeld = held;
      const int32_t k = BoxChipOf(1, held);
      s.groupSize = k >= 0 ? gUnitBoxes[1].count[k] : 0;
      s.groupTarget = FindLegalTarget();
      if (s.groupTarget == 0 || !PointInArea(s.groupTarget, &gX, &gY)) return Fail("no target for the group");
      s.groupTargetBefore = CountUnits(static_cast<int32_t>(PLAYER_GER), s.groupTarget, UNIT_INFANTRY);
      PlatformInjectKey(VK_SHIFT, true);
      Click(gX, gY);
      gScript.step = 32;
      return;
    }
    case 32:
      PlatformInjectKey(VK_SHIFT, false);
      s.groupArrived = CountUnits(static_cast<int32_t>(PLAYER_GER), s.groupTarget, UNIT_INFANTRY) - s.groupTargetBefore;
      Shoot("group_move");
      if (gSelection.heldUnit != 0) Click(gX, gY, VK_RBUTTON);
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
    PlatformInjectWindowEvent(WINDOW_EVENT_FOCUS_GAINED);
  }
  if (gScript.step == 99) return 0;
  if (now - gScript.started > kGiveUpMs) {
    Fail("the script did not finish");
    return 0;
  }
  if (static_cast<int32_t>(now - gScript.waitUntil) < 0) return 0;
  // A moved unit glides to its new area and is in no box or chip on the
  // way: each step looks at the map once the moves have landed.
  if (gAnimationCount > 0) return 0;
  Wait(100);
  RunStep();
  return 0;
}

TEST(ShippedMapInput, APersonMovesUnitsWithTheMouse) {
  ASSERT_TRUE(fs::exists(kDat / "ostravoscenario.txt")) << "the build makes the data set first";
  gArtifacts = fs::current_path();
  const int code = window_driver::RunScriptedGame(kDat, "ostravo_map_input", ScriptStep);

  const Seen& s = gScript.seen;
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(gScript.failure.empty()) << gScript.failure;
  // Hovering a stack shows the area's text and opens the first box on it.
  EXPECT_NE(s.hoverText.find(u"67 Eastern Germany"), std::u16string::npos);
  EXPECT_NE(s.hoverText.find(u"Population:"), std::u16string::npos);
  EXPECT_TRUE(s.firstBoxOnHover);
  EXPECT_EQ(s.firstBoxArea, kEasternGermany);
  EXPECT_GT(s.firstBoxChips, 1);
  // The pick-up: the unit in hand, shown in the second box, with its reach.
  EXPECT_EQ(s.pickedFrom, kEasternGermany);
  EXPECT_TRUE(s.secondBoxWithUnit);
  EXPECT_GT(s.reachable, 1);
  // The legal move.
  EXPECT_TRUE(s.verdictLegal);
  EXPECT_GE(s.cost, 0);
  EXPECT_EQ(s.areaAfterMove, s.target);
  // The illegal one changes nothing.
  EXPECT_FALSE(s.illegalVerdict.empty());
  EXPECT_TRUE(s.stillHeldAfterIllegal);
  EXPECT_EQ(s.areaAfterIllegal, kEasternGermany);
  EXPECT_TRUE(s.secondBoxClosedOnDrop);
  // The take-back.
  EXPECT_EQ(s.repicked, s.picked);
  EXPECT_EQ(s.areaAfterUndo, kEasternGermany);
  EXPECT_EQ(s.stepsAfterUndo, 0u);
  // The split: one unit left the chip.
  EXPECT_GT(s.stackBefore, 1);
  EXPECT_EQ(s.stackAfter, s.stackBefore - 1);
  // The load.
  EXPECT_EQ(s.carrierAfterLoad, s.transport);
  EXPECT_EQ(s.factoryCarrier, 0u) << "a unit the held one cannot carry is not loaded";
  EXPECT_EQ(s.heldAfterFactoryClick, s.transport);
  EXPECT_TRUE(s.factoryHeld) << "a left click on an own chip takes it in hand";
  EXPECT_FALSE(s.factoryDisbandAsked) << "factories are not disbanded";
  // The game bar's unit keys.
  EXPECT_EQ(s.detailText.rfind(u"Unit ID: " + ToU16(std::to_string(s.detailed)), 0), 0u) << ToU8(s.detailText);
  EXPECT_NE(s.detailText.find(u"Type: Infantry"), std::u16string::npos);
  EXPECT_NE(s.disbandQuestion.find(u"Disband this Infantry unit?"), std::u16string::npos);
  EXPECT_TRUE(s.disbandedGone);
  EXPECT_EQ(s.heldAfterDisband, 0u);
  EXPECT_FALSE(s.secondBoxAfterDisband);
  // The region pop-up preference empties the text, not the box.
  EXPECT_TRUE(s.textWithPopupOff.empty());
  EXPECT_TRUE(s.boxWithPopupOff);
  EXPECT_TRUE(s.damagedStillHeld) << "a damaged unit other than a factory is not moved";
  // Shift moves the held unit's whole chip.
  EXPECT_GT(s.groupSize, 1);
  EXPECT_EQ(s.groupArrived, s.groupSize);
}

}  // namespace
