/*
 * Small stateless helpers for angles, percentage scaling, rectangles, hex cells and message texts.
 * The integer helpers widen to 64 bits before they add or multiply and come back through Clamp32,
 * so extreme inputs saturate instead of overflowing. HexDistance builds on the doubled coordinates
 * of HexDoubledDelta. Both append functions format into scratch space first and then share
 * AppendWithLimit, which adds the whole text or leaves dest as it was.
 */
#include "engine/math_util.h"

#include <cmath>

#include "engine/text_buffer.h"
#include "engine/wide.h"

namespace {

// The two values of pi are not interchangeable: using one for both would shift the last digits of
// angles or of sines.
constexpr double VECTOR_PI = 3.14159;
constexpr double SINCOS_PI = 3.1415626;
constexpr int64_t SCALE_UNIT = 4000;

int64_t Abs64(int64_t value) { return value < 0 ? -value : value; }

// Appends separator and text to dest (of destLength characters) under the
// rules of AppendFormatted with the given limit.
void AppendWithLimit(int32_t limit, char16_t* dest, const char16_t* separator,
                     const char16_t* text) {
  const int64_t destLength = WideLength(dest);
  const int64_t separatorLength = WideLength(separator);
  const int64_t textLength = WideLength(text);
  // Staying below the limit leaves one character for the terminator. The separator counts even
  // when dest is empty and it will not be written: with limit 1535, a 2-character separator and a
  // text of 1533 characters are refused.
  if (destLength + separatorLength + textLength >= limit) {
    return;
  }
  // Lengths are taken first and copies are bounded by them, so a separator
  // that lies in dest cannot chase its own terminator.
  char16_t* at = dest + destLength;
  if (destLength > 0) {
    for (int64_t i = 0; i < separatorLength; ++i) {
      at[i] = separator[i];
    }
    at += separatorLength;
  }
  for (int64_t i = 0; i < textLength; ++i) {
    at[i] = text[i];
  }
  // The loops copy no terminator, so it is written here. An empty text after a filled dest still
  // adds the separator: "ab" with ", " becomes "ab, ".
  at[textLength] = 0;
}

}  // namespace

float ComputeVectorAngle(float x1, float y1, float x2, float y2) {
  const double dx = static_cast<double>(x2) - x1;
  const double dy = static_cast<double>(y2) - y1;
  const double length = std::hypot(dx, dy);
  if (length == 0) {
    return 0;
  }
  double cosine = dx / length;
  // Rounding may carry the quotient just past +-1, where acos is undefined.
  if (cosine > 1) {
    cosine = 1;
  } else if (cosine < -1) {
    cosine = -1;
  }
  double angle = std::acos(cosine) * 180 / VECTOR_PI;
  // acos covers just the half turn from 0 to 180, so a negative dy takes the mirrored angle: (0,
  // 0) to (0, -1) gives 360 - 90.00008 = 269.99992.
  if (dy < 0) {
    angle = 360 - angle;
  }
  return static_cast<float>(angle);
}

void SinCosDegrees(int32_t degrees, float& sine, float& cosine) {
  const double radians = degrees * SINCOS_PI / 180;
  sine = static_cast<float>(std::sin(radians));
  cosine = static_cast<float>(std::cos(radians));
}

void SinCosDegreesF(float degrees, float& sine, float& cosine) {
  const double radians = degrees * SINCOS_PI / 180;
  sine = static_cast<float>(std::sin(radians));
  cosine = static_cast<float>(std::cos(radians));
}

// A single turn is added or removed, so the input must lie in [-360, 720) to land in range: 725
// comes back as 365.
float WrapAngle(float degrees) {
  if (degrees >= 360) {
    return degrees - 360;
  }
  if (degrees < 0) {
    return degrees + 360;
  }
  return degrees;
}

int32_t Clamp32(int64_t value) {
  if (value > INT32_MAX) {
    return INT32_MAX;
  }
  if (value < INT32_MIN) {
    return INT32_MIN;
  }
  return static_cast<int32_t>(value);
}

int32_t ScaleBy4000(int32_t value, int32_t scale) {
  if (scale == SCALE_UNIT) {
    return value;
  }
  const int64_t product = static_cast<int64_t>(value) * scale;
  const int64_t half = SCALE_UNIT / 2;
  // Division truncates toward zero, so half a unit is added on the side given by value's sign, not
  // the product's. At scale 2000, 3 gives (6000 + 2000) / 4000 = 2 and -3 gives -2, but 3 at scale
  // -2000 gives -4000 / 4000 = -1.
  return Clamp32(value > 0 ? (product + half) / SCALE_UNIT : (product - half) / SCALE_UNIT);
}

int32_t UnscaleBy4000(int32_t value, int32_t scale) {
  // Scale 0 has to be caught here, before it becomes the divisor below.
  if (scale == SCALE_UNIT || scale == 0) {
    return value;
  }
  return Clamp32(static_cast<int64_t>(value) * SCALE_UNIT / scale);
}

bool IsPointInRect(int32_t x, int32_t y, const Rect& rect) {
  return rect.left <= x && x < rect.right && rect.top <= y && y < rect.bottom;
}

void ClipRectTo(Rect* adjustment, const Rect& bounds, Rect& rect) {
  if (rect.left < bounds.left) {
    // The distance is taken before rect.left is overwritten, and in 64 bits because the two edges
    // may lie further apart than 32 bits can hold.
    const int64_t moved = static_cast<int64_t>(bounds.left) - rect.left;
    rect.left = bounds.left;
    if (adjustment != nullptr) {
      adjustment->left = Clamp32(moved);
    }
  }
  if (rect.top < bounds.top) {
    const int64_t moved = static_cast<int64_t>(bounds.top) - rect.top;
    rect.top = bounds.top;
    if (adjustment != nullptr) {
      adjustment->top = Clamp32(moved);
    }
  }
  // For a rect from -10 to 90, bounds from 0 to 64 and a picture from 0 to 100, left becomes 10
  // and right 100 - 26 = 74, again 64 wide. A rect wholly outside the bounds is not collapsed: it
  // comes out with its left beyond its right.
  if (rect.right > bounds.right) {
    const int64_t excess = static_cast<int64_t>(rect.right) - bounds.right;
    rect.right = bounds.right;
    if (adjustment != nullptr) {
      adjustment->right = Clamp32(adjustment->right - excess);
    }
  }
  if (rect.bottom > bounds.bottom) {
    const int64_t excess = static_cast<int64_t>(rect.bottom) - bounds.bottom;
    rect.bottom = bounds.bottom;
    if (adjustment != nullptr) {
      adjustment->bottom = Clamp32(adjustment->bottom - excess);
    }
  }
}

int32_t HexDoubledDelta(int32_t x1, int32_t y1, int32_t x2, int32_t y2, HexDelta& delta) {
  const int64_t dx2 = 2 * (static_cast<int64_t>(x2) - x1);
  // Doubling turns the half-cell shift of odd columns into a whole number: (0, 0) to (1, 0) gives
  // dx2 = 2 and dy2 = 1.
  const int64_t dy2 = (2 * static_cast<int64_t>(y2) + (x2 & 1)) -
                      (2 * static_cast<int64_t>(y1) + (x1 & 1));
  delta.absDx2 = Clamp32(Abs64(dx2));
  delta.absDy2 = Clamp32(Abs64(dy2));
  delta.dx2 = Clamp32(dx2);
  delta.dy2 = Clamp32(dy2);
  return delta.absDy2;
}

int32_t HexDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  HexDelta delta{};
  HexDoubledDelta(x1, y1, x2, y2, delta);
  const int32_t columns = delta.absDx2 / 2;
  const int32_t rows = delta.absDy2;
  // Each column step also covers one doubled row; rows still left cost two doubled rows a step.
  // From (0, 0) to (1, 2), columns is 1 and rows is 5, so the distance is (5 - 1) / 2 + 1 = 3.
  return rows < columns ? columns : (rows - columns) / 2 + columns;
}

void AppendFormattedV(char16_t* dest, const char16_t* separator, const char16_t* format,
                      FormatArgs args) {
  if (dest == nullptr || format == nullptr) {
    return;
  }
  char16_t formatted[FORMAT_BUFFER_SIZE];
  // The result is complete before dest is written, which is what lets the arguments point into
  // dest.
  FormatWide(FORMAT_BUFFER_SIZE, formatted, format, args);
  AppendWithLimit(FORMAT_BUFFER_SIZE - 1, dest, separator, formatted);
}

void AppendFormattedNV(int32_t capacity, char16_t* dest, const char16_t* separator,
                       const char16_t* format, FormatArgs args) {
  // INT32_MAX is refused because capacity + 1 below would overflow.
  if (dest == nullptr || format == nullptr || capacity < 1 || capacity == INT32_MAX) {
    return;
  }
  char16_t* scratch = gStringPool.StringPoolAlloc(capacity + 1);
  if (scratch == nullptr) {
    return;
  }
  FormatWide(capacity + 1, scratch, format, args);
  // A text that fills the scratch space has capacity characters and fails the limit, so it is
  // dropped whole rather than appended.
  AppendWithLimit(capacity, dest, separator, scratch);
}
