#pragma once
// Hand-made maps for the movement tests: cleared tables, the game tests' unit
// types (factories immobile, class 5), links made both ways with a
// connection kind, units placed by hand, and the movement hooks at their
// stand-ins (nothing intercepts) with empty caches.

#include <gtest/gtest.h>

#include <cstring>

#include "../game/game_fixture.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/area_status.h"
#include "game/scenario/scenario_hooks.h"
#include "game/state/hooks.h"
#include "game/save/save_game.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/movement_hooks.h"
#include "rules/movement/path_search.h"
#include "rules/movement/step_cost.h"

// Adds b to a's neighbour list with the connection kind; the slot it took.
inline int32_t AddNeighbour(uint32_t a, uint32_t b, uint16_t kind) {
  AreaRecord& r = gAreas[a];
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    if (r.neighbours[k] == 0) {
      r.neighbours[k] = static_cast<int16_t>(b);
      r.sideKinds[k] = kind;
      return static_cast<int32_t>(k);
    }
  }
  return -1;
}

// A link listed by both areas.
inline void Link(uint32_t a, uint32_t b, uint16_t kind = 0) {
  AddNeighbour(a, b, kind);
  AddNeighbour(b, a, kind);
}

// A map of 499 areas on which a search must hold far more than 500 queue
// entries at once: a spine of kind-7 links (cost 1), and in each group of
// five spine areas eleven side areas linked to all five, the links getting
// cheaper along the spine (MOVECOST 90, 70, 50, 30, 10), so that every side
// area is reached again and again with a better budget before it settles.
// Returns the last spine area; the spine runs from area 1.
inline uint32_t BuildQueueStressMap() {
  std::memset(gAreas, 0, sizeof gAreas);
  constexpr uint32_t kCosts[5] = {90, 70, 50, 30, 10};
  uint32_t next = 1;
  uint32_t previous = 0;
  uint32_t last = 0;
  while (next + 16 <= AREA_SLOTS) {
    uint32_t spine[5];
    for (uint32_t j = 0; j < 5; ++j) {
      spine[j] = next++;
      MakeArea(spine[j], PLAYER_GER, 2);
      gAreas[spine[j]].moveCost = kCosts[j];
      if (previous != 0) Link(previous, spine[j], 7);
      previous = spine[j];
    }
    for (uint32_t l = 0; l < 11; ++l) {
      const uint32_t side = next++;
      MakeArea(side, PLAYER_GER, 2);
      gAreas[side].moveCost = 99;
      for (uint32_t j = 0; j < 5; ++j) Link(spine[j], side, 0);
    }
    last = previous;
  }
  gAreaCount = next;
  return last;
}

class MovementMap : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearGameTables();
    InstallRecordingHooks();
    gGameHooks.RecomputeAreaStatus = RecomputeAreaStatus;
    InstallUnitTypes();
    SetTypeValue(UNIT_FACTORY, ATTR_CLASS, 5);
    SetStandardSides();
    ResetMovementHooks();
    ResetTurnHooks();
    ClearAllAreaDistances();
    ClearUnitPaths();
    gAltKeyHeld = 0;
    gCurrentPlayer = PLAYER_GER;
    gMonth = 4;
    gYear = 1940;
  }

  void TearDown() override {
    ResetMovementHooks();
    ResetTurnHooks();
    ResetSaveHooks();  // InstallMovementHooks fills these too
    ResetPoliticalEventHooks();
    ResetGameHooks();
    ResetScenarioHooks();
    ClearAllAreaDistances();
    ClearUnitPaths();
    gAltKeyHeld = 0;
  }

  // An area of the map (gAreaCount grows to hold it).
  static void Area(uint32_t id, uint32_t owner, uint32_t kind, uint32_t moveCost = 1) {
    MakeArea(id, owner, kind, owner == PLAYER_UN ? 9 : 1);
    gAreas[id].moveCost = moveCost;
    if (gAreaCount <= id) gAreaCount = id + 1;
  }

  // A unit placed in the area, its home there.
  static uint32_t Unit(uint32_t type, uint32_t owner, uint32_t area) {
    const uint32_t id = AllocUnit(owner, type);
    gUnits[id].nation = owner == PLAYER_UN ? 9 : 1;
    PlaceUnit(id, area, true, false);
    gUnits[id].homeArea = area;
    return id;
  }
};
