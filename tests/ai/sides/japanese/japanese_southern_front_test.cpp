// Japan's southern front against a recording of the operations it calls
// (moves on the unit counts alone, fixed answers): the forwarding chains
// with lost, frozen and threatened areas, the northern front's moves by
// month, and the southern front pass in its two modes.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ai/shared/plans/side_frame.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/japanese/japanese_southern_front.h"
#include "tests/ai/shared/ai_map_fixture.h"
#include "tests/ai/sides/japanese/japanese_step_log.h"

namespace {

using japanese_log::gLog;
using japanese_log::Logged;
using japanese_log::Only;
using japanese_log::Record;
using japanese_log::SetCount;

// Areas whose assault is answered as successful. A test fills the set before running a step, and
// an area left out of it answers false.
std::set<uint32_t> gAssaultTakes;
std::set<uint32_t> gDropTakes;

// Logs the number asked for, then really shifts the counts, so a later link of a chain finds the
// units that an earlier link forwarded. The logged number can be larger than what moved.
int32_t Send(uint32_t to, uint32_t from, uint32_t p, uint32_t type, int32_t n) {
  Record("send", {to, from, p, type, n});
  return japanese_log::MoveCounts(to, from, p, type, n);
}
// Has the same effect as Send but logs under its own name, so a test can tell which of the two
// operations a step chose.
int32_t Move(uint32_t to, uint32_t from, uint32_t p, uint32_t type, int32_t n) {
  Record("move", {to, from, p, type, n});
  return japanese_log::MoveCounts(to, from, p, type, n);
}
void Drop(uint32_t a, uint32_t p) {
  Record("drop", {a, p});
  if (gDropTakes.count(a) != 0) gAreas[a].owner = p;
}
// Answers 0 each time, so no staging area is ever supplied and the pass has to carry on to its
// assaults without one.
uint32_t Staging(uint32_t t, uint32_t p, uint32_t d, uint32_t r) {
  Record("staging", {t, p, d, r});
  return 0;
}
void Plan(uint32_t t, uint32_t p, uint32_t s) { Record("plan", {t, p, s}); }
// Logs the neighbour majority as it stands at the moment of the call, as the last number of the
// line. Success is only reported: the owner stays the same until Attack is called.
bool Assault(uint32_t a, uint32_t p, int32_t mode, int32_t d) {
  Record("assault", {a, p, mode, d, gAiNeighbourMajority});
  return gAssaultTakes.count(a) != 0;
}
void Attack(uint32_t a, uint32_t att, uint32_t def, uint32_t kind) {
  Record("attack", {a, att, def, kind});
  // The area changes hands at once, so whatever the pass does after the battle already sees the
  // new owner.
  gAreas[a].owner = att;
}
void Frozen(uint32_t p) { Record("frozen", {p}); }
void Rail(uint32_t a, uint32_t p, int32_t n) { Record("rail", {a, p, n}); }
void Sequence(uint32_t a, uint32_t p) { Record("sequence", {a, p}); }
void Needs(uint32_t a, uint32_t p, uint32_t e) { Record("needs", {a, p, e}); }
// Only logs; no units arrive, so the counts a test has set stay as they are after a garrison is
// filled.
void Fill(uint32_t a, uint32_t p, uint32_t e, int32_t d) { Record("fill", {a, p, e, d}); }

constexpr uint32_t kJapanese[] = {192, 193, 173, 174, 171, 170, 145, 158, 196, 198, 199, 200, 209, 212, 214, 308};

// Fixture that puts the recording functions above into the southern front's operation table, so
// the steps run against simple counts and fixed answers. A test sets counts, wants and owners,
// runs a step, and compares gLog line by line or by operation name. The lines use the raw ids,
// with player 2 for Japan and 4 for the Western Allies.
class JapaneseSouth : public AiMap {
 protected:
  void SetUp() override {
    AiMap::SetUp();
    gLog.clear();
    gAssaultTakes.clear();
    gDropTakes.clear();
    // The functions are matched to the table by position. Send and Move share one signature, as do
    // Plan and Needs, so swapping such a pair would still compile and only show up as wrong names
    // in the log.
    gJapaneseSouthernOperations = {Send, Move, Drop, Staging, Plan, Assault, Attack, Frozen, Rail, Sequence, Needs, Fill};
    for (const uint32_t a : kJapanese) Area(a, PLAYER_JAP, 2);
    gNations[9].atWar[PLAYER_JAP] = 1;  // the Western Allies' areas are of nation 9 here
    gCurrentPlayer = PLAYER_JAP;
    gAiPosture[PLAYER_JAP] = 50;
    gYear = 1942;
    gMonth = 5;
  }
  void TearDown() override {
    ResetJapaneseSouthernOperations();
    // The war set in SetUp lives in a global record, so it is cleared here to keep it out of other
    // tests.
    std::fill(std::begin(gNations[9].atWar), std::end(gNations[9].atWar), 0);
    AiMap::TearDown();
  }
  // Nation 9 is set whatever the owner is, so even an area handed to the neutral player belongs to
  // a nation at war with Japan. Units already counted there stay.
  static void Lose(uint32_t area, uint32_t owner = PLAYER_UN) {
    gAreas[area].owner = owner;
    gAreas[area].nation = 9;
  }
  // Returns a reference, so the same call both sets a want before a step and reads it afterwards.
  static int32_t& W(uint32_t area, uint32_t type) { return gAiGarrisonTable[area].words[type]; }
};

TEST_F(JapaneseSouth, TheChainFrom193ForwardsTheSurplusAndALostTargetRaisesItsSourcesWants) {
  SetCount(193, UNIT_SUPPLY, PLAYER_JAP, 5);
  SetCount(193, UNIT_INFANTRY, PLAYER_JAP, 4);
  // The surplus is the count less the want: 4 - 1 = 3 infantry go on to 173.
  W(193, UNIT_INFANTRY) = 1;
  SetCount(193, UNIT_ARTILLERY, PLAYER_JAP, 2);
  // Subtracting the want as it stands would ask for 2 + 2 = 4 artillery; the log expects 2, the
  // whole count.
  W(193, UNIT_ARTILLERY) = -2;  // a negative want asks for nothing: both go
  SetCount(193, UNIT_HEAVY_BOMBER, PLAYER_JAP, 2);
  Area(194, PLAYER_CHI, 2);
  Link(193, 194);  // foreign land beside 193: its heavy bombers stay
  // The contrast to 193: no foreign land is linked to 174 here, so its single heavy bomber does go
  // to 173.
  SetCount(174, UNIT_HEAVY_BOMBER, PLAYER_JAP, 1);
  Lose(171);  // 173's target: 173 gathers to take it back
  // These 3 would be surplus for 145, so their absence from the log shows that the frozen target
  // stops the send.
  SetCount(170, UNIT_INFANTRY, PLAYER_JAP, 3);
  gAreas[145].frozen = 1;  // blocks 145 from 170 and 158 from 145
  Lose(158);
  JapaneseReinforce193();
  EXPECT_EQ(gLog, (std::vector<std::string>{"send 193 209 2 11 10", "send 173 193 2 5 3", "send 173 193 2 9 2",
                                            "send 173 174 2 3 1"}));
  const int32_t raised[] = {W(173, UNIT_ARMOR),    W(173, UNIT_MILITIA),          W(173, UNIT_ARTILLERY),
                            W(173, UNIT_INFANTRY), W(173, UNIT_TACTICAL_BOMBER), W(173, UNIT_SUPPLY)};
  EXPECT_EQ(std::vector<int32_t>(std::begin(raised), std::end(raised)), (std::vector<int32_t>{1, 1, 1, 2, 2, 10}));
  EXPECT_EQ(W(145, UNIT_INFANTRY), 0) << "a frozen source raises no wants";

  // Cleared so that the empty log below speaks for the second run alone.
  gLog.clear();
  gAreas[209].owner = PLAYER_UN;
  JapaneseReinforce193();
  EXPECT_TRUE(gLog.empty()) << "nothing while 209 is lost";
}

TEST_F(JapaneseSouth, TheLongChainByPostureYearAndMonth) {
  // Holding or losing 198 selects the northern route in an even month: through 212 to 198 while it
  // is held, otherwise from 209 through 308 and 200 to 199. The lines in present may stand
  // anywhere in the log.
  struct Case {
    const char* name;
    uint32_t year;
    uint32_t month;
    uint8_t posture;
    bool hold198;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"even month, 198 held",
       1942, 6, 50, true,
       {"move 212 209 2 8 1", "send 198 212 2 8 1", "move 212 209 2 6 2", "send 198 212 2 6 2", "send 196 214 2 5 1"},
       {"send 308 209 2 8 1"}},
      {"odd month: no northern moves", 1942, 7, 50, true, {"send 196 214 2 5 1"}, {"move 212 209 2 8 1"}},
      {"even month, 198 lost",
       1942, 6, 50, false,
       {"send 308 209 2 6 1", "move 200 308 2 6 1", "move 199 200 2 8 1", "move 199 200 2 9 1", "send 199 200 2 5 3"},  // 3 + 1 from 308, 1 wanted
       {"move 212 209 2 8 1"}},
      {"posture 99 in 1941: the first two pairs only", 1941, 5, 99, true, {"send 214 212 2 5 1"}, {"send 196 214 2 5 1"}},
      {"posture 99 in 1942: the whole chain", 1942, 5, 99, true, {"send 196 214 2 5 1", "send 145 170 2 5 1"}, {}},
      {"1944: nothing", 1944, 6, 50, true, {}, {"send 214 212 2 5 1", "move 212 209 2 8 1"}},
  };
  for (const Case& c : cases) {
    // The recorded sends really move units, so each case needs these stocks filled again;
    // otherwise it would start from what the case before it left behind.
    for (const uint32_t a : {209u, 212u, 214u, 196u, 193u, 171u, 170u, 145u, 200u}) SetCount(a, UNIT_INFANTRY, PLAYER_JAP, 3);
    W(200, UNIT_INFANTRY) = 1;
    gAreas[198].owner = c.hold198 ? PLAYER_JAP : PLAYER_UN;
    gYear = c.year;
    gMonth = c.month;
    gAiPosture[PLAYER_JAP] = c.posture;
    gLog.clear();
    JapaneseMovesTo1943();
    for (const std::string& line : c.present) EXPECT_TRUE(Logged(line)) << c.name << ": " << line;
    for (const std::string& line : c.absent) EXPECT_FALSE(Logged(line)) << c.name << ": " << line;
    if (c.year <= 1943) {
      // Has to stop the test on an empty log, because front() on an empty vector is undefined.
      ASSERT_FALSE(gLog.empty()) << c.name;
      EXPECT_EQ(gLog.front(), "send 199 212 2 6 1") << c.name << ": 199 short of militia";
    }
  }
}

TEST_F(JapaneseSouth, SupplyGoesDownTheLongChainOnlyFromAPileOfTwentyToATargetWithLessThanTwiceIt) {
  struct Case {
    int16_t source;
    int16_t target;
    bool sent;
  };
  // With 20 in the source, a target holding 39 is still supplied and one holding 40 is not. A
  // source of 19 sends nothing even to an empty target, and a pile of 30 sends the same 5 as a
  // pile of 20.
  const Case cases[] = {{20, 39, true}, {20, 40, false}, {19, 0, false}, {30, 0, true}};
  gMonth = 5;
  for (const Case& c : cases) {
    SetCount(209, UNIT_SUPPLY, PLAYER_JAP, c.source);
    SetCount(212, UNIT_SUPPLY, PLAYER_JAP, c.target);
    gLog.clear();
    JapaneseMovesTo1943();
    EXPECT_EQ(Logged("send 212 209 2 11 5"), c.sent) << c.source << " to " << c.target;
  }
}

TEST_F(JapaneseSouth, ThePassTakesStrikesAndGarrisonsByModeAndOwner) {
  Lose(173);  // empty: dropped on, then attacked from the sea and assaulted
  Lose(174);
  SetCount(174, UNIT_INFANTRY, PLAYER_UN, 2);  // held: no drop
  // 174 is the only target that falls; 173 and 170 stay in enemy hands, which decides who is
  // struck further down.
  gAssaultTakes = {174};
  Lose(170);
  SetCount(170, UNIT_INFANTRY, PLAYER_UN, 1);
  Link(171, 170);  // 171 faces the Western Allies' infantry
  // Its nation is still at war with Japan, so it is the neutral owner that has to keep the pass
  // away.
  Lose(145, PLAYER_NEU);  // neutral: left alone
  for (const int32_t mode : {1, 2}) {
    // The first pass takes 174 and makes it Japanese, so it must be lost again for the second mode
    // to find the same target.
    Lose(174);
    // Any value other than 0 serves here: it proves that the pass itself clears the staging area.
    gAiStagingArea = 73;
    gLog.clear();
    JapaneseSouthernFrontPass(mode);
    EXPECT_EQ(gAiStagingArea, 0u);
    EXPECT_EQ(gAiReturnArea, 209u);
    EXPECT_EQ(Logged("send 193 209 2 5 1") && Logged("send 193 209 2 11 5"), mode == 1) << mode;
    EXPECT_EQ(Only("drop"), (std::vector<std::string>{"drop 173 2"})) << mode;
    const std::string m = std::to_string(mode);
    // The mode is handed through to the assault unchanged, and the closing 0 is the neighbour
    // majority at the time of the call. 173 is listed although it was dropped on, since the drop
    // did not take it.
    EXPECT_EQ(Only("assault"), (std::vector<std::string>{"assault 173 2 " + m + " 20 0", "assault 174 2 " + m + " 20 0",
                                                         "assault 170 2 " + m + " 20 0"}));
    EXPECT_EQ(Only("staging").size(), 3u);
    for (const std::string& s : Only("staging")) EXPECT_NE(s.find(" 2 4 206"), std::string::npos) << s;
    // 174 taken: the battle, both sides' frozen status, its rail.
    const auto at = std::find(gLog.begin(), gLog.end(), "assault 174 2 " + m + " 20 0");
    // Four lines must follow the assault for the range below to be valid. It also catches a
    // missing assault line, for which the distance would be 0.
    ASSERT_GE(std::distance(at, gLog.end()), 5);
    EXPECT_EQ(std::vector<std::string>(at + 1, at + 5),
              (std::vector<std::string>{"attack 174 2 4 0", "frozen 2", "frozen 4", "rail 174 2 4"}));
    // Only targets that withstood the assault are struck, and only in mode 1; 174 has fallen and
    // is left out.
    const std::vector<std::string> struck =
        mode == 1 ? std::vector<std::string>{"sequence 173 2", "sequence 170 2"} : std::vector<std::string>{};
    EXPECT_EQ(Only("sequence"), struck) << mode;
    // 171 is still Japanese and has enemy infantry next to it in 170, so it is garrisoned in both
    // modes.
    EXPECT_EQ(Only("fill"), (std::vector<std::string>{"fill 171 2 4 18"})) << mode;
    EXPECT_TRUE(Logged("needs 171 2 4"));
    // The spaces on both sides keep 145 from matching inside a longer number; an area id is
    // followed by further arguments in the lines that name a target.
    for (const std::string& s : gLog) EXPECT_EQ(s.find(" 145 "), std::string::npos) << s;
  }
}

}  // namespace
