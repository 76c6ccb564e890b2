#pragma once
#include <cstddef>
#include <cstdint>

// MT19937 generators. The main generator's bytes are saved with the game and
// restored byte for byte, so the layout is fixed.
struct MersenneTwister {
  uint32_t state[625];  // word 624 is never used and stays 0
  uint32_t next;        // index of the next state word to deliver (1-624)
  int32_t left;         // words left before the next reload; -1 = never seeded

  // Zero-filled, never seeded: the first draw seeds with 4357.
  MersenneTwister();
};
static_assert(sizeof(MersenneTwister) == 2508);
static_assert(offsetof(MersenneTwister, state) == 0);
static_assert(offsetof(MersenneTwister, next) == 2500);
static_assert(offsetof(MersenneTwister, left) == 2504);

// The game (dice pools, events, new game set-up; saved with the game).
extern MersenneTwister gRandom;
// The computer opponent's simulated battles.
extern MersenneTwister gCombatRandom;
// Espionage and trade agreements, reseeded on every use.
extern MersenneTwister gEspionageRandom;

// Seeds from `seed` with its low bit forced to 1 (so an even seed equals the
// next odd one); the following draw regenerates the state.
void SeedTwister(MersenneTwister& generator, uint32_t seed);
// The next 32-bit output.
uint32_t NextRandom32(MersenneTwister& generator);
// 0 .. n - 1 (the high half of draw x n); 0 for n <= 0, one draw either way.
int32_t RandomBelow(MersenneTwister& generator, int32_t n);
// 1 .. n; 0 for n <= 0 without drawing.
int32_t RandomFromOne(MersenneTwister& generator, int32_t n);

// 0 .. n - 1 from the C library's generator taken 15 bits at a time (one
// draw up to n = 32767, two above); 0 for n <= 0. For the debug console.
int32_t RandScaled(int32_t n);
