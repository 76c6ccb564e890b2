#pragma once
// The links of the map as the distance and path searches walk them: for
// every area, its neighbour slots up to the first empty one, each with the
// neighbour's id (0 when it is no map area) and whether the neighbour lists
// the area back (a link counts only then). Built on first use and again
// after the map changed: a new game, a load or a change of scenario clears
// it together with the distance cache (ForgetAreaLinks), and a slot whose
// neighbour no longer matches the area table is looked up afresh.

#include <cstdint>

#include "game/records/area_record.h"

struct AreaLinkSlots {
  uint16_t back;                         // bit k: the neighbour of slot k lists the area
  int16_t neighbour[AREA_NEIGHBOURS];    // as listed (for the staleness check)
  uint16_t area[AREA_NEIGHBOURS];        // the neighbour, 0 when it is no map area
};

// The table for the current map (built when missing).
const AreaLinkSlots* CurrentAreaLinks();
// The next search builds the table again.
void ForgetAreaLinks();

// Slot k of area a (a map area; the slot not empty) counts as a link to a map
// area that lists a back: its neighbour id, else 0. Falls back on the area
// table when the slot changed since the table was built.
inline uint32_t LinkedNeighbour(const AreaLinkSlots& slots, const AreaRecord& a, uint32_t self, uint32_t k) {
  if (a.neighbours[k] == slots.neighbour[k]) return (slots.back >> k) & 1u ? slots.area[k] : 0;
  const int32_t id = a.neighbours[k];
  if (id <= 0 || !IsMapArea(static_cast<uint32_t>(id))) return 0;
  const AreaRecord& n = gAreas[id];
  for (uint32_t j = 0; j < AREA_NEIGHBOURS; ++j) {
    if (n.neighbours[j] == static_cast<int32_t>(self)) return static_cast<uint32_t>(id);
  }
  return 0;
}
