// Unit lists under damage: the input first scribbles over link, type, area
// and count fields of a small populated world, then runs a sequence of unit
// operations on it. Nothing may read or write outside the tables or hang,
// and once every area list has been repaired each unit standing on the map
// must be in its area's list exactly once.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/records/area_record.h"
#include "game/state/hooks.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"

namespace {

// Ids 1 to 11 are the land and sea areas in play; slot 0 holds none.
constexpr uint32_t kAreas = 12;
constexpr uint32_t kUnits = 60;

// Hands out the input's bytes in order. Past the end it yields zeros, so a short input still
// decodes to complete patches and operations.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t Word() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Builds the same starting world for every input: nothing set by an earlier run may survive, or a
// failure would not repeat from its input alone.
void BuildWorld() {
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
  // Must follow ResetGameHooks, which would put the real clock back. A fixed time keeps runs
  // repeatable.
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
    // The areas form a ring of single neighbours: 1 leads to 2, 10 to 11, and 11 back to 1. The
    // zeroed next entry ends each neighbour list.
    gAreas[a].neighbours[0] = static_cast<int16_t>(a % (kAreas - 1) + 1);
  }
  for (uint32_t i = 0; i < kUnits; ++i) {
    const uint32_t type = (i % 4 == 0) ? UNIT_TRANSPORT_FLEET : 1 + i % 21;
    const uint32_t id = AllocUnit(1 + i % 3, type);
    PlaceUnit(id, 1 + i % (kAreas - 1), true, false);
    // Units come in groups of four led by a fleet. For i = 6, id - 2 is the fleet made at i = 4,
    // provided ids are handed out in sequence. Units 1 to 3 of the first group are not loaded.
    if (i % 4 != 0 && i >= 4) LoadOnto(id - (i % 4), id);
  }
  // Deletes ids 5, 12 and so on up to 54, leaving gaps among the live units.
  for (uint32_t i = 0; i < 8; ++i) DeleteUnit(5 + 7 * i, false, false);
}

// Applies up to 23 patches of four bytes each: field, slot and a 16-bit value. Slots reach 63, a
// little past the units built.
void Scribble(Input& in) {
  const uint32_t patches = in.Byte() % 24;
  for (uint32_t k = 0; k < patches; ++k) {
    const uint8_t target = in.Byte();
    const uint32_t index = in.Byte() % (kUnits + 4);
    const uint32_t value = in.Word();
    UnitRecord& u = gUnits[index];
    switch (target % 14) {
      case 0: u.link[0].prev = value; break;
      case 1: u.link[0].next = value; break;
      case 2: u.link[0].container = value; break;
      case 3: u.link[1].prev = value; break;
      case 4: u.link[1].next = value; break;
      case 5: u.link[1].container = value; break;
      // The low bit picks the link and the rest is the kind: 5 writes kind 2 into link 1.
      case 6: u.link[value & 1].prevKind = static_cast<uint16_t>(value >> 1); break;
      // Types 0, 22 and 23 are outside the 21 that BuildWorld fills in.
      case 7: u.type = value % 24; break;
      // Can give 0, 12 or 13, which are not areas of this map.
      case 8: u.area = value % (kAreas + 2); break;
      case 9: u.multiplicity = static_cast<int32_t>(value % 9) - 1; break;
      case 10: gAreas[index % kAreas].link[0].next = value; break;
      // An odd value sets the count to between 1 and 67, so it may fall short of the units built
      // or run past them; an even one leaves it.
      case 11: gUnitCount = value % 2 ? value % (kUnits + 8) : gUnitCount; break;
      case 12: u.supplyReservedFor = static_cast<int16_t>(value % 3); break;
      case 13: u.link[value & 1].nextKind = static_cast<uint16_t>(value >> 1); break;
    }
  }
}

// Runs at most 64 operations of three bytes each. Ids go slightly past the tables' used part
// (units to 67, areas to 13) so that bad arguments are tried too.
void Operate(Input& in) {
  for (uint32_t step = 0; step < 64 && !in.Empty(); ++step) {
    const uint8_t op = in.Byte();
    const uint32_t a = in.Byte();
    const uint32_t b = in.Byte();
    const uint32_t unit = a % (kUnits + 8);
    const uint32_t area = b % (kAreas + 2);
    UnitWalk walk;
    InitUnitWalk(walk);
    switch (op % 16) {
      case 0:
        // The loop has no limit of its own: the walk itself must end even on a damaged, circular
        // list.
        while (NextAreaUnit(walk, area, b & 31, static_cast<int32_t>(a % 7) - 3, 0) != 0) {
        }
        break;
      case 1:
        while (NextUnit(walk, ListNode{unit, LIST_KIND_UNIT}, 0, 0, 0, 0, 1) != 0) {
        }
        break;
      case 2: {
        // Kind 0 asks for an area, whose id here may be as high as 67.
        uint16_t kind = 0;
        FindListHead(ListNode{unit, static_cast<uint16_t>(b & 1)}, b >> 7, &kind);
        break;
      }
      case 3: CarrierOf(unit); CarrierFleetOf(unit); break;
      case 4: DeleteUnit(unit, (b & 1) != 0, (b & 2) != 0); break;
      case 5: AllocUnit(1 + a % 6, 1 + b % 21, (b & 1) ? unit : 0); break;
      case 6: PlaceUnit(unit, area, (a & 1) != 0, (a & 2) != 0); break;
      // Both ids may be equal, which asks for a unit to be loaded onto itself.
      case 7: LoadOnto(b % (kUnits + 8), unit); break;
      case 8: RepairAreaUnitList(area); break;
      case 9: SplitUnitStack(unit); break;
      case 10: {
        int32_t room = 0;
        uint32_t elsewhere = 0;
        uint32_t list[4];
        uint32_t count = 0;
        ListCarriedUnits(unit, &room, &elsewhere, (b & 1) != 0, list, 4, &count);
        break;
      }
      case 11: MergeSupplyUnitsInArea(1 + a % 3, area, 1 + b % 21, 0); break;
      case 12: PickUpUnit(unit, false); break;
      case 13: DropHeldUnit(area, false); break;
      case 14: AttachToTransport(unit); break;
      case 15: CreateUnits(1 + a % 21, 1 + b % 3, 1, area, (b & 4) != 0, (b & 8) != 0, 0); break;
    }
  }
}

// After every area list is rebuilt, each unit standing on the map is in its
// area's list exactly once and in no other.
void CheckRepairedLists() {
  // A pick-up among the operations may have left a unit held, so it is put down before the lists
  // are rebuilt.
  DropHeldUnit(1, false);
  for (uint32_t a = 1; a < kAreas; ++a) RepairAreaUnitList(a);
  // The count may be damaged; the clamp keeps every index below inside gUnits and seen.
  const uint32_t limit = gUnitCount < UNIT_SLOTS ? gUnitCount : UNIT_SLOTS;
  std::vector<uint32_t> seen(UNIT_SLOTS, 0);
  for (uint32_t a = 1; a < kAreas; ++a) {
    uint32_t steps = 0;
    for (uint32_t u = gAreas[a].link[0].next; u != 0; u = gUnits[u].link[0].next) {
      // The range test comes first, before gUnits[u] is read. The step count catches a circular
      // list, which would otherwise never end.
      if (u >= limit || ++steps > limit || gUnits[u].area != a) std::abort();
      ++seen[u];
    }
  }
  for (uint32_t u = 1; u < limit; ++u) {
    const bool live = gUnits[u].type >= 1 && gUnits[u].type <= 21;
    const bool onMap = live && gUnits[u].area >= 1 && gUnits[u].area < kAreas;
    // A unit listed twice has 2 here and fails, as does a listed unit with type 22 or area 12,
    // which must have 0.
    if (seen[u] != (onMap ? 1u : 0u)) std::abort();
  }
}

}  // namespace

// Scribble takes its bytes first and Operate gets what is left. Any broken rule aborts, which the
// fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BuildWorld();
  Input in(data, size);
  Scribble(in);
  Operate(in);
  CheckRepairedLists();
  return 0;
}
