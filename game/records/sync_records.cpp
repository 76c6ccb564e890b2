/*
 * Copies live unit and area records into fixed-size images and checksums those images, so peers
 * can compare state without exchanging whole records. Each checksum function packs into a zeroed
 * local image and hashes its bytes, padding included. The packers validate the id first, build the
 * image locally and assign it to the caller's only at the end, so a refused id leaves the output
 * untouched. Nothing here modifies the game records.
 */
#include "game/records/sync_records.h"

#include <cstring>

#include "game/records/checksums.h"
#include "game/records/unit_slots.h"
#include "game/state/state_queries.h"

namespace {

// The low 16 bits of a record field, read as signed.
template <typename T>
int16_t Low16(T value) {
  // Keeps the value modulo 65536, then reinterprets the sign: 65535 becomes -1 and 70000 becomes
  // 4464.
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value)));
}

// The units aboard the carrier, any owner, in list order: the first and how
// many are listed (at most ten).
void ListAboard(uint32_t carrier, uint32_t* first, uint32_t* listed) {
  *first = 0;
  *listed = 0;
  UnitWalk walk;
  InitUnitWalk(walk);
  while (const uint32_t c = NextUnit(walk, gUnits[carrier].node, 0, 0, 0, 0, LIST_SLOT_ABOARD)) {
    // Id 0 is never a unit, so it marks that no first one has been found yet.
    if (*first == 0) *first = c;
    // Stops at the cap, so a count of 10 means ten or more.
    if (++*listed == UNIT_IMAGE_ABOARD_LISTED) break;
  }
}

}  // namespace

bool PackUnitSync(uint32_t unit, UnitSyncRecord* out) {
  if (out == nullptr || unit == 0 || unit >= UnitLimit() || !IsUnitType(gUnits[unit].type)) return false;
  const UnitRecord& u = gUnits[unit];
  // Zeroing matters: fields skipped below and the trailing bytes are hashed too, and must match on
  // every machine.
  UnitSyncRecord image{};
  image.unit = unit;
  image.carrier = CarrierOf(unit);
  image.multiplicity = static_cast<uint32_t>(u.multiplicity);
  image.type = Low16(u.type);
  // A positive buildArea forces area to 0, whatever UnitArea would return.
  image.area = static_cast<int32_t>(u.buildArea) > 0 ? 0 : Low16(UnitArea(unit));
  image.buildRemaining = Low16(u.buildRemaining);
  image.buildArea = Low16(u.buildArea);
  image.nation = Low16(u.nation);
  image.owner = Low16(u.owner);
  image.allocationMarker = Low16(u.undoFloor);
  image.supplied = Low16(u.supplied);
  image.fueled = Low16(u.fueled);
  image.exposureTotal = Low16(u.exposureTotal);
  image.hitValue = Low16(u.hitValue);
  image.torpedoes = Low16(u.torpedoes);
  image.takenAreaFlag = u.takenAreaFlag;
  image.damage = Low16(u.damage);
  image.movementUsed = Low16(u.movementUsed);
  image.moveSteps = Low16(u.moveSteps);
  image.placedArea = Low16(u.placedArea);
  // A carried unit skips the walk, leaving both aboard fields 0.
  if (image.carrier == 0) {
    uint32_t first = 0;
    uint32_t listed = 0;
    ListAboard(unit, &first, &listed);
    image.aboardCount = Low16(listed);
    image.firstAboard = Low16(first);
  }
  image.transportUsed = Low16(u.transportUsed);
  image.amphibiousUsed = Low16(u.amphibiousUsed);
  image.homeArea = Low16(u.homeArea);
  image.frozen = u.frozen;
  image.damage2 = Low16(u.damage2);
  // Deliberately reads past reservedCount through keptTorpedoes, so the order of those UnitRecord
  // members is part of the wire format.
  std::memcpy(image.reserved, &u.reservedCount, UNIT_RESERVED_BLOCK_BYTES);
  *out = image;
  return true;
}

bool PackAreaSync(uint32_t area, AreaSyncRecord* out) {
  if (out == nullptr || !IsMapArea(area)) return false;
  const AreaRecord& a = gAreas[area];
  AreaSyncRecord image{};
  image.area = Low16(area);
  image.owner = Low16(a.owner);
  image.nation = Low16(a.nation);
  image.frozenCount = static_cast<uint16_t>(a.frozenCount);
  // Copies the whole array regardless of frozenCount, so entries beyond the count also affect the
  // checksum.
  std::memcpy(image.frozenConditions, a.frozenConditions, sizeof image.frozenConditions);
  image.resPool = Low16(a.resPool);
  image.popPool = Low16(a.popPool);
  image.partisans = Low16(a.partisans);
  std::memcpy(image.warFlags, a.warFlags, sizeof image.warFlags);
  image.atWar = a.atWar;
  image.frozen = static_cast<uint16_t>(a.frozen);
  image.factoryPoints = Low16(a.factoryPoints);
  image.factoryOutput = Low16(a.factoryOutput);
  image.resourceUnits = Low16(a.resourceUnits);
  image.supplyDemand = Low16(a.supplyDemand);
  image.factoryPointsUsed = Low16(a.factoryPointsUsed);
  image.ownerChangeWord = Low16(a.ownerChangeWord);
  image.researchBuilt = Low16(a.resourcePointsUsed);
  *out = image;
  return true;
}

uint32_t UnitSyncChecksum(uint32_t unit) {
  UnitSyncRecord image{};
  if (!PackUnitSync(unit, &image)) return 0;
  return Fletcher32Bytes(reinterpret_cast<const uint8_t*>(&image), sizeof image);
}

uint32_t AreaSyncChecksum(uint32_t area) {
  AreaSyncRecord image{};
  // A refused id yields 0 without hashing the blank image.
  if (!PackAreaSync(area, &image)) return 0;
  return Fletcher32Bytes(reinterpret_cast<const uint8_t*>(&image), sizeof image);
}
