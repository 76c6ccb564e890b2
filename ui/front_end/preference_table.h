#pragma once
// One row of a settings table: the preferences screen and the game options
// screen are both drawn from tables of these. The index is a preference word
// (preferences) or an option word of a player record (game options); for the
// reset rows it tells which defaults to restore.

#include <cstdint>

inline constexpr int32_t PREF_HELP_CHARACTERS = 1536;
inline constexpr int32_t PREF_LABEL_CHARACTERS = 64;

struct PreferenceDescriptor {
  int32_t index;
  int32_t kind;      // 0 marks an empty row
  int32_t position;  // the place on the screen
  char16_t help[PREF_HELP_CHARACTERS];
  char16_t label[PREF_LABEL_CHARACTERS];
};

// Descriptor kinds.
inline constexpr int32_t PREF_KIND_NONE = 0;
inline constexpr int32_t PREF_KIND_PLAYER_NUMBER = 1;
inline constexpr int32_t PREF_KIND_TIME_MS = 2;
inline constexpr int32_t PREF_KIND_ON_OFF = 3;
inline constexpr int32_t PREF_KIND_ON_OFF_ALT = 4;
inline constexpr int32_t PREF_KIND_GLOBAL_ON_OFF = 5;
inline constexpr int32_t PREF_KIND_VOLUME = 9;
inline constexpr int32_t PREF_KIND_SCREEN_MODE = 10;
inline constexpr int32_t PREF_KIND_TWO_STATE = 11;
inline constexpr int32_t PREF_KIND_DIFFICULTY = 12;
inline constexpr int32_t PREF_KIND_RESET_USER = 13;
inline constexpr int32_t PREF_KIND_RESET_MAP = 14;
inline constexpr int32_t PREF_KIND_LANGUAGE = 15;
inline constexpr int32_t PREF_KIND_PERCENT = 17;
inline constexpr int32_t PREF_KIND_XY = 18;

inline constexpr int32_t PREFERENCE_TABLE_ROWS = 200;
inline constexpr int32_t GAME_OPTION_TABLE_ROWS = 50;
