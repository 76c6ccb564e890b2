#pragma once
// Move execution: MoveUnit is the single entry through which every unit
// moves, whether a person drags it on the map or the computer opponent sends
// it. It checks the move (move_check.h), walks the found path step by step
// recording each step in the unit's step arrays (so that undo can take it
// back), charges strategic capacity, sea lift, supply and fuel, runs the
// interception of each step, places the unit and updates the fog of war.

#include <cstdint>

struct UnitPath;

// The most units a carrier's cargo list is read into when the cargo moves
// with it (far above any carrier's capacity).
inline constexpr uint32_t kCargoListSize = 64;

// Moves the unit from -> to in the mode under the move flags; the animation
// argument staggers the move animations of a stack. False when the move was
// refused (gMoveFailReason says why) or the unit did not survive it (7).
bool MoveUnit(uint32_t unit, uint32_t from, uint32_t to, uint32_t mode, uint32_t flags, int32_t animation);
// Walks the path. True when the move stopped early because fog of war
// revealed enemies: the path's destination and step count are then cut to
// the stop.
bool ExecuteMovePath(uint32_t unit, UnitPath* path, uint32_t flags, int32_t animation);
// The glide of one step on the current map view, and the same on the
// peers: step is the step's index in the move (it delays the glide by that
// many steps), animation staggers the units of a stack.
void AnimateMoveStep(uint32_t unit, uint32_t from, uint32_t to, int32_t step, int32_t animation);
