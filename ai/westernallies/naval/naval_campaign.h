#pragma once
// The Western Allied naval campaign against Germany in the Mediterranean:
// from the base at Gibraltar (56) the seas 371, 59 and 74 are fought for,
// the coasts of 72, 61 and 60 attacked, a staging area (61, or 50 once held)
// filled with supply and aircraft, and then either southern Italy is
// invaded over a cleared 74 or the battle for 74 prepared and fought. Once
// Germany holds Spain (58) the fleets fall back along 59, 371, 27, 21.
// Run once a turn before 1944 while 61 is ours, ahead of fleet control.

void WaNavalCampaignVsGermany();
