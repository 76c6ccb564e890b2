// The land attack from the sea on a small map with the rules' own movement
// and battles and a fixed combat estimate: what it lands, when it stops,
// how it attacks and how a give-up takes everything back.

#include <gtest/gtest.h>

#include <vector>

#include "ai/shared/attack/land_attack.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "rules/combat/combat_hooks.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/movement/move_execution.h"
#include "rules/movement/transport.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

int32_t gEstimates = 0;
int32_t gWin = 0;
std::vector<uint32_t> gAttacks;
int32_t gAttackers[UNIT_TYPE_SLOTS];

// German port 1 on sea 20; the target (Soviet, nation 8 at war with
// Germany) lies on sea 20 too and can be reached from 1 only across it;
// seas 20 - 21 - 22 in a row; Soviet 4 beside the target. Transport fleets
// lift 4.
class LandAttack : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    gCurrentPlayer = PLAYER_GER;
    gEstimates = 0;
    gWin = 0;
    gAttacks.clear();
    for (int32_t& n : gAttackers) n = 0;
    ResetAiHooks();
    ResetCombatHooks();
    gAiHooks.EstimateCombat = [](uint32_t, uint32_t, int32_t* d, int32_t* a, uint32_t, int32_t, const uint32_t*,
                                 int32_t) {
      ++gEstimates;
      *d = 100;
      *a = 100;
      return gWin;
    };
    gCombatHooks.NetSendCombatCue = [](uint32_t area, uint32_t, uint32_t) {
      gAttacks.push_back(area);
      for (uint32_t t = 0; t < UNIT_TYPE_SLOTS; ++t) gAttackers[t] = gAreas[area].unitCount[t][PLAYER_GER];
    };
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, 4);
    for (uint32_t t = 1; t < UNIT_TYPE_SLOTS; ++t) SetTypeValue(t, ATTR_SPEED, 6);
    gNations[8].atWar[PLAYER_GER] = 1;
  }
  void TearDown() override {
    ResetAiHooks();
    ResetCombatHooks();
    GarrisonMap::TearDown();
  }
  void Build(uint32_t target) {
    ClearGameTables();
    SetUp();
    Area(1, PLAYER_GER, 2);
    for (uint32_t s = 20; s <= 22; ++s) Area(s, PLAYER_NONE, AREA_KIND_SEA);
    Link(20, 21);
    Link(21, 22);
    Link(1, 20, 5);
    gAreas[1].portCount = 1;
    gAreas[1].ports[0] = 20;
    Area(target, PLAYER_SOV, 2);
    gAreas[target].nation = 8;
    Link(target, 20, 5);
    Area(4, PLAYER_SOV, 2);
    gAreas[4].nation = 8;
    Link(target, 4);
  }
  static uint32_t Soviet(uint32_t type, uint32_t area) {
    const uint32_t u = Unit(type, PLAYER_SOV, area);
    gUnits[u].nation = 8;
    return u;
  }
};

TEST_F(LandAttack, WithoutLiftItTakesBackTheMovesIntoTheSeasAndStops) {
  struct Case {
    const char* name;
    uint32_t embarkation;  // gAiLandingSea
    bool embarkationBack;
  };
  const Case cases[] = {
      {"the embarkation sea area beside the landing sea area", 21, true},
      {"an embarkation sea area farther off", 22, false},
  };
  for (const Case& c : cases) {
    Build(2);
    const uint32_t intoLanding = Unit(UNIT_LIGHT_FLEET, PLAYER_GER, 21);
    const uint32_t intoEmbarkation = Unit(UNIT_LIGHT_FLEET, PLAYER_GER, c.embarkation == 21 ? 20 : 21);
    Unit(UNIT_INFANTRY, PLAYER_GER, 1);
    Recount();
    ASSERT_TRUE(MoveUnit(intoLanding, 21, 20, 2, 2048, 0)) << c.name;
    ASSERT_TRUE(MoveUnit(intoEmbarkation, gUnits[intoEmbarkation].area, c.embarkation, 2, 2048, 0)) << c.name;
    gAiLandingSea = c.embarkation;
    AiPlanAttack(2, PLAYER_GER, 20);
    EXPECT_EQ(gUnits[intoLanding].area, 21u) << c.name;
    EXPECT_EQ(gUnits[intoEmbarkation].area == c.embarkation, !c.embarkationBack) << c.name;
    EXPECT_EQ(gEstimates, 0) << c.name;
    EXPECT_TRUE(gAttacks.empty()) << c.name;
    EXPECT_EQ(Here(1, PLAYER_GER, UNIT_INFANTRY), 1) << c.name;
  }
  AiPlanAttack(2, PLAYER_GER, 0);  // no landing sea area: nothing at all
  EXPECT_EQ(gEstimates, 0);
}

TEST_F(LandAttack, AnUndefendedTargetGetsOnlyInfantryAndMilitiaAndTheCarriersAreHeld) {
  Build(2);
  const uint32_t idle = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 21);
  Recount();
  ASSERT_TRUE(MoveUnit(idle, 21, 20, 2, 2048, 0));  // came this turn; the fleets placed after it lend first
  const std::vector<uint32_t> fleets = Units(UNIT_TRANSPORT_FLEET, PLAYER_GER, 20, 2);
  Units(UNIT_INFANTRY, PLAYER_GER, 1, 2);
  Unit(UNIT_MILITIA, PLAYER_GER, 1);
  Unit(UNIT_ARMOR, PLAYER_GER, 1);
  Unit(UNIT_FIGHTER, PLAYER_GER, 1);
  Recount();
  AiPlanAttack(2, PLAYER_GER, 20);
  ASSERT_EQ(gAttacks, std::vector<uint32_t>{2});
  EXPECT_EQ(gAttackers[UNIT_INFANTRY], 2);
  EXPECT_EQ(gAttackers[UNIT_MILITIA], 1);
  EXPECT_EQ(gAttackers[UNIT_ARMOR] + gAttackers[UNIT_FIGHTER], 0);
  EXPECT_EQ(gAreas[2].owner, PLAYER_GER);
  int32_t held = 0;
  for (uint32_t f : fleets) {
    if (gUnits[f].amphibiousUsed > 0) {
      EXPECT_EQ(AiUnitTaskOf(f), AI_TASK_LANDING) << f;
      EXPECT_EQ(gUnits[f].area, 20u) << f;
      ++held;
    }
  }
  EXPECT_GE(held, 1) << "the landing was carried";
  EXPECT_EQ(gUnits[idle].area, 21u) << "a transport that carried nothing goes back";
  EXPECT_EQ(AiUnitTaskOf(idle), 0u);
}

TEST_F(LandAttack, TheFactorOfTheTargetDecidesWhenEnoughHasLanded) {
  struct Case {
    uint32_t target;
    int32_t landed;
  };
  // One Soviet infantry in the target and eight beside it: four times their
  // power is more than the landing can bring, so the force is enough once
  // its land units exceed the need x the factor + 3.
  const Case cases[] = {{2, 7}, {209, 6}};
  for (const Case& c : cases) {
    Build(c.target);
    SetTypeValue(UNIT_INFANTRY, ATTR_LAND_ATTACK, 2);
    Units(UNIT_TRANSPORT_FLEET, PLAYER_GER, 20, 3);
    Units(UNIT_INFANTRY, PLAYER_GER, 1, 10);
    Soviet(UNIT_INFANTRY, c.target);
    for (int i = 0; i < 8; ++i) Soviet(UNIT_INFANTRY, 4);
    Recount();
    AiPlanAttack(c.target, PLAYER_GER, 20);
    ASSERT_EQ(gAttacks, std::vector<uint32_t>{c.target}) << c.target;
    EXPECT_EQ(gAttackers[UNIT_INFANTRY], c.landed) << c.target;
  }
}

TEST_F(LandAttack, AGiveUpTakesBackEveryMoveAndCancelsTheConvoy) {
  Build(2);
  Units(UNIT_TRANSPORT_FLEET, PLAYER_GER, 22, 3);
  Units(UNIT_INFANTRY, PLAYER_GER, 1, 2);
  Unit(UNIT_FIGHTER, PLAYER_GER, 1);
  for (int i = 0; i < 6; ++i) Soviet(UNIT_INFANTRY, 2);
  Recount();
  std::vector<uint32_t> before(UnitLimit());
  for (uint32_t u = 1; u < UnitLimit(); ++u) before[u] = gUnits[u].area;
  // The convoy of the landing, as its preparation left it.
  ConvoyUnitList list{};
  ASSERT_EQ(MoveTransportsBySea(PLAYER_GER, 21, 21, 8, false, 30, false, &list), 1);
  ASSERT_GE(Here(21, PLAYER_GER, UNIT_TRANSPORT_FLEET), 1);
  const uint32_t lift = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 20);  // the landing's lift, there from the start
  before.resize(UnitLimit());
  before[lift] = 20;
  gAiConvoyPlayer = PLAYER_GER;
  gAiConvoyFrom = 21;
  gAiAuxSeaArea = 21;
  gAiLandingSea = 0;  // only the convoy's cancellation brings it back

  AiPlanAttack(2, PLAYER_GER, 20);
  EXPECT_TRUE(gAttacks.empty());
  EXPECT_GT(gEstimates, 0);
  for (uint32_t u = 1; u < UnitLimit(); ++u) {
    EXPECT_EQ(gUnits[u].area, before[u]) << u << " of type " << gUnits[u].type;
    EXPECT_EQ(gUnits[u].convoyRoute, 0u) << u;
  }
  EXPECT_EQ(gAiConvoyFrom, 0u) << "the convoy is off";
  EXPECT_EQ(Here(2, PLAYER_GER, 0), 0);
}

TEST_F(LandAttack, MassingAtTheStagingAreaTakesSpareUnitsOfItsTheatreFromQuietAreas) {
  Build(2);
  Area(5, PLAYER_GER, 2);  // quiet, beside the staging area
  Area(6, PLAYER_GER, 2);  // beside the Soviet forces in 4
  Link(1, 5);
  Link(1, 6);
  Link(6, 4);
  gAreas[1].theatre = 2;
  Soviet(UNIT_INFANTRY, 4);
  const std::vector<uint32_t> infantry = Units(UNIT_INFANTRY, PLAYER_GER, 5, 2);
  const uint32_t bomber = Unit(UNIT_TACTICAL_BOMBER, PLAYER_GER, 5);
  const uint32_t elsewhere = Unit(UNIT_INFANTRY, PLAYER_GER, 5);
  gUnits[elsewhere].theatre = 3;  // another theatre's
  gUnits[bomber].theatre = 2;
  std::vector<uint32_t> stay = {elsewhere, Unit(UNIT_SUPPLY, PLAYER_GER, 5), Unit(UNIT_FLAK, PLAYER_GER, 5),
                                Unit(UNIT_FIGHTER, PLAYER_GER, 5), Unit(UNIT_HEAVY_BOMBER, PLAYER_GER, 5),
                                Unit(UNIT_INFANTRY, PLAYER_GER, 6)};
  Recount();
  AiMassAtStaging(2, 1, PLAYER_GER);
  for (uint32_t u : infantry) EXPECT_EQ(gUnits[u].area, 1u) << u;
  EXPECT_EQ(gUnits[bomber].area, 1u);
  for (uint32_t u : stay) EXPECT_NE(gUnits[u].area, 1u) << u << " of type " << gUnits[u].type;
  AiMassAtStaging(2, 0, PLAYER_GER);  // no staging area: nothing
}

}  // namespace
