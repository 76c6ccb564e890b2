#pragma once
// Who may carry whom, and how a unit placed in an area finds or leaves its
// carrier: land units and supply ride on transport fleets, carrier air
// groups on carrier fleets, infantry, militia, airborne and supply on heavy
// bombers. A unit only ever boards a carrier of its own owner.

#include <cstdint>

// Carrying rule bits.
inline constexpr uint32_t BOARD_CARRY = 1;          // plain carrying
inline constexpr uint32_t BOARD_CARRIER_OPS = 2;    // carrier operation
inline constexpr uint32_t BOARD_AIR_DROP = 4;       // an air drop
inline constexpr uint32_t BOARD_FROM_CARRIER = 8;   // operation from a carrier

// The carrying rule of the pair by types (0: never).
uint32_t BoardRule(uint32_t carrierType, uint32_t unitType);
// The rule for the two units: both in the same area (the held unit counts
// in the area it was picked up from), the unit not moved this turn unless
// its first step was strategic, and with checkCapacity the carrier's free
// capacity at least the unit's transport weight. 0 when it may not board.
uint32_t CanBoard(uint32_t carrier, uint32_t unit, bool checkCapacity);
// A carrier of the unit's owner in the area with room for it (with
// carrierFleetsOnly a carrier fleet for a carrier air group); a carrier air
// group prefers a carrier fleet to a transport fleet. 0 when none.
uint32_t FindFreeCarrier(uint32_t area, uint32_t unit, bool carrierFleetsOnly);
// A unit placed in the area boards or leaves a carrier there; true when it
// was (re)loaded at sea.
bool AssignTransport(uint32_t unit, uint32_t area, bool keepCarrier);
// A carried unit placed in the area leaves a carrier it may not stay on.
void CheckCarriedOnEnter(uint32_t unit, uint32_t area);

// The transport fleets a convoy operation moved: the count, then the ids.
inline constexpr uint32_t CONVOY_LIST_UNITS = 2000;
struct ConvoyUnitList {
  uint32_t count;
  uint32_t units[CONVOY_LIST_UNITS];
};

// The key a convoy task from -> to gives its transport fleets
// (UnitRecord.convoyRoute); the return leg adds 1000000.
inline constexpr uint32_t CONVOY_RETURN_LEG = 1000000;
uint32_t ConvoyRouteKey(uint32_t from, uint32_t to, bool returnLeg);

// The computer opponent's convoy: the player's transport fleets are gathered
// along the naval route from -> to (sea areas; equal ends gather in that one
// area) until every area of it holds the need in transport capacity
// (amphibious capacity on the return leg). Fleets already there count with
// what they have not lent (everything with ignoreUsed) and take the route's
// key; free fleets nearer than maxDistance are moved in and listed in out
// (may be null). Each route area's wanted count of transport fleets in the
// computer opponent's garrison table becomes 1. Returns 1 when the need is
// covered everywhere, 0 when the convoy is impossible (an end not at sea or
// holding other players' combat units, no naval route), else minus the
// capacity still missing summed over the route.
int32_t MoveTransportsBySea(uint32_t player, uint32_t from, uint32_t to, int32_t need, bool returnLeg,
                            int32_t maxDistance, bool ignoreUsed, ConvoyUnitList* out);
