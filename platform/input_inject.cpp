// Synthetic input events for tests, pushed into SDL's own queue.
#include "platform/input_inject.h"

#include "platform/input.h"
#include "platform/input_internal.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Starts SDL's event system on first use and stamps the event with the current tick count.
// SDL_PushEvent gives 1 only when the event was queued; 0 means an event filter dropped it, which
// counts as failure here just like an error.
bool Push(SDL_Event& event) {
  if (!SDL_WasInit(SDL_INIT_EVENTS) && SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return false;
  event.common.timestamp = SDL_GetTicks();
  return SDL_PushEvent(&event) == 1;
}

}  // namespace

// The reverse lookup supplies both SDL codes and the Num Lock state. That state must travel in the
// modifiers, because it decides whether a keypad key reads back as a digit or a navigation key.
// Nothing is queued for an unknown code.
bool PlatformInjectKey(uint32_t virtualKey, bool down, bool repeat) {
  int32_t keycode = 0;
  int32_t scancode = 0;
  bool numLock = false;
  if (!SdlKeyOfVirtualKey(virtualKey, &keycode, &scancode, &numLock)) return false;
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  // A release is never marked as a repeat, whatever the caller passes.
  event.key.repeat = down && repeat ? 1 : 0;
  event.key.keysym.sym = keycode;
  event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
  event.key.keysym.mod = numLock ? KMOD_NUM : KMOD_NONE;
  return Push(event);
}

// Empty text queues nothing and returns true. When a push fails midway, the pieces before it stay
// queued.
bool PlatformInjectText(const char16_t* text) {
  std::string utf8 = InputUtf16ToUtf8(text);
  // SDL hands long text over in pieces that fit its event, each ending at a
  // character boundary.
  constexpr size_t kPiece = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
  size_t start = 0;
  while (start < utf8.size()) {
    size_t length = std::min(kPiece, utf8.size() - start);
    // Steps back while the next piece would begin with a UTF-8 continuation byte (10xxxxxx). With
    // 20 two-byte characters (40 bytes) and pieces of up to 31, offset 31 is inside a character,
    // so the first piece takes 30 bytes and the second the other 10.
    while (length > 0 && start + length < utf8.size() &&
           (static_cast<unsigned char>(utf8[start + length]) & 0xC0) == 0x80) {
      --length;
    }
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::memcpy(event.text.text, utf8.data() + start, length);
    event.text.text[length] = 0;
    if (!Push(event)) return false;
    start += length;
  }
  return true;
}

bool PlatformInjectMouseMove(int32_t x, int32_t y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  return Push(event);
}

// Other codes are refused before anything is queued. Each press counts as a single click.
bool PlatformInjectMouseButton(uint32_t button, bool down, int32_t x, int32_t y) {
  if (button != VK_LBUTTON && button != VK_RBUTTON) return false;
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = button == VK_LBUTTON ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = x;
  event.button.y = y;
  return Push(event);
}

// Both the whole and the precise count are filled in, so a reader of either field sees the same
// turn.
bool PlatformInjectMouseWheel(int32_t notches) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.y = notches;
  event.wheel.preciseY = static_cast<float>(notches);
  event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  return Push(event);
}

bool PlatformInjectWindowEvent(PlatformWindowEvent kind, int32_t a, int32_t b) {
  SDL_Event event{};
  // Quitting is an SDL event type of its own, not a kind of window event, so it leaves before the
  // switch and ignores a and b.
  if (kind == WINDOW_EVENT_QUIT) {
    event.type = SDL_QUIT;
    return Push(event);
  }
  event.type = SDL_WINDOWEVENT;
  switch (kind) {
    case WINDOW_EVENT_CLOSE:
      event.window.event = SDL_WINDOWEVENT_CLOSE;
      break;
    case WINDOW_EVENT_SIZE:
      event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
      break;
    case WINDOW_EVENT_MINIMISED:
      event.window.event = SDL_WINDOWEVENT_MINIMIZED;
      break;
    case WINDOW_EVENT_MAXIMISED:
      event.window.event = SDL_WINDOWEVENT_MAXIMIZED;
      break;
    case WINDOW_EVENT_RESTORED:
      event.window.event = SDL_WINDOWEVENT_RESTORED;
      break;
    case WINDOW_EVENT_MOVED:
      event.window.event = SDL_WINDOWEVENT_MOVED;
      break;
    case WINDOW_EVENT_EXPOSED:
      event.window.event = SDL_WINDOWEVENT_EXPOSED;
      break;
    case WINDOW_EVENT_FOCUS_GAINED:
      event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
      break;
    case WINDOW_EVENT_FOCUS_LOST:
      event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
      break;
    default:
      return false;
  }
  event.window.data1 = a;
  event.window.data2 = b;
  return Push(event);
}

void PlatformResetInputForTesting() { ResetWindowMessages(); }
