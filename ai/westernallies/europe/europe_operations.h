#pragma once
// The shared operations the Western Allied landing plan, the invasions of
// Europe and the naval campaign against Germany call, in one table so that
// a test can record the order of the calls. ResetWaEuropeOperations() puts
// back the shared operations.

#include <cstdint>

struct ConvoyUnitList;

struct WaEuropeOperations {
  // Moves and transfers.
  int32_t (*AiSendUnits)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  void (*AiAmphibiousMove)(uint32_t destination, uint32_t source, uint32_t sea1, uint32_t sea2, uint32_t player,
                           uint32_t enemy);
  void (*AiTransferForces)(uint32_t player, uint32_t from, uint32_t to);
  void (*AiTransferForcesWithType)(uint32_t player, uint32_t from, uint32_t to, uint32_t type);
  int32_t (*AiStratTransferForces)(uint32_t player, uint32_t from, uint32_t to);
  void (*AiStratTransferSurplus)(uint32_t player, uint32_t from, uint32_t to);
  int32_t (*AiMoveFleetsBetween)(uint32_t player, uint32_t from, uint32_t to);
  int32_t (*AiFlyUnitsOffCarriers)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  void (*AiTakeBackMoves)(uint32_t area, uint32_t player, uint32_t flag);
  // Threat reads that cost estimates.
  bool (*AiHasAdjacentLandForces)(uint32_t area, uint32_t player);
  int32_t (*AiAttackPotential)(uint32_t area, uint32_t player, int32_t mode);
  // Sea routes and transports.
  uint8_t (*AiClearSeaArea)(uint32_t sea, uint32_t player, uint32_t enemy);
  int32_t (*MoveTransportsBySea)(uint32_t player, uint32_t from, uint32_t to, int32_t need, bool returnLeg,
                                 int32_t maxDistance, bool ignoreUsed, ConvoyUnitList* out);
  // Clears the Western Allied route laid from -> to (nothing for area 0).
  void (*ClearLaidRoute)(uint32_t from, uint32_t to);
  int32_t (*AiConvoyRouteRetry)(uint32_t player, uint32_t from, uint32_t to, int32_t need, bool returnLeg,
                                int32_t maxDistance, int32_t floor);
  void (*AiReleaseAllTransports)(uint32_t player);
  void (*AiReleaseTransportsNear)(uint32_t player, uint32_t area, int32_t distance);
  int32_t (*AiCollectTransports)(uint32_t target, int32_t n);
  void (*WaConvoysTo317And56)(int32_t n);
  void (*WaConvoysTo25And99)(int32_t n);
  // Gatherings and garrisons.
  int32_t (*AiGatherUnits)(uint32_t area, uint32_t type, uint32_t player, uint32_t enemy, int32_t count,
                           int32_t maxDistance);
  int32_t (*AiGatherInRings)(uint32_t area, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiDeployToSeaArea)(uint32_t area, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiGatherDefenders)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiComputeGarrisonNeeds)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiTripleGarrisonWant)(uint32_t area);
  void (*AiFillGarrison)(uint32_t area, uint32_t player, uint32_t enemy, int32_t maxDistance);
  void (*AiClearWantsKeepMilitia)(uint32_t area);
  void (*AiFillReachLandAir)(uint32_t area, uint32_t unused, uint32_t player);
  void (*AiFillReachAll)(uint32_t area, uint32_t player);
  // Strikes and attacks.
  void (*AiAirStrikeOnArea)(uint32_t area, uint32_t player);
  void (*AiAirStrikeSequence)(uint32_t area, uint32_t player);
  void (*AiPreInvasionStrikes)(uint32_t unused, uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiAirAttackOnFleet)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiPlanAttack)(uint32_t target, uint32_t player, uint32_t landingSea);
  uint32_t (*AiAttackFromStaging)(uint32_t target, uint32_t player, uint32_t defender, uint32_t reference);
  uint32_t (*AiAssaultArea)(uint32_t area, uint32_t player);
  uint32_t (*AiAttackArea)(uint32_t area, uint32_t player);
  bool (*AiOccupyEmptyArea)(uint32_t area, uint32_t player);
  void (*AiAttackAndConsolidate)(uint32_t area, uint32_t player);
  // The attack order with its follow-up (nothing against a side not at war).
  void (*AiOrderAttack)(uint32_t area, uint32_t attacker, uint32_t defender);
};

extern WaEuropeOperations gWaEuropeOperations;
void ResetWaEuropeOperations();

// The area's owner is a side the Western Allies are at war with: the only
// areas the Western Allied steps strike, assault or attack.
bool WaEnemyHeld(uint32_t area);
