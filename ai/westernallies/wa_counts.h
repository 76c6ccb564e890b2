#pragma once
// The small reads the Western Allied steps make of an area: owner, units
// of a type there, the wanted garrison and the units beyond it. Areas
// outside the map read as empty and unowned.

#include <algorithm>
#include <cstdint>

#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"

namespace wa {

inline uint32_t Own(uint32_t area) { return IsMapArea(area) ? gAreas[area].owner : PLAYER_NONE; }
inline int32_t Units(uint32_t area, uint32_t player, uint32_t type) {
  return IsMapArea(area) ? gAreas[area].unitCount[type][player] : 0;
}
// Western Allied units of the type in the area (type 0: every type).
inline int32_t W(uint32_t area, uint32_t type) { return Units(area, PLAYER_UN, type); }
// The wanted garrison of the type; a want below 0 asks for nothing.
inline int32_t WantOf(uint32_t area, uint32_t type) { return std::max(AiGarrisonWant(area, type), 0); }
// Western Allied units beyond the want.
inline int32_t Spare(uint32_t area, uint32_t type) { return W(area, type) - WantOf(area, type); }
inline bool Frozen(uint32_t area) { return IsMapArea(area) && gAreas[area].frozen != 0; }
// Supply is handed to an ally's area as well as kept in ours.
inline bool TakesOurSupply(uint32_t area) {
  const uint32_t o = Own(area);
  return o == PLAYER_SOV || o == PLAYER_CHI || o == PLAYER_UN;
}

}  // namespace wa
