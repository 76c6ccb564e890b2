#pragma once
// Move animations: a unit's picture gliding along the straight line between
// two areas' label positions on the millisecond clock. The frame pump
// advances them, the map painter draws them last; while a unit's animation
// has not arrived its destination's chips leave it out.

#include <cstdint>

#include "engine/primitives.h"
#include "game/startup/preferences.h"

inline constexpr int32_t MOVE_ANIMATION_SLOTS = 512;
inline constexpr int32_t PREF_SHOW_OFFSCREEN_ANIMATION = 27;
inline constexpr int32_t PREF_PLAYER_ANIMATION_SPEED = 29;
inline constexpr int32_t PREF_OTHER_ANIMATION_SPEED = 30;

struct MoveAnimation {
  int32_t unit;
  int32_t fromArea;
  int32_t toArea;
  int32_t owner;
  int32_t unitType;
  int32_t nation;
  int32_t startX;  // view coordinates (wrapped, zoomed, without the screen's position)
  int32_t startY;
  int32_t endX;
  int32_t endY;
  int32_t index;  // current point
  int32_t screen;
  int32_t view;
  uint32_t startTime;
  uint32_t endTime;
  int32_t pointCount;
  int32_t picture;  // unit-picture record index; 0 = slot free or nothing to draw
  LinePoints line;
};

extern MoveAnimation gMoveAnimations[MOVE_ANIMATION_SLOTS];
// The area the map last followed during a computer turn.
extern uint32_t gFollowedArea;

// Starts the glide of one step; returns the slot, 0 when none started.
// syncRecord, when given, holds nation, type and owner of a unit that is not
// a unit of this game (a peer's).
int32_t StartMoveAnimation(int32_t screen, uint32_t unit, uint32_t fromArea, uint32_t toArea, int32_t delaySteps,
                           int32_t staggerSteps, const int16_t* syncRecord);
// Advances (and with draw set, draws) the animations: 0 no change, 1 an
// animation moved, 2 one ended.
int32_t UpdateMoveAnimations(int32_t draw);
// Frees every slot (a game was loaded or the wait for them timed out).
void ClearMoveAnimations();
// Whether the slot is in use.
bool MoveAnimationInUse(int32_t slot);

void InstallMoveAnimations();
