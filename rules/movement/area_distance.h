#pragma once
// How far apart two areas are for a movement mode: the cheapest link prices
// (distance pricing, no unit, for the current player) found by a best-first
// search over the area graph, kept in a cache per mode filled on demand.
//
// The cache block of a mode: 1, 2 and 3 their own, 5 for modes 5, 6 and 7,
// 0 for mode 0. An entry of 0 is not computed, 9999 unreachable. Other modes
// (4, the port rebase, prices no link) are computed every time and never
// cached. A link counts only when both areas list each other.
//
// Behind the cache of asked pairs, each search keeps the whole row it
// settled (every distance from its start area), so that a pair not asked
// before is a table read when its start area was searched: a turn runs at
// most one search per start area and block (strategic searches: one toward
// land of another side and one toward the rest). The kept rows follow what
// their prices read: only the map for modes 0, 1, 2 and land searches from
// a land area; the owners (and the player's rail lines) for land searches
// from a sea area and strategic ones, whose rows are forgotten with an
// owner change and when another player asks.
//
// The cache is cleared on a new game, a load and a change of scenario; after
// a change of an area's owner the blocks whose prices depend on who owns
// what (modes 3 and 5) are cleared whole, the others lose the area's row and
// column; and since those blocks are priced for the current player, they are
// cleared when asked for another player than the one they were filled for.
// Strategic distances read where the player's rail lines stand (embarking
// over a link that is not coastal needs one): their block is cleared when a
// rail line was placed, moved or removed since it was filled.

#include <cstddef>
#include <cstdint>

inline constexpr int32_t DISTANCE_UNREACHABLE = 9999;

// 0 when a equals b; 9999 when either is 0 or not a map area; otherwise the
// distance in the mode, searched when not cached or when recompute is set.
// In mode 1 a distance of exactly 2 between neighbours counts 1; in mode 3
// only with the adjacency flag.
int32_t AreaDistance(uint32_t a, uint32_t b, uint32_t mode, int32_t adjacency, int32_t recompute);
// Searches the distance from -> to in the mode, stores it and returns it; a
// known reverse pair is taken without a search.
int32_t ComputeDistances(uint32_t from, uint32_t to, uint32_t mode);
// Some land area of player a and some land area of player b lie at most
// range apart in mode 0.
bool PlayersWithinRange(uint32_t a, uint32_t b, int32_t range);

// Every distance of the mode's block from and to the area is computed anew
// on the next ask (the area data file's port lines).
void ClearAreaDistances(uint32_t mode, uint32_t area);
// After the area changed owner.
void ClearDistancesAfterOwnerChange(uint32_t area);
// The whole cache (new game, load, change of scenario).
void ClearAllAreaDistances();

// The cached entry of the mode's block (0 = not computed); for tests.
int16_t CachedAreaDistance(uint32_t a, uint32_t b, uint32_t mode);
// The most entries the queue of the last distance search held at once.
size_t LastDistanceQueuePeak();
// How many distance searches have run since the program started.
uint64_t DistanceSearchCount();
