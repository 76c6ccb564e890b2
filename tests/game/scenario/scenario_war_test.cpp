/*
 * Drives single war keyword lines through their actions and checks what lands in the global
 * tables. War and RunAll split a line, give it to the matching action and report only that a
 * keyword matched, so a refused line still returns true and the refusal shows only in the table.
 * The fixture clears the tables before a test, but lines within one test build on each other, so
 * their order decides which row or slot is read.
 */
#include <cstring>
#include <string>

#include "game/records/records.h"
#include "tests/game/scenario_family_fixture.h"

namespace {

// Cuts each UTF-16 unit to a char, which keeps the text intact only for ASCII such as the keywords
// printed on failure.
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

class WarKeywordsTest : public ScenarioFamilyTest {
 protected:
  bool War(const std::u16string& text) { return Run(WarKeywords(), text); }
};

TEST_F(WarKeywordsTest, DeclareWarAppendsWhileTheLineAndTableHaveRoom) {
  EXPECT_TRUE(War(u"DECLARE_WAR,1,3,1941,6"));
  ASSERT_EQ(gDeclareWarTable.count, 1u);
  // The first index is the field and the second the row, so fields[0][15] below is the first field
  // of the sixteenth row.
  EXPECT_EQ(gDeclareWarTable.fields[0][0], 1);
  EXPECT_EQ(gDeclareWarTable.fields[1][0], 3);
  EXPECT_EQ(gDeclareWarTable.fields[2][0], 1941);
  EXPECT_EQ(gDeclareWarTable.fields[3][0], 6);
  // 16 fields (trailing empty ones), or players outside 1-6: ignored.
  RunAll(WarKeywords(), {u"DECLARE_WAR,1,3,1941,6,,,,,,,,,,,", u"DECLARE_WAR,0,3,1941,6", u"DECLARE_WAR,1,7,1941,6"});
  EXPECT_EQ(gDeclareWarTable.count, 1u);
  // One row is already taken, so the first 15 of these lines fill rows 1 to 15 and the last five
  // are dropped.
  for (int i = 0; i < 20; ++i) War(u"DECLARE_WAR,2,4,1942,1");
  EXPECT_EQ(gDeclareWarTable.count, 16u);
  EXPECT_EQ(gDeclareWarTable.fields[0][15], 2);
}

TEST_F(WarKeywordsTest, CauseWarMarksNationsFromTheFourthField) {
  EXPECT_TRUE(War(u"CAUSE_WAR,9,1,3,4,12,60,0"));
  ASSERT_EQ(gCauseWarTable.count, 1u);
  EXPECT_EQ(gCauseWarTable.fields[0][0], 9);
  EXPECT_EQ(gCauseWarTable.fields[3][0], 4);
  EXPECT_EQ(gCauseWarTable.nationMarks[0][4], 1);    // field 4 is also a nation
  EXPECT_EQ(gCauseWarTable.nationMarks[0][12], 1);
  // The trailing 0 in the line is no nation and must not mark slot 0.
  EXPECT_EQ(gCauseWarTable.nationMarks[0][0], 0);
  RunAll(WarKeywords(), {u"CAUSE_WAR,9,0,3,4", u"CAUSE_WAR,9,1,7,4", u"CAUSE_WAR,9,1,3,4,5,5,5,5,5,5,5,5,5,5,5,5"});
  EXPECT_EQ(gCauseWarTable.count, 1u);
  for (int i = 0; i < 20; ++i) War(u"CAUSE_WAR,1,1,2,3,49");
  EXPECT_EQ(gCauseWarTable.count, 16u);
  EXPECT_EQ(gCauseWarTable.nationMarks[15][49], 1);
}

TEST_F(WarKeywordsTest, WarTakesFourEntriesWithTriggerAreas) {
  EXPECT_TRUE(War(u"WAR,2,4,0,1941,12,10,11,12,13,14,15,16,17,18"));
  // Rows come first here, unlike the two tables above. Five leading values fill e[0] to e[4] and
  // the areas start at e[5], so of the nine areas 10 to 18 the last would need e[13] and is
  // dropped.
  const int32_t* e = gWarTable.entries[0];
  EXPECT_EQ(e[0], 2);
  EXPECT_EQ(e[4], 12);
  EXPECT_EQ(e[5], 10);
  EXPECT_EQ(e[12], 17);   // at most 8 trigger areas
  RunAll(WarKeywords(), {u"WAR,0,4,0,1941,1", u"WAR,1,0,0,1941,1"});
  EXPECT_EQ(gWarTable.count, 1u);
  for (int i = 0; i < 4; ++i) War(u"WAR,1,3,0,1941,6,5");
  EXPECT_EQ(gWarTable.count, 4u);   // the fifth line is ignored
  EXPECT_EQ(gWarTable.entries[3][0], 1);
}

TEST_F(WarKeywordsTest, GoHostileAndJoinAllianceByNation) {
  // Rows are indexed by nation instead of appended, so a refused line shows as a row that is still
  // zero: 13 for player 0, 14 for player 7.
  RunAll(WarKeywords(), {u"GO_HOSTILE,12,1,4", u"GO_HOSTILE,50,1,4", u"GO_HOSTILE,13,0,4", u"GO_HOSTILE,14,1,7"});
  EXPECT_EQ(gGoHostileTable[12][0], 1);
  EXPECT_EQ(gGoHostileTable[12][1], 4);
  EXPECT_EQ(gGoHostileTable[13][0], 0);
  EXPECT_EQ(gGoHostileTable[14][0], 0);
  // The keyword is matched by its exact text, so this spelling has to agree with the one in the
  // table.
  RunAll(WarKeywords(), {u"JOIN_ALLIAINCE,20,1,4,9,2,3,5,6", u"JOIN_ALLIAINCE,0,1,4", u"JOIN_ALLIAINCE,21,1"});
  EXPECT_EQ(gJoinAllianceTable[20][1], 4);
  // The pair 9,2 is refused because 9 is outside 1-6, and it uses no slot: 3,5 moves up into [2]
  // and [3]. Surrender rows differ, as a refused pair there keeps its slot.
  EXPECT_EQ(gJoinAllianceTable[20][3], 5);
  EXPECT_EQ(gJoinAllianceTable[20][6], 0);   // unpaired last field
  EXPECT_EQ(gJoinAllianceTable[21][1], 0);
}

TEST_F(WarKeywordsTest, SurrenderRowsKeepTenPairsAndRewriteFromTheStart) {
  std::u16string line = u"SURRENDER,3,1";
  // Builds areas 10, 20 up to 90 and then starts again at 10, each with value 1. The tenth pair (k
  // = 9) is therefore area 10 in slot 9.
  for (int k = 0; k < 12; ++k) line += u"," + std::u16string(1, u'1' + k % 9) + u"0,1";
  EXPECT_TRUE(War(line));
  EXPECT_EQ(gSurrenderTable[3], 1);
  EXPECT_EQ(gSurrenderAreas[3][0], 10);
  EXPECT_EQ(gSurrenderAreas[3][9], 10);
  EXPECT_EQ(gSurrenderValues[3][9], 1);
  // Row 4 directly follows row 3 in memory, so an eleventh pair written without a bound would land
  // here.
  EXPECT_EQ(gSurrenderAreas[4][0], 0);   // the eleventh and twelfth pairs went nowhere
  // A second line overwrites slot by slot without clearing the row: slot 0 becomes 77, while slot
  // 2, which this line does not reach, still holds 30.
  EXPECT_TRUE(War(u"SURRENDER,3,2,77,2,600,5"));
  EXPECT_EQ(gSurrenderTable[3], 2);
  EXPECT_EQ(gSurrenderAreas[3][0], 77);
  EXPECT_EQ(gSurrenderValues[3][0], 2);
  EXPECT_EQ(gSurrenderAreas[3][1], 20);   // area 600 refused, slot kept
  EXPECT_EQ(gSurrenderAreas[3][2], 30);
  // A bad nation or player refuses the whole line, unlike a bad area, which costs only its own
  // pair.
  RunAll(WarKeywords(), {u"SURRENDER,0,1,5,1", u"SURRENDER,3,7,5,1"});
  EXPECT_EQ(gSurrenderTable[3], 2);
  EXPECT_EQ(gSurrenderAreas[0][0], 0);
}

TEST_F(WarKeywordsTest, SurrenderComplexKeepsNegativeAreasAndTheThirdValue) {
  EXPECT_TRUE(War(u"SURRENDER_COMPLEX,5,1,8,-25,3,499,4,-500,1,-2147483648,6,-499,7"));
  EXPECT_EQ(gSurrenderTable[5], 1);
  EXPECT_EQ(gSurrenderAreas[5][0], -25);
  EXPECT_EQ(gSurrenderValues[5][0], 3);
  // The 8 stands once in the line, before the pairs, and is copied to each slot whose area is
  // accepted; a refused slot does not get it.
  EXPECT_EQ(gSurrenderThirdValues[5][0], 8);
  EXPECT_EQ(gSurrenderAreas[5][1], 499);
  EXPECT_EQ(gSurrenderThirdValues[5][1], 8);
  EXPECT_EQ(gSurrenderAreas[5][2], 0);
  EXPECT_EQ(gSurrenderThirdValues[5][2], 0);
  // Negating this value overflows int32_t, so a range check that takes the magnitude first would
  // not catch it.
  EXPECT_EQ(gSurrenderAreas[5][3], 0);   // the lowest 32-bit value is no area either
  EXPECT_EQ(gSurrenderValues[5][3], 0);
  // The two refused pairs still count as slots 2 and 3, which puts the fifth pair in slot 4.
  EXPECT_EQ(gSurrenderAreas[5][4], -499);
  EXPECT_EQ(gSurrenderValues[5][4], 7);
}

TEST_F(WarKeywordsTest, SurrenderAbombSetsTheAtomicRows) {
  EXPECT_TRUE(War(u"SURRENDER_ABOMB,2,4,150,3"));
  EXPECT_EQ(gSurrenderTable[2], 4);
  EXPECT_EQ(gAtomicSurrenderTable[0][2], 4);
  EXPECT_EQ(gAtomicSurrenderTable[1][2], 150);
  EXPECT_EQ(gAtomicSurrenderTable[2][2], 3);
  // Player 0 refuses the line as a whole, so the 150 from the first line stays.
  EXPECT_TRUE(War(u"SURRENDER_ABOMB,2,0,1,1"));
  EXPECT_EQ(gAtomicSurrenderTable[1][2], 150);
}

TEST_F(WarKeywordsTest, CountrySurrenderNationAndAreaForms) {
  gCountrySurrenderTable.entries[1][3] = 77;   // the area form leaves word 3 alone
  RunAll(WarKeywords(), {u"COUNTRY_SURRENDER_NATION,12,5,3", u"COUNTRY_SURRENDER_AREA,13,0,3,100,101,102,103",
                         u"COUNTRY_SURRENDER_AREA,14,2,16,1,2", u"COUNTRY_SURRENDER_NATION,0,5,3"});
  ASSERT_EQ(gCountrySurrenderTable.count, 3u);
  const auto& t = gCountrySurrenderTable.entries;
  // Word 0 tells the forms apart: 1 for a nation entry, 2 for an area entry, whose areas start at
  // word 4.
  EXPECT_EQ(t[0][0], 1);
  EXPECT_EQ(t[0][1], 12);
  EXPECT_EQ(t[0][2], 5);
  EXPECT_EQ(t[0][3], 3);
  EXPECT_EQ(t[1][0], 2);
  EXPECT_EQ(t[1][3], 77);
  EXPECT_EQ(t[1][4], 100);
  EXPECT_EQ(t[1][6], 102);
  EXPECT_EQ(t[1][7], 0);   // three areas only
  EXPECT_EQ(t[2][0], 2);
  EXPECT_EQ(t[2][4], 0);   // 16 areas: the entry has none
  // Fifteen is the largest area count accepted; it fills words 4 to 18 and leaves the sixteenth
  // number unread. With three entries present, only 17 of the 30 lines fit.
  for (int i = 0; i < 30; ++i) War(u"COUNTRY_SURRENDER_AREA,1,1,15,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16");
  EXPECT_EQ(gCountrySurrenderTable.count, 20u);
  EXPECT_EQ(t[19][18], 15);
  EXPECT_EQ(gSurrenderTargetTable.count, 0u);
}

TEST_F(WarKeywordsTest, CountrySurrenderTargetEntries) {
  // The line gives the nation before the player. The 2 after the text is the area count, so 52 is
  // left out.
  EXPECT_TRUE(War(u"COUNTRY_SURRENDER_TARGET,9,1,Paris falls,2,50,51,52"));
  const SurrenderTarget& e = gSurrenderTargetTable.entries[0];
  EXPECT_EQ(e.player, 1);
  EXPECT_EQ(e.nation, 9);
  EXPECT_EQ(e.areas[0], 50);
  EXPECT_EQ(e.areas[1], 51);
  EXPECT_EQ(e.areas[2], 0);
  EXPECT_EQ(std::u16string(e.text), u"Paris falls");
  EXPECT_TRUE(War(u"COUNTRY_SURRENDER_TARGET,9,1," + std::u16string(130, u't') + u",1,5"));
  ASSERT_EQ(gSurrenderTargetTable.count, 2u);
  // A text that is too long costs only the text: the entry is still added, with its areas.
  EXPECT_EQ(gSurrenderTargetTable.entries[1].text[0], 0);
  EXPECT_EQ(gSurrenderTargetTable.entries[1].areas[0], 5);
  // Refused in turn for nation 0, player 7, and area counts 0 and 9, both just outside the
  // accepted 1 to 8.
  RunAll(WarKeywords(), {u"COUNTRY_SURRENDER_TARGET,0,1,x,1,5", u"COUNTRY_SURRENDER_TARGET,9,7,x,1,5",
                         u"COUNTRY_SURRENDER_TARGET,9,1,x,0,5", u"COUNTRY_SURRENDER_TARGET,9,1,x,9,5"});
  EXPECT_EQ(gSurrenderTargetTable.count, 2u);
  for (int i = 0; i < 10; ++i) War(u"COUNTRY_SURRENDER_TARGET,9,1,x,8,1,2,3,4,5,6,7,8");
  EXPECT_EQ(gSurrenderTargetTable.count, 8u);
  EXPECT_EQ(gSurrenderTargetTable.entries[8].player, 0);   // the spare room stays empty
}

TEST_F(WarKeywordsTest, PartisansNeutralCostVictoryAndForts) {
  RunAll(WarKeywords(), {u"PARTISAN_ATTACK,3", u"ATTACK_NEUTRAL_COST,2,40", u"ATTACK_NEUTRAL_COST,0,40",
                         u"VICTORY_BY_STRAT,1", u"NO_FORT,12,3", u"VICTORY,2,1,300,5,6,7,8,9,10,11", u"VICTORY,3,1",
                         u"VICTORY,1,4"});
  for (uint32_t p = 0; p < PLAYER_COUNT; ++p) EXPECT_EQ(gPartisanAttack[p], p == 3 ? 1 : 0);
  EXPECT_EQ(gAttackNeutralCost[2], 40);
  EXPECT_EQ(gAttackNeutralCost[0], 0);
  EXPECT_EQ(gVictoryByStrat, 1);
  EXPECT_EQ(gNoFortTable.count, 1u);
  EXPECT_EQ(gNoFortTable.entries[0][0], 12);
  EXPECT_EQ(gNoFortTable.entries[0][1], 3);
  ASSERT_EQ(gVictoryRules.count, 2u);   // side 3 refused
  EXPECT_EQ(gVictoryRules.sides[0], 2);
  EXPECT_EQ(gVictoryRules.values[0][0], 1);
  // Eight values are kept per rule: 1, 300 and 5 to 10 fill slots 0 to 7, and the 11 is dropped.
  EXPECT_EQ(gVictoryRules.values[0][7], 10);
  EXPECT_EQ(gVictoryRules.sides[1], 1);
  EXPECT_EQ(gVictoryRules.values[1][1], 0);
  for (int i = 0; i < 20; ++i) RunAll(WarKeywords(), {u"NO_FORT,1,1", u"VICTORY,1,1"});
  EXPECT_EQ(gNoFortTable.count, 8u);
  EXPECT_EQ(gVictoryRules.count, 16u);
  // Bad players are skipped one by one, so 1 and 6 still take effect after 0, 7 and -1.
  EXPECT_TRUE(War(u"PARTISAN_ATTACK,0,7,-1,1,6"));
  EXPECT_EQ(gPartisanAttack[1], 1);
  EXPECT_EQ(gPartisanAttack[6], 1);
  EXPECT_EQ(gPartisanAttack[0], 0);
}

TEST_F(WarKeywordsTest, TableHoldsEveryKeywordOfTheFamily) {
  const char16_t* keywords[] = {
      u"NO_FORT", u"VICTORY_BY_STRAT", u"VICTORY", u"ATTACK_NEUTRAL_COST", u"COUNTRY_SURRENDER_TARGET",
      u"COUNTRY_SURRENDER_NATION", u"COUNTRY_SURRENDER_AREA", u"PARTISAN_ATTACK", u"GO_HOSTILE",
      u"JOIN_ALLIAINCE", u"SURRENDER_ABOMB", u"SURRENDER", u"SURRENDER_COMPLEX", u"WAR", u"DECLARE_WAR",
      u"CAUSE_WAR",
  };
  for (const char16_t* k : keywords) EXPECT_NE(FindKeywordAction(WarKeywords(), k), nullptr) << Narrow(k);
  // Together with the lookups above, the size check makes a keyword added to the family fail here
  // until it is listed too.
  EXPECT_EQ(WarKeywords().size(), std::size(keywords));
  // Run passes over an entry that needs a region while no region is current, so these keywords
  // must work without one.
  for (const ScenarioKeyword& k : WarKeywords()) EXPECT_FALSE(k.needsRegion);
}

}  // namespace
