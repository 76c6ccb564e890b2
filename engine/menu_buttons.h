#pragma once
#include <cstdint>

#include "engine/printf.h"
#include "engine/rect.h"
#include "engine/screens.h"

// The engine's push buttons ("menu system"): fixed-size records in one
// table, each owned by a screen (or by none, then shown with every screen),
// drawn from up to six state pictures or as a captioned box. Hover, press
// and hotkeys are handled by the input dispatch; a click yields the button's
// command id, or runs its callback.
//
// Display states: bit 1 hovered, bit 2 pressed; 4 and above disabled (never
// hovered or pressed). The state also selects the state picture and colours.
//
// Main thread only.

constexpr int32_t BUTTON_CAPTION_CHARACTERS = 250;  // 249 and a terminator
constexpr int32_t BUTTON_STATES = 6;
constexpr int32_t BUTTON_STATE_HOVERED = 1;
constexpr int32_t BUTTON_STATE_PRESSED = 2;
constexpr int32_t BUTTON_STATE_DISABLED = 4;
// A button whose x1 is this or more is never drawn.
constexpr int32_t BUTTON_HIDDEN_X = 99999;
// The command id that the Escape key finds.
constexpr int32_t BUTTON_ESCAPE_COMMAND = 100000000;
constexpr int32_t BUTTON_DEFAULT_CAPACITY = 1000;

struct MenuButton;
using ButtonClickCallback = void (*)(int32_t commandId);
using ButtonDrawCallback = void (*)(MenuButton* button);

struct MenuButton {
  char16_t caption[BUTTON_CAPTION_CHARACTERS];  // empty for image buttons
  int32_t stateTexture[BUTTON_STATES];    // texture number per state, -1 = none
  int32_t stateTextureId[BUTTON_STATES];  // texture id per state, 0 = none
  int32_t x1, y1, x2, y2;  // inside: x1 <= x < x2, y1 <= y < y2
  int32_t textX, textY;    // where an unboxed caption is drawn
  int32_t hotkey;          // key code that triggers the button, 0 = none
  int32_t commandId;       // 0 = free slot; below 1 = disabled
  int32_t state;
  int32_t screen;  // owning screen index; 0 = every screen
  int32_t font;    // font current at creation
  // Colours are 0x00RRGGBB words (drawn opaque). textColour[k][0] is the
  // caption colour of state k; the other words are 0.
  uint32_t textColour[BUTTON_STATES][4];
  uint32_t boxColour[BUTTON_STATES];
  ButtonClickCallback onClick;
  ButtonDrawCallback onDraw;  // called before the button is drawn
  uint8_t textStyle;  // the text style flag current at creation
  uint8_t textured;   // size from the state-0 picture; caption centred
  uint8_t boxed;      // caption without picture: a filled box under it
  uint8_t inside;     // the last hover test found the mouse inside
};

struct ButtonTable {
  int32_t used;      // one more than the highest slot in use
  int32_t nextX;     // where a button created with x = -1 goes
  int32_t nextY;
  int32_t capacity;
  MenuButton* buttons;  // capacity zero-filled slots
};

// The table; null until InitMenuSystem.
extern ButtonTable* gButtonTable;
// The narrowest a captioned button may be (start-up sets 1).
extern int32_t gMinButtonWidth;
// The text style flag that captions are drawn with: buttons record it at
// creation and set it around their caption, then put the old value back.
extern uint8_t gTextStyle;

// Allocates `capacity` zero-filled slots from the own heap and publishes the
// table. False when a table exists already, the object is null, the
// capacity is below 1 or the heap is exhausted.
bool InitMenuSystem(ButtonTable* table, int32_t capacity);
// Hands the input dispatch its view of the buttons (InitMenuSystem does it).
void ConnectButtonInput();
// Releases the slots and forgets the table (the end of the run, and tests).
void FreeMenuSystem();

// Fills a prepared record: position (x = -1: the next default position),
// the state pictures of ids textureBase + 0..5, default colours, disabled
// state for a command id below 1, and the size from the state-0 picture or
// from the caption (cut at 249 characters).
void InitButton(int32_t commandId, int32_t x, int32_t y, int32_t textureBase, const char16_t* caption,
                MenuButton* out);
// Copies a prepared record into a free slot, owned by the current screen;
// returns the slot, or -1 when the table is full (or missing). The next
// default position goes directly under the new button. With draw, the
// button is drawn at once.
int32_t CreateButton(const MenuButton* prepared, bool draw);
// An image button (no caption), drawn at once; command id 0 takes
// NextButtonId. Returns the command id (-1 when it could not be made).
int32_t CreateImageButton(int32_t commandId, int32_t x, int32_t y, int32_t textureBase,
                          ButtonClickCallback onClick, ButtonDrawCallback onDraw);
// A captioned button at the default position with a hotkey and callback;
// command id 0 takes NextButtonId (false when that gives 0, or when the
// table is full).
bool CreateCallbackButtonV(int32_t commandId, int32_t hotkey, ButtonClickCallback onClick,
                           const char16_t* format, FormatArgs args);
template <typename... Args>
bool CreateCallbackButton(int32_t commandId, int32_t hotkey, ButtonClickCallback onClick,
                          const char16_t* format, const Args&... args) {
  bool result = false;
  CallWithFormatArgs(
      [&](FormatArgs list) { result = CreateCallbackButtonV(commandId, hotkey, onClick, format, list); },
      args...);
  return result;
}
// A captioned button at x, y with a hotkey and no callback.
bool CreateTextButtonV(int32_t commandId, int32_t x, int32_t y, int32_t hotkey, const char16_t* format,
                       FormatArgs args);
template <typename... Args>
bool CreateTextButton(int32_t commandId, int32_t x, int32_t y, int32_t hotkey, const char16_t* format,
                      const Args&... args) {
  bool result = false;
  CallWithFormatArgs([&](FormatArgs list) { result = CreateTextButtonV(commandId, x, y, hotkey, format, list); },
                     args...);
  return result;
}
// One more than the highest command id among the used slots; 1 for an
// empty table (and without a table).
int32_t NextButtonId();
// Frees every used slot whose command id equals commandId (any when 0) and
// whose screen equals screen (any when negative); `used` then shrinks to
// just past the last slot still in use.
void DeleteButtons(int32_t commandId, int32_t screen);
// The command id of the first enabled button owned by the screen or by
// none whose hotkey is the key, the key lowered or the key raised (ASCII
// letters), or for Escape (27) whose command id is BUTTON_ESCAPE_COMMAND;
// the button into *out when out is not null. -1 for key 0, no table or no
// match.
int32_t FindButtonByKey(int32_t key, int32_t screen, MenuButton** out);
// Draws one slot: nothing for a free slot, a button of a hidden screen or
// one placed at BUTTON_HIDDEN_X or beyond. Clip null: the owning screen's
// rectangle cut to the back buffer.
void DrawButton(int32_t slot, bool present, const Rect* clip);
// Draws every button owned by that screen index, then presents when asked.
void RedrawScreenButtons(int32_t screen, bool present);
// The slot of a table record, -1 for a pointer outside the table.
int32_t ButtonSlotOf(const MenuButton* button);
