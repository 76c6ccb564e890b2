/*
 * Searches areas for distances and routes, carrying in each queue entry what is left of a fixed
 * start value instead of the cost spent. DistanceCache answers pair questions and falls back on
 * SearchDistance when its table has no entry. FindPath settles the mode and budget, has CostTable
 * fill a node for each area with its best value and tied predecessors, then lets RebuildRoute walk
 * those predecessors back from the destination and price the steps again going forward. Both
 * halves read the global area and player records, so results hold only for the game state at the
 * time of the call.
 */
#pragma once
// The path search and the distance cache as they stood before the searches
// were made fast, priced link by link through the public step prices: the
// reference the fast searches must match (routes, ties, budgets, cost
// tables and cached distances alike). Slow on purpose: no memo, no kept
// rows, no precomputed links.

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_types.h"
#include "game/state/state_queries.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/interception.h"
#include "rules/movement/movement_hooks.h"
#include "rules/movement/path_search.h"
#include "rules/movement/search_queue.h"
#include "rules/movement/step_cost.h"

namespace reference {

// The cost of reaching an area is kStart minus its value: 996 means 4 spent. Values below 0 are
// dropped, so nothing dearer than 1000 is found, and -1 is free to mean "not reached".
constexpr int32_t kStart = 1000;

// --- Distances ---------------------------------------------------------------

// A search that stops once nothing left can beat the destination.
inline int32_t SearchDistance(uint32_t from, uint32_t to, uint32_t mode) {
  // The two areas must differ, which Distance sees to: best[from] stays -1, so with equal areas
  // the result would be the price of a round trip instead of 0.
  SearchQueue queue;
  std::vector<int32_t> best(AREA_SLOTS, -1);
  queue.Clear();
  queue.Push(static_cast<uint16_t>(from), 0, kStart);
  int32_t result = DISTANCE_UNREACHABLE;
  uint16_t a = 0;
  uint16_t unused = 0;
  int32_t value = 0;
  while (queue.Pop(&a, &unused, &value)) {
    // Stopping here is right only because the queue hands out the highest value first. With result
    // 3, a popped 996 (cost 4) ends the search, while 997 (cost 3) is still expanded.
    if (kStart - value > result) break;
    const AreaRecord& area = gAreas[a];
    // A zero id ends the neighbour list, while a negative id or one off the map is merely skipped.
    for (uint32_t k = 0; k < AREA_NEIGHBOURS && area.neighbours[k] != 0; ++k) {
      const int32_t id = area.neighbours[k];
      if (id <= 0 || !IsMapArea(static_cast<uint32_t>(id))) continue;
      const auto n = static_cast<uint32_t>(id);
      if (value <= best[n] || !AreasAdjacent(n, a)) continue;
      const auto link = static_cast<int32_t>(k);
      const StepPrice toll = EvaluateStep(0, mode, a, n, link, MOVE_FLAG_DISTANCE);
      const StepPrice price = StepCost(0, mode, to, a, n, link, MOVE_FLAG_DISTANCE, 0);
      // Computed in 64 bits because a refused step is priced with a very large number and two of
      // those may be subtracted. Such a step comes out negative and is dropped on the next line.
      const int64_t w = static_cast<int64_t>(value) - toll.second - price.cost;
      if (w < 0 || w <= best[n]) continue;
      if (n == to && kStart - w < result) result = static_cast<int32_t>(kStart - w);
      queue.Push(static_cast<uint16_t>(n), a, static_cast<int32_t>(w));
      best[n] = static_cast<int32_t>(w);
    }
  }
  return result;
}

// The cache of asked pairs, one search per pair not asked before.
class DistanceCache {
 public:
  // The new array holds garbage until Clear zeroes it, so the constructor has to call it.
  DistanceCache() : table_(new Table[1]) { Clear(); }

  void Clear() {
    // Zero means "not asked yet". A pair joined by free links alone has distance 0 and is
    // therefore searched again at each question, with the same code path as the first time.
    std::memset(table_[0], 0, sizeof(Table));
    player_ = gCurrentPlayer;
  }

  // A nonzero recompute passes over the entry for a to b, but Compute may still answer from the
  // stored entry for b to a.
  int32_t Distance(uint32_t a, uint32_t b, uint32_t mode, int32_t adjacency, int32_t recompute) {
    if (a == b) return 0;
    if (!IsMapArea(a) || !IsMapArea(b)) return DISTANCE_UNREACHABLE;
    int32_t d = 0;
    if (Cached(mode)) {
      // Must come before the read, or a distance kept for the previous current player could be
      // returned.
      KeepForPlayer(mode);
      d = table_[0][Block(mode)][a][b];
    }
    if (d == 0 || recompute != 0) d = Compute(a, b, mode);
    // Adjusted after the table access, so the table keeps the 2 and callers with different
    // adjacency values can share it. Only an exact 2 between neighbours becomes 1; a 3 stays 3.
    if (d == 2 && (mode == MOVE_MODE_AIR || (mode == MOVE_MODE_LAND && adjacency != 0)) && AreasAdjacent(a, b)) return 1;
    return d;
  }

  // Blocks 3 and 5 are wiped whole, whereas blocks 0 to 2 lose only pairs that start or end in the
  // area. Blocks 4, 6 and 7 need nothing, since no distance is ever written to them.
  void AfterOwnerChange(uint32_t area) {
    for (uint32_t block = 0; block < 8; ++block) {
      if (block == 3 || block == 5) {
        std::memset(table_[0][block], 0, sizeof(table_[0][block]));
      } else if (block <= 2) {
        for (uint32_t i = 0; i < AREA_SLOTS; ++i) {
          table_[0][block][area][i] = 0;
          table_[0][block][i][area] = 0;
        }
      }
    }
  }

 private:
  using Table = int16_t[8][AREA_SLOTS][AREA_SLOTS];
  static bool Cached(uint32_t mode) { return mode <= 3 || (mode >= 5 && mode <= 7); }
  // Modes 5, 6 and 7 share one block, so a distance searched in mode 6 also answers a later
  // question in mode 5 or 7.
  static uint32_t Block(uint32_t mode) { return mode >= 5 && mode <= 7 ? 5 : mode; }

  // One player_ covers both blocks, so they must be wiped together. For other blocks it returns
  // without touching player_, which leaves the change to be noticed at the next question about
  // block 3 or 5.
  void KeepForPlayer(uint32_t mode) {
    const uint32_t block = Block(mode);
    if ((block != 3 && block != 5) || player_ == gCurrentPlayer) return;
    std::memset(table_[0][3], 0, sizeof(table_[0][3]));
    std::memset(table_[0][5], 0, sizeof(table_[0][5]));
    player_ = gCurrentPlayer;
  }

  int32_t Compute(uint32_t from, uint32_t to, uint32_t mode) {
    const bool cached = Cached(mode);
    if (cached) KeepForPlayer(mode);
    // A distance already known the other way round is taken over without a search, so the
    // direction asked first decides both. Modes 6 and 7 do not take this shortcut, although what
    // they store in block 5 can serve mode 5. Comparisons must therefore ask pairs in the same
    // order.
    if (cached && mode != 6 && mode != 7 && table_[0][mode][to][from] != 0) {
      const int16_t reverse = table_[0][mode][to][from];
      table_[0][Block(mode)][from][to] = reverse;
      return reverse;
    }
    const int32_t d = SearchDistance(from, to, mode);
    // The first answer is the full d and later ones are read from the 16-bit entry, so
    // DISTANCE_UNREACHABLE has to fit 16 bits for the two to agree.
    if (cached) table_[0][Block(mode)][from][to] = static_cast<int16_t>(d);
    return d;
  }

  std::unique_ptr<Table[]> table_;
  uint32_t player_ = 0;
};

// --- Paths -------------------------------------------------------------------

struct Mover {
  // Zero stands for a search without a unit; MakeMover then fills in only the player.
  uint32_t unit = 0;
  uint32_t player = 0;
  uint32_t type = 0;
  uint32_t ownMode = 0;
  int32_t speed = 0;
  int32_t movesLeft = 0;
  uint32_t moveSteps = 0;
};

inline Mover MakeMover(uint32_t unit) {
  Mover m;
  m.player = gCurrentPlayer;
  if (unit == 0) return m;
  const UnitRecord& u = gUnits[unit];
  m.unit = unit;
  m.player = u.owner;
  m.type = u.type;
  m.ownMode = UnitOwnMode(unit);
  m.speed = GetUnitAttribute(unit, ATTR_SPEED);
  m.movesLeft = MovesLeft(unit);
  // The cap keeps the later lookup of the last step's kind in FindPath within the unit's step
  // list.
  m.moveSteps = std::min(u.moveSteps, UNIT_MAX_MOVE_STEPS);
  return m;
}

inline bool Listed(const PathNode& node, uint16_t area) {
  for (int32_t i = 0; i < std::clamp<int32_t>(node.count, 0, PATH_MAX_PREDECESSORS); ++i) {
    if (node.predecessors[i] == area) return true;
  }
  return false;
}

// The whole cost table.
inline void CostTable(const Mover& m, uint32_t from, uint32_t to, PathNode* nodes, uint32_t mode, uint32_t flags) {
  // Old predecessors may stay in the array, because count 0 hides them from Listed and
  // RebuildRoute.
  for (uint32_t a = 0; a < PATH_AREAS; ++a) {
    nodes[a].value = -1;
    nodes[a].count = 0;
  }
  if (!IsMapArea(from)) return;
  SearchQueue queue;
  queue.Clear();
  queue.Push(static_cast<uint16_t>(from), 0, kStart);
  uint16_t a = 0;
  uint16_t p = 0;
  int32_t v = 0;
  while (queue.Pop(&a, &p, &v)) {
    PathNode& node = nodes[a];
    // Values are settled when popped, not when pushed, so several entries for one area can wait in
    // the queue. Worse ones are stale; equal ones add a predecessor and expand the area again,
    // which can queue the same pair twice, and Listed drops that repeat.
    if (v < node.value) continue;
    if (v == node.value && Listed(node, p)) continue;
    // Skipped before being settled, so another owner's area keeps -1 and cannot be the destination
    // either. The start is exempt.
    if ((flags & MOVE_FLAG_OWN_AREAS) != 0 && a != from && gAreas[a].owner != m.player) continue;
    // A better value discards the old ties. Equal values append until the list is full, and later
    // ties are then ignored.
    if (v > node.value) {
      node.predecessors[0] = p;
      node.count = 1;
    } else if (node.count < static_cast<int32_t>(PATH_MAX_PREDECESSORS)) {
      node.predecessors[node.count++] = p;
    }
    node.value = v;
    const AreaRecord& area = gAreas[a];
    for (uint32_t k = 0; k < AREA_NEIGHBOURS && area.neighbours[k] != 0; ++k) {
      const int32_t id = area.neighbours[k];
      if (id <= 0 || !IsMapArea(static_cast<uint32_t>(id))) continue;
      const auto n = static_cast<uint32_t>(id);
      if (v <= nodes[n].value || !AreasAdjacent(n, a)) continue;
      const auto link = static_cast<int32_t>(k);
      const StepPrice toll = EvaluateStep(m.unit, mode, a, n, link, flags);
      // With no destination each step is priced as if its target were the goal. FindPath never
      // gets here with 0.
      const StepPrice price = StepCost(m.unit, mode, to != 0 ? to : n, a, n, link, flags, 0);
      // Refused prices are dropped before the subtraction, which is done in 32 bits here.
      if (toll.second >= STEP_LIMIT || price.cost >= STEP_LIMIT) continue;
      const int32_t w = v - toll.second - price.cost;
      // An equal value is queued only while n is unsettled, so which ties get recorded depends on
      // the queue order.
      if (w < 0 || w <= nodes[n].value) continue;
      queue.Push(static_cast<uint16_t>(n), a, w);
    }
  }
}

inline uint32_t InterceptorsOnStep(const Mover& m, uint32_t destination, uint32_t from, uint32_t to, uint32_t mode) {
  if (m.unit == 0) return 0;
  // Fog is read for the current player, even if the unit belongs to someone else.
  const bool fog = PlayerOptionWord(gCurrentPlayer, OPTION_FOG_OF_WAR) != 0;
  return gMovementHooks.MoveStep(m.unit, destination, from, to, mode, false, fog, false, true);
}

inline int32_t RebuildRoute(const Mover& m, const PathNode* nodes, PathSteps* steps, uint32_t from, uint32_t to,
                            uint32_t mode, int32_t budget, uint32_t flags, uint32_t* furthest) {
  std::memset(steps, 0, sizeof *steps);
  steps->start = static_cast<uint16_t>(from);
  steps->destination = static_cast<uint16_t>(to);
  *furthest = 0;
  if (from < 1 || !IsMapArea(from) || !IsMapArea(to) || nodes[from].value < 0 || nodes[to].value < 0) return 0;
  int32_t check = budget;
  if (mode >= MOVE_MODE_STRATEGIC) {
    check = kStart;
  } else if ((flags & MOVE_FLAG_PLAN) != 0) {
    const bool air = m.ownMode == MOVE_MODE_AIR && mode == MOVE_MODE_AIR && (flags & MOVE_FLAG_PARTIAL) == 0;
    check = air ? m.speed : kStart;
  }
  // The difference of the two values is the route's price: 1000 - 996 = 4 is refused on a check of
  // 3. Partial moves go on, and furthest then tells how far the budget reaches.
  if (check < nodes[from].value - nodes[to].value && (flags & MOVE_FLAG_PARTIAL) == 0) {
    steps->budgetLeft = -1;
    return 0;
  }
  // Marks areas already on the route, so the walk back cannot circle through them.
  std::vector<bool> walked(PATH_AREAS, false);
  uint32_t count = 0;
  uint32_t at = to;
  while (at != from) {
    const PathNode& node = nodes[at];
    uint32_t winner = 0;
    uint32_t winnerInterceptors = 0;
    for (int32_t i = 0; i < std::clamp<int32_t>(node.count, 0, PATH_MAX_PREDECESSORS); ++i) {
      const uint32_t p = node.predecessors[i];
      if (p == 0) break;
      if (p >= PATH_AREAS || walked[p] || nodes[p].value < 0) continue;
      const uint32_t seen = InterceptorsOnStep(m, to, p, at, mode);
      // The start wins at once, whatever the interceptors on that step.
      if (p == from) {
        winner = p;
        winnerInterceptors = seen;
        break;
      }
      // Listed predecessors all give the same total, so this settles only the route. For an area
      // at 995, a predecessor at 998 beats one at 997 even with more interceptors; at equal values
      // fewer interceptors win, then the one listed first.
      if (winner == 0 || nodes[p].value > nodes[winner].value ||
          (nodes[p].value == nodes[winner].value && seen < winnerInterceptors)) {
        winner = p;
        winnerInterceptors = seen;
      }
    }
    if (winner == 0) {
      steps->count = 0;
      return 0;
    }
    steps->from[count] = static_cast<uint16_t>(winner);
    steps->to[count] = static_cast<uint16_t>(at);
    steps->stepInterceptors[count] = static_cast<uint16_t>(std::min<uint32_t>(winnerInterceptors, 0xFFFF));
    ++count;
    walked[at] = true;
    at = winner;
    // Checked after the step is stored, so a route that takes exactly PATH_MAX_STEPS steps is
    // refused too.
    if (count >= PATH_MAX_STEPS) {
      steps->count = 0;
      steps->budgetLeft = -1;
      return 0;
    }
  }
  std::reverse(steps->from, steps->from + count);
  std::reverse(steps->to, steps->to + count);
  std::reverse(steps->stepInterceptors, steps->stepInterceptors + count);
  const bool portRebaseStart =
      m.unit != 0 && gUnits[m.unit].moveSteps > 0 && gUnits[m.unit].stepKind[0] == MOVE_MODE_PORT_REBASE;
  int64_t left = budget;
  uint32_t total = 0;
  for (uint32_t s = 0; s < count; ++s) {
    const uint32_t a = steps->from[s];
    const uint32_t b = steps->to[s];
    // The nodes keep only totals, so each link is looked up and priced again to split it into
    // toll, cost and mode.
    const int32_t link = NeighbourIndex(b, a, false);
    const StepPrice toll = EvaluateStep(m.unit, mode, a, b, link, flags);
    const StepPrice price = StepCost(m.unit, mode, to, a, b, link, flags, 0);
    steps->toll[s] = static_cast<uint16_t>(std::clamp<int32_t>(toll.second, 0, 0xFFFF));
    steps->cost[s] = static_cast<uint16_t>(std::clamp<int32_t>(price.cost, 0, 0xFFFF));
    steps->mode[s] = static_cast<uint16_t>(price.mode);
    left -= static_cast<int64_t>(toll.second) + price.cost;
    // With budget 3 and steps of 1, 1 and 2, left runs 2, 1, -1 and furthest stays at the second
    // step's target. The exception lets a partial move toward a port area overshoot by up to the
    // unit's speed if its first step was a port rebase.
    if (left >= 0) {
      *furthest = b;
    } else if ((flags & MOVE_FLAG_PARTIAL) != 0 && gAreas[to].portCount > 0 && -left <= m.speed && portRebaseStart) {
      *furthest = b;
    }
    total += steps->stepInterceptors[s];
  }
  steps->interceptors = static_cast<uint16_t>(std::min<uint32_t>(total, 0xFFFF));
  steps->budgetLeft = static_cast<int16_t>(std::clamp<int64_t>(left, INT16_MIN, INT16_MAX));
  steps->count = static_cast<int16_t>(count);
  return static_cast<int32_t>(count);
}

// FindPath for a unit without a kept path (or unit-less for the current
// player): mode choice, early refusal, the whole table and the route.
inline int32_t FindPath(uint32_t unit, uint32_t mode, uint32_t from, uint32_t to, UnitPath* path, uint32_t flags) {
  std::memset(path, 0, sizeof *path);
  if (from == to || from == 0 || to == 0 || !IsMapArea(from) || !IsMapArea(to)) return 0;
  // Needs a name: an unnamed temporary would end on this line instead of lasting until the
  // function returns.
  const InterceptorMemoScope memo;
  const Mover m = MakeMover(unit);
  if (unit != 0) {
    const UnitRecord& u = gUnits[unit];
    // A unit that has already moved goes on in the kind of its last step, whatever mode was asked
    // for; planning ignores its past steps.
    if (m.moveSteps > 0 && (flags & MOVE_FLAG_PLAN) == 0) {
      mode = u.stepKind[m.moveSteps - 1] >= MOVE_MODE_STRATEGIC ? static_cast<uint32_t>(MOVE_MODE_STRATEGIC) : m.ownMode;
    }
    if (mode == MOVE_MODE_AUTO) {
      if (m.ownMode == MOVE_MODE_NAVAL) {
        mode = MOVE_MODE_NAVAL;
      } else {
        const int32_t moves = (flags & MOVE_FLAG_PLAN) != 0 ? m.speed : m.movesLeft;
        // Asks the game's own AreaDistance, not the DistanceCache above. With 3 moves left and
        // distance 4 the move turns strategic, but when planning with speed 4 it keeps the unit's
        // own mode.
        const bool within = AreaDistance(from, to, m.ownMode, 1, 0) <= moves;
        mode = within || (flags & MOVE_FLAG_PARTIAL) != 0 ? m.ownMode : static_cast<uint32_t>(MOVE_MODE_STRATEGIC);
      }
    }
    if (m.ownMode == MOVE_MODE_NAVAL) mode = MOVE_MODE_NAVAL;
    // Refuses before any table is built and leaves its own code in budgetLeft, so callers can tell
    // it from the -1 of a failed route.
    if (m.type != UNIT_TRANSPORT_FLEET && (flags & MOVE_FLAG_PARTIAL) == 0 && mode < MOVE_MODE_STRATEGIC &&
        m.movesLeft < AreaDistance(from, to, mode, 1, 0)) {
      path->steps.count = 0;
      path->steps.budgetLeft = PATH_BEYOND_MOVES;
      return 0;
    }
  }
  CostTable(m, from, to, path->nodes, mode, flags);
  path->budget = unit == 0 || mode == MOVE_MODE_STRATEGIC ? static_cast<uint32_t>(kStart)
                                                           : static_cast<uint32_t>(m.movesLeft);
  path->unit = unit;
  path->from = from;
  path->to = to;
  path->mode = mode;
  path->flags = flags;
  // Here 0 is not a failure: the nodes are filled, and budgetLeft stays 0 instead of -1.
  if ((flags & MOVE_FLAG_COSTS_ONLY) != 0) return 0;
  const int32_t count = RebuildRoute(m, path->nodes, &path->steps, from, to, mode,
                                     static_cast<int32_t>(path->budget), flags, &path->furthest);
  if (count < 1) path->steps.budgetLeft = -1;
  return count;
}

}  // namespace reference
