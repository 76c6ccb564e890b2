#pragma once
// Hand-made maps for the computer opponent's tests: the movement tests' map
// (cleared tables, the game tests' unit types, links both ways) with the
// rules' own movement hooks, the computer opponent's tables cleared, and its
// message lines collected instead of shown.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/shared/frame/side_plans.h"
#include "ai/shared/tables/ai_tables.h"
#include "engine/wide.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/movement/movement_hooks.h"
#include "rules/turn/main_loop.h"
#include "tests/rules/movement_fixture.h"

inline std::vector<std::u16string> gAiMessages;

class AiMap : public MovementMap {
 protected:
  void SetUp() override {
    MovementMap::SetUp();
    gAiWorkState = AiWorkState{};
    gAiMessages.clear();
    ResetInterfaceHooks();
    ResetAiSidePlans();
    gInterfaceHooks.ShowAiMessagePopup = [](const char16_t* text) { gAiMessages.emplace_back(text); };
    gGameHooks.Milliseconds = [] { return 0u; };
    InstallMovementHooks();
    gAnimationCount = 0;
    gTurn = 3;
  }
  void TearDown() override {
    gAiWorkState = AiWorkState{};
    ResetInterfaceHooks();
    ResetAiSidePlans();
    MovementMap::TearDown();
  }

  static std::vector<uint32_t> UnitsIn(uint32_t area, uint32_t owner, uint32_t type) {
    std::vector<uint32_t> out;
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      const UnitRecord& u = gUnits[id];
      if (IsUnitType(u.type) && u.area == area && u.owner == owner && u.type == type) out.push_back(id);
    }
    return out;
  }
};
