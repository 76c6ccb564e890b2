// Hosting, joining, the host's start and leaving, as the program installs
// them, over the session with a fake
// transport.
#include <filesystem>
#include <fstream>

#include "game/save/save_game.h"
#include "game/scenario/scenario_list.h"
#include "tests/net/lobby/lobby_fixture.h"

namespace {

using lobby_test::gCalls;
using lobby_test::LobbyTest;
using lobby_test::Word;

// A session or player name of one character is replaced like an empty one, while the port is
// judged on its own: row two keeps 3100 although both its names are swapped. Only port 0 becomes
// NET_DEFAULT_PORT.
TEST_F(LobbyTest, HostingFillsInShortNamesAndThePortAndGivesEverySideToTheComputer) {
  struct Case {
    const char16_t* session;
    const char16_t* player;
    uint32_t port;
    std::u16string hostedSession;
    std::u16string hostedPlayer;
    uint32_t hostedPort;
  } cases[] = {
      {u"", u"", 0, u"RA2 Host", u"Host Player", NET_DEFAULT_PORT},
      {u"W", u"Q", 3100, u"RA2 Host", u"Host Player", 3100},
      {u"Winter War", u"Mannerheim", 2600, u"Winter War", u"Mannerheim", 2600},
  };
  // Every row creates its own peer, since the leave at the end of the pass closes the session the
  // row before had hosted.
  for (const Case& c : cases) {
    SetLobbyText(gNetSessionName, c.session);
    SetLobbyText(gNetPlayerName, c.player);
    gNetPort = c.port;
    ASSERT_TRUE(gNetHooks.CreatePeer());
    ASSERT_TRUE(gNetHooks.HostNetworkGame()) << c.hostedPort;
    EXPECT_EQ(Fake()->hosted.sessionName, c.hostedSession);
    EXPECT_EQ(Fake()->hosted.playerName, c.hostedPlayer);
    EXPECT_EQ(Fake()->hosted.port, c.hostedPort);
    EXPECT_EQ(gNetHost, 1);
    for (uint32_t side = 1; side <= 6; ++side) {
      EXPECT_EQ(gNetGameState.moveController[side], NET_CONTROLLER_AI);
      EXPECT_EQ(gNetGameState.productionController[side], NET_CONTROLLER_AI);
      EXPECT_EQ(gNetGameState.turnLimit[side], 900000u);
    }
    // Leaving also resets the controllers to 0, so the computer controllers the next row finds
    // must come from its own hosting.
    gNetHooks.LeaveNetworkGame(0);
  }
  // A session that cannot be hosted leaves every side unassigned.
  ASSERT_TRUE(gNetHooks.CreatePeer());
  // The peer is created normally and just the hosting step fails, so the zeros below show that
  // HostNetworkGame leaves neither computer controllers nor the host flag behind on that path.
  Fake()->hostResult = NET_ERR_GENERIC;
  EXPECT_FALSE(gNetHooks.HostNetworkGame());
  EXPECT_EQ(gNetGameState.moveController[1], 0u);
  EXPECT_EQ(gNetHost, 0);
}

TEST_F(LobbyTest, JoiningTheSecondFoundSessionConnectsToItsAddress) {
  ASSERT_TRUE(gNetHooks.CreatePeer());
  // The three answers differ in name, instance byte (1, 2, 3) and last digit of the host name, so
  // the address connected to tells which of them was picked.
  for (uint32_t i = 0; i < 3; ++i) {
    FakeTransport::Answer a{u"Game " + std::u16string(1, static_cast<char16_t>(u'A' + i)), {}, {}};
    a.instance[0] = static_cast<uint8_t>(i + 1);
    a.address.hostname = u"10.0.0." + std::u16string(1, static_cast<char16_t>(u'1' + i));
    a.address.port = 2501;
    Fake()->answers.push_back(a);
  }
  SetLobbyText(gNetPassword, u"secret");
  ASSERT_EQ(gNetHooks.EnumerateHosts(NetPortOrDefault(gNetPort), gNetHostAddress), 3);
  Fake()->connectAnnounces = {1, 9};
  // Buttons count from 100: 101 is index 1, the second answer. By the same count 107 below is
  // index 7, past the three sessions found.
  ASSERT_TRUE(gNetHooks.JoinNetworkGame(101));
  EXPECT_EQ(Fake()->connectedTo.hostname, u"10.0.0.2");
  EXPECT_EQ(Fake()->connectPassword, u"secret");
  EXPECT_EQ(std::u16string(gNetPlayerName), u"RA2 Player");  // a name shorter than two characters
  EXPECT_EQ(gNetHost, 0);
  // A button past the sessions found joins nothing.
  gNetHooks.LeaveNetworkGame(0);
  ASSERT_TRUE(gNetHooks.CreatePeer());
  EXPECT_FALSE(gNetHooks.JoinNetworkGame(107));
}

// The hosts's StartNetworkGame runs the interface's StartOrLoadGame, which calls gOnStart. The
// values set there turn up in the messages, so the record and the scenario must be read after the
// game has been started or loaded, not before.
TEST_F(LobbyTest, TheStartSendsTheRecordTheScenarioAndForASavedGameTheResume) {
  for (const bool saved : {false, true}) {
    // HostWith empties the recording after the guests have joined, so the types compared below are
    // those of the start alone. The players table then holds ids 1, 5 and 9 at indexes 0, 1 and 2.
    HostWith({{5, u"Anna"}, {9, u"Bo"}});
    gSelectedScenario = 0;
    lobby_test::gOnStart = [] {
      gSelectedScenario = 2;
      gCurrentPlayer = 3;  // what a loaded game says
      gPhase = 4;
    };
    for (uint32_t p = 1; p <= 6; ++p) gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] = 1;
    // The controller is an index into the players table, not an id. For the saved game, side 3
    // leads to index 2 and so to id 9, which is the controllerId expected in the record.
    gNetGameState.moveController[3] = 2;  // Bo plays side 3
    // The hook takes a lambda without captures, so the counter has to be static. It outlives the
    // pass and is therefore set to 0 each time.
    static int cleared;
    cleared = 0;
    gInterfaceHooks.ClearChatLog = [] { ++cleared; };
    gNetHooks.StartNetworkGame(saved ? 1 : 0);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(gCalls.starts, 1);
    EXPECT_EQ(gNetGameActive, 1u);
    EXPECT_EQ(gNetState, NET_STATE_HOST_STARTING);
    EXPECT_EQ(gNetStartedFromSave, saved ? 1 : 0);
    // A new game has nothing to transfer and begins at step 1. A saved game begins at 0, the value
    // from which NetSendSavedGame still sends the file.
    for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(gNetSyncStep[i], saved ? 0u : 1u);
    EXPECT_EQ(gPlayers[4].words[OPTION_COMPUTER_CONTROLLED], 0);  // the host sets them phase by phase
    const std::vector<uint32_t> expected =
        saved ? std::vector<uint32_t>{NET_MSG_CHAT, NET_MSG_TURN_STATE, NET_MSG_START_GAME, NET_MSG_RESUME}
              : std::vector<uint32_t>{NET_MSG_CHAT, NET_MSG_TURN_STATE, NET_MSG_START_GAME};
    EXPECT_EQ(SentTypes(), expected);
    const auto sent = Sent();
    EXPECT_EQ(Text(sent[0].payload), u"The game has been started.");
    // The record carries the players table; a saved game's side and phase.
    ASSERT_EQ(sent[1].payload.size(), NET_TURN_STATE_BYTES);
    NetGameStateRecord record;
    std::memcpy(&record, sent[1].payload.data(), sizeof record);
    EXPECT_EQ(record.playerId[0], 1u);
    EXPECT_EQ(record.playerId[1], 5u);
    EXPECT_EQ(record.playerId[2], 9u);
    EXPECT_EQ(record.side, saved ? 3u : 0u);
    EXPECT_EQ(record.controllerId, saved ? 9u : 0u);
    EXPECT_EQ(Word(sent[2].payload, 0), 2u);  // the scenario started
    gNetHooks.LeaveNetworkGame(0);
    // The second pass expects a single start again, so the counts of the first must go.
    gCalls = lobby_test::Calls{};
  }
  // These tables and globals are not reset by the fixture's own assignments, so they are put back
  // by hand for the tests that follow in this process.
  gSelectedScenario = 0;
  gCurrentPlayer = 0;
  gPhase = 0;
  for (uint32_t p = 1; p <= 6; ++p) gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] = 0;
}

TEST_F(LobbyTest, LeavingSendsTheNoticeWithTheNameAndClosesTheSession) {
  struct Case {
    bool host;
    bool running;
    std::vector<uint32_t> types;
  } cases[] = {
      {true, true, {NET_MSG_GAME_ENDED}},
      {false, true, {NET_MSG_DISCONNECTING}},
      {true, false, {}},
  };
  for (const Case& c : cases) {
    HostWith({{5, u"Anna"}});
    // HostWith has made this machine the host. Overwriting the flag afterwards is enough to take
    // the client's path, because the choice of notice depends on gNetHost.
    gNetHost = c.host ? 1 : 0;
    gNetGameActive = c.running ? 1 : 0;
    gNetState = NET_STATE_HOLD;
    gNetHooks.LeaveNetworkGame(0);
    EXPECT_EQ(SentTypes(), c.types);
    if (!c.types.empty()) {
      const auto sent = Sent();
      // The name travels in a fixed field of 64 bytes, 32 characters. Text stops at the first
      // terminator, so what fills the rest is not compared.
      ASSERT_EQ(sent[0].payload.size(), 64u);
      EXPECT_EQ(Text(sent[0].payload), u"Chief");
    }
    EXPECT_EQ(gNetGameActive, 0u);
    EXPECT_EQ(gNetState, 0u);
    EXPECT_EQ(gNetGameState.moveController[1], 0u);
    EXPECT_EQ(gNetHooks.GetNetPlayerCount(), 0);  // the session is closed
  }
}

}  // namespace
