// A client told by its host to start a game: a scenario of its own list, or
// the host's saved game, kept in the saved-game folder only when this
// machine's loader can read it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/scenario/scenario_list.h"
#include "net/dispatch/net_dispatch.h"
#include "net/senders/net_senders.h"
#include "net/session/net_session.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/net_messages.h"
#include "tests/game/save_fixture.h"
#include "tests/net/senders/fake_net_session.h"

namespace {

// One call of the start hook: the scenario number and the save name, which is empty when a null
// name was passed.
struct Started {
  int32_t scenario;
  std::u16string save;
};
std::vector<Started> gStarts;

// Plays the client's side: messages from the host go straight into HandleNetMessage, and the hook
// that would start a game records its arguments in gStarts instead.
class GameStart : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    fake_net::Install(1);
    gStarts.clear();
    gInterfaceHooks.StartNetworkGame = [](int32_t scenario, const char16_t* save) {
      // A string can't be built from a null pointer, so null is turned into an empty name.
      gStarts.push_back({scenario, save == nullptr ? u"" : save});
      return true;
    };
  }
  void TearDown() override {
    // These globals and hooks outlive the test and would otherwise carry over into the next one.
    gNetGameActive = 0;
    gNetState = 0;
    gNetHost = 0;
    ResetNetHooks();
    ResetInterfaceHooks();
    SaveTest::TearDown();
  }
  NetDrop Deliver(uint32_t type, const std::vector<uint8_t>& payload) {
    NetReceivedMessage m;
    m.type = type;
    m.sender = fake_net::kHostId;
    // The buffer is one byte longer than the message: capacity gives the allocated size,
    // payloadSize the bytes that count.
    m.payload.reset(new uint8_t[payload.size() + 1]);
    std::copy(payload.begin(), payload.end(), m.payload.get());
    m.payloadSize = static_cast<int32_t>(payload.size());
    m.capacity = m.payloadSize + 1;
    return HandleNetMessage(m);
  }
};

TEST_F(GameStart, TheHostsSavedGameIsKeptWholeAndStartedWhenThisMachineCanReadIt) {
  Populate();
  ASSERT_TRUE(SaveGame(u"hosted"));
  const std::vector<uint8_t> file = ReadBytes(SavePath("hosted"));
  ASSERT_FALSE(file.empty());
  const std::filesystem::path kept = SavePath("tcpipsave");

  // Bytes that are no saved game are never written.
  std::vector<uint8_t> garbage(4096);
  // A fixed pattern (11, 48, 85 and so on, wrapping at 256) makes the bad input the same on each
  // run.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
  EXPECT_EQ(Deliver(NET_MSG_SAVED_GAME, garbage), NetDrop::FIELD);
  EXPECT_FALSE(std::filesystem::exists(kept));
  EXPECT_TRUE(gStarts.empty());
  EXPECT_EQ(gNetGameActive, 0u);

  ASSERT_EQ(Deliver(NET_MSG_SAVED_GAME, file), NetDrop::NONE);
  // The file is compared byte for byte, so the kept copy is what the host sent, not a save written
  // anew here.
  EXPECT_EQ(ReadBytes(kept), file);
  ASSERT_EQ(gStarts.size(), 1u);
  EXPECT_EQ(gStarts[0].save, NET_SAVED_GAME_NAME);
  EXPECT_EQ(gNetGameActive, 1u);
  EXPECT_EQ(gNetState, 7u);
  const auto told = fake_net::OfType(NET_MSG_STARTED_SAVED);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].to, static_cast<int64_t>(fake_net::kHostId));

  // On hold, the load keeps the hold.
  gNetState = 8;
  // The first load took the state to 7; started from 8, the same message must leave it there.
  ASSERT_EQ(Deliver(NET_MSG_SAVED_GAME, file), NetDrop::NONE);
  EXPECT_EQ(gNetState, 8u);
}

TEST_F(GameStart, AScenarioOfTheListStartsAndOneBeyondItDoesNot) {
  gScenarioCount = 3;
  // The number is sent as four bytes, lowest first. With 3 scenarios, 2 is accepted and 3 is
  // already out of range.
  EXPECT_EQ(Deliver(NET_MSG_START_GAME, {3, 0, 0, 0}), NetDrop::FIELD);
  EXPECT_TRUE(gStarts.empty());
  EXPECT_EQ(gNetGameActive, 0u);
  // Set beforehand so that the check below shows the start clearing it.
  gPlayers[2].words[OPTION_COMPUTER_CONTROLLED] = 1;
  ASSERT_EQ(Deliver(NET_MSG_START_GAME, {2, 0, 0, 0}), NetDrop::NONE);
  ASSERT_EQ(gStarts.size(), 1u);
  EXPECT_EQ(gStarts[0].scenario, 2);
  EXPECT_EQ(gNetState, 7u);
  EXPECT_EQ(gPlayers[2].words[OPTION_COMPUTER_CONTROLLED], 0);
  EXPECT_EQ(fake_net::OfType(NET_MSG_STARTED).size(), 1u);
}

}  // namespace
