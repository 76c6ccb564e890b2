// Step prices of one link for units of every kind, terrain, connection
// kinds, modes and flags; capacity tests and reservations; moves left,
// supply and fuel costs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../movement_fixture.h"
#include "game/state/state_queries.h"

namespace {

// 1 Berlin (G) - 2 Ruhr (G, MOVECOST 3) - 3 Alps (G, rough, MOVECOST 3) - 10 Peaks (impassable)
// 1 - 4 North Sea (coastal) ; 7 Kiel (G, port onto 4) - 4 ; 4 - 6 Baltic (free)
// 1 - 7 (kind 7) ; 1 - 8 Heligoland (air only) ; 1 - 9 Switzerland (Neutral)
// 2 - 5 Holland (WA) ; 5 - 4 (coastal) ; 4 - 11 Dogger (sea, only Holland beside it) ; 11 - 5
class StepCostTest : public MovementMap {
 protected:
  // The third argument of Area is its kind and the fourth its MOVECOST. The third argument of Link
  // is the connection kind: 3 coastal, 5 free, 7 as in the map above, 8 air only.
  void SetUp() override {
    MovementMap::SetUp();
    Area(1, PLAYER_GER, 2);
    Area(2, PLAYER_GER, 2, 3);
    Area(3, PLAYER_GER, 4, 3);
    Area(4, PLAYER_NONE, AREA_KIND_SEA);
    Area(5, PLAYER_UN, 2);
    Area(6, PLAYER_NONE, AREA_KIND_SEA);
    Area(7, PLAYER_GER, 2);
    Area(8, PLAYER_GER, 2);
    Area(9, PLAYER_NEU, 2);
    Area(10, PLAYER_GER, AREA_KIND_SPECIAL);
    Area(11, PLAYER_NONE, AREA_KIND_SEA);
    Link(1, 2);
    Link(2, 3);
    Link(3, 10);
    Link(1, 4, 3);
    Link(7, 4);
    Link(4, 6, 5);
    Link(1, 7, 7);
    Link(1, 8, 8);
    Link(1, 9);
    Link(2, 5);
    Link(5, 4, 3);
    Link(4, 11);
    Link(11, 5);
    // Kiel's link to the North Sea is an ordinary one, so fleets come in through this port and not
    // over a coast.
    SetPorts(7, {4});
  }

  // The entered area doubles as the destination unless one is given, which matters for rules that
  // look at the move's goal. The link slot is looked up in the list of the area being left.
  static StepPrice Price(uint32_t unit, uint32_t mode, uint32_t from, uint32_t to, uint32_t flags = 0,
                         uint32_t destination = 0) {
    return StepCost(unit, mode, destination != 0 ? destination : to, from, to, NeighbourIndex(to, from, false), flags,
                    0);
  }
};

TEST_F(StepCostTest, PricesOfUnitsTerrainLinksAndModes) {
  struct Case {
    const char* what;
    uint32_t type;  // 0: no unit
    // Where the unit is placed before the link is priced.
    uint32_t at;
    uint32_t mode;
    uint32_t from, to;
    int32_t cost;
    // The mode reported back, which can differ from the one asked for: a fleet asked for mode 5
    // answers 2, and some refusals answer 0.
    int32_t modeWord;
  };
  // Between Berlin and the Ruhr the smaller MOVECOST is 1, so infantry pays 1. Between the Ruhr
  // and the Alps both are 3, so infantry and fighters pay 3 while armor pays 2.
  const Case cases[] = {
      {"infantry pays the smaller MOVECOST", UNIT_INFANTRY, 1, 3, 1, 2, 1, 3},
      {"infantry into rough pays MOVECOST", UNIT_INFANTRY, 2, 3, 2, 3, 3, 3},
      {"armor into rough pays 2", UNIT_ARMOR, 2, 3, 2, 3, 2, 3},
      {"kind 7 between own areas costs 1", UNIT_INFANTRY, 1, 3, 1, 7, 1, 3},
      {"land unit into the sea", UNIT_INFANTRY, 1, 3, 1, 4, STEP_IMPOSSIBLE, 3},
      {"land unit into impassable land", UNIT_INFANTRY, 3, 3, 3, 10, STEP_IMPOSSIBLE, 3},
      {"air-only link for a land unit", UNIT_INFANTRY, 1, 3, 1, 8, STEP_IMPOSSIBLE, 0},
      {"air-only link for an air unit", UNIT_FIGHTER, 1, 1, 1, 8, 1, 1},
      {"air over a free link", UNIT_FIGHTER, 4, 1, 4, 6, 0, 1},
      {"air over kind 7", UNIT_FIGHTER, 1, 1, 1, 7, 1, 1},
      {"air pays the smaller MOVECOST", UNIT_FIGHTER, 2, 1, 2, 3, 3, 1},
      {"link count over a free link", 0, 0, 0, 4, 6, 0, 0},
      {"link count", 0, 0, 0, 2, 3, 1, 0},
      {"fleet over a free link", UNIT_HEAVY_FLEET, 4, 2, 4, 6, 0, 2},
      {"fleet into its own port", UNIT_HEAVY_FLEET, 4, 2, 4, 7, 1, 2},
      {"fleet onto an own coast", UNIT_HEAVY_FLEET, 4, 2, 4, 1, 0, 2},
      {"fleet onto an enemy coast", UNIT_HEAVY_FLEET, 4, 2, 4, 5, STEP_IMPOSSIBLE, 2},
      {"fleet asked to move strategically", UNIT_HEAVY_FLEET, 4, 5, 4, 6, 0, 2},
      {"warship where no friendly land borders the sea", UNIT_HEAVY_FLEET, 4, 2, 4, 11, 2, 2},
      {"transport where no friendly land borders the sea", UNIT_TRANSPORT_FLEET, 4, 2, 4, 11, 1, 2},
      {"factory into the sea", UNIT_FACTORY, 1, 3, 1, 4, STEP_IMMOBILE_INTO_SEA, 0},
      {"unit-less naval move over land", 0, 0, 2, 1, 2, 1, 2},
      {"port rebase prices no link", UNIT_HEAVY_FLEET, 4, 4, 4, 6, STEP_IMPOSSIBLE, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t unit = c.type != 0 ? Unit(c.type, PLAYER_GER, c.at) : 0;
    const StepPrice p = Price(unit, c.mode, c.from, c.to);
    EXPECT_EQ(p.cost, c.cost);
    EXPECT_EQ(p.mode, c.modeWord);
    // StepCost leaves the toll field at STEP_IMPOSSIBLE even for a step that can be made; the toll
    // comes from EvaluateStep.
    EXPECT_EQ(p.second, STEP_IMPOSSIBLE);
    EXPECT_EQ(p.zero, 0);
    // Units left standing could change a later case, as a second transport does in a test further
    // down.
    if (unit != 0) DeleteUnit(unit, false, false);
  }
}

TEST_F(StepCostTest, AMissingLinkSlotIsImpossible) {
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  // Areas 1 and 2 are neighbours and the unit could make this step, so the refusal comes from the
  // slot number alone. Berlin has five links, which leaves slots 12 and 13 without one.
  EXPECT_EQ(StepCost(unit, 3, 2, 1, 2, -1, 0, 0).cost, STEP_IMPOSSIBLE);
  EXPECT_EQ(StepCost(unit, 3, 2, 1, 2, 13, 0, 0).cost, STEP_IMPOSSIBLE);
  EXPECT_EQ(StepCost(0, 0, 2, 1, 2, 12, 0, 0).cost, STEP_IMPOSSIBLE) << "a slot past the end of the list";
}

TEST_F(StepCostTest, AUnitThatHasNotMovedCanAlwaysTakeOneStepOutOfItsHomeArea) {
  const uint32_t armor = Unit(UNIT_ARMOR, PLAYER_GER, 2);
  gUnits[armor].movementUsed = 3;  // Speed 4: one move left
  // Rough land would cost armor 2, but the price is cut to the 1 move it has left. The two cases
  // below each take away one condition, and the price is 2 again.
  EXPECT_EQ(Price(armor, 3, 2, 3).cost, 1);
  gUnits[armor].homeArea = 1;
  EXPECT_EQ(Price(armor, 3, 2, 3).cost, 2) << "away from its home area";
  // Back at home, so the recorded step is the only thing that differs from the first case.
  gUnits[armor].homeArea = 2;
  gUnits[armor].moveSteps = 1;
  gUnits[armor].stepFrom[0] = 1;
  gUnits[armor].stepTo[0] = 2;
  gUnits[armor].stepKind[0] = 3;
  EXPECT_EQ(Price(armor, 3, 2, 3).cost, 2) << "after its first step";
}

TEST_F(StepCostTest, TwoUnusedTransportsOfOneOwnerMoveTogetherForNothing) {
  const uint32_t mover = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 4);
  // Stands in the area being entered. Without it the same step costs a transport 1, as in the
  // price table above.
  const uint32_t other = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 11);
  EXPECT_EQ(Price(mover, 2, 4, 11).cost, 0);
  gUnits[other].moveSteps = 1;
  EXPECT_EQ(Price(mover, 2, 4, 11).cost, 1) << "the other one has moved";
  // Undone first, so that the next price of 1 can come only from the capacity the mover has lent.
  gUnits[other].moveSteps = 0;
  gUnits[mover].transportUsed = 1;
  EXPECT_EQ(Price(mover, 2, 4, 11).cost, 1) << "the mover has lent capacity";
}

TEST_F(StepCostTest, FrozenAreasBlockUnlessPlanning) {
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  gAreas[2].frozen = 1;
  EXPECT_EQ(Price(unit, 3, 1, 2).cost, STEP_IMPOSSIBLE);
  // The refusal also clears the mode word, although mode 3 was asked for.
  EXPECT_EQ(Price(unit, 3, 1, 2).mode, 0);
  EXPECT_EQ(Price(unit, 3, 1, 2, MOVE_FLAG_PLAN).cost, 1);
}

TEST_F(StepCostTest, InterceptedLinksUnderTheAvoidFlags) {
  static uint32_t asked;
  // A static local can be used by a lambda without captures, but it keeps its value between runs
  // in one process, so it is reset by hand.
  asked = 0;
  // Reports one interceptor only on a step into area 3 and only when not asked to look ahead, so
  // the two avoid flags give different prices. The expectations inside check that pricing merely
  // asks and never carries out a move.
  gMovementHooks.MoveStep = [](uint32_t, uint32_t, uint32_t, uint32_t to, uint32_t, bool execute, bool, bool ahead,
                               bool quiet) -> uint32_t {
    EXPECT_FALSE(execute);
    EXPECT_TRUE(quiet);
    ++asked;
    return to == 3 && !ahead ? 1 : 0;
  };
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 2);
  EXPECT_EQ(Price(unit, 3, 2, 3).cost, 3);
  EXPECT_EQ(asked, 0u) << "no test without the flags";
  EXPECT_EQ(Price(unit, 3, 2, 3, MOVE_FLAG_AVOID_INTERCEPT).cost, STEP_INTERCEPTED);
  EXPECT_EQ(Price(unit, 3, 2, 3, MOVE_FLAG_AVOID_INTERCEPT_AHEAD).cost, 3);
  EXPECT_EQ(Price(unit, 3, 2, 3, MOVE_FLAG_AVOID_INTERCEPT | MOVE_FLAG_PLAN).cost, 3)
      << "planning leaves out the links at the unit's own area";
  // One question came from each avoid flag used alone; the planned call asked none.
  EXPECT_EQ(asked, 2u);
}

TEST_F(StepCostTest, StrategicLinksNeedCapacity) {
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  EXPECT_EQ(Price(unit, 5, 1, 2).cost, STEP_IMPOSSIBLE) << "no rail capacity in the Ruhr";
  // The capacity that counts is that of the entered area: 3 places, none used yet.
  gAreas[2].transportCapacity[PLAYER_GER] = 3;
  EXPECT_EQ(Price(unit, 5, 1, 2).cost, 2);
  EXPECT_EQ(Price(unit, 5, 1, 2).mode, 5);
  EXPECT_EQ(Price(unit, 7, 1, 2).mode, 7);
  gAreas[2].transportUsed[PLAYER_GER] = 3;
  EXPECT_EQ(Price(unit, 5, 1, 2).cost, STEP_IMPOSSIBLE) << "all of it used";
  // Distance pricing ignores how much is used, so the link that was just refused costs 2 again.
  EXPECT_EQ(Price(unit, 5, 1, 2, MOVE_FLAG_DISTANCE).cost, 2);
  gAreas[2].transportUsed[PLAYER_GER] = 0;
  gAltKeyHeld = 1;
  EXPECT_EQ(Price(unit, 5, 1, 2).cost, STEP_IMPOSSIBLE) << "an Alt move needs sea lift";
  // Must be cleared before the next checks, or their refusals could come from the Alt rule
  // instead.
  gAltKeyHeld = 0;
  EXPECT_EQ(Price(unit, 5, 3, 10).cost, STEP_IMPOSSIBLE) << "impassable";
  // The link is the one a unit could use for 2. Only the last argument, a destination in Holland,
  // makes the difference.
  EXPECT_EQ(Price(0, 5, 1, 2, 0, 5).cost, STEP_IMPOSSIBLE) << "unit-less toward an enemy area over land";
}

// Capacity taken back goes back to the lenders that gave it: the rail lines
// and transport fleets fill in list order and give back last filled first,
// so a reservation and its release leave every lender as it was.
TEST_F(StepCostTest, ReleasedCapacityGoesBackToTheLendersThatGaveIt) {
  SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, 2);
  for (int i = 0; i < 2; ++i) {
    Unit(UNIT_RAIL_LINE, PLAYER_GER, 1);
    Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 4);
  }
  // The order is read from the area's own list, because the order of creation need not match it.
  const std::vector<uint32_t> rails = WalkArea(1, 0, PLAYER_GER, UNIT_RAIL_LINE);
  const std::vector<uint32_t> fleets = WalkArea(4, 0, PLAYER_GER, UNIT_TRANSPORT_FLEET);
  ASSERT_EQ(rails.size(), 2u);
  ASSERT_EQ(fleets.size(), 2u);
  const uint32_t first = rails[0], second = rails[1];  // in list order
  const uint32_t fleetA = fleets[0], fleetB = fleets[1];
  // Each first lender has one place left, lent the rest earlier this turn.
  const auto railRoom = static_cast<uint32_t>(GetUnitAttribute(first, ATTR_TRANSPORT_CAPACITY));
  const auto liftRoom = static_cast<uint32_t>(GetUnitAttribute(fleetA, ATTR_AMPHIBIOUS_CAPACITY));
  // With a capacity of at least 2 the first lender has already lent at least 1. Giving back in the
  // wrong order would then take that older loan and leave the second lender still in use.
  ASSERT_GE(railRoom, 2u);
  ASSERT_GE(liftRoom, 2u);
  gUnits[first].transportUsed = railRoom - 1;
  gUnits[fleetA].amphibiousUsed = liftRoom - 1;
  const uint32_t armor = Unit(UNIT_ARMOR, PLAYER_GER, 1);  // weighs 2
  // Armor needs 2 and the first line has 1 left, so each line gives 1. With a capacity of 3 the
  // use goes from 2 and 0 to 3 and 1, and the release brings it back to 2 and 0.
  const int32_t rail = ReserveStratCapacity(1, armor);
  EXPECT_EQ(rail, 2);
  EXPECT_EQ(gUnits[first].transportUsed, railRoom);
  EXPECT_EQ(gUnits[second].transportUsed, 1u);
  // The amount handed back is the one the reservation returned.
  ReleaseStratCapacity(rail, 1, armor);
  EXPECT_EQ(gUnits[first].transportUsed, railRoom - 1);
  EXPECT_EQ(gUnits[second].transportUsed, 0u) << "a lender that gave nothing before is free again";
  // The same split at sea. The armor still stands in Berlin, so the area that lends need not be
  // the one the unit is in.
  const int32_t lift = ReserveSeaLift(4, armor);
  EXPECT_EQ(lift, 2);
  EXPECT_EQ(gUnits[fleetB].amphibiousUsed, 1u);
  ReleaseSeaLift(lift, 4, armor);
  EXPECT_EQ(gUnits[fleetA].amphibiousUsed, liftRoom - 1);
  EXPECT_EQ(gUnits[fleetB].amphibiousUsed, 0u);
}

TEST_F(StepCostTest, EmbarkingAndLanding) {
  // The unit stays in the Ruhr throughout. The links are priced from other areas, as a search does
  // for later steps of a route.
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 2);
  gUnits[unit].homeArea = 2;
  gAreas[4].transportCapacity[PLAYER_GER] = 5;
  // From Berlin, not its home, over the coastal link: an own area, so it may
  // embark without a rail line.
  EXPECT_EQ(Price(unit, 5, 1, 4).cost, 2);
  // Kiel's link to the North Sea is not coastal: it needs a rail line.
  EXPECT_EQ(Price(unit, 5, 7, 4).cost, STEP_IMPOSSIBLE);
  // Tested before the rail line exists, since afterwards the price would be 2 without the flag.
  EXPECT_EQ(Price(unit, 5, 7, 4, MOVE_FLAG_FORCE_STRATEGIC).cost, 2);
  Unit(UNIT_RAIL_LINE, PLAYER_GER, 7);
  EXPECT_EQ(Price(unit, 5, 7, 4).cost, 2);
  // Landing on an own coast over a coastal link costs 1.
  EXPECT_EQ(Price(unit, 5, 4, 1).cost, 1);
  // Landing elsewhere needs some strategic capacity at sea.
  EXPECT_EQ(Price(unit, 5, 4, 7).cost, 1);
  // Only the sea's capacity changes here, so the landing in Kiel that just cost 1 is refused for
  // that reason alone.
  gAreas[4].transportCapacity[PLAYER_GER] = 0;
  EXPECT_EQ(Price(unit, 5, 4, 7).cost, STEP_IMPOSSIBLE);
}

TEST_F(StepCostTest, InMonthOneAMoveTowardAHostileDestinationAvoidsAreasOfKindThreeAndFour) {
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 4);
  gUnits[unit].homeArea = 1;  // not where it stands
  // Holland becomes kind 3 and is both the entered area and the hostile destination. Kind 4 is not
  // tried here.
  gAreas[5].kind = 3;
  gAreas[4].amphibiousCapacity[PLAYER_GER] = 5;
  EXPECT_EQ(Price(unit, 5, 4, 5).cost, 1) << "a sea-lifted landing";
  // Nothing but the month changes, with sea lift still at hand, so the refusal comes from the
  // month.
  gMonth = 1;
  EXPECT_EQ(Price(unit, 5, 4, 5).cost, STEP_IMPOSSIBLE);
  gAreas[4].amphibiousCapacity[PLAYER_GER] = 0;
  // Moved off month 1 again, so this refusal can come only from the sea lift taken away above.
  gMonth = 4;
  EXPECT_EQ(Price(unit, 5, 4, 5).cost, STEP_IMPOSSIBLE) << "no sea lift";
}

TEST_F(StepCostTest, TheStrategicTollOutOfLand) {
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  // The second field is the toll for leaving an area. Slot 0 is the link to the Ruhr, the first
  // one made for Berlin.
  EXPECT_EQ(EvaluateStep(unit, 5, 1, 2, 0, 0).second, STEP_IMPOSSIBLE) << "no capacity at the start";
  // The 2 places are in Berlin, the area being left; the Ruhr still has none.
  gAreas[1].transportCapacity[PLAYER_GER] = 2;
  EXPECT_EQ(EvaluateStep(unit, 5, 1, 2, 0, 0).second, 0);
  EXPECT_EQ(EvaluateStep(unit, 3, 1, 2, 0, 0).second, 0) << "only strategic moves pay a toll";
  gAreas[9].transportCapacity[PLAYER_GER] = 2;
  EXPECT_EQ(EvaluateStep(0, 5, 9, 1, 0, 0).second, 0) << "no toll without a unit";
  // German infantry on land of another owner: even MOVE_FLAG_ANY_CAPACITY does not let it embark
  // there.
  const uint32_t holland = Unit(UNIT_INFANTRY, PLAYER_GER, 5);
  EXPECT_EQ(EvaluateStep(holland, 5, 5, 4, NeighbourIndex(4, 5, false), MOVE_FLAG_ANY_CAPACITY).second,
            STEP_IMPOSSIBLE)
      << "embarking from another owner's land";
  // Starts at -1, which none of the expected results equals, so each output is shown to be
  // written.
  int32_t mode = -1, toll = -1, cost = -1;
  EvaluateLink(unit, 5, 2, 1, 2, 0, 0, &mode, &toll, &cost);
  // Leaving Berlin is free of toll while entering the Ruhr is impossible for want of capacity. The
  // two are judged separately, and a link needs both.
  EXPECT_EQ(toll, 0);
  EXPECT_EQ(cost, STEP_IMPOSSIBLE);
  EXPECT_EQ(mode, 5);
  // Each output may be null; the call only has to return.
  EvaluateLink(unit, 5, 2, 1, 2, 0, 0, nullptr, nullptr, nullptr);
}

TEST_F(StepCostTest, EnteringAnAreaByItsStrategicCapacity) {
  gAreas[2].transportCapacity[PLAYER_GER] = 3;
  // All 3 places are used, so asking for 1 fails unless the flag forces it, while -1 looks only at
  // the total.
  gAreas[2].transportUsed[PLAYER_GER] = 3;
  EXPECT_TRUE(CanEnterArea(2, PLAYER_GER, -1, 0)) << "any capacity at all, used or not";
  EXPECT_FALSE(CanEnterArea(2, PLAYER_GER, 1, 0));
  EXPECT_TRUE(CanEnterArea(2, PLAYER_GER, 1, MOVE_FLAG_FORCE_STRATEGIC));
  // Leaves 3 - 1 = 2 places free: asking for 2 passes and for 3 fails.
  gAreas[2].transportUsed[PLAYER_GER] = 1;
  EXPECT_TRUE(CanEnterArea(2, PLAYER_GER, 2, 0));
  EXPECT_FALSE(CanEnterArea(2, PLAYER_GER, 3, 0));
  EXPECT_FALSE(CanEnterArea(5, PLAYER_GER, -1, 0)) << "another player's land";
  // The flag alone is not enough, as no rail line stands there yet.
  EXPECT_FALSE(CanEnterArea(9, PLAYER_GER, -1, MOVE_FLAG_NEUTRAL_RAIL));
  const uint32_t rail = Unit(UNIT_RAIL_LINE, PLAYER_NEU, 9);
  EXPECT_TRUE(CanEnterArea(9, PLAYER_GER, 5, MOVE_FLAG_NEUTRAL_RAIL)) << "a free Neutral rail line";
  // A rail line reserved for a unit no longer counts as free.
  gUnits[rail].supplyReservedFor = 3;
  EXPECT_FALSE(CanEnterArea(9, PLAYER_GER, 5, MOVE_FLAG_NEUTRAL_RAIL));
  gAreas[4].transportCapacity[PLAYER_GER] = 4;
  EXPECT_TRUE(CanEnterArea(4, PLAYER_GER, 4, 0)) << "a sea area belongs to nobody";
  // Area 0 is refused, and so is a player number of 9, even for the sea area that was open a
  // moment ago.
  EXPECT_FALSE(CanEnterArea(0, PLAYER_GER, -1, 0));
  EXPECT_FALSE(CanEnterArea(4, 9, -1, 0));
}

TEST_F(StepCostTest, ReservationsAreSpreadOverTheLendersAndGivenBack) {
  SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, 2);
  gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 1;  // no transport bonus: capacities as set
  // One place per line, so a weight of 2 can be met only by both lines together.
  SetTypeValue(UNIT_RAIL_LINE, ATTR_TRANSPORT_CAPACITY, 1);
  const uint32_t armor = Unit(UNIT_ARMOR, PLAYER_GER, 1);  // weight 2
  // A reservation that finds no lender returns 0 and leaves the area's count as it was.
  EXPECT_EQ(ReserveStratCapacity(1, armor), 0) << "no rail line";
  EXPECT_EQ(gAreas[1].transportUsed[PLAYER_GER], 0);
  const uint32_t rail1 = Unit(UNIT_RAIL_LINE, PLAYER_GER, 1);
  const uint32_t rail2 = Unit(UNIT_RAIL_LINE, PLAYER_GER, 1);
  EXPECT_EQ(ReserveStratCapacity(1, armor), 2);
  EXPECT_EQ(gAreas[1].transportUsed[PLAYER_GER], 2);
  // Index 0 is counted along with the player's own entry, so reserving and releasing must change
  // both.
  EXPECT_EQ(gAreas[1].transportUsed[0], 2);
  EXPECT_EQ(gUnits[rail1].transportUsed + gUnits[rail2].transportUsed, 2u);
  ReleaseStratCapacity(2, 1, armor);
  EXPECT_EQ(gAreas[1].transportUsed[PLAYER_GER], 0);
  EXPECT_EQ(gUnits[rail1].transportUsed + gUnits[rail2].transportUsed, 0u);

  EXPECT_EQ(ReserveSeaLift(4, armor), 0) << "no transport fleet there";
  const uint32_t fleet = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 4);
  EXPECT_EQ(ReserveSeaLift(4, armor), 2);
  // Sea lift also marks the carried unit, and the release below has to clear that mark.
  EXPECT_EQ(gUnits[armor].seaLifted, 1);
  EXPECT_EQ(gUnits[fleet].amphibiousUsed, 2u);
  EXPECT_EQ(gAreas[4].amphibiousUsed[PLAYER_GER], 2);
  ReleaseSeaLift(2, 4, armor);
  EXPECT_EQ(gUnits[armor].seaLifted, 0);
  EXPECT_EQ(gUnits[fleet].amphibiousUsed, 0u);
  EXPECT_EQ(gAreas[4].amphibiousUsed[0], 0);
}

TEST_F(StepCostTest, MovesLeftSupplyAndFuel) {
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  gUnits[unit].movementUsed = 1;
  // Infantry has speed 4, so 1 used leaves 3. With 9 used the result stops at 0 instead of going
  // negative.
  EXPECT_EQ(MovesLeft(unit), 3);
  gUnits[unit].movementUsed = 9;
  EXPECT_EQ(MovesLeft(unit), 0);
  gUnits[unit].movementUsed = 0;
  gUnits[unit].moveSteps = 1;
  // Nothing is counted as used here, yet a strategic first step leaves no moves at all.
  gUnits[unit].stepKind[0] = 5;
  EXPECT_EQ(MovesLeft(unit), 0) << "its first step was strategic";
  gUnits[unit].moveSteps = 0;
  const uint32_t rail = Unit(UNIT_RAIL_LINE, PLAYER_GER, 1);
  gUnits[rail].transportUsed = 1;
  EXPECT_EQ(MovesLeft(rail), 0) << "it has lent capacity";
  EXPECT_EQ(MovesLeft(0), 0);

  SetTypeValue(UNIT_INFANTRY, ATTR_SUPPLY_USE, 2);
  SetTypeValue(UNIT_INFANTRY, ATTR_FUEL_USE, 1);
  gUnits[unit].multiplicity = 3;
  // Use times multiplicity: 2 * 3 = 6. Fuel is multiplied by the last argument as well: 1 * 3 * 2
  // = 6.
  EXPECT_EQ(UnitSupplyCost(unit, false), 6);
  EXPECT_EQ(UnitFuelCost(unit, false, 2), 6);
  gUnits[unit].fueled = 1;
  EXPECT_EQ(UnitFuelCost(unit, true, 2), 0);
  gUnits[unit].supplyExempt = 1;
  EXPECT_EQ(UnitSupplyCost(unit, false), 0);
  EXPECT_EQ(UnitSupplyCost(rail, false), 0);
  // Set on the record of PLAYER_NONE, yet it frees a German unit from fuel: the option holds for
  // the whole game.
  gPlayers[PLAYER_NONE].words[OPTION_NO_SUPPLIES_REQUIRED] = 1;
  EXPECT_EQ(UnitFuelCost(unit, false, 2), 0);
}

TEST_F(StepCostTest, FreeToMoveAndOwnTransport) {
  const uint32_t supply = Unit(UNIT_SUPPLY, PLAYER_GER, 1);
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  EXPECT_TRUE(UnitFreeToMove(unit));
  // The reservation names the unit it is for, and the supply unit may not move while it stands.
  gUnits[supply].supplyReservedFor = static_cast<int16_t>(unit);
  EXPECT_FALSE(UnitFreeToMove(supply));
  const uint32_t bomber = Unit(UNIT_HEAVY_BOMBER, PLAYER_GER, 1);
  // Gives the bomber room for the infantry before it is loaded.
  SetTypeValue(UNIT_HEAVY_BOMBER, ATTR_TRANSPORT_CAPACITY, 2);
  LoadOnto(bomber, unit);
  // Ends the test if the loading failed, because the next check would then say nothing about
  // carried units.
  ASSERT_EQ(CarrierOf(unit), bomber);
  EXPECT_FALSE(UnitFreeToMove(unit)) << "carried by an air unit";

  const uint32_t atSea = Unit(UNIT_INFANTRY, PLAYER_GER, 4);
  EXPECT_FALSE(HasOwnTransportAt(atSea, 4));
  // On land no transport is needed, so the answer is true with none in Berlin.
  EXPECT_TRUE(HasOwnTransportAt(atSea, 1));
  const uint32_t fleet = Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 4);
  EXPECT_TRUE(HasOwnTransportAt(fleet, 4)) << "a fleet needs none";
  Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 4);
  EXPECT_TRUE(HasOwnTransportAt(atSea, 4));
  EXPECT_EQ(UnitOwnMode(fleet), 2u);
  EXPECT_EQ(UnitOwnMode(bomber), 1u);
  EXPECT_EQ(UnitOwnMode(unit), 3u);
  // Supply units have mode 5 as their own, so even their ordinary moves are strategic.
  EXPECT_EQ(UnitOwnMode(supply), 5u);
}

}  // namespace
