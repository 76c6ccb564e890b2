#pragma once
// Damaged units sent for repair. After a battle, an opportunity combat, a
// partisan strike and a few other events every damaged unit leaves the map:
// a unit at its damage capacity is deleted, any other (installations
// excepted) is put under construction again in a factory area chosen for it,
// paying half its cost, and production brings it back. A unit that cannot
// reach a factory is destroyed with a message.
//
// The searches for a repair area ask many move checks; one pass of
// SendDamagedUnitsToRepair remembers every answer for the units that give
// the same answer (same owner, nation, type, place, damage and moves left),
// so that a stack of damaged units costs little more than one.

#include <cstdint>

struct UnitPath;

// Every damaged unit leaves the map for repair, or is destroyed.
void SendDamagedUnitsToRepair();

// The factory area closest by route in the movement mode (3 land, 5
// strategic, other modes unflagged) that the unit can reach; its route into
// path when asked. 0 when none.
uint32_t FindRepairFactory(uint32_t unit, uint32_t mode, UnitPath* path);
// The factory area of the owner an air unit can fly to, the nearest within
// its Speed (at least 20 for an air unit carried by a carrier fleet). 0 when
// none.
uint32_t FindAirRepairBase(uint32_t unit);
// The area in which the unit is rebuilt, given the repair area r it can
// reach (0: its own area); 0 when none suits it.
uint32_t ChooseRepairArea(uint32_t unit, uint32_t repairArea);
// The port area in which a fleet is rebuilt; 0 when none is near enough.
uint32_t ChooseNavalRepairArea(uint32_t unit);

// The text of message 4083 or 4084 for the unit (owner's adjective and type
// name), as the pop-up shows it.
void FormatRepairLossMessage(char16_t* out, int32_t capacity, uint32_t unit, bool withOwner);
