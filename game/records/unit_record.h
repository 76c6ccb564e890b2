#pragma once
// The unit record: one unit (or a stack of identical units) in play.
//
// The table gUnits holds 12000 records of 1512 bytes; slot 0 holds no unit and
// slot 1 is the sentinel of the free list. The table is written whole into
// saved games and the layout below is that file format: every field keeps its
// offset and width, including the fields nothing reads.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/records/ids.h"
#include "game/records/list_link.h"

// The unit's own pool of pre-drawn combat dice, refilled every game turn.
struct UnitDice {
  uint16_t count;       // dice in the pool: 16 after a refill, 0 when empty
  uint16_t next;        // index of the next die to use
  uint16_t values[16];  // each 0..32767
};
static_assert(sizeof(UnitDice) == 36);
static_assert(offsetof(UnitDice, next) == 2);
static_assert(offsetof(UnitDice, values) == 4);

inline constexpr uint32_t UNIT_MAX_MOVE_STEPS = 40;
inline constexpr uint32_t UNIT_MAX_RESERVED_SUPPLY = 10;

struct UnitRecord {
  uint32_t type;                   // 0x000 1-21; 22 free slot; 0 dead
  uint32_t owner;                  // 0x004 player 0-6
  uint32_t nation;                 // 0x008 1-49
  uint32_t area;                   // 0x00c 0 = not on the map
  uint32_t buildRemaining;         // 0x010 cost still to pay while building
  int32_t damage;                  // 0x014 damage level
  uint32_t movementUsed;           // 0x018
  uint32_t transportUsed;          // 0x01c
  uint32_t amphibiousUsed;         // 0x020
  int32_t supplied;                // 0x024 above 0 = in supply
  int32_t fueled;                  // 0x028 1 or more = fueled
  uint32_t turnScratch2c;          // 0x02c cleared at the owner's turn start
  uint32_t hitValue;               // 0x030
  uint32_t battleMark;             // 0x034
  uint32_t torpedoes;              // 0x038
  uint32_t damage2;                // 0x03c
  uint32_t counterstrikeReturnArea;  // 0x040
  uint32_t attackCount;            // 0x044
  uint32_t placedArea;             // 0x048
  uint32_t baseArea;               // 0x04c
  uint32_t stackSplitWord;         // 0x050 used by stack splits
  uint32_t buildArea;              // 0x054 above 0 = under construction
  uint32_t turnScratch58;          // 0x058 cleared at the owner's turn start
  uint8_t reserved05c[8];          // 0x05c
  uint32_t attachedTransport;      // 0x064 transport pairing of a land unit
  uint32_t attachedAirTransport;   // 0x068 transport pairing of an air unit
  uint32_t supplyExempt;           // 0x06c
  uint32_t moveSteps;              // 0x070 steps recorded this turn, at most 40
  uint16_t stepTo[40];             // 0x074
  uint16_t stepFrom[40];           // 0x0c4
  uint16_t stepStratTo[40];        // 0x114
  uint16_t stepSeaLift[40];        // 0x164
  uint16_t stepStratFrom[40];      // 0x1b4
  uint16_t stepExposure[40];       // 0x204
  uint8_t reserved254[80];         // 0x254
  uint8_t stepKind[40];            // 0x2a4
  int16_t reservedCount;           // 0x2cc
  int16_t reservedSupply[10];      // 0x2ce
  int16_t reservedArea[10];        // 0x2e2
  int16_t fuelReserved;            // 0x2f6
  int16_t supplyReservedFor;       // 0x2f8 reserved supply: the unit it serves
  int16_t reservationArea;         // 0x2fa
  int16_t keptTorpedoes;           // 0x2fc
  uint8_t padding2fe[2];           // 0x2fe
  int32_t undoFloor;               // 0x300 -1 = none
  ListNode node;                   // 0x304 {own id, kind 1}
  uint8_t padding30a[2];           // 0x30a
  ListLink link[2];                // 0x30c location, 0x31c aboard
  uint32_t reserved32c;            // 0x32c
  uint32_t homeArea;               // 0x330
  uint32_t turnScratch334;         // 0x334 cleared at the owner's turn start
  uint32_t reserved338;            // 0x338
  int32_t multiplicity;            // 0x33c units this record stands for
  int16_t supplyRequests;          // 0x340
  int16_t worstDamage;             // 0x342
  uint16_t interceptShots;         // 0x344
  uint8_t seaLifted;               // 0x346
  uint8_t frozen;                  // 0x347
  uint8_t takenAreaFlag;           // 0x348
  uint8_t reserved349;             // 0x349
  uint8_t inRepair;                // 0x34a
  uint8_t theatre;                 // 0x34b
  uint32_t clearedWord34c;         // 0x34c only ever cleared
  uint32_t convoyRoute;            // 0x350
  uint8_t creationFlag;            // 0x354
  uint8_t padding355[3];           // 0x355
  uint32_t exposureTotal;          // 0x358
  uint32_t attackedFrom;           // 0x35c
  uint32_t boxGroup;               // 0x360
  uint32_t animationEnd;           // 0x364 millisecond time
  uint32_t interceptPass;          // 0x368
  uint32_t carrierNumber;          // 0x36c
  UnitDice dice;                   // 0x370
  uint32_t surprised;              // 0x394
  uint32_t reserved398;            // 0x398
  uint32_t lastCarrierFleet;       // 0x39c
  uint32_t damageAtBattleStart;    // 0x3a0
  uint32_t battleWord3a4;          // 0x3a4 used by combat and end-of-turn clean-up
  uint32_t suppression;            // 0x3a8
  uint8_t experience;              // 0x3ac 0 normal, 1 veteran, 2 elite
  uint8_t kamikaze;                // 0x3ad
  uint8_t stepFlag[40];            // 0x3ae
  uint8_t supplyMoved;             // 0x3d6
  uint8_t repairDelay;             // 0x3d7
  uint8_t repairDelayInitial;      // 0x3d8
  uint8_t builtFlag;               // 0x3d9
  uint16_t originArea;             // 0x3da
  uint16_t originYear;             // 0x3dc
  uint16_t originMonth;            // 0x3de
  uint16_t repairArea;             // 0x3e0
  uint16_t repairYear;             // 0x3e2
  uint16_t repairMonth;            // 0x3e4
  uint16_t repairCount;            // 0x3e6
  uint8_t reserved3e8[512];        // 0x3e8
};

static_assert(std::is_standard_layout_v<UnitRecord>);
static_assert(std::is_trivially_copyable_v<UnitRecord>);
static_assert(sizeof(UnitRecord) == 1512);
static_assert(offsetof(UnitRecord, type) == 0x000);
static_assert(offsetof(UnitRecord, owner) == 0x004);
static_assert(offsetof(UnitRecord, nation) == 0x008);
static_assert(offsetof(UnitRecord, area) == 0x00c);
static_assert(offsetof(UnitRecord, buildRemaining) == 0x010);
static_assert(offsetof(UnitRecord, damage) == 0x014);
static_assert(offsetof(UnitRecord, movementUsed) == 0x018);
static_assert(offsetof(UnitRecord, transportUsed) == 0x01c);
static_assert(offsetof(UnitRecord, amphibiousUsed) == 0x020);
static_assert(offsetof(UnitRecord, supplied) == 0x024);
static_assert(offsetof(UnitRecord, fueled) == 0x028);
static_assert(offsetof(UnitRecord, turnScratch2c) == 0x02c);
static_assert(offsetof(UnitRecord, hitValue) == 0x030);
static_assert(offsetof(UnitRecord, battleMark) == 0x034);
static_assert(offsetof(UnitRecord, torpedoes) == 0x038);
static_assert(offsetof(UnitRecord, damage2) == 0x03c);
static_assert(offsetof(UnitRecord, counterstrikeReturnArea) == 0x040);
static_assert(offsetof(UnitRecord, attackCount) == 0x044);
static_assert(offsetof(UnitRecord, placedArea) == 0x048);
static_assert(offsetof(UnitRecord, baseArea) == 0x04c);
static_assert(offsetof(UnitRecord, stackSplitWord) == 0x050);
static_assert(offsetof(UnitRecord, buildArea) == 0x054);
static_assert(offsetof(UnitRecord, turnScratch58) == 0x058);
static_assert(offsetof(UnitRecord, reserved05c) == 0x05c);
static_assert(offsetof(UnitRecord, attachedTransport) == 0x064);
static_assert(offsetof(UnitRecord, attachedAirTransport) == 0x068);
static_assert(offsetof(UnitRecord, supplyExempt) == 0x06c);
static_assert(offsetof(UnitRecord, moveSteps) == 0x070);
static_assert(offsetof(UnitRecord, stepTo) == 0x074);
static_assert(offsetof(UnitRecord, stepFrom) == 0x0c4);
static_assert(offsetof(UnitRecord, stepStratTo) == 0x114);
static_assert(offsetof(UnitRecord, stepSeaLift) == 0x164);
static_assert(offsetof(UnitRecord, stepStratFrom) == 0x1b4);
static_assert(offsetof(UnitRecord, stepExposure) == 0x204);
static_assert(offsetof(UnitRecord, reserved254) == 0x254);
static_assert(offsetof(UnitRecord, stepKind) == 0x2a4);
static_assert(offsetof(UnitRecord, reservedCount) == 0x2cc);
static_assert(offsetof(UnitRecord, reservedSupply) == 0x2ce);
static_assert(offsetof(UnitRecord, reservedArea) == 0x2e2);
static_assert(offsetof(UnitRecord, fuelReserved) == 0x2f6);
static_assert(offsetof(UnitRecord, supplyReservedFor) == 0x2f8);
static_assert(offsetof(UnitRecord, reservationArea) == 0x2fa);
static_assert(offsetof(UnitRecord, keptTorpedoes) == 0x2fc);
static_assert(offsetof(UnitRecord, undoFloor) == 0x300);
static_assert(offsetof(UnitRecord, node) == 0x304);
static_assert(offsetof(UnitRecord, link) == 0x30c);
static_assert(offsetof(UnitRecord, link) + sizeof(ListLink) == 0x31c);
static_assert(offsetof(UnitRecord, reserved32c) == 0x32c);
static_assert(offsetof(UnitRecord, homeArea) == 0x330);
static_assert(offsetof(UnitRecord, turnScratch334) == 0x334);
static_assert(offsetof(UnitRecord, reserved338) == 0x338);
static_assert(offsetof(UnitRecord, multiplicity) == 0x33c);
static_assert(offsetof(UnitRecord, supplyRequests) == 0x340);
static_assert(offsetof(UnitRecord, worstDamage) == 0x342);
static_assert(offsetof(UnitRecord, interceptShots) == 0x344);
static_assert(offsetof(UnitRecord, seaLifted) == 0x346);
static_assert(offsetof(UnitRecord, frozen) == 0x347);
static_assert(offsetof(UnitRecord, takenAreaFlag) == 0x348);
static_assert(offsetof(UnitRecord, reserved349) == 0x349);
static_assert(offsetof(UnitRecord, inRepair) == 0x34a);
static_assert(offsetof(UnitRecord, theatre) == 0x34b);
static_assert(offsetof(UnitRecord, clearedWord34c) == 0x34c);
static_assert(offsetof(UnitRecord, convoyRoute) == 0x350);
static_assert(offsetof(UnitRecord, creationFlag) == 0x354);
static_assert(offsetof(UnitRecord, exposureTotal) == 0x358);
static_assert(offsetof(UnitRecord, attackedFrom) == 0x35c);
static_assert(offsetof(UnitRecord, boxGroup) == 0x360);
static_assert(offsetof(UnitRecord, animationEnd) == 0x364);
static_assert(offsetof(UnitRecord, interceptPass) == 0x368);
static_assert(offsetof(UnitRecord, carrierNumber) == 0x36c);
static_assert(offsetof(UnitRecord, dice) == 0x370);
static_assert(offsetof(UnitRecord, surprised) == 0x394);
static_assert(offsetof(UnitRecord, reserved398) == 0x398);
static_assert(offsetof(UnitRecord, lastCarrierFleet) == 0x39c);
static_assert(offsetof(UnitRecord, damageAtBattleStart) == 0x3a0);
static_assert(offsetof(UnitRecord, battleWord3a4) == 0x3a4);
static_assert(offsetof(UnitRecord, suppression) == 0x3a8);
static_assert(offsetof(UnitRecord, experience) == 0x3ac);
static_assert(offsetof(UnitRecord, kamikaze) == 0x3ad);
static_assert(offsetof(UnitRecord, stepFlag) == 0x3ae);
static_assert(offsetof(UnitRecord, supplyMoved) == 0x3d6);
static_assert(offsetof(UnitRecord, repairDelay) == 0x3d7);
static_assert(offsetof(UnitRecord, repairDelayInitial) == 0x3d8);
static_assert(offsetof(UnitRecord, builtFlag) == 0x3d9);
static_assert(offsetof(UnitRecord, originArea) == 0x3da);
static_assert(offsetof(UnitRecord, originYear) == 0x3dc);
static_assert(offsetof(UnitRecord, originMonth) == 0x3de);
static_assert(offsetof(UnitRecord, repairArea) == 0x3e0);
static_assert(offsetof(UnitRecord, repairYear) == 0x3e2);
static_assert(offsetof(UnitRecord, repairMonth) == 0x3e4);
static_assert(offsetof(UnitRecord, repairCount) == 0x3e6);
static_assert(offsetof(UnitRecord, reserved3e8) == 0x3e8);

// The unit table (saved as one chunk of 12000 elements) and its high-water
// mark: one more than the highest slot ever used.
extern UnitRecord gUnits[UNIT_SLOTS];
extern uint32_t gUnitCount;

// One more than the highest slot that may hold a unit.
inline uint32_t UnitLimit() { return gUnitCount < UNIT_SLOTS ? gUnitCount : UNIT_SLOTS; }

// True for the type of a unit record (not a free or empty slot).
inline bool IsUnitType(uint32_t type) { return type >= UNIT_CARRIER_AIRGROUP && type <= UNIT_RESEARCH_POINT; }

// One repair step of a damaged unit (the interface's repair command and the
// computer opponent call it).
void RepairUnit(uint32_t unit);
