#pragma once
// The combat estimate: how an attack would go, found by fighting it many
// times as simulated battles with the real combat rules on the real unit
// records. Each run is a battle of its own (rules/combat/battle_core.h) on
// its own copy of the fighting units' damage, with its own generator seeded
// from the player whose turn it is, the run's number and the turn, so that
// the same question in the same turn gets the same answer; the runs are
// spread over a few worker threads and combined in run order. Nothing of an
// estimate is left in the game: no record, no die of the game's generator,
// no message, no network message.
//
// The result is the percentage of runs won, with the mean damage of both
// sides in hundredths of a damage point. A person's repeated question about
// an unchanged attack is answered from a cache (one entry per attack kind,
// forgotten at every turn start); while a real attack is fought every
// estimate answers 0.

#include <cstdint>

// Runs of one estimate: a computer attacker's and a person's.
inline constexpr int32_t ESTIMATE_RUNS_COMPUTER = 25;
inline constexpr int32_t ESTIMATE_RUNS_PERSON = 100;
// The first run's seed index.
inline constexpr uint32_t ESTIMATE_FIRST_SEED = 42;
// The most units in one simulated battle.
inline constexpr uint32_t ESTIMATE_MAX_COMBATANTS = 2000;

// The estimate of the attacker's attack on the area (attack kind
// gEstimateStrikeMode): 0..100, the share of runs won; the defender's and the
// attacker's mean losses. defenderArea names where the defender stands (0:
// the area); the extra units would join the attack from elsewhere; with stop
// set, the first lost run makes the result 0 (the losses stay the sums so far
// over the full number of runs).
int32_t EstimateCombat(uint32_t attacker, uint32_t area, int32_t* defenderLosses, int32_t* attackerLosses,
                       uint32_t defenderArea, int32_t extraCount, const uint32_t* extraUnits, int32_t stop);

// One run with the seed index: 100 won, 0 not won, with its losses.
int32_t SimulateBattle(uint32_t attacker, uint32_t area, int32_t* defenderLosses, int32_t* attackerLosses,
                       uint32_t defenderArea, int32_t extraCount, const uint32_t* extraUnits, uint32_t seedIndex);

// The player's units in the area (player below 0: every player's but
// -player's) without supply units and installations; with a move mode, only
// those of that combat class. At most max ids, in the area's walk order.
uint32_t ListCombatUnits(int32_t player, uint32_t area, uint32_t* units, uint32_t max, uint32_t moveMode);

// The estimate the debug attack command asks for: the attacker and the extra
// units against the area, which is also the defender area.
int32_t DebugEstimateCombat(uint32_t attacker, uint32_t area, int32_t extraCount, const uint32_t* extraUnits,
                            int32_t* defenderLosses, int32_t* attackerLosses);

// Installs the estimate into gAiHooks.
void InstallCombatEstimate();
