#include "rules/movement/movement_hooks.h"

#include "game/scenario/scenario_hooks.h"
#include "game/state/hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/path_search.h"

namespace {

uint32_t NoInterceptors(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, bool, bool, bool, bool) { return 0; }

constexpr MovementHooks kStandIns = {
    NoInterceptors,  // MoveStep
};

void ClearMovementCaches() {
  ClearAllAreaDistances();
  ClearUnitPaths();
}

}  // namespace

MovementHooks gMovementHooks = kStandIns;

void ResetMovementHooks() { gMovementHooks = kStandIns; }

void InstallMovementHooks() {
  gGameHooks.InvalidateUnitPath = InvalidateUnitPath;
  gGameHooks.ClearMovementCaches = ClearMovementCaches;
  gScenarioHooks.ClearAreaDistances = ClearAreaDistances;
}
