#pragma once
// The Western Allies' campaign from their bridgeheads in France (65, 63,
// 62) into Germany's core area 66, and the build-up for it: transports for
// the lanes into 65 and 63, the attacks on 65 and 66 with the forces they
// need, the push in the Pacific and the attack on area 209 once 212 is held.

// From 1942 while Germany is in the war: each held bridgehead supplied,
// widened and fed, the next area inland attacked; then 72 and 73.
void WaInvasionOfGermany();
// From 1942: transports gathered, 65 and 66 attacked and the next attack's
// forces gathered with their wants; the Pacific push; area 209.
void WaInvasionBuildUp();
