#pragma once
// The calls the movement rules make into movement rules that other parts of
// the program build: the interception test of a move step. Each is a
// function pointer of gMovementHooks holding a stand-in with the least
// behaviour its owner promises; the owner installs its own function when it
// lands, e.g.
//     gMovementHooks.MoveStep = MoveStep;
// A pointer is never null: ResetMovementHooks() puts every stand-in back.

#include <cstdint>

struct MovementHooks {
  // The interceptors that can fire on the unit (0: the current player
  // without unit rules) as it crosses from -> to on a move toward
  // destination in the mode; execute fights them, fog is the Fog of War
  // option of the player asking, aheadOnly leaves out the departure area's
  // interceptors, quiet suppresses the display. Returns how many were found.
  // Stand-in: no unit ever intercepts (0).
  uint32_t (*MoveStep)(uint32_t unit, uint32_t destination, uint32_t from, uint32_t to, uint32_t mode,
                       bool execute, bool fog, bool aheadOnly, bool quiet);
};

extern MovementHooks gMovementHooks;

// Puts every stand-in back.
void ResetMovementHooks();

// Installs the movement rules where the lower layers call them: the kept
// unit paths and the distance cache (forgotten on a pick-up, a recount, a new
// game, a load and a change of ports). Called by InstallRulesHooks.
void InstallMovementHooks();
