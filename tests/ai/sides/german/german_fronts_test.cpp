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

constexpr uint32_t kWest[] = {73, 72, 62, 67, 66, 97, 65, 63, 64, 62, 72, 73,
                              56, 58, 57, 70, 343, 89, 88, 343, 92, 91, 68, 69};
constexpr uint32_t kSovietFront = 105;  // a Soviet area beside every western area
constexpr uint32_t kCoastSea = 74;

// Every area of the western list German, coastal and bordered by Soviet
// infantry in 105.
class GermanWest : public GermanStepMap {
 protected:
  void SetUp() override {
    GermanStepMap::SetUp();
    Areas({59, 74, 333, 371}, PLAYER_NONE, AREA_KIND_SEA);
    Area(kSovietFront, PLAYER_SOV, 2);
    for (const uint32_t a : kWest) {
      if (gAreas[a].kind != 0) continue;
      Area(a, PLAYER_GER, 2);
      Link(a, kSovietFront);
      Link(a, kCoastSea);
    }
    Area(324, PLAYER_GER, 2);
    Units(UNIT_INFANTRY, PLAYER_SOV, kSovietFront, 2);
    Ready();
  }
  static std::vector<uint32_t> AreasOf(const std::string& prefix) {
    std::vector<uint32_t> out;
    for (const std::string& s : Calls(prefix)) out.push_back(static_cast<uint32_t>(std::stoul(s.substr(prefix.size()))));
    return out;
  }
  static std::vector<uint32_t> Rows(uint32_t first) { return {std::begin(kWest) + first, std::end(kWest)}; }
};

TEST_F(GermanWest, NothingWhileTheWesternAlliesHold63Or65) {
  for (const uint32_t lost : {63u, 65u}) {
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
  for (auto& n : gAreas[73].neighbours) {  // 73 no longer faces the Soviet front
    if (n == static_cast<int16_t>(kSovietFront)) n = static_cast<int16_t>(kCoastSea);
  }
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
  gAreas[63].aiReach[UNIT_TACTICAL_BOMBER][PLAYER_UN] = 3;
  gAreas[63].aiReach[UNIT_HEAVY_BOMBER][PLAYER_UN] = 1;
  gAreas[63].aiReach[UNIT_FIGHTER][PLAYER_UN] = 2;
  WantOf(63, UNIT_INFANTRY) = 12;
  Count(63, UNIT_INFANTRY, PLAYER_GER, 1);
  GermanWesternDefence();
  const std::vector<std::string> expected = {"keepmilitia 63",   "needs 63 1 4",    "needs 63 1 3",
                                             "triple 63",        "reachlandair 63 1 4", "repair 63 1 4",
                                             "fill 63 1 4 6",    "fill 63 1 4 2",   "fill 63 1 4 9",
                                             "fill 63 1 4 12",   "fill 63 1 4 15"};
  const int first = Index("keepmilitia 63");
  ASSERT_GE(first, 0);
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
  const Case cases[] = {{"a factory", 1, 0, 2, 1, true},
                        {"two resources", 0, 2, 2, 1, true},
                        {"one resource", 0, 1, 2, 1, false},
                        {"bomber weight 1", 1, 0, 1, 1, false},
                        {"Italian", 1, 0, 2, AI_NATION_ITALY, false}};
  for (const Case& c : cases) {
    SetUp();
    gAreas[64].nation = c.nation;
    Count(64, UNIT_FACTORY, PLAYER_GER, c.factories);
    Count(64, UNIT_RESOURCE, PLAYER_GER, c.resources);
    gAreas[64].aiReach[UNIT_HEAVY_BOMBER][PLAYER_UN] = c.heavyReach;
    gAreas[64].neighbours[1] = 0;  // no coast: the land front alone
    GermanWesternDefence();
    EXPECT_EQ(WantOf(64, UNIT_FIGHTER), c.wanted ? 1 : 0) << c.name;
    TearDown();
  }
}

TEST_F(GermanWest, TheCoastalWalkPassesOver89AndTheMarkedRunsWhile56HoldsAirAndSupply) {
  std::vector<uint32_t> all;
  for (const uint32_t a : kWest) {
    if (a != 89) all.push_back(a);
  }
  GermanWesternDefence();
  EXPECT_EQ(AreasOf("coastal "), all) << "every position but 89's";

  gStep.log.clear();
  Count(56, UNIT_FIGHTER, PLAYER_GER, 1);
  Count(56, UNIT_SUPPLY, PLAYER_GER, 1);
  GermanWesternDefence();
  EXPECT_EQ(AreasOf("coastal "),
            (std::vector<uint32_t>{67, 66, 97, 65, 63, 64, 56, 58, 57, 70, 343, 92, 91, 68, 69}));
}

TEST_F(GermanWest, ACoastsCallsAndWants) {
  for (auto& n : gAreas[97].neighbours) {
    if (n == static_cast<int16_t>(kSovietFront)) n = static_cast<int16_t>(kCoastSea);
  }
  WantOf(97, UNIT_INFANTRY) = 9;
  Count(97, UNIT_INFANTRY, PLAYER_GER, 2);
  GermanWesternDefence();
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
    gAreas[110].nation = gAreas[120].nation = AI_NATION_SOVIET;
  }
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
  const uint32_t taken = Unit(UNIT_TACTICAL_BOMBER, PLAYER_GER, 120);
  gUnits[taken].takenAreaFlag = 1;
  Units(UNIT_TACTICAL_BOMBER, PLAYER_GER, 110, 2);
  Units(UNIT_FIGHTER, PLAYER_GER, 120, 3);  // fighters do not count
  Ready();
  GermanEastReserve();
  EXPECT_EQ(Target(), 110u) << "80 against 40 + 40: the lower id";

  gStep.log.clear();
  gUnits[taken].takenAreaFlag = 0;
  Unit(UNIT_HEAVY_BOMBER, PLAYER_GER, 120);
  gUnits[Unit(UNIT_HEAVY_BOMBER, PLAYER_GER, 120)].takenAreaFlag = 1;
  Ready();
  GermanEastReserve();
  EXPECT_EQ(Target(), 120u) << "40 + 40 + 80 against 80";
}

TEST_F(GermanReserve, GathersFightersAndBombersIntoTheTarget) {
  gAreas[89].owner = PLAYER_UN;
  gAreas[73].aiReach[UNIT_FIGHTER][PLAYER_SOV] = 2;
  Count(73, UNIT_FIGHTER, PLAYER_GER, 1);
  Count(73, UNIT_HEAVY_BOMBER, PLAYER_GER, 2);
  GermanEastReserve();
  EXPECT_EQ(WantOf(73, UNIT_FIGHTER), 4) << "the Soviet fighter reach + 2";
  EXPECT_EQ(Calls("gather "), (std::vector<std::string>{"gather 73 4 1 3 3 9", "gather 73 4 1 3 3 27",
                                                        "gather 73 2 1 3 2 9"}))
      << "none came from 9: 27 next; the heavy bombers are there already";

  gStep.log.clear();
  gAreas[73].aiReach[UNIT_FIGHTER][PLAYER_SOV] = 0;
  Count(73, UNIT_FIGHTER, PLAYER_GER, 3);
  WantOf(73, UNIT_HEAVY_BOMBER) = 0;
  WantOf(73, UNIT_TACTICAL_BOMBER) = 0;
  GermanEastReserve();
  EXPECT_EQ(WantOf(73, UNIT_FIGHTER), 3) << "at least 3";
  EXPECT_TRUE(Calls("gather 73 4 ").empty());
}

}  // namespace
