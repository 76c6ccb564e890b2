/*
 * Keeps the table of screens and decides which are shown, how they stack, which one a point hits
 * and how they are redrawn. A screen is registered under an id, gets an index into the table and
 * counts as shown while its layer is above 0. Changing a layer runs the screen's callbacks and
 * then rebuilds zOrder, a list from bottom to top that hit tests walk from its end and drawing
 * from its start. CreateScreenManager must come first; without a manager, lookups find nothing and
 * registration returns -1. Callbacks may change screens themselves, so records are looked up again
 * after such calls.
 */
#include "engine/screens.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/animations.h"
#include "engine/engine_dx9.h"
#include "engine/text_draw.h"
#include "platform/render.h"

ScreenManager gScreenManagerObject;
ScreenManager* gScreenManager = nullptr;
// While this is 0, RedrawAllScreens returns at once: no screen is drawn, no animation updated and
// nothing presented.
uint32_t gScreensLive = 0;
uint8_t gWindowResized = 0;
Rect gClipRect;
int32_t gCurrentScreen = 0;
LayoutHookFn gLayoutHook = nullptr;
// Marks the entry dialogs: HideEntryDialogs hides the shown screens whose OnDraw equals this
// function, and does nothing while it is null.
ScreenDrawFn gEntryDialogDrawFn = nullptr;

namespace {

constexpr int32_t kBorderReach = 4;

ScreenManager* M() { return gScreenManager; }

// The record of an index inside the table (0 .. capacity - 1), else null.
ScreenRecord* SlotAt(int32_t index) {
  ScreenManager* m = M();
  if (!m || index < 0 || index >= m->capacity) return nullptr;
  return &m->records[index];
}

bool Contains(const ScreenRecord& s, int32_t x, int32_t y) {
  return x >= s.x && x < s.x + s.width && y >= s.y && y < s.y + s.height;
}

Rect FullScreenClip() { return Rect{0, 0, gScreenWidth, gScreenHeight}; }

// Sends the shown/hidden event to the screen through the current z-order:
// it reaches the screen only while the screen is in it.
void SendScreenEvent(int32_t index, int32_t code, int32_t value) {
  ScreenManager* m = M();
  for (int32_t i = 0; m && i < m->zCount; ++i) {
    if (m->zOrder[i] != index) continue;
    ScreenRecord* s = SlotAt(index);
    if (s && s->OnScreenEvent) s->OnScreenEvent(index, code, value);
    return;
  }
}

// A screen with a layout origin owns the whole of its rectangle: what its
// layout does not cover (the bands around it) is black.
void DrawScreen(int32_t index, ScreenRecord& s, int32_t level) {
  if (s.originX == 0 && s.originY == 0) {
    s.OnDraw(index, level);
    return;
  }
  const PlatformRect whole{s.x, s.y, s.x + s.width, s.y + s.height};
  // The rectangle is in window coordinates, so the clear comes before the guard below changes the
  // draw origin; the guard's destructor puts the old origin back after the draw.
  PlatformClear(&whole, 0xFF000000u);
  ScreenDrawFn draw = s.OnDraw;
  ScreenDrawOrigin origin(index);
  draw(index, level);
}

}  // namespace

ScreenManager::~ScreenManager() {
  std::free(records);
  std::free(zOrder);
  records = nullptr;
  zOrder = nullptr;
}

// --- creation and registration ---

bool CreateScreenManager(int32_t capacity, ScreenManager* manager) {
  if (gScreenManager || !manager || capacity < 1) return false;
  // Zeroed records matter: id 0 marks a free slot and layer 0 a hidden screen.
  auto* records = static_cast<ScreenRecord*>(std::calloc(static_cast<size_t>(capacity), sizeof(ScreenRecord)));
  auto* zOrder = static_cast<int32_t*>(std::calloc(static_cast<size_t>(capacity), sizeof(int32_t)));
  if (!records || !zOrder) {
    std::free(records);
    std::free(zOrder);
    return false;
  }
  // The old tables are released only once both new ones exist, so a failed allocation leaves the
  // manager as it was.
  std::free(manager->records);
  std::free(manager->zOrder);
  manager->capacity = capacity;
  manager->records = records;
  manager->zOrder = zOrder;
  manager->zCount = 0;
  manager->used = 0;
  gScreenManager = manager;
  return true;
}

void DestroyScreenManager() {
  ScreenManager* m = M();
  if (!m) return;
  std::free(m->records);
  std::free(m->zOrder);
  m->records = nullptr;
  m->zOrder = nullptr;
  m->capacity = 0;
  m->zCount = 0;
  m->used = 0;
  gScreenManager = nullptr;
  gCurrentScreen = 0;
}

int32_t RegisterScreenSlot(int32_t id, ScreenDrawFn onDraw, ScreenMouseFn onMouseOver, ScreenMouseFn onMouseButton,
                           ScreenEventFn onScreenEvent) {
  ScreenManager* m = M();
  if (!m || m->capacity < 2 || id == 0) return -1;
  // An id registers once: a second registration would leave two records that
  // FindScreen could never tell apart.
  if (FindScreen(id) > 0) return -1;
  // Slot 0 is never handed out, because FindScreenAtPoint returns 0 for "no screen"; a table of
  // capacity n therefore holds n - 1 screens.
  for (int32_t index = 1; index < m->capacity; ++index) {
    ScreenRecord& s = m->records[index];
    if (s.id != 0) continue;
    s.id = id;
    s.OnDraw = onDraw;
    s.OnMouseOver = onMouseOver;
    s.OnMouseButton = onMouseButton;
    s.OnScreenEvent = onScreenEvent;
    s.pendingLevel = -1;
    // used is one past the highest slot taken and bounds the scans: the first screen gets index 1
    // and makes used 2.
    if (index >= m->used) m->used = index + 1;
    return index;
  }
  return -1;
}

int32_t RegisterScreen(int32_t id, ScreenDrawFn onDraw, ScreenMouseFn onMouseOver, ScreenMouseFn onMouseButton,
                       ScreenEventFn onScreenEvent, int32_t defaultLayer, int32_t count, const int32_t* linkedIds) {
  int32_t index = RegisterScreenSlot(id, onDraw, onMouseOver, onMouseButton, onScreenEvent);
  if (index < 0) return -1;
  ScreenRecord& s = M()->records[index];
  s.defaultLayer = defaultLayer;
  // Ids beyond SCREEN_LINKED_IDS are dropped. Entries not filled stay 0, an id that cannot be
  // registered, so SetScreenLayer skips them.
  for (int32_t i = 0; linkedIds && i < count && i < SCREEN_LINKED_IDS; ++i) s.linkedIds[i] = linkedIds[i];
  return index;
}

int32_t RegisterScreenLite(int32_t id, ScreenDrawFn onDraw, ScreenMouseFn onMouseOver, ScreenMouseFn onMouseButton,
                           int32_t defaultLayer, int32_t count, const int32_t* linkedIds) {
  return RegisterScreen(id, onDraw, onMouseOver, onMouseButton, nullptr, defaultLayer, count, linkedIds);
}

// Replaces all five callbacks together, so a null argument removes the one set before. Whether
// OnOpen is set also decides how SetScreenLayer reports changes: through OnOpen and OnClose, or
// through OnScreenEvent.
void SetScreenCallbacks(int32_t id, ScreenNotifyFn onOpen, ScreenNotifyFn onClose, ScreenPointFn onMouseAway,
                        ScreenPointFn onDrag, ScreenKeyFn onKey) {
  ScreenRecord* s = ScreenAt(FindScreen(id));
  if (!s) return;
  s->OnOpen = onOpen;
  s->OnClose = onClose;
  s->OnMouseAway = onMouseAway;
  s->OnDrag = onDrag;
  s->OnKey = onKey;
}

int32_t SetScreenFlags(int32_t id, uint32_t flags) {
  ScreenRecord* s = ScreenAt(FindScreen(id));
  if (!s) return -1;
  s->flags = flags;
  return static_cast<int32_t>(flags);
}

uint32_t ScreenHasFlag(int32_t index, uint32_t mask) {
  ScreenRecord* s = ScreenAt(index);
  return s ? (s->flags & mask) : 0;
}

bool SetScreenPosition(int32_t id, int32_t x, int32_t y) {
  ScreenRecord* s = ScreenAt(FindScreen(id));
  if (!s) return false;
  s->x = x;
  s->y = y;
  return true;
}

bool SetScreenSize(int32_t id, int32_t width, int32_t height) {
  ScreenRecord* s = ScreenAt(FindScreen(id));
  if (!s) return false;
  s->width = width;
  s->height = height;
  return true;
}

bool GetScreenRect(int32_t index, Rect* rect) {
  ScreenRecord* s = ScreenAt(index);
  if (!s || !rect) return false;
  *rect = Rect{s->x, s->y, s->x + s->width, s->y + s->height};
  return true;
}

void GetScreenGeometry(int32_t index, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
  ScreenRecord* s = ScreenAt(index);
  if (!s) return;
  if (x) *x = s->x;
  if (y) *y = s->y;
  if (width) *width = s->width;
  if (height) *height = s->height;
}

void SetLayoutHook(LayoutHookFn hook) { gLayoutHook = hook; }

bool SetScreenOrigin(int32_t id, int32_t x, int32_t y) {
  ScreenRecord* s = ScreenAt(FindScreen(id));
  if (!s) return false;
  s->originX = x;
  s->originY = y;
  return true;
}

// An unknown index yields the origin 0, 0, where GetScreenGeometry would leave its outputs alone.
// WindowToScreenPoint relies on this to return the point unchanged in that case.
void GetScreenOrigin(int32_t index, int32_t* x, int32_t* y) {
  const ScreenRecord* s = ScreenAt(index);
  if (x) *x = s ? s->originX : 0;
  if (y) *y = s ? s->originY : 0;
}

void WindowToScreenPoint(int32_t index, int32_t* x, int32_t* y) {
  int32_t ox = 0, oy = 0;
  GetScreenOrigin(index, &ox, &oy);
  if (x) *x -= ox;
  if (y) *y -= oy;
}

// Sets the screen's origin in place of the current one rather than adding to it. The previous
// origin is kept for the destructor, so guards can nest as long as they end in reverse order.
ScreenDrawOrigin::ScreenDrawOrigin(int32_t index) {
  PlatformGetDrawOrigin(&previousX_, &previousY_);
  int32_t ox = 0, oy = 0;
  GetScreenOrigin(index, &ox, &oy);
  PlatformSetDrawOrigin(ox, oy);
}

ScreenDrawOrigin::~ScreenDrawOrigin() { PlatformSetDrawOrigin(previousX_, previousY_); }

// Stricter than SlotAt: index 0 and slots at or above used give null too. A failed FindScreen can
// be passed straight in, since its -1 also gives null.
ScreenRecord* ScreenAt(int32_t index) {
  ScreenManager* m = M();
  if (!m || index < 1 || index >= m->used || index >= m->capacity) return nullptr;
  return &m->records[index];
}

// --- lookups ---

int32_t FindScreen(int32_t id) {
  ScreenManager* m = M();
  if (!m) return -1;
  for (int32_t index = 1; index < m->used && index < m->capacity; ++index) {
    if (m->records[index].id == id) return index;
  }
  return -1;
}

int32_t GetScreenLayer(int32_t index) {
  ScreenRecord* s = SlotAt(index);
  return s ? s->layer : -1;
}

int32_t GetScreenLayerById(int32_t id) {
  ScreenRecord* s = ScreenAt(FindScreen(id));
  return s ? s->layer : -1;
}

// Searches from the top down, starting under `below` when it is not 0. A negative x turns off the
// position test, so the first screen not skipped as hit-transparent is returned. The flags
// SCREEN_MODAL and SCREEN_HIT_TRANSPARENT count only when mask contains them as well.
int32_t FindScreenAtPoint(int32_t x, int32_t y, uint32_t mask, int32_t below) {
  ScreenManager* m = M();
  if (!m) return 0;
  if (below == 0) {
    for (int32_t i = m->zCount - 1; i >= 0; --i) {
      const ScreenRecord* s = SlotAt(m->zOrder[i]);
      // A screen being dragged or resized keeps the pointer even when the point has left its
      // rectangle or another screen lies above it.
      if (s && (s->dragging || s->resizing)) return m->zOrder[i];
    }
  } else if (x >= 0 && (mask & SCREEN_MODAL) && (ScreenHasFlag(below, SCREEN_MODAL))) {
    // Nothing beneath a modal screen can be hit by a point.
    return 0;
  }
  int32_t i = m->zCount - 1;
  if (below != 0) {
    while (i >= 0 && m->zOrder[i] != below) --i;
    --i;  // past `below` (a `below` that is not shown leaves nothing)
  }
  for (; i >= 0; --i) {
    int32_t index = m->zOrder[i];
    const ScreenRecord* s = SlotAt(index);
    if (!s) continue;
    if (x >= 0 && !Contains(*s, x, y)) continue;
    if (s->flags & mask & SCREEN_HIT_TRANSPARENT) continue;
    return index;
  }
  return 0;
}

// Counts the screens above id that would take the point first: 0 means id is on top there, 2 that
// two others cover it. 999 means out of reach, either because the point misses id itself or
// because it misses a modal screen above it. Hit-transparent screens are not counted when mask
// includes that flag.
int32_t ScreenDepthAtPoint(int32_t id, int32_t x, int32_t y, uint32_t mask) {
  ScreenManager* m = M();
  if (!m) return 999;
  int32_t count = 0;
  for (int32_t i = m->zCount - 1; i >= 0; --i) {
    const ScreenRecord* s = SlotAt(m->zOrder[i]);
    if (!s) continue;
    if (x >= 0 && !Contains(*s, x, y)) {
      if (s->id == id || (s->flags & mask & SCREEN_MODAL)) return 999;
      continue;
    }
    if (s->id == id) return s->layer > 0 ? count : 999;
    if (!(s->flags & mask & SCREEN_HIT_TRANSPARENT)) ++count;
  }
  return count;
}

int32_t ScreenBorderHit(int32_t index, int32_t x, int32_t y) {
  const ScreenRecord* s = ScreenAt(index);
  if (!s) return 0;
  // 64-bit copies keep the sums and differences below from overflowing for extreme coordinates.
  int64_t X = s->x, Y = s->y, W = s->width, H = s->height;
  if (std::llabs(x - X) > kBorderReach && std::llabs(y - Y) > kBorderReach && std::llabs(x - W - X) > kBorderReach &&
      std::llabs(y - H - Y) > kBorderReach) {
    return 0;
  }
  int64_t dh = std::llabs(X - x);
  if (X + W - x < dh) dh = X + W - x;
  int64_t dv = std::llabs(Y - y);
  if (Y + H - y < dv) dv = Y + H - y;
  // The smaller distance names the edge. With a screen at 100, 50 of size 200 x 100, the point
  // 102, 90 has dh = 2 and dv = 40 and is on a vertical edge; 180, 51 has dh = 80 and dv = 1 and
  // is on a horizontal one. A tie, as in an exact corner, counts as vertical.
  return dh > dv ? SCREEN_EDGE_HORIZONTAL : SCREEN_EDGE_VERTICAL;
}

bool ScreenIntersectsRect(int32_t index, const Rect& rect) {
  const ScreenRecord* s = ScreenAt(index);
  if (!s) return false;
  // Strict comparisons fit the exclusive right and bottom: rectangles that only touch along an
  // edge do not intersect.
  return s->x < rect.right && rect.left < s->x + s->width && s->y < rect.bottom && rect.top < s->y + s->height;
}

// --- showing and hiding ---

void RebuildZOrder() {
  ScreenManager* m = M();
  if (!m) return;
  m->zCount = 0;
  for (int32_t index = 1; index < m->used && index < m->capacity; ++index) {
    int32_t layer = m->records[index].layer;
    if (layer <= 0) continue;
    // Lower bound: the first position whose layer is >= the new one.
    int32_t lo = 0, hi = m->zCount;
    while (lo < hi) {
      int32_t mid = (lo + hi) / 2;
      if (m->records[m->zOrder[mid]].layer < layer) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    std::memmove(&m->zOrder[lo + 1], &m->zOrder[lo], static_cast<size_t>(m->zCount - lo) * sizeof(int32_t));
    m->zOrder[lo] = index;
    ++m->zCount;
  }
}

// Stores the layer first, so callbacks already see the new value, then notifies, updates the
// linked screens and rebuilds the z-order. With OnOpen set, only a change from 0 to shown or from
// shown to hidden calls back; moving from layer 2 to 5 is silent. Without OnOpen an event is sent
// even if the layer stays the same.
int32_t SetScreenLayer(int32_t index, int32_t layer, bool withLinked, bool redraw) {
  if (index < 0) return -1;
  ScreenRecord* s = ScreenAt(index);
  if (!s) return -1;
  int32_t old = s->layer;
  s->layer = layer;
  if (layer <= 0) s->hoveredButton = 0;
  int32_t eventCode = 0;
  if (!s->OnOpen) {
    eventCode = layer > 0 ? SCREEN_EVENT_SHOWN : SCREEN_EVENT_HIDDEN;
    // Sent while the z-order is still the old one: a screen being hidden is still listed and gets
    // the event, whereas one that was not listed before does not.
    SendScreenEvent(index, eventCode, layer > 0 ? layer : 0);
  } else if (old == 0 && layer > 0) {
    s->OnOpen(index);
  } else if (old > 0 && layer <= 0) {
    if (ScreenRecord* again = ScreenAt(index); again && again->OnClose) again->OnClose(index);
  }
  // Callbacks may have changed the table: read the record again.
  s = ScreenAt(index);
  if (!s) return index;
  // Makes the next redraw that reaches this screen use level 1, whatever level that redraw asks
  // for.
  s->pendingLevel = 1;
  if (withLinked) {
    int32_t linked[SCREEN_LINKED_IDS];
    // Works on a copy, since the event handlers called in the loop could change the record.
    std::memcpy(linked, s->linkedIds, sizeof(linked));
    for (int32_t id : linked) {
      ScreenRecord* l = ScreenAt(FindScreen(id));
      if (!l) continue;
      // Linked screens follow the layer only when this screen has no OnOpen; otherwise their
      // layers stay and they are just marked for redrawing.
      if (eventCode != 0) {
        l->layer = eventCode == SCREEN_EVENT_SHOWN ? l->defaultLayer : 0;
        SendScreenEvent(index, eventCode, l->layer);
        l = ScreenAt(FindScreen(id));
        if (!l) continue;
      }
      l->pendingLevel = 1;
    }
  }
  RebuildZOrder();
  if (redraw) RedrawAllScreens(0, 1, -1, nullptr);
  return index;
}

int32_t SetScreenLayerById(int32_t id, int32_t layer) {
  return SetScreenLayer(FindScreen(id), layer, false, false);
}

int32_t ShowScreen(int32_t id) {
  int32_t index = FindScreen(id);
  if (index < 0) return index;
  return SetScreenLayer(index, ScreenAt(index)->defaultLayer, false, false);
}

int32_t ShowScreenAndRedraw(int32_t id) {
  int32_t index = FindScreen(id);
  if (index < 0) return index;
  return SetScreenLayer(index, ScreenAt(index)->defaultLayer, true, true);
}

void SetScreenLayerAndRedraw(int32_t index, int32_t layer, bool redraw) {
  if (index < 0) return;
  SetScreenLayer(index, layer, false, redraw);
}

// Runs the callbacks again without touching the layer, z-order or picture. A screen that is still
// hidden after OnOpen gets OnClose, so that it does not stay opened.
void RefreshScreen(int32_t id, bool closeFirst) {
  int32_t index = FindScreen(id);
  ScreenRecord* s = ScreenAt(index);
  if (!s) return;
  if (closeFirst && s->OnClose) s->OnClose(index);
  s = ScreenAt(index);
  if (!s || !s->OnOpen) return;
  s->OnOpen(index);
  s = ScreenAt(index);
  if (s && s->layer < 1 && s->OnClose) s->OnClose(index);
}

void HideEntryDialogs() {
  ScreenManager* m = M();
  if (!m || !gEntryDialogDrawFn) return;
  bool any = false;
  // Walks the table rather than zOrder, because zOrder is rebuilt inside the loop.
  for (int32_t index = 1; index < m->used && index < m->capacity; ++index) {
    ScreenRecord* s = ScreenAt(index);
    if (!s || s->layer <= 0 || s->OnDraw != gEntryDialogDrawFn) continue;
    s->layer = 0;
    s->hoveredButton = 0;
    if (s->OnOpen) {
      if (s->OnClose) s->OnClose(index);
    } else {
      // Must precede RebuildZOrder below, which takes the hidden screen out of the list that
      // events travel through.
      SendScreenEvent(index, SCREEN_EVENT_HIDDEN, 0);
    }
    if ((s = ScreenAt(index)) != nullptr) s->pendingLevel = 1;
    RebuildZOrder();
    any = true;
  }
  if (any) RedrawAllScreens(0, 1, -1, nullptr);
}

// --- drawing ---

void RedrawAllScreens(int32_t level, int32_t present, int32_t onlyIndex, const Rect* clipRect) {
  if (gScreensLive == 0) return;
  ScreenManager* m = M();
  if (m) {
    bool covered = false;
    for (int32_t i = m->zCount - 1; i >= 0; --i) {
      ScreenRecord* s = SlotAt(m->zOrder[i]);
      if (!s) continue;
      bool outside = s->x >= gScreenWidth || s->y >= gScreenHeight || s->x + s->width <= 0 || s->y + s->height <= 0;
      s->drawn = (!outside && !covered) ? 1 : 0;
      // A full-cover screen hides those below only if it matches the back buffer exactly; the
      // screen itself is still drawn.
      if (s->drawn && (s->flags & SCREEN_FULL_COVER) && s->x == 0 && s->y == 0 && s->width == gScreenWidth &&
          s->height == gScreenHeight) {
        covered = true;
      }
    }
    if (BeginSceneNested() > 0) {
      // A partial redraw touches only its rectangle, so that the screens
      // above that are not redrawn keep their pixels.
      // (A redraw nested in another keeps within the outer one's area.)
      PlatformRect outerLimit{};
      const bool outerLimited = PlatformGetDrawLimit(&outerLimit);
      if (clipRect) {
        const Rect outer{outerLimit.left, outerLimit.top, outerLimit.right, outerLimit.bottom};
        const Rect inner = outerLimited ? IntersectRects(outer, *clipRect) : *clipRect;
        const PlatformRect limit{inner.left, inner.top, inner.right, inner.bottom};
        PlatformSetDrawLimit(&limit);
      }
      // A callback may show or hide screens: walk by position and re-read.
      for (int32_t i = 0; i < m->zCount; ++i) {
        int32_t index = m->zOrder[i];
        ScreenRecord* s = SlotAt(index);
        if (!s || !s->drawn || !s->OnDraw) continue;
        // A screen skipped here keeps its pendingLevel for a later redraw.
        if (clipRect && !ScreenIntersectsRect(index, *clipRect)) continue;
        // With onlyIndex 3 and level 2, screen 3 is drawn at level 2 and the others at 0, unless a
        // pendingLevel overrides that.
        int32_t drawLevel = (onlyIndex >= 0 && onlyIndex != index) ? 0 : level;
        if (s->pendingLevel != -1) {
          drawLevel = s->pendingLevel;
          // Cleared before the draw, so a level requested by the draw callback itself survives
          // until the next redraw.
          s->pendingLevel = -1;
        }
        DrawScreen(index, *s, drawLevel);
      }
      if (clipRect) PlatformSetDrawLimit(outerLimited ? &outerLimit : nullptr);
      EndSceneNested();
    }
  }
  UpdateAnimations();
  if (present) PresentBackBuffer();
}

void RedrawScreens(int32_t level, int32_t present) { RedrawAllScreens(level, present, -1, nullptr); }

void RedrawScreensInRect(int32_t level, int32_t present, int32_t id) {
  int32_t index = FindScreen(id);
  Rect rect;
  // An unknown id ends here, so neither animations nor the present run.
  if (!GetScreenRect(index, &rect)) return;
  RedrawAllScreens(level, present, index, &rect);
}

void RedrawScreenArea(int32_t level, int32_t present, int32_t id) { RedrawScreensInRect(level, present, id); }

void SetClipToScreen(int32_t index, Rect* out) {
  Rect clip = FullScreenClip();
  ScreenManager* m = M();
  if (m && index >= 1 && index < m->capacity) {
    const ScreenRecord& s = m->records[index];
    clip = Rect{s.x, s.y, s.x + s.width, s.y + s.height};
    // Cuts to the back buffer: a screen at x = -20 with width 100 gives left 0 and right 80. One
    // wholly outside ends with an empty rectangle.
    if (clip.left < 0) clip.left = 0;
    if (clip.top < 0) clip.top = 0;
    if (clip.right > gScreenWidth) clip.right = gScreenWidth;
    if (clip.bottom > gScreenHeight) clip.bottom = gScreenHeight;
  }
  if (out) {
    *out = clip;
  } else {
    gClipRect = clip;
    SetTextClipRect(&gClipRect);
  }
}

void SetCurrentScreen(int32_t index) {
  gCurrentScreen = index;
  SetClipToScreen(index, nullptr);
}

void ProcessScreenSwitches() {
  if (!gWindowResized) return;
  if (gLayoutHook) gLayoutHook();
  // Cleared after the hook but before the redraw: a resize flagged during the hook is covered by
  // this redraw, one flagged while drawing waits for the next call.
  gWindowResized = 0;
  RedrawAllScreens(1, 1, -1, nullptr);
}
