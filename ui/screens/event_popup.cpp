/*
 * Turns the waiting messages of gMessageList into rows of a list widget and hides them once a
 * deadline in gScreenTimers has passed. BuildEventPopup measures the messages, places the text
 * area, fills the list and sets the deadline; PaintEventPopup tests the deadline before it draws.
 * Button, key and deadline all set the screen's layer to 0, and CloseEventPopup frees the messages
 * and rows. Measuring uses the selected font, so a font change has to be undone before the next
 * message is laid out.
 */
#include "ui/screens/event_popup.h"

#include <algorithm>

#include "engine/engine_dx9.h"
#include "engine/fonts.h"
#include "engine/list_widget.h"
#include "engine/screens.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "game/startup/preferences.h"
#include "platform/clock.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/message_log.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/popup_art.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"

ListWidget gEventPopupList;
int32_t gEventPopupPicture = 0;
int32_t gEventPopupPictureX = 0;
int32_t gEventPopupPictureY = 0;
Rect gEventPopupRect{};

namespace {

constexpr uint32_t kColourKey = 0xFFFF00FFu;
constexpr uint32_t kBackgroundId = 27000;
constexpr int32_t kTextFont = 5;
constexpr int32_t kPictureTextFont = 6;
constexpr int32_t kPictureRowHeight = 50;
constexpr int32_t kKeepMs = 3600000;
constexpr int32_t kRowPictures = static_cast<int32_t>(ROW_HAS_PICTURES | ROW_HAS_TEXT | ROW_SELECTABLE);
// Ink on the background's paper; white in the plain frame.
constexpr uint32_t kInkOnPaper = 0xFF202020u;
constexpr uint32_t kInkInFrame = 0xFFF0F0F0u;

// Set before the load, so a background that cannot be loaded is tried just once until
// ResetEventPopup clears the flag.
bool gBackgroundTried = false;

uint32_t& CloseTime() { return gScreenTimers.eventPopupCloseTime; }

int32_t LineHeight() { return TextExtent(nullptr, -1) + 1; }

// The id is tested as a signed number, so both 0 and values with the top bit set count as no
// picture.
bool HasPicture(const MessageEntry& e, int32_t k) { return static_cast<int32_t>(e.values[k]) > 0; }
bool HasAnyPicture(const MessageEntry& e) {
  for (int32_t k = 0; k < 4; ++k) {
    if (HasPicture(e, k)) return true;
  }
  return false;
}

// A message without a first picture before one with pictures takes a
// picture row's height too, so the columns line up.
bool TallRow(int32_t i) {
  const MessageEntry& e = gMessageList.entries[i];
  if (HasAnyPicture(e)) return true;
  // Looks just one message ahead: for text, text, picture the second text is tall and the first is
  // not. The count test has to come before the read of entry i + 1.
  return !HasPicture(e, 0) && i + 1 < gMessageList.count && HasAnyPicture(gMessageList.entries[i + 1]);
}

// A message has something to read: a picture, or a text that is more than
// blanks.
bool Readable(const MessageEntry& e) {
  if (HasAnyPicture(e)) return true;
  for (const char16_t* c = e.text; c != nullptr && *c != 0; ++c) {
    if (*c != u' ' && *c != u'~' && *c != u'\n' && *c != u'\t') return true;
  }
  return false;
}

bool AnyReadableMessage() {
  for (int32_t i = 0; i < gMessageList.count; ++i) {
    if (Readable(gMessageList.entries[i])) return true;
  }
  return false;
}

void LoadBackground() {
  if (gBackgroundTried) return;
  gBackgroundTried = true;
  gEventPopupPicture = LoadTextureFile(u"gui/events-popup.tga", kBackgroundId, kColourKey, 0, true);
}

// Lays out the text area for the content of width cw and height t.
void PlaceTextArea(int32_t screen, int32_t cw, int32_t t, int32_t buttonW, int32_t buttonH) {
  Rect s{};
  GetScreenRect(screen, &s);
  const int32_t w = s.right - s.left, h = s.bottom - s.top;
  // With a background the area follows the picture and the content size is not used. A 600 by 400
  // picture on a 1024 by 768 screen is drawn at 212, 204, and the area runs from 267, 269 to 727,
  // 554.
  if (gEventPopupPicture > 0) {
    const int32_t pw = PictureWidth(gEventPopupPicture), ph = PictureHeight(gEventPopupPicture);
    gEventPopupPictureX = (w - pw) / 2;
    gEventPopupPictureY = (h - ph) / 2 + 20;
    gEventPopupRect = Rect{(w - pw) / 2 + 55, (h - ph) / 2 + 85, (w - pw) / 2 + pw - 85, (h - ph) / 2 + 20 + ph - 50};
    return;
  }
  Rect r{};
  // Without a background the area is fitted to the content, plus the width of two buttons: content
  // 400 wide on a screen 1000 wide with buttons of 30 gives 300 to 760. A height below one button
  // is raised to it before the bottom is cut at the screen.
  r.left = std::max((w - cw) / 2 + s.left, 0);
  r.right = std::min(r.left + 2 * buttonW + cw, s.left + w);
  r.top = std::max((h - t) / 2 + s.top, 0);
  r.bottom = std::min(t < buttonH ? r.top + buttonH : r.top + t, s.top + h);
  gEventPopupRect = r;
}

void AddButtons(int32_t screen, int32_t buttonW) {
  ListWidget* w = &gEventPopupList;
  const int32_t width = gEventPopupRect.right - gEventPopupRect.left;
  AddCloseKeepRows(w, screen, width, buttonW, static_cast<uint32_t>(kRowPictures), ExitEventPopup, KeepEventPopup, u"@1028@Exit screen.",
                   u"@1029@Keep this screen up until closed.", 1);
}

// One message: its pictures, then its text wrapped into rows; returns the
// height it took.
int32_t AddMessageRows(int32_t i, int32_t y, int32_t textWidth) {
  ListWidget* w = &gEventPopupList;
  const MessageEntry& e = gMessageList.entries[i];
  const int32_t lineHeight = LineHeight();
  SetRowColours(w, GetCurrentRow(w), 1, y);
  int32_t rowHeight = lineHeight;
  int32_t x = 0;
  int32_t textX = 0;
  for (int32_t k = 0; k < 4; ++k) {
    if (!HasPicture(e, k)) continue;
    rowHeight = kPictureRowHeight;
    const int32_t picture = static_cast<int32_t>(e.values[k]);
    const int32_t ph = PictureHeight(picture);
    // 4000 is full size. A picture 100 high and 80 wide gets factor 0.5, so scale 2000 and a shown
    // size of 40 by 50; one 30 high keeps factor 1 and sits 10 below the row's top.
    const double factor = ph > kPictureRowHeight ? static_cast<double>(kPictureRowHeight) / ph : 1.0;
    ListCell* cell = AddPictureCell(w, picture);
    const int32_t shownW = static_cast<int32_t>(PictureWidth(picture) * factor);
    const int32_t shownH = static_cast<int32_t>(ph * factor);
    if (cell != nullptr) {
      cell->scale = static_cast<int32_t>(4000 * factor);
      cell->x = x;
      cell->y = (kPictureRowHeight - shownH) / 2;
    }
    // The third picture fixes where the text starts: three quarters across it, so the text
    // overlaps its right part. With three pictures shown 40 wide, x is 84 here and the text starts
    // at 114. Without a third picture the text follows the last one.
    if (k == 2) textX = static_cast<int32_t>(shownW * 0.75) + x;
    x += shownW + 2;
  }
  if (TallRow(i)) rowHeight = kPictureRowHeight;

  SelectFont(textX > 0 ? kPictureTextFont : kTextFont, true);
  WrapLine lines[WRAP_MAX_LINES];
  const int32_t count = WrapText(e.text != nullptr ? e.text : u"", lines, textWidth);
  const int32_t fontHeight = TextExtent(nullptr, -1);
  // The first line shares the picture row and each further line adds one line height: three lines
  // beside a picture, with a line height of 16, take 50 + 16 + 16 = 82.
  int32_t height = rowHeight;
  for (int32_t line = 0; line < count; ++line) {
    if (line > 0) {
      SetRowColours(w, GetCurrentRow(w), 1, y + height);
      height += lineHeight;
      x = 0;
      textX = 0;
    }
    ListCell* cell = AddTextCell(w, u"%s", lines[line]);
    if (cell != nullptr) {
      cell->x = textX > 0 ? textX : x;
      cell->y = line == 0 ? (rowHeight - fontHeight) / 2 : 0;
    }
  }
  // The next message's LineHeight is read in this font, so it is restored before returning.
  SelectFont(kTextFont, true);
  RemeasureRow(w);
  return height;
}

}  // namespace

void BuildEventPopup(int32_t screen) {
  SetCurrentScreen(screen);
  SelectFont(kTextFont, true);
  // With nothing to read (only blank messages) no empty frame is shown; its
  // closing empties the list, so that it is not opened again.
  if (PreferenceWord(PREF_MESSAGE_DELAY) == 0 || !AnyReadableMessage()) {
    SetScreenLayerById(SCREEN_EVENT_POPUP, 0);
    return;
  }
  const int32_t lineHeight = LineHeight();
  int32_t contentWidth = TextWidth(nullptr, -1) * gMessageList.longest;
  int32_t total = 0;
  for (int32_t i = 0; i < gMessageList.count; ++i) {
    const MessageEntry& e = gMessageList.entries[i];
    const int32_t width = TextWidth(e.text != nullptr ? e.text : u"", -1) + (HasAnyPicture(e) ? 100 : 0);
    total += TallRow(i) ? kPictureRowHeight : lineHeight;
    contentWidth = std::max(contentWidth, width);
  }
  // Capped at 80 percent of the screen height, 614 on a 768 high screen; a longer list is
  // scrolled.
  total = std::min(total + 20, gScreenHeight * 8 / 10);

  LoadBackground();
  const int32_t buttonW = PictureWidth(FindTexture(POPUP_CLOSE_PICTURE));
  const int32_t buttonH = PictureHeight(FindTexture(POPUP_CLOSE_PICTURE));
  PlaceTextArea(screen, contentWidth, total, buttonW, buttonH);
  const int32_t textWidth = gEventPopupRect.right - gEventPopupRect.left - 8;

  ListWidget* w = &gEventPopupList;
  PrepareList(w, screen, gEventPopupRect, 64, gEventPopupPicture > 0 ? kInkOnPaper : kInkInFrame, 5);
  AddButtons(screen, buttonW);

  int32_t y = 0;
  for (int32_t i = 0; i < gMessageList.count; ++i) y += AddMessageRows(i, y, textWidth);

  SetWidgetFrame(gEventPopupRect.right - 19, gEventPopupRect.top, gEventPopupRect.right, gEventPopupRect.bottom, w,
                 0, 1);
  SetListScrollMode(w, LIST_SCROLL_VERTICAL);
  // A person's own list stays up long enough to read (longer for a long
  // list), or the delay when that is longer; a computer player's for the
  // delay.
  const int32_t delay = PreferenceWord(PREF_MESSAGE_DELAY);
  const bool own = gComputerTurn == 0 && gPhase != PHASE_PBEM_HANDOVER && gCurrentPlayer < PLAYER_COUNT &&
                   PlayerIsPerson(gCurrentPlayer);
  CloseTime() = PlatformMilliseconds() + (own ? ReadingTimeMs(gMessageList.count, delay) : static_cast<uint32_t>(delay));
}

void PaintEventPopup(int32_t screen, int32_t) {
  // The unsigned difference is read as signed, so the test still works when the millisecond clock
  // wraps: now 0x10 against a close time of 0xFFFFFFF0 gives 32, which is past. The deadline must
  // lie less than 2^31 ms ahead.
  if (IsScreenShown(SCREEN_EVENT_POPUP) && static_cast<int32_t>(PlatformMilliseconds() - CloseTime()) >= 0) {
    SetScreenLayerById(SCREEN_EVENT_POPUP, 0);
    return;
  }
  SetCurrentScreen(screen);
  if (gEventPopupPicture > 0) {
    DrawSpriteById(gEventPopupPicture, static_cast<float>(gEventPopupPictureX), static_cast<float>(gEventPopupPictureY),
                   &gClipRect, 0xFFFFFFFFu, 0.0f, 4000, 0, nullptr);
  } else {
    Rect frame = gEventPopupRect;
    DrawPopupFrame(&frame);
  }
  DrawListWidget(&gEventPopupList, false);
}

void CloseEventPopup(int32_t screen) {
  FreeMessages();
  ResetListRows(&gEventPopupList, 0);
  if (screen >= 1) ClearHelpTexts(screen, 0);
}

int32_t HandleEventPopupKey(int32_t, int32_t key) {
  if (key == 0) return 1;
  PumpMessages();
  SetScreenLayerById(SCREEN_EVENT_POPUP, 0);
  RedrawScreens(0, 1);
  return 0;
}

void ExitEventPopup(int32_t) {
  SetScreenLayerById(SCREEN_EVENT_POPUP, 0);
  RedrawScreens(0, 1);
}

// Moves the deadline that PaintEventPopup tests to one hour after the click; it does not switch it
// off, and another click starts the hour again.
void KeepEventPopup(int32_t) { CloseTime() = PlatformMilliseconds() + kKeepMs; }

void InstallEventPopup() {
  ScreenCallbackSet& set = gScreenCallbacks[SCREEN_EVENT_POPUP];
  set.OnDraw = PaintEventPopup;
  set.OnMouseOver = ShowHoverHelp;
  set.OnOpen = BuildEventPopup;
  set.OnClose = CloseEventPopup;
  set.OnKey = HandleEventPopupKey;
}

void ResetEventPopup() {
  DestroyListWidget(&gEventPopupList);
  // A failed load can leave 0 or less here, which is no texture to free. Clearing the tried flag
  // lets the next opening load the background again.
  if (gEventPopupPicture > 0) FreeTexture(gEventPopupPicture);
  gEventPopupPicture = 0;
  gBackgroundTried = false;
}
