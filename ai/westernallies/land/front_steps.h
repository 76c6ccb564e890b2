#pragma once
// The Western Allies' front steps: the recapture of their areas Germany
// has taken, the front of their bases against Japan, and the walk along the
// front chain that attacks German and Japanese areas and garrisons the
// Western Allied areas facing them.

#include <cstdint>

// The three front operations in their order; state is the turn state.
// Returns 0.
int32_t WaFrontSteps(uint32_t* state);
// Retakes the listed Western Allied areas Germany holds; mode is handed to
// the assaults. Returns 0.
int32_t WaRetakeAreasFromGermany(int32_t mode, uint32_t* state);
// The walk along the front chain.
void WaReinforceFrontAreas();

// The fixed lists, registered with the plan-table check.
void WaRegisterFrontStepTables();
