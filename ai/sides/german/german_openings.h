#pragma once
// Germany's scripted first year: the attack on area 68 in 1939, the
// campaign against 65, 63, 64 and 97 in 1939-1940, and the build holds of
// the first turn. They keep no state: the branch taken follows from the
// turn, the year and who holds 63, 64, 65, 68 and 97 at each call.

#include "ai/shared/plans/plan_tables.h"

// The 1939 attack on 68 from 67 and 69 (only the build hold once 68 is
// German).
void GermanOpening1939();
// The western opening by turn: the transfers toward 66, the attack on 65
// (turn 3), the attacks on 63 and 64 (turn 4 on), the 1940 restart (turn 1).
void GermanOpeningWest();
// The attacks on 65 and 64 from 66 (nothing once 65 is German).
void GermanOpeningMoves1();
// The attacks on 63 (or on 64) and the garrisons moved in behind them.
void GermanOpeningMoves2();
// The attack on 64, then on 65 once 64 is German.
void GermanOpeningMoves3();
// One infantry from 66 into 97 and the attack order there.
void GermanAttackArea97();
// Air strikes and attacks on 63 and 64, then the wants of the western
// areas (every row cleared first, set only where Germany holds the area)
// filled from any distance.
void GermanAttack63And64();
// Turn 1 of a 1939 game: heavy fleets, submarines and heavy bombers under
// construction at 66 are held. The next turn releases those holds (and no
// other frozen unit).
void GermanHoldBuilds();

// Registers the fixed areas for the check against the map.
void RegisterGermanOpeningsTables();
