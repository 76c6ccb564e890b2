#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fatal.h"
#include "engine/screens.h"
#include "platform/input.h"
#include "platform/input_inject.h"
#include "platform/window_messages.h"
#include "tests/engine/gfx_fixture.h"

// Input goes the way the player's does: events are put into the device's
// queue (platform/input_inject.h), the message pump turns them into window
// messages for the engine's window handler and the window-message body, and
// the frame's dispatch steps hand them to the screens.

namespace {

std::vector<std::string> gLog;

void Log(const std::string& what) { gLog.push_back(what); }
std::string Name(int32_t index) { return std::to_string(ScreenAt(index)->id); }

int32_t gPassOn = 0;  // what the logging callbacks return

int32_t ClickLogged(int32_t index, int32_t x, int32_t y, int32_t) {
  Log("click " + Name(index) + " " + std::to_string(x) + "," + std::to_string(y));
  return gPassOn;
}
int32_t ClickPasses(int32_t index, int32_t, int32_t, int32_t) {
  Log("click " + Name(index));
  return 1;
}
int32_t OverLogged(int32_t index, int32_t, int32_t, int32_t) {
  Log("over " + Name(index));
  return 1;
}
void AwayLogged(int32_t index, int32_t, int32_t) { Log("away " + Name(index)); }
void DragLogged(int32_t index, int32_t, int32_t) { Log("drag " + Name(index)); }
int32_t KeyLogged(int32_t index, int32_t key) {
  if (key != 0) Log("key " + Name(index) + " " + std::to_string(key));
  return 1;
}
void DrawNothing(int32_t, int32_t) {}

// One frame of the main loop's input: as the frame pump runs it.
void Frame() {
  RunInputFrame(0, 1);
  DispatchMouse(0, 1);
  DispatchKeys();
}

// --- a small button table standing in for the menu buttons ---

struct FakeButton {
  ButtonView view;
  bool inside = false;
  int32_t draws = 0;
  void (*onClick)(int32_t) = nullptr;
};
std::vector<FakeButton> gButtons;

int32_t FakeCount() { return static_cast<int32_t>(gButtons.size()); }
bool FakeGet(int32_t slot, ButtonView* out) {
  if (slot < 0 || slot >= FakeCount() || gButtons[slot].view.commandId == 0) return false;
  *out = gButtons[slot].view;
  return true;
}
void FakeSetState(int32_t slot, int32_t state) { gButtons[slot].view.state = state; }
void FakeSetInside(int32_t slot, bool inside) { gButtons[slot].inside = inside; }
void FakeDraw(int32_t slot, bool) {
  ++gButtons[slot].draws;
  Log("button drawn state " + std::to_string(gButtons[slot].view.state));
}
void FakeRun(int32_t slot) { gButtons[slot].onClick(gButtons[slot].view.commandId); }
int32_t FakeFindByKey(int32_t key, int32_t screen, int32_t* slot) {
  for (int32_t i = 0; i < FakeCount(); ++i) {
    const ButtonView& b = gButtons[i].view;
    if (key != 0 && b.commandId > 0 && (b.screen == screen || b.screen == 0) && key == 'x') {
      if (slot) *slot = i;
      return b.commandId;
    }
  }
  return -1;
}

int gClickHooks = 0;
void CountClickHook() { ++gClickHooks; }

class InputTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    gLog.clear();
    gButtons.clear();
    gPassOn = 0;
    gClickHooks = 0;
    PlatformResetInputForTesting();
    ResetInputStateForTesting();
    gScreensLive = 0;
    ASSERT_TRUE(CreateScreenManager(SCREEN_CAPACITY, &manager_));
    // The window comes to the front: screens go live.
    ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_FOCUS_GAINED));
    RunInputFrame(0, 1);
    ASSERT_EQ(gScreensLive, 1u);
  }
  void TearDown() override {
    DestroyScreenManager();
    ResetInputStateForTesting();
    PlatformResetInputForTesting();
    SetButtonClickHook(nullptr);
    GfxTest::TearDown();
  }

  int32_t Add(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, int32_t layer,
              ScreenMouseFn onClick = ClickLogged, ScreenMouseFn onOver = nullptr) {
    int32_t index = RegisterScreen(id, DrawNothing, onOver, onClick, nullptr, layer);
    EXPECT_GT(index, 0);
    SetScreenPosition(id, x, y);
    SetScreenSize(id, w, h);
    ShowScreen(id);
    return index;
  }

  void UseFakeButtons() {
    gWidgetInput.ButtonCount = FakeCount;
    gWidgetInput.GetButton = FakeGet;
    gWidgetInput.SetButtonState = FakeSetState;
    gWidgetInput.SetButtonInside = FakeSetInside;
    gWidgetInput.DrawButton = FakeDraw;
    gWidgetInput.RunButtonClick = FakeRun;
    gWidgetInput.FindButtonByKey = FakeFindByKey;
  }

  static void MoveTo(int32_t x, int32_t y) { ASSERT_TRUE(PlatformInjectMouseMove(x, y)); }
  static void Press(int32_t x, int32_t y, uint32_t button = VK_LBUTTON) {
    ASSERT_TRUE(PlatformInjectMouseMove(x, y));
    ASSERT_TRUE(PlatformInjectMouseButton(button, true, x, y));
  }
  static void Release(int32_t x, int32_t y, uint32_t button = VK_LBUTTON) {
    ASSERT_TRUE(PlatformInjectMouseButton(button, false, x, y));
  }
  static void Click(int32_t x, int32_t y, uint32_t button = VK_LBUTTON) {
    Press(x, y, button);
    Release(x, y, button);
  }

  ScreenManager manager_;
};

TEST_F(InputTest, ClickReachesOnlyTheScreenUnderTheCursor) {
  Add(1, 0, 0, 100, 100, 1);
  Add(2, 50, 50, 100, 100, 2);
  Add(3, 200, 0, 50, 50, 1);
  struct Case {
    int32_t x, y;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {60, 60, {"click 2 60,60"}},   // the overlap: the upper screen only
      {10, 10, {"click 1 10,10"}},
      {149, 149, {"click 2 149,149"}},
      {150, 10, {}},                 // between screens
      {210, 10, {"click 3 210,10"}},
      {300, 200, {}},                // outside every screen
  };
  for (const Case& c : cases) {
    gLog.clear();
    gClickRecord = ClickRecord{-7, -7, 0, 0, 0, 0, 0, 0};
    Click(c.x, c.y);
    Frame();
    EXPECT_EQ(gLog, c.expected) << c.x << "," << c.y;
    if (c.expected.empty()) {
      EXPECT_EQ(gClickRecord.x, -7) << "the click record is filled only for a callback";
    } else {
      EXPECT_EQ(gClickRecord.x, c.x);
      EXPECT_EQ(gClickRecord.y, c.y);
      EXPECT_EQ(gClickRecord.index, FindScreen(std::stoi(c.expected[0].substr(6, 1))));
      EXPECT_EQ(gClickRecord.left, 1);
      EXPECT_EQ(gClickRecord.right, 0);
    }
    // The frame's click is gone afterwards.
    EXPECT_EQ(gClickX, -1);
    EXPECT_EQ(gLeftPressed, 0);
  }
  // A right click says which button made it.
  gLog.clear();
  Click(20, 20, VK_RBUTTON);
  Frame();
  EXPECT_EQ(gLog, (std::vector<std::string>{"click 1 20,20"}));
  EXPECT_EQ(gClickRecord.left, 0);
  EXPECT_EQ(gClickRecord.right, 1);
}

TEST_F(InputTest, ClickPassesDownOnlyWhenTheScreenSaysSo) {
  Add(1, 0, 0, 100, 100, 1);
  int32_t upper = Add(2, 0, 0, 100, 100, 2, ClickPasses);
  Click(10, 10);
  Frame();
  EXPECT_EQ(gLog, (std::vector<std::string>{"click 2", "click 1 10,10"}));

  // A modal screen keeps the click even when it passes it on.
  SetScreenFlags(2, SCREEN_MODAL);
  gLog.clear();
  Click(10, 10);
  Frame();
  EXPECT_EQ(gLog, (std::vector<std::string>{"click 2"}));

  // Without a click callback: a pass-through screen lets the click through,
  // any other keeps it.
  ScreenAt(upper)->OnMouseButton = nullptr;
  SetScreenFlags(2, SCREEN_PASS_THROUGH);
  gLog.clear();
  Click(10, 10);
  Frame();
  EXPECT_EQ(gLog, (std::vector<std::string>{"click 1 10,10"}));
  SetScreenFlags(2, 0);
  gLog.clear();
  Click(10, 10);
  Frame();
  EXPECT_TRUE(gLog.empty());
}

int32_t gNestedClicks = 0;
int32_t CountNestedClick(int32_t, int32_t, int32_t, int32_t) {
  ++gNestedClicks;
  return 0;
}

// A modal loop as a pop-up runs it: show the box, run frames until it is
// answered (here: a fixed number of frames, with a fresh click in the middle
// when asked), hide it.
int32_t gLoopNewClick = 0;
void RunModalLoop() {
  ShowScreen(9);
  for (int32_t frame = 0; frame < 4; ++frame) {
    if (frame == 2 && gLoopNewClick) {
      PlatformInjectMouseMove(20, 20);
      PlatformInjectMouseButton(VK_LBUTTON, true, 20, 20);
      PlatformInjectMouseButton(VK_LBUTTON, false, 20, 20);
    }
    Frame();
  }
  SetScreenLayerById(9, 0);
}

int32_t OpenLoopOnClick(int32_t, int32_t, int32_t, int32_t) {
  Log("opened");
  RunModalLoop();
  return 0;
}

TEST_F(InputTest, ModalLoopOpenedByAClickDoesNotSeeThatClick) {
  Add(1, 0, 0, 200, 200, 1, OpenLoopOnClick);
  int32_t box = Add(9, 0, 0, 200, 200, 5, CountNestedClick);
  SetScreenFlags(9, SCREEN_MODAL);
  SetScreenLayer(box, 0, false, false);
  gNestedClicks = 0;
  Click(20, 20);
  Frame();
  EXPECT_EQ(gLog, (std::vector<std::string>{"opened"}));
  EXPECT_EQ(gNestedClicks, 0);
  // A new click inside the loop reaches the box, once.
  gLoopNewClick = 1;
  gLog.clear();
  Click(20, 20);
  Frame();
  gLoopNewClick = 0;
  EXPECT_EQ(gLog, (std::vector<std::string>{"opened"}));
  EXPECT_EQ(gNestedClicks, 1);
}

void ButtonOpensLoop(int32_t command) {
  Log("button " + std::to_string(command));
  RunModalLoop();
}

TEST_F(InputTest, ButtonClickShowsThePressThenRunsItsCallbackOnce) {
  UseFakeButtons();
  SetButtonClickHook(CountClickHook);
  int32_t s = Add(1, 0, 0, 200, 200, 1);
  int32_t box = Add(9, 0, 0, 200, 200, 5, CountNestedClick);
  SetScreenLayer(box, 0, false, false);
  FakeButton b;
  b.view = ButtonView{10, 10, 50, 30, 700, 0, s, true};
  b.onClick = ButtonOpensLoop;
  gButtons.push_back(b);
  FakeButton other;  // a button of another screen at the same place
  other.view = ButtonView{10, 10, 50, 30, 800, 0, 30, false};
  gButtons.push_back(other);
  gNestedClicks = 0;

  Click(20, 20);
  RunInputFrame(0, 1);
  EXPECT_EQ(gButtons[0].view.state, 1);  // hovered
  EXPECT_EQ(ScreenAt(s)->hoveredButton, 700);
  EXPECT_EQ(gButtons[1].view.state, 0);
  EXPECT_EQ(DispatchMouse(0, 1), BUTTON_CALLBACK_RAN);
  DispatchKeys();
  // Pressed look, then restored, then the callback; the screen's own click
  // callback is not called, and the loop did not see the click.
  EXPECT_EQ(gLog, (std::vector<std::string>{"button drawn state 3", "button drawn state 1", "button 700"}));
  EXPECT_EQ(gClickHooks, 1);
  EXPECT_EQ(gNestedClicks, 0);

  // Without a callback the command id is the result.
  gButtons[0].view.hasClick = false;
  gLog.clear();
  Click(20, 20);
  RunInputFrame(0, 1);
  EXPECT_EQ(DispatchMouse(0, 1), 700);
  // Moving off the button clears its hover.
  MoveTo(100, 100);
  Frame();
  EXPECT_EQ(gButtons[0].view.state, 0);
  EXPECT_EQ(ScreenAt(s)->hoveredButton, 0);
  // A button shown with every screen lights up again when the mouse comes
  // back, and the screen forgets it in between.
  FakeButton shared;
  shared.view = ButtonView{60, 60, 90, 90, 900, 0, 0, false};
  gButtons.push_back(shared);
  for (int32_t pass = 0; pass < 2; ++pass) {
    MoveTo(70, 70 + pass);
    Frame();
    EXPECT_EQ(gButtons[2].view.state, 1) << pass;
    EXPECT_EQ(ScreenAt(s)->hoveredButton, 900) << pass;
    MoveTo(100, 100 + pass);
    Frame();
    EXPECT_EQ(gButtons[2].view.state, 0) << pass;
    EXPECT_EQ(ScreenAt(s)->hoveredButton, 0) << pass;
  }
  // A disabled button is not pressed: the screen gets the click.
  gButtons[0].view.state = 4;
  gLog.clear();
  Click(20, 20);
  Frame();
  EXPECT_EQ(gLog, (std::vector<std::string>{"click 1 20,20"}));
}

int32_t gCodes = 0;
int32_t KeyCode(int32_t, int32_t key) {
  gCodes = key;
  return 1;
}
int gF12Calls = 0;
void CountF12() { ++gF12Calls; }

TEST_F(InputTest, KeysGiveCharactersOrVirtualKeysTimes256) {
  int32_t s = Add(1, 0, 0, 100, 100, 1);
  SetScreenCallbacks(1, nullptr, nullptr, nullptr, nullptr, KeyCode);
  gF12Hook = nullptr;
  struct Case {
    const char* name;
    std::vector<uint32_t> held;  // keys pressed (and held) in order
    const char16_t* text;        // text typed with them
    int32_t code;                // gKeyCode of the frame
    int32_t lastDown;
    bool f12Hook = false;
  };
  const Case cases[] = {
      {"letter", {'A'}, u"a", 'a', 'A'},
      {"shifted letter", {VK_SHIFT, 'A'}, u"A", 'A', 'A'},
      {"ctrl letter", {VK_CONTROL, 'C'}, nullptr, 3, 'C'},
      {"escape", {VK_ESCAPE}, nullptr, 27, VK_ESCAPE},
      {"return", {VK_RETURN}, nullptr, 13, VK_RETURN},
      {"tab", {VK_TAB}, nullptr, 9, VK_TAB},
      {"backspace", {VK_BACK}, nullptr, 8, VK_BACK},
      {"accented", {}, u"\u00e9", 0xE9, 0},
      {"insert", {VK_INSERT}, nullptr, 11520, VK_INSERT},
      {"delete", {VK_DELETE}, nullptr, 11776, VK_DELETE},
      {"F1", {VK_F1}, nullptr, 28672, VK_F1},
      {"F5", {VK_F1 + 4}, nullptr, 116 * 256, VK_F1 + 4},
      {"F10", {VK_F10}, nullptr, 30976, VK_F10},
      {"F12", {VK_F12}, nullptr, 31488, VK_F12},
      {"F12 with the hook", {VK_F12}, nullptr, 0, VK_F12, true},
      {"alt", {VK_MENU}, nullptr, 0, VK_MENU},
      {"alt F10", {VK_MENU, VK_F10}, nullptr, 30976, VK_F10},
      {"alt F12", {VK_MENU, VK_F12}, nullptr, 31488, VK_F12},
      {"left arrow", {VK_LEFT}, nullptr, 0, VK_LEFT},
      {"page down", {VK_NEXT}, nullptr, 0, VK_NEXT},
  };
  for (const Case& c : cases) {
    gF12Hook = c.f12Hook ? CountF12 : nullptr;
    gF12Calls = 0;
    gCodes = -1;
    for (uint32_t key : c.held) ASSERT_TRUE(PlatformInjectKey(key, true)) << c.name;
    if (c.text) {
      ASSERT_TRUE(PlatformInjectText(c.text));
    }
    RunInputFrame(0, 1);
    EXPECT_EQ(gKeyCode, c.code) << c.name;
    EXPECT_EQ(gLastKeyDown, static_cast<int32_t>(c.lastDown)) << c.name;
    DispatchKeys();
    if (c.code != 0) {
      EXPECT_EQ(gCodes, c.code) << c.name;
    }
    EXPECT_EQ(gF12Calls, c.f12Hook ? 1 : 0) << c.name;
    const std::string name = c.name;
    if (name == "shifted letter") {
      EXPECT_TRUE(IsShiftDown());
    }
    if (name == "ctrl letter") {
      EXPECT_TRUE(IsCtrlDown());
    }
    if (name == "alt") {
      EXPECT_TRUE(IsAltDown());
    }
    for (auto k = c.held.rbegin(); k != c.held.rend(); ++k) ASSERT_TRUE(PlatformInjectKey(*k, false));
    PumpMessages();
    DispatchKeys();
    EXPECT_FALSE(IsShiftDown()) << c.name;
    EXPECT_FALSE(IsCtrlDown()) << c.name;
    EXPECT_EQ(gLastKeyDown, 0) << c.name;
  }
  (void)s;
}

TEST_F(InputTest, ShiftLetGoWhileAltIsHeldIsNotLeftHeld) {
  ASSERT_TRUE(PlatformInjectKey(VK_SHIFT, true));
  ASSERT_TRUE(PlatformInjectKey(VK_MENU, true));
  ASSERT_TRUE(PlatformInjectKey(VK_SHIFT, false));
  RunInputFrame(0, 1);
  EXPECT_FALSE(IsShiftDown());
  ASSERT_TRUE(PlatformInjectKey(VK_MENU, false));
}

TEST_F(InputTest, HeldKeyIsDispatchedEveryFrameUntilLetGo) {
  Add(1, 0, 0, 100, 100, 1);
  SetScreenCallbacks(1, nullptr, nullptr, nullptr, nullptr, KeyLogged);
  ASSERT_TRUE(PlatformInjectKey('A', true));
  ASSERT_TRUE(PlatformInjectText(u"a"));
  for (int i = 0; i < 3; ++i) Frame();
  // The keyboard's own repeat changes nothing about that.
  ASSERT_TRUE(PlatformInjectKey('A', true, true));
  ASSERT_TRUE(PlatformInjectText(u"a"));
  for (int i = 0; i < 2; ++i) Frame();
  EXPECT_EQ(gLog, std::vector<std::string>(5, "key 1 97"));
  ASSERT_TRUE(PlatformInjectKey('A', false));
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(gLog.size(), 5u);
  // Pressed again: dispatched again.
  ASSERT_TRUE(PlatformInjectKey('A', true));
  ASSERT_TRUE(PlatformInjectText(u"a"));
  Frame();
  EXPECT_EQ(gLog.size(), 6u);
  ASSERT_TRUE(PlatformInjectKey('A', false));
  Frame();
}

// A key is dispatched once for its press (and again each frame while it is
// held); once let go it is gone: a second tap is a new key, and a later
// Shift or arrow does not bring an earlier letter back.
TEST_F(InputTest, KeyLetGoIsNotDispatchedAgainAndATapAfterItIs) {
  Add(1, 0, 0, 100, 100, 1);
  SetScreenCallbacks(1, nullptr, nullptr, nullptr, nullptr, KeyLogged);
  auto tap = [](uint32_t key, const char16_t* text) {
    ASSERT_TRUE(PlatformInjectKey(key, true));
    if (text) {
      ASSERT_TRUE(PlatformInjectText(text));
    }
    ASSERT_TRUE(PlatformInjectKey(key, false));
  };
  tap('A', u"a");
  Frame();
  tap('A', u"a");  // the very next frame
  Frame();
  Frame();
  tap('A', u"a");  // after a quiet frame
  Frame();
  EXPECT_EQ(gLog, std::vector<std::string>(3, "key 1 97"));
  gLog.clear();
  // Keys that type nothing come later: the letter is not sent again.
  ASSERT_TRUE(PlatformInjectKey(VK_SHIFT, true));
  Frame();
  Frame();
  ASSERT_TRUE(PlatformInjectKey(VK_SHIFT, false));
  tap(VK_LEFT, nullptr);
  Frame();
  ASSERT_TRUE(PlatformInjectKey(VK_DOWN, true));
  Frame();
  Frame();
  ASSERT_TRUE(PlatformInjectKey(VK_DOWN, false));
  Frame();
  EXPECT_TRUE(gLog.empty());
  // A special key tapped twice is two keys too.
  tap(VK_DELETE, nullptr);
  Frame();
  tap(VK_DELETE, nullptr);
  Frame();
  EXPECT_EQ(gLog, std::vector<std::string>(2, "key 1 11776"));
}

// Several keys typed in one frame (two quick keys, or a dead key and the
// letter after it) all arrive, in order; a discard drops them all.
TEST_F(InputTest, KeysTypedInOneFrameAllArriveInOrder) {
  Add(1, 0, 0, 100, 100, 1);
  SetScreenCallbacks(1, nullptr, nullptr, nullptr, nullptr, KeyLogged);
  ASSERT_TRUE(PlatformInjectText(u"'s"));
  ASSERT_TRUE(PlatformInjectKey(VK_DELETE, true));
  ASSERT_TRUE(PlatformInjectKey(VK_DELETE, false));
  ASSERT_TRUE(PlatformInjectText(u"c"));
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(gLog, (std::vector<std::string>{"key 1 39", "key 1 115", "key 1 11776", "key 1 99"}));
  gLog.clear();
  ASSERT_TRUE(PlatformInjectText(u"xyz"));
  RunInputFrame(0, 1);
  PumpMessages();
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_TRUE(gLog.empty()) << "discarded with the frame";
}

// Typed characters of any code and the special keys (virtual key x 256)
// never share a code.
TEST_F(InputTest, TypedCharactersNeverShareCodesWithSpecialKeys) {
  Add(1, 0, 0, 100, 100, 1);
  SetScreenCallbacks(1, nullptr, nullptr, nullptr, nullptr, KeyCode);
  const char16_t units[] = {0x2D00, 0x2E00, 0x7000, 0x7A00, 0x7B00, 0x0416, 0x00E9, 'a'};
  for (char16_t unit : units) {
    const char16_t text[2] = {unit, 0};
    gCodes = -1;
    ASSERT_TRUE(PlatformInjectText(text));
    RunInputFrame(0, 1);
    const int32_t code = gKeyCode;
    DispatchKeys();
    EXPECT_EQ(gCodes, code) << static_cast<int>(unit);
    EXPECT_EQ(KeyCodeCharacter(code), unit) << static_cast<int>(unit);
    for (int32_t vk : {VK_INSERT, VK_DELETE, VK_F1, VK_F1 + 10, VK_F12}) {
      EXPECT_NE(code, vk * 256) << static_cast<int>(unit);
    }
    EXPECT_EQ(code < 256, unit < 256) << "characters below 256 keep their codes";
    PumpMessages();
  }
  for (int32_t special : {11520, 11776, 28672, 31232, 31488}) EXPECT_EQ(KeyCodeCharacter(special), 0) << special;
  EXPECT_EQ(KeyCodeCharacter(0), 0);
}

int32_t OpenLoopOnKey(int32_t, int32_t key) {
  if (key == 13) {
    Log("opened");
    ShowScreen(9);
    // The player lets Return go while the box is up.
    PlatformInjectKey(VK_RETURN, false);
    for (int i = 0; i < 3; ++i) Frame();
    SetScreenLayerById(9, 0);
  }
  return 1;
}

TEST_F(InputTest, ModalLoopOpenedByAKeyDoesNotSeeThatKey) {
  Add(1, 0, 0, 100, 100, 1);
  SetScreenCallbacks(1, nullptr, nullptr, nullptr, nullptr, OpenLoopOnKey);
  int32_t box = Add(9, 0, 0, 100, 100, 5);
  SetScreenCallbacks(9, nullptr, nullptr, nullptr, nullptr, KeyLogged);
  SetScreenLayer(box, 0, false, false);
  ASSERT_TRUE(PlatformInjectKey(VK_RETURN, true));
  Frame();
  EXPECT_EQ(gLog, (std::vector<std::string>{"opened"}));
  for (int i = 0; i < 2; ++i) Frame();  // and it is not repeated afterwards
  EXPECT_EQ(gLog, (std::vector<std::string>{"opened"}));
}

void HotkeyCallback(int32_t command) { Log("hotkey " + std::to_string(command)); }

TEST_F(InputTest, HotkeyButtonTakesTheKeyBeforeTheScreen) {
  UseFakeButtons();
  int32_t s = Add(1, 0, 0, 100, 100, 1);
  SetScreenCallbacks(1, nullptr, nullptr, nullptr, nullptr, KeyLogged);
  FakeButton b;
  b.view = ButtonView{0, 0, 10, 10, 42, 0, s, false};
  gButtons.push_back(b);
  ASSERT_TRUE(PlatformInjectKey('X', true));
  ASSERT_TRUE(PlatformInjectText(u"x"));
  RunInputFrame(0, 1);
  EXPECT_EQ(DispatchKeys(), 42);
  EXPECT_TRUE(gLog.empty());
  EXPECT_EQ(gKeyCode, 0);
  gButtons[0].view.hasClick = true;
  gButtons[0].onClick = HotkeyCallback;
  ASSERT_TRUE(PlatformInjectKey('X', false));
  ASSERT_TRUE(PlatformInjectKey('X', true));
  ASSERT_TRUE(PlatformInjectText(u"x"));
  RunInputFrame(0, 1);
  EXPECT_EQ(DispatchKeys(), 42);
  EXPECT_EQ(gLog, (std::vector<std::string>{"hotkey 42"}));
  ASSERT_TRUE(PlatformInjectKey('X', false));
}

TEST_F(InputTest, HoverWalkAndMouseAway) {
  int32_t low = Add(1, 0, 0, 200, 200, 1, ClickLogged, OverLogged);
  int32_t glass = Add(2, 0, 0, 100, 100, 2, nullptr, nullptr);  // no OnMouseOver
  int32_t side = Add(3, 300, 0, 50, 50, 1, ClickLogged, OverLogged);
  ScreenAt(low)->OnMouseAway = AwayLogged;
  ScreenAt(side)->OnMouseAway = AwayLogged;
  // Over the upper screen without the pass-through flag: the walk stops.
  MoveTo(50, 50);
  Frame();
  // Mouse-away goes bottom-up: of equal layers the higher index is lower.
  EXPECT_EQ(gLog, (std::vector<std::string>{"away 3", "away 1"}));
  // With it, the screen below sees the movement.
  SetScreenFlags(2, SCREEN_PASS_THROUGH);
  gLog.clear();
  MoveTo(51, 50);
  Frame();
  EXPECT_EQ(gLog, (std::vector<std::string>{"over 1", "away 3"}));
  // Unless one of its buttons is hovered.
  UseFakeButtons();
  FakeButton b;
  b.view = ButtonView{45, 45, 60, 60, 5, 0, glass, false};
  gButtons.push_back(b);
  gLog.clear();
  MoveTo(52, 50);
  Frame();
  EXPECT_EQ(ScreenAt(glass)->hoveredButton, 5);
  EXPECT_EQ(gLog, (std::vector<std::string>{"away 3", "away 1"}));
  // No movement, no hover work.
  gLog.clear();
  Frame();
  EXPECT_TRUE(gLog.empty());
  // With the window in the background nothing happens either.
  ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_FOCUS_LOST));
  ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_FOCUS_GAINED));
  RunInputFrame(0, 1);
  gLog.clear();
  ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_FOCUS_LOST));
  MoveTo(310, 10);
  Frame();
  Click(310, 10);
  Frame();
  EXPECT_TRUE(gLog.empty());
  EXPECT_EQ(gScreensLive, 0u);
  ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_FOCUS_GAINED));
  MoveTo(311, 10);
  Frame();
  // The click made in the background is not acted on now.
  EXPECT_EQ(gLog, (std::vector<std::string>{"over 3", "away 1"}));
}

TEST_F(InputTest, DraggableScreenFollowsTheMouseUntilReleased) {
  int32_t s = Add(1, 100, 100, 80, 60, 1);
  SetScreenFlags(1, SCREEN_DRAGGABLE);
  Press(110, 110);
  Frame();
  EXPECT_EQ(ScreenAt(s)->dragging, 1);
  EXPECT_TRUE(gLog.empty());  // the press moves the screen, it is no click
  MoveTo(130, 115);
  Frame();
  EXPECT_EQ(ScreenAt(s)->x, 120);
  EXPECT_EQ(ScreenAt(s)->y, 105);
  // The screen captures the mouse even where the pointer runs ahead of it.
  MoveTo(400, 300);
  Frame();
  EXPECT_EQ(ScreenAt(s)->x, 390);
  EXPECT_EQ(ScreenAt(s)->y, 290);
  Release(400, 300);
  MoveTo(401, 300);
  Frame();
  EXPECT_EQ(ScreenAt(s)->dragging, 0);
  MoveTo(420, 310);
  Frame();
  EXPECT_EQ(ScreenAt(s)->x, 390);
}

TEST_F(InputTest, ResizingFromTheLeftEdgeKeepsTwentyPixels) {
  int32_t s = Add(1, 100, 100, 100, 80, 1);
  SetScreenFlags(1, SCREEN_RESIZABLE);
  Press(101, 140);
  Frame();
  EXPECT_EQ(ScreenAt(s)->resizing, SCREEN_EDGE_VERTICAL);
  MoveTo(91, 140);  // 10 to the left
  Frame();
  EXPECT_EQ(ScreenAt(s)->x, 90);
  EXPECT_EQ(ScreenAt(s)->width, 110);
  MoveTo(250, 140);  // far past the right edge
  Frame();
  EXPECT_EQ(ScreenAt(s)->width, 20);
  EXPECT_EQ(ScreenAt(s)->x, 180);  // the right edge stays
  Release(250, 140);
  MoveTo(251, 140);
  Frame();
  EXPECT_EQ(ScreenAt(s)->resizing, 0);
  // The bottom edge.
  Press(190, 178);
  Frame();
  EXPECT_EQ(ScreenAt(s)->resizing, SCREEN_EDGE_HORIZONTAL);
  MoveTo(190, 198);
  Frame();
  EXPECT_EQ(ScreenAt(s)->height, 100);
  Release(190, 198);
  MoveTo(191, 198);
  Frame();
}

// A press let go without moving the mouse leaves no move or resize on: the
// next click elsewhere is a click, and the key walk starts at the top.
TEST_F(InputTest, PressAndReleaseWithoutMovingEndsTheMoveOrResize) {
  struct Case {
    const char* name;
    uint32_t flags;
    int32_t x, y;       // the press on screen 1 (100, 100, 80, 60)
    bool sameFrame;     // released in the frame of the press
  } cases[] = {
      {"drag, one frame", SCREEN_DRAGGABLE, 110, 110, true},
      {"drag, next frame", SCREEN_DRAGGABLE, 110, 110, false},
      {"resize, one frame", SCREEN_RESIZABLE, 101, 130, true},
      {"resize, next frame", SCREEN_RESIZABLE, 101, 130, false},
  };
  const int32_t s = Add(1, 100, 100, 80, 60, 1);
  Add(2, 0, 0, 50, 50, 1);
  const int32_t top = Add(3, 250, 0, 50, 50, 5);
  SetScreenCallbacks(3, nullptr, nullptr, nullptr, nullptr, KeyLogged);
  for (const Case& c : cases) {
    SetScreenFlags(1, c.flags);
    gLog.clear();
    Press(c.x, c.y);
    if (c.sameFrame) Release(c.x, c.y);
    Frame();
    if (!c.sameFrame) {
      Release(c.x, c.y);
      Frame();
    }
    ScreenRecord* rec = ScreenAt(s);
    EXPECT_EQ(rec->dragging, 0) << c.name;
    EXPECT_EQ(rec->resizing, 0) << c.name;
    ASSERT_TRUE(PlatformInjectText(u"k"));
    Frame();
    EXPECT_EQ(gLog, (std::vector<std::string>{"key 3 107"})) << c.name << ": the key walk starts at the top";
    gLog.clear();
    Press(10, 10);  // a click of two frames: the press, then the release
    Frame();
    Release(10, 10);
    Frame();
    EXPECT_EQ(gLog, (std::vector<std::string>{"click 2 10,10"})) << c.name;
    EXPECT_EQ(rec->x, 100) << c.name;
    EXPECT_EQ(rec->y, 100) << c.name;
    EXPECT_EQ(rec->width, 80) << c.name;
    EXPECT_EQ(rec->height, 60) << c.name;
  }
  (void)top;
}

TEST_F(InputTest, HeldButtonWithoutClickDragsOverTheScreenUnderTheMouse) {
  int32_t a = Add(1, 0, 0, 100, 100, 1);
  int32_t b = Add(2, 200, 0, 100, 100, 1);
  ScreenAt(a)->OnDrag = DragLogged;
  ScreenAt(b)->OnDrag = DragLogged;
  Press(10, 10);
  Frame();
  EXPECT_EQ(gLog, (std::vector<std::string>{"click 1 10,10"}));
  gLog.clear();
  MoveTo(210, 10);
  Frame();
  EXPECT_EQ(gLog, (std::vector<std::string>{"drag 2"}));
  Release(210, 10);
  gLog.clear();
  Frame();
  EXPECT_TRUE(gLog.empty());
}

TEST_F(InputTest, ClickDismissesTheScreenItLandsOnTop) {
  Add(1, 0, 0, 200, 200, 1);
  int32_t tip = Add(2, 50, 50, 50, 50, 3, nullptr);
  SetScreenFlags(2, SCREEN_CLICK_DISMISS);
  Click(10, 10);  // elsewhere: it stays
  Frame();
  EXPECT_GT(GetScreenLayer(tip), 0);
  Click(60, 60);
  Frame();
  EXPECT_EQ(GetScreenLayer(tip), 0);
}

TEST_F(InputTest, CursorFollowsResizableEdgesButTheWaitCursorStays) {
  Add(1, 100, 100, 100, 80, 1);
  SetScreenFlags(1, SCREEN_RESIZABLE);
  MoveTo(150, 140);
  Frame();
  EXPECT_EQ(gCursorShown, IDC_ARROW);
  MoveTo(101, 140);
  Frame();
  EXPECT_EQ(gCursorShown, IDC_SIZEWE);
  MoveTo(150, 179);
  Frame();
  EXPECT_EQ(gCursorShown, IDC_SIZENS);
  SetMouseCursor(IDC_WAIT, true);
  MoveTo(150, 140);
  Frame();
  EXPECT_EQ(gCursorShown, IDC_WAIT);
  SetMouseCursor(IDC_ARROW, false);
  EXPECT_EQ(gCursorShown, IDC_WAIT);
  SetMouseCursor(IDC_ARROW, true);
  EXPECT_EQ(gCursorShown, IDC_ARROW);
}

TEST_F(InputTest, WheelAndDiscard) {
  ASSERT_TRUE(PlatformInjectMouseWheel(-2));
  RunInputFrame(0, 1);
  EXPECT_EQ(gWheelDelta, -2 * WHEEL_DELTA);
  Click(5, 5);
  ASSERT_TRUE(PlatformInjectText(u"q"));
  PumpMessages();
  EXPECT_EQ(gWheelDelta, 0);
  EXPECT_EQ(gKeyCode, 0);
  EXPECT_EQ(gClickX, -1);
  EXPECT_EQ(gLeftPressed, 0);
  EXPECT_EQ(gLeftHeld, 0);
}

}  // namespace

namespace {

// A list widget of screen 1 with one row of value 5 at (10, 10)-(60, 30),
// as the list widgets' hit test, key step and hand-off report it.
int32_t gListScreen = 0;
bool gRowMovable = false;  // a press finds only a movable row
ListHit FakeListHit(int32_t x, int32_t y, int32_t, int32_t, int32_t screen, int32_t press) {
  Log(std::string(press ? "list press " : "list hover ") + std::to_string(screen));
  ListHit hit;
  if (press && !gRowMovable) return hit;
  if ((screen == gListScreen || screen == 0) && x >= 10 && x < 60 && y >= 10 && y < 30) {
    hit.value = 5;
    hit.screen = gListScreen;
    hit.x = x;
    hit.y = y;
    hit.row = 0;
  }
  return hit;
}
ListHit FakeListKey(int32_t screen, int32_t key) {
  ListHit hit;
  if (key == 'k' && (screen == gListScreen || screen == 0)) {
    hit.value = 5;
    hit.screen = gListScreen;
  }
  return hit;
}
void FakeHandleHit(const ListHit& hit) {
  // The frame's input is gone before the row's action runs.
  Log("row " + std::to_string(hit.value) + (gClickX == -1 && gKeyCode == 0 ? " after discard" : " too early"));
}
void FakeStartDrag(const ListHit& hit, int32_t x, int32_t y) {
  Log("drag row " + std::to_string(hit.value) + " from " + std::to_string(x) + "," + std::to_string(y));
}
std::vector<int32_t> gMouseSteps;
int32_t FakeMouseStep(int32_t screen, int32_t, int32_t) {
  gMouseSteps.push_back(screen);
  return 0;
}

}  // namespace

TEST_F(InputTest, ListRowsTakeClicksAndKeysAfterTheFrameIsDiscarded) {
  SetButtonClickHook(CountClickHook);
  int32_t back = Add(2, 0, 0, 300, 300, 1);
  gListScreen = Add(1, 0, 0, 100, 100, 2);
  gWidgetInput.ListHitTest = FakeListHit;
  gWidgetInput.ListKey = FakeListKey;
  gWidgetInput.ListHandleHit = FakeHandleHit;
  gWidgetInput.ListStartDrag = FakeStartDrag;
  gWidgetInput.ListMouseStep = FakeMouseStep;

  // Moving over the row: every widget step for the screens under the mouse,
  // then once for all; the hover test marks the change.
  gMouseSteps.clear();
  MoveTo(20, 20);
  RunInputFrame(0, 1);
  EXPECT_EQ(gMouseSteps, (std::vector<int32_t>{gListScreen, back, 0}));
  EXPECT_EQ(gLastListHover.value, 5);

  const std::string list = std::to_string(gListScreen);
  gLog.clear();
  gRowMovable = false;
  Click(20, 20);
  RunInputFrame(0, 1);
  gLog.clear();
  EXPECT_EQ(DispatchMouse(0, 1), 5);  // the row value
  EXPECT_EQ(gLog, (std::vector<std::string>{"list press " + list, "list hover " + list, "row 5 after discard"}));
  EXPECT_EQ(gClickHooks, 1);

  // A press on a movable row starts its drag and is used up by it: no row
  // click and no screen click follow.
  gRowMovable = true;
  Click(20, 20);
  RunInputFrame(0, 1);
  gLog.clear();
  EXPECT_EQ(DispatchMouse(0, 1), 0);
  EXPECT_EQ(gLog, (std::vector<std::string>{"list press " + list, "drag row 5 from 20,20"}));
  EXPECT_EQ(gClickHooks, 1);
  EXPECT_EQ(gClickX, -1);
  gRowMovable = false;

  gLog.clear();
  ASSERT_TRUE(PlatformInjectKey('K', true));
  ASSERT_TRUE(PlatformInjectText(u"k"));
  RunInputFrame(0, 1);
  gLog.clear();
  EXPECT_EQ(DispatchKeys(), 5);
  EXPECT_EQ(gLog, (std::vector<std::string>{"row 5 too early"}));  // handed over, then discarded
  EXPECT_EQ(gKeyCode, 0);
  EXPECT_EQ(gClickHooks, 2);
  ASSERT_TRUE(PlatformInjectKey('K', false));
}
