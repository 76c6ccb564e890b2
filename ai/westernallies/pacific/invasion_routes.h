#pragma once
// The two route walkers of the island war against Japan: from the base at
// 285 row by row toward Japan's home, clearing each row's sea, staging at
// the last objective held and landing on the first one not held.

#include <cstdint>

// Before 1944, while Japan is at war with the Western Allies: the objective
// of the next operation, 209 when the whole route is held, 0 when it does
// not run. Mounts its landings from the staging area an earlier step left
// until it reaches an objective it holds.
uint32_t WaPacificInvasions1943();
// From 1944: the same over the shorter central route, staged from 295 at
// the start; 0 before 1944.
uint32_t WaPacificInvasions1944();
