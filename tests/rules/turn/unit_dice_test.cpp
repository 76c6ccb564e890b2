/*
 * Checks the small pool of random values each unit carries for its dice. A refill stores 16 values
 * and sets the next index to 0; each draw then scales one value to the number of sides, and the
 * global generator takes over once the pool is spent or the die has more than 1000 sides. The
 * tests seed that generator and copy it just before a draw, so the copy predicts the result.
 */
#include "rules/turn/unit_dice.h"

#include <gtest/gtest.h>

#include "tests/game/game_fixture.h"
#include "engine/random.h"
#include "game/state/hooks.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "rules/turn/startup.h"

namespace {

TEST(UnitDice, DrawsThePoolInOrderThenTheGenerator) {
  SeedTwister(gRandom, 1234);
  UnitDice dice{};
  RefillUnitDice(dice);
  EXPECT_EQ(dice.count, 16);
  EXPECT_EQ(dice.next, 0);
  // The draws advance dice.next, so the expected values are read from an untouched copy.
  const UnitDice pool = dice;
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(NextUnitDie(dice, 6), pool.values[i] * 6 / 32768 + 1) << "die " << i;
  }
  EXPECT_EQ(dice.next, 16);
  MersenneTwister copy = gRandom;
  EXPECT_EQ(NextUnitDie(dice, 6), RandomFromOne(copy, 6));  // the pool is spent
  EXPECT_EQ(dice.next, 16);
}

TEST(UnitDice, LargeDiceNeverTouchThePool) {
  SeedTwister(gRandom, 99);
  UnitDice dice{};
  RefillUnitDice(dice);
  MersenneTwister copy = gRandom;
  EXPECT_EQ(NextUnitDie(dice, 1001), RandomFromOne(copy, 1001));
  EXPECT_EQ(dice.next, 0);
  // A die starts at 1, so this line cannot fail on a valid draw; the index moving to 1 is the real
  // proof that the pool was used.
  EXPECT_NE(NextUnitDie(dice, 1000), 0);  // 1000 sides still come from the pool
  EXPECT_EQ(dice.next, 1);
}

TEST(UnitDice, ValuesMapOntoTheSides) {
  struct Case {
    uint16_t value;
    int32_t sides;
    int32_t die;
  };
  // The die is value * sides / 32768 + 1 in whole numbers: 16384 * 6 / 32768 is 3, giving 4, and
  // 32767 * 6 / 32768 rounds down to 5, giving 6.
  const Case cases[] = {{32767, 6, 6}, {0, 6, 1}, {16384, 6, 4}, {32767, 100, 100}, {0, 1, 1}};
  for (const Case& c : cases) {
    UnitDice dice{};
    dice.count = 1;
    dice.values[0] = c.value;
    EXPECT_EQ(NextUnitDie(dice, c.sides), c.die) << c.value << " of " << c.sides;
  }
}

TEST(UnitDice, PoolFromOutsideIsBounded) {
  UnitDice dice{};
  dice.count = 40;
  dice.next = 50;
  dice.values[3] = 0xFFFF;
  BoundUnitDice(dice);
  EXPECT_EQ(dice.count, 16);
  EXPECT_EQ(dice.next, 16);
  EXPECT_EQ(dice.values[3], 0x7FFF);

  UnitDice wide{};
  wide.count = 40;  // not bounded: the draw itself stays inside the pool
  wide.next = 16;
  SeedTwister(gRandom, 5);
  MersenneTwister copy = gRandom;
  EXPECT_EQ(NextUnitDie(wide, 6), RandomFromOne(copy, 6));
  wide.next = 0;
  // Scaled as it stands, 65535 would give 65535 * 6 / 32768 + 1 = 12 on a six-sided die, so the
  // draw has to limit the value itself.
  wide.values[0] = 0xFFFF;
  EXPECT_EQ(NextUnitDie(wide, 6), 6);
}

TEST(UnitDice, EveryRealUnitGetsAFreshPool) {
  ClearGameTables();
  gUnitCount = 5;
  gUnits[1].type = UNIT_INFANTRY;
  gUnits[2].type = UNIT_FREE_SLOT;
  gUnits[3].type = UNIT_NONE;
  gUnits[4].type = UNIT_RESEARCH_POINT;
  gUnits[5].type = UNIT_INFANTRY;  // beyond the unit count
  // The 9 is a marker: a refill turns it into 0, so slots that still hold 9 were skipped.
  for (uint32_t u = 1; u <= 5; ++u) gUnits[u].dice.next = 9;
  RefillAllUnitDice();
  EXPECT_EQ(gUnits[1].dice.count, 16);
  EXPECT_EQ(gUnits[1].dice.next, 0);
  EXPECT_EQ(gUnits[4].dice.count, 16);
  for (uint32_t u : {2u, 3u, 5u}) {
    EXPECT_EQ(gUnits[u].dice.count, 0) << u;
    EXPECT_EQ(gUnits[u].dice.next, 9) << u;
  }
}

TEST(UnitDice, NewUnitSlotsGetAFullPool) {
  ClearGameTables();
  ResetGameHooks();
  // AllocUnit is expected to fill the pool with these hooks installed; the reset at the end keeps
  // them from leaking into later tests.
  InstallRulesHooks();
  const uint32_t unit = AllocUnit(PLAYER_GER, UNIT_INFANTRY);
  ASSERT_NE(unit, 0u);
  EXPECT_EQ(gUnits[unit].dice.count, 16);
  ResetGameHooks();
}

}  // namespace
