// Sides, nations, politics and war readiness: the scenario keywords of this family.
#include "game/scenario_keywords.h"

std::span<const ScenarioKeyword> SideKeywords() { return {}; }
