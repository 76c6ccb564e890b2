// The message table: its size and role rules at their edges, the senders of
// the rules measured against it, and the payload records it names.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/records/records.h"
#include "game/records/sync_records.h"
#include "game/records/unit_slots.h"
#include "net/protocol/net_protocol.h"
#include "rules/combat/battle_driver.h"
#include "rules/economy/economy_hooks.h"
#include "rules/economy/resources.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/net_messages.h"
#include "rules/politics/politics_util.h"
#include "rules/turn/startup.h"
#include "tests/game/game_fixture.h"
#include "tests/net/images/two_machines.h"

namespace {

// These name the last argument of NetMessageAccepted, the role of the machine that receives the
// message, not of the one that sent it.
constexpr bool kHost = true;
constexpr bool kClient = false;

TEST(NetMessageTable, EveryNumberThatCarriesAMessageHasOneEntryAndTheOthersNone) {
  // The list has the gaps in the numbering and, with 0 and the largest value, numbers outside it.
  // A number that is given a message later has to leave this list.
  const uint32_t silent[] = {0, 4, 5, 8, 9, 33, 34, 35, 38, 54, 66, 0xffffffffu};
  for (uint32_t type : silent) {
    EXPECT_EQ(FindNetMessageRule(type), nullptr) << type;
    EXPECT_FALSE(NetMessageAccepted(type, 0, 0, kHost)) << type;
    EXPECT_FALSE(NetMessageAccepted(type, 0, 0, kClient)) << type;
  }
  uint32_t found = 0;
  for (uint32_t type = 1; type <= NET_MSG_LAST; ++type) {
    const NetMessageRule* rule = FindNetMessageRule(type);
    if (rule == nullptr) continue;
    ++found;
    EXPECT_EQ(rule->type, type);
    // Searching backwards from position 0 can match only at the start of the string, so this tests
    // the prefix.
    EXPECT_EQ(std::string(rule->name).rfind("NET_MSG_", 0), 0u) << type;
  }
  // Adding or removing a rule changes this count, so the table cannot grow or shrink unnoticed.
  EXPECT_EQ(found, 56u);
}

// The rows stand in groups around a limit: the unit image passes at 112 bytes and is refused at
// 111 and 113. A wrong comparison in a rule therefore fails the row on one side of the limit.
TEST(NetMessageTable, SizeAndRoleRulesAtTheirEdges) {
  const struct {
    const char* what;
    uint32_t type;
    // What the subtype means depends on the type. For NET_MSG_STATE_BYTES it is the byte offset
    // into the game state: 189596 + 28 ends exactly at 189624 and passes, 189597 + 28 does not.
    // For 0xfffffff0 + 0x20 a 32-bit sum would wrap to 0x10 and look small, so the check must not
    // rely on that sum.
    uint32_t subtype;
    // Lists of pairs take 8 bytes for each pair and need room for at least one: 15 bytes hold one
    // pair and a remainder that does no harm, 7 bytes hold none and are refused.
    uint32_t size;
    bool host;
    bool accepted;
  } cases[] = {
      {"unit image", NET_MSG_UNIT, 0, 112, kClient, true},
      {"unit image short", NET_MSG_UNIT, 0, 111, kClient, false},
      {"unit image long", NET_MSG_UNIT, 0, 113, kHost, false},
      {"area image", NET_MSG_AREA, 0, 98, kHost, true},
      {"turn state on a client", NET_MSG_TURN_STATE, 0, 160, kClient, true},
      {"turn state on the host", NET_MSG_TURN_STATE, 0, 160, kHost, false},
      {"whole game state", NET_MSG_GAME_STATE, 0, 189624, kHost, true},
      {"game state a byte short", NET_MSG_GAME_STATE, 0, 189623, kClient, false},
      {"battle of 256 events", NET_MSG_BATTLE, 0, 110908, kClient, true},
      {"battle a byte over", NET_MSG_BATTLE, 0, 110909, kClient, false},
      {"range ending at the block's end", NET_MSG_STATE_BYTES, 189624 - 28, 28, kClient, true},
      {"range a byte past it", NET_MSG_STATE_BYTES, 189624 - 27, 28, kClient, false},
      {"range whose sum wraps", NET_MSG_STATE_BYTES, 0xfffffff0u, 0x20, kClient, false},
      {"empty range at the end", NET_MSG_STATE_BYTES, 189624, 0, kClient, true},
      {"range from past the end", NET_MSG_STATE_BYTES, 189625, 0, kClient, false},
      {"pair list of 15 bytes: one pair", NET_MSG_UNIT_CHECKSUMS, 0, 15, kHost, true},
      {"pair list of 7 bytes: none", NET_MSG_UNIT_CHECKSUMS, 0, 7, kHost, false},
      {"sync pairs on a client", NET_MSG_UNIT_CHECKSUMS_47, 0, 16, kClient, true},
      {"sync pairs on the host", NET_MSG_UNIT_CHECKSUMS_47, 0, 16, kHost, false},
      {"bulk with subtype 0 and data", NET_MSG_UNITS_BULK, 0, 40, kClient, false},
      {"bulk without data", NET_MSG_AREAS_BULK, 3, 0, kClient, false},
      {"bulk", NET_MSG_AREAS_BULK, 3, 40, kClient, true},
      {"id list of one on the host", NET_MSG_UNITS_PULL, 1, 4, kHost, true},
      {"id list on a client", NET_MSG_UNITS_PULL, 1, 4, kClient, false},
      {"id list too short", NET_MSG_AREAS_PULL, 1, 3, kHost, false},
      {"saved game", NET_MSG_SAVED_GAME, 0, 1, kClient, true},
      {"empty saved game", NET_MSG_SAVED_GAME, 0, 0, kClient, false},
      {"animation cue", NET_MSG_ANIMATION, 0, 12, kHost, true},
      {"animation cue short", NET_MSG_ANIMATION, 0, 11, kHost, false},
      {"unit move reads two words", NET_MSG_UNIT_MOVE, 0, 7, kHost, false},
      {"unit move", NET_MSG_UNIT_MOVE, 0, 8, kHost, true},
      {"move animation reads five words", NET_MSG_MOVE_ANIMATION, 0, 19, kHost, false},
      {"sound reads three words", NET_MSG_SOUND, 0, 12, kClient, true},
      {"chat of any size", NET_MSG_CHAT, 0, 3, kHost, true},
      {"keep-alive", NET_MSG_KEEP_ALIVE, 0, 0, kClient, true},
      {"hold on the host", NET_MSG_HOLD, 0, 0, kHost, false},
      {"rejoin on a client", NET_MSG_REJOIN, 0, 0, kClient, false},
      {"nation record", NET_MSG_NATION, 0, 316, kClient, true},
      {"unit types", NET_MSG_UNIT_TYPES, 0, 131652, kHost, true},
      {"unit types short", NET_MSG_UNIT_TYPES, 0, 131651, kHost, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NetMessageAccepted(c.type, c.subtype, c.size, c.host), c.accepted) << c.what;
  }
}

TEST(NetMessageTable, TheHostPassesOnWhatTheOthersMustSee) {
  const struct {
    uint32_t type;
    NetPassOn passOn;
    // The length of what is passed on, which is fixed by the rule. 0 goes with NetPassOn::NONE.
    uint32_t bytes;
  } cases[] = {
      {NET_MSG_UNIT, NetPassOn::OTHERS_BUT_SENDER, 112},
      {NET_MSG_UNIT_MOVE, NetPassOn::PLAYING_PEERS_BUT_SENDER, 8},
      {NET_MSG_MOVE_ANIMATION, NetPassOn::PLAYING_PEERS_BUT_SENDER, 20},
      {NET_MSG_SOUND, NetPassOn::PLAYING_PEERS_BUT_SENDER, 12},
      {NET_MSG_COMBAT_SOUND, NetPassOn::PLAYING_PEERS_BUT_SENDER, 12},
      // The sender destroyed the unit itself: the echo would destroy
      // whatever took the slot since.
      {NET_MSG_UNIT_DESTROYED, NetPassOn::OTHERS_BUT_SENDER, 4},
      {NET_MSG_ANIMATION, NetPassOn::OTHERS, 12},
      {NET_MSG_DISCONNECTING, NetPassOn::NONE, 0},
  };
  for (const auto& c : cases) {
    const NetMessageRule* rule = FindNetMessageRule(c.type);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->passOn, c.passOn) << c.type;
    EXPECT_EQ(rule->passOnBytes, c.bytes) << c.type;
    // What is passed on passes the receivers' size rule.
    if (c.bytes > 0) {
      // A relayed message meets the same size rule at the next machine, so a passOnBytes that did
      // not fit would be dropped there.
      EXPECT_TRUE(NetPayloadFits(*rule, 0, c.bytes)) << c.type;
    }
  }
  uint32_t passed = 0;
  // Each comparison adds 0 or 1. The total of 7 equals the rows above other than NONE, so a
  // further rule that passes messages on must be added there too.
  for (const NetMessageRule& rule : kNetMessageRules) passed += rule.passOn != NetPassOn::NONE;
  EXPECT_EQ(passed, 7u);
}

// The count is the smallest of three: the number claimed, the whole ids of 4 bytes in the payload,
// and the limit given last. With 1000 claimed and 12 bytes it is 12 / 4 = 3.
TEST(NetMessageTable, IdListsCountNoMoreIdsThanTheyCarry) {
  EXPECT_EQ(NetIdListCount(3, 12, 11999), 3u);
  EXPECT_EQ(NetIdListCount(1000, 12, 11999), 3u);     // a count beyond the payload
  EXPECT_EQ(NetIdListCount(2, 13, 11999), 2u);
  // Here the claim and the size are both huge: 0xfffffffc / 4 is still far above 499, so the limit
  // decides.
  EXPECT_EQ(NetIdListCount(0xffffffffu, 0xfffffffcu, 499), 499u);
  // Ids are stored low byte first: 0x10 and 0x27 make 0x2710, which is 10000.
  const uint8_t ids[] = {1, 0, 0, 0, 0x10, 0x27, 0, 0};
  EXPECT_EQ(NetIdAt(ids, 1), 10000u);
}

// --- the table against its users ---------------------------------------------

class TableUsers : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearGameTables();
    InstallRecordingHooks();
    InstallUnitTypes();
    InstallRulesHooks();
    // Installing the recorder also empties gSentMessages, so nothing from the steps before it
    // counts towards the messages a test expects.
    InstallSendRecorder();
    // The area count is one past the last area in use, so 6 gives areas 1 to 5. Index 0 is left
    // out.
    gAreaCount = 6;
    for (uint32_t a = 1; a < gAreaCount; ++a) MakeArea(a, PLAYER_GER, 2, 1);
    // The tests play the host in a running network game, the role whose messages are then held
    // against a client's rules.
    gNetGameActive = 1;
    gNetHost = 1;
  }
  void TearDown() override {
    gNetGameActive = 0;
    gNetHost = 0;
    ResetNetHooks();
    ResetGameHooks();
  }
};

// The host's senders in the rules send what a client's gate lets in, with
// the byte ranges and layouts the table names.
TEST_F(TableUsers, TheRulesSendWhatTheReceiversAccept) {
  // This and the next three calls each send one byte range of the game state, and SendMarkedUnits
  // adds the fifth message. It must stay last, because the checks at the end look at the back of
  // the recording.
  politics::SendPoliticalBlock();
  ResetAreaFactoryPoints(PLAYER_GER);
  SendGameStateBytes(&gGameState.neutralTradeReceived, sizeof gGameState.neutralTradeReceived);
  // One message covers both counters, so the range starts at lossCount and runs on over
  // repairCount.
  SendGameStateBytes(&gGameState.lossCount, sizeof gGameState.lossCount + sizeof gGameState.repairCount);
  gCurrentPlayer = PLAYER_GER;
  // The side's controller is index 0 of the players table and that entry has id 321, which is how
  // the list of marked units comes to be addressed to 321.
  gNetGameState.moveController[PLAYER_GER] = 0;
  gNetGameState.playerId[0] = 321;
  const uint32_t a = AllocUnit(PLAYER_GER, UNIT_INFANTRY);
  const uint32_t b = AllocUnit(PLAYER_GER, UNIT_ARMOR);
  // An attack count other than 0 marks a unit for the list; 1 and 2 show that the amount does not
  // matter.
  gUnits[a].attackCount = 1;
  gUnits[b].attackCount = 2;
  SendMarkedUnits();

  ASSERT_EQ(gSentMessages.size(), 5u);
  std::vector<NetStateRange> ranges;
  for (const SentMessage& m : gSentMessages) {
    const NetMessageRule* rule = FindNetMessageRule(m.type);
    ASSERT_NE(rule, nullptr) << m.type;
    // sentBy is a set of role bits, so the host's bit is tested rather than the whole value
    // compared.
    EXPECT_NE(rule->sentBy & NET_SENT_BY_HOST, 0) << rule->name;
    EXPECT_TRUE(NetMessageAccepted(m.type, m.subtype, static_cast<uint32_t>(m.payload.size()), kClient))
        << rule->name;
    if (m.type == NET_MSG_STATE_BYTES) ranges.push_back({m.subtype, static_cast<uint32_t>(m.payload.size())});
  }
  ASSERT_EQ(ranges.size(), 4u);
  for (const NetStateRange& known : kNetStateRanges) {
    bool sent = false;
    // Offset and size must both match a range the table names. Together with the count of four
    // above, a range added to the table without a sender here fails the test.
    for (const NetStateRange& r : ranges) sent |= r.offset == known.offset && r.size == known.size;
    EXPECT_TRUE(sent) << known.offset;
  }

  // The marked units: a header pair {player, 0}, then {unit, checksum}.
  const SentMessage& marked = gSentMessages.back();
  EXPECT_EQ(marked.type, NET_MSG_UNIT_CHECKSUMS_49);
  EXPECT_EQ(marked.target, 321);
  ASSERT_EQ(NetPairCount(static_cast<uint32_t>(marked.payload.size())), 3u);
  EXPECT_EQ(NetPairAt(marked.payload.data(), 0).id, PLAYER_GER);
  EXPECT_EQ(NetPairAt(marked.payload.data(), 0).checksum, 0u);
  EXPECT_EQ(NetPairAt(marked.payload.data(), 1).id, a);
  EXPECT_EQ(NetPairAt(marked.payload.data(), 1).checksum, UnitSyncChecksum(a));
  EXPECT_EQ(NetPairAt(marked.payload.data(), 2).id, b);
  EXPECT_EQ(NetPairAt(marked.payload.data(), 2).checksum, UnitSyncChecksum(b));
}

// --- payload records -----------------------------------------------------------

NetGameStateRecord AGoodTurnState() {
  // The base from which the test below spoils one field at a time. It mixes a player index, the
  // computer and nobody as controllers, so each of these kinds is shown to be valid before any is
  // spoiled.
  NetGameStateRecord r{};
  r.side = 4;
  r.phase = 3;
  for (uint32_t s = 1; s < 7; ++s) {
    r.moveController[s] = s % 2 == 0 ? 1 : NET_CONTROLLER_AI;
    r.productionController[s] = s == 6 ? NET_CONTROLLER_NOBODY : 0;
  }
  return r;
}

// The bad values sit just outside what is allowed where there is a range: side 0 and 7, phase 0
// and 14. Readers use these fields as indexes, so a record must be refused before its values are
// used.
TEST(NetPayloads, ATurnStateIsValidOnlyWithValuesItsReadersCanIndexWith) {
  EXPECT_TRUE(NetGameStateValid(AGoodTurnState()));
  const struct {
    const char* what;
    void (*spoil)(NetGameStateRecord&);
  } cases[] = {
      {"side 0", [](NetGameStateRecord& r) { r.side = 0; }},
      {"side 7", [](NetGameStateRecord& r) { r.side = 7; }},
      {"phase 0", [](NetGameStateRecord& r) { r.phase = 0; }},
      {"phase 14", [](NetGameStateRecord& r) { r.phase = 14; }},
      {"move controller 7", [](NetGameStateRecord& r) { r.moveController[2] = 7; }},
      {"production controller 102", [](NetGameStateRecord& r) { r.productionController[6] = 102; }},
  };
  for (const auto& c : cases) {
    // A fresh copy for each row keeps one spoiled field from hiding the effect of the next.
    NetGameStateRecord r = AGoodTurnState();
    c.spoil(r);
    EXPECT_FALSE(NetGameStateValid(r)) << c.what;
  }
}

// The time left is end minus start on the sender's clock, and it is laid on from the local now:
// 61000 - 1000 = 60000, so at 5 the timer runs to 60005. In the wrapped row 0x1000 - 0xfffff000
// gives 0x2000 in 32 bits. An end before the start leaves no time, and a pair of zeros stays zero
// to mean no timer.
TEST(NetPayloads, TheSendersTimerRestartsOnTheReceiversClock) {
  const struct {
    uint32_t start, end, now;
    uint32_t wantStart, wantEnd;
  } cases[] = {
      {1000, 61000, 5, 5, 60005},                      // a minute left
      {0xfffff000u, 0x1000, 100, 100, 100 + 0x2000},   // the sender's clock wrapped
      {70000, 61000, 5, 5, 5},                         // already run out
      {0, 0, 5, 0, 0},                                 // no timer
  };
  for (const auto& c : cases) {
    NetGameStateRecord r = AGoodTurnState();
    r.timerStart = c.start;
    r.timerEnd = c.end;
    // Both begin at 1, so the row without a timer passes only if the function really writes the
    // zeros.
    uint32_t start = 1, end = 1;
    NetTimerOnLocalClock(r, c.now, &start, &end);
    EXPECT_EQ(start, c.wantStart) << c.start;
    EXPECT_EQ(end, c.wantEnd) << c.start;
  }
}

TEST(NetPayloads, ATextEndsAtItsTerminatorOrAtThePayloadsEnd) {
  const uint8_t terminated[] = {'H', 0, 'i', 0, 0, 0, 'X', 0};
  // Five bytes hold two whole characters; the odd byte is dropped rather than read as half of a
  // third.
  const uint8_t open[] = {'A', 0, 'B', 0, 'C'};  // no terminator, an odd byte
  char16_t out[8];
  EXPECT_EQ(NetPayloadText(terminated, sizeof terminated, out, 8), 2u);
  EXPECT_EQ(std::u16string(out), u"Hi");
  EXPECT_EQ(NetPayloadText(open, sizeof open, out, 8), 2u);
  EXPECT_EQ(std::u16string(out), u"AB");
  // The room counts the terminator, so space for 2 leaves one character of text.
  EXPECT_EQ(NetPayloadText(open, sizeof open, out, 2), 1u);  // cut to the room
  EXPECT_EQ(std::u16string(out), u"A");
  // An empty payload must still end the output: out[0] held 'A' from the call before and has to
  // become 0.
  EXPECT_EQ(NetPayloadText(nullptr, 0, out, 8), 0u);
  EXPECT_EQ(out[0], 0);
}

}  // namespace
