/*
 * Checks the button table on a fresh 4 MiB heap: creating, finding by key, deleting and reusing
 * slots, then drawing into a back buffer. InitMenuSystem makes the given table the current one,
 * which is why the create calls name no table. A button belongs to the screen that gCurrentScreen
 * holds when it is made, so tests set that global before each group of buttons. The menu system
 * takes its memory from the heap, so it is set up after the heap and freed before it.
 */
#include "engine/menu_buttons.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/heap.h"
#include "engine/screens.h"
#include "tests/engine/gfx_fixture.h"

namespace {

class ButtonTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeHeap();
    ASSERT_TRUE(InitHeap(4u << 20));
    ASSERT_TRUE(InitMenuSystem(&table_, 8));
    gCurrentScreen = 0;
  }
  void TearDown() override {
    FreeMenuSystem();
    FreeHeap();
    gCurrentScreen = 0;
  }

  // Gives back the command on success and -1 on failure, so one comparison checks both. Command 10
  // gets the caption "B10".
  int32_t Text(int32_t command, int32_t x, int32_t y, int32_t hotkey = 0) {
    return CreateTextButton(command, x, y, hotkey, u"B%d", command) ? command : -1;
  }

  ButtonTable table_{};
};

TEST_F(ButtonTableTest, SecondInitAndMissingObjectFail) {
  ButtonTable other{};
  EXPECT_FALSE(InitMenuSystem(&other, 8));
  // With the first table gone, the next two calls fail for their own reasons, the null table and
  // the size, and not because a table is already set. Neither failure may leave a current table
  // behind.
  FreeMenuSystem();
  EXPECT_FALSE(InitMenuSystem(nullptr, 8));
  EXPECT_FALSE(InitMenuSystem(&other, 1 << 30)) << "more than the heap holds";
  EXPECT_EQ(gButtonTable, nullptr);
}

TEST_F(ButtonTableTest, NegativeCommandGivesDisabledButtonThatNoKeyFinds) {
  MenuButton prepared;
  InitButton(-1, 10, 10, 0, u"Off", &prepared);
  prepared.hotkey = 'x';
  ASSERT_EQ(CreateButton(&prepared, false), 0);
  EXPECT_EQ(table_.buttons[0].state, BUTTON_STATE_DISABLED);
  EXPECT_EQ(FindButtonByKey('x', 0, nullptr), -1);
}

// Hotkey matching: the key, the key lowered or raised (letters only), and
// Escape for the escape command; only buttons of the screen or of none.
TEST_F(ButtonTableTest, HotkeyMatching) {
  gCurrentScreen = 3;
  Text(10, 0, 0, 'a');
  Text(11, 0, 0, 'B');
  Text(12, 0, 0, '1');
  Text(BUTTON_ESCAPE_COMMAND, 0, 0);
  Text(13, 0, 0, 11776);  // Delete
  // Screen 0 means no screen: button 20 is found from screen 3 as well as from screen 4, while 'a'
  // and 'q' answer only on their own.
  gCurrentScreen = 0;
  Text(20, 0, 0, 'z');
  gCurrentScreen = 4;
  Text(30, 0, 0, 'q');

  struct Case {
    int32_t key, screen, expected;
  } cases[] = {
      {'a', 3, 10}, {'A', 3, 10}, {'b', 3, 11}, {'B', 3, 11}, {'1', 3, 12}, {'!', 3, -1},
      {27, 3, BUTTON_ESCAPE_COMMAND}, {11776, 3, 13}, {11776 + 32, 3, -1}, {0, 3, -1},
      {'z', 3, 20}, {'Z', 4, 20}, {'q', 3, -1}, {'q', 4, 30}, {'a', 4, -1},
  };
  // Adding 32 turns 'A' into 'a', but Delete plus 32 must find nothing, because only letters are
  // matched in both cases. Key 0 finds nothing either, although the escape button was made with
  // hotkey 0.
  for (const Case& c : cases) {
    MenuButton* found = nullptr;
    EXPECT_EQ(FindButtonByKey(c.key, c.screen, &found), c.expected) << "key " << c.key << " screen " << c.screen;
    if (c.expected > 0) {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->commandId, c.expected);
    }
  }
}

TEST_F(ButtonTableTest, DefaultPositionStacksButtonsUnderEachOther) {
  ButtonTable big{};
  // Ten buttons don't fit the fixture's table of 8. That one has to be freed first, since a second
  // init fails while a table is set.
  FreeMenuSystem();
  ASSERT_TRUE(InitMenuSystem(&big, 20));
  ASSERT_TRUE(CreateTextButton(1, 40, 30, 0, u"first"));
  // Position 0, 0 asks for the default place: the left edge of the button before, one pixel below
  // its bottom. With a height of 0 the tops run 30, 31, 32 and so on up to 39.
  for (int32_t i = 0; i < 9; ++i) ASSERT_TRUE(CreateCallbackButton(0, 0, nullptr, u"next %d", i));
  // Without a font a captioned button is the minimum width and 0 high.
  for (int32_t i = 0; i < 10; ++i) {
    EXPECT_EQ(big.buttons[i].x1, 40) << i;
    EXPECT_EQ(big.buttons[i].y1, 30 + i) << i;
    EXPECT_EQ(big.buttons[i].x2, 40 + gMinButtonWidth);
    EXPECT_EQ(big.buttons[i].commandId, i + 1) << "0 takes the next id";
  }
  EXPECT_EQ(NextButtonId(), 11);
}

TEST_F(ButtonTableTest, DeleteShrinksUsedAndSlotsAreReusedOnlyWhenFull) {
  gCurrentScreen = 1;
  for (int32_t c = 1; c <= 4; ++c) Text(c, 0, 0);
  gCurrentScreen = 2;
  Text(5, 0, 0);
  Text(6, 0, 0);
  gCurrentScreen = 1;
  Text(7, 0, 0);
  ASSERT_EQ(table_.used, 7);

  // Command 0 stands for every command, here on screen 1. Slots 0 to 3 and 6 are emptied, and
  // slots 4 and 5 keep their places, so commands keep their slot when others go.
  DeleteButtons(0, 1);
  EXPECT_EQ(table_.used, 6) << "just past the last button of screen 2";
  EXPECT_EQ(table_.buttons[0].commandId, 0);
  EXPECT_EQ(table_.buttons[5].commandId, 6);

  // Screen -1 stands for every screen. Slot 5 was the last in use, so the used count drops to 5.
  DeleteButtons(6, -1);
  EXPECT_EQ(table_.used, 5);

  // Slots 5..7 are free at the end; then the table is full up to its
  // capacity and a freed slot of the middle is taken.
  Text(8, 0, 0);
  Text(9, 0, 0);
  Text(10, 0, 0);
  EXPECT_EQ(table_.used, 8);
  EXPECT_EQ(table_.buttons[7].commandId, 10);
  Text(11, 0, 0);
  EXPECT_EQ(table_.buttons[0].commandId, 11);
  // Slots 1 to 3 are the last gaps. With 11 in slot 0 and 5, 8, 9 and 10 in slots 4 to 7, the
  // table then holds eight buttons and both kinds of creation fail.
  for (int32_t c = 12; c <= 14; ++c) EXPECT_EQ(Text(c, 0, 0), c);
  EXPECT_FALSE(CreateTextButton(15, 0, 0, 0, u"x")) << "full";
  EXPECT_EQ(CreateImageButton(16, 0, 0, 0, nullptr, nullptr), -1);

  DeleteButtons(0, -1);
  EXPECT_EQ(table_.used, 0);
  EXPECT_EQ(NextButtonId(), 1);
}

TEST_F(ButtonTableTest, LongCaptionIsCut) {
  std::u16string longText(400, u'w');
  MenuButton prepared;
  InitButton(1, 0, 0, 0, longText.c_str(), &prepared);
  // The last character is kept for the terminator. The plain copy here and the formatted caption
  // below must both be cut at the same length.
  EXPECT_EQ(WideLength(prepared.caption), BUTTON_CAPTION_CHARACTERS - 1);
  ASSERT_TRUE(CreateTextButton(2, 0, 0, 0, u"%s", longText.c_str()));
  EXPECT_EQ(WideLength(table_.buttons[0].caption), BUTTON_CAPTION_CHARACTERS - 1);
}

class ButtonDrawTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    FreeHeap();
    ASSERT_TRUE(InitHeap(4u << 20));
    ASSERT_TRUE(InitMenuSystem(&table_, 16));
  }
  void TearDown() override {
    FreeMenuSystem();
    FreeHeap();
    GfxTest::TearDown();
  }
  ButtonTable table_{};
};

// Leaves a mark of 1000 in textX, so a test can tell that the hook ran and how often.
void CountDraw(MenuButton* button) { button->textX += 1000; }

TEST_F(ButtonDrawTest, StatePicturesGiveSizeAndPictureOfTheState) {
  std::vector<uint32_t> red(8 * 6, kRed), green(8 * 6, kGreen);
  LoadArt("s0.tga", red, 8, 6, 500);
  LoadArt("s1.tga", green, 8, 6, 501);
  Clear(kBlack);
  // 500 is the picture of state 0 and the following ids belong to the following states: 501 is
  // found for state 1, and state 2 has none loaded, which gives -1. The 8 x 6 picture sets the
  // size, so 20, 30 leads to 28, 36.
  const int32_t id = CreateImageButton(7, 20, 30, 500, nullptr, CountDraw);
  ASSERT_EQ(id, 7);
  MenuButton& b = table_.buttons[0];
  EXPECT_EQ(b.x2, 28);
  EXPECT_EQ(b.y2, 36);
  EXPECT_EQ(b.textured, 1);
  EXPECT_EQ(b.stateTextureId[1], 501);
  EXPECT_EQ(b.stateTexture[2], -1);
  EXPECT_EQ(b.textX, 20 + 1000) << "the draw hook ran when the button was made";
  EXPECT_EQ(Pixel(20, 30), kRed);

  b.state = BUTTON_STATE_HOVERED;
  DrawButton(0, false, nullptr);
  EXPECT_EQ(Pixel(27, 35), kGreen);
  EXPECT_EQ(Pixel(28, 36), kBlack) << "right and bottom are outside";

  Clear(kBlack);
  b.state = BUTTON_STATE_PRESSED;  // no picture: nothing drawn
  DrawButton(0, false, nullptr);
  EXPECT_EQ(Pixel(20, 30), kBlack);

  // State 0 has a picture again, so only the hidden position keeps the button from being drawn.
  b.x1 = BUTTON_HIDDEN_X;
  b.state = 0;
  DrawButton(0, false, nullptr);
  EXPECT_EQ(Pixel(20, 30), kBlack);
}

TEST_F(ButtonDrawTest, CaptionedButtonFillsItsBoxInTheStateColour) {
  Clear(kBlack);
  ASSERT_TRUE(CreateTextButton(3, 10, 10, 0, u"Go"));
  MenuButton& b = table_.buttons[0];
  EXPECT_EQ(b.boxed, 1);
  // Without a font the box is 0 high, so it gets a height here to have something to fill.
  b.y2 = 20;
  b.state = 4;
  // The clip ends at x 50, which is itself outside: 49 is filled and 50 stays black.
  const Rect clip{0, 0, 50, 240};
  DrawButton(0, false, &clip);
  EXPECT_EQ(Pixel(49, 15), 0xFF909090u);
  EXPECT_EQ(Pixel(50, 15), kBlack) << "the given clip holds";
}

}  // namespace
