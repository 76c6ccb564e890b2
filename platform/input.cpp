// Virtual keys of SDL's keys, and the queries of key, pointer and window state.
#include "platform/input.h"

#include "platform/input_internal.h"

#include <SDL.h>

namespace {

// Ties an SDL key to its virtual key. The table is searched in three ways: by keycode in
// VirtualKeyOfSdlKey, by scancode in ScancodeVirtualKey and by virtual key in SdlKeyOfVirtualKey.
// The first match wins in each, so VK_RETURN leads back to the main Return key and not to the
// keypad's Enter.
struct NamedKey {
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  // Shift, Control and Alt are listed by side only; the generic codes are handled by the functions
  // below.
  uint32_t virtualKey;
};

// Keys that are the same on every layout. The first entry of a virtual key is
// the one the test injection presses.
constexpr NamedKey kNamedKeys[] = {
    {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, SDLK_TAB, VK_TAB},
    {SDL_SCANCODE_CLEAR, SDLK_CLEAR, VK_CLEAR},
    {SDL_SCANCODE_RETURN, SDLK_RETURN, VK_RETURN},
    {SDL_SCANCODE_RETURN2, SDLK_RETURN2, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, VK_LSHIFT},
    {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, VK_RSHIFT},
    {SDL_SCANCODE_LCTRL, SDLK_LCTRL, VK_LCONTROL},
    {SDL_SCANCODE_RCTRL, SDLK_RCTRL, VK_RCONTROL},
    {SDL_SCANCODE_LALT, SDLK_LALT, VK_LMENU},
    {SDL_SCANCODE_RALT, SDLK_RALT, VK_RMENU},
    {SDL_SCANCODE_PAUSE, SDLK_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_SPACE, SDLK_SPACE, VK_SPACE},
    {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_END, SDLK_END, VK_END},
    {SDL_SCANCODE_HOME, SDLK_HOME, VK_HOME},
    {SDL_SCANCODE_LEFT, SDLK_LEFT, VK_LEFT},
    {SDL_SCANCODE_UP, SDLK_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, SDLK_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_DOWN, SDLK_DOWN, VK_DOWN},
    {SDL_SCANCODE_SELECT, SDLK_SELECT, VK_SELECT},
    {SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_INSERT, SDLK_INSERT, VK_INSERT},
    {SDL_SCANCODE_DELETE, SDLK_DELETE, VK_DELETE},
    {SDL_SCANCODE_HELP, SDLK_HELP, VK_HELP},
    {SDL_SCANCODE_LGUI, SDLK_LGUI, VK_LWIN},
    {SDL_SCANCODE_RGUI, SDLK_RGUI, VK_RWIN},
    {SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, VK_APPS},
    {SDL_SCANCODE_SLEEP, SDLK_SLEEP, VK_SLEEP},
    {SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_F1, SDLK_F1, VK_F1 + 0},
    {SDL_SCANCODE_F2, SDLK_F2, VK_F1 + 1},
    {SDL_SCANCODE_F3, SDLK_F3, VK_F1 + 2},
    {SDL_SCANCODE_F4, SDLK_F4, VK_F1 + 3},
    {SDL_SCANCODE_F5, SDLK_F5, VK_F1 + 4},
    {SDL_SCANCODE_F6, SDLK_F6, VK_F1 + 5},
    {SDL_SCANCODE_F7, SDLK_F7, VK_F1 + 6},
    {SDL_SCANCODE_F8, SDLK_F8, VK_F1 + 7},
    {SDL_SCANCODE_F9, SDLK_F9, VK_F1 + 8},
    {SDL_SCANCODE_F10, SDLK_F10, VK_F1 + 9},
    {SDL_SCANCODE_F11, SDLK_F11, VK_F1 + 10},
    {SDL_SCANCODE_F12, SDLK_F12, VK_F1 + 11},
    {SDL_SCANCODE_F13, SDLK_F13, VK_F1 + 12},
    {SDL_SCANCODE_F14, SDLK_F14, VK_F1 + 13},
    {SDL_SCANCODE_F15, SDLK_F15, VK_F1 + 14},
    {SDL_SCANCODE_F16, SDLK_F16, VK_F1 + 15},
    {SDL_SCANCODE_F17, SDLK_F17, VK_F1 + 16},
    {SDL_SCANCODE_F18, SDLK_F18, VK_F1 + 17},
    {SDL_SCANCODE_F19, SDLK_F19, VK_F1 + 18},
    {SDL_SCANCODE_F20, SDLK_F20, VK_F1 + 19},
    {SDL_SCANCODE_F21, SDLK_F21, VK_F1 + 20},
    {SDL_SCANCODE_F22, SDLK_F22, VK_F1 + 21},
    {SDL_SCANCODE_F23, SDLK_F23, VK_F1 + 22},
    {SDL_SCANCODE_F24, SDLK_F24, VK_F1 + 23},
};

// Keypad keys that follow Num Lock: a digit (or the decimal point) with it,
// a navigation key without it.
struct KeypadKey {
  // Compared only when SDL gives no keycode.
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  uint32_t withNumLock;
  // These codes also stand in kNamedKeys, which is where the way back from a virtual key finds
  // them.
  uint32_t withoutNumLock;
};

constexpr KeypadKey kKeypadKeys[] = {
    {SDL_SCANCODE_KP_0, SDLK_KP_0, VK_NUMPAD0 + 0, VK_INSERT},
    {SDL_SCANCODE_KP_1, SDLK_KP_1, VK_NUMPAD0 + 1, VK_END},
    {SDL_SCANCODE_KP_2, SDLK_KP_2, VK_NUMPAD0 + 2, VK_DOWN},
    {SDL_SCANCODE_KP_3, SDLK_KP_3, VK_NUMPAD0 + 3, VK_NEXT},
    {SDL_SCANCODE_KP_4, SDLK_KP_4, VK_NUMPAD0 + 4, VK_LEFT},
    {SDL_SCANCODE_KP_5, SDLK_KP_5, VK_NUMPAD0 + 5, VK_CLEAR},
    {SDL_SCANCODE_KP_6, SDLK_KP_6, VK_NUMPAD0 + 6, VK_RIGHT},
    {SDL_SCANCODE_KP_7, SDLK_KP_7, VK_NUMPAD0 + 7, VK_HOME},
    {SDL_SCANCODE_KP_8, SDLK_KP_8, VK_NUMPAD0 + 8, VK_UP},
    {SDL_SCANCODE_KP_9, SDLK_KP_9, VK_NUMPAD0 + 9, VK_PRIOR},
    {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, VK_DECIMAL, VK_DELETE},
};

// Punctuation keys, by the character a US layout puts on them; an entry
// without a scancode names the key by its character only.
struct PunctuationKey {
  SDL_Scancode scancode;
  // Compared directly with the keycode, since SDL's keycode for a printing key is its unshifted
  // character.
  char character;
  uint32_t virtualKey;
};

// VK_OEM_PLUS appears twice: '=' comes first and gives the way back a real scancode, while '+'
// serves layouts that print plus unshifted.
constexpr PunctuationKey kPunctuationKeys[] = {
    {SDL_SCANCODE_SEMICOLON, ';', VK_OEM_1},
    {SDL_SCANCODE_EQUALS, '=', VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, ',', VK_OEM_COMMA},
    {SDL_SCANCODE_MINUS, '-', VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, '.', VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, '/', VK_OEM_2},
    {SDL_SCANCODE_GRAVE, '`', VK_OEM_3},
    {SDL_SCANCODE_LEFTBRACKET, '[', VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, '\\', VK_OEM_5},
    {SDL_SCANCODE_RIGHTBRACKET, ']', VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, '\'', VK_OEM_7},
    {SDL_SCANCODE_NONUSBACKSLASH, '<', VK_OEM_102},
    {SDL_SCANCODE_UNKNOWN, '+', VK_OEM_PLUS},
};

// One range test is enough because SDL places the scancode of 0 directly after that of 9.
bool InDigitRow(int32_t scancode) { return scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0; }

// Expects a scancode that passed InDigitRow. Virtual keys of digits are their ASCII codes, so
// SDL_SCANCODE_3 gives '1' + 2 = '3'.
uint32_t DigitRowKey(int32_t scancode) {
  // SDL numbers the row 1, 2, ... 9, 0.
  return scancode == SDL_SCANCODE_0 ? '0' : '1' + static_cast<uint32_t>(scancode - SDL_SCANCODE_1);
}

// Returns 0 for a key outside the keypad table, which lets the caller go on to its next rule.
uint32_t KeypadVirtualKey(int32_t keycode, int32_t scancode, bool numLock) {
  for (const KeypadKey& key : kKeypadKeys) {
    if (key.keycode == keycode || (keycode == SDLK_UNKNOWN && key.scancode == scancode)) {
      return numLock ? key.withNumLock : key.withoutNumLock;
    }
  }
  return 0;
}

// SDL names letter keys in lower case and virtual keys use upper case, so 'q' becomes 'Q'.
// Characters outside the tables, such as Cyrillic letters, give 0 and are left to the scancode.
uint32_t CharacterVirtualKey(int32_t keycode) {
  if (keycode >= 'a' && keycode <= 'z') return static_cast<uint32_t>(keycode - 'a' + 'A');
  if (keycode >= '0' && keycode <= '9') return static_cast<uint32_t>(keycode);
  for (const PunctuationKey& key : kPunctuationKeys) {
    if (key.character == keycode) return key.virtualKey;
  }
  return 0;
}

uint32_t ScancodeVirtualKey(int32_t scancode) {
  // Without this test an unknown scancode would match the '+' entry of kPunctuationKeys, which has
  // SDL_SCANCODE_UNKNOWN, and come out as VK_OEM_PLUS.
  if (scancode <= SDL_SCANCODE_UNKNOWN) return 0;
  for (const NamedKey& key : kNamedKeys) {
    if (key.scancode == scancode) return key.virtualKey;
  }
  // Letters go by their place on a US keyboard here, so a Cyrillic layout still yields A .. Z.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return 'A' + static_cast<uint32_t>(scancode - SDL_SCANCODE_A);
  }
  for (const PunctuationKey& key : kPunctuationKeys) {
    if (key.scancode == scancode) return key.virtualKey;
  }
  return 0;
}

}  // namespace

// The order of the rules matters. Named keys go by keycode, so a key the system remaps acts as its
// new meaning. The digit row comes before the character: on a French layout the 6 key prints '-',
// which would otherwise give VK_OEM_MINUS. Letters follow the layout, and the place on the
// keyboard is the last resort. The result is 0 when no rule fits.
uint32_t VirtualKeyOfSdlKey(int32_t keycode, int32_t scancode, bool numLock) {
  if (keycode != SDLK_UNKNOWN) {
    for (const NamedKey& key : kNamedKeys) {
      if (key.keycode == keycode) return key.virtualKey;
    }
  }
  if (uint32_t keypad = KeypadVirtualKey(keycode, scancode, numLock)) return keypad;
  // The digit row gives its digits whatever the layout prints on it.
  if (InDigitRow(scancode)) return DigitRowKey(scancode);
  if (uint32_t character = CharacterVirtualKey(keycode)) return character;
  // A key the layout gives no Latin character (or SDL no keycode): by its
  // place on the keyboard.
  return ScancodeVirtualKey(scancode);
}

// Folds the left and right codes of Shift, Control and Alt into the one without a side; other
// codes pass through unchanged.
uint32_t GenericVirtualKey(uint32_t virtualKey) {
  switch (virtualKey) {
    case VK_LSHIFT:
    case VK_RSHIFT:
      return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
      return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
      return VK_MENU;
    default:
      return virtualKey;
  }
}

// The reverse of VirtualKeyOfSdlKey: passing the three results back to it yields the same virtual
// key, apart from the generic modifiers, which come back as their left key. On false, keycode and
// scancode are not written, while numLock has been set to false.
bool SdlKeyOfVirtualKey(uint32_t virtualKey, int32_t* keycode, int32_t* scancode, bool* numLock) {
  *numLock = false;
  // The tables hold no generic modifiers, so the left key stands for them.
  if (virtualKey == VK_SHIFT) virtualKey = VK_LSHIFT;
  if (virtualKey == VK_CONTROL) virtualKey = VK_LCONTROL;
  if (virtualKey == VK_MENU) virtualKey = VK_LMENU;
  for (const NamedKey& key : kNamedKeys) {
    if (key.virtualKey == virtualKey) {
      *keycode = key.keycode;
      *scancode = key.scancode;
      return true;
    }
  }
  for (const KeypadKey& key : kKeypadKeys) {
    // Only the Num Lock meaning is compared. A navigation code such as VK_INSERT has already been
    // found among the named keys, so it gives the Insert key and not keypad 0.
    if (key.withNumLock == virtualKey) {
      *keycode = key.keycode;
      *scancode = key.scancode;
      *numLock = true;
      return true;
    }
  }
  if (virtualKey >= 'A' && virtualKey <= 'Z') {
    *keycode = static_cast<int32_t>(virtualKey - 'A' + 'a');
    *scancode = SDL_SCANCODE_A + static_cast<int32_t>(virtualKey - 'A');
    return true;
  }
  // The digit 0 needs its own case: counted from '1' it would give -1 and land on the scancode
  // before the 1 key.
  if (virtualKey >= '0' && virtualKey <= '9') {
    *keycode = static_cast<int32_t>(virtualKey);
    *scancode = virtualKey == '0' ? SDL_SCANCODE_0 : SDL_SCANCODE_1 + static_cast<int32_t>(virtualKey - '1');
    return true;
  }
  // The character serves as the keycode. Entries are tried in order, so VK_OEM_PLUS gives '=' with
  // its scancode.
  for (const PunctuationKey& key : kPunctuationKeys) {
    if (key.virtualKey == virtualKey) {
      *keycode = key.character;
      *scancode = key.scancode;
      return true;
    }
  }
  return false;
}

// Reads the recorded input state and does not ask SDL. Mouse buttons have fields of their own, and
// a generic modifier is down while either of its sides is.
bool PlatformIsKeyDown(uint32_t virtualKey) {
  const InputState& input = Input();
  switch (virtualKey) {
    case VK_LBUTTON:
      return input.leftDown;
    case VK_RBUTTON:
      return input.rightDown;
    case VK_SHIFT:
      return input.keyDown[VK_LSHIFT] || input.keyDown[VK_RSHIFT];
    case VK_CONTROL:
      return input.keyDown[VK_LCONTROL] || input.keyDown[VK_RCONTROL];
    case VK_MENU:
      return input.keyDown[VK_LMENU] || input.keyDown[VK_RMENU];
    default:
      // The range test must come first, as it keeps a code of 256 or more from being used as an
      // index.
      return virtualKey < 256 && input.keyDown[virtualKey];
  }
}

// Either pointer may be null when only one coordinate is wanted.
void PlatformGetCursorPosition(int32_t* x, int32_t* y) {
  if (x) *x = Input().cursorX;
  if (y) *y = Input().cursorY;
}

bool PlatformIsWindowInFront() { return Input().inFront; }

// Sets the state outright and keeps no count as the Win32 ShowCursor does: after several hides,
// one show is enough.
void PlatformShowCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

// Maps four Windows cursor ids to SDL's system shapes. Any other id returns false and leaves the
// present cursor alone.
bool PlatformSetStandardCursor(int32_t cursorId) {
  SDL_SystemCursor shape;
  switch (cursorId) {
    case IDC_ARROW:
      shape = SDL_SYSTEM_CURSOR_ARROW;
      break;
    case IDC_WAIT:
      shape = SDL_SYSTEM_CURSOR_WAIT;
      break;
    case IDC_SIZEWE:
      shape = SDL_SYSTEM_CURSOR_SIZEWE;
      break;
    case IDC_SIZENS:
      shape = SDL_SYSTEM_CURSOR_SIZENS;
      break;
    default:
      return false;
  }
  // One cursor object is kept: the one shown. SDL frees every cursor when its
  // video system ends, and freeing one it no longer knows does nothing, so a
  // cursor kept from before a restart of the video system is harmless.
  static SDL_Cursor* shown = nullptr;
  SDL_Cursor* cursor = SDL_CreateSystemCursor(shape);
  // On failure the previous cursor stays both set and remembered.
  if (!cursor) return false;
  // The new cursor is set before the old one is freed, so the cursor in use is not the one being
  // released.
  SDL_SetCursor(cursor);
  // After a restart of the video system a new cursor can get the address of the old one; freeing
  // `shown` would then destroy the cursor just set.
  if (shown && shown != cursor) SDL_FreeCursor(shown);
  shown = cursor;
  return true;
}
