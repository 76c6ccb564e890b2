#include "ai/shared/estimate/combat_estimate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ai/shared/estimate/estimate_workers.h"
#include "game/records/unit_slots.h"
#include "game/state/state_queries.h"
#include "rules/combat/battle_driver.h"
#include "rules/combat/capture.h"
#include "rules/hooks/ai_hooks.h"
#include "tests/rules/combat/combat_fixture.h"

namespace {

constexpr uint32_t kFront = 2;  // Soviet land, nation 8
constexpr uint32_t kSea = 3;
constexpr uint32_t kHome = 1;   // German land

struct Estimate {
  int32_t result = -99;
  int32_t defenderLoss = -99;
  int32_t attackerLoss = -99;
  bool operator==(const Estimate&) const = default;
};

Estimate Ask(uint32_t attacker, uint32_t area, int32_t stop = 0, uint32_t kind = 0, uint32_t defenderArea = 0,
             const std::vector<uint32_t>& extras = {}) {
  Estimate e;
  gEstimateStrikeMode = kind;
  e.result = EstimateCombat(attacker, area, &e.defenderLoss, &e.attackerLoss, defenderArea,
                            extras.empty() ? 0 : static_cast<int32_t>(extras.size()),
                            extras.empty() ? nullptr : extras.data(), stop);
  gEstimateStrikeMode = 0;
  return e;
}

std::ostream& operator<<(std::ostream& os, const Estimate& e) {
  return os << "{" << e.result << ", " << e.defenderLoss << ", " << e.attackerLoss << "}";
}

class CombatEstimate : public CombatMap {
 protected:
  void SetUp() override {
    CombatMap::SetUp();
    ResetAiHooks();
    InstallCombatEstimate();
    gEstimateStrikeMode = 0;
    ++gEstimateCacheGeneration;  // nothing of another test is served
    gTurn = 3;
    for (uint32_t p = 1; p < PLAYER_COUNT; ++p) gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] = 1;
    gPlayers[PLAYER_NONE].words[OPTION_NO_SUPPLIES_REQUIRED] = 1;
  }
  void TearDown() override {
    SetEstimateThreads(0);
    ResetAiHooks();
    CombatMap::TearDown();
  }

  // Nobody can hit anybody: the survivors alone decide.
  static void NoAttackValues() {
    for (uint32_t t = 1; t <= 21; ++t) {
      for (uint32_t a = ATTR_AIR_ATTACK; a <= ATTR_TORPEDO_ATTACK; ++a) SetTypeValue(t, a, 0);
    }
  }

  static std::vector<uint32_t> Place(uint32_t type, uint32_t owner, uint32_t area, int n) {
    std::vector<uint32_t> ids;
    for (int i = 0; i < n; ++i) ids.push_back(Fighting(type, owner, area));
    return ids;
  }

  static void Clear(uint32_t area) {
    uint32_t ids[2000];
    const uint32_t n = UnitsInArea(area, ids, 2000, 0, 0);
    for (uint32_t i = 0; i < n; ++i) DeleteUnit(ids[i], false, false);
  }

  // A German armor that always destroys a Soviet militia at range 2 and the
  // militia that cannot answer (Land attack 40 against Evasion 1, Cost 1).
  static void OneShotTypes() {
    NoAttackValues();
    SetTypeValue(UNIT_ARMOR, ATTR_LAND_ATTACK, 40);
    SetTypeValue(UNIT_MILITIA, ATTR_EVASION, 1);
  }
};

// Worked battles in which nobody can hit: the run is won when the attacker's
// counted survivors are at least one and at least the factor (2, 3 on rough
// land, one more with a fort) times the defender's.
TEST_F(CombatEstimate, SurvivorCountsAndTheTerrainFactorDecideEveryRun) {
  NoAttackValues();
  struct Case {
    uint32_t kind;
    int16_t fort;
    int attackers;
    int defenders;
    uint32_t attackerType;
    int32_t expected;
  };
  const Case cases[] = {
      {2, 0, 2, 1, UNIT_INFANTRY, 100}, {2, 0, 1, 1, UNIT_INFANTRY, 0},  {4, 0, 3, 1, UNIT_ARMOR, 100},
      {4, 0, 2, 1, UNIT_ARMOR, 0},      {5, 1, 4, 1, UNIT_MILITIA, 100}, {5, 1, 3, 1, UNIT_MILITIA, 0},
      {2, 1, 3, 1, UNIT_AIRBORNE, 100}, {2, 1, 2, 1, UNIT_AIRBORNE, 0},  {2, 0, 1, 0, UNIT_INFANTRY, 100},
      {2, 0, 3, 0, UNIT_ARTILLERY, 0},  // artillery is no survivor that counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " fort " << c.fort << " " << c.attackers << " v "
                                    << c.defenders);
    gAreas[kFront].kind = c.kind;
    gAreas[kFront].fort = c.fort;
    Place(c.attackerType, PLAYER_GER, kFront, c.attackers);
    Place(UNIT_INFANTRY, PLAYER_SOV, kFront, c.defenders);
    EXPECT_EQ(Ask(PLAYER_GER, kFront), (Estimate{c.expected, 0, 0}));
    Clear(kFront);
  }
}

TEST_F(CombatEstimate, AtSeaHeavyFleetsCountTwiceAndAirGroupsOnlyAboard) {
  NoAttackValues();
  Place(UNIT_HEAVY_FLEET, PLAYER_GER, kSea, 1);
  Place(UNIT_LIGHT_FLEET, PLAYER_UN, kSea, 1);
  EXPECT_EQ(Ask(PLAYER_GER, kSea).result, 100);  // 2 against 1
  Clear(kSea);
  Place(UNIT_LIGHT_FLEET, PLAYER_GER, kSea, 1);
  Place(UNIT_HEAVY_FLEET, PLAYER_UN, kSea, 1);
  EXPECT_EQ(Ask(PLAYER_GER, kSea).result, 0);  // 1 against 2
  // A carrier with its air group aboard counts 2 against one light fleet.
  Clear(kSea);
  const uint32_t carrier = Fighting(UNIT_CARRIER_FLEET, PLAYER_GER, kSea);
  const uint32_t group = Fighting(UNIT_CARRIER_AIRGROUP, PLAYER_GER, kSea);
  Place(UNIT_LIGHT_FLEET, PLAYER_UN, kSea, 1);
  EXPECT_EQ(Ask(PLAYER_GER, kSea).result, 0) << "the air group is not aboard";
  LoadOnto(carrier, group);
  EXPECT_EQ(Ask(PLAYER_GER, kSea).result, 100);
}

TEST_F(CombatEstimate, NoEnemyToFightGivesNothing) {
  Place(UNIT_INFANTRY, PLAYER_GER, kHome, 2);
  EXPECT_EQ(Ask(PLAYER_GER, kHome), (Estimate{0, 0, 0})) << "own land without enemies";
  Place(UNIT_HEAVY_FLEET, PLAYER_GER, kSea, 1);
  EXPECT_EQ(Ask(PLAYER_GER, kSea), (Estimate{0, 0, 0})) << "a sea without enemies";
  EXPECT_EQ(Ask(PLAYER_GER, 0), (Estimate{0, 0, 0}));
  EXPECT_EQ(Ask(PLAYER_GER, kFront, 0, 9), (Estimate{0, 0, 0})) << "no such attack kind";
}

// The armor destroys the militia in every run: the defender loses a whole
// damage point (100) on average, the attacker nothing.
TEST_F(CombatEstimate, AWorkedBattleWithACertainOutcome) {
  OneShotTypes();
  Fighting(UNIT_ARMOR, PLAYER_GER, kFront);
  Fighting(UNIT_MILITIA, PLAYER_SOV, kFront);
  EXPECT_EQ(Ask(PLAYER_GER, kFront), (Estimate{100, 100, 0}));
  int32_t d = 0;
  int32_t a = 0;
  EXPECT_EQ(SimulateBattle(PLAYER_GER, kFront, &d, &a, 0, -1, nullptr, 42), 100);
  EXPECT_EQ(d, 100);
  EXPECT_EQ(a, 0);
}

// Reversed: the attacker's militia dies in every run. With the stop flag
// the first lost run ends the estimate: its loss is the first run's over the
// full 25 runs.
TEST_F(CombatEstimate, TheStopFlagEndsAtTheFirstLostRun) {
  OneShotTypes();
  Fighting(UNIT_MILITIA, PLAYER_GER, kFront);
  Fighting(UNIT_ARMOR, PLAYER_SOV, kFront);
  EXPECT_EQ(Ask(PLAYER_GER, kFront, 0), (Estimate{0, 0, 100}));
  EXPECT_EQ(Ask(PLAYER_GER, kFront, 1), (Estimate{0, 0, 100 / ESTIMATE_RUNS_COMPUTER}));
}

TEST_F(CombatEstimate, TheAttackersAlliesFightOnItsSide) {
  NoAttackValues();
  Fighting(UNIT_INFANTRY, PLAYER_GER, kFront);
  Fighting(UNIT_INFANTRY, PLAYER_JAP, kFront);
  Fighting(UNIT_INFANTRY, PLAYER_SOV, kFront);
  EXPECT_EQ(Ask(PLAYER_GER, kFront).result, 100) << "two against one";
}

TEST_F(CombatEstimate, ExtraUnitsJoinAndWarshipsBesideTheCoastBombard) {
  OneShotTypes();
  Fighting(UNIT_MILITIA, PLAYER_SOV, kFront);
  const uint32_t armor = Fighting(UNIT_ARMOR, PLAYER_GER, kHome);
  EXPECT_EQ(Ask(PLAYER_GER, kFront), (Estimate{0, 0, 0})) << "nothing of Germany's in the area";
  EXPECT_EQ(Ask(PLAYER_GER, kFront, 0, 0, 0, {armor}), (Estimate{100, 100, 0}));
  // A heavy fleet in the sea beside the area shells the militia at range 2.
  NoAttackValues();
  SetTypeValue(UNIT_HEAVY_FLEET, ATTR_LAND_ATTACK, 40);
  Fighting(UNIT_INFANTRY, PLAYER_GER, kFront);
  const uint32_t ship = Fighting(UNIT_HEAVY_FLEET, PLAYER_GER, kSea);
  EXPECT_GT(Ask(PLAYER_GER, kFront).defenderLoss, 0);
  gUnits[ship].takenAreaFlag = 1;
  EXPECT_EQ(Ask(PLAYER_GER, kFront).defenderLoss, 0) << "a ship that attacked this turn stays out";
  gUnits[ship].takenAreaFlag = 0;
  EXPECT_EQ(Ask(PLAYER_GER, kFront, 0, ATTACK_FACTORIES).defenderLoss, 0) << "only a general attack";
}

// A person's repeated question about an unchanged attack is answered from
// the cache of its attack kind; a change on either side, a turn start or a
// computer attacker asks the battles again.
TEST_F(CombatEstimate, APersonsRepeatedQuestionIsAnsweredFromTheCache) {
  gPlayers[PLAYER_GER].words[OPTION_COMPUTER_CONTROLLED] = 0;
  OneShotTypes();
  Fighting(UNIT_ARMOR, PLAYER_GER, kFront);
  const uint32_t militia = Fighting(UNIT_MILITIA, PLAYER_SOV, kFront);
  const Estimate first = Ask(PLAYER_GER, kFront);
  EXPECT_EQ(first, (Estimate{100, 100, 0}));
  EXPECT_EQ(Ask(PLAYER_GER, kFront, 0, ATTACK_RESOURCES), first) << "each attack kind has its own entry";
  // Unseen by the cache: the armor's attack goes. The answer stays.
  SetTypeValue(UNIT_ARMOR, ATTR_LAND_ATTACK, 0);
  EXPECT_EQ(Ask(PLAYER_GER, kFront), first);
  EXPECT_EQ(Ask(PLAYER_GER, kFront, 0, ATTACK_RESOURCES), first);

  gUnits[militia].experience = 1;  // the defender changed: one against one now
  EXPECT_EQ(Ask(PLAYER_GER, kFront), (Estimate{0, 0, 0}));
  SetTypeValue(UNIT_ARMOR, ATTR_LAND_ATTACK, 40);
  EXPECT_EQ(Ask(PLAYER_GER, kFront), (Estimate{0, 0, 0})) << "served again";
  Fighting(UNIT_INFANTRY, PLAYER_GER, kFront);  // a unit of the attacker moved in
  EXPECT_EQ(Ask(PLAYER_GER, kFront), (Estimate{100, 100, 0}));
  SetTypeValue(UNIT_ARMOR, ATTR_LAND_ATTACK, 0);
  ++gEstimateCacheGeneration;  // a turn start
  EXPECT_EQ(Ask(PLAYER_GER, kFront), (Estimate{100, 0, 0}));
  SetTypeValue(UNIT_ARMOR, ATTR_LAND_ATTACK, 40);
  gPlayers[PLAYER_GER].words[OPTION_COMPUTER_CONTROLLED] = 1;
  EXPECT_EQ(Ask(PLAYER_GER, kFront), (Estimate{100, 100, 0})) << "a computer attacker always asks again";
}

// While a real attack is fought every estimate of every attack kind answers
// 0; the block is lifted however the attack ends.
TEST_F(CombatEstimate, RealAttacksBlockEveryEstimateUntilTheyEnd) {
  OneShotTypes();
  Fighting(UNIT_ARMOR, PLAYER_GER, kFront);
  Fighting(UNIT_MILITIA, PLAYER_SOV, kFront);
  static std::vector<Estimate> during;
  during.clear();
  gCombatHooks.ShowBattleUnitBox = [](uint32_t area) {
    if (area == 0) return;
    for (uint32_t kind = 0; kind <= ATTACK_RESOURCES; ++kind) during.push_back(Ask(PLAYER_GER, kFront, 0, kind));
  };
  EXPECT_EQ(Ask(PLAYER_GER, kFront), (Estimate{100, 100, 0}));
  const uint32_t outsider = Fighting(UNIT_INFANTRY, PLAYER_UN, kHome);
  (void)outsider;
  AttackArea(kFront, PLAYER_UN, PLAYER_SOV, 0);  // refused: not the current player
  EXPECT_EQ(gRealAttacksRunning, 0u);
  EXPECT_EQ(Ask(PLAYER_GER, kFront).result, 100);

  AttackArea(kFront, PLAYER_GER, PLAYER_SOV, 0);
  ASSERT_EQ(during.size(), 6u);
  for (const Estimate& e : during) EXPECT_EQ(e, (Estimate{0, 0, 0}));
  EXPECT_EQ(gRealAttacksRunning, 0u);
}

TEST_F(CombatEstimate, InstantDefendersCountAndAreGoneAfterwards) {
  NoAttackValues();
  gAreas[kFront].population = 2;
  gInstantUnitRules.count = 1;
  gInstantUnitRules.entries[0] = InstantUnitRule{0, 8, static_cast<int32_t>(UNIT_MILITIA), 1, 0, 9};
  Place(UNIT_INFANTRY, PLAYER_GER, kFront, 3);
  const uint32_t count = gUnitCount;
  const uint32_t freeHead = gUnitFreeHead;
  const std::unique_ptr<UnitRecord[]> before(new UnitRecord[UNIT_SLOTS]);
  std::memcpy(before.get(), gUnits, sizeof(UnitRecord) * UNIT_SLOTS);

  EXPECT_EQ(Ask(PLAYER_GER, kFront).result, 0) << "3 against 2 raised militia";
  int32_t d = 0;
  int32_t a = 0;
  EXPECT_EQ(SimulateBattle(PLAYER_GER, kFront, &d, &a, 0, -1, nullptr, 42), 0);
  EXPECT_EQ(gUnitCount, count);
  EXPECT_EQ(gUnitFreeHead, freeHead);
  for (uint32_t id = 0; id < UNIT_SLOTS; ++id) {
    const auto* x = reinterpret_cast<const uint8_t*>(&before[id]);
    const auto* y = reinterpret_cast<const uint8_t*>(&gUnits[id]);
    size_t off = 0;
    while (off < sizeof(UnitRecord) && x[off] == y[off]) ++off;
    ASSERT_EQ(off, sizeof(UnitRecord)) << "unit " << id << " differs at byte " << off;
  }
  EXPECT_EQ(gInstantUnitRules.entries[0].unitsRemaining, 9);

  // The plan is what the rules raise.
  const std::vector<InstantUnitOrder> plan = PlanInstantUnits(8, PLAYER_GER, kFront, false);
  ASSERT_EQ(plan.size(), 1u);
  EXPECT_EQ(plan[0].count, 2u);
  CreateInstantUnits(8, PLAYER_GER, kFront, true, false);
  EXPECT_EQ(CountUnits(PLAYER_SOV, kFront, UNIT_MILITIA), 2);

  gInstantUnitRules.count = 0;
  Clear(kFront);
  Place(UNIT_INFANTRY, PLAYER_GER, kFront, 3);
  EXPECT_EQ(Ask(PLAYER_GER, kFront).result, 100) << "without the rule the area is empty";
}

// The runs are spread over worker threads; the answer is the same for any
// number of them, with and without the stop flag.
TEST_F(CombatEstimate, TheAnswerDoesNotDependOnTheNumberOfThreads) {
  gPlayers[PLAYER_NONE].words[OPTION_NO_SUPPLIES_REQUIRED] = 0;
  static constexpr uint32_t kMix[10] = {5, 5, 5, 5, 5, 8, 8, 9, 10, 4};
  for (uint32_t owner : {PLAYER_GER, PLAYER_SOV}) {
    for (int i = 0; i < 60; ++i) Fighting(kMix[i % 10], owner, kFront);
  }
  static constexpr uint32_t kFleet[10] = {16, 12, 1, 13, 13, 14, 14, 14, 15, 2};
  for (uint32_t owner : {PLAYER_GER, PLAYER_UN}) {
    for (int i = 0; i < 20; ++i) Fighting(kFleet[i % 10], owner, kSea);
  }
  gPlayers[PLAYER_GER].words[OPTION_COMPUTER_CONTROLLED] = 0;
  std::vector<std::vector<Estimate>> answers;
  for (int32_t threads : {1, 3, 8}) {
    SetEstimateThreads(threads);
    std::vector<Estimate> a;
    for (uint32_t area : {kFront, kSea}) {
      ++gEstimateCacheGeneration;
      a.push_back(Ask(PLAYER_GER, area));
      a.push_back(Ask(PLAYER_GER, area, 1));
      a.push_back(Ask(PLAYER_GER, area, 0, ATTACK_AIRFIELD));
    }
    answers.push_back(a);
  }
  EXPECT_EQ(answers[0], answers[1]);
  EXPECT_EQ(answers[0], answers[2]);
  EXPECT_GT(answers[0][0].defenderLoss + answers[0][0].attackerLoss, 0) << "a real fight";
  EXPECT_GT(answers[0][3].defenderLoss + answers[0][3].attackerLoss, 0) << "a real fight at sea";
  // The mean over runs is the mean of the single runs, in any order.
  SetEstimateThreads(1);
  int64_t sum = 0;
  for (uint32_t i = 0; i < ESTIMATE_RUNS_PERSON; ++i) {
    int32_t d = 0;
    int32_t at = 0;
    gEstimateStrikeMode = 0;
    SimulateBattle(PLAYER_GER, kFront, &d, &at, 0, -1, nullptr, ESTIMATE_FIRST_SEED + i);
    sum += d;
  }
  EXPECT_EQ(sum / ESTIMATE_RUNS_PERSON, answers[0][0].defenderLoss);
}

TEST_F(CombatEstimate, ListCombatUnitsLeavesOutSupplyAndInstallations) {
  const uint32_t inf = Fighting(UNIT_INFANTRY, PLAYER_GER, kFront);
  Fighting(UNIT_SUPPLY, PLAYER_GER, kFront);
  Fighting(UNIT_FACTORY, PLAYER_SOV, kFront);
  const uint32_t fighter = Fighting(UNIT_FIGHTER, PLAYER_GER, kFront);
  const uint32_t sov = Fighting(UNIT_INFANTRY, PLAYER_SOV, kFront);
  const uint32_t jap = Fighting(UNIT_ARMOR, PLAYER_JAP, kFront);
  struct Case {
    int32_t player;
    uint32_t max;
    uint32_t mode;
    std::vector<uint32_t> expected;
  };
  const Case cases[] = {
      // The area's walk order: the newest unit first.
      {static_cast<int32_t>(PLAYER_GER), 10, 0, {fighter, inf}},
      {static_cast<int32_t>(PLAYER_GER), 1, 0, {fighter}},
      {static_cast<int32_t>(PLAYER_GER), 10, COMBAT_CLASS_AIR, {fighter}},
      {-static_cast<int32_t>(PLAYER_GER), 10, 0, {jap, sov}},
      {0, 10, COMBAT_CLASS_LAND, {jap, sov, inf}},
  };
  for (const Case& c : cases) {
    uint32_t ids[10] = {};
    const uint32_t n = ListCombatUnits(c.player, kFront, ids, c.max, c.mode);
    EXPECT_EQ(std::vector<uint32_t>(ids, ids + n), c.expected) << "player " << c.player << " mode " << c.mode;
  }
}

}  // namespace
