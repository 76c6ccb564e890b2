// The naval strike on an enemy player on a small map with the rules' own
// movement and battles and a fixed combat estimate: the strike factor in the
// decision, the range from the focus area, the order of equal scores, the
// transport strikes of the scan by player, a port target, an area that is
// struck once however often it is reported clear, and the clearing of an
// area's sea neighbours.

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "ai/shared/reach/reach_table.h"
#include "ai/shared/sea/naval_strike.h"
#include "ai/shared/tables/ai_tables.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "rules/combat/combat_hooks.h"
#include "rules/hooks/ai_hooks.h"
#include "engine/random.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

struct FixedEstimate {
  int32_t dealt = 500;
  int32_t taken = 0;
  int32_t calls = 0;
};
FixedEstimate gEstimate;

// Each attack as its battle began: the area and the attacker's units there.
struct Attack {
  uint32_t area;
  int32_t units[UNIT_TYPE_SLOTS];
};
std::vector<Attack> gAttacks;
uint32_t gAttacker = PLAYER_UN;

std::vector<uint32_t> AttackedAreas() {
  std::vector<uint32_t> out;
  for (const Attack& a : gAttacks) out.push_back(a.area);
  return out;
}

// Land 1, a port on sea 20; seas 20 - 21 - ... - 29 in a row; German land 3,
// a port on sea 22. The focus area is sea 20.
class NavalStrike : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    gCurrentPlayer = PLAYER_UN;
    gAttacker = PLAYER_UN;
    Area(1, PLAYER_UN, 2);
    for (uint32_t s = 20; s <= 29; ++s) {
      Area(s, PLAYER_NONE, AREA_KIND_SEA);
      if (s > 20) Link(s - 1, s);
    }
    Link(1, 20, 5);
    gAreas[1].portCount = 1;
    gAreas[1].ports[0] = 20;
    Area(3, PLAYER_GER, 2);
    Link(3, 22, 5);
    gAreas[3].portCount = 1;
    gAreas[3].ports[0] = 22;
    for (uint32_t t : {UNIT_LIGHT_FLEET, UNIT_HEAVY_FLEET, UNIT_TRANSPORT_FLEET, UNIT_SUBMARINE_FLEET}) {
      SetTypeValue(t, ATTR_SPEED, 6);
    }
    for (uint32_t t : {UNIT_FIGHTER, UNIT_TACTICAL_BOMBER, UNIT_HEAVY_BOMBER}) SetTypeValue(t, ATTR_SPEED, 8);
    SetTypeValue(UNIT_HEAVY_FLEET, ATTR_SHIP_ATTACK, 2);
    SetTypeValue(UNIT_TACTICAL_BOMBER, ATTR_SHIP_ATTACK, 2);
    SetTypeValue(UNIT_SUBMARINE_FLEET, ATTR_EVASION, 1);
    SetTypeValue(UNIT_LIGHT_FLEET, ATTR_SUBMARINE_ATTACK, 2);
    gAiFocusArea = 20;
    gEstimate = FixedEstimate{};
    gAttacks.clear();
    ResetAiHooks();
    ResetCombatHooks();
    gAiHooks.EstimateCombat = [](uint32_t, uint32_t, int32_t* d, int32_t* a, uint32_t, int32_t, const uint32_t*,
                                 int32_t) {
      ++gEstimate.calls;
      *d = gEstimate.dealt;
      *a = gEstimate.taken;
      return 50;
    };
    gCombatHooks.NetSendCombatCue = [](uint32_t area, uint32_t, uint32_t) {
      Attack a{area, {}};
      for (uint32_t t = 0; t < UNIT_TYPE_SLOTS; ++t) a.units[t] = gAreas[area].unitCount[t][gAttacker];
      gAttacks.push_back(a);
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
  void Play(uint32_t player) {
    gCurrentPlayer = player;
    gAttacker = player;
    gAreas[1].owner = player;
  }
};

TEST_F(NavalStrike, TheStrikeFactorDecidesBetweenAttackAndTakeBack) {
  struct Case {
    const char* name;
    uint32_t player;
    uint32_t enemy;
    int32_t dealt;
    int32_t taken;
    bool attacks;
  };
  const Case cases[] = {
      {"Western Allies, dealt equal to taken: attack", PLAYER_UN, PLAYER_GER, 100, 100, true},
      {"Western Allies, dealt just below taken: given up", PLAYER_UN, PLAYER_GER, 99, 100, false},
      {"Germany, dealt 4/3 of taken (not above): attack", PLAYER_GER, PLAYER_UN, 134, 100, true},
      {"Germany, dealt below 4/3 of taken: given up", PLAYER_GER, PLAYER_UN, 133, 100, false},
  };
  for (const Case& c : cases) {
    Reset();
    Play(c.player);
    gEstimate.dealt = c.dealt;
    gEstimate.taken = c.taken;
    Units(UNIT_HEAVY_FLEET, c.player, 20, 3);
    Unit(UNIT_HEAVY_FLEET, c.enemy, 21);
    Recount();
    AiStrikeEnemyPlayer(c.player, c.enemy);
    Recount();
    if (c.attacks) {
      ASSERT_FALSE(gAttacks.empty()) << c.name;
      EXPECT_EQ(gAttacks.front().area, 21u) << c.name;
      EXPECT_EQ(gAttacks.front().units[UNIT_HEAVY_FLEET], 3) << c.name << ": three per enemy heavy fleet";
    } else {
      EXPECT_TRUE(gAttacks.empty()) << c.name;
      EXPECT_EQ(Here(20, c.player, UNIT_HEAVY_FLEET), 3) << c.name << ": the moves are taken back";
    }
  }
}

TEST_F(NavalStrike, OnlyTargetsWithinRangeOfTheFocusAreStruckButFarSubmarinesAreCleared) {
  struct Case {
    const char* name;
    uint32_t at;  // the enemy's sea area, 20 + its distance from the focus
    uint32_t type;
    std::vector<uint32_t> attacked;
  };
  const Case cases[] = {
      {"a fleet 6 steps out: struck", 26, UNIT_HEAVY_FLEET, {26}},
      {"a fleet 7 steps out: left alone", 27, UNIT_HEAVY_FLEET, {}},
      {"a submarine 7 steps out: the hunt clears it", 27, UNIT_SUBMARINE_FLEET, {27}},
  };
  for (const Case& c : cases) {
    Reset();
    Units(UNIT_HEAVY_FLEET, PLAYER_UN, c.at - 1, 3);
    Units(UNIT_LIGHT_FLEET, PLAYER_UN, c.at - 1, 2);
    Unit(c.type, PLAYER_GER, c.at);
    Recount();
    AiStrikeEnemyPlayer(PLAYER_UN, PLAYER_GER);
    std::vector<uint32_t> attacked = AttackedAreas();
    ASSERT_GE(attacked.size(), c.attacked.size()) << c.name;
    attacked.resize(c.attacked.size());
    EXPECT_EQ(attacked, c.attacked) << c.name;
    if (c.attacked.empty()) {
      EXPECT_EQ(Here(c.at - 1, PLAYER_UN, UNIT_HEAVY_FLEET), 3) << c.name;
    }
  }
}

TEST_F(NavalStrike, OfEqualScoresTheFirstAreaStaysTheTarget) {
  gAiFocusArea = 22;
  Units(UNIT_HEAVY_FLEET, PLAYER_UN, 22, 6);
  Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 21);
  Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 23);
  Recount();
  AiStrikeEnemyPlayer(PLAYER_UN, PLAYER_GER);
  ASSERT_FALSE(gAttacks.empty());
  EXPECT_EQ(gAttacks.front().area, 21u);
}

TEST_F(NavalStrike, TransportStrikesOfTheScanUseEachPlayersOwnArms) {
  struct Case {
    const char* name;
    uint32_t player;
    uint32_t enemy;
    // The attacker's units in sea 21 at each attack.
    std::vector<std::pair<int32_t, int32_t>> bombersAndSubs;
  };
  const Case cases[] = {
      {"Germany: tactical bombers, never submarines", PLAYER_GER, PLAYER_UN, {{2, 0}}},
      {"Japan: heavy bombers, then submarines (the bombers flew home)", PLAYER_JAP, PLAYER_UN, {{2, 0}, {0, 2}}},
      {"the Soviet Union: submarines", PLAYER_SOV, PLAYER_GER, {{0, 2}}},
  };
  for (const Case& c : cases) {
    Reset();
    Play(c.player);
    // Bombers that cannot sink a ship, so that the transports are still
    // there for the submarines.
    SetTypeValue(UNIT_TACTICAL_BOMBER, ATTR_SHIP_ATTACK, 0);
    Units(c.player == PLAYER_GER ? UNIT_TACTICAL_BOMBER : UNIT_HEAVY_BOMBER, c.player, 1, 3);
    for (uint32_t sub : Units(UNIT_SUBMARINE_FLEET, c.player, 20, 3)) gUnits[sub].supplied = 1;
    Units(UNIT_TRANSPORT_FLEET, c.enemy, 21, 2);
    Recount();
    AiStrikeEnemyPlayer(c.player, c.enemy);
    ASSERT_EQ(gAttacks.size(), c.bombersAndSubs.size()) << c.name;
    for (size_t i = 0; i < gAttacks.size(); ++i) {
      const Attack& a = gAttacks[i];
      EXPECT_EQ(a.area, 21u) << c.name;
      EXPECT_EQ(a.units[UNIT_TACTICAL_BOMBER] + a.units[UNIT_HEAVY_BOMBER], c.bombersAndSubs[i].first) << c.name;
      EXPECT_EQ(a.units[UNIT_SUBMARINE_FLEET], c.bombersAndSubs[i].second) << c.name;
    }
  }
}

TEST_F(NavalStrike, AnUnfavourableTransportStrikeIsTakenBack) {
  gEstimate.dealt = 100;
  gEstimate.taken = 100;  // equality is not enough in the scan
  Play(PLAYER_SOV);
  for (uint32_t sub : Units(UNIT_SUBMARINE_FLEET, PLAYER_SOV, 20, 3)) gUnits[sub].supplied = 1;
  Units(UNIT_TRANSPORT_FLEET, PLAYER_GER, 21, 2);
  Recount();
  AiStrikeEnemyPlayer(PLAYER_SOV, PLAYER_GER);
  Recount();
  EXPECT_TRUE(gAttacks.empty());
  EXPECT_EQ(Here(20, PLAYER_SOV, UNIT_SUBMARINE_FLEET), 3);
}

TEST_F(NavalStrike, APortTargetIsStruckByAirAndEndsTheCall) {
  Units(UNIT_TACTICAL_BOMBER, PLAYER_UN, 1, 3);
  Units(UNIT_HEAVY_FLEET, PLAYER_GER, 3, 2);  // in port
  Recount();
  AiStrikeEnemyPlayer(PLAYER_UN, PLAYER_GER);
  ASSERT_EQ(AttackedAreas(), std::vector<uint32_t>{3});
  EXPECT_EQ(gAttacks.front().units[UNIT_TACTICAL_BOMBER], 2) << "enemy air + 2 x carriers + 2";
}

// A seed of the main generator whose first one-in-six draw is 1 (or not).
uint32_t SeedWithFirstSixth(bool one) {
  for (uint32_t seed = 1; seed < 1000; ++seed) {
    MersenneTwister g;
    SeedTwister(g, seed);
    if ((RandomFromOne(g, 6) == 1) == one) return seed;
  }
  ADD_FAILURE() << "no seed";
  return 1;
}

TEST_F(NavalStrike, AnAreaIsStruckOnceThoughItIsReportedClearAgain) {
  // Transports alone do not keep an area from counting as clear, but they are
  // a target: the sweep restarts after each strike that leaves the area
  // clear, and strikes the same transports no second time. The one-in-six
  // draw clears the area at once instead, and then it is no target.
  struct Case {
    const char* name;
    bool clearedAtOnce;
    std::vector<uint32_t> attacked;
  };
  const Case cases[] = {
      // Sea control's clearing strikes the transports too: one attack each.
      {"struck once, cleared, reported clear, not struck again", false, {21, 21}},
      {"cleared at once on the draw: no strike", true, {21}},
  };
  for (const Case& c : cases) {
    Reset();
    SeedTwister(gRandom, SeedWithFirstSixth(c.clearedAtOnce));
    gAiFocusArea = 21;
    Link(1, 21, 5);  // land 1 becomes a port on sea 21 too: its fleets score
    Units(UNIT_HEAVY_FLEET, PLAYER_UN, 1, 2);
    Units(UNIT_TACTICAL_BOMBER, PLAYER_UN, 1, 4);
    SetTypeValue(UNIT_TACTICAL_BOMBER, ATTR_SHIP_ATTACK, 0);  // they come, but sink nothing
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_DURABILITY, 1000);
    Units(UNIT_TRANSPORT_FLEET, PLAYER_GER, 21, 2);
    Recount();
    AiStrikeEnemyPlayer(PLAYER_UN, PLAYER_GER);
    EXPECT_EQ(AttackedAreas(), c.attacked) << c.name;
  }
}

TEST_F(NavalStrike, ClearingTheSeaNeighboursOfAnArea) {
  struct Case {
    const char* name;
    int32_t subsIn20;
    int32_t subsIn30;
    bool busiestOnly;
    std::vector<uint32_t> attacked;
  };
  const Case cases[] = {
      {"the busiest neighbour only", 1, 2, true, {30}},
      {"equal: the first neighbour", 1, 1, true, {20}},
      {"no enemy fleet beside the area: nothing", 0, 0, true, {}},
      {"every sea neighbour in slot order", 1, 2, false, {20, 30}},
  };
  for (const Case& c : cases) {
    Reset();
    Area(30, PLAYER_NONE, AREA_KIND_SEA);
    Link(1, 30, 5);
    Link(30, 20);
    Link(30, 21);
    Units(UNIT_LIGHT_FLEET, PLAYER_UN, 21, 4);
    Units(UNIT_SUBMARINE_FLEET, PLAYER_GER, 20, static_cast<uint32_t>(c.subsIn20));
    Units(UNIT_SUBMARINE_FLEET, PLAYER_GER, 30, static_cast<uint32_t>(c.subsIn30));
    Recount();
    if (c.busiestOnly) {
      AiClearBusiestSeaNeighbour(1, PLAYER_UN, PLAYER_GER);
    } else {
      AiClearSeaNeighbours(1, PLAYER_UN, PLAYER_GER);
    }
    std::vector<uint32_t> first;  // each area's first attack, in order
    for (uint32_t a : AttackedAreas()) {
      if (std::find(first.begin(), first.end(), a) == first.end()) first.push_back(a);
    }
    EXPECT_EQ(first, c.attacked) << c.name;
  }
}

}  // namespace
