#pragma once
// The naval strike on one enemy player: a sweep over every sea area and port
// that holds the enemy's fleets or aircraft, with strikes on its transports
// and the clearing of its submarines on the way, then a strike on the best
// target (scored by the enemy's naval strength there and the nearness to
// gAiFocusArea), repeated while each strike leaves its area clear.
//
// Everything goes through the rules a person's orders use (group and ring
// moves, AttackArea) and every decision to fight rests on the combat
// estimate; a strike given up takes back its moves into the target and into
// the carriers' launch area. A call ends: an area is the target of at most
// one strike in a call, the scan's own strikes and clearings act on an area
// at most once in a call, the sweep restarts at most AI_STRIKE_RESTARTS
// times, and only an area holding an enemy surface ship or air unit is a
// target.

#include <cstdint>

inline constexpr uint32_t AI_STRIKE_RESTARTS = 8;
// A target farther than this from gAiFocusArea (naval distance + 1) is not
// scored.
inline constexpr int32_t AI_STRIKE_RANGE = 8;

// The sweep and strikes of the player against the enemy.
void AiStrikeEnemyPlayer(uint32_t player, uint32_t enemy);
// AiClearSeaArea on the sea neighbour of the area where the enemy's carrier,
// heavy, light, transport and submarine fleets are most (the first of
// equals); nothing when no sea neighbour holds any.
void AiClearBusiestSeaNeighbour(uint32_t area, uint32_t player, uint32_t enemy);
// AiClearSeaArea on every sea neighbour of the area, in neighbour order.
void AiClearSeaNeighbours(uint32_t area, uint32_t player, uint32_t enemy);
