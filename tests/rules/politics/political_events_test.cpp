/*
 * Exercises the two halves of the political event rules: whether an event's prerequisites hold,
 * and how its percentage chance is added up and written out as a formula. The fixture rebuilds a
 * small world of areas, nations and players in the global game tables and keeps one event outside
 * the global event list. Recording hooks stand in for messages, popups and movement and write to
 * one shared log, which the tests read back. The two table tests rebuild that world for each row,
 * so a row states only what it changes. Later tests cover the temporary supply unit behind
 * disconnect rules and the hooks' default behaviour.
 */
#include "rules/politics/political_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/game_fixture.h"
#include "game/save/political_event.h"
#include "game/records/records.h"
#include "game/state/state_queries.h"
#include "rules/turn/message_log.h"
#include "rules/politics/political_event_hooks.h"

namespace {

// Cuts each UTF-16 unit down to a char, which is faithful for ASCII text only; the expected texts
// here are ASCII, and gtest prints narrow strings readably when a comparison fails.
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// Lives at namespace scope because the hook lambdas capture nothing and so can write only to
// globals or statics. SetUp replaces the whole struct, so no entry carries over from one test or
// table row to the next.
struct RulesLog {
  std::vector<std::u16string> messages;
  std::vector<std::u16string> popups;
  std::vector<uint32_t> moveTargets;     // CanMoveUnit destinations asked
  std::vector<uint32_t> moveUnits;
  // With the default 0 the hook refuses every destination except 0, so a test must name a target
  // here before a move can succeed.
  uint32_t reachable = 0;                // the one destination a move reaches
  uint32_t moveMode = 0;
  uint32_t moveFlags = 0;
};
RulesLog gRulesLog;

// A cleared world of nine areas and one event of nation 9, controlled by
// Germany, whose leaning is 3.
//   1, 2, 4 German land   3 sea   5 Western Allied land   6 Soviet land
//   7, 8 neutral land
class PoliticalEventRulesTest : public ::testing::Test {
 protected:
  // Also called directly by the table tests before each row, without a TearDown in between.
  // Whatever a row may change, whether a table, the event, a hook or the log, must therefore be
  // reset here, or it leaks into the next row.
  void SetUp() override {
    ClearGameTables();
    ClearPoliticalEvents();
    InstallRecordingHooks();
    InstallUnitTypes();
    // Must come before the assignments below, which it would otherwise undo. Hooks that are not
    // replaced, such as IsPlayerOut, keep their default behaviour.
    ResetPoliticalEventHooks();
    gRulesLog = RulesLog{};
    // Returns the index of the new message, so the first call gives 0.
    gPoliticalEventHooks.AddMessage = [](const char16_t* t) {
      gRulesLog.messages.emplace_back(t);
      return static_cast<int32_t>(gRulesLog.messages.size()) - 1;
    };
    gPoliticalEventHooks.ShowMessagePopup = [](const char16_t* t) { gRulesLog.popups.emplace_back(t); };
    // Answers by destination alone: the unit, its path and the budget play no part. The mode
    // pointer is read without a check, so the caller has to supply one.
    gPoliticalEventHooks.CanMoveUnit = [](uint32_t unit, uint32_t, uint32_t to, int32_t* mode, int32_t*, int32_t*,
                                          uint32_t flags, UnitPath*) {
      gRulesLog.moveTargets.push_back(to);
      gRulesLog.moveUnits.push_back(unit);
      gRulesLog.moveMode = static_cast<uint32_t>(*mode);
      gRulesLog.moveFlags = flags;
      return to == gRulesLog.reachable;
    };
    gAreaCount = 9;
    MakeArea(1, PLAYER_GER, 2, 9);
    MakeArea(2, PLAYER_GER, 2, 9);
    MakeArea(3, PLAYER_NONE, AREA_KIND_SEA);
    MakeArea(4, PLAYER_GER, 2, 9);
    MakeArea(5, PLAYER_UN, 2, 4);
    MakeArea(6, PLAYER_SOV, 2, 3);
    MakeArea(7, PLAYER_NEU, 2, 12);
    MakeArea(8, PLAYER_NEU, 2, 12);
    // Ties nation 9 to areas 1, 2 and 4: a frozen condition with an empty area list falls back on
    // the areas of this controller.
    gNations[9].controller = PLAYER_GER;
    gNeutralStatus.leaning[9] = 3;
    // Germany's home nation, which the disconnect probe takes when the area's own nation belongs
    // to another player.
    gPlayerList[PLAYER_GER] = 1;
    gAllyList[PLAYER_GER] = 1;
    gAllyList[PLAYER_SOV] = 2;
    // July 1941 lies in quarter 2, because quarters are counted from 0: (7 - 1) / 3 = 2.
    gYear = 1941;
    gMonth = 7;
    event = PoliticalEvent{};
    event.id = 1;
    event.nation = 9;
    event.maxOccurrences = 1;
    event.description = u"Test event";
  }
  // The hooks are globals that outlive the fixture. One test installs a lambda that writes through
  // a pointer to a local variable, so leaving it in place would let a later test write to a dead
  // stack slot.
  void TearDown() override {
    ResetPoliticalEventHooks();
    ResetGameHooks();
    ClearPoliticalEvents();
  }

  // Not a pure query: the check can mark the event as exhausted, and that mark stays for the next
  // call in the same test.
  bool Check(bool nextQuarter = false, bool verbose = false) {
    return CheckEventPrerequisites(gPoliticalEvents, event, nextQuarter, verbose);
  }

  // The -1 defaults make an output that was never written stand out from a real result of 0.
  struct Chance {
    int32_t probability = -1;
    int32_t increments = -1;
    std::u16string text;
  };
  // The zeroed buffer is a valid empty string even before the call, so copying it to text is well
  // defined whatever gets written.
  Chance Probability() {
    Chance c;
    char16_t buffer[EVENT_FORMULA_CHARS] = {};
    EventProbability(gPoliticalEvents, event, &c.probability, &c.increments, buffer);
    c.text = buffer;
    return c;
  }

  // A required count of -1 means that all areas must match. An empty area list has a meaning of
  // its own for frozen conditions: the areas of the event nation's controller. The players are
  // used by control conditions, where an area matches if its owner is any one of them.
  static EventAreaCondition Condition(int32_t required, std::vector<int32_t> areas, std::vector<int32_t> players = {}) {
    EventAreaCondition c;
    c.requiredCount = required;
    c.areas = std::move(areas);
    c.players = std::move(players);
    return c;
  }

  PoliticalEvent event;
};

// --- Prerequisites -------------------------------------------------------------

struct PrerequisiteCase {
  const char* name;
  // Receives only the event; world changes go through the global tables, which is why SetUp has to
  // restore both.
  void (*arrange)(PoliticalEvent& e);
  bool expected;
};

// The first row shows that the untouched event passes, so a failing row fails through its own
// change. Limits are inclusive: 150 points pass a maximum of 150. Points belong to the player's
// side, so player 3 fails a minimum of 100 with its side's 99 although side 1 has 150. For areas
// {1, 5, 6} and players Germany and Soviet Union, 1 and 6 match and 5 does not, so two required
// pass and three fail.
TEST_F(PoliticalEventRulesTest, PrerequisitesTable) {
  // Two rows with nothing to check differ: a controller without areas satisfies "all", as 0 of 0
  // are frozen, while controller 0 finds none where one is required and fails. In the unit rows,
  // neutral troops and supply units do not occupy an area, but one flak of another player does.
  const PrerequisiteCase cases[] = {
      {"defaults pass", [](PoliticalEvent&) {}, true},
      {"exhausted", [](PoliticalEvent& e) { e.exhausted = 1; }, false},
      {"leaning inside", [](PoliticalEvent& e) { e.minStatus = 3; e.maxStatus = 3; }, true},
      {"leaning above", [](PoliticalEvent& e) { e.maxStatus = 2; }, false},
      {"leaning below", [](PoliticalEvent& e) { e.minStatus = 4; }, false},
      {"special surrender allowed", [](PoliticalEvent& e) { e.freezeWrRule = 1; }, true},
      {"other freeze rule ignores the option",
       [](PoliticalEvent& e) { e.freezeWrRule = 2; gPlayers[0].words[OPTION_NO_SPECIAL_SURRENDERS] = 1; }, true},
      {"vp inside", [](PoliticalEvent& e) { e.vpPlayer = 1; e.minVp = 100; e.maxVp = 150; gSideVictoryPoints[1] = 150; }, true},
      {"vp of the wrong side",
       [](PoliticalEvent& e) { e.vpPlayer = 3; e.minVp = 100; gSideVictoryPoints[1] = 150; gSideVictoryPoints[2] = 99; }, false},
      {"vp player outside the table", [](PoliticalEvent& e) { e.vpPlayer = 70; e.minVp = 1; }, false},
      {"gift inside", [](PoliticalEvent& e) { e.giftPlayer = 4; e.minGift = 10; e.maxGift = 20; gPlayerStates[4].gift.amount = 10; }, true},
      {"gift above", [](PoliticalEvent& e) { e.giftPlayer = 4; e.maxGift = 20; gPlayerStates[4].gift.amount = 21; }, false},
      {"player still in", [](PoliticalEvent& e) { e.notSurrenderedPlayer = 3; gPlayerOut[4] = 1; }, true},
      {"player out", [](PoliticalEvent& e) { e.notSurrenderedPlayer = 3; gPlayerOut[3] = 1; }, false},
      {"frozen: all listed frozen",
       [](PoliticalEvent& e) { gAreas[5].frozen = 1; gAreas[6].frozen = 2; e.frozenConditions.push_back(Condition(-1, {5, 6})); }, true},
      {"frozen: one of two listed frozen, all required",
       [](PoliticalEvent& e) { gAreas[5].frozen = 1; e.frozenConditions.push_back(Condition(-1, {5, 6})); }, false},
      {"frozen: one of two, one required",
       [](PoliticalEvent& e) { gAreas[5].frozen = 1; e.frozenConditions.push_back(Condition(1, {5, 6})); }, true},
      {"frozen: controller's areas, one not frozen",
       [](PoliticalEvent& e) { gAreas[1].frozen = 1; gAreas[2].frozen = 1; e.frozenConditions.push_back(Condition(-1, {})); }, false},
      {"frozen: controller's areas all frozen",
       [](PoliticalEvent& e) {
         // These are all of Germany's areas. With only 1 and 2 frozen, as in the row before, the
         // same condition fails.
         gAreas[1].frozen = gAreas[2].frozen = gAreas[4].frozen = 1;
         e.frozenConditions.push_back(Condition(-1, {}));
       }, true},
      {"frozen: controller without areas, all required",
       [](PoliticalEvent& e) { gNations[9].controller = PLAYER_CHI; e.frozenConditions.push_back(Condition(-1, {})); }, true},
      {"frozen: controller 0 checks nothing",
       [](PoliticalEvent& e) { gNations[9].controller = 0; e.frozenConditions.push_back(Condition(1, {})); }, false},
      {"frozen: areas outside the table are not frozen",
       [](PoliticalEvent& e) { e.frozenConditions.push_back(Condition(1, {-4, 500, 100000})); }, false},
      {"non-frozen: two of two",
       [](PoliticalEvent& e) { gAreas[7].frozen = 1; e.nonFrozenConditions.push_back(Condition(2, {5, 6})); }, true},
      {"non-frozen: frozen area counts against",
       [](PoliticalEvent& e) { gAreas[5].frozen = 1; e.nonFrozenConditions.push_back(Condition(-1, {5, 6})); }, false},
      {"control: pairs matched",
       [](PoliticalEvent& e) { e.controlConditions.push_back(Condition(2, {1, 5, 6}, {PLAYER_GER, PLAYER_SOV})); }, true},
      {"control: too few pairs",
       [](PoliticalEvent& e) { e.controlConditions.push_back(Condition(3, {1, 5, 6}, {PLAYER_GER, PLAYER_SOV})); }, false},
      {"control: no players listed",
       [](PoliticalEvent& e) { e.controlConditions.push_back(Condition(1, {1, 2})); }, false},
      {"no units: empty area", [](PoliticalEvent& e) { gAreas[7].unitCount[UNIT_ARMOR][PLAYER_NEU] = 4; e.noUnitsAreas = {7}; }, true},
      {"no units: a flak of player 5", [](PoliticalEvent& e) { gAreas[7].unitCount[UNIT_FLAK][PLAYER_CHI] = 1; e.noUnitsAreas = {7}; }, false},
      {"no units: supply does not count", [](PoliticalEvent& e) { gAreas[7].unitCount[UNIT_SUPPLY][PLAYER_GER] = 3; e.noUnitsAreas = {7}; }, true},
      {"no units: an area outside the table holds none", [](PoliticalEvent& e) { e.noUnitsAreas = {700}; }, true},
      {"every failure is counted, not only the first",
       [](PoliticalEvent& e) { e.exhausted = 1; e.controlConditions.push_back(Condition(0, {1}, {1})); }, false},
  };
  for (const PrerequisiteCase& c : cases) {
    // Runs before arrange, since it would wipe out the row's changes if called after it.
    SetUp();
    c.arrange(event);
    EXPECT_EQ(Check(), c.expected) << c.name;
  }
}

// The window is quarters 2 to 3 of 1941, both ends included. Without the look-ahead, July to
// December pass. With it the date moves on one quarter first: April is quarter 1 and counts as 2,
// September counts as 3, while October moves into 1942 and March only reaches quarter 1, so both
// fail.
TEST_F(PoliticalEventRulesTest, DateWindowInQuarters) {
  event.minYear = 1941;
  event.minQuarter = 2;
  event.maxYear = 1941;
  event.maxQuarter = 3;
  for (uint32_t month = 1; month <= 12; ++month) {
    gMonth = month;
    EXPECT_EQ(Check(false), month >= 7) << "month " << month;
    EXPECT_EQ(Check(true), month >= 4 && month <= 9) << "month " << month << " next quarter";
  }
  gYear = 1942;
  gMonth = 1;
  EXPECT_FALSE(Check(false));
}

// The refusal is written into the event itself. Lifting the option afterwards changes nothing,
// because the second check already fails on the exhausted mark.
TEST_F(PoliticalEventRulesTest, RefusedSpecialSurrenderStaysExhausted) {
  event.freezeWrRule = 1;
  gPlayers[0].words[OPTION_NO_SPECIAL_SURRENDERS] = 1;
  EXPECT_FALSE(Check());
  EXPECT_EQ(event.exhausted, 1);
  gPlayers[0].words[OPTION_NO_SPECIAL_SURRENDERS] = 0;
  EXPECT_FALSE(Check());
}

// The controller's own areas are not just the land it owns: a sea area joins the list once one of
// its units is there. The all-frozen condition goes from 3 of 3 frozen to 3 of 4, and passes again
// at 4 of 4.
TEST_F(PoliticalEventRulesTest, SeaAreasCountForTheControllerWhenItHasUnitsThere) {
  gAreas[1].frozen = gAreas[2].frozen = gAreas[4].frozen = 1;
  event.frozenConditions.push_back(Condition(-1, {}));
  EXPECT_TRUE(Check());
  const uint32_t fleet = AllocUnit(PLAYER_GER, UNIT_HEAVY_FLEET);
  PlaceUnit(fleet, 3, true, false);
  EXPECT_FALSE(Check());   // the sea area is checked now and is not frozen
  gAreas[3].frozen = 1;
  EXPECT_TRUE(Check());
}

// The check does not stop at the first failure: each test adds its own line in a fixed order, and
// the verdict comes last. The figures follow from the setup: of areas 5 and 6 only 5 is frozen, so
// one counts as frozen and one as nonfrozen; areas 1 and 5 both belong to listed players; and area
// 7 holds 2 infantry and 1 militia, which makes 3 units.
TEST_F(PoliticalEventRulesTest, VerboseReportListsEveryTest) {
  event.exhausted = 1;
  event.freezeWrRule = 1;
  gPlayers[0].words[OPTION_NO_SPECIAL_SURRENDERS] = 1;
  gAreas[5].frozen = 1;
  event.frozenConditions.push_back(Condition(-1, {5, 6}));
  event.nonFrozenConditions.push_back(Condition(1, {5, 6}));
  event.controlConditions.push_back(Condition(2, {1, 5}, {PLAYER_GER, PLAYER_UN, PLAYER_SOV}));
  gAreas[7].unitCount[UNIT_INFANTRY][PLAYER_GER] = 2;
  gAreas[7].unitCount[UNIT_MILITIA][PLAYER_UN] = 1;
  event.noUnitsAreas = {7};
  EXPECT_FALSE(Check(false, true));
  const std::vector<std::u16string> expected = {
      u" ",
      u"Verbose event check: Test event",
      u"(fail) - Event has already occurred",
      u"(pass) - nation's political status requirement",
      u"(fail) - political events with surrender are disabled in game configuration",
      u"(pass) - date requirement.",
      u"(pass) - player VP requirement.",
      u"(pass) - player Gift requirement.",
      u"(pass) - player surrender requirement",
      u"(fail) - frozen regions : 2 regions checked, 1 found frozen, -1 required frozen",
      u"(pass) - nonfrozen regions : 2 regions checked, 1 found nonfrozen, 1 required nonfrozen",
      u"(pass) - player control : 2 regions checked, 2 regions match (3 valid players) , 2 required",
      u"(fail) - no land unit requirement : 3 units found in region 7",
      u"=FAIL= some event prerequisites have failed",
  };
  // An assertion rather than an expectation, because the loop below indexes both lists by the same
  // number and would run past the end of a shorter one.
  ASSERT_EQ(gRulesLog.messages.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Narrow(gRulesLog.messages[i]), Narrow(expected[i])) << i;

  gRulesLog.messages.clear();
  // Restores the default event and world, so the second half sees an event that passes everything.
  SetUp();
  EXPECT_TRUE(Check(false, true));
  // The eight are two heading lines, five lines for status, date, points, gift and player
  // surrender, and the verdict. Area conditions add a line only where the event lists some.
  ASSERT_EQ(gRulesLog.messages.size(), 8u);   // no exhaustion or surrender line when they pass
  EXPECT_EQ(Narrow(gRulesLog.messages[2]), "(pass) - nation's political status requirement");
  EXPECT_EQ(Narrow(gRulesLog.messages.back()), "=PASS= all event prerequisites have passed");
  gRulesLog.messages.clear();
  EXPECT_TRUE(Check(false, false));
  EXPECT_TRUE(gRulesLog.messages.empty());
}

// --- Probability -------------------------------------------------------------------

AreaProbabilityRule AreaRule(int32_t increment, int32_t area, int32_t player) {
  AreaProbabilityRule r;
  r.increment = increment;
  r.area = area;
  // The sign selects the test. A positive player must own the area, a negative one stands for any
  // owner except that player, and 0 matches nobody.
  r.player = player;
  return r;
}

// The rule adds the factor times the number of the owner's matching units. Class 0 counts infantry
// and militia, class 1 artillery as well, class 2 fighters too; the exclude flag leaves the
// militia out. The player's sign works as in AreaRule.
GarrisonProbabilityRule GarrisonRule(int32_t area, int32_t player, int32_t factor, int32_t unitClass, uint8_t exclude = 0) {
  GarrisonProbabilityRule r;
  r.area = area;
  r.player = player;
  r.factor = factor;
  r.unitClass = unitClass;
  r.excludeMilitia = exclude;
  return r;
}

struct ProbabilityCase {
  const char* name;
  void (*arrange)(PoliticalEvent& e);
  int32_t probability;
  // The sum of the rules alone, without the base chance, the forced bonus or the history
  // deduction.
  int32_t increments;
  const char* text;
};

// The text shows the base, then one term for each rule in order, with +0 for a rule that does not
// apply. Negative terms bring their own minus sign, as in "(0-4+0+0 = -4%)", and a chance below
// zero is kept rather than cut off. Forcing adds 200 to the base, so 10 becomes 210. In the
// saturated row, base and sum both hold at 2147483647 instead of wrapping round.
TEST_F(PoliticalEventRulesTest, ProbabilityTable) {
  const ProbabilityCase cases[] = {
      {"base only", [](PoliticalEvent& e) { e.baseProbability = 10; }, 10, 0, "(10%)"},
      {"forced", [](PoliticalEvent& e) { e.baseProbability = 10; gEventForceProbability = 1; }, 210, 0, "(210%)"},
      {"area rules, one applies",
       [](PoliticalEvent& e) { e.baseProbability = 10; e.areaRules = {AreaRule(5, 1, PLAYER_GER), AreaRule(20, 5, PLAYER_GER)}; },
       15, 5, "(10+5+0 = 15%)"},
      {"area rule, negative player",
       [](PoliticalEvent& e) { e.areaRules = {AreaRule(-4, 5, -PLAYER_GER), AreaRule(9, 1, -PLAYER_GER), AreaRule(9, 1, 0)}; },
       -4, -4, "(0-4+0+0 = -4%)"},
      {"garrison classes",
       [](PoliticalEvent& e) {
         // Class 0 gives 2 + 1 = 3, class 1 gives 2 + 1 + 3 = 6, the same without militia gives 5,
         // and class 2 gives 10 units times -2 = -20. The total is -6.
         AreaRecord& a = gAreas[1];
         a.unitCount[UNIT_INFANTRY][PLAYER_GER] = 2;
         a.unitCount[UNIT_MILITIA][PLAYER_GER] = 1;
         a.unitCount[UNIT_ARTILLERY][PLAYER_GER] = 3;
         a.unitCount[UNIT_FIGHTER][PLAYER_GER] = 4;
         a.unitCount[UNIT_INFANTRY][PLAYER_SOV] = 50;   // not the owner's
         e.garrisonRules = {GarrisonRule(1, PLAYER_GER, 1, 0), GarrisonRule(1, PLAYER_GER, 1, 1),
                            GarrisonRule(1, PLAYER_GER, 1, 1, 1), GarrisonRule(1, PLAYER_GER, -2, 2)};
       },
       3 + 6 + 5 - 20, 3 + 6 + 5 - 20, "(0+3+6+5-20 = -6%)"},
      {"garrison rule that does not apply",
       [](PoliticalEvent& e) {
         // Area 5 is Western Allied. The first rule wants Germany and the second anyone but the
         // Western Allies, so both give 0. The third wants anyone but Germany and gives 5 * 3 = 15
         // on top of the base 30.
         gAreas[5].unitCount[UNIT_INFANTRY][PLAYER_UN] = 5;
         e.baseProbability = 30;
         e.garrisonRules = {GarrisonRule(5, PLAYER_GER, 3, 0), GarrisonRule(5, -PLAYER_UN, 3, 0), GarrisonRule(5, -PLAYER_GER, 3, 0)};
       },
       45, 15, "(30+0+0+15 = 45%)"},
      {"bombing",
       [](PoliticalEvent& e) {
         gFactoryHitsByPlayer[1] = 3;
         gFactoryHitsByNation[12] = 5;
         e.bombingFactor = 2;
         e.bombingPlayer = -1;
         e.bombingNation = 12;
         e.bombingTotal = 1;
         e.bombingHistory = {4, 0};
       },
       10, 10, "(0+10 = 10%)"},
      {"bombing ids outside the tables count nothing",
       [](PoliticalEvent& e) { e.bombingFactor = 1; e.bombingPlayer = 7; e.bombingNation = -50; }, 0, 0, "(0+0 = 0%)"},
      {"history",
       [](PoliticalEvent& e) {
         // The deduction takes a share of earlier increments, each truncated towards zero: 50% of
         // 11 is 5 and 10% of -35 is -3. So 20 + 8 - (5 + -3) = 26, while the reported increments
         // stay at 8.
         e.baseProbability = 20;
         e.areaRules = {AreaRule(8, 1, PLAYER_GER)};
         e.historyLastPercent = 50;
         e.historyMaxPercent = 10;
         e.lastIncrement = 11;
         e.maxIncrement = -35;
       },
       20 + 8 - 5 + 3, 8, "(20+8-(5+-3) = 26%)"},
      {"history alone",
       [](PoliticalEvent& e) { e.historyMaxPercent = 100; e.maxIncrement = 7; }, -7, 0, "(0-(0+7) = -7%)"},
      {"saturated",
       [](PoliticalEvent& e) { e.baseProbability = 2147483647; gEventForceProbability = 1; e.areaRules = {AreaRule(2147483647, 1, 1)}; },
       2147483647, 2147483647, "(2147483647+2147483647 = 2147483647%)"},
  };
  for (const ProbabilityCase& c : cases) {
    SetUp();
    c.arrange(event);
    const Chance chance = Probability();
    EXPECT_EQ(chance.probability, c.probability) << c.name;
    EXPECT_EQ(chance.increments, c.increments) << c.name;
    EXPECT_EQ(Narrow(chance.text), c.text) << c.name;
    // A popup signals an unknown garrison class, so this also confirms that classes 0 to 2 are all
    // recognised.
    EXPECT_TRUE(gRulesLog.popups.empty()) << c.name;
  }
}

// With an unknown class only militia is counted: 2 * 5 = 10 for the first rule, and 0 for the
// second, which excludes militia. The 9 infantry never count. Each of the two rules reports its
// own popup, and the calculation still finishes.
TEST_F(PoliticalEventRulesTest, UnknownGarrisonClassCountsMilitiaAndReports) {
  gAreas[1].unitCount[UNIT_MILITIA][PLAYER_GER] = 2;
  gAreas[1].unitCount[UNIT_INFANTRY][PLAYER_GER] = 9;
  event.garrisonRules = {GarrisonRule(1, PLAYER_GER, 5, 3), GarrisonRule(1, PLAYER_GER, 5, 7, 1)};
  const Chance chance = Probability();
  EXPECT_EQ(chance.increments, 10);
  EXPECT_EQ(Narrow(chance.text), "(0+10+0 = 10%)");
  ASSERT_EQ(gRulesLog.popups.size(), 2u);
  EXPECT_EQ(Narrow(gRulesLog.popups[0]),
            "ERROR summing matching units for a political event probability calculation, please report as a bug.");
}

// A null text buffer is allowed: the numbers are still delivered, here 12 + 3 = 15.
TEST_F(PoliticalEventRulesTest, OutputsWithoutATextBuffer) {
  event.baseProbability = 12;
  event.areaRules = {AreaRule(3, 1, PLAYER_GER)};
  int32_t probability = 0;
  int32_t increments = 0;
  EventProbability(gPoliticalEvents, event, &probability, &increments, nullptr);
  EXPECT_EQ(probability, 15);
  EXPECT_EQ(increments, 3);
}

DisconnectProbabilityRule Disconnect(int32_t increment, int32_t player, int32_t area, std::vector<int32_t> targets) {
  DisconnectProbabilityRule r;
  r.increment = increment;
  r.player = player;
  r.area = area;
  r.targets = std::move(targets);
  return r;
}

// The rule adds its increment when the player's area is cut off from all targets. To find out, a
// supply unit is created in the area, the move hook is asked about each target the player owns,
// and the unit is removed again. The test checks both the answer and that no trace of the probe
// remains.
TEST_F(PoliticalEventRulesTest, DisconnectRuleProbesWithATemporarySupplyUnit) {
  // Area 5 is not Germany's: cut off without a probe.
  event.disconnectRules = {Disconnect(7, PLAYER_GER, 5, {1})};
  EXPECT_EQ(Probability().increments, 7);
  EXPECT_TRUE(gRulesLog.moveTargets.empty());

  // Area 1 reaches area 4 (area 5 is skipped: not Germany's).
  gRulesLog.reachable = 4;
  event.disconnectRules = {Disconnect(7, PLAYER_GER, 1, {5, 2, 4, 6})};
  // Taken before the probe, because creating a unit would normally raise this count; the
  // comparison further down proves that it was put back.
  const uint32_t builtBefore = gBuiltCount[PLAYER_GER][UNIT_SUPPLY];
  Chance chance = Probability();
  EXPECT_EQ(chance.increments, 0);
  EXPECT_EQ(Narrow(chance.text), "(0+0 = 0%)");
  // Targets 5 and 6 belong to others and are never passed to the hook, so only 2 and 4 show up, in
  // list order.
  EXPECT_EQ(gRulesLog.moveTargets, (std::vector<uint32_t>{2, 4}));
  EXPECT_EQ(gRulesLog.moveMode, 5u);
  EXPECT_EQ(gRulesLog.moveFlags, 0x900u);
  // at() throws if no probe was recorded, instead of reading past the end of an empty vector.
  const uint32_t probe = gRulesLog.moveUnits.at(0);
  EXPECT_FALSE(IsLiveUnit(probe));                                  // deleted again
  EXPECT_TRUE(WalkArea(1).empty());
  EXPECT_EQ(gBuiltCount[PLAYER_GER][UNIT_SUPPLY], builtBefore);     // not counted as built
  EXPECT_EQ(gLossCount[PLAYER_GER][UNIT_SUPPLY], 0u);

  // No target reachable: cut off.
  gRulesLog = RulesLog{};
  gRulesLog.reachable = 99;
  chance = Probability();
  EXPECT_EQ(chance.increments, 7);
  EXPECT_EQ(Narrow(chance.text), "(0+7 = 7%)");
  EXPECT_EQ(gRulesLog.moveTargets, (std::vector<uint32_t>{2, 4}));
}

// The probe is created with a nation as well as an owner. It takes the area's nation while that
// nation is controlled by the probing player, and otherwise the player's home nation.
TEST_F(PoliticalEventRulesTest, DisconnectProbeTakesTheAreasNationOnlyFromItsController) {
  uint32_t nation = 0;
  // A lambda without captures can still reach a static, so this pointer carries the address of the
  // local variable into the hook. It is valid only during this test.
  static uint32_t* seen = nullptr;
  seen = &nation;
  gPoliticalEventHooks.CanMoveUnit = [](uint32_t unit, uint32_t from, uint32_t, int32_t*, int32_t*, int32_t*, uint32_t,
                                        UnitPath*) {
    *seen = gUnits[unit].nation;
    EXPECT_EQ(gUnits[unit].area, from);   // the probe stands in its area
    EXPECT_EQ(gUnits[unit].buildArea, 0u);
    return false;
  };
  event.disconnectRules = {Disconnect(1, PLAYER_GER, 1, {2})};
  Probability();
  EXPECT_EQ(nation, 9u);   // nation 9 is Germany's
  // Area 1 is still German but its nation 9 now answers to Japan, so the probe has to fall back on
  // home nation 5.
  gNations[9].controller = PLAYER_JAP;
  gPlayerList[PLAYER_GER] = 5;
  Probability();
  EXPECT_EQ(nation, 5u);   // the home nation
}

// Target 2 would be reachable, yet the hook is never asked: without a probe there is nothing to
// move, and the rule counts in full.
TEST_F(PoliticalEventRulesTest, DisconnectRuleWithoutAProbeUnitCountsAsCutOff) {
  gPlayers[0].words[OPTION_NO_SUPPLIES_REQUIRED] = 1;   // no supply unit can be made
  gRulesLog.reachable = 2;
  event.disconnectRules = {Disconnect(6, PLAYER_GER, 1, {2})};
  EXPECT_EQ(Probability().increments, 6);
  EXPECT_TRUE(gRulesLog.moveTargets.empty());
}

TEST_F(PoliticalEventRulesTest, StandInsGiveTheLeastAnswers) {
  // Drops the recording hooks that SetUp installed, so the calls below reach the defaults.
  ResetPoliticalEventHooks();
  ClearMessages();
  EXPECT_EQ(gPoliticalEventHooks.AddMessage(u"x"), 0);  // the event message list itself
  EXPECT_EQ(std::u16string(GetMessageText(0)), u"x");
  ClearMessages();
  gPlayerOut[3] = 1;
  EXPECT_EQ(gPoliticalEventHooks.IsPlayerOut(3), 1);
  // Player numbers 0 and 9 both give the answer 0, meaning not out.
  EXPECT_EQ(gPoliticalEventHooks.IsPlayerOut(0), 0);
  EXPECT_EQ(gPoliticalEventHooks.IsPlayerOut(9), 0);
  gAreas[2].unitCount[UNIT_INFANTRY][PLAYER_GER] = 2;
  gAreas[2].unitCount[UNIT_FLAK][PLAYER_GER] = 1;
  gAreas[2].unitCount[UNIT_SUPPLY][PLAYER_GER] = 7;
  // 2 infantry and 1 flak make 3; the 7 supply units are not land forces here. An area number
  // outside the table gives 0.
  EXPECT_EQ(AiCountLand(2, PLAYER_GER), 3);
  EXPECT_EQ(AiCountLand(600, PLAYER_GER), 0);
  const uint32_t fleet = AllocUnit(PLAYER_GER, UNIT_HEAVY_FLEET);
  PlaceUnit(fleet, 3, true, false);
  // A type of 0 accepts any type, and a negative player counts the units of everyone else, of
  // which this sea area has none. In the third call, player 0 and area 0 widen the search to all
  // players and all areas.
  EXPECT_EQ(CountUnits(PLAYER_GER, 3, 0), 1);
  EXPECT_EQ(CountUnits(-PLAYER_GER, 3, 0), 0);
  EXPECT_EQ(CountUnits(0, 0, UNIT_HEAVY_FLEET), 1);
  int32_t mode = 5;
  int32_t budget = 0;
  // The default refuses even a move to the area where the unit already is, and marks the budget
  // with -999. The null pointers are accepted.
  EXPECT_FALSE(gPoliticalEventHooks.CanMoveUnit(fleet, 3, 3, &mode, &budget, nullptr, 0, nullptr));
  EXPECT_EQ(budget, -999);
  // Event with a disconnect rule under the stand-ins: no move is known, so cut off.
  event.disconnectRules = {Disconnect(4, PLAYER_GER, 1, {2})};
  EXPECT_EQ(Probability().increments, 4);
  EXPECT_TRUE(WalkArea(1).empty());
}

}  // namespace
