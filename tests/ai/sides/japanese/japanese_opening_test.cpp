// Japan's opening and China front against a recording of the operations
// they call (moves on the unit counts alone, fixed answers): the scripted
// rows of 1939, the China front's limits and assaults, the offensive
// against China by year and posture with its garrison plan. The
// reinforcement of area 200 also runs with the program's own group moves
// on a small map, with sources that are empty, spent or frozen.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ai/shared/assault/assault.h"
#include "ai/shared/plans/side_frame.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/japanese/japanese_opening.h"
#include "game/state/area_status.h"
#include "rules/turn/phase_machine.h"
#include "tests/ai/shared/ai_map_fixture.h"
#include "tests/ai/sides/japanese/japanese_step_log.h"

namespace {

using japanese_log::gLog;
using japanese_log::Logged;
using japanese_log::Only;
using japanese_log::Record;
using japanese_log::SetCount;

// The two answers are independent. An area listed here gets its battle, but it changes hands only
// if gAttackTakes names it too; this is how a test has 344 fought over and still Chinese.
std::set<uint32_t> gAssaultTakes;  // assaults that keep their units in these areas
// One area at most can be taken in a test; 0 means that no battle changes an owner.
uint32_t gAttackTakes = 0;          // an attack order on this area gives it to the attacker

// The entry is written before anything moves. A request therefore appears in the log even when its
// source is empty, and the expected lists show what was asked for, not what arrived.
int32_t Send(uint32_t to, uint32_t from, uint32_t p, uint32_t type, int32_t n) {
  Record("send", {to, from, p, type, n});
  return japanese_log::MoveCounts(to, from, p, type, n);
}
// Moves the counts just as Send does; the separate name in the log is what tells the two kinds of
// move apart.
int32_t Strat(uint32_t to, uint32_t from, uint32_t p, uint32_t type, int32_t n) {
  Record("strat", {to, from, p, type, n});
  return japanese_log::MoveCounts(to, from, p, type, n);
}
// The owner changes and the nation does not: a captured Chinese area still belongs to the nation
// China. Code under test that looks for a success has to see it in the owner.
void Attack(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind) {
  Record("attack", {area, attacker, defender, kind});
  if (area == gAttackTakes) gAreas[area].owner = attacker;
}
void Frozen(uint32_t p) { Record("frozen", {p}); }
void RepairResources(uint32_t a, uint32_t p, int32_t n) { Record("resources", {a, p, n}); }
void RepairRail(uint32_t a, uint32_t p, int32_t n) { Record("rail", {a, p, n}); }
void OwnerFill(uint32_t a, int32_t d) { Record("ownerfill", {a, d}); }
void FillAny(uint32_t a, uint32_t p, uint32_t e) { Record("fill", {a, p, e}); }
void Needs(uint32_t a, uint32_t p, uint32_t e) { Record("needs", {a, p, e}); }
int32_t Defend(uint32_t a, uint32_t p, uint32_t e) {
  Record("defend", {a, p, e});
  return 0;
}
void Strike(uint32_t a, uint32_t p) { Record("strike", {a, p}); }
void Sequence(uint32_t a, uint32_t p) { Record("sequence", {a, p}); }
void Advance(uint32_t a, uint32_t p, uint32_t e, uint32_t d) { Record("advance", {a, p, e, d}); }
// Returns 0 for any target; the expected "plan 216 2 0" further down ends in the same 0.
uint32_t Staging(uint32_t t, uint32_t p, uint32_t d, uint32_t r) {
  Record("staging", {t, p, d, r});
  return 0;
}
void Plan(uint32_t t, uint32_t p, uint32_t s) { Record("plan", {t, p, s}); }
// Besides its arguments this logs gAiNeighbourMajority as a fifth number. The global is back at 0
// when the front is done, so the moment of the call is the one chance to see it: "assault 197 2 2
// 15 1" is mode 2 with the majority set.
bool Assault(uint32_t a, uint32_t p, int32_t mode, int32_t d) {
  Record("assault", {a, p, mode, d, gAiNeighbourMajority});
  return gAssaultTakes.count(a) != 0;
}

// The areas of kSeas are all in this list too. They get their Japanese owner here, and SetUp
// afterwards changes nothing but their kind.
constexpr uint32_t kJapanese[] = {192, 193, 196, 198, 199, 200, 206, 207, 208, 209, 211, 212, 213, 214, 215,
                                  216, 217, 218, 238, 239, 240, 241, 244, 255, 308, 347, 353, 355, 372, 373, 191};
constexpr uint32_t kChinese[] = {194, 197, 167, 344, 169, 195};
constexpr uint32_t kSeas[] = {206, 207, 211, 213, 215, 217, 238, 240, 244, 353, 355, 372, 191};

// The starting position is the first turn of 1939 at posture 50, with China at war with Japan and
// holding 194, 197 and the four areas behind them. No units are placed, so a test that depends on
// strengths sets the counts itself.
class JapaneseChina : public AiMap {
 protected:
  void SetUp() override {
    AiMap::SetUp();
    gLog.clear();
    gAssaultTakes.clear();
    gAttackTakes = 0;
    // Filled by position. Send and Strat, RepairResources and RepairRail, FillAny and Needs, and
    // Strike and Sequence have matching signatures, so a swap within a pair would compile and show
    // up merely as wrong names in the log.
    gJapaneseChinaOperations = {Send,   Strat,    Attack,  Frozen,  RepairResources, RepairRail,
                                OwnerFill, FillAny, Needs, Defend,  Strike,          Sequence,
                                Advance, Staging, Plan,    Assault};
    for (const uint32_t a : kJapanese) Area(a, PLAYER_JAP, 2);
    // This must follow the loop above, which gives each listed area kind 2.
    for (const uint32_t a : kSeas) gAreas[a].kind = AREA_KIND_SEA;
    for (const uint32_t a : kChinese) {
      Area(a, PLAYER_CHI, 2);
      // The war flags are looked up by nation, so the owner alone is not enough: the area also
      // needs China's nation for the war set below to apply to it.
      gAreas[a].nation = AI_NATION_CHINA;
    }
    gNations[AI_NATION_CHINA].atWar[PLAYER_JAP] = 1;
    gCurrentPlayer = PLAYER_JAP;
    gAiPosture[PLAYER_JAP] = 50;
    gYear = 1939;
    gTurn = 1;
  }
  void TearDown() override {
    ResetJapaneseChinaOperations();
    // More nations are cleared than SetUp touches, because tests switch on the wars of the United
    // States, the Soviet Union and nation 9 themselves.
    for (const uint32_t n : {AI_NATION_CHINA, AI_NATION_US, AI_NATION_SOVIET, 4u, 9u}) {
      std::fill(std::begin(gNations[n].atWar), std::end(gNations[n].atWar), 0);
    }
    AiMap::TearDown();
  }
  // Unlike a call of Area this keeps the kind. A Chinese owner brings China's nation with it, any
  // other owner nation 9; a neutral area therefore has nation 9 as well.
  static void Lose(uint32_t area, uint32_t owner = PLAYER_CHI) {
    gAreas[area].owner = owner;
    gAreas[area].nation = owner == PLAYER_CHI ? AI_NATION_CHINA : 9;
  }
  // The nation stays as it was, so 194 or 197 taken this way is Japan's by owner and China's by
  // nation.
  static void Take(uint32_t area) { gAreas[area].owner = PLAYER_JAP; }
  // Gives the area of each entry with this name, in log order and with repeats, so a comparison
  // checks the sequence as well as the choice of areas.
  static std::vector<uint32_t> Areas(const char* name) {
    std::vector<uint32_t> out;
    for (const std::string& s : Only(name)) out.push_back(static_cast<uint32_t>(std::stoul(s.substr(s.find(' ') + 1))));
    return out;
  }
};

// --- The opening ----------------------------------------------------------------

TEST_F(JapaneseChina, TheFirstTurnOf1939RunsItsRowsInOrderWithSupplyOnlyIntoJapaneseAreas) {
  Lose(196);
  JapaneseOpening1939();
  // The supply rows for 196 (still Chinese) are left out; both attacks on
  // it are ordered.
  EXPECT_EQ(gLog, (std::vector<std::string>{
                      "send 198 200 2 2 1",  "send 198 209 2 3 1",  "send 213 209 2 13 3", "send 213 209 2 12 3",
                      "send 196 198 2 4 1",  "send 196 198 2 3 1",  "send 196 213 2 1 3",  "attack 196 2 5 0",
                      "send 213 211 2 14 1", "send 372 238 2 15 1", "send 213 206 2 15 1", "send 211 217 2 15 1",
                      "send 213 240 2 15 1", "send 196 198 2 9 1",  "send 196 198 2 5 2",  "send 196 347 2 6 1",
                      "send 196 347 2 5 1",  "send 196 212 2 5 1",  "send 196 214 2 7 1",  "send 196 192 2 6 1",
                      "send 196 200 2 5 1",  "attack 196 2 5 0",    "send 238 209 2 16 1", "send 199 209 2 4 1",
                      "send 198 209 2 2 1",  "send 347 209 2 5 1",  "send 347 209 2 6 1",  "send 198 308 2 6 1",
                      "send 198 208 2 6 1",  "resources 196 2 2",   "strat 200 212 2 6 1", "send 347 216 2 6 1",
                      "send 347 208 2 11 1", "send 199 308 2 11 3", "send 198 308 2 11 2", "send 198 200 2 5 1",
                      "strat 200 199 2 6 1"}));
}

TEST_F(JapaneseChina, OnceTheSecondAttackTakes196ItsSupplyFollowsAndNoFurtherAttackIsOrdered) {
  Lose(196);
  // The fake hands 196 over at the first order. Later rows see a Japanese area, so the repeated
  // attack is dropped and the supply rows, which were left out in the test above, now appear.
  gAttackTakes = 196;
  JapaneseOpening1939();
  EXPECT_EQ(Only("attack"), (std::vector<std::string>{"attack 196 2 5 0"})) << "the first attack took it";
  std::vector<std::string> supply;
  for (const std::string& s : Only("send")) {
    // The prefix picks moves into 196 and " 2 11 " picks player 2 with type 11, the supply. 209 is
    // expected twice, as it has two separate rows.
    if (s.rfind("send 196 ", 0) == 0 && s.find(" 2 11 ") != std::string::npos) supply.push_back(s);
  }
  EXPECT_EQ(supply, (std::vector<std::string>{"send 196 209 2 11 10", "send 196 208 2 11 4", "send 196 216 2 11 5",
                                              "send 196 214 2 11 4", "send 196 209 2 11 10"}));
}

TEST_F(JapaneseChina, TheOpeningActsOnlyOnTheFirstTwoTurnsOf1939) {
  // Both conditions are tested alone: later turns of the right year, then the right turns of the
  // following year.
  for (const auto& [year, turn] : {std::pair{1939u, 3u}, std::pair{1939u, 4u}, std::pair{1940u, 1u}, std::pair{1940u, 2u}}) {
    gLog.clear();
    gYear = year;
    gTurn = turn;
    JapaneseOpening1939();
    EXPECT_TRUE(gLog.empty()) << year << " turn " << turn;
  }
}

// Turn 2 makes three separate decisions. A fighter or flak protects 167 from bombing, and 344 is
// tried when 167 is protected; 197 is attacked in each case where that is checked, but its second
// bombing is dropped when it has both; China's strength in 194 settles what 347 may send to 196.
TEST_F(JapaneseChina, TheSecondTurnBombsWhereChinaHasNoAirDefenceAndSends347ByChinasHoldOn194) {
  struct Case {
    const char* name;
    std::map<std::pair<uint32_t, uint32_t>, int16_t> china;  // (area, type): count
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  // For the moves from 347 to 196 count China's units in 194. None lets two of type 6 and one of
  // type 5 go, one unit lets one of each go, two units leave a single type 6, and three hold type
  // 6 back altogether. Infantry and militia count alike: the case of two uses militia.
  const Case cases[] = {
      {"no defence anywhere, 194 empty",
       {},
       {"send 167 198 2 3 1", "attack 167 2 5 2", "attack 197 2 5 4", "attack 197 2 5 2", "send 196 347 2 6 2",
        "send 196 347 2 5 1"},
       {"attack 344 2 5 2", "send 197 199 2 4 1"}},
      {"a fighter in 167 and flak in 344: no installation bombing",
       {{{167, UNIT_FIGHTER}, 1}, {{344, UNIT_FLAK}, 1}, {{194, UNIT_INFANTRY}, 1}},
       {"send 196 347 2 6 1", "send 196 347 2 5 1"},
       {"attack 167 2 5 2", "attack 344 2 5 2", "send 344 198 2 3 1"}},
      {"flak in 167 only: 344 is bombed",
       {{{167, UNIT_FLAK}, 1}, {{194, UNIT_MILITIA}, 2}},
       {"send 344 198 2 3 1", "attack 344 2 5 2", "send 196 347 2 6 1"},
       {"attack 167 2 5 2", "send 196 347 2 5 1"}},
      {"a fighter and flak in 197: escorts and a bomber, no second bombing",
       {{{197, UNIT_FIGHTER}, 1}, {{197, UNIT_FLAK}, 1}, {{194, UNIT_INFANTRY}, 3}},
       {"send 197 198 2 4 1", "send 197 199 2 4 1", "send 197 198 2 3 1", "attack 197 2 5 4"},
       {"attack 197 2 5 2", "send 196 347 2 6 1", "send 196 347 2 6 2"}},
  };
  gTurn = 2;
  for (const Case& c : cases) {
    // The cases share one map, so the defenders placed for the previous case are wiped from the
    // Chinese areas before the new ones are set.
    for (const uint32_t a : kChinese) std::fill(&gAreas[a].unitCount[0][0], &gAreas[a].unitCount[0][0] + 23 * 7, 0);
    for (const auto& [key, n] : c.china) SetCount(key.first, key.second, PLAYER_CHI, n);
    gLog.clear();
    JapaneseOpening1939();
    for (const std::string& line : c.present) EXPECT_TRUE(Logged(line)) << c.name << ": " << line;
    for (const std::string& line : c.absent) EXPECT_FALSE(Logged(line)) << c.name << ": " << line;
    // The first and last rows do not depend on China's defences. Checking them in each case shows
    // that the script is run to its end whichever branches were taken.
    EXPECT_EQ(gLog.front(), "send 355 209 2 15 10") << c.name;
    EXPECT_EQ(gLog.back(), "send 347 212 2 11 2") << c.name;
  }
}

// --- The China front ----------------------------------------------------------------

TEST_F(JapaneseChina, AFrontAreaLostWhileTheUnitedStatesKeepOutLimitsTheFrontToAirStrikes) {
  struct Case {
    const char* name;
    std::vector<uint32_t> lost;  // besides 344, 169, 195 and 167
    std::vector<uint32_t> japanese;
    bool usAtWar;
    std::vector<uint32_t> assaulted;
    std::vector<uint32_t> struck;
  };
  // Ownership carries over from case to case, so each case names both 194 and 197, either as lost
  // or as Japanese. Leaving one out would let the previous case decide it.
  const Case cases[] = {
      {"194 lost, 197 held (Japan's own area is not struck)", {194}, {197}, false, {194}, {344, 169, 195, 167}},
      {"194 and 197 lost", {194, 197}, {}, false, {194, 197}, {344, 169, 195, 167}},
      {"only 197 lost", {197}, {194}, false, {197}, {344, 169, 195, 167}},
      {"the United States at war: no limit, 195 still only struck", {194, 197}, {}, true, {194, 197, 344, 169, 167}, {195}},
  };
  gYear = 1941;
  gTurn = 1;
  gAiPosture[PLAYER_JAP] = 99;
  for (const Case& c : cases) {
    for (const uint32_t a : c.lost) Lose(a);
    for (const uint32_t a : c.japanese) Take(a);
    gNations[AI_NATION_US].atWar[PLAYER_JAP] = c.usAtWar ? 1 : 0;
    gLog.clear();
    JapaneseChinaFront(1);
    // Both lists are compared in order: 194 and 197 come before the areas behind them. As
    // gAssaultTakes is empty, no battle changes the map halfway through.
    EXPECT_EQ(Areas("assault"), c.assaulted) << c.name;
    EXPECT_EQ(Areas("strike"), c.struck) << c.name;
    EXPECT_EQ(Areas("plan"), c.assaulted) << c.name << ": each assault follows the planned landing";
    for (const std::string& s : Only("staging")) EXPECT_NE(s.find(" 2 5 206"), std::string::npos) << s;
    EXPECT_EQ(gAiStagingArea, 209u);
  }
}

// The war with the United States is switched on so that the limit to air strikes cannot be the
// reason why 193 is skipped. The same map is then run again with one change, the owner of 63, and
// 193 becomes the first target.
TEST_F(JapaneseChina, Area193IsLeftAloneWhileTheWesternAlliesHold63) {
  gYear = 1941;
  gAiPosture[PLAYER_JAP] = 99;
  gNations[AI_NATION_US].atWar[PLAYER_JAP] = 1;
  Lose(193);
  Area(63, PLAYER_UN, 2);
  JapaneseChinaFront(1);
  EXPECT_FALSE(Logged("staging 193 2 5 206"));
  const std::vector<uint32_t> assaulted = Areas("assault");
  EXPECT_EQ(std::count(assaulted.begin(), assaulted.end(), 193u), 0);
  gAreas[63].owner = PLAYER_GER;
  gLog.clear();
  JapaneseChinaFront(1);
  EXPECT_EQ(Areas("assault").front(), 193u);
}

// 197 and 344 are both fought for, but only 197 changes hands, so the rail repair can be tied to
// the capture and not to the battle. 197 also has two factories and 344 none, which must show in
// the majority logged with each assault: 1 for the first, back to 0 for the second.
TEST_F(JapaneseChina, AnAssaultThatHoldsIsFoughtAndItsRailRepairedOnceTaken) {
  gYear = 1941;
  gTurn = 1;
  gAiPosture[PLAYER_JAP] = 99;
  gNations[AI_NATION_US].atWar[PLAYER_JAP] = 1;
  Take(194);
  gAssaultTakes = {197, 344};
  gAttackTakes = 197;
  SetCount(197, UNIT_FACTORY, PLAYER_CHI, 2);  // two factories: the neighbour majority is set
  JapaneseChinaFront(2);
  const std::vector<std::string> assaults = Only("assault");
  ASSERT_GE(assaults.size(), 2u);
  EXPECT_EQ(assaults[0], "assault 197 2 2 15 1");
  EXPECT_EQ(assaults[1], "assault 344 2 2 15 0");
  EXPECT_EQ(gAiNeighbourMajority, 0u);
  // 197 taken: carrier air, the battle, both sides' frozen status, the rail.
  const auto at = std::find(gLog.begin(), gLog.end(), "assault 197 2 2 15 1");
  ASSERT_LE(std::distance(at, gLog.end()), static_cast<ptrdiff_t>(gLog.size()));
  // Seven entries are needed from here on: the assault itself and the six compared below. The
  // check also stops the test if the assault was not logged at all, as the distance would then be
  // 0.
  ASSERT_GE(std::distance(at, gLog.end()), 7);
  EXPECT_EQ(std::vector<std::string>(at + 1, at + 7),
            (std::vector<std::string>{"send 197 213 2 1 4", "attack 197 2 5 0", "frozen 2", "frozen 5", "rail 197 2 4",
                                      "staging 344 2 5 206"}));
  // 344 stayed Chinese after its battle: no repair there.
  EXPECT_TRUE(Logged("attack 344 2 5 0"));
  EXPECT_FALSE(Logged("rail 344 2 4"));
  EXPECT_TRUE(Only("strike").size() == 1 && Only("strike")[0] == "strike 195 2") << "Japan's own areas are not struck";
}

// Two rules are run in both modes. The defence of 347, which has Chinese infantry next to it,
// belongs to mode 2. The break-out from 199 does not depend on the mode: its one neighbour is
// Chinese 195 and it has no sea, so the advance to 198 is expected each time.
TEST_F(JapaneseChina, HeldAreasAreDefendedInMode2AndACutOffPocketBreaksOutTowards198) {
  gYear = 1941;
  gTurn = 2;
  gAiPosture[PLAYER_JAP] = 99;
  gNations[AI_NATION_US].atWar[PLAYER_JAP] = 1;
  Take(194);
  Take(197);
  // China's infantry beside 347 (in 194's neighbour 169).
  Link(347, 169);
  Unit(UNIT_INFANTRY, PLAYER_CHI, 169);
  // 199 cut off: Japanese units there, China all around, no sea beside it.
  Link(199, 195);
  Unit(UNIT_INFANTRY, PLAYER_JAP, 199);
  // Links and units were added directly above, so the area status has to be worked out again
  // before the front reads it.
  RecomputeAreaStatus(0);
  for (const int32_t mode : {1, 2}) {
    gLog.clear();
    JapaneseChinaFront(mode);
    EXPECT_TRUE(Logged("advance 199 2 5 198")) << mode;
    EXPECT_EQ(Logged("needs 347 2 5") && Logged("defend 347 2 5"), mode == 2) << mode;
    EXPECT_FALSE(Logged("assault 347 2 " + std::to_string(mode) + " 15 0")) << "held: not assaulted";
  }
}

// Posture 50 sends out the air force of 198 in 1940 and nothing a year later. Posture 99 sends
// single units in 1941 and 1942, the ones into and out of 197 and 196 in 1941 alone, and by 1944
// it sends none of them.
TEST_F(JapaneseChina, ReinforcementFollowsPostureAndYear) {
  struct Case {
    const char* name;
    uint32_t year;
    uint8_t posture;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"posture 50 in 1940: the air force of 198",
       1940,
       50,
       {"send 198 239 2 3 1", "send 198 209 2 3 3", "ownerfill 198 18"},
       {"send 198 209 2 5 1"}},
      {"posture 50 in 1941: nothing", 1941, 50, {}, {"send 198 239 2 3 1", "ownerfill 198 18", "send 198 209 2 5 1"}},
      {"posture 99 in 1941: one unit each, 197 and 196 held",
       1941,
       99,
       {"send 198 209 2 5 1", "send 198 218 2 6 1", "send 197 198 2 2 1", "send 197 196 2 9 1", "needs 197 2 5",
        "defend 197 2 5", "send 196 239 2 9 1", "send 196 216 2 6 1"},
       {"ownerfill 198 18"}},
      {"posture 99 in 1942: no more into 197 and 196", 1942, 99, {"send 198 209 2 5 1"}, {"send 197 198 2 2 1", "send 196 239 2 9 1"}},
      {"posture 99 in 1944: as a low posture, and too late for the air force", 1944, 99, {}, {"send 198 209 2 5 1", "ownerfill 198 18"}},
  };
  Take(197);
  Take(194);
  // With these populations the militia want of 199 must be 2 in each case, whatever the posture
  // and year. 197 gets 3, so that its population and the militia facing it give different numbers
  // in the last part of the test.
  gAreas[197].population = 3;
  gAreas[199].population = 2;
  for (const Case& c : cases) {
    gYear = c.year;
    gAiPosture[PLAYER_JAP] = c.posture;
    // The front writes wants for 197, so its row is emptied to keep one case's values out of the
    // next.
    gAiGarrisonTable[197] = AiGarrisonRow{};
    gLog.clear();
    JapaneseChinaFront(1);
    for (const std::string& line : c.present) EXPECT_TRUE(Logged(line)) << c.name << ": " << line;
    for (const std::string& line : c.absent) EXPECT_FALSE(Logged(line)) << c.name << ": " << line;
    EXPECT_EQ(gAiGarrisonTable[199].words[UNIT_MILITIA], 2) << c.name;
  }
  // In 1941 with posture 99 197's militia want was raised by its population,
  // then set from China's militia around it.
  gYear = 1941;
  gAiPosture[PLAYER_JAP] = 99;
  SetCount(167, UNIT_INFANTRY, PLAYER_CHI, 2);
  SetCount(344, UNIT_INFANTRY, PLAYER_CHI, 1);
  SetCount(195, UNIT_MILITIA, PLAYER_CHI, 4);
  SetCount(169, UNIT_INFANTRY, PLAYER_CHI, 3);
  gAiGarrisonTable[197] = AiGarrisonRow{};
  JapaneseChinaFront(1);
  EXPECT_EQ(gAiGarrisonTable[197].words[UNIT_INFANTRY], 3);
  // The 4 equals China's militia in 195. Had the population decided, it would be 3, so this tells
  // the later rule from the earlier one.
  EXPECT_EQ(gAiGarrisonTable[197].words[UNIT_MILITIA], 4);
  EXPECT_EQ(gAiGarrisonTable[194].words[UNIT_INFANTRY], 3);
}

// --- The offensive against China -------------------------------------------------------

TEST_F(JapaneseChina, TheOffensiveWritesTheGarrisonPlanOnlyFromItsYearAndPosture) {
  struct Case {
    const char* name;
    uint32_t year;
    uint8_t posture;
    uint32_t readiness;
    bool sovietAtWar;
    bool plan;
    std::vector<uint32_t> rowsWithoutWants;  // of 193, 198, 200
  };
  const Case cases[] = {
      {"1940", 1940, 50, 40, false, false, {}},
      {"1941, posture 50", 1941, 50, 0, false, true, {}},
      {"1941, posture 99, readiness 27", 1941, 99, 27, false, false, {}},
      {"1941, posture 99, readiness 28", 1941, 99, 28, false, true, {193, 198}},
      {"1942, posture 99", 1942, 99, 0, false, true, {}},
      {"1942, posture 5, the Soviet Union at war with Germany", 1942, 5, 0, true, true, {198}},
      {"1942, posture 11, the Soviet Union at war with Germany", 1942, 11, 0, true, true, {}},
  };
  for (const Case& c : cases) {
    gYear = c.year;
    gAiPosture[PLAYER_JAP] = c.posture;
    gWarReadinessUS[0] = c.readiness;
    gNations[AI_NATION_SOVIET].atWar[PLAYER_GER] = c.sovietAtWar ? 1 : 0;
    gAiGarrisonTable[300] = AiGarrisonRow{};
    // 300 has no row in the plan. Its want of 7 falls to 0 if the table was cleared and stays 7 if
    // no plan was written, which tells the two apart without looking at the plan's own rows.
    gAiGarrisonTable[300].words[UNIT_INFANTRY] = 7;  // a want set earlier in the turn
    gLog.clear();
    EXPECT_EQ(JapaneseOffensiveVsChina(nullptr), 0);
    EXPECT_EQ(gAiGarrisonTable[300].words[UNIT_INFANTRY], c.plan ? 0 : 7) << c.name;
    // Fill is called for all 24 rows, even for a row left without wants. Skipping a row's wants
    // must therefore not skip its fill.
    EXPECT_EQ(Only("fill").size(), c.plan ? 24u : 0u) << c.name << ": every row filled, skipped ones too";
    if (!c.plan) continue;
    EXPECT_EQ(gAiGarrisonTable[206].words[UNIT_HEAVY_FLEET], 2) << c.name;
    EXPECT_EQ(gAiGarrisonTable[209].words[UNIT_SUPPLY], 50) << c.name;
    // For the rows named in the case the wants must be 0, not merely lower. At readiness 28 both
    // 193 and 198 drop out; with the Soviet Union at war with Germany 198 drops out at posture 5
    // but not at posture 11.
    const std::set<uint32_t> without(c.rowsWithoutWants.begin(), c.rowsWithoutWants.end());
    EXPECT_EQ(gAiGarrisonTable[193].words[UNIT_SUPPLY], without.count(193) ? 0 : 15) << c.name;
    EXPECT_EQ(gAiGarrisonTable[198].words[UNIT_MILITIA], without.count(198) ? 0 : 2) << c.name;
    EXPECT_EQ(gAiGarrisonTable[200].words[UNIT_INFANTRY], 5) << c.name;
    EXPECT_EQ(Only("fill").front(), "fill 211 2 4") << c.name;
    EXPECT_EQ(Only("fill").back(), "fill 255 2 4") << c.name;
  }
}

// Three losses, three results. The land area 216 held by the enemy gets a staging search and a
// planned landing and no wants; the sea 238 changes owner and keeps its wants, here two submarine
// fleets; the neutral 241 gets neither an attack nor wants.
TEST_F(JapaneseChina, ALostLandAreaOfThePlanIsAttackedFromStagingAndALostSeaKeepsItsWants) {
  gYear = 1942;
  Take(194);
  Lose(216, PLAYER_UN);
  gNations[9].atWar[PLAYER_JAP] = 1;
  gAreas[238].owner = PLAYER_UN;
  // Lose gives this area nation 9, which is at war with Japan by the line above. What keeps it
  // from being attacked is thus its neutral owner and not the absence of a war.
  Lose(241, PLAYER_NEU);  // neutral: no attack
  JapaneseOffensiveVsChina(nullptr);
  EXPECT_EQ(Only("staging"), (std::vector<std::string>{"staging 216 2 4 206"}));
  EXPECT_EQ(Only("plan"), (std::vector<std::string>{"plan 216 2 0"}));
  EXPECT_EQ(gAiGarrisonTable[216].words[UNIT_SUPPLY], 0);
  EXPECT_EQ(gAiGarrisonTable[241].words[UNIT_SUPPLY], 0);
  EXPECT_EQ(gAiGarrisonTable[238].words[UNIT_SUBMARINE_FLEET], 2);
  EXPECT_TRUE(Logged("fill 216 2 4"));
}

TEST_F(JapaneseChina, TheFrontWantsCountEveryPlayersUnitsFacingThem) {
  // In 1940 no garrison plan is written, so the wants checked below come from the front steps
  // alone.
  gYear = 1940;
  Lose(199);
  Lose(197);
  gAreas[198].population = 4;
  SetCount(199, UNIT_MILITIA, PLAYER_CHI, 3);
  SetCount(199, UNIT_MILITIA, PLAYER_SOV, 2);
  SetCount(199, UNIT_INFANTRY, PLAYER_CHI, 1);
  SetCount(199, UNIT_ARTILLERY, PLAYER_CHI, 2);
  SetCount(197, UNIT_MILITIA, PLAYER_CHI, 5);
  SetCount(197, UNIT_INFANTRY, PLAYER_CHI, 2);
  JapaneseOffensiveVsChina(nullptr);
  // The 5 is China's three militia in 199 plus the two Soviet ones. The infantry wants of 200 and
  // 198, 3 and 4, are each two above the infantry in 199 (one) and in 197 (two).
  EXPECT_EQ(gAiGarrisonTable[200].words[UNIT_MILITIA], 5);
  EXPECT_EQ(gAiGarrisonTable[200].words[UNIT_INFANTRY], 3);
  EXPECT_EQ(gAiGarrisonTable[200].words[UNIT_ARTILLERY], 2);
  EXPECT_TRUE(Logged("sequence 199 2"));
  EXPECT_EQ(gAiGarrisonTable[198].words[UNIT_INFANTRY], 4);
  // 9 equals the population of 198, 4, plus five militia, which is the number in 197 and also the
  // total in 199.
  EXPECT_EQ(gAiGarrisonTable[198].words[UNIT_MILITIA], 9);
  EXPECT_EQ(gAiGarrisonTable[199].words[UNIT_INFANTRY], 0) << "199 is not Japan's";
  // 196 without a heavy bomber: one from 214, then (still none) an airborne
  // unit from 192, and infantry from 209; 193 short of supply gets 10.
  EXPECT_TRUE(Logged("send 196 214 2 3 1"));
  EXPECT_TRUE(Logged("send 196 192 2 7 1"));
  EXPECT_TRUE(Logged("send 196 209 2 5 1"));
  EXPECT_TRUE(Logged("send 193 209 2 11 10"));
}

// The first round brings one infantry from each source, so 200 has three; 308 and 209 then bring
// it to five and the loop stops. 209 still has seven at that point, so it is the count in 200 that
// ends it here. 212 is empty after its one unit and is not asked again, since a request would have
// been logged.
TEST_F(JapaneseChina, TheReinforcementOf200EndsWhenItsSourcesHaveNothingToGive) {
  gYear = 1940;
  // No militia anywhere; infantry: two in 308, one in 212, plenty in 209.
  SetCount(308, UNIT_INFANTRY, PLAYER_JAP, 2);
  SetCount(212, UNIT_INFANTRY, PLAYER_JAP, 1);
  SetCount(209, UNIT_INFANTRY, PLAYER_JAP, 9);
  JapaneseOffensiveVsChina(nullptr);
  std::vector<std::string> to200;
  for (const std::string& s : Only("send")) {
    if (s.rfind("send 200 ", 0) == 0) to200.push_back(s);
  }
  // Rounds: 308, 212, 209; 308, 209 (212 spent); 209.
  EXPECT_EQ(to200, (std::vector<std::string>{"send 200 308 2 5 1", "send 200 212 2 5 1", "send 200 209 2 5 1",
                                             "send 200 308 2 5 1", "send 200 209 2 5 1"}));
  EXPECT_EQ(JapaneseUnits(200, UNIT_INFANTRY), 5);
}

// The same loop with the program's own group moves: a source whose units
// have spent their moves, a frozen source and an empty one give nothing,
// and the step ends.
class JapaneseReinforce200 : public AiMap {
 protected:
  void SetUp() override {
    AiMap::SetUp();
    for (const uint32_t a : {200u, 212u, 209u, 308u}) Area(a, PLAYER_JAP, 2);
    // 308 and 212 border on 200 directly, while 209 reaches it through 212. Every source has a
    // land route, so a unit that stays behind does so for its own state and not for lack of a
    // path.
    Link(200, 212);
    Link(212, 209);
    Link(200, 308);
    SetTypeValue(UNIT_INFANTRY, ATTR_SPEED, 6);
    SetTypeValue(UNIT_MILITIA, ATTR_SPEED, 6);
    gPhase = PHASE_MOVEMENT;
    gCurrentPlayer = PLAYER_JAP;
    // 1940 keeps the garrison plan out, so no plan moves mix with the reinforcement.
    gYear = 1940;
  }
};

// 308 and 209 never become empty and 200 never reaches five infantry. A loop that waited for
// either of these would not return, so it has to notice a round in which nothing moved. Coming
// back from the call at all is the main thing proved; the counts then show that just the fresh
// unit went.
TEST_F(JapaneseReinforce200, SpentFrozenAndEmptySourcesEndTheLoop) {
  // 308: two infantry that have used their moves; 212: one fresh
  // infantry; 209 frozen, with infantry and militia.
  for (const uint32_t id : {Unit(UNIT_INFANTRY, PLAYER_JAP, 308), Unit(UNIT_INFANTRY, PLAYER_JAP, 308)}) {
    // Six is the whole speed set in SetUp, so these two have no movement left although they still
    // count as infantry in 308.
    gUnits[id].movementUsed = 6;
  }
  const uint32_t fresh = Unit(UNIT_INFANTRY, PLAYER_JAP, 212);
  for (int i = 0; i < 3; ++i) Unit(UNIT_INFANTRY, PLAYER_JAP, 209);
  Unit(UNIT_MILITIA, PLAYER_JAP, 209);
  // Frozen applies to the area, so its three infantry and its militia are held at once while their
  // own movement is unspent.
  gAreas[209].frozen = 1;
  RecomputeAreaStatus(0);
  EXPECT_EQ(JapaneseOffensiveVsChina(nullptr), 0);
  EXPECT_EQ(gUnits[fresh].area, 200u) << "the one unit that could move came";
  EXPECT_EQ(UnitsIn(200, PLAYER_JAP, UNIT_INFANTRY).size(), 1u);
  EXPECT_EQ(UnitsIn(308, PLAYER_JAP, UNIT_INFANTRY).size(), 2u);
  EXPECT_EQ(UnitsIn(209, PLAYER_JAP, UNIT_INFANTRY).size(), 3u);
  EXPECT_EQ(UnitsIn(209, PLAYER_JAP, UNIT_MILITIA).size(), 1u);
}

// A plain test without a fixture, so it clears the game tables itself, before and after. Otherwise
// the small area count and the changed kinds would reach later tests.
TEST(JapaneseSeaNeighbour, OnlyASeaAreaOfTheMapCounts) {
  ClearGameTables();
  gAreaCount = 10;
  gAreas[1].kind = 2;
  gAreas[2].kind = 2;
  gAreas[3].kind = AREA_KIND_SEA;
  gAreas[1].neighbours[0] = 2;
  EXPECT_EQ(AiHasSeaNeighbour(1), 0);
  gAreas[1].neighbours[12] = 3;  // the last entry counts
  EXPECT_EQ(AiHasSeaNeighbour(1), 1);
  gAreas[1].neighbours[12] = 40;  // beyond the map
  // 40 is made a sea on purpose. Its kind would pass, so the 0 expected next can come only from
  // the check against the area count of 10.
  gAreas[40].kind = AREA_KIND_SEA;
  EXPECT_EQ(AiHasSeaNeighbour(1), 0);
  EXPECT_EQ(AiHasSeaNeighbour(0), 0);
  ClearGameTables();
}

}  // namespace
