#pragma once
// The tutorial interpreter: loads the scenario's tutorial file, shows the
// current step's message in a framed box (screen 35) with a pointer to the
// thing the player is to use, lets only the allowed rows take clicks, waits
// until the player has done what the step asks, and goes on to the next
// step. Runs once per frame from the frame pump. Main thread only.

#include <cstdint>

// Actions done for the current step (units moved, picked up, repaired).
extern int32_t gTutorialActionCount;

void UpdateTutorial();
void RunTutorialStep();
void SetTutorialRowFilter(int32_t stepIndex);
// Screen 35.
void PaintTutorialMessage(int32_t screen, int32_t level);
void OpenTutorialMessage(int32_t screen);
void ClearScreenButtons(int32_t screen);
// Jumps the running tutorial to the step with the id on the next frame.
void JumpToTutorialStep(int32_t id);
// Whether a tutorial is running (a step is current).
bool TutorialRunning();
// The action counts of the current step. A map move of a unit of the type
// into the area (a move step), a unit of the type loaded in the unit box (a
// pick-up step), a repaired unit of the type (a repair step) each add 1.
void TutorialCountMove(uint32_t unitType, uint32_t area);
void TutorialCountPickUp(uint32_t unitType);
void TutorialCountRepair(uint32_t unitType);
// The combat rules' view of the step flags: 1 the attacker wins the next
// battle, 8 it does not; 0 without a running tutorial.
uint32_t TutorialBattleOutcome();
void ClearTutorialBattleOutcome();

// Fills screen 35's callbacks and the tutorial's entries of the hook tables.
void InstallTutorial();
