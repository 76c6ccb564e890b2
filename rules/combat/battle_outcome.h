#pragma once
// After a battle: its losses counted into the battle record, who holds the
// area decided by the strength left on both sides, and the loser's units
// retreated (or destroyed when they cannot). Air units go back to their
// carrier or base; the turn-start reset rebases air units the same way.

#include <cstdint>

struct BattleObject;

// The retreat animations start this far apart (ms).
inline constexpr uint32_t RETREAT_ANIMATION_GAP_MS = 250;
// When the last retreat animation starts (ms clock).
extern uint32_t gLastRetreatAnimTime;

// Counts the battle's units damaged and destroyed into gBattle (nothing in a
// simulated battle); the attacker's naval units become engaged.
void TallyBattleLosses(BattleObject& battle);

// A destroyed cargo unit of the current battle: the player's destroyed count
// for the type grows by count, and its damaged count falls by count when it
// was damaged.
void CountBattleCargoLoss(uint32_t player, uint32_t type, bool wasDamaged, uint32_t count);

// Who holds the area after the battle; replayArea is recorded in the turn
// replay (the counterstrike area when there was one).
void DecideBattleOutcome(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t replayArea);

// The player's units in the area retreat, or are destroyed where they cannot
// (supply, static units and, without allowSea, submarines at sea stay).
void DestroySurroundedUnits(uint32_t area, uint32_t player, bool allowSea);

// Moves the unit out of the area; the area it went to, 0 when it was
// destroyed for want of a retreat.
uint32_t RetreatUnit(uint32_t unit, uint32_t area, bool allowSea);

// Where the unit may retreat from the area: back along its own path, to its
// carrier, else the nearest acceptable area; 0 when nowhere.
uint32_t ChooseRetreatArea(uint32_t unit, uint32_t area, int32_t unused, bool allowFrozen, bool allowSea);

// Air units back to their carrier fleet or base.
void RebaseAirUnit(uint32_t unit);
void RebaseAirUnitsInArea(uint32_t area, uint32_t player);
void RebasePlayerAirUnits(uint32_t player);
