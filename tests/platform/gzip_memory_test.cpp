/*
 * Checks compression to and from a single gzip member in memory. PlatformGunzip takes a limit on
 * the unpacked size and reports OK, TOO_LARGE, CORRUPT or TRUNCATED, and on a failure the output
 * must end up empty. The tests damage a good member in chosen places, exchange members with zlib
 * in both directions, and compare the two output types, a vector and the reusable GzipBytes, which
 * have to agree on results and errors.
 */
#include "platform/gzip_memory.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

namespace {

// The same bytes on every run. The i * 7 part repeats every 256 bytes and i >> 9 alters it every
// 512, so the data packs well without being uniform. At i = 1000 the low byte of 7000 is 88, and
// 88 ^ 1 gives 89.
std::vector<uint8_t> Sample() {
  std::vector<uint8_t> data(300000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>((i * 7) ^ (i >> 9));
  return data;
}

// The bytes with one bit changed in the byte `fromEnd` bytes before the end.
std::vector<uint8_t> Flipped(std::vector<uint8_t> bytes, size_t fromEnd) {
  // Counts from 1 for the last byte. Input shorter than that comes back unchanged.
  if (bytes.size() >= fromEnd) bytes.at(bytes.size() - fromEnd) ^= 1;
  return bytes;
}

TEST(GzipMemory, OneMemberInflatesToItsBytesWithinTheLimit) {
  const std::vector<uint8_t> data = Sample();
  std::vector<uint8_t> packed;
  ASSERT_TRUE(PlatformGzipCompress(data.data(), data.size(), 9, &packed));
  // A gzip member has at least a 10-byte header and an 8-byte trailer, so anything above 18
  // includes packed data.
  ASSERT_GT(packed.size(), 18u);
  EXPECT_EQ(packed[0], 0x1f);
  EXPECT_EQ(packed[1], 0x8b);

  struct Case {
    const char* what;
    std::vector<uint8_t> input;
    size_t limit;
    GunzipResult expected;
  };
  // The trailer holds four CRC bytes and then four length bytes, lowest byte first. Eight from the
  // end is the first CRC byte; one from the end is the top length byte, where the flip changes the
  // length by 16777216.
  const std::vector<uint8_t> badCrc = Flipped(packed, 8);
  const std::vector<uint8_t> badLength = Flipped(packed, 1);
  std::vector<uint8_t> trailing = packed;
  trailing.push_back(0);
  // Loses the length and one CRC byte. The packed data is complete, but the member still counts as
  // truncated.
  const std::vector<uint8_t> cut(packed.begin(), packed.end() - 5);
  const Case cases[] = {
      {"whole", packed, data.size(), GunzipResult::OK},
      {"one byte over the limit", packed, data.size() - 1, GunzipResult::TOO_LARGE},
      {"far over the limit", packed, 1000, GunzipResult::TOO_LARGE},
      {"bad CRC", badCrc, data.size(), GunzipResult::CORRUPT},
      {"bad length", badLength, data.size(), GunzipResult::CORRUPT},
      {"a byte after the member", trailing, data.size(), GunzipResult::CORRUPT},
      {"cut short", cut, data.size(), GunzipResult::TRUNCATED},
      {"nothing", {}, data.size(), GunzipResult::TRUNCATED},
      {"not gzip", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, data.size(), GunzipResult::CORRUPT},
  };
  for (const Case& c : cases) {
    // Starts with one byte in it, so an empty result proves that the call cleared it.
    std::vector<uint8_t> out{9};
    EXPECT_EQ(PlatformGunzip(c.input.data(), c.input.size(), c.limit, &out), c.expected) << c.what;
    if (c.expected == GunzipResult::OK) {
      EXPECT_EQ(out, data) << c.what;
    } else {
      EXPECT_TRUE(out.empty()) << c.what;
    }
  }
}

TEST(GzipMemory, AnEmptyInputMakesAMemberOfNothing) {
  std::vector<uint8_t> packed;
  ASSERT_TRUE(PlatformGzipCompress(nullptr, 0, 9, &packed));
  std::vector<uint8_t> out{1};
  // A limit of 0 is enough when nothing comes out.
  EXPECT_EQ(PlatformGunzip(packed.data(), packed.size(), 0, &out), GunzipResult::OK);
  EXPECT_TRUE(out.empty());
}

// A gzip member as zlib's stream writer makes it at level 9 (the saves of
// earlier builds).
std::vector<uint8_t> ZlibMember(const std::vector<uint8_t>& data) {
  z_stream z{};
  // In zlib, 15 is the largest window and the added 16 asks for a gzip wrapper instead of the zlib
  // one.
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // Room for the worst case, because the single deflate call below must finish the stream without
  // a second buffer.
  std::vector<uint8_t> out(deflateBound(&z, data.size()) + 64);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

TEST(GzipMemory, MembersOfEitherWriterReadBackThroughEitherBuffer) {
  const std::vector<uint8_t> data = Sample();
  std::vector<uint8_t> ours;
  ASSERT_TRUE(PlatformGzipCompress(data.data(), data.size(), 6, &ours));
  // zlib reads what the program writes.
  std::vector<uint8_t> back(data.size());
  z_stream z{};
  ASSERT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
  z.next_in = ours.data();
  z.avail_in = static_cast<uInt>(ours.size());
  z.next_out = back.data();
  z.avail_out = static_cast<uInt>(back.size());
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  EXPECT_EQ(z.total_out, data.size());
  inflateEnd(&z);
  EXPECT_EQ(back, data);

  for (const std::vector<uint8_t>& member : {ours, ZlibMember(data)}) {
    std::vector<uint8_t> out;
    EXPECT_EQ(PlatformGunzip(member.data(), member.size(), data.size(), &out), GunzipResult::OK);
    EXPECT_EQ(out, data);
    GzipBytes bytes;
    ASSERT_EQ(PlatformGunzip(member.data(), member.size(), data.size(), &bytes), GunzipResult::OK);
    ASSERT_EQ(bytes.size, data.size());
    EXPECT_EQ(std::memcmp(bytes.data.get(), data.data(), data.size()), 0);
  }
}

TEST(GzipMemory, AKeptBufferIsReusedAndGrowsAndRefusesAsTheVectorDoes) {
  const std::vector<uint8_t> data = Sample();
  const std::vector<uint8_t> small(data.begin(), data.begin() + 1000);
  GzipBytes packed;
  ASSERT_TRUE(PlatformGzipCompress(data.data(), data.size(), 6, &packed));
  // Copied out, since the next compression writes into the same packed buffer.
  const std::vector<uint8_t> big(packed.data.get(), packed.data.get() + packed.size);
  ASSERT_TRUE(PlatformGzipCompress(small.data(), small.size(), 6, &packed));
  const std::vector<uint8_t> little(packed.data.get(), packed.data.get() + packed.size);

  GzipBytes out;
  ASSERT_EQ(PlatformGunzip(little.data(), little.size(), data.size(), &out), GunzipResult::OK);
  ASSERT_EQ(out.size, small.size());
  EXPECT_EQ(std::memcmp(out.data.get(), small.data(), small.size()), 0);
  // The buffer last held 1000 bytes and must now grow to 300000.
  ASSERT_EQ(PlatformGunzip(big.data(), big.size(), data.size(), &out), GunzipResult::OK);
  ASSERT_EQ(out.size, data.size());
  EXPECT_EQ(std::memcmp(out.data.get(), data.data(), data.size()), 0);
  // The next result is smaller and fits, so the same memory has to be used again. The size must
  // still drop to 1000, although old bytes may lie behind it.
  const uint8_t* kept = out.data.get();
  ASSERT_EQ(PlatformGunzip(little.data(), little.size(), data.size(), &out), GunzipResult::OK);
  EXPECT_EQ(out.data.get(), kept);
  EXPECT_EQ(out.size, small.size());
  EXPECT_EQ(std::memcmp(out.data.get(), small.data(), small.size()), 0);

  // A trailer whose length field lies (here: claims one byte more, with the
  // CRC left alone) and the other faults give what the vector gives.
  std::vector<uint8_t> lying = big;
  // The lowest length byte: 300000 is even, so flipping its last bit claims 300001.
  lying[lying.size() - 4] ^= 1;
  const std::vector<uint8_t> cut(big.begin(), big.end() - 5);
  // The third input is the 10-byte header alone, with no packed data after it.
  for (const std::vector<uint8_t>& input : {lying, cut, std::vector<uint8_t>(big.begin(), big.begin() + 10)}) {
    // With a limit of 100, an input may be both too large and damaged. The test does not fix which
    // error wins, only that both output types report the same one.
    for (size_t limit : {data.size(), size_t{100}}) {
      std::vector<uint8_t> vector;
      const GunzipResult expected = PlatformGunzip(input.data(), input.size(), limit, &vector);
      EXPECT_NE(expected, GunzipResult::OK);
      EXPECT_EQ(PlatformGunzip(input.data(), input.size(), limit, &out), expected);
      EXPECT_EQ(out.size, 0u);
    }
  }
}

}  // namespace
