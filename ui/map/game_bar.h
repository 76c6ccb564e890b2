#pragma once
// The game bar (screen 8, along the top of the window): the way to every main
// screen, the map display modes, saving, the way back to the main menu and
// the end of the current phase with its questions and hand-over.

#include <cstdint>

struct ListWidget;

extern ListWidget gGameBarList;

// The map's display mode: 0 normal, 1 nations, 2 combat units,
// 3 infrastructure, 4 supply units.
extern uint32_t gMapDisplayMode;
// The area whose combat the combat control window shows; 0 = none.
extern uint32_t gCombatControlArea;
// How long a network client ending its phase waits for the host's answer
// before it gives up and goes on with the phase (ms).
extern uint32_t gHostAnswerTimeoutMs;

// Logical rows of the bar (the rows that exist in every situation keep their
// numbers; a row left out is simply absent).
inline constexpr int32_t GAME_BAR_ROWS = 32;

// Row values.
inline constexpr int32_t BAR_END_PHASE = 1;
inline constexpr int32_t BAR_ZOOM = 6;
inline constexpr int32_t BAR_PRODUCTION = 13;
inline constexpr int32_t BAR_SAVE = 14;
inline constexpr int32_t BAR_RESEARCH = 16;
inline constexpr int32_t BAR_REPAIR = 17;
inline constexpr int32_t BAR_PREFERENCES = 18;
inline constexpr int32_t BAR_COMBAT_REPORT = 20;
inline constexpr int32_t BAR_FORCES = 21;
inline constexpr int32_t BAR_REPLAY = 22;
inline constexpr int32_t BAR_UNIT_DATA = 23;
inline constexpr int32_t BAR_REGION_INFO = 24;
inline constexpr int32_t BAR_POLITICAL = 25;
inline constexpr int32_t BAR_MAP = 30;
inline constexpr int32_t BAR_VIEW_NATION = 113;
inline constexpr int32_t BAR_VIEW_COMBAT = 114;
inline constexpr int32_t BAR_VIEW_INFRASTRUCTURE = 115;
inline constexpr int32_t BAR_RADAR_MAP = 118;
inline constexpr int32_t BAR_STRATEGIC_MAP = 120;
inline constexpr int32_t BAR_LEND_LEASE = 126;
inline constexpr int32_t BAR_GAME_OPTIONS = 127;
inline constexpr int32_t BAR_PRODUCTION_SUMMARY = 128;
inline constexpr int32_t BAR_SUPPLY_UNITS = 1003;
inline constexpr int32_t BAR_FORCED_END = 9999;

// Screen callbacks.
void BuildGameBar(int32_t screen);
void PaintGameBar(int32_t screen, int32_t level);
// mode 0: the lit and normal states from the shown screens; any other mode
// disables every clickable row but the kept value's and the exit.
void UpdateGameBarButtons(int32_t mode, int32_t keepValue);
// Ends the current phase (value 9999: forced, without questions).
void ConfirmEndPhase(int32_t value);
// The save button: captures the save picture and opens the save screen.
void OpenSaveFromBar(int32_t value);
// The message log button: every line of the log goes to the event list.
void RepeatMessageLog(int32_t value);

// Fills screen 8's callbacks and the bar's entries of the interface hooks.
void InstallGameBar();

