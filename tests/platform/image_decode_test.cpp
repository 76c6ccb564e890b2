// Image headers are checked before anything is decoded, TGA files of every
// kind read the same picture, and transparency follows the file's format.
#include "render_fixture.h"
#include "test_images.h"

#include <cstring>
#include <vector>

#include "platform/image_headers.h"

namespace {

using test_images::PutU16;
using test_images::PutU32;

// 3 x 2, top row first: opaque colours and one transparent texel.
const std::vector<uint32_t> kSmall = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                      0xFFFFFFFFu, 0xFF000000u, 0x00000000u};

std::vector<uint8_t> TgaHeader(uint8_t type, int width, int height, uint8_t depth, uint8_t descriptor,
                               uint8_t mapType = 0, uint16_t mapLength = 0, uint8_t mapBits = 0) {
  std::vector<uint8_t> out = {0, mapType, type, 0, 0};
  PutU16(out, mapLength);
  out.push_back(mapBits);
  PutU16(out, 0);
  PutU16(out, 0);
  PutU16(out, static_cast<uint32_t>(width));
  PutU16(out, static_cast<uint32_t>(height));
  out.push_back(depth);
  out.push_back(descriptor);
  return out;
}

void PutBgra(std::vector<uint8_t>& out, uint32_t c) { PutU32(out, c); }
void PutBgr(std::vector<uint8_t>& out, uint32_t c) {
  out.push_back(uint8_t(c));
  out.push_back(uint8_t(c >> 8));
  out.push_back(uint8_t(c >> 16));
}

// kSmall stored bottom row first as 24-bit pixels (its transparent texel
// becomes opaque black).
std::vector<uint8_t> Tga24BottomUp() {
  std::vector<uint8_t> out = TgaHeader(2, 3, 2, 24, 0x00);
  for (int y = 1; y >= 0; --y) {
    for (int x = 0; x < 3; ++x) PutBgr(out, kSmall[size_t(y * 3 + x)]);
  }
  return out;
}

// kSmall as run-length packets: a run of the red texel's copy, then raw packets.
std::vector<uint8_t> Tga32Rle() {
  std::vector<uint8_t> out = TgaHeader(10, 3, 2, 32, 0x28);
  out.push_back(0x00);  // raw packet of 1
  PutBgra(out, kSmall[0]);
  out.push_back(0x03);  // raw packet of 4, across the row end
  for (int i = 1; i < 5; ++i) PutBgra(out, kSmall[size_t(i)]);
  out.push_back(0x80);  // run packet of 1
  PutBgra(out, kSmall[5]);
  return out;
}

// kSmall through a 24-bit colour map with 8-bit indices, right-to-left rows.
std::vector<uint8_t> TgaMappedRightToLeft() {
  std::vector<uint8_t> out = TgaHeader(1, 3, 2, 8, 0x30, 1, 6, 24);
  for (uint32_t c : kSmall) PutBgr(out, c);
  const uint8_t indices[] = {2, 1, 0, 5, 4, 3};
  out.insert(out.end(), indices, indices + 6);
  return out;
}

uint32_t Opaque(uint32_t c) { return c | 0xFF000000u; }

class ImageDecodeTest : public RenderTest {};

}  // namespace

TEST_F(ImageDecodeTest, EveryKindOfTgaReadsThePicture) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    bool keepsAlpha;
  };
  const Case cases[] = {
      {"32-bit top-down", test_images::Tga32(kSmall, 3, 2), true},
      {"24-bit bottom-up", Tga24BottomUp(), false},
      {"32-bit run-length", Tga32Rle(), true},
      {"colour-mapped right-to-left", TgaMappedRightToLeft(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedImage image;
    ASSERT_TRUE(DecodeTga(c.file.data(), c.file.size(), 1024, &image));
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    for (size_t i = 0; i < kSmall.size(); ++i) {
      EXPECT_EQ(image.argb[i], c.keepsAlpha ? kSmall[i] : Opaque(kSmall[i])) << "texel " << i;
    }
  }
}

// A damaged header must not make the loader take the memory it claims: the
// claim is checked against the file's bytes and the largest texture first.
TEST_F(ImageDecodeTest, HeadersClaimingMoreThanTheFileHoldsAreRefusedBeforeDecoding) {
  std::vector<uint8_t> hugeTga = TgaHeader(2, 65535, 65535, 32, 0x28);
  hugeTga.resize(22, 0xAB);
  std::vector<uint8_t> bigTga = TgaHeader(2, 8000, 8000, 32, 0x28);
  bigTga.resize(1000, 0x11);
  std::vector<uint8_t> rleTga = TgaHeader(10, 8000, 8000, 32, 0x28);
  for (int i = 0; i < 40; ++i) {
    rleTga.push_back(0xFF);  // a run of 128
    PutBgra(rleTga, 0xFF123456u);
  }
  std::vector<uint8_t> shortRun = Tga32Rle();
  shortRun.resize(shortRun.size() - 2);  // the last run packet is cut
  std::vector<uint8_t> bmp = test_images::Bmp24(kSmall, 3, 2);
  std::vector<uint8_t> bigBmp = bmp;
  const uint32_t claim = 12000;
  std::memcpy(bigBmp.data() + 18, &claim, 4);
  std::memcpy(bigBmp.data() + 22, &claim, 4);
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                              0, 0x01, 0x86, 0xA0, 0, 0, 0, 1, 8, 6, 0, 0, 0, 0, 0, 0, 0};
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  };
  const Case cases[] = {
      {"22-byte TGA claiming 65535 x 65535", hugeTga},
      {"TGA claiming 8000 x 8000 in 1000 bytes", bigTga},
      {"run-length TGA claiming 8000 x 8000 in 40 packets", rleTga},
      {"run-length TGA cut inside its last packet", shortRun},
      {"BMP claiming 12000 x 12000", bigBmp},
      {"PNG claiming 100000 pixels wide", png},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlatformLoadTextureMemory(c.file.data(), c.file.size(), 0, TEXTURE_FORMAT_A8R8G8B8), nullptr);
  }
}

TEST_F(ImageDecodeTest, PicturesLargerThanTheLargestTextureAreRefused) {
  std::vector<uint32_t> pixels(40 * 40, 0xFF808080u);
  std::vector<uint8_t> tga = test_images::Tga32(pixels, 40, 40);
  std::vector<uint8_t> bmp = test_images::Bmp24(pixels, 40, 40);
  for (const std::vector<uint8_t>* file : {&tga, &bmp}) {
    PlatformSetMaxTextureSizeForTesting(64);
    PlatformTexture* fits = PlatformLoadTextureMemory(file->data(), file->size(), 0, TEXTURE_FORMAT_A8R8G8B8);
    EXPECT_NE(fits, nullptr);
    PlatformFreeTexture(fits);
    PlatformSetMaxTextureSizeForTesting(32);
    EXPECT_EQ(PlatformLoadTextureMemory(file->data(), file->size(), 0, TEXTURE_FORMAT_A8R8G8B8), nullptr);
  }
  PlatformSetMaxTextureSizeForTesting(0);
}

// A 32-bit BMP without compression is opaque whatever its fourth bytes hold;
// a 16-bit TGA keeps its alpha bit in every texture format, whatever the
// header says of alpha bits.
TEST_F(ImageDecodeTest, TransparencyFollowsTheFileFormat) {
  std::vector<uint8_t> bmp32 = test_images::Bmp24(kSmall, 3, 2);
  {
    // Rewrite as 32 bits a pixel: 3 x 2 rows of 12 bytes, fourth bytes 0x00 and 0x80.
    bmp32.resize(54);
    const uint16_t bits = 32;
    std::memcpy(bmp32.data() + 28, &bits, 2);
    for (int y = 1; y >= 0; --y) {
      for (int x = 0; x < 3; ++x) {
        uint32_t c = (kSmall[size_t(y * 3 + x)] & 0xFFFFFFu) | (x == 1 ? 0x80000000u : 0u);
        PutU32(bmp32, c);
      }
    }
  }
  std::vector<uint8_t> tga16 = TgaHeader(2, 2, 1, 16, 0x20);  // no alpha bits declared
  PutU16(tga16, 0x8000 | (31 << 10));                       // opaque red
  PutU16(tga16, 31);                                         // transparent blue
  struct Case {
    const char* name;
    const std::vector<uint8_t>* file;
    uint32_t format;
    int x;
    uint32_t expected;
  };
  const Case cases[] = {
      {"BMP32 zero fourth byte", &bmp32, TEXTURE_FORMAT_A8R8G8B8, 0, 0xFFFF0000u},
      {"BMP32 fourth byte 0x80", &bmp32, TEXTURE_FORMAT_A8R8G8B8, 1, 0xFF00FF00u},
      {"TGA16 alpha bit set, A8R8G8B8", &tga16, TEXTURE_FORMAT_A8R8G8B8, 0, 0xFFFF0000u},
      {"TGA16 alpha bit clear, A8R8G8B8", &tga16, TEXTURE_FORMAT_A8R8G8B8, 1, 0x000000FFu},
      {"TGA16 alpha bit set, A1R5G5B5", &tga16, TEXTURE_FORMAT_A1R5G5B5, 0, 0xFC00u},
      {"TGA16 alpha bit clear, A1R5G5B5", &tga16, TEXTURE_FORMAT_A1R5G5B5, 1, 0x001Fu},
      {"TGA16 alpha bit set, A4R4G4B4", &tga16, TEXTURE_FORMAT_A4R4G4B4, 0, 0xFF00u},
      {"TGA16 alpha bit clear, A4R4G4B4", &tga16, TEXTURE_FORMAT_A4R4G4B4, 1, 0x000Fu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlatformTexture* t = PlatformLoadTextureMemory(c.file->data(), c.file->size(), 0, c.format);
    ASSERT_NE(t, nullptr);
    PlatformLockedRect lock;
    ASSERT_TRUE(PlatformLockTexture(t, &lock, true));
    uint32_t v = 0;
    if (PlatformBytesPerTexel(c.format) == 4) {
      std::memcpy(&v, static_cast<const uint8_t*>(lock.bits) + c.x * 4, 4);
    } else {
      uint16_t s;
      std::memcpy(&s, static_cast<const uint8_t*>(lock.bits) + c.x * 2, 2);
      v = s;
    }
    PlatformUnlockTexture(t);
    EXPECT_EQ(v, c.expected);
    PlatformFreeTexture(t);
  }
}
