/*
 * Defines the last battle's record and the display switch, zero at start.
 */
#include "game/save/battle_state.h"

BattleState gBattle;
uint16_t gBattleDisplay = 0;
uint32_t gBattleDisplayArea = 0;
