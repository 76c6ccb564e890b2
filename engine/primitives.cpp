/*
 * Draws plain shapes on the back buffer and cuts pictures into tile textures. Rectangles are
 * filled by narrowing the viewport and clearing it, lines go through the platform's line call, and
 * frames are put together from lines. The drawing functions pair BeginSceneNested with
 * EndSceneNested even when the begin reports 0 or less, so an early return has to come before the
 * pair. Clipping a line walks the same points that the point builders hand out, so the cut ends
 * lie on the stepped line.
 */
#include "engine/primitives.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/engine_dx9.h"
#include "engine/textures.h"
#include "platform/render.h"
#include "platform/texture.h"

namespace {

bool Inside(const Rect& clip, int32_t x, int32_t y) {
  return clip.left <= x && x < clip.right && clip.top <= y && y < clip.bottom;
}

// Steps along the line as both point builders do, calling visit(x, y) for
// each point.
template <class Visit>
void StepLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Visit visit) {
  // Two coordinates can lie up to 4294967295 apart, so the distances are taken in 64 bits.
  int64_t dx = std::abs(static_cast<int64_t>(x1) - x2), dy = std::abs(static_cast<int64_t>(y1) - y2);
  int64_t points = std::max(dx, dy) + 1;
  int32_t stepX = x2 > x1 ? 1 : -1, stepY = y2 > y1 ? 1 : -1;
  // err gathers the shorter distance and moves the other axis once it reaches the longer one: (0,
  // 0) to (4, 2) visits (0, 0), (1, 0), (2, 1), (3, 1), (4, 2). Callers must keep out coinciding
  // ends, because with dx and dy both 0 the second inner loop would not end.
  int64_t x = x1, y = y1, err = 0;
  for (int64_t i = 0; i < points; ++i) {
    visit(static_cast<int32_t>(x), static_cast<int32_t>(y));
    if (dx < dy) {
      err += dx;
      y += stepY;
      while (err >= dy) {
        err -= dy;
        x += stepX;
      }
    } else {
      err += dy;
      x += stepX;
      while (err >= dx) {
        err -= dx;
        y += stepY;
      }
    }
  }
}

// Both ends count, so (0, 0) to (4, 2) has 5 points. Coinciding ends give 0, which makes the
// builders return before StepLine.
int64_t LineLength(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int64_t dx = std::abs(static_cast<int64_t>(x1) - x2), dy = std::abs(static_cast<int64_t>(y1) - y2);
  if (dx == 0 && dy == 0) return 0;
  return std::max(dx, dy) + 1;
}

}  // namespace

void FillRectangle(Rect* rect, uint32_t colour, const Rect* clip) {
  if (!rect) return;
  if (BeginSceneNested() > 0) {
    if (clip) {
      rect->left = std::max(rect->left, clip->left);
      rect->top = std::max(rect->top, clip->top);
      rect->right = std::min(rect->right, clip->right);
      rect->bottom = std::min(rect->bottom, clip->bottom);
      // The client area limits the rectangle just when a clip is given; without one the caller's
      // edges stay as they are.
      const Rect& client = gEngine.clientRect;
      rect->left = std::max(rect->left, client.left);
      rect->top = std::max(rect->top, client.top);
      rect->right = std::min(rect->right, client.right);
      rect->bottom = std::min(rect->bottom, client.bottom);
    }
    if (rect->left < rect->right && rect->top < rect->bottom) {
      // The area to clear is read back from the viewport then in force, not from rect, and an
      // empty area is skipped.
      SetViewportCached(ClipViewport(*rect));
      PlatformRect target = ViewportRect(gEngine.deviceViewport);
      if (target.left < target.right && target.top < target.bottom) PlatformClear(&target, colour);
    }
  }
  EndSceneNested();
}

int32_t BuildLinePoints(LinePoints* points, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!points) return 0;
  int64_t length = LineLength(x1, y1, x2, y2);
  if (length == 0) return 0;
  // The longest possible line has 4294967296 points, one more than the field can hold.
  points->count = static_cast<uint32_t>(std::min<int64_t>(length, UINT32_MAX));
  int32_t written = 0;
  StepLine(x1, y1, x2, y2, [&](int32_t x, int32_t y) {
    // Points past the limit are stepped through but dropped. Negative coordinates are stored
    // wrapped, -1 as 4294967295.
    if (written < LINE_POINTS_MAX) {
      points->x[written] = static_cast<uint32_t>(x);
      points->y[written] = static_cast<uint32_t>(y);
      ++written;
    }
  });
  return written;
}

LinePoint* BuildLinePointList(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* count) {
  int64_t length = LineLength(x1, y1, x2, y2);
  if (length == 0) return nullptr;
  if (length > LINE_POINT_LIST_MAX) {
    if (count) *count = -1;
    return nullptr;
  }
  auto* list = static_cast<LinePoint*>(std::malloc(sizeof(LinePoint) * static_cast<size_t>(length)));
  if (!list) {
    if (count) *count = -2;
    return nullptr;
  }
  int32_t n = 0;
  // StepLine visits exactly length points, so n stays within the array.
  StepLine(x1, y1, x2, y2, [&](int32_t x, int32_t y) { list[n++] = LinePoint{x, y}; });
  if (count) *count = n;
  return list;
}

void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, const Rect* clip) {
  // A rectangle has no gaps, so two ends inside mean the whole line is inside and no point list is
  // needed.
  if (clip && !(Inside(*clip, x1, y1) && Inside(*clip, x2, y2))) {
    int32_t count = 0;
    LinePoint* list = BuildLinePointList(x1, y1, x2, y2, &count);
    // Nothing is drawn for coinciding ends outside the clip, for more than 999999 points or when
    // memory runs out.
    if (!list) return;
    int32_t first = -1, last = -1;
    for (int32_t i = 0; i < count; ++i) {
      if (Inside(*clip, list[i].x, list[i].y)) {
        first = i;
        break;
      }
    }
    if (first >= 0) {
      // The search from the far end stops before first, so a line with a single point inside is
      // not drawn. If columns 3 to 5 are inside, a level line from column 0 to 9 is cut to 3 to 5.
      for (int32_t i = count - 1; i > first; --i) {
        if (Inside(*clip, list[i].x, list[i].y)) {
          last = i;
          break;
        }
      }
    }
    if (last < 0) {
      std::free(list);
      return;
    }
    x1 = list[first].x;
    y1 = list[first].y;
    x2 = list[last].x;
    y2 = list[last].y;
    std::free(list);
  }
  if (BeginSceneNested() > 0 && gEngine.line) {
    SetViewportCached(FullViewport());
    PlatformPointF ends[2] = {{static_cast<float>(x1), static_cast<float>(y1)},
                              {static_cast<float>(x2), static_cast<float>(y2)}};
    PlatformDrawLines(ends, 2, 1.0f, colour, nullptr);
  }
  EndSceneNested();
}

void DrawFrame(const Rect& rect, uint32_t colour, const Rect* clip, int32_t extraThickness) {
  if (BeginSceneNested() > 0) {
    // The lines move inwards by a pixel per pass but keep their full length: with top 10 and
    // extraThickness 1 the upper edge covers rows 10 and 11.
    for (int32_t i = 0; i <= extraThickness; ++i) {
      DrawLine(rect.left, rect.top + i, rect.right, rect.top + i, colour, clip);
      DrawLine(rect.left + i, rect.top, rect.left + i, rect.bottom, colour, clip);
      DrawLine(rect.right - i, rect.top, rect.right - i, rect.bottom, colour, clip);
      DrawLine(rect.left, rect.bottom - i, rect.right, rect.bottom - i, colour, clip);
    }
  }
  EndSceneNested();
}

void ClearBackBuffer(uint32_t colour) {
  if (!gEngine.device) return;
  if (BeginSceneNested() > 0) PlatformClear(nullptr, colour);
  EndSceneNested();
}

int32_t LoadTiledImage(const char16_t* fileName, uint32_t firstId, int32_t tileWidth, int32_t tileHeight,
                       uint32_t colourKey, const Rect* area) {
  if (tileWidth < 1 || tileHeight < 1) return 0;
  int32_t number = LoadTextureFile(fileName, 0, colourKey, gEngine.textureFormat, false);
  if (number == 0) return 0;
  TextureRecord* record = &gTextureRecords[number];
  PlatformTexture* picture = record->texture;
  uint32_t format = PlatformTextureFormat(picture);
  PlatformLockedRect pictureLock;
  // Tiles are filled by copying raw bytes, so the picture must have the engine's texture format.
  if (format != gEngine.textureFormat || !PlatformLockTexture(picture, &pictureLock, true)) {
    FreeTexture(number);
    return 0;
  }
  int32_t width = record->width, height = record->height;
  // Taking the pointer out of the record lets the slot go while the locked picture lives on for
  // the copying. The size has to be read before the slot is freed.
  record->texture = nullptr;
  FreeTexture(number);

  int32_t bytesPerTexel = PlatformBytesPerTexel(format);
  int32_t made = 0;
  uint32_t created = 0;  // tiles that got a texture: their ids count on
  // Strips too small for a whole tile are dropped: a width of 100 with tiles of 32 gives columns
  // at 0, 32 and 64.
  for (int32_t y = 0; y + tileHeight <= height; y += tileHeight) {
    for (int32_t x = 0; x + tileWidth <= width; x += tileWidth) {
      if (area && !(x > area->left && y > area->top && x + tileWidth <= area->right &&
                    y + tileHeight < area->bottom)) {
        continue;
      }
      int32_t tile = CreateBlankTexture(tileWidth, tileHeight, 0, 0, TEXTURE_POOL_MANAGED);
      if (tile == 0) continue;
      TextureRecord* tileRecord = &gTextureRecords[tile];
      // Skipped tiles use up no id. A tile that fails the test below keeps its texture and id but
      // is not counted in the result.
      tileRecord->id = firstId + created++;
      PlatformLockedRect tileLock;
      if (PlatformTextureFormat(tileRecord->texture) != format ||
          !PlatformLockTexture(tileRecord->texture, &tileLock, false)) {
        continue;
      }
      for (int32_t row = 0; row < tileHeight; ++row) {
        // The two textures may differ in pitch, so the copy goes row by row.
        const uint8_t* from = static_cast<const uint8_t*>(pictureLock.bits) +
                              static_cast<ptrdiff_t>(y + row) * pictureLock.pitch +
                              static_cast<ptrdiff_t>(x) * bytesPerTexel;
        uint8_t* to = static_cast<uint8_t*>(tileLock.bits) + static_cast<ptrdiff_t>(row) * tileLock.pitch;
        std::memcpy(to, from, static_cast<size_t>(tileWidth) * static_cast<size_t>(bytesPerTexel));
      }
      PlatformUnlockTexture(tileRecord->texture);
      ++made;
    }
  }
  // No record owns the picture any more, so it is released here directly.
  PlatformUnlockTexture(picture);
  PlatformFreeTexture(picture);
  return made;
}
