#pragma once
// What the movement rules tell combat: where a unit that must leave an area
// can go (a retreat, or a damaged unit on its way to a factory for repair),
// whether an attacker brings all four arms against a defender who does not,
// and whether an area's owner still has a working rail line there.

#include <cstdint>

// Retreat flags.
inline constexpr uint32_t RETREAT_NO_SEA = 0x1;             // no sea area on the route
inline constexpr uint32_t RETREAT_SEA_WITH_SUPPLY = 0x2;    // a sea area only where the owner has supply units
inline constexpr uint32_t RETREAT_BY_TRANSPORT = 0x4;       // every other area a sea area with an own transport
inline constexpr uint32_t RETREAT_THROUGH_SUPPLY = 0x8;     // only areas holding the owner's supply units
inline constexpr uint32_t RETREAT_ANY_OWN_AREA = 0x10;      // any enterable own area within reach
inline constexpr uint32_t RETREAT_NEIGHBOUR_ONLY = 0x20;    // with 0x10: a neighbour of the unit's area
inline constexpr uint32_t RETREAT_NEAREST_ON_ROUTE = 0x100; // the nearest acceptable area along the route
inline constexpr uint32_t RETREAT_TO_TARGET = 0x400;        // the target itself; the unit becomes damaged
inline constexpr uint32_t RETREAT_AHEAD_ONLY = 0x800;       // interception tested without the departure area

// Where the unit can go in the mode, 0 when nowhere.
uint32_t FindRetreatArea(uint32_t unit, uint32_t mode, uint32_t flags, bool allowFrozen, bool allowSea);

// The combined-arms state of the current attack.
extern uint8_t gCombinedArmsBonus;
extern uint8_t gCombinedArmsLand;
extern uint8_t gCombinedArmsNation[50];
extern uint32_t gCombinedArmsInfantry[50];
// Records, before an attack on the area, whether the attacker brings all
// four arms (infantry, air, artillery, armor) against a defender who does
// not.
void SetCombinedArmsState(uint32_t attacker, uint32_t area);
// Whether the attack would have the combined-arms bonus (gCombinedArmsBonus
// of SetCombinedArmsState), changing nothing.
bool CombinedArmsBonusFor(uint32_t attacker, uint32_t area);

// The area holds a rail line of its owner, not reserved, with damage below 2.
bool AreaHasWorkingRail(uint32_t area);
