#pragma once
// The two research tables that live beside the game-state block and are saved
// with the game: the cost percentage of each unit type's attribute and the
// research steps bought so far this production.

#include <cstdint>

#include "game/records/ids.h"

// Cost percentage per type and attribute; 0 reads as 100 (and is stored as
// 100 once read by the research rules).
extern int16_t gResearchCost[UNIT_TYPE_SLOTS][ATTRIBUTE_COUNT];
// Research steps bought this production per type and attribute.
extern int16_t gResearchAdjust[UNIT_TYPE_SLOTS][ATTRIBUTE_COUNT];
static_assert(sizeof(gResearchCost) == 782);
static_assert(sizeof(gResearchAdjust) == 782);
