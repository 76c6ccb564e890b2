#pragma once
// The front pass: the player's land areas that face one enemy, each looked
// at once per pass in area order. A threatened area gets its garrison wants
// worked out anew and defenders gathered; an area that cannot be held (or,
// in mode 1, no longer borders foreign land) is cleared: its units go to the
// neighbour that takes them and its fleets put to sea toward the return
// area (gAiReturnArea).
//
// Modes: 1 moves the land units (types 5 to 11) to the neighbour that faces
// the enemy; 2 first takes back this turn's moves into the area, then moves
// air and land units (types 1 to 11) to the best retreat neighbour; 3 moves
// them there without the take-back. Bad arguments (a player or enemy
// outside 1 .. 6, the enemy equal to the player, a mode outside 1 .. 3) do
// nothing.

#include <cstdint>

// The threat question's level for the area (1 the plain estimate, 2 the
// scaled one) as the player's front weighs it.
int32_t AiFrontThreatLevel(uint32_t player, uint32_t enemy, uint32_t area);

void AiFrontPass(uint32_t player, uint32_t enemy, uint32_t mode);

// The plans' short form for taking one area: an undefended one is occupied;
// one still held by a side at war with the player after that is attacked
// from the sea (the landing sea area chosen afresh, light and heavy fleets
// gathered there, then the attack planned). Nothing for the player's own
// areas, the Neutral player's and those of sides at peace with it.
void AiAttackAndConsolidate(uint32_t area, uint32_t player);
