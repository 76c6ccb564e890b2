#pragma once
// The main loop and the frame pump. The program has one thread: the main
// loop runs the phase machine while the map screen is up and redraws when
// something changed; PumpFrame is the one idle step that the main loop and
// every modal wait call, so that input, network traffic, animations and
// redraws go on while a rule or a screen waits. At most one frame is drawn
// every 10 ms.

#include <cstdint>

#include "game/startup/map_geometry.h"  // gMapWidth

extern uint8_t gMapDirty;          // the next pass redraws all shown screens
// 1 while the frame pump's own redraw runs: a screen may spread costly
// painting over the frames that follow, setting gPumpRedrawAgain for the
// next frame until it is done; every other redraw paints whole.
extern uint8_t gPumpRedraw;
extern uint8_t gPumpRedrawAgain;
extern uint32_t gNextFrameTime;    // ms: the earliest time of the next frame
extern int32_t gPumpCaller;        // the code passed by the current PumpFrame's caller
extern uint32_t gFrameCounter;
extern uint32_t gFramesLastSecond;
extern int32_t gAnimationCount;    // move animations running, at most 512

// The millisecond clock wraps every 49 days: a time is reached when the
// difference to now, taken as signed, is not negative.
inline bool TimeReached(uint32_t now, uint32_t t) { return static_cast<int32_t>(now - t) >= 0; }
inline bool TimeBefore(uint32_t now, uint32_t t) { return !TimeReached(now, t); }

void RunMainLoop();
// Stops the sound effects and the music.
void StopEverySound();
void PumpFrame(int32_t callerCode);
// Pumps frames while move animations run or event messages wait for a
// reader (the event pop-up shows them or will), at most maxMs; on time-out with animations still running they are all stopped.
void WaitForAnimations(uint32_t maxMs);
// 0 when 512 or more animations run, else the running count, at least 1.
int32_t NextAnimationSlot();
// x minus the x origin of map view `view`, wrapped around the map's width.
int32_t WrapDeltaX(int32_t view, int32_t x);
// Asks the map view to redraw every area; sets gMapDirty.
void MarkAllAreasDirty();
// The main window counts as in front: it has the keyboard, or it is shown
// under a video driver without a display (which gives no window the
// keyboard).
bool MainWindowInFront();
// Forgets the pump's timers (tests).
void ResetFrameTimers();
