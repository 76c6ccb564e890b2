#pragma once
// Clearing a convoy route the plan laid itself.

#include <cstdint>

// The Western Allied transports sailing the route laid from -> to leave it
// (its own key, outbound and return leg), and the transport wants of their
// areas are cleared. Nothing when either end is below 1: a route without
// both ends was never laid, and clearing from area 0 would clear the
// transport wants of every area.
void WaClearLaidRoute(uint32_t from, uint32_t to);
