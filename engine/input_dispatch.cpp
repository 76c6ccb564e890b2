#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/engine_dx9.h"
#include "engine/fatal.h"
#include "engine/media.h"
#include "engine/screens.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/window_messages.h"

// The window-message body turns messages into the input values; the three
// dispatch steps hand them to the screens once a frame.

int32_t gMouseX = 0;
int32_t gMouseY = 0;
int32_t gClickX = -1;
int32_t gClickY = -1;
int32_t gLeftPressed = 0;
int32_t gRightPressed = 0;
int32_t gLeftHeld = 0;
int32_t gRightHeld = 0;
int32_t gWheelDelta = 0;
int32_t gKeyCode = 0;
int32_t gLastKeyDown = 0;
int32_t gShiftHeld = 0;
int32_t gCtrlHeld = 0;
F12HookFn gF12Hook = nullptr;
uint32_t gVideoSkipBits = 0;
int32_t gPreviousKey = 0;
int32_t gPreviousKeyDown = 0;
int32_t gCursorShown = 0;
ClickRecord gClickRecord{};
WidgetInput gWidgetInput{};
ListHit gLastListHover{};

namespace {

constexpr int32_t kHoveredCapacity = 128;
constexpr int32_t kMinimumScreenSide = 20;
constexpr int32_t kBorderReach = 4;
constexpr uint32_t kPressedLookMs = 83;
constexpr uint32_t kWalkMask = SCREEN_MODAL | SCREEN_HIT_TRANSPARENT;

// The mouse position of the previous RunInputFrame.
int32_t gLastFrameX = -1;
int32_t gLastFrameY = -1;

// Every press gets a number; the number of the press that the mouse walk has
// acted on is remembered, so that a modal loop opened from a screen's click
// callback, which pumps the same frame's messages again, does not act on it
// a second time.
uint32_t gClickSerial = 0;
uint32_t gDispatchedClickSerial = 0;
// Likewise every key code that a message sets gets a number; while a key
// walk runs, the number of its key is kept, so that a walk nested in one of
// its callbacks (a modal loop) finds that key acted on and drops it, even
// after the key is let go.
uint32_t gKeySerial = 0;
uint32_t gKeyInDispatchSerial = 0;

// The buttons of the press the mouse walk acts on, taken before any of its
// steps discards the frame's input (a row click reads them after that).
struct PressButtons {
  uint8_t left = 0;
  uint8_t right = 0;
};
bool gWalkPressKnown = false;
PressButtons gWalkPress;

PressButtons FramePress() {
  if (gWalkPressKnown) return gWalkPress;
  return PressButtons{static_cast<uint8_t>(gLeftPressed != 0), static_cast<uint8_t>(gRightPressed != 0)};
}

// The keys typed in this frame after gKeyCode, oldest first.
constexpr int32_t kQueuedKeyCapacity = 64;
int32_t gQueuedKeys[kQueuedKeyCapacity];
int32_t gQueuedKeyCount = 0;
// gKeyCode has had its key walk: it stays only while its key is held.
bool gKeyDispatched = false;

// While the screens are not live (the window is in the background or a load
// runs) presses and keys are not kept for dispatch: they would be acted on
// late, by whatever screen is up when the screens come back. Held buttons and
// keys are still followed. A key typed while the frame's key still waits for
// its walk waits after it.
void SetKeyCode(int32_t code) {
  if (gScreensLive == 0) return;
  if (gKeyCode != 0 && !gKeyDispatched) {
    if (gQueuedKeyCount < kQueuedKeyCapacity) gQueuedKeys[gQueuedKeyCount++] = code;
  } else {
    gKeyCode = code;
    gKeyDispatched = false;
  }
  ++gKeySerial;
}

// The next waiting key becomes the key to dispatch.
void PromoteQueuedKey() {
  int32_t code = 0;
  if (!TakeQueuedKey(&code)) return;
  gKeyCode = code;
  gKeyDispatched = false;
}

// A new key going down ends the key code of the one dispatched before it.
void KeyWentDown() {
  if (!gKeyDispatched) return;
  gKeyCode = 0;
  gKeyDispatched = false;
  PromoteQueuedKey();
}

void ClearKeys() {
  gKeyCode = 0;
  gKeyDispatched = false;
  gQueuedKeyCount = 0;
}

void RecordPress(int32_t* pressed) {
  if (gScreensLive == 0) return;
  *pressed = 1;
  gClickX = gMouseX;
  gClickY = gMouseY;
  ++gClickSerial;
}

void SetScreensLive(uint32_t value) { std::atomic_ref<uint32_t>(gScreensLive).exchange(value); }

void DrainMessages() {
  WindowMessage m;
  while (PlatformPeekWindowMessage(&m)) DispatchWindowMessage(m.message, m.wParam, m.lParam);
}

bool SameListHit(const ListHit& a, const ListHit& b) {
  return a.value == b.value && a.screen == b.screen && a.row == b.row && a.widget == b.widget;
}

void RunButtonClickHook() {
  if (gButtonClickHook) gButtonClickHook();
}

void BusyWait(uint32_t milliseconds) {
  uint32_t start = PlatformMilliseconds();
  while (PlatformMilliseconds() - start < milliseconds) {
  }
}

bool ButtonEligible(const ButtonView& b, int32_t screen) {
  return b.commandId > 0 && (b.screen == screen || b.screen == 0);
}

// The point in window coordinates, the button in its screen's own.
bool ButtonContains(const ButtonView& b, int32_t x, int32_t y) {
  WindowToScreenPoint(b.screen, &x, &y);
  return x >= b.x1 && x < b.x2 && y >= b.y1 && y < b.y2;
}

int32_t ButtonCount() { return gWidgetInput.ButtonCount && gWidgetInput.GetButton ? gWidgetInput.ButtonCount() : 0; }

bool GetButton(int32_t slot, ButtonView* out) { return gWidgetInput.GetButton(slot, out); }

void SetButtonState(int32_t slot, int32_t state) {
  if (gWidgetInput.SetButtonState) gWidgetInput.SetButtonState(slot, state);
}

// A button shown with every screen was recorded as the hovered button of the
// screens it was hovered on: they forget it when it loses the hover, or it
// would never be lit there again and would keep stopping their hover walk.
void ForgetHoveredCommand(int32_t command) {
  ScreenManager* m = gScreenManager;
  for (int32_t index = 1; m && index < m->used; ++index) {
    if (ScreenRecord* s = ScreenAt(index); s && s->hoveredButton == command) s->hoveredButton = 0;
  }
}

// Hover steps of the menu buttons: the hit (the last eligible button under
// the point) becomes the screen's hovered button; hovered buttons no longer
// under the point lose the hover bit. Returns the hit's command id.
int32_t HoverButtons(int32_t screen, int32_t x, int32_t y, int32_t* changed) {
  int32_t count = ButtonCount();
  int32_t hit = -1;
  ButtonView hitView;
  for (int32_t slot = 0; slot < count; ++slot) {
    ButtonView b;
    if (!GetButton(slot, &b)) continue;
    bool inside = ButtonContains(b, x, y);
    if (gWidgetInput.SetButtonInside) gWidgetInput.SetButtonInside(slot, inside);
    // A disabled state (4 and above) is never hovered.
    if (inside && ButtonEligible(b, screen) && b.state < 4) {
      hit = slot;
      hitView = b;
    }
  }
  ScreenRecord* s = ScreenAt(screen);
  if (hit >= 0) {
    // The hovered command alone does not tell: a screen that rebuilt its
    // buttons has the same command on a button that is not lit.
    if (s && (hitView.commandId != s->hoveredButton || !(hitView.state & 1))) {
      SetButtonState(hit, hitView.state | 1);
      s->hoveredButton = hitView.commandId;
      if (changed) *changed = 1;
    }
  } else if (s && s->hoveredButton != 0) {
    // No button of the screen under the mouse: a hovered button that was
    // deleted is forgotten too.
    s->hoveredButton = 0;
  }
  for (int32_t slot = 0; slot < count; ++slot) {
    ButtonView b;
    if (!GetButton(slot, &b)) continue;
    if (ButtonContains(b, x, y) || b.state >= 4 || !(b.state & 1)) continue;
    SetButtonState(slot, b.state & ~1);
    if (ScreenRecord* owner = ScreenAt(b.screen)) {
      owner->hoveredButton = 0;
    } else {
      ForgetHoveredCommand(b.commandId);
    }
    if (changed) *changed = 1;
  }
  return hit >= 0 ? hitView.commandId : 0;
}

// A press on the first eligible enabled button under the point: the pressed
// look shows for a moment, then its callback runs (after the frame's input
// is discarded) or its command id is the result.
int32_t PressButton(int32_t screen, int32_t x, int32_t y) {
  int32_t count = ButtonCount();
  for (int32_t slot = 0; slot < count; ++slot) {
    ButtonView b;
    if (!GetButton(slot, &b)) continue;
    if (!ButtonEligible(b, screen) || !ButtonContains(b, x, y) || b.state >= 4) continue;
    SetButtonState(slot, b.state | 2);
    RunButtonClickHook();
    if (gWidgetInput.DrawButton) gWidgetInput.DrawButton(slot, true);
    BusyWait(kPressedLookMs);
    ButtonView now;
    if (GetButton(slot, &now)) SetButtonState(slot, now.state & ~2);
    if (gWidgetInput.DrawButton) gWidgetInput.DrawButton(slot, true);
    if (b.hasClick && gWidgetInput.RunButtonClick) {
      PumpMessages();
      gWidgetInput.RunButtonClick(slot);
      return BUTTON_CALLBACK_RAN;
    }
    return b.commandId;
  }
  return 0;
}

int32_t CursorForScreen(int32_t index, int32_t x, int32_t y) {
  const ScreenRecord* s = ScreenAt(index);
  int32_t edge = 0;
  if (s && s->resizing) {
    edge = s->resizing;
  } else if (ScreenHasFlag(index, SCREEN_RESIZABLE)) {
    edge = ScreenBorderHit(index, x, y);
  }
  if (edge == SCREEN_EDGE_VERTICAL) return IDC_SIZEWE;
  if (edge == SCREEN_EDGE_HORIZONTAL) return IDC_SIZENS;
  return IDC_ARROW;
}

void EndScreenMoves() {
  ScreenManager* m = gScreenManager;
  for (int32_t index = 1; m && index < m->used; ++index) {
    if (ScreenRecord* s = ScreenAt(index)) {
      s->dragging = 0;
      s->resizing = 0;
    }
  }
}

bool AnyScreenCaptures() {
  ScreenManager* m = gScreenManager;
  for (int32_t i = 0; m && i < m->zCount; ++i) {
    const ScreenRecord* s = ScreenAt(m->zOrder[i]);
    if (s && (s->dragging || s->resizing)) return true;
  }
  return false;
}

// One resize step from the start point (pressX, pressY) to the mouse. The
// edge near the start point moves; a side is never made shorter than 20
// pixels (the opposite edge stays where it is), and the start point follows
// the moved edge.
void ResizeStep(ScreenRecord& s, int32_t mx, int32_t my) {
  int32_t dx = mx - s.pressX;
  int32_t dy = my - s.pressY;
  int32_t nextX = mx;
  int32_t nextY = my;
  if (std::abs(s.pressX - s.x) <= kBorderReach) {
    int32_t right = s.x + s.width;
    s.x += dx;
    s.width -= dx;
    if (s.width < kMinimumScreenSide) {
      int32_t diff = kMinimumScreenSide - s.width;
      s.width = kMinimumScreenSide;
      s.x = right - kMinimumScreenSide;
      nextX -= diff;
    }
  } else if (std::abs(s.pressX - (s.x + s.width)) <= kBorderReach) {
    s.width += dx;
    if (s.width < kMinimumScreenSide) {
      nextX += kMinimumScreenSide - s.width;
      s.width = kMinimumScreenSide;
    }
  } else if (std::abs(s.pressY - s.y) <= kBorderReach) {
    int32_t bottom = s.y + s.height;
    s.y += dy;
    s.height -= dy;
    if (s.height < kMinimumScreenSide) {
      int32_t diff = kMinimumScreenSide - s.height;
      s.height = kMinimumScreenSide;
      s.y = bottom - kMinimumScreenSide;
      nextY -= diff;
    }
  } else {
    s.height += dy;
    if (s.height < kMinimumScreenSide) {
      nextY += kMinimumScreenSide - s.height;
      s.height = kMinimumScreenSide;
    }
  }
  s.pressX = nextX;
  s.pressY = nextY;
}

}  // namespace

// --- window messages ---

intptr_t EngineWndProcBody(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  const uint32_t w = static_cast<uint32_t>(wParam);
  const uint32_t l = static_cast<uint32_t>(lParam);
  switch (message) {
    case WM_MOUSEMOVE:
      gMouseX = MessageSignedLowWord(l);
      gMouseY = MessageSignedHighWord(l);
      return 0;
    case WM_MOUSEWHEEL: gWheelDelta = MessageSignedHighWord(w); return 0;
    case WM_LBUTTONDOWN:
      if ((gVideoSkipBits & VIDEO_SKIP_CLICK) && IsVideoPlaying()) {
        StopVideo();
        RedrawScreens(0, 1);
        return 0;
      }
      gLeftHeld = 1;
      RecordPress(&gLeftPressed);
      return 0;
    case WM_LBUTTONUP: gLeftHeld = 0; return 0;
    case WM_RBUTTONDOWN:
      gRightHeld = 1;
      RecordPress(&gRightPressed);
      return 0;
    case WM_RBUTTONUP: gRightHeld = 0; return 0;
    case WM_CHAR:
      if ((gVideoSkipBits & VIDEO_SKIP_KEY) && IsVideoPlaying()) {
        StopVideo();
        RedrawScreens(0, 1);
        return 0;
      }
      SetKeyCode(w < 256 ? static_cast<int32_t>(w) : KEY_WIDE_CHARACTER | static_cast<int32_t>(w & 0xFFFFu));
      return 0;
    case WM_KEYDOWN:
      gLastKeyDown = static_cast<int32_t>(w);
      KeyWentDown();
      if (w == VK_F12 && gF12Hook) {
        gF12Hook();
        return 0;
      }
      if (w == VK_SHIFT) gShiftHeld = 1;
      if (w == VK_CONTROL) gCtrlHeld = 1;
      if (w == VK_INSERT || w == VK_DELETE || (w >= VK_F1 && w <= VK_F12)) SetKeyCode(static_cast<int32_t>(w * 256));
      return 0;
    case WM_KEYUP:
      gLastKeyDown = 0;
      if (w == VK_SHIFT) gShiftHeld = 0;
      if (w == VK_CONTROL) gCtrlHeld = 0;
      return 0;
    case WM_SYSKEYDOWN:
      // Alt itself gives no key.
      gLastKeyDown = static_cast<int32_t>(w);
      KeyWentDown();
      if (w == VK_F10 || w == VK_F12) SetKeyCode(static_cast<int32_t>(w * 256));
      return 0;
    case WM_SYSKEYUP:
      gLastKeyDown = 0;
      // Shift or Ctrl let go while Alt is held arrives here: without this
      // the modifier would stay held.
      if (w == VK_SHIFT) gShiftHeld = 0;
      if (w == VK_CONTROL) gCtrlHeld = 0;
      return 0;
    case WM_ACTIVATEAPP: {
      uint16_t state = MessageLowWord(w);
      if (state == 1 || state == 2) SetScreensLive(1);
      if (state == 0) SetScreensLive(0);
      return 0;
    }
    case WM_MOVE:
      if (gEngine.window) UpdateClientScreenRect();
      return 0;
    default: return 0;
  }
}

intptr_t DispatchWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (gEngine.windowProc) return gEngine.windowProc(message, wParam, lParam);
  return EngineWndProc(&gEngine, message, wParam, lParam);
}

void PumpMessages() {
  // Everything that arrives during the pump is dropped with the rest: the
  // click position too.
  DrainMessages();
  gClickX = -1;
  gClickY = -1;
  gLeftPressed = 0;
  gRightPressed = 0;
  ClearKeys();
  gWheelDelta = 0;
}

// --- per-frame steps ---

int32_t RunInputFrame(int32_t arg, int32_t hover) {
  int32_t result = 1;
  int32_t redraw = 0;
  int32_t hovered[kHoveredCapacity];
  int32_t hoveredCount = 0;
  // A wheel notch lasts one frame: one that nothing took does not scroll
  // whatever the mouse comes to later.
  gWheelDelta = 0;
  DrainMessages();
  if (gScreensLive == 0) {
    PlatformSleep(1);
    return 1;
  }
  const int32_t x = gMouseX;
  const int32_t y = gMouseY;
  const bool moved = x != gLastFrameX || y != gLastFrameY;
  gLastFrameX = x;
  gLastFrameY = y;
  if (!PlatformIsWindowInFront()) return 1;

  if (gWidgetInput.ListMouseStep) {
    int32_t s = 0;
    do {
      s = FindScreenAtPoint(x, y, kWalkMask, s);
      int32_t step = gWidgetInput.ListMouseStep(s, x, y);
      if (step & 1) redraw = 1;
      if (step & 2) {
        redraw = 1;
        result = 0;
      }
    } while (s != 0);
  }

  // A move or resize ends when left is let go, whether or not the mouse
  // moved since the press.
  if (!gLeftHeld) EndScreenMoves();
  if (!moved) {
    if (redraw) RedrawAllScreens(0, 1, -1, nullptr);
    return result;
  }

  const bool capture = AnyScreenCaptures();
  int32_t s = 0;
  for (;;) {
    s = FindScreenAtPoint(x, y, kWalkMask, s);
    if (s < 1) break;
    if (hover && ClickButtons(s, x, y, 1, 0, &redraw) != 0) result = 0;
    SetMouseCursor(CursorForScreen(s, x, y), false);
    ScreenRecord* rec = ScreenAt(s);
    if (!rec) break;
    if (!capture) {
      if (rec->OnMouseOver) {
        result = rec->OnMouseOver(s, x, y, arg);
        rec = ScreenAt(s);
        if (!rec) break;
        if (rec->hoveredButton != 0) result = 0;
        if (hoveredCount < kHoveredCapacity) hovered[hoveredCount++] = s;
      } else if (!(rec->flags & SCREEN_PASS_THROUGH)) {
        result = 0;
      } else {
        result = rec->hoveredButton != 0 ? 0 : 1;
      }
    }
    if ((rec->flags & SCREEN_RESIZABLE) && rec->resizing) {
      if (gLeftHeld && result != 0) {
        if (x != rec->pressX || y != rec->pressY) {
          ResizeStep(*rec, x, y);
          redraw = 1;
          result = 0;
          RefreshScreen(rec->id, true);
          rec = ScreenAt(s);
          if (!rec) break;
        }
      } else {
        rec->resizing = 0;
      }
    }
    if ((rec->flags & SCREEN_DRAGGABLE) && rec->dragging) {
      if (!gLeftHeld || result == 0) {
        rec->dragging = 0;
      } else if (x != rec->pressX || y != rec->pressY) {
        rec->x += x - rec->pressX;
        rec->y += y - rec->pressY;
        rec->pressX = x;
        rec->pressY = y;
        redraw = 1;
        result = 0;
        RefreshScreen(rec->id, true);
        break;
      }
    }
    if (result != 1) break;
  }

  if (ScreenManager* m = gScreenManager) {
    for (int32_t i = 0; i < m->zCount; ++i) {
      int32_t index = m->zOrder[i];
      const ScreenRecord* r = ScreenAt(index);
      if (!r || !r->OnMouseAway) continue;
      bool wasHovered = false;
      for (int32_t h = 0; h < hoveredCount && !wasHovered; ++h) wasHovered = hovered[h] == index;
      if (!wasHovered) r->OnMouseAway(index, x, y);
    }
  }
  if (redraw) RedrawAllScreens(0, 1, -1, nullptr);
  return result;
}

int32_t ClickButtons(int32_t screen, int32_t x, int32_t y, int32_t hover, int32_t press, int32_t* changed) {
  if (gScreensLive == 0) return 0;
  ListHit list;
  if (gWidgetInput.ListHitTest) list = gWidgetInput.ListHitTest(x, y, 1, 1, screen, 0);
  int32_t result = 0;
  if (hover) {
    if (list.value != 0 && !SameListHit(list, gLastListHover)) {
      gLastListHover = list;
      if (changed) *changed = 1;
      result = list.value;
    } else {
      result = HoverButtons(screen, x, y, changed);
    }
  }
  if (press) {
    if (list.value > 0) {
      const PressButtons buttons = FramePress();
      list.left = buttons.left;
      list.right = buttons.right;
      if (list.value < LIST_HIT_VERTICAL_BAR) PumpMessages();
      RunButtonClickHook();
      if (gWidgetInput.ListHandleHit) gWidgetInput.ListHandleHit(list);
      result = list.value;
    } else {
      result = PressButton(screen, x, y);
    }
  }
  return result;
}

int32_t DispatchMouse(int32_t arg, int32_t buttons) {
  if (gScreensLive == 0) return 0;
  // The frame's click, taken before any step discards the input; a press
  // that a walk has already acted on is no click any more.
  bool hasClick = gClickX >= 0 && gClickSerial != gDispatchedClickSerial;
  const bool held = gLeftHeld || gRightHeld;
  if (!hasClick && !held) return 0;
  const int32_t cx = gClickX;
  const int32_t cy = gClickY;
  const uint8_t leftPressed = gLeftPressed ? 1 : 0;
  const uint8_t rightPressed = gRightPressed ? 1 : 0;
  if (hasClick) gDispatchedClickSerial = gClickSerial;
  // Without a new click the walk follows the held button over the screens
  // under the mouse.
  const int32_t px = hasClick ? cx : gMouseX;
  const int32_t py = hasClick ? cy : gMouseY;

  // A walk nested in one of this walk's callbacks (a modal loop) has a
  // press of its own.
  const bool outerPressKnown = gWalkPressKnown;
  const PressButtons outerPress = gWalkPress;
  gWalkPressKnown = true;
  gWalkPress = PressButtons{leftPressed, rightPressed};
  int32_t s = 0;
  int32_t r = 0;
  int32_t c = 0;
  int32_t changed = 0;
  bool startedMove = false;
  // The click as the walk still sees it: a press that starts a row drag is
  // discarded there, and the rest of the walk goes on as for a held button.
  bool click = hasClick;
  for (;;) {
    s = FindScreenAtPoint(px, py, kWalkMask, s);
    if (s < 1) break;
    if (click && gWidgetInput.ListHitTest) {
      ListHit list = gWidgetInput.ListHitTest(cx, cy, 0, 0, s, 1);
      if (list.value >= 1 && list.value <= 9999999) {
        PumpMessages();
        if (gWidgetInput.ListStartDrag) gWidgetInput.ListStartDrag(list, cx, cy);
        r = 0;
        click = false;
      }
    }
    if (click) {
      if (buttons) {
        c = ClickButtons(s, cx, cy, 0, 1, &changed);
        if (c != 0) break;
      }
      if (leftPressed && ScreenHasFlag(s, SCREEN_RESIZABLE)) {
        int32_t edge = ScreenBorderHit(s, cx, cy);
        if (edge != 0) {
          if (ScreenRecord* rec = ScreenAt(s)) {
            rec->resizing = static_cast<uint8_t>(edge);
            rec->pressX = cx;
            rec->pressY = cy;
          }
          HideEntryDialogs();
          startedMove = true;
          break;
        }
      }
    }
    ScreenRecord* rec = ScreenAt(s);
    if (!rec) break;
    if (!rec->resizing && click && leftPressed && (rec->flags & SCREEN_DRAGGABLE)) {
      rec->dragging = 1;
      rec->pressX = cx;
      rec->pressY = cy;
      HideEntryDialogs();
      startedMove = true;
      break;
    }
    if (click && rec->OnMouseButton) {
      gClickRecord = ClickRecord{cx, cy, c, s, rec->id, PlatformMilliseconds(), leftPressed, rightPressed};
      r = rec->OnMouseButton(s, cx, cy, arg);
    } else if (held && rec->OnDrag) {
      rec->OnDrag(s, gMouseX, gMouseY);
    } else if (!(rec->flags & SCREEN_PASS_THROUGH)) {
      break;
    } else {
      r = 1;
    }
    if (r != 1) break;
  }
  gWalkPressKnown = outerPressKnown;
  gWalkPress = outerPress;

  if (hasClick) {
    if (ScreenManager* m = gScreenManager) {
      // Hiding rebuilds the z-order: walk a copy of it, top first.
      std::vector<int32_t> order(m->zOrder, m->zOrder + m->zCount);
      for (int32_t i = static_cast<int32_t>(order.size()) - 1; i >= 0; --i) {
        const ScreenRecord* d = ScreenAt(order[i]);
        if (!d || d->layer <= 0 || !(d->flags & SCREEN_CLICK_DISMISS)) continue;
        if (ScreenDepthAtPoint(d->id, cx, cy, 0) == 0) SetScreenLayerAndRedraw(order[i], 0, false);
      }
    }
  }
  if (changed) RedrawAllScreens(0, 1, -1, nullptr);
  if (hasClick) {
    PumpMessages();
    if (startedMove) PumpMessages();
  }
  // Pressed and let go in one frame: nothing to move.
  if (startedMove && !gLeftHeld) EndScreenMoves();
  return c;
}

namespace {

int32_t WalkKeys();

}  // namespace

int32_t DispatchKeys() {
  if (gKeyInDispatchSerial != 0 && gKeySerial == gKeyInDispatchSerial) {
    gKeyCode = 0;
    gKeyDispatched = false;
  }
  // A dispatched key let go is gone: it is not sent again by a later key
  // that types nothing, and the same key tapped again is a new key.
  if (gKeyDispatched && gLastKeyDown == 0) {
    gKeyCode = 0;
    gKeyDispatched = false;
    gPreviousKey = 0;
  }
  if (gKeyCode == 0) PromoteQueuedKey();
  const bool fresh = gKeyCode != 0 && !gKeyDispatched;
  if (!fresh && gKeyCode == gPreviousKey && gLastKeyDown == gPreviousKeyDown) return 0;
  gPreviousKey = gKeyCode;
  gPreviousKeyDown = gLastKeyDown;
  gKeyDispatched = gKeyCode != 0;
  const uint32_t outer = gKeyInDispatchSerial;
  gKeyInDispatchSerial = gKeyCode != 0 ? gKeySerial : 0;
  int32_t result = WalkKeys();
  gKeyInDispatchSerial = outer;
  // The frame's next key (when the walk did not discard it) has its walk in
  // the next frame.
  if (gQueuedKeyCount > 0) PromoteQueuedKey();
  return result;
}

int32_t KeyCodeCharacter(int32_t code) {
  if (code > 0 && code < 256) return code;
  if ((code & ~0xFFFF) == KEY_WIDE_CHARACTER) return code & 0xFFFF;
  return 0;
}

bool TakeQueuedKey(int32_t* code) {
  if (gQueuedKeyCount == 0) return false;
  if (code) *code = gQueuedKeys[0];
  --gQueuedKeyCount;
  std::memmove(gQueuedKeys, gQueuedKeys + 1, static_cast<size_t>(gQueuedKeyCount) * sizeof(int32_t));
  return true;
}

namespace {

int32_t WalkKeys() {
  int32_t result = 0;
  int32_t s = 0;
  bool last = false;
  while (!last) {
    s = FindScreenAtPoint(-1, -1, kWalkMask, s);
    if (s < 1) {
      s = 0;
      last = true;
    }
    if (gWidgetInput.ListKey) {
      ListHit key = gWidgetInput.ListKey(s, gKeyCode);
      if (key.value != 0) {
        RunButtonClickHook();
        if (gWidgetInput.ListHandleHit) gWidgetInput.ListHandleHit(key);
        PumpMessages();
        return key.value;
      }
    }
    int32_t slot = -1;
    int32_t command = gWidgetInput.FindButtonByKey ? gWidgetInput.FindButtonByKey(gKeyCode, s, &slot) : -1;
    if (command != -1) {
      gKeyCode = 0;
      ButtonView b;
      if (gWidgetInput.GetButton && gWidgetInput.GetButton(slot, &b) && b.hasClick && gWidgetInput.RunButtonClick) {
        PumpMessages();
        gWidgetInput.RunButtonClick(slot);
      }
      result = command;
    } else if (s > 0) {
      const ScreenRecord* rec = ScreenAt(s);
      if (rec && rec->OnKey && rec->OnKey(s, gKeyCode) == 0) break;
    }
    if (gKeyCode != gPreviousKey || gLastKeyDown != gPreviousKeyDown) break;
  }
  gPreviousKey = gKeyCode;
  gPreviousKeyDown = 0;
  return result;
}

}  // namespace

// --- cursor, modifiers, helpers ---

void SetMouseCursor(int32_t cursorId, bool force) {
  if (gCursorShown == IDC_WAIT && !force) return;
  if (cursorId == gCursorShown) return;
  PlatformSetStandardCursor(cursorId);
  gCursorShown = cursorId;
}

bool IsShiftDown() { return gShiftHeld != 0; }
bool IsCtrlDown() { return gCtrlHeld != 0; }
bool IsAltDown() { return PlatformIsKeyDown(VK_MENU); }
bool AlwaysTrue() { return true; }

void FatalErrorFormatV(int32_t /*exitCode*/, const char16_t* format, FormatArgs args) {
  static char16_t buffer[FORMAT_BUFFER_SIZE];
  FormatWide(FORMAT_BUFFER_SIZE, buffer, format, args);
  FatalError(buffer, nullptr);
}

void ResetInputStateForTesting() {
  gMouseX = gMouseY = 0;
  gClickX = gClickY = -1;
  gLeftPressed = gRightPressed = gLeftHeld = gRightHeld = 0;
  gWheelDelta = gKeyCode = gLastKeyDown = gShiftHeld = gCtrlHeld = 0;
  gF12Hook = nullptr;
  gVideoSkipBits = 0;
  gPreviousKey = gPreviousKeyDown = 0;
  gCursorShown = 0;
  gClickRecord = ClickRecord{};
  gWidgetInput = WidgetInput{};
  gLastListHover = ListHit{};
  gLastFrameX = gLastFrameY = -1;
  gClickSerial = gDispatchedClickSerial = 0;
  gKeySerial = gKeyInDispatchSerial = 0;
  ClearKeys();
  gWalkPressKnown = false;
  gWalkPress = PressButtons{};
}
