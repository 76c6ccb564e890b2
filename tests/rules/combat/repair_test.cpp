// Damaged units sent for repair: where land, air and naval units are
// rebuilt and what they pay, the units that are lost instead, the cargo of
// damaged carriers, and the searches' remembered answers.

#include <gtest/gtest.h>

#include <string>

#include "capture_fixture.h"
#include "rules/combat/repair.h"

namespace {

// Checks what SendDamagedUnitsToRepair does to damaged German units on the fixture's small map,
// where the factories in areas 1 and 4 do the rebuilding and area 4 has the port. Most tests place
// units, write the damage straight into the unit record, make one call for the whole map and read
// the outcome back from the records. A unit accepted for repair has area 0 and a buildArea, while
// a lost one is no longer live. Popups, peer notices, repair counts and the areas' unitsBuilding
// are checked beside it. The tables run several cases on one map, so each case removes its unit
// before the next.
class RepairTest : public CombatFront {
 protected:
  static uint32_t Damaged(uint32_t type, uint32_t area, int32_t damage = 1) {
    const uint32_t u = Unit(type, PLAYER_GER, area);
    gUnits[u].damage = damage;
    return u;
  }
};

TEST_F(RepairTest, DamagedUnitsAreRebuiltInAFactoryTheyCanReach) {
  struct Case {
    const char* what;
    uint32_t type;
    uint32_t area;
    int32_t cost;
    uint32_t lowest;   // the price paid lies in [lowest, highest]
    uint32_t highest;
  };
  const Case cases[] = {
      {"infantry next to both factories", UNIT_INFANTRY, 3, 5, 2, 3},
      {"fighter within range of the port factory", UNIT_FIGHTER, 6, 5, 2, 3},
      {"heavy fleet at sea pays between 1 and half its cost", UNIT_HEAVY_FLEET, 12, 5, 1, 3},
      {"submarine near the port", UNIT_SUBMARINE_FLEET, 14, 4, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetTypeValue(c.type, ATTR_COST, c.cost);
    const uint32_t u = Damaged(c.type, c.area);
    gUnits[u].experience = 2;
    // The counter is not reset between cases, so the check is on its growth.
    const uint32_t repairedBefore = gRepairCount[PLAYER_GER][c.type];
    SendDamagedUnitsToRepair();
    ASSERT_TRUE(IsLiveUnit(u));
    const UnitRecord& r = gUnits[u];
    EXPECT_EQ(r.area, 0u) << "off the map while it is rebuilt";
    // Either factory will do here; which one is preferred is the subject of the next test.
    EXPECT_TRUE(r.buildArea == 1 || r.buildArea == 4) << r.buildArea;
    EXPECT_EQ(r.homeArea, r.buildArea);
    EXPECT_EQ(r.baseArea, r.buildArea);
    EXPECT_EQ(r.damage, 0);
    EXPECT_EQ(r.inRepair, 1);
    EXPECT_EQ(r.experience, 1) << "a repaired unit loses a level of experience";
    // For a cost of 5, half is 2.5, so 2 or 3 is accepted on land; the cost of 4 leaves only 2.
    EXPECT_GE(r.buildRemaining, c.lowest);
    EXPECT_LE(r.buildRemaining, c.highest);
    EXPECT_EQ(gRepairCount[PLAYER_GER][c.type], repairedBefore + 1);
    EXPECT_TRUE(gCombatLog.popups.empty());
    // Cleared by hand so that one case's load does not sway the choice of factory in the next.
    gAreas[r.buildArea].unitsBuilding = 0;
    DeleteUnit(u, false, false);
  }
}

TEST_F(RepairTest, FleetsGoToThePortAndLandUnitsToTheBetterFactory) {
  const uint32_t fleet = Damaged(UNIT_LIGHT_FLEET, 11);
  const uint32_t infantry = Damaged(UNIT_INFANTRY, 2);
  SendDamagedUnitsToRepair();
  EXPECT_EQ(gUnits[fleet].buildArea, 4u);
  EXPECT_EQ(gUnits[infantry].buildArea, 1u) << "the larger factory without a port scores higher";
  EXPECT_EQ(gAreas[4].unitsBuilding, 1u);
  EXPECT_EQ(gAreas[1].unitsBuilding, 1u);
}

TEST_F(RepairTest, TheRepairPriceIsHalfTheCostRoundedEitherWay) {
  SetTypeValue(UNIT_INFANTRY, ATTR_COST, 5);
  // Indexed by the price paid, so it has room for 0 to 3; the assertion in the loop stops a higher
  // price before it is used as an index.
  bool seen[4] = {};
  // The rounding varies from unit to unit, so many are sent to see both 2 and 3 turn up.
  for (int i = 0; i < 40; ++i) {
    const uint32_t u = Damaged(UNIT_INFANTRY, 3);
    SendDamagedUnitsToRepair();
    ASSERT_LE(gUnits[u].buildRemaining, 3u);
    seen[gUnits[u].buildRemaining] = true;
    DeleteUnit(u, false, false);
  }
  EXPECT_TRUE(seen[2] && seen[3]);
  EXPECT_FALSE(seen[0] || seen[1]);
}

TEST_F(RepairTest, UnitsThatCannotBeRepairedAreLost) {
  // Soviet land 30 linked to nothing: no path from it to any factory. The
  // naval routes from sea 20 and 21 to the port cost a surface fleet 20
  // and 22, from sea 25 a submarine 16.
  Area(30, PLAYER_SOV, 2);
  gAreas[30].visibleTo[PLAYER_GER] = 1;
  struct Case {
    const char* what;
    uint32_t type;
    uint32_t area;
    int32_t damage;
    const char16_t* popup;  // null: none
    bool kept;
  };
  // The naval cases stand on both sides of the limits: a surface fleet is kept at a route cost of
  // 20 and lost at 22, and a submarine is lost at 16.
  const Case cases[] = {
      {"at its damage capacity: deleted without a word", UNIT_INFANTRY, 3, 2, nullptr, false},
      {"no path to a factory", UNIT_INFANTRY, 30, 1,
       u"A damaged German Infantry is destroyed because it cannot trace a path to a factory for repair.", false},
      {"a submarine farther than 15 from every port", UNIT_SUBMARINE_FLEET, 25, 1,
       u"A damaged Submarine fleet is destroyed because it cannot trace a path to a factory for repair.", false},
      {"a submarine within 15", UNIT_SUBMARINE_FLEET, 24, 1, nullptr, true},
      {"a surface fleet 20 from the port", UNIT_HEAVY_FLEET, 20, 1, nullptr, true},
      {"a surface fleet 22 from the port", UNIT_HEAVY_FLEET, 21, 1,
       u"A damaged Heavy fleet is destroyed because it cannot trace a path to a factory for repair.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A popup left from the case before would break the count of exactly one below.
    gCombatLog.popups.clear();
    const uint32_t u = Damaged(c.type, c.area, c.damage);
    // Brings the area's counts up to date with the new unit, so that the checks after the call
    // measure its removal.
    RecomputeAreaStatus(c.area);
    const size_t destroyedBefore = gHookLog.destroyed.size();
    const uint32_t repairedBefore = gRepairCount[PLAYER_GER][c.type];
    SendDamagedUnitsToRepair();
    EXPECT_EQ(IsLiveUnit(u), c.kept);
    // No popup fits two outcomes, a repaired unit and one lost silently; the kept flag tells them
    // apart.
    if (c.popup == nullptr) {
      EXPECT_TRUE(gCombatLog.popups.empty());
    } else {
      ASSERT_EQ(gCombatLog.popups.size(), 1u);
      EXPECT_EQ(gCombatLog.popups[0], c.popup);
      EXPECT_EQ(gRepairCount[PLAYER_GER][c.type], repairedBefore) << "a lost unit does not count as repaired";
    }
    if (!c.kept) {
      EXPECT_EQ(gHookLog.destroyed.size(), destroyedBefore + 1) << "the peers are told";
      EXPECT_EQ(gAreas[c.area].unitCount[c.type][PLAYER_GER], 0) << "the area's counts follow its list";
      // Index 0 is held against a walk of the area with type 0, so the total has to match the
      // units really on the list.
      EXPECT_EQ(gAreas[c.area].unitCount[0][PLAYER_GER], static_cast<int16_t>(WalkArea(c.area, 0, PLAYER_GER).size()));
    } else {
      DeleteUnit(u, false, false);
    }
    ExpectUnitsAccountedFor();
  }
}

TEST_F(RepairTest, ADamagedTransportDamagesItsCargoAndSupplyAboardCountsAsDestroyed) {
  // The battle tallies are compared with exact numbers below, so they have to start from zero.
  std::memset(&gBattle, 0, sizeof gBattle);
  // In port, where the damaged infantry can go on by land.
  const uint32_t transport = Damaged(UNIT_TRANSPORT_FLEET, 4);
  const uint32_t infantry = Unit(UNIT_INFANTRY, PLAYER_GER, 4);
  const uint32_t supply = Unit(UNIT_SUPPLY, PLAYER_GER, 4);
  LoadOnto(transport, infantry);
  LoadOnto(transport, supply);
  // Stops here if loading failed; otherwise the units would merely stand in the port and the cargo
  // rule would go untested.
  ASSERT_EQ(CarrierOf(infantry), transport);
  ASSERT_EQ(CarrierOf(supply), transport);
  SendDamagedUnitsToRepair();
  EXPECT_EQ(gBattle.damaged[PLAYER_GER][UNIT_INFANTRY], 1);
  EXPECT_EQ(gBattle.destroyed[PLAYER_GER][UNIT_SUPPLY], 1);
  // Supply has no damaged state in the tally: it is entered once, as destroyed, and not in both
  // tables.
  EXPECT_EQ(gBattle.damaged[PLAYER_GER][UNIT_SUPPLY], 0);
  ASSERT_TRUE(IsLiveUnit(infantry)) << "damaged cargo is sent for repair, not lost with its transport";
  EXPECT_EQ(gUnits[infantry].area, 0u);
  EXPECT_GT(gUnits[infantry].buildArea, 0u);
  EXPECT_EQ(gUnits[transport].buildArea, 4u);
  ExpectUnitsAccountedFor();
}

TEST_F(RepairTest, ACarrierInPortLeavesItsUndamagedAirGroupBehind) {
  const uint32_t carrier = Damaged(UNIT_CARRIER_FLEET, 4);
  const uint32_t group = Unit(UNIT_CARRIER_AIRGROUP, PLAYER_GER, 4);
  LoadOnto(carrier, group);
  ASSERT_EQ(CarrierOf(group), carrier);
  SendDamagedUnitsToRepair();
  EXPECT_EQ(gUnits[carrier].area, 0u);
  ASSERT_TRUE(IsLiveUnit(group)) << "the air group is not lost with its carrier";
  EXPECT_EQ(gUnits[group].area, 4u);
  EXPECT_EQ(gUnits[group].damage, 0);
  // The link to the carrier has to be cut as well, or the group would still count as aboard a unit
  // that is off the map.
  EXPECT_EQ(CarrierOf(group), 0u);
  ExpectUnitsAccountedFor();
}

TEST_F(RepairTest, DamagedInstallationsStayOnTheMap) {
  gUnits[factoryPort_].damage = 1;
  const uint32_t resource = Unit(UNIT_RESOURCE, PLAYER_GER, 2);
  gUnits[resource].damage = 1;
  SendDamagedUnitsToRepair();
  EXPECT_EQ(gUnits[factoryPort_].area, 4u);
  EXPECT_EQ(gUnits[factoryPort_].damage, 1);
  EXPECT_EQ(gUnits[resource].area, 2u);
  // A buildArea of 0 shows that the factory was not queued for rebuilding, even in its own area.
  EXPECT_EQ(gUnits[factoryPort_].buildArea, 0u);
}

TEST_F(RepairTest, TheMostPopulousReachableHomeAreaGainsAPopulationPoint) {
  gAreas[5].population = 9;
  const uint32_t infantry = Damaged(UNIT_INFANTRY, 3);
  SendDamagedUnitsToRepair();
  ASSERT_GT(gUnits[infantry].buildArea, 0u);
  uint32_t grown = 0;
  // Summing over areas 1 to 6 shows that a single point was handed out, wherever it went.
  for (uint32_t a = 1; a <= 6; ++a) grown += gAreas[a].popPool;
  EXPECT_EQ(grown, 1u);
  // Two receivers are accepted: the populous area 5 or the area where the unit is rebuilt.
  EXPECT_TRUE(gAreas[5].popPool == 1 || gAreas[gUnits[infantry].buildArea].popPool == 1);
}

TEST_F(RepairTest, AStackOfDamagedUnitsIsSpreadOverTheFactoriesByTheirLoad) {
  std::vector<uint32_t> stack;
  for (int i = 0; i < 12; ++i) stack.push_back(Damaged(UNIT_FIGHTER, 6));
  for (int i = 0; i < 12; ++i) stack.push_back(Damaged(UNIT_INFANTRY, 5));
  // The first of the stack goes where a unit asked on its own goes.
  const uint32_t alone = Damaged(UNIT_FIGHTER, 6);
  // Asked before the stack is sent, while no factory has any load from it, and the lone unit is
  // then deleted so that it adds none.
  const uint32_t expected = ChooseRepairArea(alone, FindAirRepairBase(alone));
  DeleteUnit(alone, false, false);
  SendDamagedUnitsToRepair();
  // Only the first unit can be compared this way, since those after it meet factories already
  // loaded by the earlier ones.
  EXPECT_EQ(gUnits[stack[0]].buildArea, expected);
  uint32_t inWest = 0;
  uint32_t inPort = 0;
  for (uint32_t u : stack) {
    ASSERT_TRUE(IsLiveUnit(u));
    inWest += gUnits[u].buildArea == 1 ? 1 : 0;
    inPort += gUnits[u].buildArea == 4 ? 1 : 0;
  }
  // All 24 units must be in one of the two factories; a unit sent elsewhere would leave the sum
  // short.
  EXPECT_EQ(inWest + inPort, stack.size());
  EXPECT_GT(inPort, 0u) << "the larger factory fills up and the port takes the rest";
  EXPECT_EQ(gAreas[1].unitsBuilding, inWest);
  EXPECT_EQ(gAreas[4].unitsBuilding, inPort);
  // The counts kept up during the call must equal those rebuilt from the unit records, or later
  // choices would work from a wrong load.
  RecomputeAreaStatus(0);
  EXPECT_EQ(gAreas[1].unitsBuilding, inWest) << "a full recount agrees";
  EXPECT_EQ(gAreas[4].unitsBuilding, inPort);
}

TEST_F(RepairTest, TheProgramsHooksSendUnitsForRepair) {
  ResetPoliticalEventHooks();
  // Set after the reset, which would otherwise replace it, so that any popup lands in the log.
  gPoliticalEventHooks.ShowMessagePopup = [](const char16_t* text) { gCombatLog.popups.emplace_back(text); };
  const uint32_t infantry = Damaged(UNIT_INFANTRY, 3);
  gPoliticalEventHooks.SendDamagedUnitsToRepair();
  EXPECT_GT(gUnits[infantry].buildArea, 0u);
  EXPECT_EQ(gUnits[infantry].area, 0u);
}

}  // namespace
