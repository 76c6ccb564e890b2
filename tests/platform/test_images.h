#pragma once
// Small image files made by the tests themselves: 24-bit BMP and 32-bit
// uncompressed TGA from 0xAARRGGBB pixels (top row first).

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace test_images {

inline void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

// A 24-bit BMP (bottom-up rows, padded to 4 bytes); alpha is dropped.
inline std::vector<uint8_t> Bmp24(const std::vector<uint32_t>& argb, int width, int height) {
  int rowBytes = (width * 3 + 3) & ~3;
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  PutU32(out, static_cast<uint32_t>(54 + rowBytes * height));
  PutU32(out, 0);
  PutU32(out, 54);
  PutU32(out, 40);
  PutU32(out, static_cast<uint32_t>(width));
  PutU32(out, static_cast<uint32_t>(height));
  PutU16(out, 1);
  PutU16(out, 24);
  PutU32(out, 0);
  PutU32(out, static_cast<uint32_t>(rowBytes * height));
  PutU32(out, 2835);
  PutU32(out, 2835);
  PutU32(out, 0);
  PutU32(out, 0);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      uint32_t c = argb[static_cast<size_t>(y * width + x)];
      out.push_back(static_cast<uint8_t>(c));
      out.push_back(static_cast<uint8_t>(c >> 8));
      out.push_back(static_cast<uint8_t>(c >> 16));
    }
    for (int pad = width * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  return out;
}

// A 32-bit uncompressed true-colour TGA, top-left origin, 8 alpha bits.
inline std::vector<uint8_t> Tga32(const std::vector<uint32_t>& argb, int width, int height) {
  std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  PutU16(out, static_cast<uint32_t>(width));
  PutU16(out, static_cast<uint32_t>(height));
  out.push_back(32);
  out.push_back(0x28);  // top-left origin, 8 alpha bits
  for (uint32_t c : argb) PutU32(out, c);  // B G R A
  return out;
}

inline bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace test_images
