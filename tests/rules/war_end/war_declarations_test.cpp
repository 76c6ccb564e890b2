/*
 * Sets up small war tables by hand and checks how two rule functions, ScheduledWarDeclarations and
 * WarRuleDeclarations, turn them into wars between nations. The fixture names the nations, assigns
 * their controllers and sets the date, helpers append rows to gDeclareWarTable and gWarTable, and
 * the tests then read the nations' atWar and hostile flags and what gEndLog recorded. Tables,
 * nations, date and log are shared globals, so a test that calls again after a declaration
 * replaces gEndLog first, to see only the new call's entries.
 */
#include "rules/war_end/war_declarations.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/rules/end_of_war_fixture.h"
#include "engine/wide.h"
#include "rules/hooks/turn_hooks.h"

namespace {

class WarDeclarationTest : public EndOfWarMap {
 protected:
  void SetUp() override {
    EndOfWarMap::SetUp();
    WideCopyN(gNationNames[1], 32, u"Germany");
    WideCopyN(gNationNames[2], 32, u"Italy");
    WideCopyN(gNationNames[9], 32, u"Britain");
    WideCopyN(gNationNames[12], 32, u"Canada");
    gNationPlayer[2] = PLAYER_GER;
    gNations[2].controller = PLAYER_GER;
    gNations[12].controller = PLAYER_UN;
    // August 1939 lies one month before the September row of the first test, while rows dated
    // January 1939 are already due.
    gYear = 1939;
    gMonth = 8;
  }

  // The table is stored by column, fields[column][row], so one declaration is spread over four
  // arrays at the same index. Nothing here checks the index against the table's 16 rows.
  static void DeclareWar(uint16_t declarer, uint16_t target, uint16_t year, uint16_t month) {
    const uint32_t i = gDeclareWarTable.count++;
    gDeclareWarTable.fields[0][i] = declarer;
    gDeclareWarTable.fields[1][i] = target;
    gDeclareWarTable.fields[2][i] = year;
    gDeclareWarTable.fields[3][i] = month;
  }

  // A row holds five header values and then its trigger areas from index 5. The returned pointer
  // is the live row, not a copy, so a test can watch its areas being cleared.
  static int32_t* WarRule(int32_t declarer, int32_t target, int32_t condition, int32_t year, int32_t month,
                          std::initializer_list<int32_t> areas) {
    int32_t* e = gWarTable.entries[gWarTable.count++];
    e[0] = declarer;
    e[1] = target;
    e[2] = condition;
    e[3] = year;
    e[4] = month;
    int32_t k = 5;
    for (int32_t a : areas) e[k++] = a;
    return e;
  }

  // Sorting makes the comparison independent of the order of sending, but duplicates stay, so a
  // nation sent twice would fail the test.
  static std::vector<uint32_t> SortedSent() {
    std::vector<uint32_t> v = gEndLog.nationsSent;
    std::sort(v.begin(), v.end());
    return v;
  }
};

TEST_F(WarDeclarationTest, ADeclarationActsFromItsMonthOnAndOnlyUntilTheWarHasBegun) {
  DeclareWar(PLAYER_GER, PLAYER_UN, 1939, 9);
  ScheduledWarDeclarations(PLAYER_GER);
  EXPECT_TRUE(gEndLog.popups.empty());
  EXPECT_EQ(gNations[1].atWar[PLAYER_UN], 0);

  gMonth = 9;
  ScheduledWarDeclarations(PLAYER_GER);
  EXPECT_EQ(gEndLog.popups, (std::vector<std::u16string>{u"Germany Declares war on Western Allies",
                                                          u"Italy Declares war on Western Allies",
                                                          u"Britain Declares war on Germany"}));
  EXPECT_EQ(SortedSent(), (std::vector<uint32_t>{1, 2, 9}));
  for (uint32_t n : {1u, 2u}) {
    EXPECT_EQ(gNations[n].atWar[PLAYER_UN], 1) << n;
    EXPECT_EQ(gNations[n].hostile, 1) << n;
  }
  EXPECT_EQ(gNations[9].atWar[PLAYER_GER], 1);
  EXPECT_EQ(gNations[9].hostile, 1);

  // A later turn: the home nation is at war, nothing more happens.
  gEndLog = EndOfWarLog{};
  gYear = 1940;
  gTurnHooks.ScheduledWarDeclarations(PLAYER_GER);
  EXPECT_TRUE(gEndLog.popups.empty());
  EXPECT_TRUE(gEndLog.nationsSent.empty());
}

TEST_F(WarDeclarationTest, ANationAlreadyAtWarIsSentAgainWithoutAMessage) {
  DeclareWar(PLAYER_GER, PLAYER_UN, 1939, 1);
  // Nation 2 starts at war, so its message drops out of the usual three and two remain, while the
  // list of nations sent stays the same.
  gNations[2].atWar[PLAYER_UN] = 1;
  ScheduledWarDeclarations(PLAYER_GER);
  EXPECT_EQ(gEndLog.popups.size(), 2u);
  EXPECT_EQ(SortedSent(), (std::vector<uint32_t>{1, 2, 9}));
}

TEST_F(WarDeclarationTest, TheDeclarationRepeatsWhileTheHomeNationIsNotAtWar) {
  // Germany's home nation (5) is not among its nations, so it never goes to war
  // through the entry: every turn of Germany repeats the declaration.
  gPlayerList[PLAYER_GER] = 5;
  DeclareWar(PLAYER_GER, PLAYER_UN, 1939, 1);
  for (int turn = 0; turn < 3; ++turn) {
    gEndLog = EndOfWarLog{};
    ScheduledWarDeclarations(PLAYER_GER);
    EXPECT_EQ(SortedSent(), (std::vector<uint32_t>{1, 2, 9})) << turn;
    // The first round sets the nations' war flags, which silence the messages of rounds two and
    // three although the nations are sent again.
    EXPECT_EQ(gEndLog.popups.size(), turn == 0 ? 3u : 0u) << turn;
  }
  gNations[5].atWar[PLAYER_UN] = 1;
  gEndLog = EndOfWarLog{};
  ScheduledWarDeclarations(PLAYER_GER);
  EXPECT_TRUE(gEndLog.nationsSent.empty());
}

TEST_F(WarDeclarationTest, OnlyTheDeclarersValidEntriesAct) {
  DeclareWar(PLAYER_UN, PLAYER_GER, 1939, 1);   // another declarer
  DeclareWar(PLAYER_GER, 9, 1939, 1);           // a target outside the table
  DeclareWar(PLAYER_GER, PLAYER_UN, 1939, 12);  // not yet
  ScheduledWarDeclarations(PLAYER_GER);
  EXPECT_TRUE(gEndLog.nationsSent.empty());
  gDeclareWarTable.count = 200;  // a count beyond the table reads only its 16 entries
  ScheduledWarDeclarations(PLAYER_GER);
  EXPECT_TRUE(gEndLog.nationsSent.empty());
}

TEST_F(WarDeclarationTest, AWarRuleFiresOnceWhenTheTargetHoldsATriggerArea) {
  gYear = 1941;
  int32_t* rule = WarRule(PLAYER_UN, PLAYER_GER, 0, 1941, 1, {3, 10});
  gAreas[3].owner = PLAYER_SOV;
  gAreas[10].owner = PLAYER_SOV;
  WarRuleDeclarations(PLAYER_UN);
  EXPECT_TRUE(gEndLog.nationsSent.empty());
  EXPECT_EQ(rule[5], 3);  // still armed

  gAreas[10].owner = PLAYER_GER;
  gTurnHooks.WarRuleDeclarations(PLAYER_UN);
  // Britain and Canada declare: one message.
  EXPECT_EQ(gEndLog.popups, (std::vector<std::u16string>{u"Britain Declares war on Germany."}));
  for (uint32_t n : {9u, 12u}) {
    EXPECT_EQ(gNations[n].atWar[PLAYER_GER], 1) << n;
    EXPECT_EQ(gNations[n].hostile, 1) << n;
  }
  for (uint32_t n : {1u, 2u}) {
    EXPECT_EQ(gNations[n].atWar[PLAYER_UN], 1) << n;
    EXPECT_EQ(gNations[n].hostile, 1) << n;
  }
  EXPECT_EQ(SortedSent(), (std::vector<uint32_t>{1, 2, 9, 12}));
  // Firing zeroes the eight area slots, 5 to 12, and this is what disarms the rule.
  for (int k = 5; k <= 12; ++k) EXPECT_EQ(rule[k], 0) << k;

  gEndLog = EndOfWarLog{};
  // With Britain's flag cleared, its existing war cannot be what keeps the second call silent.
  gNations[9].atWar[PLAYER_GER] = 0;
  WarRuleDeclarations(PLAYER_UN);
  EXPECT_TRUE(gEndLog.nationsSent.empty());
}

TEST_F(WarDeclarationTest, AWarRuleWaitsForItsDateAndItsConditionPlayer) {
  gYear = 1941;
  gMonth = 3;
  WarRule(PLAYER_UN, PLAYER_GER, 0, 1941, 6, {10});
  // The third value names a player who must already be at war with the target, so this row waits
  // although its date has passed.
  WarRule(PLAYER_UN, PLAYER_GER, PLAYER_SOV, 1941, 1, {10});
  WarRuleDeclarations(PLAYER_UN);
  EXPECT_TRUE(gEndLog.nationsSent.empty());
  gNations[8].atWar[PLAYER_GER] = 1;  // the Soviet Union's home nation at war with Germany
  WarRuleDeclarations(PLAYER_UN);
  EXPECT_FALSE(gEndLog.nationsSent.empty());
  EXPECT_EQ(gWarTable.entries[0][5], 10);  // the dated one is still armed
  EXPECT_EQ(gWarTable.entries[1][5], 0);
}

}  // namespace
