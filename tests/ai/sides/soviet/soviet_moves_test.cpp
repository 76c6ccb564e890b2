// The Soviet reinforcement moves and build-ups against a recording of the
// operations they call on the small map: the main moves' pairs by year, the
// guards that pass a pair over, the armour reach test from 1942, the supply
// shuttles toward the east, the shifts into 364, the West build-up and the
// post-war opening.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ai/sides/soviet/soviet_moves.h"
#include "engine/random.h"
#include "game/records/records.h"
#include "rules/war_end/surrender.h"
#include "tests/ai/sides/side_map_fixture.h"
#include "tests/ai/sides/soviet/soviet_recorder.h"

namespace {

using namespace soviet_recorder;

constexpr uint32_t kSovietNation = 8;

class SovietMoves : public SideMap {
 protected:
  void SetUp() override {
    SideMap::SetUp();
    gLog.clear();
    gFalls.clear();
    gSovietMoveOperations = MoveRecorder();
    gCurrentPlayer = PLAYER_SOV;
    gNations[kSovietNation].atWar[PLAYER_GER] = 1;
    gAiPosture[PLAYER_SOV] = 70;
    for (uint32_t i = 0; i < kSovietMainMoveTo.count; ++i) {
      Area(kSovietMainMoveTo.ids[i], PLAYER_SOV, 2);
      Area(kSovietMainMoveFrom.ids[i], PLAYER_SOV, 2);
    }
    Area(102, PLAYER_NEU, 2);  // 102 lost: pair 10 goes to 122
    gYear = 1941;
    gTurn = 3;
  }
  void TearDown() override {
    ResetSovietMoveOperations();
    for (uint32_t p = 0; p < PLAYER_COUNT; ++p) gNations[kSovietNation].atWar[p] = 0;
    gPlayerOut[PLAYER_GER] = 0;
    gAiPosture[PLAYER_SOV] = 0;
    SideMap::TearDown();
  }
  // The (to, from) of the log's calls of the name and type, in order.
  static std::vector<std::pair<uint32_t, uint32_t>> Pairs(const std::string& name, uint32_t type) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const std::string& s : Calls(name)) {
      uint32_t to = 0, from = 0, player = 0, t = 0;
      if (std::sscanf(s.c_str() + name.size(), " %u %u %u %u", &to, &from, &player, &t) == 4 && t == type) {
        out.emplace_back(to, from);
      }
    }
    return out;
  }
  // The first n pairs of the table, pair 10 going to `tenTo`, twice over.
  static std::vector<std::pair<uint32_t, uint32_t>> TablePairs(uint32_t n, uint32_t tenTo) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (int pass = 0; pass < 2; ++pass) {
      for (uint32_t i = 0; i < n; ++i) out.emplace_back(i == 9 ? tenTo : kSovietMainMoveTo.ids[i], kSovietMainMoveFrom.ids[i]);
    }
    return out;
  }
  // The calls that move units from `from` to `to`.
  static std::vector<std::string> Between(uint32_t to, uint32_t from) {
    std::vector<std::string> out;
    const std::string key = " " + std::to_string(to) + " " + std::to_string(from) + " ";
    for (const std::string& s : gLog) {
      if (s.find(key) == s.find(' ')) out.push_back(s);
    }
    return out;
  }
};

TEST_F(SovietMoves, TheMainMovesTakeTheirPairsByYear) {
  struct Case {
    uint32_t year;
    uint32_t pairs;
  };
  for (const Case c : {Case{1941, 21}, Case{1943, 21}, Case{1944, 41}}) {
    SetUp();
    gYear = c.year;
    Ready();
    EXPECT_EQ(SovietMainMoves(gAiTurnState), 0);
    if (c.year < 1942) {
      EXPECT_EQ(Pairs("move", UNIT_INFANTRY), TablePairs(c.pairs, 122)) << c.year;
      EXPECT_EQ(Pairs("move", UNIT_ARMOR).size(), 2u * c.pairs);
      EXPECT_TRUE(Pairs("send", UNIT_SUPPLY).empty()) << "no supply before 1942";
      EXPECT_TRUE(Pairs("move", UNIT_SUPPLY).empty());
    } else {
      // No units stand in the sources: only the supply moves are tried,
      // the spare units first, then the rest.
      EXPECT_EQ(Pairs("send", UNIT_SUPPLY), TablePairs(c.pairs, 122)) << c.year;
      EXPECT_EQ(Pairs("move", UNIT_SUPPLY), TablePairs(c.pairs, 122)) << c.year;
      EXPECT_TRUE(Pairs("move", UNIT_INFANTRY).empty());
    }
    TearDown();
  }
}

TEST_F(SovietMoves, PairTenGoesTo122ByTheDrawWhileTheNorthHolds) {
  gAreas[102].owner = PLAYER_SOV;
  Ready();
  MersenneTwister draws = gRandom;
  const uint32_t first = RandomFromOne(draws, 6) < 3 ? 122 : 115;
  const uint32_t second = RandomFromOne(draws, 6) < 3 ? 122 : 115;
  SovietMainMoves(gAiTurnState);
  std::vector<uint32_t> tos;
  for (const auto& [to, from] : Pairs("move", UNIT_INFANTRY)) {
    if (from == 121) tos.push_back(to);
  }
  EXPECT_EQ(tos, (std::vector<uint32_t>{first, second}));
  EXPECT_EQ(gRandom.next, draws.next) << "one draw a pass";
}

// Which pairs pass over German forces: beside the source never but for
// (343, 70); beside the destination only with a posture above 75.
TEST_F(SovietMoves, PairsBesideGermanForces) {
  struct Case {
    const char* name;
    uint32_t beside;  // the area a German army borders
    uint8_t posture;
    std::vector<std::pair<uint32_t, uint32_t>> taken, passed;
  };
  const Case cases[] = {
      {"destination 68 at posture 75", 68, 75, {}, {{68, 69}, {68, 94}}},
      {"destination 68 at posture 76", 68, 76, {{68, 69}, {68, 94}}, {}},
      {"source 70: only toward 343", 70, 76, {{343, 70}}, {}},
      {"source 70 and destination 70 at posture 75", 70, 75, {{343, 70}, {72, 73}}, {{70, 72}, {70, 89}}},
  };
  for (const Case& c : cases) {
    SetUp();
    gYear = 1944;
    gAiPosture[PLAYER_SOV] = c.posture;
    Area(400, PLAYER_GER, 2);
    Link(c.beside, 400);
    Units(UNIT_INFANTRY, PLAYER_GER, 400, 2);
    Ready();
    SovietMainMoves(gAiTurnState);
    const auto taken = Pairs("send", UNIT_SUPPLY);
    const auto has = [&](std::pair<uint32_t, uint32_t> p) { return std::find(taken.begin(), taken.end(), p) != taken.end(); };
    for (const auto& p : c.taken) EXPECT_TRUE(has(p)) << c.name << ": " << p.first << " " << p.second;
    for (const auto& p : c.passed) EXPECT_FALSE(has(p)) << c.name << ": " << p.first << " " << p.second;
    TearDown();
  }
}

TEST_F(SovietMoves, AFrozenSourceMovesNothing) {
  gAreas[122].frozen = 1;
  Ready();
  SovietMainMoves(gAiTurnState);
  EXPECT_TRUE(Between(112, 122).empty());
  EXPECT_FALSE(Between(354, 112).empty());
}

// From 1942 a source within reach of enemy armour sends none of the tested
// types; heavy bombers and the supply still go.
TEST_F(SovietMoves, ArmourWithinReachOfTheSourceHoldsItsTroops) {
  for (const bool armourNear : {false, true}) {
    SetUp();
    gYear = 1943;
    Units(UNIT_INFANTRY, PLAYER_SOV, 122, 2);
    Units(UNIT_HEAVY_BOMBER, PLAYER_SOV, 122, 1);
    // German armour two areas away: within its reach, not beside 122.
    Area(401, PLAYER_SOV, 2);
    Area(400, PLAYER_GER, 2);
    Link(122, 401);
    Link(401, 400);
    if (armourNear) Units(UNIT_ARMOR, PLAYER_GER, 400, 1);
    Ready();
    SovietMainMoves(gAiTurnState);
    std::vector<std::string> onePass = {"move 112 122 3 3 1", "send 112 122 3 11 40", "move 112 122 3 11 40"};
    if (!armourNear) onePass.insert(onePass.begin(), "send 112 122 3 5 3");
    std::vector<std::string> expected = onePass;
    expected.insert(expected.end(), onePass.begin(), onePass.end());
    EXPECT_EQ(Between(112, 122), expected) << (armourNear ? "armour near" : "no armour");
    TearDown();
  }
}

TEST_F(SovietMoves, NothingWhileGermanyIsOutOrJapanHolds165AtWar) {
  gPlayerOut[PLAYER_GER] = 1;
  Ready();
  SovietMainMoves(gAiTurnState);
  EXPECT_TRUE(gLog.empty());
  gPlayerOut[PLAYER_GER] = 0;
  Area(165, PLAYER_JAP, 2);
  gNations[kSovietNation].atWar[PLAYER_JAP] = 1;
  SovietMainMoves(gAiTurnState);
  EXPECT_TRUE(gLog.empty());
}

// Supply toward the east counts every player's supply, and stops once 364
// holds none; the third shuttle tests its destination 307.
TEST_F(SovietMoves, TheEasternSupplyShuttles) {
  struct Case {
    const char* name;
    uint32_t in127, in364, in307;
    std::vector<std::pair<uint32_t, uint32_t>> shuttles;
  };
  const Case cases[] = {
      {"nothing in 364 or 127", 0, 0, 0, {}},
      {"127 to 364, then 364 is still empty", 2, 0, 0, {{364, 127}}},
      {"364 supplies 119 and 307", 0, 1, 0, {{119, 364}, {307, 364}}},
      {"307 holds 40", 0, 1, 40, {{119, 364}}},
  };
  for (const Case& c : cases) {
    SetUp();
    Area(127, PLAYER_SOV, 2);
    Area(119, PLAYER_SOV, 2);
    Units(UNIT_SUPPLY, PLAYER_SOV, 127, c.in127);
    Units(UNIT_SUPPLY, PLAYER_UN, 364, c.in364);  // any player's supply counts
    Units(UNIT_SUPPLY, PLAYER_SOV, 307, c.in307);
    Ready();
    SovietMainMoves(gAiTurnState);
    EXPECT_EQ(Pairs("send", UNIT_SUPPLY), c.shuttles) << c.name;
    TearDown();
  }
}

TEST_F(SovietMoves, TheShiftInto364) {
  Area(127, PLAYER_NEU, 2);
  gAreas[364].owner = PLAYER_UN;
  Ready();
  SovietShiftTo364();
  EXPECT_TRUE(gLog.empty()) << "364 Western Allied: no attack, no shuttle";

  gAreas[364].owner = PLAYER_SOV;
  SovietShiftTo364();
  EXPECT_EQ(gLog, (std::vector<std::string>{"send 364 307 3 11 1", "send 364 119 3 11 1", "send 364 120 3 11 1",
                                            "attack 127 3"}));
  gLog.clear();
  Area(83, PLAYER_GER, 2);
  SovietShiftTo364();
  EXPECT_TRUE(gLog.empty()) << "Germany holds 83";
}

TEST_F(SovietMoves, TheShiftInto364AgainstTheAlliesShipsWhatTheForcesLack) {
  Area(85, PLAYER_UN, 2);
  Area(127, PLAYER_UN, 2);
  Units(UNIT_INFANTRY, PLAYER_SOV, 364, 2);
  Units(UNIT_SUPPLY, PLAYER_SOV, 364, 2);
  Ready();
  SovietShiftTo364VsWa();
  EXPECT_TRUE(Pairs("send", UNIT_SUPPLY).empty()) << "two units, two supply: no shuttle";
  EXPECT_EQ(Calls("assault"), (std::vector<std::string>{"assault 85 3", "assault 127 3"}));
  EXPECT_EQ(Calls("transfer"), (std::vector<std::string>{"transfer 3 307 364"}));

  gLog.clear();
  Units(UNIT_FIGHTER, PLAYER_SOV, 364, 1);
  Units(UNIT_INFANTRY, PLAYER_SOV, 364, 2);
  Ready();
  SovietShiftTo364VsWa();
  // Five units, two supply: three from 307, and (the recording moves none)
  // three again from 119 and from 120.
  EXPECT_EQ(Calls("send"), (std::vector<std::string>{"send 364 307 3 11 3", "send 364 119 3 11 3", "send 364 120 3 11 3"}));
}

// The build-up's second pass by the defence chain's answer: a front area
// with no chain end is garrisoned where it stands; one whose chain ends at
// a gravely threatened link sends its forces there, else computes its own
// needs.
TEST_F(SovietMoves, TheBuildUpAgainstTheAlliesFollowsTheChain) {
  struct Case {
    const char* name;
    uint32_t chainEnd;  // the chain's answer for 92
    int32_t threat;     // the Allies' potential there
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"no chain end", 0, 0, {"needs 92 3 4", "fill 92 3 4 27", "fill 92 3 4 2"}},
      {"a grave threat at 343", 343, 61, {"fill 92 3 4 27", "stratTransfer 3 92 343", "transfer 3 92 343"}},
      {"a threat of 60 at 343", 343, 60, {"fill 92 3 4 27", "needs 92 3 4"}},
  };
  static uint32_t chainEnd = 0;
  for (const Case& c : cases) {
    SetUp();
    chainEnd = c.chainEnd;
    gSovietMoveOperations.SovietDefenceChain = [](uint32_t a) { return a == 92 ? chainEnd : 0u; };
    gNations[kSovietNation].atWar[PLAYER_UN] = 1;
    Area(70, PLAYER_UN, 2);
    Link(92, 70);
    Units(UNIT_INFANTRY, PLAYER_UN, 70, 2);
    Units(UNIT_INFANTRY, PLAYER_SOV, 92, 3);
    gSideThreats.winAt[343] = c.threat;
    Ready();
    SovietBuildUpVsWa();
    // The second pass's calls on 92 come before the third pass's defenders.
    std::vector<std::string> second;
    for (const std::string& s : gLog) {
      if (s.rfind("defenders 92", 0) == 0) break;
      if (s.find(" 92 ") != std::string::npos && s.rfind("chain", 0) != 0) second.push_back(s);
    }
    EXPECT_EQ(second, c.calls) << c.name;
    EXPECT_EQ(gAiGarrisonTable[92].words[UNIT_SUPPLY], 3) << c.name << ": supply for its strength";
    TearDown();
  }
}

TEST_F(SovietMoves, TheWestBuildUpAgainstAGerman67) {
  for (const bool czechSoviet : {false, true}) {
    SetUp();
    Area(67, PLAYER_GER, 2);
    Area(343, czechSoviet ? PLAYER_SOV : PLAYER_GER, 2);
    Units(UNIT_INFANTRY, PLAYER_GER, 67, 3);
    Units(UNIT_FIGHTER, PLAYER_GER, 67, 1);
    Ready();
    SovietWestBuildUp();
    const int32_t* w68 = gAiGarrisonTable[68].words;
    EXPECT_EQ(Calls("attack").front(), "attack 67 3");
    EXPECT_EQ(w68[UNIT_INFANTRY], czechSoviet ? 5 : 10) << "doubled while 343 is not Soviet";
    EXPECT_EQ(w68[UNIT_ARTILLERY], czechSoviet ? 1 : 3);
    EXPECT_EQ(w68[UNIT_ARMOR], 6);
    EXPECT_EQ(w68[UNIT_FIGHTER], 2);
    const std::vector<std::string> into343 = Calls("gather 343");
    if (czechSoviet) {
      EXPECT_EQ(gAiGarrisonTable[343].words[UNIT_INFANTRY], 8);
      EXPECT_EQ(gAiGarrisonTable[343].words[UNIT_ARTILLERY], 2);
      EXPECT_EQ(into343.front(), "gather 343 5 3 1 8 15");
    } else {
      EXPECT_TRUE(into343.empty());
      EXPECT_EQ(gAiGarrisonTable[343].words[UNIT_INFANTRY], 0);
    }
    EXPECT_EQ(Calls("gather 68").front(), "gather 68 5 3 1 8 15");
    TearDown();
  }
}

TEST_F(SovietMoves, ThePostwarOpeningRunsOnTurnOneFrom1946) {
  struct Case {
    uint32_t year, turn;
    bool runs;
  };
  for (const Case c : {Case{1945, 1, false}, Case{1946, 2, false}, Case{1946, 1, true}}) {
    SetUp();
    gYear = c.year;
    gTurn = c.turn;
    gNations[kSovietNation].atWar[PLAYER_UN] = 1;
    Area(66, PLAYER_UN, 2);
    Area(200, PLAYER_SOV, 2);
    gFalls = {66};
    gAiGarrisonTable[66].words[UNIT_INFANTRY] = 2;
    Ready();
    SovietPostwarWestFront();
    EXPECT_EQ(gLog.empty(), !c.runs) << c.year << " turn " << c.turn;
    if (c.runs) {
      EXPECT_EQ(Calls("battle"), (std::vector<std::string>{"battle 66 3 4 0"}));
      // Tripled, then with a fresh level tripled again.
      EXPECT_EQ(gAiGarrisonTable[66].words[UNIT_INFANTRY], 18);
      EXPECT_EQ(gAiGarrisonTable[66].words[UNIT_SUPPLY], 1);
      EXPECT_EQ(Calls("send 66 200").size(), 3u) << "the Manchurian reserve comes west";
      EXPECT_EQ(gAiGarrisonTable[343].words[UNIT_FIGHTER], 2);
    }
    TearDown();
  }
}

TEST_F(SovietMoves, ThePostwarBattleOnlyAgainstAnAlliedAreaAtWar) {
  gYear = 1946;
  gTurn = 1;
  Area(66, PLAYER_UN, 2);
  Ready();
  SovietPostwarWestFront();
  EXPECT_TRUE(Calls("battle").empty()) << "not at war with the Western Allies";
  const std::vector<std::string> fills = Calls("fill 67");
  EXPECT_EQ(fills, (std::vector<std::string>{"fill 67 3 4 30"})) << "66 not taken: 67 is held";
  EXPECT_GE(gAiGarrisonTable[67].words[UNIT_SUPPLY], 1);
}

TEST_F(SovietMoves, TheFarEastBuildUpOnceGermanyIsOut) {
  Area(201, PLAYER_SOV, 2);
  Area(165, PLAYER_SOV, 2);
  Area(200, PLAYER_JAP, 2);
  Units(UNIT_INFANTRY, PLAYER_JAP, 200, 3);
  Ready();
  EXPECT_EQ(SovietFarEastBuildUp(gAiTurnState), 0);
  EXPECT_TRUE(gLog.empty()) << "Germany is in the game";
  gPlayerOut[PLAYER_GER] = 1;
  SovietFarEastBuildUp(gAiTurnState);
  EXPECT_EQ(Calls("gather 201 5").front(), "gather 201 5 3 2 6 30") << "twice Japan's land forces in 200";
  EXPECT_EQ(Calls("attack"), (std::vector<std::string>{"attack 200 3"}));
  EXPECT_EQ(Calls("gather 165"), (std::vector<std::string>{"gather 165 11 3 2 20 30"}));
  EXPECT_EQ(gAiGarrisonTable[165].words[UNIT_INFANTRY], 9);
  EXPECT_EQ(gLog.back(), "fillAny 165 3 2");
}

}  // namespace
