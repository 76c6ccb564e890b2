#pragma once
#include <cstdint>

#include "engine/rect.h"

// Text measuring and drawing in the current font.

// Width in pixels of text in a font; font -1 is the current font. A null
// text gives the font's widest glyph; a font outside the font table gives 0.
int32_t TextWidth(const char16_t* text, int32_t font);

// TextWidth of text in the current font.
int32_t MeasureText(const char16_t* text);

// Width in pixels of one character in the current font (TextWidth of the
// one-character text), as used for word-wrapping.
inline int32_t CharacterWidth(char16_t c) {
  const char16_t text[2] = {c, 0};
  return TextWidth(text, -1);
}

// Draws text in the current font at x, y (its top left), within clip when
// one is given, and moves the text cursor to the end of the text drawn.
void DrawTextAt(int32_t x, int32_t y, const char16_t* text, const Rect* clip);
