/*
 * Lists the current player's damaged units on the map, one line each, and repairs a unit when its
 * button is clicked and the supplies can be paid. BuildRepairScreen makes the rows anew from the
 * unit table, so sorting and repairing end in a refresh instead of editing rows. Two things must
 * last through a rebuild: the sort, held by gRepairList itself, and the scroll position, saved in
 * gRepairScroll before the refresh. The buttons show whether a repair is possible, but
 * RepairListedUnit tests it again at the click.
 */
#include "ui/screens/repair_screen.h"

#include <algorithm>

#include "engine/fonts.h"
#include "engine/list_widget.h"
#include "engine/media.h"
#include "engine/menu_buttons.h"
#include "engine/picture_sets.h"
#include "engine/primitives.h"
#include "engine/screens.h"
#include "engine/sound_table.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/state_queries.h"
#include "rules/hooks/net_hooks.h"
#include "rules/movement/supply_spending.h"
#include "rules/turn/main_loop.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/popup_art.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/screens/research_screen.h"

ListWidget gRepairControls;
ListWidget gRepairList;
// Written by RememberScroll and applied at the end of the build. Closing the screen keeps it, so
// the list reopens at the same place.
uint32_t gRepairScroll = 0;

namespace {

constexpr uint32_t kColourKey = 0xFFFF00FFu;
constexpr uint32_t kBackgroundId = 54000;
constexpr uint32_t kRepairButtonSheet = 54002;
constexpr uint32_t kRepairButtonFrames = 54003;
constexpr uint32_t kSortSheet = 54100;
constexpr uint32_t kAreaSortFrames = 54101;
constexpr uint32_t kTypeSortFrames = 54106;
// Has no load call of its own: the 6 x 2 grid cut from 54106 fills 54106 to 54117. The type button
// uses the first five ids and this button 54111 to 54115.
constexpr uint32_t kNationSortFrames = 54111;
// The sheet's row of 84 x 53 cells comes after the grid's twelve ids.
constexpr uint32_t kWideCellFrames = 54118;
constexpr int32_t kSoundCategory = 25;
constexpr int32_t kListLeft = 210, kListTop = 158;
// The list's box on the background: the rows scroll inside it.
constexpr int32_t kListBoxRight = 820, kListBoxBottom = 718;
constexpr int32_t kEntryHeight = 50;
constexpr int32_t kPictureMaxWidth = 72;
constexpr uint32_t kRowFlags = ROW_HAS_PICTURES | ROW_HAS_TEXT | ROW_SELECTABLE;
constexpr int32_t kPhaseMovement = 2, kPhaseProduction = 4;

// The list's sort lives in the list: its grouping mode is the kind (2 by
// text, 3 by number), its open group the key (1 area, 2 type, 3 nation) and
// its group parameter the order (0 ascending, 1 descending).

void LoadArt() {
  // One frame from each of the two button sheets stands for the whole set of art.
  if (FindTexture(kAreaSortFrames) > 0 && FindTexture(kRepairButtonFrames) > 0) return;
  LoadTextureFile(u"gui/repinfra.bmp", kBackgroundId, kColourKey, 0, true);
  if (const int32_t sheet = LoadTextureFile(u"gui/repairbut.tga", kRepairButtonSheet, kColourKey, 0, true);
      sheet > 0) {
    MakeSubTextureGrid(sheet, 70, 41, 3, 2, 0, 0, kRepairButtonFrames, 0, 0);
  }
  if (const int32_t sheet = LoadTextureFile(u"gui/repinfra_but.bmp", kSortSheet, kColourKey, 0, true); sheet > 0) {
    MakeSubTextureColumns(sheet, 278, 53, 5, 0, 0, 265, kAreaSortFrames, 0, 0, 0);
    MakeSubTextureGrid(sheet, 77, 53, 6, 2, 0, 265, kTypeSortFrames, 0, 0);
    MakeSubTextureFrames(sheet, 84, 53, 5, 0, 371, PictureWidth(sheet), kWideCellFrames, 0, 0, 0);
  }
}

// Needs a fitting phase and local control of the current player. It is asked when the buttons are
// built and again at the click, since the state may have changed in between.
bool RepairsAllowedNow() {
  if (gPhase != kPhaseMovement && gPhase != kPhaseProduction) return false;
  return gNetHooks.IsLocallyControlled(gCurrentPlayer, 0) != 0;
}

// A result of 0 means the repair can be paid. The fifth argument is false here and true in
// RepairListedUnit, where the repair is carried out; the other arguments must stay the same in
// both, or the button would promise something else than the click does.
bool RepairPayable(uint32_t unit) {
  return SupplyUnit(unit, UnitArea(unit), 0, SUPPLY_MODE_REPAIR, false, false, 0, true) == 0;
}

const char16_t* TypeName(uint32_t type) { return type < UNIT_TYPE_SLOTS ? gUnitTypeNames[type] : u""; }

// The supplies the player can spend: banked points, or its supply units on
// the map not yet taken for a payment.
int32_t SuppliesAvailable(uint32_t player) {
  if (player >= PLAYER_COUNT) return 0;
  // For a player who banks supply this one number is the answer, and supply units on the map are
  // not added.
  if (PlayerBanksSupply(player)) return static_cast<int32_t>(gBankedSupply[player]);
  int32_t free = 0;
  for (uint32_t u = 1; u < gUnitCount && u < UNIT_SLOTS; ++u) {
    const UnitRecord& r = gUnits[u];
    if (r.type != UNIT_SUPPLY || r.owner != player || !IsMapArea(r.area) || r.supplyReservedFor != 0) continue;
    if (!IsLiveUnit(u)) continue;
    // One record can stand for several supplies: two records with multiplicities 3 and 1 count as
    // 4.
    free += UnitMultiplicity(u);
  }
  return free;
}

void StartRow(ListWidget* w, int32_t x, int32_t y, int32_t value, ListRowClick onClick) {
  SetRowColours(w, GetCurrentRow(w), x, y);
  SetCurrentRowFlags(w, kRowFlags);
  SetCurrentRowValue(w, value);
  if (onClick != nullptr) SetCurrentRowCallback(w, onClick);
}

// Reads the active key from the list's open group, so each button's value must equal the group
// number of the rows it sorts.
void AddSortButton(int32_t screen, int32_t x, int32_t value, uint32_t frames, ListRowClick onClick,
                   const char16_t* help) {
  ListWidget* w = &gRepairControls;
  StartRow(w, x, 100, value, onClick);
  AddPictureCells(w, MinusId(frames), 5, 0, 0);
  SetHelpText(screen, value, u"%s", help);
  if (GetListOpenGroup(&gRepairList) == value) SetCurrentRowState(w, 2);
}

void AddSuppliesCount(uint32_t player) {
  ListWidget* w = &gRepairControls;
  SelectFont(1, true);
  char16_t text[32];
  FormatN(32, text, u"%d", SuppliesAvailable(player));
  // Subtracting the text height keeps the number's lower edge at y 150.
  StartRow(w, 734, 150 - TextExtent(text, -1), REPAIR_SUPPLIES, nullptr);
  AddTextCell(w, u"%s", text);
  RemeasureRow(w);
}

// The name is centred in a column 264 wide, so one 100 wide starts 82 into it. The group's sort
// number is 0 because this column sorts by text.
void AddAreaName(int32_t screen, uint32_t unit, int32_t k) {
  ListWidget* w = &gRepairList;
  const int32_t y = kEntryHeight * k;
  const char16_t* name = gAreas[UnitArea(unit)].name;
  const int32_t value = REPAIR_AREA_FIRST + static_cast<int32_t>(unit);
  StartRow(w, 40, y, value, nullptr);
  SetRowGroup(w, REPAIR_SORT_AREA, k, 0);
  if (ListCell* cell = AddTextCell(w, u"%s", name)) {
    cell->x = (264 - TextWidth(name, -1)) / 2;
    cell->y = 26 - TextExtent(name, -1) / 2;
  }
  RemeasureRow(w);
  SetHelpText(screen, value, u"%s", name);
}

void AddUnitPicture(uint32_t unit, int32_t k) {
  ListWidget* w = &gRepairList;
  const UnitRecord& u = gUnits[unit];
  StartRow(w, 318, kEntryHeight * k, REPAIR_UNIT_FIRST + static_cast<int32_t>(unit), nullptr);
  SetCurrentRowFlags(w, ROW_HAS_PICTURES);
  SetRowGroup(w, REPAIR_SORT_TYPE, k, static_cast<int32_t>(u.type));
  // The unit's large picture (the unit boxes' one), centred in its column.
  if (const int32_t picture = LookupUnitRecordPicture(static_cast<int32_t>(unit), 2); picture > 0) {
    const int32_t pw = PictureWidth(picture), ph = PictureHeight(picture);
    int32_t scale = 4000;
    // Just pictures wider than 72 are scaled, and none is enlarged. A picture 100 x 50 gives 72 *
    // 4000 / 100 = 2880, is shown 72 x 36 and starts 7 below the line's top.
    if (pw > kPictureMaxWidth) scale = kPictureMaxWidth * 4000 / pw;
    const int32_t shownW = pw * scale / 4000, shownH = ph * scale / 4000;
    if (ListCell* cell = AddPictureCell(w, picture)) {
      cell->scale = scale;
      cell->x = (kPictureMaxWidth - shownW) / 2;
      cell->y = (kEntryHeight - shownH) / 2;
    }
  }
  const int32_t icon = RepairDamageIcon(unit);
  // The damage icon is added after the picture, in the same row. If its texture is not loaded, the
  // line goes without one.
  if (FindTexture(POPUP_ICON_FIRST_ID + static_cast<uint32_t>(icon)) > 0) {
    if (ListCell* cell = AddPictureCell(w, MinusId(POPUP_ICON_FIRST_ID + static_cast<uint32_t>(icon)))) {
      cell->x = 5;
      cell->y = 15;
    }
  }
  RemeasureRow(w);
}

void AddNationFlag(int32_t screen, uint32_t unit, int32_t k) {
  ListWidget* w = &gRepairList;
  const uint32_t nation = gUnits[unit].nation;
  const int32_t value = REPAIR_FLAG_FIRST + static_cast<int32_t>(unit);
  StartRow(w, 396, kEntryHeight * k, value, nullptr);
  SetCurrentRowFlags(w, ROW_HAS_PICTURES);
  SetRowGroup(w, REPAIR_SORT_NATION, k, static_cast<int32_t>(nation));
  if (const int32_t flag = NationFlagPicture(nation); flag != 0) {
    if (ListCell* cell = AddPictureCell(w, flag)) cell->y = (kEntryHeight - PictureHeight(flag)) / 2;
    SetHelpText(screen, value, u"%s", gNationNames[nation]);
  }
  RemeasureRow(w);
}

void AddRepairButton(int32_t screen, uint32_t unit, int32_t k, bool allowed) {
  ListWidget* w = &gRepairList;
  const int32_t value = REPAIR_BUTTON_FIRST + static_cast<int32_t>(unit);
  StartRow(w, 472, kEntryHeight * k + (kEntryHeight - 41) / 2, value, RepairListedUnit);
  // The button moves with its line when the list is sorted.
  SetRowGroup(w, 4, k, 0);
  AddPictureCells(w, MinusId(kRepairButtonFrames), 5, 0, 0);
  const char16_t* name = TypeName(gUnits[unit].type);
  if (RepairPayable(unit)) {
    SetHelpText(screen, value, u"@931@Repair the %s", name);
  } else {
    SetHelpText(screen, value, u"@932@Not enough supplies to repair the %s", name);
    // State 4 is set for either obstacle: missing supplies here, or a phase or player that does
    // not allow repairs below.
    SetCurrentRowState(w, 4);
  }
  if (!allowed) SetCurrentRowState(w, 4);
}

// Lists live, damaged units of the player that are on a map area. k counts the listed units and is
// the line number shared by the four rows of each, so sorting moves them together.
void AddEntries(int32_t screen, uint32_t player) {
  const bool allowed = RepairsAllowedNow();
  SelectFont(1, true);
  int32_t k = 0;
  for (uint32_t unit = 1; unit < gUnitCount && unit < UNIT_SLOTS; ++unit) {
    const UnitRecord& u = gUnits[unit];
    if (u.owner != player || u.damage <= 0 || !IsLiveUnit(unit) || !IsMapArea(UnitArea(unit))) continue;
    AddAreaName(screen, unit, k);
    AddUnitPicture(unit, k);
    AddNationFlag(screen, unit, k);
    AddRepairButton(screen, unit, k, allowed);
    ++k;
  }
}

// The stored position is unsigned, so a negative list value is saved as 0.
void RememberScroll() { gRepairScroll = static_cast<uint32_t>(std::max(0, GetListScrollValue(&gRepairList))); }

void Sort(int32_t kind, int32_t key) {
  SetListGroupMode(&gRepairList, kind);
  // The open group still holds the previous key here. Setting the new key before this test would
  // make every click look like a second one and reverse the order.
  if (GetListOpenGroup(&gRepairList) == key) {
    SetListGroupParam(&gRepairList, GetListGroupParam(&gRepairList) == 1 ? 0 : 1);
  } else {
    SetListGroupParam(&gRepairList, 0);
  }
  SetListOpenGroup(&gRepairList, key);
  // Has to come before the refresh, because the build sets the list back to the saved position.
  RememberScroll();
  RefreshScreen(SCREEN_REPAIR, false);
  RedrawScreens(0, 1);
}

}  // namespace

int32_t RepairDamageIcon(uint32_t unit) {
  const UnitRecord& u = gUnits[unit];
  if (u.type == UNIT_RESOURCE && u.repairDelayInitial > 0) {
    const int32_t owed = u.repairDelay, done = static_cast<int32_t>(u.repairDelayInitial) - u.repairDelay;
    // There are three icons for each point of delay still owed. With an initial delay of 3 and 2
    // left, done is 1 and the base is 33 + 6 = 39; the result is 40, or 41 if the limit is 1.
    int32_t icon = 33 + 3 * owed;
    if (done >= gRepairDelayLimit && done > 0) {
      icon += 2;
    } else if (done > 0) {
      icon += 1;
    }
    return icon;
  }
  // Other units use icons 20 to 22; damage above 2 shares the last one.
  return 20 + std::clamp(u.damage, 0, 2);
}

void BuildRepairScreen(int32_t screen) {
  SetCurrentScreen(screen);
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
  StopSound(gMediaPlayer, static_cast<uint32_t>(MakeSoundKey(kSoundCategory, 4, 0)));
  PlaySoundEntry(kSoundCategory, 4, 0, 1, SOUND_LOOP_FOREVER);
  LoadArt();
  LoadStrategicMapButtons();
  const uint32_t player = gCurrentPlayer;
  Rect all = ScreenRectOf(screen);
  if (FindTexture(kBackgroundId) > 0) {
    all.right = all.left + PictureWidth(MinusId(kBackgroundId));
    all.bottom = all.top + PictureHeight(MinusId(kBackgroundId));
  }
  PrepareList(&gRepairControls, screen, all, 16, 0xFF000000u);
  // The list stays inside the background: with the left edge at 0 and a background 800 wide, the
  // right edge is min(800, 820) = 800.
  const Rect listRect{all.left + kListLeft, all.top + kListTop, std::min(all.right, all.left + kListBoxRight),
                      std::min(all.bottom, all.top + kListBoxBottom)};
  PrepareList(&gRepairList, screen, listRect, 256, 0xFF000000u);
  AddSortButton(screen, 243, REPAIR_SORT_AREA, kAreaSortFrames, SortRepairByArea, u"@928@Sort by area name.");
  AddSortButton(screen, 522, REPAIR_SORT_TYPE, kTypeSortFrames, SortRepairByType, u"@929@Sort by infrastructure type.");
  AddSortButton(screen, 599, REPAIR_SORT_NATION, kNationSortFrames, SortRepairByNation,
                u"@930@Sort by area nationality.");
  AddSuppliesCount(player);
  AddEntries(screen, player);
  // Runs when all rows are in place. Open group 0 means no sort was chosen, and the lines stay in
  // unit order.
  if (GetListOpenGroup(&gRepairList) != 0) ArrangeGroupedRows(&gRepairList);
  SetListScrollMode(&gRepairList, LIST_SCROLL_VERTICAL);
  SetWidgetFrame(-1, listRect.top, listRect.right, listRect.bottom, &gRepairList, 0, 1);
  // The position is restored after filling and arranging, since it refers to the complete list.
  SetListScrollValue(&gRepairList, static_cast<int32_t>(gRepairScroll));
  ScrollList(&gRepairList, 0, 0);
}

void PaintRepairScreen(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  SetFontColour(0xFFA0A0A0u);
  PaintScreenBackground(screen, kBackgroundId);
  DrawListWidget(&gRepairControls, false);
  DrawListWidget(&gRepairList, false);
}

void CloseRepairScreen(int32_t screen) {
  // Taken first, while the list still has its rows and position.
  RememberScroll();
  StopSound(gMediaPlayer, static_cast<uint32_t>(MakeSoundKey(kSoundCategory, 4, 0)));
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
}

// Area names sort as text (2); type and nation sort by the numbers (3) their rows carry.
void SortRepairByArea(int32_t) { Sort(2, REPAIR_SORT_AREA); }
void SortRepairByType(int32_t) { Sort(3, REPAIR_SORT_TYPE); }
void SortRepairByNation(int32_t) { Sort(3, REPAIR_SORT_NATION); }

void RepairListedUnit(int32_t value) {
  // A value below REPAIR_BUTTON_FIRST becomes a huge unsigned number, which the test against
  // UNIT_SLOTS rejects.
  const uint32_t unit = static_cast<uint32_t>(value - REPAIR_BUTTON_FIRST);
  RememberScroll();
  // The SupplyUnit call that pays must stay last in this chain: a click that fails an earlier test
  // then costs nothing.
  if (unit >= 1 && unit < UNIT_SLOTS && IsLiveUnit(unit) && gUnits[unit].damage > 0 && RepairsAllowedNow() &&
      gUnits[unit].owner == gCurrentPlayer &&
      SupplyUnit(unit, UnitArea(unit), 0, SUPPLY_MODE_REPAIR, true, false, 0, true) == 0) {
    RepairUnit(unit);
    ShowMessagePopup(u"@927@%s is repaired", TypeName(gUnits[unit].type));
  }
  // Also runs after a refused click, so the lines and the supplies count show the present state.
  RefreshScreen(SCREEN_REPAIR, false);
  RedrawScreens(0, 1);
}

void InstallRepairScreen() {
  ScreenCallbackSet& set = gScreenCallbacks[SCREEN_REPAIR];
  set.OnDraw = PaintRepairScreen;
  set.OnOpen = BuildRepairScreen;
  set.OnClose = CloseRepairScreen;
  set.OnMouseOver = ShowHoverHelp;
  set.OnMouseButton = ReleaseDragCapture;
}

// The scroll position is kept outside the list, so it has to be cleared separately.
void ResetRepairScreen() {
  DestroyListWidget(&gRepairControls);
  DestroyListWidget(&gRepairList);
  gRepairScroll = 0;
}
