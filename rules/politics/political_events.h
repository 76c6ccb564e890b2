#pragma once
// The prerequisite test and the chance of a political event. The political
// phase runs both for every event once per game turn; the political events
// screen shows each event with its verdict and its probability formula.

#include <cstdint>

#include "game/save/political_event.h"

// Characters of the formula text buffer EventProbability appends to.
inline constexpr int32_t EVENT_FORMULA_CHARS = 1536;

// True when every prerequisite of the event holds. All tests run (none stops
// the others): not exhausted, the nation's leaning, special surrenders
// allowed (a special-surrender event fails for good while the game option
// "No special surrenders" is on), the date window, the victory points of a
// player's side, a player's gift amount, a player still in the game, the
// frozen, non-frozen and control conditions and the areas that must hold no
// land units. nextQuarter tests the date one quarter ahead. verbose adds a
// report of every test to the event message list.
bool CheckEventPrerequisites(PoliticalEventList& events, PoliticalEvent& event, bool nextQuarter,
                             bool verbose);

// The chance of the event in percent and the sum of its increments (factory
// bombing, cut-off areas, garrisons, area ownership), the increments damped
// by the history rule. When text is given (a buffer of EVENT_FORMULA_CHARS
// characters) the formula is appended to it, e.g. "(10+5+0 = 15%)".
void EventProbability(const PoliticalEventList& events, const PoliticalEvent& event, int32_t* probability,
                      int32_t* increments, char16_t* text);
