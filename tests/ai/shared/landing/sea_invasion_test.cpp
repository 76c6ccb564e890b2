// Seaborne invasions on a small map with the rules' own movement and
// battles, the combat estimate scripted: the guards, the fall-backs, the
// transports collected and passed along, the escorts, the landing and the
// consolidation; and the joint target's fighters.

#include <gtest/gtest.h>

#include <vector>

#include "ai/shared/landing/sea_invasion.h"
#include "ai/shared/threat/threat_measures.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "rules/combat/combat_hooks.h"
#include "rules/economy/research.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/movement/area_distance.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

int gEstimates = 0;
int32_t gWin = 100;
// Where every unit stood when the first estimate was asked (the landing's
// first weighing of the attack, before the crossing tidies up).
std::vector<uint32_t> gAreasAtFirstEstimate;
int32_t ScriptedEstimate(uint32_t, uint32_t, int32_t* dealt, int32_t* taken, uint32_t, int32_t, const uint32_t*,
                         int32_t) {
  if (gEstimates++ == 0) {
    gAreasAtFirstEstimate.assign(UNIT_SLOTS, 0);
    for (uint32_t id = 1; id < UnitLimit(); ++id) gAreasAtFirstEstimate[id] = gUnits[id].area;
  }
  *dealt = gWin;
  *taken = 0;
  return gWin;
}

// German staging port 1 on sea 20; seas 20 - 21 - 22 - 23 in a row; the
// Western Allied target 30 on sea 21 (empty unless a case garrisons it);
// German transports in sea 23, heavy fleets in sea 22, infantry in 1.
// Germany and the Western Allies are at war.
class SeaInvasion : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    ResetAiHooks();
    ResetCombatHooks();
    gEstimates = 0;
    gWin = 100;
    gAreasAtFirstEstimate.clear();
    gAiHooks.EstimateCombat = ScriptedEstimate;
    gCurrentPlayer = PLAYER_GER;
    Area(1, PLAYER_GER, 2);
    for (uint32_t s = 20; s <= 23; ++s) {
      Area(s, PLAYER_NONE, AREA_KIND_SEA);
      if (s > 20) Link(s - 1, s);
    }
    Link(1, 20, 5);
    SetPorts(1, {20});
    Area(30, PLAYER_UN, 2);
    Link(30, 21, 5);
    gAreas[30].nation = 9;
    gNations[9].atWar[PLAYER_GER] = 1;
    gNations[1].atWar[PLAYER_UN] = 1;
    for (uint32_t t = UNIT_CARRIER_FLEET; t <= UNIT_SUBMARINE_FLEET; ++t) SetTypeValue(t, ATTR_SPEED, 6);
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_TRANSPORT_CAPACITY, 10);
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, 4);
    SetUnitLevel(PLAYER_GER, UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, 4);
    transports_ = Units(UNIT_TRANSPORT_FLEET, PLAYER_GER, 23, 8);
    escorts_ = Units(UNIT_HEAVY_FLEET, PLAYER_GER, 22, 4);
    infantry_ = Units(UNIT_INFANTRY, PLAYER_GER, 1, 6);
    gYear = 1942;
  }
  void TearDown() override {
    ResetAiHooks();
    ResetCombatHooks();
    GarrisonMap::TearDown();
  }

  void Go() {
    Recount();
    ClearAllAreaDistances();
    AiSeaOperation(30, 1, 21, 20, 1);
  }

  static int32_t In(const std::vector<uint32_t>& units, uint32_t area) {
    int32_t n = 0;
    for (uint32_t u : units) n += gUnits[u].area == area ? 1 : 0;
    return n;
  }
  static int32_t InBeforeTheAttack(const std::vector<uint32_t>& units, uint32_t area) {
    int32_t n = 0;
    for (uint32_t u : units) n += u < gAreasAtFirstEstimate.size() && gAreasAtFirstEstimate[u] == area ? 1 : 0;
    return n;
  }

  std::vector<uint32_t> transports_;
  std::vector<uint32_t> escorts_;
  std::vector<uint32_t> infantry_;
};

TEST_F(SeaInvasion, TheGuardsLeaveEverythingAsItWas) {
  struct Case {
    const char* name;
    uint32_t mover;        // the player on the move
    uint32_t targetOwner;
    bool atWar;
  };
  const Case cases[] = {
      {"the staging area's owner is not the player on the move", PLAYER_UN, PLAYER_UN, true},
      {"the target is the player's already", PLAYER_GER, PLAYER_GER, true},
      {"the target's owner is at peace with the player", PLAYER_GER, PLAYER_UN, false},
  };
  for (const Case& c : cases) {
    SetUp();
    gCurrentPlayer = c.mover;
    gAreas[30].owner = c.targetOwner;
    gNations[9].atWar[PLAYER_GER] = c.atWar ? 1 : 0;
    gAiFocusArea = 77;
    gAiStagingArea = 77;
    gAiNationFilter = 3;
    Go();
    EXPECT_EQ(gAiFocusArea, 77u) << c.name;
    EXPECT_EQ(gAiStagingArea, 77u) << c.name;
    EXPECT_EQ(gAiNationFilter, 0u) << c.name << ": the filters are cleared first";
    EXPECT_EQ(In(transports_, 23), 8) << c.name;
    EXPECT_EQ(gAreas[30].owner, c.targetOwner) << c.name;
    EXPECT_EQ(gEstimates, 0) << c.name;
  }
}

TEST_F(SeaInvasion, WithoutLiftOrAClearSeaTheTargetIsAttackedByOrdinaryMeans) {
  struct Case {
    const char* name;
    int32_t level;
    bool enemyFleet;  // a Western Allied fleet in sea 21 that the estimate will not fight
  };
  const Case cases[] = {
      {"no amphibious capacity: the landing is off", 0, false},
      {"sea 21 held by the enemy", 4, true},
  };
  for (const Case& c : cases) {
    SetUp();
    SetUnitLevel(PLAYER_GER, UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, c.level);
    if (c.enemyFleet) {
      Units(UNIT_HEAVY_FLEET, PLAYER_UN, 21, 3);
      gWin = 0;
    }
    gAiFocusArea = 77;
    Go();
    EXPECT_EQ(gAiFocusArea, 77u) << c.name << ": the invasion never started";
    EXPECT_EQ(In(transports_, 23), 8) << c.name << ": no transports collected";
    EXPECT_EQ(gAreas[30].owner, PLAYER_UN) << c.name << ": no way to reach it by land either";
  }
}

TEST_F(SeaInvasion, TransportsAreCollectedPassedOnEscortedAndTheTargetTaken) {
  Go();
  EXPECT_EQ(gAiStagingArea, 1u);
  EXPECT_EQ(gAiReturnArea, 1u);
  EXPECT_EQ(gAiFocusArea, 20u) << "the last sea area";
  EXPECT_EQ(gAiLandingSea, 20u);
  // k = 12 / 4 x 2 sea areas = 6 transports for an empty target: 6 of the 8
  // come, and half of those in sea 20 go on to sea 21.
  ASSERT_FALSE(gAreasAtFirstEstimate.empty()) << "the attack was weighed";
  EXPECT_EQ(InBeforeTheAttack(transports_, 23), 2) << "6 collected";
  EXPECT_EQ(InBeforeTheAttack(transports_, 20), 3);
  EXPECT_EQ(InBeforeTheAttack(transports_, 21), 3) << "half passed on";
  EXPECT_EQ(InBeforeTheAttack(escorts_, 21), 3) << "three heavy fleets escort";
  EXPECT_EQ(gAreas[30].owner, PLAYER_GER) << "landed and taken";
  EXPECT_EQ(gAiGarrisonTable[30].words[0], 3) << "its garrison worked out and tripled";
  EXPECT_GE(In(infantry_, 30), 1);
}

// The transports collected in the last sea area and passed along the chain,
// where they stand when the attack is first weighed.
TEST_F(SeaInvasion, TransportsByTheChainOfSeaAreas) {
  struct Case {
    const char* name;
    int legs;                   // sea areas
    uint32_t staging;
    std::vector<uint32_t> seas;  // from the target outward
    int32_t at23, at22, at20, at21;
  };
  const Case cases[] = {
      // k = 3: three come to 21 and none is passed on.
      {"one sea area: k is not doubled", 1, 3, {21, 21}, 5, 0, 0, 3},
      // k = 6 (see above).
      {"two sea areas", 2, 1, {21, 20}, 2, 0, 3, 3},
      // k = 9: all 8 come to 22; 8 x 0.67 = 5 go on to 20, then half of the
      // 3 left in 22, 1, from 20 to 21.
      {"three sea areas", 3, 1, {21, 20, 22}, 0, 3, 4, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    // German port 3 on sea 21 beside the target, for the landing over one
    // sea area.
    Area(3, PLAYER_GER, 2);
    Link(3, 21, 5);
    SetPorts(3, {21});
    Units(UNIT_INFANTRY, PLAYER_GER, 3, 6);
    Recount();
    ClearAllAreaDistances();
    gAiLandingSea = 77;
    if (c.legs == 3) {
      AiSeaOperationTwoLegs(30, c.staging, c.seas[0], c.seas[1], c.seas[2], c.staging);
    } else {
      AiSeaOperation(30, c.staging, c.seas[0], c.seas[1], c.staging);
    }
    ASSERT_FALSE(gAreasAtFirstEstimate.empty()) << c.name;
    EXPECT_EQ(InBeforeTheAttack(transports_, 23), c.at23) << c.name;
    EXPECT_EQ(InBeforeTheAttack(transports_, 22), c.at22) << c.name;
    EXPECT_EQ(InBeforeTheAttack(transports_, 20), c.at20) << c.name;
    EXPECT_EQ(InBeforeTheAttack(transports_, 21), c.at21) << c.name;
    EXPECT_EQ(gAiLandingSea, c.legs == 1 ? 77u : c.seas.back()) << c.name;
    EXPECT_EQ(gAiFocusArea, c.seas.back()) << c.name;
    EXPECT_EQ(gAreas[30].owner, PLAYER_GER) << c.name;
  }
}

int gRaids = 0;
void CountedRaid(uint32_t, uint32_t) { ++gRaids; }

// The war between the Western Allies and the Soviet Union: the same map
// with the Western Allies in Germany's place and a Soviet target.
TEST_F(SeaInvasion, PostWarInvasionsTryTheCheaperMeansFirst) {
  struct Case {
    const char* name;
    uint32_t defenderType;  // 0: none
    int raids;
    uint32_t focus;  // 77 while the invasion did not start
  };
  const Case cases[] = {
      {"held by infantry: the carrier raid, then nothing", UNIT_INFANTRY, 1, 77},
      {"held by artillery only: the raid, then the invasion", UNIT_ARTILLERY, 1, 20},
      {"empty: no raid, the invasion", 0, 0, 20},
  };
  for (const Case& c : cases) {
    SetUp();
    gRaids = 0;
    gAiSidePlans.WaCarrierAirRaid = CountedRaid;
    gCurrentPlayer = PLAYER_UN;
    gAreas[1].owner = PLAYER_UN;
    gAreas[30].owner = PLAYER_SOV;
    gAreas[30].nation = 8;
    gNations[8].atWar[PLAYER_UN] = 1;
    for (uint32_t id = 1; id < UnitLimit(); ++id) gUnits[id].owner = PLAYER_UN;
    SetUnitLevel(PLAYER_UN, UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, 4);
    if (c.defenderType != 0) gUnits[Unit(c.defenderType, PLAYER_SOV, 30)].nation = 8;
    gAiFocusArea = 77;
    Recount();
    ClearAllAreaDistances();
    AiSeaOperationPostwar(30, 1, 21, 20, 1);
    EXPECT_EQ(gRaids, c.raids) << c.name;
    EXPECT_EQ(gAiFocusArea, c.focus) << c.name;
  }
}

TEST_F(SeaInvasion, JointTargetFightersFlyFromTheSecondTargetOrAreGathered) {
  Area(40, PLAYER_UN, 2);
  Area(41, PLAYER_UN, 2);
  Area(42, PLAYER_UN, 2);
  Link(40, 41);
  Link(41, 42);
  SetTypeValue(UNIT_FIGHTER, ATTR_SPEED, 6);
  gCurrentPlayer = PLAYER_UN;
  gNations[2].atWar[PLAYER_UN] = 1;
  gAiJointTargets[0] = 40;
  gAiJointTargets[1] = 41;
  const std::vector<uint32_t> flown = Units(UNIT_FIGHTER, PLAYER_UN, 41, 10);
  const std::vector<uint32_t> near = Units(UNIT_FIGHTER, PLAYER_UN, 42, 3);
  Recount();
  AiReinforceJointTarget();
  EXPECT_EQ(In(flown, 40), 9) << "up to 9 from the second joint target";
  EXPECT_EQ(In(near, 40), 0);

  for (uint32_t u : flown) PlaceUnit(u, 0, false, true);
  Recount();
  AiReinforceJointTarget();
  EXPECT_EQ(In(near, 40), 2) << "none to fly: 2 gathered from within 4";
  EXPECT_EQ(gAiGarrisonTable[40].words[UNIT_FIGHTER], 2);

  gNations[2].atWar[PLAYER_UN] = 0;
  AiReinforceJointTarget();
  EXPECT_EQ(In(near, 40), 2) << "only while Japan and the Western Allies are at war";
}

}  // namespace
