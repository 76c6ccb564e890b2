#pragma once
// Raw zlib streams (RFC 1950) held in memory: the record lists that network
// peers exchange in bulk travel as one such stream each, made whole in one
// pass and inflated whole into a buffer of the length the list must have.

#include <cstddef>
#include <cstdint>
#include <vector>

// Compresses the bytes with compress2 at the default level into at most
// `bound` bytes; out then holds exactly the stream. False (out empty) when
// the stream does not fit the bound, the sizes are beyond zlib's 32-bit
// counts or memory runs out.
bool PlatformZlibCompress(const uint8_t* data, size_t size, size_t bound, std::vector<uint8_t>* out);

enum class ZlibResult : uint32_t {
  OK = 0,
  TRUNCATED = 1,  // the stream ends before it is complete
  CORRUPT = 2,    // bad header, bad deflate data or check value, or bytes after the stream
  TOO_LARGE = 3,  // it inflates to more than the buffer
  TOO_SHORT = 4,  // it is complete but inflates to fewer bytes than the buffer
  NO_MEMORY = 5,
};

// Inflates one whole zlib stream into exactly outSize bytes at out. OK only
// when the stream is complete, its check value right, nothing follows it and
// it inflates to exactly outSize bytes; *produced (when given) receives the
// bytes written either way. The buffer is scratch until OK is returned.
ZlibResult PlatformZlibUncompress(const uint8_t* data, size_t size, uint8_t* out, size_t outSize,
                                  size_t* produced);
