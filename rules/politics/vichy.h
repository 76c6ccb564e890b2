#pragma once
// The fall of France: when Germany first takes area 62, 63 or 64 before
// 1942, the Vichy state is declared as a neutral nation leaning to the Axis,
// the French forces are dissolved (some escape as Free French units of the
// Western Allies), Western Allied troops in France are evacuated or sent for
// repair, and southern France turns Vichy with a small garrison while the
// Western Allies still hold area 62. Runs after every change of an area's
// owner and acts once per game.
void CreateVichy();
