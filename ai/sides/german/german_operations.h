#pragma once
// The operations of Germany's openings, operations from 73 and turn script
// that the German step table (german_step_ops.h) does not hold, in one table
// so that a test can record them beside it. The defaults are the shared
// operations, the rules and Germany's own steps; ResetGermanOperations()
// puts them back.

#include <cstdint>

struct GermanOperations {
  int32_t (*AiStratMoveUnits)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  void (*AiStratTransferSurplus)(uint32_t player, uint32_t from, uint32_t to);
  // Germany's gathering of n units of the type into a sea area or port.
  int32_t (*GermanGatherPass)(uint32_t area, uint32_t type, int32_t n);
  int32_t (*AiAirborneDrop)(uint32_t target, uint32_t source, int32_t n);
  bool (*AiCombinedAssaultFromArea)(uint32_t source, uint32_t target);
  void (*AiStrikeEnemyPlayer)(uint32_t player, uint32_t enemy);
  void (*AiEvacuateThreatenedArea)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiRepairResources)(uint32_t area, uint32_t player, int32_t n);
  void (*AiRepairWreckedRail)(uint32_t area, uint32_t player, int32_t n);
  void (*AiHoldBuilds)(uint32_t buildArea, uint32_t type, int32_t leastCounter);
  void (*RecomputeAreaStatus)(uint32_t area);
  void (*GermanNavalWar)(uint32_t stage);
  void (*GermanWesternDefence)();
};

extern GermanOperations gGermanOperations;
void ResetGermanOperations();
