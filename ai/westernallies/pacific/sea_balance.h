#pragma once
// The Pacific joint targets of the turn: the sea beside the farthest
// Western Allied base along the island chain of the year where the West
// holds the balance of sea and air power.

// First joint target (and focus) a sea area, second a base; both 295 early
// in the war while Japanese carrier air threatens the sea off 285.
void WaPacificSeaBalance();
