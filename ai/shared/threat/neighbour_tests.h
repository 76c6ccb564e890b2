#pragma once
// Small questions the side plans ask about an area's neighbours and about
// single units and installations. They read the area and unit records and
// change nothing.
//
// An area's 13 neighbour slots are scanned in order and empty slots are
// passed over. A land neighbour is one that is not a sea area. A neighbour
// joined by a connection of kind 7 (AI_LINK_NO_BORDER) does not count as a
// border where a test says so. An area outside the map gives the "none"
// answer (0 or false); a player or an enemy of 0 is nobody: no area is
// counted as its and it owns no units.

#include <cstdint>

// Connection kinds the tests read.
inline constexpr uint16_t AI_LINK_COAST = 5;      // a coast: the land area faces the sea beyond
inline constexpr uint16_t AI_LINK_NO_BORDER = 7;  // a link that is no land border

// 1 when a land neighbour joined by a connection other than kind 7 is owned
// by the player, else 0.
int32_t AiBordersPlayerLand(uint32_t area, uint32_t player);
// The first such neighbour; 0 when none.
uint32_t AiFirstPlayerLandNeighbour(uint32_t area, uint32_t player);
// How many such neighbours.
int32_t AiCountPlayerLandNeighbours(uint32_t area, uint32_t player);
// Such a neighbour holds the player's land combat units (AiCountLandCombat).
bool AiHasAdjacentLandForces(uint32_t area, uint32_t player);
// 1 when a land neighbour (any connection) is owned by a player above 0
// other than this one and other than the Neutral player; always 0 for an
// area of terrain kind 6.
int32_t AiBordersForeignLand(uint32_t area, uint32_t player);
// Land neighbours owned by another player than this one and than the
// Neutral player that hold combat units of their owner.
int32_t AiCountHostileNeighbours(uint32_t area, uint32_t player);
// 1 when a land neighbour owned by the player holds air units of it.
int32_t AiHasAdjacentAir(uint32_t area, uint32_t player);
// With P land neighbours owned by the player and E owned by the enemy:
// P >= E or P > 1.
bool AiHoldsNeighbourMajority(uint32_t area, uint32_t player, uint32_t enemy);
// The player's fleets summed over the area's land neighbours (ports).
int32_t AiFleetsInPortsAround(uint32_t area, uint32_t player);
// For the area's owner o: no land neighbour is o's and connected to o's
// supply (not isolated for o), and at least one land neighbour is another
// player's.
bool AiAreaCutOff(uint32_t area);
// The first neighbour joined by a coast connection (kind 5) that is a land
// area of the player holding air units of it; 0 when none.
uint32_t AiCoastalAirBase(uint32_t area, uint32_t player);
// The first land neighbour owned by the player that has a port; the area
// itself when none.
uint32_t AiOwnPortNeighbour(uint32_t area, uint32_t player);
// A land neighbour of the unit's area owned by the unit's owner can supply
// it: supplies are not required in this game, or the neighbour holds a
// supply unit (of anyone), or it shares a resource grid with the return area
// (gAiReturnArea) for the owner.
bool AiHasSupplyNeighbour(uint32_t unit);

// --- Units and installations ----------------------------------------------
// The first factory (rail line) of the area, in unit id order, whose damage
// is below 2; 0 when none.
uint32_t AiFindFactory(uint32_t area);
uint32_t AiFindRailLine(uint32_t area);
// The first heavy bomber of the area, in unit id order, of any owner, that
// has not moved this turn; 0 when none.
uint32_t AiFindReadyHeavyBomber(uint32_t area);
// The unit is airborne, the area's owner has no air units there, a ready
// heavy bomber stands with the unit and the area lies at air distance
// exactly 2.
bool AiCanAirDrop(uint32_t unit, uint32_t area);
// Whether the plans may move the unit away: the German core areas 66 and 67
// hold their units while more than one hostile neighbour faces them, the
// Soviet area 103 before 1944, the Japanese area 200 while the Soviet Union
// is not at war with Germany or the Japanese posture is above 100; supply
// units never leave.
bool AiUnitMayLeave(uint32_t unit);
// The area's population when its nation is the player's homeland (nation 1
// for Germany, 2 for Japan, 10, 37 and 38 for the Western Allies), twice it
// for a Chinese area (nation 13) and China; else 0.
int32_t AiHomelandValue(uint32_t area, uint32_t player);
