#pragma once
// The settings of the network lobby: the port, the name of the game to host,
// this machine's player name, the session password and the address of the
// host to look for. The three that outlive a run are kept in small files of
// the save folder: "playername.dat" and "ipaddress.dat" (64 bytes of UTF-16
// each) and "ipport.dat" (4 bytes, written only when not 0).

#include <cstdint>

// Every text holds at most 31 characters and its terminator.
inline constexpr int32_t NET_LOBBY_TEXT_CHARS = 32;
inline constexpr uint32_t NET_DEFAULT_PORT = 2501;
inline constexpr uint32_t NET_HIGHEST_PORT = 65535;

extern uint32_t gNetPort;  // 0: the default port
extern char16_t gNetSessionName[NET_LOBBY_TEXT_CHARS];
extern char16_t gNetPlayerName[NET_LOBBY_TEXT_CHARS];
extern char16_t gNetPassword[NET_LOBBY_TEXT_CHARS];  // empty: none
extern char16_t gNetHostAddress[NET_LOBBY_TEXT_CHARS];  // empty: the local network

// The port a session uses: 0 means the default.
uint32_t NetPortOrDefault(uint32_t port);

// Stores text into a lobby text: cut before its first control character and
// to 31 characters; every unit after the terminator is zero (so that the
// 64 bytes written back hold nothing of an older, longer text).
void SetLobbyText(char16_t (&field)[NET_LOBBY_TEXT_CHARS], const char16_t* text);

// Reads the three files (each bounded by its size; a text checked as
// SetLobbyText stores it, a port above 65535 read as 0); a missing or
// oversized file leaves its setting as it was. The start-up writes them back
// at exit (WritePreferenceFiles).
void ReadLobbySettings();
