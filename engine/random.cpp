/*
 * Delivers random numbers from Mersenne Twister states of 624 words. A draw tempers one stored
 * word; once the batch is used up, Reload twists the whole state in place and hands out its word
 * 0. SeedTwister only fills the words and sets left to 0, which makes the next draw reload.
 * RandScaled stands apart: it uses the C library's generator and leaves these states untouched.
 */
#include "engine/random.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kWords = 624;
constexpr int kShift = 397;
constexpr uint32_t kTwist = 0x9908B0DFu;
constexpr uint32_t kUpper = 0x80000000u;
constexpr uint32_t kLower = 0x7FFFFFFFu;
constexpr uint32_t kUnseededSeed = 4357;

uint32_t Twist(uint32_t current, uint32_t following, uint32_t far) {
  uint32_t y = (current & kUpper) | (following & kLower);
  return far ^ (y >> 1) ^ ((y & 1u) ? kTwist : 0u);
}

uint32_t Temper(uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

// Regenerates all 624 words and returns the tempered new word 0.
uint32_t Reload(MersenneTwister& g) {
  // NextRandom32 has already decremented left: the constructor's -1 arrives here as -2 and gets
  // seeded, while the 0 set by SeedTwister arrives as -1 and keeps its seed.
  if (g.left < -1) SeedTwister(g, kUnseededSeed);
  g.left = kWords - 1;
  g.next = 1;
  uint32_t* s = g.state;
  int i = 0;
  for (; i < kWords - kShift; ++i) s[i] = Twist(s[i], s[i + 1], s[i + kShift]);
  // From i = 227 on, the far word lies behind i and is already regenerated, so the ascending order
  // matters.
  for (; i < kWords - 1; ++i) s[i] = Twist(s[i], s[i + 1], s[i + kShift - kWords]);
  s[kWords - 1] = Twist(s[kWords - 1], s[0], s[kShift - 1]);
  return Temper(s[0]);
}

// The high half of draw x n.
int32_t Scale(uint32_t draw, int32_t n) {
  return static_cast<int32_t>((static_cast<uint64_t>(draw) * static_cast<uint32_t>(n)) >> 32);
}

}  // namespace

MersenneTwister::MersenneTwister() {
  std::memset(state, 0, sizeof state);
  next = 0;
  left = -1;
}

MersenneTwister gRandom;
MersenneTwister gCombatRandom;
MersenneTwister gEspionageRandom;

void SeedTwister(MersenneTwister& generator, uint32_t seed) {
  uint32_t x = seed | 1u;
  generator.state[0] = x;
  for (int i = 1; i < kWords; ++i) {
    x *= 69069u;
    generator.state[i] = x;
  }
  generator.left = 0;
}

uint32_t NextRandom32(MersenneTwister& generator) {
  if (generator.left > INT32_MIN) --generator.left;  // a restored state may hold anything
  if (generator.left < 0 || generator.next >= static_cast<uint32_t>(kWords)) return Reload(generator);
  return Temper(generator.state[generator.next++]);
}

int32_t RandomBelow(MersenneTwister& generator, int32_t n) {
  uint32_t draw = NextRandom32(generator);
  return n > 0 ? Scale(draw, n) : 0;
}

int32_t RandomFromOne(MersenneTwister& generator, int32_t n) {
  if (n <= 0) return 0;
  return Scale(NextRandom32(generator), n) + 1;
}

int32_t RandScaled(int32_t n) {
  if (n <= 0) return 0;
  int64_t first = std::rand() & 0x7FFF;
  if (n <= 0x7FFF) return static_cast<int32_t>(first * n / 0x8000);
  // Two 15-bit draws form a 30-bit fraction; times n it stays below 2^61, within int64_t.
  int64_t second = std::rand() & 0x7FFF;
  return static_cast<int32_t>(((first << 15 | second) * n) >> 30);
}
