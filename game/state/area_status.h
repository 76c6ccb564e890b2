#pragma once
// The figures an area record derives from the units standing in it (counts
// per type and player, transport capacity, factory output, supply demand,
// presence flags) and from the map around it (cut off from a player's supply
// network, resource grids, the garrison an occupier must keep).

#include <cstdint>

// Rebuilds the unit-derived figures of one area, or of every area (0). The
// per-type totals of every player's state record stay those of the whole
// map: a recount of one area replaces only that area's part of them. Units
// under construction are counted into the building figures only when every
// area is recomputed.
void RecomputeAreaStatus(uint32_t area);
// After a unit has come onto the map from construction or from off the map,
// with every other area's counts standing: the recount of every area
// followed by the recount of the unit's area, done for only what the unit
// changed. The counts of the unit's area are made afresh from its list; of
// every area the building figures (payments are not recounted), where units
// are seen and the units' cached paths, in one light pass over the table. A
// unit at sea (whose supply is drawn from the land beside it) or off the map
// takes the recount of every area.
void RecountPlacedUnit(uint32_t unit);

// What the player on the move reads of every area (the classes of its units
// where it has a battle to fight, its spare supply), made afresh after a
// change of what they depend on besides the area's units (the player's
// options).
void RefreshMoverFigures();

// Traces the player's supply network from its factory areas along its
// connected areas (rail lines on land, transport fleets at sea), reaching one
// step beyond them, and records for every area its resource grid ids and
// whether it is cut off for the player. Reads the figures RecomputeAreaStatus
// keeps (factory output, unit counts).
void UpdateSupplyNetwork(uint32_t player);

// Bit 1 << (player - 1) of the area's isolated mask. Areas outside the map
// and players outside 1-6 are ignored (false).
void SetAreaIsolated(uint32_t area, uint32_t player, bool on);
bool AreaIsolatedFor(uint32_t area, uint32_t player);

// The area's resource grid for the player: its second id when set, else its
// first, else 0.
int32_t AreaResourceGrid(uint32_t area, uint32_t player);
// A grid id both areas have for the player (a's), 0 when none.
int32_t SharedResourceGrid(uint32_t player, uint32_t a, uint32_t b);
// Over the player's land areas of the area's nation (for area 0: of the given
// nation) that are that area or share a grid with it: the sum of population
// pools; secondSum gets the sum of units finishing.
int32_t SumGridPools(uint32_t player, uint32_t area, int32_t* secondSum, uint32_t nation);
// Traces the player's supply network, then sums the resource pools of its
// areas that are not cut off.
int32_t ConnectedResourcePool(uint32_t player);

// The WR_GARRISON requirement of one area, or of every area (0).
void ComputeGarrisonRequirement(uint32_t area);

// At the end of a player's movement: pending combats are fought, and allied
// units that ended their move in a land area of another player are removed.
void CleanUpAreasAfterMoves(uint32_t player);

// The supply network's work stack holds every push that can happen: each
// source once, and each area pushed once from every neighbour slot.
inline constexpr uint32_t SUPPLY_NETWORK_STACK = 500 * (13 + 1);
