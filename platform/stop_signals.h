#pragma once
// A request from outside to end the program (SIGTERM, SIGINT): noted by a
// signal handler, read by the game's loops, which end as when the window is
// closed, but without asking.

// Installs the handlers; call before the video system starts, so that it
// keeps them instead of turning the signals into a close request that asks
// "Exit the game?".
void PlatformWatchStopSignals();

// True once a stop signal came.
bool PlatformStopSignalled();

// Tests only: forgets a signal that came.
void PlatformClearStopSignalForTesting();
