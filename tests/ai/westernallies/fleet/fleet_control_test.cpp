// Fleet control on a small map with the rules' own moves: the Atlantic
// fleet area over the runs of a turn and over turns, the German fleet
// watch, the guards of the single sea areas and the resupply helper.

#include <gtest/gtest.h>

#include "ai/shared/tables/ai_tables.h"
#include "ai/westernallies/fleet/fleet_control.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "rules/war_end/surrender.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

// Seas 27 - 371 - 59 - 74 in a row, Gibraltar (56, Western Allied) beside
// 27 and 371; the Western Allied fleet (two carriers with airgroups, three
// heavy and four light fleets) in 27; a German submarine alone in the
// Adriatic (333), away from everything else.
class FleetControl : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    gCurrentPlayer = PLAYER_UN;
    gYear = 1941;
    for (uint32_t s : {27u, 371u, 59u, 74u, 333u}) Area(s, PLAYER_NONE, AREA_KIND_SEA);
    Link(27, 371);
    Link(371, 59);
    Link(59, 74);
    Area(56, PLAYER_UN, 2);
    Link(56, 27, 3);
    Link(56, 371, 3);
    for (uint32_t t = UNIT_CARRIER_FLEET; t <= UNIT_SUBMARINE_FLEET; ++t) SetTypeValue(t, ATTR_SPEED, 6);
    SetTypeValue(UNIT_CARRIER_AIRGROUP, ATTR_SPEED, 4);
    for (int i = 0; i < 2; ++i) LoadOnto(Unit(UNIT_CARRIER_FLEET, PLAYER_UN, 27), Unit(UNIT_CARRIER_AIRGROUP, PLAYER_UN, 27));
    Units(UNIT_HEAVY_FLEET, PLAYER_UN, 27, 3);
    Units(UNIT_LIGHT_FLEET, PLAYER_UN, 27, 4);
    german_ = Unit(UNIT_SUBMARINE_FLEET, PLAYER_GER, 333);
    Recount();
    gWaFleetSeaArea = 27;
  }

  static void Task(uint32_t area) { gAiTransportTasks[area] = AiTransportTask{5, 1}; }
  static int32_t Fleets(uint32_t sea) {
    int32_t n = 0;
    for (uint32_t t = UNIT_CARRIER_FLEET; t <= UNIT_LIGHT_FLEET; ++t) n += Here(sea, PLAYER_UN, t);
    return n;
  }
  // A new turn: movement and the turn's tables as the turn script's head
  // leaves them.
  static void NewTurn() {
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      if (IsLiveUnit(id)) gUnits[id].movementUsed = 0;
    }
    gAiWorkState = AiWorkState{};
    gWaFleetSeaArea = 27;
    ++gTurn;
  }

  uint32_t german_ = 0;
};

TEST_F(FleetControl, TheFleetAreaMovesForwardOneStepPerTaskAndNeverBack) {
  // Each sea of the chain is taken once the sea behind it holds a convoy.
  struct Run {
    uint32_t taskArea;
    uint32_t fleetArea;
  };
  const Run runs[] = {{27, 371}, {371, 59}, {59, 74}};
  for (const Run& r : runs) {
    Task(r.taskArea);
    WaFleetControl();
    EXPECT_EQ(gWaFleetSeaArea, r.fleetArea) << "after the convoy in " << r.taskArea;
    EXPECT_GE(Fleets(r.fleetArea), 1) << r.fleetArea;
    EXPECT_EQ(gAiIgnoreTheatre, 0);
  }
  // A run without the convoys that drew it forward keeps 74.
  gAiWorkState = AiWorkState{};
  WaFleetControl();
  EXPECT_EQ(gWaFleetSeaArea, 74u);
}

TEST_F(FleetControl, ARunAfter59LeavesTheRearSeasAlone) {
  Task(27);
  Task(371);
  WaFleetControl();
  ASSERT_EQ(gWaFleetSeaArea, 59u);
  const int32_t at27 = Fleets(27);
  const int32_t at371 = Fleets(371);
  // The later runs of the turn try only 74, which lacks its convoy in 59.
  WaFleetControl();
  WaFleetControl();
  EXPECT_EQ(gWaFleetSeaArea, 59u);
  EXPECT_EQ(Fleets(27), at27);
  EXPECT_EQ(Fleets(371), at371);
}

TEST_F(FleetControl, EachTurnStartsAgainFromTheRear) {
  Task(27);
  Task(371);
  Task(59);
  WaFleetControl();
  ASSERT_EQ(gWaFleetSeaArea, 74u);
  NewTurn();
  WaFleetControl();
  EXPECT_EQ(gWaFleetSeaArea, 27u) << "without convoys only the rear sea is held";
  EXPECT_GE(AiGarrisonWant(27, UNIT_CARRIER_FLEET), 1);
}

TEST_F(FleetControl, WithoutGermanFleetsInTheWatchedAreasTheChainStays) {
  DeleteUnit(german_, false, false);
  Recount();
  EXPECT_FALSE(WaGermanFleetsPresent());
  Task(27);
  Task(371);
  Task(59);
  gWaFleetSeaArea = 27;
  WaFleetControl();
  EXPECT_EQ(gWaFleetSeaArea, 27u);
  EXPECT_EQ(Fleets(371) + Fleets(59) + Fleets(74), 0);
}

TEST_F(FleetControl, TheWatchCountsWarshipsButNotTransports) {
  const struct {
    uint32_t type;
    bool present;
  } cases[] = {{UNIT_CARRIER_FLEET, true}, {UNIT_HEAVY_FLEET, true},   {UNIT_LIGHT_FLEET, true},
               {UNIT_SUBMARINE_FLEET, true}, {UNIT_TRANSPORT_FLEET, false}};
  for (const auto& c : cases) {
    SetUp();
    DeleteUnit(german_, false, false);
    Unit(c.type, PLAYER_GER, 59);
    Recount();
    EXPECT_EQ(WaGermanFleetsPresent(), c.present) << c.type;
  }
}

TEST_F(FleetControl, NothingIsTouchedOnceGermanyIsOut) {
  gPlayerOut[PLAYER_GER] = 1;
  gAiIgnoreTheatre = 7;
  gAiNationFilter = 5;
  Task(27);
  WaFleetControl();
  EXPECT_EQ(gAiIgnoreTheatre, 7);
  EXPECT_EQ(gAiNationFilter, 5u);
  EXPECT_EQ(gWaFleetSeaArea, 27u);
  EXPECT_EQ(Fleets(27), 9);
  gPlayerOut[PLAYER_GER] = 0;
}

TEST_F(FleetControl, ARunThatDeploysNothingLeavesTheBritishFilterAndNoTheatreFilter) {
  DeleteUnit(german_, false, false);
  Recount();
  gAiTheatreFilter = 3;
  gAiNationFilter = 0;
  WaFleetControl();
  EXPECT_EQ(gAiTheatreFilter, 0u);
  EXPECT_EQ(gAiNationFilter, 37u);
  EXPECT_EQ(gAiIgnoreTheatre, 0);
}

// The station in the Faroes Gap (20): seas 20 - 21, Scotland (24) beside 21
// with a heavy bomber; a heavy and two light fleets in 21, and a carrier
// with its airgroup in 21 or in 20.
class FaroesGap : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    gCurrentPlayer = PLAYER_UN;
    gYear = 1941;
    Area(20, PLAYER_NONE, AREA_KIND_SEA);
    Area(21, PLAYER_NONE, AREA_KIND_SEA);
    Link(20, 21);
    Area(24, PLAYER_UN, 2);
    Link(24, 21, 3);
    Area(65, PLAYER_NEU, 2);
    for (uint32_t t = UNIT_CARRIER_FLEET; t <= UNIT_SUBMARINE_FLEET; ++t) SetTypeValue(t, ATTR_SPEED, 6);
    SetTypeValue(UNIT_CARRIER_AIRGROUP, ATTR_SPEED, 4);
    SetTypeValue(UNIT_HEAVY_BOMBER, ATTR_SPEED, 6);
    Unit(UNIT_HEAVY_FLEET, PLAYER_UN, 21);
    Units(UNIT_LIGHT_FLEET, PLAYER_UN, 21, 2);
    gWaFleetSeaArea = 27;
  }
  void Carrier(uint32_t area) { LoadOnto(Unit(UNIT_CARRIER_FLEET, PLAYER_UN, area), Unit(UNIT_CARRIER_AIRGROUP, PLAYER_UN, area)); }
};

TEST_F(FaroesGap, TheStationTakesACarrierOrElseABomberAndNothingWhenACarrierIsThere) {
  const struct {
    const char* name;
    uint32_t carrierArea;  // 0 none
    int32_t carriers, lights, bombers;
  } cases[] = {
      {"a carrier in reach ends the block", 21, 1, 1, 0},
      {"no carrier: the bomber flies", 0, 0, 1, 1},
      {"a carrier already there: nothing comes", 20, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    Unit(UNIT_HEAVY_BOMBER, PLAYER_UN, 24);
    if (c.carrierArea != 0) Carrier(c.carrierArea);
    Recount();
    WaFleetControl();
    EXPECT_EQ(Here(20, PLAYER_UN, UNIT_CARRIER_FLEET), c.carriers) << c.name;
    EXPECT_EQ(Here(20, PLAYER_UN, UNIT_LIGHT_FLEET), c.lights) << c.name;
    EXPECT_EQ(Here(20, PLAYER_UN, UNIT_HEAVY_BOMBER), c.bombers) << c.name;
  }
}

TEST_F(FaroesGap, AGermanFighterBesideTheLowCountriesKeepsTheStationAt20) {
  // With 65 Western Allied the North Sea (23) is guarded instead, unless
  // Germany has a fighter in 66.
  Area(23, PLAYER_NONE, AREA_KIND_SEA);
  Area(66, PLAYER_GER, 2);
  gAreas[65].owner = PLAYER_UN;
  Unit(UNIT_FIGHTER, PLAYER_GER, 66);
  Carrier(21);
  Recount();
  WaFleetControl();
  EXPECT_EQ(Here(20, PLAYER_UN, UNIT_CARRIER_FLEET), 1);
}

TEST_F(FaroesGap, OnTheFirstTurnOf1940TheSubmarinesInTheGapPutIntoEngland) {
  const struct {
    int32_t year, turn, left;
  } cases[] = {{1940, 1, 0}, {1940, 2, 3}, {1941, 1, 3}};
  for (const auto& c : cases) {
    SetUp();
    Area(25, PLAYER_UN, 2);
    Link(25, 20, 3);
    gAreas[25].portCount = 1;
    Units(UNIT_SUBMARINE_FLEET, PLAYER_UN, 20, 3);
    Recount();
    gYear = c.year;
    gTurn = c.turn;
    WaFleetControl();
    EXPECT_EQ(Here(20, PLAYER_UN, UNIT_SUBMARINE_FLEET), c.left) << c.year << " turn " << c.turn;
  }
}

TEST_F(FleetControl, ResupplyServesOnlyTheOwnersUnitsOutOfSupplyThere) {
  Area(30, PLAYER_UN, 2);
  Area(31, PLAYER_UN, 2);
  const uint32_t out = Unit(UNIT_INFANTRY, PLAYER_UN, 30);
  const uint32_t supplied = Unit(UNIT_INFANTRY, PLAYER_UN, 30);
  const uint32_t elsewhere = Unit(UNIT_INFANTRY, PLAYER_UN, 31);
  const uint32_t german = Unit(UNIT_INFANTRY, PLAYER_GER, 30);
  Units(UNIT_SUPPLY, PLAYER_UN, 30, 3);
  Units(UNIT_SUPPLY, PLAYER_UN, 31, 3);
  for (uint32_t id : {out, elsewhere, german}) gUnits[id].supplied = 0;
  gUnits[supplied].supplied = 1;
  Recount();
  AiResupplyUnitsInArea(30, PLAYER_UN);
  Recount();
  EXPECT_GE(gUnits[out].supplied, 1);
  EXPECT_EQ(gUnits[elsewhere].supplied, 0);
  EXPECT_EQ(gUnits[german].supplied, 0);
  EXPECT_EQ(Here(31, PLAYER_UN, UNIT_SUPPLY), 3) << "nothing is taken from another area";
}

// The northern sea: the Norwegian Sea (19) and the Barents Sea (349) beside
// each other and the Faroes Gap (20), a German submarine in 350 between
// them; the Western Allied carrier, two heavy fleets and a light fleet in
// sea 360 beside both; a convoy waits in 20 (its lane's task). The
// light fleet shows the northern block: the escort of a bare convoy in 349
// sends a heavy fleet but no light one against a single submarine. With 65 Western
// and no North Sea on this map the station at 20 stays out of the way.
class NorthernSea : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    gCurrentPlayer = PLAYER_UN;
    gYear = 1941;
    for (uint32_t s : {19u, 349u, 350u, 20u, 360u}) Area(s, PLAYER_NONE, AREA_KIND_SEA);
    Link(19, 349);
    Link(19, 350);
    Link(349, 350);
    Link(19, 20);
    Link(360, 19);
    Link(360, 349);
    Area(65, PLAYER_UN, 2);
    Area(112, PLAYER_SOV, 2);
    for (uint32_t t = UNIT_CARRIER_FLEET; t <= UNIT_SUBMARINE_FLEET; ++t) SetTypeValue(t, ATTR_SPEED, 6);
    SetTypeValue(UNIT_CARRIER_AIRGROUP, ATTR_SPEED, 4);
    LoadOnto(Unit(UNIT_CARRIER_FLEET, PLAYER_UN, 360), Unit(UNIT_CARRIER_AIRGROUP, PLAYER_UN, 360));
    Units(UNIT_HEAVY_FLEET, PLAYER_UN, 360, 2);
    Unit(UNIT_LIGHT_FLEET, PLAYER_UN, 360);
    Unit(UNIT_SUBMARINE_FLEET, PLAYER_GER, 350);
    gAiTransportTasks[20] = AiTransportTask{9, 1};
    gWaFleetSeaArea = 27;
  }
};

TEST_F(NorthernSea, TheNorthernSeaNeedsThreeEscortsUnlessAConvoyToArchangelIsThere) {
  const struct {
    const char* name;
    bool germanyAtWarWithSoviets;  // the northern sea is 349, else 19
    uint32_t archangelOwner;
    bool convoyIn349;
    int32_t escortsIn20;
    uint32_t sea;
    bool lightComes;
  } cases[] = {
      {"19 with three escorts", false, PLAYER_SOV, false, 3, 19, true},
      {"19 without them", false, PLAYER_SOV, true, 0, 19, false},
      {"349 with the convoy, Archangel Soviet", true, PLAYER_SOV, true, 0, 349, true},
      {"349 without the convoy", true, PLAYER_SOV, false, 0, 349, false},
      {"349 with the convoy, Archangel not Soviet", true, PLAYER_UN, true, 0, 349, false},
  };
  for (const auto& c : cases) {
    SetUp();
    gNations[PLAYER_GER].atWar[PLAYER_SOV] = c.germanyAtWarWithSoviets ? 1 : 0;
    gAreas[112].owner = c.archangelOwner;
    if (c.convoyIn349) Unit(UNIT_TRANSPORT_FLEET, PLAYER_UN, 349);
    Units(UNIT_LIGHT_FLEET, PLAYER_UN, 20, static_cast<uint32_t>(c.escortsIn20));
    Recount();
    WaFleetControl();
    EXPECT_EQ(Here(c.sea, PLAYER_UN, UNIT_LIGHT_FLEET) >= 1, c.lightComes) << c.name;
  }
  gNations[PLAYER_GER].atWar[PLAYER_SOV] = 0;
}

}  // namespace
