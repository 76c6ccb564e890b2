#pragma once
// The calls the movement rules make into combat: whether a unit can
// intercept, opportunity fire and its display. Each is a function pointer of
// gMovementHooks holding combat's own function, so that a test may put its
// own in; ResetMovementHooks() puts them back. A pointer is never null.

#include <cstdint>

struct MovementHooks {
  // The interceptors that can fire on the unit as it crosses from -> to
  // (interception.h). The program installs MoveStep itself; tests may put
  // their own in.
  uint32_t (*MoveStep)(uint32_t unit, uint32_t destination, uint32_t from, uint32_t to, uint32_t mode,
                       bool execute, bool fog, bool aheadOnly, bool quiet);

  // --- combat (rules/combat/opportunity_combat.h) ---
  // Whether the interceptor could hurt the target (-1: no particular
  // target) in the area in the mode; kind 0 for a move step, 2 for a
  // landing.
  bool (*CanIntercept)(uint32_t interceptor, int32_t target, uint32_t area, uint32_t mode, uint32_t kind);
  // The interceptor's one-sided fire at the target.
  void (*OpportunityCombat)(uint32_t interceptor, uint32_t target, uint32_t mode, uint32_t area, uint32_t kind,
                            uint32_t from, bool quiet);
  // The display of an interception fought on the step (map centred on the
  // area, cue, sound, tallies, repair of the damaged, combat report).
  void (*ShowInterception)(uint32_t unit, uint32_t from, uint32_t to);
};

extern MovementHooks gMovementHooks;

// Puts every stand-in back.
void ResetMovementHooks();

// Installs the movement rules where the lower layers call them: the kept
// unit paths and the distance cache (forgotten on a pick-up, a recount, a new
// game, a load and a change of ports). Called by InstallRulesHooks.
void InstallMovementHooks();
