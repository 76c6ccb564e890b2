// Germany's sea control and fleet deployment against a recording of the
// operations they call: the Baltic block's dates, the edits of the station
// pairs, a station's battle and deployment, the supply shuttle's budget and
// spare supply (real units), the pull-backs and the western fleets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/shared/plans/side_frame.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/german/german_sea_control.h"
#include "game/records/records.h"
#include "tests/ai/sides/german/german_step_recorder.h"

namespace {

// Stations() reports in this order, so the expected lists in the pair test have to keep to it.
constexpr uint32_t kStationSeas[] = {96, 333, 74, 351, 77, 23, 345, 59};

class GermanSeas : public GermanStepMap {
 protected:
  void SetUp() override {
    GermanStepMap::SetUp();
    Areas({96, 333, 74, 351, 77, 23, 345, 59, 371, 358}, PLAYER_NONE, AREA_KIND_SEA);
    Areas({66, 67, 73, 65, 56, 72}, PLAYER_GER);
    // Each German port opens on 96.
    for (const uint32_t port : {66u, 67u, 73u, 65u, 56u, 72u}) SetPorts(port, {96});
    // The nation of 73 is what makes the station loop pick Italian transports for the stations it
    // serves.
    gAreas[73].nation = AI_NATION_ITALY;
    // These areas start without an owner, so the conditions that depend on who holds them are
    // unmet until a test hands some of them to a player.
    Areas({24, 25, 49, 50, 51, 53, 61, 80, 83, 88, 89, 100, 103, 57, 58, 62, 63, 64, 97, 68, 70, 90, 91, 92, 343},
          PLAYER_NONE);
    gYear = 1940;
    gMonth = 6;
    // Posture 50 lies inside the range in which the resource rule for 59 can apply, from 25 up to
    // but not including 80.
    gAiPosture[PLAYER_GER] = 50;
    // Every station reachable by a German transport unless a test says not.
    for (const uint32_t s : kStationSeas) gAreas[s].aiReach[UNIT_TRANSPORT_FLEET][PLAYER_GER] = 1;
  }
  static void German(const std::vector<uint32_t>& ids) {
    for (const uint32_t a : ids) gAreas[a].owner = PLAYER_GER;
  }
  // The sea areas whose station ran (its transport want set), in order.
  static std::vector<uint32_t> Stations() {
    std::vector<uint32_t> out;
    for (const uint32_t s : kStationSeas) {
      if (WantOf(s, UNIT_TRANSPORT_FLEET) == 1) out.push_back(s);
    }
    return out;
  }
};

TEST_F(GermanSeas, TheBalticBlockRunsBefore1943WhileTheSovietsHold103AndLaterOnlyAtWar) {
  struct Case {
    uint32_t year;
    bool atWar;
    bool runs;
  };
  // The Soviets hold 103 in all three cases. In 1942 that is enough without a war; in 1943 the
  // same peace stops the block, and only the war flag brings it back.
  const Case cases[] = {{1942, false, true}, {1943, false, false}, {1943, true, true}};
  for (const Case& c : cases) {
    gStep.log.clear();
    gYear = c.year;
    gAreas[103].owner = PLAYER_SOV;
    gNations[AI_NATION_SOVIET].atWar[PLAYER_GER] = c.atWar ? 1 : 0;
    GermanSeaControl();
    EXPECT_EQ(Called("send 96 66 1 13 2"), c.runs) << c.year << " war " << c.atWar;
    EXPECT_EQ(Called("send 96 358 1 15 1"), c.runs) << c.year;
    EXPECT_EQ(Called("clear 345 1 3"), c.runs) << c.year;
  }
}

TEST_F(GermanSeas, TheBlockSendsATransportTo345AndGathersOneOnlyWhenNoneCameOrStands) {
  gAreas[103].owner = PLAYER_SOV;
  GermanSeaControl();
  // No arrival is scripted for 345, so the send reports that none came. The three calls have to be
  // neighbours in the log: clear 345, send from 358, then the search in rings.
  const int sent = Index("send 345 358 1 15 1");
  ASSERT_GE(sent, 0);
  EXPECT_EQ(Index("clear 345 1 3") + 1, sent);
  EXPECT_EQ(Index("rings 345 1 15 1"), sent + 1) << "none came: gathered in rings";

  gStep.log.clear();
  Count(345, UNIT_TRANSPORT_FLEET, PLAYER_GER, 1);
  GermanSeaControl();
  EXPECT_FALSE(Called("rings 345 1 15 1")) << "one stands there already";

  gStep.log.clear();
  // Scripts the clear call to answer that 345 is still contested. Without an entry it answers
  // clear, as the first run above shows.
  gStep.clear[345] = 0;
  GermanSeaControl();
  EXPECT_FALSE(Called("send 345 358 1 15 1")) << "345 not clear";
}

TEST_F(GermanSeas, ASovietFleetIn345IsFoughtFrom96AndTheFleetsGoBack) {
  gNations[AI_NATION_SOVIET].atWar[PLAYER_GER] = 1;
  Count(345, UNIT_SUBMARINE_FLEET, PLAYER_SOV, 1);
  GermanSeaControl();
  // The fleets assemble in 345 from 66, 67 and 96, fight there and return to 96. The battle in 96
  // comes first.
  const std::vector<std::string> expected = {
      "attackarea 96 1 3 0", "send 345 66 1 13 2", "send 345 66 1 14 2", "send 345 67 1 13 2",
      "send 345 67 1 14 2",  "send 345 96 1 13 2", "send 345 96 1 14 2", "attackarea 345 1 3 0",
      "send 96 345 1 13 2",  "send 96 345 1 14 2"};
  const int first = Index(expected[0]);
  ASSERT_GE(first, 0);
  // Comparing by offset from the first line demands an unbroken run: another call in between would
  // shift the rest and fail.
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Log()[first + i], expected[i]);
}

TEST_F(GermanSeas, ThePairListFollowsWhoHoldsWhat) {
  struct Case {
    const char* name;
    std::vector<uint32_t> german;
    uint32_t posture;
    uint32_t month;
    std::vector<uint32_t> stations;
  };
  // Each row adds holdings to a map where nobody owns the deciding areas. Stations 96 and 333 are
  // there from the start, and the other rows show what adds a station, drops one or replaces 351
  // with 59.
  const Case cases[] = {
      {"nothing held: 96 and 333 stay", {}, 50, 6, {96, 333}},
      {"89 German drops 333", {89}, 50, 6, {96}},
      {"49 keeps 74, 80 keeps 77, 103 keeps 345", {49, 80, 103}, 50, 6, {96, 333, 74, 77, 345}},
      {"24 German keeps 23", {25}, 50, 6, {96, 333, 23}},
      {"56, 80, 88 German in 1940 keep 351", {56, 80, 88}, 50, 6, {96, 333, 351, 77}},
      {"56 German before April: 351 becomes 59", {56}, 50, 3, {96, 333, 59}},
      {"eastern resources but posture 24: no 59", {51, 53, 61}, 24, 6, {96, 333}},
      {"eastern resources and posture 25: 59", {51, 53, 61}, 25, 6, {96, 333, 59}},
      {"posture 80: no 59", {51, 53, 61}, 80, 6, {96, 333}},
  };
  for (const Case& c : cases) {
    // Wants left by one case would show up as stations in the next, so the whole map is rebuilt
    // and not just the log.
    SetUp();
    German(c.german);
    gAiPosture[PLAYER_GER] = static_cast<uint8_t>(c.posture);
    gMonth = c.month;
    // The pools add up to 2 + 2 + 2 = 6, just over the limit of five. They are the same in every
    // case, so ownership and posture decide whether 59 appears.
    gAreas[51].resPool = 2;
    gAreas[53].resPool = 2;
    gAreas[61].resPool = 2;
    GermanSeaControl();
    EXPECT_EQ(Stations(), c.stations) << c.name;
    // In this table 23 can only come third, after 96 and 333. The size check keeps the index valid
    // for the shorter lists.
    EXPECT_EQ(Called("deploy 23 1 16 1"), c.stations.size() > 2 && c.stations[2] == 23) << c.name;
    TearDown();
  }
}

TEST_F(GermanSeas, TheResourcePoolsMustExceedFive) {
  German({51, 53, 61});
  gAiPosture[PLAYER_GER] = 25;
  // Only 51 has a pool here, so the sum is exactly 5 and the rule fails by one; the pair test
  // above passes with 6.
  gAreas[51].resPool = 5;
  GermanSeaControl();
  EXPECT_EQ(WantOf(59, UNIT_TRANSPORT_FLEET), 0) << "a pool sum of 5";
}

TEST_F(GermanSeas, AStationHeldByAGermanTransportAndUncontestedIsLeftAlone) {
  Count(96, UNIT_TRANSPORT_FLEET, PLAYER_GER, 1);
  GermanSeaControl();
  // The want is still set, because that happens before the station is found to be already served.
  // Only the reach query, the battle and the deployment are skipped.
  EXPECT_EQ(WantOf(96, UNIT_TRANSPORT_FLEET), 1);
  EXPECT_FALSE(Called("reachtype 96 1 15"));
  EXPECT_FALSE(Called("deploy 96 1 15 1"));
  EXPECT_FALSE(Called("clear 96 1 4"));
}

TEST_F(GermanSeas, AContestedStationIsFoughtForAndGetsATransportOnlyOnceTheWesternAlliesAreGone) {
  struct Case {
    const char* name;
    uint8_t clear;
    bool sweep;
    bool deployed;
  };
  // The clear call's answer and the state of the area are separate. In the second case the call
  // reports success but the fighter is still there, so no transport is sent; only the sweep
  // removes it.
  const Case cases[] = {
      {"not clear", 0, false, false},
      {"reported clear, an air unit stays", 1, false, false},
      {"clear and swept", 1, true, true},
  };
  for (const Case& c : cases) {
    SetUp();
    // German possession of 49 is what keeps station 74 in the pair list.
    German({49});
    Count(74, UNIT_FIGHTER, PLAYER_UN, 1);
    Count(74, UNIT_TRANSPORT_FLEET, PLAYER_GER, 1);  // a German transport does not spare the battle
    gStep.clear[74] = c.clear;
    if (c.sweep) gStep.sweep.insert(74);
    GermanSeaControl();
    EXPECT_TRUE(Called("clear 74 1 4")) << c.name;
    EXPECT_EQ(Called("deploy 74 1 15 1"), c.deployed) << c.name;
    // Reach is asked immediately before the battle, even for a contested station.
    EXPECT_EQ(Index("reachtype 74 1 15") + 1, Index("clear 74 1 4")) << c.name;
    TearDown();
  }
}

TEST_F(GermanSeas, AnUncontestedStationOutOfReachGetsNothing) {
  // Reach is asked and the answer is no, so neither the deployment nor the Baltic fallback from 66
  // follows.
  gAreas[96].aiReach[UNIT_TRANSPORT_FLEET][PLAYER_GER] = 0;
  GermanSeaControl();
  EXPECT_TRUE(Called("reachtype 96 1 15"));
  EXPECT_FALSE(Called("deploy 96 1 15 1"));
  EXPECT_FALSE(Called("send 96 66 1 15 1"));
}

TEST_F(GermanSeas, ABalticStationThatGetsNoTransportSendsOneFrom66) {
  // Holding 103 keeps 345 in the list, which gives a second Baltic station beside 96 to check.
  German({103});
  GermanSeaControl();
  EXPECT_EQ(Index("deploy 96 1 15 1") + 1, Index("send 96 66 1 15 1"));
  EXPECT_EQ(Index("deploy 345 1 15 1") + 1, Index("send 345 66 1 15 1"));
  EXPECT_FALSE(Called("send 333 66 1 15 1")) << "only the Baltic stations";

  gStep.log.clear();
  // The deployment to 96 now reports one transport moved, so the fallback from 66 is not needed.
  gStep.moved[{96, UNIT_TRANSPORT_FLEET}] = 1;
  GermanSeaControl();
  EXPECT_FALSE(Called("send 96 66 1 15 1"));
}

TEST_F(GermanSeas, TheStationLoopSteersByTheHomePortAndTheStepEndsOnTheItalianFilter) {
  German({25, 49});
  // Nation 12 is neither German nor Italian. The station served from 65 must still use German
  // transports, so the port's nation is not simply copied into the filter.
  gAreas[65].nation = 12;  // a port taken from another nation
  GermanSeaControl();
  EXPECT_EQ(gStep.deployFilter[96], AI_NATION_GERMANY);
  EXPECT_EQ(gStep.deployFilter[74], AI_NATION_ITALY) << "73's station: Italian transports";
  EXPECT_EQ(gStep.deployFilter[23], AI_NATION_GERMANY) << "65's station: German transports";
  // The filter and return area are globals that stay set after the step, so whatever runs next
  // starts with these values.
  EXPECT_EQ(gAiNationFilter, AI_NATION_ITALY);
  EXPECT_EQ(gAiReturnArea, 73u);
  const int clear351 = Index("clear 351 1 4");
  EXPECT_GT(clear351, Index("filltheatre 73 1 4"));
  EXPECT_EQ(Index("clear 77 1 4"), clear351 + 1);
}

// The shuttle moves real supply units out of 73: two stay beside the combat
// units there.
class GermanShuttle : public GermanSeas {
 protected:
  void SetUp() override {
    GermanSeas::SetUp();
    German({83, 80});
    // The two destinations get different theatres, so a moved unit's theatre shows which one it
    // went to.
    gAreas[83].theatre = 4;
    gAreas[80].theatre = 5;
    // Two supply units are held back in 73 because the infantry unit placed there below needs
    // them.
    gPlayers[PLAYER_GER].words[OPTION_AREA_SUPPLY] = 2;
    Unit(UNIT_INFANTRY, PLAYER_GER, 73);
  }
  static std::vector<std::string> MovesTo(uint32_t to) {
    std::vector<std::string> out;
    for (const std::string& s : Calls("moveunit ")) {
      // Source and destination are matched together with spaces around them, so " 73 83 " cannot
      // match a unit number or a longer area number.
      if (s.find(" 73 " + std::to_string(to) + " ") != std::string::npos) out.push_back(s);
    }
    return out;
  }
};

TEST_F(GermanShuttle, MovesAtMostFiveToEachAreaAndNeverTheSupplyThatMustStay) {
  const std::vector<uint32_t> supply = Units(UNIT_SUPPLY, PLAYER_GER, 73, 9);
  // The reserved unit is the first one the shuttle meets, so it has to be skipped for the search
  // to reach the others.
  gAiUnitTask[supply.back()] = 1;  // reserved for a transport task (the first listed)
  Recount();
  GermanSeaControl();
  EXPECT_EQ(MovesTo(83).size(), 5u);
  // Of nine units, five go to 83 and four are left. Two have to stay, the reserved one among them,
  // so 80 gets two although its budget is also five.
  EXPECT_EQ(MovesTo(80).size(), 2u) << "nine, five gone, two stay: two left for 80";
  EXPECT_EQ(gUnits[supply.back()].area, 73u) << "the reserved unit stays";
  int in83 = 0;
  for (const uint32_t u : supply) {
    if (gUnits[u].area == 83) {
      ++in83;
      EXPECT_EQ(gUnits[u].theatre, 4) << "takes its destination's theatre";
    }
  }
  EXPECT_EQ(in83, 5);
  EXPECT_EQ(Calls("wait 30000").size(), 1u) << "83's shuttle waits; 80's ran out of spare supply";
  ASSERT_FALSE(gAiMessages.empty());
  // The budget is five before the first unit, so the first message shows 5 + 1 = 6.
  EXPECT_NE(gAiMessages[0].find(u"(6)"), std::u16string::npos) << "the budget before the unit, plus one";
}

TEST_F(GermanShuttle, APassThatMovesNothingGetsOneMoreThenTheShuttleWaits) {
  Units(UNIT_SUPPLY, PLAYER_GER, 73, 6);
  Recount();
  // With every move failing, all six units stay in 73, so each pass tries them all again: 2 passes
  // * 6 units = 12 calls for each destination.
  gStep.moveFails = true;
  GermanSeaControl();
  EXPECT_EQ(MovesTo(83).size(), 12u) << "two passes over the six units";
  EXPECT_EQ(MovesTo(80).size(), 12u);
  // Both shuttles end by waiting here, unlike in the test above, because supply never runs down to
  // the two that must stay.
  EXPECT_EQ(Calls("wait 30000").size(), 2u);
}

// --- Fleet deployment -------------------------------------------------------------

class GermanFleets : public GermanSeas {};

TEST_F(GermanFleets, TheEasternPullBackComesWithASovietThreat) {
  struct Case {
    const char* name;
    uint32_t owner68;
    uint32_t owner91;
    uint32_t year;
    bool pullBack;
    bool fromTheSouth;  // the pull-back out of 73, 72, 343, 70
  };
  // The loss of 68 triggers both pull-backs at once. The loss of 91 counts only from 1942 and
  // never moves the units in the south.
  const Case cases[] = {
      {"68 Soviet", PLAYER_SOV, PLAYER_GER, 1940, true, true},
      {"91 Soviet in 1941", PLAYER_GER, PLAYER_SOV, 1941, false, false},
      {"91 Soviet in 1942", PLAYER_GER, PLAYER_SOV, 1942, true, false},
      {"nothing lost", PLAYER_GER, PLAYER_GER, 1944, false, false},
  };
  for (const Case& c : cases) {
    SetUp();
    gAreas[68].owner = c.owner68;
    gAreas[91].owner = c.owner91;
    gYear = c.year;
    GermanFleetDeployment();
    EXPECT_EQ(Called("strat 1 88 67"), c.pullBack) << c.name;
    if (c.pullBack) {
      // Militia in 88 are dealt with directly before the move out of 88, so nothing may come
      // between the two calls.
      EXPECT_EQ(Index("keepmilitia 88") + 1, Index("strat 1 88 67")) << c.name;
    }
    EXPECT_EQ(Called("strat 1 92 67"), c.pullBack) << c.name;
    EXPECT_EQ(Called("strat 1 70 67"), c.fromTheSouth) << c.name;
    EXPECT_FALSE(Called("deploy 96 1 15 1")) << c.name << ": no German army in 100";
    TearDown();
  }
}

TEST_F(GermanFleets, AGermanArmyIn100GetsBalticTransports) {
  gAreas[68].owner = PLAYER_SOV;
  Count(100, UNIT_INFANTRY, PLAYER_GER, 2);
  GermanFleetDeployment();
  const int first = Index("deploy 96 1 15 1");
  // The transports come after the eastern pull-back has ended with 92 and before the army in 100
  // is moved. The southern pull-back, due because 68 is Soviet, starts after that with 73.
  ASSERT_GT(first, Index("strat 1 92 67"));
  EXPECT_EQ(Log()[first + 1], "deploy 345 1 15 1");
  EXPECT_EQ(Log()[first + 2], "strat 1 100 67");
  EXPECT_EQ(Log()[first + 3], "strat 1 73 67");
}

TEST_F(GermanFleets, AWesternThreatPullsBackToward66AndDeploysTheWesternFleets) {
  struct Case {
    const char* name;
    int32_t potential66;
    bool sovietSouth;  // 70 and 343 Soviet
    int16_t waLand;    // Western Allied infantry in Western Allied 63
    bool threat;
  };
  // The rows sit on both sides of each limit: potential 4 is quiet and 5 is a threat, and 19 land
  // units are quiet and 20 are a threat.
  const Case cases[] = {
      {"quiet", 4, false, 0, false},
      {"Soviet potential 5 at 66", 5, false, 0, true},
      {"70 and 343 Soviet", 0, true, 0, true},
      {"19 Western Allied land units", 0, false, 19, false},
      {"20 Western Allied land units", 0, false, 20, true},
  };
  for (const Case& c : cases) {
    SetUp();
    // With 68 German the eastern pull-back stays out of the log, so the strat calls collected
    // below are the western ones alone.
    gAreas[68].owner = PLAYER_GER;
    gStep.potential[66] = c.potential66;
    if (c.sovietSouth) gAreas[70].owner = gAreas[343].owner = PLAYER_SOV;
    if (c.waLand > 0) {
      gAreas[63].owner = PLAYER_UN;
      // One unit of the total is armour standing in German-owned 65: 18 + 1 = 19 and 19 + 1 = 20.
      // The count therefore covers more than the infantry in 63.
      Count(63, UNIT_INFANTRY, PLAYER_UN, c.waLand - 1);
      Count(65, UNIT_ARMOR, PLAYER_UN, 1);
    }
    GermanFleetDeployment();
    EXPECT_EQ(Called("strat 1 97 66"), c.threat) << c.name;
    EXPECT_EQ(Called("clear 74 1 4"), c.threat) << c.name << ": the western deployment";
    if (c.threat) {
      std::vector<std::string> pulls = Calls("strat 1 ");
      const std::vector<std::string> expected = {"strat 1 57 66", "strat 1 58 66", "strat 1 63 66", "strat 1 62 66",
                                                 "strat 1 64 66", "strat 1 65 66", "strat 1 97 66"};
      EXPECT_EQ(pulls, expected) << c.name;
    }
    TearDown();
  }
}

TEST_F(GermanFleets, TheArmyIn56GoesBySeaTo72OrOverlandTo58) {
  struct Case {
    const char* name;
    int32_t to59;
    int32_t to371;
    bool to72;
    bool to58;
  };
  const Case cases[] = {
      {"transports in 59 and 371", 1, 1, true, false},
      {"none reaches 59", 0, 1, false, true},
      {"none reaches 371", 1, 0, false, true},
  };
  for (const Case& c : cases) {
    SetUp();
    German({56, 58});
    Count(56, UNIT_INFANTRY, PLAYER_GER, 3);
    // These are the numbers the deployments to 59 and 371 report. The sea route needs both to be
    // above zero; if either fails, the army goes overland.
    gStep.moved[{59, UNIT_TRANSPORT_FLEET}] = c.to59;
    gStep.moved[{371, UNIT_TRANSPORT_FLEET}] = c.to371;
    GermanFleetDeploymentWest();
    // In the second case 371 is scripted to succeed but is never asked, because the deployment to
    // 59 has already failed.
    EXPECT_EQ(Called("deploy 371 1 15 1"), c.to59 > 0) << c.name << ": 371 only after 59";
    EXPECT_EQ(Called("strat 1 56 72"), c.to72) << c.name;
    EXPECT_EQ(Called("transfer 1 56 58"), c.to58) << c.name;
    // The flag is still 1 when the step returns, so code that runs afterwards sees it.
    EXPECT_EQ(gAiIgnoreTheatre, 1) << c.name << ": left set";
    TearDown();
  }
}

TEST_F(GermanFleets, WarshipsGoTo74OnlyWhenItIsClearAndNoTransportWaitsIn371Or59) {
  struct Case {
    const char* name;
    uint8_t clear74;
    uint32_t transportAt;
    bool warships;
  };
  const Case cases[] = {{"clear", 1, 0, true}, {"not clear", 0, 0, false}, {"a transport in 59", 1, 59, false}};
  for (const Case& c : cases) {
    SetUp();
    gStep.clear[74] = c.clear74;
    // A transportAt of 0 means that no transport is placed.
    if (c.transportAt != 0) Count(c.transportAt, UNIT_TRANSPORT_FLEET, PLAYER_GER, 1);
    GermanFleetDeploymentWest();
    // The transports are sent to 73 from 371 and 59 in every case, whether or not the warships may
    // go to 74.
    EXPECT_EQ(Index("send 73 371 1 15 9") + 1, Index("send 73 59 1 15 9")) << c.name;
    EXPECT_EQ(Called("deploy 74 1 13 99"), c.warships) << c.name;
    EXPECT_EQ(Called("deploy 74 1 16 99"), c.warships) << c.name;
    TearDown();
  }
}

TEST_F(GermanFleets, TheFleetsGoTo371EvenWhile74IsContested) {
  German({56, 58});
  Count(56, UNIT_HEAVY_FLEET, PLAYER_GER, 2);
  // The battle for 74 is lost, which cancels the attempt on 59 but not the deployments to 371.
  gStep.clear[74] = 0;
  GermanFleetTo371();
  EXPECT_TRUE(Called("clear 74 1 4"));
  EXPECT_FALSE(Called("clear 59 1 4"));
  EXPECT_TRUE(Called("deploy 371 1 13 3"));
  EXPECT_TRUE(Called("deploy 371 1 14 3"));
  EXPECT_TRUE(Called("deploy 371 1 16 3"));
  // The two heavy fleets placed in 56 give 2 * 2 = 4.
  EXPECT_EQ(WantOf(56, UNIT_SUPPLY), 4) << "two per German fleet in 56";
  EXPECT_EQ(WantOf(56, UNIT_TACTICAL_BOMBER), 1);
  EXPECT_EQ(Calls("fill 56 "), (std::vector<std::string>{"fill 56 1 4 15", "fill 56 1 4 2"}));
}

TEST_F(GermanFleets, TheFleetsStayHomeUnless56And58AreGermanAndTheCoreHeld) {
  struct Case {
    const char* name;
    bool german58;
    bool core;
  };
  // Area 56 is German in both rows, so each row fails on just one condition.
  for (const Case& c : {Case{"58 not German", false, true}, Case{"core areas not cleared", true, false}}) {
    SetUp();
    German({56});
    if (c.german58) German({58});
    gStep.coreCleared = c.core;
    GermanFleetTo371();
    EXPECT_TRUE(Calls("deploy").empty()) << c.name;
    // The step stops before it touches the garrison of 56, so not even a want is set.
    EXPECT_EQ(WantOf(56, UNIT_INFANTRY), 0) << c.name;
    TearDown();
  }
}

TEST_F(GermanFleets, TheFleetGoesTo74AfterTheLossOf56) {
  GermanFleetTo74();
  EXPECT_TRUE(Log().empty()) << "56 not Western Allied";

  gAreas[56].owner = PLAYER_UN;
  GermanFleetTo74();
  EXPECT_EQ(Log(), (std::vector<std::string>{"clear 74 1 4", "deploy 74 1 13 99", "deploy 74 1 14 99"}))
      << "no German unit came: no cover";

  gStep.log.clear();
  // Unit type 0 is enough: the cover depends on some German unit standing in 74, not on a fleet.
  // It brings the third deployment and both flights from 73.
  Count(74, 0, PLAYER_GER, 1);
  GermanFleetTo74();
  EXPECT_EQ(Log(), (std::vector<std::string>{"clear 74 1 4", "deploy 74 1 13 99", "deploy 74 1 14 99",
                                             "deploy 74 1 16 99", "flyoff 74 73 1 4 1", "flyoff 74 73 1 2 1"}));
  EXPECT_EQ(WantOf(74, UNIT_FIGHTER), 1);
  EXPECT_EQ(WantOf(74, UNIT_TACTICAL_BOMBER), 1);
}

TEST_F(GermanFleets, CoastalDefenceWaitsForAprilForTheNorthernCoasts) {
  gMonth = 1;
  GermanCoastalDefence();
  // January gives three calls. April adds five more, which makes eight, with 63 last.
  EXPECT_EQ(Log(), (std::vector<std::string>{"coastal 73 1 4", "coastal 72 1 4", "coastal 62 1 4"}));
  gStep.log.clear();
  gMonth = 4;
  GermanCoastalDefence();
  EXPECT_EQ(Log().size(), 8u);
  EXPECT_EQ(Log().back(), "coastal 63 1 4");
}

TEST_F(GermanFleets, AirCoverFliesOnlyOverGermanFleetsIn74) {
  GermanFleetAirCover();
  EXPECT_TRUE(Log().empty());
  // A single submarine fleet is enough to bring both flights.
  Count(74, UNIT_SUBMARINE_FLEET, PLAYER_GER, 1);
  GermanFleetAirCover();
  EXPECT_EQ(Log(), (std::vector<std::string>{"fly 74 73 1 2 1", "fly 74 73 1 4 1"}));
}

TEST_F(GermanFleets, AirAndSupplyAt56) {
  struct Case {
    uint32_t owner;
    uint32_t air;
    int16_t supply;
    bool holds;
  };
  // The rows need three things together: German ownership of 56, an air unit and at least one
  // supply unit. The carrier air group counts as air, and infantry does not.
  const Case cases[] = {{PLAYER_GER, UNIT_TACTICAL_BOMBER, 1, true},
                        {PLAYER_GER, UNIT_CARRIER_AIRGROUP, 1, true},
                        {PLAYER_GER, UNIT_TACTICAL_BOMBER, 0, false},
                        {PLAYER_GER, UNIT_INFANTRY, 1, false},
                        {PLAYER_UN, UNIT_FIGHTER, 1, false}};
  for (const Case& c : cases) {
    SetUp();
    gAreas[56].owner = c.owner;
    // The units are German in every row, so the last one fails on ownership alone.
    Count(56, c.air, PLAYER_GER, 1);
    Count(56, UNIT_SUPPLY, PLAYER_GER, c.supply);
    EXPECT_EQ(GermanAirAndSupplyAt56(), c.holds) << c.air << " " << c.supply;
    TearDown();
  }
}

}  // namespace
