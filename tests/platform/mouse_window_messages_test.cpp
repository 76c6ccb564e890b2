// Mouse, window and media events as window messages.
#include "platform/input.h"
#include "tests/platform/input_fixture.h"

#include <climits>

namespace {

using MouseMessages = InputFixture;
using WindowMessages = InputFixture;

// Packs a point the way mouse messages carry it, with x in the low word and y in the high word.
int32_t Point(int32_t x, int32_t y) { return MakeMessageLParam(x, y); }

// Queues a raw SDL event, which allows button numbers and click counts that the tests do not pass
// through PlatformInjectMouseButton.
void PushButton(uint8_t button, bool down, int32_t x, int32_t y, uint8_t clicks = 1) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = button;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = clicks;
  event.button.x = x;
  event.button.y = y;
  InputFixture::Push(event);
}

// Sets the vertical turn alone; the horizontal one stays 0.
void PushWheel(int32_t y, uint32_t direction = SDL_MOUSEWHEEL_NORMAL) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.y = y;
  event.wheel.direction = direction;
  InputFixture::Push(event);
}

TEST_F(MouseMessages, ButtonsAndMovesCarryClientPointsAndFlags) {
  ASSERT_TRUE(PlatformInjectMouseMove(100, 200));
  ASSERT_TRUE(PlatformInjectMouseButton(VK_LBUTTON, true, 100, 200));
  ASSERT_TRUE(PlatformInjectMouseMove(110, 205));
  ASSERT_TRUE(PlatformInjectMouseButton(VK_LBUTTON, false, 110, 205));
  // The flags show the state after the event: a press includes its own button, a release no longer
  // does, and a move in between reports the held button.
  std::vector<WindowMessage> expected = {
      {WM_MOUSEMOVE, 0, Point(100, 200)},
      {WM_LBUTTONDOWN, MK_LBUTTON, Point(100, 200)},
      {WM_MOUSEMOVE, MK_LBUTTON, Point(110, 205)},
      {WM_LBUTTONUP, 0, Point(110, 205)},
  };
  EXPECT_EQ(Drain(), expected);
  int32_t x = 0, y = 0;
  // The cursor position follows the events without a call to the window system's own cursor.
  PlatformGetCursorPosition(&x, &y);
  EXPECT_EQ(x, 110);
  EXPECT_EQ(y, 205);

  // A press somewhere new comes after a move there, so that the position
  // taken from the moves is where the click is.
  ASSERT_TRUE(PlatformInjectMouseButton(VK_RBUTTON, true, 300, 50));
  // These messages are dropped here, since the same pair of move and press is compared in full at
  // (20, 30) below.
  Drain();
  EXPECT_TRUE(PlatformIsKeyDown(VK_RBUTTON));
  ASSERT_TRUE(PlatformInjectMouseButton(VK_RBUTTON, false, 300, 50));
  // The release is where the press was, so no move comes before it.
  expected = {{WM_RBUTTONUP, 0, Point(300, 50)}};
  EXPECT_EQ(Drain(), expected);
  PushButton(SDL_BUTTON_RIGHT, true, 20, 30);
  // The move carries no flags because it comes before the press takes effect.
  expected = {{WM_MOUSEMOVE, 0, Point(20, 30)}, {WM_RBUTTONDOWN, MK_RBUTTON, Point(20, 30)}};
  EXPECT_EQ(Drain(), expected);

  // Shift and Ctrl held, and the other button, show in the flags.
  PushKey(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, true);
  PushKey(SDLK_RCTRL, SDL_SCANCODE_RCTRL, true);
  PushButton(SDL_BUTTON_LEFT, true, 20, 30);
  // The right button is still held from the press above, so its flag appears with those of the
  // left button, Shift and Ctrl.
  expected = {{WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL, Point(20, 30)}};
  // The filter leaves out whatever messages the two keys gave.
  EXPECT_EQ(Only(Drain(), [](uint32_t m) { return m == WM_LBUTTONDOWN; }), expected);
  EXPECT_TRUE(PlatformIsKeyDown(VK_LBUTTON));
}

// Not even a move may come out, although (5, 5) is a new point. 200 is no button number that SDL
// defines.
TEST_F(MouseMessages, OtherButtonsGiveNothing) {
  PushButton(SDL_BUTTON_MIDDLE, true, 5, 5);
  PushButton(SDL_BUTTON_MIDDLE, false, 5, 5);
  PushButton(SDL_BUTTON_X1, true, 5, 5);
  PushButton(200, true, 5, 5);
  EXPECT_TRUE(Drain().empty());
}

// A click count of 2 must still arrive as a plain press and not as a double-click message. The
// point stays the same, so there is a single move at the start.
TEST_F(MouseMessages, AQuickSecondClickIsAnotherPress) {
  PushButton(SDL_BUTTON_LEFT, true, 40, 40, 1);
  PushButton(SDL_BUTTON_LEFT, false, 40, 40, 1);
  PushButton(SDL_BUTTON_LEFT, true, 40, 40, 2);
  PushButton(SDL_BUTTON_LEFT, false, 40, 40, 2);
  std::vector<WindowMessage> expected = {
      {WM_MOUSEMOVE, 0, Point(40, 40)},       {WM_LBUTTONDOWN, MK_LBUTTON, Point(40, 40)},
      {WM_LBUTTONUP, 0, Point(40, 40)},       {WM_LBUTTONDOWN, MK_LBUTTON, Point(40, 40)},
      {WM_LBUTTONUP, 0, Point(40, 40)},
  };
  EXPECT_EQ(Drain(), expected);
}

TEST_F(MouseMessages, PointsOutsideTheWindowKeepTheirSign) {
  ASSERT_TRUE(PlatformInjectMouseMove(-5, -7));
  // A message has 16 signed bits for each coordinate, so values beyond them are held at the
  // limits. Cutting off the upper bits instead would turn 100000 into -31072, on the wrong side of
  // the window.
  ASSERT_TRUE(PlatformInjectMouseMove(100000, -100000));
  std::vector<WindowMessage> messages = Drain();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(MessageSignedLowWord(messages[0].lParam), -5);
  EXPECT_EQ(MessageSignedHighWord(messages[0].lParam), -7);
  EXPECT_EQ(MessageSignedLowWord(messages[1].lParam), 32767);
  EXPECT_EQ(MessageSignedHighWord(messages[1].lParam), -32768);
  int32_t x = 0, y = 0;
  PlatformGetCursorPosition(&x, &y);
  // The stored position is limited as well, so it agrees with the one in the message.
  EXPECT_EQ(x, 32767);
  EXPECT_EQ(y, -32768);
}

TEST_F(MouseMessages, TheWheelGivesSignedNotchesOfOneHundredTwenty) {
  // The wheel events pushed here carry no point, so their messages use the position of this move.
  ASSERT_TRUE(PlatformInjectMouseMove(7, 9));
  Drain();
  // The delta is also a signed 16-bit value. The limit is 32760, which is 273 notches of 120; one
  // more notch would give 32880 and not fit. INT_MIN has no positive counterpart in an int, so the
  // flipped case checks that the turn is limited without simply negating it.
  struct {
    int32_t y;
    uint32_t direction;
    int16_t delta;
  } cases[] = {
      {1, SDL_MOUSEWHEEL_NORMAL, 120},         {-2, SDL_MOUSEWHEEL_NORMAL, -240},
      {1, SDL_MOUSEWHEEL_FLIPPED, -120},       {INT_MAX, SDL_MOUSEWHEEL_NORMAL, 32760},
      {INT_MIN, SDL_MOUSEWHEEL_NORMAL, -32760}, {INT_MIN, SDL_MOUSEWHEEL_FLIPPED, 32760},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    PushWheel(c.y, c.direction);
    std::vector<WindowMessage> messages = Drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, WM_MOUSEWHEEL);
    EXPECT_EQ(MessageSignedHighWord(messages[0].wParam), c.delta);
    // The low word holds the button and key flags, and nothing is held here.
    EXPECT_EQ(MessageLowWord(messages[0].wParam), 0);
    EXPECT_EQ(messages[0].lParam, Point(7, 9));
  }
  PushWheel(0);
  EXPECT_TRUE(Drain().empty()) << "a sideways turn is no notch";

  // The press is where the pointer already is, so it adds one message and no move, and the wheel
  // message is the second.
  PushButton(SDL_BUTTON_LEFT, true, 7, 9);
  ASSERT_TRUE(PlatformInjectMouseWheel(-1));
  std::vector<WindowMessage> messages = Drain();
  ASSERT_EQ(messages.size(), 2u);
  // The cast through uint16_t keeps just the lower 16 bits of the negative delta, 0xFF88, so that
  // the flags below them stay readable: the whole is 0xFF880001.
  EXPECT_EQ(messages[1].wParam, (static_cast<uint32_t>(static_cast<uint16_t>(-120)) << 16) | MK_LBUTTON);
}

// Halving makes a missing or repeated mapping visible, as (200, 100) would arrive unchanged or as
// (50, 25).
TEST_F(MouseMessages, ThePointerMappingAppliesToEveryPoint) {
  PlatformSetPointerMapping([](int32_t* x, int32_t* y) {
    *x /= 2;
    *y /= 2;
  });
  ASSERT_TRUE(PlatformInjectMouseMove(200, 100));
  ASSERT_TRUE(PlatformInjectMouseButton(VK_LBUTTON, true, 200, 100));
  ASSERT_TRUE(PlatformInjectMouseWheel(1));
  std::vector<WindowMessage> messages = Drain();
  // Three messages and not four: the press maps to the same point as the move, so it needs no move
  // of its own.
  ASSERT_EQ(messages.size(), 3u);
  // The wheel reuses the stored position, which is already mapped and must not be mapped again.
  for (const WindowMessage& m : messages) EXPECT_EQ(m.lParam, Point(100, 50));
  int32_t x = 0, y = 0;
  PlatformGetCursorPosition(&x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
}

TEST_F(MouseMessages, CursorCallsAreSafeWithoutCursors) {
  // An unknown cursor number is refused; the results of the two known ones below are left open,
  // since they depend on the video driver.
  EXPECT_FALSE(PlatformSetStandardCursor(12345));
  PlatformSetStandardCursor(IDC_WAIT);  // the dummy driver has none; must not fail hard
  PlatformSetStandardCursor(IDC_ARROW);
  PlatformShowCursor(false);
  // SDL_QUERY reads the state without changing it.
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  PlatformShowCursor(true);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(WindowMessages, CloseRequestsGiveOneClose) {
  ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_CLOSE));
  // The queue is emptied here, so the next close request is a new one and gives its own message.
  EXPECT_EQ(Drain(), (std::vector<WindowMessage>{{WM_CLOSE, 0, 0}}));
  // Closing the last window also asks the program to quit: still one close.
  ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_CLOSE));
  // Both requests wait in the queue together, and that is the case in which they must merge.
  ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_QUIT));
  EXPECT_EQ(Drain(), (std::vector<WindowMessage>{{WM_CLOSE, 0, 0}}));
  // A request to quit alone (an interrupt signal) asks to close as well.
  ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_QUIT));
  EXPECT_EQ(Drain(), (std::vector<WindowMessage>{{WM_CLOSE, 0, 0}}));
}

TEST_F(WindowMessages, SizeChangesFollowTheWindowState) {
  int32_t size800 = MakeMessageLParam(800, 600);
  int32_t size1024 = MakeMessageLParam(1024, 768);
  int32_t size1280 = MakeMessageLParam(1280, 1024);
  // A change of size gives two messages, WM_SIZE and then WM_EXITSIZEMOVE, while a change of state
  // gives WM_SIZE alone.
  ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_SIZE, 800, 600));
  ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_MINIMISED));
  ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_SIZE, 1024, 768));  // while minimised: no message
  ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_RESTORED));
  ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_MAXIMISED));
  ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_SIZE, 1280, 1024));
  ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_RESTORED));
  // The size reported while minimised is remembered: restoring gives 1024 x 768, and maximising
  // repeats it until the new size arrives. A size that comes while maximised keeps SIZE_MAXIMIZED,
  // and the minimised message carries 0 instead of a size.
  std::vector<WindowMessage> expected = {
      {WM_SIZE, SIZE_RESTORED, size800},    {WM_EXITSIZEMOVE, 0, 0},
      {WM_SIZE, SIZE_MINIMIZED, 0},         {WM_SIZE, SIZE_RESTORED, size1024},
      {WM_SIZE, SIZE_MAXIMIZED, size1024},  {WM_SIZE, SIZE_MAXIMIZED, size1280},
      {WM_EXITSIZEMOVE, 0, 0},              {WM_SIZE, SIZE_RESTORED, size1280},
  };
  EXPECT_EQ(Drain(), expected);

  // Before any size was reported, a change of state gives the window's own.
  PlatformResetInputForTesting();
  // The event's own two numbers are 0, so the expected 640 x 480 has to come from the window that
  // the id names.
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED, 0, 0, SDL_GetWindowID(window_));
  EXPECT_EQ(Drain(), (std::vector<WindowMessage>{{WM_SIZE, SIZE_RESTORED, MakeMessageLParam(640, 480)}}));
}

TEST_F(WindowMessages, PaintMoveAndFocus) {
  // The window does not count as in front until focus is reported.
  EXPECT_FALSE(PlatformIsWindowInFront());
  ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_EXPOSED));
  ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_MOVED, 10, -20));
  ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_FOCUS_GAINED));
  // WM_ACTIVATEAPP carries 1 for focus gained and 0 for focus lost, and the negative y of the move
  // keeps its sign in the high word.
  std::vector<WindowMessage> expected = {
      {WM_PAINT, 0, 0}, {WM_MOVE, 0, MakeMessageLParam(10, -20)}, {WM_ACTIVATEAPP, 1, 0}};
  EXPECT_EQ(Drain(), expected);
  EXPECT_TRUE(PlatformIsWindowInFront());
  ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_FOCUS_LOST));
  EXPECT_EQ(Drain(), (std::vector<WindowMessage>{{WM_ACTIVATEAPP, 0, 0}}));
  EXPECT_FALSE(PlatformIsWindowInFront());
}

// A scripted source of two media events. Its state is static because Next is handed over as a
// plain function without an object.
struct MediaQueue {
  // Index of the next event to hand out. It lasts as long as the program, so a test has to set it
  // back to 0 before use.
  static inline int taken = 0;
  static bool Next(uint32_t* kind, int32_t* cookie) {
    static const struct {
      uint32_t kind;
      int32_t cookie;
    } events[] = {{1, 0x10002}, {2, 5}};
    // The limit must match the number of rows in the table. Once they are used up, the outputs are
    // left alone and false tells the reader to stop.
    if (taken >= 2) return false;
    *kind = events[taken].kind;
    *cookie = events[taken].cookie;
    ++taken;
    return true;
  }
};

TEST_F(WindowMessages, MediaEventsComeAfterTheDevicesEvents) {
  // The message pointer may be null when there is nothing to fetch.
  EXPECT_FALSE(PlatformPeekWindowMessage(nullptr)) << "no source: nothing";
  MediaQueue::taken = 0;
  PlatformSetMediaEventSource(MediaQueue::Next);
  ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_EXPOSED));
  // The kind travels in wParam and the cookie in lParam. The paint comes first although the source
  // had its events ready before the paint was queued.
  std::vector<WindowMessage> expected = {{WM_PAINT, 0, 0}, {WM_MEDIAEVENT, 1, 0x10002}, {WM_MEDIAEVENT, 2, 5}};
  EXPECT_EQ(Drain(), expected);
  // This is WM_APP + 1, in the range Windows leaves to applications, and the number itself is
  // fixed here.
  EXPECT_EQ(WM_MEDIAEVENT, 0x8001u);
  // Removes the source so that later tests do not read from it.
  PlatformSetMediaEventSource(nullptr);
}

}  // namespace
