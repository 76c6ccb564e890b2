/*
 * Checks the texture table and the sprite drawing on top of it by loading or building small
 * pictures, then reading back either records, texels or back-buffer pixels. A texture is named by
 * its number, which indexes gTextureRecords, or in the draw and extent calls by its negated id; 0
 * stands for failure or nothing found. The tests share the engine's globals, so draws that are
 * probed start from a known background, usually by clearing first. The two texel helpers go
 * through platform locks and see stored values, while TexelHitTest and Pixel show what the engine
 * makes of them.
 */
#include "engine/textures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/texture.h"
#include "tests/engine/gfx_fixture.h"

namespace {

// Half of pi: the draw calls take their angle in radians.
constexpr float kQuarterTurn = 1.5707964f;

// One expected back-buffer pixel, in screen coordinates.
struct Probe {
  int32_t x, y;
  uint32_t colour;
};

using TextureTest = GfxTest;

// Fills a blank texture's texels through a lock.
void FillTexels(int32_t number, const std::vector<uint32_t>& argb, int32_t width) {
  // The number is used as an index without a check, so it must belong to a live texture.
  PlatformTexture* t = gTextureRecords[number].texture;
  uint32_t format = PlatformTextureFormat(t);
  PlatformLockedRect lock;
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_TRUE(PlatformLockTexture(t, &lock, false));
  for (size_t i = 0; i < argb.size(); ++i) {
    // The list is row by row, width texels to a row: with width 8, entry 10 goes to x 2, y 1.
    int32_t x = static_cast<int32_t>(i) % width, y = static_cast<int32_t>(i) / width;
    // Rows are lock.pitch bytes apart, which may be more than the width times the texel size, so
    // the row is found in bytes before the cast to texels.
    uint8_t* row = static_cast<uint8_t*>(lock.bits) + y * lock.pitch;
    if (PlatformBytesPerTexel(format) == 4) {
      reinterpret_cast<uint32_t*>(row)[x] = argb[i];
    } else {
      // No colour conversion takes place: the low 16 bits are stored as they are, so values for a
      // 16-bit texture must already be in its format.
      reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(argb[i]);
    }
  }
  PlatformUnlockTexture(t);
}

// Returns the texel as stored, with a 16-bit value zero-extended and not expanded to 8-bit
// channels as TexelHitTest does.
uint32_t RawTexel(int32_t number, int32_t x, int32_t y) {
  PlatformTexture* t = gTextureRecords[number].texture;
  PlatformLockedRect lock;
  // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
  EXPECT_TRUE(PlatformLockTexture(t, &lock, true));
  const uint8_t* row = static_cast<const uint8_t*>(lock.bits) + y * lock.pitch;
  uint32_t v = PlatformBytesPerTexel(PlatformTextureFormat(t)) == 4 ? reinterpret_cast<const uint32_t*>(row)[x]
                                                                     : reinterpret_cast<const uint16_t*>(row)[x];
  PlatformUnlockTexture(t);
  return v;
}

}  // namespace

TEST_F(TextureTest, LoadFindsTheFileWhateverItsCaseAndKeysOutItsColour) {
  std::vector<uint32_t> px = {kMagenta, kRed, kRed, kMagenta, kGreen, kBlue};
  WriteArt("gui/chip.tga", test_images::Tga32(px, 3, 2));
  // The file was written in lower case with a forward slash; the request differs in case and
  // separator and must still find it.
  int32_t number = LoadTextureFile(u"GUI\\Chip.TGA", 77, kMagenta, 0, false);
  ASSERT_GT(number, 0);
  const TextureRecord& r = gTextureRecords[number];
  EXPECT_EQ(r.id, 77u);
  EXPECT_EQ(r.width, 3);
  EXPECT_EQ(r.height, 2);
  EXPECT_EQ(r.format, 21u);
  EXPECT_EQ(r.imageInfo.width, 3u);
  EXPECT_EQ(r.imageInfo.fileFormat, IMAGE_FILE_FORMAT_TGA);
  EXPECT_EQ(FindTexture(77), number);
  // 0 is the id of textures that were given none, so looking it up must not return one of them.
  EXPECT_EQ(FindTexture(0), 0);
  EXPECT_EQ(FindTexture(78), 0);
  // Starts at a value that is neither expected result, so the 0 below must have been written by
  // the hit test.
  uint32_t c = 1;
  ASSERT_TRUE(TexelHitTest(number, 0, 0, &c));
  EXPECT_EQ(c, 0u);  // the key became transparent black
  ASSERT_TRUE(TexelHitTest(number, 1, 0, &c));
  EXPECT_EQ(c, kRed);

  // Drawn: the keyed texels leave the background alone.
  Clear(kWhite);
  DrawSpriteById(number, 50, 60, nullptr, kWhite, 0, 4000, 0, nullptr);
  EXPECT_EQ(Pixel(50, 60), kWhite);
  EXPECT_EQ(Pixel(51, 60), kRed);
  // Column 3 of a picture three wide: the first pixel to its right.
  EXPECT_EQ(Pixel(53, 61), kWhite);
  EXPECT_EQ(Pixel(51, 61), kGreen);

  // With the last argument true, an id already in the table returns its existing number, although
  // the key differs from the first load.
  EXPECT_EQ(LoadTextureFile(u"gui\\chip.tga", 77, 0, 0, true), number);  // reused by id
  EXPECT_EQ(LoadTextureFile(u"gui\\missing.tga", 5, 0, 0, false), 0);
  EXPECT_EQ(LoadTextureFile(nullptr, 5, 0, 0, false), 0);
}

TEST_F(TextureTest, BmpAndSixteenBitFormats) {
  std::vector<uint32_t> px = {kRed, kMagenta, kBlue, kWhite};
  WriteArt("pic.bmp", test_images::Bmp24(px, 2, 2));
  // A load that passes format 0 takes this format; the second load names its own and is not
  // affected.
  gTextureFormat = TEXTURE_FORMAT_A4R4G4B4;
  int32_t a4 = LoadTextureFile(u"pic.bmp", 1, kMagenta, 0, false);
  int32_t a1 = LoadTextureFile(u"pic.bmp", 2, kMagenta, TEXTURE_FORMAT_A1R5G5B5, false);
  ASSERT_GT(a4, 0);
  ASSERT_GT(a1, 0);
  EXPECT_EQ(gTextureRecords[a4].format, TEXTURE_FORMAT_A4R4G4B4);
  EXPECT_EQ(gTextureRecords[a1].imageInfo.fileFormat, IMAGE_FILE_FORMAT_BMP);
  uint32_t c = 0;
  ASSERT_TRUE(TexelHitTest(a4, 0, 0, &c));
  EXPECT_EQ(c, kRed);  // a channel of 15 reads as 0xFF
  ASSERT_TRUE(TexelHitTest(a4, 1, 0, &c));
  EXPECT_EQ(c, 0u);
  // Full 5-bit channels read as 31 << 3 = 0xF8 with the low bits left zero, while the single alpha
  // bit becomes 0xFF.
  ASSERT_TRUE(TexelHitTest(a1, 1, 1, &c));
  EXPECT_EQ(c, 0xFFF8F8F8u);  // 5-bit channels in the top five bits
  ASSERT_TRUE(TexelHitTest(a1, 1, 0, &c));
  // Only the alpha of the keyed texel is checked here, not its colour bits.
  EXPECT_EQ(c >> 24, 0u);

  Clear(kBlack);
  // A negative number is a negated id: -1 draws the texture with id 1, the A4R4G4B4 one.
  DrawSpriteById(-1, 10, 10, nullptr, kWhite, 0, 4000, 0, nullptr);
  EXPECT_EQ(Pixel(10, 10), kRed);
  EXPECT_EQ(Pixel(11, 10), kBlack);
  EXPECT_EQ(Pixel(10, 11), kBlue);
}

TEST_F(TextureTest, SpritesLandWhereTheirPositionScaleAndRotationSay) {
  struct Case {
    const char* name;
    // The position is the top left corner of the unturned, unmirrored picture; a turn is about the
    // centre of the picture.
    float x, y, angle;
    // Scale counts in 1/4000: 4000 is natural size, 2000 is half. With flip 1 the picture is
    // mirrored and extends to the left of x.
    int32_t scale, flip;
    // Factors for each axis; 0 in both leaves the size to scale.
    float scaleX, scaleY;
    std::vector<Probe> probes;
  };
  // The sprite is 20 by 10, red on the left half and green on the right. At half size it covers x
  // 40 .. 50, y 30 .. 35, so (50, 31) and (41, 35) stay black. With factors 2 and 0.5 it covers x
  // 40 .. 80, y 30 .. 35. Mirrored it covers x 20 .. 40 with green first. Right and bottom edges
  // are exclusive.
  const Case cases[] = {
      {"plain", 40.0f, 30.0f, 0.0f, 4000, 0, 0.0f, 0.0f,
       {{40, 30, kRed}, {49, 39, kRed}, {50, 30, kGreen}, {59, 39, kGreen}, {60, 30, kBlack}, {39, 30, kBlack}}},
      {"float position rounds to the pixel", 40.4f, 30.6f, 0.0f, 4000, 0, 0.0f, 0.0f,
       {{40, 31, kRed}, {40, 30, kBlack}, {59, 40, kGreen}}},
      {"double size", 40.0f, 30.0f, 0.0f, 8000, 0, 0.0f, 0.0f,
       {{41, 31, kRed}, {58, 48, kRed}, {62, 31, kGreen}, {79, 49, kGreen}, {80, 40, kBlack}, {40, 50, kBlack}}},
      {"half size", 40.0f, 30.0f, 0.0f, 2000, 0, 0.0f, 0.0f,
       {{41, 31, kRed}, {46, 33, kGreen}, {50, 31, kBlack}, {41, 35, kBlack}}},
      {"unequal scales", 40.0f, 30.0f, 0.0f, 4000, 0, 2.0f, 0.5f,
       {{45, 31, kRed}, {75, 33, kGreen}, {45, 36, kBlack}}},
      {"mirrored", 40.0f, 30.0f, 0.0f, 4000, 1, 0.0f, 0.0f,
       {{20, 31, kGreen}, {29, 38, kGreen}, {31, 31, kRed}, {39, 38, kRed}, {40, 31, kBlack}, {19, 31, kBlack}}},
      // A quarter turn (clockwise) about the centre (10, 5): the picture
      // stands upright in x 45 .. 55, y 25 .. 45, red at the top.
      {"quarter turn", 40.0f, 30.0f, kQuarterTurn, 4000, 0, 0.0f, 0.0f,
       {{50, 28, kRed}, {50, 42, kGreen}, {43, 35, kBlack}, {57, 35, kBlack}, {50, 23, kBlack}}},
      // A quarter turn, then twice as wide and half as high: x 30 .. 50,
      // y 57.5 .. 67.5.
      {"quarter turn with unequal scales", 20.0f, 60.0f, kQuarterTurn, 4000, 0, 2.0f, 0.5f,
       {{40, 60, kRed}, {40, 65, kGreen}, {40, 55, kBlack}, {40, 69, kBlack}, {28, 61, kBlack}, {52, 61, kBlack}}},
  };
  int32_t sprite = RedGreen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, pixels from the previous case would show up where black is expected.
    Clear(kBlack);
    DrawSprite(&gTextureRecords[sprite], c.x, c.y, nullptr, kWhite, c.angle, c.scale, c.flip, nullptr, c.scaleX,
               c.scaleY);
    for (const Probe& p : c.probes) EXPECT_EQ(Pixel(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
  }
}

TEST_F(TextureTest, DrawOffsetAndMirroringOfOddWidths) {
  int32_t even = RedGreen();
  std::vector<uint32_t> odd(3 * 2, kRed);
  // Column 2 of both rows, so that the right end of the picture can be told from the left.
  odd[2] = odd[5] = kGreen;
  int32_t oddNumber = LoadArt("odd.tga", odd, 3, 2);
  // The offset is subtracted from the position: drawn at (100, 100), the sprite starts at (90, 95)
  // and ends before (110, 105).
  gTextureRecords[even].drawOffsetX = 10;
  gTextureRecords[even].drawOffsetY = 5;
  Clear(kBlack);
  DrawSpriteById(even, 100, 100, nullptr, kWhite, 0, 4000, 0, nullptr);  // the centre lands on (100, 100)
  EXPECT_EQ(Pixel(90, 95), kRed);
  EXPECT_EQ(Pixel(89, 95), kBlack);
  EXPECT_EQ(Pixel(100, 100), kGreen);
  EXPECT_EQ(Pixel(109, 104), kGreen);
  EXPECT_EQ(Pixel(110, 100), kBlack);
  // Mirrored, the odd width shifts one pixel further than an even one would.
  Clear(kBlack);
  // An even width ends at its position when mirrored, as 20 wide at x 40 covers 20 .. 40. By that
  // rule this one would cover 47 .. 50; the extra pixel makes it 48 .. 51.
  DrawSpriteById(oddNumber, 50, 50, nullptr, kWhite, 0, 4000, 1, nullptr);
  EXPECT_EQ(Pixel(50, 50), kRed);  // x from 48 to 51: green at 48, red at 49, 50
  EXPECT_EQ(Pixel(49, 50), kRed);
  EXPECT_EQ(Pixel(48, 50), kGreen);
  EXPECT_EQ(Pixel(51, 50), kBlack);
  EXPECT_EQ(Pixel(47, 50), kBlack);
}

TEST_F(TextureTest, ColourModulatesAndMinusOneLeavesTheTexture) {
  // On a white texture the product with the draw colour is the draw colour itself.
  std::vector<uint32_t> white(16, kWhite);
  int32_t number = LoadArt("white.tga", white, 4, 4);
  Clear(kBlack);
  DrawSpriteById(number, 0, 0, nullptr, 0xFFFFFFFFu, 0, 4000, 0, nullptr);
  DrawSpriteById(number, 10, 0, nullptr, 0xFF00FF00u, 0, 4000, 0, nullptr);
  DrawSpriteById(number, 20, 0, nullptr, 0x80FF0000u, 0, 4000, 0, nullptr);  // half transparent red
  EXPECT_EQ(Pixel(1, 1), kWhite);
  EXPECT_EQ(Pixel(11, 1), kGreen);
  uint32_t p = Pixel(21, 1);
  // Alpha 0x80 over black leaves 255 * 128 / 255 = 128 in red; the tolerance allows for rounding
  // in the blend.
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0x80, 2);
  EXPECT_EQ(p & 0xFFFF, 0u);
}

TEST_F(TextureTest, ClipRectangleClipsAndIsCutToTheBackBuffer) {
  int32_t sprite = RedGreen();
  // Left, top, right, bottom, with right and bottom exclusive: (54, 35) is the last pixel drawn
  // and (55, 32) is already outside.
  Rect clip{45, 32, 55, 36};
  Clear(kBlack);
  DrawSpriteById(sprite, 40, 30, &clip, kWhite, 0, 4000, 0, nullptr);
  EXPECT_EQ(Pixel(45, 32), kRed);
  EXPECT_EQ(Pixel(54, 35), kGreen);
  EXPECT_EQ(Pixel(44, 32), kBlack);
  EXPECT_EQ(Pixel(55, 32), kBlack);
  EXPECT_EQ(Pixel(45, 31), kBlack);
  EXPECT_EQ(Pixel(45, 36), kBlack);

  Rect huge{-100, -100, 5000, 5000};
  Clear(kBlack);
  // The sprite itself also runs past the right and bottom of the back buffer; (319, 239) is its
  // column 9, the last red one.
  DrawSpriteById(sprite, 310, 235, &huge, kWhite, 0, 4000, 0, nullptr);
  EXPECT_EQ(Pixel(319, 239), kRed);
  // The viewport left in the device stays within the back buffer and does not start at -100 with a
  // width of 5100.
  EXPECT_EQ(gEngine.deviceViewport.x, 0);
  EXPECT_EQ(gEngine.deviceViewport.width, kWidth);

  // Left is greater than right: such a rectangle suppresses the draw altogether, unlike the empty
  // one below.
  Rect inverted{55, 32, 45, 36};
  Clear(kBlack);
  DrawSpriteById(sprite, 40, 30, &inverted, kWhite, 0, 4000, 0, nullptr);
  EXPECT_EQ(Pixel(50, 34), kBlack);
  EXPECT_EQ(Pixel(41, 31), kBlack);

  Rect empty{45, 32, 45, 36};  // empty but not inverted: the whole back buffer
  // The inverted draw left the buffer black, so no clear is needed. (41, 31) lies outside the
  // rectangle, and red there shows that no clipping took place.
  DrawSpriteById(sprite, 40, 30, &empty, kWhite, 0, 4000, 0, nullptr);
  EXPECT_EQ(Pixel(41, 31), kRed);

  // Unknown numbers and ids draw nothing.
  Clear(kBlack);
  DrawSpriteById(-999, 0, 0, nullptr, kWhite, 0, 4000, 0, nullptr);
  DrawSpriteById(0, 0, 0, nullptr, kWhite, 0, 4000, 0, nullptr);
  DrawSpriteById(gEngine.textureCount, 0, 0, nullptr, kWhite, 0, 4000, 0, nullptr);
  DrawTextureStretched(0, 0, 0, nullptr, kWhite, 1, 1);
  EXPECT_EQ(Pixel(1, 1), kBlack);
}

TEST_F(TextureTest, SubTexturesAtTheParentsEdgeAndFreeing) {
  int32_t parent = RedGreen();
  // The rectangle ends exactly on the right and bottom edges of the 20 by 10 parent, which is
  // allowed because those edges are exclusive; one more in either direction is refused.
  int32_t edge = CreateSubTexture(parent, Rect{10, 0, 20, 10}, 500);
  ASSERT_GT(edge, 0);
  EXPECT_EQ(CreateSubTexture(parent, Rect{10, 0, 21, 10}, 501), 0);
  EXPECT_EQ(CreateSubTexture(parent, Rect{10, 0, 20, 11}, 501), 0);
  EXPECT_EQ(CreateSubTexture(parent, Rect{-1, 0, 5, 5}, 501), 0);
  EXPECT_EQ(CreateSubTexture(edge, Rect{0, 0, 2, 2}, 501), 0);  // not from a sub-texture
  EXPECT_EQ(CreateSubTexture(gEngine.textureCount, Rect{0, 0, 2, 2}, 501), 0);
  const TextureRecord& sub = gTextureRecords[edge];
  EXPECT_EQ(sub.width, 10);
  EXPECT_EQ(sub.parent, parent);
  // A sub-texture holds the parent's platform texture and no copy, so freeing the sub-texture must
  // not release it.
  EXPECT_EQ(sub.texture, gTextureRecords[parent].texture);

  Clear(kBlack);
  DrawSpriteById(-500, 0, 0, nullptr, kWhite, 0, 4000, 0, nullptr);
  EXPECT_EQ(Pixel(0, 0), kGreen);
  EXPECT_EQ(Pixel(9, 9), kGreen);
  EXPECT_EQ(Pixel(10, 0), kBlack);
  uint32_t c = 0;
  ASSERT_TRUE(TexelHitTest(edge, 0, 0, &c));  // reads the parent at the rectangle's corner
  EXPECT_EQ(c, kGreen);
  // Coordinates are relative to the sub-texture and limited to its own width of 10, so neither
  // side can reach the parent's neighbouring texels.
  EXPECT_FALSE(TexelHitTest(edge, 10, 0, &c));
  EXPECT_FALSE(TexelHitTest(edge, -1, 0, &c));

  // Freeing the sub-texture leaves the parent drawable and the slot free.
  FreeTexture(edge);
  EXPECT_EQ(FindTexture(500), 0);
  Clear(kBlack);
  DrawSpriteById(parent, 0, 0, nullptr, kWhite, 0, 4000, 0, nullptr);
  EXPECT_EQ(Pixel(0, 0), kRed);
  int32_t again = CreateSubTexture(parent, Rect{0, 0, 5, 5}, 502);
  // The freed slot is handed out again, so a number kept after FreeTexture may come to name
  // another texture.
  EXPECT_EQ(again, edge);
  // Freeing the parent frees its sub-textures.
  FreeTexture(parent);
  EXPECT_EQ(gTextureRecords[again].texture, nullptr);
  EXPECT_EQ(FindTexture(502), 0);
  // Numbers outside the table free nothing.
  int32_t kept = RedGreen(503);
  int32_t count = gEngine.textureCount;
  FreeTexture(-3);
  FreeTexture(99999);
  EXPECT_EQ(gEngine.textureCount, count);
  EXPECT_NE(gTextureRecords[kept].texture, nullptr);
  EXPECT_EQ(FindTexture(503), kept);
}

TEST_F(TextureTest, SubTextureGridsFramesAndColumns) {
  std::vector<uint32_t> px(64 * 32, kRed);
  int32_t parent = LoadArt("sheet.tga", px, 64, 32);
  struct Expect {
    int32_t left, top, right, bottom;
  };
  // Sub-textures get consecutive ids from firstId in the order they are cut, so entry i of the
  // list is looked up as firstId + i.
  auto check = [&](uint32_t firstId, const std::vector<Expect>& rects) {
    for (size_t i = 0; i < rects.size(); ++i) {
      int32_t n = FindTexture(firstId + static_cast<uint32_t>(i));
      ASSERT_GT(n, 0) << i;
      const Rect& r = gTextureRecords[n].sourceRect;
      EXPECT_EQ(r.left, rects[i].left) << i;
      EXPECT_EQ(r.top, rects[i].top) << i;
      EXPECT_EQ(r.right, rects[i].right) << i;
      EXPECT_EQ(r.bottom, rects[i].bottom) << i;
    }
  };
  // Three columns and two rows of 10 by 8 from (1, 2), with gaps of 2 and 1: the second column
  // starts at 1 + 10 + 2 = 13, the second row at 2 + 8 + 1 = 11. The result is the number made.
  EXPECT_EQ(MakeSubTextureGrid(parent, 10, 8, 3, 2, 1, 2, 100, 2, 1), 6);
  check(100, {{1, 2, 11, 10}, {13, 2, 23, 10}, {25, 2, 35, 10}, {1, 11, 11, 19}, {13, 11, 23, 19}, {25, 11, 35, 19}});
  EXPECT_EQ(MakeSubTextureGrid(parent, 10, 8, 3, 0, 0, 0, 150, 0, 0), 0);

  // Wrap width 0 wraps at the texture's width: four 16-wide frames a row.
  EXPECT_EQ(MakeSubTextureFrames(parent, 16, 16, 6, 0, 0, 0, 200, 0, 0, 0), 6);
  check(200, {{0, 0, 16, 16}, {16, 0, 32, 16}, {32, 0, 48, 16}, {48, 0, 64, 16}, {0, 16, 16, 32}, {16, 16, 32, 32}});
  // A negative wrap width cuts a partial frame at the limit before wrapping.
  EXPECT_EQ(MakeSubTextureFrames(parent, 20, 10, 4, 0, 0, -50, 300, 0, 0, 5), 4);
  check(300, {{0, 0, 20, 10}, {20, 0, 40, 10}, {40, 0, 50, 10}, {5, 10, 25, 20}});
  // Columns: down first, then the next column.
  EXPECT_EQ(MakeSubTextureColumns(parent, 8, 10, 5, 0, 0, 32, 400, 1, 1, 0), 5);
  check(400, {{0, 0, 8, 10}, {0, 11, 8, 21}, {0, 22, 8, 32}, {9, 0, 17, 10}, {9, 11, 17, 21}});
}

TEST_F(TextureTest, BlankTexturesArePowersOfTwo) {
  // The record keeps the requested 100 by 3, while imageInfo and the platform texture have each
  // side rounded up to a power of two, 128 by 4.
  int32_t n = CreateBlankTexture(100, 3, 0, 0, TEXTURE_POOL_MANAGED);
  ASSERT_GT(n, 0);
  const TextureRecord& r = gTextureRecords[n];
  EXPECT_EQ(r.width, 100);
  EXPECT_EQ(r.height, 3);
  EXPECT_EQ(r.imageInfo.width, 128u);
  EXPECT_EQ(r.imageInfo.height, 4u);
  EXPECT_EQ(r.id, 0u);
  EXPECT_EQ(PlatformTextureWidth(r.texture), 128);
  // A side of 1 is refused, though it is a power of two.
  EXPECT_EQ(CreateBlankTexture(1, 8, 0, 0, TEXTURE_POOL_MANAGED), 0);
  int32_t target = CreateBlankTexture(16, 16, 0, TEXTURE_USAGE_RENDER_TARGET, TEXTURE_POOL_DEFAULT);
  ASSERT_GT(target, 0);
  EXPECT_TRUE(PlatformTextureIsRenderTarget(gTextureRecords[target].texture));

  // The table grows past its first thousand records and keeps the numbers.
  int32_t first = CreateBlankTexture(2, 2, 0, 0, TEXTURE_POOL_MANAGED);
  // Blank textures start with id 0; giving this one an id lets the lookup find it after the table
  // has grown.
  gTextureRecords[first].id = 4242;
  for (int i = 0; i < 1100; ++i) ASSERT_GT(CreateBlankTexture(2, 2, 0, 0, TEXTURE_POOL_MANAGED), 0);
  EXPECT_GT(gEngine.textureCapacity, 1000);
  EXPECT_EQ(FindTexture(4242), first);
}

TEST_F(TextureTest, OpaqueExtentIsComputedOnceAndCached) {
  std::vector<uint32_t> px(8 * 6, 0);
  // Opaque texels at (3, 2) and (6, 4) only; the rest have zero alpha.
  px[2 * 8 + 3] = kRed;
  px[4 * 8 + 6] = kRed;
  int32_t n = LoadArt("ink.tga", px, 8, 6, 31);
  TexelPoint p{};
  GetOpaqueExtent(&p, -31);
  EXPECT_EQ(p.x, 6);  // left 3 + width (6 - 3)
  EXPECT_EQ(p.y, 4);  // top 2 + height (4 - 2)
  EXPECT_EQ(gTextureRecords[n].opaqueLeft, 3);
  // Every texel is now opaque, so a new scan would start at left 0 and give x 7; the 6 below can
  // only be the stored result.
  FillTexels(n, std::vector<uint32_t>(48, kRed), 8);
  GetOpaqueExtent(&p, n);
  EXPECT_EQ(p.x, 6);  // cached

  int32_t clear = LoadArt("clear.tga", std::vector<uint32_t>(5 * 4, 0), 5, 4);
  GetOpaqueExtent(&p, clear);
  EXPECT_EQ(p.x, 6);  // width 1 from left = picture width
  EXPECT_EQ(gTextureRecords[clear].opaqueLeft, 5);
  // An unknown id writes zeros to the point and does not leave the 6 from the previous call.
  GetOpaqueExtent(&p, -12345);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
}

TEST_F(TextureTest, CopyTexturePixelsWithMaskBinariseAndTransparency) {
  int32_t source = CreateBlankTexture(4, 4, TEXTURE_FORMAT_A8R8G8B8, 0, TEXTURE_POOL_MANAGED);
  int32_t target = CreateBlankTexture(8, 4, TEXTURE_FORMAT_A8R8G8B8, 0, TEXTURE_POOL_MANAGED);
  int32_t mask = CreateBlankTexture(4, 4, TEXTURE_FORMAT_A8R8G8B8, 0, TEXTURE_POOL_MANAGED);
  int32_t other = CreateBlankTexture(4, 4, TEXTURE_FORMAT_A4R4G4B4, 0, TEXTURE_POOL_MANAGED);
  std::vector<uint32_t> src(16, 0x80102030u);
  // The one fully transparent source texel; the others have alpha 0x80, which the copies below
  // treat as opaque.
  src[1] = 0;
  FillTexels(source, src, 4);
  // A marker that occurs in neither source nor mask, so a texel still holding it was not written.
  FillTexels(target, std::vector<uint32_t>(32, 0x11111111u), 8);
  std::vector<uint32_t> m(16, kWhite);
  // White with zero alpha: it is the mask's alpha that shuts a texel out, not its colour.
  m[2] = 0x00FFFFFFu;
  FillTexels(mask, m, 4);

  EXPECT_FALSE(CopyTexturePixels(source, other, false, false, false, 0));  // formats differ
  EXPECT_FALSE(CopyTexturePixels(source, 0, false, false, false, 0));
  ASSERT_TRUE(CopyTexturePixels(source, target, false, false, false, mask));
  EXPECT_EQ(RawTexel(target, 0, 0), 0x80102030u);
  EXPECT_EQ(RawTexel(target, 1, 0), 0u);
  EXPECT_EQ(RawTexel(target, 2, 0), 0u);  // masked out
  EXPECT_EQ(RawTexel(target, 5, 0), 0x11111111u);  // outside the source: kept

  FillTexels(target, std::vector<uint32_t>(32, 0x11111111u), 8);
  // With the first two flags set, opaque texels become solid white, transparent ones 0, and the
  // area beyond the source is cleared as well.
  ASSERT_TRUE(CopyTexturePixels(source, target, true, true, false, 0));
  EXPECT_EQ(RawTexel(target, 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(RawTexel(target, 1, 0), 0u);
  EXPECT_EQ(RawTexel(target, 5, 0), 0u);  // filled outside

  FillTexels(target, std::vector<uint32_t>(32, 0x11111111u), 8);
  // The third flag alone copies only the transparency: texel 1 is cleared and the opaque ones keep
  // the target's marker.
  ASSERT_TRUE(CopyTexturePixels(source, target, false, false, true, 0));
  EXPECT_EQ(RawTexel(target, 0, 0), 0x11111111u);  // opaque source texels are not written
  EXPECT_EQ(RawTexel(target, 1, 0), 0u);
}

TEST_F(TextureTest, BackgroundFillUnderASprite) {
  int32_t sprite = RedGreen();
  Clear(kBlack);
  // With no screens live the call refuses, returns false and draws neither sprite nor background.
  gScreensLive = 0;
  EXPECT_FALSE(DrawSpriteWithBackground(&gTextureRecords[sprite], 10, 10, nullptr, 0, 4000, kBlue));
  EXPECT_EQ(Pixel(10, 10), kBlack);
  gScreensLive = 1;
  // The background is one pixel larger than the sprite on each side: blue covers (10, 10) to (32,
  // 22), and the 20 by 10 sprite starts at (11, 11), one pixel in from the given position.
  EXPECT_TRUE(DrawSpriteWithBackground(&gTextureRecords[sprite], 10, 10, nullptr, 0, 4000, kBlue));
  EXPECT_EQ(Pixel(10, 10), kBlue);
  EXPECT_EQ(Pixel(11, 11), kRed);
  EXPECT_EQ(Pixel(30, 20), kGreen);
  EXPECT_EQ(Pixel(31, 21), kBlue);
  EXPECT_EQ(Pixel(32, 22), kBlack);
}
