/*
 * Checks and reads payloads of the network game. The readers copy bytes out, so a payload needs no
 * alignment, but NetPairAt and NetIdAt do not check the index: the caller must keep it within the
 * payload.
 */
#include "net/protocol/net_protocol.h"

#include <cstring>

namespace {

constexpr uint32_t kLastPhase = 13;
constexpr uint32_t kLastSide = 6;

// Table indexes 0 to 6 pass, as do the two special codes.
bool IsControllerCode(uint32_t code) {
  return code < NET_TABLE_PLAYERS || code == NET_CONTROLLER_AI || code == NET_CONTROLLER_NOBODY;
}

uint32_t ReadU32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

// Only sides 1 to 6 are checked; slot 0 is unused.
bool NetGameStateValid(const NetGameStateRecord& record) {
  if (record.side < 1 || record.side > kLastSide) return false;
  if (record.phase < 1 || record.phase > kLastPhase) return false;
  for (uint32_t s = 1; s <= kLastSide; ++s) {
    if (!IsControllerCode(record.moveController[s]) || !IsControllerCode(record.productionController[s])) {
      return false;
    }
  }
  return true;
}

void NetTimerOnLocalClock(const NetGameStateRecord& record, uint32_t now, uint32_t* start, uint32_t* end) {
  if (record.timerEnd == 0) {
    *start = 0;
    *end = 0;
    return;
  }
  // Clock values wrap: "before" is a positive distance on the sender's clock.
  const uint32_t remaining = record.timerEnd - record.timerStart;
  // A start of 0xFFFFFF00 and an end of 0x100 leave 0x200 ms despite the wrap; an end before the
  // start comes out negative.
  const bool running = remaining != 0 && static_cast<int32_t>(remaining) > 0;
  *start = now;
  *end = running ? now + remaining : now;
}

NetChecksumPair NetPairAt(const uint8_t* payload, uint32_t i) {
  const uint8_t* p = payload + static_cast<size_t>(i) * NET_PAIR_BYTES;
  return {ReadU32(p), ReadU32(p + 4)};
}

uint32_t NetIdAt(const uint8_t* payload, uint32_t i) {
  return ReadU32(payload + static_cast<size_t>(i) * NET_ID_BYTES);
}

size_t NetPayloadText(const uint8_t* payload, size_t size, char16_t* out, size_t maxChars) {
  if (out == nullptr || maxChars == 0) return 0;
  size_t n = 0;
  const size_t units = payload == nullptr ? 0 : size / 2;
  // Keeps one place for the terminator, so maxChars 1 gives an empty text.
  while (n < units && n + 1 < maxChars) {
    const char16_t c = static_cast<char16_t>(payload[2 * n] | payload[2 * n + 1] << 8);
    if (c == 0) break;
    out[n++] = c;
  }
  out[n] = 0;
  return n;
}
