/*
 * Storage for both research tables, zero-filled until other code writes them.
 */
#include "game/records/research_tables.h"

int16_t gResearchCost[UNIT_TYPE_SLOTS][ATTRIBUTE_COUNT];
int16_t gResearchAdjust[UNIT_TYPE_SLOTS][ATTRIBUTE_COUNT];
