#pragma once
// Each unit's pool of pre-drawn combat dice. The pool is refilled from the
// main generator at the start of every game turn (and when a unit slot is
// allocated), so a unit's dice for the turn are fixed when the turn begins
// and are saved with the unit. Combat draws them in order; once the pool is
// spent, or for dice of more than 1000 sides, the generator is asked
// directly.

#include <cstdint>

struct UnitDice;

// count 16, next 0, sixteen values 0..32767 from gRandom.
void RefillUnitDice(UnitDice& dice);
// A die of n sides (1..n) from the pool, else from gRandom.
int32_t NextUnitDie(UnitDice& dice, int32_t n);
// An empty pool.
void ResetUnitDice(UnitDice& dice);
// Makes a pool taken from a save or a peer safe to draw from: at most 16
// dice, next not beyond count, every value within 0..32767.
void BoundUnitDice(UnitDice& dice);
// Refills the pool of every unit record 1 .. gUnitCount - 1 of type 1..21.
void RefillAllUnitDice();
