/*
 * Binds the operations used by the Western Allied plans in Europe to the shared functions, and
 * tests whether an area is held by an enemy. Callers go through gWaEuropeOperations, a changeable
 * copy of the constant kOperations, so an entry can be replaced without touching the callers. A
 * replaced entry stays in force until ResetWaEuropeOperations copies the whole constant table
 * back.
 */
#include "ai/westernallies/europe/europe_operations.h"

#include "ai/shared/assault/assault.h"
#include "ai/shared/attack/air_strikes.h"
#include "ai/shared/attack/land_attack.h"
#include "ai/shared/front/front_pass.h"
#include "ai/shared/garrison/garrison_fills.h"
#include "ai/shared/garrison/garrison_needs.h"
#include "ai/shared/gather/gather.h"
#include "ai/shared/landing/landing_preparation.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/plans/side_helpers.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/sea/sea_control.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/shared/threat/threat_measures.h"
#include "ai/shared/transport/transfers.h"
#include "ai/shared/transport/transport_tasks.h"
#include "ai/westernallies/convoys/convoy_plan.h"
#include "ai/westernallies/convoys/laid_route.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "rules/movement/transport.h"

namespace {

// The entries bind by position, so their order must match the fields of WaEuropeOperations. The
// compiler can't catch every mix-up: AiTransferForces and AiStratTransferSurplus have the same
// signature and could trade places unnoticed.
constexpr WaEuropeOperations kOperations = {
    AiSendUnits,
    AiAmphibiousMove,
    AiTransferForces,
    AiTransferForcesWithType,
    AiStratTransferForces,
    AiStratTransferSurplus,
    AiMoveFleetsBetween,
    AiFlyUnitsOffCarriers,
    AiTakeBackMoves,
    AiHasAdjacentLandForces,
    AiAttackPotential,
    AiClearSeaArea,
    MoveTransportsBySea,
    WaClearLaidRoute,
    AiConvoyRouteRetry,
    AiReleaseAllTransports,
    AiReleaseTransportsNear,
    AiCollectTransports,
    WaConvoysTo317And56,
    WaConvoysTo25And99,
    AiGatherUnits,
    AiGatherInRings,
    AiDeployToSeaArea,
    AiGatherDefenders,
    AiComputeGarrisonNeeds,
    AiTripleGarrisonWant,
    AiFillGarrison,
    AiClearWantsKeepMilitia,
    AiFillReachLandAir,
    AiFillReachAll,
    AiAirStrikeOnArea,
    AiAirStrikeSequence,
    AiPreInvasionStrikes,
    AiAirAttackOnFleet,
    AiPlanAttack,
    AiAttackFromStaging,
    AiAssaultArea,
    AiAttackArea,
    AiOccupyEmptyArea,
    AiAttackAndConsolidate,
    AiOrderAttack,
};

}  // namespace

WaEuropeOperations gWaEuropeOperations = kOperations;

void ResetWaEuropeOperations() { gWaEuropeOperations = kOperations; }

bool WaEnemyHeld(uint32_t area) {
  // The map check comes first because the owner is then read from gAreas by index.
  if (!IsMapArea(area)) return false;
  const uint32_t owner = gAreas[area].owner;
  return owner != PLAYER_UN && AiAtWarOver(area, PLAYER_UN, owner);
}
