// A received message as the dispatcher first sees it: a header and a
// payload, through the message table's gate and the payload readers. An
// accepted message is read only within its payload, whatever its counts say.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "net/protocol/net_protocol.h"
#include "rules/hooks/net_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < sizeof(NetMessageHeader) + 1) return 0;
  NetMessageHeader header;
  std::memcpy(&header, data, sizeof header);
  const bool host = (data[sizeof header] & 1) != 0;
  header.type %= NET_MSG_LAST + 2;
  const uint8_t* payload = data + sizeof header + 1;
  const uint32_t n = static_cast<uint32_t>(size - sizeof header - 1);
  if (!NetMessageAccepted(header.type, header.subtype, n, host)) return 0;
  const NetMessageRule* rule = FindNetMessageRule(header.type);
  if (rule == nullptr || !NetAppliesHere(*rule, host)) std::abort();
  switch (rule->size) {
    case NetSizeRule::PAIRS: {
      uint32_t sum = 0;
      for (uint32_t i = 0; i < NetPairCount(n); ++i) sum += NetPairAt(payload, i).checksum;
      (void)sum;
      break;
    }
    case NetSizeRule::AT_LEAST:
      for (uint32_t i = 0; i < NetIdListCount(header.subtype, n, 11999); ++i) (void)NetIdAt(payload, i);
      break;
    case NetSizeRule::STATE_RANGE:
      if (static_cast<uint64_t>(header.subtype) + n > NET_GAME_STATE_BYTES) std::abort();
      break;
    default:
      break;
  }
  if (header.type == NET_MSG_TURN_STATE) {
    NetGameStateRecord record;
    std::memcpy(&record, payload, sizeof record);
    uint32_t start = 0;
    uint32_t end = 0;
    NetTimerOnLocalClock(record, header.sequence, &start, &end);
    if (NetGameStateValid(record) && (record.side > 6 || record.moveController[record.side] > 101)) std::abort();
  }
  char16_t text[129];
  NetPayloadText(payload, n, text, 129);
  return 0;
}
