#pragma once
// Japan's land war south from its home areas toward the Western Allies'
// mainland: supply for area 193 and spare units forwarded along fixed
// chains of (target, source) pairs, and the pass over the southern front
// that takes, strikes or garrisons each of its areas. No state between
// calls.

#include <cstdint>

#include "ai/shared/plans/plan_tables.h"

// At war with the Western Allies: supply for 193 (while 209 is Japan's),
// then the chain 193, 173, 171, 170, 145, 158 forwards each source's
// infantry, armor, artillery and tactical bombers above its wants (heavy
// bombers too from sources with no foreign land beside them).
void JapaneseReinforce193();
// Every turn up to 1943: militia for 199, in even months the northern
// front's reinforcement (198, or 308, 200 and 199 when 198 is lost), then
// the chain 209, 212, 214, 196, 193, 171, 170, 145, 158 forwarding supply
// and one unit each of infantry, armor and tactical bombers above the
// wants; before 1942 with posture above 74 only its first two pairs.
void JapaneseMovesTo1943();
// Mode 1 or 2, at war with the Western Allies: reinforcement of 193 (mode
// 1) and the pass over the southern front list: an area Japan does not hold
// is dropped on when empty, attacked from the sea, assaulted and (mode 1)
// struck; one it holds is garrisoned against the Western Allies beside it.
void JapaneseSouthernFrontPass(int32_t mode);

// The southern front list, in order.
extern const AiPlanIdList kJapaneseSouthernFront;

// The operations these steps call, in one table so that a test can record
// the order of the calls. ResetJapaneseSouthernOperations() puts the shared
// operations back.
struct JapaneseSouthernOperations {
  int32_t (*AiSendUnits)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiMoveUnits)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  void (*AiAirborneAssault)(uint32_t target, uint32_t player);
  uint32_t (*AiAttackFromStaging)(uint32_t target, uint32_t player, uint32_t defender, uint32_t reference);
  void (*AiPlanAttack)(uint32_t target, uint32_t player, uint32_t landingSea);
  bool (*AiAssault)(uint32_t area, uint32_t player, int32_t mode, int32_t maxDistance);
  void (*AttackArea)(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind);
  void (*UpdateFrozenStatus)(uint32_t player);
  void (*AiRepairRail)(uint32_t area, uint32_t player, int32_t n);
  void (*AiAirStrikeSequence)(uint32_t area, uint32_t player);
  void (*AiComputeGarrisonNeeds)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiFillGarrison)(uint32_t area, uint32_t player, uint32_t enemy, int32_t maxDistance);
};
extern JapaneseSouthernOperations gJapaneseSouthernOperations;
void ResetJapaneseSouthernOperations();

// Registers the steps' fixed tables for the check against the map.
void RegisterJapaneseSouthernTables();
