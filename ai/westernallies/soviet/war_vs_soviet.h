#pragma once
// The Western Allies' war against the Soviet Union (the games from 1946 on):
// the redeployment of the first turn, the dated list of operations, the
// guard of the Far East, the carrier raids and the bombing of Soviet
// industry, the defence of area 24 and of the front areas, the operation
// from area 46, the fleet moves of the turn's tail, the front chain walked
// in four modes, and the garrisons against the Soviet Union once Germany is
// out. None keeps state of its own; attacks go only at areas of a side the
// Western Allies are at war with.

#include <cstdint>

#include "ai/shared/plans/plan_tables.h"

void WaPostwarRedeployment();
void WaPostwarOperations();
int32_t WaSovietFarEastStrength();
void WaGuardFarEastAreas();
void WaCarrierRaidsVsEnemy(uint32_t enemy);
void WaPostwarAttacks();
int32_t WaFleetMovesWest();
int32_t WaFleetMovesEast();
void WaPostwarArea46();
void WaPostwarDefence();
void WaGuardAgainstSoviet();
void WaFrontPassVsSoviet(uint32_t mode);

// The Soviet Union's points of the victory areas it holds and threatens
// this turn (as ComputeVictoryPoints keeps them).
int32_t WaSovietVictoryAreaPoints();

// The front chains: chain A for mode 1, chain B for modes 2-4; an area met
// twice is visited twice.
extern const AiPlanIdList kWaSovietFrontChainA;
extern const AiPlanIdList kWaSovietFrontChainB;

// Registers the post-war steps' tables with the plan-table check.
void WaRegisterSovietWarTables();
