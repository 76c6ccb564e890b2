// The reach fills on a small map of one sea lane and one land road: what
// each fill clears, which units it counts (Speed, move checks, the carrier
// rule), that filling twice gives the same table, and the sea questions
// read from it (air superiority before and after 1943, holding a sea area).

#include "ai/shared/reach/reach_table.h"

#include <gtest/gtest.h>

#include "game/state/area_status.h"
#include "rules/movement/move_check.h"
#include "tests/ai/shared/ai_map_fixture.h"

namespace {

// Sea areas 1 .. 16 in a lane (1 - 2 - ... - 16); land areas 20 .. 25 on a
// road (20 - 21 - ... - 25), German; 20 is the coast of sea 1. Every unit
// type has Speed 4.
class Reach : public AiMap {
 protected:
  void SetUp() override {
    AiMap::SetUp();
    for (uint32_t s = 1; s <= 16; ++s) Area(s, PLAYER_NONE, AREA_KIND_SEA);
    for (uint32_t s = 1; s < 16; ++s) Link(s, s + 1);
    for (uint32_t a = 20; a <= 25; ++a) Area(a, PLAYER_GER, 2);
    for (uint32_t a = 20; a < 25; ++a) Link(a, a + 1);
    Link(20, 1);
    SetPorts(20, {1});
  }
  static int32_t R(uint32_t area, uint32_t player, uint32_t type) { return gAreas[area].aiReach[type][player]; }
  static uint32_t CarrierWithAirgroup(uint32_t owner, uint32_t area) {
    const uint32_t carrier = Unit(UNIT_CARRIER_FLEET, owner, area);
    const uint32_t air = Unit(UNIT_CARRIER_AIRGROUP, owner, area);
    LoadOnto(carrier, air);
    return carrier;
  }
  static void Units(uint32_t type, uint32_t owner, uint32_t area, int n) {
    for (int i = 0; i < n; ++i) Unit(type, owner, area);
  }
  static void Recount() { RecomputeAreaStatus(0); }
};

TEST_F(Reach, DistancesOfTheFixture) {
  EXPECT_EQ(AreaDistance(1, 11, 2, 1, 0), 10);
  EXPECT_EQ(AreaDistance(1, 16, 2, 1, 0), 15);
  EXPECT_EQ(AreaDistance(20, 24, 3, 1, 0), 4);
  EXPECT_EQ(AreaDistance(20, 1, 1, 1, 0), 1);
}

TEST_F(Reach, SeaReachCarrierRuleAndMovementUsed) {
  gCurrentPlayer = PLAYER_JAP;
  CarrierWithAirgroup(PLAYER_GER, 11);          // 10 steps: the carrier rule, whatever its Speed
  CarrierWithAirgroup(PLAYER_GER, 16);          // 15 steps: too far
  Unit(UNIT_CARRIER_FLEET, PLAYER_GER, 11);     // empty, Speed 4 < 10: nothing
  Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 5);        // 4 steps: within Speed
  const uint32_t tired = Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 4);  // 3 steps + 2 used > 4
  gUnits[tired].movementUsed = 2;
  Unit(UNIT_LIGHT_FLEET, PLAYER_GER, 1);        // in the area itself: counts here
  const uint32_t taken = Unit(UNIT_SUBMARINE_FLEET, PLAYER_GER, 2);
  gUnits[taken].takenAreaFlag = 1;              // the taken-area flag does not matter
  Unit(UNIT_FIGHTER, PLAYER_GER, 23);           // air distance 4 from sea 1
  Unit(UNIT_FIGHTER, PLAYER_GER, 24);           // 5: too far
  Unit(UNIT_INFANTRY, PLAYER_GER, 20);          // land units never reach the sea
  Unit(UNIT_HEAVY_FLEET, PLAYER_SOV, 2);        // another player's
  const uint32_t frozenFleet = Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 3);
  gAreas[3].frozen = 1;
  (void)frozenFleet;
  Recount();
  gAreas[1].aiReach[UNIT_ARMOR][PLAYER_GER] = 9;  // stale: the column is cleared at sea
  for (int pass = 0; pass < 2; ++pass) {
    AiFillSeaReach(1, PLAYER_GER);
    EXPECT_EQ(R(1, PLAYER_GER, UNIT_CARRIER_AIRGROUP), 1);
    EXPECT_EQ(R(1, PLAYER_GER, UNIT_CARRIER_FLEET), 1);
    EXPECT_EQ(R(1, PLAYER_GER, UNIT_HEAVY_FLEET), 1);
    EXPECT_EQ(R(1, PLAYER_GER, UNIT_LIGHT_FLEET), 1);
    EXPECT_EQ(R(1, PLAYER_GER, UNIT_SUBMARINE_FLEET), 1);
    EXPECT_EQ(R(1, PLAYER_GER, UNIT_FIGHTER), 1);
    EXPECT_EQ(R(1, PLAYER_GER, UNIT_INFANTRY), 0);
    EXPECT_EQ(R(1, PLAYER_GER, UNIT_ARMOR), 0);
  }
  // At a land area only air units and carriers with units count, and only
  // their entries are cleared.
  gAreas[22].aiReach[UNIT_INFANTRY][PLAYER_GER] = 3;
  AiFillSeaReach(22, PLAYER_GER);
  EXPECT_EQ(R(22, PLAYER_GER, UNIT_INFANTRY), 3);
  EXPECT_EQ(R(22, PLAYER_GER, UNIT_FIGHTER), 2);
  EXPECT_EQ(R(22, PLAYER_GER, UNIT_HEAVY_FLEET), 0);
}

TEST_F(Reach, LandAirClearsOnLandAndOnlyItsOwnTypesAtSea) {
  gCurrentPlayer = PLAYER_JAP;
  Unit(UNIT_INFANTRY, PLAYER_GER, 24);  // land distance 4 to 20
  Unit(UNIT_INFANTRY, PLAYER_GER, 25);  // 5: too far
  Unit(UNIT_FIGHTER, PLAYER_GER, 21);
  Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 1);  // naval: never counted here
  Unit(UNIT_INFANTRY, PLAYER_GER, 20);    // in the area itself
  const uint32_t taken = Unit(UNIT_ARMOR, PLAYER_GER, 21);
  gUnits[taken].takenAreaFlag = 1;        // counts: the flag does not matter here
  Recount();
  gAreas[20].aiReach[UNIT_HEAVY_FLEET][PLAYER_GER] = 5;
  for (int pass = 0; pass < 2; ++pass) {
    AiFillReachLandAir(20, 0, PLAYER_GER);
    EXPECT_EQ(R(20, PLAYER_GER, UNIT_INFANTRY), 1);
    EXPECT_EQ(R(20, PLAYER_GER, UNIT_ARMOR), 1);
    EXPECT_EQ(R(20, PLAYER_GER, UNIT_FIGHTER), 1);
    EXPECT_EQ(R(20, PLAYER_GER, UNIT_HEAVY_FLEET), 0);  // a land column is cleared whole
  }
  // At sea the naval entries of another fill stay; its own are not counted twice.
  gAreas[1].aiReach[UNIT_HEAVY_FLEET][PLAYER_GER] = 5;
  for (int pass = 0; pass < 2; ++pass) {
    AiFillReachLandAir(1, 0, PLAYER_GER);
    EXPECT_EQ(R(1, PLAYER_GER, UNIT_HEAVY_FLEET), 5);
    EXPECT_EQ(R(1, PLAYER_GER, UNIT_FIGHTER), 1);  // air distance 2 from 21
  }
}

TEST_F(Reach, LandAirMoveChecksOnlyForThePlayerOnTheMove) {
  const uint32_t hurt = Unit(UNIT_INFANTRY, PLAYER_GER, 22);
  gUnits[hurt].damage = 1;  // its move check fails: damaged
  Unit(UNIT_INFANTRY, PLAYER_GER, 23);
  const uint32_t hungry = Unit(UNIT_ARMOR, PLAYER_GER, 22);
  SetTypeValue(UNIT_ARMOR, ATTR_SUPPLY_USE, 1);  // its check fails for lack of supplies only
  Recount();
  gCurrentPlayer = PLAYER_GER;
  int32_t mode = 7;
  ASSERT_FALSE(CanMoveUnit(hungry, 22, 20, &mode, nullptr, nullptr, 2048, nullptr));
  ASSERT_EQ(gMoveFailReason, MOVE_FAIL_NO_SUPPLY);
  struct Case {
    uint32_t current;
    int32_t infantry, armor;
  };
  for (const Case& c : {Case{PLAYER_GER, 1, 1}, Case{PLAYER_JAP, 2, 1}}) {
    gCurrentPlayer = c.current;
    AiFillReachLandAir(20, 0, PLAYER_GER);
    EXPECT_EQ(R(20, PLAYER_GER, UNIT_INFANTRY), c.infantry) << "current player " << c.current;
    EXPECT_EQ(R(20, PLAYER_GER, UNIT_ARMOR), c.armor) << "current player " << c.current;
  }
}

TEST_F(Reach, ReachAllTransportsCarriersAndLand) {
  gCurrentPlayer = PLAYER_GER;
  Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 1);  // in the area: nothing
  const uint32_t transport = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
  gUnits[transport].damage = 1;               // no move check is made for transports
  CarrierWithAirgroup(PLAYER_GER, 2);         // a neighbour: types 1 and 12
  CarrierWithAirgroup(PLAYER_GER, 1);         // in the area: counts as well
  Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 2);
  Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 7);      // 6 steps: beyond its Speed
  Unit(UNIT_INFANTRY, PLAYER_GER, 20);        // land units never
  Unit(UNIT_FIGHTER, PLAYER_GER, 20);
  Recount();
  for (int pass = 0; pass < 2; ++pass) {
    AiFillReachAll(1, PLAYER_GER);
    EXPECT_EQ(R(1, PLAYER_GER, UNIT_TRANSPORT_FLEET), 1);
    EXPECT_EQ(R(1, PLAYER_GER, UNIT_CARRIER_AIRGROUP), 2);
    EXPECT_EQ(R(1, PLAYER_GER, UNIT_CARRIER_FLEET), 2);
    EXPECT_EQ(R(1, PLAYER_GER, UNIT_HEAVY_FLEET), 1);
    EXPECT_EQ(R(1, PLAYER_GER, UNIT_INFANTRY), 0);
    EXPECT_EQ(R(1, PLAYER_GER, UNIT_FIGHTER), 1);
  }
  // On land it adds its air units to the land counts of another fill, once.
  AiFillReachLandAir(22, 0, PLAYER_GER);
  const int32_t infantry = R(22, PLAYER_GER, UNIT_INFANTRY);
  EXPECT_EQ(infantry, 1);
  AiFillReachAll(22, PLAYER_GER);
  AiFillReachAll(22, PLAYER_GER);
  EXPECT_EQ(R(22, PLAYER_GER, UNIT_INFANTRY), infantry);
  EXPECT_EQ(R(22, PLAYER_GER, UNIT_FIGHTER), 1);
  EXPECT_EQ(R(22, PLAYER_GER, UNIT_HEAVY_FLEET), 0);
}

TEST_F(Reach, RefillColumnKeepsTypeZeroAndJudgesTheMoverStrictly) {
  Unit(UNIT_INFANTRY, PLAYER_GER, 21);   // an unmoved neighbour: counts without a check
  const uint32_t taken = Unit(UNIT_INFANTRY, PLAYER_GER, 22);
  gUnits[taken].takenAreaFlag = 1;       // left out for the player on the move only
  Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 1); // naval: never
  Recount();
  gAreas[20].aiReach[0][PLAYER_GER] = 7;
  struct Case {
    uint32_t current;
    int32_t infantry;
  };
  for (const Case& c : {Case{PLAYER_GER, 1}, Case{PLAYER_JAP, 2}}) {
    gCurrentPlayer = c.current;
    AiRefillReachColumn(20, PLAYER_GER);
    EXPECT_EQ(R(20, PLAYER_GER, UNIT_INFANTRY), c.infantry) << "current player " << c.current;
    EXPECT_EQ(R(20, PLAYER_GER, UNIT_HEAVY_FLEET), 0);
    EXPECT_EQ(R(20, PLAYER_GER, 0), 7);
  }
}

TEST_F(Reach, NearReachOfOneTypeWithinTwoLandSteps) {
  gCurrentPlayer = PLAYER_JAP;
  Unit(UNIT_ARMOR, PLAYER_GER, 21);
  Unit(UNIT_ARMOR, PLAYER_GER, 22);
  Unit(UNIT_ARMOR, PLAYER_GER, 23);     // 3 steps: too far
  Unit(UNIT_INFANTRY, PLAYER_GER, 21);  // another type
  Recount();
  gAreas[20].aiReach[UNIT_INFANTRY][PLAYER_GER] = 4;
  AiFillNearReachOfType(20, PLAYER_GER, UNIT_ARMOR);
  EXPECT_EQ(R(20, PLAYER_GER, UNIT_ARMOR), 2);
  EXPECT_EQ(R(20, PLAYER_GER, UNIT_INFANTRY), 4);  // the one entry only
}

TEST_F(Reach, ReachOfTypeCountsLoadedCarriersAsAirgroups) {
  gCurrentPlayer = PLAYER_GER;
  CarrierWithAirgroup(PLAYER_GER, 3);
  Unit(UNIT_CARRIER_FLEET, PLAYER_GER, 2);  // empty: a naval move of its own type
  Recount();
  gAreas[1].aiReach[UNIT_CARRIER_AIRGROUP][PLAYER_GER] = 6;  // stale
  AiFillReachOfType(1, PLAYER_GER, UNIT_CARRIER_FLEET);
  EXPECT_EQ(R(1, PLAYER_GER, UNIT_CARRIER_AIRGROUP), 1);
  EXPECT_EQ(R(1, PLAYER_GER, UNIT_CARRIER_FLEET), 1);
}

TEST_F(Reach, ReachAtFleetsCountsTheEnemyWhereThePlayersFleetsAre) {
  gCurrentPlayer = PLAYER_GER;
  Unit(UNIT_HEAVY_FLEET, PLAYER_SOV, 4);      // the player's fleet at sea 4
  Unit(UNIT_LIGHT_FLEET, PLAYER_GER, 5);      // the enemy's fleet beside it
  Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 5);  // transports never count
  Unit(UNIT_INFANTRY, PLAYER_GER, 20);
  Recount();
  gAreas[9].aiReach[UNIT_FIGHTER][PLAYER_JAP] = 3;  // another sea area: cleared
  AiFillReachAtFleets(PLAYER_SOV, PLAYER_GER);
  EXPECT_EQ(R(9, PLAYER_JAP, UNIT_FIGHTER), 0);
  EXPECT_EQ(R(4, PLAYER_GER, UNIT_LIGHT_FLEET), 1);
  EXPECT_EQ(R(4, PLAYER_GER, UNIT_TRANSPORT_FLEET), 0);
  EXPECT_EQ(R(6, PLAYER_GER, UNIT_LIGHT_FLEET), 0);  // no Soviet fleet there
  // An enemy of 0 is nobody: the sea tables are cleared and nothing is counted.
  AiFillReachAtFleets(PLAYER_SOV, PLAYER_NONE);
  EXPECT_EQ(R(4, PLAYER_GER, UNIT_LIGHT_FLEET), 0);
  EXPECT_EQ(R(4, PLAYER_NONE, UNIT_LIGHT_FLEET), 0);
}

TEST_F(Reach, ClearsAndAroundRefills) {
  gAreas[1].aiReach[UNIT_FIGHTER][PLAYER_GER] = 2;
  gAreas[20].aiReach[UNIT_FIGHTER][PLAYER_GER] = 2;
  AiClearLandReach(1, PLAYER_GER);
  AiClearSeaReach(20, PLAYER_GER);
  EXPECT_EQ(R(1, PLAYER_GER, UNIT_FIGHTER), 2);
  EXPECT_EQ(R(20, PLAYER_GER, UNIT_FIGHTER), 2);
  AiClearSeaReach(1, PLAYER_GER);
  AiClearLandReach(20, PLAYER_GER);
  EXPECT_EQ(R(1, PLAYER_GER, UNIT_FIGHTER), 0);
  EXPECT_EQ(R(20, PLAYER_GER, UNIT_FIGHTER), 0);
  // Around 21: 21 itself and its land neighbours 20 and 22, not sea 1.
  gCurrentPlayer = PLAYER_JAP;
  Unit(UNIT_INFANTRY, PLAYER_SOV, 23);
  Recount();
  gAreas[1].aiReach[UNIT_INFANTRY][PLAYER_SOV] = 9;
  AiRefillReachAround(21, PLAYER_GER, PLAYER_SOV);
  EXPECT_EQ(R(21, PLAYER_SOV, UNIT_INFANTRY), 1);
  EXPECT_EQ(R(22, PLAYER_SOV, UNIT_INFANTRY), 1);
  EXPECT_EQ(R(20, PLAYER_SOV, UNIT_INFANTRY), 1);
  EXPECT_EQ(R(1, PLAYER_SOV, UNIT_INFANTRY), 9);
}

TEST_F(Reach, EntriesStopAtTheTopOfTheirRange) {
  gAreas[1].aiReach[UNIT_FIGHTER][PLAYER_GER] = 32766;
  AiAddReach(1, PLAYER_GER, UNIT_FIGHTER, 5);
  EXPECT_EQ(R(1, PLAYER_GER, UNIT_FIGHTER), 32767);
}

TEST_F(Reach, SeaAirSuperiorityBeforeAndAfter1943) {
  gCurrentPlayer = PLAYER_UN;
  struct Case {
    const char* name;
    uint32_t year;
    int airgroups, fighters, enemyAir, heavy, enemyHeavy;
    bool superior;
  };
  const Case cases[] = {
      {"3 x 1.33 = 3.99 is 3, below 4", 1942, 2, 1, 4, 0, 0, false},
      {"6 x 1.33 is 7: even, no heavy fleets", 1942, 3, 3, 7, 0, 0, true},
      {"6 below 7 from 1943", 1943, 3, 3, 7, 0, 0, false},
      {"even, no heavy fleets: 0 >= 0", 1943, 2, 1, 3, 0, 0, true},
      {"even, 2 heavy against 3: below three quarters", 1943, 2, 1, 3, 2, 3, false},
      {"even, 3 heavy against 4: three quarters", 1943, 2, 1, 3, 3, 4, true},
      {"one more: still even", 1943, 2, 2, 3, 0, 1, false},
      {"two more", 1943, 3, 2, 3, 0, 9, true},
  };
  for (const Case& c : cases) {
    SetUp();  // a fresh map for each case
    gCurrentPlayer = PLAYER_UN;
    gYear = c.year;
    Units(UNIT_CARRIER_AIRGROUP, PLAYER_GER, 1, c.airgroups);
    Units(UNIT_FIGHTER, PLAYER_GER, 20, c.fighters);
    Units(UNIT_FIGHTER, PLAYER_SOV, 2, c.enemyAir);
    Units(UNIT_HEAVY_FLEET, PLAYER_GER, 2, c.heavy);
    Units(UNIT_HEAVY_FLEET, PLAYER_SOV, 3, c.enemyHeavy);
    Recount();
    EXPECT_EQ(AiSeaAirSuperior(1, 0, PLAYER_GER, PLAYER_SOV), c.superior) << c.name;
  }
}

TEST_F(Reach, SeaAreaHeld) {
  gCurrentPlayer = PLAYER_UN;
  EXPECT_TRUE(AiSeaAreaHeld(20, PLAYER_GER, PLAYER_SOV));  // land: its owner
  EXPECT_FALSE(AiSeaAreaHeld(20, PLAYER_SOV, PLAYER_GER));
  Units(UNIT_CARRIER_AIRGROUP, PLAYER_GER, 1, 1);
  Units(UNIT_FIGHTER, PLAYER_SOV, 2, 2);  // in reach of sea 1
  Recount();
  // 1 airgroup against 2 fighters: not above; 1 airgroup not below 0 enemy airgroups;
  // heavy fleets 0 >= 0.
  EXPECT_TRUE(AiSeaAreaHeld(1, PLAYER_GER, PLAYER_SOV));
  Units(UNIT_HEAVY_FLEET, PLAYER_SOV, 2, 1);
  Recount();
  EXPECT_FALSE(AiSeaAreaHeld(1, PLAYER_GER, PLAYER_SOV));
  Units(UNIT_FIGHTER, PLAYER_GER, 1, 1);  // 1 + 2 x 1 = 3 > 2
  Recount();
  EXPECT_TRUE(AiSeaAreaHeld(1, PLAYER_GER, PLAYER_SOV));
}

}  // namespace
