// Germany's western campaign and invasions against a recording of the
// operations they call: the campaign's branches by the owners of 63 and
// 65, the Balkans and the date, the Balkan attacks, the want table, the
// assault list's modes, the eastern build-up and the invasions of 25 and 24.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/shared/plans/side_frame.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/german/german_west_campaign.h"
#include "game/records/records.h"
#include "tests/ai/sides/german/german_step_recorder.h"

namespace {

// These two index the leanings of the neutral nations and are not area numbers. In the tests
// Greece goes with area 88 and Yugoslavia with area 89.
constexpr uint32_t kGreece = 19;
constexpr uint32_t kYugoslavia = 35;
// In the order in which the campaign fills the areas; the want table's test compares the fill
// calls one by one against this list.
constexpr uint32_t kWantAreas[] = {88, 89, 56, 72, 73, 97, 65, 63, 58, 68, 69, 66, 67, 64, 99};

// Starts in August 1940 with the west German, 88 and 89 neutral, 24 and 25 Allied and the eastern
// areas Soviet. A test that runs several cases calls SetUp and TearDown around each one, on top of
// the calls the framework makes, so both have to stand being repeated.
class GermanCampaign : public GermanStepMap {
 protected:
  void SetUp() override {
    GermanStepMap::SetUp();
    Areas({23, 74, 357, 369}, PLAYER_NONE, AREA_KIND_SEA);
    Areas({56, 58, 62, 63, 64, 65, 66, 67, 68, 69, 70, 72, 73, 97, 99, 343}, PLAYER_GER);
    Areas({88, 89}, PLAYER_NEU);
    Areas({24, 25}, PLAYER_UN);
    Areas({91, 93, 94, 95, 105, 106}, PLAYER_SOV);
    gYear = 1940;
    gMonth = 8;
    gAiPosture[PLAYER_GER] = 60;
    // Each of these leanings is just high enough to keep the Balkan branch open by itself: Greece
    // counts from 5, Yugoslavia from 3. Tests about Yugoslavia set Greece to 0 to take it out of
    // the question.
    gNeutralStatus.leaning[kGreece] = 5;
    gNeutralStatus.leaning[kYugoslavia] = 3;
  }
  // The three branches are told apart by the first line they log. The check for an empty log comes
  // first because indexing an empty vector is undefined.
  static bool Balkans() { return !Log().empty() && Log()[0] == "wait 30000"; }
  static bool EastAttacks() { return !Log().empty() && Log()[0] == "fromarea 68 94"; }
  // Holds while 91 is Soviet, as it is in the fixture. Once 91 is German its own fill is logged
  // ahead of 68's.
  static bool ArmourMoves() { return !Log().empty() && Log()[0] == "fillany 68 1 4"; }
};

TEST_F(GermanCampaign, WithTheWestNotYetTakenOnlyTheTwoAssaultPassesRun) {
  for (const uint32_t open : {63u, 65u}) {
    SetUp();
    gAreas[open].owner = PLAYER_UN;
    GermanWestCampaign();
    const std::vector<std::string> assaults = Calls("aiassault ");
    // The opened area joins 24 and 25, which are Allied from the start: three enemy areas in two
    // passes give six assaults.
    ASSERT_EQ(assaults.size(), 2u * 3) << open << ": the three enemy areas, in each pass";
    // The list reaches 63 and 65 before it reaches 25 and 24, so the opened area is the first one
    // assaulted in both rounds of the loop.
    EXPECT_EQ(assaults[0], "aiassault " + std::to_string(open) + " 1 1 20");
    EXPECT_NE(assaults[0].find(" 1 1 20"), std::string::npos) << "mode 1 first";
    EXPECT_NE(assaults.back().find(" 1 2 20"), std::string::npos) << "mode 2 second";
    EXPECT_TRUE(Calls("fillany ").empty()) << open << ": no want table";
    // The artillery want for 97 is set even on this short path, while the infantry want for 72
    // stays at zero.
    EXPECT_EQ(WantOf(97, UNIT_ARTILLERY), 1);
    EXPECT_EQ(WantOf(72, UNIT_INFANTRY), 0);
    TearDown();
  }
}

TEST_F(GermanCampaign, HandsOverEastWhenTheBalkansAreQuietOrFromApril1941) {
  struct Case {
    const char* name;
    bool greeceGerman;
    bool yugoslaviaGerman;
    uint32_t greece;
    uint32_t yugoslavia;
    uint32_t year;
    uint32_t month;
    const char* branch;  // "east", "armour" or "balkans"
  };
  // With both areas German, only July to December 1941 leads to the eastern attacks; June, 1940
  // and 1942 lead to the armour moves. With either area open, the leanings decide until March
  // 1941. From April 1941 the campaign hands over even with Yugoslavia still at 3.
  const Case cases[] = {
      {"both German, July 1941", true, true, 5, 3, 1941, 7, "east"},
      {"both German, December 1941", true, true, 5, 3, 1941, 12, "east"},
      {"both German, June 1941", true, true, 5, 3, 1941, 6, "armour"},
      {"both German, 1940", true, true, 5, 3, 1940, 8, "armour"},
      {"both German, 1942", true, true, 5, 3, 1942, 8, "armour"},
      {"Greece 4, Yugoslavia 2", false, false, 4, 2, 1940, 8, "armour"},
      {"Greece pro-Allied", false, false, 5, 2, 1940, 8, "balkans"},
      {"Yugoslavia balanced", false, false, 4, 3, 1940, 8, "balkans"},
      {"Yugoslavia balanced, March 1941", false, false, 4, 3, 1941, 3, "balkans"},
      {"Yugoslavia balanced, April 1941", false, false, 4, 3, 1941, 4, "armour"},
      {"Yugoslavia balanced, August 1941", false, false, 4, 3, 1941, 8, "east"},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.greeceGerman) gAreas[88].owner = PLAYER_GER;
    if (c.yugoslaviaGerman) gAreas[89].owner = PLAYER_GER;
    gNeutralStatus.leaning[kGreece] = c.greece;
    gNeutralStatus.leaning[kYugoslavia] = c.yugoslavia;
    gYear = c.year;
    gMonth = c.month;
    GermanWestCampaign();
    // Made a string so that the comparisons below test the text and not the pointers.
    const std::string branch = c.branch;
    // All three checks run for every case, so a turn that starts the wrong branch fails twice: for
    // the branch it missed and for the one it took.
    EXPECT_EQ(EastAttacks(), branch == "east") << c.name;
    EXPECT_EQ(ArmourMoves(), branch == "armour") << c.name;
    EXPECT_EQ(Balkans(), branch == "balkans") << c.name;
    TearDown();
  }
}

TEST_F(GermanCampaign, YugoslaviaIsAttackedFrom70OnceWhenThePickIsStrongEnough) {
  struct Case {
    int32_t pick;
    bool attacked;
  };
  // 75 is the lowest score that attacks. At 74 the step gathers a force near 70 with picknear and
  // fills 70 instead.
  for (const Case& c : {Case{75, true}, Case{74, false}}) {
    SetUp();
    gNeutralStatus.leaning[kGreece] = 0;
    gStep.pick[89] = c.pick;
    GermanWestCampaign();
    EXPECT_EQ(Calls("pick 70 89 1 1 1").size(), 1u) << c.pick << ": one try per call";
    EXPECT_EQ(Called("fromone 70 89"), c.attacked) << c.pick;
    // 89 is not in the script's falls, so it stays neutral. The repair is still expected, which
    // shows that it follows the attack and not its success.
    EXPECT_EQ(Called("repair 89 1 2"), c.attacked) << c.pick;
    EXPECT_EQ(Called("picknear 70 89 1 1 1 99"), !c.attacked) << c.pick;
    EXPECT_EQ(Called("fillany 70 1 4"), !c.attacked) << c.pick;
    TearDown();
  }
}

TEST_F(GermanCampaign, GreeceIsAttackedFrom89OnceYugoslaviaIsGerman) {
  struct Case {
    const char* name;
    uint32_t leaning;
    int32_t pick;
    bool attacked;
    bool gathered;
  };
  // The last two rows have a pick of 99, well above the 75 needed, so it is the leaning alone that
  // holds the attack back.
  const Case cases[] = {{"pro-Allied, strong pick", 5, 75, true, false},
                        {"pro-Allied, weak pick", 5, 74, false, true},
                        {"balanced: quiet with 89 German", 3, 99, false, false},
                        {"Axis leaning", 2, 99, false, false}};
  for (const Case& c : cases) {
    SetUp();
    gAreas[89].owner = PLAYER_GER;
    gNeutralStatus.leaning[kGreece] = c.leaning;
    // Yugoslavia's leaning would keep the branch open if 89 were still neutral. With 89 German it
    // no longer counts, and Greece decides.
    gNeutralStatus.leaning[kYugoslavia] = 3;
    // February 1941 comes before the April handover, so an open Greece still leads to the Balkan
    // branch.
    gYear = 1941;
    gMonth = 2;
    gStep.pick[88] = c.pick;
    GermanWestCampaign();
    if (c.leaning < 5) {
      EXPECT_TRUE(ArmourMoves()) << c.name << ": the Balkans are quiet";
    } else {
      // 89 is already German, so no force is picked against it and it serves as the base for 88.
      EXPECT_FALSE(Called("pick 70 89 1 1 1")) << c.name;
      EXPECT_EQ(Called("fromarea 89 88"), c.attacked) << c.name;
      EXPECT_EQ(Called("picknear 89 88 0 0 1 99"), c.gathered) << c.name;
    }
    TearDown();
  }
}

TEST_F(GermanCampaign, TheWantTableSetsOnlyTheListedWantsOfGermanAreasAndFillsEveryArea) {
  // Yugoslavia's 3 keeps the campaign in the Balkan branch, the one that runs the want table.
  gNeutralStatus.leaning[kGreece] = 0;
  WantOf(68, UNIT_FLAK) = 7;  // not in 68's row: stays
  // A small value set beforehand shows that the table replaces a want: 1 becomes 5, not 6.
  WantOf(68, UNIT_INFANTRY) = 1;
  // Gives the table an area it must not set wants for but still has to fill, since the expected
  // fills below include 99.
  gAreas[99].owner = PLAYER_UN;
  GermanWestCampaign();
  EXPECT_EQ(WantOf(68, UNIT_INFANTRY), 5);
  EXPECT_EQ(WantOf(68, UNIT_SUPPLY), 25);
  EXPECT_EQ(WantOf(68, UNIT_FLAK), 7);
  EXPECT_EQ(WantOf(73, UNIT_SUPPLY), 20);
  EXPECT_EQ(WantOf(99, UNIT_INFANTRY), 0) << "99 is not German";
  EXPECT_EQ(WantOf(89, UNIT_MILITIA), 0) << "89 is not German";
  std::vector<std::string> fills;
  for (const uint32_t a : kWantAreas) fills.push_back("fillany " + std::to_string(a) + " 1 4");
  std::vector<std::string> got = Calls("fillany ");
  got.erase(got.begin());  // 70's, after the pick
  EXPECT_EQ(got, fills);
}

TEST_F(GermanCampaign, TheAirBuildUpBeforeAndAfter1941) {
  gNeutralStatus.leaning[kGreece] = 0;
  Count(56, UNIT_FIGHTER, PLAYER_UN, 2);
  Count(74, UNIT_FIGHTER, PLAYER_UN, 1);
  Count(25, UNIT_FIGHTER, PLAYER_UN, 3);
  GermanWestCampaign();
  EXPECT_EQ(WantOf(73, UNIT_FIGHTER), 1) << "the want table's row for 73 comes after";
  EXPECT_EQ(WantOf(65, UNIT_FIGHTER), 1) << "and 65's";
  EXPECT_EQ(WantOf(65, UNIT_HEAVY_BOMBER), 2);
  EXPECT_EQ(WantOf(65, UNIT_ARMOR), 1);
  // The build-up fills 65 before it fills 73, and 65 is filled this way only before 1941, as the
  // second half shows.
  EXPECT_LT(Index("fill 65 1 4 18"), Index("fill 73 1 4 18"));
  EXPECT_TRUE(Calls("move ").size() > 0);

  // Starts a second scenario on a fresh map inside the same test; without this the wants and the
  // log of the first would carry over.
  TearDown();
  SetUp();
  gNeutralStatus.leaning[kGreece] = 0;
  gYear = 1941;
  gMonth = 2;
  gAreas[91].owner = PLAYER_GER;
  GermanWestCampaign();
  // From 1941 the build-up feeds 91 along a chain: 91 draws on 68, 68 on 66 and 66 on 63. The
  // front is served first, then each area gets replacements from the one behind it. The six calls
  // must follow each other with nothing in between.
  const int first = Index("move 91 68 1 2 1");
  ASSERT_GE(first, 0);
  EXPECT_EQ(Log()[first + 1], "send 91 68 1 4 1");
  EXPECT_EQ(Log()[first + 2], "move 68 66 1 2 4");
  EXPECT_EQ(Log()[first + 3], "move 66 63 1 2 4");
  EXPECT_EQ(Log()[first + 4], "send 68 66 1 4 2");
  EXPECT_EQ(Log()[first + 5], "send 66 63 1 4 2");
  EXPECT_FALSE(Called("fill 65 1 4 18"));
}

TEST_F(GermanCampaign, TheArmourShiftsUnlessAnEarlyHighPostureWaitsFor56) {
  struct Case {
    const char* name;
    uint32_t owner56;
    uint32_t year;
    uint8_t posture;
    bool shifts;
  };
  // The armour waits only when three things hold together: 56 is not German, the year is before
  // 1941 and the posture is at least 50. The first three rows each break one of them, the third by
  // a single point.
  const Case cases[] = {{"56 German", PLAYER_GER, 1940, 60, true},
                        {"1941", PLAYER_UN, 1941, 60, true},
                        {"posture 49", PLAYER_UN, 1940, 49, true},
                        {"1940, posture 50, 56 not German", PLAYER_UN, 1940, 50, false}};
  for (const Case& c : cases) {
    SetUp();
    gNeutralStatus.leaning[kGreece] = 0;
    gAreas[56].owner = c.owner56;
    gYear = c.year;
    gMonth = 2;
    gAiPosture[PLAYER_GER] = c.posture;
    GermanWestCampaign();
    EXPECT_EQ(Called("send 68 58 1 8 4"), c.shifts) << c.name;
    // Both outcomes end with the same wait, so the shift can be left out without cutting the
    // branch short.
    EXPECT_EQ(Log().back(), "wait 30000") << c.name;
    TearDown();
  }
}

// --- The assault list ----------------------------------------------------------------------

TEST_F(GermanCampaign, TheAssaultListOccupiesOnlyUndefendedAreasWithInstallations) {
  // German in the fixture, so they have to change hands before the assault list treats them as
  // targets.
  Areas({62, 64}, PLAYER_UN);
  Count(62, UNIT_FACTORY, PLAYER_UN, 1);  // undefended, a factory
  Count(64, UNIT_RAIL_LINE, PLAYER_UN, 1);  // undefended, rail only
  Count(24, UNIT_RESOURCE, PLAYER_UN, 1);
  Count(24, UNIT_FIGHTER, PLAYER_UN, 1);  // defended from the air
  GermanAssaultList(2);
  // An empty area is occupied only for something worth taking: the factory in 62 counts, the rail
  // line in 64 does not. In 24 there is a resource, but a single fighter is enough defence to rule
  // the occupation out.
  EXPECT_TRUE(Called("occupy 62 1"));
  EXPECT_FALSE(Called("occupy 64 1"));
  EXPECT_FALSE(Called("occupy 24 1"));
  EXPECT_TRUE(Called("airborne 64 1")) << "no Western Allied land or air units";
  EXPECT_FALSE(Called("airborne 24 1"));
  EXPECT_TRUE(Calls("strike ").empty()) << "mode 2 makes no air strikes";
  // The list leaves its focus area and nation filter set in globals, which code running afterwards
  // will see.
  EXPECT_EQ(gAiFocusArea, 66u);
  EXPECT_EQ(gAiNationFilter, AI_NATION_GERMANY);
}

TEST_F(GermanCampaign, ModeOneStrikesAtEveryEnemyAreaOfTheListButNeverAtGermanOrNeutralOnes) {
  // German in the fixture; made neutral so that the list holds one area that is neither German nor
  // an enemy's.
  gAreas[97].owner = PLAYER_NEU;
  GermanAssaultList(1);
  // No area falls in this script, so both assaults fail and each is followed by a strike, 25
  // before 24.
  EXPECT_EQ(Calls("strike "), (std::vector<std::string>{"strike 25 1", "strike 24 1"}));
  EXPECT_FALSE(Called("aiassault 97 1 1 20"));
}

TEST_F(GermanCampaign, ASuccessfulAssaultOrdersTheAttackAndRepairsTheRailOfATakenArea) {
  // One entry drives the whole chain. The assault on 25 answers true, the attack order then hands
  // 25 to Germany, and the repair follows because the area is now German. 24 is not listed, so its
  // assault fails and no attack is ordered.
  gStep.falls = {25};
  GermanAssaultList(1);
  const int attack = Index("attackarea 25 1 4 0");
  ASSERT_GT(attack, Index("aiassault 25 1 1 20"));
  // The frozen status is updated for both sides, attacker and then defender, between the attack
  // and the repair.
  EXPECT_EQ(Log()[attack + 1], "frozen 1");
  EXPECT_EQ(Log()[attack + 2], "frozen 4");
  EXPECT_EQ(Log()[attack + 3], "repair 25 1 4");
  EXPECT_FALSE(Called("strike 25 1")) << "taken: not struck";
  EXPECT_FALSE(Called("attackarea 24 1 4 0")) << "the assault on 24 failed";
}

// --- The eastern build-up ---------------------------------------------------------------------

TEST_F(GermanCampaign, TheArmourMovesWantAgainstTheSovietForcesFacingEachArea) {
  gAreas[91].owner = PLAYER_GER;
  gAreas[89].owner = PLAYER_GER;
  gMonth = 6;
  Count(106, UNIT_INFANTRY, PLAYER_SOV, 3);
  Count(106, UNIT_ARTILLERY, PLAYER_SOV, 1);
  Count(106, UNIT_FIGHTER, PLAYER_SOV, 2);
  Count(93, UNIT_INFANTRY, PLAYER_SOV, 1);
  Count(105, UNIT_ARMOR, PLAYER_SOV, 2);
  Count(94, UNIT_TACTICAL_BOMBER, PLAYER_SOV, 1);
  GermanArmourMoves();
  EXPECT_EQ(WantOf(91, UNIT_INFANTRY), 3 + 1 + 2);
  EXPECT_EQ(WantOf(91, UNIT_ARTILLERY), 3);
  EXPECT_EQ(WantOf(91, UNIT_FIGHTER), 3);
  // Counts the 2 armour in 105 and the 3 infantry and 1 artillery in 106, so s is 6. The fighters
  // in 106 and the infantry in 93 stay out of it. The armour want for 68 is then 2 * 6 + 2 = 14
  // and the heavy bomber want 6 + 1 + 1 = 8.
  const int32_t s = 3 + 1 + 2;  // Soviet land units in 105 and 106
  EXPECT_EQ(WantOf(68, UNIT_ARMOR), 2 * s + 2);
  EXPECT_EQ(WantOf(68, UNIT_HEAVY_BOMBER), s + 1 + 1) << "one more with 89 German";
  EXPECT_EQ(WantOf(68, UNIT_AIRBORNE), 2);
  EXPECT_EQ(WantOf(68, UNIT_FIGHTER), 2 + 1 + 0 + 1);
  EXPECT_EQ(WantOf(69, UNIT_INFANTRY), 2);
  // The fills run from 91 back to 69, so the foremost area has first call on the units.
  EXPECT_EQ(Calls("fillany "), (std::vector<std::string>{"fillany 91 1 4", "fillany 68 1 4", "fillany 69 1 4"}));
  EXPECT_TRUE(Called("move 91 89 1 8 4"));
  EXPECT_TRUE(Calls("send 91 ").empty()) << "1940: no fighters to 91";
}

TEST_F(GermanCampaign, Area56GetsArtilleryFrom58OrElseFrom63) {
  GermanArmourMoves();
  // The script moves nothing by default, so the request to 58 yields 0 and the one to 63 must come
  // directly after it.
  EXPECT_EQ(Index("move 56 58 1 9 1") + 1, Index("send 56 63 1 9 1"));

  gStep.log.clear();
  // Now one artillery unit arrives from 58, and the fallback to 63 is not tried. The entry stays
  // in force for the last part, since only the log is cleared.
  gStep.moved[{56, UNIT_ARTILLERY}] = 1;
  GermanArmourMoves();
  EXPECT_TRUE(Called("move 56 58 1 9 1"));
  EXPECT_FALSE(Called("send 56 63 1 9 1"));

  gStep.log.clear();
  // With artillery already in 56, no move to it is requested at all.
  Count(56, UNIT_ARTILLERY, PLAYER_GER, 1);
  GermanArmourMoves();
  EXPECT_TRUE(Calls("move 56 ").empty());
}

// --- The invasions ---------------------------------------------------------------------------------

TEST_F(GermanCampaign, TheInvasionsLandOnceBothSeaAreasAreClear) {
  struct Case {
    const char* name;
    bool twentyFive;
    uint8_t first;
    uint8_t second;
    std::vector<std::string> calls;
  };
  // The complete log of a landing in 25: two sea checks, the operation itself, then three calls
  // that settle 65, the area it started from. The landing in 24 differs only in the target and in
  // using 369 for the second check.
  const std::vector<std::string> landed25 = {"clear 357 1 4",  "clear 23 1 4", "seaop 25 65 23 23 66",
                                             "keepmilitia 65", "takeback 65 1 1", "coastal 65 1 4"};
  const std::vector<std::string> landed24 = {"clear 357 1 4",  "clear 369 1 4", "seaop 24 65 369 23 66",
                                             "keepmilitia 65", "takeback 65 1 1", "coastal 65 1 4"};
  // The last two rows show that the checks stop at the first failure: with 357 not clear, 23 is
  // not even asked about.
  const Case cases[] = {{"25", true, 1, 1, landed25},
                        {"24", false, 1, 1, landed24},
                        {"357 not clear", true, 0, 1, {"clear 357 1 4"}},
                        {"23 not clear", true, 1, 0, {"clear 357 1 4", "clear 23 1 4"}}};
  for (const Case& c : cases) {
    SetUp();
    // From 1941 the build-up in 65 no longer runs, so the logs hold the landing's calls alone.
    gYear = 1941;
    gStep.clear[357] = c.first;
    // The second sea area depends on the target: 23 for the invasion of 25, 369 for that of 24.
    gStep.clear[c.twentyFive ? 23 : 369] = c.second;
    c.twentyFive ? GermanInvadeArea25() : GermanInvadeArea24();
    EXPECT_EQ(Log(), c.calls) << c.name;
    TearDown();
  }
}

TEST_F(GermanCampaign, Before1941TheInvasionBuildsUpIn65OrMovesItsForcesIntoATakenTarget) {
  // Blocks the landing at its first sea check, so that the build-up's fill is the last line
  // logged.
  gStep.clear[357] = 0;
  Count(24, UNIT_FIGHTER, PLAYER_UN, 2);
  GermanInvadeArea24();
  EXPECT_EQ(WantOf(65, UNIT_FIGHTER), 4);
  EXPECT_EQ(WantOf(65, UNIT_TACTICAL_BOMBER), 3);
  EXPECT_EQ(WantOf(65, UNIT_INFANTRY), 4);
  EXPECT_EQ(Log().back(), "fill 65 1 4 18");

  gStep.log.clear();
  // Once the target is German the forces gathered in 65 are sent on to it, and 65 is not filled
  // again.
  gAreas[24].owner = PLAYER_GER;
  GermanInvadeArea24();
  EXPECT_EQ(Log().back(), "strat 1 65 24");
  EXPECT_FALSE(Called("fill 65 1 4 18"));
}

}  // namespace
