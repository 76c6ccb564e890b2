#pragma once
// The operations the Western Allied land, front and campaign steps call
// beyond those of the support table (gWaSupportOps): assaults, strikes,
// the landing helpers of the plan, strength measures. One table so that a
// test can record the calls and script the answers; the defaults are the
// shared operations, rules and plan steps themselves, and ResetWaLandOps()
// puts them back.

#include <cstdint>

struct WaLandOps {
  // Assaults and strikes.
  bool (*AiAssault)(uint32_t area, uint32_t player, int32_t mode, int32_t maxDistance);
  uint32_t (*AiAssaultAreaFar)(uint32_t area, uint32_t player);
  void (*AiAirborneAssault)(uint32_t target, uint32_t player);
  uint32_t (*AiAttackFromStaging)(uint32_t target, uint32_t player, uint32_t defender, uint32_t reference);
  void (*AiAttackAndConsolidate)(uint32_t area, uint32_t player);
  void (*AiStrikeEnemyPlayer)(uint32_t player, uint32_t enemy);
  void (*AiStrikeEnemyFleet)(uint32_t sea, uint32_t player, uint32_t enemy);
  void (*AiFightInArea)(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind);
  void (*AiCarrierStrike)(uint32_t area, uint32_t player);
  void (*UpdateFrozenStatus)(uint32_t player);
  void (*UpdateSupplyNetwork)(uint32_t player);
  // Garrisons.
  void (*AiFillGarrisonInTheatre)(uint32_t area, uint32_t player, uint32_t theatre);
  void (*AiCoastalThreatWants)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiFillReachLandAir)(uint32_t area, uint32_t unused, uint32_t player);
  void (*AiAmphibiousMove)(uint32_t destination, uint32_t source, uint32_t sea1, uint32_t sea2, uint32_t player,
                           uint32_t enemy);
  // Steps of the plan.
  void (*WaAssaultFromSea)(uint32_t target, uint32_t targetSea, uint32_t source, uint32_t sourceSea);
  void (*WaPrepareInvasionForce1945)(uint32_t objective, uint32_t staging);
  void (*WaReleasePacificTransports)();
  void (*WaAttackPair)(uint32_t target, uint32_t seaArea, uint32_t base);
  void (*WaAirDefenceArea25)();
  void (*WaAttack72And73)();
  void (*WaConvoysTo25And99)(int32_t n);
  void (*WaPacificPush)();
  int32_t (*WaStep1943)(int32_t mode, uint32_t* state);
  // Measures a test may script.
  bool (*WaAxisFleetsReach81)();
  bool (*AiHasAdjacentLandForces)(uint32_t area, uint32_t player);
  int32_t (*AiFleetSeaPowerReach)(uint32_t area, uint32_t player);
  int32_t (*AiCountLandAround)(uint32_t area, uint32_t player);
  int32_t (*AiLandPower)(uint32_t area, uint32_t player);
  int32_t (*AiAirLandPower)(uint32_t area, uint32_t player);
  int32_t (*AiLandPowerReach)(uint32_t area, uint32_t player);
  int32_t (*AiAirLandPowerReach)(uint32_t area, uint32_t player);
  int32_t (*AiLandAirPower)(uint32_t area, uint32_t player);
  int32_t (*AiLandAirPowerReach)(uint32_t area, uint32_t player);
};

extern WaLandOps gWaLandOps;
void ResetWaLandOps();

// The enemy player (Germany or Japan) is at war with the Western Allies.
bool WaAtWarWith(uint32_t enemy);
// The area's owner is Germany or Japan and at war with the Western Allies.
bool WaEnemyAreaAtWar(uint32_t area);
