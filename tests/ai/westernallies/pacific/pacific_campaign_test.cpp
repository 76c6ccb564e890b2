// The campaign from 1944 on the Pacific map with a recording of the
// operations it calls: the landings on Japan's home areas by month and
// holder, the landing on the route's objective by how its seas lie, the
// front and best sea, the attack pass one step nearer Japan, supply up the
// chain, the objective's wants and the bombing's die.

#include <gtest/gtest.h>

#include <cstring>

#include "ai/westernallies/pacific/pacific_campaign.h"
#include "engine/random.h"
#include "game/records/ai_tables.h"
#include "rules/economy/research.h"
#include "tests/ai/westernallies/pacific/pacific_recorder.h"

namespace {

// Starts in May 1944 with Japan and Germany still in the game and calls the campaign directly, not
// through the advance. Japan's flag is cleared again in TearDown because one test sets it.
class PacificCampaign : public PacificMap {
 protected:
  void SetUp() override {
    PacificMap::SetUp();
    gYear = 1944;
    gMonth = 5;
    gPlayerOut[PLAYER_JAP] = 0;
    gPlayerOut[PLAYER_GER] = 0;
  }
  void TearDown() override {
    gPlayerOut[PLAYER_JAP] = 0;
    PacificMap::TearDown();
  }
  // A sea with a transport task is what the tests use to steer the choice of the best sea.
  static void Task(uint32_t sea) { gAiTransportTasks[sea].task = 1; }
  static void Run() {
    uint32_t state[10] = {};
    EXPECT_EQ(WaPacificCampaign(state), 0u);
  }
};

// The filter and the return area get values beforehand so that any write to them would show. Both
// must come through unchanged, which means the test for Japan being out precedes all other work.
TEST_F(PacificCampaign, WithJapanOutNothingRunsNotEvenTheFilters) {
  gPlayerOut[PLAYER_JAP] = 1;
  gAiTheatreFilter = 6;
  gAiReturnArea = 295;
  Run();
  EXPECT_TRUE(gPacific.log.empty());
  EXPECT_EQ(gAiTheatreFilter, 6u);
  EXPECT_EQ(gAiReturnArea, 295u);
}

// With 216 held and 212 Japanese, month 3 allows no landing, month 8 only the one on 212 and month
// 9 both. With 212 already ours, 209 is open in month 8. Without 216 the landings stage from 373,
// and without either base there are none, whatever the month.
TEST_F(PacificCampaign, TheHomeLandingsDependOnTheMonthTheForwardBaseAndTheHolderOf212) {
  const struct {
    const char* name;
    int32_t month;
    uint32_t holder212;
    std::initializer_list<uint32_t> bases;  // forward bases held
    bool on209, on212;
    uint32_t staging;  // the staging area the landings used
  } cases[] = {
      {"month 8, 212 Japanese", 8, PLAYER_JAP, {216}, false, true, 216},
      {"month 9, 212 Japanese", 9, PLAYER_JAP, {216}, true, true, 216},
      {"month 8, 212 ours", 8, PLAYER_UN, {216}, true, false, 216},
      {"month 3, 212 Japanese", 3, PLAYER_JAP, {216}, false, false, 0},
      {"373 only", 10, PLAYER_JAP, {373}, true, true, 373},
      {"no forward base", 10, PLAYER_JAP, {}, false, false, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    gMonth = c.month;
    Own({209}, PLAYER_JAP);
    Own({212}, c.holder212);
    Own(c.bases, PLAYER_UN);
    Run();
    EXPECT_EQ(Called("planattack 209 4 206"), c.on209) << c.name;
    EXPECT_EQ(Called("planattack 212 4 206"), c.on212) << c.name;
    if (c.staging != 0) {
      // Each forward base has its own sea, 215 for 216 and 372 for 373. Transports are collected
      // there and earlier moves taken back, so the sea in those two lines tells which base was
      // used.
      const uint32_t sea = c.staging == 216 ? 215 : 372;
      EXPECT_TRUE(Called("collect " + std::to_string(sea) + " 99")) << c.name;
      EXPECT_TRUE(Called("takeback " + std::to_string(sea) + " 4 0")) << c.name;
    } else {
      EXPECT_TRUE(Calls({"collect", "takeback"}).empty()) << c.name;
    }
    TearDown();
  }
}

// Month 10 with 216 held and both home areas Japanese would otherwise bring landings on both. Only
// the grid answer for 216 differs, so it alone rules the base out, and with it the clearing of 211
// and the force for 212.
TEST_F(PacificCampaign, AForwardBaseOutsideTheGridIsNotUsed) {
  gMonth = 10;
  Own({209, 212}, PLAYER_JAP);
  Own({216}, PLAYER_UN);
  gPacific.offGrid = {216};
  Run();
  // The staging area stays what the route walker left (295 with no sea).
  EXPECT_FALSE(Called("planattack 209 4 206"));
  EXPECT_FALSE(Called("prepare 212 216"));
  EXPECT_FALSE(Called("clear 211 4 2"));
}

// The objective's sea is 284 and is linked to 288. Staging from 288 gives a landing over one sea
// step; staging from 284 itself gives attack and consolidation instead; with no staging sea
// neither happens.
TEST_F(PacificCampaign, TheRoutesObjectiveIsLandedOnOnlyFromASeaBesideItsSea) {
  // The route walker's objective is 285 (not held) staged from 295.
  const struct {
    const char* name;
    uint32_t stagingSea;
    bool landing, consolidate;
  } cases[] = {
      {"staging sea beside the objective's sea", 288, true, false},
      {"the same sea", 284, false, true},
      {"no staging sea", 0, false, false},
  };
  for (const auto& c : cases) {
    SetUp();
    Link(284, 288);
    gPacific.toward[{285, 295}] = 284;
    if (c.stagingSea != 0) gPacific.bySea[295] = c.stagingSea;
    Count(c.stagingSea, PLAYER_UN, UNIT_TRANSPORT_FLEET, 4);
    // Two transports arriving is the number the ring gathering asks for, so the landing is not
    // held up for want of ships.
    gPacific.moved[{284, UNIT_TRANSPORT_FLEET}] = 2;
    Run();
    EXPECT_EQ(Called("rings 284 4 15 2"), c.landing) << c.name;
    EXPECT_EQ(Called("planattack 285 4 284"), c.landing) << c.name;
    EXPECT_EQ(Called("consolidate 285 4"), c.consolidate) << c.name;
    TearDown();
  }
}

// Holding 373 leads to an attack on 216 and holding 285 to one on 283, while 209 has nothing
// nearer to attack. The best sea must become both the first joint target and the focus area, and
// the held area both the staging area and the second joint target.
TEST_F(PacificCampaign, TheFrontIsTheHeldAreaNearestJapanAndTheAttackGoesOneStepNearer) {
  const struct {
    uint32_t held;       // the only chain area held
    uint32_t bestSea;    // its sea (a transport task there)
    uint32_t attacked;   // 0: none
  } cases[] = {
      {373, 372, 216},
      {285, 284, 283},
      {209, 206, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    Own({c.held}, PLAYER_UN);
    Task(c.bestSea);
    // All the other candidates are made Japanese and defended, so the choice is a real one. With
    // 285 held, for example, 209, 212, 216 and 283 could all be attacked, and the exact list of
    // strike sequences admits only 283.
    for (uint32_t a : {209u, 212u, 216u, 283u}) {
      if (a == c.held) continue;
      Own({a}, PLAYER_JAP);
      Count(a, PLAYER_JAP, UNIT_INFANTRY, 1);
    }
    Run();
    EXPECT_EQ(gAiStagingArea, c.held);
    EXPECT_EQ(gAiJointTargets[1], c.held);
    EXPECT_EQ(gAiJointTargets[0], c.bestSea);
    EXPECT_EQ(gAiFocusArea, c.bestSea);
    const auto attacks = Calls({"strikesequence"});
    if (c.attacked == 0) {
      EXPECT_TRUE(attacks.empty()) << c.held;
    } else {
      EXPECT_EQ(attacks, std::vector<std::string>{"strikesequence " + std::to_string(c.attacked) + " 4"}) << c.held;
      EXPECT_TRUE(Called("attack " + std::to_string(c.attacked) + " 4")) << c.held;
    }
    TearDown();
  }
  // No chain area held: no front, and no joint target but the best sea.
  SetUp();
  Run();
  EXPECT_EQ(gAiStagingArea, 0u);
  EXPECT_EQ(gAiJointTargets[1], 0u);
}

// We have no aircraft in reach of 284 in either case. Equal strength is enough, so 0 against 0
// lets the fleet gather, while a single Japanese heavy bomber, 1 against 0, stops all four calls.
TEST_F(PacificCampaign, TheFleetGathersInTheBestSeaOnlyWhenItsAircraftMatchJapansThere) {
  const struct {
    int32_t japaneseBombers;  // heavy bombers able to reach 284
    bool gathers;
  } cases[] = {{0, true}, {1, false}};
  for (const auto& c : cases) {
    SetUp();
    Own({285}, PLAYER_UN);
    Task(284);
    gAreas[284].aiReach[UNIT_HEAVY_BOMBER][PLAYER_JAP] = c.japaneseBombers;
    Run();
    const std::vector<std::string> fleet = {"deploy 284 4 12 20", "deploy 284 4 13 20", "deploy 284 4 14 20",
                                            "rings 284 4 15 10"};
    for (const std::string& line : fleet) EXPECT_EQ(Called(line), c.gathers) << line;
    TearDown();
  }
}

// Seas answer as clear by default, so each case blocks just one. Any one of 372, 206 and 215 is
// enough to hold back the force for 209.
TEST_F(PacificCampaign, With212HeldTheNextForceIsForHome209OnlyWhileItsThreeSeasAreClear) {
  const struct {
    uint32_t notClear;  // 0: every sea clear
    bool prepared;
  } cases[] = {{0, true}, {372, false}, {206, false}, {215, false}};
  for (const auto& c : cases) {
    SetUp();
    Own({212}, PLAYER_UN);
    Own({209}, PLAYER_UN);  // no landing on 209 in the way
    if (c.notClear != 0) gPacific.clear[c.notClear] = 0;
    Run();
    EXPECT_EQ(Called("prepare 209 212"), c.prepared) << c.notClear;
    TearDown();
  }
}

// Both 296 and 285 are held, but no send joins them, since they are not neighbours in the chain.
// Each send names the receiving area first: 283 gets its supply from 285, then 253 from 283.
TEST_F(PacificCampaign, SupplyMovesOneStepTowardJapanBetweenHeldNeighboursOfTheChain) {
  Own({317, 296, 285, 283, 253}, PLAYER_UN);
  // With 25 supply and two fighters 285 already has what the route walker's build-up asks for.
  // With less, the walker would add sends of its own and the exact list below would fail.
  Count(285, PLAYER_UN, UNIT_SUPPLY, 25);
  Count(285, PLAYER_UN, UNIT_FIGHTER, 2);
  Run();
  EXPECT_EQ(Calls({"send"}), (std::vector<std::string>{"send 296 317 4 11 25", "send 283 285 4 11 25",
                                                       "send 253 283 4 11 25"}));
}

// Both areas are Japanese and differ only in the one fighter at 253. Any such unit keeps an area
// from counting as empty, even without land forces.
TEST_F(PacificCampaign, AnEmptyJapaneseAreaOfTheChainIsOccupied) {
  Own({241}, PLAYER_JAP);
  Own({253}, PLAYER_JAP);
  Count(253, PLAYER_JAP, UNIT_FIGHTER, 1);
  Run();
  EXPECT_TRUE(Called("occupy 241 4"));
  EXPECT_FALSE(Called("occupy 253 4"));
}

TEST_F(PacificCampaign, TheObjectivesWantsComeFromItsDefenders) {
  Own({241}, PLAYER_JAP);
  Count(241, PLAYER_JAP, UNIT_INFANTRY, 4);
  Count(241, PLAYER_JAP, UNIT_ARMOR, 1);
  Count(241, PLAYER_JAP, UNIT_FIGHTER, 1);
  Count(241, PLAYER_JAP, UNIT_TACTICAL_BOMBER, 2);
  Count(241, PLAYER_JAP, UNIT_ARTILLERY, 6);
  Count(240, PLAYER_JAP, UNIT_CARRIER_FLEET, 1);
  Count(240, PLAYER_JAP, UNIT_HEAVY_FLEET, 2);
  Count(240, PLAYER_JAP, UNIT_SUBMARINE_FLEET, 1);
  Count(240, PLAYER_JAP, UNIT_CARRIER_AIRGROUP, 1);
  Own({253}, PLAYER_UN);
  Count(253, PLAYER_UN, UNIT_INFANTRY, 2);
  Count(253, PLAYER_UN, UNIT_FIGHTER, 1);
  Count(252, PLAYER_UN, UNIT_CARRIER_FLEET, 1);
  const struct {
    int32_t capacity, transports;
  } cases[] = {{5, 15}, {4, 18}, {0, 0}};
  // Fewer units per ship mean more ships: capacity 5 gives 15 transports and capacity 4 gives 18.
  // Capacity 0 has to be answered with 0 transports.
  for (const auto& c : cases) {
    SetUnitLevel(PLAYER_UN, UNIT_TRANSPORT_FLEET, 12, c.capacity);
    EXPECT_EQ(WaObjectiveWants(241, 240, 253, 252), c.transports) << c.capacity;
  }
  // The wants are set on the base 253 and its sea 252, where the force assembles, and not on the
  // objective. They are read after the last call, so they must also stand when the capacity is 0.
  EXPECT_EQ(AiGarrisonWant(253, UNIT_INFANTRY), 15);
  EXPECT_EQ(AiGarrisonWant(253, UNIT_FIGHTER), 4);
  EXPECT_EQ(AiGarrisonWant(253, UNIT_TACTICAL_BOMBER), 6);
  EXPECT_EQ(AiGarrisonWant(253, UNIT_CARRIER_AIRGROUP), 2);
  EXPECT_EQ(AiGarrisonWant(253, UNIT_SUPPLY), 4);
  EXPECT_EQ(AiGarrisonWant(252, UNIT_CARRIER_FLEET), 2);
  EXPECT_EQ(AiGarrisonWant(252, UNIT_LIGHT_FLEET), 3);
  EXPECT_EQ(AiGarrisonWant(252, UNIT_HEAVY_FLEET), 4);
}

// The number of dice matters because each draw moves the shared generator on and so changes every
// later random choice. One die is due for each home area Japan holds and none when the war flag is
// off.
TEST_F(PacificCampaign, TheBombingDrawsOneDieForEachJapaneseHomeAreaAfterTheOwnerTest) {
  gAreas[209].unitCount[UNIT_FACTORY][0] = 9;
  const struct {
    uint32_t holder209, holder212;
    bool usAtWar;
    int32_t draws;
  } cases[] = {
      {PLAYER_JAP, PLAYER_UN, true, 1},
      {PLAYER_JAP, PLAYER_JAP, true, 2},
      {PLAYER_UN, PLAYER_UN, true, 0},
      {PLAYER_JAP, PLAYER_JAP, false, 0},
  };
  for (const auto& c : cases) {
    // The cases share one map without a new SetUp, so the log and the strike mode are reset by
    // hand. The factories at 209 are meant to last through all of them.
    gPacific.log.clear();
    gAiStrikeMode = 0;
    Own({209}, c.holder209);
    Own({212}, c.holder212);
    gNations[10].atWar[PLAYER_JAP] = c.usAtWar ? 1 : 0;
    // A copy of the generator is advanced by the expected number of draws and then compared whole
    // with the real one. One draw too many or too few leaves the two states different, whatever
    // numbers came up.
    MersenneTwister expected = gRandom;
    for (int32_t i = 0; i < c.draws; ++i) RandomFromOne(expected, 5);
    WaStrategicBombingJapan();
    EXPECT_EQ(std::memcmp(&expected, &gRandom, sizeof expected), 0) << c.draws;
    // The strike mode turns to 2 whenever the war flag is set, even in the case where Japan holds
    // neither home area and nothing is bombed.
    EXPECT_EQ(gAiStrikeMode, c.usAtWar ? 2u : 0u);
    EXPECT_EQ(Called("airstrike 209 4 2"), c.holder209 == PLAYER_JAP && c.usAtWar);
  }
}

}  // namespace
