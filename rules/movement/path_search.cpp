#include "rules/movement/path_search.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/state_queries.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/area_links.h"
#include "rules/movement/interception.h"
#include "rules/movement/movement_hooks.h"
#include "rules/movement/search_queue.h"
#include "rules/movement/step_cost.h"

namespace {

constexpr int32_t kStart = 1000;

// The cost table of a unit's last search, with what it was searched for.
struct KeptPath {
  uint32_t mode;
  uint32_t unit;
  uint32_t from;
  uint32_t to;
  uint32_t budget;
  uint32_t flags;
  bool whole;  // the whole cost table, not only what the route needed
  PathNode nodes[PATH_AREAS];
};

std::unique_ptr<KeptPath> gKeptPaths[UNIT_SLOTS];
uint32_t gKeptCount;
size_t gLastQueuePeak;

bool Listed(const PathNode& node, uint16_t area) {
  const int32_t n = std::clamp<int32_t>(node.count, 0, PATH_MAX_PREDECESSORS);
  for (int32_t i = 0; i < n; ++i) {
    if (node.predecessors[i] == area) return true;
  }
  return false;
}

constexpr uint32_t kSlotsChanged = 0x10000;  // above every slot mask

// The price (toll + cost) of each link, for the length of one search: an
// area is expanded again for every predecessor that reaches it with the
// same budget, and its links cost the same each time. An area's prices
// belong to the search whose number it holds; bit k of `known` marks slot k
// priced, -1 an impossible link. `linked` holds, from an area's first
// expansion in the search, the link table's counted slots of the area, or
// kSlotsChanged when its neighbour list no longer matches the table.
struct LinkPrices {
  uint32_t search = 0;
  uint32_t stamp[PATH_AREAS] = {};
  uint16_t known[PATH_AREAS] = {};
  uint32_t linked[PATH_AREAS] = {};
  int16_t price[PATH_AREAS][AREA_NEIGHBOURS] = {};
};

// The area's neighbour list is the one the link table was built from.
bool SlotsAsBuilt(const AreaLinkSlots& slots, const AreaRecord& area) {
  static_assert(sizeof slots.neighbour == sizeof area.neighbours);
  return std::memcmp(slots.neighbour, area.neighbours, sizeof slots.neighbour) == 0;
}

// The working storage of a cost table, one per level of nesting: the
// interception test that prices a link may itself search a path.
struct CostTableScratch {
  SearchQueue queue;
  LinkPrices links;
};
std::vector<std::unique_ptr<CostTableScratch>> gScratch;
uint32_t gCostTableDepth;

// Fills the cost table. With `settle` (the destination) the search stops
// once every area reached with at least the destination's budget is final:
// those are all a route to it walks through, with the same values and
// predecessors as the whole table.
void CostTable(StepMover& m, uint32_t from, uint32_t to, PathNode* nodes, uint32_t mode, uint32_t flags,
               uint32_t settle) {
  for (uint32_t a = 0; a < PATH_AREAS; ++a) nodes[a] = PathNode{-1, 0, {}};
  if (!IsMapArea(from)) return;
  if (gScratch.size() <= gCostTableDepth) gScratch.push_back(std::make_unique<CostTableScratch>());
  CostTableScratch& scratch = *gScratch[gCostTableDepth];
  ++gCostTableDepth;
  SearchQueue& queue = scratch.queue;
  LinkPrices& links = scratch.links;
  if (++links.search == 0) {
    std::memset(links.stamp, 0, sizeof links.stamp);
    links.search = 1;
  }
  const AreaLinkSlots* slots = CurrentAreaLinks();
  LinkPricer pricer;
  MakeLinkPricer(&pricer, m, mode, flags);
  const bool ownAreas = (flags & MOVE_FLAG_OWN_AREAS) != 0;
  const PathNode* target = settle != 0 && settle < PATH_AREAS ? &nodes[settle] : nullptr;
  queue.Clear();
  queue.Push(static_cast<uint16_t>(from), 0, kStart);
  uint16_t a = 0;
  uint16_t p = 0;
  int32_t v = 0;
  while (queue.Pop(&a, &p, &v)) {
    if (target != nullptr && v < target->value) break;
    PathNode& node = nodes[a];
    if (v < node.value) continue;
    if (v == node.value && Listed(node, p)) continue;
    // Only the mover's own areas are expanded, and the one it starts from
    // (a unit left in an enemy's area still steps out of it).
    if (ownAreas && a != from && gAreas[a].owner != m.player) continue;
    if (v > node.value) {
      node.predecessors[0] = p;
      node.count = 1;
    } else if (node.count < static_cast<int32_t>(PATH_MAX_PREDECESSORS)) {
      node.predecessors[node.count++] = p;
    }
    node.value = v;
    const AreaRecord& area = gAreas[a];
    const AreaLinkSlots& around = slots[a];
    if (links.stamp[a] != links.search) {
      links.stamp[a] = links.search;
      links.known[a] = 0;
      links.linked[a] = SlotsAsBuilt(around, area) ? around.back : kSlotsChanged;
    }
    // A neighbour that does not list a back is never entered; prices are
    // never negative, so one already holding this budget or more cannot
    // gain. Neither is priced; the others are priced together, once.
    const uint16_t* neighbour = around.area;
    uint16_t looked[AREA_NEIGHBOURS];
    uint32_t gaining = 0;
    if (links.linked[a] != kSlotsChanged) {
      for (uint32_t bits = links.linked[a]; bits != 0; bits &= bits - 1) {
        const auto k = static_cast<uint32_t>(std::countr_zero(bits));
        if (v > nodes[neighbour[k]].value) gaining |= 1u << k;
      }
    } else {
      for (uint32_t k = 0; k < AREA_NEIGHBOURS && area.neighbours[k] != 0; ++k) {
        const uint32_t n = LinkedNeighbour(around, area, a, k);
        looked[k] = static_cast<uint16_t>(n);
        if (n != 0 && v > nodes[n].value) gaining |= 1u << k;
      }
      neighbour = looked;
    }
    const uint32_t unpriced = gaining & ~static_cast<uint32_t>(links.known[a]);
    if (unpriced != 0) {
      PriceLinks(pricer, to, a, neighbour, unpriced, links.price[a]);
      links.known[a] = static_cast<uint16_t>(links.known[a] | unpriced);
    }
    for (uint32_t bits = gaining; bits != 0; bits &= bits - 1) {
      const auto k = static_cast<uint32_t>(std::countr_zero(bits));
      const int32_t price = links.price[a][k];
      if (price < 0) continue;
      const int32_t w = v - price;
      const uint32_t n = neighbour[k];
      if (w < 0 || w <= nodes[n].value) continue;
      queue.Push(static_cast<uint16_t>(n), a, w);
    }
  }
  gLastQueuePeak = queue.Peak();
  --gCostTableDepth;
}

uint32_t InterceptorsOnStep(const StepMover& m, uint32_t destination, uint32_t from, uint32_t to, uint32_t mode) {
  if (m.unit == 0) return 0;
  const bool fog = PlayerOptionWord(gCurrentPlayer, OPTION_FOG_OF_WAR) != 0;
  return gMovementHooks.MoveStep(m.unit, destination, from, to, mode, false, fog, false, true);
}

int32_t RebuildRoute(StepMover& m, const PathNode* nodes, PathSteps* steps, uint32_t from, uint32_t to, uint32_t mode,
                     int32_t budget, uint32_t flags, uint32_t* furthest) {
  std::memset(steps, 0, sizeof *steps);
  steps->start = static_cast<uint16_t>(from);
  steps->destination = static_cast<uint16_t>(to);
  if (furthest != nullptr) *furthest = 0;
  if (from < 1 || !IsMapArea(from) || !IsMapArea(to) || nodes[from].value < 0 || nodes[to].value < 0) return 0;

  int32_t check = budget;
  if (mode >= MOVE_MODE_STRATEGIC) {
    check = kStart;
  } else if ((flags & MOVE_FLAG_PLAN) != 0) {
    const bool air = m.ownMode == MOVE_MODE_AIR && mode == MOVE_MODE_AIR && (flags & MOVE_FLAG_PARTIAL) == 0;
    check = air ? m.speed : kStart;
  }
  if (check < nodes[from].value - nodes[to].value && (flags & MOVE_FLAG_PARTIAL) == 0) {
    steps->budgetLeft = -1;
    return 0;
  }

  // Walk back from the destination, recording steps from the end.
  bool walked[PATH_AREAS] = {};
  uint32_t count = 0;
  uint32_t at = to;
  while (at != from) {
    const PathNode& node = nodes[at];
    uint32_t winner = 0;
    uint32_t winnerInterceptors = 0;
    const int32_t listed = std::clamp<int32_t>(node.count, 0, PATH_MAX_PREDECESSORS);
    for (int32_t i = 0; i < listed; ++i) {
      const uint32_t p = node.predecessors[i];
      if (p == 0) break;
      if (p >= PATH_AREAS || walked[p] || nodes[p].value < 0) continue;
      const uint32_t seen = InterceptorsOnStep(m, to, p, at, mode);
      if (p == from) {
        winner = p;
        winnerInterceptors = seen;
        break;
      }
      const bool better = winner == 0 || nodes[p].value > nodes[winner].value ||
                          (nodes[p].value == nodes[winner].value && seen < winnerInterceptors);
      if (better) {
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
    if (count >= PATH_MAX_STEPS) {
      steps->count = 0;
      steps->budgetLeft = -1;
      return 0;
    }
  }
  std::reverse(steps->from, steps->from + count);
  std::reverse(steps->to, steps->to + count);
  std::reverse(steps->stepInterceptors, steps->stepInterceptors + count);

  const bool portRebaseStart = m.unit != 0 && gUnits[m.unit].moveSteps > 0 && gUnits[m.unit].stepKind[0] == MOVE_MODE_PORT_REBASE;
  int64_t left = budget;
  uint32_t total = 0;
  for (uint32_t s = 0; s < count; ++s) {
    const uint32_t a = steps->from[s];
    const uint32_t b = steps->to[s];
    const int32_t link = NeighbourIndex(b, a, false);
    const StepPrice toll = MoverEvaluateStep(m, mode, a, b, link, flags);
    const StepPrice price = MoverStepCost(m, mode, to, a, b, link, flags, 0);
    steps->toll[s] = static_cast<uint16_t>(std::clamp<int32_t>(toll.second, 0, 0xFFFF));
    steps->cost[s] = static_cast<uint16_t>(std::clamp<int32_t>(price.cost, 0, 0xFFFF));
    steps->mode[s] = static_cast<uint16_t>(price.mode);
    left -= static_cast<int64_t>(toll.second) + price.cost;
    if (furthest != nullptr) {
      if (left >= 0) {
        *furthest = b;
      } else if ((flags & MOVE_FLAG_PARTIAL) != 0 && gAreas[to].portCount > 0 && -left <= m.speed && portRebaseStart) {
        *furthest = b;
      }
    }
    total += steps->stepInterceptors[s];
  }
  steps->interceptors = static_cast<uint16_t>(std::min<uint32_t>(total, 0xFFFF));
  steps->budgetLeft = static_cast<int16_t>(std::clamp<int64_t>(left, INT16_MIN, INT16_MAX));
  steps->count = static_cast<int16_t>(count);
  return static_cast<int32_t>(count);
}

void KeepPath(const UnitPath& path, bool whole) {
  const uint32_t unit = path.unit;
  if (unit == 0 || unit >= UNIT_SLOTS) return;
  std::unique_ptr<KeptPath>& kept = gKeptPaths[unit];
  if (!kept) {
    kept = std::make_unique_for_overwrite<KeptPath>();  // every field is written below
    ++gKeptCount;
  }
  kept->mode = path.mode;
  kept->unit = path.unit;
  kept->from = path.from;
  kept->to = path.to;
  kept->budget = path.budget;
  kept->flags = path.flags;
  kept->whole = whole;
  std::memcpy(kept->nodes, path.nodes, sizeof kept->nodes);
}

// The unit's kept cost table fits this search: copied into the path. A
// search for the whole table takes only a whole one.
bool ReuseKeptPath(uint32_t unit, uint32_t mode, uint32_t from, uint32_t to, uint32_t flags, bool whole,
                   UnitPath* path) {
  const KeptPath* kept = unit < UNIT_SLOTS ? gKeptPaths[unit].get() : nullptr;
  if (kept == nullptr || (whole && !kept->whole)) return false;
  if (kept->unit != unit || kept->from != from || kept->to != to || kept->mode != mode || kept->flags != flags) {
    return false;
  }
  if (static_cast<int64_t>(kept->budget) != MovesLeft(unit)) return false;
  const uint32_t owner = gUnits[unit].owner;
  if (owner >= PLAYER_COUNT || gAreas[to].visibleTo[owner] == 0) return false;
  path->mode = kept->mode;
  path->unit = kept->unit;
  path->from = kept->from;
  path->to = kept->to;
  path->budget = kept->budget;
  path->flags = kept->flags;
  std::memcpy(path->nodes, kept->nodes, sizeof path->nodes);
  return true;
}

// The mode the unit searches in.
uint32_t ChooseMode(const StepMover& m, uint32_t mode, uint32_t from, uint32_t to, uint32_t flags) {
  const UnitRecord& u = gUnits[m.unit];
  if (m.moveSteps > 0 && (flags & MOVE_FLAG_PLAN) == 0) {
    mode = u.stepKind[m.moveSteps - 1] >= MOVE_MODE_STRATEGIC ? static_cast<uint32_t>(MOVE_MODE_STRATEGIC) : m.ownMode;
  }
  if (mode == MOVE_MODE_AUTO) {
    if (m.ownMode == MOVE_MODE_NAVAL) {
      mode = MOVE_MODE_NAVAL;
    } else {
      const int32_t moves = (flags & MOVE_FLAG_PLAN) != 0 ? m.speed : m.movesLeft;
      const bool withinMoves = AreaDistance(from, to, m.ownMode, 1, 0) <= moves;
      mode = withinMoves || (flags & MOVE_FLAG_PARTIAL) != 0 ? m.ownMode : static_cast<uint32_t>(MOVE_MODE_STRATEGIC);
    }
  }
  if (m.ownMode == MOVE_MODE_NAVAL) mode = MOVE_MODE_NAVAL;
  return mode;
}

// routeOnly: the caller reads the route and the budgets of the areas it
// runs through, not the rest of the cost table.
int32_t Search(StepMover& m, uint32_t mode, uint32_t from, uint32_t to, UnitPath* path, uint32_t flags,
               bool routeOnly) {
  // The cost table (searched or reused) writes every node and the route
  // every step: only a search that ends before them clears them here.
  std::memset(path, 0, offsetof(UnitPath, nodes));
  if (from == to || from == 0 || to == 0 || !IsMapArea(from) || !IsMapArea(to)) {
    std::memset(path, 0, sizeof *path);
    return 0;
  }
  const InterceptorMemoScope memo;
  const uint32_t unit = m.unit;
  // Only the route is wanted unless the caller asked for the cost table.
  const bool whole = !routeOnly || (flags & MOVE_FLAG_COSTS_ONLY) != 0;
  bool reused = false;
  if (unit != 0) {
    mode = ChooseMode(m, mode, from, to, flags);
    if (m.type != UNIT_TRANSPORT_FLEET && (flags & MOVE_FLAG_PARTIAL) == 0 && mode < MOVE_MODE_STRATEGIC &&
        m.movesLeft < AreaDistance(from, to, mode, 1, 0)) {
      std::memset(path, 0, sizeof *path);
      path->steps.budgetLeft = PATH_BEYOND_MOVES;
      return 0;
    }
    reused = ReuseKeptPath(unit, mode, from, to, flags, whole, path);
  }
  if (!reused) {
    CostTable(m, from, to, path->nodes, mode, flags, whole ? 0 : to);
    // The computer's strategic move is searched as a strategic move.
    const bool strategic = mode == MOVE_MODE_STRATEGIC || mode == MOVE_MODE_AI_STRATEGIC;
    path->budget = unit == 0 || strategic ? static_cast<uint32_t>(kStart) : static_cast<uint32_t>(m.movesLeft);
    path->unit = unit;
    path->from = from;
    path->to = to;
    path->mode = mode;
    path->flags = flags;
  }
  if ((flags & MOVE_FLAG_COSTS_ONLY) != 0) {
    std::memset(&path->steps, 0, sizeof path->steps);
    return 0;
  }
  const int32_t count = RebuildRoute(m, path->nodes, &path->steps, from, to, mode, static_cast<int32_t>(path->budget),
                                     flags, &path->furthest);
  if (count < 1) path->steps.budgetLeft = -1;
  if (unit != 0) KeepPath(*path, whole);
  return count;
}

int32_t UnitSearch(uint32_t unit, uint32_t mode, uint32_t from, uint32_t to, UnitPath* path, uint32_t flags,
                   bool routeOnly) {
  if (path == nullptr) return 0;
  if (unit != 0 && !IsLiveUnit(unit)) {
    std::memset(path, 0, sizeof *path);
    return 0;
  }
  StepMover mover;
  MakeStepMover(&mover, unit, gCurrentPlayer);
  return Search(mover, mode, from, to, path, flags, routeOnly);
}

int32_t PlayerSearch(uint32_t player, uint32_t mode, uint32_t from, uint32_t to, UnitPath* path, uint32_t flags,
                     bool routeOnly) {
  if (path == nullptr) return 0;
  StepMover mover;
  MakeStepMover(&mover, 0, player);
  return Search(mover, mode, from, to, path, flags, routeOnly);
}

}  // namespace

int32_t FindPath(uint32_t unit, uint32_t mode, uint32_t from, uint32_t to, UnitPath* path, uint32_t flags) {
  return UnitSearch(unit, mode, from, to, path, flags, false);
}

int32_t FindRoute(uint32_t unit, uint32_t mode, uint32_t from, uint32_t to, UnitPath* path, uint32_t flags) {
  return UnitSearch(unit, mode, from, to, path, flags, true);
}

int32_t FindPlayerPath(uint32_t player, uint32_t mode, uint32_t from, uint32_t to, UnitPath* path, uint32_t flags) {
  return PlayerSearch(player, mode, from, to, path, flags, false);
}

int32_t FindPlayerRoute(uint32_t player, uint32_t mode, uint32_t from, uint32_t to, UnitPath* path, uint32_t flags) {
  return PlayerSearch(player, mode, from, to, path, flags, true);
}

bool FindPathWithin(uint32_t player, uint32_t from, uint32_t to, uint32_t mode, uint32_t flags) {
  static UnitPath path;
  return FindPlayerRoute(player, mode, from, to, &path, flags) > 0;
}

void ComputePathCosts(uint32_t unit, uint32_t from, uint32_t to, PathNode* nodes, uint32_t mode, uint32_t flags) {
  if (nodes == nullptr) return;
  StepMover mover;
  MakeStepMover(&mover, unit, gCurrentPlayer);
  const InterceptorMemoScope memo;
  CostTable(mover, from, to, nodes, mode, flags, 0);
}

int32_t TryPathStep(uint32_t unit, const PathNode* nodes, PathSteps* steps, uint32_t from, uint32_t to,
                    uint32_t mode, int32_t budget, uint32_t flags, uint32_t* furthest) {
  if (nodes == nullptr || steps == nullptr) return 0;
  StepMover mover;
  MakeStepMover(&mover, unit, gCurrentPlayer);
  const InterceptorMemoScope memo;
  return RebuildRoute(mover, nodes, steps, from, to, mode, budget, flags, furthest);
}

int32_t BestSeaNeighbour(uint32_t from, uint32_t area, uint32_t* best, UnitPath* path) {
  if (!IsMapArea(area)) return -1;
  static UnitPath trial;
  int32_t bestValue = -1;
  const AreaRecord& a = gAreas[area];
  for (uint32_t k = 0; k < AREA_NEIGHBOURS && a.neighbours[k] != 0; ++k) {
    const int32_t id = a.neighbours[k];
    if (id <= 0 || !IsSeaArea(static_cast<uint32_t>(id))) continue;
    const auto n = static_cast<uint32_t>(id);
    FindRoute(0, MOVE_MODE_NAVAL, from, n, &trial, MOVE_FLAG_AVOID_INTERCEPT);
    const int32_t value = trial.nodes[n].value;
    if (value <= bestValue) continue;
    bestValue = value;
    if (best != nullptr) *best = n;
    if (path != nullptr) std::memcpy(path, &trial, sizeof trial);
  }
  return bestValue;
}

uint32_t CountStraitGuardsOnPath(uint32_t unit, const UnitPath& path) {
  uint32_t guards = 0;
  const int32_t count = std::clamp<int32_t>(path.steps.count, 0, PATH_MAX_STEPS);
  for (int32_t s = 0; s < count; ++s) guards += HostileStraitGuards(unit, path.steps.from[s], path.steps.to[s]);
  return guards;
}

void InvalidateUnitPath(uint32_t unit) {
  if (unit >= UNIT_SLOTS || !gKeptPaths[unit]) return;
  gKeptPaths[unit].reset();
  --gKeptCount;
}

void ClearUnitPaths() {
  for (std::unique_ptr<KeptPath>& kept : gKeptPaths) kept.reset();
  gKeptCount = 0;
}

uint32_t KeptUnitPathCount() { return gKeptCount; }
bool HasKeptUnitPath(uint32_t unit) { return unit < UNIT_SLOTS && gKeptPaths[unit] != nullptr; }

size_t LastPathQueuePeak() { return gLastQueuePeak; }
