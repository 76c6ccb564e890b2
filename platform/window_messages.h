#pragma once
#include <cstdint>

// Window messages: the device's events (keyboard, mouse, window) as the
// message records the engine's window procedure is written against.
//
// Message numbers, flags and the packing of wParam and lParam keep the
// values of the classic window system, so arithmetic on them (a key times
// 256, the signed high word of a wheel message) reads as it always did.
// The virtual-key codes and the queries of key and mouse state are in
// platform/input.h, the clipboard in platform/clipboard.h.
//
// Main thread only.

// --- message numbers ---
inline constexpr uint32_t WM_MOVE = 0x0003;         // lParam: client x (low), y (high), signed
inline constexpr uint32_t WM_SIZE = 0x0005;         // wParam: SIZE_*; lParam: width (low), height (high)
inline constexpr uint32_t WM_PAINT = 0x000F;        // the window's picture was lost: draw it again
inline constexpr uint32_t WM_CLOSE = 0x0010;        // the player asked to close the window
inline constexpr uint32_t WM_ACTIVATEAPP = 0x001C;  // wParam 1: the window came to the front; 0: it left
inline constexpr uint32_t WM_KEYDOWN = 0x0100;      // wParam: virtual key; lParam: KEY_* flags
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_CHAR = 0x0102;         // wParam: one UTF-16 unit typed
inline constexpr uint32_t WM_SYSKEYDOWN = 0x0104;   // a key with Alt held (and no Ctrl), or F10
inline constexpr uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr uint32_t WM_SYSCHAR = 0x0106;      // a character typed with Alt held
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;    // wParam: MK_* flags; lParam: client x, y, signed
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_MOUSEWHEEL = 0x020A;   // wParam: delta (signed high word), MK_* (low)
inline constexpr uint32_t WM_EXITSIZEMOVE = 0x0232; // a change of the window's size has ended
inline constexpr uint32_t WM_USER = 0x0400;
inline constexpr uint32_t WM_APP = 0x8000;
inline constexpr uint32_t WM_MEDIAEVENT = WM_APP + 1;  // wParam: event kind; lParam: cookie

// WM_SIZE kinds.
inline constexpr uint32_t SIZE_RESTORED = 0;
inline constexpr uint32_t SIZE_MINIMIZED = 1;
inline constexpr uint32_t SIZE_MAXIMIZED = 2;

// Key message lParam: bits 0-15 the repeat count (always 1), bit 29 Alt was
// held (system keys only), bit 30 the key was already down before this
// message (set on auto-repeat and on every key-up), bit 31 released.
inline constexpr uint32_t KEY_ALT_CONTEXT = 1u << 29;
inline constexpr uint32_t KEY_WAS_DOWN = 1u << 30;
inline constexpr uint32_t KEY_RELEASED = 1u << 31;

// Mouse message wParam flags: what was held when the message was made.
inline constexpr uint32_t MK_LBUTTON = 0x0001;
inline constexpr uint32_t MK_RBUTTON = 0x0002;
inline constexpr uint32_t MK_SHIFT = 0x0004;
inline constexpr uint32_t MK_CONTROL = 0x0008;

// One notch of the wheel, away from the player positive.
inline constexpr int32_t WHEEL_DELTA = 120;

struct WindowMessage {
  uint32_t message = 0;
  uint32_t wParam = 0;
  int32_t lParam = 0;
};

// Word helpers for wParam and lParam.
constexpr uint16_t MessageLowWord(uint32_t value) { return static_cast<uint16_t>(value & 0xFFFFu); }
constexpr uint16_t MessageHighWord(uint32_t value) { return static_cast<uint16_t>(value >> 16); }
constexpr int16_t MessageSignedLowWord(uint32_t value) { return static_cast<int16_t>(MessageLowWord(value)); }
constexpr int16_t MessageSignedHighWord(uint32_t value) { return static_cast<int16_t>(MessageHighWord(value)); }
constexpr int32_t MakeMessageLParam(int32_t low, int32_t high) {
  return static_cast<int32_t>((static_cast<uint32_t>(low) & 0xFFFFu) | (static_cast<uint32_t>(high) << 16));
}

// Takes the next message into *message (when not null) and returns true; false
// when nothing is waiting. Reads the device's events in the order they came:
// one event may give several messages (a key gives its key message and the
// character it types; a resize gives WM_SIZE and WM_EXITSIZEMOVE). When the
// device has nothing more, the media event source (below) is asked.
//
// Key and mouse state (platform/input.h) follows the messages: it changes as
// the events behind them are taken, as the classic key-state query did.
//
// What reaches the queue:
// - Keys: WM_KEYDOWN / WM_KEYUP with the virtual key of platform/input.h in
//   wParam (the generic VK_SHIFT, VK_CONTROL, VK_MENU for either side); with
//   Alt held and Ctrl not, and for F10, WM_SYSKEYDOWN / WM_SYSKEYUP instead.
//   Keys without a virtual key give no key message. An auto-repeated key
//   gives WM_KEYDOWN again with KEY_WAS_DOWN set.
// - Characters: typed text as WM_CHAR, one message per UTF-16 unit (a
//   character beyond the Basic Multilingual Plane as its surrogate pair, high
//   unit first); with the left Alt held (and no Ctrl) as WM_SYSCHAR; nothing
//   while Ctrl is held without Alt. Control characters and malformed text are
//   dropped. The keys themselves make the control characters after their key
//   message: Backspace 8 (127 with Ctrl), Tab 9, Return 13 (10 with Ctrl),
//   Escape 27, Ctrl+A .. Ctrl+Z 1 .. 26, also on auto-repeat.
// - Mouse: the left and right buttons and the wheel, each after a WM_MOUSEMOVE
//   when the pointer is somewhere new. A quick second click is a second
//   WM_LBUTTONDOWN: no double-click message is made. Other buttons give
//   nothing. Coordinates are client pixels (after the pointer mapping below),
//   cut to -32768 .. 32767.
// - Window: WM_CLOSE (the close box, or a request to end the program); WM_SIZE
//   with SIZE_MINIMIZED, SIZE_MAXIMIZED or SIZE_RESTORED when the window's
//   state changes, and with its current state followed by WM_EXITSIZEMOVE when
//   its size changes; WM_MOVE; WM_PAINT when its picture was lost; and
//   WM_ACTIVATEAPP when it gains or loses the keyboard.
bool PlatformPeekWindowMessage(WindowMessage* message);

// Media hand-off: a function that gives the next finished sound or video as
// (event kind, cookie) and returns true, or returns false when there is none.
// Each event becomes one WM_MEDIAEVENT (wParam = kind, lParam = cookie) after
// the device's events. Null removes the source.
using PlatformMediaEventSource = bool (*)(uint32_t* kind, int32_t* cookie);
void PlatformSetMediaEventSource(PlatformMediaEventSource source);

// Pointer mapping: a function that turns a point of the window's client area
// into the coordinates the program works in (the back buffer's, when the
// window shows the back buffer scaled); applied to every mouse message and to
// PlatformGetCursorPosition. Null (the default) leaves points as they are.
using PlatformPointerMapping = void (*)(int32_t* x, int32_t* y);
void PlatformSetPointerMapping(PlatformPointerMapping mapping);
