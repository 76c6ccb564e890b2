/*
 * Opens or joins a network session with the lobby's settings and lets the host start the game for
 * everyone. The interface reaches these operations through gNetHooks, and they in turn use other
 * entries of gNetHooks for the session and the sending. Hosting resets gNetGameState, then sets
 * the phase limits and controllers; starting adds the player ids and sends the record out.
 * gNetHost ties the steps together: hosting sets it, joining clears it, and a start without it
 * does nothing.
 */
#include "net/lobby/net_lobby.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/language.h"
#include "engine/printf.h"
#include "engine/screens.h"
#include "engine/wide.h"
#include "game/records/records.h"
#include "game/scenario/scenario_list.h"
#include "net/protocol/net_protocol.h"
#include "net/session/net_session.h"
#include "net/turn/net_turn.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/lobby_settings.h"
#include "rules/turn/main_loop.h"

namespace {

constexpr int32_t kChatScreen = 44;
constexpr char16_t kDefaultSessionName[] = u"@4278@RA2 Host";
constexpr char16_t kDefaultHostName[] = u"@4279@Host Player";
constexpr char16_t kDefaultPlayerName[] = u"@4280@RA2 Player";
constexpr char16_t kGameStarted[] = u"@2103@The game has been started.";

// A lobby text shorter than two characters takes the default (in the
// current language).
void DefaultWhenShort(char16_t (&field)[NET_LOBBY_TEXT_CHARS], const char16_t* fallback) {
  // A name of one character is replaced as well as an empty one; two characters are kept.
  if (WideLength(field) >= 2) return;
  SetLobbyText(field, ResolveTextId(gLanguageTable, fallback, true));
}

// The players-table entry i (under the session lock).
bool ReadEntry(int32_t index, NetPlayerInfo* out) {
  gNetHooks.LockNetSession();
  const bool known = gNetHooks.GetNetPlayer(index, out);
  gNetHooks.UnlockNetSession();
  return known;
}

// Caps the count at the seven entries that the turn-control record has room for: with nine players
// connected, the loop in StartNetworkGame still stops at seven.
int32_t TablePlayers() {
  const int32_t n = gNetHooks.GetNetPlayerCount();
  return n < static_cast<int32_t>(NET_TABLE_PLAYERS) ? n : static_cast<int32_t>(NET_TABLE_PLAYERS);
}

// Sends a text as chat (type 2) to all, its terminator included.
void SendChatToAll(const char16_t* text) {
  // The size is in bytes, not characters: a text of two characters sends 2 * (2 + 1) = 6 bytes.
  const uint32_t bytes = static_cast<uint32_t>(sizeof(char16_t) * (WideLength(text) + 1));
  gNetHooks.SendToAll(NET_MSG_CHAT, 0, text, bytes);
}

bool HostNetworkGameHook() { return HostNetworkGame(); }
bool JoinNetworkGameHook(int32_t buttonId) { return JoinNetworkGame(buttonId); }

bool LocalAddresses(char16_t* buffer, int32_t maxChars) {
  if (buffer == nullptr || maxChars < 1) return false;
  buffer[0] = 0;
  if (gNetSession.ListLocalAddresses(buffer, maxChars, true) != nullptr) return true;
  // Empties the buffer again in case the failed call left part of a list in it.
  buffer[0] = 0;
  return false;
}

}  // namespace

// The cleared record has side 0 and phase 0, which NetGameStateValid refuses, and turn limits of
// 0, which mean no limit. HostNetworkGame therefore sets its limits after this call.
void ClearNetGame() {
  NetGameState& s = gNetGameState;
  s.side = 0;
  s.phase = 0;
  s.controllerId = 0;
  for (uint32_t i = 0; i < NET_TABLE_PLAYERS; ++i) {
    s.moveController[i] = 0;
    s.productionController[i] = 0;
    s.sideHolderId[i] = 0;
    s.playerId[i] = 0;
    s.turnLimit[i] = 0;
  }
  s.timerStart = 0;
  s.timerEnd = 0;
  std::memset(gNetPlayerCopies, 0, sizeof gNetPlayerCopies);
}

bool HostNetworkGame() {
  DefaultWhenShort(gNetSessionName, kDefaultSessionName);
  DefaultWhenShort(gNetPlayerName, kDefaultHostName);
  if (gNetPort == 0) gNetPort = NET_DEFAULT_PORT;
  ClearNetGame();
  gNetGameActive = 0;
  gNetState = NET_STATE_RUNNING;
  gInterfaceHooks.SetArrowCursor();
  for (uint32_t side = 1; side < NET_TABLE_PLAYERS; ++side) gNetGameState.turnLimit[side] = NET_DEFAULT_TURN_LIMIT_MS;
  if (!gNetHooks.HostSession(gNetSessionName, gNetPlayerName, gNetPort, gNetPassword)) return false;
  // Clearing left each controller at 0, which would name players-table entry 0, so the computer's
  // code has to be written over it. Slot 0 is skipped because sides count from 1.
  for (uint32_t side = 1; side < NET_TABLE_PLAYERS; ++side) {
    gNetGameState.moveController[side] = NET_CONTROLLER_AI;
    gNetGameState.productionController[side] = NET_CONTROLLER_AI;
  }
  gNetHost = 1;
  return true;
}

// Button ids start at 100, so button 103 joins found session 3. gNetHost is cleared only once the
// connection call has succeeded.
bool JoinNetworkGame(int32_t buttonId) {
  DefaultWhenShort(gNetPlayerName, kDefaultPlayerName);
  if (!gNetHooks.ConnectToHost(buttonId - 100, gNetPlayerName, gNetPassword)) return false;
  gNetHost = 0;
  return true;
}

void StartNetworkGame(uint8_t savedGame) {
  // Only the host may start, and only once: gNetGameActive is set below and turns a second call
  // away.
  if (gNetHost == 0 || gNetGameActive != 0) return;
  gInterfaceHooks.ClearChatLog();
  SendChatToAll(ResolveTextId(gLanguageTable, kGameStarted, true));
  gNetSyncTarget = NET_SYNC_TARGET;
  // A new game begins its sync steps at 1 and a saved one at 0, with the acknowledgements cleared
  // for both.
  for (uint32_t i = 0; i < NET_TABLE_PLAYERS; ++i) {
    gNetSyncStep[i] = savedGame ? 0 : 1;
    gNetSyncAck[i] = 0;
  }
  gNetStartedFromSave = savedGame;
  gNetGameActive = 1;
  gNetState = NET_STATE_HOST_STARTING;
  gPhase = 1;
  gCurrentPlayer = 1;
  gInterfaceHooks.StartOrLoadGame(0);
  // The sides are moved by their controllers; the host sets the options of
  // the computer's sides at each phase.
  for (uint32_t p = 1; p < NET_TABLE_PLAYERS; ++p) {
    gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] = 0;
    gPlayers[p].words[OPTION_COMPUTER_PRODUCTION] = 0;
  }
  // Position i of playerId must match players-table index i, because controller codes are such
  // indexes. An entry that cannot be read is skipped without moving the later ones up.
  const int32_t players = TablePlayers();
  for (int32_t i = 0; i < players; ++i) {
    NetPlayerInfo entry{};
    if (!ReadEntry(i, &entry)) continue;
    gNetPlayerCopies[i] = entry;
    gNetGameState.playerId[i] = entry.id;
  }
  // Read after StartOrLoadGame, so the record takes the side and phase as they stand once the
  // saved game is in.
  if (savedGame) {
    gNetGameState.side = gCurrentPlayer;
    gNetGameState.phase = gPhase;
    gNetGameState.controllerId = NetControllerIdOf(gCurrentPlayer, false);
  }
  // The record is taken after the player ids are filled in, and is sent ahead of the start
  // message.
  const NetGameStateRecord record = NetTurnRecord();
  gNetHooks.SendToAll(NET_MSG_TURN_STATE, 0, &record, sizeof record);
  const uint32_t scenario = gSelectedScenario;
  gNetHooks.SendToAll(NET_MSG_START_GAME, 0, &scenario, sizeof scenario);
  if (savedGame) gNetHooks.SendToAll(NET_MSG_RESUME, 0, nullptr, 0);
  RefreshScreen(kChatScreen, false);
  gMapDirty = 1;
}

void InstallNetLobby() {
  gNetHooks.HostNetworkGame = HostNetworkGameHook;
  gNetHooks.JoinNetworkGame = JoinNetworkGameHook;
  gNetHooks.StartNetworkGame = StartNetworkGame;
  gNetHooks.ListLocalAddresses = LocalAddresses;
}
