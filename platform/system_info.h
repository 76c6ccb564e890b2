#pragma once
// Facts about the machine and the video system that start-up and the frame
// pump decide by.

#include <cstdint>

// Whether the video system runs without a display (SDL's "dummy" or
// "offscreen" driver). Such a driver never gives any window the keyboard:
// no focus event arrives and no window is ever reported in front, so code
// that idles while the window is in the background must not take that as
// the window being behind another.
bool PlatformHeadlessVideo();

// The machine's physical memory in bytes; 0 when it cannot be told.
uint64_t PlatformPhysicalMemory();
