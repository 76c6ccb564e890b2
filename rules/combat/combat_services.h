#pragma once
// The calls the capture, partisan, repair and opportunity-fire rules make
// into parts of the program that sit above the rules or are built elsewhere:
// the computer opponent's mark on units in a
// taken area, the battle cue on the map and the battle screen of an
// opportunity combat (the battle's own network messages are combat's,
// combat_hooks.h). Each is a function pointer of
// gCombatServiceHooks holding a stand-in with the least behaviour its owner
// promises; the owner installs its own function when it lands, e.g.
//     gCombatServiceHooks.ShowBattleCue = ShowBattleCue;
// (the turn replay's records go through gGameHooks).
// A pointer is never null: ResetCombatServiceHooks() puts every stand-in back.

#include <cstdint>

struct CombatServiceHooks {
  // --- interface: the map and the battle screen ---
  // Animation 2 plays at the area's map position; in a network game the cue
  // goes to the peers. Stand-in: nothing.
  void (*ShowBattleCue)(uint32_t area);
  // The battle screen (screen 11) shows the two units of an opportunity
  // combat, or is hidden again (interceptor 0). Stand-in: nothing.
  void (*ShowOpportunityBattle)(uint32_t interceptor, uint32_t target);

  // --- computer opponent ---
  // On a change of owner: the new owner's units in the area are marked as
  // having taken it (armor without a hit mark and a battle mark excepted), so
  // that the computer opponent does not take their moves back. The stand-in
  // sets those marks.
  void (*FlagUnitsInTakenArea)(uint32_t area, uint32_t newOwner);
};

extern CombatServiceHooks gCombatServiceHooks;

// Puts every stand-in back.
void ResetCombatServiceHooks();

// The combat cue of a strike in the area: the map view centres on it, the
// battle cue and the battle sound (category 21, kind 3, variant 24) here and
// to the peers.
void PlayCombatCue(uint32_t area);
