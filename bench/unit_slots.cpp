// A full unit table: walking its lists and computing attributes.
//
//   BM_WalkOneAreaOfAllUnits  every slot 2..11999 in use, all in one area; one
//                             walk over that area's list
//   BM_WalkEveryArea          the same units spread over 499 areas; one walk
//                             over each area's list
//   BM_GetUnitAttribute...    every attribute 0-16 of every unit of the full
//                             table (a mix of types, owners, nations with
//                             capability sets, transport fleets at sea)

#include <benchmark/benchmark.h>

#include <cstring>

#include "game/records/area_record.h"
#include "game/state/hooks.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"

namespace {

void ClearTables() {
  std::memset(&gGameState, 0, sizeof gGameState);
  std::memset(gUnits, 0, sizeof gUnits);
  std::memset(gAreas, 0, sizeof gAreas);
  std::memset(gNations, 0, sizeof gNations);
  std::memset(gUnitTypes, 0, sizeof gUnitTypes);
  std::memset(&gSelection, 0, sizeof gSelection);
  gUnitCount = 0;
  gUnitFreeHead = 0;
  ResetGameHooks();
}

// 499 areas: every third a sea area whose neighbours are the land areas on
// either side (each with a port on it) and the next sea area.
void MakeWorld() {
  gAreaCount = AREA_SLOTS;
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    AreaRecord& area = gAreas[a];
    area.node = ListNode{a, LIST_KIND_AREA};
    area.kind = a % 3 == 0 ? AREA_KIND_SEA : 2;
    area.owner = 1 + a % 6;
    area.moveCost = 1 + a % 2;
  }
  for (uint32_t a = 3; a + 3 < AREA_SLOTS; a += 3) {
    AreaRecord& sea = gAreas[a];
    sea.neighbours[0] = static_cast<int16_t>(a - 1);
    sea.neighbours[1] = static_cast<int16_t>(a + 1);
    sea.neighbours[2] = static_cast<int16_t>(a + 3);
    for (uint32_t land : {a - 1, a + 1}) {
      gAreas[land].ports[gAreas[land].portCount++] = static_cast<uint16_t>(a);
    }
  }
  for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
    gAllyList[p] = static_cast<uint16_t>(p % 3);
    gPlayers[p].words[OPTION_TRANSPORT_LEVEL] = 100 + 10 * static_cast<int32_t>(p);
  }
  gTransportRules[TRANSPORT_PENALTY_2MP] = 2;
  gTransportRules[TRANSPORT_PENALTY_HOSTILE] = 3;
  gTransportRules[TRANSPORT_BONUS_PORT1] = 4;
  gTransportRules[TRANSPORT_BONUS_PORT2] = 1;
  for (uint32_t n = 0; n < NATION_SLOTS; ++n) gNationCapabilitySet[n] = static_cast<int16_t>(n % 2 ? n : 0);
  for (uint32_t t = 0; t < UNIT_TYPE_SLOTS; ++t) {
    for (uint32_t s = 0; s < UNIT_SET_COUNT; ++s) {
      for (uint32_t a = 0; a < ATTRIBUTE_COUNT; ++a) {
        gUnitTypes[t].sets[s][a] = static_cast<int32_t>((t * 7 + s * 3 + a) % 11) - (s >= UNIT_SET_CAPABILITY ? 5 : 0);
      }
    }
  }
}

// Fills every slot; areaOf gives the area of the i-th unit.
template <typename AreaOf>
void FillTable(AreaOf areaOf) {
  for (uint32_t i = 0;; ++i) {
    uint32_t type = 1 + i % 21;
    uint32_t id = AllocUnit(1 + i % 6, type);
    if (id == 0) break;
    gUnits[id].nation = 1 + i % 49;
    LinkUnit(id, ListNode{areaOf(i), LIST_KIND_AREA}, areaOf(i), LIST_SLOT_LOCATION);
  }
}

void BM_WalkOneAreaOfAllUnits(benchmark::State& state) {
  ClearTables();
  MakeWorld();
  FillTable([](uint32_t) { return 1u; });
  uint64_t units = 0;
  for (auto _ : state) {
    UnitWalk walk;
    InitUnitWalk(walk);
    uint32_t n = 0;
    while (uint32_t u = NextAreaUnit(walk, 1, 0, 0, 0)) {
      benchmark::DoNotOptimize(u);
      ++n;
    }
    units += n;
    if (n != UNIT_SLOTS - 2) state.SkipWithError("walk did not visit every unit");
  }
  state.SetItemsProcessed(static_cast<int64_t>(units));
}
BENCHMARK(BM_WalkOneAreaOfAllUnits)->Unit(benchmark::kMicrosecond);

void BM_WalkEveryArea(benchmark::State& state) {
  ClearTables();
  MakeWorld();
  FillTable([](uint32_t i) { return 1 + i % (AREA_SLOTS - 1); });
  uint64_t units = 0;
  for (auto _ : state) {
    uint32_t n = 0;
    for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
      UnitWalk walk;
      InitUnitWalk(walk);
      while (uint32_t u = NextAreaUnit(walk, a, UNIT_WALK_NO_SUPPLY, 0, 0)) {
        benchmark::DoNotOptimize(u);
        ++n;
      }
    }
    units += n;
  }
  state.SetItemsProcessed(static_cast<int64_t>(units));
}
BENCHMARK(BM_WalkEveryArea)->Unit(benchmark::kMicrosecond);

void BM_GetUnitAttributeFullTable(benchmark::State& state) {
  ClearTables();
  MakeWorld();
  FillTable([](uint32_t i) { return 1 + i % (AREA_SLOTS - 1); });
  uint64_t calls = 0;
  for (auto _ : state) {
    int64_t sum = 0;
    for (uint32_t u = 1; u < gUnitCount; ++u) {
      for (uint32_t a = 0; a < ATTRIBUTE_COUNT; ++a) sum += GetUnitAttribute(u, a, false);
    }
    benchmark::DoNotOptimize(sum);
    calls += static_cast<uint64_t>(gUnitCount - 1) * ATTRIBUTE_COUNT;
  }
  state.SetItemsProcessed(static_cast<int64_t>(calls));
}
BENCHMARK(BM_GetUnitAttributeFullTable)->Unit(benchmark::kMicrosecond);

// One attribute (Land attack) over every unit: the common single-attribute loop.
void BM_GetUnitAttributeOneAttributeFullTable(benchmark::State& state) {
  ClearTables();
  MakeWorld();
  FillTable([](uint32_t i) { return 1 + i % (AREA_SLOTS - 1); });
  uint64_t calls = 0;
  for (auto _ : state) {
    int64_t sum = 0;
    for (uint32_t u = 1; u < gUnitCount; ++u) sum += GetUnitAttribute(u, ATTR_LAND_ATTACK, false);
    benchmark::DoNotOptimize(sum);
    calls += gUnitCount - 1;
  }
  state.SetItemsProcessed(static_cast<int64_t>(calls));
}
BENCHMARK(BM_GetUnitAttributeOneAttributeFullTable)->Unit(benchmark::kMicrosecond);

}  // namespace
