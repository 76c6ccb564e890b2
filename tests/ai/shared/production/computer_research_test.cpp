// Computer research: the researches kept up by priority, the new ones
// chosen from the scenario's list, and research bought with supplies.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/economy/research.h"
#include "tests/ai/shared/production/production_fixture.h"

namespace {

// Puts one cheap, uniform research table on the production map, so that an expected purchase
// follows from the points held, the budget and the pool. The tests call SetUp again to start their
// next case from the same state.
class ComputerResearch : public ProductionMap {
 protected:
  void SetUp() override {
    ProductionMap::SetUp();
    // Every attribute can be researched from level 1 at 5 points; at most
    // (points held + 1) steps, 3 at the most, may be bought at once.
    for (uint32_t t = 1; t < UNIT_FREE_SLOT; ++t) {
      for (uint32_t a = 1; a < ATTRIBUTE_COUNT; ++a) {
        gResearchBase[t][a] = 1;
        gResearchCost[t][a] = 100;
        for (uint32_t p = 0; p < PLAYER_COUNT; ++p) SetUnitLevel(p, t, a, 1);
      }
    }
    gTechWsLimit[0] = 50;
    ClearResearchAdjust();
    // A turn after the first, because turn 1 rewrites targets and priorities and would hide the
    // values set by InProgress.
    gTurn = 3;
  }

  // The points go into slot 0, which belongs to no area, so no map area has to be set up to hold
  // them.
  static void Pool(uint32_t player, int16_t points) { gResearchPointPool[player][0] = points; }

  static void InProgress(uint32_t type, uint32_t attribute, int32_t points, int32_t target, int32_t priority) {
    SetResearchPoints(PLAYER_GER, type, attribute, points);
    SetAiResearchTarget(PLAYER_GER, type, attribute, target);
    gAiResearchPriority[PLAYER_GER][type][attribute] = priority;
  }
};

// Both purchases stop at the step limit, not at the target. Armor holds 1 and may buy 2, infantry
// holds 2 and may buy 3, so infantry ends at 5 although its target is 3.
TEST_F(ComputerResearch, ResearchesInProgressAreKeptUpByPriorityWithinTheBudget) {
  InProgress(UNIT_INFANTRY, ATTR_LAND_ATTACK, 2, 3, 50);
  InProgress(UNIT_ARMOR, ATTR_LAND_ATTACK, 1, 2, 70);
  InProgress(UNIT_ARTILLERY, ATTR_LAND_ATTACK, 1, 1, 90);  // at its target already
  // This has the highest priority of the four, so if the base level of 0 were ignored it would
  // take budget ahead of armor.
  InProgress(UNIT_HEAVY_BOMBER, ATTR_LAND_ATTACK, 1, 5, 99);
  gResearchBase[UNIT_HEAVY_BOMBER][ATTR_LAND_ATTACK] = 0;  // cannot be researched
  // More points than the budget of 10, so the pool never limits the first two parts of this test.
  Pool(PLAYER_GER, 20);
  AiTurnWords w = Words(10);
  EXPECT_EQ(AiSpendResearch(PLAYER_GER, 10, w), 2 + 3);
  EXPECT_EQ(GetResearchPoints(PLAYER_GER, UNIT_ARMOR, ATTR_LAND_ATTACK), 1 + 2);
  EXPECT_EQ(GetResearchPoints(PLAYER_GER, UNIT_INFANTRY, ATTR_LAND_ATTACK), 2 + 3);
  EXPECT_EQ(GetResearchPoints(PLAYER_GER, UNIT_ARTILLERY, ATTR_LAND_ATTACK), 1);
  EXPECT_EQ(GetResearchPoints(PLAYER_GER, UNIT_HEAVY_BOMBER, ATTR_LAND_ATTACK), 1);
  // The word starts at 10 and falls by the 5 steps bought.
  EXPECT_EQ(AiWordPoints(w, AI_PROD_WORD_LEFT), 5);

  // A budget of 3: two steps of the first, one of the second.
  SetUp();
  InProgress(UNIT_INFANTRY, ATTR_LAND_ATTACK, 2, 3, 50);
  InProgress(UNIT_ARMOR, ATTR_LAND_ATTACK, 1, 2, 70);
  Pool(PLAYER_GER, 20);
  w = Words(10);
  // Armor, at priority 70, takes its full limit of 2, which leaves 1 of the budget for infantry: 2
  // + 1 = 3 points.
  EXPECT_EQ(AiSpendResearch(PLAYER_GER, 3, w), 3);
  EXPECT_EQ(GetResearchPoints(PLAYER_GER, UNIT_INFANTRY, ATTR_LAND_ATTACK), 3);
  // The word falls by what was bought, independently of the budget argument: 10 - 3 = 7, although
  // the call was allowed just 3.
  EXPECT_EQ(AiWordPoints(w, AI_PROD_WORD_LEFT), 7);

  // Without research points to spend nothing is bought and nothing paid.
  SetUp();
  // Pool is not called after this SetUp, so a budget of 10 and an open target have no research
  // points behind them.
  InProgress(UNIT_ARMOR, ATTR_LAND_ATTACK, 1, 2, 70);
  w = Words(10);
  EXPECT_EQ(AiSpendResearch(PLAYER_GER, 10, w), 0);
  EXPECT_EQ(AiWordPoints(w, AI_PROD_WORD_LEFT), 10);
}

TEST_F(ComputerResearch, OnTheFirstTurnEveryResearchInProgressGetsATargetAndTopPriority) {
  gTurn = 1;
  InProgress(UNIT_ARMOR, ATTR_SPEED, 1, 0, 0);
  // Infantry starts with the higher priority, so armor can come first only if the first turn
  // replaces armor's 0.
  InProgress(UNIT_INFANTRY, ATTR_LAND_ATTACK, 1, 0, 500);
  // A single point in the pool can pay for one research only, which makes the order visible in the
  // result.
  Pool(PLAYER_GER, 1);
  AiTurnWords w = Words(10);
  EXPECT_EQ(AiSpendResearch(PLAYER_GER, 10, w), 1);
  // The target was 0 and becomes 2, one above the level of 1 that SetUp gives.
  EXPECT_EQ(AiResearchTarget(PLAYER_GER, UNIT_ARMOR, ATTR_SPEED), 2);
  EXPECT_EQ(gAiResearchPriority[PLAYER_GER][UNIT_ARMOR][ATTR_SPEED], 9999);
  EXPECT_EQ(GetResearchPoints(PLAYER_GER, UNIT_ARMOR, ATTR_SPEED), 2) << "9999 goes before 500";
}

TEST_F(ComputerResearch, TheNewResearchIsTheListsBestByPriorityPostureAndConditions) {
  struct Record {
    int16_t priority;
    uint32_t type;
    uint16_t posture;
    int16_t maxLevel;
    std::vector<AiResearchCondition> conditions;
  };
  struct Case {
    const char* what;
    // The order matters: it is the order in the scenario's list, which decides between equals and
    // enters the stored priority.
    std::vector<Record> records;
    uint8_t advancesOfFirst;
    uint32_t chosen;           // unit type researched, 0 none
    // The expected value is the final priority times 100, minus the record's place counted from 0,
    // plus 99. Priority 30 in second place gives 3000 - 1 + 99 = 3098; priority 20 in first place
    // gives 2099.
    int32_t storedPriority;
  };
  // The Soviet armor Land attack stands at 4 (ours at 1).
  const AiResearchCondition sovietArmor{UNIT_ARMOR, ATTR_LAND_ATTACK, 1, PLAYER_SOV};
  const AiResearchCondition ownArmor{UNIT_ARMOR, ATTR_LAND_ATTACK, 1, PLAYER_GER};
  // In the urging case the Soviet level leads by 3 with a condition value of 1, and the expected
  // urge is 10 x 2. That lifts armor from 10 to 30, past the infantry's 20. In the last case the
  // same condition cannot rescue a priority of 0.
  const std::vector<Case> cases = {
      {"the higher priority", {{20, UNIT_INFANTRY, 0, 9, {}}, {30, UNIT_ARMOR, 0, 9, {}}}, 0, UNIT_ARMOR,
       30 * 100 - 1 + 99},
      {"levels gained lower the base", {{30, UNIT_INFANTRY, 0, 9, {}}, {20, UNIT_ARMOR, 0, 9, {}}}, 3, UNIT_ARMOR,
       20 * 100 - 1 + 99},
      {"first of equals", {{20, UNIT_INFANTRY, 0, 9, {}}, {20, UNIT_ARMOR, 0, 9, {}}}, 0, UNIT_INFANTRY,
       20 * 100 + 99},
      {"another posture", {{20, UNIT_INFANTRY, 50, 9, {}}, {10, UNIT_ARMOR, 49, 9, {}}}, 0, UNIT_ARMOR,
       10 * 100 - 1 + 99},
      {"at its maximum level", {{20, UNIT_INFANTRY, 0, 1, {}}, {10, UNIT_ARMOR, 0, 9, {}}}, 0, UNIT_ARMOR,
       10 * 100 - 1 + 99},
      {"an enemy ahead urges it", {{20, UNIT_INFANTRY, 0, 9, {}}, {10, UNIT_ARMOR, 0, 9, {sovietArmor}}}, 0,
       UNIT_ARMOR, (10 + 10 * 2) * 100 - 1 + 99},
      {"the own level is no urge", {{20, UNIT_INFANTRY, 0, 9, {}}, {10, UNIT_ARMOR, 0, 9, {ownArmor}}}, 0,
       UNIT_INFANTRY, 20 * 100 + 99},
      {"priority 0 is never chosen", {{0, UNIT_INFANTRY, 0, 9, {sovietArmor}}, {-5, UNIT_ARMOR, 0, 9, {}}}, 0, 0,
       0},
  };
  for (const Case& c : cases) {
    SetUp();
    // A record for posture 50 must be passed over at 49, while records for 49 and for 0 are
    // accepted.
    gAiPosture[PLAYER_GER] = 49;
    SetUnitLevel(PLAYER_SOV, UNIT_ARMOR, ATTR_LAND_ATTACK, 4);
    gResearchAdvances[PLAYER_GER][c.records[0].type][ATTR_LAND_ATTACK] = c.advancesOfFirst;
    for (const Record& r : c.records) {
      // The cast turns -5 into a large unsigned number, so the last case also checks that the list
      // still treats it as negative.
      const int32_t k = AddAiResearchEntry(PLAYER_GER, static_cast<uint16_t>(r.priority), r.type, ATTR_LAND_ATTACK,
                                           r.posture, static_cast<uint16_t>(r.maxLevel));
      for (const AiResearchCondition& cond : r.conditions) {
        AddAiResearchCondition(k, static_cast<uint16_t>(cond.player), cond.unitType, cond.attribute,
                               static_cast<uint16_t>(cond.value));
      }
    }
    // One point and a budget of one: the winner gets exactly 1 and nothing remains for a second
    // choice.
    Pool(PLAYER_GER, 1);
    AiTurnWords w = Words(1);
    EXPECT_EQ(AiSpendResearch(PLAYER_GER, 1, w), c.chosen != 0 ? 1 : 0) << c.what;
    // The loser is checked too, since a record that was merely considered must keep its points,
    // target and priority at 0.
    for (uint32_t t : {UNIT_INFANTRY, UNIT_ARMOR}) {
      const bool chosen = t == c.chosen;
      EXPECT_EQ(GetResearchPoints(PLAYER_GER, t, ATTR_LAND_ATTACK), chosen ? 1 : 0) << c.what << " type " << t;
      EXPECT_EQ(AiResearchTarget(PLAYER_GER, t, ATTR_LAND_ATTACK), chosen ? 2 : 0) << c.what << " type " << t;
      EXPECT_EQ(gAiResearchPriority[PLAYER_GER][t][ATTR_LAND_ATTACK], chosen ? c.storedPriority : 0) << c.what;
    }
    // Pairs with the SetUp at the top of the loop. The framework runs TearDown once more after the
    // last case, so it has to bear being called twice.
    TearDown();
  }
}

TEST_F(ComputerResearch, WithoutABudgetNoNewResearchIsStarted) {
  AddAiResearchEntry(PLAYER_GER, 20, UNIT_INFANTRY, ATTR_LAND_ATTACK, 0, 9);
  Pool(PLAYER_GER, 5);
  AiTurnWords w = Words(0);
  EXPECT_EQ(AiSpendResearch(PLAYER_GER, 0, w), 0);
  EXPECT_EQ(GetResearchPoints(PLAYER_GER, UNIT_INFANTRY, ATTR_LAND_ATTACK), 0);
  EXPECT_EQ(AiWordPoints(w, AI_PROD_WORD_LEFT), 0);
  // With a budget the step limit is bought, capped by the budget.
  SetResearchPoints(PLAYER_GER, UNIT_INFANTRY, ATTR_LAND_ATTACK, 2);  // limit 3
  SetAiResearchTarget(PLAYER_GER, UNIT_INFANTRY, ATTR_LAND_ATTACK, 1);
  w = Words(2);
  // The limit for 2 held points is 3, but the budget of 2 is smaller: 2 + 2 = 4. The pool still
  // has its 5 points because the first call spent none.
  EXPECT_EQ(AiSpendResearch(PLAYER_GER, 2, w), 2);
  EXPECT_EQ(GetResearchPoints(PLAYER_GER, UNIT_INFANTRY, ATTR_LAND_ATTACK), 4);
}

TEST_F(ComputerResearch, BoughtResearchIsPaidWithSuppliesAndRisesOnlyByWhatWasPaid) {
  struct Case {
    const char* what;
    bool banks;
    bool suppliesRequired;
    uint32_t banked;
    int32_t supplyUnits;  // single supply units of Germany in its home area 66
    int32_t points;       // after buying toward 5 from 1
    uint32_t bankedAfter;
    int32_t unitsAfter;
  };
  // Two steps cost two supplies, from the bank (5 to 3) or as units (3 to 1). With a single supply
  // not even one step is bought and the supply stays.
  const std::vector<Case> cases = {
      {"from the bank, capped at 2 x 1 + 1", true, true, 5, 0, 3, 3, 0},
      {"the bank is short", true, true, 1, 0, 1, 1, 0},
      {"no supplies required", true, false, 0, 0, 3, 0, 0},
      {"supply units of the home area", false, true, 0, 3, 3, 0, 1},
      {"too few supply units", false, true, 0, 1, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    Area(66, PLAYER_GER, 2);
    for (int32_t i = 0; i < c.supplyUnits; ++i) Unit(UNIT_SUPPLY, PLAYER_GER, 66);
    // Run after the units are placed, so that the area's status takes in the new supply units
    // before the purchase looks for them.
    RecomputeAreaStatus(0);
    gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = c.banks ? 1 : 0;
    // This option is kept in the words of PLAYER_NONE, not in Germany's, and its sense is the
    // reverse of the case's field.
    gPlayers[PLAYER_NONE].words[OPTION_NO_SUPPLIES_REQUIRED] = c.suppliesRequired ? 0 : 1;
    gBankedSupply[PLAYER_GER] = c.banked;
    SetResearchPoints(PLAYER_GER, UNIT_ARMOR, ATTR_SPEED, 1);
    // The return value is the number of steps bought, 3 - 1 = 2 at best, and not the points held
    // afterwards.
    EXPECT_EQ(AiBuyResearch(PLAYER_GER, UNIT_ARMOR, ATTR_SPEED, 5), c.points - 1) << c.what;
    EXPECT_EQ(GetResearchPoints(PLAYER_GER, UNIT_ARMOR, ATTR_SPEED), c.points) << c.what;
    EXPECT_EQ(gBankedSupply[PLAYER_GER], c.bankedAfter) << c.what;
    EXPECT_EQ(static_cast<int32_t>(UnitsIn(66, PLAYER_GER, UNIT_SUPPLY).size()), c.unitsAfter) << c.what;
    TearDown();
  }
}

}  // namespace
