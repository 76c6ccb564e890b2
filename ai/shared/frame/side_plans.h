#pragma once
// The side plans as the shared operations see them: the movement script of
// each side and the few plan functions that shared code calls back. The
// side plans live in the layers above (ai/westernallies, ai/sides) and
// install their functions here, e.g.
//     gAiSidePlans.GermanTurnScript = GermanTurnScript;
// Until a side's plan lands its script is a stand-in that runs the frame's
// head and common tail and moves nothing else of its own, so that its movement phase ends; a side
// whose plan has landed has no stand-in (no script: the phase ends at once
// until ai/sides installs it); each callback not built yet holds the least
// behaviour its owner promises. The shared helpers of the side plans (ai/shared/plans)
// are the defaults of their entries. ResetAiSidePlans() puts the defaults
// back.

#include <cstdint>

// A side's movement script: runs the frame of AiTakeTurn's script contract
// and leaves word 0 of the turn state 0 when the phase is done.
using AiTurnScriptFn = void (*)(uint32_t state[10]);

struct AiSidePlans {
  AiTurnScriptFn GermanTurnScript;
  AiTurnScriptFn JapaneseTurnScript;
  AiTurnScriptFn SovietTurnScript;
  AiTurnScriptFn SovietTurnScriptVsWa;   // the post-war game against the Western Allies
  AiTurnScriptFn WaTurnScript;
  AiTurnScriptFn WaTurnScriptVsSoviet;   // the post-war game against the Soviet Union
  AiTurnScriptFn ChineseTurnScript;
  // The German attacks on its lost core areas; whether they held
  // (ai/shared/plans/side_helpers.h).
  bool (*GermanClearCoreAreas)();
  // The side's chain of defensive attacks from the area; an area of the
  // chain, 0 when none. Stand-ins: 0.
  uint32_t (*GermanDefenceChain)(uint32_t area);
  uint32_t (*SovietDefenceChain)(uint32_t area);
  // The German gathering of forces into the area; the enemy's attack
  // potential on it afterwards. Stand-in: 0, nothing gathered.
  int32_t (*GermanGatherToArea)(uint32_t area);
  // Clears the area's wants but its militia; with militia wanted, one
  // supply unit is wanted (ai/shared/plans/side_helpers.h).
  void (*AiClearWantsKeepMilitia)(uint32_t area);
  // Raises the area's wants by the landing threat of the enemy from the
  // neighbouring sea areas (ai/shared/plans/side_helpers.h).
  void (*AiCoastalThreatWants)(uint32_t area, uint32_t player, uint32_t enemy);
  // The Western Allied carrier raid on the defender's coastal area
  // (ai/westernallies installs it; empty until then, and callers skip it).
  void (*WaCarrierAirRaid)(uint32_t area, uint32_t defender);
};

extern AiSidePlans gAiSidePlans;

void ResetAiSidePlans();
