// War, surrender and victory rules: the scenario keywords of this family.
#include "game/scenario_keywords.h"

std::span<const ScenarioKeyword> WarKeywords() { return {}; }
