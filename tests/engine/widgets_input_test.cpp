// Menu buttons, list widgets and the entry dialog driven the way the player
// drives them: events go into the device's queue (platform/input_inject.h)
// and reach the widgets through the message pump and the frame's dispatch.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/entry_dialog.h"
#include "engine/fonts.h"
#include "engine/list_widget.h"
#include "engine/menu_buttons.h"
#include "platform/input.h"
#include "platform/input_inject.h"
#include "tests/engine/test_font.h"
#include "tests/engine/widget_fixture.h"

namespace {

void DrawNothing(int32_t, int32_t) {}

// Events the background screen puts into the queue, one per redraw, so that
// a modal loop receives them one frame at a time.
std::vector<std::u16string> gScript;
size_t gScriptNext = 0;
size_t gDrawsAfterScript = 0;
void ScriptedDraw(int32_t, int32_t) {
  // The script is for the dialog: nothing goes in before it is up.
  if (gScript.empty() || gCurrentDialog == nullptr || GetScreenLayer(gCurrentDialog->screenIndex) < 1) return;
  if (gScriptNext >= gScript.size()) {
    // A dialog still open long after the script ended: close it so that the
    // test fails instead of waiting for ever.
    if (++gDrawsAfterScript > 8 && gCurrentDialog != nullptr && gCurrentDialog->screenIndex > 0) {
      SetScreenLayer(gCurrentDialog->screenIndex, 0, false, false);
    }
    return;
  }
  gDrawsAfterScript = 0;
  const std::u16string& event = gScript[gScriptNext++];
  if (event == u"\r") {
    PlatformInjectKey(VK_RETURN, true);
    PlatformInjectKey(VK_RETURN, false);
  } else {
    PlatformInjectText(event.c_str());
  }
}

class WidgetInputTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    PlatformResetInputForTesting();
    ResetInputStateForTesting();
    ConnectButtonInput();
    ConnectListInput();
    gScreensLive = 0;
    ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_FOCUS_GAINED));
    RunInputFrame(0, 1);
    ASSERT_EQ(gScreensLive, 1u);
    gScript.clear();
    gScriptNext = 0;
    gCommands.clear();
    background_ = RegisterScreenLite(1, ScriptedDraw, nullptr, nullptr, 1);
    SetScreenPosition(1, 0, 0);
    SetScreenSize(1, kWidth, kHeight);
    ShowScreen(1);
    SetCurrentScreen(background_);
  }
  void TearDown() override {
    gDialog.reset();
    gCurrentDialog = nullptr;
    ResetInputStateForTesting();
    PlatformResetInputForTesting();
    WidgetTest::TearDown();
  }

  static void Frame(int32_t* mouse = nullptr, int32_t* keys = nullptr) {
    RunInputFrame(0, 1);
    const int32_t m = DispatchMouse(0, 1);
    const int32_t k = DispatchKeys();
    if (mouse) *mouse = m;
    if (keys) *keys = k;
  }
  static void Click(int32_t x, int32_t y) {
    ASSERT_TRUE(PlatformInjectMouseMove(x, y));
    ASSERT_TRUE(PlatformInjectMouseButton(VK_LBUTTON, true, x, y));
    ASSERT_TRUE(PlatformInjectMouseButton(VK_LBUTTON, false, x, y));
  }

  // The dialog on screen 32 with a font and the cancel button at (10, 200).
  void MakeDialog() {
    const int32_t font = AddFixedWidthTestFont(root_);
    ASSERT_GE(font, 0);
    SetFontId(font, 77);
    for (uint32_t k = 0; k < 5; ++k) {
      std::vector<uint32_t> px(100, kRed);
      LoadArt("cancel" + std::to_string(k) + ".tga", px, 10, 10, 67020 + k);
    }
    gDialog = std::make_unique<EntryDialog>();
    ASSERT_GT(RegisterEntryDialog(gDialog.get(), 32), 0);
    SetDialogFont(gDialog.get(), 77);
    SetDialogArt(gDialog.get(), 67020, 0, 10, 200, 0, 0);
  }


 public:
  static inline std::vector<int32_t> gCommands;
  static inline std::unique_ptr<EntryDialog> gDialog;
  static inline int32_t gAnswer = 0;

 protected:
  int32_t background_ = 0;
};

void RecordCommand(int32_t command) { WidgetInputTest::gCommands.push_back(command); }

TEST_F(WidgetInputTest, ButtonHotkeysAndStates) {
  ASSERT_TRUE(CreateTextButton(5, 10, 10, 'q', u"Quit"));
  ASSERT_TRUE(CreateCallbackButton(6, 's', RecordCommand, u"Save"));
  MenuButton prepared;
  InitButton(-1, 10, 100, 0, u"Off", &prepared);
  prepared.y2 = 120;
  prepared.hotkey = 'o';
  ASSERT_GE(CreateButton(&prepared, false), 0);
  MenuButton* quit = &buttons_.buttons[0];
  MenuButton* off = &buttons_.buttons[2];
  quit->y2 = 30;  // the test font is not current: give the buttons a height
  buttons_.buttons[1].y1 = 40;
  buttons_.buttons[1].y2 = 60;

  // A typed 'Q' finds the 'q' button; the command comes back from the key walk.
  int32_t keys = 0;
  ASSERT_TRUE(PlatformInjectText(u"Q"));
  Frame(nullptr, &keys);
  EXPECT_EQ(keys, 5);
  ASSERT_TRUE(PlatformInjectText(u"s"));
  Frame(nullptr, &keys);
  EXPECT_EQ(gCommands, (std::vector<int32_t>{6}));
  ASSERT_TRUE(PlatformInjectText(u"o"));
  Frame(nullptr, &keys);
  EXPECT_EQ(keys, 0) << "a disabled button has no hotkey";

  // Hover sets bit 1; a disabled button is never hovered.
  ASSERT_TRUE(PlatformInjectMouseMove(20, 20));
  Frame();
  EXPECT_EQ(quit->state, BUTTON_STATE_HOVERED);
  ASSERT_TRUE(PlatformInjectMouseMove(20, 110));
  Frame();
  EXPECT_EQ(quit->state, 0);
  EXPECT_EQ(off->state, BUTTON_STATE_DISABLED);

  // A click gives the command id; on the disabled button nothing.
  int32_t mouse = 0;
  Click(20, 20);
  Frame(&mouse);
  EXPECT_EQ(mouse, 5);
  Click(20, 110);
  Frame(&mouse);
  EXPECT_EQ(mouse, 0);
  Click(20, 50);
  Frame(&mouse);
  EXPECT_EQ(mouse, BUTTON_CALLBACK_RAN);
  EXPECT_EQ(gCommands, (std::vector<int32_t>{6, 6}));
}

// The button lies where the dialog's cancel button will be: if the dialog's
// loop saw the click that opened it, it would cancel.
void AskFromButton(int32_t) {
  WidgetInputTest::gAnswer = AskNumber(WidgetInputTest::gDialog.get(), u"@1@How many?", true, 12);
}

TEST_F(WidgetInputTest, ModalDialogOpenedByAClickDoesNotSeeThatClick) {
  MakeDialog();
  MenuButton prepared;
  InitButton(9, 10, 200, 0, nullptr, &prepared);
  prepared.x2 = 20;
  prepared.y2 = 210;
  prepared.onClick = AskFromButton;
  ASSERT_GE(CreateButton(&prepared, false), 0);
  gScript = {u"\r"};
  gAnswer = -1;
  Click(15, 205);
  int32_t mouse = 0;
  Frame(&mouse);
  EXPECT_EQ(mouse, BUTTON_CALLBACK_RAN);
  EXPECT_EQ(gAnswer, 12) << "the default accepted unchanged";
  EXPECT_EQ(gDialog->result, 0);
  EXPECT_EQ(GetScreenLayer(gDialog->screenIndex), 0);
}

TEST_F(WidgetInputTest, ModalTextPromptTakesTypedKeysOneFrameAtATime) {
  MakeDialog();
  gScript = {u"a", u"!", u"b", u"\r"};
  gDialog->filter = ENTRY_FILTER_ALPHANUMERIC;
  char16_t out[3] = u"";
  // The "!" is refused and redraws nothing, so the script waits for the next
  // blink redraw before it goes on.
  EXPECT_TRUE(AskText(gDialog.get(), out, u"Name", u"", 3));
  EXPECT_EQ(std::u16string(gDialog->text), u"ab");
  EXPECT_EQ(std::u16string(out), u"ab");

  gScript = {u"x", u"y", u"z", u"\r"};
  gScriptNext = 0;
  gDialog->filter = ENTRY_FILTER_NONE;
  EXPECT_TRUE(AskText(gDialog.get(), out, u"Name", u"", 3));
  EXPECT_EQ(std::u16string(out), u"xy") << "cut to max - 1";
}

TEST_F(WidgetInputTest, HeldBackspaceDeletesOncePerKeyMessage) {
  MakeDialog();
  char16_t out[32] = u"";
  OpenEntryDialog(gDialog.get(), u"abcdef", out, 0, 32, 0);
  ASSERT_TRUE(PlatformInjectKey(VK_BACK, true));
  for (int32_t i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(std::u16string(gDialog->text), u"abcde") << "held for five frames";
  ASSERT_TRUE(PlatformInjectKey(VK_BACK, true, true));  // the keyboard's auto-repeat
  Frame();
  EXPECT_EQ(std::u16string(gDialog->text), u"abcd");
  ASSERT_TRUE(PlatformInjectKey(VK_BACK, false));
  ASSERT_TRUE(PlatformInjectKey(VK_LEFT, true));
  for (int32_t i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(gDialog->caret, 3) << "one step for a held arrow";
  ASSERT_TRUE(PlatformInjectKey(VK_LEFT, false));
  CloseEntryDialog(gDialog.get(), true);
  EXPECT_EQ(std::u16string(out), u"abcd");
}

TEST_F(WidgetInputTest, ClicksOutsideTheDialogReachNothingBelowIt) {
  MakeDialog();
  const int32_t below = RegisterScreenLite(
      2, DrawNothing, nullptr, [](int32_t, int32_t, int32_t, int32_t) -> int32_t {
        RecordCommand(-2);
        return 0;
      },
      5);
  SetScreenPosition(2, 0, 0);
  SetScreenSize(2, kWidth, kHeight);
  ShowScreen(2);
  ASSERT_GT(below, 0);
  OpenEntryDialog(gDialog.get(), u"keep", nullptr, 0, 0, 0);
  ASSERT_EQ(GetScreenLayer(gDialog->screenIndex), ENTRY_DIALOG_LAYER);
  Click(300, 5);  // inside the dialog's whole-screen rectangle, outside its boxes
  Frame();
  EXPECT_TRUE(gCommands.empty()) << "the dialog is modal";
  EXPECT_EQ(std::u16string(gDialog->text), u"keep");
  EXPECT_GT(GetScreenLayer(gDialog->screenIndex), 0);
}

void RowClicked(int32_t value) {
  RecordCommand(value);
  // A loop the click opens sees none of the click's frame input.
  if (gLeftPressed || gClickX != -1) RecordCommand(-1);
}

TEST_F(WidgetInputTest, RowClickAndRowHotkeyRunTheRowCallback) {
  ListWidget list(10);
  SetListScreen(&list, background_);
  SetListRect(&list, Rect{0, 0, 200, 200});
  for (int32_t i = 0; i < 3; ++i) {
    AddRow(&list);
    SetCurrentRowRect(&list, Rect{0, i * 20, 100, i * 20 + 20});
    SetCurrentRowValue(&list, 40 + i);
    SetCurrentRowFlags(&list, ROW_SELECTABLE);
    SetCurrentRowCallback(&list, RowClicked);
    SetCurrentRowData(&list, ',' + i);
  }
  Click(50, 25);
  Frame();
  EXPECT_EQ(gCommands, (std::vector<int32_t>{41}));
  EXPECT_EQ(gClickRecord.value, 41);
  ASSERT_TRUE(PlatformInjectText(u"."));  // ',' + 2
  Frame();
  EXPECT_EQ(gCommands, (std::vector<int32_t>{41, 42}));
  ASSERT_TRUE(PlatformInjectMouseMove(50, 5));
  Frame();
  EXPECT_EQ(list.rows[0].state, 1) << "hovered";
}

}  // namespace

namespace {

TEST_F(WidgetInputTest, TaggedRowClickedTwiceUnderTheMouseIsTickedThenUnticked) {
  ListWidget list(4);
  SetListScreen(&list, background_);
  SetListRect(&list, Rect{0, 0, 200, 200});
  AddRow(&list);
  SetCurrentRowRect(&list, Rect{0, 0, 100, 20});
  SetCurrentRowValue(&list, 7);
  SetCurrentRowFlags(&list, ROW_SELECTABLE);
  SetCurrentRowCallback(&list, RecordCommand);
  SetCurrentRowTag(&list, 1);
  // The mouse stays on the row, so the hover pass lights it before each click.
  Click(50, 10);
  Frame();
  EXPECT_EQ(list.rows[0].state & 2, 2) << "ticked";
  Click(50, 10);
  Frame();
  EXPECT_EQ(list.rows[0].state & 2, 0) << "unticked";
  EXPECT_EQ(gCommands, (std::vector<int32_t>{7, 7}));
}

}  // namespace

namespace {

TEST_F(WidgetInputTest, ClickOnARowTheFilterRefusesStopsThere) {
  const int32_t under = RegisterScreenLite(
      2, DrawNothing, nullptr, [](int32_t, int32_t, int32_t, int32_t) -> int32_t {
        RecordCommand(-2);
        return 0;
      },
      5);
  SetScreenPosition(2, 0, 0);
  SetScreenSize(2, 200, 200);
  ShowScreen(2);
  ListWidget list(4);
  SetListScreen(&list, under);
  SetListRect(&list, Rect{0, 0, 200, 200});
  for (int32_t i = 0; i < 2; ++i) {
    AddRow(&list);
    SetCurrentRowRect(&list, Rect{0, i * 20, 100, i * 20 + 20});
    SetCurrentRowValue(&list, 20 + i);
    SetCurrentRowFlags(&list, ROW_SELECTABLE);
    SetCurrentRowCallback(&list, RecordCommand);
  }
  const int32_t allowed[] = {0, 20, -1};
  SetRowFilter(allowed);
  Click(50, 30);  // row 21, drawn disabled
  Frame();
  EXPECT_TRUE(gCommands.empty()) << "neither the row nor the screen under it";
  Click(50, 10);
  Frame();
  EXPECT_EQ(gCommands, (std::vector<int32_t>{20}));
  Click(150, 10);  // beside the rows: the screen's own click
  Frame();
  EXPECT_EQ(gCommands, (std::vector<int32_t>{20, -2}));
  SetRowFilter(nullptr);
}

}  // namespace

namespace {

TEST_F(WidgetInputTest, PressOnAMovableRowDragsItWithoutClickingIt) {
  ListWidget list(4);
  SetListScreen(&list, background_);
  SetListRect(&list, Rect{0, 0, 200, 200});
  AddRow(&list);
  SetCurrentRowRect(&list, Rect{20, 20, 40, 30});
  SetCurrentRowValue(&list, 3);
  SetCurrentRowFlags(&list, ROW_SELECTABLE);
  SetCurrentRowCallback(&list, RecordCommand);
  SetCurrentRowBox(&list, 50, 0, nullptr);
  ASSERT_TRUE(PlatformInjectMouseMove(25, 25));
  ASSERT_TRUE(PlatformInjectMouseButton(VK_LBUTTON, true, 25, 25));
  Frame();
  EXPECT_EQ(list.dragRow, 0);
  ASSERT_TRUE(PlatformInjectMouseMove(45, 25));
  Frame();
  EXPECT_EQ(list.rows[0].posX, 40);
  ASSERT_TRUE(PlatformInjectMouseButton(VK_LBUTTON, false, 45, 25));
  Frame();
  EXPECT_EQ(list.dragRow, -1);
  EXPECT_TRUE(gCommands.empty()) << "the press was the drag's";
}

}  // namespace

namespace {

// The interface acts on right clicks on rows: the row's callback must learn
// which button made the click.
TEST_F(WidgetInputTest, RowClickRecordsTheButtonThatMadeIt) {
  ListWidget list(4);
  SetListScreen(&list, background_);
  SetListRect(&list, Rect{0, 0, 200, 200});
  AddRow(&list);
  SetCurrentRowRect(&list, Rect{0, 0, 100, 20});
  SetCurrentRowValue(&list, 9);
  SetCurrentRowFlags(&list, ROW_SELECTABLE);
  SetCurrentRowCallback(&list, RecordCommand);
  SetCurrentRowTag(&list, 1);  // no pressed flash: the test runs quickly
  struct Case {
    uint32_t button;
    uint8_t left, right;
  } cases[] = {{VK_LBUTTON, 1, 0}, {VK_RBUTTON, 0, 1}, {VK_LBUTTON, 1, 0}};
  for (const Case& c : cases) {
    gClickRecord = ClickRecord{};
    ASSERT_TRUE(PlatformInjectMouseMove(50, 10));
    ASSERT_TRUE(PlatformInjectMouseButton(c.button, true, 50, 10));
    ASSERT_TRUE(PlatformInjectMouseButton(c.button, false, 50, 10));
    Frame();
    EXPECT_EQ(gClickRecord.value, 9) << c.button;
    EXPECT_EQ(gClickRecord.left, c.left) << c.button;
    EXPECT_EQ(gClickRecord.right, c.right) << c.button;
    EXPECT_EQ(gClickRecord.x, 50);
  }
  EXPECT_EQ(gCommands, (std::vector<int32_t>{9, 9, 9}));
}

}  // namespace

namespace {

// A list of `rows` rows of 20 pixels in (left, 0)-(left + 100, 100) on the
// screen, scrolling vertically; row i has the value first + i.
void FillScrollingList(ListWidget& list, int32_t screen, int32_t left, int32_t first, int32_t rows = 10) {
  SetListScreen(&list, screen);
  SetListRect(&list, Rect{left, 0, left + 100, 100});
  for (int32_t i = 0; i < rows; ++i) {
    AddRow(&list);
    SetCurrentRowRect(&list, Rect{0, i * 20, 80, i * 20 + 20});
    SetCurrentRowValue(&list, first + i);
    SetCurrentRowFlags(&list, ROW_SELECTABLE);
    SetCurrentRowCallback(&list, RecordCommand);
    SetCurrentRowTag(&list, 1);
  }
  SetListScrollMode(&list, LIST_SCROLL_VERTICAL);
}

// A press on a scroll bar scrolls the list that was hit, not a list of a
// hidden screen at the same place (which comes first in the chain).
TEST_F(WidgetInputTest, BarPressAndThumbDragScrollOnlyTheShownList) {
  ListWidget shown(10);
  FillScrollingList(shown, background_, 0, 40);
  const int32_t hiddenScreen = RegisterScreenLite(3, DrawNothing, nullptr, nullptr, 4);
  SetScreenPosition(3, 0, 0);
  SetScreenSize(3, kWidth, kHeight);
  ListWidget hidden(10);
  FillScrollingList(hidden, hiddenScreen, 0, 60);
  ASSERT_EQ(gWidgetChain, &hidden);
  ASSERT_EQ(GetScreenLayer(hiddenScreen), 0);

  // The thumb's track is 100 - 2 x 12 = 76 high for 200 of content: a press
  // 38 pixels into it jumps to the middle (limited to 100).
  ASSERT_TRUE(PlatformInjectMouseMove(95, 12 + 38));
  ASSERT_TRUE(PlatformInjectMouseButton(VK_LBUTTON, true, 95, 12 + 38));
  Frame();
  EXPECT_EQ(GetListScrollValue(&shown), 100);
  EXPECT_EQ(GetListScrollValue(&hidden), 0);
  EXPECT_EQ(hidden.pressY, -1) << "no thumb drag on the hidden list";
  // Dragging the thumb up by 19 pixels: a quarter of the content.
  ASSERT_TRUE(PlatformInjectMouseMove(95, 12 + 38 - 19));
  Frame();
  EXPECT_EQ(GetListScrollValue(&shown), 50);
  EXPECT_EQ(GetListScrollValue(&hidden), 0);
  ASSERT_TRUE(PlatformInjectMouseButton(VK_LBUTTON, false, 95, 31));
  Frame();
  // Holding the down arrow of the bar scrolls the shown list only.
  ASSERT_TRUE(PlatformInjectMouseMove(95, 95));
  ASSERT_TRUE(PlatformInjectMouseButton(VK_LBUTTON, true, 95, 95));
  Frame();
  EXPECT_EQ(GetListScrollValue(&shown), 60);
  EXPECT_EQ(GetListScrollValue(&hidden), 0);
  ASSERT_TRUE(PlatformInjectMouseButton(VK_LBUTTON, false, 95, 95));
  Frame();
  EXPECT_TRUE(gCommands.empty()) << "bar presses click no row";
}

// A wheel notch scrolls the list under the mouse on the screen the mouse is
// over: not the first list of the chain, not a hidden screen's list, and
// nothing under a modal screen.
TEST_F(WidgetInputTest, WheelScrollsTheListUnderTheMouse) {
  ListWidget left(10), right(10);
  FillScrollingList(left, background_, 0, 40);
  FillScrollingList(right, background_, 150, 60);
  const int32_t hiddenScreen = RegisterScreenLite(3, DrawNothing, nullptr, nullptr, 4);
  SetScreenPosition(3, 0, 0);
  SetScreenSize(3, kWidth, kHeight);
  ListWidget hidden(10);
  FillScrollingList(hidden, hiddenScreen, 150, 80);

  struct Case {
    int32_t x, y;
    int32_t left, right;  // scroll positions after the notch
  } cases[] = {
      {200, 50, 0, 10},   // over the right list
      {50, 50, 10, 10},   // over the left one
      {120, 50, 10, 10},  // between the lists: nothing
      {200, 150, 10, 10}, // below both
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(PlatformInjectMouseMove(c.x, c.y));
    ASSERT_TRUE(PlatformInjectMouseWheel(-1));
    Frame();
    EXPECT_EQ(GetListScrollValue(&left), c.left) << c.x << "," << c.y;
    EXPECT_EQ(GetListScrollValue(&right), c.right) << c.x << "," << c.y;
    EXPECT_EQ(GetListScrollValue(&hidden), 0) << c.x << "," << c.y;
  }
  // The notch below the lists was taken by nothing: it does not scroll the
  // list the mouse comes to afterwards.
  ASSERT_TRUE(PlatformInjectMouseMove(200, 51));
  Frame();
  EXPECT_EQ(GetListScrollValue(&right), 10);

  // A modal screen over the lists: the notch reaches none of them.
  const int32_t modal = RegisterScreenLite(4, DrawNothing, nullptr, nullptr, 8);
  SetScreenPosition(4, 0, 0);
  SetScreenSize(4, kWidth, kHeight);
  SetScreenFlags(4, SCREEN_MODAL);
  ShowScreen(4);
  ASSERT_GT(GetScreenLayer(modal), 0);
  ASSERT_TRUE(PlatformInjectMouseMove(201, 50));
  ASSERT_TRUE(PlatformInjectMouseWheel(-1));
  Frame();
  EXPECT_EQ(GetListScrollValue(&left), 10);
  EXPECT_EQ(GetListScrollValue(&right), 10);
  EXPECT_EQ(GetListScrollValue(&hidden), 0);
}

// A click in the frame of a wheel notch is still a click.
TEST_F(WidgetInputTest, ClickInTheFrameOfAWheelNotchIsKept) {
  ListWidget list(10);
  FillScrollingList(list, background_, 0, 40);
  ASSERT_TRUE(PlatformInjectMouseMove(50, 10));
  ASSERT_TRUE(PlatformInjectMouseWheel(-1));
  ASSERT_TRUE(PlatformInjectMouseButton(VK_LBUTTON, true, 50, 10));
  ASSERT_TRUE(PlatformInjectMouseButton(VK_LBUTTON, false, 50, 10));
  Frame();
  EXPECT_EQ(GetListScrollValue(&list), 10);
  // Scrolled by 10 first: the point is on row 1.
  EXPECT_EQ(gCommands, (std::vector<int32_t>{41}));
}

}  // namespace

namespace {

// Every character typed in one frame reaches the text entry, in order: a
// dead key and its letter, quick typing, a Return right after the letters.
TEST_F(WidgetInputTest, TextEntryTakesEveryCharacterOfAFrame) {
  MakeDialog();
  char16_t out[32] = u"unset";
  OpenEntryDialog(gDialog.get(), u"", out, 0, 32, 0);
  ASSERT_TRUE(PlatformInjectText(u"'s"));
  Frame();
  EXPECT_EQ(std::u16string(gDialog->text), u"'s");
  ASSERT_TRUE(PlatformInjectText(u"ab"));
  ASSERT_TRUE(PlatformInjectText(u"c"));
  ASSERT_TRUE(PlatformInjectKey(VK_BACK, true));
  ASSERT_TRUE(PlatformInjectKey(VK_BACK, false));
  ASSERT_TRUE(PlatformInjectText(u"d"));
  ASSERT_TRUE(PlatformInjectKey(VK_RETURN, true));
  ASSERT_TRUE(PlatformInjectKey(VK_RETURN, false));
  Frame();
  EXPECT_EQ(GetScreenLayer(gDialog->screenIndex), 0) << "the Return accepted";
  EXPECT_EQ(gDialog->confirmed, 1);
  EXPECT_EQ(std::u16string(out), u"'sabd");
}

// A typed character never acts as a special key: U+2E00 is not Delete and
// U+7A00 does not press the F11 button.
TEST_F(WidgetInputTest, WideCharactersAreNotSpecialKeys) {
  MakeDialog();
  OpenEntryDialog(gDialog.get(), u"abc", nullptr, 0, 0, 0);
  gDialog->caret = 1;
  ASSERT_TRUE(PlatformInjectText(u"\u2e00"));
  Frame();
  EXPECT_EQ(std::u16string(gDialog->text), u"abc");
  ASSERT_TRUE(PlatformInjectKey(VK_DELETE, true));
  ASSERT_TRUE(PlatformInjectKey(VK_DELETE, false));
  Frame();
  EXPECT_EQ(std::u16string(gDialog->text), u"ac") << "the Delete key still deletes";
  // Ctrl+Backspace types character 127: no control character is entered.
  ASSERT_TRUE(PlatformInjectKey(VK_CONTROL, true));
  ASSERT_TRUE(PlatformInjectKey(VK_BACK, true));
  ASSERT_TRUE(PlatformInjectKey(VK_BACK, false));
  ASSERT_TRUE(PlatformInjectKey(VK_CONTROL, false));
  Frame();
  EXPECT_EQ(std::u16string(gDialog->text), u"ac");
  CloseEntryDialog(gDialog.get(), true);

  SetCurrentScreen(background_);
  ASSERT_TRUE(CreateCallbackButton(6, (VK_F1 + 10) * 256, RecordCommand, u"Help"));
  ASSERT_TRUE(PlatformInjectText(u"\u7a00"));
  Frame();
  EXPECT_TRUE(gCommands.empty());
  ASSERT_TRUE(PlatformInjectKey(VK_F1 + 10, true));
  ASSERT_TRUE(PlatformInjectKey(VK_F1 + 10, false));
  Frame();
  EXPECT_EQ(gCommands, (std::vector<int32_t>{6}));
}

}  // namespace

namespace {

int32_t gOvers = 0;
int32_t CountOver(int32_t, int32_t, int32_t, int32_t) {
  ++gOvers;
  return 1;
}

// A screen that rebuilds its buttons while one is hovered: the rebuilt
// button lights again, and a pass-through screen passes the mouse on again
// once no button of it is under the mouse.
TEST_F(WidgetInputTest, RebuiltButtonsHoverAgainAndPassThroughResumes) {
  const int32_t lower = RegisterScreenLite(2, DrawNothing, CountOver, nullptr, 2);
  SetScreenPosition(2, 0, 0);
  SetScreenSize(2, 200, 200);
  ShowScreen(2);
  const int32_t top = RegisterScreenLite(3, DrawNothing, nullptr, nullptr, 3);
  SetScreenPosition(3, 0, 0);
  SetScreenSize(3, 200, 200);
  SetScreenFlags(3, SCREEN_PASS_THROUGH);
  ShowScreen(3);
  auto build = [&] {
    DeleteButtons(0, top);
    SetCurrentScreen(top);
    ASSERT_TRUE(CreateTextButton(5, 10, 10, 0, u"B"));
    MenuButton& b = buttons_.buttons[buttons_.used - 1];
    b.y2 = 30;  // the test font is not current: give it a height
  };
  build();
  auto button = [&]() -> MenuButton& { return buttons_.buttons[buttons_.used - 1]; };

  for (bool rebuild : {true, false}) {
    ASSERT_TRUE(PlatformInjectMouseMove(20, 20));
    Frame();
    ASSERT_EQ(button().state, BUTTON_STATE_HOVERED);
    ASSERT_EQ(ScreenAt(top)->hoveredButton, 5);
    gOvers = 0;
    if (rebuild) {
      build();  // rebuilt while hovered
      ASSERT_TRUE(PlatformInjectMouseMove(21, 20));
      Frame();
      EXPECT_EQ(button().state, BUTTON_STATE_HOVERED) << "the rebuilt button lights";
      EXPECT_EQ(gOvers, 0) << "a hovered button keeps the mouse";
    } else {
      DeleteButtons(0, top);  // taken away while hovered
    }
    ASSERT_TRUE(PlatformInjectMouseMove(100, 100));
    Frame();
    EXPECT_EQ(ScreenAt(top)->hoveredButton, 0) << rebuild;
    EXPECT_EQ(gOvers, 1) << rebuild << ": the screen below sees the mouse";
    build();
  }
  (void)lower;
}

// A button in a disabled state (4 and above) is never hovered or pressed,
// whatever its command id.
TEST_F(WidgetInputTest, DisabledStatesAreNeverHoveredOrPressed) {
  for (int32_t state : {BUTTON_STATE_DISABLED, 5}) {
    DeleteButtons(0, -1);
    ASSERT_TRUE(CreateTextButton(8, 10, 10, 0, u"Off"));
    MenuButton& b = buttons_.buttons[0];
    b.y2 = 30;
    b.state = state;
    ASSERT_TRUE(PlatformInjectMouseMove(20, 20 + state));
    Frame();
    EXPECT_EQ(b.state, state);
    EXPECT_EQ(ScreenAt(background_)->hoveredButton, 0) << state;
    int32_t mouse = -1;
    Click(21, 20);
    Frame(&mouse);
    EXPECT_EQ(mouse, 0) << state;
    EXPECT_EQ(b.state, state);
  }
}

}  // namespace
