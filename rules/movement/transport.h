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
