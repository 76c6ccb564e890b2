#pragma once
// The move-mode panel (screen 25, at the right edge of the window while a
// unit is held): the side's supply stock and the buttons that change how the
// held unit moves: automatic or strategic mode, the group switch, supplying
// or fuelling, taking moves back and the kamikaze switch.

#include <cstdint>

struct ListWidget;

extern ListWidget gMoveModeList;
// The movement mode chosen on the panel: 0 automatic, 1 strategic. Every
// pick-up starts in automatic mode.
extern uint32_t gMoveModeChoice;

// Row values.
inline constexpr int32_t MOVE_MODE_AUTOMATIC = 1;
inline constexpr int32_t MOVE_MODE_STRATEGIC_ROW = 2;
inline constexpr int32_t MOVE_MODE_GROUP = 3;
inline constexpr int32_t MOVE_MODE_SUPPLY = 4;
inline constexpr int32_t MOVE_MODE_UNDO = 5;
inline constexpr int32_t MOVE_MODE_KAMIKAZE = 6;
inline constexpr int32_t MOVE_MODE_MAKE_FINAL = 100;

// Screen callbacks.
void BuildMoveModePanel(int32_t screen);
void PaintMoveModePanel(int32_t screen, int32_t level);
// The lit rows that follow Shift, Ctrl and the chosen mode; the map's key
// handling calls it after every key.
void UpdateMoveModeModifierRows();
// Row callbacks.
void SelectMoveModeRow(int32_t value);
void ToggleMoveGroupMode(int32_t value);
void SupplyHeldUnit(int32_t value);
void UndoHeldUnitMove(int32_t value);
void ToggleKamikaze(int32_t value);
void MakeHeldMovesFinal(int32_t value);
// The stack form of the take-back (also a key command).
void UndoHeldStackMove(int32_t value);

// Fills screen 25's callbacks and the path display mode of the game hooks.
void InstallMoveModePanel();
// Frees the list and forgets the art (exit and tests).
void ResetMoveModePanel();
