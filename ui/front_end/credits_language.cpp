/*
 * Builds, draws and closes the credits and the language screen through callbacks held in
 * gScreenCallbacks. Opening the credits resets font and colour and then feeds the credits file
 * line by line to LoadCreditsText, which appends text rows to a scrolling list. Opening the
 * language screen makes one row for each language, and a click passes the row's value to
 * ReloadLanguage, which swaps the language table, art and scenario list and refreshes the screen.
 * Closing a screen frees its background but keeps its lists, which the next opening empties and
 * fills again.
 */
#include "ui/front_end/credits_language.h"

#include "engine/engine_dx9.h"
#include "engine/fonts.h"
#include "engine/language.h"
#include "engine/list_widget.h"
#include "engine/menu_buttons.h"
#include "engine/primitives.h"
#include "engine/printf.h"
#include "engine/screens.h"
#include "engine/script_file.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/startup/art_file.h"
#include "game/startup/game_data.h"
#include "game/startup/preferences.h"
#include "game/scenario/scenario_list.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/main_loop.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/popup_art.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"

// The exit button has a list of its own because gCreditsText scrolls and has a smaller rectangle;
// in that list the button would move with the text.
ListWidget gCreditsButtons;
ListWidget gCreditsText;
// A value of 0 or less makes the next opening load the picture again.
int32_t gCreditsBackground = 0;
ListWidget gLanguageList;
int32_t gLanguageBackground = 0;

namespace {

constexpr uint32_t kColourKey = 0xFFFF00FFu;
// Measured from the top of the screen: the lists of both screens cover the 570 pixels between 170
// and 740.
constexpr int32_t kListTop = 170;
constexpr int32_t kListBottom = 740;
constexpr int32_t kFlagWidth = 113;
constexpr int32_t kFlagHeight = 59;
constexpr int32_t kFlagLanguages = 6;  // languages 1 .. 6 have flag buttons
constexpr uint32_t kRowPictures = ROW_HAS_PICTURES | ROW_SELECTABLE;
constexpr uint32_t kRowText = ROW_HAS_TEXT | ROW_SELECTABLE;

void EnsureList(ListWidget* widget) {
  // Creation happens once; afterwards rowCapacity is no longer 0 and the list is reused.
  if (widget->rowCapacity == 0) CreateListWidget(widget, 64);
}

// Releases a held background and marks it as none.
void ReleaseTexture(int32_t* number) {
  if (*number > 0) FreeTexture(*number);
  *number = 0;
}

void DrawBackground(int32_t number, const Rect& rect) {
  if (number <= 0) return;
  DrawTextureScaled(number, rect.left, rect.top, &gClipRect, 0.0f, 4000);
}

void ExitRow(ListWidget* w, ListRowClick onClick, int32_t screen, const char16_t* help) {
  AddExitRow(w, 974, 0, EXIT_PICTURE_BOTTOM, kRowPictures, onClick);
  // The help text is attached by row value, so it has to use the same value that AddExitRow gives
  // the row.
  SetHelpText(screen, EXIT_BUTTON_VALUE, help);
}

// --- the credits file ---

int32_t gCreditsFont = 6;

// Compares the first token of the line with the keyword; the buffer takes at most 63 characters
// and the terminator.
bool KeywordIs(ScriptFile* sf, const char16_t* keyword) {
  char16_t word[64];
  GetTokenText(sf, 0, word, 64, true);
  return WideCompare(word, keyword) == 0;
}

}  // namespace

// The line handler of the credits file; keywords match case included.
void LoadCreditsText(ScriptFile* sf) {
  ListWidget* w = &gCreditsText;
  if (KeywordIs(sf, u"CreditText")) {
    // A text line needs four tokens: the keyword, x, y and the text. Shorter lines are skipped
    // without an error.
    if (sf->tokenCount < 4) return;
    const int32_t x = GetTokenNumber(sf, 1);
    const int32_t y = GetTokenNumber(sf, 2);
    char16_t text[SCRIPT_TEXT_MAX];
    GetTokenText(sf, 3, text, SCRIPT_TEXT_MAX);
    // Selected before the cell is added and measured, so that the row gets the size of the font in
    // force at this line.
    SelectFont(static_cast<uint32_t>(gCreditsFont), true);
    // The file gives y from the top of the screen, while rows are placed within the list: y 200
    // becomes 30. The row count is the index of the next free row, so lines are appended.
    SetRowColours(w, GetListRowCount(w), x, y - kListTop);
    AddTextCell(w, u"%s", text);
    RemeasureRow(w);
    // Without ROW_SELECTABLE, so the credits lines are plain text and not buttons.
    SetCurrentRowFlags(w, ROW_HAS_TEXT);
  } else if (KeywordIs(sf, u"Font")) {
    if (sf->tokenCount < 2) return;
    // Kept in the global because it applies to the text lines that follow, until the next Font
    // line.
    gCreditsFont = GetTokenNumber(sf, 1);
    SelectFont(static_cast<uint32_t>(gCreditsFont), true);
  } else if (KeywordIs(sf, u"FontColor")) {
    if (sf->tokenCount < 2) return;
    char16_t colour[64];
    GetTokenText(sf, 1, colour, 64);
    SetStateTextColour(w, 0, static_cast<uint32_t>(ParseHexText(colour)));
  }
}

void ReadCreditsFile() {
  ScriptFile reader;
  SetScriptLineHandler(&reader, LoadCreditsText);
  SetScriptErrorHandler(&reader, ReportEngTextError);
  int lines = 0;
  const int32_t language = PreferenceWord(PREF_LANGUAGE);
  // Language 0 has no file of its own and goes straight to the general one. Language 3 asks for
  // ostravocreditsLang03.txt, as the number is padded to two digits.
  if (language > 0) {
    char16_t name[64];
    FormatToBuffer(name, u"ostravocreditsLang%2.2d.txt", language);
    lines = LoadScriptFile(&reader, name, false);
  }
  // A language file that is missing or yields no lines falls back to the general credits. The same
  // reader is used, so both handlers stay in place.
  if (lines <= 0) LoadScriptFile(&reader, u"ostravocredits.txt", false);
  FreeScriptFile(&reader);
}

void BuildCreditsScreen(int32_t screen) {
  SetCurrentScreen(screen);
  const Rect rect = ScreenRectOf(screen);
  if (gCreditsBackground <= 0) {
    gCreditsBackground = LoadTextureFile(u"gui/creditscreen.bmp", CREDITS_BACKGROUND_ID, kColourKey, 0, false);
  }
  ListWidget* buttons = &gCreditsButtons;
  EnsureList(buttons);
  SetListScreen(buttons, screen);
  ResetListRows(buttons, 0);
  SetListRect(buttons, rect);
  ListWidget* text = &gCreditsText;
  EnsureList(text);
  SetListScreen(text, screen);
  ResetListRows(text, 0);
  SetListRect(text, Rect{rect.left, rect.top + kListTop, rect.right, rect.top + kListBottom});
  // Font and colour return to their defaults before the file is read; otherwise a Font or
  // FontColor line from the last opening would still affect the first lines of this one.
  gCreditsFont = 6;
  SelectFont(6, true);
  SetStateBackColour(text, 0, 0);
  SetStateTextColour(text, 0, 0xFF000000u);
  ExitRow(buttons, ExitCreditsScreen, screen, u"@1132@Exit credit screen.");
  ReadCreditsFile();
  SetWidgetFrame(rect.left + 40, rect.top + kListTop, rect.left + 59, rect.top + 720, text, 0, 1);
  SetListScrollMode(text, LIST_SCROLL_VERTICAL);
}

void PaintCredits(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  DrawBackground(gCreditsBackground, ScreenRectOf(screen));
  DrawListWidget(&gCreditsButtons, false);
  DrawListWidget(&gCreditsText, false);
}

void CloseCredits(int32_t screen) {
  // The release also sets the number to 0, which BuildCreditsScreen relies on to load the picture
  // again.
  ReleaseTexture(&gCreditsBackground);
  CloseScreenDefault(screen);
}

void ExitCreditsScreen(int32_t) {
  // Layer 0 means not shown; IsScreenShown tests for a layer above 0.
  SetScreenLayerById(SCREEN_CREDITS, 0);
  RedrawScreens(0, 1);
}

// --- language screen ---

namespace {

void LoadFlagButtons() {
  // The loaded sheet stands for its frames too: while it is present the cutting below is skipped.
  if (FindTexture(LANGUAGE_FLAGS_ID) > 0) return;
  const int32_t sheet = LoadTextureFile(u"gui/langflagbuttons.bmp", LANGUAGE_FLAGS_ID, kColourKey, 0, false);
  if (sheet <= 0) return;
  const TextureRecord* r = TextureRecordOf(sheet);
  const int32_t width = r != nullptr ? r->width : 0;
  // The sheet is not in language order. The 5 frames of language 1 start at y 0, the 20 frames of
  // languages 2 to 5 at y 180 and the 5 of language 6 at y 60, but their ids run on without a gap,
  // as HasFlag and BuildLanguageChoice expect.
  MakeSubTextureFrames(sheet, kFlagWidth, kFlagHeight, 5, 0, 0, width, LANGUAGE_FLAG_FRAMES, 0, 0, 0);
  MakeSubTextureFrames(sheet, kFlagWidth, kFlagHeight, 20, 0, 180, width, LANGUAGE_FLAG_FRAMES + 5, 0, 0, 0);
  MakeSubTextureFrames(sheet, kFlagWidth, kFlagHeight, 5, 0, 60, width, LANGUAGE_FLAG_FRAMES + 25, 0, 0, 0);
}

bool HasFlag(uint32_t language) {
  if (language < 1 || language > kFlagLanguages) return false;
  // Language 3 has the frames 82020 to 82024. If one of the five is missing the language is shown
  // by name.
  const uint32_t first = LANGUAGE_FLAG_FRAMES + 5 * (language - 1);
  for (uint32_t k = 0; k < 5; ++k) {
    if (FindTexture(first + k) <= 0) return false;
  }
  return true;
}

// Places the current row, width wide, centred on x.
void CentreRow(ListWidget* w, int32_t width, int32_t x, int32_t y) {
  // The half width is subtracted with integer division: a row 113 wide centred on 512 starts at
  // 456.
  RemeasureRow(w);
  SetCurrentRowPosition(w, x - width / 2, y);
}

void SetLanguagePreference(uint32_t language) {
  gPrefs.words[PREF_LANGUAGE] = language;
}

}  // namespace

void BuildLanguageChoice(int32_t screen) {
  SetCurrentScreen(screen);
  const Rect rect = ScreenRectOf(screen);
  // With fewer than two languages there is nothing to choose, so the first one is set and the
  // screen takes itself off its layer before any picture or row is made.
  if (gLanguageCount < 2) {
    SetLanguagePreference(0);
    SetScreenLayerById(SCREEN_LANGUAGE, 0);
    return;
  }
  if (gLanguageBackground <= 0) {
    gLanguageBackground = LoadTextureFile(u"gui/langchoicemenu.bmp", LANGUAGE_BACKGROUND_ID, kColourKey, 0, false);
  }
  LoadFlagButtons();
  ListWidget* w = &gLanguageList;
  EnsureList(w);
  SetListScreen(w, screen);
  ResetListRows(w, 0);
  SetListRect(w, Rect{rect.left, rect.top + kListTop, rect.right, rect.top + kListBottom});
  SelectFont(3, true);
  SetStateBackColour(w, 0, 0);
  SetStateTextColour(w, 0, 0xFFFFFFFFu);
  ExitRow(w, ExitLanguageScreen, screen, u"@17@Exit language screen.");
  // The middle of the window, in the screen's own coordinates.
  int32_t middle = gScreenWidth / 2;
  WindowToScreenPoint(screen, &middle, nullptr);
  // Row numbers are fixed from here on: 0 is left to the exit button, 1 is this prompt, and
  // language i gets row i + 1.
  SetRowColours(w, 1, 0, 12);
  AddTextCell(w, u"@18@Choose a language:");
  SetCurrentRowFlags(w, ROW_HAS_TEXT);
  // Measures the resolved text; measuring the raw string would count the @18@ prefix and shift the
  // prompt to the left.
  CentreRow(w, TextWidth(ResolveTextId(gLanguageTable, u"@18@Choose a language:", true), -1), middle, 12);
  const uint32_t current = static_cast<uint32_t>(PreferenceWord(PREF_LANGUAGE));
  // Capped so that gLanguageNames is not read past LANGUAGE_NAMES entries.
  const uint32_t count = gLanguageCount < LANGUAGE_NAMES ? gLanguageCount : LANGUAGE_NAMES;
  for (uint32_t i = 1; i <= count; ++i) {
    // Rows stand 60 apart: language 1 at 120, language 3 at 240.
    const int32_t y = 120 + 60 * static_cast<int32_t>(i - 1);
    SetRowColours(w, static_cast<int32_t>(i + 1), 1, y);
    int32_t width = 0;
    if (HasFlag(i)) {
      const int32_t first = -static_cast<int32_t>(LANGUAGE_FLAG_FRAMES + 5 * (i - 1));
      AddPictureCells(w, first, 5, 0, 0);
      SetCurrentRowFlags(w, kRowPictures);
      width = PictureWidth(first);
    } else {
      AddTextCell(w, u"%s", gLanguageNames[i - 1]);
      SetCurrentRowFlags(w, kRowText);
      width = TextWidth(gLanguageNames[i - 1], -1);
    }
    // Row values count from 1 while the preference counts from 0, so the first row stands for
    // language 0. ReloadLanguage takes the 1 off again, and the test for the current language
    // below compares with i - 1.
    SetCurrentRowValue(w, static_cast<int32_t>(i));
    SetCurrentRowCallback(w, ReloadLanguage);
    CentreRow(w, width, middle, y);
    SetHelpText(screen, static_cast<int32_t>(i), u"@19@Choose %s as your language.", gLanguageNames[i - 1]);
    // State 2 marks the language in use.
    if (current == i - 1) SetCurrentRowState(w, 2);
  }
}

void PaintLanguageChoice(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  const Rect rect = ScreenRectOf(screen);
  if (gLanguageBackground > 0) {
    DrawBackground(gLanguageBackground, rect);
  } else {
    Rect whole = rect;
    FillRectangle(&whole, 0xFF000000u, &gClipRect);
  }
  DrawListWidget(&gLanguageList, false);
}

void CloseLanguageChoice(int32_t screen) {
  // Set on leaving as well, so closing the screen without a click counts as a choice of the
  // present language.
  gPrefs.words[PREF_LANGUAGE_CHOSEN] = 1;
  ReleaseTexture(&gLanguageBackground);
  CloseScreenDefault(screen);
}

void ExitLanguageScreen(int32_t) {
  SetScreenLayerById(SCREEN_LANGUAGE, 0);
  gMapDirty = 1;
  // The language screen was taken off its layer above. ReloadLanguage refreshes only the main menu
  // and the language screen, so any other shown screen gets its new texts here.
  for (int32_t id = 1; id < GAME_SCREEN_IDS; ++id) {
    if (IsScreenShown(id)) RefreshScreen(id, false);
  }
}

void ReloadLanguage(int32_t value) {
  const int32_t language = value - 1;
  // A click on the language already in use ends here and reloads nothing.
  if (language < 0 || language == PreferenceWord(PREF_LANGUAGE)) return;
  SetLanguagePreference(static_cast<uint32_t>(language));
  gPrefs.words[PREF_LANGUAGE_CHOSEN] = 1;
  gMapDirty = 1;
  // Emptied first, so that no text of the old language remains where the new file has none.
  // Language 0 loads no file and leaves the table empty; language 2 reads qovlang02.txt.
  ClearLanguageTable(gLanguageTable);
  if (language > 0) {
    char16_t name[64];
    FormatToBuffer(name, u"qovlang%2.2d.txt", language);
    LoadLanguageFile(name);
  }
  DropOtherLanguageMapArt(language);
  // The reload mode is on for this one parse and must be back at 0 afterwards, or a later parse of
  // an art file would run as a reload too.
  gArtReloadMode = 1;
  ParseArtFile(ART_FILE, nullptr);
  gArtReloadMode = 0;
  LoadScenarioList();
  if (IsScreenShown(SCREEN_MAIN_MENU)) RefreshScreen(SCREEN_MAIN_MENU, false);
  // Rebuilds the list with the new texts and moves the mark to the new language.
  if (IsScreenShown(SCREEN_LANGUAGE)) RefreshScreen(SCREEN_LANGUAGE, false);
}

void InstallCreditsAndLanguageScreens() {
  ScreenCallbackSet& credits = gScreenCallbacks[SCREEN_CREDITS];
  credits.OnDraw = PaintCredits;
  credits.OnOpen = BuildCreditsScreen;
  credits.OnClose = CloseCredits;
  ScreenCallbackSet& language = gScreenCallbacks[SCREEN_LANGUAGE];
  language.OnDraw = PaintLanguageChoice;
  language.OnOpen = BuildLanguageChoice;
  language.OnClose = CloseLanguageChoice;
}

void ResetCreditsAndLanguage() {
  // The textures may be released twice without harm, since ReleaseTexture leaves 0 behind.
  ReleaseTexture(&gCreditsBackground);
  ReleaseTexture(&gLanguageBackground);
  DestroyListWidget(&gCreditsButtons);
  DestroyListWidget(&gCreditsText);
  DestroyListWidget(&gLanguageList);
}
