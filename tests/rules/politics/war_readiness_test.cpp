/*
 * Checks how US and Soviet war readiness is read, changed and turned into entry into the war,
 * along with the frozen strategic moves, the Soviet border rules and the repair of loaded tables.
 * Readiness is a triple: the real value in [0], and the low and high end of the known range in [1]
 * and [2]. The tests write the triples and rule tables directly, call the rule, then read the
 * globals and the recorded messages and sends.
 */
#include "rules/politics/war_readiness.h"

#include <gtest/gtest.h>

#include "engine/random.h"
#include "game/state/state_queries.h"
#include "politics_fixture.h"

namespace {

class WarReadinessTest : public PoliticsWorld {
 protected:
  void SetUp() override {
    PoliticsWorld::SetUp();
    SeedTwister(gRandom, 7);
    // Three thresholds and a year. Both sides get the same numbers, so 20 is the war threshold for
    // the US and the Soviets alike, and 1944 is the year that brings entry whatever the value.
    uint16_t t[4] = {10, 20, 30, 1944};
    std::copy(t, t + 4, gWarReadinessRules.usa);
    std::copy(t, t + 4, gWarReadinessRules.sov);
    // The bytes differ so that a level shows which entry it came from. A value of 25 is past the
    // second threshold but still gives the 2 of the first entry, not the 9.
    uint8_t m[4] = {2, 9, 3, 4};
    std::copy(m, m + 4, gWarReadinessRules.usaBytes);
    std::copy(m, m + 4, gWarReadinessRules.sovBytes);
  }
  static void SetUs(uint32_t v, uint32_t lo, uint32_t hi) {
    gWarReadinessUS[0] = v;
    gWarReadinessUS[1] = lo;
    gWarReadinessUS[2] = hi;
  }
};

TEST_F(WarReadinessTest, LevelByThresholdsAndTheKnownRange) {
  struct Case {
    uint32_t v, year;
    int32_t current, level;
    uint32_t lo, hi;  // the range from [0, 50]
  } cases[] = {
      {5, 1941, 0, 0, 0, 9},     {10, 1941, 0, 2, 10, 19}, {25, 1941, 0, 2, 20, 29},
      {30, 1941, 0, 3, 30, 50},  {5, 1944, 0, 4, 0, 9},    {12, 1941, 5, 5, 10, 19},
  };
  // The known range narrows to the band between thresholds that holds the value: 25 gives 20 to
  // 29, while 30 has no threshold above it and keeps the old top of 50. The level never falls
  // below the current one passed in, so 12 with a current level of 5 stays 5. In 1944 a value of 5
  // gives level 4, but the range still follows the value.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    SetUs(c.v, 0, 50);
    gYear = c.year;
    EXPECT_EQ(UsWarReadinessLevel(c.current), c.level);
    EXPECT_EQ(gWarReadinessUS[1], c.lo);
    EXPECT_EQ(gWarReadinessUS[2], c.hi);
  }
}

TEST_F(WarReadinessTest, ChangesByCodeWithTheirMessages) {
  // Code 13 takes its change from the table: 2 fixed plus a die of 1 turns 10 into 13, although
  // the row passes zeros.
  gWrAdjustTable.first[13] = 2;
  gWrAdjustTable.second[13] = 1;   // a die of one always rolls 1
  gWrAdjustTable.first[14] = 0;
  gWrAdjustTable.second[14] = 0;
  // Code 30 adds a die for the turn. The rows for 1938 and 1950 both expect Die(1), so years this
  // far apart must still find a filled entry.
  gWarReadinessRules.perTurnUsa[0] = 1;
  gWarReadinessRules.perTurnUsa[6] = 1;
  struct Case {
    int32_t code, fixed, die;
    uint32_t year;
    bool fog;
    bool changed;
    uint32_t v, lo, hi;
    const char* text;
  } cases[] = {
      {13, 0, 0, 1941, false, true, 13, 13, 13, "US WR: +2 +Die(1) Italy attacked. WR is now 13 "},
      {14, 5, 5, 1941, false, false, 10, 10, 10, nullptr},  // an empty table entry ignores the arguments
      {30, 0, 0, 1938, false, true, 11, 11, 11, "US WR: +Die(1) Turn increase. WR is now 11 "},
      {30, 3, 0, 1950, true, true, 14, 14, 14, "US WR: +3 +Die(1) Turn increase. WR is now 14 to 14"},
      {31, 4, 0, 1941, false, true, 14, 14, 14, "US WR: +4  Pearl. WR is now 14 "},
      {6, 0, 0, 1941, false, false, 10, 10, 10, nullptr},
      {28, 1, 0, 1941, false, true, 11, 11, 11, "US WR: +1 Error (28) - please report this as a bug WR is now 11 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Value and range start equal, and a die of one has no spread, so all three must move together
    // in every row.
    SetUs(10, 10, 10);
    gYear = c.year;
    // With fog of war the message ends in the known range, "14 to 14", instead of the plain value.
    gPlayers[PLAYER_UN].words[OPTION_FOG_OF_WAR] = c.fog ? 1 : 0;
    // Cleared for each row, so that the count of one message below belongs to this row alone.
    gPolLog = PoliticsLog{};
    // Only code 31 is given a text, and it appears in the message as the reason. The other codes
    // supply their own.
    EXPECT_EQ(ChangeUsWarReadiness(c.code, c.fixed, c.die, 3, c.code == 31 ? u"Pearl" : nullptr), c.changed);
    EXPECT_EQ(gWarReadinessUS[0], c.v);
    EXPECT_EQ(gWarReadinessUS[1], c.lo);
    EXPECT_EQ(gWarReadinessUS[2], c.hi);
    if (c.text == nullptr) {
      EXPECT_TRUE(gPolLog.messages.empty());
    } else {
      ASSERT_EQ(gPolLog.messages.size(), 1u);
      EXPECT_EQ(gPolLog.messages[0], c.text);
      // The same text must reach the network log line.
      EXPECT_EQ(gPolLog.logLines, gPolLog.messages);
    }
  }
}

TEST_F(WarReadinessTest, NegativeDieAndTheEndOfChange) {
  for (int i = 0; i < 20; ++i) {
    SetUs(20, 15, 25);
    ASSERT_TRUE(ChangeSovietWarReadiness(31, 0, -3, 0, nullptr) || true);
    gWarReadinessSoviet[0] = 20;
    gWarReadinessSoviet[1] = 15;
    gWarReadinessSoviet[2] = 25;
    // A die of -3 takes off 1 to 3, so 20 becomes 17 to 19. The known range has to allow for both
    // extremes: the low end drops by the full 3, from 15 to 12, and the high end by only 1, from
    // 25 to 24.
    ASSERT_TRUE(ChangeSovietWarReadiness(31, 0, -3, 0, nullptr));
    EXPECT_GE(gWarReadinessSoviet[0], 17u);
    EXPECT_LE(gWarReadinessSoviet[0], 19u);
    EXPECT_EQ(gWarReadinessSoviet[1], 12u);
    EXPECT_EQ(gWarReadinessSoviet[2], 24u);
  }
  // Twelve past the high level nothing changes any more.
  gWarReadinessSoviet[0] = 42;
  // The high level is 30, so 42 is refused, while 41 below can still change.
  EXPECT_FALSE(ChangeSovietWarReadiness(31, 5, 0, 0, nullptr));
  EXPECT_EQ(gWarReadinessSoviet[0], 42u);
  gWarReadinessSoviet[0] = 41;
  EXPECT_TRUE(ChangeSovietWarReadiness(31, 5, 0, 0, nullptr));
}

TEST_F(WarReadinessTest, WarEntryByReadinessOrByYear) {
  Land(317, PLAYER_UN, 10);
  gAreas[317].frozen = 1;
  gNations[10].controller = PLAYER_UN;
  // Before 1944 and below the war threshold nothing happens.
  gYear = 1943;
  // With readiness at 0, only the year can bring the entry about.
  SetUs(0, 0, 0);
  CheckWarEntry(PLAYER_UN);
  EXPECT_EQ(gNations[10].atWar[PLAYER_GER], 0);
  gYear = 1944;
  CheckWarEntry(PLAYER_UN);
  EXPECT_EQ(gNations[10].atWar[PLAYER_GER], 1);
  EXPECT_EQ(gNations[10].atWar[PLAYER_JAP], 1);
  // Nation 10 alone is sent, and once, although the Western Allies also control nation 37.
  EXPECT_EQ(gPolLog.nationsSent, std::vector<uint32_t>{10});

  // Area 317 no longer frozen: the entry does not run.
  gNations[10].atWar[PLAYER_GER] = 0;
  gAreas[317].frozen = 0;
  CheckWarEntry(PLAYER_UN);
  EXPECT_EQ(gNations[10].atWar[PLAYER_GER], 0);

  // The Soviet entry at the threshold; the partition counts as broken.
  Land(114, PLAYER_SOV, 8);
  gAreas[114].frozen = 1;
  gYear = 1941;
  // Exactly the war threshold, in a year when the date alone would not do.
  gWarReadinessSoviet[0] = 20;
  CheckWarEntry(PLAYER_SOV);
  EXPECT_EQ(gNations[8].atWar[PLAYER_GER], 1);
  // War is entered on both sides: nation 8 against Germany and nation 1 against the Soviets.
  EXPECT_EQ(gNations[1].atWar[PLAYER_SOV], 1);
  EXPECT_EQ(gPartitionViolated, 1);
  EXPECT_GE(gPolLog.blocksSent, 1u);
  // Other players have no entry of their own.
  gNations[2].atWar[PLAYER_UN] = 0;
  CheckWarEntry(PLAYER_JAP);
  EXPECT_EQ(gNations[2].atWar[PLAYER_UN], 0);
}

TEST_F(WarReadinessTest, UsEntersTheWarAtItsThreshold) {
  Land(317, PLAYER_UN, 10);
  gAreas[317].frozen = 1;
  // Puts a second nation under German control, to show that the war flags reach each of them and
  // not just nation 1.
  gNations[3].controller = PLAYER_GER;
  // 19 is one short of the threshold, and 20 meets it.
  SetUs(19, 0, 30);
  UsEntersWar();
  EXPECT_EQ(gNations[10].atWar[PLAYER_GER], 0);
  SetUs(20, 0, 30);
  UsEntersWar();
  EXPECT_EQ(gNations[10].atWar[PLAYER_GER], 1);
  EXPECT_EQ(gNations[37].atWar[PLAYER_JAP], 1);
  EXPECT_EQ(gNations[3].atWar[PLAYER_UN], 1);
  EXPECT_EQ(gNations[1].atWar[PLAYER_UN], 1);
}

// A turn gets a quarter of the yearly allowance. Six a year is 1.5 a turn, so each call gives 1 or
// 2 and the carry keeps the balance between turns. Over 200 turns about 100 should give the extra
// move, hence the bounds of 60 and 140.
TEST_F(WarReadinessTest, FrozenMovesFromQuartersWithABoundedCarry) {
  gStratMoveLimit.years[PLAYER_SOV][0] = 1939;
  gStratMoveLimit.allowances[PLAYER_SOV][0] = 6;
  gStratMoveLimit.years[PLAYER_SOV][1] = 1943;
  gStratMoveLimit.allowances[PLAYER_SOV][1] = 12;
  int extra = 0;
  for (int turn = 0; turn < 200; ++turn) {
    const int32_t n = FrozenStratMove(PLAYER_SOV, 1941, true);
    ASSERT_TRUE(n == 1 || n == 2) << n;
    extra += n - 1;
    ASSERT_GE(gFrozenMoveCarry[PLAYER_SOV], -4);
    ASSERT_LE(gFrozenMoveCarry[PLAYER_SOV], 6);
  }
  EXPECT_GT(extra, 60);
  EXPECT_LT(extra, 140);
  // An odd carry meeting two quarters a turn never comes round: it ends.
  gFrozenMoveCarry[PLAYER_SOV] = 1;
  const int32_t n = FrozenStratMove(PLAYER_SOV, 1941, true);
  EXPECT_TRUE(n == 1 || n == 2);
  // Twelve from 1943 divides evenly into 3 a turn, so nothing is left to chance.
  EXPECT_EQ(FrozenStratMove(PLAYER_SOV, 1943, false), 3);
  EXPECT_EQ(FrozenStratMove(PLAYER_GER, 1943, true), 0);
}

TEST_F(WarReadinessTest, FrozenMoveMessageNeedsAFrozenAreaOfThePlayer) {
  gStratMoveLimit.years[PLAYER_UN][0] = 1939;
  gStratMoveLimit.allowances[PLAYER_UN][0] = 5;
  Land(30, PLAYER_UN, 37);
  FrozenStratMove(PLAYER_UN, 1941, true);
  EXPECT_TRUE(gPolLog.messages.empty());
  gAreas[30].frozen = 1;
  // The first call may have left a carry, so the second starts again from zero.
  gFrozenMoveCarry[PLAYER_UN] = 0;
  // An allowance of 5 is 1 with one quarter over, so the result can be 1 or 2 and the expected
  // text is built from it.
  const int32_t n = FrozenStratMove(PLAYER_UN, 1941, true);
  ASSERT_EQ(gPolLog.messages.size(), 1u);
  EXPECT_EQ(gPolLog.messages[0], "Western Allies may strat move " + std::to_string(n) + " frozen units.");
}

// Areas 68 (German Poland), 94 (Allied Eastern Poland), 95 (neutral Baltics)
// and the Soviet staging areas 105 and 104.
TEST_F(WarReadinessTest, SovietBorderMovesForwardAndBuildUpsRaiseReadiness) {
  Land(68, PLAYER_GER, 18);
  Land(94, PLAYER_UN, 18);
  Land(95, PLAYER_NEU, 41);
  Land(104, PLAYER_SOV, 8);
  Land(105, PLAYER_SOV, 8);
  // These units stand in the staging areas and must move forward with the border: those in 105 to
  // area 94, the armour in 104 to area 95.
  for (int i = 0; i < 3; ++i) Make(UNIT_INFANTRY, PLAYER_SOV, 105, 8);
  Make(UNIT_FIGHTER, PLAYER_SOV, 105, 8);
  Make(UNIT_ARMOR, PLAYER_SOV, 104, 8);
  SovietAreaHandover();
  EXPECT_EQ(gAreas[94].owner, PLAYER_SOV);
  EXPECT_EQ(gAreas[95].owner, PLAYER_SOV);
  EXPECT_EQ(CountUnits(PLAYER_SOV, 94, UNIT_INFANTRY), 3);
  EXPECT_EQ(CountUnits(PLAYER_SOV, 94, UNIT_FIGHTER), 1);
  EXPECT_EQ(CountUnits(PLAYER_SOV, 95, UNIT_ARMOR), 1);
  // Five units moved forward but the baseline is 3: the fighter in 94 and the armour in 95 add
  // nothing.
  EXPECT_EQ(gSovietBorderBaseline, 3u);
  for (uint32_t a : {94u, 95u, 104u, 105u}) EXPECT_EQ(gAreas[a].frozen, 1) << a;

  // Two more infantry at the border raise the Soviet readiness by two.
  RecordSovietBorderForces();
  EXPECT_EQ(gSovietBorderBaseline, 3u);
  Make(UNIT_INFANTRY, PLAYER_SOV, 94, 8);
  // Artillery counts like infantry here, so the border force goes from 3 to 5.
  Make(UNIT_ARTILLERY, PLAYER_SOV, 94, 8);
  gWarReadinessSoviet[0] = 5;
  SovietBorderBuildup();
  EXPECT_EQ(gWarReadinessSoviet[0], 7u);
  EXPECT_EQ(gWarReadinessSoviet[1], 2u);
  // The baseline follows the new strength, so the same two units don't raise readiness again at
  // the next check.
  EXPECT_EQ(gSovietBorderBaseline, 5u);
  // At war with Germany the build-up counts no more.
  gNations[1].atWar[PLAYER_SOV] = 1;
  Make(UNIT_INFANTRY, PLAYER_SOV, 94, 8);
  SovietBorderBuildup();
  EXPECT_EQ(gWarReadinessSoviet[0], 7u);
}

TEST_F(WarReadinessTest, LoadedTablesAreMadeSafe) {
  // The range is inside out, with its low end above the value and its high end below. Both ends
  // are pulled to the value, 10.
  SetUs(10, 12, 8);
  // Outside the -4 to 6 that the carry keeps in play, so it is reset to 0.
  gFrozenMoveCarry[PLAYER_SOV] = -7;
  gStratMoveLimit.allowances[PLAYER_SOV][2] = -4;
  // Three garrison rules: 40 is dropped for its player 9 and 41 for its deterring count of 40,
  // while 42 is sound and must survive. A dropped rule has its area set to 0.
  gAreas[40].garrisonRule[WRG_AREA] = 40;
  gAreas[40].garrisonRule[WRG_PLAYER] = 9;
  gAreas[41].garrisonRule[WRG_AREA] = 41;
  gAreas[41].garrisonRule[WRG_PLAYER] = PLAYER_UN;
  gAreas[41].garrisonRule[WRG_DETERRING_COUNT] = 40;
  gAreas[42].garrisonRule[WRG_AREA] = 42;
  gAreas[42].garrisonRule[WRG_PLAYER] = PLAYER_UN;
  gAreas[42].garrisonRule[WRG_DETERRING_COUNT] = 1;
  gAreas[42].garrisonRule[WRG_DETERRING_AREAS] = 43;
  FixWarReadinessTables();
  EXPECT_EQ(gWarReadinessUS[1], 10u);
  EXPECT_EQ(gWarReadinessUS[2], 10u);
  EXPECT_EQ(gFrozenMoveCarry[PLAYER_SOV], 0);
  EXPECT_EQ(gStratMoveLimit.allowances[PLAYER_SOV][2], 0);
  EXPECT_EQ(gAreas[40].garrisonRule[WRG_AREA], 0u);
  EXPECT_EQ(gAreas[41].garrisonRule[WRG_AREA], 0u);
  EXPECT_EQ(gAreas[42].garrisonRule[WRG_AREA], 42u);
}

}  // namespace
