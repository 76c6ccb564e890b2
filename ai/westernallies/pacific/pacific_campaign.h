#pragma once
// The Western Allied campaign against Japan from 1944: the island
// objectives up to Japan's home areas 209 and 212, the landings on the two
// home areas from a forward base (216 or 373), supply up the chain, strikes
// on Japanese fleets and installations and the final fleet concentration.

#include <cstdint>

// One run of the campaign (the turn script's state is not read). Returns 0.
uint32_t WaPacificCampaign(uint32_t state[10]);
// Sets the garrison wants at the staging area and its sea from the
// objective's defenders; the transport fleets needed to land the wanted
// infantry (0 when the side's transports carry nothing).
int32_t WaObjectiveWants(uint32_t objective, uint32_t objectiveSea, uint32_t staging, uint32_t stagingSea);
// The bombing of Japan's home areas while the United States is at war with
// Japan; leaves the strike mode at installations.
void WaStrategicBombingJapan();
