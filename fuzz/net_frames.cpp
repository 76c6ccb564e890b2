// Feeds arbitrary bytes to the network transport's frame reader, in pieces
// whose sizes the first byte picks, and every whole frame to the decoders of
// the wire format; the same bytes as a search datagram. Nothing read may
// pass its bounds: names stay within their limit, a welcome within the
// session's size, and a failed reader yields no further frames.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/network/net_wire.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void DecodeAll(const uint8_t* body, size_t size) {
  NetWireChallenge challenge;
  DecodeChallenge(body, size, &challenge);
  NetWireJoin join;
  if (DecodeJoin(body, size, &join)) Check(join.name.size() <= NET_WIRE_NAME_CHARS);
  NetWireWelcome welcome;
  if (DecodeWelcome(body, size, 7, &welcome)) {
    Check(!welcome.members.empty() && welcome.members.size() < 7);
    Check(welcome.members[0].id == welcome.hostId);
    for (const NetWireMember& m : welcome.members) Check(m.name.size() <= NET_WIRE_NAME_CHARS && m.id != 0);
  }
  uint8_t reason = 0;
  DecodeReject(body, size, &reason);
  NetWireMember member;
  if (DecodeJoined(body, size, &member)) Check(member.name.size() <= NET_WIRE_NAME_CHARS);
  uint32_t id = 0;
  DecodeLeft(body, size, &id);
  const uint8_t* payload = nullptr;
  size_t payloadSize = 0;
  if (DecodeRouted(body, size, &id, &payload, &payloadSize)) {
    Check(payload == body + 5 && payloadSize == size - 5);
    // Re-encoding gives the same body back.
    const std::vector<uint8_t> again = EncodeRouted(body[0], id, payload, payloadSize);
    Check(again.size() == size + 4 && std::memcmp(again.data() + 4, body, size) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = 1 + data[0] % 64;
  NetFrameReader reader(1u << 20);
  size_t at = 1;
  while (at < size) {
    const size_t n = size - at < piece ? size - at : piece;
    const bool fed = reader.Feed(data + at, n);
    at += n;
    const uint8_t* body = nullptr;
    size_t bodySize = 0;
    while (reader.Next(&body, &bodySize)) {
      Check(bodySize >= 1 && bodySize <= (1u << 20));
      DecodeAll(body, bodySize);
    }
    if (!fed) {
      Check(reader.Failed() && !reader.Next(&body, &bodySize));
      break;
    }
  }
  uint32_t nonce = 0;
  DecodeQuery(data, size, &nonce);
  NetWireAnswer answer;
  if (DecodeAnswer(data, size, &answer)) Check(answer.name.size() <= NET_WIRE_NAME_CHARS && answer.port != 0);
  return 0;
}
