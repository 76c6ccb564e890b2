#pragma once
// The path search: the cheapest route from a unit's area to a destination
// under its movement mode, every step of it priced (step_cost.h).
//
// ComputePathCosts fills the cost table, best-first over the remaining
// budget from 1000 at the start area; TryPathStep walks it back from the
// destination (among equally good predecessors the one with fewer
// interceptors, then the first recorded) and prices the route. FindPath
// does both, with the choice of mode and an early refusal of hopeless moves,
// and keeps the cost table of each unit's last search so that the same
// search again (same unit, areas, mode, flags and moves left, destination
// visible) rebuilds only the route. Kept paths are held only for units that
// have one, and are never saved.
//
// FindRoute is FindPath for callers that read only the route (the move
// check among them): its cost table stops once every area at
// least as good as the destination is final, which gives the same route,
// ties included, and the same budgets along it. What depends only on the
// unit is read once per search (StepMover), each link is priced at most once
// per search, and whether a neighbour lists an area back comes from a table
// built once per map (area_links.h).

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t PATH_AREAS = 500;
inline constexpr uint32_t PATH_MAX_STEPS = 500;
inline constexpr uint32_t PATH_MAX_PREDECESSORS = 4;
inline constexpr int16_t PATH_BEYOND_MOVES = -999;  // budget left when the distance alone exceeds the moves

// One area of the cost table.
struct PathNode {
  int32_t value;                             // highest remaining budget reaching the area; -1 not reached
  int32_t count;                             // recorded predecessors, at most 4
  uint16_t predecessors[PATH_MAX_PREDECESSORS];  // the areas from which that value was reached
};
static_assert(sizeof(PathNode) == 16);

// The chosen route, one entry per step in route order.
struct PathSteps {
  int16_t count;          // 0 = no route
  uint16_t start;
  uint16_t destination;
  int16_t budgetLeft;     // negative when longer than the budget; -1 no route; -999 beyond the moves
  uint16_t interceptors;  // total along the route
  uint16_t from[PATH_MAX_STEPS];
  uint16_t to[PATH_MAX_STEPS];
  uint16_t stepInterceptors[PATH_MAX_STEPS];
  uint16_t toll[PATH_MAX_STEPS];
  uint16_t cost[PATH_MAX_STEPS];
  uint16_t mode[PATH_MAX_STEPS];
};

static_assert(sizeof(PathSteps) == 6010);

// Kept in memory only (never saved nor sent).
struct UnitPath {
  uint32_t mode;      // the mode the search used
  uint32_t unit;      // 0 for a unit-less search
  uint32_t from;
  uint32_t to;
  uint32_t budget;    // MovesLeft, or 1000 for mode 5 and unit-less searches
  uint32_t flags;
  uint32_t furthest;  // last area of the route reached within the budget; 0 none
  PathNode nodes[PATH_AREAS];
  PathSteps steps;
};
static_assert(offsetof(UnitPath, nodes) == 28);
static_assert(offsetof(UnitPath, steps) == 8028);

// The route of the unit (0: unit-less, for the current player) from -> to in
// the mode under the move flags; returns the step count (0 = none). Clears
// the path first.
int32_t FindPath(uint32_t unit, uint32_t mode, uint32_t from, uint32_t to, UnitPath* path, uint32_t flags);
// FindPath for a caller that needs only the route: the same route, priced
// alike, but the cost table stops once the destination is settled (areas
// reached with less budget left than the destination stay at -1). Under
// MOVE_FLAG_COSTS_ONLY the whole table is searched.
int32_t FindRoute(uint32_t unit, uint32_t mode, uint32_t from, uint32_t to, UnitPath* path, uint32_t flags);
// A unit-less search priced for the player; its route-only form.
int32_t FindPlayerPath(uint32_t player, uint32_t mode, uint32_t from, uint32_t to, UnitPath* path, uint32_t flags);
int32_t FindPlayerRoute(uint32_t player, uint32_t mode, uint32_t from, uint32_t to, UnitPath* path, uint32_t flags);
// A unit-less path of the player exists (the economy's reach of an area).
bool FindPathWithin(uint32_t player, uint32_t from, uint32_t to, uint32_t mode, uint32_t flags);

// Fills the cost table of a search (every node whole: unused predecessor slots 0).
void ComputePathCosts(uint32_t unit, uint32_t from, uint32_t to, PathNode* nodes, uint32_t mode, uint32_t flags);
// Rebuilds the route from the cost table and prices it; returns its steps.
int32_t TryPathStep(uint32_t unit, const PathNode* nodes, PathSteps* steps, uint32_t from, uint32_t to,
                    uint32_t mode, int32_t budget, uint32_t flags, uint32_t* furthest);

// Of the sea areas next to area, the one a unit-less naval search from from
// (flags 0x800) reaches with the most budget left: its value, -1 when none;
// the area into best and, when asked, its path into path.
int32_t BestSeaNeighbour(uint32_t from, uint32_t area, uint32_t* best, UnitPath* path);
// Hostile guards of straits along the path (the map view's warning).
uint32_t CountStraitGuardsOnPath(uint32_t unit, const UnitPath& path);

// The kept paths: forget one unit's, or every one.
void InvalidateUnitPath(uint32_t unit);
void ClearUnitPaths();
// How many units have a kept path; whether the unit has one.
uint32_t KeptUnitPathCount();
bool HasKeptUnitPath(uint32_t unit);

// The most entries the queue of the last cost table held at once.
size_t LastPathQueuePeak();
