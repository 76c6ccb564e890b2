#pragma once
// The game options screen (screen 36): per side, whether the computer plays
// its movement and production, the supply rules, fog of war and the help
// values it gets; for the whole game, the difficulty level and the
// whole-game rules. Opened from the main menu it edits the set-up records
// gPlayerSetup; opened during a game it edits the running game's player
// records, but only while every person plays on one alliance in a game that
// is not played by e-mail. The rows come from gGameOptionTable, whose index
// field is an option word of a player record.

#include <cstdint>

#include "ui/front_end/preference_table.h"

struct ListWidget;

inline constexpr int32_t GAME_OPTION_ROWS_USED = 15;
// Row values: the label of descriptor d is GAME_OPTION_LABEL_VALUE + d (all
// sides at once); the cell of descriptor d in the column of side p is
// GAME_OPTION_CELL_STEP x (d + 1) + p.
inline constexpr int32_t GAME_OPTION_LABEL_VALUE = 10000000;
inline constexpr int32_t GAME_OPTION_CELL_STEP = 1000;

// The limits of the typed help values, SUPPLY_HELP_MAX and ATTACK_HELP_LIMIT,
// are the game state's (game/startup/preferences.h).

extern PreferenceDescriptor gGameOptionTable[GAME_OPTION_TABLE_ROWS];
extern ListWidget gGameOptionsList;

inline constexpr int32_t GameOptionCellValue(int32_t descriptor, int32_t side) {
  return GAME_OPTION_CELL_STEP * (descriptor + 1) + side;
}

// Screen callbacks.
void BuildGameOptionsScreen(int32_t screen);
void PaintGameOptions(int32_t screen, int32_t arg);

// Row callbacks (each is given the row's value).
void CloseGameOptionsScreen(int32_t value);
void InputGameOptionValue(int32_t value);

// True while the screen may change nothing but be left: during a game
// played by e-mail, or one in which people play on different alliances.
bool GameOptionsLocked();

// Fills screen 36's callbacks into the rules' screen callbacks.
void InstallGameOptionsScreen();
// Frees the screen's list widget (tests and exit).
void ResetGameOptionsScreen();
