#include "engine/entry_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/fonts.h"
#include "engine/text_draw.h"
#include "platform/clipboard.h"
#include "tests/engine/test_font.h"
#include "tests/engine/widget_fixture.h"

namespace {

std::u16string TextOf(const EntryDialog& d) { return std::u16string(d.text, static_cast<size_t>(d.length)); }

// --- editing without a window ---

struct Key {
  int32_t code;
  int32_t lastKeyDown = 0;
  bool shift = false;
};

TEST(EntryEditing, KeysEditTheTextAtTheCaret) {
  auto d = std::make_unique<EntryDialog>();
  struct Case {
    const char16_t* start;
    int32_t caret;
    int32_t filter;
    Key key;
    const char16_t* text;
    int32_t caretAfter;
    bool changed;
  } cases[] = {
      {u"ab", 2, 0, {'c'}, u"abc", 3, true},
      {u"ab", 0, 0, {'c'}, u"cab", 1, true},
      {u"ab", 1, 0, {233}, u"a\u00e9b", 2, true},           // Latin-1 without the filter
      {u"ab", 1, 0, {0x416}, u"ab", 1, false},              // beyond 255: not a typed character
      {u"ab", 1, 0, {9}, u"ab", 1, false},                  // control characters are ignored
      {u"ab", 1, 1, {'!'}, u"ab", 1, false},                // the filter refuses punctuation
      {u"ab", 1, 1, {'_'}, u"ab", 1, false},
      {u"ab", 1, 1, {'\\'}, u"ab", 1, false},
      {u"ab", 1, 1, {233}, u"ab", 1, false},
      {u"ab", 1, 1, {' '}, u"a b", 2, true},
      {u"ab", 1, 1, {'Z'}, u"aZb", 2, true},
      {u"ab", 1, 1, {'7'}, u"a7b", 2, true},
      {u"abc", 1, 0, {ENTRY_KEY_BACKSPACE}, u"bc", 0, true},
      {u"abc", 0, 0, {ENTRY_KEY_BACKSPACE}, u"abc", 0, false},
      {u"abc", 1, 0, {ENTRY_KEY_DELETE}, u"ac", 1, true},
      {u"abc", 3, 0, {ENTRY_KEY_DELETE}, u"abc", 3, false},
      {u"abc", 1, 0, {0, 37}, u"abc", 0, true},
      {u"abc", 0, 0, {0, 37}, u"abc", 0, false},
      {u"abc", 2, 0, {0, 39}, u"abc", 3, true},
      {u"abc", 3, 0, {0, 39}, u"abc", 3, false},
      {u"abc", 3, 0, {ENTRY_KEY_INSERT, 45, false}, u"abc", 3, false},  // Insert alone does nothing
      // Control characters are never inserted: Ctrl+Backspace types 127.
      {u"ab", 1, 0, {127}, u"ab", 1, false},
      {u"ab", 1, 0, {0x85}, u"ab", 1, false},
      {u"ab", 1, 0, {0x9F}, u"ab", 1, false},
      {u"ab", 1, 0, {0xA0}, u"a\u00a0b", 2, true},
      // A surrogate pair is one character to the editing keys.
      {u"a\U0001F600b", 3, 0, {ENTRY_KEY_BACKSPACE}, u"ab", 1, true},
      {u"a\U0001F600b", 1, 0, {ENTRY_KEY_DELETE}, u"ab", 1, true},
      {u"a\U0001F600b", 3, 0, {0, 37}, u"a\U0001F600b", 1, true},
      {u"a\U0001F600b", 1, 0, {0, 39}, u"a\U0001F600b", 3, true},
      {u"\U0001F600", 2, 0, {ENTRY_KEY_BACKSPACE}, u"", 0, true},
  };
  for (const Case& c : cases) {
    SetEntryText(d.get(), c.start);
    d->caret = c.caret;
    d->filter = c.filter;
    EXPECT_EQ(EditEntryText(d.get(), c.key.code, c.key.lastKeyDown, c.key.shift), c.changed) << c.key.code;
    EXPECT_EQ(TextOf(*d), std::u16string(c.text)) << c.key.code;
    EXPECT_EQ(d->caret, c.caretAfter) << c.key.code;
    EXPECT_EQ(d->text[d->length], 0);
  }
}

// A prefilled answer is selected: a typed character, Backspace or Delete
// replaces it; a caret move keeps it and ends the selection; a refused
// character leaves it as it was.
TEST(EntryEditing, ASelectedTextIsReplacedByWhatIsTyped) {
  auto d = std::make_unique<EntryDialog>();
  struct Case {
    int32_t filter;
    Key key;
    const char16_t* text;
    int32_t caretAfter;
    bool stillSelected;
  } cases[] = {
      {0, {'P'}, u"P", 1, false},
      {0, {ENTRY_KEY_BACKSPACE}, u"", 0, false},
      {0, {ENTRY_KEY_DELETE}, u"", 0, false},
      {0, {0, 37}, u"Pbem One", 7, false},
      {0, {0, 39}, u"Pbem One", 8, false},
      {1, {'!'}, u"Pbem One", 8, true},
      {0, {9}, u"Pbem One", 8, true},
  };
  for (const Case& c : cases) {
    SetEntryText(d.get(), u"Pbem One");
    d->selected = 1;
    d->filter = c.filter;
    EditEntryText(d.get(), c.key.code, c.key.lastKeyDown, c.key.shift);
    EXPECT_EQ(TextOf(*d), std::u16string(c.text)) << c.key.code << " " << c.key.lastKeyDown;
    EXPECT_EQ(d->caret, c.caretAfter) << c.key.code;
    EXPECT_EQ(d->selected != 0, c.stillSelected) << c.key.code;
  }
  // Typing on after the replacement appends as usual.
  SetEntryText(d.get(), u"Pbem One");
  d->selected = 1;
  d->filter = 0;
  for (char16_t ch : std::u16string(u"Two")) EditEntryText(d.get(), ch, 0, false);
  EXPECT_EQ(TextOf(*d), u"Two");
}

TEST(EntryEditing, PasteInsertsPrintableCharactersAndNeverPassesTheLimit) {
  auto d = std::make_unique<EntryDialog>();
  struct Case {
    std::u16string start;
    int32_t caret;
    std::u16string pasted;
    std::u16string text;
    int32_t caretAfter;
  } cases[] = {
      {u"", 0, u"a!b", u"a!b", 3},                       // the filter does not apply to pastes
      {u"xy", 1, u"one\r\ntwo", u"xonetwoy", 7},         // line breaks are dropped
      {u"xy", 2, u"\t\x1b", u"xy", 2},                   // nothing printable
      {u"", 0, std::u16string(1534, u'p'), std::u16string(1534, u'p'), 1534},
      {u"", 0, std::u16string(1535, u'p'), u"", 0},      // 1535 or more pastes nothing
      {u"", 0, u"a\x7f\x85" u"b", u"ab", 2},            // control characters are dropped
      {u"", 0, u"x\xd800y\xdc00z", u"xyz", 3},           // and lone surrogate halves
      {u"", 0, u"\U0001F600!", u"\U0001F600!", 3},
      // One unit of room left: a pair does not fit and is not split.
      {std::u16string(1534, u'a'), 1534, u"\U0001F600", std::u16string(1534, u'a'), 1534},
  };
  for (const Case& c : cases) {
    SetEntryText(d.get(), c.start.c_str());
    d->caret = c.caret;
    d->filter = ENTRY_FILTER_ALPHANUMERIC;
    PasteEntryText(d.get(), c.pasted.c_str());
    EXPECT_EQ(TextOf(*d), c.text);
    EXPECT_EQ(d->caret, c.caretAfter);
  }

  // A full text: pasted characters overwrite from the caret on, up to 1535.
  std::u16string full(1530, u'a');
  SetEntryText(d.get(), full.c_str());
  d->caret = 1528;
  PasteEntryText(d.get(), u"BCDEFGHIJ");
  EXPECT_EQ(d->length, ENTRY_MAX_LENGTH);
  EXPECT_EQ(TextOf(*d), std::u16string(1528, u'a') + u"BCDEFGH");
  EXPECT_EQ(d->caret, ENTRY_MAX_LENGTH);
  EXPECT_EQ(d->text[ENTRY_MAX_LENGTH], 0);
  EXPECT_FALSE(PasteEntryText(d.get(), u"more"));
  EXPECT_FALSE(EditEntryText(d.get(), 'x', 0, false)) << "typing past 1535 is ignored";
  EXPECT_EQ(d->length, ENTRY_MAX_LENGTH);
  EXPECT_EQ(TextOf(*d), std::u16string(1528, u'a') + u"BCDEFGH") << "and changes nothing";

  // Overwriting a full text replaces a surrogate pair whole.
  const std::u16string pairAtEnd = std::u16string(1533, u'a') + u"\U0001F600";
  SetEntryText(d.get(), pairAtEnd.c_str());
  ASSERT_EQ(d->length, ENTRY_MAX_LENGTH);
  d->caret = 1533;
  EXPECT_TRUE(PasteEntryText(d.get(), u"Z"));
  EXPECT_EQ(TextOf(*d), std::u16string(1533, u'a') + u"Z");
  EXPECT_EQ(d->caret, 1534);
}

// --- the dialog on its screen ---

class EntryDialogTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    font_ = AddFixedWidthTestFont(root_);
    ASSERT_GE(font_, 0);
    SetFontId(font_, 77);
    dialog_ = std::make_unique<EntryDialog>();
    index_ = RegisterEntryDialog(dialog_.get(), 32);
    ASSERT_GT(index_, 0);
    EXPECT_EQ(SetDialogFont(dialog_.get(), 77), font_);
    gScreensLive = 1;
  }
  void TearDown() override {
    if (GetScreenLayer(index_) > 0) SetScreenLayer(index_, 0, false, false);
    dialog_.reset();
    gCurrentDialog = nullptr;
    WidgetTest::TearDown();
  }

  // Five 10 x 10 state pictures with ids first .. first + 4.
  void StatePictures(uint32_t first) {
    for (uint32_t k = 0; k < 5; ++k) {
      std::vector<uint32_t> px(100, kRed + k);
      LoadArt("state" + std::to_string(first + k) + ".tga", px, 10, 10, first + k);
    }
  }

  int32_t font_ = -1;
  int32_t index_ = -1;
  std::unique_ptr<EntryDialog> dialog_;
};

TEST_F(EntryDialogTest, OpeningLaysOutTheBoxesAndButtons) {
  StatePictures(67020);
  StatePictures(67025);
  SetDialogArt(dialog_.get(), 67020, 67025, 10, 200, 60, 200);
  char16_t result[8] = u"unset";
  OpenEntryDialog(dialog_.get(), u"hello", result, 0, 8, 0);
  EXPECT_EQ(GetScreenLayer(index_), ENTRY_DIALOG_LAYER);
  EXPECT_EQ(dialog_->caret, 5);
  // A screen without a size becomes the whole back buffer.
  const int32_t fh = TextExtent(nullptr, font_) + 2;
  EXPECT_EQ(dialog_->textBox.left, kWidth / 8);
  EXPECT_EQ(dialog_->textBox.top, (kHeight - fh) / 2);
  EXPECT_EQ(dialog_->textBox.right, kWidth / 8 + kWidth / 4);
  EXPECT_EQ(dialog_->promptBox.bottom, dialog_->textBox.top - 1);
  EXPECT_EQ(dialog_->buttons.rows[0].value, ENTRY_CANCEL_VALUE);
  EXPECT_EQ(dialog_->buttons.rows[1].value, ENTRY_ACCEPT_VALUE);
  EXPECT_EQ(ListWidgetHitTest(65, 205, true, false, 0, false).value, ENTRY_ACCEPT_VALUE);

  // Enter accepts; the text reaches the buffer, cut to its size.
  gKeyCode = ENTRY_KEY_ENTER;
  EXPECT_EQ(HandleEntryDialogKey(index_, gKeyCode), 0);
  EXPECT_EQ(GetScreenLayer(index_), 0);
  EXPECT_EQ(dialog_->confirmed, 1);
  EXPECT_EQ(dialog_->result, 0);
  EXPECT_EQ(std::u16string(result), u"hello");
  EXPECT_EQ(dialog_->resultBuffer, nullptr);

  char16_t small[4] = u"";
  OpenEntryDialog(dialog_.get(), u"longer", small, 0, 4, 0);
  CloseEntryDialog(dialog_.get(), false);
  EXPECT_EQ(std::u16string(small), u"lon") << "cut to size - 1";
}

TEST_F(EntryDialogTest, CancelButtonEmptiesTheTextBeforeItIsStored) {
  StatePictures(67020);
  SetDialogArt(dialog_.get(), 67020, 0, 10, 200, 0, 0);
  char16_t result[32] = u"unset";
  OpenEntryDialog(dialog_.get(), u"secret", result, 0, 32, 0);
  ListHit hit = ListWidgetHitTest(15, 205, false, false, 0, false);
  ASSERT_EQ(hit.value, ENTRY_CANCEL_VALUE);
  ASSERT_EQ(OfferListHit(hit), 1);
  EXPECT_EQ(GetScreenLayer(index_), 0);
  EXPECT_EQ(dialog_->result, 1);
  EXPECT_EQ(result[0], 0);
}

TEST_F(EntryDialogTest, KeepOpenDialogClosesOnlyWhenForced) {
  char16_t result[32] = u"";
  OpenEntryDialog(dialog_.get(), u"chat", result, 0, 32, 1);
  CloseEntryDialog(dialog_.get(), false);
  EXPECT_GT(GetScreenLayer(index_), 0);
  CloseEntryDialog(dialog_.get(), true);
  EXPECT_EQ(GetScreenLayer(index_), 0);
  EXPECT_EQ(std::u16string(result), u"chat");
}

TEST_F(EntryDialogTest, ClickPutsTheCaretAtTheNearerBoundary) {
  OpenEntryDialog(dialog_.get(), u"abcd", nullptr, 0, 0, 0);
  PaintEntryDialog(index_, 0);
  const int32_t* pos = dialog_->positions;
  ASSERT_EQ(pos[1] - pos[0], 4) << "three pixels and one between";
  const int32_t y = dialog_->textBox.top + 1;
  struct Case {
    int32_t x, caret;
  } cases[] = {{pos[1] + 1, 1}, {pos[1] + 2, 1}, {pos[1] + 3, 2}, {pos[0] - 1, 0}, {pos[4] + 20, 4}};
  for (const Case& c : cases) {
    ClickEntryDialog(index_, c.x, y, 0);
    EXPECT_EQ(dialog_->caret, c.caret) << c.x;
  }
  dialog_->caret = 2;
  ClickEntryDialog(index_, pos[4], dialog_->textBox.bottom + 5, 0);
  EXPECT_EQ(dialog_->caret, 2) << "outside the text box";
}

TEST_F(EntryDialogTest, CtrlVPastesTheClipboard) {
  ASSERT_TRUE(PlatformSetClipboardText(u"x!\ny"));
  OpenEntryDialog(dialog_.get(), u"ab", nullptr, 0, 0, 0);
  dialog_->filter = ENTRY_FILTER_ALPHANUMERIC;
  dialog_->caret = 1;
  gKeyCode = ENTRY_KEY_CTRL_V;
  HandleEntryDialogKey(index_, gKeyCode);
  EXPECT_EQ(TextOf(*dialog_), u"ax!yb");
  EXPECT_EQ(gLastKeyDown, 0);

  std::u16string huge(5000, u'h');
  ASSERT_TRUE(PlatformSetClipboardText(huge.c_str()));
  EXPECT_FALSE(EditEntryText(dialog_.get(), ENTRY_KEY_INSERT, 45, true));
  EXPECT_EQ(TextOf(*dialog_), u"ax!yb") << "longer than the field: nothing pasted";
}

// Dialogs that come and go leave nothing behind: a dialog made after many
// others were destroyed edits its own text, on its own screen, while
// another dialog is the current one.
TEST_F(EntryDialogTest, DestroyedDialogsLeaveTheRegistry) {
  for (int32_t i = 0; i < 12; ++i) {
    auto gone = std::make_unique<EntryDialog>();
    ASSERT_GT(RegisterEntryDialog(gone.get(), 60 + i), 0);
    SetDialogFont(gone.get(), 77);
    OpenEntryDialog(gone.get(), u"old", nullptr, 0, 0, 0);
    CloseEntryDialog(gone.get(), true);
  }
  EXPECT_EQ(gCurrentDialog, nullptr) << "the current dialog was destroyed";
  auto last = std::make_unique<EntryDialog>();
  const int32_t index = RegisterEntryDialog(last.get(), 60);
  ASSERT_GT(index, 0);
  SetDialogFont(last.get(), 77);
  OpenEntryDialog(last.get(), u"", nullptr, 0, 0, 0);
  OpenEntryDialog(dialog_.get(), u"", nullptr, 0, 0, 0);
  ASSERT_EQ(gCurrentDialog, dialog_.get());
  gKeyCode = 'x';
  HandleEntryDialogKey(index, gKeyCode);
  EXPECT_EQ(TextOf(*last), u"x");
  EXPECT_EQ(TextOf(*dialog_), u"");
  CloseEntryDialog(last.get(), true);
}

// Long text stays inside the text box, and the caret stays visible inside
// it wherever it is; a dialog opened without waiting (the chat line) shows
// its caret too.
TEST_F(EntryDialogTest, LongTextIsClippedToTheBoxAndTheCaretStaysInIt) {
  const Rect box{40, 100, 120, 112};  // 80 pixels: 20 characters of 4
  SetDialogRects(dialog_.get(), Rect{0, 0, kWidth, kHeight}, box);
  dialog_->promptBox = Rect{40, 80, 120, 92};
  dialog_->caretColour = kGreen;
  dialog_->textBoxColour = 0xFF000080u;
  const std::u16string text(50, u'w');
  OpenEntryDialog(dialog_.get(), text.c_str(), nullptr, 0, 0, 0);
  ASSERT_EQ(dialog_->caret, 50);

  // Where the text's white ink and the green caret are, in the text box's
  // rows (and one row more above and below).
  struct Found {
    int32_t inkLeft = 1 << 30, inkRight = -1, caretLeft = 1 << 30, caretRight = -1;
  };
  auto look = [&](const char* shot) {
    Clear(kBlack);
    RedrawScreens(0, 1);
    SaveScreenshot(shot);
    Found f;
    for (int32_t y = box.top - 1; y <= box.bottom; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        const uint32_t p = Pixel(x, y);
        if (p == kWhite) f.inkLeft = std::min(f.inkLeft, x), f.inkRight = std::max(f.inkRight, x);
        if (p == kGreen) f.caretLeft = std::min(f.caretLeft, x), f.caretRight = std::max(f.caretRight, x);
      }
    }
    return f;
  };
  struct Case {
    int32_t caret;
    const char* shot;
  } cases[] = {{50, "entry_long_text_caret_at_end"}, {0, "entry_long_text_caret_at_start"},
               {25, "entry_long_text_caret_in_the_middle"}};
  for (const Case& c : cases) {
    dialog_->caret = c.caret;
    const Found f = look(c.shot);
    EXPECT_GE(f.inkLeft, box.left) << c.caret;
    EXPECT_LT(f.inkRight, box.right) << c.caret;
    EXPECT_GT(f.inkRight, box.left + 60) << c.caret << ": the box is filled with text";
    ASSERT_GE(f.caretRight, 0) << c.caret << ": the caret is drawn";
    EXPECT_GE(f.caretLeft, box.left) << c.caret;
    EXPECT_LT(f.caretRight, box.right) << c.caret;
    // A click at the caret keeps it where it is.
    ClickEntryDialog(index_, f.caretLeft, box.top + 2, 0);
    EXPECT_EQ(dialog_->caret, c.caret);
  }
  // A short text starts at the box's left edge again.
  SetEntryText(dialog_.get(), u"ww");
  const Found f = look("entry_short_text");
  EXPECT_EQ(f.inkLeft, box.left + 1);
  EXPECT_EQ(f.caretLeft, box.left + 1 + 8);
}

TEST_F(EntryDialogTest, WithoutAFontTheDialogDoesNotOpen) {
  dialog_->font = -1;
  OpenEntryDialog(dialog_.get(), u"x", nullptr, 0, 0, 0);
  EXPECT_EQ(GetScreenLayer(index_), 0);
  char16_t out[8] = u"";
  EXPECT_FALSE(AskText(dialog_.get(), out, u"?", u"typed", 8)) << "returns at once, not accepted";
}

}  // namespace

namespace {

// The window closed (and the program told to end) while a modal prompt
// waits: the prompt ends as cancelled instead of waiting for ever.
TEST_F(EntryDialogTest, AClosedWindowEndsAModalPromptAsCancelled) {
  ScreenRecord* screen = ScreenAt(index_);
  ASSERT_NE(screen, nullptr);
  static ScreenDrawFn paint = nullptr;
  paint = screen->OnDraw;
  screen->OnDraw = [](int32_t index, int32_t level) {
    if (paint != nullptr) paint(index, level);
    if (gEngine.windowAlive) DestroyEngineWindow(&gEngine);
  };
  char16_t out[8] = u"x";
  EXPECT_FALSE(AskText(dialog_.get(), out, u"?", u"typed", 8));
  EXPECT_EQ(dialog_->result, 1);
  EXPECT_EQ(std::u16string(out), u"") << "a cancelled prompt gives no text";
  EXPECT_EQ(GetScreenLayer(index_), 0);
}

}  // namespace
