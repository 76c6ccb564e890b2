// Picture files: TGA (region pictures), BMP (strategic map), PNG (overview).
#include <zlib.h>

#include <array>
#include <cstring>

#include "tools/mapgen/mapgen.h"

namespace mapgen {
namespace {

// Converts the in-memory RGBA Image to and from byte vectors in three picture formats and draws
// small bitmap text into it. The encoders append fields in file order, little-endian for TGA and
// BMP and big-endian for PNG. The decoders read at fixed offsets through helpers that do not check
// bounds, so the size test must come before the first read. Image keeps red first while TGA and
// BMP keep blue first, hence the swapped indices on both paths. Nothing is kept between calls, so
// they can be made in any order.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xffff);
  Put16(b, v >> 16);
}
void Put32BE(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v >> 24));
  b.push_back(uint8_t(v >> 16));
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}
uint32_t Get16(const std::vector<uint8_t>& b, size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; }
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) { return Get16(b, at) | Get16(b, at + 2) << 16; }

// 5x7 glyphs for digits, letters used in labels and a few signs.
struct Glyph {
  char c;
  std::array<uint8_t, 7> rows;  // 5 bits each, bit 4 = leftmost
};
const Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {' ', {0, 0, 0, 0, 0, 0, 0}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}}, {'x', {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11}},
};

// Gives null for a character without a glyph; DrawText then leaves a blank cell.
const Glyph* FindGlyph(char c) {
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return &g;
  return nullptr;
}

uint32_t Crc(const uint8_t* data, size_t n, uint32_t crc = 0) {
  return uint32_t(crc32(crc, data, uInt(n)));
}

}  // namespace

std::vector<uint8_t> EncodeTga(const Image& image) {
  std::vector<uint8_t> b;
  b.push_back(0);   // no id
  b.push_back(0);   // no colour map
  b.push_back(10);  // run-length true colour
  for (int i = 0; i < 5; ++i) b.push_back(0);
  Put16(b, 0);
  Put16(b, 0);
  Put16(b, uint32_t(image.width));
  Put16(b, uint32_t(image.height));
  b.push_back(32);
  // Bit 5 marks the top row as first, which matches the row order of the loop below.
  b.push_back(0x28);  // top-left origin, 8 alpha bits
  for (int y = 0; y < image.height; ++y) {
    int x = 0;
    while (x < image.width) {
      // a run of equal pixels, or a stretch of differing ones (at most 128)
      int run = 1;
      // The search stops at the row end, so a packet never spans two rows, and at 128, the most
      // that the 7-bit count can hold.
      while (x + run < image.width && run < 128 && std::memcmp(image.Pixel(x, y), image.Pixel(x + run, y), 4) == 0)
        ++run;
      if (run > 1) {
        // The high bit marks a run and the low bits hold the length less one: five equal pixels
        // give 0x84 followed by one pixel.
        b.push_back(uint8_t(0x80 | (run - 1)));
        const uint8_t* p = image.Pixel(x, y);
        b.insert(b.end(), {p[2], p[1], p[0], p[3]});
        x += run;
        continue;
      }
      int raw = 1;
      // A stretch grows until the next pixel would start an equal pair, which is left for a run
      // packet. For A B C C it takes A and B (header 0x01), then the next pass writes C C as a run
      // (0x81). The last pixel of a row has no right neighbour to compare with and is taken as it
      // is.
      while (x + raw < image.width && raw < 128 &&
             (x + raw + 1 >= image.width || std::memcmp(image.Pixel(x + raw, y), image.Pixel(x + raw + 1, y), 4) != 0))
        ++raw;
      b.push_back(uint8_t(raw - 1));
      for (int k = 0; k < raw; ++k) {
        const uint8_t* p = image.Pixel(x + k, y);
        b.insert(b.end(), {p[2], p[1], p[0], p[3]});
      }
      x += raw;
    }
  }
  return b;
}

bool DecodeTga(const std::vector<uint8_t>& b, Image& image) {
  if (b.size() < 18) return false;
  const int idLength = b[0], type = b[2], bits = b[16], desc = b[17];
  if (b[1] != 0 || (type != 2 && type != 10) || (bits != 24 && bits != 32)) return false;
  const int w = int(Get16(b, 12)), h = int(Get16(b, 14));
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
  // The image is resized before the pixel data is checked, so a false return after this point
  // leaves it partly filled.
  image.Resize(w, h);
  const int bpp = bits / 8;
  size_t at = 18 + size_t(idLength);
  const size_t total = size_t(w) * h;
  size_t done = 0;
  // Places the next pixel by the running count alone, so packets that cross a row end also decode
  // correctly. Rows are flipped when bit 5 of the descriptor is clear: with h = 100 the first
  // stored row goes to y = 99.
  auto store = [&](const uint8_t* px) {
    const int x = int(done % w);
    int y = int(done / w);
    if (!(desc & 0x20)) y = h - 1 - y;
    uint8_t* p = image.Pixel(x, y);
    p[0] = px[2];
    p[1] = px[1];
    p[2] = px[0];
    p[3] = bpp == 4 ? px[3] : 255;
    ++done;
  };
  while (done < total) {
    if (type == 2) {
      if (at + size_t(bpp) > b.size()) return false;
      store(&b[at]);
      at += size_t(bpp);
      continue;
    }
    if (at >= b.size()) return false;
    const int header = b[at++];
    const size_t count = size_t(header & 0x7f) + 1;
    // A packet may not run past the last pixel; otherwise store would compute a row outside the
    // image.
    if (done + count > total) return false;
    if (header & 0x80) {
      // A run packet carries a single pixel however long it is, while a raw packet needs count
      // pixels.
      if (at + size_t(bpp) > b.size()) return false;
      for (size_t k = 0; k < count; ++k) store(&b[at]);
      at += size_t(bpp);
    } else {
      if (at + count * bpp > b.size()) return false;
      for (size_t k = 0; k < count; ++k, at += size_t(bpp)) store(&b[at]);
    }
  }
  return true;
}

std::vector<uint8_t> EncodeBmp(const Image& image) {
  // BMP rows are padded to a multiple of four bytes: width 5 needs 15 bytes, and (15 + 3) & ~3
  // gives 16, so one zero byte follows each row.
  const uint32_t stride = (uint32_t(image.width) * 3 + 3) & ~3u;
  const uint32_t dataSize = stride * uint32_t(image.height);
  std::vector<uint8_t> b{'B', 'M'};
  // The pixel data starts after 54 bytes: the 14-byte file header and the 40-byte info header.
  Put32(b, 54 + dataSize);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, uint32_t(image.width));
  Put32(b, uint32_t(image.height));
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, 0);
  Put32(b, dataSize);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, 0);
  Put32(b, 0);
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = image.Pixel(x, y);
      b.insert(b.end(), {p[2], p[1], p[0]});
    }
    for (uint32_t k = uint32_t(image.width) * 3; k < stride; ++k) b.push_back(0);
  }
  return b;
}

bool DecodeBmp(const std::vector<uint8_t>& b, Image& image) {
  // Only uncompressed 24-bit pictures pass. The length test comes first because the later reads
  // reach into the header.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || Get16(b, 28) != 24 || Get32(b, 30) != 0) return false;
  const int w = int(Get32(b, 18));
  const int hRaw = int(Get32(b, 22));
  // A negative height means that the rows are stored top first; the sign is used again below to
  // pick the row order.
  const int h = hRaw < 0 ? -hRaw : hRaw;
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
  const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
  const size_t offset = Get32(b, 10);
  // The whole pixel array must be present before the image is resized, so a refused file leaves
  // the image unchanged.
  if (offset + stride * h > b.size()) return false;
  image.Resize(w, h);
  for (int row = 0; row < h; ++row) {
    const int y = hRaw < 0 ? row : h - 1 - row;
    for (int x = 0; x < w; ++x) {
      const uint8_t* s = &b[offset + stride * row + size_t(x) * 3];
      uint8_t* p = image.Pixel(x, y);
      p[0] = s[2];
      p[1] = s[1];
      p[2] = s[0];
      p[3] = 255;
    }
  }
  return true;
}

std::vector<uint8_t> EncodePng(const Image& image) {
  std::vector<uint8_t> raw;
  raw.reserve((size_t(image.width) * 3 + 1) * image.height);
  for (int y = 0; y < image.height; ++y) {
    // Each PNG row starts with a filter byte; 0 means the bytes are stored unfiltered.
    raw.push_back(0);
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = image.Pixel(x, y);
      raw.insert(raw.end(), {p[0], p[1], p[2]});
    }
  }
  // packedSize goes in as the buffer capacity and comes back as the compressed length, to which
  // the buffer is then cut.
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6);
  packed.resize(packedSize);
  std::vector<uint8_t> b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The length field counts the data alone, but the checksum covers the type and the data. That is
  // why start is taken after the length has been written.
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    Put32BE(b, uint32_t(data.size()));
    const size_t start = b.size();
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), data.begin(), data.end());
    Put32BE(b, Crc(&b[start], b.size() - start));
  };
  std::vector<uint8_t> header;
  Put32BE(header, uint32_t(image.width));
  Put32BE(header, uint32_t(image.height));
  // Eight bits a channel, RGB without alpha, standard compression and filtering, no interlace.
  header.insert(header.end(), {8, 2, 0, 0, 0});
  chunk("IHDR", header);
  chunk("IDAT", packed);
  chunk("IEND", {});
  return b;
}

// Each character takes five columns and a gap, and the gap after the last is taken off: two
// characters at scale 1 give 11. Empty text gives -scale.
int TextWidth(const std::string& text, int scale) { return int(text.size()) * 6 * scale - scale; }

void DrawText(Image& image, int x0, int y0, const std::string& text, int scale, const uint8_t rgb[3]) {
  int x = x0;
  for (char c : text) {
    const Glyph* g = FindGlyph(c);
    if (g) {
      for (int r = 0; r < 7; ++r)
        for (int col = 0; col < 5; ++col) {
          // Bit 4 is the leftmost column, so a row value of 0x11 lights columns 0 and 4.
          if (!(g->rows[r] & (0x10 >> col))) continue;
          for (int sy = 0; sy < scale; ++sy)
            for (int sx = 0; sx < scale; ++sx) {
              const int px = x + col * scale + sx, py = y0 + r * scale + sy;
              // Clipping is done pixel by pixel, so text may hang over any edge of the image.
              if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
              uint8_t* p = image.Pixel(px, py);
              p[0] = rgb[0];
              p[1] = rgb[1];
              p[2] = rgb[2];
              p[3] = 255;
            }
        }
    }
    // Characters without a glyph advance too, which keeps the drawn text in step with TextWidth.
    x += 6 * scale;
  }
}

}  // namespace mapgen
