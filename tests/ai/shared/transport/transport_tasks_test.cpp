// Transport tasks and convoy routes on a small map with the rules' own
// movement: reservations and their priorities, the release order, the
// collection's sources in order and its choice of tasks by year, the
// convoy-route retry and the nearest usable sea area.

#include <gtest/gtest.h>

#include <vector>

#include "ai/shared/transport/transport_tasks.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "rules/movement/transport.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

// Western Allied land 1 (a port on sea 20) and 2 (a port on sea 23); seas
// 20 - 21 - 22 - 23 in a row, sea 24 far behind 23 (15 steps of empty sea
// 40 .. 53 between them).
class TransportTasks : public GarrisonMap {
 protected:
  // Runs again inside the table-driven tests, after ClearGameTables, so whatever a case relies on
  // has to be set here and not once per process.
  void SetUp() override {
    GarrisonMap::SetUp();
    gCurrentPlayer = PLAYER_UN;
    Area(1, PLAYER_UN, 2);
    Area(2, PLAYER_UN, 2);
    for (uint32_t s = 20; s <= 23; ++s) {
      Area(s, PLAYER_NONE, AREA_KIND_SEA);
      if (s > 20) Link(s - 1, s);
    }
    Link(1, 20, 5);
    Link(2, 23, 5);
    gAreas[1].portCount = 1;
    gAreas[1].ports[0] = 20;
    gAreas[2].portCount = 1;
    gAreas[2].ports[0] = 23;
    // `previous` carries the tail of the chain: 23 links to 40, each new sea to the one before,
    // and after the loop it is 53, where 24 is attached. From 20 that puts 24 at 3 + 14 + 1 = 18
    // steps.
    uint32_t previous = 23;
    for (uint32_t s = 40; s <= 53; ++s) {
      Area(s, PLAYER_NONE, AREA_KIND_SEA);
      Link(previous, s);
      previous = s;
    }
    Area(24, PLAYER_NONE, AREA_KIND_SEA);
    Link(previous, 24);
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_SPEED, 6);
    // The convoy retry cases are built on these two figures: one fleet lifts 10, but only 4 when
    // the amphibious capacity counts.
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_TRANSPORT_CAPACITY, 10);
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, 4);
    gPlayers[PLAYER_UN].words[OPTION_ADVANCED_SUPPLY] = 1;  // no capacity bonus
    gYear = 1942;
  }

  // Returns the unit numbers in the order of creation. The tests call Recount afterwards, before
  // they reserve or collect.
  static std::vector<uint32_t> Transports(uint32_t area, uint32_t n) {
    return Units(UNIT_TRANSPORT_FLEET, PLAYER_UN, area, n);
  }
  static int32_t ReservedFor(uint32_t task) {
    int32_t n = 0;
    // Slot 0 is skipped because a unit number of 0 means no unit. The count takes in every area
    // and owner, so it also shows a reservation made in the wrong place.
    for (uint32_t u = 1; u < UnitLimit(); ++u) n += gAiUnitTask[u] == task ? 1 : 0;
    return n;
  }
};

TEST_F(TransportTasks, PrioritiesAreKeptToOneToTwentyOrNeverReleased) {
  const struct {
    int32_t asked;
    uint32_t recorded;
  } cases[] = {{1, 1}, {20, 20}, {21, 20}, {98, 20}, {99, 0}, {1000, 0}, {0, 1}, {-5, 1}};
  // 21 to 98 come down to 20, while 99 and above become 0, the mark for never released. An asked 0
  // must not turn into that mark by accident, so it is recorded as 1, like the negative numbers.
  for (const auto& c : cases) EXPECT_EQ(AiTransportTaskPriority(c.asked), c.recorded) << c.asked;
}

TEST_F(TransportTasks, FirstReservationHoldsOneFleetLaterOnesOnlyRaiseTheWant) {
  const std::vector<uint32_t> fleets = Transports(20, 3);
  Recount();
  ASSERT_TRUE(AiReserveTransport(20, PLAYER_UN, 3, 7));
  EXPECT_EQ(ReservedFor(3), 1);
  EXPECT_EQ(gAiTransportTasks[20].task, 3u);
  EXPECT_EQ(gAiTransportTasks[20].priority, 7u);
  EXPECT_EQ(W(20, UNIT_TRANSPORT_FLEET), 1);
  uint32_t held = 0;
  // The test does not fix which of the three fleets is taken, so it looks for the one marked with
  // task 3. `held` stays 0 if none is.
  for (uint32_t f : fleets) held = gAiUnitTask[f] == 3 ? f : held;
  EXPECT_EQ(gUnits[held].convoyRoute, AI_CONVOY_RESERVED);

  // The area already has a task: true, nothing more held, the want rises.
  EXPECT_TRUE(AiReserveTransport(20, PLAYER_UN, 4, 12));
  EXPECT_EQ(ReservedFor(3), 1);
  EXPECT_EQ(ReservedFor(4), 0);
  EXPECT_EQ(gAiTransportTasks[20].task, 3u);
  EXPECT_EQ(W(20, UNIT_TRANSPORT_FLEET), 2);
  // With three fleets in the sea the want goes 1, 2, 3 over the first three calls, and the fourth
  // leaves it at 3.
  EXPECT_TRUE(AiReserveTransport(20, PLAYER_UN, 4, 12));
  EXPECT_TRUE(AiReserveTransport(20, PLAYER_UN, 4, 12));
  EXPECT_EQ(W(20, UNIT_TRANSPORT_FLEET), 3) << "never above the fleets there";

  // No fleet of the player in the area, or no task: nothing.
  EXPECT_FALSE(AiReserveTransport(21, PLAYER_UN, 3, 7));
  EXPECT_EQ(gAiTransportTasks[21].task, 0u);
  // Area 20 already has a task at this point, yet both calls answer false: a player without a
  // fleet there and task 0 are turned down before the existing entry can give its true.
  EXPECT_FALSE(AiReserveTransport(20, PLAYER_GER, 3, 7));
  EXPECT_FALSE(AiReserveTransport(20, PLAYER_UN, 0, 7));
}

TEST_F(TransportTasks, AFleetHeldForAnotherTaskMayBeTakenOneHeldForThisTaskNot) {
  const uint32_t fleet = Transports(21, 1)[0];
  Recount();
  // Only the fleet is marked, not the area's entry in gAiTransportTasks, so the call below still
  // counts as the first reservation in 21.
  gAiUnitTask[fleet] = 6;
  ASSERT_TRUE(AiReserveTransport(21, PLAYER_UN, 2, 5));
  EXPECT_EQ(gAiUnitTask[fleet], 2u);
  // Clearing the entry leaves the fleet's own mark at 2. With the entry in place the second call
  // would answer true without looking for a fleet.
  gAiTransportTasks[21] = AiTransportTask{};
  EXPECT_FALSE(AiReserveTransport(21, PLAYER_UN, 2, 5)) << "its only fleet is already held for task 2";
}

TEST_F(TransportTasks, ReleaseGoesByPriorityThenAreaAndNeverFreesPriorityZero) {
  for (uint32_t s : {20u, 21u, 22u, 23u}) Transports(s, 1);
  Recount();
  // The reservations are made in an order that matches neither priority nor area number, so the
  // releases below cannot come out right by following the order of creation.
  ASSERT_TRUE(AiReserveTransport(23, PLAYER_UN, 2, 99));
  ASSERT_TRUE(AiReserveTransport(21, PLAYER_UN, 2, 19));
  ASSERT_TRUE(AiReserveTransport(22, PLAYER_UN, 2, 20));
  ASSERT_TRUE(AiReserveTransport(20, PLAYER_UN, 2, 40));  // kept to 20
  gAiTransportTasks[5] = AiTransportTask{2, 20};           // an entry without fleets
  ASSERT_EQ(gAiTransportTasks[23].priority, 0u);

  // Areas 5, 20 and 22 share priority 20, and the lowest number goes first. Area 5 has no fleet to
  // free, so the same call goes on to 20 and answers with that area.
  EXPECT_EQ(AiReleaseTaskTransports(2), 20u);
  EXPECT_EQ(gAiTransportTasks[5].task, 0u) << "an entry that freed nothing is cleared on the way";
  EXPECT_EQ(AiReleaseTaskTransports(2), 22u);
  // 21 comes after 22 although its number is lower, because its priority is 19 against 20.
  EXPECT_EQ(AiReleaseTaskTransports(2), 21u);
  EXPECT_EQ(AiReleaseTaskTransports(2), 0u);
  EXPECT_EQ(gAiTransportTasks[23].task, 2u);
  EXPECT_EQ(ReservedFor(2), 1) << "the priority-0 fleet stays held";
  // Task 0 is what an unreserved fleet carries, so it never names a reservation to release.
  EXPECT_EQ(AiReleaseTaskTransports(0), 0u);
}

TEST_F(TransportTasks, ReleasedFleetsKeepTheirConvoyCode) {
  const uint32_t fleet = Transports(21, 1)[0];
  Recount();
  ASSERT_TRUE(AiReserveTransport(21, PLAYER_UN, 2, 5));
  ASSERT_EQ(AiReleaseTaskTransports(2), 21u);
  EXPECT_EQ(gAiUnitTask[fleet], 0u);
  // The convoy code alone therefore does not tell whether a fleet is still held; gAiUnitTask does.
  EXPECT_EQ(gUnits[fleet].convoyRoute, AI_CONVOY_RESERVED);
}

TEST_F(TransportTasks, CollectionAlreadyMetMovesNothing) {
  Transports(20, 3);
  const uint32_t away = Transports(22, 2)[0];
  Recount();
  EXPECT_EQ(AiCollectTransports(20, 3), 3);
  // The answer is the number of fleets in the sea, not the number asked for or brought in: a need
  // of 2 is answered with 3.
  EXPECT_EQ(AiCollectTransports(20, 2), 3);
  EXPECT_EQ(gUnits[away].area, 22u);
  EXPECT_EQ(Here(22, PLAYER_UN, UNIT_TRANSPORT_FLEET), 2);
}

TEST_F(TransportTasks, CollectionPullsFromPortsThenRingsThenReservations) {
  Transports(1, 2);   // in port: pulled
  Transports(22, 2);  // at sea, none wanted there: gathered
  const uint32_t held = Transports(23, 1)[0];
  Recount();
  ASSERT_TRUE(AiReserveTransport(23, PLAYER_UN, 2, 5));
  // Two from the port in land 1 and two from sea 22 make exactly 4, so the search ends before it
  // reaches the reserved fleet in 23.
  EXPECT_EQ(AiCollectTransports(20, 4), 4);
  EXPECT_EQ(Here(20, PLAYER_UN, UNIT_TRANSPORT_FLEET), 4);
  EXPECT_EQ(gUnits[held].area, 23u) << "the need was met before any reservation was given up";

  // Four are already there and the one given up by task 2 makes 5. The shortfall shows only in the
  // answer, which callers have to compare with their need.
  EXPECT_EQ(AiCollectTransports(20, 6), 5) << "the released fleet is placed; nothing else is free";
  EXPECT_EQ(gUnits[held].area, 20u);
  EXPECT_EQ(gAiUnitTask[held], 0u);
}

TEST_F(TransportTasks, CollectionGivesUpTheLandingTaskBeforeAndThePostwarTaskAfter1947) {
  struct Case {
    const char* name;
    int32_t year;
    uint8_t germanyOut;
    uint32_t task;
    int32_t collected;
  };
  const Case cases[] = {
      {"1947: landings", 1947, 0, 8, 1},
      {"1947: post-war task kept", 1947, 0, 5, 0},
      {"1948: landings kept", 1948, 0, 8, 0},
      {"1948: post-war task", 1948, 0, 5, 1},
      {"1947, Germany out: post-war task", 1947, 1, 5, 1},
      {"any other task kept", 1947, 1, 3, 0},
  };
  for (const Case& c : cases) {
    ClearGameTables();
    SetUp();
    gYear = c.year;
    // Written for every case, zero included, so that a case does not depend on the one before it.
    gPlayerOut[PLAYER_GER] = c.germanyOut;
    // The only fleet, in sea 23, is held: nothing to pull or gather.
    Transports(23, 1);
    Recount();
    // Priority 5 can be released, so a fleet that stays put is kept by the choice of tasks for
    // that year and not by its priority.
    ASSERT_TRUE(AiReserveTransport(23, PLAYER_UN, c.task, 5)) << c.name;
    EXPECT_EQ(AiCollectTransports(21, 1), c.collected) << c.name;
    EXPECT_EQ(Here(21, PLAYER_UN, UNIT_TRANSPORT_FLEET), c.collected) << c.name;
  }
}

TEST_F(TransportTasks, ConvoyRetryWithTheSmallerNeedOnlyAboveTheFloor) {
  struct Case {
    const char* name;
    uint32_t from;
    int32_t need;
    bool returnLeg;
    int32_t floor;
    int32_t answer;
  };
  // One fleet of capacity 10 (amphibious 4) in sea 20, the route 20 -> 20.
  const Case cases[] = {
      {"served at once", 20, 8, false, 1, 1},
      {"too few, 10 found meets the floor", 20, 15, false, 10, 1},
      {"too few, 10 found is below the floor", 20, 15, false, 11, -5},
      {"return leg: 4 found, retried without the leg", 20, 6, true, 3, 1},
      {"refused (a land end): no retry", 1, 8, false, 0, 0},
  };
  for (const Case& c : cases) {
    ClearGameTables();
    SetUp();
    const uint32_t fleet = Transports(20, 1)[0];
    Recount();
    // With need 15 one fleet offers 10: a floor of 10 lets the route be retried for 10, a floor of
    // 11 does not, and the answer is 10 - 15 = -5. On the return leg only 4 of 6 are found, which
    // still clears the floor of 3.
    EXPECT_EQ(AiConvoyRouteRetry(PLAYER_UN, c.from, 20, c.need, c.returnLeg, 12, c.floor), c.answer) << c.name;
    if (c.answer == 1) {
      // The key is built without a return leg for every served case, also the one that asked for
      // it, because the retry drops the leg.
      EXPECT_EQ(gUnits[fleet].convoyRoute, ConvoyRouteKey(20, 20, false)) << c.name;
    }
  }
}

TEST_F(TransportTasks, ConvoyRetryCallsInFreeFleetsButNotReservedOnes) {
  const uint32_t free = Transports(22, 1)[0];
  // The reserved fleet is one step from 20 and the free one two, so a choice by distance alone
  // would take the wrong one.
  const uint32_t held = Transports(21, 1)[0];
  Recount();
  ASSERT_TRUE(AiReserveTransport(21, PLAYER_UN, 4, 5));
  EXPECT_EQ(AiConvoyRouteRetry(PLAYER_UN, 20, 20, 10, false, 12, 1), 1);
  EXPECT_EQ(gUnits[free].area, 20u);
  EXPECT_EQ(gUnits[held].area, 21u);
  ASSERT_EQ(gAiConvoyUnitList.count, 1u);
  EXPECT_EQ(gAiConvoyUnitList.units[0], free);
}

TEST_F(TransportTasks, ReleaseFromConvoyRoutesByNavalDistance) {
  const uint32_t near = Transports(21, 1)[0];
  const uint32_t far = Transports(23, 1)[0];
  // Shares sea 21 with `near`, so only its owner can keep it out of the release.
  const uint32_t other = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 21);
  Recount();
  for (uint32_t u : {near, far, other}) gUnits[u].convoyRoute = 21022;
  gAiUnitTask[near] = 3;
  // Within 2 steps of 20 lies 21, one step away, but not 23, which is three.
  AiReleaseTransportsNear(PLAYER_UN, 20, 2);
  EXPECT_EQ(gUnits[near].convoyRoute, 0u);
  EXPECT_EQ(gUnits[far].convoyRoute, 21022u);
  EXPECT_EQ(gUnits[other].convoyRoute, 21022u);
  EXPECT_EQ(gAiUnitTask[near], 3u) << "reservations stay";
  AiReleaseAllTransports(PLAYER_UN);
  EXPECT_EQ(gUnits[far].convoyRoute, 0u);
  EXPECT_EQ(gUnits[other].convoyRoute, 21022u);
}

TEST_F(TransportTasks, NearestUsableSeaAreaSharesTheGridWithinTwelveSteps) {
  struct Case {
    const char* name;
    uint32_t from;
    uint32_t to;
    std::vector<uint32_t> gridSeas;
    uint32_t answer;
  };
  const Case cases[] = {
      {"the nearest of the grid", 20, 23, {22, 21}, 21},
      {"a land start puts to sea first", 1, 23, {22, 21}, 21},
      {"a land destination uses its sea neighbour's grid", 20, 2, {22}, 22},
      {"only one sea 15 steps away", 20, 24, {24}, 0},
      {"no sea of the grid", 20, 23, {}, 0},
  };
  for (const Case& c : cases) {
    ClearGameTables();
    SetUp();
    // Land 2 has no grid of its own in this test; its port sea 23 gets the value in its place.
    const uint32_t destinationSea = c.to == 2 ? 23 : c.to;
    gAreas[destinationSea].resourceGrid[PLAYER_UN][0] = 7;
    for (uint32_t s : c.gridSeas) gAreas[s].resourceGrid[PLAYER_UN][0] = 7;
    // The destination has to lose its value too, or 23 itself would be a sea of the grid three
    // steps from 20.
    if (c.gridSeas.empty()) gAreas[destinationSea].resourceGrid[PLAYER_UN][0] = 0;
    EXPECT_EQ(AiNearestUsableSeaArea(c.from, c.to, PLAYER_UN), c.answer) << c.name;
  }
}

}  // namespace
