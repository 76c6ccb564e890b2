#pragma once
// The per-nation production plans of the computer opponent: dated opening
// builds and research and standing orders, run by computer production after
// the supply survey.

#include <cstdint>

#include "rules/hooks/ai_hooks.h"

void AiScriptedProduction(uint32_t player, AiTurnWords& words);
