#pragma once
#include <cstdint>

#include "engine/rect.h"

// Filled rectangles, one-pixel lines and frames, clearing the back buffer,
// and large pictures cut into tiles. All of them open their own nested
// scene, so they may be called inside or outside a screen's draw callback.
// Rectangles are in back-buffer pixels, right and bottom exclusive.

// Fills the rectangle with the colour as it stands, alpha included (nothing
// is blended). With a clip the rectangle is first pulled in to it, then to
// the window's client area; the cut rectangle is written back.
void FillRectangle(Rect* rect, uint32_t colour, const Rect* clip);

// A one-pixel line; with a clip only the part between the first and the last
// point inside it is drawn.
void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, const Rect* clip);

// 1 + extraThickness nested one-pixel frames (none for a negative value).
void DrawFrame(const Rect& rect, uint32_t colour, const Rect* clip, int32_t extraThickness);

constexpr int32_t LINE_POINTS_MAX = 1000;
constexpr int32_t LINE_POINT_LIST_MAX = 999999;

struct LinePoints {
  uint32_t count;  // the line's full length in points, even beyond LINE_POINTS_MAX
  uint32_t x[LINE_POINTS_MAX];
  uint32_t y[LINE_POINTS_MAX];
};

// The points of a line, stepped from (x1, y1); returns how many were written
// (at most 1000). A line of zero length writes nothing (not even the count).
int32_t BuildLinePoints(LinePoints* points, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

struct LinePoint {
  int32_t x;
  int32_t y;
};
// The same as a new array (release with std::free) of *count points. Null
// with *count -1 when more than 999999 points would be needed, -2 when the
// array cannot be had; null with *count unchanged for a line of zero length.
LinePoint* BuildLinePointList(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* count);

// Writes the colour over the whole back buffer.
void ClearBackBuffer(uint32_t colour);

// Loads a picture of the art folder and copies every whole tile of it into a
// texture of its own (ids firstId, firstId + 1, ...); with an area only the
// tiles inside it. Returns the number of tiles made.
int32_t LoadTiledImage(const char16_t* fileName, uint32_t firstId, int32_t tileWidth, int32_t tileHeight,
                       uint32_t colourKey, const Rect* area);
