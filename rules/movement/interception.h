#pragma once
// Interception on a move step: which enemy units can fire on a unit as it
// crosses one link, and, when a move is executed, their opportunity fire.
// Interceptors come from the area the unit leaves, the areas next to the
// link (air units, and artillery at a strait), the defenders of an enemy
// coast a strategic move lands on, and enemy carrier air groups in the sea
// area entered. The same test prices links for the path search.

#include <cstdint>

// The interceptors the last run found: their count and the first ten (the
// map view's opportunity-fire warning).
extern uint32_t gInterceptorCount;
extern uint32_t gInterceptors[10];
// The pass counter of executed steps: raised before each step, whose
// opportunity fire stamps the units it involves with it (interceptPass).
extern uint32_t gInterceptPass;

// The interceptors that can fire on the unit (0: the current player without
// unit rules) crossing from -> to toward destination in the mode; execute
// makes them fire, fog is the Fog of War option of the player asking,
// aheadOnly leaves out the departure area and the landing and carrier
// checks, quiet suppresses the display. Returns how many were found.
uint32_t MoveStep(uint32_t unit, uint32_t destination, uint32_t from, uint32_t to, uint32_t mode, bool execute,
                  bool fog, bool aheadOnly, bool quiet);

// While a path search prices its links nothing moves, so what a test run
// (execute clear) finds of an area holds for the whole search: inside this
// scope MoveStep keeps, per area, the departure result and the units that
// could fire from beside a link, for one mover and mode at a time, and
// answers the next test run from them. Scopes nest; the outermost one's end
// forgets everything.
class InterceptorMemoScope {
 public:
  InterceptorMemoScope();
  ~InterceptorMemoScope();
  InterceptorMemoScope(const InterceptorMemoScope&) = delete;
  InterceptorMemoScope& operator=(const InterceptorMemoScope&) = delete;
};
// On by default; off makes every run scan the areas again (kept to compare
// the two in tests and benchmarks).
void SetInterceptorMemoEnabled(bool enabled);
