/*
 * Wires the movement rules to the layers around them through function pointers.
 * InstallMovementHooks puts movement functions into the game, scenario, turn and political event
 * hook tables, with small adapters where a signature differs. In the other direction the path
 * search calls out through gMovementHooks, which is filled at start-up and needs no install call.
 */
#include "rules/movement/movement_hooks.h"

#include "game/scenario/scenario_hooks.h"
#include "rules/combat/opportunity_combat.h"
#include "game/state/hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/interception.h"
#include "rules/movement/move_check.h"
#include "rules/movement/path_search.h"
#include "rules/movement/move_undo.h"
#include "rules/movement/spotting.h"
#include "rules/movement/supply_spending.h"
#include "rules/movement/transport.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/politics/political_event_hooks.h"

namespace {

// Entries are positional, in the field order of MovementHooks; a pointer added there without an
// entry here would be null.
constexpr MovementHooks kStandIns = {
    MoveStep,           // MoveStep (the movement rules' own)
    CanIntercept,       // CanIntercept (rules/combat/opportunity_combat.h)
    OpportunityCombat,  // OpportunityCombat
    ShowInterception,   // ShowInterception
};

// The economy asks whether a unit may stand in its area in its combat class.
bool MayStandIn(uint32_t area, uint32_t unit, uint32_t combatClass, int32_t allowCarrier, int32_t ignoreEngaged) {
  return CanUnitEnterArea(area, unit, combatClass, allowCarrier != 0, ignoreEngaged != 0);
}

// The hook passes the area first, UpdateSpotting takes the player first; both are uint32_t, so a
// swap would compile unnoticed.
int32_t SpotAreas(uint32_t area, uint32_t player, int32_t reset, uint32_t reportPlayer) {
  return UpdateSpotting(player, area, reset != 0, reportPlayer) ? 1 : 0;
}

void UndoWholeMove(uint32_t unit) { UndoUnitMove(unit, false, 0, false); }

// Reusing a kept path does not compare the map's links or owners, so the paths are dropped along
// with the distances.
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
  gGameHooks.CheckCarriedOnEnter = CheckCarriedOnEnter;
  gGameHooks.AssignTransport = AssignTransport;
  gTurnHooks.CanUnitEnterArea = MayStandIn;
  gPoliticalEventHooks.CanMoveUnit = CanMoveUnit;
  gTurnHooks.UpdateSpotting = SpotAreas;
  gGameHooks.UndoUnitMove = UndoWholeMove;
  gTurnHooks.CoverSupplyDeficits = CoverSupplyDeficits;
}
