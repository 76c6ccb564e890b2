#include "platform/gzip_memory.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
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

// The stream reader and writer of zlib: they feed data in pieces and grow
// the output as they go.
bool ZlibGzipCompress(const uint8_t* data, size_t size, int level, std::vector<uint8_t>* out) {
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

GunzipResult ZlibGunzip(const uint8_t* data, size_t size, size_t maxOut, std::vector<uint8_t>* out) {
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

// --- Whole buffers with libdeflate -------------------------------------------------

// The smallest gzip member: a 10-byte header, an empty deflate block and the
// 8-byte trailer.
constexpr size_t kGzipMinimum = 18;
// Deflate cannot expand its output more than this many times its input.
constexpr uint64_t kDeflateMaxRatio = 1032;

// The inflated length a gzip member states in its trailer (modulo 2^32).
uint64_t StatedLength(const uint8_t* data, size_t size) {
  const uint8_t* t = data + size - 4;
  return uint64_t{t[0]} | uint64_t{t[1]} << 8 | uint64_t{t[2]} << 16 | uint64_t{t[3]} << 24;
}

struct Decompressor {
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  ~Decompressor() {
    if (d != nullptr) libdeflate_free_decompressor(d);
  }
};

struct Compressor {
  explicit Compressor(int level) : c(libdeflate_alloc_compressor(level)) {}
  ~Compressor() {
    if (c != nullptr) libdeflate_free_compressor(c);
  }
  libdeflate_compressor* c;
};

// Inflates the member whole, in one pass, into the storage that alloc (size)
// returns for the length its trailer states, when that length is possible
// (within maxOut and what deflate can expand the data to). False when it
// is not, when the storage cannot be had, or when the member does not
// inflate to exactly that length with its CRC right and nothing after it.
template <typename Alloc>
bool InflateStatedLength(const uint8_t* data, size_t size, size_t maxOut, Alloc alloc, GunzipResult* result) {
  if (size < kGzipMinimum) return false;
  const uint64_t stated = StatedLength(data, size);
  if (stated > maxOut || stated > kDeflateMaxRatio * size) return false;
  const Decompressor inflater;
  if (inflater.d == nullptr) {
    *result = GunzipResult::NO_MEMORY;
    return true;
  }
  uint8_t* out = nullptr;
  try {
    out = alloc(static_cast<size_t>(stated));
  } catch (const std::bad_alloc&) {
    *result = GunzipResult::NO_MEMORY;
    return true;
  }
  size_t usedIn = 0;
  size_t produced = 0;
  const libdeflate_result r =
      libdeflate_gzip_decompress_ex(inflater.d, data, size, out, static_cast<size_t>(stated), &usedIn, &produced);
  if (r != LIBDEFLATE_SUCCESS || usedIn != size || produced != stated) return false;
  *result = GunzipResult::OK;
  return true;
}

}  // namespace

bool PlatformGzipCompress(const uint8_t* data, size_t size, int level, std::vector<uint8_t>* out) {
  out->clear();
  const Compressor compressor(std::clamp(level, 0, 9));
  if (compressor.c == nullptr) return false;
  try {
    out->resize(libdeflate_gzip_compress_bound(compressor.c, size));
  } catch (const std::bad_alloc&) {
    return false;
  }
  const size_t written = libdeflate_gzip_compress(compressor.c, data, size, out->data(), out->size());
  if (written == 0) {
    // The bound holds for any input; should it not, the stream writer grows.
    return ZlibGzipCompress(data, size, level, out);
  }
  out->resize(written);
  return true;
}


// A member that does not inflate as its trailer says (a trailer that lies, a
// member that is cut, damaged or too large, bytes after it) is read again by
// the stream reader, which grows its buffer as the data come and tells the
// faults apart.
GunzipResult PlatformGunzip(const uint8_t* data, size_t size, size_t maxOut, std::vector<uint8_t>* out) {
  out->clear();
  GunzipResult result = GunzipResult::OK;
  const auto alloc = [out](size_t n) {
    out->resize(n);
    return out->data();
  };
  if (InflateStatedLength(data, size, maxOut, alloc, &result)) {
    if (result != GunzipResult::OK) {
      out->clear();
      out->shrink_to_fit();
    }
    return result;
  }
  out->clear();
  return ZlibGunzip(data, size, maxOut, out);
}

bool GzipBytes::Reserve(size_t n) {
  size = 0;
  if (n <= capacity && data) return true;
  data.reset(new (std::nothrow) uint8_t[n == 0 ? 1 : n]);
  capacity = data ? n : 0;
  return data != nullptr;
}

bool PlatformGzipCompress(const uint8_t* data, size_t size, int level, GzipBytes* out) {
  const Compressor compressor(std::clamp(level, 0, 9));
  if (compressor.c == nullptr || !out->Reserve(libdeflate_gzip_compress_bound(compressor.c, size))) return false;
  const size_t written = libdeflate_gzip_compress(compressor.c, data, size, out->data.get(), out->capacity);
  if (written != 0) {
    out->size = written;
    return true;
  }
  std::vector<uint8_t> grown;
  if (!ZlibGzipCompress(data, size, level, &grown) || !out->Reserve(grown.size())) return false;
  std::memcpy(out->data.get(), grown.data(), grown.size());
  out->size = grown.size();
  return true;
}

GunzipResult PlatformGunzip(const uint8_t* data, size_t size, size_t maxOut, GzipBytes* out) {
  out->size = 0;
  GunzipResult result = GunzipResult::OK;
  const auto alloc = [out](size_t n) {
    if (!out->Reserve(n)) throw std::bad_alloc();
    return out->data.get();
  };
  if (InflateStatedLength(data, size, maxOut, alloc, &result)) {
    out->size = 0;
    if (result == GunzipResult::OK) out->size = static_cast<size_t>(StatedLength(data, size));
    return result;
  }
  out->size = 0;
  std::vector<uint8_t> grown;
  result = ZlibGunzip(data, size, maxOut, &grown);
  if (result != GunzipResult::OK) return result;
  if (!out->Reserve(grown.size())) return GunzipResult::NO_MEMORY;
  if (!grown.empty()) std::memcpy(out->data.get(), grown.data(), grown.size());
  out->size = grown.size();
  return GunzipResult::OK;
}

GunzipResult PlatformGunzipPrefix(const uint8_t* data, size_t size, size_t want, std::vector<uint8_t>* out) {
  out->clear();
  z_stream z{};
  if (inflateInit2(&z, kGzipWindowBits) != Z_OK) return GunzipResult::NO_MEMORY;
  GunzipResult result = GunzipResult::OK;
  try {
    out->resize(want);
    size_t inDone = 0;
    size_t produced = 0;
    while (produced < want) {
      FeedInput(&z, data, size, &inDone);
      const size_t room = std::min(want - produced, kMaxPiece);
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
    if (result == GunzipResult::OK) out->resize(produced);
  } catch (const std::bad_alloc&) {
    result = GunzipResult::NO_MEMORY;
  }
  inflateEnd(&z);
  if (result != GunzipResult::OK) out->clear();
  return result;
}
