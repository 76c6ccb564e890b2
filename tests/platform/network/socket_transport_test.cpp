// The socket transport on 127.0.0.1 with a port the system picks, against
// hand-made clients that write the wire format byte by byte: partial frames,
// the stamped sender, and the caps a bad peer meets (frame length, pending
// handshakes and their time limit, a full session, a wrong password, a peer
// that never reads, a peer that floods).
#include "platform/network/net_transport.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <asio.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/network/net_wire.h"

namespace {

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// Every event the transport raised, in order. Received bytes are handed
// back at once unless holding.
struct Recorder {
  // The id means different things by kind: the player for create and destroy, the sender for a
  // received message, the host's port for a search answer. It stays 0 for other kinds. The bytes
  // hold the message payload or the answering host's instance id.
  struct Event {
    uint32_t kind;
    uint32_t id;
    std::vector<uint8_t> bytes;
  };
  // Guards events and heldBytes, which the callback changes while the test body reads them.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Event> events;
  NetTransport* transport = nullptr;
  // Set this before a client connects: the callback looks at it again after it has let go of the
  // mutex.
  bool holding = false;
  // A running total of the bytes taken in while holding. Handing bytes back with MessageConsumed
  // does not lower it.
  size_t heldBytes = 0;

  // Copies what the tests compare out of the event, stores it under the lock, then hands received
  // bytes back to the transport. It returns 0 for every kind of event.
  static int32_t Callback(void* context, uint32_t kind, const void* event) {
    auto* self = static_cast<Recorder*>(context);
    Event e{kind, 0, {}};
    size_t size = 0;
    if (kind == NET_EVENT_CREATE_PLAYER) e.id = static_cast<const NetCreatePlayerEvent*>(event)->id;
    if (kind == NET_EVENT_DESTROY_PLAYER) e.id = static_cast<const NetDestroyPlayerEvent*>(event)->id;
    if (kind == NET_EVENT_RECEIVE) {
      const auto* r = static_cast<const NetReceiveEvent*>(event);
      e.id = r->sender;
      e.bytes.assign(r->data, r->data + r->size);
      size = r->size;
    }
    if (kind == NET_EVENT_ENUM_HOSTS_RESPONSE) {
      const auto* r = static_cast<const NetEnumHostsResponseEvent*>(event);
      e.id = r->sender.port;
      e.bytes.assign(r->instance, r->instance + NET_GUID_BYTES);
    }
    {
      std::lock_guard<std::mutex> hold(self->mutex);
      self->events.push_back(std::move(e));
      if (self->holding) self->heldBytes += size;
    }
    // Called after the lock is released: if the transport raised another event from inside this
    // call, the callback would otherwise wait on a mutex its own thread holds. A message of size 0
    // is recorded but not handed back.
    if (size > 0 && !self->holding) self->transport->MessageConsumed(e.id, size);
    self->changed.notify_all();
    return 0;
  }
  size_t Count(uint32_t kind) {
    std::lock_guard<std::mutex> hold(mutex);
    size_t n = 0;
    for (const Event& e : events) n += e.kind == kind ? 1 : 0;
    return n;
  }
  // Polls Count every 2 ms until at least n events of the kind exist. The count runs from the
  // start of the recording, not from this call, so a test waiting for a second event passes 2, not
  // 1.
  bool WaitCount(uint32_t kind, size_t n, int ms = 3000) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Count(kind) < n) {
      if (Clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  std::vector<Event> Of(uint32_t kind) {
    std::lock_guard<std::mutex> hold(mutex);
    std::vector<Event> out;
    for (const Event& e : events) {
      if (e.kind == kind) out.push_back(e);
    }
    return out;
  }
};

// Limits not set here keep their defaults. A test that needs another cap changes its own copy
// before it builds the host.
NetTransportLimits TestLimits() {
  NetTransportLimits limits;
  limits.enumIntervalMs = 50;
  limits.enumWaitMs = 250;
  limits.lingerMs = 300;
  return limits;
}

// A transport that hosts, and what it raised.
struct HostFixture {
  // The recorder gets its transport pointer before Initialize, so the callback has it from the
  // first event on. The port is known only after Host, when it is read from the first local
  // address; it is 0 if there is none.
  explicit HostFixture(const NetTransportLimits& limits = TestLimits(), const std::u16string& password = u"") {
    transport = CreateSocketTransport(limits);
    recorder.transport = transport.get();
    EXPECT_EQ(transport->Initialize(Recorder::Callback, &recorder), NET_OK);
    NetHostDescription d{u"Test game", u"Host", password, 0};
    EXPECT_EQ(transport->Host(d), NET_OK);
    std::vector<NetAddress> addresses;
    transport->GetLocalAddresses(&addresses);
    port = addresses.empty() ? 0 : addresses[0].port;
  }
  // Runs before the members are destroyed, so the recorder whose address the callback holds is
  // still alive while the transport shuts down.
  ~HostFixture() { transport->Terminate(); }
  Recorder recorder;
  std::unique_ptr<NetTransport> transport;
  uint32_t port = 0;
};

// A client that writes the wire format itself.
struct RawClient {
  explicit RawClient(uint32_t port) {
    asio::error_code error;
    socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), static_cast<uint16_t>(port)), error);
    // A failed connect does not throw; it only leaves this false.
    connected = !error;
    timeval tv{0, 200 * 1000};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  }
  // Sends the whole buffer, as asio::write repeats until all of it is out. An error is dropped
  // because several tests expect the host to close the link; they check what the host did instead.
  void Write(const std::vector<uint8_t>& bytes) {
    asio::error_code error;
    asio::write(socket, asio::buffer(bytes), error);
  }
  // The next frame within the time; false on a time-out or a closed link.
  bool ReadFrame(std::vector<uint8_t>* body, int ms = 3000) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const uint8_t* b = nullptr;
      size_t n = 0;
      // Frames already buffered come before any new read, so one read that brought two frames
      // serves two calls. The body is copied out before the reader is fed again.
      if (reader.Next(&b, &n)) {
        body->assign(b, b + n);
        return true;
      }
      if (closed || Clock::now() > until) return false;
      uint8_t chunk[65536];
      asio::error_code error;
      const size_t got = socket.read_some(asio::buffer(chunk), error);
      if (error == asio::error::would_block || error == asio::error::try_again || error == asio::error::timed_out) continue;
      if (error) {
        // An end of stream and a reset both land here. The next pass finds no further whole frame
        // and returns false.
        closed = true;
        continue;
      }
      reader.Feed(chunk, got);
    }
  }
  // True when the host closes the link within the time (frames before it skipped).
  bool ClosedWithin(int ms) {
    std::vector<uint8_t> body;
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) {
      // Needs both: no frame left to give and the link marked closed. A reject frame followed by a
      // close therefore still counts as closed.
      if (!ReadFrame(&body, 50) && closed) return true;
    }
    return false;
  }
  // The host speaks first, so this has to be the first read on a new link.
  bool ReadChallenge(NetWireChallenge* challenge) {
    std::vector<uint8_t> body;
    return ReadFrame(&body) && DecodeChallenge(body.data(), body.size(), challenge);
  }
  // Static, so a test can build a join without a link of its own. The proof is computed from the
  // password's key and the instance and nonce of the challenge passed in, so pass the challenge
  // read on the link that will send the frame.
  static std::vector<uint8_t> JoinFrame(const NetWireChallenge& c, const std::u16string& name,
                                        const std::u16string& password) {
    NetWireJoin join{};
    std::memcpy(join.instance, c.instance, NET_GUID_BYTES);
    uint8_t key[32];
    NetPasswordKey(password, key);
    NetJoinProof(key, c.instance, c.nonce, join.proof);
    join.name = name;
    return EncodeJoin(join);
  }
  // Joins; the id the host gave, 0 on failure.
  uint32_t Join(const std::u16string& name, const std::u16string& password = u"") {
    // The order is fixed: read the challenge, send the join, read the welcome. If either frame is
    // missing or does not decode, the result is 0, which the callers test for.
    NetWireChallenge c;
    if (!ReadChallenge(&c)) return 0;
    Write(JoinFrame(c, name, password));
    std::vector<uint8_t> body;
    NetWireWelcome w;
    if (!ReadFrame(&body) || !DecodeWelcome(body.data(), body.size(), 7, &w)) return 0;
    return w.yourId;
  }

  // Must stay above the socket: the socket is built from it and has to be destroyed first.
  asio::io_context io;
  tcp::socket socket{io};
  // Keeps the bytes of an unfinished frame between ReadFrame calls. Its cap is 64 MiB, or
  // 67,108,864 bytes.
  NetFrameReader reader{64u << 20};
  bool connected = false;
  bool closed = false;
};

// Builds a data frame as a member sends it. It names a target and no sender. In these tests
// targets 0 and 1 both reach the host, whose own id is 1.
std::vector<uint8_t> Data(uint32_t target, const std::vector<uint8_t>& payload) {
  return EncodeRouted(NET_FRAME_DATA, target, payload.data(), payload.size());
}

TEST(SocketTransport, FramesArriveWholeFromPiecesWithTheSenderStamped) {
  HostFixture host;
  ASSERT_NE(host.port, 0u);
  RawClient raw(host.port);
  ASSERT_TRUE(raw.connected);
  NetWireChallenge c;
  ASSERT_TRUE(raw.ReadChallenge(&c));
  // The join one byte at a time.
  for (uint8_t byte : raw.JoinFrame(c, u"Piecemeal", u"")) {
    raw.Write({byte});
  }
  std::vector<uint8_t> body;
  NetWireWelcome w;
  ASSERT_TRUE(raw.ReadFrame(&body));
  ASSERT_TRUE(DecodeWelcome(body.data(), body.size(), 7, &w));
  EXPECT_EQ(w.hostId, 1u);
  // The welcome lists who was there before: the host alone, without the machine that is joining.
  ASSERT_EQ(w.members.size(), 1u);
  EXPECT_EQ(w.members[0].name, u"Host");
  // The host's own player is the first create event, so the second is the joiner. Waiting avoids
  // relying on whether the welcome or the event comes first.
  ASSERT_TRUE(host.recorder.WaitCount(NET_EVENT_CREATE_PLAYER, 2));
  NetPeerInfo info;
  ASSERT_EQ(host.transport->GetPeerInfo(w.yourId, &info), NET_OK);
  EXPECT_EQ(info.name, u"Piecemeal");

  // One frame split in three, then two frames in one write.
  std::vector<uint8_t> payload(3000);
  // The pattern repeats only every 256 bytes, since 7 and 256 share no factor: index 37 gives 259,
  // stored as 3. A piece that is shifted or out of place would show in the comparison.
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 7);
  const std::vector<uint8_t> frame = Data(0, payload);
  // Three bytes are less than the four-byte length, so the host must keep even a partial length
  // until more arrives.
  raw.Write(std::vector<uint8_t>(frame.begin(), frame.begin() + 3));
  // The pauses give the host time to read each piece alone; without them TCP could deliver the
  // pieces together.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  raw.Write(std::vector<uint8_t>(frame.begin() + 3, frame.begin() + 1000));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  raw.Write(std::vector<uint8_t>(frame.begin() + 1000, frame.end()));
  std::vector<uint8_t> two = Data(1, {1, 2, 3, 4});
  const std::vector<uint8_t> second = Data(1, {5, 6, 7, 8});
  two.insert(two.end(), second.begin(), second.end());
  raw.Write(two);
  ASSERT_TRUE(host.recorder.WaitCount(NET_EVENT_RECEIVE, 3));
  const auto got = host.recorder.Of(NET_EVENT_RECEIVE);
  EXPECT_EQ(got[0].bytes, payload);
  // The data frame carried no sender, so this id was filled in by the host from the link it came
  // on.
  EXPECT_EQ(got[0].id, w.yourId);
  EXPECT_EQ(got[1].bytes, (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(got[2].bytes, (std::vector<uint8_t>{5, 6, 7, 8}));
}

TEST(SocketTransport, AnOverlongFrameClosesThatLinkOnly) {
  HostFixture host;
  RawClient bad(host.port);
  RawClient good(host.port);
  // Bad joins before Good on purpose. In the other order Good would still have news of Bad joining
  // to read, and the next frame would not be LEFT.
  const uint32_t badId = bad.Join(u"Bad");
  const uint32_t goodId = good.Join(u"Good");
  ASSERT_NE(badId, 0u);
  ASSERT_NE(goodId, 0u);
  // One byte over 64 MiB: 67,108,865, sent lowest byte first as 01 00 00 04. Only the length and
  // the type follow, never a body, so the host has to act on the length alone.
  const uint32_t length = (64u << 20) + 1;
  bad.Write({static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length >> 16),
             static_cast<uint8_t>(length >> 24), NET_FRAME_DATA});
  EXPECT_TRUE(bad.ClosedWithin(2000));
  ASSERT_TRUE(host.recorder.WaitCount(NET_EVENT_DESTROY_PLAYER, 1));
  EXPECT_EQ(host.recorder.Of(NET_EVENT_DESTROY_PLAYER)[0].id, badId);

  // The other member hears that Bad joined and left, and still talks.
  std::vector<uint8_t> body;
  ASSERT_TRUE(good.ReadFrame(&body));  // ... the host's LEFT, after nothing else
  uint32_t left = 0;
  EXPECT_TRUE(DecodeLeft(body.data(), body.size(), &left));
  EXPECT_EQ(left, badId);
  good.Write(Data(0, {42}));
  ASSERT_TRUE(host.recorder.WaitCount(NET_EVENT_RECEIVE, 1));
  EXPECT_EQ(host.recorder.Of(NET_EVENT_RECEIVE)[0].id, goodId);
}

TEST(SocketTransport, AMemberThatSendsAnythingButDataIsCutOff) {
  HostFixture host;
  NetWireChallenge c{};
  // Each case joins properly first and then sends one forbidden frame. In the last one the length
  // 1 covers just the type byte, which leaves no room for a target.
  struct Case {
    const char* what;
    std::vector<uint8_t> frame;
  } cases[] = {
      {"a message naming the host as its sender", EncodeRouted(NET_FRAME_MESSAGE, 1, "\1\2\3\4", 4)},
      {"a second join", RawClient::JoinFrame(c, u"Again", u"")},
      {"a member list of its own", EncodeJoined(NetWireMember{1, NET_PLAYER_HOST, u"Fake host"})},
      {"a data frame without its target", {1, 0, 0, 0, NET_FRAME_DATA}},
  };
  size_t members = 0;
  for (const Case& k : cases) {
    RawClient raw(host.port);
    ASSERT_NE(raw.Join(u"Member"), 0u) << k.what;
    // The recorder keeps events from all the cases, so the third case has to wait for three
    // destroy events.
    ++members;
    raw.Write(k.frame);
    EXPECT_TRUE(raw.ClosedWithin(2000)) << k.what;
    ASSERT_TRUE(host.recorder.WaitCount(NET_EVENT_DESTROY_PLAYER, members)) << k.what;
  }
  // None of the four frames may have reached the session as a message.
  EXPECT_EQ(host.recorder.Count(NET_EVENT_RECEIVE), 0u);
}

TEST(SocketTransport, EightHandshakesWaitAtMostTheirTimeLimit) {
  NetTransportLimits limits = TestLimits();
  limits.handshakeMs = 500;
  HostFixture host(limits);
  std::vector<std::unique_ptr<RawClient>> slow;
  for (int i = 0; i < 8; ++i) {
    slow.push_back(std::make_unique<RawClient>(host.port));
    NetWireChallenge c;
    // Reading the challenge shows that this client holds a handshake slot before the next one
    // connects. None of the eight ever sends its join.
    ASSERT_TRUE(slow.back()->ReadChallenge(&c)) << i;
  }
  RawClient ninth(host.port);
  EXPECT_TRUE(ninth.ClosedWithin(400));  // refused at once, without a challenge
  // Each of the eight is closed once its time is up, and the slots come free.
  for (auto& client : slow) EXPECT_TRUE(client->ClosedWithin(1500));
  RawClient later(host.port);
  NetWireChallenge c;
  EXPECT_TRUE(later.ReadChallenge(&c));
  // The one create event is the host's own player.
  EXPECT_EQ(host.recorder.Count(NET_EVENT_CREATE_PLAYER), 1u);  // nobody joined
}

TEST(SocketTransport, AFullSessionRefusesTheNextMachine) {
  NetTransportLimits limits = TestLimits();
  // The host counts as a member, so the limit of 2 is reached with First.
  limits.maxMembers = 2;
  HostFixture host(limits);
  RawClient first(host.port);
  ASSERT_NE(first.Join(u"First"), 0u);
  RawClient second(host.port);
  std::vector<uint8_t> body;
  // The reject comes in place of the challenge, before the second client has sent anything.
  ASSERT_TRUE(second.ReadFrame(&body));
  uint8_t reason = 0;
  ASSERT_TRUE(DecodeReject(body.data(), body.size(), &reason));
  EXPECT_EQ(reason, NET_REJECT_FULL);
  EXPECT_TRUE(second.ClosedWithin(1000));
}

TEST(SocketTransport, AWrongPasswordIsAnsweredAfterASecond) {
  HostFixture host(TestLimits(), u"swordfish");
  RawClient wrong(host.port);
  NetWireChallenge c;
  ASSERT_TRUE(wrong.ReadChallenge(&c));
  // Taken before the write, so the measured time covers the whole exchange. The check below asks
  // for 950 ms, which leaves 50 ms of slack under the full second.
  const auto sent = Clock::now();
  wrong.Write(wrong.JoinFrame(c, u"Guess", u"sword"));
  std::vector<uint8_t> body;
  ASSERT_TRUE(wrong.ReadFrame(&body, 3000));
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
  uint8_t reason = 0;
  ASSERT_TRUE(DecodeReject(body.data(), body.size(), &reason));
  EXPECT_EQ(reason, NET_REJECT_PASSWORD);
  EXPECT_GE(waited, 950);
  // The join frame carries a keyed hash only: the password's bytes never appear.
  const std::vector<uint8_t> frame = wrong.JoinFrame(c, u"Guess", u"swordfish");
  // Nine UTF-16 units of two bytes make the 18 bytes searched for; the closing zero is left out.
  // The frame is built with the right password, since that is the one that must not show.
  const char16_t* secret = u"swordfish";
  EXPECT_EQ(std::search(frame.begin(), frame.end(), reinterpret_cast<const uint8_t*>(secret),
                        reinterpret_cast<const uint8_t*>(secret) + 18),
            frame.end());

  // A failed attempt does not keep the next client with the right password out.
  RawClient right(host.port);
  EXPECT_NE(right.Join(u"Knows", u"swordfish"), 0u);
}

TEST(SocketTransport, APeerThatNeverReadsIsDropped) {
  NetTransportLimits limits = TestLimits();
  // 2 MiB is eight of the 256 KiB blocks sent below. The loop may send up to 128 blocks, 32 MiB in
  // all, because the system's socket buffers take some before the transport's own queue grows.
  limits.outboundDropBytes = 2u << 20;
  HostFixture host(limits);
  RawClient deaf(host.port);
  const uint32_t id = deaf.Join(u"Deaf");
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(host.recorder.WaitCount(NET_EVENT_CREATE_PLAYER, 2));
  const std::vector<uint8_t> block(256 * 1024, 0x55);
  // Ends as soon as the drop is recorded, or when SendTo refuses because the peer is already gone.
  for (int i = 0; i < 128 && host.recorder.Count(NET_EVENT_DESTROY_PLAYER) == 0; ++i) {
    if (host.transport->SendTo(id, block.data(), block.size()) != NET_OK) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(host.recorder.WaitCount(NET_EVENT_DESTROY_PLAYER, 1));
  EXPECT_EQ(host.recorder.Of(NET_EVENT_DESTROY_PLAYER)[0].id, id);
  EXPECT_EQ(host.transport->SendTo(id, block.data(), 10), NET_ERR_NO_PLAYER);
}

TEST(SocketTransport, AFloodIsSlowedAndNothingAcceptedIsDropped) {
  NetTransportLimits limits = TestLimits();
  limits.inboundPauseBytes = 256 * 1024;
  HostFixture host(limits);
  // Set before the client connects. The callback then hands nothing back, and the unconsumed bytes
  // climb to the pause limit.
  host.recorder.holding = true;
  RawClient flood(host.port);
  const uint32_t id = flood.Join(u"Flood");
  ASSERT_NE(id, 0u);
  constexpr int kFrames = 96;
  // Sends 96 frames of 64 KiB, 6 MiB in all. A write blocks once the host stops reading, so it
  // needs its own thread while the test thread hands bytes back. Until the join below, use only
  // EXPECT: an ASSERT would return and destroy a joinable thread, which ends the process.
  std::thread writer([&] {
    std::vector<uint8_t> payload(64 * 1024);
    for (int i = 0; i < kFrames; ++i) {
      // The frame's number in its first bytes lets the end of the test check the order.
      std::memcpy(payload.data(), &i, sizeof i);
      flood.Write(Data(1, payload));
    }
  });
  auto heldNow = [&] {
    std::lock_guard<std::mutex> hold(host.recorder.mutex);
    return host.recorder.heldBytes;
  };
  const auto filling = Clock::now() + std::chrono::seconds(3);
  while (heldNow() < limits.inboundPauseBytes && Clock::now() < filling) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Time for a transport that had not really paused to run past the limit.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const size_t held = heldNow();
  // Reading stopped near the limit: one read chunk and one frame beyond it at most.
  EXPECT_GE(held, limits.inboundPauseBytes);
  // The bound is 262,144 + 131,072 + 64 = 393,280 bytes, so at most six whole payloads; four
  // already reach the limit.
  EXPECT_LE(held, limits.inboundPauseBytes + 2 * 65536 + 64);
  EXPECT_LT(host.recorder.Count(NET_EVENT_RECEIVE), static_cast<size_t>(kFrames));

  // The session takes what it holds; reading resumes and everything arrives in order.
  size_t given = 0;
  const auto until = Clock::now() + std::chrono::seconds(5);
  while (host.recorder.Count(NET_EVENT_RECEIVE) < static_cast<size_t>(kFrames) && Clock::now() < until) {
    std::vector<Recorder::Event> got = host.recorder.Of(NET_EVENT_RECEIVE);
    // Of returns the full list each time, so given remembers how many messages were handed back
    // and each is consumed once. Holding stays on, or the callback would hand back later ones a
    // second time.
    for (; given < got.size(); ++given) host.transport->MessageConsumed(id, got[given].bytes.size());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  writer.join();
  const auto got = host.recorder.Of(NET_EVENT_RECEIVE);
  ASSERT_EQ(got.size(), static_cast<size_t>(kFrames));
  for (int i = 0; i < kFrames; ++i) {
    int n = -1;
    std::memcpy(&n, got[static_cast<size_t>(i)].bytes.data(), sizeof n);
    ASSERT_EQ(n, i);
  }
}

TEST(SocketTransport, ADirectedSearchFindsTheHostAndABroadcastNeedsTheSetting) {
  HostFixture host;
  Recorder found;
  auto searcher = CreateSocketTransport(TestLimits());
  found.transport = searcher.get();
  ASSERT_EQ(searcher->Initialize(Recorder::Callback, &found), NET_OK);
  EXPECT_EQ(searcher->EnumHosts(NetAddress{u"127.0.0.1", host.port}, 2), NET_OK);
  // Read without waiting, so the test relies on EnumHosts returning only after the answers have
  // been raised.
  const auto answers = found.Of(NET_EVENT_ENUM_HOSTS_RESPONSE);
  ASSERT_GE(answers.size(), 1u);
  EXPECT_EQ(answers[0].id, host.port);
  // Nothing here turns broadcasting on, so the call fails with an error code instead of searching.
  EXPECT_EQ(searcher->EnumHosts(NetAddress{u"", host.port}, 1), NET_ERR_INVALID);
  searcher->Close();
}

}  // namespace
