// Japan's naval plan against a recording of its operations: the escorts and
// the fight for the escort seas, the convoy route list and where it stops,
// the prepared first blow, air cover and the fleet concentration.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/sides/japanese/japanese_naval.h"
#include "tests/ai/sides/japanese/japanese_recorder.h"

namespace {

using japanese_test::gScript;
using Log = std::vector<std::string>;

// Checks which orders the naval steps give, and in what sequence, by comparing text entries that
// the recorder logs instead of playing out moves and fights. A test sets owners, unit counts, war
// state and the scripted answers in gScript, runs one step, then picks log entries by their
// opening words with Only or looks at the ends of the log. Entries carry bare numbers: Japan is
// player 2, and a send names the destination before the origin, so "send 174 200 2 5 1" moves one
// infantry from 200 to 174. Tests that loop over cases call SetUp and TearDown themselves, and
// must fill in their state after that SetUp.
class JapaneseNaval : public japanese_test::JapaneseMap {};

TEST_F(JapaneseNaval, EscortSeasAreWorkedInOrderAndEachWantsOneTransport) {
  // Zeroed so that the 2 expected below can only come from the campaign itself.
  gAiNationFilter = 0;
  JapaneseNavalCampaign();
  EXPECT_EQ(gAiNationFilter, 2u);
  EXPECT_EQ(Only({"reach"}), (Log{"reach 211 4 16", "reach 213 4 16", "reach 191 4 16", "reach 355 4 16",
                                 "reach 175 4 16"}));
  for (const uint32_t sea : {211u, 213u, 191u, 355u, 175u}) EXPECT_EQ(W(sea, UNIT_TRANSPORT_FLEET), 1) << sea;
  EXPECT_TRUE(Only({"deploy", "clearsea"}).empty()) << "no Japanese transports, no Western Allies: nothing";
}

// Varies one escort sea, 211, through the two ways it can be handled. Without a Western Allied
// ship, Japanese transports get an escort only when submarines are in reach, and only the missing
// part of it. With such a ship present the fight comes first, and the escort depends on its
// result.
TEST_F(JapaneseNaval, EscortAndFightBySea211sState) {
  struct Case {
    const char* name;
    bool frozen, transports, waShip, subsInReach, lightFleet, bomber, atWar;
    uint8_t cleared;
    bool landForces;
    Log expected;
  };
  // In the expected entries type 14 is the light fleet and type 3 the heavy bomber, so a sea that
  // already has the fleet asks for "deploy 211 2 3 1" alone. The peace case has transports and
  // submarines in reach yet expects no escort, because the Western Allied ship rules it out until
  // the sea is cleared.
  const Case cases[] = {
      {"frozen: the want and nothing else", true, true, false, true, false, false, false, 1, false, {}},
      {"transports alone, no submarine in reach", false, true, false, false, false, false, false, 1, false, {}},
      {"transports in reach of submarines", false, true, false, true, false, false, false, 1, false,
       {"deploy 211 2 14 1", "deploy 211 2 3 1"}},
      {"escort already there", false, true, false, true, true, true, false, 1, false, {}},
      {"only the bomber missing", false, true, false, true, true, false, false, 1, false, {"deploy 211 2 3 1"}},
      {"Western Allied ship, at peace: no fight", false, true, true, true, false, false, false, 1, true, {}},
      {"at war, the fight clears the sea", false, true, true, true, false, false, true, 1, true,
       {"clearsea 211 2 4", "deploy 211 2 14 1", "deploy 211 2 3 1"}},
      {"at war, the fight fails", false, true, true, true, false, false, true, 0, true, {"clearsea 211 2 4"}},
      {"at war, cleared, no Japanese land forces beside it", false, true, true, false, false, false, true, 1, false,
       {"clearsea 211 2 4"}},
      {"at war, cleared, no Japanese transports", false, false, true, false, false, false, true, 1, true,
       {"clearsea 211 2 4"}},
  };
  for (const Case& c : cases) {
    SetUp();
    gAreas[211].frozen = c.frozen ? 1 : 0;
    Count(211, UNIT_TRANSPORT_FLEET, PLAYER_JAP, c.transports ? 2 : 0);
    Count(211, UNIT_LIGHT_FLEET, PLAYER_JAP, c.lightFleet ? 1 : 0);
    Count(211, UNIT_HEAVY_BOMBER, PLAYER_JAP, c.bomber ? 1 : 0);
    Count(211, UNIT_HEAVY_FLEET, PLAYER_UN, c.waShip ? 1 : 0);
    // Reach and land forces are only ever added here, never reset, so each case relies on SetUp to
    // drop what the one before it left.
    if (c.subsInReach) gScript.waSubmarineReach[211] = 2;
    AtWarWithWa(c.atWar);
    // The answer the recorded clearsea gives: 1 lets the escort follow, while 0 ends the work on
    // this sea after the fight.
    gScript.seaCleared = c.cleared;
    if (c.landForces) gScript.landForces.insert({211, PLAYER_JAP});
    JapaneseNavalCampaign();
    EXPECT_EQ(Only({"deploy", "clearsea"}), c.expected) << c.name;
    EXPECT_EQ(W(211, UNIT_TRANSPORT_FLEET), 1) << c.name;
    TearDown();
  }
}

// A route that returns zero or less ends the list at three of its entries: 211 to 213, 191 to 355
// and 191 to 346. The results for 175 to 175 and 236 to 236 are ignored. Routes without a scripted
// result count as laid.
TEST_F(JapaneseNaval, RouteOrdersLayTheListUntilARouteFallsShort) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::pair<uint32_t, uint32_t>, int32_t>> results;
    bool holds237, holds255And186;
    Log routes;
  };
  const Log full = {"211 213", "191 355", "175 175", "191 346", "190 238"};
  // The last two routes are guarded by ownership: 236 needs 237, and 254 needs 255. The test sets
  // the owner of 255 but leaves 186 as the map has it.
  const Case cases[] = {
      {"every route laid, the guarded ones off", {}, false, false, full},
      {"every route laid, 237, 255 and 186 Japanese", {}, true, true,
       {"211 213", "191 355", "175 175", "191 346", "190 238", "236 236", "254 254"}},
      {"211 to 213 not laid: nothing else", {{{211, 213}, 0}}, true, true, {"211 213"}},
      {"191 to 355 short of capacity", {{{191, 355}, -4}}, true, true, {"211 213", "191 355"}},
      {"175 to 175 never ends the list", {{{175, 175}, 0}}, false, false, full},
      {"191 to 346 after it does", {{{191, 346}, -1}}, true, true, {"211 213", "191 355", "175 175", "191 346"}},
      {"236 to 236 is not tested", {{{236, 236}, 0}}, true, true,
       {"211 213", "191 355", "175 175", "191 346", "190 238", "236 236", "254 254"}},
  };
  for (const Case& c : cases) {
    SetUp();
    AtWarWithWa(true);
    for (const auto& [route, r] : c.results) gScript.convoy[route] = r;
    gAreas[237].owner = c.holds237 ? PLAYER_JAP : PLAYER_UN;
    gAreas[255].owner = c.holds255And186 ? PLAYER_JAP : PLAYER_UN;
    gAiJointTargets[0] = 238;
    gScript.nearestUsable = 240;
    JapaneseRouteOrders();
    Log routes;
    for (const std::string& s : Only({"convoy"})) {
      // Cuts the two area ids out of an entry. In "convoy 2 211 213 20 0 999 0" the first id
      // starts at position 9 and the search from 13 finds the space at 16, giving the seven
      // characters "211 213". This works only while the player has one digit and the ids three.
      // The joint-target convoy from 240 is left out because it does not belong to the list.
      if (s.find("convoy 2 240 238") == std::string::npos) routes.push_back(s.substr(9, s.find(' ', 13) - 9));
    }
    EXPECT_EQ(routes, c.routes) << c.name;
    for (const std::string& s : Only({"convoy"})) EXPECT_NE(s.find(" 20 0 999 0"), std::string::npos) << s;
    // The keys are cleared first; the supply network and the joint-target
    // convoy follow whatever the list did.
    EXPECT_EQ(japanese_log::gLog.front(), "clearkeys") << c.name;
    // The scripted nearest area, 240, becomes the start of the convoy to 238, and the clearing
    // then names the same two areas in reverse.
    const Log tail(japanese_log::gLog.end() - 4, japanese_log::gLog.end());
    EXPECT_EQ(tail, (Log{"supply 2", "nearest 238 212 2", "convoy 2 240 238 20 0 999 0", "clearroute 2 238 240"}))
        << c.name;
    TearDown();
  }
}

TEST_F(JapaneseNaval, NoJointConvoyAndNoClearingWithoutAUsableSeaArea) {
  AtWarWithWa(true);
  gAiJointTargets[0] = 238;
  // Zero stands for no usable area found. The lookup is still logged, but nothing may follow it.
  gScript.nearestUsable = 0;
  JapaneseRouteOrders();
  EXPECT_EQ(japanese_log::gLog.back(), "nearest 238 212 2");
  EXPECT_TRUE(Only({"clearroute"}).empty()) << "a clearing from area 0 would clear every transport want";
  // Emptied so that the last entry checked below belongs to the second call. Without a joint
  // target even the lookup for a nearest area is skipped.
  japanese_log::gLog.clear();
  gAiJointTargets[0] = 0;
  JapaneseRouteOrders();
  EXPECT_EQ(japanese_log::gLog.back(), "supply 2") << "no joint target: no convoy to it";
}

// War is never set here, so the attacks must go out while Japan is still at peace with the Western
// Allies.
TEST_F(JapaneseNaval, TheFirstBlowWorksItsListWhoeverHoldsTheTargets) {
  for (const uint32_t a : {285u, 173u, 171u, 242u, 352u, 219u, 188u}) gAreas[a].owner = PLAYER_UN;
  gAreas[174].owner = PLAYER_NEU;  // not attacked: Japan opens no war on a neutral
  // Western Allied ships in two of the sea targets; the others are empty.
  Count(175, UNIT_HEAVY_FLEET, PLAYER_UN, 1);
  Count(346, UNIT_LIGHT_FLEET, PLAYER_UN, 1);
  // Four is the smallest count tested at which 200 gives up an infantry unit; the next test covers
  // three.
  Count(200, UNIT_INFANTRY, PLAYER_JAP, 4);
  JapaneseDeployTransports();
  const Log sends = Only({"send"});
  // Two transport moves out of 209 come before the 28 moves of the list, hence the sum.
  ASSERT_EQ(sends.size(), 2u + 28u);
  EXPECT_EQ(sends[0], "send 207 209 2 15 1");
  EXPECT_EQ(sends[1], "send 206 209 2 15 1");
  EXPECT_EQ(sends[2], "send 251 244 2 12 4");
  EXPECT_EQ(sends.back(), "send 355 206 2 15 3");
  EXPECT_EQ(Only({"attack"}), (Log{"attack 285 2 4 1", "attack 173 2 4 0", "attack 171 2 4 0", "attack 175 2 4 0",
                                   "attack 346 2 4 0", "attack 242 2 4 0", "attack 352 2 4 0", "attack 219 2 4 0",
                                   "attack 188 2 4 0"}))
      << "the strike on 285 is on its ships; Japanese areas, the neutral 174 and empty seas are not attacked";
  EXPECT_EQ(Only({"repair"}), (Log{"repair 173 2 1", "repair 174 2 1", "repair 188 2 1", "repair 219 2 1",
                                   "repair 188 2 1"}));
  EXPECT_EQ(Only({"drop"}), (Log{"drop 188 193 1"}));
  // The order of one stretch: moves, then the attack they prepare.
  const auto at = [&](const std::string& s) { return std::find(japanese_log::gLog.begin(), japanese_log::gLog.end(), s); };
  EXPECT_LT(at("send 285 251 2 1 4"), at("attack 285 2 4 1"));
  EXPECT_LT(at("attack 285 2 4 1"), at("send 207 251 2 12 4"));
  EXPECT_LT(at("drop 188 193 1"), at("attack 188 2 4 0"));
  EXPECT_NE(at("send 174 200 2 5 1"), japanese_log::gLog.end()) << "4 infantry in 200: entry 33 takes one of them";
}

// Both an empty 200 and one with three infantry count as short. The replacement from 198 goes to
// the same area with the same type and number, so only the origin changes.
TEST_F(JapaneseNaval, TheInfantryFor174ComesFrom198When200IsShort) {
  for (const int16_t n : {0, 3}) {
    SetUp();
    Count(200, UNIT_INFANTRY, PLAYER_JAP, n);
    JapaneseDeployTransports();
    const Log to174 = Only({"send 174"});
    EXPECT_EQ(to174, (Log{"send 174 196 2 5 1", "send 174 193 2 2 2", "send 174 198 2 5 1"})) << n << " in 200";
    TearDown();
  }
}

TEST_F(JapaneseNaval, AirCoverOnlyAtWarAndOverUnthreatenedTransports) {
  for (const uint32_t sea : {175u, 211u, 355u, 191u, 213u}) Count(sea, UNIT_TRANSPORT_FLEET, PLAYER_JAP, 1);
  JapaneseFleetAirCover();
  EXPECT_TRUE(Only({"fly"}).empty()) << "at peace with the Western Allies";
  AtWarWithWa(true);
  // Each of these three lines rules out one sea for its own reason: a Western Allied submarine in
  // 211, a Soviet light fleet in 191 although war is set only with the Western Allies, and no
  // transports in 213. That leaves 175 and 355, each covered by one heavy bomber.
  Count(211, UNIT_SUBMARINE_FLEET, PLAYER_UN, 1);
  Count(191, UNIT_LIGHT_FLEET, PLAYER_SOV, 1);
  Count(213, UNIT_TRANSPORT_FLEET, PLAYER_JAP, 0);
  JapaneseFleetAirCover();
  EXPECT_EQ(Only({"fly"}), (Log{"fly 175 186 2 3 1", "fly 355 174 2 3 1"}));
}

TEST_F(JapaneseNaval, TheFleetGoesTo213EarlyAndChineseInstallationsAreBombed) {
  struct Case {
    uint32_t year;
    uint8_t posture;
    bool fleets;
  };
  // The fleets go in 1940 even at posture 12, in 1941 at 99 but not at 50, and in 1942 at neither
  // value tried. The bombing of 344 and 167 is expected in every case.
  const Case cases[] = {{1940, 12, true}, {1941, 99, true}, {1941, 50, false}, {1942, 99, false}, {1942, 12, false}};
  for (const Case& c : cases) {
    SetUp();
    gYear = c.year;
    gAiPosture[PLAYER_JAP] = c.posture;
    JapaneseFleetTo213();
    const Log expectedFleets = c.fleets ? Log{"deploy 213 2 12 4", "deploy 213 2 13 4"} : Log{};
    EXPECT_EQ(Only({"deploy"}), expectedFleets) << c.year << " posture " << int{c.posture};
    EXPECT_EQ(Only({"bomb"}), (Log{"bomb 344 2", "bomb 167 2"})) << c.year;
    EXPECT_TRUE(Only({"send"}).empty()) << "197 is not Chinese";
    TearDown();
  }
  // The loop's last TearDown has already run, so the map is set up again; the framework's own
  // TearDown closes this part. With 197 Chinese and garrisoned, units move to 198 first, and 197
  // is bombed ahead of the two usual targets.
  SetUp();
  gAreas[197].owner = PLAYER_CHI;
  Count(197, UNIT_MILITIA, PLAYER_CHI, 1);
  gAiNationFilter = 0;
  JapaneseFleetTo213();
  EXPECT_EQ(gAiNationFilter, 2u);
  EXPECT_EQ(Only({"send", "bomb"}), (Log{"send 198 209 2 2 4", "bomb 197 2", "bomb 344 2", "bomb 167 2"}));
}

}  // namespace
