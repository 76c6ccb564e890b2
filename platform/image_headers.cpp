/*
 * Checks the sizes that BMP and PNG headers claim, and decodes TGA pictures into top-down
 * 0xAARRGGBB pixels. The two claim checks look at header fields alone. The TGA reader passes
 * through the header, the optional colour map, a bound on the pixel count and then the pixel loop,
 * with `at` moving over the file's bytes as they are used up. Its result is handed over only after
 * the last texel, so a refused TGA leaves the caller's image as it was.
 */
#include "platform/image_headers.h"

#include "platform/render_types.h"

#include <new>
#include <utility>

namespace {

// PNG stores its numbers big-endian, so ReadU32 would return them byte-swapped.
uint32_t U32Big(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The side is 64 bits wide so that a PNG size above 2^31 stays positive and is refused as too
// large instead of wrapping.
bool SideFits(int64_t side, int32_t maxSide) { return side >= 1 && side <= maxSide; }

// The top three bits are repeated at the bottom so that 0 .. 31 spans 0 .. 255: 31 gives 248 | 7 =
// 255, and 16 gives 128 | 4 = 132.
uint32_t Expand5(uint32_t v) { return (v << 3) | (v >> 2); }

// One TGA texel of 1-4 bytes as 0xAARRGGBB.
uint32_t TgaTexel(const uint8_t* p, uint32_t bytes, uint32_t depth, bool grey) {
  switch (bytes) {
    case 1: return 0xFF000000u | (uint32_t(p[0]) * 0x010101u);
    case 2: {
      // Two-byte grey is the grey value followed by its alpha.
      if (grey) return (uint32_t(p[1]) << 24) | (uint32_t(p[0]) * 0x010101u);
      uint32_t t = ReadU16(p);
      uint32_t alpha = depth == 16 ? ((t & 0x8000) ? 0xFF000000u : 0u) : 0xFF000000u;
      return alpha | (Expand5((t >> 10) & 0x1F) << 16) | (Expand5((t >> 5) & 0x1F) << 8) | Expand5(t & 0x1F);
    }
    case 3: return 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    default: return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
  }
}

}  // namespace

bool BmpClaimFits(const uint8_t* data, size_t size, int32_t maxSide, bool* uncompressed32) {
  if (uncompressed32) *uncompressed32 = false;
  // 14 bytes of file header and the 12 of the shortest info header: the bit count read at 24 ends
  // at byte 26.
  if (!data || size < 26 || data[0] != 'B' || data[1] != 'M') return false;
  uint32_t offBits = ReadU32(data + 10);
  uint32_t headerSize = ReadU32(data + 14);
  int64_t width, height;
  uint32_t bitCount, compression = 0;
  // The 12-byte header has unsigned 16-bit sides and no compression field, so compression stays 0.
  if (headerSize == 12) {
    width = ReadU16(data + 18);
    height = ReadU16(data + 20);
    bitCount = ReadU16(data + 24);
  } else {
    if (size < 34) return false;
    width = int32_t(ReadU32(data + 18));
    height = int32_t(ReadU32(data + 22));
    bitCount = ReadU16(data + 28);
    compression = ReadU32(data + 30);
  }
  // A negative height marks rows stored top-down. Negating in 64 bits also holds for -2^31.
  if (height < 0) height = -height;
  if (!SideFits(width, maxSide) || !SideFits(height, maxSide)) return false;
  // Must come before the subtraction below, which would wrap for an offset past the end.
  if (offBits >= size) return false;
  uint64_t bytes = size - offBits;
  uint64_t pixels = uint64_t(width) * uint64_t(height);
  bool plain = compression == 0 || compression == 3 || compression == 6;  // RGB, bit fields
  if (plain) {
    if (bitCount == 0 || bitCount > 32) return false;
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 * 4 = 16
    // bytes.
    uint64_t stride = (uint64_t(width) * bitCount + 31) / 32 * 4;
    if (stride * uint64_t(height) > bytes) return false;
  } else if (compression == 1 || compression == 2) {
    // Run-length encoded: two bytes stand for at most 255 pixels.
    if (pixels > bytes * 128) return false;
  } else {
    return false;  // embedded JPEG or PNG, or no known compression
  }
  if (uncompressed32) *uncompressed32 = compression == 0 && bitCount == 32;
  return true;
}

bool PngClaimFits(const uint8_t* data, size_t size, int32_t maxSide) {
  // The width at 16 follows the 8-byte signature and the first chunk's length and type; the height
  // ends at byte 24.
  if (!data || size < 24) return false;
  return SideFits(U32Big(data + 16), maxSide) && SideFits(U32Big(data + 20), maxSide);
}

bool DecodeTga(const uint8_t* data, size_t size, int32_t maxSide, DecodedImage* out) {
  if (!data || !out || size < 18) return false;
  uint32_t idLength = data[0], mapType = data[1], imageType = data[2];
  uint32_t mapFirst = ReadU16(data + 3), mapLength = ReadU16(data + 5), mapEntryBits = data[7];
  int64_t width = ReadU16(data + 12), height = ReadU16(data + 14);
  uint32_t depth = data[16], descriptor = data[17];
  bool rle = imageType >= 9;
  // Run-length types are the plain ones plus 8, so 10 becomes 2. Types 0 and 8 fall outside 1 .. 3
  // and are refused.
  uint32_t kind = rle ? imageType - 8 : imageType;  // 1 mapped, 2 true colour, 3 grey
  if (kind < 1 || kind > 3 || !SideFits(width, maxSide) || !SideFits(height, maxSide)) return false;
  bool mapped = kind == 1, grey = kind == 3;
  if (mapped && (mapType != 1 || (depth != 8 && depth != 16))) return false;
  if (kind == 2 && depth != 15 && depth != 16 && depth != 24 && depth != 32) return false;
  if (grey && depth != 8 && depth != 16) return false;
  uint32_t bytesPerPixel = (depth + 7) / 8;

  size_t at = 18 + idLength;
  std::vector<uint32_t> palette;
  // A true-colour or grey file may carry a map too; it is not decoded, but its bytes must be
  // skipped to reach the pixels.
  if (mapType == 1) {
    if (mapEntryBits != 15 && mapEntryBits != 16 && mapEntryBits != 24 && mapEntryBits != 32) return false;
    uint32_t entryBytes = (mapEntryBits + 7) / 8;
    size_t mapBytes = size_t(mapLength) * entryBytes;
    if (at > size || mapBytes > size - at) return false;
    if (mapped) {
      // Indices count from 0 while the file's map starts at mapFirst, so the entries before it
      // stay 0: first 16 and length 240 make 256 entries.
      palette.assign(size_t(mapFirst) + mapLength, 0);
      for (uint32_t i = 0; i < mapLength; ++i) {
        palette[mapFirst + i] = TgaTexel(data + at + size_t(i) * entryBytes, entryBytes, mapEntryBits, false);
      }
    }
    at += mapBytes;
  }
  if (at > size) return false;
  uint64_t pixels = uint64_t(width) * uint64_t(height);
  uint64_t left = size - at;
  // The pixels must fit in the bytes left: plainly stored, or one packet of
  // at most 128 pixels for every 1 + bytesPerPixel bytes.
  uint64_t least = rle ? (pixels + 127) / 128 * (1 + bytesPerPixel) : pixels * bytesPerPixel;
  if (least > left) return false;

  // Rows are stored bottom-up unless bit 5 is set, left to right unless bit 4
  // is: each texel goes straight to its place in the top-down picture.
  const bool topDown = descriptor & 0x20, rightToLeft = descriptor & 0x10;
  const int32_t w = int32_t(width), h = int32_t(height);
  std::vector<uint32_t> argb;
  try {
    argb.resize(size_t(pixels));
  } catch (...) {
    return false;
  }
  int32_t row = 0, column = 0;  // of the next texel in file order
  // Each call moves on by one texel, so it must be called once per texel. In a 4 x 3 picture
  // stored bottom-up, the first call gives row 2, column 0: element 8.
  auto next = [&]() -> uint32_t& {
    const int32_t y = topDown ? row : h - 1 - row;
    const int32_t x = rightToLeft ? w - 1 - column : column;
    if (++column == w) {
      column = 0;
      ++row;
    }
    return argb[size_t(y) * size_t(w) + size_t(x)];
  };
  auto colourAt = [&](const uint8_t* p, uint32_t* c) {
    if (!mapped) {
      *c = TgaTexel(p, bytesPerPixel, depth, grey);
      return true;
    }
    uint32_t index = bytesPerPixel == 1 ? p[0] : ReadU16(p);
    if (index >= palette.size()) return false;
    *c = palette[index];
    return true;
  };
  uint64_t done = 0;
  while (done < pixels) {
    if (!rle) {
      if (!colourAt(data + at, &next())) return false;
      at += bytesPerPixel;
      ++done;
      continue;
    }
    if (at >= size) return false;
    uint32_t packet = data[at++];
    // The low seven bits hold the count less one: 0x83 repeats one texel 4 times, 0x03 is followed
    // by 4 separate texels.
    uint64_t count = (packet & 0x7F) + 1;
    // A last packet that runs past the picture is cut, which keeps next() inside argb.
    if (count > pixels - done) count = pixels - done;
    if (packet & 0x80) {
      if (bytesPerPixel > size - at) return false;
      uint32_t c;
      if (!colourAt(data + at, &c)) return false;
      at += bytesPerPixel;
      for (uint64_t i = 0; i < count; ++i) next() = c;
      done += count;
    } else {
      if (count * bytesPerPixel > size - at) return false;
      for (uint64_t i = 0; i < count; ++i) {
        if (!colourAt(data + at, &next())) return false;
        at += bytesPerPixel;
        ++done;
      }
    }
  }
  out->argb = std::move(argb);
  out->width = w;
  out->height = h;
  if (mapped) out->sourceFormat = TEXTURE_FORMAT_P8;
  else if (grey) out->sourceFormat = TEXTURE_FORMAT_P8;
  else if (depth == 15) out->sourceFormat = TEXTURE_FORMAT_X1R5G5B5;
  else if (depth == 16) out->sourceFormat = TEXTURE_FORMAT_A1R5G5B5;
  else if (depth == 24) out->sourceFormat = TEXTURE_FORMAT_R8G8B8;
  else out->sourceFormat = TEXTURE_FORMAT_A8R8G8B8;
  return true;
}
