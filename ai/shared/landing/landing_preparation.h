#pragma once
// Landing preparation: before a computer player attacks a coastal area from
// the sea, the sea area next to the target from which the landing is made is
// picked and cleared, an own land area is chosen as staging area, and
// transports (by a short hop, or by a convoy along the naval route) are
// brought so that enough land units can be carried. The answer is handed to
// AiPlanAttack (ai/shared/attack/land_attack.h), which gathers the force and
// fights.
//
// Writes the working context: gAiLandingSea (the embarkation sea area beside
// the staging area), gAiStagingArea (through AiChooseStagingArea) and the
// pending convoy (gAiConvoyPlayer, gAiConvoyFrom, gAiAuxSeaArea,
// gAiConvoyCapacity, gAiConvoyNeed; gAiConvoyFrom is 0 on every entry and
// stays 0 unless a convoy is set up). Every refusal answers 0; a trial convoy
// and a convoy that cannot be served are cancelled before returning, and a
// landing that fails its last check takes back the moves into the landing
// sea area and clears that area's wants.

#include <cstdint>

// The landing sea area (next to the target) to attack from, 0 when the
// landing is off. The reference area (a sea area, or a land area whose sea
// neighbour nearest the target is taken) is where the landing's naval path
// starts. When the landing sea area cannot be cleared of the defender, the
// target is struck from the air instead (AiAirStrikeOnArea) and the answer
// is 0.
uint32_t AiAttackFromStaging(uint32_t target, uint32_t player, uint32_t defender, uint32_t reference);

// Sets every entry of the area's row in gAiGarrisonTable (the level word
// included) to 0; nothing for an id outside the table.
void AiClearGarrisonRow(uint32_t area);
