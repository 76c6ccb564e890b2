#include "engine/text_draw.h"

// Stand-in until the font and text-drawing code exists: there is no font
// table, every printable character is 8 pixels wide, control characters are
// 0 wide, and drawing draws nothing.

namespace {

constexpr int32_t STAND_IN_GLYPH_WIDTH = 8;

}  // namespace

int32_t TextWidth(const char16_t* text, int32_t /*font*/) {
  if (text == nullptr) {
    return STAND_IN_GLYPH_WIDTH;
  }
  int32_t width = 0;
  for (; *text != 0; ++text) {
    if (*text >= 32) {
      width += STAND_IN_GLYPH_WIDTH;
    }
  }
  return width;
}

int32_t MeasureText(const char16_t* text) { return TextWidth(text, -1); }

void DrawTextAt(int32_t /*x*/, int32_t /*y*/, const char16_t* /*text*/, const Rect* /*clip*/) {}
