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
//   join:PORT                                  find the host on 127.0.0.1
//       at PORT and join it
//
// Output lines: "lobby hosting", "lobby joined", "lobby started", and
// "lobby sums units=XXXXXXXX areas=XXXXXXXX phase=N state=N".

// Parses the script; false (and nothing installed) when it is malformed.
// Installed, it runs one step on every pass of the main loop.
bool InstallLobbyAutopilot(const char* script);
