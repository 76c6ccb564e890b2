#pragma once
#include <cstdint>

// Declarations of neighbouring engine parts that the window, device and
// drawing code call but that are built elsewhere: the screen manager, the
// media channels and the window-message body. gfx_standins.cpp holds their
// least behaviour until those parts arrive; each part's own files replace
// the matching definition there.

// --- screen manager ---

// 1 while screens may be drawn and take input (the window is active and no
// load runs); 0 otherwise.
extern uint32_t gScreensLive;
// Raised when the window's client size changed; the screen manager lays the
// screens out again and clears it.
extern uint8_t gWindowResized;
// Redraws every visible screen in layer order, then presents when asked.
void RedrawScreens(int32_t level, int32_t present);

// --- media channels (engine/media.h) ---

// True while any media player shows a video (no frames are presented then).
bool IsVideoPlaying();
// A sound or video graph reported events for the channel of the cookie.
void HandleMediaEvent(intptr_t cookie);

// --- window messages ---

// The window-message body: every message the engine's own handler does not
// take (input, activation, moves). Returns 0 or the default handling's
// result.
intptr_t EngineWndProcBody(uint32_t message, uintptr_t wParam, intptr_t lParam);
