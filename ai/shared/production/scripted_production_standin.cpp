// Until the per-nation plans are written, a player's plan orders nothing.
#include "ai/shared/production/scripted_production.h"

void AiScriptedProduction(uint32_t, AiTurnWords&) {}
