/*
 * Fills the table of function pointers through which the Western Allied Pacific code reaches the
 * shared operations and its own steps. Defaults builds a complete table; the global table is made
 * from it at start-up and ResetWaPacificOps makes it again. A caller that goes through
 * gWaPacificOps gets whatever entry stands there at that moment, so a replaced entry stays in
 * force until the reset.
 */
#include "ai/westernallies/pacific/pacific_ops.h"

#include "ai/shared/assault/assault.h"
#include "ai/shared/attack/air_strikes.h"
#include "ai/shared/attack/land_attack.h"
#include "ai/shared/frame/side_plans.h"
#include "ai/shared/front/front_pass.h"
#include "ai/shared/garrison/garrison_fills.h"
#include "ai/shared/gather/gather.h"
#include "ai/shared/landing/landing_preparation.h"
#include "ai/shared/landing/sea_invasion.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/sea/naval_strike.h"
#include "ai/shared/sea/sea_control.h"
#include "ai/shared/transport/transfers.h"
#include "ai/shared/transport/transport_tasks.h"
#include "ai/westernallies/bases/ferry_moves.h"
#include "ai/westernallies/convoys/laid_route.h"
#include "ai/westernallies/convoys/transport_upkeep.h"
#include "ai/westernallies/landing/landing_plan.h"
#include "ai/westernallies/pacific/forward_moves.h"
#include "ai/shared/threat/route_tests.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"

namespace {

// The side-plan call-back goes through gAiSidePlans, read at the call.
void ClearWantsKeepMilitia(uint32_t area) { gAiSidePlans.AiClearWantsKeepMilitia(area); }

// Members are assigned by name, so the order here need not follow the struct. The empty braces
// first set them all to null: a member added to the struct without a line here would stay null,
// and calling it would be undefined behaviour.
WaPacificOps Defaults() {
  WaPacificOps ops{};
  ops.AiSendUnits = AiSendUnits;
  ops.AiGatherUnits = AiGatherUnits;
  ops.AiGatherInRings = AiGatherInRings;
  ops.AiGatherShips = AiGatherShips;
  ops.AiDeployToSeaArea = AiDeployToSeaArea;
  ops.AiTakeBackMoves = AiTakeBackMoves;
  ops.AiTransferForces = AiTransferForces;
  ops.AiSendTransportsTo = AiSendTransportsTo;
  ops.AiReleaseTransportsNear = AiReleaseTransportsNear;
  ops.AiReleaseAllTransports = AiReleaseAllTransports;
  ops.AiCollectTransports = AiCollectTransports;
  ops.AiConvoyRouteRetry = AiConvoyRouteRetry;
  ops.WaClearLaidRoute = WaClearLaidRoute;
  ops.AiClearSeaArea = AiClearSeaArea;
  ops.AiSeaApproachSafe = AiSeaApproachSafe;
  ops.AiClearBusiestSeaNeighbour = AiClearBusiestSeaNeighbour;
  ops.AiClearSeaNeighbours = AiClearSeaNeighbours;
  ops.AiStrikeEnemyPlayer = AiStrikeEnemyPlayer;
  ops.AiAirNavalStrike = AiAirNavalStrike;
  ops.AiSeaOperation = AiSeaOperation;
  ops.AiSeaOperationTwoLegs = AiSeaOperationTwoLegs;
  ops.AiAttackFromStaging = AiAttackFromStaging;
  ops.AiPlanAttack = AiPlanAttack;
  ops.AiStrikeEnemyFleet = AiStrikeEnemyFleet;
  ops.AiAirStrikeOnArea = AiAirStrikeOnArea;
  ops.AiAttackArea = AiAttackArea;
  ops.AiPreInvasionStrikes = AiPreInvasionStrikes;
  ops.AiAirStrikeSequence = AiAirStrikeSequence;
  ops.AiOccupyEmptyArea = AiOccupyEmptyArea;
  ops.AiAttackAndConsolidate = AiAttackAndConsolidate;
  ops.AiAirborneAssault = AiAirborneAssault;
  ops.AiAssault = AiAssault;
  ops.AiFightInArea = AiFightInArea;
  ops.AiRepairRail = AiRepairRail;
  ops.AiSeaNeighbourToward = AiSeaNeighbourToward;
  ops.AiSeaNeighbourBySea = AiSeaNeighbourBySea;
  ops.SharedResourceGrid = SharedResourceGrid;
  ops.AiFillGarrison = AiFillGarrison;
  ops.AiFillGarrisonByConvoy = AiFillGarrisonByConvoy;
  // The wrapper is stored, not the pointer held in gAiSidePlans: a copy taken here would keep the
  // value from the moment Defaults ran, and a side plan installed later would not be reached.
  ops.AiClearWantsKeepMilitia = ClearWantsKeepMilitia;
  ops.AiFillReachAll = AiFillReachAll;
  ops.WaReleasePacificTransports = WaReleasePacificTransports;
  ops.WaGatherAt295 = WaGatherAt295;
  ops.WaForwardMoves = WaForwardMoves;
  ops.WaPrepareInvasionForce = WaPrepareInvasionForce;
  return ops;
}

}  // namespace

// No order holds between this initialiser and those of other source files, so a global constructor
// elsewhere must not call through the table.
WaPacificOps gWaPacificOps = Defaults();

// Assigns the whole table, so all replaced entries go at once.
void ResetWaPacificOps() { gWaPacificOps = Defaults(); }
