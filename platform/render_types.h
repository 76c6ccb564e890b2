#pragma once
#include <cstdint>

// Types shared by the drawing, texture and display parts of the platform
// layer.

// A rectangle in pixels, right and bottom exclusive.
struct PlatformRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

struct PlatformPointF {
  float x;
  float y;
};

// Pixel format codes. The numbers are the ones the engine keeps in its
// records and in `gTextureFormat`, so they can be stored and compared as
// plain integers.
enum : uint32_t {
  TEXTURE_FORMAT_UNKNOWN = 0,
  TEXTURE_FORMAT_R8G8B8 = 20,
  TEXTURE_FORMAT_A8R8G8B8 = 21,
  TEXTURE_FORMAT_X8R8G8B8 = 22,
  TEXTURE_FORMAT_R5G6B5 = 23,
  TEXTURE_FORMAT_X1R5G5B5 = 24,
  TEXTURE_FORMAT_A1R5G5B5 = 25,
  TEXTURE_FORMAT_A4R4G4B4 = 26,
  TEXTURE_FORMAT_A2R10G10B10 = 35,
  TEXTURE_FORMAT_P8 = 41,
};
