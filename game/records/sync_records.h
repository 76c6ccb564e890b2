#pragma once
// The fixed-size images of a unit and of an area that network peers exchange
// and compare by their Fletcher-32 checksums. Both are little-endian records
// of 16-bit-aligned fields; their sizes and offsets are a wire format.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/records/area_record.h"

// The shared fields of a unit: 112 bytes, the unit id first.
struct UnitSyncRecord {
  uint32_t unit;                   // 0x00
  uint32_t type;                   // 0x04
  uint32_t owner;                  // 0x08
  uint32_t nation;                 // 0x0c
  uint32_t area;                   // 0x10
  uint32_t buildRemaining;         // 0x14
  int32_t damage;                  // 0x18
  uint32_t movementUsed;           // 0x1c
  uint32_t transportUsed;          // 0x20
  uint32_t amphibiousUsed;         // 0x24
  int32_t supplied;                // 0x28
  int32_t fueled;                  // 0x2c
  uint32_t torpedoes;              // 0x30
  int32_t multiplicity;            // 0x34
  uint32_t attachedTransport;      // 0x38
  uint32_t attachedAirTransport;   // 0x3c
  uint32_t moveSteps;              // 0x40
  uint32_t buildArea;              // 0x44
  uint32_t baseArea;               // 0x48
  uint32_t homeArea;               // 0x4c
  uint32_t carrierNumber;          // 0x50
  int16_t reservedCount;           // 0x54
  int16_t supplyReservedFor;       // 0x56
  int16_t fuelReserved;            // 0x58
  int16_t keptTorpedoes;           // 0x5a
  uint8_t frozen;                  // 0x5c
  uint8_t kamikaze;                // 0x5d
  uint8_t experience;              // 0x5e
  uint8_t inRepair;                // 0x5f
  uint8_t repairDelay;             // 0x60
  uint8_t seaLifted;               // 0x61
  uint16_t originArea;             // 0x62
  uint16_t originYear;             // 0x64
  uint16_t originMonth;            // 0x66
  uint16_t repairArea;             // 0x68
  uint16_t repairCount;            // 0x6a
  uint32_t reserved6c;             // 0x6c
};
static_assert(std::is_standard_layout_v<UnitSyncRecord>);
static_assert(sizeof(UnitSyncRecord) == 112);
static_assert(offsetof(UnitSyncRecord, type) == 0x04);
static_assert(offsetof(UnitSyncRecord, reservedCount) == 0x54);
static_assert(offsetof(UnitSyncRecord, frozen) == 0x5c);
static_assert(offsetof(UnitSyncRecord, originArea) == 0x62);
static_assert(offsetof(UnitSyncRecord, reserved6c) == 0x6c);

// The shared fields of an area: 98 bytes, the area id first. The numbers are
// kept in 16 bits each.
struct AreaSyncRecord {
  uint16_t area;                 // 0x00
  uint16_t owner;                // 0x02
  uint16_t nation;               // 0x04
  int16_t frozenCount;           // 0x06
  uint16_t resPool;              // 0x08
  uint16_t popPool;              // 0x0a
  int16_t partisans;             // 0x0c
  int16_t frozen;                // 0x0e
  uint16_t factoryOutput;        // 0x10
  uint16_t factoryPoints;        // 0x12
  uint16_t factoryPointsUsed;    // 0x14
  uint16_t resourceUnits;        // 0x16
  uint16_t supplyDemand;         // 0x18
  uint16_t resourcePointsUsed;   // 0x1a
  uint8_t atWar;                 // 0x1c
  uint8_t warFlags[7];           // 0x1d
  FrozenCondition frozenConditions[AREA_FROZEN_CONDITIONS];  // 0x24, 60 bytes
  uint16_t reserved60;           // 0x60
};
static_assert(std::is_standard_layout_v<AreaSyncRecord>);
static_assert(sizeof(AreaSyncRecord) == 98);
static_assert(offsetof(AreaSyncRecord, atWar) == 0x1c);
static_assert(offsetof(AreaSyncRecord, warFlags) == 0x1d);
static_assert(offsetof(AreaSyncRecord, frozenConditions) == 0x24);
static_assert(offsetof(AreaSyncRecord, reserved60) == 0x60);

// Copies the shared fields of the unit or area into the record (zeroed
// first). False, with the record zeroed, for an id outside the table.
bool PackUnitSync(uint32_t unit, UnitSyncRecord* out);
bool PackAreaSync(uint32_t area, AreaSyncRecord* out);

// Fletcher-32 over the 56 words of the unit's record: 0 for a unit id
// outside 1 .. gUnitCount - 1 or a type of 22 or more.
uint32_t UnitSyncChecksum(uint32_t unit);
// Fletcher-32 over the 49 words of the area's record: 0 for an area outside
// 1 .. gAreaCount - 1.
uint32_t AreaSyncChecksum(uint32_t area);
