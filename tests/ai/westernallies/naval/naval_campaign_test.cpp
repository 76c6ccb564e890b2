// The naval campaign against Germany on a small Europe with the shared
// operations recorded: the retreat once Spain is German, the staging area,
// the preparation of 59, the station in a cleared 74 and the battle for it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/westernallies/fleet/fleet_control.h"
#include "ai/westernallies/naval/naval_campaign.h"
#include "tests/ai/westernallies/europe/europe_map.h"

namespace {

using namespace europe_recorder;

// Runs WaNavalCampaignVsGermany against recorded operations and checks the order of its log lines,
// the wants it leaves and the fleet's station. The step clears 371 and then 59, consolidates,
// picks a staging area, holds or fights for 74, and turns to 77. Clearing succeeds just for the
// seas in gClearSeas, so that list steers the path taken. Install between two runs empties the log
// and the canned answers but keeps owners and units, which is why gClearSeas is filled again after
// it.
class NavalCampaign : public EuropeMap {
 protected:
  void SetUp() override {
    EuropeMap::SetUp();
    // A known starting station, so that a test can tell whether the step kept it at 27 or moved it
    // to 59.
    gWaFleetSeaArea = 27;
    gClearSeas = {371, 59};
  }
};

TEST_F(NavalCampaign, WithSpainGermanTheFleetsOnlyFallBack) {
  Own(58, PLAYER_GER);
  Count(59, PLAYER_UN, UNIT_HEAVY_FLEET, 2);
  Count(74, PLAYER_UN, UNIT_LIGHT_FLEET, 1);
  Count(371, PLAYER_UN, UNIT_SUBMARINE_FLEET, 1);
  Count(371, PLAYER_UN, UNIT_TRANSPORT_FLEET, 5);
  WaNavalCampaignVsGermany();
  const std::vector<std::string> want = {"send 25 56 4 15 99", "fill 56 4 1 18",   "needs 56 4 1",     "defenders 56 4 1",
                                         "fleets 4 59 371",    "fleets 4 371 27",  "fleets 4 27 21"};
  // The whole log is compared, so no sea is cleared or attacked. The fleets move back link by
  // link, 59 to 371, 371 to 27 and 27 to 21, and the light fleet in 74 gets no order.
  EXPECT_EQ(gLog, want) << Dump();
  EXPECT_EQ(AiGarrisonWant(56, UNIT_SUPPLY), 12);
  EXPECT_EQ(gWaFleetSeaArea, 27u);
}

TEST_F(NavalCampaign, WithoutAStagingArea74IsNotFoughtFor) {
  WaNavalCampaignVsGermany();
  const std::vector<std::string> want = {"clear 371 4 1",    "clear 59 4 1",     "consolidate 72 4",
                                         "consolidate 61 4", "consolidate 60 4", "clear 77 4 1"};
  EXPECT_EQ(gLog, want) << Dump();
  // With neither 50 nor 61 ours, focus and return area both fall back to 56.
  EXPECT_EQ(gAiFocusArea, 56u);
  EXPECT_EQ(gAiReturnArea, 56u);
  // A sea on the way that does not clear leaves only the fight for 77.
  Install();
  // 371 now refuses. 59 would clear but is not even tried, and the consolidations behind it are
  // skipped too.
  gClearSeas = {59};
  WaNavalCampaignVsGermany();
  EXPECT_EQ(gLog, (std::vector<std::string>{"clear 371 4 1", "clear 77 4 1"}));
}

TEST_F(NavalCampaign, TunisiaIsTheStagingAreaWhenBothAreOurs) {
  Own(50, PLAYER_UN);
  Own(61, PLAYER_UN);
  Task(371);
  WaNavalCampaignVsGermany();
  const std::vector<std::string> want = {"consolidate 72 4", "consolidate 60 4", "deploy 59 4 15 1",
                                         "send 50 56 4 4 99", "strat 4 61 50",   "strat 4 60 50",
                                         "fill 50 4 1 18"};
  // The clearing of 371 and 59 is logged first, so a slice starting at the first expected line is
  // compared. The assertion keeps the slice inside the log.
  const size_t at = At(want[0]);
  ASSERT_LT(at + want.size(), gLog.size()) << Dump();
  EXPECT_EQ(std::vector<std::string>(gLog.begin() + at, gLog.begin() + at + want.size()), want) << Dump();
  EXPECT_EQ(AiGarrisonWant(50, UNIT_SUPPLY), 50);
  EXPECT_EQ(AiGarrisonWant(50, UNIT_FIGHTER), 1);
  EXPECT_EQ(AiGarrisonWant(50, UNIT_TACTICAL_BOMBER), 1);
}

TEST_F(NavalCampaign, AClear74IsInvadedAcrossAndHeldWithThreeHeavyFleets) {
  Own(50, PLAYER_UN);
  Count(50, PLAYER_UN, UNIT_SUPPLY, 30);
  Count(74, PLAYER_UN, UNIT_HEAVY_FLEET, 1);
  gClearSeas = {371, 59, 74};
  // A leftover want of 6 at 59, which the step has to bring down to 0 once the heavy fleets belong
  // in 74, where 3 are wanted.
  SetAiGarrisonWant(59, UNIT_HEAVY_FLEET, 6);
  WaNavalCampaignVsGermany();
  // The landing in southern Italy is tried (its guards read the same
  // answers), then the station.
  EXPECT_TRUE(Logged("assault 72 4")) << Dump();
  EXPECT_TRUE(Logged("rings 74 4 13 3"));
  EXPECT_TRUE(Logged("flyOff 74 50 4 4 1"));
  EXPECT_TRUE(Logged("flyOff 74 76 4 4 1"));
  EXPECT_FALSE(Logged("flyOff 74 76 4 2 1")) << "no fighter arrived to cover the bombers";
  EXPECT_EQ(Times("clear 77 4 1"), 2u) << "77 is fought for once more when it holds";
  EXPECT_EQ(AiGarrisonWant(59, UNIT_HEAVY_FLEET), 0);
  EXPECT_EQ(AiGarrisonWant(74, UNIT_HEAVY_FLEET), 3);
  EXPECT_EQ(AiGarrisonWant(74, UNIT_FIGHTER), 1);
  EXPECT_EQ(AiGarrisonWant(76, UNIT_SUPPLY), 0) << "Tunisia is ours: no base at 76";
  EXPECT_FALSE(Logged("attack 74 4 1"));
}

TEST_F(NavalCampaign, GermanWarshipsIn74DrawTheFleetTo59) {
  Own(50, PLAYER_UN);
  // 30 supply is enough for the step to try clearing 74 from the staging area, while the 25 in
  // BattleFor74 is not. As 74 is missing from gClearSeas, the attempt fails and the fleet is built
  // up in 59 instead.
  Count(50, PLAYER_UN, UNIT_SUPPLY, 30);
  Count(74, PLAYER_GER, UNIT_HEAVY_FLEET, 2);
  Count(74, PLAYER_GER, UNIT_LIGHT_FLEET, 1);
  Count(59, PLAYER_UN, UNIT_CARRIER_FLEET, 1);
  WaNavalCampaignVsGermany();
  EXPECT_EQ(gWaFleetSeaArea, 59u);
  const std::vector<std::string> want = {"clear 74 4 1", "deploy 59 4 13 6", "deploy 59 4 14 2", "flyOff 59 50 4 4 1",
                                         "flyOff 59 61 4 4 1"};
  const size_t at = At(want[0]);
  ASSERT_LT(at + want.size(), gLog.size()) << Dump();
  EXPECT_EQ(std::vector<std::string>(gLog.begin() + at, gLog.begin() + at + want.size()), want) << Dump();
  EXPECT_EQ(AiGarrisonWant(59, UNIT_HEAVY_FLEET), 6);
}

// Makes 61 the staging area, with 50 not ours, and gives it 25 supply. That amount lies between
// the two limits: above the 20 below which the step gives up, yet too little to clear 74 directly,
// so the step goes through the battle for 74.
class BattleFor74 : public NavalCampaign {
 protected:
  void SetUp() override {
    NavalCampaign::SetUp();
    Own(61, PLAYER_UN);
    Task(371);
    Count(61, PLAYER_UN, UNIT_SUPPLY, 25);
  }
};

TEST_F(BattleFor74, SupplyIsBuiltUpAt61ThenTheSeaIsAttacked) {
  WaNavalCampaignVsGermany();
  EXPECT_FALSE(Logged("clear 74 4 1")) << "25 supply is not enough to fight for 74 from the staging area";
  // The supply request carries -5 because the computed amount is passed on without being raised to
  // 0.
  const std::vector<std::string> want = {"deploy 59 4 15 1",      "gather 61 11 4 1 -5 24", "reachAll 61 1",
                                         "gather 61 4 4 1 1 15",  "gather 61 2 4 1 1 15",   "airOnFleet 74 4 1",
                                         "deploy 74 4 14 1",      "attack 74 4 1",          "clear 77 4 1"};
  const size_t at = At("gather 61 11 4 1 -5 24") - 1;
  // The added 1 allows the slice to reach exactly to the end of the log, since the clearing of 77
  // may be the last entry.
  ASSERT_LT(at + want.size(), gLog.size() + 1) << Dump();
  EXPECT_EQ(std::vector<std::string>(gLog.begin() + at, gLog.begin() + at + want.size()), want) << Dump();
  EXPECT_EQ(AiGarrisonWant(74, UNIT_HEAVY_FLEET), 3) << "no German surface ship is left there";
}

TEST_F(BattleFor74, TooFewHeavyFleetsTakeTheirMovesBack) {
  // Three heavy fleets against two are not enough while 59 holds two transports, so the ships sent
  // to 74 are recalled and 59 gets the wants for a stronger fleet. The second run changes just the
  // transports, from 2 to 3, and the attack goes ahead.
  Count(74, PLAYER_GER, UNIT_HEAVY_FLEET, 2);
  Count(74, PLAYER_UN, UNIT_HEAVY_FLEET, 3);
  Count(59, PLAYER_UN, UNIT_TRANSPORT_FLEET, 2);
  WaNavalCampaignVsGermany();
  EXPECT_TRUE(Logged("deploy 74 4 13 6"));
  EXPECT_TRUE(Logged("takeBack 74 4 0")) << Dump();
  EXPECT_FALSE(Logged("attack 74 4 1"));
  EXPECT_EQ(AiGarrisonWant(59, UNIT_HEAVY_FLEET), 6);
  EXPECT_EQ(AiGarrisonWant(59, UNIT_LIGHT_FLEET), 1);
  // With more than two transports in 59 a heavier fleet attacks.
  Install();
  gClearSeas = {371, 59};
  Count(59, PLAYER_UN, UNIT_TRANSPORT_FLEET, 3);
  WaNavalCampaignVsGermany();
  EXPECT_TRUE(Logged("attack 74 4 1")) << Dump();
}

TEST_F(BattleFor74, GermanAircraftOrTooLittleSupplyStopTheBattle) {
  // The recorded air strike destroys nothing, so the fighter is still in 74 when the step decides
  // on the attack, and that blocks it. The step still goes on to 77.
  Count(74, PLAYER_GER, UNIT_FIGHTER, 1);
  WaNavalCampaignVsGermany();
  EXPECT_TRUE(Logged("airOnFleet 74 4 1"));
  EXPECT_FALSE(Logged("attack 74 4 1"));
  EXPECT_EQ(gLog.back(), "clear 77 4 1");
  // Under 20 supply in 50, 60 and 61 the step ends without fighting for 77.
  Install();
  gClearSeas = {371, 59};
  // 15 is under the limit of 20. The fighter is still in 74, but the supply check comes first: not
  // even the air strike is logged, and 77 is dropped as well.
  Count(61, PLAYER_UN, UNIT_SUPPLY, 15);
  WaNavalCampaignVsGermany();
  EXPECT_FALSE(Logged("airOnFleet 74 4 1"));
  EXPECT_FALSE(Logged("clear 77 4 1")) << Dump();
}

}  // namespace
