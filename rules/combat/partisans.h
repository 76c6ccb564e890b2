#pragma once
// Partisans: each occupied area keeps a partisan level that other rules
// raise. Once a turn, for the player to move, the partisans of each of its
// occupied areas strike at the area's resource pool and at the occupier's
// supply, rail line, resources and factories, and when they are strong at
// the units in the area. A garrison that can pay a supply first cuts them
// down by its land units. Every strike can cost the partisans a level. The
// dice are six-sided draws from the game's generator.

#include <cstdint>

// The phase machine's partisan step for the player (nothing on a network
// client: the host runs it).
void PartisanPhase(uint32_t player);
// The partisans of the player's occupied area strike.
void PartisanAttacks(uint32_t player, uint32_t area);
// Strong partisans attack the units in the area; the damaged ones are sent
// for repair.
void PartisansVsUnits(uint32_t area);
