/*
 * Checks what happens once events are due: which ones fire in a political phase and what their
 * effects do to the global game tables. Tests either queue events and run PoliticalPhase, which
 * tests each chance against a die, or pass one event straight to ApplyEventEffects and so bypass
 * prerequisites and dice. The die is a hook that returns a value set by the test, which makes each
 * outcome fixed. The last group extends the same world with areas to be garrisoned and checks how
 * an occupation rule is trimmed, stored and announced.
 */
#include "rules/politics/political_phase.h"

#include <gtest/gtest.h>

#include "game/state/state_queries.h"
#include "politics_fixture.h"
#include "rules/politics/political_events.h"

namespace {

// At namespace scope so that the capture-less die hook can read it; tests change it between phases
// to decide whether an event passes.
int32_t gDie = 0;

class PoliticalPhaseTest : public PoliticsWorld {
 protected:
  void SetUp() override {
    PoliticsWorld::SetUp();
    gDie = 0;
    gTurnHooks.RollDieSlot = [](uint32_t) { return gDie; };
    gTurnHooks.ComputeVictoryPoints = [] {};
    // Nation 20 is a German ally standing at the Axis end of the scale.
    gNations[20].controller = PLAYER_GER;
    gNeutralStatus.leaning[20] = 0;
  }

  // The reference points into the global list. Finish with it before adding another event, since a
  // growing list may move its elements.
  static PoliticalEvent& AddEvent(int32_t id, int32_t probability) {
    PoliticalEvent e;
    e.id = id;
    e.nation = 20;
    e.maxOccurrences = 1;
    e.baseProbability = probability;
    // Builds a single digit, so ids must stay within 0 to 9. This text is what the tests look for
    // with Said.
    e.notice = u"Event " + std::u16string(1, static_cast<char16_t>(u'0' + id));
    gPoliticalEvents.push_back(e);
    return gPoliticalEvents.back();
  }
};

// A die of 10 is below all three chances of 50. Event 1 fires and blocks event 2, while event 3
// fires because it ignores earlier ones. Each may occur once, so firing also exhausts it.
TEST_F(PoliticalPhaseTest, OnlyTheFirstPassingEventFiresUnlessTheNextIgnoresPriorOnes) {
  AddEvent(1, 50);
  AddEvent(2, 50);
  AddEvent(3, 50).ignorePrior = 1;
  gDie = 10;
  PoliticalPhase();
  EXPECT_EQ(gPoliticalEvents[0].occurrences, 1);
  EXPECT_EQ(gPoliticalEvents[1].occurrences, 0);
  EXPECT_EQ(gPoliticalEvents[2].occurrences, 1);
  EXPECT_TRUE(Said("Event 1"));
  EXPECT_TRUE(Said("Event 3"));
  EXPECT_EQ(gPoliticalEvents[0].exhausted, 1);
  ASSERT_EQ(gPolLog.videos.size(), 2u);
  EXPECT_EQ(gPolLog.videos[0], (std::vector<int32_t>{7, 1, 0}));
  // One block for the whole phase, although two events fired.
  EXPECT_EQ(gPolLog.blocksSent, 1u);

  // The die must fall below the chance; an exhausted event never fires again.
  gDie = 50;
  // The comparison is strict: 50 is not below 50, so event 2 stays unfired.
  PoliticalPhase();
  EXPECT_EQ(gPoliticalEvents[1].occurrences, 0);
  gDie = 0;
  // Event 1 is exhausted and no longer blocks the list, so event 2 is now the first that can pass.
  PoliticalPhase();
  EXPECT_EQ(gPoliticalEvents[0].occurrences, 1);
  EXPECT_EQ(gPoliticalEvents[1].occurrences, 1);
}

// Turn 1 skips the phase before any die is thrown. On turn 2 both events take a roll, although the
// first one fires and the second does not ignore prior events. The number of dice used therefore
// does not depend on which event succeeds.
TEST_F(PoliticalPhaseTest, NothingHappensOnTheFirstTurnAndEveryEventUsesUpARoll) {
  AddEvent(1, 100);
  AddEvent(2, 100);
  int rolls = 0;
  static int* counter = nullptr;
  counter = &rolls;
  gTurnHooks.RollDieSlot = [](uint32_t slot) {
    EXPECT_EQ(slot, 0u);
    ++*counter;
    return 0;
  };
  gTurn = 1;
  PoliticalPhase();
  EXPECT_EQ(rolls, 0);
  EXPECT_EQ(gPoliticalEvents[0].occurrences, 0);
  gTurn = 2;
  PoliticalPhase();
  EXPECT_EQ(rolls, 2);
}

TEST_F(PoliticalPhaseTest, ANationLeavingItsAllianceGoesNeutralAndLosesItsUnitsAbroad) {
  // Nation 20 (Allied end, controlled by the Western Allies) falls to Pro-Allied.
  gNations[20].controller = PLAYER_UN;
  gNations[20].hostile = 1;
  gNations[20].atWar[PLAYER_GER] = 1;
  gNeutralStatus.leaning[20] = 6;
  Land(30, PLAYER_NEU, 20);  // the nation's own area, neutral
  Land(31, PLAYER_UN, 37);   // a British area
  Sea(32);
  const uint32_t home = Make(UNIT_INFANTRY, PLAYER_UN, 30, 20);
  const uint32_t abroad = Make(UNIT_INFANTRY, PLAYER_UN, 31, 20);
  const uint32_t factory = Make(UNIT_FACTORY, PLAYER_UN, 31, 20);
  PoliticalEvent& e = AddEvent(1, 100);
  // The entry names the nation, the lowest and highest leaning it applies to, and the change. A
  // change of 5 sets the leaning to 5, which takes the nation out of its alliance.
  e.statusChanges.push_back({20, 6, 6, 5});
  PoliticalPhase();
  EXPECT_EQ(gNeutralStatus.leaning[20], 5u);
  EXPECT_EQ(gNations[20].controller, PLAYER_NEU);
  EXPECT_EQ(gNations[20].hostile, 0);
  EXPECT_EQ(gNations[20].atWar[PLAYER_GER], 0);
  // Units of the nation are split by place: those on its own soil turn neutral and stay, while
  // troops abroad are removed. The factory abroad is the exception and keeps its owner.
  EXPECT_TRUE(Alive(home));
  EXPECT_EQ(gUnits[home].owner, PLAYER_NEU);
  EXPECT_FALSE(Alive(abroad));
  ASSERT_TRUE(Alive(factory));
  EXPECT_EQ(gUnits[factory].owner, PLAYER_UN);
}

// Codes from 0 to 6 set the leaning directly. Code -3 moves it one step down and -1 one step up,
// held at 0 and 6: 3 becomes 2 or 4, but 0 and 6 stay put. Values such as 7 and -2 change nothing.
TEST_F(PoliticalPhaseTest, LeaningChangesByCode) {
  struct Case {
    uint32_t before;
    int32_t change;
    uint32_t after;
  } cases[] = {{3, -3, 2}, {0, -3, 0}, {3, -1, 4}, {6, -1, 6}, {2, 5, 5}, {2, 7, 2}, {2, -2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    gNations[21].controller = PLAYER_NEU;
    gNeutralStatus.leaning[21] = c.before;
    PoliticalEvent e;
    // The window 0 to 6 admits every starting value in the table, so only the code decides the
    // result.
    e.statusChanges.push_back({21, 0, 6, c.change});
    uint8_t left[NATION_SLOTS] = {};
    ApplyEventEffects(e, left);
    EXPECT_EQ(gNeutralStatus.leaning[21], c.after);
  }
  // Outside the entry's leaning window nothing moves.
  gNeutralStatus.leaning[21] = 1;
  PoliticalEvent e;
  e.statusChanges.push_back({21, 2, 6, 6});
  uint8_t left[NATION_SLOTS] = {};
  ApplyEventEffects(e, left);
  EXPECT_EQ(gNeutralStatus.leaning[21], 1u);
}

// A line of German areas 41-44 behind a Soviet front at 40:
//   40 (Sov) - 41 - 42 - 43 - 44 (all Germany)
// Two passes hand 41 over first (it borders the Soviet Union), then 42.
TEST_F(PoliticalPhaseTest, SurrenderPassesHandTheBorderAreasOverPassByPass) {
  Land(40, PLAYER_SOV, 8, {41});
  Land(41, PLAYER_GER, 20, {40, 42});
  Land(42, PLAYER_GER, 20, {41, 43});
  Land(43, PLAYER_GER, 20, {42, 44});
  Land(44, PLAYER_GER, 20, {43});
  // Gives the front area a state that can be recognised after the hand-over, so the test can tell
  // that it was copied.
  gAreas[40].frozen = 1;
  gAreas[40].frozenCount = 1;
  gAreas[40].frozenConditions[0].kind = 3;
  const uint32_t rail = Make(UNIT_RAIL_LINE, PLAYER_GER, 41, 20);
  const uint32_t tank = Make(UNIT_ARMOR, PLAYER_GER, 41, 20);
  PoliticalEvent& e = AddEvent(1, 100);
  // Each pass looks at the borders as the previous one left them. Area 42 touches Soviet land only
  // after 41 has fallen, and 43 would need a third pass.
  e.surrenderPasses = 2;
  e.surrenderFlags = 1;
  PoliticalPhase();
  EXPECT_EQ(gAreas[41].owner, PLAYER_SOV);
  EXPECT_EQ(gAreas[42].owner, PLAYER_SOV);
  EXPECT_EQ(gAreas[43].owner, PLAYER_GER);
  EXPECT_EQ(gAreas[44].owner, PLAYER_GER);
  // The rail line passes with its damage; the beaten armour retreats into
  // what Germany still holds.
  EXPECT_EQ(gUnits[rail].owner, PLAYER_SOV);
  EXPECT_EQ(gUnits[rail].nation, 8u);
  EXPECT_EQ(gUnits[rail].damage, 2);
  ASSERT_TRUE(Alive(tank));
  // Checks the owner rather than a fixed area, because area 42 falls in the second pass and the
  // tank must end up in land that is still German.
  EXPECT_EQ(gAreas[gUnits[tank].area].owner, PLAYER_GER);
  // The new owner's frozen state is copied from its neighbour; war follows.
  EXPECT_EQ(gAreas[41].frozen, 1);
  EXPECT_EQ(gAreas[41].frozenConditions[0].kind, 3);
  EXPECT_EQ(gNations[20].atWar[PLAYER_SOV], 1);
}

// The four values are three readiness thresholds and a year. In mode 2, 65530 + 100 holds at 65535
// and 10 - 20 at 0. In mode 3 with readiness 25, the threshold 10 has been passed and becomes 25 +
// 5 = 30, while 50 is still ahead and becomes 55. The year 1940 is past and becomes 1941 + 1 =
// 1942.
TEST_F(PoliticalPhaseTest, ReadinessRulesOfAnEventAndTheirLimits) {
  struct Case {
    uint8_t mode;
    uint16_t before[4];
    std::vector<int32_t> v;
    uint16_t after[4];
  } cases[] = {
      // Mode 1 sets them, the year counted from now.
      {1, {10, 20, 30, 1944}, {1, 2, 3, 2}, {1, 2, 3, 1943}},
      // Mode 2 adds; a result past the width holds at the width.
      {2, {10, 20, 65530, 1944}, {1, 2, 100, 0}, {11, 22, 65535, 1944}},
      {2, {10, 20, 30, 1944}, {-20, 0, 0, 0}, {0, 20, 30, 1944}},
      // Mode 3 raises a passed threshold to the readiness plus the value.
      {3, {10, 50, 60, 1940}, {5, 5, 5, 1}, {30, 55, 65, 1942}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    std::copy(std::begin(c.before), std::end(c.before), gWarReadinessRules.usa);
    // Close to the byte limit on purpose: adding 10 gives 260, which must hold at 255.
    gWarReadinessRules.usaBytes[0] = 250;
    gWarReadinessUS[0] = 25;
    PoliticalEvent e;
    e.nation = 10;
    e.freezeWrRule = c.mode;
    e.wrThresholdValues = c.v;
    e.wrMultiplierValues = {10, 0, 0, 0};
    uint8_t left[NATION_SLOTS] = {};
    ApplyEventEffects(e, left);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(gWarReadinessRules.usa[k], c.after[k]) << k;
    // Mode 1 replaces the byte with 10; modes 2 and 3 both add to it and reach the limit.
    EXPECT_EQ(gWarReadinessRules.usaBytes[0], c.mode == 1 ? 10 : 255);
  }
}

// The end date is counted from the current month of 1941 and carried over the year in both
// directions. September plus 5 is month 14, so February 1942; March minus 5 is month -2, so
// October 1940. December plus 12 has to stay December, and January minus 1 has to give December,
// not month 0.
TEST_F(PoliticalPhaseTest, GiftRuleEndsByTheCalendar) {
  struct Case {
    uint32_t month;
    int32_t years, months;
    uint32_t endYear, endMonth;
  } cases[] = {{9, 0, 5, 1942, 2}, {1, 1, 0, 1942, 1}, {12, 0, 12, 1942, 12}, {3, 0, -5, 1940, 10}, {1, 0, -1, 1940, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.months);
    gMonth = c.month;
    PoliticalEvent e;
    e.giftTarget = PLAYER_SOV;
    e.giftValue1 = PLAYER_UN;
    e.giftValue2 = 7;
    e.giftValue3 = 12;
    e.giftList1[0] = 5;
    e.giftYears = c.years;
    e.giftMonths = c.months;
    uint8_t left[NATION_SLOTS] = {};
    ApplyEventEffects(e, left);
    const GiftRule& g = gPlayerStates[PLAYER_SOV].gift;
    EXPECT_EQ(g.giver, PLAYER_UN);
    EXPECT_EQ(g.amount, 7u);
    EXPECT_EQ(g.destArea, 12u);
    EXPECT_EQ(g.stopNations[0], 5);
    EXPECT_EQ(g.endYear, c.endYear);
    EXPECT_EQ(g.endMonth, c.endMonth);
  }
  PoliticalEvent adjust;
  adjust.giftAdjustPlayer = PLAYER_SOV;
  // The last case left an amount of 7. Taking 10 away stops at 0, where unsigned arithmetic would
  // wrap to a huge gift.
  adjust.giftAdjustAmount = -10;
  uint8_t left[NATION_SLOTS] = {};
  ApplyEventEffects(adjust, left);
  EXPECT_EQ(gPlayerStates[PLAYER_SOV].gift.amount, 0u);
}

TEST_F(PoliticalPhaseTest, UnitsReadinessMultiplierAndAllowances) {
  Land(50, PLAYER_SOV, 8);
  Land(51, PLAYER_GER, 1);
  PoliticalEvent e;
  e.nation = 8;
  e.militiaCount = 2;
  e.militiaArea = 50;
  // Read in fours: area, player, type, count. Player 0 stands for whoever owns the area, so
  // Germany gets 3 armour. The Soviet entry is dropped because area 51 is German, the next for
  // area 999, the one after for type 77, and the lone 51 at the end is an incomplete group.
  e.addUnits = {51, 0, UNIT_ARMOR, 3, 51, PLAYER_SOV, UNIT_ARMOR, 4, 999, 1, 5, 1, 51, 1, 77, 1, 51};
  e.facmultNation = 8;
  e.facmultValue = 4;
  e.stratLimitAdjust = -1;
  // Equal low and high values leave 10 as the only possible result for all three readiness
  // entries.
  e.usWrSetLow = 10;
  e.usWrSetHigh = 10;
  gStratMoveLimit.allowances[PLAYER_SOV][0] = 6;
  gStratMoveLimit.allowances[PLAYER_SOV][1] = 2;
  uint8_t left[NATION_SLOTS] = {};
  ApplyEventEffects(e, left);
  EXPECT_EQ(CountUnits(PLAYER_SOV, 50, UNIT_MILITIA), 2);
  EXPECT_EQ(CountUnits(PLAYER_GER, 51, UNIT_ARMOR), 3);
  EXPECT_EQ(CountUnits(PLAYER_SOV, 51, UNIT_ARMOR), 0);  // not the area's owner
  EXPECT_EQ(gNations[8].facMultCount, 1);
  EXPECT_EQ(gNations[8].facMultValues[0], 4);
  // An adjustment of -1 takes 4 off each allowance: 6 becomes 2, and 2 stops at 0.
  EXPECT_EQ(gStratMoveLimit.allowances[PLAYER_SOV][0], 2);
  EXPECT_EQ(gStratMoveLimit.allowances[PLAYER_SOV][1], 0);
  EXPECT_EQ(gWarReadinessUS[0], 10u);
  EXPECT_EQ(gWarReadinessUS[1], 10u);
  EXPECT_EQ(gWarReadinessUS[2], 10u);
}

// Area 60 (Western Allies) is to be garrisoned against German areas 61 and
// 62, both with German rail.
class OccupationTest : public PoliticalPhaseTest {
 protected:
  void SetUp() override {
    PoliticalPhaseTest::SetUp();
    Land(60, PLAYER_UN, 37, {61, 62});
    Land(61, PLAYER_GER, 1, {60});
    Land(62, PLAYER_GER, 1, {60});
    for (uint32_t a : {60u, 61u, 62u}) {
      std::copy_n(u"Area", 4, gAreas[a].name);
      // Names the areas Area0, Area1 and Area2, which the announcement texts below rely on. No
      // terminator is written, so the rest of the name must already be zero.
      gAreas[a].name[4] = static_cast<char16_t>(u'0' + a - 60);
    }
    Make(UNIT_RAIL_LINE, PLAYER_GER, 61, 1);
    Make(UNIT_RAIL_LINE, PLAYER_GER, 62, 1);
    e.nation = 1;
    WarReadinessGarrison g;
    g.words[WRG_AREA] = 60;
    g.words[WRG_PLAYER] = PLAYER_UN;
    g.words[WRG_SIDE] = 4;
    g.words[WRG_DETERRING_COUNT] = 2;
    g.words[WRG_DETERRING_AREAS] = 61;
    g.words[WRG_DETERRING_AREAS + 1] = 62;
    g.words[WRG_POINTS_PER_100] = 25;
    e.occupationRules.push_back(g);
  }
  PoliticalEvent e;
};

// Area 61 is removed from the list and 62 moves up into its place. The freed slot is cleared and
// the count drops from 2 to 1, so the stored rule has no gap.
TEST_F(OccupationTest, AFrozenDeterringAreaIsDropped) {
  gAreas[61].frozen = 1;
  gYear = 1941;
  gMonth = 2;
  uint8_t left[NATION_SLOTS] = {};
  ApplyEventEffects(e, left);
  const uint32_t* rule = gAreas[60].garrisonRule;
  EXPECT_EQ(rule[WRG_AREA], 60u);
  EXPECT_EQ(rule[WRG_DETERRING_COUNT], 1u);
  EXPECT_EQ(rule[WRG_DETERRING_AREAS], 62u);
  EXPECT_EQ(rule[WRG_DETERRING_AREAS + 1], 0u);
  // February lies in quarter 0, so the start quarter is 7764 + 0 - 7756 = 8.
  EXPECT_EQ(static_cast<int32_t>(rule[WRG_START_QUARTER]), 4 * 1941 + 0 - 7756);
  EXPECT_TRUE(Said("Western Allies occupation garrison: Area0 (deterring Area2)"))
      << (gPolLog.messages.empty() ? "" : gPolLog.messages.back());
}

// With no deterring area left the rule is not stored at all: the area word stays 0, and no
// announcement is made.
TEST_F(OccupationTest, BothFrozenSetsNoRuleAndSaysNothing) {
  gAreas[61].frozen = 1;
  gAreas[62].frozen = 1;
  uint8_t left[NATION_SLOTS] = {};
  ApplyEventEffects(e, left);
  EXPECT_EQ(gAreas[60].garrisonRule[WRG_AREA], 0u);
  EXPECT_TRUE(gPolLog.messages.empty());
}

// A zero first area asks for the deterring areas to be chosen from the neighbours of area 60. The
// stored count is the number found, 2, and not the 200 requested. The wording flag changes the
// announcement to "deterring forces in".
TEST_F(OccupationTest, ChosenDeterringAreasNeedRailAndACountInTheTable) {
  e.occupationRules[0].words[WRG_DETERRING_COUNT] = 200;  // more than the table holds
  e.occupationRules[0].words[WRG_DETERRING_AREAS] = 0;
  e.occupationRules[0].words[WRG_DETERRING_AREAS + 1] = 0;
  e.occupationRules[0].words[WRG_DETERRING_WORDING] = 1;
  Land(63, PLAYER_GER, 1, {60});  // no rail: never a deterring area
  // Linked by hand because SetUp gave area 60 only two neighbours. Without this link, area 63
  // would be left out for not being adjacent, and the rail condition would go untested.
  gAreas[60].neighbours[2] = 63;
  uint8_t left[NATION_SLOTS] = {};
  ApplyEventEffects(e, left);
  const uint32_t* rule = gAreas[60].garrisonRule;
  EXPECT_EQ(rule[WRG_DETERRING_COUNT], 2u);
  EXPECT_EQ(rule[WRG_DETERRING_AREAS], 61u);
  EXPECT_EQ(rule[WRG_DETERRING_AREAS + 1], 62u);
  EXPECT_TRUE(Said("Western Allies occupation garrison: Area0 (deterring forces in Area1,Area2)"))
      << (gPolLog.messages.empty() ? "" : gPolLog.messages.back());
}

}  // namespace
