// The amphibious assault base on a small map with the rules' own movement:
// the air balance at the sea area, the base stock (supply units, or banked
// supply), the heavy-fleet decision at parity, the take-backs and Japan's
// air bonus before 1943.

#include <gtest/gtest.h>

#include "ai/shared/landing/amphibious_assault.h"
#include "ai/shared/moves/group_moves.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

// Western Allied base 1, a port on sea 20; seas 20 - 21 - 22 in a row;
// Japanese land 3 (a port on sea 22) and 4 behind it.
class AssaultBase : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    gCurrentPlayer = PLAYER_UN;
    Area(1, PLAYER_UN, 2);
    for (uint32_t s = 20; s <= 22; ++s) {
      Area(s, PLAYER_NONE, AREA_KIND_SEA);
      if (s > 20) Link(s - 1, s);
    }
    Link(1, 20, 5);
    gAreas[1].portCount = 1;
    gAreas[1].ports[0] = 20;
    Area(3, PLAYER_JAP, 2);
    Area(4, PLAYER_JAP, 2);
    Link(3, 22, 5);
    Link(3, 4);
    gAreas[3].portCount = 1;
    gAreas[3].ports[0] = 22;
    SetTypeValue(UNIT_FIGHTER, ATTR_SPEED, 8);
    SetTypeValue(UNIT_HEAVY_FLEET, ATTR_SPEED, 6);
    SetTypeValue(UNIT_SUPPLY, ATTR_SPEED, 4);
    gYear = 1942;
  }
  void Reset() {
    ClearGameTables();
    SetUp();
  }
};

TEST_F(AssaultBase, TheAirBalanceTheBaseStockAndTheHeavyFleetsDecide) {
  struct Case {
    const char* name;
    int32_t fightersAtSea;  // Western Allied, standing in sea 20 from the start
    int32_t fightersHome;   // Western Allied, in base 1
    int32_t enemyFighters;  // Japanese, in land 3
    int32_t stock;          // supply units in base 1
    int32_t heavies;        // Western Allied heavy fleets in sea 21 (4 Japanese in sea 22)
    bool holds;
    int32_t fightersLeftAtSea;
  };
  const Case cases[] = {
      {"outmatched in the air: nothing comes", 0, 1, 3, 25, 0, false, 0},
      {"first attempt wins the air, the base holds 19: taken back", 1, 4, 1, 19, 0, false, 1},
      {"second attempt wins the air: true with 19", 1, 2, 2, 19, 0, true, 3},
      {"parity, full base, 3 heavies against 4: held", 0, 2, 2, 25, 3, true, 2},
      {"parity, full base, 2 heavies against 4: not held, nothing taken back", 0, 2, 2, 25, 2, false, 2},
      {"parity, base of 19: taken back", 0, 2, 2, 19, 3, false, 0},
  };
  for (const Case& c : cases) {
    Reset();
    Units(UNIT_FIGHTER, PLAYER_UN, 20, static_cast<uint32_t>(c.fightersAtSea));
    Units(UNIT_FIGHTER, PLAYER_UN, 1, static_cast<uint32_t>(c.fightersHome));
    Units(UNIT_FIGHTER, PLAYER_JAP, 3, static_cast<uint32_t>(c.enemyFighters));
    Units(UNIT_SUPPLY, PLAYER_UN, 1, static_cast<uint32_t>(c.stock));
    Units(UNIT_HEAVY_FLEET, PLAYER_UN, 21, static_cast<uint32_t>(c.heavies));
    Units(UNIT_HEAVY_FLEET, PLAYER_JAP, 22, 4);
    Recount();
    EXPECT_EQ(AiAmphibiousAssault(20, 1, PLAYER_UN, PLAYER_JAP), c.holds) << c.name;
    Recount();
    EXPECT_EQ(Here(20, PLAYER_UN, UNIT_FIGHTER), c.fightersLeftAtSea) << c.name;
  }
}

TEST_F(AssaultBase, OutmatchedInTheAirTakesBackTheMovesIntoTheSea) {
  const uint32_t moved = Unit(UNIT_FIGHTER, PLAYER_UN, 1);
  Units(UNIT_FIGHTER, PLAYER_JAP, 3, 3);
  Recount();
  ASSERT_TRUE(AiMoveUnitTo(moved, 20));
  Recount();
  EXPECT_FALSE(AiAmphibiousAssault(20, 1, PLAYER_UN, PLAYER_JAP));
  EXPECT_EQ(gUnits[moved].area, 1u);
}

TEST_F(AssaultBase, BankedSupplyIsTheBaseStockWhenTheSideBanksIt) {
  // Parity in the air and no heavy fleets: the stock alone decides.
  for (const auto& [banked, holds] : {std::pair{25u, true}, std::pair{19u, false}}) {
    Reset();
    gPlayers[PLAYER_UN].words[OPTION_ADVANCED_SUPPLY] = 1;
    gBankedSupply[PLAYER_UN] = banked;
    Units(UNIT_FIGHTER, PLAYER_UN, 1, 2);
    Units(UNIT_FIGHTER, PLAYER_JAP, 3, 2);
    Recount();
    EXPECT_EQ(AiAssaultBaseStock(1, PLAYER_UN), static_cast<int32_t>(banked));
    EXPECT_EQ(AiAmphibiousAssault(20, 1, PLAYER_UN, PLAYER_JAP), holds) << banked;
  }
}

TEST_F(AssaultBase, JapanCountsAThirdMoreAirBefore1943) {
  // Four Japanese fighters count as five before 1943: enough to try against
  // five Western Allied fighters in reach, so supply is asked for the base.
  for (const auto& [year, asked] : {std::pair{1942, 25}, std::pair{1943, 0}}) {
    Reset();
    gYear = year;
    gCurrentPlayer = PLAYER_JAP;
    Units(UNIT_FIGHTER, PLAYER_JAP, 4, 4);
    Units(UNIT_FIGHTER, PLAYER_UN, 1, 5);
    Recount();
    EXPECT_FALSE(AiAmphibiousAssaultJapan(22, 3, PLAYER_JAP, PLAYER_UN)) << year;
    Recount();
    EXPECT_EQ(W(3, UNIT_SUPPLY), asked) << year;
    EXPECT_EQ(Here(22, PLAYER_JAP, UNIT_FIGHTER), 0) << year << ": taken back";
  }
}

}  // namespace
