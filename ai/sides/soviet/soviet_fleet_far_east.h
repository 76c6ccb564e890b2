#pragma once
// The Soviet fleet and the war against Japan in the Far East: the transport
// and light fleet stations of the Baltic and the north, the battle for sea
// area 345, and the strikes, occupations, assaults and garrisons along a
// fixed list of Far East areas. No state of their own: the garrison wants
// they write last until the next script head clears the want table.
//
// A battle or strike is fought only against a player the Soviet Union is at
// war with, and never on an area of its own side: a sea area with only the
// ships of a player at peace counts as clear without a fight.

#include <cstdint>

#include "ai/shared/plans/plan_tables.h"

// The Far East list, in the order it is worked.
extern const AiPlanIdList kSovietFarEastList;

// A transport fleet to sea area 118; after clearing sea area 107 of German
// ships (with area 108 Soviet) a transport and a light fleet to 107, else
// after clearing 370 (with 307 Soviet) the same to 370; then the battle for
// sea area 345 against Germany.
void SovietFleetOperations();

// The war against Japan along the Far East list: pass 1 air strikes, pass 2
// the sea battle off 210, occupations, assaults and garrisons. Nothing while
// area 201 is frozen, or while Japan is at peace with the Soviet Union and
// Germany is still in the game. Always 0.
int32_t SovietFarEastAttacks(int32_t pass);

// Air attacks on the Japanese fleets off 210, 212 and 209 and air strikes on
// Japanese-held 212 (twice before September) and 209.
void SovietStrikesVsJapan();

// The operations these steps call, in one table so that a test can record
// their order. ResetSovietFleetOperations() puts the program's own back.
struct SovietFleetOps {
  int32_t (*AiGatherInRings)(uint32_t area, uint32_t player, uint32_t type, int32_t n);
  uint8_t (*AiClearSeaArea)(uint32_t sea, uint32_t player, uint32_t enemy);
  void (*AiStrikeEnemyFleet)(uint32_t sea, uint32_t player, uint32_t enemy);
  void (*AiAirAttackOnFleet)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiAirStrikeOnArea)(uint32_t area, uint32_t player);
  void (*AiAirStrikeSequence)(uint32_t area, uint32_t player);
  bool (*AiOccupyEmptyArea)(uint32_t area, uint32_t player);
  bool (*AiAssault)(uint32_t area, uint32_t player, int32_t mode, int32_t maxDistance);
  void (*AiComputeGarrisonNeeds)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiFillGarrison)(uint32_t area, uint32_t player, uint32_t enemy, int32_t maxDistance);
  void (*AiRepairRail)(uint32_t area, uint32_t player, int32_t n);
  void (*AttackArea)(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind);
  void (*UpdateFrozenStatus)(uint32_t player);
};
extern SovietFleetOps gSovietFleetOps;
void ResetSovietFleetOperations();

// Registers the fixed ids of these steps for the check against the map.
void RegisterSovietFleetTables();
