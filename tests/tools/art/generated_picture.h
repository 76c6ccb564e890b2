// A generated picture read back with the map generator's decoders, and its
// transparency as the texture loader sees it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mapgen/mapgen.h"

namespace generated_picture {

// BMP texels of the magenta key and TGA texels of alpha 0 are transparent.
struct Picture {
  mapgen::Image image;
  bool keyed = false;
  bool Opaque(int x, int y) const {
    const uint8_t* p = image.Pixel(x, y);
    if (keyed) return !(p[0] == 255 && p[1] == 0 && p[2] == 255);
    return p[3] != 0;
  }
};

// Reads a .bmp or (any other name) .tga file; false when it cannot be read or decoded.
inline bool LoadPicture(const std::string& path, Picture& pic) {
  std::vector<uint8_t> bytes;
  if (!mapgen::ReadFile(path, bytes)) return false;
  const bool bmp = path.size() > 4 && path.compare(path.size() - 4, 4, ".bmp") == 0;
  pic.keyed = bmp;
  return bmp ? mapgen::DecodeBmp(bytes, pic.image) : mapgen::DecodeTga(bytes, pic.image);
}

}  // namespace generated_picture
