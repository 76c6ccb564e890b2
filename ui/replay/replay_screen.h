#pragma once
// The replay screen (screen 22): the control panel of the turn replay. Its
// tape buttons play, pause, step, fast forward and rewind the replay log, a
// switch chooses between replaying everything and only the battles, a slider
// shows and sets the position, and one button per player jumps to the start
// of that player's part of the turn. While it is open the map and the unit
// boxes show the replay's picture of the game.

#include <cstdint>

struct ListWidget;

extern ListWidget gReplayList;

// Row values.
inline constexpr int32_t REPLAY_STEP_FORWARD = 1;
inline constexpr int32_t REPLAY_BUTTON_PLAY = 2;
inline constexpr int32_t REPLAY_STEP_BACK = 3;
inline constexpr int32_t REPLAY_TO_BEGINNING = 4;
inline constexpr int32_t REPLAY_BUTTON_FAST = 6;
inline constexpr int32_t REPLAY_COMBAT_SWITCH = 7;
inline constexpr int32_t REPLAY_BUTTON_PAUSE = 8;
inline constexpr int32_t REPLAY_BUTTON_REWIND = 10;
inline constexpr int32_t REPLAY_LAST_COMBAT = 11;
inline constexpr int32_t REPLAY_SLIDER_ROW = 18;
inline constexpr int32_t REPLAY_FRAME_ROW = 19;
inline constexpr int32_t REPLAY_PLAYER_ROW_BASE = 19;  // + player
// The slider's track.
inline constexpr int32_t REPLAY_SLIDER_LEFT = 180;
inline constexpr int32_t REPLAY_SLIDER_RANGE = 245;
inline constexpr int32_t REPLAY_SLIDER_Y = 133;

// Screen callbacks.
void BuildReplayScreen(int32_t screen);
void PaintReplayScreen(int32_t screen, int32_t level);
int32_t HoverReplayScreen(int32_t screen, int32_t x, int32_t y, int32_t arg);
int32_t ClickReplayScreen(int32_t screen, int32_t x, int32_t y, int32_t arg);
void CloseReplayScreen(int32_t screen);
// Row callbacks.
void ExitReplayScreen(int32_t value);
void HandleReplayButton(int32_t value);
void GoToReplayTurnStart(int32_t value);
void DragReplaySlider(ListWidget* widget, int32_t row, int32_t x, int32_t y);
// The slider to the current frame (after a playback pass asked for a redraw).
void UpdateReplaySlider();

// Fills screen 22's callbacks and the replay's entries of the hook tables.
void InstallReplayScreen();
void ResetReplayScreen();
