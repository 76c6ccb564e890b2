#pragma once
// The network session: the one object through which the game talks to its
// peers. It hosts, finds and joins sessions over a NetTransport, keeps the
// table of players, numbers and sends messages (to one player or to all
// others), queues received messages under its lock with a duplicate filter,
// hands them one by one to the main thread, and keeps an optional log of the
// traffic. It knows nothing of the game: every message is a payload behind
// the 12-byte header {sequence, type, subtype}, little-endian.
//
// Threads: the transport calls NetMessageHandler on its own thread; every
// event takes the session's recursive lock for its whole work. Sending, the
// send buffer and nextSequence belong to the main thread. EndSession and
// CloseSession wait for the transport's thread to stop: never call them
// while holding the lock, or an event waiting for it would never end.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/network/net_transport.h"
#include "rules/hooks/net_hooks.h"

inline constexpr int32_t NET_HEADER_BYTES = 12;
inline constexpr int32_t NET_PLAYER_NAME_CHARS = 64;     // 63 and the terminator
inline constexpr int32_t NET_SESSION_NAME_CHARS = 1536;
inline constexpr int32_t NET_SEQUENCE_WINDOW = 16;
inline constexpr int32_t NET_TRIM_THRESHOLD = 128;
inline constexpr int32_t NET_LOCAL_ADDRESS_CHARS = 1536;
inline constexpr uint32_t NET_PEER_INFO_RETRY_MS = 1000;
inline constexpr int32_t NET_MAX_HOSTS = 32;             // sessions a search lists at most
inline constexpr uint32_t NET_ENUM_TRIES = 4;

// A growable byte buffer. Assigning n bytes copies them when n is below the
// capacity; otherwise n + 32 zeroed bytes are allocated first.
struct NetBuffer {
  int32_t capacity = 0;
  std::unique_ptr<uint8_t[]> data;
  int32_t size = 0;
  uint32_t sender = 0;  // queue entries: the sender's player id

  bool Assign(const uint8_t* bytes, int32_t n);  // false when out of memory
  void Release();
};

// One entry of the players table. An entry stays after its player left.
struct NetPlayer {
  char16_t name[NET_PLAYER_NAME_CHARS];
  uint32_t id;
  uint32_t connected;
  uint32_t isHost;
  uint32_t isLocal;
  uint32_t lastHeard;  // ms: created, peer information re-read, any accepted message
  uint32_t recentSequence[NET_SEQUENCE_WINDOW];
  uint32_t recentTime[NET_SEQUENCE_WINDOW];
};

// One session a search found.
struct NetHostEntry {
  char16_t sessionName[NET_SESSION_NAME_CHARS];
  uint8_t instance[NET_GUID_BYTES];
  NetAddress address;
};

// The caller's holder of a taken message. Its payload buffer only grows. A
// message without payload leaves the payload size 0.
struct NetReceivedMessage {
  uint32_t type = 0;
  std::unique_ptr<uint8_t[]> payload;
  int32_t payloadSize = 0;
  uint32_t sender = 0;
  int32_t capacity = 0;
  uint32_t subtype = 0;
};
void ReleaseNetReceivedMessage(NetReceivedMessage* holder);

// Makes the transport of a new peer.
using NetTransportFactory = std::unique_ptr<NetTransport> (*)();

class NetSession {
 public:
  NetSession();   // InitNetSession
  ~NetSession();  // DestroyNetSession
  NetSession(const NetSession&) = delete;
  NetSession& operator=(const NetSession&) = delete;

  // Session life.
  bool CreatePeer();
  bool HostSession(const char16_t* sessionName, const char16_t* playerName, uint32_t port,
                   const char16_t* password);
  int32_t EnumerateHosts(uint32_t port, const char16_t* hostName);
  bool ConnectToHost(int32_t hostIndex, const char16_t* playerName, const char16_t* password);
  bool EndSession();
  void CloseSession();
  void DestroyPeer(uint32_t id);
  // "host:port, host2" into the buffer (or a new buffer of 1536 characters
  // owned by the session when none is given); nullptr without a peer.
  const char16_t* ListLocalAddresses(char16_t* buffer, int32_t maxChars, bool withPort);

  // Players, all under the lock.
  int32_t GetNetPlayerCount();
  int32_t CountConnectedPlayers();
  NetPlayer* GetNetPlayer(NetPlayer* buffer, int32_t index);
  // The name of the last entry with that id; false (and an empty name) when none.
  bool GetNetPlayerName(uint32_t id, char16_t out[NET_PLAYER_NAME_CHARS]);
  int32_t FindNetPlayer(uint32_t id);
  uint32_t GetLocalPlayerId();
  NetPlayer* ReadPeerInfo(int32_t index);

  // Sending, main thread.
  bool SendToPlayerId(uint32_t id, uint32_t type, uint32_t subtype, const void* payload, int32_t size);
  bool SendToAll(uint32_t type, uint32_t subtype, const void* payload, int32_t size);
  bool SendToPlayer(int32_t index, uint32_t type, uint32_t subtype, const void* payload, int32_t size);
  void BuildNetMessage(uint32_t type, uint32_t subtype, uint32_t sequence, const void* payload, int32_t size);

  // Receiving.
  static int32_t NetMessageHandler(void* context, uint32_t eventId, const void* event);
  int32_t GetReceivedCount();
  uint32_t TakeNetMessage(NetReceivedMessage* holder);

  // Log.
  int32_t StartNetLog(int32_t n);
  int32_t LogNetMessage(uint32_t direction, int32_t playerIndex, uint32_t type, uint32_t subtype, uint32_t size);
  NetLogEntry* GetNetLogEntry(NetLogEntry* buffer, int32_t index, uint32_t* startTime);

  void LockNetSession() { lock.lock(); }
  void UnlockNetSession() { lock.unlock(); }

  // Event work, under the lock (public for the tests of the filter).
  void UpdatePlayerTable(uint32_t id, bool added);
  void AddEnumeratedHost(const NetEnumHostsResponseEvent& response);
  void OnNetReceive(uint32_t sender, const uint8_t* data, size_t size);
  void TrimReceiveBuffers();

  NetSession* next = nullptr;
  NetAddress hostAddress;
  NetAddress deviceAddress;
  bool hasHostAddress = false;
  bool hasDeviceAddress = false;
  std::unique_ptr<NetTransport> peer;
  NetBuffer sendBuffer;
  uint32_t hostId = 0;
  uint32_t localId = 0;
  uint8_t hosting = 0;
  uint8_t connected = 0;
  int32_t hostCount = 0;
  int32_t hostCapacity = 0;
  std::vector<NetHostEntry> hosts;
  int32_t queueCount = 0;
  int32_t queueCapacity = 0;
  std::vector<NetBuffer> queue;
  int32_t playerCount = 0;
  int32_t playerCapacity = 0;
  std::vector<NetPlayer> players;
  int32_t trimThreshold = NET_TRIM_THRESHOLD;
  int32_t logCapacity = 0;
  int32_t logCount = 0;
  uint32_t logStart = 0;
  std::vector<NetLogEntry> log;
  int32_t lastSendError = 0;
  uint32_t nextSequence = 1;
  std::recursive_mutex lock;
  // Set from CreatePeer to CloseSession: the transport's events reach this
  // session only meanwhile.
  std::atomic<bool> active{false};

  // Replaceable for tests: what CreatePeer makes, and the millisecond clock.
  NetTransportFactory transportFactory;
  uint32_t (*clock)();

 private:
  bool GrowHostList(int32_t n);
  bool GrowPlayerTable(int32_t n);
  bool GrowReceiveQueue(int32_t n);
  int32_t SendTo(uint32_t target, uint32_t type, uint32_t subtype, const void* payload, int32_t size);
  std::unique_ptr<char16_t[]> addressText;
};

// Address making: the address with the port (when at least 1) and the host
// name (when not empty).
bool MakeNetAddress(NetAddress* out, bool* made, uint32_t port, const char16_t* hostName);

extern NetSession gNetSession;
extern std::atomic<NetSession*> gActiveNetSession;  // the session the transport's events go to
extern NetSession* gNetSessionList;    // every live session

// The engine's shutdown: CloseSession on every live session.
void CloseAllNetSessions();
