#pragma once
// Gzip streams held in memory: the body of a saved game is one gzip member,
// compressed whole before it is written and inflated whole, with its CRC and
// length checked, before anything in it is trusted.

#include <cstddef>
#include <cstdint>
#include <vector>

// Compresses the bytes into one gzip member at the level (0-9, as the "wbN"
// modes of gzip files). False when memory runs out.
bool PlatformGzipCompress(const uint8_t* data, size_t size, int level, std::vector<uint8_t>* out);

enum class GunzipResult : uint32_t {
  OK = 0,
  TRUNCATED = 1,   // the member ends before its trailer
  CORRUPT = 2,     // bad header, bad deflate data, bad CRC or length, or bytes after the member
  TOO_LARGE = 3,   // it would inflate to more than the limit
  NO_MEMORY = 4,
};

// Inflates one whole gzip member of at most maxOut bytes into out. Anything
// but OK leaves out empty.
GunzipResult PlatformGunzip(const uint8_t* data, size_t size, size_t maxOut, std::vector<uint8_t>* out);
