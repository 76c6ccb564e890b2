#pragma once
// Starting a new game from the chosen scenario, the die slots that political
// and technology events draw from, and the attack selection the attack
// screens and the combat rules share.

#include <cstdint>

inline constexpr uint32_t DIE_SLOT_COUNT = 512;
inline constexpr uint32_t ATTACK_SELECTION_MAX = 512;

// The units chosen for the attack being prepared (not saved).
struct AttackSelection {
  uint32_t count;
  uint32_t ids[ATTACK_SELECTION_MAX];
};
// The target of that attack (not saved).
struct AttackTarget {
  uint32_t area;
  uint32_t attacker;
  uint32_t defender;
};
extern AttackSelection gAttackSelection;
extern AttackTarget gAttackTarget;

// Sets up the view, the computer players' postures and the default build
// limits, loads the scenario chosen in gSelectedScenario, creates its units,
// starts turn 1 and rolls every die slot. False when the scenario did not
// load.
bool NewGame();

// A percentile roll 0-99 from the slot, which is rolled again; a slot never
// filled gives a fresh roll. A slot of 512 or more draws without storing.
int32_t RollDieSlot(uint32_t slot);

// Appends the area's units (walk flags, owner = player, type 0 = any) that are
// not yet chosen, while fewer than 512 are; clearFirst empties the selection
// first. The player becomes the attacking player. Returns the number added.
uint32_t AddAreaUnitsToSelection(uint32_t area, uint32_t player, uint32_t flags, uint32_t type, uint32_t unused,
                                 bool clearFirst);

// Sets the target area; a positive attacker replaces the attacking player; a
// defender below 1 is found: the owner of a land area, or at sea the owner of
// the first unit there not the attacker's (0 when none).
void SetAttackTarget(uint32_t area, int32_t attacker, int32_t defender);
