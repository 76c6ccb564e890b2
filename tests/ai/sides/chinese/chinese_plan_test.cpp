// China's plan against a recording of the operations it calls (fixed
// answers, a log of the calls): the order of its steps in 1939 and later
// years, the garrison presets, the attack list's limits, and the routes'
// destinations and counts on hand-set area records.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "ai/shared/plans/side_frame.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/chinese/chinese_plan.h"
#include "tests/ai/shared/ai_map_fixture.h"

namespace {

// Shared by all the recorders below. SetUp and Turn empty it, so after Turn it holds the calls of
// that one turn; tests that call a step directly clear it themselves between runs.
std::vector<std::string> gLog;
bool gAssaultSucceeds = false;

// Joins the numbers with single spaces and none in front: {5, 2} gives "5 2". The expected logs
// compare whole strings, so a change of spacing here breaks them all.
std::string Args(std::initializer_list<int64_t> args) {
  std::string s;
  for (const int64_t a : args) s += (s.empty() ? "" : " ") + std::to_string(a);
  return s;
}

void Record(const char* name, std::initializer_list<int64_t> args) { gLog.push_back(std::string(name) + " " + Args(args)); }

void RepairPass(uint32_t p) { Record("repair", {p}); }
// Logs the destination before the source, as the operation takes them. It answers that all n units
// went but changes no counts, so the plan sees the same units in place afterwards.
int32_t MoveUnits(uint32_t to, uint32_t from, uint32_t p, uint32_t type, int32_t n) {
  Record("move", {to, from, p, type, n});
  return n;
}
int32_t SendUnits(uint32_t to, uint32_t from, uint32_t p, uint32_t type, int32_t n) {
  Record("send", {to, from, p, type, n});
  return n;
}
// Moves the unit at once, counts included, so that the presets see it come.
bool MoveUnitMode7(uint32_t unit, uint32_t to) {
  UnitRecord& u = gUnits[unit];
  // Logged before the record changes, since u.area is still the source here. The count of the old
  // area must also be lowered before u.area is overwritten.
  Record("mode7", {unit, u.area, to});
  --gAreas[u.area].unitCount[u.type][u.owner];
  ++gAreas[to].unitCount[u.type][u.owner];
  u.area = to;
  return true;
}
bool OccupyEmptyArea(uint32_t area, uint32_t p) {
  Record("occupy", {area, p});
  return false;
}
// The answer is the same for every area and mode, so a test sets gAssaultSucceeds once to choose
// between a plan that goes on to attack and one that stops at the assault.
bool Assault(uint32_t area, uint32_t p, int32_t mode, int32_t distance) {
  Record("assault", {area, p, mode, distance});
  return gAssaultSucceeds;
}
void Attack(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind) {
  Record("attack", {area, attacker, defender, kind});
}
void Frozen(uint32_t p) { Record("frozen", {p}); }
void AllNeeds(uint32_t p, uint32_t e) { Record("needs", {p, e}); }
int32_t FillTheatre(uint32_t p, uint32_t t) {
  Record("fill", {p, t});
  return 0;
}
void EndPass(uint32_t p) { Record("end", {p}); }
void View(uint32_t area, int32_t, int32_t) { Record("view", {area}); }

constexpr uint32_t kChinaAreas[] = {344, 350, 161, 167, 197, 194, 195, 169, 196, 347, 199, 198, 200, 170, 171};

class ChinesePlan : public AiMap {
 protected:
  void SetUp() override {
    AiMap::SetUp();
    gLog.clear();
    gAssaultSucceeds = false;
    // The functions are matched to the operations by position. RepairPass, Frozen and EndPass have
    // the same signature, as do MoveUnits and SendUnits, so a swapped pair would still compile and
    // only mix up the log.
    gChineseOperations = {RepairPass, MoveUnits,  SendUnits, MoveUnitMode7, OccupyEmptyArea, Assault,
                          Attack,     Frozen,     AllNeeds,  FillTheatre,   EndPass};
    gInterfaceHooks.CenterViewOnRegion = View;
    // Every area starts in Chinese hands; a test that needs a target or a lost area changes the
    // owner after this.
    for (const uint32_t a : kChinaAreas) Area(a, PLAYER_CHI, 2);
    gNations[AI_NATION_CHINA].factoryMultiplier = 1;
    gCurrentPlayer = PLAYER_CHI;
    gYear = 1940;
    gTurn = 1;
  }
  // The operations and the war flags are globals that outlive a test, so both are put back here,
  // or the recorders and a war set in one test would reach the next.
  void TearDown() override {
    ResetChineseOperations();
    for (const uint32_t n : {2u, 10u}) std::fill(std::begin(gNations[n].atWar), std::end(gNations[n].atWar), 0);
    AiMap::TearDown();
  }
  static void Turn(uint32_t year, uint32_t turn) {
    gYear = year;
    gTurn = turn;
    gLog.clear();
    // A fresh, zeroed state for each call: the script is entered at its beginning, and state[0]
    // would show it if the phase were to go on.
    uint32_t state[10] = {};
    ChineseTurnScript(state);
    EXPECT_EQ(state[0], 0u) << "the phase ends after one call";
  }
  // China's units placed in the area, the counts recomputed.
  static std::vector<uint32_t> Units(uint32_t type, uint32_t area, uint32_t n) {
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < n; ++i) ids.push_back(Unit(type, PLAYER_CHI, area));
    // The plan reads the area counts, not the unit records, so new units do not exist for it until
    // this has run.
    RecomputeAreaStatus(0);
    return ids;
  }
  static std::vector<std::string> Only(const char* name) {
    std::vector<std::string> out;
    for (const std::string& s : gLog) {
      // rfind from position 0 tests the start of the string only. The space after the name keeps
      // one name from matching a longer one that begins with it.
      if (s.rfind(std::string(name) + " ", 0) == 0) out.push_back(s);
    }
    return out;
  }
};

TEST_F(ChinesePlan, In1939OnlyTheOpeningMovesOfTheFirstTwoTurnsAndTheEndPass) {
  gAiTheatreFilter = 4;  // left by the previous side
  Turn(1939, 1);
  // A row reads to, from, player, type, count: "move 197 194 5 6 2" takes two militia from 194 to
  // 197. The types here are 5 infantry, 6 militia, 10 flak and 11 supply.
  EXPECT_EQ(gLog, (std::vector<std::string>{
                      "view 344", "move 197 194 5 5 1", "move 197 194 5 6 2", "send 197 169 5 5 1",
                      "send 197 169 5 6 1", "move 195 169 5 5 1", "move 195 169 5 11 2", "move 344 167 5 5 1",
                      "move 344 197 5 10 1", "move 169 344 5 11 1", "move 197 344 5 11 3", "end 5"}));
  EXPECT_EQ(gAiNationFilter, AI_NATION_CHINA);
  EXPECT_EQ(gAiTheatreFilter, 0u) << "the head reset the other steering globals";

  Turn(1939, 2);
  EXPECT_EQ(gLog, (std::vector<std::string>{"view 344", "move 161 350 5 5 1", "move 161 350 5 6 1", "end 5"}));
  for (const uint32_t turn : {3u, 4u}) {
    Turn(1939, turn);
    EXPECT_EQ(gLog, (std::vector<std::string>{"view 344", "end 5"})) << "turn " << turn;
  }
}

TEST_F(ChinesePlan, OpeningSupplyGoesOnlyIntoChineseAreas) {
  gAreas[195].owner = PLAYER_JAP;
  gAreas[197].owner = PLAYER_JAP;
  Turn(1939, 1);
  // Turn 1 has eight move rows; the two that carry supply to 195 and 197 drop out.
  EXPECT_EQ(Only("move").size(), 6u) << "the supply for 195 and 197 is not sent";
  std::vector<std::string> supply;
  for (const std::string& s : Only("move")) {
    // Finds player 5 followed by type 11, the supply rows. The spaces on both sides keep it from
    // matching parts of longer numbers.
    if (s.find(" 5 11 ") != std::string::npos) supply.push_back(s);
  }
  EXPECT_EQ(supply, (std::vector<std::string>{"move 169 344 5 11 1"})) << "169 is still Chinese";
  EXPECT_EQ(Only("send").size(), 2u) << "the other moves are ordered all the same";
}

TEST_F(ChinesePlan, A1940TurnRunsRepairsPresetsAttacksRoutesAndFills) {
  gAreas[350].owner = PLAYER_JAP;
  Unit(UNIT_RAIL_LINE, PLAYER_JAP, 350);  // an installation without defenders
  gAssaultSucceeds = true;
  Turn(1940, 1);
  // The recorders never change the owner of 350, so it is still a target in the second pass and
  // the assault comes again in mode 2. The occupation is tried between the two passes. The routes
  // leave no trace, as China has no units on this map.
  EXPECT_EQ(gLog, (std::vector<std::string>{"view 344", "repair 5", "assault 350 5 1 12", "attack 350 5 2 0",
                                            "frozen 5", "frozen 2", "occupy 350 5", "assault 350 5 2 12",
                                            "attack 350 5 2 0", "frozen 5", "frozen 2", "fill 5 5", "end 5"}));
  // The wants are recorded even though no unit is there to fill them.
  EXPECT_EQ(gAiGarrisonTable[197].words[UNIT_INFANTRY], 5);
  EXPECT_EQ(gAiGarrisonTable[344].words[UNIT_ARTILLERY], 1);
  EXPECT_EQ(gAiGarrisonTable[167].words[UNIT_FLAK], 2);
}

TEST_F(ChinesePlan, DoubledFactoriesReplaceTheRouteMovesByGarrisonNeeds) {
  Units(UNIT_INFANTRY, 194, 10);  // 7 fill the presets, 3 are left for the routes
  gNations[AI_NATION_CHINA].factoryMultiplier = 2;
  Turn(1941, 2);
  EXPECT_TRUE(Only("send").empty());
  ASSERT_EQ(Only("needs"), (std::vector<std::string>{"needs 5 2"}));
  // Third from the end, just before the theatre fill and the end pass: the place where the route
  // moves would otherwise stand.
  EXPECT_EQ(gLog.end()[-3], "needs 5 2");
  gNations[AI_NATION_CHINA].factoryMultiplier = 1;
  // The seven preset units really moved in the first run, because the mode7 recorder updates the
  // records. The three left in 194 are what the routes send now.
  Turn(1941, 2);
  EXPECT_TRUE(Only("needs").empty());
  EXPECT_FALSE(Only("send").empty()) << "the routes move the surplus";
}

TEST_F(ChinesePlan, TheAttackListPassesItsFirstFiveAreasOnlyInTheWideWar) {
  struct Case {
    const char* name;
    int32_t multiplier;
    bool usAtWar;
    size_t assaults;  // two modes on 197 and, when the list goes on, on 194
  };
  const Case cases[] = {
      {"China alone: only the first five", 1, false, 2},
      {"no multiplier at all (-1)", -1, false, 2},
      {"the United States at war with Japan", 1, true, 4},
      {"doubled factories", 2, false, 4},
  };
  for (const Case& c : cases) {
    // The framework has already called SetUp once and will call TearDown again after the last
    // case, so both must stand being run twice in a row.
    SetUp();
    // 197 is among the first five areas of the list and 194 comes later, so assaults on 194 show
    // that the list went on.
    gAreas[197].owner = PLAYER_JAP;
    gAreas[194].owner = PLAYER_JAP;
    gNations[AI_NATION_CHINA].factoryMultiplier = c.multiplier;
    gNations[AI_NATION_US].atWar[PLAYER_JAP] = c.usAtWar ? 1 : 0;
    ChineseAttackList(1);
    ChineseAttackList(2);
    // Each area reached is tried once in each mode: 197 alone gives 2, 197 and 194 give 4.
    EXPECT_EQ(Only("assault").size(), c.assaults) << c.name;
    EXPECT_TRUE(Only("attack").empty()) << c.name << ": no assault brought enough";
    EXPECT_TRUE(Only("occupy").empty()) << c.name << ": no installations";
    TearDown();
  }
}

TEST_F(ChinesePlan, PresetsFillTheKeyAreasFromSurplusOnly) {
  Units(UNIT_INFANTRY, 194, 8);
  Units(UNIT_FLAK, 169, 1);
  gAreas[169].frozen = 1;  // its flak may not leave
  gAiGarrisonTable[194].words[UNIT_INFANTRY] = 1;
  ChineseGarrisonPresets();
  EXPECT_EQ(gAreas[197].unitCount[UNIT_INFANTRY][PLAYER_CHI], 5);
  EXPECT_EQ(gAreas[167].unitCount[UNIT_INFANTRY][PLAYER_CHI], 1);
  EXPECT_EQ(gAreas[344].unitCount[UNIT_INFANTRY][PLAYER_CHI], 1);
  EXPECT_EQ(gAreas[194].unitCount[UNIT_INFANTRY][PLAYER_CHI], 1) << "194 keeps its own want";
  // All seven are infantry, 5 for 197 and one each for 167 and 344. The flak wanted at 167 is not
  // sent, as the only one stands in frozen 169.
  EXPECT_EQ(Only("mode7").size(), 7u);
  EXPECT_EQ(gAreas[169].unitCount[UNIT_FLAK][PLAYER_CHI], 1);

  TearDown();
  SetUp();
  Units(UNIT_INFANTRY, 194, 8);
  // Here the destination is frozen, not the source: 197 loses its five and Japanese 167 its one,
  // which leaves the single unit for 344.
  gAreas[197].frozen = 1;
  gAreas[167].owner = PLAYER_JAP;
  ChineseGarrisonPresets();
  EXPECT_EQ(Only("mode7").size(), 1u) << "only 344 is filled";
  EXPECT_EQ(gAiGarrisonTable[197].words[UNIT_INFANTRY], 5) << "the wants stay for the fills";

  TearDown();
  SetUp();
  Units(UNIT_INFANTRY, 194, 8);
  gNations[AI_NATION_JAPAN].atWar[PLAYER_UN] = 1;
  ChineseGarrisonPresets();
  EXPECT_TRUE(gLog.empty());
  EXPECT_EQ(gAiGarrisonTable[197].words[UNIT_INFANTRY], 0) << "at war with the Western Allies: no wants";
}

TEST_F(ChinesePlan, RoutesGoAsFarAsTheRailReachesAndSendOnlyTheSurplus) {
  // Writes the counts straight into the area records with no units behind them, so no recount may
  // run before the routes read them.
  const auto units = [](uint32_t area, uint32_t type, int16_t n) { gAreas[area].unitCount[type][PLAYER_CHI] = n; };
  const auto rail = [](uint32_t area) { gAreas[area].transportCapacity[PLAYER_CHI] = 10; };
  units(161, UNIT_INFANTRY, 4);
  units(161, UNIT_SUPPLY, 5);
  units(161, UNIT_ARMOR, 1);
  units(161, UNIT_MILITIA, 2);
  // Supply is held back by this demand and not by the garrison table: 5 - 2 = 3 go. Infantry sends
  // 4 - 1 = 3, armour with no want its 1, and militia 2 - 2 = 0, which gives no row at all.
  gAreas[161].supplyDemand = 2;
  gAiGarrisonTable[161].words[UNIT_INFANTRY] = 1;
  gAiGarrisonTable[161].words[UNIT_MILITIA] = 2;
  for (const uint32_t a : {350u, 167u, 197u}) rail(a);
  ChineseRoutesA();
  EXPECT_EQ(Only("send"), (std::vector<std::string>{"send 197 161 5 11 3", "send 197 161 5 5 3",
                                                    "send 197 161 5 8 1"}))
      << "spare rail all along: straight to 197, beyond the supply need and the wants";

  gLog.clear();
  // Used equals capacity, 10 of 10, so nothing is spare. The amounts stay the same as before,
  // since the send recorder took no units out of 161.
  gAreas[167].transportUsed[PLAYER_CHI] = 10;
  ChineseRoutesA();
  EXPECT_EQ(Only("send")[0], "send 350 161 5 11 3") << "167 has no spare rail: as far as 350";
  gLog.clear();
  gAreas[350].transportCapacity[PLAYER_CHI] = 0;
  // The first area on the way is accepted without spare rail; only the ones beyond it need some.
  ChineseRoutesA();
  EXPECT_EQ(Only("send")[0], "send 350 161 5 11 3") << "no spare rail at 350: one area on";

  gLog.clear();
  gAreas[350].owner = PLAYER_JAP;
  ChineseRoutesA();
  EXPECT_TRUE(Only("send").empty()) << "350 lost: the forward route 1 moves nothing";
  // The log is still empty after route A, so the first send found below can only come from route
  // B.
  ChineseRoutesB();
  EXPECT_EQ(Only("send")[0], "send 350 161 5 11 3") << "the back route still sends toward 350";
}

}  // namespace
