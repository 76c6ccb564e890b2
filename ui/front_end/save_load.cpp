/*
 * Runs the save screen and the load screen from one builder. BuildSaveLoadScreen fills a button
 * list and a list of saved games, then copies the marked game's name into gSaveName, which the
 * preview, save, delete and load steps all read. The row callbacks change a global such as the
 * mark, the sort or the game kind and then rebuild the shown screens, so the globals and not the
 * lists hold the state. A load peeks at the file, loads it in full and only then asks for a
 * password or a viewed side. CaptureSaveThumbnail separately draws the map picture that is handed
 * over for the next save.
 */
#include "ui/front_end/save_load.h"

#include <cstring>
#include <string>

#include "engine/engine_dx9.h"
#include "engine/entry_dialog.h"
#include "engine/files.h"
#include "engine/fonts.h"
#include "engine/list_widget.h"
#include "engine/primitives.h"
#include "engine/screens.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/startup/art_layout.h"
#include "game/startup/map_geometry.h"
#include "game/save/pbem.h"
#include "game/startup/preferences.h"
#include "game/state/hooks.h"
#include "game/records/records.h"
#include "game/save/save_game.h"
#include "game/records/unit_slots.h"
#include "platform/files.h"
#include "platform/render_types.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/startup.h"
#include "rules/hooks/turn_hooks.h"
#include "ui/map/game_bar.h"
#include "rules/politics/war_readiness.h"
#include "ui/frame/interface_frame.h"
#include "ui/front_end/main_menu.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"

// Index into the order ListSaves returns, not into the sorted rows, so changing the sort keeps the
// same game marked.
uint32_t gSaveListSelection = 0;
uint32_t gShowAutoSaves = 1;
// 1 sorts by name and 2 by date.
uint32_t gSaveSortColumn = 1;
uint32_t gSaveSortDescending = 0;
uint32_t gViewModeLoad = 0;
// 1 after a normal load; ChooseViewedSide clears it unless the viewed side is the side to move in
// the middle of its turn.
uint8_t gViewIsCurrent = 1;
ListWidget gSaveLoadButtons;
ListWidget gSaveListWidget;

namespace {

constexpr uint32_t kColourKey = 0xFFFF00FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kScreenTextColour = 0xFFF0F0F0u;
constexpr uint32_t kSaveBackground = 65000;
constexpr uint32_t kLoadBackground = 65001;
constexpr uint32_t kButtonSheet = 65002;
// Fixed ids let a later build find and free the picture of the game marked before.
constexpr uint32_t kPreviewPicture = 65005;  // the decoded map picture
constexpr uint32_t kPreviewShown = 65006;    // its top 192 lines
constexpr uint32_t kPhasePicture = 65010;    // + 1 for production
// From here on the ids step by five, matching the 5 that ButtonRow passes to AddPictureCells.
constexpr uint32_t kSortAscending = 65015;
constexpr uint32_t kSortDescending = 65020;
constexpr uint32_t kCheckBox = 65025;
constexpr uint32_t kSaveNewButton = 65030;
constexpr uint32_t kSaveOverButton = 65035;
constexpr uint32_t kDeleteButton = 65040;
constexpr uint32_t kLoadButton = 65045;
constexpr int32_t kScreenFont = 2;
constexpr int32_t kNameFont = 6;
constexpr int32_t kPreviewFont = 4;
constexpr int32_t kTurnFont = 1;
constexpr int32_t kSeasonFont = 5;
constexpr int32_t kDialogFont = 4;
constexpr int32_t kNameShown = 30;  // characters of a name in the list
// The capture squeezes the whole screen into the top 192 of its 256 lines, so the preview cuts off
// the black part below.
constexpr int32_t kPreviewLines = 192;
constexpr int32_t kCaptureSize = 256;
constexpr uint32_t kRowFlags = ROW_HAS_PICTURES | ROW_HAS_TEXT | ROW_SELECTABLE;

constexpr char16_t kRefusedName[] = u"This name cannot be used for a saved game.";

// Texture number of the 256 x 256 capture target, kept from one capture to the next; 0 means there
// is none yet.
int32_t gCaptureTexture = 0;

int32_t ScreenIdOf(int32_t screen) {
  // The callbacks are given a screen number, not an id. A number without a record gives 0, which
  // the builder and the painter then treat as the load screen.
  const ScreenRecord* r = ScreenAt(screen);
  return r != nullptr ? r->id : 0;
}

// --- art ---

void LoadScreenArt() {
  // The button sheet stands for all three files: once its texture is found, later builds load
  // nothing.
  if (FindTexture(kButtonSheet) != 0) return;
  LoadTextureFile(u"gui/savemenu.bmp", kSaveBackground, kColourKey, 0, true);
  LoadTextureFile(u"gui/loadmenu.bmp", kLoadBackground, kColourKey, 0, true);
  const int32_t sheet = LoadTextureFile(u"gui/loadsave-buttons.bmp", kButtonSheet, kColourKey, 0, true);
  if (sheet > 0) CutArtFrameSets(sheet, kLoadSaveButtonSets, kLoadSaveButtonSheetWidth);
}


// --- list rows ---

void PrepareList(ListWidget* w, int32_t screen, const Rect& rect) {
  ::PrepareList(w, screen, rect, 64, kWhite);
  // The same two widgets are filled again on each rebuild, so grouping and scrolling go back to 0
  // before the new rows are added.
  SetListGroupMode(w, 0);
  SetListScrollValue(w, 0);
  SetStateTextColour(w, 1, kYellow);
}

// The texture id is passed negated, as it also is for DrawSpriteById. The row returned lets the
// builder change the button's state later, when no game is marked.
int32_t ButtonRow(ListWidget* w, int32_t x, int32_t y, uint32_t art, int32_t value, ListRowClick onClick) {
  const int32_t row = GetCurrentRow(w);
  SetRowColours(w, row, x, y);
  AddPictureCells(w, -static_cast<int32_t>(art), 5, 0, 0);
  SetCurrentRowFlags(w, kRowFlags);
  SetCurrentRowValue(w, value);
  SetCurrentRowCallback(w, onClick);
  return row;
}

// Takes the program's own texts, some with an @number@ tag in front. Text that comes from the
// player goes through PlayerTextRow, which wraps it in LiteralText.
int32_t TextRow(ListWidget* w, int32_t x, int32_t y, int32_t font, const char16_t* text) {
  SelectFont(static_cast<uint32_t>(font), true);
  const int32_t row = GetCurrentRow(w);
  SetRowColours(w, row, x, y);
  AddTextCell(w, u"%s", text);
  return row;
}

// A row of a text the player typed: shown as it stands.
int32_t PlayerTextRow(ListWidget* w, int32_t x, int32_t y, int32_t font, const char16_t* text) {
  SelectFont(static_cast<uint32_t>(font), true);
  const int32_t row = GetCurrentRow(w);
  SetRowColours(w, row, x, y);
  AddTextCell(w, u"%s", LiteralText{text});
  return row;
}

// Picture 0 adds no row, so a caller can pass 0 for "nothing to show". A scale of 4000 leaves the
// cells as they are; the control pictures use 2400.
void PictureRow(ListWidget* w, int32_t x, int32_t y, int32_t picture, int32_t scale) {
  if (picture == 0) return;
  const int32_t row = GetCurrentRow(w);
  SetRowColours(w, row, x, y);
  AddPictureCell(w, picture);
  if (scale != 4000) SetRowCellsScale(w, row, scale);
}

// The text is formatted before it is measured, so the width is that of the string really drawn, in
// the font it is drawn with. A title 120 wide centred on 250 starts at 250 - 60 = 190.
void CentredTitle(ListWidget* w, int32_t centreX, int32_t y, const char16_t* text) {
  char16_t shown[FORMAT_BUFFER_SIZE];
  FormatN(FORMAT_BUFFER_SIZE, shown, u"%s", text);
  SelectFont(kScreenFont, true);
  TextRow(w, centreX - TextWidth(shown, -1) / 2, y, kScreenFont, shown);
}

void CheckBoxRow(ListWidget* w, int32_t screen, int32_t x, int32_t y, int32_t value, bool ticked, ListRowClick onClick,
                 const char16_t* help, const char16_t* label) {
  ButtonRow(w, x, y, kCheckBox, value, onClick);
  // The tick must be set before the label is added, because it applies to the current row and
  // TextRow starts another one. The label gets no value and no callback of its own.
  if (ticked) SetCurrentRowState(w, 2);
  SetHelpText(screen, value, u"%s", help);
  TextRow(w, x + 29, y + 3, kScreenFont, label);
}

// --- the saved-game files ---

bool EndsWithExtension(const std::u16string& name, const char16_t* extension) {
  const size_t n = static_cast<size_t>(WideLength(extension));
  // A name that is nothing but the extension is refused as well, so the name left after cutting is
  // never empty.
  if (name.size() <= n) return false;
  for (size_t i = 0; i < n; ++i) {
    char16_t c = name[name.size() - n + i];
    // Only A to Z of the file name is folded, so the extension passed in must be lower case.
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != extension[i]) return false;
  }
  return true;
}

// Play-by-mail games (kind 1) have their own extension; network games (kind 2) share .sav with
// ordinary ones. Both must stay four characters long, because ListSaves cuts exactly four off the
// file name.
const char16_t* Extension() { return gGameKind == 1 ? u".psv" : u".sav"; }

// A folder set in gSaveFolder wins over the standard one. An empty result means that no path could
// be built, and ListSaves then lists nothing.
std::u16string SaveFolderPath() {
  if (gSaveFolder[0] != 0) return gSaveFolder;
  char16_t folder[PATH_CHARACTERS];
  if (!BuildPath(folder, PATH_CHARACTERS, FOLDER_SAVE, u"")) return {};
  return folder;
}

struct ListedSave {
  std::u16string name;  // without folder and extension
  int64_t modified;
};

// The saved games of the current kind that the list shows, in the order the
// folder gives them.
std::vector<ListedSave> ListSaves() {
  std::vector<ListedSave> listed;
  std::vector<std::u16string> names;
  const std::u16string folder = SaveFolderPath();
  if (folder.empty() || !PlatformListDirectory(folder.c_str(), &names)) return listed;
  const char16_t* extension = Extension();
  for (const std::u16string& file : names) {
    if (!EndsWithExtension(file, extension)) continue;
    ListedSave save{file.substr(0, file.size() - 4), 0};
    // The test finds the word anywhere in the name and minds upper and lower case, so a player's
    // own "MyAutoSave1" is hidden too, while "autosave" stays.
    if (gShowAutoSaves == 0 && save.name.find(u"AutoSave") != std::u16string::npos) continue;
    // The path is built again from the bare name, the way DeleteSelectedSave does it, so a game is
    // listed only when that path leads to a file.
    const std::u16string path = SaveGamePath(save.name.c_str());
    if (path.empty() || !PlatformFileExists(path.c_str())) continue;
    PlatformFileModifiedTime(path.c_str(), &save.modified);
    listed.push_back(std::move(save));
  }
  return listed;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The name as the list shows it: control characters as "?", at most 30
// UTF-16 units, cut between whole characters (a surrogate pair stays whole
// or goes).
void ShownName(const std::u16string& name, char16_t* out) {
  // The caller's buffer must hold kNameShown + 1 units, the last one for the closing zero.
  int32_t n = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    if (n >= kNameShown) break;
    const bool pair = IsHighSurrogate(c) && i + 1 < name.size() && IsLowSurrogate(name[i + 1]);
    // With 29 units written, a pair would make 31, more than 30, so the name ends at 29 rather
    // than with half a character.
    if (pair && n + 2 > kNameShown) break;
    out[n++] = c < 32 || c == 127 ? u'?' : c;
    // The step of i takes the low half along, so the loop does not meet it again as a character of
    // its own.
    if (pair) out[n++] = name[++i];
  }
  out[n] = 0;
}

PlatformDateTime LocalTime(int64_t seconds) {
  PlatformDateTime t{};
  PlatformLocalTime(seconds, &t);
  return t;
}

// --- the preview ---

const char16_t* SeasonFormat(uint32_t month) {
  // December is grouped with January and February. A month of 0 also gives winter, and one above
  // 12 falls through to fall, so an odd value from a file still yields a usable format.
  if (month == 12 || month <= 2) return u"@1118@Winter %d";
  if (month <= 5) return u"@1119@Spring %d";
  if (month <= 8) return u"@1120@Summer %d";
  return u"@1121@Fall %d";
}

void DropPreviewPicture() {
  // The picture is looked up by its id, so a call with none loaded does nothing.
  const int32_t number = FindTexture(kPreviewPicture);
  if (number > 0) FreeTexture(number);
}

// The map picture of the peeked file, checked before it is decoded; nothing
// is shown for a picture that does not fit.
void ShowPreviewPicture(ListWidget* w) {
  // The old picture goes first, before any early return, so that one game's map is never kept for
  // another and the id is free again.
  DropPreviewPicture();
  const std::vector<uint8_t>& bytes = LoadedThumbnail();
  int32_t width = 0, height = 0;
  if (bytes.empty() || !SavePictureFits(bytes, &width, &height)) return;
  const int32_t number = LoadTextureMemory(bytes.data(), bytes.size(), kPreviewPicture, 0, gTextureFormat);
  if (number <= 0) return;
  // A captured picture of 256 x 256 gives 192 lines; one of 256 x 100 is shown with its own 100.
  const int32_t lines = height < kPreviewLines ? height : kPreviewLines;
  if (CreateSubTexture(number, Rect{0, 0, width, lines}, kPreviewShown) <= 0) return;
  PictureRow(w, 652, 135, -static_cast<int32_t>(kPreviewShown), 4000);
}

// The peek fills the shared load state (signature, header, map picture) without starting the game,
// and everything shown below is read from that state. The peek must therefore come first, and
// another peek would replace what it left.
void AddPreview(ListWidget* w, int64_t modified) {
  const bool peeked = IsSafeSaveName(gSaveName) && LoadGame(gSaveName, true, nullptr, false);
  const bool whole = peeked && CheckSaveSignature();
  // The header the peek read (only looked at for a whole file).
  const SaveHeader& header = LoadedHeader();
  const uint32_t code = gSaveSignature.checkResult;
  // A file of another format version is refused by the peek but still shows
  // its version line.
  const bool otherFormat = code == SIGNATURE_OTHER_FORMAT &&
                           (peeked || (IsSafeSaveName(gSaveName) && gLastSaveLoadError == SaveLoadError::OTHER_PROGRAM));
  if (!whole && !otherFormat) {
    DropPreviewPicture();
    TextRow(w, 702, 612, kPreviewFont, u"Save file is unreadable");
    return;
  }
  char16_t line[FORMAT_BUFFER_SIZE];
  // The build is padded to three digits: series 4 and build 7 give "v4.007."
  FormatN(FORMAT_BUFFER_SIZE, line, u"Saved as v%d.%3.3d.", static_cast<int32_t>(gSaveSignature.series),
          static_cast<int32_t>(gSaveSignature.build));
  char16_t text[FORMAT_BUFFER_SIZE];
  switch (code) {
    case SIGNATURE_OLDER_MINOR:
      FormatN(FORMAT_BUFFER_SIZE, text, u"%s Warning: older (forward compatible) save format.", line);
      break;
    case SIGNATURE_NEWER_MINOR:
      FormatN(FORMAT_BUFFER_SIZE, text, u"%s Incompatible newer save format (forward only).", line);
      break;
    case SIGNATURE_OTHER_FORMAT:
      FormatN(FORMAT_BUFFER_SIZE, text,
              gSaveSignature.formatVersion < SAVE_FORMAT_VERSION ? u"%s Incompatible save format, from older version."
                                                                 : u"%s Incompatible save format, from newer version.",
              line);
      break;
    default:
      WideCopyN(text, FORMAT_BUFFER_SIZE, line);
      break;
  }
  TextRow(w, 585, 612, kPreviewFont, text);
  // For a file of another format only the version line can be trusted to mean anything; its header
  // is not read.
  if (!whole) return;

  for (uint32_t i = 0; i < 5; ++i) {
    const uint32_t p = header.playerOrder[i];
    // The number comes from the file and is used as an index two lines down, so it is checked
    // first. Neutral and empty places get no control picture.
    if (p == PLAYER_NONE || p >= PLAYER_NEU) continue;
    const bool computer = header.players[p].words[OPTION_COMPUTER_CONTROLLED] != 0;
    // Each display place is 38 pixels below the one before: place 2 lies at 393 + 76 = 469.
    PictureRow(w, 628, 393 + 38 * DisplayPosOfPlayer(p), ControlPicture(p, computer), 2400);
  }
  TextRow(w, 702, 400, kTurnFont, u"@1117@Turn:");
  FormatN(FORMAT_BUFFER_SIZE, text, SeasonFormat(header.month), static_cast<int32_t>(header.year));
  TextRow(w, 830, 400, kSeasonFont, text);
  TextRow(w, 702, 443, kTurnFont, u"@1122@Player:");
  const uint32_t mover = header.currentPlayer;
  // A player number out of range becomes picture 0, for which PictureRow adds nothing.
  PictureRow(w, 830, 443, mover < PLAYER_COUNT ? NationFlagPicture(header.playerList[mover]) : 0, 4000);
  TextRow(w, 702, 486, kTurnFont, u"@1123@Phase:");
  // Phase 4 takes the second picture, production; every other value takes the first.
  PictureRow(w, 830, 486, -static_cast<int32_t>(kPhasePicture + (header.phase == 4 ? 1 : 0)), 4000);
  const PlatformDateTime t = LocalTime(modified);
  // The month comes first and the fields are padded to two digits, so 7 March at 9:05 reads 03/07
  // and 09:05.
  FormatN(FORMAT_BUFFER_SIZE, text, u"%s %2.2d/%2.2d/%d %2.2d:%2.2d", u"@1124@Saved On:", t.month, t.day, t.year,
          t.hour, t.minute);
  TextRow(w, 702, 580, kPreviewFont, text);

  if (gGameKind == 1) {
    const SaveSummary& s = header.summary;
    FormatN(FORMAT_BUFFER_SIZE, text, u"@1125@Console: %d", static_cast<int32_t>(s.words[SUMMARY_DEBUG_COUNT]));
    for (uint32_t p : {PLAYER_GER, PLAYER_JAP, PLAYER_SOV, PLAYER_UN, PLAYER_CHI, PLAYER_NEU}) {
      const int32_t counter = static_cast<int32_t>(s.words[SUMMARY_COUNTERS + p]);
      // Sides whose load counter is zero are left out to keep the line short.
      if (counter <= 0) continue;
      char16_t side[32];
      FormatN(32, side, u"%2.2s: %d", PlayerNameText(p), counter);
      // Each side is written over the closing zero of the text so far, with only the room that is
      // left passed on as the limit. The side's name is cut to two characters: a name "Abcd" with
      // counter 3 adds ", Ab: 3".
      const int32_t n = WideLength(text);
      FormatN(FORMAT_BUFFER_SIZE - n, text + n, u", %s", side);
    }
    TextRow(w, 702, 599, kPreviewFont, text);
  }
  ShowPreviewPicture(w);
}

// --- shared steps ---

void RebuildShownScreens() {
  // The builder reads every option from the globals, so a callback must set its global before it
  // calls this. Both screens are tested because they share most of the callbacks.
  if (IsScreenShown(SCREEN_SAVE)) RefreshScreen(SCREEN_SAVE, false);
  if (IsScreenShown(SCREEN_LOAD)) RefreshScreen(SCREEN_LOAD, false);
  RedrawScreens(0, 1);
}

void BackToMap() {
  ShowScreenAndRedraw(SCREEN_GAME_BAR);
  SwitchToScreen(SCREEN_MAP, 1);
}

// Asks for a password in the text-input box, typed masked, at most 15
// characters; the dialog's own copy is wiped. False when cancelled.
bool AskPassword(const char16_t* prompt, char16_t* answer) {
  // The text-entry dialog is shared with other questions, so the font, filter, mask and length are
  // set here each time. The answer buffer must hold PASSWORD_MAX_CHARACTERS + 1 units.
  SetDialogFont(&gTextEntryDialog, kDialogFont);
  SetDialogCharFilter(&gTextEntryDialog, ENTRY_FILTER_NONE);
  SetDialogMasked(&gTextEntryDialog, true);
  SetDialogMaxLength(&gTextEntryDialog, PASSWORD_MAX_CHARACTERS);
  const bool accepted = AskText(&gTextEntryDialog, answer, prompt, u"", PASSWORD_MAX_CHARACTERS + 1);
  WipeEntryText(&gTextEntryDialog);
  // The mask and the length limit are put back; otherwise the next question, such as the name of a
  // save, would be masked and cut to password length.
  SetDialogMasked(&gTextEntryDialog, false);
  SetDialogMaxLength(&gTextEntryDialog, ENTRY_MAX_LENGTH);
  // A cancelled question leaves an empty answer, which looks like an empty password, so callers
  // must go by the returned flag.
  if (!accepted) answer[0] = 0;
  return accepted;
}

void Wipe(char16_t* text, int32_t size) {
  // Writing through a volatile pointer keeps the compiler from dropping the writes to a buffer
  // that is not read again. The size counts characters, not bytes.
  volatile char16_t* p = text;
  for (int32_t i = 0; i < size; ++i) p[i] = 0;
}

// The password questions come after the full load, when the file has already replaced the running
// game. A refusal therefore cannot go back to the old game; it marks the load as failed and the
// new game as over.
void RefuseLoadedGame() {
  gLoadSucceeded = 0;
  gPhase = PHASE_GAME_OVER;
}

bool AnySideHasFogOfWar() {
  for (uint32_t p = PLAYER_GER; p <= PLAYER_NEU; ++p) {
    if (gPlayers[p].words[OPTION_FOG_OF_WAR] != 0) return true;
  }
  return false;
}

// The read-only view of a loaded game: which side is viewed. False when no
// side was chosen.
bool ChooseViewedSide() {
  // The loaded phase is remembered because gPhase is overwritten on the next line and stays at the
  // handover phase for the view; the tests further down need the phase of the file.
  const uint32_t loadedPhase = gPhase;
  gPhase = PHASE_PBEM_HANDOVER;
  char16_t answer[PASSWORD_MAX_CHARACTERS + 1] = {};
  bool answered = true;
  // Only play-by-mail games ask here. For the other kinds the answer stays empty.
  if (gGameKind == 1) {
    answered = AskPassword(u"Viewing mode, enter password for viewing Player (empty for Neutral)", answer);
  }
  // As an unsigned number, -1 lies above every player, so the check after the loop sees both a
  // cancelled question and a "no" to every side as "no side chosen".
  gCurrentPlayer = static_cast<uint32_t>(-1);
  for (uint32_t p : {PLAYER_NEU, PLAYER_GER, PLAYER_JAP, PLAYER_SOV, PLAYER_CHI, PLAYER_UN}) {
    if (!answered) break;
    bool offered = true;
    // In an ordinary game each side is offered in turn. Otherwise only sides that fit the answer
    // are, so an empty answer offers just those without a password.
    if (gGameKind != 0) {
      // Each side's password is compared as a whole through its hash; an
      // empty answer matches the sides without one (Neutral has none).
      offered = answer[0] == 0 ? !PbemPasswordIsSet(p) : CheckPbemPassword(p, answer);
    }
    if (offered && AskYesNo(u"Load in read only mode as player %s", PlayerNameText(p)) != 0) {
      gCurrentPlayer = p;
      break;
    }
  }
  // The password is cleared here, ahead of every return below.
  Wipe(answer, PASSWORD_MAX_CHARACTERS + 1);
  const uint32_t viewed = gCurrentPlayer;
  if (viewed >= PLAYER_COUNT) {
    RefuseLoadedGame();
    ShowMessagePopup(u"@858@Wrong password!");
    return false;
  }
  // The neutral view takes on fog of war as soon as one side plays with it, so that choosing
  // Neutral does not go round that option.
  if (viewed == PLAYER_NEU) gPlayers[PLAYER_NEU].words[OPTION_FOG_OF_WAR] = AnySideHasFogOfWar() ? 1 : 0;
  // gSideToMove still names the side from the file, because LoadWithPasswords stored it before
  // gCurrentPlayer was changed above. Only that side, past the start of its turn, gets the
  // position as it stands.
  if (viewed == gSideToMove && loadedPhase != PHASE_TURN_START && viewed != PLAYER_NEU) {
    gViewIsCurrent = 1;
  } else {
    gViewIsCurrent = 0;
    // For every other view, intelligence is rolled for each player and spotting is then worked out
    // for the viewed side.
    for (uint32_t p = 0; p < PLAYER_COUNT; ++p) gTurnHooks.IntelligenceRolls(p, 1);
    gTurnHooks.UpdateSpotting(0, 0, 1, viewed);
  }
  if (loadedPhase == PHASE_GAME_OVER) {
    SwitchToScreen(SCREEN_VICTORY, 1);
    RedrawScreens(0, 1);
  }
  return true;
}

// The side to move's password, asked whenever it has one.
bool CheckMoverPassword() {
  const uint32_t mover = gCurrentPlayer;
  if (!PbemPasswordIsSet(mover)) return true;
  char16_t prompt[FORMAT_BUFFER_SIZE];
  FormatN(FORMAT_BUFFER_SIZE, prompt, u"@856@Enter password for %s player", PlayerNameText(mover));
  char16_t answer[PASSWORD_MAX_CHARACTERS + 1] = {};
  // A cancelled question skips the check and counts as a wrong password.
  const bool right = AskPassword(prompt, answer) && CheckPbemPassword(mover, answer);
  Wipe(answer, PASSWORD_MAX_CHARACTERS + 1);
  if (right) return true;
  RefuseLoadedGame();
  ShowMessagePopup(u"@858@Wrong password!");
  return false;
}

void ApplyDebugControlOverride() {
  // 0 changes nothing, a value from 1 to 6 frees only the side of that number from computer
  // control, and 7 or more frees all sides in the loop. With 3, every side but 3 is skipped; with
  // 9, none is.
  const uint32_t k = gPrefs.words[PREF_CONTROL_OVERRIDE];
  if (k == 0) return;
  for (uint32_t p = PLAYER_GER; p <= PLAYER_NEU; ++p) {
    if (k != p && k < 7) continue;
    gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] = 0;
    gPlayers[p].words[OPTION_COMPUTER_PRODUCTION] = 0;
  }
}

void CaptureHook(int32_t arg) { CaptureSaveThumbnail(arg); }

}  // namespace

// --- checks ---

bool IsSafeSaveName(const char16_t* name) {
  // The name is later joined to a folder and an extension, so it must not be able to lead
  // elsewhere. PromptSaveName, DeleteSelectedSave, LoadWithPasswords and the preview all ask here
  // before they touch a file.
  if (name == nullptr) return false;
  const int32_t length = WideLength(name);
  if (length < 1 || length > SAVE_NAME_MAX_CHARACTERS) return false;
  for (int32_t i = 0; i < length; ++i) {
    const char16_t c = name[i];
    if (c < 32 || c == 127 || c == u'/' || c == u'\\' || c == u':') return false;
    // At the last character this reads the closing zero, which is still inside the string. Single
    // dots are allowed: "a.b" passes and "a..b" does not.
    if (c == u'.' && name[i + 1] == u'.') return false;
  }
  return true;
}

// Accepts only an uncompressed 32-bit DDS picture whose bytes are all there, so that sizes claimed
// by a file are proved before the decoder sees them. The two results are optional and are written
// only on success.
bool SavePictureFits(const std::vector<uint8_t>& bytes, int32_t* width, int32_t* height) {
  constexpr size_t kHeader = 128;
  constexpr size_t kMostBytes = kHeader + size_t{4} * SAVE_PREVIEW_MAX_SIDE * SAVE_PREVIEW_MAX_SIDE;
  // The lower limit comes first because the header fields below are read without further checks;
  // the highest one ends at byte 91.
  if (bytes.size() < kHeader || bytes.size() > kMostBytes) return false;
  // Puts the number together byte by byte, low byte first, so it needs no alignment and does not
  // depend on the machine's byte order.
  auto word = [&bytes](size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
  };
  constexpr uint32_t kMagic = 0x20534444;  // "DDS "
  constexpr uint32_t kRgb = 0x40;
  constexpr uint32_t kFourCc = 0x4;
  if (word(0) != kMagic || word(4) != 124 || word(76) != 32) return false;
  // Exactly 32 bits per pixel is what makes the 4 bytes per pixel in the size check below correct.
  if ((word(80) & kRgb) == 0 || (word(80) & kFourCc) != 0 || word(88) != 32) return false;
  const uint32_t h = word(12), w = word(16);
  if (w < 1 || h < 1 || w > SAVE_PREVIEW_MAX_SIDE || h > SAVE_PREVIEW_MAX_SIDE) return false;
  // Both sides are already limited and the product is formed as size_t, so it cannot wrap. A 256 x
  // 256 picture needs 128 + 262144 = 262272 bytes; extra bytes after that are accepted.
  if (bytes.size() < kHeader + size_t{4} * w * h) return false;
  if (width != nullptr) *width = static_cast<int32_t>(w);
  if (height != nullptr) *height = static_cast<int32_t>(h);
  return true;
}

// --- building and painting ---

void BuildSaveLoadScreen(int32_t screen) {
  const bool saving = ScreenIdOf(screen) == SCREEN_SAVE;
  LoadScreenArt();
  SetCurrentScreen(screen);
  SelectFont(kScreenFont, true);
  SetFontColour(kScreenTextColour);
  // The screen is laid out for 1024 x 768 and placed at this origin. Row positions count from the
  // corner of their own list, so only the two rectangles need it.
  int32_t ox = 0, oy = 0;
  GetScreenGeometry(screen, &ox, &oy, nullptr, nullptr);

  ListWidget* w = &gSaveLoadButtons;
  PrepareList(w, screen, Rect{ox, oy, ox + 1024, oy + 768});
  ListWidget* list = &gSaveListWidget;
  const Rect listRect{ox + 60, oy + 125, ox + 510, oy + 618};
  PrepareList(list, screen, listRect);
  SetStateTextColour(list, 2, kYellow);

  AddExitRow(w, 974, 1, EXIT_PICTURE_TOP, kRowFlags, CloseSaveLoadScreen);
  SetHelpText(screen, EXIT_BUTTON_VALUE, u"@1101@Exit the %s game screen.", saving ? u"@1099@save" : u"@1100@load");

  // Rows of the buttons that make sense only with a marked game; -1 marks a free place. The load
  // screen fills one place and the save screen two.
  int32_t needsSelection[3] = {-1, -1, -1};
  if (saving) {
    ButtonRow(w, 64, 645, kSaveNewButton, SAVE_NEW_GAME, PromptSaveName);
    SetHelpText(screen, SAVE_NEW_GAME, u"@1102@Save a new game");
    CentredTitle(w, 250, 21, gGameKind == 1 ? u"@1103@PBEM Save Game" : u"@1104@Save Game");
    needsSelection[0] = ButtonRow(w, 102, 645, kSaveOverButton, SAVE_OVER_GAME, PromptSaveName);
    SetHelpText(screen, SAVE_OVER_GAME, u"@1105@Save over current marked game");
    needsSelection[1] = ButtonRow(w, 139, 645, kDeleteButton, SAVE_DELETE_GAME, DeleteSelectedSave);
    SetHelpText(screen, SAVE_DELETE_GAME, u"@1106@Delete this save game.");
  } else {
    needsSelection[0] = ButtonRow(w, 64, 645, kLoadButton, LOAD_GAME, LoadSelectedSave);
    SetHelpText(screen, LOAD_GAME, u"@1107@Load the selected save game file.");
    CentredTitle(w, 250, 21, gGameKind == 1 ? u"@1108@Load PBEM Game" : u"@1109@Load Game");
    // This box and the network box both show gGameKind, which holds a single value, so at most one
    // of them is ticked.
    CheckBoxRow(w, screen, 284, 687, LOAD_PBEM_SAVES, gGameKind == 1, ToggleLoadGameKind,
                u"@1110@Load PBEM or regular saved games.", u"@1111@SHOW PBEM SAVES");
    CheckBoxRow(w, screen, 284, 717, LOAD_NETWORK_GAME, gGameKind == 2, ToggleLoadGameKind,
                u"@2046@Load game and Play network game.", u"@2047@PLAY AS NETWORK GAME");
    CheckBoxRow(w, screen, 610, 657, LOAD_VIEW_MODE, gViewModeLoad != 0, ToggleViewModeLoad,
                u"Load in viewing mode (read only).", u"LOAD IN VIEW MODE");
  }
  CheckBoxRow(w, screen, 284, 657, SAVE_SHOW_AUTOSAVES, gShowAutoSaves != 0, ToggleAutoSaveList,
              u"@1112@Show auto saves.", u"@1115@SHOW AUTOSAVES");
  const uint32_t arrow = gSaveSortDescending != 0 ? kSortDescending : kSortAscending;
  ButtonRow(w, 139, 98, arrow, SAVE_SORT_BY_NAME, SortSaveList);
  SetHelpText(screen, SAVE_SORT_BY_NAME, u"@1113@Sort by name column.");
  ButtonRow(w, 442, 98, arrow, SAVE_SORT_BY_DATE, SortSaveList);
  SetHelpText(screen, SAVE_SORT_BY_DATE, u"@1114@Sort by date column.");

  // The saved games.
  gSaveName[0] = 0;
  const std::vector<ListedSave> saves = ListSaves();
  SelectFont(kNameFont, true);
  // Gives the line height of the selected font, so the font must be chosen just before it.
  const int32_t lineHeight = TextExtent(nullptr, -1);
  bool selected = false;
  int64_t selectedTime = 0;
  for (size_t k = 0; k < saves.size(); ++k) {
    const int32_t i = static_cast<int32_t>(k);
    const int32_t y = i * lineHeight;
    char16_t shown[kNameShown + 1];
    ShownName(saves[k].name, shown);
    // File names come from the player, so the row is added as literal text.
    PlayerTextRow(list, 1, y, kNameFont, shown);
    SetCurrentRowFlags(list, kRowFlags);
    SetCurrentRowValue(list, SAVE_ROW + i);
    SetCurrentRowCallback(list, SelectSaveRow);
    // The name goes into group 1 and the date into group 2 under the same index i, which ties the
    // two cells of one game together when the rows are arranged.
    SetRowGroup(list, 1, i, 0);
    SetHelpText(screen, SAVE_ROW + i, u"@1116@Select this saved game.");
    // gSaveName was emptied before the loop and is filled only here, with the full name rather
    // than the shortened one. When no index matches it stays empty, and the save, delete and load
    // callbacks then return at once.
    if (static_cast<uint32_t>(i) == gSaveListSelection) {
      SetCurrentRowState(list, 2);
      WideCopyN(gSaveName, MENU_TEXT_CHARACTERS, saves[k].name.c_str());
      selected = true;
      selectedTime = saves[k].modified;
    }
    const PlatformDateTime t = LocalTime(saves[k].modified);
    char16_t date[32];
    FormatN(32, date, u"%2.2d/%2.2d/%d", t.month, t.day, t.year);
    TextRow(list, 341, y, kNameFont, date);
    // Year, month and day make one number that sorts by date: 7 March 1942 becomes 19420307. The
    // time of day is not part of it.
    SetRowGroup(list, 2, i, t.year * 10000 + t.month * 100 + t.day);
  }
  // Sorting by date uses mode 3 on group 2, where the date numbers are; sorting by name uses mode
  // 2 on group 1, whose numbers are all 0.
  SetListGroupMode(list, gSaveSortColumn == 2 ? 3 : 2);
  SetListOpenGroup(list, gSaveSortColumn == 2 ? 2 : 1);
  SetListGroupParam(list, gSaveSortDescending != 0 ? 1 : 0);
  // Must follow the three settings above, and the scrolling below must follow it, since arranging
  // moves the rows.
  ArrangeGroupedRows(list);
  SetListScrollMode(list, LIST_SCROLL_VERTICAL);
  SetWidgetFrame(-1, listRect.top, listRect.right, listRect.bottom, list, 0, 1);
  if (selected) ScrollToRow(list, SAVE_ROW + static_cast<int32_t>(gSaveListSelection));

  if (!selected) {
    for (int32_t row : needsSelection) {
      // State 4 goes to the buttons that need a marked game; the preview is then skipped because
      // there is no name to peek at.
      if (row >= 0) SetRowState(w, row, 4);
    }
    DropPreviewPicture();
    return;
  }
  AddPreview(w, selectedTime);
}

void PaintSaveLoadScreen(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  int32_t ox = 0, oy = 0;
  GetScreenGeometry(screen, &ox, &oy, nullptr, nullptr);
  // The whole window is blackened first, because the background covers only its own area at the
  // screen's origin and may not have loaded.
  Rect all{0, 0, gScreenWidth, gScreenHeight};
  FillRectangle(&all, kOpaqueBlack, &gClipRect);
  const uint32_t background = ScreenIdOf(screen) == SCREEN_SAVE ? kSaveBackground : kLoadBackground;
  if (FindTexture(background) > 0) {
    DrawSpriteById(-static_cast<int32_t>(background), static_cast<float>(ox), static_cast<float>(oy), &gClipRect,
                   kWhite, 0.0f, 4000, 0, nullptr);
  }
  DrawListWidget(&gSaveListWidget, false);
  DrawListWidget(&gSaveLoadButtons, false);
}

// --- the row callbacks ---

void CloseSaveLoadScreen(int32_t) {
  // The save screen lies over a running game and returns to the map; the load screen only drops
  // its own layer and uncovers what was below.
  if (IsScreenShown(SCREEN_SAVE)) {
    BackToMap();
    return;
  }
  SetScreenLayerById(SCREEN_LOAD, 0);
  RedrawScreens(0, 1);
}

void PromptSaveName(int32_t value) {
  if (value == SAVE_NEW_GAME) {
    char16_t answer[SAVE_NAME_MAX_CHARACTERS + 1] = {};
    SetDialogFont(&gTextEntryDialog, kDialogFont);
    SetDialogCharFilter(&gTextEntryDialog, ENTRY_FILTER_ALPHANUMERIC);
    SetDialogMaxLength(&gTextEntryDialog, SAVE_NAME_MAX_CHARACTERS);
    const bool accepted = AskText(&gTextEntryDialog, answer, u"@1094@Enter name for save game:", gSaveName,
                                  SAVE_NAME_MAX_CHARACTERS + 1);
    // The shared dialog gets its usual filter and length back before the answer is looked at, so a
    // cancelled question restores them too.
    SetDialogCharFilter(&gTextEntryDialog, ENTRY_FILTER_NONE);
    SetDialogMaxLength(&gTextEntryDialog, ENTRY_MAX_LENGTH);
    if (!accepted || answer[0] == 0) return;
    WideCopyN(gSaveName, MENU_TEXT_CHARACTERS, answer);
  }
  if (gSaveName[0] == 0) return;
  // However the name came (typed, pasted, from the list), it becomes a file
  // name only when it stays a plain name.
  if (!IsSafeSaveName(gSaveName)) {
    ShowMessagePopup(u"%s", kRefusedName);
    return;
  }
  // A unit still held by the player is put down before saving, and its path is invalidated first,
  // so the file is not written in the middle of a move.
  if (gSelection.heldUnit != 0) {
    gGameHooks.InvalidateUnitPath(gSelection.heldUnit);
    DropHeldUnit(gSelection.heldArea, false);
  }
  if (SaveGame(gSaveName)) {
    ShowMessagePopup(u"@1095@Saved game %s", LiteralText{gSaveName});
    SetScreenLayerById(SCREEN_SAVE, 0);
    // In a play-by-mail game a save after the start of the turn leads to the question about
    // leaving for the main menu instead of back to the map.
    if (gGameKind == 1 && gPhase != PHASE_TURN_START) {
      ConfirmExitToMainMenu(-1);
      return;
    }
  } else {
    ShowMessagePopup(u"@1096@ERROR unable to save into slot %s", LiteralText{gSaveName});
  }
  BackToMap();
}

void DeleteSelectedSave(int32_t) {
  if (gSaveName[0] == 0) return;
  if (!IsSafeSaveName(gSaveName)) {
    ShowMessagePopup(u"%s", kRefusedName);
    return;
  }
  if (AskYesNo(u"Delete the saved game %s? It cannot be brought back.", LiteralText{gSaveName}) == 0) return;
  const std::u16string path = SaveGamePath(gSaveName);
  if (!path.empty()) PlatformDeleteFile(path.c_str());
  // The list is read from the folder again whatever the deletion did, so it shows the files that
  // are really there.
  RebuildShownScreens();
}

void LoadSelectedSave(int32_t) {
  if (gSaveName[0] == 0) return;
  // Neither way on is handed a file name: this flag and gSaveName carry the choice to the code
  // that starts the game.
  gLoadSavedGame = 1;
  if (gGameKind == 2) {
    if (RefuseNetworkPlay()) return;
    // A network game is not loaded yet; the online setup screen comes first.
    SetScreenLayerById(SCREEN_LOAD, 0);
    ShowScreen(SCREEN_ONLINE_SETUP);
    RedrawScreens(0, 1);
    return;
  }
  StartOrLoadGame(0);
  RedrawScreens(0, 1);
}

void ToggleLoadGameKind(int32_t value) {
  const uint8_t kind = value == LOAD_NETWORK_GAME ? 2 : 1;
  // The network check runs only when the option is being switched on. The rebuild after a refusal
  // draws the box unticked again.
  if (kind == 2 && gGameKind != 2 && RefuseNetworkPlay()) {
    RebuildShownScreens();
    return;
  }
  // A click on the ticked box goes back to an ordinary game (0), and a click on the other box
  // switches straight over. The kind also picks the extension, so the list changes with it.
  gGameKind = gGameKind == kind ? 0 : kind;
  RefreshScreen(SCREEN_MAIN_MENU, false);
  RebuildShownScreens();
}

void ToggleAutoSaveList(int32_t) {
  gShowAutoSaves = 1 - (gShowAutoSaves != 0 ? 1 : 0);
  RebuildShownScreens();
}

void SortSaveList(int32_t value) {
  const uint32_t column = value == SAVE_SORT_BY_DATE ? 2 : 1;
  // A new column starts in ascending order; a second click on the same column turns the order
  // round.
  if (gSaveSortColumn != column) {
    gSaveSortColumn = column;
    gSaveSortDescending = 0;
  } else {
    gSaveSortDescending = gSaveSortDescending != 0 ? 0 : 1;
  }
  RebuildShownScreens();
}

void ToggleViewModeLoad(int32_t) {
  gViewModeLoad = gViewModeLoad != 0 ? 0 : 1;
  RebuildShownScreens();
}

void SelectSaveRow(int32_t value) {
  // Lower values belong to buttons. The value SAVE_ROW + 12 marks index 12, and the rebuild then
  // fills gSaveName and the preview from it.
  if (value < SAVE_ROW) return;
  gSaveListSelection = static_cast<uint32_t>(value - SAVE_ROW);
  RebuildShownScreens();
}

// --- loading ---

bool LoadWithPasswords(int32_t nameIsFullPath) {
  // A name of the list (or typed) is used as a file name only when it stays
  // a plain name; a whole path comes from the command line.
  const bool fullPath = nameIsFullPath != 0;
  const bool nameOk = fullPath ? gSaveName[0] != 0 : IsSafeSaveName(gSaveName);
  // The file is judged whole before anything of the running game changes: a
  // save of a newer version by its signature (a peek), a damaged one by the
  // load, which checks everything before it replaces the game. A refused
  // file leaves the running game exactly as it was.
  const bool accepted = nameOk && LoadGame(gSaveName, true, nullptr, fullPath) &&
                        gSaveSignature.checkResult != SIGNATURE_NEWER_MINOR;
  if (!accepted || !LoadGame(gSaveName, false, nullptr, fullPath)) {
    ShowMessagePopup(u"@859@ERROR loading save file %s failed!", LiteralText{gSaveName});
    return false;
  }
  gViewIsCurrent = 1;
  // The old selection refers to units and areas of the game that has just been replaced.
  std::memset(&gSelection, 0, sizeof gSelection);
  FixWarReadinessTables();
  // Must come before ChooseViewedSide, which puts the viewed side into gCurrentPlayer.
  gSideToMove = gCurrentPlayer;

  // Viewing replaces the mover's password question with the choice of a side, which checks
  // passwords itself.
  if (gViewModeLoad != 0) {
    if (!ChooseViewedSide()) return false;
  } else if (gGameKind == 1) {
    if (!CheckMoverPassword()) return false;
  }
  // A load for viewing is not reported as a play-by-mail load.
  if (gGameKind == 1 && gViewModeLoad == 0 && !gLastLoadedPath.empty()) AfterPbemLoad(gLastLoadedPath.c_str());
  ApplyDebugControlOverride();

  RefreshScreen(SCREEN_GAME_BAR, false);
  LayoutScreens();
  gMapDirty = 1;
  // A network player who is not the host gets no message about the loaded file.
  if (gGameKind == 2 && gNetHost == 0) return true;
  // An unexpected side falls back to 0 so that the index into the counters stays in range.
  const uint32_t side = gSideToMove < PLAYER_COUNT ? gSideToMove : 0;
  const int32_t counter = static_cast<int32_t>(gSaveSummary.words[SUMMARY_COUNTERS + side]);
  // A first load, with the counter at 1, gets the plain message; the number is given from the
  // second on.
  if (counter > 1) {
    ShowMessagePopup(u"@857@%s loaded. Load counter is %d", LiteralText{gSaveName}, counter);
  } else {
    ShowMessagePopup(u"@857@%s loaded", LiteralText{gSaveName});
  }
  return true;
}

// --- the map picture of the next save ---

void CaptureSaveThumbnail(int32_t) {
  if (gScreensLive == 0) return;
  const TextureRecord* capture = gCaptureTexture > 0 ? TextureRecordOf(gCaptureTexture) : nullptr;
  // Direct3D 9 textures in the default pool do not survive a device reset, so the kept target is
  // made again when its texture is gone.
  if (capture == nullptr || capture->texture == nullptr) {
    gCaptureTexture = CreateBlankTexture(kCaptureSize, kCaptureSize, TEXTURE_FORMAT_A8R8G8B8,
                                         TEXTURE_USAGE_RENDER_TARGET, TEXTURE_POOL_DEFAULT);
  }
  const int32_t width = gScreenWidth, height = gScreenHeight;
  if (gCaptureTexture <= 0 || width < 2 || height < 2) return;
  // The screens are first drawn at full size into this texture and then shrunk as one picture, so
  // their layout need not fit 256 x 192.
  const int32_t screens = CreateBlankTexture(width, height, TEXTURE_FORMAT_A8R8G8B8, TEXTURE_USAGE_RENDER_TARGET,
                                             TEXTURE_POOL_DEFAULT);
  if (screens <= 0) return;

  // The picture shows no units when any side plays with fog of war.
  const uint32_t displayMode = gMapDisplayMode;
  for (uint32_t p = 1; p < PLAYER_COUNT; ++p) {
    if (PlayerOptionWord(p, OPTION_FOG_OF_WAR) != 0) gMapDisplayMode = 0;
  }
  bool drawn = false;
  if (DrawIntoTexture(screens)) {
    ClearBackBuffer(kOpaqueBlack);
    RedrawScreens(0, 0);
    if (DrawIntoTexture(gCaptureTexture)) {
      ClearBackBuffer(kOpaqueBlack);
      // The whole screen into the top 256 x 192; the rest stays black.
      gScreenWidth = kCaptureSize;
      gScreenHeight = kPreviewLines;
      // Uses the saved size, since the screen size globals have just been set to the small
      // picture.
      const Rect source{0, 0, width, height};
      if (BeginSceneNested() > 0) {
        // The two directions are scaled separately: a 1024 x 768 screen shrinks by 0.25 both ways,
        // a 1920 x 1080 one by about 0.133 and 0.178, so wide screens come out narrower.
        DrawSprite(TextureRecordOf(screens), 0.0f, 0.0f, nullptr, kWhite, 0.0f, 4000, 0, &source,
                   static_cast<float>(kCaptureSize) / static_cast<float>(width),
                   static_cast<float>(kPreviewLines) / static_cast<float>(height));
      }
      EndSceneNested();
      // The real size must be back before anything else is drawn or laid out.
      gScreenWidth = width;
      gScreenHeight = height;
      drawn = true;
    }
  }
  // Drawing goes back to the screen whether or not the steps above succeeded.
  DrawIntoTexture(0);
  std::vector<uint8_t> picture;
  // When drawing or encoding fails, no new picture is handed over.
  if (drawn && EncodeTextureDds(gCaptureTexture, &picture) && !picture.empty()) {
    SetCapturedThumbnail(picture.data(), picture.size());
  }
  FreeTexture(screens);
  gMapDisplayMode = displayMode;
}

// --- installation ---

void InstallSaveLoadScreens() {
  for (int32_t id : {SCREEN_SAVE, SCREEN_LOAD}) {
    ScreenCallbackSet& set = gScreenCallbacks[id];
    set.OnDraw = PaintSaveLoadScreen;
    set.OnOpen = BuildSaveLoadScreen;
    set.OnClose = CloseScreenDefault;
    set.OnMouseOver = ShowHoverHelp;
    // The screens cover the menu and the map: a click that no control takes
    // ends with them.
    set.OnMouseButton = StopMouse;
  }
  // The loading code reaches LoadWithPasswords and the capture only through these pointers, so
  // this must run before the first load or save.
  gLoadWithPasswords = LoadWithPasswords;
  gInterfaceHooks.CaptureSaveThumbnail = CaptureHook;
}

void ResetSaveLoadScreens() {
  DropPreviewPicture();
  if (gCaptureTexture > 0) FreeTexture(gCaptureTexture);
  // The zero makes the next capture create a new target and keeps a second call from freeing the
  // same number twice.
  gCaptureTexture = 0;
  DestroyListWidget(&gSaveLoadButtons);
  DestroyListWidget(&gSaveListWidget);
}
