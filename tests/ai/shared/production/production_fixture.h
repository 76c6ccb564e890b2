#pragma once
// A hand-made map for the computer production tests: the computer
// opponent's test map with factory areas that may build every type (nation
// 1 is Germany's, 4 the Western Allies'), no end date and supplies required.

#include <gtest/gtest.h>

#include <cstring>

#include "ai/shared/production/build_lists.h"
#include "ai/shared/production/computer_production.h"
#include "ai/shared/production/computer_research.h"
#include "ai/shared/production/tallies.h"
#include "game/records/research_tables.h"
#include "tests/ai/shared/ai_map_fixture.h"

class ProductionMap : public AiMap {
 protected:
  void SetUp() override {
    AiMap::SetUp();
    ClearAiBuildList();
    ClearAiResearchList();
    ForgetAiProductionSession();
    for (uint32_t nation = 1; nation < NATION_SLOTS; ++nation) {
      gNations[nation].factoryMultiplier = 2;
      for (uint32_t t = 1; t < UNIT_FREE_SLOT; ++t) gBuildRestrict[nation][t] = 5;
    }
    gNations[1].controller = PLAYER_GER;
    gNations[4].controller = PLAYER_UN;
    gPlayerList[PLAYER_GER] = 1;
    gPlayerList[PLAYER_UN] = 4;
    SetTypeValue(UNIT_SUPPLY, ATTR_CLASS, 5);
    for (uint32_t t = 17; t <= 21; ++t) SetTypeValue(t, ATTR_CLASS, 5);
  }
  void TearDown() override {
    ClearAiBuildList();
    ClearAiResearchList();
    ForgetAiProductionSession();
    AiMap::TearDown();
  }

  // A land area of the owner with population 2 and an undamaged factory;
  // its tally marks the factory and the spare production.
  static uint32_t FactoryArea(uint32_t id, uint32_t owner, int32_t spare) {
    Area(id, owner, 2);
    gAreas[id].nation = owner == PLAYER_UN ? 4 : 1;
    gAreas[id].population = 2;
    Unit(UNIT_FACTORY, owner, id);
    RecomputeAreaStatus(0);
    gAiAreaTally[id].factories = 1;
    gAiAreaTally[id].spare = spare;
    return id;
  }

  // Units of the player under construction in the area.
  static int32_t Building(uint32_t player, uint32_t area, uint32_t type) {
    int32_t n = 0;
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      const UnitRecord& u = gUnits[id];
      if (IsUnitType(u.type) && u.owner == player && u.type == type && u.buildRemaining != 0 && u.buildArea == area) {
        ++n;
      }
    }
    return n;
  }

  static AiTurnWords Words(int32_t left) {
    AiTurnWords w{};
    w.words[AI_PROD_WORD_LEFT] = static_cast<uint32_t>(left);
    w.words[AI_PROD_WORD_START_LEFT] = static_cast<uint32_t>(left);
    return w;
  }
};
