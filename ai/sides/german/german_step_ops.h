#pragma once
// The operations the German plan's steps call, in one table so that a test
// can record the order of the calls and script their answers. The defaults
// are the shared operations themselves (the side-plan call-backs through
// gAiSidePlans, so the program's installation holds);
// ResetGermanStepOps() puts them back. The steps read area records, counts
// and the calendar directly.

#include <cstdint>

#include "game/records/ai_tables.h"
#include "game/records/area_record.h"

struct GermanStepOps {
  // Ships, transports and aircraft.
  int32_t (*AiDeployToSeaArea)(uint32_t area, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiSendUnits)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiFlyUnits)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiFlyUnitsOffCarriers)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiMoveUnits)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  uint8_t (*AiClearSeaArea)(uint32_t sea, uint32_t player, uint32_t enemy);
  int32_t (*AiGatherInRings)(uint32_t area, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiGatherUnits)(uint32_t area, uint32_t type, uint32_t player, uint32_t enemy, int32_t count,
                           int32_t maxDistance);
  // Reach tables.
  void (*AiFillReachAtFleets)(uint32_t player, uint32_t enemy);
  void (*AiFillReachOfType)(uint32_t area, uint32_t player, uint32_t type);
  void (*AiFillReachLandAir)(uint32_t area, uint32_t unused, uint32_t player);
  // Garrisons and wants.
  void (*AiComputeGarrisonNeeds)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiFillGarrison)(uint32_t area, uint32_t player, uint32_t enemy, int32_t maxDistance);
  void (*AiFillGarrisonInTheatre)(uint32_t area, uint32_t player, uint32_t theatre);
  void (*AiFillGarrisonAnyDistance)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiFillOwnerGarrison)(uint32_t area, int32_t maxDistance);
  void (*AiTripleGarrisonWant)(uint32_t area);
  void (*AiTripleAirWant)(uint32_t area);
  void (*AiSetSupplyWant)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiClearWantsKeepMilitia)(uint32_t area);
  void (*AiCoastalThreatWants)(uint32_t area, uint32_t player, uint32_t enemy);
  // Transfers.
  int32_t (*AiStratTransferForces)(uint32_t player, uint32_t from, uint32_t to);
  void (*AiTransferForces)(uint32_t player, uint32_t from, uint32_t to);
  // Measures that estimate battles.
  int32_t (*AiAttackPotential)(uint32_t area, uint32_t player, int32_t mode);
  // Attacks and assaults.
  bool (*GermanClearCoreAreas)();
  uint32_t (*GermanDefenceChain)(uint32_t area);
  void (*AttackArea)(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind);
  uint32_t (*AiAttackArea)(uint32_t area, uint32_t player);
  uint32_t (*AiAssaultArea)(uint32_t area, uint32_t player);
  uint32_t (*AiAssaultAreaByMajority)(uint32_t area, uint32_t player);
  void (*AiAssaultAreaAndNeighbour)(uint32_t area, uint32_t player);
  bool (*AiAssaultFromArea)(uint32_t source, uint32_t target);
  bool (*AiAttackFromOneArea)(uint32_t source, uint32_t target);
  bool (*AiAttackFromTwoAreas)(uint32_t source1, uint32_t source2, uint32_t target);
  bool (*AiAttackFromThreeAreas)(uint32_t source1, uint32_t source2, uint32_t source3, uint32_t target);
  void (*AiAirStrikeSequence)(uint32_t area, uint32_t player);
  bool (*AiOccupyEmptyArea)(uint32_t area, uint32_t player);
  void (*AiOccupyEmptyNeighbours)(uint32_t area, uint32_t player, uint32_t owner);
  void (*AiAdvanceAlongRoute)(uint32_t area, uint32_t player, uint32_t enemy, uint32_t destination);
  void (*AiAttackEnemyNeighbours)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiRepairRail)(uint32_t area, uint32_t player, int32_t n);
  bool (*AiAssault)(uint32_t area, uint32_t player, int32_t mode, int32_t maxDistance);
  void (*AiAirborneAssault)(uint32_t target, uint32_t player);
  int32_t (*AiPickAttackForce)(uint32_t source, uint32_t target, bool armor, bool air, bool infantry);
  void (*AiPickAttackForceNear)(uint32_t gathering, uint32_t target, bool armor, bool air, bool infantry,
                                int32_t threshold);
  void (*UpdateFrozenStatus)(uint32_t player);
  // Seaborne operations.
  void (*AiSeaOperation)(uint32_t target, uint32_t staging, uint32_t sea1, uint32_t sea2, uint32_t returnArea);
  void (*AiTakeBackMoves)(uint32_t area, uint32_t player, uint32_t flag);
  // Single moves and the wait for their animations.
  bool (*MoveUnit)(uint32_t unit, uint32_t from, uint32_t to, uint32_t mode, uint32_t flags, int32_t animation);
  void (*WaitForAnimations)(uint32_t maxMs);
};

extern GermanStepOps gGermanStepOps;
void ResetGermanStepOps();

// --- Reads the steps share (fixed ids below 500) -------------------------------
inline bool HeldBy(uint32_t area, uint32_t player) { return area < AREA_SLOTS && gAreas[area].owner == player; }
inline bool GermanHeld(uint32_t area) { return HeldBy(area, PLAYER_GER); }
// The player's units of the type in the area (type 0: all types).
inline int32_t UnitsOf(uint32_t area, uint32_t type, uint32_t player) {
  return area < AREA_SLOTS ? gAreas[area].unitCount[type][player] : 0;
}
// The player's units of the types first .. last in the area.
inline int32_t UnitsOfTypes(uint32_t area, uint32_t first, uint32_t last, uint32_t player) {
  int32_t n = 0;
  for (uint32_t t = first; t <= last; ++t) n += UnitsOf(area, t, player);
  return n;
}
inline int32_t& WantOf(uint32_t area, uint32_t type) { return gAiGarrisonTable[area].words[type]; }
