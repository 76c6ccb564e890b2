/*
 * Exercises the list widget in two stages: first as plain data (row table, scrolling, filtering,
 * sorting), then with a window and a screen, where pixels are read back and mouse and key input is
 * simulated. A test adds a row and shapes it through the calls that act on the current row, which
 * is the one just added. Scrolling tests set the scroll mode after filling the rows. Mouse input
 * takes two steps: a hit test yields a ListHit, and offering that hit performs the click or starts
 * the press that later mouse-over calls continue. Button, wheel, key and filter state is global,
 * so tests set it before the call under test.
 */
#include "engine/list_widget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/text_draw.h"
#include "platform/clock.h"
#include "tests/engine/test_font.h"
#include "tests/engine/widget_fixture.h"

namespace {

// --- rows and scrolling without a window ---

// A widget of 100 pixels height whose rows reach down to `contentBottom`.
void FillTall(ListWidget& w, int32_t contentBottom) {
  // One row is enough to give the content its height. With 100 pixels visible, the largest scroll
  // value is contentBottom - 100, for example 300 for 400 and 150 for 250.
  SetListRect(&w, Rect{0, 0, 100, 100});
  AddRow(&w);
  SetCurrentRowRect(&w, Rect{0, 0, 50, contentBottom});
  SetListScrollMode(&w, LIST_SCROLL_VERTICAL);
}

TEST(ListRows, RowTableGrowsAndResetEmptiesTheRowsBeyond) {
  ListWidget w(5);
  EXPECT_EQ(w.rowCapacity, 5);
  // Rows 0 to 4 fill the initial capacity exactly, so the next AddRow is the one that has to grow
  // the table.
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(AddRow(&w), i);
  EXPECT_EQ(AddRow(&w), 5);
  EXPECT_EQ(w.rowCapacity, 5 + 100) << "row + max(2 x capacity, 100)";
  AddTextCell(&w, u"row %d", 5);
  SetCurrentRowValue(&w, 7);
  // Writing to row 250 grows the table from 105: 250 + max(2 x 105, 100) = 460. The rows between 6
  // and 250 are taken in as well, so the count becomes 251.
  SetRowData(&w, 250, 'x');
  EXPECT_EQ(GetListRowCount(&w), 251) << "touching a row counts it as used";
  EXPECT_EQ(w.rowCapacity, 250 + 210);

  // Row 5 held a text and the value 7 before the reset. Handing it out again must give a blank
  // row, otherwise old cells would show up in a refilled list.
  EXPECT_EQ(ResetListRows(&w, 3), 3);
  EXPECT_EQ(AddRow(&w), 3);
  EXPECT_EQ(AddRow(&w), 4);
  EXPECT_EQ(AddRow(&w), 5);
  EXPECT_EQ(w.rows[5].cellCount, 0) << "emptied";
  EXPECT_EQ(w.rows[5].value, 0);
  EXPECT_EQ(ResetListRows(&w, 8), 8) << "a larger count takes empty rows in";
  EXPECT_EQ(w.rows[7].cellCount, 0);
  EXPECT_EQ(AddRow(&w), 8);
  // A refused reset returns the count as it stands, 9 after the last AddRow, and not an error
  // value.
  EXPECT_EQ(ResetListRows(&w, LIST_MAX_ROWS + 1), 9) << "beyond any table: unchanged";
  EXPECT_EQ(SelectRow(&w, -1), 0);
  // Read after SelectRow, which may itself change the current row, so the comparison below covers
  // SetRowState alone.
  const int32_t current = w.currentRow;
  SetRowState(&w, -1, 2);  // outside: nothing
  EXPECT_EQ(GetListRowCount(&w), 9);
  EXPECT_EQ(w.currentRow, current);
  for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(w.rows[i].state, 0) << i;
  // The limit is exclusive for row indexes: LIST_MAX_ROWS itself is already outside the table, and
  // the call returns null.
  EXPECT_EQ(AddRowText(&w, LIST_MAX_ROWS, u"far"), nullptr);
  EXPECT_EQ(AddTextCell(&w, u""), nullptr) << "an empty text adds nothing";
}

TEST(ListRows, WidgetsLeaveTheChainWhenDestroyed) {
  // Widgets created elsewhere may already be in the chain, so the test compares with the earlier
  // head and does not expect an empty chain.
  ListWidget* before = gWidgetChain;
  {
    // A new widget is linked in at the head, so b, constructed after a, points to a. At the end of
    // the block they are destroyed in reverse order, b first, and the old head must be back.
    ListWidget a(5), b(5);
    EXPECT_EQ(gWidgetChain, &b);
    EXPECT_EQ(b.next, &a);
  }
  EXPECT_EQ(gWidgetChain, before);
}

// With a vertical snap step of 20 a move is completed to the grid in its
// direction, and a scroll by 0 rounds to the nearest multiple.
TEST(ListScroll, SnapStep) {
  ListWidget w(5);
  FillTall(w, 400);
  ListBarPictures pictures{};
  pictures.snapStep = 20;
  SetListFrames(&w, &pictures);
  // With a direction, 20 + 5 = 25 goes on to 40 and 40 - 10 = 30 goes back to 20. Without one, 29
  // falls to 20, and 30, exactly halfway, goes up to 40. 300 + 30 stays at the limit of 300, which
  // is itself a multiple of 20.
  struct Case {
    int32_t from, dy, expected;
  } cases[] = {
      {0, 10, 20}, {40, -10, 20}, {29, 0, 20}, {30, 0, 40}, {40, 0, 40}, {0, -10, 0},
      {20, 5, 40}, {300, 30, 300}, {295, 10, 300},  // limited to content - inner = 300, then snapped
      {7, 0, 0},
  };
  for (const Case& c : cases) {
    SetListScrollValue(&w, c.from);
    ScrollList(&w, 0, c.dy);
    EXPECT_EQ(GetListScrollValue(&w), c.expected) << "from " << c.from << " by " << c.dy;
  }
}

TEST(ListScroll, LimitsWithoutSnapAndOnlyInTheModesDirections) {
  ListWidget w(5);
  FillTall(w, 250);
  // Content of 250 in a height of 100 leaves 150 to scroll. Overshooting in either direction stops
  // at the limit and is not rejected.
  ScrollList(&w, 0, 1000);
  EXPECT_EQ(GetListScrollValue(&w), 150);
  ScrollList(&w, 0, -1000);
  EXPECT_EQ(GetListScrollValue(&w), 0);
  ScrollList(&w, 40, 0);
  EXPECT_EQ(w.scrollX, 0) << "no horizontal bit";
  ScrollList(&w, 0, 13);
  EXPECT_EQ(GetListScrollValue(&w), 13);
}

TEST(ListFilter, PairsAllowRowsByScreenAndValue) {
  ListWidget w(5);
  SetListScreen(&w, 3);
  AddRow(&w);
  SetCurrentRowValue(&w, 42);
  SetCurrentRowFlags(&w, ROW_SELECTABLE | ROW_HAS_TEXT);
  const ListRow& row = w.rows[0];

  // A filter is a list of screen and value pairs ended by -1, and 0 in either place matches
  // anything. One matching pair is enough to allow the row. An empty list allows no selectable
  // row, whereas a null pointer means that there is no filter.
  const int32_t exact[] = {3, 42, -1};
  const int32_t anyValue[] = {3, 0, -1};
  const int32_t anyScreen[] = {0, 42, -1};
  const int32_t otherScreen[] = {4, 0, 5, 42, -1};
  const int32_t otherValue[] = {3, 41, -1};
  const int32_t nothing[] = {-1};
  struct Case {
    const int32_t* pairs;
    bool allowed;
  } cases[] = {{nullptr, true},     {exact, true},       {anyValue, true}, {anyScreen, true},
               {otherScreen, false}, {otherValue, false}, {nothing, false}};
  for (const Case& c : cases) {
    SetRowFilter(c.pairs);
    EXPECT_EQ(IsRowAllowed(&w, row), c.allowed) << (c.pairs ? c.pairs[0] : -9);
  }
  // The last filter of the loop, the empty one, is still set here. The same row that it just
  // refused passes once ROW_SELECTABLE is gone.
  w.rows[0].flags = ROW_HAS_TEXT;
  EXPECT_TRUE(IsRowAllowed(&w, w.rows[0])) << "a row that is not selectable is never filtered";
  // The filter belongs to no widget and outlives this one, so it has to be removed before another
  // test runs.
  SetRowFilter(nullptr);
}

// A table of three columns (groups 1-3) and three lines (slots 0-2),
// sorted by the numbers of column 2.
TEST(ListGroups, SortingByANumericColumnMovesWholeLines) {
  ListWidget w(20);
  const char16_t* numbers[] = {u"30", u"5", u"12"};
  // Rows are added line by line, so the row index is line * 3 + group - 1. The sort column, group
  // 2, therefore sits in rows 1, 4 and 7.
  for (int32_t line = 0; line < 3; ++line) {
    for (int32_t group = 1; group <= 3; ++group) {
      AddRow(&w);
      if (group == 2) {
        AddTextCell(&w, u"%s", numbers[line]);
      } else {
        AddTextCell(&w, u"c%d-%d", group, line);
      }
      SetRowGroup(&w, group, line, line);
      SetCurrentRowPosition(&w, group * 100, 10 + line * 20);
    }
  }
  SetListGroupMode(&w, 1);
  SetListOpenGroup(&w, 2);
  // Collects the y positions of all three cells of a line. Three equal values show that the cells
  // outside the sort column moved along with it.
  auto lineY = [&](int32_t line) {
    std::vector<int32_t> ys;
    for (int32_t group = 1; group <= 3; ++group) ys.push_back(w.rows[line * 3 + group - 1].posY);
    return ys;
  };
  // The numbers must be compared as numbers: as text, "12" would come before "30" and "30" before
  // "5". The sorted lines take the y positions 10, 30 and 50.
  ArrangeGroupedRows(&w);
  // Ascending 5, 12, 30: line 1 first, line 2 second, line 0 last.
  EXPECT_EQ(lineY(1), (std::vector<int32_t>{10, 10, 10}));
  EXPECT_EQ(lineY(2), (std::vector<int32_t>{30, 30, 30}));
  EXPECT_EQ(lineY(0), (std::vector<int32_t>{50, 50, 50}));
  EXPECT_EQ(w.scrollMode, 3);
  ArrangeGroupedRows(&w);
  EXPECT_EQ(lineY(0), (std::vector<int32_t>{50, 50, 50})) << "arranging twice gives the same positions";

  SetListGroupParam(&w, 1);  // counted from the end
  ArrangeGroupedRows(&w);
  EXPECT_EQ(lineY(0), (std::vector<int32_t>{10, 10, 10}));
  EXPECT_EQ(lineY(1), (std::vector<int32_t>{50, 50, 50}));

  // Mode 2: by the first characters; ties by the whole text.
  SetListGroupParam(&w, 0);
  SetListGroupMode(&w, 2);
  SetRowText(&w, 1, u"beta");
  SetRowText(&w, 4, u"alphaz");
  SetRowText(&w, 7, u"alpha");
  ArrangeGroupedRows(&w);
  EXPECT_EQ(lineY(2)[0], 10);
  EXPECT_EQ(lineY(1)[0], 30);
  EXPECT_EQ(lineY(0)[0], 50);
}

// --- drawing and input with the window and a screen ---

class ListWidgetTest : public WidgetTest {
 protected:
  // The base fixture comes first because the screen is added to what it sets up. The screen has
  // two handles: the id 5 given here, and the returned screen_ that the widget and the hit
  // functions use. The list starts at (10, 10), which is why later coordinates are written as 10 +
  // an offset.
  void SetUp() override {
    WidgetTest::SetUp();
    screen_ = AddScreen(5, 0, 0, kWidth, kHeight);
    CreateListWidget(&w_, 10);
    SetListScreen(&w_, screen_);
    SetListRect(&w_, Rect{10, 10, 210, 110});
    gScreensLive = 1;
    gClicked = 0;
  }
  // Takes things down in the reverse order of SetUp. The filter is cleared here too, so a test
  // that stops early at a failed assertion leaves none behind.
  void TearDown() override {
    DestroyListWidget(&w_);
    SetRowFilter(nullptr);
    WidgetTest::TearDown();
  }

  // A 10 x 10 picture of one colour.
  int32_t Square(const char* name, uint32_t colour, uint32_t id, int32_t size = 10) {
    std::vector<uint32_t> px(static_cast<size_t>(size * size), colour);
    return LoadArt(name, px, size, size, id);
  }

  // Static because a row callback is a plain function without an object. The value it receives is
  // kept in a static field that SetUp resets for each test.
  static void Clicked(int32_t value) { gClicked = value; }

  ListWidget w_;
  int32_t screen_ = 0;
  static inline int32_t gClicked = 0;
};

TEST_F(ListWidgetTest, PictureRunShowsPictureOfTheRowState) {
  Square("p0.tga", kRed, 700);
  Square("p1.tga", kGreen, 701);
  Square("p2.tga", kBlue, 702);
  // With all background colours at 0, the sampled pixel shows the picture alone. State 3 has no
  // picture in the run of three, so the cleared black stays visible.
  SetStateBackColour(&w_, 0, 0);
  for (int32_t k = 1; k < LIST_STATES; ++k) SetStateBackColour(&w_, k, 0);
  AddRow(&w_);
  // The negative number names the first picture id of a run: -700 with a count of 3 covers ids
  // 700, 701 and 702 for states 0, 1 and 2.
  ASSERT_NE(AddRowPictures(&w_, 0, -700, 3, 20, 30), nullptr);
  EXPECT_EQ(w_.rows[0].flags, ROW_HAS_PICTURES | ROW_SELECTABLE);
  const uint32_t expected[] = {kRed, kGreen, kBlue, kBlack};
  for (int32_t state = 0; state < 4; ++state) {
    Clear(kBlack);
    SetRowState(&w_, 0, state);
    DrawListWidget(&w_, false);
    EXPECT_EQ(Pixel(10 + 20 + 5, 10 + 30 + 5), expected[state]) << "state " << state;
  }
}

TEST_F(ListWidgetTest, RowsScrollUnderTheInnerRectangleAndBarsAreDrawn) {
  SetStateBackColour(&w_, 0, kGreen);
  for (int32_t i = 0; i < 10; ++i) {
    AddRow(&w_);
    // Rows are 19 high at a spacing of 20, so the last one ends at 9 * 20 + 19 = 199. That exceeds
    // the visible 100 and makes the bar appear.
    SetCurrentRowRect(&w_, Rect{0, i * 20, 150, i * 20 + 19});
    AddFrameCell(&w_, kRed, 0, 0);  // a frame needs no measure
  }
  SetListScrollMode(&w_, LIST_SCROLL_VERTICAL);
  EXPECT_EQ(w_.barsShown, LIST_SCROLL_VERTICAL);
  EXPECT_EQ(w_.contentHeight, 199);
  Clear(kBlack);
  DrawListWidget(&w_, false);
  EXPECT_EQ(Pixel(10, 10), kRed) << "the frame of row 0";
  EXPECT_EQ(Pixel(20, 15), kGreen);
  EXPECT_EQ(Pixel(209, 10 + 5), 0xFF006000u) << "up arrow";
  ScrollList(&w_, 0, 20);
  Clear(kBlack);
  DrawListWidget(&w_, false);
  EXPECT_EQ(Pixel(10, 10), kRed) << "row 1 now at the top";
  EXPECT_EQ(Pixel(20, 9), kBlack) << "nothing above the list";
}

TEST_F(ListWidgetTest, HitTestSkipsTransparentTexelsAndFindsTheRowBelow) {
  // Row 0: a full square; row 1 (drawn on top): a square whose left half is
  // transparent.
  std::vector<uint32_t> half(100, 0);
  for (int32_t y = 0; y < 10; ++y) {
    // Columns 5 to 9 become opaque, while columns 0 to 4 keep the value 0 with no alpha. At full
    // scale, x 7 is solid and x 2 is a hole.
    for (int32_t x = 5; x < 10; ++x) half[static_cast<size_t>(y * 10 + x)] = kBlue;
  }
  const int32_t full = Square("full.tga", kRed, 710);
  const int32_t halfPicture = LoadArt("half.tga", half, 10, 10, 711);
  AddRow(&w_);
  AddPictureCell(&w_, full);
  SetCurrentRowValue(&w_, 1);
  SetCurrentRowFlags(&w_, ROW_SELECTABLE | ROW_HAS_PICTURES);
  AddRow(&w_);
  AddPictureCell(&w_, halfPicture);
  SetCurrentRowValue(&w_, 2);
  SetCurrentRowFlags(&w_, ROW_SELECTABLE | ROW_HAS_PICTURES);

  // Both pictures cover the same square. The row added later is tested first, and its opaque texel
  // 7 stops the search there.
  EXPECT_EQ(ListWidgetHitTest(10 + 7, 10 + 5, true, false, 0, false).value, 2);
  EXPECT_EQ(w_.rows[1].state, 1) << "hovered";
  ListHit hit = ListWidgetHitTest(10 + 2, 10 + 5, true, false, 0, false);
  EXPECT_EQ(hit.value, 1) << "the transparent half lets the row below take it";
  EXPECT_EQ(hit.screen, screen_);
  EXPECT_EQ(w_.rows[1].state, 0) << "row 1 lost its hover";
  EXPECT_EQ(ListWidgetHitTest(10 + 12, 10 + 5, true, false, 0, false).value, 0);
  w_.rows[1].mark = 1;
  EXPECT_EQ(ListWidgetHitTest(10 + 2, 10 + 5, true, false, 0, false).value, 2) << "a marked row is hit anywhere";

  // Half scale: the opaque right half of the picture shows at x 2.5 .. 5.
  w_.rows[1].mark = 0;
  // The scale works as a divisor in thousandths, so 2000 shrinks 10 pixels to 5. A hit is mapped
  // back to the picture: x 3 reads texel 6, which is opaque, and x 2 reads texel 4, which is
  // transparent. x 6 misses row 1 but still lies on the unscaled row 0.
  SetRowCellsScale(&w_, 1, 2000);
  EXPECT_EQ(w_.rows[1].content.right, 5);
  EXPECT_EQ(ListWidgetHitTest(10 + 3, 10 + 2, true, false, 0, false).value, 2);
  EXPECT_EQ(ListWidgetHitTest(10 + 2, 10 + 2, true, false, 0, false).value, 1);
  EXPECT_EQ(ListWidgetHitTest(10 + 6, 10 + 2, true, false, 0, false).value, 1) << "outside the scaled box";
}

TEST_F(ListWidgetTest, ValueZeroDisabledAndFilteredRowsTakeNoHitOrKey) {
  for (int32_t i = 0; i < 4; ++i) {
    AddRow(&w_);
    SetCurrentRowRect(&w_, Rect{0, i * 20, 100, i * 20 + 20});
    SetCurrentRowValue(&w_, i == 0 ? 0 : 10 + i);
    SetCurrentRowFlags(&w_, ROW_SELECTABLE);
    SetCurrentRowCallback(&w_, Clicked);
    SetCurrentRowData(&w_, 'a' + i);
  }
  // This leaves each row in a different condition: row 0 has value 0, row 1 (value 11) is usable,
  // row 2 is disabled by state 4, and row 3 (value 13) is refused by the filter, which allows 11
  // on any screen.
  SetRowState(&w_, 2, 4);
  const int32_t filter[] = {0, 11, -1};
  SetRowFilter(filter);
  EXPECT_EQ(ListWidgetHitTest(15, 15, true, false, 0, false).value, 0) << "value 0";
  EXPECT_EQ(ListWidgetHitTest(15, 35, true, false, 0, false).value, 11);
  EXPECT_EQ(ListWidgetHitTest(15, 55, true, false, 0, false).value, 0) << "disabled";
  // A filtered row is hit (it covers what lies below it) but not clicked.
  const ListHit filtered = ListWidgetHitTest(15, 75, true, false, 0, false);
  EXPECT_EQ(filtered.value, 13);
  // The button is down, so the filter alone can be what keeps the callback from running.
  gLeftPressed = 1;
  EXPECT_EQ(OfferListHit(filtered), 0) << "filtered";
  EXPECT_EQ(gClicked, 0);
  gLeftPressed = 0;
  EXPECT_EQ(ListWidgetKey(0, 'a').value, 0);
  EXPECT_EQ(ListWidgetKey(0, 'b').value, 11);
  EXPECT_EQ(ListWidgetKey(screen_, 'c').value, 0);
  EXPECT_EQ(ListWidgetKey(0, 'd').value, 0);
  SetRowFilter(nullptr);
  // The key that was refused above now finds its row, which shows that the filter had blocked it
  // and not the screen or the state.
  EXPECT_EQ(ListWidgetKey(0, 'd').value, 13);
  EXPECT_EQ(ListWidgetKey(screen_ + 1, 'd').value, 0) << "another screen";
  SetScreenLayerById(5, 0);
  EXPECT_EQ(ListWidgetKey(0, 'd').value, 0) << "hidden screen";
}

TEST_F(ListWidgetTest, ClickOnRowRunsCallbackAndFillsTheClickRecord) {
  AddRow(&w_);
  SetCurrentRowRect(&w_, Rect{0, 0, 100, 20});
  SetCurrentRowValue(&w_, 77);
  SetCurrentRowFlags(&w_, ROW_SELECTABLE);
  SetCurrentRowCallback(&w_, Clicked);
  AddRow(&w_);
  SetCurrentRowRect(&w_, Rect{0, 30, 100, 50});
  SetCurrentRowValue(&w_, 78);
  SetCurrentRowFlags(&w_, ROW_SELECTABLE);
  SetCurrentRowCallback(&w_, Clicked);
  SetCurrentRowTag(&w_, 1);

  ListHit hit = ListWidgetHitTest(20, 15, false, false, 0, false);
  ASSERT_EQ(hit.value, 77);
  gLeftPressed = 1;
  const uint32_t start = PlatformMilliseconds();
  // The call itself waits while the row is shown pressed, so the elapsed time can be measured
  // around it. By the time it returns, the row has its former state again.
  EXPECT_EQ(OfferListHit(hit), 1);
  EXPECT_GE(PlatformMilliseconds() - start, LIST_CLICK_FLASH_MS) << "shown pressed for a while";
  EXPECT_EQ(gClicked, 77);
  EXPECT_EQ(gClickRecord.value, 77);
  EXPECT_EQ(gClickRecord.id, 5);
  EXPECT_EQ(gClickRecord.left, 1);
  EXPECT_EQ(w_.rows[0].state, 0) << "restored after the flash";

  // gLeftPressed is still 1, so each of the next two offers counts as a click. The tag makes the
  // state stay at 2 after the first one; without it the row would fall back as row 0 did.
  hit = ListWidgetHitTest(20, 45, false, false, 0, false);
  OfferListHit(hit);
  EXPECT_EQ(w_.rows[1].state, 2) << "a tagged row toggles";
  OfferListHit(hit);
  EXPECT_EQ(w_.rows[1].state, 0);
}

TEST_F(ListWidgetTest, WheelAndArrowKeysScrollOnlyInVerticalMode) {
  for (int32_t i = 0; i < 10; ++i) {
    AddRow(&w_);
    SetCurrentRowRect(&w_, Rect{0, i * 20, 100, i * 20 + 20});
  }
  gWheelDelta = -120;
  EXPECT_FALSE(ListMouseOver(&w_, screen_, 50, 50)) << "no vertical bit";
  EXPECT_EQ(GetListScrollValue(&w_), 0);

  SetListScrollMode(&w_, LIST_SCROLL_VERTICAL);
  EXPECT_TRUE(ListMouseOver(&w_, screen_, 50, 50));
  EXPECT_EQ(GetListScrollValue(&w_), 10);
  // A wheel delta left in place would scroll again on each of the following calls and spoil the
  // step count.
  gWheelDelta = 0;

  // A held down-arrow key: at most one step every 62 ms.
  gLastKeyDown = 40;
  int32_t steps = 0;
  const uint32_t start = PlatformMilliseconds();
  // Polls without pause, since the widget limits the rate by the clock. In 100 ms there is room
  // for steps at 0 and 62 ms, or for one alone if the previous step was very recent.
  while (PlatformMilliseconds() - start < 100) {
    if (ListMouseOver(&w_, screen_, 50, 50)) ++steps;
  }
  EXPECT_GE(steps, 1);
  EXPECT_LE(steps, 2);
  EXPECT_EQ(GetListScrollValue(&w_), 10 + 10 * steps);
  gLastKeyDown = 0;
}

TEST_F(ListWidgetTest, ThumbPressJumpsAndDragScrolls) {
  for (int32_t i = 0; i < 10; ++i) {
    AddRow(&w_);
    SetCurrentRowRect(&w_, Rect{0, i * 20, 100, i * 20 + 20});
  }
  SetListScrollMode(&w_, LIST_SCROLL_VERTICAL);  // content 200 in 100; track 100 - 24 = 76
  ListHit hit = ListWidgetHitTest(205, 10 + 12 + 38, false, false, 0, false);
  ASSERT_EQ(hit.value, LIST_HIT_VERTICAL_BAR);
  gLeftPressed = 1;
  gLeftHeld = 1;
  EXPECT_EQ(OfferListHit(hit), 1);
  EXPECT_EQ(GetListScrollValue(&w_), 100) << "38 of 76 is half of 200, limited to 100";
  EXPECT_EQ(w_.pressY, 60);
  // Back to 0 while the press remains active, so the drag is measured from pressY 60: 19 pixels of
  // a 76 pixel track move 200 pixels of content by 50.
  ScrollList(&w_, 0, -100);
  EXPECT_TRUE(ListMouseOver(&w_, screen_, 205, 60 + 19));
  EXPECT_EQ(GetListScrollValue(&w_), 200 * 19 / 76);
  // The release is noticed at the next mouse-over call, which sets pressX to -1 to mark that no
  // press is active.
  gLeftHeld = 0;
  ListMouseOver(&w_, screen_, 205, 90);
  EXPECT_EQ(w_.pressX, -1);
}

// Counts its calls in the row's number field, so the test can tell how many drag steps reported a
// move.
void Moved(ListWidget* widget, int32_t row, int32_t, int32_t) { widget->rows[row].number += 1; }

TEST_F(ListWidgetTest, DraggedRowFollowsTheMouseWithinItsRange) {
  AddRow(&w_);
  SetCurrentRowRect(&w_, Rect{20, 20, 40, 30});
  SetCurrentRowValue(&w_, 3);
  SetCurrentRowFlags(&w_, ROW_SELECTABLE);
  // The row may move 50 pixels to the right of its start at x 20 and not at all vertically. Its x
  // position thus stays between 20 and 70.
  SetCurrentRowBox(&w_, 50, 0, Moved);
  ListHit hit = ListWidgetHitTest(35, 35, false, false, 0, true);
  ASSERT_EQ(hit.value, 3);
  StartRowDrag(hit, 35, 35);
  gLeftHeld = 1;
  // From 35 to 45 the mouse moves 10 pixels, taking the row from x 20 to 30. Bit 2 of the result
  // is set while a row is being dragged and is clear once the button is up.
  EXPECT_EQ(ListMouseStep(0, 45, 60) & 2, 2);
  EXPECT_EQ(w_.rows[0].posX, 30);
  EXPECT_EQ(w_.rows[0].posY, 20) << "no vertical range";
  ListMouseStep(0, 200, 60);
  EXPECT_EQ(w_.rows[0].posX, 70) << "limited to the range";
  ListMouseStep(0, 0, 60);
  EXPECT_EQ(w_.rows[0].posX, 20);
  EXPECT_EQ(w_.rows[0].number, 3);
  gLeftHeld = 0;
  EXPECT_EQ(ListMouseStep(0, 50, 60) & 2, 0);
  EXPECT_EQ(w_.dragRow, -1);
}

TEST_F(ListWidgetTest, TextCellsMeasureAlignAndFindTheirRow) {
  const int32_t font = AddFixedWidthTestFont(root_);
  ASSERT_GE(font, 0);
  // The text cells are measured with the font on top of the stack, so it must be pushed before the
  // cell is added and popped at the end.
  PushFont(font);
  AddRow(&w_);
  ListCell* cell = AddTextCell(&w_, u"abc");
  ASSERT_NE(cell, nullptr);
  SetCurrentRowValue(&w_, 9);
  EXPECT_EQ(w_.rows[0].content.right, TextWidth(u"abc", font));
  // Centres the cell on x 50 by moving it left by half its text width.
  AlignRowCells(&w_, 50, 20, true, true, false);
  EXPECT_EQ(w_.rows[0].cells[0].x, 50 - TextWidth(u"abc", font) / 2);
  ListWidget* found = nullptr;
  EXPECT_EQ(FindRowOfScreen(5, 9, &found), 0);
  EXPECT_EQ(found, &w_);
  EXPECT_EQ(FindRowOfScreen(6, 9, &found), -1);
  // Setting the text replaces the existing cell. Adding another would leave two texts in the row
  // and a cellCount of 2.
  SetRowText(&w_, 0, u"%d", 12345);
  EXPECT_EQ(w_.rows[0].cellCount, 1);
  EXPECT_EQ(WideCompare(w_.rows[0].cells[0].text, u"12345"), 0);
  PopFont();
}

}  // namespace

namespace {

// Calls the mouse-over step with left held at (x, y) for `ms` milliseconds;
// returns how many steps scrolled.
int32_t HoldFor(ListWidget* w, int32_t screen, int32_t x, int32_t y, uint32_t ms) {
  gLeftHeld = 1;
  int32_t steps = 0;
  const uint32_t start = PlatformMilliseconds();
  while (PlatformMilliseconds() - start < ms) {
    if (ListMouseOver(w, screen, x, y)) ++steps;
  }
  gLeftHeld = 0;
  // The extra call with the button up lets the widget end the hold, so the next one starts from a
  // clean state.
  ListMouseOver(w, screen, x, y);  // let go
  return steps;
}

// The horizontal bar: the bottom strip of the inner rectangle, ending the
// arrow width before its right edge; its thumb follows scroll x, a press on
// the track jumps, a drag scrolls, the held arrows step.
TEST_F(ListWidgetTest, HorizontalBarDrawsHitsAndScrolls) {
  SetStateBackColour(&w_, 0, kGreen);
  for (int32_t i = 0; i < 2; ++i) {
    AddRow(&w_);
    SetCurrentRowRect(&w_, Rect{i * 200, 0, i * 200 + 199, 40});
    AddFrameCell(&w_, kRed, 0, 0);
  }
  SetListScrollMode(&w_, LIST_SCROLL_HORIZONTAL);
  EXPECT_EQ(w_.contentWidth, 399);
  EXPECT_EQ(w_.barsShown, LIST_SCROLL_HORIZONTAL);
  EXPECT_EQ(w_.horizontalBar.left, 10);
  EXPECT_EQ(w_.horizontalBar.top, 110 - 12);
  EXPECT_EQ(w_.horizontalBar.right, 210 - 12);
  EXPECT_EQ(w_.horizontalBar.bottom, 110);
  // The vertical amount is dropped because the mode has the horizontal bit alone.
  ScrollList(&w_, 0, 30);
  EXPECT_EQ(GetListScrollValue(&w_), 0) << "no vertical bit";

  // Track 188 - 24 = 164 for 399 of content in 200: the thumb is
  // 200 x 1000 / 399 x 164 / 1000 = 82 wide.
  Clear(kBlack);
  DrawListWidget(&w_, false);
  SaveScreenshot("list_horizontal_bar_at_0");
  const uint32_t thumb = Pixel(10 + 12 + 40, 104);
  EXPECT_NE(thumb, kBlack) << "the thumb";
  EXPECT_EQ(Pixel(10 + 12 + 90, 104), kBlack) << "beyond the thumb";
  EXPECT_EQ(Pixel(20, 30), kGreen) << "row 0";

  // A press on the track, 82 pixels in: half the track, half the content.
  ListHit hit = ListWidgetHitTest(10 + 12 + 82, 104, false, false, 0, false);
  ASSERT_EQ(hit.value, LIST_HIT_HORIZONTAL_BAR);
  EXPECT_EQ(ListWidgetHitTest(10 + 12 + 82, 96, false, false, 0, false).value, 0) << "above the bar";
  gLeftPressed = 1;
  EXPECT_EQ(OfferListHit(hit), 1);
  gLeftPressed = 0;
  // In whole numbers this is 32718 / 164 = 199, also the largest scroll value, 399 - 200.
  EXPECT_EQ(w_.scrollX, 82 * 399 / 164);
  // Dragging the thumb 41 pixels left: a quarter of the content back.
  gLeftHeld = 1;
  EXPECT_TRUE(ListMouseOver(&w_, screen_, 10 + 12 + 82 - 41, 104));
  // The drag subtracts 399 * 41 / 164 = 99 and leaves 100. The two divisions are rounded down
  // separately, so they must not be merged into one.
  EXPECT_EQ(w_.scrollX, 82 * 399 / 164 - 399 * 41 / 164);
  gLeftHeld = 0;
  ListMouseOver(&w_, screen_, 0, 0);
  EXPECT_EQ(w_.pressX, -1);

  // The rows are drawn moved by scroll x; the thumb moved with it.
  ScrollList(&w_, 1000, 0);
  EXPECT_EQ(w_.scrollX, 199) << "limited to content - inner";
  Clear(kBlack);
  DrawListWidget(&w_, false);
  SaveScreenshot("list_horizontal_bar_at_end");
  EXPECT_EQ(Pixel(10 + 200 - 199, 30), kRed) << "row 1's left frame edge, moved by the scroll";
  EXPECT_EQ(Pixel(20, 30), kGreen);
  // At scroll 199 the thumb starts 199 * 164 / 399 = 81 pixels into the track, so offset 40 is
  // empty and offset 100 lies on it.
  EXPECT_EQ(Pixel(10 + 12 + 40, 104), kBlack) << "the thumb left its start";
  EXPECT_EQ(Pixel(10 + 12 + 100, 104), thumb);

  // Held arrows: the left strip scrolls back a step at a time, at most one
  // step every 62 ms; the right strip forwards.
  const int32_t back = HoldFor(&w_, screen_, 12, 104, 100);
  EXPECT_GE(back, 1);
  EXPECT_LE(back, 2);
  EXPECT_EQ(w_.scrollX, 199 - 10 * back);
  const int32_t forward = HoldFor(&w_, screen_, 210 - 12 - 2, 104, 150);
  EXPECT_GE(forward, 1);
  // The steps forward may outnumber those back, so the limit matters: 2 back and 3 forward would
  // give 209, which is cut to 199.
  EXPECT_EQ(w_.scrollX, std::min(199, 199 - 10 * back + 10 * forward));
}

// Held vertical arrows step at most every 62 ms, up and down.
TEST_F(ListWidgetTest, HeldVerticalArrowsStepWhileHeld) {
  for (int32_t i = 0; i < 10; ++i) {
    AddRow(&w_);
    SetCurrentRowRect(&w_, Rect{0, i * 20, 100, i * 20 + 20});
  }
  SetListScrollMode(&w_, LIST_SCROLL_VERTICAL);
  // 150 ms has room for steps at 0, 62 and 124 ms, so three at most, and two if the first has to
  // wait.
  const int32_t down = HoldFor(&w_, screen_, 205, 105, 150);
  EXPECT_GE(down, 2);
  EXPECT_LE(down, 3);
  EXPECT_EQ(GetListScrollValue(&w_), 10 * down);
  const int32_t up = HoldFor(&w_, screen_, 205, 15, 150);
  EXPECT_GE(up, 1);
  EXPECT_EQ(GetListScrollValue(&w_), std::max(0, 10 * (down - up)));
  // Holding the button on the track does nothing by itself: a jump or drag needs a press that was
  // first offered through OfferListHit.
  EXPECT_EQ(HoldFor(&w_, screen_, 205, 60, 70), 0) << "on the track between the arrows";
  EXPECT_EQ(HoldFor(&w_, screen_, 150, 105, 70), 0) << "beside the bar";
}

// Fixed rows are drawn and hit in the outer rectangle without scrolling;
// the other rows only inside the inner rectangle, moved by the scroll.
TEST_F(ListWidgetTest, FixedRowsStayAndOtherRowsScrollUnderTheInnerRectangle) {
  // The inner rectangle is 80 pixels high, from y 30 to 110, while row positions are still counted
  // from the outer top at 10. The scrolling rows therefore start at content y 20, just below the
  // header.
  SetListInnerRect(&w_, Rect{10, 30, 210, 110});  // a 20 pixel header
  SetStateBackColour(&w_, 0, kGreen);
  SetStateBackColour(&w_, 2, kRed);
  AddRow(&w_);
  SetCurrentRowRect(&w_, Rect{0, 0, 50, 20});
  SetCurrentRowValue(&w_, 1);
  SetCurrentRowFlags(&w_, ROW_SELECTABLE);
  SetCurrentRowExtra(&w_, ROW_EXTRA_FIXED);
  // State 2 gives the fixed row a red background, so its pixels can be told from the green
  // scrolling rows.
  SetCurrentRowState(&w_, 2);
  AddFrameCell(&w_, kBlue, 0, 0);
  for (int32_t i = 0; i < 10; ++i) {
    AddRow(&w_);
    SetCurrentRowRect(&w_, Rect{0, 20 + i * 20, 150, 40 + i * 20});
    SetCurrentRowValue(&w_, 10 + i);
    SetCurrentRowFlags(&w_, ROW_SELECTABLE);
    AddFrameCell(&w_, kBlue, 0, 0);
  }
  SetListScrollMode(&w_, LIST_SCROLL_VERTICAL);
  EXPECT_EQ(w_.contentHeight, 200) << "fixed rows and the header do not count";
  EXPECT_EQ(w_.verticalBar.top, 30) << "the bar is the inner rectangle's";
  // Content runs from 20 to 220, which counts as 200. With 80 visible, the limit is 120.
  ScrollList(&w_, 0, 1000);
  EXPECT_EQ(GetListScrollValue(&w_), 120);
  ScrollList(&w_, 0, -80);
  ASSERT_EQ(GetListScrollValue(&w_), 40);

  struct Case {
    int32_t x, y, value;
  } cases[] = {
      {20, 15, 1},    // the fixed row, not scrolled
      {100, 15, 0},   // the header beside it: no scrolled row reaches there
      {20, 35, 12},   // content y 35 - 10 + 40 = 65: row 2
      {20, 105, 15},  // content y 135: row 5
      {180, 50, 0},   // right of the rows
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListWidgetHitTest(c.x, c.y, false, false, 0, false).value, c.value) << c.x << "," << c.y;
  }

  Clear(kBlack);
  DrawListWidget(&w_, false);
  SaveScreenshot("list_fixed_row_and_inner_rect");
  EXPECT_EQ(Pixel(30, 15), kRed) << "the fixed row";
  EXPECT_EQ(Pixel(100, 15), kBlack) << "scrolled rows are not drawn above the inner rectangle";
  EXPECT_EQ(Pixel(100, 40), kGreen);
  EXPECT_EQ(Pixel(100, 30), kBlue) << "row 2's top edge at the inner top (content y 60)";
  EXPECT_EQ(Pixel(100, 115), kBlack) << "nothing below the list";
}

}  // namespace
