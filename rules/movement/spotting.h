#pragma once
// Spotting and fog of war: which areas each side sees. A side sees every
// area where one of its players has units or holds land, the neighbours of
// those areas, and what its based air units reach; what spies revealed
// stays seen. Seeing is shared by every player of a side.

#include <cstdint>

// Recomputes what the player (0: every player) sees of the area (0: every
// area); reset starts again from what spies revealed. True when, for the
// report player, a newly seen area holds a unit of another side. A call for
// one player whose report player plays without Fog of War does nothing.
bool UpdateSpotting(uint32_t player, uint32_t area, bool reset, uint32_t reportPlayer);
