#pragma once
// The operations the Western Allied support, campaign and post-war steps
// call, in one table so that a test can record the order of the calls and
// script their answers. The defaults are the shared operations and rules
// themselves (the side-plan call-backs through gAiSidePlans, read at the
// call, so the program's installation holds); ResetWaSupportOps() puts them
// back. The steps read area records, unit counts and the calendar directly.

#include <cstdint>

struct WaSupportOps {
  // Group moves.
  int32_t (*AiSendUnits)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiMoveUnitsOnePass)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiStratMoveUnits)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiFlyUnitsOffCarriers)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  void (*AiTakeBackMoves)(uint32_t area, uint32_t player, uint32_t flag);
  void (*UndoStackMove)(uint32_t unit, uint32_t area, uint32_t player, bool force);
  bool (*MoveUnit)(uint32_t unit, uint32_t from, uint32_t to, uint32_t mode, uint32_t flags, int32_t animation);
  // Ships, transports and gatherings.
  uint8_t (*AiClearSeaArea)(uint32_t sea, uint32_t player, uint32_t enemy);
  int32_t (*AiDeployToSeaArea)(uint32_t area, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiGatherInRings)(uint32_t area, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiMoveTypeIntoSea)(uint32_t seaArea, uint32_t unused, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiGatherUnits)(uint32_t area, uint32_t type, uint32_t player, uint32_t enemy, int32_t count,
                           int32_t maxDistance);
  int32_t (*AiDispatchShips)(uint32_t area, uint32_t player, uint32_t type, int32_t n);
  // A convoy of `need` transports' capacity from one sea area to another
  // (the rule's answer: 1 served, 0 refused, below 0 the capacity missing).
  int32_t (*MoveTransportsBySea)(uint32_t player, uint32_t from, uint32_t to, int32_t need, bool returnLeg,
                                 int32_t maxDistance);
  void (*ClearConvoyRoutes)(uint32_t player, uint32_t from, uint32_t to);
  void (*AiReleaseAllTransports)(uint32_t player);
  int32_t (*AiMoveFleetsBetween)(uint32_t player, uint32_t from, uint32_t to);
  void (*AiSeaOperation)(uint32_t target, uint32_t staging, uint32_t sea1, uint32_t sea2, uint32_t returnArea);
  // Transfers.
  void (*AiTransferForces)(uint32_t player, uint32_t from, uint32_t to);
  void (*AiTransferForcesToAlly)(uint32_t player, uint32_t from, uint32_t to);
  int32_t (*AiStratTransferForces)(uint32_t player, uint32_t from, uint32_t to);
  // Garrisons and wants.
  void (*AiComputeGarrisonNeeds)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiFillGarrison)(uint32_t area, uint32_t player, uint32_t enemy, int32_t maxDistance);
  void (*AiFillGarrisonAnyDistance)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiClearWantsKeepMilitia)(uint32_t area);
  // Attacks and strikes.
  void (*AttackArea)(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind);
  uint32_t (*AiAttackArea)(uint32_t area, uint32_t player);
  void (*AiPlanAttack)(uint32_t target, uint32_t player, uint32_t landingSea);
  void (*AiAirStrikeSequence)(uint32_t area, uint32_t player);
  void (*AiBombInstallations)(uint32_t area, uint32_t player);
  // Construction holds.
  void (*AiHoldBuilds)(uint32_t buildArea, uint32_t type, int32_t leastCounter);
  void (*AiCancelBuildsOfType)(uint32_t buildArea, uint32_t type, int32_t leastCounter);
  // Measures a test may script.
  int32_t (*AiAttackPotential)(uint32_t area, uint32_t player, int32_t mode);
  int32_t (*SharedResourceGrid)(uint32_t player, uint32_t a, uint32_t b);
  int32_t (*AiGroupLandStrength)(uint32_t player);
  // The post-war war: reach, sea and air operations, the front's garrisons
  // and assaults, the closing passes, and the game's generator.
  void (*AiFillReachAll)(uint32_t area, uint32_t player);
  void (*AiFillReachOfType)(uint32_t area, uint32_t player, uint32_t type);
  void (*AiAirAttackOnFleet)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiSeaOperationPostwar)(uint32_t target, uint32_t staging, uint32_t sea1, uint32_t sea2, uint32_t returnArea);
  void (*AiSeaOperationThreeLegs)(uint32_t target, uint32_t staging, uint32_t sea1, uint32_t sea2, uint32_t sea3,
                                  uint32_t sea4, uint32_t returnArea);
  void (*AiAirStrikeOnArea)(uint32_t area, uint32_t player);
  int32_t (*AiGatherDefenders)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiFillOwnerGarrison)(uint32_t area, int32_t maxDistance);
  void (*AiDoubleGarrisonWant)(uint32_t area);
  void (*AiTripleGarrisonWant)(uint32_t area);
  void (*AiSetFrontWants)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiSetSupplyWant)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiRepairRail)(uint32_t area, uint32_t player, int32_t n);
  uint32_t (*AiAssaultArea)(uint32_t area, uint32_t player);
  uint32_t (*AiAssaultAreaByMajority)(uint32_t area, uint32_t player);
  void (*AiAssaultAreaAndNeighbour)(uint32_t area, uint32_t player);
  void (*AiAdvanceAlongRoute)(uint32_t area, uint32_t player, uint32_t enemy, uint32_t destination);
  bool (*AiOccupyEmptyArea)(uint32_t area, uint32_t player);
  void (*AiOccupyEmptyNeighbours)(uint32_t area, uint32_t player, uint32_t owner);
  void (*AiAttackEnemyNeighbours)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*WaCarrierRaidFromSea)(uint32_t area, uint32_t enemy);
  void (*WaConvoyPlan)();
  void (*AiReloadCarriers)(uint32_t player);
  void (*AiReturnUnits)(uint32_t player);
  int32_t (*RandomBelow)(int32_t n);
};

extern WaSupportOps gWaSupportOps;
void ResetWaSupportOps();
