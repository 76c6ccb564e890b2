/*
 * Pins the generator's exact output, since anything replayed from a seed or from saved bytes
 * depends on each draw. A draw takes the next state word and tempers it, and the whole block of
 * 624 words is regenerated once it is used up. The fields left and next track the position in that
 * block, so they matter as much as the words themselves. Several cases run two generators side by
 * side and compare their draws or their bytes.
 */
#include "engine/random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <vector>

namespace {

// Advances the generator it is given. Pass a copy to look ahead without moving the original.
std::vector<uint32_t> Draws(MersenneTwister& g, int count) {
  std::vector<uint32_t> out;
  for (int i = 0; i < count; ++i) out.push_back(NextRandom32(g));
  return out;
}

// Compares the position fields along with the state words, so it also shows whether two generators
// have made the same number of draws.
bool SameBytes(const MersenneTwister& a, const MersenneTwister& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(Random, ConstructedGeneratorIsZeroAndUnseeded) {
  MersenneTwister g;
  EXPECT_EQ(g.left, -1);
  EXPECT_EQ(g.next, 0u);
  for (uint32_t word : g.state) ASSERT_EQ(word, 0u);
}

TEST(Random, SeedingFillsTheStateByRepeatedMultiplication) {
  MersenneTwister g;
  SeedTwister(g, 1234);
  // The seed is made odd by setting its lowest bit: 1234 becomes 1235.
  EXPECT_EQ(g.state[0], 1235u);
  uint32_t x = 1235;
  for (int i = 1; i < 624; ++i) {
    // Unsigned arithmetic wraps modulo 2^32, as the seeding relies on. The first product, 1235 *
    // 69069 = 85300215, still fits.
    x *= 69069u;
    ASSERT_EQ(g.state[i], x) << i;
  }
  EXPECT_EQ(g.state[624], 0u);
  // Zero means seeded with no words ready, so the first draw regenerates the block. The value -1
  // means never seeded.
  EXPECT_EQ(g.left, 0);
  // Known values, worked out apart from the generator.
  EXPECT_EQ(g.state[1], 85300215u);
  EXPECT_EQ(g.state[2], 3200387019u);
  EXPECT_EQ(g.state[623], 487967583u);
  MersenneTwister copy = g;
  EXPECT_EQ(Draws(copy, 5), (std::vector<uint32_t>{2185331529u, 1945925664u, 2433217161u, 1961503451u, 1347200557u}));
  Draws(g, 2000);
  EXPECT_EQ(g.state[624], 0u);
}

TEST(Random, UnseededAndEvenSeedsMatchTheirSeededTwins) {
  MersenneTwister unseeded, seeded4357;
  SeedTwister(seeded4357, 4357);
  EXPECT_EQ(Draws(unseeded, 2000), Draws(seeded4357, 2000));  // across three reloads

  // An even seed shares its sequence with the odd one above it, 4356 with 4357 for instance. 700
  // draws run past the first block of 624.
  for (uint32_t even : {0u, 2u, 4356u, 0xFFFFFFFEu}) {
    MersenneTwister a, b;
    SeedTwister(a, even);
    SeedTwister(b, even + 1);
    EXPECT_EQ(Draws(a, 700), Draws(b, 700)) << even;
  }
  MersenneTwister c, d;
  SeedTwister(c, 1);
  SeedTwister(d, 3);
  EXPECT_NE(Draws(c, 5), Draws(d, 5));
}

// The reload and tempering are the standard MT19937: the state words of the
// reference seeding of 5489 give the mandated 10000th output.
TEST(Random, ReloadIsStandardMt19937) {
  MersenneTwister g;
  g.state[0] = 5489u;
  for (uint32_t i = 1; i < 624; ++i) {
    g.state[i] = 1812433253u * (g.state[i - 1] ^ (g.state[i - 1] >> 30)) + i;
  }
  // Without this, left would still be -1 and the first draw would replace the words set above with
  // the default seeding.
  g.left = 0;
  uint32_t value = 0;
  for (int i = 0; i < 10000; ++i) value = NextRandom32(g);
  EXPECT_EQ(value, 4123659995u);

  // And a state of our own seeding, handed to the standard engine whole.
  MersenneTwister ours;
  SeedTwister(ours, 20240607);
  std::stringstream words;
  for (int i = 0; i < 624; ++i) words << ours.state[i] << ' ';
  words << 624;  // the standard library's position: regenerate before the next output
  std::mt19937 reference;
  words >> reference;
  ASSERT_FALSE(words.fail());
  for (int i = 0; i < 1500; ++i) ASSERT_EQ(NextRandom32(ours), reference()) << i;
}

TEST(Random, RangesAndDrawCounts) {
  MersenneTwister g, twin;
  SeedTwister(g, 77);
  SeedTwister(twin, 77);
  {
    // Known die rolls of seed 77 (the high half of each draw times 6).
    MersenneTwister dice = g;
    std::vector<int32_t> rolls;
    for (int i = 0; i < 12; ++i) rolls.push_back(RandomBelow(dice, 6));
    EXPECT_EQ(rolls, (std::vector<int32_t>{5, 3, 1, 1, 1, 0, 4, 2, 1, 1, 0, 2}));
  }
  for (int i = 0; i < 1000; ++i) {
    uint32_t draw = NextRandom32(twin);
    // Multiplying and keeping the high 32 bits scales a draw to 0..n-1: a draw of 0x80000000 times
    // 6 gives 3, and the largest draw gives 5.
    ASSERT_EQ(RandomBelow(g, 6), static_cast<int32_t>((uint64_t{draw} * 6) >> 32));
  }
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(RandomBelow(g, 1), 0);
    ASSERT_EQ(RandomFromOne(g, 1), 1);
    ASSERT_EQ(RandomBelow(g, 0), 0);  // still draws
    ASSERT_EQ(RandomBelow(g, -5), 0);
  }
  // The loop above makes four calls in each of 300 rounds, and each call takes one draw even when
  // its result is fixed. The twin needs 1200 draws to catch up.
  Draws(twin, 1200);
  EXPECT_TRUE(SameBytes(g, twin));

  MersenneTwister before = g;
  // Unlike RandomBelow, this returns before drawing when the range is empty. Exchanging one for
  // the other would shift every later draw.
  EXPECT_EQ(RandomFromOne(g, 0), 0);
  EXPECT_EQ(RandomFromOne(g, -3), 0);
  EXPECT_TRUE(SameBytes(g, before));  // no draw

  int32_t lowest = 100, highest = 0;
  for (int i = 0; i < 5000; ++i) {
    int32_t d = RandomFromOne(g, 10);
    lowest = std::min(lowest, d);
    highest = std::max(highest, d);
  }
  EXPECT_EQ(lowest, 1);
  EXPECT_EQ(highest, 10);
}

TEST(Random, RestoredBytesContinueTheSequence) {
  MersenneTwister game;
  SeedTwister(game, 9);
  // 700 draws stop 76 words into the second block, so the restored copy only continues correctly
  // if its position is restored too.
  Draws(game, 700);
  unsigned char saved[sizeof(MersenneTwister)];
  std::memcpy(saved, &game, sizeof saved);
  std::vector<uint32_t> expected = Draws(game, 1000);

  MersenneTwister loaded;
  std::memcpy(&loaded, saved, sizeof saved);
  EXPECT_EQ(Draws(loaded, 1000), expected);

  // The same through the game's own generator.
  std::memcpy(&gRandom, saved, sizeof saved);
  EXPECT_EQ(Draws(gRandom, 1000), expected);
}

TEST(Random, OutOfRangeStateWordsStillGiveDraws) {
  MersenneTwister g;
  SeedTwister(g, 5);
  g.next = 5000;
  g.left = INT32_MIN;
  MersenneTwister fresh;
  SeedTwister(fresh, 4357);
  EXPECT_EQ(NextRandom32(g), NextRandom32(fresh));  // below -1: seeded afresh
  g.left = 1000;
  // left claims words remain, but the index is already past the last one. The draw reloads and
  // takes word 0, leaving next at 1 and 623 words.
  g.next = 624;
  NextRandom32(g);  // reloads on the index
  EXPECT_EQ(g.next, 1u);
  EXPECT_EQ(g.left, 623);
}

TEST(Random, ScaledLibraryDraws) {
  std::srand(42);
  // The C standard only guarantees that rand reaches 32767, so the larger ranges check that
  // scaling stays within bounds beyond that.
  for (int32_t n : {1, 6, 32767, 32768, 1000000, 2147483647}) {
    for (int i = 0; i < 200; ++i) {
      int32_t r = RandScaled(n);
      ASSERT_GE(r, 0) << n;
      ASSERT_LT(r, n) << n;
    }
  }
  EXPECT_EQ(RandScaled(0), 0);
  EXPECT_EQ(RandScaled(-4), 0);
}

}  // namespace
