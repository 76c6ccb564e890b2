#pragma once
#include <cstdint>

// The millisecond clock: milliseconds since an arbitrary start, wrapping at
// 2^32 like the system timer the game was written against. Differences of
// two readings taken less than 49 days apart are exact in unsigned arithmetic.
uint32_t PlatformMilliseconds();

// Gives the processor away for about the given number of milliseconds.
void PlatformSleep(uint32_t milliseconds);
