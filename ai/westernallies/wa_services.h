#pragma once
// Installs the Western Allied plan's functions into the computer opponent's
// side-plan table. Called at start-up after the shared services.
void InstallWesternAlliedServices();
