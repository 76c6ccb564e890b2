#pragma once
// Which way to go: the neighbour of an area that leads toward a destination
// by land, by sea or safely past enemy air bases, whether a strategic path
// exists, and where a ship should put in. They change nothing; an area
// outside the map gives 0 (false).

#include <cstdint>

// A land area: itself. A sea area: its land neighbour nearest the
// destination by air (the first of equals); 0 when it has none.
uint32_t AiLandNeighbourToward(uint32_t area, uint32_t destination, uint32_t unused);
// A sea area: itself. For the Western Allies three fixed answers (25 and 63
// put to sea at 26, 24 at 21). Otherwise the sea neighbour nearest the
// destination by air (the first of equals); 0 when none.
uint32_t AiSeaNeighbourToward(uint32_t area, uint32_t destination, uint32_t player);
// A sea area: itself. Otherwise the sea neighbour nearest the destination by
// sea (the first of equals; the first sea neighbour when the destination is
// the area itself); AiSeaNeighbourToward when the area has no sea neighbour.
uint32_t AiSeaNeighbourBySea(uint32_t area, uint32_t destination, uint32_t player);
// AiSeaNeighbourToward passing over the sea neighbours beside an air base of
// the enemy (AiCoastalAirBase); the first safe sea neighbour when the
// destination is the area itself; 0 when none is safe.
uint32_t AiSafeSeaNeighbourToward(uint32_t area, uint32_t destination, uint32_t player, uint32_t enemy);
// Of the player's land neighbours on a resource grid shared with the
// destination, the one nearest it by land (the first of equals); 0 when none.
uint32_t AiGridNeighbourToward(uint32_t area, uint32_t destination, uint32_t player);
// False when `to` is land the player does not own; otherwise whether a
// strategic path of the player leads from `from` to `to`.
bool AiStratPathExists(uint32_t player, uint32_t from, uint32_t to);
// Where the ship should head for the destination: in area order, a sea area
// or a port of its owner on a resource grid shared with the destination
// that it can reach (a neighbour without a move check when it has neither
// moved nor lent transport capacity this turn), taken while the ship's own
// naval distance to the destination is below that of the last one taken;
// the destination itself when none is taken.
uint32_t AiFindPortForShip(uint32_t unit, uint32_t destination);
