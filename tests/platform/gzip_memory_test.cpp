#include "platform/gzip_memory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> Sample() {
  std::vector<uint8_t> data(300000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>((i * 7) ^ (i >> 9));
  return data;
}

// The bytes with one bit changed in the byte `fromEnd` bytes before the end.
std::vector<uint8_t> Flipped(std::vector<uint8_t> bytes, size_t fromEnd) {
  if (bytes.size() >= fromEnd) bytes.at(bytes.size() - fromEnd) ^= 1;
  return bytes;
}

TEST(GzipMemory, OneMemberInflatesToItsBytesWithinTheLimit) {
  const std::vector<uint8_t> data = Sample();
  std::vector<uint8_t> packed;
  ASSERT_TRUE(PlatformGzipCompress(data.data(), data.size(), 9, &packed));
  ASSERT_GT(packed.size(), 18u);
  EXPECT_EQ(packed[0], 0x1f);
  EXPECT_EQ(packed[1], 0x8b);

  struct Case {
    const char* what;
    std::vector<uint8_t> input;
    size_t limit;
    GunzipResult expected;
  };
  const std::vector<uint8_t> badCrc = Flipped(packed, 8);
  const std::vector<uint8_t> badLength = Flipped(packed, 1);
  std::vector<uint8_t> trailing = packed;
  trailing.push_back(0);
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
  EXPECT_EQ(PlatformGunzip(packed.data(), packed.size(), 0, &out), GunzipResult::OK);
  EXPECT_TRUE(out.empty());
}

}  // namespace
