#include <gtest/gtest.h>

#include <array>

#include "game/records/records.h"
#include "tests/game/game_fixture.h"

namespace {

void SetOrder(std::array<uint32_t, 7> order) {
  for (uint32_t i = 0; i < 7; ++i) gPlayerOrder[i] = order[i];
}

}  // namespace

TEST(PlayerOrder, NextPlayer) {
  struct Case {
    std::array<uint32_t, 7> order;
    uint32_t player;
    uint32_t skip;
    uint32_t expected;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 5, 0, 0}, 1, 0, 2},
      {{1, 2, 3, 4, 5, 0, 0}, 5, 0, 1},   // an empty slot ends the order
      {{1, 2, 3, 4, 5, 6, 0}, 6, 0, 1},
      {{1, 2, 3, 4, 5, 6, 2}, 2, 0, 3},   // the first slot of the player counts
      {{3, 1, 4, 0, 0, 0, 0}, 4, 0, 3},
      {{1, 2, 3, 4, 5, 0, 0}, 6, 0, 1},   // not in the order: the first player
      {{1, 2, 3, 4, 5, 0, 0}, 0, 0, 1},
      {{1, 2, 3, 4, 5, 0, 0}, 2, 3, 4},   // skip
      {{1, 2, 3, 4, 5, 0, 0}, 5, 1, 2},   // skip across the wrap
      {{1, 2, 0, 0, 0, 0, 0}, 1, 2, 1},   // only the player itself is left
      {{2, 2, 0, 0, 0, 0, 0}, 1, 2, 2},   // absent player: the first of the order
      {{0, 0, 0, 0, 0, 0, 0}, 3, 0, 3},   // empty order
      {{4, 4, 4, 0, 0, 0, 0}, 4, 4, 4},   // every slot holds skip
  };
  for (const Case& c : cases) {
    SetOrder(c.order);
    EXPECT_EQ(NextPlayer(c.player, c.skip), c.expected)
        << "player " << c.player << " skip " << c.skip << " order " << c.order[0] << c.order[1] << c.order[2]
        << c.order[3] << c.order[4] << c.order[5] << c.order[6];
  }
}

TEST(PlayerOrder, PositionsAndSlots) {
  SetOrder({1, 2, 3, 4, 5, 0, 0});
  EXPECT_EQ(PlayerOrderPosition(1), 1u);
  EXPECT_EQ(PlayerOrderPosition(5), 5u);
  EXPECT_EQ(PlayerOrderPosition(6), 0u);
  EXPECT_EQ(PlayerOrderPosition(0), 0u);
  EXPECT_EQ(PlayerInOrder(0), 1u);
  EXPECT_EQ(PlayerInOrder(6), 0u);
  EXPECT_EQ(PlayerInOrder(7), 0u);
  EXPECT_EQ(PlayerInOrder(0xffffffffu), 0u);
}

TEST(PlayerOrder, ActiveNationAndSides) {
  ClearGameTables();
  gPlayerList[PLAYER_UN] = 10;
  gPlayerList2[PLAYER_UN] = 11;
  struct Case {
    uint8_t hostile10;
    uint32_t controller10;
    uint8_t hostile11;
    uint32_t controller11;
    uint32_t expected;
  };
  const Case cases[] = {
      {1, PLAYER_UN, 1, PLAYER_UN, 10},  // home nation belligerent and controlled
      {0, PLAYER_UN, 1, PLAYER_UN, 11},  // home nation not belligerent
      {1, PLAYER_GER, 1, PLAYER_UN, 11}, // home nation controlled by someone else
      {0, PLAYER_UN, 0, PLAYER_UN, 10},  // neither passes: the home nation
      {0, PLAYER_UN, 1, PLAYER_SOV, 10},
  };
  for (const Case& c : cases) {
    gNations[10].hostile = c.hostile10;
    gNations[10].controller = c.controller10;
    gNations[11].hostile = c.hostile11;
    gNations[11].controller = c.controller11;
    EXPECT_EQ(PlayerActiveNation(PLAYER_UN), c.expected);
  }
  EXPECT_EQ(PlayerHomeNation(PLAYER_UN), 10u);
  EXPECT_EQ(PlayerHomeNation(9), 0u);

  gAllyList[1] = 1;
  gAllyList[2] = 1;
  gAllyList[3] = 2;
  EXPECT_TRUE(SameSide(1, 2));
  EXPECT_FALSE(SameSide(1, 3));
  EXPECT_TRUE(SameSide(5, 6));   // both 0: one side
  EXPECT_TRUE(SameSide(9, 9));   // a player is on its own side
  EXPECT_FALSE(SameSide(1, 9));
}
