#pragma once
// The reach table: how many units of each type each player could bring to
// an area within this turn, kept per area in AreaRecord.aiReach [type]
// [player] beside the units actually there (AreaRecord.unitCount). The fills
// below each answer the question for one area and one player by their own
// rule of which units count (land, air or naval; by distance against Speed,
// by the rules' move check, or both). A fill is a snapshot: its entries stay
// until the next fill of the same entries, and the turn scratch clear zeroes
// the whole table at the start of every computer turn.
//
// Every fill first zeroes the entries it counts into (the player's column,
// or the types it counts where the column holds another fill's counts), so
// that filling twice gives the same table as filling once; entries are
// raised by the units a record stands for and stop at 32767. A unit counts
// only for its owner, only while it is placed, and never while it stands in
// the area itself, in a frozen area or (where a fill says so) after taking
// an area this turn. A Carrier Fleet carrying units counts once under
// Carrier Airgroup and once under Carrier Fleet, and the airgroups aboard it
// are not counted apart (the carrier rule). Areas outside the map and
// players outside 1..6 fill nothing.

#include <cstdint>

// reach(type, player, area); 0 outside the tables.
int32_t AiReach(uint32_t area, uint32_t player, uint32_t type);
// Raises reach(type, player, area) by n, stopping at 32767.
void AiAddReach(uint32_t area, uint32_t player, uint32_t type, int32_t n);

// Land and air units within their Speed (land or air distance from their
// area); for the player whose turn it is, only those whose automatic move
// check passes or fails for no named obstacle or for lack of supplies. The
// column is cleared on land, the air and land entries at sea.
void AiFillReachLandAir(uint32_t area, uint32_t unused, uint32_t player);
// Naval units (toward a sea area) and air units within their Speed that
// pass their move check: a carrier with units by the carrier check, heavy,
// light and submarine fleets by their naval path, other units by their air
// path, a neighbour always; transport fleets need no check. The column is
// cleared at sea, the air entries on land.
void AiFillReachAll(uint32_t area, uint32_t player);
// Naval units whose naval distance plus the movement they used is within
// their Speed (toward a sea area), carriers with units within 14 such
// steps, air units likewise within their Speed; units in the area and units
// that took an area count too. The column is cleared at sea, the air and
// carrier entries on land.
void AiFillSeaReach(uint32_t area, uint32_t player);
// Air and land units within their Speed; for the player whose turn it is,
// not the units that took an area, and only a unit that has not moved and
// stands in a land neighbour, or whose automatic move check from the area
// to its own area settles on a land or strategic move. Entries 1..22.
void AiRefillReachColumn(uint32_t area, uint32_t player);
// The player's units of the type within land distance 2 whose automatic
// move check from the area to theirs settles on a land or strategic move (a
// unit that has not moved in a land neighbour needs none). The one entry.
void AiFillNearReachOfType(uint32_t area, uint32_t player, uint32_t type);
// The player's units of the type within air distance 7 that pass their move
// check: carriers with units by the carrier check (counted under Carrier
// Airgroup only), heavy and light fleets by the fleet check, transports and
// submarines by their naval path, others by an air or naval automatic move
// from the area to theirs. The entry (and, for carriers, the airgroup entry).
void AiFillReachOfType(uint32_t area, uint32_t player, uint32_t type);
// Clears every sea area's table; then at every area holding the player's
// fleets, the enemy's naval units (transports excepted) and air units that
// pass their move check toward it, without a Speed test.
void AiFillReachAtFleets(uint32_t player, uint32_t enemy);
// AiRefillReachColumn for the enemy and the player at the area, then for the
// player and the enemy at each land neighbour across a land border.
void AiRefillReachAround(uint32_t area, uint32_t player, uint32_t enemy);
// AiRefillReachColumn for the player at the area and at each land neighbour
// not owned by it across a link other than kind 7.
void AiRefillReachNearby(uint32_t area, uint32_t player);

// The player's column, only at a sea (land) area.
void AiClearSeaReach(uint32_t area, uint32_t player);
void AiClearLandReach(uint32_t area, uint32_t player);
// The whole table of every sea area.
void AiClearAllSeaReach();

// The mode the automatic move check from area to other settles on for the
// unit (3 land, 5 strategic, 1 air, 2 naval); 0 when the check fails.
uint32_t AiAutoMoveMode(uint32_t unit, uint32_t area, uint32_t other);

// After AiFillSeaReach for both: the player's carrier airgroups and
// fighters that can reach the sea area (worth a third more before 1943)
// outnumber the enemy's by 2, or match them (neither side 1 short) with at
// least three quarters of the enemy's heavy fleets in reach.
bool AiSeaAirSuperior(uint32_t seaArea, uint32_t unused, uint32_t player, uint32_t enemy);
// The player holds the area: owns it (land), or at sea its carrier
// airgroups and fighters there outweigh what the enemy brings, or, when its
// airgroups are not fewer than the enemy's in reach, its heavy fleets there
// match the enemy's in reach.
bool AiSeaAreaHeld(uint32_t area, uint32_t player, uint32_t enemy);
