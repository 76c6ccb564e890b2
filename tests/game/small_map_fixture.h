#pragma once
// A small hand-made map of ten areas, land and sea, with two sides:
//
//   1 Berlin (G, factory, rail) - 2 Ruhr (G, rail) - 3 Poland (G) - 10 Paris (G, rail)
//   |                            |
//   4 North Sea (sea) - 8 Norway (G, rail)
//   |                            9 Belgium (WA, rail) - 10
//   7 Channel (sea) - 5 London (WA, factory, rail) - 6 Scotland (WA, rail)
//
// Connections (both ways): 1-2, 1-4, 2-3, 2-9, 3-10, 4-7, 4-8, 5-6, 5-7,
// 7-9, 9-10. Germany (1) and Japan (2) are one side, the Western Allies (4)
// another. Nation 1 is German, nation 9 British; both yield 2 factory points.
// Recompute the area status after placing units.

#include <cstring>

#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "game_fixture.h"

class SmallMap : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearGameTables();
    InstallRecordingHooks();
    InstallUnitTypes();
    // The real area status, not the recorder: the figures are under test.
    gGameHooks.RecomputeAreaStatus = RecomputeAreaStatus;
    gAreaCount = 11;
    MakeArea(1, PLAYER_GER, 2, 1);
    MakeArea(2, PLAYER_GER, 2, 1);
    MakeArea(3, PLAYER_GER, 2, 1);
    MakeArea(4, PLAYER_NONE, AREA_KIND_SEA, 0);
    MakeArea(5, PLAYER_UN, 2, 9);
    MakeArea(6, PLAYER_UN, 2, 9);
    MakeArea(7, PLAYER_NONE, AREA_KIND_SEA, 0);
    MakeArea(8, PLAYER_GER, 2, 1);
    MakeArea(9, PLAYER_UN, 2, 9);
    MakeArea(10, PLAYER_GER, 2, 1);
    SetNeighbours(1, {2, 4});
    SetNeighbours(2, {1, 3, 9});
    SetNeighbours(3, {2, 10});
    SetNeighbours(4, {1, 8, 7});
    SetNeighbours(5, {6, 7});
    SetNeighbours(6, {5});
    SetNeighbours(7, {4, 5, 9});
    SetNeighbours(8, {4});
    SetNeighbours(9, {2, 7, 10});
    SetNeighbours(10, {9, 3});
    SetPorts(1, {4});
    SetPorts(5, {7});
    gAreas[1].moveCost = 2;
    gAreas[1].population = 5;
    gAreas[5].population = 4;

    SetStandardSides();
    gPlayerList[PLAYER_GER] = 1;
    gPlayerList[PLAYER_UN] = 9;
    gNations[1].controller = PLAYER_GER;
    gNations[1].factoryMultiplier = 2;
    gNations[9].controller = PLAYER_UN;
    gNations[9].factoryMultiplier = 2;
    gYear = 1940;
    gMonth = 3;

    berlinFactory = Make(UNIT_FACTORY, PLAYER_GER, 1, 1);
    Make(UNIT_RAIL_LINE, PLAYER_GER, 1, 1);
    Make(UNIT_RAIL_LINE, PLAYER_GER, 2, 1);
    Make(UNIT_RAIL_LINE, PLAYER_GER, 8, 1);
    Make(UNIT_RAIL_LINE, PLAYER_GER, 10, 1);
    Make(UNIT_FACTORY, PLAYER_UN, 5, 9);
    Make(UNIT_RAIL_LINE, PLAYER_UN, 5, 9);
    Make(UNIT_RAIL_LINE, PLAYER_UN, 6, 9);
    belgiumRail = Make(UNIT_RAIL_LINE, PLAYER_UN, 9, 9);
    RecomputeAreaStatus(0);
  }

  void TearDown() override { ResetGameHooks(); }

  uint32_t Make(uint32_t type, uint32_t owner, uint32_t area, uint32_t nation = 1) {
    const uint32_t id = AllocUnit(owner, type);
    EXPECT_NE(id, 0u);
    gUnits[id].nation = nation;
    PlaceUnit(id, area, true, false);
    return id;
  }

  // A stack of m units in one record.
  uint32_t MakeStack(uint32_t type, uint32_t owner, uint32_t area, int32_t m, uint32_t nation = 1) {
    const uint32_t id = Make(type, owner, area, nation);
    gUnits[id].multiplicity = m;
    return id;
  }

  uint32_t berlinFactory = 0;
  uint32_t belgiumRail = 0;
};
