#pragma once
// A small battlefield for the combat tests: the movement tests' hand-made
// map with the game's own 1939 unit-type values, units in supply, the
// combat hooks at their stand-ins, an empty battle record, and dice that a
// test can fix die by die.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "../movement_fixture.h"
#include "engine/random.h"
#include "game/records/records.h"
#include "game/save/battle_state.h"
#include "rules/combat/battle_object.h"
#include "rules/combat/combat_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/movement/combat_support.h"

// Attribute values 0-16 of types 1-21 (the scenarios' standard levels).
inline constexpr int32_t kCombatTypeValues[21][17] = {
    {1, 2, 3, 1, 4, 2, 2, 1, 3, 0, 3, 1, 0, 4, 1, 1, 1},  // 1 carrier airgroup
    {1, 1, 2, 1, 4, 1, 2, 1, 3, 0, 3, 1, 0, 4, 1, 1, 1},  // 2 tactical bomber
    {1, 1, 1, 1, 4, 0, 4, 1, 3, 0, 4, 1, 0, 6, 1, 1, 2},  // 3 heavy bomber
    {1, 3, 1, 0, 1, 0, 2, 1, 3, 0, 2, 1, 0, 4, 1, 1, 1},  // 4 fighter
    {2, 0, 0, 0, 3, 0, 1, 1, 3, 0, 2, 1, 0, 3, 2, 1, 0},  // 5 infantry
    {2, 0, 0, 0, 2, 0, 1, 1, 2, 0, 1, 1, 0, 1, 2, 1, 0},  // 6 militia
    {2, 0, 0, 0, 2, 0, 1, 1, 3, 0, 2, 1, 0, 4, 2, 1, 0},  // 7 airborne
    {2, 0, 0, 0, 5, 0, 2, 2, 3, 1, 2, 2, 0, 5, 2, 1, 1},  // 8 armor
    {2, 0, 0, 0, 4, 0, 1, 3, 2, 0, 2, 1, 0, 3, 2, 1, 0},  // 9 artillery
    {2, 3, 0, 0, 1, 0, 1, 1, 2, 0, 2, 1, 0, 2, 2, 1, 0},  // 10 flak
    {2, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1, 2, 0, 0},  // 11 supply
    {3, 1, 1, 0, 0, 0, 8, 1, 3, 1, 3, 2, 0, 9, 3, 0, 1},  // 12 carrier fleet
    {3, 1, 5, 0, 3, 1, 7, 3, 2, 2, 4, 0, 0, 9, 3, 0, 1},  // 13 heavy fleet
    {3, 1, 3, 2, 1, 2, 8, 2, 3, 1, 2, 0, 0, 5, 3, 0, 1},  // 14 light fleet
    {3, 0, 0, 0, 0, 0, 6, 1, 2, 0, 2, 5, 2, 3, 3, 0, 1},  // 15 transport fleet
    {4, 0, 1, 1, 0, 3, 6, 1, 2, 0, 2, 0, 0, 4, 4, 0, 1},  // 16 submarine fleet
    {5, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 5, 0, 3, 5, 0, 0},  // 17 rail line
    {5, 0, 0, 0, 0, 0, 1, 0, 3, 1, 3, 5, 0, 8, 5, 0, 0},  // 18 factory
    {5, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 0, 3, 5, 0, 0},  // 19 resource
    {5, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 5, 0, 0},  // 20 population
    {5, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 5, 0, 0},  // 21 research point
};

inline void InstallCombatTypes() {
  for (uint32_t t = 1; t <= 21; ++t) {
    for (uint32_t a = 0; a < ATTRIBUTE_COUNT; ++a) SetTypeValue(t, a, kCombatTypeValues[t - 1][a]);
  }
}

// The die value in a unit's pool that reads as face k of a six-sided die.
inline uint16_t DieValue(int32_t face) { return static_cast<uint16_t>((face - 1) * 5462); }

// Areas: 1 German land, 2 Soviet land (the battlefield), 3 sea beside both,
// 4 German land behind 1, 5 Soviet land behind 2.
class CombatMap : public MovementMap {
 protected:
  void SetUp() override {
    MovementMap::SetUp();
    InstallCombatTypes();
    ResetCombatHooks();
    ResetInterfaceHooks();
    ResetNetHooks();
    std::memset(&gBattle, 0, sizeof gBattle);
    std::memset(gCombinedArmsNation, 0, sizeof gCombinedArmsNation);
    std::memset(gCombinedArmsInfantry, 0, sizeof gCombinedArmsInfantry);
    gCombinedArmsBonus = 0;
    gCombinedArmsLand = 1;
    gAttackKind = 0;
    gSimulatingCombat = 0;
    gOpportunityFire = 0;
    SeedTwister(gRandom, 1234);
    SeedTwister(gCombatRandom, 99);
    Area(1, PLAYER_GER, 2);
    Area(2, PLAYER_SOV, 2);
    Area(3, PLAYER_NONE, AREA_KIND_SEA);
    Area(4, PLAYER_GER, 2);
    Area(5, PLAYER_SOV, 2);
    gAreas[2].nation = 8;
    gAreas[5].nation = 8;
    gNations[1].controller = PLAYER_GER;
    gNations[8].controller = PLAYER_SOV;
    gNations[9].controller = PLAYER_UN;
    Link(1, 2);
    Link(1, 4);
    Link(2, 5);
    Link(1, 3);
    Link(2, 3);
    gBombardSuppressionRule[4] = 500;
  }

  void TearDown() override {
    ResetCombatHooks();
    ResetInterfaceHooks();
    ResetNetHooks();
    MovementMap::TearDown();
  }

  // A unit in supply, placed in the area.
  static uint32_t Fighting(uint32_t type, uint32_t owner, uint32_t area) {
    const uint32_t id = Unit(type, owner, area);
    gUnits[id].nation = owner == PLAYER_SOV ? 8 : (owner == PLAYER_UN ? 9 : 1);
    gUnits[id].supplied = 1;
    return id;
  }

  // The unit's next dice, in order.
  static void FixDice(uint32_t unit, std::initializer_list<int32_t> faces) {
    UnitDice& d = gUnits[unit].dice;
    d.count = 0;
    d.next = 0;
    for (int32_t f : faces) d.values[d.count++] = DieValue(f);
  }
};
