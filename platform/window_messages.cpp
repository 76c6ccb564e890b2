// SDL's events turned into window messages.
#include "platform/window_messages.h"

#include "platform/input.h"
#include "platform/input_internal.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace {

InputState gInput;

// Messages made from one event and not taken yet. The next event is read
// only when this is empty, and one event makes at most one message per byte
// of its text (32) or a few others, so it never fills.
constexpr int kPendingCapacity = 64;
WindowMessage gPending[kPendingCapacity];
int gPendingHead = 0;
int gPendingCount = 0;

void Post(uint32_t message, uint32_t wParam, int32_t lParam) {
  if (gPendingCount == kPendingCapacity) return;
  gPending[(gPendingHead + gPendingCount) % kPendingCapacity] = {message, wParam, lParam};
  ++gPendingCount;
}

int32_t ClampToWord(int32_t value) { return std::clamp<int32_t>(value, -32768, 32767); }

bool ShiftDown() { return PlatformIsKeyDown(VK_SHIFT); }
bool CtrlDown() { return PlatformIsKeyDown(VK_CONTROL); }
bool AltDown() { return PlatformIsKeyDown(VK_MENU); }

uint32_t MouseFlags() {
  uint32_t flags = 0;
  if (gInput.leftDown) flags |= MK_LBUTTON;
  if (gInput.rightDown) flags |= MK_RBUTTON;
  if (ShiftDown()) flags |= MK_SHIFT;
  if (CtrlDown()) flags |= MK_CONTROL;
  return flags;
}

// --- keys ---

// The control character a key types after its key message, 0 for none.
uint32_t KeyCharacter(uint32_t virtualKey, bool ctrl, bool alt) {
  switch (virtualKey) {
    case VK_BACK:
      return ctrl ? 127 : 8;
    case VK_TAB:
      return ctrl ? 0 : 9;
    case VK_RETURN:
      return ctrl ? 10 : 13;
    case VK_ESCAPE:
      return 27;
    default:
      if (ctrl && !alt && virtualKey >= 'A' && virtualKey <= 'Z') return virtualKey - 'A' + 1;
      return 0;
  }
}

bool IsAltKey(uint32_t key) { return key == VK_LMENU || key == VK_RMENU; }
bool IsCtrlKey(uint32_t key) { return key == VK_LCONTROL || key == VK_RCONTROL; }

void TranslateKey(const SDL_KeyboardEvent& event) {
  bool down = event.type == SDL_KEYDOWN;
  // A pushed event may hold any number as its scancode, also none of the
  // enumeration's: read it as the number it is.
  int32_t scancode;
  static_assert(sizeof scancode == sizeof event.keysym.scancode);
  std::memcpy(&scancode, &event.keysym.scancode, sizeof scancode);
  uint32_t key = VirtualKeyOfSdlKey(event.keysym.sym, scancode, (event.keysym.mod & KMOD_NUM) != 0);
  if (key == 0 || key > 255) return;
  uint32_t virtualKey = GenericVirtualKey(key);
  // Alt and Ctrl count as held for their own press and release.
  bool alt = AltDown() || IsAltKey(key);
  bool ctrl = CtrlDown() || IsCtrlKey(key);
  bool system = !ctrl && (alt || virtualKey == VK_F10);
  bool wasDown = gInput.keyDown[key];
  gInput.keyDown[key] = down;

  uint32_t flags = 1;
  if (system && alt) flags |= KEY_ALT_CONTEXT;
  if (!down) {
    flags |= KEY_WAS_DOWN | KEY_RELEASED;
  } else if (wasDown || event.repeat) {
    flags |= KEY_WAS_DOWN;
  }
  auto lParam = static_cast<int32_t>(flags);
  if (!down) {
    Post(system ? WM_SYSKEYUP : WM_KEYUP, virtualKey, lParam);
    return;
  }
  Post(system ? WM_SYSKEYDOWN : WM_KEYDOWN, virtualKey, lParam);
  if (uint32_t character = KeyCharacter(virtualKey, CtrlDown(), AltDown())) {
    Post(system ? WM_SYSCHAR : WM_CHAR, character, lParam);
  }
}

void TranslateText(const char* text) {
  // Ctrl with a key types no text (Ctrl+letters came as control characters
  // with the key); with the left Alt it is a system character.
  bool ctrl = CtrlDown();
  bool leftAlt = gInput.keyDown[VK_LMENU];
  if (ctrl && !AltDown()) return;
  bool system = leftAlt && !ctrl;
  auto lParam = static_cast<int32_t>(system ? 1u | KEY_ALT_CONTEXT : 1u);
  // The event's text is at most its buffer, terminated or not.
  for (char16_t unit : InputUtf8ToUtf16(text, SDL_TEXTINPUTEVENT_TEXT_SIZE)) {
    if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F)) continue;  // control characters
    Post(system ? WM_SYSCHAR : WM_CHAR, unit, lParam);
  }
}

// --- mouse ---

void MapPoint(int32_t* x, int32_t* y) {
  if (gInput.pointerMapping) gInput.pointerMapping(x, y);
  *x = ClampToWord(*x);
  *y = ClampToWord(*y);
}

void PostMove(int32_t x, int32_t y) {
  gInput.cursorX = x;
  gInput.cursorY = y;
  gInput.cursorKnown = true;
  Post(WM_MOUSEMOVE, MouseFlags(), MakeMessageLParam(x, y));
}

// Before the first mouse event the pointer is where SDL last saw it: in the
// window under it, or relative to the window that has the keyboard.
void SeedCursor() {
  int32_t x = 0;
  int32_t y = 0;
  if (SDL_GetMouseFocus()) {
    SDL_GetMouseState(&x, &y);
  } else if (SDL_Window* window = SDL_GetKeyboardFocus()) {
    int32_t windowX = 0;
    int32_t windowY = 0;
    SDL_GetGlobalMouseState(&x, &y);
    SDL_GetWindowPosition(window, &windowX, &windowY);
    x -= windowX;
    y -= windowY;
  } else {
    return;
  }
  MapPoint(&x, &y);
  gInput.cursorX = x;
  gInput.cursorY = y;
  gInput.cursorKnown = true;
}

void TranslateMotion(const SDL_MouseMotionEvent& event) {
  int32_t x = event.x;
  int32_t y = event.y;
  MapPoint(&x, &y);
  PostMove(x, y);
}

void TranslateButton(const SDL_MouseButtonEvent& event) {
  bool left = event.button == SDL_BUTTON_LEFT;
  if (!left && event.button != SDL_BUTTON_RIGHT) return;
  int32_t x = event.x;
  int32_t y = event.y;
  MapPoint(&x, &y);
  // A click always comes after a move to where it is.
  if (x != gInput.cursorX || y != gInput.cursorY) PostMove(x, y);
  bool down = event.type == SDL_MOUSEBUTTONDOWN;
  (left ? gInput.leftDown : gInput.rightDown) = down;
  uint32_t message = left ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP) : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
  Post(message, MouseFlags(), MakeMessageLParam(x, y));
}

void TranslateWheel(const SDL_MouseWheelEvent& event) {
  // Enough notches to fill the signed word, and no more.
  constexpr int32_t kMostNotches = 32767 / WHEEL_DELTA;
  int32_t notches = std::clamp<int32_t>(event.y, -kMostNotches, kMostNotches);
  if (event.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
  if (notches == 0) return;
  uint32_t delta = static_cast<uint16_t>(static_cast<int16_t>(notches * WHEEL_DELTA));
  Post(WM_MOUSEWHEEL, (delta << 16) | MouseFlags(), MakeMessageLParam(gInput.cursorX, gInput.cursorY));
}

// --- window ---

int32_t SizeLParam(int32_t width, int32_t height) {
  return MakeMessageLParam(std::clamp<int32_t>(width, 0, 65535), std::clamp<int32_t>(height, 0, 65535));
}

// The client size for a change of the window's state: the last size reported,
// or the window's own before any was.
int32_t CurrentSizeLParam(uint32_t windowId) {
  if (gInput.width == 0 && gInput.height == 0) {
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
      SDL_GetWindowSize(window, &gInput.width, &gInput.height);
    }
  }
  return SizeLParam(gInput.width, gInput.height);
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      Post(WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      gInput.width = event.data1;
      gInput.height = event.data2;
      if (gInput.sizeState != SIZE_MINIMIZED) {
        Post(WM_SIZE, gInput.sizeState, SizeLParam(event.data1, event.data2));
        Post(WM_EXITSIZEMOVE, 0, 0);
      }
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      gInput.sizeState = SIZE_MINIMIZED;
      Post(WM_SIZE, SIZE_MINIMIZED, 0);
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      gInput.sizeState = SIZE_MAXIMIZED;
      Post(WM_SIZE, SIZE_MAXIMIZED, CurrentSizeLParam(event.windowID));
      break;
    case SDL_WINDOWEVENT_RESTORED:
      gInput.sizeState = SIZE_RESTORED;
      Post(WM_SIZE, SIZE_RESTORED, CurrentSizeLParam(event.windowID));
      break;
    case SDL_WINDOWEVENT_MOVED:
      Post(WM_MOVE, 0, MakeMessageLParam(ClampToWord(event.data1), ClampToWord(event.data2)));
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      Post(WM_PAINT, 0, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      gInput.inFront = true;
      Post(WM_ACTIVATEAPP, 1, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      gInput.inFront = false;
      Post(WM_ACTIVATEAPP, 0, 0);
      break;
    default:
      break;
  }
}

void Translate(SDL_Event& event) {
  bool windowClose = false;
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      TranslateKey(event.key);
      break;
    case SDL_TEXTINPUT:
      TranslateText(event.text.text);
      break;
    case SDL_MOUSEMOTION:
      TranslateMotion(event.motion);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      TranslateButton(event.button);
      break;
    case SDL_MOUSEWHEEL:
      TranslateWheel(event.wheel);
      break;
    case SDL_WINDOWEVENT:
      TranslateWindowEvent(event.window);
      windowClose = event.window.event == SDL_WINDOWEVENT_CLOSE;
      break;
    case SDL_QUIT:
      // Closing the last window also asks to quit: one close, not two.
      if (!gInput.lastWasWindowClose) Post(WM_CLOSE, 0, 0);
      break;
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
      SDL_free(event.drop.file);  // the reader owns the text; nothing here takes drops
      break;
    case SDL_TEXTEDITING_EXT:
      SDL_free(event.editExt.text);
      break;
    default:
      break;
  }
  gInput.lastWasWindowClose = windowClose;
}

bool TakeMediaEvent() {
  if (!gInput.mediaSource) return false;
  uint32_t kind = 0;
  int32_t cookie = 0;
  if (!gInput.mediaSource(&kind, &cookie)) return false;
  Post(WM_MEDIAEVENT, kind, cookie);
  return true;
}

}  // namespace

InputState& Input() { return gInput; }

bool PlatformPeekWindowMessage(WindowMessage* message) {
  if (!gInput.cursorKnown) SeedCursor();
  while (gPendingCount == 0) {
    SDL_Event event;
    if (SDL_PollEvent(&event)) {
      Translate(event);
    } else if (!TakeMediaEvent()) {
      return false;
    }
  }
  if (message) *message = gPending[gPendingHead];
  gPendingHead = (gPendingHead + 1) % kPendingCapacity;
  --gPendingCount;
  return true;
}

void PlatformSetMediaEventSource(PlatformMediaEventSource source) { gInput.mediaSource = source; }

void PlatformSetPointerMapping(PlatformPointerMapping mapping) { gInput.pointerMapping = mapping; }

void ResetWindowMessages() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT) SDL_free(event.drop.file);
    if (event.type == SDL_TEXTEDITING_EXT) SDL_free(event.editExt.text);
  }
  gPendingHead = 0;
  gPendingCount = 0;
  gInput = InputState{};
}
