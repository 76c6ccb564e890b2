#pragma once
// The receiving half of network play: NetDispatchMessages takes the received
// messages one by one in arrival order and carries each out by its type.
//
// Before a handler runs, a message passes four gates: its type must carry a
// message, this machine's role must apply it, its payload must fit the size
// rule of its type (rules/hooks/net_messages.h), and its sender must be one
// that may send it: a client applies the host's messages only from the host
// (other machines may only chat, log, pass units and state as the machine
// moving the side to move); the host applies a message that changes the game
// only from the machine that moves the side to move (or from itself). The
// handler then checks every field it reads against its table before use.
// A message refused anywhere is dropped whole and written to the session's
// log with direction NET_LOG_DROPPED, the sender's index and the reason in
// the subtype field.

#include <cstdint>

struct NetReceivedMessage;

// Why a message was dropped; NONE when it was carried out.
enum class NetDrop : uint32_t {
  NONE = 0,
  UNKNOWN_TYPE = 1,  // a number that carries no message
  ROLE = 2,          // the other role applies it
  SIZE = 3,          // the payload does not fit its type
  SENDER = 4,        // that machine may not send it now
  FIELD = 5,         // a field out of its range
  STATE = 6,         // not now (a question answered already, a load running)
};
const char* NetDropName(NetDrop reason);

// Log direction of a dropped message (0 sent, 1 received, 2 taken).
inline constexpr uint32_t NET_LOG_DROPPED = 3;

// Most messages one call carries out; the rest wait for the next frame. The
// call also stops once about 2 ms have passed, which never changes what a
// message does, only when it is taken.
inline constexpr int32_t NET_DISPATCH_SLICE_MESSAGES = 64;
inline constexpr uint32_t NET_DISPATCH_SLICE_MS = 2;

// The last drop, for the log and for tests.
struct NetDropRecord {
  uint32_t count;   // messages dropped since the start
  uint32_t type;
  uint32_t sender;  // player id
  NetDrop reason;
};
extern NetDropRecord gNetLastDrop;
// The index of the message-list line the last log-line message (39) added;
// -1 when none.
extern int32_t gLastNetLogLine;

// One message as taken from the queue (its sender's player id in
// holder.sender): the gates and the handler. Returns why it was dropped.
NetDrop HandleNetMessage(const NetReceivedMessage& message);

// Carries out the waiting messages: at least one, at most
// NET_DISPATCH_SLICE_MESSAGES, and no more once the slice's time is over.
void NetDispatchMessages();

// Installs NetDispatchMessages in gNetHooks.
void InstallNetDispatcher();
