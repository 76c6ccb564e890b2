#pragma once
// Unit housekeeping at the start of a player's production and at the end of
// its turn: per-turn unit fields cleared, veteran militia upgraded,
// constructions without a factory cancelled with half of what was paid given
// back, units aboard aircraft unloaded where they can stand, and each area's
// supply nation decided. Without keepResearch also the supply stacks and
// pools are tidied and the unused research points of every player are lost.

#include <cstdint>

void UnitUpkeep(uint32_t player, bool keepResearch);
// The phase machine's call: research is kept at the start of production.
void RunUnitUpkeep(uint32_t player, int32_t atProductionStart);
// Presence weight of a unit for its area's supply nation.
uint32_t SupplyPresenceWeight(uint32_t unit);
