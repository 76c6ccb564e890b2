#pragma once
// Strength evaluations: small pure functions of one area and one player over
// the area's unit counts (C), its reach table (R) and the player's attribute
// levels (L). A name with Count counts units, one ending in Power weights the
// counts by levels, Reach reads the reach table instead of the counts, and
// Around adds the player's own adjacent land areas. Militia enter every land
// power at half its Land attack level (halved before the multiplication).
// They change nothing and allocate nothing; an area outside the map or a
// player outside 0..6 gives 0. AiCountLand (C5 .. C10) is the game state's
// (game/state/state_queries.h).

#include <cstdint>

#include "game/state/state_queries.h"  // AiCountLand

// The winter case: month 1 of the scenario's WINTER year, the player is
// Germany, the area's nation is the Soviet Union's (8) and its terrain kind
// is 3 or 4.
bool AiWinterHalves(uint32_t area, uint32_t player);

int32_t AiCountLandCombat(uint32_t area, uint32_t player);       // C5 + C6 + C7 + C8, halved in winter
int32_t AiCountLandAround(uint32_t area, uint32_t player);       // C5 + C6 + C8 + C9 + C10, with own neighbours
int32_t AiLandWeightPlusReach(uint32_t area, uint32_t player);   // (3(R8+C8) + 2(R5+R7+C5+C7) + R6+C6) / 2
int32_t AiCountAir(uint32_t area, uint32_t player);              // C1 .. C4
int32_t AiCountAirReach(uint32_t area, uint32_t player);         // R1 .. R4
int32_t AiBomberWeightReach(uint32_t area, uint32_t player);     // (R1 + R2) / 3 + R3
int32_t AiCountWarships(uint32_t area, uint32_t player);         // C12 + C13 + C14 + C16
int32_t AiCountFleets(uint32_t area, uint32_t player);           // C12 .. C16
int32_t AiCountSurfaceWarships(uint32_t area, uint32_t player);  // C12 + C13 + C14
int32_t AiCountSurfaceWarshipsReach(uint32_t area, uint32_t player);
int32_t AiCountCombatUnitsNoSubs(uint32_t area, uint32_t player);  // C1 .. C10, C12 .. C14
int32_t AiCountCombatUnits(uint32_t area, uint32_t player);        // C1 .. C10, C12 .. C16

int32_t AiLandPower(uint32_t area, uint32_t player);
int32_t AiLandPowerReach(uint32_t area, uint32_t player);  // militia from the counts
int32_t AiAirLandPower(uint32_t area, uint32_t player);
int32_t AiAirLandPowerReach(uint32_t area, uint32_t player);
int32_t AiAntiAirPower(uint32_t area, uint32_t player);
int32_t AiAirAntiSubPower(uint32_t area, uint32_t player);
int32_t AiAntiSubPower(uint32_t area, uint32_t player);
int32_t AiAirSeaPower(uint32_t area, uint32_t player);
int32_t AiAirSeaPowerReach(uint32_t area, uint32_t player);
int32_t AiFleetSeaPower(uint32_t area, uint32_t player);
int32_t AiFleetSeaPowerReach(uint32_t area, uint32_t player);
int32_t AiLandAirPower(uint32_t area, uint32_t player);
int32_t AiLandAirPowerReach(uint32_t area, uint32_t player);
int32_t AiLandAirPowerAround(uint32_t area, uint32_t player);  // own neighbours halved in winter
int32_t AiSeaPower(uint32_t area, uint32_t player);
int32_t AiSeaPowerReach(uint32_t area, uint32_t player);

// The unit (infantry, militia, airborne or armor) must stay: a militia unit
// in an area whose nation is at war with its owner while the area's militia
// of all players do not exceed its population, or any of the four while the
// owner's land combat units there do not exceed the garrison requirement.
bool AiUnitHeldByGarrison(uint32_t unit, uint32_t area);
