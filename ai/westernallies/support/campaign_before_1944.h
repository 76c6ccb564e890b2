#pragma once
// The Western Allies' Mediterranean campaign before 1944: a naval station
// in sea area 74 with its air base in area 76 (or, when it cannot be
// formed, the fleets back to area 80 and sea area 81), then either the
// fleets pushed back through 59, 371, 27 and 21 while Germany holds area 58,
// or the taking of area 61 as the base of a fleet in sea area 59. Where the
// fleet concentrates is left in gWaFleetSeaArea for the fleet steps.

#include <cstdint>

void WaCampaignBefore1944();

// The transport fleets wanted to land `infantry` units: ten for each
// Amphibious capacity of a transport, at least one while infantry is
// wanted; none when the capacity is below 1 (no landing).
int32_t WaTransportsForInfantry(int32_t infantry, int32_t amphibious);
