#pragma once
// The reset of units and areas at the start of a player's turn: the unit
// held by hand is put down, the player's air units return to their bases,
// every per-turn field of the player's units starts afresh (movement,
// recorded steps, supply and fuel, interception shots, reservations), other
// players' units lose their transport use, the per-turn fields of every area
// are reset, and the area figures and the player's supply network are
// recomputed. The phase machine calls it through gTurnHooks.

#include <cstdint>

void ResetUnitsForTurn(uint32_t player);
