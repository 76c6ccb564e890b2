/*
 * Keeps input and screen state in plain globals behind functions that mostly ignore their
 * arguments and return fixed answers. Only SetCurrentScreen and PumpMessages change that state
 * here.
 */
#include "engine/widget_standins.h"

// TEMPORARY least behaviour of the screen manager and the input dispatch
// (see the header).

int32_t gCurrentScreen = 0;
Rect gClipRect{0, 0, 1 << 20, 1 << 20};
int32_t gKeyCode = 0;
int32_t gLastKeyDown = 0;
int32_t gWheelDelta = 0;
int32_t gLeftHeld = 0;
int32_t gRightHeld = 0;
int32_t gLeftPressed = 0;
int32_t gRightPressed = 0;
int32_t gMouseX = 0;
int32_t gMouseY = 0;
ClickRecord gClickRecord{};

int32_t GetScreenLayer(int32_t /*index*/) { return 0; }
void SetCurrentScreen(int32_t index) { gCurrentScreen = index; }
int32_t FindScreenAtPoint(int32_t, int32_t, int32_t, int32_t) { return 0; }
void RedrawScreenArea(int32_t, int32_t, int32_t) {}
// The callbacks are not stored, so nothing here ever calls them; the result is -1 for every id.
int32_t RegisterScreenLite(int32_t, ScreenDrawCallback, ScreenPointCallback, ScreenPointCallback, int32_t,
                           int32_t) {
  return -1;
}
void SetScreenCallbacks(int32_t, ScreenIndexCallback, ScreenIndexCallback, ScreenAwayCallback, ScreenAwayCallback,
                        ScreenKeyCallback) {}
int32_t SetScreenFlags(int32_t, uint32_t) { return -1; }
// Hands the index back but records no layer: GetScreenLayer still answers 0 afterwards.
int32_t SetScreenLayer(int32_t index, int32_t, bool, bool) { return index; }
bool SetScreenPosition(int32_t, int32_t, int32_t) { return false; }
bool SetScreenSize(int32_t, int32_t, int32_t) { return false; }
void RefreshScreen(int32_t, bool) {}
int32_t ScreenIdOf(int32_t) { return 0; }
bool AnyScreenResizing() { return false; }

// Clears presses, key code and wheel only; held buttons, mouse position and gLastKeyDown keep
// their values.
void PumpMessages() {
  gLeftPressed = 0;
  gRightPressed = 0;
  gKeyCode = 0;
  gWheelDelta = 0;
}
// Returns 1 without calling PumpMessages, so presses stay set until that is called separately.
int32_t RunInputFrame(int32_t, int32_t) { return 1; }
int32_t DispatchMouse(int32_t, int32_t) { return 0; }
int32_t DispatchKeys() { return 0; }
bool IsShiftDown() { return false; }
