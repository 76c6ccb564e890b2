// Turn control as the program installs it, over the loopback transport: the
// host hands a movement phase to a client and, at the client's end of it, the
// production start; when that client's connection
// drops, the host's own frame pump leaves its side and holds the game; the
// host's question and unit request are answered by the client and end the
// host's waits through the installed dispatcher.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "game/records/sync_records.h"
#include "net/frame/net_services.h"
#include "net/protocol/net_protocol.h"
#include "net/session/net_session.h"
#include "../loopback_waits.h"
#include "net/dispatch/net_dispatch.h"
#include "net/senders/net_senders.h"
#include "net/turn/net_turn.h"
#include "platform/clock.h"
#include "rules/combat/combat_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "game/save/save_game.h"
#include "tests/game/small_map_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

using net_test::HostedPort;
using net_test::WaitUntil;

std::vector<std::u16string> gPopups;

class InstalledTurnControl : public SmallMap {
 protected:
  void SetUp() override {
    SmallMap::SetUp();
    InstallNetServices();
    ResetFrameTimers();
    ResetNetTurnControl();
    gGameHooks.Milliseconds = PlatformMilliseconds;
    gPopups.clear();
    gInterfaceHooks.ShowMessagePopup = [](const char16_t* text) { gPopups.emplace_back(text); };
    gRunning = 1;
  }
  void TearDown() override {
    guest.CloseSession();
    gNetHooks.CloseSession();
    gNetGameActive = 0;
    gNetHost = 0;
    gNetState = 0;
    gNetGameState = NetGameState{};
    ResetNetTurnControl();
    gNetWaitPump = PumpFrame;
    ResetNetHooks();
    ResetInterfaceHooks();
    ResetPoliticalEventHooks();
    ResetCombatHooks();
    ResetSaveHooks();
    SmallMap::TearDown();
  }
  // Hosts a session, lets the guest join, and gives Germany to the guest in
  // the host's turn-control record; Germany is to move.
  void StartGameWithGuestPlayingGermany() {
    ASSERT_TRUE(gNetHooks.CreatePeer());
    ASSERT_TRUE(gNetHooks.HostSession(u"Turns", u"Host", 0, u""));
    const uint32_t port = HostedPort();
    ASSERT_NE(port, 0u);
    ASSERT_TRUE(guest.CreatePeer());
    ASSERT_EQ(guest.EnumerateHosts(port, u"127.0.0.1"), 1);
    ASSERT_TRUE(guest.ConnectToHost(0, u"Client", nullptr));
    ASSERT_TRUE(WaitUntil([] { return gNetHooks.CountConnectedPlayers() == 2; }));
    gNetHost = 1;  // the guest's session shares this process's role flag
    NetGameState& n = gNetGameState;
    for (int32_t i = 0; i < gNetHooks.GetNetPlayerCount(); ++i) {
      NetPlayerInfo info{};
      ASSERT_TRUE(gNetHooks.GetNetPlayer(i, &info));
      n.playerId[i] = info.id;
      if (!info.isLocal) guestIndex = i;
    }
    ASSERT_GE(guestIndex, 0);
    guestId = n.playerId[guestIndex];
    for (uint32_t s = 1; s <= 6; ++s) {
      n.moveController[s] = n.productionController[s] = NET_CONTROLLER_AI;
      n.turnLimit[s] = NET_DEFAULT_TURN_LIMIT_MS;
    }
    n.moveController[PLAYER_GER] = n.productionController[PLAYER_GER] = static_cast<uint32_t>(guestIndex);
    n.sideHolderId[PLAYER_GER] = guestId;
    gNetGameActive = 1;
    gCurrentPlayer = PLAYER_GER;
    NetNoteRecordsKnownToAll();  // the guest shares this process's map
  }
  NetSession guest;
  int32_t guestIndex = -1;
  uint32_t guestId = 0;
};

TEST_F(InstalledTurnControl, TheHostHandsPhasesToAClientAndHoldsTheGameWhenItDrops) {
  Make(UNIT_INFANTRY, PLAYER_GER, 1);
  ASSERT_NO_FATAL_FAILURE(StartGameWithGuestPlayingGermany());
  NetGameState& n = gNetGameState;

  gNetHooks.NetNextPhase(PHASE_MOVEMENT);
  EXPECT_EQ(gPhase, PHASE_NET_WAIT);
  EXPECT_EQ(gNetHooks.IsLocallyControlled(PLAYER_GER, 0), 0);

  // The client is told whose phase it is, then gets what it needs to catch up.
  std::vector<uint32_t> types;
  NetGameStateRecord record{};
  std::vector<uint8_t> checksums;
  ASSERT_TRUE(WaitUntil([&] {
    NetReceivedMessage m;
    while (guest.GetReceivedCount() > 0) {
      const uint32_t type = guest.TakeNetMessage(&m);
      EXPECT_TRUE(NetMessageAccepted(type, m.subtype, static_cast<uint32_t>(m.payloadSize), false)) << type;
      types.push_back(type);
      if (type == NET_MSG_TURN_STATE && m.payloadSize == sizeof record) {
        std::memcpy(&record, m.payload.get(), sizeof record);
      }
      if (type == NET_MSG_UNIT_CHECKSUMS_45) checksums.assign(m.payload.get(), m.payload.get() + m.payloadSize);
    }
    ReleaseNetReceivedMessage(&m);
    return std::find(types.begin(), types.end(), NET_MSG_STATE_BYTES) != types.end();
  }));
  ASSERT_GE(types.size(), 2u);
  EXPECT_EQ(types[0], NET_MSG_TURN_STATE);
  EXPECT_TRUE(NetGameStateValid(record));
  EXPECT_EQ(record.phase, PHASE_MOVEMENT);
  EXPECT_EQ(record.side, PLAYER_GER);
  EXPECT_EQ(record.controllerId, guestId);
  ASSERT_EQ(checksums.size(), gUnitCount * sizeof(NetChecksumPair));
  for (uint32_t slot = 0; slot < gUnitCount; ++slot) {
    EXPECT_EQ(NetPairAt(checksums.data(), slot).checksum, UnitSyncChecksum(slot));
  }

  // The client ends its movement (27): the host's pump hands it production
  // start, which runs on the host; the client is told and brought up to date.
  ASSERT_TRUE(guest.SendToPlayerId(guest.hostId, NET_MSG_PHASE_3, 0, nullptr, 0));
  ASSERT_TRUE(WaitUntil([] {
    gNextFrameTime = 0;
    PumpFrame(0);
    return gNetGameState.phase == PHASE_PRODUCTION_START;
  })) << "drops " << gNetLastDrop.count << ", last of type " << gNetLastDrop.type << " from " << gNetLastDrop.sender
      << " for " << static_cast<int>(gNetLastDrop.reason) << "; state " << gNetState << ", phase " << gPhase
      << ", received " << gNetHooks.GetReceivedCount();
  EXPECT_EQ(gPhase, PHASE_PRODUCTION_START);
  types.clear();
  std::vector<uint32_t> phases;
  ASSERT_TRUE(WaitUntil([&] {
    NetReceivedMessage m;
    while (guest.GetReceivedCount() > 0) {
      const uint32_t type = guest.TakeNetMessage(&m);
      types.push_back(type);
      if (type == NET_MSG_TURN_STATE && m.payloadSize == sizeof record) {
        std::memcpy(&record, m.payload.get(), sizeof record);
        phases.push_back(record.phase);
      }
    }
    ReleaseNetReceivedMessage(&m);
    return std::find(types.begin(), types.end(), NET_MSG_GO) != types.end();
  }));
  EXPECT_EQ(phases, (std::vector<uint32_t>{PHASE_PRODUCTION_START, PHASE_PRODUCTION_START}));

  // The client drops without a word: the host's pump finds its side's
  // machine gone, leaves the side and holds the game.
  guest.CloseSession();
  gNetHost = 1;  // the guest's session shares this process's role flag
  ASSERT_TRUE(WaitUntil(
      [] {
        gNextFrameTime = 0;
        PumpFrame(0);
        return gNetState == NET_STATE_HOLD;
      },
      15000));
  EXPECT_EQ(n.moveController[PLAYER_GER], NET_CONTROLLER_NOBODY);
  ASSERT_EQ(gPopups.size(), 1u);
  EXPECT_EQ(gPopups[0], u"Error: Network connection timeout for Client, disconnecting.");
}

// The guest's side of the exchanges, run by the host's waits: a question is
// answered yes, a unit request with the unit's image, the end of the request
// with its 25.
NetSession* gServedGuest = nullptr;
Clock::time_point gWaitDeadline;
std::vector<uint32_t> gGuestSaw;

void ServeGuestThenPump(int32_t caller) {
  NetReceivedMessage m;
  while (gServedGuest->GetReceivedCount() > 0) {
    const uint32_t type = gServedGuest->TakeNetMessage(&m);
    gGuestSaw.push_back(type);
    if (type == NET_MSG_ASK) {
      const uint32_t yes = 1;
      gServedGuest->SendToPlayerId(gServedGuest->hostId, NET_MSG_ANSWER, 0, &yes, sizeof yes);
    } else if (type == NET_MSG_UNIT_REQUEST && m.payloadSize == 4) {
      uint32_t unit = 0;
      std::memcpy(&unit, m.payload.get(), 4);
      UnitSyncRecord image{};
      PackUnitSync(unit, &image);
      gServedGuest->SendToAll(NET_MSG_UNIT, 0, &image, sizeof image);
    } else if (type == NET_MSG_UNIT_REQUEST_END) {
      gServedGuest->SendToPlayerId(gServedGuest->hostId, NET_MSG_UNIT_REQUEST_DONE, 0, nullptr, 0);
    }
  }
  ReleaseNetReceivedMessage(&m);
  // A wait the dispatcher never ends would run for minutes: end the game.
  if (Clock::now() > gWaitDeadline) gNetGameActive = 0;
  PumpFrame(caller);
}

TEST_F(InstalledTurnControl, TheClientAnswersTheHostsQuestionAndUnitRequestThroughTheDispatcher) {
  const uint32_t tank = Make(UNIT_ARMOR, PLAYER_GER, 2);
  ASSERT_NO_FATAL_FAILURE(StartGameWithGuestPlayingGermany());
  gNetGameState.controllerId = guestId;  // Germany's movement runs on the guest
  gServedGuest = &guest;
  gGuestSaw.clear();
  gWaitDeadline = Clock::now() + std::chrono::seconds(5);
  gNetWaitPump = ServeGuestThenPump;

  EXPECT_EQ(gPoliticalEventHooks.AskYesNoNetworked(u"Occupy Area"), 1);
  EXPECT_EQ(gNetGameActive, 1u);  // answered, not ended by the deadline
  EXPECT_EQ(NetAskedMachine(), 0u);

  // A battle the guest ordered: the host asks for its units and waits for 25.
  gNetAttackOrder[4] = guestId;
  const uint32_t units[] = {tank};
  gCombatHooks.NetRequestUnitsFromController(1, units);
  EXPECT_EQ(gNetGameActive, 1u);
  EXPECT_EQ(gNetState, NET_STATE_RUNNING);
  EXPECT_NE(std::find(gGuestSaw.begin(), gGuestSaw.end(), NET_MSG_ASK), gGuestSaw.end());
  EXPECT_NE(std::find(gGuestSaw.begin(), gGuestSaw.end(), NET_MSG_UNIT_REQUEST_END), gGuestSaw.end());
  gNetWaitPump = PumpFrame;
}

}  // namespace
