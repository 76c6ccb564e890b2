#pragma once
// A hidden window on the dummy video driver, with the input state reset, and
// helpers that push raw SDL events into SDL's queue and collect the messages.
#include "platform/input_inject.h"
#include "platform/window_messages.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <vector>

inline bool operator==(const WindowMessage& a, const WindowMessage& b) {
  return a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam;
}

inline void PrintTo(const WindowMessage& m, std::ostream* os) {
  *os << "{0x" << std::hex << m.message << ", wParam 0x" << m.wParam << ", lParam 0x"
      << static_cast<uint32_t>(m.lParam) << std::dec << "}";
}

class InputFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("input test", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    PlatformResetInputForTesting();
  }

  void TearDown() override {
    PlatformResetInputForTesting();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

 public:
  static std::vector<WindowMessage> Drain() {
    std::vector<WindowMessage> messages;
    WindowMessage message;
    while (PlatformPeekWindowMessage(&message)) messages.push_back(message);
    return messages;
  }

  static void Push(SDL_Event& event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

  // The scancode is any number, also one SDL_Scancode does not name.
  static void PushKey(SDL_Keycode keycode, int32_t scancode, bool down, uint16_t mod = KMOD_NONE,
                      bool repeat = false) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = keycode;
    static_assert(sizeof scancode == sizeof event.key.keysym.scancode);
    std::memcpy(&event.key.keysym.scancode, &scancode, sizeof scancode);
    event.key.keysym.mod = mod;
    Push(event);
  }

  // A text event holding exactly these bytes (terminated only when they fit),
  // the rest of the event filled with letters that a read past the text
  // would find.
  static void PushTextBytes(const char* bytes, size_t size) {
    SDL_Event event;
    std::memset(&event, 'y', sizeof event);
    event.type = SDL_TEXTINPUT;
    event.text.timestamp = 0;
    event.text.windowID = 0;
    std::memcpy(event.text.text, bytes, std::min(size, sizeof event.text.text));
    Push(event);
  }
  static void PushText(const char* text) { PushTextBytes(text, std::strlen(text) + 1); }

  static void PushWindowEvent(uint8_t kind, int32_t data1 = 0, int32_t data2 = 0, uint32_t windowId = 0) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    event.window.data1 = data1;
    event.window.data2 = data2;
    event.window.windowID = windowId;
    Push(event);
  }

  SDL_Window* window_ = nullptr;
};

inline bool IsKeyMessage(uint32_t message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

inline bool IsCharMessage(uint32_t message) { return message == WM_CHAR || message == WM_SYSCHAR; }

inline std::vector<WindowMessage> Only(const std::vector<WindowMessage>& messages, bool (*keep)(uint32_t)) {
  std::vector<WindowMessage> kept;
  for (const WindowMessage& m : messages) {
    if (keep(m.message)) kept.push_back(m);
  }
  return kept;
}

inline uint32_t Flags(const WindowMessage& m) { return static_cast<uint32_t>(m.lParam); }
