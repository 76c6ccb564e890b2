/*
 * Gives each game screen a fixed number. The numbers serve as indexes into gScreenCallbacks and as
 * the argument that names a screen in calls such as SetScreenLayerById, RefreshScreen and
 * IsScreenShown. Two screens with the same number would overwrite each other's callbacks, so the
 * values must stay distinct. ExitLanguageScreen walks the ids from 1 up to, but not including,
 * GAME_SCREEN_IDS, so a new id has to lie below that bound to be refreshed there.
 */
#pragma once
// The ids of the game's screens (1-48; 45 is never registered).

#include <cstdint>

// Numbering starts at 1, where the loop over the shown screens begins as well; 0 names no screen
// in this list.
inline constexpr int32_t SCREEN_MAIN_MENU = 1;
inline constexpr int32_t SCREEN_MAP = 2;
inline constexpr int32_t SCREEN_MAP_SECOND = 3;
inline constexpr int32_t SCREEN_MAP_INSET = 4;
inline constexpr int32_t SCREEN_DEBUG_OVERLAY = 5;
inline constexpr int32_t SCREEN_LIVE_OVERLAY = 6;
inline constexpr int32_t SCREEN_TEST_MENU = 7;
inline constexpr int32_t SCREEN_GAME_BAR = 8;
inline constexpr int32_t SCREEN_UNIT_BOX_1 = 9;
inline constexpr int32_t SCREEN_UNIT_BOX_2 = 10;
inline constexpr int32_t SCREEN_UNIT_BOX_3 = 11;
inline constexpr int32_t SCREEN_MESSAGE_POPUP = 12;
inline constexpr int32_t SCREEN_JUMP_MAP = 13;
inline constexpr int32_t SCREEN_STRATEGIC_MAP = 14;
inline constexpr int32_t SCREEN_PRODUCTION = 15;
inline constexpr int32_t SCREEN_RESEARCH = 16;
inline constexpr int32_t SCREEN_REPAIR = 17;
inline constexpr int32_t SCREEN_PREFERENCES = 18;
inline constexpr int32_t SCREEN_BATTLE_INFO = 19;
inline constexpr int32_t SCREEN_PRODUCTION_SUMMARY = 20;
inline constexpr int32_t SCREEN_MILITARY_FORCES = 21;
inline constexpr int32_t SCREEN_REPLAY = 22;
inline constexpr int32_t SCREEN_VICTORY = 23;
inline constexpr int32_t SCREEN_UNIT_CHARACTERISTICS = 24;
inline constexpr int32_t SCREEN_MOVE_MODE = 25;
inline constexpr int32_t SCREEN_COMBAT_CONTROL = 26;
inline constexpr int32_t SCREEN_EVENT_POPUP = 27;
inline constexpr int32_t SCREEN_YES_NO = 28;
inline constexpr int32_t SCREEN_LEND_LEASE = 29;
inline constexpr int32_t SCREEN_POLITICAL_STATUS = 30;
inline constexpr int32_t SCREEN_REGION_INFO = 31;
inline constexpr int32_t SCREEN_TEXT_INPUT = 32;
inline constexpr int32_t SCREEN_RESEARCH_ALLOCATION = 33;
inline constexpr int32_t SCREEN_COMBAT_REPORT = 34;
inline constexpr int32_t SCREEN_TUTORIAL_MESSAGE = 35;
inline constexpr int32_t SCREEN_GAME_OPTIONS = 36;
inline constexpr int32_t SCREEN_SAVE = 37;
inline constexpr int32_t SCREEN_LOAD = 38;
inline constexpr int32_t SCREEN_ANIMATION_LAYER = 39;
inline constexpr int32_t SCREEN_COMBAT_ANIMATION = 40;
inline constexpr int32_t SCREEN_CREDITS = 41;
inline constexpr int32_t SCREEN_LANGUAGE = 42;
inline constexpr int32_t SCREEN_ONLINE_SETUP = 43;
inline constexpr int32_t SCREEN_CHAT = 44;
// Continues after the gap: 44 is followed by 46, and the later ids keep their numbers instead of
// closing up.
inline constexpr int32_t SCREEN_TEXT_INPUT_2 = 46;
inline constexpr int32_t SCREEN_SIGINT = 47;
inline constexpr int32_t SCREEN_POLITICAL_EVENTS = 48;

// The row value of every screen's exit button (Esc clicks it as well).
inline constexpr int32_t EXIT_BUTTON_VALUE = 100000000;
