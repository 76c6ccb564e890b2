#pragma once
// Land assaults, occupations and air strike sequences: the attacks every
// side plan makes on an area it names.
//
// AiAssault is the core. It counts the defence of the target, walks the
// player's units that could join in unit id order (at most 200), adds them
// one at a time with a quick combat estimate after each, then decides by a
// full estimate whether the force is enough. When it commits, the listed
// units move in through the rules' MoveUnit (airborne units by a drop); a
// second full estimate with the units in place keeps the moves or takes all
// of them back. The wrappers choose the distance limit and the neighbour
// majority flag (gAiNeighbourMajority, set only across one AiAssault call),
// start the battle when the units stayed and repair the rail of a taken
// area. An assault that fails is not repeated: every wrapper makes at most
// one AiAssault and one battle, and only on an area of a player at war with
// the attacker.
//
// The estimates (rules/hooks/ai_hooks.h, EstimateCombat) leave no trace in
// the game. Ids outside the map, players outside 1..5 and areas the player
// already owns are no error: nothing moves and the result says so.

#include <cstdint>

// AiAssault's modes: mode 1 keeps armor and tactical bombers out while the
// player's infantry or militia can reach the target; mode 2 lets them join.
inline constexpr int32_t AI_ASSAULT_INFANTRY_FIRST = 1;
inline constexpr int32_t AI_ASSAULT_ALL_ARMS = 2;
// AiAssaultSourceCost's answer for a source that may not send units.
inline constexpr int32_t AI_ASSAULT_SOURCE_BARRED = 999;
// The most units one assault lists.
inline constexpr uint32_t AI_ASSAULT_MAX_UNITS = 200;

// The player's units within maxDistance of the enemy area move in when the
// estimates say they are enough; true when they stay in the area (the caller
// then starts the battle), false when nothing moved or every move was taken
// back.
bool AiAssault(uint32_t area, uint32_t player, int32_t mode, int32_t maxDistance);

// The distance limit AiAttackArea gives its assault on the area: 15, 12 in
// theatre 4, for Germany and for the Western Allies from 1945, 10, 5 or 3 for
// the areas the plans single out.
int32_t AiAttackAreaDistance(uint32_t area, uint32_t player);

// The side plans' attack on an area: an undefended area is occupied, a
// defended one softened by air strikes and assaulted with the majority flag
// set (given up at once when the defence outweighs the player's weight and
// the distance limit is 11 or more). The area's owner afterwards.
uint32_t AiAttackArea(uint32_t area, uint32_t player);
// From far away (distance 14 in theatre 4 or for Germany, else 20), majority
// flag clear; an empty area with installations is occupied. The owner after.
uint32_t AiAssaultAreaFar(uint32_t area, uint32_t player);
// Distance 15, the majority flag set when the player holds the neighbour
// majority; only when the defence does not exceed the player's land forces
// around. The owner after.
uint32_t AiAssaultArea(uint32_t area, uint32_t player);
// Distance 15; all arms only when the player holds the neighbour majority
// and the area is the enemy's strongpoint. The owner after.
uint32_t AiAssaultAreaByMajority(uint32_t area, uint32_t player);
// Distance 15; without the neighbour majority the majority flag is set only
// when the player's reach power at the area exceeds three times the owner's.
// The owner after.
uint32_t AiAssaultAreaWithReach(uint32_t area, uint32_t player);
// One step along a route: the weakest of the enemy's land neighbours of the
// area that lead toward the destination is assaulted (distance 10); taken,
// the forces follow; still the enemy's, the area beyond is garrisoned
// against it.
void AiAdvanceAlongRoute(uint32_t area, uint32_t player, uint32_t enemy, uint32_t destination);
// The only land neighbour the area's owner holds beside it is assaulted
// first, then the area; with two or more such neighbours nothing.
void AiAssaultAreaAndNeighbour(uint32_t area, uint32_t player);

// One of the player's infantry or militia takes the enemy's undefended land
// area, by land from a neighbour or across the sea by transport. True when
// the area is the player's afterwards.
bool AiOccupyEmptyArea(uint32_t area, uint32_t player);
// AiOccupyEmptyArea for each land neighbour of the area that the owner holds
// without units (across a land border, not a link of kind 7).
void AiOccupyEmptyNeighbours(uint32_t area, uint32_t player, uint32_t owner);

// Air strikes on an area the player does not own (AiAirStrikeOnArea with the
// strike mode set): its factories, then its rail.
void AiBombInstallations(uint32_t area, uint32_t player);
// Its air units, then its rail (when the mode was free), then a general
// strike, while the owner has land combat units there.
void AiAirStrikeSequence(uint32_t area, uint32_t player);
// The strikes before a landing on the enemy's area: its air units, then its
// artillery or the sequence, then its land units.
void AiPreInvasionStrikes(uint32_t unused, uint32_t area, uint32_t player, uint32_t enemy);

// What sending units from the source area to the target costs the player
// against the defender: below 0 worth it; AI_ASSAULT_SOURCE_BARRED when the
// source may not send (at sea, beyond land distance 2, or the rules for
// Vichy's areas and for a stronger defence).
int32_t AiAssaultSourceCost(uint32_t target, uint32_t source, uint32_t player, uint32_t defender);
// Whether the unit may leave its area for an assault on the target. Armor
// that joins raises its area's armor want by one.
bool AiUnitMayJoinAssault(uint32_t unit, uint32_t target);
// Every unit whose home area is the old one gets the new one (a new area
// outside the map changes nothing).
void AiMoveHomeArea(uint32_t oldArea, uint32_t newArea);

// The combat estimates AiAssault has asked for since start-up.
uint64_t AiAssaultEstimates();
// What the assaults have done since start-up: estimates, move checks (each a
// path search of the rules) and moves ordered.
struct AiAssaultCounts {
  uint64_t estimates;
  uint64_t moveChecks;
  uint64_t moves;
};
AiAssaultCounts AiAssaultCounters();
