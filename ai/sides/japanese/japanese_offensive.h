#pragma once
// Japan's war against the Western Allies: the island-hopping offensive
// along one of three fixed routes, the gathering at its staging area, the
// perimeter pass that attacks every listed area the Western Allies hold,
// the joint target pair of the amphibious assault, and the first island
// attacks of the war from neighbouring areas. Nothing lasts between turns
// but the steering globals the later steps of the same turn read.

#include <cstdint>

#include "ai/shared/plans/plan_tables.h"

// At war with the Western Allies and up to 1943: the walk along the route
// the posture chooses (route A at posture 50, C when it is odd, else B);
// each step wins the sea area beside its target, holds or takes the target
// by sea and makes it the staging area of the next. The staging area is
// cleared first, so the walk never reads another side's. Returns the last
// recorded area, 0 when it does not run.
uint32_t JapaneseOffensiveVsWa();
// Gathers supply, aircraft and land units into the staging area for the
// attack on the target (against the Western Allies, from at most 30 away).
void JapaneseGatherForOffensive(uint32_t target, uint32_t staging);
// Mode 1 or 2, up to 1943 (before 1943 only while Japan holds 186): the
// offensive, then the attack on every area of the perimeter list the
// Western Allies hold; in mode 1 air strikes on the listed areas of the
// Western Allies.
void JapanesePerimeterPass(int32_t mode);
// Keeps the joint target pair while its land target holds 20 supply and
// the amphibious assault from it can be made, else tries (240, 241), else
// (211, 212); the focus and return areas follow.
void JapaneseReinforceVsWa();
// The first island attacks of the war: twelve targets, each attacked from
// its Japanese neighbours and then across its sea area; moves into a target
// that stays the Western Allies' are taken back.
void JapaneseAttackFromNeighbours();

// The route table's targets and sea areas, the perimeter list and the
// island targets' areas.
extern const AiPlanIdList kJapaneseRouteTargets;
extern const AiPlanIdList kJapaneseRouteSeas;
extern const AiPlanIdList kJapanesePerimeter;

// The operations these steps call, in one table so that a test can record
// the order of the calls. ResetJapaneseOffensiveOperations() puts the
// shared operations back.
struct JapaneseOffensiveOperations {
  int32_t (*AiSendUnits)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiDeployToSeaArea)(uint32_t area, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiGatherUnits)(uint32_t area, uint32_t type, uint32_t player, uint32_t enemy, int32_t count,
                           int32_t maxDistance);
  int32_t (*AiGatherInRings)(uint32_t area, uint32_t player, uint32_t type, int32_t n);
  uint8_t (*AiClearSeaArea)(uint32_t sea, uint32_t player, uint32_t enemy);
  bool (*AiSeaAirSuperior)(uint32_t sea, uint32_t unused, uint32_t player, uint32_t enemy);
  bool (*AiSeaApproachSafe)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiSeaOperation)(uint32_t target, uint32_t staging, uint32_t sea1, uint32_t sea2, uint32_t returnArea);
  bool (*AiOccupyEmptyArea)(uint32_t area, uint32_t player);
  void (*AiAirborneAssault)(uint32_t target, uint32_t player);
  uint32_t (*AiAttackFromStaging)(uint32_t target, uint32_t player, uint32_t defender, uint32_t reference);
  void (*AiPlanAttack)(uint32_t target, uint32_t player, uint32_t landingSea);
  bool (*AiAssault)(uint32_t area, uint32_t player, int32_t mode, int32_t maxDistance);
  void (*AiAttackAndConsolidate)(uint32_t area, uint32_t player);
  void (*AiAirStrikeOnArea)(uint32_t area, uint32_t player);
  void (*AiRepairRail)(uint32_t area, uint32_t player, int32_t n);
  bool (*AiAmphibiousAssaultJapan)(uint32_t sea, uint32_t base, uint32_t player, uint32_t enemy);
  void (*AiFillSeaReach)(uint32_t area, uint32_t player);
  void (*AiFillGarrisonAnyDistance)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiTakeBackMoves)(uint32_t area, uint32_t player, uint32_t flag);
  void (*AttackArea)(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind);
  void (*UpdateFrozenStatus)(uint32_t player);
  void (*AiClearWantsKeepMilitia)(uint32_t area);
};
extern JapaneseOffensiveOperations gJapaneseOffensiveOperations;
void ResetJapaneseOffensiveOperations();

// Registers the steps' fixed tables for the check against the map.
void RegisterJapaneseOffensiveTables();
