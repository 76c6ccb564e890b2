#pragma once
// Victory points, the scenario's victory conditions and the final scores.
//
// A player's victory points are its economic strength (the smaller of its
// factory and resource points, counting the neutral areas that lean its way)
// plus its strategic points: the values of the victory areas it holds and the
// threat of its units within reach of victory areas its side does not hold.
// The side totals decide the VICTORY entries; the first entry met ends the
// game with a victory level of 0-3.

#include <cstdint>

// Set when a victory by points (type 0) was met; the game-over questions then
// offer to play on. Not saved.
extern bool gPointsVictoryReached;

// Fills gPlayerVictoryPoints, gSideVictoryPoints and gVictoryPointTotals.
void ComputeVictoryPoints();
// Tests the VICTORY entries; atTurnEnd is non-zero at the end of a game turn.
// True when one was met: the winning side, the level and the final scores
// are set.
bool CheckVictory(int32_t atTurnEnd);
// Whether VICTORY entry e is met by the current victory points (without the
// post-war hold).
bool VictoryEntryMet(uint32_t entry, bool atTurnEnd);
// The victory level of side s for entry e: the base level with the side
// adjustments, within 0 .. 3.
int32_t VictoryLevelFor(uint32_t entry);
// The final score of side 1 or 2.
int32_t SideScore(uint32_t side);
