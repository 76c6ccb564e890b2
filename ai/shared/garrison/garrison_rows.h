#pragma once
// Reading the wanted-garrison table against the units on the map: what an
// area wants of a type, whether it has it, whether it can spare a unit, and
// which units the garrison and gathering operations may take at all.

#include <cstdint>

// The player's count of the type in the area (AreaRecord.unitCount); 0 for
// ids outside the tables.
int32_t AiUnitCountOf(uint32_t area, uint32_t player, uint32_t type);
// The area holds at least its want of the type for the player.
bool AiGarrisonMet(uint32_t area, uint32_t player, uint32_t type);
// The area holds more of the type than it wants: it can spare one.
bool AiGarrisonSpare(uint32_t area, uint32_t player, uint32_t type);

// Still being built: its build counter is above 0.
bool AiUnitUnderConstruction(uint32_t unit);
// Supply units stay where they are while their owner banks its supply.
bool AiSupplyBanked(uint32_t unit);

// The exclusions of every garrison fill: an empty carrier fleet, a carrier
// airgroup that is not aboard a carrier, a unit under construction or off the
// map, one its garrison rule holds, one in a frozen area, and one whose area
// has no spare of its type.
bool AiGarrisonMayTake(uint32_t unit);
