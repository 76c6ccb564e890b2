#pragma once
// Gzip streams held in memory: the body of a saved game is one gzip member,
// compressed whole before it is written and inflated whole, with its CRC and
// length checked, before anything in it is trusted.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Compresses the bytes into one gzip member at the level (0-9, as the "wbN"
// modes of gzip files), the whole buffer in one pass. False when memory runs
// out.
bool PlatformGzipCompress(const uint8_t* data, size_t size, int level, std::vector<uint8_t>* out);

enum class GunzipResult : uint32_t {
  OK = 0,
  TRUNCATED = 1,   // the member ends before its trailer
  CORRUPT = 2,     // bad header, bad deflate data, bad CRC or length, or bytes after the member
  TOO_LARGE = 3,   // it would inflate to more than the limit
  NO_MEMORY = 4,
};

// Inflates one whole gzip member of at most maxOut bytes into out: in one
// pass into a buffer of the length the member's trailer states, or, when
// that length cannot be right, growing the buffer as the data come. Anything
// but OK leaves out empty.
GunzipResult PlatformGunzip(const uint8_t* data, size_t size, size_t maxOut, std::vector<uint8_t>* out);

// Storage for whole buffers that is neither cleared nor given back between
// uses: a buffer kept from one save or load to the next is reused when it is
// large enough, so that a large body costs its memory only once.
struct GzipBytes {
  std::unique_ptr<uint8_t[]> data;
  size_t size = 0;
  size_t capacity = 0;
  // Room for n bytes (the contents are undefined); false when memory runs out.
  bool Reserve(size_t n);
};
bool PlatformGzipCompress(const uint8_t* data, size_t size, int level, GzipBytes* out);
GunzipResult PlatformGunzip(const uint8_t* data, size_t size, size_t maxOut, GzipBytes* out);

// The first `want` bytes a gzip member inflates to (all of them when it
// inflates to fewer), read as a stream: for a look at the start of a large
// member. The CRC is checked only when the member ends within the bytes
// read. OK, or what PlatformGunzip would report for the part read; anything
// but OK leaves out empty.
GunzipResult PlatformGunzipPrefix(const uint8_t* data, size_t size, size_t want, std::vector<uint8_t>* out);
