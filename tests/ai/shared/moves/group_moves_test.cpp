// Group moves and take-backs on a small map with the rules' own movement:
// the selection order, the pass rule, the messages and results, the
// exclusions, the guards, and the take-back of moves into an area.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/moves/group_moves.h"
#include "rules/combat/combat_services.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/movement/move_check.h"
#include "rules/movement/move_execution.h"
#include "rules/turn/phase_machine.h"
#include "tests/ai/shared/ai_map_fixture.h"

namespace {

// Each UTF-16 unit is cut down to one char, which keeps the text intact just for ASCII. The names
// and messages compared here are ASCII, so a plain string literal can be used in the checks.
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// German land 1 - 2 - 3, Soviet 20 beside 3; Western Allied 40 beside
// Soviet 41; Neutral 50 beside 1.
class GroupMoves : public AiMap {
 protected:
  // Besides running before a test, this is called again by the table-driven test below, after
  // ClearGameTables, so everything a case relies on has to be set here and not in the test body.
  void SetUp() override {
    AiMap::SetUp();
    for (uint32_t a = 1; a <= 3; ++a) Area(a, PLAYER_GER, 2);
    Area(20, PLAYER_SOV, 2);
    Area(40, PLAYER_UN, 2);
    Area(41, PLAYER_SOV, 2);
    Area(50, PLAYER_NEU, 2);
    Link(1, 2);
    Link(2, 3);
    Link(3, 20);
    Link(40, 41);
    Link(1, 50);
    // Area 2 alone is given theatre 4, so a unit that arrives there from area 1 shows by its
    // theatre that the move updated it.
    gAreas[2].theatre = 4;
    gPhase = PHASE_MOVEMENT;
    SetTypeValue(UNIT_INFANTRY, ATTR_SPEED, 6);
    SetTypeValue(UNIT_SUPPLY, ATTR_SPEED, 6);
    // These two names end up in the message text, which the tests compare word for word; changing
    // either one means changing the expected strings too.
    WideCopyN(gAreas[2].name, AREA_NAME_CHARS, u"Brandenburg");
    WideCopyN(gUnitTypeNames[UNIT_INFANTRY], 32, u"Infantry");
  }
  // The ids come back in the order of placement, which is the reverse of the area's own list: with
  // n = 4, ids[3] heads the list and is picked first.
  std::vector<uint32_t> Infantry(uint32_t area, uint32_t n) {
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < n; ++i) ids.push_back(Unit(UNIT_INFANTRY, PLAYER_GER, area));
    return ids;
  }
};

TEST_F(GroupMoves, EveryRepeatedGroupMoveReturnsTheTotalItMoved) {
  struct Case {
    const char* name;
    // The arguments are destination, source, player, unit type and count. The destination comes
    // first, so (2, 1, ...) moves units from area 1 to area 2.
    int32_t (*move)(uint32_t, uint32_t, uint32_t, uint32_t, int32_t);
    int32_t n;
    int32_t moved;
    size_t messages;  // one a pass that moved units
  };
  // Five infantry stand in area 1 for each row, so 99 asks for more than there are and must return
  // 5, not 99. Asking for 3 must leave two behind.
  const Case cases[] = {
      {"send, all", AiSendUnits, 99, 5, 1},
      {"send, as many as there are", AiSendUnits, 5, 5, 1},
      {"send, fewer", AiSendUnits, 3, 3, 1},
      {"own mode, all", AiMoveUnits, 99, 5, 1},
      {"one pass", AiMoveUnitsOnePass, 99, 5, 1},
      {"land, not moved yet", AiLandMoveUnits, 99, 5, 1},
  };
  // The tables are wiped and the map rebuilt for every row; otherwise the units moved by the row
  // before would still stand in area 2 and spoil the count there.
  for (const Case& c : cases) {
    ClearGameTables();
    SetUp();
    Infantry(1, 5);
    gAiMessages.clear();
    EXPECT_EQ(c.move(2, 1, PLAYER_GER, UNIT_INFANTRY, c.n), c.moved) << c.name;
    EXPECT_EQ(UnitsIn(2, PLAYER_GER, UNIT_INFANTRY).size(), static_cast<size_t>(c.moved)) << c.name;
    EXPECT_EQ(gAiMessages.size(), c.messages) << c.name;
  }
}

TEST_F(GroupMoves, UnitsGoInTheAreaListsOrderWithOneMessageAPass) {
  const std::vector<uint32_t> ids = Infantry(1, 4);
  // The list reads ids[3], ids[2], ids[1], ids[0], so a request for two takes ids[3] and ids[2].
  // Both go in a single pass, hence one message although two units moved.
  EXPECT_EQ(AiSendUnits(2, 1, PLAYER_GER, UNIT_INFANTRY, 2), 2);
  // The unit placed last stands first in the area's list.
  EXPECT_EQ(gUnits[ids[3]].area, 2u);
  EXPECT_EQ(gUnits[ids[2]].area, 2u);
  EXPECT_EQ(gUnits[ids[0]].area, 1u);
  EXPECT_EQ(gUnits[ids[3]].theatre, 4) << "a moved unit takes its destination's theatre";
  ASSERT_EQ(gAiMessages.size(), 1u);
  // The count shown is one more than the number still wanted before the move.
  EXPECT_EQ(Narrow(gAiMessages[0]), ",Germany Infantry moving to Brandenburg (3)");

  // Clearing before the next call makes index 0 the message of that call.
  gAiMessages.clear();
  EXPECT_EQ(AiSendUnits(2, 1, PLAYER_GER, UNIT_INFANTRY, 1), 1);
  EXPECT_EQ(Narrow(gAiMessages[0]), ",Germany Infantry moving to Brandenburg (2)");
  gAiMessages.clear();
  // Three of the four have left by now, two with the first call and one with the second, so the
  // front of the list is the last unit, ids[0].
  const uint32_t mover = UnitsIn(1, PLAYER_GER, UNIT_INFANTRY).front();
  EXPECT_EQ(AiMoveUnits(2, 1, PLAYER_GER, UNIT_INFANTRY, 1), 1);
  EXPECT_EQ(gUnits[mover].area, 2u);
  EXPECT_EQ(Narrow(gAiMessages[0]), ",Germany Infantry moving to Brandenburg (2)");
}

TEST_F(GroupMoves, ArgumentsThatMoveNothing) {
  Infantry(1, 2);
  Area(7, PLAYER_GER, 2);  // the last area of the map
  struct Case {
    const char* name;
    uint32_t to, from;
    int32_t n;
  };
  const Case cases[] = {
      {"n below 1", 2, 1, 0},      {"to equals from", 1, 1, 99},        {"no target", 0, 1, 99},
      {"no source", 2, 0, 99},     {"target past the map", gAreaCount, 1, 99},
      {"source past the table", 2, 600, 99},
  };
  using Move = int32_t (*)(uint32_t, uint32_t, uint32_t, uint32_t, int32_t);
  // These eight share one signature and can run from a table. AiMoveNationUnits takes a nation as
  // well, so it is called separately with the same bad arguments.
  const Move moves[] = {AiSendUnits,        AiFlyUnits,      AiMoveUnits,           AiStratMoveUnits,
                        AiMoveUnitsOnePass, AiLandMoveUnits, AiFlyUnitsOffCarriers, AiPlaceUnits};
  for (const Case& c : cases) {
    for (Move m : moves) EXPECT_EQ(m(c.to, c.from, PLAYER_GER, UNIT_INFANTRY, c.n), 0) << c.name;
    EXPECT_EQ(AiMoveNationUnits(c.to, c.from, PLAYER_GER, 1, UNIT_INFANTRY, c.n), 0) << c.name;
  }
  // Checked once after all the calls: a single unit moved or a single message sent by any of them
  // would show here.
  EXPECT_EQ(UnitsIn(1, PLAYER_GER, UNIT_INFANTRY).size(), 2u);
  EXPECT_TRUE(gAiMessages.empty());
}

TEST_F(GroupMoves, ExclusionsOfEachGroupMove) {
  // ids[0] stays an ordinary unit, so the first send moves it together with the Italian ids[1] and
  // leaves the reserved ids[2] for the call after it.
  const std::vector<uint32_t> ids = Infantry(1, 3);
  gAiUnitTask[ids[2]] = 4;          // reserved for a transport task
  gUnits[ids[1]].nation = 3;         // Italian
  // Sending leaves the reserved unit; moving in the unit's own mode does not.
  EXPECT_EQ(AiSendUnits(2, 1, PLAYER_GER, UNIT_INFANTRY, 99), 2);
  EXPECT_EQ(gUnits[ids[2]].area, 1u);
  EXPECT_EQ(AiMoveUnits(2, 1, PLAYER_GER, UNIT_INFANTRY, 99), 1);
  EXPECT_EQ(gUnits[ids[2]].area, 2u);
  // Nation units: only the nation named.
  EXPECT_EQ(AiMoveNationUnits(3, 2, PLAYER_GER, 3, UNIT_INFANTRY, 99), 1);
  EXPECT_EQ(gUnits[ids[1]].area, 3u);
  // Land moves take only units that have not moved this turn.
  const uint32_t fresh = Unit(UNIT_INFANTRY, PLAYER_GER, 2);
  // Area 2 holds ids[0], ids[2] and the fresh unit at this point. The first two arrived by a move
  // this turn, so a request for 99 yields just 1.
  EXPECT_EQ(AiLandMoveUnits(1, 2, PLAYER_GER, UNIT_INFANTRY, 99), 1);
  EXPECT_EQ(gUnits[fresh].area, 1u);
  // A frozen source lets nothing go by strategic, one-pass or nation moves.
  gAreas[2].frozen = 1;
  // ids[0] and ids[2] still stand in area 2, so these zeros don't come from an empty source.
  EXPECT_EQ(AiMoveUnitsOnePass(3, 2, PLAYER_GER, UNIT_INFANTRY, 99), 0);
  EXPECT_EQ(AiStratMoveUnits(3, 2, PLAYER_GER, UNIT_INFANTRY, 99), 0);
  EXPECT_EQ(AiMoveNationUnits(3, 2, PLAYER_GER, 1, UNIT_INFANTRY, 99), 0);
}

TEST_F(GroupMoves, SupplyGoesOnlyIntoOwnAreasButTheWesternAlliesMayGiveTheirs) {
  Unit(UNIT_SUPPLY, PLAYER_GER, 3);
  EXPECT_EQ(AiSendUnits(20, 3, PLAYER_GER, UNIT_SUPPLY, 1), 0) << "into a Soviet area";
  EXPECT_EQ(AiMoveUnits(20, 3, PLAYER_GER, UNIT_SUPPLY, 1), 0);
  EXPECT_EQ(AiFlyUnits(20, 3, PLAYER_GER, UNIT_SUPPLY, 1), 0);
  const uint32_t given = Unit(UNIT_SUPPLY, PLAYER_UN, 40);
  Unit(UNIT_SUPPLY, PLAYER_UN, 40);
  gCurrentPlayer = PLAYER_UN;
  gAllyList[PLAYER_SOV] = gAllyList[PLAYER_UN];  // allies, as in the war against Germany
  SetTypeValue(UNIT_SUPPLY, ATTR_CLASS, 2);       // here supply goes by land
  ASSERT_EQ(AiSendUnits(41, 40, PLAYER_UN, UNIT_SUPPLY, 1), 1) << gMoveFailReason;
  // Two supply units stood in area 40 and either may be the one sent. If the first is not in 41,
  // the one sent is looked up among the Soviet supply there.
  const uint32_t moved = gUnits[given].area == 41 ? given : UnitsIn(41, PLAYER_SOV, UNIT_SUPPLY).front();
  EXPECT_EQ(gUnits[moved].area, 41u);
  EXPECT_EQ(gUnits[moved].owner, PLAYER_SOV) << "supply given to the Soviet Union becomes theirs";
}

TEST_F(GroupMoves, TakeBacksLeaveWhatTheAreaWants) {
  const std::vector<uint32_t> ids = Infantry(1, 5);
  // The units are moved by the rules' own MoveUnit and not just placed in area 2, because the
  // take-back needs a real move to undo.
  for (uint32_t u : ids) ASSERT_TRUE(MoveUnit(u, 1, 2, 0, AI_MOVE_FLAGS, 0));
  const uint32_t home = Unit(UNIT_INFANTRY, PLAYER_GER, 2);  // stands in its home area
  RecomputeAreaStatus(0);
  gAiGarrisonTable[2].words[UNIT_INFANTRY] = 4;  // 6 there: 2 go back
  AiTakeBackMovesOfType(2, PLAYER_GER, UNIT_INFANTRY, 0);
  EXPECT_EQ(UnitsIn(2, PLAYER_GER, UNIT_INFANTRY).size(), 4u);
  EXPECT_EQ(UnitsIn(1, PLAYER_GER, UNIT_INFANTRY).size(), 2u);
  EXPECT_EQ(gUnits[home].area, 2u);

  // Without a want every unit that moved goes back; the one at home and one
  // that took the area stay.
  gAiGarrisonTable[2].words[UNIT_INFANTRY] = 0;
  // The order of the list after a take-back is not assumed: if the home unit stands first, the
  // second one is chosen, so the taker is always a unit that moved in.
  const uint32_t taker = UnitsIn(2, PLAYER_GER, UNIT_INFANTRY).front() == home
                             ? UnitsIn(2, PLAYER_GER, UNIT_INFANTRY)[1]
                             : UnitsIn(2, PLAYER_GER, UNIT_INFANTRY).front();
  gUnits[taker].takenAreaFlag = 1;
  AiTakeBackMoves(2, PLAYER_GER, 0);
  std::vector<uint32_t> left = UnitsIn(2, PLAYER_GER, UNIT_INFANTRY);
  // Of the four left, three had moved in. The taker stays with the home unit, and the other two go
  // back to area 1.
  EXPECT_EQ(left.size(), 2u);
  EXPECT_EQ(gUnits[taker].area, 2u);
  EXPECT_EQ(gUnits[home].area, 2u);
}

TEST_F(GroupMoves, AUnitTheUndoCannotMoveGoesHomeOnlyToAFriendlyArea) {
  struct Case {
    const char* name;
    uint32_t home;
    uint32_t endsIn;
  };
  // In the three rows that end in 2 the unit has to stay put; the last also checks that a home
  // number beyond the map is not used as a destination.
  const Case cases[] = {
      {"an own home area", 3, 3},
      {"an enemy home area", 20, 2},
      {"no home area", 0, 2},
      {"a home area past the map", 450, 2},
  };
  for (const Case& c : cases) {
    // Placed, not moved: the undo has nothing to take back.
    const uint32_t u = Unit(UNIT_INFANTRY, PLAYER_GER, 2);
    gUnits[u].homeArea = c.home;
    // Suppression is set so that its reset can be seen, and it is expected to be cleared even in
    // the rows where the unit stays where it is.
    gUnits[u].suppression = 3;
    RecomputeAreaStatus(0);
    AiTakeBackMovesOfType(2, PLAYER_GER, UNIT_INFANTRY, 0);
    EXPECT_EQ(gUnits[u].area, c.endsIn) << c.name;
    EXPECT_EQ(gUnits[u].suppression, 0u) << c.name;
    // The unit is removed because one that stayed in area 2 would be picked up again by the
    // take-back of the next row.
    DeleteUnit(u, true, false);
  }
}

TEST_F(GroupMoves, ATransportThatCarriedCargoStays) {
  Area(30, PLAYER_NONE, AREA_KIND_SEA);
  Area(31, PLAYER_NONE, AREA_KIND_SEA);
  Link(30, 31);
  Link(1, 30, 3);
  const uint32_t carried = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 30);
  const uint32_t empty = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 30);
  // Both fleets make the same real move from 30 to 31, so transportUsed, set on one of them
  // afterwards, is the sole difference that can decide which goes back.
  ASSERT_TRUE(MoveUnit(carried, 30, 31, 0, AI_MOVE_FLAGS, 0)) << gMoveFailReason;
  ASSERT_TRUE(MoveUnit(empty, 30, 31, 0, AI_MOVE_FLAGS, 0)) << gMoveFailReason;
  gUnits[carried].transportUsed = 1;
  RecomputeAreaStatus(0);
  AiTakeBackMovesOfType(31, PLAYER_GER, UNIT_TRANSPORT_FLEET, 0);
  EXPECT_EQ(gUnits[carried].area, 31u);
  EXPECT_EQ(gUnits[empty].area, 30u);
}

// Placements as the rules ask for them (political events, the Soviet
// border), through the program's own installation.
TEST_F(GroupMoves, PlacementsTakeFreeUnitsOnlyWithoutAMessage) {
  InstallAiServices();
  Area(30, PLAYER_NONE, AREA_KIND_SEA);
  // In list order ids[3] is reserved and ids[2] gets loaded on a transport, which leaves ids[1]
  // and ids[0]. A request for five therefore places two.
  const std::vector<uint32_t> ids = Infantry(1, 4);
  gAiUnitTask[ids[3]] = 2;
  const uint32_t transport = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 1);
  LoadOnto(transport, ids[2]);
  // Called through the hook and not directly, so the test also fails if InstallAiServices does not
  // connect it.
  EXPECT_EQ(gPoliticalEventHooks.AiPlaceUnits(2, 1, PLAYER_GER, UNIT_INFANTRY, 5), 2);
  EXPECT_EQ(gUnits[ids[1]].area, 2u);
  EXPECT_EQ(gUnits[ids[0]].area, 2u);
  EXPECT_EQ(gUnits[ids[0]].theatre, 4);
  EXPECT_EQ(gUnits[ids[2]].area, 1u) << "carried";
  EXPECT_EQ(gUnits[ids[3]].area, 1u) << "reserved";
  EXPECT_EQ(AiPlaceUnits(30, 1, PLAYER_GER, UNIT_TRANSPORT_FLEET, 1), 0) << "a transport with cargo stays";
  EXPECT_TRUE(gAiMessages.empty());
  // The hooks are global and would stay installed for the tests that run later in the same
  // process.
  ResetPoliticalEventHooks();
  ResetCombatServiceHooks();
  ResetAiHooks();
}

TEST_F(GroupMoves, TheNewOwnerOfATakenAreaMarksItsUnits) {
  const uint32_t infantry = Unit(UNIT_INFANTRY, PLAYER_GER, 20);
  const uint32_t idleArmor = Unit(UNIT_ARMOR, PLAYER_GER, 20);
  const uint32_t foughtArmor = Unit(UNIT_ARMOR, PLAYER_GER, 20);
  // The two armor units differ in this value alone: infantry is marked without having fought,
  // armor when its hit value shows that it did.
  gUnits[foughtArmor].hitValue = 2;
  const uint32_t soviet = Unit(UNIT_INFANTRY, PLAYER_SOV, 20);
  FlagUnitsInTakenArea(20, PLAYER_GER);
  EXPECT_EQ(gUnits[infantry].takenAreaFlag, 1);
  EXPECT_EQ(gUnits[idleArmor].takenAreaFlag, 0);
  EXPECT_EQ(gUnits[foughtArmor].takenAreaFlag, 1);
  EXPECT_EQ(gUnits[soviet].takenAreaFlag, 0);
  // The Soviet unit suits both calls: the first names its owner but no area, the second its area
  // but no player.
  FlagUnitsInTakenArea(0, PLAYER_SOV);
  FlagUnitsInTakenArea(20, PLAYER_NONE);
  EXPECT_EQ(gUnits[soviet].takenAreaFlag, 0) << "no area, no player: nothing marked";
}

}  // namespace
