#pragma once
// Unit slots and unit lists.
//
// Units live in the fixed table gUnits. These operations allocate and free
// slots, link units into the list of the area they stand in (slot 0) and into
// the cargo list of the unit carrying them (slot 1), walk those lists, place
// and move units, create and delete units (a deleted unit takes its cargo
// with it), split and merge stacks, and keep the carrier numbering. Nothing
// else writes the links.
//
// Free slots: slot 1 is the sentinel of the free list (type 22); every free
// slot has type 22 and hangs in the sentinel's slot-1 list, newest first.
// gUnitCount is one more than the highest slot ever used; slots below it are
// in use, free (type 22) or dead (type 0: taken over by a wanted id beyond the
// chain, not reused otherwise).
//
// Damaged lists: every chain is followed a bounded number of steps and every
// id is checked against the table before it is used, so a corrupt link can
// neither hang the game nor reach outside the table; links are rewritten
// only through neighbours that point back. A walk that meets a damaged list
// (an id out of range, a member of another list, a previous link that does
// not point back) rebuilds it (RepairAreaUnitList, or the cargo list) and
// ends; each such finding, and each damaged free list, adds one to
// gUnitListDamageCount.

#include <cstdint>

#include "game/records/ids.h"
#include "game/records/list_link.h"
#include "game/records/unit_record.h"

// The walk over one list: a local of the caller. steps counts the members
// looked at (it bounds the walk) and marks the unit returned last, which is
// current; next[slot] is the member after it and, for a location list,
// next[1] the first member after it that is not aboard it. The caller may
// delete or move the current unit (and its cargo with it) between steps: the
// walk goes on with the units still in the list.
struct UnitWalk {
  uint32_t steps;
  uint32_t current;
  uint32_t next[2];
  uint32_t container;
};
static_assert(sizeof(UnitWalk) == 20);

inline void InitUnitWalk(UnitWalk& walk) { walk = UnitWalk{}; }
inline void ClearUnitWalk(UnitWalk& walk) { walk = UnitWalk{}; }

// Walk flags.
enum UnitWalkFlag : uint32_t {
  UNIT_WALK_HELD = 1,          // the held unit counts as standing in its area: returned last
  UNIT_WALK_LAND_COMBAT = 2,   // infantry, militia, airborne and armor only
  UNIT_WALK_NO_SUPPLY = 4,     // supply units left out
  UNIT_WALK_FIT = 8,           // damage below 2 only
  UNIT_WALK_NO_STATIC = 16,    // neither supply nor a unit whose Type of unit is 5
};

// The selection block: the unit picked up by hand (out of every location
// list while held), the area it was picked up from, and the supply units
// moved for it. Cleared between games, not saved.
inline constexpr uint32_t SELECTION_SUPPLY_MOVES = 20;
struct SelectionBlock {
  uint32_t heldUnit;
  uint32_t heldArea;
  uint32_t supplyMoveCount;
  uint32_t supplyMoves[SELECTION_SUPPLY_MOVES];
  uint8_t reserved[4092 - 12 - 4 * SELECTION_SUPPLY_MOVES];
};
static_assert(sizeof(SelectionBlock) == 4092);

extern SelectionBlock gSelection;
extern uint32_t gUnitFreeHead;         // id of the free-list sentinel (1), 0 for a new table
extern uint32_t gUnitListDamageCount;  // damaged lists found and repaired

inline constexpr uint32_t UNIT_FREE_SENTINEL = 1;
inline constexpr uint32_t UNIT_MAX_CARGO = 100;
inline constexpr int32_t UNIT_MAX_MERGED = 500;

// True for a unit in play: an id 1 .. gUnitCount - 1 whose type is 1-21.
bool IsLiveUnit(uint32_t unit);

// --- Lists ------------------------------------------------------------------

// Pushes the unit at the head of the container's list in the slot (the
// container is an area for slot 0, a carrying unit for slot 1). A unit still
// in another list of that slot leaves it first. Units outside 1 .. gUnitCount
// - 1 are ignored, and so are links that would break the lists: a unit aboard
// itself, aboard a unit that is itself carried, or carried while it carries.
void LinkUnit(uint32_t unit, const ListNode& container, uint32_t containerId, uint32_t slot);
// Removes the unit from slot 0, slot 1 or both (slot -1). Ids outside
// 1-11999 are ignored.
void UnlinkUnit(uint32_t unit, int32_t slot);
// How many times a rail line has entered or left an area's list since the
// program started: the strategic distances, which read where rail lines
// stand, are searched anew after a change.
uint32_t RailLineMoves();
// The container at the head of the node's chain in the slot (the node itself
// when it is in no list), and its kind.
uint32_t FindListHead(const ListNode& node, uint32_t slot, uint16_t* kind);
// The unit carrying the unit, 0 when none.
uint32_t CarrierOf(uint32_t unit);
// That carrier when it is a carrier fleet, else 0.
uint32_t CarrierFleetOf(uint32_t unit);

// The next unit of the walk that passes the tests, 0 at the end. node is the
// list's container; area, when not 0, is also required of every unit (and is
// the list repaired when the walk finds it damaged); ownerFilter 0 takes any
// owner, p > 0 only p, p < 0 every owner but -p; type 0 takes any type. A
// walk with start slot 0 visits a location list, with start slot 1 a cargo
// list. Supply units reserved for another unit are never returned.
uint32_t NextUnit(UnitWalk& walk, const ListNode& node, uint32_t area, uint32_t flags,
                  int32_t ownerFilter, uint32_t type, uint32_t startSlot);
// The next unit standing in the area; 0 for an area outside 1 .. gAreaCount - 1.
uint32_t NextAreaUnit(UnitWalk& walk, uint32_t area, uint32_t flags, int32_t ownerFilter,
                      uint32_t type);

// Rebuilds the area's list from the units whose area field names it (in id
// order); every such unit is then in the list exactly once.
void RepairAreaUnitList(uint32_t area);

// --- Slots --------------------------------------------------------------

// A fresh slot for a unit of the owner and type, 0 when none is left. A wanted
// id (a network peer's unit) names the slot to use: a slot in use is taken
// over, a free one is cut out of the free list; 0 when the id cannot be a unit
// slot (the sentinel, or 12000 or more).
uint32_t AllocUnit(uint32_t owner, uint32_t type, uint32_t wantedId = 0);
// Destroys the unit and, first, every unit it carries (a carrier fleet in port
// leaves its cargo in the area; reserved supply aboard is unloaded where it
// stands), and returns the slot to the free list. Supply reserved for the
// unit is freed; a reserved supply unit leaves its unit's reservation list.
void DeleteUnit(uint32_t unit, bool recompute, bool countLosses);
// Creates units of the type (five for a placed supply unit unless single),
// placed in the area or under construction there. Returns the id of the last
// unit made, 0 when none was made.
uint32_t CreateUnits(uint32_t type, uint32_t player, uint32_t nation, uint32_t area,
                     bool underConstruction, bool single, uint8_t creationFlag);

// --- Placing and carrying -------------------------------------------------

// Moves the unit into the area (area 0 takes it off the map and destroys its
// cargo but the reserved supply aboard). Placing a unit into the area it
// stands in changes nothing.
void PlaceUnit(uint32_t unit, uint32_t area, bool keepStack, bool fullRecount);
// Places every cargo unit of the carrier still standing in the old area into
// the carrier's area (the held unit stays in the hand).
void MoveCarriedUnits(uint32_t carrier, uint32_t oldArea);
// Puts the unit aboard the carrier; carrier 0 unloads it. Neither a unit nor
// a carrier under construction is loaded.
void LoadOnto(uint32_t carrier, uint32_t unit);
// The carrier's cargo of its owner: free capacity (its Transport capacity
// less each cargo unit's), the number standing in another area, and the first
// listSize ids. Returns the first cargo unit whose move animation has ended,
// or the first one when anyAnimation is set; 0 when it carries nothing (and
// for a carrier that is itself carried).
uint32_t ListCarriedUnits(uint32_t carrier, int32_t* freeCapacity, uint32_t* countElsewhere,
                          bool anyAnimation, uint32_t* list, uint32_t listSize, uint32_t* listCount);
// Pairs a unit at sea with the least-moved transport fleet of its owner there
// that has room for it.
void AttachToTransport(uint32_t unit);
// Numbers the player's units that carry others 1, 2, ... in id order.
void NumberCarrierUnits(uint32_t player);

// --- Stacks -------------------------------------------------------------

// How many units the record stands for, at least 1 (a smaller value is
// stored as 1, except while the thread's unit queries are read-only).
int32_t UnitMultiplicity(uint32_t unit);

// While a ReadOnlyUnitQueries lives on a thread, the queries it makes leave
// the unit records as they are (the computer opponent's estimates read the
// records from several threads at once and change nothing).
extern thread_local uint32_t gReadOnlyUnitQueries;
struct ReadOnlyUnitQueries {
  ReadOnlyUnitQueries() { ++gReadOnlyUnitQueries; }
  ~ReadOnlyUnitQueries() { --gReadOnlyUnitQueries; }
  ReadOnlyUnitQueries(const ReadOnlyUnitQueries&) = delete;
  ReadOnlyUnitQueries& operator=(const ReadOnlyUnitQueries&) = delete;
};
// Makes a stack of m units into m single records in the same area (for the
// held stack, the area it was picked up from), aboard the stack's carrier.
void SplitUnitStack(uint32_t unit);
// Merges the player's free-standing units of the type in a land area into the
// first of them (at most UNIT_MAX_MERGED units per record). nationFilter 0
// takes any nation, f > 0 only f, f < 0 any but -f.
void MergeSupplyUnitsInArea(uint32_t player, uint32_t area, uint32_t type, int32_t nationFilter);

// --- New game, hand and editor --------------------------------------------

// Creates the scenario's initial units of every owned area.
void PopulateScenarioUnits();
// Takes the unit off the map into the hand. Returns the held unit.
uint32_t PickUpUnit(uint32_t unit, bool refresh);
// Puts the held unit down in the area and empties the hand; area 0 or an
// area off the map puts it back where it was picked up.
void DropHeldUnit(uint32_t area, bool refresh);
// Editor command: test units for Germany and the Western Allies in the area
// under the mouse.
void EditorAddUnits();
