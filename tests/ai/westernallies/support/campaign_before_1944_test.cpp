// The Western Allied fleet station and campaign before 1944 against a
// recording of the shared operations: the station in 74 (formed from what is
// there, deployed, or failed and taken back), the fleets' way back while
// Germany holds 58, and the taking and build-up of 61.

#include <gtest/gtest.h>

#include "ai/westernallies/fleet/fleet_control.h"
#include "ai/westernallies/support/campaign_before_1944.h"
#include "game/records/records.h"
#include "rules/economy/research.h"
#include "tests/ai/westernallies/support/support_recorder.h"

namespace {

// Drives the campaign step with scripted answers and checks what it asked for. A test sets owners,
// units and the script, where clear says whether a sea is free, moved what a deployment brings and
// falls which areas an operation takes. It then calls WaCampaignBefore1944 and reads the logged
// calls, the wants and gWaFleetSeaArea, which tells where the fleet has ended up: 27 at the start,
// 74 with the station formed, 59 after 61 is taken. The last test checks the transport formula by
// itself.
constexpr uint32_t kGermanNation = 1;

class Campaign1943 : public WaSupportMap {
 protected:
  // Germany is at war and 58 neutral by default, so a test about the fall-back has to make 58
  // German itself.
  void SetUp() override {
    WaSupportMap::SetUp();
    AtWar(kGermanNation, PLAYER_UN);
    Own({56, 76, 80, 25}, PLAYER_UN);
    Own({58}, PLAYER_NEU);
    gWaFleetSeaArea = 27;
  }
  // gWaFleetSeaArea is a global that outlives the test, so it goes back to 27 for whatever runs
  // next.
  void TearDown() override {
    gWaFleetSeaArea = 27;
    WaSupportMap::TearDown();
  }
  static void Put(uint32_t area, uint32_t type, int n) {
    for (int i = 0; i < n; ++i) Unit(type, PLAYER_UN, area);
  }
};

// Blocks one of the three seas at a time. The missing takeback matters as much as the missing
// deploy: it shows that the station was not tried at all, rather than tried and given up.
TEST_F(Campaign1943, NoStationUnlessTheSeasAreClear) {
  for (uint32_t sea : {371u, 59u, 74u}) {
    SetUp();
    gWaScript.clear[sea] = 0;
    WaCampaignBefore1944();
    EXPECT_TRUE(Calls("deploy").empty()) << sea;
    EXPECT_TRUE(Calls("takeback").empty()) << sea;
    EXPECT_FALSE(Logged("fill 80 4 1 27")) << sea;
    EXPECT_EQ(gWaFleetSeaArea, 27u) << sea;
  }
}

// The units already present meet the needs of the station, so it forms with no deploy logged and
// the fleet area moves to 74.
TEST_F(Campaign1943, AStationAlreadyThereIsFormedWithoutDeployments) {
  Put(77, UNIT_TRANSPORT_FLEET, 1);
  Put(74, UNIT_TRANSPORT_FLEET, 1);
  Put(74, UNIT_HEAVY_FLEET, 3);
  Put(74, UNIT_LIGHT_FLEET, 2);
  Recount();
  WaCampaignBefore1944();
  EXPECT_TRUE(Calls("deploy").empty());
  EXPECT_EQ(Want(74, UNIT_HEAVY_FLEET), 3);
  EXPECT_EQ(Want(76, UNIT_SUPPLY), 25);
  EXPECT_TRUE(Logged("flyoff 74 76 4 4 1"));
  EXPECT_EQ(gWaFleetSeaArea, 74u);
}

// The station needs at least two heavy and two light fleets. When it fails, the transports in 74
// and 77 are taken back, the fleets leave 74 for 81, and 80 gets a want of 25 supply.
TEST_F(Campaign1943, TheStationsDeploymentsAndTheirLeastCounts) {
  const struct {
    const char* name;
    int32_t heavy, light;  // moved by the deployments
    bool formed;
  } cases[] = {
      {"three heavy and two light fleets come", 3, 2, true},
      {"two heavy fleets are enough", 2, 2, true},
      {"a single heavy fleet fails the station", 1, 2, false},
      {"a single light fleet fails it", 3, 1, false},
  };
  for (const auto& c : cases) {
    SetUp();
    // Keyed by area and unit type, this tells the script how many units a deployment brings, so no
    // fleets have to be placed on the map.
    gWaScript.moved = {{{77, UNIT_TRANSPORT_FLEET}, 1},
                       {{74, UNIT_TRANSPORT_FLEET}, 1},
                       {{74, UNIT_HEAVY_FLEET}, c.heavy},
                       {{74, UNIT_LIGHT_FLEET}, c.light}};
    WaCampaignBefore1944();
    EXPECT_EQ(gWaFleetSeaArea, c.formed ? 74u : 27u) << c.name;
    EXPECT_EQ(Logged("takeback 74 4 1"), !c.formed) << c.name;
    EXPECT_EQ(Logged("takeback 77 4 1"), !c.formed) << c.name;
    EXPECT_EQ(Logged("fleets 4 74 81"), !c.formed) << c.name;
    EXPECT_EQ(Logged("send 81 77 4 15 1"), !c.formed) << c.name;
    EXPECT_EQ(Want(80, UNIT_SUPPLY), c.formed ? 0 : 25) << c.name;
    // The heavy fleets are judged before this deployment is asked for. With one heavy fleet it is
    // missing from the log; with three heavy and one light it is there, and the station still
    // fails.
    EXPECT_EQ(Logged("deploy 74 4 14 2"), c.heavy >= 2) << c.name;
  }
}

// Four combat fleets stand in the three seas, 2 + 1 + 1, and the four transports are left out.
TEST_F(Campaign1943, While58IsGermanTheFleetsFallBackAnd61Waits) {
  Own({58, 61}, PLAYER_GER);
  gWaScript.clear[74] = 0;
  Put(371, UNIT_HEAVY_FLEET, 2);
  Put(59, UNIT_CARRIER_FLEET, 1);
  Put(74, UNIT_SUBMARINE_FLEET, 1);
  Put(59, UNIT_TRANSPORT_FLEET, 4);  // transports do not count
  Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 27);
  Recount();
  WaCampaignBefore1944();
  EXPECT_EQ(Want(56, UNIT_SUPPLY), 12);
  // Takes the last five entries, so the log must hold at least that many. The order is the point:
  // the fleets move one sea back, fight there, and only then move on, from 59 through 371 and 27
  // to 21, with no attack after the last move.
  const std::vector<std::string> tail(Log().end() - 5, Log().end());
  EXPECT_EQ(tail, (std::vector<std::string>{"fleets 4 59 371", "attack 371 4 1 0", "fleets 4 371 27",
                                            "attack 27 4 1 0", "fleets 4 27 21"}));
  EXPECT_EQ(gWaFleetSeaArea, 27u);
  EXPECT_TRUE(Calls("seaop").empty());
  // At peace with Germany the fleets sail back without a fight.
  SetUp();
  Own({58, 61}, PLAYER_GER);
  AtWar(kGermanNation, PLAYER_UN, false);
  WaCampaignBefore1944();
  EXPECT_TRUE(Calls("attack").empty());
  EXPECT_TRUE(Logged("fleets 4 27 21"));
}

// Taking 61 brings the fleet to 59 only with 10 supply there; 9 is one short. If 59 is not clear
// or the operation fails, 56 is prepared for a later try with 6 infantry and 15 transports.
TEST_F(Campaign1943, TakingArea61) {
  const struct {
    const char* name;
    bool taken;
    int supply;  // Western Allied supply in 61 once taken
    uint8_t clear59;
    bool fleetTo59;
  } cases[] = {
      {"taken with 10 supply: the fleet comes to 59", true, 10, 1, true},
      {"taken with 9 supply: filled, no fleet", true, 9, 1, false},
      {"59 not clear: no operation, 56 prepared", false, 0, 0, false},
      {"operation failed: 56 prepared", false, 0, 1, false},
  };
  for (const auto& c : cases) {
    SetUp();
    Own({61}, PLAYER_GER);
    for (int i = 0; i < 2; ++i) Unit(UNIT_INFANTRY, PLAYER_GER, 61);
    Put(61, UNIT_SUPPLY, c.supply);
    if (c.taken) gWaScript.falls = {61};
    Recount();
    gWaScript.clear[59] = c.clear59;
    // The capacity of 4 is what makes the transport want 15: 6 infantry * 10 / 4.
    SetUnitLevel(PLAYER_UN, UNIT_TRANSPORT_FLEET, 12, 4);
    WaCampaignBefore1944();
    EXPECT_EQ(Logged("seaop 61 56 59 371 317"), c.clear59 == 1) << c.name;
    EXPECT_EQ(Logged("fill 61 4 1 18"), c.taken) << c.name;
    EXPECT_EQ(Logged("rings 59 4 13 6"), c.fleetTo59) << c.name;
    EXPECT_EQ(gWaFleetSeaArea, c.fleetTo59 ? 59u : 27u) << c.name;
    EXPECT_EQ(Want(56, UNIT_INFANTRY), c.taken ? 0 : 6) << c.name;
    EXPECT_EQ(Want(56, UNIT_TRANSPORT_FLEET), c.taken ? 0 : 15) << c.name;
  }
}

TEST_F(Campaign1943, NothingAt61UnlessGermanyHoldsIt) {
  Own({61}, PLAYER_NEU);
  WaCampaignBefore1944();
  EXPECT_TRUE(Calls("seaop").empty());
  EXPECT_EQ(Want(56, UNIT_SUPPLY), 0);
}

// 6 * 10 / 4 gives 15 and 6 * 10 / 12 gives 5. For one infantry 10 / 12 rounds down to 0 and is
// raised to 1. A capacity of 0 or less gives 0 transports and so is never divided by, and no
// infantry needs none.
TEST(WaTransportsForInfantry, TenPerCapacityAtLeastOneNoneWithoutLift) {
  const struct {
    int32_t infantry, amphibious, transports;
  } cases[] = {{6, 4, 15}, {6, 12, 5}, {1, 12, 1}, {6, 0, 0}, {6, -1, 0}, {0, 4, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(WaTransportsForInfantry(c.infantry, c.amphibious), c.transports) << c.infantry << " " << c.amphibious;
  }
}

}  // namespace
