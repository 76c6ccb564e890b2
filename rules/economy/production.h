#pragma once
// The production phase: units under construction are paid one factory point
// and one resource point per production phase, finished units are placed and
// reported, and constructions whose build area lost its factory are
// cancelled.

#include <cstdint>

// Pays, finishes and reports the player's constructions.
void ProductionPhase(uint32_t player);
// Puts a finished unit on the map in its build area.
void PlaceBuiltUnit(uint32_t unit);
// Cancels every construction (still to pay) whose build area holds no factory
// of its owner.
void CancelBuildsWithoutFactory();
// Makes the supply units of one finished supply construction (normally 5) in
// the area; with asBuilt the last one made is then placed as a built unit.
// Returns how many were made (banked supply included), 0 when the unit table
// is full.
int32_t MakeSupplyUnits(uint32_t owner, uint32_t nation, uint32_t area, bool asBuilt);
