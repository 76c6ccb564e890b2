/*
 * Keeps scrolling lists made of rows, whose cells hold text, pictures or frames, and measures,
 * draws, scrolls and hit-tests them. Building calls make a row current and append cells;
 * MeasureRow turns the cells into the row's content box, ComputeContent turns the boxes into the
 * scrollable size and the bars to show, and drawing and hit testing both read these results.
 * Widgets link themselves into one global chain, which the input functions walk after
 * ConnectListInput has put them into gWidgetInput. Rows are stored relative to the outer rectangle
 * before scrolling, so code that changes a scroll position or a content box must also set the
 * row's visibility back to 0. Growing a row or cell array can move it, so a kept row or cell
 * pointer lasts only until the next such call.
 */
#include "engine/list_widget.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/engine_dx9.h"
#include "engine/fonts.h"
#include "engine/math_util.h"
#include "engine/primitives.h"
#include "engine/text_draw.h"
#include "engine/text_lines.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "platform/clock.h"

// Head of the chain linked through ListWidget::next, newest widget first. The chain owns nothing:
// a widget has to be taken out by DestroyListWidget before its memory goes away.
ListWidget* gWidgetChain = nullptr;

namespace {

// Indexed by row state. Bit 0 is the hover bit, bit 1 the selected bit and 4 the disabled state,
// so 3 is a selected row under the mouse. Entries 4 and 5 are alike because hovering does not
// change a disabled row.
constexpr uint32_t kDefaultText[LIST_STATES] = {0xFF101010u, 0xFFFFFFFFu, 0xFF00E000u,
                                                0xFF00FF00u, 0xFF0000FFu, 0xFF0000FFu};
constexpr uint32_t kDefaultBack[LIST_STATES] = {0xFFA0A0A0u, 0xFFB0B0B0u, 0xFFA0A0A0u,
                                                0xFFB0B0B0u, 0xFF909090u, 0xFF909090u};
// Reaches the screen only for a cell with a state mask; DrawRow takes the widget's state colours
// for cells whose mask is 0.
constexpr uint32_t kCellTextColour = 0x00C0C0C0u;
constexpr uint32_t kTrackColour = 0xFF000060u;
constexpr uint32_t kUpArrowColour = 0xFF006000u;
constexpr uint32_t kArrowColour = 0x00006000u;
constexpr uint32_t kThumbColour = 0x00007070u;

// Borrowed list of pairs that InitListWidget hands to widgets set up after SetRowFilter was
// called. Only the pointer is kept, so the list has to outlive its use.
const int32_t* gRowFilter = nullptr;
// When the arrow keys and the held scroll arrows may scroll again.
uint32_t gNextKeyScroll = 0;
uint32_t gNextArrowScroll = 0;

// Tests a repeat timer and, when it has run out, starts the next interval at once. Callers
// therefore put this test last in a condition, or the interval would be spent without a scroll.
// The signed difference survives the wrap of the millisecond counter: next 0xFFFFFFF0 and now 0x10
// differ by 0x20, which counts as due. The timers are shared by all lists.
bool Due(uint32_t& next) {
  const uint32_t now = PlatformMilliseconds();
  if (static_cast<int32_t>(now - next) < 0) return false;
  next = now + LIST_KEY_REPEAT_MS;
  return true;
}

// Right and bottom edges are outside, so two rectangles that share an edge never both contain a
// point.
bool Inside(int32_t x, int32_t y, const Rect& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

void FreeCell(ListCell& cell) {
  std::free(cell.text);
  cell.text = nullptr;
  cell.textCapacity = 0;
}

// Releases the cell texts before the array that holds their pointers, then puts the row back to
// its defaults. A row already cleared has no cells, so clearing it again changes nothing.
void ClearRow(ListRow& row) {
  for (int32_t i = 0; i < row.cellCount; ++i) FreeCell(row.cells[i]);
  std::free(row.cells);
  row = ListRow{};
}

// Makes room for row n; false when n cannot be a row.
bool EnsureRow(ListWidget* w, int32_t n) {
  if (w == nullptr || n < 0 || n >= LIST_MAX_ROWS) return false;
  if (n < w->rowCapacity) return true;
  // Grows well past n so that adding rows one by one rarely reallocates: with capacity 100, row
  // 100 gives 100 + 200 = 300 rows, and an empty widget starts at 100. The sum is made in 64 bits
  // so that doubling cannot overflow before the limit is applied.
  int64_t grown = static_cast<int64_t>(n) + std::max<int64_t>(2LL * w->rowCapacity, 100);
  if (grown > LIST_MAX_ROWS) grown = LIST_MAX_ROWS;
  // The result goes into a local first, so a failed realloc leaves the old rows and their capacity
  // in place.
  void* rows = std::realloc(w->rows, static_cast<size_t>(grown) * sizeof(ListRow));
  if (rows == nullptr) return false;
  w->rows = static_cast<ListRow*>(rows);
  // realloc leaves the added part uninitialised. Constructing every new row here is what lets
  // ClearRow and MeasureRow run on rows that were never filled.
  for (int64_t i = w->rowCapacity; i < grown; ++i) new (&w->rows[i]) ListRow{};
  w->rowCapacity = static_cast<int32_t>(grown);
  return true;
}

// Row n made current and counted as used; null when it cannot be a row.
ListRow* TouchRow(ListWidget* w, int32_t n) {
  // Touching a row past the end also brings the rows between into use, as empty rows: with 3 rows
  // used, touching row 5 makes the count 6.
  if (!EnsureRow(w, n)) return nullptr;
  w->currentRow = n;
  if (w->rowsUsed < n + 1) w->rowsUsed = n + 1;
  return &w->rows[n];
}

// After ResetListRows the current row is one past the last, so the first call through here adds a
// row. This holds for every function built on it, including those that only read.
ListRow* CurrentRow(ListWidget* w) { return w ? TouchRow(w, w->currentRow) : nullptr; }

// Adds a zeroed cell at the end of the row; the capacity goes 0, 4, 8, 16. The returned pointer is
// good until the next cell is added to the same row, which may move the array.
ListCell* AppendCell(ListRow& row) {
  if (row.cellCount == row.cellCapacity) {
    const int32_t capacity = row.cellCapacity < 4 ? 4 : row.cellCapacity * 2;
    void* cells = std::realloc(row.cells, static_cast<size_t>(capacity) * sizeof(ListCell));
    if (cells == nullptr) return nullptr;
    row.cells = static_cast<ListCell*>(cells);
    row.cellCapacity = capacity;
  }
  ListCell& cell = row.cells[row.cellCount++];
  // The slot may hold stale bytes from malloc or from a dropped cell. Zero also has a meaning
  // here: no text, no picture, no frame, and a state mask of 0, which shows the cell in every
  // state.
  std::memset(&cell, 0, sizeof(cell));
  return &cell;
}

// A texture number (a negative id looked up) when it is a valid texture; 0
// otherwise.
int32_t ValidPicture(int32_t picture) {
  // Negated in 64 bits because the lowest 32-bit value has no positive counterpart.
  if (picture < 0) picture = FindTexture(static_cast<uint32_t>(-static_cast<int64_t>(picture)));
  if (picture < 1 || picture >= gEngine.textureCount) return 0;
  return picture;
}

// Looks the picture up again at each use instead of relying on the check made when the cell was
// added, and also demands a loaded texture. Callers treat null as a cell without a box.
const TextureRecord* PictureOf(const ListCell& cell) {
  if (cell.picture < 1 || cell.picture >= gEngine.textureCount) return nullptr;
  const TextureRecord* record = TextureRecordOf(cell.picture);
  return record != nullptr && record->texture != nullptr ? record : nullptr;
}

// A scale of 0 means unscaled. Otherwise the unit is 4000 for natural size, so 2000 halves a
// length.
int32_t Scaled(int32_t value, int32_t scale) { return scale != 0 ? ScaleBy4000(value, scale) : value; }

// A picture cell's box relative to the row position.
bool PictureBox(const ListCell& cell, Rect* box) {
  const TextureRecord* record = PictureOf(cell);
  if (record == nullptr) return false;
  // The record's draw offset shifts the picture left and up from the cell position, and is scaled
  // with it so that the box matches the scaled picture.
  const int32_t left = cell.x - Scaled(record->drawOffsetX, cell.scale);
  const int32_t top = cell.y - Scaled(record->drawOffsetY, cell.scale);
  *box = Rect{left, top, left + Scaled(record->width, cell.scale), top + Scaled(record->height, cell.scale)};
  return true;
}

// Sets the content box to the union of the text and picture boxes, moved by the row's origin. With
// origin (10, 20), a 50 by 12 text at (0, 0) and a 16 by 16 picture at (60, 0) give {10, 20, 86,
// 36}. A row without such cells gets an empty box at its origin. Must run after any change to a
// cell's place, font, scale or text.
void MeasureRow(ListRow& row) {
  bool any = false;
  Rect all{};
  for (int32_t i = 0; i < row.cellCount; ++i) {
    const ListCell& cell = row.cells[i];
    Rect box;
    // A frame is drawn around the content box, so it must not take part in computing it.
    if (cell.frameColour != 0) continue;
    if (cell.text != nullptr) {
      box = Rect{cell.x, cell.y, cell.x + TextWidth(cell.text, cell.font), cell.y + TextExtent(cell.text, cell.font)};
    } else if (!PictureBox(cell, &box)) {
      continue;
    }
    // The first box is taken as it is. Merging it with the zero rectangle would stretch the
    // content to the row's origin even when no cell lies there.
    if (!any) {
      all = box;
      any = true;
    } else {
      all = Rect{std::min(all.left, box.left), std::min(all.top, box.top), std::max(all.right, box.right),
                 std::max(all.bottom, box.bottom)};
    }
  }
  if (!any) all = Rect{};
  row.content = Rect{all.left + row.originX, all.top + row.originY, all.right + row.originX, all.bottom + row.originY};
  // 0 means not yet known; DrawListWidget then decides again whether the row is in view.
  row.visibility = 0;
}

// Index of the first picture cell that is not a frame, or -1. An index rather than a pointer is
// returned so that it still holds if the cell array moves.
int32_t FirstPictureCell(const ListRow& row) {
  for (int32_t i = 0; i < row.cellCount; ++i) {
    if (row.cells[i].picture != 0 && row.cells[i].frameColour == 0) return i;
  }
  return -1;
}

const char16_t* FirstText(const ListRow& row) {
  for (int32_t i = 0; i < row.cellCount; ++i) {
    if (row.cells[i].text != nullptr) return row.cells[i].text;
  }
  return nullptr;
}

bool HasPictureCells(const ListRow& row) { return FirstPictureCell(row) >= 0; }

// Index 0 stands for no screen and is never shown. A widget whose screen was not set therefore
// takes no part in the mouse or the keys.
int32_t ScreenShown(int32_t index) { return index > 0 && GetScreenLayer(index) > 0; }

int32_t ScreenIdOf(int32_t index) {
  const ScreenRecord* record = ScreenAt(index);
  return record ? record->id : 0;
}

// Whether the point on screen s reaches it: s is the uppermost screen
// there, or only pass-through screens lie above it at the point; nothing
// under a modal screen is reached.
bool PointReachesScreen(int32_t s, int32_t x, int32_t y) {
  int32_t t = FindScreenAtPoint(x, y, 3, 0);
  // Each step asks for the next screen at the point below t. The walk ends at s, at the bottom, or
  // at the first screen that does not let the point through.
  while (t > 0 && t != s) {
    if (!ScreenHasFlag(t, SCREEN_PASS_THROUGH)) return false;
    t = FindScreenAtPoint(x, y, 3, t);
  }
  return t == s && t > 0;
}

// While this holds, ListWidgetHitTest changes no hover state and searches no screens of its own
// accord. Screens on layer 0 or below are not counted.
bool AnyScreenResizing() {
  const ScreenManager* m = gScreenManager;
  if (m == nullptr) return false;
  for (int32_t i = 0; i < m->zCount; ++i) {
    const ScreenRecord* record = ScreenAt(m->zOrder[i]);
    if (record && record->layer > 0 && record->resizing) return true;
  }
  return false;
}

// The content height and width and which bars show, from the rows.
void ComputeContent(ListWidget* w) {
  int32_t right = 0, bottom = 0;
  for (int32_t i = 0; i < w->rowsUsed; ++i) {
    const ListRow& row = w->rows[i];
    // Fixed rows stay in place when the list scrolls, so they must not enlarge the range it can
    // scroll over.
    if (row.extra & ROW_EXTRA_FIXED) continue;
    right = std::max(right, row.content.right);
    bottom = std::max(bottom, row.content.bottom);
  }
  // Row coordinates start at the outer rectangle, but the view starts at the inner one, so the
  // margin between them is taken off. With an inner top 20 below the outer top and the lowest row
  // ending at 300, the content is 280 high; an inner height of 200 then shows the vertical bar.
  w->contentWidth = right - (w->inner.left - w->outer.left);
  w->contentHeight = bottom - (w->inner.top - w->outer.top);
  w->barsShown = 0;
  if ((w->scrollMode & LIST_SCROLL_VERTICAL) && w->contentHeight > w->innerHeight) {
    w->barsShown |= LIST_SCROLL_VERTICAL;
  }
  if ((w->scrollMode & LIST_SCROLL_HORIZONTAL) && w->contentWidth > w->innerWidth) {
    w->barsShown |= LIST_SCROLL_HORIZONTAL;
  }
}

// The vertical bar as drawn and hit: the fixed rectangle of the bar
// pictures when one is set.
Rect VerticalBar(const ListWidget* w) {
  // A left edge of 0 marks the fixed bar as unset, so a fixed bar cannot begin at column 0.
  if (w->hasBarPictures && w->barPictures.fixedBar.left != 0) return w->barPictures.fixedBar;
  return w->verticalBar;
}

// The view of a row in row coordinates.
Rect RowView(const ListWidget* w, const ListRow& row) {
  // A fixed row is seen through the whole outer rectangle; a scrolling row through the inner one
  // moved by the scroll position. With the inner top 20 below the outer top, scrollY 100 and inner
  // height 200, the view covers rows from 120 to 320.
  if (row.extra & ROW_EXTRA_FIXED) return Rect{0, 0, w->outerWidth, w->outerHeight};
  const int32_t left = w->inner.left - w->outer.left + w->scrollX;
  const int32_t top = w->inner.top - w->outer.top + w->scrollY;
  return Rect{left, top, left + w->innerWidth, top + w->innerHeight};
}

// Right and bottom are compared with >=, so a row that merely touches the view's left or top edge
// still counts as visible. The clip rectangle keeps such a row from painting outside.
bool Overlaps(const Rect& content, const Rect& view) {
  return content.left < view.right && content.right >= view.left && content.top < view.bottom &&
         content.bottom >= view.top;
}

// The point (x, y) on the screen in row coordinates.
void ToRow(const ListWidget* w, const ListRow& row, int32_t x, int32_t y, int32_t* px, int32_t* py) {
  // Must stay the exact reverse of the base position in DrawRow; otherwise the mouse hits a
  // different place from the one drawn.
  const bool fixed = (row.extra & ROW_EXTRA_FIXED) != 0;
  *px = x - w->outer.left + (fixed ? 0 : w->scrollX);
  *py = y - w->outer.top + (fixed ? 0 : w->scrollY);
}

// First tests the visible part of the content box. A marked row, or one without pictures, is then
// hit anywhere in that box. Other rows are tested by pixel: one texel that is not fully
// transparent is a hit at once, while a picture that is not under the point, or is transparent
// there, turns the answer to a miss unless a later picture hits.
bool RowHit(const ListWidget* w, const ListRow& row, int32_t x, int32_t y) {
  int32_t px, py;
  ToRow(w, row, x, y, &px, &py);
  if (!Inside(px, py, IntersectRects(row.content, RowView(w, row)))) return false;
  if (row.mark || !HasPictureCells(row)) return true;
  bool hit = true;
  for (int32_t i = 0; i < row.cellCount; ++i) {
    const ListCell& cell = row.cells[i];
    if (cell.picture == 0 || cell.frameColour != 0) continue;
    Rect box;
    if (!PictureBox(cell, &box)) continue;
    box.left += row.posX;
    box.right += row.posX;
    box.top += row.posY;
    box.bottom += row.posY;
    if (!Inside(px, py, box)) {
      hit = false;
      continue;
    }
    // The point is brought back to the picture's natural size, because the texel is looked up in
    // the unscaled texture: at scale 2000, 10 pixels into the box is texel 20.
    const int32_t tx = UnscaleBy4000(px - box.left, cell.scale);
    const int32_t ty = UnscaleBy4000(py - box.top, cell.scale);
    uint32_t colour = 0;
    if (!TexelHitTest(cell.picture, tx, ty, &colour)) continue;
    // The top byte is alpha, so half-transparent texels count as part of the row.
    if ((colour >> 24) > 0) return true;
    hit = false;
  }
  return hit;
}

// A row that the filter refuses is shown as disabled without changing its stored state, so its
// hover and selection come back when the filter is lifted.
int32_t EffectiveState(const ListWidget* w, const ListRow& row) {
  return IsRowAllowed(w, row) ? row.state : 4;
}

// Formats into the shared buffer and copies the result into a new cell. An empty result adds no
// cell, though the row itself has already been touched by the caller. If the text cannot be
// allocated, the cell stays in the row without text and is still returned, so a non-null result
// does not prove that there is a text.
ListCell* AddText(ListWidget* w, ListRow* row, const char16_t* format, FormatArgs args) {
  if (row == nullptr) return nullptr;
  FormatV(gFormatBuffer, format, args);
  // gFormatBuffer is overwritten by the next formatting call, hence the copy of length + 1
  // characters, terminator included.
  const int32_t length = WideLength(gFormatBuffer);
  if (length == 0) return nullptr;
  ListCell* cell = AppendCell(*row);
  if (cell == nullptr) return nullptr;
  // The font is remembered per cell, so a later change of the current font affects neither
  // measuring nor drawing.
  cell->font = CurrentFont();
  cell->textColour = kCellTextColour;
  cell->scale = 4000;
  cell->text = static_cast<char16_t*>(std::malloc(static_cast<size_t>(length + 1) * sizeof(char16_t)));
  if (cell->text != nullptr) {
    std::memcpy(cell->text, gFormatBuffer, static_cast<size_t>(length + 1) * sizeof(char16_t));
    cell->textCapacity = length + 1;
  }
  row->flags |= ROW_HAS_TEXT;
  MeasureRow(*row);
  (void)w;
  return cell;
}

// Appends a picture at the row's position in natural size. An unknown picture returns null and
// leaves the row as it was. The row is measured at once, so a caller that then moves the cell has
// to measure it again.
ListCell* AddPicture(ListRow* row, int32_t picture) {
  if (row == nullptr) return nullptr;
  const int32_t number = ValidPicture(picture);
  if (number == 0) return nullptr;
  ListCell* cell = AppendCell(*row);
  if (cell == nullptr) return nullptr;
  cell->picture = number;
  cell->pictureColour = 0xFFFFFFFFu;
  cell->scale = 4000;
  row->flags |= ROW_HAS_PICTURES;
  MeasureRow(*row);
  return cell;
}

// Adds one picture per row state, all at the same place, so that a change of state switches the
// picture. With first 50 and count 4, textures 50 to 53 serve states 0 to 3. A negative first
// counts through ids instead: -50, -51 and so on.
ListCell* AddPictures(ListRow* row, int32_t first, int32_t count, int32_t x, int32_t y) {
  if (row == nullptr) return nullptr;
  // Kept as an index because the appends below may move the cell array.
  const int32_t firstIndex = row->cellCount;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t picture = first < 0 ? first - i : first + i;
    ListCell* cell = AddPicture(row, picture);
    // A picture that is not found leaves its state without a picture; the others keep their own
    // states because the mask comes from i, not from the number of cells added.
    if (cell == nullptr) continue;
    cell->x = x;
    cell->y = y;
    // Shifting a 32-bit value by 32 or more is undefined, so pictures from the 33rd on share the
    // top bit.
    cell->stateMask = i < 32 ? (1u << i) : 0x80000000u;
  }
  // This replaces the flags instead of adding to them, so ROW_HAS_TEXT and ROW_MOVABLE are lost
  // here. Call SetCurrentRowBox after adding the pictures.
  row->flags = ROW_HAS_PICTURES | ROW_SELECTABLE;
  // AddPicture measured each cell at (0, 0), before x and y were stored.
  MeasureRow(*row);
  return row->cellCount > firstIndex ? &row->cells[firstIndex] : nullptr;
}

void MarkForRedraw(int32_t screen, int32_t* redrawScreen, bool* several) {
  // 0 means that no screen has been noted yet. Once a second, different screen turns up, the
  // caller redraws everything instead of one area.
  if (*redrawScreen == 0) {
    *redrawScreen = screen;
  } else if (*redrawScreen != screen) {
    *several = true;
  }
}

// Shows the row as selected for LIST_CLICK_FLASH_MS and then puts the old state back. The wait
// keeps the thread busy and handles no messages, so the program stands still meanwhile.
void FlashRow(ListRow& row) {
  const int32_t saved = row.state;
  row.state = 2;
  RedrawScreens(0, 1);
  // Subtracting unsigned times stays right when the millisecond counter wraps during the wait.
  const uint32_t start = PlatformMilliseconds();
  while (PlatformMilliseconds() - start < LIST_CLICK_FLASH_MS) {
  }
  row.state = saved;
  RedrawScreens(0, 1);
}

void DrawBarStrip(const Rect& strip, int32_t picture, uint32_t colour, const Rect& clip) {
  // A picture is drawn in its natural size from the strip's top left corner and is not stretched
  // to the strip. Only the plain rectangle follows the strip's size.
  if (picture > 0) {
    DrawSpriteById(picture, static_cast<float>(strip.left), static_cast<float>(strip.top), &clip, 0xFFFFFFFFu, 0.0f,
                   4000, 0, nullptr);
  } else {
    Rect r = strip;
    FillRectangle(&r, colour, &clip);
  }
}

// Draws track, arrows and thumb. With a bar from 0 to 200 and arrows of 12 the track is 176;
// content height 1000, inner height 200 and scrollY 500 put the thumb at 12 + 500 * 176 / 1000 =
// 100, with height 200 * 176 / 1000 = 35. The caller must make sure that the content height is
// above 0, as it is a divisor.
void DrawVerticalBar(ListWidget* w, const Rect& clip) {
  const bool pictures = w->hasBarPictures != 0;
  const Rect bar = VerticalBar(w);
  // With a fixed bar, the bar's own height stands for the visible part when the thumb is sized.
  const int32_t visible = pictures && w->barPictures.fixedBar.left != 0 ? bar.bottom - bar.top : w->innerHeight;
  const int32_t ah = w->arrowHeight;
  const Rect up{bar.left, bar.top, bar.right, bar.top + ah};
  const Rect down{bar.left, bar.bottom - ah, bar.right, bar.bottom};
  const int32_t track = bar.bottom - bar.top - 2 * ah;
  const int64_t ch = w->contentHeight;
  const int32_t thumbTop = bar.top + ah + static_cast<int32_t>((w->scrollY * 1000LL / ch) * track / 1000);
  const int32_t thumbHeight = static_cast<int32_t>((visible * 1000LL / ch) * track / 1000);
  const Rect thumb{bar.left, thumbTop, bar.right, thumbTop + thumbHeight};
  const Rect barClip = IntersectRects(bar, clip);

  if (!pictures) {
    Rect r = bar;
    FillRectangle(&r, kTrackColour, &clip);
  } else if (const TextureRecord* tile = TextureRecordOf(w->barPictures.track); tile && tile->height > 0) {
    // Only whole tiles are laid, so a remainder shorter than a tile stays unpainted. The height
    // test before the loop is needed because a tile of height 0 would never advance.
    for (int32_t top = bar.top; top + tile->height <= bar.bottom; top += tile->height) {
      DrawSpriteById(w->barPictures.track, static_cast<float>(bar.left), static_cast<float>(top), &barClip,
                     0xFFFFFFFFu, 0.0f, 4000, 0, nullptr);
    }
  }
  DrawBarStrip(up, pictures ? w->barPictures.upArrow : 0, kUpArrowColour, clip);
  if (pictures && w->barPictures.thumb > 0) {
    const TextureRecord* tile = TextureRecordOf(w->barPictures.thumb);
    // Here the last tile may run past the thumb, so the clip cuts it to the thumb's exact height.
    const Rect thumbClip = IntersectRects(thumb, barClip);
    for (int32_t top = thumb.top; tile && tile->height > 0 && top < thumb.bottom; top += tile->height) {
      DrawSpriteById(w->barPictures.thumb, static_cast<float>(thumb.left), static_cast<float>(top), &thumbClip,
                     0xFFFFFFFFu, 0.0f, 4000, 0, nullptr);
    }
  } else if (!pictures) {
    Rect r = thumb;
    FillRectangle(&r, kThumbColour, &clip);
  }
  DrawBarStrip(down, pictures ? w->barPictures.downArrow : 0, kArrowColour, clip);
}

// Uses the same proportions as the vertical bar, but always plain rectangles, and does not fill
// the track. The content width must be above 0.
void DrawHorizontalBar(ListWidget* w, const Rect& clip) {
  const Rect bar = w->horizontalBar;
  const int32_t aw = w->arrowWidth;
  const int32_t track = bar.right - bar.left - 2 * aw;
  const int64_t cw = w->contentWidth;
  const int32_t thumbLeft = bar.left + aw + static_cast<int32_t>((w->scrollX * 1000LL / cw) * track / 1000);
  const int32_t thumbWidth = static_cast<int32_t>((w->innerWidth * 1000LL / cw) * track / 1000);
  Rect left{bar.left, bar.top, bar.left + aw, bar.bottom};
  Rect right{bar.right - aw, bar.top, bar.right, bar.bottom};
  Rect thumb{thumbLeft, bar.top, thumbLeft + thumbWidth, bar.bottom};
  FillRectangle(&left, kArrowColour, &clip);
  FillRectangle(&right, kArrowColour, &clip);
  FillRectangle(&thumb, kThumbColour, &clip);
}

// Draws the cells in order, so later ones lie over earlier ones. A cell with a state mask appears
// only in those states and uses its own colours; a cell with mask 0 appears in every state and
// uses the widget's colours for the state.
void DrawRow(ListWidget* w, ListRow& row, const Rect& view) {
  const bool fixed = (row.extra & ROW_EXTRA_FIXED) != 0;
  const int32_t baseX = w->outer.left - (fixed ? 0 : w->scrollX);
  const int32_t baseY = w->outer.top - (fixed ? 0 : w->scrollY);
  // The state indexes the colour tables and is a shift count, so a stored value outside the range,
  // such as 6 from SetRowStateMasked, has to be limited first.
  const int32_t state = std::clamp(EffectiveState(w, row), 0, LIST_STATES - 1);
  for (int32_t i = 0; i < row.cellCount; ++i) {
    const ListCell& cell = row.cells[i];
    if (cell.stateMask != 0 && !(cell.stateMask & (1u << state))) continue;
    const uint32_t text = cell.stateMask != 0 ? cell.textColour : w->textColour[state];
    const uint32_t back = cell.stateMask != 0 ? cell.backColour : w->backColour[state];
    // The background belongs to the first cell and fills the whole content box before anything
    // else is drawn. If that cell is masked out in this state, the row has no background; a
    // background colour of 0 also means none.
    if (i == 0 && back != 0) {
      Rect r{baseX + row.content.left, baseY + row.content.top, baseX + row.content.right,
             baseY + row.content.bottom};
      FillRectangle(&r, back, &view);
    }
    if (cell.frameColour != 0) {
      // The frame follows the content box, moved by the cell's offset. The box excludes its right
      // and bottom edges, so 1 is taken off to get the last column and line.
      const Rect frame{baseX + row.content.left + cell.x, baseY + row.content.top + cell.y,
                       baseX + row.content.right + cell.x - 1, baseY + row.content.bottom + cell.y - 1};
      DrawFrame(frame, cell.frameColour, &view, cell.frameThickness);
    } else if (cell.picture != 0) {
      DrawSpriteById(cell.picture, static_cast<float>(baseX + row.posX + cell.x),
                     static_cast<float>(baseY + row.posY + cell.y), &view, cell.pictureColour, 0.0f, cell.scale, 0,
                     nullptr);
    }
    if (cell.text != nullptr) {
      // Font and colour are saved and restored around each text, so one cell's settings do not
      // leak into the next or into other drawing.
      PushFont(cell.font);
      SetFontColour(text);
      // The cell holds its finished text (formatted and translated when it
      // was set): drawn as it stands, so that a text of a peer is never
      // taken for a numbered text.
      DrawTextFormat(baseX + row.posX + cell.x, baseY + row.posY + cell.y, &view, u"%s", LiteralText{cell.text});
      RestoreFontColour();
      PopFont();
    }
  }
}

}  // namespace

// The result is dropped: if the rows could not be allocated, the widget is left with capacity 0,
// and EnsureRow tries again when the first row is touched.
ListWidget::ListWidget(int32_t capacity) { CreateListWidget(this, capacity); }

ListWidget::~ListWidget() { DestroyListWidget(this); }

// Frees the old rows and sets everything but the chain link back to its start values. The widget
// must already hold valid members, since the old row pointer and capacity are read first. Returns
// false when the requested rows could not be allocated; the widget is then empty but can still
// grow.
bool InitListWidget(ListWidget* w, int32_t capacity) {
  if (w == nullptr) return false;
  for (int32_t i = 0; i < w->rowCapacity && w->rows != nullptr; ++i) ClearRow(w->rows[i]);
  std::free(w->rows);
  // The link and its flag must survive the reset. Losing them would cut off the widgets behind
  // this one, or let CreateListWidget link it twice.
  ListWidget* next = w->next;
  const bool linked = w->linked;
  for (int32_t k = 0; k < LIST_STATES; ++k) {
    w->textColour[k] = kDefaultText[k];
    w->backColour[k] = kDefaultBack[k];
  }
  w->scrollStepX = 10;
  w->scrollStepY = 10;
  // A widget set up while a filter is active obeys it from the start.
  w->filter = gRowFilter;
  w->outer = w->inner = Rect{};
  w->outerWidth = w->outerHeight = w->innerWidth = w->innerHeight = 0;
  w->rowsUsed = 0;
  w->currentRow = 0;
  w->rowCapacity = 0;
  w->rows = nullptr;
  w->screen = 0;
  w->next = next;
  w->scrollX = w->scrollY = 0;
  w->scrollMode = 0;
  w->barsShown = 0;
  w->verticalBar = w->horizontalBar = Rect{};
  w->arrowWidth = 12;
  w->arrowHeight = 12;
  w->barPictures = ListBarPictures{};
  w->hasBarPictures = 0;
  w->contentWidth = w->contentHeight = 0;
  w->pressX = w->pressY = -1;
  w->groupMode = w->groupParam = w->openGroup = 0;
  w->dragRow = -1;
  w->linked = linked;
  if (capacity > 0) {
    const int32_t rows = std::min(capacity, LIST_MAX_ROWS);
    w->rows = static_cast<ListRow*>(std::malloc(static_cast<size_t>(rows) * sizeof(ListRow)));
    if (w->rows == nullptr) return false;
    for (int32_t i = 0; i < rows; ++i) new (&w->rows[i]) ListRow{};
    w->rowCapacity = rows;
  }
  return true;
}

bool CreateListWidget(ListWidget* w, int32_t capacity) {
  if (w == nullptr) return false;
  const bool ok = InitListWidget(w, capacity);
  // Linking a widget a second time would make the chain loop back on itself and the walks over it
  // endless. The widget is linked even when the allocation failed.
  if (!w->linked) {
    w->next = gWidgetChain;
    gWidgetChain = w;
    w->linked = true;
  }
  ConnectListInput();
  return ok;
}

// Takes the widget out of the chain and frees its rows, but not the widget itself. Calling it
// again does nothing more, so the destructor may follow an explicit call.
void DestroyListWidget(ListWidget* w) {
  if (w == nullptr) return;
  if (w->linked) {
    // Walks the links rather than the widgets, so the head and a widget in the middle are removed
    // in the same way.
    for (ListWidget** link = &gWidgetChain; *link != nullptr; link = &(*link)->next) {
      if (*link == w) {
        *link = w->next;
        break;
      }
    }
    w->linked = false;
    w->next = nullptr;
  }
  // Goes up to the capacity, not the used count, because each allocated row has been constructed.
  for (int32_t i = 0; i < w->rowCapacity && w->rows != nullptr; ++i) ClearRow(w->rows[i]);
  std::free(w->rows);
  w->rows = nullptr;
  w->rowCapacity = w->rowsUsed = w->currentRow = 0;
}

int32_t AddRow(ListWidget* w) {
  if (w == nullptr) return -1;
  const int32_t n = w->rowsUsed;
  return TouchRow(w, n) != nullptr ? n : -1;
}

// Cuts or extends the list to n rows and scrolls back to the start. With 5 rows and n 2, rows 2 to
// 4 are emptied and row 2 becomes the next to fill; rows 0 and 1 stay. The row array keeps its
// size for reuse. Returns the count reached, which stays at the old one if the list could not
// grow.
int32_t ResetListRows(ListWidget* w, int32_t n) {
  if (w == nullptr) return 0;
  if (n < 0) n = 0;
  w->scrollX = w->scrollY = 0;
  if (n < w->rowsUsed) {
    for (int32_t i = n; i < w->rowsUsed; ++i) ClearRow(w->rows[i]);
    w->rowsUsed = n;
  } else if (n > w->rowsUsed && EnsureRow(w, n - 1)) {
    w->rowsUsed = n;  // the rows beyond the old count are empty
  }
  w->currentRow = w->rowsUsed;
  // A drag of a row that has just been removed must end, or its index would point past the used
  // rows.
  if (w->dragRow >= w->rowsUsed) w->dragRow = -1;
  ComputeContent(w);
  ScrollList(w, 0, 0);
  return w->rowsUsed;
}

// Makes row n current and returns its state. It accepts rows up to the capacity and counts them as
// used, but never grows the array, so TouchRow cannot fail here. A result of 0 means either state
// 0 or a refused index.
int32_t SelectRow(ListWidget* w, int32_t n) {
  if (w == nullptr || n < 0 || n >= w->rowCapacity) return 0;
  return TouchRow(w, n)->state;
}

int32_t GetListRowCount(const ListWidget* w) { return w ? w->rowsUsed : 0; }

// Unlike TouchRow, this neither makes the row current nor adds one. The pointer goes stale when
// the row array grows.
ListRow* GetListRow(ListWidget* w, int32_t n) {
  return w != nullptr && n >= 0 && n < w->rowsUsed ? &w->rows[n] : nullptr;
}

// Replaces the row's texts by one new text. Cells at the end without a picture are dropped, frames
// included; a text cell in front of a picture only loses its text, so the picture keeps its index.
// Thus picture, text, text becomes picture plus the new text. The old texts are freed before
// formatting, so no argument may point to them.
ListCell* SetRowTextV(ListWidget* w, int32_t n, const char16_t* format, FormatArgs args) {
  ListRow* row = TouchRow(w, n);
  if (row == nullptr) return nullptr;
  for (int32_t i = 0; i < row->cellCount; ++i) FreeCell(row->cells[i]);
  while (row->cellCount > 0 && row->cells[row->cellCount - 1].picture == 0) --row->cellCount;
  MeasureRow(*row);
  return AddText(w, row, format, args);
}

ListCell* AddRowTextV(ListWidget* w, int32_t n, const char16_t* format, FormatArgs args) {
  return AddText(w, TouchRow(w, n), format, args);
}

ListCell* AddTextCellV(ListWidget* w, const char16_t* format, FormatArgs args) {
  return AddText(w, CurrentRow(w), format, args);
}

ListCell* AddRowPicture(ListWidget* w, int32_t n, int32_t picture) { return AddPicture(TouchRow(w, n), picture); }

ListCell* AddPictureCell(ListWidget* w, int32_t picture) { return AddPicture(CurrentRow(w), picture); }

ListCell* AddRowPictures(ListWidget* w, int32_t n, int32_t first, int32_t count, int32_t x, int32_t y) {
  return AddPictures(TouchRow(w, n), first, count, x, y);
}

ListCell* AddPictureCells(ListWidget* w, int32_t first, int32_t count, int32_t x, int32_t y) {
  return AddPictures(CurrentRow(w), first, count, x, y);
}

// Adds a frame for the states in mask, or for all states when mask is 0. The row is not measured,
// as frames do not count towards its box; cells added later widen the frame as well.
ListCell* AddFrameCell(ListWidget* w, uint32_t colour, uint32_t mask, int32_t thickness) {
  ListRow* row = CurrentRow(w);
  if (row == nullptr) return nullptr;
  ListCell* cell = AppendCell(*row);
  if (cell == nullptr) return nullptr;
  cell->frameColour = colour;
  cell->stateMask = mask;
  cell->frameThickness = thickness;
  cell->scale = 4000;
  return cell;
}

void SetRowState(ListWidget* w, int32_t n, int32_t state) {
  // Tested before the row is touched, so a refused state neither adds a row nor changes the
  // current one.
  if (state >= LIST_STATES || state < 0) return;
  if (ListRow* row = TouchRow(w, n)) row->state = state;
}

void SetCurrentRowState(ListWidget* w, int32_t state) {
  if (w) SetRowState(w, w->currentRow, state);
}

void SetRowStateMasked(ListWidget* w, int32_t n, int32_t state) {
  // Drops the hover bit and keeps bits 1 and 2: 3 becomes 2, and 1 becomes 0.
  if (ListRow* row = TouchRow(w, n)) row->state = state & 6;
}

void SetCurrentRowStateMasked(ListWidget* w, int32_t state) {
  if (w) SetRowStateMasked(w, w->currentRow, state);
}

// Replaces all flags of the row, including those set by adding text or pictures.
void SetCurrentRowFlags(ListWidget* w, uint32_t flags) {
  if (ListRow* row = CurrentRow(w)) row->flags = flags;
}

// Gives the row a box of its own instead of one taken from its cells. It lasts only until the next
// MeasureRow, so adding a text or picture afterwards replaces it.
void SetCurrentRowRect(ListWidget* w, const Rect& rect) {
  ListRow* row = CurrentRow(w);
  if (row == nullptr) return;
  row->content = rect;
  row->posX = row->originX = row->homeX = rect.left;
  row->posY = row->originY = row->homeY = rect.top;
  row->visibility = 0;
}

bool GetRowRect(const ListWidget* w, int32_t row, Rect* out) {
  if (w == nullptr || out == nullptr || row < 0 || row >= w->rowsUsed) return false;
  *out = w->rows[row].content;
  return true;
}

// Sets all three positions: pos is where cells are drawn, origin is where the content box is
// measured from and what a drag moves, and home is the fixed base from which ArrangeGroupedRows
// computes.
void SetRowPosition(ListWidget* w, int32_t n, int32_t x, int32_t y) {
  ListRow* row = TouchRow(w, n);
  if (row == nullptr) return;
  row->posX = row->originX = row->homeX = x;
  row->posY = row->originY = row->homeY = y;
  MeasureRow(*row);
}

void SetCurrentRowPosition(ListWidget* w, int32_t x, int32_t y) {
  if (w) SetRowPosition(w, w->currentRow, x, y);
}

// Lets the row be dragged from its present origin by up to the given ranges: origin 40 with range
// 100 allows 40 to 140. An axis with a range of 0 or less stays still. Set the position first,
// because the limits are not moved along with it.
void SetCurrentRowBox(ListWidget* w, int32_t rangeX, int32_t rangeY, ListRowHook onMove) {
  ListRow* row = CurrentRow(w);
  if (row == nullptr) return;
  row->flags |= ROW_MOVABLE;
  row->rangeX = rangeX;
  row->rangeY = rangeY;
  row->minX = row->originX;
  row->maxX = row->originX + std::max(rangeX, 0);
  row->minY = row->originY;
  row->maxY = row->originY + std::max(rangeY, 0);
  row->onMove = onMove;
}

void SetRowCallback(ListWidget* w, int32_t n, ListRowClick onClick) {
  if (ListRow* row = TouchRow(w, n)) row->onClick = onClick;
}

void SetCurrentRowCallback(ListWidget* w, ListRowClick onClick) {
  if (ListRow* row = CurrentRow(w)) row->onClick = onClick;
}

void SetCurrentRowCallbacks(ListWidget* w, ListRowHook onEnter, ListRowHook onLeave) {
  if (ListRow* row = CurrentRow(w)) {
    row->onEnter = onEnter;
    row->onLeave = onLeave;
  }
}

void SetCurrentRowValue(ListWidget* w, int32_t value) {
  if (ListRow* row = CurrentRow(w)) row->value = value;
}

// Scrolls so that the first row with this value starts at the middle of the view: a row top of 500
// and an inner height of 200 ask for scrollY 400. Only directions whose bar is shown are changed.
void ScrollToRow(ListWidget* w, int32_t value) {
  if (w == nullptr) return;
  ComputeContent(w);
  for (int32_t i = 0; i < w->rowsUsed; ++i) {
    const ListRow& row = w->rows[i];
    if (row.value != value) continue;
    if (w->barsShown & LIST_SCROLL_VERTICAL) w->scrollY = row.content.top - w->innerHeight / 2;
    if (w->barsShown & LIST_SCROLL_HORIZONTAL) w->scrollX = row.content.left - w->innerWidth / 2;
    // A scroll by nothing brings the position into range, for rows near either end, and marks the
    // rows for a new visibility test.
    ScrollList(w, 0, 0);
    return;
  }
}

// Searches every list on the screen with this id and returns the row index, with its list in out.
// Value 0 marks a row without a value and is never found.
int32_t FindRowOfScreen(int32_t screenId, int32_t value, ListWidget** out) {
  if (out) *out = nullptr;
  if (value == 0) return -1;
  const int32_t index = FindScreen(screenId);
  if (index < 0) return -1;
  for (ListWidget* w = gWidgetChain; w != nullptr; w = w->next) {
    if (w->screen != index) continue;
    for (int32_t i = 0; i < w->rowsUsed; ++i) {
      if (w->rows[i].value == value) {
        if (out) *out = w;
        return i;
      }
    }
  }
  return -1;
}

void SetRowData(ListWidget* w, int32_t n, int32_t data) {
  if (ListRow* row = TouchRow(w, n)) row->data = data;
}

void SetCurrentRowData(ListWidget* w, int32_t data) {
  if (w) SetRowData(w, w->currentRow, data);
}

void SetCurrentRowExtra(ListWidget* w, uint32_t extra) {
  if (ListRow* row = CurrentRow(w)) row->extra = extra;
}

void SetCurrentRowTag(ListWidget* w, uint32_t tag) {
  if (ListRow* row = CurrentRow(w)) row->tag = tag;
}

void SetCurrentRowMark(ListWidget* w, uint8_t mark) {
  if (ListRow* row = CurrentRow(w)) row->mark = mark;
}

// Goes through CurrentRow, so it adds an empty row when the current row is one past the end.
uint8_t GetCurrentRowMark(ListWidget* w) {
  ListRow* row = CurrentRow(w);
  return row ? row->mark : 0;
}

// The group decides which rows ArrangeGroupedRows sorts, the slot is the row's place within its
// group counted from 0, and number is the sort key in modes other than 1 and 2.
void SetRowGroup(ListWidget* w, int32_t group, int32_t slot, int32_t number) {
  if (ListRow* row = CurrentRow(w)) {
    row->group = group;
    row->slot = slot;
    row->number = number;
  }
}

// Cells with mask 0 read the table when drawn, but masked cells carry their own colour and have to
// be updated one by one. A cell that serves several states has a single colour, so the last state
// set decides.
void SetStateTextColour(ListWidget* w, int32_t state, uint32_t colour) {
  if (w == nullptr || state < 0 || state >= LIST_STATES) return;
  w->textColour[state] = colour;
  for (int32_t i = 0; i < w->rowsUsed; ++i) {
    ListRow& row = w->rows[i];
    for (int32_t c = 0; c < row.cellCount; ++c) {
      if (row.cells[c].stateMask & (1u << state)) row.cells[c].textColour = colour;
    }
  }
}

void SetStateBackColour(ListWidget* w, int32_t state, uint32_t colour) {
  if (w == nullptr || state < 0 || state >= LIST_STATES) return;
  w->backColour[state] = colour;
  for (int32_t i = 0; i < w->rowsUsed; ++i) {
    ListRow& row = w->rows[i];
    for (int32_t c = 0; c < row.cellCount; ++c) {
      if (row.cells[c].stateMask & (1u << state)) row.cells[c].backColour = colour;
    }
  }
}

void SetRowCellsScale(ListWidget* w, int32_t n, int32_t scale) {
  ListRow* row = TouchRow(w, n);
  if (row == nullptr) return;
  for (int32_t c = 0; c < row->cellCount; ++c) row->cells[c].scale = scale;
  MeasureRow(*row);
}

// Centres the row's texts, and its pictures if asked, on (x, y) in the row's own coordinates. The
// height is asked for without a text, so it depends on the font alone and texts of one font line
// up.
void AlignRowCells(ListWidget* w, int32_t x, int32_t y, bool centreX, bool centreY, bool pictures) {
  ListRow* row = CurrentRow(w);
  if (row == nullptr) return;
  for (int32_t c = 0; c < row->cellCount; ++c) {
    ListCell& cell = row->cells[c];
    if (cell.text != nullptr) {
      if (centreX) cell.x = x - TextWidth(cell.text, cell.font) / 2;
      if (centreY) cell.y = y - TextExtent(nullptr, cell.font) / 2;
    } else if (pictures && cell.picture != 0 && cell.frameColour == 0) {
      const TextureRecord* record = PictureOf(cell);
      if (record == nullptr) continue;
      // Dividing by 8000 applies the scale and halves in one step: a width of 64 at scale 4000
      // gives 32, so x 100 puts the left edge at 68.
      if (centreX) cell.x = x - static_cast<int32_t>(static_cast<int64_t>(record->width) * cell.scale / 8000);
      if (centreY) cell.y = y - static_cast<int32_t>(static_cast<int64_t>(record->height) * cell.scale / 8000);
    }
  }
  MeasureRow(*row);
}

// Centres the texts on the row's first picture, using its natural size: a picture at x 10 of width
// 100 puts a text of width 40 at 10 + 30 = 40. Without a usable picture nothing moves.
void CentreRowTexts(ListWidget* w, bool centreX, bool centreY) {
  ListRow* row = CurrentRow(w);
  if (row == nullptr) return;
  const int32_t p = FirstPictureCell(*row);
  if (p < 0) return;
  const ListCell picture = row->cells[p];
  const TextureRecord* record = PictureOf(picture);
  if (record == nullptr) return;
  for (int32_t c = 0; c < row->cellCount; ++c) {
    ListCell& cell = row->cells[c];
    if (cell.text == nullptr) continue;
    if (centreX) cell.x = picture.x + (record->width - TextWidth(cell.text, cell.font)) / 2;
    if (centreY) cell.y = picture.y + (record->height - TextExtent(nullptr, cell.font)) / 2;
  }
}

// For callers that moved cells through a returned pointer or with CentreRowTexts, which leaves the
// content box as it was.
void RemeasureRow(ListWidget* w) {
  if (ListRow* row = CurrentRow(w)) MeasureRow(*row);
}

// Sets the inner rectangle as well, so a separate inner rectangle has to be set after this call.
void SetListRect(ListWidget* w, const Rect& rect) {
  if (w == nullptr) return;
  w->outer = w->inner = rect;
  w->outerWidth = w->innerWidth = rect.right - rect.left;
  w->outerHeight = w->innerHeight = rect.bottom - rect.top;
  SetListScrollMode(w, w->scrollMode);
}

void SetListInnerRect(ListWidget* w, const Rect& rect) {
  if (w == nullptr) return;
  w->inner = rect;
  w->innerWidth = rect.right - rect.left;
  w->innerHeight = rect.bottom - rect.top;
  SetListScrollMode(w, w->scrollMode);
}

// Lays out the bars along the inner rectangle's right and bottom edges. This only gives them their
// places; ComputeContent decides whether each is shown. Has to run again whenever the rectangles
// or the arrow sizes change, as the setters here do.
void SetListScrollMode(ListWidget* w, int32_t mode) {
  if (w == nullptr) return;
  w->scrollMode = mode & 3;
  w->verticalBar = w->horizontalBar = Rect{};
  if (w->scrollMode & LIST_SCROLL_VERTICAL) {
    w->verticalBar = Rect{w->inner.right - w->arrowWidth, w->inner.top, w->inner.right, w->inner.bottom};
  }
  if (w->scrollMode & LIST_SCROLL_HORIZONTAL) {
    // Ends one arrow width before the right edge, which leaves the corner to the vertical bar.
    w->horizontalBar =
        Rect{w->inner.left, w->inner.bottom - w->arrowHeight, w->inner.right - w->arrowWidth, w->inner.bottom};
  }
  ComputeContent(w);
}

void SetListScreen(ListWidget* w, int32_t index) {
  if (w) w->screen = index;
}
int32_t GetListScreen(const ListWidget* w) { return w ? w->screen : 0; }
// Stores the position without bringing it into range; the next ScrollList does that.
void SetListScrollValue(ListWidget* w, int32_t y) {
  if (w) {
    w->scrollY = y;
    for (int32_t i = 0; i < w->rowsUsed; ++i) w->rows[i].visibility = 0;
  }
}
int32_t GetListScrollValue(const ListWidget* w) { return w ? w->scrollY : 0; }
void SetListGroupMode(ListWidget* w, int32_t mode) {
  if (w) w->groupMode = mode;
}
void SetListGroupParam(ListWidget* w, int32_t param) {
  if (w) w->groupParam = param;
}
int32_t GetListGroupParam(const ListWidget* w) { return w ? w->groupParam : 0; }
void SetListOpenGroup(ListWidget* w, int32_t group) {
  if (w) w->openGroup = group;
}
int32_t GetListOpenGroup(const ListWidget* w) { return w ? w->openGroup : 0; }

// Copies the picture numbers, so the argument need not stay alive. The size of the down arrow's
// picture becomes the arrow size of both bars, which is why they are laid out again at the end.
void SetListFrames(ListWidget* w, const ListBarPictures* pictures) {
  if (w == nullptr || pictures == nullptr) return;
  w->barPictures = *pictures;
  w->hasBarPictures = 1;
  if (const TextureRecord* down = TextureRecordOf(pictures->downArrow); down != nullptr && pictures->downArrow > 0) {
    if (down->width > 0) w->arrowWidth = down->width;
    if (down->height > 0) w->arrowHeight = down->height;
  }
  SetListScrollMode(w, w->scrollMode);
}

void SetRowFilter(const int32_t* pairs) {
  gRowFilter = pairs;
  // Widgets already in the chain hold their own copy of the pointer and must be told; later ones
  // take it from gRowFilter.
  for (ListWidget* w = gWidgetChain; w != nullptr; w = w->next) w->filter = pairs;
}

// The filter is a list of pairs of screen index and row value, ended by a negative first number,
// with 0 matching anything. {3, 0, 0, 7, -1} allows every row on screen 3 and rows of value 7 on
// any screen. With a filter that ends at once, no selectable row is allowed; rows that are not
// selectable always are.
bool IsRowAllowed(const ListWidget* w, const ListRow& row) {
  if (w == nullptr || w->filter == nullptr || !(row.flags & ROW_SELECTABLE)) return true;
  for (const int32_t* pair = w->filter; pair[0] >= 0; pair += 2) {
    if ((pair[0] == 0 || pair[0] == w->screen) && (pair[1] == 0 || pair[1] == row.value)) return true;
  }
  return false;
}

// Moves the position by dx and dy in the directions that the mode permits and limits it to the
// content. Called with 0, 0 it only repairs the position after rows or sizes have changed.
void ScrollList(ListWidget* w, int32_t dx, int32_t dy) {
  if (w == nullptr) return;
  ComputeContent(w);
  if (w->scrollMode & LIST_SCROLL_HORIZONTAL) w->scrollX += dx;
  if (w->scrollMode & LIST_SCROLL_VERTICAL) w->scrollY += dy;
  // The lower limit is applied last: content of 150 in a view of 200 gives an upper limit of -50,
  // and the list must then stay at 0.
  w->scrollX = std::max(std::min(w->scrollX, w->contentWidth - w->innerWidth), 0);
  w->scrollY = std::max(std::min(w->scrollY, w->contentHeight - w->innerHeight), 0);
  for (int32_t i = 0; i < w->rowsUsed; ++i) w->rows[i].visibility = 0;
  const int32_t step = w->hasBarPictures ? w->barPictures.snapStep : 0;
  if (step > 0) {
    // Rounds to whole steps in the direction of travel. With step 20 and scrollY 47, scrolling up
    // gives 40, scrolling down 60, and a call without movement takes the nearer one, 40.
    const int32_t remainder = w->scrollY % step;
    if (remainder != 0) {
      if (dy < 0) {
        w->scrollY -= remainder;
      } else if (dy > 0) {
        w->scrollY += step - remainder;
      } else {
        w->scrollY += remainder < step / 2 ? -remainder : step - remainder;
      }
    }
  }
}

// Sorts the rows of the open group and moves them into that order without changing their indexes.
// Rows of the other groups move along with the open row of the same slot. Positions are worked out
// from the home positions, so repeated calls do not add up.
void ArrangeGroupedRows(ListWidget* w) {
  if (w == nullptr || w->groupMode == 0) return;
  std::vector<int32_t> open;
  for (int32_t i = 0; i < w->rowsUsed; ++i) {
    ListRow& row = w->rows[i];
    if (row.group != w->openGroup) continue;
    const char16_t* text = FirstText(row);
    if (w->groupMode == 1) {
      row.sortKey = text ? ParseDecimal(text, WideLength(text)) : -1;
    } else if (w->groupMode == 2) {
      if (text == nullptr) {
        row.sortKey = -1;
      } else {
        // Packs the first four characters into one number, the first one highest, so that most
        // comparisons need no text: "AB" becomes 0x0041004200000000.
        uint64_t key = 0;
        bool ended = false;
        for (int32_t c = 0; c < 4; ++c) {
          // Nothing past the terminator of a shorter text is read.
          if (!ended && text[c] == 0) ended = true;
          const uint64_t code = ended ? 0 : text[c];
          key = (key << 16) | code;
        }
        row.sortKey = static_cast<int64_t>(key);
      }
    } else {
      row.sortKey = row.number;
    }
    open.push_back(i);
  }
  const int32_t mode = w->groupMode;
  // Rows with equal keys keep their row order. In mode 2 equal keys may only mean that the first
  // four characters agree, so the whole texts are compared.
  std::stable_sort(open.begin(), open.end(), [w, mode](int32_t a, int32_t b) {
    const ListRow& ra = w->rows[a];
    const ListRow& rb = w->rows[b];
    if (ra.sortKey != rb.sortKey) return ra.sortKey < rb.sortKey;
    if (mode == 2) return WideCompare(FirstText(ra), FirstText(rb)) < 0;
    return false;
  });

  const ListRow* slot0 = nullptr;
  const ListRow* slot1 = nullptr;
  for (int32_t index : open) {
    if (w->rows[index].slot == 0 && slot0 == nullptr) slot0 = &w->rows[index];
    if (w->rows[index].slot == 1 && slot1 == nullptr) slot1 = &w->rows[index];
  }
  // The distance between lines is taken from slots 0 and 1 of the open group; without both, the
  // rows stay where they are.
  if (slot0 == nullptr || slot1 == nullptr) return;
  const int32_t pitch = slot1->homeY - slot0->homeY;
  if (pitch == 999999) return;

  const int32_t count = static_cast<int32_t>(open.size());
  for (int32_t i = 0; i < w->rowsUsed; ++i) {
    ListRow& row = w->rows[i];
    if (row.group < 1) continue;
    int32_t rank = -1;
    // Finds the place that the open row of this slot reached in the sorted order. A slot the open
    // group does not have keeps its position.
    for (int32_t r = 0; r < count; ++r) {
      if (w->rows[open[static_cast<size_t>(r)]].slot == row.slot) {
        rank = r;
        break;
      }
    }
    if (rank < 0) continue;
    // Reverses the order: with 5 rows, rank 0 becomes 4.
    if (w->groupParam == 1) rank = count - 1 - rank;
    // Moves the row by the difference between its new place and its slot: homeY 60, slot 2, pitch
    // 20 and rank 0 give 60 - 40 = 20, the line of slot 0.
    const int32_t y = row.homeY + (rank - row.slot) * pitch;
    row.posY = row.originY = y;
    MeasureRow(row);
  }
  SetListScrollMode(w, 3);
}

// Draws the visible rows in index order and then the bars over them. The scene calls must stay
// paired, so nothing may return between them.
void DrawListWidget(ListWidget* w, bool present) {
  if (w == nullptr) return;
  const ScreenDrawOrigin origin(w->screen);
  Rect clip;
  SetClipToScreen(w->screen, &clip);
  // An unset global clip (empty) does not limit the widget.
  if (gClipRect.right > gClipRect.left && gClipRect.bottom > gClipRect.top) clip = IntersectRects(clip, gClipRect);
  const Rect buffer{0, 0, gScreenWidth, gScreenHeight};
  const Rect outerView = IntersectRects(IntersectRects(w->outer, clip), buffer);
  const Rect innerView = IntersectRects(IntersectRects(w->inner, clip), buffer);
  // Refreshes the shown bars and the content size from the rows, so rows added since the last call
  // are taken into account.
  ComputeContent(w);
  BeginSceneNested();
  for (int32_t i = 0; i < w->rowsUsed; ++i) {
    ListRow& row = w->rows[i];
    // The visibility is kept between draws: 0 unknown, 1 out of view, 2 in view. Only unknown rows
    // are tested again, so scrolling and measuring have to set it to 0.
    if (row.visibility == 0) row.visibility = Overlaps(row.content, RowView(w, row)) ? 2 : 1;
    if (row.visibility != 2) continue;
    DrawRow(w, row, (row.extra & ROW_EXTRA_FIXED) ? outerView : innerView);
  }
  // The size test guards the divisions in the bar functions.
  if ((w->barsShown & LIST_SCROLL_VERTICAL) && w->contentHeight > 0) DrawVerticalBar(w, clip);
  if ((w->barsShown & LIST_SCROLL_HORIZONTAL) && w->contentWidth > 0) DrawHorizontalBar(w, clip);
  EndSceneNested();
  if (present) PresentBackBuffer();
}

// Handles one list's share of the mouse step: dragging a thumb, the wheel, the arrow keys and the
// held scroll arrows, in that order. At most one of them acts per call, and true means that the
// list was scrolled. Screen 0 stands for lists on all screens, but the wheel and the held arrows
// need a definite screen.
bool ListMouseOver(ListWidget* w, int32_t screen, int32_t windowX, int32_t windowY) {
  if (w == nullptr || (screen != 0 && w->screen != screen)) return false;
  int32_t x = windowX, y = windowY;
  WindowToScreenPoint(w->screen, &x, &y);
  // A press point of -1 means that no thumb is being dragged. ListWidgetHandleHit sets it, and
  // letting go of the button clears it.
  if (!gLeftHeld) w->pressX = w->pressY = -1;
  // A list whose screen is hidden takes no part in the mouse.
  if (!ScreenShown(w->screen)) {
    w->pressX = w->pressY = -1;
    return false;
  }
  if (gLeftHeld && w->pressX != -1) {
    if (y != w->pressY && (w->scrollMode & LIST_SCROLL_VERTICAL)) {
      const Rect bar = VerticalBar(w);
      const int32_t track = bar.bottom - bar.top - 2 * w->arrowHeight;
      if (track > 0) {
        // Turns mouse movement along the track into content: with content height 1000 and track
        // 176, 10 pixels scroll by 56.
        const int32_t amount = static_cast<int32_t>(static_cast<int64_t>(w->contentHeight) * (y - w->pressY) / track);
        const int32_t step = w->hasBarPictures ? w->barPictures.snapStep : 0;
        // While the movement is shorter than a snap step the press point stays put, so slow
        // dragging adds up until a step is reached.
        if (std::abs(amount) >= step && amount != 0) {
          ScrollList(w, 0, amount);
          w->pressX = x;
          w->pressY = y;
          return true;
        }
      }
    }
    if (x != w->pressX && (w->scrollMode & LIST_SCROLL_HORIZONTAL)) {
      const int32_t track = w->horizontalBar.right - w->horizontalBar.left - 2 * w->arrowWidth;
      if (track > 0) {
        const int32_t amount = static_cast<int32_t>(static_cast<int64_t>(w->contentWidth) * (x - w->pressX) / track);
        if (amount != 0) {
          ScrollList(w, amount, 0);
          w->pressX = x;
          w->pressY = y;
          return true;
        }
      }
    }
    // While a bar is held nothing else may scroll the list, even if the mouse has not moved.
    return false;
  }

  // The wheel and the held scroll arrows act on the list under the mouse,
  // in the step for its screen: that step is made only for the screens
  // under the mouse down to the first modal one.
  const bool underMouse = screen != 0 && Inside(x, y, w->outer) && PointReachesScreen(screen, windowX, windowY);
  if (gWheelDelta != 0 && underMouse && (w->scrollMode & LIST_SCROLL_VERTICAL)) {
    ScrollList(w, 0, gWheelDelta > 0 ? -w->scrollStepY : w->scrollStepY);
    // The notch is used up; the frame's click stays for the mouse dispatch.
    gWheelDelta = 0;
    return true;
  }
  // 37 to 40 are the Windows key codes for left, up, right and down. The keys do not need the
  // mouse over the list.
  if (gLastKeyDown >= 37 && gLastKeyDown <= 40 && Due(gNextKeyScroll)) {
    const int32_t key = gLastKeyDown;
    ScrollList(w, key == 37 ? -w->scrollStepX : key == 39 ? w->scrollStepX : 0,
               key == 38 ? -w->scrollStepY : key == 40 ? w->scrollStepY : 0);
    return true;
  }
  if (gLeftHeld && underMouse) {
    int32_t dx = 0, dy = 0;
    if (w->barsShown & LIST_SCROLL_VERTICAL) {
      const Rect bar = VerticalBar(w);
      if (Inside(x, y, Rect{bar.left, bar.top, bar.right, bar.top + w->arrowHeight})) dy = -w->scrollStepY;
      if (Inside(x, y, Rect{bar.left, bar.bottom - w->arrowHeight, bar.right, bar.bottom})) dy = w->scrollStepY;
    }
    if (w->barsShown & LIST_SCROLL_HORIZONTAL) {
      const Rect& bar = w->horizontalBar;
      if (Inside(x, y, Rect{bar.left, bar.top, bar.left + w->arrowWidth, bar.bottom})) dx = -w->scrollStepX;
      if (Inside(x, y, Rect{bar.right - w->arrowWidth, bar.top, bar.right, bar.bottom})) dx = w->scrollStepX;
    }
    // The direction is tested first so that holding the button elsewhere does not use up the
    // repeat interval.
    if ((dx != 0 || dy != 0) && Due(gNextArrowScroll)) {
      PumpMessages();
      ScrollList(w, dx, dy);
      return true;
    }
  }
  return false;
}

// Finds what lies under a window point: a bar, or the topmost row with a value. With hover it also
// moves the hover bit, first clearing it on rows the mouse has left, so their onLeave runs before
// the new row's onEnter. With press it looks only for movable rows and bars. A given screen limits
// the search to that screen; 0 walks down from the uppermost one.
ListHit ListWidgetHitTest(int32_t x, int32_t y, bool hover, bool redraw, int32_t screen, bool press) {
  ListHit result{};
  int32_t redrawScreen = 0;
  bool several = false;
  const bool resizing = AnyScreenResizing();

  if (!press && !resizing && hover) {
    for (ListWidget* w = gWidgetChain; w != nullptr; w = w->next) {
      for (int32_t i = 0; i < w->rowsUsed; ++i) {
        ListRow& row = w->rows[i];
        // Only selectable rows below state 4 that carry the hover bit can be left.
        if (!(row.flags & ROW_SELECTABLE) || row.state >= 4 || !(row.state & 1)) continue;
        int32_t lx = x, ly = y;
        WindowToScreenPoint(w->screen, &lx, &ly);
        if (RowHit(w, row, lx, ly)) continue;
        // Clears only the hover bit, so a selected row goes from 3 to 2.
        row.state &= ~1;
        MarkForRedraw(w->screen, &redrawScreen, &several);
        if (row.onLeave) row.onLeave(w, i, lx, ly);
      }
    }
  }

  bool found = false;
  int32_t s = screen;
  // While a screen is being resized s stays 0, so the loop is skipped and the result is empty.
  if (screen == 0 && !resizing) s = FindScreenAtPoint(x, y, 3, 0);
  while (s > 0) {
    for (ListWidget* w = gWidgetChain; w != nullptr; w = w->next) {
      if (w->screen != s) continue;
      // The widget's rectangles are in its screen's own coordinates.
      int32_t lx = x, ly = y;
      WindowToScreenPoint(s, &lx, &ly);
      // Bars come before the rows and before the outer rectangle test, because a fixed bar may lie
      // outside that rectangle.
      if ((w->barsShown & LIST_SCROLL_VERTICAL) && Inside(lx, ly, VerticalBar(w))) {
        return ListHit{LIST_HIT_VERTICAL_BAR, s, lx, ly, -1, w};
      }
      if ((w->barsShown & LIST_SCROLL_HORIZONTAL) && Inside(lx, ly, w->horizontalBar)) {
        return ListHit{LIST_HIT_HORIZONTAL_BAR, s, lx, ly, -1, w};
      }
      // Once a row is found, the other lists on this screen are still searched, but only for their
      // bars.
      if (found || !Inside(lx, ly, w->outer)) continue;
      // Later rows are drawn on top, so they are asked first.
      for (int32_t i = w->rowsUsed - 1; i >= 0; --i) {
        ListRow& row = w->rows[i];
        const bool fixed = (row.extra & ROW_EXTRA_FIXED) != 0;
        if (!fixed && !Inside(lx, ly, w->inner)) continue;
        // A row of value 0 is only decoration and lets the point through to the rows below it.
        if (row.value == 0 || !RowHit(w, row, lx, ly)) continue;
        if (press) {
          if (row.flags & ROW_MOVABLE) return ListHit{row.value, s, lx, ly, i, w};
          continue;
        }
        // The display state decides; a row the filter does not allow is
        // still hit here (it is drawn disabled over what lies below it) and
        // refused when the hit is handed to the widgets.
        if (row.state >= 4) continue;
        result = ListHit{row.value, s, lx, ly, i, w};
        found = true;
        if ((row.flags & ROW_SELECTABLE) && !(row.state & 1) && hover) {
          row.state |= 1;
          MarkForRedraw(w->screen, &redrawScreen, &several);
          if (row.onEnter) row.onEnter(w, i, lx, ly);
        }
        break;
      }
    }
    // A row found on a screen is not taken away by the screens below it.
    if (found || screen != 0 || resizing) break;
    // Nothing was hit on this screen, so the search goes on with the next one below it at the
    // point.
    s = FindScreenAtPoint(x, y, 3, s);
  }

  if (redraw && redrawScreen != 0) {
    if (several) {
      RedrawScreens(0, 1);
    } else {
      RedrawScreenArea(0, 1, ScreenIdOf(redrawScreen));
    }
  }
  return result;
}

// Finds the first row whose data equals the key and returns it as a hit at the present mouse
// position; the row is not run here. Key 0 is refused, so rows with data 0 have no key. The row
// needs a callback, must be selectable and must be neither disabled nor refused by the filter.
ListHit ListWidgetKey(int32_t screen, int32_t key) {
  if (key == 0) return ListHit{};
  for (ListWidget* w = gWidgetChain; w != nullptr; w = w->next) {
    if (!ScreenShown(w->screen) || (screen != 0 && w->screen != screen)) continue;
    for (int32_t i = 0; i < w->rowsUsed; ++i) {
      const ListRow& row = w->rows[i];
      if (!(row.flags & ROW_SELECTABLE) || row.onClick == nullptr || (row.state & 4) || row.data != key) continue;
      if (!IsRowAllowed(w, row)) continue;
      int32_t x = gMouseX, y = gMouseY;
      WindowToScreenPoint(w->screen, &x, &y);
      return ListHit{row.value, w->screen, x, y, i, w};
    }
  }
  return ListHit{};
}

// Offers a hit to one list and returns 1 when the list took it, which ends the search in
// OfferListHit. A bar hit moves the scroll position and begins a drag; a row hit updates the row's
// state, fills gClickRecord and runs the callback.
int32_t ListWidgetHandleHit(ListWidget* w, const ListHit& hit) {
  if (w == nullptr) return 0;
  if (hit.value == LIST_HIT_VERTICAL_BAR || hit.value == LIST_HIT_HORIZONTAL_BAR) {
    // A bar hit belongs to the widget that was hit, on a shown screen.
    if ((hit.widget != nullptr && hit.widget != w) || !ScreenShown(w->screen)) return 0;
    // A bar reacts only to the left button, either pressed in this frame or recorded in the hit.
    if (!gLeftPressed && !hit.left) return 0;
    const bool vertical = hit.value == LIST_HIT_VERTICAL_BAR;
    const Rect bar = vertical ? VerticalBar(w) : w->horizontalBar;
    if (!(w->barsShown & (vertical ? LIST_SCROLL_VERTICAL : LIST_SCROLL_HORIZONTAL)) || !Inside(hit.x, hit.y, bar)) {
      return 0;
    }
    if (vertical) {
      // A press on an arrow is accepted but does not scroll here; ListMouseOver does that while
      // the button is held.
      const bool onArrow = hit.y < bar.top + w->arrowHeight || hit.y >= bar.bottom - w->arrowHeight;
      if (!onArrow) {
        const int32_t track = bar.bottom - bar.top - 2 * w->arrowHeight;
        // From this point ListMouseOver measures the movement of the drag.
        w->pressX = hit.x;
        w->pressY = hit.y;
        if (track > 0) {
          // Puts the start of the view at the clicked fraction of the track: bar top 0, arrow 12,
          // track 176, content 1000 and a click at 100 give 88 * 1000 / 176 = 500. ScrollList then
          // limits it.
          w->scrollY = static_cast<int32_t>(static_cast<int64_t>(hit.y - bar.top - w->arrowHeight) *
                                            w->contentHeight / track);
        }
        ScrollList(w, 0, 0);
        RedrawScreenArea(0, 1, ScreenIdOf(w->screen));
      }
    } else {
      const bool onArrow = hit.x < bar.left + w->arrowWidth || hit.x >= bar.right - w->arrowWidth;
      if (!onArrow) {
        const int32_t track = bar.right - bar.left - 2 * w->arrowWidth;
        w->pressX = hit.x;
        w->pressY = hit.y;
        if (track > 0) {
          w->scrollX = static_cast<int32_t>(static_cast<int64_t>(hit.x - bar.left - w->arrowWidth) *
                                            w->contentWidth / track);
        }
        ScrollList(w, 0, 0);
        RedrawScreenArea(0, 1, ScreenIdOf(w->screen));
      }
    }
    PumpMessages();
    return 1;
  }
  if (hit.value == 0 || (hit.widget != nullptr && hit.widget != w) || !ScreenShown(w->screen)) return 0;
  for (int32_t i = w->rowsUsed - 1; i >= 0; --i) {
    ListRow& row = w->rows[i];
    // The row is looked up by value, so the callback may sit on a different row from the one under
    // the mouse; the last such row wins.
    if (row.value != hit.value || row.onClick == nullptr) continue;
    // The filter is asked about the row that was really hit, and about the row with the callback
    // only when the hit names no usable row.
    const ListRow& hitRow = hit.row >= 0 && hit.row < w->rowsUsed ? w->rows[hit.row] : row;
    if (!IsRowAllowed(w, hitRow)) return 0;
    // The click dispatch discards the frame's input before it hands the hit
    // over: the hit carries the buttons of its press.
    const uint8_t left = static_cast<uint8_t>(hit.left != 0 || gLeftPressed != 0);
    const uint8_t right = static_cast<uint8_t>(hit.right != 0 || gRightPressed != 0);
    // Selected is the bit of value 2; a row under the mouse also has the
    // hover bit, so the state alone (2 or 3) does not tell.
    const bool selected = (row.state & 2) != 0;
    // A tagged row works as a switch: states 0 and 1 become 2, states 2 and 3 become 0. The hover
    // bit is dropped and returns with the next hover test.
    if (row.tag != 0) row.state = selected ? 0 : 2;
    PumpMessages();
    // Untagged rows keep their state and only flash, unless they are already shown as selected.
    if (row.tag == 0 && !selected) FlashRow(row);
    // Filled before the callback runs, because the callback receives nothing but the value and can
    // read the rest of the click here.
    gClickRecord.x = hit.x;
    gClickRecord.y = hit.y;
    gClickRecord.value = hit.value;
    gClickRecord.index = hit.screen;
    gClickRecord.id = ScreenIdOf(hit.screen);
    gClickRecord.time = PlatformMilliseconds();
    gClickRecord.left = left;
    gClickRecord.right = right;
    // Neither the row nor the widget is read after the callback, so it may clear or refill the
    // list.
    const ListRowClick onClick = row.onClick;
    onClick(hit.value);
    return 1;
  }
  return 0;
}

// Bit 1 of the result means that something scrolled or moved, and 3 that a row was dragged. Drags
// are moved only in the step for screen 0, so the steps for single screens do not move them again.
int32_t ListMouseStep(int32_t screen, int32_t x, int32_t y) {
  int32_t result = 0;
  for (ListWidget* w = gWidgetChain; w != nullptr; w = w->next) {
    if (ListMouseOver(w, screen, x, y)) result |= 1;
    if (screen == 0 && w->dragRow >= 0 && MoveDragRow(w, x, y)) result |= 3;
  }
  return result;
}

namespace {
ListHit InputHitTest(int32_t x, int32_t y, int32_t hover, int32_t redraw, int32_t screen, int32_t press) {
  return ListWidgetHitTest(x, y, hover != 0, redraw != 0, screen, press != 0);
}
void InputHandleHit(const ListHit& hit) { OfferListHit(hit); }
}  // namespace

// Runs whenever a widget is created; storing the same functions again changes nothing.
void ConnectListInput() {
  gWidgetInput.ListMouseStep = ListMouseStep;
  gWidgetInput.ListHitTest = InputHitTest;
  gWidgetInput.ListKey = ListWidgetKey;
  gWidgetInput.ListHandleHit = InputHandleHit;
  gWidgetInput.ListStartDrag = StartRowDrag;
}

int32_t OfferListHit(const ListHit& hit) {
  for (ListWidget* w = gWidgetChain; w != nullptr; w = w->next) {
    if (ListWidgetHandleHit(w, hit)) return 1;
  }
  return 0;
}

// Remembers the row and the mouse position in the screen's coordinates, from which MoveDragRow
// takes the first difference. Whether the row may move is tested there.
void StartRowDrag(const ListHit& hit, int32_t x, int32_t y) {
  ListWidget* w = hit.widget;
  if (w == nullptr || hit.row < 0 || hit.row >= w->rowsUsed) return;
  w->dragRow = hit.row;
  w->currentRow = hit.row;
  WindowToScreenPoint(w->screen, &x, &y);
  w->rows[hit.row].lastMouseX = x;
  w->rows[hit.row].lastMouseY = y;
}

// Moves the dragged row by the mouse movement since the last call and returns true while the drag
// goes on. Letting go of the button, or a row that is not movable, ends it.
bool MoveDragRow(ListWidget* w, int32_t x, int32_t y) {
  if (w == nullptr || w->dragRow < 0 || w->dragRow >= w->rowsUsed) return false;
  WindowToScreenPoint(w->screen, &x, &y);
  ListRow& row = w->rows[w->dragRow];
  if (!gLeftHeld || !(row.flags & ROW_MOVABLE)) {
    w->dragRow = -1;
    return false;
  }
  // With origin 40, limits 40 to 140 and the mouse going from 200 to 230, the origin becomes 70.
  if (row.rangeX > 0) row.originX = std::clamp(row.originX + x - row.lastMouseX, row.minX, row.maxX);
  if (row.rangeY > 0) row.originY = std::clamp(row.originY + y - row.lastMouseY, row.minY, row.maxY);
  row.posX = row.originX;
  row.posY = row.originY;
  // Measured before the hook, so that onMove sees the box at the new position.
  MeasureRow(row);
  if (row.onMove) row.onMove(w, w->dragRow, x, y);
  // Updated even when the row was stopped at a limit, so it follows again as soon as the mouse
  // turns back. Storing it after the hook leaves the previous position readable in onMove.
  row.lastMouseX = x;
  row.lastMouseY = y;
  return true;
}

// x and y are a position here: the call goes straight to SetRowPosition and changes no colour.
void SetRowColours(ListWidget* w, int32_t n, int32_t x, int32_t y) { SetRowPosition(w, n, x, y); }

void SetCurrentRowColours(ListWidget* w, int32_t x, int32_t y) { SetCurrentRowPosition(w, x, y); }

// Returns the number of used rows, which is the index the next AddRow will give, and does not read
// currentRow.
int32_t GetCurrentRow(const ListWidget* w) { return GetListRowCount(w); }

// Besides returning the index, this makes the row current and scrolls to it. ScrollToRow also
// takes the first row with the value, so both act on the same row.
int32_t FindRowByValue(ListWidget* w, int32_t value) {
  if (w == nullptr) return -1;
  for (int32_t i = 0; i < w->rowsUsed; ++i) {
    if (w->rows[i].value == value) {
      w->currentRow = i;
      ScrollToRow(w, value);
      return i;
    }
  }
  return -1;
}
