#pragma once
// Puts the computer opponent's functions into the rules' hook tables: the
// turn entry the phase machine calls, the placements and the taken-area mark
// the rules ask for. main() calls it at start-up, beside the interface's own
// installation.
void InstallAiServices();
