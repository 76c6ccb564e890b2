#include "rules/movement/area_distance.h"

#include <cstring>

#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "game/state/state_queries.h"
#include "rules/movement/area_links.h"
#include "rules/movement/search_queue.h"
#include "rules/movement/step_cost.h"

namespace {

constexpr uint32_t kBlocks = 8;
constexpr int32_t kStart = 1000;

// The pairs asked, per block: what AreaDistance answers.
int16_t gAreaDistances[kBlocks][AREA_SLOTS][AREA_SLOTS];
// The player the ownership-dependent blocks (3 and 5) were filled for, and
// the rail line moves the strategic block has seen.
uint32_t gOwnershipBlocksPlayer;
uint32_t gRailLineMovesSeen;
size_t gLastQueuePeak;
uint64_t gSearchCount;

bool Cached(uint32_t mode) { return mode <= 3 || (mode >= 5 && mode <= 7); }
uint32_t Block(uint32_t mode) { return mode >= 5 && mode <= 7 ? 5 : mode; }
bool OwnershipBlock(uint32_t block) { return block == 3 || block == 5; }

// Blocks holding any entry (clearing an empty one is free: a surrender
// clears the ownership blocks once per area handed over).
bool gBlockWritten[kBlocks];

void ClearBlock(uint32_t block) {
  if (!gBlockWritten[block]) return;
  std::memset(gAreaDistances[block], 0, sizeof gAreaDistances[block]);
  gBlockWritten[block] = false;
}

void Store(uint32_t block, uint32_t from, uint32_t to, int16_t d) {
  gAreaDistances[block][from][to] = d;
  gBlockWritten[block] = true;
}

// The asked pairs from and to the area.
void ClearPairs(uint32_t block, uint32_t area) {
  for (uint32_t i = 0; i < AREA_SLOTS; ++i) {
    gAreaDistances[block][area][i] = 0;
    gAreaDistances[block][i][area] = 0;
  }
}

// --- Rows ------------------------------------------------------------------
//
// A search runs to the end of its budget and keeps every distance it
// settled: the whole row of its start area. The next pair from that start
// is a table read. Rows are kept in sets by what their prices read:
// - any link, air and naval (no unit) prices read only the map;
// - land prices read who owns what only for a link out of a sea area, and
//   a land search leaves a sea area only at its start: rows from land areas
//   read only the map, rows from sea areas the owners too;
// - strategic prices read the owners and the player's rail lines, and
//   whether the destination is land of another side (one set each way).
// A set that reads the owners is priced for one player and forgotten when
// an area changes owner or another player asks.
enum RowSet : uint32_t {
  ROWS_ANY,
  ROWS_AIR,
  ROWS_NAVAL,
  ROWS_LAND,
  ROWS_LAND_FROM_SEA,
  ROWS_STRATEGIC,
  ROWS_STRATEGIC_HOSTILE,
  ROW_SETS,
};

// A row is kept while its stamp is one more than the set's generation
// (zero-initialised: nothing kept at the start).
struct Rows {
  uint32_t generation;
  uint32_t player;
  uint32_t stamp[AREA_SLOTS];
  int16_t distance[AREA_SLOTS][AREA_SLOTS];
};
Rows gRows[ROW_SETS];

bool RowKept(const Rows& rows, uint32_t from) { return rows.stamp[from] == rows.generation + 1; }

bool ReadsOwners(uint32_t set) { return set >= ROWS_LAND_FROM_SEA; }

uint32_t BlockOfSet(uint32_t set) {
  if (set <= ROWS_LAND) return set;
  return set == ROWS_LAND_FROM_SEA ? 3 : 5;
}

void ForgetRows(uint32_t set) {
  if (++gRows[set].generation + 1 == 0) {
    std::memset(gRows[set].stamp, 0, sizeof gRows[set].stamp);
    gRows[set].generation = 0;
  }
}

void ForgetOwnershipRows() {
  for (uint32_t set = 0; set < ROW_SETS; ++set) {
    if (ReadsOwners(set)) ForgetRows(set);
  }
}

// The set of a cached mode's search from -> to.
uint32_t RowSetOf(uint32_t from, uint32_t to, uint32_t mode) {
  switch (Block(mode)) {
    case 0:
      return ROWS_ANY;
    case 1:
      return ROWS_AIR;
    case 2:
      return ROWS_NAVAL;
    case 3:
      return IsSeaArea(from) ? ROWS_LAND_FROM_SEA : ROWS_LAND;
    default:
      return IsLandArea(to) && !SameSide(gAreas[to].owner, gCurrentPlayer) ? ROWS_STRATEGIC_HOSTILE : ROWS_STRATEGIC;
  }
}

// The blocks priced for the current player stay only while it is the one;
// the strategic block only while no rail line was placed, moved or removed
// (embarking over a link that is not coastal needs one).
void KeepBlocksForCurrentPlayer(uint32_t mode) {
  if (!OwnershipBlock(Block(mode))) return;
  if (Block(mode) == 5 && gRailLineMovesSeen != RailLineMoves()) {
    ClearBlock(5);
    ForgetRows(ROWS_STRATEGIC);
    ForgetRows(ROWS_STRATEGIC_HOSTILE);
    gRailLineMovesSeen = RailLineMoves();
  }
  if (gOwnershipBlocksPlayer == gCurrentPlayer) return;
  ClearBlock(3);
  ClearBlock(5);
  gOwnershipBlocksPlayer = gCurrentPlayer;
}

// Best-first from `from` over the remaining budget (1000 at the start):
// best[n] is the highest budget with which n was reached, -1 not reached.
// With a target the search stops once no entry left can beat the target's
// budget; without one it runs until the queue is empty. Prices toward
// `to` (any member of a strategic set prices alike).
void Search(uint32_t from, uint32_t to, uint32_t mode, bool untilEmpty, int32_t* best) {
  static SearchQueue queue;
  ++gSearchCount;
  for (uint32_t i = 0; i < AREA_SLOTS; ++i) best[i] = -1;
  queue.Clear();
  queue.Push(static_cast<uint16_t>(from), 0, kStart);
  StepMover mover;
  MakeStepMover(&mover, 0, gCurrentPlayer);
  const AreaLinkSlots* links = CurrentAreaLinks();
  uint16_t a = 0;
  uint16_t unused = 0;
  int32_t value = 0;
  while (queue.Pop(&a, &unused, &value)) {
    if (!untilEmpty && best[to] >= 0 && value < best[to]) break;
    const AreaRecord& area = gAreas[a];
    const AreaLinkSlots& slots = links[a];
    for (uint32_t k = 0; k < AREA_NEIGHBOURS && area.neighbours[k] != 0; ++k) {
      const uint32_t n = LinkedNeighbour(slots, area, a, k);
      // Prices are never negative: an area already holding this budget or
      // more cannot gain.
      if (n == 0 || value <= best[n]) continue;
      const int32_t link = static_cast<int32_t>(k);
      const StepPrice toll = MoverEvaluateStep(mover, mode, a, n, link, MOVE_FLAG_DISTANCE);
      const StepPrice price = MoverStepCost(mover, mode, to, a, n, link, MOVE_FLAG_DISTANCE, 0);
      const int64_t w = static_cast<int64_t>(value) - toll.second - price.cost;
      if (w < 0 || w <= best[n]) continue;
      queue.Push(static_cast<uint16_t>(n), a, static_cast<int32_t>(w));
      best[n] = static_cast<int32_t>(w);
    }
  }
  gLastQueuePeak = queue.Peak();
}

int32_t DistanceFromBest(const int32_t* best, uint32_t to) {
  return best[to] >= 0 ? kStart - best[to] : DISTANCE_UNREACHABLE;
}

// The searched distance from -> to: from the start area's kept row, or by a
// search that keeps the row (fresh: searched even when the row is kept).
int32_t RowDistance(uint32_t from, uint32_t to, uint32_t mode, bool fresh) {
  static int32_t best[AREA_SLOTS];
  if (!Cached(mode)) {
    Search(from, to, mode, false, best);
    return DistanceFromBest(best, to);
  }
  const uint32_t set = RowSetOf(from, to, mode);
  Rows& rows = gRows[set];
  if (ReadsOwners(set) && rows.player != gCurrentPlayer) {
    ForgetRows(set);
    rows.player = gCurrentPlayer;
  }
  if (fresh || !RowKept(rows, from)) {
    Search(from, to, mode, true, best);
    int16_t* row = rows.distance[from];
    for (uint32_t n = 0; n < AREA_SLOTS; ++n) row[n] = static_cast<int16_t>(DistanceFromBest(best, n));
    rows.stamp[from] = rows.generation + 1;
  }
  return rows.distance[from][to];
}

int32_t Compute(uint32_t from, uint32_t to, uint32_t mode, bool fresh) {
  if (!IsMapArea(from) || !IsMapArea(to)) return DISTANCE_UNREACHABLE;
  if (from == to) return 0;
  const bool cached = Cached(mode);
  if (cached) KeepBlocksForCurrentPlayer(mode);
  // A known reverse pair, read in the block of the mode's own number: only
  // modes 0, 1, 2, 3 and 5 can find one.
  if (cached && mode != 6 && mode != 7 && gAreaDistances[mode][to][from] != 0) {
    const int16_t reverse = gAreaDistances[mode][to][from];
    Store(Block(mode), from, to, reverse);
    return reverse;
  }
  const int32_t d = RowDistance(from, to, mode, fresh);
  if (cached) Store(Block(mode), from, to, static_cast<int16_t>(d));
  return d;
}

}  // namespace

int32_t AreaDistance(uint32_t a, uint32_t b, uint32_t mode, int32_t adjacency, int32_t recompute) {
  if (a == b) return 0;
  if (!IsMapArea(a) || !IsMapArea(b)) return DISTANCE_UNREACHABLE;
  int32_t d = 0;
  if (Cached(mode)) {
    KeepBlocksForCurrentPlayer(mode);
    d = gAreaDistances[Block(mode)][a][b];
  }
  if (d == 0 || recompute != 0) d = Compute(a, b, mode, recompute != 0);
  if (d == 2 && (mode == MOVE_MODE_AIR || (mode == MOVE_MODE_LAND && adjacency != 0)) && AreasAdjacent(a, b)) return 1;
  return d;
}

int32_t ComputeDistances(uint32_t from, uint32_t to, uint32_t mode) { return Compute(from, to, mode, true); }

bool PlayersWithinRange(uint32_t a, uint32_t b, int32_t range) {
  const uint32_t limit = AreaLimit();
  for (uint32_t i = 1; i < limit; ++i) {
    if (!IsLandArea(i) || gAreas[i].owner != a) continue;
    for (uint32_t j = 1; j < limit; ++j) {
      if (!IsLandArea(j) || gAreas[j].owner != b) continue;
      if (AreaDistance(i, j, MOVE_MODE_ANY, 0, 0) <= range) return true;
    }
  }
  return false;
}

void ClearAreaDistances(uint32_t mode, uint32_t area) {
  if (area >= AREA_SLOTS || !Cached(mode)) return;
  const uint32_t block = Block(mode);
  ClearPairs(block, area);
  // Any kept row of the block may run through the area.
  for (uint32_t set = 0; set < ROW_SETS; ++set) {
    if (BlockOfSet(set) == block) ForgetRows(set);
  }
}

void ClearDistancesAfterOwnerChange(uint32_t area) {
  if (area >= AREA_SLOTS) return;
  for (uint32_t block = 0; block < kBlocks; ++block) {
    if (OwnershipBlock(block)) {
      ClearBlock(block);
    } else if (block == 0 || block == 1 || block == 2) {
      ClearPairs(block, area);
    }
  }
  ForgetOwnershipRows();
}

void ClearAllAreaDistances() {
  for (uint32_t block = 0; block < kBlocks; ++block) ClearBlock(block);
  gOwnershipBlocksPlayer = gCurrentPlayer;
  gRailLineMovesSeen = RailLineMoves();
  for (uint32_t set = 0; set < ROW_SETS; ++set) ForgetRows(set);
  ForgetAreaLinks();
}

int16_t CachedAreaDistance(uint32_t a, uint32_t b, uint32_t mode) {
  if (a >= AREA_SLOTS || b >= AREA_SLOTS || !Cached(mode)) return 0;
  return gAreaDistances[Block(mode)][a][b];
}

size_t LastDistanceQueuePeak() { return gLastQueuePeak; }
uint64_t DistanceSearchCount() { return gSearchCount; }
