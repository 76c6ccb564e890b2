#pragma once
// Germany's hold on the seas around it: the Baltic battles, transport
// stations off its ports, the supply shuttle out of area 73, the pull-backs
// toward the home areas when a front is threatened, and the fleets and air
// cover of the western seas (74, 59, 371). Each step is a fixed sequence of
// shared operations on fixed area ids, guarded by who holds a few areas, the
// calendar and what stands in a few sea areas; none keeps state between
// calls.

#include <cstdint>

// The Baltic battles (96, 345), the transport stations of the working pair
// list, sea areas 351 and 77 cleared, and supply shuttled from 73 to 83 and
// 80. Ends with the nation filter 3 and the return area 73.
void GermanSeaControl();
// The strategic pull-back of the eastern forces toward 67 when the Soviet
// Union threatens, Baltic transports, and when the west is threatened the
// pull-back toward 66 and GermanFleetDeploymentWest.
void GermanFleetDeployment();
// Transports into 59 and 371 for the army in 56 and its transfer (to 72, or
// to 58 when no transport came), transports back to 73, and warships into 74
// once it is clear. Leaves the ignore-theatre flag set.
void GermanFleetDeploymentWest();
// With 56 and 58 German and the core areas cleared: the sea lane 74, 59, 371
// fought for, heavy, light and submarine fleets into 371, and 56's wants.
void GermanFleetTo371();
// With 56 Western Allied: 74 cleared and warships and air cover brought in.
void GermanFleetTo74();
// The coastal-threat wants of 73, 72 and 62, and from April of 67, 66, 97,
// 65 and 63.
void GermanCoastalDefence();
// A tactical bomber and a fighter from 73 over the German fleets in 74.
void GermanFleetAirCover();
// Area 56 is German and holds German air units and supply.
bool GermanAirAndSupplyAt56();

// Registers the steps' fixed ids for the check against the map.
void RegisterGermanSeaControlTables();
