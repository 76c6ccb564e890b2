#pragma once
// Neutral nations: the leanings of the nations no player controls and the
// diplomacy that moves them (trade agreements, the effects of a capture next
// to neutrals, the neutral world's reaction to an attack on a neutral), and
// three neighbour queries the politics rules share.

#include <cstdint>

#include "game/records/ids.h"

// The built-in nation names of the leaning and readiness messages (entries 0
// and 42-49 empty).
extern const char16_t* const gBuiltInNationNames[NATION_SLOTS];
// The built-in name of a nation; empty outside the table.
const char16_t* BuiltInNationName(int64_t nation);
// The name of leaning 0-6 on the scale in use: the Soviet scale while the
// Soviet Union is on side 1, the standard one otherwise.
const char16_t* LeaningName(uint32_t leaning);

// How many of the area's neighbour slots name a land area the player owns.
uint32_t CountOwnedNeighbours(uint32_t area, uint32_t player);
// Some neighbour slot names a land area of the Soviet Union (player 3).
bool HasSovietNeighbour(uint32_t area);
// The area borders a Soviet land area, itself or through another
// Neutral-owned area of its nation.
bool BordersSoviet(uint32_t area);
