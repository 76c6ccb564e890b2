/*
 * Runs a network session over a replaceable transport: hosting, finding and joining games, the
 * players table, sending, and queuing what arrives. CreatePeer comes first; then a host calls
 * HostSession, while a client calls EnumerateHosts and passes an index of the found list to
 * ConnectToHost. The transport reports through NetMessageHandler, which updates the tables or the
 * queue under the session's recursive lock, and the game later takes messages in order of arrival
 * with TakeNetMessage. A message is three little-endian 32-bit words, sequence, type and subtype,
 * followed by the payload. The sequence numbers serve to drop repeats from the same player.
 */
#include "net/session/net_session.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "platform/clock.h"

NetSession gNetSession;
// The session for events that come without a context. It is atomic because the handler reads it
// before it holds any lock.
std::atomic<NetSession*> gActiveNetSession{nullptr};
// Head of the list linked through next. It is initialized at compile time, so the constructor of
// gNetSession can use it although it is defined further down.
NetSession* gNetSessionList = nullptr;

namespace {

std::unique_ptr<NetTransport> MakeSocketTransport() { return CreateSocketTransport(); }

std::u16string TextOf(const char16_t* text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

bool Empty(const char16_t* text) { return text == nullptr || text[0] == 0; }

// Copies at most room - 1 characters and terminates.
void CopyName(char16_t* out, size_t room, const char16_t* text, size_t length) {
  // room must be at least 1; with 0 the subtraction would wrap and the bound would be lost.
  const size_t n = std::min(length, room - 1);
  std::fill(out, out + room, u'\0');
  for (size_t i = 0; i < n && text[i] != 0; ++i) out[i] = text[i];
}

// Writes the lowest byte first whatever the machine's own byte order: 0x01020304 becomes 04 03 02
// 01. GetU32 is the reverse.
void PutU32(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
  at[2] = static_cast<uint8_t>(v >> 16);
  at[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t GetU32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

// Grows a table kept as a vector whose size is its capacity.
template <typename T>
bool GrowTable(std::vector<T>& table, int32_t& capacity, int32_t n, int32_t step) {
  // Growth already starts at n equal to capacity, so afterwards index n - 1 is valid. From
  // capacity 10 with step 10, a call with n = 10 gives 20. Growing may move the entries, so
  // references into the table must be taken after this call. On failure capacity stays as it was.
  if (n < capacity) return true;
  const int32_t wanted = std::max(n, capacity + step);
  try {
    table.resize(static_cast<size_t>(wanted));
  } catch (const std::bad_alloc&) {
    return false;
  }
  capacity = wanted;
  return true;
}

}  // namespace

// Memory is reused while n is below capacity; otherwise n + 32 bytes are allocated, so 100 bytes
// get 132. The old block is freed first, so bytes must not point into this buffer, and a failed
// allocation leaves the buffer empty.
bool NetBuffer::Assign(const uint8_t* bytes, int32_t n) {
  if (n < 0) n = 0;
  if (n >= capacity) {
    data.reset();
    capacity = 0;
    size = 0;
    uint8_t* fresh = new (std::nothrow) uint8_t[static_cast<size_t>(n) + 32]();
    if (fresh == nullptr) return false;
    data.reset(fresh);
    capacity = n + 32;
  }
  if (n > 0 && bytes != nullptr) std::memcpy(data.get(), bytes, static_cast<size_t>(n));
  size = n;
  return true;
}

void NetBuffer::Release() {
  data.reset();
  capacity = 0;
  size = 0;
}

void ReleaseNetReceivedMessage(NetReceivedMessage* holder) {
  if (holder == nullptr) return;
  holder->payload.reset();
  // capacity has to fall together with the memory, because TakeNetMessage trusts it when it
  // decides whether payload can be reused.
  holder->capacity = 0;
  holder->payloadSize = 0;
}

bool MakeNetAddress(NetAddress* out, bool* made, uint32_t port, const char16_t* hostName) {
  *out = NetAddress{};
  *made = true;
  // An empty name or a port of 0 leaves the NetAddress default in place.
  if (!Empty(hostName)) out->hostname = hostName;
  if (port >= 1) out->port = port;
  return true;
}

NetSession::NetSession() : transportFactory(MakeSocketTransport), clock(PlatformMilliseconds) {
  next = gNetSessionList;
  gNetSessionList = this;
}

NetSession::~NetSession() {
  // Done before the teardown, so that an event without a context no longer finds this session.
  if (gActiveNetSession == this) gActiveNetSession = nullptr;
  EndSession();
  // EndSession has already called Terminate or Close on this peer, so a transport must accept a
  // further Close.
  if (peer) peer->Close();
  peer.reset();
  // at points to the link that leads to an entry, be it the list head or a next field, so the
  // first entry needs no case of its own.
  for (NetSession** at = &gNetSessionList; *at != nullptr; at = &(*at)->next) {
    if (*at == this) {
      *at = next;
      break;
    }
  }
}

bool NetSession::CreatePeer() {
  if (peer) return false;
  std::unique_ptr<NetTransport> made = transportFactory != nullptr ? transportFactory() : nullptr;
  if (!made) return false;
  gActiveNetSession = this;
  // Set before Initialize because the handler refuses events while active is false; a failure
  // below takes both settings back.
  active = true;
  if (made->Initialize(NetMessageHandler, this) < 0) {
    active = false;
    gActiveNetSession = nullptr;
    return false;
  }
  peer = std::move(made);
  nextSequence = 1;
  // A new peer starts a new session: no machine of an earlier one stays
  // listed (or named) in its table.
  std::lock_guard<std::recursive_mutex> hold(lock);
  // This also empties the lists of recent sequence numbers. Old ones would make a new session's
  // messages, counted from 1 again, look like repeats.
  for (NetPlayer& entry : players) entry = NetPlayer{};
  playerCount = 0;
  return true;
}

bool NetSession::HostSession(const char16_t* sessionName, const char16_t* playerName, uint32_t port,
                             const char16_t* password) {
  if (!peer || hosting != 0) return false;
  if (!MakeNetAddress(&deviceAddress, &hasDeviceAddress, port, nullptr)) return false;
  NetHostDescription description;
  description.sessionName = TextOf(sessionName);
  description.playerName = TextOf(playerName);
  description.password = TextOf(password);
  description.port = deviceAddress.port;
  if (peer->Host(description) < 0) return false;
  // Set only once the transport is hosting. gNetHost is the global flag by which the senders
  // choose their route.
  hosting = 1;
  gNetHost = 1;
  return true;
}

// Returns how many hosts AddEnumeratedHost has listed from the responses. The indexes are valid
// for ConnectToHost until the next search or the end of the session.
int32_t NetSession::EnumerateHosts(uint32_t port, const char16_t* hostName) {
  if (!peer) return 0;
  if (!MakeNetAddress(&hostAddress, &hasHostAddress, port, hostName)) return 0;
  // Sets the flag without which ConnectToHost refuses.
  if (!MakeNetAddress(&deviceAddress, &hasDeviceAddress, 0, nullptr)) return 0;
  {
    std::lock_guard<std::recursive_mutex> hold(lock);
    hostCount = 0;
  }
  // The lock is not held here: the handler takes it for each response, and on another thread it
  // would wait until the search was over.
  if (peer->EnumHosts(hostAddress, NET_ENUM_TRIES) != NET_OK) return 0;
  std::lock_guard<std::recursive_mutex> hold(lock);
  return hostCount;
}

bool NetSession::ConnectToHost(int32_t hostIndex, const char16_t* playerName, const char16_t* password) {
  if (!peer || !hasDeviceAddress) return false;
  NetAddress address;
  uint8_t instance[NET_GUID_BYTES];
  {
    std::lock_guard<std::recursive_mutex> hold(lock);
    if (hostIndex < 0 || hostIndex >= hostCount) return false;
    // Address and instance are copied so that the lock can be released before Connect, whose
    // events need it too.
    address = hosts[static_cast<size_t>(hostIndex)].address;
    std::memcpy(instance, hosts[static_cast<size_t>(hostIndex)].instance, NET_GUID_BYTES);
  }
  if (peer->Connect(address, instance, TextOf(playerName), TextOf(password)) != NET_OK) return false;
  connected = 1;
  return true;
}

// The peer itself stays. playerCount drops to 0 but the entries keep their ids until CreatePeer
// wipes them, so a search by id over the whole capacity can still find them. Terminate and Close
// run before the lock is taken, leaving the handler free to finish.
bool NetSession::EndSession() {
  if (!peer) return false;
  if (hosting != 0) {
    peer->Terminate();
  } else {
    peer->Close();
  }
  std::lock_guard<std::recursive_mutex> hold(lock);
  hosting = 0;
  gNetHost = 0;
  connected = 0;
  hostCount = 0;
  playerCount = 0;
  return true;
}

void NetSession::CloseSession() {
  connected = 0;
  // From here on the handler refuses events, also those that closing the transport brings.
  active = false;
  if (gActiveNetSession == this) gActiveNetSession = nullptr;
  // Must come before peer.reset: without a peer EndSession returns at once and would leave hosting
  // and gNetHost set.
  EndSession();
  hasHostAddress = false;
  hasDeviceAddress = false;
  hostAddress = NetAddress{};
  deviceAddress = NetAddress{};
  peer.reset();
}

// Host only. The entry is marked as disconnected right away, while its name and playerCount change
// only when the transport's event reaches UpdatePlayerTable.
void NetSession::DestroyPeer(uint32_t id) {
  std::lock_guard<std::recursive_mutex> hold(lock);
  if (!peer || hosting == 0) return;
  if (peer->DestroyPeer(id) < 0) return;
  for (int32_t i = 0; i < playerCapacity; ++i) {
    if (players[static_cast<size_t>(i)].id == id) players[static_cast<size_t>(i)].connected = 0;
  }
}

const char16_t* NetSession::ListLocalAddresses(char16_t* buffer, int32_t maxChars, bool withPort) {
  if (!peer) return nullptr;
  if (!hasDeviceAddress) MakeNetAddress(&deviceAddress, &hasDeviceAddress, 0, nullptr);
  // Without a buffer the text goes into one owned by the session, which the next such call
  // overwrites and the caller must not free.
  if (buffer == nullptr) {
    if (!addressText) addressText.reset(new (std::nothrow) char16_t[NET_LOCAL_ADDRESS_CHARS]());
    buffer = addressText.get();
    maxChars = NET_LOCAL_ADDRESS_CHARS;
    if (buffer == nullptr) return nullptr;
  }
  std::vector<NetAddress> addresses;
  if (peer->GetLocalAddresses(&addresses) < 0) return nullptr;
  std::u16string text;
  bool portWritten = false;
  for (const NetAddress& address : addresses) {
    if (address.hostname.empty()) continue;
    if (!text.empty()) text += u", ";
    text += address.hostname;
    // Only the first address with a port shows it: hosts "a" and "b", both on port 5000, give
    // "a:5000, b".
    if (withPort && !portWritten && address.port != 0) {
      const std::string digits = ":" + std::to_string(address.port);
      text.append(digits.begin(), digits.end());
      portWritten = true;
    }
  }
  // A text that does not fit together with its terminator is not cut; the buffer then keeps what
  // it held.
  if (maxChars > 0 && text.size() < static_cast<size_t>(maxChars)) {
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
  }
  return buffer;
}

int32_t NetSession::GetNetPlayerCount() {
  std::lock_guard<std::recursive_mutex> hold(lock);
  return playerCount;
}

// playerCount reaches up to the last connected entry and can include gaps left by others, so the
// connected ones are counted here.
int32_t NetSession::CountConnectedPlayers() {
  std::lock_guard<std::recursive_mutex> hold(lock);
  int32_t n = 0;
  for (int32_t i = 0; i < playerCount; ++i) n += players[static_cast<size_t>(i)].connected != 0 ? 1 : 0;
  return n;
}

// Hands out a copy, so the caller can use it without the lock. An index outside the table gives an
// all-zero entry, to be recognized by its id of 0. A missing name is asked for again, which can
// wait up to NET_PEER_INFO_RETRY_MS.
NetPlayer* NetSession::GetNetPlayer(NetPlayer* buffer, int32_t index) {
  std::lock_guard<std::recursive_mutex> hold(lock);
  std::memset(buffer, 0, sizeof *buffer);
  if (index < 0 || index >= playerCount) return buffer;
  if (players[static_cast<size_t>(index)].name[0] == 0) ReadPeerInfo(index);
  *buffer = players[static_cast<size_t>(index)];
  return buffer;
}

bool NetSession::GetNetPlayerName(uint32_t id, char16_t out[NET_PLAYER_NAME_CHARS]) {
  std::lock_guard<std::recursive_mutex> hold(lock);
  std::fill(out, out + NET_PLAYER_NAME_CHARS, u'\0');
  int32_t found = -1;
  for (int32_t i = 0; i < playerCapacity; ++i) {
    // Unused entries have id 0, so an id of 0 must not match.
    if (players[static_cast<size_t>(i)].id == id && id != 0) found = i;
  }
  if (found < 0) return false;
  // If the name still cannot be had, out stays empty and the result is true all the same: it tells
  // that the id was found.
  if (players[static_cast<size_t>(found)].name[0] == 0) ReadPeerInfo(found);
  std::memcpy(out, players[static_cast<size_t>(found)].name, sizeof(char16_t) * NET_PLAYER_NAME_CHARS);
  return true;
}

// Searches the whole capacity and ignores connected. A player who has left is found until his
// entry is reused, so OnNetReceive still accepts messages of his that arrive late.
int32_t NetSession::FindNetPlayer(uint32_t id) {
  std::lock_guard<std::recursive_mutex> hold(lock);
  for (int32_t i = 0; i < playerCapacity; ++i) {
    if (players[static_cast<size_t>(i)].id == id && id != 0) return i;
  }
  return -1;
}

uint32_t NetSession::GetLocalPlayerId() {
  std::lock_guard<std::recursive_mutex> hold(lock);
  return localId;
}

NetPlayer* NetSession::ReadPeerInfo(int32_t index) {
  std::lock_guard<std::recursive_mutex> hold(lock);
  if (index < 0 || index >= playerCount) return nullptr;
  NetPlayer& entry = players[static_cast<size_t>(index)];
  // A name marks the entry as complete. One without a name is asked for again at the next need.
  if (entry.name[0] != 0 || !peer) return &entry;
  NetPeerInfo info;
  const uint32_t first = clock();
  int32_t result = peer->GetPeerInfo(entry.id, &info);
  // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 it gives 32.
  // The lock is held during the wait.
  while (result == NET_ERR_CONNECTING && clock() - first < NET_PEER_INFO_RETRY_MS) {
    PlatformSleep(1);
    result = peer->GetPeerInfo(entry.id, &info);
  }
  if (result != NET_OK) return &entry;
  entry.isLocal = 0;
  entry.isHost = 0;
  if ((info.flags & NET_PLAYER_LOCAL) != 0) {
    entry.isLocal = 1;
    localId = entry.id;
  }
  if ((info.flags & NET_PLAYER_HOST) != 0) {
    entry.isHost = 1;
    hostId = entry.id;
  }
  CopyName(entry.name, NET_PLAYER_NAME_CHARS, info.name.data(), info.name.size());
  return &entry;
}

// Builds into sendBuffer, which is kept between messages and only grows. A failure shows as a size
// of 0, which SendTo notices when it compares sizes.
void NetSession::BuildNetMessage(uint32_t type, uint32_t subtype, uint32_t sequence, const void* payload,
                                 int32_t size) {
  if (size < 0) size = 0;
  const int64_t needed = static_cast<int64_t>(size) + NET_HEADER_BYTES;
  // The sum is made in 64 bits so that it cannot overflow, and the 32 leaves room for the slack
  // added to capacity below.
  if (needed > INT32_MAX - 32) {
    sendBuffer.size = 0;
    return;
  }
  if (needed > sendBuffer.capacity) {
    uint8_t* fresh = new (std::nothrow) uint8_t[static_cast<size_t>(needed) + 32]();
    if (fresh == nullptr) {
      sendBuffer.size = 0;
      return;
    }
    sendBuffer.data.reset(fresh);
    sendBuffer.capacity = static_cast<int32_t>(needed) + 32;
  }
  uint8_t* at = sendBuffer.data.get();
  PutU32(at, sequence);
  PutU32(at + 4, type);
  PutU32(at + 8, subtype);
  if (size > 0 && payload != nullptr) std::memcpy(at + NET_HEADER_BYTES, payload, static_cast<size_t>(size));
  sendBuffer.size = static_cast<int32_t>(needed);
}

// The callers make sure that peer exists. Target 0 addresses all players. A number is used up even
// when building fails, and after 0xFFFFFFFF the count goes on with 1.
int32_t NetSession::SendTo(uint32_t target, uint32_t type, uint32_t subtype, const void* payload, int32_t size) {
  if (size < 0) size = 0;
  BuildNetMessage(type, subtype, nextSequence, payload, size);
  ++nextSequence;
  if (nextSequence == 0) nextSequence = 1;  // 0 marks an empty slot of the filter
  if (sendBuffer.size != size + NET_HEADER_BYTES) return NET_ERR_GENERIC;
  return peer->SendTo(target, sendBuffer.data.get(), static_cast<size_t>(sendBuffer.size));
}

bool NetSession::SendToPlayerId(uint32_t id, uint32_t type, uint32_t subtype, const void* payload, int32_t size) {
  if (!peer) return false;
  const int32_t result = SendTo(id, type, subtype, payload, size);
  if (result < 0) {
    // Holds the latest failure; a later success does not clear it.
    lastSendError = result;
    return false;
  }
  const int32_t index = FindNetPlayer(id);
  // A target missing from the table is logged as player 0, because -1 stands for a send to all.
  LogNetMessage(0, index < 0 ? 0 : index, type, subtype, static_cast<uint32_t>(std::max(size, 0)));
  return true;
}

bool NetSession::SendToAll(uint32_t type, uint32_t subtype, const void* payload, int32_t size) {
  if (!peer) return false;
  const int32_t result = SendTo(0, type, subtype, payload, size);
  if (result < 0) {
    lastSendError = result;
    return false;
  }
  LogNetMessage(0, -1, type, subtype, static_cast<uint32_t>(std::max(size, 0)));
  return true;
}

bool NetSession::SendToPlayer(int32_t index, uint32_t type, uint32_t subtype, const void* payload, int32_t size) {
  uint32_t id = 0;
  {
    std::lock_guard<std::recursive_mutex> hold(lock);
    if (index < 0 || index >= playerCount) return false;
    id = players[static_cast<size_t>(index)].id;
  }
  // Sent after the lock is released; only the id had to be read under it.
  return SendToPlayerId(id, type, subtype, payload, size);
}

int32_t NetSession::NetMessageHandler(void* context, uint32_t eventId, const void* event) {
  // The transport names its session; without a name the active one.
  NetSession* session = context != nullptr ? static_cast<NetSession*>(context) : gActiveNetSession.load();
  if (session == nullptr || !session->active) return -1;
  std::lock_guard<std::recursive_mutex> hold(session->lock);
  switch (eventId) {
    case NET_EVENT_CREATE_PLAYER:
      // While CreatePeer is still inside Initialize there is no peer yet and a join is passed
      // over. CreatePeer clears the table right afterwards in any case.
      if (session->peer) session->UpdatePlayerTable(static_cast<const NetCreatePlayerEvent*>(event)->id, true);
      break;
    case NET_EVENT_DESTROY_PLAYER:
      session->UpdatePlayerTable(static_cast<const NetDestroyPlayerEvent*>(event)->id, false);
      break;
    case NET_EVENT_ENUM_HOSTS_RESPONSE:
      session->AddEnumeratedHost(*static_cast<const NetEnumHostsResponseEvent*>(event));
      break;
    case NET_EVENT_RECEIVE: {
      const auto* receive = static_cast<const NetReceiveEvent*>(event);
      session->OnNetReceive(receive->sender, receive->data, receive->size);
      break;
    }
    default:
      break;
  }
  return 0;
}

bool NetSession::GrowHostList(int32_t n) { return GrowTable(hosts, hostCapacity, n, 10); }

bool NetSession::GrowPlayerTable(int32_t n) { return GrowTable(players, playerCapacity, n, 10); }

bool NetSession::GrowReceiveQueue(int32_t n) {
  if (n < queueCapacity) return true;
  // The new size is worked out here, hence the step of 0. An empty queue asked for 1 gets 1000,
  // and a full one of 1000 gets 2000.
  return GrowTable(queue, queueCapacity, std::max(n + 100, queueCapacity + 1000), 0);
}

void NetSession::UpdatePlayerTable(uint32_t id, bool added) {
  std::lock_guard<std::recursive_mutex> hold(lock);
  const uint32_t now = clock();
  if (added) {
    for (int32_t i = 0; i < playerCount; ++i) {
      NetPlayer& entry = players[static_cast<size_t>(i)];
      // A repeated announcement of a connected player only refreshes his entry and does not list
      // him twice.
      if (entry.connected != 0 && entry.id == id) {
        ReadPeerInfo(i);
        entry.lastHeard = now;
        return;
      }
    }
    if (!GrowPlayerTable(playerCount + 1)) return;
    int32_t index = playerCount;
    for (int32_t i = 0; i < playerCount; ++i) {
      // The first gap is reused, otherwise the end. Connected players are never moved, so their
      // index holds as long as they stay.
      if (players[static_cast<size_t>(i)].connected == 0) {
        index = i;
        break;
      }
    }
    NetPlayer& entry = players[static_cast<size_t>(index)];
    std::memset(&entry, 0, sizeof entry);
    entry.connected = 1;
    entry.id = id;
    entry.lastHeard = now;
    if (index + 1 > playerCount) playerCount = index + 1;
    // Must follow the update of playerCount, since ReadPeerInfo turns down an index at or above
    // it.
    ReadPeerInfo(index);
    return;
  }
  int32_t index = -1;
  for (int32_t i = 0; i < playerCapacity; ++i) {
    if (players[static_cast<size_t>(i)].id == id) {
      index = i;
      break;
    }
  }
  if (index < 0) return;
  NetPlayer& entry = players[static_cast<size_t>(index)];
  // The id is kept on purpose of FindNetPlayer's search by id; only the connection mark and the
  // name go.
  entry.connected = 0;
  std::fill(std::begin(entry.name), std::end(entry.name), u'\0');
  if (hostId == id) hostId = 0;
  // Finds the last connected entry again. With entries 0 and 3 connected, the loss of 3 makes the
  // count 1, while the loss of 0 leaves it at 4.
  playerCount = 0;
  for (int32_t i = playerCapacity - 1; i >= 0; --i) {
    if (players[static_cast<size_t>(i)].connected != 0) {
      playerCount = i + 1;
      break;
    }
  }
}

void NetSession::AddEnumeratedHost(const NetEnumHostsResponseEvent& response) {
  std::lock_guard<std::recursive_mutex> hold(lock);
  for (int32_t i = 0; i < hostCount; ++i) {
    // A host that answers more than once is listed once, by its instance.
    if (std::memcmp(hosts[static_cast<size_t>(i)].instance, response.instance, NET_GUID_BYTES) == 0) return;
  }
  // A flood of made-up sessions lists no more than a screen can show.
  if (hostCount >= NET_MAX_HOSTS) return;
  if (!GrowHostList(hostCount + 1)) return;
  NetHostEntry& entry = hosts[static_cast<size_t>(hostCount)];
  std::fill(std::begin(entry.sessionName), std::end(entry.sessionName), u'\0');
  // A name that is too long is not cut: the host is listed with an empty one.
  if (response.sessionName != nullptr && response.sessionNameLength < static_cast<size_t>(NET_SESSION_NAME_CHARS)) {
    CopyName(entry.sessionName, NET_SESSION_NAME_CHARS, response.sessionName, response.sessionNameLength);
  }
  std::memcpy(entry.instance, response.instance, NET_GUID_BYTES);
  entry.address = response.sender;
  ++hostCount;
}

// Checks a message and appends it to the queue. One that is dropped is reported to the transport
// as consumed here; one that is queued is reported when TakeNetMessage takes it.
void NetSession::OnNetReceive(uint32_t sender, const uint8_t* data, size_t size) {
  std::lock_guard<std::recursive_mutex> hold(lock);
  // Four bytes are needed to read the sequence number. The upper bound keeps the size and the
  // slack of NetBuffer::Assign within an int32_t.
  if (size < 4 || size > static_cast<size_t>(INT32_MAX - 64)) {
    if (peer) peer->MessageConsumed(sender, size);
    return;
  }
  if (!GrowReceiveQueue(queueCount + 1)) {
    if (peer) peer->MessageConsumed(sender, size);
    return;
  }
  const uint32_t sequence = GetU32(data);
  const int32_t index = FindNetPlayer(sender);
  if (index < 0) {
    if (peer) peer->MessageConsumed(sender, size);
    return;
  }
  NetPlayer& from = players[static_cast<size_t>(index)];
  int32_t smallest = 0;
  // Looks for a repeat and, on the way, for the lowest number, which the new one will replace.
  // Empty slots hold 0 and so are filled first. If a window of four held 5, 6, 7 and 4, then 8
  // would replace 4.
  for (int32_t k = 0; k < NET_SEQUENCE_WINDOW; ++k) {
    if (from.recentSequence[k] == sequence) {
      if (peer) peer->MessageConsumed(sender, size);
      return;
    }
    if (from.recentSequence[k] < from.recentSequence[smallest]) smallest = k;
  }
  const uint32_t now = clock();
  NetBuffer& slot = queue[static_cast<size_t>(queueCount)];
  if (!slot.Assign(data, static_cast<int32_t>(size))) {
    if (peer) peer->MessageConsumed(sender, size);
    return;
  }
  // Noted only after the bytes are stored, so that a message lost for want of memory is not taken
  // for a repeat if it comes again.
  from.recentSequence[smallest] = sequence;
  from.recentTime[smallest] = now;
  slot.sender = sender;
  ++queueCount;
  from.lastHeard = now;
  // A message shorter than the header is queued too; TakeNetMessage returns it as type 0 without
  // payload.
  const bool whole = size >= static_cast<size_t>(NET_HEADER_BYTES);
  LogNetMessage(1, 0, whole ? GetU32(data + 4) : 0, whole ? GetU32(data + 8) : 0,
                whole ? static_cast<uint32_t>(size) - NET_HEADER_BYTES : 0);
}

int32_t NetSession::GetReceivedCount() {
  std::lock_guard<std::recursive_mutex> hold(lock);
  return queueCount;
}

// Moves the oldest message into holder, whose memory is reused from call to call. An empty queue
// returns 0 and leaves holder untouched; since type 0 can also be a real message, GetReceivedCount
// tells the two apart.
uint32_t NetSession::TakeNetMessage(NetReceivedMessage* holder) {
  std::lock_guard<std::recursive_mutex> hold(lock);
  if (queueCount <= 0) return 0;
  NetBuffer& oldest = queue[0];
  uint32_t type = 0;
  uint32_t subtype = 0;
  int32_t payloadSize = 0;
  if (oldest.size >= NET_HEADER_BYTES) {
    type = GetU32(oldest.data.get() + 4);
    subtype = GetU32(oldest.data.get() + 8);
    payloadSize = oldest.size - NET_HEADER_BYTES;
  }
  holder->type = type;
  holder->subtype = subtype;
  holder->sender = oldest.sender;
  // A message without payload empties the holder's payload, so that no
  // reader mistakes the previous message's bytes for this one's fields.
  holder->payloadSize = 0;
  if (payloadSize > 0) {
    if (payloadSize > holder->capacity) {
      uint8_t* fresh = new (std::nothrow) uint8_t[static_cast<size_t>(payloadSize)]();
      if (fresh != nullptr) {
        holder->payload.reset(fresh);
        holder->capacity = payloadSize;
      }
    }
    // If the larger block could not be had, the payload is lost but type and sender are still
    // delivered, with a payloadSize of 0.
    if (payloadSize <= holder->capacity) {
      std::memcpy(holder->payload.get(), oldest.data.get() + NET_HEADER_BYTES, static_cast<size_t>(payloadSize));
      holder->payloadSize = payloadSize;
    }
  }
  // Saved before the rotation, because oldest refers to slot 0, which then holds the next message.
  const uint32_t sender = oldest.sender;
  const size_t bytes = static_cast<size_t>(oldest.size);
  // Puts the used buffer behind the waiting ones so that a later message can reuse its memory: A,
  // B, C become B, C, A, and the count drops to 2.
  std::rotate(queue.begin(), queue.begin() + 1, queue.begin() + queueCount);
  --queueCount;
  if (payloadSize >= trimThreshold) TrimReceiveBuffers();
  if (peer) peer->MessageConsumed(sender, bytes);
  return type;
}

void NetSession::TrimReceiveBuffers() {
  std::lock_guard<std::recursive_mutex> hold(lock);
  // Slots below queueCount hold messages not yet taken and must not be released.
  for (int32_t i = queueCount; i < queueCapacity; ++i) {
    NetBuffer& entry = queue[static_cast<size_t>(i)];
    if (entry.capacity >= trimThreshold) entry.Release();
  }
}

// Starts recording afresh and returns the capacity. A larger log is kept: asking for 100 when
// there is room for 500 returns 500. If memory runs out, the old log simply goes on, with its
// entries and start time.
int32_t NetSession::StartNetLog(int32_t n) {
  if (n < 1) return 0;
  std::lock_guard<std::recursive_mutex> hold(lock);
  if (logCapacity < n) {
    try {
      std::vector<NetLogEntry> fresh(static_cast<size_t>(n));
      log.swap(fresh);
    } catch (const std::bad_alloc&) {
      return logCapacity;
    }
    logCapacity = n;
  }
  logCount = 0;
  logStart = clock();
  return logCapacity;
}

int32_t NetSession::LogNetMessage(uint32_t direction, int32_t playerIndex, uint32_t type, uint32_t subtype,
                                  uint32_t size) {
  std::lock_guard<std::recursive_mutex> hold(lock);
  // A full log drops new entries and keeps the old ones; with a capacity of 0 nothing is recorded.
  if (logCount >= logCapacity) return -1;
  NetLogEntry& entry = log[static_cast<size_t>(logCount)];
  entry.direction = direction;
  entry.player = static_cast<uint32_t>(playerIndex);
  entry.time = clock();
  entry.subtype = subtype;
  entry.type = type;
  entry.size = size;
  return logCount++;
}

NetLogEntry* NetSession::GetNetLogEntry(NetLogEntry* buffer, int32_t index, uint32_t* startTime) {
  std::lock_guard<std::recursive_mutex> hold(lock);
  std::memset(buffer, 0, sizeof *buffer);
  if (index >= 0 && index < logCount) *buffer = log[static_cast<size_t>(index)];
  // Given even when the index is out of range and the entry comes back zeroed.
  if (startTime != nullptr) *startTime = logStart;
  return buffer;
}

void CloseAllNetSessions() {
  // Closing does not unlink a session, so next stays valid during the walk, and CreatePeer can
  // open the session again.
  for (NetSession* s = gNetSessionList; s != nullptr; s = s->next) s->CloseSession();
}
