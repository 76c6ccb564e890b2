#pragma once
// What a unit pays to move and fight: its supply and its fuel, taken from
// the owner's banked supply points (Advanced Supply) or from supply units
// standing in or next to its area.
//
// Taken supply units are not deleted at once: each is reserved for the unit
// it serves (UnitRecord.supplyReservedFor), so that an undo can give it
// back; the reservation is settled at the end of production. A call that
// only tests (execute false) changes nothing at all: it splits no stack and
// reserves nothing, so the map view may ask it every frame.

#include <cstdint>
#include <vector>

// What SupplyUnit pays.
enum SupplyMode : uint32_t {
  SUPPLY_MODE_SUPPLY = 0,           // UnitSupplyCost (unit, checking state)
  SUPPLY_MODE_FUEL = 1,             // UnitFuelCost (unit, checking, minimum 0)
  SUPPLY_MODE_BOTH = 2,             // supply plus fuel (minimum 0)
  SUPPLY_MODE_SUPPLY_AT_LEAST_1 = 3,  // as 0; an unsupplied fighting unit whose cost is 0 pays 1
  SUPPLY_MODE_REPAIR = 4,           // 5 for a damaged unit
  SUPPLY_MODE_FUEL_AT_LEAST_1 = 5,  // fuel, minimum 1
  SUPPLY_MODE_BOTH_FUEL_1 = 6,      // supply plus fuel (minimum 1)
};

inline constexpr int32_t SUPPLY_REPAIR_COST = 5;
inline constexpr int32_t SUPPLY_REPAIR_REFUSED = 10;

// The supply the unit must pay in the mode, split into its supply part and
// its fuel part. False when nothing is paid at all (an invalid unit, a
// supply unit, No Supplies Required, a mode above 6), or for a repair that
// may not start (then *refused is set).
bool SupplyAmount(uint32_t unit, uint32_t mode, int32_t* supplyPart, int32_t* fuelPart, bool* refused);

// Pays the unit's supply in the mode from the area and its neighbours, then
// from the second area (0: none) and its neighbours; onlyArea (0: any)
// restricts every source to that area. Returns the shortfall: 0 when paid
// (execute) or payable (test). recount counts the supply units of the areas
// anew instead of taking the areas' cached counts. autoMoves allows the
// automatic supply moves of Auto Supply when the sources fall short.
int32_t SupplyUnit(uint32_t unit, uint32_t area, uint32_t secondArea, uint32_t mode, bool execute, bool recount,
                   uint32_t onlyArea, bool autoMoves);

// Moves up to count of the player's supply units (the requesting unit's
// owner's when a unit is given) into the neighbours of area that are at sea
// or the owner's, or into target alone, the nearest sources first. The
// units moved go into moved. Returns the count still missing; when it is
// above 0 every move made is taken back.
int32_t MoveSupplyToArea(uint32_t unit, int32_t count, std::vector<uint32_t>* moved, uint32_t area, uint32_t target,
                         uint32_t player, uint32_t onlyArea, bool recount);
// At the start of the player's turn: supply units are moved into each of
// its land areas that holds fewer than it must keep.
void CoverSupplyDeficits(uint32_t player);

// The source area (and its place in the source list) a preview of
// SpendSupplies chose; the supply screens show it and step through the
// sources with it. Not saved.
extern uint32_t gSupplySource;
extern uint32_t gSupplySourceIndex;

// Pays a lump sum of the player's supply (production, trade, partisans):
// from the bank, or from the spare supply units of its areas, nearest to
// area first (area 0: the areas with most spare first, its own nation's
// counting ten times). mode 0 only checks; a mode of 1000 + k first empties
// the k-th source; a negative mode only chooses gSupplySource (the entry
// -mode - 1000 for a mode of -1000 or less). Returns the shortfall.
int32_t SpendSupplies(uint32_t player, int32_t amount, uint32_t area, int32_t mode);

// The map view's cut-off marker of an occupied area: false when the
// occupier's garrison could draw supply for a militia from nowhere (the area
// itself, its neighbours, the bank), true otherwise. A count: it creates,
// moves, splits and sends nothing.
bool OccupierSupplied(uint32_t area);
