#include "game/save/battle_state.h"

BattleState gBattle;
