#pragma once
// What the benchmarks on the generated world map share: the map's area lines
// and area data read into cleared game tables, and units placed one by one.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "game/area_record.h"
#include "game/hooks.h"
#include "game/records.h"
#include "game/scenario.h"
#include "game/unit_record.h"
#include "game/unit_slots.h"
#include "game/unit_types.h"

namespace world_map_bench {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A unit of the type for the owner (its nation the owner's number), placed in
// the area; 0 when the table is full.
inline uint32_t Place(uint32_t type, uint32_t owner, uint32_t area) {
  const uint32_t id = AllocUnit(owner, type);
  if (id == 0) return 0;
  gUnits[id].nation = owner;
  PlaceUnit(id, area, true, false);
  return id;
}

// Land forces (infantry, militia, airborne, armour in turn) spread over the
// owned land areas until `total` units stand on the map, `made` of them
// already; false when the table fills first.
inline bool FillWithLandForces(uint32_t made, uint32_t total) {
  for (uint32_t a = 1; made < total; a = a % (AREA_SLOTS - 1) + 1) {
    const AreaRecord& r = gAreas[a];
    if (r.name[0] == 0 || r.kind == AREA_KIND_SEA || r.owner < 1 || r.owner >= PLAYER_COUNT) continue;
    if (Place(UNIT_INFANTRY + made % 4, r.owner, a) == 0) return false;
    ++made;
  }
  return true;
}

// Clears the game state, units, areas and unit types, puts the game hooks'
// stand-ins back and reads the generated map's area lines and area data.
// False when the map is missing.
inline bool LoadGeneratedMap() {
  std::memset(&gGameState, 0, sizeof gGameState);
  std::memset(gAreas, 0, sizeof gAreas);
  std::memset(gUnits, 0, sizeof gUnits);
  std::memset(gUnitTypes, 0, sizeof gUnitTypes);
  gUnitCount = 0;
  gUnitFreeHead = 0;
  gAreaCount = AREA_SLOTS;
  ResetGameHooks();
  const std::string map = ReadFile(std::string(OSTRAVO_MAP_DAT) + "/ostravomap.txt");
  const std::string areaData = ReadFile(std::string(OSTRAVO_MAP_DAT) + "/ostravoareadata.txt");
  if (map.empty()) return false;
  ParseScenarioData(reinterpret_cast<const uint8_t*>(map.data()), static_cast<int32_t>(map.size()), nullptr);
  ParseAreaData(reinterpret_cast<const uint8_t*>(areaData.data()), static_cast<int32_t>(areaData.size()));
  return true;
}

}  // namespace world_map_bench
