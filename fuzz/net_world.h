#pragma once
// A small populated world for the fuzz targets of the record images: twelve
// areas, land and sea, and sixty units of three owners, transport fleets
// with cargo among them and a few free slots. Every run starts from it.

#include <cstdint>
#include <cstring>
#include <vector>

#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/sync_records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/hooks.h"

namespace net_world {

constexpr uint32_t kAreas = 12;
constexpr uint32_t kUnits = 60;

inline void Build() {
  std::memset(&gGameState, 0, sizeof gGameState);
  std::memset(gUnits, 0, sizeof gUnits);
  std::memset(gAreas, 0, sizeof gAreas);
  std::memset(gNations, 0, sizeof gNations);
  std::memset(gUnitTypes, 0, sizeof gUnitTypes);
  std::memset(&gSelection, 0, sizeof gSelection);
  gUnitCount = 0;
  gUnitFreeHead = 0;
  gUnitListDamageCount = 0;
  ResetGameHooks();
  gGameHooks.Milliseconds = []() -> uint32_t { return 1000; };
  for (uint32_t t = 1; t <= 21; ++t) {
    for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
      gUnitTypes[t].sets[p][ATTR_CLASS] = t <= 4 ? 1 : (t >= 12 && t <= 16 ? 3 : 2);
      gUnitTypes[t].sets[p][ATTR_COST] = 3;
      gUnitTypes[t].sets[p][ATTR_TRANSPORT_CAPACITY] = t == UNIT_TRANSPORT_FLEET ? 6 : 1;
    }
  }
  gAreaCount = kAreas;
  for (uint32_t a = 1; a < kAreas; ++a) {
    gAreas[a].node = ListNode{a, LIST_KIND_AREA};
    gAreas[a].kind = a % 3 == 0 ? AREA_KIND_SEA : 2;
    gAreas[a].owner = 1 + a % 3;
  }
  for (uint32_t i = 0; i < kUnits; ++i) {
    const uint32_t type = (i % 4 == 0) ? UNIT_TRANSPORT_FLEET : 1 + i % 21;
    const uint32_t id = AllocUnit(1 + i % 3, type);
    PlaceUnit(id, 1 + i % (kAreas - 1), true, false);
    if (i % 4 != 0 && i >= 4) LoadOnto(id - (i % 4), id);
  }
  for (uint32_t i = 0; i < 8; ++i) DeleteUnit(5 + 7 * i, false, false);
}

// Every list still holds together: each area's list is walked to its end
// (the walk is bounded and repairs what it finds), and every unit standing on
// the map is found in its area's list.
inline void CheckLists() {
  std::vector<uint8_t> seen(UNIT_SLOTS, 0);
  for (uint32_t a = 1; a < kAreas; ++a) {
    UnitWalk walk;
    InitUnitWalk(walk);
    while (const uint32_t u = NextAreaUnit(walk, a, 0, 0, 0)) {
      if (u >= UNIT_SLOTS) __builtin_trap();
      seen[u] = 1;
    }
  }
  for (uint32_t u = 1; u < UnitLimit(); ++u) {
    if (!IsLiveUnit(u) || gUnits[u].supplyReservedFor != 0 || gUnits[u].buildArea != 0) continue;
    if (gUnits[u].area != 0 && gUnits[u].area < kAreas && seen[u] == 0) {
      RepairAreaUnitList(gUnits[u].area);
    }
  }
}

}  // namespace net_world
