/*
 * Builds the table of operations through which the support scripts move, fight, fill garrisons and
 * hold builds. Defaults points the entries at the shared functions, with small adapters where an
 * argument must be fixed or a global supplied. The scripts look up gWaSupportOps at each call, so
 * replacing an entry changes what every later call through it does. ResetWaSupportOps puts the
 * whole set back.
 */
#include "ai/westernallies/support/support_ops.h"

#include "ai/shared/assault/assault.h"
#include "ai/shared/attack/air_strikes.h"
#include "ai/shared/front/regroup.h"
#include "ai/shared/frame/turn_entry.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/attack/land_attack.h"
#include "ai/shared/frame/side_plans.h"
#include "ai/shared/garrison/garrison_fills.h"
#include "ai/shared/garrison/garrison_needs.h"
#include "ai/shared/gather/gather.h"
#include "ai/shared/landing/sea_invasion.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/plans/side_helpers.h"
#include "ai/shared/sea/sea_control.h"
#include "ai/shared/threat/threat_measures.h"
#include "ai/shared/transport/transfers.h"
#include "ai/shared/transport/transport_tasks.h"
#include "ai/westernallies/convoys/convoy_plan.h"
#include "ai/westernallies/raids/carrier_raid.h"
#include "engine/random.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "rules/combat/battle_driver.h"
#include "rules/movement/move_execution.h"
#include "rules/movement/move_undo.h"
#include "rules/movement/transport.h"

namespace {

// Looks up gAiSidePlans when it is called, not when the table is built. A later change to the side
// plans is therefore followed, and the order in which the two globals are initialised does not
// matter.
void ClearWantsKeepMilitia(uint32_t area) { gAiSidePlans.AiClearWantsKeepMilitia(area); }
// Fits the longer MoveTransportsBySea to the table's six arguments by fixing the last two at false
// and nullptr. A script that needs other values for them cannot go through this entry.
int32_t Convoy(uint32_t player, uint32_t from, uint32_t to, int32_t need, bool returnLeg, int32_t maxDistance) {
  return MoveTransportsBySea(player, from, to, need, returnLeg, maxDistance, false, nullptr);
}

// Supplies gRandom, so scripts pass only the limit and their draws come from that one generator.
int32_t DrawBelow(int32_t n) { return RandomBelow(gRandom, n); }

WaSupportOps Defaults() {
  // The braces zero every member first. An operation added to WaSupportOps but not assigned below
  // would stay empty, and calling it would fail at run time, not at compile time.
  WaSupportOps ops{};
  ops.AiSendUnits = AiSendUnits;
  ops.AiMoveUnitsOnePass = AiMoveUnitsOnePass;
  ops.AiStratMoveUnits = AiStratMoveUnits;
  ops.AiFlyUnitsOffCarriers = AiFlyUnitsOffCarriers;
  ops.AiTakeBackMoves = AiTakeBackMoves;
  ops.UndoStackMove = UndoStackMove;
  ops.MoveUnit = MoveUnit;
  ops.AiClearSeaArea = AiClearSeaArea;
  ops.AiDeployToSeaArea = AiDeployToSeaArea;
  ops.AiGatherInRings = AiGatherInRings;
  ops.AiMoveTypeIntoSea = AiMoveTypeIntoSea;
  ops.AiGatherUnits = AiGatherUnits;
  ops.AiDispatchShips = AiDispatchShips;
  // One of the three entries, with AiClearWantsKeepMilitia and RandomBelow, that go through an
  // adapter above; the others take the function of the same name directly.
  ops.MoveTransportsBySea = Convoy;
  ops.ClearConvoyRoutes = ClearConvoyRoutes;
  ops.AiReleaseAllTransports = AiReleaseAllTransports;
  ops.AiMoveFleetsBetween = AiMoveFleetsBetween;
  ops.AiSeaOperation = AiSeaOperation;
  ops.AiTransferForces = AiTransferForces;
  ops.AiTransferForcesToAlly = AiTransferForcesToAlly;
  ops.AiStratTransferForces = AiStratTransferForces;
  ops.AiComputeGarrisonNeeds = AiComputeGarrisonNeeds;
  ops.AiFillGarrison = AiFillGarrison;
  ops.AiFillGarrisonAnyDistance = AiFillGarrisonAnyDistance;
  ops.AiClearWantsKeepMilitia = ClearWantsKeepMilitia;
  ops.AttackArea = AttackArea;
  ops.AiAttackArea = AiAttackArea;
  ops.AiPlanAttack = AiPlanAttack;
  ops.AiAirStrikeSequence = AiAirStrikeSequence;
  ops.AiBombInstallations = AiBombInstallations;
  ops.AiHoldBuilds = AiHoldBuilds;
  ops.AiCancelBuildsOfType = AiCancelBuildsOfType;
  ops.AiAttackPotential = AiAttackPotential;
  ops.SharedResourceGrid = SharedResourceGrid;
  ops.AiGroupLandStrength = AiGroupLandStrength;
  ops.AiFillReachAll = AiFillReachAll;
  ops.AiFillReachOfType = AiFillReachOfType;
  ops.AiAirAttackOnFleet = AiAirAttackOnFleet;
  ops.AiSeaOperationPostwar = AiSeaOperationPostwar;
  ops.AiSeaOperationThreeLegs = AiSeaOperationThreeLegs;
  ops.AiAirStrikeOnArea = AiAirStrikeOnArea;
  ops.AiGatherDefenders = AiGatherDefenders;
  ops.AiFillOwnerGarrison = AiFillOwnerGarrison;
  ops.AiDoubleGarrisonWant = AiDoubleGarrisonWant;
  ops.AiTripleGarrisonWant = AiTripleGarrisonWant;
  ops.AiSetFrontWants = AiSetFrontWants;
  ops.AiSetSupplyWant = AiSetSupplyWant;
  ops.AiRepairRail = AiRepairRail;
  ops.AiAssaultArea = AiAssaultArea;
  ops.AiAssaultAreaByMajority = AiAssaultAreaByMajority;
  ops.AiAssaultAreaAndNeighbour = AiAssaultAreaAndNeighbour;
  ops.AiAdvanceAlongRoute = AiAdvanceAlongRoute;
  ops.AiOccupyEmptyArea = AiOccupyEmptyArea;
  ops.AiOccupyEmptyNeighbours = AiOccupyEmptyNeighbours;
  ops.AiAttackEnemyNeighbours = AiAttackEnemyNeighbours;
  ops.WaCarrierRaidFromSea = WaCarrierRaidFromSea;
  ops.WaConvoyPlan = WaConvoyPlan;
  ops.AiReloadCarriers = AiReloadCarriers;
  ops.AiReturnUnits = AiReturnUnits;
  ops.RandomBelow = DrawBelow;
  return ops;
}

}  // namespace

// Filled during static initialisation, so the scripts need no set-up call before their first step.
// Code that runs earlier, in the initialiser of another translation unit, cannot count on the
// entries being there.
WaSupportOps gWaSupportOps = Defaults();

// Assigns into the existing object, so references handed out by the scripts' Ops() stay valid. All
// entries go back together, including any that were replaced on purpose.
void ResetWaSupportOps() { gWaSupportOps = Defaults(); }
