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

// The eastern front pass against the Soviet Union, mode 1-5: 1 breaks
// cut-off pockets out toward 66 and clears Soviet units from the list's
// areas; 2 holds the threatened German areas through the defence chain and
// takes Soviet areas where Germany holds the neighbour majority; 3 assaults
// the Soviet areas German forces touch (assault, air strikes, assault once
// more); 4 and 5 occupy empty Soviet areas, attack from the German ones
// (from April) and strengthen the German areas that face a Soviet one; 5
// also occupies the empty enemy neighbours of the German areas walked.
// Mode 1 walks list E1, the others E2, E3 or E4 as Germany's posture byte
// mod 3 is 1, 2 or 0.
void GermanEasternFrontPass(int32_t mode);
// The south-eastern walk: the defence chain from German areas, assaults on
// Western Allied and Soviet areas of the list and the garrison of the German
// area behind an assault that failed; then the eastern sea lanes cleared.
// Only the fleet deployment while the Western Allies hold 63 or 65.
void GermanEastSeaAndDefence();
// The first blows of the eastern campaign from 68, 69 and 91.
void GermanEastAttacks();

// Registers the fronts' fixed lists for the check against the map.
void RegisterGermanFrontTables();
