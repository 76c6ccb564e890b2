/*
 * Checks how a nation's factory multiplier is worked out from its list of conditional rules. A
 * test fills the rule arrays in the global nation record, runs ApplyFactoryMultipliers and reads
 * the result back from the same record. The largest value whose condition holds wins, and 1 stands
 * when none does. The evaluation also has side effects that the tests follow over several calls:
 * it can rewrite a rule, reset a player's slow production and report a changed multiplier.
 */
#include "rules/economy/factory_multipliers.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "tests/rules/economy_fixture.h"

namespace {

constexpr uint32_t N = 2;  // the nation under test, controlled by Germany

class FactoryMultipliers : public EconomyMap {
 protected:
  void SetUp() override {
    EconomyMap::SetUp();
    // Takes in nations 9 and 10, which the tests below also use.
    gNationCount = 12;
    std::u16string name = u"Austria";
    std::copy(name.begin(), name.end(), gNationNames[N]);
    gNations[N].controller = PLAYER_GER;
  }
  // Appends a rule at the next free index. Only the listed parameters are written, so the rest of
  // the row must already be zero.
  void Rule(int32_t value, uint16_t kind, std::initializer_list<int16_t> params) {
    NationRecord& n = gNations[N];
    const int16_t r = n.facMultCount++;
    n.facMultValues[r] = value;
    n.facMultKinds[r] = kind;
    int k = 0;
    for (int16_t p : params) n.facMultParams[r][k++] = p;
  }
  void ClearRules() {
    NationRecord& n = gNations[N];
    n.facMultCount = 0;
    // Resetting the count alone is not enough, as Rule doesn't clear its row. After the case with
    // areas {5, 2}, the case with no areas would still find both and give 1 where it expects 4.
    std::memset(n.facMultParams, 0, sizeof n.facMultParams);
  }
};

// Each case has a single rule of value 4, so 4 means its condition held and 1 that it did not.
TEST_F(FactoryMultipliers, EachKindOfCondition) {
  struct Case {
    const char* name;
    uint16_t kind;
    std::initializer_list<int16_t> params;
    void (*setup)();
    int32_t expected;
  };
  const Case cases[] = {
      {"no condition holds: 1", 1, {1950}, [] {}, 1},
      {"year reached", 1, {1940}, [] {}, 4},
      {"belligerent", 2, {}, [] { gNations[N].hostile = 1; }, 4},
      {"not belligerent", 2, {}, [] {}, 1},
      {"at war with a listed player", 3, {0, 3, 4}, [] { gNations[N].atWar[4] = 1; }, 4},
      {"at war only with an unlisted player", 3, {3}, [] { gNations[N].atWar[4] = 1; }, 1},
      {"controller attacked by a listed player",
       4, {4}, [] { gPlayerStates[PLAYER_GER].attackedBy[4] = 1; }, 4},
      {"controller holds none of the areas", 5, {5, 6}, [] {}, 4},
      {"controller holds one of the areas", 5, {5, 2}, [] {}, 1},
      {"no areas listed: always", 5, {}, [] {}, 4},
      {"nation P0 at war with player P1", 7, {9, 1}, [] { gNations[9].atWar[1] = 1; }, 4},
      {"nation P0 at peace with player P1", 7, {9, 1}, [] {}, 1},
      {"kind 0: always", 0, {}, [] {}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearRules();
    // The setups write to globals that outlast their case, so all they can touch is cleared before
    // the next one runs.
    gNations[N].hostile = 0;
    std::memset(gNations[N].atWar, 0, sizeof gNations[N].atWar);
    std::memset(gNations[9].atWar, 0, sizeof gNations[9].atWar);
    std::memset(gPlayerStates[PLAYER_GER].attackedBy, 0, sizeof gPlayerStates[PLAYER_GER].attackedBy);
    c.setup();
    Rule(4, c.kind, c.params);
    ApplyFactoryMultipliers();
    EXPECT_EQ(gNations[N].factoryMultiplier, c.expected);
  }
}

// The 9 is the largest value but needs the year 1999, so it must not count. The two valid rules
// are then tried as 3, 2 and as 2, 3, which rules out both first wins and last wins.
TEST_F(FactoryMultipliers, LargestHoldingValueWinsWhateverTheOrder) {
  Rule(3, 0, {});
  Rule(2, 0, {});
  Rule(9, 1, {1999});
  ApplyFactoryMultipliers();
  EXPECT_EQ(gNations[N].factoryMultiplier, 3);
  ClearRules();
  Rule(2, 0, {});
  Rule(3, 0, {});
  ApplyFactoryMultipliers();
  EXPECT_EQ(gNations[N].factoryMultiplier, 3);
}

// Kind 6 takes three evaluations. While areas 1 and 2 are held it gives nothing; the one that
// finds area 2 lost clears the slow production and still gives 1; the next gives 3.
TEST_F(FactoryMultipliers, SlowProductionSwitchEndsOnALostArea) {
  gSlowProd.value[PLAYER_GER] = 2;
  gSlowProd.counter[PLAYER_GER] = 1;
  Rule(3, 6, {1, 2});
  ApplyFactoryMultipliers();
  EXPECT_EQ(gNations[N].factoryMultiplier, 1) << "areas held: the rule adds nothing";
  EXPECT_EQ(gSlowProd.value[PLAYER_GER], 2);

  gAreas[2].owner = PLAYER_UN;
  ApplyFactoryMultipliers();
  EXPECT_EQ(gNations[N].factoryMultiplier, 1) << "the switching evaluation adds nothing";
  EXPECT_EQ(gSlowProd.value[PLAYER_GER], 0);
  EXPECT_EQ(gSlowProd.counter[PLAYER_GER], 0);
  // The rule itself is rewritten to kind 0, which holds without a condition, so from now on it no
  // longer looks at the areas.
  EXPECT_EQ(gNations[N].facMultKinds[0], 0);

  ApplyFactoryMultipliers();
  EXPECT_EQ(gNations[N].factoryMultiplier, 3);
}

TEST_F(FactoryMultipliers, OnlyALaterChangeIsReported) {
  // Neither -1 nor 0 counts as an earlier multiplier, so moving from them to a first value reports
  // nothing.
  gNations[N].factoryMultiplier = -1;
  gNations[1].factoryMultiplier = 0;  // the map's other nations: first evaluation too
  gNations[9].factoryMultiplier = 0;
  Rule(2, 0, {});
  ApplyFactoryMultipliers();
  EXPECT_EQ(gMessageList.count, 0) << "first evaluation";
  ApplyFactoryMultipliers();
  EXPECT_EQ(gMessageList.count, 0) << "no change";
  // Edits the rule in place, so the multiplier goes from 2 to 3 and gives exactly one message and
  // one net line.
  gNations[N].facMultValues[0] = 3;
  ApplyFactoryMultipliers();
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Austria now has a factory production multiplier of 3"}));
  EXPECT_EQ(gEconomyLog.netLines.size(), 1u);
}

// The hook receives the multiplier found from the rules, here 3. Its 0 is ignored because it is
// lower, while 3 + 2 = 5 replaces it.
TEST_F(FactoryMultipliers, WarReadinessOnlyRaises) {
  gNations[10].facMultCount = 1;
  gNations[10].facMultValues[0] = 3;
  gTurnHooks.UsWarReadinessLevel = [](int32_t) { return 0; };
  ApplyFactoryMultipliers();
  EXPECT_EQ(gNations[10].factoryMultiplier, 3);
  gTurnHooks.UsWarReadinessLevel = [](int32_t m) { return m + 2; };
  ApplyFactoryMultipliers();
  EXPECT_EQ(gNations[10].factoryMultiplier, 5);
}

}  // namespace
