#pragma once
#include <cstdint>

#include "engine/list_widget.h"
#include "engine/rect.h"

// The one-line text entry dialog: a screen drawn over everything (layer
// 100000) that takes the keyboard through its screen's key callback, places
// the caret by mouse, pastes from the clipboard, and has a cancel and an
// accept button made of a small list widget. It runs modally (AskText and
// the number prompts wait for the answer) or is opened and left for the
// caller to collect the text when it closes (OpenEntryDialog).
//
// At most 1535 characters are entered. Typed characters 32-255 are taken
// (with the filter only letters, digits and space); control characters
// other than the editing keys are ignored. Main thread only.

constexpr int32_t ENTRY_TEXT_CHARACTERS = 1536;
constexpr int32_t ENTRY_MAX_LENGTH = ENTRY_TEXT_CHARACTERS - 1;
constexpr int32_t ENTRY_DIALOG_LAYER = 100000;
constexpr uint32_t ENTRY_BLINK_MS = 500;
// Row values of the two buttons.
constexpr int32_t ENTRY_CANCEL_VALUE = 100000000;
constexpr int32_t ENTRY_ACCEPT_VALUE = 1;
// Filters.
constexpr int32_t ENTRY_FILTER_NONE = 0;
constexpr int32_t ENTRY_FILTER_ALPHANUMERIC = 1;  // letters, digits and space
// Keys.
constexpr int32_t ENTRY_KEY_ENTER = 13;
constexpr int32_t ENTRY_KEY_ESCAPE = 27;
constexpr int32_t ENTRY_KEY_BACKSPACE = 8;
constexpr int32_t ENTRY_KEY_CTRL_V = 22;
constexpr int32_t ENTRY_KEY_INSERT = 11520;
constexpr int32_t ENTRY_KEY_DELETE = 11776;

struct EntryDialog {
  EntryDialog() = default;
  // Leaves the registry of dialogs (and gCurrentDialog), so that its screen
  // no longer reaches it.
  ~EntryDialog();
  EntryDialog(const EntryDialog&) = delete;
  EntryDialog& operator=(const EntryDialog&) = delete;

  int32_t result = 0;             // 0 accepted, 1 cancelled
  int32_t backgroundTexture = 0;  // 0: the boxes are filled with their colours
  int32_t textColour = -1;        // -1 white
  uint32_t caretColour = 0xFFFFFFFFu;  // 0 = no caret
  int32_t cancelPicture = 0;  // texture id of the first of five state pictures; 0 = no button
  int32_t acceptPicture = 0;
  int32_t cancelX = 0, cancelY = 0;
  int32_t acceptX = 0, acceptY = 0;
  int32_t screenId = 0;
  int32_t screenIndex = -1;
  int32_t font = -1;  // -1 until SetDialogFont: the dialog does not lay itself out
  Rect textBox{0, 0, -1, -1};    // unset while right is below left
  Rect promptBox{0, 0, -1, -1};
  char16_t text[ENTRY_TEXT_CHARACTERS] = {};
  char16_t prompt[ENTRY_TEXT_CHARACTERS] = {};
  int32_t length = 0;
  int32_t positions[ENTRY_TEXT_CHARACTERS] = {};  // x of each character as last drawn, and of the end
  int32_t caret = 0;
  uint8_t blink = 0;
  int32_t filter = ENTRY_FILTER_NONE;
  // Masked: every character is shown (and measured) as '*'; for passwords.
  uint8_t masked = 0;
  // The whole text is selected: a prefilled answer, which the first typed
  // character, paste, Backspace or Delete replaces; a caret move or click
  // keeps it and ends the selection.
  uint8_t selected = 0;
  // The most characters typed or pasted (1 .. ENTRY_MAX_LENGTH).
  int32_t maxLength = ENTRY_MAX_LENGTH;
  char16_t* resultBuffer = nullptr;
  int32_t resultSize = ENTRY_TEXT_CHARACTERS;
  int32_t refreshScreenId = 0;
  int32_t confirmed = 0;  // 1 after Enter
  int32_t keepOpen = 0;
  uint32_t selectionColour = 0xFF3A5F8Cu;  // behind a selected text
  uint32_t promptBoxColour = 0xFF000000u;
  uint32_t textBoxColour = 0xFF000000u;
  // How far a text longer than its box is moved left, so that the caret
  // stays inside the box (pixels).
  int32_t textScroll = 0;
  ListWidget buttons{10};  // the cancel and accept buttons
};

// The dialog being run; its screen callbacks act on the dialog of their
// screen, this one when the screen has none.
extern EntryDialog* gCurrentDialog;

// Registers the dialog's screen (modal flag, the dialog's callbacks); an id
// already registered only gives the dialog the id and index. Returns the
// screen index (-1 when it cannot be registered).
int32_t RegisterEntryDialog(EntryDialog* dialog, int32_t id);
void SetDialogBackground(EntryDialog* dialog, int32_t texture, bool centre, const Rect* textBox,
                         const Rect* promptBox);
void SetDialogRects(EntryDialog* dialog, const Rect& screenRect, const Rect& textBox);
void SetDialogArt(EntryDialog* dialog, int32_t cancelPicture, int32_t acceptPicture, int32_t cancelX,
                  int32_t cancelY, int32_t acceptX, int32_t acceptY);
// The font number of the id (0 when there is none); returns the lookup's
// result (-1 for none).
int32_t SetDialogFont(EntryDialog* dialog, int32_t fontId);
void SetDialogCharFilter(EntryDialog* dialog, int32_t filter);
// Masked entry (passwords) on or off; the most characters that can be
// entered (clamped to 1 .. ENTRY_MAX_LENGTH). A caller that sets either
// puts it back when its prompt ends.
void SetDialogMasked(EntryDialog* dialog, bool masked);
void SetDialogMaxLength(EntryDialog* dialog, int32_t maxLength);
// Overwrites the dialog's text (and its copy in the measured positions) with
// zeros: after a password was read.
void WipeEntryText(EntryDialog* dialog);

// Shows the dialog on top; modal: runs input until its screen is hidden.
void RunEntryDialog(EntryDialog* dialog, bool modal);
// Modal: text = initial (selected, so that typing replaces it), the prompt
// shown; then out = the text cut to max - 1 characters. True when accepted,
// false when cancelled.
bool AskText(EntryDialog* dialog, char16_t* out, const char16_t* prompt, const char16_t* initial, int32_t max);
// The answer read as a decimal integer (the default shown as its text).
int32_t AskNumber(EntryDialog* dialog, const char16_t* prompt, bool hasDefault, int32_t defaultValue);
int32_t AskInteger(EntryDialog* dialog, const char16_t* prompt, int32_t initial);
// The answer read as a floating value (0 when it holds none).
double AskFloat(EntryDialog* dialog, const char16_t* prompt);
// Not modal: the text, where it goes when the dialog closes (at most size -
// 1 characters), a screen id to refresh then (0 none) and keep-open; shows
// the dialog and returns at once.
void OpenEntryDialog(EntryDialog* dialog, const char16_t* initial, char16_t* resultBuffer, int32_t refreshScreenId,
                     int32_t size, int32_t keepOpen);
// Hides the dialog when shown; a keep-open dialog only with force.
void CloseEntryDialog(EntryDialog* dialog, bool force);

// The screen callbacks.
void PaintEntryDialog(int32_t index, int32_t level);
int32_t ClickEntryDialog(int32_t index, int32_t x, int32_t y, int32_t arg);
void LayoutEntryDialog(int32_t index);
void StoreEntryDialogText(int32_t index);
int32_t HandleEntryDialogKey(int32_t index, int32_t key);

// The editing step of one key code (what HandleEntryDialogKey does to the
// text and caret, without ending the frame); true when the text or caret
// changed. Enter is not handled here.
bool EditEntryText(EntryDialog* dialog, int32_t keyCode, int32_t lastKeyDown, bool shiftHeld);
// Inserts pasted text at the caret (characters of code 32 and above, the
// filter not applied); once the text is full the pasted characters overwrite
// it from the caret on. Texts of 1535 characters or more paste nothing.
bool PasteEntryText(EntryDialog* dialog, const char16_t* pasted);
void SetEntryText(EntryDialog* dialog, const char16_t* text);
