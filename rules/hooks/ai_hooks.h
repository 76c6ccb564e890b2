#pragma once
// What the phase machine needs of the computer opponent, which sits above
// the rules: one slice of a computer player's movement phase and the stages
// of computer production. The computer opponent installs its functions in
// gAiHooks when it starts, e.g.
//     gAiHooks.AiTakeTurn = AiTakeTurn;
// Until then the movement slice holds a stand-in that finishes at once (a
// computer player moves nothing); the production stages and the two
// forecasts are null until the computer opponent installs them (the phase
// machine then ends a computer player's production at once, building
// nothing; a caller shows no forecast).
// ResetAiHooks() puts the stand-ins back.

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
  // Production stages 1-3 (the tally) and 4 (builds and research). Null
  // until installed.
  AiTurnWords (*AiTallyForces)(uint32_t player, AiTurnWords state);
  AiTurnWords (*AiRunProduction)(uint32_t player, AiTurnWords state);
  // The battle forecast for the attacker's units in the area, of the
  // attack kind gEstimateStrikeMode: the chance of success in percent, the
  // defender's and the attacker's mean losses in hundredths of a damage
  // point. The defender area (0: the target area), the extra units that
  // would join and the stop flag are the opponent's own uses. 0 while a
  // real attack is fought. Null until installed.
  int32_t (*EstimateCombat)(uint32_t attacker, uint32_t area, int32_t* defenderLosses, int32_t* attackerLosses,
                            uint32_t defenderArea, int32_t extraCount, const uint32_t* extraUnits, int32_t stop);
  // The debug attack estimate: the forecast for the attacker and the extra
  // units against the area, the area also the defender area, into the two
  // loss outputs; returns the forecast's result. Null until installed.
  int32_t (*DebugEstimateCombat)(uint32_t attacker, uint32_t area, int32_t extraCount, const uint32_t* extraUnits,
                                 int32_t* defenderLosses, int32_t* attackerLosses);
};

// The attack kind the forecast and the attack use: 0 general attack, 1 port,
// 2 factories, 3 airfield (air units), 4 rail, 5 resources.
extern uint32_t gEstimateStrikeMode;
// Below 0: the forecast has no answer.
inline constexpr int32_t NO_COMBAT_ESTIMATE = -1;

extern AiHooks gAiHooks;

void ResetAiHooks();

// Real attacks being fought: while above 0 every forecast answers 0, of
// every attack kind. AttackArea holds a RealAttackScope for the whole
// attack, so that the block is lifted on every way out of it.
extern uint32_t gRealAttacksRunning;
struct RealAttackScope {
  RealAttackScope() { ++gRealAttacksRunning; }
  ~RealAttackScope() { --gRealAttacksRunning; }
  RealAttackScope(const RealAttackScope&) = delete;
  RealAttackScope& operator=(const RealAttackScope&) = delete;
};

// Advanced at every turn start: the forecasts kept for a person's repeated
// questions are forgotten.
extern uint32_t gEstimateCacheGeneration;
