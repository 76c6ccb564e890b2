#pragma once
// What the program installs into the rules' hook tables before it starts:
// the interface, the computer opponent (shared operations, side plans, the
// Western Allied plan) and network play. The program and the tests that play
// with the program's own installation call this one function.
void InstallProgramServices();
