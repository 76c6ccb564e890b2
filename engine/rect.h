#pragma once
#include <algorithm>
#include <cstdint>

// A screen rectangle in pixels; right and bottom are exclusive.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};
static_assert(sizeof(Rect) == 16);

// The part two rectangles share; empty (right <= left or bottom <= top) when
// they do not overlap.
inline Rect IntersectRects(const Rect& a, const Rect& b) {
  return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}
