#pragma once
// The operations Germany's plan calls, in one table so that a test can
// record the order of its calls and script their answers. The defaults are
// the shared operations and the rules themselves, and Germany's own steps;
// ResetGermanOperations() puts them back.

#include <cstdint>

struct GermanOperations {
  // --- Moves ------------------------------------------------------------------
  int32_t (*AiSendUnits)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiMoveUnits)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiStratMoveUnits)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiFlyUnitsOffCarriers)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiStratTransferForces)(uint32_t player, uint32_t from, uint32_t to);
  void (*AiStratTransferSurplus)(uint32_t player, uint32_t from, uint32_t to);
  int32_t (*AiGatherInRings)(uint32_t area, uint32_t player, uint32_t type, int32_t n);
  // Germany's gathering of n units of the type into a sea area or port.
  int32_t (*GermanGatherPass)(uint32_t area, uint32_t type, int32_t n);
  void (*WaitForAnimations)(uint32_t maxMs);
  // --- Attacks ----------------------------------------------------------------
  void (*AttackArea)(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind);
  void (*UpdateFrozenStatus)(uint32_t player);
  uint32_t (*AiAttackArea)(uint32_t area, uint32_t player);
  bool (*AiAssault)(uint32_t area, uint32_t player, int32_t mode, int32_t maxDistance);
  bool (*AiOccupyEmptyArea)(uint32_t area, uint32_t player);
  void (*AiAirborneAssault)(uint32_t target, uint32_t player);
  int32_t (*AiAirborneDrop)(uint32_t target, uint32_t source, int32_t n);
  void (*AiAirStrikeSequence)(uint32_t area, uint32_t player);
  int32_t (*AiPickAttackForce)(uint32_t source, uint32_t target, bool armor, bool air, bool infantry);
  bool (*AiAttackFromOneArea)(uint32_t source, uint32_t target);
  bool (*AiAttackFromTwoAreas)(uint32_t source1, uint32_t source2, uint32_t target);
  bool (*AiAttackFromThreeAreas)(uint32_t source1, uint32_t source2, uint32_t source3, uint32_t target);
  bool (*AiAssaultFromArea)(uint32_t source, uint32_t target);
  bool (*AiCombinedAssaultFromArea)(uint32_t source, uint32_t target);
  void (*AiStrikeEnemyPlayer)(uint32_t player, uint32_t enemy);
  uint8_t (*AiClearSeaArea)(uint32_t sea, uint32_t player, uint32_t enemy);
  // --- Measures -----------------------------------------------------------------
  int32_t (*AiAttackPotential)(uint32_t area, uint32_t player, int32_t mode);
  void (*AiFillReachLandAir)(uint32_t area, uint32_t unused, uint32_t player);
  void (*AiEvacuateThreatenedArea)(uint32_t area, uint32_t player, uint32_t enemy);
  // --- Garrisons ------------------------------------------------------------------
  void (*AiFillGarrison)(uint32_t area, uint32_t player, uint32_t enemy, int32_t maxDistance);
  void (*AiFillGarrisonAnyDistance)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiFillOwnerGarrison)(uint32_t area, int32_t maxDistance);
  void (*AiComputeGarrisonNeeds)(uint32_t area, uint32_t player, uint32_t enemy);
  // --- Repairs, builds, area status ----------------------------------------------
  void (*AiRepairRail)(uint32_t area, uint32_t player, int32_t n);
  void (*AiRepairResources)(uint32_t area, uint32_t player, int32_t n);
  void (*AiRepairWreckedRail)(uint32_t area, uint32_t player, int32_t n);
  void (*AiHoldBuilds)(uint32_t buildArea, uint32_t type, int32_t leastCounter);
  void (*RecomputeAreaStatus)(uint32_t area);
  // --- Steps of the plan's other topics and of the shared naval war ----------------
  void (*GermanNavalWar)(uint32_t stage);
  void (*GermanWesternDefence)();
};

extern GermanOperations gGermanOperations;
void ResetGermanOperations();
