// Raw zlib streams in memory: a stream inflates only into exactly the length
// the caller expects, and every damaged or mis-sized stream says how.
#include <gtest/gtest.h>

#include <zlib.h>

#include <vector>

#include "platform/zlib_memory.h"

namespace {

// Each byte follows from its index alone, so every run sees the same data. The remainder repeats
// every 13 bytes and the hundreds step shifts it slowly, which leaves plenty for deflate to match;
// at 5000 bytes the largest value is 12 + 49 = 61, so the cast loses nothing.
std::vector<uint8_t> Sample(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((i * 7) % 13 + (i / 100));
  return v;
}

// The third argument caps the stream's size at the input plus one percent and 16 bytes: 336 bytes
// of input allow 339 + 16 = 355.
std::vector<uint8_t> Compressed(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out;
  EXPECT_TRUE(PlatformZlibCompress(data.data(), data.size(), data.size() * 101 / 100 + 16, &out));
  return out;
}

TEST(ZlibMemory, ACompressedBlockIsTheStreamCompress2MakesAndInflatesBack) {
  const std::vector<uint8_t> data = Sample(3 * 112);
  const std::vector<uint8_t> stream = Compressed(data);
  std::vector<uint8_t> reference(compressBound(data.size()));
  // compress2 reads n as the buffer's capacity and overwrites it with the stream's length, hence
  // the resize before comparing.
  uLongf n = reference.size();
  ASSERT_EQ(compress2(reference.data(), &n, data.data(), data.size(), Z_DEFAULT_COMPRESSION), Z_OK);
  reference.resize(n);
  EXPECT_EQ(stream, reference);

  std::vector<uint8_t> back(data.size());
  size_t produced = 0;
  EXPECT_EQ(PlatformZlibUncompress(stream.data(), stream.size(), back.data(), back.size(), &produced),
            ZlibResult::OK);
  EXPECT_EQ(produced, data.size());
  EXPECT_EQ(back, data);
}

TEST(ZlibMemory, StreamsOfTheWrongLengthOrDamagedAreRefused) {
  const std::vector<uint8_t> data = Sample(5000);
  const std::vector<uint8_t> stream = Compressed(data);
  // Removes three of the four trailing check bytes, so the deflate data is still whole and only
  // the check is incomplete.
  std::vector<uint8_t> cut(stream.begin(), stream.end() - 3);
  std::vector<uint8_t> badCheck = stream;
  if (!badCheck.empty()) badCheck[badCheck.size() - 1] ^= 1;  // the Adler-32 check value
  std::vector<uint8_t> trailing = stream;
  trailing.push_back(0x78);
  std::vector<uint8_t> header = stream;
  // The low four bits of the first byte name the compression method, and zlib accepts only 8
  // there.
  header[0] = 0x00;
  const struct {
    const char* what;
    const std::vector<uint8_t>* stream;
    size_t outSize;
    ZlibResult result;
  } cases[] = {
      {"one byte too many wanted", &stream, data.size() + 1, ZlibResult::TOO_SHORT},
      {"one byte too few wanted", &stream, data.size() - 1, ZlibResult::TOO_LARGE},
      {"nothing wanted", &stream, 0, ZlibResult::TOO_LARGE},
      {"cut short", &cut, data.size(), ZlibResult::TRUNCATED},
      {"check value wrong", &badCheck, data.size(), ZlibResult::CORRUPT},
      {"bytes after the stream", &trailing, data.size(), ZlibResult::CORRUPT},
      {"not a zlib header", &header, data.size(), ZlibResult::CORRUPT},
  };
  for (const auto& c : cases) {
    // The spare byte keeps data() pointing at real storage even when outSize is 0.
    std::vector<uint8_t> out(c.outSize + 1);
    EXPECT_EQ(PlatformZlibUncompress(c.stream->data(), c.stream->size(), out.data(), c.outSize, nullptr), c.result)
        << c.what;
  }
  std::vector<uint8_t> out(16);
  EXPECT_EQ(PlatformZlibUncompress(nullptr, 0, out.data(), out.size(), nullptr), ZlibResult::TRUNCATED);
}

TEST(ZlibMemory, ABoundTooSmallForTheStreamFailsAndLeavesNothing) {
  // The unsigned multiplication wraps at 32 bits, giving repeatable bytes that deflate cannot
  // shrink to 100.
  const std::vector<uint8_t> noise = [] {
    std::vector<uint8_t> v(4096);
    uint32_t x = 12345;
    for (uint8_t& b : v) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
    return v;
  }();
  // Starts non-empty so that the check below proves a failed call clears old contents.
  std::vector<uint8_t> out{1, 2, 3};
  EXPECT_FALSE(PlatformZlibCompress(noise.data(), noise.size(), 100, &out));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(PlatformZlibCompress(noise.data(), noise.size(), noise.size() * 101 / 100 + 16, &out));
  EXPECT_FALSE(out.empty());
}

}  // namespace
