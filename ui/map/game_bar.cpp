/*
 * Builds, paints and updates the button bar of the game screen, and carries a player's request to
 * end a phase through to the next one. A rebuild empties the list, adds the rows that fit the
 * current phase and side, and notes in gRowOf where each landed; UpdateGameBarButtons then sets
 * their states through that table. Button handlers mostly switch screens, many of them doing
 * nothing while the interface is busy. Ending a phase asks the player, puts down a held unit,
 * refuses while a combat is pending, and then either advances the phase here or, on a network
 * client, hands it to the host.
 */
#include "ui/map/game_bar.h"
#include "ui/map/strategic_map.h"

#include "engine/fonts.h"
#include "engine/list_widget.h"
#include "engine/primitives.h"
#include "engine/screens.h"
#include "engine/sound_table.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/state/hooks.h"
#include "game/startup/preferences.h"
#include "game/records/records.h"
#include "game/state/state_queries.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/message_log.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "ui/frame/interface_frame.h"
#include "ui/front_end/main_menu.h"
#include "ui/frame/key_commands.h"
#include "ui/frame/message_popup.h"
#include "ui/front_end/save_load.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/frame/ui_hooks.h"
#include "ui/map/combat_window.h"
#include "ui/map/map_view.h"
#include "ui/map/unit_boxes.h"
#include "ui/screens/lend_lease.h"
#include "ui/screens/military_forces.h"
#include "ui/map/move_paths.h"

ListWidget gGameBarList;
// Modes 1 to 3 light the buttons of logical rows 14 to 16 and mode 4 is the supply unit display.
// It becomes 0 when the mode already shown is chosen again.
uint32_t gMapDisplayMode = 2;  // "View Combat Units" until the bar changes it
uint32_t gCombatControlArea = 0;
// Two minutes. SendEndOfPhaseToHost gives up after this and restores the phase.
uint32_t gHostAnswerTimeoutMs = 120000;

namespace {

constexpr uint32_t kColourKey = 0xFFFF00FFu;
constexpr uint32_t kBarBackground = 39001;
constexpr uint32_t kPhaseSheet = 40000;
constexpr uint32_t kPhasePictures = 40010;
constexpr uint32_t kPlayerSheet = 40001;
constexpr uint32_t kPlayerPictures = 40020;
constexpr int32_t kBarFont = 4;
constexpr int32_t kWaitCursor = 32514;
constexpr int32_t kRowFlags = static_cast<int32_t>(ROW_HAS_PICTURES | ROW_HAS_TEXT | ROW_SELECTABLE);
constexpr int32_t kNetWaitCaller = 78;

int32_t gRowOf[GAME_BAR_ROWS];  // logical row -> widget row, -1 = absent
// ConfirmEndPhase refuses a network request while this is set. It covers both the wait for the
// host and the sending that follows, as frames are pumped in between and could bring in a second
// click.
uint32_t gHandOver = 0;          // a client is sending its end of phase

// Puts the virtual key code above the low byte, so a function key cannot be mistaken for a
// character key such as 's'. F5 is (112 + 5 - 1) * 256 = 29696.
int32_t FunctionKey(int32_t n) { return static_cast<int32_t>((VK_F1 + static_cast<uint32_t>(n) - 1) * 256); }

bool Busy() { return IsInterfaceBusy(); }

bool ThisMachinePlays(uint32_t player) { return gNetHooks.IsLocallyControlled(player, 0) != 0; }

bool NetworkClient() { return gNetGameActive != 0 && gNetHost == 0; }

bool TakesPart(uint32_t player) { return player < PLAYER_COUNT && gPlayerOut[player] == 0; }

// Returns a format string, not finished text: the caller supplies the two-digit year. December
// counts as winter together with January and February, so month 4 of 1942 reads "Sp '42" and month
// 12 reads "W '42".
const char16_t* SeasonShort(uint32_t month) {
  if (month == 12 || month <= 2) return u"W '%d";
  if (month <= 5) return u"Sp '%d";
  if (month <= 8) return u"Su '%d";
  return u"F '%d";
}

// Called at each rebuild, but a sheet is loaded only while its first frame is not registered. If
// loading fails no frames are made, and the next rebuild tries again. The phase sheet gives ten
// frames from 40010 and the player sheet six from 40020, so the two id ranges do not overlap.
void LoadBarArt() {
  if (FindTexture(kPhasePictures) == 0) {
    const int32_t sheet = LoadTextureFile(u"gui/currentphase.bmp", kPhaseSheet, kColourKey, 0, true);
    if (sheet > 0) MakeSubTextureFrames(sheet, 46, 21, 10, 0, 0, 46 * 10, kPhasePictures, 0, 0, 0);
  }
  if (FindTexture(kPlayerPictures) == 0) {
    const int32_t sheet = LoadTextureFile(u"gui/currentplayer.bmp", kPlayerSheet, kColourKey, 0, true);
    if (sheet > 0) MakeSubTextureFrames(sheet, 46, 45, 6, 0, 0, 46 * 6, kPlayerPictures, 0, 0, 0);
  }
}

void SwitchTo(int32_t id) { SwitchToScreen(id, 1); }

// --- the buttons ---

void BarPreferences(int32_t) { SwitchTo(SCREEN_PREFERENCES); }
void BarProduction(int32_t) {
  if (!Busy()) SwitchTo(SCREEN_PRODUCTION);
}
void BarResearch(int32_t) {
  if (!Busy()) SwitchTo(SCREEN_RESEARCH);
}
// In a network game repairs belong to the machine that plays the current side.
// UpdateGameBarButtons disables logical row 6 by the same rule, so change both together.
void BarRepair(int32_t) {
  if (Busy()) return;
  if (gNetGameActive != 0 && !ThisMachinePlays(gCurrentPlayer)) return;
  SwitchTo(SCREEN_REPAIR);
}
void BarRegionInfo(int32_t) {
  if (!Busy()) SwitchTo(SCREEN_REGION_INFO);
}
void BarPolitical(int32_t) {
  if (!Busy()) SwitchTo(SCREEN_POLITICAL_STATUS);
}
// One button serves two screens: forces pages 0 and 1 open the military forces screen, higher
// pages the SIGINT screen.
void BarForces(int32_t) {
  if (!Busy()) SwitchTo(CurrentForcesPage() > 1 ? SCREEN_SIGINT : SCREEN_MILITARY_FORCES);
}
void BarUnitData(int32_t) {
  if (!Busy()) SwitchTo(SCREEN_UNIT_CHARACTERISTICS);
}
void BarMap(int32_t) { SwitchTo(SCREEN_MAP); }
void BarCombatReport(int32_t) {
  if (!Busy()) SwitchTo(SCREEN_BATTLE_INFO);
}
// Ignored on a network client. The hover text and position are cleared before the redraw so that
// no help text from the bar stays on view during the replay.
void BarReplay(int32_t) {
  if (Busy()) return;
  if (gNetGameActive != 0 && gNetHost == 0) return;
  ShowScreen(SCREEN_REPLAY);
  gHoverMainText[0] = 0;
  gHoverX = 0;
  gHoverY = 0;
  RedrawScreens(0, 1);
}
// Works as a toggle: choosing mode 2 while 2 is shown gives 0, choosing 3 gives 3. The areas are
// marked dirty because their drawing depends on the mode, and the bar is refreshed so that the lit
// button follows.
void SetDisplayMode(uint32_t mode) {
  gMapDisplayMode = gMapDisplayMode == mode ? 0 : mode;
  MarkAllAreasDirty();
  RefreshScreen(SCREEN_GAME_BAR, false);
}
// The row value carries the mode: a value of 114 gives mode 2. The three view buttons share this
// handler, so their values must stay consecutive and in the order of logical rows 14 to 16.
void BarViewMode(int32_t value) {
  if (!Busy()) SetDisplayMode(static_cast<uint32_t>(value - 112));
}
// The side keeps its supplies as supply units on the map (and supplies count
// in this game).
bool SupplyUnitsOnMap(uint32_t player) {
  return gPlayers[0].words[OPTION_NO_SUPPLIES_REQUIRED] == 0 && PlayerKeepsSupplyUnits(player);
}
// Tests the same two conditions as SupplyUnitsOnMap, the game-wide option first. The last text is
// therefore returned only when there are supply units to show, and the popup in BarSupplyUnits
// gets one of the two explanations.
const char16_t* SupplyButtonHelp(uint32_t player) {
  if (gPlayers[0].words[OPTION_NO_SUPPLIES_REQUIRED] != 0) return u"No supplies are needed in this game: no supply units to show.";
  if (!PlayerKeepsSupplyUnits(player)) return u"Supplies are banked (Advanced Supply is off): no supply units on the map.";
  return u"@891@Show supply units on the map.";
}
// The button stays clickable when there is nothing to show, and a click then explains why instead
// of changing the display mode.
void BarSupplyUnits(int32_t) {
  if (Busy()) return;
  if (SupplyUnitsOnMap(gCurrentPlayer)) {
    SetDisplayMode(4);
  } else {
    ShowMessagePopup(u"%s", SupplyButtonHelp(gCurrentPlayer));
  }
}
void BarStrategicMap(int32_t) {
  if (!Busy()) SwitchTo(SCREEN_STRATEGIC_MAP);
}
void BarExit(int32_t value) { ConfirmExitToMainMenu(value); }
void BarGameOptions(int32_t) { SwitchTo(SCREEN_GAME_OPTIONS); }
void BarProductionSummary(int32_t) {
  if (!Busy()) SwitchTo(SCREEN_PRODUCTION_SUMMARY);
}
void BarNothing(int32_t) {}
void BarZoom(int32_t value) { StepMapZoom(value); }
void BarRadarMap(int32_t value) { ToggleStrategicMapPanel(value); }
void BarLendLease(int32_t value) { OpenLendLeaseFromBar(value); }
void BarDisband(int32_t value) { AskDisbandUnit(value); }
void BarReturnToBase(int32_t value) { AskReturnUnitToBase(value); }
void BarUnitDetail(int32_t value) { UnitDetailText(value); }

// --- building ---

struct BarButton {
  // The logical row: a fixed index into gRowOf that UpdateGameBarButtons relies on. It is not the
  // position in the widget, which shifts when buttons are left out.
  int32_t row;
  int32_t x, y;
  // First picture id of the button. The ids in the table are five apart, as AddButton adds five
  // pictures for each button.
  uint32_t picture;
  // Identifies the row to its click handler, its help text and DisableAllBut, so it has to be
  // unique within the bar.
  int32_t value;
  // Key command as a character or a FunctionKey code; 0 means no key.
  int32_t key;
  ListRowClick onClick;
  const char16_t* help;
};

// The widget row is read before any cell is added and stored under the logical row at the end,
// which is what makes the button reachable for SetRowStateOf. A null help leaves the help text
// unset, for buttons whose text is set elsewhere or that are never seen.
void AddButton(int32_t screen, const BarButton& b) {
  ListWidget* w = &gGameBarList;
  const int32_t row = GetCurrentRow(w);
  SetRowColours(w, row, b.x, b.y);
  AddPictureCells(w, -static_cast<int32_t>(b.picture), 5, 0, 0);
  SetCurrentRowFlags(w, kRowFlags);
  SetCurrentRowValue(w, b.value);
  SetCurrentRowCallback(w, b.onClick);
  if (b.key != 0) SetCurrentRowData(w, b.key);
  if (b.help != nullptr) SetHelpText(screen, b.value, u"%s", b.help);
  gRowOf[b.row] = row;
}

// The phase picture and its help: movement, viewing the side to move, or
// production.
void AddPhaseRow(int32_t screen) {
  ListWidget* w = &gGameBarList;
  const int32_t row = GetCurrentRow(w);
  SetRowColours(w, row, 53, 2);
  uint32_t picture = kPhasePictures;
  const char16_t* name = PlayerNameText(gCurrentPlayer);
  if (gPhase == PHASE_PBEM_HANDOVER) {
    const uint32_t side = gSideToMove < PLAYER_COUNT ? gSideToMove : 0;
    // Frame 1 + side: side 2 gives 40010 + 1 + 2 = 40013. Side 4 would use frame 5, but takes
    // frame 8 while preference word 40 is 0.
    picture = side == 4 && gPrefs.words[40] == 0 ? kPhasePictures + 8 : kPhasePictures + 1 + side;
    SetHelpText(screen, 1000, u"Viewing the %s turn.", PlayerNameText(side));
  } else if (gPhase == PHASE_PARKED) {
    picture = kPhasePictures + 9;
    SetHelpText(screen, 1000, kParkedPhaseHelp, name);
  } else if (gPhase == PHASE_MOVEMENT || (gPhase >= 10 && gNetState == 2)) {
    picture = kPhasePictures + 1;
    SetHelpText(screen, 1000, u"@886@Movement phase for %s.", name);
  } else {
    SetHelpText(screen, 1000, u"@887@Production phase for %s.", name);
  }
  AddPictureCell(w, -static_cast<int32_t>(picture));
  // Without ROW_SELECTABLE the row is not clickable, so DisableAllBut passes over it. The player
  // and date rows work the same way.
  SetCurrentRowFlags(w, static_cast<int32_t>(ROW_HAS_PICTURES));
  SetCurrentRowValue(w, 1000);
  gRowOf[22] = row;
}

void AddPlayerRow(int32_t screen) {
  // Picture frame for each player, as the sheet has its own order. Player 5 shows 40020 + 5 =
  // 40025; players 0 and 4 share frame 0.
  static constexpr uint32_t kFrameOfPlayer[PLAYER_COUNT] = {0, 4, 3, 1, 0, 5, 2};
  ListWidget* w = &gGameBarList;
  const int32_t row = GetCurrentRow(w);
  SetRowColours(w, row, 3, 2);
  const uint32_t player = gCurrentPlayer < PLAYER_COUNT ? gCurrentPlayer : 0;
  AddPictureCell(w, -static_cast<int32_t>(kPlayerPictures + kFrameOfPlayer[player]));
  SetCurrentRowFlags(w, static_cast<int32_t>(ROW_HAS_PICTURES));
  SetCurrentRowValue(w, 1001);
  if (gPhase == PHASE_PBEM_HANDOVER) {
    SetHelpText(screen, 1001, u"Viewing mode for %s", PlayerNameText(gCurrentPlayer));
  } else {
    SetHelpText(screen, 1001, u"@888@It is %s's turn.", PlayerNameText(gCurrentPlayer));
  }
  gRowOf[23] = row;
}

// The bar shows the short form and the help the full one: for July 1943 the cell reads "Su '43"
// and the help ends in 1943.
void AddDateRow(int32_t screen) {
  ListWidget* w = &gGameBarList;
  const int32_t row = GetCurrentRow(w);
  SetRowColours(w, row, 56, 31);
  SelectFont(kBarFont, true);
  AddTextCell(w, SeasonShort(gMonth), static_cast<int32_t>(gYear % 100));
  SetCurrentRowFlags(w, static_cast<int32_t>(ROW_HAS_TEXT));
  SetCurrentRowValue(w, 1002);
  SetHelpText(screen, 1002, u"@890@It is %s %d.", SeasonName(gMonth), static_cast<int32_t>(gYear));
  gRowOf[25] = row;
}

// Runs after the buttons are added, because it sets phase-dependent texts for values that
// AddButton may already have given a general one. The exit button has no help in the table and
// gets it here.
void SetPhaseHelpTexts(int32_t screen) {
  if (gPhase == PHASE_CONNECTION_LOST) {
    // With players 1 and 2 out and entry 3 of the ally list not 1, the game can go on between the
    // former allies, and the help names both sides.
    if (gPlayerOut[1] != 0 && gPlayerOut[2] != 0 && gAllyList[3] != 1) {
      SetHelpText(screen, BAR_END_PHASE, u"@4181@Exit to start menu or continue game %s against %s",
                  u"@415@Western Allies", u"@414@Soviet Union");
    } else {
      SetHelpText(screen, BAR_END_PHASE, u"@4180@Exit to start menu or continue game");
    }
  } else {
    SetHelpText(screen, EXIT_BUTTON_VALUE, u"@879@Exit to start menu");
  }
  if (gPhase == PHASE_MOVEMENT) SetHelpText(screen, BAR_END_PHASE, u"@880@End movement phase and proceed to production phase");
  if (gPhase == PHASE_PRODUCTION) SetHelpText(screen, BAR_END_PHASE, u"@881@End your turn");
}

// Logical rows left out of this build hold -1 and are ignored, so callers can set a state without
// checking which buttons exist for the phase or side.
void SetRowStateOf(int32_t logical, int32_t state) {
  if (logical < 0 || logical >= GAME_BAR_ROWS || gRowOf[logical] < 0) return;
  SetRowState(&gGameBarList, gRowOf[logical], state);
}

bool IsClickable(const ListRow& row) { return (row.flags & ROW_SELECTABLE) != 0 && row.value > 0; }

// Disables every clickable row but the kept value's and the exit.
void DisableAllBut(int32_t keepValue, int32_t keepLogical) {
  ListWidget* w = &gGameBarList;
  for (int32_t r = 0; r < w->rowsUsed; ++r) {
    const ListRow& row = w->rows[r];
    if (!IsClickable(row)) continue;
    if (keepValue != 0 && row.value == keepValue) continue;
    if (keepLogical >= 0 && r == gRowOf[keepLogical]) continue;
    // The exit stays usable only when no logical row is kept. DisableAllBut(0, 11) therefore
    // leaves the map button alone, while DisableAllBut(value, -1) leaves that value's button and
    // the exit.
    if (row.value == EXIT_BUTTON_VALUE && keepLogical < 0) continue;
    SetRowState(w, r, 4);
  }
}

bool PhaseRequestPending() { return gNetState != 0; }

// The client's end of phase: everything of this side goes to the host, which
// answers by changing the network state. A host that does not answer in time
// leaves the phase as it was: the player is told and plays on.
void SendEndOfPhaseToHost(bool production) {
  // Kept so that a timeout can restore it. While gPhase is PHASE_NET_WAIT an unforced
  // ConfirmEndPhase returns at once.
  const uint32_t phase = gPhase;
  gPhase = PHASE_NET_WAIT;
  SetMouseCursor(kWaitCursor, true);
  // 5 means waiting for the host. It is set before anything is sent, so that an answer cannot be
  // overwritten by it.
  gNetState = 5;
  if (production) gNetHooks.SendToAll(NET_MSG_UNIT_TYPES, 0, gUnitTypes, sizeof gUnitTypes);
  gNetHooks.NetSendUnitChecksums(gCurrentPlayer);
  gHandOver = 1;
  const uint32_t started = PlatformMilliseconds();
  // Nothing in the loop body changes gNetState except the timeout, so the host's answer has to
  // arrive through PumpFrame. Without that call the wait could only end by timing out.
  while (gNetState == 5 && gRunning != 0) {
    if (PlatformMilliseconds() - started >= gHostAnswerTimeoutMs) {
      // The request state and the phase are put back before the bar is refreshed, since the
      // rebuild reads both to choose its rows and their states.
      gNetState = 0;
      gHandOver = 0;
      gPhase = phase;
      gInterfaceHooks.ResetCursor(false);
      RefreshScreen(SCREEN_GAME_BAR, false);
      ShowMessagePopup(u"The host did not answer in time; the phase goes on.");
      return;
    }
    gUiHooks.PumpFrame(kNetWaitCaller);
    PlatformSleep(1);
  }
  // The host was lost and this machine left the game while it waited.
  if (gNetGameActive == 0) {
    gHandOver = 0;
    return;
  }
  // Still not 0, so ConfirmEndPhase goes on refusing and the request counts as pending while the
  // data is sent. The phase message goes last, after the areas and game state it depends on.
  gNetState = 1;
  gNetHooks.NetSendAreasToHost(gCurrentPlayer);
  gNetHooks.SendToAll(NET_MSG_GAME_STATE, 0, &gGameState, sizeof gGameState);
  gNetHooks.SendToAll(production ? NET_MSG_PHASE_5 : NET_MSG_PHASE_3, 0, nullptr, 0);
  gHandOver = 0;
}

// The path is invalidated first, while the selection still names the unit; the unit is then
// dropped in the area recorded as heldArea. Does nothing with empty hands.
void PutDownHeldUnit() {
  if (gSelection.heldUnit == 0) return;
  gGameHooks.InvalidateUnitPath(gSelection.heldUnit);
  DropHeldUnit(gSelection.heldArea, false);
}

void RefreshIfShown(int32_t id) {
  if (IsScreenShown(id)) RefreshScreen(id, false);
}

}  // namespace

// Rebuilds the whole bar from the current phase, player and preferences. The list and gRowOf are
// emptied first, then rows are added, then help texts and states are set; the last two steps need
// the rows in place.
void BuildGameBar(int32_t screen) {
  // The stack switch lasts for the movement phase it was set in: the bar is
  // rebuilt at every change of phase.
  if (gPhase != PHASE_MOVEMENT && gPhase != PHASE_PARKED) gMoveGroupMode = 0;
  SetCurrentScreen(screen);
  LoadBarArt();
  if (screen >= 1) ClearHelpTexts(screen, 0);
  Rect rect{};
  GetScreenRect(screen, &rect);
  SelectFont(kBarFont, true);
  ListWidget* w = &gGameBarList;
  // Created once and reused: later rebuilds only reset the rows. Logical rows run from 0 to 31, so
  // a capacity of 40 leaves some room for more.
  if (w->rowCapacity == 0) CreateListWidget(w, 40);
  ResetListRows(w, 0);
  SetListScreen(w, screen);
  SetListRect(w, Rect{0, 0, rect.right - rect.left, rect.bottom - rect.top});
  SetStateBackColour(w, 0, 0);
  SetStateTextColour(w, 0, 0xFFFFFFFFu);
  // Clears the positions of the previous build. Otherwise a button left out this time would still
  // point at a row that now belongs to another button.
  for (int32_t& r : gRowOf) r = -1;

  const bool viewing = gPhase == PHASE_PBEM_HANDOVER;
  const bool over = gPhase == PHASE_CONNECTION_LOST;
  const uint32_t player = gCurrentPlayer;
  const bool takesPart = TakesPart(player);
  // The first column must agree with the row numbers used in UpdateGameBarButtons and in the skips
  // below. The order here is that of the logical rows, not of the screen, where x decides the
  // place.
  const BarButton buttons[] = {
      {0, 934, 0, 39120, BAR_SAVE, 's', OpenSaveFromBar, u"@860@Save the game"},
      {1, 974, 0, 39125, BAR_END_PHASE, 'n', ConfirmEndPhase,
       over ? u"@861@Return to victory screen." : u"@862@Proceed to next phase or player turn."},
      {2, 709, 0, 39090, BAR_ZOOM, 'z', BarZoom, u"@863@Change the map zoom."},
      {3, 860, 0, 39110, BAR_PREFERENCES, 'p', BarPreferences, u"@864@Go to the preference screen"},
      {4, 256, 0, 39030, BAR_PRODUCTION, FunctionKey(5), BarProduction, u"@865@Go to the production screen"},
      {5, 294, 0, 39035, BAR_RESEARCH, FunctionKey(6), BarResearch, u"@866@Go to the research screen"},
      {6, 368, 0, 39045, BAR_REPAIR, FunctionKey(8), BarRepair, u"@867@Go to the repair screen"},
      {7, 446, 0, 39055, BAR_REGION_INFO, FunctionKey(10), BarRegionInfo, u"@868@Go to region info screen."},
      {8, 482, 0, 39060, BAR_POLITICAL, FunctionKey(11), BarPolitical, u"@869@Go to the political status screen."},
      {9, 180, 0, 39020, BAR_FORCES, FunctionKey(3), BarForces, u"@870@Go to the military forces screen"},
      {10, 217, 0, 39025, BAR_UNIT_DATA, FunctionKey(4), BarUnitData, u"@871@Go to the unit data screen"},
      {11, 105, 0, 39010, BAR_MAP, FunctionKey(1), BarMap, u"@872@Go To the map."},
      {12, 143, 0, 39015, BAR_COMBAT_REPORT, FunctionKey(2), BarCombatReport,
       u"@873@Go to the detailed combat report screen"},
      {13, 783, 0, 39100, BAR_REPLAY, 'r', BarReplay, u"@874@Replay last turn"},
      {14, 596, 0, 39075, BAR_VIEW_NATION, 'g', BarViewMode, u"@875@View nation"},
      {15, 521, 0, 39065, BAR_VIEW_COMBAT, 'c', BarViewMode, u"@876@View Combat Units"},
      {16, 633, 0, 39080, BAR_VIEW_INFRASTRUCTURE, 'i', BarViewMode, u"@877@View Infrastructure"},
      {17, 407, 0, 39050, BAR_STRATEGIC_MAP, FunctionKey(9), BarStrategicMap,
       IsScreenShown(SCREEN_STRATEGIC_MAP) ? nullptr : u"@878@Turn strategic map on."},
      {18, 897, 0, 39115, EXIT_BUTTON_VALUE, 'x', BarExit, nullptr},
      {19, 746, 0, 39095, BAR_RADAR_MAP, 'j', BarRadarMap,
       gPrefs.words[20] >= 1 ? u"@883@Turn radar map off." : u"@882@Turn radar map on."},
      {20, 672, 0, 39085, BAR_LEND_LEASE, 'l', BarLendLease, u"@884@Go to Lend Lease menu."},
      {21, 823, 0, 39105, BAR_GAME_OPTIONS, 'o', BarGameOptions, u"@885@Go to game options menu."},
  };
  for (const BarButton& b : buttons) {
    // While a turn is only being viewed there is no save and no end-of-phase button. A side that
    // is out of the game loses production, research and repair, and the production summary further
    // down.
    if (viewing && b.row <= 1) continue;
    if (!takesPart && b.row >= 4 && b.row <= 6) continue;
    AddButton(screen, b);
    if (b.row == 6 && gNetGameActive != 0 && !ThisMachinePlays(player)) SetRowState(w, gRowOf[6], 4);
  }
  AddPhaseRow(screen);
  AddPlayerRow(screen);
  if (takesPart) {
    AddButton(screen, {24, 331, 0, 39040, BAR_PRODUCTION_SUMMARY, FunctionKey(7), BarProductionSummary,
                       u"@889@Go to the production summary screen."});
  }
  AddDateRow(screen);
  // The supply units' display mode: a side whose supplies are banked (or a
  // game without supplies) has none on the map, and the button says so
  // instead of leaving an empty slot in the bar.
  AddButton(screen, {26, 558, 0, 39070, BAR_SUPPLY_UNITS, 'u', BarSupplyUnits, SupplyButtonHelp(player)});
  // UpdateGameBarButtons lights only modes 1 to 3, so mode 4 is lit here. The call at the end
  // leaves it lit, because it clears disabled states but does not touch a lit row 26.
  if (SupplyUnitsOnMap(player) && gMapDisplayMode == 4) SetRowState(w, gRowOf[26], 2);
  // Rows outside the window: key commands only.
  AddButton(screen, {27, 2000, 2000, 39040, 228, 'd', BarDisband, nullptr});
  AddButton(screen, {28, 2000, 2000, 39040, 229, 'e', RepeatMessageLog, nullptr});
  AddButton(screen, {29, 2000, 2000, 39040, 230, 'a', BarReturnToBase, nullptr});
  AddButton(screen, {30, 2000, 2000, 39040, 231, 'T', BarNothing, nullptr});
  AddButton(screen, {31, 2000, 2000, 39040, 232, 'v', BarUnitDetail, nullptr});
  SetPhaseHelpTexts(screen);
  UpdateGameBarButtons(0, 0);
}

void PaintGameBar(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  Rect rect{};
  GetScreenRect(screen, &rect);
  SetFontColour(0xFFA0A0A0u);
  // The plain fill comes first so that the bar has a background even when its picture is not
  // loaded.
  FillRectangle(&gClipRect, 0x008D3131u, &gClipRect);
  if (FindTexture(kBarBackground) > 0) {
    DrawSpriteById(-static_cast<int32_t>(kBarBackground), static_cast<float>(rect.left), static_cast<float>(rect.top),
                   &gClipRect, 0xFFFFFFFFu, 0.0f, 4000, 0, nullptr);
  }
  DrawListWidget(&gGameBarList, false);
}

// Row states are 0 normal, 2 lit and 4 disabled. Mode 0 works the states out afresh; any other
// mode disables everything clickable but keepValue's button and the exit. The rules after that
// apply in both modes and override what was set before, so their order matters.
void UpdateGameBarButtons(int32_t mode, int32_t keepValue) {
  ListWidget* w = &gGameBarList;
  // Before the first build there are no rows to update.
  if (w->rowsUsed == 0) return;
  const uint32_t player = gCurrentPlayer;
  if (mode == 0) {
    // Pairs of screen number and logical row: while screen 15 is shown, row 4 (production) is lit,
    // otherwise it returns to normal.
    static constexpr int32_t kScreenRows[][2] = {{15, 4},  {16, 5},  {17, 6},  {18, 3},  {19, 12}, {37, 0},
                                                 {2, 11},  {24, 10}, {31, 7},  {30, 8},  {21, 9},  {14, 17},
                                                 {29, 20}, {36, 21}, {13, 19}, {20, 24}};
    for (const auto& pair : kScreenRows) SetRowStateOf(pair[1], IsScreenShown(pair[0]) ? 2 : 0);
    // This lights the current mode's button but does not put out the previous one. A mode change
    // therefore needs a rebuild, which SetDisplayMode asks for.
    if (gMapDisplayMode >= 1 && gMapDisplayMode <= 3) SetRowStateOf(13 + static_cast<int32_t>(gMapDisplayMode), 2);
    if (gPrefs.words[20] >= 1) SetRowStateOf(19, 2);
    // Re-enables rows outside the table above, such as the end-of-phase button, that an earlier
    // call disabled. Rows which must stay disabled are set again after this loop.
    for (int32_t r = 0; r < w->rowsUsed; ++r) {
      if (w->rows[r].state == 4 && w->rows[r].value > 0) SetRowState(w, r, 0);
    }
    if (PlayerKeepsSupplyUnits(player)) SetRowStateOf(20, 4);
  } else {
    DisableAllBut(keepValue, -1);
  }
  if (!PhaseRequestPending()) {
    const bool computerMoves = PlayerOptionWord(player, OPTION_COMPUTER_CONTROLLED) != 0;
    const bool computerBuilds = PlayerOptionWord(player, OPTION_COMPUTER_PRODUCTION) != 0;
    // Phases 1 and 2 follow the computer's control of movement, 3 and 4 its control of production.
    // If only production is automatic, the player has the full bar in phase 2 and just the map
    // button in phase 3. This is skipped while a network request is pending.
    if ((computerMoves && (gPhase == 1 || gPhase == 2)) || (computerBuilds && (gPhase == 3 || gPhase == 4))) {
      DisableAllBut(0, 11);
    }
  }
  // Lend-lease is closed to a side that keeps supply units. It is applied again here because a
  // nonzero mode may have kept this very button.
  if (PlayerKeepsSupplyUnits(player)) SetRowStateOf(20, 4);
  if (gNetGameActive != 0) {
    const bool plays = ThisMachinePlays(player);
    if (!plays) {
      SetRowStateOf(6, 4);
      SetRowStateOf(1, 4);
    }
    // A client cannot save. The host can while it plays the current side, or in network state 8
    // when it does not.
    if (gNetHost == 0 || (!plays && gNetState != 8)) SetRowStateOf(0, 4);
  }
}

void OpenSaveFromBar(int32_t) {
  if (gNetGameActive != 0 && gNetHost == 0) return;
  // The thumbnail is taken before the switch, while the save screen does not yet cover the view.
  gInterfaceHooks.CaptureSaveThumbnail(0);
  gSaveListSelection = UINT32_MAX;
  SetScreenLayerById(SCREEN_GAME_BAR, 0);
  SwitchToScreen(SCREEN_SAVE, 1);
}

void RepeatMessageLog(int32_t) {
  // The count may exceed the lines held, so it is capped. It is also fixed before the loop, so
  // messages added by the repetition do not prolong it.
  const uint32_t lines = gMessageLog.count < MESSAGE_LOG_LINES ? gMessageLog.count : MESSAGE_LOG_LINES;
  for (uint32_t i = 0; i < lines; ++i) {
    char16_t line[MESSAGE_LOG_LINE_CHARS + 1];
    // Copied out first, so that AddMessage is not handed a pointer into the log itself.
    WideCopyN(line, MESSAGE_LOG_LINE_CHARS + 1, gMessageLog.lines[i]);
    AddMessage(line);
  }
}

// Values from BAR_FORCED_END up skip the busy check and the question. They do not skip the network
// check or the search for a pending combat.
void ConfirmEndPhase(int32_t value) {
  const bool forced = value >= BAR_FORCED_END;
  if (!forced && (IsInterfaceBusy() || IsScreenShown(SCREEN_YES_NO) || gPhase == PHASE_NET_WAIT)) return;
  if (gNetGameActive != 0 && (gNetState != 0 || gHandOver != 0)) return;
  // Once the game is decided the button leads back to the victory screen and no phase is advanced.
  if (gPhase == PHASE_CONNECTION_LOST || gPhase == PHASE_GAME_OVER) {
    gPhase = PHASE_GAME_OVER;
    SwitchToScreen(SCREEN_VICTORY, 1);
    return;
  }
  SwitchToScreen(SCREEN_MAP, 1);
  if (gPhase == PHASE_PBEM_HANDOVER) {
    gInterfaceHooks.ConfirmExitToMainMenu(-1);
    return;
  }
  if (!forced) {
    // Set only around the question of a production phase and cleared after either answer, so later
    // questions start from 0.
    if (gPhase == PHASE_PRODUCTION) gYesNoMode = 2;
    const uint32_t yes = AskYesNo(u"@853@Exit this phase?");
    gYesNoMode = 0;
    if (yes == 0) return;
  }
  // The unit is put down before pending combats are searched and before a client sends its areas,
  // so neither sees the selection with a unit still in hand.
  PutDownHeldUnit();
  gCombatControlArea = 0;
  for (int32_t id : {SCREEN_COMBAT_CONTROL, SCREEN_MOVE_MODE, SCREEN_UNIT_BOX_1, SCREEN_UNIT_BOX_2}) RefreshIfShown(id);
  LayoutScreens();
  RedrawScreens(0, 1);
  if (gPhase == PHASE_PBEM_HANDOVER) {
    gNetHooks.NetNextPhase(PHASE_GAME_OVER);
    return;
  }
  if (gPhase == PHASE_PRODUCTION) {
    if (NetworkClient()) {
      SendEndOfPhaseToHost(true);
    } else {
      PlaySoundEntry(21, 17, 0, 1, 0);
      gNetHooks.NetNextPhase(PHASE_PRODUCTION_END);
    }
    return;
  }
  // A movement phase cannot end while this finds an area: the view moves there, the player is
  // told, and the combat window closed above is opened again at that area. With 0 the phase goes
  // on.
  const uint32_t area = FindPendingCombatArea(gCurrentPlayer);
  if (area != 0 && area < AREA_SLOTS) {
    gInterfaceHooks.CenterViewOnRegion(area, 1, -1);
    ShowMessagePopup(u"@854@Combat required in %s", gAreas[area].name);
    ShowCombatControl(area);
    return;
  }
  if (NetworkClient()) {
    SendEndOfPhaseToHost(false);
  } else {
    gNetHooks.NetNextPhase(PHASE_PRODUCTION_START);
  }
}

// Must run before the bar is first opened. The two interface hooks let other code end a phase or
// update the buttons without calling this module directly.
void InstallGameBar() {
  ScreenCallbackSet& set = gScreenCallbacks[SCREEN_GAME_BAR];
  set.OnDraw = PaintGameBar;
  set.OnOpen = BuildGameBar;
  set.OnClose = CloseScreenDefault;
  set.OnMouseOver = ShowHoverHelp;
  gInterfaceHooks.ConfirmEndPhase = ConfirmEndPhase;
  gInterfaceHooks.UpdateGameBarButtons = UpdateGameBarButtons;
}
