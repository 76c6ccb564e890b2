#pragma once
#include <cstdint>

#include "engine/printf.h"
#include "engine/rect.h"

// The screen manager and the input dispatch.
//
// Every area of the display (main menu, map view, pop-ups, dialogs) is a
// screen: a rectangle with up to nine callbacks, a layer and flags. Screens
// are registered once by id and live until exit; showing and hiding only
// change the layer. Indices are handed out in registration order and differ
// from ids: every callback receives the index, every operation named "ById"
// (and every one taking an `id`) looks the index up with FindScreen.
//
// The window-message body turns window messages into the input globals
// below; once a frame RunInputFrame, DispatchMouse and DispatchKeys hand
// them to the screens. A click or key is acted on once: the dispatch discards
// the rest of the frame's input (PumpMessages) before it runs an action, so a
// modal loop that the action opens does not see it again.
//
// Main thread only. Callbacks run synchronously inside the manager's walks
// and may show or hide screens.

// --- callbacks (the first argument is always the screen index) ---

// level 0: an ordinary redraw; 1: a full redraw after a change of layout or
// content.
using ScreenDrawFn = void (*)(int32_t index, int32_t level);
// OnMouseOver: return 1 to let screens below see the movement too.
// OnMouseButton: return 1 to pass the click on to the screen below.
using ScreenMouseFn = int32_t (*)(int32_t index, int32_t x, int32_t y, int32_t arg);
// Screens without OnOpen: code 2 = shown (value = new layer), 3 = hidden.
using ScreenEventFn = void (*)(int32_t index, int32_t code, int32_t value);
// OnOpen, OnClose.
using ScreenNotifyFn = void (*)(int32_t index);
// OnMouseAway, OnDrag.
using ScreenPointFn = void (*)(int32_t index, int32_t x, int32_t y);
// Return 0 to stop the key, anything else to pass it on.
using ScreenKeyFn = int32_t (*)(int32_t index, int32_t key);
using LayoutHookFn = void (*)();

// Event codes of OnScreenEvent.
inline constexpr int32_t SCREEN_EVENT_SHOWN = 2;
inline constexpr int32_t SCREEN_EVENT_HIDDEN = 3;

// Screen flags.
inline constexpr uint32_t SCREEN_MODAL = 1;            // mouse walks stop at it
inline constexpr uint32_t SCREEN_HIT_TRANSPARENT = 2;  // point and key walks skip it
inline constexpr uint32_t SCREEN_PASS_THROUGH = 4;     // movement and untaken clicks go below
inline constexpr uint32_t SCREEN_CLICK_DISMISS = 32;   // hidden by a click that lands on it on top
inline constexpr uint32_t SCREEN_FULL_COVER = 64;      // covering the back buffer: nothing below is drawn
inline constexpr uint32_t SCREEN_DRAGGABLE = 128;      // a left press inside moves it
inline constexpr uint32_t SCREEN_RESIZABLE = 256;      // a left press near an edge resizes it

// Edge kinds of ScreenBorderHit and ScreenRecord::resizing.
inline constexpr int32_t SCREEN_EDGE_VERTICAL = 1;    // left or right edge
inline constexpr int32_t SCREEN_EDGE_HORIZONTAL = 2;  // top or bottom edge

inline constexpr int32_t SCREEN_LINKED_IDS = 5;
// The screen manager's start-up capacity: slot 0 unused, screens 1-48.
inline constexpr int32_t SCREEN_CAPACITY = 49;

struct ScreenRecord {
  ScreenDrawFn OnDraw;
  ScreenMouseFn OnMouseOver;
  ScreenMouseFn OnMouseButton;
  ScreenEventFn OnScreenEvent;
  ScreenNotifyFn OnOpen;
  ScreenNotifyFn OnClose;
  ScreenPointFn OnMouseAway;
  ScreenPointFn OnDrag;
  ScreenKeyFn OnKey;
  int32_t id;  // 0 = free slot
  int32_t x;
  int32_t y;
  uint32_t flags;
  int32_t layer;  // 0 = hidden; higher layers are drawn later (on top)
  int32_t width;
  int32_t height;
  int32_t defaultLayer;
  int32_t linkedIds[SCREEN_LINKED_IDS];
  int32_t hoveredButton;  // command id of the menu button under the mouse, 0 none
  int32_t pendingLevel;   // -1 none; else the level of the next OnDraw
  int32_t pressX;
  int32_t pressY;
  uint8_t dragging;
  uint8_t resizing;  // 0 or SCREEN_EDGE_*
  uint8_t drawn;
  // Where the screen's own coordinates start in the window: a screen laid
  // out for a fixed size sits centred in a larger window. Its drawing is
  // moved by it and the mouse reaches its callbacks, buttons and list
  // widgets less it. The screen's rectangle stays in window coordinates.
  int32_t originX;
  int32_t originY;
};

struct ScreenManager {
  int32_t capacity = 0;
  ScreenRecord* records = nullptr;
  int32_t* zOrder = nullptr;  // screen indices, bottom first
  int32_t zCount = 0;
  int32_t used = 0;  // one more than the highest index ever registered

  ScreenManager() = default;
  ScreenManager(const ScreenManager&) = delete;
  ScreenManager& operator=(const ScreenManager&) = delete;
  ~ScreenManager();  // frees the two arrays
};

// The program's one manager object, and the published pointer (null until
// CreateScreenManager succeeds).
extern ScreenManager gScreenManagerObject;
extern ScreenManager* gScreenManager;

// 1 while screens may be drawn and take input (the window is active and no
// load runs); 0 otherwise. Written with an atomic exchange.
extern uint32_t gScreensLive;
// Raised when the window's client size changed; ProcessScreenSwitches lays
// the screens out again and clears it.
extern uint8_t gWindowResized;
// The clip rectangle of sprite and text drawing set by SetClipToScreen and
// SetCurrentScreen (text drawing is pointed at it when it is set).
extern Rect gClipRect;
// The index of the screen to which new buttons belong.
extern int32_t gCurrentScreen;
extern LayoutHookFn gLayoutHook;

// --- creation and registration ---

// Allocates `capacity` zero-filled records and the z-order of `manager` and
// publishes it; false when a manager exists already, manager is null, the
// capacity is below 1 or an allocation fails.
bool CreateScreenManager(int32_t capacity, ScreenManager* manager);
// Frees the published manager's arrays and unpublishes it (exit and tests).
void DestroyScreenManager();

// The lowest free index from 1; returns it, or -1 without a manager, with a
// capacity below 2, when no slot is free or the id is 0 or already
// registered.
int32_t RegisterScreenSlot(int32_t id, ScreenDrawFn onDraw, ScreenMouseFn onMouseOver, ScreenMouseFn onMouseButton,
                           ScreenEventFn onScreenEvent);
// RegisterScreenSlot, then the default layer and up to five linked ids.
int32_t RegisterScreen(int32_t id, ScreenDrawFn onDraw, ScreenMouseFn onMouseOver, ScreenMouseFn onMouseButton,
                       ScreenEventFn onScreenEvent, int32_t defaultLayer, int32_t count = 0,
                       const int32_t* linkedIds = nullptr);
int32_t RegisterScreenLite(int32_t id, ScreenDrawFn onDraw, ScreenMouseFn onMouseOver, ScreenMouseFn onMouseButton,
                           int32_t defaultLayer, int32_t count = 0, const int32_t* linkedIds = nullptr);
void SetScreenCallbacks(int32_t id, ScreenNotifyFn onOpen, ScreenNotifyFn onClose, ScreenPointFn onMouseAway,
                        ScreenPointFn onDrag, ScreenKeyFn onKey);
// Replaces the flags; returns them, or -1 for an unregistered id.
int32_t SetScreenFlags(int32_t id, uint32_t flags);
// flags & mask; 0 for an index that is not a screen.
uint32_t ScreenHasFlag(int32_t index, uint32_t mask);
bool SetScreenPosition(int32_t id, int32_t x, int32_t y);
bool SetScreenSize(int32_t id, int32_t width, int32_t height);
// {x, y, x + width, y + height}; false (rect untouched) for an index that is
// not a screen.
bool GetScreenRect(int32_t index, Rect* rect);
// Fills the outputs that are not null; nothing for an index outside 1 to
// used - 1.
void GetScreenGeometry(int32_t index, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
void SetLayoutHook(LayoutHookFn hook);
// The screen's layout origin (see ScreenRecord); false for an unregistered
// id. GetScreenOrigin gives (0, 0) for an index that is not a screen.
bool SetScreenOrigin(int32_t id, int32_t x, int32_t y);
void GetScreenOrigin(int32_t index, int32_t* x, int32_t* y);
// A window point in the screen's own coordinates.
void WindowToScreenPoint(int32_t index, int32_t* x, int32_t* y);
// Draws in the screen's own coordinates while it lives (the draw origin of
// the back buffer is the screen's origin); the previous origin comes back.
class ScreenDrawOrigin {
 public:
  explicit ScreenDrawOrigin(int32_t index);
  ~ScreenDrawOrigin();
  ScreenDrawOrigin(const ScreenDrawOrigin&) = delete;
  ScreenDrawOrigin& operator=(const ScreenDrawOrigin&) = delete;

 private:
  int32_t previousX_ = 0;
  int32_t previousY_ = 0;
};
// The record of an index (1 to used - 1), else null.
ScreenRecord* ScreenAt(int32_t index);

// --- lookups ---

// -1 when not found or without a manager.
int32_t FindScreen(int32_t id);
// -1 without a manager or for an index that is not a screen.
int32_t GetScreenLayer(int32_t index);
int32_t GetScreenLayerById(int32_t id);
// The topmost screen under the point (x < 0: any position) that is not
// excluded by flags & mask & SCREEN_HIT_TRANSPARENT; with `below` the walk
// starts under that screen and stops under a modal one (mask bit 1). A
// screen being moved or resized is returned first by a new walk. 0 for none.
int32_t FindScreenAtPoint(int32_t x, int32_t y, uint32_t mask, int32_t below);
// How many counted screens lie above screen id at the point: 0 = the point is
// on it and uncovered; 999 when the point is outside it or a modal screen
// (mask bit 1) lies above it outside the point. A hidden screen is never met
// in the walk: the result is then the count of the screens over the point.
int32_t ScreenDepthAtPoint(int32_t id, int32_t x, int32_t y, uint32_t mask);
// 0 when the point is more than 4 pixels from all four edge lines, else the
// nearer edge's kind (SCREEN_EDGE_*).
int32_t ScreenBorderHit(int32_t index, int32_t x, int32_t y);
// The screen's rectangle and rect overlap (right and bottom exclusive).
bool ScreenIntersectsRect(int32_t index, const Rect& rect);

// --- showing and hiding ---

// The core: layer 0 hides, above 0 shows; OnOpen / OnClose or the screen
// event; linked screens follow with withLinked; the z-order is rebuilt;
// with redraw everything is redrawn and presented. Returns the index, -1 for
// an index that is not a screen.
int32_t SetScreenLayer(int32_t index, int32_t layer, bool withLinked, bool redraw);
int32_t SetScreenLayerById(int32_t id, int32_t layer);
// Layer = default layer, no redraw; returns the index or FindScreen's -1.
int32_t ShowScreen(int32_t id);
// Layer = default layer with the linked screens, then a redraw.
int32_t ShowScreenAndRedraw(int32_t id);
void SetScreenLayerAndRedraw(int32_t index, int32_t layer, bool redraw);
// OnClose first with closeFirst, then OnOpen, then OnClose again when the
// screen is hidden.
void RefreshScreen(int32_t id, bool closeFirst);
// The draw callback by which HideEntryDialogs knows the entry dialogs; the
// text entry dialog sets it when it registers its screens.
extern ScreenDrawFn gEntryDialogDrawFn;
// Hides every shown entry dialog; one redraw when any was hidden.
void HideEntryDialogs();
void RebuildZOrder();

// --- drawing ---

// Draws the shown screens bottom-up in one scene (nothing while gScreensLive
// is 0); onlyIndex >= 0 gives every other screen level 0; with clipRect only
// screens meeting it are drawn. Then the animation step and, with present,
// the present.
void RedrawAllScreens(int32_t level, int32_t present, int32_t onlyIndex, const Rect* clipRect);
void RedrawScreens(int32_t level, int32_t present);
// Redraws the screen of id and what meets its rectangle.
void RedrawScreensInRect(int32_t level, int32_t present, int32_t id);
void RedrawScreenArea(int32_t level, int32_t present, int32_t id);
// The screen's rectangle cut to the back buffer (the whole back buffer for
// an index outside 1 to capacity - 1); into out, or with out null into
// gClipRect.
void SetClipToScreen(int32_t index, Rect* out);
// Makes the index the current screen and clips drawing to it.
void SetCurrentScreen(int32_t index);
// After a resize: the layout hook, then a full redraw (level 1, present).
void ProcessScreenSwitches();

// --- input state (written by EngineWndProcBody) ---
//
// While gScreensLive is 0 a press or a typed key is not kept as the frame's
// click or key (it would be acted on late by whatever is shown when the
// screens come back); held buttons, keys and the mouse position are still
// followed.

extern int32_t gMouseX;
extern int32_t gMouseY;
// Where the last left or right press of this frame was; -1 when none.
extern int32_t gClickX;
extern int32_t gClickY;
extern int32_t gLeftPressed;  // went down this frame
extern int32_t gRightPressed;
extern int32_t gLeftHeld;  // down now
extern int32_t gRightHeld;
extern int32_t gWheelDelta;  // signed; cleared by PumpMessages
// The key of this frame: the character typed, or a special key as its
// virtual-key code times 256 (Insert 11520, Delete 11776, F1-F12 28672-31488,
// Alt+F10 30976, Alt+F12 31488); 0 = none. A character from U+0100 on is
// KEY_WIDE_CHARACTER | its code, so that no character shares a code with a
// special key. Keys typed in one frame are dispatched one after the other,
// in order; a key that had its walk lasts only while it is held (a held key
// is dispatched again every frame). Cleared, with the keys waiting after it,
// by PumpMessages.
extern int32_t gKeyCode;
inline constexpr int32_t KEY_WIDE_CHARACTER = 0x10000;
// The character of a key code (a UTF-16 unit), 0 for a special key or none.
int32_t KeyCodeCharacter(int32_t code);
// Takes the oldest key typed in this frame after gKeyCode (a text entry
// takes them all at once); false when none waits.
bool TakeQueuedKey(int32_t* code);
// The virtual key of the last key-down message; 0 after any key-up. The
// arrow, page and editing keys reach widgets only through it.
extern int32_t gLastKeyDown;
extern int32_t gShiftHeld;
extern int32_t gCtrlHeld;
// Called by F12 in place of a key code when set.
using F12HookFn = void (*)();
extern F12HookFn gF12Hook;
// Bit 1: a left click skips a playing video; bit 2: a typed character does.
inline constexpr uint32_t VIDEO_SKIP_CLICK = 1;
inline constexpr uint32_t VIDEO_SKIP_KEY = 2;
extern uint32_t gVideoSkipBits;
extern int32_t gPreviousKey;
extern int32_t gPreviousKeyDown;
extern int32_t gCursorShown;  // the standard cursor last set, 0 none

// Filled just before an OnMouseButton call (and by a list row's click).
struct ClickRecord {
  int32_t x;
  int32_t y;
  int32_t value;  // the result of the button pass for the screen, 0 none
  int32_t index;
  int32_t id;
  uint32_t time;
  uint8_t left;   // left pressed this frame
  uint8_t right;  // right pressed this frame
};
extern ClickRecord gClickRecord;

// --- widgets as the dispatch sees them ---
//
// Menu buttons and list widgets are their own parts; the dispatch reaches
// them through gWidgetInput, which those parts fill in when they start, e.g.
//     gWidgetInput.ListHitTest = ListWidgetHitTest;
// Each pointer may be null: no buttons, no list widgets. The hover, press
// and hotkey handling of buttons (state bits, the pressed look, the
// screen's hoveredButton) is done here through the button accessors.

struct ListWidget;

// The result of a list-widget hit test or key step. value 0 = nothing; 1 to
// 9999999 a row value; 100000003 / 100000004 the vertical / horizontal bar.
struct ListHit {
  int32_t value = 0;
  int32_t screen = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t row = -1;
  ListWidget* widget = nullptr;
  // The buttons of the press that made the hit (set by the click dispatch
  // before it discards the frame's input; 0 for keys and hover).
  uint8_t left = 0;
  uint8_t right = 0;
};
inline constexpr int32_t LIST_HIT_VERTICAL_BAR = 100000003;
inline constexpr int32_t LIST_HIT_HORIZONTAL_BAR = 100000004;
// DispatchMouse's result when a button's click callback ran.
inline constexpr int32_t BUTTON_CALLBACK_RAN = 100000001;

// What the dispatch reads of one menu button.
struct ButtonView {
  int32_t x1 = 0;  // x1 <= x < x2, y1 <= y < y2
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;
  int32_t commandId = 0;  // 0 free slot, below 0 disabled
  int32_t state = 0;      // bit 1 hovered, bit 2 pressed; 4 and above disabled
  int32_t screen = 0;     // owning screen index, 0 = every screen
  bool hasClick = false;  // has a click callback
};

struct WidgetInput {
  // --- list widgets ---
  // The mouse-over step of every list widget of the screen (ListMouseOver)
  // and the drag of a widget's drag row while left is held. Returns bit 1
  // when anything changed (redraw), bit 2 when a row was dragged (the hover
  // walk stops).
  int32_t (*ListMouseStep)(int32_t screen, int32_t x, int32_t y);
  // ListWidgetHitTest (x, y, hover, redraw, screen, press).
  ListHit (*ListHitTest)(int32_t x, int32_t y, int32_t hover, int32_t redraw, int32_t screen, int32_t press);
  // ListWidgetKey (screen, key).
  ListHit (*ListKey)(int32_t screen, int32_t key);
  // ListWidgetHandleHit offered to each widget of the chain until one takes it.
  void (*ListHandleHit)(const ListHit& hit);
  // A pressed row becomes its widget's drag row and current row, with the
  // click as the drag's last mouse position.
  void (*ListStartDrag)(const ListHit& hit, int32_t x, int32_t y);
  // --- menu buttons ---
  // Slots 0 .. ButtonCount() - 1 are scanned.
  int32_t (*ButtonCount)();
  // False for a free slot.
  bool (*GetButton)(int32_t slot, ButtonView* out);
  void (*SetButtonState)(int32_t slot, int32_t state);
  // The button's last hover test found the mouse inside (its inside flag).
  void (*SetButtonInside)(int32_t slot, bool inside);
  // DrawButton (slot, present, no clip).
  void (*DrawButton)(int32_t slot, bool present);
  // Runs the button's click callback with its command id.
  void (*RunButtonClick)(int32_t slot);
  // FindButtonByKey (key, screen): the command id, -1 for none; the slot
  // into *slot.
  int32_t (*FindButtonByKey)(int32_t key, int32_t screen, int32_t* slot);
};
extern WidgetInput gWidgetInput;
// The last list hit of the hover pass.
extern ListHit gLastListHover;

// --- window messages and dispatch ---

// The window-message body: every message the engine's own handler does not
// take. Returns 0 or the default handling's result.
intptr_t EngineWndProcBody(uint32_t message, uintptr_t wParam, intptr_t lParam);
// Sends one message to the program's window procedure (gEngine.windowProc,
// or the engine's own handler when none is set).
intptr_t DispatchWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
// Drains the message queue, then discards the frame's input, what arrived
// during the pump included: click position -1, the pressed flags, gKeyCode
// and the wheel delta.
void PumpMessages();
// One input step: messages, hover walk, cursor, moving and resizing screens,
// mouse-away. Returns 1 when the mouse is over no screen that stopped the
// walk.
int32_t RunInputFrame(int32_t arg, int32_t hover);
// The click walk; returns a button's command id, BUTTON_CALLBACK_RAN, or 0.
int32_t DispatchMouse(int32_t arg, int32_t buttons);
// The key walk; returns a hotkey button's command id, a list widget's key
// result, or 0.
int32_t DispatchKeys();
// Hover and press of the list widgets and menu buttons of screen s.
int32_t ClickButtons(int32_t screen, int32_t x, int32_t y, int32_t hover, int32_t press, int32_t* changed);
void SetMouseCursor(int32_t cursorId, bool force);
bool IsShiftDown();
bool IsCtrlDown();
bool IsAltDown();
bool AlwaysTrue();
// Formats with the engine's printf into a 1536-character buffer and ends the
// program with FatalError (whose exit code is always 1; exitCode is kept for
// the callers' sake).
[[noreturn]] void FatalErrorFormatV(int32_t exitCode, const char16_t* format, FormatArgs args);
template <typename... Args>
[[noreturn]] void FatalErrorFormat(int32_t exitCode, const char16_t* format, const Args&... args) {
  const FormatArg list[sizeof...(Args) + 1] = {args..., nullptr};
  FatalErrorFormatV(exitCode, format, FormatArgs{list, static_cast<int32_t>(sizeof...(Args)), 0});
}

// Forgets every input value and walk state (tests).
void ResetInputStateForTesting();
