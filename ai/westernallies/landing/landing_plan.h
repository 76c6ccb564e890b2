#pragma once
// The Western Allied sea bridge of the war against Germany and the helpers
// that assemble and land invasion forces.
//
// The landing plan walks a fixed table of routes between areas the Western
// Allies hold (source, target, the landing sea beside the target) twice a
// call, feeding forces from the home and Mediterranean bases into the areas
// the invasions have taken: by an amphibious move, or for the long routes
// into southern France, Italy and the Channel coast by a convoy bridge laid
// from the source's sea to the landing sea.

#include <cstdint>

#include "ai/westernallies/wa_tables.h"

// The landing table: target, source and landing sea of each route, in the
// order the plan walks them (repeated routes run where they stand).
extern const WaRouteTable kWaLandingRoutes;
inline constexpr uint32_t kWaLandingRouteCount = 51;

// Registers the landing table (and the invasion steps' tables) with the
// plan-table check.
void WaRegisterLandingTables();

// The sea the forces of the source leave by toward the target; before 1944
// the Channel (26) is replaced by the sea off Gibraltar (27). 0 when the
// source has no sea neighbour.
uint32_t WaDepartureSea(uint32_t source, uint32_t target);
// A convoy bridge from the departure sea to the landing sea: transports
// laid along the route (25 within distance 12, else 5 within 15), the
// route's reservations then cleared. The last answer of the convoy rule
// (above 0: served); 0 without both seas.
int32_t WaConvoyBridge(uint32_t departure, uint32_t landing);

// The sea bridge: nothing before 1941 or once Germany is out of the game.
void WaLandingPlan();

// Assembles an invasion force against the objective (held by the Soviet
// Union while it is at war with us, else by Japan) in the staging area:
// the staging area's wants are set and units gathered into it from within
// distance 30.
void WaPrepareInvasionForce(uint32_t objective, uint32_t staging);
// The same against Japan, gathering from within distance 18.
void WaPrepareInvasionForce1945(uint32_t objective, uint32_t staging);

// A small seaborne assault on the target (held by a side we are at war
// with) from the source: one militia and one infantry unit, carried by
// transports first brought into the two sea areas.
void WaAssaultFromSea(uint32_t target, uint32_t targetSea, uint32_t source, uint32_t sourceSea);
