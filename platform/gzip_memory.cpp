#include "platform/gzip_memory.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>

namespace {

constexpr int kGzipWindowBits = 15 + 16;  // a gzip header and trailer around deflate data
constexpr int kMemLevel = 8;
constexpr size_t kStep = size_t{1} << 20;
// zlib counts in 32-bit units; larger buffers are fed in pieces.
constexpr size_t kMaxPiece = std::numeric_limits<uInt>::max() / 2;

// Hands zlib the next piece of the input once it has used up the last one;
// `inDone` counts the bytes handed over so far.
void FeedInput(z_stream* z, const uint8_t* data, size_t size, size_t* inDone) {
  if (z->avail_in != 0 || *inDone >= size) return;
  const size_t piece = std::min(size - *inDone, kMaxPiece);
  z->next_in = const_cast<Bytef*>(data + *inDone);
  z->avail_in = static_cast<uInt>(piece);
  *inDone += piece;
}

}  // namespace

bool PlatformGzipCompress(const uint8_t* data, size_t size, int level, std::vector<uint8_t>* out) {
  out->clear();
  z_stream z{};
  if (deflateInit2(&z, std::clamp(level, 0, 9), Z_DEFLATED, kGzipWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
    return false;
  }
  bool ok = true;
  try {
    out->resize(deflateBound(&z, static_cast<uLong>(std::min(size, kMaxPiece))) + 64);
    size_t inDone = 0;
    int flush = Z_NO_FLUSH;
    for (;;) {
      FeedInput(&z, data, size, &inDone);
      flush = inDone == size ? Z_FINISH : Z_NO_FLUSH;
      if (z.total_out >= out->size()) out->resize(out->size() + kStep);
      const size_t room = std::min(out->size() - static_cast<size_t>(z.total_out), kMaxPiece);
      z.next_out = out->data() + z.total_out;
      z.avail_out = static_cast<uInt>(room);
      const int r = deflate(&z, flush);
      if (r == Z_STREAM_END) break;
      if (r != Z_OK && r != Z_BUF_ERROR) {
        ok = false;
        break;
      }
    }
    if (ok) out->resize(static_cast<size_t>(z.total_out));
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  deflateEnd(&z);
  if (!ok) out->clear();
  return ok;
}

GunzipResult PlatformGunzip(const uint8_t* data, size_t size, size_t maxOut, std::vector<uint8_t>* out) {
  out->clear();
  z_stream z{};
  if (inflateInit2(&z, kGzipWindowBits) != Z_OK) return GunzipResult::NO_MEMORY;
  GunzipResult result = GunzipResult::OK;
  try {
    size_t inDone = 0;
    size_t produced = 0;
    for (;;) {
      FeedInput(&z, data, size, &inDone);
      if (produced == out->size()) {
        if (produced >= maxOut) {
          // Full: only the end of the member may follow.
          uint8_t probe;
          z.next_out = &probe;
          z.avail_out = 1;
          const int r = inflate(&z, Z_NO_FLUSH);
          if (r == Z_STREAM_END && z.avail_out == 1) break;
          result = (r == Z_OK || r == Z_STREAM_END) ? GunzipResult::TOO_LARGE
                   : r == Z_BUF_ERROR               ? GunzipResult::TRUNCATED
                                                    : GunzipResult::CORRUPT;
          break;
        }
        out->resize(std::min(maxOut, produced + std::max(kStep, produced / 2)));
      }
      const size_t room = std::min(out->size() - produced, kMaxPiece);
      z.next_out = out->data() + produced;
      z.avail_out = static_cast<uInt>(room);
      const int r = inflate(&z, Z_NO_FLUSH);
      produced += room - z.avail_out;
      if (r == Z_STREAM_END) break;
      if (r == Z_OK) continue;
      if (r == Z_BUF_ERROR && z.avail_in == 0 && inDone == size) {
        result = GunzipResult::TRUNCATED;
        break;
      }
      if (r == Z_BUF_ERROR) continue;
      result = r == Z_MEM_ERROR ? GunzipResult::NO_MEMORY : GunzipResult::CORRUPT;
      break;
    }
    // One member and nothing after it.
    if (result == GunzipResult::OK && (z.avail_in != 0 || inDone != size)) result = GunzipResult::CORRUPT;
    if (result == GunzipResult::OK) out->resize(produced);
  } catch (const std::bad_alloc&) {
    result = GunzipResult::NO_MEMORY;
  }
  inflateEnd(&z);
  if (result != GunzipResult::OK) {
    out->clear();
    out->shrink_to_fit();
  }
  return result;
}
