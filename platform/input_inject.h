#pragma once
#include <cstdint>

// Synthetic input for tests. Each call puts events into the device's own
// event queue, so they are read and translated by PlatformPeekWindowMessage
// exactly as the keyboard's, mouse's and window's own events are. The event
// system is started when it is not running yet. Every call returns false when
// the event could not be queued.

// A key by its virtual key (platform/input.h): pressed, or released; with
// `repeat` a pressed key is marked as the keyboard's auto-repeat. Generic
// modifiers press the left one (VK_SHIFT is the left Shift). VK_NUMPAD0..9 and
// VK_DECIMAL are keypad keys with Num Lock on. False for a code that no key
// gives.
bool PlatformInjectKey(uint32_t virtualKey, bool down, bool repeat = false);

// Typed text (terminated UTF-16), as the keyboard's text events deliver it.
bool PlatformInjectText(const char16_t* text);

// The pointer moved to (x, y) in client coordinates.
bool PlatformInjectMouseMove(int32_t x, int32_t y);

// A mouse button (VK_LBUTTON or VK_RBUTTON) went down or up at (x, y).
bool PlatformInjectMouseButton(uint32_t button, bool down, int32_t x, int32_t y);

// The wheel turned by a number of notches (positive: away from the player).
bool PlatformInjectMouseWheel(int32_t notches);

enum PlatformWindowEvent : int32_t {
  WINDOW_EVENT_CLOSE,        // the close box
  WINDOW_EVENT_SIZE,         // new client size (a, b)
  WINDOW_EVENT_MINIMISED,
  WINDOW_EVENT_MAXIMISED,
  WINDOW_EVENT_RESTORED,
  WINDOW_EVENT_MOVED,        // client area now at (a, b) on the desktop
  WINDOW_EVENT_EXPOSED,      // the picture was lost
  WINDOW_EVENT_FOCUS_GAINED,
  WINDOW_EVENT_FOCUS_LOST,
  WINDOW_EVENT_QUIT,         // a request to end the program (as on an interrupt signal)
};
bool PlatformInjectWindowEvent(PlatformWindowEvent event, int32_t a = 0, int32_t b = 0);

// Throws away every waiting event and message and forgets the key, button,
// pointer, focus and window-size state, the media source and the pointer
// mapping, as at program start.
void PlatformResetInputForTesting();
