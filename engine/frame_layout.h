// Where the frames of a picture lie when it is cut row by row or column by
// column: the rectangles alone, so that the tools drawing the pictures and the
// tests checking them cut exactly as the engine does.
#pragma once

#include <vector>

namespace frame_layout {

template <class T>
struct FrameBox {
  T x, y, w, h;
};

// Row by row from (x0, y0): a frame that would end past `limit` starts the
// next row at restartX. With `partial`, a frame that starts before the limit
// stays on its row and is cut short at the limit.
template <class T>
std::vector<FrameBox<T>> RowFrameBoxes(T w, T h, int count, T x0, T y0, T limit, T gapX, T gapY, T restartX,
                                       bool partial = false) {
  std::vector<FrameBox<T>> boxes;
  T x = x0, y = y0;
  for (int i = 0; i < count; ++i) {
    if (x + w > limit && !(partial && x < limit)) {
      y += h + gapY;
      x = restartX;
    }
    boxes.push_back({x, y, x + w > limit ? limit - x : w, h});
    x += w + gapX;
  }
  return boxes;
}

// Column by column from (x0, y0): after a frame whose successor would end past
// wrapHeight, the next column starts at restartY.
template <class T>
std::vector<FrameBox<T>> ColumnFrameBoxes(T w, T h, int count, T x0, T y0, T wrapHeight, T gapX, T gapY,
                                          T restartY) {
  std::vector<FrameBox<T>> boxes;
  T x = x0, y = y0;
  for (int i = 0; i < count; ++i) {
    boxes.push_back({x, y, w, h});
    y += h + gapY;
    if (y + h > wrapHeight) {
      y = restartY;
      x += w + gapX;
    }
  }
  return boxes;
}

}  // namespace frame_layout
