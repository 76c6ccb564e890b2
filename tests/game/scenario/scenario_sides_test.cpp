/*
 * Checks the scenario keywords for nations, players, war readiness and Vichy by running single
 * lines through the keyword table and then reading the global game tables. Lines name their
 * targets by id, and the tests pin down the limits: ids out of range change nothing, lists stop
 * when they are full, and numbers too wide for a field lose their high bits. Most Vichy lines
 * carry no entry number and act on the entry opened by the last accepted VICHY_SETUP, so their
 * order matters. That current entry belongs to the file being read, while the game tables outlive
 * it.
 */
#include <cstring>
#include <functional>
#include <string>

#include "game/records/records.h"
#include "tests/game/scenario_family_fixture.h"

namespace {

// Drops the high byte of each character, which loses nothing for the ASCII lines used here. It
// only serves to make failure messages readable.
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

class SideKeywordsTest : public ScenarioFamilyTest {
 protected:
  // A true result says that the line was handled, not that its values were taken: lines with
  // refused ids return true as well. Tests must look at the tables to see what happened.
  bool Side(const std::u16string& text) { return Run(SideKeywords(), text); }
};

// One line and the field it must set.
struct ScalarCase {
  const char16_t* line;
  // A function and not a value, because the list of cases is built before any line has run and the
  // field has to be read afterwards.
  std::function<int64_t()> field;
  int64_t expected;
};

TEST_F(SideKeywordsTest, ScalarKeywordsSetTheirTargets) {
  // Lets the cases write USA where a nation or player number is expected: SECURITY,USA,7 must then
  // land in slot 4.
  AddSymbol(&symbols, u"USA", 4);
  // Several numbers are too wide on purpose. 70000 keeps its low 16 bits, 4464; 300 keeps its low
  // byte, 44; 260 becomes 4. Some cases check several fields at once: the three START_USA values
  // of 15 add up to 45, HOSTILE sets two flags of 1, and status 10 with leaning 6 reads as 10 * 10
  // + 6 = 106.
  const ScalarCase cases[] = {
      {u"DATE,9,1939", [] { return gMonth; }, 9},
      {u"DATE,9,1939", [] { return gYear; }, 1939},
      {u"WINTER,70000", [] { return gWinter; }, 70000 & 0xffff},
      {u"SCEN_ID,12", [] { return gScenarioId; }, 12},
      {u"NATION_MAX,31", [] { return gNationCount; }, 31},
      {u"SUPPLY_HELP_MAX,-3", [] { return gSupplyHelpMax; }, -3},
      {u"SECURITY,USA,7", [] { return gSecurity[4]; }, 7},
      {u"SIGINT,6,9", [] { return gSigint[6]; }, 9},
      {u"SPY,1,3,25", [] { return gSpies[1][3]; }, 25},
      {u"WAR_READINESS_START_USA,15", [] { return gWarReadinessUS[0] + gWarReadinessUS[1] + gWarReadinessUS[2]; }, 45},
      {u"WAR_READINESS_START_SOV,7", [] { return gWarReadinessSoviet[2]; }, 7},
      {u"WR_CHANCE_PER_TRS,300,4", [] { return gWarReadinessRules.chancePerTrs[0]; }, 300 & 0xff},
      {u"WR_CHANCE_PER_TRS,300,4", [] { return gWarReadinessRules.chancePerTrs[1]; }, 4},
      {u"WR_ADJUST_DEFINE,31,-5,260", [] { return gWrAdjustTable.first[31]; }, -5},
      {u"WR_ADJUST_DEFINE,31,-5,260", [] { return gWrAdjustTable.second[31]; }, 4},
      {u"VICHY_CREATED,257", [] { return gVichyCreated; }, 1},
      {u"PARTITION_VIOLATED,1", [] { return gPartitionViolated; }, 1},
      {u"EVENT,199,3", [] { return gEventFlags[199]; }, 3},
      {u"NATION_PLAYER,49,USA", [] { return gNations[49].controller; }, 4},
      {u"NATION_PLAYER,49,USA", [] { return gNations[49].originalController; }, 4},
      {u"HOSTILE,0,6", [] { return gNations[0].hostile + gNations[0].atWar[6]; }, 2},
      {u"NEUTRAL_STATUS,12,10,6", [] { return gNeutralStatus.status[12] * 10 + gNeutralStatus.leaning[12]; }, 106},
  };
  for (const ScalarCase& c : cases) {
    // Clearing before each case keeps a value left by an earlier line from passing for this one.
    // The symbols are not game tables and stay defined, which the USA cases rely on.
    ClearGameTables();
    ASSERT_TRUE(Side(c.line)) << Narrow(c.line);
    EXPECT_EQ(c.field(), c.expected) << Narrow(c.line);
  }
}

TEST_F(SideKeywordsTest, OutOfRangeIdsLeaveEveryTableAlone) {
  // Most lines sit just outside a limit, such as 50 for a nation, 7 for a player or 200 for an
  // event. Others leave out a needed field, and some use 0 where 0 is not a valid id. NATION_MAX
  // takes neither 0 nor 51.
  const char16_t* lines[] = {
      u"NATION_MAX,0",         u"NATION_MAX,51",          u"SECURITY,7,5",        u"SIGINT,-1,5",
      u"SPY,1,7,5",            u"SPY,-1,1,5",             u"WR_ADJUST_DEFINE,32,1,1", u"WR_ADJUST_DEFINE,-1,1,1",
      u"EVENT,200,1",          u"EVENT,-1,1",             u"NATION_PLAYER,50,1",  u"NATION_PLAYER,-1,1",
      u"HOSTILE,50,1",         u"HOSTILE,1,7",            u"NEUTRAL_STATUS,50,1,1", u"NEUTRAL_STATUS,1,11,1",
      u"NEUTRAL_STATUS,1,1,7", u"NATION_NAME,50,Atlantis", u"NATION_NAME,3",      u"FACMULT,0,1,1",
      u"FACMULT,50,1,1",       u"PLAYER_LIST,0,3",        u"PLAYER_LIST,7,3",     u"PLAYER_LIST,1",
      u"ALLY_LIST,7,1",        u"ALLY_LIST,-1,1",         u"ALLY_LIST,1",         u"GIFT,1,7,5,10",
      u"GIFT,0,1,5,10",        u"GIFT,1,1,0,10",          u"GIFT,1,1,5,0",        u"SUPPLY_HELP,0,1,1,5",
      u"SUPPLY_HELP,7,1,1,5",  u"VICHY_SETUP,0,1,1,1",    u"VICHY_SETUP,1,50,1,1", u"VICHY_SETUP,1,1,50,1",
      u"VICHY_SETUP,1,1,1,500", u"VICHY_SETUP,1,1,1,0",
  };
  // The whole block is compared byte by byte, so a write that slips into a neighbouring field is
  // caught too, not only one to the field the line names.
  static GameStateBlock before;
  std::memcpy(&before, &gGameState, sizeof before);
  for (const char16_t* l : lines) EXPECT_TRUE(Side(l)) << Narrow(l);
  EXPECT_EQ(std::memcmp(&before, &gGameState, sizeof before), 0);
  for (const NationRecord& n : gNations) {
    EXPECT_EQ(n.controller, 0u);
    EXPECT_EQ(n.hostile, 0);
    EXPECT_EQ(n.facMultCount, 0);
  }
  for (const PlayerStateRecord& p : gPlayerStates) {
    EXPECT_EQ(p.gift.giver, 0u);
    EXPECT_EQ(p.supplyHelpCount, 0u);
  }
  // If id 50 were pulled back to the last slot instead of being refused, its name would turn up
  // here.
  EXPECT_EQ(gNationNames[49][0], 0);
  // The refused VICHY_SETUP lines must not open an entry either, or later Vichy lines would have
  // something to write to.
  EXPECT_EQ(state.currentVichyEntry, -1);
}

TEST_F(SideKeywordsTest, PlayerListSkipsBadNationsButCountsTheirField) {
  // The two list tables hold the first and second nation of a player by position in the line. 7 is
  // the third field after the player, so it gets its owner in gNationPlayer but no place in either
  // list.
  EXPECT_TRUE(Side(u"PLAYER_LIST,1,3,60,7"));
  EXPECT_EQ(gPlayerList[1], 3);
  EXPECT_EQ(gPlayerList2[1], 0);   // 60 took the second place
  EXPECT_EQ(gNationPlayer[3], 1);
  EXPECT_EQ(gNationPlayer[7], 1);
  EXPECT_TRUE(Side(u"PLAYER_LIST,2,4,5"));
  EXPECT_EQ(gPlayerList[2], 4);
  EXPECT_EQ(gPlayerList2[2], 5);
  EXPECT_EQ(gNationPlayer[5], 2);
}

TEST_F(SideKeywordsTest, AllyListSetsEachValidPlayer) {
  // The first field is the value to store and the others are players. 9 is skipped without ending
  // the line, so player 3 after it is still set. A first field of 0 is valid too and takes a
  // player back to 0.
  EXPECT_TRUE(Side(u"ALLY_LIST,2,1,9,3"));
  EXPECT_EQ(gAllyList[1], 2);
  EXPECT_EQ(gAllyList[3], 2);
  EXPECT_EQ(gAllyList[2], 0);
  EXPECT_TRUE(Side(u"ALLY_LIST,0,3"));
  EXPECT_EQ(gAllyList[3], 0);
}

TEST_F(SideKeywordsTest, NationNameIsCutTo31Characters) {
  const std::u16string name(40, u'x');
  EXPECT_TRUE(Side(u"NATION_NAME,5," + name));
  EXPECT_EQ(std::u16string(gNationNames[5]), name.substr(0, 31));
  // Trailing blanks are removed, and the shorter name fully replaces the 31 characters stored
  // before it.
  EXPECT_TRUE(Side(u"NATION_NAME,5,Poland  "));
  EXPECT_EQ(std::u16string(gNationNames[5]), u"Poland");
}

TEST_F(SideKeywordsTest, FacmultAppendsUpToFiveRules) {
  // The fields are nation, value, kind and then parameters. Eleven parameters are given and ten
  // are kept. The shorter line below leaves its parameters at 0.
  EXPECT_TRUE(Side(u"FACMULT,8,150,2,1,2,3,4,5,6,7,8,9,10,11"));
  EXPECT_TRUE(Side(u"FACMULT,8,90,3"));
  const NationRecord& n = gNations[8];
  ASSERT_EQ(n.facMultCount, 2);
  EXPECT_EQ(n.facMultValues[0], 150);
  EXPECT_EQ(n.facMultKinds[0], 2);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(n.facMultParams[0][k], k + 1);
  EXPECT_EQ(n.facMultValues[1], 90);
  EXPECT_EQ(n.facMultParams[1][0], 0);
  // Two rules are stored already, so these four lines would make six. The fifth takes index 4 and
  // the last one is dropped.
  for (int i = 0; i < 4; ++i) Side(u"FACMULT,8,1,1");
  EXPECT_EQ(gNations[8].facMultCount, 5);
  EXPECT_EQ(gNations[8].facMultValues[4], 1);
  EXPECT_EQ(gNations[9].facMultCount, 0);   // the sixth rule went nowhere
}

TEST_F(SideKeywordsTest, GiftFillsTheRuleAndItsStopLists) {
  // The fields are giver, receiver, area, amount, end year and end month, then the stop lists. A 1
  // stands before each stop nation, here 12 and 14, while a single 2 turns all that follows into
  // stop areas, here 30 and 31.
  EXPECT_TRUE(Side(u"GIFT,4,3,120,25,1943,6,1,12,1,14,2,30,31"));
  const GiftRule& g = gPlayerStates[3].gift;
  EXPECT_EQ(g.giver, 4u);
  EXPECT_EQ(g.amount, 25u);
  EXPECT_EQ(g.destArea, 120u);
  EXPECT_EQ(g.endYear, 1943u);
  EXPECT_EQ(g.endMonth, 6u);
  EXPECT_EQ(g.stopNations[0], 12);
  EXPECT_EQ(g.stopNations[1], 14);
  EXPECT_EQ(g.stopNations[2], 0);
  EXPECT_EQ(g.stopAreas[0], 30);
  EXPECT_EQ(g.stopAreas[1], 31);
  // A second line with a marker 3 keeps the lists; a new list starts at 0.
  EXPECT_TRUE(Side(u"GIFT,4,3,121,5,1944,1,3,99"));
  EXPECT_EQ(g.destArea, 121u);
  EXPECT_EQ(g.stopNations[1], 14);
  EXPECT_EQ(g.stopAreas[0], 30);
  // A new list writes from slot 0 but does not clear the rest, so 20 replaces 12 while 14 from the
  // first line stays in slot 1.
  EXPECT_TRUE(Side(u"GIFT,4,3,121,5,1944,1,1,20"));
  EXPECT_EQ(g.stopNations[0], 20);
  EXPECT_EQ(g.stopNations[1], 14);
}

TEST_F(SideKeywordsTest, GiftListsDropEntriesPastTheirRoom) {
  std::u16string line = u"GIFT,1,2,3,4,0,0";
  // Each stop nation equals its position, so slot 7 must hold 7. The loop gives ten of them, and
  // the next one gives twelve areas, 40 to 49 and then 40 and 41 again, of which the first ten are
  // checked at both ends.
  for (int i = 0; i < 10; ++i) line += u",1," + std::u16string(1, u'0' + i);
  line += u",2";
  for (int i = 0; i < 12; ++i) line += u",4" + std::u16string(1, u'0' + i % 10);
  EXPECT_TRUE(Side(line));
  const GiftRule& g = gPlayerStates[2].gift;
  EXPECT_EQ(g.stopNations[7], 7);
  EXPECT_EQ(g.stopAreas[0], 40);
  EXPECT_EQ(g.stopAreas[9], 49);
  EXPECT_EQ(g.endYear, 0u);   // the lists stayed inside the rule
}

TEST_F(SideKeywordsTest, SupplyHelpAppendsUpToTenEntries) {
  EXPECT_TRUE(Side(u"SUPPLY_HELP,4,-1942,3,10,11,12"));
  const PlayerStateRecord& p = gPlayerStates[4];
  ASSERT_EQ(p.supplyHelpCount, 1u);
  // Read back as a signed 16-bit number, to show that the minus sign of the date is kept.
  EXPECT_EQ(static_cast<int16_t>(p.supplyHelpDateBound[0]), -1942);
  EXPECT_EQ(p.supplyHelpWeight[0], 3);
  EXPECT_EQ(p.supplyHelpAreas[0].areas[0], 10);
  EXPECT_EQ(p.supplyHelpAreas[0].areas[2], 12);
  EXPECT_EQ(p.supplyHelpAreas[0].areas[3], 0);
  // With the entry above, these twelve lines would make thirteen, and ten are kept. Each also
  // names twelve areas: the tenth goes to index 9, and 11 must not run on into the unused field.
  for (int i = 0; i < 12; ++i) Side(u"SUPPLY_HELP,4,0,1,1,2,3,4,5,6,7,8,9,10,11,12");
  EXPECT_EQ(p.supplyHelpCount, 10u);
  EXPECT_EQ(p.supplyHelpAreas[9].areas[9], 10);
  EXPECT_EQ(p.supplyHelpAreas[9].unused[0], 0);
  EXPECT_EQ(p.supplyHelpWeight[0], 3);   // the first entry kept its values
}

TEST_F(SideKeywordsTest, WarReadinessRulesTakeTheLowBitsOfTheirFields) {
  // The first four fields go to 16-bit values and the last four to bytes. 70000 therefore becomes
  // 4464, 264 becomes 8, and the -1 of the per-turn line reads back as 255.
  RunAll(SideKeywords(), {u"WAR_READINESS_USA,1,2,70000,4,5,6,7,264", u"WAR_READINESS_SOV,11,12,13,14,15,16,17,18",
                          u"WR_PER_TURN_USA,1,2,3,4,5,6,7", u"WR_PER_TURN_SOV,7,6,5,4,3,2,-1"});
  const WarReadinessRules& r = gWarReadinessRules;
  EXPECT_EQ(r.usa[2], 70000 & 0xffff);
  EXPECT_EQ(r.usa[3], 4);
  EXPECT_EQ(r.usaBytes[0], 5);
  EXPECT_EQ(r.usaBytes[3], 8);
  EXPECT_EQ(r.sov[0], 11);
  EXPECT_EQ(r.sovBytes[3], 18);
  EXPECT_EQ(r.perTurnUsa[6], 7);
  EXPECT_EQ(r.perTurnSov[0], 7);
  EXPECT_EQ(r.perTurnSov[6], 255);
  EXPECT_EQ(r.chancePerTrs[0], 0);   // the neighbour rule is untouched
}

TEST_F(SideKeywordsTest, VichyLinesFillTheCurrentEntry) {
  // VICHY_SETUP has to come first, since it opens the entry that the other lines fill. For most of
  // them the first field is the index and the second the value. VICHY_KILL and VICHY_IGNORE have
  // no value and store 1.
  RunAll(SideKeywords(), {u"VICHY_SETUP,4,7,30,101", u"VICHY_CONVERT,5,60", u"VICHY_SAVE,22,3", u"VICHY_KILL,499",
                          u"VICHY_IGNORE,12", u"VICHY_PLAYER,101,1,9", u"VICHY_MESSAGE,France falls/ again"});
  ASSERT_EQ(gVichyTable.count, 1u);
  EXPECT_EQ(state.currentVichyEntry, 0);
  const VichyEntry& v = gVichyTable.entries[0];
  EXPECT_EQ(v.player, 4);
  EXPECT_EQ(v.nation, 7);
  EXPECT_EQ(v.value, 30);
  EXPECT_EQ(v.area, 101);
  EXPECT_EQ(v.convert[5], 60);
  EXPECT_EQ(v.save[22], 3);
  EXPECT_EQ(v.kill[499], 1);
  EXPECT_EQ(v.ignore[12], 1);
  EXPECT_EQ(v.areaPlayer[101], 1);
  EXPECT_EQ(v.areaValue[101], 9);
  EXPECT_EQ(std::u16string(v.message), u"France falls");   // one field, cut at the separator
  // Out-of-range ids are refused.
  RunAll(SideKeywords(), {u"VICHY_CONVERT,23,1", u"VICHY_CONVERT,0,1", u"VICHY_KILL,500", u"VICHY_KILL,0",
                          u"VICHY_PLAYER,5,7,1", u"VICHY_PLAYER,500,1,1"});
  // Here the area, 5, is valid but the player, 7, is not, so both parts of the line have to be
  // checked before anything is stored.
  EXPECT_EQ(v.areaPlayer[5], 0);
  EXPECT_EQ(v.kill[0], 0);
  EXPECT_EQ(v.convert[0], 0);
  EXPECT_EQ(gVichyTable.value, 0u);
}

TEST_F(SideKeywordsTest, NinthVichySetupIsIgnoredAndLaterLinesActOnTheEighth) {
  // The setups use nations 1 to 9, so the entry at index 7 must hold nation 8. The ninth line is
  // still handled, but it neither adds an entry nor moves the current one, and the VICHY_KILL
  // below lands in the eighth.
  for (int i = 1; i <= 9; ++i) EXPECT_TRUE(Side(u"VICHY_SETUP,1," + std::u16string(1, u'0' + i) + u",1,5"));
  EXPECT_EQ(gVichyTable.count, 8u);
  EXPECT_EQ(state.currentVichyEntry, 7);
  EXPECT_EQ(gVichyTable.entries[7].nation, 8);
  EXPECT_TRUE(Side(u"VICHY_KILL,44"));
  EXPECT_EQ(gVichyTable.entries[7].kill[44], 1);
}

TEST_F(SideKeywordsTest, VichyLinesWithoutASetupInTheirFileAreIgnored) {
  EXPECT_TRUE(Side(u"VICHY_SETUP,1,2,3,4"));
  // The entry made above stays in the table, and only the current index is forgotten. If that
  // index were kept, the three lines would change entry 0, which is what the checks look at.
  NewFile();   // an included file starts without a current entry
  RunAll(SideKeywords(), {u"VICHY_KILL,44", u"VICHY_MESSAGE,x", u"VICHY_CONVERT,5,1"});
  EXPECT_EQ(gVichyTable.entries[0].kill[44], 0);
  EXPECT_EQ(gVichyTable.entries[0].message[0], 0);
  EXPECT_EQ(gVichyTable.entries[0].convert[5], 0);
}

TEST_F(SideKeywordsTest, LongVichyMessageStaysInsideItsEntry) {
  EXPECT_TRUE(Side(u"VICHY_SETUP,1,2,3,4"));
  // The keyword and its comma take 14 characters of the line, which leaves 1534 - 14 = 1520 for
  // the message. The next entry is checked as well, because a longer copy could run into it.
  EXPECT_TRUE(Side(u"VICHY_MESSAGE," + std::u16string(1600, u'm')));
  const VichyEntry& v = gVichyTable.entries[0];
  EXPECT_EQ(std::u16string(v.message).size(), 1520u);   // the rest of the 1534-character line
  EXPECT_EQ(gVichyTable.entries[1].player, 0);
}

TEST_F(SideKeywordsTest, TableHoldsEveryKeywordOfTheFamily) {
  const char16_t* keywords[] = {
      u"FACMULT", u"VICHY_SETUP", u"VICHY_CONVERT", u"VICHY_SAVE", u"VICHY_KILL", u"VICHY_IGNORE",
      u"VICHY_PLAYER", u"VICHY_MESSAGE", u"DATE", u"WINTER", u"NATION_PLAYER", u"NEUTRAL_STATUS",
      u"SECURITY", u"SIGINT", u"SPY", u"WAR_READINESS_USA", u"WAR_READINESS_SOV", u"WAR_READINESS_START_USA",
      u"WAR_READINESS_START_SOV", u"WR_PER_TURN_USA", u"WR_PER_TURN_SOV", u"WR_ADJUST_DEFINE",
      u"WR_CHANCE_PER_TRS", u"VICHY_CREATED", u"PARTITION_VIOLATED", u"EVENT", u"HOSTILE", u"SCEN_ID",
      u"PLAYER_LIST", u"ALLY_LIST", u"NATION_MAX", u"NATION_NAME", u"SUPPLY_HELP_MAX", u"SUPPLY_HELP", u"GIFT",
  };
  for (const char16_t* k : keywords) EXPECT_NE(FindKeywordAction(SideKeywords(), k), nullptr) << Narrow(k);
  // Each listed keyword is found above, so equal sizes mean that the table has no others. A
  // keyword added to the family must be added to this list too.
  EXPECT_EQ(SideKeywords().size(), std::size(keywords));
  for (const ScenarioKeyword& k : SideKeywords()) EXPECT_FALSE(k.needsRegion);
}

}  // namespace
