#pragma once
// A lobby driven without a person, for the tests that start several copies
// of the program on one machine: the script (the program's environment
// variable OSTRAVO_LOBBY) hosts or joins a network game through the lobby's
// own row actions, and each copy prints on its standard output what it did
// and, once a network game runs, its unit and area checksums once a second.
//
//   host:PORT:SCENARIO:CLIENTS:SIDE=INDEX,...   host on PORT; once CLIENTS
//       machines have joined, give each SIDE to players-table INDEX and
//       start scenario row SCENARIO
//   join:PORT[:play]                           find the host on 127.0.0.1
//       at PORT and join it; with play, also play the phases of the sides
//       this machine is given: each is held 3 s (so that every machine
//       reports while nothing changes), then a movement phase moves a unit
//       into an enemy's neighbouring land area, fights the battle there and
//       moves one unit at home; every phase ends through the game bar, and
//       every question is answered yes
//
// Output lines: "lobby hosting", "lobby joined", "lobby started",
// "lobby sums units=XXXXXXXX areas=XXXXXXXX phase=N state=N turn=N side=N
// netphase=N" (the side and phase of the network turn record), and while
// playing "lobby playing turn=N side=N phase=N", "lobby moved unit U from A
// to B", "lobby attacked area A".

// Parses the script; false (and nothing installed) when it is malformed.
// Installed, it runs one step on every pass of the main loop.
bool InstallLobbyAutopilot(const char* script);
