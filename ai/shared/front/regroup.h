#pragma once
// The regroup pass of the turn scripts' tail and the base a ship returns to.
//
// A script sets the working context before each pass: the focus area toward
// which spare ships are drawn (gAiFocusArea, below 1 the return area), the
// return area (gAiReturnArea), the nation filter (0 any; 37 every Western
// Allied unit but the United States') and the theatre filter (0 none). The
// pass walks the player's naval units in unit-id order, empties transports
// and carriers, leaves the ships an area's want holds where they stand and
// sends the others toward the focus or toward a base of their side. Every
// move goes through the rules' MoveUnit as a person's does; where a ship
// cannot sail, the pass puts it into its base or home area directly.
//
// The two enemies of a pass: Germany and Japan for the Soviet Union and the
// Western Allies, the Western Allies and the Soviet Union for every other
// player. Distances are naval distances.

#include <cstdint>

// The conditions of the base choice that cost more than a table read: the
// German attacks on its lost core areas (which fight) and the threat to area
// 80 (an estimate). Each is worked out at most once per regroup pass, when a
// ship first needs it, and read from here afterwards.
struct AiReturnConditions {
  int8_t coreAreasClear = -1;    // -1 not asked yet; else what GermanClearCoreAreas reported
  int8_t area80Threatened = -1;  // -1 not asked yet; else AiUnderThreat (80, 4, 3)
};

// The base or destination of the player's unit standing in the area; the
// default area when the unit's side has no better one. In the post-war game
// the Western Allies' answer from their list of bases (or 317) is also
// stored in gAiFocusArea.
uint32_t AiChooseReturnArea(uint32_t player, uint32_t defaultArea, uint32_t area, uint32_t unit,
                            AiReturnConditions& conditions);

// The regroup pass of the player. Bad players (outside 1 .. 6) do nothing.
void AiReturnUnits(uint32_t player);
