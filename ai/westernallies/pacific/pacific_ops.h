#pragma once
// The operations the Western Allied Pacific walkers call, in one table so
// that a test can record the order of the calls and script their answers.
// The defaults are the shared operations and the Western Allied steps
// themselves; ResetWaPacificOps() puts them back. The walkers read area
// records, counts, strengths, distances and the calendar directly.

#include <cstdint>

struct WaPacificOps {
  // Moves, gatherings and deployments.
  int32_t (*AiSendUnits)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiGatherUnits)(uint32_t area, uint32_t type, uint32_t player, uint32_t enemy, int32_t count,
                           int32_t maxDistance);
  int32_t (*AiGatherInRings)(uint32_t area, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiGatherShips)(uint32_t area, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiDeployToSeaArea)(uint32_t area, uint32_t player, uint32_t type, int32_t n);
  void (*AiTakeBackMoves)(uint32_t area, uint32_t player, uint32_t flag);
  void (*AiTransferForces)(uint32_t player, uint32_t from, uint32_t to);
  void (*AiSendTransportsTo)(uint32_t to, int32_t count, int32_t greatestDistance, uint32_t player);
  // Transport fleets and convoys.
  void (*AiReleaseTransportsNear)(uint32_t player, uint32_t area, int32_t distance);
  void (*AiReleaseAllTransports)(uint32_t player);
  int32_t (*AiCollectTransports)(uint32_t target, int32_t n);
  int32_t (*AiConvoyRouteRetry)(uint32_t player, uint32_t from, uint32_t to, int32_t need, bool returnLeg,
                                int32_t maxDistance, int32_t floor);
  // The route laid from -> to cleared by its own key (nothing for area 0).
  void (*WaClearLaidRoute)(uint32_t from, uint32_t to);
  // Sea control.
  uint8_t (*AiClearSeaArea)(uint32_t sea, uint32_t player, uint32_t enemy);
  bool (*AiSeaApproachSafe)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiClearBusiestSeaNeighbour)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiClearSeaNeighbours)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiStrikeEnemyPlayer)(uint32_t player, uint32_t enemy);
  void (*AiAirNavalStrike)(uint32_t player, uint32_t enemy);
  // Landings.
  void (*AiSeaOperation)(uint32_t target, uint32_t staging, uint32_t sea1, uint32_t sea2, uint32_t returnArea);
  void (*AiSeaOperationTwoLegs)(uint32_t target, uint32_t staging, uint32_t sea1, uint32_t sea2, uint32_t sea3,
                                uint32_t returnArea);
  uint32_t (*AiAttackFromStaging)(uint32_t target, uint32_t player, uint32_t defender, uint32_t reference);
  void (*AiPlanAttack)(uint32_t target, uint32_t player, uint32_t landingSea);
  // Strikes, attacks and occupations.
  void (*AiStrikeEnemyFleet)(uint32_t sea, uint32_t player, uint32_t enemy);
  void (*AiAirStrikeOnArea)(uint32_t area, uint32_t player);
  uint32_t (*AiAttackArea)(uint32_t area, uint32_t player);
  void (*AiPreInvasionStrikes)(uint32_t unused, uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiAirStrikeSequence)(uint32_t area, uint32_t player);
  bool (*AiOccupyEmptyArea)(uint32_t area, uint32_t player);
  void (*AiAttackAndConsolidate)(uint32_t area, uint32_t player);
  void (*AiAirborneAssault)(uint32_t target, uint32_t player);
  bool (*AiAssault)(uint32_t area, uint32_t player, int32_t mode, int32_t maxDistance);
  void (*AiFightInArea)(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind);
  void (*AiRepairRail)(uint32_t area, uint32_t player, int32_t n);
  // Routes by sea.
  uint32_t (*AiSeaNeighbourToward)(uint32_t area, uint32_t destination, uint32_t player);
  uint32_t (*AiSeaNeighbourBySea)(uint32_t area, uint32_t destination, uint32_t player);
  int32_t (*SharedResourceGrid)(uint32_t player, uint32_t a, uint32_t b);
  // Garrisons and reach.
  void (*AiFillGarrison)(uint32_t area, uint32_t player, uint32_t enemy, int32_t maxDistance);
  void (*AiFillGarrisonByConvoy)(uint32_t area, uint32_t player, uint32_t enemy, int32_t maxDistance);
  void (*AiClearWantsKeepMilitia)(uint32_t area);
  void (*AiFillReachAll)(uint32_t area, uint32_t player);
  // Western Allied steps of the fleet, base and convoy plans.
  void (*WaReleasePacificTransports)();
  void (*WaGatherAt295)();
  void (*WaForwardMoves)();
  // The invasion force for the objective gathered at the staging area.
  void (*WaPrepareInvasionForce)(uint32_t objective, uint32_t staging);
};

extern WaPacificOps gWaPacificOps;
void ResetWaPacificOps();
