#pragma once
// The carrier operation of a side against or for an area.

#include <cstdint>

// Checks that a small convoy can reach the sea beside the area (or its
// port's sea) from the side's return area, gathers carrier, heavy and light
// fleets and bombers there, sends supply into the area when the side may,
// and writes the wants of a forward base into the area's row. Sets
// gAiFocusArea.
void AiCarrierStrike(uint32_t area, uint32_t player);
