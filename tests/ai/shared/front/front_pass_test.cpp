// The front pass on a small map with the rules' own movement and the enemy's
// attack potential scripted through the estimate hook: which areas it looks
// at, when it gathers defenders, when it pulls out and where the units go in
// each mode; the threat levels by side; the short form for taking an area.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "ai/shared/front/front_pass.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/threat/threat_measures.h"
#include "game/records/unit_slots.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/move_execution.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

struct ScriptedThreat {
  int32_t win = 0;
  std::map<uint32_t, int32_t> winAt;  // by area
  std::map<uint32_t, int> asked;      // estimates by area
};
ScriptedThreat gThreat;

int32_t ThreatEstimate(uint32_t, uint32_t area, int32_t* dealt, int32_t* taken, uint32_t, int32_t, const uint32_t*,
                       int32_t) {
  ++gThreat.asked[area];
  *dealt = 0;
  *taken = 0;
  const auto it = gThreat.winAt.find(area);
  return it != gThreat.winAt.end() ? it->second : gThreat.win;
}

std::vector<uint32_t> gChains;
uint32_t RecordedChain(uint32_t area) {
  gChains.push_back(area);
  return 0;
}

// German front area 1 beside Soviet 2 (with a Soviet infantry); German 4
// beside both (the front neighbour), German 3 behind 1 (the rear, holding a
// garrison); sea 8 beside 1, where 1 has its port. The Germans face the
// Soviet Union; the return area is 3.
class FrontPass : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    ResetAiHooks();
    gThreat = ScriptedThreat{};
    gChains.clear();
    gAiHooks.EstimateCombat = ThreatEstimate;
    gAiSidePlans.GermanDefenceChain = RecordedChain;
    Area(1, PLAYER_GER, 2);
    Area(2, PLAYER_SOV, 2);
    Area(3, PLAYER_GER, 2);
    Area(4, PLAYER_GER, 2);
    Link(1, 2);
    Link(1, 3);
    Link(1, 4);
    Link(2, 4);
    Area(8, PLAYER_NONE, AREA_KIND_SEA);
    Link(1, 8, 5);
    SetPorts(1, {8});
    enemy_ = Unit(UNIT_INFANTRY, PLAYER_SOV, 2);
    Units(UNIT_INFANTRY, PLAYER_GER, 3, 3);
    gAiReturnArea = 3;
    gCurrentPlayer = PLAYER_GER;
  }
  void TearDown() override {
    ResetAiHooks();
    GarrisonMap::TearDown();
  }

  void Pass(uint32_t mode) {
    Recount();
    ClearAllAreaDistances();
    AiFrontPass(PLAYER_GER, PLAYER_SOV, mode);
  }

  static std::vector<uint32_t> AreasOf(const std::vector<uint32_t>& units) {
    std::vector<uint32_t> areas;
    for (uint32_t u : units) areas.push_back(gUnits[u].area);
    return areas;
  }

  uint32_t enemy_ = 0;
};

TEST_F(FrontPass, PullOutsByModeAndThreat) {
  struct Case {
    const char* name;
    uint32_t mode;
    int32_t threat;
    uint32_t infantryTo;  // where area 1's infantry ends
    uint32_t fighterTo;   // and its fighter
  };
  const Case cases[] = {
      {"a threat of 99 is held in every mode", 1, 99, 1, 1},
      // 4 is given up in turn, but its only front neighbour is 1, which the
      // pass gave up already: the infantry is not sent back.
      {"mode 1: land units to the front neighbour, air units stay", 1, 100, 4, 1},
      {"mode 3: land and air units to the retreat area", 3, 100, 3, 3},
      {"mode 2 likewise", 2, 100, 3, 3},
  };
  for (const Case& c : cases) {
    SetUp();
    gThreat.win = c.threat;
    const std::vector<uint32_t> infantry = Units(UNIT_INFANTRY, PLAYER_GER, 1, 2);
    const uint32_t fighter = Unit(UNIT_FIGHTER, PLAYER_GER, 1);
    const uint32_t fleet = Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 1);
    Pass(c.mode);
    EXPECT_EQ(AreasOf(infantry), std::vector<uint32_t>(2, c.infantryTo)) << c.name;
    EXPECT_EQ(gUnits[fighter].area, c.fighterTo) << c.name;
    const bool pulledOut = c.threat > 99;
    EXPECT_EQ(gUnits[fleet].area, pulledOut ? 8u : 1u) << c.name << ": the fleet puts to sea";
    if (pulledOut && c.mode != 1) {
      EXPECT_GE(W(3, UNIT_SUPPLY), 3) << c.name << ": the rear wants supply for what arrived";
    }
    EXPECT_EQ(gUnits[enemy_].area, 2u) << c.name;
  }
}

TEST_F(FrontPass, Mode2FirstTakesBackThisTurnsMovesIntoTheArea) {
  gThreat.win = 100;
  const uint32_t arrived = Unit(UNIT_INFANTRY, PLAYER_GER, 4);
  Units(UNIT_INFANTRY, PLAYER_GER, 1, 2);
  Recount();
  ASSERT_TRUE(MoveUnit(arrived, 4, 1, AI_MODE_LAND, AI_MOVE_FLAGS, 0));
  Pass(2);
  EXPECT_EQ(gUnits[arrived].area, 4u) << "taken back to where it came from, not sent on to the retreat area";
}

// With 3 lost, 1 and 4 are each other's only own neighbours and both cannot
// be held: what leaves 1 for 4 stays there in every mode, neither sent back
// by 4's pull-out nor taken back by 4's take-back.
TEST_F(FrontPass, UnitsPulledOutAreNotSentBackIntoTheAreaGivenUp) {
  for (uint32_t mode = 1; mode <= 3; ++mode) {
    SetUp();
    gThreat.win = 100;
    for (uint32_t u : UnitsIn(3, PLAYER_GER, UNIT_INFANTRY)) PlaceUnit(u, 0, false, true);
    gAreas[3].owner = PLAYER_SOV;
    const std::vector<uint32_t> infantry = Units(UNIT_INFANTRY, PLAYER_GER, 1, 2);
    Pass(mode);
    EXPECT_EQ(AreasOf(infantry), std::vector<uint32_t>(2, 4u)) << "mode " << mode;
  }
}

TEST_F(FrontPass, WhichAreasThePassLooksAt) {
  struct Case {
    const char* name;
    uint32_t infantry;  // German infantry in area 1
    uint32_t factories;
    bool sovietForcesNextDoor;
    bool looked;
  };
  const Case cases[] = {
      {"forces beside the enemy's", 2, 0, true, true},
      {"no enemy forces next door", 2, 0, false, false},
      {"no more units than a factory weighs: no forces", 4, 1, true, false},
      {"more units than the installations weigh", 5, 1, true, true},
  };
  for (const Case& c : cases) {
    SetUp();
    gThreat.win = 100;
    if (!c.sovietForcesNextDoor) PlaceUnit(enemy_, 0, false, true);
    Units(UNIT_INFANTRY, PLAYER_GER, 1, c.infantry);
    Units(UNIT_FACTORY, PLAYER_GER, 1, c.factories);
    Pass(1);
    const bool looked = std::find(gChains.begin(), gChains.end(), 1u) != gChains.end();
    EXPECT_EQ(looked, c.looked) << c.name;
    EXPECT_EQ(gAreas[1].unitCount[UNIT_INFANTRY][PLAYER_GER] == 0, c.looked) << c.name << ": pulled out";
  }
}

TEST_F(FrontPass, EveryAreaIsLookedAtOncePerPassAndOnlyOwnLand) {
  gThreat.win = 10;
  Units(UNIT_INFANTRY, PLAYER_GER, 1, 2);
  Units(UNIT_INFANTRY, PLAYER_GER, 4, 2);
  Pass(1);
  EXPECT_EQ(gChains, (std::vector<uint32_t>{1, 4})) << "German land beside Soviet forces, in area order";
  EXPECT_EQ(gThreat.asked[2], 0) << "never the enemy's own area";
}

// A threat above 25 at level 1 has the area's wants worked out anew and
// doubled before the defenders are gathered.
TEST_F(FrontPass, AGraveThreatAtLevelOneRaisesTheWants) {
  struct Case {
    uint32_t player;
    uint32_t enemy;
    int32_t threat;
    int32_t level;  // the row's level afterwards
  };
  // Soviet areas here are all level 1 (the German-held areas the level looks
  // at are nobody's); German area 1 is level 2.
  const Case cases[] = {
      {PLAYER_SOV, PLAYER_GER, 26, 2},
      {PLAYER_SOV, PLAYER_GER, 25, 0},
      {PLAYER_GER, PLAYER_SOV, 90, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    gAreas[1].owner = c.player;
    gAreas[3].owner = c.player;
    gAreas[4].owner = c.player;
    gAreas[2].owner = c.enemy;
    gUnits[enemy_].owner = c.enemy;
    Units(UNIT_INFANTRY, c.player, 1, 2);
    gThreat.winAt[1] = c.threat;
    gCurrentPlayer = c.player;
    Recount();
    ClearAllAreaDistances();
    AiFrontPass(c.player, c.enemy, 3);
    EXPECT_EQ(W(1, 0), c.level) << "player " << c.player << " threat " << c.threat;
  }
}

TEST_F(FrontPass, BadArgumentsDoNothing) {
  gThreat.win = 100;
  const std::vector<uint32_t> infantry = Units(UNIT_INFANTRY, PLAYER_GER, 1, 2);
  Recount();
  AiFrontPass(PLAYER_GER, PLAYER_SOV, 0);
  AiFrontPass(PLAYER_GER, PLAYER_SOV, 4);
  AiFrontPass(PLAYER_GER, PLAYER_GER, 1);
  AiFrontPass(PLAYER_GER, 7, 1);
  AiFrontPass(0, PLAYER_SOV, 1);
  EXPECT_EQ(AreasOf(infantry), std::vector<uint32_t>(2, 1u));
  EXPECT_TRUE(gChains.empty());
}

// --- Taking one area ------------------------------------------------------------

TEST_F(FrontPass, AttackAndConsolidateOccupiesOnlyWhatASideAtWarLeftEmpty) {
  struct Case {
    const char* name;
    bool atWar;
    bool defended;
    uint32_t owner;      // of area 2 afterwards
    uint32_t staging;    // gAiStagingArea afterwards (7 before)
  };
  const Case cases[] = {
      {"undefended, at war: occupied", true, false, PLAYER_GER, 7},
      {"undefended, at peace: left alone", false, false, PLAYER_SOV, 7},
      {"defended, at peace: no landing is even planned", false, true, PLAYER_SOV, 7},
      {"defended, at war, no sea to land from: planned, nothing to attack from", true, true, PLAYER_SOV, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    gAreas[2].nation = 8;
    gUnits[enemy_].nation = 8;
    gNations[8].atWar[PLAYER_GER] = c.atWar ? 1 : 0;
    if (!c.defended) PlaceUnit(enemy_, 0, false, true);
    const std::vector<uint32_t> infantry = Units(UNIT_INFANTRY, PLAYER_GER, 1, 2);
    gAiStagingArea = 7;
    Recount();
    ClearAllAreaDistances();
    AiAttackAndConsolidate(2, PLAYER_GER);
    EXPECT_EQ(gAreas[2].owner, c.owner) << c.name;
    EXPECT_EQ(gAiStagingArea, c.staging) << c.name;
    if (c.defended) {
      EXPECT_EQ(gUnits[enemy_].area, 2u) << c.name;
    }
  }
}

// --- Threat levels ------------------------------------------------------------

class FrontLevels : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    for (uint32_t a = 1; a <= 380; ++a) Area(a, PLAYER_NONE, 2);
  }
};

TEST_F(FrontLevels, LevelsBySide) {
  struct Case {
    const char* name;
    uint32_t player;
    uint32_t enemy;
    uint32_t area;
    bool germanLine;  // Germany (the enemy) holds 63, 61, 72, 73 and 91
    bool postWar;
    int32_t month;
    int32_t level;
  };
  const Case cases[] = {
      {"Western Allies: 63", PLAYER_UN, PLAYER_GER, 63, false, false, 4, 1},
      {"Western Allies: 212", PLAYER_UN, PLAYER_JAP, 212, false, false, 4, 1},
      {"Western Allies: elsewhere", PLAYER_UN, PLAYER_GER, 64, false, false, 4, 2},
      {"Germany: 72", PLAYER_GER, PLAYER_SOV, 72, false, false, 4, 1},
      {"Germany: elsewhere", PLAYER_GER, PLAYER_SOV, 100, false, false, 4, 2},
      {"after the war every area is level 1", PLAYER_GER, PLAYER_SOV, 100, false, true, 4, 1},
      {"Japan", PLAYER_JAP, PLAYER_UN, 200, false, false, 4, 1},
      {"Soviet Union: the German line broken", PLAYER_SOV, PLAYER_GER, 100, false, false, 4, 1},
      {"Soviet Union: the line holds, an ordinary area", PLAYER_SOV, PLAYER_GER, 100, true, false, 4, 2},
      {"Soviet Union: the line holds, a listed area", PLAYER_SOV, PLAYER_GER, 113, true, false, 4, 1},
      {"Soviet Union: the line holds, after month 9", PLAYER_SOV, PLAYER_GER, 100, true, false, 10, 1},
      {"Soviet Union: the line holds, 68 with 65 Western Allied", PLAYER_SOV, PLAYER_GER, 68, true, false, 4, 1},
  };
  for (const Case& c : cases) {
    for (uint32_t a = 1; a <= 380; ++a) gAreas[a].owner = PLAYER_NONE;
    if (c.germanLine) {
      for (uint32_t a : {63u, 61u, 72u, 73u, 91u}) gAreas[a].owner = PLAYER_GER;
    }
    if (c.area == 68) gAreas[65].owner = PLAYER_UN;
    gNations[8].atWar[PLAYER_UN] = c.postWar ? 1 : 0;
    gMonth = c.month;
    EXPECT_EQ(AiFrontThreatLevel(c.player, c.enemy, c.area), c.level) << c.name;
  }
}

}  // namespace
