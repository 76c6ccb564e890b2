// Attack force picks and the attacks from given areas on a small map with
// the rules' own movement and battles; the combat estimate scripted, one
// answer after another, so that each pick's course is fixed.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ai/shared/attack/attack_force.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "rules/movement/move_check.h"
#include "rules/hooks/ai_hooks.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

struct Answer {
  int32_t win, dealt, taken;
};
struct Script {
  std::vector<Answer> answers;  // the last one repeats
  size_t next = 0;
  std::vector<std::vector<uint32_t>> lists;
};
Script gScript;

int32_t ScriptedEstimate(uint32_t, uint32_t, int32_t* dealt, int32_t* taken, uint32_t, int32_t n,
                         const uint32_t* units, int32_t) {
  gScript.lists.emplace_back(units, units + n);
  const Answer a = gScript.answers.empty() ? Answer{0, 0, 0}
                                           : gScript.answers[std::min(gScript.next++, gScript.answers.size() - 1)];
  *dealt = a.dealt;
  *taken = a.taken;
  return a.win;
}

// German sources 1, 2 and 3, each beside Soviet 10; Soviet 11 behind 10;
// Japanese 20 beside 1. The Soviet areas' nation (1) is at war with Germany,
// the Japanese area's is not. Every type has Speed 4.
class AttackForce : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    gScript = Script{};
    ResetAiHooks();
    gAiHooks.EstimateCombat = ScriptedEstimate;
    for (uint32_t a = 1; a <= 3; ++a) Area(a, PLAYER_GER, 2);
    Area(10, PLAYER_SOV, 2);
    Area(11, PLAYER_SOV, 2);
    Area(20, PLAYER_JAP, 2);
    gAreas[20].nation = 2;
    for (uint32_t a = 1; a <= 3; ++a) Link(a, 10);
    Link(10, 11);
    Link(1, 20);
    for (uint32_t t = 1; t < UNIT_TYPE_SLOTS; ++t) SetTypeValue(t, ATTR_SPEED, 4);
    gNations[1].atWar[PLAYER_GER] = 1;
    gNations[1].atWar[PLAYER_SOV] = 1;
    gCurrentPlayer = PLAYER_GER;
  }
  void TearDown() override {
    ResetAiHooks();
    GarrisonMap::TearDown();
  }
  static void Answers(std::vector<Answer> a) {
    gScript.answers = std::move(a);
    gScript.next = 0;
  }
};

// With a win rate below 50 the score is the base 10 x dealt / taken; taken
// 10 makes the score the damage dealt.
Answer ScoreOf(int32_t score) { return Answer{40, score, 10}; }

TEST_F(AttackForce, ScoreByTheLastEstimate) {
  struct Case {
    Answer last;
    int32_t one, two;
  };
  const Case cases[] = {
      {{0, 5, 1}, 0, 50},        // lost: 0 for one source, the base for more
      {{40, 5, 1}, 50, 50},      // base 10 x 5 / 1
      {{50, 5, 1}, 100, 100},    // doubled from 50
      {{74, 5, 0}, 100, 100},    // taken counts at least 1
      {{75, 5, 1}, 150, 150},    // tripled above 74
      {{100, 20, 4}, 3000, 3000},  // a certain win: 10 x (10 x 120 / 4)
  };
  const uint32_t inf = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  Unit(UNIT_MILITIA, PLAYER_SOV, 10);
  Recount();
  for (const Case& c : cases) {
    Answers({c.last});
    EXPECT_EQ(AiPickAttackForce(1, 10, true, true, true), c.one) << c.last.win;
    Answers({c.last});
    EXPECT_EQ(AiPickAttackForceTwo(1, 2, 10, true, true, true), c.two) << c.last.win;
  }
  EXPECT_EQ(gScript.lists.back(), (std::vector<uint32_t>{inf}));
}

TEST_F(AttackForce, PickAddsUnitsOneByOneUntilCertainAndOnlyTheAttackersOwn) {
  const uint32_t a1 = Unit(UNIT_ARTILLERY, PLAYER_GER, 1);
  const uint32_t i1 = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  Unit(UNIT_INFANTRY, PLAYER_JAP, 1);  // a guest in the source is never picked
  const uint32_t i2 = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  Unit(UNIT_INFANTRY, PLAYER_GER, 1);  // not needed: the second infantry made it certain
  Unit(UNIT_INFANTRY, PLAYER_GER, 2);  // not in the source
  Unit(UNIT_MILITIA, PLAYER_SOV, 10);
  Recount();
  Answers({{20, 1, 1}, {60, 1, 1}, {100, 30, 3}});
  EXPECT_EQ(AiPickAttackForce(1, 10, true, true, true), 10 * (10 * 130 / 3));
  EXPECT_EQ(gScript.lists, (std::vector<std::vector<uint32_t>>{{a1}, {a1, i1}, {a1, i1, i2}}));
  EXPECT_EQ(W(1, UNIT_ARTILLERY), 1);
  EXPECT_EQ(W(1, UNIT_INFANTRY), 2);
}

TEST_F(AttackForce, SkipRules) {
  struct Case {
    const char* name;
    bool armorFlag;
    int32_t defendingFighters;
    int32_t armor, fighters;  // picked
  };
  const Case cases[] = {
      {"armor flag: all armor, no fighters without defending air", true, 0, 3, 0},
      {"no armor flag: armor while the running win rate is 50 or less", false, 0, 2, 0},
      {"no more fighters than the defender's air units", true, 1, 3, 1},
  };
  for (const Case& c : cases) {
    ClearGameTables();
    SetUp();
    Units(UNIT_ARMOR, PLAYER_GER, 1, 3);
    Units(UNIT_FIGHTER, PLAYER_GER, 1, 3);
    Unit(UNIT_MILITIA, PLAYER_SOV, 10);
    Units(UNIT_FIGHTER, PLAYER_SOV, 10, static_cast<uint32_t>(c.defendingFighters));
    Recount();
    Answers({{40, 1, 1}, {60, 1, 1}});
    W(1, UNIT_SUPPLY) = 9;  // the pick clears the whole row first
    AiPickAttackForce(1, 10, c.armorFlag, true, true);
    EXPECT_EQ(W(1, UNIT_ARMOR), c.armor) << c.name;
    EXPECT_EQ(W(1, UNIT_FIGHTER), c.fighters) << c.name;
    EXPECT_EQ(W(1, UNIT_SUPPLY), 0) << c.name;
  }
}

TEST_F(AttackForce, UndefendedTargetTakesOneUnitOfEachTypeAsCertain) {
  Units(UNIT_INFANTRY, PLAYER_GER, 1, 3);
  Units(UNIT_ARMOR, PLAYER_GER, 1, 2);
  Recount();
  EXPECT_EQ(AiPickAttackForce(1, 10, true, true, true), 10000);
  EXPECT_EQ(W(1, UNIT_INFANTRY), 1);
  EXPECT_EQ(W(1, UNIT_ARMOR), 1);
  EXPECT_TRUE(gScript.lists.empty()) << "no estimate is asked";
}

TEST_F(AttackForce, TwoSourcesCountEachUnitInItsOwnRow) {
  Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  Unit(UNIT_INFANTRY, PLAYER_GER, 2);
  Unit(UNIT_INFANTRY, PLAYER_GER, 3);
  Unit(UNIT_MILITIA, PLAYER_SOV, 10);
  Recount();
  Answers({{10, 1, 1}});
  AiPickAttackForceTwo(1, 2, 10, true, true, true);
  EXPECT_EQ(W(1, UNIT_INFANTRY), 1);
  EXPECT_EQ(W(2, UNIT_INFANTRY), 1);
  EXPECT_EQ(W(3, UNIT_INFANTRY), 0);
  AiPickAttackForceThree(1, 2, 3, 10, true, true, true);
  EXPECT_EQ(W(3, UNIT_INFANTRY), 1);
}

TEST_F(AttackForce, NearPickTakesSparesFromAnywhereUpToTheThreshold) {
  Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  Units(UNIT_INFANTRY, PLAYER_GER, 2, 3);  // 2 wants 2: one to spare
  Unit(UNIT_INFANTRY, PLAYER_GER, 3);      // 3 wants 1: none
  Unit(UNIT_ARMOR, PLAYER_GER, 1);         // skipped without the armor flag
  Unit(UNIT_MILITIA, PLAYER_SOV, 10);
  W(2, UNIT_INFANTRY) = 2;
  W(3, UNIT_INFANTRY) = 1;
  W(1, UNIT_SUPPLY) = 4;
  Recount();
  Answers({{30, 1, 1}, {50, 1, 1}, {90, 1, 1}});
  AiPickAttackForceNear(1, 10, false, true, true, 80);
  EXPECT_EQ(W(1, UNIT_INFANTRY), 2) << "its own one and the spare of 2";
  EXPECT_EQ(W(1, UNIT_ARMOR), 0);
  EXPECT_EQ(W(1, UNIT_SUPPLY), 4) << "the row is not cleared";

  Answers({{30, 1, 1}, {90, 1, 1}});
  W(1, UNIT_INFANTRY) = 0;
  AiPickAttackForceNear(1, 10, false, true, true, 20);
  EXPECT_EQ(W(1, UNIT_INFANTRY), 1) << "the threshold passed after the first";
}

TEST_F(AttackForce, AttackThresholdsByOperation) {
  struct Case {
    const char* name;
    bool (*op)();
    int32_t score;
    bool attacks;
  };
  const Case cases[] = {
      {"assault needs above 9", [] { return AiAssaultFromArea(1, 10); }, 9, false},
      {"assault at 10", [] { return AiAssaultFromArea(1, 10); }, 10, true},
      {"one area needs 11", [] { return AiAttackFromOneArea(1, 10); }, 10, false},
      {"one area at 11", [] { return AiAttackFromOneArea(1, 10); }, 11, true},
      {"two areas need above 9", [] { return AiAttackFromTwoAreas(1, 2, 10); }, 9, false},
      {"two areas at 10", [] { return AiAttackFromTwoAreas(1, 2, 10); }, 10, true},
      {"three areas need 15", [] { return AiAttackFromThreeAreas(1, 2, 3, 10); }, 14, false},
      {"three areas at 15", [] { return AiAttackFromThreeAreas(1, 2, 3, 10); }, 15, true},
      {"combined needs 15", [] { return AiCombinedAssaultFromArea(1, 10); }, 14, false},
      {"combined at 15", [] { return AiCombinedAssaultFromArea(1, 10); }, 15, true},
  };
  for (const Case& c : cases) {
    ClearGameTables();
    SetUp();
    const uint32_t ids[] = {Unit(UNIT_INFANTRY, PLAYER_GER, 1), Unit(UNIT_INFANTRY, PLAYER_GER, 2),
                            Unit(UNIT_INFANTRY, PLAYER_GER, 3)};
    Unit(UNIT_ARMOR, PLAYER_GER, 1);  // the combined assault's force
    Unit(UNIT_MILITIA, PLAYER_SOV, 10);
    Recount();
    Answers({ScoreOf(c.score)});
    const bool taken = c.op();
    EXPECT_EQ(gFoughtThisTurn[PLAYER_GER] != 0, c.attacks) << c.name;
    EXPECT_EQ(taken, gAreas[10].owner == PLAYER_GER) << c.name;
    if (!c.attacks) {
      EXPECT_TRUE(gAiMessages.empty()) << c.name << ": nothing moved";
      for (const uint32_t id : ids) EXPECT_NE(gUnits[id].area, 10u) << c.name;
    } else {
      // The militia holds (nobody can hit here): the infantry moved in and
      // fell back; its move was reported.
      EXPECT_FALSE(gAiMessages.empty()) << c.name << ": the infantry went";
    }
  }
}

TEST_F(AttackForce, NoAttackOnOwnAreasOrWithoutAWar) {
  const uint32_t inf = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  Recount();
  Answers({ScoreOf(1000)});
  EXPECT_TRUE(AiAttackFromOneArea(1, 2)) << "already the attacker's";
  EXPECT_TRUE(AiAssaultFromArea(1, 2));
  EXPECT_FALSE(AiAttackFromOneArea(1, 20)) << "Japan is not at war with Germany";
  EXPECT_FALSE(AiCombinedAssaultFromArea(1, 20));
  EXPECT_FALSE(AiAttackFromTwoAreas(1, 2, 20));
  EXPECT_EQ(gUnits[inf].area, 1u);
  EXPECT_EQ(gFoughtThisTurn[PLAYER_GER], 0);
}

TEST_F(AttackForce, SuccessfulAttackKeepsOnlyTheMilitiaWant) {
  Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  Recount();
  W(1, UNIT_MILITIA) = 3;
  gAiSidePlans.AiClearWantsKeepMilitia = [](uint32_t area) { gAiGarrisonTable[area].words[UNIT_INFANTRY] = -7; };
  ASSERT_TRUE(AiAttackFromOneArea(1, 10)) << "the undefended area is taken";
  EXPECT_EQ(gAreas[10].owner, PLAYER_GER);
  EXPECT_EQ(W(1, UNIT_INFANTRY), -7) << "the side plans' clearing ran on the source";
}

// Over random forces of three players in the sources and the target, with
// random estimates: no attack moves a unit the attacker does not own, and
// every unit that went into the target could have gone there by a person's
// order before the attack began.
TEST_F(AttackForce, RandomFixturesMoveOnlyTheAttackersUnitsByAllowedMoves) {
  std::mt19937 rng(20260101);
  const uint32_t owners[] = {PLAYER_GER, PLAYER_GER, PLAYER_JAP, PLAYER_SOV};
  const uint32_t types[] = {UNIT_INFANTRY, UNIT_ARMOR, UNIT_MILITIA, UNIT_ARTILLERY, UNIT_FIGHTER,
                            UNIT_TACTICAL_BOMBER, UNIT_HEAVY_BOMBER, UNIT_AIRBORNE, UNIT_FLAK, UNIT_SUPPLY};
  const uint32_t areas[] = {1, 2, 3, 10, 20};
  int moved = 0;
  for (int round = 0; round < 40; ++round) {
    ClearGameTables();
    SetUp();
    const int n = 4 + static_cast<int>(rng() % 12);
    for (int k = 0; k < n; ++k) {
      Unit(types[rng() % std::size(types)], owners[rng() % std::size(owners)], areas[rng() % std::size(areas)]);
    }
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      if (gUnits[id].area == 10) gUnits[id].owner = PLAYER_SOV;  // the target holds only its owner's units
    }
    Recount();
    std::vector<Answer> answers;
    for (int k = 0; k < 30; ++k) answers.push_back({static_cast<int32_t>(rng() % 101), static_cast<int32_t>(rng() % 40), 1 + static_cast<int32_t>(rng() % 10)});
    Answers(answers);
    std::vector<uint32_t> areaBefore(UnitLimit());
    std::vector<bool> movable(UnitLimit());
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      areaBefore[id] = gUnits[id].area;
      int32_t mode = 0;
      movable[id] = IsLiveUnit(id) && CanMoveUnit(id, gUnits[id].area, 10, &mode, nullptr, nullptr, 2048, nullptr);
    }
    switch (rng() % 6) {
      case 0: AiAssaultFromArea(1, 10); break;
      case 1: AiCombinedAssaultFromArea(1, 10); break;
      case 2: AiAttackFromOneArea(1, 10); break;
      case 3: AiAttackFromTwoAreas(1, 2, 10); break;
      case 4: AiAttackFromThreeAreas(1, 2, 3, 10); break;
      default: AiAttackFromOneArea(1, 20); break;
    }
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      if (areaBefore[id] == 10 || !IsLiveUnit(id) || gUnits[id].area == areaBefore[id]) continue;
      ++moved;
      EXPECT_EQ(gUnits[id].owner, PLAYER_GER) << "round " << round << " unit " << id;
      EXPECT_TRUE(movable[id]) << "round " << round << " unit " << id << " went from " << areaBefore[id] << " to "
                               << gUnits[id].area;
    }
  }
  EXPECT_GT(moved, 0) << "some rounds took their target";
}

}  // namespace
