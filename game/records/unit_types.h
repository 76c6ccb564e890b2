#pragma once
// The unit-type table and a unit's effective attribute values.
//
// Every unit type has, per player, the 17 attribute values of that player's
// technology level; per player the research points gathered toward the next
// level; per national capability set the offsets added for units of nations
// with that set; and a row of limits below which a negative offset may not
// take a value. The table gUnitTypes is saved whole and sent whole to network
// peers, so its layout is a file format.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/records/ids.h"

// Attribute sets of a unit-type record.
inline constexpr uint32_t UNIT_SET_LEVEL = 0;          // sets 0-6: values of player s
inline constexpr uint32_t UNIT_SET_RESEARCH = 7;       // sets 7-13: research points of player s - 7
inline constexpr uint32_t UNIT_SET_CAPABILITY = 14;    // sets 14-63: capability set s - 14 (1-49)
inline constexpr uint32_t UNIT_SET_LIMIT = 64;         // the limits of the capability offsets
inline constexpr uint32_t UNIT_SET_COUNT = 83;         // sets 65-82: see CapabilityMinimumOffset
inline constexpr uint32_t CAPABILITY_SETS = 50;        // capability sets 1-49; 0 = none

// One unit type: 1431 words.
struct UnitTypeTable {
  int32_t reserved[20];
  int32_t sets[UNIT_SET_COUNT][ATTRIBUTE_COUNT];
};
static_assert(std::is_standard_layout_v<UnitTypeTable>);
static_assert(sizeof(UnitTypeTable) == 5724);
static_assert(offsetof(UnitTypeTable, sets) == 0x50);
static_assert(sizeof(UnitTypeTable) * UNIT_TYPE_SLOTS == 131652);

extern UnitTypeTable gUnitTypes[UNIT_TYPE_SLOTS];
extern char16_t gUnitTypeNames[UNIT_TYPE_SLOTS][32];
extern char16_t gAttributeNames[ATTRIBUTE_COUNT][32];

// The smallest capability offset given for capability set c (1-49) of the
// type: word 1105 + c of the type's attribute area (sets 65-67).
int32_t& CapabilityMinimumOffset(uint32_t type, uint32_t capabilitySet);

// The effective value of attribute 0-16 of a unit, for its owner, nation,
// type and place. baseOnly leaves out the national capability offsets. Unit 0
// reads the empty record of slot 0. An attribute outside 0-16 gives 0; an id
// outside the table reads slot 0.
int32_t GetUnitAttribute(uint32_t unit, uint32_t attribute, bool baseOnly = false);

// The combat class 1-5 of a unit, or of a unit type when unit is 0; 3 when
// neither gives one. 1 air, 2 naval, 3 land, 5 not a fighting unit.
uint32_t UnitCombatClass(uint32_t unit, uint32_t type);

inline constexpr uint32_t COMBAT_CLASS_AIR = 1;
inline constexpr uint32_t COMBAT_CLASS_NAVAL = 2;
inline constexpr uint32_t COMBAT_CLASS_LAND = 3;
inline constexpr uint32_t COMBAT_CLASS_NONFIGHTING = 5;

// A player's level of an attribute of a type: the stored value, plus 5 for
// the transport capacity of rail lines and transport fleets of a player
// whose supply is not banked. 0 outside the table.
int32_t UnitTypeLevel(uint32_t player, uint32_t type, uint32_t attribute);

// Picture-variant rules of the rules script: per player and type up to 20
// rules {attribute 1, level 1, picture state, attribute 2, level 2}.
struct UnitImageVariantRules {
  int32_t attribute1[20];
  int32_t level1[20];
  int32_t pictureState[20];
  int32_t attribute2[20];
  int32_t level2[20];
};
struct UnitImageVariantTable {
  UnitImageVariantRules rules[PLAYER_COUNT][UNIT_TYPE_SLOTS];
};
static_assert(sizeof(UnitImageVariantTable) == 64400);
extern UnitImageVariantTable gUnitImageVariantTable;

// The picture state to show for a player's unit type in state 0-2.
int32_t UnitImageVariant(uint32_t player, uint32_t type, int32_t state);
// The same for a unit's owner and type; state unchanged for an invalid unit.
int32_t UnitImageVariantOfUnit(uint32_t unit, int32_t state);

// True when the player meets the ABOMB rule (a unit type's attribute at its
// level at least the threshold). False while no rule names a unit type.
bool HasAtomicBomb(uint32_t player);
