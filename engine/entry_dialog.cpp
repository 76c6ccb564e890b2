/*
 * Runs a one-line text editor on a registered screen. RegisterEntryDialog ties a dialog to its
 * screen and the callbacks, which receive a screen index and find their dialog again through
 * DialogOf. A key goes from HandleEntryDialogKey to EditEntryText, which changes text, length and
 * caret; painting and clicking then recompute the positions from them with MeasurePositions.
 * Hiding the screen is what ends a session: the modal loop in RunEntryDialog watches for it, after
 * which AskText reads result and text. A dialog must be registered and given a font before it is
 * run.
 */
#include "engine/entry_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/engine_dx9.h"
#include "engine/fonts.h"
#include "engine/primitives.h"
#include "engine/screens.h"
#include "engine/text_draw.h"
#include "engine/text_lines.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/password_hash.h"

// RunEntryDialog sets it and leaves it set on return; the destructor clears it.
EntryDialog* gCurrentDialog = nullptr;

namespace {

// The dialogs by screen, so that two dialogs shown at once (a chat line and
// a prompt) each draw and edit their own text.
constexpr int32_t kMaxDialogs = 8;
// Plain pointers, not owned: a dialog must leave the table before its memory goes, which its
// destructor sees to.
EntryDialog* gDialogs[kMaxDialogs] = {};

void Remember(EntryDialog* dialog) {
  for (EntryDialog*& slot : gDialogs) {
    // One dialog to a screen: a dialog registered on it before gives way.
    if (slot != nullptr && slot != dialog && slot->screenIndex == dialog->screenIndex) slot = nullptr;
  }
  // The whole table is searched before a free slot is taken; otherwise a dialog in slot 3 would be
  // stored again in a slot 0 that the pass above has just emptied.
  for (EntryDialog*& slot : gDialogs) {
    if (slot == dialog) return;
  }
  // With eight other dialogs registered nothing is stored, and DialogOf then falls back on
  // gCurrentDialog.
  for (EntryDialog*& slot : gDialogs) {
    if (slot == nullptr) {
      slot = dialog;
      return;
    }
  }
}

// The fallback may be null or belong to another screen, so callers test for null, and
// LayoutEntryDialog compares the index as well.
EntryDialog* DialogOf(int32_t index) {
  for (EntryDialog* dialog : gDialogs) {
    if (dialog != nullptr && dialog->screenIndex == index && index > 0) return dialog;
  }
  return gCurrentDialog;
}

// A box of zero width counts as set; the default right of -1 does not. The vertical edges are not
// looked at.
bool IsSet(const Rect& box) { return box.right >= box.left; }

// Hide puts the layer to 0, which makes this false and so ends the modal loop.
bool Shown(const EntryDialog* dialog) { return dialog->screenIndex > 0 && GetScreenLayer(dialog->screenIndex) > 0; }

void Hide(EntryDialog* dialog, bool redraw) {
  if (dialog->screenIndex > 0) SetScreenLayer(dialog->screenIndex, 0, false, redraw);
}

int32_t MouseOverStop(int32_t, int32_t, int32_t, int32_t) { return 0; }

// The dialog whose button row was clicked: the click record names its
// screen.
EntryDialog* ClickedDialog() { return DialogOf(gClickRecord.index); }

// The text is emptied before the screen is hidden, so AskText, which copies the text even after a
// cancel, hands out an empty string.
void CancelAction(int32_t) {
  EntryDialog* dialog = ClickedDialog();
  if (dialog == nullptr) return;
  dialog->result = 1;
  dialog->text[0] = 0;
  dialog->length = 0;
  dialog->caret = 0;
  Hide(dialog, true);
}

void AcceptAction(int32_t) {
  EntryDialog* dialog = ClickedDialog();
  if (dialog == nullptr) return;
  dialog->result = 0;
  Hide(dialog, true);
}

// Plain ASCII ranges: an accented letter such as 0xE9 is refused by the filter.
bool Alphanumeric(int32_t c) {
  return c == ' ' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The text is UTF-16: a character above U+FFFF takes two units, a high surrogate followed by a low
// one, and the editing code keeps the two together.
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Control characters (C0, DEL and C1) are never entered.
bool IsControl(int32_t c) { return c < 32 || (c >= 0x7F && c <= 0x9F); }

// How many units the character at `at` takes (2 for a surrogate pair).
int32_t UnitsAt(const EntryDialog* dialog, int32_t at) {
  if (at + 1 < dialog->length && IsHighSurrogate(dialog->text[at]) && IsLowSurrogate(dialog->text[at + 1])) return 2;
  return 1;
}

// How many units the character ending at `at` takes.
int32_t UnitsBefore(const EntryDialog* dialog, int32_t at) {
  if (at >= 2 && IsLowSurrogate(dialog->text[at - 1]) && IsHighSurrogate(dialog->text[at - 2])) return 2;
  return 1;
}

// A caret between the two halves of a pair moves before the pair.
int32_t WholeCaret(const EntryDialog* dialog, int32_t caret) {
  // With the units 'a', high, low, a caret of 2 lies inside the pair and becomes 1. At 0 or at the
  // end there is no pair to split.
  if (caret > 0 && caret < dialog->length && IsLowSurrogate(dialog->text[caret]) &&
      IsHighSurrogate(dialog->text[caret - 1])) {
    return caret - 1;
  }
  return caret;
}

// Copies text into out (size units with the terminator) without leaving
// half of a surrogate pair at the cut; returns the units copied.
int32_t CopyWhole(char16_t* out, int32_t size, const char16_t* text) {
  if (out == nullptr || size < 1) return 0;
  int32_t n = WideCopyN(out, size, text);
  // With size 3 and the units 'a', high, low, the copy holds 'a' and high; the high half is
  // dropped and 1 is returned. A high half without its partner in the source is kept as it is.
  if (n > 0 && IsHighSurrogate(out[n - 1]) && text != nullptr && IsLowSurrogate(text[n])) out[--n] = 0;
  return n;
}

// Checks no limit itself: the caller must have made sure that length is below MaxLength, so that
// the new terminator falls at index 1535 at the latest. The caret must lie within 0 and length.
void InsertAt(EntryDialog* dialog, char16_t c) {
  std::memmove(&dialog->text[dialog->caret + 1], &dialog->text[dialog->caret],
               static_cast<size_t>(dialog->length - dialog->caret) * sizeof(char16_t));
  dialog->text[dialog->caret] = c;
  ++dialog->length;
  ++dialog->caret;
  dialog->text[dialog->length] = 0;
}

// Leaves the caret alone, so Backspace lowers it before the call. Removing one unit at 1 from
// "abcd" moves 4 - 1 - 1 + 1 = 3 units: 'c', 'd' and the terminator.
void RemoveAt(EntryDialog* dialog, int32_t at, int32_t units = 1) {
  std::memmove(&dialog->text[at], &dialog->text[at + units],
               static_cast<size_t>(dialog->length - at - units + 1) * sizeof(char16_t));  // the terminator too
  dialog->length -= units;
}

constexpr int32_t kCaretWidth = 3;

// Clamped again here because maxLength is a public field that can be set without
// SetDialogMaxLength.
int32_t MaxLength(const EntryDialog* dialog) { return std::clamp(dialog->maxLength, 1, ENTRY_MAX_LENGTH); }

// The x positions of the characters and of the end, from the text box's
// left edge + 1, in the dialog's font; a text longer than the box is moved
// left as far as it takes to keep the caret inside the box.
void MeasurePositions(EntryDialog* dialog) {
  const int32_t left = dialog->textBox.left + 1;
  int32_t x = left;
  for (int32_t i = 0; i < dialog->length; ++i) {
    dialog->positions[i] = x;
    const char16_t one[2] = {dialog->masked ? u'*' : dialog->text[i], 0};
    x += TextWidth(one, dialog->font);
  }
  // The end has a position too, so there are length + 1 entries; with at most 1535 characters the
  // last one still fits the array.
  dialog->positions[dialog->length] = x;

  // The caret (3 pixels wide) must fit between left and the box's right
  // edge; the scroll keeps what it was while the caret is in view.
  const int32_t room = dialog->textBox.right - kCaretWidth - left;
  const int32_t caretX = dialog->positions[std::clamp(dialog->caret, 0, dialog->length)] - left;
  int32_t scroll = dialog->textScroll;
  // A text that fits drops any scroll left from when it was longer.
  if (room <= 0 || x - left <= room) {
    scroll = 0;
  } else {
    // With left 101 and right 204, room is 100. A text 150 wide with the caret at its end gets
    // scroll 50, which puts the caret at 201 to 204, flush with the edge. Moving the caret back to
    // 20 then lowers the scroll to 20 by the next line.
    if (caretX - scroll > room) scroll = caretX - room;
    if (caretX - scroll < 0) scroll = caretX;
    // No empty space after the end while the text could fill it.
    scroll = std::clamp(scroll, 0, x - left - room);
  }
  dialog->textScroll = scroll;
  if (scroll != 0) {
    for (int32_t i = 0; i <= dialog->length; ++i) dialog->positions[i] -= scroll;
  }
}

// Clearing gLastKeyDown keeps an arrow press from being applied again on the next key call.
// Messages are pumped even when nothing changed; the redraw is saved in that case.
void EndKey(bool changed) {
  gLastKeyDown = 0;
  PumpMessages();
  if (changed) RedrawScreens(0, 1);
}

// Enter: accepted, the screen hidden.
void Accept(EntryDialog* dialog) {
  // The outcome fields are written before Hide, so that they are final by the time the screen is
  // seen to be gone.
  dialog->result = 0;
  dialog->confirmed = 1;
  dialog->keepOpen = 0;
  EndKey(false);
  Hide(dialog, true);
}

// Escape: cancelled as by the cancel button, the text dropped, the screen
// hidden.
void Cancel(EntryDialog* dialog) {
  dialog->result = 1;
  dialog->confirmed = 0;
  dialog->keepOpen = 0;
  WipeEntryText(dialog);
  EndKey(false);
  Hide(dialog, true);
}

// Reads at most 63 characters. Anything outside ASCII becomes '?', at which strtod stops: "2.5"
// followed by an accented letter gives 2.5. Text that starts with no number gives 0.
double ReadFloat(const char16_t* text) {
  char narrow[64];
  int32_t n = 0;
  for (; text[n] != 0 && n < 63; ++n) narrow[n] = text[n] < 128 ? static_cast<char>(text[n]) : '?';
  narrow[n] = 0;
  return std::strtod(narrow, nullptr);
}

}  // namespace

// The screen itself stays registered; a later callback for it gets gCurrentDialog or null from
// DialogOf.
EntryDialog::~EntryDialog() {
  for (EntryDialog*& slot : gDialogs) {
    if (slot == this) slot = nullptr;
  }
  if (gCurrentDialog == this) gCurrentDialog = nullptr;
}

int32_t RegisterEntryDialog(EntryDialog* dialog, int32_t id) {
  if (dialog == nullptr) return -1;
  // An existing screen keeps the callbacks and flags it has. When another dialog already uses the
  // id, Remember hands the screen to this one.
  int32_t index = FindScreen(id);
  if (index < 0) {
    index = RegisterScreenLite(id, PaintEntryDialog, MouseOverStop, ClickEntryDialog, 1);
    if (index < 0) return -1;
    SetScreenCallbacks(id, LayoutEntryDialog, StoreEntryDialogText, nullptr, nullptr, HandleEntryDialogKey);
    SetScreenFlags(id, SCREEN_MODAL);
  }
  gEntryDialogDrawFn = PaintEntryDialog;
  dialog->screenId = id;
  dialog->screenIndex = index;
  // Must follow the assignment of screenIndex, which Remember compares to find the dialog to
  // displace.
  Remember(dialog);
  return index;
}

// With centring, the boxes are given relative to the picture and stored in screen coordinates. A
// 400 x 200 picture on an 800 x 600 screen gives offsets 200 and 200, so a left of 20 becomes 220.
// Without centring, a texture record or a registered screen, the offsets stay 0. A null box keeps
// the earlier one.
void SetDialogBackground(EntryDialog* dialog, int32_t texture, bool centre, const Rect* textBox,
                         const Rect* promptBox) {
  if (dialog == nullptr) return;
  dialog->backgroundTexture = texture;
  int32_t dx = 0, dy = 0;
  const TextureRecord* record = texture > 0 ? TextureRecordOf(texture) : nullptr;
  if (centre && record != nullptr && dialog->screenIndex > 0) {
    dx = (gScreenWidth - record->width) / 2;
    dy = (gScreenHeight - record->height) / 2;
    SetScreenPosition(dialog->screenId, dx, dy);
    SetScreenSize(dialog->screenId, record->width, record->height);
  }
  if (textBox != nullptr) {
    dialog->textBox = Rect{textBox->left + dx, textBox->top + dy, textBox->right + dx, textBox->bottom + dy};
  }
  if (promptBox != nullptr) {
    dialog->promptBox =
        Rect{promptBox->left + dx, promptBox->top + dy, promptBox->right + dx, promptBox->bottom + dy};
  }
}

// textBox is in the coordinates of the whole display, not relative to screenRect. Right and bottom
// are exclusive, so the size is a plain difference.
void SetDialogRects(EntryDialog* dialog, const Rect& screenRect, const Rect& textBox) {
  if (dialog == nullptr) return;
  SetScreenPosition(dialog->screenId, screenRect.left, screenRect.top);
  SetScreenSize(dialog->screenId, screenRect.right - screenRect.left, screenRect.bottom - screenRect.top);
  dialog->textBox = textBox;
}

// Stores the values without touching the button list; LayoutEntryDialog turns them into rows the
// next time it runs.
void SetDialogArt(EntryDialog* dialog, int32_t cancelPicture, int32_t acceptPicture, int32_t cancelX,
                  int32_t cancelY, int32_t acceptX, int32_t acceptY) {
  if (dialog == nullptr) return;
  dialog->cancelPicture = cancelPicture;
  dialog->acceptPicture = acceptPicture;
  dialog->cancelX = cancelX;
  dialog->cancelY = cancelY;
  dialog->acceptX = acceptX;
  dialog->acceptY = acceptY;
}

int32_t SetDialogFont(EntryDialog* dialog, int32_t fontId) {
  const int32_t found = SelectFont(static_cast<uint32_t>(fontId), false);
  // A failed lookup stores 0 rather than -1, since LayoutEntryDialog hides the screen of a dialog
  // whose font is negative. The caller still gets the failed result.
  if (dialog != nullptr) dialog->font = found < 0 ? 0 : found;
  return found;
}

void SetDialogCharFilter(EntryDialog* dialog, int32_t filter) {
  if (dialog != nullptr) dialog->filter = filter;
}

void SetDialogMasked(EntryDialog* dialog, bool masked) {
  if (dialog != nullptr) dialog->masked = masked ? 1 : 0;
}

// Text already present is not shortened: if it is longer than the new limit, typing is refused
// until enough has been deleted.
void SetDialogMaxLength(EntryDialog* dialog, int32_t maxLength) {
  if (dialog != nullptr) dialog->maxLength = std::clamp(maxLength, 1, ENTRY_MAX_LENGTH);
}

void WipeEntryText(EntryDialog* dialog) {
  if (dialog == nullptr) return;
  // Clears the whole buffer and not just length characters, because an earlier, longer text may
  // remain behind the terminator.
  PlatformWipe(dialog->text, sizeof dialog->text);
  dialog->length = 0;
  dialog->caret = 0;
}

// Cut to the buffer, not to maxLength. Ending the selection here means that a caller wanting one
// must set it afterwards, as AskText does.
void SetEntryText(EntryDialog* dialog, const char16_t* text) {
  if (dialog == nullptr) return;
  dialog->length = CopyWhole(dialog->text, ENTRY_TEXT_CHARACTERS, text);
  dialog->caret = dialog->length;
  dialog->selected = 0;
}

void RunEntryDialog(EntryDialog* dialog, bool modal) {
  if (dialog == nullptr || dialog->screenIndex < 1) return;
  gCurrentDialog = dialog;
  // Another dialog with the same screen may have displaced this one since it was registered.
  // Taking the screen back before it is shown makes the callbacks find this dialog.
  Remember(dialog);
  // A modal dialog blinks its caret while it waits; one left open (the chat
  // line) shows it all the time.
  dialog->blink = modal ? 0 : 1;
  // A scroll left from the previous text would otherwise be carried into the new one.
  dialog->textScroll = 0;
  SetScreenLayer(dialog->screenIndex, ENTRY_DIALOG_LAYER, false, false);
  RedrawScreens(0, 1);
  if (modal) {
    uint32_t lastBlink = PlatformMilliseconds();
    // Enter, Escape, either button or CloseEntryDialog ends the loop from inside the dispatch
    // calls, by hiding the screen.
    while (Shown(dialog)) {
      RunInputFrame(0, 1);
      DispatchMouse(0, 1);
      DispatchKeys();
      // A closed window ends the wait as a cancel: nobody is left to answer.
      if (!gEngine.windowAlive) {
        dialog->result = 1;
        WipeEntryText(dialog);
        Hide(dialog, false);
        break;
      }
      const uint32_t now = PlatformMilliseconds();
      // The unsigned difference survives the wrap of the millisecond counter: from 0xFFFFFF00 to
      // 0x100 it is 512, which is enough for a blink.
      if (now - lastBlink >= ENTRY_BLINK_MS) {
        lastBlink = now;
        dialog->blink = dialog->blink ? 0 : 1;
        RedrawScreens(0, 1);
      }
    }
  }
  RedrawScreens(0, 1);
}

bool AskText(EntryDialog* dialog, char16_t* out, const char16_t* prompt, const char16_t* initial, int32_t max) {
  if (dialog == nullptr) return false;
  SetEntryText(dialog, initial);
  dialog->selected = dialog->length > 0 ? 1 : 0;
  WideCopyN(dialog->prompt, ENTRY_TEXT_CHARACTERS, prompt);
  // Cancelled until proven otherwise: if the dialog cannot run, or CloseEntryDialog hides it, no
  // one writes result, and the prompt must not count as accepted.
  dialog->result = 1;
  RunEntryDialog(dialog, true);
  if (out != nullptr && max > 0) CopyWhole(out, max, dialog->text);
  return dialog->result == 0;
}

// The outcome of AskText is not passed on: after Escape or the cancel button, the empty text is
// what ParseDecimal gets, not the default.
int32_t AskNumber(EntryDialog* dialog, const char16_t* prompt, bool hasDefault, int32_t defaultValue) {
  // The longest value, "-2147483648", takes 11 characters and a terminator.
  char16_t initial[16] = {};
  if (hasDefault) FormatN(16, initial, u"%d", defaultValue);
  char16_t answer[ENTRY_TEXT_CHARACTERS];
  AskText(dialog, answer, prompt, initial, ENTRY_TEXT_CHARACTERS);
  return ParseDecimal(answer, WideLength(answer));
}

int32_t AskInteger(EntryDialog* dialog, const char16_t* prompt, int32_t initial) {
  return AskNumber(dialog, prompt, true, initial);
}

// A cancel by Escape or the button leaves an empty text and so returns 0, the same as an entered
// 0.
double AskFloat(EntryDialog* dialog, const char16_t* prompt) {
  char16_t answer[ENTRY_TEXT_CHARACTERS];
  AskText(dialog, answer, prompt, u"", ENTRY_TEXT_CHARACTERS);
  return ReadFloat(answer);
}

// resultBuffer is kept after the return, so it must stay valid until StoreEntryDialogText has
// filled it. Opening again replaces a buffer not yet filled.
void OpenEntryDialog(EntryDialog* dialog, const char16_t* initial, char16_t* resultBuffer, int32_t refreshScreenId,
                     int32_t size, int32_t keepOpen) {
  if (dialog == nullptr) return;
  SetEntryText(dialog, initial);
  dialog->resultBuffer = resultBuffer;
  dialog->resultSize = size;
  dialog->refreshScreenId = refreshScreenId;
  dialog->keepOpen = keepOpen;
  // Tells this opening's Enter from an earlier one; result is not reset here and may still hold
  // the previous outcome.
  dialog->confirmed = 0;
  RunEntryDialog(dialog, false);
}

// Leaves result, confirmed and the text as they are, so closing this way is neither an accept nor
// a cancel.
void CloseEntryDialog(EntryDialog* dialog, bool force) {
  if (dialog == nullptr || !Shown(dialog)) return;
  if (dialog->keepOpen && !force) return;
  dialog->keepOpen = 0;
  Hide(dialog, false);
  RedrawScreens(0, 1);
}

void LayoutEntryDialog(int32_t index) {
  EntryDialog* dialog = DialogOf(index);
  // An index that differs means DialogOf fell back on the current dialog, whose layout must not be
  // applied to this screen. The screen is hidden by index because there may be no dialog.
  if (dialog == nullptr || dialog->screenIndex != index || dialog->font < 0) {
    SetScreenLayer(index, 0, false, false);
    return;
  }
  SetCurrentScreen(index);
  int32_t x = 0, y = 0, w = 0, h = 0;
  GetScreenGeometry(index, &x, &y, &w, &h);
  // A screen without a size is given the whole display.
  if (w <= 0 || h <= 0) {
    x = y = 0;
    w = gScreenWidth;
    h = gScreenHeight;
    SetScreenPosition(dialog->screenId, x, y);
    SetScreenSize(dialog->screenId, w, h);
  }
  const int32_t lineHeight = TextExtent(nullptr, dialog->font);
  // For an 800 x 600 screen at 0, 0 and a line height of 16, the box is 18 high and spans 100 to
  // 300 across and 291 to 309 down. It is stored, so later layouts find it set and keep it.
  if (!IsSet(dialog->textBox)) {
    const int32_t fh = lineHeight + 2;
    const int32_t left = x + w / 8, top = y + (h - fh) / 2;
    dialog->textBox = Rect{left, top, left + w / 4, top + fh};
  }
  // Derived from the text box, so it must come after it. In the same example it runs from 274 to
  // 290, one pixel above the text box.
  if (!IsSet(dialog->promptBox)) {
    const int32_t top = dialog->textBox.top - lineHeight - 1;
    dialog->promptBox = Rect{dialog->textBox.left, top, dialog->textBox.right, top + lineHeight};
  }
  ListWidget* list = &dialog->buttons;
  SetListScreen(list, index);
  // Rows are rebuilt from nothing on each layout, so repeated layouts do not pile up buttons.
  ResetListRows(list, 0);
  Rect clip;
  SetClipToScreen(index, &clip);
  SetListRect(list, clip);
  if (dialog->cancelPicture != 0) {
    AddRowPictures(list, 0, -dialog->cancelPicture, 5, 0, 0);
    SetRowPosition(list, 0, dialog->cancelX, dialog->cancelY);
    // This call and the next take no row number, so they stay with the row just added, before the
    // second button's row is begun.
    SetCurrentRowValue(list, ENTRY_CANCEL_VALUE);
    SetCurrentRowCallback(list, CancelAction);
  }
  if (dialog->acceptPicture != 0) {
    AddRowPictures(list, 1, -dialog->acceptPicture, 5, 0, 0);
    SetRowPosition(list, 1, dialog->acceptX, dialog->acceptY);
    SetCurrentRowValue(list, ENTRY_ACCEPT_VALUE);
    SetCurrentRowCallback(list, AcceptAction);
  }
}

void PaintEntryDialog(int32_t index, int32_t /*level*/) {
  EntryDialog* dialog = DialogOf(index);
  if (dialog == nullptr) return;
  // The dialog's own screen becomes the clip: the list widget of its
  // buttons is clipped by the global clip, which the screen drawn before
  // (the game bar along the top) may have left far from the dialog.
  SetCurrentScreen(index);
  const Rect clip = gClipRect;
  // With a background picture neither box is filled; the picture is expected to show them.
  if (dialog->backgroundTexture <= 0) {
    if (IsSet(dialog->promptBox)) {
      Rect box = dialog->promptBox;
      FillRectangle(&box, dialog->promptBoxColour, &clip);
    }
    Rect box = dialog->textBox;
    FillRectangle(&box, dialog->textBoxColour, &clip);
  } else {
    int32_t x = 0, y = 0;
    GetScreenGeometry(index, &x, &y, nullptr, nullptr);
    DrawSpriteById(dialog->backgroundTexture, static_cast<float>(x), static_cast<float>(y), &clip, 0xFFFFFFFFu,
                   0.0f, 4000, 0, nullptr);
  }

  // The font and colour set here are undone by RestoreFontColour and PopFont below; a return added
  // in between would leave them in force for later drawing.
  PushFont(dialog->font);
  SetFontColour(static_cast<uint32_t>(dialog->textColour));
  const int32_t lineHeight = TextExtent(nullptr, dialog->font);
  if (dialog->prompt[0] != 0) {
    if (IsSet(dialog->promptBox)) {
      const int32_t top =
          dialog->promptBox.top + (dialog->promptBox.bottom - dialog->promptBox.top - lineHeight) / 2;
      // The prompt goes in as an argument and not as the format, so a percent sign in it is
      // printed as it is.
      DrawTextFormat(dialog->promptBox.left, top, &clip, u"%s", dialog->prompt);
    } else {
      DrawTextFormat(dialog->textBox.left, dialog->textBox.top, &clip, u"%s", dialog->prompt);
    }
  }
  // The selection, the characters and the caret below all read positions, so they are measured
  // first, with the present text and caret.
  MeasurePositions(dialog);
  // The text and the caret are drawn inside the text box only.
  const Rect boxClip = IntersectRects(clip, dialog->textBox);
  // Centres the line: a box 18 high with a line height of 16 starts the text 1 pixel down.
  const int32_t textTop = dialog->textBox.top + (dialog->textBox.bottom - dialog->textBox.top - lineHeight) / 2;
  if (dialog->selected && dialog->length > 0) {
    Rect selection{dialog->positions[0], textTop, dialog->positions[dialog->length], textTop + lineHeight};
    FillRectangle(&selection, dialog->selectionColour, &boxClip);
  }
  for (int32_t i = 0; i < dialog->length; ++i) {
    // Characters wholly scrolled out of the box are skipped; one cut by an edge is still drawn and
    // clipped.
    if (dialog->positions[i + 1] <= boxClip.left || dialog->positions[i] >= boxClip.right) continue;
    const char16_t one[2] = {dialog->masked ? u'*' : dialog->text[i], 0};
    DrawTextAt(dialog->positions[i], textTop, one, &boxClip);
  }
  RestoreFontColour();
  PopFont();

  if (dialog->blink == 1 && dialog->caretColour != 0) {
    const int32_t x = dialog->positions[std::clamp(dialog->caret, 0, dialog->length)];
    Rect caret{x, dialog->textBox.top + 1, x + kCaretWidth, dialog->textBox.bottom - 1};
    FillRectangle(&caret, dialog->caretColour, &boxClip);
  }
  DrawListWidget(&dialog->buttons, false);
}

// Places the caret only; the buttons act through their row callbacks. Right and bottom edges are
// outside the box.
int32_t ClickEntryDialog(int32_t index, int32_t x, int32_t y, int32_t /*arg*/) {
  EntryDialog* dialog = DialogOf(index);
  if (dialog != nullptr && x >= dialog->textBox.left && x < dialog->textBox.right && y >= dialog->textBox.top &&
      y < dialog->textBox.bottom) {
    // The text may have changed since the last paint, so the stored positions are not relied on.
    MeasurePositions(dialog);
    int32_t best = 0;
    for (int32_t i = 1; i <= dialog->length; ++i) {
      // The strict comparison gives a tie to the earlier place: between 100 and 110, a click at
      // 105 puts the caret at 100.
      if (std::abs(dialog->positions[i] - x) < std::abs(dialog->positions[best] - x)) best = i;
    }
    dialog->caret = WholeCaret(dialog, best);
    dialog->selected = 0;
    RedrawScreenArea(0, 1, dialog->screenId);
  }
  PumpMessages();
  return 0;
}

bool PasteEntryText(EntryDialog* dialog, const char16_t* pasted) {
  if (dialog == nullptr || pasted == nullptr) return false;
  const int32_t length = WideLength(pasted);
  if (length >= ENTRY_MAX_LENGTH) return false;
  dialog->caret = WholeCaret(dialog, std::clamp(dialog->caret, 0, dialog->length));
  bool changed = false;
  for (int32_t i = 0; i < length; ++i) {
    // One character: a unit, or a whole surrogate pair; control characters
    // and lone halves are left out.
    int32_t units = 1;
    // For the last character the unit after it is the terminator, which is no low surrogate, so
    // the look ahead stays within the string.
    if (IsHighSurrogate(pasted[i]) && IsLowSurrogate(pasted[i + 1])) {
      units = 2;
    } else if (IsControl(pasted[i]) || IsHighSurrogate(pasted[i]) || IsLowSurrogate(pasted[i])) {
      continue;
    }
    // Once the text is full the pasted characters overwrite it from the
    // caret on, a character at a time.
    while (dialog->length + units > MaxLength(dialog) && dialog->caret < dialog->length) {
      RemoveAt(dialog, dialog->caret, UnitsAt(dialog, dialog->caret));
    }
    // Reached when the caret is at the end of a full text. With a limit of 5, "abcde" and the
    // caret at 3, pasting "XYZ" overwrites 'd' and 'e', giving "abcXY", and 'Z' is dropped.
    if (dialog->length + units > MaxLength(dialog)) break;
    for (int32_t k = 0; k < units; ++k) InsertAt(dialog, pasted[i + k]);
    // The loop adds the remaining one, so a pair is passed over whole.
    i += units - 1;
    changed = true;
  }
  return changed;
}

namespace {

// A key that writes (a character, a paste, Backspace, Delete) replaces a
// selected text: it is removed first.
bool ReplacesSelection(int32_t keyCode, bool shiftHeld) {
  return keyCode == ENTRY_KEY_DELETE || keyCode == ENTRY_KEY_BACKSPACE || keyCode == ENTRY_KEY_CTRL_V ||
         (keyCode == ENTRY_KEY_INSERT && shiftHeld) || (keyCode >= 32 && keyCode <= 255 && !IsControl(keyCode));
}

}  // namespace

bool EditEntryText(EntryDialog* dialog, int32_t keyCode, int32_t lastKeyDown, bool shiftHeld) {
  if (dialog == nullptr) return false;
  dialog->caret = WholeCaret(dialog, std::clamp(dialog->caret, 0, dialog->length));
  if (dialog->selected) {
    if (ReplacesSelection(keyCode, shiftHeld)) {
      // Tested before the selection is removed: a character the filter refuses must not cost the
      // user the prefilled text.
      const bool refused = keyCode >= 32 && keyCode <= 255 && dialog->filter == ENTRY_FILTER_ALPHANUMERIC &&
                           !Alphanumeric(keyCode);
      if (refused) return false;
      dialog->selected = 0;
      dialog->length = 0;
      dialog->caret = 0;
      dialog->text[0] = 0;
      // Removing the selection was the whole work of these two keys. A character or a paste goes
      // on below and is inserted into the now empty text.
      if (keyCode == ENTRY_KEY_DELETE || keyCode == ENTRY_KEY_BACKSPACE) return true;
    } else if (lastKeyDown == 37 || lastKeyDown == 39) {
      dialog->selected = 0;  // the caret moves within the kept text
    }
  }
  if (keyCode == ENTRY_KEY_DELETE) {
    if (dialog->caret >= dialog->length) return false;
    RemoveAt(dialog, dialog->caret, UnitsAt(dialog, dialog->caret));
    return true;
  }
  if (keyCode == ENTRY_KEY_BACKSPACE) {
    if (dialog->caret <= 0) return false;
    // Measured before the caret moves, since it looks at the units that end at the caret.
    const int32_t units = UnitsBefore(dialog, dialog->caret);
    dialog->caret -= units;
    RemoveAt(dialog, dialog->caret, units);
    return true;
  }
  if ((keyCode == ENTRY_KEY_INSERT && shiftHeld) || keyCode == ENTRY_KEY_CTRL_V) {
    // The first call asks for the size alone, so that a text too long for the buffer is refused
    // whole instead of being cut.
    const int32_t size = PlatformGetClipboardText(nullptr, 0);
    if (size < 0 || size >= ENTRY_MAX_LENGTH) return false;
    char16_t pasted[ENTRY_TEXT_CHARACTERS];
    if (PlatformGetClipboardText(pasted, ENTRY_TEXT_CHARACTERS) < 0) return false;
    return PasteEntryText(dialog, pasted);
  }
  if (keyCode >= 32 && keyCode <= 255) {
    if (IsControl(keyCode) || dialog->length >= MaxLength(dialog)) return false;
    if (dialog->filter == ENTRY_FILTER_ALPHANUMERIC && !Alphanumeric(keyCode)) return false;
    // Codes 32 to 255 have the same values in UTF-16, so the key code can be stored as a single
    // unit.
    InsertAt(dialog, static_cast<char16_t>(keyCode));
    return true;
  }
  // 37 and 39 are the left and right arrows here, but as character codes they are '%' and the
  // apostrophe. That is why arrows are read from lastKeyDown, and only after the character range
  // has been ruled out.
  if (lastKeyDown == 37 && dialog->caret > 0) {
    dialog->caret -= UnitsBefore(dialog, dialog->caret);
    return true;
  }
  if (lastKeyDown == 39 && dialog->caret < dialog->length) {
    dialog->caret += UnitsAt(dialog, dialog->caret);
    return true;
  }
  return false;
}

// Works from gKeyCode and gLastKeyDown, not from its key argument.
int32_t HandleEntryDialogKey(int32_t index, int32_t /*key*/) {
  EntryDialog* dialog = DialogOf(index);
  if (dialog == nullptr) {
    EndKey(false);
    return 0;
  }
  if (gKeyCode == ENTRY_KEY_ENTER) {
    Accept(dialog);
    return 0;
  }
  if (gKeyCode == ENTRY_KEY_ESCAPE) {
    Cancel(dialog);
    return 0;
  }
  bool changed = EditEntryText(dialog, gKeyCode, gLastKeyDown, IsShiftDown());
  // The other keys typed in this frame, in order, before the frame's input
  // is discarded.
  int32_t code = 0;
  // Enter or Escape ends the dialog at once, and codes queued behind it are not applied to the
  // text.
  while (TakeQueuedKey(&code)) {
    if (code == ENTRY_KEY_ENTER) {
      Accept(dialog);
      return 0;
    }
    if (code == ENTRY_KEY_ESCAPE) {
      Cancel(dialog);
      return 0;
    }
    // Passing 0 as the last key keeps one arrow press from moving the caret again for each queued
    // code.
    if (EditEntryText(dialog, code, 0, IsShiftDown())) changed = true;
  }
  EndKey(changed);
  return 0;
}

// The copy comes before the refresh, so that the refreshed screen can show the new text. After a
// cancel an empty string is stored.
void StoreEntryDialogText(int32_t index) {
  EntryDialog* dialog = DialogOf(index);
  if (dialog == nullptr) return;
  if (dialog->resultBuffer != nullptr) {
    if (dialog->resultSize > 0) CopyWhole(dialog->resultBuffer, dialog->resultSize, dialog->text);
    // Forgotten after one use, so that a later call cannot write into a buffer its owner has since
    // given up.
    dialog->resultBuffer = nullptr;
  }
  if (dialog->refreshScreenId != 0) {
    const int32_t id = dialog->refreshScreenId;
    // Cleared before RefreshScreen, so that a refresh leading back here does not start another.
    dialog->refreshScreenId = 0;
    RefreshScreen(id, true);
  }
}
