#pragma once
#include <cstdint>

#include "engine/printf.h"
#include "engine/rect.h"

// Shared small math: angles, the 4000-based scale unit, rectangles, hex-grid
// distances and building message texts. The roundings and the constants
// (two different values of pi among them) are what the game shows.

// --- Angles (degrees) ---

// Direction from (x1, y1) to (x2, y2): 0 along +x, growing towards +y
// (downwards on the screen), in [0, 360). Computed with pi as 3.14159, so
// straight down is 90.00008. Equal points give 0.
float ComputeVectorAngle(float x1, float y1, float x2, float y2);

// Sine and cosine of an angle in degrees, converted with pi as 3.1415626.
void SinCosDegrees(int32_t degrees, float& sine, float& cosine);
void SinCosDegreesF(float degrees, float& sine, float& cosine);

// One step into [0, 360): 360 or more loses 360, below 0 gains 360.
float WrapAngle(float degrees);

// The value saturated to the 32-bit signed range.
int32_t Clamp32(int64_t value);

// --- Scale unit: 4000 = 100% ---

// value x scale / 4000, rounded half away from zero for a positive value
// (value itself when scale is 4000). Results beyond 32 bits are clamped.
int32_t ScaleBy4000(int32_t value, int32_t scale);

// value x 4000 / scale truncated toward zero; value itself when scale is
// 4000 or 0. Results beyond 32 bits are clamped.
int32_t UnscaleBy4000(int32_t value, int32_t scale);

// --- Rectangles (right and bottom exclusive) ---

bool IsPointInRect(int32_t x, int32_t y, const Rect& rect);

// Clips rect to bounds. When rect's left lies left of bounds it moves to the
// bound and the adjustment's left is set to the amount moved (top alike);
// when rect's right lies beyond the bound, rect's right and the adjustment's
// right both lose the excess (bottom alike). Passing the source rectangle of
// a picture, starting at (0, 0), as the adjustment leaves it as the part of
// the picture that stays visible. The adjustment may be null.
void ClipRectTo(Rect* adjustment, const Rect& bounds, Rect& rect);

// --- Hex grid: columns x, rows y, odd columns shifted down half a cell ---

struct HexDelta {
  int32_t absDx2;  // |dx2|
  int32_t absDy2;  // |dy2|
  int32_t dx2;     // 2 x (x2 - x1)
  int32_t dy2;     // (2 y2 + x2 odd) - (2 y1 + x1 odd)
};

// The offset between two cells in doubled coordinates; returns |dy2|.
int32_t HexDoubledDelta(int32_t x1, int32_t y1, int32_t x2, int32_t y2, HexDelta& delta);

// Steps between two cells.
int32_t HexDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// --- Message texts ---

// Formats into a local 1536-character buffer and appends the result to dest
// (a 1536-character buffer) when length(dest) + length(separator) +
// length(result) < 1535: an empty dest receives the result alone, any other
// dest the separator and then the result. Otherwise dest is left unchanged.
// A null separator counts as empty; a null dest or format does nothing.
// The arguments may point into dest.
void AppendFormattedV(char16_t* dest, const char16_t* separator, const char16_t* format,
                      FormatArgs args);

template <typename... Args>
void AppendFormatted(char16_t* dest, const char16_t* separator, const char16_t* format,
                     const Args&... args) {
  CallWithFormatArgs([&](FormatArgs list) { AppendFormattedV(dest, separator, format, list); },
                     args...);
}

// The same for a dest of capacity characters (the total must stay below
// capacity), formatting into capacity + 1 characters of the string pool
// (gStringPool); nothing happens without that scratch space. dest, the
// format and the arguments must not lie in the string pool.
void AppendFormattedNV(int32_t capacity, char16_t* dest, const char16_t* separator,
                       const char16_t* format, FormatArgs args);

template <typename... Args>
void AppendFormattedN(int32_t capacity, char16_t* dest, const char16_t* separator,
                      const char16_t* format, const Args&... args) {
  CallWithFormatArgs(
      [&](FormatArgs list) { AppendFormattedNV(capacity, dest, separator, format, list); },
      args...);
}
