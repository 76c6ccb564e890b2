#pragma once
// Small operations the side plans share, built on the shared operations:
// strength sums over the central group of areas, the coastal-threat wants,
// holding and cancelling units under construction, the neighbour helpers of
// the front passes, two garrison-row helpers, the Western Allies' test of
// the German core areas and the German clearing of its core areas. They keep
// no state. Wants are signed: a want of 0 or below asks for nothing.

#include <cstdint>

#include "ai/shared/plans/plan_tables.h"

// The fourteen areas of the central group, in order.
extern const AiPlanIdList kAiCentralGroup;
// The German core areas the Western Allies' test reads (72 and 73 only
// until 1943).
extern const AiPlanIdList kAiGermanCoreAreas;
// The German core areas Germany clears, in order (57 passed over while 58
// is neutral).
extern const AiPlanIdList kAiGermanClearingWalk;

// --- Group sums (only the group's areas the player owns count) ---------------
// Supply units minus the player's other units there (frozen areas count).
int32_t AiGroupSupplyBalance(uint32_t player);
// Land attack power of armour, infantry, militia, flak, artillery, tactical
// bombers and fighters in the unfrozen areas.
int32_t AiGroupLandPower(uint32_t player);
// Combat units of types 2-9 in the unfrozen areas.
int32_t AiGroupLandStrength(uint32_t player);

// Raises the coastal area's wants to meet the enemy's landing threat from
// the seas beside it, striking from the air at the enemy's ships nearby.
void AiCoastalThreatWants(uint32_t area, uint32_t player, uint32_t enemy);

// Freezes the current player's units of the type under construction in the
// build area (when the current player owns it) whose build counter is at
// least `leastCounter`.
void AiHoldBuilds(uint32_t buildArea, uint32_t type, int32_t leastCounter);
// Cancels the current player's units of the type under construction there
// with a build counter of at least `leastCounter`: the refund goes to the
// build area's resource pool, the area is sent to the peers and the unit is
// deleted.
void AiCancelBuildsOfType(uint32_t buildArea, uint32_t type, int32_t leastCounter);

// --- Neighbour helpers -----------------------------------------------------
// The last land neighbour of the player sharing a resource grid with the
// area for it; 0 when none. `enemy` has no effect.
uint32_t AiGridNeighbour(uint32_t area, uint32_t player, uint32_t enemy);
// With enemy land forces bordering the area, its last land neighbour owned
// by the player; else (or when none) 0.
uint32_t AiOwnNeighbourIfThreatened(uint32_t area, uint32_t player, uint32_t enemy);
// With enemy land forces bordering the area, a combined assault from it on
// each enemy-held neighbour of ordinary land. `player` has no effect.
void AiAttackEnemyNeighbours(uint32_t area, uint32_t player, uint32_t enemy);
// With enemy land forces bordering the area, its supply want becomes the
// player's units there less five per factory and less its supply,
// population, rail and resource units (may be 0 or below).
void AiSetSupplyWant(uint32_t area, uint32_t player, uint32_t enemy);
// The player's land neighbour with the greatest land and air-land power
// above 0 (the first wins a tie); 0 when none.
uint32_t AiBestNeighbourOfOwner(uint32_t area, uint32_t player);

// --- Garrison rows ------------------------------------------------------------
// With the same owner, adds the other area's row (level included) to the
// area's.
void AiMergeWantRows(uint32_t area, uint32_t other);
// Clears the area's row but its militia want; with militia wanted, one
// supply unit is wanted.
void AiClearWantsKeepMilitia(uint32_t area);

// True when the Western Allies hold none of the German core areas.
bool WaHoldsNoGermanCoreArea();

// Germany's attacks on its lost core areas: false when it did nothing (the
// Western Allies mass more than 19 land units in 63 and 65, or 66 is lost);
// else true before 1942, and from 1942 whether the last attack held.
bool GermanClearCoreAreas();
// Attacks the area; when that fails, fills the player's land neighbours
// against its owner. True when the area was taken or every neighbour's
// wants are met.
bool AiAttackOrGuardNeighbours(uint32_t area, uint32_t player);
