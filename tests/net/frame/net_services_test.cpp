// Network play as the program installs it: the rules' network hooks reach
// the session, which hosts on 127.0.0.1 for a client that finds and joins
// it; the engine's shutdown closes the session.
#include "net/frame/net_services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "engine/fatal.h"
#include "net/session/net_session.h"
#include "../loopback_waits.h"
#include "rules/hooks/net_hooks.h"

namespace {


using net_test::HostedPort;
using net_test::WaitUntil;

class InstalledNetwork : public ::testing::Test {
 protected:
  void SetUp() override { InstallNetServices(); }
  void TearDown() override {
    guest.CloseSession();
    gNetHooks.CloseSession();
    ResetNetHooks();
  }
  NetSession guest;
};

// The program's installation leaves no network hook on its stand-in (the
// stand-ins stay only as what the lower layers' own tests run with).
TEST(NetServicesInstallation, EveryNetworkHookIsTheProgramsOwn) {
  static_assert(sizeof(NetHooks) % sizeof(void (*)()) == 0, "the table holds only function pointers");
  constexpr size_t kSlots = sizeof(NetHooks) / sizeof(void (*)());
  ResetNetHooks();
  void (*standIns[kSlots])();
  std::memcpy(standIns, &gNetHooks, sizeof gNetHooks);
  InstallNetServices();
  void (*installed[kSlots])();
  std::memcpy(installed, &gNetHooks, sizeof gNetHooks);
  for (size_t i = 0; i < kSlots; ++i) {
    EXPECT_NE(installed[i], standIns[i]) << "network hook " << i << " (in declaration order) holds its stand-in";
  }
  ResetNetHooks();
}

TEST_F(InstalledNetwork, TheHooksHostFindJoinSendAndLog) {
  // Outside a session the installed hooks answer as the stand-ins did.
  EXPECT_FALSE(gNetHooks.SendToAll(NET_MSG_CHAT, 0, u"x", 4));
  EXPECT_EQ(gNetHooks.GetNetPlayerCount(), 0);
  NetPlayerInfo info;
  EXPECT_FALSE(gNetHooks.GetNetPlayer(0, &info));

  ASSERT_TRUE(gNetHooks.CreatePeer());
  ASSERT_TRUE(gNetHooks.HostSession(u"Hooked", u"Chief", 0, u""));
  EXPECT_EQ(gNetHost, 1);
  const uint32_t port = HostedPort();
  ASSERT_NE(port, 0u);

  // A second machine in the same process finds the session the same way.
  ASSERT_TRUE(guest.CreatePeer());
  ASSERT_EQ(guest.EnumerateHosts(port, u"127.0.0.1"), 1);
  ASSERT_TRUE(guest.ConnectToHost(0, u"Guest", nullptr));
  ASSERT_TRUE(WaitUntil([] { return gNetHooks.CountConnectedPlayers() == 2; }));
  ASSERT_TRUE(gNetHooks.GetNetPlayer(1, &info));
  EXPECT_EQ(std::u16string(info.name), u"Guest");
  EXPECT_EQ(info.connected, 1u);
  EXPECT_EQ(info.isLocal, 0u);
  EXPECT_EQ(gNetHooks.RemotePlayerId(), info.id);

  gNetHooks.StartNetLog(100);
  ASSERT_TRUE(gNetHooks.SendToAll(NET_MSG_CHAT, 0, u"hello", 12));
  ASSERT_TRUE(gNetHooks.SendToPlayerId(info.id, NET_MSG_KEEP_ALIVE, 0, nullptr, 0));
  ASSERT_TRUE(guest.SendToAll(NET_MSG_TURN_TIMER, 4000, nullptr, 0));
  ASSERT_TRUE(WaitUntil([] { return gNetHooks.GetReceivedCount() == 1; }));
  ASSERT_TRUE(WaitUntil([&] { return guest.GetReceivedCount() == 2; }));
  gNetHooks.LockNetSession();
  const int32_t logged = gNetHooks.NetLogCount();
  gNetHooks.UnlockNetSession();
  ASSERT_EQ(logged, 3);
  NetLogEntry e{};
  ASSERT_TRUE(gNetHooks.GetNetLogEntry(0, &e));
  EXPECT_EQ(e.type, NET_MSG_CHAT);
  EXPECT_EQ(e.size, 12u);
  EXPECT_LT(e.time, 3000u);  // counted from the log's start
  ASSERT_TRUE(gNetHooks.GetNetLogEntry(2, &e));
  EXPECT_EQ(e.direction, 1u);
  EXPECT_EQ(e.subtype, 4000u);
  EXPECT_FALSE(gNetHooks.GetNetLogEntry(3, &e));

  // The host removes the guest through the hook.
  gNetHooks.DestroyPeer(info.id);
  EXPECT_EQ(gNetHooks.CountConnectedPlayers(), 1);
  ASSERT_TRUE(WaitUntil([&] { return guest.CountConnectedPlayers() == 0; }));
}

TEST_F(InstalledNetwork, TheSearchHookNamesWhatItFoundAndTheShutdownClosesTheSession) {
  ASSERT_TRUE(guest.CreatePeer());
  ASSERT_TRUE(guest.HostSession(u"Found me", u"Other", 0, nullptr));
  char16_t text[NET_LOCAL_ADDRESS_CHARS];
  const std::u16string s = guest.ListLocalAddresses(text, NET_LOCAL_ADDRESS_CHARS, true);
  const uint32_t port = static_cast<uint32_t>(std::stoul(std::string(s.begin() + static_cast<long>(s.find(u':')) + 1, s.end())));

  ASSERT_TRUE(gNetHooks.CreatePeer());
  ASSERT_EQ(gNetHooks.EnumerateHosts(port, u"127.0.0.1"), 1);
  char16_t name[32];
  ASSERT_TRUE(gNetHooks.GetEnumeratedHost(0, name, 32));
  EXPECT_EQ(std::u16string(name), u"Found me");
  EXPECT_FALSE(gNetHooks.GetEnumeratedHost(1, name, 32));
  ASSERT_TRUE(gNetHooks.ConnectToHost(0, u"Joiner", nullptr));
  EXPECT_EQ(gNetHooks.GetNetPlayerCount(), 2);
  ASSERT_TRUE(WaitUntil([&] { return guest.CountConnectedPlayers() == 2; }));

  ShutdownEngine();  // the program's exit closes every live session
  EXPECT_FALSE(gNetSession.peer);
  EXPECT_FALSE(guest.peer);
  EXPECT_EQ(gActiveNetSession.load(), nullptr);
}

}  // namespace
