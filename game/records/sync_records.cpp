#include "game/records/sync_records.h"

#include <cstring>

#include "game/records/checksums.h"
#include "game/records/unit_record.h"

bool PackUnitSync(uint32_t unit, UnitSyncRecord* out) {
  if (out == nullptr) return false;
  std::memset(out, 0, sizeof *out);
  if (unit == 0 || unit >= UNIT_SLOTS) return false;
  const UnitRecord& u = gUnits[unit];
  out->unit = unit;
  out->type = u.type;
  out->owner = u.owner;
  out->nation = u.nation;
  out->area = u.area;
  out->buildRemaining = u.buildRemaining;
  out->damage = u.damage;
  out->movementUsed = u.movementUsed;
  out->transportUsed = u.transportUsed;
  out->amphibiousUsed = u.amphibiousUsed;
  out->supplied = u.supplied;
  out->fueled = u.fueled;
  out->torpedoes = u.torpedoes;
  out->multiplicity = u.multiplicity;
  out->attachedTransport = u.attachedTransport;
  out->attachedAirTransport = u.attachedAirTransport;
  out->moveSteps = u.moveSteps;
  out->buildArea = u.buildArea;
  out->baseArea = u.baseArea;
  out->homeArea = u.homeArea;
  out->carrierNumber = u.carrierNumber;
  out->reservedCount = u.reservedCount;
  out->supplyReservedFor = u.supplyReservedFor;
  out->fuelReserved = u.fuelReserved;
  out->keptTorpedoes = u.keptTorpedoes;
  out->frozen = u.frozen;
  out->kamikaze = u.kamikaze;
  out->experience = u.experience;
  out->inRepair = u.inRepair;
  out->repairDelay = u.repairDelay;
  out->seaLifted = u.seaLifted;
  out->originArea = u.originArea;
  out->originYear = u.originYear;
  out->originMonth = u.originMonth;
  out->repairArea = u.repairArea;
  out->repairCount = u.repairCount;
  return true;
}

bool PackAreaSync(uint32_t area, AreaSyncRecord* out) {
  if (out == nullptr) return false;
  std::memset(out, 0, sizeof *out);
  if (area == 0 || area >= AREA_SLOTS) return false;
  const AreaRecord& a = gAreas[area];
  out->area = static_cast<uint16_t>(area);
  out->owner = static_cast<uint16_t>(a.owner);
  out->nation = static_cast<uint16_t>(a.nation);
  out->frozenCount = a.frozenCount;
  out->resPool = static_cast<uint16_t>(a.resPool);
  out->popPool = static_cast<uint16_t>(a.popPool);
  out->partisans = static_cast<int16_t>(a.partisans);
  out->frozen = a.frozen;
  out->factoryOutput = static_cast<uint16_t>(a.factoryOutput);
  out->factoryPoints = static_cast<uint16_t>(a.factoryPoints);
  out->factoryPointsUsed = static_cast<uint16_t>(a.factoryPointsUsed);
  out->resourceUnits = static_cast<uint16_t>(a.resourceUnits);
  out->supplyDemand = static_cast<uint16_t>(a.supplyDemand);
  out->resourcePointsUsed = static_cast<uint16_t>(a.resourcePointsUsed);
  out->atWar = a.atWar;
  std::memcpy(out->warFlags, a.warFlags, sizeof out->warFlags);
  std::memcpy(out->frozenConditions, a.frozenConditions, sizeof out->frozenConditions);
  return true;
}

uint32_t UnitSyncChecksum(uint32_t unit) {
  if (unit == 0 || unit >= gUnitCount || unit >= UNIT_SLOTS || gUnits[unit].type >= 22) return 0;
  UnitSyncRecord record;
  PackUnitSync(unit, &record);
  return Fletcher32Bytes(reinterpret_cast<const uint8_t*>(&record), sizeof record);
}

uint32_t AreaSyncChecksum(uint32_t area) {
  if (!IsMapArea(area)) return 0;
  AreaSyncRecord record;
  PackAreaSync(area, &record);
  return Fletcher32Bytes(reinterpret_cast<const uint8_t*>(&record), sizeof record);
}
