// Sea control on a small map with the rules' own movement and battles and a
// fixed combat estimate: the dispatch of AiClearSeaArea and its "clear"
// answer, the two submarine hunts, the naval battle's passes and give-up,
// the air attack and the air approaches.

#include <gtest/gtest.h>

#include <vector>

#include "ai/shared/reach/reach_table.h"
#include "ai/shared/sea/sea_control.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "rules/combat/combat_hooks.h"
#include "rules/hooks/ai_hooks.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

struct FixedEstimate {
  int32_t win = 100;
  int32_t dealt = 500;
  int32_t taken = 0;
  int32_t quick = 0;
  int32_t full = 0;
};
FixedEstimate gEstimate;
std::vector<uint32_t> gAttacks;
// The Western Allied units of each type in the area of the last attack, as
// the battle began.
int32_t gAttackers[UNIT_TYPE_SLOTS];

// Western Allied land 1, a port on sea 20; seas 20 - 21 - 22 in a row; German
// land 3 beside sea 22 (a coast); German land 4 beside land 3 only.
class SeaControl : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    gCurrentPlayer = PLAYER_UN;
    Area(1, PLAYER_UN, 2);
    for (uint32_t s = 20; s <= 22; ++s) {
      Area(s, PLAYER_NONE, AREA_KIND_SEA);
      if (s > 20) Link(s - 1, s);
    }
    Link(1, 20, 5);
    gAreas[1].portCount = 1;
    gAreas[1].ports[0] = 20;
    Area(3, PLAYER_GER, 2);
    Link(3, 22, 5);
    Area(4, PLAYER_GER, 2);
    Link(3, 4);
    for (uint32_t t : {UNIT_LIGHT_FLEET, UNIT_HEAVY_FLEET, UNIT_TRANSPORT_FLEET, UNIT_SUBMARINE_FLEET}) {
      SetTypeValue(t, ATTR_SPEED, 6);
    }
    for (uint32_t t : {UNIT_FIGHTER, UNIT_TACTICAL_BOMBER, UNIT_HEAVY_BOMBER}) SetTypeValue(t, ATTR_SPEED, 8);
    SetTypeValue(UNIT_SUBMARINE_FLEET, ATTR_EVASION, 1);
    SetTypeValue(UNIT_LIGHT_FLEET, ATTR_SUBMARINE_ATTACK, 2);
    gEstimate = FixedEstimate{};
    gAttacks.clear();
    ResetAiHooks();
    ResetCombatHooks();
    gAiHooks.EstimateCombat = [](uint32_t, uint32_t, int32_t* d, int32_t* a, uint32_t, int32_t, const uint32_t*,
                                 int32_t stop) {
      ++(stop != 0 ? gEstimate.quick : gEstimate.full);
      *d = gEstimate.dealt;
      *a = gEstimate.taken;
      return gEstimate.win;
    };
    for (int32_t& n : gAttackers) n = 0;
    gCombatHooks.NetSendCombatCue = [](uint32_t area, uint32_t, uint32_t) {
      gAttacks.push_back(area);
      for (uint32_t t = 0; t < UNIT_TYPE_SLOTS; ++t) gAttackers[t] = gAreas[area].unitCount[t][PLAYER_UN];
    };
  }
  void TearDown() override {
    ResetAiHooks();
    ResetCombatHooks();
    GarrisonMap::TearDown();
  }
  void Reset() {
    ClearGameTables();
    SetUp();
  }
};

TEST_F(SeaControl, ClearSeaAreaChoosesTheOperationByWhatTheEnemyHolds) {
  struct Case {
    const char* name;
    std::vector<uint32_t> enemy;  // German units in sea 21
    uint32_t movedType;           // what the Western Allies brought in
    int32_t moved;
    bool quickTests;
  };
  const Case cases[] = {
      {"submarines alone: the hunt's light fleets", {UNIT_SUBMARINE_FLEET, UNIT_SUBMARINE_FLEET}, UNIT_LIGHT_FLEET, 3,
       false},
      {"submarines with a light fleet: the naval battle", {UNIT_SUBMARINE_FLEET, UNIT_LIGHT_FLEET}, UNIT_LIGHT_FLEET,
       3, true},
      {"air units only: the air attack's fighters", {UNIT_FIGHTER}, UNIT_FIGHTER, 2, true},
  };
  for (const Case& c : cases) {
    Reset();
    Units(UNIT_LIGHT_FLEET, PLAYER_UN, 20, 3);
    Units(UNIT_FIGHTER, PLAYER_UN, 1, 3);
    for (uint32_t t : c.enemy) Unit(t, PLAYER_GER, 21);
    Recount();
    gAreas[21].aiReach[UNIT_LIGHT_FLEET][PLAYER_GER] = 1;  // the enemy's light-fleet reach, as last filled
    AiClearSeaArea(21, PLAYER_UN, PLAYER_GER);
    EXPECT_EQ(gAttackers[c.movedType], c.moved) << c.name;
    EXPECT_EQ(gAttacks, std::vector<uint32_t>{21}) << c.name;
    EXPECT_EQ(gEstimate.quick > 0, c.quickTests) << c.name;
    EXPECT_EQ(gAiNationFilter, 0u) << c.name;
  }
}

TEST_F(SeaControl, ClearAnswerIgnoresTransportsAndSubmarinesThatFought) {
  struct Case {
    const char* name;
    std::vector<uint32_t> enemy;
    bool subsFought;
    uint8_t clear;
  };
  const Case cases[] = {
      {"no enemy at all", {}, false, 1},
      {"transports only", {UNIT_TRANSPORT_FLEET, UNIT_TRANSPORT_FLEET}, false, 1},
      {"a submarine that fought", {UNIT_SUBMARINE_FLEET}, true, 1},
      {"a ready submarine", {UNIT_SUBMARINE_FLEET}, false, 0},
      {"a heavy fleet", {UNIT_HEAVY_FLEET}, false, 0},
      {"a fighter", {UNIT_FIGHTER}, false, 0},
  };
  for (const Case& c : cases) {
    Reset();
    for (uint32_t t : c.enemy) {
      const uint32_t u = Unit(t, PLAYER_GER, 21);
      if (c.subsFought) gUnits[u].hitValue = 1;
    }
    gAiNationFilter = 9;
    Recount();
    EXPECT_EQ(AiClearSeaArea(21, PLAYER_UN, PLAYER_GER), c.clear) << c.name;
    EXPECT_EQ(gAiNationFilter, 9u) << c.name << ": the filter is restored";
    EXPECT_TRUE(gAttacks.empty()) << c.name << ": nothing could come, nothing attacked";
  }
}

TEST_F(SeaControl, ClearSeaAreaWithoutEnemyOrOnLandDoesNothing) {
  Units(UNIT_LIGHT_FLEET, PLAYER_UN, 20, 1);
  Recount();
  gAreas[21].aiReach[UNIT_LIGHT_FLEET][PLAYER_UN] = 7;  // a stale entry: not refreshed
  EXPECT_EQ(AiClearSeaArea(21, PLAYER_UN, PLAYER_GER), 1);
  EXPECT_EQ(gAreas[21].aiReach[UNIT_LIGHT_FLEET][PLAYER_UN], 7);
  EXPECT_EQ(AiClearSeaArea(3, PLAYER_UN, PLAYER_GER), 0) << "a land area";
  EXPECT_EQ(AiClearSeaArea(0, PLAYER_UN, PLAYER_GER), 0);
  EXPECT_EQ(AiClearSeaArea(21, PLAYER_UN, 7), 0);
  EXPECT_EQ(gEstimate.quick + gEstimate.full, 0);
}

TEST_F(SeaControl, HuntSkipsAHunterWithoutSubmarineAttackAndStopsOnASureKill) {
  struct Case {
    const char* name;
    int32_t bomberLevel;
    int32_t dealt;
    int32_t bombers;  // heavy bombers brought in
    int32_t lights;   // light fleets brought in
  };
  // Two submarines of Evasion 1: a share of (2 / level + 1) x 3.
  const Case cases[] = {
      {"bomber level 0: skipped, light fleets come", 0, 500, 0, 3},
      {"bomber level 2: 6 asked, all 4 come; the kill is sure", 2, 500, 4, 0},
      {"bomber level 2, no sure kill: light fleets too", 2, 300, 4, 3},
  };
  for (const Case& c : cases) {
    Reset();
    SetTypeValue(UNIT_HEAVY_BOMBER, ATTR_SUBMARINE_ATTACK, c.bomberLevel);
    gEstimate.dealt = c.dealt;
    Units(UNIT_HEAVY_BOMBER, PLAYER_UN, 1, 4);
    Units(UNIT_LIGHT_FLEET, PLAYER_UN, 20, 3);
    Units(UNIT_SUBMARINE_FLEET, PLAYER_GER, 21, 2);
    Recount();
    AiFillReachAll(21, PLAYER_UN);
    AiHuntSubmarines(21, PLAYER_UN, PLAYER_GER);
    EXPECT_EQ(gAttackers[UNIT_HEAVY_BOMBER], c.bombers) << c.name;
    EXPECT_EQ(gAttackers[UNIT_LIGHT_FLEET], c.lights) << c.name;
    EXPECT_EQ(gAttacks.size(), 1u) << c.name;
  }
}

TEST_F(SeaControl, HuntTakesBackWhenTheEstimateDealsTooLittle) {
  gEstimate.dealt = 24;
  Units(UNIT_LIGHT_FLEET, PLAYER_UN, 20, 3);
  Units(UNIT_SUBMARINE_FLEET, PLAYER_GER, 21, 2);
  Recount();
  AiFillReachAll(21, PLAYER_UN);
  AiHuntSubmarines(21, PLAYER_UN, PLAYER_GER);
  EXPECT_EQ(Here(21, PLAYER_UN, UNIT_LIGHT_FLEET), 0);
  EXPECT_EQ(Here(20, PLAYER_UN, UNIT_LIGHT_FLEET), 3);
  EXPECT_TRUE(gAttacks.empty());
  EXPECT_EQ(gEstimate.full, 1);
}

TEST_F(SeaControl, WesternAlliedHuntBringsOneUnitAndAttacksWithoutEstimate) {
  struct Case {
    const char* name;
    bool lightThere;
    uint32_t type;  // the one unit brought in
  };
  const Case cases[] = {
      {"no light fleet there yet: one light fleet", false, UNIT_LIGHT_FLEET},
      {"a light fleet there already: one heavy bomber", true, UNIT_HEAVY_BOMBER},
  };
  for (const Case& c : cases) {
    Reset();
    Units(UNIT_LIGHT_FLEET, PLAYER_UN, 20, 2);
    Units(UNIT_HEAVY_BOMBER, PLAYER_UN, 1, 2);
    if (c.lightThere) Unit(UNIT_LIGHT_FLEET, PLAYER_UN, 21);
    Unit(UNIT_SUBMARINE_FLEET, PLAYER_GER, 21);
    Recount();
    AiFillReachAll(21, PLAYER_UN);
    const int32_t before = Here(21, PLAYER_UN, c.type);
    AiHuntSubmarinesWesternAllies(21, PLAYER_UN, PLAYER_GER);
    EXPECT_EQ(gAttackers[c.type], before + 1) << c.name;
    EXPECT_EQ(gAttacks, std::vector<uint32_t>{21}) << c.name;
    EXPECT_EQ(gEstimate.quick + gEstimate.full, 0) << c.name;
  }
  Reset();
  Units(UNIT_LIGHT_FLEET, PLAYER_UN, 20, 2);
  Recount();
  AiFillReachAll(21, PLAYER_UN);
  AiHuntSubmarinesWesternAllies(21, PLAYER_UN, PLAYER_GER);
  EXPECT_EQ(Here(21, PLAYER_UN, UNIT_LIGHT_FLEET), 0) << "no submarine: nothing";
}

TEST_F(SeaControl, NavalBattleGivesUpOnABadEstimateAndStopsWhenAPassChangesNothing) {
  struct Case {
    const char* name;
    int32_t win;
    int32_t dealt;
    int32_t taken;
    size_t attacks;
  };
  const Case cases[] = {
      {"a sure win: one attack, the enemy unchanged, no second pass", 100, 500, 0, 1},
      {"dealing less than taking: given up", 50, 10, 20, 0},
      {"hopeless: given up", 0, 10, 10, 0},
  };
  for (const Case& c : cases) {
    Reset();
    gEstimate.win = c.win;
    gEstimate.dealt = c.dealt;
    gEstimate.taken = c.taken;
    Units(UNIT_LIGHT_FLEET, PLAYER_UN, 20, 3);
    Unit(UNIT_LIGHT_FLEET, PLAYER_GER, 21);
    Recount();
    AiFillReachAll(21, PLAYER_UN);
    gAreas[21].aiReach[UNIT_LIGHT_FLEET][PLAYER_GER] = 1;
    AiFightFleetsAtSea(21, PLAYER_UN, PLAYER_GER);
    EXPECT_EQ(gAttacks.size(), c.attacks) << c.name;
    if (c.attacks > 0) {
      EXPECT_EQ(gAttackers[UNIT_LIGHT_FLEET], 3) << c.name;
    } else {
      EXPECT_EQ(Here(20, PLAYER_UN, UNIT_LIGHT_FLEET), 3) << c.name << ": taken back";
    }
  }
  // Nothing to bring: no attack, though the estimate promises a sure win.
  Reset();
  Unit(UNIT_LIGHT_FLEET, PLAYER_GER, 21);
  Recount();
  gAreas[21].aiReach[UNIT_LIGHT_FLEET][PLAYER_GER] = 1;
  AiFightFleetsAtSea(21, PLAYER_UN, PLAYER_GER);
  EXPECT_TRUE(gAttacks.empty());
}

TEST_F(SeaControl, AirAttackSparesOwnLandAndStrikesEnemyLand) {
  Units(UNIT_FIGHTER, PLAYER_UN, 1, 3);
  Unit(UNIT_FIGHTER, PLAYER_GER, 3);
  Recount();
  AiFillReachAll(3, PLAYER_UN);
  AiAirAttackOnFleet(3, PLAYER_UN, PLAYER_GER);
  EXPECT_EQ(gAttackers[UNIT_FIGHTER], 2) << "twice the enemy's fighters";
  EXPECT_EQ(gAttacks, std::vector<uint32_t>{3});

  gAttacks.clear();
  Unit(UNIT_FIGHTER, PLAYER_GER, 1);
  Recount();
  AiAirAttackOnFleet(1, PLAYER_UN, PLAYER_GER);
  EXPECT_TRUE(gAttacks.empty()) << "the player's own land area";
}

TEST_F(SeaControl, ApproachIsSafeOnlyWhenNoEnemyAircraftSurvive) {
  Unit(UNIT_LIGHT_FLEET, PLAYER_UN, 21);
  Recount();
  EXPECT_TRUE(AiSeaApproachSafe(21, PLAYER_UN, PLAYER_GER));
  // German fighters on the coast beside sea 22, a neighbour of 21: the strike
  // leaves them there (nothing of the player can reach them).
  Unit(UNIT_FIGHTER, PLAYER_GER, 3);
  Recount();
  EXPECT_FALSE(AiSeaApproachSafe(21, PLAYER_UN, PLAYER_GER));
}

TEST_F(SeaControl, ReadySubmarinesAndSuppliedSeaAreas) {
  const std::vector<uint32_t> subs = Units(UNIT_SUBMARINE_FLEET, PLAYER_GER, 21, 3);
  gUnits[subs[1]].hitValue = 4;
  Recount();
  EXPECT_EQ(AiCountReadySubmarines(21, PLAYER_GER), 2);

  EXPECT_FALSE(AiSeaAreaSupplied(21, PLAYER_UN));
  Unit(UNIT_SUPPLY, PLAYER_UN, 1);
  Recount();
  EXPECT_TRUE(AiSeaAreaSupplied(20, PLAYER_UN)) << "a supply unit next door";
  gAreas[22].resourceGrid[PLAYER_UN][0] = 3;
  gAreas[1].resourceGrid[PLAYER_UN][0] = 3;
  gAiReturnArea = 1;
  EXPECT_TRUE(AiSeaAreaSupplied(21, PLAYER_UN)) << "a neighbour on the return area's grid";
}

}  // namespace
