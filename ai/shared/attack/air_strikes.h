#pragma once
// The computer opponent's air strikes that decide for themselves whether to
// go through, and the attack order every computer attack ends with.
//
// A strike builds its force one air unit at a time, asks the combat estimate
// (of the strike's own attack kind) as the force grows, stops adding units
// once the force is enough, and then either orders the attack through the
// rules' AttackArea or takes back every move it made. All moves go through
// CanMoveUnit and MoveUnit exactly as a person's do. Units are walked in id
// order, each at most once per sweep, so every strike ends.
//
// Attack kinds (the last argument of AttackArea): 0 general attack, 1 port,
// 2 factories, 3 airfield (the air units in the area), 4 rail, 5 resources.
//
// An air candidate belongs to the player, has not taken an area this turn,
// may leave its area (AiUnitMayLeave), stands on the map in an area that is
// not frozen, is an air unit and lies within its Speed of the target. The
// land-area strikes leave a heavy bomber where its area holds exactly as
// many of the player's airborne units as heavy bombers (it is their lift).
//
// gAiStrikeMode asks a land-area strike for an attack kind (0: let it
// choose); every land-area strike sets it back to 0. gAiStratBombing is set
// while a strike has chosen factories and cleared when it ends.

#include <cstdint>

inline constexpr uint32_t AI_ATTACK_GENERAL = 0;
inline constexpr uint32_t AI_ATTACK_PORT = 1;
inline constexpr uint32_t AI_ATTACK_FACTORIES = 2;
inline constexpr uint32_t AI_ATTACK_AIR_UNITS = 3;
inline constexpr uint32_t AI_ATTACK_RAIL = 4;
inline constexpr uint32_t AI_ATTACK_RESOURCES = 5;

// The side of a player for the land-area strikes: player 0 -> 0, 1 and 2 ->
// 1, 3, 4 and 5 -> 2, 6 -> 3; a player outside 0..6 has side 0.
uint32_t AiStrikeSide(uint32_t player);

// AttackArea (area, attacker, defender, kind), then the frozen status of
// both players is brought up to date.
void AiFightInArea(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind);

// An air strike on the enemy's surface fleets in the sea area with air units
// that have not moved this turn; attacks (kind 1) unless the strike is too
// costly, else takes its moves back. Nothing, and no wait, when the enemy has
// no carrier, heavy or light fleet there or the area is frozen.
void AiStrikeEnemyFleet(uint32_t sea, uint32_t player, uint32_t enemy);

// An air strike on an enemy land area of the other side, moving units one by
// one and estimating after each; never on an area of the player's own side.
void AiAirStrikeChinaFront(uint32_t area, uint32_t player);

// An air strike on an enemy land area with a choice of what to hit, planned
// on a list of at most 200 units before any unit moves: the units move only
// when the final estimate favours the strike. A give-up takes back the
// player's moves into the area made earlier in the turn. An area of the
// player's own side is struck only while the Soviet nation (8) is at war
// with the player.
void AiAirStrikeOnArea(uint32_t area, uint32_t player);

// The value of the area's intact resources (rail lines) of any owner: 2 for
// each with no damage, 1 for each damaged once, nothing for one damaged more.
int32_t AiIntactResourceValue(uint32_t area);
int32_t AiIntactRailValue(uint32_t area);
