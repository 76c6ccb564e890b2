/*
 * Pins the Fletcher-32 checksum to fixed values, first over 16-bit words and then over raw bytes,
 * where both entry points must agree: the words 0x0201, 0x0403 and the bytes 1, 2, 3, 4 both give
 * 0x08050604.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/records/checksums.h"

TEST(Fletcher32, KnownValues) {
  struct Case {
    std::vector<uint16_t> words;
    uint32_t expected;
  };
  std::vector<uint16_t> ones360(360, 1);
  std::vector<uint16_t> ones361(361, 1);
  std::vector<uint16_t> mixed(1000);
  for (size_t i = 0; i < mixed.size(); ++i) mixed[i] = uint16_t(i * 7919);
  // The low half is the sum of the words and the high half the sum of the running sums: {1, 2}
  // gives 3 and 1 + 3 = 4.
  const Case cases[] = {
      {{}, 0xffffffffu},
      {{0x0000}, 0xffffffffu},
      {{1, 2}, 0x00040003u},
      {{0x0201, 0x0403}, 0x08050604u},
      {ones360, 0xfdd40168u},   // one whole block
      {ones361, 0xff3d0169u},   // the 361st word starts a second block
      {mixed, 0x16a5c405u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fletcher32(c.words.data(), c.words.size()), c.expected) << c.words.size() << " words";
  }
}

TEST(Fletcher32, BytesAreLittleEndianWordsAndAnOddLastByteIsLeftOut) {
  const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05};
  EXPECT_EQ(Fletcher32Bytes(bytes, 4), 0x08050604u);
  EXPECT_EQ(Fletcher32Bytes(bytes, 5), 0x08050604u);
  EXPECT_EQ(Fletcher32Bytes(bytes + 1, 4), 0x0b080806u);  // an unaligned start
  EXPECT_EQ(Fletcher32Bytes(bytes, 1), 0xffffffffu);
}
