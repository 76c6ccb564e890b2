// The threat measures against hand-worked estimates: a scripted combat
// estimate in the rules' hook records which units each question lists and
// answers with set figures, so that the list rules, the thresholds, the
// loss-weighted score, the cache and the strike arithmetic are checked
// figure by figure; the real estimate answers the empty and the
// overwhelming attack.

#include "ai/shared/threat/threat_measures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "ai/shared/estimate/combat_estimate.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "game/state/area_status.h"
#include "rules/economy/research.h"
#include "rules/hooks/ai_hooks.h"
#include "tests/ai/shared/ai_map_fixture.h"

namespace {

// What the scripted estimate answers and what it saw.
struct Scripted {
  int32_t win = 0;
  int32_t dealt = 0;
  int32_t taken = 0;
  std::map<std::pair<uint32_t, uint32_t>, int32_t> winFor;  // (area, attacker) -> win rate
  std::vector<uint32_t> units;                               // the last list
  uint32_t mover = 0;                                        // the player on the move it saw
  int calls = 0;
};
Scripted gScripted;

int32_t ScriptedEstimate(uint32_t attacker, uint32_t area, int32_t* dealt, int32_t* taken, uint32_t, int32_t count,
                         const uint32_t* units, int32_t) {
  ++gScripted.calls;
  gScripted.mover = gCurrentPlayer;
  gScripted.units.assign(units, units + std::max(count, 0));
  *dealt = gScripted.dealt;
  *taken = gScripted.taken;
  const auto it = gScripted.winFor.find({area, attacker});
  return it != gScripted.winFor.end() ? it->second : gScripted.win;
}

// A road of German land 1 - 2 - 3 - 4 - 5 - 6 with a Soviet area 7 beside 1
// and a sea area 8 beside 1; every type has Speed 4.
class Threat : public AiMap {
 protected:
  void SetUp() override {
    AiMap::SetUp();
    gScripted = Scripted{};
    gAiHooks.EstimateCombat = ScriptedEstimate;
    for (uint32_t a = 1; a <= 6; ++a) Area(a, PLAYER_GER, 2);
    for (uint32_t a = 1; a < 6; ++a) Link(a, a + 1);
    Area(7, PLAYER_SOV, 2);
    Link(1, 7);
    Area(8, PLAYER_NONE, AREA_KIND_SEA);
    Link(1, 8);
    gCurrentPlayer = PLAYER_JAP;
  }
  void TearDown() override {
    ResetAiHooks();
    AiMap::TearDown();
  }
  static void Recount() { RecomputeAreaStatus(0); }
};

TEST_F(Threat, AttackPotentialListsWhatCanReach) {
  SetTypeValue(UNIT_AIRBORNE, ATTR_SPEED, 1);
  const uint32_t near = Unit(UNIT_INFANTRY, PLAYER_SOV, 3);   // land distance 2
  const uint32_t far = Unit(UNIT_INFANTRY, PLAYER_SOV, 6);    // 5: beyond its Speed
  const uint32_t moved = Unit(UNIT_INFANTRY, PLAYER_SOV, 2);
  gUnits[moved].movementUsed = 1;
  const uint32_t taken = Unit(UNIT_ARMOR, PLAYER_SOV, 2);
  gUnits[taken].takenAreaFlag = 1;
  Unit(UNIT_SUPPLY, PLAYER_SOV, 2);
  Unit(UNIT_HEAVY_FLEET, PLAYER_SOV, 8);                      // naval: never
  const uint32_t atSea = Unit(UNIT_INFANTRY, PLAYER_SOV, 8);  // a land unit at sea
  const uint32_t fighter = Unit(UNIT_FIGHTER, PLAYER_SOV, 5); // air distance 4 to 1
  const uint32_t para = Unit(UNIT_AIRBORNE, PLAYER_SOV, 3);   // Speed 1, but a drop at distance 2
  Unit(UNIT_HEAVY_BOMBER, PLAYER_UN, 3);                      // a ready bomber of anyone
  const uint32_t slowPara = Unit(UNIT_AIRBORNE, PLAYER_SOV, 4);  // distance 3, no bomber
  Unit(UNIT_INFANTRY, PLAYER_GER, 4);                         // another player's
  Recount();
  gScripted.win = 37;
  EXPECT_EQ(AiAttackPotential(1, PLAYER_SOV, 1), 37);
  EXPECT_EQ(gScripted.units, (std::vector<uint32_t>{near, fighter, para}));
  EXPECT_EQ(gScripted.mover, PLAYER_SOV) << "the player is taken as the one on the move while it runs";
  EXPECT_EQ(gCurrentPlayer, PLAYER_JAP) << "and the one on the move is restored";
  (void)far;
  (void)atSea;
  (void)slowPara;
}

TEST_F(Threat, OnlyThePlayerOnTheMoveHasItsUnitsMoveChecked) {
  const uint32_t hurt = Unit(UNIT_INFANTRY, PLAYER_SOV, 2);
  gUnits[hurt].damage = 1;  // its move check fails
  const uint32_t fit = Unit(UNIT_INFANTRY, PLAYER_SOV, 3);
  Recount();
  struct Case {
    uint32_t mover;
    std::vector<uint32_t> listed;
  };
  const Case cases[] = {{PLAYER_SOV, {fit}}, {PLAYER_JAP, {hurt, fit}}};
  for (const Case& c : cases) {
    gCurrentPlayer = c.mover;
    AiAttackPotential(1, PLAYER_SOV, 1);
    EXPECT_EQ(gScripted.units, c.listed) << "player on the move " << c.mover;
    EXPECT_EQ(gCurrentPlayer, c.mover);
  }
}

TEST_F(Threat, LossWeightedScoreAndThresholds) {
  gScripted.win = 50;
  gScripted.dealt = 300;
  gScripted.taken = 99;
  EXPECT_EQ(AiAttackPotential(1, PLAYER_SOV, 2), 150);  // (300 + 1) x 50 / (99 + 1)
  EXPECT_EQ(AiAttackPotential(1, PLAYER_SOV, 1), 50);
  struct Case {
    int32_t win;
    bool threat, heavy;
  };
  for (const Case& c : {Case{4, false, false}, Case{5, true, false}, Case{60, true, false}, Case{61, true, true}}) {
    gScripted.win = c.win;
    EXPECT_EQ(AiUnderThreat(1, 0, PLAYER_SOV), c.threat) << c.win;
    EXPECT_EQ(AiUnderHeavyThreat(1, 0, PLAYER_SOV), c.heavy) << c.win;
  }
  gScripted.calls = 0;
  EXPECT_FALSE(AiUnderThreat(1, 0, PLAYER_NONE));  // nobody threatens
  EXPECT_EQ(gScripted.calls, 0);
}

TEST_F(Threat, CacheAnswersWithinAScopeOnly) {
  Unit(UNIT_INFANTRY, PLAYER_SOV, 2);
  Recount();
  gScripted.win = 30;
  const uint64_t before = AiAttackPotentialEstimates();
  {
    AiAttackPotentialScope scope;
    EXPECT_EQ(AiAttackPotential(1, PLAYER_SOV, 1), 30);
    gScripted.win = 90;  // what a new estimate would say
    EXPECT_EQ(AiAttackPotential(1, PLAYER_SOV, 1), 30);
    EXPECT_EQ(AiAttackPotential(1, PLAYER_SOV, 2), 30);  // mode 2 from the same estimate (0 losses)
    EXPECT_EQ(AiAttackPotential(2, PLAYER_SOV, 1), 90);  // another area
    {
      AiAttackPotentialScope inner;  // nesting keeps the cache
      EXPECT_EQ(AiAttackPotential(1, PLAYER_SOV, 1), 30);
    }
    EXPECT_EQ(AiAttackPotential(1, PLAYER_SOV, 1), 30);
    gCurrentPlayer = PLAYER_SOV;  // another player on the move: estimated anew
    EXPECT_EQ(AiAttackPotential(1, PLAYER_SOV, 1), 90);
    gCurrentPlayer = PLAYER_JAP;
    AiClearAttackPotentialCache();
    EXPECT_EQ(AiAttackPotential(1, PLAYER_SOV, 1), 90);
  }
  EXPECT_EQ(AiAttackPotentialEstimates() - before, 4u);
  gScripted.win = 12;
  EXPECT_EQ(AiAttackPotential(1, PLAYER_SOV, 1), 12) << "no scope: every question is estimated";
}

TEST_F(Threat, ArmorThreatNearStopsAtTheFirstEmptySlot) {
  // Around 20: neighbours 21 (land), 22 (rough), then an empty slot, then 23.
  // Armor of the enemy beside 21 makes the threat; beside 22 (rough) or 23
  // (after the empty slot) it does not.
  for (uint32_t a = 20; a <= 26; ++a) Area(a, PLAYER_GER, 2);
  gAreas[22].kind = 4;
  AddNeighbour(20, 21, 0);
  AddNeighbour(20, 22, 0);
  gAreas[20].neighbours[3] = 23;  // slot 2 stays empty
  Link(22, 24);
  Link(23, 25);
  Link(21, 26);
  Unit(UNIT_ARMOR, PLAYER_SOV, 24);
  Unit(UNIT_ARMOR, PLAYER_SOV, 25);
  Recount();
  EXPECT_FALSE(AiArmorThreatNear(20, PLAYER_GER, PLAYER_SOV));
  Unit(UNIT_ARMOR, PLAYER_SOV, 26);
  Recount();
  EXPECT_TRUE(AiArmorThreatNear(20, PLAYER_GER, PLAYER_SOV));
  EXPECT_FALSE(AiArmorThreatNear(20, PLAYER_GER, PLAYER_NONE));
  // A foreign neighbour holding the player's land units that faces less than a
  // grave threat is passed over.
  gAreas[21].owner = PLAYER_JAP;
  Unit(UNIT_INFANTRY, PLAYER_GER, 21);
  Recount();
  gScripted.win = 60;
  EXPECT_FALSE(AiArmorThreatNear(20, PLAYER_GER, PLAYER_SOV));
  gScripted.win = 61;
  EXPECT_TRUE(AiArmorThreatNear(20, PLAYER_GER, PLAYER_SOV));
}

TEST_F(Threat, OnlyLinkThreatenedByTheMainEnemies) {
  // Area 30 hangs on its German neighbour 31 (and borders Soviet 32).
  Area(30, PLAYER_GER, 2);
  Area(31, PLAYER_GER, 2);
  Area(32, PLAYER_SOV, 2);
  Link(30, 31);
  Link(30, 32);
  // Germany's enemies are the Western Allies, the Soviets and China (61 from).
  struct Case {
    uint32_t enemy;
    int32_t win;
    bool threatened;
  };
  const Case cases[] = {{PLAYER_UN, 61, true},  {PLAYER_UN, 60, false}, {PLAYER_SOV, 61, true},
                        {PLAYER_CHI, 61, true}, {PLAYER_CHI, 60, false}, {PLAYER_JAP, 99, false}};
  for (const Case& c : cases) {
    gScripted.winFor.clear();
    gScripted.winFor[{31, c.enemy}] = c.win;
    EXPECT_EQ(AiOnlyLinkThreatened(30, PLAYER_GER), c.threatened) << c.enemy << " at " << c.win;
  }
  // The Soviets' enemies are Germany and Japan.
  gScripted.winFor.clear();
  gAreas[31].owner = PLAYER_SOV;
  gScripted.winFor[{31, PLAYER_JAP}] = 70;
  EXPECT_FALSE(AiOnlyLinkThreatened(30, PLAYER_SOV)) << "two Soviet neighbours: no single link";
  gAreas[30].owner = PLAYER_SOV;
  gAreas[32].owner = PLAYER_GER;
  EXPECT_TRUE(AiOnlyLinkThreatened(30, PLAYER_SOV));
  // A transport of the player in a sea neighbour: never.
  Area(33, PLAYER_NONE, AREA_KIND_SEA);
  Link(30, 33);
  Unit(UNIT_TRANSPORT_FLEET, PLAYER_SOV, 33);
  Recount();
  EXPECT_FALSE(AiOnlyLinkThreatened(30, PLAYER_SOV));
}

TEST_F(Threat, EnemyStrongpoint) {
  // Soviet 40 with 2 units; Soviet 41 (3 units) borders German 42 holding infantry.
  Area(40, PLAYER_SOV, 2);
  Area(41, PLAYER_SOV, 2);
  Area(42, PLAYER_GER, 2);
  Link(40, 41);
  Link(41, 42);
  Unit(UNIT_INFANTRY, PLAYER_SOV, 40);
  Unit(UNIT_FIGHTER, PLAYER_SOV, 40);
  for (int i = 0; i < 3; ++i) Unit(UNIT_INFANTRY, PLAYER_SOV, 41);
  Recount();
  EXPECT_TRUE(AiIsEnemyStrongpoint(40, PLAYER_GER, PLAYER_SOV));  // 41 borders no German forces
  Unit(UNIT_INFANTRY, PLAYER_GER, 42);
  Recount();
  EXPECT_FALSE(AiIsEnemyStrongpoint(40, PLAYER_GER, PLAYER_SOV));
  Unit(UNIT_ARMOR, PLAYER_SOV, 40);
  Recount();
  EXPECT_TRUE(AiIsEnemyStrongpoint(40, PLAYER_GER, PLAYER_SOV));  // 3 is not more than 3
}

TEST_F(Threat, StrikeTooCostly) {
  // The strike units stand in Soviet area 7 (land) or sea area 8.
  struct Case {
    const char* name;
    uint32_t area;
    std::vector<uint32_t> mine, theirs;
    int32_t dealt, taken, factor;
    bool tooCostly;
  };
  const Case cases[] = {
      {"a single air unit", 7, {UNIT_FIGHTER}, {}, 0, 0, 10, true},
      {"air strike, the estimate weighs: 11 x 10 > 1 x 10", 7, {UNIT_FIGHTER, UNIT_FIGHTER}, {}, 0, 10, 10, true},
      {"air strike, cheap: 1 x 10 <= 101 x 10", 7, {UNIT_FIGHTER, UNIT_FIGHTER}, {}, 100, 0, 10, false},
      {"land units but no combat land units: mine 0", 7, {UNIT_ARTILLERY}, {UNIT_INFANTRY}, 100, 0, 10, true},
      {"defence above mine", 7, {UNIT_INFANTRY}, {UNIT_INFANTRY, UNIT_INFANTRY}, 100, 0, 10, true},
      {"g = ((1 x 10 / 2) x 10 / 10 + 10) / 2 = 7: 11 x 7 > 11 x 10 is false", 7,
       {UNIT_INFANTRY, UNIT_INFANTRY}, {UNIT_INFANTRY}, 10, 10, 10, false},
      {"g = 7: 21 x 7 > 11 x 10", 7, {UNIT_INFANTRY, UNIT_INFANTRY}, {UNIT_INFANTRY}, 10, 20, 10, true},
      {"land units, no defence: not weighed", 7, {UNIT_INFANTRY}, {}, 0, 500, 10, false},
      {"sea: 2 x taken > dealt", 8, {UNIT_HEAVY_FLEET}, {UNIT_HEAVY_FLEET}, 10, 10, 10, true},
      {"sea: cheap, one combat unit: 11 + 50 < 100", 8, {UNIT_HEAVY_FLEET}, {UNIT_HEAVY_FLEET}, 100, 10, 10, false},
      {"sea: 50 + 50 >= 100 x 1", 8, {UNIT_HEAVY_FLEET}, {UNIT_HEAVY_FLEET}, 200, 49, 10, true},
  };
  for (const Case& c : cases) {
    SetUp();  // a fresh map for each case
    for (uint32_t t : c.mine) Unit(t, PLAYER_GER, c.area);
    for (uint32_t t : c.theirs) Unit(t, PLAYER_SOV, c.area);
    Recount();
    gScripted.dealt = c.dealt;
    gScripted.taken = c.taken;
    EXPECT_EQ(AiStrikeTooCostly(c.area, PLAYER_GER, PLAYER_SOV, c.factor), c.tooCostly) << c.name;
  }
}

TEST_F(Threat, EmbarkableForceWeighsAndAddsToTheReachTable) {
  gCurrentPlayer = PLAYER_GER;
  gAiReturnArea = 6;
  SetAiGarrisonWant(2, UNIT_INFANTRY, 1);
  Unit(UNIT_INFANTRY, PLAYER_GER, 2);  // the one wanted there: stays
  Unit(UNIT_ARMOR, PLAYER_GER, 2);     // armor beyond its want (0): 3
  Unit(UNIT_INFANTRY, PLAYER_GER, 1);  // no want in 1: spare, 2
  Unit(UNIT_FLAK, PLAYER_GER, 1);      // never
  Unit(UNIT_SUPPLY, PLAYER_GER, 1);    // never
  Unit(UNIT_MILITIA, PLAYER_GER, 6);   // the return area: 1
  for (int i = 0; i < 3; ++i) Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 8);  // room to embark
  for (uint32_t a = 1; a <= 6; ++a) Unit(UNIT_RAIL_LINE, PLAYER_GER, a);     // strategic moves
  Recount();
  gAreas[8].aiReach[UNIT_ARMOR][PLAYER_GER] = 5;  // stale
  const int32_t first = AiEmbarkableForce(8, 0, PLAYER_GER);
  EXPECT_EQ(AiEmbarkableForce(8, 0, PLAYER_GER), first) << "a second call counts the same";
  EXPECT_EQ(first, 3 + 2 + 1);
  EXPECT_EQ(gAreas[8].aiReach[UNIT_ARMOR][PLAYER_GER], 1);
  EXPECT_EQ(gAreas[8].aiReach[UNIT_INFANTRY][PLAYER_GER], 1);
  EXPECT_EQ(gAreas[8].aiReach[UNIT_MILITIA][PLAYER_GER], 1);
  EXPECT_EQ(gAreas[8].aiReach[UNIT_SUPPLY][PLAYER_GER], 0);
  // From the staging area every unit goes, the wanted infantry too.
  EXPECT_EQ(AiEmbarkableForce(8, 2, PLAYER_GER), 3 + 2 + 2 + 1);
  EXPECT_EQ(gAreas[8].aiReach[UNIT_INFANTRY][PLAYER_GER], 2);
  EXPECT_EQ(gAreas[8].aiReach[UNIT_FLAK][PLAYER_GER], 0);
}

TEST_F(Threat, RetreatChoiceAndEvacuation) {
  // German 10 between German 11 and 12 and Soviet 13; a Soviet army beside 11.
  for (uint32_t a = 10; a <= 12; ++a) Area(a, PLAYER_GER, 2);
  Area(13, PLAYER_SOV, 2);
  Area(14, PLAYER_SOV, 2);
  Link(10, 11);
  Link(10, 12);
  Link(10, 13);
  Link(11, 14);
  for (int i = 0; i < 3; ++i) Unit(UNIT_ARMOR, PLAYER_SOV, 14);
  Unit(UNIT_INFANTRY, PLAYER_GER, 12);
  SetUnitLevel(PLAYER_SOV, UNIT_ARMOR, ATTR_LAND_ATTACK, 3);
  SetUnitLevel(PLAYER_GER, UNIT_INFANTRY, ATTR_LAND_ATTACK, 2);
  Recount();
  // The armor in 14 reaches 11 and 12 alike (Speed 4); only 12 holds German power.
  const uint32_t chosen = AiChooseRetreatArea(10, PLAYER_GER, PLAYER_SOV);
  EXPECT_EQ(chosen, 12u) << "the own infantry outweighs the same enemy reach";
  const uint32_t inf = Unit(UNIT_INFANTRY, PLAYER_GER, 10);
  const uint32_t fighter = Unit(UNIT_FIGHTER, PLAYER_GER, 10);
  Recount();
  gCurrentPlayer = PLAYER_GER;
  gScripted.win = 60;
  AiEvacuateThreatenedArea(10, PLAYER_GER, PLAYER_SOV);
  EXPECT_EQ(gUnits[inf].area, 10u) << "60 is no grave threat";
  gScripted.win = 61;
  AiEvacuateThreatenedArea(10, PLAYER_GER, PLAYER_SOV);
  EXPECT_EQ(gUnits[inf].area, 12u);
  EXPECT_EQ(gUnits[fighter].area, 12u);
}

// With the program's own installation the real estimate answers: nothing in
// range is the empty attack (0), and an army against an empty area wins.
TEST_F(Threat, RealEstimateOfTheEmptyAndTheOverwhelmingAttack) {
  ResetAiHooks();
  InstallCombatEstimate();
  EXPECT_EQ(AiAttackPotential(1, PLAYER_SOV, 1), 0);
  EXPECT_EQ(AiAttackPotential(1, PLAYER_SOV, 2), 0);
  for (int i = 0; i < 4; ++i) Unit(UNIT_ARMOR, PLAYER_SOV, 7);
  Recount();
  SetUnitLevel(PLAYER_SOV, UNIT_ARMOR, ATTR_LAND_ATTACK, 4);
  const int32_t win = AiAttackPotential(1, PLAYER_SOV, 1);
  EXPECT_EQ(win, 100);
  EXPECT_EQ(AiAttackPotential(1, PLAYER_SOV, 1), win) << "the same question in the same turn";
  EXPECT_EQ(gCurrentPlayer, PLAYER_JAP);
}

}  // namespace
