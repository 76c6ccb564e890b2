// The Western Allied Europe support steps against a recording of the shared
// operations: the operation around 81 and 46 (sea fights, the first turn's
// opening, the later convoy), the shipments into the 80 group (one route a
// run, the cut-off from 25), the guard of 24 and 25 sized by Germany's
// transports, the air defence of 25, the transfers home, the base wants and
// the attack over a sea from a base.

#include <gtest/gtest.h>

#include "ai/westernallies/support/europe_support.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "rules/economy/research.h"
#include "tests/ai/westernallies/support/support_recorder.h"

namespace {

// Tests the Europe steps one at a time: each call meets a map and scripted answers, and is judged
// by the log, the wants or both. Many checks compare the log as a whole or by position, so the
// order of the calls is part of what they fix. In a send entry the target comes first, then the
// source, with unit type and count at the end: "send 50 318 4 8 2" is two armor from 318 to 50.
// Table tests call SetUp for each row, which gives a fresh map, script and log.
constexpr uint32_t kItaly = 3;
constexpr uint32_t kGermanNation = 1;

class EuropeSupport : public WaSupportMap {
 protected:
  void SetUp() override {
    WaSupportMap::SetUp();
    AtWar(kGermanNation, PLAYER_UN);
  }
  // Sets the leaning along with the war, since the leaning by itself does not start the operation
  // against 46.
  static void ItalyAtWar() {
    gNeutralStatus.leaning[kItaly] = 0;
    AtWar(kItaly, PLAYER_UN);
  }
};

// --- WaAttackArea46 ----------------------------------------------------------------

TEST_F(EuropeSupport, Area46HeldStillFightsAtSeaThenStops) {
  // Holding 46 does not spare the sea fights. The whole round runs, and the exact log shows that
  // neither a convoy nor a shipment follows it.
  Own({46}, PLAYER_UN);
  WaAttackArea46();
  EXPECT_EQ(Log(), (std::vector<std::string>{"clear 371 4 1", "clear 59 4 1", "clear 74 4 1", "clear 81 4 1"}));
}

// Who holds 45 decides where the round starts. With 45 held, 81 is tried first and the other seas
// are fought only if that fails, followed by a second try at 81. Without 45 the round begins at
// 371, and a failure there skips 59 and 74 but not 81. The step goes on when 81 ends up clear, as
// the third row shows with 371 still blocked.
TEST_F(EuropeSupport, Area46SeaControlGuards) {
  const struct {
    const char* name;
    bool own45;
    uint8_t clear81, clear371;
    std::vector<std::string> clears;
    bool goesOn;
  } cases[] = {
      {"45 held and 81 clear: straight on", true, 1, 1, {"clear 81 4 1"}, true},
      {"45 held, 81 not clear: the fights and a second try", true, 0, 1,
       {"clear 81 4 1", "clear 371 4 1", "clear 59 4 1", "clear 74 4 1", "clear 81 4 1"}, false},
      {"45 not held, 371 not clear: no fight at 59 or 74", false, 1, 0, {"clear 371 4 1", "clear 81 4 1"}, true},
  };
  for (const auto& c : cases) {
    SetUp();
    Own({45}, c.own45 ? PLAYER_UN : PLAYER_GER);
    Own({46}, PLAYER_GER);
    gWaScript.clear[81] = c.clear81;
    gWaScript.clear[371] = c.clear371;
    ItalyAtWar();
    WaAttackArea46();
    // The space after the word keeps the clearroutes and clearwants entries out of the list.
    EXPECT_EQ(Calls("clear "), c.clears) << c.name;
    EXPECT_EQ(Logged("convoy 4 131 81 5 1 12"), c.goesOn) << c.name;
  }
}

// The opening is a fixed list of 27 shipments, checked at both ends and at entries 9 and 10. With
// Italy at peace it ends without an attack, and the later convoy must not follow in the same run.
TEST_F(EuropeSupport, OpeningRunsOnTheFirstTurnOfAGameBefore1941) {
  for (uint32_t year : {1939u, 1940u}) {
    SetUp();
    gTurn = 1;
    gYear = year;
    Own({46}, PLAYER_GER);
    WaAttackArea46();
    const auto sends = Calls("send");
    // Stops the test on a wrong count, because the checks below index into the list.
    ASSERT_EQ(sends.size(), 27u) << year;
    EXPECT_EQ(sends.front(), "send 224 231 4 4 1");
    EXPECT_EQ(sends[9], "send 35 7 4 15 1");
    EXPECT_EQ(sends[10], "send 80 224 4 9 1");
    EXPECT_EQ(sends.back(), "send 80 158 4 6 1");
    EXPECT_EQ(Want(80, UNIT_FIGHTER), 1);
    EXPECT_EQ(Want(80, UNIT_INFANTRY), 2);
    EXPECT_TRUE(Calls("attack").empty()) << "Italy is not at war";
    EXPECT_TRUE(Calls("convoy").empty()) << "the opening ends the step";
  }
}

TEST_F(EuropeSupport, OpeningWithItalyAtWarAttacks46AndEnds) {
  gTurn = 1;
  gYear = 1940;
  Own({46}, PLAYER_GER);
  ItalyAtWar();
  WaAttackArea46();
  // The attack is the fixed point for the order: one send to 81 comes directly before it, and the
  // shipments into 46 come only after it.
  const int attack = Pos("attack 46 4 1 0");
  ASSERT_GE(attack, 0);
  EXPECT_EQ(Pos("send 81 80 4 14 1"), attack - 1);
  EXPECT_EQ(Log()[attack + 1], "send 80 46 4 5 1");
  EXPECT_EQ(Log().back(), "send 80 46 4 6 2");
}

// The convoy's answer counts as served only above 0, so 0 and -3 are treated alike. The staging
// area and the clearing of the routes do not depend on the answer; the plan against 46 and the
// loading from 45 do.
TEST_F(EuropeSupport, LaterTurnsConvoyTo81AndPlanTheAttackOnlyWhenServed) {
  for (int32_t answer : {1, 0, -3}) {
    SetUp();
    Own({46}, PLAYER_GER);
    ItalyAtWar();
    gWaScript.convoy = answer;
    WaAttackArea46();
    EXPECT_EQ(gAiStagingArea, 45u);
    const int convoy = Pos("convoy 4 131 81 5 1 12");
    ASSERT_GE(convoy, 0);
    EXPECT_EQ(Log()[convoy + 1], "clearroutes 4 131 81");
    EXPECT_EQ(Logged("plan 46 4 81"), answer > 0) << answer;
    EXPECT_EQ(Logged("intosea 81 45 4 15 2"), answer > 0) << answer;
  }
}

TEST_F(EuropeSupport, NoOperationAgainst46WithoutItalyAtWar) {
  Own({46}, PLAYER_GER);
  gNeutralStatus.leaning[kItaly] = 0;  // leaning to the Axis, but at peace
  WaAttackArea46();
  EXPECT_TRUE(Calls("convoy").empty());
  gTurn = 1;
  gYear = 1940;
  // Drops the entries of the first call, so that the check below sees only the first-turn run.
  gWaScript.log.clear();
  WaAttackArea46();
  EXPECT_TRUE(Calls("attack").empty());
}

// --- WaShipToAreaGroup -----------------------------------------------------------

class Shipments : public EuropeSupport {
 protected:
  // Meets the ownership guard by default and gives the seas 59 and 27 the transport task that the
  // routes over them need. A test then breaks just the condition it is about.
  void SetUp() override {
    EuropeSupport::SetUp();
    Own({63, 65, 66, 67, 73, 72}, PLAYER_GER);
    Own({46, 318, 317, 56, 25, 159, 50, 55, 53, 80}, PLAYER_UN);
    gAiTransportTasks[59].task = 3;
    gAiTransportTasks[27].task = 3;
  }
  static void Put(uint32_t area, uint32_t type, int n) {
    for (int i = 0; i < n; ++i) Unit(type, PLAYER_UN, area);
  }
};

// An area of 0 in a row leaves the owners as SetUp made them. The German strength in the group
// matters from 1943: the same strength of 0 lets the shipment go in 1942 and stops it in 1943.
TEST_F(Shipments, TheGuardNeedsGermany63To72AndNoHold62) {
  const struct {
    const char* name;
    uint32_t area, owner;
    uint32_t year;
    int32_t germanStrength;
    bool ships;
  } cases[] = {
      {"every guard met", 0, 0, 1942, 0, true},
      {"66 not German", 66, PLAYER_UN, 1942, 0, false},
      {"62 Western Allied", 62, PLAYER_UN, 1942, 0, false},
      {"1943, Germany has no land strength in the group", 0, 0, 1943, 0, false},
      {"1943, Germany holds land strength there", 0, 0, 1943, 1, true},
  };
  for (const auto& c : cases) {
    SetUp();
    if (c.area != 0) Own({c.area}, c.owner);
    gYear = c.year;
    gWaScript.strength[PLAYER_GER] = c.germanStrength;
    Put(318, UNIT_ARMOR, 2);
    Recount();
    WaShipToAreaGroup();
    EXPECT_EQ(Logged("send 50 318 4 8 2"), c.ships) << c.name;
  }
}

// What goes is the stock less the garrison want. Infantry is 4 - 1 = 3, while armor with a want of
// -2 sends its 3 and not 5. The types leave in the order armor, fighter, infantry, heavy bomber,
// whatever order they were placed in.
TEST_F(Shipments, OneRoutePerRunItsExcessInTypeOrder) {
  gAiTransportTasks[59].task = 0;  // route 1 (318 -> 50 over 59) has no transport task
  Put(318, UNIT_ARMOR, 3);
  Put(318, UNIT_INFANTRY, 4);
  Put(318, UNIT_FIGHTER, 1);
  Put(318, UNIT_HEAVY_BOMBER, 2);
  SetAiGarrisonWant(318, UNIT_INFANTRY, 1);
  SetAiGarrisonWant(318, UNIT_ARMOR, -2);  // below 0 asks for nothing
  Recount();
  WaShipToAreaGroup();
  // Route 2 (318 -> 55 over 27) is taken; nothing goes on to route 3.
  EXPECT_EQ(Calls("send 5"), (std::vector<std::string>{"send 55 318 4 8 3", "send 55 318 4 4 1",
                                                       "send 55 318 4 5 3", "send 55 318 4 3 2"}));
  EXPECT_TRUE(Calls("send 53").empty());
  // The garrison of 80 is filled before anything leaves 318.
  EXPECT_LT(Pos("fill 80 4 1 27"), Pos("send 55 318 4 8 3"));
}

// Five of the ten supply units go to 50. The heavy bomber stays because 50 borders German 62, and
// the exact list proves that nothing else was sent. In the second half the advanced supply option
// stops the supply too.
TEST_F(Shipments, SupplyGoesWithoutBankingAndHeavyBombersOnlyAwayFromForeignLand) {
  Put(318, UNIT_SUPPLY, 10);
  Put(318, UNIT_HEAVY_BOMBER, 1);
  // 50 borders a German area.
  Link(50, 62);
  Own({62}, PLAYER_GER);
  Recount();
  WaShipToAreaGroup();
  EXPECT_EQ(Calls("send"), (std::vector<std::string>{"send 50 318 4 11 5"}));
  SetUp();
  gPlayers[PLAYER_UN].words[OPTION_ADVANCED_SUPPLY] = 1;
  Put(318, UNIT_SUPPLY, 10);
  Recount();
  WaShipToAreaGroup();
  EXPECT_TRUE(Calls("send").empty());
}

TEST_F(Shipments, ShipmentsFrom25StopOnceTheGroupIsWellHeld) {
  // Routes 1-5 fail: their sources hold German land forces next door or are not held.
  Own({318, 317, 56}, PLAYER_GER);
  Own({48}, PLAYER_UN);
  Put(25, UNIT_ARMOR, 2);
  Recount();
  // Strength 5 against 2 is more than double and ends the shipments. Strength 4 against 2, exactly
  // double, still lets them go in the second half.
  gWaScript.strength = {{PLAYER_UN, 5}, {PLAYER_GER, 2}};
  WaShipToAreaGroup();
  EXPECT_TRUE(Calls("send").empty());
  EXPECT_TRUE(Calls("clear 27 ").empty()) << "the walk ends at route 6";
  // A new script drops the first run's log and answers, while the units and owners on the map stay
  // for the second run.
  gWaScript = WaSupportScript{};
  wa_recorder::Install();
  gWaScript.strength = {{PLAYER_UN, 4}, {PLAYER_GER, 2}};
  WaShipToAreaGroup();
  EXPECT_TRUE(Logged("send 53 25 4 8 2"));
}

// --- WaGuardAreas24And25 ------------------------------------------------------------

class Guard24And25 : public EuropeSupport {
 protected:
  static void GermanTransports(uint32_t area, int n) {
    for (int i = 0; i < n; ++i) Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, area);
  }
};

// The capacity is set, so it is the missing transports alone that keep the guard away. One flak
// for 25 is wanted even then, but no fill is called.
TEST_F(Guard24And25, NoGermanTransportsSetsOnlyTheFlakOf25) {
  SetUnitLevel(PLAYER_GER, UNIT_TRANSPORT_FLEET, 12, 4);
  WaGuardAreas24And25();
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(Want(25, UNIT_FLAK), 1);
  EXPECT_EQ(Want(25, UNIT_INFANTRY), 0);
  EXPECT_EQ(Want(24, UNIT_INFANTRY), 0);
}

// The figures fit n = transports * capacity / 5, with n infantry for 25 and half of that, rounded
// down, for 24. Ten transports at capacity 4 give 8, cut to 4, so the wants are 4 and 2; at
// capacity 6 they give 12 and 6. Three airborne raise only the want of 25, 4 + 3 = 7. One
// transport at capacity 5 gives n = 1, which leaves 24 with 1 / 2 = 0 infantry and no flak.
TEST_F(Guard24And25, TheGuardIsSizedByGermanyLift) {
  const struct {
    const char* name;
    int32_t capacity, transports, airborne;
    int32_t want24, want25;
    bool flak24;
  } cases[] = {
      {"capacity 4, 10 transports: 8 cut to 4", 4, 10, 0, 2, 4, true},
      {"capacity 6: no cut", 6, 10, 0, 6, 12, true},
      {"airborne in 63 add to 25", 4, 10, 3, 2, 7, true},
      {"n = 1: no flak at 24", 5, 1, 0, 0, 1, false},
  };
  for (const auto& c : cases) {
    SetUp();
    Own({62}, PLAYER_GER);
    SetUnitLevel(PLAYER_GER, UNIT_TRANSPORT_FLEET, 12, c.capacity);
    // One transport is held back for the sea area below, so that the two places together make up
    // the row's number. If the five in 25 were counted as well, the wants would come out higher.
    GermanTransports(62, c.transports - 1);
    GermanTransports(59, 1);  // a sea area counts whoever owns it
    GermanTransports(25, 5);  // not a watched area
    for (int i = 0; i < c.airborne; ++i) Unit(UNIT_AIRBORNE, PLAYER_GER, 63);
    WaGuardAreas24And25();
    EXPECT_EQ(Want(24, UNIT_INFANTRY), c.want24) << c.name;
    EXPECT_EQ(Want(25, UNIT_INFANTRY), c.want25) << c.name;
    EXPECT_EQ(Want(25, UNIT_ARTILLERY), 1) << c.name;
    EXPECT_EQ(Want(24, UNIT_FLAK), c.flak24 ? 1 : 0) << c.name;
    // A row with flak at 24 has one fill more than a row without.
    EXPECT_EQ(Calls("fill").size(), c.flak24 ? 3u : 2u) << c.name;
  }
}

// One transport under construction at capacity 5 gives n = 1, so 24 starts from 1 / 2 = 0. Only
// one of the three infantry counts against it, since one is held and one needs two turns, which
// makes -1. The want is not raised to 0. The units are due at 24, so 25 keeps its full 1.
TEST_F(Guard24And25, InfantryDueNextTurnLowersTheWantBelowZero) {
  SetUnitLevel(PLAYER_GER, UNIT_TRANSPORT_FLEET, 12, 5);
  gBuiltCount[PLAYER_GER][UNIT_TRANSPORT_FLEET] = 1;  // under construction counts
  // Two infantry due at 24 (one of them held) and one with two turns to go.
  for (uint32_t remaining : {1u, 1u, 2u}) {
    const uint32_t id = AllocUnit(PLAYER_UN, UNIT_INFANTRY);
    gUnits[id].buildArea = 24;
    gUnits[id].buildRemaining = remaining;
  }
  // Relies on AllocUnit handing out slots from the top of the table, which makes this one of the
  // two units with one turn left. Another order of allocation would hold the wrong unit or an
  // empty slot.
  gUnits[UnitLimit() - 2].frozen = 1;
  WaGuardAreas24And25();
  EXPECT_EQ(Want(24, UNIT_INFANTRY), -1) << "n = 1: 1/2 - 1";
  EXPECT_EQ(Want(25, UNIT_INFANTRY), 1);
}

// --- WaAirDefenceArea25 ---------------------------------------------------------------

TEST_F(EuropeSupport, AirDefenceOf25MatchesGermanAircraftInReach) {
  // Four German aircraft stand in 66, 23 and 357, and the fighter want for 25 comes out at 5. The
  // bombing goes to 66 and 67, the German-owned areas, even though 67 holds no aircraft, and it
  // comes before the gathering of aircraft in 25.
  Own({25}, PLAYER_UN);
  Own({66, 67}, PLAYER_GER);
  for (uint32_t t : {UNIT_FIGHTER, UNIT_FIGHTER}) Unit(t, PLAYER_GER, 66);
  Unit(UNIT_HEAVY_BOMBER, PLAYER_GER, 23);
  Unit(UNIT_TACTICAL_BOMBER, PLAYER_GER, 357);
  Unit(UNIT_FIGHTER, PLAYER_UN, 25);
  Recount();
  WaAirDefenceArea25();
  EXPECT_EQ(Log(), (std::vector<std::string>{"bomb 66 4", "bomb 67 4", "gather 25 4 4 1 4 18",
                                             "gather 25 3 4 1 10 18"}));
  EXPECT_EQ(Want(25, UNIT_FIGHTER), 5);
}

// Breaks one condition at a time: first 25 is German, then 25 is held but Germany is out of the
// game.
TEST_F(EuropeSupport, AirDefenceNeedsGermanyInAnd25Held) {
  Own({25}, PLAYER_GER);
  WaAirDefenceArea25();
  Own({25}, PLAYER_UN);
  gPlayerOut[PLAYER_GER] = 1;
  WaAirDefenceArea25();
  // Put back by hand, because the flag is a global that other tests read as well.
  gPlayerOut[PLAYER_GER] = 0;
  EXPECT_TRUE(Log().empty());
}

// --- WaTransferPairs --------------------------------------------------------------------

TEST_F(EuropeSupport, TransfersHomeOnceJapanIsOut) {
  // The area held decides two things: whether fleets are deployed at all, and where the transfer
  // from 318 goes, which is 25 when neither 66 nor 65 is held. The 11 deployments are one for each
  // of ten pairs and one for the end mark of the list.
  const struct {
    const char* name;
    uint32_t held;  // 66, 65 or neither
    size_t deploys;
    const char* toEngland;
  } cases[] = {
      {"neither 66 nor 65: no fleets deployed", 0, 0, "transfer 4 318 25"},
      {"65 held: fleets to 23 for each pair and the terminator", 65, 11, "transfer 4 318 65"},
      {"66 held: fleets to 357", 66, 11, "transfer 4 318 66"},
  };
  for (const auto& c : cases) {
    SetUp();
    gPlayerOut[PLAYER_JAP] = 1;
    // Any value but 0 would do; it shows that the step clears the filter.
    gAiNationFilter = 37;
    Own({25, 318, 317, 319, 294, 295}, PLAYER_UN);
    if (c.held != 0) Own({c.held}, PLAYER_UN);
    WaTransferPairs();
    EXPECT_EQ(gAiNationFilter, 0u);
    EXPECT_EQ(Log().front(), "release 4") << c.name;
    EXPECT_EQ(Calls("deploy").size(), c.deploys) << c.name;
    if (c.deploys > 0) {
      // The end mark is reached after the last pair, so its deployment closes the log. A result of
      // 0 from rfind means that the entry starts with the word.
      EXPECT_EQ(Log().back().rfind("deploy", 0), 0u) << c.name;
    }
    EXPECT_TRUE(Logged(c.toEngland)) << c.name;
    EXPECT_TRUE(Logged("transfer 4 295 294")) << c.name;
    EXPECT_FALSE(Logged("transfer 4 212 209")) << c.name << ": 209 is not held";
    gPlayerOut[PLAYER_JAP] = 0;
  }
}

// Not even the release that opens a transfer run is logged.
TEST_F(EuropeSupport, NoTransfersWhileJapanFights) {
  Own({25, 318}, PLAYER_UN);
  WaTransferPairs();
  EXPECT_TRUE(Log().empty());
}

// --- WaAttacks56And58 ---------------------------------------------------------------------

TEST_F(EuropeSupport, BaseWantsByRowCondition) {
  // Each want has its own condition. The war between Germany and the Soviets removes only the row
  // of 80, and the year 1941 only that of 55. Holding 25 and 56 in 1944 halves the 9 infantry of
  // 80 to 4, rounded down, and the wants for 55 and the bombers go. The strikes come in the row
  // with month 1 and 58 German, together with a fill of 55.
  const struct {
    const char* name;
    uint32_t year, month;
    bool germanyFightsSoviets, hold56, hold25, german58;
    int32_t infantry80, infantry55, bombers56, bombers296;
    bool strikes;
  } cases[] = {
      {"1942, 56 not held", 1942, 4, false, false, false, false, 9, 8, 1, 1, false},
      {"Germany at war with the Soviets: no 80 row", 1942, 4, true, false, false, false, 0, 8, 1, 1, false},
      {"1941: no 55 row", 1941, 4, false, false, false, false, 9, 0, 1, 1, false},
      {"1944 with 25 and 56 held: halved", 1944, 4, false, true, true, false, 4, 0, 0, 0, false},
      {"month 1 with 58 German: strikes on 56 and 58", 1942, 1, false, false, false, true, 9, 8, 1, 1, true},
  };
  for (const auto& c : cases) {
    SetUp();
    gYear = c.year;
    gMonth = c.month;
    AtWar(kGermanNation, PLAYER_SOV, c.germanyFightsSoviets);
    Own({56}, c.hold56 ? PLAYER_UN : PLAYER_GER);
    Own({25}, c.hold25 ? PLAYER_UN : PLAYER_NONE);
    Own({58}, c.german58 ? PLAYER_GER : PLAYER_NEU);
    WaAttacks56And58();
    EXPECT_EQ(Want(80, UNIT_INFANTRY), c.infantry80) << c.name;
    EXPECT_EQ(Want(55, UNIT_INFANTRY), c.infantry55) << c.name;
    EXPECT_EQ(Want(56, UNIT_HEAVY_BOMBER), c.bombers56) << c.name;
    EXPECT_EQ(Want(296, UNIT_HEAVY_BOMBER), c.bombers296) << c.name;
    EXPECT_EQ(Want(296, UNIT_CARRIER_AIRGROUP), 0) << c.name;
    EXPECT_EQ(Logged("strike 56 4"), c.strikes) << c.name;
    EXPECT_EQ(Logged("fill 55 4 1 12"), c.strikes) << c.name;
    EXPECT_TRUE(Logged("fill 56 4 1 12")) << c.name;
  }
}

// Holding any one of 62, 65 and 63 ends the base wants, seen at the flak of 76. Holding 61 works
// differently: the wants of 56 are cleared, including the 4 infantry set beforehand, a militia
// want of 1 remains, and 56 is not filled.
TEST_F(EuropeSupport, BaseWantsStopWhenTheContinentIsReached) {
  for (uint32_t held : {62u, 65u, 63u}) {
    SetUp();
    Own({held}, PLAYER_UN);
    WaAttacks56And58();
    EXPECT_EQ(Want(76, UNIT_FLAK), 0) << held;
  }
  SetUp();
  Own({61}, PLAYER_UN);
  SetAiGarrisonWant(56, UNIT_INFANTRY, 4);
  WaAttacks56And58();
  EXPECT_TRUE(Logged("clearwants 56"));
  EXPECT_EQ(Want(56, UNIT_MILITIA), 1) << "the militia want stays";
  EXPECT_FALSE(Logged("fill 56 4 1 12"));
}

// --- WaAttackPair ----------------------------------------------------------------------------

TEST_F(EuropeSupport, AttackPairBranches) {
  // Each row stops one step further on. An empty base gets wants for one militia and one infantry
  // and makes no call. German land units in the target lead to a strike and nothing more.
  // Otherwise the sea must be clear before infantry and armor-free loads can sail, and the attack
  // comes last, after the sends. The transports are brought up only over a real sea.
  const struct {
    const char* name;
    bool baseHeld;    // the base holds infantry
    bool germanLand;  // Germany holds land units in the target
    bool atWar;
    uint8_t clear;
    bool seaIsLandWithoutPort;
    std::vector<std::string> calls;
  } cases[] = {
      {"an empty base only raises its wants", false, false, true, 1, false, {}},
      {"German land units: strike, then stop", true, true, true, 1, false, {"strike 80 4"}},
      {"not at war: nothing", true, false, false, 1, false, {}},
      {"sea not clear: stop", true, false, true, 0, false, {"clear 81 4 1"}},
      {"over a sea: two transports first",
       true,
       false,
       true,
       1,
       false,
       {"clear 81 4 1", "rings 81 4 15 2", "send 80 46 4 6 1", "send 80 46 4 5 1", "attack 80 4 1 0"}},
      {"over land without a port: straight in",
       true,
       false,
       true,
       1,
       true,
       {"clear 82 4 1", "send 80 46 4 6 1", "send 80 46 4 5 1", "attack 80 4 1 0"}},
  };
  for (const auto& c : cases) {
    SetUp();
    AtWar(kGermanNation, PLAYER_UN, c.atWar);
    Own({80}, PLAYER_GER);
    Own({46}, PLAYER_UN);
    if (c.baseHeld) Unit(UNIT_INFANTRY, PLAYER_UN, 46);
    if (c.germanLand) Unit(UNIT_ARTILLERY, PLAYER_GER, 80);
    Recount();
    // The row's flag picks the area between base and target: 82 for the crossing by land, 81 for
    // the one by sea.
    const uint32_t sea = c.seaIsLandWithoutPort ? 82 : 81;
    gWaScript.clear[sea] = c.clear;
    WaAttackPair(80, sea, 46);
    EXPECT_EQ(Log(), c.calls) << c.name;
    EXPECT_EQ(Want(46, UNIT_MILITIA), c.baseHeld ? 0 : 1) << c.name;
    EXPECT_EQ(Want(46, UNIT_INFANTRY), c.baseHeld ? 0 : 1) << c.name;
  }
}

// Area 46 has no units, so a call that got as far as the base check would raise its militia want.
// The want of 0 shows that a held target or an area of 0 ends the call before that.
TEST_F(EuropeSupport, AttackPairSkipsAHeldTargetAndAreaZero) {
  Own({80, 46}, PLAYER_UN);
  WaAttackPair(80, 81, 46);
  WaAttackPair(83, 81, 0);
  WaAttackPair(83, 0, 46);
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(Want(46, UNIT_MILITIA), 0);
}

}  // namespace
