/*
 * Turns the session's messages into bytes and back, and derives the password proof with libsodium.
 * A TCP frame is a 4-byte little-endian body length followed by the body, whose first byte is its
 * kind; UDP queries and answers have no length and start with a magic number. The encoders build
 * on Writer. On the way in, NetFrameReader cuts the TCP stream into bodies, and the decoders check
 * these field by field through Reader.
 */
#include "platform/network/net_wire.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>

// Sent in challenges, joins, queries and answers and compared in full on arrival. Changing a byte
// cuts this build off from peers that have the old value.
const uint8_t kNetApplicationId[NET_GUID_BYTES] = {0x6f, 0x73, 0x74, 0x72, 0x61, 0x76, 0x6f, 0x2d,
                                                   0x9c, 0x41, 0x1e, 0x3a, 0x52, 0xd7, 0x08, 0xb4};

namespace {

// Appends little-endian fields to a frame.
class Writer {
 public:
  explicit Writer(bool framed) : framed_(framed) {
    // Holds room for the length, which Take fills in once the body is complete.
    if (framed_) out_.resize(4);
  }
  Writer& U8(uint8_t v) {
    out_.push_back(v);
    return *this;
  }
  Writer& U16(uint16_t v) {
    out_.push_back(static_cast<uint8_t>(v));
    out_.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  Writer& U32(uint32_t v) {
    for (int b = 0; b < 4; ++b) out_.push_back(static_cast<uint8_t>(v >> (8 * b)));
    return *this;
  }
  Writer& Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    out_.insert(out_.end(), p, p + size);
    return *this;
  }
  // Cuts the name at the first NUL or at NET_WIRE_NAME_CHARS, the same limit that Reader::Name
  // enforces, so a long name is shortened here instead of being refused by the receiver.
  Writer& Name(const std::u16string& name) {
    size_t n = 0;
    while (n < name.size() && n < NET_WIRE_NAME_CHARS && name[n] != 0) ++n;
    U16(static_cast<uint16_t>(n));
    for (size_t i = 0; i < n; ++i) U16(name[i]);
    return *this;
  }
  Writer& Header() { return U32(NET_WIRE_MAGIC).U16(NET_WIRE_VERSION).Bytes(kNetApplicationId, NET_GUID_BYTES); }
  std::vector<uint8_t> Take() {
    if (framed_) {
      // The length leaves out its own 4 bytes: a LEFT frame has 1 byte of kind and 4 of id, so it
      // says 5 and takes up 9.
      const uint32_t body = static_cast<uint32_t>(out_.size() - 4);
      for (int b = 0; b < 4; ++b) out_[static_cast<size_t>(b)] = static_cast<uint8_t>(body >> (8 * b));
    }
    // Moves the buffer out, so this must be the last call on a Writer.
    return std::move(out_);
  }

 private:
  bool framed_;
  std::vector<uint8_t> out_;
};

// Reads fields; every read checks the bytes left first.
class Reader {
 public:
  // Keeps a pointer to the caller's bytes without copying them, so they must outlive the Reader. A
  // failed read consumes nothing.
  Reader(const uint8_t* data, size_t size) : p_(data), left_(size) {}
  bool U8(uint8_t* v) {
    if (left_ < 1) return Fail();
    *v = p_[0];
    Skip(1);
    return true;
  }
  bool U16(uint16_t* v) {
    if (left_ < 2) return Fail();
    *v = static_cast<uint16_t>(p_[0] | p_[1] << 8);
    Skip(2);
    return true;
  }
  bool U32(uint32_t* v) {
    if (left_ < 4) return Fail();
    *v = static_cast<uint32_t>(p_[0]) | static_cast<uint32_t>(p_[1]) << 8 | static_cast<uint32_t>(p_[2]) << 16 |
         static_cast<uint32_t>(p_[3]) << 24;
    Skip(4);
    return true;
  }
  bool Bytes(void* out, size_t n) {
    if (left_ < n) return Fail();
    std::memcpy(out, p_, n);
    Skip(n);
    return true;
  }
  // A name: its count bounded, cut at the first NUL.
  bool Name(std::u16string* out) {
    uint16_t n = 0;
    // The count comes from the peer, so both the limit and the bytes left are checked before any
    // character is read: a count of 3 needs 6 bytes.
    if (!U16(&n) || n > NET_WIRE_NAME_CHARS || left_ < 2u * n) return Fail();
    out->clear();
    bool ended = false;
    for (uint16_t i = 0; i < n; ++i) {
      const char16_t c = static_cast<char16_t>(p_[2 * i] | p_[2 * i + 1] << 8);
      if (c == 0) ended = true;
      if (!ended) out->push_back(c);
    }
    // Skips the full count even when a NUL cut the name short, so that the next field is read from
    // its right place.
    Skip(2u * n);
    return true;
  }
  bool Header() {
    uint32_t magic = 0;
    uint16_t version = 0;
    uint8_t app[NET_GUID_BYTES];
    return U32(&magic) && U16(&version) && Bytes(app, NET_GUID_BYTES) && magic == NET_WIRE_MAGIC &&
           version == NET_WIRE_VERSION && std::memcmp(app, kNetApplicationId, NET_GUID_BYTES) == 0;
  }
  bool Kind(uint8_t kind) {
    uint8_t k = 0;
    return U8(&k) && k == kind;
  }
  // The decoders of fixed layouts end with this, which refuses trailing bytes. A failed read also
  // makes it false, even when nothing is left.
  bool AtEnd() const { return ok_ && left_ == 0; }
  const uint8_t* Here() const { return p_; }
  size_t Left() const { return left_; }

 private:
  bool Fail() {
    ok_ = false;
    return false;
  }
  void Skip(size_t n) {
    p_ += n;
    left_ -= n;
  }
  const uint8_t* p_;
  size_t left_;
  bool ok_ = true;
};

}  // namespace

// Takes stream bytes in pieces of any size. May move or free the buffer, so bodies given by Next
// are invalid afterwards.
bool NetFrameReader::Feed(const uint8_t* data, size_t size) {
  if (failed_) return false;
  // Erases taken frames only when they fill at least half the buffer, so that small reads do not
  // shift the rest every time.
  if (start_ > 0 && (start_ >= buffer_.size() / 2 || start_ == buffer_.size())) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  buffer_.insert(buffer_.end(), data, data + size);
  // Check every length that is complete now, so that a bad one fails at once.
  size_t at = start_;
  while (buffer_.size() - at >= 4) {
    const uint32_t length = static_cast<uint32_t>(buffer_[at]) | static_cast<uint32_t>(buffer_[at + 1]) << 8 |
                            static_cast<uint32_t>(buffer_[at + 2]) << 16 |
                            static_cast<uint32_t>(buffer_[at + 3]) << 24;
    // A body holds at least its kind byte, so a length of 0 is an error too. Failure is permanent,
    // and complete frames not yet taken are dropped with the rest.
    if (length == 0 || length > max_) {
      failed_ = true;
      buffer_.clear();
      start_ = 0;
      return false;
    }
    // The frame is still incomplete, so whatever follows this length is not yet a next length.
    if (buffer_.size() - at - 4 < length) break;
    at += 4 + static_cast<size_t>(length);
  }
  return true;
}

// Gives one body per call, pointing into the buffer. Call it until it returns false before feeding
// more; an incomplete frame stays for later.
bool NetFrameReader::Next(const uint8_t** body, size_t* size) {
  if (failed_ || buffer_.size() - start_ < 4) return false;
  const uint8_t* p = buffer_.data() + start_;
  const uint32_t length = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                          static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  if (buffer_.size() - start_ - 4 < length) return false;
  *body = p + 4;
  *size = length;
  start_ += 4 + static_cast<size_t>(length);
  return true;
}

// Carries the instance and nonce that NetJoinProof needs.
std::vector<uint8_t> EncodeChallenge(const NetWireChallenge& c) {
  return Writer(true)
      .U8(NET_FRAME_CHALLENGE)
      .Header()
      .Bytes(c.instance, NET_GUID_BYTES)
      .Bytes(c.nonce, NET_WIRE_NONCE_BYTES)
      .Take();
}

std::vector<uint8_t> EncodeJoin(const NetWireJoin& j) {
  return Writer(true)
      .U8(NET_FRAME_JOIN)
      .Header()
      .Bytes(j.instance, NET_GUID_BYTES)
      .Bytes(j.proof, NET_WIRE_PROOF_BYTES)
      .Name(j.name)
      .Take();
}

// The members must start with the host and leave out the recipient, or DecodeWelcome refuses the
// frame.
std::vector<uint8_t> EncodeWelcome(const NetWireWelcome& w) {
  Writer out(true);
  out.U8(NET_FRAME_WELCOME).U32(w.yourId).U32(w.hostId).U8(static_cast<uint8_t>(w.members.size()));
  for (const NetWireMember& m : w.members) out.U32(m.id).U8(m.flags).Name(m.name);
  return out.Take();
}

std::vector<uint8_t> EncodeReject(uint8_t reason) { return Writer(true).U8(NET_FRAME_REJECT).U8(reason).Take(); }

std::vector<uint8_t> EncodeJoined(const NetWireMember& m) {
  return Writer(true).U8(NET_FRAME_JOINED).U32(m.id).U8(m.flags).Name(m.name).Take();
}

std::vector<uint8_t> EncodeLeft(uint32_t id) { return Writer(true).U8(NET_FRAME_LEFT).U32(id).Take(); }

// The payload's size is not written, since it is simply the rest of the frame. A payload of 100
// bytes makes a body of 105.
std::vector<uint8_t> EncodeRouted(uint8_t kind, uint32_t id, const void* payload, size_t size) {
  return Writer(true).U8(kind).U32(id).Bytes(payload, size).Take();
}

std::vector<uint8_t> EncodeEnd() { return Writer(true).U8(NET_FRAME_END).Take(); }

// As in the other decoders, the fields are checked in wire order up to the first failure, so the
// output may be partly filled when this returns false.
bool DecodeChallenge(const uint8_t* body, size_t size, NetWireChallenge* out) {
  Reader in(body, size);
  return in.Kind(NET_FRAME_CHALLENGE) && in.Header() && in.Bytes(out->instance, NET_GUID_BYTES) &&
         in.Bytes(out->nonce, NET_WIRE_NONCE_BYTES) && in.AtEnd();
}

bool DecodeJoin(const uint8_t* body, size_t size, NetWireJoin* out) {
  Reader in(body, size);
  return in.Kind(NET_FRAME_JOIN) && in.Header() && in.Bytes(out->instance, NET_GUID_BYTES) &&
         in.Bytes(out->proof, NET_WIRE_PROOF_BYTES) && in.Name(&out->name) && in.AtEnd();
}

bool DecodeWelcome(const uint8_t* body, size_t size, uint32_t maxMembers, NetWireWelcome* out) {
  Reader in(body, size);
  uint8_t count = 0;
  if (!in.Kind(NET_FRAME_WELCOME) || !in.U32(&out->yourId) || !in.U32(&out->hostId) || !in.U8(&count)) return false;
  // The count leaves out the recipient, so it must stay below maxMembers: with a limit of 7, from
  // 1 to 6 others. An id of 0 is refused because SendTo uses 0 for all others.
  if (count == 0 || count >= maxMembers || out->yourId == 0 || out->hostId == 0) return false;
  out->members.clear();
  for (uint8_t i = 0; i < count; ++i) {
    NetWireMember m;
    if (!in.U32(&m.id) || !in.U8(&m.flags) || !in.Name(&m.name) || m.id == 0 || m.id == out->yourId) return false;
    // Ids must be unique, as later frames name a member by id alone.
    for (const NetWireMember& seen : out->members) {
      if (seen.id == m.id) return false;
    }
    out->members.push_back(std::move(m));
  }
  return in.AtEnd() && out->members[0].id == out->hostId;
}

bool DecodeReject(const uint8_t* body, size_t size, uint8_t* reason) {
  Reader in(body, size);
  return in.Kind(NET_FRAME_REJECT) && in.U8(reason) && in.AtEnd();
}

bool DecodeJoined(const uint8_t* body, size_t size, NetWireMember* out) {
  Reader in(body, size);
  return in.Kind(NET_FRAME_JOINED) && in.U32(&out->id) && in.U8(&out->flags) && in.Name(&out->name) &&
         in.AtEnd() && out->id != 0;
}

bool DecodeLeft(const uint8_t* body, size_t size, uint32_t* id) {
  Reader in(body, size);
  return in.Kind(NET_FRAME_LEFT) && in.U32(id) && in.AtEnd() && *id != 0;
}

bool DecodeRouted(const uint8_t* body, size_t size, uint32_t* id, const uint8_t** payload, size_t* payloadSize) {
  // Five bytes are the kind and the id, so an empty payload is accepted. The payload points into
  // the body and lasts only as long as it does.
  if (size < 5 || (body[0] != NET_FRAME_DATA && body[0] != NET_FRAME_MESSAGE)) return false;
  Reader in(body + 1, size - 1);
  if (!in.U32(id)) return false;
  *payload = in.Here();
  *payloadSize = in.Left();
  return true;
}

// Not framed, because a datagram keeps its own bounds. The nonce has a counterpart in the answer,
// by which the two can be matched.
std::vector<uint8_t> EncodeQuery(uint32_t nonce) {
  return Writer(false).U32(NET_WIRE_QUERY_MAGIC).U16(NET_WIRE_VERSION).Bytes(kNetApplicationId, NET_GUID_BYTES).U32(nonce).Take();
}

bool DecodeQuery(const uint8_t* data, size_t size, uint32_t* nonce) {
  Reader in(data, size);
  uint32_t magic = 0;
  uint16_t version = 0;
  uint8_t app[NET_GUID_BYTES];
  return in.U32(&magic) && magic == NET_WIRE_QUERY_MAGIC && in.U16(&version) && version == NET_WIRE_VERSION &&
         in.Bytes(app, NET_GUID_BYTES) && std::memcmp(app, kNetApplicationId, NET_GUID_BYTES) == 0 &&
         in.U32(nonce) && in.AtEnd();
}

std::vector<uint8_t> EncodeAnswer(const NetWireAnswer& a) {
  return Writer(false)
      .U32(NET_WIRE_ANSWER_MAGIC)
      .U16(NET_WIRE_VERSION)
      .Bytes(kNetApplicationId, NET_GUID_BYTES)
      .U32(a.nonce)
      .Bytes(a.instance, NET_GUID_BYTES)
      .U16(a.port)
      .Name(a.name)
      .Take();
}

bool DecodeAnswer(const uint8_t* data, size_t size, NetWireAnswer* out) {
  Reader in(data, size);
  uint32_t magic = 0;
  uint16_t version = 0;
  uint8_t app[NET_GUID_BYTES];
  return in.U32(&magic) && magic == NET_WIRE_ANSWER_MAGIC && in.U16(&version) && version == NET_WIRE_VERSION &&
         in.Bytes(app, NET_GUID_BYTES) && std::memcmp(app, kNetApplicationId, NET_GUID_BYTES) == 0 &&
         in.U32(&out->nonce) && in.Bytes(out->instance, NET_GUID_BYTES) && in.U16(&out->port) && out->port != 0 &&
         in.Name(&out->name) && in.AtEnd();
}

void NetPasswordKey(const std::u16string& password, uint8_t key[32]) {
  // A local static is initialised once, even when several threads arrive together, so libsodium is
  // set up before the first hash.
  static const bool ready = sodium_init() >= 0;
  (void)ready;
  std::vector<uint8_t> bytes;
  // Reserving the full size keeps the vector from growing, which would leave copies of the
  // password that the wipe below does not reach.
  bytes.reserve(password.size() * 2);
  for (char16_t c : password) {
    // The low byte always goes first, so machines of either byte order derive the same key: "ab"
    // becomes 61 00 62 00.
    bytes.push_back(static_cast<uint8_t>(c));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  static const uint8_t kNone = 0;
  // An empty vector may have a null data pointer, so a dummy byte stands in; with length 0 it is
  // not read.
  crypto_generichash(key, 32, bytes.empty() ? &kNone : bytes.data(), bytes.size(), nullptr, 0);
  sodium_memzero(bytes.data(), bytes.size());
}

// A hash of instance and nonce, keyed with the result of NetPasswordKey. Both sides must use the
// same three inputs to get the same proof, and a proof made for one nonce does not fit another.
void NetJoinProof(const uint8_t key[32], const uint8_t instance[NET_GUID_BYTES],
                  const uint8_t nonce[NET_WIRE_NONCE_BYTES], uint8_t proof[NET_WIRE_PROOF_BYTES]) {
  uint8_t message[NET_GUID_BYTES + NET_WIRE_NONCE_BYTES];
  std::memcpy(message, instance, NET_GUID_BYTES);
  std::memcpy(message + NET_GUID_BYTES, nonce, NET_WIRE_NONCE_BYTES);
  crypto_generichash(proof, NET_WIRE_PROOF_BYTES, message, sizeof message, key, 32);
}
