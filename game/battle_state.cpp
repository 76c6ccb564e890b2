/*
 * Gives storage to the one battle state, gBattle.
 */
#include "game/battle_state.h"

BattleState gBattle;
