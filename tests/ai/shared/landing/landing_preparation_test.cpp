// Landing preparation on a small map with the rules' own movement, convoys
// and battles and a fixed combat estimate: which landings are off, the
// short hop's transports, the convoy and its need, and the last check.

#include <gtest/gtest.h>

#include <vector>

#include "ai/shared/landing/landing_preparation.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "rules/combat/combat_hooks.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/movement/move_execution.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

int32_t gEstimates = 0;
std::vector<uint32_t> gAttacks;

// The target (Soviet, nation 8 at war with Germany and Japan) on sea 20;
// seas 20 - 21 - 22 - 23 in a row; staging ports: German 1 on sea 20, 8 on
// sea 21 and 7 on sea 23. Transport fleets lift 4 land units ashore.
class LandingPreparation : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    gCurrentPlayer = PLAYER_GER;
    gEstimates = 0;
    gAttacks.clear();
    ResetAiHooks();
    ResetCombatHooks();
    gAiHooks.EstimateCombat = [](uint32_t, uint32_t, int32_t* d, int32_t* a, uint32_t, int32_t, const uint32_t*,
                                 int32_t) {
      ++gEstimates;
      *d = 500;
      *a = 0;
      return 100;
    };
    gCombatHooks.NetSendCombatCue = [](uint32_t area, uint32_t, uint32_t) { gAttacks.push_back(area); };
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, 4);
    for (uint32_t t = 1; t < UNIT_TYPE_SLOTS; ++t) SetTypeValue(t, ATTR_SPEED, 8);
    gNations[8].atWar[PLAYER_GER] = 1;
    gNations[8].atWar[PLAYER_JAP] = 1;
  }
  void TearDown() override {
    ResetAiHooks();
    ResetCombatHooks();
    GarrisonMap::TearDown();
  }
  void Build(uint32_t target = 2) {
    ClearGameTables();
    SetUp();
    for (uint32_t s = 20; s <= 23; ++s) {
      Area(s, PLAYER_NONE, AREA_KIND_SEA);
      if (s > 20) Link(s - 1, s);
    }
    Port(1, 20);
    Port(8, 21);
    Port(7, 23);
    Area(target, PLAYER_SOV, 2);
    gAreas[target].nation = 8;
    Link(target, 20, 5);
    Link(1, target);
  }
  static void Port(uint32_t area, uint32_t sea) {
    Area(area, PLAYER_GER, 2);
    Link(area, sea, 5);
    gAreas[area].portCount = 1;
    gAreas[area].ports[0] = sea;
  }
  static uint32_t Soviet(uint32_t type, uint32_t area) {
    const uint32_t u = Unit(type, PLAYER_SOV, area);
    gUnits[u].nation = 8;
    return u;
  }
};

TEST_F(LandingPreparation, BombersInTheTargetCallTheLandingOffButFightersDoNot) {
  struct Case {
    uint32_t defenderAir;
    uint32_t landing;
  };
  const Case cases[] = {{UNIT_TACTICAL_BOMBER, 0}, {UNIT_CARRIER_AIRGROUP, 0}, {UNIT_HEAVY_BOMBER, 0},
                        {UNIT_FIGHTER, 20}};
  for (const Case& c : cases) {
    Build();
    gAiStagingArea = 1;
    Soviet(c.defenderAir, 2);
    Recount();
    EXPECT_EQ(AiAttackFromStaging(2, PLAYER_GER, PLAYER_SOV, 20), c.landing) << c.defenderAir;
    EXPECT_EQ(gAiLandingSea, c.landing) << c.defenderAir << ": the embarkation sea area is the landing's";
    EXPECT_TRUE(gAttacks.empty()) << c.defenderAir;
  }
}

TEST_F(LandingPreparation, ASeaAreaThatCannotBeClearedBringsAnAirStrikeInstead) {
  Build();
  gAiStagingArea = 1;
  Soviet(UNIT_HEAVY_FLEET, 20);  // more than Germany's bombers can sink
  Soviet(UNIT_INFANTRY, 2);
  Units(UNIT_TACTICAL_BOMBER, PLAYER_GER, 8, 3);
  Units(UNIT_TRANSPORT_FLEET, PLAYER_GER, 23, 4);
  Recount();
  EXPECT_EQ(AiAttackFromStaging(2, PLAYER_GER, PLAYER_SOV, 20), 0u);
  ASSERT_FALSE(gAttacks.empty());
  EXPECT_EQ(gAttacks.back(), 2u) << "the target struck from the air after the sea fight";
  EXPECT_EQ(Here(20, PLAYER_GER, UNIT_TRANSPORT_FLEET), 0) << "no transports came";
  EXPECT_EQ(gAiLandingSea, 0u);
}

TEST_F(LandingPreparation, TheShortHopGathersTransportsAndHalvesThemOnlyForASecondSeaArea) {
  struct Case {
    const char* name;
    uint32_t staging;
    int32_t transports;   // in port 7 at the start
    uint32_t landing;     // the answer
    int32_t inEmbark;     // transports in the embarkation sea area after
    int32_t inLanding;    // in the landing sea area
  };
  // One Soviet infantry in the target asks for 15 / 4 = 3 transports.
  const Case cases[] = {
      {"embarking in the landing sea area: all gathered, not halved", 1, 4, 20, 4, 4},
      {"embarking beside it: half of the gathered count, 2, is short", 8, 4, 0, 0, 0},
      {"embarking beside it: 8 gathered, half of half go on", 8, 8, 20, 6, 2},
  };
  for (const Case& c : cases) {
    Build();
    gAiStagingArea = c.staging;
    Soviet(UNIT_INFANTRY, 2);
    Units(UNIT_TRANSPORT_FLEET, PLAYER_GER, 7, c.transports);
    Recount();
    EXPECT_EQ(AiAttackFromStaging(2, PLAYER_GER, PLAYER_SOV, 20), c.landing) << c.name;
    const uint32_t embark = c.staging == 1 ? 20 : 21;
    EXPECT_EQ(gAiLandingSea, embark) << c.name;
    EXPECT_EQ(Here(embark, PLAYER_GER, UNIT_TRANSPORT_FLEET), c.inEmbark) << c.name;
    if (embark != 20) {
      EXPECT_EQ(Here(20, PLAYER_GER, UNIT_TRANSPORT_FLEET), c.inLanding) << c.name;
    }
    EXPECT_EQ(gAiConvoyFrom, 0u) << c.name;
  }
}

TEST_F(LandingPreparation, TransportsThatCarryNothingMakeNoLanding) {
  Build();
  SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, 0);
  gAiStagingArea = 1;
  Soviet(UNIT_INFANTRY, 2);
  Units(UNIT_TRANSPORT_FLEET, PLAYER_GER, 7, 4);
  Recount();
  EXPECT_EQ(AiAttackFromStaging(2, PLAYER_GER, PLAYER_SOV, 20), 0u);
  EXPECT_EQ(Here(7, PLAYER_GER, UNIT_TRANSPORT_FLEET), 4) << "nothing was gathered";
}

// The convoy path: staging port 7 embarks on sea 23, three sea areas from
// the landing sea area. A transport fleet carries 5 land units by sea and
// lifts 25 ashore, so one fleet per sea area of the route serves a convoy.
class LandingConvoy : public LandingPreparation {
 protected:
  void Build(uint32_t target = 2) {
    LandingPreparation::Build(target);
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_TRANSPORT_CAPACITY, 5);
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, 25);
    gAiStagingArea = 7;
  }
};

TEST_F(LandingConvoy, TheLastCheckToleratesTwiceTheAirReachForJapan) {
  struct Case {
    uint32_t player;
    uint32_t landing;
  };
  // The defender's bombers can bring 60 against the landing sea area; the
  // player's fleet there has no anti-air: 0 + 50 holds only against 60 / 2.
  const Case cases[] = {{PLAYER_GER, 0}, {PLAYER_JAP, 20}};
  for (const Case& c : cases) {
    Build();
    gCurrentPlayer = c.player;
    SetTypeValue(UNIT_TACTICAL_BOMBER, ATTR_SHIP_ATTACK, 1);
    SetTypeValue(UNIT_LIGHT_FLEET, ATTR_SHIP_ATTACK, 40);
    Units(UNIT_TRANSPORT_FLEET, c.player, 23, 4);
    const uint32_t escort = Unit(UNIT_LIGHT_FLEET, c.player, 21);
    Recount();
    ASSERT_TRUE(MoveUnit(escort, 21, 20, 2, 2048, 0));
    gAreas[20].aiReach[UNIT_TACTICAL_BOMBER][PLAYER_SOV] = 60;
    Want(20, {{0, 1}, {UNIT_FLAK, 3}});
    EXPECT_EQ(AiAttackFromStaging(2, c.player, PLAYER_SOV, 20), c.landing) << c.player;
    EXPECT_EQ(gAiLandingSea, 23u) << c.player;
    const bool held = c.landing != 0;
    EXPECT_EQ(gUnits[escort].area, held ? 20u : 21u) << c.player << ": a failed check takes the moves back";
    EXPECT_EQ(W(20, UNIT_FLAK), held ? 3 : 0) << c.player;
    EXPECT_EQ(W(20, 0), held ? 1 : 0) << c.player << ": the whole row, level included";
    EXPECT_EQ(Here(23, c.player, UNIT_TRANSPORT_FLEET), 4) << c.player << ": the trial convoy was undone";
  }
}

TEST_F(LandingConvoy, TheNeedDecidesBetweenMassingAndAConvoy) {
  struct Case {
    uint32_t target;
    uint32_t convoyFrom;
    uint32_t need;
  };
  // One Soviet infantry in the target: the need is (1 + 1) x 3 = 6 by its
  // weight (infantry counts 2 / 2), (1 + 1) x 2 = 4 in area 209. The force
  // that can embark is two infantry and a militia: 5.
  const Case cases[] = {{2, 0, 0}, {209, 23, 4}};
  for (const Case& c : cases) {
    Build(c.target);
    Units(UNIT_TRANSPORT_FLEET, PLAYER_GER, 23, 8);
    Units(UNIT_INFANTRY, PLAYER_GER, 7, 2);
    Unit(UNIT_MILITIA, PLAYER_GER, 7);
    Soviet(UNIT_INFANTRY, c.target);
    Recount();
    EXPECT_EQ(AiAttackFromStaging(c.target, PLAYER_GER, PLAYER_SOV, 20), 20u) << c.target;
    EXPECT_EQ(gAiConvoyFrom, c.convoyFrom) << c.target;
    EXPECT_EQ(gAiConvoyNeed, c.need) << c.target;
    if (c.convoyFrom != 0) {
      EXPECT_EQ(gAiConvoyPlayer, PLAYER_GER);
      EXPECT_EQ(gAiAuxSeaArea, 20u);
      EXPECT_GE(Here(20, PLAYER_GER, UNIT_TRANSPORT_FLEET), 1) << "transports sent into the landing sea area";
    }
  }
}

}  // namespace
