#pragma once
// Opportunity combat: the one-sided fire of an enemy unit at a unit moving
// past it. The interception step of movement finds the interceptors
// (CanIntercept tells whether a unit could hurt the mover at all) and makes
// each fire through OpportunityCombat, a battle of its own (stage 8) in
// which only the interceptor fires. All the opportunity combats of one
// step share one battle record; ShowInterception then tallies and reports
// them and sends the damaged units for repair.

#include <cstdint>

// The pass for which the battle record was last cleared.
extern uint32_t gBattleClearedPass;

// The interceptor fires at the target moving from -> to in the mode; kind 0
// for a move step, 2 for fire at a landing. quiet only stamps both units
// with the current pass.
void OpportunityCombat(uint32_t interceptor, uint32_t target, uint32_t mode, uint32_t to, uint32_t kind,
                       uint32_t from, bool quiet);

// Whether the unit could hurt the target (-1 or 0: no particular target)
// in the area, in the target's movement mode and with the kind.
bool CanIntercept(uint32_t interceptor, int32_t target, uint32_t area, uint32_t mode, uint32_t kind);

// The display of the interceptions fought on a step: the cue, the tallies
// of the units stamped with the pass, the repair of the damaged, the
// records and the combat report.
void ShowInterception(uint32_t unit, uint32_t from, uint32_t to);

// The unit that takes the fire aimed at the target in the battle area: at
// sea a land unit (or any unit moving strategically) is fought through its
// own transport fleet, else through its owner's first transport fleet in the
// interceptor's area (if at sea) or the battle area; the target itself
// otherwise.
uint32_t OpportunityStandIn(uint32_t interceptor, uint32_t target, uint32_t mode, uint32_t battleArea);
