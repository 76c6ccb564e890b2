#include "game/records/unit_slots.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/math_util.h"
#include "game/records/area_record.h"
#include "game/state/hooks.h"
#include "game/records/records.h"
#include "game/state/state_queries.h"
#include "game/records/unit_types.h"

UnitRecord gUnits[UNIT_SLOTS];
uint32_t gUnitCount;
uint32_t gUnitFreeHead;
uint32_t gUnitListDamageCount;
SelectionBlock gSelection;

namespace {

constexpr uint32_t kWalkEnded = 0xffffffffu;
constexpr uint32_t kFreeListSearchSteps = 32768;

// A stamp per slot, changed by every allocation: a walk tells the unit it
// returned last from a new unit that took over its slot since.
uint16_t sSlotStamp[UNIT_SLOTS];

// The walk's steps field: the members looked at (low 16 bits) and the stamp
// of the unit returned last (high 16 bits).
uint32_t WalkCount(const UnitWalk& walk) { return walk.steps & 0xffffu; }
uint16_t WalkStamp(const UnitWalk& walk) { return static_cast<uint16_t>(walk.steps >> 16); }
void SetWalkState(UnitWalk& walk, uint32_t count, uint16_t stamp) {
  walk.steps = (count & 0xffffu) | (static_cast<uint32_t>(stamp) << 16);
}

// The two links of a record, or null when the id is not a record of the kind.
ListLink* LinksOf(uint32_t kind, uint32_t id) {
  if (kind == LIST_KIND_UNIT) return (id >= 1 && id < UNIT_SLOTS) ? gUnits[id].link : nullptr;
  if (kind == LIST_KIND_AREA) return IsMapArea(id) ? gAreas[id].link : nullptr;
  return nullptr;
}

ListNode AreaNode(uint32_t area) {
  return ListNode{area, LIST_KIND_AREA};
}

ListNode UnitNode(uint32_t unit) {
  return ListNode{unit, LIST_KIND_UNIT};
}

// A unit that carries others heads its own cargo list: it is in no cargo
// list itself and its slot-1 next is its first cargo unit.
bool Carries(const UnitRecord& u) {
  return u.link[LIST_SLOT_ABOARD].container == 0 && u.link[LIST_SLOT_ABOARD].next != 0;
}

bool IsCarried(const UnitRecord& u) {
  return u.link[LIST_SLOT_ABOARD].container != 0;
}

bool UnderConstruction(const UnitRecord& u) {
  return u.buildArea > 0;
}

// True when the node (kind, id) is part of the slot's list of the container:
// its head (the area, or the carrier) or a unit that names it as container.
bool IsListNode(uint16_t kind, uint32_t id, uint32_t slot, uint32_t container) {
  const uint16_t headKind = slot == LIST_SLOT_LOCATION ? LIST_KIND_AREA : LIST_KIND_UNIT;
  if (kind == headKind && id == container) return true;
  return kind == LIST_KIND_UNIT && id >= 1 && id < UNIT_SLOTS && IsUnitType(gUnits[id].type) &&
         gUnits[id].link[slot].container == container;
}

// True for a unit in play that is a member of the slot's list of the container.
bool IsMemberOf(uint32_t unit, uint32_t slot, uint32_t container) {
  if (slot == LIST_SLOT_ABOARD && unit == container) return false;
  return unit >= 1 && unit < UnitLimit() && IsUnitType(gUnits[unit].type) &&
         gUnits[unit].link[slot].container == container;
}

}  // namespace

thread_local uint32_t gReadOnlyUnitQueries = 0;

namespace {

void RepairCargoList(uint32_t carrier);

// A walk met a damaged list: count it and rebuild that list (a cargo list for
// a walk over a unit's slot 1, else the area's list).
void ReportDamagedWalk(const UnitWalk& walk, uint16_t kind, uint32_t slot, uint32_t area) {
  // A read-only walk ends there; the next ordinary walk repairs the list.
  if (gReadOnlyUnitQueries != 0) return;
  ++gUnitListDamageCount;
  if (slot == LIST_SLOT_ABOARD && kind == LIST_KIND_UNIT) {
    RepairCargoList(walk.container);
  } else if (slot == LIST_SLOT_LOCATION && kind == LIST_KIND_AREA) {
    RepairAreaUnitList(walk.container);
  } else {
    RepairAreaUnitList(area);
  }
}

void ResetSupplyRequests(uint32_t owner) {
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    UnitRecord& u = gUnits[id];
    if (u.owner == owner && IsUnitType(u.type)) u.supplyRequests = 0;
  }
}

// After a change of a cargo list: the carrier's owner numbers its carriers
// afresh, and so does the cargo unit's owner when that is another player (a
// unit may ride on an ally's carrier).
void RenumberAfterCargoChange(uint32_t carrier, uint32_t unit) {
  const uint32_t unitOwner = gUnits[unit].owner;
  if (carrier >= 1 && carrier < UNIT_SLOTS && gUnits[carrier].owner != unitOwner) {
    NumberCarrierUnits(gUnits[carrier].owner);
  }
  NumberCarrierUnits(unitOwner);
}

// --- Free list ----------------------------------------------------------

// Pushes the slot at the head of the free list, without looking at the list.
void LinkFreeSlot(uint32_t id) {
  ListLink& head = gUnits[UNIT_FREE_SENTINEL].link[LIST_SLOT_ABOARD];
  ListLink& link = gUnits[id].link[LIST_SLOT_ABOARD];
  const uint32_t old = head.next;
  head.next = id;
  head.nextKind = LIST_KIND_UNIT;
  link.prev = UNIT_FREE_SENTINEL;
  link.prevKind = LIST_KIND_UNIT;
  link.next = old;
  link.nextKind = old != 0 ? LIST_KIND_UNIT : 0;
  link.container = UNIT_FREE_SENTINEL;
  if (old != 0) {
    gUnits[old].link[LIST_SLOT_ABOARD].prev = id;
    gUnits[old].link[LIST_SLOT_ABOARD].prevKind = LIST_KIND_UNIT;
  }
}

bool IsFreeSlot(uint32_t id) {
  return id >= 2 && id < UNIT_SLOTS && gUnits[id].type == UNIT_FREE_SLOT;
}

// Chains every free slot below the high-water mark afresh.
void RebuildFreeList() {
  gUnits[UNIT_FREE_SENTINEL].link[LIST_SLOT_ABOARD] = ListLink{};
  for (uint32_t id = UnitLimit(); id-- > 2;) {
    if (gUnits[id].type != UNIT_FREE_SLOT) continue;
    gUnits[id].link[LIST_SLOT_ABOARD] = ListLink{};
    LinkFreeSlot(id);
  }
}

// A damaged free list is counted and chained afresh; links are never
// rewritten through a record that is not a free slot.
void PushFreeSlot(uint32_t id) {
  const uint32_t old = gUnits[UNIT_FREE_SENTINEL].link[LIST_SLOT_ABOARD].next;
  if (old == 0 || (IsFreeSlot(old) && old != id &&
                   gUnits[old].link[LIST_SLOT_ABOARD].prev == UNIT_FREE_SENTINEL)) {
    LinkFreeSlot(id);
    return;
  }
  ++gUnitListDamageCount;
  RebuildFreeList();  // the slot is free already, so it joins the list
}

// Cuts the free slot out of the free list. When its neighbours do not point
// back at it the list is damaged: the slot is left out and the list rebuilt.
void CutFreeSlot(uint32_t id) {
  ListLink& link = gUnits[id].link[LIST_SLOT_ABOARD];
  const uint32_t prev = link.prev;
  const uint32_t next = link.next;
  const bool prevSound = (prev == UNIT_FREE_SENTINEL || IsFreeSlot(prev)) &&
                         gUnits[prev].link[LIST_SLOT_ABOARD].next == id;
  const bool nextSound = next == 0 || (IsFreeSlot(next) && next != id &&
                                       gUnits[next].link[LIST_SLOT_ABOARD].prev == id);
  if (prevSound && nextSound) {
    gUnits[prev].link[LIST_SLOT_ABOARD].next = next;
    gUnits[prev].link[LIST_SLOT_ABOARD].nextKind = link.nextKind;
    if (next != 0) {
      gUnits[next].link[LIST_SLOT_ABOARD].prev = prev;
      gUnits[next].link[LIST_SLOT_ABOARD].prevKind = link.prevKind;
    }
    link = ListLink{};
    return;
  }
  ++gUnitListDamageCount;
  link = ListLink{};
  gUnits[id].type = UNIT_NONE;  // taken: not chained again
  RebuildFreeList();
}

// True when the slot is reached from the sentinel within the search bound.
bool InFreeList(uint32_t id) {
  uint32_t at = gUnits[UNIT_FREE_SENTINEL].link[LIST_SLOT_ABOARD].next;
  for (uint32_t step = 0; step < kFreeListSearchSteps && at >= 1 && at < UNIT_SLOTS; ++step) {
    if (at == id) return true;
    at = gUnits[at].link[LIST_SLOT_ABOARD].next;
  }
  return false;
}

// The first free slot, cut out of the free list; 0 when there is none.
uint32_t TakeFirstFreeSlot() {
  for (int attempt = 0; attempt < 2; ++attempt) {
    uint32_t first = gUnits[UNIT_FREE_SENTINEL].link[LIST_SLOT_ABOARD].next;
    if (first == 0) return 0;
    if (first >= 2 && first < UnitLimit() && gUnits[first].type == UNIT_FREE_SLOT) {
      CutFreeSlot(first);
      return first;
    }
    ++gUnitListDamageCount;
    RebuildFreeList();
  }
  return 0;
}

// --- Cargo --------------------------------------------------------------

// The carrier's cargo, in list order: every unit aboard, bounded by the
// table. With skipReserved the supply units reserved for another unit are
// left out, as every unit walk leaves them out. The collection stops where
// the list is damaged.
std::vector<uint32_t> CollectCargo(uint32_t carrier, bool skipReserved) {
  std::vector<uint32_t> ids;
  const uint32_t limit = UnitLimit();
  uint32_t prev = carrier;
  uint32_t at = gUnits[carrier].link[LIST_SLOT_ABOARD].next;
  for (uint32_t step = 0; step < UNIT_SLOTS; ++step) {
    if (at < 1 || at >= limit) break;
    const UnitRecord& c = gUnits[at];
    const ListLink& link = c.link[LIST_SLOT_ABOARD];
    if (!IsUnitType(c.type) || link.container != carrier || link.prev != prev) break;
    if (!skipReserved || c.supplyReservedFor == 0) ids.push_back(at);
    prev = at;
    at = link.next;
  }
  return ids;
}

// Takes every unit off the carrier; they stay where they stand. When the
// cargo list is damaged, every unit that still names the carrier as its
// container leaves it too.
void UnloadAllCargo(uint32_t carrier) {
  const uint32_t limit = UnitLimit();
  ListLink& head = gUnits[carrier].link[LIST_SLOT_ABOARD];
  bool damaged = false;
  for (uint32_t step = 0; head.next != 0; ++step) {
    const uint32_t first = head.next;
    if (step >= UNIT_SLOTS || first >= limit || gUnits[first].link[LIST_SLOT_ABOARD].container != carrier ||
        gUnits[first].link[LIST_SLOT_ABOARD].prev != carrier) {
      damaged = true;
      break;
    }
    UnlinkUnit(first, LIST_SLOT_ABOARD);
  }
  head.next = 0;
  head.nextKind = 0;
  if (!damaged) return;
  ++gUnitListDamageCount;
  for (uint32_t id = 1; id < limit; ++id) {
    if (id != carrier && gUnits[id].link[LIST_SLOT_ABOARD].container == carrier &&
        gUnits[id].type != UNIT_FREE_SLOT) {
      gUnits[id].link[LIST_SLOT_ABOARD] = ListLink{};
    }
  }
  NumberCarrierUnits(gUnits[carrier].owner);
}

// Rebuilds the carrier's cargo list from the units that name it as their
// container, in id order.
void RepairCargoList(uint32_t carrier) {
  if (!IsLiveUnit(carrier) || IsCarried(gUnits[carrier])) return;
  const uint32_t limit = UnitLimit();
  std::vector<uint32_t> aboard;
  for (uint32_t id = 1; id < limit; ++id) {
    ListLink& link = gUnits[id].link[LIST_SLOT_ABOARD];
    if (id == carrier || link.container != carrier || !IsUnitType(gUnits[id].type)) continue;
    link = ListLink{};
    aboard.push_back(id);
  }
  gUnits[carrier].link[LIST_SLOT_ABOARD].next = 0;
  gUnits[carrier].link[LIST_SLOT_ABOARD].nextKind = 0;
  for (uint32_t id : aboard) LinkUnit(id, UnitNode(carrier), carrier, LIST_SLOT_ABOARD);
  NumberCarrierUnits(gUnits[carrier].owner);
}

// Frees every supply unit reserved for the unit, and takes a reserved supply
// unit out of the reservation list of the unit it serves: no reservation
// names a deleted unit. The areas of the freed supply units are added to
// freedIn: they count again there.
void DropReservationsOf(uint32_t unit, std::vector<uint32_t>& freedIn) {
  const UnitRecord& u = gUnits[unit];
  if (u.type == UNIT_SUPPLY) {
    const uint32_t holder = u.supplyReservedFor > 0 ? static_cast<uint32_t>(u.supplyReservedFor) : 0;
    if (!IsLiveUnit(holder) || PlayerBanksSupply(gUnits[holder].owner)) return;
    UnitRecord& h = gUnits[holder];
    const int32_t count = std::clamp<int32_t>(h.reservedCount, 0, 10);
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
      if (h.reservedSupply[i] == static_cast<int16_t>(unit)) continue;
      h.reservedSupply[kept] = h.reservedSupply[i];
      h.reservedArea[kept] = h.reservedArea[i];
      ++kept;
    }
    for (int32_t i = kept; i < count; ++i) {
      h.reservedSupply[i] = 0;
      h.reservedArea[i] = 0;
    }
    h.reservedCount = static_cast<int16_t>(kept);
    return;
  }
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    UnitRecord& supply = gUnits[id];
    if (supply.supplyReservedFor == 0 || static_cast<uint32_t>(supply.supplyReservedFor) != unit) continue;
    if (!IsUnitType(supply.type) || id == unit) continue;
    supply.supplyReservedFor = 0;
    supply.fuelReserved = 0;
    supply.reservationArea = 0;
    gGameHooks.NetSyncUnit(id);
    const uint32_t at = UnitArea(id);
    if (at != 0 && std::find(freedIn.begin(), freedIn.end(), at) == freedIn.end()) freedIn.push_back(at);
  }
}

}  // namespace

bool IsLiveUnit(uint32_t unit) {
  return unit >= 1 && unit < UnitLimit() && IsUnitType(gUnits[unit].type);
}

// --- Lists ------------------------------------------------------------------

namespace {
uint32_t gRailLineMoves;
}  // namespace

uint32_t RailLineMoves() { return gRailLineMoves; }

void LinkUnit(uint32_t unit, const ListNode& container, uint32_t containerId, uint32_t slot) {
  if (unit < 1 || unit >= UnitLimit() || slot > LIST_SLOT_ABOARD) return;
  if (!IsUnitType(gUnits[unit].type)) return;
  const uint16_t kind = slot == LIST_SLOT_LOCATION ? LIST_KIND_AREA : LIST_KIND_UNIT;
  if (container.kind != kind) return;
  ListLink* head = LinksOf(kind, containerId);
  if (head == nullptr) return;
  UnitRecord& u = gUnits[unit];
  if (slot == LIST_SLOT_ABOARD) {
    if (containerId == unit || !IsLiveUnit(containerId)) return;
    if (IsCarried(gUnits[containerId]) || Carries(u)) return;
  }
  if (u.link[slot].container != 0) UnlinkUnit(unit, static_cast<int32_t>(slot));

  uint32_t old = head[slot].next;
  if (old >= UnitLimit() || old == unit) old = 0;
  head[slot].next = unit;
  head[slot].nextKind = LIST_KIND_UNIT;
  ListLink& link = u.link[slot];
  link.prev = containerId;
  link.prevKind = kind;
  link.next = old;
  link.container = containerId;
  if (old != 0) {
    link.nextKind = LIST_KIND_UNIT;
    // An old first member of another list is left alone: the next walk finds
    // the damage and rebuilds the list.
    if (IsMemberOf(old, slot, containerId)) {
      gUnits[old].link[slot].prev = unit;
      gUnits[old].link[slot].prevKind = LIST_KIND_UNIT;
    }
  }
  if (slot == LIST_SLOT_LOCATION) {
    u.area = containerId;
    if (u.type == UNIT_RAIL_LINE) ++gRailLineMoves;
  } else {
    RenumberAfterCargoChange(containerId, unit);
  }
}

void UnlinkUnit(uint32_t unit, int32_t slot) {
  if (unit < 1 || unit >= UNIT_SLOTS || slot < -1 || slot > 1) return;
  UnitRecord& u = gUnits[unit];
  if (u.type == UNIT_FREE_SLOT) return;  // free slots belong to the free list
  bool cargoChanged = false;
  uint32_t carrier = 0;
  for (uint32_t s = 0; s < 2; ++s) {
    if (slot >= 0 && static_cast<uint32_t>(slot) != s) continue;
    ListLink& link = u.link[s];
    if (link.container != 0) {
      // Links are rewritten only through neighbours of the same list that
      // point back at the unit, so a damaged link cannot reach another list.
      ListLink* prev = LinksOf(link.prevKind, link.prev);
      if (prev != nullptr && prev[s].next == unit && IsListNode(link.prevKind, link.prev, s, link.container)) {
        prev[s].next = link.next;
        prev[s].nextKind = link.nextKind;
      }
      ListLink* next = LinksOf(LIST_KIND_UNIT, link.next);
      if (next != nullptr && next[s].prev == unit && IsMemberOf(link.next, s, link.container)) {
        next[s].prev = link.prev;
        next[s].prevKind = link.prevKind;
      }
      if (s == LIST_SLOT_ABOARD) {
        cargoChanged = true;
        carrier = link.container;
      } else if (u.type == UNIT_RAIL_LINE) {
        ++gRailLineMoves;
      }
      link.prev = 0;
      link.next = 0;
      link.container = 0;
    }
    if (s == LIST_SLOT_LOCATION) u.area = 0;
  }
  if (cargoChanged) RenumberAfterCargoChange(carrier, unit);
}

uint32_t FindListHead(const ListNode& node, uint32_t slot, uint16_t* kind) {
  uint32_t id = node.id;
  uint16_t k = node.kind;
  if (slot <= LIST_SLOT_ABOARD) {
    for (uint32_t step = 0; step < UNIT_SLOTS; ++step) {
      const ListLink* links = LinksOf(k, id);
      if (links == nullptr) break;
      const uint32_t prev = links[slot].prev;
      const uint16_t prevKind = links[slot].prevKind;
      if (prev < 1 || LinksOf(prevKind, prev) == nullptr) break;
      id = prev;
      k = prevKind;
    }
  }
  if (kind != nullptr) *kind = k;
  return id;
}

uint32_t CarrierOf(uint32_t unit) {
  if (!IsLiveUnit(unit)) return 0;
  const uint32_t carrier = gUnits[unit].link[LIST_SLOT_ABOARD].container;
  if (carrier == unit || !IsLiveUnit(carrier)) return 0;
  return carrier;
}

uint32_t CarrierFleetOf(uint32_t unit) {
  const uint32_t carrier = CarrierOf(unit);
  return (carrier != 0 && gUnits[carrier].type == UNIT_CARRIER_FLEET) ? carrier : 0;
}

namespace {

uint32_t EndWalk(UnitWalk& walk) {
  walk.current = 0;
  walk.next[0] = walk.next[1] = 0;
  walk.steps = kWalkEnded;
  return 0;
}

bool PassesWalkTests(uint32_t id, uint32_t area, uint32_t flags, int32_t ownerFilter, uint32_t type) {
  const UnitRecord& u = gUnits[id];
  if ((flags & UNIT_WALK_FIT) != 0 && u.damage >= 2) return false;
  if (area != 0 && u.area != area) return false;
  if (ownerFilter > 0 && u.owner != static_cast<uint32_t>(ownerFilter)) return false;
  if (ownerFilter < 0 && u.owner == static_cast<uint32_t>(-static_cast<int64_t>(ownerFilter))) return false;
  if (type != 0 && u.type != type) return false;
  if ((flags & UNIT_WALK_NO_SUPPLY) != 0 && u.type == UNIT_SUPPLY) return false;
  if (u.supplyReservedFor != 0) return false;
  if ((flags & UNIT_WALK_LAND_COMBAT) != 0 && (u.type < UNIT_INFANTRY || u.type > UNIT_ARMOR)) return false;
  if ((flags & UNIT_WALK_NO_STATIC) != 0 &&
      (u.type == UNIT_SUPPLY || GetUnitAttribute(id, ATTR_TYPE_OF_UNIT, false) == 5)) {
    return false;
  }
  return true;
}

// The first member from `at` on in the location list that is not aboard the
// carrier: where a walk goes on when the carrier leaves with its cargo.
uint32_t FirstNotAboard(uint32_t carrier, uint32_t at, uint32_t container) {
  for (uint32_t step = 0; step < UNIT_SLOTS && IsMemberOf(at, LIST_SLOT_LOCATION, container); ++step) {
    if (gUnits[at].link[LIST_SLOT_ABOARD].container != carrier) return at;
    at = gUnits[at].link[LIST_SLOT_LOCATION].next;
  }
  return at;
}

// Where the walk goes on after the unit it returned last. That unit, and the
// units after it, may have left the list since (deleted, moved, taken off
// the map with their carrier): a unit still in the list goes on from its
// current next link; otherwise the walk goes on at the remembered next
// member, or at the first member after it not aboard it, whichever is still
// in the list. *from is the member the result was read from (0 when the walk
// jumped and no previous link can be checked).
uint32_t ResumeWalk(const UnitWalk& walk, uint32_t slot, uint32_t* from) {
  const uint32_t current = walk.current;
  if (IsMemberOf(current, slot, walk.container) && sSlotStamp[current] == WalkStamp(walk)) {
    *from = current;
    return gUnits[current].link[slot].next;
  }
  *from = 0;
  const uint32_t next = walk.next[slot];
  if (next == 0 || IsMemberOf(next, slot, walk.container)) return next;
  const uint32_t beyond = walk.next[LIST_SLOT_ABOARD - slot];
  if (slot == LIST_SLOT_LOCATION && IsMemberOf(beyond, slot, walk.container)) return beyond;
  return 0;
}

}  // namespace

uint32_t NextUnit(UnitWalk& walk, const ListNode& node, uint32_t area, uint32_t flags,
                  int32_t ownerFilter, uint32_t type, uint32_t startSlot) {
  if (walk.steps == kWalkEnded) return EndWalk(walk);
  if (startSlot > LIST_SLOT_ABOARD) return EndWalk(walk);
  const uint32_t held = gSelection.heldUnit;
  const bool withHeld = (flags & UNIT_WALK_HELD) != 0 && held != 0;
  const uint32_t limit = UnitLimit();
  const uint32_t s = startSlot;

  const uint16_t headKind = s == LIST_SLOT_LOCATION ? LIST_KIND_AREA : LIST_KIND_UNIT;
  // A carried unit heads no cargo list: its slot-1 next is the next member of
  // its carrier's list.
  if (node.kind != headKind) return EndWalk(walk);
  if (headKind == LIST_KIND_UNIT && (!IsLiveUnit(node.id) || IsCarried(gUnits[node.id]))) return EndWalk(walk);

  uint32_t id = 0;
  uint32_t from = 0;       // the member id was read from; 0 after a jump
  uint16_t fromKind = LIST_KIND_UNIT;
  uint32_t count = 0;
  if (walk.steps == 0 && walk.current == 0) {
    const ListLink* links = LinksOf(node.kind, node.id);
    if (links == nullptr) return EndWalk(walk);
    walk.container = node.id;
    id = links[s].next;
    from = node.id;
    fromKind = node.kind;
  } else {
    id = ResumeWalk(walk, s, &from);
    count = WalkCount(walk);
  }

  bool damaged = false;
  while (id != 0) {
    if (id >= limit || ++count > UNIT_SLOTS) {
      damaged = true;
      break;
    }
    const UnitRecord& u = gUnits[id];
    const ListLink& link = u.link[s];
    if (!IsUnitType(u.type) || link.container != walk.container ||
        (from != 0 && (link.prev != from || link.prevKind != fromKind))) {
      damaged = true;
      break;
    }
    const uint32_t next = link.next;
    if (PassesWalkTests(id, area, flags, ownerFilter, type)) {
      walk.current = id;
      walk.next[s] = next;
      walk.next[LIST_SLOT_ABOARD - s] =
          s == LIST_SLOT_LOCATION && Carries(u) ? FirstNotAboard(id, next, walk.container) : next;
      SetWalkState(walk, count, sSlotStamp[id]);
      return id;
    }
    from = id;
    fromKind = LIST_KIND_UNIT;
    id = next;
  }
  if (damaged) ReportDamagedWalk(walk, node.kind, s, area);

  // The held unit stands in the area it was picked up from: it comes last,
  // once, and the walk ends after it.
  if (withHeld && area != 0 && area == gSelection.heldArea && IsLiveUnit(held)) {
    walk.current = held;
    walk.next[0] = walk.next[1] = 0;
    walk.steps = kWalkEnded;
    return held;
  }
  return EndWalk(walk);
}

uint32_t NextAreaUnit(UnitWalk& walk, uint32_t area, uint32_t flags, int32_t ownerFilter, uint32_t type) {
  if (!IsMapArea(area)) return EndWalk(walk);
  return NextUnit(walk, AreaNode(area), area, flags, ownerFilter, type, LIST_SLOT_LOCATION);
}

namespace {

// Rebuilds one area's list. A unit whose area field names this area leaves
// the list it is linked in (through its neighbours only when they point back
// at it, so no other list is broken) and joins this one; a unit that claims
// this list but stands in another area is queued for that area's rebuild.
void RebuildAreaList(uint32_t area, std::vector<uint32_t>& queue) {
  ListLink& head = gAreas[area].link[LIST_SLOT_LOCATION];
  const uint32_t limit = UnitLimit();
  std::vector<uint32_t> members;
  for (uint32_t id = 1; id < limit; ++id) {
    UnitRecord& u = gUnits[id];
    if (!IsUnitType(u.type)) continue;
    ListLink& link = u.link[LIST_SLOT_LOCATION];
    if (u.area == area) {
      if (link.container != area && link.container != 0) UnlinkUnit(id, LIST_SLOT_LOCATION);
      link = ListLink{};
      members.push_back(id);
    } else if (link.container == area) {
      link = ListLink{};
      if (IsMapArea(u.area)) queue.push_back(u.area);
    }
  }
  head.next = 0;
  head.nextKind = 0;
  for (uint32_t id : members) LinkUnit(id, AreaNode(area), area, LIST_SLOT_LOCATION);
}

}  // namespace

void RepairAreaUnitList(uint32_t area) {
  if (!IsMapArea(area)) return;
  std::vector<bool> done(AREA_SLOTS, false);
  std::vector<uint32_t> queue{area};
  while (!queue.empty()) {
    const uint32_t next = queue.back();
    queue.pop_back();
    if (done[next]) continue;
    done[next] = true;
    RebuildAreaList(next, queue);
  }
}

// --- Slots ----------------------------------------------------------------

uint32_t AllocUnit(uint32_t owner, uint32_t type, uint32_t wantedId) {
  if (owner >= PLAYER_COUNT || !IsUnitType(type)) return 0;
  if (wantedId != 0 && (wantedId <= UNIT_FREE_SENTINEL || wantedId >= UNIT_SLOTS)) return 0;

  if (gUnitFreeHead == 0) {
    UnitRecord& sentinel = gUnits[UNIT_FREE_SENTINEL];
    sentinel = UnitRecord{};
    sentinel.type = UNIT_FREE_SLOT;
    sentinel.node = UnitNode(UNIT_FREE_SENTINEL);
    gUnitFreeHead = UNIT_FREE_SENTINEL;
    if (gUnitCount < 2) gUnitCount = 2;
  }

  uint32_t id = 0;
  if (wantedId != 0) {
    id = wantedId;
    UnitRecord& wanted = gUnits[id];
    if (wanted.type == UNIT_FREE_SLOT) {
      if (InFreeList(id)) {
        CutFreeSlot(id);
      } else {
        wanted.link[LIST_SLOT_ABOARD] = ListLink{};
      }
    } else {
      // Taken over: out of both lists, its cargo (if any) left where it is.
      if (IsUnitType(wanted.type) && Carries(wanted)) UnloadAllCargo(id);
      if (gSelection.heldUnit == id) gSelection.heldUnit = gSelection.heldArea = 0;
      UnlinkUnit(id, -1);
      wanted.type = UNIT_NONE;
    }
  } else {
    id = TakeFirstFreeSlot();
    if (id == 0) {
      if (gUnitCount >= UNIT_SLOTS) return 0;
      id = gUnitCount == 0 ? 1 : gUnitCount;
    }
  }

  UnitRecord& u = gUnits[id];
  u = UnitRecord{};
  u.owner = owner;
  u.type = type;
  u.undoFloor = -1;
  u.node = UnitNode(id);
  ++sSlotStamp[id];
  gGameHooks.RefillUnitDice(u.dice);
  if (id >= gUnitCount) gUnitCount = id + 1;
  return id;
}

void DeleteUnit(uint32_t unit, bool recompute, bool countLosses) {
  if (!IsLiveUnit(unit)) return;
  UnitRecord& u = gUnits[unit];
  const uint32_t area = UnitArea(unit);
  const uint32_t type = u.type;
  const uint32_t owner = u.owner;

  struct Cargo {
    uint32_t id;
    uint32_t owner;
    uint32_t type;
  };
  std::vector<Cargo> cargo;
  if (Carries(u)) {
    const bool inPort = type == UNIT_CARRIER_FLEET && IsLandArea(area);
    if (!inPort) {
      // A supply unit reserved for another unit is not found by the walk: it
      // is unloaded where it stands, like the cargo of a carrier in port.
      for (uint32_t id : CollectCargo(unit, true)) cargo.push_back({id, gUnits[id].owner, gUnits[id].type});
    }
    // No unit may stay aboard a freed slot: a carrier fleet in port leaves
    // its cargo in the area, and so does the reserved supply aboard.
    UnloadAllCargo(unit);
  }

  if (u.creationFlag == 0) {
    gGameHooks.RecordReplayLogUnitGone(unit);
    if (countLosses && type != UNIT_SUPPLY && owner < PLAYER_COUNT) {
      gLossCount[owner][type] += static_cast<uint32_t>(UnitMultiplicity(unit));
    }
  }
  UnlinkUnit(unit, -1);
  std::vector<uint32_t> freedIn;
  DropReservationsOf(unit, freedIn);

  for (const Cargo& item : cargo) {
    const uint32_t c = item.id;
    if (!IsLiveUnit(c)) continue;
    const bool alive = gUnits[c].damage < UnitDamageCapacity(c);
    const bool damaged = gUnits[c].damage > 0;
    const uint32_t count = static_cast<uint32_t>(UnitMultiplicity(c));
    DeleteUnit(c, false, countLosses);
    if (countLosses && alive) gGameHooks.CountBattleCargoLoss(item.owner, item.type, damaged, count);
  }

  if (gSelection.heldUnit == unit) {
    gSelection.heldUnit = 0;
    gSelection.heldArea = 0;
  }

  u = UnitRecord{};
  u.type = UNIT_FREE_SLOT;
  u.node.kind = LIST_KIND_UNIT;
  PushFreeSlot(unit);

  if (recompute) {
    gGameHooks.RecomputeAreaStatus(area);
    if (type == UNIT_TRANSPORT_FLEET) gGameHooks.RecomputeAreaStatus(0);
  }
  // Supply that served the unit is free again and counts where it stands,
  // whether or not the caller recounts the unit's own area.
  for (uint32_t at : freedIn) {
    if (!recompute || at != area) gGameHooks.RecomputeAreaStatus(at);
  }
}

uint32_t CreateUnits(uint32_t type, uint32_t player, uint32_t nation, uint32_t area,
                     bool underConstruction, bool single, uint8_t creationFlag) {
  if (!IsUnitType(type) || player >= PLAYER_COUNT) return 0;
  if (type == UNIT_SUPPLY && PlayerOptionWord(PLAYER_NONE, OPTION_NO_SUPPLIES_REQUIRED) != 0) return 0;
  const uint32_t count = (type == UNIT_SUPPLY && !underConstruction && !single) ? 5 : 1;
  const uint8_t theatre = area < AREA_SLOTS ? gAreas[area].theatre : 0;
  uint32_t last = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t id = AllocUnit(player, type, 0);
    if (id == 0) break;
    UnitRecord& u = gUnits[id];
    u.nation = nation;
    u.creationFlag = creationFlag;
    u.builtFlag = 0;
    u.originArea = static_cast<uint16_t>(area);
    u.originYear = static_cast<uint16_t>(gYear);
    u.originMonth = static_cast<uint16_t>(gMonth);
    if (underConstruction) {
      u.theatre = theatre;
      u.buildArea = area;
      u.buildRemaining = static_cast<uint32_t>(GetUnitAttribute(id, ATTR_COST, false));
      u.originYear = 0;
      u.originMonth = 0;
      gGameHooks.RecomputeAreaStatus(0);
      ++gBuiltCount[player][type];
      gGameHooks.NetSyncUnit(id);
    } else if (type == UNIT_SUPPLY && PlayerBanksSupply(player)) {
      ++gBankedSupply[player];
      gGameHooks.NetSendUnitDestroyed(id, 0);
      DeleteUnit(id, false, false);
    } else {
      PlaceUnit(id, area, false, false);
      u.placedArea = area;
      u.homeArea = area;
      u.baseArea = area;
      u.theatre = theatre;
      gGameHooks.NetSyncUnit(id);
    }
    last = id;
  }
  return last;
}

// --- Placing and carrying -------------------------------------------------

void PlaceUnit(uint32_t unit, uint32_t area, bool keepStack, bool fullRecount) {
  if (!IsLiveUnit(unit)) return;
  UnitRecord& u = gUnits[unit];
  if (u.area == area) return;
  if (area != 0 && !IsMapArea(area)) return;

  u.convoyRoute = 0;
  if (!keepStack) SplitUnitStack(unit);
  const uint32_t oldArea = UnitArea(unit);
  UnlinkUnit(unit, LIST_SLOT_LOCATION);
  u.area = area;
  gGameHooks.RecordReplayLogMove(unit, oldArea, area);

  if (area == 0) {
    // Reserved supply aboard is spared, as when the carrier is deleted.
    for (uint32_t c : CollectCargo(unit, true)) {
      gGameHooks.NetSendUnitDestroyed(c, 0);
      DeleteUnit(c, false, true);
    }
    if (Carries(u)) UnloadAllCargo(unit);
  } else {
    LinkUnit(unit, AreaNode(area), area, LIST_SLOT_LOCATION);
    MoveCarriedUnits(unit, oldArea);
  }

  gGameHooks.CheckCarriedOnEnter(unit, area);
  if (CarrierOf(unit) == 0) gGameHooks.AssignTransport(unit, area, true);

  const uint32_t carrier = CarrierOf(unit);
  if (IsMapArea(area)) {
    const AreaRecord& a = gAreas[area];
    const bool ownLand = a.kind != AREA_KIND_SEA && a.kind != AREA_KIND_SPECIAL && a.owner == u.owner;
    if (ownLand && (carrier == 0 || CarrierOf(carrier) == 0)) {
      u.placedArea = area;
      u.baseArea = area;
    }
  }

  if (fullRecount || u.type == UNIT_TRANSPORT_FLEET) {
    ResetSupplyRequests(u.owner);
    // A unit that comes onto the map from construction or from off it
    // changes only its new area and the building figures.
    if (oldArea == 0 && area != 0) {
      gGameHooks.RecountPlacedUnit(unit);
    } else {
      gGameHooks.RecomputeAreaStatus(oldArea);
    }
    if (u.type == UNIT_SUPPLY && IsLandArea(area)) {
      const uint32_t areaOwner = gAreas[area].owner;
      if (areaOwner >= 1 && areaOwner < PLAYER_COUNT && areaOwner != u.owner && SameSide(areaOwner, u.owner)) {
        const uint32_t oldOwner = u.owner;
        u.owner = areaOwner;
        NumberCarrierUnits(oldOwner);
        NumberCarrierUnits(areaOwner);
      }
    }
    gGameHooks.RecomputeAreaStatus(area);
  }

  if (u.creationFlag == 0) {
    gGameHooks.MarkAreaForRedraw(oldArea);
    gGameHooks.MarkAreaForRedraw(area);
  }
}

void MoveCarriedUnits(uint32_t carrier, uint32_t oldArea) {
  if (!IsLiveUnit(carrier) || IsCarried(gUnits[carrier])) return;
  const uint32_t area = gUnits[carrier].area;
  for (uint32_t c : CollectCargo(carrier, false)) {
    // The held unit stays in the hand.
    if (!IsLiveUnit(c) || c == gSelection.heldUnit || gUnits[c].area != oldArea) continue;
    // The cargo moves whole: a stack aboard stays a stack aboard.
    PlaceUnit(c, area, true, true);
    gGameHooks.NetSendUnitMove(c, area);
  }
}

void LoadOnto(uint32_t carrier, uint32_t unit) {
  if (!IsLiveUnit(unit)) return;
  UnitRecord& u = gUnits[unit];
  if (carrier == 0) {
    SplitUnitStack(unit);
    const uint32_t from = CarrierOf(unit);
    if (from != 0 && UnitCombatClass(from, 0) == COMBAT_CLASS_AIR && gUnits[from].moveSteps > 0 &&
        u.moveSteps > 0) {
      u.movementUsed = static_cast<uint32_t>(std::max(0, GetUnitAttribute(unit, ATTR_SPEED, false)));
    }
    UnlinkUnit(unit, LIST_SLOT_ABOARD);
    return;
  }
  // Neither a unit nor a carrier under construction is loaded.
  if (!IsLiveUnit(carrier) || UnderConstruction(u) || UnderConstruction(gUnits[carrier])) return;
  SplitUnitStack(carrier);
  LinkUnit(unit, UnitNode(carrier), carrier, LIST_SLOT_ABOARD);
}

uint32_t ListCarriedUnits(uint32_t carrier, int32_t* freeCapacity, uint32_t* countElsewhere,
                          bool anyAnimation, uint32_t* list, uint32_t listSize, uint32_t* listCount) {
  if (freeCapacity != nullptr) *freeCapacity = 0;
  if (countElsewhere != nullptr) *countElsewhere = 0;
  if (listCount != nullptr) *listCount = 0;
  if (!IsLiveUnit(carrier) || IsCarried(gUnits[carrier])) return 0;

  const uint32_t area = UnitArea(carrier);
  const uint32_t now = gGameHooks.Milliseconds();
  int64_t room = GetUnitAttribute(carrier, ATTR_TRANSPORT_CAPACITY, false);
  uint32_t elsewhere = 0;
  uint32_t stored = 0;
  uint32_t first = 0;
  uint32_t firstReady = 0;
  UnitWalk walk;
  InitUnitWalk(walk);
  const int32_t owner = static_cast<int32_t>(gUnits[carrier].owner);
  while (const uint32_t c = NextUnit(walk, UnitNode(carrier), 0, 0, owner, 0, LIST_SLOT_ABOARD)) {
    // A record standing for several units weighs and counts as all of them.
    const int64_t m = UnitMultiplicity(c);
    room -= m * GetUnitAttribute(c, ATTR_TRANSPORT_CAPACITY, false);
    if (UnitArea(c) != area) elsewhere += static_cast<uint32_t>(m);
    if (list != nullptr && stored < listSize) list[stored++] = c;
    if (first == 0) first = c;
    const uint32_t end = gUnits[c].animationEnd;
    if (firstReady == 0 && (end == 0 || static_cast<int32_t>(now - end) >= 0)) firstReady = c;
  }
  if (freeCapacity != nullptr) *freeCapacity = Clamp32(room);
  if (countElsewhere != nullptr) *countElsewhere = elsewhere;
  if (listCount != nullptr) *listCount = stored;
  return anyAnimation ? first : firstReady;
}

void AttachToTransport(uint32_t unit) {
  if (!IsLiveUnit(unit)) return;
  UnitRecord& u = gUnits[unit];
  if (!IsSeaArea(u.area)) return;
  // Fleets sail by themselves: a fleet taken back at sea is never paired
  // with a transport, nor does it lose its base.
  const int32_t kind = GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT, false);
  if (kind == 3 || kind == 4) return;
  const int64_t need = u.type == UNIT_ARMOR ? 2 : 1;
  uint32_t best = 0;
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    const UnitRecord& t = gUnits[id];
    if (id == unit || t.type != UNIT_TRANSPORT_FLEET || t.owner != u.owner || t.area != u.area) continue;
    if (t.attachedTransport >= 1 || t.attachedAirTransport >= 1 || t.movementUsed >= 99) continue;
    if (GetUnitAttribute(id, ATTR_TRANSPORT_CAPACITY, false) - static_cast<int64_t>(t.transportUsed) < need) continue;
    if (best == 0 || t.movementUsed < gUnits[best].movementUsed) best = id;
  }
  if (best == 0) return;
  u.baseArea = 0;
  if (GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT, false) == 1) {
    u.attachedAirTransport = best;
    gUnits[best].attachedAirTransport = unit;
  } else {
    u.attachedTransport = best;
    gUnits[best].attachedTransport = unit;
  }
}

void NumberCarrierUnits(uint32_t player) {
  const uint32_t limit = UnitLimit();
  uint32_t number = 0;
  for (uint32_t id = 1; id < limit; ++id) {
    UnitRecord& u = gUnits[id];
    if (u.owner != player || !IsUnitType(u.type)) continue;
    u.carrierNumber = Carries(u) ? ++number : 0;
  }
}

// --- Stacks -------------------------------------------------------------

int32_t UnitMultiplicity(uint32_t unit) {
  if (!IsLiveUnit(unit)) return 1;
  UnitRecord& u = gUnits[unit];
  if (u.multiplicity < 1) {
    if (gReadOnlyUnitQueries != 0) return 1;
    u.multiplicity = 1;
  }
  return u.multiplicity;
}

void SplitUnitStack(uint32_t unit) {
  if (!IsLiveUnit(unit)) return;
  UnitRecord& u = gUnits[unit];
  if (u.multiplicity <= 1) return;
  // A stack larger than the table can hold cannot be split into records.
  const uint32_t m = static_cast<uint32_t>(std::min<int32_t>(u.multiplicity, static_cast<int32_t>(UNIT_SLOTS)));
  u.multiplicity = 1;
  // The copies stand where the stack stands (the held stack: where it was
  // picked up) and ride on the stack's carrier when it stands there too; a
  // stack that has left its carrier (it is being unloaded) leaves whole.
  const uint32_t area = UnitArea(unit);
  const uint32_t carrier = CarrierOf(unit);
  for (uint32_t made = 1; made < m; ++made) {
    const uint32_t id = CreateUnits(u.type, u.owner, u.nation, area, false, true, 0);
    if (id == 0) {
      // No slot left: the units not yet made stay on the original record.
      u.multiplicity = static_cast<int32_t>(m - made + 1);
      return;
    }
    if (!IsLiveUnit(id)) continue;  // banked supply: nothing stands on the map
    UnitRecord& copy = gUnits[id];
    copy.homeArea = u.homeArea;
    copy.placedArea = u.placedArea;
    copy.baseArea = u.baseArea;
    copy.undoFloor = u.undoFloor;
    if (carrier != 0 && UnitArea(carrier) == area) LinkUnit(id, UnitNode(carrier), carrier, LIST_SLOT_ABOARD);
  }
}

void MergeSupplyUnitsInArea(uint32_t player, uint32_t area, uint32_t type, int32_t nationFilter) {
  if (type == 0 || player == 0 || !IsLandArea(area)) return;
  constexpr uint32_t kMaxMerged = 4000;
  uint32_t ids[kMaxMerged];
  uint32_t n = 0;
  UnitWalk walk;
  InitUnitWalk(walk);
  while (const uint32_t id = NextAreaUnit(walk, area, 0, static_cast<int32_t>(player), type)) {
    const UnitRecord& u = gUnits[id];
    if (IsCarried(u) || Carries(u)) continue;
    if (nationFilter > 0 && u.nation != static_cast<uint32_t>(nationFilter)) continue;
    if (nationFilter < 0 && u.nation == static_cast<uint32_t>(-static_cast<int64_t>(nationFilter))) continue;
    ids[n++] = id;
    if (n == kMaxMerged) break;
  }
  if (n == 0) return;
  const uint32_t keeper = ids[0];
  int64_t total = UnitMultiplicity(keeper);
  for (uint32_t i = 1; i < n; ++i) {
    total += UnitMultiplicity(ids[i]);
    gGameHooks.NetSendUnitDestroyed(ids[i], 0);
    DeleteUnit(ids[i], false, false);
  }
  gUnits[keeper].multiplicity = static_cast<int32_t>(std::min<int64_t>(total, UNIT_MAX_MERGED));
}

// --- New game, hand and editor --------------------------------------------

void PopulateScenarioUnits() {
  bool allBank = true;
  for (uint32_t p = PLAYER_GER; p <= PLAYER_CHI; ++p) allBank = allBank && PlayerBanksSupply(p);
  if (!allBank) gPlayers[PLAYER_NEU].words[OPTION_ADVANCED_SUPPLY] = 0;

  const uint32_t areaEnd = std::min(gAreaCount, AREA_SLOTS);
  for (uint32_t area = 1; area < areaEnd; ++area) {
    const AreaRecord& a = gAreas[area];
    const uint32_t owner = a.owner;
    if (owner == 0 || owner >= PLAYER_COUNT) continue;
    for (uint32_t type = UNIT_CARRIER_AIRGROUP; type <= UNIT_RESEARCH_POINT; ++type) {
      const int32_t v = std::max<int32_t>(a.initialUnits[type], 0);
      const int32_t normal = v % 100;
      const int32_t elite = v / 1000;
      const int32_t veteran = (v / 100) % 10;
      const bool fixedAsset = type == UNIT_RAIL_LINE || type == UNIT_FACTORY || type == UNIT_RESOURCE;
      uint8_t damagedLeft[4] = {0, 0, 0, 0};
      int32_t total = normal + veteran + elite;
      if (type == UNIT_RESOURCE) {
        for (uint32_t k = 0; k < 4; ++k) {
          damagedLeft[k] = a.damagedResources[k];
          total += damagedLeft[k];
        }
      }
      for (int32_t i = 0; i < total; ++i) {
        uint32_t nation = a.nation;
        if (type != UNIT_FACTORY) {
          const bool atWar = a.nation < NATION_SLOTS && gNations[a.nation].atWar[owner] != 0;
          if (atWar) nation = PlayerHomeNation(owner);
        }
        const int32_t k = a.explicitNationCount;
        if (k >= 1 && !fixedAsset && i % (k + 1) < k) nation = static_cast<uint32_t>(a.explicitNation);

        const uint32_t id = CreateUnits(type, owner, nation, area, false, false, 0);
        if (!IsLiveUnit(id)) continue;
        UnitRecord& u = gUnits[id];
        if (!fixedAsset) {
          if (i < elite) u.experience = 2;
          else if (i < elite + veteran) u.experience = 1;
        } else if (i < elite) {
          u.damage = 2;
        } else if (i < elite + veteran) {
          u.damage = 1;
        } else if (type == UNIT_RESOURCE) {
          for (uint8_t d = 0; d < 4; ++d) {
            if (damagedLeft[d] == 0) continue;
            --damagedLeft[d];
            u.repairDelay = static_cast<uint8_t>(d + 1);
            u.repairDelayInitial = static_cast<uint8_t>(d + 1);
            u.damage = 2;
            break;
          }
        }
      }
    }
  }

  // Units standing at sea that cannot stay there by themselves and found no
  // transport or carrier are removed.
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    if (!IsLiveUnit(id) || !IsSeaArea(gUnits[id].area)) continue;
    if (UnitCombatClass(id, 0) == COMBAT_CLASS_NAVAL || CarrierOf(id) != 0) continue;
    gGameHooks.NetSendUnitDestroyed(id, 0);
    DeleteUnit(id, true, true);
  }
}

uint32_t PickUpUnit(uint32_t unit, bool refresh) {
  if (gSelection.heldUnit != 0 || !IsLiveUnit(unit)) return gSelection.heldUnit;
  gComputerTurn = 0;
  gGameHooks.HideAttackPanel();
  SplitUnitStack(unit);
  gGameHooks.ClearPathDisplayMode();
  const uint32_t area = gUnits[unit].area;
  gSelection.heldUnit = unit;
  gSelection.heldArea = area;
  gSelection.supplyMoveCount = 0;
  gGameHooks.InvalidateUnitPath(unit);
  UnlinkUnit(unit, LIST_SLOT_LOCATION);
  gGameHooks.RecomputeAreaStatus(area);
  gGameHooks.RefreshAfterPickUp(unit, refresh);
  return unit;
}

void DropHeldUnit(uint32_t area, bool refresh) {
  const uint32_t held = gSelection.heldUnit;
  if (held == 0) return;
  gGameHooks.UndoPendingSupplyMoves();
  // A drop off the map puts the unit back where it was picked up.
  const uint32_t target = IsMapArea(area) ? area : gSelection.heldArea;
  if (IsLiveUnit(held) && !UnderConstruction(gUnits[held]) && IsMapArea(target)) {
    PlaceUnit(held, target, false, true);
  }
  gSelection.heldUnit = 0;
  gSelection.heldArea = 0;
  if (IsMapArea(target)) gGameHooks.RecomputeAreaStatus(target);
  gGameHooks.RefreshAfterDrop(refresh);
}

void EditorAddUnits() {
  if (!gGameHooks.EditModeActive()) return;
  const uint32_t area = gGameHooks.AreaUnderMouse();
  if (!IsMapArea(area)) return;
  gAreas[area].owner = PLAYER_GER;
  const bool sea = gAreas[area].kind == AREA_KIND_SEA;
  for (uint32_t player : {PLAYER_GER, PLAYER_UN}) {
    const uint32_t nation = PlayerHomeNation(player);
    CreateUnits(UNIT_HEAVY_BOMBER, player, nation, area, false, true, 0);
    if (sea) {
      CreateUnits(UNIT_HEAVY_FLEET, player, nation, area, false, true, 0);
      CreateUnits(UNIT_TRANSPORT_FLEET, player, nation, area, false, true, 0);
    } else {
      CreateUnits(UNIT_INFANTRY, player, nation, area, false, true, 0);
      CreateUnits(UNIT_ARMOR, player, nation, area, false, true, 0);
    }
  }
}
