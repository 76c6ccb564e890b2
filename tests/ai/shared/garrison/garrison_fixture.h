#pragma once
// The small map of the garrison and gathering tests: the computer
// opponent's map fixture with the garrison operations' hooks at their
// installed state, and helpers to write and read wants.

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "ai/shared/garrison/garrison_fills.h"
#include "game/records/ai_tables.h"
#include "game/state/area_status.h"
#include "rules/turn/phase_machine.h"
#include "tests/ai/shared/ai_map_fixture.h"

class GarrisonMap : public AiMap {
 protected:
  void SetUp() override {
    AiMap::SetUp();
    ResetAiGarrisonHooks();
    gPhase = PHASE_MOVEMENT;
  }
  void TearDown() override {
    ResetAiGarrisonHooks();
    AiMap::TearDown();
  }

  static int32_t& W(uint32_t area, uint32_t type) { return gAiGarrisonTable[area].words[type]; }
  static void Want(uint32_t area, std::initializer_list<std::pair<uint32_t, int32_t>> wants) {
    for (auto [type, n] : wants) W(area, type) = n;
  }
  // The areas' unit counts, as the rules keep them in play.
  static void Recount() { RecomputeAreaStatus(0); }
  static int32_t Here(uint32_t area, uint32_t player, uint32_t type) { return gAreas[area].unitCount[type][player]; }
  static std::vector<uint32_t> Units(uint32_t type, uint32_t owner, uint32_t area, uint32_t n) {
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < n; ++i) ids.push_back(Unit(type, owner, area));
    return ids;
  }
};
