/*
 * Turns mouse and key input on the map screens into game actions, and draws what follows the mouse
 * on top of the map. A click goes through HandleMapClick, which either picks a unit up or hands
 * the click to the unit already in hand: supply, take back or move. Moving the mouse stores the
 * area in gHoverArea and builds its hover text; LiveDraw later reads gHoverArea for the verdict on
 * the held unit's move and for the area preview. The hand lives in gSelection (heldUnit and
 * heldArea), and code that changes the picture sets gMapDirty. InstallMapInput has to run before
 * any of this is reached, since it fills the screen callbacks and hooks.
 */
#include "ui/map/map_input.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine_dx9.h"
#include "engine/fonts.h"
#include "engine/language.h"
#include "engine/math_util.h"
#include "engine/picture_sets.h"
#include "engine/primitives.h"
#include "engine/printf.h"
#include "engine/screens.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/startup/art_file.h"
#include "game/startup/game_data.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "game/startup/region_map.h"
#include "game/state/area_status.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/movement/combat_support.h"
#include "rules/hooks/net_hooks.h"
#include "rules/movement/map_picking.h"
#include "rules/movement/move_check.h"
#include "rules/movement/move_execution.h"
#include "rules/movement/move_undo.h"
#include "rules/movement/path_search.h"
#include "rules/movement/step_cost.h"
#include "rules/movement/supply_spending.h"
#include "rules/turn/main_loop.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/music_video.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/map/combat_window.h"
#include "ui/map/game_bar.h"
#include "ui/map/map_paint.h"
#include "ui/map/map_view.h"
#include "ui/map/move_paths.h"
#include "ui/map/unit_boxes.h"
#include "ui/map/unit_chips.h"
#include "ui/replay/replay_log.h"
#include "ui/tutorial/tutorial_interpreter.h"

namespace {

// Colours are packed with alpha in the top byte, then red, green and blue.
constexpr uint32_t kRed = 0xFFF00000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGreen = 0xFF00F000u;
constexpr uint32_t kRebaseColour = 0xF00FF000u;
constexpr uint32_t kTimerColour = 0xFFF0F0F0u;
constexpr uint32_t kOverlayFont = 4;
constexpr uint32_t kTimerFont = 2;
// The kPref numbers are indexes for PreferenceWord.
constexpr int32_t kPrefRegionPopup = 13;
constexpr int32_t kPrefAreaPreview = 15;
constexpr int32_t kPrefPopupDelay = 16;
constexpr int32_t kPrefScrollStep = 17;
constexpr int32_t kPrefShowOpFirePoints = 38;
constexpr int32_t kPrefPopupLocation = 48;
constexpr int32_t kHoverCharacters = HOVER_TEXT_CHARACTERS;

// True while a map click carries out a move (the network time limit waits
// for it).
bool gMoveRunning = false;

const char16_t* Text(const char16_t* text) { return ResolveTextId(gLanguageTable, text, true); }

// The Shift key and the gMoveGroupMode switch count the same: either makes an order apply to the
// whole group of the held unit.
bool GroupMode() { return IsShiftDown() || gMoveGroupMode != 0; }

// The map screen's id (2, 3 or 4) of a screen slot; 0 for another screen.
int32_t MapScreenId(int32_t slot) {
  const ScreenRecord* record = ScreenAt(slot);
  // The range test relies on the three map screens having consecutive ids.
  if (record == nullptr || record->id < SCREEN_MAP || record->id > SCREEN_MAP_INSET) return 0;
  return record->id;
}

// Only the second map has view 1. The inset falls under view 0 here, so a click on it makes the
// main view the current one.
int32_t ViewOfScreen(int32_t screen) { return screen == SCREEN_MAP_SECOND ? 1 : 0; }

uint32_t AreaUnderPoint(int32_t screen, int32_t x, int32_t y) { return RegionAtScreen(screen, x, y); }

// The area under the mouse in the current map view.
uint32_t AreaUnderMouse() {
  // Follows gCurrentMapView, which HandleMapClick sets from the clicked screen, and not the screen
  // the mouse is over at the moment.
  return RegionAtScreen(gCurrentMapView == 1 ? SCREEN_MAP_SECOND : SCREEN_MAP, gMouseX, gMouseY);
}


// A supply unit reserved for something is left out of group orders.
bool ReservedSupply(uint32_t unit) {
  return gUnits[unit].type == UNIT_SUPPLY && gUnits[unit].supplyReservedFor > 0;
}

// The held unit's group (see the map picking): same type, same area, same
// unit-box group, in id order.
std::vector<uint32_t> GroupOf(const UnitRecord& held, uint32_t heldId, uint32_t area) {
  // The area is a parameter and is not read from the held record, because the hand keeps its
  // origin in gSelection.heldArea. The held unit itself is left out, so callers must handle it
  // separately.
  std::vector<uint32_t> out;
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    if (id == heldId || !IsLiveUnit(id)) continue;
    const UnitRecord& u = gUnits[id];
    if (u.type != held.type || u.area != area || u.boxGroup != held.boxGroup || ReservedSupply(id)) continue;
    out.push_back(id);
  }
  return out;
}

// A unit that the move has put into the target counts for a tutorial move
// step.
void CountTutorialMove(uint32_t unit, uint32_t target) {
  // The unit may be gone or may have ended elsewhere after the move, so it is counted only if it
  // is live and really stands in the target.
  if (IsLiveUnit(unit) && gUnits[unit].area == target) TutorialCountMove(gUnits[unit].type, target);
}

// Puts the next unit like the copy into the hand, so that repeated clicks can move a stack one by
// one. The caller passes a copy taken before the move, because the record itself has changed by
// now. With no match the hand is left as it is.
void TakeNextInHand(const UnitRecord& copy, uint32_t area) {
  const uint32_t next = PickAreaUnit(copy.type, area, static_cast<int32_t>(gCurrentPlayer), &copy);
  if (next != 0) PickUpUnit(next, false);
}

// The map takes no clicks in phases 9 and 11, during a computer player's turn, while gNetState is
// set, while a replay is open, or when the current player is out of the game.
bool ClicksIgnored() {
  if (gPhase == 9 || gPhase == 11) return true;
  if (PlayerOptionWord(gCurrentPlayer, OPTION_COMPUTER_CONTROLLED) != 0) return true;
  if (gNetState != 0 || gReplayScreenOpen != 0) return true;
  return gCurrentPlayer >= PLAYER_COUNT || gPlayerOut[gCurrentPlayer] != 0;
}

bool OutOfNetworkTime() {
  if (gNetGameActive == 0 || gNetGameState.timerEnd == 0) return false;
  // The signed difference stays right when the millisecond counter wraps: with timerEnd 0xFFFFFFF0
  // and the clock at 5 it gives 21, so time is up. A plain comparison would say the end is still
  // far off. A timerEnd of 0 means no limit.
  return static_cast<int32_t>(PlatformMilliseconds() - gNetGameState.timerEnd) >= 0;
}

// Edit mode: Shift and a click set the port point of the area under the mouse. With Ctrl as well,
// the point goes to the area used last, which allows a port point outside the area's own region,
// such as on the water beside it.
void EditorShiftClick(int32_t screen, int32_t x, int32_t y) {
  static uint32_t lastArea = 0;
  const uint32_t area = IsCtrlDown() ? lastArea : AreaUnderPoint(screen, x, y);
  if (!IsMapArea(area) || area >= REGION_LOCATION_SLOTS) return;
  lastArea = area;
  int32_t mx = 0, my = 0;
  // A map x of -999 is treated as no map position.
  if (!ScreenToMap(screen, x, y, &mx, &my) || mx == -999) return;
  gRegionLocations[area].portX = mx;
  gRegionLocations[area].portY = my;
  // The area's chip layout is marked because the port point has moved.
  MarkChipLayout(area);
  gMapDirty = 1;
}

// Picks a unit up with an empty hand. Supply mode is switched off first, so a new unit never
// starts in the mode of the previous one.
void PickUpFromMap(int32_t screen, int32_t x, int32_t y) {
  gSupplyMode = 0;
  if (gGameHooks.EditModeActive()) {
    if (IsShiftDown()) {
      EditorShiftClick(screen, x, y);
    } else if (screen != SCREEN_MAP_INSET) {
      // Edit mode searches with player 0 and no owner restriction, whereas play below passes the
      // current player. The inset map picks nothing up in edit mode.
      const uint32_t unit = HitTestMap(screen, x, y, 0, false);
      if (unit != 0) {
        PlayClickSound();
        PickUpUnit(unit, true);
      }
    }
    return;
  }
  const uint32_t unit = HitTestMap(screen, x, y, static_cast<int32_t>(gCurrentPlayer), true);
  if (unit == 0) {
    // A click on no unit still records the area as the last one clicked.
    gLastClickedArea = AreaUnderPoint(screen, x, y);
    return;
  }
  // Once the network time is over, only units in areas where the player still has combat pending
  // can be picked up.
  if (OutOfNetworkTime() && !gGameHooks.IsCombatPending(gCurrentPlayer, gUnits[unit].area)) return;
  gLastClickedArea = gUnits[unit].area;
  PlayClickSound();
  PickUpUnit(unit, true);
}

// Pays for one need per click, in a fixed order: supply first, then fuel, and for a tactical
// bomber with no fuel and no fuel cost, at least 1 fuel.
void SupplyOne(uint32_t unit, uint32_t from, uint32_t target) {
  const uint32_t home = UnitHomeArea(unit);
  if (UnitSupplyCost(unit, true) > 0) {
    SupplyUnit(unit, from, home, SUPPLY_MODE_SUPPLY, true, true, target, true);
  } else if (UnitFuelCost(unit, true, 0) > 0) {
    SupplyUnit(unit, from, home, SUPPLY_MODE_FUEL, true, true, target, true);
  } else if (!UnitHasFuel(unit) && gUnits[unit].type == UNIT_TACTICAL_BOMBER) {
    SupplyUnit(unit, from, home, SUPPLY_MODE_FUEL_AT_LEAST_1, true, true, target, true);
  }
  // The costs are read again after the payment. Supply mode ends only when neither is left, so a
  // unit that needs both supply and fuel stays in the mode for a second click.
  if (UnitSupplyCost(unit, true) <= 0 && UnitFuelCost(unit, true, 0) <= 0) gSupplyMode = 0;
}

void SupplyFromArea(int32_t screen, int32_t x, int32_t y) {
  const uint32_t held = gSelection.heldUnit;
  const uint32_t from = gSelection.heldArea;
  const uint32_t target = AreaUnderPoint(screen, x, y);
  // The clicked area must hold a supply unit of the held unit's owner. Otherwise nothing is spent,
  // but the screens are still refreshed.
  if (IsMapArea(target) && CountUnits(static_cast<int32_t>(gUnits[held].owner), target, UNIT_SUPPLY) > 0) {
    const UnitRecord copy = gUnits[held];
    SupplyOne(held, from, target);
    if (GroupMode()) {
      for (uint32_t member : GroupOf(copy, held, from)) SupplyOne(member, from, target);
    }
  }
  RefreshScreen(SCREEN_MOVE_MODE, false);
  RefreshUnitBoxScreens();
  LayoutScreens();
  gMapDirty = 1;
}

// Undoes a move by sending the held unit back to an area it came through. It is put down in its
// present area before the undo, so that UndoMoveToArea works on a placed unit and not on one in
// the hand.
void TakeBack(uint32_t held, uint32_t from, uint32_t target) {
  const UnitRecord copy = gUnits[held];
  gGameHooks.InvalidateUnitPath(held);
  DropHeldUnit(from, false);
  UndoMoveToArea(held, target, 0, false);
  gGameHooks.PlaySoundEntry(21, 8, 0, 1, 0);
  if (GroupMode()) {
    // The running number is 0 for the held unit and 1, 2 and so on for group members that are
    // really taken back. Members that cannot return to the target are skipped and use no number.
    int32_t k = 1;
    for (uint32_t member : GroupOf(copy, held, from)) {
      if (CanUndoMove(member, target, false) > 0) UndoMoveToArea(member, target, k++, false);
    }
  }
  TakeNextInHand(copy, from);
  RefreshUnitBoxScreens();
  RefreshScreen(SCREEN_MOVE_MODE, false);
  gMapDirty = 1;
}

// Checks the move, asks if it draws fire points, then moves the held unit and, in group mode, the
// members for which the move costs the same points. The hand ends up with the next similar unit,
// if there is one.
void MoveHeld(uint32_t held, uint32_t from, uint32_t target) {
  int32_t mode = static_cast<int32_t>(PathModeForUnit(held));
  if (IsCtrlDown()) mode = MOVE_MODE_STRATEGIC;
  // The Alt state is put into gAltKeyHeld only around the checks and cleared at once, so that it
  // does not leak into checks made elsewhere.
  gAltKeyHeld = IsAltDown() ? 1 : 0;
  int32_t points = 0;
  // The mode goes in by address, so the check can replace the wish with the mode that fits. The
  // MoveUnit calls below use this result.
  const bool accepted = ValidateMoveWithPort(held, from, target, &mode, nullptr, &points, 0, nullptr);
  gAltKeyHeld = 0;
  if (!accepted) return;
  gYesNoMode = 1;
  // The player is asked only when points is 1 or more. An answer of 0 cancels with the unit still
  // in hand, and gYesNoMode must be reset on this way out too.
  if (points >= 1 && AskYesNo(u" ") == 0) {
    gYesNoMode = 0;
    return;
  }
  // Set only after the question has been answered, so the network time limit waits for the move
  // itself and not for the player's reply.
  gMoveRunning = true;
  const UnitRecord copy = gUnits[held];
  // The record copy and the group are taken before the held unit moves, because both depend on
  // where and what it was.
  const std::vector<uint32_t> group = GroupMode() ? GroupOf(copy, held, from) : std::vector<uint32_t>{};
  gAltKeyHeld = IsAltDown() ? 1 : 0;
  // This second check works on a copy of the mode and is made for its points alone. They are the
  // measure that group members are compared with below.
  int32_t checkMode = mode, heldPoints = 0;
  CanMoveUnit(held, from, target, &checkMode, nullptr, &heldPoints, 0, nullptr);
  gAltKeyHeld = 0;
  MoveUnit(held, from, target, static_cast<uint32_t>(mode), 0, 0);
  CountTutorialMove(held, target);
  if (IsLiveUnit(held) && gUnits[held].area == 0) {
    // The move was refused after all, or ended before the unit was placed:
    // the unit goes back where it was taken from rather than off the map.
    DropHeldUnit(from, false);
  } else {
    // After a successful move the hand is emptied directly. DropHeldUnit would put the unit down
    // in an area, but it already stands where the move left it.
    gGameHooks.UndoPendingSupplyMoves();
    gSelection.heldUnit = 0;
    gSelection.heldArea = 0;
  }
  int32_t k = 1;
  for (uint32_t member : group) {
    int32_t memberMode = mode, memberPoints = 0;
    // Each member is checked just before its own move, so the check sees what the earlier moves
    // changed. memberMode is only scratch; the move itself uses the held unit's mode.
    if (!CanMoveUnit(member, from, target, &memberMode, nullptr, &memberPoints, 0, nullptr)) continue;
    // A member whose points differ stays behind, because the player agreed to the held unit's
    // figure. If the held unit has 1 and a member 3, that member does not move.
    if (memberPoints != heldPoints) continue;
    MoveUnit(member, from, target, static_cast<uint32_t>(mode), 0, k++);
    CountTutorialMove(member, target);
  }
  TakeNextInHand(copy, from);
  gMapDirty = 1;
  gYesNoMode = 0;
  gMoveRunning = false;
}

// Decides what a left click means while a unit is held. Edit mode comes first, then supply mode,
// and only then the move, which needs phase 2.
void ClickWithUnitInHand(int32_t screen, int32_t x, int32_t y) {
  PlayClickSound();
  const uint32_t held = gSelection.heldUnit;
  const uint32_t from = gSelection.heldArea;
  if (gGameHooks.EditModeActive()) {
    int32_t mx = 0, my = 0;
    // In edit mode the click moves the label point of the held unit's area, and the unit is then
    // put back into that area. Nothing changes its area here.
    if (from < REGION_LOCATION_SLOTS && ScreenToMap(screen, x, y, &mx, &my) && mx != -999) {
      gRegionLocations[from].labelX = mx;
      gRegionLocations[from].labelY = my;
      InitRegionLabelDefaults();
    }
    gGameHooks.InvalidateUnitPath(held);
    DropHeldUnit(from, true);
    return;
  }
  if (gSupplyMode == 1) {
    SupplyFromArea(screen, x, y);
    return;
  }
  if (gPhase != 2) return;
  // A damaged unit cannot be moved from the hand; factories are the exception.
  if (gUnits[held].damage != 0 && gUnits[held].type != UNIT_FACTORY) return;
  const uint32_t chip = HitTestMap(screen, x, y, 0, false);
  // A unit chip under the mouse decides the target before the region does, because a chip can be
  // drawn over a neighbouring area.
  const uint32_t target = chip != 0 && IsMapArea(gUnits[chip].area) ? gUnits[chip].area : AreaUnderPoint(screen, x, y);
  gLastClickedArea = target;
  if (target == 0 || target == from) return;
  // Taking back has priority over a new move into the same area. Alt skips it, so the player can
  // order a real move there.
  if (!IsAltDown() && CanUndoMove(held, target, false) > 0) {
    TakeBack(held, from, target);
  } else {
    MoveHeld(held, from, target);
  }
}

// Box 2 goes with the unit in hand. Every handled button press ends here, since the hand may have
// been emptied on the way.
void HideSecondBoxWhenEmpty() {
  if (gSelection.heldUnit == 0 && IsScreenShown(SCREEN_UNIT_BOX_2)) {
    SetScreenLayerById(SCREEN_UNIT_BOX_2, 0);
    gMapDirty = 1;
  }
}

}  // namespace

bool MoveOrderPending() { return gMoveRunning; }

int32_t HandleMapClick(int32_t index, int32_t x, int32_t y, int32_t) {
  const int32_t screen = MapScreenId(index);
  // Messages are pumped even when the click is ignored, as they are after a handled one.
  if (screen == 0 || ClicksIgnored()) {
    PumpMessages();
    return 0;
  }
  gCurrentMapView = ViewOfScreen(screen);
  if (gLeftPressed != 0) {
    if (gSelection.heldUnit == 0) {
      PickUpFromMap(screen, x, y);
    } else {
      ClickWithUnitInHand(screen, x, y);
    }
    HideSecondBoxWhenEmpty();
  }
  if (gRightPressed != 0) {
    const uint32_t held = gSelection.heldUnit;
    if (held != 0 && gGameHooks.EditModeActive()) {
      // A right click in edit mode deletes the held unit. The hand and the unit's area are cleared
      // first, so neither still refers to it when DeleteUnit runs.
      gSelection.heldUnit = 0;
      gSelection.heldArea = 0;
      gUnits[held].area = 0;
      DeleteUnit(held, true, true);
    } else if (held != 0) {
      PlayClickSound();
      // In play a right click puts the unit back where it was taken from and has the area status
      // computed again.
      gGameHooks.InvalidateUnitPath(held);
      DropHeldUnit(gSelection.heldArea, true);
      gGameHooks.RecomputeAreaStatus(0);
    }
    HideSecondBoxWhenEmpty();
  }
  PumpMessages();
  return 0;
}

// --- the hover text --------------------------------------------------------------

namespace {

// Formats one piece and adds it to the text. The format itself goes through Text, so it may carry
// a text id; arguments such as area names must already be resolved.
template <typename... Args>
void Append(std::u16string& text, const char16_t* format, const Args&... args) {
  char16_t piece[kHoverCharacters];
  FormatN(kHoverCharacters, piece, Text(format), args...);
  text += piece;
}

const char16_t* LeaningName(uint32_t leaning) {
  static const char16_t* const kWar[7] = {u"@4149@Axis",          u"@4150@Pro-Axis",   u"@4151@Axis Leaning",
                                          u"@4152@Balanced",      u"@4153@Allied Leaning", u"@4154@Pro-Allied",
                                          u"@4155@Allied"};
  static const char16_t* const kPostWar[7] = {u"@4156@Soviet",   u"@4157@Pro-Soviet",     u"@4158@Soviet Leaning",
                                              u"@4159@Balanced", u"@4160@Allied Leaning", u"@4161@Pro-Allied",
                                              u"@4162@Allied"};
  // Only the names change between the two tables, not the scale: 0 is Axis or Soviet, 3 is
  // Balanced in both and 6 is Allied in both. Values above 6 are read as 6.
  const bool postWar = gAllyList[PLAYER_SOV] == 1;
  const uint32_t k = leaning < 6 ? leaning : 6;
  return Text(postWar ? kPostWar[k] : kWar[k]);
}

// Words of an area's garrison rule (game/state/area_status.cpp reads the
// same record).
constexpr uint32_t kRuleActive = 2;
constexpr uint32_t kRuleBase = 3;
constexpr uint32_t kRuleGrowth = 5;       // hundredths per turn
constexpr uint32_t kRuleListCount = 6;
// The list takes words 7 to 19, 13 in all, which is why the share follows at word 20.
constexpr uint32_t kRuleList = 7;
constexpr uint32_t kRuleListMax = 13;
constexpr uint32_t kRuleShare = 20;       // hundredths per unit in the listed areas

// " +1.50/turn", " +2/turn", " -0.25/unit": the sign once, then the
// magnitude's whole part and, unless 0, its two decimals.
void AppendHundredths(std::u16string& text, int32_t value, const char16_t* unit) {
  // Widened before negating, because the lowest 32-bit value has no positive counterpart. The sign
  // is printed apart from the number, since -25 has the whole part 0, which could not show a
  // minus.
  const int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  char16_t piece[64];
  if (magnitude % 100 == 0) {
    FormatN(64, piece, u" %s%d/%s", value < 0 ? u"-" : u"+", static_cast<int32_t>(magnitude / 100), unit);
  } else {
    FormatN(64, piece, u" %s%d.%2.2d/%s", value < 0 ? u"-" : u"+", static_cast<int32_t>(magnitude / 100),
            static_cast<int32_t>(magnitude % 100), unit);
  }
  text += piece;
}

// Adds the rule in brackets after the requirement: a base of 2 with a growth of 150 and no share
// gives " (2 +1.50/turn)". An inactive rule, or one with neither growth nor share, adds nothing.
void AppendGarrisonRule(std::u16string& text, const AreaRecord& a) {
  const uint32_t* rule = a.garrisonRule;
  const int32_t growth = static_cast<int32_t>(rule[kRuleGrowth]);
  const int32_t share = static_cast<int32_t>(rule[kRuleShare]);
  if (rule[kRuleActive] == 0 || (growth == 0 && share == 0)) return;
  Append(text, u" (%d", static_cast<int32_t>(rule[kRuleBase]));
  if (growth != 0) AppendHundredths(text, growth, u"turn");
  if (share != 0) {
    AppendHundredths(text, share, u"unit");
    // The stored count is limited to the list's size, so the loop cannot run on into the share
    // word. A 0 entry also ends the list.
    const uint32_t count = std::min(rule[kRuleListCount], kRuleListMax);
    bool first = true;
    for (uint32_t i = 0; i < count && rule[kRuleList + i] != 0; ++i) {
      const uint32_t listed = rule[kRuleList + i];
      // Skipped entries leave first untouched, so " in " still comes before the first name that is
      // really printed.
      if (!IsMapArea(listed)) continue;
      Append(text, first ? u" in %s" : u", %s", ResolveTextId(gLanguageTable, gAreas[listed].name, false));
      first = false;
    }
  }
  text += u")";
}

bool PlaysWithFog(uint32_t player) { return PlayerOptionWord(player, OPTION_FOG_OF_WAR) != 0; }

bool VisibleToViewer(uint32_t area) {
  const uint32_t viewer = gViewingPlayer;
  // The neutral viewer sees an area only if every one of players 1 to 6 who plays with fog sees
  // it. Players without fog do not restrict it.
  if (viewer == PLAYER_NEU) {
    for (uint32_t p = 1; p <= 6; ++p) {
      if (PlaysWithFog(p) && gAreas[area].visibleTo[p] == 0) return false;
    }
    return true;
  }
  // The range test comes first because viewer indexes the visibility table. Viewers outside the
  // player range see everything.
  return viewer >= PLAYER_COUNT || !PlaysWithFog(viewer) || gAreas[area].visibleTo[viewer] != 0;
}

// The battle the current player must still fight in the area, as the
// combat estimate forecasts it.
void AppendBattleForecast(std::u16string& text, uint32_t area) {
  if (PendingBattleClasses(area) == 0 || gAiHooks.EstimateCombat == nullptr) return;
  int32_t defender = 0;
  int32_t attacker = 0;
  const int32_t result = gAiHooks.EstimateCombat(gCurrentPlayer, area, &defender, &attacker, 0, 0, nullptr, 0);
  // An estimate with no chance and no losses on either side is treated as no forecast.
  if (result <= 0 && defender <= 0 && attacker <= 0) return;
  text += u" ~ ~";
  // Losses come in hundredths. The small addition lifts a value that lies on a half: 125 becomes
  // 1.254 before it is formatted with two significant digits.
  Append(text, u"@819@Projected Attacker Losses %2.2g", attacker / 100.0 + 0.004);
  text += u" ~";
  Append(text, u"@820@Projected Defender Losses %2.2g", defender / 100.0 + 0.004);
  text += u" ~";
  Append(text, u"@821@Probability of success %d", result);
  if (result > 50) {
    text += u" ~";
    text += Text(u"@822@Attacker should take area");
  }
  if (CombinedArmsBonusFor(gCurrentPlayer, area)) {
    text += u" ~";
    text += Text(u"@4168@Attacker qualifies for combined arms bonus");
  }
}

}  // namespace

// Builds the whole hover text as one string with " ~" between its entries, then copies as much as
// fits. The buffer is emptied first, so an id that is no map area leaves an empty text.
void BuildAreaHoverText(uint32_t area, char16_t* out, int32_t capacity) {
  if (capacity <= 0) return;
  out[0] = 0;
  if (!IsMapArea(area)) return;
  const AreaRecord& a = gAreas[area];
  std::u16string text;
  Append(text, u"%d %s%s", static_cast<int32_t>(area), ResolveTextId(gLanguageTable, a.name, false),
         a.portCount > 0 ? Text(u"@807@, Port") : u"");
  if (a.frozen != 0) {
    text += u", ";
    text += Text(u"@815@Politically Frozen");
  }
  if (a.kind == 4 || a.kind == 5) {
    text += u", ";
    text += Text(u"@816@Rough Terrain");
  }
  if (a.owner == PLAYER_NEU && a.nation < NATION_SLOTS) {
    text += u" ~ ";
    Append(text, u"Neutral State: %s (%d)", LeaningName(gNeutralStatus.leaning[a.nation]),
           static_cast<int32_t>(gNeutralStatus.status[a.nation]));
  }
  if (a.popupText[0] != 0) {
    // The search for the end is bounded by the field's 1536 characters, so a text that fills the
    // field without a closing 0 is still read correctly.
    std::u16string own(a.popupText, std::find(a.popupText, a.popupText + 1536, u'\0'));
    text += u" ~ ";
    text += own;
  }
  text += u" ~  ~ ";
  Append(text, u"@817@Population: %d, Resources: %d", static_cast<int32_t>(a.population),
         static_cast<int32_t>(a.resourceUnits));
  text += u" ~ ";
  Append(text, u"@818@Pop Pool: %d, Res Pool: %d", static_cast<int32_t>(a.popPool), static_cast<int32_t>(a.resPool));
  // Has to run before garrisonReq is read, so that the text shows the requirement for the present
  // state.
  ComputeGarrisonRequirement(area);
  if (gAreas[area].garrisonReq > 0) {
    text += u" ~ ";
    Append(text, u"Garrison req: %d", gAreas[area].garrisonReq);
    AppendGarrisonRule(text, gAreas[area]);
  }
  const uint32_t viewer = gViewingPlayer;
  bool hidden = false;
  // A report by spies comes before the fog test: a revealed area is never hidden, even if the
  // viewer cannot see it otherwise.
  if (viewer < PLAYER_COUNT && a.spyRevealed[viewer] == 1) {
    text += u" ~ ";
    text += Text(u"@4167@Spies have revealed area.");
  } else if (!VisibleToViewer(area)) {
    hidden = true;
    text += u" ~ ";
    text += Text(u"Area not revealed through FoW.");
  }
  if (!hidden && a.kind != AREA_KIND_SEA) {
    const int32_t value = AreaSupplyValue(area, 0, a.owner, false);
    text += u" ~ ";
    // A value of 3 prints as "3+d3". A value of 1 or less gets no die and prints with d0.
    Append(text, u"Retreat value: %d+d%d", value, value > 1 ? value : 0);
  }
  if (gGameHooks.EditModeActive()) {
    text += u" ~";
    text += u"Edit mode is on";
  }
  AppendBattleForecast(text, area);
  // One character is kept back for the closing 0, so a long text is cut at capacity - 1
  // characters.
  const size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
  std::copy_n(text.data(), n, out);
  out[n] = 0;
}

namespace {

// Keeps unit box 1 on the area of the unit under the mouse. A box for another area is closed first
// and may open again in the same call for the new one. With no unit under the mouse the box
// closes.
void FollowFirstBox(uint32_t unit, uint32_t area) {
  if (unit != 0 && area != 0) {
    if (gUnitBoxArea != 0 && gUnitBoxArea != area) {
      gUnitBoxArea = 0;
      SetScreenLayerById(SCREEN_UNIT_BOX_1, 0);
    }
    // The fog applies to the box as well, except in phase 9, when it opens for hidden areas too.
    if ((VisibleToViewer(area) || gPhase == 9) && !IsScreenShown(SCREEN_UNIT_BOX_1)) {
      gUnitBoxArea = area;
      ShowScreen(SCREEN_UNIT_BOX_1);
    }
    return;
  }
  if (IsScreenShown(SCREEN_UNIT_BOX_1)) SetScreenLayerById(SCREEN_UNIT_BOX_1, 0);
  gUnitBoxArea = 0;
}

}  // namespace

int32_t ShowMapHoverText(int32_t index, int32_t x, int32_t y, int32_t) {
  const int32_t screen = MapScreenId(index);
  if (screen == 0 || IsScreenShown(SCREEN_YES_NO)) return 0;
  const uint32_t unit = HitTestMap(screen, x, y, 0, false);
  uint32_t area = 0;
  // For the held unit the area comes from the hand, which remembers where it was picked up, and
  // not from its record.
  if (unit != 0) area = unit == gSelection.heldUnit ? gSelection.heldArea : gUnits[unit].area;
  else area = AreaUnderPoint(screen, x, y);
  FollowCombatControlHover(area);
  FollowFirstBox(unit, area);
  ShowAreaHoverText(area, x, y);
  return 0;
}

void ShowAreaHoverText(uint32_t area, int32_t x, int32_t y) {
  static char16_t text[kHoverCharacters];
  text[0] = 0;
  if (area > 0) BuildAreaHoverText(area, text, kHoverCharacters);
  // Switching the popup off only empties the text. gHoverArea is still set below, because the move
  // verdict and the area preview depend on it.
  if (PreferenceWord(kPrefRegionPopup) == 0) text[0] = 0;
  const int32_t delay = PreferenceWord(kPrefPopupDelay);
  // The waiting time starts anew only when the area changes, so moving within one area does not
  // put the popup off. The test must come before gHoverArea is overwritten.
  if (delay > 0 && text[0] != 0 && area != gHoverArea) gHoverShowTime = PlatformMilliseconds() + static_cast<uint32_t>(delay);
  gHoverArea = area;
  WideCopyN(gHoverMainText, kHoverCharacters, text);
  gHoverSecondText[0] = 0;
  const uint32_t anchor = static_cast<uint32_t>(PreferenceWord(kPrefPopupLocation));
  // All bits set means the popup follows the mouse. Otherwise the word holds a fixed place, x in
  // the low half and y in the high half, both signed: 0x00640032 gives x 50 and y 100.
  if (anchor == 0xFFFFFFFFu) {
    gHoverX = x + 50;
    gHoverY = y + 20;
  } else {
    gHoverX = static_cast<int16_t>(anchor & 0xFFFF);
    gHoverY = static_cast<int16_t>(anchor >> 16);
  }
  gMapDirty = 1;
}

// The combat control window opens and closes together with the main map.
void OpenMapScreen(int32_t) { ShowScreen(SCREEN_COMBAT_CONTROL); }

void CloseMapScreen(int32_t) { SetScreenLayerById(SCREEN_COMBAT_CONTROL, 0); }

int32_t ScrollMapByKey(int32_t, int32_t key) {
  const int32_t step = std::max(PreferenceWord(kPrefScrollStep), 1);
  int32_t dx = 0, dy = 0;
  // The key code sits above the low byte, so 9472 / 256 is 37, the left arrow; 38 to 40 are up,
  // right and down. Other keys leave both steps at 0 and scroll nothing.
  switch (key / 256) {
    case 37: dx = -1; break;
    case 38: dy = -1; break;
    case 39: dx = 1; break;
    case 40: dy = 1; break;
    default: break;
  }
  if ((dx != 0 || dy != 0) && ScrollMapView(gCurrentMapView, dx * step, dy * step)) {
    gMapDirty = 1;
    PumpMessages();
  }
  if (IsScreenShown(SCREEN_MOVE_MODE)) RefreshScreen(SCREEN_MOVE_MODE, false);
  gMapDirty = 1;
  return 1;
}

// --- the movement overlay ---------------------------------------------------------

MoveVerdict HeldMoveVerdict(uint32_t area) {
  // Says what a move of the held unit into the area would mean, without carrying it out. The first
  // matching case wins, so the order of the tests decides which message is shown. A null text at
  // the end stands for an ordinary legal move, for which the overlay shows the cost.
  MoveVerdict v{nullptr, kGreen, 0, 0, 0, false};
  const uint32_t held = gSelection.heldUnit;
  if (held == 0) return v;
  const uint32_t from = gSelection.heldArea;
  int32_t mode = static_cast<int32_t>(PathModeForUnit(held));
  if (IsCtrlDown()) mode = MOVE_MODE_STRATEGIC;
  static UnitPath path;
  int32_t cost = -1, points = 0;
  bool accepted = false;
  if (IsMapArea(area) && area != from) {
    gAltKeyHeld = IsAltDown() ? 1 : 0;
    accepted = ValidateMoveWithPort(held, from, area, &mode, &cost, &points, 0, &path);
    gAltKeyHeld = 0;
    // A refused move always has cost -1, whatever the check left there. The tests below use cost <
    // 0 for it.
    if (!accepted) cost = -1;
  }
  // Copied straight after the check, so that later calls cannot change the reason under the tests
  // below.
  const uint32_t reason = gMoveFailReason;
  v.cost = cost;
  v.opFirePoints = points;
  // The path is counted only for an accepted move. It is a static buffer and would otherwise still
  // hold an earlier move's steps.
  if (accepted) v.strategicGuards = CountStraitGuardsOnPath(held, path);
  const UnitRecord& u = gUnits[held];
  // The first step of the path tells how the unit really travels, which can differ from the mode
  // asked for.
  const int32_t pathKind = accepted && path.steps.count > 0 ? path.steps.mode[0] : mode;
  const auto say = [&v](const char16_t* text, uint32_t colour) {
    v.text = Text(text);
    v.colour = colour;
    return v;
  };
  if (gPhase != 2) return say(u"@800@Move only in Move Phase", kRed);
  if (gSupplyMode != 0) {
    // Static because the verdict only points to the text, which must outlive this call. The next
    // call in supply mode overwrites it.
    static char16_t supply[256];
    FormatN(256, supply, Text(u"@801@Press to supply from %s"),
            IsMapArea(area) ? ResolveTextId(gLanguageTable, gAreas[area].name, false) : u"");
    v.text = supply;
    v.colour = kWhite;
    return v;
  }
  // The blank text is not null, so the overlay draws no cost badge while the mouse is over the
  // unit's own area.
  if (area == from) return say(u" ", kRed);
  if (!accepted && reason == MOVE_FAIL_NO_SUPPLY) return say(u"@803@Illegal move, no supplies available.", kRed);
  // Supply units of these two owners are refused in a Soviet-owned area as long as areas 114 and
  // 201 are both frozen.
  if (u.type == UNIT_SUPPLY && (u.owner == PLAYER_UN || u.owner == PLAYER_CHI) && IsMapArea(area) &&
      gAreas[area].owner == PLAYER_SOV && gAreas[114].frozen != 0 && gAreas[201].frozen != 0) {
    return say(u"@806@Illegal move, no Lend Lease to neutral Russia.", kRed);
  }
  // The same test as in ClickWithUnitInHand, so the message matches what a click would do, Alt
  // included.
  if (!IsAltDown() && IsMapArea(area) && CanUndoMove(held, area, false) > 0) {
    v.takeBack = true;
    return say(u"@804@Can move Back", kGreen);
  }
  if (accepted && pathKind >= static_cast<int32_t>(MOVE_MODE_STRATEGIC)) {
    return say(IsAltDown() ? u"@4165@amphibious move" : u"@805@strategic move", kGreen);
  }
  if (!accepted && reason == MOVE_FAIL_FROZEN && u.type != UNIT_SUPPLY) {
    const bool unitFrozen = IsMapArea(u.placedArea) && gAreas[u.placedArea].frozen != 0;
    return say(unitFrozen ? u"@806@Illegal move, unit is frozen." : u"@806@Illegal move, area is frozen.", kRed);
  }
  if (cost < 0 && u.moveSteps > 0 && u.stepKind[0] == MOVE_MODE_PORT_REBASE) {
    return say(u"@806@Illegal Move - rebase can only be undone back to port", kRed);
  }
  if (!accepted && reason == MOVE_FAIL_LANDED) return say(u"@4166@Unit cannot continue moving after an amphib landing", kRed);
  // The general refusal stands after the specific ones; placed earlier it would hide their
  // reasons.
  if (cost < 0) return say(u"@806@Illegal Move", kRed);
  if (pathKind == static_cast<int32_t>(MOVE_MODE_PORT_REBASE)) return say(u"@806@Port rebase move", kRebaseColour);
  return v;
}

namespace {

// Draws the text in black at the eight neighbouring pixels and then once in its colour on top,
// which keeps it readable on any map colour. The font colour stays changed, so callers save and
// restore it.
void DrawOutlined(int32_t x, int32_t y, const char16_t* text, uint32_t colour) {
  SetFontColour(0xFF000000u);
  for (int32_t dy = -1; dy <= 1; ++dy) {
    for (int32_t dx = -1; dx <= 1; ++dx) {
      if (dx != 0 || dy != 0) DrawTextAt(x + dx, y + dy, text, nullptr);
    }
  }
  SetFontColour(colour);
  DrawTextAt(x, y, text, nullptr);
}

void DrawCentredNumber(int32_t cx, int32_t cy, int32_t value, uint32_t colour) {
  char16_t n[16];
  FormatN(16, n, u"%d", value);
  DrawOutlined(cx - TextWidth(n, -1) / 2, cy - TextExtent(n, -1) / 2, n, colour);
}

// The held unit and its cargo at half size right of the mouse; the width
// they take.
int32_t DrawHeldPictures(uint32_t held, int32_t mx, int32_t my) {
  int32_t x = mx + 12;
  const auto draw = [&](uint32_t unit) {
    const TextureRecord* r = TextureRecordOf(LookupUnitRecordPicture(static_cast<int32_t>(unit), 2));
    if (r == nullptr || r->texture == nullptr) return;
    // Scale 4000 is full size, so 2000 draws half. A quarter of the height is therefore half the
    // drawn height and centres the picture on the mouse: 80 high is drawn 40 high, starting 20
    // above.
    DrawSprite(r, static_cast<float>(x), static_cast<float>(my - r->height / 4), nullptr, kWhite, 0.0f, 2000, 0, nullptr,
               0, 0);
    x += r->width / 2 + 2;
  };
  draw(held);
  uint32_t cargo[16];
  uint32_t count = 0;
  ListCarriedUnits(held, nullptr, nullptr, true, cargo, 16, &count);
  // The loop is bounded by the array as well as by the count, so a count above 16 cannot read past
  // it.
  for (uint32_t k = 0; k < count && k < 16; ++k) draw(cargo[k]);
  return x - mx;
}

void DrawCostBadge(int32_t x, int32_t y, int32_t cost) {
  Rect badge{x, y, x + 50, y + 24};
  FillRectangle(&badge, 0xC0203020u, nullptr);
  DrawFrame(badge, 0xFF00F000u, nullptr, 0);
  DrawCentredNumber(x + 25, y + 12, cost, kWhite);
}

void DrawHeldOverlay() {
  const uint32_t held = gSelection.heldUnit;
  if (held == 0 || IsScreenShown(SCREEN_YES_NO) || IsScreenShown(SCREEN_COMBAT_REPORT)) return;
  // Worked out anew at each draw from the area the mouse handler stored, so pressing Ctrl or Alt
  // changes the message without a mouse move.
  const MoveVerdict v = HeldMoveVerdict(gHoverArea);
  // The current font is pushed, and popped at the end, and the colour is saved likewise, so the
  // overlay leaves the drawing state as it found it.
  PushFont(SelectFont(kOverlayFont, false));
  SelectFont(kOverlayFont, true);
  const uint32_t saved = GetFontColour();
  const int32_t mx = gMouseX, my = gMouseY;
  const int32_t width = DrawHeldPictures(held, mx, my);
  const bool showPoints = PreferenceWord(kPrefShowOpFirePoints) != 0;
  const int32_t x = mx + width + 4, y = my - 12;
  if (gSupplyMode != 0) {
    DrawOutlined(mx + 10, my, v.text != nullptr ? v.text : u"", kWhite);
  } else if (v.text == nullptr) {
    DrawCostBadge(x, y, v.cost);
    // For an ordinary move the points appear only if the preference is on. A verdict with a text
    // shows them regardless, unless the move is a take back.
    if (showPoints && v.opFirePoints > 0) DrawCentredNumber(x + 13, y + 34, v.opFirePoints, kRed);
  } else {
    DrawOutlined(mx + width, my, v.text, v.colour);
    if (v.opFirePoints > 0 && !v.takeBack) DrawCentredNumber(x + 13, y + 34, v.opFirePoints, kRed);
  }
  // The guards stand under the right half of the 50 pixel badge (37) and the fire points under the
  // left half (13), so both fit side by side.
  if (showPoints && v.strategicGuards > 0) DrawCentredNumber(x + 37, y + 34, static_cast<int32_t>(v.strategicGuards), kRed);
  SetFontColour(saved);
  PopFont();
}

// The area under the mouse in small, below it: a shadow, then the area in
// its own colour.
void DrawAreaPreview() {
  const int32_t under = ScreenUnderMouse();
  if (under != SCREEN_MAP && under != SCREEN_MAP_SECOND && under != SCREEN_JUMP_MAP) return;
  if (!IsScreenShown(SCREEN_MAP) || IsScreenShown(SCREEN_YES_NO) || PreferenceWord(kPrefAreaPreview) == 0) return;
  const uint32_t area = gHoverArea;
  if (!IsMapArea(area) || area >= static_cast<uint32_t>(ART_ID_SLOTS) || gAreaImageTextures[area] <= 0) return;
  const TextureRecord* r = TextureRecordOf(gAreaImageTextures[area]);
  if (r == nullptr || r->texture == nullptr) return;
  const auto draw = [&](int32_t scale, uint32_t colour) {
    // The scale runs in 4000ths: an area picture 400 wide becomes 100 at scale 1000 and 104 at
    // 1040.
    const int32_t w = r->width * scale / 4000;
    DrawSprite(r, static_cast<float>(gMouseX - w / 2 + r->drawOffsetX * scale / 4000),
               static_cast<float>(gMouseY + 20 + r->drawOffsetY * scale / 4000), nullptr, colour, 0.0f, scale, 0,
               nullptr, 0, 0);
  };
  // The shadow is drawn first and slightly larger, so a dark rim stays visible around the area's
  // colour.
  draw(1040, 0x70000000u);
  // Keeps the area's own colour but replaces its alpha, so the preview is partly transparent.
  draw(1000, (GetAreaFillColor(area, false) & 0x00FFFFFFu) | 0xA0000000u);
}

void DrawNetworkTimer() {
  if (gNetGameActive == 0 || gNetGameState.timerEnd == 0) return;
  const uint32_t now = PlatformMilliseconds();
  // The signed difference handles a wrapped counter and turns negative once time is up; it is then
  // held at 0.
  const int32_t left = std::max(static_cast<int32_t>(gNetGameState.timerEnd - now), 0);
  PushFont(SelectFont(kTimerFont, false));
  SelectFont(kTimerFont, true);
  const uint32_t saved = GetFontColour();
  char16_t text[128];
  const bool mine = gNetHooks.IsLocallyControlled(gCurrentPlayer, 0) != 0;
  if (left > 0) {
    WideCopyN(text, 128, FormatMinutesSeconds(static_cast<uint32_t>(left)));
    SetFontColour(kTimerColour);
  } else {
    // Only the player at this machine is told what is left to do. For everyone else the clock
    // simply stands at 0:00.
    if (mine) {
      const bool pending = gGameHooks.IsCombatPending(gCurrentPlayer, 0);
      WideCopyN(text, 128, Text(pending ? u"@2011@Out of time, execute combat" : u"@2012@Out of time"));
    } else {
      WideCopyN(text, 128, u"0:00");
    }
    SetFontColour(kRed);
  }
  DrawTextAt(10, 60, text, nullptr);
  SetFontColour(saved);
  PopFont();
}

}  // namespace

void LiveDraw(int32_t slot, int32_t) {
  // Cleared before drawing, so that a request made while the overlay is drawn is kept for the next
  // round.
  gMapDirty = 0;
  SetCurrentScreen(slot);  // the overlay covers the window
  // Later parts cover earlier ones, so the hover text lies above the area preview and the timer
  // above everything.
  DrawHeldOverlay();
  DrawAreaPreview();
  DrawHoverText();
  DrawNetworkTimer();
}

// --- the pick-up and drop refresh ---------------------------------------------------

namespace {

void RefreshAfterPickUp(uint32_t, bool refresh) {
  RefreshScreen(SCREEN_UNIT_BOX_1, false);
  RefreshScreen(SCREEN_MOVE_MODE, false);
  // The reachable areas depend on the unit now in hand and are marked again at each pick-up.
  MarkReachableAreas();
  if (IsScreenShown(SCREEN_UNIT_BOX_2)) RefreshScreen(SCREEN_UNIT_BOX_2, false);
  else ShowScreen(SCREEN_UNIT_BOX_2);
  gMapDirty = 1;
  if (refresh) RedrawScreens(0, 1);
}

void RefreshAfterDrop(bool refresh) {
  if (!refresh) return;
  RefreshUnitBoxScreens();
  RefreshScreen(SCREEN_MOVE_MODE, false);
  gMapDirty = 1;
}

// What the map picking asks of the map view.
bool ChipOrigin(int32_t screen, uint32_t area, int32_t* x, int32_t* y) {
  // Gives the window position of an area's label point in one map view. The results are written
  // only on success, so callers must test the return value. The x distance is wrapped because the
  // map joins at its sides, while y is not.
  Rect rect{};
  if (area >= REGION_LOCATION_SLOTS || !GetScreenRect(FindScreen(screen), &rect)) return false;
  const int32_t view = screen - MAP_SCREEN_FIRST;
  if (view < 0 || view >= MAP_VIEW_COUNT) return false;
  const int32_t zoom = ViewZoom(view);
  const RegionLocation& at = gRegionLocations[area];
  *x = ScaleBy4000(WrapMapDeltaX(view, at.labelX), zoom) + rect.left;
  *y = ScaleBy4000(at.labelY - gMapViews[view].y, zoom) + rect.top;
  return true;
}

uint32_t DrawnChipUnitAt(int32_t screen, uint32_t area, int32_t x, int32_t y) {
  // Display mode 0 reports no drawn chip at all, and neither does an area whose chip layout is not
  // valid.
  if (area >= AREA_SLOTS || gMapDisplayMode == 0) return 0;
  const AreaChipLayout& l = gAreaChipLayouts[area];
  if (l.state != CHIP_LAYOUT_VALID) return 0;
  int32_t cx = 0, cy = 0;
  if (!ChipOrigin(screen, area, &cx, &cy)) return 0;
  for (const AreaChipSlot& s : l.slots) {
    if (s.picture <= 0 || s.unit == 0) continue;
    const UnitPictureRecord* r = s.picture < gUnitPictures.count && gUnitPictures.records != nullptr
                                     ? &gUnitPictures.records[s.picture]
                                     : nullptr;
    const TextureRecord* t = r != nullptr ? TextureRecordOf(r->texture) : nullptr;
    if (t == nullptr || s.scale <= 0) continue;
    const int32_t left = cx + s.offsetX, top = cy + s.offsetY;
    // Turns the window point into a point of the picture: at scale 2000, 10 pixels from the left
    // edge is texel 20.
    const int32_t tx = (x - left) * 4000 / s.scale, ty = (y - top) * 4000 / s.scale;
    // Left and top are tested in window pixels because the division rounds towards 0: one pixel
    // left of a chip at scale 8000 would also give texel 0.
    if (x < left || y < top || tx >= t->width || ty >= t->height) continue;
    uint32_t colour = 0;
    // A transparent texel does not count as a hit. The search goes on, so a chip showing through
    // beneath can still be found.
    if (TexelHitTest(r->texture, tx, ty, &colour) && (colour >> 24) != 0) return s.unit;
  }
  return 0;
}

bool PortSymbolAt(int32_t screen, uint32_t area, int32_t x, int32_t y) {
  constexpr int32_t kPortIconId = 33000;
  Rect rect{};
  if (area >= REGION_LOCATION_SLOTS || !GetScreenRect(FindScreen(screen), &rect)) return false;
  const int32_t view = screen - MAP_SCREEN_FIRST;
  if (view < 0 || view >= MAP_VIEW_COUNT) return false;
  const TextureRecord* t = TextureRecordOf(-kPortIconId);
  if (t == nullptr) return false;
  const int32_t zoom = ViewZoom(view);
  // The symbol's place follows the zoom, but its size stops growing at full size (4000). The hit
  // area has to use the same limit.
  const int32_t scale = std::min(zoom, 4000);
  const RegionLocation& at = gRegionLocations[area];
  const int32_t left = ScaleBy4000(WrapMapDeltaX(view, at.portX), zoom) + rect.left - t->drawOffsetX * scale / 4000;
  const int32_t top = ScaleBy4000(at.portY - gMapViews[view].y, zoom) + rect.top - t->drawOffsetY * scale / 4000;
  // The whole rectangle of the symbol counts, transparent corners included. The right and bottom
  // edges lie outside.
  return x >= left && y >= top && x < left + t->width * scale / 4000 && y < top + t->height * scale / 4000;
}

bool ReplayShown() { return gReplayScreenOpen != 0; }

// The units of the player and type the replay log holds for the area, up
// to what a chip's count can show.
int32_t ReplayLogUnitCount(uint32_t player, uint32_t area, uint32_t type) {
  const uint32_t n = GetReplayLogUnitCount(area, player, type);
  // Counts too large for a signed number are held at its maximum, where a plain cast would turn
  // them negative.
  return n > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(n);
}

}  // namespace

// The three map screens share the click and hover handlers; opening, closing and scrolling by key
// belong to the main map alone. The hooks let the rules code ask about keys, mouse and drawn chips
// without calling the interface directly.
void InstallMapInput() {
  for (int32_t id = SCREEN_MAP; id <= SCREEN_MAP_INSET; ++id) {
    ScreenCallbackSet& set = gScreenCallbacks[id];
    set.OnMouseButton = HandleMapClick;
    set.OnMouseOver = ShowMapHoverText;
  }
  gScreenCallbacks[SCREEN_MAP].OnOpen = OpenMapScreen;
  gScreenCallbacks[SCREEN_MAP].OnClose = CloseMapScreen;
  gScreenCallbacks[SCREEN_MAP].OnKey = ScrollMapByKey;
  gScreenCallbacks[SCREEN_LIVE_OVERLAY].OnDraw = LiveDraw;
  gGameHooks.AreaUnderMouse = AreaUnderMouse;
  gGameHooks.CtrlKeyDown = IsCtrlDown;
  gGameHooks.RefreshAfterPickUp = RefreshAfterPickUp;
  gGameHooks.RefreshAfterDrop = RefreshAfterDrop;
  gInterfaceHooks.MoveOrderPending = MoveOrderPending;
  gMapPickingHooks.ChipOrigin = ChipOrigin;
  gMapPickingHooks.DrawnChipUnitAt = DrawnChipUnitAt;
  gMapPickingHooks.PortSymbolAt = PortSymbolAt;
  gMapPickingHooks.ReplayShown = ReplayShown;
  gMapPickingHooks.ReplayLogUnitCount = ReplayLogUnitCount;
}
