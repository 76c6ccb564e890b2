#pragma once
// Installs the map view (geometry, painting, unit chips, move arrows and
// animations, the mouse on the map and the unit boxes) into the screen
// callbacks and the lower layers' hook tables.
void InstallMapView();
