#pragma once
// Supply state of units, supply reservations, the supply units an area holds
// and may spare, supply stacks, area pools within their capacity, and the
// free supplies of the Supply Help option and the ResourceReduction rule.
//
// Supply is carried by supply units, or for a player with Advanced Supply by
// its bank of supply points (gBankedSupply). A reservation ties supply to the
// unit it serves: without Advanced Supply the entry names a reserved supply
// unit (which every walk and count then skips); with it, the entry holds
// banked points, positive for supply and negative for fuel.

#include <cstdint>

// 0 out of supply, above 0 supplied; a submarine fleet out of supply is 0
// with full torpedoes and 2 with fewer. 1 for every fighting unit when no
// supplies are required. 0 for an id out of range.
int32_t UnitSupplyState(uint32_t unit);
bool UnitHasFuel(uint32_t unit);

// Whether the area holds more of the player's supply units than must stay
// there after n are taken; spare gets how many more (may be negative).
bool SpareSupplyInArea(uint32_t area, uint32_t player, int32_t n, int32_t* spare);
// The current player's cached spare count, another player's spare count, or
// with recount the number of the player's supply units there.
int32_t SupplyUnitsInArea(uint32_t area, uint32_t player, bool recount);

// Cancels the unit's reservations made in the area: the supply (or banked
// points) is freed and the unit loses the supply or fuel it gave.
void ReleaseReservedSupply(uint32_t unit, uint32_t area);
// Reserved supply is used up: every reserved supply unit is deleted.
void ConsumeReservedSupply();
// Splits every supply stack of the player in the area into single units.
void SplitSupplyStacks(uint32_t player, uint32_t area);
// Undoes the moves of the supply units moved for the held unit (those not
// reserved since) and empties the list.
void UndoPendingSupplyMoves();
// Rehomes supply units to their area's supply nation (with rehome) and,
// outside a network game, merges the player's supply units of each area.
void RedistributeSupplyStacks(uint32_t player, bool rehome);
// Cuts resource and population pools to their capacity and moves the excess
// to the player's areas with room that can take it.
void RebalanceAreaPools(uint32_t player);
// The free supply units of one turn of the Supply Help option.
void DeliverSupplyHelp(uint32_t player);
// The one-off infantry of the Supply Help option when a game is started or
// loaded from 1946 on.
void GiveSupplyHelp(uint32_t player);
// The ResourceReduction rule: resource points taken from the player's
// connected areas.
void ApplyResourceReduction(uint32_t player);

// A Supply Help entry is open in the current year.
bool SupplyHelpEntryOpen(uint32_t player, uint32_t entry);
