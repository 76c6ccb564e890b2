#pragma once
// Germany's defence chain: a fixed chain of fall-back areas leading back
// from the fronts toward the home areas. The German fronts and the shared
// front pass follow it from a front area; at each German-held link that an
// enemy's land forces border the link's strongest enemy neighbour is
// attacked and the link reinforced.

#include <cstdint>
#include "ai/shared/plans/plan_tables.h"

// The chain, searched in this order (checked against the map when a game
// starts; its links need not join neighbours).
extern const AiPlanChain kGermanDefenceChain;

// Follows the chain from the area (the area itself neither tested nor
// reinforced): the first link that is not German-held, the German-held link
// that stays gravely threatened (attack potential above 60) after its
// reinforcement, or 0 when the chain ends.
uint32_t GermanDefenceChain(uint32_t area);
