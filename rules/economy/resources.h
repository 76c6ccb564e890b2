#pragma once
// The three area quantities the economy runs on, factory points, resource
// pools and population pools: how they are set at the start of a game turn
// and of a player's production, how they move between areas, and the counts
// the production, research and victory rules and the production screens ask
// for.

#include <array>
#include <cstdint>

#include "game/records/ids.h"

// max(0, factory points - used factory points).
int32_t UnusedFactoryPoints(uint32_t area);
// Gives n used factory points back (a negative n uses points); the used
// points stay within 0 .. factory points.
void ReturnFactoryPoints(uint32_t area, int32_t n);
// Factory points of the player's factories over its land areas (area 0 = all;
// nation 0 = any), counted as the factory's output with its worst damage when
// useWorstDamage; buildingOut (may be null) gets the units building there.
int32_t CountFactoryPoints(uint32_t player, uint32_t area, int32_t* buildingOut, uint32_t nation,
                           bool useWorstDamage);
// Resource points of the player: area 0 = its areas on its supply network;
// area a > 0 = a (when the player's and connected) and the player's land
// areas sharing a resource grid with it (of nation, when not 0); area -a =
// only a. poolMode counts the pools, else the free resource units there (of
// the owner filter player: > 0 that player, < 0 all but -player, 0 anyone).
// buildingOut (may be null) gets the units building (plus the resource
// points used, with addUsed).
int32_t CountResourcePoints(int32_t player, int32_t area, int32_t* buildingOut, uint32_t nation, bool poolMode,
                            bool addUsed);
// Unit records of the player and type on the map or still being paid for.
int32_t CountPlayerUnitsOfType(uint32_t player, uint32_t type);
// The same for every type at once, in one pass over the units.
void CountPlayerUnitsByType(uint32_t player, std::array<int32_t, UNIT_TYPE_SLOTS>* counts);
// China has lost one of its seven key areas.
bool ChinaKeyAreaLost();

// Start of the player's production: fresh factory points in its areas, once
// every SLOW_PROD interval + 1 production phases.
void ResetAreaFactoryPoints(uint32_t player);
// Start of the player's production: neutral trade toward its best factory
// area and the factory sums of its areas.
void ResourcePhase(uint32_t player);
// Start of a game turn: area status, population growth and resource output.
void UpdateAreaPools();
void GrowPopulationPools();
void ProduceResources();
// Tops up the population pools of the player's areas from their grid to what
// the units finishing there need.
void RefillPopulationPools(uint32_t player);
void DrawPopulationPool(uint32_t area, int32_t amount);
// Draws about n resource points into the area from the areas of its grid,
// in four passes that leave less and less behind.
void TakeResourcesForArea(uint32_t area, int32_t n);
// The next (step +1) or previous (-1) area after start that the owner holds
// (0 = any owner), with one of the owner's factories in mode 1, and of the
// nation (49 = occupied areas; 0 = any). 0 when none; no wrap.
uint32_t FindAreaWithOwner(uint32_t owner, uint32_t start, int32_t step, int32_t mode, uint32_t nation);
// Whether a strategic move of the player from `from` reaches a neighbour of
// area that the player holds or a sea area it may enter.
bool CanReachNeighbourOf(uint32_t player, uint32_t from, uint32_t area);
// Supply units of the player standing in another player's land area pass to
// that area's owner.
void TransferForeignSupplyUnits(uint32_t player);
