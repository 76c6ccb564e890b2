#pragma once
// Small economy rules the production screens, the lend-lease pop-up, the
// rules scripts and the computer opponent call: buying research steps, the
// tally of a player's production queue, and how much supply may be lent to
// each ally this turn.

#include <cstdint>

#include "game/records/ids.h"

// Supplies given to each player this turn through lend-lease.
extern uint32_t gLendLeaseGiven[PLAYER_COUNT];

// Buys up to steps research points for the type's attribute, within the
// purchase bound, building research points where none are held. Returns the
// steps not bought.
int32_t BuyResearch(uint32_t player, int32_t unitType, int32_t attribute, int32_t steps);
// The rules script's action: BuyResearch without its result.
void BuyResearchByRule(uint32_t player, int32_t unitType, int32_t attribute, int32_t steps);

struct ProductionTally {
  uint32_t total;
  uint32_t player;
  uint32_t area;                       // 0 = all
  uint32_t remainingFilter;            // 0 = any
  uint32_t counts[UNIT_TYPE_SLOTS];    // not frozen; type 21 holds the research points with filter 1
  uint32_t frozen[UNIT_TYPE_SLOTS];
};
static_assert(sizeof(ProductionTally) == 50 * 4);

// Counts the player's units under construction (in the area, with the
// remaining cost, showing the flag nation, when given). Returns the total.
uint32_t TallyProductionQueue(uint32_t area, uint32_t player, uint32_t remainingFilter, ProductionTally* out,
                              uint32_t flagNation);
// Raises (never lowers) each ally's lend-lease limit for the current player:
// 50 across a rail border, else 10 across any border. Returns 0.
int32_t LendLeaseLimits(uint32_t limits[PLAYER_COUNT]);
// The area is the player's and holds one of its factories.
bool AreaHasOwnFactory(uint32_t player, uint32_t area);
