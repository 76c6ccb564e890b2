/*
 * Tests how a player drops out of the war and how frozen areas thaw. The tests fill global game
 * tables by hand, run one rule, then read back the globals and the recorded messages, videos and
 * sent areas. SurrenderTest supplies the map and the area rule, AtomicSurrenderTest adds a world
 * in which the bomb rule is met, and FrozenAreaTest adds a hosted network game. Because the state
 * is global, loops whose cases change the world rebuild it with SetUp and TearDown. Ownership,
 * turn and phase have to be in place before the rule is called, since it reads them at that
 * moment.
 */
#include "rules/war_end/surrender.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/rules/end_of_war_fixture.h"
#include "engine/wide.h"
#include "game/state/state_queries.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/step_cost.h"
#include "rules/turn/replay_recorder.h"
#include "rules/turn/startup.h"
#include "rules/hooks/turn_hooks.h"

namespace {

bool Contains(const std::vector<uint32_t>& v, uint32_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// The thaw messages quote this field, so an area has to be named before a test can compare its
// message text.
void Name(uint32_t area, const char16_t* name) { WideCopyN(gAreas[area].name, AREA_NAME_CHARS, name); }

class SurrenderTest : public EndOfWarMap {
 protected:
  void SetUp() override {
    EndOfWarMap::SetUp();
    // The Western Allies are the default receiver of German areas. An area of another player's
    // nation can still go elsewhere, as area 3 does further down.
    gSurrenderTable[PLAYER_GER] = PLAYER_UN;
    Name(8, u"Norway");
    Name(10, u"Paris");
  }

  // Fills slot k of three parallel tables, so the values of one rule entry share an index. The
  // code is an area number, and a minus sign marks the area as an extra that is not a key: -10
  // stands for area 10. Entries of one group are judged together.
  static void Entry(uint32_t k, int16_t code, int16_t group, int16_t third = 0) {
    gSurrenderAreas[PLAYER_GER][k] = code;
    gSurrenderValues[PLAYER_GER][k] = group;
    gSurrenderThirdValues[PLAYER_GER][k] = third;
  }

  // Writes the owner field and nothing else. Units stay where they are and no history is recorded,
  // so the loss itself triggers no rule until a check is called.
  static void Lose(std::initializer_list<uint32_t> areas) {
    for (uint32_t a : areas) gAreas[a].owner = PLAYER_UN;
  }
};

// German areas 1, 2, 3, 8 and 10; lost areas pass to the Western Allies.
struct AreaRuleCase {
  const char* name;
  std::vector<std::vector<int16_t>> entries;  // code, group, third
  std::vector<uint32_t> lost;
  bool surrenders;
};

// A plain group falls when none of its areas is held, and one fallen group is enough for
// surrender. With third value 203 the results fit a need for 2 keys and 3 areas in all: losing 3
// and 8 leaves keys 1 and 2 plus extra area 10, which holds. Losing 10 as well leaves two areas,
// and losing 2, 3 and 8 leaves one key; both mean surrender. Losing 8 and 10 leaves three keys,
// which also make three areas.
TEST_F(SurrenderTest, AreaRulesDecideBySurrenderedGroups) {
  const std::vector<AreaRuleCase> cases = {
      {"plain pair, both held", {{3, 1, 0}, {10, 1, 0}}, {}, false},
      {"plain pair, one held", {{3, 1, 0}, {10, 1, 0}}, {3}, false},
      {"plain pair, none held", {{3, 1, 0}, {10, 1, 0}}, {3, 10}, true},
      {"two groups, one lost whole", {{3, 1, 0}, {10, 2, 0}}, {10}, true},
      {"complex 203, all held", {{1, 2, 203}, {2, 2, 203}, {3, 2, 203}, {8, 2, 203}, {-10, 2, 203}}, {}, false},
      {"complex 203, two keys and three areas", {{1, 2, 203}, {2, 2, 203}, {3, 2, 203}, {8, 2, 203}, {-10, 2, 203}},
       {3, 8}, false},
      {"complex 203, two keys, two areas", {{1, 2, 203}, {2, 2, 203}, {3, 2, 203}, {8, 2, 203}, {-10, 2, 203}},
       {3, 8, 10}, true},
      {"complex 203, one key", {{1, 2, 203}, {2, 2, 203}, {3, 2, 203}, {8, 2, 203}, {-10, 2, 203}},
       {2, 3, 8}, true},
      {"complex 203, three keys without the extra area", {{1, 2, 203}, {2, 2, 203}, {3, 2, 203}, {8, 2, 203},
                                                          {-10, 2, 203}}, {8, 10}, false},
      {"a group-0 entry counts as held in every group", {{3, 1, 0}, {10, 0, 0}}, {3}, false},
      {"a negative-group key counts in every group", {{3, 1, 102}, {10, -1, 0}}, {10}, true},
      {"group beyond the table is ignored", {{3, 12, 0}}, {3}, false},
      {"area beyond the map is ignored", {{50, 1, 0}}, {}, false},
      {"area beyond the table is ignored", {{600, 1, 0}, {3, 1, 0}}, {}, false},
  };
  for (const AreaRuleCase& c : cases) {
    // A surrender hands over areas and destroys units, so the world is rebuilt for each case. The
    // framework also runs SetUp before the test body and TearDown after it, so the fixture has to
    // bear two of either in a row.
    SetUp();
    for (uint32_t k = 0; k < c.entries.size(); ++k) Entry(k, c.entries[k][0], c.entries[k][1], c.entries[k][2]);
    for (uint32_t a : c.lost) gAreas[a].owner = PLAYER_UN;
    CheckPlayerSurrender(PLAYER_GER);
    // The function returns the turn of surrender rather than a flag, hence the comparison with 0.
    EXPECT_EQ(IsPlayerOut(PLAYER_GER) != 0, c.surrenders) << c.name;
    TearDown();
  }
}

TEST_F(SurrenderTest, AnOutPlayerIsNotTestedAgainAndPlayerZeroNeverSurrenders) {
  Entry(0, 3, 1);
  // Germany's one key area is now lost, so a fresh test of the rule would make it surrender. The
  // mark of 4 and the empty video list below show that the check stopped at the existing mark.
  Lose({3});
  gPlayerOut[PLAYER_GER] = 4;
  gPlayerOutTurn[PLAYER_GER] = 4;
  CheckPlayerSurrender(PLAYER_GER);
  EXPECT_EQ(gPlayerOut[PLAYER_GER], 4);
  EXPECT_TRUE(gEndLog.videos.empty());
  // Player 0 gets the same lost key area as Germany had, so its staying in the game comes from its
  // number and not from an empty table.
  gSurrenderAreas[0][0] = 3;
  gSurrenderValues[0][0] = 1;
  CheckPlayerSurrender(0);
  EXPECT_EQ(gPlayerOut[0], 0);
  EXPECT_EQ(IsPlayerOut(0), 0);
  EXPECT_EQ(IsPlayerOut(9), 0);
}

TEST_F(SurrenderTest, TheSurrenderTurnIsKeptBeyondTurn255) {
  // The turns straddle the limits of one byte: 256 and 512 have a low byte of 0, so a mark made
  // from that byte alone would read as "not out". 300 would come back as 44.
  for (uint32_t turn : {10u, 255u, 256u, 300u, 512u}) {
    SetUp();
    gTurn = turn;
    Entry(0, 3, 1);
    Lose({3});
    CheckPlayerSurrender(PLAYER_GER);
    EXPECT_NE(IsPlayerOut(PLAYER_GER), 0) << turn;
    EXPECT_EQ(PlayerOutTurn(PLAYER_GER), turn);
    // The hook has to give the full turn too, not just a nonzero mark, since callers in the turn
    // code go through it.
    EXPECT_EQ(gTurnHooks.IsPlayerOut(PLAYER_GER), turn);
    TearDown();
  }
  // A game saved with only the mark keeps it as the turn.
  gPlayerOut[PLAYER_JAP] = 7;
  EXPECT_EQ(PlayerOutTurn(PLAYER_JAP), 7u);
  // The low byte of 300 is 44, which does not match the mark of 7. The stored turn is then
  // disregarded and the mark itself is the answer.
  gPlayerOutTurn[PLAYER_JAP] = 300;  // bytes that do not belong to the mark
  EXPECT_EQ(PlayerOutTurn(PLAYER_JAP), 7u);
}

TEST_F(SurrenderTest, SurrenderHandsOverAreasAndInstallationsAndDestroysTheRest) {
  // Area 3 is of the Soviet nation: it goes to the Soviet Union; the others
  // go to the Western Allies. Norway is frozen.
  gAreas[3].nation = 8;
  gAreas[8].frozen = 1;
  // The year 1950 has not come in this world, so the condition still holds. The thaw seen below
  // therefore comes from the hand-over and not from an evaluation of the condition.
  Condition(8, 3, {1950});
  gNationPlayer[1] = PLAYER_GER;
  const uint32_t rail = WalkArea(1, 0, PLAYER_GER, UNIT_RAIL_LINE).front();
  // Nation 9 makes this a factory outside the home nation, so it changes hands. berlinFactory,
  // which the fixture supplies, is the counterpart that is destroyed.
  const uint32_t foreignFactory = Make(UNIT_FACTORY, PLAYER_GER, 2, 9);
  const uint32_t resource = Make(UNIT_RESOURCE, PLAYER_GER, 3, 1);
  const uint32_t infantry = Make(UNIT_INFANTRY, PLAYER_GER, 1);
  const uint32_t fighter = Make(UNIT_FIGHTER, PLAYER_GER, 2);
  const uint32_t supply = Make(UNIT_SUPPLY, PLAYER_GER, 3);
  // Area 4 is sea and is not handed over, so the fleet shows that a surrender also removes units
  // outside the player's own areas.
  const uint32_t fleet = Make(UNIT_HEAVY_FLEET, PLAYER_GER, 4);
  const uint32_t building = Make(UNIT_RAIL_LINE, PLAYER_GER, 10);
  gUnits[building].buildArea = 10;
  // Two steps of building remain. The rail line is an installation by type, but being unfinished
  // it is destroyed instead of passing to a new owner.
  gUnits[building].buildRemaining = 2;
  const uint32_t allied = Make(UNIT_INFANTRY, PLAYER_UN, 5, 9);
  // Vichy France: a Neutral area and unit of nation 21.
  gAreas[6].owner = PLAYER_NEU;
  gAreas[6].nation = 21;
  const uint32_t vichyUnit = Make(UNIT_INFANTRY, PLAYER_NEU, 6, 21);
  // Paris (10) is the key area, and it is lost.
  Entry(0, 10, 1);
  // Area 10 is the sole entry of group 1, so losing it leaves the group with nothing held. It goes
  // to the Soviet Union, yet the other areas still follow the surrender table and their nation.
  gAreas[10].owner = PLAYER_SOV;
  CheckPlayerSurrender(PLAYER_GER);

  // The result is the turn on which Germany surrendered. This is an ASSERT because the checks
  // below mean nothing if no surrender took place.
  ASSERT_EQ(IsPlayerOut(PLAYER_GER), 10);
  EXPECT_EQ(gEndLog.videos.front(), (std::vector<int32_t>{3, 1, 0}));
  EXPECT_EQ(gAreas[1].owner, PLAYER_UN);
  EXPECT_EQ(gAreas[2].owner, PLAYER_UN);
  EXPECT_EQ(gAreas[3].owner, PLAYER_SOV);
  EXPECT_EQ(gAreas[8].owner, PLAYER_UN);
  EXPECT_EQ(gAreas[8].frozen, 0);
  EXPECT_EQ(gAreas[8].frozenCount, 0);
  for (uint32_t a : {1u, 2u, 3u, 8u}) EXPECT_TRUE(Contains(gEndLog.areasSent, a)) << a;
  // The whole list is compared, so any further message, such as one for an area that was not
  // frozen, would fail here.
  EXPECT_EQ(Messages(), (std::vector<std::u16string>{u"Norway is no longer frozen."}));
  EXPECT_EQ(gEndLog.logLines, Messages());
  EXPECT_EQ(gMessageLog.count, 1);

  // Installations (Type of unit 5) pass with their areas, but not a factory
  // of the home nation nor one still being built.
  EXPECT_EQ(gUnits[rail].owner, PLAYER_UN);
  EXPECT_EQ(gUnits[foreignFactory].owner, PLAYER_UN);
  EXPECT_EQ(gUnits[resource].owner, PLAYER_SOV);
  for (uint32_t u : {rail, foreignFactory, resource}) EXPECT_TRUE(Contains(gEndLog.unitsSent, u)) << u;
  // Being dead is not enough: the destroy hook has to have seen the unit as well, so that a unit
  // removed behind the hook's back would be noticed.
  for (uint32_t u : {berlinFactory, infantry, fighter, supply, fleet, building}) {
    EXPECT_FALSE(IsLiveUnit(u)) << u;
    EXPECT_TRUE(Contains(gHookLog.destroyed, u)) << u;
  }
  EXPECT_TRUE(IsLiveUnit(allied));
  // Vichy goes to the Western Allies as France.
  EXPECT_EQ(gAreas[6].owner, PLAYER_UN);
  // The hand-over changes the nation from 21 to 11 along with the owner, for the area and for the
  // unit standing in it.
  EXPECT_EQ(gAreas[6].nation, 11u);
  EXPECT_EQ(gUnits[vichyUnit].owner, PLAYER_UN);
  EXPECT_EQ(gUnits[vichyUnit].nation, 11u);
  // Sweeps the unit table from slot 1 for live German units, which catches those the fixture
  // placed and the named checks above do not mention.
  for (uint32_t u = 1; u < gUnitCount; ++u) {
    if (IsLiveUnit(u)) {
      EXPECT_NE(gUnits[u].owner, PLAYER_GER) << u;
    }
  }
}

TEST_F(SurrenderTest, LandAreasGoToThePlayerOfTheirNationUnlessItIsOut) {
  gAreas[3].nation = 8;
  // Area 3 has the same nation as in the test before, but its player is already out. The area then
  // falls back to the Western Allies from the surrender table.
  gPlayerOut[PLAYER_SOV] = 3;
  Entry(0, 10, 1);
  gAreas[10].owner = PLAYER_UN;
  CheckPlayerSurrender(PLAYER_GER);
  EXPECT_EQ(gAreas[3].owner, PLAYER_UN);
}

TEST_F(SurrenderTest, DominantAlliedNeighbourCountsLandNeighboursOnly) {
  // Area 2's neighbours: 1, 3 (land) and 9 (land); area 4 is at sea.
  struct Case {
    std::vector<uint32_t> owners;  // of 1, 3, 9
    uint32_t q;
    uint32_t expected;
  };
  // In the first case areas 1 and 3 are Soviet against one Western area, 2 to 1, so the answer
  // switches to the Soviet Union. The third case mirrors it. In the last, three Soviet neighbours
  // do not move an answer of Germany.
  const std::vector<Case> cases = {
      {{PLAYER_SOV, PLAYER_SOV, PLAYER_UN}, PLAYER_UN, PLAYER_SOV},
      {{PLAYER_SOV, PLAYER_UN, PLAYER_GER}, PLAYER_UN, PLAYER_UN},  // a tie stays with q
      {{PLAYER_UN, PLAYER_UN, PLAYER_SOV}, PLAYER_SOV, PLAYER_UN},
      {{PLAYER_SOV, PLAYER_SOV, PLAYER_SOV}, PLAYER_GER, PLAYER_GER},  // only 3 and 4 trade
  };
  for (const Case& c : cases) {
    // All three land neighbours are set anew for each case and the call changes nothing the next
    // case needs, so no rebuild is done here.
    gAreas[1].owner = c.owners[0];
    gAreas[3].owner = c.owners[1];
    gAreas[9].owner = c.owners[2];
    EXPECT_EQ(DominantAlliedNeighbour(2, c.q), c.expected);
  }
  // Sea neighbours never count: area 1's neighbours are 2 and the sea area 4.
  gAreas[2].owner = PLAYER_UN;
  gAreas[4].owner = PLAYER_SOV;
  EXPECT_EQ(DominantAlliedNeighbour(1, PLAYER_UN), PLAYER_UN);
}

// --- The atomic rule -----------------------------------------------------------

class AtomicSurrenderTest : public SurrenderTest {
 protected:
  // Sets a world in which the bomb rule is met in full, so that a case can undo one part and show
  // its effect. The base SetUp has to run first, or it would reset these values. No area entries
  // are made, which keeps the area rule from causing a surrender.
  void SetUp() override {
    SurrenderTest::SetUp();
    // The Western Allies hold the bomb: level 9 of heavy-bomber land attack.
    gAtomicBombRule[0] = UNIT_HEAVY_BOMBER;
    gAtomicBombRule[1] = ATTR_LAND_ATTACK;
    gAtomicBombRule[2] = 9;
    gUnitTypes[UNIT_HEAVY_BOMBER].sets[PLAYER_UN][ATTR_LAND_ATTACK] = 9;
    gAtomicSurrenderTable[0][PLAYER_GER] = PLAYER_UN;
    // The threshold for the loser's victory points: 100 is below 300 and qualifies, while exactly
    // 300 does not.
    gAtomicSurrenderTable[1][PLAYER_GER] = 300;
    // Asks for the home factory test when there has been no atomic hit. With 0 here the hit is not
    // needed and the factory's state does not matter.
    gAtomicSurrenderTable[2][PLAYER_GER] = 1;
    gPlayerVictoryPoints[PLAYER_GER] = 100;
    gPlayerOrder[0] = PLAYER_GER;
    gPlayerOrder[1] = PLAYER_SOV;
    gPlayerOrder[2] = PLAYER_UN;
    gPlayerOrder[3] = PLAYER_NEU;
    // Nations 8 and 9 belong to the Soviet and Western entries of the player order. Both have to
    // be at war with Germany, while the neutral entry is exempt.
    gNations[8].atWar[PLAYER_GER] = 1;
    gNations[9].atWar[PLAYER_GER] = 1;
    gAtomicSurrender[PLAYER_GER] = 1;
  }
};

TEST_F(AtomicSurrenderTest, EveryConditionOfTheBombRuleIsNeeded) {
  struct Case {
    const char* name;
    // A plain function pointer: the lambdas capture nothing and change globals alone, so they can
    // run after SetUp has rebuilt the world.
    void (*change)();
    bool surrenders;
  };
  const std::vector<Case> cases = {
      {"all met", [] {}, true},
      {"points at the threshold", [] { gPlayerVictoryPoints[PLAYER_GER] = 300; }, false},
      {"the loser has the bomb too", [] { gUnitTypes[UNIT_HEAVY_BOMBER].sets[PLAYER_GER][ATTR_LAND_ATTACK] = 9; }, false},
      {"the holder lacks the bomb", [] { gUnitTypes[UNIT_HEAVY_BOMBER].sets[PLAYER_UN][ATTR_LAND_ATTACK] = 8; }, false},
      {"an enemy in the order is not at war", [] { gNations[8].atWar[PLAYER_GER] = 0; }, false},
      {"a neutral in the order needs no war", [] { gNations[22].controller = PLAYER_NEU; }, true},
      {"no atomic hit, a working home factory", [] { gAtomicSurrender[PLAYER_GER] = 0; }, false},
      {"no atomic hit, the home factory damaged", [] {
         gAtomicSurrender[PLAYER_GER] = 0;
         // Damages the factories of all players, which is simpler than finding the German one and
         // makes no difference to the rule under test.
         for (uint32_t u = 1; u < gUnitCount; ++u) {
           if (gUnits[u].type == UNIT_FACTORY) gUnits[u].damage = 2;
         }
       }, true},
      {"no atomic hit, no factory test", [] {
         gAtomicSurrender[PLAYER_GER] = 0;
         gAtomicSurrenderTable[2][PLAYER_GER] = 0;
       }, true},
      {"no bomb holder", [] { gAtomicSurrenderTable[0][PLAYER_GER] = 0; }, false},
      {"a bomb holder outside the table", [] { gAtomicSurrenderTable[0][PLAYER_GER] = 9; }, false},
      {"no ABOMB rule in the scenario", [] {
         gAtomicBombRule[0] = 0;
         gAtomicBombRule[1] = 0;
         gAtomicBombRule[2] = 0;
       }, false},
  };
  for (const Case& c : cases) {
    // The order matters: SetUp writes the full set of met conditions, so a change made before it
    // would be overwritten.
    SetUp();
    c.change();
    CheckPlayerSurrender(PLAYER_GER);
    EXPECT_EQ(IsPlayerOut(PLAYER_GER) != 0, c.surrenders) << c.name;
    TearDown();
  }
}

// With three zeros, a bare test of "level at least 0" would be true for a player whose level is 0.
// A zero rule therefore has to be recognised as no rule at all. Putting the values back shows that
// the same world does give the Western Allies the bomb.
TEST_F(AtomicSurrenderTest, AZeroBombRuleGivesNoOneTheBomb) {
  gAtomicBombRule[0] = 0;
  gAtomicBombRule[1] = 0;
  gAtomicBombRule[2] = 0;
  for (uint32_t p = 0; p < PLAYER_COUNT; ++p) EXPECT_FALSE(gTurnHooks.HasAtomicBomb(p)) << p;
  gAtomicBombRule[0] = UNIT_HEAVY_BOMBER;
  gAtomicBombRule[1] = ATTR_LAND_ATTACK;
  gAtomicBombRule[2] = 9;
  EXPECT_TRUE(gTurnHooks.HasAtomicBomb(PLAYER_UN));
  EXPECT_FALSE(gTurnHooks.HasAtomicBomb(PLAYER_GER));
}

TEST_F(AtomicSurrenderTest, TheTurnStartMarkIsCleared) {
  gTurnHooks.ClearAtomicSurrenderMark(PLAYER_GER);
  EXPECT_EQ(gAtomicSurrender[PLAYER_GER], 0);
  ClearAtomicSurrenderMark(40);  // outside the table: nothing
}

// --- Frozen areas ----------------------------------------------------------------

class FrozenAreaTest : public SurrenderTest {
 protected:
  void SetUp() override {
    SurrenderTest::SetUp();
    // Both flags are set so that changed areas are sent and show up in areasSent. A later test
    // clears the first and expects nothing to be sent.
    gNetGameActive = 1;
    gNetHost = 1;
  }
};

// One world and its expected outcome for area 8. The count is checked apart from the frozen value
// because a thaw does not always drop the conditions.
struct FrozenCase {
  const char* name;
  std::vector<std::vector<uint16_t>> conditions;  // kind, extra, values...
  void (*world)();
  int16_t frozen;     // after the evaluation
  int16_t count;      // conditions kept
};

// Conditions are tested in order up to the first that fails. A thaw normally clears them, but not
// once a kind 5 condition has been reached: {5, then 3 with 1940} thaws and keeps 2, while the
// reverse order fails on the year first and keeps 0. Kind 10 works beside another condition: alone
// it leaves the area unfrozen with its condition kept.
TEST_F(FrozenAreaTest, EachConditionKindHoldsOrThaws) {
  const auto none = [] {};
  const std::vector<FrozenCase> cases = {
      {"1 owner holds", {{1, 0, PLAYER_GER}}, none, 1, 1},
      {"1 owner changed", {{1, 0, PLAYER_GER}}, [] { gAreas[8].owner = PLAYER_UN; }, 0, 0},
      {"2 no war", {{2, 0, 9, PLAYER_GER, 0, 0}}, none, 1, 1},
      {"2 first pair at war", {{2, 0, 9, PLAYER_GER, 0, 0}}, [] { gNations[9].atWar[PLAYER_GER] = 1; }, 0, 0},
      {"2 second pair at war", {{2, 0, 0, PLAYER_GER, 8, PLAYER_UN}}, [] { gNations[8].atWar[PLAYER_UN] = 1; }, 0, 0},
      {"3 year not yet", {{3, 0, 1941}}, none, 1, 1},
      {"3 year come", {{3, 0, 1940}}, none, 0, 0},
      {"4 not hostile", {{4, 0, 9}}, none, 1, 1},
      {"4 hostile", {{4, 0, 9}}, [] { gNations[9].hostile = 1; }, 0, 0},
      {"5 nation holds", {{5, 0, 1, 3}}, none, 1, 1},
      {"5 nation changed keeps the conditions", {{5, 0, 1, 3}}, [] { gAreas[3].nation = 9; }, 0, 1},
      {"5 tested earlier keeps them when a later one fails", {{5, 0, 1, 3}, {3, 0, 1940}}, none, 0, 2},
      {"6 owner of another area", {{6, 0, PLAYER_UN, 5}}, none, 1, 1},
      {"6 that owner changed", {{6, 0, PLAYER_UN, 5}}, [] { gAreas[5].owner = PLAYER_SOV; }, 0, 0},
      {"7 never thaws here", {{7, 0, 3}}, none, 1, 1},
      {"10 alone is never frozen", {{10, 0, PLAYER_GER, PLAYER_SOV}}, none, 0, 1},
      {"10 with another, player in", {{7, 0, 3}, {10, 0, PLAYER_GER, PLAYER_SOV}}, none, 1, 2},
      {"10 with another, player out", {{7, 0, 3}, {10, 0, PLAYER_GER, PLAYER_SOV}},
       [] { gPlayerOut[PLAYER_SOV] = 2; }, 0, 0},
      {"10 player out but another owner", {{7, 0, 3}, {10, 0, PLAYER_UN, PLAYER_SOV}},
       [] { gPlayerOut[PLAYER_SOV] = 2; }, 1, 2},
      {"first failing condition ends the test", {{3, 0, 1940}, {5, 0, 1, 3}}, none, 0, 0},
      {"no conditions", {}, none, 0, 0},
      {"a frozen value of 2 is kept", {{7, 0, 3}}, [] { gAreas[8].frozen = 2; }, 2, 1},
  };
  for (const FrozenCase& c : cases) {
    SetUp();
    // Set before the case's own change, so that the case with a frozen value of 2 can replace it.
    gAreas[8].frozen = 1;
    for (const auto& k : c.conditions) {
      // Missing values are filled with 0, so {7, 0, 3} becomes kind 7 with values 3, 0, 0, 0 and
      // extra 0. Kind and extra are read without a size check, so a row needs at least two
      // numbers.
      Condition(8, k[0], {k.size() > 2 ? k[2] : uint16_t{0}, k.size() > 3 ? k[3] : uint16_t{0},
                          k.size() > 4 ? k[4] : uint16_t{0}, k.size() > 5 ? k[5] : uint16_t{0}}, k[1]);
    }
    c.world();
    EvaluateFrozenAreas();
    EXPECT_EQ(gAreas[8].frozen, c.frozen) << c.name;
    EXPECT_EQ(gAreas[8].frozenCount, c.count) << c.name;
    // A thaw is announced unless the area had no conditions or just a single one of kind 10. Kind
    // 5 keeps its conditions but is still announced, so the count left over cannot be used to
    // decide this.
    const bool thawedWithConditions = c.frozen == 0 && !c.conditions.empty() &&
                                      !(c.conditions.size() == 1 && c.conditions[0][0] == 10);
    if (thawedWithConditions) {
      EXPECT_EQ(Messages(), (std::vector<std::u16string>{u"Norway is no longer frozen."})) << c.name;
      EXPECT_EQ(gEndLog.logLines, Messages()) << c.name;
      EXPECT_EQ(gEndLog.videos, (std::vector<std::vector<int32_t>>{{4, 8, 0}})) << c.name;
    } else {
      EXPECT_TRUE(Messages().empty()) << c.name;
    }
    // An area with conditions is sent even when it stays frozen, so this check does not depend on
    // the outcome.
    if (!c.conditions.empty()) {
      EXPECT_TRUE(Contains(gEndLog.areasSent, 8)) << c.name;
    }
    TearDown();
  }
}

TEST_F(FrozenAreaTest, AGarrisonConditionThawsAtTheGarrisonPlayersProductionStart) {
  // Norway stays frozen while Germany keeps two land units in Poland (3).
  gAreas[8].frozen = 1;
  // The values ask for 2 land units in area 3, and the extra field names Germany as the player who
  // has to keep them there.
  Condition(8, 8, {3, 2, 0, 0}, PLAYER_GER);
  Make(UNIT_INFANTRY, PLAYER_GER, 3);
  // One infantry is too few, but outside phase 3 the shortage does not thaw Norway. The demand
  // itself is already written to area 3.
  gPhase = 2;
  gCurrentPlayer = PLAYER_GER;
  EvaluateFrozenAreas();
  EXPECT_EQ(gAreas[8].frozen, 1);
  EXPECT_EQ(gAreas[3].garrisonReq, 2);
  EXPECT_EQ(gAreas[3].garrisonFloor, 2u);
  gPhase = 3;
  // The phase is right but the turn belongs to another player, so the shortage still has no
  // effect.
  gCurrentPlayer = PLAYER_UN;
  EvaluateFrozenAreas();
  EXPECT_EQ(gAreas[8].frozen, 1);
  gCurrentPlayer = PLAYER_GER;
  // The second land unit arrives before Germany's own phase 3 is evaluated, so 2 of 2 are present
  // and Norway stays frozen.
  Make(UNIT_ARMOR, PLAYER_GER, 3);
  EvaluateFrozenAreas();
  EXPECT_EQ(gAreas[8].frozen, 1);
  gAreas[3].owner = PLAYER_UN;  // Poland lost: no garrison asked of Germany, and the condition fails
  EvaluateFrozenAreas();
  EXPECT_EQ(gAreas[3].garrisonReq, 0);
  EXPECT_EQ(gAreas[8].frozen, 0);
  EXPECT_EQ(gAreas[8].frozenCount, 0);
}

TEST_F(FrozenAreaTest, AGarrisonConditionThawsWithTooFewUnits) {
  gAreas[8].frozen = 1;
  Condition(8, 8, {3, 2, 0, 0}, PLAYER_GER);
  Make(UNIT_INFANTRY, PLAYER_GER, 3);
  // Two units stand in the area, but one land unit against a demand of 2 fails the condition.
  Make(UNIT_FIGHTER, PLAYER_GER, 3);  // not a land unit
  gPhase = 3;
  gCurrentPlayer = PLAYER_GER;
  EvaluateFrozenAreas();
  EXPECT_EQ(gAreas[8].frozen, 0);
}

TEST_F(FrozenAreaTest, AKind9AreaIsMarkedWhenAListedAreaIsNotFrozen) {
  gAreas[8].frozen = 1;
  // The values are unsigned, so -3 needs the cast. It is skipped as an entry, and areas 10 and 2
  // decide.
  Condition(8, 9, {static_cast<uint16_t>(-3), 10, 2, 0});
  gAreas[10].frozen = 1;
  Condition(10, 7, {4});
  gAreas[2].frozen = 1;
  Condition(2, 7, {4});
  EvaluateFrozenAreas();
  EXPECT_EQ(gAreas[8].frozen, 1);  // 10 and 2 frozen, the negative entry skipped
  // An area without conditions thaws at the next evaluation. Area 8 is expected to show the mark
  // of 2 after that same call, not one call later.
  gAreas[2].frozenCount = 0;       // 2 thaws
  EvaluateFrozenAreas();
  EXPECT_EQ(gAreas[8].frozen, 2);
  EvaluateFrozenAreas();
  EXPECT_EQ(gAreas[8].frozen, 2);  // stays marked
}

TEST_F(FrozenAreaTest, TheBalticAreaFollowsTheSovietBorder) {
  // Areas 94 and 114 lie beyond the small map of the fixture, so the count has to be raised for an
  // evaluation to reach them.
  gAreaCount = 115;
  MakeArea(94, PLAYER_SOV, 2, 8);
  MakeArea(114, PLAYER_SOV, 2, 8);
  Name(94, u"Baltic");
  gAreas[114].frozen = 1;
  // Kind 7 does not thaw by evaluation, so area 114 stays frozen throughout. Area 94 has no
  // condition of its own and would otherwise count as unfrozen.
  Condition(114, 7, {1});
  EvaluateFrozenAreas();
  EXPECT_EQ(gAreas[94].frozen, 1);
  EXPECT_TRUE(Contains(gEndLog.areasSent, 94));
  // Not Soviet: it keeps what it had before.
  gAreas[94].owner = PLAYER_GER;
  gAreas[94].frozen = 0;
  EvaluateFrozenAreas();
  EXPECT_EQ(gAreas[94].frozen, 0);
  gAreas[94].owner = PLAYER_SOV;
  EvaluateFrozenAreas();
  ASSERT_EQ(gAreas[94].frozen, 1);
  // The Soviet Union at war with Germany thaws it.
  gNations[8].atWar[PLAYER_GER] = 1;
  // Drops earlier messages so that the comparison below sees the thaw alone.
  ClearMessages();
  EvaluateFrozenAreas();
  EXPECT_EQ(gAreas[94].frozen, 0);
  EXPECT_EQ(Messages(), (std::vector<std::u16string>{u"Baltic is no longer frozen."}));
  EXPECT_EQ(gEndLog.videos.back(), (std::vector<int32_t>{4, 94, 0}));
}

TEST_F(FrozenAreaTest, OutsideANetworkGameNothingIsSent) {
  gNetGameActive = 0;
  gAreas[8].frozen = 1;
  Condition(8, 3, {1940});
  EvaluateFrozenAreas();
  // The thaw itself does not depend on the network; sending the area does.
  EXPECT_EQ(gAreas[8].frozen, 0);
  EXPECT_TRUE(gEndLog.areasSent.empty());
}

TEST_F(FrozenAreaTest, AnAttackThawsItsLinkGroupButNotMembersOfTheAttackersSide) {
  // Group 5: Norway (8) and Paris (10) of Germany, Belgium (9) of the Western
  // Allies, Scotland (6) neutral; group 6: Poland (3).
  for (uint32_t a : {8u, 9u, 10u, 6u}) {
    gAreas[a].frozen = 1;
    // The value 5 is the link group shared by these four areas. Area 3 gets 6 and so stays out of
    // the thaw.
    Condition(a, 7, {5});
  }
  gAreas[6].owner = PLAYER_NEU;
  Name(6, u"Scotland");
  gAreas[3].frozen = 1;
  Condition(3, 7, {6});
  // The Western Allies attack area 8, and the thaw spreads through group 5 to 10 and 6. Area 9
  // belongs to the attacker and keeps both its frozen state and its condition.
  UnfreezeOnAttack(8, PLAYER_UN);
  EXPECT_EQ(gAreas[8].frozen, 0);
  EXPECT_EQ(gAreas[10].frozen, 0);
  EXPECT_EQ(gAreas[6].frozen, 0);
  EXPECT_EQ(gAreas[9].frozen, 1);
  EXPECT_EQ(gAreas[9].frozenCount, 1);
  EXPECT_EQ(gAreas[3].frozen, 1);
  // Scotland has a name and thaws too, yet it is missing here because a neutral area gives no
  // message. The order is that of the area numbers.
  EXPECT_EQ(Messages(), (std::vector<std::u16string>{u"Norway is no longer frozen.",
                                                      u"Paris is no longer frozen."}));
  for (uint32_t a : {8u, 10u, 6u}) EXPECT_TRUE(Contains(gEndLog.areasSent, a)) << a;
  EXPECT_FALSE(Contains(gEndLog.areasSent, 9));
  EXPECT_TRUE(Contains(gEndLog.redrawn, 6));
}

TEST_F(FrozenAreaTest, AnAttackThawsAnAreaWithOtherConditions) {
  gAreas[10].frozen = 1;
  // The year has not come, so an evaluation would leave Paris frozen. The attack overrides the
  // condition and clears it.
  Condition(10, 3, {1950});
  UnfreezeOnAttack(10, PLAYER_UN);
  EXPECT_EQ(gAreas[10].frozen, 0);
  EXPECT_EQ(gAreas[10].frozenCount, 0);
  EXPECT_EQ(Messages(), (std::vector<std::u16string>{u"Paris is no longer frozen."}));
  EXPECT_EQ(gEndLog.videos, (std::vector<std::vector<int32_t>>{{4, 10, 0}}));
  // A neutral area thaws without a word.
  ClearMessages();
  gAreas[6].owner = PLAYER_NEU;
  gAreas[6].frozen = 1;
  Condition(6, 3, {1950});
  UnfreezeOnAttack(6, PLAYER_GER);
  EXPECT_EQ(gAreas[6].frozen, 0);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(FrozenAreaTest, TheGameLayerReachesTheEvaluationOnceTheRulesAreInstalled) {
  // The game layer calls through a hook table, so this checks that installing the rules puts this
  // very function there.
  InstallRulesHooks();
  EXPECT_EQ(gGameHooks.EvaluateFrozenAreas, &EvaluateFrozenAreas);
}

}  // namespace

namespace {

// The owner the history shows for the area at the latest recorded time.
int32_t HistoryOwner(uint32_t area) {
  // Seeks to the largest time of the range, past what these tests record. Seeking on every call
  // matters, because shownOwner holds the state of the last seek and would miss owners recorded
  // since.
  ReplaySeek(INT16_MAX, false);
  return static_cast<int32_t>(gReplayRecorder.shownOwner[area]);
}

// Every change of an area's owner is in the history: the hand-over of a
// surrendered player's areas and the Vichy hand-over.
TEST_F(SurrenderTest, TheHandOversOfASurrenderAreRecordedInTheHistory) {
  InitReplayRecorder();
  gAreas[3].nation = 8;
  gAreas[6].owner = PLAYER_NEU;
  gAreas[6].nation = 21;
  // Records the starting owners as a baseline. The check below confirms that area 1 is shown as
  // German before the surrender, so a later change must come from the hand-over.
  RecordTurnStartHistory(PLAYER_GER);
  EXPECT_EQ(HistoryOwner(1), static_cast<int32_t>(PLAYER_GER));
  Entry(0, 10, 1);
  // Written by hand and not by a hand-over, which is why area 10 is absent from the list compared
  // below.
  gAreas[10].owner = PLAYER_SOV;
  CheckPlayerSurrender(PLAYER_GER);
  ASSERT_NE(IsPlayerOut(PLAYER_GER), 0);
  for (uint32_t a : {1u, 2u, 3u, 6u, 8u}) {
    EXPECT_EQ(HistoryOwner(a), static_cast<int32_t>(gAreas[a].owner)) << "area " << a;
  }
  EXPECT_EQ(HistoryOwner(6), static_cast<int32_t>(PLAYER_UN));
  FreeReplayRecorder();
}

}  // namespace

namespace {

// After a battle the computer opponent asks for the frozen status of both
// sides: an area frozen while another area keeps its owner thaws once a
// battle changed that owner; no player, no evaluation.
TEST_F(FrozenAreaTest, TheFrozenStatusOfAPlayerThawsAnAreaWhoseConditionFailed) {
  gAreas[8].frozen = 1;
  // Norway stays frozen while the Western Allies own area 5. Giving that area to the Soviet Union
  // makes the condition fail.
  Condition(8, 6, {PLAYER_UN, 5, 0, 0}, 0);
  UpdateFrozenStatus(PLAYER_GER);
  EXPECT_EQ(gAreas[8].frozen, 1);
  gAreas[5].owner = PLAYER_SOV;
  // The condition has already failed at this point, so Norway staying frozen shows that these
  // player values cause no evaluation.
  for (uint32_t none : {PLAYER_NONE, 7u}) {
    UpdateFrozenStatus(none);
    EXPECT_EQ(gAreas[8].frozen, 1) << none;
  }
  UpdateFrozenStatus(PLAYER_GER);
  EXPECT_EQ(gAreas[8].frozen, 0);
  EXPECT_EQ(Messages(), (std::vector<std::u16string>{u"Norway is no longer frozen."}));
}

// The areas a surrender hands over change owner: the distances that read
// who held them are searched anew.
TEST_F(SurrenderTest, ASurrenderClearsTheDistancesOfTheAreasHandedOver) {
  ClearAllAreaDistances();
  // These searches fill the cache for both move modes. They must find a distance above 0, or the
  // zeros checked at the end would prove nothing.
  ASSERT_GT(AreaDistance(1, 2, MOVE_MODE_ANY, 0, 0), 0);
  ASSERT_GT(AreaDistance(1, 2, MOVE_MODE_STRATEGIC, 0, 0), 0);
  // Called directly, without the area rule, since only the effects of the hand-over matter here.
  SurrenderPlayer(PLAYER_GER);
  ASSERT_NE(gAreas[1].owner, PLAYER_GER);
  // Reads what is stored without searching, so 0 means the entry was cleared. AreaDistance would
  // search again and hide that.
  EXPECT_EQ(CachedAreaDistance(1, 2, MOVE_MODE_ANY), 0);
  EXPECT_EQ(CachedAreaDistance(1, 2, MOVE_MODE_STRATEGIC), 0);
}

}  // namespace
