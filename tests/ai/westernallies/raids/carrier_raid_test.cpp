// The carrier raid on a small map with the rules' own moves: the defence
// that keeps it off, the carrier group that sails with one escort, the
// take-back when no airgroup can fly, and one round when the attack changes
// nothing.

#include <gtest/gtest.h>

#include <algorithm>

#include "ai/westernallies/raids/carrier_raid.h"
#include "ai/westernallies/wa_services.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

// Soviet coastal land 30 beside sea 20; seas 20 - 21 - 317 in a row; the
// Western Allied fleet (3 carriers with an airgroup each, 3 heavy and 3
// light fleets) in 21; Soviet infantry and one Flak in 30.
class CarrierRaid : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    gCurrentPlayer = PLAYER_UN;
    for (uint32_t s : {20u, 21u, 317u}) Area(s, PLAYER_NONE, AREA_KIND_SEA);
    Link(20, 21);
    Link(21, 317);
    Area(30, PLAYER_SOV, 2);
    Area(31, PLAYER_SOV, 2);  // inland, behind 30
    Link(30, 20, 3);
    Link(30, 31);
    for (uint32_t t = UNIT_CARRIER_FLEET; t <= UNIT_SUBMARINE_FLEET; ++t) SetTypeValue(t, ATTR_SPEED, 6);
    SetTypeValue(UNIT_CARRIER_AIRGROUP, ATTR_SPEED, 4);
    carriers_ = Units(UNIT_CARRIER_FLEET, PLAYER_UN, 21, 3);
    for (uint32_t c : carriers_) LoadOnto(c, Unit(UNIT_CARRIER_AIRGROUP, PLAYER_UN, 21));
    heavies_ = Units(UNIT_HEAVY_FLEET, PLAYER_UN, 21, 3);
    lights_ = Units(UNIT_LIGHT_FLEET, PLAYER_UN, 21, 3);
    Units(UNIT_INFANTRY, PLAYER_SOV, 30, 2);
    Unit(UNIT_FLAK, PLAYER_SOV, 30);
    Units(UNIT_INFANTRY, PLAYER_SOV, 31, 2);
    Recount();
  }

  static int32_t In(const std::vector<uint32_t>& ids, uint32_t area) {
    return static_cast<int32_t>(std::count_if(ids.begin(), ids.end(), [&](uint32_t id) { return gUnits[id].area == area; }));
  }

  std::vector<uint32_t> carriers_, heavies_, lights_;
};

TEST_F(CarrierRaid, AStrongerOrWrongTargetIsNotRaided) {
  struct Case {
    const char* name;
    uint32_t area;
    uint32_t enemy;
    uint32_t extraType;  // one more Soviet unit of this type in 30; 0 none
  };
  const Case cases[] = {
      {"inland area", 31, PLAYER_SOV, 0},
      {"owned by another player", 30, PLAYER_GER, 0},
      {"two Flak", 30, PLAYER_SOV, UNIT_FLAK},
      {"a Fighter", 30, PLAYER_SOV, UNIT_FIGHTER},
      {"a Carrier Airgroup", 30, PLAYER_SOV, UNIT_CARRIER_AIRGROUP},
      {"outside the map", 0, PLAYER_SOV, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.extraType != 0) Unit(c.extraType, PLAYER_SOV, 30);
    Recount();
    WaCarrierAirRaid(c.area, c.enemy);
    EXPECT_EQ(In(carriers_, 21) + In(heavies_, 21) + In(lights_, 21), 9) << c.name;
  }
}

TEST_F(CarrierRaid, AnAreaWithoutLandUnitsIsNotRaided) {
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    if (IsLiveUnit(id) && gUnits[id].area == 30) DeleteUnit(id, false, false);
  }
  Unit(UNIT_SUPPLY, PLAYER_SOV, 30);
  Recount();
  WaCarrierAirRaid(30, PLAYER_SOV);
  EXPECT_EQ(In(carriers_, 21), 3);
}

TEST_F(CarrierRaid, ARoundThatTakesNothingOutEndsTheRaid) {
  // One airgroup against two infantry and a Flak takes nothing out of the
  // area, so the raid ends after its first round instead of sending every
  // carrier.
  WaCarrierAirRaid(30, PLAYER_SOV);
  EXPECT_EQ(In(carriers_, 20), 1);
  EXPECT_EQ(In(heavies_, 20), 1);
  EXPECT_EQ(In(lights_, 20), 0) << "a heavy escort needs no light one";
}

TEST_F(CarrierRaid, ALightFleetEscortsWhenNoHeavyFleetCan) {
  for (uint32_t h : heavies_) DeleteUnit(h, false, false);
  Recount();
  WaCarrierAirRaid(30, PLAYER_SOV);
  EXPECT_EQ(In(carriers_, 20), 1);
  EXPECT_EQ(In(lights_, 20), 1);
}

TEST_F(CarrierRaid, CarriersWithoutAirgroupsSailBack) {
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    if (IsLiveUnit(id) && gUnits[id].type == UNIT_CARRIER_AIRGROUP) DeleteUnit(id, false, false);
  }
  Recount();
  WaCarrierAirRaid(30, PLAYER_SOV);
  EXPECT_EQ(In(carriers_, 21), 3) << "the fleets' moves are taken back";
  EXPECT_EQ(In(heavies_, 21), 3);
}

TEST_F(CarrierRaid, NoEscortInReachMovesNothing) {
  for (uint32_t id : heavies_) DeleteUnit(id, false, false);
  for (uint32_t id : lights_) DeleteUnit(id, false, false);
  Recount();
  WaCarrierAirRaid(30, PLAYER_SOV);
  EXPECT_EQ(In(carriers_, 21), 3);
}

TEST_F(CarrierRaid, InstalledAsTheSidePlansRaid) {
  ResetAiSidePlans();
  EXPECT_EQ(gAiSidePlans.WaCarrierAirRaid, nullptr);
  InstallWesternAlliedServices();
  EXPECT_EQ(gAiSidePlans.WaCarrierAirRaid, &WaCarrierAirRaid);
}

}  // namespace
