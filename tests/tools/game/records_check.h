#pragma once
// The checks of the game's records that the long tests run between actions:
// every list whole, every unit in one place, the area counts those of a
// recount of the lists.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"

namespace records_check {

inline uint32_t UnitEndId() { return gUnitCount < UNIT_SLOTS ? gUnitCount : UNIT_SLOTS; }
inline uint32_t AreaEndId() { return gAreaCount < AREA_SLOTS ? gAreaCount : AREA_SLOTS; }

// Every area's list and every cargo list followed link by link: each unit on
// the map stands in its own area's list exactly once, each carried unit in
// its carrier's cargo list once, and every area's counts per type and player
// are those of its list. Returns false (after reporting) at the first fault
// class found, so that one fault does not flood the log.
inline bool RecordsConsistent(const std::string& when) {
  const uint32_t limit = UnitEndId();
  std::vector<int> inArea(UNIT_SLOTS, 0);
  std::vector<int> inCargo(UNIT_SLOTS, 0);
  int faults = 0;
  auto fault = [&](const std::string& what) {
    if (faults++ < 8) ADD_FAILURE() << when << ": " << what;
  };
  if (gUnitListDamageCount != 0) fault("a walk found a damaged list");
  for (uint32_t area = 1; area < AreaEndId(); ++area) {
    int32_t counted[UNIT_TYPE_SLOTS][PLAYER_COUNT] = {};
    uint32_t prev = area;
    uint32_t steps = 0;
    for (uint32_t at = gAreas[area].link[0].next; at != 0; at = gUnits[at].link[0].next) {
      if (at >= limit || ++steps > UNIT_SLOTS) {
        fault("area " + std::to_string(area) + ": its list runs to " + std::to_string(at));
        break;
      }
      const UnitRecord& u = gUnits[at];
      ++inArea[at];
      if (u.link[0].prev != prev || u.link[0].container != area || u.area != area) {
        fault("area " + std::to_string(area) + ": unit " + std::to_string(at) + " is linked wrongly");
      }
      if (u.type >= UNIT_CARRIER_AIRGROUP && u.type <= UNIT_RESEARCH_POINT && u.owner < PLAYER_COUNT &&
          u.supplyReservedFor == 0) {
        const int32_t m = u.multiplicity > 1 ? u.multiplicity : 1;
        counted[u.type][u.owner] += m;
        counted[0][u.owner] += m;
        counted[u.type][0] += m;
      }
      prev = at;
    }
    for (uint32_t t = 0; t < UNIT_TYPE_SLOTS; ++t) {
      for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
        if (gAreas[area].unitCount[t][p] == counted[t][p]) continue;
        fault("area " + std::to_string(area) + " type " + std::to_string(t) + " player " + std::to_string(p) +
              ": the area counts " + std::to_string(gAreas[area].unitCount[t][p]) + ", its list holds " +
              std::to_string(counted[t][p]));
      }
    }
  }
  for (uint32_t carrier = 2; carrier < limit; ++carrier) {
    const UnitRecord& c = gUnits[carrier];
    if (!IsLiveUnit(carrier) || c.link[1].container != 0) continue;
    uint32_t steps = 0;
    for (uint32_t at = c.link[1].next; at != 0; at = gUnits[at].link[1].next) {
      if (at >= limit || ++steps > UNIT_MAX_CARGO + 1) {
        fault("unit " + std::to_string(carrier) + ": its cargo list runs to " + std::to_string(at));
        break;
      }
      ++inCargo[at];
      // An air group flown from its carrier fleet on a strike stays aboard
      // while it stands in the struck area.
      const bool strike = c.type == UNIT_CARRIER_FLEET && gUnits[at].type == UNIT_CARRIER_AIRGROUP;
      if (gUnits[at].link[1].container != carrier || (gUnits[at].area != c.area && !strike)) {
        fault("unit " + std::to_string(at) + " (type " + std::to_string(gUnits[at].type) + ", area " +
              std::to_string(gUnits[at].area) + ") is aboard " + std::to_string(carrier) + " (type " +
              std::to_string(c.type) + ", area " + std::to_string(c.area) + ") but stands elsewhere");
      }
    }
  }
  for (uint32_t id = 2; id < limit; ++id) {
    const UnitRecord& u = gUnits[id];
    const bool live = IsLiveUnit(id);
    const int expected = live && u.area != 0 ? 1 : 0;
    if (inArea[id] != expected) {
      fault("unit " + std::to_string(id) + " (type " + std::to_string(u.type) + ", area " + std::to_string(u.area) +
            ") stands in " + std::to_string(inArea[id]) + " area lists");
    }
    const int aboard = live && u.link[1].container != 0 ? 1 : 0;
    if (inCargo[id] != aboard) {
      fault("unit " + std::to_string(id) + " aboard " + std::to_string(u.link[1].container) + " is in " +
            std::to_string(inCargo[id]) + " cargo lists");
    }
    if (live && u.area != 0 && u.buildRemaining != 0) {
      fault("unit " + std::to_string(id) + " stands on the map and still owes " +
            std::to_string(static_cast<int32_t>(u.buildRemaining)));
    }
  }
  return faults == 0;
}

}  // namespace records_check
