/*
 * Supplies an empty keyword list, so this family adds no keywords.
 */
#include "game/scenario_families.h"

std::span<const ScenarioKeyword> AreaKeywords() { return {}; }
