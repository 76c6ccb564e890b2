// The carrier raid on undefended enemy convoys on a small map with the
// rules' own moves and battles: which convoys are raided in which pass, the
// launch sea beside the convoy (never the convoy's own sea), and the rounds
// ending.

#include <gtest/gtest.h>

#include "ai/shared/tables/ai_tables.h"
#include "ai/westernallies/raids/convoy_raid.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

// Seas 30 - 31 - 32 in a row, 33 beside 30 off the Japanese air base 40;
// two Japanese transports in 30; three Western Allied carriers with their
// airgroups in 32, which is also the return area.
class ConvoyRaid : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    gCurrentPlayer = PLAYER_UN;
    for (uint32_t s : {30u, 31u, 32u, 33u}) Area(s, PLAYER_NONE, AREA_KIND_SEA);
    Link(30, 31);
    Link(31, 32);
    Link(30, 33);
    Area(40, PLAYER_JAP, 2);
    Link(40, 33, 5);
    Unit(UNIT_FIGHTER, PLAYER_JAP, 40);
    for (uint32_t t = UNIT_CARRIER_FLEET; t <= UNIT_SUBMARINE_FLEET; ++t) SetTypeValue(t, ATTR_SPEED, 6);
    SetTypeValue(UNIT_CARRIER_AIRGROUP, ATTR_SPEED, 4);
    for (int i = 0; i < 3; ++i) LoadOnto(Unit(UNIT_CARRIER_FLEET, PLAYER_UN, 32), Unit(UNIT_CARRIER_AIRGROUP, PLAYER_UN, 32));
    Units(UNIT_TRANSPORT_FLEET, PLAYER_JAP, 30, 2);
    gAiReturnArea = 32;
    gNations[2].atWar[PLAYER_UN] = 1;
    Recount();
  }
  static int32_t CarriersLeftHome() { return 3 - Here(32, PLAYER_UN, UNIT_CARRIER_FLEET); }
};

TEST_F(ConvoyRaid, TheLaunchSeaIsASafeNeighbourNeverTheConvoysOwnSea) {
  EXPECT_EQ(WaRaidLaunchSea(30, 32, PLAYER_JAP), 31u);
  EXPECT_EQ(WaRaidLaunchSea(30, 0, PLAYER_JAP), 31u) << "33 lies off an enemy air base";
  EXPECT_EQ(WaRaidLaunchSea(30, 33, 0), 33u) << "with no enemy every neighbour is safe";
  EXPECT_EQ(WaRaidLaunchSea(40, 32, PLAYER_JAP), 0u) << "its only sea is unsafe";
}

TEST_F(ConvoyRaid, WhichConvoysAreRaided) {
  const struct {
    const char* name;
    uint32_t escortType;  // Japanese units with the convoy; 0 none
    int32_t escorts;
    bool raided;
  } cases[] = {
      {"a bare convoy", 0, 0, true},
      {"one light fleet: the second pass raids", UNIT_LIGHT_FLEET, 1, true},
      {"two heavy fleets", UNIT_HEAVY_FLEET, 2, false},
      {"a fighter", UNIT_FIGHTER, 1, false},
      {"a carrier airgroup", UNIT_CARRIER_AIRGROUP, 1, false},
  };
  for (const auto& c : cases) {
    SetUp();
    if (c.escortType != 0) Units(c.escortType, PLAYER_JAP, 30, static_cast<uint32_t>(c.escorts));
    Recount();
    WaCarrierRaid(PLAYER_UN, PLAYER_JAP);
    EXPECT_EQ(CarriersLeftHome() >= 1, c.raided) << c.name;
    EXPECT_EQ(Here(30, PLAYER_UN, UNIT_CARRIER_FLEET), 0) << c.name << ": carriers never enter the convoy's sea";
  }
}

TEST_F(ConvoyRaid, ARaidEndsAfterItsRoundsWhateverTheDice) {
  // However the battles go, at most the capped rounds send a carrier each
  // and the raid ends.
  Units(UNIT_TRANSPORT_FLEET, PLAYER_JAP, 30, 20);
  for (int i = 0; i < 6; ++i) LoadOnto(Unit(UNIT_CARRIER_FLEET, PLAYER_UN, 32), Unit(UNIT_CARRIER_AIRGROUP, PLAYER_UN, 32));
  Recount();
  WaCarrierRaid(PLAYER_UN, PLAYER_JAP);
  EXPECT_LE(Here(31, PLAYER_UN, UNIT_CARRIER_FLEET), 8);
  EXPECT_GE(Here(31, PLAYER_UN, UNIT_CARRIER_FLEET), 1);
}

TEST_F(ConvoyRaid, AConvoyInANeutralSeaOrOfAnotherPlayerIsLeftAlone) {
  gAreas[30].owner = PLAYER_NEU;
  WaCarrierRaid(PLAYER_UN, PLAYER_JAP);
  EXPECT_EQ(CarriersLeftHome(), 0);
  SetUp();
  WaCarrierRaid(PLAYER_UN, PLAYER_GER);
  EXPECT_EQ(CarriersLeftHome(), 0);
}

}  // namespace
