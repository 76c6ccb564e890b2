#pragma once
// Germany's gathering of forces into one of its two home areas, 66 and 67.

#include <cstdint>

// The other home area sends its surplus when it is not gravely threatened
// itself; while the area stays threatened (potential 26 or more), every
// other German area, by ascending id, transfers forces to it. The area's
// enemy's attack potential on it afterwards (Soviet for 67, Western Allied
// for 66).
int32_t GermanGatherToArea(uint32_t area);
