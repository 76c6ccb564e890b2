#pragma once
#include <cstdint>

#include "engine/gfx_standins.h"
#include "engine/rect.h"
#include "engine/screen_standins.h"

// TEMPORARY: declarations of the screen manager and the input dispatch that
// the widgets call, until their own header arrives. widget_standins.cpp
// holds the least behaviour: every screen is hidden, nothing lies under a
// point, input is empty. Removed when the screen manager is merged.

// Screen callbacks (the first argument is the screen index).
using ScreenDrawCallback = void (*)(int32_t index, int32_t level);
using ScreenPointCallback = int32_t (*)(int32_t index, int32_t x, int32_t y, int32_t arg);
using ScreenIndexCallback = void (*)(int32_t index);
using ScreenAwayCallback = void (*)(int32_t index, int32_t x, int32_t y);
using ScreenKeyCallback = int32_t (*)(int32_t index, int32_t key);

int32_t GetScreenLayer(int32_t index);
void SetCurrentScreen(int32_t index);
extern int32_t gCurrentScreen;
extern Rect gClipRect;
int32_t FindScreenAtPoint(int32_t x, int32_t y, int32_t mask, int32_t below);
void RedrawScreenArea(int32_t level, int32_t present, int32_t id);
int32_t RegisterScreenLite(int32_t id, ScreenDrawCallback onDraw, ScreenPointCallback onMouseOver,
                           ScreenPointCallback onMouseButton, int32_t defaultLayer, int32_t count);
void SetScreenCallbacks(int32_t id, ScreenIndexCallback onOpen, ScreenIndexCallback onClose,
                        ScreenAwayCallback onMouseAway, ScreenAwayCallback onDrag, ScreenKeyCallback onKey);
int32_t SetScreenFlags(int32_t id, uint32_t flags);
int32_t SetScreenLayer(int32_t index, int32_t layer, bool withLinked, bool redraw);
bool SetScreenPosition(int32_t id, int32_t x, int32_t y);
bool SetScreenSize(int32_t id, int32_t width, int32_t height);
void RefreshScreen(int32_t id, bool closeFirst);
// The id of the screen at an index; 0 for an index that is not a screen.
int32_t ScreenIdOf(int32_t index);
// True while some shown screen is being resized.
bool AnyScreenResizing();

// Input.
extern int32_t gKeyCode;
extern int32_t gLastKeyDown;
extern int32_t gWheelDelta;
extern int32_t gLeftHeld;
extern int32_t gRightHeld;
extern int32_t gLeftPressed;
extern int32_t gRightPressed;
extern int32_t gMouseX;
extern int32_t gMouseY;
struct ClickRecord {
  int32_t x, y, value, index, id;
  uint32_t time;
  uint8_t left, right;
};
extern ClickRecord gClickRecord;
void PumpMessages();
int32_t RunInputFrame(int32_t arg, int32_t hover);
int32_t DispatchMouse(int32_t arg, int32_t buttons);
int32_t DispatchKeys();
bool IsShiftDown();
