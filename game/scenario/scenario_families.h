#pragma once
// The keyword families of the scenario files that the parser's own files
// define (the other families are declared in scenario_keywords.h).

#include <span>

#include "game/scenario/scenario_keywords.h"

// AREADATA_FILE, REGIONLOC_FILE, DATA, INCLUDE_NEW, INCLUDE.
std::span<const ScenarioKeyword> FileKeywords();
// The map areas: REGION and the lines of the current region, pools, war
// flags, frozen conditions, garrison rules and victory values.
std::span<const ScenarioKeyword> AreaKeywords();
// Unit types, production and research.
std::span<const ScenarioKeyword> UnitKeywords();
