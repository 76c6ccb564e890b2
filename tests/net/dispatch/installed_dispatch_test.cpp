// The dispatcher and the senders as the program installs them: a host on
// the game's own session and two guests over the loopback transport. What
// the guests send crosses the transport, is taken by the host's installed
// dispatcher from its frame hook, and what the host sends on arrives at the
// guests with the bytes the receivers read.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "net/dispatch/net_dispatch.h"
#include "net/frame/net_services.h"
#include "net/session/net_session.h"
#include "net/turn/net_turn.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/net_messages.h"
#include "tests/game/small_map_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename F>
bool WaitUntil(F done, int ms = 3000) {
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

uint32_t HostedPort() {
  char16_t text[NET_LOCAL_ADDRESS_CHARS];
  const std::u16string s = gNetSession.ListLocalAddresses(text, NET_LOCAL_ADDRESS_CHARS, true);
  const size_t colon = s.find(u':');
  uint32_t port = 0;
  for (size_t i = colon + 1; colon != std::u16string::npos && i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    port = port * 10 + (s[i] - u'0');
  }
  return port;
}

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
