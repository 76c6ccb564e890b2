#pragma once
#include <cstdint>

#include "engine/rect.h"

// Declarations of the screen manager's lookups that the sprite animations
// use, until the screen manager is built. screen_standins.cpp holds their
// least behaviour without a screen manager: no screen is found, and the clip
// of an unknown screen is the whole back buffer. The screen manager's own
// files replace both.

// The index of the screen with the id; -1 when not found or without a
// screen manager.
int32_t FindScreen(int32_t id);
// The screen's position and size into the outputs that are not null;
// nothing for an index that is not a screen.
void GetScreenGeometry(int32_t index, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
// The screen's rectangle cut to the back buffer (the whole back buffer for an
// index that is not a screen), into out; with out null it becomes the global
// clip rectangle.
void SetClipToScreen(int32_t index, Rect* out);
