/*
 * Shows a timed message box and a yes/no question, and asks the player for typed numbers and text.
 * Both boxes work alike: the text goes into a global, a screen is shown, and a local loop pumps
 * frames until the screen is hidden or the time is up. The build routines turn that global text
 * into list rows and a rectangle, the paint routines draw them, and the row callbacks end the wait
 * by hiding the screen. So the text has to be stored before the screen is shown. The prompts run
 * the text-entry dialog instead, check what was typed, and leave in one flag whether the answer
 * was refused.
 */
#include "ui/frame/message_popup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/engine_dx9.h"
#include "engine/entry_dialog.h"
#include "engine/fonts.h"
#include "engine/list_widget.h"
#include "engine/picture_sets.h"
#include "engine/screens.h"
#include "engine/text_draw.h"
#include "engine/text_lines.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/startup/preferences.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "platform/clock.h"
#include "ui/frame/interface_frame.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/startup.h"
#include "ui/frame/ui_hooks.h"
#include "ui/frame/popup_art.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"

// Holds the message after formatting. Building, painting and the replay record all read it, so it
// must stay unchanged while the pop-up is up.
char16_t gPopupText[POPUP_TEXT_CHARACTERS];
// The millisecond clock value at which the wait ends. It is global so that KeepMessagePopup can
// move it while RunMessagePopup is looping.
uint32_t gPopupEndTime = 0;
ListWidget gMessagePopupList;
char16_t gYesNoQuestion[POPUP_TEXT_CHARACTERS];
// Holds the row value of the chosen answer less one; AskYesNoV resets it to 0 before asking.
uint32_t gYesNoAnswer = 0;
// Selects an extra block under the question: 1 lists the units of gOpFireThreats, 2 adds the
// production or research warning. It has an effect only when the box picture was loaded.
uint8_t gYesNoMode = 0;
OpFireThreats gOpFireThreats{};
ListWidget gYesNoList;
// 0 means that loading was not tried yet, -1 that it failed, and a positive value is the texture
// to draw.
int32_t gYesNoPicture = 0;

namespace {

constexpr int32_t kPopupFont = 4;
constexpr int32_t kPopupWrapWidth = 400;
constexpr uint32_t kTextColour = 0xFFFFFFFFu;
constexpr int32_t kRowPictures = static_cast<int32_t>(ROW_HAS_PICTURES | ROW_SELECTABLE);
constexpr int32_t kRowText = static_cast<int32_t>(ROW_HAS_TEXT | ROW_SELECTABLE);

// Scratch lines shared by the message and the question. Each wrap overwrites them, so a painter
// wraps its text again rather than counting on an earlier result.
WrapLine gLines[WRAP_MAX_LINES];

// The signed difference keeps the test right when the 32-bit clock wraps: now 0xFFFFFFF0 and end
// 0x10 give 32, still before the end. The two times must lie less than 2^31 ms apart, about 24
// days.
bool Before(uint32_t now, uint32_t end) { return static_cast<int32_t>(end - now) > 0; }

void EnsureList(ListWidget* widget) {
  if (widget->rowCapacity == 0) CreateListWidget(widget, 40);
}

// The height depends on the font, so select the font before calling this.
int32_t LineHeight() { return TextExtent(nullptr, -1); }

// Wraps gPopupText in the pop-up's font; the number of lines and the widest.
int32_t WrapPopupText(int32_t* widest) {
  // The font must be selected before wrapping, since both the line breaks and the measured widths
  // depend on it.
  SelectFont(kPopupFont, true);
  const int32_t count = WrapText(gPopupText, gLines, kPopupWrapWidth);
  int32_t w = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t lw = TextWidth(gLines[i], -1);
    if (lw > w) w = lw;
  }
  *widest = w;
  return count;
}

// A delay preference of zero or less skips the box altogether, but a logged message is still
// recorded for the replay. Otherwise the call blocks until the time runs out, a key is pressed or
// the screen is closed.
void RunMessagePopup(const char16_t* format, FormatArgs args, int32_t delayWord, bool logged) {
  FormatV(gPopupText, format, args);
  ClearHoverTexts();
  gHoverX = -1;
  const int32_t delay = PreferenceWord(delayWord);
  if (delay > 0) {
    ShowScreen(SCREEN_MESSAGE_POPUP);
    RedrawScreens(0, 1);
    // The time starts after the first redraw, so drawing the box does not shorten the time to read
    // it.
    gPopupEndTime = PlatformMilliseconds() + static_cast<uint32_t>(delay);
    PumpMessages();
    while (Before(PlatformMilliseconds(), gPopupEndTime)) {
      if (gKeyCode != 0 && gKeyCode != -1) break;
      // CloseMessagePopup hides the screen from inside PumpFrame; this is how the loop notices it.
      if (!IsScreenShown(SCREEN_MESSAGE_POPUP)) break;
      gUiHooks.PumpFrame(PUMP_CODE_MESSAGE_POPUP);
    }
    PumpMessages();
    // True after a timeout or a key press; after a click on the close row the screen is already
    // hidden. A logged message leaves the redraw to the end of the function, which does it anyway.
    if (IsScreenShown(SCREEN_MESSAGE_POPUP)) {
      SetScreenLayerById(SCREEN_MESSAGE_POPUP, 0);
      if (!logged) RedrawScreens(0, 1);
    }
  }
  if (!logged) return;
  // While a replay is showing, its messages are not recorded a second time.
  if (!gUiHooks.IsReplayShowing()) {
    char16_t event[POPUP_TEXT_CHARACTERS];
    // The finished text is passed as an argument, not as the format, so a percent sign in it stays
    // plain text.
    FormatToBuffer(event, u"%s", gPopupText);
    gUiHooks.RecordReplayText(event);
  }
  RefreshScreen(SCREEN_UNIT_BOX_3, false);
  RedrawScreens(0, 1);
}

// Adds a text row placed with its text centred horizontally on x (and its
// top at y). The width is that of the text as the row draws it: a numbered
// text ("@1030@YES") is measured without its number.
void CentredRow(ListWidget* w, int32_t x, int32_t y, const char16_t* text) {
  // The row starts at x 0 because its width is known only once the text is in it. The last line
  // then moves it: a text 60 wide centred on 340 starts at 310.
  SetRowColours(w, GetCurrentRow(w), 0, y);
  const ListCell* cell = AddTextCell(w, u"%s", text);
  RemeasureRow(w);
  const int32_t width = cell != nullptr && cell->text != nullptr ? TextWidth(cell->text, cell->font) : 0;
  SetCurrentRowPosition(w, x - width / 2, y);
}

// Builds the row from the current font, so the caller selects one first. The value is what
// AnswerYesNo receives, and the key letter is kept as the row's data.
void AnswerRow(ListWidget* w, int32_t x, int32_t y, const char16_t* text, int32_t value, int32_t key, bool centred) {
  if (centred) {
    CentredRow(w, x, y, text);
  } else {
    SetRowColours(w, GetCurrentRow(w), x, y);
    AddTextCell(w, u"%s", text);
  }
  SetCurrentRowFlags(w, kRowText);
  SetCurrentRowValue(w, value);
  SetCurrentRowCallback(w, AnswerYesNo);
  SetCurrentRowData(w, key);
}

// The answer row of the value answers to clicks anywhere in the box of the yes-no
// picture centred on (x, y) (YES_NO_BOX_WIDTH x YES_NO_BOX_HEIGHT), and
// never beyond the word's own extent when that is wider.
void TakeClicksInAnswerBox(ListWidget* w, int32_t value, int32_t x, int32_t y) {
  ListRow* row = nullptr;
  // The row is found by its value, so it must have been added before. If several rows share the
  // value, the last one is taken.
  for (int32_t i = 0; i < GetListRowCount(w); ++i) {
    ListRow* r = GetListRow(w, i);
    if (r != nullptr && r->value == value) row = r;
  }
  if (row == nullptr) return;
  const Rect word = row->content;
  // Each side takes the outer of the two edges, so the click area covers both the word and the
  // box.
  row->content = Rect{std::min(word.left, x - YES_NO_BOX_WIDTH / 2), std::min(word.top, y - YES_NO_BOX_HEIGHT / 2),
                      std::max(word.right, x + YES_NO_BOX_WIDTH / 2), std::max(word.bottom, y + YES_NO_BOX_HEIGHT / 2)};
  row->visibility = 0;
}

void AddProductionWarning(ListWidget* w) {
  const uint32_t player = gCurrentPlayer;
  int32_t best = 0;
  uint32_t bestArea = 0;
  int32_t bestR = 0, bestP = 0;
  // Area 0 is skipped, and the second bound keeps the index inside the table whatever gAreaCount
  // says.
  for (uint32_t a = 1; a < gAreaCount && a < AREA_SLOTS; ++a) {
    if (gAreas[a].owner != player) continue;
    const int32_t r = gUiHooks.ResourcePointsLeft(a, player);
    const int32_t p = gUiHooks.FactoryPointsLeft(a, player);
    if (r > bestR && p > bestP) {
      bestR = r;
      bestP = p;
      // A unit of production uses up one point of each kind, so the smaller count is what is left
      // unused: 5 resource and 3 factory points give 3.
      const int32_t m = r < p ? r : p;
      if (m > best) {
        best = m;
        bestArea = a;
      }
    }
  }
  char16_t text[POPUP_TEXT_CHARACTERS];
  if (best > 0) {
    SelectFont(5, true);
    FormatToBuffer(text, u"@4221@Warning: %d unused production points in %s", best, gAreas[bestArea].name);
  } else {
    // Research is looked at only when no area gave a production warning. With no points held, no
    // row is added.
    const int32_t points = gUiHooks.ResearchPointsHeld(player);
    if (points <= 0) return;
    SelectFont(5, true);
    if (points == 1) {
      FormatToBuffer(text, u"@4222@Warning: 1 unused research point will be lost");
    } else {
      FormatToBuffer(text, u"@4223@Warning: %d unused research points will be lost", points);
    }
  }
  CentredRow(w, 340, 290 - LineHeight() / 2, text);
}

void AddOpFireThreats(ListWidget* w) {
  // The heading uses the font the caller selected; the rows below it switch to font 5, which stays
  // selected on return.
  CentredRow(w, 340, 50, u"@823@Oppfire, move anyway?");
  SelectFont(5, true);
  // At most ten units are listed, in two columns of five.
  const uint32_t n = gOpFireThreats.count < 10 ? gOpFireThreats.count : 10;
  int32_t s = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t unit = gOpFireThreats.units[i];
    // A skipped entry leaves a gap, because the position comes from the index and not from the
    // number of rows added.
    if (unit == 0 || unit >= UNIT_SLOTS) continue;
    const UnitRecord& u = gUnits[unit];
    // Five units or fewer form a single column, moved 90 to the right to x 240. With more, entry 7
    // stands in the second column at x 330 and y 70 + 25 * 2 = 120.
    int32_t x = i < 5 ? 150 : 330;
    if (n <= 5) x += 90;
    const int32_t y = 70 + 25 * static_cast<int32_t>(i % 5);
    if (u.type == 3) s = -25;
    const int32_t picture =
        LookupUnitPicture(static_cast<int32_t>(u.owner), static_cast<int32_t>(u.type), static_cast<int32_t>(u.nation), 0);
    if (picture > 0) {
      SetRowColours(w, GetCurrentRow(w), x + s, y - 10);
      ListCell* cell = AddPictureCell(w, picture);
      if (cell != nullptr) cell->scale = 2000;
    }
    SetRowColours(w, GetCurrentRow(w), x + 40, y + 5);
    AddTextCell(w, u"%s", u.area < AREA_SLOTS ? gAreas[u.area].name : u"");
  }
}

}  // namespace

// The reading time grows with the number of lines up to its cap, while a longer wanted delay still
// wins and may exceed the cap. Negative arguments count as 0, and the 64-bit sum keeps a huge line
// count from overflowing.
uint32_t ReadingTimeMs(int32_t lines, int32_t delay) {
  const uint64_t n = lines > 0 ? static_cast<uint64_t>(lines) : 0;
  const uint64_t reading = std::min<uint64_t>(READING_BASE_MS + READING_PER_LINE_MS * n, READING_MAX_MS);
  const uint64_t wanted = delay > 0 ? static_cast<uint64_t>(delay) : 0;
  return static_cast<uint32_t>(std::max(reading, wanted));
}

void ShowMessagePopupV(const char16_t* format, FormatArgs args) {
  RunMessagePopup(format, args, static_cast<int32_t>(PREF_MESSAGE_DELAY), false);
}

// Has its own delay preference, so these messages can be switched off while the ordinary ones
// still show.
void ShowAiMessagePopupV(const char16_t* format, FormatArgs args) {
  RunMessagePopup(format, args, PREF_AI_MESSAGE_DELAY, false);
}

void ShowMessagePopupLoggedV(const char16_t* format, FormatArgs args) {
  RunMessagePopup(format, args, static_cast<int32_t>(PREF_MESSAGE_DELAY), true);
}

namespace {

// The pop-up's rectangle for text already wrapped into lines, widest wide.
void PlacePopupRect(Rect* rect, int32_t lines, int32_t widest) {
  const int32_t h = PictureHeight(-POPUP_CLOSE_PICTURE);
  // The text alone is centred; the room for the two buttons is added on the right afterwards. On a
  // window 800 wide, text 300 wide and buttons of 20 give left 250 and right 590.
  rect->left = (gScreenWidth - widest) / 2;
  rect->top = (gScreenHeight - h) / 2;
  rect->right = rect->left + widest;
  const int32_t textHeight = (LineHeight() + 1) * lines;
  // The box is at least as high as the close picture, so that a single line of small text still
  // leaves room for the buttons.
  rect->bottom = rect->top + (textHeight > h ? textHeight : h);
  const int32_t bw = PictureWidth(-POPUP_CLOSE_PICTURE);
  if (bw > 0) rect->right += 2 * bw;
}

}  // namespace

void ComputeMessagePopupRect(Rect* rect) {
  if (rect == nullptr) return;
  SelectFont(kPopupFont, true);
  // With no text the rectangle is left as it was, so callers should pass one that is already set;
  // BuildMessagePopup passes zeros.
  if (gPopupText[0] == 0) return;
  int32_t widest = 0;
  const int32_t lines = WrapPopupText(&widest);
  PlacePopupRect(rect, lines, widest);
}

void BuildMessagePopup(int32_t screen) {
  SetCurrentScreen(screen);
  Rect rect{};
  ComputeMessagePopupRect(&rect);
  // The screen covers the pop-up with its frame.
  const ScreenRecord* record = ScreenAt(screen);
  if (record != nullptr) {
    // The screen is 10 larger than the text rectangle on all four sides, hence 20 more in width
    // and height.
    SetScreenPosition(record->id, rect.left - 10, rect.top - 10);
    SetScreenSize(record->id, rect.right - rect.left + 20, rect.bottom - rect.top + 20);
  }
  ListWidget* w = &gMessagePopupList;
  EnsureList(w);
  ResetListRows(w, 0);
  SetListScreen(w, screen);
  SetListRect(w, rect);
  const int32_t width = rect.right - rect.left;
  const int32_t bw = PictureWidth(-POPUP_CLOSE_PICTURE);
  AddCloseKeepRows(w, screen, width, bw, static_cast<uint32_t>(kRowPictures), CloseMessagePopup, KeepMessagePopup, u"@905@Exit screen.",
                   u"@906@Keep this screen up until closed.", 0);
}

void PaintMessagePopup(int32_t screen, int32_t) {
  SelectFont(kPopupFont, true);
  if (gPopupText[0] == 0) return;
  SetCurrentScreen(screen);
  int32_t widest = 0;
  const int32_t lines = WrapPopupText(&widest);
  Rect rect{};
  // Uses the lines just wrapped instead of calling ComputeMessagePopupRect, which would wrap the
  // same text once more.
  PlacePopupRect(&rect, lines, widest);
  Rect frame = rect;
  DrawPopupFrame(&frame);
  SetFontColour(kTextColour);
  const int32_t lh = LineHeight();
  const int32_t h = PictureHeight(-POPUP_CLOSE_PICTURE);
  // A single line is centred on the height of the buttons: picture height 20 and line height 14
  // move it down by 3. Several lines start at the top.
  const int32_t d = lines == 1 && h - lh >= 0 ? (h - lh) / 2 : 0;
  // The step of line height plus one must match the one in PlacePopupRect, or the text would not
  // fit its frame.
  for (int32_t i = 0; i < lines; ++i) DrawTextAt(rect.left, rect.top + (lh + 1) * i + d, gLines[i], &gClipRect);
  DrawListWidget(&gMessagePopupList, false);
}

void CloseMessagePopup(int32_t) {
  SetScreenLayerById(SCREEN_MESSAGE_POPUP, 0);
  RedrawScreens(0, 1);
}

// Moves the end time of the running wait; each click adds the same amount again.
void KeepMessagePopup(int32_t) { gPopupEndTime += KEEP_OPEN_MS; }

// --- the yes/no question ---

uint32_t AskYesNoV(const char16_t* format, FormatArgs args) {
  // This is also the result when the deadline passes or the screen is hidden without an answer.
  gYesNoAnswer = 0;
  FormatV(gYesNoQuestion, format, args);
  PumpMessages();
  ShowScreen(SCREEN_YES_NO);
  RedrawScreens(0, 1);
  const uint32_t deadline = PlatformMilliseconds() + YES_NO_DEADLINE_MS;
  while (IsScreenShown(SCREEN_YES_NO) && Before(PlatformMilliseconds(), deadline)) {
    gUiHooks.PumpFrame(PUMP_CODE_YES_NO);
    // This loop holds up its caller until the question is answered, so a resized window and a
    // changed map are dealt with here in the meantime.
    if (gWindowResized) ProcessScreenSwitches();
    if (gMapDirty) {
      gMapDirty = 0;
      RedrawScreens(0, 1);
    }
  }
  // Needed for the timeout; after an answer the screen is already hidden.
  SetScreenLayerById(SCREEN_YES_NO, 0);
  RedrawScreens(0, 1);
  PumpMessages();
  return gYesNoAnswer;
}

// Escape answers a question No, as a click on its NO would.
int32_t HandleYesNoKey(int32_t, int32_t code) {
  // Returns 1 for keys it leaves alone and 0 for Escape, which it has dealt with.
  if (code != 27) return 1;
  AnswerYesNo(YES_NO_NO);
  return 0;
}

void AnswerYesNo(int32_t value) {
  // Row value 1 becomes answer 0 and row value 2 becomes answer 1. Hiding the screen then ends the
  // loop in AskYesNoV, which returns the stored answer.
  gYesNoAnswer = static_cast<uint32_t>(value - 1);
  SetScreenLayerById(SCREEN_YES_NO, 0);
  RedrawScreens(0, 1);
}

void ComputeYesNoRect(Rect* rect) {
  if (rect == nullptr) return;
  // Without a picture the box is 400 by 50. In a window 1024 wide that gives left 312 and right
  // 712.
  const TextureRecord* picture = gYesNoPicture > 0 ? TextureRecordOf(gYesNoPicture) : nullptr;
  const int32_t w = picture != nullptr ? picture->width : 400;
  const int32_t h = picture != nullptr ? picture->height : 50;
  rect->left = (gScreenWidth - w) / 2;
  rect->top = (gScreenHeight - h) / 2;
  rect->right = rect->left + w;
  rect->bottom = rect->top + h;
}

void BuildYesNoPopup(int32_t screen) {
  if (gYesNoPicture == 0) {
    gYesNoPicture = LoadTextureFile(u"gui/yes-no.tga", 0, 0xFFFF00FFu, 0, false);
    // Marks the failure, so that later builds go straight to the plain box instead of trying the
    // file again.
    if (gYesNoPicture < 1) gYesNoPicture = -1;
  }
  ClearHoverTexts();
  ListWidget* w = &gYesNoList;
  EnsureList(w);
  SetListScreen(w, screen);
  ResetListRows(w, 0);
  Rect rect{};
  ComputeYesNoRect(&rect);
  const ScreenRecord* record = ScreenAt(screen);
  if (record != nullptr) {
    // The question covers the whole window, so that nothing below it takes
    // the mouse while it waits.
    SetScreenPosition(record->id, 0, 0);
    SetScreenSize(record->id, gScreenWidth, gScreenHeight);
  }
  SetListRect(w, rect);
  SelectFont(kPopupFont, true);
  SetFontColour(kTextColour);
  // The plain box: the question in one unwrapped row, with both answers side by side on the line
  // below.
  if (gYesNoPicture < 1) {
    SetStateBackColour(w, 0, 0);
    SetStateBackColour(w, 1, 0xFF00F000u);
    for (int32_t s = 0; s < 3; ++s) SetStateTextColour(w, s, kTextColour);
    const int32_t lh = LineHeight();
    SetRowColours(w, 0, 4, 4);
    AddTextCell(w, u"%s", gYesNoQuestion);
    AnswerRow(w, 4, lh + 5, u"@1033@Yes", YES_NO_YES, 'y', false);
    char16_t yes[64];
    // The word is measured with a trailing blank, so that No starts one blank after Yes in
    // whatever language is shown.
    FormatN(64, yes, u"@1034@Yes ");
    AnswerRow(w, TextWidth(yes, -1) + 4, lh + 5, u"@1035@No", YES_NO_NO, 'n', false);
  } else {
    for (int32_t s = 0; s < 4; ++s) SetStateBackColour(w, s, 0);
    SetStateTextColour(w, 0, 0xFF000000u);
    SelectFont(6, true);
    const int32_t lh = LineHeight();
    const int32_t lines = WrapText(gYesNoQuestion, gLines, rect.right - rect.left - 128);
    // Centres the block of lines on y 140: three lines with a line height of 19 take 60, so the
    // first starts at 110.
    const int32_t top = 140 - (lh + 1) * lines / 2;
    for (int32_t i = 0; i < lines; ++i) {
      char16_t clean[WRAP_LINE_CHARACTERS];
      // The filter returns the length of what it kept, and the terminator is set there before the
      // text is used as a row.
      const int32_t n = FilterControlChars(gLines[i], WideLength(gLines[i]), clean, 0);
      clean[n] = 0;
      CentredRow(w, 340, top + (lh + 1) * i, clean);
    }
    if (gYesNoMode == 2) AddProductionWarning(w);
    if (gYesNoMode == 1) AddOpFireThreats(w);
    // Selected after the optional blocks, because they leave font 5 behind, and before LineHeight,
    // which places the answers around y 235.
    SelectFont(2, true);
    // The picture frames each answer in a box centred on its word; the
    // whole box takes the click.
    AnswerRow(w, 280, 235 - LineHeight() / 2, u"@1030@YES", YES_NO_YES, 'y', true);
    TakeClicksInAnswerBox(w, YES_NO_YES, 280, 235);
    AnswerRow(w, 360, 235 - LineHeight() / 2, u"@1032@NO", YES_NO_NO, 'n', true);
    TakeClicksInAnswerBox(w, YES_NO_NO, 360, 235);
  }
  SetHelpText(screen, YES_NO_YES, u"@1036@Yes");
  SetHelpText(screen, YES_NO_NO, u"@1037@No");
}

void PaintYesNoPopup(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  // Computed afresh by the same routine as in the build, so the picture and the rows agree on the
  // place.
  Rect rect{};
  ComputeYesNoRect(&rect);
  if (gYesNoPicture > 0) {
    const TextureRecord* r = TextureRecordOf(gYesNoPicture);
    const float x = static_cast<float>(rect.left + (r != nullptr ? r->drawOffsetX : 0));
    const float y = static_cast<float>(rect.top + (r != nullptr ? r->drawOffsetY : 0));
    DrawSpriteById(gYesNoPicture, x, y, &gClipRect, 0xFFFFFFFFu, 0.0f, 4000, 0, nullptr);
  } else {
    Rect frame = rect;
    DrawPopupFrame(&frame);
  }
  DrawListWidget(&gYesNoList, false);
}

// --- prompts ---

int32_t ParseIntegerAnswer(const char16_t* text) {
  // Accepts blanks, one optional sign, digits and blanks again. Anything else gives 0, which looks
  // the same as a typed 0; IsNumberAnswer tells text from numbers.
  if (text == nullptr) return 0;
  int32_t i = 0;
  while (text[i] == u' ' || text[i] == u'\t') ++i;
  bool negative = false;
  if (text[i] == u'-' || text[i] == u'+') negative = text[i++] == u'-';
  if (text[i] < u'0' || text[i] > u'9') return 0;
  int64_t value = 0;
  // The negative range reaches one further: "-2147483648" is accepted, while "2147483648" gives 0.
  const int64_t limit = negative ? 2147483648LL : 2147483647LL;
  for (; text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    // Tested after each digit, so that even a very long row of digits cannot overflow the 64-bit
    // value.
    if (value > limit) return 0;
  }
  while (text[i] == u' ' || text[i] == u'\t') ++i;
  if (text[i] != 0) return 0;
  return static_cast<int32_t>(negative ? -value : value);
}

uint32_t ParseHexAnswer(const char16_t* text) {
  if (text == nullptr) return 0;
  uint32_t value = 0;
  int32_t digits = 0;
  // Reads from the right end and stops at the first character that is no hex digit. "0x1F" gives
  // 15 + 16 = 31 and stops at the x, so a prefix does no harm.
  for (int32_t i = WideLength(text) - 1; i >= 0; --i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    // Blanks are skipped only before the first digit is found, that is at the end of the text; a
    // later one ends the number.
    if (c == u' ' && digits == 0) continue;
    uint32_t d = 0;
    if (c >= u'0' && c <= u'9') {
      d = static_cast<uint32_t>(c - u'0');
    } else if (c >= u'a' && c <= u'f') {
      d = static_cast<uint32_t>(c - u'a' + 10);
    } else {
      break;
    }
    // Digits beyond the eighth are dropped, so "123456789" gives 0x23456789. The test also
    // prevents a shift by 32 or more, which is undefined for a 32-bit value.
    if (digits < 8) value |= d << (4 * digits);
    ++digits;
  }
  return value;
}

// Describes the latest prompt; the next one overwrites it.
bool gPromptRefused = false;

namespace {

// The text without its blanks as 8-bit characters (non-ASCII becomes '?'),
// at most 63.
void Narrow(const char16_t* text, char* out) {
  int32_t i = 0;
  while (text[i] == u' ' || text[i] == u'\t') ++i;
  int32_t n = 0;
  // Stops at 63 so that the terminator fits the callers' 64-character buffers. A '?' in place of a
  // non-ASCII character makes the number test fail there.
  for (; text[i] != 0 && n < 63; ++i) out[n++] = text[i] < 128 ? static_cast<char>(text[i]) : '?';
  while (n > 0 && (out[n - 1] == ' ' || out[n - 1] == '\t')) --n;
  out[n] = 0;
}

}  // namespace

bool IsNumberAnswer(const char16_t* text, bool fraction) {
  if (text == nullptr) return false;
  if (fraction) {
    char narrow[64];
    Narrow(text, narrow);
    char* end = nullptr;
    const double value = std::strtod(narrow, &end);
    // The whole text must be used up, so "1.5x" fails. An empty text needs its own test, as strtod
    // then stops at the terminator too, and "nan" is refused although strtod reads it.
    return narrow[0] != 0 && end != nullptr && *end == 0 && !std::isnan(value);
  }
  int32_t i = 0;
  while (text[i] == u' ' || text[i] == u'\t') ++i;
  if (text[i] == u'-' || text[i] == u'+') ++i;
  int32_t digits = 0;
  for (; text[i] >= u'0' && text[i] <= u'9'; ++i) ++digits;
  while (text[i] == u' ' || text[i] == u'\t') ++i;
  // At least one digit is required, so a lone sign or blanks are no number. This checks the form
  // alone, not the range.
  return digits > 0 && text[i] == 0;
}

namespace {

// Runs the text-input box with the formatted prompt and no initial text.
bool AskPromptText(const char16_t* format, FormatArgs args, char16_t* answer) {
  char16_t prompt[POPUP_TEXT_CHARACTERS];
  if (format == nullptr) {
    prompt[0] = 0;
  } else {
    FormatV(prompt, format, args);
  }
  SetDialogFont(&gTextEntryDialog, kPopupFont);
  // Leaves a valid empty text even if the dialog writes nothing. The buffer must hold
  // ENTRY_TEXT_CHARACTERS, the limit passed to the dialog.
  answer[0] = 0;
  return AskText(&gTextEntryDialog, answer, prompt, u"", ENTRY_TEXT_CHARACTERS);
}

// A number prompt's answer: refused (and said so) when it is no number, so
// that the caller keeps the value it had.
bool TakeNumberAnswer(bool accepted, const char16_t* answer, bool fraction) {
  // A cancelled dialog and a text that is no number both count as refused.
  gPromptRefused = !accepted;
  if (!accepted) return false;
  if (IsNumberAnswer(answer, fraction)) return true;
  gPromptRefused = true;
  return false;
}

}  // namespace

// Ask this right after a number prompt, to tell a typed 0 from the 0 returned for a refused
// answer.
bool PromptAnswerRefused() { return gPromptRefused; }

int32_t PromptForIntegerV(const char16_t* format, FormatArgs args) {
  char16_t answer[ENTRY_TEXT_CHARACTERS];
  const bool accepted = AskPromptText(format, args, answer);
  if (!TakeNumberAnswer(accepted, answer, false)) return 0;
  return ParseIntegerAnswer(answer);
}

double PromptForFloatV(const char16_t* format, FormatArgs args) {
  char16_t answer[ENTRY_TEXT_CHARACTERS];
  const bool accepted = AskPromptText(format, args, answer);
  if (!TakeNumberAnswer(accepted, answer, true)) return 0.0;
  char narrow[64];
  // Repeats the conversion that IsNumberAnswer tested, so strtod reads the same characters that
  // were just accepted.
  Narrow(answer, narrow);
  return std::strtod(narrow, nullptr);
}

bool PromptForTextV(char16_t* answer, const char16_t* format, FormatArgs args) {
  const bool accepted = AskPromptText(format, args, answer);
  gPromptRefused = !accepted;
  // A cancelled prompt gives an empty text, but the player may also confirm an empty one; the
  // return value tells them apart.
  if (!accepted) answer[0] = 0;
  return accepted;
}

uint32_t PromptForHexV(const char16_t* format, FormatArgs args) {
  char16_t answer[ENTRY_TEXT_CHARACTERS];
  // Here only a cancelled dialog counts as refused; the text itself is not checked, and one that
  // does not end in a hex digit gives 0.
  gPromptRefused = !AskPromptText(format, args, answer);
  return ParseHexAnswer(answer);
}
