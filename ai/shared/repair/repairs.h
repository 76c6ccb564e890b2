#pragma once
// Repairs, airborne drops and the single reinforcing move of the computer
// opponent.
//
// A repair step pays first (SupplyUnit in repair mode must find and spend
// the supply), then lowers the unit's damage by one and shows the message
// ",%s %s repairing at %s". Repairing a unit fully repeats the step while the
// unit is damaged and stops at the first payment that fails. Every walk over
// units goes in unit-id order; "damaged" means damage above 0, and a rail
// line with damage 2 or more is wrecked. Bad arguments (an area outside the
// map, a player outside 1 .. 6) do nothing.

#include <cstdint>

// The player's damaged rail lines in the area's neighbours, each repaired
// fully; n counts the units visited.
void AiRepairRailAround(uint32_t area, uint32_t player, int32_t n);
// One step for each of the player's wrecked rail lines in its own area; what
// is left of n goes to the neighbours. Clears the player's isolated mark of
// the area.
void AiRepairWreckedRail(uint32_t area, uint32_t player, int32_t n);
// The player's damaged rail lines in its own area, step by step; n counts
// steps, paid or not; what is left goes to the neighbours. Clears the
// player's isolated mark of the area.
void AiRepairRail(uint32_t area, uint32_t player, int32_t n);
// The player's damaged resources in the area, each repaired fully; n counts
// units.
void AiRepairResources(uint32_t area, uint32_t player, int32_t n);
// Whether the player's rail lines in the area may be repaired (the main
// enemy's attack potential there at most 60).
bool AiSafeToRepair(uint32_t area, uint32_t player);
// Whether the unit may be repaired in the area.
bool AiSafeRepairSite(uint32_t area, uint32_t player, uint32_t unit);
// The end-of-turn repairs: damaged rail lines where safe, then the damaged
// installations. Nothing in the first turn of a 1939 game. Safety is judged
// once per area and pass (nothing moves while the pass runs).
void AiRepairPass(uint32_t player);
// AiRepairPass as a step of the turn scripts' common tail.
bool AiRepairPassStep(uint32_t player, uint32_t state[10]);

// Up to n flights from the source to the target, each a ready heavy bomber
// of the source area's owner carrying that owner's first airborne unit
// there. A flight shows ",%s %s AIRBORNE move to %s"; a failed one unloads
// the airborne unit again. Returns the flights made.
int32_t AiAirborneDrop(uint32_t target, uint32_t source, int32_t n);
// One drop from the player's first area (in area order) holding its heavy
// bomber and airborne unit at air distance exactly 2 (below 3 for the Near
// form), then the attack. Nothing without such an area, nor on an area of a
// player the attacker is not at war with.
void AiAirborneAssault(uint32_t target, uint32_t player);
void AiAirborneAssaultNear(uint32_t target, uint32_t player);

// The single move with which a threatened area is reinforced: the unit goes
// toward the area (mode 5: strategic movement, with the move-mode choice set
// to strategic for the move's duration; any other value: its own mode) and a
// land unit that reaches an enemy area empty of its owner's land units
// fights for it. Shows ",%s %s moving to %s". True when the unit moved.
bool AiSendUnitToArea(uint32_t unit, uint32_t area, uint32_t mode);

// The attack order with the follow-up every computer attack needs: the
// battle, then both players' frozen status. Nothing when the defender is not
// at war with the attacker.
void AiOrderAttack(uint32_t area, uint32_t attacker, uint32_t defender);
// The area's defender is a side at war with the attacker: a player other
// than the attacker whose first unit there (or else the area) is of a nation
// at war with it.
bool AiAtWarOver(uint32_t area, uint32_t attacker, uint32_t defender);

// Installs AiSendUnitToArea in the garrison operations' hook.
void InstallAiRepairs();
