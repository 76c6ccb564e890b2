// The host's controls of the chat window as the program installs them:
// hold and resume, sides given to machines, a player restarted, the time
// limits; over the session with a fake transport.
#include "net/chat/net_chat.h"

#include <filesystem>

#include "engine/wide.h"
#include "game/save/save_game.h"
#include "tests/net/lobby/lobby_fixture.h"

namespace {

using lobby_test::gCalls;
using lobby_test::LobbyTest;

class ChatControlsTest : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    phases_.clear();
    gNetHooks.NetNextPhase = [](uint32_t phase) { phases_.push_back(phase); };
    HostWith({{5, u"Anna"}, {9, u"Bo"}});
  }
  static inline std::vector<uint32_t> phases_;
};

TEST_F(ChatControlsTest, HoldAndResumeAreAnnouncedAndAResumeNeedsEverySideAssigned) {
  gNetGameActive = 1;
  gNetGameState.phase = 2;
  gNetGameState.moveController[3] = 2;  // Bo
  gNetHooks.ToggleNetHold();
  EXPECT_EQ(gNetState, NET_STATE_HOLD);
  EXPECT_EQ(SentTypes(), (std::vector<uint32_t>{NET_MSG_CHAT, NET_MSG_HOLD}));
  EXPECT_EQ(gCalls.chat, (std::vector<std::u16string>{u"Chief|The game has been put on hold."}));

  // Bo leaves: his side is nobody's and the game stays on hold.
  Fake()->Leave(9);
  ClearSent();
  gNetHooks.ToggleNetHold();
  EXPECT_EQ(gNetState, NET_STATE_HOLD);
  EXPECT_EQ(gNetGameState.moveController[3], NET_CONTROLLER_NOBODY);
  EXPECT_EQ(gCalls.popups, (std::vector<std::u16string>{u"@4282@Can not resume play with unassigned players."}));
  EXPECT_TRUE(SentTypes().empty());

  // Given to the computer, the game resumes at its phase.
  gNetGameState.moveController[3] = NET_CONTROLLER_AI;
  gNetHooks.ToggleNetHold();
  EXPECT_EQ(gNetState, NET_STATE_RUNNING);
  EXPECT_EQ(phases_, (std::vector<uint32_t>{2}));
  EXPECT_EQ(SentTypes(), (std::vector<uint32_t>{NET_MSG_CHAT, NET_MSG_RESUME}));
  EXPECT_EQ(gCalls.chat.back(), u"Chief|Game play is now resuming.");

  // In other states the button does nothing; a client has no controls.
  ClearSent();
  gNetState = NET_STATE_UNIT_CHECK;
  gNetHooks.ToggleNetHold();
  gNetState = NET_STATE_RUNNING;
  gNetHost = 0;
  gNetHooks.ToggleNetHold();
  EXPECT_EQ(gNetState, NET_STATE_RUNNING);
  EXPECT_TRUE(SentTypes().empty());
}

TEST_F(ChatControlsTest, ASideGoesToThePlayerPickedLastAndBackToTheComputer) {
  struct Step {
    int32_t button;
    uint32_t selected;
    uint32_t move;  // side 4's controllers afterwards
    uint32_t production;
    uint32_t holder;
  } steps[] = {
      {92, 2, NET_CONTROLLER_AI, NET_CONTROLLER_AI, 0},  // picking a player changes no side
      {64, 2, 2, 2, 9},                                  // side 4 to Bo
      {64, 2, NET_CONTROLLER_AI, 2, 9},                  // again: back to the computer
      {64, 1, 1, 1, 5},                                  // to Anna
      {64, 6, 1, 1, 5},                                  // no such player: unchanged
      {67, 1, 1, 1, 5},                                  // no side 7
  };
  for (const Step& s : steps) {
    ClearSent();
    gNetHooks.ChangeSideController(s.button, s.selected, 0);
    EXPECT_EQ(gNetGameState.moveController[4], s.move) << s.button << " " << s.selected;
    EXPECT_EQ(gNetGameState.productionController[4], s.production) << s.button;
    EXPECT_EQ(gNetGameState.sideHolderId[4], s.holder) << s.button;
    // Every change sends the record with the players table.
    const auto types = SentTypes();
    if (s.button == 67) continue;
    EXPECT_EQ(types, (std::vector<uint32_t>{NET_MSG_TURN_STATE}));
    EXPECT_EQ(gNetGameState.playerId[2], 9u);
    EXPECT_EQ(gNetPlayerCopies[1].id, 5u);
  }
}

TEST_F(ChatControlsTest, ARightClickOnHoldSendsTheGameAgainToTheSidesMachine) {
  gNetGameActive = 1;
  gNetState = NET_STATE_HOLD;
  gNetGameState.side = 4;
  gNetGameState.phase = 2;
  gNetGameState.moveController[4] = 2;
  gNetGameState.playerId[2] = 9;
  gNetSyncAck[2] = 4;
  // The resend saves the game first, as "tcpipsave" of the save folder.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ostravo_chat_saves";
  std::filesystem::create_directories(folder);
  WideCopyN(gSaveFolder, SAVE_FOLDER_CHARS, (folder.u16string() + u"/").c_str());
  gNetHooks.ChangeSideController(64, 0, 1);
  gSaveFolder[0] = 0;
  std::filesystem::remove_all(folder);
  EXPECT_EQ(gNetState, NET_STATE_RESENDING);
  EXPECT_EQ(gNetGameState.controllerId, 9u);
  EXPECT_EQ(gNetSyncAck[2], 0u);
  EXPECT_EQ(phases_, (std::vector<uint32_t>{2}));
  const auto types = SentTypes();
  ASSERT_GE(types.size(), 2u);
  EXPECT_EQ(types[types.size() - 2], NET_MSG_TURN_STATE);
  EXPECT_EQ(types.back(), NET_MSG_RESUME);

  // With a side whose machine left the restart is refused.
  gNetState = NET_STATE_HOLD;
  Fake()->Leave(5);
  gNetGameState.moveController[1] = 1;
  gNetHooks.ChangeSideController(64, 0, 1);
  EXPECT_EQ(gNetState, NET_STATE_HOLD);
  EXPECT_EQ(gCalls.popups.back(), u"@4281@Can not resume play with unassigned players.");
}

TEST_F(ChatControlsTest, TimeLimitsAreSecondsAndNegativeIsNone) {
  struct Case {
    uint32_t side;
    int32_t seconds;
    uint32_t limit;
  } cases[] = {{2, 90, 90000}, {2, -5, 0}, {3, 0, 0}, {5, 2147483647, (UINT32_MAX / 1000) * 1000}};
  for (const Case& c : cases) {
    gNetHooks.EditTurnTimeLimit(c.side, c.seconds);
    EXPECT_EQ(gNetGameState.turnLimit[c.side], c.limit) << c.seconds;
  }
  gNetHooks.EditTurnTimeLimit(7, 60);  // no side 7: nothing written past the table
  EXPECT_EQ(gNetGameState.timerStart, 0u);
}

}  // namespace
