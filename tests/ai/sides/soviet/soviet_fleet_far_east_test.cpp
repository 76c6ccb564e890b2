// The Soviet fleet stations and the Far East war against a recording of the
// operations they call, on hand-set area records: which station is manned
// after which battle, the guards of the Far East passes, what each pass
// does to each kind of list area, and the strikes against Japan by month.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ai/shared/plans/side_frame.h"
#include "ai/sides/soviet/soviet_fleet_far_east.h"
#include "rules/war_end/surrender.h"
#include "tests/ai/shared/ai_map_fixture.h"

namespace {

std::vector<std::string> gLog;
std::set<uint32_t> gUnclearSeas;    // AiClearSeaArea answers 0 for these
std::set<uint32_t> gAssaultsWin;    // AiAssault answers true for these
std::set<uint32_t> gTakenByBattle;  // AttackArea hands these to the Soviet Union

std::string Line(const char* name, std::initializer_list<int64_t> args) {
  std::string s = name;
  for (const int64_t a : args) s += " " + std::to_string(a);
  return s;
}
void Record(const char* name, std::initializer_list<int64_t> args) { gLog.push_back(Line(name, args)); }

int32_t Gather(uint32_t area, uint32_t p, uint32_t type, int32_t n) {
  Record("gather", {area, p, type, n});
  return n;
}
uint8_t Clear(uint32_t sea, uint32_t p, uint32_t e) {
  Record("clear", {sea, p, e});
  return gUnclearSeas.count(sea) != 0 ? 0 : 1;
}
void StrikeFleet(uint32_t sea, uint32_t p, uint32_t e) { Record("strikefleet", {sea, p, e}); }
void AirOnFleet(uint32_t area, uint32_t p, uint32_t e) { Record("airfleet", {area, p, e}); }
void AirOnArea(uint32_t area, uint32_t p) { Record("airarea", {area, p}); }
void Sequence(uint32_t area, uint32_t p) { Record("sequence", {area, p}); }
// The occupation succeeds: the area is Soviet afterwards.
bool Occupy(uint32_t area, uint32_t p) {
  Record("occupy", {area, p});
  gAreas[area].owner = PLAYER_SOV;
  return true;
}
bool Assault(uint32_t area, uint32_t p, int32_t mode, int32_t distance) {
  Record("assault", {area, p, mode, distance});
  return gAssaultsWin.count(area) != 0;
}
void Needs(uint32_t area, uint32_t p, uint32_t e) { Record("needs", {area, p, e}); }
void Fill(uint32_t area, uint32_t p, uint32_t e, int32_t d) { Record("fill", {area, p, e, d}); }
void Rail(uint32_t area, uint32_t p, int32_t n) { Record("rail", {area, p, n}); }
void Attack(uint32_t area, uint32_t a, uint32_t d, uint32_t kind) {
  Record("attack", {area, a, d, kind});
  if (gTakenByBattle.count(area) != 0) gAreas[area].owner = PLAYER_SOV;
}
void Frozen(uint32_t p) { Record("frozen", {p}); }

constexpr uint32_t kFarEast[] = {121, 120, 119, 124, 368, 125, 123, 162, 365, 163, 165, 366,
                                 166, 367, 164, 201, 203, 200, 308, 212, 209, 208, 199};

class SovietFleetFarEast : public AiMap {
 protected:
  void SetUp() override {
    AiMap::SetUp();
    gLog.clear();
    gUnclearSeas.clear();
    gAssaultsWin.clear();
    gTakenByBattle.clear();
    gSovietFleetOps = {Gather, Clear, StrikeFleet, AirOnFleet, AirOnArea, Sequence, Occupy,
                       Assault, Needs, Fill, Rail, Attack, Frozen};
    for (const uint32_t sea : {118u, 107u, 370u, 345u, 210u}) Area(sea, 0, AREA_KIND_SEA);
    Area(108, PLAYER_SOV, 2);
    Area(307, PLAYER_SOV, 2);
    // The Far East: Soviet land with no Japanese neighbour, except as a case
    // links it.
    for (const uint32_t a : kFarEast) Area(a, PLAYER_SOV, 2, 1);
    for (const uint32_t a : kFarEast) gAreas[a].nation = AI_NATION_SOVIET;
    gCurrentPlayer = PLAYER_SOV;
    gMonth = 4;
    AtWar(PLAYER_GER, true);
    AtWar(PLAYER_JAP, true);
  }
  void TearDown() override {
    ResetSovietFleetOperations();
    for (const uint32_t n : {1u, 2u, 8u}) std::fill(std::begin(gNations[n].atWar), std::end(gNations[n].atWar), 0);
    gPlayerOut[PLAYER_GER] = 0;
    AiMap::TearDown();
  }
  // Both sides' bytes of the war between the Soviet Union and the enemy.
  static void AtWar(uint32_t enemy, bool war) {
    gNations[AI_NATION_SOVIET].atWar[enemy] = war ? 1 : 0;
    gNations[enemy].atWar[PLAYER_SOV] = war ? 1 : 0;  // nation 1 is Germany's, nation 2 Japan's
  }
  static void Japanese(uint32_t area) {
    gAreas[area].owner = PLAYER_JAP;
    gAreas[area].nation = AI_NATION_JAPAN;
  }
  static std::vector<std::string> Run(void (*step)()) {
    gLog.clear();
    step();
    return gLog;
  }
  static std::vector<std::string> Pass(int32_t k) {
    gLog.clear();
    EXPECT_EQ(SovietFarEastAttacks(k), 0);
    return gLog;
  }
  static std::vector<std::string> Only(const std::vector<std::string>& log, const char* name) {
    std::vector<std::string> out;
    for (const std::string& s : log) {
      if (s.rfind(std::string(name) + " ", 0) == 0) out.push_back(s);
    }
    return out;
  }
};

TEST_F(SovietFleetFarEast, TheStationFollowsTheFirstSeaClearedWithItsPortSoviet) {
  struct Case {
    const char* name;
    bool port108;
    bool port307;
    std::vector<uint32_t> unclear;
    bool atPeace;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"107 clear with 108 Soviet: nothing to 370, no battle there", true, true, {}, false,
       {"gather 118 3 15 1", "clear 107 3 1", "gather 107 3 15 1", "gather 107 3 14 1", "clear 345 3 1"}},
      {"108 not Soviet: the battle for 107 still, then 370", false, true, {}, false,
       {"gather 118 3 15 1", "clear 107 3 1", "clear 370 3 1", "gather 370 3 15 1", "gather 370 3 14 1",
        "clear 345 3 1"}},
      {"107 not cleared, 370 cleared", true, true, {107}, false,
       {"gather 118 3 15 1", "clear 107 3 1", "clear 370 3 1", "gather 370 3 15 1", "gather 370 3 14 1",
        "clear 345 3 1"}},
      {"neither port Soviet: only the battles", false, false, {}, false,
       {"gather 118 3 15 1", "clear 107 3 1", "clear 370 3 1", "clear 345 3 1"}},
      {"neither sea cleared", true, true, {107, 370}, false,
       {"gather 118 3 15 1", "clear 107 3 1", "clear 370 3 1", "clear 345 3 1"}},
      {"at peace with Germany: no battle, the seas count as clear", true, true, {107, 370}, true,
       {"gather 118 3 15 1", "gather 107 3 15 1", "gather 107 3 14 1"}},
  };
  for (const Case& c : cases) {
    gAreas[108].owner = c.port108 ? PLAYER_SOV : PLAYER_GER;
    gAreas[307].owner = c.port307 ? PLAYER_SOV : PLAYER_GER;
    gUnclearSeas = {c.unclear.begin(), c.unclear.end()};
    AtWar(PLAYER_GER, !c.atPeace);
    EXPECT_EQ(Run(SovietFleetOperations), c.log) << c.name;
  }
}

TEST_F(SovietFleetFarEast, TheFarEastPassesWaitForTheWarOrGermanyOut) {
  Japanese(200);
  gAssaultsWin = {200};
  struct Case {
    const char* name;
    bool japanAtWar;
    bool germanyOut;
    bool frozen201;
    bool acts;
  };
  const Case cases[] = {
      {"at peace, Germany in the game", false, false, false, false},
      {"at war with Japan", true, false, false, true},
      {"at peace, Germany out", false, true, false, true},
      {"at war, 201 frozen", true, false, true, false},
      {"Germany out, 201 frozen", false, true, true, false},
  };
  for (const Case& c : cases) {
    AtWar(PLAYER_JAP, c.japanAtWar);
    gPlayerOut[PLAYER_GER] = c.germanyOut ? 1 : 0;
    gAreas[201].frozen = c.frozen201 ? 1 : 0;
    const std::vector<std::string> log = Pass(1);
    EXPECT_EQ(!log.empty(), c.acts) << c.name;
    // At peace with Japan nothing is fought: no assault asked, no strike.
    if (!c.japanAtWar && c.acts) {
      EXPECT_TRUE(Only(log, "attack").empty()) << c.name;
    }
  }
}

// Pass 1 ends every enemy-held list area with an air strike attempt and
// strikes no Soviet area; pass 2 fights at sea first and strikes nothing on
// the list. The empty Japanese area is occupied in pass 2 before the assault
// test sees it, so it is garrisoned, not assaulted.
TEST_F(SovietFleetFarEast, EachPassWorksTheListInOrderByOwner) {
  Japanese(200);  // defended, assaulted successfully in both passes
  Japanese(208);  // empty
  Japanese(209);  // defended
  gAreas[200].unitCount[UNIT_INFANTRY][PLAYER_JAP] = 2;
  gAreas[209].unitCount[UNIT_FIGHTER][PLAYER_JAP] = 1;
  Link(201, 200);  // 201 borders Japanese land
  Link(208, 209);  // so does 208 once occupied
  gAssaultsWin = {200};
  gTakenByBattle = {};

  EXPECT_EQ(Pass(1), (std::vector<std::string>{"assault 200 3 1 15", "attack 200 3 2 0", "frozen 3", "frozen 2",
                                               "sequence 200 3", "assault 209 3 1 15", "sequence 209 3",
                                               "assault 208 3 1 15", "sequence 208 3"}));

  gTakenByBattle = {200};
  EXPECT_EQ(Pass(2), (std::vector<std::string>{
                         "clear 210 3 2", "strikefleet 210 3 2", "airarea 209 3",
                         "needs 201 3 2", "fill 201 3 2 18",
                         "assault 200 3 2 15", "attack 200 3 2 0", "frozen 3", "frozen 2", "rail 200 3 4",
                         "assault 209 3 2 15",
                         "occupy 208 3", "needs 208 3 2", "fill 208 3 2 18"}));
}

TEST_F(SovietFleetFarEast, GermanyOutStrikesJapanFirstAnd212TwiceBeforeSeptember) {
  Japanese(212);
  Japanese(209);
  gAreas[212].unitCount[UNIT_INFANTRY][PLAYER_JAP] = 1;
  gAreas[209].unitCount[UNIT_INFANTRY][PLAYER_JAP] = 1;
  gPlayerOut[PLAYER_GER] = 1;
  const std::vector<std::string> head = {"clear 210 3 2", "airfleet 212 3 2", "airfleet 209 3 2"};
  struct Case {
    uint32_t month;
    std::vector<std::string> strikes;
  };
  const Case cases[] = {
      {1, {"sequence 212 3", "sequence 209 3", "sequence 212 3"}},
      {8, {"sequence 212 3", "sequence 209 3", "sequence 212 3"}},
      {9, {"sequence 209 3", "sequence 212 3"}},
      {12, {"sequence 209 3", "sequence 212 3"}},
  };
  for (const Case& c : cases) {
    gMonth = c.month;
    std::vector<std::string> want = head;
    want.insert(want.end(), c.strikes.begin(), c.strikes.end());
    EXPECT_EQ(Run(SovietStrikesVsJapan), want) << "month " << c.month;
    // The pass itself opens with the same strikes.
    const std::vector<std::string> pass = Pass(2);
    ASSERT_GE(pass.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(pass.begin(), pass.begin() + static_cast<long>(want.size())), want);
  }
  // Soviet-held 212 and 209 are not struck at all.
  gAreas[212].owner = PLAYER_SOV;
  gAreas[209].owner = PLAYER_SOV;
  EXPECT_EQ(Run(SovietStrikesVsJapan), head);
}

}  // namespace
