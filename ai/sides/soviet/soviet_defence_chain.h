#pragma once
// The Soviet defence chain: a fixed chain of fall-back areas leading back
// from the western and far-eastern fronts. The Soviet plan and the shared
// front pass follow it from a front area; at each Soviet-held link that an
// enemy's land forces border the strongest enemy neighbour is attacked and
// defenders are gathered.

#include <cstdint>
#include "ai/shared/plans/plan_tables.h"

// The chain, searched in this order (checked against the map when a game
// starts; its links need not join neighbours).
extern const AiPlanChain kSovietDefenceChain;

// Follows the chain from the area: the first link that is not Soviet-held,
// the Soviet-held link where the enemy's attack potential stays above 4
// after the defenders gathered, or 0 when the chain ends (also when the
// area has no link). Germany is met while it is in the game; the second
// enemy is the Western Allies while the Soviet Union is at war with them,
// else Japan, and only while at war.
uint32_t SovietDefenceChain(uint32_t area);
