/*
 * Shows and edits the game options: the set-up records while the main menu is up, the running
 * game's records otherwise. BuildGameOptionsScreen walks gGameOptionTable and makes a label and
 * one or five cells for each descriptor, encoding descriptor and side in the row value. A click
 * brings that value to InputGameOptionValue, which decodes it, checks the lock, changes the option
 * words and has the whole list built again. Whole-game options live in record 0, side options in
 * the side's own record. GameOptionsLocked is asked both when building and on a click, so greyed
 * controls and refused clicks follow the same rule.
 */
#include "ui/front_end/game_options.h"

#include "engine/engine_dx9.h"
#include "engine/entry_dialog.h"
#include "engine/fonts.h"
#include "engine/list_widget.h"
#include "engine/primitives.h"
#include "engine/screens.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/startup/art_layout.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "game/records/records.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "ui/frame/interface_frame.h"
#include "ui/front_end/main_menu.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/popup_art.h"
#include "ui/front_end/preferences_screen.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"

// Position = row of the screen; the index is the option word (record 0 for
// the whole-game rows); the reset row restores the set-up defaults.
PreferenceDescriptor gGameOptionTable[GAME_OPTION_TABLE_ROWS] = {
    {OPTION_COMPUTER_CONTROLLED, PREF_KIND_ON_OFF, 0, u"@362@Is this player computer controlled?",
     u"@363@Computer Controlled"},
    {OPTION_COMPUTER_PRODUCTION, PREF_KIND_ON_OFF, 1, u"@364@Is this player's production computer controlled?",
     u"@365@Computer Production"},
    {OPTION_ADVANCED_SUPPLY, PREF_KIND_ON_OFF_ALT, 2, u"@366@Is this player using advanced supply?",
     u"@367@Advanced Supply"},
    {OPTION_FOG_OF_WAR, PREF_KIND_ON_OFF, 3, u"@368@Is this player using Fog of War rules?", u"@369@Fog of War"},
    {OPTION_AUTO_SUPPLY, PREF_KIND_ON_OFF, 4, u"@370@Automatically move supplies as needed?", u"@371@Auto Supply"},
    {OPTION_AREA_SUPPLY, PREF_KIND_ON_OFF, 5, u"@372@Maintain a supply unit in each area.", u"@373@Area Supply"},
    {OPTION_DIFFICULTY, PREF_KIND_DIFFICULTY, 6, u"@374@Set the difficulty level.",
     u"@375@General Difficulty Level"},
    {OPTION_SUPPLY_HELP, PREF_KIND_PLAYER_NUMBER, 7, u"@376@Amount of free supplies per turn.", u"@377@Supply Help"},
    {OPTION_ATTACK_HELP, PREF_KIND_PLAYER_NUMBER, 8, u"@378@Attack modification for this player.",
     u"@379@Attack Help"},
    {OPTION_TRANSPORT_LEVEL, PREF_KIND_PLAYER_NUMBER, 9, u"@380@Transport modification for this player.",
     u"@381@Transport Level"},
    {OPTION_NO_SUPPLIES_REQUIRED, PREF_KIND_GLOBAL_ON_OFF, 10, u"@382@All units are always supplied and fueled.",
     u"@383@No Supplies Required"},
    {OPTION_NO_AUTO_VICTORY, PREF_KIND_GLOBAL_ON_OFF, 11, u"@384@Only date or total victory will end game.",
     u"@385@No Auto Victory"},
    {OPTION_NO_END_DATE, PREF_KIND_GLOBAL_ON_OFF, 12, u"@386@Game can only end with victory result.",
     u"@387@No End Date"},
    {0, PREF_KIND_RESET_USER, 13, u"@388@Reset the game options to their default values.",
     u"@389@Reset to Default"},
    {OPTION_NO_SPECIAL_SURRENDERS, PREF_KIND_GLOBAL_ON_OFF, 14,
     u"Disallow political events that politically freeze players", u"No special surrenders"},
};

// Holds all rows of the screen. It is emptied on each build, so row numbers and cell pointers must
// not be kept across a refresh.
ListWidget gGameOptionsList;

namespace {

constexpr uint32_t kColourKey = 0xFFFF00FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kDisabledGrey = 0xFF808080u;
constexpr int32_t kLabelFont = 4;
constexpr int32_t kTitleFont = 3;
constexpr uint32_t kBackground = 66000;
constexpr uint32_t kLongBar = 66001;
constexpr uint32_t kButtonSheet = 66002;
constexpr uint32_t kResetButton = 66020;
constexpr uint32_t kBoxBackground = 66030;
constexpr uint32_t kValueBox = 66031;
constexpr uint32_t kDifficultyFrame = 66035;
constexpr uint32_t kDifficultyPictures = 66040;  // + level
constexpr uint32_t kCheckMark = 66050;           // six frames, one per row state
constexpr int32_t kBarHeight = 30;
constexpr int32_t kColumnStep = 120;
constexpr uint32_t kChipInk = 0xFF1E1B16u;  // a name on a side's chip
constexpr int32_t kColumns = 5;
constexpr uint32_t kControlFlags = ROW_HAS_PICTURES | ROW_HAS_TEXT | ROW_SELECTABLE;

bool MenuShown() { return IsScreenShown(SCREEN_MAIN_MENU); }

// The records the screen edits: the set-up records while the main menu is
// up, else the running game's.
PlayerRecord* EditedRecords() { return MenuShown() ? gPlayerSetup : gPlayers; }

// Options of these kinds have one cell, placed in the first column, instead of one for each side.
bool IsWholeGameKind(int32_t kind) {
  return kind == PREF_KIND_GLOBAL_ON_OFF || kind == PREF_KIND_DIFFICULTY || kind == PREF_KIND_RESET_USER;
}

void LoadGameOptionArt() {
  // Loaded once; a new device (or a test) that dropped the textures gets
  // them again.
  if (FindTexture(kCheckMark) == 0) {
    LoadTextureFile(u"gui/gameoptionsmenu.bmp", kBackground, kColourKey, 0, true);
    LoadTextureFile(u"gui/blackbar-lg.tga", kLongBar, kColourKey, 0, true);
    const int32_t sheet = LoadTextureFile(u"gui/gameopt-buttons.bmp", kButtonSheet, kColourKey, 0, true);
    // Without the sheet there is nothing to cut; the sizes used when rows are built then come from
    // the fallbacks given to PictureWidth and PictureHeight.
    if (sheet > 0) CutArtFrameSets(sheet, kGameOptionButtonSets, kGameOptionButtonSheetWidth);
  }
  // The short bar belongs to the preferences screen; loading it again under
  // its id gives the texture already there.
  if (FindTexture(PREF_ART_BAR) == 0) LoadTextureFile(u"gui/blackbar.tga", PREF_ART_BAR, kColourKey, 0, true);
}

void PrepareList(ListWidget* w, int32_t screen) {
  ::PrepareList(w, screen, ScreenRectOf(screen), 160, kWhite);
  // Set after the shared call, which gives all states white ink and would undo these colours.
  SetStateTextColour(w, 1, kYellow);
  // Labels and numbers that cannot be changed are shown greyed.
  SetStateTextColour(w, 4, kDisabledGrey);
  SetStateTextColour(w, 5, kDisabledGrey);
}

void MakeControl(ListWidget* w, int32_t value, ListRowClick onClick) {
  SetCurrentRowFlags(w, kControlFlags);
  // The value is all the click handler receives, so it has to identify both the option and the
  // side.
  SetCurrentRowValue(w, value);
  SetCurrentRowCallback(w, onClick);
}

// A text cell at (x, y) of the current row.
void PlaceText(ListWidget* w, int32_t x, int32_t y, const char16_t* text) {
  ListCell* cell = AddTextCell(w, u"%s", text);
  if (cell == nullptr) return;
  cell->x = x;
  cell->y = y;
  // The cell was moved after it was added, so the row's size is taken again to include its new
  // place.
  RemeasureRow(w);
}

// A picture cell of the current row, centred in a box of w x h at (x, y).
void PlacePicture(ListWidget* w, uint32_t id, int32_t x, int32_t y, int32_t boxWidth, int32_t boxHeight) {
  ListCell* cell = AddPictureCell(w, -static_cast<int32_t>(id));
  if (cell == nullptr) return;
  // Half of the space left over goes on each side: a picture 81 wide in a box 101 wide moves 10 to
  // the right. A picture larger than the box gets a negative offset and sticks out evenly.
  cell->x = x + (boxWidth - PictureWidth(MinusId(id))) / 2;
  cell->y = y + (boxHeight - PictureHeight(MinusId(id))) / 2;
  RemeasureRow(w);
}

// The box background with one picture of a five- or six-frame set over it,
// shown by row state; the row is centred on (cx, cy).
void AddBoxRow(ListWidget* w, int32_t cx, int32_t cy, uint32_t firstFrame, int32_t frames) {
  const int32_t bw = PictureWidth(MinusId(kBoxBackground), 22);
  const int32_t bh = PictureHeight(MinusId(kBoxBackground), 22);
  // The row's corner is derived from its centre: a box 22 wide centred on 394 starts at 383. The
  // frames are then placed relative to that corner, so a mark 16 wide is added at 3.
  SetRowColours(w, GetCurrentRow(w), cx - bw / 2, cy - bh / 2);
  AddPictureCell(w, -static_cast<int32_t>(kBoxBackground));
  const int32_t fw = PictureWidth(MinusId(firstFrame));
  const int32_t fh = PictureHeight(MinusId(firstFrame));
  AddPictureCells(w, -static_cast<int32_t>(firstFrame), frames, (bw - fw) / 2, (bh - fh) / 2);
}

// The bar and the label of a row at (x, y); the label takes clicks unless
// the row is the reset.
void AddLabelRow(ListWidget* w, int32_t screen, int32_t d, int32_t x, int32_t y, bool disabled) {
  const PreferenceDescriptor& row = gGameOptionTable[d];
  const bool shortBar = row.kind == PREF_KIND_GLOBAL_ON_OFF || row.kind == PREF_KIND_RESET_USER;
  SetRowColours(w, GetCurrentRow(w), x, y);
  AddPictureCell(w, -static_cast<int32_t>(shortBar ? PREF_ART_BAR : kLongBar));
  // Centred in the height of the bar: a font 16 high in the 30 of kBarHeight is placed at 7.
  PlaceText(w, 5, (kBarHeight - TextExtent(nullptr, -1)) / 2, row.label);
  if (disabled) SetCurrentRowState(w, 4);
  // The reset label gets no value and no callback; its box, made by AddCellRow, is the control.
  if (row.kind == PREF_KIND_RESET_USER) {
    SetCurrentRowFlags(w, ROW_HAS_PICTURES | ROW_HAS_TEXT);
    return;
  }
  // Label values start at GAME_OPTION_LABEL_VALUE, which is how InputGameOptionValue tells a click
  // for all sides from a click on one cell.
  const int32_t value = GAME_OPTION_LABEL_VALUE + d;
  MakeControl(w, value, InputGameOptionValue);
  SetHelpText(screen, value, u"%s", row.help);
}

// The alternative kind is reversed: its box is ticked while the word is 0.
bool Ticked(int32_t kind, int32_t word) { return kind == PREF_KIND_ON_OFF_ALT ? word == 0 : word > 0; }

// The cell of descriptor d in column c (side p) centred on (cx, cy). While
// locked every cell shows its disabled state: a ticked box 4, a box not
// ticked 5, any other cell 4.
void AddCellRow(ListWidget* w, int32_t screen, int32_t d, uint32_t p, int32_t cx, int32_t cy, bool inGame,
                bool locked) {
  const PreferenceDescriptor& row = gGameOptionTable[d];
  const PlayerRecord* records = EditedRecords();
  const int32_t value = GameOptionCellValue(d, static_cast<int32_t>(p));
  // An index outside the option words is replaced by 0, so the reads below stay within the record.
  const uint32_t word = static_cast<uint32_t>(row.index) < PLAYER_OPTION_WORDS ? static_cast<uint32_t>(row.index) : 0;
  const int32_t start = GetCurrentRow(w);
  bool box = false;
  bool ticked = false;
  switch (row.kind) {
    case PREF_KIND_PLAYER_NUMBER: {
      const int32_t bw = PictureWidth(MinusId(kValueBox), 96);
      const int32_t bh = PictureHeight(MinusId(kValueBox), 22);
      SetRowColours(w, start, cx - bw / 2, cy - bh / 2);
      AddPictureCell(w, -static_cast<int32_t>(kValueBox));
      char16_t number[16];
      FormatN(16, number, u"%d", records[p].words[word]);
      // The coordinates are relative to the row, which starts at the corner of the value box, so
      // the number ends up in the middle of the box.
      PlaceText(w, (bw - TextWidth(number, -1)) / 2, (bh - TextExtent(nullptr, -1)) / 2, number);
      break;
    }
    case PREF_KIND_ON_OFF:
    case PREF_KIND_ON_OFF_ALT:
      AddBoxRow(w, cx, cy, kCheckMark, 6);
      box = true;
      ticked = Ticked(row.kind, records[p].words[word]);
      break;
    case PREF_KIND_GLOBAL_ON_OFF:
      AddBoxRow(w, cx, cy, kCheckMark, 6);
      box = true;
      // Read from record 0 whatever side was passed, since the option belongs to the game and not
      // to a side.
      ticked = records[0].words[word] > 0;
      break;
    case PREF_KIND_DIFFICULTY: {
      const int32_t level = records[0].words[OPTION_DIFFICULTY];
      const int32_t fw = PictureWidth(MinusId(kDifficultyFrame), 101);
      const int32_t fh = PictureHeight(MinusId(kDifficultyFrame), 24);
      SetRowColours(w, start, cx - fw / 2, cy - fh / 2);
      AddPictureCell(w, -static_cast<int32_t>(kDifficultyFrame));
      // A custom level shows no level's picture: the frame stays empty
      // beside its name (the picture keeps its place, drawn transparent).
      const bool named = level >= 0 && level <= 4;
      PlacePicture(w, kDifficultyPictures + static_cast<uint32_t>(named ? level : 0), 0, 0, fw, fh);
      if (!named) {
        // The picture was the last cell added, so it is the one at cellCount - 1. This must run
        // before the level's name is added, or the name's cell would be changed instead.
        ListRow* r = GetListRow(w, start);
        if (r != nullptr && r->cellCount > 0) r->cells[r->cellCount - 1].pictureColour = 0x00FFFFFFu;
      }
      char16_t name[64];
      FormatN(64, name, u"%s", DifficultyName());
      PlaceText(w, fw + 10, (fh - TextExtent(nullptr, -1)) / 2, name);
      if (inGame) SetCurrentRowState(w, 4);
      break;
    }
    case PREF_KIND_RESET_USER:
      // The reset box stands 70 to the right of the place other boxes take.
      AddBoxRow(w, cx + 70, cy, kResetButton, 5);
      if (inGame) SetCurrentRowState(w, 4);
      break;
    default:
      return;
  }
  MakeControl(w, value, InputGameOptionValue);
  SetHelpText(screen, value, u"%s", row.help);
  // The state calls build on each other and the last one wins. A ticked box gets 2, a lock changes
  // that to 4, and the supply rule below puts 5 over either, so their order matters.
  if (ticked) SetCurrentRowState(w, 2);
  if (locked) SetCurrentRowState(w, box ? (ticked ? 4 : 5) : 4);
  // Auto and area supply mean nothing for a side that banks its supplies.
  if ((row.index == OPTION_AUTO_SUPPLY || row.index == OPTION_AREA_SUPPLY) &&
      records[p].words[OPTION_ADVANCED_SUPPLY] != 0) {
    SetCurrentRowState(w, 5);
  }
}

void AddColumnHeaders(ListWidget* w) {
  for (int32_t c = 0; c < kColumns; ++c) {
    const uint32_t p = PlayerInOrder(static_cast<uint32_t>(c));
    // A column without a playable side stays empty; the columns after it keep their places because
    // x comes from c.
    if (p == PLAYER_NONE || p >= PLAYER_NEU) continue;
    const uint32_t chip = PairChipTexture(p, 0, 0, 0);
    const int32_t x = 351 + kColumnStep * c;
    SetRowColours(w, GetCurrentRow(w), x, 81);
    // A chip number alone is not enough: the texture must still have a record, or the name is
    // written instead.
    if (chip != 0 && TextureRecordOf(static_cast<int32_t>(chip)) != nullptr) {
      AddPictureCell(w, static_cast<int32_t>(chip));
      // The side's name on its colour, so that the column says whose it is.
      char16_t name[64];
      FormatN(64, name, u"%s", SideShortName(p));
      const int32_t cw = PictureWidth(static_cast<int32_t>(chip), 74), ch = PictureHeight(static_cast<int32_t>(chip), 50);
      PlaceText(w, (cw - TextWidth(name, -1)) / 2, (ch - TextExtent(nullptr, -1)) / 2, name);
      SetCurrentRowFlags(w, ROW_HAS_PICTURES | ROW_HAS_TEXT);
      if (ListRow* r = GetListRow(w, GetCurrentRow(w)); r != nullptr && r->cellCount > 0) {
        // The name was added last and is therefore the last cell. It gets its own dark ink because
        // the list's white is meant for the black bars.
        InkCell(&r->cells[r->cellCount - 1], kChipInk);
      }
    } else {
      // Without chip art the side is named.
      char16_t name[64];
      FormatN(64, name, u"%s", PlayerNameText(p));
      // Centred on the cells below: the header starts at 351, and 43 more gives 394, the same as
      // the label's 29 plus 365.
      PlaceText(w, 43 - TextWidth(name, -1) / 2, 0, name);
    }
  }
}

void RebuildAfterChange() {
  // The list is built anew rather than patched, since one change can alter the state of other
  // cells, as advanced supply does with the two supply options.
  RefreshScreen(SCREEN_GAME_OPTIONS, false);
  if (MenuShown()) RefreshScreen(SCREEN_MAIN_MENU, false);
  RedrawScreens(0, 1);
}

// The typed answer within the option's range. The prompt reads a number
// outside the 32-bit range as 0; such a number counts as the end of the
// range it lies beyond.
int32_t TypedOptionValue(uint32_t word, int32_t parsed) {
  const char16_t* text = gTextEntryDialog.text;
  int32_t i = 0;
  while (text[i] == u' ' || text[i] == u'\t') ++i;
  const bool negative = text[i] == u'-';
  if (text[i] == u'-' || text[i] == u'+') ++i;
  // Together with the test below this is true only for a plain number: blanks, a sign, digits,
  // blanks and the end of the text.
  bool digits = text[i] >= u'0' && text[i] <= u'9';
  bool nonZero = false;
  for (; text[i] >= u'0' && text[i] <= u'9'; ++i) nonZero = nonZero || text[i] != u'0';
  while (text[i] == u' ' || text[i] == u'\t') ++i;
  digits = digits && text[i] == 0;
  int64_t value = parsed;
  // Typing 99999999999 arrives as 0 but has non-zero digits, so it becomes INT32_MAX and is then
  // cut to the option's limit. A typed 0 or 000 has none and stays 0.
  if (parsed == 0 && digits && nonZero) value = negative ? INT32_MIN : INT32_MAX;
  if (word == OPTION_SUPPLY_HELP) value = value < 0 ? 0 : (value > SUPPLY_HELP_MAX ? SUPPLY_HELP_MAX : value);
  if (word == OPTION_ATTACK_HELP) {
    // Attack help may be negative and is limited evenly on both sides, unlike supply help, which
    // starts at 0.
    value = value < -ATTACK_HELP_LIMIT ? -ATTACK_HELP_LIMIT : (value > ATTACK_HELP_LIMIT ? ATTACK_HELP_LIMIT : value);
  }
  return static_cast<int32_t>(value);
}

// Asks the number of a number row; false when the prompt was cancelled.
bool AskOptionNumber(const PreferenceDescriptor& row, int32_t side, bool oneSide, int32_t* out) {
  int32_t parsed = 0;
  // The prompt names the side when one cell was clicked, and only the option when a label sets all
  // sides.
  if (oneSide) {
    parsed = PromptForInteger(u"@1091@Input value %s for %s:", PlayerNameText(static_cast<uint32_t>(side)),
                              row.label);
  } else {
    parsed = PromptForInteger(u"@1090@Input value for %s:", row.label);
  }
  // Tested before out is written, so a cancelled prompt leaves the caller's value alone.
  if (PromptAnswerRefused()) return false;
  *out = TypedOptionValue(static_cast<uint32_t>(row.index), parsed);
  return true;
}

}  // namespace

bool GameOptionsLocked() {
  // The set-up in the main menu is open to changes whatever the running game's records say.
  if (MenuShown()) return false;
  if (gGameKind == 1) return true;
  // Compares the alliances of the sides played by people. The first one sets the alliance and the
  // first that differs locks the options: two people on allied sides may still change them, two on
  // opposing sides may not. With one person or none the loop finds no difference.
  bool first = true;
  uint16_t alliance = 0;
  for (uint32_t p = PLAYER_GER; p <= PLAYER_CHI; ++p) {
    // Sides that take no part in the game play for nobody.
    if (PlayerOrderPosition(p) == 0 || gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] != 0) continue;
    if (first) {
      alliance = gAllyList[p];
      first = false;
    } else if (gAllyList[p] != alliance) {
      return true;
    }
  }
  return false;
}

void BuildGameOptionsScreen(int32_t screen) {
  LoadGameOptionArt();
  // The preferences screen is taken off its layer, so the two are not shown together.
  if (IsScreenShown(SCREEN_PREFERENCES)) SetScreenLayerById(SCREEN_PREFERENCES, 0);
  SetCurrentScreen(screen);
  ListWidget* w = &gGameOptionsList;
  PrepareList(w, screen);

  AddExitRow(w, 974, 1, EXIT_PICTURE_BOTTOM, kControlFlags, CloseGameOptionsScreen);
  SetHelpText(screen, EXIT_BUTTON_VALUE, u"@1092@Exit the game options screen.");

  SelectFont(kTitleFont, true);
  char16_t title[64];
  FormatN(64, title, u"@1093@Game Options");
  // The title is centred on (250, 20), measured in the title font selected above.
  SetRowColours(w, GetCurrentRow(w), 250 - TextWidth(title, -1) / 2, 20 - TextExtent(nullptr, -1) / 2);
  AddTextCell(w, u"%s", title);

  // Has to be selected before the headers and rows are made, because they are placed by the width
  // and height of their text in the current font.
  SelectFont(kLabelFont, true);
  AddColumnHeaders(w);

  const bool inGame = !MenuShown();
  const bool locked = GameOptionsLocked();
  for (int32_t d = 0; d < GAME_OPTION_TABLE_ROWS; ++d) {
    const PreferenceDescriptor& row = gGameOptionTable[d];
    if (row.kind == PREF_KIND_NONE) continue;
    const int32_t q = row.position;
    // Place follows the descriptor's position, not its index. Positions 0 to 13 run down the left
    // side, 40 apart, so 5 is at y 368. Position 14 starts the right side at x 527 and y 568,
    // level with position 10.
    const int32_t x = q <= 13 ? 29 : 527;
    const int32_t y = q <= 13 ? 168 + 40 * q : 168 + 40 * (q - 4);
    // Difficulty and reset belong to the set-up; during a game they are greyed even when the
    // screen is not locked.
    const bool setUpOnly = row.kind == PREF_KIND_DIFFICULTY || row.kind == PREF_KIND_RESET_USER;
    AddLabelRow(w, screen, d, x, y, locked || (setUpOnly && inGame));
    for (int32_t c = 0; c < kColumns; ++c) {
      const uint32_t p = PlayerInOrder(static_cast<uint32_t>(c));
      const bool playable = p != PLAYER_NONE && p < PLAYER_NEU;
      if (IsWholeGameKind(row.kind)) {
        // One cell stands for the game. The side is passed just to form a row value, and 0
        // replaces a side that would be no valid record index.
        if (c == 0) AddCellRow(w, screen, d, p < PLAYER_COUNT ? p : 0, x + 365, y + 15, inGame, locked);
        continue;
      }
      if (playable) AddCellRow(w, screen, d, p, x + 365 + kColumnStep * c, y + 15, inGame, locked);
    }
  }
}

void PaintGameOptions(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  SelectFont(kLabelFont, true);
  Rect all = ScreenRectOf(screen);
  // Painted black first, so that the screen is covered even when the background picture is
  // missing.
  FillRectangle(&all, kOpaqueBlack, &gClipRect);
  if (FindTexture(kBackground) > 0) {
    DrawSpriteById(-static_cast<int32_t>(kBackground), static_cast<float>(all.left), static_cast<float>(all.top),
                   &gClipRect, kWhite, 0.0f, 4000, 0, nullptr);
  }
  DrawListWidget(&gGameOptionsList, false);
}

void CloseGameOptionsScreen(int32_t) {
  SetScreenLayerById(SCREEN_GAME_OPTIONS, 0);
  // From the main menu nothing more is needed, as the menu is still shown; in a game the map is
  // brought back.
  if (!MenuShown()) SwitchToScreen(SCREEN_MAP, 0);
  RedrawScreens(0, 1);
}

void InputGameOptionValue(int32_t value) {
  int32_t d = 0, first = 0, last = 0;
  // Undoes the encoding of the row value. A label value stands for all sides from PLAYER_GER to
  // PLAYER_CHI. A cell value holds descriptor plus one times the step, plus the side: were the
  // step 100, 305 would be descriptor 2 and side 5.
  if (value >= GAME_OPTION_LABEL_VALUE) {
    d = value - GAME_OPTION_LABEL_VALUE;
    first = PLAYER_GER;
    last = PLAYER_CHI;
  } else {
    d = (value - GAME_OPTION_CELL_STEP) / GAME_OPTION_CELL_STEP;
    first = last = value % GAME_OPTION_CELL_STEP;
  }
  // Values that belong to no cell are dropped here, before descriptor or side is used as an index.
  if (d < 0 || d >= GAME_OPTION_TABLE_ROWS || first < 0 || last >= static_cast<int32_t>(PLAYER_COUNT)) return;
  const PreferenceDescriptor& row = gGameOptionTable[d];
  if (row.kind == PREF_KIND_NONE || row.index < 0 || row.index >= static_cast<int32_t>(PLAYER_OPTION_WORDS)) return;
  // The controls are disabled then; a click that still arrives changes
  // nothing.
  if (GameOptionsLocked()) return;
  const bool menu = MenuShown();
  if (!menu && (row.kind == PREF_KIND_DIFFICULTY || row.kind == PREF_KIND_RESET_USER)) return;

  PlayerRecord* records = EditedRecords();
  const uint32_t word = static_cast<uint32_t>(row.index);
  int32_t typed = 0;
  for (int32_t p = first; p <= last; ++p) {
    int32_t* words = records[p].words;
    if (row.kind == PREF_KIND_PLAYER_NUMBER) {
      // The number is asked once, for the first side, and reused for the others. Cancelling
      // returns before any word was written, so no side is left changed alone.
      if (p == first && !AskOptionNumber(row, p, first == last, &typed)) return;
      words[word] = typed;
    } else if (row.kind == PREF_KIND_ON_OFF || row.kind == PREF_KIND_ON_OFF_ALT) {
      // Each side's own word is flipped. A label click therefore does not make the sides equal: 1,
      // 0, 1 becomes 0, 1, 0.
      words[word] = words[word] != 0 ? 0 : 1;
    } else if (row.kind == PREF_KIND_GLOBAL_ON_OFF) {
      // After a label click this runs once for each of the five sides on the same word; an odd
      // number of flips leaves it changed, just as the single flip of a cell click does.
      records[0].words[word] = records[0].words[word] != 0 ? 0 : 1;
    } else if (row.kind == PREF_KIND_DIFFICULTY) {
      ChangeDifficultyLevel(1);
      // Leaves the loop after one step, so that a change of level is not repeated for each side.
      break;
    } else if (row.kind == PREF_KIND_RESET_USER) {
      SetDefaultPlayerSetup();
    }
  }
  if (row.kind == PREF_KIND_PLAYER_NUMBER &&
      (word == OPTION_SUPPLY_HELP || word == OPTION_ATTACK_HELP || word == OPTION_TRANSPORT_LEVEL)) {
    // A level of -1 lies outside 0 to 4 and marks a custom difficulty, for which AddCellRow hides
    // the level picture. Changing one of these three numbers by hand means that no preset level
    // applies any longer.
    records[0].words[OPTION_DIFFICULTY] = -1;
    if (menu) RefreshScreen(SCREEN_MAIN_MENU, false);
  }
  if (menu) ChangeDifficultyLevel(0);
  RebuildAfterChange();
}

void InstallGameOptionsScreen() {
  ScreenCallbackSet& set = gScreenCallbacks[SCREEN_GAME_OPTIONS];
  set.OnDraw = PaintGameOptions;
  set.OnOpen = BuildGameOptionsScreen;
  // The default close is enough because the textures stay loaded between openings, unlike the
  // backgrounds of the credits and language screens.
  set.OnClose = CloseScreenDefault;
}

void ResetGameOptionsScreen() { DestroyListWidget(&gGameOptionsList); }
