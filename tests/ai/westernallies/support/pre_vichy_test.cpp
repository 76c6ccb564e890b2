// The Western Allied campaign of 1939-1940 before Vichy against a recording
// of the shared operations: the front garrisons of 1939, the pull-back of
// 1940 (its two lifts, the evacuation, the guard of the home areas or the
// bases, the attack on 65 or the refill), and the construction holds of the
// first turn and their release (only the plan's own holds).

#include <gtest/gtest.h>

#include "ai/westernallies/support/pre_vichy.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "tests/ai/westernallies/support/support_recorder.h"

namespace {

constexpr uint32_t kGermanNation = 1;
constexpr uint32_t kFrance = 11;

class PreVichy : public WaSupportMap {
 protected:
  // The base SetUp replaces the script and sets turn 3 of 1942, so it has to run before the lines
  // below, which change both.
  void SetUp() override {
    WaSupportMap::SetUp();
    AtWar(kGermanNation, PLAYER_UN);
    Own({25, 24, 63, 64, 56, 76, 80, 85}, PLAYER_UN);
    Own({65, 66, 67}, PLAYER_GER);
    gYear = 1940;
    gTurn = 5;
    // Hold and cancel calls are then logged without touching a unit slot. The Holds fixture
    // switches the real effect back on.
    gWaScript.realHolds = false;
  }
  // The pull-back is recognised by a single undo line: unit 0, area 63, player 4 (the Western
  // Allies), flag off. If the step passes other arguments there, this text has to change with it.
  static bool PulledBack() { return Logged("undo 0 63 4 0"); }
};

TEST_F(PreVichy, NothingOnceVichyStandsOrAfter1940) {
  gVichyCreated = 1;
  WaPreVichyCampaign();
  // Vichy is cleared again so that the year alone stops the second call. The log is not emptied
  // between the two calls, so one check at the end covers both.
  gVichyCreated = 0;
  gYear = 1941;
  WaPreVichyCampaign();
  EXPECT_TRUE(Log().empty());
}

TEST_F(PreVichy, FrontWantsGrowWithTheTurn) {
  gYear = 1939;
  gTurn = 2;
  // Both estimates are scripted well above the limit of 60, so the missing pull-back comes from
  // the year and not from a weak enemy.
  gWaScript.potential = {{63, 99}, {64, 99}};
  WaPreVichyCampaign();
  // The infantry want is the turn plus 4: turn 2 gives 6 here, and turn 5 gives 9 in the tests of
  // 1940. The militia want is 3 at both turns.
  EXPECT_EQ(Want(63, UNIT_INFANTRY), 6);
  EXPECT_EQ(Want(63, UNIT_MILITIA), 3);
  EXPECT_EQ(Want(64, UNIT_INFANTRY), 6);
  EXPECT_EQ(Want(64, UNIT_FLAK), 3);
  EXPECT_EQ(Want(56, UNIT_SUPPLY), 25);
  EXPECT_EQ(Want(24, UNIT_ARTILLERY), 1);
  // Germany holds 65: 63 is filled before 64, with no extra wants.
  EXPECT_LT(Pos("fill 63 4 1 12"), Pos("fill 64 4 1 12"));
  EXPECT_FALSE(PulledBack()) << "1939 never pulls back";
  EXPECT_TRUE(Calls("potential").empty());
  EXPECT_EQ(Calls("aiattack"), (std::vector<std::string>{"aiattack 66 4", "aiattack 67 4"}))
      << "343 belongs to nobody at war";
}

TEST_F(PreVichy, With65HeldItIsGarrisonedAnd64FilledFirst) {
  // SetUp gave 65 to Germany; with the new owner 64 is filled before 63. No estimate is scripted,
  // so both answer 0 and the step does not pull back.
  Own({65}, PLAYER_UN);
  WaPreVichyCampaign();
  EXPECT_TRUE(Logged("needs 65 4 1"));
  // Turn 5 gives 5 + 4 = 9, and holding 65 adds 3, which makes 12.
  EXPECT_EQ(Want(64, UNIT_INFANTRY), 9 + 3);
  EXPECT_EQ(Want(64, UNIT_ARTILLERY), 4);
  EXPECT_LT(Pos("fill 64 4 1 12"), Pos("fill 63 4 1 12"));
  EXPECT_TRUE(Logged("fillany 65 4 1"));
}

// The limit is exclusive and one area is enough: 60 and 60 stays, while 61 at either 63 or 64
// alone pulls back.
TEST_F(PreVichy, PullBackOnlyIn1940AgainstAnOverwhelmingEstimate) {
  const struct {
    int32_t on63, on64;
    bool pulls;
  } cases[] = {{60, 60, false}, {61, 0, true}, {0, 61, true}};
  for (const auto& c : cases) {
    // A full SetUp for each case empties the log; otherwise the estimates of earlier cases would
    // be counted again below.
    SetUp();
    gWaScript.potential = {{63, c.on63}, {64, c.on64}};
    WaPreVichyCampaign();
    EXPECT_EQ(PulledBack(), c.pulls) << c.on63 << " " << c.on64;
    // Both estimates are taken, 63 first.
    EXPECT_EQ(Calls("potential"), (std::vector<std::string>{"potential 63 1 1", "potential 64 1 1"}));
    // When the front stays, the second estimate is the last call logged, so the estimates come
    // after the front's own fills and attacks.
    EXPECT_EQ(Log().back(), c.pulls ? "attack 65 4 1 0" : "potential 64 1 1");
  }
}

class PullBack : public PreVichy {
 protected:
  void SetUp() override {
    PreVichy::SetUp();
    // Set after the base SetUp, which replaces the script. An estimate of 80 at 63 exceeds 60, so
    // the tests of this fixture take the pull-back unless they script it otherwise.
    gWaScript.potential = {{63, 80}};
  }
};

TEST_F(PullBack, FirstLiftCarriesTheFleetsTo74AndFills76) {
  // A lift goes by the number of units reported as moved. One transport at 77, one at 74 and two
  // heavy fleets at 74 are enough, although three of each warship type are asked for.
  gWaScript.moved = {{{77, UNIT_TRANSPORT_FLEET}, 1}, {{74, UNIT_TRANSPORT_FLEET}, 1}, {{74, UNIT_HEAVY_FLEET}, 2}};
  WaPreVichyCampaign();
  EXPECT_EQ(Calls("deploy"), (std::vector<std::string>{"deploy 77 4 15 1", "deploy 74 4 15 1", "deploy 74 4 13 3",
                                                       "deploy 74 4 14 3"}));
  EXPECT_TRUE(Calls("takeback").empty());
  EXPECT_EQ(Want(76, UNIT_SUPPLY), 25);
  // The onepass line is the first call of the evacuation, so 76 is filled before any unit leaves
  // France.
  EXPECT_LT(Pos("fill 76 4 1 27"), Pos("onepass 26 6 4 15 1"));
}

TEST_F(PullBack, AFailedFirstLiftFallsBackToTheSecond) {
  // 77 has no entry and answers 0, which ends the first lift at its first deployment. The second
  // lift then goes by way of 371 and 59 before it asks for the warships at 74.
  gWaScript.moved = {{{371, UNIT_TRANSPORT_FLEET}, 1}, {{59, UNIT_TRANSPORT_FLEET}, 1}, {{74, UNIT_HEAVY_FLEET}, 2}};
  WaPreVichyCampaign();
  EXPECT_EQ(Calls("deploy"), (std::vector<std::string>{"deploy 77 4 15 1", "deploy 371 4 15 1", "deploy 59 4 15 1",
                                                       "deploy 74 4 13 3", "deploy 74 4 14 3"}));
  // Only the failed first lift is taken back; the fleets of the successful second one stay where
  // they are.
  EXPECT_EQ(Calls("takeback"), (std::vector<std::string>{"takeback 77 4 1"}));
  EXPECT_TRUE(Logged("fill 76 4 1 27"));
}

TEST_F(PullBack, BothLiftsFailingTakeBackTheirMovesAndTheStepGoesOn) {
  const struct {
    const char* name;
    int32_t grid80, grid27;
    std::vector<std::string> deploys;
  } cases[] = {
      {"no transport reached 77 or 371", 1, 1, {"deploy 77 4 15 1", "deploy 371 4 15 1"}},
      {"no shared grid at all", 0, 0, {}},
  };
  for (const auto& c : cases) {
    SetUp();
    // Set after SetUp, which would reset it. With both grids at 0 neither lift deploys anything;
    // with both at 1 each lift fails at its first transport.
    gWaScript.grid = {{{25, 80}, c.grid80}, {{25, 27}, c.grid27}};
    Own({65}, PLAYER_UN);
    WaPreVichyCampaign();
    EXPECT_EQ(Calls("deploy"), c.deploys) << c.name;
    // The same three areas are taken back in both cases, even where nothing was deployed.
    EXPECT_EQ(Calls("takeback"), (std::vector<std::string>{"takeback 59 4 1", "takeback 74 4 1", "takeback 77 4 1"}))
        << c.name;
    // No German transports are being built: the bases are filled (76 once,
    // by the branch), then 63 and 64 again since 65 is held.
    EXPECT_EQ(Calls("fill 76").size(), 1u) << c.name;
    EXPECT_TRUE(Logged("fillany 80 4 1")) << c.name;
    EXPECT_EQ(Want(63, UNIT_MILITIA), 3) << c.name << ": kept through the clearing";
    EXPECT_EQ(Want(64, UNIT_MILITIA), 3) << c.name;
    // With 65 held the second filling also takes 64 first, so 63 is the last call, and no attack
    // on 65 follows.
    EXPECT_EQ(Log().back(), "fill 63 4 1 12") << c.name;
  }
}

TEST_F(PullBack, GermanTransportsBeingBuiltGuardTheHomeAreas) {
  // No fleet is scripted to arrive, so both lifts fail and a fill of 76 could come only from the
  // branch that guards the bases.
  gBuiltCount[PLAYER_GER][UNIT_TRANSPORT_FLEET] = 2;
  WaPreVichyCampaign();
  EXPECT_LT(Pos("fillany 24 4 1"), Pos("fillany 25 4 1"));
  EXPECT_EQ(Want(25, UNIT_INFANTRY), 1);
  EXPECT_FALSE(Logged("fillany 80 4 1"));
  EXPECT_FALSE(Logged("fill 76 4 1 27"));
  EXPECT_LT(Pos("transferally 4 63 65"), Pos("attack 65 4 1 0"));
}

TEST_F(PullBack, NoAttackOn65WithoutWar) {
  // The estimate of 80 still calls for the pull-back; the war flag decides only whether the
  // attacks and the transfer towards 65 take place.
  AtWar(kGermanNation, PLAYER_UN, false);
  WaPreVichyCampaign();
  EXPECT_TRUE(Calls("attack").empty());
  EXPECT_TRUE(Calls("transferally").empty());
  EXPECT_TRUE(Calls("aiattack").empty());
}

// --- WaEvacuateFrance -----------------------------------------------------------

TEST_F(PreVichy, EvacuationTakesOnlyOtherNationsOutOfFrenchAreas) {
  gAreas[63].nation = kFrance;
  // Four units separate the conditions: the French one stays because of its nation, the one in 80
  // because the area is not French, the German one because of its owner.
  const uint32_t french = Unit(UNIT_INFANTRY, PLAYER_UN, 63);
  gUnits[french].nation = kFrance;
  const uint32_t british = Unit(UNIT_INFANTRY, PLAYER_UN, 63);  // the fixture's nation 9
  const uint32_t outside = Unit(UNIT_INFANTRY, PLAYER_UN, 80);
  const uint32_t german = Unit(UNIT_INFANTRY, PLAYER_GER, 63);
  gUnits[german].nation = 1;
  // The recorder answers true but moves nothing, so the units remain in 63 and the result is read
  // from the log and the wants.
  gWaScript.moveUnit = true;
  WaEvacuateFrance();
  EXPECT_EQ(Calls("moveunit"), (std::vector<std::string>{"moveunit " + std::to_string(british) + " 63 25 7 2048 0"}));
  // One evacuated infantry unit leaves a want of 2 for its type at 25.
  EXPECT_EQ(Want(25, UNIT_INFANTRY), 2);
  EXPECT_TRUE(Calls("rings").empty());
  EXPECT_EQ(Log().front(), "onepass 26 6 4 15 1");
  EXPECT_EQ(Log().back(), "strat 25 24 4 5 1");
  (void)outside;
}

TEST_F(PreVichy, AStuckUnitBringsOneTransportAndTriesOnceMore) {
  gAreas[64].nation = kFrance;
  Unit(UNIT_ARTILLERY, PLAYER_UN, 64);
  Unit(UNIT_ARMOR, PLAYER_UN, 64);
  gWaScript.moveUnit = false;
  // This one entry answers both the opening transport move into 26 and the later gatherings there.
  gWaScript.moved = {{{26, UNIT_TRANSPORT_FLEET}, 1}};
  WaEvacuateFrance();
  EXPECT_EQ(Calls("rings").size(), 2u) << "one gathering per stuck unit";
  EXPECT_EQ(Calls("moveunit").size(), 4u) << "each unit tried twice";
  // The want is set although the second try is refused as well; the arrival of the transport
  // decides it, as the second half shows.
  EXPECT_EQ(Want(25, UNIT_ARTILLERY), 2);
  EXPECT_EQ(Want(25, UNIT_ARMOR), 2);
  // No transport comes: no second try and no want.
  SetUp();
  gAreas[64].nation = kFrance;
  Unit(UNIT_ARTILLERY, PLAYER_UN, 64);
  WaEvacuateFrance();
  EXPECT_EQ(Calls("moveunit").size(), 1u);
  EXPECT_EQ(Want(25, UNIT_ARTILLERY), 0);
}

// --- The construction holds --------------------------------------------------------

class Holds : public PreVichy {
 protected:
  void SetUp() override {
    PreVichy::SetUp();
    // Hold and cancel calls now change the unit slots, because these tests read the frozen marks
    // and not only the log.
    gWaScript.realHolds = true;
    Own({293, 294, 296, 317}, PLAYER_UN);
    gYear = 1939;
    gTurn = 1;
  }
  // Makes a unit under construction by writing its build area and counter straight into a new
  // slot. The counter matters: a carrier at 25 is held with 4 remaining but not with 3.
  static uint32_t Building(uint32_t type, uint32_t area, uint32_t remaining) {
    const uint32_t id = AllocUnit(PLAYER_UN, type);
    gUnits[id].buildArea = area;
    gUnits[id].buildRemaining = remaining;
    return id;
  }
};

TEST_F(Holds, TheFirstTurnOf1939HoldsAndCancels) {
  const uint32_t bomber = Building(UNIT_TACTICAL_BOMBER, 293, 2);
  const uint32_t carrierSoon = Building(UNIT_CARRIER_FLEET, 25, 3);
  const uint32_t carrierLate = Building(UNIT_CARRIER_FLEET, 25, 4);
  const uint32_t infantry = Building(UNIT_INFANTRY, 25, 2);
  const uint32_t cancelled = Building(UNIT_HEAVY_FLEET, 63, 5);
  WaFirstTurnHolds();
  EXPECT_EQ(gUnits[bomber].frozen, kWaBuildHoldMark);
  EXPECT_EQ(gUnits[carrierSoon].frozen, 0) << "carriers at 25 only from counter 4";
  EXPECT_EQ(gUnits[carrierLate].frozen, kWaBuildHoldMark);
  EXPECT_EQ(gUnits[infantry].frozen, 0);
  // A cancelled order may leave the slot empty or reused, so the check accepts either a slot
  // without a unit type or one that no longer builds in 63.
  EXPECT_FALSE(IsUnitType(gUnits[cancelled].type) && gUnits[cancelled].buildArea == 63) << "cancelled";
}

TEST_F(Holds, LaterCallsReleaseOnlyThePlansOwnHolds) {
  const uint32_t bomber = Building(UNIT_TACTICAL_BOMBER, 293, 2);
  const uint32_t fighter = Building(UNIT_FIGHTER, 296, 2);
  const uint32_t bomberAt25 = Building(UNIT_HEAVY_BOMBER, 25, 2);
  const uint32_t scenarioHeld = Building(UNIT_INFANTRY, 25, 3);
  // A value of 1 differs from kWaBuildHoldMark, and that difference is how the release tells its
  // own holds from others.
  gUnits[scenarioHeld].frozen = 1;  // a late unit of the scenario, or a person's hold
  WaFirstTurnHolds();
  ASSERT_EQ(gUnits[bomberAt25].frozen, kWaBuildHoldMark);
  // Turn 2 of 1939: the carrier and heavy-bomber hold of 24 and 25 still
  // applies; the rest is released.
  gTurn = 2;
  // The two released are the bomber at 293 and the fighter at 296; the heavy bomber at 25 is not
  // counted because its hold still applies.
  EXPECT_EQ(WaReleaseBuildHolds(), 2);
  EXPECT_EQ(gUnits[bomber].frozen, 0);
  EXPECT_EQ(gUnits[fighter].frozen, 0);
  EXPECT_EQ(gUnits[bomberAt25].frozen, kWaBuildHoldMark);
  EXPECT_EQ(gUnits[scenarioHeld].frozen, 1);
  gTurn = 3;
  WaFirstTurnHolds();
  EXPECT_EQ(gUnits[bomberAt25].frozen, 0);
  EXPECT_EQ(gUnits[scenarioHeld].frozen, 1) << "another rule's freeze stays across the years";
  gYear = 1940;
  gTurn = 1;
  WaFirstTurnHolds();
  EXPECT_EQ(gUnits[scenarioHeld].frozen, 1);
}

TEST_F(Holds, AGameStartingIn1940HoldsNothing) {
  // The turn stays 1 from SetUp, so the year alone prevents the holds.
  gYear = 1940;
  const uint32_t bomber = Building(UNIT_TACTICAL_BOMBER, 293, 2);
  WaFirstTurnHolds();
  EXPECT_EQ(gUnits[bomber].frozen, 0);
  EXPECT_TRUE(Calls("hold").empty());
}

}  // namespace
