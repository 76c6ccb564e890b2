#include "rules/movement/area_distance.h"

#include <cstring>

#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/state/state_queries.h"
#include "rules/movement/search_queue.h"
#include "rules/movement/step_cost.h"

namespace {

constexpr uint32_t kBlocks = 8;
constexpr int32_t kStart = 1000;

int16_t gAreaDistances[kBlocks][AREA_SLOTS][AREA_SLOTS];
// The player the ownership-dependent blocks (3 and 5) were filled for.
uint32_t gOwnershipBlocksPlayer;
size_t gLastQueuePeak;

bool Cached(uint32_t mode) { return mode <= 3 || (mode >= 5 && mode <= 7); }
uint32_t Block(uint32_t mode) { return mode >= 5 && mode <= 7 ? 5 : mode; }
bool OwnershipBlock(uint32_t block) { return block == 3 || block == 5; }

void ClearBlock(uint32_t block) { std::memset(gAreaDistances[block], 0, sizeof gAreaDistances[block]); }

// The blocks priced for the current player stay only while it is the one.
void KeepBlocksForCurrentPlayer(uint32_t mode) {
  if (!OwnershipBlock(Block(mode)) || gOwnershipBlocksPlayer == gCurrentPlayer) return;
  ClearBlock(3);
  ClearBlock(5);
  gOwnershipBlocksPlayer = gCurrentPlayer;
}

// Area b lists a among its neighbours.
bool ListsBack(uint32_t b, uint32_t a) { return AreasAdjacent(b, a); }

int32_t Search(uint32_t from, uint32_t to, uint32_t mode) {
  static SearchQueue queue;
  static int32_t best[AREA_SLOTS];
  for (int32_t& v : best) v = -1;
  queue.Clear();
  queue.Push(static_cast<uint16_t>(from), 0, kStart);
  StepMover mover;
  MakeStepMover(&mover, 0, gCurrentPlayer);
  int32_t result = DISTANCE_UNREACHABLE;
  uint16_t a = 0;
  uint16_t unused = 0;
  int32_t value = 0;
  while (queue.Pop(&a, &unused, &value)) {
    if (kStart - value > result) break;
    const AreaRecord& area = gAreas[a];
    for (uint32_t k = 0; k < AREA_NEIGHBOURS && area.neighbours[k] != 0; ++k) {
      const int32_t id = area.neighbours[k];
      if (id <= 0 || !IsMapArea(static_cast<uint32_t>(id))) continue;
      const auto n = static_cast<uint32_t>(id);
      // Prices are never negative: an area already holding this budget or
      // more cannot gain.
      if (value <= best[n] || !ListsBack(n, a)) continue;
      const int32_t link = static_cast<int32_t>(k);
      const StepPrice toll = MoverEvaluateStep(mover, mode, a, n, link, MOVE_FLAG_DISTANCE);
      const StepPrice price = MoverStepCost(mover, mode, to, a, n, link, MOVE_FLAG_DISTANCE, 0);
      const int64_t w = static_cast<int64_t>(value) - toll.second - price.cost;
      if (w < 0 || w <= best[n]) continue;
      if (n == to && kStart - w < result) result = static_cast<int32_t>(kStart - w);
      queue.Push(static_cast<uint16_t>(n), a, static_cast<int32_t>(w));
      best[n] = static_cast<int32_t>(w);
    }
  }
  gLastQueuePeak = queue.Peak();
  return result;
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
  if (d == 0 || recompute != 0) d = ComputeDistances(a, b, mode);
  if (d == 2 && (mode == MOVE_MODE_AIR || (mode == MOVE_MODE_LAND && adjacency != 0)) && AreasAdjacent(a, b)) return 1;
  return d;
}

int32_t ComputeDistances(uint32_t from, uint32_t to, uint32_t mode) {
  if (!IsMapArea(from) || !IsMapArea(to)) return DISTANCE_UNREACHABLE;
  if (from == to) return 0;
  const bool cached = Cached(mode);
  if (cached) KeepBlocksForCurrentPlayer(mode);
  // A known reverse pair, read in the block of the mode's own number: only
  // modes 0, 1, 2, 3 and 5 can find one.
  if (cached && mode != 6 && mode != 7 && gAreaDistances[mode][to][from] != 0) {
    const int16_t reverse = gAreaDistances[mode][to][from];
    gAreaDistances[Block(mode)][from][to] = reverse;
    return reverse;
  }
  const int32_t d = Search(from, to, mode);
  if (cached) gAreaDistances[Block(mode)][from][to] = static_cast<int16_t>(d);
  return d;
}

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
  for (uint32_t i = 0; i < AREA_SLOTS; ++i) {
    gAreaDistances[block][area][i] = 0;
    gAreaDistances[block][i][area] = 0;
  }
}

void ClearDistancesAfterOwnerChange(uint32_t area) {
  for (uint32_t block = 0; block < kBlocks; ++block) {
    if (OwnershipBlock(block)) {
      ClearBlock(block);
    } else if (block == 0 || block == 1 || block == 2) {
      ClearAreaDistances(block, area);
    }
  }
}

void ClearAllAreaDistances() {
  std::memset(gAreaDistances, 0, sizeof gAreaDistances);
  gOwnershipBlocksPlayer = gCurrentPlayer;
}

int16_t CachedAreaDistance(uint32_t a, uint32_t b, uint32_t mode) {
  if (a >= AREA_SLOTS || b >= AREA_SLOTS || !Cached(mode)) return 0;
  return gAreaDistances[Block(mode)][a][b];
}

size_t LastDistanceQueuePeak() { return gLastQueuePeak; }
