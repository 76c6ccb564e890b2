#pragma once
// What image files claim about themselves, checked before anything is
// decoded, and the TGA reader (TGA files have no signature, so any file that
// is not recognised otherwise is read as one).
#include <cstddef>
#include <cstdint>
#include <vector>

// Little-endian 16- and 32-bit numbers at p.
inline uint32_t ReadU16(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
inline uint32_t ReadU32(const uint8_t* p) { return ReadU16(p) | (ReadU16(p + 2) << 16); }

// A decoded picture: 0xAARRGGBB pixels, top row first.
struct DecodedImage {
  int32_t width = 0;
  int32_t height = 0;
  uint32_t sourceFormat = 0;  // TEXTURE_FORMAT_* of the file's pixels
  std::vector<uint32_t> argb;
};

// Whether a BMP's header describes a picture of at most maxSide pixels a
// side whose pixels the file's bytes can hold. uncompressed32 tells whether
// it is a 32-bit picture without compression (whose fourth byte is not
// alpha).
bool BmpClaimFits(const uint8_t* data, size_t size, int32_t maxSide, bool* uncompressed32);

// Whether a PNG's header gives a size of at most maxSide a side.
bool PngClaimFits(const uint8_t* data, size_t size, int32_t maxSide);

// Reads a TGA picture (colour-mapped, true-colour and grey, plain or
// run-length encoded). The claimed size is checked against maxSide and
// against what the file's bytes can hold before any pixel memory is taken.
// A 16-bit picture keeps its alpha bit; a 15-bit one is opaque.
bool DecodeTga(const uint8_t* data, size_t size, int32_t maxSide, DecodedImage* out);
