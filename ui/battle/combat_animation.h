#pragma once
// The combat animation screen (40) and the animation layer above it (39):
// a backdrop by the battle's terrain and season, a picture per combatant on
// the layer, then the battle's events played over it. In the console
// display mode a click edits the battle pictures' hit and gun points.

#include <cstdint>

#include "engine/list_widget.h"

extern uint32_t gCombatBackdropKind;  // 1 sea, 2 land, 4 snow, 5 rough, 7 shore
extern uint32_t gCombatBackdrops[8];  // loaded backdrop texture numbers, 0 none
extern int32_t gHotSpotChip;          // the picked chip, -1 none
extern int32_t gHotSpotStep;          // -1 pick; 0 hit point; 1-4 guns; 5+ done
extern ListWidget gCombatAnimationList;
// The animation clock's time at which the closing text appears (0 before
// any battle was played).
extern uint32_t gCombatAnimationEndTime;

// The backdrop kind of a battle area in a month (1-12).
uint32_t CombatBackdropKind(uint32_t areaKind, uint32_t month, bool shipsAmong);

void PaintAnimationLayer(int32_t screen, int32_t level);
void BuildCombatAnimation(int32_t screen);
void PaintCombatAnimation(int32_t screen, int32_t level);
int32_t ClickCombatAnimation(int32_t screen, int32_t x, int32_t y, int32_t flags);
int32_t HandleCombatAnimationKey(int32_t screen, int32_t key);
void CloseCombatAnimation(int32_t screen);
void ExitCombatAnimation(int32_t value);
void ReplayCombatAnimation(int32_t value);

// The combat rules' call: shows screen 40 for the recorded battle and
// returns when it is closed.
void ShowCombatAnimation();

void InstallCombatAnimation();
