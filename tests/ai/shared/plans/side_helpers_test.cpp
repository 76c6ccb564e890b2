// The shared helpers of the side plans on small maps: the group sums, the
// coastal-threat wants, holding and cancelling builds, the neighbour
// helpers' last-match rule, the garrison-row helpers, the Western Allies'
// core-area test and the German clearing of its core areas.

#include <gtest/gtest.h>

#include <vector>

#include "ai/shared/plans/side_helpers.h"
#include "game/records/unit_slots.h"
#include "rules/economy/research.h"
#include "rules/hooks/net_hooks.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

std::vector<uint32_t> gSentAreas;

class SideHelpers : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    gSentAreas.clear();
    ResetNetHooks();
    gNetHooks.NetSendAreaRecord = [](int32_t, uint32_t area, int32_t) { gSentAreas.push_back(area); };
  }
  void TearDown() override {
    ResetNetHooks();
    GarrisonMap::TearDown();
  }
  // A unit under construction in the build area with the build counter.
  static uint32_t Building(uint32_t type, uint32_t owner, uint32_t buildArea, uint32_t counter) {
    // AllocUnit takes the owner first, this helper the type first. Both are plain numbers, so a
    // mix-up would compile.
    const uint32_t id = AllocUnit(owner, type);
    gUnits[id].buildArea = buildArea;
    gUnits[id].buildRemaining = counter;
    return id;
  }
};

TEST_F(SideHelpers, GroupSumsCountOnlyTheGroupsAreasThePlayerOwnsAndSkipFrozenOnesForStrength) {
  Area(53, PLAYER_UN, 2);
  Area(54, PLAYER_UN, 2);
  Area(55, PLAYER_GER, 2);
  Area(40, PLAYER_UN, 2);  // outside the group
  gAreas[54].frozen = 1;
  Units(UNIT_SUPPLY, PLAYER_UN, 53, 5);
  Units(UNIT_INFANTRY, PLAYER_UN, 53, 2);
  Units(UNIT_SUPPLY, PLAYER_UN, 54, 1);
  Units(UNIT_ARMOR, PLAYER_UN, 54, 4);  // frozen: counts for the balance only
  Units(UNIT_INFANTRY, PLAYER_UN, 55, 9);  // German-held
  Units(UNIT_INFANTRY, PLAYER_UN, 40, 9);
  Units(UNIT_HEAVY_BOMBER, PLAYER_UN, 53, 1);
  Units(UNIT_AIRBORNE, PLAYER_UN, 53, 1);
  Recount();
  SetUnitLevel(PLAYER_UN, UNIT_INFANTRY, ATTR_LAND_ATTACK, 3);
  // The level of 50 makes a mistake easy to see: one heavy bomber or airborne unit counted in
  // would lift the power from 6 to 56.
  SetUnitLevel(PLAYER_UN, UNIT_HEAVY_BOMBER, ATTR_LAND_ATTACK, 50);
  SetUnitLevel(PLAYER_UN, UNIT_AIRBORNE, ATTR_LAND_ATTACK, 50);
  // Six supply against eight other units gives -2. The frozen area 54 counts here with both its
  // supply and its four armor.
  EXPECT_EQ(AiGroupSupplyBalance(PLAYER_UN), (5 + 1) - (2 + 1 + 1 + 4));
  EXPECT_EQ(AiGroupLandPower(PLAYER_UN), 2 * 3) << "heavy bombers and airborne add no land power";
  // The heavy bomber and the airborne unit count one each here although they add no power; supply
  // does not count, and the frozen area 54 is left out.
  EXPECT_EQ(AiGroupLandStrength(PLAYER_UN), 2 + 1 + 1);
  EXPECT_EQ(AiGroupLandStrength(PLAYER_GER), 0);
}

// Coastal land 1 (German) on sea 20; Western Allied land 30 on sea 20; sea
// 21 beyond 20 with Western Allied land 31 on it, two seas from 1.
class CoastalThreat : public SideHelpers {
 protected:
  void SetUp() override {
    SideHelpers::SetUp();
    Area(1, PLAYER_GER, 2);
    Area(20, PLAYER_NONE, AREA_KIND_SEA);
    Area(21, PLAYER_NONE, AREA_KIND_SEA);
    Area(30, PLAYER_UN, 2);
    Area(31, PLAYER_UN, 2);
    Link(1, 20);
    Link(20, 30);
    Link(20, 21);
    Link(21, 31);
    // A capacity of 20 is large enough not to cap the threat, so the wants follow the full sum;
    // the last of these tests lowers it to 2 to see the cap work.
    SetUnitLevel(PLAYER_UN, UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, 20);
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_SPEED, 6);
    gMonth = 7;
  }
  // Adds to what already stands on the map and counts it. The near infantry goes to land 30, one
  // sea from area 1, the far infantry to land 31, two seas away.
  void Threat(int32_t nearInfantry, int32_t farInfantry, int32_t transports) {
    Units(UNIT_INFANTRY, PLAYER_UN, 30, nearInfantry);
    Units(UNIT_INFANTRY, PLAYER_UN, 31, farInfantry);
    Units(UNIT_TRANSPORT_FLEET, PLAYER_UN, 21, transports);  // they can reach 20
    Recount();
  }
};

TEST_F(CoastalThreat, NoThreatIn1939LeavesMilitiaAndAsksInfantryOnlyWithoutMilitia) {
  gYear = 1939;
  AiCoastalThreatWants(1, PLAYER_GER, PLAYER_UN);
  // The militia standing in the area is compared with the threat: none against 0 still asks for
  // one infantry, while the one militia in the second half makes that want 0.
  EXPECT_EQ(W(1, UNIT_INFANTRY), 1) << "a threat of 0 meets a militia count of 0";
  EXPECT_EQ(W(1, UNIT_MILITIA), 0);
  EXPECT_EQ(W(1, UNIT_SUPPLY), 2) << "supply is wanted even with nothing threatening";
  EXPECT_EQ(W(1, UNIT_ARTILLERY), 0);

  ClearAiGarrisonTable();
  Unit(UNIT_MILITIA, PLAYER_GER, 1);
  Threat(4, 0, 0);  // land forces across the sea but no transports: no threat
  AiCoastalThreatWants(1, PLAYER_GER, PLAYER_UN);
  EXPECT_EQ(W(1, UNIT_INFANTRY), 0);
  EXPECT_EQ(W(1, UNIT_SUPPLY), 2);
}

TEST_F(CoastalThreat, ForcesOneAndTwoSeasAwayRaiseTheWantsExceptIntoRoughCountryInWinter) {
  gYear = 1941;  // militia cap 2, divisor 5
  Threat(4, 4, 5);
  W(1, UNIT_MILITIA) = 1;
  AiCoastalThreatWants(1, PLAYER_GER, PLAYER_UN);
  // threat: 4/2 + 4 from land 30, 4/4 + 4/2 + 1 from land 31: 10
  EXPECT_EQ(W(1, UNIT_INFANTRY), 1 + 10 / 5);
  EXPECT_EQ(W(1, UNIT_ARTILLERY), 1);
  EXPECT_EQ(W(1, UNIT_MILITIA), 2);
  EXPECT_EQ(W(1, UNIT_SUPPLY), 2);
  EXPECT_EQ(W(1, UNIT_TACTICAL_BOMBER), 0) << "no warships in the seas";

  ClearAiGarrisonTable();
  // The forces are unchanged and the threat is still 10; kind 3 in month 1 takes away the two
  // extra infantry and leaves the one. Month 4 brings them back.
  gAreas[1].kind = 3;
  gMonth = 1;
  AiCoastalThreatWants(1, PLAYER_GER, PLAYER_UN);
  EXPECT_EQ(W(1, UNIT_INFANTRY), 1) << "no extra infantry for rough country in the first quarter";

  ClearAiGarrisonTable();
  gMonth = 4;
  AiCoastalThreatWants(1, PLAYER_GER, PLAYER_UN);
  EXPECT_EQ(W(1, UNIT_INFANTRY), 1 + 10 / 5);
}

TEST_F(CoastalThreat, TheLiftOfTheEnemysTransportsCapsTheThreat) {
  gYear = 1945;  // cap 6, divisor 1
  Threat(4, 0, 5);
  // Land 30 would give 4/2 + 4 = 6. The lift brings that down to 2 * 2 / 5, which is 0 in whole
  // numbers, so even the divisor of 1 for 1945 adds no infantry.
  SetUnitLevel(PLAYER_UN, UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, 2);  // reach capped at 2: 2 * 2 / 5
  Unit(UNIT_LIGHT_FLEET, PLAYER_UN, 20);
  Recount();
  AiCoastalThreatWants(1, PLAYER_GER, PLAYER_UN);
  EXPECT_EQ(W(1, UNIT_MILITIA), 0) << "threat 0: the militia cap falls to it";
  EXPECT_EQ(W(1, UNIT_TACTICAL_BOMBER), 1) << "an enemy warship in the sea beside";
  EXPECT_EQ(W(1, UNIT_INFANTRY), 1);
}

TEST_F(SideHelpers, BuildsAreHeldOrCancelledOnlyForTheCurrentPlayer) {
  Area(1, PLAYER_GER, 2);
  Area(2, PLAYER_UN, 2);
  gCurrentPlayer = PLAYER_GER;
  const uint32_t young = Building(UNIT_HEAVY_FLEET, PLAYER_GER, 1, 1);
  const uint32_t old = Building(UNIT_HEAVY_FLEET, PLAYER_GER, 1, 5);
  const uint32_t other = Building(UNIT_SUBMARINE_FLEET, PLAYER_GER, 1, 5);
  const uint32_t foreign = Building(UNIT_HEAVY_FLEET, PLAYER_UN, 2, 5);
  // The limit is held against the build counter: 1 is below 2 and goes on, 5 is held. The call for
  // area 2 uses a limit of 1, which the foreign build's counter of 5 passes, so it is the owner
  // that keeps it from being held.
  AiHoldBuilds(1, UNIT_HEAVY_FLEET, 2);
  AiHoldBuilds(2, UNIT_HEAVY_FLEET, 1);
  EXPECT_EQ(gUnits[young].frozen, 0);
  EXPECT_EQ(gUnits[old].frozen, 1);
  EXPECT_EQ(gUnits[other].frozen, 0);
  EXPECT_EQ(gUnits[foreign].frozen, 0) << "not the current player's area";

  const uint32_t pool = gAreas[1].resPool;
  // The refunds are worked out first, since the units they are read from are gone after the
  // cancelling.
  const int32_t refund = BuildRefund(old) + BuildRefund(young);
  AiCancelBuildsOfType(1, UNIT_HEAVY_FLEET, 1);
  AiCancelBuildsOfType(2, UNIT_HEAVY_FLEET, 1);
  EXPECT_FALSE(IsLiveUnit(young));
  EXPECT_FALSE(IsLiveUnit(old));
  EXPECT_TRUE(IsLiveUnit(other));
  EXPECT_TRUE(IsLiveUnit(foreign)) << "not the current player's unit";
  EXPECT_EQ(gAreas[1].resPool, pool + static_cast<uint32_t>(refund));
  // One send for each cancelled build. Holding builds sent nothing, and neither did the calls for
  // area 2.
  EXPECT_EQ(gSentAreas, (std::vector<uint32_t>{1, 1}));
}

TEST_F(SideHelpers, NeighbourHelpersTakeTheLastMatchAndOnlyUnderThreat) {
  Area(1, PLAYER_GER, 2);
  Area(2, PLAYER_GER, 2);
  Area(3, PLAYER_GER, 2);
  Area(4, PLAYER_UN, 2);
  Area(20, PLAYER_NONE, AREA_KIND_SEA);
  Link(1, 2);
  Link(1, 3);
  Link(1, 20);
  Link(1, 4);
  Recount();
  EXPECT_EQ(AiOwnNeighbourIfThreatened(1, PLAYER_GER, PLAYER_UN), 0u) << "no enemy forces beside";
  Units(UNIT_INFANTRY, PLAYER_UN, 4, 2);
  Recount();
  // Areas 2 and 3 are both German and the one linked later wins, unlike the search below, where
  // the first of equals is kept.
  EXPECT_EQ(AiOwnNeighbourIfThreatened(1, PLAYER_GER, PLAYER_UN), 3u);

  // The best neighbour: the greatest power, the first of equals.
  SetUnitLevel(PLAYER_GER, UNIT_INFANTRY, ATTR_LAND_ATTACK, 2);
  SetUnitLevel(PLAYER_GER, UNIT_ARMOR, ATTR_LAND_ATTACK, 3);
  EXPECT_EQ(AiBestNeighbourOfOwner(1, PLAYER_GER), 0u) << "no power anywhere";
  Units(UNIT_INFANTRY, PLAYER_GER, 2, 2);
  Units(UNIT_INFANTRY, PLAYER_GER, 3, 2);
  Recount();
  EXPECT_EQ(AiBestNeighbourOfOwner(1, PLAYER_GER), 2u);
  Unit(UNIT_ARMOR, PLAYER_GER, 3);
  Recount();
  EXPECT_EQ(AiBestNeighbourOfOwner(1, PLAYER_GER), 3u);

  // The supply want may fall below 0: it then asks for nothing.
  Unit(UNIT_FACTORY, PLAYER_GER, 1);
  Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  Recount();
  // The factory takes 5 off: 2 - 5 leaves -3, which goes into the row as it is and is not raised
  // to 0.
  AiSetSupplyWant(1, PLAYER_GER, PLAYER_UN);
  EXPECT_EQ(W(1, UNIT_SUPPLY), 2 - 5) << "two units, one a factory";
}

TEST_F(SideHelpers, RowHelpers) {
  Area(1, PLAYER_GER, 2);
  Area(2, PLAYER_GER, 2);
  Area(3, PLAYER_UN, 2);
  Want(1, {{0, 1}, {UNIT_INFANTRY, 2}, {UNIT_MILITIA, 2}});
  Want(2, {{0, 2}, {UNIT_INFANTRY, 3}});
  Want(3, {{UNIT_INFANTRY, 9}});
  AiMergeWantRows(1, 2);
  // Row 3 belongs to the Western Allies, so its 9 must not come in; the infantry stays at 2 + 3 =
  // 5.
  AiMergeWantRows(1, 3);
  EXPECT_EQ(W(1, 0), 3) << "the level adds too";
  EXPECT_EQ(W(1, UNIT_INFANTRY), 5) << "another owner's row stays out";

  // The level and the infantry want go, the militia want stays, and supply is set from it: 1 where
  // militia is wanted, 0 where it is not.
  AiClearWantsKeepMilitia(1);
  EXPECT_EQ(W(1, 0), 0);
  EXPECT_EQ(W(1, UNIT_INFANTRY), 0);
  EXPECT_EQ(W(1, UNIT_MILITIA), 2);
  EXPECT_EQ(W(1, UNIT_SUPPLY), 1);
  AiClearWantsKeepMilitia(2);
  EXPECT_EQ(W(2, UNIT_SUPPLY), 0) << "no militia, no supply";
}

TEST_F(SideHelpers, TheWesternAlliesCoreAreaTestPassesOver72And73From1944) {
  for (const uint32_t a : {66u, 73u}) Area(a, PLAYER_GER, 2);
  struct Case {
    uint32_t year;
    uint32_t westernArea;  // 0: none
    bool none;
  };
  // Area 73 counts in 1943 and no longer in 1944, while 66 still counts in 1944.
  const Case cases[] = {{1943, 0, true}, {1943, 73, false}, {1944, 73, true}, {1944, 66, false}};
  for (const Case& c : cases) {
    gYear = c.year;
    gAreas[66].owner = PLAYER_GER;
    gAreas[73].owner = PLAYER_GER;
    if (c.westernArea != 0) gAreas[c.westernArea].owner = PLAYER_UN;
    EXPECT_EQ(WaHoldsNoGermanCoreArea(), c.none) << c.year << " " << c.westernArea;
  }
}

// 66 German, 67 Western Allied beside it, 63 and 65 German, 58 neutral.
class CoreClearing : public SideHelpers {
 protected:
  void SetUp() override {
    SideHelpers::SetUp();
    Area(66, PLAYER_GER, 2);
    Area(67, PLAYER_UN, 2);
    Area(63, PLAYER_GER, 2);
    Area(65, PLAYER_GER, 2);
    Area(58, PLAYER_NEU, 2);
    Area(57, PLAYER_UN, 2);
    Link(66, 67);
    Link(66, 63);
    Link(63, 65);
    Link(58, 57);
    gCurrentPlayer = PLAYER_GER;
  }
};

TEST_F(CoreClearing, NothingIsDoneWhenTheWestMassesInTheLowlandsOrTheCapitalIsLost) {
  gYear = 1941;
  // Ten infantry in 63 and ten armor in 65 make the 20 that stops the function. Once the armor is
  // replaced by as many supply units, ten land units are left and it runs.
  Units(UNIT_INFANTRY, PLAYER_UN, 63, 10);
  Units(UNIT_ARMOR, PLAYER_UN, 65, 10);
  Recount();
  EXPECT_FALSE(GermanClearCoreAreas()) << "20 land units in 63 and 65";
  for (const uint32_t id : UnitsIn(65, PLAYER_UN, UNIT_ARMOR)) DeleteUnit(id, false, false);
  Units(UNIT_SUPPLY, PLAYER_UN, 65, 10);  // supply is not a land unit of the count
  Recount();
  EXPECT_TRUE(GermanClearCoreAreas());
  // The loss of 66 is enough by itself: the forces are the same as in the call before, which
  // returned true.
  gAreas[66].owner = PLAYER_UN;
  EXPECT_FALSE(GermanClearCoreAreas());
}

TEST_F(CoreClearing, AFailedAttackIsReportedOnlyFrom1942AndStopsTheWalk) {
  Units(UNIT_INFANTRY, PLAYER_UN, 67, 3);  // 67 holds; 66 wants more than it has
  Recount();
  gYear = 1941;
  // The attack on 67 fails in both years, but 1941 reports true all the same; the infantry want on
  // 66 shows that the attack was considered.
  EXPECT_TRUE(GermanClearCoreAreas());
  EXPECT_GT(W(66, UNIT_INFANTRY), 0) << "the German neighbour of 67 got its wants";
  // Emptied so that the second run starts without the wants of the first, and the year is what
  // makes the result differ.
  ClearAiGarrisonTable();
  gYear = 1942;
  EXPECT_FALSE(GermanClearCoreAreas());
}

}  // namespace
