#pragma once
// Transfers and amphibious moves: shifting a whole force between two named
// areas in one call, always with the same mix of unit types.
//
// Each operation is a fixed sequence of group moves (ai/shared/moves) with a
// count per type: at most 20 of most types, 40 infantry, up to 50 supply
// units, and militia and supply only above what the source area must keep.
// The *surplus* of a type in an area is the player's count of it there minus
// the area's wanted count in gAiGarrisonTable; a surplus of 0 or less moves
// nothing. Nothing is stored here: the operations write only through the
// moves they call.
//
// When an operation's required ownership does not hold, or an id is out of
// range, it does nothing (and answers 0 where it answers anything).

#include <cstdint>

// The player's count of the type in the area above the area's want of it
// (a want below 0 counts as 0); 0 or below when there is nothing to spare.
int32_t AiTypeSurplus(uint32_t area, uint32_t player, uint32_t type);

// --- Land transfers by ordinary moves ----------------------------------------
// From an own area into one the player does not own (an ally's or a
// contested area): Armor 20, Infantry 40, Artillery 20, Fighter 20, Tactical
// Bomber 20, Heavy Bomber 20, Carrier Airgroup 20, Flak 20, Airborne 20,
// Militia 40.
void AiAdvanceForces(uint32_t player, uint32_t from, uint32_t to);
// The same into an area the player does not own, with Supply 50 (supply
// goes only where the group move lets it: the Western Allies' into Soviet
// or Chinese areas, changing owner) and the militia surplus last.
void AiTransferForcesToAlly(uint32_t player, uint32_t from, uint32_t to);
// Between two own areas: Armor 20 ... Airborne 20 as above, the militia
// surplus, then Supply 50.
void AiTransferForces(uint32_t player, uint32_t from, uint32_t to);
// Between two own areas: 40 of the given type first, then the sequence of
// AiTransferForcesToAlly.
void AiTransferForcesWithType(uint32_t player, uint32_t from, uint32_t to, uint32_t type);

// --- Strategic transfers between two own areas ---------------------------------
// Armor 20, Infantry 40, Artillery 20, Fighter 20, Tactical Bomber 20, Heavy
// Bomber 20, Flak 20, Airborne 20, Militia 20, Carrier Airgroup 20. The
// number of units moved.
int32_t AiStratTransferCombatForces(uint32_t player, uint32_t from, uint32_t to);
// Armor 20 ... Airborne 20 (with Carrier Airgroup before Flak), then the
// militia and the supply surplus. The number of units moved.
int32_t AiStratTransferForces(uint32_t player, uint32_t from, uint32_t to);
// Every type's surplus: Armor, Infantry, Artillery, Fighter, Tactical Bomber,
// Heavy Bomber, Carrier Airgroup, Flak, Airborne, Supply, Militia.
void AiStratTransferSurplus(uint32_t player, uint32_t from, uint32_t to);

// --- Fleets --------------------------------------------------------------------
// Heavy, Carrier and Light Fleets, up to 20 of each, then Transport Fleets
// up to the source's surplus of them, each by a single mode-7 move; reserved
// units move too. Nothing from a frozen area. The number of units moved.
int32_t AiMoveFleetsBetween(uint32_t player, uint32_t from, uint32_t to);

// --- Across the sea --------------------------------------------------------------
// Moves a force between two own land areas over one or two sea areas: when
// sea1 can be cleared of the enemy, transports are gathered into sea1 (up to
// 16) and half of them on into sea2 (when sea2 is another sea area next to
// sea1); then supply (with Advanced Supply only) and the surplus of
// fighters, tactical bombers, infantry, armor, artillery, flak and militia
// cross, and the transports that carried nothing are sent back.
void AiAmphibiousMove(uint32_t destination, uint32_t source, uint32_t sea1, uint32_t sea2, uint32_t player,
                      uint32_t enemy);
// Between two own areas with land or air units in `from`: one transport is
// brought into each of sea1 and sea2 that has none (stopping when none can
// come), then the force moves with the sequence of AiTransferForcesToAlly.
void AiAmphibiousTransfer(uint32_t player, uint32_t from, uint32_t to, uint32_t sea1, uint32_t sea2);

// Ring gathering of transports for the amphibious moves: up to n of the
// player's spare transport fleets, from rings of naval distance 3, 6, ... 27
// around the area, nearest ring first and in unit id order within a ring.
// Waits for the moves when the rings run out first. The number moved.
int32_t AiGatherTransportsInRings(uint32_t area, uint32_t player, int32_t n);
