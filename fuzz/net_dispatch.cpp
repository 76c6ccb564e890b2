// Received messages carried out by the dispatcher on a running game state:
// a small world with units and areas, a players table of a host and two
// clients, and up to eight messages in a row from any of them to the host or
// to a client. Nothing may read or write outside its tables or hang, and
// whatever the messages say, the unit lists still hold together.
//
// Input: records of {flags, 12-byte header, u16 payload size, payload};
// flags bit 0: this machine hosts; bits 1-2: the sender (host, client,
// other client, a stranger); bit 3: the sender moves the side to move.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz/net_world.h"
#include "game/save/save_game.h"
#include "net/dispatch/net_dispatch.h"
#include "net/protocol/net_protocol.h"
#include "net/session/net_session.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/net_messages.h"
#include "rules/turn/message_log.h"
#include "tests/net/senders/fake_net_session.h"

namespace {

constexpr int kMaxMessages = 8;
constexpr uint32_t kSenders[4] = {fake_net::kHostId, fake_net::kClientId, fake_net::kOtherClientId, 999};

uint32_t gClock = 1000;

void Prepare(bool host, bool senderMoves, uint32_t sender) {
  fake_net::Install(host ? 0 : 1);
  gNetGameActive = 1;
  gNetState = 0;
  gCurrentPlayer = 1;
  NetGameState& n = gNetGameState;
  n = NetGameState{};
  n.side = 1;
  n.phase = 2;
  n.playerId[0] = fake_net::kHostId;
  n.playerId[1] = fake_net::kClientId;
  n.playerId[2] = fake_net::kOtherClientId;
  for (uint32_t s = 1; s <= 6; ++s) n.moveController[s] = NET_CONTROLLER_AI;
  n.moveController[1] = 1;
  n.controllerId = senderMoves ? sender : fake_net::kClientId;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A saved game that passes its checks goes to a scratch folder, never the
  // working one.
  const char16_t folder[] = u"/tmp/ostravo_fuzz_net_dispatch/";
  std::memcpy(gSaveFolder, folder, sizeof folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  net_world::Build();
  gGameHooks.Milliseconds = [] { return gClock += 7; };
  ClearMessages();
  gLastNetLogLine = -1;
  size_t at = 0;
  for (int k = 0; k < kMaxMessages && at + 15 <= size; ++k) {
    const uint8_t flags = data[at];
    NetMessageHeader header;
    std::memcpy(&header, data + at + 1, sizeof header);
    uint16_t n;
    std::memcpy(&n, data + at + 13, sizeof n);
    at += 15;
    if (n > size - at) n = static_cast<uint16_t>(size - at);
    // Most numbers are messages; a few beyond them test the unknown types.
    header.type %= NET_MSG_LAST + 3;
    const uint32_t sender = kSenders[(flags >> 1) & 3];
    Prepare((flags & 1) != 0, (flags & 8) != 0, sender);
    NetReceivedMessage m;
    m.type = header.type;
    m.subtype = header.subtype;
    m.sender = sender;
    // The big fixed records are rarely reached through the size field: bit 4
    // pads the payload with zeros to the type's exact size.
    const NetMessageRule* rule = FindNetMessageRule(header.type);
    uint32_t payloadSize = n;
    if ((flags & 16) != 0 && rule != nullptr && rule->size == NetSizeRule::EXACT && rule->bytes > n) {
      payloadSize = rule->bytes;
    }
    if (payloadSize > 0) {
      m.payload.reset(new uint8_t[payloadSize]());
      std::memcpy(m.payload.get(), data + at, n);
      m.payloadSize = static_cast<int32_t>(payloadSize);
      m.capacity = m.payloadSize;
    }
    at += n;
    HandleNetMessage(m);
    if (gUnitCount > UNIT_SLOTS || gAreaCount > AREA_SLOTS) std::abort();
    if (gLastNetLogLine >= gMessageList.count) std::abort();
  }
  net_world::CheckLists();
  ClearMessages();
  gNetGameActive = 0;
  gNetHost = 0;
  return 0;
}
