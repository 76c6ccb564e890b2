#pragma once
// Gathering and deployment: bringing units of one kind to one area. Ships
// to a sea area (by dispatch, by gathering within range, by deployment in
// rings of growing distance), units of one type from rings around an area,
// aircraft and ships for a strike on an enemy carrier force, any type within
// a distance limit (AiGatherUnits) and the defence of a threatened area
// (AiGatherDefenders).
//
// The counts these return are units that really moved: a move that fails
// counts nothing, and an operation asked for fewer than one unit moves none.
// Single ship moves are announced in the message pop-up. Wants are read
// from and raised in the wanted-garrison table; an enemy of 0 is no enemy.

#include <cstdint>

// --- The fleet deployment's working globals (not saved) --------------------
// The ring limit, the units moved, the unit being looked at, its working
// nation (37 for a Western Allied unit of a nation other than 10) and the
// move mode of AiDeployToSeaArea.
extern int32_t gAiMaxDistance;
extern int32_t gAiMovedCount;
extern uint32_t gAiCurUnit;
extern uint32_t gAiCurUnitNation;
extern uint32_t gAiCurMoveMode;

// Moves the unit to the area: naval mode when its naval move check passes,
// else air mode; on success the message ",%s %s moving to %s".
bool AiMoveShipTo(uint32_t unit, uint32_t area);

// Up to n of the player's unmoved ships of the type whose naval move check
// to the area passes; the last transport fleet of an area stays.
int32_t AiDispatchShips(uint32_t area, uint32_t player, uint32_t type, int32_t n);
// Adds n to the area's want of the type, then dispatches ships of the type
// that are within their Speed of it by sea.
int32_t AiGatherShips(uint32_t area, uint32_t player, uint32_t type, int32_t n);
// Units of the type from rings of air distance 3, 6, ... 27 around a sea area
// or port, nearest first; units of the player's type already there raise the
// want. Nothing into an area the player's side holds with its fleets, nor
// into a neutral sea while the United States are not at war.
int32_t AiDeployToSeaArea(uint32_t area, uint32_t player, uint32_t type, int32_t n);
// Units of the type from rings 3 .. 27 of their own (air or naval) distance;
// only air types go to an inland area. Rewrites the theatre of the player's
// Italian and German units on the way.
int32_t AiGatherInRings(uint32_t area, uint32_t player, uint32_t type, int32_t n);
// The two rules every ring gathering applies to each unit it scans: the
// theatre rewrite of the player's Italian and German units toward the target
// area, and the theatre filter (false: the unit stays).
void AiRingTheatre(uint32_t unit, uint32_t area, uint32_t player);
bool AiRingTheatreFilterPasses(uint32_t unit, uint32_t area);
// Units of the type within air range of the sea area.
int32_t AiMoveTypeIntoSea(uint32_t seaArea, uint32_t unused, uint32_t player, uint32_t type, int32_t n);
// Carriers within naval distance 8 sail to a launch area next to the area
// and fly their airgroups into it; a carrier that would use more than half
// its Speed goes back and flies nothing. The airgroups flown.
int32_t AiCarrierAirStrike(uint32_t area, uint32_t player, uint32_t unused, int32_t n);
// The area within naval distance 8 with the most of the player's carrier
// fleets that have airgroups; 0 when none.
uint32_t AiBestCarrierBase(uint32_t area, uint32_t player);
// A strike on the enemy's strongest carrier force that the player's carrier
// air can match: carriers, bombers, fighters and submarines gather, then
// attack, or every move into the target is taken back.
void AiAirNavalStrike(uint32_t player, uint32_t enemy);

// Adds count to the area's want of the type, then moves the player's units
// of the type within air distance maxDistance by mode 7, from areas that can
// spare them (or, from a limit of 30, from any area; from 26 to 29 from
// areas that no enemy threatens). The units moved.
int32_t AiGatherUnits(uint32_t area, uint32_t type, uint32_t player, uint32_t enemy, int32_t count,
                      int32_t maxDistance);
// Against an enemy attack potential of 6 or more: infantry, armor, fighters,
// artillery, tactical bombers, flak and militia gathered one at a time from
// distances 9, 18 and 27 while short. 1 when the defence outweighs the
// threat half again; otherwise the attack potential left.
int32_t AiGatherDefenders(uint32_t area, uint32_t player, uint32_t enemy);
