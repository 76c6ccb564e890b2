#pragma once
// The Western Allied convoy plan: eleven convoy lanes, each a chain of sea
// areas that hold transports reserved under the lane's task, the passes that
// clear the sea lanes of enemy ships and aircraft, the supply runs to China
// and the Soviet Union, and the Pacific half that follows the joint targets.
//
// A lane's transports are reserved under the lane's id (1-11) with their
// pair's position as priority (99 for a stop-gap, never released); the
// transport wants of their sea areas keep later gatherings off them.

#include <cstdint>

// The lanes by id, each with the transports wanted in each of its seas.
void WaConvoysTo295And308(int32_t n);  // 1
void WaConvoysTo295And263(int32_t n);  // 2
void WaConvoysTo295And297(int32_t n);  // 3
void WaConvoysTo318And315(int32_t n);  // 4
void WaConvoysTo25And42(int32_t n);    // 5
void WaConvoysTo25And99(int32_t n);    // 6
void WaConvoysTo139And80(int32_t n);   // 7
void WaConvoysTo159And174(int32_t n);  // 8
void WaConvoysTo319And112(int32_t n);  // 9
void WaConvoysTo317And56(int32_t n);   // 10
void WaConvoysTo317And42(int32_t n);   // 11
// The lane with that id (1-11); nothing for another id.
void WaRunConvoyLane(uint32_t lane, int32_t n);

// Up to `need` unreserved Western Allied transports into the area (a sea
// area or a port), nearest rings first; the number that arrived.
int32_t WaLaneGatherTransports(uint32_t area, int32_t need);

// The sea-lane passes.
void WaClearLanesVsJapan();
void WaAtlanticLanes();
void WaClearSeaLanes1();
void WaClearSeaLanes2();

// Once Vichy is established: one more lane and a concentration of forces
// on the first area that applies.
void WaLateRoutes();
// Strategic transfers into the area from the home ports; the last one's
// result.
int32_t WaConcentrateOnArea(uint32_t area);

void WaConvoyPlan();
