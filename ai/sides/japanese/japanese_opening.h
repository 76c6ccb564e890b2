#pragma once
// Japan's war on the Chinese mainland: the scripted moves of the first two
// turns of 1939, the China front (reinforcement of Manchuria and northern
// China, wants derived from China's forces and a pass over twelve front
// areas), and the offensive against China with, from 1941, the fixed
// garrison plan of the empire. None of these steps keeps state between
// calls; the turn script calls them.

#include <cstdint>

#include "ai/shared/plans/plan_tables.h"

// --- Small reads the Japanese front steps share ---------------------------
// The area is on the map and owned by Japan.
bool JapanHolds(uint32_t area);
// Japan's units of the type in the area (0 for an area outside the map).
int32_t JapaneseUnits(uint32_t area, uint32_t type);
// Every player's units of the type in the area.
int32_t AllUnits(uint32_t area, uint32_t type);
// The owner of an area on the map is a player at war with Japan, so Japan
// may attack or strike it.
bool JapanMayAttack(uint32_t area);
// The United States are at war with Japan.
bool UsAtWarWithJapan();

// 1 when one of the area's 13 neighbour entries is an area of the map whose
// terrain kind is sea, else 0.
int32_t AiHasSeaNeighbour(uint32_t area);

// The scripted moves of turns 1 and 2 of 1939 (the attack on area 196, the
// first strikes on China); nothing in other turns or years.
void JapaneseOpening1939();
// Mode 1 or 2: the wants of area 199, reinforcement of 198, 212, 197 and
// 196 by posture and year, China's forces as wants, and the front pass that
// attacks, defends or strikes each area of the China front list. The
// staging area is 209 afterwards.
void JapaneseChinaFront(int32_t mode);
// Reinforcement of 200, 196 and 193 and the wants of the front areas facing
// China; from 1941 (1942 with posture above 74 and the United States' war
// readiness below 28) the garrison table is rebuilt from the fixed plan,
// lost land areas of the plan attacked and every area of the plan filled
// against the Western Allies. The state is not used; returns 0.
int32_t JapaneseOffensiveVsChina(uint32_t state[10]);

// The China front list (positions 0 to 11) and the areas of the garrison
// plan (its sea rows, then its land rows).
extern const AiPlanIdList kJapaneseChinaFront;
extern const AiPlanIdList kJapaneseGarrisonPlanSeas;
extern const AiPlanIdList kJapaneseGarrisonPlanLand;

// The operations these steps call, in one table so that a test can record
// the order of the calls. ResetJapaneseChinaOperations() puts the shared
// operations back.
struct JapaneseChinaOperations {
  int32_t (*AiSendUnits)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiStratMoveUnits)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  void (*AttackArea)(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind);
  void (*UpdateFrozenStatus)(uint32_t player);
  void (*AiRepairResources)(uint32_t area, uint32_t player, int32_t n);
  void (*AiRepairRail)(uint32_t area, uint32_t player, int32_t n);
  void (*AiFillOwnerGarrison)(uint32_t area, int32_t maxDistance);
  void (*AiFillGarrisonAnyDistance)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiComputeGarrisonNeeds)(uint32_t area, uint32_t player, uint32_t enemy);
  int32_t (*AiGatherDefenders)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiAirStrikeChinaFront)(uint32_t area, uint32_t player);
  void (*AiAirStrikeSequence)(uint32_t area, uint32_t player);
  void (*AiAdvanceAlongRoute)(uint32_t area, uint32_t player, uint32_t enemy, uint32_t destination);
  uint32_t (*AiAttackFromStaging)(uint32_t target, uint32_t player, uint32_t defender, uint32_t reference);
  void (*AiPlanAttack)(uint32_t target, uint32_t player, uint32_t landingSea);
  bool (*AiAssault)(uint32_t area, uint32_t player, int32_t mode, int32_t maxDistance);
};
extern JapaneseChinaOperations gJapaneseChinaOperations;
void ResetJapaneseChinaOperations();

// Registers the steps' fixed tables for the check against the map.
void RegisterJapaneseChinaTables();
