#include "engine/gfx_standins.h"

// Least behaviour of parts not built yet: no screens to redraw, no media
// players, and a window-message body that takes nothing.

uint32_t gScreensLive = 0;
uint8_t gWindowResized = 0;

void RedrawScreens(int32_t /*level*/, int32_t /*present*/) {}

bool IsVideoPlaying() { return false; }

void HandleMediaEvent(intptr_t /*cookie*/) {}

intptr_t EngineWndProcBody(uint32_t /*message*/, uintptr_t /*wParam*/, intptr_t /*lParam*/) { return 0; }
