/*
 * Builds and runs the button strip shown beside the map for the held unit. BuildMoveModePanel is
 * the screen's open callback: it sizes the screen, fills gMoveModeList with a background row, the
 * button rows and a hidden key row, then sets help texts and states from the unit's record. Code
 * finds rows by their value, not their position, so the optional kamikaze row needs no special
 * care. Row callbacks change the unit or a mode flag and then refresh or redraw; row state 0 is
 * plain, 2 lit and 4 disabled. The chosen mode reaches the movement code through the game hooks.
 */
#include "ui/map/move_mode_panel.h"

#include <algorithm>

#include "engine/engine_dx9.h"
#include "engine/fonts.h"
#include "engine/list_widget.h"
#include "engine/picture_sets.h"
#include "engine/primitives.h"
#include "engine/screens.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "platform/input.h"
#include "rules/movement/move_undo.h"
#include "rules/movement/step_cost.h"
#include "rules/movement/supply_spending.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/map/move_paths.h"

ListWidget gMoveModeList;
uint32_t gMoveModeChoice = 0;

namespace {

constexpr uint32_t kColourKey = 0xFFFF00FFu;
constexpr uint32_t kPanelId = 42000;
constexpr uint32_t kKamikazeId = 42001;
constexpr uint32_t kButtonSheetId = 42002;
constexpr uint32_t kButtonFrames = 42010;  // 20 frames of 44 x 37
constexpr uint32_t kTallFrames = 42030;    // 10 frames of 44 x 44 from y = 152
constexpr int32_t kFont = 3;
constexpr int32_t kStockBand = 50;
constexpr uint32_t kRowFlags = ROW_HAS_PICTURES | ROW_HAS_TEXT | ROW_SELECTABLE;

int32_t gPanel = 0;
int32_t gKamikazePicture = 0;
bool gArtTried = false;
bool gKamikazeOffered = false;

// Tries the files once, whether or not they load, and not again until ResetMoveModePanel. Missing
// art leaves texture numbers that are not positive, for which WidthOf and HeightOf return their
// fallbacks.
void LoadArt() {
  if (gArtTried) return;
  gArtTried = true;
  gPanel = LoadTextureFile(u"gui/movemode.bmp", kPanelId, kColourKey, 0, true);
  gKamikazePicture = LoadTextureFile(u"gui/kamimode.bmp", kKamikazeId, kColourKey, 0, true);
  const int32_t sheet = LoadTextureFile(u"gui/movemode-but.bmp", kButtonSheetId, kColourKey, 0, true);
  // Cutting frames may grow the texture table: keep the sheet's width, not
  // its record.
  const TextureRecord* r = TextureRecordOf(sheet);
  if (sheet > 0 && r != nullptr) {
    const int32_t width = r->width;
    // Five frames go to each button: the 20 small ones serve rows 1 to 4, the 10 tall ones serve
    // undo and kamikaze. The numbers run on without overlap, 42010 to 42029 and then 42030 to
    // 42039.
    MakeSubTextureFrames(sheet, 44, 37, 20, 0, 0, width, kButtonFrames, 0, 0, 0);
    MakeSubTextureFrames(sheet, 44, 44, 10, 0, 152, width, kTallFrames, 0, 0, 0);
  }
}

int32_t WidthOf(int32_t texture, int32_t fallback) {
  const TextureRecord* r = texture > 0 ? TextureRecordOf(texture) : nullptr;
  return r != nullptr ? r->width : fallback;
}
int32_t HeightOf(int32_t texture, int32_t fallback) {
  const TextureRecord* r = texture > 0 ? TextureRecordOf(texture) : nullptr;
  return r != nullptr ? r->height : fallback;
}

uint32_t Player() { return gCurrentPlayer < PLAYER_COUNT ? gCurrentPlayer : 0; }
// Gives 0 for an empty hand and also for a held number whose unit is no longer live, so callers
// need to test only for 0 before they index gUnits.
uint32_t Held() { return IsLiveUnit(gSelection.heldUnit) ? gSelection.heldUnit : 0; }
bool Shift() { return PlatformIsKeyDown(VK_SHIFT); }
bool Ctrl() { return PlatformIsKeyDown(VK_CONTROL); }
bool GroupWide() { return Shift() || gMoveGroupMode != 0; }

int32_t SupplyPicture(uint32_t player) {
  return LookupUnitPicture(static_cast<int32_t>(player), UNIT_SUPPLY, static_cast<int32_t>(PlayerHomeNation(player)),
                           0);
}

// Needs an air unit and a player whose flag is set, from the year stored for that player onwards:
// a stored 1944 offers the switch in 1944 and later.
bool OffersKamikaze(uint32_t unit, uint32_t player) {
  if (unit == 0 || player == 0 || UnitCombatClass(unit, 0) != COMBAT_CLASS_AIR) return false;
  return gKamikazePlayer.flag[player] != 0 && static_cast<int64_t>(gYear) >= gKamikazePlayer.value[player];
}

// A value without a row gives a negative number, which makes the two setters below do nothing and
// Disabled answer true.
int32_t RowOfValue(int32_t value) { return FindRowByValue(&gMoveModeList, value); }
void SetStateOfValue(int32_t value, int32_t state) {
  const int32_t row = RowOfValue(value);
  if (row >= 0) SetRowState(&gMoveModeList, row, state);
}
void SetKeyOfValue(int32_t value, int32_t key) {
  const int32_t row = RowOfValue(value);
  if (row >= 0) SetRowData(&gMoveModeList, row, key);
}
bool Disabled(int32_t value) {
  const int32_t row = RowOfValue(value);
  const ListRow* r = row >= 0 ? GetListRow(&gMoveModeList, row) : nullptr;
  return r == nullptr || r->state >= 4;
}

void Rebuild() {
  RefreshScreen(SCREEN_MOVE_MODE, false);
  LayoutScreens();
  RedrawScreens(0, 1);
}

// The supply stock: the bank, or the Supply units on the whole map.
void AddSupplyStock(uint32_t player, int32_t panelWidth) {
  ListWidget* w = &gMoveModeList;
  const int32_t stock = PlayerBanksSupply(player) ? static_cast<int32_t>(gBankedSupply[player])
                                              : CountUnits(static_cast<int32_t>(player), 0, UNIT_SUPPLY);
  const int32_t picture = SupplyPicture(player);
  const TextureRecord* r = picture > 0 ? TextureRecordOf(picture) : nullptr;
  if (r != nullptr && r->width > 0 && r->height > 0) {
    // The largest scale that fits both the panel's width and the stock band, capped at 1 so that a
    // small picture is not enlarged. For a panel 50 wide and a picture of 100 x 60 the candidates
    // are 1, 0.5 and 0.83; 0.5 wins, stored as 2000 of 4000.
    const double scale = std::min({1.0, static_cast<double>(panelWidth) / r->width,
                                   static_cast<double>(kStockBand) / r->height});
    ListCell* cell = AddPictureCell(w, picture);
    if (cell != nullptr) {
      // The picture's corner lands where its scaled drawing offset says.
      cell->scale = static_cast<int32_t>(scale * 4000);
      cell->x = static_cast<int32_t>((panelWidth - r->width * scale) / 2 + r->drawOffsetX * scale);
      cell->y = static_cast<int32_t>((kStockBand - r->height * scale) / 2 + r->drawOffsetY * scale);
    }
  }
  char16_t text[16];
  FormatN(16, text, u"%d", stock);
  ListCell* cell = AddTextCell(w, u"%s", text);
  if (cell != nullptr) {
    // The number is centred in the same band as the picture, so the two overlap.
    cell->x = (panelWidth - TextWidth(text, -1)) / 2;
    cell->y = (kStockBand - TextExtent(nullptr, -1)) / 2;
  }
}

void AddButtonRow(int32_t value, int32_t y, uint32_t firstPicture) {
  ListWidget* w = &gMoveModeList;
  // The last two arguments are the row's position, not colours: x 3 and the given y within the
  // panel.
  SetRowColours(w, GetCurrentRow(w), 3, y);
  // The first picture goes in negated, and five consecutive frames are added from there.
  AddPictureCells(w, -static_cast<int32_t>(firstPicture), 5, 0, 0);
  SetCurrentRowFlags(w, kRowFlags);
  SetCurrentRowValue(w, value);
}

// Supplying: help text when the held unit needs supplies or fuel that can
// be paid, else the row is disabled.
void SetSupplyRow(int32_t screen, uint32_t unit) {
  bool supply = false, fuel = false;
  if (unit != 0 && gPhase == PHASE_MOVEMENT) {
    const UnitRecord& u = gUnits[unit];
    // A unit that is exempt or costs nothing is not offered supplies. A Submarine Fleet carrying
    // torpedoes is still offered them when it is already in supply.
    const bool owes = UnitSupplyCost(unit, true) > 0 && u.supplyExempt == 0;
    const bool wants = UnitSupplyState(unit) < 1 || (u.type == UNIT_SUBMARINE_FLEET && u.torpedoes > 0);
    if (owes && wants && SupplyUnit(unit, u.area, UnitHomeArea(unit), SUPPLY_MODE_BOTH, false, false, 0, true) < 1) {
      supply = true;
    } else if ((u.fueled < 1 && UnitFuelCost(unit, true, 0) > 0) || u.type == UNIT_TACTICAL_BOMBER) {
      fuel = true;
    }
  }
  if (supply) {
    SetHelpText(screen, MOVE_MODE_SUPPLY, u"@900@Supply the unit.");
  } else if (fuel) {
    SetHelpText(screen, MOVE_MODE_SUPPLY, u"@901@Fuel the unit.");
  } else {
    SetStateOfValue(MOVE_MODE_SUPPLY, 4);
  }
}

void SetUndoRow(int32_t screen, uint32_t unit) {
  bool usable = false;
  if (unit != 0 && gPhase == PHASE_MOVEMENT && CanUndoLastStep(unit)) {
    SetHelpText(screen, MOVE_MODE_UNDO, u"@902@Undo unit's move.");
    usable = true;
  }
  // Tested separately from the single unit, because the stack may have moves to take back when the
  // held unit has none. When both apply, the stack's text is set last.
  if (unit != 0 && gPhase == PHASE_MOVEMENT && CountUndoableStackUnits(unit, gSelection.heldArea) >= 1) {
    SetHelpText(screen, MOVE_MODE_UNDO, u"@903@Undo stack move.");
    usable = true;
  }
  if (!usable) SetStateOfValue(MOVE_MODE_UNDO, 4);
}

// Needs a real unit number; OffersKamikaze refuses 0, and the caller asks it first. A type outside
// the name table uses name 0.
void SetKamikazeRow(int32_t screen, uint32_t unit) {
  if (gUnits[unit].kamikaze != 0) {
    SetStateOfValue(MOVE_MODE_KAMIKAZE, 2);
    SetHelpText(screen, MOVE_MODE_KAMIKAZE, u"@4186@Remove kamikaze status from this unit.");
  } else {
    SetHelpText(screen, MOVE_MODE_KAMIKAZE, u"@4187@Turn this %s into a kamikaze unit.",
                gUnitTypeNames[gUnits[unit].type < UNIT_TYPE_SLOTS ? gUnits[unit].type : 0]);
  }
}

// Supplies one unit from the bank: fuel when it is in supply (and no
// Submarine), supplies otherwise.
void SupplyFromBank(uint32_t unit) {
  const UnitRecord& u = gUnits[unit];
  // The submarine exception matches SetSupplyRow: being in supply does not turn its button to
  // fuel.
  const bool inSupply = UnitSupplyState(unit) >= 1 && u.type != UNIT_SUBMARINE_FLEET;
  SupplyUnit(unit, u.area, UnitHomeArea(unit), inSupply ? SUPPLY_MODE_FUEL : SUPPLY_MODE_SUPPLY, true, false, 0, true);
}

}  // namespace

void BuildMoveModePanel(int32_t screen) {
  LoadArt();
  const uint32_t player = Player();
  const uint32_t unit = Held();
  gKamikazeOffered = OffersKamikaze(unit, player);
  const int32_t width = WidthOf(gPanel, 50);
  const int32_t height = HeightOf(gPanel, 250) + (gKamikazeOffered ? HeightOf(gKamikazePicture, 50) : 0);
  const int32_t top = 50 + (PlayerBanksSupply(player) ? HeightOf(SupplyPicture(player), 30) : 30);
  // The screen must be placed before GetScreenRect below, because the list takes its rectangle
  // from there. In a window 1024 wide, a panel of 50 starts at x 974.
  SetScreenPosition(SCREEN_MOVE_MODE, gScreenWidth - width, top);
  SetScreenSize(SCREEN_MOVE_MODE, width, height);

  SetCurrentScreen(screen);
  SetClipToScreen(screen, nullptr);
  if (screen >= 1) ClearHelpTexts(screen, 0);
  ListWidget* w = &gMoveModeList;
  // The list is created once and its rows are reset on each build. Ten rows suffice: the
  // background, five buttons, the optional kamikaze button and the hidden key row make eight at
  // most.
  if (w->rowCapacity == 0) CreateListWidget(w, 10);
  SetListScreen(w, screen);
  SelectFont(kFont, true);
  SetFontColour(0xFFFFFFFFu);
  ResetListRows(w, 0);
  Rect rect{};
  GetScreenRect(screen, &rect);
  SetListRect(w, rect);
  SetStateBackColour(w, 0, 0);
  SetStateTextColour(w, 0, 0xFFFFFFFFu);

  // Row 0: the panel's picture and the supply stock on it.
  SetRowColours(w, 0, 0, 0);
  if (gPanel > 0) AddPictureCell(w, gPanel);
  if (gKamikazeOffered && gKamikazePicture > 0) {
    ListCell* cell = AddPictureCell(w, gKamikazePicture);
    if (cell != nullptr) cell->y = HeightOf(gPanel, 250);
  }
  SetCurrentRowFlags(w, ROW_HAS_PICTURES | ROW_HAS_TEXT);
  // Pictures are drawn at their centres: the row keeps them at its corner.
  for (int32_t c = 0; c < w->rows[0].cellCount; ++c) {
    ListCell& cell = w->rows[0].cells[c];
    const TextureRecord* r = TextureRecordOf(cell.picture);
    if (r != nullptr) {
      cell.x += r->drawOffsetX;
      cell.y += r->drawOffsetY;
    }
  }
  AddSupplyStock(player, width);

  static constexpr int32_t kRowY[6] = {51, 88, 125, 162, 205, 254};
  // The loop number doubles as the row's value, so it has to match MOVE_MODE_AUTOMATIC to
  // MOVE_MODE_UNDO, 1 to 5. Row 3, the group switch, lies at y 125 and uses pictures 42020 to
  // 42024.
  for (int32_t r = 1; r <= 5; ++r) {
    const uint32_t first = r <= 4 ? kButtonFrames + 5 * static_cast<uint32_t>(r - 1) : kTallFrames;
    AddButtonRow(r, kRowY[r - 1], first);
  }
  if (gKamikazeOffered) AddButtonRow(MOVE_MODE_KAMIKAZE, kRowY[5], kTallFrames + 5);
  SetRowCallback(w, RowOfValue(MOVE_MODE_AUTOMATIC), SelectMoveModeRow);
  SetRowCallback(w, RowOfValue(MOVE_MODE_STRATEGIC_ROW), SelectMoveModeRow);
  SetRowCallback(w, RowOfValue(MOVE_MODE_GROUP), ToggleMoveGroupMode);
  SetRowCallback(w, RowOfValue(MOVE_MODE_SUPPLY), SupplyHeldUnit);
  SetRowCallback(w, RowOfValue(MOVE_MODE_UNDO), UndoHeldUnitMove);
  if (gKamikazeOffered) SetRowCallback(w, RowOfValue(MOVE_MODE_KAMIKAZE), ToggleKamikaze);

  // Outside the panel: the x key makes the held unit's moves so far final.
  SetRowColours(w, GetCurrentRow(w), -9999, -9999);
  SetCurrentRowFlags(w, ROW_SELECTABLE);
  SetCurrentRowValue(w, MOVE_MODE_MAKE_FINAL);
  // The row's data is its key, the same field that SetKeyOfValue fills with the space bar.
  SetCurrentRowData(w, 'x');
  SetCurrentRowCallback(w, MakeHeldMovesFinal);

  SetHelpText(screen, MOVE_MODE_AUTOMATIC, u"@897@Move unit in automatic mode");
  SetHelpText(screen, MOVE_MODE_STRATEGIC_ROW, u"@898@Move unit in strategic mode, [ctrl] to force strategic move.");
  SetHelpText(screen, MOVE_MODE_GROUP, u"@899@Select Stack, [shift] to move as a stack.");
  // These calls look rows up by value, so they work only after the rows above exist.
  SetSupplyRow(screen, unit);
  SetUndoRow(screen, unit);
  if (gKamikazeOffered) SetKamikazeRow(screen, unit);
  UpdateMoveModeModifierRows();
}

// Can be called before the panel was ever built, hence the test for an empty list. Ctrl lights the
// strategic row without touching gMoveModeChoice, so the first call after its release shows the
// chosen mode again.
void UpdateMoveModeModifierRows() {
  if (gMoveModeList.rowsUsed == 0) return;
  SetStateOfValue(MOVE_MODE_GROUP, Shift() || gMoveGroupMode != 0 ? 2 : 0);
  if (Ctrl()) {
    SetStateOfValue(MOVE_MODE_AUTOMATIC, 0);
    SetStateOfValue(MOVE_MODE_STRATEGIC_ROW, 2);
    return;
  }
  // The space bar chooses the mode that is not lit.
  const bool strategic = gMoveModeChoice == 1;
  SetStateOfValue(MOVE_MODE_AUTOMATIC, strategic ? 0 : 2);
  SetKeyOfValue(MOVE_MODE_AUTOMATIC, strategic ? ' ' : 0);
  SetStateOfValue(MOVE_MODE_STRATEGIC_ROW, strategic ? 2 : 0);
  SetKeyOfValue(MOVE_MODE_STRATEGIC_ROW, strategic ? 0 : ' ');
}

void PaintMoveModePanel(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  // Without a bank the supply button is a switch, so each paint lights it from gSupplyMode. A
  // disabled row is skipped, or this would overwrite its state and make it look usable.
  if (gMoveModeList.rowsUsed > 4 && !Disabled(MOVE_MODE_SUPPLY) && !PlayerBanksSupply(Player())) {
    SetStateOfValue(MOVE_MODE_SUPPLY, gSupplyMode != 0 ? 2 : 0);
  }
  DrawListWidget(&gMoveModeList, false);
}

void SelectMoveModeRow(int32_t value) {
  if (IsInterfaceBusy()) return;
  gMoveModeChoice = value == MOVE_MODE_STRATEGIC_ROW ? 1 : 0;
  RefreshScreen(SCREEN_MOVE_MODE, false);
  RedrawScreens(0, 1);
}

void ToggleMoveGroupMode(int32_t) {
  // Any nonzero value counts as on and becomes 0, so the result is strictly 0 or 1.
  gMoveGroupMode = 1 - (gMoveGroupMode != 0 ? 1 : 0);
  SetStateOfValue(MOVE_MODE_GROUP, gMoveGroupMode != 0 ? 2 : 0);
  RedrawScreens(0, 1);
}

void SupplyHeldUnit(int32_t) {
  if (IsInterfaceBusy()) return;
  const uint32_t unit = Held();
  if (unit == 0) return;
  // A player with a bank supplies the unit at once. For others the button only switches
  // gSupplyMode, which also hides the held unit's paths in DrawMovePaths.
  if (PlayerBanksSupply(Player())) {
    SupplyFromBank(unit);
    if (GroupWide()) {
      const UnitRecord& held = gUnits[unit];
      uint32_t list[256];
      // The group is made of the units in the area with the held unit's owner, type and boxGroup,
      // up to 256 listed. The held unit was supplied first and is skipped here, so it is not
      // served twice.
      const uint32_t n = UnitsInArea(held.area, list, 256, held.owner, held.type);
      for (uint32_t i = 0; i < n; ++i) {
        if (list[i] != unit && gUnits[list[i]].boxGroup == held.boxGroup) SupplyFromBank(list[i]);
      }
    }
  } else {
    gSupplyMode = gSupplyMode == 1 ? 0 : 1;
  }
  for (int32_t id : {SCREEN_MOVE_MODE, SCREEN_UNIT_BOX_1, SCREEN_UNIT_BOX_2}) {
    if (IsScreenShown(id)) RefreshScreen(id, false);
  }
  LayoutScreens();
  RedrawScreens(0, 1);
}

void UndoHeldUnitMove(int32_t) {
  if (IsInterfaceBusy()) return;
  const uint32_t unit = Held();
  if (unit == 0) return;
  // The stack form does its own checks and rebuild, so nothing more is needed here after it.
  if (GroupWide()) {
    UndoHeldStackMove(0);
    return;
  }
  // Type and area are read before the undo, because the undo may empty the hand and they are
  // needed to find the next unit.
  const uint32_t type = gUnits[unit].type;
  const uint32_t area = gSelection.heldArea;
  UndoUnitMove(unit, false, 0, false);
  // The next unit of that type there goes into the hand.
  if (gSelection.heldUnit == 0) {
    const uint32_t next = FindPlayerUnit(type, Player(), area);
    if (next != 0) PickUpUnit(next, false);
  }
  Rebuild();
}

void UndoHeldStackMove(int32_t) {
  if (IsInterfaceBusy()) return;
  const uint32_t unit = Held();
  if (unit == 0) return;
  UndoStackMove(unit, gSelection.heldArea, 0, false);
  Rebuild();
}

void ToggleKamikaze(int32_t) {
  const uint32_t unit = Held();
  if (unit == 0) return;
  // The rebuild afterwards lets SetKamikazeRow show the new state and the opposite help text.
  gUnits[unit].kamikaze = gUnits[unit].kamikaze != 0 ? 0 : 1;
  Rebuild();
}

void MakeHeldMovesFinal(int32_t) {
  if (IsInterfaceBusy()) return;
  const uint32_t unit = Held();
  if (unit == 0) return;
  UnitRecord& u = gUnits[unit];
  // Stores the index of the last step made: 2 after three steps, -1 when there are none. The cast
  // comes before the subtraction so that zero steps give a true -1. The supply reservations are
  // dropped along with the chance to take the steps back.
  u.undoFloor = static_cast<int32_t>(u.moveSteps) - 1;
  u.reservedCount = 0;
  for (int16_t& s : u.reservedSupply) s = 0;
  RedrawScreens(0, 1);
}

void InstallMoveModePanel() {
  ScreenCallbackSet& set = gScreenCallbacks[SCREEN_MOVE_MODE];
  set.OnDraw = PaintMoveModePanel;
  set.OnMouseOver = ShowHoverHelp;
  set.OnOpen = BuildMoveModePanel;
  set.OnClose = CloseScreenDefault;
  // Both hooks work on gMoveModeChoice when called, so a click on the panel takes effect without
  // installing anything again.
  gGameHooks.PathDisplayMode = [] { return static_cast<int32_t>(gMoveModeChoice); };
  gGameHooks.ClearPathDisplayMode = [] { gMoveModeChoice = 0; };
}

// With gArtTried cleared, the next build loads the art again. The texture numbers are only
// forgotten here, not released.
void ResetMoveModePanel() {
  DestroyListWidget(&gMoveModeList);
  gPanel = 0;
  gKamikazePicture = 0;
  gArtTried = false;
  gMoveModeChoice = 0;
}
