#pragma once
// The client's queue of moved units (gPendingNetUnits, filled by the move
// rules): their whole records go to the host a while after the move, so that
// a unit moved step by step is sent once.

#include <cstdint>

// A client sends the due units (all of them when forced) and takes them out
// of the queue; unless forced, at most one flush every 2000 ms, and only while
// the phase machine runs (network state 0). The unit in the player's hand
// stays queued. Nothing on the host or outside a network game.
void NetFlushPendingUnits(int32_t force);

// Forgets the flush time (a new game, tests).
void ResetPendingUnitFlush();
