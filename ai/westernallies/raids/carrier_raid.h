#pragma once
// The Western Allied carrier raid on a lightly held enemy coastal area: a
// carrier fleet with a heavy or light escort sails to the sea beside it, its
// airgroups go in and the Western Allies attack, again while the enemy still
// has land units there.

#include <cstdint>

// Nothing unless the enemy owns the coastal area and holds it with land
// units (types 5-10), fewer than 2 Flak and no Carrier Airgroups or Fighters.
void WaCarrierAirRaid(uint32_t area, uint32_t enemy);
// The raid itself, from the choice of the sea area on, without the test of
// the defence (the sweeps over every coastal area apply their own).
void WaCarrierRaidFromSea(uint32_t area, uint32_t enemy);

// The raid's rounds in one call at most; it also ends once a round took
// no enemy land unit out of the area.
inline constexpr int32_t kWaCarrierRaidRounds = 4;
