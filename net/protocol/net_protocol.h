#pragma once
// The payload records of the network game beyond the record images: the
// turn-control record (type 13), the {id, checksum} pairs of the checksum
// lists (types 29, 45, 47, 49, 51), the id lists (36, 37) and the texts.
// The message types and their size rules are in rules/hooks/net_messages.h.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "rules/hooks/net_messages.h"

// Controller codes of the turn-control record besides a players-table index.
inline constexpr uint32_t NET_CONTROLLER_AI = 100;      // the computer
inline constexpr uint32_t NET_CONTROLLER_NOBODY = 101;  // its machine left
inline constexpr uint32_t NET_TABLE_PLAYERS = 7;        // players-table entries the record covers

// The turn-control record: arrays of seven are indexed by side 1..6 (slot 0
// unused), playerId by players-table index 0..6.
struct NetGameStateRecord {
  uint32_t side;                                    // 0   the side to move
  uint32_t phase;                                   // 4   1..13
  uint32_t controllerId;                            // 8   dpnid of the machine moving the side now
  uint32_t moveController[NET_TABLE_PLAYERS];       // 12  table index, 100 computer, 101 nobody
  uint32_t productionController[NET_TABLE_PLAYERS]; // 40
  uint32_t sideHolderId[NET_TABLE_PLAYERS];         // 68  dpnid of the machine holding the side
  uint32_t playerId[NET_TABLE_PLAYERS];             // 96  dpnid per players-table index
  uint32_t turnLimit[NET_TABLE_PLAYERS];            // 124 ms per phase, 0 none
  uint32_t timerStart;                              // 152 on the sender's clock
  uint32_t timerEnd;                                // 156 on the sender's clock, 0 no timer
};
static_assert(std::is_standard_layout_v<NetGameStateRecord>);
static_assert(std::is_trivially_copyable_v<NetGameStateRecord>);
static_assert(sizeof(NetGameStateRecord) == NET_TURN_STATE_BYTES);
static_assert(offsetof(NetGameStateRecord, side) == 0);
static_assert(offsetof(NetGameStateRecord, phase) == 4);
static_assert(offsetof(NetGameStateRecord, controllerId) == 8);
static_assert(offsetof(NetGameStateRecord, moveController) == 12);
static_assert(offsetof(NetGameStateRecord, productionController) == 40);
static_assert(offsetof(NetGameStateRecord, sideHolderId) == 68);
static_assert(offsetof(NetGameStateRecord, playerId) == 96);
static_assert(offsetof(NetGameStateRecord, turnLimit) == 124);
static_assert(offsetof(NetGameStateRecord, timerStart) == 152);
static_assert(offsetof(NetGameStateRecord, timerEnd) == 156);

// Whether a received record holds only values its readers can index with:
// side 1..6, phase 1..13 and every controller code a table index 0..6, 100
// or 101.
bool NetGameStateValid(const NetGameStateRecord& record);

// The sender's phase timer moved onto this machine's clock: with a timer
// (end above 0) whose start lies before its end, the remaining time counts
// from now; a timer already run out starts and ends now; no timer stays 0.
void NetTimerOnLocalClock(const NetGameStateRecord& record, uint32_t now, uint32_t* start, uint32_t* end);

// One pair of a checksum list.
struct NetChecksumPair {
  uint32_t id;
  uint32_t checksum;
};
static_assert(sizeof(NetChecksumPair) == NET_PAIR_BYTES);
static_assert(offsetof(NetChecksumPair, checksum) == 4);

// Pair i (below NetPairCount(size)) of a payload, read without alignment.
NetChecksumPair NetPairAt(const uint8_t* payload, uint32_t i);
// Id i of an id list.
uint32_t NetIdAt(const uint8_t* payload, uint32_t i);

// A text of the payload: the UTF-16 units up to its terminator or the end of
// the payload (an odd last byte is no unit), at most maxChars - 1 of them,
// into out with a terminator. Returns the units copied.
size_t NetPayloadText(const uint8_t* payload, size_t size, char16_t* out, size_t maxChars);
