#pragma once
// Two small turn rules: the intelligence rolls that reveal enemy-held areas
// to a player at its turn start, and the computer players' redistribution of
// spare supply units at the end of their production.

#include <cstdint>

// With clear, forgets every area the player's intelligence revealed;
// otherwise rolls spies and signals intelligence against the holder of every
// area (on the main generator).
void IntelligenceRolls(uint32_t player, int32_t clear);
// For a computer-controlled player: moves spare supply units to the player's
// areas that lack supply.
void AiRedistributeSupply(uint32_t player);
