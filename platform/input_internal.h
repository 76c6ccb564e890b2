#pragma once
// Shared inside platform/ by the window messages, the input queries, the
// clipboard and the test injection; not for the engine.
#include "platform/window_messages.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The state that follows the messages taken from the queue.
struct InputState {
  bool keyDown[256] = {};  // by the side-specific virtual key (VK_LSHIFT, not VK_SHIFT)
  bool leftDown = false;
  bool rightDown = false;
  int32_t cursorX = 0;
  int32_t cursorY = 0;
  bool cursorKnown = false;  // from a mouse event, or from SDL's pointer state
  bool inFront = false;
  uint32_t sizeState = SIZE_RESTORED;
  int32_t width = 0;  // the last client size reported, 0 before the first
  int32_t height = 0;
  bool lastWasWindowClose = false;  // the previous event closed the window
  PlatformMediaEventSource mediaSource = nullptr;
  PlatformPointerMapping pointerMapping = nullptr;
};
InputState& Input();
// Throws away SDL's waiting events and the messages not taken yet, and starts
// the state afresh.
void ResetWindowMessages();

// The virtual key of a key event: the side-specific code for modifiers, 0 for
// a key without one. `keycode` and `scancode` are SDL's; `numLock` is the
// Num Lock state the event carried.
uint32_t VirtualKeyOfSdlKey(int32_t keycode, int32_t scancode, bool numLock);
// The generic code of a side-specific one (VK_LSHIFT -> VK_SHIFT ...).
uint32_t GenericVirtualKey(uint32_t virtualKey);
// An SDL key event that gives the virtual key; false when none does.
bool SdlKeyOfVirtualKey(uint32_t virtualKey, int32_t* keycode, int32_t* scancode, bool* numLock);

// UTF-8 to UTF-16 of at most `size` bytes (stopping at a terminator);
// malformed sequences, surrogate code points and overlong forms are left out.
std::u16string InputUtf8ToUtf16(const char* text, size_t size);
// UTF-16 (terminated) to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string InputUtf16ToUtf8(const char16_t* text);
