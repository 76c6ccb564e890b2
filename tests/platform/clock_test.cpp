/*
 * Checks that a 20 ms sleep advances the millisecond clock accordingly.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

TEST(PlatformClock, AdvancesAcrossASleep) {
  uint32_t start = PlatformMilliseconds();
  PlatformSleep(20);
  uint32_t elapsed = PlatformMilliseconds() - start;
  EXPECT_GE(elapsed, 19u);
}
