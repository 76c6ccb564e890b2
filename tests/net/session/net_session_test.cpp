// The session layer against a transport without sockets: the players table,
// the duplicate filter, taking and trimming messages, the log, the bytes and
// sequence numbers of sent messages, searching and joining.
#include "net/session/net_session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/net/session/fake_transport.h"

namespace {

// Time for the session under test: a reading first adds gFakeStep and then returns the sum. With
// step 0 time stands still; with step 50 from 5000 the readings are 5050, 5100 and so on.
uint32_t gFakeNow = 5000;
uint32_t gFakeStep = 0;
uint32_t FakeClock() { return gFakeNow += gFakeStep; }

// Reads a little-endian word; at + 3 must lie inside b. The top byte is widened to unsigned before
// the shift, because a byte of 128 or more shifted by 24 would not fit a signed int.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Gives a test a session that already has a peer on a fake transport. The fake's factory must be
// installed before CreatePeer runs, which the initializer list ensures. The clock globals outlive
// a test, so the constructor resets them.
class SessionTest : public ::testing::Test {
 protected:
  SessionTest() : fake(session) {
    gFakeNow = 5000;
    gFakeStep = 0;
    session.clock = FakeClock;
    EXPECT_TRUE(session.CreatePeer());
  }
  // A client whose host (id 1) and self (id 2) are in the table, plus others.
  void JoinAsClient(std::initializer_list<uint32_t> others = {}) {
    // The join order fixes the table indexes: host at 0, the others from 1, this machine last.
    // JoinAsClient({3, 4}) gives the ids 1, 3, 4, 2. The name is built from one digit, so ids here
    // should stay below 10.
    fake->Join(1, u"Host", NET_PLAYER_HOST);
    for (uint32_t id : others) fake->Join(id, u"Other " + std::u16string(1, u'0' + static_cast<char16_t>(id)));
    fake->Join(2, u"Me", NET_PLAYER_LOCAL);
  }
  // Drains the queue and returns the subtypes in the order taken, so tests put a recognisable
  // number in the subtype.
  std::vector<uint32_t> Taken() {
    std::vector<uint32_t> out;
    NetReceivedMessage holder;
    while (session.GetReceivedCount() > 0) {
      session.TakeNetMessage(&holder);
      out.push_back(holder.subtype);
    }
    return out;
  }

  // Must be declared before fake: members are destroyed in reverse, and the scope's destructor
  // still calls CloseSession on this session.
  NetSession session;
  FakeTransportScope fake;
};

TEST_F(SessionTest, TableKeepsEntriesAndReusesTheFirstFreeOne) {
  JoinAsClient({3, 4});
  EXPECT_EQ(session.GetNetPlayerCount(), 4);
  EXPECT_EQ(session.hostId, 1u);
  EXPECT_EQ(session.GetLocalPlayerId(), 2u);
  NetPlayer p;
  EXPECT_EQ(std::u16string(session.GetNetPlayer(&p, 0)->name), u"Host");
  EXPECT_EQ(p.isHost, 1u);
  EXPECT_EQ(session.GetNetPlayer(&p, 3)->isLocal, 1u);

  fake->Leave(3);  // index 1
  // Index 1 is now a hole, but the count stays 4 because the entry at index 3 is still connected.
  EXPECT_EQ(session.GetNetPlayerCount(), 4);
  EXPECT_EQ(session.CountConnectedPlayers(), 3);
  EXPECT_EQ(session.FindNetPlayer(3), 1);  // still found, not connected
  EXPECT_EQ(session.GetNetPlayer(&p, 1)->name[0], 0);

  fake->Join(9, u"Newcomer");
  EXPECT_EQ(session.FindNetPlayer(9), 1);
  // The newcomer took over the slot, so id 3 can no longer be found and its late message with
  // subtype 0 must not show up in Taken.
  EXPECT_EQ(session.FindNetPlayer(3), -1);
  // The newcomer numbers from 1 like any sender: nothing of the old window remains.
  fake->Deliver(3, NetWireMessage(1, 2, 0));
  fake->Deliver(9, NetWireMessage(1, 2, 10));
  fake->Deliver(9, NetWireMessage(2, 2, 11));
  EXPECT_EQ(Taken(), (std::vector<uint32_t>{10, 11}));

  // The host leaves; the count shrinks to just past the last connected entry.
  fake->Leave(2);
  // Indexes 3 and 2 are now free and id 9 sits at index 1, so the count falls to 2.
  fake->Leave(4);
  EXPECT_EQ(session.GetNetPlayerCount(), 2);
  fake->Leave(1);
  EXPECT_EQ(session.hostId, 0u);
  // The free entry 0 lies below the connected id 9, so the count does not move.
  EXPECT_EQ(session.GetNetPlayerCount(), 2);
  fake->Leave(9);
  EXPECT_EQ(session.GetNetPlayerCount(), 0);
  // An index at or past the count gives a zeroed entry.
  EXPECT_EQ(session.GetNetPlayer(&p, 0)->id, 0u);
}

TEST_F(SessionTest, AJoinOfAConnectedIdRereadsItAndRenewsLastHeard) {
  JoinAsClient();
  // Moves the clock from 5000 so that a renewed lastHeard can be told from the one set at the
  // first join.
  gFakeNow = 9000;
  // Join also replaces the name in the fake's peer information, so a fresh read would give
  // "Renamed".
  fake->Join(1, u"Renamed", NET_PLAYER_HOST);
  EXPECT_EQ(session.GetNetPlayerCount(), 2);
  NetPlayer p;
  EXPECT_EQ(session.GetNetPlayer(&p, 0)->lastHeard, 9000u);
  EXPECT_EQ(std::u16string(p.name), u"Host");  // the name is read only while empty
}

TEST_F(SessionTest, PeerNameIsCutTo63Characters) {
  fake->Join(5, std::u16string(80, u'x'));
  char16_t name[NET_PLAYER_NAME_CHARS];
  ASSERT_TRUE(session.GetNetPlayerName(5, name));
  EXPECT_EQ(std::u16string(name).size(), 63u);
  // An unknown id fails and also empties the buffer, which still held the 63 characters of the
  // call before.
  EXPECT_FALSE(session.GetNetPlayerName(77, name));
  EXPECT_EQ(name[0], 0);
}

TEST_F(SessionTest, PeerInfoOfAJoiningPlayerGivesUpAfterASecondAndIsReadLater) {
  // The clock advances 50 per reading, so the one-second limit is reached after about 1000 / 50 =
  // 20 tries without real waiting. The bounds of 19 and 22 leave room for readings made before or
  // after the loop.
  gFakeStep = 50;
  fake->joining[6] = true;
  fake->Join(6, u"Slow");
  EXPECT_GE(fake->peerInfoCalls, 19);
  EXPECT_LE(fake->peerInfoCalls, 22);
  NetPlayer p;
  fake->joining[6] = false;
  // The name was left empty when the wait gave up; reading the entry through GetNetPlayer asks the
  // transport again.
  EXPECT_EQ(std::u16string(session.GetNetPlayer(&p, 0)->name), u"Slow");
}

TEST_F(SessionTest, DuplicateFilterKeepsTheLast16Numbers) {
  JoinAsClient();
  struct Step {
    uint32_t sequence;
    bool accepted;
  };
  std::vector<Step> steps;
  for (uint32_t s = 1; s <= 16; ++s) steps.push_back({s, true});
  // At this point the numbers 1 to 16 are kept, so both 5 and 16 are repeats.
  steps.push_back({5, false});   // among the last 16
  steps.push_back({16, false});
  steps.push_back({17, true});   // replaces the smallest kept (1)
  steps.push_back({1, true});    // older than all kept: accepted again, replaces 2
  // The kept numbers are now 1 and 3 to 17, so a second 1 is a repeat, and so is 3.
  steps.push_back({1, false});
  steps.push_back({3, false});
  // Number 2 was pushed out to make room for 1, so it passes again although it was delivered
  // before.
  steps.push_back({2, true});
  for (const Step& s : steps) {
    // Nothing is taken between steps, so the growth of the queue shows whether this one message
    // was accepted.
    const int32_t before = session.GetReceivedCount();
    fake->Deliver(1, NetWireMessage(s.sequence, 3, s.sequence));
    EXPECT_EQ(session.GetReceivedCount() - before, s.accepted ? 1 : 0) << "sequence " << s.sequence;
  }
}

TEST_F(SessionTest, ANewSenderDropsNumberZeroAsAnEmptySlot) {
  JoinAsClient();
  // Senders number from 1, as the test of sent messages shows, so a 0 is treated as already seen
  // even when it comes first.
  fake->Deliver(1, NetWireMessage(0, 3, 0));
  EXPECT_EQ(session.GetReceivedCount(), 0);
}

TEST_F(SessionTest, UnknownSendersAndShortMessagesAreDroppedYetConsumed) {
  JoinAsClient();
  fake->Deliver(44, NetWireMessage(1, 3, 0));
  // Three bytes cannot hold even the sequence number, so the message is dropped although its
  // sender is known.
  fake->Deliver(1, {1, 0, 0});
  EXPECT_EQ(session.GetReceivedCount(), 0);
  fake->Deliver(1, {9, 0, 0, 0, 7, 7});  // at least 4 bytes: queued, handed out as type 0
  ASSERT_EQ(session.GetReceivedCount(), 1);
  NetReceivedMessage holder;
  EXPECT_EQ(session.TakeNetMessage(&holder), 0u);
  EXPECT_EQ(holder.payloadSize, 0);
  // Every received byte is given back to the transport once, taken or dropped.
  EXPECT_EQ(fake->consumedBytes, 12u + 3u + 6u);
}

TEST_F(SessionTest, TakingHandsOutOldestFirstAndEmptiesThePayloadOfABareMessage) {
  JoinAsClient({3});
  NetReceivedMessage holder;
  // Taking from an empty queue is allowed: it returns type 0 and leaves a fresh holder without a
  // payload buffer.
  EXPECT_EQ(session.TakeNetMessage(&holder), 0u);
  EXPECT_EQ(holder.type, 0u);
  EXPECT_EQ(holder.payload, nullptr);

  fake->Deliver(3, NetWireMessage(1, 14, 5, {1, 2, 3, 4, 5, 6, 7, 8}));
  // Both messages carry number 1 and both are queued, since the duplicate filter works per sender.
  // The order taken is that of arrival, not of the table.
  fake->Deliver(1, NetWireMessage(1, 59, 6));
  EXPECT_EQ(session.TakeNetMessage(&holder), 14u);
  EXPECT_EQ(holder.sender, 3u);
  EXPECT_EQ(holder.subtype, 5u);
  ASSERT_EQ(holder.payloadSize, 8);
  EXPECT_EQ(holder.payload[7], 8);
  // Remembered to show that the bare message that follows reuses the holder's buffer and reports
  // size 0 instead of freeing it.
  const uint8_t* kept = holder.payload.get();
  EXPECT_EQ(session.TakeNetMessage(&holder), 59u);
  EXPECT_EQ(holder.sender, 1u);
  EXPECT_EQ(holder.payloadSize, 0);
  EXPECT_EQ(holder.payload.get(), kept);  // the buffer only grows
  EXPECT_EQ(session.GetReceivedCount(), 0);
}

TEST_F(SessionTest, TakingALargeMessageReleasesLargeIdleBuffers) {
  JoinAsClient();
  const std::vector<uint8_t> big(189624, 0xAB);
  const std::vector<uint8_t> small(100, 1);
  fake->Deliver(1, NetWireMessage(1, 17, 0, small));
  fake->Deliver(1, NetWireMessage(2, 17, 0, big));
  fake->Deliver(1, NetWireMessage(3, 2, 0, small));
  NetReceivedMessage holder;
  session.TakeNetMessage(&holder);  // 100 bytes: no trimming
  ASSERT_EQ(session.queueCount, 2);
  // With two messages still waiting, the taken entry now sits just behind them at index 2. It held
  // 12 header bytes and 100 payload bytes, hence 112.
  EXPECT_GE(session.queue[2].capacity, 112);  // the taken entry keeps its buffer
  session.TakeNetMessage(&holder);  // 189,624 bytes: every idle buffer of 128 or more goes
  EXPECT_EQ(holder.payloadSize, 189624);
  // Only the idle entries from queueCount on are checked; a 112-byte buffer is below the limit and
  // may stay.
  for (int32_t i = session.queueCount; i < session.queueCapacity; ++i) EXPECT_LT(session.queue[i].capacity, 128) << i;
  EXPECT_GE(session.queue[0].capacity, 112);  // the waiting message is untouched
  EXPECT_EQ(session.TakeNetMessage(&holder), 2u);
  EXPECT_EQ(holder.payloadSize, 100);
}

TEST_F(SessionTest, TheQueueGrowsInStepsOfAThousand) {
  JoinAsClient();
  fake->Deliver(1, NetWireMessage(1, 2, 0));
  EXPECT_EQ(session.queueCapacity, 1000);
  // Message 1001 is the first that does not fit the 1000 entries, and it must join the queue
  // behind those already waiting.
  for (uint32_t s = 2; s <= 1001; ++s) fake->Deliver(1, NetWireMessage(s, 2, s));
  EXPECT_EQ(session.GetReceivedCount(), 1001);
  EXPECT_EQ(session.queueCapacity, 2000);
  const std::vector<uint32_t> order = Taken();
  ASSERT_EQ(order.size(), 1001u);
  // Starts at 1 because the first message was sent with subtype 0; after that, entry i holds
  // subtype i + 1.
  for (uint32_t i = 1; i < order.size(); ++i) ASSERT_EQ(order[i], i + 1);
}

TEST_F(SessionTest, SentMessagesCarryTheHeaderAndNumbersFromOne) {
  JoinAsClient({3});
  const uint8_t payload[5] = {9, 8, 7, 6, 5};
  // The subtype has four different bytes, so a wrong byte order would show in the comparison
  // below.
  ASSERT_TRUE(session.SendToAll(2, 0x01020304, payload, 5));
  ASSERT_TRUE(session.SendToPlayerId(3, 59, 0, nullptr, 0));
  fake->sendResult = NET_ERR_NO_CONNECTION;
  EXPECT_FALSE(session.SendToPlayerId(3, 59, 0, nullptr, 0));
  EXPECT_EQ(session.lastSendError, NET_ERR_NO_CONNECTION);
  fake->sendResult = NET_OK;
  // An index at the count is refused before a number is used.
  EXPECT_FALSE(session.SendToPlayer(session.GetNetPlayerCount(), 59, 0, nullptr, 0));
  // Index 1 is id 3, since the table holds the ids 1, 3, 2; the transport must be given the id,
  // not the index.
  ASSERT_TRUE(session.SendToPlayer(1, 64, 777, nullptr, 0));

  ASSERT_EQ(fake->sent.size(), 3u);
  const std::vector<uint8_t>& first = fake->sent[0].bytes;
  EXPECT_EQ(fake->sent[0].target, 0u);
  ASSERT_EQ(first.size(), 17u);
  // Twelve header bytes, namely number 1, type 2 and the subtype with its low byte first, followed
  // by the five payload bytes.
  EXPECT_EQ(first, (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 4, 3, 2, 1, 9, 8, 7, 6, 5}));
  EXPECT_EQ(fake->sent[1].target, 3u);
  EXPECT_EQ(U32At(fake->sent[1].bytes, 0), 2u);
  // The failed send used number 3.
  EXPECT_EQ(U32At(fake->sent[2].bytes, 0), 4u);
  EXPECT_EQ(fake->sent[2].target, 3u);
  EXPECT_EQ(U32At(fake->sent[2].bytes, 8), 777u);
  // Numbers 1, 2 and 4 went out and 3 was spent on the failed send; the refused index used none.
  EXPECT_EQ(session.nextSequence, 5u);
}

TEST(SessionWithoutPeer, RefusesEverything) {
  // No CreatePeer here, so the calls meet a session without a transport and must refuse instead of
  // reaching for one.
  NetSession session;
  EXPECT_FALSE(session.SendToPlayerId(1, 2, 0, nullptr, 0));
  EXPECT_FALSE(session.SendToAll(2, 0, nullptr, 0));
  EXPECT_FALSE(session.HostSession(u"Game", u"Me", 0, nullptr));
  EXPECT_EQ(session.EnumerateHosts(2501, u"127.0.0.1"), 0);
  EXPECT_FALSE(session.ConnectToHost(0, u"Me", nullptr));
  EXPECT_FALSE(session.EndSession());
  EXPECT_EQ(session.ListLocalAddresses(nullptr, 0, true), nullptr);
  // The two refused sends must not use up numbers, or a later peer would not start from 1.
  EXPECT_EQ(session.nextSequence, 1u);
  session.CloseSession();  // safe on a session never opened
}

TEST_F(SessionTest, TheLogRecordsSendsAndReceivesUntilFull) {
  JoinAsClient({3});
  EXPECT_EQ(session.LogNetMessage(0, 0, 1, 1, 1), -1);  // not started
  EXPECT_EQ(session.StartNetLog(0), 0);
  // A clock value unlike the fixture's 5000 shows that the log's start time is taken when
  // StartNetLog runs.
  gFakeNow = 10000;
  EXPECT_EQ(session.StartNetLog(3), 3);
  const uint8_t four[4] = {};
  session.SendToPlayerId(3, 21, 4, four, 4);
  session.SendToAll(2, 0, four, 4);
  fake->Deliver(1, NetWireMessage(1, 13, 7, std::vector<uint8_t>(160)));
  // The log has room for 3 entries and this is the fourth event, so it is left out and no older
  // entry is overwritten.
  fake->Deliver(1, NetWireMessage(2, 13, 7));
  EXPECT_EQ(session.logCount, 3);
  NetLogEntry e;
  uint32_t start = 0;
  session.GetNetLogEntry(&e, 0, &start);
  EXPECT_EQ(start, 10000u);
  EXPECT_EQ(e.direction, 0u);
  EXPECT_EQ(e.player, 1u);  // table index of id 3
  EXPECT_EQ(e.type, 21u);
  EXPECT_EQ(e.subtype, 4u);
  EXPECT_EQ(e.size, 4u);
  session.GetNetLogEntry(&e, 1, nullptr);
  EXPECT_EQ(e.player, 0xFFFFFFFFu);  // to all
  session.GetNetLogEntry(&e, 2, nullptr);
  EXPECT_EQ(e.direction, 1u);
  EXPECT_EQ(e.player, 0u);
  EXPECT_EQ(e.type, 13u);
  // The size is that of the payload alone; the 12 header bytes are not counted.
  EXPECT_EQ(e.size, 160u);
  session.GetNetLogEntry(&e, 3, nullptr);
  EXPECT_EQ(e.type, 0u);  // past the count: zeroed

  // A restart with no more than the capacity empties the same log.
  EXPECT_EQ(session.StartNetLog(2), 3);
  // Asking for 2 keeps the existing room for 3, which is why the call returned 3, and only the
  // count goes back to 0.
  EXPECT_EQ(session.logCount, 0);
  EXPECT_EQ(session.StartNetLog(50000), 50000);
}

TEST_F(SessionTest, SearchListsEachSessionOnceWithItsNameRule) {
  FakeTransport::Answer a{u"Alpha", {1}, NetAddress{u"10.0.0.1", 2501}};
  // 1536 characters is one too many: the session is still listed but with an empty name, while the
  // 1535 of the next answer are kept whole.
  FakeTransport::Answer b{std::u16string(1536, u'n'), {2}, NetAddress{u"10.0.0.2", 2501}};
  FakeTransport::Answer c{std::u16string(1535, u'm'), {3}, NetAddress{u"10.0.0.3", 2501}};
  // The first answer comes twice with the same instance bytes, so four answers make three
  // sessions.
  fake->answers = {a, a, b, c};
  EXPECT_EQ(session.EnumerateHosts(2501, u"10.0.0.9"), 3);
  EXPECT_EQ(fake->searched.hostname, u"10.0.0.9");
  EXPECT_EQ(fake->searched.port, 2501u);
  EXPECT_EQ(fake->searchTries, 4u);
  EXPECT_EQ(std::u16string(session.hosts[0].sessionName), u"Alpha");
  EXPECT_EQ(session.hosts[1].sessionName[0], 0);
  EXPECT_EQ(std::u16string(session.hosts[2].sessionName).size(), 1535u);

  // A failed search finds nothing; every search starts from an empty list.
  fake->enumResult = NET_ERR_TIMED_OUT;
  // The fake raises its answers before it returns the error, so this also shows that answers
  // already received don't count when the search fails.
  EXPECT_EQ(session.EnumerateHosts(2501, u"10.0.0.9"), 0);
  fake->enumResult = NET_OK;
  fake->answers = {c};
  EXPECT_EQ(session.EnumerateHosts(2501, nullptr), 1);
  // A null host name reaches the transport as an empty one.
  EXPECT_TRUE(fake->searched.hostname.empty());
  // Instance 3 in entry 0 shows that nothing of the earlier three-entry list is left in front.
  EXPECT_EQ(session.hosts[0].instance[0], 3);
}

TEST_F(SessionTest, AFloodOfMadeUpSessionsIsCappedAt32) {
  // The names and addresses are all equal; only the first instance byte differs, which is enough
  // to make 40 separate sessions.
  for (uint8_t i = 0; i < 40; ++i) fake->answers.push_back({u"S", {i, 1}, NetAddress{u"10.0.0.1", 2501}});
  EXPECT_EQ(session.EnumerateHosts(2501, u"10.0.0.1"), NET_MAX_HOSTS);
}

TEST_F(SessionTest, JoiningConnectsToTheChosenSessionWithItsPassword) {
  fake->answers = {{u"A", {1}, NetAddress{u"10.0.0.1", 2501}}, {u"B", {2}, NetAddress{u"10.0.0.2", 2600}}};
  ASSERT_EQ(session.EnumerateHosts(2501, u"10.0.0.1"), 2);
  // Two sessions were found, so index 2 is just past the end and must be refused.
  EXPECT_FALSE(session.ConnectToHost(2, u"Me", nullptr));
  // Connect in the fake only announces ids, so the peer information must be in place first;
  // otherwise GetPeerInfo answers NET_ERR_NO_PLAYER.
  fake->info[1] = NetPeerInfo{NET_PLAYER_HOST, u"Host"};
  fake->info[2] = NetPeerInfo{NET_PLAYER_LOCAL, u"Me"};
  fake->connectAnnounces = {1, 2};
  ASSERT_TRUE(session.ConnectToHost(1, u"Me", u"secret"));
  EXPECT_EQ(fake->connectedTo.hostname, u"10.0.0.2");
  // Port 2600 comes from the chosen answer, not from the port 2501 that was searched.
  EXPECT_EQ(fake->connectedTo.port, 2600u);
  EXPECT_EQ(fake->connectPassword, u"secret");
  EXPECT_EQ(session.connected, 1);
  EXPECT_EQ(session.hostId, 1u);
  EXPECT_EQ(session.localId, 2u);
}

TEST_F(SessionTest, HostingCreatesTheLocalHostEntryOnce) {
  fake->hostResult = NET_ERR_ADDRESS;
  EXPECT_FALSE(session.HostSession(u"G", u"P", 2501, nullptr));
  // A failed start must leave the session not hosting, so that the second attempt below can
  // succeed on the same peer.
  EXPECT_EQ(session.hosting, 0);
  fake->hostResult = NET_OK;
  ASSERT_TRUE(session.HostSession(u"Game", u"Boss", 2501, u"pw"));
  EXPECT_EQ(fake->hosted.port, 2501u);
  EXPECT_EQ(fake->hosted.password, u"pw");
  EXPECT_EQ(session.hosting, 1);
  EXPECT_EQ(gNetHost, 1);
  // The fake's Host announces one player with both the host and the local flag, so both ids must
  // name it.
  EXPECT_EQ(session.hostId, session.localId);
  EXPECT_FALSE(session.HostSession(u"Game", u"Boss", 2501, nullptr));

  // The host removes a member; a refused removal leaves the table alone.
  fake->Join(5, u"Guest");
  fake->destroyResult = NET_ERR_NO_PLAYER;
  session.DestroyPeer(5);
  // Host and guest are both still counted, because the transport refused the removal.
  EXPECT_EQ(session.CountConnectedPlayers(), 2);
  fake->destroyResult = NET_OK;
  session.DestroyPeer(5);
  // The fake raises no leave event from DestroyPeer, so the session itself must take the guest out
  // of the table once the transport agrees.
  EXPECT_EQ(session.CountConnectedPlayers(), 1);

  // The host ends the session for all; the table stays, its count goes.
  EXPECT_TRUE(session.EndSession());
  EXPECT_EQ(fake->terminated, 1);
  EXPECT_EQ(session.hosting, 0);
  EXPECT_EQ(gNetHost, 0);
  EXPECT_EQ(session.GetNetPlayerCount(), 0);
  EXPECT_EQ(session.players[0].id, 1u);
}

TEST_F(SessionTest, AfterCloseSessionEventsAreIgnoredAndANewPeerStartsAfresh) {
  JoinAsClient();
  // Uses up number 1, so the check after the second CreatePeer shows a real reset of nextSequence.
  session.SendToAll(2, 0, nullptr, 0);
  session.CloseSession();
  EXPECT_EQ(gActiveNetSession.load(), nullptr);
  // Called directly, as a late event would arrive: with no active session the handler returns -1,
  // and the null event is not read.
  EXPECT_EQ(NetSession::NetMessageHandler(nullptr, NET_EVENT_RECEIVE, nullptr), -1);
  ASSERT_TRUE(session.CreatePeer());
  EXPECT_EQ(session.nextSequence, 1u);
  EXPECT_EQ(session.playerCount, 0);
  for (const NetPlayer& entry : session.players) {
    EXPECT_EQ(entry.connected, 0) << "no machine of the last session stays listed";
    EXPECT_EQ(entry.name[0], u'\0');
  }
  // The new peer is still open, so a second one is refused until CloseSession.
  EXPECT_FALSE(session.CreatePeer());  // one peer at a time
}

TEST_F(SessionTest, LocalAddressesWriteThePortAfterTheFirstAddressThatHasOne) {
  // Port 0 means no port to write. The first address is therefore listed bare, the second gets
  // ":2501", and the third is listed bare although it has a port.
  fake->localAddresses = {NetAddress{u"192.168.1.4", 0}, NetAddress{u"10.1.1.1", 2501}, NetAddress{u"10.2.2.2", 2501}};
  char16_t text[64];
  EXPECT_EQ(std::u16string(session.ListLocalAddresses(text, 64, true)), u"192.168.1.4, 10.1.1.1:2501, 10.2.2.2");
  // Without a buffer the text still comes back through the returned pointer, and false leaves out
  // the port.
  EXPECT_EQ(std::u16string(session.ListLocalAddresses(nullptr, 0, false)), u"192.168.1.4, 10.1.1.1, 10.2.2.2");
  char16_t tiny[8] = u"keep";
  session.ListLocalAddresses(tiny, 8, false);  // too long for the buffer: untouched
  // The buffer is filled with the whole text or not at all; a truncated list is not written.
  EXPECT_EQ(std::u16string(tiny), u"keep");
}

}  // namespace
