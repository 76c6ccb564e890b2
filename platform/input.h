#pragma once
#include <cstdint>

// Virtual-key codes and the state of keys, mouse and window.
//
// The codes keep the classic values: letters 'A'..'Z' and digits '0'..'9' are
// their ASCII codes, the others below. Keys are named by what the layout puts
// on them (an 'A' key is VK 'A' wherever it is); the digit row is '0'..'9' on
// every layout; on layouts without Latin letters the letter keys take the
// letters of their US positions. The keypad gives VK_NUMPAD0..9 and
// VK_DECIMAL with Num Lock on, the navigation keys without it.
//
// Main thread only.

inline constexpr uint32_t VK_LBUTTON = 0x01;  // key state only: the left mouse button
inline constexpr uint32_t VK_RBUTTON = 0x02;  // the right mouse button
inline constexpr uint32_t VK_BACK = 0x08;
inline constexpr uint32_t VK_TAB = 0x09;
inline constexpr uint32_t VK_CLEAR = 0x0C;  // also keypad 5 without Num Lock
inline constexpr uint32_t VK_RETURN = 0x0D;  // also the keypad's Enter
inline constexpr uint32_t VK_SHIFT = 0x10;  // either Shift
inline constexpr uint32_t VK_CONTROL = 0x11;  // either Ctrl
inline constexpr uint32_t VK_MENU = 0x12;  // either Alt
inline constexpr uint32_t VK_PAUSE = 0x13;
inline constexpr uint32_t VK_CAPITAL = 0x14;  // Caps Lock
inline constexpr uint32_t VK_ESCAPE = 0x1B;
inline constexpr uint32_t VK_SPACE = 0x20;
inline constexpr uint32_t VK_PRIOR = 0x21;  // Page Up
inline constexpr uint32_t VK_NEXT = 0x22;  // Page Down
inline constexpr uint32_t VK_END = 0x23;
inline constexpr uint32_t VK_HOME = 0x24;
inline constexpr uint32_t VK_LEFT = 0x25;
inline constexpr uint32_t VK_UP = 0x26;
inline constexpr uint32_t VK_RIGHT = 0x27;
inline constexpr uint32_t VK_DOWN = 0x28;
inline constexpr uint32_t VK_SELECT = 0x29;
inline constexpr uint32_t VK_SNAPSHOT = 0x2C;  // Print Screen
inline constexpr uint32_t VK_INSERT = 0x2D;
inline constexpr uint32_t VK_DELETE = 0x2E;
inline constexpr uint32_t VK_HELP = 0x2F;
inline constexpr uint32_t VK_LWIN = 0x5B;
inline constexpr uint32_t VK_RWIN = 0x5C;
inline constexpr uint32_t VK_APPS = 0x5D;  // the menu key
inline constexpr uint32_t VK_SLEEP = 0x5F;
inline constexpr uint32_t VK_NUMPAD0 = 0x60;  // .. VK_NUMPAD0 + 9
inline constexpr uint32_t VK_MULTIPLY = 0x6A;
inline constexpr uint32_t VK_ADD = 0x6B;
inline constexpr uint32_t VK_SUBTRACT = 0x6D;
inline constexpr uint32_t VK_DECIMAL = 0x6E;
inline constexpr uint32_t VK_DIVIDE = 0x6F;
inline constexpr uint32_t VK_F1 = 0x70;  // .. VK_F1 + 23 for F24
inline constexpr uint32_t VK_F10 = 0x79;
inline constexpr uint32_t VK_F12 = 0x7B;
inline constexpr uint32_t VK_NUMLOCK = 0x90;
inline constexpr uint32_t VK_SCROLL = 0x91;
inline constexpr uint32_t VK_LSHIFT = 0xA0;  // key state only: one side's modifier
inline constexpr uint32_t VK_RSHIFT = 0xA1;
inline constexpr uint32_t VK_LCONTROL = 0xA2;
inline constexpr uint32_t VK_RCONTROL = 0xA3;
inline constexpr uint32_t VK_LMENU = 0xA4;
inline constexpr uint32_t VK_RMENU = 0xA5;
inline constexpr uint32_t VK_OEM_1 = 0xBA;  // ;: on a US layout
inline constexpr uint32_t VK_OEM_PLUS = 0xBB;  // =+
inline constexpr uint32_t VK_OEM_COMMA = 0xBC;
inline constexpr uint32_t VK_OEM_MINUS = 0xBD;
inline constexpr uint32_t VK_OEM_PERIOD = 0xBE;
inline constexpr uint32_t VK_OEM_2 = 0xBF;  // /?
inline constexpr uint32_t VK_OEM_3 = 0xC0;  // `~
inline constexpr uint32_t VK_OEM_4 = 0xDB;  // [{
inline constexpr uint32_t VK_OEM_5 = 0xDC;  // \|
inline constexpr uint32_t VK_OEM_6 = 0xDD;  // ]}
inline constexpr uint32_t VK_OEM_7 = 0xDE;  // '"
inline constexpr uint32_t VK_OEM_102 = 0xE2;  // the extra key beside the left Shift

// Standard cursors, by the classic ids.
inline constexpr int32_t IDC_ARROW = 32512;
inline constexpr int32_t IDC_WAIT = 32514;
inline constexpr int32_t IDC_SIZEWE = 32644;
inline constexpr int32_t IDC_SIZENS = 32645;

// Whether a key (or VK_LBUTTON / VK_RBUTTON) is down as of the messages taken
// so far with PlatformPeekWindowMessage. VK_SHIFT, VK_CONTROL and VK_MENU are
// down while either side's key is. False for codes above 255.
bool PlatformIsKeyDown(uint32_t virtualKey);

// The pointer's position in client coordinates (after the pointer mapping of
// window_messages.h) as of the messages taken so far. Before the first mouse
// message it is where the video system last saw the pointer ((0, 0) when it
// knows nothing). When the pointer has left the window it stays at the edge
// where it left.
void PlatformGetCursorPosition(int32_t* x, int32_t* y);

// Whether the window has the keyboard (it is the window in front), as of the
// WM_ACTIVATEAPP messages taken so far; false until the first one.
bool PlatformIsWindowInFront();

// Shows or hides the mouse pointer over the window.
void PlatformShowCursor(bool show);

// Sets the pointer to one of the standard cursors (IDC_*). False for an
// unknown id or when the video system has no such cursor.
bool PlatformSetStandardCursor(int32_t cursorId);
