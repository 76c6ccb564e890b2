// Germany's openings of 1939-1940 against a recording of the operations
// they call, with the outcome of every attack fixed by the recording: the
// rows of the 1939 attack on 68, the turn-3 attack on 65 that takes it or
// not, the 1940 restart, the western wants, and the build holds on real
// units (held on turn 1, released on turn 2, other holds kept).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/shared/plans/side_frame.h"
#include "ai/shared/plans/side_helpers.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/german/german_openings.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "tests/ai/sides/german/german_plan_recorder.h"

namespace {

using Lines = std::vector<std::string>;

// Nations 9, 20 and 21 own the areas Germany may attack, and each starts at war with Germany. A
// test can then rule out an attack either by ending a nation's war or by giving the area to
// Germany.
class GermanOpenings : public GermanPlanMap {
 protected:
  void SetUp() override {
    GermanPlanMap::SetUp();
    Areas({66, 67, 69, 70, 343}, PLAYER_GER);
    Areas({96, 23}, PLAYER_NONE, AREA_KIND_SEA);
    AtWar(68, PLAYER_UN, 9);
    AtWar(63, PLAYER_UN, 9);
    AtWar(64, PLAYER_UN, 9);
    AtWar(65, PLAYER_NEU, 20);
    AtWar(97, PLAYER_NEU, 21);
    gYear = 1939;
    gTurn = 1;
  }
  void TearDown() override {
    // These are the nations that SetUp puts at war. The flags are cleared by hand so that they do
    // not reach the next test; a nation added to SetUp has to be added here too.
    for (const uint32_t n : {9u, 20u, 21u}) gNations[n].atWar[PLAYER_GER] = 0;
    GermanPlanMap::TearDown();
  }
};

// The opening ends with these three calls whether or not 68 falls, and they are all it logs when
// 68 is German from the start.
const Lines kHolds = {"hold 66 13 1", "hold 66 16 1", "hold 66 3 1"};

// The order is part of the expectation. The forces from 69 and 67 are sent before 68 is attacked,
// the attack on 97 comes after that, and the strategic moves follow both attacks.
Lines Opening1939Rows() {
  return {"send 96 66 1 13 1", "send 96 66 1 14 2", "send 96 66 1 15 3", "send 96 69 1 16 1",
          "send 68 69 1 5 2",  "send 68 69 1 8 1",  "send 68 69 1 9 1",  "send 68 69 1 10 1",
          "recompute 67",      "send 68 67 1 5 4",  "send 68 67 1 8 1",  "send 68 67 1 9 1",
          "send 68 67 1 4 1",  "send 68 67 1 3 1",  "attackarea 68 1 4 0", "send 97 67 1 5 2",
          "attackarea 97 1 6 0", "stratmove 97 67 1 9 1", "stratmove 97 67 1 10 1", "stratmove 97 69 1 4 1",
          "stratmove 97 67 1 3 1", "stratmove 66 69 1 2 1", "stratmove 66 343 1 9 1", "stratmove 66 343 1 10 1",
          "stratmove 66 343 1 5 4", "stratmove 66 70 1 5 1", "stratmove 66 67 1 9 1", "stratmove 66 67 1 5 2"};
}

TEST_F(GermanOpenings, The1939RowsAttack68ThenRepairItOnlyWhenTaken) {
  for (const bool taken : {false, true}) {
    SetUp();
    if (taken) gStep.falls.insert(68);
    GermanOpening1939();
    Lines expected = Opening1939Rows();
    // The two lines for a taken 68 come after all the moves and before the holds, not directly
    // behind the attack that took it.
    if (taken) {
      expected.push_back("repair 68 1 1");
      expected.push_back("resources 68 1 2");
    }
    expected.insert(expected.end(), kHolds.begin(), kHolds.end());
    EXPECT_EQ(Log(), expected) << (taken ? "68 taken" : "68 held");
    TearDown();
  }
}

TEST_F(GermanOpenings, With68AlreadyGermanOnlyTheBuildHoldRuns) {
  gAreas[68].owner = PLAYER_GER;
  GermanOpening1939();
  EXPECT_EQ(Log(), kHolds);
}

TEST_F(GermanOpenings, AttacksSkipAreasGermanyHoldsOrIsNotAtWarWith) {
  // The two attacks are ruled out for different reasons. 68 belongs to nation 9, which is no
  // longer at war, while nation 21 still is and 97 is skipped because Germany holds it.
  gNations[9].atWar[PLAYER_GER] = 0;  // the Western Allies not at war
  gAreas[97].owner = PLAYER_GER;
  GermanOpening1939();
  EXPECT_TRUE(Calls("attackarea").empty());
  EXPECT_FALSE(Calls("send 68 67").empty()) << "the moves run all the same";
}

TEST_F(GermanOpenings, Turn3TakesNothingFurtherWhenTheAttackOn65Fails) {
  // This replaces the neutral 65 of nation 20 from SetUp with a Western Allied one.
  AtWar(65, PLAYER_UN, 9);
  gTurn = 3;
  const Lines head = {"strat 1 70 66",    "strat 1 343 66",   "strat 1 67 66",     "surplus 1 68 66",
                    "send 65 66 1 5 9", "send 65 66 1 9 4", "send 65 66 1 2 1", "send 65 66 1 3 2",
                    "attackarea 65 1 4 0"};
  GermanOpeningWest();
  EXPECT_EQ(Log(), head) << "no sea fight for 23, no fleet or supply moves, no common end";
  // The want at 68 is set even though the attack fails, so it does not hang on the outcome at 65.
  EXPECT_EQ(WantOf(68, UNIT_INFANTRY), 4);

  gStep.log.clear();
  gStep.falls.insert(65);
  gAreas[65].owner = PLAYER_UN;
  GermanOpeningWest();
  // Success changes nothing before the attack. The same nine lines come first, and the moves that
  // need 65 are added behind them.
  Lines taken = head;
  for (const char* l : {"clear 23 1 6", "send 96 23 1 13 3", "send 96 23 1 14 3", "wrecked 65 1 2",
                        "stratmove 65 66 1 5 4", "stratmove 65 66 1 4 2", "move 65 66 1 11 20"}) {
    taken.push_back(l);
  }
  EXPECT_EQ(Log(), taken);
}

TEST_F(GermanOpenings, TheTurnsOfOpeningWest) {
  struct Case {
    const char* name;
    uint32_t year;
    uint32_t turn;
    Lines log;
  };
  // The two empty rows show that the common end logs nothing on this map. Turn 2 of 1939 differs
  // from the opening lines of turn 3 by the transfer from 69, which comes first.
  const Case cases[] = {
      {"turn 2 of 1939: the transfers toward 66", 1939, 2,
       {"strat 1 69 66", "strat 1 70 66", "strat 1 343 66", "strat 1 67 66", "surplus 1 68 66"}},
      {"turn 2 of 1940: the common end alone", 1940, 2, {}},
      {"turn 1 of 1941: the common end alone", 1941, 1, {}},
  };
  for (const Case& c : cases) {
    // The cases share one map without a new SetUp. Only the log, the year and the turn are set
    // afresh.
    gStep.log.clear();
    gYear = c.year;
    gTurn = c.turn;
    GermanOpeningWest();
    EXPECT_EQ(Log(), c.log) << c.name;
  }
}

TEST_F(GermanOpenings, The1940RestartTakes97AndAttacksTheWestBeforeTheNavalWar) {
  gYear = 1940;
  gTurn = 1;
  gAreas[97].owner = PLAYER_UN;
  // 97 moves from nation 21 to nation 9, which SetUp has put at war with Germany, so it can still
  // be attacked.
  gAreas[97].nation = 9;
  gAreas[65].owner = PLAYER_GER;
  // 63 falls and 64 does not. The repair and four sends follow the attack on 63, while the one on
  // 64 is followed directly by the closing lines.
  gStep.falls.insert(63);
  GermanOpeningWest();
  const Lines expected = {
      "send 97 66 1 5 1", "attackarea 97 1 4 0",                                // the attack on 97
      "wrecked 65 1 2",                                                         // 65 is German
      "fromarea 65 63",   "repair 63 1 2", "send 63 66 1 5 2", "send 63 66 1 9 1",  // moves 2 from 65
      "send 63 66 1 8 3", "send 65 66 1 5 3",
      "fromtwo 66 65 64",                                                       // moves 3
      "wrecked 63 1 2",   "wrecked 64 1 2", "westerndefence", "navalwar 1"};
  EXPECT_EQ(Log(), expected);
}

TEST_F(GermanOpenings, TheWesternWantsAreClearedEverywhereAndSetOnlyWhereGerman) {
  // The militia entry is filled in beforehand because the plan wants no militia in the areas
  // checked below. A 0 afterwards proves the clearing, which an entry that was empty from the
  // start could not.
  for (const uint32_t a : {97u, 343u, 70u, 68u, 69u, 67u, 65u, 66u}) gAiGarrisonTable[a].words[UNIT_MILITIA] = 7;
  gAreas[65].owner = PLAYER_GER;
  GermanAttack63And64();
  EXPECT_EQ(WantOf(68, UNIT_MILITIA), 0) << "68 is not German: cleared and left empty";
  EXPECT_EQ(WantOf(68, UNIT_INFANTRY), 0);
  EXPECT_EQ(WantOf(97, UNIT_HEAVY_BOMBER), 0);
  EXPECT_EQ(WantOf(65, UNIT_MILITIA), 0);
  EXPECT_EQ(WantOf(65, UNIT_INFANTRY), 15);
  EXPECT_EQ(WantOf(66, UNIT_SUPPLY), 90);
  EXPECT_EQ(WantOf(343, UNIT_SUPPLY), 5);
  // All eight areas are filled in this order, including 97 and 68, which are not German and have
  // no wants left.
  EXPECT_EQ(Calls("fillany"), (Lines{"fillany 97 1 4", "fillany 343 1 4", "fillany 70 1 4", "fillany 68 1 4",
                                   "fillany 69 1 4", "fillany 67 1 4", "fillany 65 1 4", "fillany 66 1 4"}));
  EXPECT_EQ(Calls("strike"), (Lines{"strike 63 1", "strike 64 1"}));
  // The space in the prefix keeps "attackarea" lines out of the match. The strikes go to 63 first
  // and the attacks to 64 first.
  EXPECT_EQ(Calls("attack "), (Lines{"attack 64 1", "attack 63 1"}));
  EXPECT_EQ(Log().back(), "recompute 0");
  // The filter and the focus area are globals that keep these values after the call returns.
  EXPECT_EQ(gAiNationFilter, AI_NATION_GERMANY);
  EXPECT_EQ(gAiFocusArea, 66u);
}

// The holds on real units: turn 1 holds what is under construction at 66
// of the three types; turn 2 releases them and nothing else.
TEST_F(GermanOpenings, TheBuildHoldReleasesOnlyTheHoldsItSet) {
  // The real function takes the place of the recorded one, so the holds show in the units' frozen
  // flags and not in the log.
  gGermanOperations.AiHoldBuilds = AiHoldBuilds;
  const auto building = [](uint32_t type, uint32_t area, uint32_t remaining) {
    const uint32_t id = Unit(type, PLAYER_GER, area);
    gUnits[id].buildArea = area;
    gUnits[id].buildRemaining = remaining;
    return id;
  };
  const uint32_t heavy = building(UNIT_HEAVY_FLEET, 66, 3);
  const uint32_t bomber = building(UNIT_HEAVY_BOMBER, 66, 1);
  const uint32_t infantry = building(UNIT_INFANTRY, 66, 2);
  const uint32_t elsewhere = building(UNIT_SUBMARINE_FLEET, 67, 2);
  // This unit is frozen directly and not through the opening. The flag does not say who set it, so
  // the release on turn 2 must not simply clear every frozen German unit.
  const uint32_t heldByProduction = building(UNIT_INFANTRY, 67, 2);
  gUnits[heldByProduction].frozen = 1;
  GermanHoldBuilds();
  EXPECT_EQ(gUnits[heavy].frozen, 1);
  EXPECT_EQ(gUnits[bomber].frozen, 1);
  EXPECT_EQ(gUnits[infantry].frozen, 0) << "not a held type";
  EXPECT_EQ(gUnits[elsewhere].frozen, 0) << "not built at 66";

  gTurn = 2;
  GermanHoldBuilds();
  EXPECT_EQ(gUnits[heavy].frozen, 0);
  EXPECT_EQ(gUnits[bomber].frozen, 0);
  EXPECT_EQ(gUnits[heldByProduction].frozen, 1) << "another rule's hold stays";

  // The unit meets every condition of the earlier hold again: same type, same area, still being
  // built. A release repeated on each later turn would undo this new hold.
  gUnits[heavy].frozen = 1;  // held again by the production
  gTurn = 3;
  GermanHoldBuilds();
  EXPECT_EQ(gUnits[heavy].frozen, 1) << "released once, on the first later turn";
}

}  // namespace
