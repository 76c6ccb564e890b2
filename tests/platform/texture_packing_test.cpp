// A picture loaded from image bytes keeps its CPU copy packed: what is
// drawn, locked, encoded and brought back after a lost device must be the
// texels a texture filled by hand with the same picture has.
#include "render_fixture.h"
#include "test_images.h"

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int32_t kW = 37;  // odd, so runs cross the ends of rows
constexpr int32_t kH = 6;

// Runs of 1 to 9 texels of one colour, among them runs of 3, 4 and 5 that
// meet the shortest packed run, a half-transparent colour and plain zero.
std::vector<uint32_t> RunsPicture() {
  const uint32_t colours[] = {0u, kRed, 0x80FFFFFFu, kGreen, 0x40102030u, kBlue, kWhite};
  std::vector<uint32_t> px;
  uint32_t seed = 7;
  size_t c = 0;
  while (px.size() < static_cast<size_t>(kW * kH)) {
    seed = seed * 1103515245u + 12345u;
    const size_t run = 1 + (seed >> 16) % 9;
    for (size_t k = 0; k < run && px.size() < static_cast<size_t>(kW * kH); ++k) px.push_back(colours[c]);
    c = (c + 1 + (seed >> 8) % 3) % 7;
  }
  return px;
}

std::vector<uint8_t> Rows(PlatformTexture* t) {
  PlatformLockedRect lock;
  EXPECT_TRUE(PlatformLockTexture(t, &lock, true));
  const int32_t rowBytes = PlatformTextureWidth(t) * PlatformBytesPerTexel(PlatformTextureFormat(t));
  std::vector<uint8_t> rows;
  for (int32_t y = 0; y < PlatformTextureHeight(t); ++y) {
    const auto* row = static_cast<const uint8_t*>(lock.bits) + static_cast<size_t>(y) * lock.pitch;
    rows.insert(rows.end(), row, row + rowBytes);
  }
  PlatformUnlockTexture(t);
  return rows;
}

std::vector<uint8_t> Dds(PlatformTexture* t) {
  std::vector<uint8_t> out;
  EXPECT_TRUE(PlatformEncodeTextureDds(t, &out));
  return out;
}

class TexturePackingTest : public RenderTest, public ::testing::WithParamInterface<uint32_t> {
 protected:
  // The picture loaded from TGA bytes (packed) and made by hand (not).
  void Make(PlatformTexture** loaded, PlatformTexture** byHand) {
    const std::vector<uint8_t> tga = test_images::Tga32(RunsPicture(), kW, kH);
    *loaded = PlatformLoadTextureMemory(tga.data(), tga.size(), 0, GetParam());
    ASSERT_NE(*loaded, nullptr);
    Keep(*loaded);
    *byHand = MakeTexture(kW, kH, RunsPicture(), GetParam());
    ASSERT_NE(*byHand, nullptr);
    for (PlatformTexture* t : {*loaded, *byHand}) {
      PlatformSetTextureBlending(t, false);
      PlatformSetTextureFilter(t, false);
    }
  }

  // Both drawn side by side on black; every pixel of the two must match.
  void ExpectSameDrawing(PlatformTexture* loaded, PlatformTexture* byHand, const char* when) {
    PlatformClear(nullptr, kBlack);
    PlatformSprite at;
    at.x = 10;
    at.y = 10;
    PlatformDrawSprite(loaded, nullptr, at);
    at.y = 100;
    PlatformDrawSprite(byHand, nullptr, at);
    for (int32_t y = 0; y < kH; ++y) {
      for (int32_t x = 0; x < kW; ++x) {
        ASSERT_EQ(Pixel(10 + x, 10 + y), Pixel(10 + x, 100 + y)) << when << " at " << x << "," << y;
      }
    }
  }

  void PresentFrames(int n) {
    for (int i = 0; i < n; ++i) EXPECT_EQ(PlatformPresent(), PRESENT_OK);
  }

  void LoseAndResetDevice() {
    PlatformSimulateDeviceLoss(0);
    while (PlatformTestDevice() == DEVICE_LOST) {
    }
    ASSERT_TRUE(PlatformResetDevice(320, 240));
    ASSERT_TRUE(PlatformBeginScene());
  }
};

TEST_P(TexturePackingTest, APackedPictureDrawsLocksAndEncodesAsItsTexels) {
  PlatformTexture *loaded = nullptr, *byHand = nullptr;
  Make(&loaded, &byHand);
  ExpectSameDrawing(loaded, byHand, "first draw");  // uploaded from the packed copy
  EXPECT_EQ(Dds(loaded), Dds(byHand));               // encoded from it
  EXPECT_EQ(Rows(loaded), Rows(byHand));

  // The texels unpacked for that read are freed by later frames; reading,
  // encoding and a renewed upload unpack again.
  PresentFrames(4);
  EXPECT_EQ(Dds(loaded), Dds(byHand));
  EXPECT_EQ(Rows(loaded), Rows(byHand));
  PresentFrames(4);
  LoseAndResetDevice();
  ExpectSameDrawing(loaded, byHand, "after the device was lost");
}

TEST_P(TexturePackingTest, WhatIsWrittenIntoAPackedPictureStays) {
  PlatformTexture *loaded = nullptr, *byHand = nullptr;
  Make(&loaded, &byHand);
  ExpectSameDrawing(loaded, byHand, "first draw");
  for (PlatformTexture* t : {loaded, byHand}) {
    PlatformLockedRect lock;
    ASSERT_TRUE(PlatformLockTexture(t, &lock, false));
    const int32_t bytes = PlatformBytesPerTexel(GetParam());
    for (int32_t x = 0; x < kW; ++x) {  // the second row, one colour
      std::memset(static_cast<uint8_t*>(lock.bits) + lock.pitch + x * bytes, 0xFF, static_cast<size_t>(bytes));
    }
    PlatformUnlockTexture(t);
  }
  ExpectSameDrawing(loaded, byHand, "after the write");
  PresentFrames(8);  // no frame may free what was written
  EXPECT_EQ(Rows(loaded), Rows(byHand));
  LoseAndResetDevice();
  ExpectSameDrawing(loaded, byHand, "after the device was lost");
  EXPECT_EQ(Pixel(10, 11), kWhite);
}

using Span = std::tuple<int32_t, int32_t, int32_t>;

std::vector<Span> Spans(PlatformTexture* t, bool* read) {
  std::vector<Span> spans;
  *read = PlatformTextureOpaqueSpans(
      t, [](void* c, int32_t row, int32_t first, int32_t count) {
        static_cast<std::vector<Span>*>(c)->emplace_back(row, first, count);
      },
      &spans);
  return spans;
}

// The opaque runs of a packed picture are read from its packets, and they are
// those of the same texels unpacked; the opaque texels are the picture's.
TEST_P(TexturePackingTest, OpaqueSpansOfAPackedPictureAreThoseOfItsTexels) {
  PlatformTexture *loaded = nullptr, *byHand = nullptr;
  Make(&loaded, &byHand);
  PresentFrames(4);  // nothing unpacked is left
  bool readLoaded = false, readByHand = false;
  const std::vector<Span> packed = Spans(loaded, &readLoaded);
  const std::vector<Span> plain = Spans(byHand, &readByHand);
  if (GetParam() == TEXTURE_FORMAT_X8R8G8B8) {
    EXPECT_FALSE(readLoaded) << "a format without alpha has no opaque runs to give";
    EXPECT_TRUE(packed.empty());
    return;
  }
  ASSERT_TRUE(readLoaded);
  ASSERT_TRUE(readByHand);
  EXPECT_EQ(packed, plain);
  EXPECT_EQ(Rows(loaded), Rows(byHand)) << "the texels are untouched";
  if (GetParam() != TEXTURE_FORMAT_A8R8G8B8) return;
  const std::vector<uint32_t> px = RunsPicture();
  std::vector<bool> fromSpans(px.size(), false);
  for (const auto& [row, first, count] : packed) {
    ASSERT_GT(count, 0);
    ASSERT_LE(first + count, kW) << "a span never crosses the end of its row";
    for (int32_t k = 0; k < count; ++k) fromSpans[static_cast<size_t>(row * kW + first + k)] = true;
  }
  for (size_t i = 0; i < px.size(); ++i) EXPECT_EQ(fromSpans[i], (px[i] >> 24) != 0) << i;
  for (size_t k = 1; k < packed.size(); ++k) {
    const auto& [row, first, count] = packed[k - 1];
    const auto& [nextRow, nextFirst, nextCount] = packed[k];
    EXPECT_TRUE(nextRow > row || nextFirst > first + count) << "spans are whole runs, in order";
    (void)nextCount;
  }
}

INSTANTIATE_TEST_SUITE_P(EachFormat, TexturePackingTest,
                         ::testing::Values(TEXTURE_FORMAT_A8R8G8B8, TEXTURE_FORMAT_X8R8G8B8,
                                           TEXTURE_FORMAT_A4R4G4B4, TEXTURE_FORMAT_A1R5G5B5));

}  // namespace
