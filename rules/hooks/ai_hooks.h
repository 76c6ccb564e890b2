#pragma once
// What the phase machine needs of the computer opponent, which sits above
// the rules: one slice of a computer player's movement phase and the stages
// of computer production. The computer opponent installs its functions in
// gAiHooks when it starts, e.g.
//     gAiHooks.AiTakeTurn = AiTakeTurn;
// Until then each holds a stand-in that finishes at once (a computer player
// moves nothing and builds nothing). ResetAiHooks() puts the stand-ins back.

#include <cstdint>

// The ten words through which a time-sliced computer turn continues on a
// later pass; 0 in the first word means done.
struct AiTurnWords {
  uint32_t words[10];
};

struct AiHooks {
  // One slice of the movement phase; keeps its progress in the ten words
  // and returns the first of them, 0 when the phase is done.
  uint32_t (*AiTakeTurn)(uint32_t player, uint32_t state[10]);
  // Production stages 1-3 (the tally) and 4 (builds and research).
  AiTurnWords (*AiTallyForces)(uint32_t player, AiTurnWords state);
  AiTurnWords (*AiRunProduction)(uint32_t player, AiTurnWords state);
  // The wanted-garrison table (gAiGarrisonTable): the wanted count of the
  // unit type in the area is set. Stand-in: no table, nothing kept.
  void (*SetAiGarrisonEntry)(uint32_t area, uint32_t type, uint32_t wanted);
  // The unit task table (gAiUnitTask): the task the unit is held for, 0
  // when free. Stand-in: 0 (no unit is held).
  uint32_t (*AiUnitTask)(uint32_t unit);
};

extern AiHooks gAiHooks;

void ResetAiHooks();
