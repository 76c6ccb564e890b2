#pragma once
// The fixed area tables of the Western Allied war in the Pacific as data,
// registered with the plan-table check when the plan is installed. A walk
// passes over a row whose ids do not fit their kind on the loaded map.

#include <cstdint>

#include "ai/shared/plans/plan_tables.h"

// An island route: the land objective, the sea it is approached from and
// the sea beside it, row by row from the base at 285 to Japan's home.
struct WaIslandRoute {
  AiPlanIdList objectives;
  AiPlanIdList approaches;
  AiPlanIdList seas;
};
bool WaRowUsable(const WaIslandRoute& route, uint32_t row);

// The island routes walked before 1944 and from 1944 on.
extern const WaIslandRoute kWaIslandRoute1943;
extern const WaIslandRoute kWaIslandRoute1944;

// The objective chain of the campaign from 1944, from Japan's home outward:
// the land area and the sea area beside it.
struct WaObjectiveChain {
  AiPlanIdList lands;
  AiPlanIdList seas;
};
extern const WaObjectiveChain kWaObjectiveChain;

// The routes of the advance before 1944 (land areas and a few sea areas
// between them, in order).
extern const AiPlanIdList kWaAdvanceRoute1;
extern const AiPlanIdList kWaAdvanceRoute2;
extern const AiPlanIdList kWaAdvanceRoute3;
// The areas whose defenders decide whether 230 is garrisoned.
extern const AiPlanIdList kWaGroup223;

// Registers every table above with the plan-table check.
void WaRegisterPacificTables();
