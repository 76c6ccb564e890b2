#pragma once
// The calls the movement rules make into movement rules that other parts of
// the program build: the interception test of a move step. Each is a
// function pointer of gMovementHooks holding a stand-in with the least
// behaviour its owner promises; the owner installs its own function when it
// lands, e.g.
//     gMovementHooks.MoveStep = MoveStep;
// A pointer is never null: ResetMovementHooks() puts every stand-in back.

#include <cstdint>
#include <vector>

struct MovementHooks {
  // The interceptors that can fire on the unit (0: the current player
  // without unit rules) as it crosses from -> to on a move toward
  // destination in the mode; execute fights them, fog is the Fog of War
  // option of the player asking, aheadOnly leaves out the departure area's
  // interceptors, quiet suppresses the display. Returns how many were found.
  // Stand-in: no unit ever intercepts (0).
  uint32_t (*MoveStep)(uint32_t unit, uint32_t destination, uint32_t from, uint32_t to, uint32_t mode,
                       bool execute, bool fog, bool aheadOnly, bool quiet);
  // Moves up to count of the player's supply units into the neighbours of
  // area (or into target) for the unit; the units moved go into moved.
  // Returns the count still missing; when it is above 0 nothing stays moved.
  // Stand-in: nothing is moved (count).
  int32_t (*MoveSupplyToArea)(uint32_t unit, int32_t count, std::vector<uint32_t>* moved, uint32_t area,
                              uint32_t target, uint32_t player, uint32_t onlyArea, bool recount);
};

extern MovementHooks gMovementHooks;

// Puts every stand-in back.
void ResetMovementHooks();

// Installs the movement rules where the lower layers call them: the kept
// unit paths and the distance cache (forgotten on a pick-up, a recount, a new
// game, a load and a change of ports). Called by InstallRulesHooks.
void InstallMovementHooks();
