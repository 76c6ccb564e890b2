#pragma once
// The Western Allied transport fleets outside the convoy lanes: sending
// free transports to an area, the Pacific and Indian Ocean upkeep, the
// peacetime shuffle in the Pacific, the gathering at 158 and the release of
// the Pacific transports late in the war.

#include <cstdint>

// Up to count of the player's free transport fleets into the area from
// within the greatest sea distance, in three passes (the third only for a
// distance of 99); each moved fleet leaves its convoy route.
void AiSendTransportsTo(uint32_t to, int32_t count, int32_t greatestDistance, uint32_t player);
void WaTransportUpkeep();
void WaTransportShuffle();
void WaGatherTransportsAt158();
void WaReleasePacificTransports();
