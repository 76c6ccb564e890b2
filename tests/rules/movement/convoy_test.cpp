// The computer opponent's convoys: transport fleets gathered along a sea
// route (with the program's own movement hooks), and a convoy called off.

#include <gtest/gtest.h>

#include <vector>

#include "../movement_fixture.h"
#include "game/state/state_queries.h"
#include "game/records/ai_tables.h"
#include "rules/movement/move_check.h"
#include "rules/movement/transport.h"
#include "rules/turn/phase_machine.h"

namespace {

// Sea 10 - 11 - 12 - 13 in a row, sea 20 beside 13 only; German coast 1 on
// 10. Transport fleets carry 4 (9 without Advanced Supply) and land 2.
// The areas whose want of transport fleets is 1, as area * 100 + type.
std::vector<uint32_t> WantedTransports() {
  std::vector<uint32_t> wanted;
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    if (gAiGarrisonTable[a].words[UNIT_TRANSPORT_FLEET] == 1) wanted.push_back(a * 100 + UNIT_TRANSPORT_FLEET);
  }
  return wanted;
}

class ConvoyTest : public MovementMap {
 protected:
  void SetUp() override {
    MovementMap::SetUp();
    gAiWorkState = AiWorkState{};
    Area(1, PLAYER_GER, 2);
    for (uint32_t a : {10u, 11u, 12u, 13u, 20u}) Area(a, PLAYER_NONE, AREA_KIND_SEA);
    Link(1, 10, 3);
    Link(10, 11);
    Link(11, 12);
    Link(12, 13);
    Link(13, 20);
    gPhase = PHASE_MOVEMENT;
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, 2);
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_SPEED, 6);
    gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 1;
    gGameHooks.Milliseconds = [] { return 0u; };
    InstallMovementHooks();
  }
  void TearDown() override {
    gAiWorkState = AiWorkState{};
    MovementMap::TearDown();
  }
};

TEST_F(ConvoyTest, FleetsAlongTheRouteCountAndFreeOnesAreCalledIn) {
  const uint32_t onRoute = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 11);
  gUnits[onRoute].transportUsed = 1;  // lent 1 of its 4
  const uint32_t free1 = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 20);
  const uint32_t held = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 20);
  gAiUnitTask[held] = 7;  // held for a transport task
  const uint32_t lent = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 20);
  gUnits[lent].amphibiousUsed = 1;
  const uint32_t free2 = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 20);
  const uint32_t keyed = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 20);
  gUnits[keyed].convoyRoute = 5 * 1000 + 6;
  static ConvoyUnitList out;

  // Route 11 - 12: 11 holds 3 of the need 4 and 12 nothing.
  const int32_t result = MoveTransportsBySea(PLAYER_GER, 11, 12, 4, false, 9, false, &out);
  const uint32_t key = ConvoyRouteKey(11, 12, false);
  EXPECT_EQ(key, 11012u);
  EXPECT_EQ(gUnits[onRoute].convoyRoute, key);
  // free1 goes to 11 (covering its last 1), free2 to 12 (covering 4); the
  // held, lending and keyed fleets stay.
  EXPECT_EQ(result, 1);
  ASSERT_EQ(out.count, 2u);
  EXPECT_EQ(out.units[0], free1);
  EXPECT_EQ(out.units[1], free2);
  EXPECT_EQ(gUnits[free1].area, 11u);
  EXPECT_EQ(gUnits[free2].area, 12u);
  EXPECT_EQ(gUnits[free1].convoyRoute, key);
  for (uint32_t stays : {held, lent, keyed}) EXPECT_EQ(gUnits[stays].area, 20u) << stays;
  EXPECT_EQ(WantedTransports(), (std::vector<uint32_t>{11 * 100 + UNIT_TRANSPORT_FLEET, 12 * 100 + UNIT_TRANSPORT_FLEET}));
  EXPECT_EQ(CountUnits(PLAYER_GER, 20, UNIT_TRANSPORT_FLEET), 3) << "the area counts follow the moves";

  // Calling it off takes both moves back, clears the keys and the wants.
  int32_t word = 9;
  CancelPlannedMoves(PLAYER_GER, 11, 12, &word);
  EXPECT_EQ(word, 0);
  EXPECT_EQ(gUnits[free1].area, 20u);
  EXPECT_EQ(gUnits[free2].area, 20u);
  EXPECT_EQ(gUnits[free1].convoyRoute, 0u);
  EXPECT_EQ(gUnits[onRoute].area, 11u) << "a fleet already there had no move to take back";
  EXPECT_TRUE(WantedTransports().empty());
}

TEST_F(ConvoyTest, TheShortfallIsSummedOverTheRoute) {
  // The return leg counts amphibious capacity (2 a fleet); the distance
  // limit keeps the fleet in 20 out (distance 1 is not below 1).
  Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 13);
  const uint32_t far = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 20);
  static ConvoyUnitList out;
  EXPECT_EQ(MoveTransportsBySea(PLAYER_GER, 12, 13, 3, true, 1, false, &out), -(3 + 1));
  EXPECT_EQ(out.count, 0u);
  EXPECT_EQ(gUnits[far].area, 20u);

  // One area when both ends are the same; without Advanced Supply a fleet
  // carries 5 more.
  gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 0;
  EXPECT_EQ(MoveTransportsBySea(PLAYER_GER, 13, 13, 9, false, 1, false, &out), 1);
  EXPECT_EQ(MoveTransportsBySea(PLAYER_GER, 13, 13, 10, false, 1, false, &out), -1);
}

TEST_F(ConvoyTest, ImpossibleConvoysAreRefused) {
  Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 20);
  static ConvoyUnitList out;
  EXPECT_EQ(MoveTransportsBySea(PLAYER_GER, 1, 12, 4, false, 9, false, &out), 0) << "an end on land";
  Area(30, PLAYER_NONE, AREA_KIND_SEA);  // no link to the others
  EXPECT_EQ(MoveTransportsBySea(PLAYER_GER, 10, 30, 4, false, 9, false, &out), 0) << "no naval route";
  const uint32_t enemy = Unit(UNIT_LIGHT_FLEET, PLAYER_SOV, 12);
  EXPECT_EQ(MoveTransportsBySea(PLAYER_GER, 10, 12, 4, false, 9, false, &out), 0) << "another player's warship";
  DeleteUnit(enemy, false, false);
  Unit(UNIT_SUPPLY, PLAYER_SOV, 12);
  EXPECT_NE(MoveTransportsBySea(PLAYER_GER, 10, 12, 4, false, 9, false, &out), 0) << "supply does not block";
  EXPECT_EQ(WantedTransports().size(), 3u) << "the route 10 - 11 - 12 is wanted";
}

}  // namespace
