#pragma once
// What the benchmarks on the generated world map share: the map's area lines
// and area data read into cleared game tables, and units placed one by one.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "game/records/area_record.h"
#include "game/state/hooks.h"
#include "game/records/records.h"
#include "game/scenario/scenario.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"

namespace world_map_bench {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A unit of the type for the owner placed in the area, its nation the
// owner's number or, with `nationFromArea`, the area's nation; 0 when the
// table is full.
inline uint32_t Place(uint32_t type, uint32_t owner, uint32_t area, bool nationFromArea = false) {
  const uint32_t id = AllocUnit(owner, type);
  if (id == 0) return 0;
  gUnits[id].nation = nationFromArea ? gAreas[area].nation : owner;
  PlaceUnit(id, area, true, false);
  return id;
}

// Land forces (infantry, militia, airborne, armour in turn) spread over the
// owned land areas until `total` units stand on the map, `made` of them
// already; false when the table fills first.
inline bool FillWithLandForces(uint32_t made, uint32_t total, bool nationFromArea = false) {
  for (uint32_t a = 1; made < total; a = a % (AREA_SLOTS - 1) + 1) {
    const AreaRecord& r = gAreas[a];
    if (r.name[0] == 0 || r.kind == AREA_KIND_SEA || r.owner < 1 || r.owner >= PLAYER_COUNT) continue;
    if (Place(UNIT_INFANTRY + made % 4, r.owner, a, nationFromArea) == 0) return false;
    ++made;
  }
  return true;
}

// Unit types 1-21 for every player: their class (land forces, installations,
// fleets, air) and the given cost.
inline void SetUnitClasses(int32_t cost) {
  for (uint32_t t = 1; t <= 21; ++t) {
    for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
      gUnitTypes[t].sets[p][ATTR_CLASS] = t <= 4 ? 1 : (t >= 12 && t <= 16 ? 3 : (t == 11 || t >= 17 ? 0 : 2));
      gUnitTypes[t].sets[p][ATTR_COST] = cost;
    }
  }
}

// Installations: a rail line in every owned land area, a factory in every
// third such area (and a resource in every second one when asked), a
// transport fleet in every fourth sea area. Returns how many were placed.
inline uint32_t PlaceInstallations(bool withResources, bool nationFromArea = false) {
  uint32_t made = 0;
  uint32_t land = 0;
  uint32_t sea = 0;
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    const AreaRecord& r = gAreas[a];
    if (r.name[0] == 0) continue;
    if (r.kind == AREA_KIND_SEA) {
      if (sea++ % 4 == 0 && Place(UNIT_TRANSPORT_FLEET, 1 + a % 5, a, nationFromArea) != 0) ++made;
    } else if (r.owner >= 1 && r.owner < PLAYER_COUNT) {
      if (Place(UNIT_RAIL_LINE, r.owner, a, nationFromArea) != 0) ++made;
      if (land % 3 == 0 && Place(UNIT_FACTORY, r.owner, a, nationFromArea) != 0) ++made;
      if (withResources && land % 2 == 0 && Place(UNIT_RESOURCE, r.owner, a, nationFromArea) != 0) ++made;
      ++land;
    }
  }
  return made;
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
