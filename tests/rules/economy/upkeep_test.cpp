/*
 * Checks the upkeep run at the start of production (second argument true) and at the end of the
 * turn (false). One call does many jobs: it upgrades veteran militia, cancels construction in
 * areas that have no factory, picks each area's supply nation, unloads aircraft and clears
 * per-turn fields. Each test prepares the state for one of these jobs, runs the whole upkeep and
 * checks the result. Some jobs touch just the current player's units, while others reach the other
 * player's as well.
 */
#include "rules/economy/upkeep.h"

#include <gtest/gtest.h>

#include "tests/rules/economy_fixture.h"
#include "game/state/state_queries.h"

namespace {

class Upkeep : public EconomyMap {
 protected:
  void SetUp() override {
    EconomyMap::SetUp();
    // The refund rows work from these two costs, so changing them changes the expected refunds.
    SetTypeValue(UNIT_INFANTRY, ATTR_COST, 5);
    SetTypeValue(UNIT_ARMOR, ATTR_COST, 6);
  }
};

TEST_F(Upkeep, VeteranMilitiaBecomesInfantryInItsArea) {
  const uint32_t militia = Make(UNIT_MILITIA, PLAYER_GER, 2);
  gUnits[militia].experience = 1;
  const uint32_t normal = Make(UNIT_MILITIA, PLAYER_GER, 2);
  const uint32_t foreign = Make(UNIT_MILITIA, PLAYER_UN, 6, 9);
  gUnits[foreign].experience = 2;
  UnitUpkeep(PLAYER_GER, true);
  // Type and experience are tested along with the id, so the check still holds if another unit has
  // taken over the freed slot.
  EXPECT_FALSE(IsLiveUnit(militia) && gUnits[militia].type == UNIT_MILITIA && gUnits[militia].experience == 1);
  EXPECT_EQ(CountUnits(PLAYER_GER, 2, UNIT_INFANTRY), 1);
  const uint32_t infantry = FindPlayerUnit(UNIT_INFANTRY, PLAYER_GER, 2);
  EXPECT_EQ(gUnits[infantry].experience, 0u);
  EXPECT_TRUE(IsLiveUnit(normal));
  EXPECT_EQ(gUnits[foreign].type, UNIT_MILITIA) << "only the current player's units";
  ASSERT_EQ(gEconomyLog.popups.size(), 1u);
  EXPECT_EQ(Narrow8(gEconomyLog.popups[0]),
            "A veteran militia unit in Ruhr is upgraded to an infantry unit.");
}

TEST_F(Upkeep, VeteranMilitiaStaysWhenNoInfantryCanBeMade) {
  const uint32_t militia = Make(UNIT_MILITIA, PLAYER_GER, 2);
  gUnits[militia].experience = 1;
  // With every slot taken no infantry can be created, and the militia must then survive unchanged
  // and without a message.
  FillUnitTable();
  UnitUpkeep(PLAYER_GER, true);
  EXPECT_EQ(gUnits[militia].type, UNIT_MILITIA);
  EXPECT_EQ(gUnits[militia].area, 2u);
  EXPECT_TRUE(gEconomyLog.popups.empty());
}

TEST_F(Upkeep, ConstructionWithoutFactoryRefundsHalfOfWhatWasPaid) {
  struct Case {
    const char* name;
    uint32_t type;
    int32_t remaining;
    bool repair;
    uint32_t refund;
  };
  // The refund is half of what was paid, rounded down: (5 - 2) / 2 = 1 and (6 - 1) / 2 = 2. A
  // repair costs half the price, so armor starts from 3 and 1 left to pay gives (3 - 1) / 2 = 1.
  const Case cases[] = {
      {"cost 5, 2 still to pay: (5 - 2) / 2", UNIT_INFANTRY, 2, false, 1},
      {"cost 5, nothing paid", UNIT_INFANTRY, 5, false, 0},
      {"cost 6, 1 to pay", UNIT_ARMOR, 1, false, 2},
      {"repair of cost 6 starts at 3: nothing paid", UNIT_ARMOR, 3, true, 0},
      {"repair of cost 6, 1 to pay: (3 - 1) / 2", UNIT_ARMOR, 1, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gAreas[2].resPool = 4;
    const uint32_t unit = Build(c.type, 2, c.remaining);
    // A set origin year is what marks the unit as a repair and not a new build.
    if (c.repair) gUnits[unit].originYear = 1939;
    UnitUpkeep(PLAYER_GER, true);
    EXPECT_FALSE(IsLiveUnit(unit) && gUnits[unit].buildArea == 2);
    EXPECT_EQ(gAreas[2].resPool, 4 + c.refund);
  }
  const uint32_t kept = Build(UNIT_INFANTRY, 1, 2);
  UnitUpkeep(PLAYER_GER, true);
  EXPECT_EQ(gUnits[kept].buildArea, 1u) << "Berlin has its factory";
}

TEST_F(Upkeep, SupplyNationIsTheNationWithTheMostPresence) {
  // Ruhr: a militia of nation 1 (400) against two infantry of nation 3 (800 each).
  Make(UNIT_MILITIA, PLAYER_GER, 2, 1);
  // Together these weigh 1600 against 400, so nation 3 wins.
  Make(UNIT_INFANTRY, PLAYER_GER, 2, 3);
  Make(UNIT_INFANTRY, PLAYER_GER, 2, 3);
  // Norway: German units in a British-held area count for nothing.
  gAreas[8].owner = PLAYER_UN;
  Make(UNIT_INFANTRY, PLAYER_GER, 8, 1);
  // North Sea: a transport fleet (100) beats a supply stack of 60.
  Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 4, 1);
  MakeStack(UNIT_SUPPLY, PLAYER_UN, 4, 60, 9);
  // A stale value, to show that the field is worked out anew and falls back to 0.
  gAreas[3].supplyNation = 7;
  UnitUpkeep(PLAYER_GER, true);
  EXPECT_EQ(gAreas[2].supplyNation, 3u);
  EXPECT_EQ(gAreas[8].supplyNation, 0u);
  EXPECT_EQ(gAreas[4].supplyNation, 1u);
  EXPECT_EQ(gAreas[3].supplyNation, 0u) << "no weighted unit";
}

TEST_F(Upkeep, UnitsAboardAircraftGetOffWhereTheyMayStand) {
  const uint32_t plane = Make(UNIT_HEAVY_BOMBER, PLAYER_GER, 2);
  const uint32_t paratroops = Make(UNIT_AIRBORNE, PLAYER_GER, 2);
  const uint32_t truck = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 4);
  const uint32_t sailors = Make(UNIT_INFANTRY, PLAYER_GER, 4);
  LoadOnto(plane, paratroops);
  LoadOnto(truck, sailors);
  ASSERT_EQ(CarrierOf(paratroops), plane);
  UnitUpkeep(PLAYER_GER, true);
  EXPECT_EQ(CarrierOf(paratroops), plane) << "the move rules say no";
  // Entry is now allowed everywhere, so whoever stays aboard does so for another reason than the
  // move rules.
  gTurnHooks.CanUnitEnterArea = [](uint32_t, uint32_t, uint32_t, int32_t, int32_t) { return true; };
  UnitUpkeep(PLAYER_GER, true);
  EXPECT_EQ(CarrierOf(paratroops), 0u);
  EXPECT_EQ(gUnits[paratroops].area, 2u);
  EXPECT_EQ(CarrierOf(sailors), truck) << "only aircraft unload";
}

TEST_F(Upkeep, TurnEndClearsResearchPointsAndPerTurnFields) {
  gResearchPointPool[PLAYER_GER][1] = 3;
  gResearchPointPool[PLAYER_UN][0] = 2;
  gResearchPointsSpent[PLAYER_GER][1] = 4;
  // It belongs to the other player: the per-turn fields are reset for both sides during Germany's
  // upkeep.
  const uint32_t sub = Make(UNIT_SUBMARINE_FLEET, PLAYER_UN, 7, 9);
  gUnits[sub].attackCount = 2;
  gUnits[sub].transportUsed = 3;
  UnitUpkeep(PLAYER_GER, true);
  EXPECT_EQ(gResearchPointPool[PLAYER_GER][1], 3) << "kept at the start of production";
  EXPECT_EQ(gUnits[sub].attackCount, 0u);
  EXPECT_EQ(gUnits[sub].transportUsed, 0u);
  EXPECT_EQ(gUnits[sub].supplied, 2);
  // Only the call at the end of the turn empties the pools, and it does so for both players.
  UnitUpkeep(PLAYER_GER, false);
  EXPECT_EQ(gResearchPointPool[PLAYER_GER][1], 0);
  EXPECT_EQ(gResearchPointPool[PLAYER_UN][0], 0);
  EXPECT_EQ(gResearchPointsSpent[PLAYER_GER][1], 0);
}

}  // namespace
