#pragma once
// The production tally: stages 1-3 of computer production. It counts every
// unit in play per player and type (and outside frozen areas), the producing
// player's units under construction, and per area the strengths around it,
// its installation value, coast and factories and the spare production of
// the player's factory areas. The work is spread over passes by the units
// and areas examined (never by the clock); the totals are those of one
// unbroken run.

#include <cstdint>

#include "rules/hooks/ai_hooks.h"

// Units examined in one pass of stage 2, and areas in one pass of stage 3.
inline constexpr uint32_t AI_TALLY_UNITS_PER_PASS = 3000;
inline constexpr uint32_t AI_TALLY_AREAS_PER_PASS = 100;

// One pass of the tally: word 0 stage 1 starts afresh, 2 and 3 go on at the
// unit or area in word 1; returns word 0 = 2 or 3 to go on, 0 when done.
// Words 2 to 9 come back unchanged.
AiTurnWords AiTallyForces(uint32_t player, AiTurnWords words);
// The same with other pass sizes (at least 1 each).
AiTurnWords AiTallyForcesInPasses(uint32_t player, AiTurnWords words, uint32_t unitsPerPass, uint32_t areasPerPass);

// Adds to a 16-bit strength sum, stopping at 65535.
void AddSaturated(uint16_t& sum, int64_t value);
