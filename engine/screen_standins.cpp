#include "engine/screen_standins.h"

#include "engine/engine_dx9.h"

int32_t FindScreen(int32_t /*id*/) { return -1; }

void GetScreenGeometry(int32_t /*index*/, int32_t* /*x*/, int32_t* /*y*/, int32_t* /*width*/, int32_t* /*height*/) {}

void SetClipToScreen(int32_t /*index*/, Rect* out) {
  if (out) *out = Rect{0, 0, gScreenWidth, gScreenHeight};
}
