#pragma once
// The Soviet fronts: the area-by-area passes over fixed lists of the
// European front (against Germany, and against the Western Allies after the
// war), and the garrison steps of the core areas, the factory refuges and
// the border with the Western Allies. The Soviet turn scripts call them in
// their fixed order; none keeps state between calls.
//
// Every list is walked from its last element to its first, one area per
// step; an area that stands twice in a list is handled twice. An assault
// that does not take its area is tried at most once per visit (assault,
// strike, assault), and attacks go only to areas of a player the Soviet
// Union is at war with.

#include <cstdint>

#include "ai/shared/plans/plan_tables.h"

// The western front lists (pass 1, and passes 2-4 by the posture byte mod
// 3: 1, 0, 2), the lists against the Western Allies (pass 1, passes 2-4),
// the core areas of the home defence and the factory refuges (from, refuge).
extern const AiPlanIdList kSovietWestList1;
extern const AiPlanIdList kSovietWestList2;
extern const AiPlanIdList kSovietWestList3;
extern const AiPlanIdList kSovietWestList4;
extern const AiPlanIdList kSovietVsWaList1;
extern const AiPlanIdList kSovietVsWaList2;
extern const AiPlanChain kSovietFactoryRefuges;

// The list SovietWesternFrontPass walks in the pass (1-4) for the posture.
const AiPlanIdList& SovietWesternFrontList(int32_t pass, uint32_t posture);

// Pass 1-4 over the western list against Germany: pass 1 defends the
// threatened Soviet areas (by the defence chain) and assaults German areas
// beside Soviet forces; passes 2-4 assault or occupy the German-held areas
// (taking one makes it the base of the walk and the walk moves on at once),
// attack from Soviet areas (passes 3-4), arm the base facing a strong German
// area (passes 3-4) and garrison the front (pass 4). Other passes do nothing.
void SovietWesternFrontPass(int32_t pass);
// Pass 1-4 over the list against the Western Allies, the same kind of walk.
void SovietFrontPassVsWa(int32_t pass);

// Garrisons and defenders for 114, 362, 116 and 103 against Germany (those
// the Soviet Union holds).
void SovietHomeDefence();
// Guards 102 while Finland (100) is frozen; the garrisons of 113, 307, 120,
// 121 and 112.
void SovietCoreGarrisons();
// Fills 115, 114 and 113, then reinforces each threatened factory area and
// moves its factories to its refuge when the threat stays above 1.5 times
// its strength; nothing while 94 is frozen.
void SovietHold113To115();
// Once Germany is out: the garrisons of the Soviet areas bordering Western
// Allied land forces.
void SovietGuardAgainstWa();

// Registers the fixed tables for the check against the map.
void RegisterSovietFrontTables();

// The factory's evacuation as the rules allow it (SovietFrontOperations).
bool SovietEvacuateFactory(uint32_t unit, uint32_t from, uint32_t refuge);

// The operations the passes call, in one table so that a test can record
// the order of the calls; ResetSovietFrontOperations() puts back the
// shared operations.
struct SovietFrontOperations {
  void (*AiComputeGarrisonNeeds)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiFillGarrison)(uint32_t area, uint32_t player, uint32_t enemy, int32_t maxDistance);
  void (*AiFillOwnerGarrison)(uint32_t area, int32_t maxDistance);
  int32_t (*AiGatherUnits)(uint32_t area, uint32_t type, uint32_t player, uint32_t enemy, int32_t count,
                           int32_t maxDistance);
  int32_t (*AiGatherDefenders)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiSetFrontWants)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiSetSupplyWant)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiRepairRail)(uint32_t area, uint32_t player, int32_t n);
  uint32_t (*AiAssaultArea)(uint32_t area, uint32_t player);
  uint32_t (*AiAssaultAreaByMajority)(uint32_t area, uint32_t player);
  void (*AiAssaultAreaAndNeighbour)(uint32_t area, uint32_t player);
  uint32_t (*AiAssaultAreaWithReach)(uint32_t area, uint32_t player);
  void (*AiAirStrikeSequence)(uint32_t area, uint32_t player);
  bool (*AiOccupyEmptyArea)(uint32_t area, uint32_t player);
  void (*AiOccupyEmptyNeighbours)(uint32_t area, uint32_t player, uint32_t owner);
  void (*AiAdvanceAlongRoute)(uint32_t area, uint32_t player, uint32_t enemy, uint32_t destination);
  void (*AiAttackEnemyNeighbours)(uint32_t area, uint32_t player, uint32_t enemy);
  uint32_t (*SovietDefenceChain)(uint32_t area);
  // A factory's evacuation: placed in the refuge when a strategic move there
  // would be allowed (the peers are told); true when it went.
  bool (*SovietEvacuateFactory)(uint32_t unit, uint32_t from, uint32_t refuge);
};
extern SovietFrontOperations gSovietFrontOperations;
void ResetSovietFrontOperations();
