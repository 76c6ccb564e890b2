/*
 * Connects the hook table gNetHooks to the one session object gNetSession, so that code holding
 * only the table can list players, send, read the log and open or close a session.
 * InstallNetServices fills the table with small functions that mostly pass their arguments
 * straight on to the session. The rest adapt sizes and records to the hook's types, or read the
 * session's fields directly while holding its lock. That lock is a recursive mutex, so a thread
 * that already holds it can still call them.
 */
#include "net/frame/net_services.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/fatal.h"
#include "net/chat/net_chat.h"
#include "net/dispatch/net_dispatch.h"
#include "net/lobby/net_lobby.h"
#include "net/senders/net_senders.h"
#include "net/session/net_session.h"
#include "net/turn/net_turn.h"
#include "rules/hooks/net_hooks.h"

namespace {

// The game's own transport may broadcast a search when no host address is given.
std::unique_ptr<NetTransport> GameTransport() {
  NetTransportLimits limits;
  limits.allowBroadcast = true;
  return CreateSocketTransport(limits);
}

int32_t ReceivedCount() { return gNetSession.GetReceivedCount(); }
int32_t ConnectedCount() { return gNetSession.CountConnectedPlayers(); }
int32_t PlayerCount() { return gNetSession.GetNetPlayerCount(); }
void Lock() { gNetSession.LockNetSession(); }
void Unlock() { gNetSession.UnlockNetSession(); }

bool PlayerInfo(int32_t index, NetPlayerInfo* out) {
  // Cleared before the index check, so a refused index leaves an all-zero record and not old data.
  std::memset(out, 0, sizeof *out);
  if (index < 0 || index >= gNetSession.GetNetPlayerCount()) return false;
  NetPlayer p;
  gNetSession.GetNetPlayer(&p, index);
  out->id = p.id;
  out->connected = p.connected;
  out->isLocal = p.isLocal;
  out->isHost = p.isHost;
  out->lastHeard = p.lastHeard;
  // The copy below takes the whole name array without stopping at the terminator, so the build
  // must fail if the hook's field is shorter than NET_PLAYER_NAME_CHARS.
  static_assert(NET_PLAYER_NAME_CHARS <= sizeof out->name / sizeof out->name[0]);
  std::copy(std::begin(p.name), std::end(p.name), out->name);
  return true;
}

bool SendAll(uint32_t type, uint32_t subtype, const void* data, uint32_t size) {
  // The session takes a signed size, and anything above INT32_MAX would not survive the cast
  // below.
  if (size > static_cast<uint32_t>(INT32_MAX)) return false;
  // Must live until the send returns, because payload may point into it.
  std::vector<uint8_t> scratch;
  const void* payload = NetOutgoingPayload(type, data, size, &scratch);
  return gNetSession.SendToAll(type, subtype, payload, static_cast<int32_t>(size));
}

bool SendOne(uint32_t id, uint32_t type, uint32_t subtype, const void* data, uint32_t size) {
  if (size > static_cast<uint32_t>(INT32_MAX)) return false;
  std::vector<uint8_t> scratch;
  const void* payload = NetOutgoingPayload(type, data, size, &scratch);
  // The size is still the caller's, so the payload put in place of data must hold at least that
  // many bytes.
  return gNetSession.SendToPlayerId(id, type, subtype, payload, static_cast<int32_t>(size));
}

void RemovePeer(uint32_t id) { gNetSession.DestroyPeer(id); }

void StartLog(uint32_t capacity) {
  // Clamped rather than refused: a capacity of 3000000000 becomes 2147483647.
  gNetSession.StartNetLog(static_cast<int32_t>(std::min<uint32_t>(capacity, INT32_MAX)));
}

int32_t LogCount() {
  std::lock_guard<std::recursive_mutex> hold(gNetSession.lock);
  return gNetSession.logCount;
}

// The entry with its time counted from the start of the log.
bool LogEntry(int32_t index, NetLogEntry* out) {
  uint32_t start = 0;
  // One hold covers both the range check and the read, so the log cannot change between them.
  std::lock_guard<std::recursive_mutex> hold(gNetSession.lock);
  if (index < 0 || index >= gNetSession.logCount) return false;
  gNetSession.GetNetLogEntry(out, index, &start);
  // With a log started at 5000, an entry stamped 5250 comes out as 250.
  out->time -= start;
  return true;
}

// A client's remote player is its host; the host's is its first connected guest.
uint32_t RemotePlayer() {
  std::lock_guard<std::recursive_mutex> hold(gNetSession.lock);
  if (gNetSession.hosting == 0) return gNetSession.hostId;
  for (int32_t i = 0; i < gNetSession.playerCount; ++i) {
    const NetPlayer& p = gNetSession.players[static_cast<size_t>(i)];
    // The host's own entry is in the same table, so local players are skipped; the first match in
    // table order wins.
    if (p.connected != 0 && p.isLocal == 0) return p.id;
  }
  // A host with no connected guest gets 0.
  return 0;
}

bool MakePeer() { return gNetSession.CreatePeer(); }

bool Host(const char16_t* sessionName, const char16_t* playerName, uint32_t port, const char16_t* password) {
  return gNetSession.HostSession(sessionName, playerName, port, password);
}

int32_t Search(uint32_t port, const char16_t* hostAddress) { return gNetSession.EnumerateHosts(port, hostAddress); }

bool FoundHost(int32_t index, char16_t* name, int32_t maxChars) {
  std::lock_guard<std::recursive_mutex> hold(gNetSession.lock);
  // A buffer of no characters is refused because even an empty name needs room for its terminator.
  if (index < 0 || index >= gNetSession.hostCount || name == nullptr || maxChars < 1) return false;
  const char16_t* from = gNetSession.hosts[static_cast<size_t>(index)].sessionName;
  int32_t n = 0;
  // Stops one short of maxChars to keep that room: with maxChars 4, "Alpha" is cut to "Alp" and a
  // zero.
  for (; n + 1 < maxChars && from[n] != 0; ++n) name[n] = from[n];
  name[n] = 0;
  return true;
}

bool Join(int32_t index, const char16_t* playerName, const char16_t* password) {
  return gNetSession.ConnectToHost(index, playerName, password);
}

void Close() { gNetSession.CloseSession(); }

}  // namespace

// The session's own hooks go in first, then the installers of the other network parts run; the
// dispatcher's adds its entry to the same table.
void InstallNetServices() {
  gNetSession.transportFactory = GameTransport;
  gNetHooks.GetReceivedCount = ReceivedCount;
  gNetHooks.CountConnectedPlayers = ConnectedCount;
  gNetHooks.GetNetPlayerCount = PlayerCount;
  gNetHooks.GetNetPlayer = PlayerInfo;
  gNetHooks.LockNetSession = Lock;
  gNetHooks.UnlockNetSession = Unlock;
  gNetHooks.SendToAll = SendAll;
  gNetHooks.SendToPlayerId = SendOne;
  gNetHooks.DestroyPeer = RemovePeer;
  gNetHooks.StartNetLog = StartLog;
  gNetHooks.NetLogCount = LogCount;
  gNetHooks.GetNetLogEntry = LogEntry;
  gNetHooks.RemotePlayerId = RemotePlayer;
  gNetHooks.CreatePeer = MakePeer;
  gNetHooks.HostSession = Host;
  gNetHooks.EnumerateHosts = Search;
  gNetHooks.GetEnumeratedHost = FoundHost;
  gNetHooks.ConnectToHost = Join;
  gNetHooks.CloseSession = Close;
  InstallNetTurnControl();
  SetSessionShutdownHook(CloseAllNetSessions);
  InstallNetSenders();
  InstallNetDispatcher();
  InstallNetLobby();
  InstallNetChat();
}
