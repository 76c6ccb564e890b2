// Germany's fronts against a recording of the operations they call, on
// small maps whose neighbours and counts the walks read: the western
// defence's start positions, land-front wants and coastal walk with its skip
// marks, the eastern reserve's target, the eastern front pass's lists,
// modes and move-ons, the south-eastern walk and the first eastern blows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/shared/plans/side_frame.h"
#include "ai/sides/german/german_fronts.h"
#include "game/records/records.h"
#include "tests/ai/sides/german/german_step_recorder.h"

namespace {

// The tests compare whole call lists against this one, so order and repeats both count. 62, 72, 73
// and 343 stand in it twice; a walk that starts at 67 therefore still meets 62, 72 and 73 later
// on.
constexpr uint32_t kWest[] = {73, 72, 62, 67, 66, 97, 65, 63, 64, 62, 72, 73,
                              56, 58, 57, 70, 343, 89, 88, 343, 92, 91, 68, 69};
constexpr uint32_t kSovietFront = 105;  // a Soviet area beside every western area
constexpr uint32_t kCoastSea = 74;

// Every area of the western list German, coastal and bordered by Soviet
// infantry in 105.
class GermanWest : public GermanStepMap {
 protected:
  // None of the four sea areas is in kWest, so the loop can tell a land area it has not yet set up
  // by its kind of 0.
  void SetUp() override {
    GermanStepMap::SetUp();
    Areas({59, 74, 333, 371}, PLAYER_NONE, AREA_KIND_SEA);
    Area(kSovietFront, PLAYER_SOV, 2);
    for (const uint32_t a : kWest) {
      // A repeated id has its kind set from the first visit and is passed over, so each area gets
      // its two links once.
      if (gAreas[a].kind != 0) continue;
      Area(a, PLAYER_GER, 2);
      // The front is linked before the sea. The test on 64 clears neighbours[1] to take away the
      // coast; with these two links swapped it would take away the front instead.
      Link(a, kSovietFront);
      Link(a, kCoastSea);
    }
    Area(324, PLAYER_GER, 2);
    Units(UNIT_INFANTRY, PLAYER_SOV, kSovietFront, 2);
    Ready();
  }
  // Turns logged calls into the areas they name, in call order and with repeats kept. The number
  // is read right behind the prefix and stoul stops at the next space, so "needs 67 1 4" gives 67.
  // The prefix must end with its space and the area must be the call's first argument.
  static std::vector<uint32_t> AreasOf(const std::string& prefix) {
    std::vector<uint32_t> out;
    for (const std::string& s : Calls(prefix)) out.push_back(static_cast<uint32_t>(std::stoul(s.substr(prefix.size()))));
    return out;
  }
  // The tail of the list from a position counted from 0: Rows(1) starts at the first 72 and
  // Rows(3) at 67.
  static std::vector<uint32_t> Rows(uint32_t first) { return {std::begin(kWest) + first, std::end(kWest)}; }
};

TEST_F(GermanWest, NothingWhileTheWesternAlliesHold63Or65) {
  for (const uint32_t lost : {63u, 65u}) {
    // gtest has already run SetUp once and runs TearDown once more after the loop, so both have to
    // bear being repeated. Each case starts from a fresh map and an empty log.
    SetUp();
    gAreas[lost].owner = PLAYER_UN;
    GermanWesternDefence();
    EXPECT_TRUE(Log().empty()) << lost;
    TearDown();
  }
}

TEST_F(GermanWest, TheLandFrontWalkStartsWhereTheWesternAlliedFleetsStand) {
  struct Case {
    const char* name;
    uint32_t fleetAt;  // sea area of a Western Allied fleet, 0: none
    uint32_t firstRow;
  };
  // The rows give a position in kWest, not an area. A fleet in 74 or 333 brings in all three
  // leading areas, one in 59 leaves out 73, and with no fleet 73, 72 and 62 are met only at their
  // second positions.
  const Case cases[] = {{"no fleet: from 67", 0, 3}, {"a fleet in 74: from 73", 74, 0},
                        {"a fleet in 333: from 73", 333, 0}, {"a fleet in 59 only: from 72", 59, 1}};
  for (const Case& c : cases) {
    SetUp();
    if (c.fleetAt != 0) Count(c.fleetAt, UNIT_LIGHT_FLEET, PLAYER_UN, 1);
    GermanWesternDefence();
    EXPECT_EQ(AreasOf("needs "), Rows(c.firstRow)) << c.name;
    EXPECT_EQ(WantOf(67, UNIT_INFANTRY), 1) << c.name;
    EXPECT_LT(Index("core"), Index("needs 67 1 4")) << c.name << ": the fleet to 371 first";
    TearDown();
  }
}

TEST_F(GermanWest, OnlyGermanAreasFacingEnemyLandForcesAreFronts) {
  gAreas[66].owner = PLAYER_UN;
  // The link is turned to the sea rather than removed, so 73 stays German and coastal and loses
  // only its enemy neighbour. That leaves the missing land front as the one reason for 73 to drop
  // out.
  for (auto& n : gAreas[73].neighbours) {  // 73 no longer faces the Soviet front
    if (n == static_cast<int16_t>(kSovietFront)) n = static_cast<int16_t>(kCoastSea);
  }
  // Without this fleet the walk would begin at 67. The first positions of 73 and 72 would then not
  // be tried, and 72 would be counted once instead of twice.
  Count(74, UNIT_LIGHT_FLEET, PLAYER_UN, 1);
  GermanWesternDefence();
  const std::vector<uint32_t> fronts = AreasOf("needs ");
  EXPECT_EQ(std::count(fronts.begin(), fronts.end(), 66u), 0);
  EXPECT_EQ(std::count(fronts.begin(), fronts.end(), 73u), 0);
  EXPECT_EQ(std::count(fronts.begin(), fronts.end(), 72u), 2) << "both of 72's positions";
}

TEST_F(GermanWest, ALandFrontsWants) {
  gNations[AI_NATION_GERMANY].atWar[PLAYER_SOV] = 1;
  Count(63, UNIT_FACTORY, PLAYER_GER, 1);
  // These three reaches make up the air reach of 6 used below: 3 + 1 + 2. The bomber weight takes
  // a third of the tactical reach and the whole of the heavy reach.
  gAreas[63].aiReach[UNIT_TACTICAL_BOMBER][PLAYER_UN] = 3;
  gAreas[63].aiReach[UNIT_HEAVY_BOMBER][PLAYER_UN] = 1;
  gAreas[63].aiReach[UNIT_FIGHTER][PLAYER_UN] = 2;
  // With 12 wanted and 1 present the gap is 11. The land front divides it by 5 and the coastal
  // walk by 3, both rounding down, which gives the 2 and the 3 in the militia sum.
  WantOf(63, UNIT_INFANTRY) = 12;
  Count(63, UNIT_INFANTRY, PLAYER_GER, 1);
  GermanWesternDefence();
  const std::vector<std::string> expected = {"keepmilitia 63",   "needs 63 1 4",    "needs 63 1 3",
                                             "triple 63",        "reachlandair 63 1 4", "repair 63 1 4",
                                             "fill 63 1 4 6",    "fill 63 1 4 2",   "fill 63 1 4 9",
                                             "fill 63 1 4 12",   "fill 63 1 4 15"};
  const int first = Index("keepmilitia 63");
  // Index is negative for a line that was not logged. Stopping here keeps the loop from reading
  // the log in front of its start.
  ASSERT_GE(first, 0);
  // The lines must follow each other without a gap, so an operation added in the middle of a
  // front's handling fails here even if the order of the others is unchanged.
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Log()[first + i], expected[i]) << i;
  // Bomber reach 3 / 3 + 1 = 2 at a German factory: fighters and flak; the
  // fighter reach 2 and the air reach 6 add one more each; the infantry
  // short by 11 adds 11 / 5 = 2 of each arm and one more flak. The coastal
  // walk meets 63 later and wants no more air defence there (one factory).
  EXPECT_EQ(WantOf(63, UNIT_FIGHTER), 2);
  EXPECT_EQ(WantOf(63, UNIT_FLAK), 3);
  EXPECT_EQ(WantOf(63, UNIT_ARMOR), 2);
  EXPECT_EQ(WantOf(63, UNIT_MILITIA), 2 + 3) << "and the coast's 11 / 3";
  EXPECT_EQ(WantOf(63, UNIT_TACTICAL_BOMBER), 2);
}

TEST_F(GermanWest, NoAirDefenceWithoutIndustryOrBomberReach) {
  struct Case {
    const char* name;
    int16_t factories;
    int16_t resources;
    int16_t heavyReach;
    uint32_t nation;
    bool wanted;
  };
  // With no tactical reach the bomber weight is just heavyReach: 0 / 3 + 2 = 2 is enough and 0 / 3
  // + 1 = 1 is not. One factory counts as industry, while resources need two. Each refused row
  // differs from the first in what it is meant to test.
  const Case cases[] = {{"a factory", 1, 0, 2, 1, true},
                        {"two resources", 0, 2, 2, 1, true},
                        {"one resource", 0, 1, 2, 1, false},
                        {"bomber weight 1", 1, 0, 1, 1, false},
                        {"Italian", 1, 0, 2, AI_NATION_ITALY, false}};
  for (const Case& c : cases) {
    SetUp();
    // Only the area's nation changes. 64 stays German-held in all the cases, so the Italian row
    // shows that the nation is tested apart from the owner.
    gAreas[64].nation = c.nation;
    Count(64, UNIT_FACTORY, PLAYER_GER, c.factories);
    Count(64, UNIT_RESOURCE, PLAYER_GER, c.resources);
    gAreas[64].aiReach[UNIT_HEAVY_BOMBER][PLAYER_UN] = c.heavyReach;
    // Position 1 holds the sea, because SetUp links the Soviet front first. Without a coast the
    // fighter want comes from the land front by itself.
    gAreas[64].neighbours[1] = 0;  // no coast: the land front alone
    GermanWesternDefence();
    EXPECT_EQ(WantOf(64, UNIT_FIGHTER), c.wanted ? 1 : 0) << c.name;
    TearDown();
  }
}

TEST_F(GermanWest, TheCoastalWalkPassesOver89AndTheMarkedRunsWhile56HoldsAirAndSupply) {
  std::vector<uint32_t> all;
  for (const uint32_t a : kWest) {
    // 89 is German and coastal on this map like the rest, so its absence comes from the walk's own
    // exception and not from the set-up.
    if (a != 89) all.push_back(a);
  }
  GermanWesternDefence();
  EXPECT_EQ(AreasOf("coastal "), all) << "every position but 89's";

  // The second pass runs on the same map, and only the log is emptied. The two counts set in 56
  // are thus the difference between the two results.
  gStep.log.clear();
  Count(56, UNIT_FIGHTER, PLAYER_GER, 1);
  Count(56, UNIT_SUPPLY, PLAYER_GER, 1);
  GermanWesternDefence();
  // Of the 23 visits above 15 are left. Both runs of 73, 72 and 62 are gone, which makes six, and
  // so are 88 and one of the two visits to 343. 67 to 64 and 56 to 70 are not touched by the
  // marks.
  EXPECT_EQ(AreasOf("coastal "),
            (std::vector<uint32_t>{67, 66, 97, 65, 63, 64, 56, 58, 57, 70, 343, 92, 91, 68, 69}));
}

TEST_F(GermanWest, ACoastsCallsAndWants) {
  // Both neighbours of 97 become the sea. It stays a coast but is no longer a land front, so only
  // the coastal walk handles it.
  for (auto& n : gAreas[97].neighbours) {
    if (n == static_cast<int16_t>(kSovietFront)) n = static_cast<int16_t>(kCoastSea);
  }
  WantOf(97, UNIT_INFANTRY) = 9;
  Count(97, UNIT_INFANTRY, PLAYER_GER, 2);
  GermanWesternDefence();
  // Compared with a land front's run, "coastal" stands in the place of the two "needs" calls and
  // no "triple" is made.
  const std::vector<std::string> expected = {"keepmilitia 97",  "coastal 97 1 4", "reachlandair 97 1 4",
                                             "repair 97 1 4",   "fill 97 1 4 6",  "fill 97 1 4 9",
                                             "fill 97 1 4 12",  "fill 97 1 4 18"};
  const int first = Index("keepmilitia 97");
  ASSERT_GE(first, 0);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Log()[first + i], expected[i]) << i;
  EXPECT_EQ(WantOf(97, UNIT_MILITIA), 2) << "infantry short by 7: 7 / 3 militia";
  EXPECT_FALSE(Called("needs 97 1 4")) << "no enemy land forces beside it";
}

TEST_F(GermanWest, Area58TakesOn56sUnmetWants) {
  // 58 comes right after 56 in the walk. What it takes over is the want less what is present:
  // supply 3 - 1 = 2 and flak 1 - 1 = 0. The infantry gap of 4 is the largest and still must not
  // carry over.
  WantOf(56, UNIT_SUPPLY) = 3;
  WantOf(56, UNIT_FLAK) = 1;
  WantOf(56, UNIT_INFANTRY) = 4;  // not a type 58 covers
  Count(56, UNIT_SUPPLY, PLAYER_GER, 1);
  Count(56, UNIT_FLAK, PLAYER_GER, 1);
  gStep.coreCleared = false;  // 56's wants stay as set here
  GermanWesternDefence();
  EXPECT_EQ(WantOf(58, UNIT_SUPPLY), 2);
  EXPECT_EQ(WantOf(58, UNIT_FLAK), 0);
  EXPECT_EQ(WantOf(58, UNIT_INFANTRY), 0);
}

// --- The eastern air reserve ----------------------------------------------------------

class GermanReserve : public GermanStepMap {
 protected:
  void SetUp() override {
    GermanStepMap::SetUp();
    Areas({73, 88, 89, 324}, PLAYER_GER);
    Areas({110, 120}, PLAYER_GER);
    // Both areas are German-held but belong to the Soviet nation. The score tests put their
    // bombers in these two.
    gAreas[110].nation = gAreas[120].nation = AI_NATION_SOVIET;
  }
  // The reserve's choice is read back from its first "reachlandair" call; 13 is the length of that
  // prefix with its space. 0 means that no such call was made, so no target was chosen.
  static uint32_t Target() {
    const std::vector<std::string> reach = Calls("reachlandair ");
    if (reach.empty()) return 0;
    return static_cast<uint32_t>(std::stoul(reach[0].substr(13)));
  }
};

TEST_F(GermanReserve, GoesTo73WhileTheBalkansAreLost) {
  struct Case {
    const char* name;
    uint32_t lost;       // 89 or 324 Western Allied
    uint32_t owner88;
    uint32_t target;
  };
  // The last two rows fall through to the eastern score. No bombers stand on this map, so the
  // score finds no area and the target is 0.
  const Case cases[] = {{"89 lost", 89, PLAYER_GER, 73},
                        {"324 lost", 324, PLAYER_GER, 73},
                        {"88 lost too: the eastern score", 89, PLAYER_UN, 0},
                        {"nothing lost", 0, PLAYER_GER, 0}};
  for (const Case& c : cases) {
    SetUp();
    if (c.lost != 0) gAreas[c.lost].owner = PLAYER_UN;
    gAreas[88].owner = c.owner88;
    GermanEastReserve();
    EXPECT_EQ(Target(), c.target) << c.name;
    TearDown();
  }
}

TEST_F(GermanReserve, ABomberThatTookAnAreaWeighsTwiceAndTheLowerIdWinsATie) {
  // The id is kept because the second half takes the flag off this same bomber. A flagged bomber
  // weighs 80 and a plain one 40.
  const uint32_t taken = Unit(UNIT_TACTICAL_BOMBER, PLAYER_GER, 120);
  gUnits[taken].takenAreaFlag = 1;
  Units(UNIT_TACTICAL_BOMBER, PLAYER_GER, 110, 2);
  Units(UNIT_FIGHTER, PLAYER_GER, 120, 3);  // fighters do not count
  Ready();
  GermanEastReserve();
  EXPECT_EQ(Target(), 110u) << "80 against 40 + 40: the lower id";

  // Target reads the first logged call, so the lines of the first run have to go before the
  // second.
  gStep.log.clear();
  gUnits[taken].takenAreaFlag = 0;
  Unit(UNIT_HEAVY_BOMBER, PLAYER_GER, 120);
  // This is a second heavy bomber in 120, flagged from the start. 120 now holds three bombers
  // worth 160, against the 80 of 110, so the tie rule no longer decides.
  gUnits[Unit(UNIT_HEAVY_BOMBER, PLAYER_GER, 120)].takenAreaFlag = 1;
  Ready();
  GermanEastReserve();
  EXPECT_EQ(Target(), 120u) << "40 + 40 + 80 against 80";
}

TEST_F(GermanReserve, GathersFightersAndBombersIntoTheTarget) {
  gAreas[89].owner = PLAYER_UN;
  // The fighter want becomes 2 + 2 = 4. One fighter is present, so three are asked for, and the
  // two fighter calls repeat that number with a wider last argument.
  gAreas[73].aiReach[UNIT_FIGHTER][PLAYER_SOV] = 2;
  Count(73, UNIT_FIGHTER, PLAYER_GER, 1);
  Count(73, UNIT_HEAVY_BOMBER, PLAYER_GER, 2);
  GermanEastReserve();
  EXPECT_EQ(WantOf(73, UNIT_FIGHTER), 4) << "the Soviet fighter reach + 2";
  EXPECT_EQ(Calls("gather "), (std::vector<std::string>{"gather 73 4 1 3 3 9", "gather 73 4 1 3 3 27",
                                                        "gather 73 2 1 3 2 9"}))
      << "none came from 9: 27 next; the heavy bombers are there already";

  gStep.log.clear();
  // With no Soviet reach the sum is 0 + 2 = 2, below the floor of 3. The three fighters counted
  // here meet the floor exactly, so no fighters are gathered.
  gAreas[73].aiReach[UNIT_FIGHTER][PLAYER_SOV] = 0;
  Count(73, UNIT_FIGHTER, PLAYER_GER, 3);
  WantOf(73, UNIT_HEAVY_BOMBER) = 0;
  WantOf(73, UNIT_TACTICAL_BOMBER) = 0;
  GermanEastReserve();
  // The first run left a want of 4 here. Getting 3 shows that the reserve replaces an earlier want
  // and does not merely raise it.
  EXPECT_EQ(WantOf(73, UNIT_FIGHTER), 3) << "at least 3";
  EXPECT_TRUE(Calls("gather 73 4 ").empty());
}

// --- The eastern front pass -------------------------------------------------------------

constexpr uint32_t kE1[] = {67,  343, 70,  72,  68,  92,  89,  324, 88,  94,  91,  90,  69,  95,
                            104, 105, 106, 103, 93,  100, 111, 110, 109, 108, 354, 102, 113, 114,
                            362, 116, 117, 360, 307, 112, 363, 115, 361, 122, 121, 120, 119};
// 104, 110, 109, 116 and 361 stand twice, and each visit is expected to log its own call. The
// move-on tests rest on the start of this list: 67, 68, 69, 94, 95, 104.
constexpr uint32_t kE2[] = {67,  68,  69,  94,  95,  104, 103, 104, 111, 113, 363, 115,
                            121, 105, 110, 114, 362, 106, 108, 109, 116, 361, 120, 119,
                            110, 109, 116, 361, 70,  343, 92,  91,  117, 360, 307};
// 110 and 104 stand twice. Unlike E2, this list goes from 68 straight to 94 and reaches 69 only
// near its end.
constexpr uint32_t kE3[] = {67,  68,  94,  105, 110, 114, 362, 115, 121, 104, 111, 113, 363, 106, 108, 109,
                            110, 116, 361, 120, 119, 70,  343, 92,  91,  117, 360, 307, 69,  95,  104, 103};
// 67, 110, 116 and 361 stand twice. The list opens with 70, 343, 92 and 91 after 67, and returns
// to 67 before it goes on to 68.
constexpr uint32_t kE4[] = {67,  70,  343, 92,  91,  106, 108, 110, 109, 116, 361, 117,
                            360, 307, 67,  68,  94,  105, 116, 361, 120, 119, 104, 110,
                            114, 362, 115, 121, 69,  95,  103, 111, 113, 363};

class GermanEast : public GermanStepMap {
 protected:
  void SetUp() override {
    GermanStepMap::SetUp();
    // June lies past the April limit on attacks from German areas; the test of that limit sets its
    // own months.
    gMonth = 6;
    gAiPosture[PLAYER_GER] = 34;  // E2
    Area(499, PLAYER_NONE, 2);    // the map reaches every id of the lists
  }
  static std::vector<uint32_t> AreasOf(const std::string& prefix) {
    std::vector<uint32_t> out;
    for (const std::string& c : Calls(prefix)) {
      out.push_back(static_cast<uint32_t>(std::stoul(c.substr(prefix.size()))));
    }
    return out;
  }
  // Every area of the lists held by the owner, each beside Soviet-held 400
  // (with Soviet infantry when `armed`).
  static void EveryListArea(uint32_t owner, bool armed) {
    Area(400, PLAYER_SOV, 2);
    std::vector<uint32_t> all(std::begin(kE1), std::end(kE1));
    all.insert(all.end(), std::begin(kE2), std::end(kE2));
    all.insert(all.end(), std::begin(kE3), std::end(kE3));
    all.insert(all.end(), std::begin(kE4), std::end(kE4));
    {
      for (const uint32_t a : all) {
        // The owner doubles as the mark for areas already set up. An id that stands in several
        // lists, or twice in one, is linked and armed once.
        if (gAreas[a].owner == owner) continue;
        Area(a, owner, 2);
        Link(a, 400);
        // The infantry belongs to `owner` and stands in the listed area itself; 400 gets no units
        // here.
        if (armed) Units(UNIT_INFANTRY, owner, a, 1);
      }
    }
    Ready();
  }
};

TEST_F(GermanEast, EachModeWalksItsList) {
  struct Case {
    int32_t mode;
    uint8_t posture;
    std::vector<uint32_t> list;
  };
  // Mode 1 walks E1 whatever the posture. Mode 2 picks by posture: 33 walks E4, 34 walks E2 and 35
  // walks E3.
  const Case cases[] = {{1, 33, {std::begin(kE1), std::end(kE1)}}, {1, 34, {std::begin(kE1), std::end(kE1)}},
                        {2, 33, {std::begin(kE4), std::end(kE4)}}, {2, 34, {std::begin(kE2), std::end(kE2)}},
                        {2, 35, {std::begin(kE3), std::end(kE3)}}};
  for (const Case& c : cases) {
    SetUp();
    gAiPosture[PLAYER_GER] = c.posture;
    // Mode 1 clears Soviet units from the Soviet areas; mode 2 holds German
    // areas bordering Soviet land through the chain.
    EveryListArea(c.mode == 1 ? PLAYER_SOV : PLAYER_GER, true);
    GermanEasternFrontPass(c.mode);
    EXPECT_EQ(AreasOf(c.mode == 1 ? "andneighbour " : "chain "), c.list) << c.mode << " " << int{c.posture};
    // This want is expected in both modes, although 100 is listed in E1 only. It therefore does
    // not depend on the walk reaching 100.
    EXPECT_EQ(WantOf(100, UNIT_INFANTRY), 5);
    TearDown();
  }
}

TEST_F(GermanEast, ModeOneBreaksACutOffPocketOutToward66) {
  Areas({91, 92}, PLAYER_SOV);
  Area(94, PLAYER_GER, 2);
  Link(94, 91);
  Link(94, 92);
  // This unit gives 94 land forces to break out with. It also puts German land forces beside 91,
  // which the majority attack at the end needs.
  Units(UNIT_INFANTRY, PLAYER_GER, 94, 1);
  Ready();
  GermanEasternFrontPass(1);
  // The hold on 94 must come directly after its attempt to advance, with no other operation
  // between them.
  EXPECT_EQ(Index("advance 94 1 3 66") + 1, Index("chain 94"));
  EXPECT_FALSE(Called("andneighbour 91 1")) << "no Soviet units there";
  EXPECT_TRUE(Called("majority 91 1")) << "German land forces beside it and the neighbour majority";
}

// E2 from its start: 67 German, 68 Soviet and empty (it falls), 69 Soviet
// with four infantry, 94 Soviet apart from them.
class GermanEastMoveOn : public GermanEast {
 protected:
  void SetUp() override {
    GermanEast::SetUp();
    Area(67, PLAYER_GER, 2);
    Areas({68, 69, 94}, PLAYER_SOV);
    Link(67, 68);
    Link(68, 69);
    Units(UNIT_INFANTRY, PLAYER_GER, 67, 2);
    Units(UNIT_INFANTRY, PLAYER_SOV, 69, 4);
    Ready();
    // The recording decides the outcome: an area in this set passes to Germany when it is attacked
    // or occupied. Tests that need 68 to stay Soviet empty the set first.
    gStep.falls.insert(68);
  }
};

TEST_F(GermanEastMoveOn, ATakenAreaConsolidatesAndTheNextElementIsHandledInTheSameStep) {
  // 67 comes first in E2 but logs nothing of its own here, because 68 ahead of it is empty. With a
  // Soviet unit in 68 the log would open with "needs 67 1 3" instead.
  GermanEasternFrontPass(4);
  const std::vector<std::string> expected = {
      "occupy 68 1",
      // 68 taken beside 67: both garrisoned.
      "keepmilitia 67", "needs 67 1 3", "needs 68 1 3", "supplywant 68 1 3", "tripleair 68", "fill 68 1 3 6",
      // The walk moves on to 69 in the same step: a majority assault.
      "majority 69 1",
      // 69 holds four Soviet land units beside 68: 68 digs in, and 67
      // behind it (threatened through 68) is the second line.
      "keepmilitia 68", "needs 68 1 3", "repair 68 1 2", "fillowner 68 12", "tripleair 68", "fillowner 68 18",
      "keepmilitia 67", "needs 67 1 3", "repair 67 1 2", "fillowner 67 12", "supplywant 67 1 3",
      "fillowner 67 18",
      // 94 is its own step: occupied when empty.
      "occupy 94 1"};
  // The whole log is compared. The E2 elements after 94, which this fixture does not set up, must
  // therefore add nothing.
  EXPECT_EQ(Log(), expected);
  EXPECT_FALSE(Called("occupy 69 1")) << "69 is never a step of its own";
}

TEST_F(GermanEastMoveOn, ModeThreeAssaultsStrikesAndAssaultsOncePerVisit) {
  gStep.falls.clear();
  // 68 stays Soviet in this half, so 69 needs a German neighbour of its own to be assaulted.
  Link(67, 69);
  GermanEasternFrontPass(3);
  EXPECT_EQ(Calls("assault 68 1").size(), 2u);
  EXPECT_EQ(Index("assault 68 1") + 1, Index("strike 68 1"));
  EXPECT_EQ(Calls("assault 69 1").size(), 2u);
  // One strike each for 68 and 69, between the two assaults. 94 has no German neighbour and gets
  // none.
  EXPECT_EQ(Calls("strike ").size(), 2u);
  EXPECT_TRUE(Called("fillowner 67 12")) << "69's four infantry beside 67: it digs in";

  // The fresh map brings back the fall of 68 and drops the link between 67 and 69. 69 can now be
  // reached only through 68 once that is taken.
  TearDown();
  SetUp();
  GermanEasternFrontPass(3);
  EXPECT_EQ(Calls("assault 68 1").size(), 1u) << "taken at the first assault";
  EXPECT_FALSE(Called("strike 68 1"));
  EXPECT_TRUE(Called("majority 69 1")) << "the move-on";
}

TEST_F(GermanEastMoveOn, AttacksFromGermanAreasWaitForAprilAndNeverLeave67) {
  Area(104, PLAYER_GER, 2);  // E2's sixth element
  Link(104, 94);
  // The unit in 94 gives 104 an enemy to attack. 67 also borders Soviet land in 68, yet must not
  // attack in either month.
  Units(UNIT_INFANTRY, PLAYER_SOV, 94, 1);
  Ready();
  for (const uint32_t month : {3u, 4u}) {
    gStep.log.clear();
    gMonth = month;
    // The map is not set up again between the months. If 68 fell in March it would already be
    // German in April, and "occupy 68 1" would be missing from the second log.
    gStep.falls.clear();
    GermanEasternFrontPass(4);
    EXPECT_EQ(Called("attackneighbours 104 1 3"), month >= 4) << month;
    EXPECT_FALSE(Called("attackneighbours 67 1 3")) << month;
    EXPECT_TRUE(Called("occupy 68 1")) << month;
  }
}

TEST_F(GermanEastMoveOn, ModeFiveOccupiesTheEmptyNeighboursOfEveryGermanAreaWalked) {
  gStep.falls.clear();
  GermanEasternFrontPass(5);
  EXPECT_EQ(Log()[0], "occupyneighbours 67 1 3") << "at the start of the step after 67's";
  EXPECT_EQ(Log()[1], "occupyneighbours 67 1 4");
}

TEST_F(GermanEastMoveOn, AGermanAreaFacingASovietNextAreaIsStrengthenedUnlessGravelyThreatened) {
  struct Case {
    int32_t potential;
    bool strengthened;
  };
  for (const Case& c : {Case{60, true}, Case{61, false}}) {
    SetUp();
    gStep.falls.clear();
    Units(UNIT_INFANTRY, PLAYER_SOV, 68, 1);
    Ready();
    // The limit is strict, as 60 still counts as bearable and 61 does not. The first three calls
    // are expected on both sides of it; only the "triple" and the last fill depend on it.
    gStep.potential[67] = c.potential;
    GermanEasternFrontPass(4);
    EXPECT_EQ(Index("needs 67 1 3"), 0);
    EXPECT_EQ(Log()[1], "supplywant 67 1 3");
    EXPECT_EQ(Log()[2], "fill 67 1 3 2");
    EXPECT_EQ(Called("triple 67"), c.strengthened) << c.potential;
    EXPECT_EQ(Called("fill 67 1 3 6"), c.strengthened) << c.potential;
    TearDown();
  }
}

// --- The south-eastern walk and the first eastern blows ---------------------------------

TEST_F(GermanEast, TheSouthEasternWalkAssaultsAndGarrisonsTheAreaBehind) {
  Area(100, PLAYER_GER, 2);
  Area(99, PLAYER_SOV, 2);
  Area(98, PLAYER_UN, 2);
  Link(100, 99);
  Link(100, 98);
  // The three areas all border each other. Once 98 falls it lies beside 99 and can take over from
  // 100 as the area behind the second assault on 99.
  Link(99, 98);
  // The unit matters as much as the ownership: 98 turns German later without any units, and no
  // chain is run from it.
  Units(UNIT_INFANTRY, PLAYER_GER, 100, 1);
  Units(UNIT_INFANTRY, PLAYER_SOV, 99, 2);
  Units(UNIT_MILITIA, PLAYER_SOV, 99, 1);
  Ready();
  gStep.falls.insert(98);
  GermanEastSeaAndDefence();
  const std::vector<std::string> expected = {
      "chain 100",
      "assault 99 1", "fill 100 1 3 3", "fill 100 1 3 6",   // 99 holds: 100 behind it
      "assault 98 1",                                       // 98 falls and is the area behind
      "assault 99 1", "fill 98 1 3 3", "fill 98 1 3 6",     // 98 has no German units: no chain
      "chain 100", "chain 100",                             // 100 at positions 6 and 8
      "clear 107 1 3", "clear 370 1 3", "clear 96 1 3", "clear 345 1 3"};
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(WantOf(98, UNIT_INFANTRY), 4) << "two infantry and a militia in 99, plus one";
  EXPECT_EQ(WantOf(98, UNIT_MILITIA), 4);
}

TEST_F(GermanEast, TheSouthEasternWalkIsOnlyTheFleetDeploymentOnceTheWestIsLost) {
  Area(100, PLAYER_GER, 2);
  // 100 is German and garrisoned just as in the walk above, which did run its chain. The loss of
  // 65 is what stops it here.
  Units(UNIT_INFANTRY, PLAYER_GER, 100, 1);
  Area(65, PLAYER_UN, 2);
  Ready();
  GermanEastSeaAndDefence();
  EXPECT_FALSE(Called("chain 100"));
  EXPECT_TRUE(Calls("clear 107").empty());
  EXPECT_TRUE(Called("potential 66 3 1")) << "the fleet deployment's western test";
}

TEST_F(GermanEast, TheFirstBlowsOfTheEasternCampaign) {
  Areas({68, 69}, PLAYER_GER);
  Areas({91, 93, 94, 95, 105, 106}, PLAYER_SOV);
  GermanEastAttacks();
  // Nothing falls in this run, so no repair is logged and 105 gets a second attack through
  // "assault". The closing transfer from 68 names 94 even though 94 is still Soviet.
  EXPECT_EQ(Log(), (std::vector<std::string>{"fromarea 68 94", "fromtwo 68 69 106", "fromtwo 68 69 95",
                                             "fromthree 91 68 69 105", "assault 105 1", "transfer 1 68 94"}));

  gStep.log.clear();
  // With 91 German the attack on 105 moves up to directly behind the one on 94, and an attack from
  // 91 on 93 appears that the first run lacks.
  gAreas[91].owner = PLAYER_GER;
  // All five targets now fall. Each is followed by a repair except 93, and "assault 105 1" is gone
  // because the first attack on 105 has already succeeded.
  gStep.falls = {93, 94, 95, 105, 106};
  GermanEastAttacks();
  EXPECT_EQ(Log(), (std::vector<std::string>{"fromarea 68 94", "repair 94 1 4", "fromthree 91 68 69 105",
                                             "fromarea 91 93", "fromthree 91 68 69 106", "repair 106 1 4",
                                             "fromtwo 68 69 95", "move 105 68 1 8 9", "repair 105 1 4",
                                             "transfer 1 68 105", "repair 95 1 4", "transfer 1 69 95",
                                             "transfer 1 68 94"}))
      << "105, once taken, is not attacked again";
}

}  // namespace
