// A full unit table between two machines: the checksum list that compares
// it, the compressed list of every unit's image that answers a pull, and
// writing that list back. Each beside its anchor:
//
//   BM_UnitChecksumList   UnitSyncChecksum of every slot 0..11999 (the
//                         catch-up list); anchor BM_FletcherOfImageBytes,
//                         Fletcher-32 over the same 11,999 images already
//                         packed
//   BM_SendAllUnits       SendUnitsCompressed of 11,999 ids (pack and
//                         compress); anchor BM_CompressPackedImages, the
//                         compression alone
//   BM_ApplyAllUnits      ApplyUnitsBulk of that list (inflate, check, write
//                         each unit); anchor BM_InflateOnly, the inflation
//                         alone

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "game/records/area_record.h"
#include "game/records/checksums.h"
#include "game/records/records.h"
#include "game/records/sync_records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/hooks.h"
#include "net/images/record_images.h"
#include "rules/hooks/net_hooks.h"

namespace {

// Holds the bytes of the latest send only, since the hook set in MakeWorld overwrites it each
// time. The apply and inflate benchmarks take their input from here.
std::vector<uint8_t> gSent;

// 499 areas, every third at sea; 11,998 units of six owners, every tenth a
// transport fleet with up to four units of its owner aboard.
void MakeWorld() {
  // Each benchmark calls MakeWorld first, so all of them measure the same table whatever ran
  // before. gSent is not cleared here.
  std::memset(&gGameState, 0, sizeof gGameState);
  std::memset(gUnits, 0, sizeof gUnits);
  std::memset(gAreas, 0, sizeof gAreas);
  std::memset(gUnitTypes, 0, sizeof gUnitTypes);
  std::memset(&gSelection, 0, sizeof gSelection);
  gUnitCount = 0;
  gUnitFreeHead = 0;
  ResetGameHooks();
  for (uint32_t t = 1; t <= 21; ++t) {
    for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
      // Types 1 to 4 get class 1, types 12 to 16 class 3 and the rest class 2, the same for every
      // player.
      gUnitTypes[t].sets[p][ATTR_CLASS] = t <= 4 ? 1 : (t >= 12 && t <= 16 ? 3 : 2);
      gUnitTypes[t].sets[p][ATTR_TRANSPORT_CAPACITY] = t == UNIT_TRANSPORT_FLEET ? 8 : 1;
    }
  }
  gAreaCount = AREA_SLOTS;
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    gAreas[a].node = ListNode{a, LIST_KIND_AREA};
    gAreas[a].kind = a % 3 == 0 ? AREA_KIND_SEA : 2;
    gAreas[a].owner = 1 + a % 6;
  }
  uint32_t fleet = 0;
  for (uint32_t i = 0; i < UNIT_SLOTS - 2; ++i) {
    // Ten consecutive units share an owner, so a fleet and the nine units after it match: i = 20
    // to 29 all give owner 3.
    const uint32_t owner = 1 + (i / 10) % 6;
    const uint32_t type = i % 10 == 0 ? UNIT_TRANSPORT_FLEET : 5 + i % 4;
    const uint32_t id = AllocUnit(owner, type);
    // AllocUnit returns 0 when it has no slot to give; the world then simply stays smaller, while
    // AllIds still names every slot.
    if (id == 0) break;
    gUnits[id].nation = owner;
    gUnits[id].damage = static_cast<int32_t>(i % 3);
    // Fleets get multiples of 3, which are the sea areas (3 to 495), and the others get areas with
    // remainder 1, which are land (1 to 496). For i = 25 the group is 2: its fleet lies in area 9
    // and the unit starts in area 7.
    const uint32_t area = type == UNIT_TRANSPORT_FLEET ? 3 * (1 + (i / 10) % 165) : 1 + 3 * ((i / 10) % 166);
    PlaceUnit(id, area, true, false);
    if (type == UNIT_TRANSPORT_FLEET) {
      fleet = id;
    } else if (i % 10 <= 4 && fleet != 0) {
      // The first four units after a fleet are moved from land to the fleet's area before they are
      // loaded, so that cargo and carrier stand in the same place.
      PlaceUnit(id, gUnits[fleet].area, true, false);
      LoadOnto(fleet, id);
    }
  }
  // Stands in for the network: it keeps a copy of the list and reports success. The lambda
  // captures nothing, so the bytes have to go to a global. The copy is part of the time
  // BM_SendAllUnits measures.
  gNetHooks.SendToPlayerId = [](uint32_t, uint32_t, uint32_t, const void* data, uint32_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    gSent.assign(p, p + size);
    return true;
  };
}

// Starts at 1 because id 0 means no unit. Slots without a unit are listed too, so the count
// depends on UNIT_SLOTS and not on how many units MakeWorld created.
std::vector<uint32_t> AllIds() {
  std::vector<uint32_t> ids;
  for (uint32_t id = 1; id < UNIT_SLOTS; ++id) ids.push_back(id);
  return ids;
}

void BM_UnitChecksumList(benchmark::State& state) {
  MakeWorld();
  for (auto _ : state) {
    uint32_t sum = 0;
    // Adding up the checksums gives DoNotOptimize one value that depends on every call, so none
    // can be dropped.
    for (uint32_t slot = 0; slot < UNIT_SLOTS; ++slot) sum += UnitSyncChecksum(slot);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_UnitChecksumList)->Unit(benchmark::kMillisecond);

void BM_FletcherOfImageBytes(benchmark::State& state) {
  MakeWorld();
  const std::vector<uint32_t> ids = AllIds();
  // Packed before the loop, so the timing covers the checksum alone.
  const std::vector<uint8_t> images = PackUnitSyncList(static_cast<int32_t>(ids.size()), ids.data());
  for (auto _ : state) {
    uint32_t sum = 0;
    // Steps one record at a time, giving one checksum per unit as in BM_UnitChecksumList, not one
    // over the whole block.
    for (size_t at = 0; at < images.size(); at += sizeof(UnitSyncRecord)) {
      sum += Fletcher32Bytes(images.data() + at, sizeof(UnitSyncRecord));
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_FletcherOfImageBytes)->Unit(benchmark::kMillisecond);

void BM_SendAllUnits(benchmark::State& state) {
  MakeWorld();
  const std::vector<uint32_t> ids = AllIds();
  for (auto _ : state) {
    benchmark::DoNotOptimize(SendUnitsCompressed(static_cast<int32_t>(ids.size()), ids.data(), -1, 2));
  }
  // Size of the last pass's list; set against bytes_packed it shows how far the images shrink.
  state.counters["bytes_sent"] = static_cast<double>(gSent.size());
  state.counters["bytes_packed"] = static_cast<double>(ids.size() * sizeof(UnitSyncRecord));
}
BENCHMARK(BM_SendAllUnits)->Unit(benchmark::kMillisecond);

void BM_CompressPackedImages(benchmark::State& state) {
  MakeWorld();
  const std::vector<uint32_t> ids = AllIds();
  const std::vector<uint8_t> images = PackUnitSyncList(static_cast<int32_t>(ids.size()), ids.data());
  for (auto _ : state) benchmark::DoNotOptimize(CompressNetBlock(images.data(), images.size()));
}
BENCHMARK(BM_CompressPackedImages)->Unit(benchmark::kMillisecond);

void BM_ApplyAllUnits(benchmark::State& state) {
  MakeWorld();
  const std::vector<uint32_t> ids = AllIds();
  SendUnitsCompressed(static_cast<int32_t>(ids.size()), ids.data(), -1, 2);
  // A copy of its own, so the input stays fixed even if gSent is overwritten later.
  const std::vector<uint8_t> list = gSent;
  int32_t written = 0;
  // The list was packed from this same world, so each pass writes back the values the units
  // already had and no unit changes area.
  for (auto _ : state) written = ApplyUnitsBulk(static_cast<uint32_t>(ids.size()), list.data(), list.size());
  state.counters["written"] = written;
}
BENCHMARK(BM_ApplyAllUnits)->Unit(benchmark::kMillisecond);

void BM_InflateOnly(benchmark::State& state) {
  MakeWorld();
  const std::vector<uint32_t> ids = AllIds();
  SendUnitsCompressed(static_cast<int32_t>(ids.size()), ids.data(), -1, 2);
  const std::vector<uint8_t> list = gSent;
  // Declared outside the loop so that one vector serves every pass.
  std::vector<uint8_t> out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        DecodeBulkList(list.data(), list.size(), static_cast<uint32_t>(ids.size()), sizeof(UnitSyncRecord),
                       NET_BULK_MAX_UNITS, &out));
  }
}
BENCHMARK(BM_InflateOnly)->Unit(benchmark::kMillisecond);

}  // namespace
