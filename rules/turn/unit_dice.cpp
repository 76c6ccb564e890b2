/*
 * Keeps a small stock of random numbers with each unit, so that combat reads stored values in
 * order and falls back to the generator when the stock can't serve.
 */
#include "rules/turn/unit_dice.h"

#include "engine/random.h"
#include "game/records/unit_record.h"
#include "rules/economy/economy_util.h"

namespace {

constexpr uint16_t kPoolSize = 16;
constexpr int32_t kDieRange = 32768;
constexpr int32_t kLargestPoolDie = 1000;

}  // namespace

void RefillUnitDice(UnitDice& dice) {
  dice.count = kPoolSize;
  dice.next = 0;
  for (uint16_t& value : dice.values) value = static_cast<uint16_t>(RandomBelow(gRandom, kDieRange));
}

int32_t NextUnitDie(UnitDice& dice, int32_t n) {
  // The second bound on next keeps the read inside the array even when count holds more than 16.
  if (n <= kLargestPoolDie && dice.next < dice.count && dice.next < kPoolSize) {
    const int32_t value = dice.values[dice.next] & (kDieRange - 1);
    ++dice.next;
    // Scales 0..32767 to 1..n: for n = 6, 16384 gives 98304 / 32768 + 1 = 4, and 32767 gives 6.
    return value * n / kDieRange + 1;
  }
  return RandomFromOne(gRandom, n);
}

void ResetUnitDice(UnitDice& dice) {
  dice.count = 0;
  dice.next = 0;
}

void BoundUnitDice(UnitDice& dice) {
  // Count is bounded first because next is then bounded by it.
  if (dice.count > kPoolSize) dice.count = kPoolSize;
  if (dice.next > dice.count) dice.next = dice.count;
  for (uint16_t& value : dice.values) value &= static_cast<uint16_t>(kDieRange - 1);
}

void RefillAllUnitDice() {
  const uint32_t count = economy::UnitEnd();
  for (uint32_t unit = 1; unit < count; ++unit) {
    const uint32_t type = gUnits[unit].type;
    if (type >= 1 && type <= 21) RefillUnitDice(gUnits[unit].dice);
  }
}
