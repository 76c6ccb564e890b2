/*
 * Builds a table of each area's neighbour links on first demand and keeps it until ForgetAreaLinks
 * drops it or the area count changes.
 */
#include "rules/movement/area_links.h"

#include "game/records/area_record.h"
#include "game/state/state_queries.h"

namespace {

AreaLinkSlots gLinks[AREA_SLOTS];
bool gBuilt;
uint32_t gBuiltAreaCount;

void Build() {
  for (uint32_t a = 0; a < AREA_SLOTS; ++a) {
    AreaLinkSlots& s = gLinks[a];
    s = AreaLinkSlots{};
    const AreaRecord& r = gAreas[a];
    for (uint32_t k = 0; k < AREA_NEIGHBOURS && r.neighbours[k] != 0; ++k) {
      const int32_t id = r.neighbours[k];
      s.neighbour[k] = r.neighbours[k];
      // The raw id is stored before this test, so LinkedNeighbour still finds the slot unchanged
      // and answers 0 from it.
      if (id <= 0 || !IsMapArea(static_cast<uint32_t>(id))) continue;
      s.area[k] = static_cast<uint16_t>(id);
      if (AreasAdjacent(static_cast<uint32_t>(id), a)) s.back = static_cast<uint16_t>(s.back | (1u << k));
    }
  }
  gBuilt = true;
  gBuiltAreaCount = gAreaCount;
}

}  // namespace

const AreaLinkSlots* CurrentAreaLinks() {
  if (!gBuilt || gBuiltAreaCount != gAreaCount) Build();
  return gLinks;
}

void ForgetAreaLinks() { gBuilt = false; }
