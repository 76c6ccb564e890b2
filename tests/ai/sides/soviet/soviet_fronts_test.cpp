// The Soviet front passes against a recording of the operations they call
// on the small map: the order of the list walks (last to first, an area
// that stands twice handled twice, a taken area moving the walk on at
// once), the assaults by pass and enemy (at most assault, strike, assault
// per visit), the arming of the walk's base, the first pass's defence, and
// the garrison steps of the factory refuges and the Western Allied border.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ai/sides/soviet/soviet_fronts.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "rules/war_end/surrender.h"
#include "tests/ai/sides/side_map_fixture.h"
#include "tests/ai/sides/soviet/soviet_recorder.h"

namespace {

using namespace soviet_recorder;

constexpr uint32_t kSovietNation = 8;

class SovietFronts : public SideMap {
 protected:
  void SetUp() override {
    SideMap::SetUp();
    gLog.clear();
    gFalls.clear();
    gSovietFrontOperations = FrontRecorder();
    gCurrentPlayer = PLAYER_SOV;
    gNations[kSovietNation].atWar[PLAYER_GER] = 1;
    gNations[kSovietNation].atWar[PLAYER_UN] = 1;
    gAiPosture[PLAYER_SOV] = 0;  // passes 2-4 walk the second list
  }
  void TearDown() override {
    ResetSovietFrontOperations();
    for (uint32_t p = 0; p < PLAYER_COUNT; ++p) gNations[kSovietNation].atWar[p] = 0;
    gPlayerOut[PLAYER_GER] = 0;
    gAiPosture[PLAYER_SOV] = 0;
    SideMap::TearDown();
  }
  static void AllSoviet(const AiPlanIdList& list) {
    for (uint32_t i = 0; i < list.count; ++i) Area(list.ids[i], PLAYER_SOV, 2);
  }
  // The areas of the attacks on Soviet areas' neighbours, in the order made.
  static std::vector<uint32_t> AttackedAround() {
    std::vector<uint32_t> out;
    for (const std::string& s : Calls("attackAround")) out.push_back(static_cast<uint32_t>(std::stoul(s.substr(13))));
    return out;
  }
  // The list from its last element to its first, without the areas given.
  static std::vector<uint32_t> Reversed(const AiPlanIdList& list, std::initializer_list<uint32_t> without) {
    std::vector<uint32_t> out;
    for (uint32_t i = list.count; i-- > 0;) {
      if (std::find(without.begin(), without.end(), list.ids[i]) == without.end()) out.push_back(list.ids[i]);
    }
    return out;
  }
  // The calls whose first argument is the area.
  static std::vector<std::string> On(uint32_t area) {
    std::vector<std::string> out;
    const std::string key = " " + std::to_string(area) + " ";
    for (const std::string& s : gLog) {
      const size_t space = s.find(' ');
      if ((s + " ").compare(space, key.size(), key) == 0) out.push_back(s);
    }
    return out;
  }
};

TEST_F(SovietFronts, PassesWalkTheirListFromLastToFirstOnceAStep) {
  const AiPlanIdList& list = SovietWesternFrontList(3, 0);
  ASSERT_EQ(&list, &kSovietWestList2);
  AllSoviet(list);
  Ready();
  SovietWesternFrontPass(3);
  // 116 stands twice in the list, and is left out both times with 114, 362
  // and 103; 361, 110, 109 and others are attacked from twice.
  EXPECT_EQ(AttackedAround(), Reversed(list, {114, 362, 116, 103}));

  gLog.clear();
  SovietWesternFrontPass(4);
  EXPECT_EQ(AttackedAround(), Reversed(list, {114, 362, 116, 103}));
  EXPECT_EQ(Calls("occupyAround").size(), list.count - 1) << "every step after the first starts from a Soviet base";

  gLog.clear();
  SovietWesternFrontPass(2);
  EXPECT_TRUE(AttackedAround().empty()) << "pass 2 never attacks neighbours";
  EXPECT_TRUE(Calls("fillOwner").empty());
}

TEST_F(SovietFronts, TheListOfAPassFollowsThePosture) {
  EXPECT_EQ(&SovietWesternFrontList(1, 1), &kSovietWestList4);
  EXPECT_EQ(&SovietWesternFrontList(2, 4), &kSovietWestList1);
  EXPECT_EQ(&SovietWesternFrontList(3, 72), &kSovietWestList2);
  EXPECT_EQ(&SovietWesternFrontList(4, 71), &kSovietWestList3);
}

// A taken area becomes the walk's base and the walk moves on at once: the
// element after it in the walk (88, after 89) is this step's area for the
// rest of the step, so no attack goes out from it.
TEST_F(SovietFronts, ATakenAreaMovesTheWalkOnAtOnce) {
  const AiPlanIdList& list = kSovietWestList2;
  AllSoviet(list);
  Area(89, PLAYER_GER, 2);
  Link(89, 90);
  Units(UNIT_INFANTRY, PLAYER_SOV, 90, 2);
  gFalls = {89};
  Ready();
  SovietWesternFrontPass(3);
  std::vector<uint32_t> expected = Reversed(list, {114, 362, 116, 103, 89});
  expected.erase(std::find(expected.begin(), expected.end(), 88u));
  EXPECT_EQ(AttackedAround(), expected);
  EXPECT_EQ(On(89), (std::vector<std::string>{"assault 89 3", "frontWants 89 3 1", "needs 89 3 1", "supplyWant 89 3 1",
                                               "fill 89 3 1 6"}));
}

TEST_F(SovietFronts, AssaultsByPassAndEnemyAtMostOncePerVisit) {
  struct Case {
    const char* name;
    bool vsWa;
    int32_t pass;
    bool falls;
    bool atWar;
    std::vector<std::string> calls;  // on area 89
  };
  const std::vector<std::string> sequence = {"assault 89 3", "strike 89 3", "assault 89 3"};
  std::vector<std::string> occupyThenSequence = {"occupy 89 3"};
  occupyThenSequence.insert(occupyThenSequence.end(), sequence.begin(), sequence.end());
  std::vector<std::string> twice = sequence;
  twice.insert(twice.end(), sequence.begin(), sequence.end());
  const Case cases[] = {
      {"west pass 1", false, 1, false, true, {"andNeighbour 89 3", "withReach 89 3"}},
      {"west pass 1, taken by the first", false, 1, true, true, {"andNeighbour 89 3"}},
      {"west pass 2", false, 2, false, true, {"majority 89 3"}},
      {"west pass 3", false, 3, false, true, sequence},
      {"west pass 4", false, 4, false, true, occupyThenSequence},
      {"west pass 3, not at war", false, 3, false, false, {}},
      {"west pass 4, occupied", false, 4, true, true, {"occupy 89 3", "frontWants 89 3 1", "needs 89 3 1",
                                                       "supplyWant 89 3 1", "fill 89 3 1 6"}},
      {"against the Allies, pass 1", true, 1, false, true, {"andNeighbour 89 3"}},
      {"against the Allies, pass 2 (89 twice in the list)", true, 2, false, true, {"majority 89 3", "majority 89 3"}},
      {"against the Allies, pass 3", true, 3, false, true, twice},
      {"against the Allies, pass 4: occupation only", true, 4, false, true, {"occupy 89 3", "occupy 89 3"}},
      {"against the Allies, pass 3, taken at the first visit", true, 3, true, true,
       {"assault 89 3", "rail 89 3 2", "frontWants 89 3 4", "needs 89 3 4", "supplyWant 89 3 4"}},
  };
  for (const Case& c : cases) {
    SetUp();
    const uint32_t enemy = c.vsWa ? PLAYER_UN : PLAYER_GER;
    Area(89, enemy, 2);
    Area(90, PLAYER_SOV, 2);
    Link(89, 90);
    Units(UNIT_INFANTRY, PLAYER_SOV, 90, 2);
    Units(UNIT_INFANTRY, enemy, 89, 1);
    gNations[kSovietNation].atWar[enemy] = c.atWar ? 1 : 0;
    if (c.falls) gFalls = {89};
    Ready();
    if (c.vsWa) {
      SovietFrontPassVsWa(c.pass);
    } else {
      SovietWesternFrontPass(c.pass);
    }
    EXPECT_EQ(On(89), c.calls) << c.name;
    TearDown();
  }
}

// Facing a German area of four land units, the base of the walk (91, the
// Soviet area handled just before 90) is armed against it and a second line
// behind it is armed too; pass 2 arms nothing.
TEST_F(SovietFronts, TheBaseIsArmedAgainstAStrongGermanAreaInPassesThreeAndFour) {
  for (const int32_t pass : {2, 3}) {
    SetUp();
    Area(91, PLAYER_SOV, 2);
    Area(106, PLAYER_SOV, 2);
    Area(90, PLAYER_GER, 2);
    Link(90, 91);
    Link(91, 106);
    Units(UNIT_INFANTRY, PLAYER_GER, 90, 4);
    Units(UNIT_ARMOR, PLAYER_GER, 90, 1);
    Ready();
    SovietWesternFrontPass(pass);
    const int32_t* wants = gAiGarrisonTable[91].words;
    if (pass == 2) {
      EXPECT_TRUE(Calls("fillOwner").empty());
      EXPECT_EQ(wants[UNIT_INFANTRY], 0);
    } else {
      EXPECT_EQ(wants[UNIT_INFANTRY], 5);
      EXPECT_EQ(wants[UNIT_ARMOR], 2);
      EXPECT_EQ(wants[UNIT_ARTILLERY], 1);
      EXPECT_EQ(wants[UNIT_AIRBORNE], 1);
      EXPECT_EQ(wants[UNIT_HEAVY_BOMBER], 1);
      EXPECT_EQ(wants[UNIT_FIGHTER], 1);
      EXPECT_EQ(wants[UNIT_SUPPLY], 0) << "supply for all Soviet units there: none";
      const std::vector<std::string> fills = Calls("fillOwner");
      ASSERT_EQ(fills.size(), 4u);
      EXPECT_EQ(fills[0], "fillOwner 91 12");
      EXPECT_EQ(fills[1], "fillOwner 91 18");
      EXPECT_EQ(fills[2], "fillOwner 106 12") << "106, 91's last Soviet neighbour, is the second line";
      EXPECT_EQ(gAiGarrisonTable[106].words[UNIT_INFANTRY], 5);
      EXPECT_EQ(gAiGarrisonTable[106].words[UNIT_AIRBORNE], 0);
    }
    TearDown();
  }
}

TEST_F(SovietFronts, TheFirstPassDefendsThreatenedSovietAreasButThePockets) {
  struct Case {
    uint32_t area;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {106, {"chain 106", "needs 106 3 1"}},
      {93, {}},  // passed over by name
      {359, {}},
  };
  for (const Case& c : cases) {
    SetUp();
    Area(c.area, PLAYER_SOV, 2);
    Area(91, PLAYER_GER, 2);
    Link(c.area, 91);
    Units(UNIT_INFANTRY, PLAYER_GER, 91, 2);
    Ready();
    SovietWesternFrontPass(1);
    EXPECT_EQ(On(c.area), c.calls) << c.area;
    TearDown();
  }
}

TEST_F(SovietFronts, OutOfRangePassesDoNothing) {
  AllSoviet(kSovietWestList2);
  Ready();
  SovietWesternFrontPass(0);
  SovietWesternFrontPass(5);
  SovietFrontPassVsWa(0);
  EXPECT_TRUE(gLog.empty());
  EXPECT_EQ(gAiGarrisonTable[100].words[UNIT_INFANTRY], 0);
  SovietFrontPassVsWa(2);
  EXPECT_EQ(gAiGarrisonTable[100].words[UNIT_INFANTRY], 5) << "Finland's infantry want, every pass";
}

TEST_F(SovietFronts, TheHomeAndCoreGarrisons) {
  for (const uint32_t a : {114u, 362u, 116u, 103u, 113u, 307u, 120u, 121u, 112u, 102u}) Area(a, PLAYER_SOV, 2);
  Area(100, PLAYER_NEU, 2);
  Area(110, PLAYER_GER, 2);
  Link(114, 110);
  Units(UNIT_INFANTRY, PLAYER_GER, 110, 1);
  gAreas[116].owner = PLAYER_GER;  // a lost core area is passed over
  gAiGarrisonTable[114].words[UNIT_INFANTRY] = 3;
  gAiGarrisonTable[362].words[UNIT_INFANTRY] = 3;
  Ready();
  SovietHomeDefence();
  EXPECT_EQ(gLog, (std::vector<std::string>{"needs 114 3 1", "defenders 114 3 1", "needs 362 3 1", "defenders 362 3 1",
                                            "needs 103 3 1", "defenders 103 3 1"}));
  EXPECT_EQ(gAiGarrisonTable[114].words[UNIT_INFANTRY], 6) << "doubled beside German forces";
  EXPECT_EQ(gAiGarrisonTable[362].words[UNIT_INFANTRY], 3);

  gLog.clear();
  SovietCoreGarrisons();
  EXPECT_TRUE(Calls("fillOwner 102").empty()) << "Finland is not frozen";
  EXPECT_EQ(Calls("fillOwner"), (std::vector<std::string>{"fillOwner 113 9", "fillOwner 307 9", "fillOwner 120 9",
                                                          "fillOwner 121 9", "fillOwner 112 9"}));
  EXPECT_EQ(Calls("needs 307"), (std::vector<std::string>{"needs 307 3 1", "needs 307 3 2"}));
  gLog.clear();
  gAreas[100].frozen = 1;
  SovietCoreGarrisons();
  EXPECT_EQ(gLog.front(), "fillOwner 102 9");
  EXPECT_EQ(gAiGarrisonTable[102].words[UNIT_MILITIA], 1);
  EXPECT_EQ(gAiGarrisonTable[102].words[UNIT_INFANTRY], 1);
}

// The Western Allied border once Germany is out: the wants by rail and by
// Manchuria's owner, then the fills from growing distances.
TEST_F(SovietFronts, TheGuardAgainstTheAlliesOnceGermanyIsOut) {
  Area(92, PLAYER_SOV, 2);
  Area(70, PLAYER_UN, 2);
  Area(200, PLAYER_SOV, 2);
  Link(92, 70);
  Units(UNIT_INFANTRY, PLAYER_UN, 70, 2);
  Unit(UNIT_RAIL_LINE, PLAYER_SOV, 92);
  Ready();
  SovietGuardAgainstWa();
  EXPECT_TRUE(gLog.empty()) << "Germany is in the game";
  gPlayerOut[PLAYER_GER] = 1;
  SovietGuardAgainstWa();
  EXPECT_EQ(gLog, (std::vector<std::string>{"needs 92 3 4", "fill 92 3 4 3", "fill 92 3 4 6", "fill 92 3 4 12",
                                            "fill 92 3 4 24"}));
  const int32_t* w = gAiGarrisonTable[92].words;
  EXPECT_EQ(w[UNIT_INFANTRY], 4);
  EXPECT_EQ(w[UNIT_ARTILLERY], 2);
  EXPECT_EQ(w[UNIT_ARMOR], 1);
  EXPECT_EQ(w[UNIT_FIGHTER], 1);
  gAiGarrisonTable[92] = {};
  gAreas[200].owner = PLAYER_UN;
  SovietGuardAgainstWa();
  EXPECT_EQ(w[UNIT_TACTICAL_BOMBER], 0);
  EXPECT_EQ(w[UNIT_FIGHTER], 0);
  EXPECT_EQ(w[UNIT_ARMOR], 0);
}

// The factory refuges: a threatened area without a factory is passed over;
// one with a factory is reinforced first and its factories leave only while
// the threat stays above 1.5 times its strength.
TEST_F(SovietFronts, FactoryAreasAreReinforcedThenEvacuated) {
  struct Case {
    const char* name;
    bool factory;
    uint32_t german;  // German infantry beside 116
    uint32_t soviet;  // Soviet infantry in 116
    bool frozen94;
    bool filled;
    bool evacuated;
  };
  const Case cases[] = {
      {"no factory", false, 4, 2, false, false, false},
      {"threat below the strength", true, 2, 2, false, false, false},
      {"threat above, not 1.5 times", true, 3, 2, false, true, false},
      {"threat above 1.5 times", true, 4, 2, false, true, true},
      {"94 frozen: nothing at all", true, 4, 2, true, false, false},
  };
  for (const Case& c : cases) {
    SetUp();
    Area(116, PLAYER_SOV, 2);
    Area(119, PLAYER_SOV, 2);
    Area(117, PLAYER_GER, 2);
    Area(94, PLAYER_SOV, 2);
    Link(116, 117);
    Link(116, 119);
    Units(UNIT_INFANTRY, PLAYER_GER, 117, c.german);
    Units(UNIT_INFANTRY, PLAYER_SOV, 116, c.soviet);
    const uint32_t factory = c.factory ? Unit(UNIT_FACTORY, PLAYER_SOV, 116) : 0;
    gAreas[94].frozen = c.frozen94 ? 1 : 0;
    Ready();
    SovietHold113To115();
    const bool filled = std::find(gLog.begin(), gLog.end(), "fill 116 3 1 9") != gLog.end();
    EXPECT_EQ(filled, c.filled) << c.name;
    const std::string moved = "factory " + std::to_string(factory) + " 116 119";
    EXPECT_EQ(std::find(gLog.begin(), gLog.end(), moved) != gLog.end(), c.evacuated) << c.name;
    if (!c.frozen94) {
      ASSERT_FALSE(gLog.empty());
      EXPECT_EQ(gLog.front(), "fill 115 3 1 9") << c.name;
    }
    TearDown();
  }
}

}  // namespace
