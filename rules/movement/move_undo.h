#pragma once
// Move undo: a unit's recorded steps of this turn are walked backwards,
// giving back what they took (movement points, strategic capacity and sea
// lift in the areas passed, reserved supply, exposure, the frozen-area
// allowance). A move cannot be taken back past UnitRecord.undoFloor (an
// interception, an attack, a resupply of torpedoes, a fog-of-war stop)
// unless forced.

#include <cstdint>

// Undo codes of CanUndoMove.
inline constexpr int32_t UNDO_SUPPLY_ONLY = 0;   // no steps, but supplied or fueled this turn
inline constexpr int32_t UNDO_REFUSED = -1;
inline constexpr int32_t UNDO_NOTHING = -2;
inline constexpr int32_t UNDO_CARRIER_GONE = -3;

// k + 1 when the unit can be taken back to the start of its recorded step k
// (the earliest one starting in area), else one of the codes above.
int32_t CanUndoMove(uint32_t unit, uint32_t area, bool force);
bool CanUndoLastStep(uint32_t unit);
// 0 when the unit's last step cannot be undone; else 1 plus the other units
// of its owner and type in the area whose last step can be.
int32_t CountUndoableStackUnits(uint32_t unit, uint32_t area);
// Takes the unit back to area.
bool UndoMoveToArea(uint32_t unit, uint32_t area, int32_t animation, bool force);
// Takes back the unit's whole move (or the held unit's pick-up).
void UndoUnitMove(uint32_t unit, bool redraw, int32_t animation, bool force);
// The unit's move and then every other unit of its owner in the area whose
// last step can be undone (unit 0: the player's units there).
void UndoStackMove(uint32_t unit, uint32_t area, uint32_t player, bool force);
