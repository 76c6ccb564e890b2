/*
 * Builds the table through which the German steps reach the shared operations. Most entries point
 * straight at the shared function of the same name, while three go through small wrappers that
 * look up gAiSidePlans at the time of the call. The table is filled once during program start and
 * can be refilled at any time, which undoes whatever entries were replaced in between.
 */
#include "ai/sides/german/german_step_ops.h"

#include "ai/shared/assault/assault.h"
#include "ai/shared/attack/attack_force.h"
#include "ai/shared/frame/side_plans.h"
#include "ai/shared/garrison/garrison_fills.h"
#include "ai/shared/garrison/garrison_needs.h"
#include "ai/shared/gather/gather.h"
#include "ai/shared/landing/sea_invasion.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/plans/side_helpers.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/sea/sea_control.h"
#include "ai/shared/threat/threat_measures.h"
#include "ai/shared/transport/transfers.h"
#include "ai/sides/german/german_defence_chain.h"
#include "rules/combat/battle_driver.h"
#include "rules/movement/move_execution.h"
#include "rules/turn/main_loop.h"
#include "rules/war_end/surrender.h"

namespace {

// The side-plan call-backs go through gAiSidePlans, read at the call.
bool ClearCoreAreas() { return gAiSidePlans.GermanClearCoreAreas(); }
// Storing the pointer from gAiSidePlans in the table instead would freeze the value it had when
// the table was built, and a side plan installed later would be ignored.
void ClearWantsKeepMilitia(uint32_t area) { gAiSidePlans.AiClearWantsKeepMilitia(area); }
void CoastalThreatWants(uint32_t area, uint32_t player, uint32_t enemy) {
  gAiSidePlans.AiCoastalThreatWants(area, player, enemy);
}

GermanStepOps Defaults() {
  // The braces set every pointer to null first. An operation added to the struct therefore needs a
  // line here as well, or the first step to call it would jump through a null pointer.
  GermanStepOps ops{};
  ops.AiDeployToSeaArea = AiDeployToSeaArea;
  ops.AiSendUnits = AiSendUnits;
  ops.AiFlyUnits = AiFlyUnits;
  ops.AiFlyUnitsOffCarriers = AiFlyUnitsOffCarriers;
  ops.AiMoveUnits = AiMoveUnits;
  ops.AiClearSeaArea = AiClearSeaArea;
  ops.AiGatherInRings = AiGatherInRings;
  ops.AiGatherUnits = AiGatherUnits;
  ops.AiFillReachAtFleets = AiFillReachAtFleets;
  ops.AiFillReachOfType = AiFillReachOfType;
  ops.AiFillReachLandAir = AiFillReachLandAir;
  ops.AiComputeGarrisonNeeds = AiComputeGarrisonNeeds;
  ops.AiFillGarrison = AiFillGarrison;
  ops.AiFillGarrisonInTheatre = AiFillGarrisonInTheatre;
  ops.AiFillGarrisonAnyDistance = AiFillGarrisonAnyDistance;
  ops.AiFillOwnerGarrison = AiFillOwnerGarrison;
  ops.AiTripleGarrisonWant = AiTripleGarrisonWant;
  ops.AiTripleAirWant = AiTripleAirWant;
  ops.AiSetSupplyWant = AiSetSupplyWant;
  // This entry, AiCoastalThreatWants and GermanClearCoreAreas take the local wrappers, not a
  // shared function; keep it so when editing the list.
  ops.AiClearWantsKeepMilitia = ClearWantsKeepMilitia;
  ops.AiCoastalThreatWants = CoastalThreatWants;
  ops.AiStratTransferForces = AiStratTransferForces;
  ops.AiTransferForces = AiTransferForces;
  ops.AiAttackPotential = AiAttackPotential;
  ops.GermanClearCoreAreas = ClearCoreAreas;
  ops.GermanDefenceChain = GermanDefenceChain;
  ops.AttackArea = AttackArea;
  ops.AiAttackArea = AiAttackArea;
  ops.AiAssaultArea = AiAssaultArea;
  ops.AiAssaultAreaByMajority = AiAssaultAreaByMajority;
  ops.AiAssaultAreaAndNeighbour = AiAssaultAreaAndNeighbour;
  ops.AiAssaultFromArea = AiAssaultFromArea;
  ops.AiAttackFromOneArea = AiAttackFromOneArea;
  ops.AiAttackFromTwoAreas = AiAttackFromTwoAreas;
  ops.AiAttackFromThreeAreas = AiAttackFromThreeAreas;
  ops.AiAirStrikeSequence = AiAirStrikeSequence;
  ops.AiOccupyEmptyArea = AiOccupyEmptyArea;
  ops.AiOccupyEmptyNeighbours = AiOccupyEmptyNeighbours;
  ops.AiAdvanceAlongRoute = AiAdvanceAlongRoute;
  ops.AiAttackEnemyNeighbours = AiAttackEnemyNeighbours;
  ops.AiRepairRail = AiRepairRail;
  ops.AiAssault = AiAssault;
  ops.AiAirborneAssault = AiAirborneAssault;
  ops.AiPickAttackForce = AiPickAttackForce;
  ops.AiPickAttackForceNear = AiPickAttackForceNear;
  ops.UpdateFrozenStatus = UpdateFrozenStatus;
  ops.AiSeaOperation = AiSeaOperation;
  ops.AiTakeBackMoves = AiTakeBackMoves;
  ops.MoveUnit = MoveUnit;
  ops.WaitForAnimations = WaitForAnimations;
  return ops;
}

}  // namespace

// Filled during static initialisation, whose order between source files is not fixed, so no other
// file's global initialiser should call through this table.
GermanStepOps gGermanStepOps = Defaults();

// Assigns the whole table, so every replaced entry is dropped together. gAiSidePlans is not
// touched: call-backs installed there remain in force.
void ResetGermanStepOps() { gGermanStepOps = Defaults(); }
