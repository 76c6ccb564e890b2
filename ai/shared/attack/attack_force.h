#pragma once
// Attack force selection and the attacks of a side plan from areas it names.
//
// A pick clears the rows of its source areas in the wanted-garrison table,
// then walks unit types in a fixed order and, within a type, the unit table
// in id order, adding the attacker's own units one at a time and asking the
// combat estimate after each; it stops a type once the estimate is won for
// certain (above 99) or when the target holds no defending combat units (the
// first unit counts as a certain win). Each picked unit is counted in its
// source area's row, which the attack then reads as the number of units of
// each type to send. The picks return an attack score: with the last
// estimate's win rate w, mean damage dealt x and taken y (at least 1),
// base = 10 x / y (10 (x + 100) / y when w > 99), times 10 when w > 99, 3
// when w > 74, 2 when w is 50 .. 74. The plans compare scores, never odds.
//
// An attack goes in only on an area of a player at war with the attacker
// (an area the attacker already owns counts as taken); the attacks send
// fighters first, then bombers, airborne drops, armor and the land units,
// order the battle and report whether the area changed hands. No attack
// repeats: each operation makes at most one battle.

#include <cstdint>

int32_t AiPickAttackForce(uint32_t source, uint32_t target, bool armor, bool air, bool infantry);
// The attacker is source 1's owner (or the next source's when that is the
// Neutral player or the defender); each unit counts in its own source's row;
// the fighter and flak limits read source 1's row; a lost estimate scores
// its base instead of 0.
int32_t AiPickAttackForceTwo(uint32_t source1, uint32_t source2, uint32_t target, bool armor, bool air,
                             bool infantry);
int32_t AiPickAttackForceThree(uint32_t source1, uint32_t source2, uint32_t source3, uint32_t target, bool armor,
                               bool air, bool infantry);
// The force the gathering area's owner would gather into it from anywhere
// (units outside the area only where their area spares them) until the
// estimate's win rate exceeds the threshold; the result is the gathering
// area's row, which is not cleared first. An airborne unit is wanted too when
// air units may go, a heavy bomber was picked and the target lies at air
// distance exactly 2.
void AiPickAttackForceNear(uint32_t gathering, uint32_t target, bool armor, bool air, bool infantry,
                           int32_t threshold);

// Infantry, militia, artillery and flak (fighters and tactical bombers as
// cover) on a score above 9; true when the attacker owns the target after.
bool AiAssaultFromArea(uint32_t source, uint32_t target);
// Armor and air, with an airborne drop, on a score of at least 15.
bool AiCombinedAssaultFromArea(uint32_t source, uint32_t target);
// Everything picked, on a score of at least 11 (two areas: above 9; three
// areas: at least 15). On success the source rows are cleared but their
// militia wants.
bool AiAttackFromOneArea(uint32_t source, uint32_t target);
bool AiAttackFromTwoAreas(uint32_t source1, uint32_t source2, uint32_t target);
bool AiAttackFromThreeAreas(uint32_t source1, uint32_t source2, uint32_t source3, uint32_t target);

// The number of combat estimates the picks have asked for since start-up.
uint64_t AiAttackForceEstimates();
