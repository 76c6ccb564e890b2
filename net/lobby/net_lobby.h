#pragma once
// The way into a network game: hosting a session or joining one found by a
// search with the lobby settings, and the host's start of a new or a saved
// game. The saved game goes to the clients by the senders' NetSendSavedGame
// (net/senders); leaving is turn control's LeaveNetworkGame (net/turn).
// The interface's online set-up screen (43) and chat window (44) reach these
// through gNetHooks; the screens show and hide themselves.

#include <cstdint>

// Hosts with the lobby settings: a session name or player name shorter than
// two characters gets its default, port 0 the default port; the network
// game is reset, every side's phase limit is 15 minutes and, once the
// session is up, every side is played by the computer until the host assigns
// it. True when the session is up.
bool HostNetworkGame();
// Joins found session buttonId - 100 with the lobby's player name (its
// default when shorter than two characters) and password.
bool JoinNetworkGame(int32_t buttonId);
// The host's start: the chat log cleared, the start announced, the sync set
// up, the game started (or the saved game loaded) on the host, the players
// table copied into the record, and the record, the scenario and (for a
// saved game) the resume sent to all.
void StartNetworkGame(uint8_t savedGame);
// Clears the turn-control record and the copies of the players table.
void ClearNetGame();

// Installs the operations above into gNetHooks.
void InstallNetLobby();
