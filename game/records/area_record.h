#pragma once
// The area record: one land or sea area of the world map.
//
// The table gAreas holds 500 records of 4812 bytes; area ids run from 1 to
// gAreaCount - 1 and slot 0 holds no area. The table is written whole into
// saved games and the layout below is that file format.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/records/ids.h"
#include "game/records/list_link.h"

inline constexpr uint32_t AREA_NAME_CHARS = 66;   // 65 characters and the terminator
inline constexpr uint32_t AREA_NEIGHBOURS = 13;
inline constexpr uint32_t AREA_PORTS = 13;
inline constexpr uint32_t AREA_FROZEN_CONDITIONS = 5;
inline constexpr uint32_t AREA_POPUP_CHARS = 1536;

// One condition under which a politically frozen area stays frozen.
struct FrozenCondition {
  uint16_t kind;
  uint16_t extra;
  uint16_t values[4];
};
static_assert(sizeof(FrozenCondition) == 12);

struct AreaRecord {
  char16_t name[66];                 // 0x000 zero-terminated
  uint32_t owner;                    // 0x084 player 0-6
  uint32_t nation;                   // 0x088
  uint32_t kind;                     // 0x08c 1 = sea; 4 and 5 rough land
  uint32_t moveCost;                 // 0x090
  uint32_t population;               // 0x094
  uint32_t popPool;                  // 0x098
  uint32_t resPool;                  // 0x09c
  uint32_t popPoolAtTurnStart;       // 0x0a0
  uint32_t productionScreenWord;     // 0x0a4 used by the production screen
  uint32_t fort;                     // 0x0a8
  uint32_t coastalFactoryOutput;     // 0x0ac
  uint32_t plannedProduction;        // 0x0b0
  uint32_t resourcePhaseValue;       // 0x0b4
  uint32_t unitsBuilding;            // 0x0b8
  uint32_t unitsFinishing;           // 0x0bc
  uint16_t transportCapacity[7];     // 0x0c0 per player, entry 0 = all
  uint16_t transportUsed[7];         // 0x0ce
  uint16_t amphibiousCapacity[7];    // 0x0dc
  uint16_t amphibiousUsed[7];        // 0x0ea
  uint32_t factoryOutput;            // 0x0f8
  uint32_t factoryPoints;            // 0x0fc
  uint32_t resourceUnits;            // 0x100
  uint32_t supplyDemand;             // 0x104
  int16_t unitCount[23][7];          // 0x108 [type][player]; row 0 and column 0 are totals
  int16_t aiReach[23][7];            // 0x24a
  uint8_t reserved38c[56];           // 0x38c
  int32_t partisans;                 // 0x3c4
  uint8_t warFlags[7];               // 0x3c8
  uint8_t atWar;                     // 0x3cf
  int16_t frozen;                    // 0x3d0
  int16_t neighbours[13];            // 0x3d2 ends at the first 0
  uint16_t sideKinds[13];            // 0x3ec
  int16_t initialUnits[23];          // 0x406 normal + 100 veterans + 1000 elites
  int16_t explicitNation;            // 0x434
  int16_t explicitNationCount;       // 0x436
  uint8_t reserved438[8];            // 0x438
  ListNode node;                     // 0x440 {own id, kind 0}
  uint8_t padding446[2];             // 0x446
  ListLink link[2];                  // 0x448 slot 0 heads the unit list; slot 1 unused
  uint32_t pendingBattleClasses;     // 0x468
  uint32_t lastFillColour;           // 0x46c
  uint32_t mapViewWord470;           // 0x470 used by the map view
  uint32_t mapViewWord474;           // 0x474 used by the map view
  uint32_t portCount;                // 0x478 at most 13
  uint16_t ports[13];                // 0x47c sea areas the port opens on
  uint8_t reserved496[98];           // 0x496
  uint32_t spareSupply;              // 0x4f8
  int16_t frozenCount;               // 0x4fc at most 5
  FrozenCondition frozenConditions[5];  // 0x4fe
  uint8_t reserved53a[2];            // 0x53a
  int32_t garrisonReq;               // 0x53c
  uint32_t reserved540;              // 0x540
  uint32_t garrisonRule[23];         // 0x544
  uint32_t ownerChangeWord;          // 0x5a0 written on a change of owner
  uint8_t visibleTo[7];              // 0x5a4
  uint8_t reserved5ab;               // 0x5ab
  uint32_t airReach[7];              // 0x5ac
  uint8_t theatre;                   // 0x5c8
  uint8_t isolatedMask;              // 0x5c9 bit 1 << (player - 1)
  uint8_t reserved5ca[6];            // 0x5ca
  uint16_t buildingCount[23];        // 0x5d0
  uint16_t notNarrows;               // 0x5fe
  int32_t instantUnitPool;           // 0x600
  uint32_t giftWord;                 // 0x604 used by resource gifts
  uint32_t factoryPointsUsed;        // 0x608
  uint8_t combatPresence[7];         // 0x60c
  uint8_t padding613;                // 0x613
  uint32_t resourcePointsUsed;       // 0x614
  int16_t resourceGrid[7][2];        // 0x618
  uint16_t originalOwner;            // 0x634
  uint8_t reserved636[2];            // 0x636
  uint8_t reserved638[4];            // 0x638
  uint16_t spyRevealed[7];           // 0x63c
  int16_t landingPoints;             // 0x64a
  char16_t popupText[1536];          // 0x64c
  uint8_t damagedResources[4];       // 0x124c
  uint32_t supplyNation;             // 0x1250
  uint32_t garrisonFloor;            // 0x1254
  uint8_t reserved1258[116];         // 0x1258
};

static_assert(std::is_standard_layout_v<AreaRecord>);
static_assert(std::is_trivially_copyable_v<AreaRecord>);
static_assert(sizeof(AreaRecord) == 4812);
static_assert(offsetof(AreaRecord, name) == 0x000);
static_assert(offsetof(AreaRecord, owner) == 0x084);
static_assert(offsetof(AreaRecord, nation) == 0x088);
static_assert(offsetof(AreaRecord, kind) == 0x08c);
static_assert(offsetof(AreaRecord, moveCost) == 0x090);
static_assert(offsetof(AreaRecord, population) == 0x094);
static_assert(offsetof(AreaRecord, popPool) == 0x098);
static_assert(offsetof(AreaRecord, resPool) == 0x09c);
static_assert(offsetof(AreaRecord, popPoolAtTurnStart) == 0x0a0);
static_assert(offsetof(AreaRecord, productionScreenWord) == 0x0a4);
static_assert(offsetof(AreaRecord, fort) == 0x0a8);
static_assert(offsetof(AreaRecord, coastalFactoryOutput) == 0x0ac);
static_assert(offsetof(AreaRecord, plannedProduction) == 0x0b0);
static_assert(offsetof(AreaRecord, resourcePhaseValue) == 0x0b4);
static_assert(offsetof(AreaRecord, unitsBuilding) == 0x0b8);
static_assert(offsetof(AreaRecord, unitsFinishing) == 0x0bc);
static_assert(offsetof(AreaRecord, transportCapacity) == 0x0c0);
static_assert(offsetof(AreaRecord, transportUsed) == 0x0ce);
static_assert(offsetof(AreaRecord, amphibiousCapacity) == 0x0dc);
static_assert(offsetof(AreaRecord, amphibiousUsed) == 0x0ea);
static_assert(offsetof(AreaRecord, factoryOutput) == 0x0f8);
static_assert(offsetof(AreaRecord, factoryPoints) == 0x0fc);
static_assert(offsetof(AreaRecord, resourceUnits) == 0x100);
static_assert(offsetof(AreaRecord, supplyDemand) == 0x104);
static_assert(offsetof(AreaRecord, unitCount) == 0x108);
static_assert(offsetof(AreaRecord, aiReach) == 0x24a);
static_assert(offsetof(AreaRecord, reserved38c) == 0x38c);
static_assert(offsetof(AreaRecord, partisans) == 0x3c4);
static_assert(offsetof(AreaRecord, warFlags) == 0x3c8);
static_assert(offsetof(AreaRecord, atWar) == 0x3cf);
static_assert(offsetof(AreaRecord, frozen) == 0x3d0);
static_assert(offsetof(AreaRecord, neighbours) == 0x3d2);
static_assert(offsetof(AreaRecord, sideKinds) == 0x3ec);
static_assert(offsetof(AreaRecord, initialUnits) == 0x406);
static_assert(offsetof(AreaRecord, explicitNation) == 0x434);
static_assert(offsetof(AreaRecord, explicitNationCount) == 0x436);
static_assert(offsetof(AreaRecord, reserved438) == 0x438);
static_assert(offsetof(AreaRecord, node) == 0x440);
static_assert(offsetof(AreaRecord, link) == 0x448);
static_assert(offsetof(AreaRecord, link) + offsetof(ListLink, next) == 0x44c);
static_assert(offsetof(AreaRecord, link) + sizeof(ListLink) == 0x458);
static_assert(offsetof(AreaRecord, pendingBattleClasses) == 0x468);
static_assert(offsetof(AreaRecord, lastFillColour) == 0x46c);
static_assert(offsetof(AreaRecord, mapViewWord470) == 0x470);
static_assert(offsetof(AreaRecord, mapViewWord474) == 0x474);
static_assert(offsetof(AreaRecord, portCount) == 0x478);
static_assert(offsetof(AreaRecord, ports) == 0x47c);
static_assert(offsetof(AreaRecord, reserved496) == 0x496);
static_assert(offsetof(AreaRecord, spareSupply) == 0x4f8);
static_assert(offsetof(AreaRecord, frozenCount) == 0x4fc);
static_assert(offsetof(AreaRecord, frozenConditions) == 0x4fe);
static_assert(offsetof(AreaRecord, reserved53a) == 0x53a);
static_assert(offsetof(AreaRecord, garrisonReq) == 0x53c);
static_assert(offsetof(AreaRecord, reserved540) == 0x540);
static_assert(offsetof(AreaRecord, garrisonRule) == 0x544);
static_assert(offsetof(AreaRecord, ownerChangeWord) == 0x5a0);
static_assert(offsetof(AreaRecord, visibleTo) == 0x5a4);
static_assert(offsetof(AreaRecord, reserved5ab) == 0x5ab);
static_assert(offsetof(AreaRecord, airReach) == 0x5ac);
static_assert(offsetof(AreaRecord, theatre) == 0x5c8);
static_assert(offsetof(AreaRecord, isolatedMask) == 0x5c9);
static_assert(offsetof(AreaRecord, reserved5ca) == 0x5ca);
static_assert(offsetof(AreaRecord, buildingCount) == 0x5d0);
static_assert(offsetof(AreaRecord, notNarrows) == 0x5fe);
static_assert(offsetof(AreaRecord, instantUnitPool) == 0x600);
static_assert(offsetof(AreaRecord, giftWord) == 0x604);
static_assert(offsetof(AreaRecord, factoryPointsUsed) == 0x608);
static_assert(offsetof(AreaRecord, combatPresence) == 0x60c);
static_assert(offsetof(AreaRecord, resourcePointsUsed) == 0x614);
static_assert(offsetof(AreaRecord, resourceGrid) == 0x618);
static_assert(offsetof(AreaRecord, originalOwner) == 0x634);
static_assert(offsetof(AreaRecord, reserved636) == 0x636);
static_assert(offsetof(AreaRecord, reserved638) == 0x638);
static_assert(offsetof(AreaRecord, spyRevealed) == 0x63c);
static_assert(offsetof(AreaRecord, landingPoints) == 0x64a);
static_assert(offsetof(AreaRecord, popupText) == 0x64c);
static_assert(offsetof(AreaRecord, damagedResources) == 0x124c);
static_assert(offsetof(AreaRecord, supplyNation) == 0x1250);
static_assert(offsetof(AreaRecord, garrisonFloor) == 0x1254);
static_assert(offsetof(AreaRecord, reserved1258) == 0x1258);

// The area table (saved as one chunk of 500 elements) and one more than the
// highest area id of the map (set by the art description file; not saved).
extern AreaRecord gAreas[AREA_SLOTS];
extern uint32_t gAreaCount;

// True for an area id of the map: 1 .. gAreaCount - 1 (and inside the table).
inline bool IsMapArea(uint32_t area) {
  return area >= 1 && area < gAreaCount && area < AREA_SLOTS;
}

// One more than the highest area id of the table in use.
inline uint32_t AreaLimit() { return gAreaCount < AREA_SLOTS ? gAreaCount : AREA_SLOTS; }
