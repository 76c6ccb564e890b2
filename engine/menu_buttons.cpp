/*
 * Keeps push buttons in the slots of one table and creates, finds, draws and frees them. The
 * create functions have InitButton fill a local record, add hotkey or callbacks to it and hand it
 * to CreateButton, which copies it into a slot and can draw it. Command id 0 marks a free slot,
 * and `used` bounds the scans, so slots below it may be free and have to be skipped. Input code
 * works with slot numbers through the function pointers that ConnectButtonInput puts into
 * gWidgetInput. InitMenuSystem has to run first: without a table CreateButton returns -1 and
 * DrawButton returns at once.
 */
#include "engine/menu_buttons.h"

#include <cstring>
#include <optional>

#include "engine/engine_dx9.h"
#include "engine/fonts.h"
#include "engine/heap.h"
#include "engine/primitives.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "engine/wide.h"

ButtonTable* gButtonTable = nullptr;
int32_t gMinButtonWidth = 90;
uint8_t gTextStyle = 0;

namespace {

// Packs as 0x00RRGGBB: Rgb(0, 224, 0) gives 0x0000E000. Opaque later fills the top byte, giving
// 0xFF00E000.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

constexpr uint32_t kDefaultTextColour[BUTTON_STATES] = {
    Rgb(16, 16, 16), Rgb(255, 255, 255), Rgb(0, 224, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(0, 0, 0)};
constexpr uint32_t kDefaultBoxColour[BUTTON_STATES] = {
    Rgb(160, 160, 160), Rgb(176, 176, 176), Rgb(160, 160, 160), Rgb(176, 176, 176), Rgb(144, 144, 144), Rgb(0, 0, 0)};

// Button colours carry no alpha; they are drawn opaque.
constexpr uint32_t Opaque(uint32_t rgb) { return rgb | 0xFF000000u; }

// The state is a plain field that input code may set to any number, so it is checked before it
// indexes the texture and colour arrays. State 5 stays 5; 6 or -1 falls back to 0.
int32_t StateOf(const MenuButton& button) {
  return button.state >= 0 && button.state < BUTTON_STATES ? button.state : 0;
}

bool IsLetter(int32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
int32_t Lowered(int32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
int32_t Raised(int32_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

// The caption of a captioned button, formatted into the shared buffer, as
// a button at (x, y) with the hotkey and callback.
bool CreateCaptioned(int32_t commandId, int32_t x, int32_t y, int32_t hotkey, ButtonClickCallback onClick,
                     const char16_t* format, FormatArgs args) {
  if (commandId == 0) {
    commandId = NextButtonId();
    if (commandId == 0) return false;
  }
  // The shared buffer is needed only until InitButton has copied the caption into the record.
  FormatV(gFormatBuffer, format, args);
  MenuButton prepared;
  InitButton(commandId, x, y, 0, gFormatBuffer, &prepared);
  // InitButton zeroes the whole record, so hotkey and callback have to be set after it and before
  // CreateButton copies the record.
  prepared.hotkey = hotkey;
  prepared.onClick = onClick;
  return CreateButton(&prepared, true) >= 0;
}

int32_t InputButtonCount() { return gButtonTable ? gButtonTable->used : 0; }

bool InputGetButton(int32_t slot, ButtonView* out) {
  if (gButtonTable == nullptr || slot < 0 || slot >= gButtonTable->used) return false;
  const MenuButton& b = gButtonTable->buttons[slot];
  if (b.commandId == 0) return false;
  // A null `out` turns the call into a plain test of whether the slot holds a button.
  if (out != nullptr) {
    *out = ButtonView{b.x1, b.y1, b.x2, b.y2, b.commandId, b.state, b.screen, b.onClick != nullptr};
  }
  return true;
}

void InputSetButtonState(int32_t slot, int32_t state) {
  if (gButtonTable != nullptr && slot >= 0 && slot < gButtonTable->used) gButtonTable->buttons[slot].state = state;
}

void InputSetButtonInside(int32_t slot, bool inside) {
  if (gButtonTable != nullptr && slot >= 0 && slot < gButtonTable->used) {
    gButtonTable->buttons[slot].inside = inside ? 1 : 0;
  }
}

void InputDrawButton(int32_t slot, bool present) { DrawButton(slot, present, nullptr); }

void InputRunButtonClick(int32_t slot) {
  if (gButtonTable == nullptr || slot < 0 || slot >= gButtonTable->used) return;
  const MenuButton& b = gButtonTable->buttons[slot];
  // The command id is passed by value, so a callback that deletes its own button still has the
  // right id.
  if (b.onClick != nullptr) b.onClick(b.commandId);
}

int32_t InputFindButtonByKey(int32_t key, int32_t screen, int32_t* slot) {
  MenuButton* found = nullptr;
  const int32_t command = FindButtonByKey(key, screen, &found);
  // FindButtonByKey writes `found` only on a match, so null here means no button and the slot
  // becomes -1.
  if (slot != nullptr) *slot = found ? ButtonSlotOf(found) : -1;
  return command;
}

}  // namespace

// The hooks check for a missing table themselves, directly or in the function they call, so they
// can stay connected after FreeMenuSystem.
void ConnectButtonInput() {
  gWidgetInput.ButtonCount = InputButtonCount;
  gWidgetInput.GetButton = InputGetButton;
  gWidgetInput.SetButtonState = InputSetButtonState;
  gWidgetInput.SetButtonInside = InputSetButtonInside;
  gWidgetInput.DrawButton = InputDrawButton;
  gWidgetInput.RunButtonClick = InputRunButtonClick;
  gWidgetInput.FindButtonByKey = InputFindButtonByKey;
}

bool InitMenuSystem(ButtonTable* table, int32_t capacity) {
  if (gButtonTable != nullptr || table == nullptr || capacity < 1) return false;
  // Zeroed memory makes each slot free, since command id 0 means free. The allocation comes before
  // any write to the table, so a failure leaves the caller's object unchanged.
  void* slots = HeapAllocateZeroed(static_cast<size_t>(capacity), sizeof(MenuButton));
  if (slots == nullptr) return false;
  table->used = 0;
  table->nextX = 0;
  table->nextY = 0;
  table->capacity = capacity;
  table->buttons = static_cast<MenuButton*>(slots);
  gButtonTable = table;
  ConnectButtonInput();
  return true;
}

// Releases the slots but not the ButtonTable object, which belongs to the caller. Clearing
// gButtonTable lets InitMenuSystem succeed again.
void FreeMenuSystem() {
  if (gButtonTable == nullptr) return;
  HeapReleaseAndNull(&gButtonTable->buttons);
  gButtonTable->used = 0;
  gButtonTable->capacity = 0;
  gButtonTable = nullptr;
}

void InitButton(int32_t commandId, int32_t x, int32_t y, int32_t textureBase, const char16_t* caption,
                MenuButton* out) {
  if (out == nullptr) return;
  std::memset(out, 0, sizeof(*out));
  out->commandId = commandId;
  // x alone selects the default position; the y passed with -1 is ignored.
  if (x == -1 && gButtonTable != nullptr) {
    x = gButtonTable->nextX;
    y = gButtonTable->nextY;
  }
  out->x1 = x;
  out->y1 = y;
  out->textX = x;
  out->textY = y;
  for (int32_t k = 0; k < BUTTON_STATES; ++k) {
    // With textureBase 300, states 0 to 5 look for ids 300 to 305. A state whose texture is not
    // found gets -1, and DrawButton then draws no picture for that state.
    const int32_t number = textureBase > 0 ? FindTexture(static_cast<uint32_t>(textureBase + k)) : 0;
    out->stateTexture[k] = number > 0 ? number : -1;
    out->stateTextureId[k] = number > 0 ? textureBase + k : 0;
    out->textColour[k][0] = kDefaultTextColour[k];
    out->boxColour[k] = kDefaultBoxColour[k];
  }
  out->state = commandId < 1 ? BUTTON_STATE_DISABLED : 0;
  out->textStyle = gTextStyle;
  WideCopyN(out->caption, BUTTON_CAPTION_CHARACTERS, caption);

  const TextureRecord* picture = out->stateTexture[0] > 0 ? TextureRecordOf(out->stateTexture[0]) : nullptr;
  // The state-0 picture alone decides the size and takes precedence over the caption. With neither
  // picture nor caption, x2 and y2 stay 0 from the memset.
  if (picture != nullptr) {
    out->x2 = out->x1 + picture->width;
    out->y2 = out->y1 + picture->height;
    out->textured = 1;
  } else if (out->caption[0] != 0) {
    out->boxed = 1;
    // One space of width is added, then the minimum applies: a caption of 60 plus a space of 5
    // gives 65, which a minimum of 90 raises to 90, so x2 is x1 + 90.
    int32_t width = MeasureText(out->caption) + MeasureText(u" ");
    if (width < gMinButtonWidth) width = gMinButtonWidth;
    out->x2 = out->x1 + width;
    out->y2 = out->y1 + TextExtent(nullptr, -1);
  }
  // The caption was measured in this font, so DrawButton has to push the same one for the text to
  // fit the box.
  out->font = CurrentFont();
}

// The prepared record needs a nonzero command id, because a slot holding 0 counts as free; the
// create functions replace 0 beforehand.
int32_t CreateButton(const MenuButton* prepared, bool draw) {
  ButtonTable* table = gButtonTable;
  if (table == nullptr || prepared == nullptr) return -1;
  int32_t slot = -1;
  // New buttons are appended while there is room. Gaps left by DeleteButtons are searched only
  // once `used` has reached the capacity.
  if (table->used < table->capacity) {
    slot = table->used;
  } else {
    for (int32_t i = 0; i < table->capacity; ++i) {
      if (table->buttons[i].commandId == 0) {
        slot = i;
        break;
      }
    }
  }
  if (slot < 0) return -1;
  if (slot >= table->used) table->used = slot + 1;
  MenuButton& button = table->buttons[slot];
  button = *prepared;
  // Ownership is set after the copy, so whatever screen the prepared record names is overwritten.
  button.screen = gCurrentScreen;
  table->nextX = button.x1;
  // For a button from y1 = 10 to y2 = 30 the next default y is 31, which leaves one free row
  // between them.
  table->nextY = button.y2 + 1;
  if (draw) DrawButton(slot, false, nullptr);
  return slot;
}

int32_t CreateImageButton(int32_t commandId, int32_t x, int32_t y, int32_t textureBase,
                          ButtonClickCallback onClick, ButtonDrawCallback onDraw) {
  if (commandId == 0) commandId = NextButtonId();
  MenuButton prepared;
  InitButton(commandId, x, y, textureBase, nullptr, &prepared);
  // Both callbacks are in the record before CreateButton draws it, so onDraw already runs for the
  // first drawing.
  prepared.onClick = onClick;
  prepared.onDraw = onDraw;
  return CreateButton(&prepared, true) >= 0 ? commandId : -1;
}

bool CreateCallbackButtonV(int32_t commandId, int32_t hotkey, ButtonClickCallback onClick,
                           const char16_t* format, FormatArgs args) {
  return CreateCaptioned(commandId, -1, 0, hotkey, onClick, format, args);
}

bool CreateTextButtonV(int32_t commandId, int32_t x, int32_t y, int32_t hotkey, const char16_t* format,
                       FormatArgs args) {
  return CreateCaptioned(commandId, x, y, hotkey, nullptr, format, args);
}

int32_t NextButtonId() {
  // Starting at 0 ignores free slots and negative ids: ids 3, 7 and -2 give 8. A button with
  // BUTTON_ESCAPE_COMMAND in the table pushes the next id to 100000001.
  int32_t highest = 0;
  if (gButtonTable != nullptr) {
    for (int32_t i = 0; i < gButtonTable->used; ++i) {
      if (gButtonTable->buttons[i].commandId > highest) highest = gButtonTable->buttons[i].commandId;
    }
  }
  return highest + 1;
}

void DeleteButtons(int32_t commandId, int32_t screen) {
  ButtonTable* table = gButtonTable;
  if (table == nullptr) return;
  int32_t lastUsed = -1;
  for (int32_t i = 0; i < table->used; ++i) {
    MenuButton& button = table->buttons[i];
    if (button.commandId == 0) continue;
    const bool commandMatches = commandId == 0 || button.commandId == commandId;
    const bool screenMatches = screen < 0 || button.screen == screen;
    if (commandMatches && screenMatches) {
      button.commandId = 0;
    } else {
      lastUsed = i;
    }
  }
  // Slots are never moved, so the numbers of the remaining buttons stay valid. With slots 0 to 4
  // used, deleting 2 and 4 leaves lastUsed at 3 and `used` at 4, with slot 2 as a gap.
  table->used = lastUsed + 1;
}

int32_t FindButtonByKey(int32_t key, int32_t screen, MenuButton** out) {
  if (key == 0 || gButtonTable == nullptr) return -1;
  for (int32_t i = 0; i < gButtonTable->used; ++i) {
    MenuButton& button = gButtonTable->buttons[i];
    // Skips free slots (0) and the negative ids that InitButton marks as disabled.
    if (button.commandId <= 0) continue;
    if (button.screen != screen && button.screen != 0) continue;
    bool match = button.hotkey != 0 && button.hotkey == key;
    // Letters match in either case: key 'q' finds a hotkey of 'q' or 'Q'. Other keys need the
    // exact code.
    if (!match && IsLetter(key) && button.hotkey != 0) {
      match = button.hotkey == Lowered(key) || button.hotkey == Raised(key);
    }
    if (!match && key == 27) match = button.commandId == BUTTON_ESCAPE_COMMAND;
    if (match) {
      if (out != nullptr) *out = &button;
      return button.commandId;
    }
  }
  return -1;
}

void DrawButton(int32_t slot, bool present, const Rect* clip) {
  ButtonTable* table = gButtonTable;
  if (table == nullptr || slot < 0 || slot >= table->used) return;
  MenuButton& button = table->buttons[slot];
  if (button.commandId == 0) return;
  if (button.screen > 0 && GetScreenLayer(button.screen) < 1) return;
  if (button.x1 >= BUTTON_HIDDEN_X) return;
  // The callback gets the live record before state, colours and caption are read, so its changes
  // to them show in this same drawing. It runs before the screen's origin is set up.
  if (button.onDraw != nullptr) button.onDraw(&button);
  // A button of a screen is drawn in the screen's own coordinates.
  std::optional<ScreenDrawOrigin> origin;
  if (button.screen > 0) origin.emplace(button.screen);

  Rect area;
  if (clip != nullptr) {
    area = *clip;
  } else {
    // A button without a screen passes 0 here.
    SetClipToScreen(button.screen, &area);
  }
  const int32_t state = StateOf(button);
  if (button.stateTexture[state] > 0) {
    DrawSpriteById(button.stateTexture[state], static_cast<float>(button.x1), static_cast<float>(button.y1), &area,
                   0xFFFFFFFFu, 0.0f, 4000, 0, nullptr);
  }
  if (button.boxed) {
    Rect box{button.x1, button.y1, button.x2, button.y2};
    FillRectangle(&box, Opaque(button.boxColour[state]), &area);
  }
  if (button.caption[0] != 0) {
    // Style and background colour are globals shared with other text drawing, so they are saved
    // here and put back below, just as the font and its colour are.
    const uint8_t savedStyle = gTextStyle;
    const uint32_t savedBack = gTextBackColour;
    gTextStyle = button.textStyle;
    gTextBackColour = 0;
    PushFont(button.font);
    SetFontColour(Opaque(button.textColour[state][0]));
    if (button.textured) {
      DrawTextCentredClipped(button.x1, button.y1, button.x2, button.y2, &area, u"%s", button.caption);
    } else {
      // The caption is passed as an argument to "%s", never as the format, so a percent sign in it
      // is printed as it is.
      DrawTextFormat(button.textX, button.textY, &area, u"%s", button.caption);
    }
    RestoreFontColour();
    PopFont();
    gTextStyle = savedStyle;
    gTextBackColour = savedBack;
  }
  if (present) PresentBackBuffer();
}

// Draws in slot order, so a later button covers an earlier one where they overlap. Screen 0
// selects only the buttons without an owner. Presenting once at the end shows them together.
void RedrawScreenButtons(int32_t screen, bool present) {
  if (gButtonTable == nullptr) return;
  for (int32_t i = 0; i < gButtonTable->used; ++i) {
    if (gButtonTable->buttons[i].commandId != 0 && gButtonTable->buttons[i].screen == screen) {
      DrawButton(i, false, nullptr);
    }
  }
  if (present) PresentBackBuffer();
}

// Tests against the capacity, not `used`, so a record in a free slot past `used` still gives its
// slot number.
int32_t ButtonSlotOf(const MenuButton* button) {
  if (gButtonTable == nullptr || button < gButtonTable->buttons ||
      button >= gButtonTable->buttons + gButtonTable->capacity) {
    return -1;
  }
  return static_cast<int32_t>(button - gButtonTable->buttons);
}
