#pragma once
// The small map of the side plans' tests: the garrison tests' map with the
// enemy's attack potential scripted by area through the estimate hook, so
// that a test says how threatened each area is.

#include <map>

#include "rules/hooks/ai_hooks.h"
#include "rules/movement/area_distance.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

struct ScriptedThreats {
  std::map<uint32_t, int32_t> winAt;  // by area; 0 elsewhere
  std::map<uint32_t, int> asked;      // estimates by area
};
inline ScriptedThreats gSideThreats;

inline int32_t SideThreatEstimate(uint32_t, uint32_t area, int32_t* dealt, int32_t* taken, uint32_t, int32_t,
                                  const uint32_t*, int32_t) {
  ++gSideThreats.asked[area];
  *dealt = 0;
  *taken = 0;
  const auto it = gSideThreats.winAt.find(area);
  return it != gSideThreats.winAt.end() ? it->second : 0;
}

class SideMap : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    ResetAiHooks();
    gSideThreats = ScriptedThreats{};
    gAiHooks.EstimateCombat = SideThreatEstimate;
    SetTypeValue(UNIT_INFANTRY, ATTR_LAND_ATTACK, 2);  // so that infantry has land power
  }
  void TearDown() override {
    ResetAiHooks();
    GarrisonMap::TearDown();
  }
  // The counts and distances as the rules keep them before a walk.
  static void Ready() {
    Recount();
    ClearAllAreaDistances();
  }
};
