// The Western Allied campaign into Germany and its build-up against a
// recording of the operations: which bridgehead block runs, the supply
// share, the sea lane, the build-up's Pacific push by year, the fall of 65
// leading into block 66, and the attack on 209 against its holder.

#include <gtest/gtest.h>

#include "ai/shared/tables/ai_tables.h"
#include "ai/westernallies/europe/germany_campaign.h"
#include "game/records/records.h"
#include "tests/ai/westernallies/land/land_recorder.h"

namespace {

class GermanyCampaign : public WaLandMap {
 protected:
  // Several tests call this again halfway to start a second case, so whatever a case changes has
  // to be set again afterwards.
  void SetUp() override {
    WaLandMap::SetUp();
    gYear = 1943;
    Hold({62, 63, 64, 65, 66, 72, 209}, PLAYER_GER);
  }
  // Adds units one at a time without recounting; the caller runs Recount before a step that reads
  // the counts.
  static void Put(uint32_t area, uint32_t type, int n) {
    for (int i = 0; i < n; ++i) Unit(type, PLAYER_UN, area);
  }
  // Swaps in an attack that hands over the areas listed in falls and returns the resulting owner,
  // which is how the campaign learns that it may go on. It is called again after a repeated SetUp.
  static void TakeOnAttack() {
    gWaSupportOps.AiAttackArea = [](uint32_t a, uint32_t p) {
      wa_recorder::Rec("aiattack", {a, p});
      if (gWaScript.falls.count(a) != 0) gAreas[a].owner = p;
      return gAreas[a].owner;
    };
  }
};

TEST_F(GermanyCampaign, NothingBefore1942OrWithGermanyOut) {
  gYear = 1941;
  WaInvasionOfGermany();
  WaInvasionBuildUp();
  EXPECT_TRUE(Log().empty());
  gYear = 1943;
  gPlayerOut[PLAYER_GER] = 1;
  WaInvasionOfGermany();
  // The flag is a global, so it is put back by hand before the check.
  gPlayerOut[PLAYER_GER] = 0;
  EXPECT_TRUE(Log().empty());
}

// Comparing the whole log also proves that no bridgehead block ran: 72 is held, but none of 62 to
// 66.
TEST_F(GermanyCampaign, WithNoBridgeheadOnlyAirDefenceLaneAnd72And73) {
  Hold({72}, PLAYER_UN);
  WaInvasionOfGermany();
  EXPECT_EQ(Log(), (std::vector<std::string>{"airdefence25", "convoy 4 59 27 20 0 999", "attack7273"}));
}

TEST_F(GermanyCampaign, HoldingBoth65And63RunsOnlyBlock65) {
  Hold({65, 63}, PLAYER_UN);
  WaInvasionOfGermany();
  EXPECT_TRUE(Logged("consolidate 66 4"));
  EXPECT_TRUE(Logged("deploy 23 4 15 2"));
  EXPECT_EQ(Log().back(), "attack7273");
  // The full shipment to 65 comes directly before the closing attack on 72 and 73.
  EXPECT_EQ(Log()[Log().size() - 2], "send 65 318 4 11 80");
  EXPECT_TRUE(Calls("send 63").empty());
  EXPECT_FALSE(Logged("strike 65 4"));  // block 63's strike
}

// The share is the units in 63 divided by 5, rounded down. With 4 units it is 0 and only the
// shipment of 80 is logged; with 10 it is 2, sent ahead of the 80.
TEST_F(GermanyCampaign, SupplyShareBelowOneSendsOnlyTheFullShipment) {
  for (int units : {4, 10}) {
    SetUp();
    Hold({63}, PLAYER_UN);
    Put(63, UNIT_INFANTRY, units);
    Recount();
    WaInvasionOfGermany();
    const auto sends = Calls("send 63 318");
    ASSERT_FALSE(sends.empty()) << units;
    EXPECT_EQ(sends.back(), "send 63 318 4 11 80") << units;
    EXPECT_EQ(sends.size(), units / 5 >= 1 ? 2u : 1u) << units;
    if (units == 10) {
      EXPECT_EQ(sends.front(), "send 63 318 4 11 2");
    }
  }
}

// The comparison is strict: without a scripted power for 63 the attack is held back, and a power
// of 1 is enough against none.
TEST_F(GermanyCampaign, Block63AttacksOnlyWhenStrongEnough) {
  Hold({63}, PLAYER_UN);
  WaInvasionOfGermany();
  EXPECT_FALSE(Logged("aiattack 65 4"));
  SetUp();
  Hold({63}, PLAYER_UN);
  gWaLand.power[63] = 1;  // 4 x 1 above 3 x Germany's 0
  WaInvasionOfGermany();
  EXPECT_TRUE(Logged("aiattack 65 4"));
}

TEST_F(GermanyCampaign, BuildUpRunsThePushTwiceFrom1943) {
  for (int32_t year : {1942, 1943}) {
    SetUp();
    gYear = year;
    WaInvasionBuildUp();
    EXPECT_EQ(Calls("push").size(), year >= 1943 ? 2u : 0u) << year;
  }
}

// When the first ring call moves a fleet it is not repeated and lane6 runs with 2. Without the
// scripted answer the rings are tried a second time and lane6 runs with 1.
TEST_F(GermanyCampaign, BuildUpTransportsGatheredOnceOrTwice) {
  Hold({63}, PLAYER_UN);
  gWaScript.moved[{26, UNIT_TRANSPORT_FLEET}] = 1;
  WaInvasionBuildUp();
  EXPECT_EQ(Calls("rings 26"), std::vector<std::string>{"rings 26 4 15 4"});
  EXPECT_TRUE(Logged("lane6 2"));
  SetUp();
  Hold({63}, PLAYER_UN);
  WaInvasionBuildUp();
  EXPECT_EQ(Calls("rings 26").size(), 2u);
  EXPECT_TRUE(Logged("lane6 1"));
}

// First 65 falls, so the build-up of 63 is dropped and block 66 follows in the same call; 66 holds
// out, so 65 is filled. In the second case 66 falls at once and nothing is gathered or filled in
// 65.
TEST_F(GermanyCampaign, Taking65LeadsIntoBlock66AndTaking66SkipsItsBuildUp) {
  Hold({63}, PLAYER_UN);
  TakeOnAttack();
  gWaScript.falls = {65};
  WaInvasionBuildUp();
  EXPECT_LT(Pos("aiattack 65 4"), Pos("aiattack 66 4"));
  EXPECT_TRUE(Logged("fillowner 65 18"));
  EXPECT_TRUE(Calls("gather 63").empty());
  SetUp();
  Hold({65}, PLAYER_UN);
  TakeOnAttack();
  gWaScript.falls = {66};
  WaInvasionBuildUp();
  EXPECT_TRUE(Logged("aiattack 66 4"));
  EXPECT_TRUE(Calls("gather 65").empty());
  EXPECT_FALSE(Logged("fillowner 65 18"));
}

// Two German fighters in 66 give wants of 3 fighters, 6 armor and 9 tactical bombers in 65. The
// artillery want is half the infantry want, rounded down.
TEST_F(GermanyCampaign, Block66WantsFromGermanyIn66) {
  Hold({65}, PLAYER_UN);
  for (int i = 0; i < 2; ++i) Unit(UNIT_FIGHTER, PLAYER_GER, 66);
  Recount();
  WaInvasionBuildUp();
  EXPECT_EQ(Want(65, UNIT_FIGHTER), 3);
  EXPECT_EQ(Want(65, UNIT_ARMOR), 6);
  EXPECT_EQ(Want(65, UNIT_TACTICAL_BOMBER), 9);
  EXPECT_EQ(Want(65, UNIT_ARTILLERY), Want(65, UNIT_INFANTRY) / 2);
  EXPECT_TRUE(Logged("gather 65 4 4 1 3 25"));
}

TEST_F(GermanyCampaign, Block63BuildUpWaitsWhile64IsHeld) {
  Hold({63, 64}, PLAYER_UN);
  WaInvasionBuildUp();
  EXPECT_TRUE(Calls("strattransfer").empty());
  EXPECT_TRUE(Calls("fillowner").empty());
}

// The enemy number in the clear and gather calls is 2, Japan, and not Germany's 1. The second case
// changes only the state of war, and both the attack and the clearing of 206 disappear.
TEST_F(GermanyCampaign, Area209IsFoughtAgainstItsHolder) {
  Hold({212}, PLAYER_UN);
  Hold({209}, PLAYER_JAP);
  WaInvasionBuildUp();
  EXPECT_TRUE(Logged("aiattack 209 4"));
  EXPECT_TRUE(Logged("clear 206 4 2"));
  EXPECT_TRUE(Logged("gather 206 15 4 2 8 25"));
  EXPECT_EQ(Want(212, UNIT_INFANTRY), 2);
  EXPECT_EQ(Want(212, UNIT_TACTICAL_BOMBER), 6);
  SetUp();
  AtWar(PLAYER_JAP, PLAYER_UN, false);
  Hold({212}, PLAYER_UN);
  Hold({209}, PLAYER_JAP);
  WaInvasionBuildUp();
  EXPECT_FALSE(Logged("aiattack 209 4"));
  EXPECT_TRUE(Calls("clear 206").empty());
}

}  // namespace
