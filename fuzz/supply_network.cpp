// Arbitrary maps through the supply network: any area count, owners, kinds,
// neighbour lists (ids out of range, repeats, one-way sides, kind-8 sides),
// factory output and rail and transport counts. The result must equal that of
// a plain search with an unbounded stack, for every player, and the isolated
// bits must agree with the grid ids.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/records/area_record.h"
#include "game/state/area_status.h"
#include "game/records/records.h"

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  int16_t Word() { return static_cast<int16_t>(Byte() | (Byte() << 8)); }
};

// The network as the rules describe it, with a stack that never fills.
void ReferenceNetwork(uint32_t player, int16_t grid[AREA_SLOTS][2]) {
  std::memset(grid, 0, sizeof(int16_t) * AREA_SLOTS * 2);
  std::vector<uint8_t> visited(AREA_SLOTS), connected(AREA_SLOTS);
  std::vector<uint32_t> stack;
  auto ownOrNeutral = [&](const AreaRecord& r) { return r.owner == player || r.owner == PLAYER_NEU; };
  for (uint32_t a = 1; a < gAreaCount; ++a) {
    const AreaRecord& r = gAreas[a];
    if (r.owner == player && r.factoryOutput >= 1) {
      stack.push_back(a);
      grid[a][0] = static_cast<int16_t>(a);
    }
    if (r.kind == AREA_KIND_SEA) {
      connected[a] = r.unitCount[15][player] > 0;
    } else if (ownOrNeutral(r)) {
      connected[a] = r.unitCount[17][player] > 0 || r.unitCount[17][PLAYER_NEU] > 0;
    }
  }
  while (!stack.empty()) {
    const uint32_t a = stack.back();
    stack.pop_back();
    if (visited[a] || !connected[a]) continue;
    visited[a] = 1;
    for (uint32_t k = 0; k < AREA_NEIGHBOURS && gAreas[a].neighbours[k] != 0; ++k) {
      const int32_t id = gAreas[a].neighbours[k];
      if (id < 1 || static_cast<uint32_t>(id) >= gAreaCount) continue;
      const uint32_t n = static_cast<uint32_t>(id);
      if (grid[n][0] == grid[a][0]) continue;
      const AreaRecord& nr = gAreas[n];
      const bool passable = nr.kind == AREA_KIND_SEA ? connected[n] != 0 : ownOrNeutral(nr);
      bool reaches = false;
      for (uint32_t j = 0; j < AREA_NEIGHBOURS && nr.neighbours[j] != 0; ++j) {
        if (nr.neighbours[j] == static_cast<int32_t>(a)) {
          reaches = nr.sideKinds[j] != 8;
          break;
        }
      }
      if (!passable || !reaches) continue;
      if (!connected[n] && grid[n][0] != 0) grid[n][1] = grid[n][0];
      grid[n][0] = grid[a][0];
      stack.push_back(n);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  std::memset(gAreas, 0, sizeof gAreas);
  gAreaCount = 2 + in.Byte() % (AREA_SLOTS - 1);  // 2 .. 500
  // Neighbour ids are mostly small so that the areas meet often.
  const uint32_t span = 1 + in.Byte();
  for (uint32_t a = 1; a < gAreaCount; ++a) {
    AreaRecord& r = gAreas[a];
    const uint8_t flags = in.Byte();
    r.owner = (flags & 4) != 0 ? 1 + flags % 2 : flags % 8;  // players 1 and 2 often
    r.kind = (flags >> 3) % 3;  // 0, 1 sea, 2 land
    r.factoryOutput = ((flags >> 5) & 1) | ((flags >> 4) & 1);
    r.unitCount[17][r.owner % PLAYER_COUNT] = static_cast<int16_t>((flags >> 6) & 1);
    r.unitCount[15][(flags >> 7) ? r.owner % PLAYER_COUNT : 1] = static_cast<int16_t>(flags >> 7);
    for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
      const uint8_t b = in.Byte();
      if (b == 0xff) {
        r.neighbours[k] = in.Word();  // anything at all
      } else {
        r.neighbours[k] = static_cast<int16_t>(b % (span + 1));
      }
      r.sideKinds[k] = (b & 0x70) == 0x70 ? 8 : 0;
    }
    r.isolatedMask = in.Byte();
  }
  static int16_t expected[AREA_SLOTS][2];
  for (uint32_t p = 0; p <= PLAYER_COUNT; ++p) {
    const uint8_t before0 = gAreas[1].isolatedMask;
    UpdateSupplyNetwork(p);
    if (p < 1 || p >= PLAYER_COUNT) {
      if (gAreas[1].isolatedMask != before0) abort();  // players outside 1-6 change nothing
      continue;
    }
    ReferenceNetwork(p, expected);
    for (uint32_t a = 1; a < gAreaCount; ++a) {
      const AreaRecord& r = gAreas[a];
      if (r.resourceGrid[p][0] != expected[a][0] || r.resourceGrid[p][1] != expected[a][1]) abort();
      if (AreaIsolatedFor(a, p) != (expected[a][0] <= 0)) abort();
    }
  }
  return 0;
}
