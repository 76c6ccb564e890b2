// Japan's offensive against the Western Allies against a recording of the
// operations it calls (moves on the unit counts alone, scripted answers of
// the sea control, superiority and approach tests): the route walk by
// posture and year, a base held or taken or lost, the gathering, the
// perimeter pass, the joint targets and the attacks from neighbours.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ai/shared/plans/side_frame.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/japanese/japanese_offensive.h"
#include "ai/sides/japanese/japanese_opening.h"
#include "tests/ai/shared/ai_map_fixture.h"
#include "tests/ai/sides/japanese/japanese_step_log.h"

namespace {

using japanese_log::gLog;
using japanese_log::Logged;
using japanese_log::Only;
using japanese_log::Record;
using japanese_log::SetCount;

// Scripted replies for the fake operations below. The defaults describe a world where seas are
// cleared, approaches are safe and superiority holds, but no operation or assault takes anything;
// each set lists the areas that depart from this. A test therefore names just its exceptions, and
// a newly made Answers{} brings the defaults back.
struct Answers {
  std::set<uint32_t> notCleared;  // sea areas AiClearSeaArea does not clear
  std::set<uint32_t> unsafe;      // approaches that are not safe
  bool superior = true;
  std::set<uint32_t> seaOperationTakes;
  std::set<uint32_t> assaultTakes;
  std::set<uint32_t> amphibious;  // bases whose assault is made
};
// Global because the fakes are plain functions without a fixture to reach into. SetUp replaces it,
// so a test's answers do not reach the next test.
Answers gAnswers;

// The target comes before the source, in the parameters and in the log. The counts really change,
// so later steps of the code under test see the new strength, and the return value is what
// MoveCounts reports.
int32_t Send(uint32_t to, uint32_t from, uint32_t p, uint32_t type, int32_t n) {
  Record("send", {to, from, p, type, n});
  return japanese_log::MoveCounts(to, from, p, type, n);
}
// Units appear without limit and all n are reported as placed. Gather and Rings below differ: they
// log the request, change no count and return 0, so nothing they ask for arrives.
int32_t Deploy(uint32_t a, uint32_t p, uint32_t type, int32_t n) {
  Record("deploy", {a, p, type, n});
  SetCount(a, type, p, static_cast<int16_t>(gAreas[a].unitCount[type][p] + n));
  return n;
}
// Here the type stands before the player, while Deploy and Rings put the player first. "gather 241
// 4 2 4 5 30" is thus area 241, type 4, player 2, enemy 4, five units.
int32_t Gather(uint32_t a, uint32_t type, uint32_t p, uint32_t e, int32_t n, int32_t d) {
  Record("gather", {a, type, p, e, n, d});
  return 0;
}
int32_t Rings(uint32_t a, uint32_t p, uint32_t type, int32_t n) {
  Record("rings", {a, p, type, n});
  return 0;
}
uint8_t Clear(uint32_t sea, uint32_t p, uint32_t e) {
  Record("clear", {sea, p, e});
  return gAnswers.notCleared.count(sea) ? 0 : 1;
}
bool Superior(uint32_t sea, uint32_t other, uint32_t p, uint32_t e) {
  Record("superior", {sea, other, p, e});
  return gAnswers.superior;
}
bool Safe(uint32_t a, uint32_t p, uint32_t e) {
  Record("safe", {a, p, e});
  return gAnswers.unsafe.count(a) == 0;
}
// There is no return value: the outcome shows solely in the owner of the target, so a success has
// to be written into gAreas before returning.
void SeaOperation(uint32_t t, uint32_t staging, uint32_t s1, uint32_t s2, uint32_t r) {
  Record("seaop", {t, staging, s1, s2, r});
  if (gAnswers.seaOperationTakes.count(t)) gAreas[t].owner = PLAYER_JAP;
}
bool Occupy(uint32_t a, uint32_t p) {
  Record("occupy", {a, p});
  return false;
}
void Drop(uint32_t a, uint32_t p) { Record("drop", {a, p}); }
uint32_t Staging(uint32_t t, uint32_t p, uint32_t d, uint32_t r) {
  Record("staging", {t, p, d, r});
  return 0;
}
void Plan(uint32_t t, uint32_t p, uint32_t s) { Record("plan", {t, p, s}); }
// A true answer does not change the owner. It leads to an Attack order, and that fake also leaves
// the owner alone, so an assaulted area is still the enemy's afterwards.
bool Assault(uint32_t a, uint32_t p, int32_t mode, int32_t d) {
  Record("assault", {a, p, mode, d});
  return gAnswers.assaultTakes.count(a) != 0;
}
void Consolidate(uint32_t a, uint32_t p) { Record("consolidate", {a, p}); }
void Strike(uint32_t a, uint32_t p) { Record("strike", {a, p}); }
void Rail(uint32_t a, uint32_t p, int32_t n) { Record("rail", {a, p, n}); }
// The answer is looked up by the base and not by the sea, so one entry decides for a joint pair
// whatever its sea area is.
bool Amphibious(uint32_t sea, uint32_t base, uint32_t p, uint32_t e) {
  Record("amphibious", {sea, base, p, e});
  return gAnswers.amphibious.count(base) != 0;
}
void FillReach(uint32_t a, uint32_t p) { Record("fillreach", {a, p}); }
void FillAny(uint32_t a, uint32_t p, uint32_t e) { Record("fill", {a, p, e}); }
void TakeBack(uint32_t a, uint32_t p, uint32_t f) { Record("takeback", {a, p, f}); }
void Attack(uint32_t a, uint32_t att, uint32_t def, uint32_t kind) { Record("attack", {a, att, def, kind}); }
void Frozen(uint32_t p) { Record("frozen", {p}); }
void KeepMilitia(uint32_t a) { Record("keepmilitia", {a}); }

// The two arrays are not paired by index. In the expected logs 216 goes with sea 215, 373 with
// 372, and both 241 and 242 with 240; 211 belongs to 212.
constexpr uint32_t kRouteLand[] = {216, 373, 241, 242, 253, 283, 285, 239, 255, 257, 267, 237, 259, 261};
constexpr uint32_t kRouteSeas[] = {211, 215, 372, 240, 252, 282, 284, 238, 254, 256, 266, 236, 258, 260};

// The starting position is a finished advance: Japan holds the land areas of all three routes,
// each route sea has one Japanese transport, and the war with the Western Allies is on in 1942 at
// posture 12. Tests then take away what they need with Lose, so a step that acts without such a
// loss stands out in the log.
class JapaneseOffensive : public AiMap {
 protected:
  void SetUp() override {
    AiMap::SetUp();
    gLog.clear();
    gAnswers = Answers{};
    // The table is filled by position. Drop, Consolidate, Strike and FillReach share one
    // signature, so exchanging two of them would still compile and merely log under the wrong
    // name.
    gJapaneseOffensiveOperations = {Send,      Deploy,  Gather,     Rings,    Clear,       Superior,    Safe,
                                    SeaOperation, Occupy, Drop,     Staging,  Plan,        Assault,     Consolidate,
                                    Strike,    Rail,    Amphibious, FillReach, FillAny,    TakeBack,    Attack,
                                    Frozen,    KeepMilitia};
    for (const uint32_t a : kRouteLand) Area(a, PLAYER_JAP, 2);
    for (const uint32_t a : kRouteSeas) {
      Area(a, 0, AREA_KIND_SEA);
      SetCount(a, UNIT_TRANSPORT_FLEET, PLAYER_JAP, 1);
    }
    for (const uint32_t a : {209u, 212u, 186u, 174u}) Area(a, PLAYER_JAP, 2);
    // War flags are indexed by nation first and player second, so the two directions are separate
    // entries and both are set.
    gNations[AI_NATION_JAPAN].atWar[PLAYER_UN] = 1;
    gNations[9].atWar[PLAYER_JAP] = 1;  // the Western Allies' areas are of nation 9 here
    gCurrentPlayer = PLAYER_JAP;
    gAiPosture[PLAYER_JAP] = 12;
    gYear = 1942;
  }
  // The operation table and the war flags are global. Without this reset a later test would call
  // the recording fakes or find Japan already at war.
  void TearDown() override {
    ResetJapaneseOffensiveOperations();
    for (const uint32_t n : {AI_NATION_JAPAN, 9u}) std::fill(std::begin(gNations[n].atWar), std::end(gNations[n].atWar), 0);
    AiMap::TearDown();
  }
  // The kind is read before Area rewrites the area, so a lost sea stays a sea and anything else
  // becomes kind 2.
  static void Lose(uint32_t area) { Area(area, PLAYER_UN, gAreas[area].kind == AREA_KIND_SEA ? AREA_KIND_SEA : 2); }
  // Returns the first number of each entry with this name, in log order and with repeats kept:
  // "clear 372 2 4" gives 372, as stoul stops at the space.
  static std::vector<uint32_t> Firsts(const char* name) {
    std::vector<uint32_t> out;
    for (const std::string& s : Only(name)) out.push_back(static_cast<uint32_t>(std::stoul(s.substr(s.find(' ') + 1))));
    return out;
  }
  static int32_t W(uint32_t area, uint32_t type) { return gAiGarrisonTable[area].words[type]; }
};

// --- The route walk ------------------------------------------------------------------

TEST_F(JapaneseOffensive, ThePostureChoosesTheRouteAndARevisitEndsTheWalk) {
  struct Case {
    uint8_t posture;
    std::vector<uint32_t> seas;  // cleared in order
    uint32_t result;
  };
  // 240 appears twice in a row because it serves both 241 and 242. The first four seas are common
  // to the three routes, which part after 242.
  const Case cases[] = {
      {12, {215, 372, 240, 240, 238, 254, 256, 266}, 216},  // route B, ends at 216 of route C
      {50, {215, 372, 240, 240, 252, 282, 284}, 216},       // route A, ends at 216 of route B
      {99, {215, 372, 240, 240, 238, 236, 258, 260}, 261},       // route C, to the end marker
  };
  for (const Case& c : cases) {
    gAiPosture[PLAYER_JAP] = c.posture;
    gLog.clear();
    EXPECT_EQ(JapaneseOffensiveVsWa(), c.result) << int{c.posture};
    EXPECT_EQ(Firsts("clear"), c.seas) << int{c.posture};
    EXPECT_TRUE(Only("seaop").empty());
    // Every base held: the last one is the staging area and joint pair.
    const uint32_t lastSea = c.seas.back();
    EXPECT_EQ(gAiFocusArea, lastSea) << int{c.posture};
    EXPECT_EQ(gAiJointTargets[0], lastSea) << int{c.posture};
    EXPECT_EQ(gAiJointTargets[1], gAiStagingArea) << int{c.posture};
  }
}

// One condition is broken at a time: first the year with the war on, then the war in a year that
// is allowed. The empty log shows that the refusal comes before any operation is called, and the
// final call proves that 1943 itself is inside the limit.
TEST_F(JapaneseOffensive, TheWalkRunsOnlyAtWarWithTheWesternAlliesUpTo1943) {
  gYear = 1944;
  EXPECT_EQ(JapaneseOffensiveVsWa(), 0u);
  gYear = 1943;
  gNations[AI_NATION_JAPAN].atWar[PLAYER_UN] = 0;
  EXPECT_EQ(JapaneseOffensiveVsWa(), 0u);
  EXPECT_TRUE(gLog.empty());
  gNations[AI_NATION_JAPAN].atWar[PLAYER_UN] = 1;
  EXPECT_NE(JapaneseOffensiveVsWa(), 0u) << "1943 still runs";
}

TEST_F(JapaneseOffensive, AHeldTargetWhoseSeaCannotBeClearedIsPassedOverWithoutAMove) {
  gAnswers.notCleared = {372};
  // 372 loses its transport so that the check for no deployments means something: a step that went
  // on to fill this sea would show up in the log.
  SetCount(372, UNIT_TRANSPORT_FLEET, PLAYER_JAP, 0);
  JapaneseOffensiveVsWa();
  const auto at = std::find(gLog.begin(), gLog.end(), "clear 372 2 4");
  ASSERT_NE(at, gLog.end());
  EXPECT_EQ(*(at + 1), "keepmilitia 373") << "the next step begins at once";
  EXPECT_TRUE(Only("deploy").empty());
}

TEST_F(JapaneseOffensive, TheWalkReadsNoStagingAreaItDidNotSet) {
  // These globals outlive a side's turn, so they hold values that look valid but belong to someone
  // else. With 216 lost there is no base at the first step, the moment when such a leftover could
  // be picked up.
  gAiStagingArea = 73;  // left by another side's steps
  gAiJointTargets[0] = 333;
  gAiJointTargets[1] = 73;
  Lose(216);  // the first target is not Japan's: no base held yet
  SetCount(216, UNIT_INFANTRY, PLAYER_UN, 1);
  gAiPosture[PLAYER_JAP] = 50;
  JapaneseOffensiveVsWa();
  EXPECT_FALSE(Logged("superior 333 73 2 4"));
  // The spaces around 73 matter: without them the search would also hit 373, which is a proper
  // base of this route.
  for (const std::string& s : Only("seaop")) EXPECT_EQ(s.find(" 73 "), std::string::npos) << s;
  EXPECT_EQ(Firsts("superior").front(), 372u) << "216 was passed over; 373 is the first base";
}

// The walk carries its base forward. 239 changes owner inside the SeaOperation fake, so the next
// operation starts from it; 255 does not, so the walk gathers against it and returns 255. In
// "seaop 239 242 238 240 212" the numbers are target, base, the target's sea, the base's sea and
// the return area.
TEST_F(JapaneseOffensive, ATargetTakenBySeaBecomesTheBaseAndOneNotTakenEndsTheWalkWithAGathering) {
  gAiPosture[PLAYER_JAP] = 12;  // route B: 216, 373, 241, 242, 239, 255, ...
  Lose(239);
  SetCount(239, UNIT_INFANTRY, PLAYER_UN, 1);
  gAnswers.seaOperationTakes = {239};
  Lose(255);
  SetCount(255, UNIT_INFANTRY, PLAYER_UN, 2);
  SetCount(255, UNIT_FIGHTER, PLAYER_UN, 1);
  gAnswers.unsafe = {254};
  // A want of 2 is already in the row before the walk. The expected 3 comes from the one fighter
  // in 255 plus 2, so the earlier value must not survive.
  gAiGarrisonTable[239].words[UNIT_FIGHTER] = 2;
  // 238 becomes the port of 239; it is also the sea in which the two transports are expected once
  // 239 is the base.
  gAreas[239].portCount = 1;
  gAreas[239].ports[0] = 238;
  const uint32_t r = JapaneseOffensiveVsWa();
  EXPECT_TRUE(Logged("seaop 239 242 238 240 212")) << "from the last base, 242";
  EXPECT_TRUE(Logged("seaop 255 239 254 238 212")) << "from the base just taken";
  // 255 held: fighters for the staging area (its approach is unsafe), the
  // transports for its two defenders, then the gathering against it.
  const auto at = std::find(gLog.begin(), gLog.end(), "seaop 255 239 254 238 212");
  EXPECT_EQ(std::vector<std::string>(at + 1, at + 5),
            (std::vector<std::string>{"safe 254 2 4", "deploy 239 2 4 2", "deploy 238 2 15 2", "fillreach 239 4"}));
  EXPECT_EQ(r, 255u);
  EXPECT_EQ(gAiStagingArea, 239u);
  EXPECT_EQ(W(239, UNIT_INFANTRY), 2) << "the infantry want is at most 2";
  EXPECT_EQ(W(239, UNIT_FIGHTER), 3) << "the target's air plus 2";
  EXPECT_TRUE(Only("seaop").size() == 2);
}

TEST_F(JapaneseOffensive, TheGatheringAsksOnlyForWhatIsShort) {
  Lose(242);
  // SetCount overwrites, so the loop leaves 242 with eight infantry. That is far above the cap:
  // the infantry want for 241 must still come out as 2.
  for (int i = 0; i < 9; ++i) SetCount(242, UNIT_INFANTRY, PLAYER_UN, static_cast<int16_t>(i));
  SetCount(241, UNIT_INFANTRY, PLAYER_JAP, 4);
  SetCount(241, UNIT_HEAVY_BOMBER, PLAYER_JAP, 3);
  SetCount(241, UNIT_SUPPLY, PLAYER_JAP, 40);
  // Enemy fighters within reach raise the request but not the stored want: five fighters are asked
  // for, while the row of 241 says 2, which is no air in 242 plus 2.
  gAreas[241].aiReach[UNIT_FIGHTER][PLAYER_UN] = 3;
  JapaneseGatherForOffensive(242, 241);
  EXPECT_EQ(gLog, (std::vector<std::string>{"fillreach 241 4", "gather 241 4 2 4 5 30", "gather 241 1 2 4 3 30",
                                            "gather 241 9 2 4 1 30", "gather 241 7 2 4 1 30"}))
      << "no supply (40 on hand for 7 units), no bombers, no infantry beyond the want of 2";
  EXPECT_EQ(W(241, UNIT_INFANTRY), 2);
  EXPECT_EQ(W(241, UNIT_FIGHTER), 2);
}

// The shortage shrinks as sources deliver. 241 has 10 of 25, so 293 is asked for 15 but holds just
// 5; 294 is then asked for the remaining 10. Fighters start at none and 295 covers both.
TEST_F(JapaneseOffensive, TheSupplyBaseIsStockedToTwentyFiveSupplyAndTwoFighters) {
  for (const uint32_t a : {293u, 294u, 295u}) Area(a, PLAYER_JAP, 2);
  SetCount(241, UNIT_SUPPLY, PLAYER_JAP, 10);
  SetCount(293, UNIT_SUPPLY, PLAYER_JAP, 5);
  SetCount(294, UNIT_SUPPLY, PLAYER_JAP, 30);
  SetCount(295, UNIT_FIGHTER, PLAYER_JAP, 2);
  // None of the seas on the route of posture 12 is cleared, so its targets are passed over and the
  // log is left to the stocking of 241.
  gAnswers.notCleared = {215, 372, 240, 238, 236, 258, 260, 254, 256, 266};
  JapaneseOffensiveVsWa();
  EXPECT_TRUE(Logged("send 241 293 2 11 15"));
  EXPECT_TRUE(Logged("send 241 294 2 11 10"));
  EXPECT_TRUE(Logged("send 241 295 2 4 2"));
  EXPECT_TRUE(Only("gather").empty()) << "nothing short once the sources sent";
  EXPECT_EQ(W(241, UNIT_SUPPLY), 25);
  EXPECT_EQ(W(241, UNIT_FIGHTER), 2);
}

// --- The perimeter pass ----------------------------------------------------------------

TEST_F(JapaneseOffensive, ThePerimeterPassRunsByYearAnd186) {
  struct Case {
    uint32_t year;
    bool hold186;
    bool runs;
  };
  for (const Case& c : {Case{1944, true, false}, Case{1942, false, false}, Case{1942, true, true}, Case{1943, false, true}}) {
    gYear = c.year;
    gAreas[186].owner = c.hold186 ? PLAYER_JAP : PLAYER_UN;
    gLog.clear();
    JapanesePerimeterPass(1);
    EXPECT_EQ(!gLog.empty(), c.runs) << c.year << " " << c.hold186;
  }
}

// The three foreign areas separate the rules: 237 is an empty enemy area, 185 a defended one and
// 221 a neutral one. The fakes leave 237 with its owner, so its second place in the list leads to
// a second drop and assault. Just the assault on 185 succeeds, and so it alone leads to an attack.
TEST_F(JapaneseOffensive, ThePerimeterAttacksTheWesternAlliesAreasOnceEach237TwiceAndStrikesOnlyTheirs) {
  Area(237, PLAYER_UN, 2);
  Area(185, PLAYER_UN, 2);
  SetCount(185, UNIT_INFANTRY, PLAYER_UN, 1);
  Area(221, PLAYER_NEU, 2);
  gAnswers.assaultTakes = {185};
  gAnswers.notCleared = {215, 372, 240, 238, 236, 258, 260, 254, 256, 266, 252, 282, 284};
  for (const int32_t mode : {1, 2}) {
    gLog.clear();
    JapanesePerimeterPass(mode);
    EXPECT_EQ(gAiStagingArea, mode == 2 ? 209u : 0u);
    EXPECT_EQ(gAiReturnArea, 209u);
    EXPECT_EQ(Firsts("drop"), (std::vector<uint32_t>{237, 237})) << "237 empty, twice in the list";
    EXPECT_EQ(Firsts("assault"), (std::vector<uint32_t>{237, 237, 185}));
    EXPECT_TRUE(Logged("attack 185 2 4 0") && Logged("frozen 4"));
    // Strikes belong to mode 1; in mode 2 the same enemy areas are assaulted without one. Mode 2
    // is also the one that sets the staging area to 209.
    const std::vector<uint32_t> struck = mode == 1 ? std::vector<uint32_t>{237, 237, 185} : std::vector<uint32_t>{};
    EXPECT_EQ(Firsts("strike"), struck) << "never Japan's own or a neutral area";
    EXPECT_TRUE(Only("consolidate").empty()) << "posture 12";
  }
  gAiPosture[PLAYER_JAP] = 50;
  gLog.clear();
  JapanesePerimeterPass(2);
  EXPECT_EQ(Firsts("consolidate"), (std::vector<uint32_t>{285, 283, 253}));
}

// --- The joint targets ----------------------------------------------------------------

TEST_F(JapaneseOffensive, TheJointPairIsKeptWithTwentySupplyAndAnAssaultElseTheAlternatives) {
  struct Case {
    const char* name;
    int16_t supplyInBase;
    bool assault;
    int16_t supplyIn241;
    bool assault241;
    bool hold212;
    uint32_t sea;
    uint32_t base;
  };
  const Case cases[] = {
      {"kept", 20, true, 0, false, true, 238, 239},
      {"short of supply", 19, true, 0, false, true, 211, 212},
      {"no assault, 241 stocked", 25, false, 20, true, false, 240, 241},
      {"no assault, 241 short", 25, false, 19, true, true, 211, 212},
      {"nothing left", 25, false, 0, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    gAiJointTargets[0] = 238;
    gAiJointTargets[1] = 239;
    SetCount(239, UNIT_SUPPLY, PLAYER_JAP, c.supplyInBase);
    SetCount(241, UNIT_SUPPLY, PLAYER_JAP, c.supplyIn241);
    gAreas[212].owner = c.hold212 ? PLAYER_JAP : PLAYER_UN;
    gAnswers.amphibious.clear();
    if (c.assault) gAnswers.amphibious.insert(239);
    if (c.assault241) gAnswers.amphibious.insert(241);
    // The cases share one map and one table, so wants written for 239 by one case must be wiped
    // before the next.
    gAiGarrisonTable[239] = AiGarrisonRow{};
    gLog.clear();
    JapaneseReinforceVsWa();
    EXPECT_EQ(gAiJointTargets[0], c.sea) << c.name;
    EXPECT_EQ(gAiJointTargets[1], c.base) << c.name;
    EXPECT_EQ(gAiFocusArea, c.sea) << c.name;
    EXPECT_EQ(gAiReturnArea, 209u) << c.name;
    EXPECT_EQ(gAiNationFilter, AI_NATION_JAPAN) << c.name;
    EXPECT_EQ(Logged("keepmilitia 238"), c.sea != 238) << c.name;
    EXPECT_EQ(Logged("gather 239 11 2 4 1 27"), c.supplyInBase == 19) << c.name;
    EXPECT_EQ(Logged("amphibious 238 239 2 4"), c.supplyInBase >= 20) << c.name;
  }
}

// --- Attacks from neighbours -------------------------------------------------------------

TEST_F(JapaneseOffensive, IslandsAreAttackedFromTheirNeighboursThenAcrossTheSeaAndMovesTakenBackWhenTheyHold) {
  for (const uint32_t a : {173u, 188u, 193u, 220u, 189u, 176u, 187u, 219u, 352u, 347u, 194u, 198u}) Area(a, PLAYER_JAP, 2);
  for (const uint32_t a : {190u, 175u, 355u, 191u, 346u}) Area(a, 0, AREA_KIND_SEA);
  Lose(187);
  SetCount(187, UNIT_INFANTRY, PLAYER_UN, 1);
  SetCount(188, UNIT_INFANTRY, PLAYER_JAP, 5);
  // No land border: every source is across the sea from 187.
  JapaneseAttackFromNeighbours();
  const std::vector<std::string> firstPass(gLog.begin(), gLog.begin() + 3);
  EXPECT_EQ(firstPass, (std::vector<std::string>{"send 187 188 2 5 2", "attack 187 2 4 0", "takeback 187 2 0"}))
      << "the two infantry outnumber the one defender: one battle, then the take-back as 187 held";
  // The second pass: a strike on the defenders, the sea cleared, and
  // transports for the sources across the sea.
  const auto at = std::find(gLog.begin(), gLog.end(), "strike 187 2");
  ASSERT_NE(at, gLog.end());
  EXPECT_EQ(*(at + 1), "clear 190 2 4");
  EXPECT_EQ(*(at + 2), "rings 190 2 15 3") << "2 x 1 + 1 transports for 188, not beside 187";
  EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "takeback 187 2 0"), 2);
  // Japan's own islands: no strike, no move.
  for (const uint32_t own : {186u, 173u, 174u, 219u, 352u, 220u, 188u, 189u, 176u}) {
    EXPECT_FALSE(Logged("strike " + std::to_string(own) + " 2")) << own;
  }
  EXPECT_EQ(Firsts("fill"), (std::vector<uint32_t>{193, 347, 174, 220, 188}));
  EXPECT_FALSE(Logged("send 194 198 2 5 2")) << "219 is Japan's";
}

}  // namespace
