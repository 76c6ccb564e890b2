#pragma once
// Surrender of a player and the politically frozen areas.
//
// A player surrenders when it loses the key areas its SURRENDER and
// SURRENDER_COMPLEX rules list, or under the SURRENDER_ABOMB rule; it is then
// out of the game: its land areas pass to the players of their nations or to
// the stronger enemy neighbour, its installations pass with them and its
// other units are destroyed. A frozen area may not be entered or attacked
// until one of its FROZEN conditions fails.

#include <cstdint>

// Non-zero when the player is out of the game: its surrender mark (the low
// byte of the turn it surrendered, never 0). 0 for player 0 and ids outside
// the table.
uint8_t IsPlayerOut(uint32_t player);
// The whole turn the player surrendered in, 0 while it is in the game (a
// game saved before the whole turn was kept gives its surrender mark).
uint32_t PlayerOutTurn(uint32_t player);

// Tests the player's surrender rules and carries out a surrender.
void CheckPlayerSurrender(uint32_t player);
// Carries out the surrender of the player to the player it surrenders to.
void SurrenderPlayer(uint32_t player);
// For q = 3 or 4: the other of the Soviet Union and the Western Allies when it
// owns more of the area's land neighbours than q does; otherwise q.
uint32_t DominantAlliedNeighbour(uint32_t area, uint32_t q);

// Re-evaluates every area's FROZEN conditions; thawed areas are announced.
void EvaluateFrozenAreas();
// After an attack of or on the player: the frozen areas whose conditions no
// longer hold thaw, as at a turn start. Players outside 1..6 change nothing.
void UpdateFrozenStatus(uint32_t player);
// An attack on the area by the player thaws it and the areas linked with it.
void UnfreezeOnAttack(uint32_t area, uint32_t attacker);
// Clears the atomic-attack mark of the player.
void ClearAtomicSurrenderMark(uint32_t player);
