// The dispatcher and the senders as the program installs them: a host on
// the game's own session and two guests over the loopback transport. What
// the guests send crosses the transport, is taken by the host's installed
// dispatcher from its frame hook, and what the host sends on arrives at the
// guests with the bytes the receivers read.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "net/dispatch/net_dispatch.h"
#include "game/records/sync_records.h"
#include "net/frame/net_services.h"
#include "net/senders/net_senders.h"
#include "net/session/net_session.h"
#include "../loopback_waits.h"
#include "net/turn/net_turn.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/net_messages.h"
#include "tests/game/small_map_fixture.h"
#include "tests/net/images/two_machines.h"

namespace {


using net_test::HostedPort;
using net_test::WaitUntil;

struct Taken {
  uint32_t type;
  uint32_t subtype;
  std::vector<uint8_t> payload;
};

std::vector<Taken> TakeAll(NetSession& s) {
  std::vector<Taken> out;
  NetReceivedMessage m;
  while (s.GetReceivedCount() > 0) {
    s.TakeNetMessage(&m);
    const uint8_t* p = m.payload.get();
    out.push_back({m.type, m.subtype, std::vector<uint8_t>(p, p + (m.payloadSize > 0 ? m.payloadSize : 0))});
  }
  ReleaseNetReceivedMessage(&m);
  return out;
}

class InstalledDispatcher : public SmallMap {
 protected:
  void SetUp() override {
    SmallMap::SetUp();
    InstallNetServices();
    ASSERT_TRUE(gNetHooks.CreatePeer());
    ASSERT_TRUE(gNetHooks.HostSession(u"Dispatch", u"Host", 0, u""));
    const uint32_t port = HostedPort();
    ASSERT_NE(port, 0u);
    for (NetSession* g : {&anna, &ben}) {
      ASSERT_TRUE(g->CreatePeer());
      ASSERT_EQ(g->EnumerateHosts(port, u"127.0.0.1"), 1);
      ASSERT_TRUE(g->ConnectToHost(0, g == &anna ? u"Anna" : u"Ben", nullptr));
    }
    ASSERT_TRUE(WaitUntil([] { return gNetHooks.CountConnectedPlayers() == 3; }));
    ASSERT_TRUE(WaitUntil([&] { return anna.CountConnectedPlayers() == 3 && ben.CountConnectedPlayers() == 3; }));
    gNetGameActive = 1;
    gNetState = NET_STATE_RUNNING;
    gNetLastDrop = NetDropRecord{};
    // Anna moves Germany, the side to move.
    gCurrentPlayer = PLAYER_GER;
    gNetGameState.side = PLAYER_GER;
    gNetGameState.controllerId = anna.GetLocalPlayerId();
  }
  void TearDown() override {
    anna.CloseSession();
    ben.CloseSession();
    gNetHooks.CloseSession();
    // The session keeps its players table across sessions; later tests
    // count on the table a fresh program starts with.
    {
      std::lock_guard<std::recursive_mutex> hold(gNetSession.lock);
      gNetSession.playerCount = 0;
    }
    gNetGameActive = 0;
    gNetState = 0;
    gNetHost = 0;
    gNetGameState = NetGameState{};
    ResetNetHooks();
    ResetInterfaceHooks();
    ResetNetTurnControl();
    SmallMap::TearDown();
  }
  // The host's frame pump: dispatch while messages wait.
  void PumpHost(int32_t expected) {
    ASSERT_TRUE(WaitUntil([&] { return gNetHooks.GetReceivedCount() >= expected; }));
    while (gNetHooks.GetReceivedCount() > 0) gNetHooks.NetDispatchMessages();
  }
  NetSession anna;
  NetSession ben;
};

TEST_F(InstalledDispatcher, AClientsDestroyedUnitReachesTheOtherClientOnlyAndAnIntruderIsRefused) {
  const uint32_t gone = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  const uint32_t kept = Make(UNIT_ARMOR, PLAYER_GER, 2);
  const uint32_t move[2] = {kept, 3};
  ASSERT_TRUE(anna.SendToPlayerId(gNetSession.hostId, NET_MSG_UNIT_DESTROYED, 0, &gone, 4));
  ASSERT_TRUE(ben.SendToPlayerId(gNetSession.hostId, NET_MSG_UNIT_MOVE, 0, move, 8));  // Ben does not move
  PumpHost(2);

  EXPECT_FALSE(IsUnitType(gUnits[gone].type));
  EXPECT_EQ(UnitArea(kept), 2u);
  EXPECT_EQ(gNetLastDrop.reason, NetDrop::SENDER);
  EXPECT_EQ(gNetLastDrop.sender, ben.GetLocalPlayerId());

  ASSERT_TRUE(WaitUntil([&] { return ben.GetReceivedCount() >= 1; }));
  const std::vector<Taken> atBen = TakeAll(ben);
  ASSERT_EQ(atBen.size(), 1u);
  EXPECT_EQ(atBen[0].type, NET_MSG_UNIT_DESTROYED);
  uint32_t id = 0;
  std::memcpy(&id, atBen[0].payload.data(), 4);
  EXPECT_EQ(id, gone);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(anna.GetReceivedCount(), 0);  // never back to its sender
}

TEST_F(InstalledDispatcher, TheHostsGameStateLeavesWithoutPasswordsThroughTheInstalledSend) {
  std::memcpy(gPbemPasswords[PLAYER_GER], u"secret", 14);
  gScenarioNumber = 4;
  ASSERT_TRUE(gNetHooks.SendToAll(NET_MSG_GAME_STATE, 0, &gGameState, sizeof gGameState));
  ASSERT_TRUE(WaitUntil([&] { return anna.GetReceivedCount() >= 1; }));
  const std::vector<Taken> atAnna = TakeAll(anna);
  ASSERT_EQ(atAnna.size(), 1u);
  ASSERT_EQ(atAnna[0].payload.size(), sizeof(GameStateBlock));
  GameStateBlock received;
  std::memcpy(&received, atAnna[0].payload.data(), sizeof received);
  EXPECT_EQ(received.scenarioNumber, 4u);
  for (const auto& password : received.pbemPasswords) {
    for (char16_t c : password) ASSERT_EQ(c, 0);
  }
  EXPECT_EQ(std::u16string(gPbemPasswords[PLAYER_GER]), u"secret");
}

TEST_F(InstalledDispatcher, OneCallTakesABoundedSliceAndLeavesTheRestQueued) {
  const uint32_t total = NET_DISPATCH_SLICE_MESSAGES + 36;
  const char16_t hello[] = u"hi";
  for (uint32_t i = 0; i < total; ++i) {
    ASSERT_TRUE(anna.SendToPlayerId(gNetSession.hostId, NET_MSG_CHAT, 0, hello, sizeof hello));
  }
  ASSERT_TRUE(WaitUntil([&] { return gNetHooks.GetReceivedCount() == static_cast<int32_t>(total); }));
  gNetHooks.NetDispatchMessages();
  const int32_t left = gNetHooks.GetReceivedCount();
  EXPECT_GE(left, static_cast<int32_t>(total) - NET_DISPATCH_SLICE_MESSAGES);
  EXPECT_LT(left, static_cast<int32_t>(total));
  while (gNetHooks.GetReceivedCount() > 0) gNetHooks.NetDispatchMessages();
  EXPECT_EQ(gNetLastDrop.count, 0u);
}

}  // namespace

namespace {

// A client's end-of-phase unit check against its host, the two machines in
// one process: each machine's unit and area tables are put in play while it
// runs, and the client's network hooks lead to its own session.
NetSession* gClient = nullptr;

void InstallClientHooks() {
  InstallNetServices();
  gNetHost = 0;
  gNetHooks.SendToAll = [](uint32_t type, uint32_t subtype, const void* data, uint32_t size) {
    return gClient->SendToAll(type, subtype, data, static_cast<int32_t>(size));
  };
  gNetHooks.SendToPlayerId = [](uint32_t id, uint32_t type, uint32_t subtype, const void* data, uint32_t size) {
    return gClient->SendToPlayerId(id, type, subtype, data, static_cast<int32_t>(size));
  };
  gNetHooks.GetNetPlayerCount = [] { return gClient->GetNetPlayerCount(); };
  gNetHooks.GetNetPlayer = [](int32_t index, NetPlayerInfo* out) {
    *out = NetPlayerInfo{};
    if (index < 0 || index >= gClient->GetNetPlayerCount()) return false;
    NetPlayer p;
    gClient->GetNetPlayer(&p, index);
    out->id = p.id;
    out->connected = p.connected;
    out->isLocal = p.isLocal;
    out->isHost = p.isHost;
    std::copy(std::begin(p.name), std::end(p.name), out->name);
    return true;
  };
  gNetHooks.RemotePlayerId = [] { return gClient->hostId; };
}

class InstalledUnitCheck : public InstalledDispatcher {
 protected:
  void SetUp() override {
    InstalledDispatcher::SetUp();
    gClient = &anna;
  }
  // Runs the client: its tables in play, its hooks installed, every message
  // it received carried out; then the host's back.
  template <typename F>
  void AsClient(MachineTables& tables, F work) {
    hostTables = MachineTables::Take();
    tables.Put();
    InstallClientHooks();
    work();
    NetReceivedMessage m;
    while (anna.GetReceivedCount() > 0) {
      anna.TakeNetMessage(&m);
      ASSERT_EQ(HandleNetMessage(m), NetDrop::NONE) << m.type;
    }
    ReleaseNetReceivedMessage(&m);
    tables = MachineTables::Take();
    hostTables.Put();
    InstallNetServices();
    gNetHost = 1;
  }
  MachineTables hostTables;
};

TEST_F(InstalledUnitCheck, TheHostEndsTheClientsPhaseWithTheClientsUnits) {
  const uint32_t damaged = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  const uint32_t lost = Make(UNIT_ARMOR, PLAYER_GER, 2);
  const uint32_t same = Make(UNIT_FIGHTER, PLAYER_GER, 3);
  // A new record's multiplicity reads 0 until a query makes it 1; both
  // machines hold it as read.
  for (uint32_t u : {damaged, lost, same}) UnitMultiplicity(u);
  // The client played its phase: one unit damaged and moved, one lost.
  MachineTables client = MachineTables::Take();
  {
    const MachineTables host = MachineTables::Take();
    client.Put();
    gUnits[damaged].damage = 2;
    PlaceUnit(damaged, 3, false, false);
    DeleteUnit(lost, false, false);
    client = MachineTables::Take();
    host.Put();
  }

  AsClient(client, [] { NetSendUnitChecksums(PLAYER_GER); });
  PumpHost(1);  // 29: the lost unit goes, the damaged one is asked for, then 30
  EXPECT_FALSE(IsUnitType(gUnits[lost].type));
  EXPECT_EQ(gNetState, NET_STATE_UNIT_CHECK);
  ASSERT_TRUE(WaitUntil([&] { return anna.GetReceivedCount() >= 2; }));

  AsClient(client, [] {});  // 23: the unit sent; 30: answered with 31
  PumpHost(2);
  EXPECT_EQ(gNetState, NET_STATE_RUNNING);
  EXPECT_EQ(gNetLastDrop.count, 0u);

  // The host now holds the client's German units, byte for byte.
  const MachineTables host = MachineTables::Take();
  for (uint32_t u : {damaged, lost, same}) {
    client.Put();
    const uint32_t there = UnitSyncChecksum(u);
    host.Put();
    EXPECT_EQ(UnitSyncChecksum(u), there) << u;
  }
  EXPECT_EQ(UnitArea(damaged), 3u);
}

}  // namespace
