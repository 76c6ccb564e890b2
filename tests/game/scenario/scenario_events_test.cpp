/*
 * Feeds single EVENT_ lines to the keyword table of the political events and checks what they
 * leave in the global list gPoliticalEvents. EVENT_POLI appends an event, and the detail lines
 * that follow write to the last one, so the order of lines matters in each test. EVENT_POLI_STATE
 * instead searches the whole list, and two switches set globals without needing an event. Other
 * tests cover list endings, limits, and entries that are dropped with an error report.
 */
#include <string>

#include "game/save/political_event.h"
#include "game/records/records.h"
#include "game/scenario/scenario_hooks.h"
#include "tests/game/scenario_family_fixture.h"

namespace {

// Copies unit by unit, which is enough for the plain ASCII keywords it prints in failure messages.
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

class EventKeywordsTest : public ScenarioFamilyTest {
 protected:
  // Runs one line and passes on the result of Run, which stays true even for an EVENT_POLI line
  // without fields.
  bool Event(const std::u16string& text) { return Run(PoliticalEventKeywords(), text); }
  void Lines(std::initializer_list<std::u16string> lines) { RunAll(PoliticalEventKeywords(), lines); }
  // Needs at least one event in the list, as back() on an empty one is undefined. It looks the
  // event up anew on each call, so it stays right after a line has appended another.
  PoliticalEvent& Last() { return gPoliticalEvents.back(); }
};

TEST_F(EventKeywordsTest, NewEventTakesItsFieldsAndEveryDefault) {
  // The nation is given by name below, so the 7 can only come from this symbol.
  AddSymbol(&symbols, u"ITALY", 7);
  EXPECT_TRUE(Event(u"EVENT_POLI,41,ITALY,0,2,Italy joins"));
  ASSERT_EQ(gPoliticalEvents.size(), 1u);
  // Holds on to the first event. The lines further down append more events, and the checks after
  // them go through Last() instead.
  const PoliticalEvent& e = Last();
  EXPECT_EQ(e.id, 41);
  EXPECT_EQ(e.nation, 7);
  EXPECT_EQ(e.occurrences, 0);
  EXPECT_EQ(e.maxOccurrences, 2);
  // Zero of two occurrences used, so the event can still happen.
  EXPECT_EQ(e.exhausted, 0);
  EXPECT_EQ(e.name, u"Italy joins");
  EXPECT_EQ(e.minStatus, 0);
  EXPECT_EQ(e.maxStatus, 6);
  EXPECT_EQ(e.minYear, 0);
  EXPECT_EQ(e.minQuarter, 0);
  // The upper bounds start at high values and the lower ones at 0, so an event without window
  // lines is given wide windows.
  EXPECT_EQ(e.maxYear, 9999);
  EXPECT_EQ(e.maxQuarter, 0);
  EXPECT_EQ(e.maxVp, 9999);
  EXPECT_EQ(e.maxGift, 9999);
  EXPECT_EQ(e.vpPlayer, 0);
  EXPECT_EQ(e.giftPlayer, 0);
  EXPECT_EQ(e.notSurrenderedPlayer, 0);
  // -1 means that no controller was set; a rejected EVENT_REGION_CTL_PLAYER line leaves it in
  // place too.
  EXPECT_EQ(e.newController, -1);
  EXPECT_EQ(e.wrPlayer, 0);
  EXPECT_EQ(e.usWrSetLow, -1);
  EXPECT_EQ(e.usWrSetHigh, -1);
  EXPECT_EQ(e.sovWrSetLow, -1);
  EXPECT_EQ(e.sovWrSetHigh, -1);
  EXPECT_EQ(e.baseProbability, 0);
  EXPECT_EQ(e.freezeWrRule, 0);
  EXPECT_EQ(e.giftTarget, 0);
  EXPECT_EQ(e.giftList1[7], 0);
  EXPECT_TRUE(e.frozenConditions.empty() && e.controlConditions.empty() && e.noUnitsAreas.empty());
  EXPECT_TRUE(e.areaRules.empty() && e.disconnectRules.empty() && e.bombingHistory.empty());
  EXPECT_TRUE(e.wrThresholdValues.empty() && e.addUnits.empty() && e.occupationRules.empty());
  // Missing fields read as 0 and an empty name; 0 of 0 is exhausted from the start.
  EXPECT_TRUE(Event(u"EVENT_POLI"));
  EXPECT_EQ(Last().name, u"");
  EXPECT_EQ(Last().exhausted, 1);
  EXPECT_TRUE(Event(u"EVENT_POLI,1,1,1,1,Once"));
  // One of one occurrences is already used when the event is created.
  EXPECT_EQ(Last().exhausted, 1);
}

TEST_F(EventKeywordsTest, LinesBeforeAnyEventAreIgnored) {
  Lines({u"EVENT_BASE_PROB,50", u"EVENT_FROZEN_MINNUM,1", u"EVENT_POLI_DESCR,x", u"EVENT_GIFT,1,2,3,4",
         u"EVENT_POLI_STATE,1,0,1,1,x"});
  EXPECT_TRUE(gPoliticalEvents.empty());
  // The two global switches need no event.
  Lines({u"EVENT_VERBOSE_EVALUATION,257", u"EVENT_FORCE_PROBABILITY,1"});
  // 257 is stored as 1, its low byte (257 - 256). The other flags given as 257 in these tests come
  // out the same way.
  EXPECT_EQ(gEventVerbose, 1);
  EXPECT_EQ(gEventForceProbability, 1);
}

TEST_F(EventKeywordsTest, TextsAndFlagsOfTheLastEvent) {
  // Two events exist before the first detail line, so a line that went to the wrong one would show
  // in the first event.
  Lines({u"EVENT_POLI,1,2,0,1,First", u"EVENT_POLI,2,3,0,1,Second", u"EVENT_POLI_DESCR,Rome, Berlin/Tokyo  ",
         u"EVENT_POLI_NOTICE, The pact is signed, at last", u"EVENT_POLI_IGNORE_PRIOR,257", u"EVENT_POLI_VIDEO,2",
         u"EVENT_POLI_PLYR_NOT_SURR,5"});
  EXPECT_EQ(gPoliticalEvents[0].description, u"");
  const PoliticalEvent& e = Last();
  // The description is the rest of the line with its comma and slash, less the trailing blanks.
  EXPECT_EQ(e.description, u"Rome, Berlin/Tokyo");
  // Leading blanks belong to the text and are kept.
  EXPECT_EQ(e.notice, u" The pact is signed, at last");
  EXPECT_EQ(e.ignorePrior, 1);
  EXPECT_EQ(e.videoFlag, 2);
  EXPECT_EQ(e.notSurrenderedPlayer, 5);
  // Without a field 1 the texts and the flag are left alone.
  Lines({u"EVENT_POLI_DESCR", u"EVENT_POLI_NOTICE", u"EVENT_POLI_IGNORE_PRIOR"});
  EXPECT_EQ(e.description, u"Rome, Berlin/Tokyo");
  EXPECT_EQ(e.ignorePrior, 1);
}

TEST_F(EventKeywordsTest, WindowsOfTheTests) {
  Lines({u"EVENT_POLI,1,2,0,1,E", u"EVENT_POLI_MINMAX_STATUS,5,2", u"EVENT_POLI_MINMAX_DATE,1940,1,1942,3",
         u"EVENT_POLI_MINMAX_VP,2,100,400", u"EVENT_POLI_MINMAX_GIFT,4,10,20"});
  const PoliticalEvent& e = Last();
  // The status line gives 5 before 2, yet 5 ends up as the maximum and 2 as the minimum. The date,
  // VP and gift lines name the low bound first.
  EXPECT_EQ(e.minStatus, 2);
  EXPECT_EQ(e.maxStatus, 5);
  EXPECT_EQ(e.minYear, 1940);
  EXPECT_EQ(e.minQuarter, 1);
  EXPECT_EQ(e.maxYear, 1942);
  EXPECT_EQ(e.maxQuarter, 3);
  // The VP and gift lines start with a player, followed by the two bounds.
  EXPECT_EQ(e.vpPlayer, 2);
  EXPECT_EQ(e.minVp, 100);
  EXPECT_EQ(e.maxVp, 400);
  EXPECT_EQ(e.giftPlayer, 4);
  EXPECT_EQ(e.minGift, 10);
  EXPECT_EQ(e.maxGift, 20);
}

TEST_F(EventKeywordsTest, AreaConditionsAndTheirLists) {
  // A MINNUM line opens a new condition of its family, and the list lines after it add to the
  // newest one. List lines that come before the first MINNUM of their family have nothing to add
  // to and are ignored.
  Lines({u"EVENT_POLI,1,2,0,1,E", u"EVENT_FROZEN_REG_LIST,9", u"EVENT_PLAYERCTL_PLYR_LIST,1",
         u"EVENT_NOTFROZEN_REG_LIST,9", u"EVENT_FROZEN_MINNUM,-1", u"EVENT_FROZEN_REG_LIST,10",
         u"EVENT_FROZEN_MINNUM,2", u"EVENT_FROZEN_REG_LIST,11", u"EVENT_FROZEN_REG_LIST,12",
         u"EVENT_NOTFROZEN_MINNUM,1", u"EVENT_NOTFROZEN_REG_LIST,13", u"EVENT_PLAYERCTL_MINNUM,3",
         u"EVENT_PLAYERCTL_PLYR_LIST,1", u"EVENT_PLAYERCTL_PLYR_LIST,2", u"EVENT_PLAYERCTL_REG_LIST,14",
         u"EVENT_NOUNITS_REG_LIST,15", u"EVENT_NOUNITS_REG_LIST,16"});
  const PoliticalEvent& e = Last();
  ASSERT_EQ(e.frozenConditions.size(), 2u);
  EXPECT_EQ(e.frozenConditions[0].requiredCount, -1);
  EXPECT_EQ(e.frozenConditions[0].areas, (std::vector<int32_t>{10}));   // 9 came before any MINNUM
  // The second MINNUM starts a list of its own, so 11 and 12 do not join the 10 of the first
  // condition.
  EXPECT_EQ(e.frozenConditions[1].requiredCount, 2);
  EXPECT_EQ(e.frozenConditions[1].areas, (std::vector<int32_t>{11, 12}));
  ASSERT_EQ(e.nonFrozenConditions.size(), 1u);
  // The families are kept apart: area 9 was listed before any NOTFROZEN condition, though that
  // line changed nothing in the frozen ones either.
  EXPECT_EQ(e.nonFrozenConditions[0].areas, (std::vector<int32_t>{13}));
  ASSERT_EQ(e.controlConditions.size(), 1u);
  EXPECT_EQ(e.controlConditions[0].requiredCount, 3);
  // Player 1 appears once, since the first line naming it came before the condition was opened.
  EXPECT_EQ(e.controlConditions[0].players, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(e.controlConditions[0].areas, (std::vector<int32_t>{14}));
  // These areas hang on the event itself, so no MINNUM line is needed first.
  EXPECT_EQ(e.noUnitsAreas, (std::vector<int32_t>{15, 16}));
}

TEST_F(EventKeywordsTest, ProbabilityRules) {
  Lines({u"EVENT_POLI,1,2,0,1,E", u"EVENT_BASE_PROB,15", u"EVENT_FACTBOMB_INCR_PROB,2,3,-1,12",
         u"EVENT_AREA_DISCONNECT,10,1,40,41,42,end,43", u"EVENT_AREA_DISCONNECT,5,1,40,44",
         u"EVENT_GARRISON_INCR_PROB,50,-3,-2,1,257", u"EVENT_INCR_PROB,7,60,4", u"EVENT_HISTORY_RULE,50,25"});
  const PoliticalEvent& e = Last();
  EXPECT_EQ(e.baseProbability, 15);
  EXPECT_EQ(e.bombingFactor, 2);
  EXPECT_EQ(e.bombingWindow, 3);
  EXPECT_EQ(e.bombingPlayer, -1);
  EXPECT_EQ(e.bombingNation, 12);
  // The window of 3 gives the history three slots, all starting at 0.
  EXPECT_EQ(e.bombingHistory, (std::vector<int32_t>{0, 0, 0}));
  ASSERT_EQ(e.disconnectRules.size(), 2u);
  EXPECT_EQ(e.disconnectRules[0].increment, 10);
  EXPECT_EQ(e.disconnectRules[0].player, 1);
  EXPECT_EQ(e.disconnectRules[0].area, 40);
  // The list stops at the end marker, which is not stored, and 43 behind it is ignored.
  EXPECT_EQ(e.disconnectRules[0].targets, (std::vector<int32_t>{41, 42}));
  EXPECT_EQ(e.disconnectRules[1].targets, (std::vector<int32_t>{44}));   // no end marker: to the line's end
  ASSERT_EQ(e.garrisonRules.size(), 1u);
  EXPECT_EQ(e.garrisonRules[0].area, 50);
  // Negative players and factors are kept as given.
  EXPECT_EQ(e.garrisonRules[0].player, -3);
  EXPECT_EQ(e.garrisonRules[0].factor, -2);
  EXPECT_EQ(e.garrisonRules[0].unitClass, 1);
  EXPECT_EQ(e.garrisonRules[0].excludeMilitia, 1);
  ASSERT_EQ(e.areaRules.size(), 1u);
  // Here the increment comes first, before the area and the player.
  EXPECT_EQ(e.areaRules[0].increment, 7);
  EXPECT_EQ(e.areaRules[0].area, 60);
  EXPECT_EQ(e.areaRules[0].player, 4);
  EXPECT_EQ(e.historyLastPercent, 50);
  EXPECT_EQ(e.historyMaxPercent, 25);
}

TEST_F(EventKeywordsTest, BombingHistoryFollowsTheWindowWithinItsLimit) {
  Lines({u"EVENT_POLI,1,2,0,1,E", u"EVENT_FACTBOMB_INCR_PROB,1,2"});
  // A marker in the oldest slot shows whether a later change of the window keeps what was counted.
  Last().bombingHistory[0] = 9;
  EXPECT_TRUE(Event(u"EVENT_FACTBOMB_INCR_PROB,1,4"));
  // Growing from 2 to 4 keeps the 9 and adds zeros at the end.
  EXPECT_EQ(Last().bombingHistory, (std::vector<int32_t>{9, 0, 0, 0}));
  EXPECT_TRUE(Event(u"EVENT_FACTBOMB_INCR_PROB,1,-5"));
  // A negative window leaves no slots, though the number itself is stored unchanged as -5.
  EXPECT_TRUE(Last().bombingHistory.empty());
  EXPECT_EQ(Last().bombingWindow, -5);
  EXPECT_TRUE(Event(u"EVENT_FACTBOMB_INCR_PROB,1,2000000000"));
  // The limit keeps a huge number in a data file from asking for a list of two billion entries.
  EXPECT_EQ(Last().bombingHistory.size(), static_cast<size_t>(EVENT_BOMBING_HISTORY_MAX));
}

TEST_F(EventKeywordsTest, EffectLines) {
  Lines({u"EVENT_POLI,1,2,0,1,E", u"EVENT_NATION_STATUS,12,0,3,2", u"EVENT_BUILD_MIL,30,4", u"EVENT_BUILD_SUP,31,2",
         u"EVENT_REGION_CTL_PLAYER,3,10,11,end,12", u"EVENT_GIFT_ADJUST,4,-5", u"EVENT_USA_WR_INCREASE,3,6",
         u"EVENT_USA_WR_SET,20,40", u"EVENT_USSR_WR_INCREASE,1,2", u"EVENT_USSR_WR_SET,5,9",
         u"EVENT_REGION_SURRENDER,3,1,258,1,70,71, end", u"EVENT_FREEZE_WR_RULE,1", u"EVENT_STRAT_LIMIT_ADJ,-2",
         u"EVENT_PLAYER_WR_THRESH,4", u"EVENT_FREEZE_WAR_READINESS,1,2,3,4,5,6,7,8",
         u"EVENT_ADD_UNITS,20,1,5,3,21,1,8,1,e", u"EVENT_NATION_FACMULT,12,150"});
  const PoliticalEvent& e = Last();
  ASSERT_EQ(e.statusChanges.size(), 1u);
  EXPECT_EQ(e.statusChanges[0].nation, 12);
  EXPECT_EQ(e.statusChanges[0].minLeaning, 0);
  EXPECT_EQ(e.statusChanges[0].maxLeaning, 3);
  EXPECT_EQ(e.statusChanges[0].change, 2);
  EXPECT_EQ(e.militiaArea, 30);
  EXPECT_EQ(e.militiaCount, 4);
  EXPECT_EQ(e.supplyArea, 31);
  EXPECT_EQ(e.supplyCount, 2);
  // The player comes first; the areas after it run up to the end marker, so 12 is left out.
  EXPECT_EQ(e.newController, 3);
  EXPECT_EQ(e.controlAreas, (std::vector<int32_t>{10, 11}));
  EXPECT_EQ(e.giftAdjustPlayer, 4);
  EXPECT_EQ(e.giftAdjustAmount, -5);
  EXPECT_EQ(e.usWrIncreaseFixed, 3);
  EXPECT_EQ(e.usWrIncreaseDie, 6);
  EXPECT_EQ(e.usWrSetLow, 20);
  EXPECT_EQ(e.usWrSetHigh, 40);
  EXPECT_EQ(e.sovWrIncreaseFixed, 1);
  EXPECT_EQ(e.sovWrIncreaseDie, 2);
  EXPECT_EQ(e.sovWrSetLow, 5);
  EXPECT_EQ(e.sovWrSetHigh, 9);
  EXPECT_EQ(e.surrenderPasses, 3);
  EXPECT_EQ(e.surrenderNoLandUnits, 1);
  // Only the low byte of 258 is kept: 258 - 256 = 2.
  EXPECT_EQ(e.surrenderFlags, 2);
  EXPECT_EQ(e.surrenderListMode, 1);
  EXPECT_EQ(e.surrenderAreas, (std::vector<int32_t>{70, 71}));   // " end" ends the list
  EXPECT_EQ(e.freezeWrRule, 1);
  EXPECT_EQ(e.stratLimitAdjust, -2);
  EXPECT_EQ(e.wrPlayer, 4);
  // The eight numbers are split in half, the first four as thresholds and the last four as
  // multipliers. The player they go with comes from the separate EVENT_PLAYER_WR_THRESH line.
  EXPECT_EQ(e.wrThresholdValues, (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(e.wrMultiplierValues, (std::vector<int32_t>{5, 6, 7, 8}));
  // Units stay one flat list in groups of four, so anything that reads it must step by four. The
  // closing "e" is not stored.
  EXPECT_EQ(e.addUnits, (std::vector<int32_t>{20, 1, 5, 3, 21, 1, 8, 1}));
  EXPECT_EQ(e.facmultNation, 12);
  EXPECT_EQ(e.facmultValue, 150);
}

TEST_F(EventKeywordsTest, WarReadinessGarrisonWords) {
  // The first line carries 40 with a non-zero field behind it, the second 40 with a 0, which is
  // what sets their words 22 apart. The second also lists fifteen areas, two more than fit.
  Lines({u"EVENT_POLI,1,2,0,1,E", u"EVENT_WR_GARRISON,2,120,1,3,40,1,7,8,1,25,130,0,end,131",
         u"EVENT_WR_GARRISON,13,0,1,4,40,0,7,8,0,25,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"});
  const PoliticalEvent& e = Last();
  ASSERT_EQ(e.occupationRules.size(), 2u);
  const uint32_t* w = e.occupationRules[0].words;
  EXPECT_EQ(w[WRG_AREA], 120u);
  EXPECT_EQ(w[WRG_PLAYER], 1u);
  EXPECT_EQ(w[WRG_SIDE], 3u);
  EXPECT_EQ(w[3], 7u);
  EXPECT_EQ(w[WRG_START_QUARTER], 0u);
  EXPECT_EQ(w[5], 8u);
  // The zero entry counts as a list value like 130; only the marker ends the list.
  EXPECT_EQ(w[WRG_DETERRING_COUNT], 2u);
  EXPECT_EQ(w[7], 130u);
  EXPECT_EQ(w[8], 0u);
  EXPECT_EQ(w[9], 0u);   // the list ended at "end"
  EXPECT_EQ(w[WRG_DETERRING_WORDING], 1u);
  EXPECT_EQ(w[WRG_POINTS_PER_100], 25u);
  EXPECT_EQ(w[22], 1040u);   // p5 plus 1000 for a non-zero p6
  const uint32_t* v = e.occupationRules[1].words;
  EXPECT_EQ(v[22], 40u);
  EXPECT_EQ(v[7], 1u);
  EXPECT_EQ(v[19], 13u);   // 13 deterring areas at most
  // This word follows the list directly, so a fourteenth area would have left a 14 here.
  EXPECT_EQ(v[20], 0u);
}

TEST_F(EventKeywordsTest, EventGiftStoresItsTargetEvenWhenRejected) {
  Lines({u"EVENT_POLI,1,2,0,1,E", u"EVENT_GIFT,4,3,0,25,1,6"});
  // The second field is stored even though the line is turned down; the other values keep their
  // zeros.
  EXPECT_EQ(Last().giftTarget, 3);
  EXPECT_EQ(Last().giftValue1, 0);
  EXPECT_EQ(Last().giftValue2, 0);
  // The fields do not go in order: the third, 120, lands in giftValue3 and the fourth, 25, in
  // giftValue2. From the tail 1,12,1,14,2,30,31 the first list gets 12 and 14 and the second 30
  // and 31; the selecting 1, 1 and 2 are not stored.
  EXPECT_TRUE(Event(u"EVENT_GIFT,4,2,120,25,1,6,1,12,1,14,2,30,31"));
  const PoliticalEvent& e = Last();
  EXPECT_EQ(e.giftTarget, 2);
  EXPECT_EQ(e.giftValue1, 4);
  EXPECT_EQ(e.giftValue2, 25);
  EXPECT_EQ(e.giftValue3, 120);
  EXPECT_EQ(e.giftYears, 1);
  EXPECT_EQ(e.giftMonths, 6);
  EXPECT_EQ(e.giftList1[0], 12);
  EXPECT_EQ(e.giftList1[1], 14);
  EXPECT_EQ(e.giftList2[0], 30);
  EXPECT_EQ(e.giftList2[1], 31);
  EXPECT_EQ(e.giftList2[2], 0);
}

TEST_F(EventKeywordsTest, StateLineRestatesEveryMatchingEvent) {
  // Two events share the id 5 and the name Pact, and both must follow the state line. Its second
  // field is 0 where theirs is 2, so that field plays no part in the match.
  Lines({u"EVENT_POLI,5,2,0,3,Pact", u"EVENT_POLI,5,2,0,3,Other", u"EVENT_POLI,5,2,0,3,Pact",
         u"EVENT_POLI_STATE,5,0,3,3,Pact"});
  ASSERT_EQ(gPoliticalEvents.size(), 3u);
  EXPECT_EQ(gPoliticalEvents[0].occurrences, 3);
  EXPECT_EQ(gPoliticalEvents[0].exhausted, 1);
  EXPECT_EQ(gPoliticalEvents[2].occurrences, 3);
  EXPECT_EQ(gPoliticalEvents[1].occurrences, 0);
  EXPECT_EQ(gPoliticalEvents[1].exhausted, 0);
  // The first line differs in case and the second in id, so neither matches; the third does.
  Lines({u"EVENT_POLI_STATE,5,0,1,3,pact", u"EVENT_POLI_STATE,6,0,1,3,Pact", u"EVENT_POLI_STATE,5,0,1,3,Pact"});
  EXPECT_EQ(gPoliticalEvents[0].occurrences, 1);   // only the exact id and name matched
  // The flag is worked out again and can also be taken back: one of three is no longer exhausted,
  // while three of three was.
  EXPECT_EQ(gPoliticalEvents[0].exhausted, 0);
  EXPECT_EQ(gPoliticalEvents[1].occurrences, 0);
}

// Entries naming nations, players, unit types or areas outside the tables
// are dropped with a data-file error report; the others stay.
TEST_F(EventKeywordsTest, EntriesOutsideTheTablesAreDroppedWithAReport) {
  // The lambda below captures nothing, so it can reach this list only because it is static. For
  // the same reason the list outlives the test and is emptied first.
  static std::vector<std::u16string> reported;
  reported.clear();
  ResetScenarioHooks();
  gScenarioHooks.AddMessage = [](const char16_t* t) {
    reported.emplace_back(t);
    return 0;
  };
  // Eleven entries are bad: one in each of the seven lines with nation 50, area 500, area 0,
  // players 7 and 9, nation -1 and area 600, two groups of the unit line, and both garrison lines.
  Lines({u"EVENT_POLI,1,2,0,1,E", u"EVENT_NATION_STATUS,50,0,3,2", u"EVENT_NATION_STATUS,12,0,3,2",
         u"EVENT_BUILD_MIL,500,4", u"EVENT_BUILD_SUP,0,2", u"EVENT_REGION_CTL_PLAYER,7,10",
         u"EVENT_GIFT_ADJUST,9,-5", u"EVENT_NATION_FACMULT,-1,150", u"EVENT_GIFT,1,4,600,5,0,3",
         u"EVENT_ADD_UNITS,20,1,5,3,21,9,8,1,22,1,23,1,23,1,8,2,e",
         u"EVENT_WR_GARRISON,14,40,4,4,0,0,0,0,0,0,41", u"EVENT_WR_GARRISON,2,40,8,4,0,0,0,0,0,0,41,900"});
  const PoliticalEvent& e = Last();
  ASSERT_EQ(e.statusChanges.size(), 1u);
  EXPECT_EQ(e.statusChanges[0].nation, 12);
  EXPECT_EQ(e.militiaArea, 0);
  EXPECT_EQ(e.supplyArea, 0);
  EXPECT_EQ(e.newController, -1);
  EXPECT_EQ(e.giftAdjustPlayer, 0);
  EXPECT_EQ(e.facmultNation, 0);
  EXPECT_EQ(e.giftValue1, 0);
  // Each group of four is judged alone: player 9 and unit type 23 cost their own groups, and the
  // groups around them stay.
  EXPECT_EQ(e.addUnits, (std::vector<int32_t>{20, 1, 5, 3, 23, 1, 8, 2}));
  EXPECT_TRUE(e.occupationRules.empty());
  int reports = 0;
  // One report sends several messages, so only those that open with the heading are counted.
  for (const std::u16string& line : reported) reports += line.rfind(u"EngText Error", 0) == 0 ? 1 : 0;
  EXPECT_EQ(reports, 11);
  // The hooks are global; without this, later tests would still send their messages to the list
  // here.
  ResetScenarioHooks();
}

TEST_F(EventKeywordsTest, TableHoldsEveryKeywordOfTheFamily) {
  const char16_t* keywords[] = {
      u"EVENT_POLI", u"EVENT_POLI_STATE", u"EVENT_POLI_IGNORE_PRIOR", u"EVENT_POLI_DESCR", u"EVENT_POLI_NOTICE",
      u"EVENT_POLI_VIDEO", u"EVENT_POLI_PLYR_NOT_SURR", u"EVENT_POLI_MINMAX_STATUS", u"EVENT_POLI_MINMAX_DATE",
      u"EVENT_POLI_MINMAX_VP", u"EVENT_POLI_MINMAX_GIFT", u"EVENT_FROZEN_MINNUM", u"EVENT_FROZEN_REG_LIST",
      u"EVENT_NOTFROZEN_MINNUM", u"EVENT_NOTFROZEN_REG_LIST", u"EVENT_PLAYERCTL_MINNUM",
      u"EVENT_PLAYERCTL_PLYR_LIST", u"EVENT_PLAYERCTL_REG_LIST", u"EVENT_NOUNITS_REG_LIST", u"EVENT_BASE_PROB",
      u"EVENT_FACTBOMB_INCR_PROB", u"EVENT_AREA_DISCONNECT", u"EVENT_GARRISON_INCR_PROB", u"EVENT_INCR_PROB",
      u"EVENT_HISTORY_RULE", u"EVENT_NATION_STATUS", u"EVENT_BUILD_MIL", u"EVENT_BUILD_SUP",
      u"EVENT_REGION_CTL_PLAYER", u"EVENT_GIFT_ADJUST", u"EVENT_USA_WR_INCREASE", u"EVENT_USA_WR_SET",
      u"EVENT_USSR_WR_INCREASE", u"EVENT_USSR_WR_SET", u"EVENT_REGION_SURRENDER", u"EVENT_VERBOSE_EVALUATION",
      u"EVENT_FORCE_PROBABILITY", u"EVENT_FREEZE_WR_RULE", u"EVENT_WR_GARRISON", u"EVENT_STRAT_LIMIT_ADJ",
      u"EVENT_PLAYER_WR_THRESH", u"EVENT_FREEZE_WAR_READINESS", u"EVENT_ADD_UNITS", u"EVENT_NATION_FACMULT",
      u"EVENT_GIFT",
  };
  for (const char16_t* k : keywords) EXPECT_NE(FindKeywordAction(PoliticalEventKeywords(), k), nullptr) << Narrow(k);
  // With every listed name found above, equal sizes mean that the table has no keyword this list
  // lacks.
  EXPECT_EQ(PoliticalEventKeywords().size(), std::size(keywords));
  // Event lines must work while no REGION is open, so none may ask for one.
  for (const ScenarioKeyword& k : PoliticalEventKeywords()) EXPECT_FALSE(k.needsRegion);
}

}  // namespace
