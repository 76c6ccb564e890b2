#pragma once
// The per-turn working state of the computer opponent: cleared at the head of
// every side script, and the clean-up that ends every computer movement
// phase.

#include <cstdint>

// Every unit can move its full Speed again and has lent no transport
// capacity, made no attack, taken no area, sails no convoy route and is held
// for no task; every area's reach table and transport task are 0. The
// current player's submarines count as supplied while their torpedo load is
// below their Torpedo attack.
void AiClearTurnScratch();

// Undoes the moves that left the player's units where they cannot stay:
// combat units in foreign land areas that were not taken, supply units at sea
// without ships (then destroyed), land units at sea (then put ashore), and
// warships in a sea area with an ally's (taken back) or an enemy's (taken
// back, and those that cannot go back attack). Ends by waiting for the move
// animations.
void AiEndOfTurnCleanup(uint32_t player);

// Puts the land unit ashore in the own land neighbour of its area with the
// most of its owner's land units (the first of equals; an empty one will do).
void AiLandUnitToStrongestNeighbour(uint32_t unit);
