#pragma once
// The battle information screen (19): the last battle in detail. Two lists
// of the units each side had damaged and destroyed, the units that took
// part, then one row per shot with both units, the attack kind, the dice,
// the attack and defence values and the hits; hovering over a shot gives
// every modifier that applied.

#include <cstdint>

#include "engine/list_widget.h"
#include "game/save/battle_state.h"

extern ListWidget gBattleInfoHeader;
extern ListWidget gBattleInfoDamaged;
extern ListWidget gBattleInfoDestroyed;
extern ListWidget gBattleInfoShots;

inline constexpr int32_t BATTLE_INFO_CHARS = 2048;

// The modifier blocks of an event's help text (heading, then " ~ " and a
// line per modifier that applied); an event index outside the record gives
// the heading alone.
void FormatCombatMods(int32_t event, char16_t* out);
void FormatFiringDiceMods(int32_t event, char16_t* out);
void FormatEvasionMods(int32_t event, char16_t* out);
// The whole help text of a shot row.
void FormatShotHelp(int32_t event, char16_t* out, int32_t capacity);
// The picture index (0-4) of an attack kind on the attack-type sheets.
int32_t AttackTypePictureIndex(uint32_t attackType);
// The first row value of the shots (a shot's row is its index + 1).
inline constexpr int32_t BATTLE_INFO_SHOT_VALUE = 1;

void BuildBattleInfoScreen(int32_t screen);
void PaintBattleInfo(int32_t screen, int32_t level);
void CloseBattleInfo(int32_t screen);
int32_t HoverBattleInfo(int32_t screen, int32_t x, int32_t y, int32_t arg);

void InstallBattleInfoScreen();
