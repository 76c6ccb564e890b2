/*
 * Holds the one definition of the scratch list that convoy moves share.
 */
#include "ai/shared/tables/ai_tables.h"

ConvoyUnitList gAiConvoyUnitList;
