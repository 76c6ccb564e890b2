#include "engine/gfx_standins.h"

// Least behaviour of parts not built yet: no screens to redraw and a
// window-message body that takes nothing. The media channels are in
// engine/media.cpp.

uint32_t gScreensLive = 0;
uint8_t gWindowResized = 0;

void RedrawScreens(int32_t /*level*/, int32_t /*present*/) {}

intptr_t EngineWndProcBody(uint32_t /*message*/, uintptr_t /*wParam*/, intptr_t /*lParam*/) { return 0; }
