// The dispatcher's handlers against a fake session: each message is handed
// to HandleNetMessage as the queue would hand it, from a chosen sender.

#include "net/dispatch/net_dispatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/records/records.h"
#include "game/records/sync_records.h"
#include "game/records/unit_slots.h"
#include "game/save/battle_state.h"
#include "game/scenario/scenario_list.h"
#include "game/state/hooks.h"
#include "net/protocol/net_protocol.h"
#include "net/session/net_session.h"
#include "net/turn/net_turn.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/net_messages.h"
#include "rules/turn/message_log.h"
#include "tests/game/small_map_fixture.h"
#include "tests/net/senders/fake_net_session.h"

namespace {

using fake_net::gSent;
using fake_net::kClientId;
using fake_net::kHostId;
using fake_net::kOtherClientId;
using fake_net::OfType;

// Lays each 32-bit word out lowest byte first, as the payloads here expect: 0x01020304 becomes 04
// 03 02 01. Text goes through the same helper: 'h' gives 68 00 00 00, which read as 16-bit
// characters is the letter and its terminator.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> out;
  for (uint32_t w : words) {
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(w >> (8 * b)));
  }
  return out;
}

// Takes the record's bytes as they lie in memory, padding included, so T must be a plain record
// without pointers or owned storage.
template <typename T>
std::vector<uint8_t> Bytes(const T& record) {
  const auto* p = reinterpret_cast<const uint8_t*>(&record);
  return std::vector<uint8_t>(p, p + sizeof record);
}

// Message 32: nation n's record, held by the player.
std::vector<uint8_t> Nation(uint32_t n, uint32_t controller) {
  // Works on a copy of the live table entry, so asking for an invalid controller leaves gNations
  // itself unchanged. n must be a valid index here, because the entry is read before any check by
  // the dispatcher.
  NationRecord record = gNations[n];
  record.controller = controller;
  // The payload is the four-byte nation number followed directly by the record.
  std::vector<uint8_t> out = Words({n});
  const auto bytes = Bytes(record);
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

// Puts a machine into a known network game and feeds single messages to HandleNetMessage. A test
// picks the receiving role with AsHost or AsClient, calls Deliver, then looks at the returned
// NetDrop, the global game tables and the messages the fake session recorded. Since nearly all of
// that state is global, SetUp gives it starting values and TearDown puts it back. The role can be
// switched in the middle of a test; units already made stay.
class Dispatcher : public SmallMap {
 protected:
  // The base fixture runs first so that the values set here are the ones a test starts with. The
  // default role is the host, with the German side to move under the client at index 1.
  void SetUp() override {
    SmallMap::SetUp();
    gNetGameActive = 1;
    gNetState = 0;
    InstallNetTurnControl();
    AsHost();
    gCurrentPlayer = PLAYER_GER;
    ClearMessages();
    // -1 stands for no log line received yet. The table's case of an icon arriving before any line
    // depends on it.
    gLastNetLogLine = -1;
    // Cleared so that a test can expect the drop count to be exactly 1 after one refused message.
    gNetLastDrop = NetDropRecord{};
  }
  // Undoes SetUp with the base fixture last. The hooks have to be reset here: some tests install
  // functions that reach locals or the fixture through static pointers, and those would dangle
  // once the test has ended.
  void TearDown() override {
    ClearMessages();
    gNetGameActive = 0;
    gNetState = 0;
    gNetHost = 0;
    gNetGameState = NetGameState{};
    ResetNetHooks();
    ResetInterfaceHooks();
    ResetNetTurnControl();
    SmallMap::TearDown();
  }
  // The host, with the client at index 1 moving the side to move.
  void AsHost() {
    fake_net::Install(0);
    SetControllers();
  }
  // The client at index 1 (moving the side to move).
  void AsClient() {
    fake_net::Install(1);
    SetControllers();
  }
  // Restores who plays what after either role is installed. The entries of moveController are
  // indexes into playerId: Germany's 1 leads to kClientId, and PLAYER_UN's 2 leads to
  // kOtherClientId. controllerId must agree with the entry of the side to move, which is why a
  // test that changes the side changes controllerId too.
  void SetControllers() {
    gNetGameState.side = PLAYER_GER;
    gNetGameState.controllerId = kClientId;
    gNetGameState.playerId[0] = kHostId;
    gNetGameState.playerId[1] = kClientId;
    gNetGameState.playerId[2] = kOtherClientId;
    // Fills all six sides first; the two sides held by players are then overwritten, so this loop
    // has to come before them.
    for (uint32_t s = 1; s <= 6; ++s) gNetGameState.moveController[s] = NET_CONTROLLER_AI;
    gNetGameState.moveController[PLAYER_GER] = 1;
    gNetGameState.moveController[PLAYER_UN] = 2;
  }

 public:
  // Builds the received message by hand and returns the dispatcher's verdict, NONE meaning that it
  // was accepted. It is public because a hook in the last test calls it through a Dispatcher
  // pointer, which a protected member would not allow from a derived test class.
  NetDrop Deliver(uint32_t type, uint32_t subtype, const std::vector<uint8_t>& payload, uint32_t sender) {
    NetReceivedMessage m;
    m.type = type;
    m.subtype = subtype;
    m.sender = sender;
    // An empty vector may have a null data pointer, so nothing is copied and the message keeps its
    // default payload fields. That is how the cases without payload are made.
    if (!payload.empty()) {
      m.payload.reset(new uint8_t[payload.size()]);
      std::memcpy(m.payload.get(), payload.data(), payload.size());
      m.payloadSize = static_cast<int32_t>(payload.size());
      // Capacity equals the size, so the buffer has no spare bytes behind the payload.
      m.capacity = m.payloadSize;
    }
    return HandleNetMessage(m);
  }
};

// --- the gates, as a table ---------------------------------------------------

struct GateCase {
  // Printed when the expectation fails, since all rows share one assertion.
  const char* name;
  bool host;  // the receiving machine
  uint32_t type;
  uint32_t subtype;
  // A function rather than ready bytes, so the payload is built just before delivery from the
  // tables as they are then, for example the current gNations entry or gScenarioCount.
  std::function<std::vector<uint8_t>()> payload;
  // A player id, not an index; 999 serves as an id that belongs to nobody in the game.
  uint32_t sender;
  NetDrop expected;
};

// Each row sets a role, delivers one message and names the gate that should stop it. The rows run
// in order on one shared game, so what an accepted message changes is still there for the rows
// after it. A new row should be wrong in one respect only, otherwise the reason it gets depends on
// which check comes first.
TEST_F(Dispatcher, EveryMessagePassesItsRoleSizeSenderAndFieldChecks) {
  // Owned by the side to move, so kClientId may move it. The rows that use unit + 1 and unit + 7
  // rely on those slots being free.
  const uint32_t unit = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  auto unitMove = [=] { return Words({unit, 2}); };
  auto unitImage = [=] {
    UnitSyncRecord image{};
    PackUnitSync(unit, &image);
    return Bytes(image);
  };
  // Packed from a real unit and then spoiled in one field, so the refusal can only come from the
  // unit number.
  auto badUnitImage = [=] {
    UnitSyncRecord image{};
    PackUnitSync(unit, &image);
    image.unit = 12000;
    return Bytes(image);
  };
  auto areaImage = [] {
    AreaSyncRecord image{};
    PackAreaSync(2, &image);
    return Bytes(image);
  };
  // Checks the lower bound as well: an id below zero must be refused just like one that is too
  // high.
  auto negativeArea = [] {
    AreaSyncRecord image{};
    PackAreaSync(2, &image);
    image.area = -3;
    return Bytes(image);
  };
  auto none = [] { return std::vector<uint8_t>(); };
  // Grouped by the gate that decides. For state bytes the subtype is the offset: four bytes at
  // NET_GAME_STATE_BYTES - 2 end two bytes past the block. With offset 0xfffffffc and eight bytes,
  // a 32-bit sum wraps round to 4 and would look in range, so the size check has to hold without
  // trusting that sum.
  const std::vector<GateCase> cases = {
      // valid
      {"move from the mover", true, NET_MSG_UNIT_MOVE, 0, unitMove, kClientId, NetDrop::NONE},
      {"unit image from the mover", true, NET_MSG_UNIT, 0, unitImage, kClientId, NetDrop::NONE},
      {"area image from the host", false, NET_MSG_AREA, 0, areaImage, kHostId, NetDrop::NONE},
      {"chat from another client", false, NET_MSG_CHAT, 0, [] { return Words({'h'}); }, kOtherClientId,
       NetDrop::NONE},
      {"an unknown number", true, 33, 0, none, kClientId, NetDrop::UNKNOWN_TYPE},
      {"a number past the table", false, 900, 0, none, kHostId, NetDrop::UNKNOWN_TYPE},
      // short
      {"move of one word", true, NET_MSG_UNIT_MOVE, 0, [=] { return Words({unit}); }, kClientId, NetDrop::SIZE},
      {"move without payload", true, NET_MSG_UNIT_MOVE, 0, none, kClientId, NetDrop::SIZE},
      {"unit image cut short", true, NET_MSG_UNIT, 0, [] { return std::vector<uint8_t>(111); }, kClientId,
       NetDrop::SIZE},
      {"checksums without a pair", true, NET_MSG_UNIT_CHECKSUMS, 0, [] { return Words({1}); }, kClientId,
       NetDrop::SIZE},
      {"battle past its size", true, NET_MSG_BATTLE, 0, [] { return std::vector<uint8_t>(NET_BATTLE_MAX_BYTES + 1); },
       kClientId, NetDrop::SIZE},
      {"state bytes past the block", true, NET_MSG_STATE_BYTES, NET_GAME_STATE_BYTES - 2,
       [] { return std::vector<uint8_t>(4); }, kClientId, NetDrop::SIZE},
      {"state bytes with a wrapping offset", true, NET_MSG_STATE_BYTES, 0xfffffffcu,
       [] { return std::vector<uint8_t>(8); }, kClientId, NetDrop::SIZE},
      // out of range
      {"move of a free slot", true, NET_MSG_UNIT_MOVE, 0, [=] { return Words({unit + 1, 2}); }, kClientId,
       NetDrop::FIELD},
      {"move into no area", true, NET_MSG_UNIT_MOVE, 0, [=] { return Words({unit, 11}); }, kClientId, NetDrop::FIELD},
      {"unit image past the table", true, NET_MSG_UNIT, 0, badUnitImage, kClientId, NetDrop::FIELD},
      {"area image with a negative id", false, NET_MSG_AREA, 0, negativeArea, kHostId, NetDrop::FIELD},
      {"destroyed: a free slot", true, NET_MSG_UNIT_DESTROYED, 0, [=] { return Words({unit + 7}); }, kClientId,
       NetDrop::FIELD},
      {"destroyed: id past the table", true, NET_MSG_UNIT_DESTROYED, 0, [] { return Words({0xffffffffu}); },
       kClientId, NetDrop::FIELD},
      {"nation record", false, NET_MSG_NATION, 0, [] { return Nation(3, PLAYER_UN); }, kHostId, NetDrop::NONE},
      {"nation held by player 9", false, NET_MSG_NATION, 0, [] { return Nation(3, 9); }, kHostId, NetDrop::FIELD},
      {"nation past the table", false, NET_MSG_NATION, 0, [] { return std::vector<uint8_t>(NET_NATION_BYTES, 0x77); },
       kHostId, NetDrop::FIELD},
      {"log line for player 9", false, NET_MSG_LOG_LINE, 9, [] { return Words({'a'}); }, kHostId, NetDrop::FIELD},
      {"icon before any line", false, NET_MSG_LOG_ICON, 0, [] { return Words({0, 5}); }, kHostId, NetDrop::FIELD},
      {"state bytes outside the ranges sent", true, NET_MSG_STATE_BYTES, 0, [] { return std::vector<uint8_t>(28); },
       kClientId, NetDrop::FIELD},
      {"attack for another side", true, NET_MSG_ATTACK, 0, [] { return Words({PLAYER_UN, PLAYER_GER, 2, 0, 0}); },
       kClientId, NetDrop::FIELD},
      {"start of a scenario not listed", false, NET_MSG_START_GAME, 0, [] { return Words({gScenarioCount + 1}); },
       kHostId, NetDrop::FIELD},
      {"turn state with side 9", false, NET_MSG_TURN_STATE, 0,
       [] {
         // Sides run from 1 to 6 in SetControllers, so 9 is outside them.
         NetGameStateRecord r{};
         r.side = 9;
         r.phase = 2;
         return Bytes(r);
       },
       kHostId, NetDrop::FIELD},
      {"turn state with controller 8", false, NET_MSG_TURN_STATE, 0,
       [] {
         // Side and phase get usable values so that the controller entry is what causes the
         // refusal.
         NetGameStateRecord r{};
         r.side = 1;
         r.phase = 2;
         r.moveController[3] = 8;
         return Bytes(r);
       },
       kHostId, NetDrop::FIELD},
      {"unit pull of ids that hold nothing", true, NET_MSG_UNITS_PULL, 2, [] { return Words({0, 11999}); },
       kClientId, NetDrop::FIELD},
      // wrong role
      {"start game on the host", true, NET_MSG_START_GAME, 0, [] { return Words({0}); }, kClientId, NetDrop::ROLE},
      {"unit pull on a client", false, NET_MSG_UNITS_PULL, 1, [=] { return Words({unit}); }, kHostId, NetDrop::ROLE},
      // wrong sender
      {"move from a client not moving", true, NET_MSG_UNIT_MOVE, 0, unitMove, kOtherClientId, NetDrop::SENDER},
      {"move from a stranger", true, NET_MSG_UNIT_MOVE, 0, unitMove, 999, NetDrop::SENDER},
      {"game state from a client not moving", true, NET_MSG_GAME_STATE, 0,
       [] { return std::vector<uint8_t>(NET_GAME_STATE_BYTES); }, kOtherClientId, NetDrop::SENDER},
      {"hold from a client", false, NET_MSG_HOLD, 0, none, kOtherClientId, NetDrop::SENDER},
      {"game ended from a client", false, NET_MSG_GAME_ENDED, 0, none, kOtherClientId, NetDrop::SENDER},
      {"area image from a client", false, NET_MSG_AREA, 0, areaImage, kOtherClientId, NetDrop::SENDER},
      {"game ended from a client to the host", true, NET_MSG_GAME_ENDED, 0, none, kClientId, NetDrop::SENDER},
      {"recount from a client to the host", true, NET_MSG_RECOMPUTE, 0, none, kClientId, NetDrop::SENDER},
      {"units sent from a client not asked", true, NET_MSG_UNIT_REQUEST_DONE, 0, none, kOtherClientId,
       NetDrop::SENDER},
      {"chat from a stranger", true, NET_MSG_CHAT, 0, [] { return Words({'h'}); }, 999, NetDrop::SENDER},
      {"an answer nobody asked", true, NET_MSG_ANSWER, 0, [] { return Words({1}); }, kClientId, NetDrop::STATE},
  };
  for (const GateCase& c : cases) {
    // Installing the role for each row also runs SetControllers, which restores the side to move
    // and its controller whatever the previous row did to them.
    if (c.host) {
      AsHost();
    } else {
      AsClient();
    }
    EXPECT_EQ(Deliver(c.type, c.subtype, c.payload(), c.sender), c.expected) << c.name;
  }
}

TEST_F(Dispatcher, ADroppedMessageIsLoggedWithItsSenderAndReason) {
  gNetSession.StartNetLog(8);
  fake_net::Install(0);
  SetControllers();
  // No unit was made here, yet the expected reason is SENDER and not FIELD: who sent the message
  // is judged before what its fields say.
  ASSERT_EQ(Deliver(NET_MSG_UNIT_MOVE, 0, Words({1, 2}), kOtherClientId), NetDrop::SENDER);
  EXPECT_EQ(gNetLastDrop.count, 1u);
  EXPECT_EQ(gNetLastDrop.sender, kOtherClientId);
  EXPECT_EQ(gNetLastDrop.type, NET_MSG_UNIT_MOVE);
  EXPECT_EQ(gNetLastDrop.reason, NetDrop::SENDER);
  ASSERT_EQ(gNetSession.logCount, 1);
  NetLogEntry entry{};
  uint32_t start = 0;
  gNetSession.GetNetLogEntry(&entry, 0, &start);
  EXPECT_EQ(entry.direction, NET_LOG_DROPPED);
  // The log holds the sender's index in playerId, here 2 for kOtherClientId, whereas gNetLastDrop
  // above holds the id itself.
  EXPECT_EQ(entry.player, 2u);
  // For a dropped message the entry's subtype carries the drop reason in place of the message's
  // own subtype, which was 0.
  EXPECT_EQ(entry.subtype, static_cast<uint32_t>(NetDrop::SENDER));
  EXPECT_EQ(entry.type, NET_MSG_UNIT_MOVE);
  // The log belongs to the global session and TearDown does not touch it, so the test restarts it
  // with 0 itself.
  gNetSession.StartNetLog(0);
}

// --- units -------------------------------------------------------------------

TEST_F(Dispatcher, AUnitImageOfAnotherOwnerRecreatesTheSlotAndIsPassedOnButNotBack) {
  const uint32_t unit = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  // The image says the slot holds a British armor in London.
  UnitSyncRecord image{};
  // Starts from the slot's true contents, then changes type, owner, nation and area so that the
  // image disagrees with the German infantry held here.
  PackUnitSync(unit, &image);
  image.type = static_cast<int16_t>(UNIT_ARMOR);
  image.owner = static_cast<int16_t>(PLAYER_UN);
  image.nation = 9;
  image.area = 5;
  gNetGameState.controllerId = kClientId;
  ASSERT_EQ(Deliver(NET_MSG_UNIT, 0, Bytes(image), kClientId), NetDrop::NONE);
  EXPECT_EQ(gUnits[unit].type, UNIT_ARMOR);
  EXPECT_EQ(gUnits[unit].owner, PLAYER_UN);
  EXPECT_EQ(gUnits[unit].area, 5u);
  EXPECT_EQ(gNetGameState.areaRefresh, 1);
  std::vector<int64_t> to;
  for (const fake_net::Sent& s : OfType(NET_MSG_UNIT)) to.push_back(s.to);
  // The host passes the image on to the other client only. kClientId sent it and must not get it
  // back.
  EXPECT_EQ(to, std::vector<int64_t>{kOtherClientId});
}

TEST_F(Dispatcher, ADestroyedUnitGoesOnceEverywhere) {
  const uint32_t unit = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  ASSERT_EQ(Deliver(NET_MSG_UNIT_DESTROYED, 0, Words({unit}), kClientId), NetDrop::NONE);
  EXPECT_FALSE(IsUnitType(gUnits[unit].type));
  std::vector<int64_t> to;
  for (const fake_net::Sent& s : OfType(NET_MSG_UNIT_DESTROYED)) to.push_back(s.to);
  EXPECT_EQ(to, std::vector<int64_t>{kOtherClientId});  // never back to its sender

  // The slot is reused on the sender before a late echo would come: a second
  // message for it destroys nothing new.
  const uint32_t again = Make(UNIT_ARMOR, PLAYER_GER, 2);
  AsClient();
  ASSERT_EQ(again, unit);
  // The id beside the reused slot is free, so the message is refused and the new armor next to it
  // stays.
  EXPECT_EQ(Deliver(NET_MSG_UNIT_DESTROYED, 0, Words({unit + 1}), kHostId), NetDrop::FIELD);
  EXPECT_EQ(gUnits[again].type, UNIT_ARMOR);
}

// A checksum list speaks for one side, and only while that side is moving. For that side's units
// the list is complete: one left out is destroyed, one with a different sum is requested from the
// sender, one that matches is left alone.
TEST_F(Dispatcher, UnitChecksumsOfTheMoverDestroyOnlyItsUnlistedUnitsAndAskForTheRest) {
  gCurrentPlayer = PLAYER_UN;
  gNetGameState.side = PLAYER_UN;
  gNetGameState.controllerId = kOtherClientId;
  // Unit 4 is the id that equals the header's player: never asked for.
  std::vector<uint32_t> units;
  // Odd positions belong to PLAYER_UN and even ones to Germany, giving three units of each.
  for (int i = 0; i < 6; ++i) units.push_back(Make(UNIT_INFANTRY, i % 2 ? PLAYER_UN : PLAYER_GER, i % 2 ? 5 : 1));
  const uint32_t listed = units[1];
  const uint32_t unlisted = units[3];
  const uint32_t differs = units[5];
  // The first pair is the header, the player and 0; id and checksum pairs follow. Of the three
  // PLAYER_UN units one is listed correctly, units[3] is missing, and one has a sum that is off by
  // one.
  std::vector<uint32_t> words = {PLAYER_UN, 0, listed, UnitSyncChecksum(listed), differs, UnitSyncChecksum(differs) + 1};
  std::vector<uint8_t> payload;
  for (uint32_t w : words) {
    const auto v = Words({w});
    payload.insert(payload.end(), v.begin(), v.end());
  }
  ASSERT_EQ(Deliver(NET_MSG_UNIT_CHECKSUMS, 0, payload, kOtherClientId), NetDrop::NONE);
  EXPECT_TRUE(IsUnitType(gUnits[listed].type));
  EXPECT_FALSE(IsUnitType(gUnits[unlisted].type));
  for (uint32_t u : {units[0], units[2], units[4]}) EXPECT_TRUE(IsUnitType(gUnits[u].type)) << u;  // German
  std::vector<uint32_t> asked;
  for (const fake_net::Sent& s : OfType(NET_MSG_UNIT_REQUEST)) {
    EXPECT_EQ(s.to, static_cast<int64_t>(kOtherClientId));
    asked.push_back(s.Word(0));
  }
  EXPECT_EQ(asked, std::vector<uint32_t>{differs});
  // The end marker goes out once, after a list that left one unit to be asked for, and the host is
  // then in the unit check state.
  ASSERT_EQ(OfType(NET_MSG_CHECK_END).size(), 1u);
  EXPECT_EQ(gNetState, NET_STATE_UNIT_CHECK);

  // A list for a side that is not moving wipes nothing.
  gSent.clear();
  // Names only units[0]. Had the list been accepted, units[2] would have been destroyed as
  // unlisted, so its survival below shows that nothing was applied.
  const auto german = Words({PLAYER_GER, 0, units[0], UnitSyncChecksum(units[0])});
  EXPECT_EQ(Deliver(NET_MSG_UNIT_CHECKSUMS, 0, german, kOtherClientId), NetDrop::FIELD);
  EXPECT_TRUE(IsUnitType(gUnits[units[2]].type));
}

// The two host lists treat missing units differently. List 45 is a full cover of the slots and
// removes what lies beyond its end; list 49 is partial and touches only the units it names.
TEST_F(Dispatcher, HostChecksumListsOnAClient) {
  AsClient();
  std::vector<uint32_t> units;
  for (int i = 0; i < 5; ++i) units.push_back(Make(UNIT_INFANTRY, PLAYER_GER, 1));
  const uint32_t count = gUnitCount;
  auto pairList = [](const std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
    std::vector<uint8_t> out;
    for (const auto& [id, sum] : pairs) {
      const auto v = Words({id, sum});
      out.insert(out.end(), v.begin(), v.end());
    }
    return out;
  };
  // 45: the list covers every slot below its length; slots past it go.
  std::vector<std::pair<uint32_t, uint32_t>> cover;
  // With n slots the list runs from 0 to n - 3, so n - 3 is the last slot kept and n - 2 and n - 1
  // are removed. Slot 0 is entered with checksum 0 so that the list begins at the first slot
  // without a gap.
  for (uint32_t u = 0; u < count - 2; ++u) cover.push_back({u, u == 0 ? 0 : UnitSyncChecksum(u)});
  ASSERT_EQ(Deliver(NET_MSG_UNIT_CHECKSUMS_45, 0, pairList(cover), kHostId), NetDrop::NONE);
  EXPECT_TRUE(IsUnitType(gUnits[count - 3].type));
  EXPECT_FALSE(IsUnitType(gUnits[count - 2].type));
  EXPECT_FALSE(IsUnitType(gUnits[count - 1].type));
  // Every listed sum was just computed from the same units, so there is nothing to pull.
  EXPECT_TRUE(OfType(NET_MSG_UNITS_PULL).empty());
  ASSERT_EQ(OfType(NET_MSG_REJOIN).size(), 1u);

  // 49: the header pair {player, 0} is skipped; a checksum 0 destroys, a
  // different one asks; units outside the list stay.
  gSent.clear();
  const uint32_t a = units[0];
  const uint32_t b = units[1];
  // Slot 1 is the free list's sentinel: the first unit is 2, Japan's number.
  ASSERT_TRUE(IsUnitType(gUnits[PLAYER_JAP].type));
  // Flipping the lowest bit makes b's sum certain to differ from the local one, which leads to a
  // pull instead of a removal.
  ASSERT_EQ(Deliver(NET_MSG_UNIT_CHECKSUMS_49, 0, pairList({{PLAYER_JAP, 0}, {a, 0}, {b, UnitSyncChecksum(b) ^ 1}}),
                    kHostId),
            NetDrop::NONE);
  EXPECT_TRUE(IsUnitType(gUnits[PLAYER_JAP].type));  // the header's player is no unit
  EXPECT_FALSE(IsUnitType(gUnits[a].type));
  EXPECT_TRUE(IsUnitType(gUnits[units[2]].type));
  const auto pulls = OfType(NET_MSG_UNITS_PULL);
  ASSERT_EQ(pulls.size(), 1u);
  // The subtype of a pull is the number of ids in its payload, here one.
  EXPECT_EQ(pulls[0].subtype, 1u);
  EXPECT_EQ(pulls[0].Word(0), b);
  ASSERT_EQ(OfType(NET_MSG_RECOMPUTE_REQUEST).size(), 1u);
}

// --- turn state, hold and resume -----------------------------------------------

TEST_F(Dispatcher, TurnStateKeepsTheWaitForOwnSideAndShowsOthersMoving) {
  // The phase a client shows depends on who moves. For another machine's side it is 10. For its
  // own side it is the phase in the record, except that a client already waiting in 11 on that
  // side stays there.
  AsClient();
  struct Case {
    uint32_t phaseBefore;
    uint32_t playerBefore;
    uint32_t side;
    uint32_t phase;
    // An index into playerId; AsClient makes this machine index 1.
    uint32_t controller;
    uint32_t phaseAfter;
  };
  const Case cases[] = {
      {11, PLAYER_GER, PLAYER_GER, 5, 1, 11},  // this client's side, waiting for the end: stays 11
      {11, PLAYER_GER, PLAYER_UN, 5, 2, 10},   // another side
      {4, PLAYER_GER, PLAYER_GER, 2, 1, 2},    // this machine plays it: the phase itself
      {4, PLAYER_GER, PLAYER_UN, 2, 2, 10},    // another machine plays it
  };
  for (const Case& c : cases) {
    gPhase = c.phaseBefore;
    gCurrentPlayer = c.playerBefore;
    // Begins with the current game state so that the fields not set below stay consistent.
    NetGameStateRecord r = NetTurnRecord();
    r.side = c.side;
    r.phase = c.phase;
    // The id is looked up from the same index that goes into moveController, so the two ways of
    // naming the mover agree. In the second row, index 2 gives kOtherClientId, another machine,
    // and phase 5 is shown as 10.
    r.controllerId = r.playerId[c.controller];
    r.moveController[c.side] = c.controller;
    ASSERT_EQ(Deliver(NET_MSG_TURN_STATE, 0, Bytes(r), kHostId), NetDrop::NONE);
    EXPECT_EQ(gPhase, c.phaseAfter) << c.side << " " << c.phase;
    EXPECT_EQ(gCurrentPlayer, c.side);
    EXPECT_EQ(gNetGameState.side, c.side);
  }
}

TEST_F(Dispatcher, HoldAndResumeOnAClient) {
  AsClient();
  uint32_t flushed = 0;
  // The hook is a plain function pointer, so its lambda cannot capture; it reaches the local
  // counter through this static.
  static uint32_t* flushCount = nullptr;
  flushCount = &flushed;
  gNetHooks.NetFlushPendingUnits = [](int32_t force) {
    // Only a forced flush counts, so an unforced one would leave the counter at 0 and fail the
    // check below.
    if (force != 0) ++*flushCount;
  };
  for (uint32_t state : {0u, 5u}) {  // not held, not starting: a resume does nothing
    gNetState = state;
    EXPECT_EQ(Deliver(NET_MSG_RESUME, 0, {}, kHostId), NetDrop::NONE);
    EXPECT_EQ(gNetState, state);
  }
  EXPECT_EQ(Deliver(NET_MSG_HOLD, 0, {}, kHostId), NetDrop::NONE);
  EXPECT_EQ(gNetState, NET_STATE_HOLD);
  // Exactly one forced flush by now: the hold makes it, and the two ignored resumes before it made
  // none.
  EXPECT_EQ(flushed, 1u);
  EXPECT_EQ(Deliver(NET_MSG_RESUME, 0, {}, kHostId), NetDrop::NONE);
  EXPECT_EQ(gNetState, NET_STATE_RUNNING);
}

// The sender is not the one moving, yet the message is accepted, since any client in the game may
// leave.
TEST_F(Dispatcher, ADisconnectingClientPutsTheHostOnHold) {
  ASSERT_EQ(Deliver(NET_MSG_DISCONNECTING, 0, {}, kOtherClientId), NetDrop::NONE);
  EXPECT_EQ(gNetState, NET_STATE_HOLD);
  ASSERT_EQ(OfType(NET_MSG_HOLD).size(), 1u);
  ASSERT_EQ(gMessageList.count, 1);
  // The name shown is the session's, whatever the message carries.
  EXPECT_NE(std::u16string(gMessageList.entries[0].text).find(u"Ben"), std::u16string::npos);
}

// --- log lines and the fog of war ---------------------------------------------

TEST_F(Dispatcher, LogLinesOfAnotherSideAreHiddenByTheFogOfWar) {
  AsClient();
  struct Case {
    uint32_t viewer;
    bool fog;
    uint32_t phase;
    // The side the line is meant for, with 0 meaning everyone.
    uint32_t subtype;
    bool shown;
  };
  const Case cases[] = {
      {PLAYER_GER, true, 2, PLAYER_JAP, true},   // same side
      {PLAYER_UN, true, 2, PLAYER_JAP, false},   // another side in fog
      {PLAYER_UN, false, 2, PLAYER_JAP, true},   // no fog
      {PLAYER_UN, true, 9, PLAYER_JAP, true},    // the menu's phase
      {PLAYER_UN, true, 2, 0, true},             // for everyone
  };
  for (const Case& c : cases) {
    // Empties the list for each row, so that a shown line is always entry 0 and the count is
    // either 0 or 1.
    ClearMessages();
    gViewingPlayer = c.viewer;
    gPhase = c.phase;
    gPlayers[c.viewer].words[OPTION_FOG_OF_WAR] = c.fog ? 1 : 0;
    ASSERT_EQ(Deliver(NET_MSG_LOG_LINE, c.subtype, Words({'x'}), kHostId), NetDrop::NONE);
    EXPECT_EQ(gMessageList.count, c.shown ? 1 : 0) << c.viewer << " " << c.fog << " " << c.phase;
    if (c.shown) {
      // Remembers which entry the line became, so that an icon message arriving next can be
      // attached to it.
      EXPECT_EQ(gLastNetLogLine, 0);
      // The first word is the icon's place on the line. 3 is accepted and 4 is not, so the two
      // checks mark the upper bound.
      EXPECT_EQ(Deliver(NET_MSG_LOG_ICON, c.subtype, Words({4, 1}), kHostId), NetDrop::FIELD);  // slot 4
      EXPECT_EQ(Deliver(NET_MSG_LOG_ICON, c.subtype, Words({3, 1}), kHostId), NetDrop::NONE);
    }
  }
}

// --- state blocks ---------------------------------------------------------------

TEST_F(Dispatcher, AReceivedGameStateKeepsThisMachinesPasswords) {
  // 14 bytes are the six letters and the terminator at two bytes each.
  std::memcpy(gPbemPasswords[PLAYER_GER], u"secret", 14);
  gPbemPasswordSet[PLAYER_GER] = 1;
  std::vector<uint8_t> block = Bytes(gGameState);
  // Edits the copied block in place, leaving gGameState alone until the message is delivered.
  auto* incoming = reinterpret_cast<GameStateBlock*>(block.data());
  std::memset(incoming->pbemPasswords, 0, sizeof incoming->pbemPasswords);
  incoming->pbemPasswordSet[PLAYER_GER] = 0;
  // A changed value outside the passwords, which proves that the block was really applied and not
  // just ignored.
  incoming->scenarioNumber = 3;
  ASSERT_EQ(Deliver(NET_MSG_GAME_STATE, 0, block, kClientId), NetDrop::NONE);
  EXPECT_EQ(gScenarioNumber, 3u);
  EXPECT_EQ(std::u16string(gPbemPasswords[PLAYER_GER]), u"secret");
  EXPECT_EQ(gPbemPasswordSet[PLAYER_GER], 1);
}

// The event count inside the block is checked against the bytes that arrived. A block with room
// for two events passes when it counts 2 and is refused when it counts 3; a negative count, one of
// 300 and a block of 100 bytes are refused too.
TEST_F(Dispatcher, ABattleBlockMustHoldTheEventsItCounts) {
  struct Case {
    int16_t events;
    uint32_t size;
    NetDrop expected;
  };
  const Case cases[] = {
      {2, NET_BATTLE_HEAD_BYTES + 2 * NET_BATTLE_EVENT_BYTES, NetDrop::NONE},
      {3, NET_BATTLE_HEAD_BYTES + 2 * NET_BATTLE_EVENT_BYTES, NetDrop::FIELD},
      {-1, NET_BATTLE_HEAD_BYTES, NetDrop::FIELD},
      {300, NET_BATTLE_MAX_BYTES, NetDrop::FIELD},
      {0, 100, NetDrop::FIELD},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> block(c.size, 0);
    // The shortest block does not get a count written, because the write would fall outside its
    // 100 bytes.
    if (c.size >= 362) std::memcpy(block.data() + offsetof(BattleState, eventCount), &c.events, 2);
    // A marker that no row sends. If it is still there afterwards, the refused block did not
    // overwrite the battle.
    gBattle.eventCount = 77;
    EXPECT_EQ(Deliver(NET_MSG_BATTLE, 0, block, kClientId), c.expected) << c.events << " " << c.size;
    EXPECT_EQ(gBattle.eventCount, c.expected == NetDrop::NONE ? c.events : 77);
  }
}

TEST_F(Dispatcher, AQuestionWhileOneIsOpenIsAnsweredNo) {
  AsClient();
  // Statics again because the hook cannot capture: one gives it the fixture, the other carries the
  // nested result out.
  static Dispatcher* self = nullptr;
  static NetDrop inner = NetDrop::NONE;
  self = this;
  gInterfaceHooks.AskYesNo = [](const char16_t*) {
    // A second question comes in while the first is shown.
    inner = self->Deliver(NET_MSG_ASK, 0, Words({'?'}), kHostId);
    return 1;
  };
  // The hook runs inside this call, so the second question is delivered while the first is still
  // being handled. The nested one is answered before the hook returns, which is why its answer is
  // recorded first.
  ASSERT_EQ(Deliver(NET_MSG_ASK, 0, Words({'?'}), kHostId), NetDrop::NONE);
  EXPECT_EQ(inner, NetDrop::STATE);
  const auto answers = OfType(NET_MSG_ANSWER);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].Word(0), 0u);  // the nested one, at once
  EXPECT_EQ(answers[1].Word(0), 1u);
  for (const auto& a : answers) EXPECT_EQ(a.to, static_cast<int64_t>(kHostId));
}

}  // namespace
