// Keys and typed text as window messages.
#include "platform/input.h"
#include "tests/platform/input_fixture.h"

#include <string>

namespace {

// An lParam carries the repeat count in its low 16 bits and state flags in the high ones, as Win32
// key messages do. These constants are whole expected values with a count of 1, so the tests
// compare every bit at once. A first press has no flag set and is plain 1.
constexpr int32_t kDown = 1;
// A repeat is a press of a key already down, so it differs from kDown in KEY_WAS_DOWN alone.
constexpr int32_t kRepeat = 1 | static_cast<int32_t>(KEY_WAS_DOWN);
// The key was held until this moment, so a release carries KEY_WAS_DOWN together with
// KEY_RELEASED. The flags are joined as unsigned values and cast once at the end, because the
// released flag is the sign bit in the Win32 layout.
constexpr int32_t kUp = static_cast<int32_t>(1u | KEY_WAS_DOWN | KEY_RELEASED);
// Not a complete lParam: it is ORed onto kDown, kUp or a bare 1 when the message belongs to a held
// Alt.
constexpr int32_t kAlt = static_cast<int32_t>(KEY_ALT_CONTEXT);

using KeyMessages = InputFixture;

// One key as SDL reports it and the virtual key it must give. Keycode (what the layout prints) and
// scancode (where the key sits) are separate fields so that a row can make them disagree and show
// which one decides.
struct KeyCase {
  const char* name;
  SDL_Keycode keycode;
  SDL_Scancode scancode;
  uint16_t mod;
  uint32_t virtualKey;
  // Kept apart from the Alt flag: F10 pressed alone is a system key whose lParam has no
  // KEY_ALT_CONTEXT.
  bool system;  // comes as WM_SYSKEYDOWN / WM_SYSKEYUP
};

// Virtual keys without a character literal are written as Win32 numbers, so a wrong VK_ constant
// cannot hide a wrong mapping: F1 is 112, and keypad 7 with Num Lock is 0x60 + 7 = 0x67. Without
// KMOD_NUM the keypad digits turn into navigation keys, while the operator keys keep their own
// codes. The last rows set the order of choice: a Latin letter goes by its keycode, and keys whose
// keycode gives no virtual key fall back to the scancode.
const KeyCase kKeyCases[] = {
    {"a", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 'A', false},
    {"z", SDLK_z, SDL_SCANCODE_Z, KMOD_NONE, 'Z', false},
    {"0", SDLK_0, SDL_SCANCODE_0, KMOD_NONE, '0', false},
    {"9", SDLK_9, SDL_SCANCODE_9, KMOD_NONE, '9', false},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, 112, false},
    {"F11", SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, 122, false},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, 123, false},
    {"F10 is a system key", SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, 121, true},
    {"Insert", SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE, 45, false},
    {"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, 46, false},
    {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, 37, false},
    {"Up", SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, 38, false},
    {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, 39, false},
    {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, 40, false},
    {"Home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, 36, false},
    {"End", SDLK_END, SDL_SCANCODE_END, KMOD_NONE, 35, false},
    {"Page Up", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, 33, false},
    {"Page Down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, 34, false},
    {"Return", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, 13, false},
    {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, 27, false},
    {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, 9, false},
    {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, 8, false},
    {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, 32, false},
    {"left Shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_NONE, 16, false},
    {"right Shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_NONE, 16, false},
    {"left Ctrl", SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_NONE, 17, false},
    {"right Ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_NONE, 17, false},
    {"left Alt", SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE, 18, true},
    {"right Alt", SDLK_RALT, SDL_SCANCODE_RALT, KMOD_NONE, 18, true},
    {"keypad 7, Num Lock", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM, 0x67, false},
    {"keypad 0, Num Lock", SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM, 0x60, false},
    {"keypad point, Num Lock", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM, 0x6E, false},
    {"keypad 7 is Home", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, 36, false},
    {"keypad 4 is Left", SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NONE, 37, false},
    {"keypad 5 is Clear", SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE, 12, false},
    {"keypad 0 is Insert", SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NONE, 45, false},
    {"keypad point is Delete", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, 46, false},
    {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE, 13, false},
    {"keypad plus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_NUM, 0x6B, false},
    {"keypad minus", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, KMOD_NUM, 0x6D, false},
    {"keypad times", SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, KMOD_NONE, 0x6A, false},
    {"keypad divide", SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, KMOD_NONE, 0x6F, false},
    {"comma", SDLK_COMMA, SDL_SCANCODE_COMMA, KMOD_NONE, 0xBC, false},
    {"letter of a non-Latin layout: by its place", 0x0439, SDL_SCANCODE_Q, KMOD_NONE, 'Q', false},
    {"digit row of a layout printing '&' on it", SDLK_AMPERSAND, SDL_SCANCODE_1, KMOD_NONE, '1', false},
    {"letter by the layout, not the place", SDLK_a, SDL_SCANCODE_Q, KMOD_NONE, 'A', false},
    {"keycode unknown: by the scancode", SDLK_UNKNOWN, SDL_SCANCODE_F5, KMOD_NONE, 116, false},
};

// Pushes a press and a release for each row, so no Shift, Ctrl or Alt stays held to change how the
// next row is read.
TEST_F(KeyMessages, KeysGiveTheirVirtualKeys) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    PushKey(c.keycode, c.scancode, true, c.mod);
    PushKey(c.keycode, c.scancode, false, c.mod);
    // Return, Escape, Tab and Backspace also type a character, so WM_CHAR messages are filtered
    // out before the comparison.
    std::vector<WindowMessage> keys = Only(Drain(), IsKeyMessage);
    // Alt's own messages count as sent with Alt held, on the release too. Left Alt therefore gives
    // 1 | KEY_ALT_CONTEXT on the press, and F10 gives plain 1 although both are system keys.
    int32_t alt = c.virtualKey == VK_MENU ? kAlt : 0;
    std::vector<WindowMessage> expected = {
        {c.system ? WM_SYSKEYDOWN : WM_KEYDOWN, c.virtualKey, kDown | alt},
        {c.system ? WM_SYSKEYUP : WM_KEYUP, c.virtualKey, kUp | alt},
    };
    EXPECT_EQ(keys, expected);
  }
}

// Keys that cannot be mapped must be dropped without a message and without marking some other key
// as down.
TEST_F(KeyMessages, KeysWithoutAVirtualKeyGiveNothing) {
  // The scancode is a plain int because several rows lie outside SDL's table: SDL_NUM_SCANCODES -
  // 1 is its last index, and SDL_NUM_SCANCODES + 9000 and -5 would read beyond either end if used
  // unchecked.
  struct {
    SDL_Keycode keycode;
    int scancode;
  } unknown[] = {
      {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN},
      {SDLK_UNKNOWN, SDL_NUM_SCANCODES - 1},
      {SDLK_UNKNOWN, SDL_NUM_SCANCODES + 9000},
      {SDLK_UNKNOWN, -5},
      {0x7FFFFFFF, SDL_SCANCODE_UNKNOWN},
      {-1, -1},
      {SDLK_MODE, SDL_SCANCODE_MODE},
      {SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY},
  };
  for (const auto& key : unknown) {
    PushKey(key.keycode, key.scancode, true);
    PushKey(key.keycode, key.scancode, false);
  }
  // A known key after the unknown ones shows that the queue still delivers. Its two messages must
  // be the whole result, so a stray message from an earlier row fails the comparison.
  PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true);
  std::vector<WindowMessage> messages = Drain();
  std::vector<WindowMessage> expected = {{WM_KEYDOWN, VK_ESCAPE, kDown}, {WM_CHAR, 27, kDown}};
  EXPECT_EQ(messages, expected);
  // Key state changes as messages are taken, so this scan is made after Drain. Escape is skipped
  // because it was pressed and not released.
  for (uint32_t key = 0; key < 256; ++key) {
    if (key != VK_ESCAPE) {
      EXPECT_FALSE(PlatformIsKeyDown(key)) << key;
    }
  }
}

// For the G clef, 0x1D11E - 0x10000 = 0xD11E. Its upper ten bits, 0x34, give 0xD800 + 0x34 =
// 0xD834, and its lower ten, 0x11E, give 0xDC00 + 0x11E = 0xDD1E. Text that comes without a key
// press has an lParam of 1, a repeat count with no flags.
TEST_F(KeyMessages, TypedTextArrivesAsUtf16Characters) {
  // A non-BMP character comes as its surrogate pair, high unit first.
  PushText("a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E");  // a, e acute, euro, G clef (U+1D11E)
  std::vector<WindowMessage> expected = {
      {WM_CHAR, 0x61, 1}, {WM_CHAR, 0xE9, 1}, {WM_CHAR, 0x20AC, 1}, {WM_CHAR, 0xD834, 1}, {WM_CHAR, 0xDD1E, 1},
  };
  EXPECT_EQ(Drain(), expected);
}

// PushTextBytes fills the rest of the event with 'y', so reading past the 32 bytes would show as
// extra messages or as a character other than 'x'.
TEST_F(KeyMessages, BadTextIsCutToItsEventAndCleaned) {
  // All 32 bytes of the event's text and no terminator: no more is read.
  std::string full(SDL_TEXTINPUTEVENT_TEXT_SIZE, 'x');
  PushTextBytes(full.data(), full.size());
  std::vector<WindowMessage> messages = Drain();
  EXPECT_EQ(messages.size(), full.size());
  for (const WindowMessage& m : messages) EXPECT_EQ(m, (WindowMessage{WM_CHAR, 'x', 1}));

  // Malformed UTF-8 and control characters are left out, the rest kept.
  PushText("A\xFF" "B\xC3" "C\xC0\xAF\xE0\x80\xAF\xF0\x80\x80\xAF" "D\xED\xA0\x80" "E\xF4\x90\x80\x80" "F\x01\x7F\r\t" "G\xC2\x85");
  // The bytes pushed above hold a byte UTF-8 never uses, a lead byte without its continuation,
  // overlong forms of '/', an encoded surrogate, a value above U+10FFFF and control characters,
  // U+0085 among them. They are 31 bytes, so with the terminator they fill the event's text
  // exactly; a longer string would lose its end. The literal is split after escapes such as \xFF
  // because a following B to F would be read as another hex digit.
  std::u16string typed;
  for (const WindowMessage& m : Drain()) {
    EXPECT_EQ(m.message, WM_CHAR);
    typed.push_back(static_cast<char16_t>(m.wParam));
  }
  EXPECT_EQ(typed, u"ABCDEFG");
}

// One SDL text event holds 32 bytes, far less than this text. The two-byte and four-byte
// characters come in at steps of 7 and 11 letters, so their places keep shifting, and text divided
// at a fixed size inside a character or a surrogate pair would not compare equal.
TEST_F(KeyMessages, LongTextArrivesWholeAndInOrder) {
  std::u16string text;
  for (int i = 0; i < 3000; ++i) {
    text += static_cast<char16_t>(u'a' + i % 26);
    if (i % 7 == 0) text += u"\u00e9";
    if (i % 11 == 0) text += u"\U0001D11E";
  }
  ASSERT_TRUE(PlatformInjectText(text.c_str()));
  std::u16string typed;
  for (const WindowMessage& m : Drain()) {
    ASSERT_EQ(m.message, WM_CHAR);
    typed.push_back(static_cast<char16_t>(m.wParam));
  }
  EXPECT_EQ(typed, text);
}

// These characters come from the key press itself: the rows without Ctrl push no text event at
// all. Ctrl with a letter gives the letter's place in the alphabet, so V, the 22nd, types 22.
TEST_F(KeyMessages, KeysTypeTheirControlCharacters) {
  struct {
    const char* name;
    SDL_Keycode keycode;
    SDL_Scancode scancode;
    bool ctrl;
    uint32_t character;
  } cases[] = {
      {"Return", SDLK_RETURN, SDL_SCANCODE_RETURN, false, 13},
      {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, false, 13},
      {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, false, 27},
      {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, false, 9},
      {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, false, 8},
      {"Ctrl+A", SDLK_a, SDL_SCANCODE_A, true, 1},
      {"Ctrl+V", SDLK_v, SDL_SCANCODE_V, true, 22},
      {"Ctrl+Z", SDLK_z, SDL_SCANCODE_Z, true, 26},
      {"Ctrl+Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true, 127},
      {"Ctrl+Return", SDLK_RETURN, SDL_SCANCODE_RETURN, true, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // PushKey leaves the event's modifiers at KMOD_NONE, so that Ctrl is held can be learnt from
    // this key's own press alone.
    if (c.ctrl) PushKey(SDLK_LCTRL, SDL_SCANCODE_LCTRL, true);
    PushKey(c.keycode, c.scancode, true);
    if (c.ctrl) PushText("v");  // text SDL may still report with Ctrl: not typed
    PushKey(c.keycode, c.scancode, false);
    if (c.ctrl) PushKey(SDLK_LCTRL, SDL_SCANCODE_LCTRL, false);
    std::vector<WindowMessage> messages = Drain();
    std::vector<WindowMessage> characters = Only(messages, IsCharMessage);
    // Exactly one character is expected, which also proves that the "v" was dropped. It carries
    // the lParam of its key press.
    EXPECT_EQ(characters, (std::vector<WindowMessage>{{WM_CHAR, c.character, kDown}}));
    // The character follows its key message directly.
    for (size_t i = 0; i + 1 < messages.size(); ++i) {
      // For Ctrl+A the order is Ctrl down, A down, character 1, A up, Ctrl up. The loop condition
      // adds to i rather than subtracting from size(), which would wrap round for an empty list.
      if (messages[i + 1].message == WM_CHAR) {
        EXPECT_EQ(messages[i].message, WM_KEYDOWN);
      }
    }
  }
  // Shifted text is typed as it comes.
  PushKey(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, true);
  PushKey(SDLK_a, SDL_SCANCODE_A, true, KMOD_LSHIFT);
  PushText("A");
  // The character has lParam 1 from the text event. A itself types nothing, otherwise there would
  // be two.
  EXPECT_EQ(Only(Drain(), IsCharMessage), (std::vector<WindowMessage>{{WM_CHAR, 'A', 1}}));
}

// While Alt is held, keys and typed text come as the system kinds of message with KEY_ALT_CONTEXT
// set.
TEST_F(KeyMessages, AltMakesSystemKeys) {
  PushKey(SDLK_LALT, SDL_SCANCODE_LALT, true);
  EXPECT_EQ(Drain(), (std::vector<WindowMessage>{{WM_SYSKEYDOWN, VK_MENU, kDown | kAlt}}));
  // One press marks both the generic key and its left-hand version, though the message names the
  // generic one.
  EXPECT_TRUE(PlatformIsKeyDown(VK_MENU));
  EXPECT_TRUE(PlatformIsKeyDown(VK_LMENU));

  PushKey(SDLK_F10, SDL_SCANCODE_F10, true);
  PushKey(SDLK_F10, SDL_SCANCODE_F10, false);
  PushKey(SDLK_x, SDL_SCANCODE_X, true);
  PushText("x");
  PushKey(SDLK_x, SDL_SCANCODE_X, false);
  PushKey(SDLK_LALT, SDL_SCANCODE_LALT, false);
  // The release of Alt still has the Alt flag, as in Win32, although no Alt is held once it has
  // been handled.
  std::vector<WindowMessage> expected = {
      {WM_SYSKEYDOWN, VK_F10, kDown | kAlt}, {WM_SYSKEYUP, VK_F10, kUp | kAlt},
      {WM_SYSKEYDOWN, 'X', kDown | kAlt},    {WM_SYSCHAR, 'x', 1 | kAlt},
      {WM_SYSKEYUP, 'X', kUp | kAlt},        {WM_SYSKEYUP, VK_MENU, kUp | kAlt},
  };
  EXPECT_EQ(Drain(), expected);
  EXPECT_FALSE(PlatformIsKeyDown(VK_MENU));

  // Without Alt the same key is an ordinary one again; F10 alone stays a
  // system key, without the Alt flag.
  PushKey(SDLK_x, SDL_SCANCODE_X, true);
  PushKey(SDLK_F10, SDL_SCANCODE_F10, true);
  EXPECT_EQ(Only(Drain(), IsKeyMessage),
            (std::vector<WindowMessage>{{WM_KEYDOWN, 'X', kDown}, {WM_SYSKEYDOWN, VK_F10, kDown}}));
}

// Two ways in which Alt must not turn typed text into WM_SYSCHAR, which is what the left Alt alone
// does in AltMakesSystemKeys.
TEST_F(KeyMessages, AltGraphTypesCharacters) {
  // Ctrl+Alt, as the Alt Graph key is on some systems: ordinary keys, and
  // the character typed.
  PushKey(SDLK_LCTRL, SDL_SCANCODE_LCTRL, true);
  PushKey(SDLK_LALT, SDL_SCANCODE_LALT, true);
  PushKey(SDLK_e, SDL_SCANCODE_E, true);
  PushText("\xE2\x82\xAC");
  // Ctrl was down first, so even Alt's own press is an ordinary WM_KEYDOWN without the Alt flag.
  std::vector<WindowMessage> expected = {
      {WM_KEYDOWN, VK_CONTROL, kDown}, {WM_KEYDOWN, VK_MENU, kDown}, {WM_KEYDOWN, 'E', kDown}, {WM_CHAR, 0x20AC, 1}};
  EXPECT_EQ(Drain(), expected);
  // Ctrl, Alt and E are still held here. Without the reset the right Alt would be pressed with
  // Ctrl down and repeat the first case.
  PlatformResetInputForTesting();

  // The right Alt as Alt Graph: its character is typed, not a system one.
  PushKey(SDLK_RALT, SDL_SCANCODE_RALT, true);
  PushKey(SDLK_q, SDL_SCANCODE_Q, true);
  PushText("@");
  // Here the key messages stay system ones and only the character changes kind: WM_CHAR, with no
  // Alt flag.
  expected = {{WM_SYSKEYDOWN, VK_MENU, kDown | kAlt}, {WM_SYSKEYDOWN, 'Q', kDown | kAlt}, {WM_CHAR, '@', 1}};
  EXPECT_EQ(Drain(), expected);
}

// The first press has no flag, later ones have KEY_WAS_DOWN, and the release ends the run.
TEST_F(KeyMessages, HeldKeysRepeatWithTheRepeatFlag) {
  PushKey(SDLK_LEFT, SDL_SCANCODE_LEFT, true);
  PushKey(SDLK_LEFT, SDL_SCANCODE_LEFT, true, KMOD_NONE, true);
  PushKey(SDLK_LEFT, SDL_SCANCODE_LEFT, true, KMOD_NONE, true);
  PushKey(SDLK_LEFT, SDL_SCANCODE_LEFT, false);
  std::vector<WindowMessage> expected = {
      {WM_KEYDOWN, VK_LEFT, kDown}, {WM_KEYDOWN, VK_LEFT, kRepeat}, {WM_KEYDOWN, VK_LEFT, kRepeat}, {WM_KEYUP, VK_LEFT, kUp}};
  EXPECT_EQ(Drain(), expected);

  // A repeated Backspace types its character each time; a second press seen
  // while the key is down counts as a repeat too.
  PushKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true);
  PushKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true, KMOD_NONE, true);
  PushKey(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true);
  // Each character copies the lParam of the press that typed it, so the repeated ones carry
  // kRepeat as well.
  expected = {
      {WM_KEYDOWN, VK_BACK, kDown}, {WM_CHAR, 8, kDown},     {WM_KEYDOWN, VK_BACK, kRepeat},
      {WM_CHAR, 8, kRepeat},        {WM_KEYDOWN, VK_BACK, kRepeat}, {WM_CHAR, 8, kRepeat}};
  EXPECT_EQ(Drain(), expected);
}

// State belongs to the messages already taken, not to the events waiting in SDL's queue, so a
// caller sees keys as they were at the message it is handling.
TEST_F(KeyMessages, KeyStateFollowsTheMessagesTaken) {
  PushKey(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, true);
  EXPECT_FALSE(PlatformIsKeyDown(VK_SHIFT)) << "not before its message is taken";
  Drain();
  EXPECT_TRUE(PlatformIsKeyDown(VK_SHIFT));
  EXPECT_TRUE(PlatformIsKeyDown(VK_LSHIFT));
  EXPECT_FALSE(PlatformIsKeyDown(VK_RSHIFT));

  // The right Shift goes down before the left one comes up, so at least one is held throughout and
  // VK_SHIFT must stay down. Clearing the generic key on any release would fail here.
  PushKey(SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, true);
  PushKey(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, false);
  PushKey(SDLK_RCTRL, SDL_SCANCODE_RCTRL, true);
  Drain();
  EXPECT_TRUE(PlatformIsKeyDown(VK_SHIFT)) << "the right Shift is still held";
  EXPECT_FALSE(PlatformIsKeyDown(VK_LSHIFT));
  EXPECT_TRUE(PlatformIsKeyDown(VK_CONTROL));
  EXPECT_TRUE(PlatformIsKeyDown(VK_RCONTROL));
  EXPECT_FALSE(PlatformIsKeyDown(VK_MENU));

  PushKey(SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, false);
  PushKey(SDLK_RCTRL, SDL_SCANCODE_RCTRL, false);
  Drain();
  EXPECT_FALSE(PlatformIsKeyDown(VK_SHIFT));
  EXPECT_FALSE(PlatformIsKeyDown(VK_CONTROL));
  // A number beyond the 256 virtual keys reads as not down.
  EXPECT_FALSE(PlatformIsKeyDown(1000));
}

// Every listed virtual key must survive the way in and out again: injected as a press, a repeat
// and a release, it must come back as three messages naming the same key.
TEST_F(KeyMessages, InjectedKeysGiveTheirVirtualKeys) {
  std::vector<uint32_t> keys = {VK_BACK, VK_TAB, VK_CLEAR, VK_RETURN, VK_SHIFT, VK_CONTROL, VK_MENU, VK_LSHIFT,
                                VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU, VK_PAUSE, VK_CAPITAL,
                                VK_ESCAPE, VK_SPACE, VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_LEFT, VK_UP, VK_RIGHT,
                                VK_DOWN, VK_INSERT, VK_DELETE, VK_MULTIPLY, VK_ADD, VK_SUBTRACT, VK_DECIMAL,
                                VK_DIVIDE, VK_NUMLOCK, VK_SCROLL, VK_OEM_1, VK_OEM_PLUS, VK_OEM_COMMA, VK_OEM_MINUS,
                                VK_OEM_PERIOD, VK_OEM_2, VK_OEM_3, VK_OEM_4, VK_OEM_5, VK_OEM_6, VK_OEM_7,
                                VK_OEM_102};
  for (uint32_t k = 'A'; k <= 'Z'; ++k) keys.push_back(k);
  for (uint32_t k = '0'; k <= '9'; ++k) keys.push_back(k);
  for (uint32_t k = 0; k < 24; ++k) keys.push_back(VK_F1 + k);
  for (uint32_t k = 0; k < 10; ++k) keys.push_back(VK_NUMPAD0 + k);
  for (uint32_t key : keys) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(PlatformInjectKey(key, true));
    ASSERT_TRUE(PlatformInjectKey(key, true, true));
    ASSERT_TRUE(PlatformInjectKey(key, false));
    // Messages name the generic Shift, Ctrl or Alt even when one side was injected, so VK_RSHIFT
    // is expected back as VK_SHIFT.
    uint32_t generic = key == VK_LSHIFT || key == VK_RSHIFT       ? VK_SHIFT
                       : key == VK_LCONTROL || key == VK_RCONTROL ? VK_CONTROL
                       : key == VK_LMENU || key == VK_RMENU       ? VK_MENU
                                                                  : key;
    std::vector<WindowMessage> messages = Only(Drain(), IsKeyMessage);
    // An ASSERT, because the lines below index three messages. Flags are tested one by one since
    // Alt adds its own bit to the lParam.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].wParam, generic);
    EXPECT_EQ(Flags(messages[0]) & KEY_WAS_DOWN, 0u);
    EXPECT_EQ(messages[1].wParam, generic);
    EXPECT_NE(Flags(messages[1]) & KEY_WAS_DOWN, 0u);
    EXPECT_EQ(messages[2].wParam, generic);
    EXPECT_NE(Flags(messages[2]) & KEY_RELEASED, 0u);
  }
  // Numbers that stand for no key are refused by the return value, and the empty queue shows that
  // nothing was posted for them.
  EXPECT_FALSE(PlatformInjectKey(0, true));
  EXPECT_FALSE(PlatformInjectKey(0x07, true));
  EXPECT_FALSE(PlatformInjectKey(1000, true));
  EXPECT_TRUE(Drain().empty());
}

}  // namespace
