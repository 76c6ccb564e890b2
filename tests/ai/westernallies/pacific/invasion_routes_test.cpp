// The island route walkers on the Pacific map with a recording of the
// operations they call: when they run, the build-up at 285, which row is
// attacked from which base, the two variants' order of calls, and the
// rows passed over.

#include <gtest/gtest.h>

#include "ai/westernallies/pacific/invasion_routes.h"
#include "game/records/ai_tables.h"
#include "tests/ai/westernallies/pacific/pacific_recorder.h"

namespace {

class InvasionRoutes : public PacificMap {
 protected:
  void SetUp() override {
    PacificMap::SetUp();
    gYear = 1944;
    gMonth = 5;
  }
  // Every objective up to (not including) the given row of the 1944 route
  // held, with a transport in its sea beside.
  static void Hold1944Before(uint32_t row) {
    for (uint32_t r = 0; r < row; ++r) {
      gAreas[kWaIslandRoute1944.objectives.ids[r]].owner = PLAYER_UN;
      Count(kWaIslandRoute1944.seas.ids[r], PLAYER_UN, UNIT_TRANSPORT_FLEET, 1);
    }
  }
};

TEST_F(InvasionRoutes, EachWalkerRunsOnlyInItsYearsAndTheEarlyOneOnlyAtWar) {
  const struct {
    const char* name;
    uint32_t year;
    bool atWar;
    uint32_t (*walker)();
    bool runs;
  } cases[] = {
      {"1943, at war", 1943, true, WaPacificInvasions1943, true},
      {"1943, not at war", 1943, false, WaPacificInvasions1943, false},
      {"1944, early walker", 1944, true, WaPacificInvasions1943, false},
      {"1943, late walker", 1943, true, WaPacificInvasions1944, false},
      {"1944, late walker, not at war", 1944, false, WaPacificInvasions1944, true},
  };
  for (const auto& c : cases) {
    SetUp();
    gYear = c.year;
    gNations[2].atWar[PLAYER_UN] = c.atWar ? 1 : 0;
    const uint32_t result = c.walker();
    EXPECT_EQ(result != 0, c.runs) << c.name;
    EXPECT_EQ(gPacific.log.empty(), !c.runs) << c.name;
    TearDown();
  }
}

TEST_F(InvasionRoutes, TheBaseBuildUpAsksOnlyForWhat285Lacks) {
  const struct {
    int32_t supply, fighters;
    std::vector<std::string> calls;
  } cases[] = {
      {25, 2, {}},
      {20, 1,
       {"send 285 293 4 11 5", "send 285 294 4 11 5", "gather 285 11 4 2 5 15", "send 285 295 4 4 1",
        "send 285 294 4 4 1", "gather 285 4 4 2 1 15"}},
  };
  for (const auto& c : cases) {
    SetUp();
    Own({285}, PLAYER_UN);
    Count(285, PLAYER_UN, UNIT_SUPPLY, c.supply);
    Count(285, PLAYER_UN, UNIT_FIGHTER, c.fighters);
    WaPacificInvasions1944();
    EXPECT_EQ(Calls({"send", "gather"}), c.calls) << c.supply;
    EXPECT_EQ(AiGarrisonWant(285, UNIT_SUPPLY), 25);
    EXPECT_EQ(AiGarrisonWant(285, UNIT_FIGHTER), 2);
    TearDown();
  }
  // Not held: no build-up at all.
  SetUp();
  WaPacificInvasions1944();
  EXPECT_TRUE(Calls({"send", "gather"}).empty());
}

TEST_F(InvasionRoutes, WithEveryObjectiveHeldAndSafeTheWalkRunsToTheEndAndReturns209) {
  Hold1944Before(10);
  EXPECT_EQ(WaPacificInvasions1944(), 209u);
  EXPECT_TRUE(Calls({"seaop", "seaop2", "prepare"}).empty());
  EXPECT_EQ(gAiStagingArea, 209u);
  EXPECT_EQ(gAiJointTargets[0], 206u);
  EXPECT_EQ(gAiJointTargets[1], 209u);
  EXPECT_EQ(gAiFocusArea, 206u);
}

TEST_F(InvasionRoutes, TheFirstObjectiveNotHeldIsLandedOnFromTheLastBaseHeld) {
  // 285 held with its transports; 283 is Japanese: the landing comes from
  // 285 over 282, approached from 284, and fails.
  Hold1944Before(2);
  Own({283}, PLAYER_JAP);
  Count(283, PLAYER_JAP, UNIT_INFANTRY, 3);
  EXPECT_EQ(WaPacificInvasions1944(), 283u);
  EXPECT_EQ(Calls({"seaop", "deploy", "prepare"}),
            (std::vector<std::string>{"deploy 282 4 15 1", "seaop 283 285 282 284 295", "deploy 284 4 15 3",
                                      "prepare 283 285"}));
  // Taken: it becomes the base and the next objective is prepared from it.
  SetUp();
  Hold1944Before(2);
  Own({283, 253}, PLAYER_JAP);
  gPacific.falls = {283};
  EXPECT_EQ(WaPacificInvasions1944(), 253u);
  EXPECT_TRUE(Called("prepare 253 283"));
  EXPECT_TRUE(Called("seaop 253 283 252 282 295"));
}

TEST_F(InvasionRoutes, ARowWhoseSeaCannotBeClearedIsPassedOver) {
  Hold1944Before(2);
  Own({283, 253}, PLAYER_JAP);
  gPacific.clear[282] = 0;
  EXPECT_EQ(WaPacificInvasions1944(), 253u);
  EXPECT_FALSE(Called("seaop 283 285 282 284 295"));
  EXPECT_TRUE(Called("seaop 253 285 252 282 295"));
}

TEST_F(InvasionRoutes, AHeldBaseWithThreatenedApproachesEndsTheWalkWithTheNextObjective) {
  Hold1944Before(2);
  Own({283}, PLAYER_JAP);
  SetAiGarrisonWant(285, UNIT_FIGHTER, 2);
  gPacific.safe[284] = false;
  EXPECT_EQ(WaPacificInvasions1944(), 283u);
  EXPECT_TRUE(Called("prepare 283 285"));
  EXPECT_TRUE(Called("deploy 285 4 4 2"));
  EXPECT_TRUE(Calls({"seaop"}).empty());
  EXPECT_EQ(gAiStagingArea, 285u);
  EXPECT_EQ(gAiJointTargets[0], 284u);
}

TEST_F(InvasionRoutes, Area285NotHeldIsTakenBackByTheTwoLegOperationFromTheStagingArea) {
  gYear = 1943;
  gAiStagingArea = 295;
  Own({285}, PLAYER_JAP);
  Count(285, PLAYER_JAP, UNIT_INFANTRY, 2);
  EXPECT_EQ(WaPacificInvasions1943(), 285u);
  EXPECT_EQ(Calls({"seaop2", "deploy", "prepare", "send"}),
            (std::vector<std::string>{"deploy 287 4 15 1", "seaop2 285 295 284 287 288 295", "deploy 288 4 15 2",
                                      "prepare 285 295"}));
  // Before 1944 with no staging area left by an earlier step nothing is
  // landed anywhere.
  SetUp();
  gYear = 1943;
  Own({285}, PLAYER_JAP);
  WaPacificInvasions1943();
  EXPECT_TRUE(Calls({"seaop", "seaop2", "prepare"}).empty());
}

TEST_F(InvasionRoutes, TheTwoVariantsOrderTheFailedLandingsCallsDifferently) {
  // 285 held, 275 (1943) or 283 (1944) Japanese with unsafe approaches.
  const struct {
    uint32_t year;
    uint32_t (*walker)();
    uint32_t target;
    std::vector<std::string> calls;
  } cases[] = {
      {1943, WaPacificInvasions1943, 275,
       {"safe 274 4 2", "deploy 285 4 4 2", "deploy 284 4 15 1", "prepare 275 285"}},
      {1944, WaPacificInvasions1944, 283,
       {"deploy 284 4 15 1", "prepare 283 285", "safe 282 4 2", "deploy 285 4 4 2"}},
  };
  for (const auto& c : cases) {
    SetUp();
    gYear = c.year;
    Own({285}, PLAYER_UN);
    Count(285, PLAYER_UN, UNIT_SUPPLY, 25);
    Count(285, PLAYER_UN, UNIT_FIGHTER, 2);
    Count(287, PLAYER_UN, UNIT_TRANSPORT_FLEET, 1);
    Count(284, PLAYER_UN, UNIT_TRANSPORT_FLEET, 1);
    Own({c.target}, PLAYER_JAP);
    Count(c.target, PLAYER_JAP, UNIT_INFANTRY, 1);
    SetAiGarrisonWant(285, UNIT_FIGHTER, 2);
    const uint32_t sea = c.year == 1943 ? 274 : 282;
    gPacific.safe[sea] = false;
    EXPECT_EQ(c.walker(), c.target);
    // From the landing on.
    std::vector<std::string> tail;
    bool after = false;
    for (const std::string& line : gPacific.log) {
      if (line.rfind("seaop", 0) == 0) {
        after = true;
        continue;
      }
      if (after) tail.push_back(line);
    }
    EXPECT_EQ(tail, c.calls) << c.year;
    TearDown();
  }
}

TEST_F(InvasionRoutes, StagingAt212DrawsTheForwardForcesIntoIt) {
  Hold1944Before(7);
  Own({216}, PLAYER_JAP);
  Count(216, PLAYER_JAP, UNIT_INFANTRY, 1);
  EXPECT_EQ(WaPacificInvasions1944(), 216u);
  EXPECT_TRUE(Called("seaop 216 212 215 372 295"));
  EXPECT_EQ(Calls({"transfer"}), (std::vector<std::string>{"transfer 4 253 212", "transfer 4 241 212",
                                                           "transfer 4 373 212", "transfer 4 216 212"}));
}

TEST_F(InvasionRoutes, TheWantsOfTheRowBeforeAreClearedAsTheWalkMovesOn) {
  // 283 held without transports beside it: the walk stages there, prepares
  // 253 from it and leaves 253 to be cleared when its row starts, not 283.
  Hold1944Before(2);
  Own({283}, PLAYER_UN);
  Own({253}, PLAYER_JAP);
  EXPECT_EQ(WaPacificInvasions1944(), 253u);
  EXPECT_EQ(Calls({"keepmilitia"}),
            (std::vector<std::string>{"keepmilitia 285", "keepmilitia 285", "keepmilitia 253"}));
  EXPECT_TRUE(Called("prepare 253 283"));
}

}  // namespace
