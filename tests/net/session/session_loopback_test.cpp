// Three sessions in one process over the socket transport on 127.0.0.1: a
// host on a port the system picks and two clients that find it with a
// directed search and join it; relay, order, leaving, removal, the end of
// the session and messages of several megabytes.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/session/net_session.h"

namespace {

using Clock = std::chrono::steady_clock;

// SetUp assigns this function to the transportFactory of all three sessions, so host and clients
// run with the same short time limits.
std::unique_ptr<NetTransport> LoopbackTransport() {
  NetTransportLimits limits;
  limits.enumIntervalMs = 50;
  limits.enumWaitMs = 200;
  limits.lingerMs = 500;
  return CreateSocketTransport(limits);
}

// The condition is tested before the clock, so one that already holds returns at once, and one
// that comes true during the last 2 ms sleep still counts even if the deadline has passed.
bool WaitUntil(const std::function<bool()>& done, int ms = 3000) {
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The port in "address:port" of the host's local addresses.
uint32_t HostedPort(NetSession& host) {
  char16_t text[NET_LOCAL_ADDRESS_CHARS];
  const std::u16string s = host.ListLocalAddresses(text, NET_LOCAL_ADDRESS_CHARS, true);
  const size_t colon = s.find(u':');
  if (colon == std::u16string::npos) return 0;
  uint32_t port = 0;
  for (size_t i = colon + 1; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) port = port * 10 + (s[i] - u'0');
  return port;
}

// An owned copy of one received message, which stays valid after the holder it was read from is
// reused.
struct Taken {
  uint32_t type;
  uint32_t subtype;
  uint32_t sender;
  std::vector<uint8_t> payload;
};

// Does not wait: it drains what is queued now, plus whatever arrives while the loop runs. One
// holder serves every take, so each payload is copied out before the next.
std::vector<Taken> TakeAll(NetSession& s) {
  std::vector<Taken> out;
  NetReceivedMessage holder;
  while (s.GetReceivedCount() > 0) {
    s.TakeNetMessage(&holder);
    out.push_back({holder.type, holder.subtype, holder.sender,
                   std::vector<uint8_t>(holder.payload.get(), holder.payload.get() + holder.payloadSize)});
  }
  return out;
}

// Waits until n messages are queued, then takes them.
std::vector<Taken> TakeWhenQueued(NetSession& s, int32_t n, int ms = 3000) {
  // The result of the wait is dropped. On a timeout the caller gets a short vector, so each caller
  // has to check the size before it indexes.
  WaitUntil([&] { return s.GetReceivedCount() >= n; }, ms);
  return TakeAll(s);
}

class Loopback : public ::testing::Test {
 protected:
  void SetUp() override {
    // The factory is set on every session before the first CreatePeer, here or in Join.
    for (NetSession* s : {&host, &anna, &bert}) s->transportFactory = LoopbackTransport;
    ASSERT_TRUE(host.CreatePeer());
    // The password matches the default of Join, so tests that don't care about it can leave it
    // out.
    ASSERT_TRUE(host.HostSession(u"Loopback war", u"Hostess", 0, u"pw"));
    port = HostedPort(host);
    ASSERT_NE(port, 0u);
  }
  void TearDown() override {
    // Clients close before the host. Some tests have closed a session themselves by now, and a
    // test that failed early may never have opened one, so CloseSession has to cope with both.
    for (NetSession* s : {&anna, &bert, &host}) s->CloseSession();
  }
  bool Join(NetSession& s, const char16_t* name, const char16_t* password = u"pw") {
    if (!s.CreatePeer()) return false;
    // Exactly one answer is required, which is what makes index 0 below certain to be this
    // fixture's host.
    if (s.EnumerateHosts(port, u"127.0.0.1") != 1) return false;
    return s.ConnectToHost(0, name, password);
  }
  // The index must be one the table holds, because the returned pointer is used unchecked. The
  // name is copied into the string while p still exists.
  std::u16string NameAt(NetSession& s, int32_t index) {
    NetPlayer p;
    return s.GetNetPlayer(&p, index)->name;
  }

  NetSession host;
  NetSession anna;
  NetSession bert;
  uint32_t port = 0;
};

TEST_F(Loopback, FindJoinAndEveryTableInTheHostsOrder) {
  ASSERT_TRUE(anna.CreatePeer());
  ASSERT_EQ(anna.EnumerateHosts(port, u"127.0.0.1"), 1);
  EXPECT_EQ(std::u16string(anna.hosts[0].sessionName), u"Loopback war");
  EXPECT_EQ(anna.hosts[0].address.port, port);
  EXPECT_FALSE(anna.ConnectToHost(0, u"Anna", u"wrong"));
  EXPECT_EQ(anna.GetNetPlayerCount(), 0);
  // The refused attempt left the table empty but kept the search result: index 0 is used again
  // without a new search.
  ASSERT_TRUE(anna.ConnectToHost(0, u"Anna", u"pw"));
  ASSERT_TRUE(Join(bert, u"Bert"));

  // The joiner's table: host, the members before it, itself.
  ASSERT_EQ(bert.GetNetPlayerCount(), 3);
  EXPECT_EQ(NameAt(bert, 0), u"Hostess");
  EXPECT_EQ(NameAt(bert, 1), u"Anna");
  EXPECT_EQ(NameAt(bert, 2), u"Bert");
  EXPECT_EQ(bert.players[0].isHost, 1u);
  EXPECT_EQ(bert.players[2].isLocal, 1u);
  EXPECT_EQ(bert.hostId, bert.players[0].id);
  EXPECT_EQ(bert.GetLocalPlayerId(), bert.players[2].id);
  // Bert's table was complete when ConnectToHost returned, but the others learn of him by message,
  // so their tables have to be waited for.
  ASSERT_TRUE(WaitUntil([&] { return anna.GetNetPlayerCount() == 3 && host.GetNetPlayerCount() == 3; }));
  EXPECT_EQ(NameAt(anna, 2), u"Bert");
  EXPECT_EQ(NameAt(host, 0), u"Hostess");
  EXPECT_EQ(host.players[0].isLocal, 1u);
  EXPECT_EQ(host.players[0].isHost, 1u);
  // One id per machine on every machine.
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(host.players[i].id, anna.players[i].id);
    EXPECT_EQ(host.players[i].id, bert.players[i].id);
  }
}

TEST_F(Loopback, RelayKeepsEachSendersOrderAndStampsTheSender) {
  ASSERT_TRUE(Join(anna, u"Anna"));
  ASSERT_TRUE(Join(bert, u"Bert"));
  ASSERT_TRUE(WaitUntil([&] { return anna.GetNetPlayerCount() == 3; }));
  const uint32_t annaId = anna.GetLocalPlayerId();
  const uint32_t bertId = bert.GetLocalPlayerId();
  constexpr uint32_t kEach = 300;
  // The subtype carries a sequence number starting at 1, which the receivers compare with a
  // counter of their own.
  for (uint32_t k = 1; k <= kEach; ++k) {
    const uint32_t payload[2] = {k, k * 3};
    ASSERT_TRUE(bert.SendToAll(2, k, payload, sizeof payload));
    ASSERT_TRUE(host.SendToAll(39, k, nullptr, 0));
  }
  ASSERT_TRUE(anna.SendToPlayerId(bertId, 43, 77, "\1\0\0\0", 4));  // to one client only
  ASSERT_TRUE(anna.SendToPlayerId(host.GetLocalPlayerId(), 21, 5, nullptr, 0));

  // Anna gets 300 messages from Bert and 300 from the host, 600 in all. The host and Bert each get
  // 300 from the other and one from Anna, 301.
  const std::vector<Taken> atAnna = TakeWhenQueued(anna, 2 * kEach);
  const std::vector<Taken> atHost = TakeWhenQueued(host, kEach + 1);
  const std::vector<Taken> atBert = TakeWhenQueued(bert, kEach + 1);
  ASSERT_EQ(atAnna.size(), 2 * kEach);
  ASSERT_EQ(atHost.size(), kEach + 1);
  ASSERT_EQ(atBert.size(), kEach + 1);
  // Per sender, in the order sent; nobody hears its own messages.
  uint32_t fromBert = 0;
  uint32_t fromHost = 0;
  for (const Taken& t : atAnna) {
    if (t.sender == bertId) {
      ASSERT_EQ(t.type, 2u);
      // Counting up before comparing expects 1 first, then 2, so a lost, repeated or swapped
      // message fails at the first wrong number.
      ASSERT_EQ(t.subtype, ++fromBert);
      ASSERT_EQ(t.payload.size(), 8u);
    } else {
      ASSERT_EQ(t.sender, host.GetLocalPlayerId());
      ASSERT_EQ(t.subtype, ++fromHost);
      ASSERT_EQ(t.payload.size(), 0u);
    }
  }
  EXPECT_EQ(fromBert, kEach);
  EXPECT_EQ(fromHost, kEach);
  // Senders interleave; each one's messages keep their order.
  auto check = [&](const std::vector<Taken>& got, uint32_t ordered, uint32_t otherType) {
    uint32_t next = 0;
    int others = 0;
    for (const Taken& t : got) {
      if (t.sender == ordered) {
        ASSERT_EQ(t.subtype, ++next);
      } else {
        EXPECT_EQ(t.sender, annaId);
        EXPECT_EQ(t.type, otherType);
        ++others;
      }
    }
    EXPECT_EQ(next, kEach);
    EXPECT_EQ(others, 1);
  };
  check(atHost, bertId, 21);
  check(atBert, host.GetLocalPlayerId(), 43);
  for (const Taken& t : atBert) {
    if (t.type == 43) {
      EXPECT_EQ(t.payload, (std::vector<uint8_t>{1, 0, 0, 0}));
    }
  }
}

TEST_F(Loopback, ANewcomerIsAnnouncedBeforeItsFirstMessage) {
  ASSERT_TRUE(Join(anna, u"Anna"));
  ASSERT_TRUE(bert.CreatePeer());
  ASSERT_EQ(bert.EnumerateHosts(port, u"127.0.0.1"), 1);
  ASSERT_TRUE(bert.ConnectToHost(0, u"Bert", u"pw"));
  // Six bytes are two UTF-16 units and the terminator.
  ASSERT_TRUE(bert.SendToAll(2, 1, u"hi", 6));  // at once, before anyone could look
  const std::vector<Taken> got = TakeWhenQueued(anna, 1);
  ASSERT_EQ(got.size(), 1u);  // not lost as from an unknown sender
  EXPECT_EQ(got[0].sender, bert.GetLocalPlayerId());
  // Index 2 follows from the join order: host 0, Anna 1, Bert 2.
  EXPECT_EQ(anna.FindNetPlayer(got[0].sender), 2);
}

TEST_F(Loopback, LeavingAndRemovalReachEveryTable) {
  ASSERT_TRUE(Join(anna, u"Anna"));
  ASSERT_TRUE(Join(bert, u"Bert"));
  ASSERT_TRUE(WaitUntil([&] { return anna.GetNetPlayerCount() == 3; }));
  const uint32_t bertId = bert.GetLocalPlayerId();

  anna.CloseSession();  // Anna leaves
  ASSERT_TRUE(WaitUntil([&] { return host.CountConnectedPlayers() == 2 && bert.CountConnectedPlayers() == 2; }));
  EXPECT_EQ(host.players[1].connected, 0u);
  // The count reaches up to the last connected entry, gaps included: host, Anna's disconnected
  // entry and Bert make 3, though only 2 are connected. Once Bert is gone too, it falls to 1.
  EXPECT_EQ(host.GetNetPlayerCount(), 3);  // Bert's entry is still the last connected

  host.DestroyPeer(bertId);  // the host removes Bert
  // The host's own table changes within the call, while Bert has to be waited for.
  EXPECT_EQ(host.CountConnectedPlayers(), 1);
  ASSERT_TRUE(WaitUntil([&] { return bert.CountConnectedPlayers() == 0; }));
  EXPECT_EQ(bert.hostId, 0u);
  ASSERT_TRUE(WaitUntil([&] { return host.GetNetPlayerCount() == 1; }));
  EXPECT_FALSE(bert.SendToAll(2, 0, nullptr, 0));
  EXPECT_NE(bert.lastSendError, 0);
}

TEST_F(Loopback, TheHostsEndClosesTheSessionForAll) {
  ASSERT_TRUE(Join(anna, u"Anna"));
  ASSERT_TRUE(Join(bert, u"Bert"));
  ASSERT_TRUE(host.SendToAll(57, 0, nullptr, 0));  // the last word before the end still arrives
  host.CloseSession();
  for (NetSession* s : {&anna, &bert}) {
    ASSERT_TRUE(WaitUntil([&] { return s->CountConnectedPlayers() == 0; }));
    EXPECT_EQ(s->hostId, 0u);
    // No wait is needed: the message was sent before the close, so it must be queued by the time
    // the table is empty, and the queue must outlive the session.
    const std::vector<Taken> got = TakeAll(*s);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, 57u);
  }
}

TEST_F(Loopback, AGameStateAndAMultiMegabyteSaveArriveByteExact) {
  ASSERT_TRUE(Join(anna, u"Anna"));
  ASSERT_TRUE(Join(bert, u"Bert"));
  ASSERT_TRUE(WaitUntil([&] { return anna.GetNetPlayerCount() == 3; }));
  std::vector<uint8_t> state(189624);
  std::vector<uint8_t> save(6u << 20);
  uint32_t x = 12345;
  for (auto* b : {&state, &save}) {
    for (uint8_t& byte : *b) {
      // A generator with a fixed seed, wrapping modulo 2^32, fills both buffers from one running
      // sequence, so a failure can be repeated. The top byte is used because the low bits of such
      // a generator repeat after short periods.
      x = x * 1664525u + 1013904223u;
      byte = static_cast<uint8_t>(x >> 24);
    }
  }
  ASSERT_TRUE(anna.SendToAll(17, 0, state.data(), static_cast<int32_t>(state.size())));
  ASSERT_TRUE(host.SendToAll(53, 0, save.data(), static_cast<int32_t>(save.size())));
  const std::vector<Taken> atBert = TakeWhenQueued(bert, 2, 5000);
  ASSERT_EQ(atBert.size(), 2u);
  // The two messages come from different senders, so either may arrive first; they are told apart
  // by type.
  const Taken& stateMsg = atBert[0].type == 17 ? atBert[0] : atBert[1];
  const Taken& saveMsg = atBert[0].type == 53 ? atBert[0] : atBert[1];
  EXPECT_TRUE(stateMsg.payload == state);
  EXPECT_TRUE(saveMsg.payload == save);
  const std::vector<Taken> atHost = TakeWhenQueued(host, 1, 5000);
  // The host sent the save itself and does not receive it, so only Anna's state is queued here.
  ASSERT_EQ(atHost.size(), 1u);
  EXPECT_TRUE(atHost[0].payload == state);
  // Taking the large messages left no large idle buffers behind.
  for (int32_t i = bert.queueCount; i < bert.queueCapacity; ++i) ASSERT_LT(bert.queue[i].capacity, 128);
}

}  // namespace
