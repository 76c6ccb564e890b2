// Political events: the scenario keywords of this family.
#include "game/scenario_keywords.h"

std::span<const ScenarioKeyword> PoliticalEventKeywords() { return {}; }
