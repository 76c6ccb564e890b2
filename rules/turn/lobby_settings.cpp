/*
 * Keeps the lobby's texts and port in globals and fills the player name, host address and port
 * from their files, every text passing through SetLobbyText.
 */
#include "rules/turn/lobby_settings.h"

#include "game/startup/preferences.h"

uint32_t gNetPort;
char16_t gNetSessionName[NET_LOBBY_TEXT_CHARS];
char16_t gNetPlayerName[NET_LOBBY_TEXT_CHARS];
char16_t gNetPassword[NET_LOBBY_TEXT_CHARS];
char16_t gNetHostAddress[NET_LOBBY_TEXT_CHARS];

namespace {

bool IsControl(char16_t c) { return c < 0x20 || c == 0x7F; }

void ReadText(const char16_t* file, char16_t (&field)[NET_LOBBY_TEXT_CHARS]) {
  // A file of 64 bytes without a terminator still ends properly, since SetLobbyText copies at most
  // 31 characters.
  char16_t read[NET_LOBBY_TEXT_CHARS] = {};
  if (ReadSetupText(file, read, sizeof read, sizeof read[0]) <= 0) return;
  SetLobbyText(field, read);
}

}  // namespace

uint32_t NetPortOrDefault(uint32_t port) { return port == 0 ? NET_DEFAULT_PORT : port; }

void SetLobbyText(char16_t (&field)[NET_LOBBY_TEXT_CHARS], const char16_t* text) {
  int32_t n = 0;
  if (text != nullptr) {
    for (; n < NET_LOBBY_TEXT_CHARS - 1 && text[n] != 0 && !IsControl(text[n]); ++n) field[n] = text[n];
  }
  for (int32_t i = n; i < NET_LOBBY_TEXT_CHARS; ++i) field[i] = 0;
}

void ReadLobbySettings() {
  ReadText(u"playername.dat", gNetPlayerName);
  ReadText(u"ipaddress.dat", gNetHostAddress);
  uint32_t port = 0;
  // Only a complete 4-byte read counts; a stored 70000 becomes 0, which NetPortOrDefault turns
  // into 2501.
  if (ReadSetupFile(u"ipport.dat", &port, sizeof port, true) == sizeof port) gNetPort = port <= NET_HIGHEST_PORT ? port : 0;
}
