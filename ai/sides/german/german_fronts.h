#pragma once
// Germany's standing fronts: the defence of the western and southern coasts
// and borders, the eastern front pass against the Soviet Union in five
// modes, the eastern sea lanes and the south-eastern walk, the first blows
// of the eastern campaign and the air reserve of the eastern front. The
// walks follow fixed lists of areas; each walk's position and its last
// German-held area live for one call. The defence chain they call is in
// german_defence_chain.h.

#include <cstdint>

// The western and southern land fronts and coasts: nothing while the
// Western Allies hold 63 or 65; else the fleet to 371, the walk of the
// western list's land fronts (from 73, 72 or 67 as the Western Allied fleets
// stand), the eastern air reserve and the coastal walk.
void GermanWesternDefence();
// The air reserve of the eastern front: fighters and bombers gathered into
// 73 while the Balkans are lost to the Western Allies, else into the German
// area of the eastern front with the best score of land forces and bombers.
void GermanEastReserve();

// Registers the fronts' fixed lists for the check against the map.
void RegisterGermanFrontTables();
