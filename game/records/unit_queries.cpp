/*
 * Copies unit table fields into the engine's picture subject, through functions that
 * InstallUnitQueries hooks into gGameQueries.
 */
#include "game/records/unit_queries.h"

#include "engine/game_queries.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"

int32_t UnitCountQuery() { return static_cast<int32_t>(UnitLimit()); }

bool DescribeUnitQuery(int32_t unit, UnitPictureSubject* out) {
  if (unit < 1 || unit >= UnitCountQuery() || out == nullptr) return false;
  const uint32_t id = static_cast<uint32_t>(unit);
  // Ids below the limit include freed slots and slot 1; on false, out stays untouched.
  if (!IsLiveUnit(id)) return false;
  const UnitRecord& u = gUnits[id];
  out->owner = static_cast<int32_t>(u.owner);
  out->type = static_cast<int32_t>(u.type);
  out->nation = static_cast<int32_t>(u.nation);
  // A carrier heads its cargo list in its aboard link (and is carried by
  // nothing itself).
  const ListLink& aboard = u.link[LIST_SLOT_ABOARD];
  // next alone is not enough: in a carried unit it links to the next unit of its carrier's cargo.
  out->carriesUnits = aboard.container == 0 && aboard.next != 0;
  return true;
}

void InstallUnitQueries() {
  gGameQueries.UnitCount = UnitCountQuery;
  gGameQueries.DescribeUnit = DescribeUnitQuery;
}
