/*
 * Builds, paints and runs two screens, the forces table and the SIGINT page, which share the page
 * buttons, one background slot, one control list and a looping sound. A screen's build function
 * empties the old rows and help texts, prepares the lists and fills them with rows that carry a
 * value and a callback. Painting only draws what the build left in the lists, so changed data
 * shows after a rebuild. Row callbacks therefore change the page, the bought counts or the
 * spending choice first and refresh the screen afterwards. InstallMilitaryForces has to register
 * the callbacks before either screen can work.
 */
#include "ui/screens/military_forces.h"

#include <algorithm>
#include <array>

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
#include "game/records/unit_types.h"
#include "game/startup/map_geometry.h"
#include "game/state/area_status.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "rules/hooks/net_hooks.h"
#include "rules/movement/supply_spending.h"
#include "rules/politics/politics_util.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"
#include "ui/front_end/save_load.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"

ListWidget gForcesControlList;
ListWidget gForcesTableList;
uint32_t gForcesPage = 0;
uint32_t gForcesPageArt = 0;
int32_t gSpendingAreaChoice = -1;

namespace {

constexpr uint32_t kColourKey = 0xFFFF00FFu;
constexpr uint32_t kBackgroundId = 47000;
constexpr uint32_t kPageButtonSheet = 47001;
// Each id is the first of five consecutive frame ids, one block per page button, so the blocks
// touch without overlapping.
constexpr uint32_t kPageFrames[3] = {47010, 47015, 47020};
constexpr uint32_t kIncreaseFrames = 59003;
constexpr int32_t kSoundCategory = 28;
constexpr int32_t kPhaseViewing = 13;
constexpr int32_t kPhaseConnectionLost = 9;
constexpr int32_t kSecurityCost = 5;
constexpr int32_t kSigintCost = 3;
constexpr int32_t kTableTop = 146;
constexpr int32_t kTableBottom = 732;
// The picture box of a row is 34 high, which leaves a gap of 3 between rows.
constexpr int32_t kRowPitch = 37;
constexpr uint32_t kRowFlags = ROW_HAS_PICTURES | ROW_HAS_TEXT | ROW_SELECTABLE;
constexpr uint32_t kSigintText = 0xFFF0F0F0u;

// Display order of the unit types: the index is the table row. Type 4 stands at index 6, so its
// row starts at y = 6 * 37 = 222 within the table list.
constexpr std::array<uint32_t, 16> kTableTypes = {5, 6, 7, 8, 9, 10, 4, 2, 3, 1, 12, 13, 14, 16, 15, 11};
// Indexed by display position, not by player id; ColumnCentre does the conversion.
constexpr std::array<int32_t, 5> kColumnCentres = {152, 340, 526, 713, 898};

const char16_t* const kPageHelp[3] = {u"@966@Show total units on map and under construction.",
                                      u"@967@Show total units damaged and destroyed.",
                                      u"@4214@Go to Sigint and spy screen."};

const char16_t* const kBackgrounds[3] = {u"gui/milforce.bmp", u"gui/milforce2.bmp", u"gui/sigintscreen.bmp"};

void StopLoop() { StopSound(gMediaPlayer, static_cast<uint32_t>(MakeSoundKey(kSoundCategory, 4, 0))); }

// Stops the sound first, so a rebuild of an open screen does not start a second loop on top of the
// running one.
void StartLoop() {
  StopLoop();
  PlaySoundEntry(kSoundCategory, 4, 0, 1, SOUND_LOOP_FOREVER);
}

// The page's background in the shared slot: freed and reloaded when the
// loaded one belongs to another page.
void LoadBackground(uint32_t page) {
  const int32_t loaded = FindTexture(kBackgroundId);
  if (loaded > 0 && gForcesPageArt == page) return;
  if (loaded > 0) FreeTexture(loaded);
  // gForcesPageArt changes only after a successful load. After a failed one the slot is empty, so
  // the next build tries again whatever page is recorded.
  if (LoadTextureFile(kBackgrounds[std::min<uint32_t>(page, 2)], kBackgroundId, kColourKey, 0, false) > 0) {
    gForcesPageArt = page;
  }
}

void LoadPageButtons() {
  // The first frame id stands for the whole set: if it exists, all three buttons are taken as
  // loaded.
  if (FindTexture(kPageFrames[0]) > 0) return;
  const int32_t sheet = LoadTextureFile(u"gui/milforce-but.bmp", kPageButtonSheet, kColourKey, 0, true);
  if (sheet <= 0) return;
  const int32_t width = PictureWidth(sheet);
  // One strip of five 48 x 46 frames per page, starting at y 0, 47 and 94 in the sheet.
  for (int32_t k = 0; k < 3; ++k) MakeSubTextureFrames(sheet, 48, 46, 5, 0, 47 * k, width, kPageFrames[k], 1, 0, 0);
}

// The buy buttons share the research pop-up's increase frames.
void LoadIncreaseFrames() {
  if (FindTexture(kIncreaseFrames) > 0) return;
  if (const int32_t sheet = LoadTextureFile(u"gui/addresearch_but.bmp", 59002, kColourKey, 0, true); sheet > 0) {
    const int32_t width = PictureWidth(sheet);
    // Two strips of five frames each: ids from 59003 come from the strip at y 0, ids from 59008
    // from the strip at y 24.
    MakeSubTextureFrames(sheet, 23, 23, 5, 0, 0, width, kIncreaseFrames, 0, 0, 0);
    MakeSubTextureFrames(sheet, 23, 23, 5, 0, 24, width, 59008, 0, 0, 0);
  }
}

bool ControlsCurrentPlayer() { return gNetHooks.IsLocallyControlled(gCurrentPlayer, 0) != 0; }

// The player whose forces the screens show: the current player, or the
// viewing player on a machine that does not control the current one.
uint32_t ShownPlayer() { return gGameKind == 2 && !ControlsCurrentPlayer() ? gViewingPlayer : gCurrentPlayer; }

bool ViewerHasFog() { return PlayerOptionWord(gViewingPlayer, OPTION_FOG_OF_WAR) != 0; }

// Data stolen this turn counts unless a saved game of another side's turn is
// being viewed.
bool Stolen(const uint8_t (&table)[PLAYER_COUNT][PLAYER_COUNT], uint32_t victim) {
  // Both indexes are checked before the table is read, so a viewer or victim outside the player
  // range counts as nothing stolen.
  if (gViewingPlayer >= PLAYER_COUNT || victim >= PLAYER_COUNT) return false;
  if (gPhase == kPhaseViewing && gViewIsCurrent == 0) return false;
  return table[gViewingPlayer][victim] != 0;
}

// The playing players in turn order (no Neutral, no empty slot).
template <typename Fn>
void ForEachPlayingPlayer(Fn&& fn) {
  // Counts only the players passed to fn, so the index has no gaps where Neutral or an empty slot
  // is skipped. It follows turn order and can differ from the display position.
  int32_t index = 0;
  for (uint32_t i = 0; i < PLAYER_COUNT; ++i) {
    const uint32_t p = PlayerInOrder(i);
    if (p == PLAYER_NONE || p == PLAYER_NEU || p >= PLAYER_COUNT) continue;
    fn(p, index++);
  }
}

const char16_t* TypeName(uint32_t type) { return type < UNIT_TYPE_SLOTS ? gUnitTypeNames[type] : u""; }

// Returns -1 for a display position outside the five columns; AddForcesTable then leaves that
// player out.
int32_t ColumnCentre(uint32_t player) {
  const int32_t pos = DisplayPosOfPlayer(player);
  return pos >= 0 && pos < static_cast<int32_t>(kColumnCentres.size()) ? kColumnCentres[static_cast<size_t>(pos)]
                                                                        : -1;
}

// A picture scaled to fit w x h (never beyond maxScale), centred in that box
// at (x, y), as a row of its own.
void AddFittedPictureRow(ListWidget* w, int32_t picture, int32_t x, int32_t y, int32_t boxW, int32_t boxH,
                         int32_t maxScale) {
  const int32_t pw = PictureWidth(picture), ph = PictureHeight(picture);
  if (pw <= 0 || ph <= 0) return;
  // A scale of 4000 is full size. A 116 x 34 picture in a 58 x 34 box with maxScale 2500 gives
  // factors 0.5, 1.0 and 0.625; the smallest wins, so the cell gets scale 2000, x 0 and y (34 -
  // 17) / 2 = 8.
  const double factor = std::min({static_cast<double>(boxW) / pw, static_cast<double>(boxH) / ph, maxScale / 4000.0});
  SetRowColours(w, GetCurrentRow(w), x, y);
  SetCurrentRowFlags(w, ROW_HAS_PICTURES);
  if (ListCell* cell = AddPictureCell(w, picture)) {
    cell->scale = static_cast<int32_t>(4000 * factor);
    cell->x = (boxW - static_cast<int32_t>(pw * factor)) / 2;
    cell->y = (boxH - static_cast<int32_t>(ph * factor)) / 2;
  }
}

// The side's chip, or its name where there is no chip art.
int32_t ChipPicture(uint32_t player) { return static_cast<int32_t>(PairChipTexture(player, 0, 0, 0)); }

// A text centred on x in a row of its own at y, with a row value for its
// help text.
ListCell* AddCentredText(ListWidget* w, int32_t centreX, int32_t y, int32_t value, const char16_t* text) {
  // The width is measured in the font selected at this moment, so the caller must select the font
  // before calling or the text ends up off centre.
  SetRowColours(w, GetCurrentRow(w), centreX - TextWidth(text, -1) / 2, y);
  SetCurrentRowFlags(w, ROW_HAS_TEXT);
  SetCurrentRowValue(w, value);
  return AddTextCell(w, u"%s", text);
}

void AddPageButtons(int32_t screen, uint32_t page, const char16_t* sigintHelp) {
  ListWidget* w = &gForcesControlList;
  for (int32_t k = 0; k < 3; ++k) {
    SetRowColours(w, GetCurrentRow(w), 0, 89 + 46 * k);
    AddPictureCells(w, MinusId(kPageFrames[k]), 5, 0, 0);
    SetCurrentRowFlags(w, kRowFlags);
    SetCurrentRowValue(w, FORCES_PAGE_UNITS + k);
    SetCurrentRowCallback(w, SwitchForcesPage);
    // Only the third help text is passed in, because the two screens word it differently. The text
    // is tied to the button through the shared row value.
    SetHelpText(screen, FORCES_PAGE_UNITS + k, u"%s", k == 2 ? sigintHelp : kPageHelp[k]);
    // State 2 marks the button of the page being shown.
    if (static_cast<uint32_t>(k) == page) SetCurrentRowState(w, 2);
  }
}

// The first and second numbers of a table line for the player and type.
void AddForcesNumbers(int32_t screen, uint32_t player, uint32_t shown, uint32_t type, int32_t y, int32_t centre,
                      const ForceTally& tally) {
  ListWidget* w = &gForcesTableList;
  const bool losses = gForcesPage == 1;
  int32_t first = 0;
  if (losses) {
    // The loss page reads the repair and loss counts and shows them for every listed side; fog of
    // war hides nothing there.
    first = static_cast<int32_t>(gRepairCount[player][type]);
  } else if (type == UNIT_SUPPLY && PlayerBanksSupply(player)) {
    // A side that banks its supply has the bank's amount shown in the supply row instead of a
    // count of supply units.
    first = static_cast<int32_t>(gBankedSupply[player]);
  } else {
    first = CountUnits(static_cast<int32_t>(player), 0, type);
  }
  char16_t text[32];
  FormatN(32, text, u"%d", first);
  // 17 is half the height of the 34 high picture box, so the number is centred vertically beside
  // its picture.
  const int32_t textY = y + 17 - TextExtent(text, -1) / 2;
  AddCentredText(w, centre, textY, ForcesCellValue(player, type, 0), text);
  SetHelpText(screen, ForcesCellValue(player, type, 0),
              losses ? u"@969@%s %s that have been damaged." : u"@968@%s %s on the map.", PlayerNameText(player),
              TypeName(type));

  if (losses) {
    FormatN(32, text, u"%d", static_cast<int32_t>(gLossCount[player][type]));
  } else {
    // Only the under-construction number can be hidden. It stays visible for the shown player's
    // own side, without fog, in the connection-lost phase, and when the viewing player has stolen
    // that side's production data.
    const bool hidden = ViewerHasFog() && gPhase != kPhaseConnectionLost && !SameSide(player, shown) &&
                        !Stolen(gProductionDataStolen, player);
    if (hidden) {
      FormatN(32, text, u"-");
    } else {
      FormatN(32, text, u"%d", static_cast<int32_t>(tally.underConstruction));
    }
  }
  AddCentredText(w, centre + 53, y + 17 - TextExtent(text, -1) / 2, ForcesCellValue(player, type, 1), text);
  SetHelpText(screen, ForcesCellValue(player, type, 1),
              losses ? u"@971@%s %s that have been destroyed." : u"@970@%s %s under construction.",
              PlayerNameText(player), TypeName(type));
}

// What a side's column holds: its name on its chip, and over its two
// columns of numbers what they count.
void AddColumnHeads(uint32_t player, int32_t centre) {
  ListWidget* w = &gForcesControlList;
  SelectFont(4, true);
  char16_t text[64];
  FormatN(64, text, u"%s", SideShortName(player));
  // The chip's box starts at centre - 81 and is 58 wide, so its middle is centre - 52; 117 is
  // likewise the middle of the box from 100 to 134.
  if (ListCell* cell = AddCentredText(w, centre - 52, 117 - TextExtent(text, -1) / 2, 0, text)) {
    InkCell(cell, 0xFF1E1B16u);  // dark ink on the chip
  }
  const bool losses = gForcesPage == 1;
  const char16_t* heads[2] = {losses ? u"@4981@Damaged" : u"@4982@On map", losses ? u"@4983@Lost" : u"@4984@Building"};
  for (int32_t k = 0; k < 2; ++k) {
    FormatN(64, text, u"%s", heads[k]);
    if (ListCell* cell = AddCentredText(w, centre + 53 * k, 117 - TextExtent(text, -1) / 2, 0, text)) {
      InkCell(cell, 0xFFE8DFC4u);  // light on the dark band
    }
  }
  // Back to the table's font: AddForcesTable adds its numbers right after this call, and they are
  // measured and drawn in the selected font.
  SelectFont(6, true);
}

void AddForcesTable(int32_t screen, uint32_t shown) {
  // Static keeps this players-by-types table off the stack. It is filled again at each build
  // before a row reads it.
  static ForceTally tally[PLAYER_COUNT][UNIT_TYPE_SLOTS];
  TallyForces(tally);
  SelectFont(6, true);
  ForEachPlayingPlayer([&](uint32_t p, int32_t) {
    const int32_t c = ColumnCentre(p);
    if (c < 0) return;
    if (const int32_t chip = ChipPicture(p); chip > 0) {
      AddFittedPictureRow(&gForcesControlList, chip, c - 81, 100, 58, 34, 4000);
    }
    AddColumnHeads(p, c);
    for (size_t i = 0; i < kTableTypes.size(); ++i) {
      const uint32_t type = kTableTypes[i];
      // Counted from the top of the table list, which begins 146 below the top of the screen; the
      // chips and heads go into the control list and use whole-screen positions.
      const int32_t y = kRowPitch * static_cast<int32_t>(i);
      const int32_t picture = LookupUnitPicture(static_cast<int32_t>(p), static_cast<int32_t>(type),
                                                static_cast<int32_t>(PlayerHomeNation(p)), 0);
      if (picture > 0) AddFittedPictureRow(&gForcesTableList, picture, c - 81, y, 58, 34, 2500);
      AddForcesNumbers(screen, p, shown, type, y, c, tally[p][type]);
    }
  });
}

// Has to run before a build adds its rows, because it also wipes the help texts that the build
// then sets by row value.
void ClearScreenRows(int32_t screen) {
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
  ClearHoverTexts();
}

void RefreshSigint() {
  RefreshScreen(SCREEN_SIGINT, false);
  gMapDirty = 1;
}

// A SIGINT figure, "?" where the viewing player may not see it.
void AddFigure(uint32_t p, int32_t row, int32_t x, int32_t y, uint32_t value) {
  // Stricter than the forces table: only the viewing player's own column is exempt from fog, not
  // that of a side-mate, and the stolen intelligence data counts here rather than the production
  // data.
  const bool hidden = p != gViewingPlayer && ViewerHasFog() && !Stolen(gIntelligenceDataStolen, p);
  char16_t text[32];
  if (hidden) {
    FormatN(32, text, u"?");
  } else {
    FormatN(32, text, u"%d", static_cast<int32_t>(value));
  }
  AddCentredText(&gForcesControlList, x, y, SigintFigureValue(p, row), text);
}

void AddBuyButton(int32_t x, int32_t y, int32_t value, bool enabled) {
  ListWidget* w = &gForcesControlList;
  SetRowColours(w, GetCurrentRow(w), x, y);
  AddPictureCells(w, MinusId(kIncreaseFrames), 5, 0, 0);
  SetCurrentRowFlags(w, kRowFlags);
  SetCurrentRowValue(w, value);
  SetCurrentRowCallback(w, BuySigint);
  // State 4 shows the button as unavailable. BuySigint still tests the supplies itself before it
  // adds anything.
  if (!enabled) SetCurrentRowState(w, 4);
}

// The supplies the current player can spend and, with a chosen area, the
// area control; under the player's column.
void AddSupplyLine(int32_t screen, uint32_t p, int32_t orderIndex, int32_t countX, bool showArea) {
  // With showArea set, gSupplySource must be a valid area index, since it is used to read gAreas;
  // BuildSigintScreen checks the range before it asks for the area.
  ListWidget* w = &gForcesControlList;
  const int32_t supplies = PlayerBanksSupply(p) ? static_cast<int32_t>(gBankedSupply[p])
                                                      : CountUnits(static_cast<int32_t>(p), 0, UNIT_SUPPLY);
  char16_t count[32];
  FormatN(32, count, u"%d", supplies);
  SetRowColours(w, GetCurrentRow(w), countX, 587);
  SetCurrentRowFlags(w, ROW_HAS_TEXT);
  AddTextCell(w, u"%s", count);

  char16_t area[FORMAT_BUFFER_SIZE] = {};
  const uint32_t source = gSupplySource;
  if (showArea) {
    int32_t spare = 0;
    SpareSupplyInArea(source, p, 0, &spare);
    FormatN(FORMAT_BUFFER_SIZE, area, u"%s (%d)", gAreas[source].name, spare);
  }
  const int32_t areaWidth = showArea ? TextWidth(area, -1) : 0;
  // For the first three players in turn order the area text goes right of the count, for later
  // ones left of the supply picture. With countX 524 and a text 120 wide, that is x 574 or 484 -
  // 10 - 120 = 354.
  const bool right = orderIndex < 3;
  const int32_t pictureX = countX - 40;
  const int32_t areaX = right ? countX + 50 : pictureX - 10 - areaWidth;
  const int32_t supply = LookupUnitPicture(static_cast<int32_t>(p), UNIT_SUPPLY,
                                           static_cast<int32_t>(PlayerHomeNation(p)), 0);
  if (supply > 0) {
    SetRowColours(w, GetCurrentRow(w), pictureX, 582);
    SetCurrentRowFlags(w, ROW_HAS_PICTURES);
    if (ListCell* cell = AddPictureCell(w, supply)) cell->scale = 2000;
  }
  if (!showArea) return;
  SetRowColours(w, GetCurrentRow(w), areaX, 587);
  SetCurrentRowFlags(w, kRowFlags);
  SetCurrentRowValue(w, SIGINT_SPENDING_AREA);
  SetCurrentRowCallback(w, ChangeSpendingArea);
  AddTextCell(w, u"%s", area);
  SetHelpText(screen, SIGINT_SPENDING_AREA, u"%s", u"@4250@Change spending area.");
}

}  // namespace

int32_t CurrentForcesPage() { return static_cast<int32_t>(gForcesPage); }

void BuildMilitaryForces(int32_t screen) {
  SetCurrentScreen(screen);
  StartLoop();
  const uint32_t shown = ShownPlayer();
  // Page 2 belongs to the SIGINT screen, so a leftover 2 falls back to the units page here.
  if (gForcesPage > 1) gForcesPage = 0;
  LoadBackground(gForcesPage);
  LoadPageButtons();
  ClearScreenRows(screen);
  const Rect all = ScreenRectOf(screen);
  PrepareList(&gForcesControlList, screen, all, 32, 0xFF000000u);
  // Up to five columns of 16 types, each with a picture and two numbers, make 240 rows, which fit
  // in 256.
  PrepareList(&gForcesTableList, screen, Rect{all.left, all.top + kTableTop, all.right, all.top + kTableBottom}, 256,
              0xFF000000u);
  ListWidget* w = &gForcesControlList;
  AddExitRow(w, 974, 0, EXIT_PICTURE_BOTTOM, kRowFlags, CloseForcesScreen);
  SetHelpText(screen, EXIT_BUTTON_VALUE, u"%s", u"@965@Exit military total screen");
  AddPageButtons(screen, gForcesPage, kPageHelp[2]);
  AddForcesTable(screen, shown);
}

void BuildSigintScreen(int32_t screen) {
  SetCurrentScreen(screen);
  StartLoop();
  gForcesPage = 2;
  LoadIncreaseFrames();
  LoadBackground(2);
  LoadPageButtons();
  ClearScreenRows(screen);
  PrepareList(&gForcesControlList, screen, ScreenRectOf(screen), 128, 0xFF000000u);
  SetStateTextColour(&gForcesControlList, 1, 0xFFFFA000u);
  // Both screens are painted by the same function, which draws the table list too. Without this
  // the forces table's old rows would appear over the SIGINT page. The capacity test skips a list
  // that was never prepared.
  if (gForcesTableList.rowCapacity > 0) ResetListRows(&gForcesTableList, 0);
  AddPageButtons(screen, 2, u"@4247@Go to Sigint and spy screen.");
  SelectFont(2, true);
  SetStateTextColour(&gForcesControlList, 0, kSigintText);
  gGameHooks.RecomputeAreaStatus(0);

  const uint32_t current = gCurrentPlayer;
  const bool controls = ControlsCurrentPlayer();
  // A shortfall of 0 or less means the cost is covered. Starting at 1 keeps the buy buttons
  // disabled on a machine that does not control the current player.
  int32_t shortfall3 = 1, shortfall5 = 1;
  // Cleared first, so that a value below 1 after the checks means no source area was reported.
  gSupplySource = 0;
  if (controls) {
    // Mode 0 and the negative modes only check; the positive modes in BuySigint take the supplies.
    // A build must never spend, since it runs again at each refresh.
    shortfall3 = SpendSupplies(current, kSigintCost, 0, 0);
    // Checks the 5 supplies and reports the area they would come from.
    shortfall5 = SpendSupplies(current, kSecurityCost, 0, gSpendingAreaChoice);
  }
  ForEachPlayingPlayer([&](uint32_t p, int32_t orderIndex) {
    const int32_t pos = DisplayPosOfPlayer(p);
    if (pos < 0) return;
    const int32_t b = 185 * pos;
    const bool isCurrent = p == current;
    // The current player's figures sit 16 further left to make room for the buy buttons. At
    // display position 2, b is 370, the figures centre on 524 and the buttons start at 564.
    const int32_t x = b + (isCurrent ? 154 : 170);
    if (const int32_t chip = ChipPicture(p); chip > 0) {
      ListWidget* w = &gForcesControlList;
      SetRowColours(w, GetCurrentRow(w), b + 83, 255);
      SetCurrentRowFlags(w, ROW_HAS_PICTURES);
      if (ListCell* cell = AddPictureCell(w, chip)) cell->scale = 2000;
    }
    AddFigure(p, 0, x, 308, gSecurity[p]);
    AddFigure(p, 1, x, 345, gSigint[p]);
    ForEachPlayingPlayer([&](uint32_t q, int32_t) {
      if (q == p) return;
      const int32_t qpos = DisplayPosOfPlayer(q);
      // The line follows the display position of the player spied on, so a player's own line stays
      // blank and the others keep the same height in every column. Position 3 gives y = 382 + 111
      // = 493.
      if (qpos >= 0) AddFigure(p, 2 + static_cast<int32_t>(q), x, 382 + 37 * qpos, gSpies[p][q]);
    });
    if (!isCurrent) return;
    AddBuyButton(b + 194, 311, SIGINT_BUY_SECURITY, controls && shortfall5 <= 0);
    SetHelpText(screen, SIGINT_BUY_SECURITY, u"%s", u"@4248@Spend 5 supplies to purchase more security.");
    AddBuyButton(b + 194, 348, SIGINT_BUY_SIGINT, controls && shortfall3 <= 0);
    SetHelpText(screen, SIGINT_BUY_SIGINT, u"%s", u"@4249@Spend 3 supplies to purchase more SigInt.");
    ForEachPlayingPlayer([&](uint32_t q, int32_t) {
      if (q == p) return;
      const int32_t qpos = DisplayPosOfPlayer(q);
      if (qpos < 0) return;
      const int32_t value = SIGINT_BUY_SPY + static_cast<int32_t>(q);
      AddBuyButton(b + 194, 385 + 37 * qpos, value, controls && shortfall3 <= 0);
      SetHelpText(screen, value, u"@4251@Spend 3 supplies to purchase a spy against %s.", PlayerNameText(q));
    });
    const bool showArea = controls && shortfall5 <= 0 && gSupplySource >= 1 && gSupplySource < AREA_SLOTS;
    AddSupplyLine(screen, p, orderIndex, x, showArea);
  });
}

void PaintMilitaryForces(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  SetFontColour(0xFF000000u);
  PaintScreenBackground(screen, kBackgroundId);
  DrawListWidget(&gForcesControlList, false);
  DrawListWidget(&gForcesTableList, false);
}

void CloseMilitaryForces(int32_t screen) {
  StopLoop();
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
}

void SwitchForcesPage(int32_t value) {
  const uint32_t from = gForcesPage;
  const uint32_t to = static_cast<uint32_t>(std::clamp(value - FORCES_PAGE_UNITS, 0, 2));
  // Set before the screens change, because the forces build reads the page to choose its
  // background and numbers.
  gForcesPage = to;
  if (from == 2 && to < 2) {
    // The old screen goes before the new one is shown. Both use the same sound loop, so a close
    // that ran after the new build would silence the loop just started.
    SetScreenLayerById(SCREEN_SIGINT, 0);
    ShowScreen(SCREEN_MILITARY_FORCES);
  } else if (from < 2 && to == 2) {
    SetScreenLayerById(SCREEN_MILITARY_FORCES, 0);
    ShowScreen(SCREEN_SIGINT);
  } else if (to < 2) {
    RefreshScreen(SCREEN_MILITARY_FORCES, false);
  }
  RedrawScreens(0, 1);
}

void CloseForcesScreen(int32_t) {
  SetScreenLayerById(SCREEN_MILITARY_FORCES, 0);
  // If the map is already up, hiding this screen is enough; otherwise the game bar and the map are
  // brought back.
  if (!IsScreenShown(SCREEN_MAP)) {
    ShowScreen(SCREEN_GAME_BAR);
    ShowScreen(SCREEN_MAP);
  }
  RedrawScreens(0, 1);
}

// Pays first and raises the count only if the whole cost was covered. The row value selects both
// price and purchase: 100 costs 5 supplies, 200 and 1000 + q cost 3.
void BuySigint(int32_t value) {
  if (gGameKind == 2 && !ControlsCurrentPlayer()) return;
  const uint32_t p = gCurrentPlayer;
  if (p < 1 || p >= PLAYER_COUNT) return;
  const int32_t cost = value >= SIGINT_BUY_SIGINT ? kSigintCost : kSecurityCost;
  const int32_t choice = gSpendingAreaChoice;
  // Turns the stored choice into a mode that really spends: -1 becomes 1, and -1002 becomes 1002,
  // the same area with the sign reversed.
  const int32_t mode = choice == -1 ? 1 : 1000 + (-choice - 1000);
  if (SpendSupplies(p, cost, 0, mode) <= 0) {
    // Spy values are also above SIGINT_BUY_SIGINT, so they must be tested first. Value 1003 adds a
    // spy against player 3.
    if (value >= SIGINT_BUY_SPY) {
      const uint32_t q = static_cast<uint32_t>(value - SIGINT_BUY_SPY);
      if (q < PLAYER_COUNT) ++gSpies[p][q];
    } else if (value < SIGINT_BUY_SIGINT) {
      ++gSecurity[p];
    } else {
      ++gSigint[p];
    }
  }
  politics::SendPoliticalBlock();
  RefreshSigint();
  RedrawScreens(0, 1);
}

// Steps to the next area of the ranking and wraps to automatic at the end. The negative mode only
// checks, so changing the area costs nothing.
void ChangeSpendingArea(int32_t) {
  // From automatic the step goes to index 1; from -1002 it goes to 1002 - 1000 + 1 = 3.
  const int32_t k = gSpendingAreaChoice == -1 ? 1 : -gSpendingAreaChoice - 1000 + 1;
  gSupplySource = 0;
  SpendSupplies(gCurrentPlayer, kSecurityCost, 0, -(1000 + k));
  // Stores the index that SpendSupplies reported, not the k asked for; no reported area returns
  // the choice to automatic.
  gSpendingAreaChoice = gSupplySource < 1 ? -1 : -(1000 + static_cast<int32_t>(gSupplySourceIndex));
  RefreshSigint();
  RedrawScreens(0, 1);
}

void InstallMilitaryForces() {
  ScreenCallbackSet& forces = gScreenCallbacks[SCREEN_MILITARY_FORCES];
  forces.OnDraw = PaintMilitaryForces;
  forces.OnOpen = BuildMilitaryForces;
  forces.OnClose = CloseMilitaryForces;
  forces.OnMouseOver = ShowHoverHelp;
  ScreenCallbackSet& sigint = gScreenCallbacks[SCREEN_SIGINT];
  // Painting and closing are shared because both screens draw from the same lists and background
  // slot; only the build differs.
  sigint.OnDraw = PaintMilitaryForces;
  sigint.OnOpen = BuildSigintScreen;
  sigint.OnClose = CloseMilitaryForces;
  sigint.OnMouseOver = ShowHoverHelp;
}

void ResetMilitaryForces() {
  // Closing a screen leaves both lists in place for the next build; they are destroyed here.
  DestroyListWidget(&gForcesControlList);
  DestroyListWidget(&gForcesTableList);
  gForcesPage = 0;
  gForcesPageArt = 0;
  gSpendingAreaChoice = -1;
}
