#pragma once
// Western Allied fleet control: the Atlantic and northern sea lanes kept
// against Germany. Fighters, warships, heavy bombers on sea patrol and
// transports go into a fixed set of sea areas once each is cleared of German
// units, and the Atlantic fleet concentration moves forward along the seas
// 27, 371, 59, 74. The turn script runs the step three times a turn.

#include <cstdint>

// The sea area where the Atlantic fleet concentrates this turn (not saved).
// The turn script sets it to 27 at the start of each Western Allied turn;
// within the turn fleet control only moves it forward (27, 371, 59, 74), and
// 74 may be chosen again by any run.
inline uint32_t gWaFleetSeaArea = 27;

// The fleet areas of the chain, from the rear.
inline constexpr uint32_t kWaFleetChain[] = {27, 371, 59, 74};

void WaFleetControl();

// Germany has a carrier, heavy, light or submarine fleet in one of the
// fifteen Atlantic and Mediterranean areas the fleet watches.
bool WaGermanFleetsPresent();

// Every unit of the player in the area that is out of supply is supplied
// from the area itself.
void AiResupplyUnitsInArea(uint32_t area, uint32_t player);
