// The Western Allied war against the Soviet Union against a recording of the
// shared operations: the first turn's redeployment, the dated operation
// list, the Far East, the carrier raids (one draw of the generator whoever
// holds 97), the bombing of industry, the fleet moves, the defence, the
// guard once Germany is out and the front walk in its modes.

#include <gtest/gtest.h>

#include "ai/westernallies/soviet/war_vs_soviet.h"
#include "game/records/records.h"
#include "tests/ai/westernallies/support/support_recorder.h"

namespace {

// An index into the nation records, which is separate from the player number PLAYER_SOV. The
// helpers below set both, since war status is kept by nation while ownership is kept by player.
constexpr uint32_t kSovietNation = 8;

// Every test starts in January 1946, turn 2, with the Soviet nation at war with the Western Allies
// and Germany and Japan out. The steps under test run for real, while the shared operations they
// call are written to a log that the tests read back. Tests with several cases call SetUp()
// themselves to start over, so all state a case depends on has to be set after that call.
class WarVsSoviet : public WaSupportMap {
 protected:
  void SetUp() override {
    WaSupportMap::SetUp();
    for (uint32_t s : {206u, 210u, 211u, 349u, 358u, 369u}) Area(s, PLAYER_NONE, AREA_KIND_SEA);
    AtWar(kSovietNation, PLAYER_UN);
    gYear = 1946;
    gMonth = 1;
    // On turn 2 the redeployment does nothing, so a test that wants it has to set turn 1 itself.
    gTurn = 2;
    gPlayerOut[PLAYER_GER] = 1;
    gPlayerOut[PLAYER_JAP] = 1;
  }
  void TearDown() override {
    // These flags are globals and outlive the fixture object. Left set, they would still mark both
    // players as out in whatever test runs next.
    gPlayerOut[PLAYER_GER] = 0;
    gPlayerOut[PLAYER_JAP] = 0;
    WaSupportMap::TearDown();
  }
  // Soviet areas, of the Soviet nation.
  static void Soviet(std::initializer_list<uint32_t> areas) {
    for (uint32_t a : areas) {
      gAreas[a].owner = PLAYER_SOV;
      gAreas[a].nation = kSovietNation;
    }
  }
  // Only Soviet units get a nation here; the others keep what Unit() gave them. Placing units does
  // not refresh the counts, so each test calls Recount() after its last Put() and before the step
  // it checks.
  static void Put(uint32_t area, uint32_t owner, uint32_t type, int n) {
    for (int i = 0; i < n; ++i) {
      const uint32_t id = Unit(type, owner, area);
      if (owner == PLAYER_SOV) gUnits[id].nation = kSovietNation;
    }
  }
};

// --- The redeployment and the operation list ----------------------------------------

TEST_F(WarVsSoviet, TheRedeploymentRunsOnTheFirstTurnOfAPostWarGameOnly) {
  // Both conditions are needed, and each failing row breaks just one of them: 1946 turn 2 has the
  // wrong turn, 1945 turn 1 the wrong year. The 1948 row shows that a start later than 1946 counts
  // as well.
  const struct {
    uint32_t year, turn;
    bool runs;
  } cases[] = {{1946, 1, true}, {1946, 2, false}, {1945, 1, false}, {1948, 1, true}};
  for (const auto& c : cases) {
    SetUp();
    gYear = c.year;
    gTurn = c.turn;
    WaPostwarRedeployment();
    EXPECT_EQ(!Log().empty(), c.runs) << c.year << " turn " << c.turn;
    if (!c.runs) continue;
    EXPECT_EQ(Log().front(), "transfer 4 66 64");
    const std::vector<std::string> tail(Log().end() - 4, Log().end());
    EXPECT_EQ(tail, (std::vector<std::string>{"random 100", "convoyplan", "reload 4", "return 4"}));
    // Two destinations, 20 and 130, each get the three unit types 12, 13 and 14. The whole list is
    // compared, so an extra, missing or reordered deployment fails.
    EXPECT_EQ(Calls("deploy"), (std::vector<std::string>{"deploy 20 4 12 3", "deploy 20 4 13 3", "deploy 20 4 14 3",
                                                         "deploy 130 4 12 3", "deploy 130 4 13 3",
                                                         "deploy 130 4 14 3"}));
  }
}

TEST_F(WarVsSoviet, TheRedeploymentStrikesOnlySovietAreasAtWar) {
  gTurn = 1;
  Own({70}, PLAYER_UN);
  Soviet({92, 201});
  WaPostwarRedeployment();
  EXPECT_LT(Pos("send 92 73 4 3 2"), Pos("attack 92 4 3 2"));
  EXPECT_EQ(Pos("attack 92 4 3 2") + 1, Pos("send 72 70 4 4 2"));
  EXPECT_TRUE(Logged("attack 201 4 3 2"));
  // Starting over also takes 70 away from the Western Allies. The second half can therefore check
  // that nothing is sent from 70, besides checking that 201 is left alone.
  SetUp();
  gTurn = 1;
  Own({201}, PLAYER_JAP);  // a side at peace with the Western Allies
  WaPostwarRedeployment();
  EXPECT_TRUE(Calls("attack").empty());
  EXPECT_FALSE(Logged("send 92 70 4 4 2")) << "70 is not Western Allied";
}

TEST_F(WarVsSoviet, TheOperationListWaitsForItsDateOrTheSovietPoints) {
  // Either the date or the points open the list. With 24 points July 1948 still waits, while 25
  // points are enough even in January 1946. October 1948 needs no points, but September 1949
  // without points waits, so the date rule is not simply any time after October 1948.
  const struct {
    uint32_t year, month;
    int32_t points;
    bool runs;
  } cases[] = {{1948, 7, 24, false}, {1948, 10, 0, true}, {1949, 9, 0, false}, {1946, 1, 25, true}};
  for (const auto& c : cases) {
    SetUp();
    gYear = c.year;
    gMonth = c.month;
    // The totals lie in one flat array with PLAYER_COUNT entries to a row; this is the Soviet
    // entry of row 2.
    gVictoryPointTotals[2 * PLAYER_COUNT + PLAYER_SOV] = c.points;
    Soviet({64, 308, 67});
    WaPostwarOperations();
    EXPECT_EQ(Logged("aiattack 64 4"), c.runs) << c.year << "/" << c.month << " " << c.points;
    if (!c.runs) {
      EXPECT_TRUE(Log().empty());
      continue;
    }
    // The log names "aiattack" here and "airattack" below are two different operations, one letter
    // apart, and are counted separately.
    EXPECT_EQ(Calls("aiattack").size(), 2u) << "only the Soviet areas";
    EXPECT_TRUE(Logged("seaoppostwar 308 212 211 211 295"));
    EXPECT_TRUE(Logged("seaop3 67 24 96 358 357 369 318"));
    EXPECT_FALSE(Logged("seaop3 68 24 96 358 357 369 318"));
    EXPECT_EQ(Calls("airattack").size(), 3u);
    EXPECT_EQ(Log().back(), "seaop 308 212 211 211 295");
  }
}

// --- The Far East -------------------------------------------------------------------------

TEST_F(WarVsSoviet, FarEastStrengthAndGuard) {
  Put(165, PLAYER_SOV, UNIT_INFANTRY, 2);
  Put(308, PLAYER_SOV, UNIT_FIGHTER, 1);
  Put(200, PLAYER_SOV, UNIT_SUPPLY, 5);  // not a combat unit
  Put(201, PLAYER_UN, UNIT_INFANTRY, 3);
  Recount();
  // Two infantry in 165 and one fighter in 308 make 3. The five supply units and the three Western
  // Allied infantry are there to show up in the sum if the filter on unit type or owner breaks.
  EXPECT_EQ(WaSovietFarEastStrength(), 3);
  Soviet({308});
  Own({200, 201}, PLAYER_UN);
  WaGuardFarEastAreas();
  EXPECT_EQ(Want(212, UNIT_INFANTRY), 3);
  EXPECT_EQ(Want(212, UNIT_FIGHTER), 2);
  EXPECT_TRUE(Logged("fill 212 4 3 30"));
  Own({308}, PLAYER_UN);
  WaGuardFarEastAreas();
  EXPECT_TRUE(Logged("fill 201 4 3 30"));
}

// --- The raids and the bombing -------------------------------------------------------------

TEST_F(WarVsSoviet, TheRaidsDrawOnceWhoeverHolds97) {
  // The die counts only when 97 is Soviet, and 49 attacks while 50 does not. The first row rolls a
  // low 10 and still must not attack, because 97 is not Soviet.
  const struct {
    bool soviet97;
    int32_t die;
    bool attacked;
  } cases[] = {{false, 10, false}, {true, 49, true}, {true, 50, false}};
  for (const auto& c : cases) {
    SetUp();
    if (c.soviet97) Soviet({97});
    gWaScript.die = c.die;
    WaCarrierRaidsVsEnemy(PLAYER_SOV);
    // One draw is expected even when 97 is not Soviet. If the draw were made only when needed, the
    // holder of 97 would shift every later random result of the turn.
    EXPECT_EQ(Calls("random"), (std::vector<std::string>{"random 100"}));
    EXPECT_EQ(Logged("airattack 97 4 3"), c.attacked) << c.soviet97 << " " << c.die;
  }
}

TEST_F(WarVsSoviet, TheSweepsRaidLightlyHeldSovietCoasts) {
  // 101, 102 and 103 are Soviet coastal areas (beside sea 81) with 0, 1 and
  // 2 flak; 104 has fighters, 105 lies inland.
  Soviet({101, 102, 103, 104, 105});
  for (uint32_t a : {101u, 102u, 103u, 104u}) Link(a, 81);
  for (uint32_t a : {101u, 102u, 103u, 104u, 105u}) Put(a, PLAYER_SOV, UNIT_INFANTRY, 1);
  Put(102, PLAYER_SOV, UNIT_FLAK, 1);
  Put(103, PLAYER_SOV, UNIT_FLAK, 2);
  Put(104, PLAYER_SOV, UNIT_FIGHTER, 1);
  Recount();
  WaCarrierRaidsVsEnemy(PLAYER_SOV);
  // 101, without flak, is raided twice and 102, with one flak, once. Two flak, a fighter or the
  // lack of a coast each keep an area off the list.
  EXPECT_EQ(Calls("raid"), (std::vector<std::string>{"raid 101 3", "raid 101 3", "raid 102 3"}));
}

TEST_F(WarVsSoviet, IndustryIsBombedForInstallationsAndTheModeIsReset) {
  Soviet({110, 111, 112});
  gAreas[110].population = 2;
  Put(110, PLAYER_SOV, UNIT_FACTORY, 1);
  gAreas[111].population = 2;  // no factory
  Put(112, PLAYER_SOV, UNIT_FACTORY, 1);  // no population
  Recount();
  WaPostwarAttacks();
  EXPECT_EQ(Calls("airstrike"), (std::vector<std::string>{"airstrike 110 4 2"}));
  // The strike mode is a global, so a value left behind by this step could carry over into later
  // strikes.
  EXPECT_EQ(gAiStrikeMode, 0u);
}

// --- The fleet moves --------------------------------------------------------------------------

TEST_F(WarVsSoviet, FleetMovesWestNeedMoreThanThreeShipsOfAType) {
  // Three carriers lie just below the limit and stay; four heavy fleets lie just above it, and two
  // of them are sent.
  Put(81, PLAYER_UN, UNIT_CARRIER_FLEET, 3);
  Put(81, PLAYER_UN, UNIT_HEAVY_FLEET, 4);
  Recount();
  WaFleetMovesWest();
  EXPECT_EQ(Calls("send"), (std::vector<std::string>{"send 56 81 4 13 2"})) << "24 is out of reach by sea";
  EXPECT_EQ(Want(56, UNIT_HEAVY_FLEET), 2);
  EXPECT_EQ(Want(56, UNIT_CARRIER_FLEET), 0);
  // With 56 and 24 on one sea, the ships there go on.
  SetUp();
  Link(56, 21, 3);
  Link(24, 21, 3);
  // This half gives both areas a port and a common sea but places no ships of its own. The onward
  // orders are logged for all three types, without the count of more than three that applies in
  // 81.
  gAreas[56].portCount = 1;
  gAreas[24].portCount = 1;
  WaFleetMovesWest();
  EXPECT_EQ(Calls("send"), (std::vector<std::string>{"send 24 56 4 12 3", "send 24 56 4 13 3", "send 24 56 4 14 3"}));
}

// --- The defence ------------------------------------------------------------------------------

TEST_F(WarVsSoviet, TheInfantryOf24ComesFrom294Then318ThenAFill) {
  // The want is 0 in 1946, 3 in 1947 and 6 in 1948. The second send asks 318 for what 294 left
  // open: 3 - 1 = 2 in the third row and 6 - 2 = 4 in the last. When 294 delivers the full 3, no
  // second send follows.
  const struct {
    uint32_t year;
    int32_t from294, from318;
    int32_t want;
    bool second, fill;
  } cases[] = {
      {1946, 0, 0, 0, false, false},
      {1947, 3, 0, 3, false, false},
      {1947, 1, 1, 3, true, true},
      {1948, 2, 4, 6, true, false},
  };
  for (const auto& c : cases) {
    SetUp();
    gYear = c.year;
    gWaScript.moved = {{{24, UNIT_INFANTRY}, c.from294}};
    // The second send reports what it moved (the scripted answers are per
    // destination, so the test reads the log for the second send's count).
    WaPostwarDefence();
    EXPECT_EQ(Want(24, UNIT_INFANTRY), c.want) << c.year;
    const auto second = Calls("send 24 318");
    EXPECT_EQ(!second.empty(), c.second) << c.year;
    if (c.second) {
      EXPECT_EQ(second.front(), "send 24 318 4 5 " + std::to_string(c.want - c.from294));
    }
    // A fill is expected in both rows with a second send: in 1947 through the row's own flag, in
    // 1948 through the second clause, since 2 from 294 is below 3.
    EXPECT_EQ(Logged("fill 24 4 3 30"), c.fill || (c.second && c.from294 < 3)) << c.year;
  }
}

TEST_F(WarVsSoviet, FrontAreasUnderThreatGatherDefendersOthersAreAssaulted) {
  // 63 is held and linked to Soviet land, 80 is held without such a link here, and 72 and 64 are
  // Soviet. Each of the three situations leads to different operations.
  Own({63, 80}, PLAYER_UN);
  Soviet({72, 64});
  Link(63, 64);  // 63 borders Soviet land
  Put(64, PLAYER_SOV, UNIT_INFANTRY, 1);
  Recount();
  WaPostwarDefence();
  EXPECT_TRUE(Logged("rail 63 4 4"));
  EXPECT_TRUE(Logged("defenders 63 4 3"));
  EXPECT_TRUE(Logged("triple 63"));
  EXPECT_EQ(Calls("assault"), (std::vector<std::string>{"assault 72 4", "assault 64 4"}));
  EXPECT_TRUE(Logged("reachof 80 3 4"));
  EXPECT_EQ(Want(80, UNIT_FIGHTER), 2);
  EXPECT_TRUE(Logged("fill 63 4 3 30"));
}

TEST_F(WarVsSoviet, TheGuardAgainstTheSovietsWaitsForGermanyToBeOut) {
  Own({66, 70}, PLAYER_UN);
  Soviet({67});
  Link(66, 67);
  Link(70, 67);
  Put(67, PLAYER_SOV, UNIT_INFANTRY, 1);
  Recount();
  // The fixture has Germany out already, so it is put back in first. The empty log then shows that
  // the step stops before it calls any shared operation.
  gPlayerOut[PLAYER_GER] = 0;
  WaGuardAgainstSoviet();
  EXPECT_TRUE(Log().empty());
  gPlayerOut[PLAYER_GER] = 1;
  WaGuardAgainstSoviet();
  EXPECT_EQ(Calls("double"), (std::vector<std::string>{"double 66"}));
  // Both areas border 67, yet only 66 is doubled. The last number of the fill rises from 3 through
  // 6 to 12, and one area is finished before the next begins.
  EXPECT_EQ(Calls("fill"), (std::vector<std::string>{"fill 66 4 3 3", "fill 66 4 3 6", "fill 66 4 3 12",
                                                     "fill 70 4 3 3", "fill 70 4 3 6", "fill 70 4 3 12"}));
}

// --- The front walk ------------------------------------------------------------------------------

TEST_F(WarVsSoviet, ATakenAreaBecomesTheLastHeldAndFacesTheNextEntry) {
  // Chain B begins 63, 64, 66, 67: 63 is held, 64 falls to the assault and
  // 66 beyond it holds four Soviet land units.
  Own({63}, PLAYER_UN);
  Soviet({64, 66, 67});
  Link(63, 64);
  Link(64, 66);
  Put(63, PLAYER_UN, UNIT_INFANTRY, 2);
  Put(64, PLAYER_SOV, UNIT_MILITIA, 1);
  Put(66, PLAYER_SOV, UNIT_INFANTRY, 3);
  Put(66, PLAYER_SOV, UNIT_ARMOR, 1);
  Recount();
  // The scripted assault on 64 succeeds, which is what moves the front from 63 to 64 within the
  // pass.
  gWaScript.falls = {64};
  WaFrontPassVsSoviet(3);
  EXPECT_EQ(Calls("assault 6").front(), "assault 64 4");
  EXPECT_TRUE(Logged("clearwants 63"));
  EXPECT_TRUE(Logged("needs 64 4 3"));
  // The wants of 64 answer the four land units in 66, not its three infantry alone: 4 infantry, 2
  // armor and 1 fighter.
  EXPECT_EQ(Want(64, UNIT_INFANTRY), 4);
  EXPECT_EQ(Want(64, UNIT_ARMOR), 2);
  EXPECT_EQ(Want(64, UNIT_FIGHTER), 1);
  EXPECT_TRUE(Logged("fillowner 64 18"));
  // 66 is passed over in this pass: the walk went on with 67.
  EXPECT_FALSE(Logged("assault 66 4"));
}

TEST_F(WarVsSoviet, EveryModeWalksItsChainToTheEnd) {
  // Every chain area Soviet and held, so that each entry is looked at: the
  // walk ends at the terminator without reading past it.
  for (uint32_t mode : {1u, 2u, 3u, 4u}) {
    SetUp();
    const AiPlanIdList& chain = mode == 1 ? kWaSovietFrontChainA : kWaSovietFrontChainB;
    for (uint32_t i = 0; i < chain.count; ++i) {
      Soviet({chain.ids[i]});
      Put(chain.ids[i], PLAYER_SOV, UNIT_INFANTRY, 1);
    }
    // This must follow the loop, which has just made 63 Soviet along with the rest of the chain.
    // It gives the walk a held area to start from and is why one entry fewer than the chain's
    // count is assaulted in mode 1.
    Own({63}, PLAYER_UN);
    Recount();
    WaFrontPassVsSoviet(mode);
    if (mode == 1) {
      EXPECT_EQ(Calls("assaultpair").size(), chain.count - 1) << "every Soviet entry but 63";
      EXPECT_EQ(Calls("assaultpair").back(), "assaultpair 208 4");
    } else {
      EXPECT_TRUE(Calls("assault").empty()) << mode << ": no Western Allied land forces beside them";
    }
  }
  SetUp();
  // Mode 5 is outside the four modes and must do nothing at all.
  WaFrontPassVsSoviet(5);
  EXPECT_TRUE(Log().empty());
}

TEST_F(WarVsSoviet, ModeFourHoldsTheLineWhereTheNextEntryIsSovietAndWeak) {
  // 63 held with Soviet forces beside it; the next entry 64 Soviet.
  Own({63}, PLAYER_UN);
  Soviet({64});
  Link(63, 64);
  Put(64, PLAYER_SOV, UNIT_INFANTRY, 1);
  Recount();
  // The build-up multiplies the want already there, so one has to be set first: 2 x 3 = 6. A want
  // of 0 would stay 0 and prove nothing.
  SetAiGarrisonWant(63, UNIT_FIGHTER, 2);
  WaFrontPassVsSoviet(4);
  EXPECT_EQ(Want(63, UNIT_FIGHTER), 6) << "tripled in the fourth mode";
  EXPECT_TRUE(Logged("double 63"));
  EXPECT_TRUE(Logged("attackaround 63 4 3"));
  EXPECT_TRUE(Logged("triple 63"));
  EXPECT_TRUE(Logged("supplywant 63 4 3"));
  EXPECT_TRUE(Logged("occupy 64 4"));
  EXPECT_TRUE(Logged("occupyaround 63 4 3"));
  // A strong enemy (attack potential above 60) is not met with the build-up.
  SetUp();
  Own({63}, PLAYER_UN);
  Soviet({64});
  Link(63, 64);
  Put(64, PLAYER_SOV, UNIT_INFANTRY, 1);
  Recount();
  // The potential is scripted for the held area 63, not for the enemy's 64, and 61 is the first
  // value above the limit.
  gWaScript.potential = {{63, 61}};
  WaFrontPassVsSoviet(4);
  EXPECT_FALSE(Logged("triple 63"));
}

TEST_F(WarVsSoviet, TheArea46OperationAgainstASoviet80) {
  Soviet({80});
  Own({46}, PLAYER_UN);
  Put(80, PLAYER_SOV, UNIT_INFANTRY, 4);
  Put(80, PLAYER_SOV, UNIT_FIGHTER, 1);
  Recount();
  WaPostwarArea46();
  EXPECT_EQ(Log().front(), "clear 81 4 3");
  EXPECT_TRUE(Logged("seaop 80 46 81 81 295"));
  // Against four infantry and one fighter in 80, the wants of 46 come to twice as many of each, 8
  // and 2, plus 4 artillery.
  EXPECT_EQ(Want(46, UNIT_FIGHTER), 2);
  EXPECT_EQ(Want(46, UNIT_INFANTRY), 8);
  EXPECT_EQ(Want(46, UNIT_ARTILLERY), 4);
  EXPECT_EQ(Log().back(), "fill 46 4 3 30");
  SetUp();
  Soviet({80});
  Own({46}, PLAYER_UN);
  // The script now answers that sea 81 is not clear. That question comes first, so it must be the
  // only entry in the log: no wants, no fill and no landing.
  gWaScript.clear[81] = 0;
  WaPostwarArea46();
  EXPECT_EQ(Log(), (std::vector<std::string>{"clear 81 4 3"}));
}

}  // namespace
