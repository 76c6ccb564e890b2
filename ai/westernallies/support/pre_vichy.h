#pragma once
// The Western Allies' war in the west before Vichy is established (1939
// and 1940): attacks on Germany's border areas, the garrisons of the front
// areas 63 and 64 and of the bases around them, and, when Germany's attack
// on the front looks overwhelming in 1940, the pull-back: the lift of
// transports and fleets, the evacuation of the Western Allies' other
// nations from French areas and the guard of the home areas. Every call
// ends with the first-turn construction holds (or their release).

#include <cstdint>

void WaPreVichyCampaign();
void WaEvacuateFrance();
void WaFirstTurnHolds();

// The construction holds of the 1939 opening. A unit held by the plan
// carries this frozen byte (any value but 0 holds it), so that a release
// frees only the plan's own holds and never a freeze of another rule (a
// scenario's late units, production balancing, a person's hold).
inline constexpr uint8_t kWaBuildHoldMark = 3;
// Holds the Western Allied units of the type under construction in the
// build area with a build counter of at least leastCounter (as AiHoldBuilds)
// and marks the ones it held; the number held.
int32_t WaHoldBuilds(uint32_t buildArea, uint32_t type, int32_t leastCounter);
// True while the 1939 build hold of carriers and heavy bombers in 24 and 25
// (turns 1 and 2 of a game of 1939) applies to the unit.
bool WaHeldBy1939CarrierHold(uint32_t unit);
// Frees every Western Allied unit the plan holds, but those the 1939
// carrier hold keeps this turn; the number freed.
int32_t WaReleaseBuildHolds();
