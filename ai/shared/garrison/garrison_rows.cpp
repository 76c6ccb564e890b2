/*
 * Measures what stands in an area against its row of the wanted-garrison table, and decides from
 * that which units may be taken elsewhere. Counts and wants are read anew on each call, so a move
 * or a raised want alters the next answer. AiGarrisonMayTake first rules out units by their own
 * condition and then asks whether the area can spare one.
 */
#include "ai/shared/garrison/garrison_rows.h"

#include "ai/shared/strength/strength.h"
#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"

int32_t AiUnitCountOf(uint32_t area, uint32_t player, uint32_t type) {
  if (area >= AREA_SLOTS || player >= PLAYER_COUNT || type >= UNIT_TYPE_SLOTS) return 0;
  return gAreas[area].unitCount[type][player];
}

bool AiGarrisonMet(uint32_t area, uint32_t player, uint32_t type) {
  return AiUnitCountOf(area, player, type) >= AiGarrisonWant(area, type);
}

// Strict, unlike the test above: with 3 wanted, 3 held is met but spares nothing, while 4 held
// spares one.
bool AiGarrisonSpare(uint32_t area, uint32_t player, uint32_t type) {
  return AiUnitCountOf(area, player, type) > AiGarrisonWant(area, type);
}

bool AiUnitUnderConstruction(uint32_t unit) {
  return unit < UNIT_SLOTS && static_cast<int32_t>(gUnits[unit].buildRemaining) >= 1;
}

bool AiSupplyBanked(uint32_t unit) {
  return unit < UNIT_SLOTS && gUnits[unit].type == UNIT_SUPPLY && PlayerBanksSupply(gUnits[unit].owner);
}

bool AiGarrisonMayTake(uint32_t unit) {
  if (!IsLiveUnit(unit)) return false;
  const UnitRecord& u = gUnits[unit];
  if (!IsMapArea(u.area) || AiUnitUnderConstruction(unit)) return false;
  if (u.type == UNIT_CARRIER_FLEET && ListCarriedUnits(unit, nullptr, nullptr, true, nullptr, 0, nullptr) == 0) {
    return false;
  }
  if (u.type == UNIT_CARRIER_AIRGROUP && CarrierOf(unit) == 0) return false;
  if (gAreas[u.area].frozen != 0 || AiUnitHeldByGarrison(unit, u.area)) return false;
  return AiGarrisonSpare(u.area, u.owner, u.type);
}
