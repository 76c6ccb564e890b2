#pragma once
// The shared operations Japan's plan calls, in one table so that a test can
// record the order of the calls and script the answers of the few queries
// that steer it (convoys, sea neighbours, estimates, the draws). Installed
// with the shared operations themselves; ResetJapaneseOperations() puts them
// back. The small helpers below read the area and nation records directly.

#include <cstdint>

#include "ai/sides/japanese/japanese_opening.h"

struct JapaneseOperations {
  // Group moves (player 2 throughout the plan).
  int32_t (*AiSendUnits)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiFlyUnits)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiDeployToSeaArea)(uint32_t area, uint32_t player, uint32_t type, int32_t n);
  int32_t (*AiAirborneDrop)(uint32_t target, uint32_t source, int32_t n);
  void (*AiRepairResources)(uint32_t area, uint32_t player, int32_t n);
  void (*AiBombInstallations)(uint32_t area, uint32_t player);
  void (*AiAmphibiousTransfer)(uint32_t player, uint32_t from, uint32_t to, uint32_t sea1, uint32_t sea2);
  void (*AiAdvanceForces)(uint32_t player, uint32_t from, uint32_t to);
  int32_t (*AiStratTransferForces)(uint32_t player, uint32_t from, uint32_t to);
  void (*AiTakeBackMoves)(uint32_t area, uint32_t player, uint32_t flag);
  // Combat.
  void (*AttackArea)(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind);
  uint8_t (*AiClearSeaArea)(uint32_t sea, uint32_t player, uint32_t enemy);
  int32_t (*EstimateCombat)(uint32_t attacker, uint32_t area, int32_t* defenderLosses, int32_t* attackerLosses,
                            uint32_t defenderArea, int32_t extraCount, const uint32_t* extraUnits, int32_t stop);
  void (*AiAirNavalStrike)(uint32_t player, uint32_t enemy);
  void (*AiStrikeEnemyPlayer)(uint32_t player, uint32_t enemy);
  // Convoys.
  int32_t (*MoveTransportsBySea)(uint32_t player, uint32_t from, uint32_t to, int32_t need, bool returnLeg,
                                 int32_t maxDistance, bool ignoreUsed);
  void (*ClearConvoyRoutes)(uint32_t player, uint32_t from, uint32_t to);
  void (*ClearJapaneseConvoyKeys)();
  uint32_t (*AiNearestUsableSeaArea)(uint32_t from, uint32_t to, uint32_t player);
  uint32_t (*AiSeaNeighbourToward)(uint32_t area, uint32_t destination, uint32_t player);
  void (*UpdateSupplyNetwork)(uint32_t player);
  void (*AiReleaseAllTransports)(uint32_t player);
  // Queries that steer the plan.
  bool (*AiHasAdjacentLandForces)(uint32_t area, uint32_t player);
  void (*AiFillReachOfType)(uint32_t area, uint32_t player, uint32_t type);
  void (*AiFillReachAll)(uint32_t area, uint32_t player);
  int32_t (*AiSeasonsToVictoryDate)();
  int32_t (*RandomBelow)(int32_t n);  // the game's main generator
  // Garrisons.
  void (*AiComputeGarrisonNeeds)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiComputeAllGarrisonNeeds)(uint32_t player, uint32_t enemy);
  void (*AiFillGarrison)(uint32_t area, uint32_t player, uint32_t enemy, int32_t maxDistance);
  void (*AiFillGarrisonAnyDistance)(uint32_t area, uint32_t player, uint32_t enemy);
  void (*AiDoubleGarrisonWant)(uint32_t area);
  int32_t (*AiGarrisonPartisanAreas)(uint32_t player, const uint32_t state[10]);
  int32_t (*AiFillTheatreGarrisons)(uint32_t player, uint32_t theatre);
  // The turn's frame and closing actions.
  void (*AiInitUnitTheatresJapan)();
  void (*AiRepairPass)(uint32_t player);
  void (*AiReloadCarriers)(uint32_t player);
  void (*AiReturnUnits)(uint32_t player);
  void (*AiReinforceJointTarget)();
  void (*AiEndOfTurnCleanup)(uint32_t player);
  // Cancels one unit under construction: refund, area sent, unit deleted.
  void (*CancelBuild)(uint32_t unit);
};
extern JapaneseOperations gJapaneseOperations;
void ResetJapaneseOperations();

// --- Reads shared by the plan's steps ---------------------------------------
// The area's owner; 0 for an id that is not a map area. (JapanHolds and
// UsAtWarWithJapan are the front steps', ai/sides/japanese/japanese_opening.h.)
uint32_t JapaneseAreaOwner(uint32_t area);
bool JapaneseIsSea(uint32_t area);
// Units of the type and player in the area (player 0: every player's).
int32_t JapaneseUnitCount(uint32_t area, uint32_t type, uint32_t player);
// Japan (nation 2) at war with the Western Allies (player 4).
bool JapanAtWarWithWa();
// The Soviet Union (nation 8) at war with Japan; with Germany.
bool SovietAtWarWithJapan();
bool SovietAtWarWithGermany();
// Japan's posture byte.
uint32_t JapanesePosture();
// Adds to / sets the area's want of the type (nothing for an id off the map).
void JapaneseAddWant(uint32_t area, uint32_t type, int32_t n);
void JapaneseSetWant(uint32_t area, uint32_t type, int32_t n);
int32_t JapaneseWant(uint32_t area, uint32_t type);
// Japan's attack on `defender` in the area, made only while the defender
// holds the land area (or has units in the sea area) and Japan is at war
// with it; the prepared first blow (`opensWar`) may also open the war on the
// Western Allies.
void JapaneseAttack(uint32_t area, uint32_t defender, uint32_t kind, bool opensWar = false);
