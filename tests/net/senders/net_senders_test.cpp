// The senders' bytes and routes, against a fake session that records what
// is sent.

#include "net/senders/net_senders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "game/records/records.h"
#include "game/records/sync_records.h"
#include "game/records/unit_slots.h"
#include "game/save/battle_state.h"
#include "game/save/save_game.h"
#include "game/state/hooks.h"
#include "net/turn/net_turn.h"
#include "rules/combat/combat_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/net_messages.h"
#include "tests/game/small_map_fixture.h"
#include "tests/net/senders/fake_net_session.h"

namespace {

using fake_net::gSent;
using fake_net::kHostId;
using fake_net::kClientId;
using fake_net::kOtherClientId;
using fake_net::OfType;

class Senders : public SmallMap {
 protected:
  void SetUp() override {
    // The small map comes first, because the fake session and the flags after it are laid over its
    // state. TearDown goes the other way and ends with the map.
    SmallMap::SetUp();
    fake_net::Install(0);
    // Installing the fake sets gNetHost but not this flag, and without it the senders send
    // nothing.
    gNetGameActive = 1;
    gNetState = 0;
  }
  void TearDown() override {
    gNetGameActive = 0;
    gNetState = 0;
    gNetHost = 0;
    ResetNetHooks();
    ResetInterfaceHooks();
    SmallMap::TearDown();
  }
  // Installing again also empties gSent, makes sends succeed and restores the default players
  // table. A test therefore needs no clear after this call, but loses any change it made to
  // gPeers.
  void AsClient() { fake_net::Install(1); }
};

struct NamedSend {
  const char* name;
  // The unit is the one the test has made; senders that concern no unit ignore it.
  std::function<void(uint32_t unit)> send;
};

// Every sender, each called as its callers call it.
std::vector<NamedSend> AllSenders() {
  // The test of games without a network covers exactly the senders named here, so a new sender
  // needs a row of its own.
  return {
      {"LogLine", [](uint32_t) { NetSendLogLine(u"Paris falls", 0); }},
      {"LogIcon", [](uint32_t) { NetSendLogIcon(0, 1, 0); }},
      {"AnimationCue", [](uint32_t) { NetSendAnimationCue(2, 10, 20); }},
      {"NationRecord", [](uint32_t) { NetSendNationRecord(1); }},
      {"UnitChecksums", [](uint32_t) { NetSendUnitChecksums(PLAYER_GER); }},
      {"UnitDestroyed", [](uint32_t u) { NetSendUnitDestroyed(u, 0); }},
      {"BattleBlock", [](uint32_t) { NetSendBattleBlock(); }},
      {"CombatCue", [](uint32_t) { NetSendCombatCue(3, 1, 4); }},
      {"CombatSound", [](uint32_t) { NetSendCombatSound(21, 3, 1, 1); }},
      {"SoundEffect", [](uint32_t) { NetSendSoundEffect(1, 2, 0); }},
      {"MoveAnimation", [](uint32_t u) { NetSendMoveAnimation(u, 1, 2, 0, 0); }},
      {"UnitMove", [](uint32_t u) { NetSendUnitMove(u, 2); }},
      {"PoliticalBlock", [](uint32_t) { NetSendPoliticalBlock(); }},
      {"AreaRecord", [](uint32_t) { NetSendAreaRecord(-1, 1, 0); }},
      {"UnitRecord", [](uint32_t u) { NetSendUnitRecord(-1, u, NET_UNIT_TO_ALL, 0); }},
      {"AreasOfPlayer", [](uint32_t) { NetSendAreasOfPlayer(-1, PLAYER_GER); }},
      {"AreaToHost", [](uint32_t) { NetSendAreaToHost(1); }},
      {"AreasToHost", [](uint32_t) { NetSendAreasToHost(0); }},
      {"UnitToAll", [](uint32_t u) { NetSendUnitToAll(u); }},
      {"BroadcastUnit", [](uint32_t u) { NetBroadcastUnit(u); }},
      {"SyncUnit", [](uint32_t u) { NetSyncUnit(u); }},
  };
}

TEST_F(Senders, OutsideANetworkGameNoSenderSendsOnEitherRole) {
  const uint32_t unit = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  // Cleared after the unit is made. Installing the fake does not touch the flag, so it stays 0 for
  // both roles in the loop.
  gNetGameActive = 0;
  for (int32_t local : {0, 1}) {
    fake_net::Install(local);
    for (const NamedSend& s : AllSenders()) {
      s.send(unit);
      EXPECT_TRUE(gSent.empty()) << s.name << (local == 0 ? " on the host" : " on a client");
      // Without this, one sender that did send would make all those after it fail as well.
      gSent.clear();
    }
  }
}

// The cue senders route host to all, client to the host, with their words.
TEST_F(Senders, CuesGoFromTheHostToAllAndFromAClientToTheHost) {
  const uint32_t unit = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  struct Case {
    const char* name;
    // A std::function rather than a plain pointer, because two of the rows capture the unit.
    std::function<void()> send;
    uint32_t type;
    std::vector<uint32_t> words;
  };
  // The words are in the order of the message, which need not be that of the arguments:
  // NetSendAnimationCue(2, 10, 20) sends 10, 20, 2. The last argument of NetSendCombatSound is not
  // sent at all. The move animation's -3 travels as its 32-bit pattern.
  const std::vector<Case> cases = {
      {"animation cue", [] { NetSendAnimationCue(2, 10, 20); }, NET_MSG_ANIMATION, {10, 20, 2}},
      {"sound", [] { NetSendSoundEffect(5, 6, 7); }, NET_MSG_SOUND, {5, 6, 7}},
      {"combat sound", [] { NetSendCombatSound(21, 3, 24, 1); }, NET_MSG_COMBAT_SOUND, {21, 3, 24}},
      {"move animation", [&] { NetSendMoveAnimation(unit, 1, 2, static_cast<uint32_t>(-3), 9); },
       NET_MSG_MOVE_ANIMATION, {unit, 1, 2, static_cast<uint32_t>(-3), 9}},
      {"unit move", [&] { NetSendUnitMove(unit, 2); }, NET_MSG_UNIT_MOVE, {unit, 2}},
  };
  for (const Case& c : cases) {
    for (int32_t local : {0, 1}) {
      fake_net::Install(local);
      c.send();
      ASSERT_EQ(gSent.size(), 1u) << c.name;
      EXPECT_EQ(gSent[0].type, c.type) << c.name;
      // -1 is how the fake notes a message to all. A client has a single receiver, the host, and
      // leaves it to the host to pass the message on.
      EXPECT_EQ(gSent[0].to, local == 0 ? -1 : static_cast<int64_t>(kHostId)) << c.name;
      ASSERT_EQ(gSent[0].payload.size(), c.words.size() * 4) << c.name;
      for (size_t i = 0; i < c.words.size(); ++i) EXPECT_EQ(gSent[0].Word(i), c.words[i]) << c.name << " word " << i;
    }
  }
}

TEST_F(Senders, AUnitMadeOnTheSpotIsNeverSent) {
  const uint32_t unit = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  // The flag is set on an otherwise ordinary unit, so it alone must keep the four senders below
  // silent, whichever route they take.
  gUnits[unit].creationFlag = 1;
  NetSendUnitMove(unit, 2);
  NetSendUnitDestroyed(unit, 0);
  NetBroadcastUnit(unit);
  NetSendUnitRecord(1, unit, NET_UNIT_TO_INDEX, 0);
  EXPECT_TRUE(gSent.empty());
}

TEST_F(Senders, ADestroyedUnitIsReportedOnceAndNeverEchoedBackToTheHost) {
  const uint32_t unit = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  // The second argument tells whether the host's own message caused the loss. It matters on a
  // client only, where sending would return the news to its source.
  NetSendUnitDestroyed(unit, 1);  // host: to all, whatever the cause
  ASSERT_EQ(gSent.size(), 1u);
  EXPECT_EQ(gSent[0].to, -1);
  EXPECT_EQ(gSent[0].type, NET_MSG_UNIT_DESTROYED);
  EXPECT_EQ(gSent[0].Word(0), unit);

  AsClient();
  NetSendUnitDestroyed(unit, 1);  // the host told this machine: not sent back
  EXPECT_TRUE(gSent.empty());
  NetSendUnitDestroyed(unit, 0);
  ASSERT_EQ(gSent.size(), 1u);
  EXPECT_EQ(gSent[0].to, static_cast<int64_t>(kHostId));

  // Neither a free slot, nor an id past the table, nor while a game starts.
  gSent.clear();
  NetSendUnitDestroyed(unit + 1, 0);
  // An id past the table must be refused before the slot is read, or the sender would look beyond
  // the end of gUnits.
  NetSendUnitDestroyed(UNIT_SLOTS + 5, 0);
  for (uint32_t state : {6u, 7u}) {
    gNetState = state;
    NetSendUnitDestroyed(unit, 0);
  }
  EXPECT_TRUE(gSent.empty());
}

TEST_F(Senders, UnitChecksumsListTheSidesUnitsBehindTheHeaderAndNothingWithoutUnits) {
  // The list goes from a client to the host, so the role is switched before anything else.
  AsClient();
  gCurrentPlayer = PLAYER_GER;
  const uint32_t a = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  Make(UNIT_INFANTRY, PLAYER_UN, 5);
  const uint32_t b = Make(UNIT_ARMOR, PLAYER_GER, 2);
  const uint32_t instant = Make(UNIT_MILITIA, PLAYER_GER, 3);
  // The peers know nothing of such a unit, so listing it would give the host an id it cannot
  // match.
  gUnits[instant].creationFlag = 1;
  // Every German unit the peers know of, in slot order (the map's factories
  // and rails among them).
  std::vector<uint32_t> expected = {PLAYER_GER, 0};
  for (uint32_t u = 1; u < gUnitCount; ++u) {
    // The type check skips slots in the range that hold no unit.
    if (IsUnitType(gUnits[u].type) && gUnits[u].owner == PLAYER_GER && u != instant) {
      expected.push_back(u);
      expected.push_back(UnitSyncChecksum(u));
    }
  }
  NetSendUnitChecksums(PLAYER_GER);
  ASSERT_EQ(gSent.size(), 1u);
  const fake_net::Sent& s = gSent[0];
  EXPECT_EQ(s.type, NET_MSG_UNIT_CHECKSUMS);
  EXPECT_EQ(s.to, static_cast<int64_t>(kHostId));
  ASSERT_EQ(s.payload.size(), expected.size() * 4);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(s.Word(i), expected[i]) << i;
  // The expected list is built with a filter of its own, so this makes sure that it did contain
  // both units made here.
  EXPECT_NE(std::find(expected.begin(), expected.end(), a), expected.end());
  EXPECT_NE(std::find(expected.begin(), expected.end(), b), expected.end());

  gSent.clear();
  NetSendUnitChecksums(PLAYER_JAP);  // no units: the header alone is never sent
  EXPECT_TRUE(gSent.empty());
  fake_net::Install(0);
  NetSendUnitChecksums(PLAYER_GER);  // the host never sends the list
  EXPECT_TRUE(gSent.empty());
}

TEST_F(Senders, UnitRecordModesPickTheUnitAndTheReceivers) {
  const uint32_t fleet = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 4);
  const uint32_t cargo = Make(UNIT_INFANTRY, PLAYER_GER, 4);
  // With the infantry loaded, the two units differ in being aboard, which is what
  // NET_UNIT_NOT_ABOARD and NET_UNIT_ABOARD select by. The wrong one of the two sends nothing.
  LoadOnto(fleet, cargo);
  struct Case {
    // An index into the players table, not an id: 1 stands for client 200 and 2 for client 300.
    // The modes without a single receiver are given -1.
    int32_t target;
    uint32_t unit;
    int32_t mode;
    // This is a player id, unlike the target. Passing on with 200 excepted leaves client 300
    // alone, as the host does not send to itself.
    uint32_t excepted;
    std::vector<int64_t> receivers;
  };
  const std::vector<Case> cases = {
      {1, fleet, NET_UNIT_NOT_ABOARD, 0, {kClientId}},
      {1, cargo, NET_UNIT_NOT_ABOARD, 0, {}},
      {1, cargo, NET_UNIT_ABOARD, 0, {kClientId}},
      {1, fleet, NET_UNIT_ABOARD, 0, {}},
      {2, cargo, NET_UNIT_TO_INDEX, 0, {kOtherClientId}},
      {-1, fleet, NET_UNIT_TO_HOST, 0, {kHostId}},
      {-1, fleet, NET_UNIT_TO_ALL, 0, {-1}},
      {-1, fleet, NET_UNIT_PASS_ON, kClientId, {kOtherClientId}},
      {-1, fleet, -1, 0, {}},
  };
  for (const Case& c : cases) {
    gSent.clear();
    NetSendUnitRecord(c.target, c.unit, c.mode, c.excepted);
    std::vector<int64_t> to;
    for (const fake_net::Sent& s : gSent) {
      EXPECT_EQ(s.type, NET_MSG_UNIT);
      ASSERT_EQ(s.payload.size(), sizeof(UnitSyncRecord));
      // Zeroed before packing so that the comparison of whole records does not depend on bytes the
      // packer might leave alone.
      UnitSyncRecord expected{};
      PackUnitSync(c.unit, &expected);
      EXPECT_EQ(std::memcmp(s.payload.data(), &expected, sizeof expected), 0);
      to.push_back(s.to);
    }
    EXPECT_EQ(to, c.receivers) << "mode " << c.mode << " unit " << c.unit;
  }
}

// Kept outside the test because the chat hook is a lambda without captures.
std::u16string gChatText;

TEST_F(Senders, AFailedUnitSendIsReportedInTheChatWithTheErrorName) {
  const uint32_t unit = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  gChatText.clear();
  gInterfaceHooks.AddChatLine = [](const char16_t*, const char16_t* text) { gChatText = text; };
  // The fake still records the message but returns false, which is the result the sender reacts
  // to.
  fake_net::gSendsFail = true;
  NetSendUnitRecord(1, unit, NET_UNIT_TO_INDEX, 0);
  EXPECT_FALSE(gChatText.empty());
  gChatText.clear();
  NetSendUnitRecord(-1, unit, NET_UNIT_TO_ALL, 0);  // modes 3 to 5 report nothing
  EXPECT_TRUE(gChatText.empty());
}

TEST_F(Senders, BroadcastAndSyncReachEveryConnectedClient) {
  const uint32_t unit = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  // Of the three entries, index 0 is this machine and index 2 is now disconnected, so exactly one
  // message is due, to client 200.
  fake_net::gPeers[2].connected = false;
  NetSyncUnit(unit);
  ASSERT_EQ(gSent.size(), 1u);
  EXPECT_EQ(gSent[0].to, static_cast<int64_t>(kClientId));

  AsClient();
  NetSyncUnit(unit);  // a client sends it to all
  ASSERT_EQ(gSent.size(), 1u);
  EXPECT_EQ(gSent[0].to, -1);
}

TEST_F(Senders, AreaSendersPickTheAreasOfThePlayerAndTheNeutralSide) {
  auto areasSent = [] {
    std::vector<uint32_t> ids;
    // The record begins with the area's id, low byte first.
    for (const fake_net::Sent& s : OfType(NET_MSG_AREA)) ids.push_back(s.payload[0] | s.payload[1] << 8);
    return ids;
  };
  NetSendAreasOfPlayer(-1, PLAYER_UN);  // host, land areas only
  // Compare the list that NetSendAreasToHost gives for the same player further down: 4 and 7 are
  // in that one and missing here, because this sender skips areas that are not land.
  EXPECT_EQ(areasSent(), (std::vector<uint32_t>{5, 6, 9}));
  gSent.clear();
  NetSendAreasOfPlayer(2, PLAYER_UN);
  for (const fake_net::Sent& s : gSent) EXPECT_EQ(s.to, static_cast<int64_t>(kOtherClientId));

  AsClient();
  NetSendAreasOfPlayer(-1, PLAYER_UN);  // host only
  EXPECT_TRUE(gSent.empty());
  NetSendAreasToHost(PLAYER_UN);
  EXPECT_EQ(areasSent(), (std::vector<uint32_t>{4, 5, 6, 7, 9}));
  gSent.clear();
  NetSendAreasToHost(0);  // every area
  EXPECT_EQ(areasSent(), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  for (const fake_net::Sent& s : gSent) EXPECT_EQ(s.to, static_cast<int64_t>(kHostId));
  gSent.clear();
  // In this state both area senders keep still, although the game is active and the role is right.
  gNetState = 7;
  NetSendAreasToHost(0);
  NetSendAreaRecord(-1, 1, 0);
  EXPECT_TRUE(gSent.empty());
}

TEST_F(Senders, NationRecordThenTheNationTableFromTheHostOnly) {
  // Gives the record a value chosen by the test, so the comparison below covers a change made just
  // before sending.
  gNations[9].controller = PLAYER_UN;
  NetSendNationRecord(9);
  ASSERT_EQ(gSent.size(), 2u);
  EXPECT_EQ(gSent[0].type, NET_MSG_NATION);
  ASSERT_EQ(gSent[0].payload.size(), NET_NATION_BYTES);
  // The payload is the nation's number in the first four bytes and the record straight after it.
  EXPECT_EQ(gSent[0].Word(0), 9u);
  EXPECT_EQ(std::memcmp(gSent[0].payload.data() + 4, &gNations[9], sizeof(NationRecord)), 0);
  EXPECT_EQ(gSent[1].type, NET_MSG_TABLE_100);
  EXPECT_EQ(std::memcmp(gSent[1].payload.data(), reinterpret_cast<uint8_t*>(&gGameState) + NET_TABLE_100_OFFSET,
                        NET_TABLE_100_BYTES),
            0);
  gSent.clear();
  // 0 and 50 lie outside the nations that can be sent. They must hold back the table that follows
  // as well as the record itself.
  NetSendNationRecord(0);
  NetSendNationRecord(50);
  AsClient();
  NetSendNationRecord(9);
  EXPECT_TRUE(gSent.empty());
}

TEST_F(Senders, BattleBlockCarriesTheHeadAndItsEventsOnly) {
  for (int16_t events : {int16_t{0}, int16_t{3}, int16_t{256}, int16_t{-4}, int16_t{3000}}) {
    gSent.clear();
    gBattle.eventCount = events;
    NetSendBattleBlock();
    ASSERT_EQ(gSent.size(), 1u);
    // The stored count is not taken on trust: -4 counts as 0 and 3000 as 256, the most the message
    // table accepts. This keeps the sender from reading past the event array or sending a block
    // the receivers would drop.
    const uint32_t n = events < 0 ? 0 : events > 256 ? 256 : static_cast<uint32_t>(events);
    EXPECT_EQ(gSent[0].payload.size(), NET_BATTLE_HEAD_BYTES + NET_BATTLE_EVENT_BYTES * n) << events;
  }
  // gBattle is global, so the last odd count must not stay for other tests.
  gBattle.eventCount = 0;
}

TEST_F(Senders, LogLineCarriesItsTerminatorAndPoliticalBlockItsRange) {
  NetSendLogLine(u"Paris", 4);
  ASSERT_EQ(gSent.size(), 1u);
  EXPECT_EQ(gSent[0].subtype, 4u);
  // Five letters and the terminator make six characters of two bytes, 12 in all; bytes 10 and 11
  // are the terminator.
  ASSERT_EQ(gSent[0].payload.size(), 12u);
  EXPECT_EQ(gSent[0].payload[10], 0);
  EXPECT_EQ(gSent[0].payload[11], 0);
  gSent.clear();
  NetSendPoliticalBlock();
  ASSERT_EQ(gSent.size(), 1u);
  EXPECT_EQ(gSent[0].subtype, kNetStateRanges[0].offset);
  EXPECT_EQ(gSent[0].payload.size(), kNetStateRanges[0].size);
  gSent.clear();
  NetSendCombatCue(3, 1, 4);
  ASSERT_EQ(gSent.size(), 1u);
  // The words are not in argument order: from (3, 1, 4) the second argument goes out first and the
  // first one third.
  EXPECT_EQ(gSent[0].Word(0), 1u);
  EXPECT_EQ(gSent[0].Word(2), 3u);
  AsClient();
  NetSendCombatCue(3, 1, 4);  // the host's only
  EXPECT_TRUE(gSent.empty());
}

TEST_F(Senders, TheSavedGameGoesToAllOnceAndThenOnlyChecksTheConfirmations) {
  const std::string folder = testing::TempDir() + "net_senders_save/";
  std::filesystem::create_directories(folder);
  const std::string file = folder + "played.sav";
  std::ofstream(file, std::ios::binary) << "SAVEDGAMEBYTES";
  // Each byte of the path becomes one character, which is right as long as the temporary folder's
  // path is plain ASCII.
  gLastLoadedPath = std::u16string(file.begin(), file.end());
  std::fill(std::begin(gNetSyncStep), std::end(gNetSyncStep), 0u);
  std::fill(std::begin(gNetSyncAck), std::end(gNetSyncAck), 0u);
  // The transfer starts from this state, and the steps and confirmations were zeroed above so that
  // no earlier test makes the file look sent.
  gNetState = NET_STATE_HOST_STARTING;

  NetSendSavedGame(-1, 0, 0);
  const auto sent = OfType(NET_MSG_SAVED_GAME);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].to, -1);
  EXPECT_EQ(std::string(sent[0].payload.begin(), sent[0].payload.end()), "SAVEDGAMEBYTES");
  // Step 1 records that the file has gone out. It is what turns the later calls from sending into
  // checking confirmations.
  EXPECT_EQ(gNetSyncStep[1], 1u);

  // Sent once: later calls wait for every connected client's confirmation.
  gSent.clear();
  // With clients at index 1 and 2, one confirmation is not enough and the state stays. The second
  // one, set below, lets the next call move on to NET_STATE_SYNC_DONE.
  gNetSyncAck[1] = 1;
  NetSendSavedGame(-1, 0, 0);
  EXPECT_TRUE(gSent.empty());
  EXPECT_EQ(gNetState, NET_STATE_HOST_STARTING);
  gNetSyncAck[2] = 1;
  NetSendSavedGame(-1, 0, 0);
  EXPECT_EQ(gNetState, NET_STATE_SYNC_DONE);

  // Without the file the game cannot start: it ends for all.
  std::fill(std::begin(gNetSyncStep), std::end(gNetSyncStep), 0u);
  gLastLoadedPath = u"/nonexistent/none.sav";
  NetSendSavedGame(1, 0, 0);  // for one player: nothing
  EXPECT_TRUE(gSent.empty());
  NetSendSavedGame(-1, 0, 0);
  // With the file missing, the call to all tells the others that the game is over and changes
  // phase and state here too, so the host does not stay waiting for confirmations.
  EXPECT_EQ(OfType(NET_MSG_GAME_ENDED).size(), 1u);
  EXPECT_EQ(gPhase, 9u);
  EXPECT_EQ(gNetState, NET_STATE_RUNNING);
  gLastLoadedPath.clear();
  std::filesystem::remove_all(folder);
}

TEST(OutgoingPayload, TheGameStateLeavesWithoutPasswords) {
  // Filled with a value other than 0, so that each byte cleared on the way out stands out from
  // those that must pass unchanged.
  std::vector<uint8_t> block(sizeof(GameStateBlock), 0x5a);
  // Holds the altered copy. The returned pointer may point into it, so it has to live as long as
  // the result is read.
  std::vector<uint8_t> scratch;
  const auto* sent = static_cast<const uint8_t*>(
      NetOutgoingPayload(NET_MSG_GAME_STATE, block.data(), static_cast<uint32_t>(block.size()), &scratch));
  const size_t at = offsetof(GameStateBlock, pbemPasswords);
  for (size_t i = 0; i < block.size(); ++i) {
    const bool password = i >= at && i < at + sizeof(GameStateBlock::pbemPasswords);
    ASSERT_EQ(sent[i], password ? 0 : 0x5a) << i;
  }
  EXPECT_EQ(block[at], 0x5a);  // the machine's own copy is untouched
  // For other types the caller's own pointer comes back, so no copy is made and the scratch buffer
  // is not the result.
  EXPECT_EQ(NetOutgoingPayload(NET_MSG_UNIT_TYPES, block.data(), 10, &scratch), block.data());
}

}  // namespace
