#pragma once
// Computer research: what a computer player's production does not spend on
// units goes to research. The continue phase keeps up the researches the
// player has put points into, up to their target level and by priority; the
// new phase starts the best research of the scenario's AI_RESEARCH list.
// AiBuyResearch lets a turn plan buy research points with supplies.

#include <cstdint>

#include "game/records/ids.h"
#include "game/records/records.h"
#include "rules/hooks/ai_hooks.h"

// Priorities of the researches in progress (not saved: rebuilt on turn 1 and
// whenever a research is started).
extern int32_t gAiResearchPriority[PLAYER_COUNT][UNIT_TYPE_SLOTS][ATTRIBUTE_COUNT];
// The level a research is pursued to (saved in the game-state block, where
// the research phase clears it when the level rises).
int32_t AiResearchTarget(uint32_t player, uint32_t type, uint32_t attribute);
void SetAiResearchTarget(uint32_t player, uint32_t type, uint32_t attribute, int32_t level);

// Buys research steps within the budget (no step is bought with a budget
// below 1); each step bought lowers word 6. Returns the steps bought.
int32_t AiSpendResearch(uint32_t player, int32_t budget, AiTurnWords& words);

// Buys research points of the type's attribute up to the wanted points (at
// most 2 x the points held + 1), paid with supplies: from the bank when the
// player banks supply, else with supply units in its home area; free when
// supplies are not required. The points rise only by what was paid.
// Returns the points added.
int32_t AiBuyResearch(uint32_t player, uint32_t unitType, uint32_t attribute, int32_t wanted);
