#pragma once
// A fake session behind gNetHooks for the senders and the dispatcher: a
// players table set by the test and a record of every message sent.
//
// The default table is a host (id 100, index 0) and two clients (id 200 at
// index 1, id 300 at index 2); Become(index) makes that entry the local one
// and sets gNetHost to match.

#include <cstdint>
#include <string>
#include <vector>

#include "rules/hooks/net_hooks.h"
#include "rules/hooks/net_messages.h"

namespace fake_net {

struct Sent {
  int64_t to;  // player id; -1 = to all
  uint32_t type;
  uint32_t subtype;
  std::vector<uint8_t> payload;

  uint32_t Word(size_t i) const {
    uint32_t v = 0;
    for (size_t b = 0; b < 4 && 4 * i + b < payload.size(); ++b) v |= uint32_t{payload[4 * i + b]} << (8 * b);
    return v;
  }
};

struct Peer {
  uint32_t id;
  bool host;
  bool connected;
  std::u16string name;
};

inline std::vector<Sent> gSent;
inline std::vector<Peer> gPeers;
inline int32_t gLocal = 0;
inline bool gSendsFail = false;

inline constexpr uint32_t kHostId = 100;
inline constexpr uint32_t kClientId = 200;
inline constexpr uint32_t kOtherClientId = 300;

inline void Record(int64_t to, uint32_t type, uint32_t subtype, const void* data, uint32_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  gSent.push_back({to, type, subtype, p == nullptr ? std::vector<uint8_t>() : std::vector<uint8_t>(p, p + size)});
}

// Installs the fake with the default table, this machine at index local.
inline void Install(int32_t local) {
  gSent.clear();
  gSendsFail = false;
  gPeers = {{kHostId, true, true, u"Hosting"}, {kClientId, false, true, u"Anna"}, {kOtherClientId, false, true, u"Ben"}};
  gLocal = local;
  gNetHost = gPeers[static_cast<size_t>(local)].host ? 1 : 0;
  gNetHooks.SendToAll = [](uint32_t type, uint32_t subtype, const void* data, uint32_t size) {
    Record(-1, type, subtype, data, size);
    return !gSendsFail;
  };
  gNetHooks.SendToPlayerId = [](uint32_t id, uint32_t type, uint32_t subtype, const void* data, uint32_t size) {
    Record(id, type, subtype, data, size);
    return !gSendsFail;
  };
  gNetHooks.GetNetPlayerCount = [] { return static_cast<int32_t>(gPeers.size()); };
  gNetHooks.GetNetPlayer = [](int32_t index, NetPlayerInfo* out) {
    *out = NetPlayerInfo{};
    if (index < 0 || index >= static_cast<int32_t>(gPeers.size())) return false;
    const Peer& p = gPeers[static_cast<size_t>(index)];
    out->id = p.id;
    out->connected = p.connected ? 1 : 0;
    out->isHost = p.host ? 1 : 0;
    out->isLocal = index == gLocal ? 1 : 0;
    for (size_t i = 0; i < p.name.size() && i + 1 < sizeof out->name / sizeof out->name[0]; ++i) out->name[i] = p.name[i];
    return true;
  };
  gNetHooks.RemotePlayerId = [] { return kHostId; };
}

// The messages of a type, in the order sent.
inline std::vector<Sent> OfType(uint32_t type) {
  std::vector<Sent> out;
  for (const Sent& s : gSent) {
    if (s.type == type) out.push_back(s);
  }
  return out;
}

}  // namespace fake_net
