/*
 * Computes Fletcher-32 checksums over 16-bit words, or over bytes paired low byte first, through
 * one shared loop.
 */
#include "game/records/checksums.h"

namespace {

// The most words sum2 can take before a fold: from 0xffff, 360 words of 0xffff bring it to 65535 *
// 65341, just under 2^32.
constexpr size_t FLETCHER_BLOCK = 360;

uint32_t Fold(uint32_t sum) { return (sum & 0xffff) + (sum >> 16); }

// Runs the sums over n words given by word(i).
template <typename WordAt>
uint32_t Fletcher32Of(size_t n, WordAt word) {
  uint32_t sum1 = 0xffff;
  uint32_t sum2 = 0xffff;
  size_t i = 0;
  while (i < n) {
    size_t end = n - i > FLETCHER_BLOCK ? i + FLETCHER_BLOCK : n;
    for (; i < end; ++i) {
      sum1 += word(i);
      sum2 += sum1;
    }
    sum1 = Fold(sum1);
    sum2 = Fold(sum2);
  }
  // One fold can leave a carry above 16 bits, so each sum is folded again.
  return ((sum2 + (sum2 >> 16)) << 16) | ((sum1 >> 16) + (sum1 & 0xffff));
}

}  // namespace

uint32_t Fletcher32(const uint16_t* words, size_t n) {
  return Fletcher32Of(n, [words](size_t i) -> uint32_t { return words[i]; });
}

uint32_t Fletcher32Bytes(const uint8_t* data, size_t size) {
  // An odd last byte is not summed.
  return Fletcher32Of(size / 2, [data](size_t i) -> uint32_t {
    return uint32_t(data[2 * i]) | (uint32_t(data[2 * i + 1]) << 8);
  });
}
