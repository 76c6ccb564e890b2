#pragma once
#include <cstdint>

#include "engine/printf.h"
#include "engine/rect.h"
#include "engine/screens.h"

// The list widget: a rectangle on one screen holding rows; each row is a
// set of text, picture and frame cells placed freely inside it, shown with
// per-state colours, with an optional vertical (and horizontal) scroll bar,
// hover highlighting, a click callback, a hotkey, a sorted grouped layout
// and, for some rows, a position that can be dragged with the mouse.
//
// Every widget is linked into gWidgetChain, which the input dispatch walks;
// a widget takes hotkeys and clicks only while its owning screen is shown.
// Row coordinates are relative to the outer rectangle's corner; scrolling
// moves the rows under the inner rectangle.
//
// Display states 0-5: bit 1 hovered, bit 2 selected or pressed, 4 and above
// disabled (never hovered or hit). Operations that name a row make it the
// current row and raise the rows used to include it; the row table grows on
// demand. Main thread only.

constexpr int32_t LIST_STATES = 6;
constexpr int32_t LIST_MAX_ROWS = 100000;  // rows beyond this are never addressed
// The largest row value that a press can start a row drag with.
constexpr int32_t LIST_MAX_ROW_VALUE = 9999999;
// Arrow keys, wheel and held scroll arrows repeat at most this often.
constexpr uint32_t LIST_KEY_REPEAT_MS = 62;
// How long a clicked row is shown pressed.
constexpr uint32_t LIST_CLICK_FLASH_MS = 125;

// Row flags.
constexpr uint32_t ROW_HAS_TEXT = 1;
constexpr uint32_t ROW_HAS_PICTURES = 2;
constexpr uint32_t ROW_SELECTABLE = 4;
constexpr uint32_t ROW_MOVABLE = 256;
// Row extra bits.
constexpr uint32_t ROW_EXTRA_FIXED = 1;  // drawn and hit in the outer rectangle, never scrolled

// Scroll mode and bars-shown bits.
constexpr int32_t LIST_SCROLL_VERTICAL = 1;
constexpr int32_t LIST_SCROLL_HORIZONTAL = 2;

struct ListWidget;
using ListRowClick = void (*)(int32_t value);
using ListRowHook = void (*)(ListWidget* widget, int32_t row, int32_t x, int32_t y);

struct ListCell {
  int32_t picture;         // texture number, 0 = none
  uint32_t pictureColour;  // ARGB
  int32_t scale;           // 4000 = 100%
  uint32_t frameColour;    // ARGB, 0 = no frame
  int32_t frameThickness;  // extra thickness of the frame
  int32_t x, y;            // relative to the row position
  uint32_t textColour;
  char16_t* text;  // owned, or null
  int32_t textCapacity;
  int32_t font;
  uint32_t stateMask;   // bit 1 << k: shown in state k; 0 = every state
  uint32_t backColour;
};

struct ListRow {
  int32_t cellCount;
  int32_t cellCapacity;
  ListCell* cells;
  int32_t value;  // what a click or hotkey returns; 0 = no reaction
  int32_t state;
  uint32_t flags;
  Rect content;             // row coordinates
  int32_t posX, posY;       // where the cells are drawn
  int32_t originX, originY;  // the point the content is measured from
  ListRowClick onClick;
  int32_t visibility;  // 0 not computed, 1 outside the view, 2 inside
  uint32_t tag;        // a tagged row toggles its selected state on each click
  ListRowHook onEnter;
  ListRowHook onLeave;
  ListRowHook onMove;
  int32_t data;  // the row's hotkey
  int64_t sortKey;
  int32_t homeX, homeY;
  int32_t group, slot, number;
  uint8_t mark;  // hit anywhere in its content rectangle
  int32_t rangeX, rangeY;
  int32_t maxX, maxY, minX, minY;
  int32_t lastMouseX, lastMouseY;
  uint32_t extra;
};

struct ListBarPictures {
  int32_t track;  // texture numbers, 0 = none
  int32_t thumb;
  int32_t upArrow;
  int32_t downArrow;  // its size becomes the arrow size
  Rect fixedBar;      // left not 0: replaces the computed vertical bar
  int32_t snapStep;   // vertical snap step, 0 = none
};

struct ListWidget {
  ListWidget() = default;
  // A widget made before start-up with its initial row capacity.
  explicit ListWidget(int32_t capacity);
  ~ListWidget();
  ListWidget(const ListWidget&) = delete;
  ListWidget& operator=(const ListWidget&) = delete;

  uint32_t textColour[LIST_STATES]{};
  uint32_t backColour[LIST_STATES]{};
  int32_t scrollStepX{};
  int32_t scrollStepY{};
  const int32_t* filter{};
  Rect outer{};
  Rect inner{};
  int32_t outerWidth{}, outerHeight{};
  int32_t innerWidth{}, innerHeight{};
  int32_t rowsUsed{};
  int32_t currentRow{};
  int32_t rowCapacity{};
  ListRow* rows{};
  int32_t screen{};
  ListWidget* next{};
  int32_t scrollX{}, scrollY{};
  int32_t scrollMode{};
  int32_t barsShown{};
  Rect verticalBar{};
  Rect horizontalBar{};
  int32_t arrowWidth{}, arrowHeight{};
  ListBarPictures barPictures{};
  uint8_t hasBarPictures{};
  int32_t contentWidth{}, contentHeight{};
  int32_t pressX{}, pressY{};  // thumb drag, -1 = none
  int32_t groupMode{};
  int32_t groupParam{};
  int32_t openGroup{};
  int32_t dragRow{};  // -1 = none
  bool linked = false;  // in gWidgetChain
};


extern ListWidget* gWidgetChain;

// Defaults, a row table of `capacity` rows and the widget linked at the head
// of the chain (an already linked widget is emptied and keeps its place).
bool CreateListWidget(ListWidget* widget, int32_t capacity);
bool InitListWidget(ListWidget* widget, int32_t capacity);
// Frees the rows and takes the widget out of the chain.
void DestroyListWidget(ListWidget* widget);

// --- rows ---
int32_t AddRow(ListWidget* widget);
int32_t ResetListRows(ListWidget* widget, int32_t n);
int32_t SelectRow(ListWidget* widget, int32_t n);
int32_t GetListRowCount(const ListWidget* widget);
ListRow* GetListRow(ListWidget* widget, int32_t n);  // null outside the rows used

ListCell* SetRowTextV(ListWidget* widget, int32_t n, const char16_t* format, FormatArgs args);
ListCell* AddRowTextV(ListWidget* widget, int32_t n, const char16_t* format, FormatArgs args);
ListCell* AddTextCellV(ListWidget* widget, const char16_t* format, FormatArgs args);
template <typename... Args>
ListCell* SetRowText(ListWidget* widget, int32_t n, const char16_t* format, const Args&... args) {
  ListCell* cell = nullptr;
  CallWithFormatArgs([&](FormatArgs list) { cell = SetRowTextV(widget, n, format, list); }, args...);
  return cell;
}
template <typename... Args>
ListCell* AddRowText(ListWidget* widget, int32_t n, const char16_t* format, const Args&... args) {
  ListCell* cell = nullptr;
  CallWithFormatArgs([&](FormatArgs list) { cell = AddRowTextV(widget, n, format, list); }, args...);
  return cell;
}
template <typename... Args>
ListCell* AddTextCell(ListWidget* widget, const char16_t* format, const Args&... args) {
  ListCell* cell = nullptr;
  CallWithFormatArgs([&](FormatArgs list) { cell = AddTextCellV(widget, format, list); }, args...);
  return cell;
}
ListCell* AddRowPicture(ListWidget* widget, int32_t n, int32_t picture);
ListCell* AddPictureCell(ListWidget* widget, int32_t picture);
// count consecutive pictures at (x, y), picture i shown in state i only;
// returns the first cell added.
ListCell* AddRowPictures(ListWidget* widget, int32_t n, int32_t first, int32_t count, int32_t x, int32_t y);
ListCell* AddPictureCells(ListWidget* widget, int32_t first, int32_t count, int32_t x, int32_t y);
ListCell* AddFrameCell(ListWidget* widget, uint32_t colour, uint32_t mask, int32_t thickness);

void SetRowState(ListWidget* widget, int32_t n, int32_t state);
void SetCurrentRowState(ListWidget* widget, int32_t state);
void SetRowStateMasked(ListWidget* widget, int32_t n, int32_t state);
void SetCurrentRowStateMasked(ListWidget* widget, int32_t state);
void SetCurrentRowFlags(ListWidget* widget, uint32_t flags);
void SetCurrentRowRect(ListWidget* widget, const Rect& rect);
bool GetRowRect(const ListWidget* widget, int32_t row, Rect* out);
void SetRowPosition(ListWidget* widget, int32_t n, int32_t x, int32_t y);
void SetCurrentRowPosition(ListWidget* widget, int32_t x, int32_t y);
void SetCurrentRowBox(ListWidget* widget, int32_t rangeX, int32_t rangeY, ListRowHook onMove);
void SetRowCallback(ListWidget* widget, int32_t n, ListRowClick onClick);
void SetCurrentRowCallback(ListWidget* widget, ListRowClick onClick);
void SetCurrentRowCallbacks(ListWidget* widget, ListRowHook onEnter, ListRowHook onLeave);
void SetCurrentRowValue(ListWidget* widget, int32_t value);
void ScrollToRow(ListWidget* widget, int32_t value);
// The first row with the value (not 0) among the widgets owned by that
// screen, in chain order; -1 (and *out null) when none or the id is not a
// screen.
int32_t FindRowOfScreen(int32_t screenId, int32_t value, ListWidget** out);
void SetRowData(ListWidget* widget, int32_t n, int32_t data);
void SetCurrentRowData(ListWidget* widget, int32_t data);
void SetCurrentRowExtra(ListWidget* widget, uint32_t extra);
void SetCurrentRowTag(ListWidget* widget, uint32_t tag);
void SetCurrentRowMark(ListWidget* widget, uint8_t mark);
uint8_t GetCurrentRowMark(ListWidget* widget);
void SetRowGroup(ListWidget* widget, int32_t group, int32_t slot, int32_t number);
void SetStateTextColour(ListWidget* widget, int32_t state, uint32_t colour);
void SetStateBackColour(ListWidget* widget, int32_t state, uint32_t colour);
void SetRowCellsScale(ListWidget* widget, int32_t row, int32_t scale);
void AlignRowCells(ListWidget* widget, int32_t x, int32_t y, bool centreX, bool centreY, bool pictures);
void CentreRowTexts(ListWidget* widget, bool centreX, bool centreY);
void RemeasureRow(ListWidget* widget);

// --- the widget ---
void SetListRect(ListWidget* widget, const Rect& rect);
void SetListInnerRect(ListWidget* widget, const Rect& rect);
void SetListScrollMode(ListWidget* widget, int32_t mode);
void SetListScreen(ListWidget* widget, int32_t index);
int32_t GetListScreen(const ListWidget* widget);
void SetListScrollValue(ListWidget* widget, int32_t y);
int32_t GetListScrollValue(const ListWidget* widget);
void SetListGroupMode(ListWidget* widget, int32_t mode);
void SetListGroupParam(ListWidget* widget, int32_t param);
int32_t GetListGroupParam(const ListWidget* widget);
void SetListOpenGroup(ListWidget* widget, int32_t group);
int32_t GetListOpenGroup(const ListWidget* widget);
void SetListFrames(ListWidget* widget, const ListBarPictures* pictures);
// Pairs (screen index, row value) ended by a negative screen index, given to
// every widget of the chain; null clears the filter.
void SetRowFilter(const int32_t* pairs);
// Whether the filter lets the row take clicks and hotkeys.
bool IsRowAllowed(const ListWidget* widget, const ListRow& row);

void ScrollList(ListWidget* widget, int32_t dx, int32_t dy);
void ArrangeGroupedRows(ListWidget* widget);
void DrawListWidget(ListWidget* widget, bool present);

// --- input (called by the input dispatch) ---
//
// Points come in window coordinates; each widget compares them in its
// screen's own coordinates (less the screen's layout origin, Screens), and
// the hits and row callbacks get those.
bool ListMouseOver(ListWidget* widget, int32_t screen, int32_t x, int32_t y);
ListHit ListWidgetHitTest(int32_t x, int32_t y, bool hover, bool redraw, int32_t screen, bool press);
ListHit ListWidgetKey(int32_t screen, int32_t key);
int32_t ListWidgetHandleHit(ListWidget* widget, const ListHit& hit);
// Offers the hit to each widget of the chain until one takes it; 1 when one
// did.
int32_t OfferListHit(const ListHit& hit);
// Makes the hit row the widget's drag row and current row, and records the
// press position as the drag's last mouse position.
void StartRowDrag(const ListHit& hit, int32_t x, int32_t y);
// One step of a row drag with the mouse at (x, y): the origin follows the
// mouse on the axes with a range, within the limits; onMove is called.
// False when the widget has no drag row that is movable.
bool MoveDragRow(ListWidget* widget, int32_t x, int32_t y);

// Hands the input dispatch its entries into the widgets (every
// CreateListWidget does it).
void ConnectListInput();
// The mouse-over step of every widget for screen s (any widget for 0) and,
// in the step for 0, the drag of each widget's drag row: bit 1 when
// something changed, bit 2 when a row was dragged.
int32_t ListMouseStep(int32_t screen, int32_t x, int32_t y);

// --- the names the screens use for some of the above ---
// Row n current (appended when n is the row count) and placed at (x, y).
void SetRowColours(ListWidget* widget, int32_t n, int32_t x, int32_t y);
void SetCurrentRowColours(ListWidget* widget, int32_t x, int32_t y);
// The rows used: the index at which the next row is appended.
int32_t GetCurrentRow(const ListWidget* widget);
// The first used row with the value made current and brought into view; its
// index, -1 when none.
int32_t FindRowByValue(ListWidget* widget, int32_t value);
