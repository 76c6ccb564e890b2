#pragma once
// The garrison fills: they bring units of the wanted types into an area
// until its count of each type meets its want in the wanted-garrison table.
//
// Every fill walks unit types in its own priority order and, within a type,
// the unit table in id order. It takes a unit only where the unit's own area
// can spare it (holds more of the type than its own want) and under the
// exclusions of AiGarrisonMayTake (garrison_rows.h); no fill moves supply
// units of a player who banks its supply. Taking a unit sets its AI theatre
// to the target's, then moves it. Counts are read afresh after every move,
// and every fill ends by waiting for its move animations. An enemy of 0 is
// no enemy.

#include <cstdint>

// Direct moves within the distance limit (air, land or naval distance by the
// unit's kind; strategic distance for land and air units from a limit of 3).
// Type order 11, 7, 8, 5, 6, 9, 10, 2, 4, 3, 1, 11, 12, 13, 14, 16, 15: the
// first supply slot brings one supply unit at most, and so does the second
// one with a limit of exactly 30. No supply goes into an area empty of land
// forces that borders the enemy's. Nothing for a frozen area, a foreign land
// area, or a foreign sea area where the enemy has fleets.
void AiFillGarrison(uint32_t area, uint32_t player, uint32_t enemy, int32_t maxDistance);
// Mode-7 moves from any distance of units without a convoy route; ships
// that cannot get there directly go as far as they can.
void AiFillGarrisonAnyDistance(uint32_t area, uint32_t player, uint32_t enemy);
// Air types first; units that cannot get there by themselves are shipped:
// transport fleets are brought to their port's sea area by a convoy.
// German units of theatre 4 stay.
void AiFillGarrisonByConvoy(uint32_t area, uint32_t player, uint32_t enemy, int32_t maxDistance);
// The current player's own area, in one pass in unit id order, from areas
// that do not border foreign land; an area bordering foreign land wants
// twice its wants. The pass ends at the first type that is met.
void AiFillOwnerGarrison(uint32_t area, int32_t maxDistance);
// From the theatre (or from units of no theatre) at any distance, for the
// player's unfrozen area of that theatre.
void AiFillGarrisonInTheatre(uint32_t area, uint32_t player, uint32_t theatre);
// The theatre fill for the theatre's factory areas, then its other areas,
// then the areas of no theatre; every area's supply want is first raised to
// its supply demand. Returns 0.
int32_t AiFillTheatreGarrisons(uint32_t player, uint32_t theatre);
// Militia and supply for the player's populated areas whose nation is at war
// with it, by their partisan level, filled from distances 1, 3, 6 and 10.
// It works through every area in one call: it never stops part-way, so it
// reads and writes no resume point of the turn state (the state's words
// belong to the step that stopped). Returns 0.
int32_t AiGarrisonPartisanAreas(uint32_t player, const uint32_t state[10]);
// Computes the area's needs, then sends it the player's units of the
// types it lacks against the enemy's reach, from areas that are strong
// enough to spare them, through AiSendUnitToArea with the move mode.
void AiReinforceThreatenedArea(uint32_t area, uint32_t player, uint32_t enemy, uint32_t mode);

// --- Hooks ---------------------------------------------------------------
// The single reinforcing move (unit, area, mode: 5 strategic, else the
// unit's own): true when the unit moved. AiSendUnitToArea
// (ai/shared/repair/repairs.h), also after a reset; a test may put a probe
// in its place.
struct AiGarrisonHooks {
  bool (*AiSendUnitToArea)(uint32_t unit, uint32_t area, uint32_t mode);
};
extern AiGarrisonHooks gAiGarrisonHooks;
void ResetAiGarrisonHooks();
