#pragma once
// The messages of a network game: their numbers, the 12-byte header in front
// of every payload, and one table that says, for each type, which payload a
// receiver accepts, which role applies it, who sends it and what the host
// passes on. Everything that sends, receives, tests or fuzzes a message
// reads its type here.
//
// All numbers are little-endian. Types 4, 5, 8, 9, 33, 34, 35, 38 and 54
// carry no message and have no entry.

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Header of every message: sequence (per sending machine, from 1), type,
// subtype (a count, an offset, a player or a time; 0 where unused).
struct NetMessageHeader {
  uint32_t sequence;
  uint32_t type;
  uint32_t subtype;
};
static_assert(std::is_standard_layout_v<NetMessageHeader>);
static_assert(sizeof(NetMessageHeader) == 12);
static_assert(offsetof(NetMessageHeader, sequence) == 0);
static_assert(offsetof(NetMessageHeader, type) == 4);
static_assert(offsetof(NetMessageHeader, subtype) == 8);

inline constexpr uint32_t NET_MSG_WAVE = 1;
inline constexpr uint32_t NET_MSG_CHAT = 2;
inline constexpr uint32_t NET_MSG_UNIT = 3;
inline constexpr uint32_t NET_MSG_START_GAME = 6;
inline constexpr uint32_t NET_MSG_AREA = 7;
inline constexpr uint32_t NET_MSG_GO = 10;
inline constexpr uint32_t NET_MSG_STARTED = 11;
inline constexpr uint32_t NET_MSG_STARTED_SAVED = 12;
inline constexpr uint32_t NET_MSG_TURN_STATE = 13;
inline constexpr uint32_t NET_MSG_UNIT_MOVE = 14;
inline constexpr uint32_t NET_MSG_MOVE_ANIMATION = 15;
inline constexpr uint32_t NET_MSG_SOUND = 16;
inline constexpr uint32_t NET_MSG_GAME_STATE = 17;
inline constexpr uint32_t NET_MSG_COMBAT_CUE = 18;
inline constexpr uint32_t NET_MSG_BATTLE = 19;
inline constexpr uint32_t NET_MSG_UNIT_DESTROYED = 20;
inline constexpr uint32_t NET_MSG_ATTACK = 21;
inline constexpr uint32_t NET_MSG_RECOMPUTE = 22;
inline constexpr uint32_t NET_MSG_UNIT_REQUEST = 23;
inline constexpr uint32_t NET_MSG_UNIT_REQUEST_END = 24;
inline constexpr uint32_t NET_MSG_UNIT_REQUEST_DONE = 25;
inline constexpr uint32_t NET_MSG_COMBAT_SOUND = 26;
inline constexpr uint32_t NET_MSG_PHASE_3 = 27;
inline constexpr uint32_t NET_MSG_PHASE_5 = 28;
inline constexpr uint32_t NET_MSG_UNIT_CHECKSUMS = 29;
inline constexpr uint32_t NET_MSG_CHECK_END = 30;
inline constexpr uint32_t NET_MSG_CHECK_END_ACK = 31;
inline constexpr uint32_t NET_MSG_NATION = 32;
inline constexpr uint32_t NET_MSG_UNITS_PULL = 36;
inline constexpr uint32_t NET_MSG_AREAS_PULL = 37;
inline constexpr uint32_t NET_MSG_LOG_LINE = 39;
inline constexpr uint32_t NET_MSG_LOG_ICON = 40;
inline constexpr uint32_t NET_MSG_EVENT_VIDEO = 41;
inline constexpr uint32_t NET_MSG_ASK = 42;
inline constexpr uint32_t NET_MSG_ANSWER = 43;
inline constexpr uint32_t NET_MSG_TABLE_100 = 44;
inline constexpr uint32_t NET_MSG_UNIT_CHECKSUMS_45 = 45;
inline constexpr uint32_t NET_MSG_REJOIN = 46;
inline constexpr uint32_t NET_MSG_UNIT_CHECKSUMS_47 = 47;
inline constexpr uint32_t NET_MSG_UNITS_CHECKED = 48;
inline constexpr uint32_t NET_MSG_UNIT_CHECKSUMS_49 = 49;
inline constexpr uint32_t NET_MSG_RECOMPUTE_REQUEST = 50;
inline constexpr uint32_t NET_MSG_AREA_CHECKSUMS = 51;
inline constexpr uint32_t NET_MSG_AREAS_CHECKED = 52;
inline constexpr uint32_t NET_MSG_SAVED_GAME = 53;
inline constexpr uint32_t NET_MSG_UNITS_BULK = 55;
inline constexpr uint32_t NET_MSG_AREAS_BULK = 56;
inline constexpr uint32_t NET_MSG_GAME_ENDED = 57;
inline constexpr uint32_t NET_MSG_ANIMATION = 58;
inline constexpr uint32_t NET_MSG_KEEP_ALIVE = 59;
inline constexpr uint32_t NET_MSG_HOLD = 60;
inline constexpr uint32_t NET_MSG_RESUME = 61;
inline constexpr uint32_t NET_MSG_DISCONNECTING = 62;
inline constexpr uint32_t NET_MSG_STATE_BYTES = 63;
inline constexpr uint32_t NET_MSG_TURN_TIMER = 64;
inline constexpr uint32_t NET_MSG_UNIT_TYPES = 65;
inline constexpr uint32_t NET_MSG_LAST = 65;

// The subtype of a wave (a key command).
inline constexpr uint32_t NET_WAVE_SUBTYPE = 2;

// Fixed payload sizes (checked against the records in net_messages.cpp).
inline constexpr uint32_t NET_UNIT_IMAGE_BYTES = 112;
inline constexpr uint32_t NET_AREA_IMAGE_BYTES = 98;
inline constexpr uint32_t NET_TURN_STATE_BYTES = 160;
inline constexpr uint32_t NET_GAME_STATE_BYTES = 189624;
inline constexpr uint32_t NET_BATTLE_HEAD_BYTES = 1340;
inline constexpr uint32_t NET_BATTLE_EVENT_BYTES = 428;
inline constexpr uint32_t NET_BATTLE_MAX_BYTES = 110908;  // the head and 256 events
inline constexpr uint32_t NET_ATTACK_ORDER_BYTES = 20;
inline constexpr uint32_t NET_NATION_BYTES = 4 + 312;
inline constexpr uint32_t NET_TABLE_100_OFFSET = 15978;
inline constexpr uint32_t NET_TABLE_100_BYTES = 100;
inline constexpr uint32_t NET_UNIT_TYPE_TABLE_BYTES = 131652;
inline constexpr uint32_t NET_PAIR_BYTES = 8;
inline constexpr uint32_t NET_ID_BYTES = 4;
inline constexpr uint32_t NET_NAME_BYTES = 64;  // 32 UTF-16 units with the terminator

// What payload a receiver accepts.
enum class NetSizeRule : uint8_t {
  ANY,          // any size; `bytes` (when above 0) is what the receiver reads: shorter is refused
  EXACT,        // exactly `bytes`
  AT_MOST,      // at most `bytes`
  AT_LEAST,     // at least `bytes`
  NOT_EMPTY,    // more than 0 bytes
  PAIRS,        // {id, checksum} pairs: the whole pairs that fit, at least one
  STATE_RANGE,  // bytes of the game-state block at offset subtype, ending within it
  BULK,         // a compressed record list: more than 0 bytes and a count (subtype) above 0
};

// Which machine carries the message out; the other role ignores it.
enum class NetApplies : uint8_t { BOTH, CLIENT, HOST };

// Who sends it (bits).
inline constexpr uint8_t NET_SENT_BY_HOST = 1;
inline constexpr uint8_t NET_SENT_BY_CLIENT = 2;
inline constexpr uint8_t NET_SENT_BY_ANY = NET_SENT_BY_HOST | NET_SENT_BY_CLIENT;

// What the host sends on after carrying out a client's message.
enum class NetPassOn : uint8_t {
  NONE,
  OTHERS_BUT_SENDER,         // every player of the table but the sender and the host
  PLAYING_PEERS_BUT_SENDER,  // the first seven players of the host's copies, not host nor sender
  OTHERS,                    // every other player, the sender included
};

struct NetMessageRule {
  uint32_t type;
  const char* name;
  NetSizeRule size;
  uint32_t bytes;  // the size the rule names (EXACT, AT_MOST, AT_LEAST; ANY: fields read)
  NetApplies applies;
  uint8_t sentBy;
  NetPassOn passOn;
  uint32_t passOnBytes;  // payload bytes the host sends on
};

// The table, in type order.
inline constexpr NetMessageRule kNetMessageRules[] = {
    {NET_MSG_WAVE, "NET_MSG_WAVE", NetSizeRule::ANY, 0, NetApplies::BOTH, NET_SENT_BY_CLIENT, NetPassOn::NONE, 0},
    {NET_MSG_CHAT, "NET_MSG_CHAT", NetSizeRule::ANY, 0, NetApplies::BOTH, NET_SENT_BY_ANY, NetPassOn::NONE, 0},
    {NET_MSG_UNIT, "NET_MSG_UNIT", NetSizeRule::EXACT, NET_UNIT_IMAGE_BYTES, NetApplies::BOTH, NET_SENT_BY_ANY,
     NetPassOn::OTHERS_BUT_SENDER, NET_UNIT_IMAGE_BYTES},
    {NET_MSG_START_GAME, "NET_MSG_START_GAME", NetSizeRule::EXACT, 4, NetApplies::CLIENT, NET_SENT_BY_HOST,
     NetPassOn::NONE, 0},
    {NET_MSG_AREA, "NET_MSG_AREA", NetSizeRule::EXACT, NET_AREA_IMAGE_BYTES, NetApplies::BOTH, NET_SENT_BY_ANY,
     NetPassOn::NONE, 0},
    {NET_MSG_GO, "NET_MSG_GO", NetSizeRule::ANY, 0, NetApplies::CLIENT, NET_SENT_BY_HOST, NetPassOn::NONE, 0},
    {NET_MSG_STARTED, "NET_MSG_STARTED", NetSizeRule::ANY, 0, NetApplies::BOTH, NET_SENT_BY_CLIENT, NetPassOn::NONE,
     0},
    {NET_MSG_STARTED_SAVED, "NET_MSG_STARTED_SAVED", NetSizeRule::ANY, 0, NetApplies::BOTH, NET_SENT_BY_CLIENT,
     NetPassOn::NONE, 0},
    {NET_MSG_TURN_STATE, "NET_MSG_TURN_STATE", NetSizeRule::EXACT, NET_TURN_STATE_BYTES, NetApplies::CLIENT,
     NET_SENT_BY_HOST, NetPassOn::NONE, 0},
    {NET_MSG_UNIT_MOVE, "NET_MSG_UNIT_MOVE", NetSizeRule::ANY, 8, NetApplies::BOTH, NET_SENT_BY_ANY,
     NetPassOn::PLAYING_PEERS_BUT_SENDER, 8},
    {NET_MSG_MOVE_ANIMATION, "NET_MSG_MOVE_ANIMATION", NetSizeRule::ANY, 20, NetApplies::BOTH, NET_SENT_BY_ANY,
     NetPassOn::PLAYING_PEERS_BUT_SENDER, 20},
    {NET_MSG_SOUND, "NET_MSG_SOUND", NetSizeRule::ANY, 12, NetApplies::BOTH, NET_SENT_BY_ANY,
     NetPassOn::PLAYING_PEERS_BUT_SENDER, 12},
    {NET_MSG_GAME_STATE, "NET_MSG_GAME_STATE", NetSizeRule::EXACT, NET_GAME_STATE_BYTES, NetApplies::BOTH,
     NET_SENT_BY_ANY, NetPassOn::NONE, 0},
    {NET_MSG_COMBAT_CUE, "NET_MSG_COMBAT_CUE", NetSizeRule::EXACT, 12, NetApplies::BOTH, NET_SENT_BY_HOST,
     NetPassOn::NONE, 0},
    {NET_MSG_BATTLE, "NET_MSG_BATTLE", NetSizeRule::AT_MOST, NET_BATTLE_MAX_BYTES, NetApplies::BOTH, NET_SENT_BY_ANY,
     NetPassOn::NONE, 0},
    // Sent on to all but the sender: the sender destroyed the unit already,
    // and its slot may hold a new unit by the time the echo would arrive.
    {NET_MSG_UNIT_DESTROYED, "NET_MSG_UNIT_DESTROYED", NetSizeRule::EXACT, 4, NetApplies::BOTH, NET_SENT_BY_ANY,
     NetPassOn::OTHERS_BUT_SENDER, 4},
    {NET_MSG_ATTACK, "NET_MSG_ATTACK", NetSizeRule::EXACT, NET_ATTACK_ORDER_BYTES, NetApplies::BOTH,
     NET_SENT_BY_CLIENT, NetPassOn::NONE, 0},
    {NET_MSG_RECOMPUTE, "NET_MSG_RECOMPUTE", NetSizeRule::ANY, 0, NetApplies::BOTH, NET_SENT_BY_HOST,
     NetPassOn::NONE, 0},
    {NET_MSG_UNIT_REQUEST, "NET_MSG_UNIT_REQUEST", NetSizeRule::EXACT, 4, NetApplies::BOTH, NET_SENT_BY_HOST,
     NetPassOn::NONE, 0},
    {NET_MSG_UNIT_REQUEST_END, "NET_MSG_UNIT_REQUEST_END", NetSizeRule::ANY, 0, NetApplies::BOTH, NET_SENT_BY_HOST,
     NetPassOn::NONE, 0},
    {NET_MSG_UNIT_REQUEST_DONE, "NET_MSG_UNIT_REQUEST_DONE", NetSizeRule::ANY, 0, NetApplies::BOTH,
     NET_SENT_BY_CLIENT, NetPassOn::NONE, 0},
    {NET_MSG_COMBAT_SOUND, "NET_MSG_COMBAT_SOUND", NetSizeRule::ANY, 12, NetApplies::BOTH, NET_SENT_BY_ANY,
     NetPassOn::PLAYING_PEERS_BUT_SENDER, 12},
    {NET_MSG_PHASE_3, "NET_MSG_PHASE_3", NetSizeRule::ANY, 0, NetApplies::BOTH, NET_SENT_BY_CLIENT, NetPassOn::NONE,
     0},
    {NET_MSG_PHASE_5, "NET_MSG_PHASE_5", NetSizeRule::ANY, 0, NetApplies::BOTH, NET_SENT_BY_CLIENT, NetPassOn::NONE,
     0},
    {NET_MSG_UNIT_CHECKSUMS, "NET_MSG_UNIT_CHECKSUMS", NetSizeRule::PAIRS, 0, NetApplies::BOTH, NET_SENT_BY_CLIENT,
     NetPassOn::NONE, 0},
    {NET_MSG_CHECK_END, "NET_MSG_CHECK_END", NetSizeRule::ANY, 0, NetApplies::BOTH, NET_SENT_BY_HOST,
     NetPassOn::NONE, 0},
    {NET_MSG_CHECK_END_ACK, "NET_MSG_CHECK_END_ACK", NetSizeRule::ANY, 0, NetApplies::BOTH, NET_SENT_BY_CLIENT,
     NetPassOn::NONE, 0},
    {NET_MSG_NATION, "NET_MSG_NATION", NetSizeRule::EXACT, NET_NATION_BYTES, NetApplies::CLIENT, NET_SENT_BY_HOST,
     NetPassOn::NONE, 0},
    {NET_MSG_UNITS_PULL, "NET_MSG_UNITS_PULL", NetSizeRule::AT_LEAST, NET_ID_BYTES, NetApplies::HOST,
     NET_SENT_BY_CLIENT, NetPassOn::NONE, 0},
    {NET_MSG_AREAS_PULL, "NET_MSG_AREAS_PULL", NetSizeRule::AT_LEAST, NET_ID_BYTES, NetApplies::HOST,
     NET_SENT_BY_CLIENT, NetPassOn::NONE, 0},
    {NET_MSG_LOG_LINE, "NET_MSG_LOG_LINE", NetSizeRule::ANY, 0, NetApplies::BOTH, NET_SENT_BY_ANY, NetPassOn::NONE,
     0},
    {NET_MSG_LOG_ICON, "NET_MSG_LOG_ICON", NetSizeRule::EXACT, 8, NetApplies::BOTH, NET_SENT_BY_ANY,
     NetPassOn::NONE, 0},
    {NET_MSG_EVENT_VIDEO, "NET_MSG_EVENT_VIDEO", NetSizeRule::ANY, 0, NetApplies::CLIENT, NET_SENT_BY_HOST,
     NetPassOn::NONE, 0},
    {NET_MSG_ASK, "NET_MSG_ASK", NetSizeRule::ANY, 0, NetApplies::CLIENT, NET_SENT_BY_HOST, NetPassOn::NONE, 0},
    {NET_MSG_ANSWER, "NET_MSG_ANSWER", NetSizeRule::EXACT, 4, NetApplies::BOTH, NET_SENT_BY_CLIENT, NetPassOn::NONE,
     0},
    {NET_MSG_TABLE_100, "NET_MSG_TABLE_100", NetSizeRule::EXACT, NET_TABLE_100_BYTES, NetApplies::CLIENT,
     NET_SENT_BY_HOST, NetPassOn::NONE, 0},
    {NET_MSG_UNIT_CHECKSUMS_45, "NET_MSG_UNIT_CHECKSUMS_45", NetSizeRule::PAIRS, 0, NetApplies::CLIENT,
     NET_SENT_BY_HOST, NetPassOn::NONE, 0},
    {NET_MSG_REJOIN, "NET_MSG_REJOIN", NetSizeRule::ANY, 0, NetApplies::HOST, NET_SENT_BY_CLIENT, NetPassOn::NONE,
     0},
    {NET_MSG_UNIT_CHECKSUMS_47, "NET_MSG_UNIT_CHECKSUMS_47", NetSizeRule::PAIRS, 0, NetApplies::CLIENT,
     NET_SENT_BY_HOST, NetPassOn::NONE, 0},
    {NET_MSG_UNITS_CHECKED, "NET_MSG_UNITS_CHECKED", NetSizeRule::ANY, 0, NetApplies::HOST, NET_SENT_BY_CLIENT,
     NetPassOn::NONE, 0},
    {NET_MSG_UNIT_CHECKSUMS_49, "NET_MSG_UNIT_CHECKSUMS_49", NetSizeRule::PAIRS, 0, NetApplies::CLIENT,
     NET_SENT_BY_HOST, NetPassOn::NONE, 0},
    {NET_MSG_RECOMPUTE_REQUEST, "NET_MSG_RECOMPUTE_REQUEST", NetSizeRule::ANY, 0, NetApplies::BOTH,
     NET_SENT_BY_CLIENT, NetPassOn::NONE, 0},
    {NET_MSG_AREA_CHECKSUMS, "NET_MSG_AREA_CHECKSUMS", NetSizeRule::PAIRS, 0, NetApplies::CLIENT, NET_SENT_BY_HOST,
     NetPassOn::NONE, 0},
    {NET_MSG_AREAS_CHECKED, "NET_MSG_AREAS_CHECKED", NetSizeRule::ANY, 0, NetApplies::HOST, NET_SENT_BY_CLIENT,
     NetPassOn::NONE, 0},
    {NET_MSG_SAVED_GAME, "NET_MSG_SAVED_GAME", NetSizeRule::NOT_EMPTY, 0, NetApplies::CLIENT, NET_SENT_BY_HOST,
     NetPassOn::NONE, 0},
    {NET_MSG_UNITS_BULK, "NET_MSG_UNITS_BULK", NetSizeRule::BULK, 0, NetApplies::BOTH, NET_SENT_BY_HOST,
     NetPassOn::NONE, 0},
    {NET_MSG_AREAS_BULK, "NET_MSG_AREAS_BULK", NetSizeRule::BULK, 0, NetApplies::BOTH, NET_SENT_BY_HOST,
     NetPassOn::NONE, 0},
    {NET_MSG_GAME_ENDED, "NET_MSG_GAME_ENDED", NetSizeRule::ANY, 0, NetApplies::BOTH, NET_SENT_BY_HOST,
     NetPassOn::NONE, 0},
    {NET_MSG_ANIMATION, "NET_MSG_ANIMATION", NetSizeRule::EXACT, 12, NetApplies::BOTH, NET_SENT_BY_ANY,
     NetPassOn::OTHERS, 12},
    {NET_MSG_KEEP_ALIVE, "NET_MSG_KEEP_ALIVE", NetSizeRule::ANY, 0, NetApplies::BOTH, NET_SENT_BY_ANY,
     NetPassOn::NONE, 0},
    {NET_MSG_HOLD, "NET_MSG_HOLD", NetSizeRule::ANY, 0, NetApplies::CLIENT, NET_SENT_BY_HOST, NetPassOn::NONE, 0},
    {NET_MSG_RESUME, "NET_MSG_RESUME", NetSizeRule::ANY, 0, NetApplies::CLIENT, NET_SENT_BY_HOST, NetPassOn::NONE,
     0},
    {NET_MSG_DISCONNECTING, "NET_MSG_DISCONNECTING", NetSizeRule::ANY, 0, NetApplies::BOTH, NET_SENT_BY_CLIENT,
     NetPassOn::NONE, 0},
    {NET_MSG_STATE_BYTES, "NET_MSG_STATE_BYTES", NetSizeRule::STATE_RANGE, NET_GAME_STATE_BYTES, NetApplies::BOTH,
     NET_SENT_BY_ANY, NetPassOn::NONE, 0},
    {NET_MSG_TURN_TIMER, "NET_MSG_TURN_TIMER", NetSizeRule::ANY, 0, NetApplies::BOTH, NET_SENT_BY_ANY,
     NetPassOn::NONE, 0},
    {NET_MSG_UNIT_TYPES, "NET_MSG_UNIT_TYPES", NetSizeRule::EXACT, NET_UNIT_TYPE_TABLE_BYTES, NetApplies::BOTH,
     NET_SENT_BY_ANY, NetPassOn::NONE, 0},
};
inline constexpr size_t NET_MESSAGE_TYPES = sizeof kNetMessageRules / sizeof kNetMessageRules[0];
static_assert(NET_MESSAGE_TYPES == 56);

// The entry of a type; nullptr for a number that carries no message.
constexpr const NetMessageRule* FindNetMessageRule(uint32_t type) {
  for (const NetMessageRule& rule : kNetMessageRules) {
    if (rule.type == type) return &rule;
  }
  return nullptr;
}

// Bytes of the game-state block from offset that end within it, computed
// without a wrap: offset <= block && size <= block - offset.
constexpr bool NetStateRangeFits(uint32_t offset, uint32_t size) {
  return offset <= NET_GAME_STATE_BYTES && size <= NET_GAME_STATE_BYTES - offset;
}

// Whole {id, checksum} pairs in a payload.
constexpr uint32_t NetPairCount(uint32_t size) { return size / NET_PAIR_BYTES; }

// The ids an id list (types 36 and 37) holds: its count (subtype), no more
// than its payload carries and no more than limit.
constexpr uint32_t NetIdListCount(uint32_t subtype, uint32_t size, uint32_t limit) {
  uint32_t n = subtype < size / NET_ID_BYTES ? subtype : size / NET_ID_BYTES;
  return n < limit ? n : limit;
}

// The size rule of the type: whether a payload of `size` bytes with that
// subtype is accepted.
constexpr bool NetPayloadFits(const NetMessageRule& rule, uint32_t subtype, uint32_t size) {
  switch (rule.size) {
    case NetSizeRule::ANY:
      return size >= rule.bytes;
    case NetSizeRule::EXACT:
      return size == rule.bytes;
    case NetSizeRule::AT_MOST:
      return size <= rule.bytes;
    case NetSizeRule::AT_LEAST:
      return size >= rule.bytes;
    case NetSizeRule::NOT_EMPTY:
      return size > 0;
    case NetSizeRule::PAIRS:
      return NetPairCount(size) > 0;
    case NetSizeRule::STATE_RANGE:
      return NetStateRangeFits(subtype, size);
    case NetSizeRule::BULK:
      return size > 0 && subtype > 0;
  }
  return false;
}

// Whether this machine (the host or a client) carries the type out.
constexpr bool NetAppliesHere(const NetMessageRule& rule, bool host) {
  return rule.applies == NetApplies::BOTH || (rule.applies == NetApplies::HOST) == host;
}

// The receiver's gate: a known type whose role and size rule let it in.
constexpr bool NetMessageAccepted(uint32_t type, uint32_t subtype, uint32_t size, bool host) {
  const NetMessageRule* rule = FindNetMessageRule(type);
  return rule != nullptr && NetAppliesHere(*rule, host) && NetPayloadFits(*rule, subtype, size);
}

// The byte ranges of the game-state block sent as type 63: the political
// block from the neutral-status tables on, two sets of seven per-player
// words, and the block the move step sends.
struct NetStateRange {
  uint32_t offset;
  uint32_t size;
};
inline constexpr NetStateRange kNetStateRanges[] = {{108404, 80526}, {93056, 28}, {20268, 28}, {106788, 1288}};
