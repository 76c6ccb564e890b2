#pragma once
// The Western Allies' short support steps of the war against Germany and
// Italy in Europe: the operation around sea area 81 against area 46, the
// shipments into the group of 14 areas around area 80, the garrison of the
// home areas 24 and 25 against a German landing, the air defence of area
// 25 (England), the transfers home once Japan is out, the
// garrison wants of the Atlantic and Mediterranean bases, and one attack on
// a target over a sea area from a base. Each is a fixed script over area ids
// of the area data file; none keeps state of its own. Attacks and strikes
// go only at areas of a side the Western Allies are at war with.

#include <cstdint>

#include "ai/shared/plans/plan_tables.h"

void WaAttackArea46();
void WaShipToAreaGroup();
void WaGuardAreas24And25();
void WaAirDefenceArea25();
void WaTransferPairs();
void WaAttacks56And58();
void WaAttackPair(uint32_t target, uint32_t seaArea, uint32_t base);

// The shipment routes of WaShipToAreaGroup: source, destination and sea.
struct WaShipmentRoutes {
  AiPlanIdList sources;
  AiPlanIdList destinations;
  AiPlanIdList seas;
};
extern const WaShipmentRoutes kWaShipmentRoutes;
// The areas whose German transport fleets size the guard of 24 and 25.
extern const AiPlanIdList kWaLandingWatch;
// The transfer pairs of WaTransferPairs: destination and source.
extern const AiPlanIdList kWaTransferDestinations;
extern const AiPlanIdList kWaTransferSources;
// The areas of the base garrison table of WaAttacks56And58.
extern const AiPlanIdList kWaBaseGarrisonAreas;

// The garrison wants of one base (type, want), at most five.
struct WaBaseWant {
  uint32_t type;
  int32_t want;
};
struct WaBaseGarrison {
  uint32_t area;
  WaBaseWant wants[5];
  uint32_t count;
};
extern const WaBaseGarrison kWaBaseGarrisons[8];

// Registers the support steps' tables with the plan-table check.
void WaRegisterEuropeSupportTables();
