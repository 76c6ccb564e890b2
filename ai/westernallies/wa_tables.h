#pragma once
// The fixed area tables of the Western Allied fleet, base and Pacific steps
// as data, registered with the plan-table check when the plan is installed.
// A walk passes over a row whose ids do not fit their kind on the loaded map.

#include <cstdint>

#include "ai/shared/plans/plan_tables.h"

// Rows of two or three columns: a row may be used when every column's id
// fits its kind.
struct WaPairTable {
  AiPlanIdList destinations;
  AiPlanIdList sources;
};
struct WaRouteTable {
  AiPlanIdList destinations;
  AiPlanIdList sources;
  AiPlanIdList seas;
};
bool WaRowUsable(const WaPairTable& table, uint32_t row);
bool WaRowUsable(const WaRouteTable& table, uint32_t row);

// Fleet control: the areas where German fleets are looked for, in order.
extern const AiPlanIdList kWaFleetWatchList;
// Fleet control: the sea areas it deploys into.
extern const AiPlanIdList kWaFleetSeas;

// The bases a surplus ship is sent to from 1944, in order (after the joint
// target).
extern const AiPlanIdList kWaFleetBases;
// The submarines' Pacific targets.
extern const AiPlanIdList kWaSubmarineTargets;
// The island hop toward 295: destination, source and the sea leg; the late
// column marks the rows still used from 1944 on.
extern const WaRouteTable kWaGatherRoutes;
extern const bool kWaGatherRouteLate[];
// The Pacific areas the forces leave once Japan is out.
extern const AiPlanIdList kWaWithdrawalSources;

// The forward chains: destination and source of each pair.
extern const WaPairTable kWaForwardChain;
extern const WaPairTable kWaForwardChainTheatre5;
// The convoys to the bases of theatre 5: destination, source, sea.
extern const WaRouteTable kWaTheatre5Routes;

// Registers every table above with the plan-table check.
void WaRegisterPlanTables();
