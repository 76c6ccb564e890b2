/*
 * Wraps zlib's one-call compression and its streaming inflate for buffers held in memory. Both
 * functions check sizes against zlib's counters first; inflating also tells apart the ways a
 * stream can miss the expected length.
 */
#include "platform/zlib_memory.h"

#include <zlib.h>

#include <limits>
#include <new>

namespace {

// zlib counts in 32-bit units: the record lists stay far below that.
constexpr size_t kMaxBytes = std::numeric_limits<uInt>::max();

}  // namespace

bool PlatformZlibCompress(const uint8_t* data, size_t size, size_t bound, std::vector<uint8_t>* out) {
  out->clear();
  if (size > kMaxBytes || bound > kMaxBytes || (data == nullptr && size != 0)) return false;
  try {
    out->resize(bound);
  } catch (const std::bad_alloc&) {
    return false;
  }
  uLongf written = static_cast<uLongf>(bound);
  // Gives compress2 a real address for empty input, where data may be null.
  static const Bytef kNothing = 0;
  // `written` goes in as the room available and comes back as the stream's length.
  const int r = compress2(out->data(), &written,
                          size != 0 ? data : &kNothing, static_cast<uLong>(size), Z_DEFAULT_COMPRESSION);
  if (r != Z_OK) {
    out->clear();
    return false;
  }
  out->resize(static_cast<size_t>(written));
  out->shrink_to_fit();
  return true;
}

ZlibResult PlatformZlibUncompress(const uint8_t* data, size_t size, uint8_t* out, size_t outSize,
                                  size_t* produced) {
  if (produced != nullptr) *produced = 0;
  if (size > kMaxBytes || outSize > kMaxBytes || data == nullptr || size == 0) return ZlibResult::TRUNCATED;
  // Zeroed allocator fields make zlib use its default allocation.
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return ZlibResult::NO_MEMORY;
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = out;
  z.avail_out = static_cast<uInt>(outSize);
  ZlibResult result = ZlibResult::OK;
  for (;;) {
    const int r = inflate(&z, Z_FINISH);
    if (r == Z_STREAM_END) {
      if (z.avail_in != 0) result = ZlibResult::CORRUPT;
      else if (z.avail_out != 0) result = ZlibResult::TOO_SHORT;
      break;
    }
    if (r == Z_BUF_ERROR || r == Z_OK) {
      // No progress is possible: either the buffer is full with the stream
      // going on, or the input ran out before the stream's end.
      if (z.avail_out == 0) {
        // A full buffer does not show whether the stream is finished. One spare byte lets inflate
        // go on: an end with the byte unused is an exact fit, a byte written means the data is too
        // large.
        uint8_t probe;
        z.next_out = &probe;
        z.avail_out = 1;
        const int more = inflate(&z, Z_FINISH);
        if (more == Z_STREAM_END && z.avail_out == 1) {
          result = z.avail_in != 0 ? ZlibResult::CORRUPT : ZlibResult::OK;
        } else if (more == Z_DATA_ERROR || more == Z_NEED_DICT) {
          result = ZlibResult::CORRUPT;
        } else if (z.avail_out == 0) {
          result = ZlibResult::TOO_LARGE;
        } else {
          result = ZlibResult::TRUNCATED;
        }
        // The probe byte must not count, so the count is reset and *produced comes out as outSize.
        z.avail_out = 0;
        break;
      }
      if (z.avail_in == 0) {
        result = ZlibResult::TRUNCATED;
        break;
      }
      continue;
    }
    result = r == Z_MEM_ERROR ? ZlibResult::NO_MEMORY : ZlibResult::CORRUPT;
    break;
  }
  if (produced != nullptr) *produced = outSize - z.avail_out;
  inflateEnd(&z);
  return result;
}
