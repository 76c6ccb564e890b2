// Assaults, occupations and the distance rules of the attack wrappers on a
// small map with the rules' own movement and battles; the combat estimate
// scripted (one answer for every quick estimate, the full ones in turn), so
// that each assault's course is fixed.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "ai/shared/assault/assault.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/movement/move_check.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

struct Answer {
  int32_t win, dealt, taken;
};
struct Script {
  Answer quick{50, 0, 100};
  std::vector<Answer> full;  // the last one repeats
  size_t nextFull = 0;
  std::vector<std::vector<uint32_t>> fullLists;
  int quickCount = 0;
  std::vector<uint32_t> kinds;  // the attack kind of every full estimate
};
Script gScript;

int32_t ScriptedEstimate(uint32_t, uint32_t, int32_t* dealt, int32_t* taken, uint32_t, int32_t n,
                         const uint32_t* units, int32_t stop) {
  Answer a = gScript.quick;
  if (stop != 0) {
    ++gScript.quickCount;
  } else {
    gScript.fullLists.emplace_back(units, units + n);
    gScript.kinds.push_back(gEstimateStrikeMode);
    a = gScript.full.empty() ? Answer{0, 0, 100} : gScript.full[std::min(gScript.nextFull++, gScript.full.size() - 1)];
  }
  *dealt = a.dealt;
  *taken = a.taken;
  return a.win;
}

// Attacker sources 1 and 2 beside defender areas 10 and 11 (10 in front);
// area 3 of the attacker behind 1; Japanese 20 beside 1, not at war with
// anyone. Every area is of nation 1, at war with Germany and the Soviet
// Union. Every type has Speed 4.
class AssaultMap : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    gScript = Script{};
    ResetAiHooks();
    gAiHooks.EstimateCombat = ScriptedEstimate;
    Build(PLAYER_GER, PLAYER_SOV);
  }
  void TearDown() override {
    ResetAiHooks();
    GarrisonMap::TearDown();
  }
  void Build(uint32_t attacker, uint32_t defender) {
    Area(1, attacker, 2);
    Area(2, attacker, 2);
    Area(3, attacker, 2);
    Area(10, defender, 2);
    Area(11, defender, 2);
    Area(20, PLAYER_JAP, 2);
    gAreas[20].nation = 2;
    Link(1, 10);
    Link(2, 10);
    Link(1, 2);
    Link(1, 3);
    Link(10, 11);
    Link(1, 20);
    for (uint32_t t = 1; t < UNIT_TYPE_SLOTS; ++t) SetTypeValue(t, ATTR_SPEED, 4);
    gNations[1].atWar[PLAYER_GER] = 1;
    gNations[1].atWar[PLAYER_SOV] = 1;
    gCurrentPlayer = attacker;
  }
  void Reset(uint32_t attacker = PLAYER_GER, uint32_t defender = PLAYER_SOV) {
    TearDown();
    ClearGameTables();
    SetUp();
    if (attacker != PLAYER_GER || defender != PLAYER_SOV) Build(attacker, defender);
  }
  static std::vector<uint32_t> InArea(uint32_t area) {
    std::vector<uint32_t> ids;
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      if (IsLiveUnit(id) && gUnits[id].area == area) ids.push_back(id);
    }
    return ids;
  }
  static bool Listed(uint32_t unit) {
    for (const auto& list : gScript.fullLists) {
      if (std::find(list.begin(), list.end(), unit) != list.end()) return true;
    }
    return false;
  }
};

// The commit test after the list's full estimate and the keep test after
// the units moved in, each rule with the case that shows it.
TEST_F(AssaultMap, CommitAndKeepByTheTwoFullEstimates) {
  struct Case {
    const char* name;
    int32_t distance;
    int32_t defenders;  // Soviet infantry in 10: the land defence DL
    int32_t attackers;  // German infantry, half in 1 and half in 2
    Answer list;        // the full estimate of the list
    Answer placed;      // the full estimate with the units in 10
    bool stays;
  };
  const Case cases[] = {
      {"D 5: 6 units beat 2.5 x the halved defence 2", 5, 4, 6, {10, 0, 100}, {10, 0, 100}, true},
      {"D 5: 5 units do not", 5, 4, 5, {10, 0, 100}, {10, 0, 100}, false},
      {"damage dealt above taken x D / 5 commits at any odds", 15, 2, 2, {10, 400, 100}, {10, 400, 100}, true},
      {"below 25 gives up", 15, 1, 4, {20, 0, 100}, {100, 0, 100}, false},
      {"a certain win commits; 65 at D 14 takes every move back", 14, 2, 3, {100, 0, 100}, {65, 200, 100}, false},
      {"a certain win commits and 100 keeps", 14, 2, 3, {100, 0, 100}, {100, 0, 100}, true},
      {"more units than defenders commit at D 15", 15, 1, 2, {50, 100, 100}, {80, 200, 100}, true},
      {"as many as the defenders at D 15: no", 15, 2, 2, {50, 0, 100}, {100, 0, 100}, false},
      {"as many as the defenders at D 10: yes", 10, 2, 2, {50, 0, 100}, {50, 150, 100}, true},
      {"placed: a weak exchange with few units is taken back", 10, 2, 2, {50, 0, 100}, {50, 100, 100}, false},
  };
  for (const Case& c : cases) {
    Reset();
    std::vector<uint32_t> ours;
    for (int32_t i = 0; i < c.attackers; ++i) ours.push_back(Unit(UNIT_INFANTRY, PLAYER_GER, 1 + i % 2));
    for (int32_t i = 0; i < c.defenders; ++i) Unit(UNIT_INFANTRY, PLAYER_SOV, 10);
    Recount();
    gScript.full = {c.list, c.placed};
    gAiNeighbourMajority = 1;
    const bool stays = AiAssault(10, PLAYER_GER, AI_ASSAULT_ALL_ARMS, c.distance);
    EXPECT_EQ(stays, c.stays) << c.name;
    EXPECT_EQ(gScript.fullLists.front().size(), ours.size()) << c.name << ": every infantry was listed";
    for (const uint32_t id : ours) {
      EXPECT_EQ(gUnits[id].area == 10, c.stays) << c.name << ": unit " << id;
      if (!c.stays) {
        EXPECT_EQ(gUnits[id].moveSteps, 0u) << c.name << ": taken back whole";
      }
    }
  }
}

// Without the neighbour majority each source must be worth it and the
// attack value must reach a quarter of the defence.
TEST_F(AssaultMap, WithoutTheMajorityALowEstimateGivesUp) {
  const uint32_t a = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  const uint32_t b = Unit(UNIT_INFANTRY, PLAYER_GER, 2);
  Unit(UNIT_MILITIA, PLAYER_SOV, 10);
  Recount();
  gScript.full = {{20, 0, 100}};
  gAiNeighbourMajority = 0;
  EXPECT_LT(AiAssaultSourceCost(10, 1, PLAYER_GER, PLAYER_SOV), 0) << "the source is worth it";
  EXPECT_FALSE(AiAssault(10, PLAYER_GER, AI_ASSAULT_ALL_ARMS, 15));
  ASSERT_EQ(gScript.fullLists.size(), 1u) << "one full estimate, no move";
  EXPECT_TRUE(Listed(a) && Listed(b));
  EXPECT_EQ(gUnits[a].area, 1u);
  EXPECT_EQ(gUnits[b].area, 2u);
}

// Which units the walk lists: one unit of the case beside an infantry unit,
// the list estimated but never committed.
TEST_F(AssaultMap, WhoJoinsTheAssault) {
  struct Case {
    const char* name;
    uint32_t attacker;
    uint32_t type;
    int32_t mode;
    bool defenderAir;  // a Soviet (German) fighter in the target
    bool moved;        // the unit has moved this turn
    bool listed;
  };
  const Case cases[] = {
      {"infantry", PLAYER_GER, UNIT_INFANTRY, 2, false, false, true},
      {"artillery", PLAYER_GER, UNIT_ARTILLERY, 2, false, false, true},
      {"supply never", PLAYER_GER, UNIT_SUPPLY, 2, false, false, false},
      {"German flak", PLAYER_GER, UNIT_FLAK, 2, false, false, true},
      {"Soviet flak never", PLAYER_SOV, UNIT_FLAK, 2, false, false, false},
      {"fighter without air to fight", PLAYER_GER, UNIT_FIGHTER, 2, false, false, false},
      {"fighter against air", PLAYER_GER, UNIT_FIGHTER, 2, true, false, true},
      {"tactical bomber, all arms", PLAYER_GER, UNIT_TACTICAL_BOMBER, 2, false, false, true},
      {"armor, all arms", PLAYER_GER, UNIT_ARMOR, 2, false, false, true},
      {"armor while infantry can reach", PLAYER_GER, UNIT_ARMOR, 1, false, false, false},
      {"tactical bomber while infantry can reach", PLAYER_GER, UNIT_TACTICAL_BOMBER, 1, false, false, false},
      {"a unit that moved", PLAYER_GER, UNIT_INFANTRY, 2, false, true, false},
      {"heavy fleet", PLAYER_GER, UNIT_HEAVY_FLEET, 2, false, false, false},
  };
  for (const Case& c : cases) {
    const uint32_t defender = c.attacker == PLAYER_GER ? PLAYER_SOV : PLAYER_GER;
    Reset(c.attacker, defender);
    const uint32_t infantry = Unit(UNIT_INFANTRY, c.attacker, 2);
    const uint32_t unit = Unit(c.type, c.attacker, 1);
    if (c.moved) gUnits[unit].movementUsed = 1;
    Unit(UNIT_INFANTRY, defender, 10);
    if (c.defenderAir) Unit(UNIT_FIGHTER, defender, 10);
    Recount();
    gScript.full = {{0, 0, 100}};
    gAiNeighbourMajority = 1;
    EXPECT_FALSE(AiAssault(10, c.attacker, c.mode, 15)) << c.name;
    EXPECT_TRUE(Listed(infantry)) << c.name;
    EXPECT_EQ(Listed(unit), c.listed) << c.name;
  }
}

TEST_F(AssaultMap, AnEmptyTargetTakesOnlyInfantryMilitiaAndArmor) {
  const uint32_t inf = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  const uint32_t mil = Unit(UNIT_MILITIA, PLAYER_GER, 1);
  const uint32_t arm = Unit(UNIT_ARMOR, PLAYER_GER, 2);
  const uint32_t art = Unit(UNIT_ARTILLERY, PLAYER_GER, 2);
  const uint32_t tac = Unit(UNIT_TACTICAL_BOMBER, PLAYER_GER, 2);
  Recount();
  gScript.full = {{0, 0, 100}};
  gAiNeighbourMajority = 1;
  AiAssault(10, PLAYER_GER, AI_ASSAULT_ALL_ARMS, 15);
  EXPECT_TRUE(Listed(inf) && Listed(mil) && Listed(arm));
  EXPECT_FALSE(Listed(art) || Listed(tac));
}

// The owner's power around counts a homeland six times: the Soviet
// infantry beside a German homeland area stays out of it.
TEST_F(AssaultMap, AHomelandOutweighsTheAttackerBeforeAnyEstimate) {
  for (const uint32_t population : {0u, 40u}) {
    Reset(PLAYER_SOV, PLAYER_GER);
    gAreas[10].population = population;
    const uint32_t inf = Unit(UNIT_INFANTRY, PLAYER_SOV, 1);
    Unit(UNIT_INFANTRY, PLAYER_GER, 10);
    Recount();
    gScript.full = {{100, 0, 100}};
    gAiNeighbourMajority = 1;
    const uint64_t before = AiAssaultEstimates();
    const bool stays = AiAssault(10, PLAYER_SOV, AI_ASSAULT_ALL_ARMS, 15);
    if (population == 0) {
      EXPECT_GT(AiAssaultEstimates(), before);
      EXPECT_TRUE(stays);
    } else {
      EXPECT_EQ(AiAssaultEstimates(), before) << "nothing estimated";
      EXPECT_FALSE(stays);
      EXPECT_EQ(gUnits[inf].area, 1u);
    }
  }
}

TEST_F(AssaultMap, NoAssaultOnAnAreaOfASideNotAtWar) {
  const uint32_t inf = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  Recount();
  gScript.full = {{100, 500, 1}};
  gAiNeighbourMajority = 1;
  EXPECT_FALSE(AiAssault(20, PLAYER_GER, AI_ASSAULT_ALL_ARMS, 15));
  EXPECT_FALSE(AiAssault(2, PLAYER_GER, AI_ASSAULT_ALL_ARMS, 15)) << "its own area";
  EXPECT_EQ(AiAttackArea(20, PLAYER_GER), PLAYER_JAP);
  EXPECT_FALSE(AiOccupyEmptyArea(20, PLAYER_GER));
  EXPECT_EQ(gUnits[inf].area, 1u);
  EXPECT_EQ(gScript.fullLists.size(), 0u);
  EXPECT_EQ(gFoughtThisTurn[PLAYER_GER], 0);
}

TEST_F(AssaultMap, AttackAreaDistanceByAreaPlayerAndYear) {
  struct Case {
    const char* name;
    uint32_t area;
    uint32_t player;
    uint32_t year, month;
    bool vichy;
    std::vector<std::pair<uint32_t, uint32_t>> owners;  // area, owner
    int32_t distance;
  };
  const Case cases[] = {
      {"anywhere", 10, PLAYER_SOV, 1941, 5, false, {}, 15},
      {"Germany", 10, PLAYER_GER, 1941, 5, false, {}, 12},
      {"theatre 4", 11, PLAYER_SOV, 1941, 5, false, {}, 12},
      {"Western Allies before 1945", 10, PLAYER_UN, 1944, 12, false, {}, 15},
      {"Western Allies from 1945", 10, PLAYER_UN, 1945, 1, false, {}, 12},
      {"66", 66, PLAYER_SOV, 1941, 5, false, {{65, PLAYER_GER}, {68, PLAYER_GER}}, 10},
      {"209", 209, PLAYER_SOV, 1941, 5, false, {}, 10},
      {"80 for Germany", 80, PLAYER_GER, 1941, 5, false, {}, 10},
      {"80 for the Soviet Union: the theatre rule", 80, PLAYER_SOV, 1941, 5, false, {}, 15},
      {"66 with Vichy, 65 not German", 66, PLAYER_UN, 1942, 5, true, {{65, PLAYER_UN}}, 5},
      {"66 with Vichy, 65 German", 66, PLAYER_UN, 1942, 5, true, {{65, PLAYER_GER}}, 10},
      {"65 with Vichy, 63 not German", 65, PLAYER_UN, 1942, 5, true, {{63, PLAYER_UN}}, 5},
      {"65 without Vichy", 65, PLAYER_UN, 1942, 5, false, {{63, PLAYER_UN}}, 15},
      {"63 beside the player's 62", 63, PLAYER_SOV, 1942, 5, false, {{62, PLAYER_SOV}}, 5},
      {"72 beside the player's 73", 72, PLAYER_SOV, 1942, 5, false, {{73, PLAYER_SOV}}, 5},
      {"72 beside another's 73", 72, PLAYER_SOV, 1942, 5, false, {{73, PLAYER_UN}}, 15},
      {"67 while 68 is not German", 67, PLAYER_SOV, 1942, 5, false, {{68, PLAYER_SOV}}, 5},
      {"67 while 68 is German", 67, PLAYER_SOV, 1942, 5, false, {{68, PLAYER_GER}}, 10},
      {"68 in 1939", 68, PLAYER_SOV, 1939, 9, false, {}, 3},
      {"68 in 1940", 68, PLAYER_SOV, 1940, 9, false, {}, 15},
      {"209 for the Western Allies from September 1946", 209, PLAYER_UN, 1946, 9, false, {}, 3},
      {"209 for the Western Allies in August 1946", 209, PLAYER_UN, 1946, 8, false, {}, 10},
  };
  for (const Case& c : cases) {
    Reset();
    for (const uint32_t a : {62u, 63u, 65u, 66u, 67u, 68u, 72u, 73u, 80u, 209u}) Area(a, PLAYER_NEU, 2);
    gAreas[11].theatre = 4;
    for (auto [a, o] : c.owners) gAreas[a].owner = o;
    gYear = c.year;
    gMonth = c.month;
    gVichyCreated = c.vichy ? 1 : 0;
    EXPECT_EQ(AiAttackAreaDistance(c.area, c.player), c.distance) << c.name;
  }
}

// An undefended enemy area with no air units is occupied by exactly one
// infantry or militia unit, the militia first where both stand beside it
// with supply.
TEST_F(AssaultMap, AttackAreaOccupiesAnUndefendedAreaWithOneUnit) {
  for (int i = 0; i < 3; ++i) Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  Unit(UNIT_SUPPLY, PLAYER_GER, 1);
  Unit(UNIT_MILITIA, PLAYER_GER, 2);
  Unit(UNIT_MILITIA, PLAYER_GER, 2);
  Unit(UNIT_SUPPLY, PLAYER_GER, 2);
  Unit(UNIT_RAIL_LINE, PLAYER_SOV, 10);
  Recount();
  EXPECT_EQ(AiAttackArea(10, PLAYER_GER), PLAYER_GER);
  const std::vector<uint32_t> there = InArea(10);
  int32_t mine = 0;
  for (const uint32_t id : there) {
    const uint32_t type = gUnits[id].type;
    if (gUnits[id].owner == PLAYER_GER && (type == UNIT_INFANTRY || type == UNIT_MILITIA)) ++mine;
  }
  EXPECT_EQ(mine, 1) << "one unit went";
  EXPECT_EQ(gAreas[10].unitCount[UNIT_MILITIA][PLAYER_GER], 1) << "a militia unit, beside its supply";
  EXPECT_EQ(gScript.quickCount, 0) << "no assault";
}

// AiAttackArea gives up before any move when the defence outweighs the
// attacker and the distance limit is 11 or more; at 10 it tries.
TEST_F(AssaultMap, AttackAreaGivesUpOnAStrongDefenceOnlyFromDistance11) {
  for (const uint32_t target : {10u, 66u}) {
    Reset();
    Area(66, PLAYER_SOV, 2);
    Link(1, 66);
    Area(65, PLAYER_GER, 2);
    Area(68, PLAYER_GER, 2);
    const uint32_t inf = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
    for (int i = 0; i < 6; ++i) Unit(UNIT_INFANTRY, PLAYER_SOV, target);
    Recount();
    gScript.full = {{0, 0, 100}};
    const uint64_t before = AiAssaultEstimates();
    EXPECT_EQ(AiAttackArea(target, PLAYER_GER), PLAYER_SOV);
    EXPECT_EQ(AiAssaultEstimates() == before, target == 10) << "area " << target;
    EXPECT_EQ(gUnits[inf].area, 1u);
    EXPECT_EQ(gAiNeighbourMajority, 0u) << "the flag lives only across the assault";
  }
}

TEST_F(AssaultMap, OccupationAsksForAnUndefendedForeignArea) {
  struct Case {
    const char* name;
    void (*setup)();
    bool taken;
  };
  const Case cases[] = {
      {"undefended", [] {}, true},
      {"a homeland", [] { gAreas[10].population = 5; }, false},
      {"a defender", [] { Unit(UNIT_MILITIA, PLAYER_GER, 10); }, false},
      {"air units", [] { Unit(UNIT_FIGHTER, PLAYER_GER, 10); }, false},
  };
  for (const Case& c : cases) {
    Reset(PLAYER_SOV, PLAYER_GER);
    const uint32_t inf = Unit(UNIT_INFANTRY, PLAYER_SOV, 1);
    Unit(UNIT_SUPPLY, PLAYER_SOV, 1);
    c.setup();
    Recount();
    EXPECT_EQ(AiOccupyEmptyArea(10, PLAYER_SOV), c.taken) << c.name;
    EXPECT_EQ(gAreas[10].owner, c.taken ? PLAYER_SOV : PLAYER_GER) << c.name;
    EXPECT_EQ(gUnits[inf].area, c.taken ? 10u : 1u) << c.name;
  }
}

// Across the sea: Soviet infantry in port 3 on sea 30, German 40 empty on
// the far shore of 30, a Soviet transport fleet in 30. The Soviet infantry
// lands and takes 40; Germany never occupies across the sea.
TEST_F(AssaultMap, OccupationAcrossTheSeaByTransport) {
  for (const uint32_t player : {PLAYER_SOV, PLAYER_GER}) {
    const uint32_t other = player == PLAYER_SOV ? PLAYER_GER : PLAYER_SOV;
    Reset(player, other);
    Area(30, PLAYER_NONE, AREA_KIND_SEA);
    Area(40, other, 2);
    Link(3, 30, AI_LINK_COAST);
    Link(40, 30, AI_LINK_COAST);
    SetPorts(3, {30});
    SetPorts(40, {30});
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, 6);  // the crossing asks for 5
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_TRANSPORT_CAPACITY, 6);
    const uint32_t inf = Unit(UNIT_INFANTRY, player, 3);
    Unit(UNIT_SUPPLY, player, 3);
    Unit(UNIT_TRANSPORT_FLEET, player, 30);
    Recount();
    const bool taken = AiOccupyEmptyArea(40, player);
    EXPECT_EQ(taken, gAreas[40].owner == player);
    EXPECT_EQ(taken, player == PLAYER_SOV) << "player " << player;
    EXPECT_EQ(gUnits[inf].area, taken ? 40u : 3u) << "player " << player;
  }
}

// A neighbour joined to the area by a link of kind 7 on the area's side is
// passed over, whatever the neighbour's own link says.
TEST_F(AssaultMap, OccupyNeighboursSkipsALinkOfKind7OnTheAreasSide) {
  Area(12, PLAYER_GER, 2);
  Area(13, PLAYER_SOV, 2);
  Area(14, PLAYER_SOV, 2);
  AddNeighbour(12, 13, AI_LINK_NO_BORDER);
  AddNeighbour(13, 12, 0);
  AddNeighbour(12, 14, 0);
  AddNeighbour(14, 12, AI_LINK_NO_BORDER);
  for (int i = 0; i < 3; ++i) Unit(UNIT_INFANTRY, PLAYER_GER, 12);
  Unit(UNIT_SUPPLY, PLAYER_GER, 12);
  Recount();
  AiOccupyEmptyNeighbours(12, PLAYER_GER, PLAYER_SOV);
  EXPECT_EQ(gAreas[13].owner, PLAYER_SOV);
  EXPECT_EQ(gAreas[14].owner, PLAYER_GER);
}

TEST_F(AssaultMap, SourceCostBarsSeasDistanceAndTheVichyFront) {
  Area(30, PLAYER_NONE, AREA_KIND_SEA);
  Link(1, 30);
  for (const uint32_t a : {63u, 65u, 66u, 67u}) Area(a, PLAYER_UN, 2);
  Link(63, 65);
  Link(63, 67);
  Link(65, 66);
  Link(65, 67);
  struct Case {
    const char* name;
    uint32_t target, source, player, defender;
    bool barred;
  };
  const Case cases[] = {
      {"a neighbour", 10, 1, PLAYER_GER, PLAYER_SOV, false},
      {"from the sea", 10, 30, PLAYER_GER, PLAYER_SOV, true},
      {"onto the sea", 30, 1, PLAYER_GER, PLAYER_SOV, true},
      {"land distance 2", 11, 1, PLAYER_GER, PLAYER_SOV, false},
      {"land distance 3", 11, 3, PLAYER_GER, PLAYER_SOV, true},
      {"63 of the Western Allies goes only to 65", 67, 63, PLAYER_UN, PLAYER_GER, true},
      {"63 to 65", 65, 63, PLAYER_UN, PLAYER_GER, false},
      {"65 of the Western Allies goes only to 66", 67, 65, PLAYER_UN, PLAYER_GER, true},
      {"65 to 66", 66, 65, PLAYER_UN, PLAYER_GER, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AiAssaultSourceCost(c.target, c.source, c.player, c.defender) == AI_ASSAULT_SOURCE_BARRED, c.barred)
        << c.name;
  }
}

TEST_F(AssaultMap, MayJoinAndTheArmorWant) {
  Area(4, PLAYER_GER, 4);  // rough
  Link(1, 4);
  const uint32_t armor = Unit(UNIT_ARMOR, PLAYER_GER, 1);
  Recount();
  EXPECT_TRUE(AiUnitMayJoinAssault(armor, 10));
  EXPECT_EQ(W(1, UNIT_ARMOR), 1) << "the armor that joins is wanted back";
  gAreas[4].owner = PLAYER_SOV;
  EXPECT_TRUE(AiUnitMayJoinAssault(armor, 4)) << "no hostile neighbours";
  EXPECT_EQ(W(1, UNIT_ARMOR), 1) << "not into rough land";
}

// The strike sequences through the real air strike with one German heavy
// bomber beside the target: every strike ends in one estimate of its attack
// kind and, the estimate scripted against it, gives up, so the kinds of the
// estimates are the strikes in order (kind 0 where the strike is left to
// choose and finds no air units).
TEST_F(AssaultMap, StrikeSequencesByWhatTheDefenderHolds) {
  enum Op { kSequence, kBomb, kPreInvasion };
  struct Case {
    const char* name;
    Op op;
    std::vector<uint32_t> defence;  // Soviet units in 10
    std::vector<uint32_t> kinds;
  };
  const Case cases[] = {
      // The last strike leaves the kind to the strike, which goes for the air.
      {"sequence: air, rail, free", kSequence, {UNIT_FIGHTER, UNIT_INFANTRY, UNIT_RAIL_LINE}, {3, 4, 3}},
      {"sequence: no rail", kSequence, {UNIT_INFANTRY}, {0, 0}},
      {"sequence: air and no land units", kSequence, {UNIT_FIGHTER, UNIT_RAIL_LINE}, {3}},
      {"installations: factory, rail", kBomb, {UNIT_FACTORY, UNIT_RAIL_LINE, UNIT_INFANTRY}, {2, 4}},
      {"installations: rail only", kBomb, {UNIT_RAIL_LINE, UNIT_INFANTRY}, {4}},
      {"pre-invasion: artillery is struck directly", kPreInvasion, {UNIT_FIGHTER, UNIT_ARTILLERY}, {3, 0, 0}},
      {"pre-invasion: without artillery twice the sequence", kPreInvasion, {UNIT_INFANTRY, UNIT_RAIL_LINE},
       {4, 0, 4, 0}},
  };
  for (const Case& c : cases) {
    Reset();
    Unit(UNIT_HEAVY_BOMBER, PLAYER_GER, 1);
    for (const uint32_t type : c.defence) Unit(type, PLAYER_SOV, 10);
    Recount();
    gScript.full = {{0, 0, 100}};
    switch (c.op) {
      case kSequence: AiAirStrikeSequence(10, PLAYER_GER); break;
      case kBomb: AiBombInstallations(10, PLAYER_GER); break;
      case kPreInvasion: AiPreInvasionStrikes(0, 10, PLAYER_GER, PLAYER_SOV); break;
    }
    EXPECT_EQ(gScript.kinds, c.kinds) << c.name;
    EXPECT_EQ(gAiStrikeMode, 0u) << c.name;
  }
  // Never on the player's own area or a side it is not at war with.
  Reset();
  Unit(UNIT_HEAVY_BOMBER, PLAYER_GER, 1);
  Unit(UNIT_INFANTRY, PLAYER_JAP, 20);
  Unit(UNIT_INFANTRY, PLAYER_GER, 2);
  Recount();
  AiAirStrikeSequence(20, PLAYER_GER);
  AiBombInstallations(2, PLAYER_GER);
  AiPreInvasionStrikes(0, 20, PLAYER_GER, PLAYER_JAP);
  EXPECT_TRUE(gScript.kinds.empty());
}

// One step along the route from German 1 toward Soviet 11 through Soviet
// 10, German 2 standing on the destination's grid beside 10: taken, the
// homes of 1 and 10 move on to 2; held, 2 is garrisoned against what the
// enemy has in 10.
TEST_F(AssaultMap, AdvanceAlongRouteFollowsUpOrGuardsTheAreaBeyond) {
  for (const bool defended : {false, true}) {
    Reset();
    std::vector<uint32_t> ours;
    for (int i = 0; i < 4; ++i) ours.push_back(Unit(UNIT_INFANTRY, PLAYER_GER, 1));
    for (const uint32_t a : {1u, 2u}) Unit(UNIT_RAIL_LINE, PLAYER_GER, a);  // the fill moves by rail
    if (defended) {
      Unit(UNIT_ARMOR, PLAYER_SOV, 10);
      Unit(UNIT_ARMOR, PLAYER_SOV, 10);
      Unit(UNIT_INFANTRY, PLAYER_SOV, 10);
      Unit(UNIT_TACTICAL_BOMBER, PLAYER_SOV, 10);
    }
    Recount();
    for (const uint32_t a : {2u, 11u}) gAreas[a].resourceGrid[PLAYER_GER][0] = 5;
    gScript.full = {{defended ? 0 : 100, 0, 100}};
    AiAdvanceAlongRoute(1, PLAYER_GER, PLAYER_SOV, 11);
    EXPECT_EQ(gAiNeighbourMajority, 0u);
    if (!defended) {
      EXPECT_EQ(gAreas[10].owner, PLAYER_GER);
      for (const uint32_t id : ours) EXPECT_EQ(gUnits[id].homeArea, 2u) << "unit " << id;
      continue;
    }
    EXPECT_EQ(gAreas[10].owner, PLAYER_SOV);
    EXPECT_EQ(W(2, UNIT_ARMOR), 4);
    EXPECT_EQ(W(2, UNIT_ARTILLERY), 2);
    EXPECT_EQ(W(2, UNIT_INFANTRY), 3);
    EXPECT_EQ(W(2, UNIT_FIGHTER), 1);
    EXPECT_EQ(W(2, UNIT_FLAK), 1);
    EXPECT_EQ(W(2, UNIT_TACTICAL_BOMBER), 1);
    EXPECT_EQ(Here(2, PLAYER_GER, UNIT_INFANTRY), 3) << "the fill brought the wanted infantry";
    for (const uint32_t id : ours) EXPECT_EQ(gUnits[id].homeArea, 1u);
  }
}

TEST_F(AssaultMap, MoveHomeAreaRewritesOnlyTheOldHomeAndNeverTo0) {
  const uint32_t a = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  const uint32_t b = Unit(UNIT_INFANTRY, PLAYER_SOV, 1);
  const uint32_t c = Unit(UNIT_INFANTRY, PLAYER_GER, 2);
  AiMoveHomeArea(1, 0);
  EXPECT_EQ(gUnits[a].homeArea, 1u);
  AiMoveHomeArea(1, 3);
  EXPECT_EQ(gUnits[a].homeArea, 3u);
  EXPECT_EQ(gUnits[b].homeArea, 3u) << "every unit of that home";
  EXPECT_EQ(gUnits[c].homeArea, 2u);
}

// Over random forces of three players, random estimates and every wrapper:
// no unit moves that the attacker does not own, every unit that moved could
// have gone there by a person's order before, and the majority flag is
// clear after every wrapper.
TEST_F(AssaultMap, RandomFixturesMoveOnlyTheAttackersUnitsByAllowedMoves) {
  std::mt19937 rng(20261228);
  const uint32_t owners[] = {PLAYER_GER, PLAYER_GER, PLAYER_JAP, PLAYER_SOV};
  const uint32_t types[] = {UNIT_INFANTRY, UNIT_ARMOR, UNIT_MILITIA, UNIT_ARTILLERY, UNIT_FIGHTER,
                            UNIT_TACTICAL_BOMBER, UNIT_HEAVY_BOMBER, UNIT_AIRBORNE, UNIT_FLAK, UNIT_SUPPLY};
  const uint32_t areas[] = {1, 2, 3, 10, 11, 20};
  int moved = 0;
  for (int round = 0; round < 60; ++round) {
    Reset();
    const int n = 4 + static_cast<int>(rng() % 14);
    for (int k = 0; k < n; ++k) {
      const uint32_t area = areas[rng() % std::size(areas)];
      uint32_t owner = owners[rng() % std::size(owners)];
      if (area == 10 || area == 11) owner = PLAYER_SOV;
      Unit(types[rng() % std::size(types)], owner, area);
    }
    Recount();
    gScript.quick = {static_cast<int32_t>(rng() % 101), static_cast<int32_t>(rng() % 300), 1 + static_cast<int32_t>(rng() % 200)};
    for (int k = 0; k < 2; ++k) {
      gScript.full.push_back({static_cast<int32_t>(rng() % 101), static_cast<int32_t>(rng() % 500), 1 + static_cast<int32_t>(rng() % 200)});
    }
    std::vector<uint32_t> before(UnitLimit());
    std::vector<bool> movable(UnitLimit());
    std::vector<bool> movableBeyond(UnitLimit());
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      before[id] = gUnits[id].area;
      int32_t mode = 0;
      movable[id] = IsLiveUnit(id) && CanMoveUnit(id, gUnits[id].area, 10, &mode, nullptr, nullptr, 2048, nullptr);
      mode = 0;
      movableBeyond[id] = IsLiveUnit(id) && CanMoveUnit(id, gUnits[id].area, 11, &mode, nullptr, nullptr, 2048, nullptr);
    }
    const uint32_t which = rng() % 6;
    switch (which) {
      case 0: AiAttackArea(10, PLAYER_GER); break;
      case 1: AiAssaultAreaFar(10, PLAYER_GER); break;
      case 2: AiAssaultArea(10, PLAYER_GER); break;
      case 3: AiAssaultAreaByMajority(10, PLAYER_GER); break;
      case 4: AiAssaultAreaWithReach(10, PLAYER_GER); break;
      default: AiAssaultAreaAndNeighbour(10, PLAYER_GER); break;
    }
    EXPECT_EQ(gAiNeighbourMajority, 0u) << "round " << round;
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      if (!IsLiveUnit(id) || gUnits[id].area == before[id] || before[id] == 10 || before[id] == 11) continue;
      ++moved;
      // Air units fly on to a base of their own after the battle.
      EXPECT_EQ(gUnits[id].owner, PLAYER_GER) << "round " << round << " unit " << id;
      EXPECT_TRUE(movable[id] || movableBeyond[id])
          << "round " << round << " unit " << id << " from " << before[id] << " by wrapper " << which;
    }
  }
  EXPECT_GT(moved, 0) << "some rounds went in";
}

}  // namespace
