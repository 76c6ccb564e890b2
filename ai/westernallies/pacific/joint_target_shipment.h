#pragma once
// From 1944 the strongest Western Allied Pacific force outside the home
// grid is shipped to the joint target (or to 285).

#include <cstdint>

// The area of AI theatre 6 the force sails from: held by the Western Allies
// with land combat units (or with aircraft and little supply), the greatest
// land and air power wins, outside 295's grid first, then, when none, any
// without factories; 0 when none. Bases the plan keeps are never picked.
uint32_t WaPickStagingArea();
void WaShipToJointTarget();
