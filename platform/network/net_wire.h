#pragma once
// The transport's wire format, little-endian throughout, texts UTF-16LE.
//
// TCP: frames of {u32 body length, body}; the body's first byte is its kind.
// A length of 0 or over the limit is a protocol error that closes the link.
//   CHALLENGE  host -> joining  magic, version, application id, instance, nonce[32]
//   JOIN       joining -> host  magic, version, application id, instance, proof[32], name
//   WELCOME    host -> joined   your id, host id, member count, members {id, flags, name}
//   REJECT     host -> joining  reason
//   JOINED     host -> members  id, flags, name (a member arrived)
//   LEFT       host -> members  id
//   DATA       member -> host   target (0: all), payload
//   MESSAGE    host -> member   sender (stamped by the host), payload
//   END        host -> members  the session ended
// A name is {u16 characters, characters}, at most NET_WIRE_NAME_CHARS.
//
// UDP on the session port: QUERY {magic, version, application id, nonce}
// answered by ANSWER {magic, version, application id, nonce, instance,
// u16 TCP port, name}.
//
// The proof is BLAKE2b keyed with the BLAKE2b of the password, over the
// instance and the host's nonce; the password itself never travels.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/network/net_transport.h"

inline constexpr uint32_t NET_WIRE_MAGIC = 0x5654534Fu;        // "OSTV"
inline constexpr uint32_t NET_WIRE_QUERY_MAGIC = 0x5154534Fu;  // "OSTQ"
inline constexpr uint32_t NET_WIRE_ANSWER_MAGIC = 0x4154534Fu; // "OSTA"
inline constexpr uint16_t NET_WIRE_VERSION = 1;
inline constexpr size_t NET_WIRE_NONCE_BYTES = 32;
inline constexpr size_t NET_WIRE_PROOF_BYTES = 32;
inline constexpr size_t NET_WIRE_NAME_CHARS = 63;
inline constexpr size_t NET_WIRE_MAX_DATAGRAM = 512;

// The identity of the game's sessions: a search finds only sessions with it.
extern const uint8_t kNetApplicationId[NET_GUID_BYTES];

enum NetFrameKind : uint8_t {
  NET_FRAME_CHALLENGE = 1,
  NET_FRAME_JOIN = 2,
  NET_FRAME_WELCOME = 3,
  NET_FRAME_REJECT = 4,
  NET_FRAME_JOINED = 5,
  NET_FRAME_LEFT = 6,
  NET_FRAME_DATA = 7,
  NET_FRAME_MESSAGE = 8,
  NET_FRAME_END = 9,
};

enum NetRejectReason : uint8_t {
  NET_REJECT_PASSWORD = 1,
  NET_REJECT_FULL = 2,
  NET_REJECT_WRONG_SESSION = 3,
};

// Collects TCP bytes into whole frame bodies. Memory grows only with the
// bytes that arrived, never with a length a peer claims.
class NetFrameReader {
 public:
  explicit NetFrameReader(uint32_t maxFrameBytes) : max_(maxFrameBytes) {}
  // False once a frame length is 0 or over the limit; the link must close.
  bool Feed(const uint8_t* data, size_t size);
  // The next whole body; the view holds until the next Feed or Next.
  bool Next(const uint8_t** body, size_t* size);
  bool Failed() const { return failed_; }
  size_t Buffered() const { return buffer_.size() - start_; }

 private:
  uint32_t max_;
  std::vector<uint8_t> buffer_;
  size_t start_ = 0;
  bool failed_ = false;
};

struct NetWireMember {
  uint32_t id = 0;
  uint8_t flags = 0;  // NET_PLAYER_HOST
  std::u16string name;
};

struct NetWireChallenge {
  uint8_t instance[NET_GUID_BYTES];
  uint8_t nonce[NET_WIRE_NONCE_BYTES];
};

struct NetWireJoin {
  uint8_t instance[NET_GUID_BYTES];
  uint8_t proof[NET_WIRE_PROOF_BYTES];
  std::u16string name;
};

struct NetWireWelcome {
  uint32_t yourId = 0;
  uint32_t hostId = 0;
  std::vector<NetWireMember> members;  // the host first, then the others in join order
};

struct NetWireAnswer {
  uint32_t nonce = 0;
  uint8_t instance[NET_GUID_BYTES];
  uint16_t port = 0;
  std::u16string name;
};

// Whole frames, length prefix included.
std::vector<uint8_t> EncodeChallenge(const NetWireChallenge& c);
std::vector<uint8_t> EncodeJoin(const NetWireJoin& j);
std::vector<uint8_t> EncodeWelcome(const NetWireWelcome& w);
std::vector<uint8_t> EncodeReject(uint8_t reason);
std::vector<uint8_t> EncodeJoined(const NetWireMember& m);
std::vector<uint8_t> EncodeLeft(uint32_t id);
std::vector<uint8_t> EncodeRouted(uint8_t kind, uint32_t id, const void* payload, size_t size);
std::vector<uint8_t> EncodeEnd();

// Bodies (kind byte first). False for anything malformed.
bool DecodeChallenge(const uint8_t* body, size_t size, NetWireChallenge* out);
bool DecodeJoin(const uint8_t* body, size_t size, NetWireJoin* out);
bool DecodeWelcome(const uint8_t* body, size_t size, uint32_t maxMembers, NetWireWelcome* out);
bool DecodeReject(const uint8_t* body, size_t size, uint8_t* reason);
bool DecodeJoined(const uint8_t* body, size_t size, NetWireMember* out);
bool DecodeLeft(const uint8_t* body, size_t size, uint32_t* id);
// DATA and MESSAGE: the id and a view of the payload.
bool DecodeRouted(const uint8_t* body, size_t size, uint32_t* id, const uint8_t** payload, size_t* payloadSize);

std::vector<uint8_t> EncodeQuery(uint32_t nonce);
bool DecodeQuery(const uint8_t* data, size_t size, uint32_t* nonce);
std::vector<uint8_t> EncodeAnswer(const NetWireAnswer& a);
bool DecodeAnswer(const uint8_t* data, size_t size, NetWireAnswer* out);

// The key of a password (its UTF-16LE bytes hashed) and the proof made with it.
void NetPasswordKey(const std::u16string& password, uint8_t key[32]);
void NetJoinProof(const uint8_t key[32], const uint8_t instance[NET_GUID_BYTES],
                  const uint8_t nonce[NET_WIRE_NONCE_BYTES], uint8_t proof[NET_WIRE_PROOF_BYTES]);
