#pragma once
// Western Allied fleet bases and the submarine deployment.

// The default joint target (285) and the focus area; from 1944 every
// surplus Western Allied ship goes to the joint target or to the first base
// of the fixed list that a naval path reaches.
void WaFleetsToBases();
// Submarines from the Central American Pacific to the American ports, and
// while at war with Japan to the four Pacific targets, each attacking the
// Axis fleets it finds where it ends its move.
void WaSubmarineDeployment();
