#pragma once
// A transport without sockets for the tests of the network layer: it keeps
// what is sent, and the test raises the transport's events (a player joins
// or leaves, a message arrives, a search answers) on its own thread through
// the callback the session registered.
//
//   FakeTransportScope fake;            // CreatePeer of gNetSession makes it
//   ASSERT_TRUE(gNetSession.CreatePeer());
//   fake->Join(7, u"Host", NET_PLAYER_HOST);
//   fake->Deliver(7, bytes);
//   fake->sent  -> {target, bytes} of every SendTo

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/session/net_session.h"
#include "platform/network/net_transport.h"

class FakeTransport : public NetTransport {
 public:
  struct Sent {
    uint32_t target;
    std::vector<uint8_t> bytes;
  };
  struct Answer {
    std::u16string name;
    uint8_t instance[NET_GUID_BYTES];
    NetAddress address;
  };

  // What the calls answer.
  int32_t initializeResult = NET_OK;
  int32_t hostResult = NET_OK;
  int32_t connectResult = NET_OK;
  int32_t sendResult = NET_OK;
  int32_t enumResult = NET_OK;
  int32_t destroyResult = NET_OK;
  // Players whose peer information still answers NET_ERR_CONNECTING.
  std::map<uint32_t, bool> joining;
  std::map<uint32_t, NetPeerInfo> info;
  std::vector<NetAddress> localAddresses;
  // Search answers, given to the callback during EnumHosts.
  std::vector<Answer> answers;
  // The players a Connect announces (host first, this machine last).
  std::vector<uint32_t> connectAnnounces;
  uint32_t hostLocalId = 1;

  // What the session did.
  std::vector<Sent> sent;
  NetHostDescription hosted;
  NetAddress searched;
  uint32_t searchTries = 0;
  NetAddress connectedTo;
  std::u16string connectPassword;
  std::vector<uint32_t> destroyed;
  size_t consumedBytes = 0;
  int terminated = 0;
  int closed = 0;
  int peerInfoCalls = 0;

  NetTransportCallback callback = nullptr;
  void* context = nullptr;

  int32_t Initialize(NetTransportCallback cb, void* ctx) override {
    callback = cb;
    context = ctx;
    return initializeResult;
  }
  int32_t Host(const NetHostDescription& description) override {
    hosted = description;
    if (hostResult != NET_OK) return hostResult;
    Join(hostLocalId, description.playerName, NET_PLAYER_HOST | NET_PLAYER_LOCAL);
    return NET_OK;
  }
  int32_t EnumHosts(const NetAddress& host, uint32_t tries) override {
    searched = host;
    searchTries = tries;
    for (const Answer& a : answers) {
      NetEnumHostsResponseEvent e{a.name.data(), a.name.size(), {}, a.address};
      std::memcpy(e.instance, a.instance, NET_GUID_BYTES);
      Raise(NET_EVENT_ENUM_HOSTS_RESPONSE, &e);
    }
    return enumResult;
  }
  int32_t Connect(const NetAddress& host, const uint8_t*, const std::u16string&,
                  const std::u16string& password) override {
    connectedTo = host;
    connectPassword = password;
    if (connectResult != NET_OK) return connectResult;
    for (uint32_t id : connectAnnounces) {
      NetCreatePlayerEvent e{id};
      Raise(NET_EVENT_CREATE_PLAYER, &e);
    }
    return NET_OK;
  }
  int32_t SendTo(uint32_t target, const void* data, size_t size) override {
    if (sendResult != NET_OK) return sendResult;
    const auto* bytes = static_cast<const uint8_t*>(data);
    sent.push_back(Sent{target, std::vector<uint8_t>(bytes, bytes + size)});
    return NET_OK;
  }
  int32_t GetPeerInfo(uint32_t id, NetPeerInfo* out) override {
    ++peerInfoCalls;
    if (joining[id]) return NET_ERR_CONNECTING;
    auto it = info.find(id);
    if (it == info.end()) return NET_ERR_NO_PLAYER;
    *out = it->second;
    return NET_OK;
  }
  int32_t GetLocalAddresses(std::vector<NetAddress>* out) override {
    *out = localAddresses;
    return NET_OK;
  }
  int32_t DestroyPeer(uint32_t id) override {
    destroyed.push_back(id);
    return destroyResult;
  }
  void Terminate() override { ++terminated; }
  void Close() override { ++closed; }
  void MessageConsumed(uint32_t, size_t size) override { consumedBytes += size; }

  // Events, as the transport's thread would raise them.
  int32_t Raise(uint32_t id, const void* event) { return callback ? callback(context, id, event) : -1; }
  void Join(uint32_t id, const std::u16string& name, uint32_t flags = 0) {
    info[id] = NetPeerInfo{flags, name};
    NetCreatePlayerEvent e{id};
    Raise(NET_EVENT_CREATE_PLAYER, &e);
  }
  void Leave(uint32_t id) {
    info.erase(id);
    NetDestroyPlayerEvent e{id};
    Raise(NET_EVENT_DESTROY_PLAYER, &e);
  }
  void Deliver(uint32_t sender, const std::vector<uint8_t>& bytes) {
    NetReceiveEvent e{sender, bytes.data(), bytes.size()};
    Raise(NET_EVENT_RECEIVE, &e);
  }
};

// A message as a peer sends it: header {sequence, type, subtype}, then the payload.
inline std::vector<uint8_t> NetWireMessage(uint32_t sequence, uint32_t type, uint32_t subtype,
                                           const std::vector<uint8_t>& payload = {}) {
  std::vector<uint8_t> out(12 + payload.size());
  const uint32_t words[3] = {sequence, type, subtype};
  for (int w = 0; w < 3; ++w) {
    for (int b = 0; b < 4; ++b) out[static_cast<size_t>(w * 4 + b)] = static_cast<uint8_t>(words[w] >> (8 * b));
  }
  if (!payload.empty()) std::memcpy(out.data() + 12, payload.data(), payload.size());
  return out;
}

// Puts a fake in gNetSession's factory for the life of the scope and gives
// the fake that the next CreatePeer made. The session is closed and its
// factory restored at the end.
class FakeTransportScope {
 public:
  explicit FakeTransportScope(NetSession& session = gNetSession) : session_(session) {
    saved_ = session_.transportFactory;
    Current() = nullptr;
    session_.transportFactory = [] () -> std::unique_ptr<NetTransport> {
      auto made = std::make_unique<FakeTransport>();
      Current() = made.get();
      return made;
    };
  }
  ~FakeTransportScope() {
    session_.CloseSession();
    session_.transportFactory = saved_;
    Current() = nullptr;
  }
  FakeTransport* operator->() const { return Current(); }
  FakeTransport* get() const { return Current(); }

  static FakeTransport*& Current() {
    static FakeTransport* current = nullptr;
    return current;
  }

 private:
  NetSession& session_;
  NetTransportFactory saved_;
};
