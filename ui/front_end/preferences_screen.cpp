/*
 * Builds, draws and handles the settings screen from a table of rows. FillPreferenceTable copies
 * kRows into gPreferenceTable, and BuildPreferencesScreen turns each filled row into a label and
 * controls in gPreferencesList, which PaintPreferencesScreen draws. A control's value is a base
 * (main, reduce or increase) plus its table row, so a click callback can find the row with
 * RowOfValue. Toggles, arrow steps and typed answers then go through SetPreferenceValue, which
 * limits them and writes the word in gPrefs, after which the screen is refreshed and redrawn.
 */
#include "ui/front_end/preferences_screen.h"

#include <cmath>
#include <cstring>

#include "engine/engine_dx9.h"
#include "engine/entry_dialog.h"
#include "engine/fonts.h"
#include "engine/list_widget.h"
#include "engine/media.h"
#include "engine/menu_buttons.h"
#include "engine/primitives.h"
#include "engine/screens.h"
#include "engine/sound_table.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/startup/art_layout.h"
#include "game/startup/game_data.h"
#include "game/startup/preferences.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/startup.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/popup_art.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"

// Two numbers are easily confused here: the table row, which the control values carry, and the
// row's index, which is the word in gPrefs.words. Row 3, for instance, is the scroll speed and
// edits word 12. Rows past the filled ones keep kind 0 and are skipped.
PreferenceDescriptor gPreferenceTable[PREFERENCE_TABLE_ROWS];
// Filled by BuildPreferencesScreen, drawn by PaintPreferencesScreen and released by
// ResetPreferencesScreen.
ListWidget gPreferencesList;

namespace {

// The compact source form of a descriptor. The texts are pointers to literals here, and
// FillPreferenceTable copies them into the fixed arrays of PreferenceDescriptor, so a label must
// fit PREF_LABEL_CHARACTERS. The position isn't stored because it equals the row number.
struct PreferenceRow {
  int32_t index;
  int32_t kind;
  const char16_t* label;
  const char16_t* help;
};

// Position = row: the user preferences in rows 0-23, the map preferences in
// rows 24-36. The reset rows' index tells which defaults they restore.
constexpr PreferenceRow kRows[PREFERENCE_SCREEN_ROWS] = {
    {23, PREF_KIND_SCREEN_MODE, u"@301@Screen Mode",
     u"@300@Left windowed or right full screen (Do not use alt-tab in full screen.)."},
    {22, PREF_KIND_TWO_STATE, u"@303@Graphic Quality", u"@302@Left lower quality art, right high quality art."},
    {51, PREF_KIND_XY, u"Window size", u"Game window size in pixels (x,y). Default is 1024x768."},
    {12, PREF_KIND_TIME_MS, u"@305@Scroll Speed", u"@304@Controls how fast the map scrolls."},
    {10, PREF_KIND_TIME_MS, u"@307@Message Delay", u"@306@Messages stay up for this much time."},
    {13, PREF_KIND_ON_OFF, u"@309@Region Pop-up", u"@308@Show detailed map info where mouse is."},
    {16, PREF_KIND_TIME_MS, u"@311@Pop-up Delay", u"@310@Delay before showing text pop-up."},
    {18, PREF_KIND_TIME_MS, u"@313@Combat Report Delay", u"@312@Delay before closing combat report."},
    {19, PREF_KIND_ON_OFF, u"@317@Show AI Combat Reports", u"@316@Show combat information during AI turn."},
    {26, PREF_KIND_ON_OFF, u"@319@Show Move Animation", u"@318@Show units moving from region to region."},
    {29, PREF_KIND_TIME_MS, u"@321@Player Animation Speed", u"@320@Player move animation delay."},
    {30, PREF_KIND_TIME_MS, u"@323@Non-Player Animation Speed", u"@322@All other player's move animation delay."},
    {38, PREF_KIND_ON_OFF, u"@355@Show Op-Fire/Interdict points",
     u"@354@Show opportunity fire and interdiction points."},
    {25, PREF_KIND_ON_OFF, u"@325@Show Move Paths", u"@324@Show unit movement paths."},
    {27, PREF_KIND_ON_OFF, u"@327@Show Offscreen Animation",
     u"@326@Show unit movement paths animation when offscreen."},
    {5, PREF_KIND_ON_OFF, u"@329@Auto Save Game", u"@328@Auto save at end of turn."},
    {11, PREF_KIND_ON_OFF, u"@331@Op-Fire Warning", u"@330@Warn before move with opportunity fire."},
    {6, PREF_KIND_VOLUME, u"@333@Music Volume", u"@332@Music volume."},
    {7, PREF_KIND_VOLUME, u"@335@Sound Effects Volume", u"@334@Sound effects volume."},
    {8, PREF_KIND_VOLUME, u"@337@Mouse Click Volume", u"@336@Mouse click sound volume."},
    {42, PREF_KIND_ON_OFF, u"@339@Show Videos", u"@338@Play videos for important events."},
    {44, PREF_KIND_LANGUAGE, u"@12@Language", u"@11@Change the language for the game."},
    {46, PREF_KIND_PERCENT, u"@2010@Chat Box Opacity", u"@2009@Chat box opacity 0 to 100 (100=fully opaque)."},
    {0, PREF_KIND_RESET_USER, u"@341@Reset to Default", u"@340@Reset user preferences to their default values."},
    {31, PREF_KIND_ON_OFF, u"@343@Show Cold Regions", u"@342@Show cold regions on the map."},
    {32, PREF_KIND_ON_OFF, u"@345@Show Rough Regions", u"@344@Show rough regions."},
    {33, PREF_KIND_ON_OFF, u"@347@Show Strategic Move Capacity",
     u"@346@Show the strategic movement transport capacity."},
    {34, PREF_KIND_ON_OFF, u"@349@Show Total Units", u"@348@Show the total of units in a region."},
    {35, PREF_KIND_ON_OFF, u"@351@Show Partisan Warnings", u"@350@Show partisan and garrison warnings."},
    {36, PREF_KIND_ON_OFF, u"@4093@Show Strategic Points", u"@4092@Show strategic victory points."},
    {50, PREF_KIND_ON_OFF, u"Unit Nation Flags", u"Show national flags for all icons."},
    {40, PREF_KIND_ON_OFF_ALT, u"@357@British Graphics", u"@356@Give graphic priority to the British."},
    {41, PREF_KIND_ON_OFF, u"@359@One Western Ally Icon", u"@358@Only show priority country (US or British)."},
    {47, PREF_KIND_ON_OFF, u"@4095@Show Move", u"@4094@Highlight areas on the map to show valid movement areas."},
    {48, PREF_KIND_XY, u"@4097@Map Pop-up Location",
     u"Pixel position for map pop-up information, explicit or default to cursor."},
    {49, PREF_KIND_ON_OFF, u"@4099@Nato Unit Icons", u"@4098@Show nato symbols for units."},
    {1, PREF_KIND_RESET_MAP, u"@361@Reset to Default", u"@360@Reset map preferences to their default values."},
};

// Opaque magenta, handed to the texture loader as the colour to treat as transparent.
constexpr uint32_t kColourKey = 0xFFFF00FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr int32_t kTitleFont = 3;
constexpr int32_t kRowFont = 4;
constexpr int32_t kReduceArrow = 64010;
constexpr int32_t kIncreaseArrow = 64015;
constexpr int32_t kResetButton = 64020;
constexpr int32_t kBoxBackground = 64030;
constexpr int32_t kValueBox = 64031;
// The icon of the left box; AddTwoBoxes takes the next id for the right box, so 64033 and, for the
// quality icons, 64035 are in use too.
constexpr int32_t kScreenModeIcons = 64032;
constexpr int32_t kQualityIcons = 64034;
constexpr int32_t kCheckMark = 64050;
// One click on an arrow moves a time by half a second.
constexpr int32_t kStepMs = 500;
constexpr int32_t kMinimumScrollSpeed = 10;
// This and kPrefMapPopupPlace are word indexes, not table rows. They must stay equal to the
// indexes of the scroll speed and map pop-up rows in kRows, or those rows lose their special
// limits.
constexpr int32_t kPrefScrollSpeed = 12;
constexpr int32_t kPrefMapPopupPlace = 48;
// A size is packed with the width in the low 16 bits and the height in the high 16 bits, so
// 1024x768 is 0x03000400. PreferencePositionWord packs in the same order.
constexpr uint32_t kDefaultWindow = 1024u | (768u << 16);
constexpr uint32_t kLargestWindow = 6400u | (4800u << 16);
constexpr uint32_t kRowFlags = ROW_HAS_PICTURES | ROW_HAS_TEXT | ROW_SELECTABLE;

// The sizes of the art when a picture is missing.
constexpr int32_t kBarHeight = 30;
constexpr int32_t kArrowSize = 17, kBoxSize = 22, kValueBoxWidth = 96;

int32_t Clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : (v > high ? high : v); }

// The height depends on the font in use, so SelectFont has to come before anything that centres
// text with this.
int32_t LineHeight() { return TextExtent(nullptr, -1); }

void LoadPreferenceArt() {
  // Loaded once; a new device (or a test) that dropped the textures gets
  // them again.
  if (FindTexture(PREF_ART_SHEET) == 0) {
    // The background and the button sheet are loaded together, and the sheet's presence alone
    // stands for both. If the sheet can't be loaded, both are tried again at the next build.
    LoadTextureFile(u"gui/preferencesmenu.bmp", PREF_ART_BACKGROUND, kColourKey, 0, true);
    const int32_t sheet = LoadTextureFile(u"gui/prefmenubutton.bmp", PREF_ART_SHEET, kColourKey, 0, true);
    // The single button pictures are cut out of the sheet, so there is nothing to cut when the
    // sheet failed to load; the size helpers then fall back on the fixed sizes above.
    if (sheet > 0) CutArtFrameSets(sheet, kPreferenceButtonSets, kPreferenceButtonSheetWidth);
  }
  if (FindTexture(PREF_ART_BAR) == 0) LoadTextureFile(u"gui/blackbar.tga", PREF_ART_BAR, kColourKey, 0, true);
  LoadStrategicMapButtons();
}

// The top-left corner of the row at screen position p.
void PlaceOf(int32_t p, int32_t* x, int32_t* y) {
  // Rows are 35 pixels apart in two columns. Positions 0-11 and 12-23 both run from y 52 to 437.
  // Below them, 24-29 run from 538 to 713 on the left, while 30-36 run from 503 to 713 on the
  // right: the right column has one row more, as the left one gives that place to the "Map
  // Preferences" title at y 488.
  if (p < 12) {
    *x = 27;
    *y = 52 + 35 * p;
  } else if (p < 24) {
    *x = 544;
    *y = 35 * p - 368;
  } else if (p < 30) {
    *x = 27;
    *y = 35 * p - 302;
  } else {
    *x = 544;
    *y = 35 * p - 547;
  }
}

// The descriptor row named by a control's value, -1 when none.
int32_t RowOfValue(int32_t value) {
  int32_t d = -1;
  // The bases are tested from the highest down, because a value with the increase base would also
  // pass the lower tests. This needs the bases to be at least PREFERENCE_TABLE_ROWS apart, or a
  // row could be taken for one of another control.
  if (value >= PREF_VALUE_INCREASE) {
    d = value - PREF_VALUE_INCREASE;
  } else if (value >= PREF_VALUE_REDUCE) {
    d = value - PREF_VALUE_REDUCE;
  } else if (value >= PREF_VALUE_MAIN) {
    d = value - PREF_VALUE_MAIN;
  }
  // Empty rows are refused too, so a callback that gets a row number back can rely on a filled
  // descriptor.
  if (d < 0 || d >= PREFERENCE_TABLE_ROWS || gPreferenceTable[d].kind == PREF_KIND_NONE) return -1;
  return d;
}

bool ValidIndex(int32_t index) { return index >= 0 && index < static_cast<int32_t>(PREFERENCE_WORDS); }

// The word is returned as a signed number, and 0 stands in for an index outside the preference
// words. Callers that need the bits (percent, position, language) cast it back to unsigned.
int32_t StoredValue(int32_t row) {
  const int32_t index = gPreferenceTable[row].index;
  return ValidIndex(index) ? static_cast<int32_t>(gPrefs.words[index]) : 0;
}

// The refresh makes the controls show the new values and is done only while the preferences are on
// screen; the redraw follows in either case.
void RefreshAndRedraw() {
  if (IsScreenShown(SCREEN_PREFERENCES)) RefreshScreen(SCREEN_PREFERENCES, false);
  RedrawScreens(0, 1);
}

// Takes no argument, so it can only speak of the prompt just answered. Ask it straight after the
// prompt and before using the number that came back.
bool PromptCancelled() { return PromptAnswerRefused(); }

// --- building ---

struct RowBuilder {
  // The methods below add one control each to this list, and BuildPreferencesScreen makes one
  // builder per table row.
  ListWidget* w;
  int32_t screen;
  int32_t x;     // the row's place
  int32_t y;
  // The height of the label's bar, on which the controls of the row are centred.
  int32_t barHeight;

  // With a bar of 30 and an arrow of 17 this gives y + 6; a box of 22 gives y + 4.
  int32_t CentredY(int32_t height) const { return y + (barHeight - height) / 2; }

  // Draws the bar with the label on it, the text set 10 pixels in. The row isn't selectable:
  // clicks are taken by the separate controls beside it.
  void Label(const char16_t* label) const {
    SetRowColours(w, GetCurrentRow(w), x, y);
    AddPictureCell(w, -static_cast<int32_t>(PREF_ART_BAR));
    ListCell* text = AddTextCell(w, u"%s", label);
    if (text != nullptr) {
      text->x = 10;
      text->y = (barHeight - LineHeight()) / 2;
    }
    SetCurrentRowFlags(w, ROW_HAS_PICTURES | ROW_HAS_TEXT);
    RemeasureRow(w);
  }

  // A button of five state pictures.
  void Arrow(int32_t dx, int32_t picture, int32_t value, ListRowClick onClick) const {
    // Pictures are passed as negated ids throughout. The second argument of PictureHeight is the
    // size to use when the picture is missing.
    SetRowColours(w, GetCurrentRow(w), x + dx, CentredY(PictureHeight(-picture, kArrowSize)));
    AddPictureCells(w, -picture, 5, 0, 0);
    SetCurrentRowFlags(w, ROW_HAS_PICTURES | ROW_SELECTABLE);
    SetCurrentRowValue(w, value);
    SetCurrentRowCallback(w, onClick);
  }

  // The value box with its text centred in it.
  void ValueBox(int32_t dx, const char16_t* text, int32_t value, ListRowClick onClick) const {
    const int32_t boxWidth = PictureWidth(-kValueBox, kValueBoxWidth);
    const int32_t boxHeight = PictureHeight(-kValueBox, kBoxSize);
    SetRowColours(w, GetCurrentRow(w), x + dx, CentredY(boxHeight));
    AddPictureCell(w, -kValueBox);
    ListCell* cell = AddTextCell(w, u"%s", text);
    if (cell != nullptr) {
      // The width is measured on the cell's own text, after AddTextCell has formatted it. The
      // offsets change the cell after it was added, so the row is measured again at the end.
      cell->x = (boxWidth - TextWidth(cell->text, -1)) / 2;
      cell->y = (boxHeight - LineHeight()) / 2;
    }
    SetCurrentRowFlags(w, kRowFlags);
    SetCurrentRowValue(w, value);
    SetCurrentRowCallback(w, onClick);
    RemeasureRow(w);
  }

  // A box with a picture of five states in it (the check mark or the reset
  // button), optionally followed by an icon.
  void Box(int32_t dx, int32_t picture, bool ticked, int32_t value, ListRowClick onClick, int32_t icon = 0,
           int32_t iconDx = 0) const {
    const int32_t boxSize = PictureHeight(-kBoxBackground, kBoxSize);
    SetRowColours(w, GetCurrentRow(w), x + dx, CentredY(boxSize));
    AddPictureCell(w, -kBoxBackground);
    const int32_t inner = PictureWidth(-picture, 18);
    const int32_t innerHeight = PictureHeight(-picture, 18);
    // The five state pictures lie over the box background, centred in it: an 18 pixel picture in a
    // 22 pixel box starts 2 pixels in.
    AddPictureCells(w, -picture, 5, (boxSize - inner) / 2, (boxSize - innerHeight) / 2);
    if (icon != 0) {
      ListCell* cell = AddPictureCell(w, -icon);
      if (cell != nullptr) {
        cell->x = iconDx;
        cell->y = (boxSize - PictureHeight(-icon, boxSize)) / 2;
      }
    }
    SetCurrentRowFlags(w, ROW_HAS_PICTURES | ROW_SELECTABLE);
    SetCurrentRowValue(w, value);
    SetCurrentRowCallback(w, onClick);
    // State 2 is how a ticked box is told from an empty one; the reset buttons pass false and keep
    // the initial state.
    if (ticked) SetCurrentRowState(w, 2);
    RemeasureRow(w);
  }
};

void AddTimeOrVolume(const RowBuilder& b, int32_t d, const PreferenceDescriptor& pd) {
  const bool time = pd.kind == PREF_KIND_TIME_MS;
  // The two arrows and the value box share one callback, which tells them apart by the base in the
  // value it is given.
  const ListRowClick onClick = time ? InputPreferenceTime : InputPreferenceVolume;
  const int32_t stored = StoredValue(d);
  char16_t text[32];
  if (time) {
    // Times are stored in milliseconds and shown in seconds: 1250 appears as 1.25. Volumes are
    // shown as stored.
    FormatN(32, text, u"%.2f", static_cast<double>(stored) / 1000.0);
  } else {
    FormatN(32, text, u"%d", stored);
  }
  b.Arrow(291, kReduceArrow, PREF_VALUE_REDUCE + d, onClick);
  b.ValueBox(315, text, PREF_VALUE_MAIN + d, onClick);
  b.Arrow(418, kIncreaseArrow, PREF_VALUE_INCREASE + d, onClick);
  SetHelpText(b.screen, PREF_VALUE_REDUCE + d, time ? u"@939@%s (Reduce time)" : u"@942@%s (Reduce volume)", pd.help);
  SetHelpText(b.screen, PREF_VALUE_MAIN + d, time ? u"@941@%s (Enter time)" : u"@944@%s (Enter volume)", pd.help);
  SetHelpText(b.screen, PREF_VALUE_INCREASE + d, time ? u"@940@%s (Increase time)" : u"@943@%s (Increase volume)",
              pd.help);
}

void AddTwoBoxes(const RowBuilder& b, int32_t d, const PreferenceDescriptor& pd) {
  const int32_t stored = StoredValue(d);
  const int32_t icons = pd.kind == PREF_KIND_SCREEN_MODE ? kScreenModeIcons : kQualityIcons;
  const bool left = stored == 1;
  // Exactly one of the two boxes is ticked, the left one when the word is 1. Both call
  // TogglePreference, so a click on either box switches to the other state, even a click on the
  // one already ticked. The right box borrows the reduce base only to have a value of its own.
  b.Box(287, kCheckMark, left, PREF_VALUE_MAIN + d, TogglePreference, icons, 314 - 287);
  b.Box(382, kCheckMark, !left, PREF_VALUE_REDUCE + d, TogglePreference, icons + 1, 407 - 382);
  SetHelpText(b.screen, PREF_VALUE_MAIN + d, u"%s", pd.help);
  SetHelpText(b.screen, PREF_VALUE_REDUCE + d, u"%s", pd.help);
}

void AddLanguage(const RowBuilder& b, int32_t d, const PreferenceDescriptor& pd) {
  // With fewer than two languages there is nothing to choose, so building the row also puts the
  // stored word back to 0.
  if (gLanguageCount < 2 && ValidIndex(pd.index)) gPrefs.words[pd.index] = 0;
  const uint32_t language = static_cast<uint32_t>(StoredValue(d));
  // The comparison is unsigned, so a negative stored word counts as too large and gives an empty
  // name instead of an index before the array.
  const char16_t* name = language < static_cast<uint32_t>(LANGUAGE_NAMES) ? gLanguageNames[language] : u"";
  b.ValueBox(315, name, PREF_VALUE_MAIN + d, OpenLanguageChoice);
  SetHelpText(b.screen, PREF_VALUE_MAIN + d, u"%s", pd.help);
}

void AddPercent(const RowBuilder& b, int32_t d, const PreferenceDescriptor& pd) {
  // The opacity is the top byte of a colour word. The cast to unsigned comes before the shift so
  // that a high alpha isn't sign-extended: 0x82FFFFFF gives 130, shown as 130 * 100 / 255 = 50.
  const uint32_t alpha = static_cast<uint32_t>(StoredValue(d)) >> 24;
  char16_t text[16];
  FormatN(16, text, u"%d", static_cast<int32_t>(alpha * 100 / 255));
  b.ValueBox(315, text, PREF_VALUE_MAIN + d, InputPreferencePercent);
  SetHelpText(b.screen, PREF_VALUE_MAIN + d, u"%s ", pd.help);
}

void AddPosition(const RowBuilder& b, int32_t d, const PreferenceDescriptor& pd) {
  const uint32_t stored = static_cast<uint32_t>(StoredValue(d));
  char16_t text[32];
  // All bits set means no explicit place. It has to be tested before unpacking, as it would
  // otherwise be shown as -1,-1.
  if (stored == 0xFFFFFFFFu) {
    FormatN(32, text, u"Default");
  } else {
    // The low half is x and the high half y, so 0x03200500 is shown as 1280,800.
    FormatN(32, text, u"%d,%d", static_cast<int32_t>(static_cast<int16_t>(stored & 0xFFFFu)),
            static_cast<int32_t>(static_cast<int16_t>(stored >> 16)));
  }
  b.ValueBox(315, text, PREF_VALUE_MAIN + d, InputPreferencePosition);
  SetHelpText(b.screen, PREF_VALUE_MAIN + d, u"%s ", pd.help);
}

void AddControls(const RowBuilder& b, int32_t d, const PreferenceDescriptor& pd) {
  switch (pd.kind) {
    case PREF_KIND_TIME_MS:
    case PREF_KIND_VOLUME: AddTimeOrVolume(b, d, pd); break;
    case PREF_KIND_ON_OFF:
    case PREF_KIND_ON_OFF_ALT: {
      const int32_t stored = StoredValue(d);
      // The alternative kind is reversed: its box is ticked when the word is 0. SetPreferenceValue
      // flips both kinds between 0 and 1.
      const bool ticked = pd.kind == PREF_KIND_ON_OFF ? stored > 0 : stored == 0;
      b.Box(415, kCheckMark, ticked, PREF_VALUE_MAIN + d, TogglePreference);
      SetHelpText(b.screen, PREF_VALUE_MAIN + d, u"%s", pd.help);
      break;
    }
    case PREF_KIND_RESET_USER:
    case PREF_KIND_RESET_MAP:
      b.Box(415, kResetButton, false, PREF_VALUE_MAIN + d, ResetPreferences);
      SetHelpText(b.screen, PREF_VALUE_MAIN + d, u"%s", pd.help);
      break;
    case PREF_KIND_SCREEN_MODE:
    case PREF_KIND_TWO_STATE: AddTwoBoxes(b, d, pd); break;
    case PREF_KIND_LANGUAGE: AddLanguage(b, d, pd); break;
    case PREF_KIND_PERCENT: AddPercent(b, d, pd); break;
    case PREF_KIND_XY: AddPosition(b, d, pd); break;
    default: break;
  }
}

void AddTitle(ListWidget* w, int32_t x, int32_t y, const char16_t* title) {
  char16_t text[64];
  FormatN(64, text, u"%s", title);
  // Centres the title in a field 234 wide and 24 high at x, y. A title 100 wide starts 67 pixels
  // in.
  SetRowColours(w, GetCurrentRow(w), x + (234 - TextWidth(text, -1)) / 2, y + (24 - LineHeight()) / 2);
  AddTextCell(w, u"%s", text);
  SetCurrentRowFlags(w, ROW_HAS_TEXT);
}

}  // namespace

void FillPreferenceTable() {
  // Clearing first gives the unused rows kind 0, which is PREF_KIND_NONE; the build loop and
  // RowOfValue depend on that.
  std::memset(gPreferenceTable, 0, sizeof gPreferenceTable);
  for (int32_t p = 0; p < PREFERENCE_SCREEN_ROWS; ++p) {
    PreferenceDescriptor& d = gPreferenceTable[p];
    d.index = kRows[p].index;
    d.kind = kRows[p].kind;
    d.position = p;
    WideCopyN(d.help, PREF_HELP_CHARACTERS, kRows[p].help);
    WideCopyN(d.label, PREF_LABEL_CHARACTERS, kRows[p].label);
  }
}

// Hooks the screen into the callback table. The table is filled here as well, so that
// SetPreferenceValue finds its descriptors before the screen has ever been opened.
void InstallPreferencesScreen() {
  FillPreferenceTable();
  ScreenCallbackSet& set = gScreenCallbacks[SCREEN_PREFERENCES];
  set.OnDraw = PaintPreferencesScreen;
  set.OnOpen = BuildPreferencesScreen;
  set.OnClose = CloseScreenDefault;
  set.OnMouseOver = PassMouseMove;
}

// Prepares the list anew and adds the exit button, the titles and then the rows. The art comes
// first, because the layout asks the pictures for their sizes.
void BuildPreferencesScreen(int32_t screen) {
  // Row 0 serves as the sign that the table has been filled, for a caller that opens the screen
  // without InstallPreferencesScreen.
  if (gPreferenceTable[0].kind == PREF_KIND_NONE) FillPreferenceTable();
  LoadPreferenceArt();
  SetCurrentScreen(screen);
  DeleteButtons(0, screen);
  ListWidget* w = &gPreferencesList;
  const Rect rect = ScreenRectOf(screen);
  PrepareList(w, screen, rect, 128, kWhite);

  AddExitRow(w, 974, 0, EXIT_PICTURE_BOTTOM, ROW_HAS_PICTURES | ROW_SELECTABLE, ClosePreferencesScreen);
  SetHelpText(screen, EXIT_BUTTON_VALUE, u"@936@Exit preference screen.");

  // The title font must be chosen before AddTitle and the row font before the rows, since both
  // measure their text to centre it.
  SelectFont(kTitleFont, true);
  AddTitle(w, 138, 10, u"@937@User Preferences");
  AddTitle(w, 138, 488, u"@938@Map Preferences");

  SelectFont(kRowFont, true);
  const int32_t barHeight = PictureHeight(MinusId(PREF_ART_BAR), kBarHeight);
  for (int32_t d = 0; d < PREFERENCE_TABLE_ROWS; ++d) {
    const PreferenceDescriptor& pd = gPreferenceTable[d];
    if (pd.kind == PREF_KIND_NONE) continue;
    RowBuilder b{w, screen, 0, 0, barHeight};
    PlaceOf(pd.position, &b.x, &b.y);
    b.Label(pd.label);
    AddControls(b, d, pd);
  }
}

void PaintPreferencesScreen(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  Rect all = ScreenRectOf(screen);
  // The black ground covers what was on the screen before, even when the background picture is
  // missing.
  FillRectangle(&all, kOpaqueBlack, &gClipRect);
  if (FindTexture(PREF_ART_BACKGROUND) > 0) {
    DrawSpriteById(-static_cast<int32_t>(PREF_ART_BACKGROUND), static_cast<float>(all.left),
                   static_cast<float>(all.top), &gClipRect, kWhite, 0.0f, 4000, 0, nullptr);
  }
  DrawListWidget(&gPreferencesList, false);
}

// --- changing a value ---

void SetPreferenceValue(int32_t row, int32_t value) {
  // Rows out of range, empty rows and indexes outside the preference words are ignored without a
  // message. For the toggle kinds the value passed in is not used: the new state follows from the
  // old word.
  if (row < 0 || row >= PREFERENCE_TABLE_ROWS) return;
  const PreferenceDescriptor& pd = gPreferenceTable[row];
  const int32_t index = pd.index;
  if (pd.kind == PREF_KIND_NONE || !ValidIndex(index)) return;
  uint32_t& word = gPrefs.words[index];
  const int32_t old = static_cast<int32_t>(word);
  switch (pd.kind) {
    case PREF_KIND_TIME_MS: {
      int32_t ms = Clamp(value, 0, PREF_TIME_MAX_MS);
      if (index == kPrefScrollSpeed) {
        // The general time range starts at 0, but the scroll speed may not go below 10, so a typed
        // 0 is stored as 10.
        if (ms < kMinimumScrollSpeed) ms = kMinimumScrollSpeed;
        word = static_cast<uint32_t>(ms);
        // The step was worked out for the old speed; 0 marks it as unknown.
        gPrefs.words[PREF_SCROLL_STEP] = 0;  // measured again
        MarkAllAreasDirty();
        return;
      }
      word = static_cast<uint32_t>(ms);
      break;
    }
    case PREF_KIND_VOLUME: {
      const int32_t volume = Clamp(value, 0, 10);
      word = static_cast<uint32_t>(volume);
      if (index == PREF_MUSIC_VOLUME) {
        // The channel count is checked before the music channel is touched, as the player may have
        // too few channels. Volume 0 stops the music outright instead of playing it very quietly.
        if (volume < 1 || gMusicPlayer.channelCount <= SOUND_MUSIC_CHANNEL) {
          StopAllSounds(gMusicPlayer);
        } else {
          // The 0-10 scale becomes an offset from full volume: 10 gives 0, 5 gives -2000 and 1
          // gives -3600.
          SetChannelVolume(gMusicPlayer, SOUND_MUSIC_CHANNEL,
                           FadedVolume(gMusicPlayer, SOUND_MUSIC_CHANNEL, (volume - 10) * 400));
        }
      }
      break;
    }
    // The toggles keep their words at 0 or 1 (1 or 2), whatever was stored.
    case PREF_KIND_TWO_STATE: word = old == 1 ? 2 : 1; break;
    case PREF_KIND_ON_OFF: word = old > 0 ? 0 : 1; break;
    case PREF_KIND_ON_OFF_ALT: word = old == 0 ? 1 : 0; break;
    case PREF_KIND_SCREEN_MODE: word = old == 1 ? 0 : 1; break;
    // Percent, position and language words arrive ready packed and are stored bit for bit.
    default: word = static_cast<uint32_t>(value); break;
  }
  // The size is checked on the packed word, after it has been stored, and is replaced as a pair:
  // 1280x700 becomes 1024x768, not 1280x768. The all-ones word is tested first because its halves,
  // 65535 each, would otherwise pass for a size that is too large.
  if (index == PREF_WINDOW_SIZE) {
    const uint32_t w = word & 0xFFFFu;
    const uint32_t h = word >> 16;
    if (word == 0xFFFFFFFFu || w < 1024 || h < 768) {
      word = kDefaultWindow;
    } else if (w > 6400 || h > 4800) {
      word = kLargestWindow;
    }
  }
  MarkAllAreasDirty();
}

bool PreferenceTimeFromSeconds(double seconds, int32_t* ms) {
  // Not-a-number would slip through both comparisons below, as they are false for it, and its
  // conversion to an integer is undefined. Infinities are handled by the clamping. On false, *ms
  // is left as it was.
  if (std::isnan(seconds)) return false;
  // The product is taken in floating point and clamped before it becomes an
  // integer; a hair is added so that a typed 0.29 is 290 ms, not 289.
  double product = seconds * 1000.0;
  if (product < 0.0) product = 0.0;
  if (product > PREF_TIME_MAX_MS) product = PREF_TIME_MAX_MS;
  *ms = static_cast<int32_t>(product + 1e-6);
  if (*ms > PREF_TIME_MAX_MS) *ms = PREF_TIME_MAX_MS;
  return true;
}

uint32_t PreferenceOpacityFromPercent(int32_t percent) {
  // For 50 percent, v is 509 and alpha is 510 * 255 / 1000 = 130, which AddPercent shows as 50
  // again. The extra 9 makes up for the rounding down in both divisions. 100 percent gives 255,
  // and 0 percent gives 2, so it isn't quite transparent.
  const int32_t n = Clamp(percent, 0, 100);
  const int32_t v = Clamp(n * 10 + 9, 0, 1000);
  const uint32_t alpha = static_cast<uint32_t>((v + 1) * 255 / 1000);
  // The colour part is white; only the top byte carries the opacity.
  return (alpha << 24) + 0xFFFFFFu;
}

uint32_t PreferencePositionWord(int32_t word, int32_t x, int32_t y) {
  // A negative x alone selects the default, and y is then ignored. A negative y with a valid x
  // just becomes 0.
  if (x < 0) return 0xFFFFFFFFu;
  // The map pop-up has its own limits; the other words packed here share PREF_POSITION_MAX.
  const bool popup = word == kPrefMapPopupPlace;
  const int32_t px = Clamp(x, 0, popup ? PREF_POPUP_MAX_X : PREF_POSITION_MAX);
  const int32_t py = Clamp(y, 0, popup ? PREF_POPUP_MAX_Y : PREF_POSITION_MAX);
  return (static_cast<uint32_t>(py) << 16) | static_cast<uint32_t>(px);
}

// --- the row callbacks ---

void ClosePreferencesScreen(int32_t) {
  // This layer is cleared before the main menu's is looked at. If the menu isn't shown, the
  // preferences were opened from a running game, so the game bar and the map are brought back.
  SetScreenLayerById(SCREEN_PREFERENCES, 0);
  if (GetScreenLayerById(SCREEN_MAIN_MENU) <= 0) {
    ShowScreen(SCREEN_GAME_BAR);
    SwitchToScreen(SCREEN_MAP, 0);
  }
  gMapDirty = 1;
  RedrawScreens(0, 1);
}

void InputPreferenceTime(int32_t value) {
  const int32_t d = RowOfValue(value);
  if (d < 0) return;
  const int32_t stored = StoredValue(d);
  int32_t ms = stored;
  if (value >= PREF_VALUE_INCREASE) {
    // A stored word already past a limit is set to that limit instead of being stepped, so an
    // extreme value can't overflow. SetPreferenceValue does the final limiting: 300 reduced by 500
    // is -200 and is stored as 0, or as 10 for the scroll speed.
    ms = stored > PREF_TIME_MAX_MS ? PREF_TIME_MAX_MS : stored + kStepMs;
  } else if (value >= PREF_VALUE_REDUCE) {
    ms = stored < 0 ? 0 : stored - kStepMs;
  } else {
    const double seconds = PromptForFloat(u"@934@Enter Delay in seconds for %s:", gPreferenceTable[d].label);
    // A refused prompt or an unusable number leaves the preference untouched; the screen is still
    // redrawn to remove the prompt.
    if (PromptCancelled() || !PreferenceTimeFromSeconds(seconds, &ms)) {
      RefreshAndRedraw();
      return;
    }
  }
  SetPreferenceValue(d, ms);
  RefreshAndRedraw();
}

void InputPreferenceVolume(int32_t value) {
  const int32_t d = RowOfValue(value);
  if (d < 0) return;
  // The stored word is limited first, so that one click has a visible effect even on a word out of
  // range: a stored 50 counts as 10 and is reduced to 9.
  const int32_t stored = Clamp(StoredValue(d), 0, 10);
  int32_t volume = stored;
  if (value >= PREF_VALUE_INCREASE) {
    volume = stored + 1;
  } else if (value >= PREF_VALUE_REDUCE) {
    volume = stored - 1;
  } else {
    volume = PromptForInteger(u"@935@Enter volume (0-10):");
    if (PromptCancelled()) {
      RefreshAndRedraw();
      return;
    }
  }
  SetPreferenceValue(d, volume);
  RefreshAndRedraw();
}

// The window is made once, at start-up: a new screen mode or window size
// waits for the next start, and the player is told so.
void SayWhenItTakesEffect(int32_t d, uint32_t old) {
  const PreferenceDescriptor& pd = gPreferenceTable[d];
  // Nothing is said when the word came out the same, for example when a window size was limited
  // back to the one already stored.
  if (gPrefs.words[pd.index] == old) return;
  if (pd.kind == PREF_KIND_SCREEN_MODE || pd.index == PREF_WINDOW_SIZE) {
    RefreshAndRedraw();
    ShowMessagePopup(u"%s", kTakesEffectAtNextStart);
  }
}

void TogglePreference(int32_t value) {
  const int32_t d = RowOfValue(value);
  if (d < 0) return;
  // The old word has to be read before the change, because SayWhenItTakesEffect compares it with
  // the new one.
  const uint32_t old = gPrefs.words[gPreferenceTable[d].index];
  SetPreferenceValue(d, -1);
  RefreshAndRedraw();
  SayWhenItTakesEffect(d, old);
}

void ResetPreferences(int32_t value) {
  const int32_t d = RowOfValue(value);
  if (d < 0) return;
  // The index of a reset row is a selector and not a preference word: 0 restores the user
  // preferences, 1 the map preferences.
  if (gPreferenceTable[d].index == 0) {
    SetDefaultPreferences();
  } else {
    SetDefaultPreferences2();
  }
  MarkAllAreasDirty();
  RefreshAndRedraw();
}

void InputPreferencePercent(int32_t value) {
  const int32_t d = RowOfValue(value);
  if (d < 0) return;
  const int32_t percent = PromptForInteger(u"@2017@Enter a number from 0 to 100:");
  // The percentage is turned into a whole colour word before it is stored. A refused prompt skips
  // only the change, not the redraw.
  if (!PromptCancelled()) SetPreferenceValue(d, static_cast<int32_t>(PreferenceOpacityFromPercent(percent)));
  RefreshAndRedraw();
}

void InputPreferencePosition(int32_t value) {
  const int32_t d = RowOfValue(value);
  if (d < 0) return;
  // The window size asks for a width and a height, the positions for x and y.
  const bool size = gPreferenceTable[d].index == PREF_WINDOW_SIZE;
  const int32_t x = size ? PromptForInteger(u"Enter window width (1024 to 6400, -1 use default):")
                         : PromptForInteger(u"Enter X position (-1 use default):");
  if (PromptCancelled()) {
    RefreshAndRedraw();
    return;
  }
  int32_t y = 0;
  // After a negative x there is no second question. For a position the all-ones word is kept and
  // shown as Default; for the window size SetPreferenceValue turns it into 1024x768.
  if (x >= 0) {
    y = size ? PromptForInteger(u"Enter window height (768 to 4800):") : PromptForInteger(u"Enter Y position:");
    if (PromptCancelled()) {
      RefreshAndRedraw();
      return;
    }
  }
  // Read only now, when both answers are in, so that a cancelled prompt leaves nothing to compare
  // or undo.
  const uint32_t old = gPrefs.words[gPreferenceTable[d].index];
  SetPreferenceValue(d, static_cast<int32_t>(PreferencePositionWord(gPreferenceTable[d].index, x, y)));
  RefreshAndRedraw();
  SayWhenItTakesEffect(d, old);
}

// Only opens the language screen; unlike the other callbacks, it changes no preference itself.
void OpenLanguageChoice(int32_t) {
  ShowScreen(SCREEN_LANGUAGE);
  RedrawScreens(0, 1);
}

// Releases the list's contents; BuildPreferencesScreen prepares it again the next time the screen
// is opened.
void ResetPreferencesScreen() { DestroyListWidget(&gPreferencesList); }
