// The convoy lanes on a small map with the rules' own moves and the shared
// transport bookkeeping: which seas of a lane are reserved, under which task
// and priority, where a lane stops, and the order of the plan that lets one
// lane's reservations open another.

#include <gtest/gtest.h>

#include "ai/westernallies/convoys/convoy_plan.h"
#include "game/records/ai_tables.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

// The seas of lane 5 in a row 21 - 16 - 14 - 13 - 29 - 37 - 36 - 35, the
// served Western Allied lands 25 (beside 21) and 42 (beside 35).
class ConvoyLanes : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    gCurrentPlayer = PLAYER_UN;
    gYear = 1942;
    gMonth = 3;
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_SPEED, 8);
    Seas({21, 16, 14, 13, 29, 37, 36, 35});
    Area(25, PLAYER_UN, 2);
    Area(42, PLAYER_UN, 2);
    Link(25, 21, 5);
    Link(42, 35, 5);
  }

  static void Seas(std::initializer_list<uint32_t> seas) {
    uint32_t previous = 0;
    for (uint32_t s : seas) {
      if (!IsMapArea(s) || gAreas[s].kind != AREA_KIND_SEA) Area(s, PLAYER_NONE, AREA_KIND_SEA);
      if (previous != 0) Link(previous, s);
      previous = s;
    }
  }
  static void Transports(std::initializer_list<uint32_t> seas) {
    for (uint32_t s : seas) Unit(UNIT_TRANSPORT_FLEET, PLAYER_UN, s);
    Recount();
  }
  static AiTransportTask Task(uint32_t area) { return gAiTransportTasks[area]; }
};

TEST_F(ConvoyLanes, ReservationsFollowThePairsAndAnEmptySeaEndsTheCount) {
  // 13 gets no transport: from there on only seas already holding one are
  // reserved, each under its own position.
  Transports({21, 16, 14, 36});
  W(36, UNIT_TRANSPORT_FLEET) = 1;  // 36 keeps its transport from the gatherings
  WaConvoysTo25And42(1);
  const struct {
    uint32_t sea;
    uint32_t task, priority;
  } expected[] = {{21, 5, 1}, {16, 5, 2}, {14, 5, 3}, {13, 0, 0}, {29, 0, 0}, {36, 5, 7}, {35, 0, 0}};
  for (const auto& e : expected) {
    EXPECT_EQ(Task(e.sea).task, e.task) << e.sea;
    EXPECT_EQ(Task(e.sea).priority, e.priority) << e.sea;
  }
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    if (gUnits[id].type != UNIT_TRANSPORT_FLEET) continue;
    EXPECT_EQ(gAiUnitTask[id], 5u) << "every lane transport is held";
  }
}

TEST_F(ConvoyLanes, ASpareTransportIsGatheredIntoAnEmptySea) {
  Area(50, PLAYER_NONE, AREA_KIND_SEA);  // a sea off the lane, three steps from 13
  Link(50, 29);
  Transports({21, 16, 14, 50});
  WaConvoysTo25And42(1);
  EXPECT_EQ(Task(13).task, 5u);
  EXPECT_EQ(Task(13).priority, 4u);
  Recount();
  EXPECT_EQ(Here(13, PLAYER_UN, UNIT_TRANSPORT_FLEET), 1);
  EXPECT_GE(W(13, UNIT_TRANSPORT_FLEET), 1) << "its want keeps it there";
}

TEST_F(ConvoyLanes, AnEnemyFleetThatStaysStopsTheLane) {
  Transports({21, 16, 14, 13});
  Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 16);
  Recount();
  WaConvoysTo25And42(1);
  EXPECT_EQ(Task(21).task, 5u);
  EXPECT_EQ(Task(16).task, 0u);
  EXPECT_EQ(Task(14).task, 0u);
}

TEST_F(ConvoyLanes, AServedAreaOfTheEnemyStopsTheLane) {
  gAreas[42].owner = PLAYER_GER;
  Transports({21, 16, 14, 13, 29});
  WaConvoysTo25And42(1);
  EXPECT_EQ(Task(13).task, 5u);
  EXPECT_EQ(Task(29).task, 0u) << "29 serves German 42";
}

TEST_F(ConvoyLanes, LaneSevenRunsOnlyAfterATaskIn35Or81) {
  Seas({133, 132});
  Area(139, PLAYER_NEU, 2);  // the lane stops at its second pair
  Transports({133});
  WaConvoysTo139And80(1);
  EXPECT_EQ(Task(133).task, 0u);
  // The plan runs lane 5 first: its reservation in 35 opens lane 7.
  Transports({21, 16, 14, 13, 29, 37, 36, 35});
  WaConvoyPlan();
  EXPECT_EQ(Task(35).task, 5u);
  EXPECT_EQ(Task(35).priority, 8u);
  EXPECT_EQ(Task(133).task, 7u);
  EXPECT_EQ(Task(133).priority, 1u);
}

TEST_F(ConvoyLanes, LaneOneServesItsFarPairsOnlyFrom1944) {
  gNations[2].atWar[PLAYER_UN] = 1;
  Seas({288, 287, 284, 282});
  Area(295, PLAYER_UN, 2);
  Area(285, PLAYER_UN, 2);
  Area(283, PLAYER_UN, 2);
  Transports({288, 287, 284, 282});
  for (int32_t year : {1943, 1944}) {
    gYear = year;
    gAiWorkState = AiWorkState{};
    WaConvoysTo295And308(1);
    EXPECT_EQ(Task(284).task, 1u) << year;
    EXPECT_EQ(Task(282).task, year >= 1944 ? 1u : 0u) << year;
  }
}

TEST_F(ConvoyLanes, LaneSixReachesTheSovietSeasOnlyAgainstTheSoviets) {
  Seas({2, 16});
  Seas({26, 19, 349});
  Area(319, PLAYER_UN, 2);
  Area(63, PLAYER_UN, 2);
  Area(99, PLAYER_UN, 2);
  Transports({2, 16, 21, 26, 19, 349});
  for (bool sovietWar : {false, true}) {
    gNations[8].atWar[PLAYER_UN] = sovietWar ? 1 : 0;
    gAiWorkState = AiWorkState{};  // a new turn's reservations
    WaConvoysTo25And99(1);
    EXPECT_EQ(Task(26).task, 6u) << sovietWar;
    EXPECT_EQ(Task(19).task, sovietWar ? 6u : 0u) << sovietWar;
    EXPECT_EQ(Task(349).task, sovietWar ? 6u : 0u) << sovietWar;
  }
}

TEST_F(ConvoyLanes, LaneNineMovesNothingWhenOneOfItsAreasIsGerman) {
  gNations[8].atWar[PLAYER_GER] = 1;
  Seas({2, 16});
  Seas({19, 349, 101});
  Area(319, PLAYER_UN, 2);
  Area(112, PLAYER_GER, 2);
  Transports({2, 16});
  WaConvoysTo319And112(1);
  EXPECT_EQ(Task(2).task, 0u) << "every pair is tested before any transport is held";
}

TEST_F(ConvoyLanes, GatheringLeavesHeldSeasReservedUnitsAndPortlessLandAlone) {
  Area(60, PLAYER_UN, 2);  // land without a port
  const uint32_t kept = Unit(UNIT_TRANSPORT_FLEET, PLAYER_UN, 37);
  W(37, UNIT_TRANSPORT_FLEET) = 1;
  const uint32_t reserved = Unit(UNIT_TRANSPORT_FLEET, PLAYER_UN, 36);
  gAiUnitTask[reserved] = 3;
  const uint32_t free = Unit(UNIT_TRANSPORT_FLEET, PLAYER_UN, 42);  // in port, beyond every ring
  Recount();
  EXPECT_EQ(WaLaneGatherTransports(60, 1), 0);
  EXPECT_EQ(WaLaneGatherTransports(21, 3), 1);
  EXPECT_EQ(gUnits[free].area, 21u) << "a transport in port is taken at any distance";
  EXPECT_EQ(gUnits[kept].area, 37u);
  EXPECT_EQ(gUnits[reserved].area, 36u);
}

TEST_F(ConvoyLanes, TheJapanPassWantsTransportsInItsSeasButTheLastTwoInJuly) {
  gNations[2].atWar[PLAYER_UN] = 1;
  Seas({288, 287, 284, 279, 277, 268, 266, 260, 262, 228});
  for (int32_t month : {6, 7}) {
    gMonth = month;
    W(262, UNIT_TRANSPORT_FLEET) = 0;
    W(228, UNIT_TRANSPORT_FLEET) = 0;
    WaClearLanesVsJapan();
    EXPECT_EQ(W(260, UNIT_TRANSPORT_FLEET), 1) << month;
    EXPECT_EQ(W(228, UNIT_TRANSPORT_FLEET), month == 7 ? 0 : 1) << month;
  }
}

}  // namespace

namespace {

// Western Allied 294 beside 65 and 63, both Western.
class LateRoutes : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    gCurrentPlayer = PLAYER_UN;
    gYear = 1943;
    SetTypeValue(UNIT_INFANTRY, ATTR_SPEED, 6);
    for (uint32_t a : {294u, 65u, 63u}) Area(a, PLAYER_UN, 2);
    Link(294, 65);
    Link(294, 63);
    infantry_ = Units(UNIT_INFANTRY, PLAYER_UN, 294, 3);
    Recount();
  }
  int32_t InfantryIn(uint32_t area) const {
    int32_t n = 0;
    for (uint32_t id : infantry_) n += gUnits[id].area == area;
    return n;
  }
  std::vector<uint32_t> infantry_;
};

TEST_F(LateRoutes, OnlyAfterVichyAndOnlyTheFirstTargetThatApplies) {
  gVichyCreated = 0;
  WaLateRoutes();
  EXPECT_EQ(InfantryIn(294), 3);
  gVichyCreated = 1;
  WaLateRoutes();
  EXPECT_EQ(InfantryIn(65), 3) << "65 comes before 63";
  EXPECT_EQ(InfantryIn(63), 0);
}

}  // namespace
