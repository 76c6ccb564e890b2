// The Soviet turn scripts against a recording of the steps and operations
// they call: the order of the war script's steps by year and war, the
// post-war script on a small 1946 map through the program's installation,
// and the Soviet turn's own steps (posture, espionage, the war-readiness
// deployment, the Far East garrisons, research) on hand-set records. The
// Far East step sliced over passes and run in one pass end in the same state.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "ai/shared/frame/turn_entry.h"
#include "ai/shared/plans/side_frame.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/side_services.h"
#include "ai/sides/soviet/soviet_turn_script.h"
#include "engine/random.h"
#include "game/records/unit_slots.h"
#include "game/state/area_status.h"
#include "rules/economy/research.h"
#include "rules/war_end/surrender.h"
#include "tests/ai/shared/ai_map_fixture.h"

namespace {

std::vector<std::string> gLog;
int32_t gSendAnswer = 0;      // what AiSendUnits answers
int32_t gShortfall = 0;       // what SpendSupplies answers
uint32_t gSliceEvery = 0;     // the fake budget: spent after this many units (0: never)
uint32_t gSliceCount = 0;

std::string Line(const char* name, std::initializer_list<int64_t> args) {
  std::string s = name;
  for (const int64_t a : args) s += " " + std::to_string(a);
  return s;
}
void Record(const char* name, std::initializer_list<int64_t> args = {}) { gLog.push_back(Line(name, args)); }

bool FakeSlice(uint32_t examined) {
  gSliceCount += examined;
  if (gSliceEvery == 0 || gSliceCount < gSliceEvery) return false;
  gSliceCount = 0;
  return true;
}

// Every step and operation recorded; the Far East garrison step answers
// AI_STEP_PENDING as often as gPendingPasses says.
int gPendingPasses = 0;

SovietScriptOps Recording() {
  SovietScriptOps o{};
  o.SovietWesternFrontPass = [](int32_t p) { Record("westfront", {p}); };
  o.SovietFrontPassVsWa = [](int32_t p) { Record("frontvswa", {p}); };
  o.SovietHomeDefence = [] { Record("homedefence"); };
  o.SovietCoreGarrisons = [] { Record("coregarrisons"); };
  o.SovietHold113To115 = [] { Record("hold113"); };
  o.SovietGuardAgainstWa = [] { Record("guardwa"); };
  o.SovietMainMoves = [](const uint32_t*) {
    Record("mainmoves");
    return 0;
  };
  o.SovietFarEastBuildUp = [](const uint32_t*) {
    Record("fareastbuildup");
    return 0;
  };
  o.SovietWestBuildUp = [] { Record("westbuildup"); };
  o.SovietShiftTo364 = [] { Record("shift364"); };
  o.SovietShiftTo364VsWa = [] { Record("shift364vswa"); };
  o.SovietPostwarCoastDefence = [] { Record("coastdefence"); };
  o.SovietBuildUpVsWa = [] { Record("buildupvswa"); };
  o.SovietPostwarWestFront = [] { Record("postwarwestfront"); };
  o.SovietFleetOperations = [] { Record("fleet"); };
  o.SovietFarEastAttacks = [](int32_t k) {
    Record("fareastattacks", {k});
    return 0;
  };
  o.SovietSetPosture = [] { Record("posture"); };
  o.SovietEspionageSpending = [] { Record("espionage"); };
  o.SovietWarReadinessDeployment = [] { Record("readiness"); };
  o.SovietFarEastGarrisonMoves = [](uint32_t* state) {
    Record("fareastgarrison", {state[0]});
    if (gPendingPasses > 0) {
      --gPendingPasses;
      return AI_STEP_PENDING;
    }
    state[0] = 0;
    return 0u;
  };
  o.SovietFarEastWants = [] { Record("fareastwants"); };
  o.SovietBuyResearch = [] { Record("research"); };
  o.AiClearSeaArea = [](uint32_t sea, uint32_t p, uint32_t e) -> uint8_t {
    Record("clear", {sea, p, e});
    return 1;
  };
  o.AiComputeAllGarrisonNeeds = [](uint32_t p, uint32_t e) { Record("allneeds", {p, e}); };
  o.AiStrikeEnemyPlayer = [](uint32_t p, uint32_t e) { Record("strike", {p, e, gAiTheatreFilter}); };
  o.AiReturnUnits = [](uint32_t p) { Record("return", {p, gAiNationFilter}); };
  o.AiFrontPass = [](uint32_t p, uint32_t e, uint32_t m) { Record("frontpass", {p, e, m}); };
  o.AiRepairPass = [](uint32_t p) { Record("repair", {p}); };
  o.AiEndOfTurnCleanup = [](uint32_t p) { Record("endpass", {p}); };
  o.AiSendUnits = [](uint32_t to, uint32_t from, uint32_t p, uint32_t type, int32_t n) {
    Record("send", {to, from, p, type, n});
    return gSendAnswer;
  };
  o.AiMoveUnitMode7 = [](uint32_t unit, uint32_t to) {
    Record("mode7", {unit, to});
    return true;
  };
  o.AiMoveUnitAnyRoute = [](uint32_t unit, uint32_t to) {
    Record("anyroute", {unit, to});
    return true;
  };
  o.AiBuyResearch = [](uint32_t p, uint32_t type, uint32_t attribute, int32_t wanted) {
    Record("buyresearch", {p, type, attribute, wanted});
    return 1;
  };
  o.SpendSupplies = [](uint32_t p, int32_t amount, uint32_t area, int32_t mode) {
    Record("spend", {p, amount, area, mode});
    return gShortfall;
  };
  o.EvaluateFrozenAreas = [] { Record("evaluatefrozen"); };
  o.AiSliceSpent = FakeSlice;
  return o;
}

// A unit moved at once, counts included.
void Relocate(uint32_t unit, uint32_t to) {
  UnitRecord& u = gUnits[unit];
  --gAreas[u.area].unitCount[u.type][u.owner];
  ++gAreas[to].unitCount[u.type][u.owner];
  u.area = to;
}

class SovietScript : public AiMap {
 protected:
  void SetUp() override {
    AiMap::SetUp();
    gLog.clear();
    gSendAnswer = 0;
    gShortfall = 0;
    gSliceEvery = 0;
    gSliceCount = 0;
    gPendingPasses = 0;
    gSovietScriptOps = Recording();
    gInterfaceHooks.CenterViewOnRegion = [](uint32_t area, int32_t, int32_t) { Record("view", {area}); };
    for (const uint32_t a : {100u, 102u, 103u, 113u, 114u, 115u, 116u, 117u, 119u, 120u, 125u, 165u, 201u}) {
      Area(a, PLAYER_SOV, 2);
      gAreas[a].nation = AI_NATION_SOVIET;
    }
    Area(118, 0, AREA_KIND_SEA);
    gCurrentPlayer = PLAYER_SOV;
    gYear = 1941;
    gMonth = 7;
    gTurn = 3;
    gAiTurnState[0] = 0;
  }
  void TearDown() override {
    ResetSovietScriptOperations();
    for (uint32_t n = 0; n < NATION_SLOTS; ++n) std::fill(std::begin(gNations[n].atWar), std::end(gNations[n].atWar), 0);
    std::memset(gPlayerOut, 0, sizeof gPlayerOut);
    std::memset(gAiTurnState, 0, sizeof gAiTurnState);
    AiMap::TearDown();
  }
  static void SovietWar(uint32_t enemy, uint8_t byte) {
    gNations[AI_NATION_SOVIET].atWar[enemy] = byte;
    gNations[enemy == PLAYER_UN ? AI_NATION_US : enemy].atWar[PLAYER_SOV] = byte;
  }
  // One movement phase of the war script: passes until word 0 is 0; the
  // log of each pass.
  static std::vector<std::vector<std::string>> Phase(void (*script)(uint32_t*)) {
    std::vector<std::vector<std::string>> passes;
    uint32_t* state = gAiTurnState;
    state[0] = 0;
    do {
      gLog.clear();
      script(state);
      passes.push_back(gLog);
    } while (state[0] != 0 && passes.size() < 500);
    return passes;
  }
  static std::vector<std::string> Only(const char* name) {
    std::vector<std::string> out;
    for (const std::string& s : gLog) {
      if (s.rfind(std::string(name) + " ", 0) == 0 || s == name) out.push_back(s);
    }
    return out;
  }
  static uint32_t SovietUnits(uint32_t type, uint32_t area, uint32_t n) {
    uint32_t last = 0;
    for (uint32_t i = 0; i < n; ++i) {
      last = Unit(type, PLAYER_SOV, area);
      gUnits[last].nation = AI_NATION_SOVIET;
    }
    RecomputeAreaStatus(0);
    return last;
  }
};

using Steps = std::vector<std::string>;

// The war script's steps by the state of the war: the order stays, the
// guarded steps come and go.
TEST_F(SovietScript, TheWarScriptsStepsByWarAndYear) {
  const Steps head = {"view 114", "posture", "espionage", "readiness"};
  const Steps middle = {"westbuildup", "fleet", "shift364", "homedefence", "westfront 1", "fareastattacks 1",
                        "fareastattacks 2", "westfront 2"};
  const Steps garrisons = {"fareastgarrison 0", "allneeds 3 1", "hold113", "coregarrisons", "fareastwants",
                           "westfront 3", "westfront 4"};
  const Steps tail = {"allneeds 3 1", "frontpass 3 1 1", "frontpass 3 1 2", "frontpass 3 1 3", "mainmoves",
                      "repair 3", "endpass 3", "research"};
  const auto join = [](std::initializer_list<Steps> parts) {
    Steps all;
    for (const Steps& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  struct Case {
    const char* name;
    uint8_t germanWar;
    uint8_t japanWar;
    bool germanyOut;
    Steps steps;
  };
  const Case cases[] = {
      {"1939 at peace: no sea battle, no strike", 0, 0, false,
       join({head, middle, garrisons, {"return 3 8"}, tail})},
      {"at war with Germany", 1, 0, false,
       join({head, middle, {"clear 370 3 1", "clear 107 3 1"}, garrisons, {"strike 3 1 0", "return 3 8"}, tail})},
      {"at war with both, byte 1: the Japanese strike in theatre 6 and the front pass against Japan", 1, 1, false,
       join({head, middle, {"clear 370 3 1", "clear 107 3 1"}, garrisons,
             {"strike 3 1 0", "strike 3 2 6", "return 3 8", "frontpass 3 2 2"}, tail})},
      {"at war with Japan, byte 2: no front pass against Japan", 1, 2, false,
       join({head, middle, {"clear 370 3 1", "clear 107 3 1"}, garrisons,
             {"strike 3 1 0", "strike 3 2 6", "return 3 8"}, tail})},
      {"Germany out: the Far East build-up and the guard against the Western Allies", 0, 1, true,
       join({head, {"fareastbuildup", "guardwa"}, middle, garrisons, {"strike 3 2 6", "return 3 8", "frontpass 3 2 2"},
             tail})},
  };
  for (const Case& c : cases) {
    SovietWar(PLAYER_GER, c.germanWar);
    SovietWar(PLAYER_JAP, c.japanWar);
    gPlayerOut[PLAYER_GER] = c.germanyOut ? 1 : 0;
    const auto passes = Phase(SovietTurnScript);
    ASSERT_EQ(passes.size(), 1u) << c.name;
    EXPECT_EQ(passes[0], c.steps) << c.name;
    EXPECT_EQ(gAiTheatreFilter, 0u) << c.name;
  }
}

TEST_F(SovietScript, AreaHundredFrozenWantsAGarrisonIn102) {
  gAreas[100].frozen = 1;
  Phase(SovietTurnScript);
  EXPECT_EQ(gAiGarrisonTable[102].words[UNIT_MILITIA], 1);
  EXPECT_EQ(gAiGarrisonTable[102].words[UNIT_INFANTRY], 1);
  gAreas[100].frozen = 0;
  Phase(SovietTurnScript);
  EXPECT_EQ(gAiGarrisonTable[102].words[UNIT_MILITIA], 0);
}

// A pass that stops in the Far East step: the next pass runs that step and
// the steps after it, once; the head and every earlier step (espionage
// purchases included) run once in the phase, and its wants stay.
TEST_F(SovietScript, AResumedPassRunsOnlyTheStoppedStepAndTheRest) {
  SovietWar(PLAYER_GER, 1);
  gPendingPasses = 2;
  const auto passes = Phase(SovietTurnScript);
  ASSERT_EQ(passes.size(), 3u);
  const Steps& first = passes[0];
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front(), "view 114");
  EXPECT_EQ(first.back(), "fareastgarrison 0") << "the pass ends where the step stopped";
  EXPECT_EQ(passes[1], (Steps{"fareastgarrison 5"}));
  EXPECT_EQ(passes[2].front(), "fareastgarrison 5");
  EXPECT_EQ(passes[2].back(), "research");
  EXPECT_EQ(std::count(passes[2].begin(), passes[2].end(), "espionage"), 0);
  EXPECT_EQ(std::count(passes[2].begin(), passes[2].end(), "view 114"), 0);
  EXPECT_EQ(gAiTurnState[0], 0u);
}

// The post-war script on a small 1946 map, chosen by AiTakeTurn through the
// program's installation while the Soviet Union is at war with the
// Western Allies: the shift toward 364 before the build-ups in 1946, after
// them from 1947.
TEST_F(SovietScript, ThePostwarScriptIsChosenAndOrderedByYear) {
  InstallSideScriptServices();
  SovietWar(PLAYER_UN, 1);
  for (const uint32_t a : {370u, 107u, 345u, 96u}) Area(a, 0, AREA_KIND_SEA);
  const Steps front = {"frontvswa 1", "frontvswa 2", "frontvswa 3", "frontvswa 4", "clear 370 3 4", "clear 107 3 4",
                       "clear 345 3 4", "clear 96 3 4", "strike 3 4 0", "return 3 8", "frontpass 3 4 1",
                       "frontpass 3 4 2", "frontpass 3 4 3", "repair 3", "endpass 3"};
  struct Case {
    uint32_t year;
    Steps opening;
  };
  const Case cases[] = {
      {1946, {"view 114", "espionage", "postwarwestfront", "shift364vswa", "coastdefence", "buildupvswa"}},
      {1947, {"view 114", "espionage", "postwarwestfront", "coastdefence", "buildupvswa", "shift364vswa"}},
  };
  for (const Case& c : cases) {
    gYear = c.year;
    gLog.clear();
    gAiTurnState[0] = 0;
    EXPECT_EQ(AiTakeTurn(PLAYER_SOV, gAiTurnState), 0u);
    Steps want = c.opening;
    want.insert(want.end(), front.begin(), front.end());
    EXPECT_EQ(gLog, want) << c.year;
  }
  // At peace with the Western Allies the same call runs the war script.
  SovietWar(PLAYER_UN, 0);
  gLog.clear();
  AiTakeTurn(PLAYER_SOV, gAiTurnState);
  EXPECT_EQ(Only("posture").size(), 1u);
}

TEST_F(SovietScript, ThePostureByTheWar) {
  struct Case {
    const char* name;
    bool germanCore;    // Germany holds 63, 65, 66, 73
    uint32_t year;
    bool germanInRussia;  // Germany holds 110
    bool usAtWarWithJapan;
    bool germanyOut;
    uint32_t turn;
    uint8_t posture;
  };
  const Case cases[] = {
      {"Germany out", true, 1941, true, true, true, 9, 99},
      {"German core, 1942", true, 1942, false, false, false, 9, 4},
      {"German core, 1942, the United States at war with Japan", true, 1942, false, true, false, 9, 34},
      {"German core, 1943, Germany in Russia", true, 1943, true, false, false, 8, 4},
      {"German core, 1943, Germany out of Russia", true, 1943, false, false, false, 8, 74},
      {"a German core area lost", false, 1941, true, false, false, 1, 70},
      {"late in a long war the posture stays at 99", false, 1950, false, false, false, 80, 99},
  };
  for (const uint32_t a : {63u, 65u, 66u, 73u, 109u, 110u, 117u}) Area(a, PLAYER_SOV, 2);
  for (const Case& c : cases) {
    for (const uint32_t a : {63u, 65u, 66u, 73u}) gAreas[a].owner = c.germanCore ? PLAYER_GER : PLAYER_UN;
    gAreas[110].owner = c.germanInRussia ? PLAYER_GER : PLAYER_SOV;
    gYear = c.year;
    gTurn = c.turn;
    gNations[AI_NATION_US].atWar[PLAYER_JAP] = c.usAtWarWithJapan ? 1 : 0;
    gPlayerOut[PLAYER_GER] = c.germanyOut ? 1 : 0;
    SovietSetPosture();
    EXPECT_EQ(gAiPosture[PLAYER_SOV], c.posture) << c.name;
  }
}

TEST_F(SovietScript, EspionageBuysWhereTheEnemiesAreAhead) {
  struct Case {
    const char* name;
    bool postwar;
    bool rich;
    int32_t shortfall;
    uint32_t security, spies, sigint;  // the Soviet levels before
    std::vector<int32_t> costs;        // the purchases, in order
    uint32_t security2, spies2, sigint2;
  };
  // Germany: security 10, spies on the Soviets 4, sigint 0; Japan: 0, 0, 0;
  // the Western Allies: security 2, spies 9, sigint 0.
  const Case cases[] = {
      {"security below the German spies, spies below German security, sigint below half of it", false, false, 0, 3,
       0, 0, {5, 5, 3, 3}, 5, 1, 1},
      {"rich: four more of 5 each", false, true, 0, 3, 0, 0, {5, 5, 5, 5, 5, 5, 3, 5, 5, 5, 5, 3, 5, 5, 5, 5}, 9, 5, 5},
      {"nothing paid: no level rises, every purchase is still tried", false, false, 1, 3, 0, 0, {5, 5, 3, 3}, 3, 0, 0},
      {"level with Germany: nothing bought", false, true, 0, 12, 10, 5, {}, 12, 10, 5},
      {"post-war: the Western Allies are the only enemy", true, false, 0, 3, 0, 0, {5, 5, 3, 3}, 5, 1, 1},
  };
  for (const Case& c : cases) {
    SovietWar(PLAYER_UN, c.postwar ? 1 : 0);
    gAiUnitTally[PLAYER_SOV][UNIT_SUPPLY] = c.rich ? 151 : 150;
    gShortfall = c.shortfall;
    gSecurity[PLAYER_GER] = 10;
    gSpies[PLAYER_GER][PLAYER_SOV] = 4;
    gSigint[PLAYER_GER] = 0;
    gSecurity[PLAYER_UN] = c.postwar ? 10 : 2;
    gSpies[PLAYER_UN][PLAYER_SOV] = c.postwar ? 4 : 9;
    std::memset(gSpies[PLAYER_SOV], 0, sizeof gSpies[PLAYER_SOV]);
    gSecurity[PLAYER_SOV] = c.security;
    gSpies[PLAYER_SOV][c.postwar ? PLAYER_UN : PLAYER_GER] = c.spies;
    gSigint[PLAYER_SOV] = c.sigint;
    gLog.clear();
    SovietEspionageSpending();
    std::vector<int32_t> costs;
    for (const std::string& s : gLog) costs.push_back(std::stoi(s.substr(std::string("spend 3 ").size())));
    EXPECT_EQ(costs, c.costs) << c.name;
    EXPECT_EQ(gSecurity[PLAYER_SOV], c.security2) << c.name;
    EXPECT_EQ(gSpies[PLAYER_SOV][c.postwar ? PLAYER_UN : PLAYER_GER], c.spies2) << c.name;
    EXPECT_EQ(gSigint[PLAYER_SOV], c.sigint2) << c.name;
    EXPECT_EQ(gSpies[PLAYER_SOV][c.postwar ? PLAYER_GER : PLAYER_UN], 0u) << c.name;
  }
}

class SovietReadiness : public SovietScript {
 protected:
  void SetUp() override {
    SovietScript::SetUp();
    for (const uint32_t a : {359u, 105u, 362u, 121u, 122u, 360u, 108u, 93u, 307u, 364u, 86u, 87u, 94u}) {
      Area(a, PLAYER_SOV, 2);
    }
    Area(65, PLAYER_GER, 2);
    Area(91, PLAYER_GER, 2);  // Soviet-held 91 would give 108 and 93 a weight of 5
    gYear = 1939;
    gMonth = 9;
    gFrozenMovers.count[PLAYER_SOV] = 3;
    gWarReadinessRules.sov[0] = 100;
    std::fill(std::begin(gWarReadinessRules.perTurnSov), std::end(gWarReadinessRules.perTurnSov), uint8_t{4});
    gWarReadinessSoviet[0] = 0;
    gVichyCreated = 0;
  }
  void TearDown() override {
    std::memset(&gFrozenMovers, 0, sizeof gFrozenMovers);
    std::memset(&gWarReadinessRules, 0, sizeof gWarReadinessRules);
    gWarReadinessSoviet[0] = 0;
    SovietScript::TearDown();
  }
  // The cycles of one deployment: each cycle's sends (a cycle ends at the
  // first send that moved a unit, or after every type and source).
  static size_t Sends() { return Only("send").size(); }
};

// 7 types x 12 sources, less the militia of sources holding at most one.
constexpr size_t kSendsPerFailedCycle = 7 * 12 - 12;

TEST_F(SovietReadiness, AnAllowanceOfThreeWhereNothingMovesEndsAfterFourCycles) {
  SovietWarReadinessDeployment();
  EXPECT_EQ(Sends(), 4 * kSendsPerFailedCycle);
  // Every unit that moves counts against the allowance.
  gLog.clear();
  gSendAnswer = 1;
  SovietWarReadinessDeployment();
  EXPECT_EQ(Sends(), 3u);
  // No more than the rules' list of frozen movers holds (8).
  gLog.clear();
  gFrozenMovers.count[PLAYER_SOV] = 20;
  SovietWarReadinessDeployment();
  EXPECT_EQ(Sends(), 8u);
  gFrozenMovers.count[PLAYER_SOV] = 3;
  // At war with Germany, or with no allowance, nothing at all.
  gLog.clear();
  SovietWar(PLAYER_GER, 1);
  SovietWarReadinessDeployment();
  SovietWar(PLAYER_GER, 0);
  gFrozenMovers.count[PLAYER_SOV] = 0;
  SovietWarReadinessDeployment();
  EXPECT_TRUE(gLog.empty());
}

// The front area with the fewest Soviet land forces for its weight takes
// the units; 103 weighs 9 and 108 10, the rest 0 unless the map around
// them changes.
TEST_F(SovietReadiness, TheWeakestFrontAreaByWeightTakesTheUnits) {
  gSendAnswer = 1;
  gFrozenMovers.count[PLAYER_SOV] = 1;
  struct Case {
    const char* name;
    int32_t at103, at108, at307;
    bool germanIn87;
    uint32_t target;
  };
  const Case cases[] = {
      {"equal forces: 108 weighs more", 2, 2, 0, false, 108},
      {"fewer at 103", 1, 2, 0, false, 103},
      {"both empty: the later of equals", 0, 0, 0, false, 108},
      {"87 German: 307 weighs 4 and is empty", 2, 2, 0, true, 307},
      {"87 German, 307 held in force", 1, 9, 9, true, 103},
  };
  for (const Case& c : cases) {
    for (const uint32_t a : {103u, 108u, 307u}) std::memset(gAreas[a].unitCount, 0, sizeof gAreas[a].unitCount);
    gAreas[360].unitCount[UNIT_INFANTRY][PLAYER_SOV] = 1;  // weighs 1 while 87 is German
    gAreas[103].unitCount[UNIT_INFANTRY][PLAYER_SOV] = static_cast<int16_t>(c.at103);
    gAreas[108].unitCount[UNIT_INFANTRY][PLAYER_SOV] = static_cast<int16_t>(c.at108);
    gAreas[307].unitCount[UNIT_INFANTRY][PLAYER_SOV] = static_cast<int16_t>(c.at307);
    gAreas[87].owner = c.germanIn87 ? PLAYER_GER : PLAYER_SOV;
    gLog.clear();
    SovietWarReadinessDeployment();
    ASSERT_EQ(Sends(), 1u) << c.name;
    EXPECT_EQ(gLog[0], Line("send", {c.target, 359, 3, UNIT_ARMOR, 1})) << c.name;
  }
}

// December counts with January: from December 1939 four quarters lie before
// the first quarter of 1940, from September only one, so with the same
// readiness only December sees the first level near and sends to the depot
// at 94 (artillery first), whose damaged rail line gets supply and a repair;
// January 1939 counts as December 1939, January 1940 sees only the quarter
// of 1940 itself.
TEST_F(SovietReadiness, DecemberProjectsFourQuartersAndSendsToTheDepot) {
  gSendAnswer = 1;
  gFrozenMovers.count[PLAYER_SOV] = 1;
  gWarReadinessSoviet[0] = 89;  // T1 - 11; German-held 65 adds nothing
  const uint32_t rail = Unit(UNIT_RAIL_LINE, PLAYER_SOV, 94);
  RecomputeAreaStatus(0);
  struct Case {
    uint32_t year, month;
    bool near;
  };
  for (const Case& c : {Case{1939, 9, false}, Case{1940, 1, false}, Case{1939, 1, true}, Case{1939, 12, true}}) {
    gYear = c.year;
    gMonth = c.month;
    gUnits[rail].damage = 2;
    gLog.clear();
    SovietWarReadinessDeployment();
    ASSERT_FALSE(gLog.empty());
    if (c.near) {
      EXPECT_EQ(gLog[0], Line("send", {94, 359, 3, UNIT_ARTILLERY, 1})) << c.year << " " << c.month;
      EXPECT_LT(gUnits[rail].damage, 2) << "supply and a repair for the depot's rail line";
    } else {
      EXPECT_EQ(gLog[0], Line("send", {108, 359, 3, UNIT_ARMOR, 1})) << c.year << " " << c.month;
      EXPECT_EQ(gUnits[rail].damage, 2);
    }
  }
}

TEST_F(SovietScript, TheFarEastWantsOnlyAtPeaceWithJapan) {
  gAreas[125].unitCount[UNIT_MILITIA][PLAYER_SOV] = 2;  // 125 holds its militia: no infantry wanted
  SovietFarEastWants();
  EXPECT_EQ(gAiGarrisonTable[201].words[UNIT_INFANTRY], 3);
  EXPECT_EQ(gAiGarrisonTable[201].words[UNIT_MILITIA], 3);
  EXPECT_EQ(gAiGarrisonTable[165].words[UNIT_INFANTRY], 2);
  EXPECT_EQ(gAiGarrisonTable[125].words[UNIT_MILITIA], 2);
  EXPECT_EQ(gAiGarrisonTable[125].words[UNIT_INFANTRY], 0);
  EXPECT_EQ(gAiGarrisonTable[119].words[UNIT_MILITIA], 2);
  ClearAiGarrisonTable();
  SovietWar(PLAYER_JAP, 1);
  SovietFarEastWants();
  EXPECT_EQ(gAiGarrisonTable[201].words[UNIT_INFANTRY], 0);
}

TEST_F(SovietScript, ResearchKeepsLevelWithGermanyStrictlyBelow) {
  const auto level = [](uint32_t p, uint32_t type, uint32_t attribute, int32_t v) { SetUnitLevel(p, type, attribute, v); };
  level(PLAYER_GER, UNIT_INFANTRY, ATTR_LAND_ATTACK, 3);
  level(PLAYER_GER, UNIT_INFANTRY, ATTR_EVASION, 3);
  level(PLAYER_GER, UNIT_ARMOR, ATTR_LAND_ATTACK, 3);
  level(PLAYER_SOV, UNIT_ARMOR, ATTR_LAND_ATTACK, 3);  // row 7 wants German infantry evasion + 1 = 4
  level(PLAYER_SOV, UNIT_ARMOR, ATTR_EVASION, 3);      // level with German armour land attack
  struct Case {
    const char* name;
    int32_t sovietInfantryEvasion;
    int32_t supplyHelp;
    std::vector<std::string> buys;
  };
  const Case cases[] = {
      {"level: no purchase", 3, 0, {}},
      {"below: row 1", 2, 0, {"buyresearch 3 5 8 1"}},
      {"rich: rows 2 and 7 too", 3, 50, {"buyresearch 3 5 4 1", "buyresearch 3 8 4 1"}},
  };
  for (const Case& c : cases) {
    level(PLAYER_SOV, UNIT_INFANTRY, ATTR_EVASION, c.sovietInfantryEvasion);
    level(PLAYER_SOV, UNIT_INFANTRY, ATTR_LAND_ATTACK, 2);
    gPlayers[PLAYER_SOV].words[OPTION_SUPPLY_HELP] = c.supplyHelp;
    gLog.clear();
    SovietBuyResearch();
    std::vector<std::string> buys = Only("buyresearch");
    // Rows 9 and 10 compare artillery levels of 0 with 0: nothing.
    EXPECT_EQ(buys, c.buys) << c.name;
  }
  // Points already invested: no purchase.
  SetResearchPoints(PLAYER_SOV, UNIT_INFANTRY, ATTR_EVASION, 1);
  level(PLAYER_SOV, UNIT_INFANTRY, ATTR_EVASION, 1);
  gPlayers[PLAYER_SOV].words[OPTION_SUPPLY_HELP] = 0;
  gLog.clear();
  SovietBuyResearch();
  EXPECT_TRUE(Only("buyresearch").empty());
}

// --- The Far East garrisons ---------------------------------------------------

class SovietFarEast : public SovietScript {
 protected:
  void SetUp() override {
    SovietScript::SetUp();
    SovietWar(PLAYER_GER, 1);
    gSovietScriptOps.SovietFarEastGarrisonMoves = SovietFarEastGarrisonMoves;
    gSovietScriptOps.AiMoveUnitMode7 = [](uint32_t unit, uint32_t to) {
      Record("mode7", {unit, to});
      Relocate(unit, to);
      return true;
    };
    gSovietScriptOps.AiSendUnits = [](uint32_t to, uint32_t from, uint32_t p, uint32_t type, int32_t n) {
      Record("send", {to, from, p, type, n});
      int32_t moved = 0;
      for (uint32_t id = 1; id < UnitLimit() && moved < n; ++id) {
        const UnitRecord& u = gUnits[id];
        if (u.type != type || u.owner != p || u.area != from) continue;
        Relocate(id, to);
        ++moved;
      }
      return moved;
    };
  }
  static uint32_t Moves(uint32_t* state) {
    gLog.clear();
    return SovietFarEastGarrisonMoves(state);
  }
};

TEST_F(SovietFarEast, FreshStartWantsMilitiaFromTheRicherSourceAndSendsTheSurplusWest) {
  SovietUnits(UNIT_MILITIA, 119, 3);
  SovietUnits(UNIT_MILITIA, 125, 1);
  SovietUnits(UNIT_INFANTRY, 201, 5);
  SovietUnits(UNIT_FIGHTER, 201, 2);
  SovietUnits(UNIT_SUPPLY, 201, 2);
  SovietUnits(UNIT_FACTORY, 201, 1);
  SovietUnits(UNIT_MILITIA, 165, 2);
  SovietUnits(UNIT_INFANTRY, 165, 2);
  uint32_t state[10] = {};
  EXPECT_EQ(Moves(state), 0u);
  // 201 wanted 4 militia and got 3 from 119: its infantry want is 3 - 3 = 0.
  // 165 holds its 2 militia: no infantry wanted, but 2 infantry are too few
  // to send any.
  EXPECT_EQ(gLog[0], "send 201 119 3 6 4");
  EXPECT_EQ(gAiGarrisonTable[201].words[UNIT_INFANTRY], 0);
  EXPECT_EQ(gAiGarrisonTable[201].words[UNIT_MILITIA], 4);
  EXPECT_EQ(gAiGarrisonTable[165].words[UNIT_INFANTRY], 0);
  // The fighters go, then the infantry; supply and the factory stay; every
  // target is Soviet land among 113-120 (never sea area 118).
  EXPECT_EQ(gAreas[201].unitCount[UNIT_FIGHTER][PLAYER_SOV], 0);
  EXPECT_EQ(gAreas[201].unitCount[UNIT_INFANTRY][PLAYER_SOV], 0);
  EXPECT_EQ(gAreas[201].unitCount[UNIT_SUPPLY][PLAYER_SOV], 2);
  EXPECT_EQ(gAreas[201].unitCount[UNIT_FACTORY][PLAYER_SOV], 1);
  EXPECT_EQ(gAreas[165].unitCount[UNIT_INFANTRY][PLAYER_SOV], 2);
  const std::vector<std::string> moves = Only("mode7");
  EXPECT_EQ(moves.size(), 7u);
  for (const std::string& m : moves) {
    const uint32_t to = static_cast<uint32_t>(std::stoul(m.substr(m.rfind(' ') + 1)));
    EXPECT_TRUE(to >= 113 && to <= 120 && to != 118) << m;
  }
  EXPECT_EQ(gLog.back(), "evaluatefrozen");
  // At war with Japan, or at peace with Germany: nothing.
  for (const auto& [g, j] : {std::pair{1, 1}, std::pair{0, 0}}) {
    SovietWar(PLAYER_GER, static_cast<uint8_t>(g));
    SovietWar(PLAYER_JAP, static_cast<uint8_t>(j));
    state[0] = AI_STEP_PENDING;
    state[AI_WORD_STEP_TYPE] = UNIT_ARMOR;
    state[AI_WORD_STEP_NEXT] = 7;
    EXPECT_EQ(Moves(state), 0u);
    EXPECT_TRUE(gLog.empty());
    EXPECT_EQ(state[AI_WORD_STEP_TYPE], 0u) << "no resume point is left";
  }
}

// A scan that stopped in record 0 at type 8, unit 4711: it goes on there
// without writing the wants or sending militia, and record 1 (165) is then
// scanned from type 1, unit 1.
TEST_F(SovietFarEast, AResumeStartsWhereTheScanStopped) {
  // Soviet armour in 201 below and above id 4711, fighters in 201 (type 4,
  // before the stop) and in 165.
  SovietUnits(UNIT_FIGHTER, 201, 1);
  const uint32_t early = SovietUnits(UNIT_ARMOR, 201, 1);
  const uint32_t late = AllocUnit(PLAYER_SOV, UNIT_ARMOR, 4750);
  ASSERT_EQ(late, 4750u);
  ASSERT_GT(UnitLimit(), 4750u);
  PlaceUnit(late, 201, true, false);
  const uint32_t fighter165 = SovietUnits(UNIT_FIGHTER, 165, 1);
  RecomputeAreaStatus(0);
  uint32_t state[10] = {AI_STEP_PENDING, 0, 0, 0, 0, 0, 0, 0, UNIT_ARMOR, 4711};
  EXPECT_EQ(Moves(state), 0u);
  EXPECT_TRUE(Only("send").empty()) << "no militia sent on a resume";
  const std::vector<std::string> moved = Only("mode7");
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(moved[0].rfind(Line("mode7", {late}), 0), 0u);
  EXPECT_EQ(moved[1].rfind(Line("mode7", {fighter165}), 0), 0u);
  EXPECT_EQ(gAreas[201].unitCount[UNIT_ARMOR][PLAYER_SOV], 1) << "armour " << early << " lies before the stop";
  EXPECT_EQ(gAreas[201].unitCount[UNIT_FIGHTER][PLAYER_SOV], 1);
  EXPECT_EQ(state[0], 0u);
  EXPECT_EQ(state[AI_WORD_STEP_TYPE], 0u) << "a finished scan leaves no resume point";
}

// Everything a Far East scan can change, as bytes.
struct FarEastState {
  std::vector<unsigned char> units, areas, work, random;
  std::vector<uint32_t> words;
  bool operator==(const FarEastState&) const = default;
};
template <typename T>
std::vector<unsigned char> Bytes(const T& t) {
  const auto* p = reinterpret_cast<const unsigned char*>(&t);
  return {p, p + sizeof t};
}
FarEastState Capture() {
  return {Bytes(gUnits), Bytes(gAreas), Bytes(gAiWorkState), Bytes(gRandom),
          std::vector<uint32_t>(std::begin(gAiTurnState), std::end(gAiTurnState))};
}

// The same phase run in one pass and sliced into passes of a few units each
// ends in the same state, byte for byte; the sliced one took several passes
// and drew from the game's generator in the same order.
TEST_F(SovietFarEast, ASlicedPhaseEndsAsTheUnslicedOne) {
  // 116 is not Soviet, so some draws pass over it and the draws count.
  gAreas[116].owner = PLAYER_GER;
  SovietUnits(UNIT_INFANTRY, 201, 6);
  SovietUnits(UNIT_ARMOR, 201, 4);
  SovietUnits(UNIT_FIGHTER, 165, 3);
  SovietUnits(UNIT_MILITIA, 119, 1);
  for (uint32_t i = 0; i < 40; ++i) SovietUnits(UNIT_ARTILLERY, 114, 1);  // ids the scan looks at
  SovietUnits(UNIT_ARTILLERY, 165, 3);
  const auto start = Capture();
  const auto run = [&](uint32_t every) {
    std::memcpy(gUnits, start.units.data(), sizeof gUnits);
    std::memcpy(gAreas, start.areas.data(), sizeof gAreas);
    std::memcpy(&gAiWorkState, start.work.data(), sizeof gAiWorkState);
    std::memcpy(&gRandom, start.random.data(), sizeof gRandom);
    gSliceEvery = every;
    gSliceCount = 0;
    const size_t passes = Phase(SovietTurnScript).size();
    return std::pair{passes, Capture()};
  };
  const auto [onePass, whole] = run(0);
  EXPECT_EQ(onePass, 1u);
  for (const uint32_t every : {1u, 7u, 50u}) {
    const auto [passes, sliced] = run(every);
    EXPECT_GT(passes, 1u) << every;
    EXPECT_TRUE(sliced == whole) << "sliced every " << every << " units";
  }
  EXPECT_EQ(gAreas[201].unitCount[UNIT_ARMOR][PLAYER_SOV], 0) << "the surplus went west";
}

}  // namespace
