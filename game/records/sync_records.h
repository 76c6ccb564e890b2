#pragma once
// The fixed-size images of a unit and of an area that network peers exchange
// and compare by their Fletcher-32 checksums: the fields every machine must
// agree on, most 32-bit record fields kept as their low 16 bits (read back
// with their sign). Both are wire formats, little-endian, byte for byte: the
// images of two machines holding the same record are identical, so their
// checksums are too.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/records/area_record.h"
#include "game/records/unit_record.h"

// The unit's reserved-supply block: its count, ten supply ids, ten areas and
// the words after them up to the supply-reserved-for id and the kept
// torpedoes, copied byte for byte.
inline constexpr size_t UNIT_RESERVED_BLOCK_BYTES = 50;
static_assert(offsetof(UnitRecord, keptTorpedoes) + sizeof(int16_t) - offsetof(UnitRecord, reservedCount) ==
              UNIT_RESERVED_BLOCK_BYTES);

// Units listed aboard in an image at most.
inline constexpr uint32_t UNIT_IMAGE_ABOARD_LISTED = 10;

struct UnitSyncRecord {
  uint32_t unit;              // 0   1..11999
  uint32_t carrier;           // 4   the unit carrying this one, 0 none
  uint32_t multiplicity;      // 8
  int16_t type;               // 12  1..21
  int16_t area;               // 14  0 while under construction
  int16_t buildRemaining;     // 16
  int16_t buildArea;          // 18  above 0 while under construction
  int16_t nation;             // 20
  int16_t owner;              // 22
  int16_t allocationMarker;   // 24  the undo floor that allocation sets to -1
  int16_t supplied;           // 26
  int16_t fueled;             // 28
  int16_t exposureTotal;      // 30
  int16_t hitValue;           // 32
  int16_t torpedoes;          // 34
  int16_t takenAreaFlag;      // 36
  int16_t damage;             // 38
  int16_t movementUsed;       // 40
  int16_t moveSteps;          // 42
  int16_t placedArea;         // 44
  int16_t aboardCount;        // 46  as listed, at most 10; 0 when aboard a carrier
  int16_t firstAboard;        // 48  0 when aboard a carrier
  int16_t transportUsed;      // 50
  int16_t amphibiousUsed;     // 52
  int16_t homeArea;           // 54
  int16_t frozen;             // 56
  int16_t damage2;            // 58
  uint8_t reserved[UNIT_RESERVED_BLOCK_BYTES];  // 60
  uint8_t zero[2];            // 110
};
static_assert(std::is_standard_layout_v<UnitSyncRecord>);
static_assert(std::is_trivially_copyable_v<UnitSyncRecord>);
static_assert(sizeof(UnitSyncRecord) == 112);
static_assert(offsetof(UnitSyncRecord, unit) == 0);
static_assert(offsetof(UnitSyncRecord, carrier) == 4);
static_assert(offsetof(UnitSyncRecord, multiplicity) == 8);
static_assert(offsetof(UnitSyncRecord, type) == 12);
static_assert(offsetof(UnitSyncRecord, area) == 14);
static_assert(offsetof(UnitSyncRecord, buildRemaining) == 16);
static_assert(offsetof(UnitSyncRecord, buildArea) == 18);
static_assert(offsetof(UnitSyncRecord, nation) == 20);
static_assert(offsetof(UnitSyncRecord, owner) == 22);
static_assert(offsetof(UnitSyncRecord, allocationMarker) == 24);
static_assert(offsetof(UnitSyncRecord, supplied) == 26);
static_assert(offsetof(UnitSyncRecord, fueled) == 28);
static_assert(offsetof(UnitSyncRecord, exposureTotal) == 30);
static_assert(offsetof(UnitSyncRecord, hitValue) == 32);
static_assert(offsetof(UnitSyncRecord, torpedoes) == 34);
static_assert(offsetof(UnitSyncRecord, takenAreaFlag) == 36);
static_assert(offsetof(UnitSyncRecord, damage) == 38);
static_assert(offsetof(UnitSyncRecord, movementUsed) == 40);
static_assert(offsetof(UnitSyncRecord, moveSteps) == 42);
static_assert(offsetof(UnitSyncRecord, placedArea) == 44);
static_assert(offsetof(UnitSyncRecord, aboardCount) == 46);
static_assert(offsetof(UnitSyncRecord, firstAboard) == 48);
static_assert(offsetof(UnitSyncRecord, transportUsed) == 50);
static_assert(offsetof(UnitSyncRecord, amphibiousUsed) == 52);
static_assert(offsetof(UnitSyncRecord, homeArea) == 54);
static_assert(offsetof(UnitSyncRecord, frozen) == 56);
static_assert(offsetof(UnitSyncRecord, damage2) == 58);
static_assert(offsetof(UnitSyncRecord, reserved) == 60);
static_assert(offsetof(UnitSyncRecord, zero) == 110);

struct AreaSyncRecord {
  int16_t area;                  // 0   1..499
  int16_t owner;                 // 2
  int16_t nation;                // 4
  uint16_t frozenCount;          // 6   at most 5
  FrozenCondition frozenConditions[AREA_FROZEN_CONDITIONS];  // 8, as stored
  int16_t resPool;               // 68
  int16_t popPool;               // 70
  int16_t partisans;             // 72
  uint8_t warFlags[7];           // 74
  uint8_t atWar;                 // 81
  uint16_t frozen;               // 82
  int16_t factoryPoints;         // 84
  int16_t factoryOutput;         // 86  factories
  int16_t resourceUnits;         // 88
  int16_t supplyDemand;          // 90
  int16_t factoryPointsUsed;     // 92
  int16_t ownerChangeWord;       // 94
  int16_t researchBuilt;         // 96  research points built this turn
};
static_assert(std::is_standard_layout_v<AreaSyncRecord>);
static_assert(std::is_trivially_copyable_v<AreaSyncRecord>);
static_assert(sizeof(AreaSyncRecord) == 98);
static_assert(offsetof(AreaSyncRecord, area) == 0);
static_assert(offsetof(AreaSyncRecord, owner) == 2);
static_assert(offsetof(AreaSyncRecord, nation) == 4);
static_assert(offsetof(AreaSyncRecord, frozenCount) == 6);
static_assert(offsetof(AreaSyncRecord, frozenConditions) == 8);
static_assert(offsetof(AreaSyncRecord, resPool) == 68);
static_assert(offsetof(AreaSyncRecord, popPool) == 70);
static_assert(offsetof(AreaSyncRecord, partisans) == 72);
static_assert(offsetof(AreaSyncRecord, warFlags) == 74);
static_assert(offsetof(AreaSyncRecord, atWar) == 81);
static_assert(offsetof(AreaSyncRecord, frozen) == 82);
static_assert(offsetof(AreaSyncRecord, factoryPoints) == 84);
static_assert(offsetof(AreaSyncRecord, factoryOutput) == 86);
static_assert(offsetof(AreaSyncRecord, resourceUnits) == 88);
static_assert(offsetof(AreaSyncRecord, supplyDemand) == 90);
static_assert(offsetof(AreaSyncRecord, factoryPointsUsed) == 92);
static_assert(offsetof(AreaSyncRecord, ownerChangeWord) == 94);
static_assert(offsetof(AreaSyncRecord, researchBuilt) == 96);

// Fills the image of a unit 1 .. gUnitCount - 1 whose type is 1-21, or of
// an area 1 .. gAreaCount - 1, and returns true. For any other id the image
// is left as it is (callers start from a zeroed image) and false returned.
bool PackUnitSync(uint32_t unit, UnitSyncRecord* out);
bool PackAreaSync(uint32_t area, AreaSyncRecord* out);

// Fletcher-32 over the image read as 16-bit words (56 for a unit, 49 for an
// area); 0 for an id out of range and for a slot that holds no unit.
uint32_t UnitSyncChecksum(uint32_t unit);
uint32_t AreaSyncChecksum(uint32_t area);
