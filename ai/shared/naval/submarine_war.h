#pragma once
// Germany's submarine war on Western Allied shipping, and the spreading of
// a side's submarines into empty seas.

#include <cstdint>

#include "ai/shared/plans/plan_tables.h"

// The target and base lists of the submarine war.
extern const AiPlanIdList kNavalWarTargetsA, kNavalWarTargetsB, kNavalWarBasesB, kNavalWarTargetsC,
    kNavalWarTargetsD, kNavalWarBasesD, kNavalWarTargetsE;

// One pass of the submarine war at stage 1, 2 or 3 (a higher stage accepts
// weaker odds and more escorts).
void GermanNavalWar(uint32_t stage);

// Every area holding more than one of the player's submarines spreads them.
void AiSpreadSubmarines(uint32_t player);
// Sends one of the player's submarines from the area into each empty
// neighbouring sea area, keeping at least one.
void AiSpreadSubmarinesFromArea(uint32_t area, uint32_t player);

// The German submarine moves the war is made of (exposed for the tests).
// Dispatch: at most `budget` unspent submarines that reach the target within
// 4 movement; the number moved.
int32_t NavalWarDispatch(uint32_t base, uint32_t target, int32_t budget);
// Batch move: up to n of the player's submarines; the number moved.
int32_t NavalWarBatchMove(uint32_t from, uint32_t to, int32_t n, uint32_t player);
