#pragma once
// The transport under the network session: a host and up to six clients in a
// star over TCP. The host relays every message and stamps its sender, so no
// client can speak as another; messages arrive whole and in order per sender,
// and a member's arrival is always announced before its first message. Hosts
// are found by a UDP query on the session port. The session password is
// proved by a keyed-hash challenge and response; it never travels.
//
// The session layer talks only to this interface, so that its tests can put
// a fake in its place. Events reach the layer through one callback, on the
// transport's own I/O thread for the socket transport.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Results: 0 success, negative failures.
inline constexpr int32_t NET_OK = 0;
inline constexpr int32_t NET_ERR_GENERIC = -1;
inline constexpr int32_t NET_ERR_CONNECTING = -2;       // the player is still joining
inline constexpr int32_t NET_ERR_NO_PLAYER = -3;        // no such player
inline constexpr int32_t NET_ERR_INVALID = -4;          // bad argument or wrong state
inline constexpr int32_t NET_ERR_NO_CONNECTION = -5;    // not in a session, or the link is gone
inline constexpr int32_t NET_ERR_PASSWORD = -6;         // the host refused the password
inline constexpr int32_t NET_ERR_SESSION_FULL = -7;     // seven machines, or too many joining
inline constexpr int32_t NET_ERR_TIMED_OUT = -8;
inline constexpr int32_t NET_ERR_ADDRESS = -9;          // the address could not be resolved or bound
inline constexpr int32_t NET_ERR_TOO_LARGE = -10;       // a message over the frame limit

// The name of a result, for the chat log of a failed send.
const char* NetResultName(int32_t result);

// An address: a host name or dotted IPv4 text (empty: none) and a port
// (0: none; when hosting, the system picks one).
struct NetAddress {
  std::u16string hostname;
  uint32_t port = 0;
};

// Events given to the callback, with the event id and a pointer to its record.
inline constexpr uint32_t NET_EVENT_CREATE_PLAYER = 1;
inline constexpr uint32_t NET_EVENT_DESTROY_PLAYER = 2;
inline constexpr uint32_t NET_EVENT_ENUM_HOSTS_RESPONSE = 3;
inline constexpr uint32_t NET_EVENT_RECEIVE = 4;

inline constexpr size_t NET_GUID_BYTES = 16;

struct NetCreatePlayerEvent {
  uint32_t id;
};
struct NetDestroyPlayerEvent {
  uint32_t id;
};
struct NetEnumHostsResponseEvent {
  const char16_t* sessionName;  // not terminated
  size_t sessionNameLength;     // characters
  uint8_t instance[NET_GUID_BYTES];
  NetAddress sender;            // the host's address and session port
};
struct NetReceiveEvent {
  uint32_t sender;      // the player id the host stamped
  const uint8_t* data;  // valid during the call only
  size_t size;
};

// Answers 0; a negative answer is ignored.
using NetTransportCallback = int32_t (*)(void* context, uint32_t eventId, const void* event);

// Player flags of the peer information.
inline constexpr uint32_t NET_PLAYER_LOCAL = 2;
inline constexpr uint32_t NET_PLAYER_HOST = 4;

struct NetPeerInfo {
  uint32_t flags = 0;
  std::u16string name;
};

struct NetHostDescription {
  std::u16string sessionName;
  std::u16string playerName;
  std::u16string password;  // empty: none
  uint32_t port = 0;        // 0: the system picks one
};

// The limits that a peer cannot move. Tests shrink some of them.
struct NetTransportLimits {
  uint32_t maxFrameBytes = 64u << 20;           // a longer frame closes its connection
  uint32_t maxMembers = 7;                      // machines in a session, the host included
  uint32_t maxPendingHandshakes = 8;
  uint32_t handshakeMs = 5000;                  // a join not finished by then is closed
  uint32_t wrongPasswordDelayMs = 1000;
  size_t inboundPauseBytes = 32u << 20;         // a sender's unread bytes that stop its reading
  size_t outboundDropBytes = 80u << 20;         // a link whose queue passes this is dropped
  uint32_t enumIntervalMs = 250;                // between the queries of a search
  uint32_t enumWaitMs = 1000;                   // after the last query
  uint32_t enumAnswersPerSecond = 10;           // per asking address
  uint32_t lingerMs = 1000;                     // queued data flushed at most this long on close
  bool allowBroadcast = false;                  // a search without a host name broadcasts
};

class NetTransport {
 public:
  virtual ~NetTransport() = default;

  // Registers the callback and starts the transport's thread.
  virtual int32_t Initialize(NetTransportCallback callback, void* context) = 0;
  // Opens the session on the port (TCP for members, UDP for searches).
  // Returns after the local player's CREATE_PLAYER was handled.
  virtual int32_t Host(const NetHostDescription& description) = 0;
  // Looks for sessions at the address (port required; no host name:
  // broadcast when allowed). Sends `tries` queries; every answer reaches the
  // callback before this returns.
  virtual int32_t EnumHosts(const NetAddress& host, uint32_t tries) = 0;
  // Joins the session with that instance at the address. Returns after the
  // CREATE_PLAYER events of the host, the other members (in the host's
  // order) and this machine were handled.
  virtual int32_t Connect(const NetAddress& host, const uint8_t instance[NET_GUID_BYTES],
                          const std::u16string& playerName, const std::u16string& password) = 0;
  // Queues one message to one player, or to all others for target 0. The
  // data is copied during the call.
  virtual int32_t SendTo(uint32_t target, const void* data, size_t size) = 0;
  // The name and flags of a member. NET_ERR_CONNECTING while it joins.
  virtual int32_t GetPeerInfo(uint32_t id, NetPeerInfo* out) = 0;
  // The local IPv4 addresses; each carries the session port while hosting.
  virtual int32_t GetLocalAddresses(std::vector<NetAddress>* out) = 0;
  // Host: removes a member.
  virtual int32_t DestroyPeer(uint32_t id) = 0;
  // The session ends: the host ends it for all, a client leaves. Queued data
  // is flushed within the linger time; the thread stops. No callbacks after.
  virtual void Terminate() = 0;
  virtual void Close() = 0;
  // The session layer has taken (or dropped) `size` bytes received from the
  // sender: reading resumes once the sender's unread bytes fall below the
  // pause limit.
  virtual void MessageConsumed(uint32_t sender, size_t size) = 0;
};

// The transport over TCP and UDP sockets.
std::unique_ptr<NetTransport> CreateSocketTransport(const NetTransportLimits& limits = {});
