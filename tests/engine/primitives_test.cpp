/*
 * Paints with the drawing primitives and reads single pixels back, so each expectation names a
 * point just inside or just outside the shape. Cases that look for untouched pixels clear the
 * target first, which gives those pixels a known colour. The line-stepping and tiling cases also
 * check returned counts, because callers learn from them how much was produced. Coordinates passed
 * by pointer can come back changed, so rectangles are built afresh for each call.
 */
#include "engine/primitives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/texture.h"
#include "tests/engine/gfx_fixture.h"

namespace {

using PrimitivesTest = GfxTest;

}  // namespace

TEST_F(PrimitivesTest, FillWritesItsColourAlphaIncluded) {
  Clear(kWhite);
  // Right and bottom are exclusive: 10 to 20 paints columns 10 to 19, so (19, 19) is filled and
  // (20, 19) is not.
  Rect r{10, 10, 20, 20};
  FillRectangle(&r, 0x00123456u, nullptr);  // alpha 0: written, not blended away
  EXPECT_EQ(Pixel(10, 10), 0x00123456u);
  EXPECT_EQ(Pixel(19, 19), 0x00123456u);
  EXPECT_EQ(Pixel(20, 19), kWhite);
  EXPECT_EQ(Pixel(9, 10), kWhite);
  Rect half{30, 30, 40, 40};
  FillRectangle(&half, 0x80FF0000u, nullptr);
  EXPECT_EQ(Pixel(35, 35), 0x80FF0000u);
}

TEST_F(PrimitivesTest, FillIsCutToTheClipAndTheCutComesBack) {
  Clear(kBlack);
  Rect clip{15, 15, 100, 100};
  Rect r{10, 10, 20, 20};
  FillRectangle(&r, kRed, &clip);
  EXPECT_EQ(r.left, 15);
  EXPECT_EQ(r.top, 15);
  EXPECT_EQ(r.right, 20);
  EXPECT_EQ(r.bottom, 20);
  EXPECT_EQ(Pixel(15, 15), kRed);
  EXPECT_EQ(Pixel(14, 14), kBlack);

  Rect beyond{300, 200, 400, 400};  // the client area cuts it too
  // This clip is larger than the target, so only the target's own size can shorten the rectangle.
  Rect all{0, 0, 1000, 1000};
  FillRectangle(&beyond, kBlue, &all);
  EXPECT_EQ(beyond.right, kWidth);
  EXPECT_EQ(beyond.bottom, kHeight);
  EXPECT_EQ(Pixel(319, 239), kBlue);

  Rect outside{200, 200, 210, 210};
  Rect small{0, 0, 50, 50};
  FillRectangle(&outside, kGreen, &small);
  // With no overlap the returned rectangle is empty on at least one axis. Callers must test for
  // left >= right or top >= bottom before using it.
  EXPECT_TRUE(outside.left >= outside.right || outside.top >= outside.bottom);
  EXPECT_EQ(Pixel(205, 205), kBlack);
}

TEST_F(PrimitivesTest, LinePointsStepAlongTheLine) {
  auto points = std::make_unique<LinePoints>();
  points->count = 77;
  EXPECT_EQ(BuildLinePoints(points.get(), 5, 5, 5, 5), 0);  // zero length: nothing, not even the count
  EXPECT_EQ(points->count, 77u);

  EXPECT_EQ(BuildLinePoints(points.get(), 0, 3, 5, 3), 6);  // length 5: 6 points
  EXPECT_EQ(points->count, 6u);
  EXPECT_EQ(points->x[5], 5u);
  EXPECT_EQ(points->y[5], 3u);

  // Both end points are included, so 4 steps give 5 points, from (10, 10) to (6, 14).
  ASSERT_EQ(BuildLinePoints(points.get(), 10, 10, 6, 14), 5);  // 45 degrees: both step every point
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(points->x[i], 10 - i);
    EXPECT_EQ(points->y[i], 10 + i);
  }

  ASSERT_EQ(BuildLinePoints(points.get(), 0, 0, 2, 6), 7);  // steep: y every point, x now and then
  // x advances 2 over 6 rows, a third per row, and the fraction is cut: row 2 is at 0.67 and stays
  // 0, row 3 reaches 1.
  const uint32_t steepX[] = {0, 0, 0, 1, 1, 1, 2};
  for (uint32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(points->y[i], i);
    EXPECT_EQ(points->x[i], steepX[i]) << i;
  }

  // The return value is the number of points stored, while count holds the full length plus one. A
  // loop over the arrays has to stop at the return value, not at count.
  EXPECT_EQ(BuildLinePoints(points.get(), 0, 0, 1500, 20), 1000);  // full length, 1000 written
  EXPECT_EQ(points->count, 1501u);
  EXPECT_EQ(points->x[999], 999u);

  int32_t count = 0;
  // The list form has no 1000-point limit. The caller owns the result and releases it with free.
  LinePoint* list = BuildLinePointList(0, 0, 1500, 20, &count);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(count, 1501);
  EXPECT_EQ(list[1500].x, 1500);
  EXPECT_EQ(list[1500].y, 20);
  std::free(list);
  EXPECT_EQ(BuildLinePointList(0, 0, 1000000, 0, &count), nullptr);
  EXPECT_EQ(count, -1);
  // Both failures return null and only count tells them apart: -1 for a line that is too long,
  // untouched for one of zero length.
  count = 5;
  EXPECT_EQ(BuildLinePointList(3, 3, 3, 3, &count), nullptr);
  EXPECT_EQ(count, 5);
}

TEST_F(PrimitivesTest, LinesAreDrawnBetweenTheirFirstAndLastPointsInsideTheClip) {
  Clear(kBlack);
  DrawLine(10, 50, 100, 50, kRed, nullptr);
  EXPECT_EQ(Pixel(10, 50), kRed);
  EXPECT_EQ(Pixel(60, 50), kRed);
  EXPECT_EQ(Pixel(60, 51), kBlack);
  EXPECT_EQ(Pixel(9, 50), kBlack);

  Clear(kBlack);
  Rect clip{30, 0, 60, 240};
  DrawLine(0, 80, 200, 80, kGreen, &clip);
  EXPECT_EQ(Pixel(30, 80), kGreen);
  EXPECT_EQ(Pixel(59, 80), kGreen);
  EXPECT_EQ(Pixel(29, 80), kBlack);
  EXPECT_EQ(Pixel(60, 80), kBlack);

  // A line whose only point inside the clip is a corner draws nothing.
  Clear(kBlack);
  // The clip holds the single pixel (50, 50), so the first and last points inside it coincide and
  // no segment is left between them.
  Rect corner{50, 50, 51, 51};
  DrawLine(0, 0, 100, 100, kGreen, &corner);
  EXPECT_EQ(Pixel(50, 50), kBlack);
  DrawLine(0, 200, 100, 200, kGreen, &corner);  // never inside
  EXPECT_EQ(Pixel(50, 200), kBlack);
}

TEST_F(PrimitivesTest, FramesNestInward) {
  Clear(kBlack);
  // The last argument counts the extra frames, so 2 gives three and -1 gives none. Unlike a fill,
  // the right and bottom edges are inclusive: the outer frame paints column 60 and row 50.
  DrawFrame(Rect{20, 20, 60, 50}, kWhite, nullptr, 2);  // three frames
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Pixel(40, 20 + i), kWhite) << i;
    EXPECT_EQ(Pixel(20 + i, 35), kWhite) << i;
    EXPECT_EQ(Pixel(60 - i, 35), kWhite) << i;
    EXPECT_EQ(Pixel(40, 50 - i), kWhite) << i;
  }
  EXPECT_EQ(Pixel(40, 23), kBlack);
  EXPECT_EQ(Pixel(23, 35), kBlack);
  Clear(kBlack);
  DrawFrame(Rect{20, 20, 60, 50}, kWhite, nullptr, -1);
  EXPECT_EQ(Pixel(40, 20), kBlack);
}

TEST_F(PrimitivesTest, ClearBackBufferCoversEverything) {
  Rect small{0, 0, 5, 5};
  FillRectangle(&small, kRed, nullptr);  // leaves a small viewport behind
  ClearBackBuffer(kBlue);
  EXPECT_EQ(Pixel(0, 0), kBlue);
  EXPECT_EQ(Pixel(319, 239), kBlue);
}

TEST_F(PrimitivesTest, TiledImagesKeepOnlyWholeTiles) {
  const int32_t w = 1000, h = 600;
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (int32_t y = 0; y < h; ++y) {
    // Red holds the tile column and green the tile row, so any texel tells which tile it was cut
    // from.
    for (int32_t x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = 0xFF000000u | (x / 256) << 16 | (y / 256) << 8;
  }
  WriteArt("map/world.tga", test_images::Tga32(px, w, h));
  // Read before loading, while the slot is still free, so that the check on tile 900 can show it
  // was used again.
  int32_t slot = NewTextureSlot();  // where the picture itself goes
  // 1000 / 256 leaves 3 whole columns and 600 / 256 leaves 2 rows, hence 6 tiles. Ids run row by
  // row from 900: tile 904 is k = 4, column 1, row 1.
  EXPECT_EQ(LoadTiledImage(u"map\\world.tga", 900, 256, 256, 0, nullptr), 6);
  for (uint32_t k = 0; k < 6; ++k) {
    int32_t tile = FindTexture(900 + k);
    ASSERT_GT(tile, 0) << k;
    const TextureRecord& r = gTextureRecords[tile];
    EXPECT_EQ(r.width, 256);
    uint32_t c = 0;
    ASSERT_TRUE(TexelHitTest(tile, 255, 255, &c));
    EXPECT_EQ(c, 0xFF000000u | (k % 3) << 16 | (k / 3) << 8) << k;
  }
  EXPECT_EQ(FindTexture(906), 0);
  // The picture's own record was given back for the first tile.
  EXPECT_EQ(FindTexture(900), slot);

  // With an area: only tiles inside it (two columns of two rows here).
  Rect area{-1, -1, 600, 600};
  // Columns end at 256, 512 and 768, and the third passes 600. Both rows end by 512, which leaves
  // 2 x 2 tiles.
  EXPECT_EQ(LoadTiledImage(u"map\\world.tga", 950, 256, 256, 0, &area), 4);
  Rect tight{0, -1, 600, 512};  // x must lie right of the left edge, the bottom above the bottom edge
  // Column 0 starts on the left edge and row 1 ends on the bottom edge at 512, so both drop out.
  // Only column 1 of row 0 remains.
  EXPECT_EQ(LoadTiledImage(u"map\\world.tga", 955, 256, 256, 0, &tight), 1);
  EXPECT_EQ(LoadTiledImage(u"map\\world.tga", 960, 2000, 256, 0, nullptr), 0);
  EXPECT_EQ(LoadTiledImage(u"map\\world.tga", 970, 0, 256, 0, nullptr), 0);
  EXPECT_EQ(LoadTiledImage(u"map\\none.tga", 980, 256, 256, 0, nullptr), 0);
}
