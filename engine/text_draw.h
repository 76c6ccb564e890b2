#pragma once
#include <cstdint>

#include "engine/printf.h"
#include "engine/rect.h"

// Text measuring, wrapping and drawing in the current font (fonts.h), for
// bitmap and rasterised fonts alike. A "~" in a text forces a line break
// when it is wrapped.

// Width in pixels of text in a font; font -1 is the current font. A null
// text gives the font's widest glyph; a font outside the font table gives 0.
int32_t TextWidth(const char16_t* text, int32_t font);

// TextWidth of text in the current font.
int32_t MeasureText(const char16_t* text);

// Height in pixels of text in a font (-1 = current): a rasterised font's
// tallest glyph; for a bitmap font the tallest of the text's glyphs, or the
// font's ink height for a null text.
int32_t TextExtent(const char16_t* text, int32_t font);

// Width in pixels of one character in the current font (TextWidth of the
// one-character text), as used for word-wrapping.
inline int32_t CharacterWidth(char16_t c) {
  const char16_t text[2] = {c, 0};
  return TextWidth(text, -1);
}

// Wrapped lines: at most 50, each of at most 1535 characters.
constexpr int32_t WRAP_MAX_LINES = 50;
constexpr int32_t WRAP_LINE_CHARACTERS = FORMAT_BUFFER_SIZE;
using WrapLine = char16_t[WRAP_LINE_CHARACTERS];

// Wraps text into lines of at most maxWidth pixels in the current font,
// breaking after the last word before a space; returns the number of lines.
int32_t WrapText(const char16_t* text, WrapLine* lines, int32_t maxWidth);

// Where the last DrawTextAt ended: x after the text, y its top.
extern int32_t gTextCursorX;
extern int32_t gTextCursorY;
// A background for drawn text: used only while positive as a signed number.
extern uint32_t gTextBackColour;

// The clip rectangle of bitmap-font drawing.
void SetTextClipRect(const Rect* clip);

// One text in the current font at a float position; colour 0 is the font's
// colour. Flags are not used.
void DrawFontText(float x, float y, const char16_t* text, uint32_t colour, uint32_t flags);

// Draws text in the current font at x, y (its top left), within clip when
// one is given, and moves the text cursor to the end of the text drawn.
void DrawTextAt(int32_t x, int32_t y, const char16_t* text, const Rect* clip);

// Format with the printf engine into gFormatBuffer, then draw centred in the
// box. A negative left or top is an absolute position instead (x = -left,
// y = -top).
void DrawTextCentredV(int32_t left, int32_t top, int32_t right, int32_t bottom, const char16_t* format,
                      FormatArgs args);
void DrawTextCentredClippedV(int32_t left, int32_t top, int32_t right, int32_t bottom, const Rect* clip,
                             const char16_t* format, FormatArgs args);
template <typename... Args>
void DrawTextCentred(int32_t left, int32_t top, int32_t right, int32_t bottom, const char16_t* format,
                     const Args&... args) {
  CallWithFormatArgs([&](FormatArgs list) { DrawTextCentredV(left, top, right, bottom, format, list); },
                     args...);
}
template <typename... Args>
void DrawTextCentredClipped(int32_t left, int32_t top, int32_t right, int32_t bottom, const Rect* clip,
                            const char16_t* format, const Args&... args) {
  CallWithFormatArgs(
      [&](FormatArgs list) { DrawTextCentredClippedV(left, top, right, bottom, clip, format, list); }, args...);
}
